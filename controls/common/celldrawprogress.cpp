#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "controls/common/celldraw.h"
#include "host/forms/StdCtrls.h"

namespace common {

using namespace host;

namespace {

int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

void SolidPenBrush(TCanvas* cv, TColor c) {
  cv->Pen->SetColor(c);
  cv->Pen->SetStyle(psSolid);
  cv->Pen->SetWidth(1);
  cv->Brush->SetColor(c);
  cv->Brush->SetStyle(bsSolid);
}

void Frame(TCanvas* cv, const TRect& r, TColor c) {
  cv->Brush->SetColor(c);
  cv->Brush->SetStyle(bsSolid);
  cv->FrameRect(r);
}

}  // namespace

void DrawProgressLin(TCanvas* cv, TRect r, TColor barColor, TColor barTextColor, TColor restColor,
                     TColor restTextColor, double value, int xMargin, int yMargin, double minV, double maxV,
                     const AnsiString& format, TColor borderColor, bool lowerText) {
  TColor saved = cv->Brush->GetColor();
  SolidPenBrush(cv, barColor);
  cv->Font->SetColor(barTextColor);
  AnsiString caption;
  int p;
  if (!format.empty()) {
    bool integral = format.find_first_of("dDuU") != AnsiString::npos;
    caption = integral ? Format(format, {Round(value)}) : Format(format, {value});
    // An empty range has no fraction: the bar is full once the value
    // reaches it, instead of a division by zero.
    p = maxV == minV ? (value >= maxV ? 100 : 0) : Round((value - minV) * 100 / (maxV - minV));
  } else {
    caption = IntToStr(Round(value)) + "%";
    p = Round(value);
  }
  p = std::clamp(p, 0, 100);
  r = Rect(r.Left + xMargin, r.Top + yMargin, r.Right - xMargin, r.Bottom - yMargin);
  TSize ext = cv->TextExtent(caption);
  int tx = r.Left + (r.Width() - ext.cx) / 2;
  int ty = r.Top + (lowerText ? (r.Height() + ext.cy) / 2 : (r.Height() - ext.cy) / 2);
  int split = r.Left + Round(double(r.Width()) * p / 100);
  cv->TextRect(Rect(r.Left, r.Top, split, r.Bottom), tx, ty, caption);
  SolidPenBrush(cv, restColor);
  cv->Font->SetColor(restTextColor);
  cv->TextRect(Rect(split, r.Top, r.Right, r.Bottom), tx, ty, caption);
  r = Rect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
  if (borderColor != clNone) Frame(cv, r, borderColor);
  r = Rect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
  Frame(cv, r, saved);
  cv->Brush->SetColor(saved);
}

void DrawProgressPie(TCanvas* cv, TRect r, TColor color, int percentage, bool flag) {
  (void)flag;
  const int w = r.Width(), h = r.Height();
  const int cx = r.Left + w / 2, cy = r.Top + h / 2;
  const double a = percentage / 100.0 * 2 * M_PI;
  const TPoint tip{cx + Round((w + 1) * 0.5 * std::sin(a)), cy - Round((h + 1) * 0.5 * std::cos(a))};
  auto outline = [&](bool fill) {
    cv->Pen->SetColor(0x808080);
    cv->Pen->SetStyle(psSolid);
    cv->Pen->SetWidth(1);
    if (!fill) cv->Brush->SetStyle(bsClear);
    cv->Ellipse(r);
    cv->MoveTo(cx, r.Top);
    cv->LineTo(cx, cy);
    cv->LineTo(tip.X, tip.Y);
  };
  outline(true);
  // The sector is filled as a figure of its own: a flood fill from a fixed
  // seed spread over the rest of the disc for small percentages and, with
  // the flag, began above the circle and flooded the cell around it.
  int pc = std::clamp(percentage, 0, 100);
  if (pc > 0) {
    std::vector<TPoint> pts{{cx, cy}};
    int steps = std::max(2, pc * 2);
    for (int i = 0; i <= steps; ++i) {
      double t = double(i) / steps * pc / 100.0 * 2 * M_PI;
      pts.push_back({cx + Round(w * 0.5 * std::sin(t)), cy - Round(h * 0.5 * std::cos(t))});
    }
    cv->Pen->SetColor(color);
    cv->Brush->SetColor(color);
    cv->Brush->SetStyle(bsSolid);
    cv->Polygon(pts);
    TBrushStyle keep = cv->Brush->GetStyle();
    outline(false);
    cv->Brush->SetStyle(keep);
  }
  cv->Brush->SetColor(color);
  cv->Brush->SetStyle(bsSolid);
}

void DrawRangeIndicator(TCanvas* cv, TRect r, int value, int range, bool showValue, TColor negColor,
                        TColor posColor) {
  r = Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
  const int half = r.Width() / 2, mid = r.Left + half;
  range = std::abs(range);
  value = std::clamp(value, -range, range);
  // A zero range shows no bar rather than dividing by it.
  int n = range == 0 ? 0 : Round(double(value) * half / range);
  if (value < 0) {
    SolidPenBrush(cv, negColor);
    cv->Rectangle(mid + n, r.Top, mid, r.Bottom);
  } else {
    SolidPenBrush(cv, posColor);
    cv->Rectangle(mid, r.Top, mid + n, r.Bottom);
  }
  if (showValue) {
    AnsiString t = IntToStr(value);
    HDC dc = cv->GetHandle();
    int old = SetBkMode(dc, TRANSPARENT);
    cv->Brush->SetStyle(bsClear);
    SetTextColor(dc, ColorToRGB(cv->Font->GetColor()));
    DrawTextA(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_SINGLELINE | DT_CENTER);
    SetBkMode(dc, old);
  }
}

void DrawErrorLines(TWinControl* owner, TCanvas* cv, const AnsiString& text, TRect r, int vOffset, int errPos,
                    int errLen) {
  if (!owner) return;
  const int len = static_cast<int>(text.size());
  auto* edit = New<TEdit>(owner);
  std::unique_ptr<TEdit> guard(edit);
  edit->SetVisible(false);
  edit->SetParent(owner);
  edit->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  edit->SetText(text);
  auto pos = [&](int i) {
    LRESULT v = edit->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(i), 0);
    return TPoint{static_cast<short>(v & 0xFFFF), static_cast<short>((v >> 16) & 0xFFFF)};
  };
  TPoint from = errPos < len ? pos(errPos) : pos(len);
  if (errPos >= len) from.X += 4;
  TPoint to;
  if (errPos + errLen < len) {
    to = pos(errPos + errLen - 1);
  } else {
    to = pos(std::max(0, len - 1));
    to.X += 4;
    to.Y = from.Y;
  }
  guard.reset();
  cv->Pen->SetColor(0x0000FF);
  cv->Pen->SetStyle(psSolid);
  cv->Pen->SetWidth(2);
  cv->MoveTo(r.Left + from.X, r.Top + from.Y + vOffset + 3);
  int d = 0, x = from.X;
  // One segment per 3 pixels, and one more past the end, bounded by the
  // edit's width so a far position cannot loop long.
  for (int guardSteps = 0; x <= to.X && guardSteps < 1 << 16; x += 3, ++guardSteps) {
    cv->LineTo(r.Left + x + 3, r.Top + to.Y + vOffset + d);
    d = d == 0 ? 3 : 0;
  }
  cv->LineTo(r.Left + x + 3, r.Top + to.Y + vOffset + d);
  cv->Pen->SetWidth(1);
}

