/*
 * Draws and runs the header and footer bands of a drop-down popup. Each band keeps its own copy of
 * the drop-down's look for its side. Create makes that copy and SetLorDropDown refreshes it.
 * CreateButtons makes one TLorButton per button item of the drop-down's look, lists them in
 * FButtonList and lays them in a row from one side of the band. A button click goes through
 * OnButtonClick to the drop-down's header or footer click event with the button's item index. The
 * footer adds a size grip: while it is dragged, the footer holds the mouse capture and resizes its
 * parent through WM_SIZING.
 */
#include "controls/dropdown/dropdownbands.h"

#include <algorithm>

#include "host/forms/Forms.h"

namespace dropdown {

using namespace host;

namespace {
// Passed as the WPARAM of WM_SIZING in SizeParentTo, so the parent treats each step of the drag as
// coming from its bottom-right corner.
constexpr WPARAM kSizeBottomRight = 8;  // WMSZ_BOTTOMRIGHT
}

// ---- TDbgList ----------------------------------------------------------------------------

void* TDbgList::GetItemsEx(int index) const {
  if (index >= Count()) throw Exception("Index out of bounds in list read access");
  return Get(index);
}

void TDbgList::SetItemsEx(int index, void* item) {
  if (index >= Count()) throw Exception("Index out of bounds in list write access");
  Put(index, item);
}

// Clears first, so a null list leaves this one empty. Only the pointers are added; the items they
// point to are not copied.
void TDbgList::AssignList(TList* list) {
  Clear();
  if (!list) return;
  for (int i = 0; i < list->Count(); ++i) Add(list->Get(i));
}

// ---- the band ----------------------------------------------------------------------------

template <class TLook, bool IsFooter>
TLorBandOf<TLook, IsFooter>::TLorBandOf(TComponent* owner) : TCustomControl(owner) {}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::Create() {
  TCustomControl::Create();
  // The band owns this look and frees it in the destructor; the look is built with the band's
  // owner.
  FAppearance = new TLook(Owner());
  // Any change of the band's own look reaches AppearanceChanged, which makes the band's visibility
  // and height follow the look.
  FAppearance->OnChange = [this](TObject* s) { AppearanceChanged(s); };
  // The header hears of its look's button changes and does nothing with
  // them: the popup re-initialises the band when the drop-down's look
  // changes, and this look is only a copy.
  if (!IsFooter) FAppearance->OnButtonChange = [](TObject*) {};
  // Only the footer takes csCaptureMouse; its grip drag is the one place that needs the mouse
  // kept.
  ControlStyle = csAcceptsControls | csClickEvents | csDoubleClicks | (IsFooter ? csCaptureMouse : 0u);
  FButtonList = new TDbgList();
  DoubleBuffered = true;
}

template <class TLook, bool IsFooter>
TLorBandOf<TLook, IsFooter>::~TLorBandOf() {
  delete FAppearance;
  delete FButtonList;
}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::AppearanceChanged(TObject* sender) {
  (void)sender;
  SetVisible(FAppearance->GetVisible());
  SetHeight(FAppearance->Height);
}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::SetImages(TCustomImageList* v) {
  // Setting the same list again does nothing. Otherwise the free notice moves from the old list to
  // the new one, so freeing the new list clears FImages through Notification.
  if (FImages == v) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = v;
  if (FImages) FImages->FreeNotification(this);
}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::Notification(TComponent* comp, TOperation op) {
  TCustomControl::Notification(comp, op);
  if (op != opRemove) return;
  // SetImages(nullptr) also withdraws the free notice from the list being removed.
  if (comp == FImages) SetImages(nullptr);
  // A button freed from elsewhere must not stay in the list to be freed again.
  if (FButtonList) FButtonList->Remove(comp);
}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::SetLorDropDown(IDropDownBandHost* v) {
  // Unbinding drops the images as well. Binding takes the drop-down's images and copies its footer
  // or header look, chosen by IsFooter.
  FLorDropDown = v;
  if (!v) {
    SetImages(nullptr);
    return;
  }
  SetImages(v->BandImages());
  if constexpr (IsFooter) FAppearance->Assign(v->BandFooterLook());
  else FAppearance->Assign(v->BandHeaderLook());
}

template <class TLook, bool IsFooter>
auto TLorBandOf<TLook, IsFooter>::GetButtons() const -> TButtons* {
  if (!FLorDropDown) return nullptr;
  TLook* look;
  if constexpr (IsFooter) look = FLorDropDown->BandFooterLook();
  else look = FLorDropDown->BandHeaderLook();
  // Null when the band is unbound or the drop-down gives no look for this side.
  return look ? look->Buttons() : nullptr;
}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::Initialize() {
  // An unbound band keeps whatever buttons it already has.
  if (FLorDropDown) CreateButtons();
}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::DestroyButtons() {
  // Taken out of the list first, so the freed button's notice finds
  // nothing left to remove.
  while (FButtonList->Count() > 0) {
    // Taking the last entry lets Delete remove it without shifting the rest, and the loop ends
    // once the list is empty.
    auto* b = static_cast<TLorButton*>(FButtonList->Get(FButtonList->Count() - 1));
    FButtonList->Delete(FButtonList->Count() - 1);
    if (!b->Busy()) {
      Free(b);
      continue;
    }
    // The buttons are made anew from inside a click of one of them (a click
    // handler changed a button item while the popup is shown). Freeing that
    // one now would pull it from under its own click: it is put out of
    // sight and freed once the click is over.
    b->OnClick = nullptr;
    b->SetLorDropDown(nullptr);
    b->Hide();
    // The pointer travels in LParam; CMRelease uses it only after finding it among the band's
    // components.
    PostMessage(Handle(), CM_RELEASE, 0, reinterpret_cast<LPARAM>(b));
  }
}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::Dispatch(TMessage& m) {
  // CM_RELEASE is the only message handled here; every other message goes to the base class.
  switch (m.Msg) {
    case CM_RELEASE: CMRelease(m); return;
  }
  TCustomControl::Dispatch(m);
}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::CMRelease(TMessage& m) {
  // LParam is compared against the owned components before any use. A button already freed
  // elsewhere has left Components, so its message does nothing.
  auto* b = reinterpret_cast<TComponent*>(m.LParam);
  // Only a button this band still owns and no longer lists.
  for (int i = 0; i < ComponentCount(); ++i) {
    if (Components(i) != b) continue;
    auto* button = dynamic_cast<TLorButton*>(b);
    // A component that is not a TLorButton, or a button that is listed again, is kept.
    if (!button || FButtonList->IndexOf(button) >= 0) return;
    // While the button is still busy the message is posted again, so the button is freed only
    // after its click has ended.
    if (button->Busy()) PostMessage(Handle(), CM_RELEASE, 0, m.LParam);
    else Free(button);
    return;
  }
}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::CreateButtons() {
  TButtons* items = GetButtons();
  if (!FLorDropDown || !items) return;
  // The old buttons are destroyed only after the check above. An unbound band, or one without
  // items, keeps its current buttons.
  DestroyButtons();
  // The cap is the height of GetButtonsRect. For example, a header 30 tall gives 2..27, which is
  // 25, so a 28-pixel button is cut to 25.
  const int maxH = GetMaxButtonHeight();
  for (int i = 0; i < items->Count(); ++i) {
    auto* item = items->Items(i);
    TLorButton* b = New<TLorButton>(this);
    b->SetParent(this);
    // Only footer buttons are bound to the drop-down and carry a ModalResult.
    if constexpr (IsFooter) b->SetLorDropDown(FLorDropDown);
    b->Appearance = FLorDropDown->BandButtonLook();
    b->SetCaption(item->GetCaption());
    b->SetImages(FImages);
    b->ImageIndex = item->ImageIndex;
    b->SetEnabled(item->GetEnabled());
    if constexpr (IsFooter) b->ModalResult = item->ModalResult;
    // Order matters here: autosize first, then an item width or height above zero overrides it,
    // then the height is capped to maxH.
    b->SetAutoSizeEx();
    if (item->GetWidth() > 0) b->SetWidth(item->GetWidth());
    if (item->Height > 0) b->SetHeight(item->Height);
    if (b->Height() > maxH) b->SetHeight(maxH);
    // Tag keeps the item index that OnButtonClick reports.
    b->Tag = i;
    b->OnClick = [this](TObject* s) { OnButtonClick(s); };
    FButtonList->Add(b);
  }
  ArrangeButtons();
}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::UpdateButtons() {
  TButtons* items = GetButtons();
  if (!FLorDropDown || !items) return;
  // Existing buttons are refreshed without being rebuilt. A listed button past the item count
  // keeps its old caption, picture and enabled state.
  for (int i = 0; i < FButtonList->Count(); ++i) {
    TLorButton* b = Button(i);
    b->Appearance = FLorDropDown->BandButtonLook();
    b->SetImages(FImages);
    if (i < items->Count()) {
      b->SetCaption(items->Items(i)->GetCaption());
      b->ImageIndex = items->Items(i)->ImageIndex;
      b->SetEnabled(items->Items(i)->GetEnabled());
    }
    // The host's AutoSize: the button fits its caption and picture again.
    b->SetAutoSizeEx();
  }
  ArrangeButtons();
}

template <class TLook, bool IsFooter>
TRect TLorBandOf<TLook, IsFooter>::GetButtonsRect() {
  TRect r = ClientRect();
  if constexpr (IsFooter) {
    // With the grip shown, 12 pixels stay clear on the right, the same width InGripArea tests. For
    // example, a client 0,0,200,30 gives 2,2,186,28.
    const int g = HasGrip() ? 12 : 0;
    return TRect{r.Left + 2, r.Top + 2, r.Right - 2 - g, r.Bottom - 2};
  } else {
    // The header leaves one more pixel at the bottom, where its border lies. A client 0,0,200,30
    // gives 2,2,198,27.
    return TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 3};
  }
}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::ArrangeButtons() {
  if (!FButtonList) return;
  const TRect r = GetButtonsRect();
  const bool right = FAppearance->ButtonAlignment == baRight;
  // When aligned right, x starts at the right edge and moves left, so the first listed button sits
  // rightmost.
  int x = right ? r.Right : r.Left;
  for (int i = 0; i < FButtonList->Count(); ++i) {
    TLorButton* b = Button(i);
    // The centring uses r.Bottom alone and then stays at least r.Top. For example, Top 2, Bottom
    // 27 and height 21 give max(2, 3) = 3.
    const int top = std::max(r.Top, (r.Bottom - b->Height()) / 2);
    if (right) {
      x -= b->Width();
      b->SetBounds(x, top, b->Width(), b->Height());
    } else {
      b->SetBounds(x, top, b->Width(), b->Height());
      x += b->Width();
    }
  }
}

