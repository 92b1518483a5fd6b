/*
 * Implements the grid control. TCustomGrid keeps column widths and row heights in two TSizeTree
 * objects, and derives every pixel position, visible range and scroll limit from their prefix
 * sums. FCurrent, FAnchor and FTopLeft are the cell-level state; each count, size or structure
 * change clamps them back into range. Paint walks the fixed cells plus the block from FTopLeft to
 * the last visible cell, calling the DrawCell hook for each. TDrawGrid forwards the hooks to
 * optional event handlers. TStringGrid keeps texts and objects in a TCellStore that follows column
 * and row moves, and TStringGridStrings exposes one of its rows or columns as a TStrings.
 */
#include "host/forms/Grids.h"

#include <algorithm>

#include "host/forms/Graphics.h"

namespace host {

namespace {

// Inclusive on all four edges, matching TGridRect's inclusive Right and Bottom.
bool InRect(const TGridRect& r, int c, int row) {
  return c >= r.Left && c <= r.Right && row >= r.Top && row <= r.Bottom;
}

// Orders two corners into a rectangle, whichever way the anchor and current cell lie.
TGridRect Normalised(TGridCoord a, TGridCoord b) {
  return TGridRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// The first index from which [first, last] fits into avail pixels; at least
// minIndex, at most last.
int FirstForLast(const TSizeTree& t, int last, std::int64_t avail, int minIndex) {
  // Computes target = Prefix(last + 1) - avail, where the view would have to start for last to end
  // exactly at its far edge, then takes the first element that starts at or after target. Widths
  // 10, 20, 30 (extra 0), last 2, avail 45: target is 60 - 45 = 15, IndexAt(15) is 1 but Prefix(1)
  // = 10 is below 15, so 2 is returned, since columns 1 and 2 together would need 50.
  if (last < minIndex) return minIndex;
  std::int64_t target = t.Prefix(last + 1) - avail;
  // Everything from minIndex through last already fits, so the view need not move past minIndex.
  if (target <= t.Prefix(minIndex)) return minIndex;
  int i = t.IndexAt(target);
  // IndexAt gives the element that holds target; if that element starts before target it would not
  // fit, so the next one is taken.
  if (i < t.Count() && t.Prefix(i) < target) ++i;
  return std::clamp(i, minIndex, last);
}

}  // namespace

// ---- TCustomGrid: life ----------------------------------------------------------------

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {}

TCustomGrid::~TCustomGrid() = default;

// Both trees start in the lazy form, every element at the default size, with the grid line width
// as each element's extra.
void TCustomGrid::Create() {
  TCustomControl::Create();
  ControlStyle |= csCaptureMouse | csOpaque | csDoubleClicks | csClickEvents;
  FColW.SetExtra(FGridLineWidth);
  FRowH.SetExtra(FGridLineWidth);
  FColW.Reset(FColCount, FDefaultColWidth);
  FRowH.Reset(FRowCount, FDefaultRowHeight);
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 320, 120);
  FInplaceEdit = nullptr;
}

void TCustomGrid::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // Scroll bars are window styles fixed at creation, which is why SetScrollBars rebuilds the
  // window.
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) params.Style |= WS_HSCROLL;
}

void TCustomGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  // Scroll bar ranges need a window handle, so they are set only once the window exists.
  UpdateScrollBars();
}

// ---- dimensions -------------------------------------------------------------------------

