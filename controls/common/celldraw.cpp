/*
 * Paints the banded gradients, the two-part "Vista" fill and the rounded selection frame on a host
 * canvas, plus small colour and range helpers. DrawVistaGradient and DrawSelectionGradient are
 * built from DrawGradient, FillBox and Line. Those set the canvas pen and brush and leave them
 * set, so a caller sees the last colour drawn. Colours pass through ColorToRGB before their
 * channels are split or mixed.
 */
#include "controls/common/celldraw.h"

#include <vector>
#include <cmath>

namespace common {

using namespace host;

namespace {

// std::nearbyint follows the current rounding mode; in the default mode halves go to the even
// neighbour, so 2.5 gives 2 and 7.5 gives 8.
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

// The pen takes the fill colour, solid and one pixel wide, so the outline Rectangle draws cannot
// show as a border of another colour.
void FillBox(TCanvas* cv, TColor c, int l, int t, int r, int b) {
  cv->Pen->SetColor(c);
  cv->Pen->SetStyle(psSolid);
  cv->Pen->SetWidth(1);
  cv->Brush->SetColor(c);
  cv->Brush->SetStyle(bsSolid);
  cv->Rectangle(l, t, r, b);
}

// Only the pen colour is set; its style and width stay as the previous drawing left them.
void Line(TCanvas* cv, TColor c, int x1, int y1, int x2, int y2) {
  cv->Pen->SetColor(c);
  cv->MoveTo(x1, y1);
  cv->LineTo(x2, y2);
}

}  // namespace

int Max(int a, int b) { return a > b ? a : b; }
int Min(int a, int b) { return a < b ? a : b; }

int CheckLimits(int value, int minV, int maxV) {
  if (minV == maxV) return value;
  if (minV > 0 && value < minV) return minV;
  if (maxV > 0 && value > maxV) return maxV;
  return value;
}

// Each channel is x + round((y - x) / (to - from) * pos), clamped to 0..255. For example, red 0 to
// 255 over from 0, to 10 at pos 5 gives 0 + round(127.5) = 128.
TColor GradientAt(TColor color, TColor colorTo, int from, int pos, int to) {
  if (colorTo == clNone) return color;
  // A zero-length gradient has only its first colour.
  if (to == from) return static_cast<TColor>(ColorToRGB(color));
  COLORREF a = ColorToRGB(color), b = ColorToRGB(colorTo);
  auto ch = [&](int x, int y) {
    return std::clamp(x + Round(static_cast<double>(y - x) / (to - from) * pos), 0, 255);
  };
  return static_cast<TColor>(RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)),
                                 ch(GetBValue(a), GetBValue(b))));
}

// Halves each channel with a shift, so (200, 101, 0) becomes (100, 50, 0).
TColor DarkenColor(TColor color) {
  COLORREF c = ColorToRGB(color);
  return static_cast<TColor>(RGB(GetRValue(c) >> 1, GetGValue(c) >> 1, GetBValue(c) >> 1));
}

// All four bounds are inclusive.
bool IsInGridRect(const TGridRect& r, int aCol, int aRow) {
  return aCol >= r.Left && aCol <= r.Right && aRow >= r.Top && aRow <= r.Bottom;
}

void DrawGradient(TCanvas* cv, TColor fromColor, TColor toColor, int steps, TRect r, bool horizontal) {
  if (toColor == clNone) {
    FillBox(cv, static_cast<TColor>(ColorToRGB(fromColor)), r.Left, r.Top, r.Right, r.Bottom);
    return;
  }
  // Zero or negative steps are drawn as a single band, which also keeps band finite.
  if (steps <= 0) steps = 1;
  COLORREF a = ColorToRGB(fromColor), b = ColorToRGB(toColor);
  const int extent = horizontal ? r.Width() : r.Height();
  double band = static_cast<double>(extent) / steps;
  auto colour = [&](int i) {
    // Band i is i/steps of the way, so the last band stops short of toColor: from 0 to 255 in 4
    // steps, band 3 is round(191.25) = 191.
    auto ch = [&](int x, int y) { return x + Round(static_cast<double>(i) * (y - x) / steps); };
    return static_cast<TColor>(RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)),
                                   ch(GetBValue(a), GetBValue(b))));
  };
  // The bands overlap (each is one pixel longer than its share) and a later
  // band covers the earlier one. Where the bands are thinner than a pixel,
  // most are painted over at once: the colour each pixel ends with is worked
  // out first and runs of one colour are filled once, with the same pixels.
  // The offset is kept in full: a band past 65535 pixels must not wrap back
  // over the start of the rectangle.
  const int size = Round(band) + 1;
  // A negative extent, or one too large to buffer, falls back to painting every band directly,
  // later bands over earlier ones.
  if (extent < 0 || static_cast<long long>(extent) + size > (1 << 24)) {
    for (int i = 0; i < steps; ++i) {
      int ofs = Round(i * band);
      if (horizontal) FillBox(cv, colour(i), r.Left + ofs, r.Top, r.Left + ofs + size, r.Bottom);
      else FillBox(cv, colour(i), r.Left, r.Top + ofs, r.Right, r.Top + ofs + size);
    }
    return;
  }
  // Trace for extent 10 and 4 steps: band is 2.5 and size is 3. The offsets are 0, 2, 5 and 8, so
  // the runs are 0-1, 2-4, 5-7 and 8-10. Pixel 10 lies one past the rectangle, as in the direct
  // path. The buffer holds every pixel a band can reach.
  std::vector<TColor> last(static_cast<size_t>(std::max(extent, 0) + size + 1), clNone);
  int end = 0;
  for (int i = 0; i < steps; ++i) {
    int ofs = Round(i * band);
    if (ofs < 0) continue;
    TColor c = colour(i);
    for (int p = ofs; p < ofs + size && p < static_cast<int>(last.size()); ++p) last[static_cast<size_t>(p)] = c;
    end = std::max(end, std::min(ofs + size, static_cast<int>(last.size())));
  }
  // The pen and brush end as the last band left them, as before; the runs
  // themselves are plain fills of the same pixels.
  if (end > 0) {
    cv->Pen->SetColor(last[static_cast<size_t>(end - 1)]);
    cv->Pen->SetStyle(psSolid);
    cv->Pen->SetWidth(1);
    cv->Brush->SetStyle(bsSolid);
  }
  // Pixels no band reached stay clNone and are skipped, not filled.
  for (int p = 0; p < end;) {
    int q = p + 1;
    while (q < end && last[static_cast<size_t>(q)] == last[static_cast<size_t>(p)]) ++q;
    if (last[static_cast<size_t>(p)] != clNone) {
      cv->Brush->SetColor(last[static_cast<size_t>(p)]);
      if (horizontal) cv->FillRect(TRect{r.Left + p, r.Top, r.Left + q, r.Bottom});
      else cv->FillRect(TRect{r.Left, r.Top + p, r.Right, r.Top + q});
    }
    p = q;
  }
  if (end > 0) cv->Brush->SetColor(last[static_cast<size_t>(end - 1)]);
}

