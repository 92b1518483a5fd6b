// The grid's dimensions and sizes: row and column counts, fixed rows and
// columns, measuring and auto-sizing, stretching, the form's resize.
#include "controls/grid/zuriviv.h"

#include <cmath>
#include <algorithm>
#include <cstring>

#include "controls/common/celldraw.h"
#include "controls/common/texttype.h"
#include "controls/common/textutils.h"
#include "controls/dropdown/dropdownlooks.h"
#include "controls/grid/rotatedtext.h"
#include "host/forms/Forms.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

// ---- dimensions ------------------------------------------------------------------------------

void TZidAdorezErav::SetRowCountEx(int v) {
  const int old = RowCount();
  const bool footer = FFloatingFooter && FFloatingFooter->Visible() &&
                      FFloatingFooter->FooterStyle() == fsFixedLastRow;
  TBaseGrid::SetRowCount(v);
  if (footer && RowCount() != old) {
    // The footer row stays last, whole: its texts and the property objects
    // that hold the column calculations. The row that was at the new last
    // place takes the old one's, so nothing is lost or freed.
    FStore.ExchangeRows(old - 1, RowCount() - 1);
    CalcFooter(-1);
  }
  if (FixedRowAlways && FFixedRowsWanted < RowCount() && FFixedRowsWanted != TBaseGrid::FixedRows())
    TBaseGrid::SetFixedRows(FFixedRowsWanted);
  FMaxRowCount = std::max(FMaxRowCount, v);
  SetDisplRowLimit(RowCount());
  UpdateScrollBars();
}

void TZidAdorezErav::SetColCountEx(int v) {
  TBaseGrid::SetColCount(v);
  if (FixedColAlways && FFixedColsWanted < ColCount() && FFixedColsWanted != TBaseGrid::FixedCols())
    TBaseGrid::SetFixedCols(FFixedColsWanted);
  FMaxColCount = std::max(FMaxColCount, v);
  UpdateScrollBars();
}

int TZidAdorezErav::FixedRows() const {
  int v = TBaseGrid::FixedRows();
  return (v == 0 && FixedRowAlways) ? 1 : v;
}

void TZidAdorezErav::SetFixedRows(int v) {
  if (FixedRowAlways && v >= RowCount()) v = RowCount() - 1;
  TBaseGrid::SetFixedRows(v);
  if (!IsLoading()) FFixedRowsWanted = v;
}

int TZidAdorezErav::FixedCols() const {
  int v = TBaseGrid::FixedCols();
  return (v == 0 && FixedColAlways) ? 1 : v;
}

void TZidAdorezErav::SetFixedCols(int v) {
  TBaseGrid::SetFixedCols(v);
  if (!IsLoading()) FFixedColsWanted = v;
}

void TZidAdorezErav::SetDefRowHeightEx(int v) {
  TBaseGrid::SetDefaultRowHeight(v);
  // The host's setter has reset every row, the fixed ones included; a
  // fixed-row height set before is given again only through FixedRowHeight.
  if (ComponentState & csDesigning) FFixedRowHeight = v;
  // The footer strip is as high as a row.
  if (FFloatingFooter) FFloatingFooter->SetHeight(v);
}

void TZidAdorezErav::SetFixedRowHeight(int v) {
  FFixedRowHeight = v;
  if (IsLoading()) return;
  if (v == DefaultRowHeight()) {
    SetDefRowHeightEx(v);
    return;
  }
  for (int r = 0; r < TBaseGrid::FixedRows(); ++r) TBaseGrid::SetRowHeights(r, v);
}

void TZidAdorezErav::SetFixedColWidth(int v) {
  if (IsLoading() || v == DefaultColWidth()) return;
  for (int c = 0; c < TBaseGrid::FixedCols(); ++c) SetColWidths(c, v);
}

void TZidAdorezErav::SetFixedFooters(int v) {
  FFixedFooters = v;
  Invalidate();
}

void TZidAdorezErav::SetFixedRightCols(int v) {
  FFixedRightCols = v;
  Invalidate();
}

void TZidAdorezErav::SetWordWrap(bool v) {
  SetBaseWordWrap(v);
  if (FUpdateCount == 0) Invalidate();
}