void TCustomGrid::SizeGeometry(int newCols, int newRows) {
  // Shared by SetColCount and SetRowCount. It resizes both trees (keeping the sizes that remain),
  // then pulls FCurrent, FAnchor and FTopLeft back inside the new counts.
  int oldCols = FColCount, oldRows = FRowCount;
  // The editor is hidden only when a count actually changes.
  if (InplaceEditor() && (newCols != oldCols || newRows != oldRows)) HideEditor();
  FColCount = newCols;
  FRowCount = newRows;
  FColW.Resize(newCols, FDefaultColWidth);
  FRowH.Resize(newRows, FDefaultRowHeight);
  // Keep the current cell, the anchor and the top-left inside the new counts.
  auto clampCoord = [&](TGridCoord& c) {
    // The lower bound is the first scrollable index but never above the upper bound, so a grid
    // left with no scrollable column clamps to its last index.
    c.X = std::clamp(c.X, std::min(FFixedCols, std::max(newCols - 1, 0)), std::max(newCols - 1, 0));
    c.Y = std::clamp(c.Y, std::min(FFixedRows, std::max(newRows - 1, 0)), std::max(newRows - 1, 0));
  };
  clampCoord(FCurrent);
  clampCoord(FAnchor);
  clampCoord(FTopLeft);
  // After the count clamp, the top-left also stays at or before the last position that still fills
  // the view.
  FTopLeft.X = std::min(FTopLeft.X, MaxLeftCol());
  FTopLeft.Y = std::min(FTopLeft.Y, MaxTopRow());
  // Runs after the counts are in place; TStringGrid uses it to size its store's hints.
  SizeChanged(oldCols, oldRows);
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetColCount(int v) {
  // At least one column always remains, and the fixed columns shrink to leave one scrollable
  // column: setting 3 with 4 fixed leaves 2 fixed.
  if (v < 1) v = 1;
  if (v == FColCount) return;
  if (v <= FFixedCols) FFixedCols = v - 1;
  SizeGeometry(v, FRowCount);
}

void TCustomGrid::SetRowCount(int v) {
  if (v < 1) v = 1;
  if (v == FRowCount) return;
  if (v <= FFixedRows) FFixedRows = v - 1;
  SizeGeometry(FColCount, v);
}

void TCustomGrid::SetFixedCols(int v) {
  // Unlike the count setters, a bad fixed count throws. The current cell and anchor are then
  // pushed out of the fixed band.
  if (v < 0) throw EInvalidGridOperation("Grid index out of range");
  if (v >= FColCount) throw EInvalidGridOperation("Fixed column count must be less than column count");
  FFixedCols = v;
  FCurrent.X = std::max(FCurrent.X, v);
  FAnchor.X = std::max(FAnchor.X, v);
  // std::max keeps the upper bound at or above v when MaxLeftCol lies below it, so the clamp range
  // is never inverted.
  FTopLeft.X = std::clamp(FTopLeft.X, v, std::max(v, MaxLeftCol()));
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetFixedRows(int v) {
  if (v < 0) throw EInvalidGridOperation("Grid index out of range");
  if (v >= FRowCount) throw EInvalidGridOperation("Fixed row count must be less than row count");
  FFixedRows = v;
  FCurrent.Y = std::max(FCurrent.Y, v);
  FAnchor.Y = std::max(FAnchor.Y, v);
  FTopLeft.Y = std::clamp(FTopLeft.Y, v, std::max(v, MaxTopRow()));
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int v) {
  FDefaultColWidth = v;
  // Reset discards every width set one by one, so all columns take the new default.
  FColW.Reset(FColCount, v);
  ColWidthsChanged();
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int v) {
  FDefaultRowHeight = v;
  FRowH.Reset(FRowCount, v);
  RowHeightsChanged();
  UpdateScrollBars();
  Invalidate();
}

int TCustomGrid::ColWidths(int i) const {
  // Out-of-range indexes read as the default instead of throwing.
  if (i < 0 || i >= FColCount) return FDefaultColWidth;
  return FColW.Get(i);
}

void TCustomGrid::SetColWidths(int i, int v) {
  if (i < 0 || i >= FColCount) throw EInvalidGridOperation("Grid index out of range");
  // An unchanged width skips every notification and repaint.
  if (FColW.Get(i) == v) return;
  FColW.Set(i, v);
  ColWidthsChanged();
  UpdateScrollBars();
  InvalidateEditor();
  Invalidate();
}

int TCustomGrid::RowHeights(int i) const {
  if (i < 0 || i >= FRowCount) return FDefaultRowHeight;
  return FRowH.Get(i);
}

void TCustomGrid::SetRowHeights(int i, int v) {
  if (i < 0 || i >= FRowCount) throw EInvalidGridOperation("Grid index out of range");
  if (FRowH.Get(i) == v) return;
  FRowH.Set(i, v);
  RowHeightsChanged();
  UpdateScrollBars();
  InvalidateEditor();
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(int v) {
  // A negative width becomes 0. Only the trees' extras change, so every position shifts at once
  // without a rebuild.
  if (v < 0) v = 0;
  FGridLineWidth = v;
  FColW.SetExtra(v);
  FRowH.SetExtra(v);
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions v) {
  if (v == FOptions) return;
  // Row select and always-show-editor exclude each other, and row select wins.
  if (v & goRowSelect) v &= ~goAlwaysShowEditor;
  FOptions = v;
  if (!(v & goEditing) && FEditorMode) HideEditor();
  // Row select spans the whole row: the anchor goes to the last column of the current row and the
  // current cell to the first scrollable column.
  if (v & goRowSelect) FAnchor = TGridCoord{FColCount - 1, FCurrent.Y}, FCurrent.X = FFixedCols;
  // Always-show-editor together with editing puts the grid into editor mode at once.
  if ((v & goAlwaysShowEditor) && (v & goEditing)) FEditorMode = true;
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor c) {
  FFixedColor = c;
  Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle v) {
  if (v == FScrollBars) return;
  FScrollBars = v;
  // The style is read in CreateParams, so an existing window must be recreated to pick it up.
  if (HandleAllocated()) RecreateWnd();
}

// Total pixel extent of all columns, grid lines included, narrowed to int.
int TCustomGrid::GridWidth() const { return static_cast<int>(FColW.Prefix(FColCount)); }
int TCustomGrid::GridHeight() const { return static_cast<int>(FRowH.Prefix(FRowCount)); }

// ---- position ---------------------------------------------------------------------------

int TCustomGrid::ColLeft(int aCol) const {
  // Fixed columns sit at their absolute offset. Scrollable ones follow the fixed block, measured
  // from FTopLeft.X, so a column scrolled off to the left gets a position left of the fixed edge.
  if (aCol < FFixedCols) return static_cast<int>(FColW.Prefix(aCol));
  return FixedColsWidth_() + static_cast<int>(FColW.Prefix(aCol) - FColW.Prefix(FTopLeft.X));
}

int TCustomGrid::RowTop(int aRow) const {
  if (aRow < FFixedRows) return static_cast<int>(FRowH.Prefix(aRow));
  return FixedRowsHeight_() + static_cast<int>(FRowH.Prefix(aRow) - FRowH.Prefix(FTopLeft.Y));
}

int TCustomGrid::LastVisibleCol() const {
  std::int64_t avail = ClientWidth() - FixedColsWidth_();
  // With no room, or a top-left past the end, FTopLeft.X - 1 makes the visible range empty.
  if (avail <= 0 || FTopLeft.X >= FColCount) return FTopLeft.X - 1;
  // avail - 1 is the last pixel inside the client area, so a column that starts within the view
  // counts even when it is cut off.
  int i = FColW.IndexAt(FColW.Prefix(FTopLeft.X) + avail - 1);
  return std::min(i, FColCount - 1);
}

int TCustomGrid::LastVisibleRow() const {
  std::int64_t avail = RowsClientHeight() - FixedRowsHeight_();
  if (avail <= 0 || FTopLeft.Y >= FRowCount) return FTopLeft.Y - 1;
  int i = FRowH.IndexAt(FRowH.Prefix(FTopLeft.Y) + avail - 1);
  return std::min(i, FRowCount - 1);
}

int TCustomGrid::VisibleColCount() const {
  std::int64_t avail = ClientWidth() - FixedColsWidth_();
  // Measures at avail, one past the last pixel, so a column shown only in part is not counted.
  // Still, at least 1 is reported whenever any scrollable column exists, which keeps page steps
  // moving.
  int k = FColW.IndexAt(FColW.Prefix(FTopLeft.X) + std::max<std::int64_t>(avail, 0));
  int n = std::min(k, FColCount) - FTopLeft.X;
  return FColCount > FFixedCols ? std::max(n, 1) : 0;
}

int TCustomGrid::VisibleRowCount() const {
  std::int64_t avail = RowsClientHeight() - FixedRowsHeight_();
  int k = FRowH.IndexAt(FRowH.Prefix(FTopLeft.Y) + std::max<std::int64_t>(avail, 0));
  int n = std::min(k, FRowCount) - FTopLeft.Y;
  return FRowCount > FFixedRows ? std::max(n, 1) : 0;
}

int TCustomGrid::MaxTopRow() const {
  // The highest top row at which the last row still fits entirely.
  return FirstForLast(FRowH, FRowCount - 1, RowsClientHeight() - FixedRowsHeight_(), FFixedRows);
}

int TCustomGrid::MaxLeftCol() const {
  return FirstForLast(FColW, FColCount - 1, ClientWidth() - FixedColsWidth_(), FFixedCols);
}

TGridRect TCustomGrid::Selection() const {
  // In row select the rectangle always spans every scrollable column, whatever the anchor's
  // column.
  TGridRect r = Normalised(FCurrent, FAnchor);
  if (FOptions & goRowSelect) {
    r.Left = FFixedCols;
    r.Right = FColCount - 1;
  }
  return r;
}

void TCustomGrid::SetSelection(const TGridRect& r) {
  TGridRect old = Selection();
  // The rectangle's top-left becomes the anchor and its bottom-right the current cell.
  FAnchor = TGridCoord{r.Left, r.Top};
  FCurrent = TGridCoord{r.Right, r.Bottom};
  // No scrolling: a whole-grid selection would otherwise carry the view to
  // its last row, away from where the user clicked.
  InvalidateRectGrid(old);
  InvalidateRectGrid(Selection());
}

TRect TCustomGrid::CellRect(int aCol, int aRow) const {
  // Cells out of range, or scrollable cells outside the visible block, give an empty rectangle.
  // Fixed cells are always in view, and a partly shown last cell still gets its full rectangle.
  if (aCol < 0 || aRow < 0 || aCol >= FColCount || aRow >= FRowCount) return TRect{};
  if (aCol >= FFixedCols && (aCol < FTopLeft.X || aCol > LastVisibleCol())) return TRect{};
  if (aRow >= FFixedRows && (aRow < FTopLeft.Y || aRow > LastVisibleRow())) return TRect{};
  int l = ColLeft(aCol), t = RowTop(aRow);
  return TRect{l, t, l + FColW.Get(aCol), t + FRowH.Get(aRow)};
}

void TCustomGrid::MouseToCell(int x, int y, int& aCol, int& aRow) const {
  TGridCoord c = MouseCoord(x, y);
  aCol = c.X;
  aRow = c.Y;
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
  // Inside the fixed band a pixel maps straight to an element; past it, the pixel is shifted onto
  // the scrolled origin Prefix(first). A hit at or past count gives -1.
  auto axis = [](const TSizeTree& t, int pos, int fixed, int fixedSize, int first, int count) {
    if (pos < 0) return -1;
    int i;
    if (pos < fixedSize) i = t.IndexAt(pos);
    else i = t.IndexAt(t.Prefix(first) + (pos - fixedSize));
    return i < count ? i : -1;
    (void)fixed;
  };
  TGridCoord c{axis(FColW, x, FFixedCols, FixedColsWidth_(), FTopLeft.X, FColCount),
               axis(FRowH, y, FFixedRows, FixedRowsHeight_(), FTopLeft.Y, FRowCount)};
  // Points past the client area, or past the grid on either axis, give {-1, -1}.
  if (x >= ClientWidth() || y >= ClientHeight() || c.X < 0 || c.Y < 0) return TGridCoord{-1, -1};
  return c;
}

void TCustomGrid::SetCol(int v) {
  if (v == FCurrent.X) return;
  // Goes through FocusCell, so the anchor follows and the selection collapses to the new cell.
  FocusCell(v, FCurrent.Y, true);
}

void TCustomGrid::SetRow(int v) {
  if (v == FCurrent.Y) return;
  FocusCell(FCurrent.X, v, true);
}

void TCustomGrid::SetLeftCol(int v) {
  if (v != FTopLeft.X) MoveTopLeft(v, FTopLeft.Y);
}

void TCustomGrid::SetTopRow(int v) {
  if (v != FTopLeft.Y) MoveTopLeft(FTopLeft.X, v);
}

void TCustomGrid::FocusCell(int aCol, int aRow, bool moveAnchor) {
  // Moves without asking SelectCell, unlike MoveColRow, then refreshes the editor and fires Click.
  MoveCurrent(aCol, aRow, moveAnchor, true);
  UpdateEdit();
  Click();
}

void TCustomGrid::MoveColRow(int aCol, int aRow, bool moveAnchor, bool show) {
  if (aCol < 0 || aRow < 0 || aCol >= FColCount || aRow >= FRowCount)
    throw EInvalidGridOperation("Grid index out of range");
  // Bad indexes throw before SelectCell is asked; a veto from SelectCell leaves everything as it
  // was.
  if (SelectCell(aCol, aRow)) MoveCurrent(aCol, aRow, moveAnchor, show);
}

void TCustomGrid::MoveCurrent(int aCol, int aRow, bool moveAnchor, bool show) {
  if (aCol < 0 || aRow < 0 || aCol >= FColCount || aRow >= FRowCount)
    throw EInvalidGridOperation("Grid index out of range");
  TGridRect old = Selection();
  TGridCoord oldCur = FCurrent;
  // Leaving the edited cell commits its text with UpdateText before the editor is hidden.
  if (FEditorMode && (aCol != FCurrent.X || aRow != FCurrent.Y)) {
    UpdateText();
    HideEditor();
  }
  FCurrent = TGridCoord{aCol, aRow};
  // Without range select the anchor always follows, so the selection stays a single cell.
  if (moveAnchor || !(FOptions & goRangeSelect)) FAnchor = FCurrent;
  if (FOptions & goRowSelect) FAnchor.Y = moveAnchor ? aRow : FAnchor.Y;
  if (show) ClampInView(FCurrent);
  // The old and new selections and both current cells are invalidated, so the highlight is redrawn
  // where it left and where it arrived.
  InvalidateRectGrid(old);
  InvalidateRectGrid(Selection());
  InvalidateCell(oldCur.X, oldCur.Y);
  InvalidateCell(aCol, aRow);
}

void TCustomGrid::MoveAnchor(TGridCoord coord) {
  TGridRect old = Selection();
  FAnchor = coord;
  InvalidateRectGrid(old);
  InvalidateRectGrid(Selection());
}

void TCustomGrid::ClampInView(TGridCoord coord) {
  // Returns only when there is no window handle and no client width yet to measure against.
  if (!HandleAllocated() && ClientWidth() <= 0) return;
  int left = FTopLeft.X, top = FTopLeft.Y;
  if (coord.X >= FFixedCols) {
    // A cell left of the view becomes the first scrolled column. A cell past the fully shown
    // columns scrolls the view until it is the last fully shown column, via FirstForLast.
    // Coordinates in the fixed band never scroll.
    if (coord.X < left) left = coord.X;
    else if (coord.X >= left + VisibleColCount())
      left = FirstForLast(FColW, coord.X, ClientWidth() - FixedColsWidth_(), FFixedCols);
  }
  if (coord.Y >= FFixedRows) {
    if (coord.Y < top) top = coord.Y;
    else if (coord.Y >= top + VisibleRowCount())
      top = FirstForLast(FRowH, coord.Y, RowsClientHeight() - FixedRowsHeight_(), FFixedRows);
  }
  MoveTopLeft(left, top);
}

void TCustomGrid::MoveTopLeft(int aLeft, int aTop) {
  // Clamped to [fixed, max], where max never drops below fixed; an unchanged top-left returns
  // without repaint or TopLeftChanged.
  aLeft = std::clamp(aLeft, FFixedCols, std::max(FFixedCols, MaxLeftCol()));
  aTop = std::clamp(aTop, FFixedRows, std::max(FFixedRows, MaxTopRow()));
  if (aLeft == FTopLeft.X && aTop == FTopLeft.Y) return;
  FTopLeft = TGridCoord{aLeft, aTop};
  InvalidateEditor();
  Invalidate();
  UpdateScrollBars();
  TopLeftChanged();
}

// ---- hooks --------------------------------------------------------------------------------

void TCustomGrid::DrawCell(int, int, TRect, TGridDrawState) {}
bool TCustomGrid::SelectCell(int, int) { return true; }
void TCustomGrid::SizeChanged(int, int) {}
bool TCustomGrid::CanEditShow() {
  // Editing must be on; editor mode or always-show must apply; row select must be off; the control
  // must not be destroying; and the current cell must lie outside the fixed band.
  return (FOptions & goEditing) && (FEditorMode || (FOptions & goAlwaysShowEditor)) &&
         !(FOptions & goRowSelect) && !IsDestroying() && FCurrent.X >= FFixedCols &&
         FCurrent.Y >= FFixedRows;
}
AnsiString TCustomGrid::GetEditText(int, int) { return {}; }
void TCustomGrid::SetEditText(int, int, const AnsiString&) {}
AnsiString TCustomGrid::GetEditMask(int, int) { return {}; }
void TCustomGrid::ColumnMoved(int, int) {}
void TCustomGrid::RowMoved(int, int) {}
void TCustomGrid::ColWidthsChanged() { InvalidateEditor(); }
void TCustomGrid::RowHeightsChanged() { InvalidateEditor(); }
void TCustomGrid::ChangeScale(int m, int d) {
  // Scales every width and height by m/d with integer division, e.g. 64 * 3 / 2 = 96; equal
  // factors or d == 0 do nothing.
  if (m == d || d == 0) return;
  for (int i = 0; i < FColCount; ++i) FColW.Set(i, FColW.Get(i) * m / d);
  for (int i = 0; i < FRowCount; ++i) FRowH.Set(i, FRowH.Get(i) * m / d);
  FDefaultColWidth = FDefaultColWidth * m / d;
  Invalidate();
}


// ---- structure ------------------------------------------------------------------------------

void TCustomGrid::MoveColumn(int fromIndex, int toIndex) {
  // The width tree moves before ColumnMoved runs, so TStringGrid's cells follow in the same step.
  // Afterwards the current and anchor columns follow the column they were on.
  if (fromIndex == toIndex) return;
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= FColCount || toIndex >= FColCount)
    throw EInvalidGridOperation("Grid index out of range");
  HideEditor();
  FColW.Move(fromIndex, toIndex);
  ColumnMoved(fromIndex, toIndex);
  // Indexes between the two shift one place toward from: moving 1 to 4 turns 2..4 into 1..3 and 1
  // into 4.
  auto follow = [&](int& c) {
    if (c == fromIndex) c = toIndex;
    else if (fromIndex < toIndex && c > fromIndex && c <= toIndex) --c;
    else if (fromIndex > toIndex && c >= toIndex && c < fromIndex) ++c;
  };
  follow(FCurrent.X);
  follow(FAnchor.X);
  ColWidthsChanged();
  Invalidate();
}

void TCustomGrid::MoveRow(int fromIndex, int toIndex) {
  if (fromIndex == toIndex) return;
  if (fromIndex < 0 || toIndex < 0 || fromIndex >= FRowCount || toIndex >= FRowCount)
    throw EInvalidGridOperation("Grid index out of range");
  HideEditor();
  FRowH.Move(fromIndex, toIndex);
  RowMoved(fromIndex, toIndex);
  auto follow = [&](int& r) {
    if (r == fromIndex) r = toIndex;
    else if (fromIndex < toIndex && r > fromIndex && r <= toIndex) --r;
    else if (fromIndex > toIndex && r >= toIndex && r < fromIndex) ++r;
  };
  follow(FCurrent.Y);
  follow(FAnchor.Y);
  RowHeightsChanged();
  Invalidate();
}

void TCustomGrid::DeleteColumn(int aCol) {
  // Moves the column to the end so its cells travel with it, then drops the last column by
  // shrinking the count.
  MoveColumn(aCol, FColCount - 1);
  SetColCount(FColCount - 1);
}

void TCustomGrid::DeleteRow(int aRow) {
  MoveRow(aRow, FRowCount - 1);
  SetRowCount(FRowCount - 1);
}

void TCustomGrid::InsertGridRows(int at, int count) {
  if (count <= 0) return;
  // at is clamped to [0, RowCount]; this changes the height tree and the counts only.
  at = std::clamp(at, 0, FRowCount);
  HideEditor();
  FRowH.Insert(at, count, FDefaultRowHeight);
  FRowCount += count;
  // Current and anchor rows at or after at move down with their rows, except inside the fixed
  // band. They stay put when the grid had no scrollable row before the insert.
  auto follow = [&](int& r) { if (r >= at && r >= FFixedRows) r += count; };
  if (FRowCount - count > FFixedRows) {
    follow(FCurrent.Y);
    follow(FAnchor.Y);
  }
  FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, MaxTopRow()));
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::DeleteGridRows(int at, int count) {
  if (count <= 0 || at < 0 || at >= FRowCount) return;
  // count is clipped so that at least one row remains: deleting 5 rows from 0 in a grid of 5
  // deletes 4.
  count = std::min(count, FRowCount - at);
  if (FRowCount - count < 1) count = FRowCount - 1;
  if (count <= 0) return;
  HideEditor();
  FRowH.Erase(at, count);
  FRowCount -= count;
  // Fixed rows shrink so that at least one scrollable index remains.
  if (FFixedRows >= FRowCount) FFixedRows = FRowCount - 1;
  auto follow = [&](int& r) {
    // Rows after the gap move up by count; rows inside it land on at, or on the last row when at
    // is gone. The result is then kept out of the fixed band where the count allows.
    if (r >= at + count) r -= count;
    else if (r >= at) r = std::min(at, FRowCount - 1);
    r = std::clamp(r, std::min(FFixedRows, FRowCount - 1), FRowCount - 1);
  };
  follow(FCurrent.Y);
  follow(FAnchor.Y);
  FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, MaxTopRow()));
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::InsertGridCols(int at, int count, int width) {
  if (count <= 0) return;
  // Same steps as InsertGridRows, with the new columns taking width instead of the default.
  at = std::clamp(at, 0, FColCount);
  HideEditor();
  FColW.Insert(at, count, width);
  FColCount += count;
  auto follow = [&](int& c) { if (c >= at && c >= FFixedCols) c += count; };
  if (FColCount - count > FFixedCols) {
    follow(FCurrent.X);
    follow(FAnchor.X);
  }
  FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, std::max(FFixedCols, MaxLeftCol()));
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::DeleteGridCols(int at, int count) {
  if (count <= 0 || at < 0 || at >= FColCount) return;
  // Same clipping as DeleteGridRows: at least one column always remains.
  count = std::min(count, FColCount - at);
  if (FColCount - count < 1) count = FColCount - 1;
  if (count <= 0) return;
  HideEditor();
  FColW.Erase(at, count);
  FColCount -= count;
  if (FFixedCols >= FColCount) FFixedCols = FColCount - 1;
  auto follow = [&](int& c) {
    if (c >= at + count) c -= count;
    else if (c >= at) c = std::min(at, FColCount - 1);
    c = std::clamp(c, std::min(FFixedCols, FColCount - 1), FColCount - 1);
  };
  follow(FCurrent.X);
  follow(FAnchor.X);
  FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, std::max(FFixedCols, MaxLeftCol()));
  UpdateScrollBars();
  Invalidate();
}