void DrawVistaGradient(TCanvas* cv, TRect r, TColor color, TColor colorTo, TColor mirrorColor,
                       TColor mirrorColorTo, bool vertical, TColor borderColor, bool sidesOnly,
                       bool fill) {
  if (fill && color != clNone) {
    if (mirrorColor != clNone) {
      TRect a = r, b = r;
      // A vertical split gives top and bottom halves, each shaded top to bottom; otherwise left
      // and right halves are shaded side by side. With a height of 21 the upper half gets 10 rows.
      if (vertical) a.Bottom = b.Top = r.Top + r.Height() / 2;
      else a.Right = b.Left = r.Left + r.Width() / 2;
      DrawGradient(cv, color, colorTo, 128, a, !vertical);
      DrawGradient(cv, mirrorColor, mirrorColorTo, 128, b, !vertical);
    } else if (colorTo == clNone) {
      // The plain fill reaches one row past r.Bottom.
      FillBox(cv, color, r.Left, r.Top, r.Right, r.Bottom + 1);
    } else {
      DrawGradient(cv, color, colorTo, 128, r, !vertical);
    }
  }
  if (borderColor != clNone) {
    // Only the left column and the column at Right - 1 are drawn; the top and bottom edges are
    // left alone.
    if (sidesOnly) {
      Line(cv, borderColor, r.Left, r.Top, r.Left, r.Bottom);
      Line(cv, borderColor, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
    } else {
      cv->Brush->SetColor(borderColor);
      cv->FrameRect(r);
    }
  }
}

void DrawSelectionGradient(TCanvas* cv, TColor c1, TColor c2, TColor c3, TColor c4, TColor c5,
                           TColor c6, TColor c7, TColor c8, TColor c9, TRect r, TGradientPart part) {
  // B is two rows above r.Bottom, so the frame sits inside r with rows below it untouched.
  const int L = r.Left, T = r.Top, R = r.Right - 1, B = r.Bottom - 2;
  const bool left = part == gpFull || part == gpLeft;
  const bool right = part == gpFull || part == gpRight;
  const int mid = T + (B - T) / 2;
  Line(cv, c5, L, T + 1, R, T + 1);
  if (left) Line(cv, c5, L + 1, T + 1, L + 1, mid);
  if (right) Line(cv, c5, R - 2, T + 1, R - 2, mid);
  Line(cv, c6, L, B - 1, R, B - 1);
  if (left) Line(cv, c6, L + 1, mid, L + 1, B - 1);
  if (right) Line(cv, c6, R - 2, mid, R - 2, B - 1);
  // The outer c7 lines are shortened by 2 on each side that has an edge, leaving the ends to the
  // corner pixels; gpMiddle has no sides, so its lines run the full width from L to R.
  const int a = left ? 2 : 0, b = right ? 2 : 0;
  Line(cv, c7, L + a, T, R - b, T);
  Line(cv, c7, L + a, B, R - b, B);
  if (right) Line(cv, c7, R - 1, T + 2, R - 1, B - 1);
  if (left) Line(cv, c7, L, T + 2, L, B - 1);
  auto corners = [&](int x0, int x1) {
    // x0 is the outer column, x1 the inner one.
    for (TPoint p : {Point(x1, T), Point(x1, T + 1), Point(x0, T + 1), Point(x1, B), Point(x1, B - 1),
                     Point(x0, B - 1)})
      cv->SetPixel(p.X, p.Y, c8);
    cv->SetPixel(x0, T, c9);
    cv->SetPixel(x0, B, c9);
  };
  if (left) corners(L, L + 1);
  if (right) corners(R - 1, R - 2);
  TRect in{L + a, T + 2, R - b, B - 1};
  // With c2 and c3 both set, the upper half shades from c1 to c2 and the lower half from c3 to c4,
  // each in 16 bands top to bottom.
  if (c2 == clNone) {
    FillBox(cv, c1, in.Left, in.Top, in.Right, in.Bottom);
  } else if (c3 == clNone) {
    DrawGradient(cv, c1, c2, 16, in, false);
  } else {
    TRect up = in, down = in;
    up.Bottom = down.Top = in.Top + in.Height() / 2;
    DrawGradient(cv, c1, c2, 16, up, false);
    DrawGradient(cv, c3, c4, 16, down, false);
  }
}

}  // namespace common
