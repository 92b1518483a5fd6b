// Invalid areas, WM_PAINT, device contexts on windows, the frame and the
// scroll bars the default window procedure draws.
#include <cstdio>
#include <functional>
#include <algorithm>
#include <cairo.h>

#include "host/gdi/gdi.h"
#include "host/win/wininternal.h"

namespace host {

namespace {

// Answers an empty TRect{} when the two do not overlap, so callers test the result with Empty. For
// example, (0,0,10,10) and (5,5,20,20) give (5,5,10,10), while (0,0,10,10) and (10,0,20,10) only
// touch and give the empty rectangle.
TRect Intersect(const TRect& a, const TRect& b) {
  TRect r = Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom));
  if (r.Right <= r.Left || r.Bottom <= r.Top) return TRect{};
  return r;
}

// Zero or negative width or height counts as empty, the same rule Intersect uses for its result.
bool Empty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// The bounding box of both. An empty operand is ignored, so TRect{} works as the starting value of
// an update box. For example, (0,0,10,10) and (20,20,30,30) give (0,0,30,30), which also covers
// the gap between them.
TRect Union(const TRect& a, const TRect& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom));
}

TRect Offset(const TRect& r, int dx, int dy) { return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy); }

// The part of the surface w may draw on: its own rectangle (client or whole)
// cut by every ancestor's client area.
TRect VisibleInSurface(HWND w, bool client) {
  // The origin is the client's or the whole window's, in the root's surface coordinates.
  TPoint o = client ? ClientOriginInSurface(w) : WindowOriginInSurface(w);
  // Both forms end in surface coordinates. A client rectangle is shifted by the client origin. The
  // whole window is built from its own width and height at the window origin.
  TRect r = client ? Offset(ClientRectOf(w), o.X, o.Y) : Rect(o.X, o.Y, o.X + Rec(w).Rect.Width(), o.Y + Rec(w).Rect.Height());
  // Each ancestor up to the root cuts the rectangle to its client area. A child that lies partly
  // outside a parent keeps only the part inside that parent.
  for (HWND p = Rec(w).Parent; p; p = Rec(p).Parent) {
    TPoint po = ClientOriginInSurface(p);
    r = Intersect(r, Offset(ClientRectOf(p), po.X, po.Y));
  }
  return r;
}

// Strict comparisons: rectangles that only share an edge do not overlap.
bool Overlaps(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

}  // namespace

// A DC for w: device (0, 0) is the client (or window) origin; windows that
// cover w (its visible children, siblings in front of it and of each
// ancestor) are cut out of the clip, so each window paints only itself.
HDC MakeWindowDC(HWND w, bool client, const TRect* clientClip) {
  // Every window draws on its root's surface. EnsureSurface runs before that surface is read.
  HWND root = RootOf(w);
  EnsureSurface(root);
  TPoint o = client ? ClientOriginInSurface(w) : WindowOriginInSurface(w);
  TRect vis = VisibleInSurface(w, client);
  // clientClip is given in the coordinates the DC uses, so it is shifted by the same origin o into
  // surface coordinates before cutting.
  if (clientClip) vis = Intersect(vis, Offset(*clientClip, o.X, o.Y));
  // An empty visible area still yields a DC, with a zero clip. Callers get a DC they can draw on,
  // but nothing of it reaches the surface.
  HDC dc = CreateSurfaceDC(Rec(root).Surface, o, Empty(vis) ? Rect(0, 0, 0, 0) : vis);
  // With nothing visible there is nothing to cut out, and a failed DC is passed back as is.
  if (!dc || Empty(vis)) return dc;
  // Siblings share their parent's origin: one lookup per level keeps this
  // linear in the number of windows that could cover w. The covered parts
  // leave the visible region in one step (the caller's own clip stays
  // free, as a paint's SelectClipRgn must not uncover a child).
  std::vector<TRect> covered;
  // Each list is ordered front first: entries before stopAt lie in front of it. Each covering part
  // is stored in DC coordinates (minus o) so that one call can exclude them all.
  auto excludeAll = [&](const std::vector<HWND>& list, HWND stopAt, TPoint base) {
    for (HWND x : list) {
      if (x == stopAt) break;   // the rest lie behind
      if (!(Rec(x).Style & WS_VISIBLE)) continue;
      TRect xr = Offset(Rec(x).Rect, base.X, base.Y);
      if (!Overlaps(xr, vis)) continue;
      covered.push_back(Offset(Intersect(xr, vis), -o.X, -o.Y));
    }
  };
  // All of w's visible children cover it. Their rectangles are relative to w's client origin.
  if (!Rec(w).Children.empty()) excludeAll(Rec(w).Children, nullptr, ClientOriginInSurface(w));
  // At each level, the siblings ahead of x in its parent's list cover x. Their rectangles are
  // relative to that parent's client origin.
  for (HWND x = w; Rec(x).Parent; x = Rec(x).Parent) excludeAll(Rec(Rec(x).Parent).Children, x, ClientOriginInSurface(Rec(x).Parent));
  if (!covered.empty()) ExcludeVisibleRects(dc, covered.data(), static_cast<int>(covered.size()));
  return dc;
}

// Nothing is shown while the root is hidden or there is no display. surfaceRect is in the root's
// surface coordinates.
void PresentWindow(HWND w, const TRect& surfaceRect) {
  if (Empty(surfaceRect)) return;
  HWND root = RootOf(w);
  if (WS().Display && (Rec(root).Style & WS_VISIBLE)) WS().Display->Present(root, surfaceRect);
}

// r is in client coordinates and is cut to the client area; null means the whole client. The call
// fails only for a dead window, and it answers TRUE even when nothing was added.
BOOL InvalidateRect(HWND wnd, const TRect* r, BOOL erase) {
  if (!Alive(wnd)) return FALSE_;
  TRect c = ClientRectOf(wnd);
  TRect a = r ? Intersect(*r, c) : c;
  if (Empty(a)) return TRUE_;
  // One rectangle per window: paints coalesce into their bounding box.
  Rec(wnd).Update = Union(Rec(wnd).Update, a);
  // The erase request stays set until BeginPaint or a full validation takes it.
  if (erase) Rec(wnd).UpdateErase = true;
  return TRUE_;
}