// For a height tree that was rearranged outside these methods: the row count is read back from the
// tree, at least one row is kept, and the fixed band, current cell, anchor and top row are clamped
// again.
void TCustomGrid::RowsRebuilt() {
  HideEditor();
  FRowCount = std::max(FRowH.Count(), 1);
  if (FRowH.Count() < 1) FRowH.Resize(1, FDefaultRowHeight);
  if (FFixedRows >= FRowCount) FFixedRows = FRowCount - 1;
  auto clampRow = [&](int& r) { r = std::clamp(r, std::min(FFixedRows, FRowCount - 1), FRowCount - 1); };
  clampRow(FCurrent.Y);
  clampRow(FAnchor.Y);
  FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, MaxTopRow()));
  UpdateScrollBars();
  Invalidate();
}

// ---- invalidation ---------------------------------------------------------------------------

void TCustomGrid::InvalidateCell(int aCol, int aRow) {
  if (!HandleAllocated()) return;
  TRect r = CellRect(aCol, aRow);
  // An empty rectangle from CellRect (cell out of view) is skipped. Otherwise the rectangle grows
  // by the grid line on the right and bottom, so the line is repainted too.
  if (r.Width() <= 0 && r.Height() <= 0) return;
  r.Right += FGridLineWidth;
  r.Bottom += FGridLineWidth;
  InvalidateRect(r);
}

