// rurararerodudezor: the date picker that can also edit a time. With the
// kind dkDateTime it carries a second, time-only picker at its right edge,
// and its DateTime joins the two. TCustomDateTimePicker is the shared base:
// a host picker that paints a flat one-pixel border while Ctl3D is off.
//
// The embedded time picker is a TCustomDateTimePicker in time kind (the
// time-picker drop-down of the drop-down controls would serve as well; its
// members here are the host picker's Time, Enabled, Color and events).
#pragma once
#include "host/forms/ComCtrls.h"

namespace edit {

using host::TDateTime;

enum TLorDateTimeKind { dkDate, dkTime, dkDateTime };

class TCustomDateTimePicker : public host::TDateTimePicker {
public:
  explicit TCustomDateTimePicker(host::TComponent* owner) : host::TDateTimePicker(owner) {}
  void Create() override;
  host::TBorderStyle BorderStyle() const { return FBorderStyle; }
  virtual void SetBorderStyle(host::TBorderStyle v);
  host::TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(host::TColor v);
  bool Themed() const { return FThemed; }

protected:
  void Paint() override;
  void CMCtl3DChanged(host::TMessage& m) override;
  void DrawFlatBorder();

  host::TBorderStyle FBorderStyle = host::bsNone;
  host::TColor FBorderColor = 0;
  bool FThemed = false;
};

class TRurArarErodUdezor : public TCustomDateTimePicker {
public:
  explicit TRurArarErodUdezor(host::TComponent* owner) : TCustomDateTimePicker(owner) {}
  void Create() override;
  ~TRurArarErodUdezor() override;
  void Loaded() override;
  void SetBorderStyle(host::TBorderStyle v) override;

  TLorDateTimeKind Kind() const { return FKind; }
  void SetKind(TLorDateTimeKind k);
  TDateTime GetDateTimeEx();
  virtual void SetDateTimeEx(TDateTime v);
  TDateTime DateTime() { return GetDateTimeEx(); }
  void SetDateTime(TDateTime v) { SetDateTimeEx(v); }
  host::TTime GetTimeEx() const;
  void SetTimeEx(host::TTime v);
  host::AnsiString GetVersion() const { return "1.0.3.0"; }
  host::AnsiString Version() const { return GetVersion(); }
  void SetVersion(const host::AnsiString&) {}

  host::TNotifyEvent OnEmbeddedTimeChange;
  TCustomDateTimePicker* TimePicker() const { return FTimePicker; }

protected:
  void CreateWnd() override;
  void CNNotify(host::TMessage& m) override;
  void WMSize(host::TMessage& m) override;
  void CMColorChanged(host::TMessage& m) override;
  void CMEnabledChanged(host::TMessage& m) override;
  void Notification(host::TComponent* comp, host::TOperation op) override;
  virtual void TimePickerChanged();
  virtual void TimePickerClicked();
  virtual void TimePickerKeyPress(host::TObject* sender, char& key);
  void CreateTimePicker();
  void UpdateTimePicker();
  void PlaceTimePicker();

  TLorDateTimeKind FKind = dkDateTime;
  TCustomDateTimePicker* FTimePicker = nullptr;
};

}  // namespace edit
