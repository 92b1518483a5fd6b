/*
 * Implements a string grid whose cells can carry a TCellProperties object, kept in the cell's
 * object slot of FStore, with the cell's look, merge data, an attached object and a graphic. A
 * merged area is a rectangle in which the base cell holds the area's extents and every other cell
 * holds its offsets back to the base. BaseCell, CellSpan and CellRect resolve those numbers from
 * the position asked about, and text reads and writes go to the base cell. The host's default
 * drawing and line gaps are turned off, so DrawCell paints background, selection gradient, active
 * row, its own grid lines inside the cell, then the content. A paint-cycle stamp lets a merged
 * area draw only once per paint, while keyboard and wheel moves are corrected to land on base
 * cells.
 */
#include "controls/grid/basegrid.h"

#include <algorithm>
#include <memory>

#include "controls/common/celldraw.h"
#include "controls/common/textutils.h"

namespace grid {

using namespace host;

// Optional hook, null unless set: ClearPropCell passes a cell's graphic to it before deleting the
// cell's property object.
TCellGraphicFree TBaseGrid::CellGraphicFree = nullptr;

// ---- TCellProperties --------------------------------------------------------------------

TCellProperties::TCellProperties(TBaseGrid* grid, int col, int row)
    : FGrid(grid), OwnerCol(col), OwnerRow(row) {
  // With no grid the object keeps its own word-wrap default and no grid is flagged as holding
  // property objects.
  if (grid) {
    FWordWrap = grid->FBaseWordWrap;
    // Any property object made for a grid sets this flag, and nothing here clears it; ClearProps
    // and ClearPropRect skip all work while it is false.
    grid->FHasCellProps = true;
  }
}

// The listed fields are written directly, so no repaint follows; FBrushColorTo, GradientDirection,
// CellObject, FCellGraphic, FFooterCalc and the grid link are not copied, which is why CopyRows
// sets the first three itself.
void TCellProperties::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TCellProperties*>(source);
  // A source that is not a TCellProperties leaves this object as it was.
  if (!s) return;
  IsBaseCell = s->IsBaseCell;
  CellSpanX = s->CellSpanX;
  CellSpanY = s->CellSpanY;
  OwnerRow = s->OwnerRow;
  OwnerCol = s->OwnerCol;
  FAlignment = s->FAlignment;
  BorderColor = s->BorderColor;
  BorderWidth = s->BorderWidth;
  FBrushColor = s->FBrushColor;
  BrushStyle = s->BrushStyle;
  FontColor = s->FontColor;
  FontStyle = s->FontStyle;
  FontName = s->FontName;
  FontSize = s->FontSize;
  ReadOnly = s->ReadOnly;
  Editor = s->Editor;
  FVAlignment = s->FVAlignment;
  FWordWrap = s->FWordWrap;
  NodeLevel = s->NodeLevel;
  Control = s->Control;
}

// Works from the coordinates the object was made for, unlike TBaseGrid::BaseCell: an inner cell
// made at (5,4) with offsets (2,1) reports (3,3).
TPoint TCellProperties::GetBaseCell() const {
  if (!IsBaseCell && CellSpanX != -1 && CellSpanY != -1)
    return Point(OwnerCol - CellSpanX, OwnerRow - CellSpanY);
  return Point(OwnerCol, OwnerRow);
}

void TCellProperties::SetBrushColor(TColor c) {
  FBrushColor = c;
  if (FGrid) FGrid->RepaintCell(OwnerCol, OwnerRow);
}

void TCellProperties::SetBrushColorTo(TColor c) {
  FBrushColorTo = c;
  if (FGrid) FGrid->RepaintCell(OwnerCol, OwnerRow);
}

void TCellProperties::SetVAlignment(TVAlignment v) {
  FVAlignment = v;
  if (FGrid) FGrid->RepaintCell(OwnerCol, OwnerRow);
}

void TCellProperties::SetWordWrap(bool v) {
  FWordWrap = v;
  if (FGrid) FGrid->RepaintCell(OwnerCol, OwnerRow);
}

// ---- TBaseGrid: life ----------------------------------------------------------------------

TBaseGrid::TBaseGrid(TComponent* owner) : TStringGrid(owner) {}

void TBaseGrid::Create() {
  TStringGrid::Create();
  // Our own lines are drawn inside the cells; the host's gaps stay at 0.
  TStringGrid::SetGridLineWidth(0);
  // With default drawing off, every cell goes through DrawCell.
  TStringGrid::SetDefaultDrawing(false);
}

void TBaseGrid::BeforeDestruction() {
  // Property objects are freed while the grid is still whole; the destructor's second pass finds
  // only the slots this pass already emptied.
  ClearProps();
  TStringGrid::BeforeDestruction();
}

TBaseGrid::~TBaseGrid() { ClearProps(); }

void TBaseGrid::Notification(TComponent* comp, TOperation op) {
  // The grid drops its link to an undo component that is being freed, so it is never used
  // afterwards.
  if (op == opRemove && comp == FUndoRedo) FUndoRedo = nullptr;
  TStringGrid::Notification(comp, op);
}

// ---- cell text --------------------------------------------------------------------------------

void TBaseGrid::GetDisplText(int aCol, int aRow, AnsiString& value) {
  if (OnGetDisplText) OnGetDisplText(this, aCol, aRow, value);
}

void TBaseGrid::GetDisplWideText(int aCol, int aRow, WideString& value) {
  if (OnGetDisplWideText) OnGetDisplWideText(this, aCol, aRow, value);
}

