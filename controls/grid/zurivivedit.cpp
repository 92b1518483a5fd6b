// The grid's editing cycle: when an editor may open, which cells take one,
// the per-cell editing hooks, the flags that carry an edit, how an edit ends
// and the text bridge between a cell and its editor.
//
// Life of the flags: granting the default editor sets FEditorShown, FEditing
// and FEditRequested; ShowEditControl sets FEditorShown, FEditing,
// FEditControlShown and FEditDonePending. HideInplaceEdit and DoneEditing
// clear FEditorShown, HideEditControl clears FEditControlShown and
// FEditDonePending, DoneInplaceEdit and the start of a validation clear
// FEditing.
#include <algorithm>

#include "controls/common/htmlengine.h"
#include "controls/edit/rurararerodudezor.h"
#include "controls/grid/darozovuzudeze.h"
#include "controls/grid/lgrcombo.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/ComCtrls.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

bool IsInplaceEditorType(TEditorType t) {
  switch (t) {
    case edNormal: case edNumeric: case edPositiveNumeric: case edFloat: case edCapital:
    case edMixedCase: case edPassword: case edLowerCase: case edUpperCase: case edValidChars:
      return true;
    default:
      return false;
  }
}

TInplaceEdit* TZidAdorezErav::CreateEditor() { return New<TDarOzovuzuDeze>(this); }

TDarOzovuzuDeze* TZidAdorezErav::NormalEdit() const { return dynamic_cast<TDarOzovuzuDeze*>(InplaceEditor()); }

// ---- the edited cell, followed through row changes ----------------------------------------------

void TZidAdorezErav::EditCellStart(int realCol, int aRow) {
  FEditCell = TGridCoord{realCol, RemapRowInv(aRow)};
  FEditCellTracked = true;
  // A new edit is judged in its own cell: the cell last judged (or the one
  // the current cell was when the last edit ended) is not this one when the
  // user clicked another cell since.
  if (!FValidating) InitValidate(RemapColInv(realCol), aRow);
}

int TZidAdorezErav::EditCellDisplRow() const {
  if (!FEditCellTracked || FEditCell.Y < 0 || IsHiddenRow(FEditCell.Y)) return -1;
  const int d = RemapRow(FEditCell.Y);
  return d >= 0 && d < RowCount() ? d : -1;
}

void TZidAdorezErav::EditCellRowsMoved(const std::vector<int>& src, int oldRow) {
  if (!FEditCellTracked || FEditCell.Y < 0) return;
  const auto it = oldRow < 0 ? src.end() : std::find(src.begin(), src.end(), oldRow);
  FEditCell.Y = it == src.end() ? -1 : RemapRowInv(static_cast<int>(it - src.begin()));
}

// The edit is judged in the cell it began on, which need not be the current
// cell any more (the application may have moved it while the editor was up);
// judging the current cell would write that cell's text into the edited one.
void TZidAdorezErav::ValidateEditedCell() {
  if (!FEditCellTracked) {
    ValidateCell(GetCurrentCell());
    return;
  }
  const int r = EditCellDisplRow();
  if (r < 0 || FEditCell.X >= TotalColCount()) {
    FEditing = false;  // its row is gone with the value
    return;
  }
  FValidateCol = RemapColInv(FEditCell.X);
  FValidateRow = r;
  ValidateCell(GetGridCell(FEditCell.X, r));
}

// ---- when an editor may open ----------------------------------------------------------------------

bool TZidAdorezErav::CanEditShow() {
  if (FValidating) return false;
  bool res = TBaseGrid::CanEditShow();
  if (ComponentState & csDesigning) return res;
  const TPoint b = BaseCell(RemapCol(Col()), Row());
  if (res && !FEditorShown && HasStaticEdit(b.X, b.Y)) return false;
  if (res && !FEditorShown) {
    FEditChangeLock = true;
    // The raw text, not the shown one: Escape writes this back, and a
    // formatted number or stripped markup must not replace the cell's own.
    FCellTextCache = GetGridCell(b.X, b.Y);
    FCellEditorType = DefaultEditor;
    GetCellEditor(RemapColInv(b.X), b.Y, FCellEditorType);
    if (FCellEditorType == edNone) {
      FEditChangeLock = false;
      return false;
    }
    FEditorShown = true;
    EditCellStart(b.X, b.Y);
    if (IsInplaceEditorType(FCellEditorType)) {
      FTextEditorShown = true;
    } else {
      ShowEditControl(RemapColInv(b.X), b.Y);
      FEditRequested = true;
      return false;
    }
  }
  if (res) {
    FEditRequested = true;
    FEditing = true;
  }
  return res;
}