void DrawComboButton(TCanvas* cv, HWND wnd, TRect r, bool themed) {
  (void)wnd;
  // Theme seam: with a theme binding active, themed calls draw the
  // "combobox" drop-down part (1, state 1) here; without one, the plain look.
  (void)themed;
  TRect b{r.Right - 17 - 2, r.Top + 1, r.Right - 2, r.Bottom - 1};
  DrawFrameControl(cv->GetHandle(), &b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
}

void DrawSpinButtons(TCanvas* cv, HWND wnd, TRect r, bool themed) {
  (void)wnd;
  // Theme seam: the "spin" up (1, 1) and down (2, 1) parts when a theme is
  // active; without one, the plain look.
  (void)themed;
  TRect b{r.Right - 15 - 1, r.Top - 1, r.Right - 1, r.Bottom - 1};
  int mid = b.Top + (b.Bottom - b.Top) / 2;
  TRect up{b.Left, b.Top, b.Right, mid}, down{b.Left, mid + 1, b.Right, b.Bottom};
  DrawFrameControl(cv->GetHandle(), &up, DFC_SCROLL, DFCS_SCROLLUP | DFCS_FLAT);
  DrawFrameControl(cv->GetHandle(), &down, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_FLAT);
}

void DrawBitmapTransp(TCanvas* cv, TBitmap* bmp, TColor bkColor, TRect r) {
  if (!bmp || bmp->Empty()) return;
  TBitmap tmp;
  tmp.SetSize(bmp->GetWidth(), bmp->GetHeight());
  TCanvas* tc = tmp.GetCanvas();
  tc->Brush->SetColor(bkColor);
  TColor key = bmp->GetCanvas()->GetPixel(0, 0);
  TRect all{0, 0, bmp->GetWidth(), bmp->GetHeight()};
  tc->BrushCopy(all, bmp, all, key);
  cv->Draw(r.Left, r.Top, &tmp);
}

}  // namespace common
