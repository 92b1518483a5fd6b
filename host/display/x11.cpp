#include "host/display/x11.h"
#include "host/display/x11dnd.h"
#include "host/display/x11incr.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <poll.h>

#include <algorithm>
#include <vector>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "host/rtl/sysutils.h"
#include "host/win/cursorimage.h"

namespace host {

namespace {

// The server reports an error when a request names something that went away
// in the meantime: a program that asked for the clipboard and closed before
// the answer, a window destroyed under a focus change. Xlib's own handler
// ends the program over it, losing whatever the user was doing; the request
// simply had no effect, so it is noted and the program goes on.
int NoteXError(::Display* d, XErrorEvent* e) {
  char text[160] = {};
  XGetErrorText(d, e->error_code, text, sizeof text);
  std::fprintf(stderr, "X11: %s (request %d, resource 0x%lx)\n", text, int(e->request_code),
               static_cast<unsigned long>(e->resourceid));
  return 0;
}

// Every key and button event carries the modifiers as they are. A modifier
// released while another program had the keyboard (Alt after Alt+Tab) sent
// us no key-up; without this it would stay held here and turn the next
// typing into Alt combinations.
void SyncModifiers(unsigned state) {
  InputModifiersHeld(state & ShiftMask, state & ControlMask, state & Mod1Mask);
}

struct TNative {
  Window Win = 0;
  XIC Ic = nullptr;
  cairo_surface_t* Surface = nullptr;   // on the X window
  bool Decorated = false;
  bool Mapped = false;
  // Maximised as we want it (told to the window manager through
  // _NET_WM_STATE) and as the window manager last said it is.
  bool WantMax = false;
  bool WmMax = false;
  // The window manager's frame around the X window (_NET_FRAME_EXTENTS):
  // our outer bounds are its outer edge, as on the platform, so a saved
  // place comes back as the same place.
  TRect Frame;
  bool HaveFrame = false;
  TPoint Inset;                         // where the X window's (0, 0) lies in our image
  TRect Outer;                          // what we last asked for
  int W = 1, H = 1;
  // Bounds asked for whose ConfigureNotify may still be on its way. A late
  // notice of an older request must not be fed back as a move by the user,
  // or two quick moves chase each other for ever.
  std::vector<TRect> Requested;
};

WORD KeySymToVk(KeySym k) {
  if (k >= XK_a && k <= XK_z) return static_cast<WORD>('A' + (k - XK_a));
  if (k >= XK_A && k <= XK_Z) return static_cast<WORD>('A' + (k - XK_A));
  if (k >= XK_0 && k <= XK_9) return static_cast<WORD>('0' + (k - XK_0));
  if (k >= XK_F1 && k <= XK_F12) return static_cast<WORD>(VK_F1 + (k - XK_F1));
  if (k >= XK_KP_0 && k <= XK_KP_9) return static_cast<WORD>(VK_NUMPAD0 + (k - XK_KP_0));
  switch (k) {
    case XK_Return: case XK_KP_Enter: return VK_RETURN;
    case XK_Tab: case XK_ISO_Left_Tab: return VK_TAB;
    case XK_BackSpace: return VK_BACK;
    case XK_Escape: return VK_ESCAPE;
    case XK_Delete: case XK_KP_Delete: return VK_DELETE;
    case XK_Insert: case XK_KP_Insert: return VK_INSERT;
    case XK_Home: case XK_KP_Home: return VK_HOME;
    case XK_End: case XK_KP_End: return VK_END;
    case XK_Prior: case XK_KP_Prior: return VK_PRIOR;
    case XK_Next: case XK_KP_Next: return VK_NEXT;
    case XK_Left: case XK_KP_Left: return VK_LEFT;
    case XK_Right: case XK_KP_Right: return VK_RIGHT;
    case XK_Up: case XK_KP_Up: return VK_UP;
    case XK_Down: case XK_KP_Down: return VK_DOWN;
    case XK_Shift_L: case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L: case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L: case XK_Alt_R: case XK_Meta_L: case XK_Meta_R: return VK_MENU;
    case XK_space: return VK_SPACE;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_Pause: return VK_PAUSE;
    case XK_Menu: return VK_APPS;
    case XK_comma: return VK_OEM_COMMA;
    case XK_period: return VK_OEM_PERIOD;
    case XK_minus: return VK_OEM_MINUS;
    case XK_plus: case XK_equal: return VK_OEM_PLUS;
    case XK_KP_Add: return VK_ADD;
    case XK_KP_Subtract: return VK_SUBTRACT;
    case XK_KP_Multiply: return VK_MULTIPLY;
    case XK_KP_Divide: return VK_DIVIDE;
    case XK_KP_Decimal: return VK_DECIMAL;
  }
  return 0;
}

}  // namespace

struct TX11Display::TImpl {
  ::Display* Dpy = nullptr;
  int Scr = 0;
  Window Root = 0;
  Window Helper = 0;   // owns the selection
  XIM Im = nullptr;
  Atom WmProtocols = 0, WmDelete = 0, Clipboard = 0, Utf8 = 0, Targets = 0, Text = 0;
  Atom NetWmName = 0, NetWorkArea = 0, Transfer = 0;
  Atom NetWmState = 0, NetWmStateMaxV = 0, NetWmStateMaxH = 0, NetFrameExtents = 0, NetSupportingWmCheck = 0;
  Atom NetWmWindowType = 0, NetWmWindowTypeDialog = 0, MotifWmHints = 0;
  bool WmPresent = false;   // a window manager frames our captioned windows
  // What it says it supports (_NET_SUPPORTED): a window manager that tells
  // no frame extents or does not maximise is not waited for on either.
  bool WmFrameExtents = false;
  bool WmMaximizes = false;
  std::map<HWND, TNative> Wins;
  std::map<Window, HWND> ByX;
  Cursor Cursors[int(TCursorShape::Help) + 2] = {};
  Cursor Blank = 0;
  Cursor Current = 0;
  std::map<const TCursorImage*, Cursor> Pictures;   // cursors made from pictures, by picture
  cairo_device_t* Device = nullptr;   // Cairo's per-display state, finished before the display closes
  TX11Dnd* Dnd = nullptr;              // drag and drop with other programs
  // Answers too large for one request, handed over in pieces (INCR).
  TX11IncrSender Sender;

