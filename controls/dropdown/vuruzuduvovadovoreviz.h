// The analogue clock and the time picker: the clock's look
// (TWatchAppearance), its live-clock settings (TWatchSettings), the clock
// control TLorWatch, the time picker drop-down TVurUzudUvovadOvorEviz that
// shows it in its popup, and the reading and writing of the picker's text.
#pragma once
#include <cstdint>
#include <optional>

#include "controls/common/lorgdip.h"
#include "controls/common/lorstyleif.h"
#include "controls/dropdown/dorireruvuvovazer.h"
#include "host/forms/ComCtrls.h"
#include "host/forms/ExtCtrls.h"
#include "host/forms/Guards.h"
#include "host/forms/Controls.h"
#include "host/forms/Graphics.h"
#include "host/forms/Timer.h"

namespace dropdown {

using host::AnsiString;
using host::TColor;
using host::TDateTime;

enum TWatchShape : std::uint8_t { wsCircle, wsRect, wsRoundRect };
enum TWatchBorderStyle : std::uint8_t { wbLine, wbDoubleLine, wbNone };
enum THourMarkStyle : std::uint8_t { hmsLine, hmsQuartDblLine };
enum TTickMarks : std::uint8_t { tmAll, tmHours, tmQuartHours, tmNone };
enum TPointerStyle : std::uint8_t { psLine, psShortLine, psPointer, psLineArrow };
enum TAMPMFrame : std::uint8_t { apRect, apRoundRect };
enum TWatchGradient : std::uint8_t { wgRadial, wgVertical, wgDiagonalForward, wgDiagonalBackward };

class TWatchAppearance : public host::TPersistent {
public:
  TWatchAppearance();
  ~TWatchAppearance() override;
  TWatchAppearance(const TWatchAppearance&) = delete;
  TWatchAppearance& operator=(const TWatchAppearance&) = delete;
  void Assign(host::TPersistent* source) override;
  void Changed() { if (OnChange) OnChange(this); }