void TCustomGrid::InvalidateCol(int aCol) {
  if (!HandleAllocated() || aCol < 0 || aCol >= FColCount) return;
  int l = ColLeft(aCol);
  // Repaints the full-height strip of the column, including its grid line.
  InvalidateRect(TRect{l, 0, l + FColW.Get(aCol) + FGridLineWidth, ClientHeight()});
}

void TCustomGrid::InvalidateRow(int aRow) {
  if (!HandleAllocated() || aRow < 0 || aRow >= FRowCount) return;
  int t = RowTop(aRow);
  InvalidateRect(TRect{0, t, ClientWidth(), t + FRowH.Get(aRow) + FGridLineWidth});
}

void TCustomGrid::InvalidateRectGrid(const TGridRect& r) {
  if (!HandleAllocated()) return;
  // Clipped to the scrolled visible block, so any part in the fixed band or out of view is left
  // out. What remains is one rectangle, from the top-left cell to the bottom-right cell.
  int top = std::max(r.Top, FTopLeft.Y), bottom = std::min(r.Bottom, LastVisibleRow());
  int left = std::max(r.Left, FTopLeft.X), right = std::min(r.Right, LastVisibleCol());
  if (top > bottom || left > right) return;
  int x1 = ColLeft(left), y1 = RowTop(top);
  int x2 = ColLeft(right) + FColW.Get(right) + FGridLineWidth;
  int y2 = RowTop(bottom) + FRowH.Get(bottom) + FGridLineWidth;
  InvalidateRect(TRect{x1, y1, x2, y2});
}

