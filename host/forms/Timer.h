// TTimer: fires OnTimer every Interval milliseconds while Enabled, on the
// window system's timers (one clock drives them all; tests advance it).
#pragma once
#include "host/rtl/classes.h"
#include "host/win/winuser.h"

namespace host {

class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v);
  UINT Interval() const { return FInterval; }
  void SetInterval(UINT ms);
  TNotifyEvent OnTimer;
  void SetOnTimer(TNotifyEvent e);
  void Loaded() override;
protected:
  virtual void Timer();
private:
  void UpdateTimer();
  bool FEnabled = true;
  UINT FInterval = 1000;
  UINT_PTR FTimerId = 0;   // a thread timer's id: it names no window
  bool FRunning = false;
};

}  // namespace host