bool TZidAdorezErav::IsEditable(int aCol, int aRow) {
  if (!(Options() & goEditing) && !FMouseActions->RangeSelectAndEdit && !FPasteAsEdit) return false;
  const TPoint b = BaseCell(aCol, aRow);
  bool editable = true;
  GetCellReadOnly(b.X, b.Y, editable);
  bool fixed = false;
  GetCellFixed(RemapColInv(b.X), b.Y, fixed);
  return editable && !fixed;
}

void TZidAdorezErav::GetCellReadOnly(int aCol, int aRow, bool& value) {
  const TPoint b = BaseCell(aCol, aRow);
  if (TCellProperties* p = Props(b.X, b.Y); p && value) value = !p->ReadOnly;
  if (!(Options() & goEditing) && !FPasteAsEdit && !FMouseActions->RangeSelectAndEdit) value = false;
  DoCanEditCell(b.X, b.Y, value);
}

void TZidAdorezErav::DoCanEditCell(int aCol, int aRow, bool& canEdit) {
  if (OnCanEditCell) OnCanEditCell(this, aRow, aCol, canEdit);
}

void TZidAdorezErav::GetCellFixed(int aCol, int aRow, bool& isFixed) {
  if (!isFixed) {
    isFixed = (FixedRowAlways && aRow <= FFixedRowsWanted && RowCount() == FFixedRowsWanted) ||
              (FixedColAlways && aCol < FFixedColsWanted && ColCount() == FFixedColsWanted) ||
              aCol < FixedCols() || aRow < FixedRows();
  }
  if (!isFixed && OnIsFixedCell) OnIsFixedCell(this, aRow, aCol, isFixed);
}

bool TZidAdorezErav::IsFixed(int aCol, int aRow) {
  const TPoint b = BaseCell(RemapCol(aCol), aRow);
  const int c = RemapColInv(b.X);
  if (b.Y >= RowCount() - FFixedFooters) return true;
  if (c >= ColCount() - FFixedRightCols && c < ColCount()) return true;
  bool fixed = false;
  GetCellFixed(c, b.Y, fixed);
  return fixed;
}

bool TZidAdorezErav::IsPassword(int aCol, int aRow) {
  bool pw = false;
  GetCellPassword(aCol, aRow, pw);
  return pw;
}

void TZidAdorezErav::GetCellPassword(int aCol, int aRow, bool& isPassword) {
  if (OnIsPasswordCell) OnIsPasswordCell(this, aRow, aCol, isPassword);
}

void TZidAdorezErav::GetCellWordWrap(int aCol, int aRow, bool& wordWrap) {
  if (OnGetWordWrap) OnGetWordWrap(this, aCol, aRow, wordWrap);
}

bool TZidAdorezErav::ShouldHandleTab() {
  return (Options() & goTabs) || OnCellValidate || OnCellValidateWide;
}

void TZidAdorezErav::GetStaticCellEditor(int aCol, int aRow, TEditorType& aEditor) {
  if (OnGetEditorType) OnGetEditorType(this, aCol, aRow, aEditor);
}

void TZidAdorezErav::GetCellEditor(int aCol, int aRow, TEditorType& aEditor) {
  if (OnGetEditorType) OnGetEditorType(this, aCol, aRow, aEditor);
}

bool TZidAdorezErav::HasCombo(int aCol, int aRow) {
  bool has = false;
  if (OnHasComboBox) {
    OnHasComboBox(this, aCol, aRow, has);
    return has;
  }
  if (!FControlLook->GetDropDownAlwaysVisible()) return false;
  TEditorType t = DefaultEditor;
  GetCellEditor(aCol, aRow, t);
  return t == edComboEdit || t == edComboList || t == edUniComboEdit || t == edUniComboList;
}

