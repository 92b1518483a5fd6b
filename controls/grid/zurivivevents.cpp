// What the mouse and the keyboard do to the controls in cells and to node
// buttons: check boxes, radio groups, radio buttons and push buttons are
// toggled, chosen and pressed, nodes expand and contract, and the grid's
// events report it. Every other press, release and key goes on to the host
// grid's own handling.
#include "controls/grid/zuriviv.h"

#include <algorithm>

namespace grid {

using namespace host;

namespace {

// Editable as the editors ask it: the grid allows editing and the cell is
// not read-only.
bool MayEdit(TZidAdorezErav* g, int realCol, int aRow) {
  bool can = (g->Options() & goEditing) != 0;
  g->GetCellReadOnly(realCol, aRow, can);
  return can;
}

// May change as the click and key handlers ask it: editing, or the range
// selection that edits, and the cell not read-only.
bool MayChange(TZidAdorezErav* g, int realCol, int aRow) {
  bool can = (g->Options() & goEditing) || g->MouseActions()->RangeSelectAndEdit;
  g->GetCellReadOnly(realCol, aRow, can);
  return can;
}

bool PtInside(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

}  // namespace

// ---- the press ------------------------------------------------------------------------------------

void TZidAdorezErav::WMLButtonDown(TMessage& m) {
  const int x = m.XPos(), y = m.YPos();
  int c = -1, r = -1;
  MouseToCell(x, y, c, r);
  FLeftDown = true;
  FDragMayStart = false;
  FMoveTarget = TGridCoord{-1, -1};
  FMouseDownPos = TPoint{x, y};
  FPressLeftCol = LeftCol();
  FPressTopRow = TopRow();
  // A resize lives from its press to its release: one whose release never
  // came must not fill the selection at the release of another press.
  FSelectionResizing = false;
  if (PressSelectionHandle(m, x, y)) return;
  if (c >= 0 && r >= 0 && c < ColCount() && r < RowCount()) {
    bool allow = true;
    if (OnCanClickCell) OnCanClickCell(this, r, c, allow);
    if (!allow) return;
    if (FCursorZone == 5) {
      StartSelectionResize(m, x, y);
      return;
    }
    // The handler may have removed or hidden rows: the press is then on
    // whatever lies under the mouse now, or on nothing.
    MouseToCell(x, y, c, r);
    if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount()) return;
    FPressedCell = TGridCoord{-1, -1};
    const TShiftState shift = KeysToShiftState(m.Keys());
    // A press inside a merged area counts for its base cell.
    const TPoint b = BaseCell(RemapCol(c), r);
    const int bc = RemapColInv(b.X), br = b.Y;
    PressFixedAsButton(bc, br, x);
    if (PressNode(bc, br, x, y, shift) || PressCellControl(bc, br, x, y, shift)) return;
    const TGridRect s0 = Selection();
    if (PressCell(bc, br, x, y, shift)) return;
    TBaseGrid::WMLButtonDown(m);
    // Shift on a disjunct row selection spans from where the selection
    // started to the pressed cell; the release adds its rows.
    if ((shift & ssShift) && FMouseActions->GetDisjunctRowSelect() && br >= FixedRows() && br < RowCount())
      SetSelection(TGridRect{std::min(bc, s0.Left), std::min(br, s0.Top), std::max(bc, s0.Left),
                             std::max(br, s0.Top)});
    // No click for a press that grabbed a header's edge.
    const bool onEdge = br < FixedRows() && (Options() & goColSizing) && InCellEdgeZone(bc, br, x);
    if (!onEdge && bc < ColCount() && br < RowCount() && OnClickCell) OnClickCell(this, br, bc);
    return;
  }
  HideInplaceEdit();
  TBaseGrid::WMLButtonDown(m);
}

bool TZidAdorezErav::PressNode(int aCol, int aRow, int x, int y, TShiftState shift) {
  if (aCol != 0 || aRow < FixedRows()) return false;
  if (IsNode(aRow) && InNodeRect(aRow, x)) {
    if (OnMouseDown) OnMouseDown(this, mbLeft, shift, x, y);
    if (OnClickCell) OnClickCell(this, aRow, aCol);
    if (aRow >= RowCount() || !IsNode(aRow)) return true;
    const int realRow = RemapRowInv(aRow);
    bool allow = true;
    if (GetNodeState(aRow)) {
      if (OnBeforeExpandNode) OnBeforeExpandNode(this, aRow, realRow, allow);
      if (allow) {
        ExpandNode(realRow);
        if (OnExpandNode) OnExpandNode(this, aRow, realRow);
      }
    } else {
      if (OnBeforeContractNode) OnBeforeContractNode(this, aRow, realRow, allow);
      if (allow) {
        ContractNode(realRow);
        if (OnContractNode) OnContractNode(this, aRow, realRow);
      }
    }
    if (FMouseActions->MoveRowOnNodeClick) SetRow(aRow);
    return true;
  }
  // The node column of a tree is no cell to select.
  if (FNodeCount > 0 && !FMouseActions->RowSelect && !(Options() & goRowSizing)) {
    if (OnMouseDown) OnMouseDown(this, mbLeft, shift, x, y);
    if (OnClickCell) OnClickCell(this, aRow, aCol);
    return true;
  }
  return false;
}

bool TZidAdorezErav::PressCellControl(int aCol, int aRow, int x, int y, TShiftState shift) {
  const int rc = RemapCol(aCol);
  if (IsRadio(rc, aRow) && (MayEdit(this, rc, aRow) || FControlLook->RadioAlwaysActive)) {
    HideEditor();
    const TRect cell = CellRect(aCol, aRow);
    HandleRadioClick(rc, aRow, x - cell.Left, y - cell.Top);
    return true;
  }
  if (HasButton(rc, aRow)) {
    HideEditor();
    if (PtInside(ButtonRect(aCol, aRow), x, y)) {
      PushButton(aCol, aRow, true);
      FPressedCell = TGridCoord{aCol, aRow};
      if (OnClickCell) OnClickCell(this, aRow, aCol);
      return true;
    }
  }
  const bool hotmail = aCol == 0 && FMouseActions->GetHotmailRowSelect();
  if (!(HasCheckBox(rc, aRow) || HasRadioButton(rc, aRow))) return false;
  if (!(MayChange(this, rc, aRow) || FControlLook->CheckAlwaysActive || hotmail)) return false;
  // A radio button takes a click anywhere in its cell, as its caption
  // belongs to it; a check box only on its box when the check is precise.
  const bool radio = HasRadioButton(rc, aRow);
  if (!radio && !IsInCheckBox(rc, aRow, x, y)) return false;
  HideEditor();
  if (CanFocus() && !Focused()) SetFocus();
  const bool wasSelected = hotmail && GetRowSelect(aRow);
  if (radio) {
    ToggleRadioButton(rc, aRow, true);
    if (OnRadioButtonClick) OnRadioButtonClick(this, rc, aRow);
  } else {
    // The row check box selects its row: it is no edit, and turns whether
    // or not the cells may be edited.
    ToggleCheck(rc, aRow, !hotmail);
  }
  // The change events may have removed the row: nothing below may read it.
  if (aRow >= RowCount()) return true;
  if (FShowModified->Enabled) {
    SetRowModified(aRow, true);
    RepaintCell(0, aRow);
  }
  if (hotmail) {
    SetSelection(TGridRect{FixedCols(), aRow, ColCount() - 1, aRow});
    // The row check box's state is the row's flag, which the toggle may
    // already have turned: a second turn here would undo the click.
    if (GetRowSelect(aRow) == wasSelected) SetRowSelect(aRow, !wasSelected);
    if (Row() == aRow && !GetRowSelect(aRow)) {
      HideSelection();
      FSelectionHidden = false;
    }
  }
  bool state = false;
  GetCheckBoxState(rc, RealRowIndex(aRow), state);
  if (!FNavigation->AlwaysEdit && !IsFixedCell(aCol, aRow)) MoveColRow(aCol, aRow, true, true);
  if (OnCheckBoxClick) OnCheckBoxClick(this, aCol, aRow, state);
  if (HideFocusRect) RepaintCell(aCol, aRow);
  if (aRow < FixedRows() && FMouseActions->CheckAllCheck) {
    if (state) CheckAll(rc);
    else UnCheckAll(rc);
  }
  if (OnMouseDown) OnMouseDown(this, mbLeft, shift, x, y);
  Click();
  return true;
}

void TZidAdorezErav::HandleRadioClick(int aCol, int aRow, int x, int y) {
  TCanvas* canvas = Canvas();
  canvas->Font->Assign(Font());
  TBrush brush;
  GetCellColor(aCol, aRow, 0, &brush, canvas->Font);
  const TPoint b = BaseCell(aCol, aRow);
  const int d = RemapColInv(b.X);
  if (!IsFixedCell(d, b.Y)) MoveColRow(d, b.Y, true, true);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  auto* items = g && g->CellType == ctRadio ? dynamic_cast<TStrings*>(g->CellContent) : nullptr;
  if (!items) return;
  const int size = FControlLook->GetControlStyle() > csFlat ? 16 : FControlLook->GetRadioSize();
  const int itemHeight = std::max(size, canvas->TextHeight("gh"));
  int edge = 0, picked = -1;
  for (int i = 0; i < items->Count() && picked < 0; ++i) {
    const int next = g->CellBoolean ? edge + canvas->TextWidth(items->Get(i)) + size : edge + itemHeight;
    const int at = g->CellBoolean ? x : y;
    if (at > edge && at < next) picked = i;
    edge = next;
  }
  if (picked < 0) return;
  if (g->CellIndex < 0) SetCellEx(b.X, b.Y, items->Get(picked));
  else g->CellIndex = picked;
  SetCellEx(b.X, b.Y, GetCellEx(b.X, b.Y));
  // The kind lives in the real column; the event reports the shown one.
  SetRadioIdx(b.X, b.Y, picked);
  if (OnRadioClick) OnRadioClick(this, d, b.Y, picked);
}

// ---- the release ----------------------------------------------------------------------------------

void TZidAdorezErav::WMLButtonUp(TMessage& m) {
  const int x = m.XPos(), y = m.YPos();
  int c = -1, r = -1;
  MouseToCell(x, y, c, r);
  bool onCell = c >= 0 && r >= 0 && c < ColCount() && r < RowCount();
  FLeftDown = false;
  FCursorZone = 0;
  ReleaseControlButton();
  FSelectAnchor = -1;
  HideSizingHint();
  if (FFixedCellDown) {
    FFixedCellDown = false;
    if (FPressedCell.X >= 0) RepaintCell(FPressedCell.X, FPressedCell.Y);
  }
  const bool buttonHeld = FPressedCell.X >= 0;
  if (buttonHeld) {
    const TGridCoord p = FPressedCell;
    FPressedCell = TGridCoord{-1, -1};
    // The button comes up whatever the release: one left down where the
    // release found no active cell would stay drawn pressed for good.
    if (p.Y < RowCount() && !IsNode(p.Y)) PushButton(p.X, p.Y, false);
    if (onCell) {
      const bool active = FControlLook->GetNoDisabledButtonLook() || MayEdit(this, RemapCol(c), r) ||
                          IsFixedCell(p.X, p.Y);
      if (active && OnButtonClick) OnButtonClick(this, p.X, p.Y);
      // The handler may have removed or hidden the row under the mouse.
      MouseToCell(x, y, c, r);
      onCell = c >= 0 && r >= 0 && c < ColCount() && r < RowCount();
    }
  }
  // The press of a cell button never reached the host grid, so neither does
  // its release; a press the host took (a selection dragged onto a button)
  // must end there, or the grid would go on selecting.
  if (buttonHeld && onCell && HasButton(RemapCol(c), r) && PtInside(ButtonRect(c, r), x, y)) return;
  // A press kept for a drag that never started selects the cell it was on.
  if (FDragMayStart) {
    FDragMayStart = false;
    if (onCell && !IsFixedCell(c, r)) {
      if (Options() & goRowSelect) SetSelection(TGridRect{FixedCols(), r, ColCount() - 1, r});
      else MoveColRow(c, r, true, true);
    }
  }
  // A release that ends sizing or moving a column or row is no click on
  // the cell it lands on.
  const bool moveEnded = ReleaseColRowMove(x, y);
  const TGridState state = GridState();
  TBaseGrid::WMLButtonUp(m);
  FLeftDown = false;
  EndSelectionResize();
  if (moveEnded || !onCell || (state != gsNormal && state != gsSelecting)) {
    FNoSortOnUp = false;
    return;
  }
  ReleaseDisjunct(c, r);
  ReleaseSort(c, r, x, y, KeysToShiftState(m.Keys()));
  MouseToCell(x, y, c, r);
  if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount()) return;
  if (c >= FixedCols() || FSortSettings->FixedCols) {
    const int rc = RemapCol(c);
    if (HasCheckBox(rc, r)) {
      bool checked = false;
      GetCheckBoxState(rc, RealRowIndex(r), checked);
      if (OnCheckBoxMouseUp) OnCheckBoxMouseUp(this, rc, r, checked);
    } else if (IsRadio(rc, r)) {
      int idx = -1;
      GetRadioIdx(rc, r, idx);
      if (OnRadioMouseUp) OnRadioMouseUp(this, rc, r, idx);
    }
  }
}

