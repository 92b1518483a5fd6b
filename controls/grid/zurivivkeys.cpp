// The keyboard: what a key does before and after the host grid moves the
// current cell (scroll-only keys, keys that start or refuse editing, keys on
// cell controls, Home and End to the first and last row, nodes, fixed cells
// stepped over, rows appended, inserted and deleted, the clipboard keys,
// select-all and the disjunct selections), typed characters, type-ahead
// search, and the focus messages.
//
// Event handlers run in the middle of a key and may remove or hide rows:
// every step after one reads the current cell again and does nothing with a
// row that is no longer there.
#include "controls/grid/zuriviv.h"

#include <algorithm>

#include "controls/common/htmlengine.h"
#include "controls/common/texttype.h"
#include "host/forms/Forms.h"
#include "host/forms/Mask.h"

namespace grid {

using namespace host;

namespace {

// VK_PRIOR through VK_DOWN are Page Up, Page Down, End, Home, Left, Up, Right and Down.
bool IsArrowOrPage(WORD key) { return key >= VK_PRIOR && key <= VK_DOWN; }

// True only for text typed as HTML that contains "<CONTROL" in any letter case. Such cells take
// Enter, F2 and typed characters themselves.
bool HoldsControlTag(const AnsiString& text, bool html) {
  return common::TextType(text, html) == common::ttHTML && AnsiUpperCase(text).find("<CONTROL") != AnsiString::npos;
}

// Runs when a scope ends, also by an exception: the update opened for a
// vertical key in row-select mode is closed with the column put back.
template <class F>
class TAtExit {
public:
  explicit TAtExit(F f) : FF(std::move(f)) {}
  // F runs exactly once, when the guard leaves its scope.
  ~TAtExit() { FF(); }
  TAtExit(const TAtExit&) = delete;
  TAtExit& operator=(const TAtExit&) = delete;

private:
  F FF;
};

}  // namespace

// When there are no fixed columns but the grid has nodes, column 0 counts as fixed, so Home and
// select-all start at column 1.
int TZidAdorezErav::FixedColsVis() { return FixedCols() == 0 && HasNodes() ? 1 : FixedCols(); }

// Counts the right-hand fixed columns that are not hidden. c >= 0 skips indexes below zero when
// FFixedRightCols exceeds the total. For example, with 10 columns, 2 fixed on the right and column
// 9 hidden, the result is 1.
int TZidAdorezErav::NumFixedRightVis() const {
  int n = 0;
  for (int c = TotalColCount() - FFixedRightCols; c < TotalColCount(); ++c) n += c >= 0 && !IsHiddenColumn(c);
  return n;
}

// ---- key down ------------------------------------------------------------------------------------

void TZidAdorezErav::WMKeyDown(TMessage& m) {
  // Runs in three phases: the grid's own handling, then the host grid's key down (which moves the
  // cell), then KeyAction. Any step may end the key early.
  WORD key = static_cast<WORD>(m.WParam);
  const int oldLeft = LeftCol();
  // A snapshot of the selection, compared later to decide whether SelectionChanged fires.
  FKeySelection = Selection();
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shiftDown = GetKeyState(VK_SHIFT) < 0,
             alt = GetKeyState(VK_MENU) < 0;
  TShiftState shift = (ctrl ? ssCtrl : 0) | (shiftDown ? ssShift : 0) | (alt ? ssAlt : 0);
  auto fireKeyDown = [&] {
    if (OnKeyDown) OnKeyDown(this, key, shift);
  };
  // consume fires OnKeyDown, then zeroes the key so the host does nothing, and marks the message
  // handled.
  auto consume = [&] {
    fireKeyDown();
    m.WParam = 0;
    m.Result = 1;
  };

  // In row-select mode with KeepHorizScroll, vertical keys must not scroll sideways. An update is
  // opened here, and the left column is restored when the key ends.
  const bool keepScroll = (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) &&
                          (Options() & goRowSelect) && FNavigation->KeepHorizScroll;
  // Scroll-only mode returns before any update is opened.
  if (KeyScrollOnly(key, m)) return;
  bool keepOpen = false;
  if (keepScroll) {
    BeginUpdate();
    keepOpen = true;
  }
  // keepOpen makes keepBack run once, whether it is called after the host or by closeKeep on an
  // early return or exception.
  auto keepBack = [&] {
    if (!keepOpen) return;
    keepOpen = false;
    SetLeftCol(oldLeft);
    EndUpdate();
  };
  TAtExit closeKeep(keepBack);

  const bool enterOrF2 = key == VK_RETURN || key == VK_F2;
  // With edit-on-double-click only, Enter and F2 still open the editor. RangeSelectAndEdit is
  // forced on just for the editable check and then put back.
  if (FMouseActions->GetEditOnDblClickOnly() && enterOrF2) {
    const bool old = FMouseActions->RangeSelectAndEdit;
    FMouseActions->RangeSelectAndEdit = true;
    if (IsEditable(GetRealCol(), Row())) {
      SetOptions(Options() | goEditing);
      ShowInplaceEdit();
    }
    FMouseActions->RangeSelectAndEdit = old;
  }
  if (FMouseActions->RangeSelectAndEdit && !(Options() & goEditing) && enterOrF2) {
    // In range-select-and-edit mode, Enter or F2 on a read-only cell is swallowed.
    if (!IsEditable(GetRealCol(), Row())) return consume();
    SetOptions(Options() | goEditing);
    ShowInplaceEdit();
  }
  // Ctrl+F moves focus to the search footer, but the key still goes on.
  if (ctrl && key == 'F' && FSearchFooter->GetVisible()) FocusSearchEdit();
  if (enterOrF2) {
    if ((Options() & goEditing) && !IsEditable(GetRealCol(), Row())) return consume();
    // A control-tag cell keeps Enter and F2 for itself, and the host never sees them.
    if (HoldsControlTag(GetCellEx(Col(), Row()), EnableHTML)) {
      m.Result = 1;
      return;
    }
  }
  // Enter on a read-only cell goes to the plain window handler when the form previews keys;
  // otherwise it is swallowed.
  if (key == VK_RETURN && !IsEditable(GetRealCol(), Row())) {
    TCustomForm* form = GetParentForm();
    if (form && form->KeyPreview) TWinControl::WMKeyDown(m);
    else consume();
    return;
  }
  // On a control cell outside editing, Enter and Space work the control, and the key still goes
  // on.
  if ((key == VK_RETURN || key == VK_SPACE) && !EditorMode() && HasStaticEdit(GetRealCol(), Row()))
    KeyCellControl(key);
  // KeyHomeEnd restores the left column itself, so the exit guard is disarmed before it could do
  // so a second time.
  if (KeyHomeEnd(key, shift, oldLeft, keepScroll, m)) {
    keepOpen = false;
    return;
  }

  // Nodes open and close from their row with Right and Left.
  if ((key == VK_RIGHT || key == VK_LEFT) && Row() < RowCount() && IsNode(Row()) && IsMergedCell(GetRealCol(), Row())) {
    if (key == VK_RIGHT) ExpandNode(RealRowIndex(Row()));
    else ContractNode(RealRowIndex(Row()));
  }
  // In row-select mode, Left and Right scroll by one column while columns lie off-screen. Without
  // LeftRightRowSelect the host never sees the key; with it, only Ctrl scrolls and the host still
  // moves.
  if ((key == VK_LEFT || key == VK_RIGHT) && (Options() & goRowSelect) && Row() < RowCount() && !IsNode(Row()) &&
      (LeftCol() > FixedCols() || LeftCol() + VisibleColCount() < ColCount())) {
    auto sideways = [&] {
      if (key == VK_LEFT && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
      if (key == VK_RIGHT && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
    };
    if (!FNavigation->LeftRightRowSelect) {
      sideways();
      fireKeyDown();
      m.Result = 0;
      return;
    }
    if (ctrl) sideways();
  }
  // Tab goes to TabEdit instead of the host, and a changed selection is reported.
  if (key == VK_TAB && (Options() & goTabs)) {
    TabEdit(shiftDown);
    const TGridRect s = Selection();
    if (!(s == FKeySelection)) SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
    return;
  }

  // When KeySkipFixed moved the cell it also cleared the key, so the host gets a zero key and does
  // not move again.
  if (FNavigation->SkipFixedCells && KeySkipFixed(key, shift)) {
    m.WParam = 0;
  }
  // Down on the last row appends a row before the host moves, so the host lands on the new row.
  if (key == VK_DOWN && FNavigation->AppendOnArrowDown && IsOnLastRow()) AppendLastRow();
  if (SelectionRectangle && !(Selection() == FKeySelection)) {
    InvalidateGridRect(Selection());
    FKeySelection = Selection();
  }
  // The host may clear or change the key, so it is read back. Zero means the host used it up.
  if (key != 0) {
    TBaseGrid::WMKeyDown(m);
    key = static_cast<WORD>(m.WParam);
  }
  // The left column is restored and the update closed before KeyAction, so row actions see the
  // final view.
  keepBack();
  if (key == 0) return;
  KeyAction(key, shift);
}

// Moves only TopRow and never the current cell. For Page Up with 10 visible rows and 1 fixed row:
// top 15 gives 5 because 11 < 15, while top 8 gives 1.
bool TZidAdorezErav::KeyScrollOnly(WORD key, TMessage& m) {
  if (!FNavigation->MoveScrollOnly) return false;
  const int visible = VisibleRowCount(), top = TopRow();
  switch (key) {
    case VK_PRIOR: SetTopRow(visible + FixedRows() < top ? top - visible : FixedRows()); break;
    case VK_NEXT:
      if (top + visible < RowCount()) SetTopRow(top + visible);
      break;
    case VK_END: SetTopRow(RowCount() - visible); break;
    case VK_HOME: SetTopRow(FixedRows()); break;
    case VK_UP:
      if (top > FixedRows()) SetTopRow(top - 1);
      break;
    case VK_DOWN:
      if (top + visible < RowCount()) SetTopRow(top + 1);
      break;
    default: return false;
  }
  // Result 1 marks the key handled, so the host never moves.
  m.Result = 1;
  return true;
}

// With heFirstLastRow, Home and End jump rows. Otherwise they jump columns, but only in row-select
// mode. Returning false leaves the key to the host.
bool TZidAdorezErav::KeyHomeEnd(WORD key, TShiftState shift, int oldLeft, bool keepScroll, TMessage& m) {
  if (key != VK_HOME && key != VK_END) return false;
  const bool shiftDown = shift & ssShift;
  if (FNavigation->HomeEndKey == heFirstLastRow) {
    // A grid that is only its always-fixed row leaves the key to the host.
    if (FixedRowAlways && RowCount() == 1) {
      TBaseGrid::WMKeyDown(m);
      return true;
    }
    const int oldRow = Row();
    int newRow;
    if (key == VK_HOME) {
      newRow = FixedRows();
    } else {
      // End lands on the last data row above the footers. For example, with 20 rows and 2 fixed
      // footers it lands on row 17. With a floating footer it lands on row 18, just above the
      // footer row.
      newRow = FFloatingFooter->Visible() && RowCount() > 2 ? RowCount() - 2 : RowCount() - FFixedFooters - 1;
    }
    SetRow(newRow);
    if (key == VK_END && FFixedFooters > 0 && !FFloatingFooter->Visible()) SetTopRow(RowCount() - VisibleRowCount());
    SelectBaseCell();
    // Without Shift, a disjunct row selection shrinks to the new row alone.
    if (!shiftDown && FMouseActions->GetDisjunctRowSelect()) {
      ClearRowSelect();
      SelectToRowSelect(false);
    }
    if (shiftDown) {
      // Shift spans every column from the old row to the new one.
      SetSelection(TGridRect{0, oldRow, ColCount() - 1, Row()});
      if (FMouseActions->GetDisjunctRowSelect()) SelectToRowSelect(false);
    }
    if (key == VK_END && FFloatingFooter->Visible()) SetTopRow(RowCount() - VisibleRowCount());
    if (OnKeyDown) OnKeyDown(this, key, shift);
    m.Result = 0;
    // The left column lost to the jump is put back without a repaint in between.
    if (keepScroll) {
      StartUpdate();
      SetLeftCol(oldLeft);
      ResetUpdate();
    }
    return true;
  }
  if (!(Options() & goRowSelect)) return false;
  if (FixedRowAlways && RowCount() == 1) {
    TBaseGrid::WMKeyDown(m);
    return true;
  }
  if (key == VK_HOME) {
    SetCol(FixedColsVis());
    SelectBaseCell();
    SetLeftCol(FixedColsVis());
  } else {
    // End goes to the last column and scrolls just enough to show it, never below FixedCols.
    SetCol(ColCount() - 1);
    SelectBaseCell();
    SetLeftCol(std::max(FixedCols(), ColCount() - VisibleColCount()));
  }
  m.Result = 0;
  if (OnKeyDown) OnKeyDown(this, key, shift);
  return true;
}

// Steps over cells that report themselves fixed; true when it moved (the
// host then gets no key to move by).
bool TZidAdorezErav::KeySkipFixed(WORD& key, TShiftState shift) {
  // Nothing is done while the current cell lies outside the grid, which can happen after rows were
  // removed.
  if (Row() >= RowCount() || Col() >= ColCount()) return false;
  const WORD k = key;
  int dc = 0, dr = 0;
  switch (k) {
    case VK_LEFT: dc = -1; break;
    case VK_RIGHT: dc = 1; break;
    case VK_UP: dr = -1; break;
    case VK_DOWN: dr = 1; break;
    default: return false;
  }
  // Both ranges are half-open. The upper bounds leave out the right-hand fixed columns and the
  // footer rows.
  const int loC = FixedCols(), hiC = ColCount() - FFixedRightCols;   // [lo, hi)
  const int loR = FixedRows(), hiR = RowCount() - FFixedFooters;
  int c = Col() + dc, r = Row() + dr;
  // A neighbour in the footers or the right-hand fixed columns is fixed too:
  // the key then stays where it is rather than land there.
  if (c < loC || c >= ColCount() || r < loR || r >= RowCount() || !IsFixed(c, r)) return false;
  // Walks in the key's direction past fixed cells. For example, from column 2 with columns 3 and 4
  // fixed, Right lands on 5. A walk that leaves the data area swallows the key and stays put.
  while (c >= loC && c < hiC && r >= loR && r < hiR && IsFixed(c, r)) {
    c += dc;
    r += dr;
  }
  if (OnKeyDown) OnKeyDown(this, key, shift);
  key = 0;
  if (c >= loC && c < hiC && r >= loR && r < hiR) FocusCell(c, r, true);
  return true;
}

// The key actions after the host moved; true when one ended the key.
bool TZidAdorezErav::KeyAction(WORD key, TShiftState shift) {
  // Acts after the host moved. The first matching group of keys decides, and true means the key
  // was fully used up.
  const bool ctrl = shift & ssCtrl, shiftDown = shift & ssShift, alt = shift & ssAlt;
  // Reports a selection that differs from the key-down snapshot, then yields false.
  auto changed = [&] {
    const TGridRect s = Selection();
    if (!(s == FKeySelection)) SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
    return false;
  };
  // A handler of this key may have removed or hidden rows: the row actions
  // below act only on a current row that is still a normal row.
  auto rowHere = [&] { return !FSelectionHidden && Row() >= FixedRows() && Row() < RowCount() && Col() < ColCount(); };
  const bool disjunctRows = FMouseActions->GetDisjunctRowSelect(), disjunctCols = FMouseActions->GetDisjunctColSelect();
  // A persistent disjunct row selection is kept by real row, so the displayed row is mapped back
  // first.
  auto rowIndex = [&] {
    return disjunctRows && FMouseActions->RowSelectPersistent ? RemapRowInv(Row()) : Row();
  };

  // Ctrl+X or Shift+Del cuts, Ctrl+V or Shift+Ins pastes, and Ctrl+C or Ctrl+Ins copies. Each
  // event may veto the action, and the key ends either way.
  if (FNavigation->AllowClipboardShortCuts) {
    bool allow = true;
    if ((ctrl && key == 'X') || (shiftDown && key == VK_DELETE)) {
      if (OnClipboardCut) OnClipboardCut(this, allow);
      if (allow) CutSelectionToClipboard();
      return true;
    }
    if ((ctrl && key == 'V') || (shiftDown && key == VK_INSERT)) {
      if (OnClipboardPaste) OnClipboardPaste(this, allow);
      if (allow) PasteSelectionFromClipboard();
      return true;
    }
    if (ctrl && (key == 'C' || key == VK_INSERT)) {
      if (OnClipboardCopy) OnClipboardCopy(this, allow);
      if (allow) CopySelectionToClipboard();
      return true;
    }
  }
  if (key == VK_INSERT && FNavigation->AllowInsertRow && !ctrl && !shiftDown && !alt) {
    bool allow = true;
    QueryInsertRow(Row(), allow);
    // QueryInsertRow may change the rows, so the current row is checked again after it.
    if (!allow || Row() > RowCount()) return true;
    if (FNavigation->InsertPosition == pInsertAfter) {
      // When only fixed rows exist, the row is inserted at the current row and the cursor moves to
      // row 1.
      if (FixedRowAlways && FixedRows() == RowCount()) {
        DoInsertRow(RealRowIndex(Row()));
        SetRow(1);
      } else {
        DoInsertRow(RealRowIndex(Row() + 1));
        if (Row() + 1 < RowCount()) SetRow(Row() + 1);
      }
    } else {
      DoInsertRow(RealRowIndex(Row()));
    }
    // Footer totals are recalculated once the row count has changed.
    CalcFooter(-1);
    return changed();
  }
  // Ctrl+A selects the data area, leaving out right-hand fixed columns and footers. A click 2
  // pixels inside the bottom-right cell drives the mouse selection logic, and focus and selection
  // are set again afterwards because the click changed them.
  if (ctrl && key == 'A' && (Options() & (goRowSelect | goRangeSelect))) {
    TGridRect r{FixedColsVis(), FixedRows(), ColCount() - FFixedRightCols - 1, RowCount() - FFixedFooters - 1};
    if (disjunctRows) SelectRows(FixedRows(), RowCount() - FFixedFooters - FixedRows());
    UpdateOnSelection(r);
    SetSelection(r);
    FocusCell(r.Right, r.Bottom, true);
    const TRect cell = CellRect(r.Right, r.Bottom);
    MouseDown(mbLeft, 0, cell.Left + 2, cell.Top + 2);
    MouseUp(mbLeft, 0, cell.Left + 2, cell.Top + 2);
    FocusCell(r.Right, r.Bottom, true);
    SetSelection(r);
    return true;
  }
  // Arrows and paging in disjunct row mode: a plain key resets the selection, Shift extends it,
  // and Ctrl keeps it while adding the current row.
  if (IsArrowOrPage(key) && disjunctRows) {
    if (!shiftDown && !ctrl) ClearRowSelect();
    if (shiftDown) SelectToRowSelect(true);
    else if (rowHere()) SetRowSelect(rowIndex(), true);
    return changed();
  }
  if (IsArrowOrPage(key) && disjunctCols) {
    if (!shiftDown && !ctrl) ClearColSelect();
    if (shiftDown) SelectToColSelect(true);
    else if (rowHere()) SetColSelect(Col(), true);
    return changed();
  }
  if (key == VK_SPACE && disjunctRows) {
    // Space toggles the current row's selection.
    if (rowHere()) SetRowSelect(rowIndex(), !GetRowSelect(rowIndex()));
    return changed();
  }
  if (key == VK_SPACE && disjunctCols) {
    if (rowHere()) SetColSelect(Col(), !GetColSelect(Col()));
    return changed();
  }
  // Delete needs at least one data row. The row is checked again after OnCanDeleteRow, since the
  // handler may have removed or hidden it. Footer rows are never deleted.
  if (key == VK_DELETE && FNavigation->AllowDeleteRow && !alt && RowCount() - FixedRows() - FFixedFooters > 0) {
    if (!rowHere()) return true;
    bool canDelete = true;
    if (OnCanDeleteRow) OnCanDeleteRow(this, Row(), canDelete);
    if (!canDelete || !rowHere() || Row() >= RowCount() - FFixedFooters) return true;
    DoDeleteRow(Row());
    // The cursor is kept off the floating footer row.
    if (FFloatingFooter->Visible() && Row() == RowCount() - 1) SetRow(RowCount() - 2);
    InitValidate(Col(), Row());
    CalcFooter(-1);
    return changed();
  }
  if (key == VK_RETURN || key == VK_F2) {
    InitValidate(Col(), Row());
    // A cell with an HTML control moves its edit on to the next control.
    if (rowHere() && common::HasHTMLControl(GetCellEx(Col(), Row()))) AdvanceHTMLEdit(Col(), Row(), AnsiString());
    return changed();
  }
  return false;
}

// ---- characters ----------------------------------------------------------------------------------

void TZidAdorezErav::WMChar(TMessage& m) {
  // Typed characters are handled before the host sees them.
  char ch = static_cast<char>(m.WParam);
  const bool cellHere = Col() < ColCount() && Row() < RowCount();
  // A control-tag cell swallows every character.
  if (cellHere && HoldsControlTag(GetCellEx(Col(), Row()), EnableHTML)) {
    m.Result = 1;
    return;
  }
  // With edit-on-double-click only, typing turns editing on unless GetCellReadOnly clears mayEdit.
  if (FMouseActions->GetEditOnDblClickOnly()) {
    bool mayEdit = (Options() & goEditing) != 0;
    GetCellReadOnly(Col(), Row(), mayEdit);
    if (mayEdit) SetOptions(Options() | goEditing);
  }
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // Characters 3, 22 and 24 are Ctrl+C, Ctrl+V and Ctrl+X, already handled on key down, so they
  // are dropped here.
  if (FNavigation->AllowClipboardShortCuts && ctrl && (ch == 3 || ch == 22 || ch == 24)) {
    m.WParam = 0;
    return;
  }
  const bool staticCell = cellHere && HasStaticEdit(GetRealCol(), Row());
  // In range-select-and-edit mode, a plain character on an editable cell opens the editor through
  // a simulated click. Tab, Esc and Ctrl combinations do not.
  const bool rangeEdit = FMouseActions->RangeSelectAndEdit && !staticCell && cellHere &&
                         IsEditable(GetRealCol(), Row()) && ch != 9 && ch != 27 && !ctrl;
  if (!rangeEdit) {
    // The keypad's decimal key (scan code 0x53) has bit 22 of the key data
    // set; the main keyboard's full stop (0x34) has it clear.
    if (ExcelStyleDecimalSeparator && ch == '.' && (m.LParam & (1L << 22)) != 0) ch = host::DecimalSeparator;
    bool hostDone = false;
    // Enter on a control cell with AdvanceOnEnter goes to the host first, and only once.
    if (staticCell && ch == 13 && FNavigation->AdvanceOnEnter) {
      m.WParam = static_cast<unsigned char>(ch);
      TBaseGrid::WMChar(m);
      hostDone = true;
    }
    // With editing on, a printable character or backspace goes to OnKeyPress, which may change it.
    // FPendingChar keeps the result for the editor.
    if ((Options() & goEditing) && ch != 9 && (ch == 8 || static_cast<unsigned char>(ch) >= 32)) {
      if (OnKeyPress) OnKeyPress(this, ch);
      FPendingChar = ch;
      // A control cell changes by its key; the character that toggled it
      // must not open an editor on it as well.
      if (!staticCell && ch) ShowEditorChar(ch);
      return;
    }
    if (!hostDone) {
      m.WParam = static_cast<unsigned char>(ch);
      TBaseGrid::WMChar(m);
    }
    return;
  }
  // The handler gets a copy, so the character passed to the editor is the one typed.
  char copy = ch;
  if (OnKeyPress) OnKeyPress(this, copy);
  FPendingChar = ch;
  SetOptions(Options() | goEditing);
  // The cell is scrolled into view first so that the click coordinates fall on it.
  if (Col() < LeftCol() || Col() > LeftCol() + VisibleColCount() || Row() < TopRow() ||
      Row() > TopRow() + VisibleRowCount())
    ScrollInView(Col(), Row());
  const TRect cell = CellRect(Col(), Row());
  MouseDown(mbLeft, 0, cell.Left + 2, cell.Top + 2);
  TBaseGrid::WMChar(m);
}

void TZidAdorezErav::KeyPress(char& key) {
  const bool cellHere = Col() < ColCount() && Row() < RowCount();
  // Esc while editing puts back the cached cell value.
  if (key == 27) {
    if ((Options() & goEditing) && EditorMode()) RestoreCache();
    if (OnKeyPress) OnKeyPress(this, key);
    return;
  }
  const bool staticCell = cellHere && HasStaticEdit(GetRealCol(), Row());
  // Enter on a read-only cell without AdvanceOnEnter is reported, then dropped.
  if (key == 13 && !FNavigation->AdvanceOnEnter && !(cellHere && IsEditable(GetRealCol(), Row()))) {
    if (OnKeyPress) OnKeyPress(this, key);
    key = 0;
    return;
  }
  // Enter from the editor (the grid lacks focus) or on a control cell advances to the next cell.
  if (key == 13 && (!Focused() || staticCell)) {
    AdvanceEdit(Col(), Row(), false, false, true, false, EditorMode());
    if (!FNavigation->AdvanceAutoEdit) {
      if (OnKeyPress) OnKeyPress(this, key);
      key = 0;
      return;
    }
    // Landing on a control cell does not open a text editor unless AdvanceOnEnter is set.
    if (Col() < ColCount() && Row() < RowCount() && HasStaticEdit(GetRealCol(), Row())) {
      if (OnKeyPress) OnKeyPress(this, key);
      if (FNavigation->AdvanceOnEnter) ShowInplaceEdit();
      return;
    }
  }
  // Type-ahead outside editing. Incremental mode builds the text, with backspace removing the last
  // character; otherwise only the newest character counts. Typing "s" then "m" searches for "SM",
  // and a miss clears the text.
  if (!(Options() & goEditing) && FNavigation->AutoGotoWhenSorted) {
    if (FNavigation->AutoGotoIncremental) {
      if (key == 8) {
        if (!FTypeAheadText.empty()) FTypeAheadText.pop_back();
      } else {
        FTypeAheadText += key;
      }
      FTypeAheadTicks = 0;
    } else {
      FTypeAheadText = AnsiString(1, key);
    }
    const int found = Search(AnsiUpperCase(FTypeAheadText));
    if (found < 0) FTypeAheadText.clear();
    else SetRow(found);
  }
  // The host sees every key that reaches here.
  TBaseGrid::KeyPress(key);
}

// ---- key up --------------------------------------------------------------------------------------

void TZidAdorezErav::WMKeyUp(TMessage& m) { TBaseGrid::WMKeyUp(m); }

void TZidAdorezErav::KeyUp(WORD& key, TShiftState shift) {
  switch (key) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_INSERT: case VK_DELETE:
      // Navigation keys end the type-ahead text.
      FTypeAheadText.clear();
      break;
    default: break;
  }
  // The host may change key, so its value on arrival is kept.
  const WORD k = key;
  TBaseGrid::KeyUp(key, shift);
  auto cellHere = [&] { return Col() >= 0 && Row() >= 0 && Col() < ColCount() && Row() < RowCount(); };
  // With AlwaysEdit, arrows and Tab reopen the editor on the new cell, except on control cells.
  if (FNavigation->AlwaysEdit && cellHere() &&
      ((k >= VK_LEFT && k <= VK_DOWN) || (k == VK_TAB && (Options() & goTabs))) &&
      !HasStaticEdit(GetRealCol(), Row()))
    ShowInplaceEdit();
  // Space toggles disjunct cell selection, but only outside editing.
  if (k != VK_SPACE || !FMouseActions->GetDisjunctCellSelect() || (Options() & goEditing) || !cellHere()) return;
  // A merged area is selected by its base cell, mapped back to a displayed column.
  const TPoint b = BaseCell(GetRealCol(), Row());
  const int bc = RemapColInv(b.X), br = b.Y;
  if (!IsFixedCell(bc, br)) {
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(this, bc, br, canSelect);
    if (!canSelect) return;
    // The handler may have removed or hidden the row: its cell is no longer
    // there to list.
    if (bc >= ColCount() || br >= RowCount()) return;
    // Ctrl toggles the cell. A plain Space repaints and clears the earlier cells, then selects
    // this one.
    if (shift & ssCtrl) {
      SetSelectedCells(bc, br, !FSelectedCells.Has(bc, br));
    } else {
      for (int i = 0; i < FSelectedCells.Count(); ++i) {
        const TCellPos p = FSelectedCells.Get(i);
        RepaintCell(p.Col, p.Row);
      }
      FSelectedCells.Clear();
      SetSelectedCells(bc, br, true);
    }
  }
  // A rectangle of several cells adds every cell of it to the list, except the base cell.
  const TGridRect s = Selection();
  if (s.Left != s.Right || s.Top != s.Bottom) {
    for (int c = s.Left; c <= s.Right; ++c)
      for (int r = s.Top; r <= s.Bottom; ++r)
        if (!(c == bc && r == br)) FSelectedCells.Add(c, r);
    for (int i = 0; i < FSelectedCells.Count(); ++i) {
      const TCellPos p = FSelectedCells.Get(i);
      RepaintCell(p.Col, p.Row);
    }
  }
  RepaintCell(Col(), Row());
}

// ---- dialog codes and focus ------------------------------------------------------------------------

void TZidAdorezErav::WMGetDlgCode(TMessage& m) {
  TBaseGrid::WMGetDlgCode(m);
  // Characters must reach the grid for type-ahead, or when it is not editing.
  if (FNavigation->AutoGotoWhenSorted || !(Options() & goEditing)) m.Result |= DLGC_WANTCHARS;
}


void TZidAdorezErav::WMSetFocus(TMessage& m) {
  // While FSkipSetFocus is set, even the host is not told about the focus.
  if (FSkipSetFocus) return;
  TBaseGrid::WMSetFocus(m);
  const bool cellHere = Col() < ColCount() && Row() < RowCount();
  // A checkbox cell gets no editor on focus.
  if (cellHere && HasCheckBox(GetRealCol(), Row())) return;
  auto mayEditVisible = [&] {
    bool mayEdit = (Options() & goEditing) != 0;
    GetCellReadOnly(Col(), Row(), mayEdit);
    const bool visible = Col() >= LeftCol() && Col() < LeftCol() + VisibleColCount() && Row() >= TopRow() &&
                         Row() < TopRow() + VisibleRowCount();
    return mayEdit && visible;
  };
  if (cellHere && FNavigation->AlwaysEdit) {
    TInplaceEdit* ed = InplaceEditor();
    const bool moving = GridState() == gsColMoving || GridState() == gsRowMoving;
    if (ed) {
      const HWND from = reinterpret_cast<HWND>(m.WParam);
      // Focus returning from the editor itself, named by WParam, does not reopen the editor, and
      // neither does focus during a column or row move.
      if (!(ed->HandleAllocated() && from == ed->Handle()) && !moving && mayEditVisible()) {
        ShowInplaceEdit();
        m.Result = 0;
        return;
      }
    } else if (mayEditVisible() && HasCombo(Col(), Row()) && !FMouseActions->DirectEdit &&
               !FControlLook->GetDropDownAlwaysVisible()) {
      // Without an editor yet, a combo cell opens one unless direct edit is on or its drop-down is
      // always shown.
      ShowInplaceEdit();
    }
  }
  // A grid made only of an always-fixed row or column has no cell to highlight.
  if ((RowCount() == 1 && FixedRowAlways) || (ColCount() == 1 && FixedColAlways)) HideSelection();
}

void TZidAdorezErav::WMKillFocus(TMessage& m) {
  TBaseGrid::WMKillFocus(m);
  // A merged current cell is repainted to drop its focus look.
  if (Col() < ColCount() && Row() < RowCount() && IsMergedCell(GetRealCol(), Row())) RepaintCell(Col(), Row());
  ReleaseControlButton();
}

void TZidAdorezErav::DoEnter() {
  // The focus coming back from the grid's own editor while its edit ends is
  // no entry: the edit's end selects and validates by itself.
  if (FLeavingEditor || FHidingEditControl || FEditEndPosted) return;
  // Runs InitValidate when DoEnter returns, after SelectCell, even by an exception.
  struct TValidateLast {
    TZidAdorezErav* G;
    ~TValidateLast() { G->InitValidate(G->Col(), G->Row()); }
  } last{this};
  TBaseGrid::DoEnter();
  // SelectCell's result is not needed; it runs only so the entry selects the current cell.
  if ((Options() & goEditing) || FMouseActions->RangeSelectAndEdit) (void)SelectCell(Col(), Row());
}

void TZidAdorezErav::DoExit() { TBaseGrid::DoExit(); }

}  // namespace grid