bool TZidAdorezErav::HasSpinEdit(int aCol, int aRow) {
  if (aCol < FixedCols() || aRow < FixedRows()) return false;
  bool has = false;
  if (OnHasSpinEdit) {
    OnHasSpinEdit(this, aCol, aRow, has);
    return has;
  }
  if (!FControlLook->GetSpinButtonsAlwaysVisible()) return false;
  TEditorType t = DefaultEditor;
  GetStaticCellEditor(aCol, aRow, t);
  return t == edSpinEdit || t == edFloatSpinEdit || t == edTimeSpinEdit || t == edDateSpinEdit;
}

void TZidAdorezErav::DoGetEditorProp(int aCol, int aRow, TEditLink* aEditLink) {
  if (OnGetEditorProp) OnGetEditorProp(this, aCol, aRow, aEditLink);
}

void TZidAdorezErav::EllipsClick(const AnsiString& s, AnsiString& result) {
  AnsiString v = s;
  result = v;
  if (OnEllipsClick) OnEllipsClick(this, RemapCol(Col()), Row(), v);
  result = v;
}

// ---- selecting a cell -----------------------------------------------------------------------------

void TZidAdorezErav::DoCellChanging(int aCol, int aRow, bool& allow) {
  if (aRow != Row() && OnRowChanging) OnRowChanging(this, Row(), aRow, allow);
  if (aCol != Col() && OnColChanging) OnColChanging(this, Col(), aCol, allow);
  if ((aRow != Row() || aCol != Col()) && !FNoCellChangingEvent && OnCellChanging)
    OnCellChanging(this, Row(), Col(), aRow, aCol, allow);
}

void TZidAdorezErav::UpdateActiveCells(int oldCol, int oldRow, int newRow, int newCol) {
  if (FixedRows() > 0) {
    RepaintCell(oldCol, FixedRows() - 1);
    RepaintCell(newCol, FixedRows() - 1);
  }
  if (FixedCols() > 0) {
    RepaintCell(FixedCols() - 1, oldRow);
    RepaintCell(FixedCols() - 1, newRow);
  }
}

bool TZidAdorezErav::SelectCell(int aCol, int aRow) {
  const bool indicator = FixedCols() > 0 && FRowIndicator && !FRowIndicator->Empty();
  const int oldRow = Row();
  if (FSelectCellBypass) {
    if (indicator) {
      RepaintCell(RemapColInv(0), oldRow);
      RepaintCell(RemapColInv(0), aRow);
    }
    return true;
  }
  if (!Parent()) return true;
  bool res = false, allow = true;
  if (FFloatingFooter->Visible() && aRow >= RowCount() - 1 && aRow > FixedRows()) return false;
  if (aCol < 0 || aRow < 0) return false;
  const int realCol = RemapCol(aCol);
  if (!(Options() & goRangeSelect) && IsMergedNonBaseCell(realCol, aRow)) {
    const TPoint b = BaseCell(realCol, aRow);
    MoveColRow(RemapColInv(b.X), b.Y, true, true);
    RepaintCell(RemapColInv(b.X), b.Y);
    if (FMouseActions->DirectEdit || (FControlLook->GetDropDownAlwaysVisible() && HasCombo(aCol, aRow)))
      ShowEditor();
    return false;
  }
  const TGridRect oldSel = Selection();
  const TGridCoord oldCur{Col(), Row()};
  AnsiString newText = GetGridCell(BaseCell(realCol, aRow).X, BaseCell(realCol, aRow).Y);
  const bool editorFocused = InplaceEditor() && InplaceEditor()->Focused();

  if (HasStaticEdit(realCol, aRow)) {
    bool editable = true;
    GetCellReadOnly(realCol, aRow, editable);
    if (!FPasteAsEdit)
      FPasteAsEdit = !editable && ((Options() & goEditing) || FMouseActions->RangeSelectAndEdit);
    if (!(Options() & goEditing) && !(Options() & goRowSelect) && editable) {
      FEditOptionChanged = true;
      SetOptions(Options() | goEditing);
    }
  } else {
    bool editable = (Options() & goEditing) || FPasteAsEdit;
    GetCellReadOnly(realCol, aRow, editable);
    if (editable && FMouseActions->DirectEdit) {
      FCellEditorType = DefaultEditor;
      GetCellEditor(aCol, aRow, FCellEditorType);
      if (FCellEditorType == edNone) editable = false;
    }
    if (FMouseActions->GetEditOnDblClickOnly()) editable = false;
    if (editable) {
      FPasteAsEdit = false;
      if (!(Options() & goEditing)) {
        FEditOptionChanged = true;
        if (!FEditing) InitValidate(aCol, aRow);
        TGridOptions o = Options();
        if ((o & goRowSelect) && FMouseActions->RangeSelectAndEdit) o &= ~goRowSelect;
        SetOptions(o | goEditing);
      }
    } else {
      if (FEditing) {
        HideInplaceEdit();
        newText = GetGridCell(BaseCell(realCol, aRow).X, BaseCell(realCol, aRow).Y);
      }
      if (Options() & goEditing) {
        FPasteAsEdit = true;
        FEditOptionChanged = true;
        SetOptions(Options() & ~goEditing);
      }
    }
  }

  if (!FEditing || editorFocused) {
    DoCellChanging(aCol, aRow, allow);
    if (IsFixed(aCol, aRow)) res = false;
    else if (allow) res = TBaseGrid::SelectCell(aCol, aRow);
  } else {
    // A control editor's edit is still open: the value it left is judged
    // before the move.
    ValidateEditedCell();
    DoCellChanging(aCol, aRow, allow);
    if (allow) res = TBaseGrid::SelectCell(aCol, aRow);
  }

  if (indicator) {
    RepaintCell(RemapColInv(0), oldRow);
    RepaintCell(RemapColInv(0), aRow);
  }
  if (ActiveCellShow) {
    UpdateActiveCells(oldCur.X, oldCur.Y, aRow, aCol);
    if (oldSel.Left != oldCur.X && oldSel.Top != oldCur.Y)
      UpdateActiveCells(oldSel.Left, oldSel.Top, aRow, aCol);
  }
  if (ActiveRowShow()) {
    RepaintRow(aRow);
    RepaintRow(oldSel.Top);
  }
  if (SelectionRectangle) InvalidateGridRect(Selection());
  if (!(ComponentState & csLoading) && aRow != FLastRowUpdate && OnRowUpdate) {
    OnRowUpdate(this, FLastRowUpdate, aRow);
    FLastRowUpdate = aRow;
  }
  FCellTextCache = newText;
  return res;
}