  int GetSize() const { return FSize; }
  void SetSize(int v) { Set(FSize, v); }
  TColor GetHourPointer() const { return FHourPointer; }
  void SetHourPointer(TColor v) { Set(FHourPointer, v); }
  TColor GetBackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor v) { Set(FBackgroundColor, v); }
  TColor GetMinutePointerShadow() const { return FMinutePointerShadow; }
  void SetMinutePointerShadow(TColor v) { Set(FMinutePointerShadow, v); }
  TColor GetBackgroundColorTo() const { return FBackgroundColorTo; }
  void SetBackgroundColorTo(TColor v) { Set(FBackgroundColorTo, v); }
  TColor GetHourPointerShadow() const { return FHourPointerShadow; }
  void SetHourPointerShadow(TColor v) { Set(FHourPointerShadow, v); }
  TColor GetSecondPointerShadow() const { return FSecondPointerShadow; }
  void SetSecondPointerShadow(TColor v) { Set(FSecondPointerShadow, v); }
  TColor GetSecondPointer() const { return FSecondPointer; }
  void SetSecondPointer(TColor v) { Set(FSecondPointer, v); }
  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor v) { Set(FBorderColor, v); }
  TColor GetMinutePointer() const { return FMinutePointer; }
  void SetMinutePointer(TColor v) { Set(FMinutePointer, v); }
  host::TFont* GetHourFont() const { return FHourFont; }
  void SetHourFont(host::TFont* v) { FHourFont->Assign(v); Changed(); }
  host::TFont* GetAMPMFont() const { return FAMPMFont; }
  void SetAMPMFont(host::TFont* v) { FAMPMFont->Assign(v); Changed(); }
  host::TPicture* GetPicture() const { return FPicture; }
  void SetPicture(host::TPicture* v) { FPicture->Assign(v); Changed(); }
  TAMPMFrame GetAMPMFrame() const { return FAMPMFrame; }
  void SetAMPMFrame(TAMPMFrame v) { Set(FAMPMFrame, v); }
  TWatchShape GetShape() const { return FShape; }
  void SetWatchShape(TWatchShape v) { Set(FShape, v); }
  TPointerStyle GetPointerStyle() const { return FPointerStyle; }
  void SetPointerStyle(TPointerStyle v) { Set(FPointerStyle, v); }
  TWatchBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TWatchBorderStyle v) { Set(FBorderStyle, v); }
  std::uint8_t GetHourPointerSize() const { return FHourPointerSize; }
  void SetHourPointerSize(std::uint8_t v) { Set(FHourPointerSize, v); }
  std::uint8_t GetSecondPointerSize() const { return FSecondPointerSize; }
  void SetSecondPointerSize(std::uint8_t v) { Set(FSecondPointerSize, v); }
  std::uint8_t GetMinutePointerSize() const { return FMinutePointerSize; }
  void SetMinutePointerSize(std::uint8_t v) { Set(FMinutePointerSize, v); }
  TColor GetHourColor() const { return FHourColor; }
  void SetHourColor(TColor v) { Set(FHourColor, v); }
  TColor GetMinuteColor() const { return FMinuteColor; }
  void SetMinuteColor(TColor v) { Set(FMinuteColor, v); }
  std::uint8_t GetCenterPointSize() const { return FCenterPointSize; }
  void SetCenterPointSize(std::uint8_t v) { Set(FCenterPointSize, v); }
  TColor GetCenterPointColor() const { return FCenterPointColor; }
  void SetCenterPointColor(TColor v) { Set(FCenterPointColor, v); }
  TColor GetCenterPointBorderColor() const { return FCenterPointBorderColor; }
  void SetCenterPointBorderColor(TColor v) { Set(FCenterPointBorderColor, v); }
  TWatchGradient GetBackgroundGradient() const { return FBackgroundGradient; }
  void SetBackgroundGradient(TWatchGradient v) { Set(FBackgroundGradient, v); }
  int GetRounding() const { return FRounding; }
  void SetRounding(int v) { Set(FRounding, v); }
  std::uint8_t GetHourMarkLength() const { return FHourMarkLength; }
  void SetHourMarkLength(std::uint8_t v) { Set(FHourMarkLength, v); }
  std::uint8_t GetHourMarkWidth() const { return FHourMarkWidth; }
  void SetHourMarkWidth(std::uint8_t v) { Set(FHourMarkWidth, v); }
  std::uint8_t GetMinuteMarkLength() const { return FMinuteMarkLength; }
  void SetMinuteMarkLength(std::uint8_t v) { Set(FMinuteMarkLength, v); }
  std::uint8_t GetMinuteMarkWidth() const { return FMinuteMarkWidth; }
  void SetMinuteMarkWidth(std::uint8_t v) { Set(FMinuteMarkWidth, v); }
  int GetBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int v) { Set(FBorderWidth, v); }
  TColor GetCenterPointOuterBorderColor() const { return FCenterPointOuterBorderColor; }
  void SetCenterPointOuterBorderColor(TColor v) { Set(FCenterPointOuterBorderColor, v); }
  TTickMarks GetTickMarks() const { return FTickMarks; }
  void SetTickMarks(TTickMarks v) { Set(FTickMarks, v); }
  THourMarkStyle GetHourMarkStyle() const { return FHourMarkStyle; }
  void SetHourMarkStyle(THourMarkStyle v) { Set(FHourMarkStyle, v); }

  // Written directly: the box's colours take effect at the next face build.
  TColor AMPMColor = host::clWhite;
  TColor AMPMBorderColor = host::clBlack;
  host::TNotifyEvent OnChange;

  // The clock style table: what a component style writes into the look.
  void ApplyStyle(common::TQORStyle style);

private:
  template <class T>
  void Set(T& field, T v) {
    if (field == v) return;
    field = v;
    Changed();
  }
  void PictureChanged(host::TObject*) { Changed(); }

  int FSize = 0;
  TColor FHourPointer = host::clBlack;
  TColor FBackgroundColor = host::clWhite;
  TColor FMinutePointerShadow = host::clBtnShadow;
  TColor FBackgroundColorTo = host::clNone;
  TColor FHourPointerShadow = host::clBtnShadow;
  TColor FSecondPointerShadow = host::clBtnShadow;
  TColor FSecondPointer = host::clRed;
  TColor FBorderColor = host::clBlack;
  TColor FMinutePointer = host::clBlack;
  host::TFont* FHourFont = nullptr;
  host::TFont* FAMPMFont = nullptr;
  host::TPicture* FPicture = nullptr;
  TAMPMFrame FAMPMFrame = apRect;
  TWatchShape FShape = wsCircle;
  TPointerStyle FPointerStyle = psLine;
  TWatchBorderStyle FBorderStyle = wbLine;
  std::uint8_t FHourPointerSize = 4;
  std::uint8_t FSecondPointerSize = 1;
  std::uint8_t FMinutePointerSize = 3;
  TColor FHourColor = host::clBlack;
  TColor FMinuteColor = host::clGray;
  std::uint8_t FCenterPointSize = 4;
  TColor FCenterPointColor = host::clBlack;
  TColor FCenterPointBorderColor = host::clNone;
  TWatchGradient FBackgroundGradient = wgVertical;
  int FRounding = 5;
  std::uint8_t FHourMarkLength = 0;
  std::uint8_t FHourMarkWidth = 1;
  std::uint8_t FMinuteMarkLength = 0;
  std::uint8_t FMinuteMarkWidth = 1;
  int FBorderWidth = 4;
  TColor FCenterPointOuterBorderColor = host::clNone;
  TTickMarks FTickMarks = tmAll;
  THourMarkStyle FHourMarkStyle = hmsLine;
};