template <class TLook, bool IsFooter>
TRect TLorBandOf<TLook, IsFooter>::GetButtonsCoveredRect() {
  // With no buttons the result is all -1.
  if (FButtonList->Count() == 0) return TRect{-1, -1, -1, -1};
  TRect r = GetButtonsRect();
  // The right edge ends 2 pixels before the last listed button, which is the leftmost one when the
  // buttons are aligned right.
  r.Right = Button(FButtonList->Count() - 1)->Left() - 2;
  return r;
}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::WMSize(TMessage& m) {
  TCustomControl::WMSize(m);
  // The row is laid out again after every resize, because right alignment and centring depend on
  // the client size.
  ArrangeButtons();
}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::OnButtonClick(TObject* sender) {
  auto* b = dynamic_cast<TLorButton*>(sender);
  if (!b || !FLorDropDown) return;
  // The event is chosen by IsFooter and may be empty. When it is set, it receives the button's Tag
  // as the item index.
  TDropDownButtonItemClick click =
      IsFooter ? FLorDropDown->BandFooterButtonClick() : FLorDropDown->BandHeaderButtonClick();
  if (click) click(FLorDropDown->BandSender(), static_cast<int>(b->Tag));
}

// ---- painting ----------------------------------------------------------------------------

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::Paint() {
  TCanvas* cv = Canvas();
  const TRect r = ClientRect();
  // A background handler replaces the whole paint, so no border, picture, caption or grip is
  // drawn.
  if (OnDrawBackGround) {
    OnDrawBackGround(this, cv, r);
    return;
  }
  TCanvasSaver saver(cv);
  TLook* a = FAppearance;
  // A gradient is drawn when ColorTo is set, a solid fill when only Color is set, and nothing
  // otherwise.
  if (a->ColorTo != clNone) {
    DrawGradient(cv, a->Color, a->ColorTo, 80, r, a->GradientDirection == gdHorizontal);
  } else if (a->Color != clNone) {
    cv->Brush->SetStyle(bsSolid);
    cv->Brush->SetColor(a->Color);
    cv->FillRect(r);
  }
  PaintBorder(cv, r);
  const int bw = a->BorderWidth;
  TRect t{r.Left + bw, r.Top + bw, r.Right - bw, r.Bottom - bw};
  if (a->ImageIndex >= 0 && FImages) {
    FImages->Draw(cv, t.Left + 4, t.Top + (t.Height() - FImages->Height()) / 2, a->ImageIndex, true);
    // The caption starts after the picture plus 4 pixels on each side. For example, BorderWidth 1
    // and 16-wide pictures put the picture at 5 and the caption at 25.
    t.Left += 4 + FImages->Width() + 4;
  }
  PaintCaption(cv, t);
  // The grip takes the last 16 pixels inside the right border, over the full height.
  if (HasGrip()) PaintGrip(TRect{r.Right - bw - 16, 1, r.Right - bw - 1, r.Bottom});
}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::PaintBorder(TCanvas* cv, const TRect& r) {
  TLook* a = FAppearance;
  // Nothing is drawn when the border colour is clNone or the width is zero or less.
  if (a->BorderColor == clNone || a->BorderWidth <= 0) return;
  cv->Pen->SetStyle(psSolid);
  cv->Pen->SetWidth(a->BorderWidth);
  cv->Pen->SetColor(a->BorderColor);
  // Where the popup draws no frame of its own, the band closes its sides.
  const bool framed = FLorDropDown && FLorDropDown->BandPopupBorderWidth() > 0 &&
                      FLorDropDown->BandPopupBorderColor() != clNone;
  auto line = [&](int x1, int y1, int x2, int y2) {
    cv->MoveTo(x1, y1);
    cv->LineTo(x2, y2);
  };
  if constexpr (IsFooter) {
    // The footer's line is on its top edge and the header's on its bottom edge, the sides that
    // face the popup's list.
    line(r.Left, r.Top, r.Right, r.Top);
    if (!framed) {
      line(r.Left, r.Top, r.Left, r.Bottom);
      line(r.Left, r.Bottom, r.Right, r.Bottom);
      line(r.Right, r.Bottom, r.Right, r.Top);
    }
  } else {
    line(r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
    if (!framed) {
      line(r.Left, r.Bottom - 1, r.Left, r.Top);
      line(r.Left, r.Top, r.Right, r.Top);
      line(r.Right, r.Top, r.Right, r.Bottom - 1);
    }
  }
  // A one-pixel rectangle follows inside the border line, in the border colour blended 20 to 80
  // with white.
  cv->Pen->SetWidth(1);
  cv->Brush->SetStyle(bsClear);
  cv->Pen->SetColor(BlendColor(a->BorderColor, 0xFFFFFF, 20));
  if constexpr (IsFooter) cv->Rectangle(r.Left, r.Top + a->BorderWidth, r.Right, r.Bottom);
  else cv->Rectangle(r.Left, r.Top, r.Right, r.Bottom - a->BorderWidth);
}

template <class TLook, bool IsFooter>
void TLorBandOf<TLook, IsFooter>::PaintCaption(TCanvas* cv, TRect t) {
  AnsiString s = FAppearance->Caption;
  // OnGetText may rewrite the text; an empty result draws nothing.
  if (OnGetText) OnGetText(this, s);
  if (s.empty()) return;
  // With buttons present, the caption stops 2 pixels before the last listed button.
  if (FButtonList->Count() > 0) t.Right = GetButtonsCoveredRect().Right;
  cv->SetFont(FAppearance->Font());
  TImageListPictures pictures(FImages);
  auto html = [&](bool measure, int& ex, int& ey) {
    AnsiString anchor, stripped, focused, title, ident, text, kind;
    int count = 0, under = 0;
    TRect ar{}, cb{};
    common::HTMLDrawEx(cv, s, t, FImages ? &pictures : nullptr, 0, 0, -1, 0, 1, false, measure, false, false, false,
                       false, true, false, 0, 0xFF0000, clNone, clNone, 0x808080, anchor, stripped, focused, title,
                       ex, ey, count, under, ar, cb, ident, text, kind, nullptr, nullptr,
                       HandleAllocated() ? Handle() : nullptr);
  };
  int ex = 0, ey = 0;
  // The first pass only measures. When the markup is shorter than the area it is centred; for
  // example, a height of 24 and ey 14 move Top down by 5.
  html(true, ex, ey);
  if (ey < t.Height()) t.Top += (t.Height() - ey) / 2;
  html(false, ex, ey);
}

// These two instantiations are the only band kinds built from the template code in this file.
template class TLorBandOf<THeaderAppearance, false>;
template class TLorBandOf<TFooterAppearance, true>;

// ---- the footer's size grip ----------------------------------------------------------------

bool TLorFooter::HasSizeGrip() { return FAppearance->SizeGrip && FLorDropDown && FLorDropDown->BandSizeable(); }

// Two passes of six dots each: light ones, then border-coloured ones shifted one pixel up and
// left.
void TLorFooter::DrawSizeGrip(const TRect& g) {
  TCanvas* cv = Canvas();
  const int l = g.Left, b = g.Bottom;
  // Each dot is written as the corners the staircase is built from, the
  // lower one first; drawn with the corners put in order.
  auto dot = [&](int x1, int y1, int x2, int y2) {
    cv->Rectangle(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  };
  auto staircase = [&](TColor c, int d) {
    cv->Pen->SetStyle(psSolid);
    cv->Pen->SetWidth(1);
    cv->Pen->SetColor(c);
    cv->Brush->SetStyle(bsSolid);
    cv->Brush->SetColor(c);
    // With l 0 and b 20, the first dot has corners (5,18) and (7,16) and is drawn as the rectangle
    // 5,16,7,18.
    for (int i = 0; i < 3; ++i) dot(l + 5 + 4 * i - d, b - 2 - d, l + 7 + 4 * i - d, b - 4 - d);
    dot(l + 13 - d, b - 6 - d, l + 15 - d, b - 8 - d);
    dot(l + 13 - d, b - 10 - d, l + 15 - d, b - 12 - d);
    dot(l + 9 - d, b - 6 - d, l + 11 - d, b - 8 - d);
  };
  staircase(BlendColor(0xFFFFFF, 0xFFFFFF, 50), 0);
  staircase(BlendColor(FAppearance->BorderColor, 0xFFFFFF, 100), 1);
}

void TLorFooter::RestoreCursor() {
  // The cursor is set only when it differs from the saved one.
  if (Screen && Screen->Cursor() != SavedCursor) Screen->SetCursor(SavedCursor);
}

void TLorFooter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TLorBandOf::MouseDown(button, shift, x, y);
  if (button != mbLeft || !InGripArea(x, y) || !HasSizeGrip() || !Parent()) return;
  // The platform sizes the popup from its corner once told of a press
  // there; this host has no such loop for a borderless popup, so the band
  // keeps the capture and sizes its parent itself, asking it first through
  // WM_SIZING as the platform would.
  Parent()->Perform(WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, 0);
  // FSizeFrom is in screen coordinates, so later cursor positions compare with it directly even if
  // the band itself moves.
  GetCursorPos(&FSizeFrom);
  FSizeStart = Parent()->BoundsRect();
  FSizing = true;
  SetMouseCapture(true);
}

void TLorFooter::SizeParentTo(TPoint cursor) {
  TWinControl* p = Parent();
  if (!p) return;
  TRect r = FSizeStart;
  // The size grows by the cursor's travel, with at least one pixel kept. For example, Right 300, a
  // press at x 500 and the cursor at 520 give Right 320.
  r.Right = std::max(r.Left + 1, FSizeStart.Right + cursor.X - FSizeFrom.X);
  r.Bottom = std::max(r.Top + 1, FSizeStart.Bottom + cursor.Y - FSizeFrom.Y);
  // The parent may change r in place during WM_SIZING. The new bounds are applied only when they
  // differ from the current ones.
  p->Perform(WM_SIZING, kSizeBottomRight, reinterpret_cast<LPARAM>(&r));
  if (r != p->BoundsRect()) p->SetBounds(r.Left, r.Top, std::max(1, r.Width()), std::max(1, r.Height()));
}

void TLorFooter::MouseMove(TShiftState shift, int x, int y) {
  TLorBandOf::MouseMove(shift, x, y);
  // While sizing, the screen cursor is read instead of x and y, which are relative to a band that
  // moves with its parent.
  if (FSizing) {
    TPoint c;
    GetCursorPos(&c);
    SizeParentTo(c);
    return;
  }
  if (!Screen) return;
  if (InGripArea(x, y) && HasSizeGrip() && Parent()) {
    if (Screen->Cursor() != crSizeNWSE) Screen->SetCursor(crSizeNWSE);
  } else {
    RestoreCursor();
  }
}

void TLorFooter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TLorBandOf::MouseUp(button, shift, x, y);
  // Release applies the final position before ending the drag and freeing the capture.
  if (FSizing) {
    TPoint c;
    GetCursorPos(&c);
    SizeParentTo(c);
    FSizing = false;
    SetMouseCapture(false);
  }
  RestoreCursor();
}

void TLorFooter::CMMouseEnter(TMessage& m) {
  // The sizing cursor is never saved, so restoring the cursor cannot bring it back.
  if (Screen && Screen->Cursor() != crSizeNWSE) SavedCursor = Screen->Cursor();
  TLorBandOf::CMMouseEnter(m);
}

void TLorFooter::CMMouseLeave(TMessage& m) {
  TLorBandOf::CMMouseLeave(m);
  // While dragging, the sizing cursor stays even after the mouse leaves the band.
  if (!FSizing) RestoreCursor();
}

}  // namespace dropdown