// ---- opening and ending an edit -----------------------------------------------------------------

void TZidAdorezErav::ShowInplaceEdit() {
  if (HasStaticEdit(RemapCol(Col()), Row())) return;
  if (Row() < TopRow()) SetTopRow(Row());
  if (Col() < LeftCol()) SetLeftCol(Col());
  ShowEditor();
}

void TZidAdorezErav::HideInplaceEdit() {
  if (!FEditorShown) return;
  HideEditor();
  HideEditControl(Col(), Row());
  FEditorShown = false;
  SelectCell(Col(), Row());
}

void TZidAdorezErav::DoneEditing(int aCol, int aRow) {
  if (OnEditingDone) OnEditingDone(this);
  FEditorShown = false;
  if (WM_GRIDEDITDONE && HandleAllocated()) {
    FEditEndPosted = true;
    PostMessage(Handle(), WM_GRIDEDITDONE, static_cast<WPARAM>(aCol), static_cast<LPARAM>(aRow));
  }
}

// The handler may free the grid: nothing of it is touched after that.
void TZidAdorezErav::GridEditDone(int aCol, int aRow) {
  FEditEndPosted = false;
  std::weak_ptr<bool> alive = FAliveToken;
  if (OnEditCellDone) OnEditCellDone(this, aCol, aRow);
  if (alive.expired()) return;
  if (FMouseActions->GetEditOnDblClickOnly()) {
    HideInplaceEdit();
    FEditorShown = false;
    SetOptions(Options() & ~goEditing);
  }
}

void TZidAdorezErav::DoneInplaceEdit(WORD key, TShiftState shift) {
  std::weak_ptr<bool> alive = FAliveToken;
  FLeavingEditor = true;
  FEditing = false;
  HideInplaceEdit();
  if (alive.expired()) return;
  if (FNavigation->AppendOnArrowDown && key == VK_DOWN && IsOnLastRow()) AppendLastRow();
  if (key == VK_TAB || key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
    WORD k = key;
    KeyDown(k, shift);
  }
  const bool always = FNavigation->AlwaysEdit;
  FNavigation->AlwaysEdit = false;
  if (CanFocus()) SetFocus();
  if (key == VK_RETURN) AdvanceEdit(Col(), Row(), false, true, true, false, false);
  FNavigation->AlwaysEdit = always;
  FLeavingEditor = false;
}