class TWatchSettings : public host::TPersistent {
public:
  void Assign(host::TPersistent* source) override;
  void Changed() { if (OnChange) OnChange(this); }
  bool GetAuto() const { return FAuto; }
  void SetAuto(bool v);
  bool GetSecond() const { return FSecond; }
  void SetSeconds(bool v);
  int GetTimeOffset() const { return FTimeOffset; }
  void SetTimeOffset(int v);
  host::TNotifyEvent OnChange;
private:
  bool FAuto = false;
  bool FSecond = true;
  int FTimeOffset = 0;
};

// A typed time text ("hh:mm:ss", or "hh:mm" without seconds) read as the
// picker's edit reads it: blanks count as 0, so "1 :00:00" is 10:00:00. No
// value for a text of the wrong shape, and none for an hour above 23 or a
// minute or second above 59: a half-typed time is not an error to raise
// from the edit's change handler.
std::optional<TDateTime> ParseTimeText(const AnsiString& text, bool showSeconds);

// The picker's text for a time: each field as two digits, joined by the
// locale's time separator, the seconds only when shown.
AnsiString FormatTimeText(int hour, int minute, int second, bool showSeconds);

enum TTimeField : std::uint8_t { tfHour, tfMinute, tfSecond };
// The field a caret (0-based, before that character) stands in: up to the
// first separator the hour, then up to the next one the minute, then the
// second (the minute when seconds are not shown).
TTimeField TimeFieldAtCaret(const AnsiString& text, int caret, bool showSeconds);

// The clock's text routine: GDI+ text in the font's face (Arial when GDI+
// does not know it), centred and top-aligned in the layout rectangle.
void DrawClockText(common::TGPGraphics* g, host::TFont* font, std::string_view text,
                   const common::TGPRectF& layout);

class TLorWatch : public host::TCustomControl, public common::IQORStyle {
public:
  explicit TLorWatch(host::TComponent* owner);
  void Create() override;
  ~TLorWatch() override;

  TWatchAppearance* Appearance() const { return FAppearance; }
  void SetAppearance(TWatchAppearance* v) { FAppearance->Assign(v); }
  TWatchSettings* Settings() const { return FSettings; }
  void SetSettings(TWatchSettings* v) { FSettings->Assign(v); }
  TDateTime Time() const { return FTime; }
  void SetTime(TDateTime v);
  void SetTimeDirect(TDateTime v);
  TDateTime GetDisplayTime() const;
  bool Animation() const { return FAnimation; }
  void SetAnimation(bool v) { FAnimation = v; }
  int AnimationFactor() const { return FAnimationFactor; }
  void SetAnimationFactor(int v) { FAnimationFactor = v; }
  bool ShowAMPM() const { return FShowAMPM; }
  void SetShowAMPM(bool v);
  bool ShowNumbers() const { return FShowNumbers; }
  void SetShowNumbers(bool v);
  bool AM() const { return FAM; }
  host::TNotifyEvent OnChange;

  // Geometry.
  host::TRect GetWatchRect();
  host::TPoint GetCenterPoint();
  double GetRadius();
  host::TRect GetInnerRect();
  int GetWatchBorderWidth() const { return FAppearance->GetBorderWidth(); }
  host::TRect GetAMPMRect();
  // The distance from the centre at which hour number n (1..12) is centred.
  int NumberRadius(int n);

  void SetHour(std::uint8_t hour);
  void SetMinute(std::uint8_t minute);
  void SetAM(bool value);
  int GetXYToMinute(int x, int y);
  int GetXYToHour(int x, int y);
  // Keyboard editing by virtual-key code.
  void HandleKey(host::WORD key);

  void InvalidateWatch() { Invalidate(); }
  void UpdateCache();
  void RepaintTime();
  void SetComponentStyle(common::TQORStyle style) override;

  // Frames the AM/PM switch drew, for whoever watches its pace.
  int AMPMFramesDrawn() const { return FAMPMFrames; }

protected:
  void Paint() override;
  void WMGetDlgCode(host::TMessage& m) override;
  void WMSetCursor(host::TMessage& m) override;
  void MouseUp(host::TMouseButton button, host::TShiftState shift, int x, int y) override;

