/*
 * Provides a spin edit: a masked edit holding an integer, float, date or time value, stepped by
 * the arrow and page keys or by a pair of repeating arrow buttons inside its right edge.
 * TDazSpinEdit owns a TDazSpinButton child that holds two TDivIderuDeduzOrazaz buttons; a held
 * button's timer clicks it again and again, and the spin button passes each click to OnUpClick or
 * OnDownClick. Key steps go through Step, which reads the text as the current spin type, adds the
 * increment (for dates and times choosing the field under the caret) and writes it back through
 * the Set*Value methods, which clamp with the Check*Value bounds. IsValidChar filters typing per
 * spin type, and leaving the edit clamps a typed value.
 */
#include "controls/grid/lgrspin.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/grid/lgredit.h"
#include "host/gdi/gdi.h"

using namespace host;

namespace grid {

namespace {
// Milliseconds in a day, 24 × 3600 × 1000; StepTime counts in whole milliseconds of it.
constexpr std::int64_t MsPerDay = 86400000;

// A month step from a day the target month lacks lands on its last day.
TDateTime AddMonths(TDateTime d, int months) {
  int y, m, day;
  DecodeDate(d, y, m, day);
  // The date becomes a count of months from year 0, so months and years carry together. Example:
  // 31 Jan 2024 plus one month gives ny = 2024, nm = 2; 2024 is a leap year, last = 29, and the
  // result is 29 Feb 2024 at the same time of day.
  int total = y * 12 + (m - 1) + months;
  int ny = total / 12, nm = total % 12 + 1;
  static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (ny % 4 == 0 && ny % 100 != 0) || ny % 400 == 0;
  int last = len[nm - 1] + (nm == 2 && leap ? 1 : 0);
  // The fraction is the time of day, added back after EncodeDate.
  double time = d - std::floor(d);
  return EncodeDate(ny, nm, std::min(day, last)) + time;
}
}  // namespace

// ---- the repeating arrow button ---------------------------------------------------

TDivIderuDeduzOrazaz::~TDivIderuDeduzOrazaz() = default;   // the timer is owned

void TDivIderuDeduzOrazaz::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  TSpeedButton::MouseDown(b, s, x, y);
  if (AllowRepeat) {
    // The timer is made on the first press and owned by the button; later presses reuse it.
    if (!FRepeatTimer) {
      FRepeatTimer = New<TTimer>(this);
      FRepeatTimer->OnTimer = [this](TObject* sender) { TimerExpired(sender); };
    }
    // The first repeat waits 400 ms; TimerExpired then drops the interval to 100 ms, so a button
    // held one second repeats at about 400, 500, … 1000 ms, seven times.
    FRepeatTimer->SetInterval(400);
    FRepeatTimer->SetEnabled(true);
  }
  // The parent spin button is repainted so both arrows show the new state.
  if (Parent()) Parent()->Invalidate();
}

void TDivIderuDeduzOrazaz::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  TSpeedButton::MouseUp(b, s, x, y);
  // Releasing stops the repeats; the timer keeps its 100 ms interval until the next press sets 400
  // again.
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  if (Parent()) Parent()->Invalidate();
}

void TDivIderuDeduzOrazaz::TimerExpired(TObject* sender) {
  (void)sender;
  FRepeatTimer->SetInterval(100);
  // A repeat clicks only while the button is down and holds the mouse capture.
  if (FState == bsDown && MouseCapture()) {
    try {
      Click();
    } catch (...) {
      // The timer stops before the exception goes on, so a click that throws is not repeated.
      FRepeatTimer->SetEnabled(false);
      throw;
    }
  }
}

void TDivIderuDeduzOrazaz::CMMouseEnter(TMessage& m) {
  TSpeedButton::CMMouseEnter(m);
  FHot = true;
  Invalidate();
}

void TDivIderuDeduzOrazaz::CMMouseLeave(TMessage& m) {
  TSpeedButton::CMMouseLeave(m);
  FHot = false;
  Invalidate();
}

