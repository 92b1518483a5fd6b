// What the cell painter draws around a cell's text that only a grid has: the
// cell borders with their events, the row indicator, the hovered and pressed
// fixed headers, the lines of fixed right columns, the tree lines of nodes,
// the background picture in cells and outside them, the group count in the
// display text, and rotated text placement on the grid's canvas.
#include <algorithm>

#include "controls/common/celldraw.h"
#include "controls/common/textutils.h"
#include "controls/grid/rotatedtext.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

// ---- borders ------------------------------------------------------------------------------------------------

void TZidAdorezErav::GetCellBorder(int aCol, int aRow, TPen* aPen, TCellBorders& borders) {
  // Node rows get a bottom line and summary rows a top line, both skipping column 0. When a row is
  // both, the summary test runs second, so its border and pen replace the node's. The event is
  // called last and can change either.
  if (FGrouping->HeaderUnderline && IsNode(aRow) && aCol > 0) {
    borders = cbBottom;
    aPen->SetColor(FGrouping->HeaderLineColor);
    aPen->SetWidth(FGrouping->HeaderLineWidth);
  }
  if (FGrouping->SummaryLine && IsSummary(aRow) && aCol > 0) {
    borders = cbTop;
    aPen->SetColor(FGrouping->SummaryLineColor);
    aPen->SetWidth(FGrouping->SummaryLineWidth);
  }
  // The event receives the row before the column, the reverse of this method's own parameters.
  if (OnGetCellBorder) OnGetCellBorder(this, aRow, aCol, aPen, borders);
}

// Printed borders come only from the event; the node and summary lines of GetCellBorder are not
// applied here.
void TZidAdorezErav::GetCellPrintBorder(int aCol, int aRow, TPen* aPen, TCellBorders& borders) {
  if (OnGetCellPrintBorder) OnGetCellPrintBorder(this, aRow, aCol, aPen, borders);
}