// ---- painting -------------------------------------------------------------------------------

void TCustomGrid::Paint() {
  TCanvas* cv = Canvas();
  const int cw = ClientWidth(), ch = ClientHeight();
  const int lastCol = LastVisibleCol(), lastRow = LastVisibleRow();
  const TGridRect sel = Selection();
  const bool focused = Focused();
  auto paintCell = [&](int c, int r) {
    int x = ColLeft(c), y = RowTop(r);
    TRect rect{x, y, x + FColW.Get(c), y + FRowH.Get(r)};
    // Fixed cells get gdFixed and never gdSelected. The current cell is drawn selected only with
    // goDrawFocusSelected or row select, or while the grid lacks focus.
    bool fixed = c < FFixedCols || r < FFixedRows;
    TGridDrawState state = 0;
    if (fixed) state |= gdFixed;
    bool isCurrent = c == FCurrent.X && r == FCurrent.Y;
    if (!fixed && InRect(sel, c, r) &&
        (!isCurrent || (FOptions & (goDrawFocusSelected | goRowSelect)) || !focused))
      state |= gdSelected;
    if (isCurrent && focused) state |= gdFocused;
    // Default drawing fills the background first, so DrawCell draws on top of it.
    if (FDefaultDrawing) {
      cv->Brush->SetColor(fixed ? FFixedColor : (state & gdSelected) ? clHighlight : Color());
      cv->FillRect(rect);
    }
    DrawCell(c, r, rect, state);
    // Grid lines go right of and below each cell, in the extra pixels the size trees add per
    // element; fixed cells use black lines and the rest silver.
    if (FGridLineWidth > 0) {
      bool vert = fixed ? (FOptions & goFixedVertLine) : (FOptions & goVertLine);
      bool horz = fixed ? (FOptions & goFixedHorzLine) : (FOptions & goHorzLine);
      cv->Brush->SetColor(fixed ? clBlack : clSilver);
      if (vert) cv->FillRect(TRect{rect.Right, rect.Top, rect.Right + FGridLineWidth, rect.Bottom + FGridLineWidth});
      if (horz) cv->FillRect(TRect{rect.Left, rect.Bottom, rect.Right + FGridLineWidth, rect.Bottom + FGridLineWidth});
    }
  };
  auto paintRows = [&](int r0, int r1) {
    for (int r = r0; r <= r1; ++r) {
      for (int c = 0; c < FFixedCols; ++c) paintCell(c, r);
      for (int c = FTopLeft.X; c <= lastCol; ++c) paintCell(c, r);
    }
  };
  // Fixed rows paint first, then the scrolled rows; each row paints its fixed columns and then its
  // visible scrolled columns.
  paintRows(0, FFixedRows - 1);
  paintRows(FTopLeft.Y, lastRow);
  // What no cell covers is the control's colour.
  int right = lastCol >= FTopLeft.X ? ColLeft(lastCol) + FColW.Get(lastCol) + FGridLineWidth
                                    : FixedColsWidth_();
  int bottom = lastRow >= FTopLeft.Y ? RowTop(lastRow) + FRowH.Get(lastRow) + FGridLineWidth
                                     : FixedRowsHeight_();
  cv->Brush->SetColor(Color());
  if (right < cw) cv->FillRect(TRect{right, 0, cw, ch});
  // The strip below stops at right, so the area already filled on the right is not filled twice.
  if (bottom < ch) cv->FillRect(TRect{0, bottom, std::min(right, cw), ch});
}

// Reports the background as erased, because Paint covers every pixel itself.
void TCustomGrid::WMEraseBkgnd(TMessage& m) { m.Result = 1; }

// ---- scroll bars ------------------------------------------------------------------------------

void TCustomGrid::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  // Ranges are in cells, counted from the first scrollable index: with 2 fixed rows of 100 and 10
  // visible, the range is 0..97, the page is 10 and the position is TopRow - 2. The bar is hidden
  // when every scrollable cell fits.
  auto setBar = [&](int bar, bool wanted, int first, int count, int visible, int pos) {
    if (!wanted) return;
    int range = count - first;
    bool need = visible < range;
    ShowScrollBar(Handle(), bar, need);
    if (!need) return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = range - 1;
    si.nPage = static_cast<UINT>(std::max(visible, 1));
    si.nPos = pos - first;
    SetScrollInfo(Handle(), bar, &si, TRUE_);
  };
  setBar(SB_VERT, FScrollBars == ssVertical || FScrollBars == ssBoth, FFixedRows, FRowCount,
         VisibleRowCount(), FTopLeft.Y);
  setBar(SB_HORZ, FScrollBars == ssHorizontal || FScrollBars == ssBoth, FFixedCols, FColCount,
         VisibleColCount(), FTopLeft.X);
}

void TCustomGrid::ScrollAxis(bool vert, int code, int pos) {
  // Bar positions are relative to the first scrollable index, so thumb positions add first back;
  // MoveTopLeft clamps whatever comes out.
  int cur = vert ? FTopLeft.Y : FTopLeft.X;
  int first = vert ? FFixedRows : FFixedCols;
  int page = vert ? VisibleRowCount() : VisibleColCount();
  int last = vert ? MaxTopRow() : MaxLeftCol();
  int next = cur;
  switch (code) {
    case SB_LINEUP: next = cur - 1; break;
    case SB_LINEDOWN: next = cur + 1; break;
    case SB_PAGEUP: next = cur - std::max(page, 1); break;
    case SB_PAGEDOWN: next = cur + std::max(page, 1); break;
    case SB_THUMBTRACK:
      // Dragging scrolls live only with goThumbTracking; otherwise the view waits for
      // SB_THUMBPOSITION.
      if (!(FOptions & goThumbTracking)) return;
      next = first + pos;
      break;
    case SB_THUMBPOSITION: next = first + pos; break;
    case SB_TOP: next = first; break;
    case SB_BOTTOM: next = last; break;
    default: return;
  }
  if (vert) MoveTopLeft(FTopLeft.X, next);
  else MoveTopLeft(next, FTopLeft.Y);
}