AnsiString TBaseGrid::GetCellEx(int aCol, int aRow) {
  // A cell inside a merged area reads the area's text, which is stored only at the base cell.
  TPoint b = BaseCell(aCol, aRow);
  const int bc = b.X, br = b.Y;
  AnsiString s = FStore.GetText(bc, br);
  // Rows at or past FDisplRowLimit return the stored text without the display hooks.
  if (br < FDisplRowLimit) {
    GetDisplText(bc, br, s);
    if (OnGetDisplWideText) {
      // The wide-text hook works on decoded text; its result is encoded back into the AnsiString
      // that is returned.
      WideString w = common::DecodeWideStr(s);
      GetDisplWideText(bc, br, w);
      s = common::EncodeWideStr(w);
    }
  }
  return s;
}

void TBaseGrid::SetCellEx(int aCol, int aRow, const AnsiString& value) {
  // Negative coordinates are ignored.
  if (aCol < 0 || aRow < 0) return;
  FStore.SetColHint(ColCount());
  // A cell with a property object may belong to a merged area, so the text goes to the base cell
  // and the whole area is repainted through RepaintCell.
  if (Props(aCol, aRow)) {
    TPoint b = BaseCell(aCol, aRow);
    FStore.SetText(b.X, b.Y, value);
    if (Parent()) RepaintCell(aCol, aRow);
  } else {
    FStore.SetText(aCol, aRow, value);
    InvalidateCell(DisplColIndex(aCol), aRow);
  }
  // With a fixed last row, writing that row refreshes the floating footer, while any other row
  // reports its column as a changed footer source.
  if (FFixedLastRow) {
    if (aRow == RowCount() - 1) FloatFooterUpdate();
    else FooterSourceChanged(aCol);
  }
}

// Raw write: no base-cell redirect, no repaint and no footer update.
void TBaseGrid::SetGridCell(int aCol, int aRow, const AnsiString& value) {
  FStore.SetColHint(ColCount());
  FStore.SetText(aCol, aRow, value);
}

void TBaseGrid::SetGridObject(int aCol, int aRow, TObject* obj) {
  FStore.SetColHint(ColCount());
  FStore.SetObject(aCol, aRow, obj);
}

// ---- property objects ------------------------------------------------------------------------

TCellProperties* TBaseGrid::GetCellProperties(int aCol, int aRow) {
  if (TCellProperties* p = Props(aCol, aRow)) return p;
  // Negative coordinates get no object; an existing object is returned unchanged.
  if (aCol < 0 || aRow < 0) return nullptr;
  auto* p = new TCellProperties(this, aCol, aRow);
  // The object is stored before the setters run, so the repaints they request already find it
  // through Props.
  SetGridObject(aCol, aRow, p);
  // Temporary font and brush only carry the defaults; they are freed on return.
  auto font = std::make_unique<TFont>();
  auto brush = std::make_unique<TBrush>();
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment h = taLeftJustify;
  TVAlignment v = vtaTop;
  bool ww = FBaseWordWrap;
  TCellGradientDirection gd = GradientVertical;
  GetDefaultProps(aCol, aRow, font.get(), brush.get(), colorTo, mirror, mirrorTo, h, v, ww, gd);
  p->FFooterCalc = acNONE;
  p->SetAlignment(h);
  p->SetVAlignment(v);
  p->SetWordWrap(ww);
  p->FontName = font->GetName();
  p->FontSize = font->GetSize();
  p->FontStyle = font->GetStyle();
  p->FontColor = font->GetColor();
  p->SetBrushColor(brush->GetColor());
  p->SetBrushColorTo(colorTo);
  p->GradientDirection = gd;
  return p;
}

// Defaults are the grid's own font and colour, no gradient colours, left and top alignment, the
// grid's base word wrap and a vertical gradient.
void TBaseGrid::GetDefaultProps(int, int, TFont* aFont, TBrush* aBrush, TColor& aColorTo,
                                TColor& aMirrorColor, TColor& aMirrorColorTo, TAlignment& hAlign,
                                TVAlignment& vAlign, bool& wordWrap,
                                TCellGradientDirection& gradientDirection) {
  aFont->Assign(Font());
  aBrush->SetColor(Color());
  aColorTo = aMirrorColor = aMirrorColorTo = clNone;
  hAlign = taLeftJustify;
  vAlign = vtaTop;
  wordWrap = FBaseWordWrap;
  gradientDirection = GradientVertical;
}

void TBaseGrid::SetCellProperties(int aCol, int aRow, TCellProperties* value) {
  // The old object is deleted first, its graphic passed to CellGraphicFree; the grid then holds
  // the new one and ClearPropCell will later delete it.
  ClearPropCell(aCol, aRow);
  SetGridObject(aCol, aRow, value);
}

TObject* TBaseGrid::GetObjectEx(int aCol, int aRow) const {
  TCellProperties* p = Props(aCol, aRow);
  // The attached object lives in the property object, so a cell without one reports null.
  return p ? p->CellObject : nullptr;
}

void TBaseGrid::SetObjectEx(int aCol, int aRow, TObject* obj) {
  // A blank cell holds a single space while its property object is fetched or made and the object
  // attached, and is emptied again after, so its text ends as it began.
  bool blank = GetGridCell(aCol, aRow).empty();
  if (blank) SetGridCell(aCol, aRow, " ");
  if (TCellProperties* p = GetCellProperties(aCol, aRow)) p->CellObject = obj;
  if (blank) SetGridCell(aCol, aRow, AnsiString());
}