void TZidAdorezErav::SetRowEx(int aRow) {
  TBaseGrid::SetRow(aRow);
  if (Row() != FLastRowUpdate && OnRowUpdate) {
    OnRowUpdate(this, FLastRowUpdate, Row());
    FLastRowUpdate = Row();
  }
}

void TZidAdorezErav::ScrollInView(int aCol, int aRow) {
  if (aCol < 0 || aRow < 0 || aCol >= ColCount() || aRow >= RowCount()) return;
  int vc = VisibleColCount(), vr = VisibleRowCount();
  if (aCol < LeftCol() || aCol >= LeftCol() + vc) {
    SetCol(aCol);
    int left = std::max(aCol - vc / 2, FixedCols());
    left = std::min(left, ColCount() - vc + 1);
    if (MaxLeftCol() > FixedCols()) SetLeftCol(left);
  }
  if (aRow < TopRow() || aRow >= TopRow() + vr) {
    SetRowEx(aRow);
    int top = std::max(aRow - vr / 2, FixedRows());
    top = std::min(top, RowCount() - vr + 1);
    if (MaxTopRow() > FixedRows()) SetTopRow(top);
  }
}

void TZidAdorezErav::SizeChanged(int oldColCount, int oldRowCount) {
  if (StretchWanted()) StretchColumn(FColumnSize->StretchColumn);
  TBaseGrid::SizeChanged(oldColCount, oldRowCount);
  SetDisplRowLimit(RowCount());
}

// ---- measuring -----------------------------------------------------------------------------------------

namespace {
// A measuring context that works with or without a window.
class TMeasureDC {
public:
  explicit TMeasureDC(TFont* font) : FDC(nullptr) {
    FDC.Select(font->GetHandle());
    FCanvas.SetHandle(FDC.DC());
    FCanvas.Font->Assign(font);
  }
  ~TMeasureDC() { FCanvas.SetHandle(nullptr); }
  // A cell's extent: markup through the renderer, plain text as DrawText
  // lays it out.
  TSize Cell(const AnsiString& s, bool enableHtml, int width, bool wrap, const TMarkupPictures& pictures) {
    if (!IsMarkup(s, enableHtml)) return Extent(ShownText(s), width, wrap);
    constexpr int Far = 1 << 24;
    TSize m =
        Markup(&FCanvas, s, TRect{0, 0, wrap ? std::max(width, 1) : Far, Far}, wrap, false, false, clBlue, pictures);
    SelectObject(FDC.DC(), FCanvas.Font->GetHandle());
    return m;
  }
  TSize Rich(const TRichDocument& doc, int width, bool wrap) {
    constexpr int Far = 1 << 24;
    TSize m = PaintRich(&FCanvas, doc, TRect{0, 0, wrap ? std::max(width, 1) : Far, Far}, wrap, false);
    SelectObject(FDC.DC(), FCanvas.Font->GetHandle());
    return m;
  }
  TSize Extent(const AnsiString& s, int width, bool wrap) {
    TRect r{0, 0, wrap ? std::max(width, 1) : 0, 0};
    UINT flags = DT_CALCRECT | DT_NOPREFIX | (wrap ? UINT(DT_WORDBREAK) : 0u);
    AnsiString t = s.empty() ? AnsiString(" ") : s;
    DrawTextA(FDC.DC(), t.data(), static_cast<int>(t.size()), &r, flags);
    return TSize{r.Width(), r.Height()};
  }
private:
  TMemoryDC FDC;
  TCanvas FCanvas;
};
}  // namespace

// A link is measured as it is shown: without its protocol unless the full
// address is wanted.
AnsiString TZidAdorezErav::LinkShown(AnsiString s) {
  if (FURLShow && !FURLFull && !IsMarkup(s, EnableHTML) && common::IsURL(s)) common::StripURLProtocol(s);
  return s;
}

int TZidAdorezErav::MaxLinesInGrid() {
  if (!Multilinecells) return 1;
  int most = 1;
  for (int r = 0; r < RowCount(); ++r) most = std::max(most, MaxLinesInRow(r));
  return most;
}

