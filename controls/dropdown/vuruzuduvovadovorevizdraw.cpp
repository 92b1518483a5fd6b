/*
 * Draws an analog clock control: the face (background, tick marks, hour numbers and AM/PM box) is
 * painted once into the cached bitmap FCache, and the hands are painted over it. UpdateCache runs
 * on every paint and rebuilds the cache. RepaintTime only composes the cache and the hands into a
 * temporary frame and shows it through a window DC. All geometry comes from GetWatchRect, a square
 * centred in the client area, via GetCenterPoint and GetRadius. Create must run before any
 * drawing, because it makes the appearance, settings, cache bitmap and the two timers that every
 * other method reads.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "controls/dropdown/vuruzuduvovadovoreviz.h"
#include "host/forms/Forms.h"
#include "host/forms/Guards.h"

namespace dropdown {

using namespace host;
using namespace common;

namespace {
// Converts degrees to radians for the std::cos and std::sin calls that place marks and hands.
constexpr double kDeg = std::numbers::pi / 180.0;
// Corner radius for the rounded-rectangle shape, used by both the background fill and its border.
constexpr float kFaceCorner = 8;
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

// Shadows take the colour's bytes as stored: a system colour is not resolved.
ARGB StoredBytes(TColor c, std::uint8_t alpha) {
  // Bytes 0, 1 and 2 of the stored value are passed in that order after alpha, so 0x00FF0000
  // becomes channels 0, 0, 255.
  return MakeColor(alpha, std::uint8_t(c & 0xFF), std::uint8_t((c >> 8) & 0xFF), std::uint8_t((c >> 16) & 0xFF));
}

// Builds one closed clockwise outline: top edge, then the top-right arc from 270 degrees sweeping
// 90, and so on round. Each corner arc sits in a d-by-d box, so with w=100, h=50, r=8 the top edge
// runs from x=8 to 92 and the first arc's box starts at x=84.
void AddRoundRect(TGPGraphicsPath& path, float x, float y, float w, float h, float r) {
  float d = 2 * r;
  path.AddLine(x + r, y, x + w - r, y);
  path.AddArc(x + w - d, y, d, d, 270, 90);
  path.AddLine(x + w, y + r, x + w, y + h - r);
  path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
  path.AddLine(x + w - r, y + h, x + r, y + h);
  path.AddArc(x, y + h - d, d, d, 90, 90);
  path.AddLine(x, y + h - r, x, y + r);
  path.AddArc(x, y, d, d, 180, 90);
  path.CloseFigure();
}

// Strokes a single segment as a path with its own pen; both are released when the function
// returns.
void DrawLinePath(TGPGraphics* g, ARGB color, float width, float x1, float y1, float x2, float y2) {
  TGPPen pen(color, width);
  TGPGraphicsPath path;
  path.AddLine(x1, y1, x2, y2);
  g->DrawPath(&pen, &path);
}

}  // namespace

// The text of the AM/PM box, drawn anti-aliased whatever the screen's setting.
void DrawClockText(TGPGraphics* g, TFont* font, std::string_view text, const TGPRectF& layout) {
  // If GDI+ cannot find the VCL font's family, Arial is used instead.
  auto* family = new TGPFontFamily(font->GetName().c_str());
  if (family->GetLastStatus() == FontFamilyNotFound || family->GetLastStatus() == FontStyleNotFound) {
    delete family;
    family = new TGPFontFamily("Arial");
  }
  // Style bits are 1 bold, 2 italic and 4 underline, so a bold underlined font gives 5.
  int style = 0;
  if (font->GetStyle() & fsBold) style |= 1;
  if (font->GetStyle() & fsItalic) style |= 2;
  if (font->GetStyle() & fsUnderline) style |= 4;
  TGPFont gpFont(family, float(font->GetSize()), style, UnitPoint);
  TGPSolidBrush brush(ColorToARGB(font->GetColor()));
  TGPStringFormat format;
  format.SetAlignment(StringAlignmentCenter);
  // The text is centred across the layout box and hugs its top edge.
  format.SetLineAlignment(StringAlignmentNear);
  // An '&' in the text underlines the next character instead of being drawn.
  format.SetHotkeyPrefix(HotkeyPrefixShow);
  format.SetTrimming(StringTrimmingNone);
  g->SetTextRenderingHint(TextRenderingHintAntiAlias);
  g->DrawString(text, int(text.size()), &gpFont, layout, &format, &brush);
  delete family;
}

TLorWatch::TLorWatch(TComponent* owner) : TCustomControl(owner) {}

// The appearance and settings are created before the timers, because the watch timer's enabled
// state is read from the settings. The watch timer ticks every 100 ms, but only in auto mode. The
// animation timer stays off until a set call starts it.
void TLorWatch::Create() {
  TCustomControl::Create();
  FAppearance = new TWatchAppearance;
  FAppearance->OnChange = [this](TObject* s) { OnAppearanceChanged(s); };
  FSettings = new TWatchSettings;
  FSettings->OnChange = [this](TObject* s) { OnSettingsChanged(s); };
  SetBounds(Left(), Top(), 180, 180);
  FCache = new TBitmap;
  FCache->SetSize(180, 180);
  FWatchTimer = New<TTimer>(this);
  FWatchTimer->SetInterval(100);
  FWatchTimer->SetEnabled(FSettings->GetAuto());
  FWatchTimer->OnTimer = [this](TObject* s) { OnWatchTimerTime(s); };
  FAnimationTimer = New<TTimer>(this);
  FAnimationTimer->SetInterval(1);
  FAnimationTimer->SetEnabled(false);
  FAnimationTimer->OnTimer = [this](TObject* s) { OnAnimationTimerTime(s); };
}

// Frees the three objects Create made with new.
TLorWatch::~TLorWatch() {
  delete FAppearance;
  delete FSettings;
  delete FCache;
}

// An unchanged value returns early so no repaint is queued; a changed one invalidates, and the
// paint rebuilds the cache.
void TLorWatch::SetShowAMPM(bool v) {
  if (FShowAMPM == v) return;
  FShowAMPM = v;
  Invalidate();
}

void TLorWatch::SetShowNumbers(bool v) {
  if (FShowNumbers == v) return;
  FShowNumbers = v;
  Invalidate();
}

// Any repaint from a style change comes through the appearance's OnChange handler, not from here.
void TLorWatch::SetComponentStyle(TQORStyle style) { FAppearance->ApplyStyle(style); }

// A control under 20 pixels would give the margin rule a negative side, and
// with it a negative radius that turns every mark and hand inside out.
TRect TLorWatch::GetWatchRect() {
  TRect c = ClientRect();
  int w = c.Width(), h = c.Height();
  // A positive appearance size caps the side at the client's smaller edge. Otherwise a 10-pixel
  // margin is left on each side: a 200x150 client gives s=130, with Left=35 and Top=10.
  int s = FAppearance->GetSize() > 0 ? std::min({FAppearance->GetSize(), h, w}) : std::min(w, h) - 20;
  s = std::max(s, 0);
  TRect r;
  r.Left = (w - s) / 2 + c.Left;
  r.Top = (h - s) / 2 + c.Top;
  r.Right = r.Left + s;
  r.Bottom = r.Top + s;
  return r;
}

// Halving is integer division, so a side of 131 puts the centre 65 pixels in.
TPoint TLorWatch::GetCenterPoint() {
  TRect r = GetWatchRect();
  return TPoint{r.Left + (r.Right - r.Left) / 2, r.Top + (r.Bottom - r.Top) / 2};
}

double TLorWatch::GetRadius() {
  TRect r = GetWatchRect();
  // The radius is the integer half of the side, so a side of 131 gives 65.0.
  return double((r.Right - r.Left) / 2);
}

TRect TLorWatch::GetInnerRect() {
  TRect r = GetWatchRect();
  int b = FAppearance->GetBorderWidth();
  // Each edge is inset by the full border width.
  return TRect{r.Left + b, r.Top + b, r.Right - b, r.Bottom - b};
}

TRect TLorWatch::GetAMPMRect() {
  // An all -1 rectangle can never satisfy a hit test of the form Left <= x < Right, so a hidden
  // box is never hit.
  if (!FShowAMPM) return TRect{-1, -1, -1, -1};
  TSize ext;
  {
    // The saver restores the control's font after the measurement.
    TCanvasSaver saver(Canvas());
    Canvas()->SetFont(FAppearance->GetAMPMFont());
    ext = Canvas()->TextExtent("AM");
  }
  // The box is as wide as "AM" plus 8 pixels and as tall as the text. Its top sits a third of
  // (radius - h) below the centre, so radius 80 and h 15 give c.Y + 22.
  int w = ext.cx + 8, h = ext.cy;
  TPoint c = GetCenterPoint();
  double radius = GetRadius();
  TRect r;
  r.Left = c.X - w / 2;
  r.Top = c.Y + Round((radius - h) / 3);
  r.Right = r.Left + w;
  r.Bottom = r.Top + h;
  return r;
}

namespace {
// borderWidth / 2 is integer division, so a 3-pixel border pulls the radius in by 1.
int OuterRadius(double radius, int borderWidth) { return int(radius - borderWidth / 2); }
int HourMarkSpan(TWatchAppearance* a, double outer) {
  // The default span is 10% of outer plus 2: an outer radius of 80 gives 10.
  return a->GetHourMarkLength() > 0 ? a->GetHourMarkLength() : Round(outer - outer * 0.9) + 2;
}
}  // namespace

// Number radius = outer - 2*span - 2, pulled in for the wider "10" and "11", then plus span/2.
// With outer 80 and span 10 this gives 58 + 5 = 63. A text height of 16 for "10" takes off
// round(3.2) = 3, giving 60.
int TLorWatch::NumberRadius(int n) {
  double outer = GetRadius() - FAppearance->GetBorderWidth() / 2;
  int l = HourMarkSpan(FAppearance, outer);
  int nr = int(outer) - 2 * l - 2;
  int th;
  {
    TCanvasSaver saver(Canvas());
    Canvas()->SetFont(FAppearance->GetHourFont());
    th = Canvas()->TextExtent(AnsiString(std::to_string(n))).cy;
  }
  int d = n == 10 ? Round(th * 0.2) : n == 11 ? Round(th * 0.15) : 0;
  return nr - d + l / 2;
}

void TLorWatch::Paint() {
  TCustomControl::Paint();
  UpdateCache();
}

// The face is drawn once into the cache; the hands go on top, straight to the
// screen, so a time change never redraws the face.
void TLorWatch::UpdateCache() {
  // Drawing needs the window's canvas, so nothing happens before a handle exists.
  if (!HandleAllocated()) return;
  TRect client = ClientRect();
  FCache->SetSize(client.Width(), client.Height());
  TCanvas* cache = FCache->GetCanvas();
  // The cache starts from the control's current pixels, so areas the face does not cover keep what
  // the inherited paint left.
  cache->CopyRect(client, Canvas(), client);
  {
    // The block destroys the GDI+ graphics, flushing its drawing into the bitmap, before the cache
    // is copied to the screen.
    TGPGraphics g(cache->GetHandle());
    g.SetSmoothingMode(4);
    DrawBackground(&g, cache, client);
    DrawContent(&g, cache);
    DrawAMPM(&g, cache);
  }
  Canvas()->Draw(0, 0, FCache);
  TGPGraphics g(Canvas()->GetHandle());
  g.SetSmoothingMode(4);
  DrawNeedles(&g, nullptr);
}

// Face and hands are composed off screen and shown in one copy, so the face is never seen without
// hands. The face is whatever the last paint left in FCache.
void TLorWatch::RepaintTime() {
  if (!HandleAllocated()) return;
  TRect client = ClientRect();
  TBitmap frame;
  frame.SetSize(client.Width(), client.Height());
  frame.GetCanvas()->Draw(0, 0, FCache);
  {
    TGPGraphics g(frame.GetCanvas()->GetHandle());
    g.SetSmoothingMode(4);
    DrawNeedles(&g, nullptr);
  }
  ShowFrame(&frame);
}

// A frame drawn outside a paint goes to the screen through a lent window DC,
// whose release shows it at once.
void TLorWatch::ShowFrame(TBitmap* frame) {
  TWindowDC dc(Handle());
  if (dc.DC()) BitBlt(dc.DC(), 0, 0, frame->GetWidth(), frame->GetHeight(), frame->GetCanvas()->GetHandle(), 0, 0, SRCCOPY);
}

// A non-empty picture takes precedence over any gradient. Otherwise the fill is either a linear
// gradient or, for wgRadial, a path gradient from the centre outwards. Circles use the watch
// radius; the rectangle shapes cover the whole rectangle r.
void TLorWatch::DrawBackground(TGPGraphics* g, TCanvas*, const TRect& r) {
  if (!g) return;
  TWatchAppearance* a = FAppearance;
  TColor c1 = a->GetBackgroundColor();
  // clNone as the second colour makes the gradient a flat fill of the first colour.
  TColor c2 = a->GetBackgroundColorTo() == clNone ? c1 : a->GetBackgroundColorTo();
  TPoint c = GetCenterPoint();
  float rw = float(GetRadius());
  float cx = float(c.X), cy = float(c.Y);
  float l = float(r.Left), t = float(r.Top), w = float(r.Width()), h = float(r.Height());
  TGraphic* picture = a->GetPicture()->GetGraphic();
  if (picture && !picture->Empty()) {
    TMemoryStream ms;
    picture->SaveToStream(ms);
    ms.SetPosition(0);
    TGPImage image(&ms);
    TGPImageAttributes attributes;
    // A PNG keeps its own transparency. Any other format makes the colour of its top-left pixel
    // transparent.
    bool keyed = image.GetFormat() != ifPNG;
    if (keyed) {
      TBitmap probe;
      probe.Assign(picture);
      ARGB key = ColorToARGB(probe.GetCanvas()->GetPixel(0, 0));
      attributes.SetColorKey(key, key);
    }
    g->DrawImage(&image, MakeRect(l, t, w, h), 0, 0, float(image.GetWidth()), float(image.GetHeight()), UnitPixel,
                 keyed ? &attributes : nullptr);
  } else if (a->GetBackgroundGradient() != wgRadial) {
    // Any gradient value besides vertical and forward diagonal gives a backward diagonal.
    LinearGradientMode mode = a->GetBackgroundGradient() == wgVertical ? LinearGradientModeVertical
                              : a->GetBackgroundGradient() == wgDiagonalForward ? LinearGradientModeForwardDiagonal
                                                                                : LinearGradientModeBackwardDiagonal;
    TGPLinearGradientBrush brush(MakeRect(l, t, w, h), ColorToARGB(c1), ColorToARGB(c2), mode);
    if (a->GetShape() == wsCircle) {
      g->FillEllipse(&brush, cx - rw, cy - rw, 2 * rw, 2 * rw);
    } else if (a->GetShape() == wsRect) {
      g->FillRectangle(&brush, l, t, w, h);
    } else {
      TGPGraphicsPath path;
      AddRoundRect(path, l, t, w, h, kFaceCorner);
      g->FillPath(&brush, &path);
    }
  } else {
    TGPGraphicsPath path;
    if (a->GetShape() == wsCircle) path.AddEllipse(cx - rw, cy - rw, 2 * rw, 2 * rw);
    else if (a->GetShape() == wsRect) path.AddPolygon(std::array{MakePoint(l, t), MakePoint(l + w, t),
                                                                 MakePoint(l + w, t + h), MakePoint(l, t + h)}.data(), 4);
    else AddRoundRect(path, l, t, w, h, kFaceCorner);
    TGPPathGradientBrush brush(&path);
    brush.SetCenterColor(ColorToARGB(c1));
    brush.SetCenterPoint(MakePoint(cx, cy));
    // The centre colour goes through ColorToARGB, but the rim colour uses the stored bytes.
    ARGB surround = StoredBytes(c2, 255);
    // One surround colour is applied to every point of the outline.
    int count = 1;
    brush.SetSurroundColors(&surround, count);
    if (a->GetShape() == wsCircle) g->FillEllipse(&brush, cx - rw, cy - rw, 2 * rw, 2 * rw);
    else g->FillPath(&brush, &path);
  }
  // No border is drawn for wbNone or a width below 1.
  if (a->GetBorderStyle() == wbNone || a->GetBorderWidth() < 1) return;
  TGPPen pen(ColorToARGB(a->GetBorderColor()), float(a->GetBorderWidth()));
  if (a->GetShape() == wsCircle) {
    g->DrawEllipse(&pen, cx - rw, cy - rw, 2 * rw, 2 * rw);
  } else if (a->GetShape() == wsRect) {
    // Shrinking by one pixel keeps the right and bottom strokes inside the bitmap.
    g->DrawRectangle(&pen, l, t, w - 1, h - 1);
  } else {
    TGPGraphicsPath path;
    AddRoundRect(path, l, t, w - 1, h - 1, kFaceCorner);
    g->DrawPath(&pen, &path);
  }
}

void TLorWatch::DrawContent(TGPGraphics* g, TCanvas* canvas) {
  // Marks come first so the numbers paint over them.
  DrawTickMarks(g, canvas);
  DrawNumbers(g, canvas);
}

// Angles count clockwise from 3 o'clock, because screen y grows downward. The four quarter marks
// are drawn for every style except tmNone.
void TLorWatch::DrawTickMarks(TGPGraphics* g, TCanvas*) {
  TWatchAppearance* a = FAppearance;
  if (!g || a->GetTickMarks() == tmNone) return;
  TPoint c = GetCenterPoint();
  double outer = GetRadius() - a->GetBorderWidth() / 2;
  if (outer <= 0) return;
  // Given lengths measure in from outer; otherwise the defaults are 90% and 95%, so outer 80 puts
  // hour marks from 72 to 80 and minute marks from 76 to 80.
  double hourInner = a->GetHourMarkLength() > 0 ? outer - a->GetHourMarkLength() : outer * 0.9;
  double minuteInner = a->GetMinuteMarkLength() > 0 ? outer - a->GetMinuteMarkLength() : outer * 0.95;
  auto mark = [&](double deg, double inner, ARGB color, float width, float dx, float dy) {
    double ca = std::cos(deg * kDeg), sa = std::sin(deg * kDeg);
    DrawLinePath(g, color, width, float(c.X + ca * inner + dx), float(c.Y + sa * inner + dy),
                 float(c.X + ca * outer + dx), float(c.Y + sa * outer + dy));
  };
  ARGB hourColor = ColorToARGB(a->GetHourColor());
  float hourWidth = a->GetHourMarkWidth();
  for (int i = 0; i < 4; ++i) {
    if (a->GetHourMarkStyle() == hmsQuartDblLine) {
      // The double-line style draws two strokes 2 pixels either side of the mark. At 0 and 180
      // degrees they are offset in y; at 90 and 270 degrees they are offset in x.
      bool acrossY = i % 2 == 0;
      mark(90.0 * i, hourInner, hourColor, hourWidth, acrossY ? 0 : -2, acrossY ? -2 : 0);
      mark(90.0 * i, hourInner, hourColor, hourWidth, acrossY ? 0 : 2, acrossY ? 2 : 0);
    } else {
      mark(90.0 * i, hourInner, hourColor, hourWidth, 0, 0);
    }
  }
  // The loop skips the multiples of 3 already drawn as quarter marks; the minute loop below skips
  // every fifth minute, which falls on an hour.
  if (a->GetTickMarks() == tmAll || a->GetTickMarks() == tmHours)
    for (int i = 0; i < 12; ++i)
      if (i % 3 != 0) mark(30.0 * i, hourInner, hourColor, hourWidth, 0, 0);
  if (a->GetTickMarks() == tmAll)
    for (int i = 0; i < 60; ++i)
      if (i % 5 != 0) mark(6.0 * i, minuteInner, ColorToARGB(a->GetMinuteColor()), a->GetMinuteMarkWidth(), 0, 0);
}

void TLorWatch::DrawNumbers(TGPGraphics*, TCanvas* canvas) {
  TWatchAppearance* a = FAppearance;
  // Numbers are measured on the control's canvas but drawn on the given canvas, so both get the
  // hour font. With tmQuartHours only 3, 6, 9 and 12 appear.
  if (!canvas || !FShowNumbers || a->GetTickMarks() == tmNone || a->GetTickMarks() == tmHours) return;
  if (GetRadius() - a->GetBorderWidth() / 2 <= 0) return;
  TPoint c = GetCenterPoint();
  TCanvasSaver saver(canvas);
  TCanvasSaver ownSaver(Canvas());
  canvas->SetFont(a->GetHourFont());
  Canvas()->SetFont(a->GetHourFont());
  canvas->Brush->SetStyle(bsClear);
  for (int n = 1; n <= 12; ++n) {
    if (a->GetTickMarks() == tmQuartHours && n % 3 != 0) continue;
    // n*3000/6 is exactly n*500, so t = n*pi/6; n=3 gives pi/2. Using sin for x and -cos for y
    // counts clockwise from 12.
    double t = (n * 3000 / 6) * std::numbers::pi / 3000;
    AnsiString text(std::to_string(n));
    TSize ext = Canvas()->TextExtent(text);
    int rho = NumberRadius(n);
    int x = c.X + 1 + Round(std::sin(t) * rho);
    int y = c.Y + 1 - Round(std::cos(t) * rho);
    // The +1 and -1 cancel, centring the text on the computed point: centre (100,100), n=3, rho 63
    // and an 8x16 extent put the text's top-left at (159,92).
    canvas->TextOut(x - ext.cx / 2 - 1, y - ext.cy / 2 - 1, text);
  }
}

void TLorWatch::DrawAMPMFrame(TCanvas* canvas, const TRect& box) {
  // Any frame value other than apRect gets 5-pixel rounded corners.
  if (FAppearance->GetAMPMFrame() == apRect) canvas->Rectangle(box);
  else canvas->RoundRect(box.Left, box.Top, box.Right, box.Bottom, 5, 5);
}

void TLorWatch::DrawAMPM(TGPGraphics* g, TCanvas* canvas) {
  if (!canvas || !FShowAMPM) return;
  TWatchAppearance* a = FAppearance;
  TRect box = GetAMPMRect();
  {
    TCanvasSaver saver(canvas);
    // A clNone fill leaves the frame hollow. The frame is drawn whenever either the fill or the
    // border colour is set.
    if (a->AMPMColor == clNone) canvas->Brush->SetStyle(bsClear);
    else canvas->Brush->SetColor(a->AMPMColor);
    canvas->Pen->SetColor(a->AMPMBorderColor);
    if (a->AMPMColor != clNone || a->AMPMBorderColor != clNone) DrawAMPMFrame(canvas, box);
  }
  if (g)
    DrawClockText(g, a->GetAMPMFont(), FAM ? "AM" : "PM",
                  MakeRect(float(box.Left), float(box.Top), float(box.Width()), float(box.Height())));
}

void TLorWatch::DrawNeedles(TGPGraphics* g, TCanvas*) {
  if (!g) return;
  TWatchAppearance* a = FAppearance;
  int h, m, s, ms;
  // In auto mode the AM flag follows the displayed hour, with FAMSync set so SetAM skips its
  // slide.
  DecodeTime(GetDisplayTime(), h, m, s, ms);
  if (FSettings->GetAuto()) {
    FAMSync = true;
    SetAM(h < 12);
    FAMSync = false;
  }
  h %= 12;
  TPoint c = GetCenterPoint();
  double radius = GetRadius();
  // on gives the point k radii toward the angle from the centre; behind gives the point on the
  // opposite side, used for hand tails.
  auto on = [&](double deg, double k) {
    return MakePoint(float(c.X + std::sin(deg * kDeg) * k * radius), float(c.Y - std::cos(deg * kDeg) * k * radius));
  };
  auto behind = [&](double deg, double k) {
    return MakePoint(float(c.X - std::sin(deg * kDeg) * k * radius), float(c.Y + std::cos(deg * kDeg) * k * radius));
  };
  // The hour hand advances half a degree per minute: 3:30 gives 90 + 15 = 105 degrees.
  double th = 30.0 * h + (m / 12.0) * 6, tm = 6.0 * m, ts = 6.0 * s;
  auto line = [&](ARGB color, float width, TGPPointF p, TGPPointF q, float dx, float dy) {
    TGPPen pen(color, width);
    g->DrawLine(&pen, p.X + dx, p.Y + dy, q.X + dx, q.Y + dy);
  };
  auto polygon = [&](ARGB color, double deg, double tip, float dx, float dy) {
    // Each pointer is a four-point shape: a tail a tenth of the radius behind, side points a
    // twentieth off to either side, and the tip.
    TGPPointF pts[4] = {behind(deg, 0.1), behind(deg + 90, 0.05), on(deg, tip), behind(deg - 90, 0.05)};
    for (auto& p : pts) p.X += dx, p.Y += dy;
    TGPGraphicsPath path;
    path.AddPolygon(pts, 4);
    TGPSolidBrush brush(color);
    g->FillPath(&brush, &path);
  };
  TPointerStyle style = a->GetPointerStyle();
  if (style == psLine) {
    // Shadows go down first with alpha 80, shifted 3 pixels down; line-style shadows are also
    // slightly shorter.
    if (a->GetHourPointerShadow() != clNone)
      line(StoredBytes(a->GetHourPointerShadow(), 80), a->GetHourPointerSize(), behind(th, 0.1), on(th, 0.46), -1, 3);
    line(ColorToARGB(a->GetHourPointer()), a->GetHourPointerSize(), behind(th, 0.1), on(th, 0.5), 0, 0);
    if (a->GetMinutePointerShadow() != clNone)
      line(StoredBytes(a->GetMinutePointerShadow(), 80), a->GetMinutePointerSize(), behind(tm, 0.1), on(tm, 0.65), 0, 3);
    line(ColorToARGB(a->GetMinutePointer()), a->GetMinutePointerSize(), behind(tm, 0.1), on(tm, 0.7), 0, 0);
  } else if (style == psPointer) {
    if (a->GetHourPointerShadow() != clNone) polygon(StoredBytes(a->GetHourPointerShadow(), 80), th, 0.5, 1, 3);
    polygon(ColorToARGB(a->GetHourPointer()), th, 0.5, 0, 0);
    if (a->GetMinutePointerShadow() != clNone) polygon(StoredBytes(a->GetMinutePointerShadow(), 80), tm, 0.7, 1, 3);
    polygon(ColorToARGB(a->GetMinutePointer()), tm, 0.7, 0, 0);
  }
  // The second hand shows only in auto mode with seconds enabled. Any pointer style other than
  // line or pointer draws no hands.
  if ((style == psLine || style == psPointer) && FSettings->GetAuto() && FSettings->GetSecond())
    line(ColorToARGB(a->GetSecondPointer()), a->GetSecondPointerSize(), behind(ts, 0.2), on(ts, 0.9), 0, 0);
  int size = a->GetCenterPointSize();
  if (size <= 0) return;
  float half = size / 2.0f;
  if (a->GetCenterPointColor() != clNone) {
    TGPSolidBrush brush(ColorToARGB(a->GetCenterPointColor()));
    g->FillEllipse(&brush, c.X - half, c.Y - half, float(size), float(size));
  }
  int o = 0;
  if (a->GetCenterPointOuterBorderColor() != clNone) {
    // The outer ring is 20% of the dot's size wide. The inner ring, 10% wide, shrinks by that
    // width: size 10 gives an outer width of 2 and an inner ring 8 across.
    o = Round(size * 0.2);
    TGPPen pen(ColorToARGB(a->GetCenterPointOuterBorderColor()), float(o));
    g->DrawEllipse(&pen, c.X - half, c.Y - half, float(size), float(size));
  }
  if (a->GetCenterPointBorderColor() != clNone) {
    TGPPen pen(ColorToARGB(a->GetCenterPointBorderColor()), float(Round(size * 0.1)));
    float inner = float(size - o);
    g->DrawEllipse(&pen, c.X - inner / 2, c.Y - inner / 2, inner, inner);
  }
}

// A tab stop asks the dialog to pass arrow keys and all other keys to the control.
void TLorWatch::WMGetDlgCode(TMessage& m) { m.Result = TabStop() ? DLGC_WANTARROWS | DLGC_WANTALLKEYS : 0; }

void TLorWatch::WMSetCursor(TMessage& m) {
  // At run time the hand cursor appears over the AM/PM box; a hidden box never matches.
  if (!(ComponentState & csDesigning)) {
    TPoint p;
    GetCursorPos(&p);
    p = ScreenToClient(p);
    TRect box = GetAMPMRect();
    bool inBox = p.X >= box.Left && p.X < box.Right && p.Y >= box.Top && p.Y < box.Bottom;
    SetCursor(inBox ? crHandPoint : crDefault);
  }
  TCustomControl::WMSetCursor(m);
}

}  // namespace dropdown
