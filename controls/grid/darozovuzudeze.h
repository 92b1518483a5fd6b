// TDarOzovuzuDeze, the grid's default inplace editor: the host's inplace
// editor with the typed filters of the ten text editor types, a length
// limit, the clipboard through the grid's clipboard events, completion from
// the grid's lookup list, right alignment, validation on the keys that leave
// it, walking out with the cursor keys, and the end of the edit when it
// loses the focus.
#pragma once
#include "host/forms/Mask.h"

namespace grid {

class TZidAdorezErav;

class TDarOzovuzuDeze : public host::TInplaceEdit {
public:
  explicit TDarOzovuzuDeze(host::TComponent* owner);
  void Create() override;
  short LengthLimit = 0;
  bool VAlign() const { return FVAlign; }
  void SetVAlign(bool v);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v) { FWordWrap = v; }
  int EditCol() const { return FEditCol; }
  int EditRow() const { return FEditRow; }
  void UpdateContents() override;
  void BoundsChanged() override;

protected:
  void KeyDown(host::WORD& key, host::TShiftState shift) override;
  void KeyUp(host::WORD& key, host::TShiftState shift) override;
  void KeyPress(char& key) override;
  void Change() override;
  void WMChar(host::TMessage& m) override;
  void WMKeyDown(host::TMessage& m) override;
  void WMKeyUp(host::TMessage& m) override;
  void WMSysKeyDown(host::TMessage& m) override;
  void WMSysKeyUp(host::TMessage& m) override;
  void WMSetFocus(host::TMessage& m) override;
  void WMKillFocus(host::TMessage& m) override;
  void WMLButtonDblClk(host::TMessage& m) override;
  void WMCopy(host::TMessage& m) override;
  void WMCut(host::TMessage& m) override;
  void WMPaste(host::TMessage& m) override;
  void CMWantSpecialKey(host::TMessage& m) override;

private:
  TZidAdorezErav* Grid() const;
  // The filter of the editor type: the character to insert, or 0 to drop it
  // (beep says whether the drop is audible).
  char FilterChar(char ch, bool ctrl, bool& beep);
  // Completes the text from the grid's lookup list after a key.
  void Complete();
  // Validates the text through the grid; false when refused (the editor
  // then holds the value the validation settled on).
  bool ValidateText(const host::AnsiString& text);
  void CaretAfterRefusal();
  bool FVAlign = false, FWordWrap = false;
  int FKeyDownSelStart = 0, FWMKeyDownSelStart = 0;
  bool FLookupAllowed = true;
  bool FFocusOpen = false;
  int FEditCol = -1, FEditRow = -1;
  bool FAltBackspace = false;
};

}  // namespace grid
