// TStatusBar: a row of panels at the bottom of a form, or one simple text.
// With AutoHint the hint of the control under the mouse shows in the first
// panel.
#pragma once
#include "host/forms/StdCtrls.h"

namespace host {

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusBar;

class TStatusPanel : public TCollectionItem {
public:
  explicit TStatusPanel(TCollection* c) : TCollectionItem(c) {}
  const AnsiString& Text() const { return FText; }
  void SetText(const AnsiString& s);
  int Width() const { return FWidth; }
  void SetWidth(int w);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment a);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel b);
  void Assign(TPersistent* source) override;
private:
  AnsiString FText;
  int FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
};

class TStatusPanels : public TCollection {
public:
  explicit TStatusPanels(TStatusBar* bar);
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(int i) const { return static_cast<TStatusPanel*>(TCollection::Items(i)); }
  TStatusPanel* operator[](int i) const { return Items(i); }
protected:
  void Update(TCollectionItem* item) override;
private:
  TStatusBar* FBar;
};

class TStatusBar : public TCustomControl {
public:
  explicit TStatusBar(TComponent* owner);
  void Create() override;
  ~TStatusBar() override;
  void BeforeDestruction() override;

  TStatusPanels* Panels() const { return FPanels; }
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool v);
  const AnsiString& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const AnsiString& s);
  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool v);
  bool SizeGrip = true;
  // The rectangle panel i takes (the last one reaches the right edge).
  TRect PanelRect(int i) const;

protected:
  void Paint() override;
  void DoHint(const AnsiString& hint);

  TStatusPanels* FPanels = nullptr;
  bool FSimplePanel = false;
  AnsiString FSimpleText;
  bool FAutoHint = false;
};

// ---- the date-time picker --------------------------------------------------------

enum TDateTimeKind { dtkDate, dtkTime };
using TDate = TDateTime;
using TTime = TDateTime;

struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};
inline constexpr UINT DTN_FIRST = UINT(-760);
inline constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST + 1;
inline constexpr UINT DTN_DROPDOWN = DTN_FIRST + 6;
inline constexpr UINT DTN_CLOSEUP = DTN_FIRST + 7;

class TDateTimePicker;

// The month calendar the date picker drops down: a popup of our own holding
// the capture while it shows, so a click outside closes it like Escape.
class TMonthCalendarPopup : public THintWindow {
public:
  TMonthCalendarPopup(TComponent* owner, TDateTimePicker* picker)
      : THintWindow(owner), FPicker(picker) {}
  TDate Month = 0;      // any day of the month shown
  TDate Selected = 0;
  static constexpr int CellW = 26, CellH = 18, HeaderH = 22;
  // The previous- and next-month buttons at the header's ends.
  TRect MonthButtonRect(bool next) const;
  // The day cell under a client point, or 0 outside the days.
  TDate DayAt(int x, int y) const;
  TRect DayRect(TDate day) const;   // client coordinates
  TDate FirstCell() const;          // the Monday on or before the 1st
protected:
  void Paint() override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  void WMKeyDown(TMessage& m) override;
  void WMNCHitTest(TMessage& m) override;
private:
  TDateTimePicker* FPicker;
  bool FArmed = false;
};

// Date or time edited in place: one field (day, month, year or hour, minute,
// second) is selected; Up/Down step it, Left/Right move between fields,
// digits type it. The date kind drops down a month calendar (F4, Alt+Down or
// the button). The value is days since 1899-12-30, time as the fraction.
class TDateTimePicker : public TCustomControl {
public:
  explicit TDateTimePicker(TComponent* owner);
  void Create() override;
  ~TDateTimePicker() override;

  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime v);
  TDate Date() const;
  void SetDate(TDate v);      // keeps the time of day
  TTime Time() const;
  void SetTime(TTime v);      // keeps the date
  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind k);
  bool ShowCheckbox() const { return FShowCheckbox; }
  void SetShowCheckbox(bool v);
  bool Checked() const { return FChecked; }
  void SetChecked(bool v);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool v);
  bool ParentCtl3D = true;
  bool DroppedDown() const { return FCalendar && FDroppedDown; }
  TMonthCalendarPopup* Calendar() const { return FCalendar; }
  int SelectedField() const { return FField; }
  AnsiString GetText() const override;
  // Where the check box and the drop-down button sit (client coordinates).
  TRect CheckboxRect() const;
  TRect ButtonRect() const;

  void DropDown();
  // From the calendar: a chosen day (accepted) or none.
  void CloseUp(bool accept, TDate day = 0);

  TNotifyEvent OnChange, OnCloseUp, OnDropDown;

protected:
  void Dispatch(TMessage& m) override;
  // The picker's notifications arrive here the way the common control's
  // reach its wrapper: DTN_DATETIMECHANGE, DTN_DROPDOWN, DTN_CLOSEUP.
  virtual void CNNotify(TMessage& m);
  virtual void CMCtl3DChanged(TMessage& m) { Invalidate(); (void)m; }
  virtual void Change();
  void Notify(UINT code);
  void Paint() override;
  void WMKeyDown(TMessage& m) override;
  void WMChar(TMessage& m) override;
  void WMGetDlgCode(TMessage& m) override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void CMEnabledChanged(TMessage& m) override;
  int FieldCount() const { return 3; }
  void StepField(int delta);
  void TypeDigit(int digit);
  void SetValueByUser(TDateTime v);

  TDateTime FDateTime = 0;
  TDateTimeKind FKind = dtkDate;
  bool FShowCheckbox = false, FChecked = true, FCtl3D = true, FDroppedDown = false;
  int FField = 0;
  int FTyped = -1;   // digits typed into the field so far, -1 when none
  TMonthCalendarPopup* FCalendar = nullptr;
};

inline constexpr UINT CM_CTL3DCHANGED = CM_BASE + 16;

// ---- the track bar ---------------------------------------------------------------

// A horizontal slider over the integers Min..Max with tick marks every
// Frequency values. The arrows step by LineSize, Page Up/Down and a click
// into the channel by PageSize, Home/End go to the ends, and the thumb is
// dragged. Min never passes Max (a setter that would make it refused), and
// Position is kept within them. OnChange reports every change of Position,
// also one the program makes.
class TTrackBar : public TCustomControl {
public:
  explicit TTrackBar(TComponent* owner);
  void Create() override;

  int Min() const { return FMin; }
  void SetMin(int v);
  int Max() const { return FMax; }
  void SetMax(int v);
  int Position() const { return FPosition; }
  void SetPosition(int v);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int v) { FPageSize = v; }
  int LineSize() const { return FLineSize; }
  void SetLineSize(int v) { FLineSize = v; }
  int Frequency() const { return FFrequency; }
  void SetFrequency(int v);
  TNotifyEvent OnChange;

  // Geometry in client coordinates: the channel the thumb slides along, the
  // thumb at the current position, and the x a value stands at.
  TRect ChannelRect() const;
  TRect ThumbRect() const;
  int ValueToX(int value) const;
  int XToValue(int x) const;

protected:
  virtual void Changed();
  void Paint() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void WMGetDlgCode(TMessage& m) override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseMove(TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;

  int FMin = 0, FMax = 10, FPosition = 0;
  int FPageSize = 2, FLineSize = 1, FFrequency = 1;
  bool FDragging = false;
  int FDragOffset = 0;   // pointer x less the thumb's centre when the drag began
};

}  // namespace host