// Unthemed: the sideways arrows are scroll arrows, the upright ones the
// speed button's own face with their glyphs.
void TDivIderuDeduzOrazaz::Paint() {
  if (ArrowKind >= 2) {
    TSpeedButton::Paint();
    return;
  }
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  // Kind 0 draws a left scroll arrow and kind 1 a right one; when horizontal, SetDirection gives
  // kind 1 to the up button and 0 to the down button.
  UINT state = ArrowKind == 0 ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
  if (FState == bsDown) state |= DFCS_PUSHED;
  if (Flat()) state |= DFCS_FLAT;
  DrawFrameControl(c->GetHandle(), &r, DFC_SCROLL, state);
}

void MakeSpinGlyph(TBitmap* b, bool up) {
  // The glyph is 7 × 4 on white. Row 0 covers column 3 only and row 3 covers columns 0 to 6; for
  // up the point is at the top, for down the rows are flipped.
  b->SetSize(7, 4);
  TCanvas* c = b->GetCanvas();
  c->Brush->SetColor(clWhite);
  c->FillRect(Rect(0, 0, 7, 4));
  c->Brush->SetColor(clBlack);
  // A triangle, one row per line, the point on the arrow's side.
  for (int row = 0; row < 4; ++row) {
    int y = up ? row : 3 - row;
    c->FillRect(Rect(3 - row, y, 4 + row, y + 1));
  }
}

// ---- the spin button --------------------------------------------------------------

void TDazSpinButton::Create() {
  TWinControl::Create();
  ControlStyle &= ~(csAcceptsControls | csSetCaption);
  ControlStyle |= csOpaque;
  // Both buttons repeat while held and report their clicks and presses to this control.
  auto make = [this](int kind) {
    auto* b = New<TDivIderuDeduzOrazaz>(this);
    b->OnClick = [this](TObject* s) { BtnClick(s); };
    b->OnMouseDown = [this](TObject* s, TMouseButton mb, TShiftState st, int x, int y) {
      BtnMouseDown(s, mb, st, x, y);
    };
    b->SetVisible(true);
    b->SetEnabled(true);
    b->AllowRepeat = true;
    b->ArrowKind = kind;
    b->SetParent(this);
    return b;
  };
  // Kinds 2 and 3 are the upright buttons that paint with their glyphs; the null glyphs below give
  // them drawn triangles.
  FUpButton = make(2);
  FDownButton = make(3);
  SetUpGlyph(nullptr);
  SetDownGlyph(nullptr);
  // The up button holds the focus mark first; arrow keys and presses move it.
  FFocusedButton = FUpButton;
  SetBounds(FLeft, FTop, 15, 25);
}

void TDazSpinButton::AdjustSize(int& w, int& h) {
  if (!FUpButton || (ComponentState & csLoading)) return;
  // Vertical: width at least 15, up over the top half and down over the rest, overlapping by one
  // pixel; for height 25 up spans 0 to 12 and down starts at 11 with height 14. Horizontal: width
  // at least 20, down on the left half and up from w/2 + 1. Raising w is why Loaded and WMSize may
  // resize afterwards.
  if (FDirection == spVertical) {
    w = std::max(w, 15);
    FUpButton->SetBounds(0, 0, w, h / 2);
    FDownButton->SetBounds(0, h / 2 - 1, w, h - h / 2 + 1);
  } else {
    w = std::max(w, 20);
    FDownButton->SetBounds(0, 0, w / 2, h);
    FUpButton->SetBounds(w / 2 + 1, 0, w / 2, h);
  }
}

void TDazSpinButton::SetBounds(int left, int top, int width, int height) {
  AdjustSize(width, height);
  TWinControl::SetBounds(left, top, width, height);
}

void TDazSpinButton::Loaded() {
  TWinControl::Loaded();
  int w = Width(), h = Height();
  AdjustSize(w, h);
  if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
}

void TDazSpinButton::WMSize(TMessage& m) {
  TWinControl::WMSize(m);
  int w = Width(), h = Height();
  AdjustSize(w, h);
  if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
  m.Result = 0;
}

void TDazSpinButton::SetDirection(TSpinDirection d) {
  if (d == FDirection) return;
  FDirection = d;
  if (d == spHorizontal) {
    FUpButton->ArrowKind = 1;
    FDownButton->ArrowKind = 0;
    // The widths match AdjustSize's least widths for each direction.
    SetWidth(20);
  } else {
    FUpButton->ArrowKind = 2;
    FDownButton->ArrowKind = 3;
    SetWidth(15);
  }
  if (HandleAllocated()) RecreateWnd();
}

