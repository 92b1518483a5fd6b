// Rotated text placement.
#include "controls/grid/rotatedtext.h"

#include <cmath>
#include <cstdlib>


namespace grid {

using namespace host;

void PlaceRotatedText(TRect& r, TAlignment hAlign, TVAlignment vAlign, int a, int b, int c, int d, int angle) {
  // GDI turns text counter-clockwise about its top-left corner, so each
  // quarter of the circle puts that corner on another side of the box the
  // turned text spans: w = a + b wide, h = c + d high.
  const int w = r.Width(), h = r.Height();
  int left = r.Left, top = r.Top;
  if (angle <= 90) {
    if (hAlign == taRightJustify) left = r.Right - a - b;
    else if (hAlign == taCenter) left = r.Left + (w - b - a) / 2;
    if (vAlign == vtaTop) top = r.Top + c;
    else if (vAlign == vtaCenter) top = r.Top + c + (h - c - d) / 2;
    else top = r.Bottom - d;
  } else if (angle <= 180) {
    if (hAlign == taLeftJustify) left = r.Left + a;
    else if (hAlign == taRightJustify) left = r.Right - b;
    else left = r.Right - (b + w - a) / 2;
    if (vAlign == vtaTop) top = r.Top + c + d;
    else if (vAlign == vtaCenter) top = r.Top + c + d + (h - c - d) / 2;
    else top = r.Bottom;
  } else if (angle <= 270) {
    if (hAlign == taLeftJustify) left = r.Left + a + b;
    else if (hAlign == taRightJustify) left = r.Right;
    else left = r.Right - (w - b - a) / 2;
    if (vAlign == vtaTop) top = r.Top + d;
    else if (vAlign == vtaCenter) top = r.Top + d + (h - c - d) / 2;
    else top = r.Bottom - c;
  } else {
    if (hAlign == taLeftJustify) left = r.Left + b;
    else if (hAlign == taRightJustify) left = r.Right - a;
    else left = r.Left + (b + w - a) / 2;
    if (vAlign == vtaCenter) top = r.Top + (h - c - d) / 2;
    else if (vAlign == vtaBottom) top = r.Bottom - d - c;
  }
  r.Left = left;
  r.Top = top;
}

void CalcTextPos(TCanvas* canvas, TRect& r, int angle, const AnsiString& text, TAlignment hAlign,
                 TVAlignment vAlign) {
  const TSize ext = canvas->TextExtent(text);
  r = TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
  const double t = angle * 3.14159265358979323846 / 180.0;
  auto proj = [](double v) { return std::abs(static_cast<int>(std::trunc(v))); };
  PlaceRotatedText(r, hAlign, vAlign, proj(ext.cx * std::cos(t)), proj(ext.cy * std::sin(t)),
                   proj(ext.cx * std::sin(t)), proj(ext.cy * std::cos(t)), angle);
}

TSize RotatedTextSize(TSize upright, int angle) {
  // Each side of the turned box is the sum of two projections. (Taking
  // their difference, as the measuring was first written, is exact only at
  // multiples of 90 degrees and cuts off text at any angle between.)
  const double t = angle * 3.14159265358979323846 / 180.0;
  auto proj = [](double v) { return std::abs(static_cast<int>(std::trunc(v))); };
  const int w = upright.cx, h = upright.cy;
  return TSize{proj(h * std::sin(t)) + proj(w * std::cos(t)) + 12, proj(h * std::cos(t)) + proj(w * std::sin(t)) + 12};
}

}  // namespace grid