TObject* TBaseGrid::GetGraphicObjectEx(int aCol, int aRow) const {
  TCellProperties* p = Props(aCol, aRow);
  return p ? p->FCellGraphic : nullptr;
}

void TBaseGrid::SetGraphicObjectEx(int aCol, int aRow, TObject* obj) {
  // Skipped while the grid is being destroyed, so teardown never creates new property objects.
  if (IsDestroying()) return;
  bool blank = GetGridCell(aCol, aRow).empty();
  if (blank) SetGridCell(aCol, aRow, " ");
  if (TCellProperties* p = GetCellProperties(aCol, aRow)) p->FCellGraphic = obj;
  if (blank) SetGridCell(aCol, aRow, AnsiString());
}

void TBaseGrid::ClearPropCell(int aCol, int aRow) {
  TCellProperties* p = Props(aCol, aRow);
  if (!p) return;
  if (p->FCellGraphic && CellGraphicFree) CellGraphicFree(p->FCellGraphic);
  // The slot is emptied before the delete, so no lookup can reach the freed object.
  FStore.SetObject(aCol, aRow, nullptr);
  delete p;
}

void TBaseGrid::ClearPropRect(int aCol1, int aRow1, int aCol2, int aRow2) {
  // Columns below 0 are raised to 0 and rows are limited to the store's row slots; the end column
  // is used as given.
  if (!FHasCellProps || aCol2 < aCol1) return;
  aRow1 = std::max(aRow1, 0);
  aRow2 = std::min(aRow2, FStore.RowSlots() - 1);
  aCol1 = std::max(aCol1, 0);
  for (int r = aRow1; r <= aRow2; ++r) {
    // Only rows that ever held an object are visited: a grid of a million
    // plain rows clears in a pass over the row handles.
    if (!FStore.RowData(r).Objects) continue;
    for (int c = aCol1; c <= aCol2; ++c) ClearPropCell(c, r);
  }
}

void TBaseGrid::ClearProps() {
  if (!FHasCellProps) return;
  // A row's columns are collected first and cleared afterwards, so its objects are not changed
  // while the store walks them.
  for (int r = 0; r < FStore.RowSlots(); ++r) {
    std::vector<int> cols;
    FStore.ForEachObject(r, [&](int c, TObject*) { cols.push_back(c); });
    for (int c : cols) ClearPropCell(c, r);
  }
}

// Empties text and object slot; the property object itself is not deleted here.
void TBaseGrid::NilCell(int aCol, int aRow) {
  SetGridCell(aCol, aRow, AnsiString());
  FStore.SetObject(aCol, aRow, nullptr);
}

void TBaseGrid::NilRow(int aRow) {
  for (int c = 0; c < ColCount(); ++c) {
    FStore.SetObject(c, aRow, nullptr);
    SetGridCell(c, aRow, AnsiString());
  }
}

void TBaseGrid::NilCol(int aCol) {
  for (int r = 0; r < FStore.RowSlots(); ++r) {
    FStore.SetObject(aCol, r, nullptr);
    SetGridCell(aCol, r, AnsiString());
  }
}

void TBaseGrid::CopyRows(int toRow, int fromRow) {
  if (toRow == fromRow) return;
  for (int c = 0; c < ColCount(); ++c) {
    // Goes through GetCellEx and SetCellEx, so the copied text is the display text of the source's
    // base cell and lands at the target's base cell.
    SetCellEx(c, toRow, GetCellEx(c, fromRow));
    // The copy gets its own property object: a shared one would be freed
    // twice and would tie the two cells' looks together.
    ClearPropCell(c, toRow);
    if (TCellProperties* src = Props(c, fromRow)) {
      auto* p = new TCellProperties(this, c, toRow);
      // Assign also copies the merge data and OwnerCol and OwnerRow, so the owner position is set
      // back to the target cell.
      p->Assign(src);
      p->OwnerCol = c;
      p->OwnerRow = toRow;
      p->SetBrushColorTo(src->GetBrushColorTo());
      p->GradientDirection = src->GradientDirection;
      // The attached object is shared by both cells; the graphic is not copied.
      p->CellObject = src->CellObject;
      SetGridObject(c, toRow, p);
    }
  }
}

void TBaseGrid::CopyCols(int toCol, int fromCol) {
  if (toCol == fromCol) return;
  // Copies only the stored text of each row; property objects stay where they are.
  for (int r = 0; r < RowCount(); ++r) SetGridCell(toCol, r, GetGridCell(fromCol, r));
}

// ---- merged cells -----------------------------------------------------------------------------

void TBaseGrid::MergeCells(int aCol, int aRow, int numCols, int numRows) {
  // Areas with a negative corner or fewer than one column or row are ignored.
  if (aCol < 0 || aRow < 0 || numCols < 1 || numRows < 1) return;
  // Counts merges; SplitCells lowers it only when a merged cell is split.
  ++FMergeCount;
  for (int c = aCol; c < aCol + numCols; ++c)
    for (int r = aRow; r < aRow + numRows; ++r) {
      TCellProperties* p = GetCellProperties(c, r);
      bool base = c == aCol && r == aRow;
      p->IsBaseCell = base;
      // MergeCells(2,3,3,2) gives the base (2,3) spans (2,1) and cell (4,4) offsets (2,1), so
      // BaseCell(4,4) subtracts back to (2,3).
      p->CellSpanX = base ? numCols - 1 : c - aCol;
      p->CellSpanY = base ? numRows - 1 : r - aRow;
    }
  for (int c = aCol; c < aCol + numCols; ++c)
    for (int r = aRow; r < aRow + numRows; ++r) RepaintCell(c, r);
}

