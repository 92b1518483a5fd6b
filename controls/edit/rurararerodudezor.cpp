#include "controls/edit/rurararerodudezor.h"

#include <cmath>

#include "controls/common/lorstyleif.h"
#include "host/forms/Graphics.h"
#include "host/forms/Guards.h"
#include "host/gdi/gdi.h"

namespace edit {

using namespace host;

// ---- TCustomDateTimePicker ---------------------------------------------------------

void TCustomDateTimePicker::Create() {
  TDateTimePicker::Create();
  DoubleBuffered = true;
  ParentCtl3D = false;
  SetCtl3D(false);
  FBorderStyle = bsNone;
  FBorderColor = 0;
  FThemed = common::ThemedCommonControls(common::GetFileVersionNumber("COMCTL32.DLL"));
}

void TCustomDateTimePicker::SetBorderStyle(TBorderStyle v) {
  if (v == FBorderStyle) return;
  FBorderStyle = v;
  Invalidate();
}

void TCustomDateTimePicker::SetBorderColor(TColor v) {
  if (v == FBorderColor) return;
  FBorderColor = v;
  Invalidate();
}

void TCustomDateTimePicker::CMCtl3DChanged(TMessage& m) {
  TDateTimePicker::CMCtl3DChanged(m);
  Invalidate();
}

void TCustomDateTimePicker::Paint() {
  TDateTimePicker::Paint();
  if (!Ctl3D()) DrawFlatBorder();
}

// Without a parent a borderless picker has no colour to blend into, so it
// takes the border colour like a single one.
void TCustomDateTimePicker::DrawFlatBorder() {
  TCanvas* c = Canvas();
  TCanvasSaver saved(c);
  TColor parentColor = Parent() ? Parent()->Color() : clWindow;
  TColor pen = FBorderStyle == bsNone && Parent() ? parentColor
               : FThemed                          ? TColor(0xB99D7F)
                                                  : FBorderColor;
  int w = Width(), h = Height();
  c->Pen->SetColor(pen);
  c->MoveTo(0, h);
  c->LineTo(0, 0);
  c->LineTo(w - 1, 0);
  c->LineTo(w - 1, h - 1);
  c->LineTo(0, h - 1);
  if (!Parent()) return;
  c->Pen->SetColor(FBorderStyle == bsSingle ? parentColor : pen);
  c->MoveTo(1, h - 2);
  c->LineTo(1, 1);
  c->LineTo(w - 1, 1);
}

// ---- TRurArarErodUdezor --------------------------------------------------------

namespace {

// The value's time cut to whole seconds. The fraction is first rounded to
// whole milliseconds, so a time that is a whole second but stored a hair
// below it (10:00:00 as 0.41666666…) does not lose that second.
TDateTime WholeSeconds(TDateTime v) {
  double day = std::trunc(v);
  long long ms = std::llround(std::fabs(v - day) * 86400000.0);
  double t = double(ms / 1000) / 86400.0;
  return day >= 0 ? day + t : day - t;
}

}  // namespace

void TRurArarErodUdezor::Create() {
  TCustomDateTimePicker::Create();
  FTimePicker = nullptr;
  FKind = dkDateTime;
  SetBorderStyle(bsSingle);
  SetCtl3D(true);
}

TRurArarErodUdezor::~TRurArarErodUdezor() = default;   // the owner frees the time picker

void TRurArarErodUdezor::Notification(TComponent* comp, TOperation op) {
  TCustomDateTimePicker::Notification(comp, op);
  if (op == opRemove && comp == FTimePicker) FTimePicker = nullptr;
}

void TRurArarErodUdezor::SetKind(TLorDateTimeKind k) {
  if (k == FKind) return;
  // A time typed into the time picker is taken in first: once the kind has
  // changed, the update reads the control's own time and would drop it.
  if (FTimePicker) SetTime(FTimePicker->Time());
  FKind = k;
  TDateTimePicker::SetKind(k == dkTime ? dtkTime : dtkDate);
  if (k == dkDateTime) CreateTimePicker();
  UpdateTimePicker();
}

TTime TRurArarErodUdezor::GetTimeEx() const {
  if (FKind == dkDateTime && FTimePicker) return FTimePicker->Time();
  return Time();
}

// The new time goes to the time picker too before it is brought up to date:
// that update copies the picker's time back into the control, and would
// otherwise put the old time back.
void TRurArarErodUdezor::SetTimeEx(TTime v) {
  SetTime(v);
  if (FTimePicker) FTimePicker->SetTime(v);
  UpdateTimePicker();
}

TDateTime TRurArarErodUdezor::GetDateTimeEx() {
  if (FTimePicker) SetTime(FTimePicker->Time());
  return TDateTimePicker::DateTime();
}

void TRurArarErodUdezor::SetDateTimeEx(TDateTime v) {
  TDateTimePicker::SetDateTime(WholeSeconds(v));
  if (FKind == dkDateTime) CreateTimePicker();
  if (FTimePicker) FTimePicker->SetDateTime(TDateTimePicker::DateTime());
}

void TRurArarErodUdezor::SetBorderStyle(TBorderStyle v) {
  TCustomDateTimePicker::SetBorderStyle(v);
  UpdateTimePicker();
}

void TRurArarErodUdezor::CMColorChanged(TMessage& m) {
  TCustomDateTimePicker::CMColorChanged(m);
  UpdateTimePicker();
}

void TRurArarErodUdezor::WMSize(TMessage& m) {
  TCustomDateTimePicker::WMSize(m);
  UpdateTimePicker();
}

void TRurArarErodUdezor::CMEnabledChanged(TMessage& m) {
  TCustomDateTimePicker::CMEnabledChanged(m);
  if (FTimePicker) FTimePicker->SetEnabled(Enabled());
}

// The host's handling acts on every notification, with a check box as
// without: the grid closes its editor on the close-up either way.
void TRurArarErodUdezor::CNNotify(TMessage& m) { TCustomDateTimePicker::CNNotify(m); }

void TRurArarErodUdezor::TimePickerChanged() {
  if (OnChange) OnChange(this);
}

void TRurArarErodUdezor::TimePickerClicked() {
  if (OnClick) OnClick(this);
}

void TRurArarErodUdezor::TimePickerKeyPress(TObject*, char&) {}

void TRurArarErodUdezor::Loaded() {
  TCustomDateTimePicker::Loaded();
  if (ComponentState & csDesigning) return;
  CreateTimePicker();
  UpdateTimePicker();
  if (!Checked()) TDateTimePicker::SetChecked(false);
}

void TRurArarErodUdezor::CreateWnd() {
  TCustomDateTimePicker::CreateWnd();
  TLorDateTimeKind k = FKind;
  FKind = dkDate;
  SetKind(k);
}

// A new time picker starts from the control's own value: the update that
// follows copies the picker's time into the control, which would otherwise
// take the picker's fresh clock time in place of the control's own.
void TRurArarErodUdezor::CreateTimePicker() {
  if (FTimePicker || FKind != dkDateTime) return;
  auto* tp = New<TCustomDateTimePicker>(this);
  FTimePicker = tp;
  if (!((ComponentState & csLoading) && (ComponentState & csDesigning))) tp->SetParent(this);
  tp->SetBounds(tp->Left(), tp->Top(), 90, 17);
  tp->SetVisible(false);
  tp->SetEnabled(Enabled());
  tp->SetKind(dtkTime);
  tp->SetDateTime(TDateTimePicker::DateTime());
  tp->OnChange = [this](TObject*) {
    TimePickerChanged();
    if (OnEmbeddedTimeChange) OnEmbeddedTimeChange(this);
  };
  tp->OnClick = [this](TObject*) { TimePickerClicked(); };
  tp->OnKeyPress = [this](TObject* s, char& key) { TimePickerKeyPress(s, key); };
  tp->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { KeyDown(key, shift); };
}

void TRurArarErodUdezor::UpdateTimePicker() {
  if (!FTimePicker) return;
  TCustomDateTimePicker* tp = FTimePicker;
  if (tp->Parent() != this) tp->SetParent(this);
  tp->SetColor(Color());
  tp->SetEnabled(Enabled());
  tp->SetVisible(FKind == dkDateTime);
  tp->SetTime(GetTimeEx());
  tp->SetDateTime(GetDateTimeEx());
  tp->Font()->Assign(Font());
  bool designing = ComponentState & csDesigning;
  bool loading = ComponentState & csLoading;
  if (tp->Visible() || (loading && !designing)) {
    PlaceTimePicker();
    return;
  }
  FTimePicker = nullptr;
  Free(tp);
}

// Sized from the text it shows, in the control's font, so a larger font
// widens it; it keeps the drop-down button at the right edge clear.
void TRurArarErodUdezor::PlaceTimePicker() {
  AnsiString text = FTimePicker->GetText().substr(0, 255);
  TRect r = Rect(0, 0, 1000, 200);
  TBitmap measure;
  measure.SetSize(1, 1);
  HDC dc = measure.GetCanvas()->GetHandle();
  HGDIOBJ old = SelectObject(dc, Font()->GetHandle());
  DrawTextA(dc, text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  int w = r.Width() + 31;
  int cw = Width(), ch = Height();
  if (common::IsVista()) {
    int m = 0;   // no bevels on this host's controls
    if (FThemed) FTimePicker->SetBounds(cw - w - m - 34, 1, w, ch - m - 2);
    else FTimePicker->SetBounds(cw - w - m - 23, -2, w, ch - m);
  } else {
    FTimePicker->SetBounds(cw - w - 21, -2, w, ch);
  }
}

}  // namespace edit
