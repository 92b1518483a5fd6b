// The row printer's record of what is on the printer's page, by which a
// cell's background is left out where it would paint white paper white.
// A grid of white cells without lines is most of what is printed, and on a
// PDF page every fill is kept in the document, even one that shows nothing.
#include <algorithm>
#include <climits>

#include "controls/grid/gridprint.h"
#include "host/forms/Printers.h"
#include "host/gdi/gdi.h"

namespace grid {

using namespace host;

// A fresh sheet: nothing on it but what the application's handlers may
// put anywhere (OnPrintPage gets the canvas before the rows).
void TGridPrinter::NewPageMarks() {
  const double dpi = GetDeviceCaps(FCanvas->GetHandle(), LOGPIXELSX);
  const int width = FPixelOrigin.X + static_cast<int>(FPageArea.Width() * 96.0 / dpi) + 2;
  FMarks.Reach.assign(static_cast<size_t>(std::max(0, width)), INT_MIN);
  FMarks.Boxes.clear();
  FMarks.Unknown = FEvents.OnPrintPage != nullptr || FCells.HasCustomDraw();
}

// Marks in r, which the page's later cells lie below: everything above
// its bottom row counts as marked in its columns.
void TGridPrinter::AddCellMarks(const TRect& r) {
  const int from = std::max(r.Left, 0), to = std::min(r.Right, static_cast<int>(FMarks.Reach.size()));
  for (int x = from; x < to; ++x) FMarks.Reach[size_t(x)] = std::max(FMarks.Reach[size_t(x)], r.Bottom);
}

void TGridPrinter::AddBoxMarks(const TRect& r) { FMarks.Boxes.push_back(r); }

// Whether painting look's background over d changes nothing on the page:
// a plain white fill on a printer's sheet where nothing has been drawn yet.
// A preview's page is whatever the canvas held, and keeps its fills.
bool TGridPrinter::PaintsWhitePaper(const TCellLook& look, const TRect& d) const {
  if (FMethod != prPrint || !FPrinter || FCanvas != FPrinter->Canvas() || FMarks.Unknown) return false;
  if (look.Brush == clNone || look.ColorTo != clNone || ColorToRGB(look.Brush) != RGB(255, 255, 255)) return false;
  if (d.Left < 0 || d.Right > static_cast<int>(FMarks.Reach.size())) return false;
  for (int x = d.Left; x < d.Right; ++x)
    if (FMarks.Reach[size_t(x)] > d.Top) return false;
  for (const TRect& b : FMarks.Boxes)
    if (b.Left < d.Right && d.Left < b.Right && b.Top < d.Bottom && d.Top < b.Bottom) return false;
  return true;
}

}  // namespace grid