int TZidAdorezErav::MaxCharsInCol(int aCol) {
  int most = 0;
  for (int r = 0; r < RowCount(); ++r) {
    AnsiString s;
    SaveCell(aCol, r, s);
    if (!Multilinecells) {
      most = std::max(most, static_cast<int>(s.size()));
      continue;
    }
    std::size_t from = 0;
    while (true) {
      std::size_t to = s.find_first_of("\r\n", from);
      most = std::max(most, static_cast<int>((to == AnsiString::npos ? s.size() : to) - from));
      if (to == AnsiString::npos) break;
      from = to + (s[to] == '\r' && to + 1 < s.size() && s[to + 1] == '\n' ? 2 : 1);
    }
  }
  return most;
}

void TZidAdorezErav::AutoSizeCells(bool doFixed, int extraX, int extraY) {
  BeginUpdate();
  for (int c = doFixed ? 0 : FixedCols(); c < ColCount(); ++c) {
    int running = 0;
    for (int r = doFixed ? 0 : FixedRows(); r < RowCount(); ++r) {
      const int real = RemapCol(c);
      const TSize text = GetCellTextSize(real, r, false, false);
      const TPoint graphic = GetCellGraphicSize(real, r);
      const TPoint span = CellSpan(c, r);
      const int w = text.cx + graphic.X + extraX + XYOffset.X;
      const int h = text.cy + graphic.Y + extraY + XYOffset.Y;
      if (span.X == 0 && w > running) {
        running = common::CheckLimits(w, FMinColWidth, FMaxColWidth);
        SetColWidths(c, running);
      }
      if (span.Y == 0 && h > RowHeights(r)) SetRowHeights(r, common::CheckLimits(h, FMinRowHeight, FMaxRowHeight));
    }
  }
  EndUpdate();
}

int TZidAdorezErav::TextExtentWidth(const AnsiString& s, TFont* font) {
  TMeasureDC dc(font);
  return dc.Extent(s, 0, false).cx;
}

TSize TZidAdorezErav::GetCellTextSize(int aCol, int aRow, bool buttonRoom, bool wordWrap) {
  return GetCellTextSizeInt(aCol, RemapColInv(aCol), aRow, buttonRoom, wordWrap);
}

TSize TZidAdorezErav::GetCellTextSizeInt(int aCol, int displayCol, int aRow, bool buttonRoom, bool wordWrap) {
  const AnsiString text = LinkShown(GetFormattedCell(aCol, aRow));
  const bool fixed = aRow < FixedRows() || displayCol < FixedCols();
  TFont font;
  font.Assign(fixed ? FFixedFont : Font());
  TBrush brush;
  GetCellColor(aCol, aRow, 0, &brush, &font);
  if (FZoomLevel) font.SetSize(font.GetSize() + FZoomLevel);
  TRect r = CellRect(displayCol, aRow);
  int width = r.Width() - 2 * XYOffset.X - (buttonRoom ? 17 : 0);
  TMeasureDC dc(&font);
  TSize sz;
  if (common::TextType(text, EnableHTML) == common::ttRTF && !(ComponentState & csDesigning)) {
    // Measured as the rich-text painter lays it out, not as its RTF source.
    CellToRich(aCol, aRow, &FRichEdit);
    sz = dc.Rich(FRichEdit.Lines, width, wordWrap);
  } else if (IsMarkup(text, EnableHTML)) {
    sz = dc.Cell(text, true, width, wordWrap, MarkupPictures());
    sz.cx += 2;
    sz.cy += 2;
  } else if (wordWrap) {
    sz = dc.Extent(ShownText(text), std::max(width - 2, 1), true);
  } else {
    sz = dc.Extent(ShownText(text), 0, false);
  }
  // An empty text is one empty line: no width.
  if (text.empty()) sz.cx = 0;
  // A rotated text takes the box the turned text spans.
  if (int angle = 0; IsRotated(aCol, aRow, angle)) sz = RotatedTextSize(sz, angle);
  return sz;
}

