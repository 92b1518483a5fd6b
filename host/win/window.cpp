// The window tree, the message queue, input routing, focus and timers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cairo.h>

#include "host/gdi/gdi.h"
#include "host/rtl/sysutils.h"
#include "host/win/wininternal.h"

namespace host {

namespace {
// Holds the optional replacement pump. While it is non-empty, PumpMessages calls it instead of
// running its own loop.
std::function<void()>& Pump() {
  static std::function<void()> p;
  return p;
}
}

// Kept for the life of the process: forms freed while the program ends still
// destroy their windows through it.
TWinState& WS() {
  // Allocated on first use. Every function below reaches the one shared state through this call.
  static TWinState* s = new TWinState;
  return *s;
}

// Milliseconds from Clock(). They stamp message times, set timer due times and measure
// double-click intervals.
std::uint64_t NowMs() { return Clock().Milliseconds(); }
namespace {
// A handle packs the slot into its low bits and the slot's generation above
// them; generations start at 1, so no handle is null or one of the HWND_
// stacking constants.
constexpr unsigned kSlotBits = 20;
// The slot mask is 2^20 - 1 = 0xFFFFF, so there are at most 1,048,576 slots. The generation fills
// the bits above.
constexpr std::uint64_t kSlotMask = (std::uint64_t(1) << kSlotBits) - 1;

// Slot 5 with generation 3 gives (3 << 20) | 5 = 3145733. A later generation on the same slot
// gives a different handle.
HWND MakeHandle(std::uint32_t slot, std::uint64_t generation) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>((generation << kSlotBits) | slot));
}

// A new record and its handle; nullptr when every slot is taken.
HWND NewWnd() {
  // The most recently freed slot is taken first. It keeps the generation that FreeWnd raised, so
  // its new handle differs from every earlier handle for that slot.
  TWinState& s = WS();
  std::uint32_t slot;
  if (!s.FreeSlots.empty()) {
    slot = s.FreeSlots.back();
    s.FreeSlots.pop_back();
  } else {
    // With 2^20 slots already present, index 2^20 would overflow into the generation bits, so
    // creation fails instead.
    if (s.Slots.size() > kSlotMask) return nullptr;
    slot = static_cast<std::uint32_t>(s.Slots.size());
    s.Slots.emplace_back();
  }
  s.Slots[slot].Wnd = std::make_unique<TWnd>();
  return MakeHandle(slot, s.Slots[slot].Generation);
}

// Frees the record; the handle, and every message still naming it, is dead
// from here on.
void FreeWnd(HWND w) {
  // The slot is not checked against the table, so callers pass only a handle that FindWnd still
  // accepts.
  TWinState& s = WS();
  auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(w));
  auto slot = static_cast<std::uint32_t>(v & kSlotMask);
  s.Slots[slot].Wnd.reset();
  // Raising the generation is what makes FindWnd reject the old handle. The slot itself can be
  // reused right away.
  ++s.Slots[slot].Generation;
  s.FreeSlots.push_back(slot);
  // Posted messages addressed to the freed handle are removed, so none can reach a later window in
  // the same slot.
  std::erase_if(s.Posted, [w](const MSG& m) { return m.hwnd == w; });
}
}  // namespace

// A handle is accepted only when its slot exists and its generation matches the slot's current
// one. A null handle has slot 0 and generation 0, which no slot holds, so it gives nullptr.
TWnd* FindWnd(HWND w) {
  auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(w));
  const TWinState& s = WS();
  std::uint64_t slot = v & kSlotMask;
  if (slot >= s.Slots.size() || s.Slots[slot].Generation != (v >> kSlotBits)) return nullptr;
  return s.Slots[slot].Wnd.get();
}

bool Alive(HWND w) { return FindWnd(w) != nullptr; }

// Rec never returns a dead record. It aborts the process instead, so every Rec call below relies
// on an Alive check or on a handle just created.
TWnd& Rec(HWND w) {
  if (TWnd* r = FindWnd(w)) return *r;
  std::fprintf(stderr, "window system: a destroyed window's handle %p was used\n", static_cast<void*>(w));
  std::abort();
}

IDisplay& Display() {
  // Throws instead of returning null, so callers can dereference the result without testing it.
  if (!WS().Display) throw Exception("No display: call UseHeadlessDisplay or Application->Initialize first");
  return *WS().Display;
}
bool HasDisplay() { return WS().Display != nullptr; }

// The old windows are torn down while the old display is still installed, so it receives their
// WindowDestroyed calls before the new display takes over.
void SetDisplay(IDisplay* display) {
  ResetWindowSystem();
  WS().Display = display;
}

// DestroyWindow removes each window from TopLevels, and owned windows with it, so the loop ends
// when the list is empty. Registered messages, slot generations, the timer id counter and the beep
// count survive the reset, so handles from before it stay dead.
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
  while (w && Rec(w).Parent) w = Rec(w).Parent;
  // A null handle comes back null. Otherwise this is the outermost parent, which is the window
  // itself for a top-level. Owners are not followed, so an owned popup is its own root.
  return w;
}

// WS_CAPTION is tested with == because it is made of two style bits and both must be set. Example:
// a captioned top-level with WS_THICKFRAME and WS_EX_CLIENTEDGE gives f = 4 + 2 = 6 and cap = 22,
// so the insets are 6 on three sides and 28 at the top.
TRect FrameInsets(HWND w) {
  TRect r;
  int f = 0, cap = 0;
  if (!Rec(w).Parent && (Rec(w).Style & WS_CAPTION) == WS_CAPTION) {
    f = (Rec(w).Style & WS_THICKFRAME) ? 4 : 3;
    cap = (Rec(w).ExStyle & WS_EX_TOOLWINDOW) ? 16 : 22;
  } else if (Rec(w).Style & WS_THICKFRAME) {
    f = 4;
  } else if (Rec(w).Style & WS_DLGFRAME) {
    f = 3;
  } else if (Rec(w).Style & WS_BORDER) {
    f = 1;
  }
  if (Rec(w).ExStyle & WS_EX_CLIENTEDGE) f += 2;
  if (Rec(w).ExStyle & WS_EX_STATICEDGE) f += 1;
  // A maximized captioned top-level loses every border, edges included. Only the caption height
  // stays at the top, for example 22.
  if ((Rec(w).Style & WS_MAXIMIZE) && !Rec(w).Parent && cap) f = 0;
  r.Left = r.Right = r.Bottom = f;
  r.Top = f + cap;
  return r;
}

// Scroll bars sit inside the frame, so their widths are added to the right and bottom insets only
// while each bar is visible.
TRect NcInsets(HWND w) {
  TRect r = FrameInsets(w);
  if (Rec(w).VBar.Visible) r.Right += GetSystemMetrics(SM_CXVSCROLL);
  if (Rec(w).HBar.Visible) r.Bottom += GetSystemMetrics(SM_CYHSCROLL);
  return r;
}

// The client rectangle always starts at 0,0 and is clamped to zero size. Example: a 100x50 window
// with insets 4,26,4,4 gives a 92x20 client area. A 6x6 window gives 0x0.
TRect ClientRectOf(HWND w) {
  TRect in = NcInsets(w);
  int cw = std::max(0, Rec(w).Rect.Width() - in.Left - in.Right);
  int ch = std::max(0, Rec(w).Rect.Height() - in.Top - in.Bottom);
  return Rect(0, 0, cw, ch);
}

// A top-level's surface begins at its outer corner. A child's Rect is in its parent's client
// coordinates, so the recursion adds each parent's client origin down the chain.
TPoint WindowOriginInSurface(HWND w) {
  if (!Rec(w).Parent) return Point(0, 0);
  TPoint p = ClientOriginInSurface(Rec(w).Parent);
  return Point(p.X + Rec(w).Rect.Left, p.Y + Rec(w).Rect.Top);
}

TPoint ClientOriginInSurface(HWND w) {
  TPoint p = WindowOriginInSurface(w);
  TRect in = NcInsets(w);
  return Point(p.X + in.Left, p.Y + in.Top);
}

// Every window up to the root must carry WS_VISIBLE. Owners are not checked.
bool VisibleChain(HWND w) {
  for (; w; w = Rec(w).Parent)
    if (!(Rec(w).Style & WS_VISIBLE)) return false;
  return true;
}

TRect GetNonClientInsets(HWND wnd) { return Alive(wnd) ? NcInsets(wnd) : TRect{}; }

// Only top-levels own a surface. A surface of the right size is kept as it is, and each side is at
// least 1 pixel even for an empty window.
void EnsureSurface(HWND w) {
  if (Rec(w).Parent) return;
  int cw = std::max(1, Rec(w).Rect.Width()), ch = std::max(1, Rec(w).Rect.Height());
  if (Rec(w).Surface && cairo_image_surface_get_width(Rec(w).Surface) == cw &&
      cairo_image_surface_get_height(Rec(w).Surface) == ch)
    return;
  cairo_surface_t* former = Rec(w).Surface;
  Rec(w).Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cw, ch);
  // The first surface of a window has nothing to carry over.
  if (!former) return;
  // A resized window keeps what it showed until its repaint reaches each
  // part: the desktop may show the image before the paint runs, and a
  // blank image there is a black flash.
  cairo_t* cr = cairo_create(Rec(w).Surface);
  cairo_set_source_surface(cr, former, 0, 0);
  // SOURCE replaces the new pixels instead of blending over them. A shrunk window keeps the
  // top-left part of its old image.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(former);
}

