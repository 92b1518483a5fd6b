// TScrollBar: a scroll bar control. Its window is all bar: the window
// system's frame bar fills it (the client area is empty), and what the bar
// does goes to the parent as WM_VSCROLL (WM_HSCROLL) with the bar's window in
// LParam, as a scroll bar control reports it. The parent decides the new
// position and sets it.
#pragma once
#include "host/forms/Controls.h"

namespace host {

enum TScrollBarKind { sbHorizontal, sbVertical };

class TScrollBar : public TWinControl {
public:
  explicit TScrollBar(TComponent* owner);
  void Create() override;
  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind v);
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int PageSize() const { return FPageSize; }
  int Position() const { return FPosition; }
  void SetMin(int v) { SetParams(FPosition, v, FMax); }
  void SetMax(int v) { SetParams(FPosition, FMin, v); }
  void SetPageSize(int v);
  // Kept within Min .. Max - PageSize + 1 (Max without a page).
  void SetPosition(int v) { SetParams(v, FMin, FMax); }
  void SetParams(int position, int min, int max);
  TNotifyEvent OnChange;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void WMHScroll(TMessage& m) override;
  void WMVScroll(TMessage& m) override;

private:
  void UpdateBar();
  TScrollBarKind FKind = sbHorizontal;
  int FMin = 0, FMax = 100, FPageSize = 0, FPosition = 0;
};

}  // namespace host
