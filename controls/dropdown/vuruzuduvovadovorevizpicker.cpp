#include <cmath>
#include <string>

#include "controls/dropdown/vuruzuduvovadovoreviz.h"
#include "host/forms/Guards.h"
#include "host/rtl/sysutils.h"

namespace dropdown {

using namespace host;

AnsiString FormatTimeText(int hour, int minute, int second, bool showSeconds) {
  auto two = [](int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
  };
  std::string text = two(hour) + TimeSeparator + two(minute);
  if (showSeconds) text += TimeSeparator + two(second);
  return AnsiString(text);
}

TTimeField TimeFieldAtCaret(const AnsiString& text, int caret, bool showSeconds) {
  std::string s(text.c_str(), text.size());
  size_t first = s.find(TimeSeparator);
  int p1 = first == std::string::npos ? 0 : int(first) + 1;
  if (caret < p1) return tfHour;
  int c = caret - p1;
  std::string rest = s.substr(size_t(p1));
  size_t next = rest.find(TimeSeparator);
  int p2 = next == std::string::npos ? 0 : int(next) + 1;
  return (c < p2 || !showSeconds) ? tfMinute : tfSecond;
}

// ---- the time picker drop-down ----------------------------------------------------

void TVurUzudUvovadOvorEviz::Create() {
  TDorIreruvUvovAzer::Create();
  ShowTimePicker = false;
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  FShowSeconds = true;
  FUpdating = true;
  ApplyMask();
  SetTextDirect(GetFormattedTimeString(0, 0, 0));
  FUpdating = false;
  FWatchAppearance = new TWatchAppearance;
  FWatchSettings = new TWatchSettings;
  DropDownHeader()->SetVisible(false);
  DropDownFooter()->SetVisible(false);
}

TVurUzudUvovadOvorEviz::~TVurUzudUvovadOvorEviz() {
  delete FWatchAppearance;
  delete FWatchSettings;
}

void TVurUzudUvovadOvorEviz::ApplyMask() {
  std::string sep(1, TimeSeparator);
  SetEditMask(AnsiString("!90" + sep + "00" + (FShowSeconds ? sep + "00" : std::string()) + ";1; "));
}

void TVurUzudUvovadOvorEviz::SetTime(TDateTime v) {
  if (v == FTime) return;
  FTime = v;
  int h, m, s, ms;
  DecodeTime(v, h, m, s, ms);
  TScopedValue updating(FUpdating, true);
  SetTextDirect(GetFormattedTimeString(h, m, s));
}

namespace {
// Time with one field replaced, the others (milliseconds too) kept.
TDateTime WithField(TDateTime t, TTimeField field, int value) {
  int f[4];
  DecodeTime(t, f[0], f[1], f[2], f[3]);
  f[field] = value;
  return std::floor(t) + EncodeTime(f[0], f[1], f[2], f[3]);
}
}  // namespace

void TVurUzudUvovadOvorEviz::SetHour(int h) {
  int f[4];
  DecodeTime(FTime, f[0], f[1], f[2], f[3]);
  if (h == f[0] || h < 0 || h > 23) return;
  SetTime(WithField(FTime, tfHour, h));
  if (OnTimeChange) OnTimeChange(this);
}

void TVurUzudUvovadOvorEviz::SetMinute(int m) {
  int f[4];
  DecodeTime(FTime, f[0], f[1], f[2], f[3]);
  if (m == f[1] || m < 0 || m >= 60) return;
  SetTime(WithField(FTime, tfMinute, m));
  if (OnTimeChange) OnTimeChange(this);
}

void TVurUzudUvovadOvorEviz::SetSecond(int s) {
  int f[4];
  DecodeTime(FTime, f[0], f[1], f[2], f[3]);
  if (s == f[2] || s < 0 || s >= 60) return;
  SetTime(WithField(FTime, tfSecond, s));
  if (OnTimeChange) OnTimeChange(this);
}

void TVurUzudUvovadOvorEviz::SetShowSeconds(bool v) {
  if (v == FShowSeconds) return;
  FShowSeconds = v;
  {
    TScopedValue updating(FUpdating, true);
    SetEditMask("");
    SetText("");
    ApplyMask();
  }
  // Through a different value, so that SetTime writes the text anew.
  TDateTime saved = FTime;
  FTime = saved + 1;
  SetTime(saved);
}

// The typed text is read once it has the length and shape of a time; a text
// that is not one (half typed, an hour of 24) leaves Time as it is.
void TVurUzudUvovadOvorEviz::Change() {
  TDorIreruvUvovAzer::Change();
  AnsiString text = GetText();
  if (text.empty() || FUpdating) return;
  std::optional<TDateTime> t = ParseTimeText(text, FShowSeconds);
  if (!t) return;
  FTime = *t;
  int h, m, s, ms;
  DecodeTime(*t, h, m, s, ms);
  AnsiString formatted = GetFormattedTimeString(h, m, s);
  if (formatted != text && m == 0 && s == 0) {
    TScopedValue updating(FUpdating, true);
    SetText(formatted);
  }
}

void TVurUzudUvovadOvorEviz::KeyDown(WORD& Key, TShiftState Shift) {
  TDorIreruvUvovAzer::KeyDown(Key, Shift);
  if (GetKeyState(VK_MENU) < 0 || (Shift & (ssAlt | ssCtrl))) return;
  if (Key == VK_DOWN) StepField(1);
  else if (Key == VK_UP) StepField(-1);
}

void TVurUzudUvovadOvorEviz::StepField(int delta) {
  int caret = SelStart();
  int f[4];
  DecodeTime(FTime, f[0], f[1], f[2], f[3]);
  switch (TimeFieldAtCaret(GetText(), caret, FShowSeconds)) {
    case tfHour: SetHour((f[0] + delta + 24) % 24); break;
    case tfMinute: SetMinute((f[1] + delta + 60) % 60); break;
    case tfSecond: SetSecond((f[2] + delta + 60) % 60); break;
  }
  SetSelStart(caret);
  SetSelLength(0);
}

void TVurUzudUvovadOvorEviz::CreateDropDownForm() {
  TDorIreruvUvovAzer::CreateDropDownForm();
  if (!DropDownForm()) return;
  if (!FPanel) {
    FPanel = New<TPanel>(this);
    FPanel->SetParent(DropDownForm());
    FPanel->SetBorderWidth(0);
    FPanel->SetBevelInner(bvNone);
  }
  if (!FWatch) {
    FWatch = New<TLorWatch>(this);
    FWatch->SetParent(FPanel);
    FWatch->SetAlign(alClient);
    // A tab stop wants the arrows and Enter, so they reach the popup's key
    // handling instead of the popup form's dialog navigation.
    FWatch->SetTabStop(true);
  }
  FPanel->SetBounds(0, 0, FPanel->Width(), 180);
  SetControl(FPanel);
}

void TVurUzudUvovadOvorEviz::BeforeDropDown() {
  TDorIreruvUvovAzer::BeforeDropDown();
  FOpenTime = FTime;
  if (!DropDownForm() || !FPanel || !FWatch) return;
  FPanel->SetBounds(FPanel->Left(), FPanel->Top(), 170, 170);
  TDropDownForm* form = DropDownForm();
  form->SetBounds(form->Left(), form->Top(), form->Width() + 1, form->Height());
  form->SetBounds(form->Left(), form->Top(), form->Width() - 1, form->Height());
  // Clicking elsewhere keeps the time chosen on the clock.
  form->CancelOnDeactivate = false;
  FPanel->SetColor(DropDownColor());
  FWatch->SetAppearance(FWatchAppearance);
  FWatch->SetSettings(FWatchSettings);
  FWatch->SetShowAMPM(ShowWatchAMPM);
  FWatch->SetShowNumbers(ShowWatchNumbers);
  FWatch->SetAnimation(Animation);
  FWatch->SetAnimationFactor(AnimationFactor);
  FWatch->OnChange = nullptr;
  if (!FWatchSettings->GetAuto()) FWatch->SetTime(FTime);
  FWatch->OnChange = [this](TObject* s) { OnLorWatchChange(s); };
  // The clock takes the keys in the popup (the panel around it would leave
  // the arrows to the popup's dialog navigation); its keys are the popup's.
  DropDownFocusControl = FWatch;
  FWatch->OnKeyDown = [this](TObject*, WORD& k, TShiftState s) { OnDropDownFormKeyDown(k, s); };
  FWatch->OnKeyUp = [this](TObject*, WORD& k, TShiftState s) { OnDropDownFormKeyUp(k, s); };
  FWatch->OnKeyPress = [this](TObject*, char& k) { OnDropDownFormKeyPress(k); };
  if (ShowTimePicker) {
    if (!FTimeSpin) {
      FTimeSpin = New<TDateTimePicker>(this);
      FTimeSpin->SetParent(FPanel);
      FTimeSpin->SetKind(dtkTime);
    }
    FTimeSpin->OnChange = nullptr;
    FTimeSpin->SetAlign(alBottom);
    FTimeSpin->SetVisible(true);
    FTimeSpin->SetTime(FTime);
    FTimeSpin->BringToFront();
    FTimeSpin->OnChange = [this](TObject* s) { OnDateTimePickerChange(s); };
    FTimeSpin->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { OnDropDownControlKeyDown(s, k, sh); };
    FTimeSpin->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { OnDropDownControlKeyUp(s, k, sh); };
    FTimeSpin->OnKeyPress = [this](TObject* s, char& k) { OnDropDownControlKeyPress(s, k); };
    FPanel->SetBounds(FPanel->Left(), FPanel->Top(), FPanel->Width(), FTimeSpin->Height() + 170);
  } else if (FTimeSpin) {
    FTimeSpin->SetVisible(false);
  }
}

void TVurUzudUvovadOvorEviz::OnLorWatchChange(TObject*) {
  if (FTimeSpin && ShowTimePicker && FTimeSpin->Time() != FWatch->Time()) {
    FTimeSpin->SetTime(FWatch->Time());
    if (OnTimeChange) OnTimeChange(this);
  }
  SetTime(FWatch->Time());
}

void TVurUzudUvovadOvorEviz::OnDateTimePickerChange(TObject*) {
  if (FTimeSpin && FWatch && !FWatch->Settings()->GetAuto()) FWatch->SetTime(FTimeSpin->Time());
}

// The clock reports every time chosen on it at once, so by the time a close
// is cancelled Time has moved: the value of the opening comes back, in the
// clock as well.
void TVurUzudUvovadOvorEviz::DoHideDropDown(bool Cancelled) {
  bool wasOpen = DroppedDown();
  TDorIreruvUvovAzer::DoHideDropDown(Cancelled);
  if (!wasOpen || !FWatch) return;
  if (Cancelled) {
    SetTime(FOpenTime);
    FWatch->OnChange = nullptr;
    FWatch->SetTime(FTime);
    FWatch->OnChange = [this](TObject* s) { OnLorWatchChange(s); };
  } else {
    SetTime(FWatch->Time());
  }
}

void TVurUzudUvovadOvorEviz::OnHideDropDown() {
  TDorIreruvUvovAzer::OnHideDropDown();
  if (FWatch && !HidingCancelled()) SetTime(FWatch->Time());
}

void TVurUzudUvovadOvorEviz::OnDropDownFormKeyDown(WORD& Key, TShiftState Shift) {
  if (!ClockKey(Key) || (Shift & ssAlt)) TDorIreruvUvovAzer::OnDropDownFormKeyDown(Key, Shift);
  if (DropDownForm() && DropDownForm()->Visible() && FWatch) FWatch->HandleKey(Key);
}

void TVurUzudUvovadOvorEviz::OnDropDownFormKeyUp(WORD& Key, TShiftState Shift) {
  if (!ClockKey(Key) || (Shift & ssAlt)) TDorIreruvUvovAzer::OnDropDownFormKeyUp(Key, Shift);
}

// The popup gives the focus to its centre control, the clock's panel: what
// reaches the panel (or the clock on it) is a key of the popup itself, the
// clock's keys included. Only the spin control's keys are a control's.
void TVurUzudUvovadOvorEviz::OnDropDownControlKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  if (Sender != FTimeSpin) {
    OnDropDownFormKeyDown(Key, Shift);
    return;
  }
  if (!ClockKey(Key) || (Shift & ssAlt)) TDorIreruvUvovAzer::OnDropDownControlKeyDown(Sender, Key, Shift);
}

void TVurUzudUvovadOvorEviz::OnDropDownControlKeyUp(TObject* Sender, WORD& Key, TShiftState Shift) {
  if (!ClockKey(Key) || (Shift & ssAlt)) TDorIreruvUvovAzer::OnDropDownControlKeyUp(Sender, Key, Shift);
}

void TVurUzudUvovadOvorEviz::OnDropDownControlKeyPress(TObject* Sender, char& Key) {
  TDorIreruvUvovAzer::OnDropDownControlKeyPress(Sender, Key);
}

void TVurUzudUvovadOvorEviz::SetComponentStyle(common::TQORStyle style) {
  TDorIreruvUvovAzer::SetComponentStyle(style);
  if (FWatchAppearance) FWatchAppearance->ApplyStyle(style);
}

}  // namespace dropdown
