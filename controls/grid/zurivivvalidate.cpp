// Validation of an ended edit: the cell and its text recorded when the edit
// began, the checker's correction, the application's verdict, the undo
// entry and the change notice, or the text of the edit's start put back.
#include "controls/grid/zuriviv.h"
#include "host/forms/Mask.h"

namespace grid {

using namespace host;

void TZidAdorezErav::InitValidate(int aCol, int aRow) {
  FValidateCol = aCol;
  FValidateRow = aRow;
  const int c = RemapCol(aCol);
  FValidateOrigText = GetGridCell(c, aRow);
  FValidateOrigWideText = GetWideCells(c, aRow);
}

bool TZidAdorezErav::ValidateCell(const AnsiString& value) {
  if (!FEditing || FValidating) return true;
  FEditing = false;
  FValidating = true;
  bool valid = true;
  const int c = RemapCol(FValidateCol), r = FValidateRow;
  FValidatedText = value;
  struct TEnd {
    TZidAdorezErav& G;
    ~TEnd() {
      G.InitValidate(G.Col(), G.Row());
      G.FValidating = false;
    }
  } end{*this};
  if (value == FValidateOrigText) return true;
  const bool advance = FNavigation->AdvanceOnEnter;
  FNavigation->AdvanceOnEnter = false;
  AnsiString v = value;
  if (FCellChecker && FCellChecker->AutoCorrect) v = FCellChecker->Correct(c, r, v);
  if (OnCellValidate) OnCellValidate(this, c, r, v, valid);
  if (FixedCols() > 0 && v != FValidateOrigText) {
    SetRowModified(Row(), true);
    if (FShowModified->Enabled) RepaintCell(0, Row());
  }
  if (valid) UpdateCell(c, r);
  if (FCellChecker && FCellChecker->AutoMarkError) v = FCellChecker->MarkError(c, r, v);
  if (valid && FUndoRedo) FUndoRedo->RegisterChange(c, r, FValidateOrigText, v);
  if (valid) CellsChanged(TRect{c, r, c, r});
  FNavigation->AdvanceOnEnter = advance;
  FValidatedText = v;
  if (valid) {
    SetCellEx(c, r, v);
    const TPoint b = BaseCell(c, r);
    if (b.X != c || b.Y != r) SetCellEx(b.X, b.Y, v);
  } else {
    FLastEditValid = false;
    // The cell keeps the handler's correction, or the text the edit began
    // with; the editor opens on it again.
    HideEditor();
    SetCellEx(c, r, v != value ? v : FValidateOrigText);
    FocusCell(FValidateCol, r, true);
    FValidating = false;
    FEditing = true;
    ShowInplaceEdit();
    if (v == value && (!InvalidEntryText.empty() || !InvalidEntryTitle.empty())) ShowInvalidEntryBalloon();
  }
  FValidateOrigText = GetGridCell(c, r);
  return valid;
}

HWND TZidAdorezErav::InvalidEntryWindow() const {
  TInplaceEdit* e = InplaceEditor();
  if (FEditorShown && e && e->HandleAllocated()) return e->Handle();
  return nullptr;
}

void TZidAdorezErav::ShowInvalidEntryBalloon() {
  // Only a window that is there now is told; a closed editor gets nothing.
  const HWND target = InvalidEntryWindow();
  if (!target || !IsWindow(target)) return;
  const WideString title = AnsiToWide(InvalidEntryTitle), text = AnsiToWide(InvalidEntryText);
  EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), title.c_str(), text.c_str(), static_cast<int>(InvalidEntryIcon)};
  SendMessage(target, EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
}

bool TZidAdorezErav::ValidateCellWide(const WideString& value) {
  if (!FEditing || FValidating) return true;
  FEditing = false;
  FValidating = true;
  bool valid = true;
  const int c = RemapCol(FValidateCol), r = FValidateRow;
  struct TEnd {
    TZidAdorezErav& G;
    ~TEnd() {
      G.InitValidate(G.Col(), G.Row());
      G.FValidating = false;
    }
  } end{*this};
  if (value == FValidateOrigWideText) return true;
  WideString v = value;
  UpdateCell(c, r);
  if (OnCellValidateWide) OnCellValidateWide(this, c, r, v, valid);
  if (FShowModified->Enabled && FixedCols() > 0) {
    SetRowModified(r, true);
    RepaintCell(0, r);
  }
  if (valid) {
    CellsChanged(TRect{c, r, c, r});
    SetWideCells(c, r, v);
  } else {
    // As for 8-bit text: the handler's correction or the text the edit
    // began with, and the editor open on it again.
    HideEditor();
    SetWideCells(c, r, v != value ? v : FValidateOrigWideText);
    FocusCell(FValidateCol, r, true);
    FValidating = false;
    FEditing = true;
    ShowInplaceEdit();
  }
  FValidateOrigWideText = GetWideCells(c, r);
  return valid;
}

}  // namespace grid
