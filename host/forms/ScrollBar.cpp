/*
 * Keeps range, page and position in fields, clamps them in SetParams and copies them to the
 * window's frame bar through UpdateBar whenever a handle exists; CreateWnd repeats that copy after
 * each (re)creation. Scroll requests are only forwarded to the parent, which then calls
 * SetPosition or SetParams.
 */
#include "host/forms/ScrollBar.h"

#include <algorithm>

namespace host {

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {}

void TScrollBar::Create() {
  TWinControl::Create();
  SetBounds(Left(), Top(), 121, 17);
  SetTabStop(true);
}

void TScrollBar::SetKind(TScrollBarKind v) {
  if (v == FKind) return;
  FKind = v;
  // Swapping width and height turns the default 121 by 17 into 17 by 121; skipped while loading,
  // when stored bounds already match the kind. The style bit comes from CreateParams, so the
  // window must be rebuilt.
  if (!(ComponentState & csLoading)) SetBounds(Left(), Top(), Height(), Width());
  if (HandleAllocated()) RecreateWnd();
}

void TScrollBar::SetPageSize(int v) {
  FPageSize = std::max(v, 0);
  SetParams(FPosition, FMin, FMax);
}

void TScrollBar::SetParams(int position, int min, int max) {
  if (max < min) throw EInvalidOperation("Scroll bar property out of range");
  // E.g. min 0, max 100, page 10 gives last 91, so position 95 becomes 91; a page wider than the
  // range gives min.
  const int last = FPageSize > 0 ? std::max(min, max - FPageSize + 1) : max;
  position = std::clamp(position, min, last);
  const bool moved = position != FPosition;
  FMin = min;
  FMax = max;
  FPosition = position;
  UpdateBar();
  // OnChange fires only for a moved position, not for a range change alone.
  if (moved && OnChange) OnChange(this);
}

void TScrollBar::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.Style |= FKind == sbVertical ? WS_VSCROLL : WS_HSCROLL;
}

void TScrollBar::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateBar();
}

// Shown even while everything fits, disabled then, as a scroll bar control
// always is.
void TScrollBar::UpdateBar() {
  if (!HandleAllocated()) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = FMin;
  si.nMax = FMax;
  si.nPage = static_cast<UINT>(FPageSize);
  si.nPos = FPosition;
  SetScrollInfo(Handle(), FKind == sbVertical ? SB_VERT : SB_HORZ, &si, TRUE_);
}

void TScrollBar::WMHScroll(TMessage& m) {
  if (FKind == sbHorizontal && Parent() && Parent()->HandleAllocated())
    m.Result = SendMessage(Parent()->Handle(), WM_HSCROLL, m.WParam, reinterpret_cast<LPARAM>(Handle()));
}

void TScrollBar::WMVScroll(TMessage& m) {
  if (FKind == sbVertical && Parent() && Parent()->HandleAllocated())
    m.Result = SendMessage(Parent()->Handle(), WM_VSCROLL, m.WParam, reinterpret_cast<LPARAM>(Handle()));
}

}  // namespace host