// Only whole-box or whole-width validations change the box. For example, with an update box of
// (0,0,100,100), validating (0,0,100,40) leaves (0,40,100,100), and (0,60,100,100) leaves
// (0,0,100,60). A middle band such as (0,30,100,60), or any narrower rectangle, leaves the box and
// its erase flag as they were.
BOOL ValidateRect(HWND wnd, const TRect* r) {
  if (!Alive(wnd)) return FALSE_;
  if (!r) {
    Rec(wnd).Update = TRect{};
    Rec(wnd).UpdateErase = false;
    return TRUE_;
  }
  TRect u = Rec(wnd).Update;
  if (r->Left <= u.Left && r->Top <= u.Top && r->Right >= u.Right && r->Bottom >= u.Bottom) {
    Rec(wnd).Update = TRect{};
    Rec(wnd).UpdateErase = false;
  } else if (r->Left <= u.Left && r->Right >= u.Right) {
    // Whole-width bands shrink the box; anything else keeps it (over-painting is safe).
    if (r->Top <= u.Top && r->Bottom > u.Top) u.Top = r->Bottom;
    else if (r->Bottom >= u.Bottom && r->Top < u.Bottom) u.Bottom = r->Top;
    // A band that eats the whole box leaves it empty.
    Rec(wnd).Update = Empty(u) ? TRect{} : u;
  }
  return TRUE_;
}

// erase is not used. The box is copied out even when it is empty, and the answer tells whether
// anything is pending.
BOOL GetUpdateRect(HWND wnd, TRect* r, BOOL erase) {
  (void)erase;
  if (!Alive(wnd)) return FALSE_;
  if (r) *r = Rec(wnd).Update;
  return Empty(Rec(wnd).Update) ? FALSE_ : TRUE_;
}

namespace {
// A window is painted when it has an update area or a dirty frame. Windows for which VisibleChain
// fails are skipped, and so are their children.
void PaintNow(HWND w, bool children) {
  if (!Alive(w) || !VisibleChain(w)) return;
  if (!Empty(Rec(w).Update) || Rec(w).NcDirty) {
    // BeginPaint sets PaintCalled. If the handler never calls it, the pending area is dropped
    // here, so WM_PAINT is not sent again for the same area on every pass.
    Rec(w).PaintCalled = false;
    SendMessage(w, WM_PAINT, 0, 0);
    // The handler may destroy the window, so Alive is checked again after the send.
    if (Alive(w) && !Rec(w).PaintCalled) {
      Rec(w).Update = TRect{};
      Rec(w).NcDirty = false;
    }
  }
  if (!children || !Alive(w)) return;
  // The children are copied first because painting may change the list. They are reversed so that
  // those further back paint before those in front of them.
  std::vector<HWND> kids(Rec(w).Children.rbegin(), Rec(w).Children.rend());
  for (HWND c : kids) PaintNow(c, true);
}
}  // namespace

// Paints wnd and then its descendants, each only if something is pending for it.
BOOL UpdateWindow(HWND wnd) {
  if (!Alive(wnd)) return FALSE_;
  PaintNow(wnd, true);
  return TRUE_;
}

// rgn is not used. r applies only to wnd. With RDW_ALLCHILDREN every descendant is invalidated
// whole.
BOOL RedrawWindow(HWND wnd, const TRect* r, void* rgn, UINT flags) {
  (void)rgn;
  if (!Alive(wnd)) return FALSE_;
  if (flags & RDW_INVALIDATE) {
    InvalidateRect(wnd, r, (flags & RDW_ERASE) ? TRUE_ : FALSE_);
    if (flags & RDW_FRAME) Rec(wnd).NcDirty = true;
    if (flags & RDW_ALLCHILDREN) {
      // std::function lets the lambda call itself for each level of descendants.
      std::function<void(HWND)> all = [&](HWND w) {
        for (HWND c : Rec(w).Children) {
          InvalidateRect(c, nullptr, (flags & RDW_ERASE) ? TRUE_ : FALSE_);
          if (flags & RDW_FRAME) Rec(c).NcDirty = true;
          all(c);
        }
      };
      all(wnd);
    }
  }
  // Validation runs after invalidation, so passing both flags ends with r validated.
  if (flags & RDW_VALIDATE) ValidateRect(wnd, r);
  // Children are painted unless RDW_NOCHILDREN is set, and RDW_ALLCHILDREN overrides
  // RDW_NOCHILDREN.
  if (flags & RDW_UPDATENOW) PaintNow(wnd, (flags & RDW_ALLCHILDREN) != 0 || !(flags & RDW_NOCHILDREN));
  return TRUE_;
}