  void DrawBackground(common::TGPGraphics* g, host::TCanvas* canvas, const host::TRect& r);
  void DrawContent(common::TGPGraphics* g, host::TCanvas* canvas);
  void DrawTickMarks(common::TGPGraphics* g, host::TCanvas* canvas);
  void DrawNumbers(common::TGPGraphics* g, host::TCanvas* canvas);
  void DrawAMPM(common::TGPGraphics* g, host::TCanvas* canvas);
  void DrawNeedles(common::TGPGraphics* g, host::TCanvas* canvas);
  void DrawAMPMFrame(host::TCanvas* canvas, const host::TRect& box);
  void ShowFrame(host::TBitmap* frame);

private:
  void OnAppearanceChanged(host::TObject*) { InvalidateWatch(); }
  void OnSettingsChanged(host::TObject*);
  void OnWatchTimerTime(host::TObject*) { RepaintTime(); }
  void OnAnimationTimerTime(host::TObject*);
  bool Animates() const;
  template <class F>
  void Direct(F&& change) {
    host::TScopedValue direct(FDirect, true);
    change();
  }
  void AnimationStep(bool hour, int value, int target);
  void ReportChange() { if (OnChange) OnChange(this); }
  bool DesigningOrLoading() const;

  TWatchAppearance* FAppearance = nullptr;
  TWatchSettings* FSettings = nullptr;
  TDateTime FTime = 0;
  host::TBitmap* FCache = nullptr;
  host::TTimer* FWatchTimer = nullptr;
  bool FAnimation = true;
  int FAnimationFactor = 10;
  host::TTimer* FAnimationTimer = nullptr;
  std::uint8_t FTargetHour = 0, FTargetMinute = 0, FStartMinute = 0;
  bool FHourAnimating = false;
  bool FDirect = false;
  bool FAM = true;
  bool FShowAMPM = true;
  bool FShowNumbers = true;
  bool FAMSync = false;
  bool FQuietStep = false;  // an animation step short of its target reports no change
  int FAMPMFrames = 0;
};

// The time picker: a drop-down edit for a time of day whose popup shows the
// clock (and, when asked, a host time spin control under it). The edit shows
// the time as hh:mm[:ss] through an edit mask; Time is the value.
class TVurUzudUvovadOvorEviz : public TDorIreruvUvovAzer {
public:
  explicit TVurUzudUvovadOvorEviz(host::TComponent* owner) : TDorIreruvUvovAzer(owner) {}
  void Create() override;
  ~TVurUzudUvovadOvorEviz() override;

  TDateTime Time() const { return FTime; }
  void SetTime(TDateTime v);
  void SetHour(int h);
  void SetMinute(int m);
  void SetSecond(int s);
  AnsiString GetFormattedTimeString(int hour, int minute, int second) const {
    return FormatTimeText(hour, minute, second, FShowSeconds);
  }
  bool ShowSeconds() const { return FShowSeconds; }
  void SetShowSeconds(bool v);
  bool ShowTimePicker = false;
  bool ShowWatchAMPM = true;
  bool ShowWatchNumbers = true;
  bool Animation = true;
  int AnimationFactor = 10;
  TWatchAppearance* WatchAppearance() const { return FWatchAppearance; }
  void SetWatchAppearance(TWatchAppearance* v) { FWatchAppearance->Assign(v); }
  TWatchSettings* WatchSettings() const { return FWatchSettings; }
  void SetWatchSettings(TWatchSettings* v) { FWatchSettings->Assign(v); }
  host::TNotifyEvent OnTimeChange;

  TLorWatch* Watch() const { return FWatch; }
  host::TPanel* WatchPanel() const { return FPanel; }
  host::TDateTimePicker* TimeSpin() const { return FTimeSpin; }

  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void DoHideDropDown(bool Cancelled) override;
  void OnHideDropDown() override;
  void OnDropDownFormKeyDown(WORD& Key, TShiftState Shift) override;
  void OnDropDownFormKeyUp(WORD& Key, TShiftState Shift) override;
  void OnDropDownControlKeyDown(host::TObject* Sender, WORD& Key, TShiftState Shift) override;
  void OnDropDownControlKeyUp(host::TObject* Sender, WORD& Key, TShiftState Shift) override;
  void OnDropDownControlKeyPress(host::TObject* Sender, char& Key) override;
  void SetComponentStyle(common::TQORStyle style) override;
  // The grid's time editor calls these.
  void Change() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;

private:
  void OnLorWatchChange(host::TObject* sender);
  void OnDateTimePickerChange(host::TObject* sender);
  void StepField(int delta);
  // Four keys the clock uses for itself reach the edit only with Alt.
  static bool ClockKey(WORD key) {
    return key == host::VK_PRIOR || key == host::VK_NEXT || key == host::VK_UP || key == host::VK_DOWN;
  }
  void ApplyMask();

  TLorWatch* FWatch = nullptr;
  host::TDateTimePicker* FTimeSpin = nullptr;
  host::TPanel* FPanel = nullptr;
  TWatchAppearance* FWatchAppearance = nullptr;
  TWatchSettings* FWatchSettings = nullptr;
  TDateTime FTime = 0;
  TDateTime FOpenTime = 0;   // the value when the popup opened
  bool FUpdating = false;
  bool FShowSeconds = true;
};

}  // namespace dropdown
