// The window tree, the message queue, input routing, focus and timers.
#include <algorithm>
#include <cairo.h>

#include "host/gdi/gdi.h"
#include "host/rtl/sysutils.h"
#include "host/win/wininternal.h"

namespace host {

namespace {
std::function<void()>& Pump() {
  static std::function<void()> p;
  return p;
}
}

// Kept for the life of the process: forms freed while the program ends still
// destroy their windows through it.
TWinState& WS() {
  static TWinState* s = new TWinState;
  return *s;
}

std::uint64_t NowMs() { return Clock().Milliseconds(); }
bool Alive(HWND w) { return w && WS().Live.count(w) != 0; }

IDisplay& Display() {
  if (!WS().Display) throw Exception("No display: call UseHeadlessDisplay or Application->Initialize first");
  return *WS().Display;
}
bool HasDisplay() { return WS().Display != nullptr; }

void SetDisplay(IDisplay* display) {
  ResetWindowSystem();
  WS().Display = display;
}

void ResetWindowSystem() {
  TWinState& s = WS();
  while (!s.TopLevels.empty()) DestroyWindow(s.TopLevels.front());
  s.Posted.clear();
  s.Input.clear();
  s.Timers.clear();
  s.Focus = s.Active = s.Capture = s.Hover = nullptr;
  std::fill(std::begin(s.Keys), std::end(s.Keys), BYTE(0));
  s.Caret = TCaretState{};
  s.CaretDrawn = false;
  s.ShowCursorCount = 0;
  s.Clip.clear();
  s.ClipOpen = false;
  s.ClipForeign = false;
  s.LastClickWnd = nullptr;
  s.Track = TScrollTrack{};
  s.QuitPosted = false;
}

// ---- geometry ----------------------------------------------------------------------

HWND RootOf(HWND w) {
  while (w && w->Parent) w = w->Parent;
  return w;
}

TRect FrameInsets(HWND w) {
  TRect r;
  int f = 0, cap = 0;
  if (!w->Parent && (w->Style & WS_CAPTION) == WS_CAPTION) {
    f = (w->Style & WS_THICKFRAME) ? 4 : 3;
    cap = (w->ExStyle & WS_EX_TOOLWINDOW) ? 16 : 22;
  } else if (w->Style & WS_THICKFRAME) {
    f = 4;
  } else if (w->Style & WS_DLGFRAME) {
    f = 3;
  } else if (w->Style & WS_BORDER) {
    f = 1;
  }
  if (w->ExStyle & WS_EX_CLIENTEDGE) f += 2;
  if (w->ExStyle & WS_EX_STATICEDGE) f += 1;
  if ((w->Style & WS_MAXIMIZE) && !w->Parent && cap) f = 0;
  r.Left = r.Right = r.Bottom = f;
  r.Top = f + cap;
  return r;
}

TRect NcInsets(HWND w) {
  TRect r = FrameInsets(w);
  if (w->VBar.Visible) r.Right += GetSystemMetrics(SM_CXVSCROLL);
  if (w->HBar.Visible) r.Bottom += GetSystemMetrics(SM_CYHSCROLL);
  return r;
}

TRect ClientRectOf(HWND w) {
  TRect in = NcInsets(w);
  int cw = std::max(0, w->Rect.Width() - in.Left - in.Right);
  int ch = std::max(0, w->Rect.Height() - in.Top - in.Bottom);
  return Rect(0, 0, cw, ch);
}

TPoint WindowOriginInSurface(HWND w) {
  if (!w->Parent) return Point(0, 0);
  TPoint p = ClientOriginInSurface(w->Parent);
  return Point(p.X + w->Rect.Left, p.Y + w->Rect.Top);
}

TPoint ClientOriginInSurface(HWND w) {
  TPoint p = WindowOriginInSurface(w);
  TRect in = NcInsets(w);
  return Point(p.X + in.Left, p.Y + in.Top);
}

bool VisibleChain(HWND w) {
  for (; w; w = w->Parent)
    if (!(w->Style & WS_VISIBLE)) return false;
  return true;
}

TRect GetNonClientInsets(HWND wnd) { return Alive(wnd) ? NcInsets(wnd) : TRect{}; }

void EnsureSurface(HWND w) {
  if (w->Parent) return;
  int cw = std::max(1, w->Rect.Width()), ch = std::max(1, w->Rect.Height());
  if (w->Surface && cairo_image_surface_get_width(w->Surface) == cw &&
      cairo_image_surface_get_height(w->Surface) == ch)
    return;
  if (w->Surface) cairo_surface_destroy(w->Surface);
  w->Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cw, ch);
}

cairo_surface_t* GetWindowSurface(HWND topLevel) {
  if (!Alive(topLevel)) return nullptr;
  HWND r = RootOf(topLevel);
  EnsureSurface(r);
  return r->Surface;
}

// ---- messages -----------------------------------------------------------------------

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
  if (!Alive(wnd)) return 0;
  TWinState& s = WS();
  ++s.SendDepth;
  struct Guard { ~Guard() { --WS().SendDepth; } } g;
  if (wnd->Proc) {
    WNDPROC proc = wnd->Proc;   // the window may go away while it runs
    return proc(wnd, msg, w, l);
  }
  return DefWindowProc(wnd, msg, w, l);
}

bool InSendMessage() { return WS().SendDepth > 0; }

BOOL PostMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
  if (wnd && !Alive(wnd)) return FALSE_;
  MSG m;
  m.hwnd = wnd;
  m.message = msg;
  m.wParam = w;
  m.lParam = l;
  m.time = static_cast<DWORD>(NowMs());
  m.pt = WS().Cursor;
  WS().Posted.push_back(m);
  return TRUE_;
}