void TZidAdorezErav::PaintCellBorders(TCanvas* canvas, int aCol, int aRow, TRect r) {
  // The hook works on a copy of the canvas pen, so a cell without borders
  // (nearly every cell) costs no canvas state.
  if (!FBorderPen) FBorderPen = std::make_unique<TPen>();
  // The pen is kept between calls and reset from the canvas pen each time, so a colour or width
  // set for an earlier cell never carries over.
  TPen* pen = FBorderPen.get();
  pen->Assign(canvas->Pen);
  TCellBorders borders = 0;
  GetCellBorder(aCol, aRow, pen, borders);
  // With OnGetCellBorderProp assigned, the method goes on even when borders is empty, but then
  // every side test below fails and nothing is drawn.
  if (!borders && !OnGetCellBorderProp) return;
  TCanvasSaver saver(canvas);
  TPen left, top, right, bottom;
  // Every side starts as a copy of the shared pen, so the per-side event only has to change the
  // sides it wants different.
  for (TPen* p : {&left, &top, &right, &bottom}) p->Assign(pen);
  if (OnGetCellBorderProp) OnGetCellBorderProp(this, aRow, aCol, &left, &top, &right, &bottom);
  const TGridOptions o = Options();
  // The inset is half the shared pen's width, rounded up, and only along axes that show grid
  // lines: width 3 gives (3+1)/2 = 2 pixels, width 1 gives 1. The per-side pens' widths are not
  // used for it.
  const int h = (o & goVertLine) ? (pen->GetWidth() + 1) / 2 : 0;
  const int v = (o & goHorzLine) ? (pen->GetWidth() + 1) / 2 : 0;
  r = TRect{r.Left + h, r.Top + v, r.Right - h, r.Bottom - v};
  const int lw = GridLineWidth();
  auto line = [&](TPen* pen, int x1, int y1, int x2, int y2) {
    canvas->Pen->Assign(pen);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  // The left line goes back out to the cell's original left edge and starts from the original top.
  if (borders & cbLeft) line(&left, r.Left - h, r.Top - v, r.Left - h, r.Bottom);
  if (borders & cbRight) line(&right, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
  if (borders & cbTop) {
    // With no grid lines the top line sits one pixel inside the inset rectangle; otherwise it is
    // drawn lw pixels above it, over the grid line.
    const int y = lw == 0 ? r.Top + 1 : r.Top - lw;
    line(&top, r.Left, y, r.Right, y);
  }
  // The bottom line starts lw + 1 pixels left of the inset rectangle so it reaches across the
  // vertical grid line.
  if (borders & cbBottom) line(&bottom, r.Left - lw - 1, r.Bottom - 1, r.Right, r.Bottom - 1);
}

// ---- row indicator --------------------------------------------------------------------------------------------

void TZidAdorezErav::SetRowIndicator(TBitmap* b) {
  // The bitmap is created on first use, and the given picture is copied into the grid's own
  // bitmap.
  if (!FRowIndicator) FRowIndicator = std::make_unique<TBitmap>();
  FRowIndicator->Assign(b);
  // Only the current row's cell in column 0 is repainted, and only when fixed columns exist.
  if (FixedCols() > 0) RepaintCell(0, Row());
}

// Returns the width taken, so the caller can move the text past the picture; zero means nothing
// was drawn.
int TZidAdorezErav::PaintRowIndicator(TCanvas* canvas, int realCol, int aRow, TRect r) {
  const int width = RowIndicatorWidth(realCol, aRow);
  if (!width) return 0;
  TBitmap* b = FRowIndicator.get();
  const int h = b->GetHeight();
  // Vertical placement follows VAlignment: for r.Top 10, height 20 and a 16-pixel picture, centred
  // gives y = 10 + (20 - 16) / 2 = 12, and the picture sits 2 pixels in from the left edge.
  const int y = VAlignment == vtaTop ? r.Top : VAlignment == vtaCenter ? r.Top + (r.Height() - h) / 2 : r.Bottom - h;
  TCanvasSaver saver(canvas);
  b->SetTransparent(true);
  canvas->Draw(r.Left + 2, y, b);
  return width;
}

// ---- hovered and pressed headers ----------------------------------------------------------------------------

bool TZidAdorezErav::HoverFixedCell(int aCol, int aRow) const {
  // hfNone makes both tests false, so no cell ever counts as hoverable.
  const bool col = aCol < FixedCols() && (HoverFixedCells == hfAll || HoverFixedCells == hfFixedColumns);
  const bool row = aRow < FixedRows() && (HoverFixedCells == hfAll || HoverFixedCells == hfFixedRows);
  return col || row;
}

bool TZidAdorezErav::IsHoveredFixed(int aCol, int aRow) const {
  if (!HoverFixedCell(aCol, aRow) || (ComponentState & csDesigning)) return false;
  // While a column is dragged, every cell of the moved column counts as hovered, whatever the
  // mouse is over.
  if (FGridState == gsColMoving) return aCol == FMoveIndex;
  return FHoverCell.X == aCol && FHoverCell.Y == aRow;
}

// A hovered cell in the fixed rows or columns, or in the first normal row or
// column beside them, shows or loses its look.
void TZidAdorezErav::RepaintHoverCell(TGridCoord cell) {
  // Negative coordinates, including the {-1, -1} set by CMMouseLeave, mean no cell and are
  // skipped.
  if (cell.X < 0 || cell.Y < 0) return;
  if (cell.Y <= FixedRows() || cell.X <= FixedCols()) RepaintCell(cell.X, cell.Y);
}

void TZidAdorezErav::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Only the left button sets FMouseDown, which PaintHoverLook reads to draw the pressed gradient.
  if (button == mbLeft) FMouseDown = true;
  const TGridCoord c = MouseCoord(x, y);
  // A press on a fixed drop-down button ends here: the base grid never sees it and sizing does not
  // start.
  if (PressFixedDropDown(c.X, c.Y, x, y)) return;
  TBaseGrid::MouseDown(button, shift, x, y);
  MouseSizingStart();
  // Only a cell in the last fixed row is repainted, and only when a pressed gradient is set
  // (fgDownFrom not clNone).
  if (c.X >= 0 && c.Y == FixedRows() - 1 && HoverFixedCell(c.X, c.Y) && FGrad[fgDownFrom] != clNone)
    RepaintCell(c.X, c.Y);
}

void TZidAdorezErav::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // FMouseDown is cleared for any button before anything else, so the repaint below draws the
  // unpressed look.
  FMouseDown = false;
  ReleaseFilterDropDown(x, y);
  FFixedDropDownPressed = false;
  // When sizing is abandoned, the base handler and the repaint are both skipped.
  if (MouseSizingAbandoned(x, y)) return;
  TBaseGrid::MouseUp(button, shift, x, y);
  MouseSizingEnd();
  const TGridCoord c = MouseCoord(x, y);
  if (c.X >= 0 && c.Y == FixedRows() - 1 && HoverFixedCell(c.X, c.Y) && FGrad[fgDownFrom] != clNone)
    RepaintCell(c.X, c.Y);
}