// ---- the text bridge ----------------------------------------------------------------------------

AnsiString TZidAdorezErav::GetEditText(int aCol, int aRow) {
  FEditChangeLock = true;
  const int realCol = RemapCol(aCol);
  if (TDarOzovuzuDeze* e = NormalEdit()) e->SetVAlign(GetAlignments(realCol, aRow) == taRightJustify);
  const TPoint b = BaseCell(realCol, aRow);
  AnsiString s = GetGridCell(b.X, b.Y);
  if (OnGetEditText) OnGetEditText(this, aCol, aRow, s);
  if (!EditWithTags) s = common::HTMLStrip(s);
  return s;
}

// The host writes its editor back here; during an edit that is the cell
// the edit started on, wherever the current cell went since.
void TZidAdorezErav::SetEditText(int aCol, int aRow, const AnsiString& value) {
  int realCol = RemapCol(aCol);
  if (FEditCellTracked && FEditorShown) {
    aRow = EditCellDisplRow();
    realCol = FEditCell.X;
    if (aRow < 0 || realCol >= TotalColCount()) return;
    aCol = RemapColInv(realCol);
  }
  const TPoint b = BaseCell(realCol, aRow);
  SetCellEx(b.X, b.Y, value);
  if (OnSetEditText) OnSetEditText(this, aCol, aRow, value);
}

void TZidAdorezErav::UpdateEditingCell(int aCol, int aRow, const AnsiString& value) {
  const TPoint b = BaseCell(aCol, aRow);
  SetCellEx(b.X, b.Y, value);
  if (OnSetEditText) OnSetEditText(this, RemapColInv(aCol), aRow, value);
}

void TZidAdorezErav::RestoreCache() {
  SetCellEx(RemapCol(Col()), Row(), FCellTextCache);
  SetCellEx(RemapCol(Col()), Row(), GetCellEx(RemapCol(Col()), Row()));
}

// ---- the combo item list ------------------------------------------------------------------------

void TZidAdorezErav::ClearComboString() {
  CreateGridEditors();
  if (FGridCombo) FGridCombo->Items()->Clear();
}

void TZidAdorezErav::AddComboString(const AnsiString& s) {
  CreateGridEditors();
  if (FGridCombo) FGridCombo->Items()->Add(s);
}

void TZidAdorezErav::AddComboStringObject(const AnsiString& s, TObject* aObject) {
  CreateGridEditors();
  if (FGridCombo) FGridCombo->Items()->AddObject(s, aObject);
}

bool TZidAdorezErav::RemoveComboString(const AnsiString& s) {
  CreateGridEditors();
  if (!FGridCombo) return false;
  const int i = FGridCombo->Items()->IndexOf(s);
  if (i < 0) return false;
  FGridCombo->Items()->Delete(i);
  return true;
}

bool TZidAdorezErav::SetComboSelectionString(const AnsiString& s) {
  CreateGridEditors();
  if (!FGridCombo) return false;
  const int i = FGridCombo->Items()->IndexOf(s);
  if (i < 0) return false;
  FComboSelection = i;
  return true;
}

int TZidAdorezErav::GetComboCount() const { return FGridCombo ? FGridCombo->Items()->Count() : 0; }

// ---- the date editors' relays -------------------------------------------------------------------

void TZidAdorezErav::DateTimePickerChange(TObject*) {
  if (OnDateTimeChange && FGridDateTimePicker)
    OnDateTimeChange(this, Col(), Row(), FGridDateTimePicker->GetDateTimeEx());
}

void TZidAdorezErav::DatePickerChange(TObject*) {
  if (!OnEditChange || !FGridDatePicker) return;
  const AnsiString v = FGridDatePicker->Kind() == dtkTime ? TimeToStr(FGridDatePicker->Time())
                                                          : DateToStr(FGridDatePicker->Date());
  OnEditChange(this, Col(), Row(), v);
}

void TZidAdorezErav::DatePickerCloseUp(TObject*) {
  if (OnDatePickerCloseUp) OnDatePickerCloseUp(this, Row(), Col());
  if (FMouseActions->DirectDateClose) HideInplaceEdit();
}

void TZidAdorezErav::DatePickerDropDown(TObject*) {
  if (OnDatePickerDropDown) OnDatePickerDropDown(this, Row(), Col());
}

}  // namespace grid
