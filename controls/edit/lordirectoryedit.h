// lordirectoryedit: the folder field. Its button (or F4, or Ctrl+F4) opens
// the shell's folder browser under the field, starting in the folder the
// field shows; the chosen folder becomes the field's text. A value is valid
// when the folder exists.
#pragma once
#include "controls/edit/loredbtn.h"

namespace edit {

using TDirectoryShowEvent = std::function<void(host::TObject* sender, AnsiString& initialPath)>;
using TDialogCloseEvent = std::function<void(host::TObject* sender, const AnsiString& newDirectory, bool ok)>;

class TLorDirectoryEdit : public TLorEditBtn {
public:
  explicit TLorDirectoryEdit(host::TComponent* owner) : TLorEditBtn(owner) {}
  void Create() override;

  AnsiString BrowseDialogText;
  bool AllowNewFolder = true;
  TDirectoryShowEvent OnShowDirectoryDialog;
  TDialogCloseEvent OnDialogClose;

  virtual void ValueValidate(host::TObject* sender, const AnsiString& value, bool& IsValid);
  bool IsValidDirectory();
  void ClickButton() { BtnClick(); }
  // Opens the folder dialog; it does not raise OnClickBtn. An ambiguous
  // start folder raises EAmbiguousPath before any dialog shows; failures of
  // the dialog itself are swallowed.
  void BtnClick() override;

  // The folder picture of the button ("LorDirectoryEdit").
  static void DrawDirectoryGlyph(host::TBitmap* b);

protected:
  void KeyDown(host::WORD& key, host::TShiftState shift) override;
};

}  // namespace edit