void TZidAdorezErav::MouseMove(TShiftState shift, int x, int y) {
  // The selection is taken before the handlers run, so a change made anywhere during this move
  // fires SelectionChanged once.
  const TGridRect s0 = Selection();
  MouseOverCellScroll(x, y);
  const TGridCoord at = MouseCoord(x, y);
  MoveSelectFromFixed(at.X, at.Y, x, y);
  MoveDragStart(at.X, at.Y, x, y);
  MoveColRowEvents(at.X, at.Y, x, y);
  MoveCursorZone(at.X, at.Y, x, y);
  MoveLinks(at.X, at.Y, x, y);
  MoveHints(at.X, at.Y);
  TBaseGrid::MouseMove(shift, x, y);
  MoveSizingEvents(x, y);
  if (Selection() != s0) {
    const TGridRect s = Selection();
    SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
  }
  // With hover tracking off or the highlight held, FHoverCell is left unchanged.
  if (HoverFixedCells == hfNone || FKeepFixedHighlight) return;
  const TGridCoord old = FHoverCell;
  FHoverCell = MouseCoord(x, y);
  // Both the old and the new cell are repainted, so the old one loses its look as the new one
  // gains it.
  if (old == FHoverCell) return;
  RepaintHoverCell(old);
  RepaintHoverCell(FHoverCell);
}

void TZidAdorezErav::CMMouseLeave(TMessage& m) {
  TBaseGrid::CMMouseLeave(m);
  // The early return when FHoverCell is already {-1, -1} avoids a repaint on repeated leaves.
  if (HoverFixedCells == hfNone || FKeepFixedHighlight || (FHoverCell.X == -1 && FHoverCell.Y == -1)) return;
  const TGridCoord old = FHoverCell;
  FHoverCell = TGridCoord{-1, -1};
  RepaintHoverCell(old);
}

// The area grows by one pixel downwards and loses 16 pixels on the right when the drop-down button
// is shown.
TRect TZidAdorezErav::HoverLookRoom(TRect r) const {
  ++r.Bottom;
  if (FControlLook->FixedDropDownButton) r.Right -= 16;
  return r;
}

// r is changed for the caller: its Bottom grows by one pixel, and with a drop-down button its
// Right ends 16 pixels short, so the caller's text stays off the button.
void TZidAdorezErav::PaintHoverLook(TCanvas* canvas, int aCol, int aRow, TRect& r) {
  const TRect room = HoverLookRoom(r);
  r.Bottom = room.Bottom;
  const bool pressed = FMouseDown || FGridState == gsColMoving;
  TCanvasSaver saver(canvas);
  auto paint = [&](TRect part, bool down) {
    // FGrad holds five entries in a row from fgHoverFrom or fgDownFrom: four gradient colours,
    // then a border colour at k + 4.
    const int k = down ? fgDownFrom : fgHoverFrom;
    common::DrawVistaGradient(canvas, part, FGrad[k], FGrad[k + 1], FGrad[k + 2], FGrad[k + 3], true, FGrad[k + 4],
                              false, true);
  };
  if (!FControlLook->FixedDropDownButton) {
    paint(r, pressed);
    return;
  }
  const TRect button{r.Right - 16, r.Top, r.Right, r.Bottom}, rest{r.Left, r.Top, r.Right - 16, r.Bottom};
  // Unpressed, the whole cell including the button gets the hover look. Pressed, the part under
  // the cursor gets the pressed gradient and the other part the hover gradient.
  if (!pressed) {
    paint(r, false);
  } else {
    TPoint p{};
    // No mouse position is passed in, so the cursor is read from the screen and turned into client
    // coordinates.
    GetCursorPos(&p);
    p = ScreenToClient(p);
    const bool overButton = p.X >= button.Left && p.X < button.Right && p.Y >= button.Top && p.Y < button.Bottom;
    paint(overButton ? rest : button, false);
    paint(overButton ? button : rest, true);
  }
  canvas->Pen->SetColor(FGrad[pressed ? fgDownBorder : fgHoverBorder]);
  canvas->MoveTo(r.Right - 16, r.Top);
  canvas->LineTo(r.Right - 16, r.Bottom);
  // The triangle is centred 8 pixels into the 16-pixel button.
  common::DrawTriangle(canvas, r.Right - 8, r.Top + 8, clBlack);
  r.Right = room.Right;
  (void)aCol;
  (void)aRow;
}

// ---- fixed right columns --------------------------------------------------------------------------------------