void TBaseGrid::SplitCells(int aCol, int aRow) {
  // A cell without a property object, or with spans of -1, is not part of an area, so splitting it
  // leaves the count alone.
  TCellProperties* own = Props(aCol, aRow);
  // Only a cell of a merged area counts down: the count says whether any
  // area may exist, so it must never drop while one does.
  const bool merged = own && own->CellSpanX != -1 && own->CellSpanY != -1;
  // Base and span are read before the loop, which overwrites the spans they depend on.
  TPoint b = BaseCell(aCol, aRow);
  TPoint s = CellSpan(aCol, aRow);
  for (int c = b.X; c <= b.X + s.X; ++c)
    for (int r = b.Y; r <= b.Y + s.Y; ++r)
      if (TCellProperties* p = Props(c, r)) {
        // Each cell keeps its property object but becomes a plain base cell with spans of -1.
        p->IsBaseCell = true;
        p->CellSpanX = p->CellSpanY = -1;
      }
  for (int c = b.X; c <= b.X + s.X; ++c)
    for (int r = b.Y; r <= b.Y + s.Y; ++r) RepaintCell(c, r);
  if (merged && FMergeCount > 0) --FMergeCount;
}

// The base cell is found from the position asked about, not from the cell
// the property object was made for: rows and columns move under their
// property objects (removal, hiding, insertion, moves, sorting), and an area
// that moved as a whole must still read its own base cell. A span left stale
// by a change inside the area must not send a read to a negative cell.
TPoint TBaseGrid::BaseCell(int aCol, int aRow) const {
  TCellProperties* p = Props(aCol, aRow);
  // Cells without an object, base cells and cells with -1 spans are their own base; otherwise
  // (4,4) with offsets (2,1) resolves to (2,3).
  if (!p || p->IsBaseCell || p->CellSpanX == -1 || p->CellSpanY == -1) return Point(aCol, aRow);
  TPoint b = Point(aCol - p->CellSpanX, aRow - p->CellSpanY);
  if (b.X < 0 || b.Y < 0) return Point(aCol, aRow);
  return b;
}

bool TBaseGrid::IsBaseCell(int aCol, int aRow) const {
  TCellProperties* p = Props(aCol, aRow);
  // A cell without a property object counts as a base cell.
  return !p || p->IsBaseCell;
}

bool TBaseGrid::IsBaseCellEx(int aCol, int aRow, int& bCol, int& bRow) const {
  TPoint b = BaseCell(aCol, aRow);
  bCol = b.X;
  bRow = b.Y;
  // Out-parameters get the resolved base, while the result tells whether the asked cell itself is
  // a base cell.
  return IsBaseCell(aCol, aRow);
}

TPoint TBaseGrid::CellSpan(int aCol, int aRow) const {
  TCellProperties* p = Props(aCol, aRow);
  if (!p || p->CellSpanX == -1 || p->CellSpanY == -1) return Point(0, 0);
  TPoint b = BaseCell(aCol, aRow);
  TCellProperties* bp = Props(b.X, b.Y);
  // The extents always come from the base cell, so every cell of an area reports the same span.
  if (!bp || bp->CellSpanX < 0 || bp->CellSpanY < 0) return Point(0, 0);
  return Point(bp->CellSpanX, bp->CellSpanY);
}

TPoint TBaseGrid::CellExt(int aCol, int aRow) const {
  TCellProperties* p = Props(aCol, aRow);
  if (!p || p->CellSpanX == -1 || p->CellSpanY == -1) return Point(0, 0);
  TPoint b = BaseCell(aCol, aRow);
  TPoint s = CellSpan(aCol, aRow);
  // Cells left to the area's far corner: in the area at (2,3) with span (2,1), cell (3,3) gives
  // (2+2-3, 3+1-3) = (1,1).
  return Point(b.X + s.X - aCol, b.Y + s.Y - aRow);
}

TGridRect TBaseGrid::FullCell(int aCol, int aRow) const {
  TPoint b = BaseCell(aCol, aRow), s = CellSpan(aCol, aRow);
  return TGridRect{b.X, b.Y, b.X + s.X, b.Y + s.Y};
}

bool TBaseGrid::IsMergedCell(int aCol, int aRow) const {
  TCellProperties* p = Props(aCol, aRow);
  // Every inner cell has a non-zero offset, and a base cell needs a positive extent, so a 1x1
  // merge is not reported as merged.
  return p && (p->CellSpanX > 0 || p->CellSpanY > 0);
}

bool TBaseGrid::IsMergedNonBaseCell(int aCol, int aRow) const {
  return IsMergedCell(aCol, aRow) && !IsBaseCell(aCol, aRow);
}

bool TBaseGrid::IsXMergedCell(int aCol, int aRow) const {
  return Props(aCol, aRow) && CellSpan(aCol, aRow).X > 0;
}

bool TBaseGrid::IsYMergedCell(int aCol, int aRow) const {
  return Props(aCol, aRow) && CellSpan(aCol, aRow).Y > 0;
}

int TBaseGrid::MinRowSpan(int aRow) const {
  // Smallest positive vertical extent among the row's cells; with none the result is RowCount().
  int best = -1;
  for (int c = 0; c < ColCount(); ++c) {
    int s = CellSpan(c, aRow).Y;
    if (s > 0 && (best < 0 || s < best)) best = s;
  }
  return best < 0 ? RowCount() : best;
}

