/*
 * Paints gauge cells and small shapes onto a canvas. DrawGauge fills and frames the cell, clamps
 * the percentage, hands the bar to StackedBar or PlainBar, writes the text and redraws the frame
 * last. Both bar painters measure in u, the cell's extent along the bar less the two frame pixels.
 * They fill each piece through FillLevel, either solid or as a two-halved gradient. DrawShape and
 * DrawTriangle stand apart and set their own pen and brush.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/common/celldraw.h"

namespace common {

using namespace host;

namespace {

// nearbyint follows the current rounding mode, which by default rounds halves to even: 2.5 gives 2
// and 3.5 gives 4.
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

// One level's fill: two gradient halves across the bar meeting in Color,
// or Color plain.
void FillLevel(TCanvas* cv, const TRect& r, TColor c, TColor cTo, const TGaugeSettings& s) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  if (!s.ShowGradient) {
    cv->Brush->SetStyle(bsSolid);
    cv->Brush->SetColor(c);
    cv->FillRect(r);
    return;
  }
  // The split crosses the bar's thickness: top and bottom for a horizontal bar, left and right for
  // a vertical one. With an odd thickness the second half gets the extra pixel, so 7 gives 3 and
  // 4.
  TRect a = r, b = r;
  bool horizontalBar = s.Orientation == goHorizontal;
  if (horizontalBar) a.Bottom = b.Top = r.Top + r.Height() / 2;
  else a.Right = b.Left = r.Left + r.Width() / 2;
  DrawGradient(cv, cTo, c, s.Steps, a, !horizontalBar);
  DrawGradient(cv, c, cTo, s.Steps, b, !horizontalBar);
}

// Lays level 0, level 1 and level 3 end to end, each sized by its own share of the percentage
// range between the thresholds. With u=100, thresholds 50 and 80 and p=90, the pieces are 50, 30
// and 10 pixels; at p=40 only 40 pixels of level 0 are drawn. A vertical bar grows upward from the
// bottom.
void StackedBar(TCanvas* cv, const TRect& r, int p, int u, const TGaugeSettings& s) {
  const bool hz = s.Orientation == goHorizontal;
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  int s1 = Round(std::min(p, s.Level1Perc) / 100.0 * u);
  FillLevel(cv, hz ? Rect(L + 1, T + 1, L + 1 + s1, B - 1) : Rect(L + 1, B - s1, R - 1, B - 1), s.Level0Color,
            s.Level0ColorTo, s);
  if (p < s.Level1Perc) return;
  int s2 = Round(double(u) * (std::min(p, s.Level2Perc) - s.Level1Perc) / 100);
  FillLevel(cv, hz ? Rect(L + 1 + s1, T + 1, L + 1 + s1 + s2, B - 1) : Rect(L + 1, B - s1 - s2, R - 1, B - s1),
            s.Level1Color, s.Level1ColorTo, s);
  if (p < s.Level2Perc) return;
  // At exactly 100 the last segment takes what rounding left, so the bar
  // ends at the frame.
  int s3 = p == 100 ? u - s1 - s2 : Round(double(u) * (p - s.Level2Perc) / 100);
  int top2 = B - s1 - s2;
  FillLevel(cv,
            hz ? Rect(L + 1 + s1 + s2, T + 1, L + 1 + s1 + s2 + s3, B - 1)
               : Rect(L + 1, top2 - s3 - 1, R - 1, top2 - 1),
            s.Level3Color, s.Level3ColorTo, s);
}

void PlainBar(TCanvas* cv, const TRect& r, int p, int u, const TGaugeSettings& s) {
  const bool hz = s.Orientation == goHorizontal;
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  TColor c = s.Level2Color, cTo = s.Level2ColorTo;
  // One colour pair is picked by where p falls. With thresholds 50 and 80, p=30 takes level 0,
  // p=60 level 1, p=85 level 2 and 100 level 3.
  if (p < s.Level1Perc) c = s.Level0Color, cTo = s.Level0ColorTo;
  else if (p < s.Level2Perc) c = s.Level1Color, cTo = s.Level1ColorTo;
  else if (p >= 100) c = s.Level3Color, cTo = s.Level3ColorTo;
  if (s.CompletionSmooth) {
    int n = Round(p / 100.0 * u);
    FillLevel(cv, hz ? Rect(L + 1, T + 1, L + 1 + n, B - 1) : Rect(L + 1, B - 1 - n, R - 1, B - 1), c, cTo, s);
    return;
  }
  int n = Round(double(p) * u / 100);
  auto block = [&](int from, int size) {  // from: offset from the bar's start (L + 2 or B - 2)
    FillLevel(cv, hz ? Rect(L + 2 + from, T + 2, L + 2 + from + size, B - 2)
                     : Rect(L + 2, B - 2 - from - size, R - 2, B - 2 - from),
              c, cTo, s);
  };
  // Up to 9 pixels make one block a pixel shorter than n, so n=1 draws nothing.
  if (n <= 9) {
    if (n > 1) block(0, n - 1);
    return;
  }
  // Otherwise 7-pixel blocks sit on a 9-pixel pitch, and a leftover of more than 2 pixels gets a
  // shorter last block. For n=30 that gives blocks at 0, 9 and 18, then one of 2 pixels at 27.
  for (int i = 0; i < n / 9; ++i) block(9 * i, 7);
  if (n % 9 > 2) block(9 * (n / 9), n % 9 - 1);
  cv->Brush->SetStyle(bsClear);
}

}  // namespace

void DrawGauge(TCanvas* cv, TRect r, int percentage, const TGaugeSettings& s) {
  // Without a border the frame takes the background colour and vanishes into the cell.
  const TColor frame = s.ShowBorder ? s.BorderColor : s.BackgroundColor;
  cv->Brush->SetStyle(bsSolid);
  cv->Brush->SetColor(s.BackgroundColor);
  cv->Pen->SetStyle(psSolid);
  cv->Pen->SetWidth(1);
  cv->Pen->SetColor(frame);
  cv->Rectangle(r);
  const int u = (s.Orientation == goHorizontal ? r.Width() : r.Height()) - 2;
  // Above 100 percent the bar would leave the cell; it is drawn full.
  const int p = std::min(percentage, 100);
  // A percentage of zero or less, or a cell with no inner length, draws no bar.
  if (p > 0 && u > 0) {
    if (s.Stacked) StackedBar(cv, r, p, u, s);
    else PlainBar(cv, r, p, u, s);
  }
  if (s.ShowPercentage) {
    cv->Brush->SetStyle(bsClear);
    if (s.Font) {
      cv->Font->SetName(s.Font->GetName());
      cv->Font->SetSize(s.Font->GetSize());
      cv->Font->SetStyle(s.Font->GetStyle());
    }
    cv->Font->SetColor(s.FontColor);
    // The text keeps the percentage as given, so 130 reads 130% over a full bar.
    AnsiString t = IntToStr(percentage) + "%";
    TSize ext = cv->TextExtent(t);
    int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
    if (s.Orientation == goHorizontal) {
      cv->TextOut(cx - ext.cx / 2, cy - ext.cy / 2, t);
    } else {
      // A quarter turn makes the text read upward from its start point, so x is offset by half the
      // text's height and y by half its width. The orientation is reset afterwards so later text
      // is level.
      cv->Font->SetOrientation(900);
      cv->TextOut(cx - ext.cy / 2, cy + ext.cx / 2, t);
      cv->Font->SetOrientation(0);
    }
  }
  // The frame is drawn again with a clear brush so that neither the bar nor the text covers it.
  cv->Pen->SetColor(frame);
  cv->Brush->SetStyle(bsClear);
  cv->Rectangle(r);
}

void DrawShape(TCanvas* cv, int x, int y, int w, int h, TCellShape shape, TColor fill, TColor border) {
  cv->Brush->SetStyle(bsSolid);
  cv->Brush->SetColor(fill);
  cv->Pen->SetStyle(psSolid);
  cv->Pen->SetColor(border);
  if ((shape == csCircle || shape == csSquare || shape == csRoundSquare) && w != h) w = h = std::min(w, h);
  auto poly = [&](std::initializer_list<TPoint> pts) { cv->Polygon(std::vector<TPoint>(pts)); };
  // Ten points at 36-degree steps clockwise from the top; the odd ones lie at a third of the
  // radius as the inner corners.
  auto star = [&] {
    std::vector<TPoint> p;
    int cx = x + w / 2, cy = y + h / 2;
    for (int k = 0; k < 10; ++k) {
      double a = k * 36 * M_PI / 180, rx = w / 2, ry = h / 2;
      if (k % 2) rx /= 3, ry /= 3;
      p.push_back({cx + Round(std::sin(a) * rx), cy - Round(std::cos(a) * ry)});
    }
    return p;
  };
  switch (shape) {
    case csRectangle:
    case csSquare: cv->Rectangle(x + 1, y + 1, x + w - 1, y + h - 1); break;
    case csCircle:
    case csEllips: cv->Ellipse(x, y, x + w, y + h); break;
    case csTriangleLeft: poly({{x + w, y}, {x + w, y + h}, {x, y + h / 2}}); break;
    case csTriangleRight: poly({{x, y}, {x, y + h}, {x + w, y + h / 2}}); break;
    case csTriangleUp: poly({{x, y + h}, {x + w, y + h}, {x + w / 2, y}}); break;
    case csTriangleDown: poly({{x, y}, {x + w, y}, {x + w / 2, y + h}}); break;
    case csDiamond: {
      int a = w / 2, b = h / 2;
      poly({{x, y + b}, {x + a, y}, {x + 2 * a, y + b}, {x + a, y + 2 * b}});
      break;
    }
    case csLineVert: cv->Rectangle(x + w / 2, y, x + w / 2 + 1, y + h); break;
    case csLineHorz: cv->Rectangle(x, y + h / 2, x + w, y + h / 2 + 1); break;
    case csRoundRect:
    case csRoundSquare: cv->RoundRect(x, y, x + w, y + h, 10, 10); break;
    case csStar: cv->Polygon(star()); break;
    case csHalfStar: {
      // Points 0 and 5 are the top tip and the inner point straight below it; together with 6 to 9
      // they outline the star's left half.
      auto s = star();
      cv->Polygon(std::vector<TPoint>{s[0], s[5], s[6], s[7], s[8], s[9]});
      break;
    }
    case csArrowUp:
    case csArrowDown: {
      // An even width lets the quarters line up: w=21 becomes 20 and q=5, so the head spans the
      // full width and the shaft runs from x+5 to x+15.
      w -= w % 2;
      int q = w / 4, m = y + h / 2;
      int tip = shape == csArrowUp ? y : y + h, tail = shape == csArrowUp ? y + h : y;
      poly({{x, m}, {x + w / 2, tip}, {x + w, m}, {x + 3 * q, m}, {x + 3 * q, tail}, {x + q, tail}, {x + q, m}});
      break;
    }
    case csArrowLeft:
    case csArrowRight: {
      h -= h % 2;
      int q = h / 4, m = x + w / 2;
      int tip = shape == csArrowLeft ? x : x + w, tail = shape == csArrowLeft ? x + w : x;
      poly({{tip, y + h / 2}, {m, y}, {m, y + q}, {tail, y + q}, {tail, y + 3 * q}, {m, y + 3 * q}, {m, y + h}});
      break;
    }
    default: break;  // no such shape: nothing
  }
}

void DrawTriangle(TCanvas* cv, int x, int y, TColor color) {
  cv->Pen->SetStyle(psSolid);
  cv->Pen->SetColor(color);
  cv->Brush->SetStyle(bsSolid);
  cv->Brush->SetColor(color);
  cv->Polygon(std::vector<TPoint>{{x - 3, y}, {x + 3, y}, {x, y + 3}});
}

}  // namespace common