void TZidAdorezErav::PaintFixedRightLines(TCanvas* canvas, int realCol, TRect r) {
  // Only columns among the last FFixedRightCols of all columns are drawn, and only with a
  // non-classic look and Flat set.
  if (realCol < TotalColCount() - FFixedRightCols || FLook == glClassic || !Flat) return;
  const TGridOptions o = Options();
  TCanvasSaver saver(canvas);
  canvas->Pen->SetWidth(1);
  canvas->Pen->SetColor(Flat ? clGray : clBlack);
  auto line = [&](int x1, int y1, int x2, int y2) {
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  if (o & goFixedHorzLine) {
    // The top and left lines sit one pixel outside the cell rectangle, the bottom and right ones
    // on its Bottom and Right edges.
    line(r.Left - 1, r.Top - 1, r.Right + 1, r.Top - 1);
    line(r.Left - 1, r.Bottom, r.Right + 1, r.Bottom);
  }
  if (o & goFixedVertLine) {
    line(r.Left - 1, r.Top - 1, r.Left - 1, r.Bottom + 1);
    line(r.Right, r.Top - 1, r.Right, r.Bottom + 1);
  }
}

// ---- tree lines ------------------------------------------------------------------------------------------------

void TZidAdorezErav::PaintTreeLines(TCanvas* canvas, int aRow, TRect r) {
  // Lines are drawn only when the grid has nodes with ShowTree set, and never in fixed rows.
  if (!HasNodes() || !FCellNode->GetShowTree() || aRow < FixedRows()) return;
  TCellProperties* p = Props(0, aRow);
  // The level is read from column 0's properties; a row without them counts as level 0.
  const int level = p ? p->NodeLevel : 0;
  const int indent = FCellNode->GetNodeIndent();
  const int m = (r.Top + r.Bottom) / 2;
  // x is where the vertical line runs: with r.Left 0, a node indent of 30 and an indent step of
  // 12, x = 0 + 30 - 6 + 2 = 26.
  const int x = r.Left + NodeIndent(aRow) - indent / 2 + 2;
  TCanvasSaver saver(canvas);
  canvas->Pen->SetWidth(1);
  canvas->Pen->SetColor(FCellNode->GetTreeColor());
  auto line = [&](int x1, int y1, int x2, int y2) {
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
  };
  // Nested rows get a horizontal line from x, out to the cell's right edge with ShowTreeFull, else
  // to 4 pixels past the node indent.
  if (level > 0) line(x, m, FCellNode->GetShowTreeFull() ? r.Right : r.Left + NodeIndent(aRow) + 4, m);
  // Span type 1 draws only the upper half; type 2 runs the full height and 4 pixels further to
  // meet the next row.
  switch (GetNodeSpanType(aRow)) {
    case 1: line(x, r.Top, x, m); break;
    case 2: line(x, r.Top, x, r.Bottom + 4); break;
    default: break;
  }
  const bool lastRow = aRow >= RowCount() - 1;
  TCellProperties* next = lastRow ? nullptr : Props(0, aRow + 1);
  // Each ancestor level draws a vertical line at x - indent * i: indent 12, x 26 and level 2 give
  // lines at 14 and 2. Each line always gets its upper half. It continues down when the next row
  // is nested; otherwise a short horizontal stub joins it to the next line in, except at the
  // outermost level.
  for (int i = 1; i <= level; ++i) {
    const int xi = x - indent * i;
    line(xi, r.Top, xi, m);
    if (lastRow) {
      if (i < level) line(xi, m, x - indent * (i - 1), m);
    } else if (next && next->NodeLevel > 0) {
      line(xi, m, xi, r.Bottom + 4);
    } else if (i < level) {
      line(xi, m, x - indent * (i - 1), m);
    }
  }
}

// ---- background picture ----------------------------------------------------------------------------------------

void TZidAdorezErav::PaintBackgroundFixed(TCanvas* canvas, TRect r) {
  TBitmap* b = FBackGround->Bitmap();
  // The picture sits once at its own left and top in client coordinates, and only its overlap with
  // r is copied. A picture at (100, 50) and r from (120, 60) to (200, 70) copies the source (20,
  // 10) to (100, 20).
  const TRect pic{FBackGround->GetLeft(), FBackGround->GetTop(), FBackGround->GetLeft() + b->GetWidth(),
                  FBackGround->GetTop() + b->GetHeight()};
  const TRect i{std::max(pic.Left, r.Left), std::max(pic.Top, r.Top), std::min(pic.Right, r.Right),
                std::min(pic.Bottom, r.Bottom)};
  if (i.Left >= i.Right || i.Top >= i.Bottom) return;
  canvas->CopyRect(i, b->GetCanvas(),
                   TRect{i.Left - pic.Left, i.Top - pic.Top, i.Right - pic.Left, i.Bottom - pic.Top});
}

namespace {

// Copies of the picture side by side over r, the first one placed so that
// the picture's point (ox, oy) falls on r's top-left corner.
void Tile(TCanvas* canvas, TBitmap* b, TRect r, int ox, int oy) {
  const int w = b->GetWidth(), h = b->GetHeight();
  // An empty picture or rectangle draws nothing; with a zero width or height the loops below would
  // never end.
  if (w <= 0 || h <= 0 || r.Left >= r.Right || r.Top >= r.Bottom) return;
  TCanvasSaver saver(canvas);
  IntersectClipRect(canvas->GetHandle(), r.Left, r.Top, r.Right, r.Bottom);
  // Starting at r.Top - oy puts the picture's row oy on r's top edge, and tiles hanging over r are
  // clipped to it.
  for (int y = r.Top - oy; y < r.Bottom; y += h)
    for (int x = r.Left - ox; x < r.Right; x += w)
      canvas->CopyRect(TRect{x, y, x + w, y + h}, b->GetCanvas(), TRect{0, 0, w, h});
}

}  // namespace

void TZidAdorezErav::PaintBackgroundTiled(TCanvas* canvas, int aCol, int aRow, TRect r) {
  TBitmap* b = FBackGround->Bitmap();
  // With bcNormal the tiling is counted from the first non-fixed cell; otherwise it is counted
  // from column and row 0, fixed cells included.
  const bool fromZero = FBackGround->GetCells() != bcNormal;
  // Each cell continues the tiling where its left and upper neighbours
  // stopped, so the picture runs on across the grid lines.
  long long dx = 0, dy = 0;
  for (int c = fromZero ? 0 : FixedCols(); c < aCol; ++c) dx += ColWidths(c);
  for (int rr = fromZero ? 0 : FixedRows(); rr < aRow; ++rr) dy += RowHeights(rr);
  // The sums are wide so many large columns cannot overflow before the remainder is taken. Three
  // 64-pixel columns before the cell and a 50-pixel picture give 192 % 50 = 42.
  const int ox = static_cast<int>(dx % b->GetWidth()), oy = static_cast<int>(dy % b->GetHeight());
  // The first tile starts one pixel above and left of the rectangle.
  Tile(canvas, b, TRect{r.Left - 1, r.Top - 1, r.Right, r.Bottom}, ox, oy);
}

void TZidAdorezErav::DrawWallPaperFixed(TRect r) {
  // Outside the cells the fixed picture uses the same placement; without a picture nothing is
  // drawn.
  if (FBackGround->HasPicture()) PaintBackgroundFixed(Canvas(), r);
}

void TZidAdorezErav::DrawWallPaperTile(TRect r) {
  // The tiled wallpaper starts at offset (0, 0), so a tile's corner sits on r's top-left corner.
  if (FBackGround->HasPicture()) Tile(Canvas(), FBackGround->Bitmap(), r, 0, 0);
}

// ---- display text ----------------------------------------------------------------------------------------------

void TZidAdorezErav::GetDisplText(int aCol, int aRow, AnsiString& value) {
  // The base text comes first, then link conversion, then the group count, so the count is added
  // after any link markup.
  TBaseGrid::GetDisplText(aCol, aRow, value);
  if (FURLShowInText) {
    // The first prefix that makes a link wins; later ones are not tried.
    for (const char* prefix : {"HTTP://", "WWW.", "MAILTO:", "HTTPS://", "NNTP://", "FILE://", "FTP://"}) {
      AnsiString linked;
      if (common::MakeHTMLHyperlink(value, prefix, linked)) {
        value = linked;
        break;
      }
    }
  }
  // The group count goes only into column 1 of node rows, and only when ShowGroupCount is set.
  if (!FGrouping->ShowGroupCount || aCol != 1 || !IsNode(aRow)) return;
  // The node row itself and its sub-nodes are left out of the count: a span of 10 with 2 sub-nodes
  // gives 10 - 3 = 7.
  const int n = GetNodeSpan(aRow) - (GetSubNodeCount(aRow) + 1);
  // An empty format appends " (7)"; otherwise the format is applied with n as its only argument.
  if (FGrouping->GroupCountFormat.empty()) value += " (" + IntToStr(n) + ")";
  else value += SafeFormat(FGrouping->GroupCountFormat, TVarRec(n));
}

// ---- rotated text ----------------------------------------------------------------------------------------------

void TZidAdorezErav::CalcTextPos(TRect& r, int angle, const AnsiString& text, TAlignment hAlign, TVAlignment vAlign) {
  // r is adjusted in place using the grid's own canvas.
  grid::CalcTextPos(Canvas(), r, angle, text, hAlign, vAlign);
}

}  // namespace grid