void TDazSpinButton::SetUpGlyph(TBitmap* b) {
  if (b) {
    FUpButton->SetGlyph(b);
  } else {
    // Without a bitmap, a triangle from MakeSpinGlyph becomes the single glyph.
    TBitmap g;
    MakeSpinGlyph(&g, true);
    FUpButton->SetGlyph(&g);
    FUpButton->NumGlyphs = 1;
  }
}

void TDazSpinButton::SetDownGlyph(TBitmap* b) {
  if (b) {
    FDownButton->SetGlyph(b);
  } else {
    TBitmap g;
    MakeSpinGlyph(&g, false);
    FDownButton->SetGlyph(&g);
    FDownButton->NumGlyphs = 1;
  }
}

void TDazSpinButton::SetFocusControl(TWinControl* c) {
  FFocusControl = c;
  if (c && c != Parent()) c->FreeNotification(this);
}

void TDazSpinButton::SetIsWinXP(bool v) {
  FIsWinXP = v;
  FUpButton->IsWinXP = v;
  FDownButton->IsWinXP = v;
}

void TDazSpinButton::Notification(TComponent* comp, TOperation op) {
  TWinControl::Notification(comp, op);
  if (op == opRemove && comp == FFocusControl) FFocusControl = nullptr;
}

// DLGC_WANTARROWS makes dialog navigation pass the arrow keys to KeyDown instead of moving focus
// with them.
void TDazSpinButton::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTARROWS; }

void TDazSpinButton::KeyDown(WORD& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  switch (key) {
    // Space clicks whichever button holds the focus mark; the arrows move the mark first and then
    // click.
    case VK_SPACE: FFocusedButton->Click(); break;
    case VK_UP:
      SetFocusBtn(FUpButton);
      FUpButton->Click();
      break;
    case VK_DOWN:
      SetFocusBtn(FDownButton);
      FDownButton->Click();
      break;
  }
}

void TDazSpinButton::SetFocusBtn(TDivIderuDeduzOrazaz* btn) {
  // The mark moves only for a focusable tab stop and is drawn only while this control has focus;
  // WMSetFocus shows it later otherwise.
  if (!TabStop() || !CanFocus() || btn == FFocusedButton) return;
  FFocusedButton->FocusMark = false;
  FFocusedButton = btn;
  if (Focused()) {
    FFocusedButton->FocusMark = true;
    FFocusedButton->Invalidate();
  }
}

void TDazSpinButton::BtnMouseDown(TObject* sender, TMouseButton b, TShiftState s, int x, int y) {
  (void)s, (void)x, (void)y;
  if (b != mbLeft) return;
  // Senders are the two arrow buttons wired in Create. Focus then goes to the focus control, or to
  // the spin button when that cannot take it.
  SetFocusBtn(static_cast<TDivIderuDeduzOrazaz*>(sender));
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
    FFocusControl->SetFocus();
  else if (TabStop() && !Focused() && CanFocus())
    SetFocus();
}

void TDazSpinButton::BtnClick(TObject* sender) {
  // Each click goes to one handler, chosen by the sending button; any other sender does nothing.
  if (sender == FUpButton && OnUpClick) OnUpClick(this);
  if (sender == FDownButton && OnDownClick) OnDownClick(this);
}

void TDazSpinButton::WMSetFocus(TMessage& m) {
  TWinControl::WMSetFocus(m);
  FFocusedButton->FocusMark = true;
  FFocusedButton->Invalidate();
}

void TDazSpinButton::WMKillFocus(TMessage& m) {
  TWinControl::WMKillFocus(m);
  FFocusedButton->FocusMark = false;
  FFocusedButton->Invalidate();
}

// ---- the spin edit ----------------------------------------------------------------

void TDazSpinEdit::Create() {
  TCustomMaskEdit::Create();
  FButton = New<TDazSpinButton>(this);
  // The button is 15 wide; WMSize then sets its height and place through PlaceEditButton.
  FButton->SetWidth(15);
  FButton->SetHeight(17);
  FButton->SetVisible(true);
  FButton->SetParent(this);
  // Presses on the arrows return focus to the edit.
  FButton->SetFocusControl(this);
  FButton->OnUpClick = [this](TObject* s) { UpClick(s); };
  FButton->OnDownClick = [this](TObject* s) { DownClick(s); };
  // The text "0" reads as 0 for Value and as today's date for DateValue.
  SetText("0");
  ControlStyle &= ~csSetCaption;
}