// Any window in a tree gets its top-level's surface, created or resized first to match the current
// Rect.
cairo_surface_t* GetWindowSurface(HWND topLevel) {
  if (!Alive(topLevel)) return nullptr;
  HWND r = RootOf(topLevel);
  EnsureSurface(r);
  return Rec(r).Surface;
}

// ---- messages -----------------------------------------------------------------------

LRESULT SendMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
  // A dead handle returns 0 without reaching any procedure.
  if (!Alive(wnd)) return 0;
  TWinState& s = WS();
  ++s.SendDepth;
  // The guard lowers the depth whether the procedure returns or throws, so InSendMessage stays
  // accurate after an exception.
  struct Guard { ~Guard() { --WS().SendDepth; } } g;
  if (Rec(wnd).Proc) {
    WNDPROC proc = Rec(wnd).Proc;   // the window may go away while it runs
    return proc(wnd, msg, w, l);
  }
  // A window created without a procedure is handled entirely by DefWindowProc.
  return DefWindowProc(wnd, msg, w, l);
}

// True while any SendMessage is still running, nested ones included.
bool InSendMessage() { return WS().SendDepth > 0; }

BOOL PostMessage(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
  // A null handle is allowed and posts a message for no window, as WM_QUIT does. A non-null dead
  // handle is refused.
  if (wnd && !Alive(wnd)) return FALSE_;
  MSG m;
  m.hwnd = wnd;
  m.message = msg;
  m.wParam = w;
  m.lParam = l;
  m.time = static_cast<DWORD>(NowMs());
  // Each posted message records the time and the cursor position at the moment of posting.
  // DispatchMessage later publishes them for GetMessageTime and GetMessagePos.
  m.pt = WS().Cursor;
  WS().Posted.push_back(m);
  return TRUE_;
}