// The 16-bit position of a thumb message cannot carry a large row count, so
// the position is read back from the scroll bar itself: the track position,
// which is where the thumb is (or was let go) while a drag lasts, and the
// bar's position otherwise.
static int ThumbPos(HWND wnd, int bar, const TMessage& m) {
  SCROLLINFO si;
  si.fMask = SIF_POS | SIF_TRACKPOS;
  // If the bar cannot be read, the message's own position is used.
  if (!GetScrollInfo(wnd, bar, &si)) return m.ScrollPos();
  return si.nTrackPos;
}

void TCustomGrid::WMVScroll(TMessage& m) {
  int pos = m.ScrollPos();
  if (m.ScrollCode() == SB_THUMBTRACK || m.ScrollCode() == SB_THUMBPOSITION) pos = ThumbPos(Handle(), SB_VERT, m);
  ScrollAxis(true, m.ScrollCode(), pos);
}

void TCustomGrid::WMHScroll(TMessage& m) {
  int pos = m.ScrollPos();
  if (m.ScrollCode() == SB_THUMBTRACK || m.ScrollCode() == SB_THUMBPOSITION) pos = ThumbPos(Handle(), SB_HORZ, m);
  ScrollAxis(false, m.ScrollCode(), pos);
}

void TCustomGrid::WMSize(TMessage& m) {
  TCustomControl::WMSize(m);
  // A new client size changes MaxLeftCol and MaxTopRow, so the top-left is clamped again against
  // them.
  MoveTopLeft(FTopLeft.X, FTopLeft.Y);
  UpdateScrollBars();
  InvalidateEditor();
}

// ---- keyboard -------------------------------------------------------------------------------

void TCustomGrid::WMGetDlgCode(TMessage& m) {
  // Arrow keys are always wanted. Tab and character keys are wanted only when their options are
  // set and row select is off.
  m.Result = DLGC_WANTARROWS;
  if (FOptions & goRowSelect) return;
  if (FOptions & goTabs) m.Result |= DLGC_WANTTAB;
  if (FOptions & goEditing) m.Result |= DLGC_WANTCHARS;
}

void TCustomGrid::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  // A key the grid rejects becomes 0 and falls through to the default case.
  if (!CanGridAcceptKey(key, shift)) key = 0;
  int c = FCurrent.X, r = FCurrent.Y;
  const int page = std::max(VisibleRowCount(), 1);
  const bool ctrl = shift & ssCtrl;
  const bool rowSel = FOptions & goRowSelect;
  switch (key) {
    case VK_UP: --r; break;
    case VK_DOWN: ++r; break;
    case VK_LEFT:
      // In row select, left and right scroll the view instead of moving the current cell.
      if (rowSel) { SetLeftCol(FTopLeft.X - 1); return; }
      --c;
      break;
    case VK_RIGHT:
      if (rowSel) { SetLeftCol(FTopLeft.X + 1); return; }
      ++c;
      break;
    case VK_PRIOR:
      // Ctrl+PgUp goes to the top visible row; a plain PgUp moves both the cell and the view by a
      // page.
      if (ctrl) r = FTopLeft.Y;
      else { r -= page; SetTopRow(FTopLeft.Y - page); }
      break;
    case VK_NEXT:
      if (ctrl) r = FTopLeft.Y + page - 1;
      else { r += page; SetTopRow(FTopLeft.Y + page); }
      break;
    case VK_HOME:
      if (ctrl) r = FFixedRows;
      else c = FFixedCols;
      break;
    case VK_END:
      if (ctrl) r = FRowCount - 1;
      else c = FColCount - 1;
      break;
    case VK_TAB:
      if (!(FOptions & goTabs) || (shift & ssAlt)) return;
      // Shift+Tab steps left, wrapping to the last column of the row above, and from the first
      // scrollable row to the last row. Tab wraps the other way.
      if (shift & ssShift) {
        if (--c < FFixedCols) { c = FColCount - 1; --r; }
        if (r < FFixedRows) r = FRowCount - 1;
      } else {
        if (++c >= FColCount) { c = FFixedCols; ++r; }
        if (r >= FRowCount) r = FFixedRows;
      }
      // Shift is cleared after a Tab; the extend test below also excludes Tab, so a Tab never
      // grows the selection.
      shift &= ~static_cast<TShiftState>(ssShift);
      break;
    case VK_F2:
      SetEditorMode(true);
      return;
    default:
      return;
  }
  c = std::clamp(c, FFixedCols, FColCount - 1);
  r = std::clamp(r, FFixedRows, FRowCount - 1);
  // After clamping into the scrollable area, a move that ends on the same cell does nothing.
  if (c == FCurrent.X && r == FCurrent.Y) return;
  bool extend = (shift & ssShift) && (FOptions & goRangeSelect) && key != VK_TAB;
  // SelectCell may veto the move before anything changes.
  if (!SelectCell(c, r)) return;
  MoveCurrent(c, r, !extend, true);
  UpdateEdit();
  Click();
}

void TCustomGrid::KeyPress(char& key) {
  TCustomControl::KeyPress(key);
  if (!(FOptions & goEditing) || (FOptions & goRowSelect)) return;
  // Enter toggles the editor, Esc closes it, and a printable character accepted by
  // CanEditAcceptKey opens the editor with that character. Each handled key is cleared.
  if (key == 13) {
    if (FEditorMode) HideEditor();
    else SetEditorMode(true);
    key = 0;
  } else if (key == 27) {
    if (FEditorMode) HideEditor();
    key = 0;
  } else if (static_cast<unsigned char>(key) >= 32 && CanEditAcceptKey(key)) {
    ShowEditorChar(key);
    key = 0;
  }
}

void TCustomGrid::WMChar(TMessage& m) {
  // While not editing, a printable character goes through DoKeyPress first. When that returns
  // true, the editor opens with the character as it now stands, unless a handler set it to 0.
  if ((FOptions & goEditing) && !(FOptions & goRowSelect) && static_cast<unsigned>(m.WParam) >= 32 &&
      !FEditorMode) {
    char ch = static_cast<char>(m.WParam);
    if (DoKeyPress(m)) {
      ch = static_cast<char>(m.WParam);
      if (ch) ShowEditorChar(ch);
    }
    return;
  }
  TCustomControl::WMChar(m);
}

void TCustomGrid::DoExit() {
  TCustomControl::DoExit();
  // The editor closes when focus leaves, unless it is always shown.
  if (!(FOptions & goAlwaysShowEditor)) HideEditor();
}

void TCustomGrid::WMSetFocus(TMessage& m) {
  TCustomControl::WMSetFocus(m);
  // Focus changes how the current cell and selection are drawn, so both are repainted.
  InvalidateCell(FCurrent.X, FCurrent.Y);
  InvalidateRectGrid(Selection());
  if (FEditorMode) UpdateEdit();
}

void TCustomGrid::WMKillFocus(TMessage& m) {
  TCustomControl::WMKillFocus(m);
  InvalidateCell(FCurrent.X, FCurrent.Y);
  InvalidateRectGrid(Selection());
}

// ---- mouse ----------------------------------------------------------------------------------