void PostQuitMessage(int exitCode) {
  WS().QuitPosted = true;
  PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

UINT RegisterWindowMessage(std::string_view name) {
  if (name.empty()) return 0;
  TWinState& s = WS();
  std::string key = UpperCase(name);
  auto it = s.Atoms.find(key);
  if (it != s.Atoms.end()) return it->second;
  if (s.NextAtom == 0xFFFF) return 0;
  UINT v = s.NextAtom++;
  s.Atoms[key] = v;
  s.AtomNames[v] = std::string(name);
  return v;
}

UINT RegisterClipboardFormat(std::string_view name) { return RegisterWindowMessage(name); }

AnsiString GetClipboardFormatName(UINT format) {
  auto it = WS().AtomNames.find(format);
  return it == WS().AtomNames.end() ? AnsiString() : it->second;
}

DWORD GetMessageTime() { return WS().MessageTime; }
DWORD GetMessagePos() {
  TPoint p = WS().MessagePos;
  return MakeLong(static_cast<WORD>(p.X), static_cast<WORD>(p.Y));
}

LRESULT CallWindowProc(const WNDPROC& proc, HWND wnd, UINT msg, WPARAM w, LPARAM l) {
  if (proc) return proc(wnd, msg, w, l);
  return DefWindowProc(wnd, msg, w, l);
}

// ---- window creation ----------------------------------------------------------------

namespace {

void SendSizeMove(HWND w) {
  TRect c = ClientRectOf(w);
  WPARAM kind = (w->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (w->Style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
  SendMessage(w, WM_SIZE, kind, static_cast<LPARAM>(MakeLong(WORD(c.Width()), WORD(c.Height()))));
  if (!Alive(w)) return;
  TPoint o = w->Parent ? Point(w->Rect.Left, w->Rect.Top) : Point(w->Rect.Left, w->Rect.Top);
  SendMessage(w, WM_MOVE, 0, static_cast<LPARAM>(MakeLong(WORD(o.X), WORD(o.Y))));
}

void InvalidateAll(HWND w, bool erase) {
  TRect c = ClientRectOf(w);
  InvalidateRect(w, &c, erase);
  w->NcDirty = true;
  for (HWND ch : w->Children) InvalidateAll(ch, erase);
}

// Invalidates what lies under r (parent client coordinates) in w's parent
// and the siblings, after w moved or hid.
void ExposeParentArea(HWND w, const TRect& r) {
  if (!w->Parent) return;
  HWND p = w->Parent;
  InvalidateRect(p, &r, TRUE_);
  for (HWND sib : p->Children) {
    if (sib == w || !(sib->Style & WS_VISIBLE)) continue;
    TRect sr = sib->Rect;
    if (sr.Left < r.Right && r.Left < sr.Right && sr.Top < r.Bottom && r.Top < sr.Bottom) {
      TRect local = Rect(r.Left - sr.Left, r.Top - sr.Top, r.Right - sr.Left, r.Bottom - sr.Top);
      TRect in = NcInsets(sib);
      local = Rect(local.Left - in.Left, local.Top - in.Top, local.Right - in.Left, local.Bottom - in.Top);
      sib->NcDirty = true;
      InvalidateRect(sib, &local, TRUE_);
      for (HWND ch : sib->Children) InvalidateAll(ch, true);
    }
  }
}

void RemoveFromList(std::vector<HWND>& list, HWND w) {
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

}  // namespace

HWND CreateWindowEx(const CREATESTRUCT& cs) {
  TWinState& s = WS();
  if (!s.Display) Display();   // raises the clear error
  HWND parent = cs.Parent;
  bool child = (cs.Style & WS_CHILD) != 0;
  if (child && !Alive(parent)) return nullptr;
  HWND w = new HWND__;
  w->Style = cs.Style;
  w->ExStyle = cs.ExStyle;
  w->ClassStyle = cs.ClassStyle;
  w->Id = cs.Id;
  w->Text = cs.Caption;
  w->Proc = cs.WndProc;
  w->Cursor = cs.Cursor;
  w->Background = cs.Background;
  w->Rect = Rect(cs.X, cs.Y, cs.X + std::max(0, cs.Width), cs.Y + std::max(0, cs.Height));
  w->NcDirty = true;
  s.Live.insert(w);
  if (child) {
    w->Parent = parent;
    parent->Children.push_back(w);   // bottom of the z-order, as the platform adds
  } else {
    w->Owner = Alive(parent) ? RootOf(parent) : nullptr;
    s.TopLevels.insert(s.TopLevels.begin(), w);
    EnsureSurface(w);
    s.Display->WindowCreated(w);
    s.Display->WindowTitle(w, w->Text);
    s.Display->WindowBounds(w, w->Rect);
  }
  bool visible = (w->Style & WS_VISIBLE) != 0;
  w->Style &= ~WS_VISIBLE;
  if (SendMessage(w, WM_NCCREATE, 0, 0) == -1 || !Alive(w) || SendMessage(w, WM_CREATE, 0, 0) == -1) {
    if (Alive(w)) DestroyWindow(w);
    return nullptr;
  }
  if (!Alive(w)) return nullptr;
  SendSizeMove(w);
  if (visible && Alive(w)) ShowWindow(w, SW_SHOW);
  return Alive(w) ? w : nullptr;
}

HWND CreateWindowEx(DWORD exStyle, std::string_view caption, DWORD style, int x, int y, int w,
                    int h, HWND parent, WNDPROC proc, int id) {
  CREATESTRUCT cs;
  cs.ExStyle = exStyle;
  cs.Caption = AnsiString(caption);
  cs.Style = style;
  cs.X = x;
  cs.Y = y;
  cs.Width = w;
  cs.Height = h;
  cs.Parent = parent;
  cs.WndProc = std::move(proc);
  cs.Id = id;
  return CreateWindowEx(cs);
}

namespace {
void DestroyTree(HWND w, std::vector<HWND>& order) {
  w->Destroying = true;
  SendMessage(w, WM_DESTROY, 0, 0);
  order.push_back(w);
  std::vector<HWND> kids = w->Children;
  for (HWND c : kids)
    if (Alive(c) && !c->Destroying) DestroyTree(c, order);
}

bool IsInTree(HWND root, HWND w) {
  for (; w; w = w->Parent)
    if (w == root) return true;
  return false;
}
}  // namespace

BOOL DestroyWindow(HWND wnd) {
  if (!Alive(wnd) || wnd->Destroying) return FALSE_;
  TWinState& s = WS();
  // Owned top-level windows (popups, dialogs) go first, as the platform does.
  std::vector<HWND> owned;
  for (HWND t : s.TopLevels)
    if (t->Owner == wnd) owned.push_back(t);
  for (HWND t : owned) DestroyWindow(t);
  if (wnd->Style & WS_VISIBLE) ShowWindow(wnd, SW_HIDE);
  if (!Alive(wnd)) return TRUE_;
  if (IsInTree(wnd, s.Caret.Wnd)) DestroyCaret();
  if (IsInTree(wnd, s.Capture)) ReleaseCapture();
  std::vector<HWND> order;
  DestroyTree(wnd, order);
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (Alive(*it)) SendMessage(*it, WM_NCDESTROY, 0, 0);
  bool wasActive = s.Active == wnd;
  for (HWND w : order) {
    s.Live.erase(w);
    std::erase_if(s.Timers, [w](const TTimerEntry& t) { return t.Wnd == w; });
    if (s.Focus == w) s.Focus = nullptr;
    if (s.Active == w) s.Active = nullptr;
    if (s.Capture == w) s.Capture = nullptr;
    if (s.Hover == w) s.Hover = nullptr;
    if (s.LastClickWnd == w) s.LastClickWnd = nullptr;
    if (s.Track.Wnd == w) s.Track = TScrollTrack{};
    if (s.Sizing.Wnd == w) s.Sizing = TSizeTrack{};
  }
  if (wnd->Parent) {
    RemoveFromList(wnd->Parent->Children, wnd);
  } else {
    RemoveFromList(s.TopLevels, wnd);
    if (s.Display) s.Display->WindowDestroyed(wnd);
  }
  for (HWND t : s.TopLevels)
    if (t->Owner == wnd) t->Owner = nullptr;
  for (HWND w : order) {
    if (w->Surface) cairo_surface_destroy(w->Surface);
    delete w;
  }
  if (wasActive) {
    for (HWND t : s.TopLevels)
      if ((t->Style & WS_VISIBLE) && !(t->Style & WS_DISABLED) && !(t->Style & WS_CHILD)) {
        SetActiveWindow(t);
        break;
      }
  }
  return TRUE_;
}

BOOL IsWindow(HWND wnd) { return Alive(wnd) ? TRUE_ : FALSE_; }
BOOL IsChild(HWND parent, HWND wnd) {
  if (!Alive(parent) || !Alive(wnd)) return FALSE_;
  for (HWND w = wnd->Parent; w; w = w->Parent)
    if (w == parent) return TRUE_;
  return FALSE_;
}
HWND GetParent(HWND wnd) {
  if (!Alive(wnd)) return nullptr;
  return wnd->Parent ? wnd->Parent : wnd->Owner;
}
HWND GetAncestorRoot(HWND wnd) { return Alive(wnd) ? RootOf(wnd) : nullptr; }

HWND SetParent(HWND wnd, HWND newParent) {
  if (!Alive(wnd)) return nullptr;
  TWinState& s = WS();
  HWND old = wnd->Parent;
  if (old == newParent) return old;
  bool vis = wnd->Style & WS_VISIBLE;
  if (vis) ShowWindow(wnd, SW_HIDE);
  if (old) {
    RemoveFromList(old->Children, wnd);
  } else {
    RemoveFromList(s.TopLevels, wnd);
    if (s.Display) s.Display->WindowDestroyed(wnd);
    if (wnd->Surface) cairo_surface_destroy(wnd->Surface);
    wnd->Surface = nullptr;
  }
  if (Alive(newParent)) {
    wnd->Parent = newParent;
    wnd->Style |= WS_CHILD;
    newParent->Children.insert(newParent->Children.begin(), wnd);
  } else {
    wnd->Parent = nullptr;
    wnd->Style &= ~WS_CHILD;
    s.TopLevels.insert(s.TopLevels.begin(), wnd);
    EnsureSurface(wnd);
    if (s.Display) {
      s.Display->WindowCreated(wnd);
      s.Display->WindowBounds(wnd, wnd->Rect);
    }
  }
  if (vis) ShowWindow(wnd, SW_SHOWNA);
  return old;
}

HWND GetWindow(HWND wnd, UINT cmd) {
  if (!Alive(wnd)) return nullptr;
  const std::vector<HWND>& list = wnd->Parent ? wnd->Parent->Children : WS().TopLevels;
  auto it = std::find(list.begin(), list.end(), wnd);
  switch (cmd) {
    case GW_HWNDFIRST: return list.empty() ? nullptr : list.front();
    case GW_HWNDLAST: return list.empty() ? nullptr : list.back();
    case GW_HWNDNEXT: return (it != list.end() && it + 1 != list.end()) ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return (it != list.end() && it != list.begin()) ? *(it - 1) : nullptr;
    case GW_OWNER: return wnd->Owner;
    case GW_CHILD: return wnd->Children.empty() ? nullptr : wnd->Children.front();
  }
  return nullptr;
}

HWND GetTopWindow(HWND parent) {
  if (!parent) return WS().TopLevels.empty() ? nullptr : WS().TopLevels.front();
  if (!Alive(parent) || parent->Children.empty()) return nullptr;
  return parent->Children.front();
}

HWND GetDlgItem(HWND parent, int id) {
  if (!Alive(parent)) return nullptr;
  for (HWND c : parent->Children) {
    if (c->Id == id) return c;
    if (HWND d = GetDlgItem(c, id)) return d;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND wnd) { return Alive(wnd) ? wnd->Id : 0; }

LONG_PTR GetWindowLong(HWND wnd, int index) {
  if (!Alive(wnd)) return 0;
  switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(wnd->Style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(wnd->ExStyle);
    case GWL_ID: return wnd->Id;
    case GWL_USERDATA: return wnd->UserData;
  }
  return 0;
}

DWORD GetClassLong(HWND wnd, int index) {
  if (!Alive(wnd) || index != GCL_STYLE) return 0;
  return wnd->ClassStyle;
}

DWORD SetClassLong(HWND wnd, int index, DWORD value) {
  if (!Alive(wnd) || index != GCL_STYLE) return 0;
  DWORD old = wnd->ClassStyle;
  wnd->ClassStyle = value;
  return old;
}

LONG_PTR SetWindowLong(HWND wnd, int index, LONG_PTR value) {
  if (!Alive(wnd)) return 0;
  LONG_PTR old = GetWindowLong(wnd, index);
  switch (index) {
    case GWL_STYLE: {
      DWORD v = static_cast<DWORD>(value);
      bool vis = v & WS_VISIBLE, was = wnd->Style & WS_VISIBLE;
      wnd->Style = (v & ~WS_VISIBLE) | (wnd->Style & WS_VISIBLE);
      if (vis != was) ShowWindow(wnd, vis ? SW_SHOWNA : SW_HIDE);
      wnd->HBar.Visible = wnd->Style & WS_HSCROLL;
      wnd->VBar.Visible = wnd->Style & WS_VSCROLL;
      break;
    }
    case GWL_EXSTYLE: wnd->ExStyle = static_cast<DWORD>(value); break;
    case GWL_ID: wnd->Id = static_cast<int>(value); break;
    case GWL_USERDATA: wnd->UserData = value; break;
  }
  return old;
}

WNDPROC SetWindowProc(HWND wnd, WNDPROC proc) {
  if (!Alive(wnd)) return {};
  WNDPROC old = std::move(wnd->Proc);
  wnd->Proc = std::move(proc);
  return old;
}

// ---- visibility, placement -------------------------------------------------------------

BOOL ShowWindow(HWND wnd, int cmd) {
  if (!Alive(wnd)) return FALSE_;
  TWinState& s = WS();
  bool was = (wnd->Style & WS_VISIBLE) != 0;
  bool show = cmd != SW_HIDE;
  if (!wnd->Parent) {
    if (cmd == SW_SHOWMAXIMIZED && !(wnd->Style & WS_MAXIMIZE)) {
      wnd->RestoreRect = (wnd->Style & WS_MINIMIZE) ? wnd->RestoreRect : wnd->Rect;
      wnd->Style = (wnd->Style | WS_MAXIMIZE) & ~WS_MINIMIZE;
      s.Display->WindowMaximized(wnd, true);
      TRect wa = s.Display->WorkArea();
      SetWindowPos(wnd, nullptr, wa.Left, wa.Top, wa.Width(), wa.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    } else if ((cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED) && !(wnd->Style & WS_MINIMIZE)) {
      if (!(wnd->Style & WS_MAXIMIZE)) wnd->RestoreRect = wnd->Rect;
      wnd->Style |= WS_MINIMIZE;
      SendMessage(wnd, WM_SIZE, SIZE_MINIMIZED, 0);
    } else if ((cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) && (wnd->Style & (WS_MAXIMIZE | WS_MINIMIZE))) {
      bool wasMax = wnd->Style & WS_MAXIMIZE;
      wnd->Style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
      if (wasMax) s.Display->WindowMaximized(wnd, false);
      TRect r = wnd->RestoreRect;
      if (r.Width() > 0 || !wasMax)
        SetWindowPos(wnd, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      else
        SendSizeMove(wnd);
    }
  }
  if (!Alive(wnd)) return FALSE_;
  if (show == was) {
    if (show && !wnd->Parent && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE) SetActiveWindow(wnd);
    return was ? TRUE_ : FALSE_;
  }
  SendMessage(wnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
  if (!Alive(wnd)) return FALSE_;
  if (show) {
    wnd->Style |= WS_VISIBLE;
    InvalidateAll(wnd, true);
  } else {
    wnd->Style &= ~WS_VISIBLE;
    if (IsInTree(wnd, s.Capture)) ReleaseCapture();
    if (IsInTree(wnd, s.Caret.Wnd)) CaretErase();
  }
  if (wnd->Parent) {
    if (!show) ExposeParentArea(wnd, wnd->Rect);
  } else {
    s.Display->WindowVisibility(wnd, show);
    if (show) {
      if (cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE) SetActiveWindow(wnd);
    } else {
      if (IsInTree(wnd, s.Focus)) {
        HWND old = s.Focus;
        s.Focus = nullptr;
        SendMessage(old, WM_KILLFOCUS, 0, 0);
      }
      if (s.Active == wnd) {
        s.Active = nullptr;
        SendMessage(wnd, WM_ACTIVATE, WA_INACTIVE, 0);
        HWND next = nullptr;
        if (wnd->Owner && (wnd->Owner->Style & WS_VISIBLE) && !(wnd->Owner->Style & WS_DISABLED))
          next = wnd->Owner;
        for (HWND t : s.TopLevels)
          if (!next && t != wnd && (t->Style & WS_VISIBLE) && !(t->Style & WS_DISABLED) &&
              !(t->Style & WS_POPUP && !(t->Style & WS_CAPTION)))
            next = t;
        if (next) SetActiveWindow(next);
      }
    }
  }
  if (!show && IsInTree(wnd, s.Focus) && wnd->Parent) {
    // A hidden child cannot keep the keyboard: it goes to the top-level.
    HWND root = RootOf(wnd);
    SetFocus(root);
  }
  return was ? TRUE_ : FALSE_;
}

BOOL IsWindowVisible(HWND wnd) { return Alive(wnd) && VisibleChain(wnd) ? TRUE_ : FALSE_; }
BOOL IsWindowEnabled(HWND wnd) { return Alive(wnd) && !(wnd->Style & WS_DISABLED) ? TRUE_ : FALSE_; }
BOOL IsIconic(HWND wnd) { return Alive(wnd) && (wnd->Style & WS_MINIMIZE) ? TRUE_ : FALSE_; }
BOOL IsZoomed(HWND wnd) { return Alive(wnd) && (wnd->Style & WS_MAXIMIZE) ? TRUE_ : FALSE_; }

BOOL EnableWindow(HWND wnd, BOOL enable) {
  if (!Alive(wnd)) return FALSE_;
  bool wasDisabled = wnd->Style & WS_DISABLED;
  if (wasDisabled == !enable) return wasDisabled ? TRUE_ : FALSE_;
  TWinState& s = WS();
  if (!enable) {
    if (IsInTree(wnd, s.Capture)) {
      SendMessage(wnd, WM_CANCELMODE, 0, 0);
      ReleaseCapture();
    }
    wnd->Style |= WS_DISABLED;
  } else {
    wnd->Style &= ~WS_DISABLED;
  }
  SendMessage(wnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled ? TRUE_ : FALSE_;
}

BOOL MoveWindow(HWND wnd, int x, int y, int w, int h, BOOL repaint) {
  return SetWindowPos(wnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {
void Restack(HWND wnd, HWND after) {
  std::vector<HWND>& list = wnd->Parent ? wnd->Parent->Children : WS().TopLevels;
  RemoveFromList(list, wnd);
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    list.insert(list.begin(), wnd);
  } else if (after == HWND_BOTTOM) {
    list.push_back(wnd);
  } else {
    auto it = std::find(list.begin(), list.end(), after);
    list.insert(it == list.end() ? list.end() : it + 1, wnd);
  }
  if (after == HWND_TOPMOST) wnd->ExStyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST) wnd->ExStyle &= ~WS_EX_TOPMOST;
  if (!wnd->Parent) {
    // Topmost windows stay in front of the others.
    std::stable_partition(list.begin(), list.end(), [](HWND t) { return (t->ExStyle & WS_EX_TOPMOST) != 0; });
    if (WS().Display && list.front() == wnd) WS().Display->WindowRaised(wnd);
  }
}
}  // namespace

BOOL SetWindowPos(HWND wnd, HWND after, int x, int y, int w, int h, UINT flags) {
  if (!Alive(wnd)) return FALSE_;
  TRect old = wnd->Rect;
  TRect r = old;
  if (!(flags & SWP_NOMOVE)) {
    r.Right = x + old.Width();
    r.Bottom = y + old.Height();
    r.Left = x;
    r.Top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    r.Right = r.Left + std::max(0, w);
    r.Bottom = r.Top + std::max(0, h);
  }
  if (!(flags & SWP_NOZORDER)) {
    Restack(wnd, after);
    if (wnd->Parent && (wnd->Style & WS_VISIBLE)) InvalidateAll(wnd, true);
  }
  bool moved = r.Left != old.Left || r.Top != old.Top;
  bool sized = r.Width() != old.Width() || r.Height() != old.Height();
  if (moved || sized) {
    wnd->Rect = r;
    if (!wnd->Parent) {
      EnsureSurface(wnd);
      if (sized) InvalidateAll(wnd, true);
      if (WS().Display) WS().Display->WindowBounds(wnd, r);
    } else if (wnd->Style & WS_VISIBLE) {
      ExposeParentArea(wnd, old);
      InvalidateAll(wnd, true);
    }
    if (sized) {
      TRect c = ClientRectOf(wnd);
      WPARAM kind = (wnd->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
      SendMessage(wnd, WM_SIZE, kind, static_cast<LPARAM>(MakeLong(WORD(c.Width()), WORD(c.Height()))));
    }
    if (moved && Alive(wnd))
      SendMessage(wnd, WM_MOVE, 0, static_cast<LPARAM>(MakeLong(WORD(r.Left), WORD(r.Top))));
  }
  if (!Alive(wnd)) return FALSE_;
  if (flags & SWP_SHOWWINDOW) ShowWindow(wnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(wnd, SW_HIDE);
  if (flags & SWP_FRAMECHANGED) {
    TRect c = ClientRectOf(wnd);
    wnd->NcDirty = true;
    SendMessage(wnd, WM_SIZE, SIZE_RESTORED, static_cast<LPARAM>(MakeLong(WORD(c.Width()), WORD(c.Height()))));
    if (Alive(wnd)) InvalidateAll(wnd, true);
  }
  return TRUE_;
}

BOOL BringWindowToTop(HWND wnd) { return SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND wnd, TRect* r) {
  if (!Alive(wnd) || !r) return FALSE_;
  if (!wnd->Parent) {
    *r = wnd->Rect;
    return TRUE_;
  }
  TPoint o = Point(wnd->Rect.Left, wnd->Rect.Top);
  ClientToScreen(wnd->Parent, &o);
  *r = Rect(o.X, o.Y, o.X + wnd->Rect.Width(), o.Y + wnd->Rect.Height());
  return TRUE_;
}

BOOL GetClientRect(HWND wnd, TRect* r) {
  if (!Alive(wnd) || !r) return FALSE_;
  *r = ClientRectOf(wnd);
  return TRUE_;
}

BOOL ClientToScreen(HWND wnd, TPoint* pt) {
  if (!Alive(wnd) || !pt) return FALSE_;
  TPoint o = ClientOriginInSurface(wnd);
  HWND root = RootOf(wnd);
  pt->X += o.X + root->Rect.Left;
  pt->Y += o.Y + root->Rect.Top;
  return TRUE_;
}

BOOL ScreenToClient(HWND wnd, TPoint* pt) {
  if (!Alive(wnd) || !pt) return FALSE_;
  TPoint o = ClientOriginInSurface(wnd);
  HWND root = RootOf(wnd);
  pt->X -= o.X + root->Rect.Left;
  pt->Y -= o.Y + root->Rect.Top;
  return TRUE_;
}

int MapWindowPoints(HWND from, HWND to, TPoint* pts, int count) {
  for (int i = 0; i < count; ++i) {
    if (from) ClientToScreen(from, &pts[i]);
    if (to) ScreenToClient(to, &pts[i]);
  }
  return 0;
}

namespace {
bool PtIn(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

// The deepest visible, enabled window under p (p in w's client coordinates).
HWND ChildAt(HWND w, TPoint p) {
  TRect c = ClientRectOf(w);
  if (!PtIn(c, p)) return w;
  for (HWND ch : w->Children) {
    if (!(ch->Style & WS_VISIBLE) || (ch->ExStyle & WS_EX_TRANSPARENT)) continue;
    if (!PtIn(ch->Rect, p)) continue;
    if (ch->Style & WS_DISABLED) return w;
    TRect in = NcInsets(ch);
    return ChildAt(ch, Point(p.X - ch->Rect.Left - in.Left, p.Y - ch->Rect.Top - in.Top));
  }
  return w;
}
}  // namespace

HWND WindowFromPoint(TPoint screenPt) {
  for (HWND t : WS().TopLevels) {
    if (!(t->Style & WS_VISIBLE) || (t->Style & WS_MINIMIZE)) continue;
    if (!PtIn(t->Rect, screenPt)) continue;
    TRect in = NcInsets(t);
    return ChildAt(t, Point(screenPt.X - t->Rect.Left - in.Left, screenPt.Y - t->Rect.Top - in.Top));
  }
  return nullptr;
}

namespace {
// The window under p inside the top-level the desktop delivered the event
// to; our own stacking order may differ from the desktop's (the window
// manager raised another window), and must not send the event elsewhere.
HWND WindowFromPointIn(HWND top, TPoint screenPt) {
  if (!top) return WindowFromPoint(screenPt);
  if (!Alive(top) || !(top->Style & WS_VISIBLE) || !PtIn(top->Rect, screenPt)) return nullptr;
  TRect in = NcInsets(top);
  return ChildAt(top, Point(screenPt.X - top->Rect.Left - in.Left, screenPt.Y - top->Rect.Top - in.Top));
}
}  // namespace

HWND ChildWindowFromPoint(HWND parent, TPoint clientPt) {
  if (!Alive(parent)) return nullptr;
  if (!PtIn(ClientRectOf(parent), clientPt)) return nullptr;
  for (HWND ch : parent->Children)
    if (PtIn(ch->Rect, clientPt)) return ch;
  return parent;
}

int GetWindowTextLength(HWND wnd) { return static_cast<int>(SendMessage(wnd, WM_GETTEXTLENGTH, 0, 0)); }

AnsiString GetWindowText(HWND wnd) {
  if (!Alive(wnd)) return {};
  AnsiString out;
  SendMessage(wnd, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&out));
  return out;
}

BOOL SetWindowText(HWND wnd, std::string_view text) {
  if (!Alive(wnd)) return FALSE_;
  AnsiString t(text);
  return static_cast<BOOL>(SendMessage(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&t)));
}

// ---- focus and activation -------------------------------------------------------------

HWND SetFocus(HWND wnd) {
  TWinState& s = WS();
  HWND old = s.Focus;
  if (wnd && !Alive(wnd)) return old;
  if (wnd == old) return old;
  if (wnd && ((RootOf(wnd)->Style & WS_DISABLED) || (wnd->Style & WS_DISABLED))) return old;
  if (wnd) {
    HWND root = RootOf(wnd);
    if (root != s.Active && (root->Style & WS_VISIBLE)) {
      SetActiveWindow(root);
      if (s.Focus == wnd) return old;
      old = s.Focus;
    }
  }
  s.Focus = wnd;
  if (Alive(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(wnd), 0);
  if (s.Focus != wnd) return old;   // the old window moved it elsewhere
  if (Alive(wnd)) {
    SendMessage(wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(Alive(old) ? old : nullptr), 0);
    if (s.Display && Alive(wnd)) s.Display->WindowFocus(RootOf(wnd));
  }
  return old;
}

HWND GetFocus() { return WS().Focus; }

HWND SetActiveWindow(HWND wnd) {
  TWinState& s = WS();
  HWND old = s.Active;
  if (wnd && !Alive(wnd)) return old;
  if (wnd) wnd = RootOf(wnd);
  if (wnd == old) return old;
  if (wnd && (wnd->Style & WS_DISABLED)) return old;
  s.Active = wnd;
  if (Alive(old)) {
    SendMessage(old, WM_NCACTIVATE, 0, 0);
    old->NcDirty = true;
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(wnd));
    if (Alive(s.Focus) && RootOf(s.Focus) == old) {
      HWND f = s.Focus;
      s.Focus = nullptr;
      SendMessage(f, WM_KILLFOCUS, reinterpret_cast<WPARAM>(wnd), 0);
    }
  }
  if (Alive(wnd) && s.Active == wnd) {
    if (!(wnd->ExStyle & WS_EX_TOPMOST)) Restack(wnd, HWND_TOP);
    wnd->NcDirty = true;
    SendMessage(wnd, WM_NCACTIVATE, 1, 0);
    SendMessage(wnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  }
  return old;
}

HWND GetActiveWindow() { return WS().Active; }
HWND GetForegroundWindow() { return WS().Active; }
BOOL SetForegroundWindow(HWND wnd) {
  SetActiveWindow(wnd);
  return TRUE_;
}

HWND SetCapture(HWND wnd) {
  TWinState& s = WS();
  HWND old = s.Capture;
  if (wnd && !Alive(wnd)) return old;
  if (old == wnd) return old;
  s.Capture = wnd;
  if (Alive(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(wnd));
  return old;
}

BOOL ReleaseCapture() {
  TWinState& s = WS();
  HWND old = s.Capture;
  s.Capture = nullptr;
  if (Alive(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE_;
}

HWND GetCapture() { return WS().Capture; }

short GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE k = WS().Keys[vk];
  return static_cast<short>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}
short GetAsyncKeyState(int vk) { return static_cast<short>(GetKeyState(vk) & 0x8000); }
BOOL GetKeyboardState(BYTE* keys256) {
  std::copy(std::begin(WS().Keys), std::end(WS().Keys), keys256);
  return TRUE_;
}
BOOL SetKeyboardState(const BYTE* keys256) {
  std::copy(keys256, keys256 + 256, std::begin(WS().Keys));
  return TRUE_;
}

// ---- timers -----------------------------------------------------------------------------

UINT_PTR SetTimer(HWND wnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  TWinState& s = WS();
  if (wnd && !Alive(wnd)) return 0;
  if (!wnd) id = ++s.NextTimerId;
  UINT interval = std::max<UINT>(elapseMs, 1);
  for (TTimerEntry& t : s.Timers)
    if (t.Wnd == wnd && t.Id == id) {
      t.Interval = interval;
      t.Due = NowMs() + interval;
      t.Proc = std::move(proc);
      return wnd ? 1 : id;
    }
  s.Timers.push_back(TTimerEntry{wnd, id, interval, NowMs() + interval, std::move(proc)});
  return wnd ? 1 : id;
}

BOOL KillTimer(HWND wnd, UINT_PTR id) {
  auto& t = WS().Timers;
  auto n = std::erase_if(t, [&](const TTimerEntry& e) { return e.Wnd == wnd && e.Id == id; });
  std::erase_if(WS().Posted, [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == wnd && m.wParam == id; });
  return n ? TRUE_ : FALSE_;
}

std::uint64_t NextTimerDue() {
  std::uint64_t best = UINT64_MAX;
  for (const TTimerEntry& t : WS().Timers) best = std::min(best, t.Due);
  return best;
}

// ---- input ---------------------------------------------------------------------------------

void InputMouseMove(TPoint screen, HWND topLevel) {
  TRawInput r;
  r.K = TRawInput::Move;
  r.Pt = screen;
  r.Wnd = topLevel;
  WS().Input.push_back(r);
}
void InputMouseButton(TMouseButtonId button, bool down, TPoint screen, HWND topLevel) {
  TRawInput r;
  r.K = TRawInput::Press;
  r.Button = button;
  r.Down = down;
  r.Pt = screen;
  r.Wnd = topLevel;
  WS().Input.push_back(r);
}
void InputMouseWheel(int delta, TPoint screen, HWND topLevel) {
  TRawInput r;
  r.K = TRawInput::Wheel;
  r.Delta = delta;
  r.Pt = screen;
  r.Wnd = topLevel;
  WS().Input.push_back(r);
}
void InputMouseLeft() {
  TRawInput r;
  r.K = TRawInput::Leave;
  WS().Input.push_back(r);
}
void InputKey(WORD vk, bool down, HWND topLevel) {
  TRawInput r;
  r.K = TRawInput::Key;
  r.Vk = vk;
  r.Down = down;
  r.Wnd = topLevel;
  WS().Input.push_back(r);
}
void InputModifiersHeld(bool shift, bool ctrl, bool alt) {
  TRawInput r;
  r.K = TRawInput::Modifiers;
  r.Vk = static_cast<WORD>((shift ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0));
  WS().Input.push_back(r);
}
void InputChar(unsigned char ansiChar, HWND topLevel) {
  TRawInput r;
  r.K = TRawInput::Char;
  r.Ch = ansiChar;
  r.Wnd = topLevel;
  WS().Input.push_back(r);
}
void InputWindowBounds(HWND topLevel, const TRect& outer) {
  TRawInput r;
  r.K = TRawInput::Bounds;
  r.Wnd = topLevel;
  r.R = outer;
  WS().Input.push_back(r);
}
void InputWindowMaximized(HWND topLevel, bool maximized) {
  TRawInput r;
  r.K = TRawInput::Maximize;
  r.Wnd = topLevel;
  r.Down = maximized;
  WS().Input.push_back(r);
}
void InputCloseRequest(HWND topLevel) {
  TRawInput r;
  r.K = TRawInput::Close;
  r.Wnd = topLevel;
  WS().Input.push_back(r);
}
void InputActivate(HWND topLevel) {
  TRawInput r;
  r.K = TRawInput::Activate;
  r.Wnd = topLevel;
  WS().Input.push_back(r);
}
void DiscardTypedChar() {
  auto& in = WS().Input;
  if (!in.empty() && in.front().K == TRawInput::Char) in.pop_front();
}

bool InputPending() { return !WS().Input.empty() || !WS().Posted.empty(); }

namespace {

WPARAM MouseKeys() {
  TWinState& s = WS();
  WPARAM k = 0;
  if (s.Keys[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
  if (s.Keys[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
  if (s.Keys[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
  if (s.Keys[VK_SHIFT] & 0x80) k |= MK_SHIFT;
  if (s.Keys[VK_CONTROL] & 0x80) k |= MK_CONTROL;
  return k;
}

LPARAM PtParam(TPoint p) { return static_cast<LPARAM>(MakeLong(static_cast<WORD>(p.X), static_cast<WORD>(p.Y))); }

void SetHover(HWND w) {
  TWinState& s = WS();
  if (s.Hover == w) return;
  HWND old = s.Hover;
  s.Hover = w;
  if (Alive(old)) SendMessage(old, WM_MOUSELEAVE, 0, 0);
}

}  // namespace

void SetInputKeyState(WORD vk, bool down) {
  BYTE& k = WS().Keys[vk & 0xFF];
  if (down) {
    if (!(k & 0x80)) k ^= 1;
    k |= 0x80;
  } else {
    k &= ~0x80;
  }
}

namespace {

void SetKey(WORD vk, bool down) { SetInputKeyState(vk, down); }

bool DeliveredToDisabled(const TRawInput& in) {
  return in.Wnd && Alive(in.Wnd) && !in.Wnd->Parent && (in.Wnd->Style & WS_DISABLED);
}

// Converts one raw event into a message for the window it concerns. Answers
// false when the event produced nothing to dispatch.
bool Translate(const TRawInput& in, MSG& m) {
  TWinState& s = WS();
  m = MSG{};
  m.time = static_cast<DWORD>(NowMs());
  switch (in.K) {
    case TRawInput::Move:
    case TRawInput::Press:
    case TRawInput::Wheel: {
      s.Cursor = in.Pt;
      m.pt = in.Pt;
      if (in.K == TRawInput::Press) {
        static const WORD vks[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
        SetKey(vks[int(in.Button)], in.Down);
      }
      // The sizing loop resizes as the pointer moves, and the events still
      // go on to their window: a control that holds the capture for the same
      // drag (a band's grip) sees its moves and its release as before.
      if (s.Sizing.Wnd) {
        if (in.K == TRawInput::Move) SizeTrackMove(in.Pt);
        else if (in.K == TRawInput::Press && !in.Down) s.Sizing = TSizeTrack{};
      }
      if (s.Track.Wnd) {
        if (in.K == TRawInput::Move) ScrollTrackMove(in.Pt);
        else if (in.K == TRawInput::Press && !in.Down) ScrollTrackEnd(in.Pt);
        return false;
      }
      if (in.K == TRawInput::Wheel) {
        HWND target = s.Focus ? s.Focus : WindowFromPointIn(in.Wnd, in.Pt);
        if (!target || (RootOf(target)->Style & WS_DISABLED)) return false;
        m.hwnd = target;
        m.message = WM_MOUSEWHEEL;
        m.wParam = static_cast<WPARAM>(MakeLong(static_cast<WORD>(MouseKeys()), static_cast<WORD>(static_cast<short>(in.Delta))));
        m.lParam = PtParam(in.Pt);
        return true;
      }
      HWND target = s.Capture ? s.Capture : WindowFromPointIn(in.Wnd, in.Pt);
      SetHover(target);
      if (!target) return false;
      if (!s.Capture && (RootOf(target)->Style & WS_DISABLED)) {
        if (in.K == TRawInput::Press && in.Down) {
          MessageBeep(0);
          // A click on a window a modal form disabled brings the modal one forward.
          for (HWND t : s.TopLevels)
            if ((t->Style & WS_VISIBLE) && !(t->Style & WS_DISABLED)) {
              SetActiveWindow(t);
              break;
            }
        }
        return false;
      }
      TPoint client = in.Pt;
      ScreenToClient(target, &client);
      LRESULT hit = HTCLIENT;
      if (!s.Capture) hit = SendMessage(target, WM_NCHITTEST, 0, PtParam(in.Pt));
      if (!Alive(target)) return false;
      UINT msgBase = 0;
      if (in.K == TRawInput::Press) {
        static const UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        static const UINT ups[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
        msgBase = in.Down ? downs[int(in.Button)] : ups[int(in.Button)];
        if (in.Down) {
          HWND root = RootOf(target);
          if (root != s.Active && !(root->Style & WS_POPUP && !(root->Style & WS_CAPTION))) SetActiveWindow(root);
          if (!Alive(target)) return false;
        }
      } else {
        msgBase = WM_MOUSEMOVE;
      }
      if (hit == HTCLIENT) {
        if (msgBase == WM_MOUSEMOVE || (in.K == TRawInput::Press && in.Down))
          SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), static_cast<LPARAM>(MakeLong(WORD(hit), WORD(msgBase))));
        if (!Alive(target)) return false;
        if (in.K == TRawInput::Press && in.Down) {
          bool dbl = (target->ClassStyle & CS_DBLCLKS) && s.LastClickWnd == target &&
                     s.LastClickMsg == msgBase && NowMs() - s.LastClickTime <= GetDoubleClickTime() &&
                     std::abs(in.Pt.X - s.LastClickPt.X) <= 2 && std::abs(in.Pt.Y - s.LastClickPt.Y) <= 2;
          if (dbl) {
            msgBase += 2;   // WM_xBUTTONDBLCLK
            s.LastClickWnd = nullptr;
          } else {
            s.LastClickWnd = target;
            s.LastClickMsg = msgBase;
            s.LastClickTime = NowMs();
            s.LastClickPt = in.Pt;
          }
        }
        m.hwnd = target;
        m.message = msgBase;
        m.wParam = MouseKeys();
        m.lParam = PtParam(client);
        return true;
      }
      // The frame: scroll bars, caption, borders.
      m.hwnd = target;
      m.wParam = static_cast<WPARAM>(hit);
      m.lParam = PtParam(in.Pt);
      if (msgBase == WM_MOUSEMOVE) {
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), static_cast<LPARAM>(MakeLong(WORD(hit), WORD(msgBase))));
        m.message = WM_NCMOUSEMOVE;
      } else if (msgBase == WM_LBUTTONDOWN) {
        m.message = WM_NCLBUTTONDOWN;
      } else if (msgBase == WM_LBUTTONUP) {
        m.message = WM_NCLBUTTONUP;
      } else {
        return false;
      }
      return true;
    }
    case TRawInput::Leave:
      SetHover(nullptr);
      return false;
    case TRawInput::Modifiers: {
      const WORD groups[3][3] = {{VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
                                 {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                                 {VK_MENU, VK_LMENU, VK_RMENU}};
      for (int g = 0; g < 3; ++g) {
        bool held = in.Vk & (1 << g);
        if (!held) {
          for (WORD vk : groups[g]) SetKey(vk, false);
        } else if (!(s.Keys[groups[g][0]] & 0x80)) {
          SetKey(groups[g][0], true);
        }
      }
      return false;
    }
    case TRawInput::Key: {
      // Typed into a window a modal one disabled (the desktop gave it the
      // keyboard): the keys are for nothing of ours, least of all the
      // modal window's focused control.
      if (DeliveredToDisabled(in)) {
        SetKey(in.Vk, in.Down);
        return false;
      }
      bool alt = (s.Keys[VK_MENU] & 0x80) || (in.Vk == VK_MENU && in.Down);
      bool wasDown = s.Keys[in.Vk & 0xFF] & 0x80;
      SetKey(in.Vk, in.Down);
      if (in.Vk == VK_LSHIFT || in.Vk == VK_RSHIFT) SetKey(VK_SHIFT, in.Down);
      if (in.Vk == VK_LCONTROL || in.Vk == VK_RCONTROL) SetKey(VK_CONTROL, in.Down);
      if (in.Vk == VK_LMENU || in.Vk == VK_RMENU) SetKey(VK_MENU, in.Down);
      HWND target = s.Focus ? s.Focus : s.Active;
      if (!target || (RootOf(target)->Style & WS_DISABLED) || (target->Style & WS_DISABLED)) return false;
      bool ctrl = s.Keys[VK_CONTROL] & 0x80;
      bool sys = alt && !ctrl;
      m.hwnd = target;
      m.message = in.Down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
      m.wParam = in.Vk;
      DWORD data = 1;
      if (alt) data |= 1u << 29;
      if (wasDown) data |= 1u << 30;
      if (!in.Down) data |= (1u << 30) | (1u << 31);
      m.lParam = static_cast<LPARAM>(data);
      m.pt = s.Cursor;
      return true;
    }
    case TRawInput::Char: {
      if (DeliveredToDisabled(in)) return false;
      HWND target = s.Focus ? s.Focus : s.Active;
      if (!target || (RootOf(target)->Style & WS_DISABLED) || (target->Style & WS_DISABLED)) return false;
      bool alt = s.Keys[VK_MENU] & 0x80, ctrl = s.Keys[VK_CONTROL] & 0x80;
      m.hwnd = target;
      m.message = (alt && !ctrl) ? WM_SYSCHAR : WM_CHAR;
      m.wParam = in.Ch;
      m.lParam = 1;
      m.pt = s.Cursor;
      return true;
    }
    case TRawInput::Bounds:
      if (Alive(in.Wnd) && !in.Wnd->Parent)
        SetWindowPos(in.Wnd, nullptr, in.R.Left, in.R.Top, in.R.Width(), in.R.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      return false;
    case TRawInput::Close:
      if (Alive(in.Wnd) && !(in.Wnd->Style & WS_DISABLED)) {
        m.hwnd = in.Wnd;
        m.message = WM_CLOSE;
        return true;
      }
      return false;
    case TRawInput::Activate:
      if (Alive(in.Wnd) && !(in.Wnd->Style & WS_DISABLED)) SetActiveWindow(in.Wnd);
      return false;
    case TRawInput::Maximize:
      if (Alive(in.Wnd) && !in.Wnd->Parent && in.Down != bool(in.Wnd->Style & WS_MAXIMIZE))
        ShowWindow(in.Wnd, in.Down ? SW_SHOWMAXIMIZED : SW_RESTORE);
      return false;
  }
  return false;
}

// Depth first, parents before children: the first visible window that
// waits for WM_PAINT.
HWND FindPaint(HWND w) {
  if (!(w->Style & WS_VISIBLE)) return nullptr;
  if (w->Update.Width() > 0 && w->Update.Height() > 0) return w;
  if (w->NcDirty) return w;
  for (auto it = w->Children.rbegin(); it != w->Children.rend(); ++it)
    if (HWND p = FindPaint(*it)) return p;
  return nullptr;
}

}  // namespace

BOOL PeekMessage(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove) {
  (void)wnd;
  (void)filterMin;
  (void)filterMax;
  TWinState& s = WS();
  if (s.Display && s.Input.empty() && s.Posted.empty()) s.Display->Pump(0);
  if (!s.Posted.empty()) {
    *msg = s.Posted.front();
    if (remove & PM_REMOVE) s.Posted.pop_front();
    return TRUE_;
  }
  if (!(remove & PM_REMOVE)) return !s.Input.empty() ? TRUE_ : FALSE_;
  while (!s.Input.empty()) {
    TRawInput in = s.Input.front();
    s.Input.pop_front();
    if (Translate(in, *msg)) return TRUE_;
  }
  return PeekNonInput(*msg) ? TRUE_ : FALSE_;
}

bool PeekNonInput(MSG& out) {
  TWinState& s = WS();
  MSG* msg = &out;
  if (!s.Posted.empty()) {
    *msg = s.Posted.front();
    s.Posted.pop_front();
    return true;
  }
  for (auto it = s.TopLevels.rbegin(); it != s.TopLevels.rend(); ++it) {
    if (HWND p = FindPaint(*it)) {
      *msg = MSG{};
      msg->hwnd = p;
      msg->message = WM_PAINT;
      msg->time = static_cast<DWORD>(NowMs());
      return true;
    }
  }
  std::uint64_t now = NowMs();
  for (TTimerEntry& t : s.Timers) {
    if (t.Due <= now) {
      // One WM_TIMER however late the loop is, as the platform coalesces them.
      t.Due = now + t.Interval;
      *msg = MSG{};
      msg->hwnd = t.Wnd;
      msg->message = WM_TIMER;
      msg->wParam = t.Id;
      msg->lParam = t.Proc ? 1 : 0;
      msg->time = static_cast<DWORD>(now);
      // Rotate so that equal timers take turns.
      std::rotate(s.Timers.begin(), std::find_if(s.Timers.begin(), s.Timers.end(), [&](const TTimerEntry& e) { return &e == &t; }) + 1, s.Timers.end());
      return true;
    }
  }
  return false;
}

bool WaitMessage() {
  TWinState& s = WS();
  if (!s.Input.empty() || !s.Posted.empty()) return true;
  if (!s.Display) return false;
  std::uint64_t due = NextTimerDue();
  int timeout = -1;
  if (due != UINT64_MAX) {
    std::uint64_t now = NowMs();
    timeout = due <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(due - now, 1000000));
  }
  return s.Display->Pump(timeout);
}

BOOL TranslateMessage(const MSG* msg) {
  (void)msg;
  return FALSE_;   // the displays deliver typed characters themselves
}

LRESULT DispatchMessage(const MSG* msg) {
  TWinState& s = WS();
  s.MessageTime = msg->time;
  s.MessagePos = msg->pt;
  if (msg->message == WM_TIMER && msg->lParam) {
    for (TTimerEntry& t : s.Timers)
      if (t.Wnd == msg->hwnd && t.Id == msg->wParam) {
        TIMERPROC p = t.Proc;
        p(msg->hwnd, WM_TIMER, t.Id, msg->time);
        return 0;
      }
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (!Alive(msg->hwnd)) return 0;
  if (msg->message == WM_PAINT) {
    HWND w = msg->hwnd;
    w->PaintCalled = false;
    LRESULT r = SendMessage(w, WM_PAINT, 0, 0);
    // A window procedure that does not paint must not be asked forever.
    if (Alive(w) && !w->PaintCalled) {
      w->Update = TRect{};
      w->NcDirty = false;
    }
    return r;
  }
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void SetMessagePump(std::function<void()> pump) { Pump() = std::move(pump); }

void PumpMessages() {
  if (Pump()) {
    Pump()();
    return;
  }
  MSG m;
  int guard = 0;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && guard++ < 1000000) {
    if (m.message == WM_QUIT) continue;
    DispatchMessage(&m);
  }
}

BOOL MessageBeep(UINT type) {
  (void)type;
  ++WS().Beeps;
  return TRUE_;
}
int BeepCount() { return WS().Beeps; }

}  // namespace host