// The button is a child and goes with the edit; it is only forgotten here.
TDazSpinEdit::~TDazSpinEdit() { FButton = nullptr; }

void TDazSpinEdit::CreateParams(TCreateParams& params) {
  TCustomMaskEdit::CreateParams(params);
  params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
  // ES_RIGHT and ES_CENTER exclude each other, so each clears the other.
  if (FEditAlign == eaRight) params.Style = (params.Style & ~ES_CENTER) | ES_RIGHT;
  if (FEditAlign == eaCenter) params.Style = (params.Style & ~ES_RIGHT) | ES_CENTER;
}

void TDazSpinEdit::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  SetEditRect();
}

void TDazSpinEdit::SetEditRect() {
  if (!HandleAllocated() || !FButton) return;
  // Example: client width 96, button 15 and a single border (m 0) give right = 96 − 15 − 0 − 2 =
  // 79.
  int m = FBorderStyle == bsSingle ? 0 : 3;
  TRect r = Rect(m, m, ClientWidth() - FButton->Width() - m - 2, ClientHeight() + 1);
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

int TDazSpinEdit::GetMinHeight() {
  // Example: a font needing 19 with a single border and SM_CYBORDER of 1 gives 19 + 2 + 4 = 25.
  return EditMinHeight(Font()) + 2 + (FBorderStyle == bsSingle ? 4 * GetSystemMetrics(SM_CYBORDER) : 0);
}

void TDazSpinEdit::WMSize(TMessage& m) {
  TCustomMaskEdit::WMSize(m);
  int min = GetMinHeight();
  if (Height() < min) {
    SetHeight(min);
    return;
  }
  // The button is placed at its own current width.
  if (FButton) PlaceEditButton(this, FButton, FButton->Width(), FBorderStyle == bsSingle);
  SetEditRect();
}

void TDazSpinEdit::SetDirection(TSpinDirection d) {
  FButton->SetDirection(d);
  // A nudge of the width lays the buttons out again.
  SetWidth(Width() + 1);
  SetWidth(Width() - 1);
}

void TDazSpinEdit::SetEditAlign(TEditAlign a) {
  if (a == FEditAlign) return;
  FEditAlign = a;
  if (HandleAllocated()) RecreateWnd();
}

void TDazSpinEdit::SetSpinFlat(bool v) {
  FSpinFlat = v;
  FButton->UpButton()->SetFlat(v);
  FButton->DownButton()->SetFlat(v);
}

void TDazSpinEdit::SetSpinTransparent(bool v) {
  FSpinTransparent = v;
  FButton->UpButton()->Transparent = v;
  FButton->DownButton()->Transparent = v;
  // The same width nudge as in SetDirection lays the buttons out again after the change.
  SetWidth(Width() + 1);
  SetWidth(Width() - 1);
}

void TDazSpinEdit::SetIsWinXP(bool v) {
  FIsWinXP = v;
  FButton->SetIsWinXP(v);
}

// ---- values ----

int TDazSpinEdit::CheckValue(long long v) const {
  // Equal MinValue and MaxValue mean no bounds, leaving the whole int range. Example: bounds 0 and
  // 100 turn 150 into 100 and −5 into 0; without bounds a 64-bit 3 000 000 000 becomes INT_MAX.
  long long lo = INT_MIN, hi = INT_MAX;
  if (MinValue != MaxValue) lo = MinValue, hi = MaxValue;
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

double TDazSpinEdit::CheckFloatValue(double v) const {
  // Equal bounds mean no bounds, and the value passes unchanged; CheckDateValue works the same way
  // and also bounds times.
  if (MinFloatValue == MaxFloatValue) return v;
  if (v < MinFloatValue) v = MinFloatValue;
  if (v > MaxFloatValue) v = MaxFloatValue;
  return v;
}

TDateTime TDazSpinEdit::CheckDateValue(TDateTime v) const {
  if (MinDateValue == MaxDateValue) return v;
  if (v < MinDateValue) v = MinDateValue;
  if (v > MaxDateValue) v = MaxDateValue;
  return v;
}

int TDazSpinEdit::Value() const {
  int v;
  // Text that does not parse, empty text included, reads as MinValue.
  return TryStrToInt(Trim(GetText()), v) ? v : MinValue;
}

void TDazSpinEdit::SetValue(int v) {
  SetText(IntToStr(CheckValue(v)));
  // With the editor disabled the whole text is selected after each change.
  if (!EditorEnabled) SelectAll();
}

double TDazSpinEdit::FloatValue() const {
  double v;
  return TryStrToFloat(Trim(GetText()), v) ? v : MinFloatValue;
}

void TDazSpinEdit::SetFloatValue(double v) {
  v = CheckFloatValue(v);
  // With Precision 2, 3.14159 shows as 3.14; with Precision 0 FloatToStr chooses the digits.
  SetText(Precision > 0 ? FloatToStrF(v, ffFixed, 15, Precision) : FloatToStr(v));
}

TDateTime TDazSpinEdit::DateValue() const {
  AnsiString t = Trim(GetText());
  // Empty text and "0" both read as today's date; other text that does not parse reads as
  // MinDateValue.
  if (t.empty() || t == "0") return Date();
  TDateTime d;
  return TryStrToDate(t, d) ? d : MinDateValue;
}

void TDazSpinEdit::SetDateValue(TDateTime v) {
  // The value is stored even while loading, when the text is left alone for Loaded to write; the
  // caret is restored so the stepped field stays under it.
  FDateValue = v;
  if (ComponentState & csLoading) return;
  int caret = SelStart();
  SetText(DateToStr(CheckDateValue(v)));
  SetSelStart(caret);
}

TDateTime TDazSpinEdit::TimeValue() const {
  TDateTime t;
  // Text that does not parse reads as 0, which is midnight.
  return TryStrToTime(Trim(GetText()), t) ? t : 0;
}

void TDazSpinEdit::ShowTime(TDateTime t) {
  int caret = SelStart();
  // Without seconds the time shows hours and minutes, such as 9:05.
  SetText(ShowSeconds ? TimeToStr(t) : FormatDateTime("h:nn", t));
  SetSelStart(caret);
}

void TDazSpinEdit::SetTimeValue(TDateTime v) {
  FTimeValue = v;
  if (ComponentState & csLoading) return;
  // Times are bounded by MinDateValue and MaxDateValue.
  ShowTime(CheckDateValue(v));
}

void TDazSpinEdit::SetSpinType(TDazSpinType t) {
  // Switching type reads the text as the new type and writes it back in that type's format,
  // clamped.
  FSpinType = t;
  switch (t) {
    case sptNormal: SetValue(Value()); break;
    case sptFloat: SetFloatValue(FloatValue()); break;
    case sptDate: SetDateValue(DateValue()); break;
    case sptTime: SetTimeValue(TimeValue()); break;
  }
}

void TDazSpinEdit::Loaded() {
  TCustomMaskEdit::Loaded();
  // Values set while loading were only stored; their text is written now, then SetSpinType reads
  // it back, clamps and reformats.
  if (FSpinType == sptDate) SetText(DateToStr(FDateValue));
  if (FSpinType == sptTime) ShowTime(FTimeValue);
  SetSpinType(FSpinType);
}

// ---- stepping ----

void TDazSpinEdit::DoInc(bool page) { Step(1, page); }
void TDazSpinEdit::DoDec(bool page) { Step(-1, page); }

void TDazSpinEdit::Step(int sign, bool page) {
  // A read-only edit beeps and does not step.
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  switch (FSpinType) {
    case sptNormal:
      // Summed wide: at the ends of the integer range the value stops there.
      SetValue(CheckValue(static_cast<long long>(Value()) + sign * static_cast<long long>(Increment)));
      break;
    // Page keys step floats by 1.0 and arrows by IncrementFloat; the page flag has no effect on
    // the other types.
    case sptFloat: SetFloatValue(FloatValue() + sign * (page ? 1.0 : IncrementFloat)); break;
    case sptDate: SetDateValue(StepDate(DateValue(), sign)); break;
    case sptTime: SetTimeValue(StepTime(TimeValue(), sign)); break;
  }
}

// The caret's field against the date separators in the text: day, month or
// year in the order the short date format gives.
TDateTime TDazSpinEdit::StepDate(TDateTime d, int sign) const {
  // FMonthFirst is true when M comes before D in the short date format, as in M/d/yyyy.
  AnsiString fmt = UpperCase(ShortDateFormat);
  size_t mPos = fmt.find('M'), dPos = fmt.find('D');
  const_cast<TDazSpinEdit*>(this)->FMonthFirst = mPos != AnsiString::npos && mPos < dPos;
  AnsiString t = GetText();
  size_t first = t.find(DateSeparator);
  size_t second = first == AnsiString::npos ? AnsiString::npos : t.find(DateSeparator, first + 1);
  size_t caret = size_t(SelStart());
  // Example, day first, "25.12.2024" with separator '.': caret 1 gives field 0, caret 4 field 1,
  // caret 8 field 2. Text without separators always gives field 0.
  int field = caret <= first ? 0 : caret <= second ? 1 : 2;   // npos counts as past the end
  bool dayField = FMonthFirst ? field == 1 : field == 0;
  bool monthField = FMonthFirst ? field == 0 : field == 1;
  // The day field moves by whole days, the month field by one month and the year field by 12
  // months through AddMonths.
  if (dayField) return d + sign;
  return AddMonths(d, monthField ? sign : 12 * sign);
}

// A time step wraps within the day both ways, counted in whole
// milliseconds so repeated steps do not drift.
TDateTime TDazSpinEdit::StepTime(TDateTime t, int sign) const {
  AnsiString s = GetText();
  size_t first = s.find(TimeSeparator);
  size_t second = first == AnsiString::npos ? AnsiString::npos : s.find(TimeSeparator, first + 1);
  size_t caret = size_t(SelStart());
  std::int64_t stepMs;
  // Left of the first separator steps hours, right of the second steps seconds when they are
  // shown, anywhere else minutes.
  if (caret <= first) stepMs = std::int64_t(IncrementHours) * 3600000;
  else if (ShowSeconds && second != AnsiString::npos && caret > second) stepMs = std::int64_t(IncrementSeconds) * 1000;
  else stepMs = std::int64_t(IncrementMinutes) * 60000;
  std::int64_t ms = std::llround((t - std::floor(t)) * double(MsPerDay));
  // Adding MsPerDay before the second modulo keeps negative sums in range. Example: 23:59 plus one
  // minute is 86 400 000, which wraps to 0; 0:00 minus one hour is −3 600 000, which becomes 82
  // 800 000, that is 23:00. The date part is dropped.
  ms = ((ms + sign * stepMs) % MsPerDay + MsPerDay) % MsPerDay;
  return double(ms) / double(MsPerDay);
}

// ---- keys ----

void TDazSpinEdit::WMKeyDown(TMessage& m) {
  switch (m.WParam) {
    // Page Up and Page Down step with the page flag, the arrows without it; these four set Result
    // 0 and do not reach the base handler.
    case VK_PRIOR: DoInc(true); break;
    case VK_NEXT: DoDec(true); break;
    case VK_UP: DoInc(false); break;
    case VK_DOWN: DoDec(false); break;
    default: TCustomMaskEdit::WMKeyDown(m); return;
  }
  m.Result = 0;
}

void TDazSpinEdit::KeyDown(WORD& key, TShiftState shift) {
  // Enter is turned into Tab and a Tab key-down is posted, so Enter moves on as Tab does.
  if (key == VK_RETURN && ReturnIsTab) {
    key = VK_TAB;
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  // With the editor disabled, Delete is cleared before the base sees it.
  if (key == VK_DELETE && !EditorEnabled) key = 0;
  TCustomMaskEdit::KeyDown(key, shift);
}

// Bit 22 of the key data belongs to the scan code; it is set for the
// numeric keypad's decimal key only.
void TDazSpinEdit::WMChar(TMessage& m) {
  // On layouts whose decimal separator is a comma, the keypad point therefore types a comma.
  if (ExcelStyleDecimalSeparator && m.WParam == '.' && (m.LParam & (1 << 22))) m.WParam = WPARAM(DecimalSeparator);
  TCustomMaskEdit::WMChar(m);
}

void TDazSpinEdit::KeyPress(char& key) {
  if (!IsValidChar(key)) {
    // A cleared key is not typed; the beep marks the refusal.
    key = 0;
    MessageBeep(0);
    return;
  }
  TCustomMaskEdit::KeyPress(key);
}

bool TDazSpinEdit::IsValidChar(char& key) {
  unsigned char k = static_cast<unsigned char>(key);
  // Backspace is allowed exactly when the editor is enabled; no other test applies to it.
  if (k == 8) return EditorEnabled;
  bool digit = key >= '0' && key <= '9';
  bool valid = key == DecimalSeparator || key == ThousandSeparator || key == TimeSeparator ||
               key == DateSeparator || key == '-' || digit || (k < 32 && k != 13);
  auto plain = [](char sep) { return sep == DecimalSeparator || sep == ThousandSeparator || sep == '-' || sep == '+'; };
  // A time or date separator is refused outside its own spin type unless it is also the decimal,
  // thousands, minus or plus character.
  if (key == TimeSeparator && FSpinType != sptTime && !plain(TimeSeparator)) valid = false;
  if (key == DateSeparator && FSpinType != sptDate && !plain(DateSeparator)) valid = false;
  AnsiString t = GetText();
  int ss = SelStart(), sl = SelLength();
  if (key == '-') {
    size_t minus = t.find('-');
    // A minus is allowed only at the start, and if the text already has one it must lie in the
    // selection being replaced. Example "-5": caret 0 with nothing selected is refused, caret 0
    // with one character selected is allowed.
    if (minus != AnsiString::npos) valid = valid && ss == 0 && int(minus) < ss + sl;
    else valid = valid && ss == 0;
  }
  // Integers take only digits and minus among printable characters.
  if (FSpinType == sptNormal && k >= 32 && !(digit || key == '-')) valid = false;
  if (FSpinType == sptFloat && k != 27 && k != 13 && k != 8) {
    if (key == ThousandSeparator && ThousandSeparator != DecimalSeparator) valid = false;
    size_t dec = t.find(DecimalSeparator);
    // A second decimal separator is refused unless the existing one lies in the selection being
    // replaced.
    if (key == DecimalSeparator && dec != AnsiString::npos && !(int(dec) >= ss && int(dec) < ss + sl)) valid = false;
    // Example: Precision 2, text "1.25", caret 4, no selection: 4 − 1 − 1 = 2 decimals already, so
    // another printable character is refused.
    if (Precision > 0 && dec != AnsiString::npos && ss > int(dec) && sl == 0 && k >= 32 &&
        int(t.size() - dec - 1) >= Precision)
      valid = false;
  }
  // A time takes at most two separators.
  if (FSpinType == sptTime && key == TimeSeparator && std::count(t.begin(), t.end(), TimeSeparator) >= 2) valid = false;
  // A disabled editor refuses every printable character.
  if (!EditorEnabled && (k >= 32 || k == 8 || key == '.')) valid = false;
  return valid;
}

void TDazSpinEdit::WMPaste(TMessage& m) {
  if (EditorEnabled && !ReadOnly()) TCustomMaskEdit::WMPaste(m);
}

void TDazSpinEdit::WMCut(TMessage& m) {
  if (EditorEnabled && !ReadOnly()) TCustomMaskEdit::WMCut(m);
}

void TDazSpinEdit::CMEnter(TMessage& m) {
  if (AutoSelect && !(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
  TCustomMaskEdit::CMEnter(m);
}

// Leaving limits a value typed outside the bounds.
void TDazSpinEdit::CMExit(TMessage& m) {
  TCustomMaskEdit::CMExit(m);
  switch (FSpinType) {
    case sptNormal: {
      AnsiString t = Trim(GetText());
      std::int64_t v;
      // Parsing as 64-bit lets text beyond the int range be clamped too; the text is rewritten
      // only when clamping changes the value, so with bounds 0 and 100 a typed "250" becomes 100.
      if (TryStrToInt64(t, v) && CheckValue(v) != v) SetValue(CheckValue(v));
      break;
    }
    case sptFloat: {
      double v = FloatValue();
      if (CheckFloatValue(v) != v) SetFloatValue(v);
      break;
    }
    case sptDate: {
      TDateTime v = DateValue();
      if (CheckDateValue(v) != v) SetDateValue(v);
      break;
    }
    case sptTime: {
      TDateTime v = TimeValue();
      if (CheckDateValue(v) != v) SetTimeValue(v);
      break;
    }
  }
}

}  // namespace grid
