// Scope guards for what a paint or an edit borrows and must give back even
// when a handler throws: a window's paint DC, a client or whole-window DC, a
// memory DC with its bitmap, an update lock, and a value set for a scope.
// Each is neither copied nor moved, so a borrowed thing is given back
// exactly once.
#pragma once
#include <type_traits>
#include <utility>

#include "host/gdi/gdi.h"
#include "host/win/winuser.h"

namespace host {

// BeginPaint … EndPaint. EndPaint runs whatever BeginPaint answered, as the
// platform asks: it also ends the window's paint state.
class TPaintDC {
public:
  explicit TPaintDC(HWND wnd) : FWnd(wnd) { FDC = BeginPaint(wnd, &FPS); }
  ~TPaintDC() { EndPaint(FWnd, &FPS); }
  TPaintDC(const TPaintDC&) = delete;
  TPaintDC& operator=(const TPaintDC&) = delete;
  HDC DC() const { return FDC; }
  const PAINTSTRUCT& PS() const { return FPS; }
private:
  HWND FWnd;
  PAINTSTRUCT FPS{};
  HDC FDC = nullptr;
};

// GetDC … ReleaseDC.
class TWindowDC {
public:
  explicit TWindowDC(HWND wnd) : FWnd(wnd), FDC(GetDC(wnd)) {}
  ~TWindowDC() {
    if (FDC) ReleaseDC(FWnd, FDC);
  }
  TWindowDC(const TWindowDC&) = delete;
  TWindowDC& operator=(const TWindowDC&) = delete;
  HDC DC() const { return FDC; }
private:
  HWND FWnd;
  HDC FDC;
};

// GetWindowDC … ReleaseDC: the whole window, frame included, for what a
// control draws over its own border.
class TWholeWindowDC {
public:
  explicit TWholeWindowDC(HWND wnd) : FWnd(wnd), FDC(GetWindowDC(wnd)) {}
  ~TWholeWindowDC() {
    if (FDC) ReleaseDC(FWnd, FDC);
  }
  TWholeWindowDC(const TWholeWindowDC&) = delete;
  TWholeWindowDC& operator=(const TWholeWindowDC&) = delete;
  HDC DC() const { return FDC; }
private:
  HWND FWnd;
  HDC FDC;
};

// A memory DC like `like`. With a size it holds a bitmap of that size
// selected (the back buffer of a double-buffered paint); without, it serves
// for measuring. Select keeps the first object it displaced, so the DC goes
// back to the platform as it came.
class TMemoryDC {
public:
  explicit TMemoryDC(HDC like) : FDC(CreateCompatibleDC(like)) {}
  TMemoryDC(HDC like, int width, int height) : TMemoryDC(like) {
    FBitmap = CreateCompatibleBitmap(like, width, height);
    FOldBitmap = SelectObject(FDC, FBitmap);
  }
  ~TMemoryDC() {
    if (FOldObject) SelectObject(FDC, FOldObject);
    if (FBitmap) {
      SelectObject(FDC, FOldBitmap);
      DeleteObject(FBitmap);
    }
    DeleteDC(FDC);
  }
  TMemoryDC(const TMemoryDC&) = delete;
  TMemoryDC& operator=(const TMemoryDC&) = delete;
  void Select(HGDIOBJ obj) {
    HGDIOBJ old = SelectObject(FDC, obj);
    if (!FOldObject) FOldObject = old;
  }
  HDC DC() const { return FDC; }
private:
  HDC FDC;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOldBitmap = nullptr;
  HGDIOBJ FOldObject = nullptr;
};

// BeginUpdate … EndUpdate on anything that has the pair (a grid, a list of
// strings), so a throw inside the update does not leave it frozen.
template <class T>
class TUpdateLock {
public:
  explicit TUpdateLock(T& target) : FTarget(target) { FTarget.BeginUpdate(); }
  ~TUpdateLock() { FTarget.EndUpdate(); }
  TUpdateLock(const TUpdateLock&) = delete;
  TUpdateLock& operator=(const TUpdateLock&) = delete;
private:
  T& FTarget;
};

// Sets a field or flag for a scope and puts the former value back on every
// way out, a throw included: a "setting by code" mark, a re-entry counter
// (TScopedValue busy(FBusy, FBusy + 1)). The former value comes back, not a
// reversed step, so an unbalanced change inside cannot leave it drifted.
template <class T>
class TScopedValue {
public:
  TScopedValue(T& target, std::type_identity_t<T> value) : FTarget(target), FFormer(target) {
    FTarget = std::move(value);
  }
  ~TScopedValue() { FTarget = std::move(FFormer); }
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;
private:
  T& FTarget;
  T FFormer;
};

}  // namespace host
