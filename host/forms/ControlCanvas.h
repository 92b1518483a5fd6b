// The canvas of a control, shared by the forms sources only.
#pragma once
#include <memory>

#include "host/forms/Controls.h"
#include "host/forms/Graphics.h"

namespace host {

// A canvas that draws on a control: during a paint it borrows the paint DC;
// otherwise it takes one on the control's window when first asked.
class TControlCanvas : public TCanvas {
public:
  explicit TControlCanvas(TControl* c) : FControl(c) {}
  TControlCanvas() : FControl(nullptr) {}
  ~TControlCanvas() override { FreeHandle(); }
  void FreeHandle() {
    if (FOwnDC) {
      HDC dc = FOwnDC;
      FOwnDC = nullptr;
      SetHandle(nullptr);
      ReleaseDC(FWnd, dc);
    }
  }
  void UsePaintDC(HDC dc) {
    FreeHandle();
    SetHandle(dc);
  }
protected:
  void CreateHandle() override {
    FreeHandle();
    TWinControl* w = dynamic_cast<TWinControl*>(FControl);
    TPoint off;
    if (!w) {
      w = FControl->Parent();
      off = Point(FControl->Left(), FControl->Top());
    }
    if (!w || !w->HandleAllocated()) {
      // Measuring before the window exists: a DC on a scratch image.
      FScratch.reset(CreateCompatibleDC(nullptr));
      SetHandle(FScratch.get());
      return;
    }
    FWnd = w->Handle();
    FOwnDC = GetDC(FWnd);
    if (FOwnDC && (off.X || off.Y)) {
      OffsetViewportOrgEx(FOwnDC, off.X, off.Y, nullptr);
      IntersectClipRect(FOwnDC, 0, 0, FControl->Width(), FControl->Height());
    }
    SetHandle(FOwnDC);
  }
private:
  struct DCDeleter {
    void operator()(TDeviceContext* dc) const { DeleteDC(dc); }
  };
  TControl* FControl;
  HWND FWnd = nullptr;
  HDC FOwnDC = nullptr;
  std::unique_ptr<TDeviceContext, DCDeleter> FScratch;
};

// Lends a paint DC to a control's canvas for the length of one Paint, locked
// so nothing else takes the canvas meanwhile.
class TCanvasPaintLease {
public:
  TCanvasPaintLease(TControlCanvas& canvas, HDC dc) : FCanvas(canvas) {
    FCanvas.Lock();
    FCanvas.UsePaintDC(dc);
  }
  ~TCanvasPaintLease() {
    FCanvas.UsePaintDC(nullptr);
    FCanvas.Unlock();
  }
  TCanvasPaintLease(const TCanvasPaintLease&) = delete;
  TCanvasPaintLease& operator=(const TCanvasPaintLease&) = delete;
private:
  TControlCanvas& FCanvas;
};

}  // namespace host