void TZidAdorezErav::SizeToWidth(int aCol, bool growOnly) {
  if (aCol < 0 || aCol >= ColCount()) return;
  int real = RemapCol(aCol);
  int best = 0;
  TMeasureDC normal(Font());
  TMeasureDC fixed(FFixedFont);
  const TAutoSizeRows rows = FColumnSize->Rows;
  const int first = rows == arAll ? 0 : rows == arNormal ? FixedRows() : 0;
  const int last = rows == arAll ? RowCount() - 1 : rows == arNormal ? RowCount() - FFixedFooters - 1 : FixedRows() - 1;
  for (int r = first; r <= last; ++r) {
    // A cell merged across columns does not size any one of them.
    if (CellSpan(aCol, r).X > 0) continue;
    // The cell's graphic needs its room beside the text.
    const int graphic = HasCellProps() ? static_cast<int>(GetCellGraphicSize(real, r).X) : 0;
    AnsiString s = LinkShown(GetCellEx(real, r));
    int need = graphic;
    if (!s.empty()) {
      bool isFixed = r < FixedRows() || aCol < FixedCols();
      TSize text = (isFixed ? fixed : normal).Cell(s, EnableHTML, 0, false, MarkupPictures());
      if (int angle = 0; IsRotated(real, r, angle)) text = RotatedTextSize(text, angle);
      need += text.cx;
    }
    if (TCellProperties* p = HasCellProps() ? Props(real, r) : nullptr) {
      const TEditorType e = p->Editor;
      if (FControlLook->GetDropDownAlwaysVisible() &&
          (e == edComboEdit || e == edComboList || e == edUniComboEdit || e == edUniComboList))
        need += 16;
      if (auto* g = dynamic_cast<TCellGraphic*>(p->FCellGraphic); g && g->CellHAlign == haFull)
        need = graphic - 2 * GridLineWidth() - XYOffset.X - 2;
    }
    best = std::max(best, need);
  }
  int w = best + 2 * XYOffset.X + 2 * GridLineWidth() + 2;
  if (growOnly && w < ColWidths(aCol)) return;
  UpdateAutoColSize(aCol, w);
  SetColWidths(aCol, common::CheckLimits(w, FMinColWidth, FMaxColWidth));
}

void TZidAdorezErav::SizeToHeight(int aRow, bool growOnly) {
  if (aRow < 0 || aRow >= RowCount()) return;
  int best = 0;
  TMeasureDC normal(Font());
  TMeasureDC fixed(FFixedFont);
  for (int c = 0; c < ColCount(); ++c) {
    AnsiString s = GetCellEx(RemapCol(c), aRow);
    bool isFixed = aRow < FixedRows() || c < FixedCols();
    bool wrap = BaseWordWrap();
    if (TCellProperties* p = Props(RemapCol(c), aRow)) wrap = p->GetWordWrap();
    int width = ColWidths(c) - 2 * XYOffset.X - 2 * GridLineWidth();
    int angle = 0;
    const bool rotated = IsRotated(RemapCol(c), aRow, angle);
    TSize need = (isFixed ? fixed : normal).Cell(s, EnableHTML, width, wrap && !rotated, MarkupPictures());
    if (rotated) need = RotatedTextSize(need, angle);
    int th = need.cy;
    // A cell merged down the rows does not size any one of them; the
    // graphic stacks with the text, and check boxes and radio buttons keep
    // a default row.
    if (CellSpan(c, aRow).Y > 0) continue;
    if (IsMergedNonBaseCell(c, aRow)) th = 0;
    else if (TCellGraphic* g = HasCellProps() ? GetCellGraphic(RemapCol(c), aRow) : nullptr) {
      int gh = GetCellGraphicSize(RemapCol(c), aRow).Y;
      if (g->CellVAlign == vaFull) gh = s.empty() ? DefaultRowHeight() : 0;
      if ((g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox) && gh > 0) th = 0;
      th += gh;
      const TCellType k = g->CellType;
      if (k == ctCheckBox || k == ctDataCheckBox || k == ctVirtCheckBox || k == ctRadioButton) th = DefaultRowHeight();
    }
    best = std::max(best, th);
  }
  int h = best + 2 * XYOffset.Y + 2 * GridLineWidth();
  if (growOnly && h < RowHeights(aRow)) return;
  SetRowHeights(aRow, common::CheckLimits(h, FMinRowHeight, FMaxRowHeight));
}

void TZidAdorezErav::AutoSizeCol(int aCol, int extra) {
  SizeToWidth(aCol, false);
  if (extra) SetColWidths(aCol, common::CheckLimits(std::max(ColWidths(aCol) + extra, 0), FMinColWidth, FMaxColWidth));
}

void TZidAdorezErav::AutoSizeColumns(bool doFixedCols, int extra) {
  int from = doFixedCols ? 0 : FixedCols();
  int to = doFixedCols ? ColCount() - 1 : ColCount() - FFixedRightCols - 1;
  for (int c = from; c <= to; ++c) AutoSizeCol(c, extra);
}

