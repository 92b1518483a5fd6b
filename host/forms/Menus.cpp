#include "host/forms/Menus.h"

#include "host/forms/Forms.h"
#include "host/forms/Graphics.h"
#include "host/gdi/gdi.h"

namespace host {

void TPopupMenuWindow::Paint() {
  TCanvas* c = Canvas();
  TCanvasSaver saved(c);
  c->Font->Assign(Font());
  for (size_t i = 0; i < FMenu->Items.size(); ++i) {
    TRect r = Rect(0, int(i) * RowHeight, ClientWidth(), int(i + 1) * RowHeight);
    bool hot = int(i) == HotIndex;
    c->Brush->SetColor(hot ? clHighlight : clMenu);
    c->FillRect(r);
    c->Font->SetColor(hot ? clHighlightText : clMenuText);
    c->Brush->SetStyle(bsClear);
    TRect t = r;
    t.Left += 8;
    const AnsiString& s = FMenu->Items[i].Caption;
    DrawTextA(c->GetHandle(), s.c_str(), int(s.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
}

void TPopupMenuWindow::MouseMove(TShiftState shift, int x, int y) {
  int i = y >= 0 && x >= 0 && x < Width() ? y / RowHeight : -1;
  if (i >= int(FMenu->Items.size())) i = -1;
  if (i != HotIndex) {
    HotIndex = i;
    Invalidate();
  }
  THintWindow::MouseMove(shift, x, y);
}

void TPopupMenuWindow::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  THintWindow::MouseDown(b, s, x, y);
  Armed = true;
}

// The window holds the capture while it shows, so a click outside it closes
// the menu; the release of the press that opened the menu is not such a click.
void TPopupMenuWindow::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  THintWindow::MouseUp(b, s, x, y);
  bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
  int i = inside ? y / RowHeight : -1;
  if (i >= 0 && i < int(FMenu->Items.size())) FMenu->Choose(i);
  else if (Armed) FMenu->CloseUp();
}

void TPopupMenuWindow::WMKeyDown(TMessage& m) {
  WORD key = WORD(m.WParam);
  int n = int(FMenu->Items.size());
  if (key == VK_ESCAPE) FMenu->CloseUp();
  else if (key == VK_RETURN && HotIndex >= 0) FMenu->Choose(HotIndex);
  else if ((key == VK_DOWN || key == VK_UP) && n > 0) {
    HotIndex = key == VK_DOWN ? (HotIndex + 1) % n : (HotIndex <= 0 ? n - 1 : HotIndex - 1);
    Invalidate();
  }
  m.Result = 0;
}

void TPopupMenuWindow::WMNCHitTest(TMessage& m) { m.Result = HTCLIENT; }

TPopupMenu::~TPopupMenu() {
  CloseUp();
  Free(FWindow);
}

void TPopupMenu::Popup(int x, int y, HWND owner) {
  CloseUp();
  Free(FWindow);
  FOwnerWnd = owner;
  FWindow = New<TPopupMenuWindow>(nullptr, this);
  FWindow->HotIndex = -1;
  FWindow->Font()->SetName("Arial");
  FWindow->Font()->SetHeight(-14);
  int w = 60;
  {
    TBitmap measure;
    measure.SetSize(1, 1);
    measure.GetCanvas()->Font->Assign(FWindow->Font());
    for (const TMenuItem& it : Items) w = std::max(w, measure.GetCanvas()->TextWidth(it.Caption) + 24);
  }
  int h = std::max(1, int(Items.size())) * FWindow->RowHeight + 2;
  FWindow->ActivateHint(Rect(x, y, x + w, y + h), "");
  FShowing = true;
  SetCapture(FWindow->Handle());
  SetFocus(FWindow->Handle());
}

bool TPopupMenu::Showing() const { return FShowing; }
HWND TPopupMenu::WindowHandle() const { return FShowing ? FWindow->Handle() : nullptr; }

// Only hides: a choice arrives inside the window's own mouse handler, so the
// window lives on until the next Popup or the menu's end.
void TPopupMenu::CloseUp() {
  if (!FShowing) return;
  FShowing = false;
  if (GetCapture() == FWindow->Handle()) ReleaseCapture();
  ShowWindow(FWindow->Handle(), SW_HIDE);
  if (FOwnerWnd && IsWindow(FOwnerWnd)) SetFocus(FOwnerWnd);
  // A copy: the handler may set OnClose anew (a caller chaining its own).
  if (TNotifyEvent f = OnClose) f(this);
}

void TPopupMenu::Choose(int index) {
  UINT command = Items[size_t(index)].Command;
  HWND owner = FOwnerWnd;
  CloseUp();
  if (owner && IsWindow(owner)) PostMessage(owner, WM_COMMAND, command, 0);
}

}  // namespace host
