#include <chrono>
#include <cmath>
#include <thread>

#include "controls/dropdown/vuruzuduvovadovoreviz.h"

namespace dropdown {

using namespace host;
using namespace common;

namespace {
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

struct TClockParts {
  int H = 0, M = 0, S = 0, MS = 0;
};
TClockParts Split(TDateTime t) {
  TClockParts p;
  DecodeTime(t, p.H, p.M, p.S, p.MS);
  return p;
}
}  // namespace

std::optional<TDateTime> ParseTimeText(const AnsiString& text, bool showSeconds) {
  std::string s(text.c_str(), text.size());
  if (s.empty() || Trim(s).size() != (showSeconds ? 8u : 5u)) return std::nullopt;
  const char sep = TimeSeparator;
  size_t p1 = s.find(sep);
  if (p1 == std::string::npos) return std::nullopt;
  std::string rest = Trim(s.substr(p1 + 1)).c_str();
  size_t p2 = rest.find(sep);
  if (showSeconds ? (p2 == std::string::npos || rest.find(sep, p2 + 1) != std::string::npos)
                  : p2 != std::string::npos)
    return std::nullopt;
  for (char& ch : s)
    if (ch == ' ') ch = '0';
  size_t q2 = showSeconds ? s.find(sep, p1 + 1) : std::string::npos;
  std::string parts[3] = {Trim(s.substr(0, p1)).c_str(),
                          Trim(s.substr(p1 + 1, q2 == std::string::npos ? std::string::npos : q2 - p1 - 1)).c_str(),
                          showSeconds ? std::string(Trim(s.substr(q2 + 1)).c_str()) : std::string()};
  int values[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const std::string& part = parts[i];
    if (part.empty()) continue;
    auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    if (!digit(part[0]) || (part.size() > 1 && !digit(part[1]))) return std::nullopt;
    if (!TryStrToInt(part, values[i])) return std::nullopt;
  }
  // A typed hour of 24 or more, or a minute or second of 60 or more, is not a
  // time: the text stays as typed instead of the edit raising mid-typing.
  TDateTime t;
  if (!TryEncodeTime(values[0], values[1], values[2], 0, t)) return std::nullopt;
  return t;
}

bool TLorWatch::DesigningOrLoading() const { return ComponentState & (csDesigning | csLoading); }

bool TLorWatch::Animates() const { return FAnimation && !FDirect && !DesigningOrLoading(); }

TDateTime TLorWatch::GetDisplayTime() const {
  if (FSettings->GetAuto()) return Now() + FSettings->GetTimeOffset() / 1440.0;
  return FTime;
}

void TLorWatch::SetTime(TDateTime v) {
  if (v == FTime) return;
  SetTimeDirect(v);
  RepaintTime();
}

void TLorWatch::SetTimeDirect(TDateTime v) {
  if (v == FTime) return;
  FTime = v;
  FAMSync = true;
  SetAM(Split(v).H < 12);
  FAMSync = false;
}

// Hours above 23 are refused here rather than left to the time encoding to
// raise: a caller stepping through the day must not lose its event loop to
// an exception.
void TLorWatch::SetHour(std::uint8_t hour) {
  if (hour > 23) return;
  TClockParts p = Split(GetDisplayTime());
  if (hour == p.H) return;
  if (Animates()) {
    FTargetHour = hour;
    FHourAnimating = true;
    FAnimationTimer->SetEnabled(true);
    return;
  }
  SetTimeDirect(EncodeTime(hour, p.M, p.S, p.MS));
  RepaintTime();
  if (!FQuietStep) ReportChange();
}

void TLorWatch::SetMinute(std::uint8_t minute) {
  if (minute >= 60) return;
  TClockParts p = Split(GetDisplayTime());
  if (minute == p.M) return;
  if (Animates()) {
    FTargetMinute = minute;
    FHourAnimating = false;
    FStartMinute = std::uint8_t(p.M);
    FAnimationTimer->SetEnabled(true);
    return;
  }
  if (!FAnimation) FStartMinute = std::uint8_t(p.M);
  int hour = p.H;
  // Reaching 0 from the second half of the dial carries into the next hour.
  if (minute == 0 && FStartMinute > 30) {
    hour = (hour + 1) % 24;
    FStartMinute = 0;
  }
  SetTimeDirect(EncodeTime(hour, minute, p.S, p.MS));
  RepaintTime();
  if (!FQuietStep) ReportChange();
}

// One step of the hand animation; the step that lands on the target is the
// one completed change the animated call reports.
void TLorWatch::AnimationStep(bool hour, int value, int target) {
  FQuietStep = value != target;
  Direct([&] {
    if (hour) SetHour(std::uint8_t(value));
    else SetMinute(std::uint8_t(value));
  });
  FQuietStep = false;
}

// An AnimationFactor below 1 would divide by zero (or step backwards); it
// moves the hand the whole way in one step instead.
void TLorWatch::OnAnimationTimerTime(TObject*) {
  if (!FAnimation || DesigningOrLoading()) return;
  int factor = std::max(FAnimationFactor, 1);
  TClockParts p = Split(GetDisplayTime());
  if (FHourAnimating) {
    int target = FTargetHour, v = p.H;
    if (v == target) {
      Direct([&] { SetHour(std::uint8_t(target)); });
      FAnimationTimer->SetEnabled(false);
      return;
    }
    int step = std::max(Round(double(std::abs(target - v)) / factor), 1);
    v += v < target ? step : -step;
    AnimationStep(true, v, target);
    return;
  }
  int target = FTargetMinute, v = p.M;
  if (v == target) {
    Direct([&] { SetMinute(std::uint8_t(target)); });
    FAnimationTimer->SetEnabled(false);
    return;
  }
  bool forwardToZero = target == 0 && v > 30;
  int d = forwardToZero ? 60 - v : std::abs(target - v);
  int step = std::max(Round(double(d) / factor), 1);
  v += (v < target || forwardToZero) ? step : -step;
  if (v >= 60) v = 0;
  AnimationStep(false, v, target);
}

void TLorWatch::SetAM(bool value) {
  if (value == FAM) return;
  FAM = value;
  if (FAnimation && FShowAMPM && FAppearance->AMPMColor != clNone && !FAMSync && HandleAllocated()) {
    TRect box = GetAMPMRect();
    TRect inner{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1};
    int w = inner.Width(), h = inner.Height();
    if (w > 0 && h > 0) {
      TBitmap strip;
      strip.SetSize(w, 2 * h);
      TCanvas* sc = strip.GetCanvas();
      sc->Brush->SetColor(FAppearance->AMPMColor);
      sc->Pen->SetColor(FAppearance->AMPMColor);
      sc->Rectangle(0, 0, w, 2 * h);
      sc->Brush->SetStyle(bsClear);
      {
        TGPGraphics g(sc->GetHandle());
        DrawClockText(&g, FAppearance->GetAMPMFont(), "AM", MakeRect(0.f, 0.f, float(w), float(h)));
        DrawClockText(&g, FAppearance->GetAMPMFont(), "PM", MakeRect(0.f, float(h), float(w), float(h)));
      }
      int row = value ? h : 0;
      TRect client = ClientRect();
      // The one synchronous pause of the drop-downs: no messages are handled
      // while the box slides.
      for (int i = 0; i < h; ++i) {
        TBitmap frame;
        frame.SetSize(client.Width(), client.Height());
        TCanvas* fc = frame.GetCanvas();
        fc->Draw(0, 0, FCache);
        fc->CopyRect(inner, sc, TRect{0, row, w, row + h});
        {
          TCanvasSaver saver(fc);
          fc->Pen->SetColor(FAppearance->AMPMBorderColor);
          fc->Brush->SetStyle(bsClear);
          DrawAMPMFrame(fc, box);
        }
        {
          TGPGraphics g(fc->GetHandle());
          g.SetSmoothingMode(4);
          DrawNeedles(&g, nullptr);
        }
        ShowFrame(&frame);
        ++FAMPMFrames;
        row += value ? -1 : 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  }
  // The face with the new text is rebuilt by the paint this asks for.
  Invalidate();
}

void TLorWatch::OnSettingsChanged(TObject*) {
  FWatchTimer->SetEnabled(FSettings->GetAuto());
  if (FSettings->GetAuto()) {
    TDateTime now = Now();
    SetTime(now);
    FAMSync = true;
    SetAM(Split(now).H < 12);
    FAMSync = false;
  }
  Invalidate();
}

int TLorWatch::GetXYToMinute(int x, int y) {
  TPoint c = GetCenterPoint();
  double dy = std::abs(c.Y - y), dx = std::abs(c.X - x);
  if (dy == 0) dy = 1;
  if (dx == 0) dx = 1;
  int q = Round(std::atan(dy / dx) * 180.0 / 3.14159265358979323846 / 6);
  int m;
  if (x >= c.X && y >= c.Y) m = 15 + q;
  else if (x <= c.X && y >= c.Y) m = 45 - q;
  else if (x <= c.X && y <= c.Y) m = 45 + q;
  else m = 15 - q;
  return (m < 0 || m > 59) ? 0 : m;
}

int TLorWatch::GetXYToHour(int x, int y) {
  int c = Round(GetXYToMinute(x, y) / 5.0);
  if (c <= 0) return FAM ? 0 : 12;
  if (!FAM) c += 12;
  return c == 24 ? 0 : c;
}

void TLorWatch::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (FSettings->GetAuto()) return;
  TRect r = GetWatchRect();
  HRGN region = CreateEllipticRgn(r.Left, r.Top, r.Right, r.Bottom);
  bool inside = PtInRegion(region, x, y);
  DeleteObject(region);
  TRect box = GetAMPMRect();
  bool inBox = x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom;
  if (inside && inBox) {
    if (FAnimation) SetAM(!FAM);
    Direct([&] {
      int h = Split(FTime).H;
      SetHour(std::uint8_t(h < 12 ? h + 12 : h - 12));
    });
  } else if (inside) {
    SetHour(std::uint8_t(GetXYToHour(x, y)));
  } else {
    SetMinute(std::uint8_t(GetXYToMinute(x, y)));
  }
}

// Keys arrive as virtual-key codes, so the letters are matched as the keys
// 'A' and 'P' only: the codes of their lower-case characters are those of
// numeric-keypad 1 and F1, which must not switch the half of the day.
void TLorWatch::HandleKey(WORD key) {
  if (FSettings->GetAuto()) return;
  TClockParts p = Split(GetDisplayTime());
  if (key == 'A') {
    if (p.H > 11) SetHour(std::uint8_t(p.H - 12));
    return;
  }
  if (key == 'P') {
    if (p.H < 12) SetHour(std::uint8_t(p.H + 12));
    return;
  }
  switch (key) {
    case VK_PRIOR:
      if (p.H + 1 <= 23) SetHour(std::uint8_t(p.H + 1));
      else Direct([&] { SetHour(0); });
      break;
    case VK_NEXT:
      if (p.H > 0) SetHour(std::uint8_t(p.H - 1));
      else Direct([&] { SetHour(23); });
      break;
    case VK_END: SetMinute(0); break;
    case VK_HOME: Direct([&] { SetHour(12); }); break;
    case VK_LEFT:
      if (p.M > 0) SetMinute(std::uint8_t(p.M - 1));
      else SetTime(EncodeTime(p.H == 0 ? 23 : p.H - 1, 59, p.S, p.MS));
      break;
    case VK_RIGHT:
      if (p.M + 1 < 60) SetMinute(std::uint8_t(p.M + 1));
      else SetMinute(0);
      break;
    default: break;
  }
}

}  // namespace dropdown