// ---- keys -----------------------------------------------------------------------------------------

// Space or Enter on the current cell's control (the key-down handling is in
// zurivivkeys.cpp).
void TZidAdorezErav::KeyCellControl(WORD key) {
  const int rc = RemapCol(Col()), row = Row();
  if (!HasStaticEdit(rc, row)) return;
  const bool may = MayChange(this, rc, row);
  const bool space = key == VK_SPACE;
  if (space && HasCheckBox(rc, row) && (may || FControlLook->CheckAlwaysActive)) {
    ToggleCheck(rc, row, true);
    // The change handler may have removed the row: there is no box left to
    // report on.
    if (row >= RowCount()) return;
    if (FShowModified->Enabled) {
      SetRowModified(row, true);
      RepaintCell(0, row);
    }
    bool state = false;
    GetCheckBoxState(rc, RealRowIndex(row), state);
    if (OnCheckBoxClick) OnCheckBoxClick(this, rc, row, state);
  } else if (space && IsRadio(rc, row) && (may || FControlLook->RadioAlwaysActive)) {
    ToggleRadio(rc, row, true);
    int idx = -1;
    GetRadioIdx(rc, row, idx);
    if (OnRadioClick) OnRadioClick(this, rc, row, idx);
  } else if (space && HasRadioButton(rc, row) && (may || FControlLook->RadioAlwaysActive)) {
    SetRadioButtonColumnIndex(rc, row);
    if (OnRadioButtonClick) OnRadioButtonClick(this, rc, row);
  } else if (HasButton(rc, row) && may) {
    if (OnButtonClick) OnButtonClick(this, rc, row);
  }
  RepaintCell(Col(), row);
}

}  // namespace grid