void TZidAdorezErav::AutoSizeRow(int aRow, int extra) {
  SizeToHeight(aRow, false);
  if (extra)
    SetRowHeights(aRow, common::CheckLimits(std::max(RowHeights(aRow) + extra, 0), FMinRowHeight, FMaxRowHeight));
}

int TZidAdorezErav::MaxLinesInRow(int aRow) {
  if (!Multilinecells) return 1;
  int most = 1;
  for (int c = 0; c < ColCount(); ++c) most = std::max(most, common::LinesInText(GetCellEx(RemapCol(c), aRow), true));
  return most;
}

void TZidAdorezErav::SizeToLines(int aRow, int lines, int extra) {
  if (aRow < 0 || aRow >= RowCount()) return;
  TMeasureDC dc(aRow < FixedRows() ? FFixedFont : Font());
  int h = dc.Extent("gh", 0, false).cy;
  SetRowHeights(aRow, common::CheckLimits(extra + lines * (h + h / 8), FMinRowHeight, FMaxRowHeight));
}

void TZidAdorezErav::AutoSizeRows(bool doFixedRows, int extra) {
  if (RowCount() == 0) return;
  // Without word wrap a row is as high as its line count, whatever the
  // width of its cells.
  for (int r = doFixedRows ? 0 : FixedRows(); r < RowCount(); ++r) {
    if (BaseWordWrap()) AutoSizeRow(r, extra);
    else SizeToLines(r, MaxLinesInRow(r), extra);
  }
  UpdateScrollBars();
}

void TZidAdorezErav::StretchColumn(int aCol) {
  if (IsLoading() || IsDestroying()) return;
  if (aCol == -1) aCol = ColCount() - 1;
  if (aCol >= ColCount() || aCol < 0) throw Exception("Stretch column index out of range");
  if (ColCount() == 0 || !FColumnSize->GetStretch() || FStretching) return;
  FStretching = true;
  if (ColCount() == 1) {
    SetColWidths(aCol, ClientWidth());
  } else {
    int sum = 0;
    for (int c = 0; c < ColCount(); ++c)
      if (c != aCol) sum += ColWidths(c);
    if (sum < ClientWidth()) SetColWidths(aCol, ClientWidth() - sum - 1);
    else if (LeftCol() == FixedCols()) SetColWidths(aCol, DefaultColWidth());
  }
  FStretching = false;
  FStretchDone = true;
}

bool TZidAdorezErav::StretchWanted() const {
  if (!FColumnSize->GetStretch() || !Parent() || IsLoading() || IsDestroying()) return false;
  // A count change may leave the named column behind for a moment; that is
  // no reason to fail the change.
  int col = FColumnSize->StretchColumn;
  return col == -1 ? ColCount() > 0 : col >= 0 && col < ColCount();
}

void TZidAdorezErav::ColWidthsChanged() {
  // Once stretched, the column keeps taking what the others leave over,
  // however their widths change afterwards (autosizing included).
  if (FStretchDone && StretchWanted()) StretchColumn(FColumnSize->StretchColumn);
  TBaseGrid::ColWidthsChanged();
}

void TZidAdorezErav::SetBounds(int left, int top, int width, int height) {
  FIntegralWanted = height;
  if (IntegralHeight && FUpdateCount == 0 && DefaultRowHeight() > 0) height = IntegralCut(height);
  TBaseGrid::SetBounds(left, top, width, height);
}

// The height that ends the client area on a row's bottom edge. The rows in
// view decide, not the default height alone: a grid whose rows were sized
// to their contents (as the epub list's are) would otherwise show a part of
// its last row. Past the last row the rest is cut to whole default rows.
int TZidAdorezErav::IntegralCut(int height) {
  const int nc = HandleAllocated() ? std::max(Height() - ClientHeight(), 0) : 0;
  const int client = height - nc;
  int used = FixedRowsHeight();
  if (client <= used) return height;
  int r = TopRow();
  while (r < RowCount() && used + RowHeights(r) <= client) used += RowHeights(r++);
  int rest = client - used;
  if (r >= RowCount()) rest %= DefaultRowHeight();
  return height - rest;
}