HDC BeginPaint(HWND wnd, PAINTSTRUCT* ps) {
  if (!Alive(wnd) || !ps) return nullptr;
  // Tells PaintNow that the handler took the update area.
  Rec(wnd).PaintCalled = true;
  bool caretHere = WS().Caret.Wnd == wnd && WS().CaretDrawn;
  // The caret is erased before any drawing so that a paint does not leave a copy of it behind.
  // EndPaint draws it again.
  if (caretHere) CaretErase();
  if (Rec(wnd).NcDirty) {
    Rec(wnd).NcDirty = false;
    // The frame is painted first when it is dirty (wParam 1). That handler may destroy the window.
    SendMessage(wnd, WM_NCPAINT, 1, 0);
    if (!Alive(wnd)) return nullptr;
  }
  TRect u = Rec(wnd).Update;
  bool erase = Rec(wnd).UpdateErase;
  // The area is taken and cleared before the handler draws. Invalidations made while painting
  // therefore build a new box for the next pass instead of being lost.
  Rec(wnd).Update = TRect{};
  Rec(wnd).UpdateErase = false;
  ps->rcPaint = u;
  ps->fErase = FALSE_;
  // The DC is clipped to the update box. When only the frame was dirty, the box is empty and the
  // DC draws nothing.
  HDC dc = MakeWindowDC(wnd, true, &u);
  ps->hdc = dc;
  Rec(wnd).InPaint = true;
  if (erase && !Empty(u) && dc) {
    // fErase is TRUE when WM_ERASEBKGND answered 0, meaning the background is still to be erased
    // by the painter.
    ps->fErase = SendMessage(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE_ : TRUE_;
  }
  return dc;
}

// The DC is deleted even if the window died while painting.
BOOL EndPaint(HWND wnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE_;
  if (ps->hdc) DeleteDC(ps->hdc);
  if (!Alive(wnd)) return TRUE_;
  Rec(wnd).InPaint = false;
  TPoint o = ClientOriginInSurface(wnd);
  // Only the painted box, in surface coordinates and cut to what is visible, is handed to the
  // display.
  PresentWindow(wnd, Intersect(Offset(ps->rcPaint, o.X, o.Y), VisibleInSurface(wnd, true)));
  if (WS().Caret.Wnd == wnd) CaretDraw();
  return TRUE_;
}

HDC GetDC(HWND wnd) {
  if (!Alive(wnd)) return nullptr;
  // Drawing through this DC reaches the display only when ReleaseDC presents it.
  return MakeWindowDC(wnd, true, nullptr);
}

HDC GetWindowDC(HWND wnd) {
  if (!Alive(wnd)) return nullptr;
  return MakeWindowDC(wnd, false, nullptr);
}

// Presents the whole visible window, since it cannot know what was drawn. Answers 0 only for a
// null DC.
int ReleaseDC(HWND wnd, HDC dc) {
  if (!dc) return 0;
  DeleteDC(dc);
  if (Alive(wnd)) PresentWindow(wnd, VisibleInSurface(wnd, false));
  return 1;
}

// clip is not used and no pixels are moved. The scrolled area is invalidated with erase and
// repainted from the new positions.
BOOL ScrollWindow(HWND wnd, int dx, int dy, const TRect* scroll, const TRect* clip) {
  (void)clip;
  if (!Alive(wnd)) return FALSE_;
  // Child windows travel with the contents when the whole client scrolls.
  if (!scroll)
    for (HWND c : Rec(wnd).Children) {
      // Each child's rectangle moves, and WM_MOVE carries its new left and top as 16 bits each.
      Rec(c).Rect = Offset(Rec(c).Rect, dx, dy);
      SendMessage(c, WM_MOVE, 0, static_cast<LPARAM>(MakeLong(WORD(Rec(c).Rect.Left), WORD(Rec(c).Rect.Top))));
    }
  InvalidateRect(wnd, scroll, TRUE_);
  // Each child is invalidated whole, frame included.
  for (HWND c : Rec(wnd).Children) InvalidateRect(c, nullptr, TRUE_), Rec(c).NcDirty = true;
  return TRUE_;
}

// ---- the frame ---------------------------------------------------------------------------

namespace {

// The scroll bar's thickness, the longest an arrow gets, the thumb length when there is no page,
// and the size of the corner grip.
constexpr int kBar = 17;

// Geometry in window coordinates. ThumbLen 0 means there is no thumb, and then Thumb is empty.
// TrackLen is the space between the two arrows.
struct TBarGeometry {
  TRect Bar;        // window coordinates
  TRect Thumb;
  bool Vertical = true;
  int Arrow = kBar;
  int TrackLen = 0;
  int ThumbLen = 0;
};

// The vertical bar runs down the right inside the frame. The horizontal bar runs along the bottom.
// Each stops kBar short when the other is visible, which leaves the corner grip.
TBarGeometry BarGeometry(HWND w, int bar) {
  TBarGeometry g;
  TRect f = FrameInsets(w);
  int W = Rec(w).Rect.Width(), H = Rec(w).Rect.Height();
  const TScrollBarState& sb = bar == SB_VERT ? Rec(w).VBar : Rec(w).HBar;
  g.Vertical = bar == SB_VERT;
  if (g.Vertical)
    g.Bar = Rect(W - f.Right - kBar, f.Top, W - f.Right, H - f.Bottom - (Rec(w).HBar.Visible ? kBar : 0));
  else
    g.Bar = Rect(f.Left, H - f.Bottom - kBar, W - f.Right - (Rec(w).VBar.Visible ? kBar : 0), H - f.Bottom);
  int len = g.Vertical ? g.Bar.Height() : g.Bar.Width();
  // Arrows shrink to half the bar when it is shorter than two full arrows.
  g.Arrow = std::min(kBar, len / 2);
  g.TrackLen = std::max(0, len - 2 * g.Arrow);
  int range = sb.Max - sb.Min + 1;
  int page = static_cast<int>(sb.Page);
  // A thumb needs a non-empty range, a page smaller than the range (or, with no page, Max above
  // Min), and a bar that is not disabled. A track shorter than 8 px shows no thumb.
  bool scrollable = range > 0 && (page == 0 ? sb.Max > sb.Min : range > page) && !sb.Disabled;
  if (!scrollable || g.TrackLen < 8) {
    g.ThumbLen = 0;
    g.Thumb = TRect{};
    return g;
  }
  // For example, a bar 200 high gives Arrow 17 and TrackLen 166. Min 0, Max 99 and Page 10 give
  // range 100 and ThumbLen 16. With span 90 and Pos 45, off is 150*45/90 = 75, so the thumb starts
  // 92 px into the bar. The products use long long so large ranges do not overflow.
  g.ThumbLen = page > 0 ? std::max(8, static_cast<int>(static_cast<long long>(g.TrackLen) * page / range)) : kBar;
  g.ThumbLen = std::min(g.ThumbLen, g.TrackLen);
  int span = page > 0 ? range - page : range - 1;
  int pos = std::clamp(sb.Pos, sb.Min, sb.Min + std::max(0, span));
  int off = span > 0 ? static_cast<int>(static_cast<long long>(g.TrackLen - g.ThumbLen) * (pos - sb.Min) / span) : 0;
  int start = g.Arrow + off;
  if (g.Vertical)
    g.Thumb = Rect(g.Bar.Left, g.Bar.Top + start, g.Bar.Right, g.Bar.Top + start + g.ThumbLen);
  else
    g.Thumb = Rect(g.Bar.Left + start, g.Bar.Top, g.Bar.Left + start + g.ThumbLen, g.Bar.Bottom);
  return g;
}

// The track is filled first and the arrows and thumb are drawn over it. The arrows look inactive
// when there is no thumb or the bar is disabled.
void DrawBar(HDC dc, HWND w, int bar) {
  TBarGeometry g = BarGeometry(w, bar);
  const TScrollBarState& sb = bar == SB_VERT ? Rec(w).VBar : Rec(w).HBar;
  HBRUSH track = GetSysColorBrush(COLOR_SCROLLBAR);
  FillRect(dc, &g.Bar, track);
  UINT inactive = (g.ThumbLen == 0 || sb.Disabled) ? DFCS_INACTIVE : 0u;
  TRect a1 = g.Vertical ? Rect(g.Bar.Left, g.Bar.Top, g.Bar.Right, g.Bar.Top + g.Arrow)
                        : Rect(g.Bar.Left, g.Bar.Top, g.Bar.Left + g.Arrow, g.Bar.Bottom);
  TRect a2 = g.Vertical ? Rect(g.Bar.Left, g.Bar.Bottom - g.Arrow, g.Bar.Right, g.Bar.Bottom)
                        : Rect(g.Bar.Right - g.Arrow, g.Bar.Top, g.Bar.Right, g.Bar.Bottom);
  DrawFrameControl(dc, &a1, DFC_SCROLL, (g.Vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | inactive);
  DrawFrameControl(dc, &a2, DFC_SCROLL, (g.Vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | inactive);
  if (g.ThumbLen > 0) {
    TRect t = g.Thumb;
    FillRect(dc, &t, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
  }
}

}  // namespace

// Draws in window coordinates. Only the frame, caption, edges and bars are drawn, since the client
// part is cut out of the clip below.
void DrawNonClient(HWND w) {
  HDC dc = MakeWindowDC(w, false, nullptr);
  if (!dc) return;
  // The client area is not ours to touch here.
  TRect in = NcInsets(w);
  TRect whole = Rect(0, 0, Rec(w).Rect.Width(), Rec(w).Rect.Height());
  ExcludeClipRect(dc, in.Left, in.Top, whole.Right - in.Right, whole.Bottom - in.Bottom);
  TRect f = FrameInsets(w);
  TRect r = whole;
  // Only a top-level window with every WS_CAPTION bit set gets a caption.
  bool captioned = !Rec(w).Parent && (Rec(w).Style & WS_CAPTION) == WS_CAPTION;
  if (captioned || (Rec(w).Style & (WS_THICKFRAME | WS_DLGFRAME))) {
    int fw = f.Left;
    if (fw > 0) {
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      TRect e = r;
      DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
    }
    if (captioned) {
      bool active = WS().Active == w;
      // The caption band lies between the frame edge and the client top. For example, f.Left 4 and
      // f.Top 26 give cap 22, a strip from y 4 to 25, and a close box cap-4 wide at its right.
      int cap = f.Top - f.Left;
      TRect cr = Rect(f.Left, f.Left, whole.Right - f.Right, f.Left + cap - 1);
      FillRect(dc, &cr, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      LOGFONTA lf;
      lf.lfHeight = -12;
      lf.lfWeight = FW_BOLD;
      std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Tahoma");
      HFONT font = CreateFontIndirectA(&lf);
      HGDIOBJ oldFont = SelectObject(dc, font);
      // The title stops cap+2 short of the right end, which leaves room for the close box.
      TRect tr = Rect(cr.Left + 4, cr.Top, cr.Right - cap - 2, cr.Bottom);
      DrawTextA(dc, Rec(w).Text.c_str(), static_cast<int>(Rec(w).Text.size()), &tr,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
      SelectObject(dc, oldFont);
      DeleteObject(font);
      if (Rec(w).Style & WS_SYSMENU) {
        TRect box = Rect(cr.Right - cap + 2, cr.Top + 2, cr.Right - 2, cr.Bottom - 2);
        DrawFrameControl(dc, &box, DFC_CAPTION, DFCS_CAPTIONCLOSE);
      }
    }
  } else if (Rec(w).Style & WS_BORDER) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  TRect inner = Rect(f.Left, f.Top, whole.Right - f.Right, whole.Bottom - f.Bottom);
  if (Rec(w).ExStyle & WS_EX_CLIENTEDGE) {
    // The sunken edge starts 2 px inside the frame inset, or 3 px when a static edge is also set.
    // For example, f.Left 4 with only WS_EX_CLIENTEDGE puts it at (2, f.Top-2) to (W-2, H-2).
    int base = f.Left - 2 - ((Rec(w).ExStyle & WS_EX_STATICEDGE) ? 1 : 0);
    TRect e = Rect(base, f.Top - (f.Left - base), whole.Right - base, whole.Bottom - base);
    DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
  } else if (Rec(w).ExStyle & WS_EX_STATICEDGE) {
    TRect e = Rect(f.Left - 1, f.Top - 1, whole.Right - f.Right + 1, whole.Bottom - f.Bottom + 1);
    DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  }
  if (Rec(w).VBar.Visible) DrawBar(dc, w, SB_VERT);
  if (Rec(w).HBar.Visible) DrawBar(dc, w, SB_HORZ);
  if (Rec(w).VBar.Visible && Rec(w).HBar.Visible) {
    // The square left between the two bars when both are shown.
    TRect grip = Rect(inner.Right - kBar, inner.Bottom - kBar, inner.Right, inner.Bottom);
    FillRect(dc, &grip, GetSysColorBrush(COLOR_BTNFACE));
  }
  DeleteDC(dc);
  TPoint o = WindowOriginInSurface(w);
  // The whole window, cut to what is visible, is handed to the display.
  PresentWindow(w, Intersect(Offset(whole, o.X, o.Y), VisibleInSurface(w, false)));
}

// p is in window coordinates and each bar is hit-tested whole, arrows included. HTNOWHERE is 0,
// which lets WM_NCHITTEST test the answer as false.
LRESULT ScrollBarHitTest(HWND w, TPoint p) {
  auto in = [](const TRect& r, TPoint q) { return q.X >= r.Left && q.X < r.Right && q.Y >= r.Top && q.Y < r.Bottom; };
  if (Rec(w).VBar.Visible && in(BarGeometry(w, SB_VERT).Bar, p)) return HTVSCROLL;
  if (Rec(w).HBar.Visible && in(BarGeometry(w, SB_HORZ).Bar, p)) return HTHSCROLL;
  return HTNOWHERE;
}

namespace {

// The position travels in the high word, so it is cut to 16 bits.
void SendScroll(HWND w, int bar, WORD code, int pos) {
  UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  SendMessage(w, msg, static_cast<WPARAM>(MakeLong(code, static_cast<WORD>(pos))), 0);
}

// Screen to window coordinates, from the window's screen rectangle.
TPoint ToWindow(HWND w, TPoint screen) {
  TRect wr;
  GetWindowRect(w, &wr);
  return Point(screen.X - wr.Left, screen.Y - wr.Top);
}

}  // namespace

namespace {
// Which part of the bar lies under p (window coordinates), as the track numbers them.
int PartAt(HWND w, int bar, TPoint p) {
  // The parts are: 0 none, 1 first arrow, 2 page before the thumb, 3 thumb, 4 page after the
  // thumb, 5 last arrow.
  TBarGeometry g = BarGeometry(w, bar);
  int c = g.Vertical ? p.Y - g.Bar.Top : p.X - g.Bar.Left;
  int len = g.Vertical ? g.Bar.Height() : g.Bar.Width();
  int across = g.Vertical ? p.X - g.Bar.Left : p.Y - g.Bar.Top;
  // Points outside the bar's thickness or length hit nothing.
  if (across < 0 || across >= kBar || c < 0 || c >= len) return 0;
  if (c < g.Arrow) return 1;
  if (c >= len - g.Arrow) return 5;
  // Without a thumb, the track between the arrows is part 0.
  if (g.ThumbLen == 0) return 0;
  int thumbStart = g.Vertical ? g.Thumb.Top - g.Bar.Top : g.Thumb.Left - g.Bar.Left;
  if (c < thumbStart) return 2;
  if (c >= thumbStart + g.ThumbLen) return 4;
  return 3;
}

// Part 5, and anything else, gives SB_LINEDOWN. The repeat timer calls this only for parts 1, 2, 4
// and 5.
WORD CodeOfPart(int part) {
  switch (part) {
    case 1: return SB_LINEUP;
    case 2: return SB_PAGEUP;
    case 4: return SB_PAGEDOWN;
    default: return SB_LINEDOWN;
  }
}

// Held arrows and page areas repeat: first after 400 ms, then every 100 ms,
// while the pointer stays on the part that was pressed.
void ArmRepeat(UINT ms) {
  // Each call kills the running timer and starts a new one, so every tick replaces itself with a
  // 100 ms timer. The chain stops once ScrollTrackEnd clears the track.
  TScrollTrack& t = WS().Track;
  if (t.Timer) KillTimer(nullptr, t.Timer);
  t.Timer = SetTimer(nullptr, 0, ms, [](HWND, UINT, UINT_PTR, DWORD) {
    TScrollTrack& tr = WS().Track;
    if (!Alive(tr.Wnd) || tr.Part == 3 || tr.Part == 0) return;
    TPoint cur = WS().Cursor;
    TRect wr;
    GetWindowRect(tr.Wnd, &wr);
    // While the pointer is off the pressed part, the tick sends nothing but keeps the repeat
    // armed, so returning to the part resumes scrolling.
    if (PartAt(tr.Wnd, tr.Bar, Point(cur.X - wr.Left, cur.Y - wr.Top)) == tr.Part)
      SendMessage(tr.Wnd, tr.Bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, CodeOfPart(tr.Part), 0);
    if (WS().Track.Wnd) ArmRepeat(100);
  });
}
}  // namespace

// The desktop's own sizing loop, for the edges a borderless popup answers
// from WM_NCHITTEST: each move offers the new bounds through WM_SIZING
// (which may change them) and then applies them.
void StartSizeTrack(HWND w, LRESULT hit, TPoint screenPt) {
  // Any earlier sizing state is reset. HTRIGHT and HTBOTTOM map to their edges, and any other hit
  // maps to the bottom-right corner. The start rectangle is in screen coordinates.
  TSizeTrack& t = WS().Sizing;
  t = TSizeTrack{};
  t.Wnd = w;
  t.Edge = hit == HTRIGHT ? int(WMSZ_RIGHT) : hit == HTBOTTOM ? int(WMSZ_BOTTOM) : int(WMSZ_BOTTOMRIGHT);
  t.Start = screenPt;
  GetWindowRect(w, &t.StartRect);
}

void SizeTrackMove(TPoint screenPt) {
  // Works on a copy, so the loop's state is not changed while WM_SIZING runs.
  TSizeTrack t = WS().Sizing;
  if (!IsWindow(t.Wnd)) return;
  TRect r = t.StartRect;
  // Each edge moves by the pointer's distance from the start and keeps a size of at least 1. For
  // example, start (300,200), rect (100,100,300,200) and pointer (320,190) at the corner give
  // (100,100,320,190).
  if (t.Edge != int(WMSZ_BOTTOM)) r.Right = std::max(r.Left + 1, r.Right + screenPt.X - t.Start.X);
  if (t.Edge != int(WMSZ_RIGHT)) r.Bottom = std::max(r.Top + 1, r.Bottom + screenPt.Y - t.Start.Y);
  SendMessage(t.Wnd, WM_SIZING, static_cast<WPARAM>(t.Edge), reinterpret_cast<LPARAM>(&r));
  // The WM_SIZING handler may destroy the window.
  if (!IsWindow(t.Wnd)) return;
  SetWindowPos(t.Wnd, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// p is in window coordinates, and a disabled bar ignores presses. Arrows and page areas send their
// first message at once and repeat after 400 ms. A press on a track without a thumb starts no
// track.
void StartScrollTrack(HWND w, int bar, TPoint p) {
  TBarGeometry g = BarGeometry(w, bar);
  const TScrollBarState& sb = bar == SB_VERT ? Rec(w).VBar : Rec(w).HBar;
  if (sb.Disabled) return;
  int c = g.Vertical ? p.Y - g.Bar.Top : p.X - g.Bar.Left;
  int len = g.Vertical ? g.Bar.Height() : g.Bar.Width();
  int thumbStart = g.ThumbLen ? (g.Vertical ? g.Thumb.Top - g.Bar.Top : g.Thumb.Left - g.Bar.Left) : -1;
  TScrollTrack& t = WS().Track;
  t = TScrollTrack{};
  t.Wnd = w;
  t.Bar = bar;
  if (c < g.Arrow) {
    t.Part = 1;
    SendScroll(w, bar, SB_LINEUP, 0);
  } else if (c >= len - g.Arrow) {
    t.Part = 5;
    SendScroll(w, bar, SB_LINEDOWN, 0);
  } else if (g.ThumbLen == 0) {
    t.Wnd = nullptr;
  } else if (c < thumbStart) {
    t.Part = 2;
    SendScroll(w, bar, SB_PAGEUP, 0);
  } else if (c >= thumbStart + g.ThumbLen) {
    t.Part = 4;
    SendScroll(w, bar, SB_PAGEDOWN, 0);
  } else {
    t.Part = 3;
    // A thumb press sends nothing yet. It records where in the thumb it was grabbed and starts
    // TrackPos at Pos.
    t.GrabOffset = c - thumbStart;
    TScrollBarState& s = bar == SB_VERT ? Rec(w).VBar : Rec(w).HBar;
    s.TrackPos = s.Pos;
  }
  if (WS().Track.Wnd && WS().Track.Part != 3) ArmRepeat(400);
}

namespace {
// The thumb's start within the track is the pointer minus the arrow and the grab offset, clamped
// to the room left beside the thumb, and mapped with rounding onto Min..Min+span. For example,
// room 150, span 90 and c 75 give 0 + (6750+75)/150 = 45.
int TrackPosFor(HWND w, int bar, TPoint p, int grabOffset) {
  TBarGeometry g = BarGeometry(w, bar);
  const TScrollBarState& sb = bar == SB_VERT ? Rec(w).VBar : Rec(w).HBar;
  int c = (g.Vertical ? p.Y - g.Bar.Top : p.X - g.Bar.Left) - g.Arrow - grabOffset;
  int room = g.TrackLen - g.ThumbLen;
  int range = sb.Max - sb.Min + 1;
  int span = sb.Page > 0 ? range - static_cast<int>(sb.Page) : range - 1;
  // With no room or no span, every point maps to Min.
  if (room <= 0 || span <= 0) return sb.Min;
  c = std::clamp(c, 0, room);
  return sb.Min + static_cast<int>((static_cast<long long>(c) * span + room / 2) / room);
}
}  // namespace

void ScrollTrackMove(TPoint screen) {
  TScrollTrack& t = WS().Track;
  if (!Alive(t.Wnd) || t.Part != 3) return;
  HWND w = t.Wnd;
  int pos = TrackPosFor(w, t.Bar, ToWindow(w, screen), t.GrabOffset);
  TScrollBarState& s = t.Bar == SB_VERT ? Rec(w).VBar : Rec(w).HBar;
  // Pointer moves that keep the same position send nothing.
  if (pos == s.TrackPos) return;
  s.TrackPos = pos;
  SendScroll(w, t.Bar, SB_THUMBTRACK, pos);
}

void ScrollTrackEnd(TPoint screen) {
  // A copy, since the live track is reset before SB_ENDSCROLL.
  TScrollTrack t = WS().Track;
  if (t.Timer) KillTimer(nullptr, t.Timer);
  WS().Track.Timer = 0;
  if (Alive(t.Wnd) && t.Part == 3) {
    int pos = TrackPosFor(t.Wnd, t.Bar, ToWindow(t.Wnd, screen), t.GrabOffset);
    (t.Bar == SB_VERT ? Rec(t.Wnd).VBar : Rec(t.Wnd).HBar).TrackPos = pos;
    // The track lasts through SB_THUMBPOSITION: its receiver reads where the
    // thumb was let go from nTrackPos, since the message's 16 bits cannot
    // carry a large position and the bar's own position is still the old one.
    SendScroll(t.Wnd, t.Bar, SB_THUMBPOSITION, pos);
  }
  // SB_ENDSCROLL ends every kind of track, including arrow and page presses.
  WS().Track = TScrollTrack{};
  if (Alive(t.Wnd)) SendScroll(t.Wnd, t.Bar, SB_ENDSCROLL, 0);
}

// ---- scroll bar API ------------------------------------------------------------------------

namespace {
// SB_BOTH and any other value answer nullptr, so the single-bar calls fail for them.
TScrollBarState* BarOf(HWND w, int bar) {
  if (!Alive(w)) return nullptr;
  if (bar == SB_VERT) return &Rec(w).VBar;
  if (bar == SB_HORZ) return &Rec(w).HBar;
  return nullptr;
}

// The frame is redrawn and the style bits are brought in line with the bars' visibility. WM_SIZE
// carries the client size, read after the bits change, as 16 bits each.
void FrameChanged(HWND w) {
  Rec(w).NcDirty = true;
  if (Rec(w).VBar.Visible) Rec(w).Style |= WS_VSCROLL; else Rec(w).Style &= ~WS_VSCROLL;
  if (Rec(w).HBar.Visible) Rec(w).Style |= WS_HSCROLL; else Rec(w).Style &= ~WS_HSCROLL;
  TRect c = ClientRectOf(w);
  InvalidateRect(w, nullptr, TRUE_);
  SendMessage(w, WM_SIZE, SIZE_RESTORED, static_cast<LPARAM>(MakeLong(WORD(c.Width()), WORD(c.Height()))));
}

// The top position is Max-Page+1 with a page, and Max without one. For example, Min 0, Max 99 and
// Page 10 allow 0..90, and Page 0 allows 0..99. Max below Min pins Pos at Min.
void ClampPos(TScrollBarState& s) {
  int span = s.Page > 0 ? s.Max - s.Min + 1 - static_cast<int>(s.Page) : s.Max - s.Min;
  s.Pos = std::clamp(s.Pos, s.Min, s.Min + std::max(0, span));
}
}  // namespace

// The masked fields are applied first and clamped after, so a new position and a new range can
// arrive in one call. Answers the clamped position, or 0 for a bad bar or a null info.
int SetScrollInfo(HWND wnd, int bar, const SCROLLINFO* si, BOOL redraw) {
  TScrollBarState* s = BarOf(wnd, bar);
  if (!s || !si) return 0;
  if (si->fMask & SIF_RANGE) {
    s->Min = si->nMin;
    s->Max = si->nMax;
  }
  if (si->fMask & SIF_PAGE) s->Page = si->nPage;
  if (si->fMask & SIF_POS) s->Pos = si->nPos;
  ClampPos(*s);
  // Visibility is decided only when the range or page is given. SIF_DISABLENOSCROLL keeps a bar
  // that cannot scroll shown but disabled, and a bar that can scroll again is enabled.
  if (si->fMask & (SIF_RANGE | SIF_PAGE)) {
    int range = s->Max - s->Min + 1;
    bool scrollable = s->Max > s->Min && (s->Page == 0 || range > static_cast<int>(s->Page));
    bool show = scrollable || (si->fMask & SIF_DISABLENOSCROLL);
    s->Disabled = !scrollable && (si->fMask & SIF_DISABLENOSCROLL);
    if (show != s->Visible) {
      s->Visible = show;
      // A change in visibility changes the client size, so FrameChanged redraws, resizes and
      // answers at once.
      FrameChanged(wnd);
      return s->Pos;
    }
  }
  // redraw only adds a frame repaint; it never clears one already pending.
  Rec(wnd).NcDirty = Rec(wnd).NcDirty || redraw;
  return s->Pos;
}

BOOL GetScrollInfo(HWND wnd, int bar, SCROLLINFO* si) {
  TScrollBarState* s = BarOf(wnd, bar);
  if (!s || !si) return FALSE_;
  if (si->fMask & SIF_RANGE) {
    si->nMin = s->Min;
    si->nMax = s->Max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = s->Page;
  if (si->fMask & SIF_POS) si->nPos = s->Pos;
  // While a track on this bar is active, its TrackPos is answered; otherwise the position.
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = WS().Track.Wnd == wnd && WS().Track.Bar == bar ? s->TrackPos : s->Pos;
  return TRUE_;
}

// Answers the position before the change. The new one is clamped, and no scroll message is sent.
int SetScrollPos(HWND wnd, int bar, int pos, BOOL redraw) {
  TScrollBarState* s = BarOf(wnd, bar);
  if (!s) return 0;
  int old = s->Pos;
  s->Pos = pos;
  ClampPos(*s);
  if (redraw) Rec(wnd).NcDirty = true;
  return old;
}

int GetScrollPos(HWND wnd, int bar) {
  TScrollBarState* s = BarOf(wnd, bar);
  return s ? s->Pos : 0;
}

// Goes through SetScrollInfo, so the bar may appear or disappear. Always answers TRUE.
BOOL SetScrollRange(HWND wnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = minPos;
  si.nMax = maxPos;
  SetScrollInfo(wnd, bar, &si, redraw);
  return TRUE_;
}

BOOL GetScrollRange(HWND wnd, int bar, int* minPos, int* maxPos) {
  TScrollBarState* s = BarOf(wnd, bar);
  if (!s) return FALSE_;
  if (minPos) *minPos = s->Min;
  if (maxPos) *maxPos = s->Max;
  return TRUE_;
}

// FrameChanged runs only when a bar's visibility really changes, so repeated calls send no
// WM_SIZE.
BOOL ShowScrollBar(HWND wnd, int bar, BOOL show) {
  if (!Alive(wnd)) return FALSE_;
  bool changed = false;
  auto apply = [&](TScrollBarState& s) {
    if (s.Visible != static_cast<bool>(show)) {
      s.Visible = show;
      changed = true;
    }
  };
  if (bar == SB_VERT || bar == SB_BOTH) apply(Rec(wnd).VBar);
  if (bar == SB_HORZ || bar == SB_BOTH) apply(Rec(wnd).HBar);
  if (changed) FrameChanged(wnd);
  return TRUE_;
}

BOOL EnableScrollBar(HWND wnd, UINT bar, UINT arrows) {
  if (!Alive(wnd)) return FALSE_;
  // Only ESB_DISABLE_BOTH disables; any other value enables the bar again. A disabled bar has no
  // thumb, draws its arrows inactive and ignores presses.
  bool dis = arrows == ESB_DISABLE_BOTH;
  if (bar == SB_VERT || bar == SB_BOTH) Rec(wnd).VBar.Disabled = dis;
  if (bar == SB_HORZ || bar == SB_BOTH) Rec(wnd).HBar.Disabled = dis;
  Rec(wnd).NcDirty = true;
  return TRUE_;
}

// ---- the default window procedure ---------------------------------------------------------

LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
  if (!Alive(wnd)) return 0;
  switch (msg) {
    case WM_NCCREATE: return 1;
    // Takes the update area and paints a dirty frame, with the background erased when it was asked
    // for.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(wnd, &ps);
      EndPaint(wnd, &ps);
      return 0;
    }
    case WM_NCPAINT:
      DrawNonClient(wnd);
      return 0;
    // wParam is the paint DC. Answering 1 makes BeginPaint report the background as erased.
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(w);
      TRect c = ClientRectOf(wnd);
      HBRUSH b = CreateSolidBrush(ColorToRGB(Rec(wnd).Background));
      FillRect(dc, &c, b);
      DeleteObject(b);
      return 1;
    }
    case WM_SETTEXT: {
      // lParam points to an AnsiString, and null sets an empty text. Only a top-level window
      // passes its title to the display and redraws its caption.
      const AnsiString* t = reinterpret_cast<const AnsiString*>(l);
      Rec(wnd).Text = t ? *t : AnsiString();
      if (!Rec(wnd).Parent) {
        if (WS().Display) WS().Display->WindowTitle(wnd, Rec(wnd).Text);
        Rec(wnd).NcDirty = true;
      }
      return 1;
    }
    case WM_GETTEXT: {
      // lParam is an AnsiString to fill, or null. The length is answered either way.
      AnsiString* t = reinterpret_cast<AnsiString*>(l);
      if (t) *t = Rec(wnd).Text;
      return static_cast<LRESULT>(Rec(wnd).Text.size());
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(Rec(wnd).Text.size());
    case WM_CLOSE:
      DestroyWindow(wnd);
      return 0;
    case WM_ACTIVATE:
      // Activation gives the window the focus unless the focus already lies inside it.
      if (LoWord(static_cast<DWORD>(w)) != WA_INACTIVE && !IsChild(wnd, GetFocus())) SetFocus(wnd);
      return 0;
    case WM_SETCURSOR: {
      // The parent decides first and wins by answering nonzero.
      if (Rec(wnd).Parent && SendMessage(Rec(wnd).Parent, WM_SETCURSOR, w, l)) return 1;
      if (LoWord(static_cast<DWORD>(l)) == HTCLIENT) {
        SetCursor(Rec(wnd).Cursor ? Rec(wnd).Cursor : LoadCursor(nullptr, IDC_ARROW));
        return 1;
      }
      // The sizing edges a borderless popup answers show the sizing arrows.
      switch (LoWord(static_cast<DWORD>(l))) {
        case HTBOTTOMRIGHT: SetCursor(LoadCursor(nullptr, IDC_SIZENWSE)); return 1;
        case HTRIGHT: SetCursor(LoadCursor(nullptr, IDC_SIZEWE)); return 1;
        case HTBOTTOM: SetCursor(LoadCursor(nullptr, IDC_SIZENS)); return 1;
        default: break;
      }
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      return 0;
    }
    case WM_NCHITTEST: {
      // lParam holds a screen point in two signed 16-bit halves, so negative coordinates keep
      // their sign.
      TPoint p = Point(static_cast<short>(LoWord(static_cast<DWORD>(l))), static_cast<short>(HiWord(static_cast<DWORD>(l))));
      TRect wr;
      GetWindowRect(wnd, &wr);
      p.X -= wr.Left;
      p.Y -= wr.Top;
      if (p.X < 0 || p.Y < 0 || p.X >= wr.Width() || p.Y >= wr.Height()) return HTNOWHERE;
      TRect in = NcInsets(wnd);
      // The order is: outside answers HTNOWHERE, then the client, then the scroll bars, then the
      // caption band of a captioned top-level window (its right cap pixels being the close box),
      // and everything else is HTBORDER. The sizing codes come only from a window's own handler.
      if (p.X >= in.Left && p.Y >= in.Top && p.X < wr.Width() - in.Right && p.Y < wr.Height() - in.Bottom) return HTCLIENT;
      if (LRESULT h = ScrollBarHitTest(wnd, p)) return h;
      TRect f = FrameInsets(wnd);
      if (!Rec(wnd).Parent && (Rec(wnd).Style & WS_CAPTION) == WS_CAPTION && p.Y >= f.Left && p.Y < f.Top) {
        int cap = f.Top - f.Left;
        if ((Rec(wnd).Style & WS_SYSMENU) && p.X >= wr.Width() - f.Right - cap) return HTCLOSE;
        return HTCAPTION;
      }
      return HTBORDER;
    }
    case WM_NCLBUTTONDOWN: {
      TPoint p = Point(static_cast<short>(LoWord(static_cast<DWORD>(l))), static_cast<short>(HiWord(static_cast<DWORD>(l))));
      TRect wr;
      GetWindowRect(wnd, &wr);
      p.X -= wr.Left;
      p.Y -= wr.Top;
      // wParam is the hit code from WM_NCHITTEST. The close is posted, so the window outlives this
      // message.
      if (w == HTVSCROLL) StartScrollTrack(wnd, SB_VERT, p);
      else if (w == HTHSCROLL) StartScrollTrack(wnd, SB_HORZ, p);
      else if (w == HTCLOSE) PostMessage(wnd, WM_CLOSE, 0, 0);
      else if (!Rec(wnd).Parent && (w == HTRIGHT || w == HTBOTTOM || w == HTBOTTOMRIGHT))
        StartSizeTrack(wnd, static_cast<LRESULT>(w), WS().Cursor);   // the pointer, as the desktop's loop takes it
      return 0;
    }
    case WM_MOUSEWHEEL:
      // Wheel turns pass up to the parent; a top-level window drops them.
      if (Rec(wnd).Parent) return SendMessage(Rec(wnd).Parent, msg, w, l);
      return 0;
    // Bit 29 of lParam is set when Alt is held.
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the top-level window holding the focus, as the desktop
      // does; a control that leaves the key alone passes it on here.
      if (w == VK_F4 && (l & (1 << 29))) PostMessage(GetAncestorRoot(wnd), WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSCHAR:
    // The other system keys are swallowed.
    case WM_SYSKEYUP:
      return 0;
  }
  return 0;
}

}  // namespace host