int TBaseGrid::MaxRowSpan(int aRow) const {
  // Largest vertical extent in the row, 0 when no cell is merged down.
  int best = 0;
  for (int c = 0; c < ColCount(); ++c) best = std::max(best, CellSpan(c, aRow).Y);
  return best;
}

// True only when some column has both rows in vertically merged areas and each such column gives
// both rows the same base row.
bool TBaseGrid::RowSpanIdentical(int aRow1, int aRow2) const {
  bool found = false;
  for (int c = 0; c < ColCount(); ++c) {
    if (CellSpan(c, aRow1).Y > 0 && CellSpan(c, aRow2).Y > 0) {
      found = true;
      if (BaseCell(c, aRow1).Y != BaseCell(c, aRow2).Y) return false;
    }
  }
  return found;
}

// Per row both columns must be unmerged across, or both merged with the same base column; one
// merged and one not fails at once, and at least one shared merge is needed.
bool TBaseGrid::ColSpanIdentical(int aCol1, int aCol2) const {
  bool found = false;
  for (int r = 0; r < RowCount(); ++r) {
    int s1 = CellSpan(aCol1, r).X, s2 = CellSpan(aCol2, r).X;
    if (s1 < 1 || s2 < 1) {
      if (s1 != s2) return false;
    } else {
      if (BaseCell(aCol1, r).X != BaseCell(aCol2, r).X) return false;
      found = true;
    }
  }
  return found;
}

// ---- geometry ----------------------------------------------------------------------------------

TRect TBaseGrid::GetCellRect(int aCol, int aRow) const {
  // Fixed cells take the offsets from FColW and FRowH, scrolled cells from ColLeft and RowTop;
  // merging is not considered here.
  int l = static_cast<int>(FColW.Prefix(aCol)), t = static_cast<int>(FRowH.Prefix(aRow));
  int w = ColWidths(aCol), h = RowHeights(aRow);
  if (aCol >= FixedCols()) l = ColLeft(aCol);
  if (aRow >= FixedRows()) t = RowTop(aRow);
  return TRect{l, t, l + w, t + h};
}

// A cell of a merged area is drawn as the whole area: the host's own
// invalidation of the one cell would leave the rest of it as it was (a
// highlight staying behind when the current cell leaves the area).
void TBaseGrid::InvalidateCell(int aCol, int aRow) {
  if (!HandleAllocated()) return;
  if (!IsMergedCell(aCol, aRow)) {
    TStringGrid::InvalidateCell(aCol, aRow);
    return;
  }
  // CellRect gives the whole area, so the highlight is cleared everywhere in it.
  TRect r = CellRect(aCol, aRow);
  // An empty rectangle invalidates nothing.
  if (r.Width() <= 0 && r.Height() <= 0) return;
  r.Right += GridLineWidth();
  r.Bottom += GridLineWidth();
  InvalidateRect(r);
}

TRect TBaseGrid::CellRect(int aCol, int aRow) const {
  if (TCellProperties* p = Props(aCol, aRow)) {
    if (p->CellSpanX != -1 && p->CellSpanY != -1) {
      TPoint b = BaseCell(aCol, aRow), s = CellSpan(aCol, aRow);
      // Union of the base cell's rectangle and the far corner cell's rectangle.
      TRect a = GetCellRect(b.X, b.Y), z = GetCellRect(b.X + s.X, b.Y + s.Y);
      return TRect{std::min(a.Left, z.Left), std::min(a.Top, z.Top), std::max(a.Right, z.Right),
                   std::max(a.Bottom, z.Bottom)};
    }
    // A cell with a control uses its own rectangle even when partly scrolled off.
    if (p->Control) return GetCellRect(aCol, aRow);
  }
  // The host rectangle keeps its top-left but takes its size from the column width and row height.
  TRect r = TStringGrid::CellRect(aCol, aRow);
  r.Right = r.Left + ColWidths(aCol);
  r.Bottom = r.Top + RowHeights(aRow);
  return r;
}

TPoint TBaseGrid::CellSize(int aCol, int aRow) const {
  // Merged and inner cells measure the whole area, other cells only themselves.
  TRect r = IsMergedCell(aCol, aRow) || !IsBaseCell(aCol, aRow) ? CellRect(aCol, aRow) : GetCellRect(aCol, aRow);
  return Point(r.Width(), r.Height());
}

bool TBaseGrid::IsSelected(int aCol, int aRow) const {
  TGridRect s = Selection();
  if (common::IsInGridRect(s, aCol, aRow)) return true;
  TCellProperties* p = Props(aCol, aRow);
  // A cell outside the selection still counts as selected when the current cell lies inside its
  // merged area.
  if (!p || (p->CellSpanX == 0 && p->CellSpanY == 0)) return false;
  return common::IsInGridRect(FullCell(aCol, aRow), Col(), Row());
}

// ---- painting ------------------------------------------------------------------------------------

void TBaseGrid::RepaintCell(int aCol, int aRow) {
  if (!HandleAllocated()) return;
  TRect r = CellRect(aCol, aRow);
  // Repaints the whole area for a merged cell; empty rectangles are skipped.
  if (r.Width() > 0 && r.Height() > 0) InvalidateRect(r);
}

