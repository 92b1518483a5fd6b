#include "host/forms/Timer.h"

#include "host/forms/Forms.h"

namespace host {

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
  FEnabled = false;
  if (FRunning) KillTimer(nullptr, FTimerId);
}

void TTimer::SetEnabled(bool v) {
  if (v == FEnabled) return;
  FEnabled = v;
  UpdateTimer();
}

void TTimer::SetInterval(UINT ms) {
  if (ms == FInterval) return;
  FInterval = ms;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent e) {
  OnTimer = std::move(e);
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

// A timer runs while it is enabled, has an interval and someone listens;
// setting any of them starts its interval anew, as on the platform.
void TTimer::UpdateTimer() {
  if (FRunning) {
    KillTimer(nullptr, FTimerId);
    FRunning = false;
    FTimerId = 0;
  }
  if (IsLoading() || IsDestroying() || !FEnabled || FInterval == 0 || !OnTimer) return;
  UINT_PTR id = SetTimer(nullptr, 0, FInterval, [this](HWND, UINT, UINT_PTR, DWORD) { Timer(); });
  if (!id) throw Exception("Not enough timers available");
  FTimerId = id;
  FRunning = true;
}

void TTimer::Timer() {
  if (FEnabled && OnTimer) OnTimer(this);
}

}  // namespace host
