/*
 * Implements a date-or-time field control with a drop-down month calendar. TDateTimePicker keeps
 * one TDateTime and shows it as day, month and year or as hours, minutes and seconds, with FField
 * marking the part that arrows, digits and the spin button change. Every change made by the user
 * goes through SetValueByUser, which Performs a DTN_DATETIMECHANGE notification on the picker
 * itself; CNNotify turns that into OnChange. DropDown creates TMonthCalendarPopup once, places it
 * below the picker and hands it the mouse capture and focus. The calendar reports back only
 * through CloseUp, which hides it and keeps the old time of day.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/forms/ComCtrls.h"
#include "host/forms/Graphics.h"
#include "host/gdi/gdi.h"
#include "host/win/winuser.h"

namespace host {

namespace {

// Whole milliseconds of the time of day, so that stepping a field never
// drifts by a rounding error of the fraction.
long long MsOfDay(TDateTime v) {
  // fabs handles negative values: for -1.25, trunc gives -1, v - trunc(v) is -0.25, and the time
  // of day is taken as 0.25 of a day (21600000 ms).
  double frac = std::fabs(v - std::trunc(v));
  // A fraction just below a whole day can round up to 86400000; the min caps it at the last
  // millisecond so the time never rolls into the next day.
  long long ms = std::llround(frac * 86400000.0);
  return std::min(ms, 86400000LL - 1);
}

// Joins the whole days of date with ms as a fraction of a day, the inverse of MsOfDay. For
// negative dates the fraction is subtracted, so Compose(-1, 21600000) gives -1.25 and MsOfDay
// reads 21600000 back.
TDateTime Compose(TDateTime date, long long ms) {
  double d = std::trunc(date);
  double t = double(ms) / 86400000.0;
  return d >= 0 ? d + t : d - t;
}

// Half-open test: the right and bottom edges are outside the rectangle.
bool Inside(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

}  // namespace

// ---- the month calendar -------------------------------------------------------

TDate TMonthCalendarPopup::FirstCell() const {
  int y, m, d;
  DecodeDate(Month, y, m, d);
  TDate first = EncodeDate(y, m, 1);
  // Turns DayOfWeek's Sunday-first numbering into days since Monday: a Wednesday first gives 2, so
  // the grid starts two days earlier.
  int dow = (DayOfWeek(first) + 5) % 7;   // 0 = Monday
  return first - dow;
}

TRect TMonthCalendarPopup::DayRect(TDate day) const {
  // The index of day in the 6-by-7 grid; days before the first cell or after the 42nd get an empty
  // rectangle.
  int i = int(std::trunc(day) - FirstCell());
  if (i < 0 || i >= 42) return Rect(0, 0, 0, 0);
  // Rows start below both the title header and the row of day names; the 2 is the left inset,
  // matching DayAt.
  int x = 2 + (i % 7) * CellW, y = HeaderH + CellH + (i / 7) * CellH;
  return Rect(x, y, x + CellW, y + CellH);
}

TRect TMonthCalendarPopup::MonthButtonRect(bool next) const {
  // The paging buttons are squares of side HeaderH - 4, inset 2 pixels from the top and from the
  // left or right edge.
  int w = HeaderH - 4;
  int left = next ? ClientWidth() - 2 - w : 2;
  return Rect(left, 2, left + w, 2 + w);
}

TDate TMonthCalendarPopup::DayAt(int x, int y) const {
  // Inverse of DayRect. Points outside the grid give 0, which MouseUp reads as no day.
  x -= 2;
  y -= HeaderH + CellH;
  if (x < 0 || y < 0 || x >= 7 * CellW || y >= 6 * CellH) return 0;
  return FirstCell() + (y / CellH) * 7 + x / CellW;
}

void TMonthCalendarPopup::Paint() {
  TCanvas* c = Canvas();
  // TCanvasSaver restores the canvas's font and brush when Paint returns.
  TCanvasSaver saved(c);
  c->Font->Assign(Font());
  c->Brush->SetColor(clWindow);
  c->FillRect(ClientRect());
  int y, m, d;
  DecodeDate(Month, y, m, d);
  // The names are the run-time library's, which follow the user's locale.
  c->Brush->SetStyle(bsClear);
  AnsiString title = LongMonthNames[m - 1] + " " + IntToStr(y);
  TRect r = Rect(0, 0, ClientWidth(), HeaderH);
  DrawTextA(c->GetHandle(), title.c_str(), int(title.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The header's outer ends page by a month; their arrows say so.
  TRect prev = MonthButtonRect(false), next = MonthButtonRect(true);
  DrawFrameControl(c->GetHandle(), &prev, DFC_SCROLL, DFCS_SCROLLLEFT | DFCS_FLAT);
  DrawFrameControl(c->GetHandle(), &next, DFC_SCROLL, DFCS_SCROLLRIGHT | DFCS_FLAT);
  for (int i = 0; i < 7; ++i) {
    TRect h = Rect(2 + i * CellW, HeaderH, 2 + (i + 1) * CellW, HeaderH + CellH);
    // The weeks start on Monday; the day names start on Sunday.
    const AnsiString& day = ShortDayNames[(i + 1) % 7];
    DrawTextA(c->GetHandle(), day.c_str(), int(day.size()), &h, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  TDate first = FirstCell();
  // Every one of the 42 cells is drawn; days of the neighbouring months are shown gray, and the
  // cell on the same whole day as Selected is highlighted.
  for (int i = 0; i < 42; ++i) {
    TDate day = first + i;
    TRect cell = DayRect(day);
    int dy, dm, dd;
    DecodeDate(day, dy, dm, dd);
    bool sel = std::trunc(day) == std::trunc(Selected);
    c->Brush->SetStyle(bsSolid);
    c->Brush->SetColor(sel ? clHighlight : clWindow);
    c->FillRect(cell);
    c->Brush->SetStyle(bsClear);
    // Highlight text on the selected cell, normal text for days of the shown month, gray for the
    // others.
    c->Font->SetColor(sel ? clHighlightText : dm == m ? clWindowText : clGrayText);
    AnsiString s = IntToStr(dd);
    DrawTextA(c->GetHandle(), s.c_str(), int(s.size()), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void TMonthCalendarPopup::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  THintWindow::MouseDown(b, s, x, y);
  // Any press arms the release that follows, so only a release after a press inside the calendar
  // can choose or cancel.
  FArmed = true;
  // Presses in the header page the month: left of the previous button's right edge goes back, from
  // the next button's left edge goes forward, anywhere else in the header does nothing.
  if (y >= 0 && y < HeaderH && x >= 0 && x < Width()) {
    int yy, mm, dd;
    DecodeDate(Month, yy, mm, dd);
    if (x < MonthButtonRect(false).Right) mm -= 1;
    else if (x >= MonthButtonRect(true).Left) mm += 1;
    else return;
    // Month 0 wraps to December of the year before and 13 to January of the next: paging back from
    // January 2024 shows December 2023. A page that would leave years 1 to 9999 keeps the month
    // unchanged.
    if (mm < 1) { mm = 12; --yy; }
    if (mm > 12) { mm = 1; ++yy; }
    if (yy >= 1 && yy <= 9999) Month = EncodeDate(yy, mm, 1);
    Invalidate();
    // Disarmed so the release of the paging press does not count as a choice or a cancel.
    FArmed = false;
  }
}

// The release of the press that opened the calendar is not a choice; a
// release outside after a press closes it unchanged.
void TMonthCalendarPopup::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  THintWindow::MouseUp(b, s, x, y);
  // The press that opened the calendar went to the picker, so its release arrives here unarmed and
  // is ignored.
  if (!FArmed) return;
  FArmed = false;
  TDate day = DayAt(x, y);
  // A release over a day accepts it; one outside the window cancels; one inside but off the grid
  // (header, margins) keeps the calendar open. Coordinates outside the window arrive because the
  // calendar holds the capture.
  if (day != 0) FPicker->CloseUp(true, day);
  else if (x < 0 || y < 0 || x >= Width() || y >= Height()) FPicker->CloseUp(false);
}

void TMonthCalendarPopup::WMKeyDown(TMessage& m) {
  WORD key = WORD(m.WParam);
  // Left and right move by a day, up and down by a week.
  int step = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : key == VK_UP ? -7 : key == VK_DOWN ? 7 : 0;
  if (key == VK_ESCAPE) FPicker->CloseUp(false);
  else if (key == VK_RETURN) FPicker->CloseUp(true, Selected);
  else if (step != 0) {
    // The calendar's range is the date routines' range: years 1 to 9999.
    Selected = std::clamp(Selected + step, EncodeDate(1, 1, 1), EncodeDate(9999, 12, 31));
    // The view follows the selection, so stepping past the month's end shows the next month;
    // FirstCell uses only Month's year and month.
    Month = Selected;
    Invalidate();
  }
  m.Result = 0;
}

// Every point of the window counts as client area, so presses on the border still arrive as client
// mouse messages.
void TMonthCalendarPopup::WMNCHitTest(TMessage& m) { m.Result = HTCLIENT; }

// ---- the picker ---------------------------------------------------------------

TDateTimePicker::TDateTimePicker(TComponent* owner) : TCustomControl(owner) {}

void TDateTimePicker::Create() {
  TCustomControl::Create();
  // Default size is 186 by 21, and the value starts as the current date and time.
  SetBounds(FLeft, FTop, 186, 21);
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  FDateTime = Now();
}

TDateTimePicker::~TDateTimePicker() {
  // The capture is released first if the calendar still holds it, so no freed window keeps the
  // mouse.
  if (FCalendar && GetCapture() == FCalendar->Handle()) ReleaseCapture();
  Free(FCalendar);
}

void TDateTimePicker::SetDateTime(TDateTime v) {
  // Sets the value without any notification: OnChange fires only for changes made through
  // SetValueByUser.
  if (v == FDateTime) return;
  FDateTime = v;
  Invalidate();
}

TDate TDateTimePicker::Date() const { return std::trunc(FDateTime); }
// Only the whole-millisecond time of day, always as a non-negative fraction of a day.
TTime TDateTimePicker::Time() const { return double(MsOfDay(FDateTime)) / 86400000.0; }
// SetDate keeps the current time of day; SetTime keeps the current date.
void TDateTimePicker::SetDate(TDate v) { SetDateTime(Compose(v, MsOfDay(FDateTime))); }
void TDateTimePicker::SetTime(TTime v) { SetDateTime(Compose(FDateTime, MsOfDay(v))); }

void TDateTimePicker::SetKind(TDateTimeKind k) {
  if (k == FKind) return;
  FKind = k;
  // Field indexes mean different parts for the two kinds, so the selection restarts at the first
  // one; only the date kind has a calendar, so an open one is closed.
  FField = 0;
  if (FCalendar) CloseUp(false);
  Invalidate();
}

void TDateTimePicker::SetShowCheckbox(bool v) {
  if (v == FShowCheckbox) return;
  FShowCheckbox = v;
  Invalidate();
}

void TDateTimePicker::SetChecked(bool v) {
  if (v == FChecked) return;
  FChecked = v;
  Invalidate();
}

void TDateTimePicker::SetCtl3D(bool v) {
  if (v == FCtl3D) return;
  FCtl3D = v;
  // Performed, so Dispatch routes it to CMCtl3DChanged.
  Perform(CM_CTL3DCHANGED);
}

// The text has a fixed layout, "dd/mm/yyyy" or "hh:mm:ss" with the locale's separator, so each
// field starts 3 characters after the one before it (for example "05/03/2024"); Paint and
// MouseDown rely on those offsets and on the 4-character year.
AnsiString TDateTimePicker::GetText() const {
  int a, b, c, ms;
  char buf[32];
  if (FKind == dtkTime) {
    DecodeTime(FDateTime, a, b, c, ms);
    std::snprintf(buf, sizeof buf, "%02d%c%02d%c%02d", a, TimeSeparator, b, TimeSeparator, c);
  } else {
    DecodeDate(FDateTime, a, b, c);
    std::snprintf(buf, sizeof buf, "%02d%c%02d%c%04d", c, DateSeparator, b, DateSeparator, a);
  }
  return buf;
}

TRect TDateTimePicker::CheckboxRect() const {
  // Empty when hidden; otherwise a 13-pixel square 3 pixels from the left, centred vertically.
  if (!FShowCheckbox) return Rect(0, 0, 0, 0);
  int t = (ClientHeight() - 13) / 2;
  return Rect(3, t, 16, t + 13);
}

TRect TDateTimePicker::ButtonRect() const {
  // Inside the field's edges, as a combo box's button is.
  int w = FKind == dtkDate ? 17 : 15;
  // 17 pixels wide for the drop-down button, 15 for the up-down pair.
  return Rect(ClientWidth() - 2 - w, 2, ClientWidth() - 2, ClientHeight() - 2);
}

void TDateTimePicker::Dispatch(TMessage& m) {
  switch (m.Msg) {
    // The picker's own notifications and the Ctl3D change are handled here; everything else goes
    // to the base class.
    case CN_NOTIFY: CNNotify(m); return;
    case CM_CTL3DCHANGED: CMCtl3DChanged(m); return;
    default: TCustomControl::Dispatch(m);
  }
}

void TDateTimePicker::CNNotify(TMessage& m) {
  auto* h = reinterpret_cast<NMHDR*>(m.LParam);
  // A notification without a header is ignored.
  if (!h) return;
  if (h->code == DTN_DATETIMECHANGE) Change();
  else if (h->code == DTN_DROPDOWN && OnDropDown) OnDropDown(this);
  else if (h->code == DTN_CLOSEUP && OnCloseUp) OnCloseUp(this);
  // Each of the three codes maps to its event; the picker itself raises them through Notify.
  m.Result = 0;
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

void TDateTimePicker::Notify(UINT code) {
  NMHDR h;
  // The header lives on the stack, which is enough because Perform runs CNNotify synchronously;
  // without a window handle hwndFrom is null.
  h.hwndFrom = HandleAllocated() ? FHandle : nullptr;
  h.code = code;
  Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&h));
}

void TDateTimePicker::SetValueByUser(TDateTime v) {
  // An unchanged value neither repaints nor notifies.
  if (v == FDateTime) return;
  FDateTime = v;
  Invalidate();
  Notify(DTN_DATETIMECHANGE);
}

// Days wrap within their month, months within the year, hours and minutes
// within the day: the other fields stay as they were, as in the system's
// picker. A day past the new month's end is clamped.
void TDateTimePicker::StepField(int delta) {
  // Example (minutes field at 10:59:30, delta +1): unit is 60000 ms, cur 59, next 0, so the result
  // is 10:00:30; the hour is not carried.
  long long ms = MsOfDay(FDateTime);
  if (FKind == dtkTime) {
    static const long long kUnit[] = {3600000, 60000, 1000};
    static const long long kWrap[] = {24, 60, 60};
    long long unit = kUnit[FField], wrap = kWrap[FField];
    long long cur = (ms / unit) % wrap;
    // The double modulo keeps the result in 0 to wrap-1 for negative deltas: cur 0, delta -1 gives
    // 23 for hours.
    long long next = ((cur + delta) % wrap + wrap) % wrap;
    SetValueByUser(Compose(FDateTime, ms + (next - cur) * unit));
    return;
  }
  int y, mo, d;
  DecodeDate(FDateTime, y, mo, d);
  // Example: day 31 of January with delta +1 gives (30 + 1 + 31) % 31 + 1 = 1. delta % DaysInMonth
  // keeps the sum non-negative however large a negative delta is.
  if (FField == 0) d = (d - 1 + delta % DaysInMonth(y, mo) + DaysInMonth(y, mo)) % DaysInMonth(y, mo) + 1;
  else if (FField == 1) mo = ((mo - 1 + delta) % 12 + 12) % 12 + 1;
  else y = std::clamp(y + delta, 1, 9999);
  // Needed after a month or year step: 31 January stepped to February becomes 28 or 29 February.
  d = std::min(d, DaysInMonth(y, mo));
  SetValueByUser(Compose(EncodeDate(y, mo, d), ms));
}

void TDateTimePicker::TypeDigit(int digit) {
  // FTyped is -1 when no digit is pending; otherwise digits accumulate into one number for the
  // current field.
  FTyped = FTyped < 0 ? digit : FTyped * 10 + digit;
  long long ms = MsOfDay(FDateTime);
  if (FKind == dtkTime) {
    static const int kMax[] = {23, 59, 59};
    static const long long kUnit[] = {3600000, 60000, 1000};
    static const int kWrap[] = {24, 60, 60};
    // A number above the field's maximum restarts with the latest digit: typing 2 then 5 in the
    // hours gives 25, which becomes 5.
    if (FTyped > kMax[FField]) FTyped = digit;
    long long cur = (ms / kUnit[FField]) % kWrap[FField];
    SetValueByUser(Compose(FDateTime, ms + (FTyped - cur) * kUnit[FField]));
    // The field is left once no further digit could fit: after 1 and 3 the hours are 13, and 130
    // exceeds 23, so typing moves to the minutes. The last field stays selected.
    if (FTyped * 10 > kMax[FField]) { FTyped = -1; FField = std::min(FField + 1, 2); Invalidate(); }
    return;
  }
  int y, mo, d;
  DecodeDate(FDateTime, y, mo, d);
  int limit = FField == 0 ? 31 : FField == 1 ? 12 : 9999;
  // Example for the year: typing 2, 0, 2, 4 gives 2, 20, 202, 2024; only 2024 is applied, as years
  // take effect from 1000, and 20240 then exceeds 9999, which ends the field.
  if (FTyped > limit) FTyped = digit;
  // A 0 typed alone changes nothing; a day past the month's end is clamped, so 31 typed in April
  // gives 30.
  if (FField == 0 && FTyped >= 1) d = std::min(FTyped, DaysInMonth(y, mo));
  else if (FField == 1 && FTyped >= 1) { mo = FTyped; d = std::min(d, DaysInMonth(y, mo)); }
  else if (FField == 2 && FTyped >= 1000) { y = FTyped; d = std::min(d, DaysInMonth(y, mo)); }
  SetValueByUser(Compose(EncodeDate(y, mo, d), ms));
  if (FTyped * 10 > limit) { FTyped = -1; FField = std::min(FField + 1, 2); Invalidate(); }
}

// Arrows and characters come to the control instead of moving the focus in a dialog.
void TDateTimePicker::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TDateTimePicker::WMKeyDown(TMessage& m) {
  if (!Enabled()) return;
  WORD key = WORD(m.WParam);
  bool alt = GetKeyState(VK_MENU) < 0;
  // F4 or Alt+Down opens the calendar, only for the date kind.
  if (FKind == dtkDate && (key == VK_F4 || (alt && key == VK_DOWN))) {
    DropDown();
    return;
  }
  switch (key) {
    // Left and right cycle through the fields with wrap and discard any pending digits. The keys
    // handled here return before the base handler, so OnKeyDown does not see them.
    case VK_LEFT: FField = (FField + FieldCount() - 1) % FieldCount(); FTyped = -1; Invalidate(); return;
    case VK_RIGHT: FField = (FField + 1) % FieldCount(); FTyped = -1; Invalidate(); return;
    case VK_UP: FTyped = -1; StepField(1); return;
    case VK_DOWN: FTyped = -1; StepField(-1); return;
    case VK_SPACE:
      // With a checkbox shown, space toggles it and reports a change; without one it goes on to
      // the base handler.
      if (FShowCheckbox) {
        SetChecked(!FChecked);
        Notify(DTN_DATETIMECHANGE);
        return;
      }
      break;
    default: break;
  }
  TCustomControl::WMKeyDown(m);
}

void TDateTimePicker::WMChar(TMessage& m) {
  char ch = char(m.WParam);
  if (ch >= '0' && ch <= '9' && Enabled()) {
    // The base handler runs KeyPress and OnKeyPress, which may clear the character; a cleared
    // digit is not typed.
    TCustomControl::WMChar(m);   // KeyPress first, as every edit
    if (m.WParam == 0) return;
    TypeDigit(ch - '0');
    return;
  }
  TCustomControl::WMChar(m);
}

void TDateTimePicker::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  // Focus comes first, so the highlighted field shows on the repaint this click causes.
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(b, s, x, y);
  if (b != mbLeft) return;
  TPoint p{x, y};
  // A left press on the checkbox toggles it and reports a change.
  if (FShowCheckbox && Inside(CheckboxRect(), p)) {
    SetChecked(!FChecked);
    Notify(DTN_DATETIMECHANGE);
    return;
  }
  TRect btn = ButtonRect();
  if (Inside(btn, p)) {
    if (FKind == dtkDate) DropDown();
    else StepField(y < (btn.Top + btn.Bottom) / 2 ? 1 : -1);
    return;
  }
  // A click on a field selects it: fields are laid out as the text is.
  int left = FShowCheckbox ? 19 : 3;
  TCanvas* c = Canvas();
  // The canvas needs the control's font so the measured widths match the painted text.
  c->Font->Assign(Font());
  AnsiString t = GetText();
  // The field edges are the widths of the first 3 and 6 characters, the prefixes that end at the
  // separators.
  int edge1 = left + c->TextWidth(t.substr(0, 3));
  int edge2 = left + c->TextWidth(t.substr(0, 6));
  FField = x < edge1 ? 0 : x < edge2 ? 1 : 2;
  FTyped = -1;
  Invalidate();
}

void TDateTimePicker::CMEnabledChanged(TMessage& m) {
  TCustomControl::CMEnabledChanged(m);
  // A calendar left open would take input for a disabled picker, so it is closed.
  if (!Enabled() && FCalendar) CloseUp(false);
  Invalidate();
}

void TDateTimePicker::DropDown() {
  // Does nothing for the time kind, when disabled, or when already open.
  if (FKind != dtkDate || !Enabled() || DroppedDown()) return;
  // Opening the calendar checks an unchecked box, as the chosen date is then in use.
  if (FShowCheckbox && !FChecked) {
    FChecked = true;
    Invalidate();
  }
  if (!FCalendar) {
    // Created on first use only; CloseUp just hides it, so later drops reuse the same window.
    FCalendar = New<TMonthCalendarPopup>(nullptr, this);
    // The calendar keeps the capture it is given for as long as it shows; a
    // release over it must not hand it back.
    FCalendar->ControlStyle &= ~csCaptureMouse;
    FCalendar->Font()->Assign(Font());
  }
  // The calendar opens on the picker's month with its current date selected.
  FCalendar->Month = Date();
  FCalendar->Selected = Date();
  // Notified before the calendar shows, so OnDropDown runs first.
  Notify(DTN_DROPDOWN);
  // Seven columns plus 2 pixels on each side; height is the header, the day-name row and six week
  // rows, plus the border.
  int w = 7 * TMonthCalendarPopup::CellW + 4;
  int h = TMonthCalendarPopup::HeaderH + 7 * TMonthCalendarPopup::CellH + 4;
  // Placed just below the picker's bottom-left corner, in screen coordinates.
  TPoint p = ClientToScreen(TPoint{0, Height()});
  FCalendar->ActivateHint(Rect(p.X, p.Y, p.X + w, p.Y + h), "");
  FDroppedDown = true;
  Invalidate();   // the button shows pressed while the calendar is down
  // The capture sends a release outside the calendar to it, where MouseUp cancels; the focus gives
  // it the keys handled by its WMKeyDown.
  SetCapture(FCalendar->Handle());
  ::host::SetFocus(FCalendar->Handle());
}

// Only hides: the choice arrives inside the calendar's own mouse handler,
// so the window lives on until the picker goes.
void TDateTimePicker::CloseUp(bool accept, TDate day) {
  // The guard makes a second CloseUp, or one with no calendar shown, do nothing.
  if (!FCalendar || !FDroppedDown) return;
  FDroppedDown = false;
  Invalidate();
  // The capture is released only if the calendar still holds it.
  if (GetCapture() == FCalendar->Handle()) ReleaseCapture();
  ShowWindow(FCalendar->Handle(), SW_HIDE);
  if (HandleAllocated()) ::host::SetFocus(FHandle);
  // An accepted day keeps the picker's time of day and notifies a change; the change is notified
  // before DTN_CLOSEUP, so OnChange runs before OnCloseUp.
  if (accept) SetValueByUser(Compose(day, MsOfDay(FDateTime)));
  Notify(DTN_CLOSEUP);
}

void TDateTimePicker::Paint() {
  TCanvas* c = Canvas();
  TCanvasSaver saved(c);
  TRect all = ClientRect();
  // A disabled picker is painted on the button-face colour.
  c->Brush->SetColor(Enabled() ? Color() : clBtnFace);
  c->FillRect(all);
  // The field's edges and the button's face are the other edits' and the
  // combo box's.
  TRect edge = all;
  if (FCtl3D) {
    DrawEdge(c->GetHandle(), &edge, EDGE_SUNKEN, BF_RECT);
  } else {
    c->Brush->SetColor(clWindowFrame);
    c->FrameRect(edge);
  }
  c->Font->Assign(Font());
  if (!Enabled()) c->Font->SetColor(clGrayText);
  int left = 3;
  if (FShowCheckbox) {
    TRect cb = CheckboxRect();
    c->Brush->SetColor(clWindow);
    c->Pen->SetColor(clWindowText);
    c->Rectangle(cb.Left, cb.Top, cb.Right, cb.Bottom);
    if (FChecked) {
      // The tick is two lines through three points inside the box.
      c->MoveTo(cb.Left + 3, cb.Top + 6);
      c->LineTo(cb.Left + 5, cb.Top + 9);
      c->LineTo(cb.Left + 10, cb.Top + 3);
    }
    left = cb.Right + 3;
  }
  AnsiString t = GetText();
  // The text stops before the button.
  TRect tr = Rect(left, 0, all.Right - ButtonRect().Width(), all.Bottom);
  // Field offsets follow GetText's layout: field 1 of a date starts at character 3 and is 2 long,
  // the year field is 4 long.
  int fieldStart = FField * 3, fieldLen = (FKind == dtkDate && FField == 2) ? 4 : 2;
  int x0 = left + c->TextWidth(t.substr(0, size_t(fieldStart)));
  int x1 = x0 + c->TextWidth(t.substr(size_t(fieldStart), size_t(fieldLen)));
  // The field is highlighted only while focused, enabled, and either without a checkbox or
  // checked.
  if (Focused() && Enabled() && (!FShowCheckbox || FChecked)) {
    c->Brush->SetColor(clHighlight);
    c->FillRect(Rect(x0, 2, x1, all.Bottom - 2));
  }
  c->Brush->SetStyle(bsClear);
  // An unchecked value is drawn gray.
  if (FShowCheckbox && !FChecked) c->Font->SetColor(clGrayText);
  DrawTextA(c->GetHandle(), t.c_str(), int(t.size()), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The selected field is drawn again over the highlight in the highlight text colour.
  if (Focused() && Enabled() && (!FShowCheckbox || FChecked)) {
    TRect fr = Rect(x0, 0, x1, all.Bottom);
    c->Font->SetColor(clHighlightText);
    AnsiString f = t.substr(size_t(fieldStart), size_t(fieldLen));
    DrawTextA(c->GetHandle(), f.c_str(), int(f.size()), &fr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  TRect b = ButtonRect();
  UINT state = (Enabled() ? 0u : UINT(DFCS_INACTIVE));
  if (FKind == dtkDate) {
    // The drop-down button shows pushed while the calendar is open.
    DrawFrameControl(c->GetHandle(), &b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | state | (FDroppedDown ? UINT(DFCS_PUSHED) : 0u));
  } else {
    TRect up = Rect(b.Left, b.Top, b.Right, (b.Top + b.Bottom) / 2);
    TRect down = Rect(b.Left, up.Bottom, b.Right, b.Bottom);
    DrawFrameControl(c->GetHandle(), &up, DFC_SCROLL, DFCS_SCROLLUP | state);
    DrawFrameControl(c->GetHandle(), &down, DFC_SCROLL, DFCS_SCROLLDOWN | state);
  }
}

}  // namespace host
