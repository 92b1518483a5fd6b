/*
 * Sizes and paints the balloon tooltip. ShowBalloon stores the title, text and icon, Measure works
 * out the window size from them, and ActivateHint shows the window at a rectangle pulled back onto
 * the work area. Paint draws the frame, icon, title and word-wrapped body with the same margins
 * and spacing that Measure assumes, so the two must change together. HideBalloon releases the
 * window handle only while a balloon is shown.
 */
#include "host/forms/ToolTip.h"

#include <algorithm>

#include "host/forms/Forms.h"
#include "host/forms/Guards.h"

namespace host {

namespace {
constexpr int Margin = 8, IconSize = 16, MaxTextWidth = 300;
}  // namespace

void TToolTipWindow::CreateParams(TCreateParams& params) {
  THintWindow::CreateParams(params);
  // The border style is dropped because Paint draws its own rounded frame.
  params.Style &= ~WS_BORDER;
}

TSize TToolTipWindow::Measure() {
  TCanvas* c = Canvas();
  c->Font->Assign(Font());
  // Starting the body at MaxTextWidth wide makes DT_CALCRECT with DT_WORDBREAK wrap to that width
  // and write back the needed height.
  TRect body{0, 0, MaxTextWidth, 0};
  TMemoryDC dc(nullptr);
  dc.Select(c->Font->GetHandle());
  DrawTextA(dc.DC(), FTipText.c_str(), static_cast<int>(FTipText.size()), &body,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  c->Font->SetStyle(fsBold);
  const TSize title = c->TextExtent(FTitle);
  const int titleWidth = title.cx + (FIcon > 0 ? IconSize + 4 : 0);
  const int titleHeight = std::max(title.cy, FIcon > 0 ? IconSize : 0);
  // For example, a 100 x 15 title with an icon gives 120 x 16; with a 200 x 45 body the balloon is
  // 216 x 81.
  return TSize{std::max(titleWidth, body.Width()) + 2 * Margin, titleHeight + 4 + body.Height() + 2 * Margin};
}

void TToolTipWindow::ShowBalloon(TPoint at, const AnsiString& title, const AnsiString& text, int icon) {
  FTitle = title;
  FTipText = text;
  // Icons outside 0 to 3 become none, since Paint indexes its tables with FIcon.
  FIcon = icon < 0 || icon > 3 ? 0 : icon;
  const TSize s = Measure();
  TRect r{at.X, at.Y, at.X + s.cx, at.Y + s.cy};
  const TRect desk = Screen->WorkAreaRect();
  // Only the right and bottom edges are pulled back; the left and top stay at the point given.
  if (r.Right > desk.Right) r = TRect{desk.Right - s.cx, r.Top, desk.Right, r.Bottom};
  if (r.Bottom > desk.Bottom) r = TRect{r.Left, desk.Bottom - s.cy, r.Right, desk.Bottom};
  SetColor(BackgroundColor);
  FShown = true;
  ActivateHint(r, text);
}

void TToolTipWindow::HideBalloon() {
  if (!FShown) return;
  FShown = false;
  ReleaseHandle();
}

void TToolTipWindow::Paint() {
  TCanvas* c = Canvas();
  TCanvasSaver guard(c);
  const TRect cl = ClientRect();
  // The corners outside the rounded frame are painted clBtnFace.
  c->Brush->SetColor(clBtnFace);
  c->FillRect(cl);
  c->Brush->SetColor(BackgroundColor);
  c->Pen->SetColor(clBlack);
  c->RoundRect(cl.Left, cl.Top, cl.Right, cl.Bottom, 12, 12);
  int x = cl.Left + Margin, y = cl.Top + Margin;
  c->Font->Assign(Font());
  c->Font->SetColor(TextColor);
  if (FIcon > 0) {
    // Information blue, warning yellow, error red, each with its sign.
    static const TColor fills[] = {clNone, static_cast<TColor>(0xC06000), static_cast<TColor>(0x00C0FF),
                                   static_cast<TColor>(0x0000D0)};
    static const char* signs[] = {"", "i", "!", "x"};
    c->Brush->SetColor(fills[FIcon]);
    c->Pen->SetColor(fills[FIcon]);
    c->Ellipse(x, y, x + IconSize, y + IconSize);
    c->Brush->SetStyle(bsClear);
    c->Font->SetStyle(fsBold);
    c->Font->SetColor(FIcon == 2 ? clBlack : clWhite);
    const TSize sign = c->TextExtent(signs[FIcon]);
    c->TextOut(x + (IconSize - sign.cx) / 2, y + (IconSize - sign.cy) / 2, signs[FIcon]);
    x += IconSize + 4;
  }
  c->Brush->SetStyle(bsClear);
  c->Font->SetColor(TextColor);
  c->Font->SetStyle(fsBold);
  const TSize title = c->TextExtent(FTitle);
  c->TextOut(x, y, FTitle);
  y += std::max(title.cy, FIcon > 0 ? IconSize : 0) + 4;
  c->Font->SetStyle(0);
  // The body starts at the left margin, under the icon as well, and wraps to the client width less
  // both margins.
  TRect body{cl.Left + Margin, y, cl.Right - Margin, cl.Bottom - Margin};
  DrawTextA(c->GetHandle(), FTipText.c_str(), static_cast<int>(FTipText.size()), &body, DT_WORDBREAK | DT_NOPREFIX);
}

}  // namespace host