void TBaseGrid::RepaintFixedMergedCols() {
  // Scans the visible columns plus one, since a merged header cell may span columns that just
  // scrolled.
  int last = LeftCol() + VisibleColCount();
  for (int c = LeftCol(); c <= last && c < ColCount(); ++c)
    for (int r = 0; r < FixedRows(); ++r)
      if (IsMergedCell(c, r)) RepaintCell(c, r);
}

void TBaseGrid::RepaintFixedMergedRows() {
  int last = TopRow() + VisibleRowCount();
  for (int r = TopRow(); r <= last && r < RowCount(); ++r)
    for (int c = 0; c < FixedCols(); ++c)
      if (IsMergedCell(c, r)) RepaintCell(c, r);
}

void TBaseGrid::SetGridOrientation(bool rightToLeft) {
  HDC dc = Canvas()->GetHandle();
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportExtEx(dc, ClientWidth(), ClientHeight(), nullptr);
  // Mirrors the x axis: window origin at the client width with a negative extent puts logical x=0
  // at the right edge.
  if (rightToLeft) {
    SetWindowOrgEx(dc, ClientWidth(), 0, nullptr);
    SetWindowExtEx(dc, -ClientWidth(), ClientHeight(), nullptr);
  } else {
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, ClientWidth(), ClientHeight(), nullptr);
  }
}

void TBaseGrid::Paint() {
  TStringGrid::Paint();
  // Advanced after each paint, so stamps set during this paint no longer match in the next one.
  ++FPaintCycle;
}

// Empty hook; DrawCell passes it the brush, font and gradient settings to change per cell.
void TBaseGrid::GetVisualProperties(int, int, TGridDrawState&, bool, bool, bool, TBrush*, TColor&,
                                    TColor&, TColor&, TFont*, TAlignment&, TVAlignment&, bool&,
                                    TCellGradientDirection&) {}

