// TCustomMaskEdit, an edit whose text can follow an input mask, and
// TInplaceEdit, the editor a grid shows over its current cell.
//
// Mask characters (the platform's): 0 digit required, 9 digit optional,
// L letter required, l letter optional, A letter or digit required, a
// optional, C any character required, c optional, # digit or sign optional,
// \ takes the next character literally, > and < switch to upper and lower
// case, ! and the field after the first ';' are accepted and ignored, every
// other character is a literal the user types over.
#pragma once
#include "host/forms/StdCtrls.h"

namespace host {

class TCustomGrid;

class TCustomMaskEdit : public TCustomEdit {
public:
  explicit TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}
  const AnsiString& EditMask() const { return FEditMask; }
  void SetEditMask(const AnsiString& mask);
  bool IsMasked() const { return !FMaskChars.empty(); }
  // Whether ch may stand at position pos (0-based) of the text.
  bool MaskAccepts(int pos, char ch) const;
  // The character the mask turns ch into at pos (case folding).
  char MaskCase(int pos, char ch) const;
  // Every required position filled.
  bool MaskComplete(const AnsiString& text) const;
protected:
  void KeyPress(char& key) override;
private:
  struct TMaskChar {
    char Kind;     // mask letter, or 0 for a literal
    char Literal;
    int Case;      // 1 upper, -1 lower, 0 as typed
  };
  AnsiString FEditMask;
  std::vector<TMaskChar> FMaskChars;
};

class TInplaceEdit : public TCustomMaskEdit {
public:
  explicit TInplaceEdit(TComponent* owner) : TCustomMaskEdit(owner) {}
  TCustomGrid* Grid() const { return FGrid; }
  void SetGrid(TCustomGrid* grid) { FGrid = grid; }
  // Shows the editor over rect (grid client coordinates).
  void Move(const TRect& rect);
  // Moves the editor with its cell; hides it when the cell scrolled away.
  void UpdateLoc(const TRect& rect);
  // Refills the text and mask from the grid's current cell.
  void UpdateContents();
  void Deselect();
  void Create() override;
protected:
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void WMGetDlgCode(TMessage& m) override;
  void DoExit() override;
  TCustomGrid* FGrid = nullptr;
};

}  // namespace host