void PostQuitMessage(int exitCode) {
  // The flag records the request for callers. The WM_QUIT itself is skipped by PumpMessages, and
  // DispatchMessage ignores it because it has no window.
  WS().QuitPosted = true;
  PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

// Names compare case-insensitively through an upper-cased key. "MyMsg" and "MYMSG" get the same
// number, and the stored name keeps the case of the first registration. An empty name, or the
// counter reaching 0xFFFF, gives 0.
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

// Clipboard formats share the message table, so a format and a message registered under the same
// name get the same number.
UINT RegisterClipboardFormat(std::string_view name) { return RegisterWindowMessage(name); }

AnsiString GetClipboardFormatName(UINT format) {
  auto it = WS().AtomNames.find(format);
  // An unregistered number gives an empty string.
  return it == WS().AtomNames.end() ? AnsiString() : it->second;
}

DWORD GetMessageTime() { return WS().MessageTime; }
// Each coordinate is cut to 16 bits. An X of -1 becomes 0xFFFF in the low word.
DWORD GetMessagePos() {
  TPoint p = WS().MessagePos;
  return MakeLong(static_cast<WORD>(p.X), static_cast<WORD>(p.Y));
}

// An empty procedure falls back to DefWindowProc instead of being called.
LRESULT CallWindowProc(const WNDPROC& proc, HWND wnd, UINT msg, WPARAM w, LPARAM l) {
  if (proc) return proc(wnd, msg, w, l);
  return DefWindowProc(wnd, msg, w, l);
}

// ---- window creation ----------------------------------------------------------------

namespace {

// Reports the current client size with the matching SIZE_ kind, then the position. It runs after
// creation and after a restore that has no saved rectangle.
void SendSizeMove(HWND w) {
  TRect c = ClientRectOf(w);
  WPARAM kind = (Rec(w).Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (Rec(w).Style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
  SendMessage(w, WM_SIZE, kind, static_cast<LPARAM>(MakeLong(WORD(c.Width()), WORD(c.Height()))));
  // The window procedure may destroy the window while it handles WM_SIZE.
  if (!Alive(w)) return;
  // Both branches take Rect's corner. That is parent client coordinates for a child and screen
  // coordinates for a top-level.
  TPoint o = Rec(w).Parent ? Point(Rec(w).Rect.Left, Rec(w).Rect.Top) : Point(Rec(w).Rect.Left, Rec(w).Rect.Top);
  SendMessage(w, WM_MOVE, 0, static_cast<LPARAM>(MakeLong(WORD(o.X), WORD(o.Y))));
}

// Marks the whole client area and the frame of w and of every descendant for repainting, hidden
// descendants included.
void InvalidateAll(HWND w, bool erase) {
  TRect c = ClientRectOf(w);
  InvalidateRect(w, &c, erase);
  Rec(w).NcDirty = true;
  for (HWND ch : Rec(w).Children) InvalidateAll(ch, erase);
}

// Invalidates what lies under r (parent client coordinates) in w's parent
// and the siblings, after w moved or hid.
void ExposeParentArea(HWND w, const TRect& r) {
  if (!Rec(w).Parent) return;
  HWND p = Rec(w).Parent;
  InvalidateRect(p, &r, TRUE_);
  for (HWND sib : Rec(p).Children) {
    // Hidden siblings show nothing there, so they are skipped. Only siblings whose Rect overlaps r
    // are repainted.
    if (sib == w || !(Rec(sib).Style & WS_VISIBLE)) continue;
    TRect sr = Rec(sib).Rect;
    if (sr.Left < r.Right && r.Left < sr.Right && sr.Top < r.Bottom && r.Top < sr.Bottom) {
      TRect local = Rect(r.Left - sr.Left, r.Top - sr.Top, r.Right - sr.Left, r.Bottom - sr.Top);
      TRect in = NcInsets(sib);
      local = Rect(local.Left - in.Left, local.Top - in.Top, local.Right - in.Left, local.Bottom - in.Top);
      Rec(sib).NcDirty = true;
      InvalidateRect(sib, &local, TRUE_);
      // The sibling's children are repainted whole instead of clipping r to each of them.
      for (HWND ch : Rec(sib).Children) InvalidateAll(ch, true);
    }
  }
}

void RemoveFromList(std::vector<HWND>& list, HWND w) {
  // Removes every occurrence of w. A w that is absent leaves the list unchanged.
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

}  // namespace

HWND CreateWindowEx(const CREATESTRUCT& cs) {
  TWinState& s = WS();
  if (!s.Display) Display();   // raises the clear error
  HWND parent = cs.Parent;
  bool child = (cs.Style & WS_CHILD) != 0;
  // A child needs a live parent. A non-child's parent only sets its owner and may be null or dead.
  if (child && !Alive(parent)) return nullptr;
  HWND w = NewWnd();
  if (!w) return nullptr;
  Rec(w).Style = cs.Style;
  Rec(w).ExStyle = cs.ExStyle;
  Rec(w).ClassStyle = cs.ClassStyle;
  Rec(w).Id = cs.Id;
  Rec(w).Text = cs.Caption;
  Rec(w).Proc = cs.WndProc;
  Rec(w).Cursor = cs.Cursor;
  Rec(w).Background = cs.Background;
  // A negative width or height becomes zero.
  Rec(w).Rect = Rect(cs.X, cs.Y, cs.X + std::max(0, cs.Width), cs.Y + std::max(0, cs.Height));
  Rec(w).NcDirty = true;
  if (child) {
    Rec(w).Parent = parent;
    Rec(parent).Children.push_back(w);   // bottom of the z-order, as the platform adds
  } else {
    // The owner is the given parent's top-level, so a popup created from a child control is owned
    // by that control's form.
    Rec(w).Owner = Alive(parent) ? RootOf(parent) : nullptr;
    // The front of TopLevels is the top of the stacking order. WindowFromPoint and GetTopWindow
    // read it front first.
    s.TopLevels.insert(s.TopLevels.begin(), w);
    EnsureSurface(w);
    s.Display->WindowCreated(w);
    s.Display->WindowTitle(w, Rec(w).Text);
    s.Display->WindowBounds(w, Rec(w).Rect);
  }
  bool visible = (Rec(w).Style & WS_VISIBLE) != 0;
  // WS_VISIBLE is cleared during WM_NCCREATE and WM_CREATE. The later ShowWindow call then makes
  // the real change, with WM_SHOWWINDOW, invalidation and activation.
  Rec(w).Style &= ~WS_VISIBLE;
  // A -1 from either message cancels creation. The procedure may also have destroyed the window
  // during WM_NCCREATE, which ends creation as well.
  if (SendMessage(w, WM_NCCREATE, 0, 0) == -1 || !Alive(w) || SendMessage(w, WM_CREATE, 0, 0) == -1) {
    if (Alive(w)) DestroyWindow(w);
    return nullptr;
  }
  if (!Alive(w)) return nullptr;
  SendSizeMove(w);
  // Showing can run code that destroys the window, so it is checked again before the handle is
  // returned.
  if (visible && Alive(w)) ShowWindow(w, SW_SHOW);
  return Alive(w) ? w : nullptr;
}

HWND CreateWindowEx(DWORD exStyle, std::string_view caption, DWORD style, int x, int y, int w,
                    int h, HWND parent, WNDPROC proc, int id) {
  // Class style, cursor and background keep the CREATESTRUCT defaults.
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
// WM_DESTROY reaches a parent before its children, and order records that sequence. Destroying is
// set before the send, so a DestroyWindow call from inside WM_DESTROY is refused. The child list
// is copied because procedures may change it.
void DestroyTree(HWND w, std::vector<HWND>& order) {
  Rec(w).Destroying = true;
  SendMessage(w, WM_DESTROY, 0, 0);
  order.push_back(w);
  std::vector<HWND> kids = Rec(w).Children;
  for (HWND c : kids)
    if (Alive(c) && !Rec(c).Destroying) DestroyTree(c, order);
}

// w itself counts as inside the tree. A null w is never in a tree.
bool IsInTree(HWND root, HWND w) {
  for (; w; w = Rec(w).Parent)
    if (w == root) return true;
  return false;
}
}  // namespace

BOOL DestroyWindow(HWND wnd) {
  // A second call while the window is being torn down returns FALSE. The first call finishes the
  // job.
  if (!Alive(wnd) || Rec(wnd).Destroying) return FALSE_;
  TWinState& s = WS();
  // Owned top-level windows (popups, dialogs) go first, as the platform does.
  std::vector<HWND> owned;
  for (HWND t : s.TopLevels)
    if (Rec(t).Owner == wnd) owned.push_back(t);
  for (HWND t : owned) DestroyWindow(t);
  if (Rec(wnd).Style & WS_VISIBLE) ShowWindow(wnd, SW_HIDE);
  // Hiding can run code that destroys the window, in which case the work is already done.
  if (!Alive(wnd)) return TRUE_;
  if (IsInTree(wnd, s.Caret.Wnd)) DestroyCaret();
  if (IsInTree(wnd, s.Capture)) ReleaseCapture();
  std::vector<HWND> order;
  DestroyTree(wnd, order);
  // WM_NCDESTROY goes in reverse, so children get it before their parents. Every WM_DESTROY has
  // already been sent by then.
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (Alive(*it)) SendMessage(*it, WM_NCDESTROY, 0, 0);
  // Checked before the loop below clears Active.
  bool wasActive = s.Active == wnd;
  // Every global reference to any destroyed window is cleared, so no later step can pass a dead
  // handle to Rec.
  for (HWND w : order) {
    std::erase_if(s.Timers, [w](const TTimerEntry& t) { return t.Wnd == w; });
    if (s.Focus == w) s.Focus = nullptr;
    if (s.Active == w) s.Active = nullptr;
    if (s.Capture == w) s.Capture = nullptr;
    if (s.Hover == w) s.Hover = nullptr;
    if (s.LastClickWnd == w) s.LastClickWnd = nullptr;
    if (s.Track.Wnd == w) s.Track = TScrollTrack{};
    if (s.Sizing.Wnd == w) s.Sizing = TSizeTrack{};
  }
  // Only wnd itself is unlinked. Its descendants' lists are freed with their records.
  if (HWND parent = Rec(wnd).Parent) {
    if (TWnd* p = FindWnd(parent)) RemoveFromList(p->Children, wnd);
  } else {
    RemoveFromList(s.TopLevels, wnd);
    if (s.Display) s.Display->WindowDestroyed(wnd);
  }
  // Any surviving top-level that still names wnd as owner loses the owner.
  for (HWND t : s.TopLevels)
    if (Rec(t).Owner == wnd) Rec(t).Owner = nullptr;
  // Surface, shape, record and handle are freed last, after every message has been sent.
  for (HWND w : order) {
    TWnd* r = FindWnd(w);
    if (!r) continue;
    if (r->Surface) cairo_surface_destroy(r->Surface);
    if (r->Shape) DeleteObject(r->Shape);
    FreeWnd(w);
  }
  // Activation moves to the frontmost visible, enabled non-child top-level, if one exists.
  if (wasActive) {
    for (HWND t : s.TopLevels)
      if ((Rec(t).Style & WS_VISIBLE) && !(Rec(t).Style & WS_DISABLED) && !(Rec(t).Style & WS_CHILD)) {
        SetActiveWindow(t);
        break;
      }
  }
  return TRUE_;
}

BOOL IsWindow(HWND wnd) { return Alive(wnd) ? TRUE_ : FALSE_; }
BOOL IsChild(HWND parent, HWND wnd) {
  if (!Alive(parent) || !Alive(wnd)) return FALSE_;
  for (HWND w = Rec(wnd).Parent; w; w = Rec(w).Parent)
    if (w == parent) return TRUE_;
  return FALSE_;
}
// A child reports its parent and a top-level its owner. A dead handle gives null.
HWND GetParent(HWND wnd) {
  if (!Alive(wnd)) return nullptr;
  return Rec(wnd).Parent ? Rec(wnd).Parent : Rec(wnd).Owner;
}
HWND GetAncestorRoot(HWND wnd) { return Alive(wnd) ? RootOf(wnd) : nullptr; }

// The window is hidden during the move and shown again without activation. Its Rect is not
// converted, so the same numbers are read in the new parent's client coordinates.
HWND SetParent(HWND wnd, HWND newParent) {
  if (!Alive(wnd)) return nullptr;
  TWinState& s = WS();
  HWND old = Rec(wnd).Parent;
  // A window already under newParent is left alone.
  if (old == newParent) return old;
  bool vis = Rec(wnd).Style & WS_VISIBLE;
  if (vis) ShowWindow(wnd, SW_HIDE);
  if (old) {
    RemoveFromList(Rec(old).Children, wnd);
  } else {
    RemoveFromList(s.TopLevels, wnd);
    // Turning a top-level into a child ends its desktop window and its surface, since only
    // top-levels own them.
    if (s.Display) s.Display->WindowDestroyed(wnd);
    if (Rec(wnd).Surface) cairo_surface_destroy(Rec(wnd).Surface);
    Rec(wnd).Surface = nullptr;
  }
  // A null or dead newParent makes the window a top-level again.
  if (Alive(newParent)) {
    Rec(wnd).Parent = newParent;
    Rec(wnd).Style |= WS_CHILD;
    // Unlike CreateWindowEx, the moved window goes to the top of its new siblings.
    Rec(newParent).Children.insert(Rec(newParent).Children.begin(), wnd);
  } else {
    Rec(wnd).Parent = nullptr;
    Rec(wnd).Style &= ~WS_CHILD;
    s.TopLevels.insert(s.TopLevels.begin(), wnd);
    EnsureSurface(wnd);
    if (s.Display) {
      s.Display->WindowCreated(wnd);
      s.Display->WindowBounds(wnd, Rec(wnd).Rect);
    }
  }
  if (vis) ShowWindow(wnd, SW_SHOWNA);
  return old;
}

HWND GetWindow(HWND wnd, UINT cmd) {
  if (!Alive(wnd)) return nullptr;
  // Siblings are the parent's children, or all top-levels for a top-level. The list runs from top
  // to bottom, so GW_HWNDNEXT steps toward the bottom.
  const std::vector<HWND>& list = Rec(wnd).Parent ? Rec(Rec(wnd).Parent).Children : WS().TopLevels;
  auto it = std::find(list.begin(), list.end(), wnd);
  switch (cmd) {
    case GW_HWNDFIRST: return list.empty() ? nullptr : list.front();
    case GW_HWNDLAST: return list.empty() ? nullptr : list.back();
    case GW_HWNDNEXT: return (it != list.end() && it + 1 != list.end()) ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return (it != list.end() && it != list.begin()) ? *(it - 1) : nullptr;
    case GW_OWNER: return Rec(wnd).Owner;
    case GW_CHILD: return Rec(wnd).Children.empty() ? nullptr : Rec(wnd).Children.front();
  }
  // An unknown command gives null.
  return nullptr;
}

HWND GetTopWindow(HWND parent) {
  // A null parent asks for the frontmost top-level.
  if (!parent) return WS().TopLevels.empty() ? nullptr : WS().TopLevels.front();
  if (!Alive(parent) || Rec(parent).Children.empty()) return nullptr;
  return Rec(parent).Children.front();
}

// The search is depth first in stacking order. A grandchild with the id is found before a later
// child with the same id.
HWND GetDlgItem(HWND parent, int id) {
  if (!Alive(parent)) return nullptr;
  for (HWND c : Rec(parent).Children) {
    if (Rec(c).Id == id) return c;
    if (HWND d = GetDlgItem(c, id)) return d;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND wnd) { return Alive(wnd) ? Rec(wnd).Id : 0; }

LONG_PTR GetWindowLong(HWND wnd, int index) {
  if (!Alive(wnd)) return 0;
  switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(Rec(wnd).Style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(Rec(wnd).ExStyle);
    case GWL_ID: return Rec(wnd).Id;
    case GWL_USERDATA: return Rec(wnd).UserData;
  }
  // An unknown index gives 0, the same as a dead window.
  return 0;
}

DWORD GetClassLong(HWND wnd, int index) {
  // Only GCL_STYLE is kept. Any other index reads and writes nothing.
  if (!Alive(wnd) || index != GCL_STYLE) return 0;
  return Rec(wnd).ClassStyle;
}

DWORD SetClassLong(HWND wnd, int index, DWORD value) {
  if (!Alive(wnd) || index != GCL_STYLE) return 0;
  DWORD old = Rec(wnd).ClassStyle;
  Rec(wnd).ClassStyle = value;
  return old;
}

LONG_PTR SetWindowLong(HWND wnd, int index, LONG_PTR value) {
  if (!Alive(wnd)) return 0;
  // The old value is read before any change, so the caller gets what was there.
  LONG_PTR old = GetWindowLong(wnd, index);
  switch (index) {
    case GWL_STYLE: {
      DWORD v = static_cast<DWORD>(value);
      bool vis = v & WS_VISIBLE, was = Rec(wnd).Style & WS_VISIBLE;
      // WS_VISIBLE in the new value is not stored directly. ShowWindow below flips it, so a
      // visibility change goes through the full show or hide path.
      Rec(wnd).Style = (v & ~WS_VISIBLE) | (Rec(wnd).Style & WS_VISIBLE);
      if (vis != was) ShowWindow(wnd, vis ? SW_SHOWNA : SW_HIDE);
      // The scroll bars follow WS_HSCROLL and WS_VSCROLL, which changes the insets and the client
      // size. SWP_FRAMECHANGED is what reports the new size through WM_SIZE.
      Rec(wnd).HBar.Visible = Rec(wnd).Style & WS_HSCROLL;
      Rec(wnd).VBar.Visible = Rec(wnd).Style & WS_VSCROLL;
      break;
    }
    case GWL_EXSTYLE: Rec(wnd).ExStyle = static_cast<DWORD>(value); break;
    case GWL_ID: Rec(wnd).Id = static_cast<int>(value); break;
    case GWL_USERDATA: Rec(wnd).UserData = value; break;
  }
  return old;
}

WNDPROC SetWindowProc(HWND wnd, WNDPROC proc) {
  if (!Alive(wnd)) return {};
  // The old procedure is handed back so the caller can pass it to CallWindowProc. A dead window
  // gives an empty procedure.
  WNDPROC old = std::move(Rec(wnd).Proc);
  Rec(wnd).Proc = std::move(proc);
  return old;
}

// ---- visibility, placement -------------------------------------------------------------

BOOL ShowWindow(HWND wnd, int cmd) {
  if (!Alive(wnd)) return FALSE_;
  TWinState& s = WS();
  bool was = (Rec(wnd).Style & WS_VISIBLE) != 0;
  bool show = cmd != SW_HIDE;
  // Maximize, minimize and restore states exist only for top-levels. For a child these commands
  // only show it.
  if (!Rec(wnd).Parent) {
    if (cmd == SW_SHOWMAXIMIZED && !(Rec(wnd).Style & WS_MAXIMIZE)) {
      // Going from minimized to maximized keeps the rectangle saved before minimizing, since
      // minimizing does not change Rect.
      Rec(wnd).RestoreRect = (Rec(wnd).Style & WS_MINIMIZE) ? Rec(wnd).RestoreRect : Rec(wnd).Rect;
      Rec(wnd).Style = (Rec(wnd).Style | WS_MAXIMIZE) & ~WS_MINIMIZE;
      s.Display->WindowMaximized(wnd, true);
      TRect wa = s.Display->WorkArea();
      // A maximized window fills the display's work area.
      SetWindowPos(wnd, nullptr, wa.Left, wa.Top, wa.Width(), wa.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    } else if ((cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED) && !(Rec(wnd).Style & WS_MINIMIZE)) {
      if (!(Rec(wnd).Style & WS_MAXIMIZE)) Rec(wnd).RestoreRect = Rec(wnd).Rect;
      Rec(wnd).Style |= WS_MINIMIZE;
      // Minimizing keeps Rect. Only WM_SIZE with SIZE_MINIMIZED and a zero size reports it.
      SendMessage(wnd, WM_SIZE, SIZE_MINIMIZED, 0);
    } else if ((cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) && (Rec(wnd).Style & (WS_MAXIMIZE | WS_MINIMIZE))) {
      bool wasMax = Rec(wnd).Style & WS_MAXIMIZE;
      Rec(wnd).Style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
      if (wasMax) s.Display->WindowMaximized(wnd, false);
      TRect r = Rec(wnd).RestoreRect;
      // A window that was maximized but never saved a rectangle, for example one created with
      // WS_MAXIMIZE, keeps its current rectangle and only has its size and position reported
      // again.
      if (r.Width() > 0 || !wasMax)
        SetWindowPos(wnd, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      else
        SendSizeMove(wnd);
    }
  }
  if (!Alive(wnd)) return FALSE_;
  // No change in visibility: showing a top-level again still activates it unless the command says
  // not to. The result is the previous visibility.
  if (show == was) {
    if (show && !Rec(wnd).Parent && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE) SetActiveWindow(wnd);
    return was ? TRUE_ : FALSE_;
  }
  // WM_SHOWWINDOW is sent while the old style is still in place.
  SendMessage(wnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
  if (!Alive(wnd)) return FALSE_;
  if (show) {
    Rec(wnd).Style |= WS_VISIBLE;
    InvalidateAll(wnd, true);
  } else {
    Rec(wnd).Style &= ~WS_VISIBLE;
    if (IsInTree(wnd, s.Capture)) ReleaseCapture();
    // The caret of a hidden tree is erased from the image but not destroyed.
    if (IsInTree(wnd, s.Caret.Wnd)) CaretErase();
  }
  if (Rec(wnd).Parent) {
    // A hidden child uncovers its parent and any siblings under it.
    if (!show) ExposeParentArea(wnd, Rec(wnd).Rect);
  } else {
    s.Display->WindowVisibility(wnd, show);
    if (show) {
      if (cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE) SetActiveWindow(wnd);
    } else {
      // Focus inside the hidden top-level is dropped with WM_KILLFOCUS. No window receives
      // WM_SETFOCUS here.
      if (IsInTree(wnd, s.Focus)) {
        HWND old = s.Focus;
        s.Focus = nullptr;
        SendMessage(old, WM_KILLFOCUS, 0, 0);
      }
      if (s.Active == wnd) {
        s.Active = nullptr;
        SendMessage(wnd, WM_ACTIVATE, WA_INACTIVE, 0);
        HWND next = nullptr;
        // Activation goes back to the owner if it is visible and enabled. Otherwise it goes to the
        // frontmost visible, enabled top-level that is not a captionless popup.
        if (Rec(wnd).Owner && (Rec(Rec(wnd).Owner).Style & WS_VISIBLE) && !(Rec(Rec(wnd).Owner).Style & WS_DISABLED))
          next = Rec(wnd).Owner;
        for (HWND t : s.TopLevels)
          if (!next && t != wnd && (Rec(t).Style & WS_VISIBLE) && !(Rec(t).Style & WS_DISABLED) &&
              !(Rec(t).Style & WS_POPUP && !(Rec(t).Style & WS_CAPTION)))
            next = t;
        if (next) SetActiveWindow(next);
      }
    }
  }
  if (!show && IsInTree(wnd, s.Focus) && Rec(wnd).Parent) {
    // A hidden child cannot keep the keyboard: it goes to the top-level.
    HWND root = RootOf(wnd);
    SetFocus(root);
  }
  return was ? TRUE_ : FALSE_;
}

BOOL IsWindowVisible(HWND wnd) { return Alive(wnd) && VisibleChain(wnd) ? TRUE_ : FALSE_; }
BOOL IsWindowEnabled(HWND wnd) { return Alive(wnd) && !(Rec(wnd).Style & WS_DISABLED) ? TRUE_ : FALSE_; }
BOOL IsWindowUnicode(HWND wnd) { return Alive(wnd) && Rec(wnd).Unicode ? TRUE_ : FALSE_; }
void SetWindowUnicode(HWND wnd, bool unicode) {
  if (Alive(wnd)) Rec(wnd).Unicode = unicode;
}
BOOL IsIconic(HWND wnd) { return Alive(wnd) && (Rec(wnd).Style & WS_MINIMIZE) ? TRUE_ : FALSE_; }
BOOL IsZoomed(HWND wnd) { return Alive(wnd) && (Rec(wnd).Style & WS_MAXIMIZE) ? TRUE_ : FALSE_; }

BOOL EnableWindow(HWND wnd, BOOL enable) {
  if (!Alive(wnd)) return FALSE_;
  bool wasDisabled = Rec(wnd).Style & WS_DISABLED;
  // No change means no WM_ENABLE. The result is always the previous disabled state, TRUE meaning
  // it was disabled.
  if (wasDisabled == !enable) return wasDisabled ? TRUE_ : FALSE_;
  TWinState& s = WS();
  if (!enable) {
    // A window being disabled while its tree holds the capture gets WM_CANCELMODE, and then the
    // capture is released. Focus is left where it is.
    if (IsInTree(wnd, s.Capture)) {
      SendMessage(wnd, WM_CANCELMODE, 0, 0);
      ReleaseCapture();
    }
    Rec(wnd).Style |= WS_DISABLED;
  } else {
    Rec(wnd).Style &= ~WS_DISABLED;
  }
  SendMessage(wnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled ? TRUE_ : FALSE_;
}

BOOL MoveWindow(HWND wnd, int x, int y, int w, int h, BOOL repaint) {
  // Places and sizes without changing stacking order or activation.
  return SetWindowPos(wnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {
void Restack(HWND wnd, HWND after) {
  std::vector<HWND>& list = Rec(wnd).Parent ? Rec(Rec(wnd).Parent).Children : WS().TopLevels;
  RemoveFromList(list, wnd);
  // HWND_TOP, HWND_TOPMOST and HWND_NOTOPMOST all move the window to the front. An `after` window
  // that is not a sibling puts it at the end.
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    list.insert(list.begin(), wnd);
  } else if (after == HWND_BOTTOM) {
    list.push_back(wnd);
  } else {
    auto it = std::find(list.begin(), list.end(), after);
    list.insert(it == list.end() ? list.end() : it + 1, wnd);
  }
  if (after == HWND_TOPMOST) Rec(wnd).ExStyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST) Rec(wnd).ExStyle &= ~WS_EX_TOPMOST;
  if (!Rec(wnd).Parent) {
    // Topmost windows stay in front of the others.
    std::stable_partition(list.begin(), list.end(), [](HWND t) { return (Rec(t).ExStyle & WS_EX_TOPMOST) != 0; });
    if (WS().Display && list.front() == wnd) WS().Display->WindowRaised(wnd);
  }
}
}  // namespace

BOOL SetWindowPos(HWND wnd, HWND after, int x, int y, int w, int h, UINT flags) {
  if (!Alive(wnd)) return FALSE_;
  TRect old = Rec(wnd).Rect;
  TRect r = old;
  // Moving keeps the width and height.
  if (!(flags & SWP_NOMOVE)) {
    r.Right = x + old.Width();
    r.Bottom = y + old.Height();
    r.Left = x;
    r.Top = y;
  }
  // Resizing keeps the left and top corner. A negative size becomes zero.
  if (!(flags & SWP_NOSIZE)) {
    r.Right = r.Left + std::max(0, w);
    r.Bottom = r.Top + std::max(0, h);
  }
  if (!(flags & SWP_NOZORDER)) {
    Restack(wnd, after);
    // A restacked visible child is repainted whole, because what it covers has changed. A
    // top-level relies on the display raise.
    if (Rec(wnd).Parent && (Rec(wnd).Style & WS_VISIBLE)) InvalidateAll(wnd, true);
  }
  bool moved = r.Left != old.Left || r.Top != old.Top;
  bool sized = r.Width() != old.Width() || r.Height() != old.Height();
  // An unchanged rectangle sends neither WM_SIZE nor WM_MOVE.
  if (moved || sized) {
    Rec(wnd).Rect = r;
    if (!Rec(wnd).Parent) {
      EnsureSurface(wnd);
      // A top-level's surface follows the new size, and a resized one is repainted whole. A move
      // alone keeps its image.
      if (sized) InvalidateAll(wnd, true);
      if (WS().Display) WS().Display->WindowBounds(wnd, r);
    } else if (Rec(wnd).Style & WS_VISIBLE) {
      // A visible child uncovers its old area in the parent and siblings and repaints at its new
      // place. A hidden child repaints nothing.
      ExposeParentArea(wnd, old);
      InvalidateAll(wnd, true);
    }
    if (sized) {
      TRect c = ClientRectOf(wnd);
      // This WM_SIZE reports only maximized or restored, never minimized.
      WPARAM kind = (Rec(wnd).Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
      SendMessage(wnd, WM_SIZE, kind, static_cast<LPARAM>(MakeLong(WORD(c.Width()), WORD(c.Height()))));
    }
    if (moved && Alive(wnd))
      SendMessage(wnd, WM_MOVE, 0, static_cast<LPARAM>(MakeLong(WORD(r.Left), WORD(r.Top))));
  }
  if (!Alive(wnd)) return FALSE_;
  if (flags & SWP_SHOWWINDOW) ShowWindow(wnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(wnd, SW_HIDE);
  // The styles may have changed the insets. WM_SIZE reports the current client size even when it
  // has not changed, and then everything is repainted.
  if (flags & SWP_FRAMECHANGED) {
    TRect c = ClientRectOf(wnd);
    Rec(wnd).NcDirty = true;
    SendMessage(wnd, WM_SIZE, SIZE_RESTORED, static_cast<LPARAM>(MakeLong(WORD(c.Width()), WORD(c.Height()))));
    if (Alive(wnd)) InvalidateAll(wnd, true);
  }
  return TRUE_;
}

// Only restacks. SetWindowPos activates nothing.
BOOL BringWindowToTop(HWND wnd) { return SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND wnd, TRect* r) {
  if (!Alive(wnd) || !r) return FALSE_;
  // A top-level's Rect is already in screen coordinates.
  if (!Rec(wnd).Parent) {
    *r = Rec(wnd).Rect;
    return TRUE_;
  }
  TPoint o = Point(Rec(wnd).Rect.Left, Rec(wnd).Rect.Top);
  ClientToScreen(Rec(wnd).Parent, &o);
  *r = Rect(o.X, o.Y, o.X + Rec(wnd).Rect.Width(), o.Y + Rec(wnd).Rect.Height());
  return TRUE_;
}

BOOL GetClientRect(HWND wnd, TRect* r) {
  if (!Alive(wnd) || !r) return FALSE_;
  *r = ClientRectOf(wnd);
  return TRUE_;
}

// Example: a top-level at (100,50) with insets 4,26 and a borderless child at (10,10) has its
// client origin at (14,36) in the surface, so the child's client point (0,0) maps to (114,86) on
// screen.
BOOL ClientToScreen(HWND wnd, TPoint* pt) {
  if (!Alive(wnd) || !pt) return FALSE_;
  TPoint o = ClientOriginInSurface(wnd);
  HWND root = RootOf(wnd);
  pt->X += o.X + Rec(root).Rect.Left;
  pt->Y += o.Y + Rec(root).Rect.Top;
  return TRUE_;
}

// The exact inverse of ClientToScreen, built from the same origin.
BOOL ScreenToClient(HWND wnd, TPoint* pt) {
  if (!Alive(wnd) || !pt) return FALSE_;
  TPoint o = ClientOriginInSurface(wnd);
  HWND root = RootOf(wnd);
  pt->X -= o.X + Rec(root).Rect.Left;
  pt->Y -= o.Y + Rec(root).Rect.Top;
  return TRUE_;
}

// Points go through screen coordinates. A null `from` means they start in screen coordinates, and
// a null `to` leaves them there. The result is always 0.
int MapWindowPoints(HWND from, HWND to, TPoint* pts, int count) {
  for (int i = 0; i < count; ++i) {
    if (from) ClientToScreen(from, &pts[i]);
    if (to) ScreenToClient(to, &pts[i]);
  }
  return 0;
}

namespace {
// Half-open test: the right and bottom edges are outside.
bool PtIn(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

// Inside the window's rectangle r (in the same coordinates as p) and inside
// its shape, if it has one: outside the shape the window is not there.
bool PtInShaped(HWND w, const TRect& r, TPoint p) {
  if (!PtIn(r, p)) return false;
  HRGN shape = Rec(w).Shape;
  // A shape is in coordinates relative to the window's outer corner.
  return !shape || PtInRegion(shape, p.X - r.Left, p.Y - r.Top);
}

// The deepest visible, enabled window under p (p in w's client coordinates).
HWND ChildAt(HWND w, TPoint p) {
  TRect c = ClientRectOf(w);
  // A point in w's frame, outside its client area, stays with w.
  if (!PtIn(c, p)) return w;
  for (HWND ch : Rec(w).Children) {
    // Hidden and WS_EX_TRANSPARENT children are skipped, so the point reaches what lies under
    // them.
    if (!(Rec(ch).Style & WS_VISIBLE) || (Rec(ch).ExStyle & WS_EX_TRANSPARENT)) continue;
    if (!PtInShaped(ch, Rec(ch).Rect, p)) continue;
    // A disabled child takes the point but hands it to its parent, so the parent receives the
    // event.
    if (Rec(ch).Style & WS_DISABLED) return w;
    TRect in = NcInsets(ch);
    // Children are tried front first and the first hit wins. p is moved into that child's client
    // coordinates before going deeper.
    return ChildAt(ch, Point(p.X - Rec(ch).Rect.Left - in.Left, p.Y - Rec(ch).Rect.Top - in.Top));
  }
  return w;
}
}  // namespace

HWND WindowFromPoint(TPoint screenPt) {
  for (HWND t : WS().TopLevels) {
    // Top-levels are tried front first, and minimized or hidden ones are skipped.
    if (!(Rec(t).Style & WS_VISIBLE) || (Rec(t).Style & WS_MINIMIZE)) continue;
    if (!PtInShaped(t, Rec(t).Rect, screenPt)) continue;
    TRect in = NcInsets(t);
    return ChildAt(t, Point(screenPt.X - Rec(t).Rect.Left - in.Left, screenPt.Y - Rec(t).Rect.Top - in.Top));
  }
  return nullptr;
}

namespace {
// The window under p inside the top-level the desktop delivered the event
// to; our own stacking order may differ from the desktop's (the window
// manager raised another window), and must not send the event elsewhere.
HWND WindowFromPointIn(HWND top, TPoint screenPt) {
  // With no top-level named, the whole stack is searched.
  if (!top) return WindowFromPoint(screenPt);
  // If the named top-level is dead, hidden or not under the point, the event goes nowhere instead
  // of to another window.
  if (!Alive(top) || !(Rec(top).Style & WS_VISIBLE) || !PtInShaped(top, Rec(top).Rect, screenPt)) return nullptr;
  TRect in = NcInsets(top);
  return ChildAt(top, Point(screenPt.X - Rec(top).Rect.Left - in.Left, screenPt.Y - Rec(top).Rect.Top - in.Top));
}
}  // namespace

// Goes one level deep only. Hidden, disabled and shaped children all count by their Rect, and the
// parent itself is returned when no child contains the point.
HWND ChildWindowFromPoint(HWND parent, TPoint clientPt) {
  if (!Alive(parent)) return nullptr;
  if (!PtIn(ClientRectOf(parent), clientPt)) return nullptr;
  for (HWND ch : Rec(parent).Children)
    if (PtIn(Rec(ch).Rect, clientPt)) return ch;
  return parent;
}

int SetWindowRgn(HWND wnd, HRGN rgn, BOOL redraw) {
  if (!Alive(wnd)) return 0;
  TWnd& r = Rec(wnd);
  // The window owns its region. The previous region is deleted, and DestroyWindow deletes the
  // current one.
  if (r.Shape) DeleteObject(r.Shape);
  r.Shape = rgn;
  TWinState& s = WS();
  // Only a top-level's shape is passed to the display. A null region removes the shape.
  if (!r.Parent && s.Display) {
    if (rgn) {
      std::vector<TRect> rects = RegionRects(rgn);
      s.Display->WindowShape(wnd, &rects);
    } else {
      s.Display->WindowShape(wnd, nullptr);
    }
  }
  if (redraw) {
    // A child's Rect is in its parent's client coordinates, so it can be invalidated there
    // directly.
    if (r.Parent) InvalidateRect(r.Parent, &r.Rect, TRUE_);
    InvalidateAll(wnd, true);
  }
  return 1;
}

int GetWindowRgn(HWND wnd, HRGN rgn) {
  // The shape is copied into the caller's region. No shape, or a null region, gives RGN_ERROR.
  if (!Alive(wnd) || !Rec(wnd).Shape || !rgn) return RGN_ERROR;
  return CombineRgn(rgn, Rec(wnd).Shape, nullptr, RGN_COPY);
}

// The length comes from the window procedure. A dead window gives 0 through SendMessage.
int GetWindowTextLength(HWND wnd) { return static_cast<int>(SendMessage(wnd, WM_GETTEXTLENGTH, 0, 0)); }

AnsiString GetWindowText(HWND wnd) {
  if (!Alive(wnd)) return {};
  AnsiString out;
  // The lParam carries a pointer to an AnsiString for the procedure to fill, not a character
  // buffer.
  SendMessage(wnd, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&out));
  return out;
}

BOOL SetWindowText(HWND wnd, std::string_view text) {
  if (!Alive(wnd)) return FALSE_;
  AnsiString t(text);
  // The result is whatever the procedure returns for WM_SETTEXT.
  return static_cast<BOOL>(SendMessage(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&t)));
}

// ---- focus and activation -------------------------------------------------------------

HWND SetFocus(HWND wnd) {
  TWinState& s = WS();
  HWND old = s.Focus;
  // A dead target changes nothing and returns the current focus.
  if (wnd && !Alive(wnd)) return old;
  if (wnd == old) return old;
  // A disabled window, or one inside a disabled top-level, cannot take focus.
  if (wnd && ((Rec(RootOf(wnd)).Style & WS_DISABLED) || (Rec(wnd).Style & WS_DISABLED))) return old;
  if (wnd) {
    HWND root = RootOf(wnd);
    // Focusing into an inactive visible top-level activates it first. The activation handlers may
    // already focus wnd themselves, and they may kill the old focus, so old is read again.
    if (root != s.Active && (Rec(root).Style & WS_VISIBLE)) {
      SetActiveWindow(root);
      if (s.Focus == wnd) return old;
      old = s.Focus;
    }
  }
  // Focus changes before WM_KILLFOCUS, so the losing window's handler already sees the new focus.
  s.Focus = wnd;
  if (Alive(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(wnd), 0);
  if (s.Focus != wnd) return old;   // the old window moved it elsewhere
  if (Alive(wnd)) {
    // The previous focus is passed only if it still exists.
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
  // Activation always applies to the top-level, so activating a child activates its form.
  if (wnd) wnd = RootOf(wnd);
  if (wnd == old) return old;
  // A disabled top-level cannot become active.
  if (wnd && (Rec(wnd).Style & WS_DISABLED)) return old;
  s.Active = wnd;
  if (Alive(old)) {
    // The old window's frame is marked for repainting inactive. Focus inside it is dropped with no
    // WM_SETFOCUS, and focus is not moved into the new window here.
    SendMessage(old, WM_NCACTIVATE, 0, 0);
    Rec(old).NcDirty = true;
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(wnd));
    if (Alive(s.Focus) && RootOf(s.Focus) == old) {
      HWND f = s.Focus;
      s.Focus = nullptr;
      SendMessage(f, WM_KILLFOCUS, reinterpret_cast<WPARAM>(wnd), 0);
    }
  }
  // Only if no handler changed Active in the meantime. A topmost window is not restacked.
  if (Alive(wnd) && s.Active == wnd) {
    if (!(Rec(wnd).ExStyle & WS_EX_TOPMOST)) Restack(wnd, HWND_TOP);
    Rec(wnd).NcDirty = true;
    SendMessage(wnd, WM_NCACTIVATE, 1, 0);
    SendMessage(wnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  }
  return old;
}

HWND GetActiveWindow() { return WS().Active; }
HWND GetForegroundWindow() { return WS().Active; }
// Always reports success, whether or not activation took place.
BOOL SetForegroundWindow(HWND wnd) {
  SetActiveWindow(wnd);
  return TRUE_;
}

HWND SetCapture(HWND wnd) {
  TWinState& s = WS();
  HWND old = s.Capture;
  // A dead non-null window leaves the capture unchanged.
  if (wnd && !Alive(wnd)) return old;
  if (old == wnd) return old;
  s.Capture = wnd;
  // The losing window is told which window took the capture.
  if (Alive(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(wnd));
  return old;
}

BOOL ReleaseCapture() {
  TWinState& s = WS();
  HWND old = s.Capture;
  s.Capture = nullptr;
  // Releasing with no capture sends nothing. The result is always TRUE.
  if (Alive(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE_;
}

HWND GetCapture() { return WS().Capture; }

// The high bit of a Keys byte means pressed and the low bit is the toggle. Example: 0x81 gives
// 0x8001, which is negative as a short.
short GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE k = WS().Keys[vk];
  return static_cast<short>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}
// Reads the same table as GetKeyState and keeps only the pressed bit.
short GetAsyncKeyState(int vk) { return static_cast<short>(GetKeyState(vk) & 0x8000); }
BOOL GetKeyboardState(BYTE* keys256) {
  // keys256 must hold 256 bytes.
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
  // A timer with no window always gets a new id, so its id argument is ignored and a second call
  // starts another timer.
  if (!wnd) id = ++s.NextTimerId;
  // An elapse of 0 becomes 1 ms.
  UINT interval = std::max<UINT>(elapseMs, 1);
  for (TTimerEntry& t : s.Timers)
    if (t.Wnd == wnd && t.Id == id) {
      t.Interval = interval;
      t.Due = NowMs() + interval;
      t.Proc = std::move(proc);
      // A window timer always returns 1. A timer with no window returns its new id.
      return wnd ? 1 : id;
    }
  s.Timers.push_back(TTimerEntry{wnd, id, interval, NowMs() + interval, std::move(proc)});
  return wnd ? 1 : id;
}

BOOL KillTimer(HWND wnd, UINT_PTR id) {
  auto& t = WS().Timers;
  auto n = std::erase_if(t, [&](const TTimerEntry& e) { return e.Wnd == wnd && e.Id == id; });
  // Any WM_TIMER for this timer already waiting in the posted queue is dropped. The result says
  // whether a timer existed.
  std::erase_if(WS().Posted, [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == wnd && m.wParam == id; });
  return n ? TRUE_ : FALSE_;
}

std::uint64_t NextTimerDue() {
  // UINT64_MAX means no timers, which WaitMessage reads as waiting with no timeout.
  std::uint64_t best = UINT64_MAX;
  for (const TTimerEntry& t : WS().Timers) best = std::min(best, t.Due);
  return best;
}

// ---- input ---------------------------------------------------------------------------------

void InputMouseMove(TPoint screen, HWND topLevel) {
  // Only records the event. Hit testing, routing and key state happen when PeekMessage translates
  // it, in arrival order.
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
  // A leave names no window. It only ends the hover.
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
  // One bit per modifier. Shift with Alt gives 1 | 4 = 5.
  r.Vk = static_cast<WORD>((shift ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0));
  WS().Input.push_back(r);
}
void InputChar(unsigned char ansiChar, HWND topLevel) { InputCharW(AnsiCharToUnicode(ansiChar), topLevel); }
// A character beyond the first plane comes as its two surrogates, each its
// own WM_CHAR, as the platform sends them to a Unicode window.
void InputCharW(char32_t cp, HWND topLevel) {
  TRawInput r;
  r.K = TRawInput::Char;
  r.Wnd = topLevel;
  // Example: U+1F600 gives 0xD800 + 0x3D = 0xD83D and then 0xDC00 + 0x200 = 0xDE00. Values above
  // 0x10FFFF pass through as they are.
  if (cp >= 0x10000 && cp <= 0x10FFFF) {
    r.Ch = 0xD800 + ((cp - 0x10000) >> 10);
    WS().Input.push_back(r);
    r.Ch = 0xDC00 + ((cp - 0x10000) & 0x3FF);
  } else {
    r.Ch = cp;
  }
  WS().Input.push_back(r);
}
void InputWindowBounds(HWND topLevel, const TRect& outer) {
  TRawInput r;
  r.K = TRawInput::Bounds;
  r.Wnd = topLevel;
  // The rectangle is the outer frame in screen coordinates, as Rect holds for top-levels.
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
  // Only a character at the head of the queue is removed. A character queued as two surrogates is
  // two entries, and one call removes the first.
  if (!in.empty() && in.front().K == TRawInput::Char) in.pop_front();
}

// Pending paints and due timers do not count, only raw input and posted messages.
bool InputPending() { return !WS().Input.empty() || !WS().Posted.empty(); }

namespace {

// Builds the MK_ flags from the pressed bits of the key table.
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

// Each coordinate is cut to 16 bits. Negative values wrap.
LPARAM PtParam(TPoint p) { return static_cast<LPARAM>(MakeLong(static_cast<WORD>(p.X), static_cast<WORD>(p.Y))); }

void SetHover(HWND w) {
  TWinState& s = WS();
  // Only the window that loses hover gets WM_MOUSELEAVE. The new one gets nothing here.
  if (s.Hover == w) return;
  HWND old = s.Hover;
  s.Hover = w;
  if (Alive(old)) SendMessage(old, WM_MOUSELEAVE, 0, 0);
}

}  // namespace

// The toggle bit flips only on the press edge. Example: 0 on press becomes 0x81, stays 0x81 on
// repeats, becomes 0x01 on release and 0x80 on the next press. vk is masked to 0..255.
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
  // True only for a live, disabled top-level. Events with no window, or with a dead one, do not
  // count.
  return in.Wnd && Alive(in.Wnd) && !Rec(in.Wnd).Parent && (Rec(in.Wnd).Style & WS_DISABLED);
}

// Converts one raw event into a message for the window it concerns. Answers
// false when the event produced nothing to dispatch.
bool Translate(const TRawInput& in, MSG& m) {
  TWinState& s = WS();
  // Each call starts from an empty message, so fields a case leaves unset are zero.
  m = MSG{};
  m.time = static_cast<DWORD>(NowMs());
  switch (in.K) {
    case TRawInput::Move:
    case TRawInput::Press:
    case TRawInput::Wheel: {
      // The cursor position follows every pointer event, even one dropped later.
      s.Cursor = in.Pt;
      m.pt = in.Pt;
      if (in.K == TRawInput::Press) {
        static const WORD vks[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
        // The button's key state changes before routing, so MouseKeys in the message includes a
        // button just pressed and leaves out one just released. int(in.Button) indexes three-entry
        // arrays, so it must be 0, 1 or 2.
        SetKey(vks[int(in.Button)], in.Down);
      }
      // The sizing loop resizes as the pointer moves, and the events still
      // go on to their window: a control that holds the capture for the same
      // drag (a band's grip) sees its moves and its release as before.
      if (s.Sizing.Wnd) {
        // Moves drive the resize, and releasing any button ends sizing.
        if (in.K == TRawInput::Move) SizeTrackMove(in.Pt);
        else if (in.K == TRawInput::Press && !in.Down) s.Sizing = TSizeTrack{};
      }
      // While a scroll bar is being dragged, every pointer event ends here, wheel included. The
      // release ends the drag.
      if (s.Track.Wnd) {
        if (in.K == TRawInput::Move) ScrollTrackMove(in.Pt);
        else if (in.K == TRawInput::Press && !in.Down) ScrollTrackEnd(in.Pt);
        return false;
      }
      if (in.K == TRawInput::Wheel) {
        // The wheel goes to the focused window if there is one, otherwise to the window under the
        // pointer. Capture is not consulted.
        HWND target = s.Focus ? s.Focus : WindowFromPointIn(in.Wnd, in.Pt);
        if (!target || (Rec(RootOf(target)).Style & WS_DISABLED)) return false;
        m.hwnd = target;
        m.message = WM_MOUSEWHEEL;
        // The high word carries the delta as a signed 16-bit value. A delta of -120 becomes
        // 0xFF88.
        m.wParam = static_cast<WPARAM>(MakeLong(static_cast<WORD>(MouseKeys()), static_cast<WORD>(static_cast<short>(in.Delta))));
        m.lParam = PtParam(in.Pt);
        return true;
      }
      // The capture window gets every pointer event wherever the pointer is, and hover follows the
      // target.
      HWND target = s.Capture ? s.Capture : WindowFromPointIn(in.Wnd, in.Pt);
      SetHover(target);
      if (!target) return false;
      // A disabled top-level means a modal form is open elsewhere. The event is dropped, and a
      // press beeps and activates the frontmost visible, enabled top-level.
      if (!s.Capture && (Rec(RootOf(target)).Style & WS_DISABLED)) {
        if (in.K == TRawInput::Press && in.Down) {
          MessageBeep(0);
          // A click on a window a modal form disabled brings the modal one forward.
          for (HWND t : s.TopLevels)
            if ((Rec(t).Style & WS_VISIBLE) && !(Rec(t).Style & WS_DISABLED)) {
              SetActiveWindow(t);
              break;
            }
        }
        return false;
      }
      TPoint client = in.Pt;
      ScreenToClient(target, &client);
      LRESULT hit = HTCLIENT;
      // With capture, no hit test is made and the window always gets client messages.
      if (!s.Capture) hit = SendMessage(target, WM_NCHITTEST, 0, PtParam(in.Pt));
      if (!Alive(target)) return false;
      UINT msgBase = 0;
      if (in.K == TRawInput::Press) {
        static const UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        static const UINT ups[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
        msgBase = in.Down ? downs[int(in.Button)] : ups[int(in.Button)];
        if (in.Down) {
          HWND root = RootOf(target);
          // A press activates its top-level unless that is a captionless popup, which is left
          // inactive.
          if (root != s.Active && !(Rec(root).Style & WS_POPUP && !(Rec(root).Style & WS_CAPTION))) SetActiveWindow(root);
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
          // A double click needs CS_DBLCLKS, the same window and button, GetDoubleClickTime() not
          // exceeded and at most 2 pixels of movement on each axis. Example: presses at 0 and 300
          // ms within the limit give a down and then a double click.
          bool dbl = (Rec(target).ClassStyle & CS_DBLCLKS) && s.LastClickWnd == target &&
                     s.LastClickMsg == msgBase && NowMs() - s.LastClickTime <= GetDoubleClickTime() &&
                     std::abs(in.Pt.X - s.LastClickPt.X) <= 2 && std::abs(in.Pt.Y - s.LastClickPt.Y) <= 2;
          if (dbl) {
            msgBase += 2;   // WM_xBUTTONDBLCLK
            // The pair is consumed, so a third quick press is a plain down that starts a new pair.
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
        // Client messages carry client coordinates, and frame messages below carry screen ones.
        m.lParam = PtParam(client);
        return true;
      }
      // The frame: scroll bars, caption, borders.
      m.hwnd = target;
      // The hit-test code becomes the wParam of the frame message.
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
        // A right or middle button over the frame produces no message.
        return false;
      }
      return true;
    }
    case TRawInput::Leave:
      SetHover(nullptr);
      return false;
    // The display's modifier state corrects the table. A released modifier clears its generic,
    // left and right keys. A held one sets only the generic key, and only if it is not already
    // down. Example: Vk = 2 clears Shift and Alt and sets Control.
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
      // Alt counts as held for the Alt key's own press too.
      bool alt = (s.Keys[VK_MENU] & 0x80) || (in.Vk == VK_MENU && in.Down);
      // The earlier state feeds the repeat bit of lParam.
      bool wasDown = s.Keys[in.Vk & 0xFF] & 0x80;
      SetKey(in.Vk, in.Down);
      // A left or right key also moves its generic key, so GetKeyState(VK_SHIFT) follows either
      // side.
      if (in.Vk == VK_LSHIFT || in.Vk == VK_RSHIFT) SetKey(VK_SHIFT, in.Down);
      if (in.Vk == VK_LCONTROL || in.Vk == VK_RCONTROL) SetKey(VK_CONTROL, in.Down);
      if (in.Vk == VK_LMENU || in.Vk == VK_RMENU) SetKey(VK_MENU, in.Down);
      // With no focus, keys go to the active top-level.
      HWND target = s.Focus ? s.Focus : s.Active;
      if (!target || (Rec(RootOf(target)).Style & WS_DISABLED) || (Rec(target).Style & WS_DISABLED)) return false;
      bool ctrl = s.Keys[VK_CONTROL] & 0x80;
      bool sys = alt && !ctrl;
      if (in.Down) {
        // Characters queued right after a key press are bound to this key's target, so they reach
        // it even if handling the key moves focus. The loop stops at the first non-character
        // event.
        for (TRawInput& next : s.Input) {
          if (next.K != TRawInput::Char) break;
          next.To = target;
        }
      }
      m.hwnd = target;
      // Alt without Ctrl makes the key a system key. Ctrl with Alt stays an ordinary key.
      m.message = in.Down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
      m.wParam = in.Vk;
      DWORD data = 1;
      if (alt) data |= 1u << 29;
      if (wasDown) data |= 1u << 30;
      // Repeat count 1 and bit 29 for Alt, bit 30 for the previous state, and bits 30 and 31 on
      // release. Example: a fresh Alt press gives 0x20000001.
      if (!in.Down) data |= (1u << 30) | (1u << 31);
      m.lParam = static_cast<LPARAM>(data);
      m.pt = s.Cursor;
      return true;
    }
    case TRawInput::Char: {
      if (DeliveredToDisabled(in)) return false;
      // A character bound to a key's target that has since been destroyed is dropped instead of
      // being sent elsewhere.
      if (in.To && !Alive(in.To)) return false;
      HWND target = in.To ? in.To : s.Focus ? s.Focus : s.Active;
      if (!target || (Rec(RootOf(target)).Style & WS_DISABLED) || (Rec(target).Style & WS_DISABLED)) return false;
      bool alt = s.Keys[VK_MENU] & 0x80, ctrl = s.Keys[VK_CONTROL] & 0x80;
      WPARAM ch = in.Ch;
      if (!Rec(target).Unicode) {
        // An 8-bit window takes the character's 1252 byte; a character
        // 1252 lacks is refused whole rather than typed as something else.
        int a = (in.Ch >= 0xD800 && in.Ch <= 0xDFFF) ? -1 : UnicodeToAnsiChar(in.Ch);
        if (a < 0) return false;
        ch = static_cast<WPARAM>(a);
      }
      m.hwnd = target;
      // Alt without Ctrl gives WM_SYSCHAR.
      m.message = (alt && !ctrl) ? WM_SYSCHAR : WM_CHAR;
      m.wParam = ch;
      m.lParam = 1;
      m.pt = s.Cursor;
      return true;
    }
    case TRawInput::Bounds:
      if (Alive(in.Wnd) && !Rec(in.Wnd).Parent)
        SetWindowPos(in.Wnd, nullptr, in.R.Left, in.R.Top, in.R.Width(), in.R.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      return false;
    case TRawInput::Close:
      // A close request becomes WM_CLOSE for the procedure to handle. A disabled window ignores
      // it.
      if (Alive(in.Wnd) && !(Rec(in.Wnd).Style & WS_DISABLED)) {
        m.hwnd = in.Wnd;
        m.message = WM_CLOSE;
        return true;
      }
      return false;
    case TRawInput::Activate:
      if (Alive(in.Wnd) && !(Rec(in.Wnd).Style & WS_DISABLED)) SetActiveWindow(in.Wnd);
      return false;
    case TRawInput::Maximize:
      // Applied only when the reported state differs from the window's own.
      if (Alive(in.Wnd) && !Rec(in.Wnd).Parent && in.Down != bool(Rec(in.Wnd).Style & WS_MAXIMIZE))
        ShowWindow(in.Wnd, in.Down ? SW_SHOWMAXIMIZED : SW_RESTORE);
      return false;
  }
  return false;
}

// Depth first, parents before children: the first visible window that
// waits for WM_PAINT.
HWND FindPaint(HWND w) {
  // A hidden window hides all its descendants, so none of them is searched.
  if (!(Rec(w).Style & WS_VISIBLE)) return nullptr;
  if (Rec(w).Update.Width() > 0 && Rec(w).Update.Height() > 0) return w;
  if (Rec(w).NcDirty) return w;
  // Children are searched from the bottom of the stacking order up, so lower windows paint before
  // those in front of them.
  for (auto it = Rec(w).Children.rbegin(); it != Rec(w).Children.rend(); ++it)
    if (HWND p = FindPaint(*it)) return p;
  return nullptr;
}

}  // namespace

BOOL PeekMessage(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax, UINT remove) {
  (void)wnd;
  (void)filterMin;
  (void)filterMax;
  TWinState& s = WS();
  // The display is pumped with timeout 0 only when nothing is queued.
  if (s.Display && s.Input.empty() && s.Posted.empty()) s.Display->Pump(0);
  if (!s.Posted.empty()) {
    *msg = s.Posted.front();
    if (remove & PM_REMOVE) s.Posted.pop_front();
    return TRUE_;
  }
  // Without PM_REMOVE, a posted message is copied and kept. Otherwise the answer is TRUE only if
  // raw input waits, untranslated. Paints and timers do not count.
  if (!(remove & PM_REMOVE)) return !s.Input.empty() ? TRUE_ : FALSE_;
  while (!s.Input.empty()) {
    TRawInput in = s.Input.front();
    s.Input.pop_front();
    // Raw events that yield no message are consumed here, and translation goes on to the next one.
    if (Translate(in, *msg)) return TRUE_;
  }
  // Once input is exhausted, the queue falls back to posted messages added meanwhile, then paints,
  // then timers.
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
  // Top-levels are searched from the bottom of the stack up.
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
      // A flag telling DispatchMessage to call the timer's procedure instead of the window.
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
  // Queued work returns at once without waiting.
  if (!s.Input.empty() || !s.Posted.empty()) return true;
  if (!s.Display) return false;
  std::uint64_t due = NextTimerDue();
  int timeout = -1;
  if (due != UINT64_MAX) {
    std::uint64_t now = NowMs();
    // A timeout of -1 waits with no timer, 0 means one is overdue, and otherwise it is the
    // milliseconds until the next one, capped at 1,000,000.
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
  // Recorded for GetMessageTime and GetMessagePos during the handler.
  s.MessageTime = msg->time;
  s.MessagePos = msg->pt;
  if (msg->message == WM_TIMER && msg->lParam) {
    for (TTimerEntry& t : s.Timers)
      if (t.Wnd == msg->hwnd && t.Id == msg->wParam) {
        // The procedure is copied because it may kill its own timer and remove the entry. A timer
        // killed before dispatch is skipped.
        TIMERPROC p = t.Proc;
        p(msg->hwnd, WM_TIMER, t.Id, msg->time);
        return 0;
      }
    return 0;
  }
  // Messages with no window, such as WM_QUIT, stop here.
  if (!msg->hwnd) return 0;
  if (!Alive(msg->hwnd)) return 0;
  if (msg->message == WM_PAINT) {
    HWND w = msg->hwnd;
    // The flag is cleared before the send and read after it.
    Rec(w).PaintCalled = false;
    LRESULT r = SendMessage(w, WM_PAINT, 0, 0);
    // A window procedure that does not paint must not be asked forever.
    if (Alive(w) && !Rec(w).PaintCalled) {
      Rec(w).Update = TRect{};
      Rec(w).NcDirty = false;
    }
    return r;
  }
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// An empty function brings back the built-in loop.
void SetMessagePump(std::function<void()> pump) { Pump() = std::move(pump); }

void PumpMessages() {
  if (Pump()) {
    Pump()();
    return;
  }
  MSG m;
  int guard = 0;
  // Drains every available message, at most about a million per call. WM_QUIT is skipped and does
  // not end the loop.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && guard++ < 1000000) {
    if (m.message == WM_QUIT) continue;
    DispatchMessage(&m);
  }
}

BOOL MessageBeep(UINT type) {
  (void)type;
  // No sound is made, only the count is raised, and BeepCount reports it.
  ++WS().Beeps;
  return TRUE_;
}
int BeepCount() { return WS().Beeps; }

}  // namespace host