void TBaseGrid::DrawGridCell(TCanvas* canvas, int aCol, int aRow, TRect rect, TGridDrawState) {
  // Base content: stored or display text, single line, centred in both directions.
  AnsiString s = GetCellEx(aCol, aRow);
  canvas->Brush->SetStyle(bsClear);
  DrawTextA(canvas->GetHandle(), s.data(), static_cast<int>(s.size()), &rect,
            DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  canvas->Brush->SetStyle(bsSolid);
}

void TBaseGrid::DrawCell(int aCol, int aRow, TRect rect, TGridDrawState state) {
  TCanvas* cv = Canvas();
  // The row shown as fixed last row is filled with the grid colour and gets no content here.
  if (FFixedLastRow && aRow == RowCount() - 1) {
    cv->Pen->SetColor(Color());
    cv->Brush->SetColor(Color());
    cv->Rectangle(rect);
    return;
  }
  if (!IsBaseCell(aCol, aRow)) {
    TPoint b = BaseCell(aCol, aRow);
    TCellProperties* bp = Props(b.X, b.Y);
    // An area whose base cell went missing (a stale span) paints as a
    // plain cell instead of reaching for a cell that is not there.
    if (bp && (b.X != aCol || b.Y != aRow)) {
      if (bp->FPaintStamp == FPaintCycle) return;
      bp->FPaintStamp = FPaintCycle;
      // Drawing is handed to the base cell; the rectangle is recomputed there from CellRect.
      DrawCell(b.X, b.Y, rect, state);
      return;
    }
  } else if (TCellProperties* p = FHasCellProps ? Props(aCol, aRow) : nullptr;
             p && (p->CellSpanX > 0 || p->CellSpanY > 0)) {
    // The base cell stamps its area too: otherwise a visible inner cell that
    // comes after it in the same paint draws the whole area a second time.
    if (p->FPaintStamp == FPaintCycle) return;
    p->FPaintStamp = FPaintCycle;
  }
  if (IsFixed(aCol, aRow)) {
    // Fixed cells never draw as selected.
    state &= ~static_cast<TGridDrawState>(gdSelected);
    state |= gdFixed;
  }
  const bool fixed = state & gdFixed;
  const bool fixedCol = aCol < FixedCols(), fixedRow = aRow < FixedRows();
  // The passed rectangle is replaced so a merged area covers all its cells.
  rect = CellRect(aCol, aRow);
  TCanvasSaver saver(cv);
  // A scrolled cell reaching under the fixed columns or rows is clipped so it cannot paint over
  // them.
  if ((!fixedCol && FixedCols() > 0 && rect.Left < FixedColsWidth()) ||
      (!fixedRow && FixedRows() > 0 && rect.Top < FixedRowsHeight())) {
    IntersectClipRect(cv->GetHandle(), fixedCol ? 0 : FixedColsWidth(), fixedRow ? 0 : FixedRowsHeight(),
                      Width(), Height());
  }
  cv->Pen->SetWidth(1);
  cv->Font->Assign(Font());
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment hAlign = taLeftJustify;
  TVAlignment vAlign = vtaTop;
  bool ww = FBaseWordWrap;
  TCellGradientDirection gd = GradientVertical;
  cv->Brush->SetColor(fixed ? FixedColor() : Color());
  // Descendants can change colour, gradient, alignment and wrap through this call.
  GetVisualProperties(aCol, aRow, state, false, true, true, cv->Brush, colorTo, mirror, mirrorTo,
                      cv->Font, hAlign, vAlign, ww, gd);
  cv->Pen->SetColor(cv->Brush->GetColor());
  // The whole row, its fixed cells included, shows which row is current.
  if (FActiveRowShow && aRow == Row() && (aCol != Col() || !FShowSelection)) {
    cv->Brush->SetColor(FActiveRowColor);
    colorTo = FActiveRowColor;
    mirror = mirrorTo = clNone;
    cv->Pen->SetColor(cv->Brush->GetColor());
  }
  if ((state & gdSelected) && FSelectionStyle != ssDefault && FShowSelection) {
    TGridRect sel = Selection();
    // The selection's columns are ordered; for a selection from column 2 to 4, column 2 is the
    // left part, 4 the right and 3 the middle.
    int l = std::min(sel.Left, sel.Right), r = std::max(sel.Left, sel.Right);
    common::TGradientPart part = common::gpFull;
    if (aCol == l && aCol < r) part = common::gpLeft;
    else if (aCol == r && aCol > l) part = common::gpRight;
    else if (aCol > l && aCol < r) part = common::gpMiddle;
    TRect dr = rect;
    // Without grid lines the gradient also covers the line's place.
    if (!(Options() & goHorzLine)) ++dr.Bottom;
    if (!(Options() & goVertLine)) ++dr.Right;
    if (HasCustomCellBorder()) {
      ++dr.Left;
      --dr.Right;
      --dr.Bottom;
    }
    bool focus = Focused() || (Options() & goDrawFocusSelected);
    static constexpr TColor Looks[4][8] = {
        {0xFDF8F1, 0xFCEFD5, clNone, clNone, 0xFDFBF6, 0xFDF5E7, 0xFDDE99, 0xFCEDCB},
        {0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xFDF4EB, 0xFDEADB, 0xCEA27D, 0xE0C5AE},
        {0xD7FFFD, 0x58D4FC, 0x58D4FC, 0xB3F1FC, 0xF4FEFF, 0xCAF8FF, 0x8DD7D3, 0xC3D9DF},
        {0xF8F8F8, 0xE5E5E5, clNone, clNone, 0xFBFAFA, 0xF0F0F0, 0xD9D9D9, 0xEFEFEF}};
    // A focused grid takes row FSelectionStyle - 1 of Looks, an unfocused one the last row.
    const TColor* k = Looks[focus ? FSelectionStyle - 1 : 3];
    common::DrawSelectionGradient(cv, k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], Color(), dr, part);
  } else if (colorTo == clNone) {
    cv->Rectangle(rect);
  } else if (mirrorTo == clNone) {
    common::DrawGradient(cv, cv->Brush->GetColor(), colorTo, 64, rect, gd == GradientHorizontal);
  } else {
    common::DrawVistaGradient(cv, rect, cv->Brush->GetColor(), colorTo, mirror, mirrorTo, true, clNone,
                              false, true);
  }
  // Grid lines, inside the cell.
  int o;
  if (fixed) {
    cv->Pen->SetColor(FGridFixedLineColor);
    cv->Pen->SetWidth(1);
    o = 1;
  } else {
    if (FLineWidth > 0) cv->Pen->SetColor(FGridLineColor);
    cv->Pen->SetWidth(std::max(FLineWidth, 1));
    // Lines are drawn back from the bottom and right edges by half the width rounded up: width 3
    // gives an offset of 2.
    o = (FLineWidth + 1) / 2;
  }
  bool lines = fixed || FLineWidth > 0;
  bool horz = (!fixed && (Options() & goHorzLine)) || (fixed && (Options() & goFixedHorzLine));
  bool vert = (!fixed && (Options() & goVertLine)) || (fixed && (Options() & goFixedVertLine));
  // With nodes, cells whose base column is 0 get no horizontal line.
  if (lines && horz && !(HasNodes() && BaseCell(aCol, aRow).X == 0)) {
    cv->MoveTo(rect.Left - o + 1, rect.Bottom - o);
    cv->LineTo(rect.Right - o + 1, rect.Bottom - o);
  }
  if (lines && vert) {
    cv->MoveTo(rect.Right - o, rect.Bottom - o);
    cv->LineTo(rect.Right - o, rect.Top - o);
  }
  cv->Pen->SetWidth(1);
  // Content goes inside the lines drawn above.
  DrawGridCell(cv, aCol, aRow, CellContentRect(rect, fixed), state);
}

TRect TBaseGrid::CellContentRect(TRect rect, bool fixed) const {
  TRect content = rect;
  // Fixed cells lose one pixel at the right and two at the bottom; other cells are inset by the
  // line width, so width 2 turns (10,10,50,30) into (12,12,48,28).
  if (fixed) {
    content.Right -= 1;
    content.Bottom -= 2;
  } else {
    content.Left += FLineWidth;
    content.Top += FLineWidth;
    content.Right -= FLineWidth;
    content.Bottom -= FLineWidth;
  }
  return content;
}

// ---- selection and input ---------------------------------------------------------------------------

bool TBaseGrid::SelectCell(int aCol, int aRow) {
  // The old cell is repainted before the move and the new one after, each through its whole merged
  // area.
  RepaintCell(Col(), Row());
  bool ok = TStringGrid::SelectCell(aCol, aRow);
  RepaintCell(aCol, aRow);
  // The active row's colour spans the row: both rows must be painted again,
  // not only the two cells.
  if (ok && FActiveRowShow && aRow != Row()) {
    InvalidateRow(Row());
    InvalidateRow(aRow);
  }
  return ok;
}

