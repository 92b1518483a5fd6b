#include "controls/grid/gridprint.h"

#include <algorithm>
#include <cmath>

#include "controls/grid/celltext.h"
#include "host/forms/Printers.h"
#include "host/gdi/designtext.h"
#include "host/gdi/gdi.h"
#include "host/rtl/sysutils.h"

namespace grid {

using namespace host;

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

// Paper units (0.1 mm) and the screen's pixels (1/96 inch).
constexpr double PixelsPerUnit = 96.0 / 254.0;

// Screen pixels for a while: cells, titles and lines are painted by the
// screen's painters, which work in pixels, so the DC's logical unit becomes
// one screen pixel however fine the device is (a printer's page: a scaled
// mode; the screen: the text mode's own 1 : 1); the metric mode comes back
// afterwards.
class TPixelMode {
public:
  explicit TPixelMode(HDC dc) : FDC(dc), FMode(GetMapMode(dc)) {
    GetViewportOrgEx(dc, &FOrg);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 96, 96, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
  }
  ~TPixelMode() {
    SetMapMode(FDC, FMode);
    SetViewportOrgEx(FDC, FOrg.X, FOrg.Y, nullptr);
  }
  TPixelMode(const TPixelMode&) = delete;
  TPixelMode& operator=(const TPixelMode&) = delete;

private:
  HDC FDC;
  int FMode;
  TPoint FOrg;
};

bool IsTop(TPrintPosition p) { return p == ppTopLeft || p == ppTopRight || p == ppTopCenter; }
bool IsBottom(TPrintPosition p) { return p == ppBottomLeft || p == ppBottomRight || p == ppBottomCenter; }
bool IsLeft(TPrintPosition p) { return p == ppTopLeft || p == ppBottomLeft; }

// A part joins a position's text: in front of a left position's text, behind
// any other's, a blank between them even while the text is still empty.
void JoinPart(AnsiString& text, TPrintPosition pos, const AnsiString& part) {
  text = IsLeft(pos) ? part + " " + text : text + " " + part;
}

}  // namespace

// ---- units -----------------------------------------------------------------------

int TGridPrinter::ToUnitsX(int pixels) const { return Round(pixels / PixelsPerUnit); }
int TGridPrinter::ToUnitsY(int pixels) const { return Round(pixels / PixelsPerUnit); }

// The metric mode's one transform, worked out here in screen pixels so that
// it holds inside the pixel stretches too: the page's top left is the
// origin, a unit is 0.1 mm, y grows upwards.
TPoint TGridPrinter::ToDevice(TPoint p) const {
  return TPoint{FPixelOrigin.X + Round(p.X * PixelsPerUnit), FPixelOrigin.Y - Round(p.Y * PixelsPerUnit)};
}