void TCustomGrid::CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos,
                                  int& sizingOfs) {
  // Column edges are looked for only in the fixed-row band, within 3 pixels of x. The cell under x
  // and the cell 3 pixels to the left are both tested, so an edge is found from either side. Rows
  // work the same way in the fixed-column band. sizingOfs is the distance from the mouse to the
  // edge, so a drag keeps that gap.
  state = gsNormal;
  index = -1;
  constexpr int Grip = 3;
  if ((FOptions & goColSizing) && y < FixedRowsHeight_()) {
    for (int c : {MouseCoord(x, y).X, MouseCoord(x - Grip, y).X}) {
      if (c < 0) continue;
      int edge = ColLeft(c) + FColW.Get(c);
      if (std::abs(x - edge) <= Grip) {
        state = gsColSizing;
        index = c;
        sizingPos = edge;
        sizingOfs = edge - x;
        return;
      }
    }
  }
  if ((FOptions & goRowSizing) && x < FixedColsWidth_()) {
    for (int r : {MouseCoord(x, y).Y, MouseCoord(x, y - Grip).Y}) {
      if (r < 0) continue;
      int edge = RowTop(r) + FRowH.Get(r);
      if (std::abs(y - edge) <= Grip) {
        state = gsRowSizing;
        index = r;
        sizingPos = edge;
        sizingOfs = edge - y;
        return;
      }
    }
  }
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Only a single left click reaches the grid's own handling; other buttons and double clicks go
  // straight to the base class.
  if (button == mbLeft && !(shift & ssDouble)) {
    if (CanFocus() && !Focused()) SetFocus();
    TGridState st;
    CalcSizingState(x, y, st, FSizingIndex, FSizingPos, FSizingOfs);
    // A sizing edge takes precedence over any cell under the mouse.
    if (st != gsNormal) {
      FGridState = st;
    } else {
      TGridCoord cell = MouseCoord(x, y);
      FHitTest = cell;
      if (cell.X >= 0 && cell.Y >= 0) {
        bool fixedRow = cell.Y < FFixedRows, fixedCol = cell.X < FFixedCols;
        // Pressing a header in the fixed rows over a scrollable column starts column moving, and a
        // header in the fixed columns starts row moving, when the options allow.
        if (fixedRow && !fixedCol && (FOptions & goColMoving)) {
          FGridState = gsColMoving;
          FMoveIndex = FMovePos = cell.X;
        } else if (fixedCol && !fixedRow && (FOptions & goRowMoving)) {
          FGridState = gsRowMoving;
          FMoveIndex = FMovePos = cell.Y;
        } else if (!fixedRow && !fixedCol) {
          bool wasCurrent = cell.X == FCurrent.X && cell.Y == FCurrent.Y;
          // Clicking the current cell again opens the editor instead of selecting it afresh; Shift
          // keeps the normal selection path.
          if (wasCurrent && (FOptions & goEditing) && !(shift & ssShift)) {
            SetEditorMode(true);
          } else {
            bool extend = (shift & ssShift) && (FOptions & goRangeSelect);
            MoveColRow(cell.X, cell.Y, !extend, true);
            UpdateEdit();
            FGridState = gsSelecting;
          }
        }
      }
    }
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
  switch (FGridState) {
    case gsSelecting: {
      TGridCoord cell = MouseCoord(x, y);
      if (cell.X >= FFixedCols && cell.Y >= FFixedRows && (FOptions & goRangeSelect) &&
          (cell.X != FCurrent.X || cell.Y != FCurrent.Y)) {
        if (SelectCell(cell.X, cell.Y)) MoveCurrent(cell.X, cell.Y, false, true);
      }
      break;
    }
    case gsColSizing:
      if (FSizingIndex >= 0) {
        // The width is mouse x plus the grab offset minus the column's left, never below 0.
        int w = std::max(x + FSizingOfs - ColLeft(FSizingIndex), 0);
        SetColWidths(FSizingIndex, w);
      }
      break;
    case gsRowSizing:
      if (FSizingIndex >= 0) {
        int h = std::max(y + FSizingOfs - RowTop(FSizingIndex), 0);
        SetRowHeights(FSizingIndex, h);
      }
      break;
    case gsColMoving: {
      TGridCoord cell = MouseCoord(x, y);
      // The drop target changes only while the mouse is over a scrollable column.
      if (cell.X >= FFixedCols) FMovePos = cell.X;
      break;
    }
    case gsRowMoving: {
      TGridCoord cell = MouseCoord(x, y);
      if (cell.Y >= FFixedRows) FMovePos = cell.Y;
      break;
    }
    default:
      break;
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The state is reset first, so the moves started below run with the grid back in gsNormal.
  TGridState st = FGridState;
  FGridState = gsNormal;
  if (st == gsColMoving && FMovePos >= 0 && FMovePos != FMoveIndex) MoveColumn(FMoveIndex, FMovePos);
  if (st == gsRowMoving && FMovePos >= 0 && FMovePos != FMoveIndex) MoveRow(FMoveIndex, FMovePos);
  FMoveIndex = FMovePos = -1;
  TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomGrid::WMLButtonDblClk(TMessage& m) {
  TCustomControl::WMLButtonDblClk(m);
  TGridCoord cell = MouseCoord(m.XPos(), m.YPos());
  // A double click on a scrollable cell opens the editor when editing is allowed.
  if (cell.X >= FFixedCols && cell.Y >= FFixedRows && (FOptions & goEditing) && !FEditorMode)
    SetEditorMode(true);
}

void TCustomGrid::WMSetCursor(TMessage& m) {
  TPoint p;
  GetCursorPos(&p);
  p = ScreenToClient(p);
  TGridState st = FGridState;
  int idx, pos, ofs;
  // While idle, the same edge test as MouseDown shows a split cursor over any sizing edge; during
  // a drag the current state decides.
  if (st == gsNormal) CalcSizingState(p.X, p.Y, st, idx, pos, ofs);
  if (st == gsColSizing) {
    host::SetCursor(CursorHandle(crHSplit));
    m.Result = 1;
    return;
  }
  if (st == gsRowSizing) {
    host::SetCursor(CursorHandle(crVSplit));
    m.Result = 1;
    return;
  }
  TCustomControl::WMSetCursor(m);
}

bool TCustomGrid::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // Each wheel notch not handled by the base moves the current row by one; a negative delta moves
  // down.
  return wheelDelta < 0 ? DoMouseWheelDown(shift, mousePos) : DoMouseWheelUp(shift, mousePos);
}

bool TCustomGrid::DoMouseWheelDown(TShiftState, TPoint) {
  // Stops at the last row; the wheel counts as handled either way.
  if (FCurrent.Y < FRowCount - 1) FocusCell(FCurrent.X, FCurrent.Y + 1, true);
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState, TPoint) {
  // Stops at the first scrollable row.
  if (FCurrent.Y > FFixedRows) FocusCell(FCurrent.X, FCurrent.Y - 1, true);
  return true;
}

// ---- TDrawGrid ---------------------------------------------------------------------------------

void TDrawGrid::DrawCell(int aCol, int aRow, TRect rect, TGridDrawState state) {
  // Every hook in TDrawGrid does nothing when its handler is unset.
  if (OnDrawCell) OnDrawCell(this, aCol, aRow, rect, state);
}

bool TDrawGrid::SelectCell(int aCol, int aRow) {
  bool ok = true;
  // ok starts true, so without a handler every cell may be selected.
  if (OnSelectCell) OnSelectCell(this, aCol, aRow, ok);
  return ok;
}

AnsiString TDrawGrid::GetEditMask(int aCol, int aRow) {
  AnsiString s;
  if (OnGetEditMask) OnGetEditMask(this, aCol, aRow, s);
  return s;
}

AnsiString TDrawGrid::GetEditText(int aCol, int aRow) {
  AnsiString s;
  if (OnGetEditText) OnGetEditText(this, aCol, aRow, s);
  return s;
}

void TDrawGrid::SetEditText(int aCol, int aRow, const AnsiString& value) {
  if (OnSetEditText) OnSetEditText(this, aCol, aRow, value);
}

void TDrawGrid::ColumnMoved(int fromIndex, int toIndex) {
  if (OnColumnMoved) OnColumnMoved(this, fromIndex, toIndex);
}

void TDrawGrid::RowMoved(int fromIndex, int toIndex) {
  if (OnRowMoved) OnRowMoved(this, fromIndex, toIndex);
}

void TDrawGrid::TopLeftChanged() {
  TCustomGrid::TopLeftChanged();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// ---- TStringGrid -------------------------------------------------------------------------------

TStringGrid::~TStringGrid() = default;

// Only negative indexes throw; larger ones are stored anyway, and the store grows to hold them.
// The hint is set first, so a row created by this write gets the current column count.
void TStringGrid::SetCells(int aCol, int aRow, const AnsiString& value) {
  if (aCol < 0 || aRow < 0) throw EInvalidGridOperation("Grid index out of range");
  FStore.SetColHint(FColCount);
  FStore.SetText(aCol, aRow, value);
  InvalidateCell(aCol, aRow);
}

void TStringGrid::SetObjects(int aCol, int aRow, TObject* obj) {
  if (aCol < 0 || aRow < 0) throw EInvalidGridOperation("Grid index out of range");
  FStore.SetColHint(FColCount);
  FStore.SetObject(aCol, aRow, obj);
}

TStrings* TStringGrid::Rows(int aRow) {
  // Views are created on first request and kept in FRowViews, so repeated calls return the same
  // object.
  auto& v = FRowViews[aRow];
  if (!v) v = std::make_unique<TStringGridStrings>(this, aRow, true);
  return v.get();
}

TStrings* TStringGrid::Cols(int aCol) {
  auto& v = FColViews[aCol];
  if (!v) v = std::make_unique<TStringGridStrings>(this, aCol, false);
  return v.get();
}

void TStringGrid::SetRows(int aRow, TStrings* value) { Rows(aRow)->Assign(value); }
void TStringGrid::SetCols(int aCol, TStrings* value) { Cols(aCol)->Assign(value); }

void TStringGrid::DrawCell(int aCol, int aRow, TRect rect, TGridDrawState state) {
  if (FDefaultDrawing) {
    TCanvas* cv = Canvas();
    // Text is drawn with a clear brush over the background Paint filled, inset by 2 pixels, in the
    // highlight text colour when selected. The OnDrawCell handler runs afterwards.
    cv->Font->SetColor((state & gdSelected) ? clHighlightText : Font()->GetColor());
    cv->Brush->SetStyle(bsClear);
    cv->TextRect(rect, rect.Left + 2, rect.Top + 2, Cells(aCol, aRow));
    cv->Brush->SetStyle(bsSolid);
  }
  TDrawGrid::DrawCell(aCol, aRow, rect, state);
}

AnsiString TStringGrid::GetEditText(int aCol, int aRow) {
  // Starts from the cell's text; OnGetEditText may then change it.
  AnsiString s = Cells(aCol, aRow);
  if (OnGetEditText) OnGetEditText(this, aCol, aRow, s);
  return s;
}

void TStringGrid::SetEditText(int aCol, int aRow, const AnsiString& value) {
  // The cell is stored before OnSetEditText runs, so the handler sees the new value.
  SetCells(aCol, aRow, value);
  TDrawGrid::SetEditText(aCol, aRow, value);
}

void TStringGrid::ColumnMoved(int fromIndex, int toIndex) {
  // Keeps the cells in step with the width tree, which MoveColumn has already moved.
  FStore.MoveCol(fromIndex, toIndex);
  TDrawGrid::ColumnMoved(fromIndex, toIndex);
}

void TStringGrid::RowMoved(int fromIndex, int toIndex) {
  FStore.MoveRow(fromIndex, toIndex);
  TDrawGrid::RowMoved(fromIndex, toIndex);
}

void TStringGrid::SizeChanged(int oldColCount, int oldRowCount) {
  // The hint and reservation follow the new counts, so later fills allocate each row, and the row
  // vector, once.
  FStore.SetColHint(FColCount);
  FStore.Reserve(FRowCount);
  TDrawGrid::SizeChanged(oldColCount, oldRowCount);
}

// ---- TStringGridStrings ----------------------------------------------------------------------

int TStringGridStrings::Count() const { return FIsRow ? FGrid->ColCount() : FGrid->RowCount(); }

// A row view indexes columns and a column view indexes rows, both through the grid's Cells, so
// items past the stored data read as empty.
AnsiString TStringGridStrings::Get(int i) const {
  return FIsRow ? FGrid->Cells(i, FIndex) : FGrid->Cells(FIndex, i);
}

void TStringGridStrings::Put(int i, const AnsiString& s) {
  if (FIsRow) FGrid->SetCells(i, FIndex, s);
  else FGrid->SetCells(FIndex, i, s);
}

TObject* TStringGridStrings::GetObject(int i) const {
  return FIsRow ? FGrid->Objects(i, FIndex) : FGrid->Objects(FIndex, i);
}

void TStringGridStrings::PutObject(int i, TObject* obj) {
  if (FIsRow) FGrid->SetObjects(i, FIndex, obj);
  else FGrid->SetObjects(FIndex, i, obj);
}

void TStringGridStrings::Insert(int, const AnsiString&) {
  // A line's length is fixed by the grid's counts, so items cannot be inserted or deleted.
  throw EInvalidOperation("Grid lines cannot be inserted into");
}

void TStringGridStrings::Delete(int) { throw EInvalidOperation("Grid lines cannot be deleted from"); }

// Empties every cell of the line, object first and then text.
void TStringGridStrings::Clear() {
  int n = Count();
  for (int i = 0; i < n; ++i) {
    PutObject(i, nullptr);
    Put(i, AnsiString());
  }
}

// Puts s into the first cell without text and returns its index; throws when every cell has text.
int TStringGridStrings::Add(const AnsiString& s) {
  int n = Count();
  for (int i = 0; i < n; ++i)
    if (Get(i).empty()) {
      Put(i, s);
      return i;
    }
  throw EInvalidOperation("Grid line is full");
}

void TStringGridStrings::Assign(TPersistent* source) {
  // Sources that are not TStrings go to the base Assign. Otherwise the source's items fill the
  // line in order, cells past the source's count are cleared, and items past the line's length are
  // ignored.
  auto* src = dynamic_cast<TStrings*>(source);
  if (!src) {
    TStrings::Assign(source);
    return;
  }
  int n = Count();
  for (int i = 0; i < n; ++i) {
    if (i < src->Count()) {
      Put(i, src->Get(i));
      PutObject(i, src->GetObject(i));
    } else {
      Put(i, AnsiString());
      PutObject(i, nullptr);
    }
  }
}

}  // namespace host