void TBaseGrid::SelectBaseCell() {
  TPoint b = BaseCell(Col(), Row());
  if (b.X != Col() || b.Y != Row()) {
    // Focus moves to the base cell only when it lies in the scrollable range.
    if (b.X >= FixedCols() && b.Y >= FixedRows() && b.X < ColCount() && b.Y < RowCount())
      FocusCell(b.X, b.Y, true);
  }
}

void TBaseGrid::KeyDown(WORD& key, TShiftState shift) {
  int c = Col(), r = Row();
  TCellProperties* p = Props(c, r);
  TPoint b = BaseCell(c, r);
  TCellProperties* bp = p ? Props(b.X, b.Y) : nullptr;
  switch (key) {
    case VK_NEXT:
      // When the last page is in view, Page Down stops on the row above the fixed last row.
      if (FFixedLastRow && RowCount() > 1 &&
          RowCount() == VisibleRowCount() + TopRow() - FixedRows() + 1)
        SetRow(RowCount() - 2);
      break;
    case VK_LEFT:
      // From inside a merged area the step left starts at its base column,
      // so it lands on the column just before the area.
      if (bp && b.X < c && FixedCols() < c && b.X > 0) FCurrent.X = std::max(b.X, FixedCols());
      break;
    case VK_UP:
      if (bp && b.Y < r && FixedRows() < r && b.Y > 0) FCurrent.Y = std::max(b.Y, FixedRows());
      break;
    case VK_RIGHT:
      if (bp) {
        // In an area with base column 2 and extent 2, from column 3 the current column becomes 4,
        // so the host's step lands on column 5.
        int last = b.X + bp->CellSpanX;
        if (last >= c && c < ColCount() - 1 && b.X < ColCount() - 1 && last < ColCount()) FCurrent.X = last;
      }
      break;
    case VK_DOWN:
      if (bp) {
        int last = b.Y + bp->CellSpanY;
        if (last >= r && r < RowCount() - 1 && b.Y < RowCount() - 1 && last < RowCount()) FCurrent.Y = last;
      }
      break;
    default:
      break;
  }
  // The host moves first from the adjusted position; then the focus is pulled to the base of the
  // area it landed in.
  TStringGrid::KeyDown(key, shift);
  SelectBaseCell();
}

bool TBaseGrid::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  int oldRow = Row();
  bool res = TStringGrid::DoMouseWheelDown(shift, mousePos);
  // With a fixed last row, the view scrolls one row when the current row has moved past the
  // visible rows.
  if (FFixedLastRow && Row() < RowCount() - 1 && Row() - TopRow() > VisibleRowCount())
    SetTopRow(TopRow() + 1);
  SelectBaseCell();
  RepaintActiveRows(oldRow);
  return res;
}

bool TBaseGrid::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  int oldRow = Row();
  bool res = TStringGrid::DoMouseWheelUp(shift, mousePos);
  SelectBaseCell();
  RepaintActiveRows(oldRow);
  return res;
}

// The wheel moves the current cell without asking SelectCell, which is
// where a click repaints the rows; the old active row would keep its colour.
void TBaseGrid::RepaintActiveRows(int oldRow) {
  if (!FActiveRowShow || oldRow == Row()) return;
  InvalidateRow(oldRow);
  InvalidateRow(Row());
}

void TBaseGrid::TopLeftChanged() {
  TStringGrid::TopLeftChanged();
  RepaintFixedMergedRows();
  RepaintFixedMergedCols();
}

void TBaseGrid::ChangeScale(int m, int d) {
  TStringGrid::ChangeScale(m, d);
  // The default row height is scaled with the form: 20 at 144/96 becomes 30; equal factors or a
  // zero divisor leave it.
  if (m != d && d != 0) SetDefaultRowHeight(DefaultRowHeight() * m / d);
}

// ---- settings --------------------------------------------------------------------------------------

void TBaseGrid::SetGridLineWidth(int v) {
  // The width is kept for drawing inside the cells, while the host's gap stays 0.
  FLineWidth = v;
  TStringGrid::SetGridLineWidth(0);
  Invalidate();
}

void TBaseGrid::SetGridLineColor(TColor c) {
  FGridLineColor = c;
  Invalidate();
}

void TBaseGrid::SetGridFixedLineColor(TColor c) {
  FGridFixedLineColor = c;
  Invalidate();
}

void TBaseGrid::SetDefaultDrawing(bool v) {
  // The flag is stored for the grid's own use; the host's default drawing is kept off so DrawCell
  // still runs.
  FOwnDefaultDrawing = v;
  TStringGrid::SetDefaultDrawing(false);
}

void TBaseGrid::SetActiveRowShow(bool v) {
  // An unchanged value returns early and causes no repaint.
  if (v == FActiveRowShow) return;
  FActiveRowShow = v;
  Invalidate();
}

void TBaseGrid::SetActiveRowColor(TColor c) {
  if (c == FActiveRowColor) return;
  FActiveRowColor = c;
  Invalidate();
}

void TBaseGrid::SetSelectionStyle(TGridSelectionStyle s) {
  if (s == FSelectionStyle) return;
  FSelectionStyle = s;
  Invalidate();
}

void TBaseGrid::SetShowSelection(bool v) {
  if (v == FShowSelection) return;
  FShowSelection = v;
  Invalidate();
}

void TBaseGrid::SetUndoRedo(TZurIvivUndoRedo* v) {
  FUndoRedo = v;
  if (v) {
    v->Grid = this;
    // Each side is told when the other is freed, so the grid's Notification can drop the link.
    v->FreeNotification(this);
    FreeNotification(v);   // the component forgets a grid that goes first
  }
}

}  // namespace grid