TRect TGridPrinter::ToDevice(TRect r) const {
  const TPoint a = ToDevice(TPoint{r.Left, r.Top}), b = ToDevice(TPoint{r.Right, r.Bottom});
  return TRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

int TGridPrinter::MapFontHeight(int points) const { return -Round(points * 254.0 / 72.0 * FPrintScale); }
int TGridPrinter::MapFontSize(int height) { return Round(height * 72.0 / 254.0); }

// The font at its mapped paper height, as a height in screen pixels.
void TGridPrinter::FontToCanvas(TFont* font, int points) {
  if (font != FCanvas->Font) FCanvas->Font->Assign(font);
  FCanvas->Font->SetHeight(-std::max(1, Round(-MapFontHeight(points) * PixelsPerUnit)));
}

bool TGridPrinter::IsRowPrinted(int row) { return !FSelectedOnly || FCells.IsRowSelected(row); }
bool TGridPrinter::IsColPrinted(int col) { return !FSelectedOnly || FCells.IsColSelected(col); }

int TGridPrinter::GetPrintColWidth(int col) const {
  return col >= 0 && col < static_cast<int>(FPrintColWidths.size()) ? FPrintColWidths[static_cast<size_t>(col)] : 0;
}
int TGridPrinter::GetPrintColOffset(int col) const {
  return col >= 0 && col < static_cast<int>(FPrintColOffsets.size()) ? FPrintColOffsets[static_cast<size_t>(col)] : 0;
}

// ---- measurement -----------------------------------------------------------------

// The fonts of the looks being measured, each made once per pass with its
// line height: building a font is the dearest part of measuring a cell, and
// a grid has only a handful of looks.
TGridPrinter::TMeasureFont& TGridPrinter::MeasureFont(TFont* look) {
  const int height = -std::max(1, Round(-MapFontHeight(look->GetSize()) * PixelsPerUnit));
  for (TMeasureFont& m : FMeasureFonts) {
    const TFont& f = *m.Font;
    if (f.GetHeight() == height && f.GetStyle() == look->GetStyle() && f.GetCharset() == look->GetCharset() &&
        f.GetPitch() == look->GetPitch() && f.GetOrientation() == look->GetOrientation() && f.GetName() == look->GetName())
      return m;
  }
  if (FMeasureFonts.size() >= 64) FMeasureFonts.clear();
  TMeasureFont m;
  m.Font = std::make_unique<TFont>();
  m.Font->PixelsPerInch = look->PixelsPerInch;
  m.Font->Assign(look);
  m.Font->SetHeight(height);
  HDC dc = FCanvas->GetHandle();
  HGDIOBJ before = SelectObject(dc, m.Font->GetHandle());
  SIZE gh{};
  GetTextExtentPoint32A(dc, "gh", 2, &gh);
  SelectObject(dc, before);
  m.LineHeight = gh.cy;
  FMeasureFonts.push_back(std::move(m));
  return FMeasureFonts.back();
}

TPoint TGridPrinter::PrintTextExtent(int realCol, int row) {
  TPixelMode mode(FCanvas->GetHandle());
  // The look goes to a canvas of its own: the page's canvas keeps its font,
  // and the measuring font comes from the fonts already made.
  TCanvas& lookCanvas = *FLookCanvas;
  lookCanvas.Font->PixelsPerInch = FCanvas->Font->PixelsPerInch;
  TCellLook look;
  FCells.PrintLook(realCol, row, &lookCanvas, look);
  TGraphicDetails gd;
  TObject* graphic = FSettings.PrintGraphics ? FCells.Graphic(realCol, row, gd) : nullptr;
  const TPoint gsize = graphic ? TPoint{Round(gd.Width * FUnitsPerPixel), Round(gd.Height * FUnitsPerPixel)} : TPoint{};
  AnsiString text = graphic && !gd.TextToo ? AnsiString() : FCells.PrintText(realCol, row);
  TSize m;
  if (IsMarkup(text, look.EnableHTML)) {
    // The markup renderer measures through a canvas, with its own fonts.
    TCanvasSaver saver(FCanvas);
    FCanvas->Font->Assign(lookCanvas.Font);
    FontToCanvas(FCanvas->Font, FCanvas->Font->GetSize());
    m = Markup(FCanvas, text, TRect{0, 0, 65535, 65535}, false, false, false, look.LinkColor,
               look.Pictures ? *look.Pictures : TMarkupPictures{});
  } else {
    TMeasureFont& font = MeasureFont(lookCanvas.Font);
    if (text.empty()) {
      m = TSize{0, font.LineHeight};
    } else {
      text = ShownText(text);
      HDC dc = FCanvas->GetHandle();
      HGDIOBJ before = SelectObject(dc, font.Font->GetHandle());
      UINT flags = CellTextFlags(look, text) & ~UINT(DT_END_ELLIPSIS);
      TRect r{0, 0, 65535, 0};
      // Wrapped text keeps to its column only where the column's width is
      // fixed; otherwise the column grows to its widest line.
      if (look.WordWrap && FSettings.NoAutoSize) {
        r.Right = std::max(1, Round(GetPrintColWidth(FMeasureCol) * PixelsPerUnit));
      } else {
        flags &= ~UINT(DT_WORDBREAK);
      }
      DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
      SelectObject(dc, before);
      m = TSize{r.Width(), std::max(r.Height(), font.LineHeight)};
    }
  }
  TPoint size{ToUnitsX(m.cx), ToUnitsY(m.cy)};
  if (graphic && gd.TextToo && (gd.HAlign == haBeforeText || gd.HAlign == haAfterText || gd.HAlign == haLeft ||
                                gd.HAlign == haRight))
    size.X += gsize.X;
  size.X = std::max(size.X, gsize.X);
  size.Y = std::max(size.Y, gsize.Y);
  if (FEvents.OnCustomCellSize) FEvents.OnCustomCellSize(FEvents.Sender, FCanvas, realCol, row, size, true);
  return size;
}

void TGridPrinter::CalcPrintColWidths() {
  const int cols = FCells.ColCount();
  // The drawing pass prints the columns the counting pass measured.
  if (FMeasuredCols && FColWidths.size() == static_cast<size_t>(cols)) {
    FPrintColWidths = FColWidths;
    FPrintColOffsets.assign(static_cast<size_t>(cols) + 1, 0);
    return;
  }
  MeasureColWidths();
  FColWidths = FPrintColWidths;
  FMeasuredCols = true;
}

void TGridPrinter::MeasureColWidths() {
  const int cols = FCells.ColCount();
  FPrintColWidths.assign(static_cast<size_t>(cols), 0);
  FPrintColOffsets.assign(static_cast<size_t>(cols) + 1, 0);
  const int fixedCols = std::min(FCells.FixedCols(), cols);
  // Repeated fixed columns print on every strip: they are measured with
  // the range even when the range begins to their right.
  const int from = FSettings.RepeatFixedCols && fixedCols > 0 ? 0 : FRange.Left;
  auto inRange = [&](int c) { return (c >= FRange.Left && c <= FRange.Right) || (from == 0 && c < fixedCols); };
  if (FSettings.NoAutoSize) {
    for (int c = from; c <= FRange.Right; ++c)
      if (inRange(c) && IsColPrinted(c))
        FPrintColWidths[static_cast<size_t>(c)] = Round(FCells.ScreenColWidth(c) * FUnitsPerPixel);
    return;
  }
  const int fixedRows = FCells.FixedRows();
  const int last = FSettings.RepeatFixedRows ? std::max(FRange.Bottom, fixedRows - 1) : FRange.Bottom;
  // The heights come with the widths: where this measures every cell of a
  // row in the range at the unscaled size, the row's measured height (as
  // MeasureRowHeight finds it without repeated fixed columns) is kept, and
  // a page without fitting measures the row no more.
  const bool heightsToo = !FSettings.UseFixedWidth && FPrintScale == 1.0;
  std::vector<int>& heights = FRowHeights[0];
  if (heightsToo) {
    heights.assign(static_cast<size_t>(FCells.RowCount()), -1);
    FRowHeights[1].clear();
    FRowHeightsScale = 1.0;
  }
  for (int r = 0; r <= last && r < FCells.RowCount(); ++r) {
    if (r < FRange.Top && !(r < fixedRows && FSettings.RepeatFixedRows)) continue;
    int h = 0, lastH = 0;
    bool any = false, whole = heightsToo;
    for (int c = from; c <= FRange.Right; ++c) {
      const bool ranged = c >= FRange.Left;
      if (!inRange(c) || !IsColPrinted(c)) {
        whole = whole && !ranged;
        continue;
      }
      const int rc = FCells.RealCol(c);
      const TPoint b = FCells.BaseCell(rc, r);
      const TPoint span = FCells.CellSpan(b.X, b.Y);
      if (span.X > 0) {
        whole = whole && !ranged;
        continue;
      }
      FMeasureCol = c;
      int w = FSettings.FixedWidth;
      if (!FSettings.UseFixedWidth) {
        const TPoint e = PrintTextExtent(rc, r);
        w = e.X;
        if (ranged) {
          lastH = e.Y;
          if (span.Y <= 0) {
            h = std::max(h, e.Y);
            any = true;
          }
        }
      }
      int& cw = FPrintColWidths[static_cast<size_t>(c)];
      cw = std::max(cw, w);
    }
    if (whole) heights[static_cast<size_t>(r)] = any ? h : std::max(h, lastH);
  }
}

int TGridPrinter::CalcPrintRowHeight(int row) {
  if (row == FCachedRow) return FCachedHeight;
  int h = 0;
  if (FSettings.NoAutoSizeRow) {
    h = Round(FCells.ScreenRowHeight(row) * FUnitsPerPixel) - 4;
  } else if (FSettings.UseFixedHeight) {
    h = FSettings.FixedHeight;
  } else {
    std::vector<int>& heights = FRowHeights[FRepeatCols ? 1 : 0];
    if (FRowHeightsScale != FFitFactor) {
      FRowHeights[0].clear();
      FRowHeights[1].clear();
      FRowHeightsScale = FFitFactor;
    }
    if (heights.size() != static_cast<size_t>(FCells.RowCount())) heights.assign(static_cast<size_t>(FCells.RowCount()), -1);
    int& measured = heights[static_cast<size_t>(row)];
    if (measured < 0) measured = MeasureRowHeight(row);
    h = measured;
    h += h / 8;
    if (FEvents.OnPrintSetRowHeight) FEvents.OnPrintSetRowHeight(FEvents.Sender, row, h);
  }
  FCachedRow = row;
  FCachedHeight = h;
  return h;
}

int TGridPrinter::MeasureRowHeight(int row) {
  const double before = FPrintScale;
  FPrintScale = FFitFactor;
  int h = 0, last = 0;
  bool any = false;
  for (int c = FRange.Left; c <= FRange.Right; ++c) {
    const int rc = FCells.RealCol(c);
    const TPoint b = FCells.BaseCell(rc, row);
    FMeasureCol = c;
    last = PrintTextExtent(rc, row).Y;
    if (FCells.CellSpan(b.X, b.Y).Y > 0) continue;
    h = std::max(h, last);
    any = true;
  }
  // Repeated fixed columns print on this row too.
  if (FRepeatCols)
    for (int c = 0; c < FCells.FixedCols(); ++c) {
      FMeasureCol = c;
      h = std::max(h, PrintTextExtent(FCells.RealCol(c), row).Y);
    }
  if (!any) h = std::max(h, last);
  FPrintScale = before;
  return h;
}

// ---- the row printer -------------------------------------------------------------

bool TGridPrinter::DrawingPage() const {
  return (FMethod == prPrint || FMethod == prPreview) && FPageIndex + 1 >= FFromPage && FPageIndex + 1 <= FToPage;
}

int TGridPrinter::PrintGridCell(int y, int fromCol, int toCol, int row) {
  FPrintScale = FFitFactor;
  const int result = 2 * FGap + CalcPrintRowHeight(row) + FSettings.RowSpacing;
  if (!DrawingPage()) {
    FPrintScale = 1.0;
    return result;
  }
  const int cols = FCells.ColCount();
  HDC dc = FCanvas->GetHandle();
  for (int col = fromCol; col <= toCol && col < cols; ++col) {
    if (!IsColPrinted(col)) continue;
    const int rc = FCells.RealCol(col);
    const TPoint base = FCells.BaseCell(rc, row);
    const bool isBase = base.X == rc && base.Y == row;
    const TPoint span = FCells.CellSpan(base.X, base.Y);
    const TPoint own = isBase ? span : TPoint{0, 0};
    int cw = 0;
    for (int c = col; c <= std::min(col + own.X, cols - 1); ++c)
      cw += GetPrintColWidth(c) + (IsColPrinted(c) ? FSpacing : 0);
    const int ch = (own.Y + 1) * result;
    const TRect cu{GetPrintColOffset(col), y, GetPrintColOffset(col) + cw, y - ch};
    if (isBase) {
      const TRect d = ToDevice(cu);
      TPixelMode mode(dc);
      TCanvasSaver saver(FCanvas);
      TCellLook look;
      FCells.PrintLook(rc, row, FCanvas, look);
      FontToCanvas(FCanvas->Font, FCanvas->Font->GetSize());
      look.Brush = FCanvas->Brush->GetColor();
      IntersectClipRect(dc, d.Left, d.Top, d.Right, d.Bottom);
      if (!PaintsWhitePaper(look, d)) PaintCellBackground(FCanvas, look, d);
      TGraphicDetails gd;
      TObject* graphic = FSettings.PrintGraphics ? FCells.Graphic(rc, row, gd) : nullptr;
      const TPoint off = FCells.TextOffset();
      TRect t{d.Left + off.X, d.Top + off.Y, d.Right - off.X, d.Bottom};
      if (graphic) {
        if (gd.HAlign == haBeforeText) t.Left += gd.Width;
        else if (gd.HAlign == haAfterText) t.Right -= gd.Width;
        if (gd.VAlign == vaAboveText) t.Top += gd.Height;
        else if (gd.VAlign == vaUnderText) t.Bottom -= gd.Height;
      }
      const AnsiString text = graphic && !gd.TextToo ? AnsiString() : FCells.PrintText(rc, row);
      const int extent = PaintCellText(FCanvas, look, text, t);
      if (graphic) {
        const TRect cell{d.Left - 1, d.Top - 1, d.Right + 1, d.Bottom + 1};
        const TRect g = PlaceCellGraphic(cell, gd, look.HAlign, extent, off, look.VAlign, look.VAlign);
        if (ICellGraphicPainter* p = FCells.GraphicPainter()) p->Paint(FCanvas, graphic, rc, row, g, cell, look);
      }
      FCells.CustomDraw(FCanvas, rc, row, d);
      AddCellMarks(d);
    }
    // Borders, for every printed cell, so that the inner cells of an area
    // add the lines around it.
    unsigned sides = 0;
    switch (FSettings.Borders) {
      case pbSingle:
      case pbDouble: sides = PrintSideTop | PrintSideLeft | PrintSideRight | PrintSideBottom; break;
      case pbHorizontal:
      case pbAroundHorizontal: sides = PrintSideTop | PrintSideBottom; break;
      case pbVertical:
      case pbAroundVertical: sides = PrintSideLeft | PrintSideRight; break;
      default: break;
    }
    // The application's say is asked for with a pen of its own, so that the
    // canvas is saved only for a cell that gets lines.
    TPen& pen = *FBorderPen;
    pen.Assign(FCanvas->Pen);
    pen.SetWidth(1);
    pen.SetStyle(psSolid);
    pen.SetColor(FSettings.BorderColor);
    FCells.PrintBorder(rc, row, &pen, sides);
    if (span.X > 0) sides &= ~(PrintSideLeft | PrintSideRight);
    if (span.Y > 0) sides &= ~(PrintSideTop | PrintSideBottom);
    if (isBase && (FSettings.Borders == pbSingle || FSettings.Borders == pbDouble) && (span.X > 0 || span.Y > 0))
      sides |= PrintSideTop | PrintSideLeft;
    if (!isBase && span.Y > 0 && base.Y < row) sides &= ~PrintSideTop;
    if (!isBase && span.X > 0 && base.X < rc) sides &= ~PrintSideLeft;
    // Inner cells of an area close it at its far sides.
    if (!isBase && (span.X > 0 || span.Y > 0)) {
      if (rc == base.X + span.X) sides |= PrintSideRight;
      if (row == base.Y + span.Y) sides |= PrintSideBottom;
    }
    if (!sides) continue;
    TCanvasSaver saver(FCanvas);
    FCanvas->Pen->Assign(&pen);
    TRect bu = cu;
    if (bu.Bottom < FH + FSettings.FooterSize) {
      bu.Bottom = y - result;
      sides &= ~PrintSideBottom;
    }
    bu.Bottom = std::max(bu.Bottom, y - result * (own.Y + 1));
    const int stripRight = GetPrintColOffset(FLast + 1);
    if (bu.Right > FW && bu.Right > stripRight) bu.Right = stripRight;
    const TRect d = ToDevice(bu);
    TPixelMode mode(dc);
    const int pw = std::max(1, FCanvas->Pen->GetWidth());
    auto line = [&](int x1, int y1, int x2, int y2) {
      FCanvas->MoveTo(x1, y1);
      FCanvas->LineTo(x2, y2);
      AddCellMarks(TRect{std::min(x1, x2) - pw, std::min(y1, y2) - pw, std::max(x1, x2) + pw + 1, std::max(y1, y2) + pw + 1});
    };
    const int left = col > fromCol ? d.Left - pw : d.Left;
    const int right = col >= cols - 1 ? d.Right : d.Right - pw;
    if (sides & PrintSideLeft) line(left, d.Top, left, d.Bottom + 1);
    if (sides & PrintSideRight) line(right, d.Top, right, d.Bottom + 1);
    if (sides & PrintSideTop) line(d.Left, d.Top, d.Right + 1, d.Top);
    if (sides & PrintSideBottom) line(d.Left, d.Bottom, d.Right + 1, d.Bottom);
  }
  FPrintScale = 1.0;
  return result;
}

// ---- the page builder ------------------------------------------------------------

AnsiString TGridPrinter::PageNumberText(int nrOfPages) const {
  if (FMultiStrip) return IntToStr(FPagesInStrip + 1) + "-" + IntToStr(FStrip);
  if (!FSettings.PageNumSep.empty() && nrOfPages > 1)
    return IntToStr(FPageIndex + 1 + FSettings.PageNumberOffset) + FSettings.PageNumSep +
           IntToStr(nrOfPages + FSettings.MaxPagesOffset);
  return IntToStr(FPageIndex + 1 + FSettings.PageNumberOffset);
}

void TGridPrinter::BlockSizes(int& headerBlock, int& footerBlock) const {
  const TPrintPosition pos[] = {FSettings.Time, FSettings.Date, FSettings.PageNr, FSettings.Title};
  const int extra = std::max(0, FSettings.TitleLines()->Count() - 1);
  const bool top = std::any_of(std::begin(pos), std::end(pos), IsTop);
  const bool bottom = std::any_of(std::begin(pos), std::end(pos), IsBottom);
  headerBlock = top ? FGap + FHh + FSettings.HeaderSize + (IsTop(FSettings.Title) ? extra * FHh : 0)
                    : FSettings.HeaderSize;
  footerBlock = bottom ? 2 * (FGap + FFh) + FSettings.FooterSize + (IsBottom(FSettings.Title) ? extra * FFh : 0)
                       : FGap + FFh + FSettings.FooterSize;
}

void TGridPrinter::ExpandTitle(AnsiString& title, std::vector<AnsiString>& more, bool& html) const {
  html = false;
  more.clear();
  if (!FSettings.TitleText.empty()) {
    title = FSettings.TitleText;
    return;
  }
  TStringList* lines = FSettings.TitleLines();
  if (lines->Count() == 0) return;
  AnsiString joined;
  for (int i = 0; i < lines->Count(); ++i) joined += lines->Get(i);
  if (IsMarkup(joined, true)) {
    html = true;
    title = joined;
    return;
  }
  title = lines->Get(0);
  for (int i = 1; i < lines->Count(); ++i) more.push_back(lines->Get(i));
}

// The titles keep the size their blocks were measured with: scaled by the
// fit factor they would outgrow the space kept for them, and a narrow grid
// grown to the page would push its footer off the paper.
void TGridPrinter::PrintPageTitles(int nrOfPages) {
  FPrintScale = 1.0;
  AnsiString texts[7];
  const TDateTime now = Now();
  if (FSettings.Time != ppNone) JoinPart(texts[FSettings.Time], FSettings.Time, FormatDateTime("hh:nn", now));
  if (FSettings.Date != ppNone) JoinPart(texts[FSettings.Date], FSettings.Date, FormatDateTime(FSettings.DateFormat, now));
  if (FSettings.PageNr != ppNone) {
    AnsiString part = FSettings.PagePrefix + " " + PageNumberText(nrOfPages) + " " + FSettings.PageSuffix;
    JoinPart(texts[FSettings.PageNr], FSettings.PageNr, part);
  }
  AnsiString title;
  std::vector<AnsiString> more;
  bool html = false;
  ExpandTitle(title, more, html);
  if (FSettings.Title != ppNone && !html && !title.empty()) {
    AnsiString& t = texts[FSettings.Title];
    if (!FSettings.TitleText.empty()) JoinPart(t, FSettings.Title, title);
    else if (t.empty()) t = title;
    else t = IsLeft(FSettings.Title) ? title + " " + t : t + " " + title;
  }
  TPixelMode mode(FCanvas->GetHandle());
  TCanvasSaver saver(FCanvas);
  FCanvas->Brush->SetStyle(bsClear);
  auto drawAt = [&](TPrintPosition p, const AnsiString& s, int yUnits) {
    const AnsiString shown = Trim(s);
    if (shown.empty()) return;
    const int tw = ToUnitsX(FCanvas->TextWidth(shown));
    int x = FSettings.LeftSize;
    if (p == ppTopRight || p == ppBottomRight) x = FW - tw - FSettings.RightSize - 20;
    else if (p == ppTopCenter || p == ppBottomCenter) x = (FW - tw) / 2;
    const TPoint pt = ToDevice(TPoint{x, yUnits});
    FCanvas->TextOut(pt.X, pt.Y, shown);
    const int h = FCanvas->TextHeight(shown);
    AddBoxMarks(TRect{pt.X - h, pt.Y - h, pt.X + FCanvas->TextWidth(shown) + h, pt.Y + 2 * h});
  };
  const TPrintPosition tops[] = {ppTopLeft, ppTopRight, ppTopCenter};
  const TPrintPosition bottoms[] = {ppBottomLeft, ppBottomRight, ppBottomCenter};
  FontToCanvas(FSettings.HeaderFont(), FSettings.HeaderFont()->GetSize());
  for (TPrintPosition p : tops) drawAt(p, texts[p], -FSettings.HeaderSize);
  if (IsTop(FSettings.Title)) {
    for (size_t i = 0; i < more.size(); ++i) drawAt(FSettings.Title, more[i], -FSettings.HeaderSize - int(i + 1) * FHh);
  }
  FontToCanvas(FSettings.FooterFont(), FSettings.FooterFont()->GetSize());
  const int fy = FH + FFh + FGap + FSettings.FooterSize + int(IsBottom(FSettings.Title) ? more.size() : 0) * FFh;
  for (TPrintPosition p : bottoms) drawAt(p, texts[p], fy);
  if (IsBottom(FSettings.Title)) {
    for (size_t i = 0; i < more.size(); ++i) drawAt(FSettings.Title, more[i], fy - int(i + 1) * FFh);
  }
  if (html && FSettings.Title != ppNone) {
    TFont* f = IsTop(FSettings.Title) ? FSettings.HeaderFont() : FSettings.FooterFont();
    FontToCanvas(f, f->GetSize());
    const int hy = IsTop(FSettings.Title) ? -FSettings.HeaderSize : FH + FSettings.FooterSize + FFh;
    const TRect d = ToDevice(TRect{FSettings.LeftSize, hy, FW, hy - FHh});
    Markup(FCanvas, title, d, false, true, false, clBlue);
    FMarks.Unknown = true;  // pictures and lines of its own, wherever they reach
  }
  FPrintScale = 1.0;
}

void TGridPrinter::PrintPageBorders(int y) {
  if (!DrawingPage()) return;
  const TPrintBorders b = FSettings.Borders;
  const int leftX = FRepeatCols ? GetPrintColOffset(0) : GetPrintColOffset(FStripStart);
  const int rightX = GetPrintColOffset(FLast + 1);
  const int top = -FHeaderBlock - FSettings.TitleSpacing;
  const int bottom = y + FGap / 2;
  const TRect d = ToDevice(TRect{leftX, top, rightX, bottom});
  TPixelMode mode(FCanvas->GetHandle());
  TCanvasSaver saver(FCanvas);
  FCanvas->Pen->SetColor(clBlack);
  FCanvas->Pen->SetStyle(FSettings.BorderStyle);
  FCanvas->Pen->SetWidth(std::max(1, Round((b == pbDouble ? 10 : 2) * PixelsPerUnit)));
  auto line = [&](int x1, int y1, int x2, int y2) {
    FCanvas->MoveTo(x1, y1);
    FCanvas->LineTo(x2, y2);
  };
  if (b == pbAround || b == pbAroundVertical || b == pbAroundHorizontal) {
    FCanvas->Brush->SetStyle(bsClear);
    FCanvas->Rectangle(d.Left, d.Top, d.Right + 1, d.Bottom + 1);
  }
  if (b == pbDouble || b == pbHorizontal || b == pbAroundHorizontal) line(d.Left, d.Bottom, d.Right + 1, d.Bottom);
  if ((b == pbDouble || b == pbVertical || b == pbAroundVertical) && FRepeatCols) {
    for (int c = 0; c < FCells.FixedCols(); ++c) {
      const int x = ToDevice(TRect{GetPrintColOffset(c), 0, GetPrintColOffset(c), 0}).Left;
      line(x, d.Top, x, d.Bottom + 1);
    }
  }
  const int pw = FCanvas->Pen->GetWidth();
  AddBoxMarks(TRect{d.Left - pw, d.Top - pw, d.Right + pw + 2, d.Bottom + pw + 2});
}

void TGridPrinter::BeginPrintPage() {
  const int n = FPageIndex + 2;
  if (n < FFromPage || n > FToPage) return;
  if (FMethod == prPrint && FPrinter && FPageIndex + 1 >= FFromPage) {
    FPrinter->NewPage();
    NewPageMarks();
  }
  if ((FMethod == prPrint || FMethod == prPreview) && FEvents.OnPrintPage)
    FEvents.OnPrintPage(FEvents.Sender, FCanvas, n, FW, FH);
}

int TGridPrinter::PrintFixedAndRow(int y, int row) {
  if (FRepeatCols) PrintGridCell(y, 0, FCells.FixedCols() - 1, row);
  return PrintGridCell(y, FStripStart, FLast, row);
}

int TGridPrinter::BuildPages(TCanvas* canvas, TPrintMethod method, bool selectedOnly, int nrOfPages) {
  FCanvas = canvas;
  FMethod = method;
  FSelectedOnly = selectedOnly;
  FPrintScale = 1.0;
  FFitFactor = 1.0;
  FCachedRow = -1;
  FRepeatCols = false;
  FCancelled = false;
  FMeasureFonts.clear();
  // A counting pass measures afresh; the drawing pass after it lays out
  // the same rows.
  if (method == prCalcPrint || method == prCalcPreview) {
    FRowHeights[0].clear();
    FRowHeights[1].clear();
    FMeasuredCols = false;
  }
  const bool drawing = method == prPrint || method == prPreview;
  HDC dc = canvas->GetHandle();
  TCanvasSaver saver(canvas);
  // The metric mode with its origin at the page's top left; every layout
  // position below is in its units.
  const int oldMode = GetMapMode(dc);
  TPoint oldOrg;
  GetViewportOrgEx(dc, &oldOrg);
  SetMapMode(dc, MM_LOMETRIC);
  SetViewportOrgEx(dc, FPageArea.Left, FPageArea.Top, nullptr);
  // Text on the fonts' design advances, as a printer's page has it: a
  // preview on the screen then breaks lines and sizes columns as the print
  // does, and measuring agrees with drawing.
  const BOOL oldDesign = SetDCDesignMetrics(dc, TRUE_);
  struct TRestore {
    HDC Dc;
    int Mode;
    TPoint Org;
    BOOL Design;
    ~TRestore() {
      SetMapMode(Dc, Mode);
      SetViewportOrgEx(Dc, Org.X, Org.Y, nullptr);
      SetDCDesignMetrics(Dc, Design);
    }
  } restore{dc, oldMode, oldOrg, oldDesign};

  // Heights of the three fonts' text lines.
  {
    TPixelMode mode(dc);
    TCanvasSaver fonts(canvas);
    FontToCanvas(FSettings.HeaderFont(), FSettings.HeaderFont()->GetSize());
    FHh = ToUnitsY(canvas->TextHeight("gh"));
    FontToCanvas(FSettings.FooterFont(), FSettings.FooterFont()->GetSize());
    FFh = ToUnitsY(canvas->TextHeight("gh"));
    FontToCanvas(FSettings.Font(), FSettings.Font()->GetSize());
    FCh = ToUnitsY(canvas->TextHeight("gh"));
  }
  FGap = FCh / 8;
  // The page: the same area in both passes, so that the counting pass and
  // the drawing pass break the pages alike.
  const double dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  FW = Round(FPageArea.Width() * 254.0 / dpiX);
  FH = -Round(FPageArea.Height() * 254.0 / dpiY);
  FPixelOrigin = TPoint{Round(FPageArea.Left * 96.0 / dpiX), Round(FPageArea.Top * 96.0 / dpiY)};
  if (drawing) NewPageMarks();
  FSpacing = FSettings.UseFixedWidth ? 0 : FSettings.ColumnSpacing + 20;

  // A range reaching past the cells prints the cells there are.
  const int cols = FCells.ColCount();
  FRange.Left = std::max(FRange.Left, 0);
  FRange.Top = std::max(FRange.Top, 0);
  FRange.Right = std::min(FRange.Right, cols - 1);
  FRange.Bottom = std::min(FRange.Bottom, FCells.RowCount() - 1);
  CalcPrintColWidths();
  int total = 0, count = 0;
  for (int c = FRange.Left; c <= FRange.Right; ++c) {
    ++count;
    if (IsColPrinted(c)) total += GetPrintColWidth(c) + FSpacing;
  }
  if (FSettings.FitToPage != fpNever) {
    const int allSpacing = count * FSpacing;
    double factor = 1.0;
    if (total != allSpacing)
      factor = double(FW - FSettings.RightSize - FSettings.LeftSize - allSpacing) / double(total - allSpacing);
    if (FSettings.FitToPage == fpShrink && factor > 1) factor = 1;
    if (FSettings.FitToPage == fpGrow && factor < 1) factor = 1;
    if (FSettings.FitToPage == fpCustom && factor != 1 && FEvents.OnFitToPage) {
      bool allow = true;
      FEvents.OnFitToPage(FEvents.Sender, factor, allow);
      if (!allow) factor = 1;
    }
    if (factor > 0 && factor != 1) {
      for (int c = FRange.Left; c <= FRange.Right; ++c)
        FPrintColWidths[size_t(c)] = Round(FPrintColWidths[size_t(c)] * factor);
      FFitFactor = factor;
    }
  }
  if (FEvents.OnPrintSetColumnWidth)
    for (int c = FRange.Left; c <= FRange.Right; ++c) FEvents.OnPrintSetColumnWidth(FEvents.Sender, c, FPrintColWidths[size_t(c)]);

  const int fixedCols = std::min(FCells.FixedCols(), cols);
  const int fixedRows = FCells.FixedRows();
  const int limit = FW - FSettings.RightSize;
  auto step = [&](int c) { return IsColPrinted(c) ? GetPrintColWidth(c) + FSpacing : 0; };
  FPageIndex = 0;
  FStrip = 0;
  FMultiStrip = false;
  FLast = FRange.Left;
  while (FLast <= FRange.Right && !FCancelled) {
    // The column strip.
    FStripStart = FLast;
    FPagesInStrip = 0;
    ++FStrip;
    FRepeatCols = fixedCols > 0 && FSettings.RepeatFixedCols && FStripStart >= fixedCols &&
                  !(FStrip == 1 && FRange.Left < fixedCols);
    int fixedW = 0;
    if (FRepeatCols)
      for (int c = 0; c < fixedCols; ++c) fixedW += GetPrintColWidth(c) + FSpacing;
    int x = fixedW;
    while (x <= limit && FLast <= FRange.Right) {
      x += step(FLast);
      if (x <= limit) ++FLast;
    }
    if (x > limit) --FLast;
    FLast = std::clamp(FLast, FStripStart, FRange.Right);
    x = fixedW;
    for (int c = FStripStart; c <= FLast; ++c) x += step(c);
    FMultiStrip = FMultiStrip || FLast < FRange.Right;
    // Offsets of the strip's columns, and of the repeated fixed ones.
    const int left = FSettings.Centered ? 0 : FSettings.LeftSize;
    FPrintColOffsets[size_t(FStripStart)] = left;
    FPrintColOffsets[0] = left;
    for (int c = FStripStart; c <= FLast; ++c) FPrintColOffsets[size_t(c) + 1] = FPrintColOffsets[size_t(c)] + step(c);
    if (FRepeatCols)
      for (int c = 1; c <= fixedCols; ++c)
        FPrintColOffsets[size_t(c)] = FPrintColOffsets[size_t(c) - 1] + GetPrintColWidth(c - 1) + FSpacing;
    if (FSettings.Centered && x < FW) {
      const int m = (FW - x) / 2;
      for (int c = FStripStart; c <= FLast + 1; ++c) FPrintColOffsets[size_t(c)] += m;
      if (FRepeatCols)
        for (int c = 0; c <= fixedCols; ++c) FPrintColOffsets[size_t(c)] += m;
    }
    for (int c = FStripStart; c <= FLast + 1; ++c) FPrintColOffsets[size_t(c)] += fixedW;

    // The strip's rows.
    int footerBlock = 0;
    BlockSizes(FHeaderBlock, footerBlock);
    int row = FRange.Top, rowsOnPage = 0, y = 0;
    if (drawing && FEvents.OnPrintPage) FEvents.OnPrintPage(FEvents.Sender, FCanvas, FPageIndex + 1, FW, FH);
    while (row <= FRange.Bottom && !FCancelled) {
      const bool partial = FRange.Top > fixedRows || FRange.Bottom < FCells.RowCount() - 1;
      FCells.RowReached(row, partial);
      if (rowsOnPage == 0) {
        y = -FHeaderBlock;
        if (DrawingPage()) PrintPageTitles(nrOfPages);
        y -= FSettings.TitleSpacing;
        if (row > 0 && FSettings.RepeatFixedRows && fixedRows > 0 && (FPageIndex > 0 || FRange.Top >= fixedRows)) {
          for (int fr = 0; fr < fixedRows; ++fr) y -= PrintFixedAndRow(y, fr);
          ++rowsOnPage;
        }
      }
      if (IsRowPrinted(row)) y -= PrintFixedAndRow(y, row);
      ++row;
      ++rowsOnPage;
      bool newPage = false;
      if (FEvents.OnPrintNewPage) FEvents.OnPrintNewPage(FEvents.Sender, row, newPage);
      // The next row's whole printed height decides whether it still fits
      // above the footer, not only its text.
      int next = 0;
      if (row <= FRange.Bottom && IsRowPrinted(row)) {
        FPrintScale = FFitFactor;
        next = 2 * FGap + CalcPrintRowHeight(row) + FSettings.RowSpacing;
        FPrintScale = 1.0;
      }
      const bool full = y - next < FH + footerBlock;
      if (drawing && (full || row > FRange.Bottom || newPage)) {
        if (FEvents.OnPrintPageDone) FEvents.OnPrintPageDone(FEvents.Sender, FCanvas, row, y, FPageIndex + 1, FW, FH);
        if (FEvents.OnPrintCancel) FEvents.OnPrintCancel(FEvents.Sender, FPageIndex + 1, FCancelled);
      }
      // A break only where rows remain: a break after the last row would
      // lay out an empty page.
      if ((full || newPage) && row <= FRange.Bottom && !FCancelled) {
        PrintPageBorders(y);
        rowsOnPage = 0;
        BeginPrintPage();
        ++FPageIndex;
        ++FPagesInStrip;
        BlockSizes(FHeaderBlock, footerBlock);
      }
    }
    PrintPageBorders(y);
    FLast = FLast + 1;
    if (FLast <= FRange.Right && !FCancelled) BeginPrintPage();
    ++FPageIndex;
  }
  return FPageIndex;
}

// ---- the jobs ----------------------------------------------------------------------

void TGridPrinter::PrintRect(TPrinter* printer, TRect range, bool selectedOnly) {
  FCells.Started();
  FRange = range;
  if (!FSettings.UseDefaultOrientation)
    printer->SetOrientation(FSettings.Orientation == poLandscape ? host::poLandscape : host::poPortrait);
  FPageArea = TRect{0, 0, printer->PageWidth(), printer->PageHeight()};
  printer->Title = FSettings.JobName;
  FPrinter = printer;
  printer->BeginDoc();
  try {
    const int pages = BuildPages(printer->Canvas(), prCalcPrint, selectedOnly, -1);
    FFromPage = 1;
    FToPage = pages;
    FPageCount = pages;
    if (FEvents.OnPrintStart) {
      printer->Abort();
      FEvents.OnPrintStart(FEvents.Sender, pages, FFromPage, FToPage);
      if (FFromPage <= 0 || FToPage <= 0 || FToPage < FFromPage) {
        FPrinter = nullptr;
        return;
      }
      printer->BeginDoc();
    }
    FPageCount = FToPage;
    BuildPages(printer->Canvas(), prPrint, selectedOnly, pages);
    // A job cancelled half-way is no document: nothing is kept or sent.
    if (FCancelled) printer->Abort();
    else printer->EndDoc();
  } catch (...) {
    FPrinter = nullptr;
    if (printer->Printing()) printer->Abort();
    throw;
  }
  FPrinter = nullptr;
  FCells.Done();
}

void TGridPrinter::PreviewRect(TCanvas* canvas, TRect display, TRect range, bool selectedOnly) {
  FCells.Started();
  FRange = range;
  FPageArea = display;
  try {
    const int pages = BuildPages(canvas, prCalcPreview, selectedOnly, -1);
    FPageCount = pages;
    int from = 1, to = pages;
    if (FEvents.OnPrintStart) FEvents.OnPrintStart(FEvents.Sender, pages, from, to);
    if (from > 0 && to > 0 && to >= from) BuildPages(canvas, prPreview, selectedOnly, pages);
  } catch (...) {
    FCells.Done();
    throw;
  }
  FCells.Done();
}

void TGridPrinter::DrawRect(TCanvas* canvas, TRect display, TRect range) {
  (void)display;
  FRange = range;
  FFromPage = FToPage = FPageCount = 1;
  FPageArea = canvas->GetClipRect();
  FRowHeights[0].clear();
  FRowHeights[1].clear();
  FMeasuredCols = false;
  BuildPages(canvas, prPrint, false, 1);
}

// ---- a plain cell store ----------------------------------------------------------

TPoint TStorePrintCells::BaseCell(int realCol, int row) {
  const TPoint b = FStore.BaseCell(realCol, FStore.DisplToReal(row));
  return TPoint{b.X, FStore.RealToDispl(b.Y)};
}

void TStorePrintCells::PrintLook(int realCol, int row, TCanvas* canvas, TCellLook& look) {
  const bool fixed = realCol < FStore.FixedCols() || row < FStore.FixedRows();
  canvas->Font->Assign(fixed ? FSettings.FixedFont() : FSettings.Font());
  canvas->Brush->SetColor(fixed ? clBtnFace : clWindow);
  canvas->Brush->SetStyle(bsSolid);
  look = TCellLook{};
  look.Brush = canvas->Brush->GetColor();
  look.EnableHTML = false;
}

}  // namespace grid