void TZidAdorezErav::RowHeightsChanged() {
  TBaseGrid::RowHeightsChanged();
  // Rows sized anew move the bottom edge of the last whole row.
  if (IntegralHeight && FIntegralWanted > 0 && !FIntegralApplying && !IsLoading() && FUpdateCount == 0) {
    FIntegralApplying = true;
    int wanted = FIntegralWanted;
    SetBounds(Left(), Top(), Width(), wanted);
    FIntegralApplying = false;
  }
}

void TZidAdorezErav::SetIntegralHeight(bool v) {
  IntegralHeight = v;
  if (v && !IsLoading()) SetBounds(Left(), Top(), Width(), Height());
}

void TZidAdorezErav::CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos,
                                     int& sizingOfs) {
  TBaseGrid::CalcSizingState(x, y, state, index, sizingPos, sizingOfs);
  if (state == gsColSizing && OnColumnSize) {
    bool allow = true;
    OnColumnSize(this, index, allow);
    if (!allow) state = gsNormal;
  }
  if (state == gsRowSizing && OnRowSize) {
    bool allow = true;
    OnRowSize(this, index, allow);
    if (!allow) state = gsNormal;
  }
}

void TZidAdorezErav::Zoom(int delta) {
  if (FZoomLevel + delta < -10 || FZoomLevel + delta > 10) return;
  FZoomLevel += delta;
  FScrollerLocked = true;
  for (int c = 0; c < ColCount(); ++c)
    if (ColWidths(c) > 0 && ColWidths(c) + delta > 0) SetColWidths(c, ColWidths(c) + delta);
  for (int r = 0; r < RowCount(); ++r)
    if (RowHeights(r) > 0 && RowHeights(r) + delta > 0) SetRowHeights(r, RowHeights(r) + delta);
  FScrollerLocked = false;
  if (FScrollProportional) UpdateScrollBars(true);
  Invalidate();
}

void TZidAdorezErav::AutoFitColumns(bool doFixedCols) {
  const int first = doFixedCols ? 0 : FixedCols();
  const int last = doFixedCols ? ColCount() - 1 : ColCount() - FFixedRightCols - 1;
  int w = Width();
  if (!doFixedCols)
    for (int c = 0; c < ColCount(); ++c)
      if (c < first || c > last) w -= ColWidths(c);
  const bool vbar = ScrollBarAlways == saVert ||
                    ((ScrollBars() == ssVertical || ScrollBars() == ssBoth) && VisibleRowCount() + FixedRows() < RowCount());
  const int sb = vbar ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  // The frame as the window has it (the single border's 3D or flat edge).
  const int b = HandleAllocated() ? std::max(Width() - ClientWidth() - (vbar ? sb : 0), 0) : 0;
  int lines = 0;
  if (Options() & goVertLine) lines = GridLineWidth() * (ColCount() - FixedCols() - FFixedRightCols);
  if ((Options() & goFixedVertLine) && doFixedCols) lines += FixedCols() + FFixedRightCols;
  if (ColCount() < 2) {
    if (ColCount() == 1) SetColWidths(0, Width() - sb - 5);
    return;
  }
  long long s = 0;
  for (int c = first; c <= last; ++c) s += ColWidths(c);
  const int n = last - first + 1;
  // Nothing to fit (no columns in the range, or all of them empty): the
  // widths stay instead of being divided by nothing.
  if (n <= 0 || s <= 0) return;
  const double f = static_cast<double>(w - sb - b - lines) / static_cast<double>(s);
  long long t = 0;
  for (int c = first; c <= last; ++c) t += std::llround(ColWidths(c) * f);
  long long sum = 0;
  int widest = first;
  std::vector<int> nw(static_cast<size_t>(n));
  for (int c = first; c <= last; ++c) {
    nw[c - first] = static_cast<int>(std::llround(static_cast<double>(ColWidths(c)) * t / s));
    if (ColWidths(c) > ColWidths(widest)) widest = c;
  }
  for (int v : nw) sum += v;
  long long rest = w - sb - b - sum;
  if (n > 1 && rest > n) {
    for (int& v : nw) v += static_cast<int>(rest / n);
    rest %= n;
  }
  nw[widest - first] += static_cast<int>(rest);
  for (int c = first; c <= last; ++c) SetColWidths(c, std::max(nw[c - first], 0));
}

}  // namespace grid