  // Where our outer corner lies from the X window's corner, for placing it
  // and for reading back where it went. Under a window manager the frame
  // is the window manager's (it puts the frame's corner where we ask);
  // without one our own frame exists only in our image.
  TPoint PlaceOffset(const TNative& n) const {
    return n.Decorated && WmFrameExtents ? Point(0, 0) : n.Inset;
  }
  TPoint ReadOffset(const TNative& n) const {
    return n.Decorated && WmFrameExtents ? Point(n.Frame.Left, n.Frame.Top) : n.Inset;
  }
  void AskWm() {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    WmPresent = XGetWindowProperty(Dpy, Root, NetSupportingWmCheck, 0, 1, False, XA_WINDOW, &type, &format, &n,
                                   &after, &data) == Success && data && n == 1;
    if (data) XFree(data);
    data = nullptr;
    WmFrameExtents = WmMaximizes = false;
    if (!WmPresent) return;
    Atom supported = XInternAtom(Dpy, "_NET_SUPPORTED", False);
    if (XGetWindowProperty(Dpy, Root, supported, 0, 4096, False, XA_ATOM, &type, &format, &n, &after, &data) ==
            Success && data && format == 32) {
      Atom* a = reinterpret_cast<Atom*>(data);
      for (unsigned long i = 0; i < n; ++i) {
        WmFrameExtents = WmFrameExtents || a[i] == NetFrameExtents;
        WmMaximizes = WmMaximizes || a[i] == NetWmStateMaxV;
      }
    }
    if (data) XFree(data);
  }
  HWND Find(Window w) {
    auto it = ByX.find(w);
    return it == ByX.end() ? nullptr : it->second;
  }
  TPoint ToScreen(HWND h, int x, int y) {
    TRect r;
    GetWindowRect(h, &r);
    const TNative& n = Wins[h];
    return Point(r.Left + n.Inset.X + x, r.Top + n.Inset.Y + y);
  }
};

TX11Display::TX11Display(const char* displayName) : F(new TImpl) {
  std::setlocale(LC_CTYPE, "");
  XSetLocaleModifiers("");
  F->Dpy = XOpenDisplay(displayName);
  if (!F->Dpy) {
    delete F;
    F = nullptr;
    throw Exception(AnsiString("Cannot open the X display \"") + (displayName ? displayName : "") + "\"");
  }
  XSetErrorHandler(NoteXError);
  F->Scr = DefaultScreen(F->Dpy);
  F->Root = RootWindow(F->Dpy, F->Scr);
  F->WmProtocols = XInternAtom(F->Dpy, "WM_PROTOCOLS", False);
  F->WmDelete = XInternAtom(F->Dpy, "WM_DELETE_WINDOW", False);
  F->Clipboard = XInternAtom(F->Dpy, "CLIPBOARD", False);
  F->Utf8 = XInternAtom(F->Dpy, "UTF8_STRING", False);
  F->Targets = XInternAtom(F->Dpy, "TARGETS", False);
  F->Text = XInternAtom(F->Dpy, "TEXT", False);
  F->NetWmName = XInternAtom(F->Dpy, "_NET_WM_NAME", False);
  F->NetWorkArea = XInternAtom(F->Dpy, "_NET_WORKAREA", False);
  F->Transfer = XInternAtom(F->Dpy, "LORVIND_SELECTION", False);
  F->NetWmState = XInternAtom(F->Dpy, "_NET_WM_STATE", False);
  F->NetWmStateMaxV = XInternAtom(F->Dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  F->NetWmStateMaxH = XInternAtom(F->Dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  F->NetFrameExtents = XInternAtom(F->Dpy, "_NET_FRAME_EXTENTS", False);
  F->NetSupportingWmCheck = XInternAtom(F->Dpy, "_NET_SUPPORTING_WM_CHECK", False);
  F->NetWmWindowType = XInternAtom(F->Dpy, "_NET_WM_WINDOW_TYPE", False);
  F->NetWmWindowTypeDialog = XInternAtom(F->Dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  F->MotifWmHints = XInternAtom(F->Dpy, "_MOTIF_WM_HINTS", False);
  F->Helper = XCreateSimpleWindow(F->Dpy, F->Root, -10, -10, 1, 1, 0, 0, 0);
  F->Im = XOpenIM(F->Dpy, nullptr, nullptr, nullptr);
  static const unsigned shapes[] = {XC_left_ptr, XC_xterm, XC_watch, XC_crosshair, XC_sb_up_arrow,
                                    XC_bottom_right_corner, XC_bottom_left_corner, XC_sb_h_double_arrow,
                                    XC_sb_v_double_arrow, XC_fleur, XC_X_cursor, XC_hand2, XC_watch,
                                    XC_question_arrow, XC_left_ptr};
  for (int i = 0; i < int(TCursorShape::Help) + 2; ++i) F->Cursors[i] = XCreateFontCursor(F->Dpy, shapes[i]);
  char none[8] = {};
  Pixmap pm = XCreateBitmapFromData(F->Dpy, F->Root, none, 8, 8);
  XColor black{};
  F->Blank = XCreatePixmapCursor(F->Dpy, pm, pm, &black, &black, 0, 0);
  XFreePixmap(F->Dpy, pm);
  F->Current = F->Cursors[0];
  F->Dnd = new TX11Dnd(F->Dpy, F->Root, [impl = F](Window w) { return impl->Find(w); }, &F->Sender);
}

TX11Display::~TX11Display() {
  if (!F) return;
  for (auto& [h, n] : F->Wins) {
    if (n.Surface) cairo_surface_destroy(n.Surface);
    if (n.Ic) XDestroyIC(n.Ic);
    XDestroyWindow(F->Dpy, n.Win);
  }
  if (F->Im) XCloseIM(F->Im);
  delete F->Dnd;
  XDestroyWindow(F->Dpy, F->Helper);
  if (F->Device) {
    cairo_device_finish(F->Device);
    cairo_device_destroy(F->Device);
  }
  XCloseDisplay(F->Dpy);
  delete F;
}

TRect TX11Display::ScreenRect() {
  return Rect(0, 0, DisplayWidth(F->Dpy, F->Scr), DisplayHeight(F->Dpy, F->Scr));
}

TRect TX11Display::WorkArea() {
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  TRect r = ScreenRect();
  if (XGetWindowProperty(F->Dpy, F->Root, F->NetWorkArea, 0, 4, False, XA_CARDINAL, &type, &format, &n,
                         &after, &data) == Success && data) {
    if (n >= 4 && format == 32) {
      long* v = reinterpret_cast<long*>(data);
      r = Rect(int(v[0]), int(v[1]), int(v[0] + v[2]), int(v[1] + v[3]));
    }
    XFree(data);
  }
  return r;
}

void TX11Display::WindowCreated(HWND wnd) {
  TNative n;
  DWORD style = static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE));
  n.Decorated = (style & WS_CAPTION) == WS_CAPTION;
  TRect outer;
  GetWindowRect(wnd, &outer);
  TRect in = GetNonClientInsets(wnd);
  // Decorated windows show our client area and leave the frame to the
  // window manager; the others (popups, hints) show everything and are
  // placed by us alone.
  n.Inset = n.Decorated ? Point(in.Left, in.Top) : Point(0, 0);
  n.W = std::max(1, outer.Width() - (n.Decorated ? in.Left + in.Right : 0));
  n.H = std::max(1, outer.Height() - (n.Decorated ? in.Top + in.Bottom : 0));
  n.Outer = outer;
  if (n.Decorated) F->AskWm();
  TPoint place = F->PlaceOffset(n);
  XSetWindowAttributes a{};
  a.override_redirect = n.Decorated ? False : True;
  a.background_pixel = WhitePixel(F->Dpy, F->Scr);
  a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                 PointerMotionMask | StructureNotifyMask | FocusChangeMask | LeaveWindowMask | EnterWindowMask |
                 PropertyChangeMask;
  a.cursor = F->Current;
  n.Win = XCreateWindow(F->Dpy, F->Root, outer.Left + place.X, outer.Top + place.Y, unsigned(n.W), unsigned(n.H), 0,
                        CopyFromParent, InputOutput, CopyFromParent,
                        CWOverrideRedirect | CWBackPixel | CWEventMask | CWCursor, &a);
  XSetWMProtocols(F->Dpy, n.Win, &F->WmDelete, 1);
  XSizeHints hints{};
  // North-west gravity: the window manager puts its frame's corner at the
  // position asked for.
  hints.flags = PPosition | USPosition | PWinGravity;
  hints.x = outer.Left + place.X;
  hints.y = outer.Top + place.Y;
  hints.win_gravity = NorthWestGravity;
  XSetWMNormalHints(F->Dpy, n.Win, &hints);
  XClassHint cls{const_cast<char*>("lorvind"), const_cast<char*>("Lorvind")};
  XSetClassHint(F->Dpy, n.Win, &cls);
  if (F->Im)
    n.Ic = XCreateIC(F->Im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, n.Win,
                     XNFocusWindow, n.Win, nullptr);
  n.Surface = cairo_xlib_surface_create(F->Dpy, n.Win, DefaultVisual(F->Dpy, F->Scr), n.W, n.H);
  if (!F->Device && cairo_surface_get_device(n.Surface)) F->Device = cairo_device_reference(cairo_surface_get_device(n.Surface));
  F->ByX[n.Win] = wnd;
  F->Wins[wnd] = n;
  F->Dnd->MakeAware(n.Win);
  XFlush(F->Dpy);
}

void TX11Display::WindowDestroyed(HWND wnd) {
  auto it = F->Wins.find(wnd);
  if (it == F->Wins.end()) return;
  TNative& n = it->second;
  if (n.Surface) cairo_surface_destroy(n.Surface);
  if (n.Ic) XDestroyIC(n.Ic);
  F->ByX.erase(n.Win);
  XDestroyWindow(F->Dpy, n.Win);
  F->Wins.erase(it);
  XFlush(F->Dpy);
}

void TX11Display::WindowVisibility(HWND wnd, bool visible) {
  auto it = F->Wins.find(wnd);
  if (it == F->Wins.end()) return;
  TNative& n = it->second;
  if (visible) {
    // A window manager drops the state of a window it no longer shows; it
    // is given again before each mapping.
    SetStateProperty(wnd);
    XMapRaised(F->Dpy, n.Win);
  } else {
    XUnmapWindow(F->Dpy, n.Win);
  }
  n.Mapped = visible;
  XFlush(F->Dpy);
}

void TX11Display::SetStateProperty(HWND wnd) {
  TNative& n = F->Wins[wnd];
  if (!n.Decorated) return;
  if (n.WantMax) {
    Atom states[2] = {F->NetWmStateMaxV, F->NetWmStateMaxH};
    XChangeProperty(F->Dpy, n.Win, F->NetWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), 2);
  } else {
    XDeleteProperty(F->Dpy, n.Win, F->NetWmState);
  }
}

void TX11Display::WindowMaximized(HWND wnd, bool maximized) {
  auto it = F->Wins.find(wnd);
  if (it == F->Wins.end() || !it->second.Decorated) return;
  TNative& n = it->second;
  n.WantMax = maximized;
  if (!n.Mapped) {
    SetStateProperty(wnd);
  } else if (n.WmMax != maximized) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = n.Win;
    e.xclient.message_type = F->NetWmState;
    e.xclient.format = 32;
    e.xclient.data.l[0] = maximized ? 1 : 0;   // add, remove
    e.xclient.data.l[1] = long(F->NetWmStateMaxV);
    e.xclient.data.l[2] = long(F->NetWmStateMaxH);
    e.xclient.data.l[3] = 1;                   // asked by the program
    XSendEvent(F->Dpy, F->Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  }
  XFlush(F->Dpy);
}

// A message box or the folder dialog belongs to the window it was opened
// over: the window manager keeps it above that window, treats it as a
// dialog and offers no maximise. Told before the box is first shown.
void TX11Display::DialogShown(HWND wnd, std::string_view, std::string_view, std::string_view, UINT) {
  auto it = F->Wins.find(wnd);
  if (it == F->Wins.end()) return;
  TNative& n = it->second;
  HWND owner = GetWindow(wnd, GW_OWNER);
  if (!owner || !F->Wins.count(owner)) owner = GetActiveWindow();
  if (owner && owner != wnd && F->Wins.count(owner)) XSetTransientForHint(F->Dpy, n.Win, F->Wins[owner].Win);
  Atom type = F->NetWmWindowTypeDialog;
  XChangeProperty(F->Dpy, n.Win, F->NetWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  // Motif hints: move and close only; border, title and window menu.
  long motif[5] = {1 | 2, 4 | 32, 2 | 8 | 16, 0, 0};
  XChangeProperty(F->Dpy, n.Win, F->MotifWmHints, F->MotifWmHints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(motif), 5);
  XSizeHints hints{};
  long supplied = 0;
  XGetWMNormalHints(F->Dpy, n.Win, &hints, &supplied);
  hints.flags |= PMinSize | PMaxSize;
  hints.min_width = hints.max_width = n.W;
  hints.min_height = hints.max_height = n.H;
  XSetWMNormalHints(F->Dpy, n.Win, &hints);
  XFlush(F->Dpy);
}

void TX11Display::WindowBounds(HWND wnd, const TRect& outer) {
  auto it = F->Wins.find(wnd);
  if (it == F->Wins.end()) return;
  TNative& n = it->second;
  TRect in = GetNonClientInsets(wnd);
  int w = std::max(1, outer.Width() - (n.Decorated ? in.Left + in.Right : 0));
  int h = std::max(1, outer.Height() - (n.Decorated ? in.Top + in.Bottom : 0));
  n.Inset = n.Decorated ? Point(in.Left, in.Top) : Point(0, 0);
  if (outer == n.Outer && w == n.W && h == n.H) return;
  // A window the window manager maximises gets its size from it; asking
  // for one would undo the maximising, and the size before it is the one
  // the window manager gives back on restoring.
  if (n.WantMax && n.Decorated && F->WmMaximizes) return;
  n.Outer = outer;
  n.W = w;
  n.H = h;
  n.Requested.push_back(outer);
  if (n.Requested.size() > 16) n.Requested.erase(n.Requested.begin());
  TPoint place = F->PlaceOffset(n);
  XMoveResizeWindow(F->Dpy, n.Win, outer.Left + place.X, outer.Top + place.Y, unsigned(w), unsigned(h));
  if (!n.Mapped && n.Decorated) {
    // A window manager may place a new window by its hints rather than by
    // where it was moved before it showed.
    XSizeHints hints{};
    long supplied = 0;
    XGetWMNormalHints(F->Dpy, n.Win, &hints, &supplied);
    hints.x = outer.Left + place.X;
    hints.y = outer.Top + place.Y;
    XSetWMNormalHints(F->Dpy, n.Win, &hints);
  }
  cairo_xlib_surface_set_size(n.Surface, w, h);
  XFlush(F->Dpy);
}

void TX11Display::WindowTitle(HWND wnd, std::string_view ansiTitle) {
  auto it = F->Wins.find(wnd);
  if (it == F->Wins.end()) return;
  std::string utf8 = AnsiToUtf8(ansiTitle);
  XChangeProperty(F->Dpy, it->second.Win, F->NetWmName, F->Utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
  std::string ascii(ansiTitle);
  XStoreName(F->Dpy, it->second.Win, ascii.c_str());
  XFlush(F->Dpy);
}

void TX11Display::WindowRaised(HWND wnd) {
  auto it = F->Wins.find(wnd);
  if (it != F->Wins.end()) XRaiseWindow(F->Dpy, it->second.Win);
}

void TX11Display::WindowShape(HWND wnd, const std::vector<TRect>* rects) {
  auto it = F->Wins.find(wnd);
  if (it == F->Wins.end()) return;
  TNative& n = it->second;
  if (!rects) {
    XShapeCombineMask(F->Dpy, n.Win, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    // Our shape counts from the frame's corner; the X window starts at the
    // client area of a window the window manager frames.
    std::vector<XRectangle> xr;
    xr.reserve(rects->size());
    for (const TRect& r : *rects)
      xr.push_back(XRectangle{static_cast<short>(r.Left), static_cast<short>(r.Top),
                              static_cast<unsigned short>(r.Width()), static_cast<unsigned short>(r.Height())});
    XShapeCombineRectangles(F->Dpy, n.Win, ShapeBounding, -n.Inset.X, -n.Inset.Y, xr.data(),
                            static_cast<int>(xr.size()), ShapeSet, Unsorted);
  }
  XFlush(F->Dpy);
}

void TX11Display::WindowFocus(HWND wnd) {
  auto it = F->Wins.find(wnd);
  if (it == F->Wins.end() || !it->second.Decorated) return;
  XWindowAttributes a;
  if (XGetWindowAttributes(F->Dpy, it->second.Win, &a) && a.map_state == IsViewable)
    XSetInputFocus(F->Dpy, it->second.Win, RevertToParent, CurrentTime);
}

void TX11Display::Present(HWND wnd, const TRect& r) {
  auto it = F->Wins.find(wnd);
  if (it == F->Wins.end()) return;
  TNative& n = it->second;
  cairo_surface_t* img = GetWindowSurface(wnd);
  if (!img) return;
  cairo_surface_flush(img);
  int iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
  // The part of r that is both in our image and on the X window.
  int x0 = std::max({r.Left, n.Inset.X, 0}), y0 = std::max({r.Top, n.Inset.Y, 0});
  int x1 = std::min({r.Right, n.Inset.X + n.W, iw}), y1 = std::min({r.Bottom, n.Inset.Y + n.H, ih});
  if (x1 <= x0 || y1 <= y0) return;
  int depth = DefaultDepth(F->Dpy, F->Scr);
  if (depth == 24 || depth == 32) {
    // Our image is already in the server's 32-bit pixel layout: hand it
    // over as it is.
    XImage* xi = XCreateImage(F->Dpy, DefaultVisual(F->Dpy, F->Scr), unsigned(depth), ZPixmap, 0,
                              reinterpret_cast<char*>(cairo_image_surface_get_data(img)), unsigned(iw), unsigned(ih),
                              32, cairo_image_surface_get_stride(img));
    if (xi) {
      XPutImage(F->Dpy, n.Win, DefaultGC(F->Dpy, F->Scr), xi, x0, y0, x0 - n.Inset.X, y0 - n.Inset.Y,
                unsigned(x1 - x0), unsigned(y1 - y0));
      xi->data = nullptr;
      XDestroyImage(xi);
      XFlush(F->Dpy);
      return;
    }
  }
  cairo_t* cr = cairo_create(n.Surface);
  cairo_rectangle(cr, x0 - n.Inset.X, y0 - n.Inset.Y, x1 - x0, y1 - y0);
  cairo_clip(cr);
  cairo_set_source_surface(cr, img, -n.Inset.X, -n.Inset.Y);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(n.Surface);
  XFlush(F->Dpy);
}

void TX11Display::CursorChanged(TCursorShape shape, bool visible) {
  ShowCursorOf(visible ? F->Cursors[int(shape)] : F->Blank);
}

// A picture becomes a two-colour cursor, which every X server shows: dark
// pixels black, light ones white, the see-through ones (alpha below half)
// left out by the mask.
void TX11Display::ImageCursorChanged(const TCursorImage& image, bool visible) {
  Cursor& c = F->Pictures[&image];
  if (!c && image.Width > 0 && image.Height > 0) {
    const int stride = (image.Width + 7) / 8;
    std::vector<char> source(size_t(stride * image.Height)), mask(source.size());
    for (int y = 0; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x) {
        const std::uint32_t p = image.Pixels[size_t(y * image.Width + x)];
        const int luma = (int((p >> 16) & 0xFF) * 3 + int((p >> 8) & 0xFF) * 6 + int(p & 0xFF)) / 10;
        const char bit = char(1 << (x % 8));   // bitmaps from data are least significant bit first
        if ((p >> 24) >= 0x80) mask[size_t(y * stride + x / 8)] |= bit;
        if (luma < 0x80) source[size_t(y * stride + x / 8)] |= bit;
      }
    Pixmap src = XCreateBitmapFromData(F->Dpy, F->Root, source.data(), unsigned(image.Width), unsigned(image.Height));
    Pixmap msk = XCreateBitmapFromData(F->Dpy, F->Root, mask.data(), unsigned(image.Width), unsigned(image.Height));
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    c = XCreatePixmapCursor(F->Dpy, src, msk, &black, &white, unsigned(image.HotX), unsigned(image.HotY));
    XFreePixmap(F->Dpy, src);
    XFreePixmap(F->Dpy, msk);
  }
  ShowCursorOf(visible && c ? c : visible ? F->Cursors[0] : F->Blank);
}

void TX11Display::ShowCursorOf(unsigned long c) {
  if (c == F->Current) return;
  F->Current = c;
  for (auto& [h, n] : F->Wins) XDefineCursor(F->Dpy, n.Win, c);
  XFlush(F->Dpy);
}

void TX11Display::ClipboardOwned() {
  XSetSelectionOwner(F->Dpy, F->Clipboard, F->Helper, CurrentTime);
  XFlush(F->Dpy);
}

// Waits up to two seconds for an event of this type on the helper window;
// other events stay queued for the pump.
bool TX11Display::WaitHelperEvent(int type, _XEvent& ev) {
  std::uint64_t until = Clock().Milliseconds() + 2000;
  while (true) {
    if (XCheckTypedWindowEvent(F->Dpy, F->Helper, type, &ev)) return true;
    std::uint64_t now = Clock().Milliseconds();
    if (now >= until) return false;
    pollfd p{ConnectionNumber(F->Dpy), POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::min<std::uint64_t>(until - now, 50)));
  }
}

bool TX11Display::ClipboardHeldElsewhere() {
  Window owner = XGetSelectionOwner(F->Dpy, F->Clipboard);
  return owner != None && owner != F->Helper;
}

bool TX11Display::ForeignClipboardText(std::string& utf8) { return ConvertForeign(F->Utf8, utf8); }

bool TX11Display::ConvertForeign(unsigned long target, std::string& bytes) {
  if (XGetSelectionOwner(F->Dpy, F->Clipboard) == None) return false;
  // Property changes are watched from the start: an owner handing over a
  // large text in pieces may write the first one as soon as we take its
  // INCR note away.
  XSelectInput(F->Dpy, F->Helper, PropertyChangeMask);
  XConvertSelection(F->Dpy, F->Clipboard, target, F->Transfer, F->Helper, CurrentTime);
  XFlush(F->Dpy);
  bool ok = ReadForeignText(bytes);
  XSelectInput(F->Dpy, F->Helper, NoEventMask);
  XEvent stale;
  while (XCheckTypedWindowEvent(F->Dpy, F->Helper, PropertyNotify, &stale)) {
  }
  return ok;
}

bool TX11Display::ForeignClipboardBytes(std::string_view target, std::string& bytes) {
  return ConvertForeign(XInternAtom(F->Dpy, std::string(target).c_str(), False), bytes);
}

bool TX11Display::ForeignClipboardTargets(std::vector<std::string>& names) {
  names.clear();
  if (XGetSelectionOwner(F->Dpy, F->Clipboard) == None) return false;
  XConvertSelection(F->Dpy, F->Clipboard, F->Targets, F->Transfer, F->Helper, CurrentTime);
  XFlush(F->Dpy);
  XEvent ev;
  if (!WaitHelperEvent(SelectionNotify, ev) || ev.xselection.property == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  bool ok = XGetWindowProperty(F->Dpy, F->Helper, F->Transfer, 0, 4096, True, XA_ATOM, &type, &format, &n, &after,
                               &data) == Success && data && format == 32;
  if (ok) {
    const Atom* a = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < n; ++i) {
      char* name = a[i] ? XGetAtomName(F->Dpy, a[i]) : nullptr;
      if (!name) continue;
      names.emplace_back(name);
      XFree(name);
    }
  }
  if (data) XFree(data);
  return ok;
}

bool TX11Display::ReadForeignText(std::string& utf8) {
  XEvent ev;
  if (!WaitHelperEvent(SelectionNotify, ev) || ev.xselection.property == None) return false;
  auto next = [&] {
    while (WaitHelperEvent(PropertyNotify, ev))
      if (ev.xproperty.atom == F->Transfer && ev.xproperty.state == PropertyNewValue) return true;
    return false;
  };
  return X11ReadSelectionProperty(F->Dpy, F->Helper, F->Transfer, size_t(64) << 20, next, utf8);
}

// Where the X window lies now, read back as our outer bounds; what we asked
// for ourselves is not fed back as a move by the user.
void TX11Display::ReportBounds(HWND h) {
  TNative& n = F->Wins[h];
  // Until the window manager has said how wide its frame is, where the
  // window lies says nothing about where its frame is.
  if (F->WmFrameExtents && !n.HaveFrame) return;
  // Notices come late and in bursts; the window as it is now is what
  // counts, not the size a late notice still carries.
  Window root = 0, child = 0;
  int gx = 0, gy = 0;
  unsigned gw = 0, gh = 0, border = 0, depth = 0;
  if (!XGetGeometry(F->Dpy, n.Win, &root, &gx, &gy, &gw, &gh, &border, &depth)) return;
  int width = int(gw), height = int(gh);
  int x = 0, y = 0;
  XTranslateCoordinates(F->Dpy, n.Win, F->Root, 0, 0, &x, &y, &child);
  TRect in = GetNonClientInsets(h);
  if (n.WantMax != bool(IsZoomed(h))) {
    // The window manager's maximising or restoring is on its way to the
    // window and is applied before this size: the size is measured with
    // the frame the window will have then (a maximised one has no border).
    int f = n.WantMax ? -in.Left : (GetWindowLong(h, GWL_STYLE) & WS_THICKFRAME) ? 4 : 3;
    in.Left += f;
    in.Right += f;
    in.Top += f;
    in.Bottom += f;
  }
  TPoint off = F->ReadOffset(n);
  TRect outer = Rect(x - off.X, y - off.Y, x - off.X + width + in.Left + in.Right,
                     y - off.Y + height + in.Top + in.Bottom);
  auto asked = std::find(n.Requested.begin(), n.Requested.end(), outer);
  if (asked != n.Requested.end()) {
    n.Requested.erase(n.Requested.begin(), asked + 1);
    return;
  }
  if (width != n.W || height != n.H || outer.Left != n.Outer.Left || outer.Top != n.Outer.Top) {
    n.W = width;
    n.H = height;
    n.Outer = outer;
    cairo_xlib_surface_set_size(n.Surface, n.W, n.H);
    InputWindowBounds(h, outer);
  }
}

void TX11Display::ReadFrameExtents(HWND h) {
  TNative& n = F->Wins[h];
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(F->Dpy, n.Win, F->NetFrameExtents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success && data && count == 4 && format == 32) {
    long* v = reinterpret_cast<long*>(data);
    n.Frame = Rect(int(v[0]), int(v[2]), int(v[1]), int(v[3]));   // left, top, right, bottom
    n.HaveFrame = true;
  }
  if (data) XFree(data);
}

// The window manager maximised or restored the window (its button, a
// double click on the title, a key): the window follows, so that its state
// is saved as the user left it.
void TX11Display::ReadWmState(HWND h) {
  TNative& n = F->Wins[h];
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool vert = false, horz = false;
  if (XGetWindowProperty(F->Dpy, n.Win, F->NetWmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success && data && format == 32) {
    Atom* a = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      vert = vert || a[i] == F->NetWmStateMaxV;
      horz = horz || a[i] == F->NetWmStateMaxH;
    }
  }
  if (data) XFree(data);
  // Only a window the window manager has taken on (it gave the frame) has
  // a state it keeps; before that the property is our own wish, not its
  // answer.
  if (!n.Mapped || !F->WmMaximizes || (F->WmFrameExtents && !n.HaveFrame)) return;
  bool max = vert && horz;
  n.WmMax = max;
  if (max != n.WantMax) {
    n.WantMax = max;
    InputWindowMaximized(h, max);
  }
}

bool TX11Display::Pump(int timeoutMs) {
  ::Display* d = F->Dpy;
  if (!XPending(d) && timeoutMs != 0) {
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs);
  }
  while (XPending(d)) {
    XEvent ev;
    XNextEvent(d, &ev);
    if (XFilterEvent(&ev, None)) continue;
    if (F->Dnd->HandleEvent(ev)) continue;
    HWND h = F->Find(ev.xany.window);
    switch (ev.type) {
      case Expose:
        if (h) {
          const TNative& n = F->Wins[h];
          Present(h, Rect(ev.xexpose.x + n.Inset.X, ev.xexpose.y + n.Inset.Y, ev.xexpose.x + n.Inset.X + ev.xexpose.width,
                          ev.xexpose.y + n.Inset.Y + ev.xexpose.height));
        }
        break;
      case MotionNotify:
        if (h) InputMouseMove(F->ToScreen(h, ev.xmotion.x, ev.xmotion.y), h);
        break;
      case ButtonPress:
      case ButtonRelease:
        if (h) {
          TPoint p = F->ToScreen(h, ev.xbutton.x, ev.xbutton.y);
          unsigned b = ev.xbutton.button;
          if (b == 4 || b == 5) {
            if (ev.type == ButtonPress) InputMouseWheel(b == 4 ? WHEEL_DELTA : -WHEEL_DELTA, p, h);
          } else if (b <= 3) {
            TMouseButtonId id = b == 1 ? TMouseButtonId::Left : b == 2 ? TMouseButtonId::Middle : TMouseButtonId::Right;
            InputMouseMove(p, h);
            SyncModifiers(ev.xbutton.state);
            InputMouseButton(id, ev.type == ButtonPress, p, h);
          }
        }
        break;
      case LeaveNotify:
        if (h && ev.xcrossing.mode == NotifyNormal) InputMouseLeft();
        break;
      case KeyPress:
      case KeyRelease: {
        if (!h) break;
        KeySym ks = XLookupKeysym(&ev.xkey, 0);
        WORD vk = KeySymToVk(ks);
        if (vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU) SyncModifiers(ev.xkey.state);
        if (vk) InputKey(vk, ev.type == KeyPress, h);
        if (ev.type != KeyPress) break;
        char buf[64];
        int len = 0;
        KeySym sym = 0;
        const TNative& n = F->Wins[h];
        if (n.Ic) {
          Status st;
          len = Xutf8LookupString(n.Ic, &ev.xkey, buf, sizeof buf - 1, &sym, &st);
          if (st != XLookupChars && st != XLookupBoth) len = 0;
        } else {
          len = XLookupString(&ev.xkey, buf, sizeof buf - 1, &sym, nullptr);
        }
        // Every character goes on as it is; the window system gives an 8-bit
        // window its 1252 byte and refuses what 1252 lacks, so a Unicode
        // window gets the letters a dead key or compose sequence makes.
        std::u16string text;
        if (len > 0) {
          text = n.Ic ? Utf8ToWide(std::string_view(buf, size_t(len))) : AnsiToWide(std::string_view(buf, size_t(len)));
        } else if (sym) {
          // An input method in the C locale gives no text for letters
          // outside ASCII; the key symbol still names the character.
          char32_t cp = (sym >= 0xA0 && sym <= 0xFF) ? char32_t(sym)
                        : (sym & 0xFF000000) == 0x01000000 ? char32_t(sym & 0xFFFFFF) : 0;
          if (cp >= 0x10000) {
            text += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
          } else if (cp) {
            text += static_cast<char16_t>(cp);
          }
        }
        // The platform sends no character for Delete.
        for (size_t i = 0; i < text.size();) {
          char32_t cp = text[i++];
          if (cp >= 0xD800 && cp <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i++] - 0xDC00);
          if (cp != 0x7F) InputCharW(cp, h);
        }
        break;
      }
      case ConfigureNotify:
        if (h) {
          if (!F->Wins[h].Decorated) break;
          // A size the window manager gives for maximising must come as
          // maximising, before the size, or the maximised size would be
          // kept as the size to restore to.
          ReadWmState(h);
          ReportBounds(h);
        }
        break;
      case PropertyNotify:
        if (!h && ServeNextPiece(ev)) break;
        if (h && ev.xproperty.atom == F->NetWmState) ReadWmState(h);
        if (h && ev.xproperty.atom == F->NetFrameExtents) {
          ReadFrameExtents(h);
          if (F->Wins[h].Decorated) ReportBounds(h);
        }
        break;
      case ClientMessage:
        if (h && ev.xclient.message_type == F->WmProtocols && Atom(ev.xclient.data.l[0]) == F->WmDelete)
          InputCloseRequest(h);
        break;
      case FocusIn:
        if (h) {
          if (F->Wins[h].Ic) XSetICFocus(F->Wins[h].Ic);
          if (GetActiveWindow() != h) InputActivate(h);
        }
        break;
      case FocusOut:
        if (h && F->Wins[h].Ic) XUnsetICFocus(F->Wins[h].Ic);
        // The keyboard left one of our framed windows for another program
        // while a borderless popup of that window was active (a drop-down's
        // list): the desktop would take activation from the popup, so we
        // do, and the popup closes as when it loses activation here.
        if (h && ev.xfocus.mode == NotifyNormal && ev.xfocus.detail != NotifyInferior) {
          HWND a = GetActiveWindow();
          DWORD st = a ? static_cast<DWORD>(GetWindowLong(a, GWL_STYLE)) : 0;
          if (a && a != h && (st & WS_POPUP) && (st & WS_CAPTION) != WS_CAPTION && GetParent(a) == h)
            InputActivate(h);
        }
        break;
      case SelectionRequest:
        ServeSelection(ev);
        break;
      case SelectionClear:
        if (ev.xselectionclear.selection == F->Clipboard) InputClipboardLost();
        break;
    }
  }
  return true;
}

// Answers another program's request for the clipboard. Besides text, every
// registered format we hold goes out under each of its names
// (ClipboardFormatTargets), so the grid's cells reach another copy of the
// program and rich text and HTML reach programs that know them by their
// MIME types. An answer larger than one request goes in pieces (INCR).
void TX11Display::ServeSelection(const XEvent& ev) {
  ::Display* d = F->Dpy;
  const XSelectionRequestEvent& rq = ev.xselectionrequest;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = d;
  reply.requestor = rq.requestor;
  reply.selection = rq.selection;
  reply.target = rq.target;
  reply.time = rq.time;
  reply.property = None;
  const Atom prop = rq.property == None ? rq.target : rq.property;
  const Atom plainUtf8 = XInternAtom(d, "text/plain;charset=utf-8", False);
  auto formatAtoms = [&]() {
    std::vector<std::pair<Atom, UINT>> out;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) {
      if (f < 0xC000) continue;
      AnsiString name = GetClipboardFormatName(f);
      if (name.empty()) continue;
      for (const std::string& t : ClipboardFormatTargets(name)) out.push_back({XInternAtom(d, t.c_str(), False), f});
    }
    return out;
  };
  bool have = false;
  Atom type = rq.target;
  std::string out;
  if (rq.target == F->Targets) {
    std::vector<Atom> targets = {F->Targets, F->Utf8, plainUtf8, XA_STRING, F->Text};
    for (auto& [a, f] : formatAtoms()) targets.push_back(a);
    XChangeProperty(d, rq.requestor, prop, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(targets.data()), int(targets.size()));
    reply.property = prop;
  } else if (rq.target == F->Utf8 || rq.target == plainUtf8 || rq.target == XA_STRING || rq.target == F->Text) {
    std::string data = GetClipboardData(CF_TEXT);
    auto z = data.find('\0');
    if (z != std::string::npos) data.resize(z);
    out = rq.target == XA_STRING ? data : AnsiToUtf8(data);
    // Text copied from a Unicode control goes out whole.
    if (rq.target != XA_STRING && IsClipboardFormatAvailable(CF_UNICODETEXT)) {
      std::string w = GetClipboardData(CF_UNICODETEXT);
      std::u16string u;
      for (size_t i = 0; i + 1 < w.size(); i += 2) {
        char16_t c = char16_t(static_cast<unsigned char>(w[i]) | (static_cast<unsigned char>(w[i + 1]) << 8));
        if (!c) break;
        u += c;
      }
      out = WideToUtf8(u);
    }
    if (rq.target == XA_STRING) {
      // Latin-1 wants the 1252 extras as '?'.
      for (char& c : out)
        if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0) c = '?';
    }
    type = rq.target == XA_STRING ? XA_STRING : rq.target == plainUtf8 ? plainUtf8 : F->Utf8;
    have = true;
  } else {
    const Atom rtf = XInternAtom(d, "text/rtf", False), html = XInternAtom(d, "text/html", False);
    for (auto& [a, f] : formatAtoms()) {
      if (a != rq.target) continue;
      out = GetClipboardData(f);
      // The platform's text formats end in a zero byte; a program reading
      // the MIME type would take it for part of the text.
      if (a == rtf || a == html)
        while (!out.empty() && out.back() == '\0') out.pop_back();
      have = true;
      break;
    }
  }
  if (have) {
    F->Sender.Put(d, rq.requestor, prop, type, std::move(out));
    reply.property = prop;
  }
  XSendEvent(d, rq.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  XFlush(d);
}

// The requestor deleted the property: the next piece, or the empty one that
// ends the transfer.
bool TX11Display::ServeNextPiece(const XEvent& ev) { return F->Sender.OnPropertyNotify(F->Dpy, ev.xproperty); }

void TX11Display::DragBegin(IDataObject* data, DWORD okEffects) { F->Dnd->Begin(data, okEffects); }
bool TX11Display::DragOverForeign(TPoint pt, DWORD keyState, DWORD okEffects, DWORD* effect) {
  return F->Dnd->Over(pt, keyState, okEffects, effect);
}
void TX11Display::DragLeaveForeign() { F->Dnd->Leave(); }
DWORD TX11Display::DragDropForeign(TPoint pt, DWORD keyState, DWORD okEffects) {
  return F->Dnd->Drop(pt, keyState, okEffects);
}
void TX11Display::DragEnd() { F->Dnd->End(); }

}  // namespace host
