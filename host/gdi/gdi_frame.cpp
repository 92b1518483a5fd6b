// The platform's 3-D frames and frame controls, drawn in the classic scheme
// from whole-pixel fills.
#include <algorithm>
#include <cmath>

#include "host/gdi/gdiint.h"

namespace host {

namespace {

// Draws the platform's 3-D edges and frame controls entirely from one-pixel-or-larger fills with
// system-colour brushes, plus FrameRect and, for unknown caption glyphs, DrawTextA. DrawEdge peels
// one or two rings off a copy of the rectangle through Ring, each ring shrinking it by a pixel on
// every side it drew. DrawFrameControl picks a painter by control type, and most painters draw a
// push-button or sunken base through DrawEdge before adding a glyph on top. Fill silently ignores
// empty or inverted rectangles, so callers can pass degenerate sizes without checks.
void Fill(HDC dc, int l, int t, int r, int b, int sysColor) {
  if (r <= l || b <= t) return;
  TRect rc{l, t, r, b};
  FillRect(dc, &rc, GetSysColorBrush(sysColor));
}

// One ring of an edge: top-left colour on the left and top sides, the other
// on the right and bottom, which own the corners they share.
void Ring(HDC dc, TRect& r, UINT flags, int tl, int br) {
  // Left and top stop one pixel short when the opposite side is drawn, leaving that shared corner
  // to the bottom-right colour.
  if (flags & BF_LEFT) Fill(dc, r.Left, r.Top, r.Left + 1, r.Bottom - ((flags & BF_BOTTOM) ? 1 : 0), tl);
  if (flags & BF_TOP) Fill(dc, r.Left, r.Top, r.Right - ((flags & BF_RIGHT) ? 1 : 0), r.Top + 1, tl);
  if (flags & BF_RIGHT) Fill(dc, r.Right - 1, r.Top, r.Right, r.Bottom, br);
  if (flags & BF_BOTTOM) Fill(dc, r.Left, r.Bottom - 1, r.Right, r.Bottom, br);
  // Shrinking only the drawn sides lets the next ring land just inside this one.
  if (flags & BF_LEFT) ++r.Left;
  if (flags & BF_TOP) ++r.Top;
  if (flags & BF_RIGHT) --r.Right;
  if (flags & BF_BOTTOM) --r.Bottom;
}

}  // namespace

BOOL DrawEdge(HDC dc, TRect* rect, UINT edge, UINT flags) {
  // The caller's rectangle is changed only when BF_ADJUST is set; a null dc or rect draws nothing.
  if (!dc || !rect) return FALSE_;
  TRect r = *rect;
  UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  bool soft = flags & BF_SOFT;
  // Mono and flat override raised or sunken shading; BF_SOFT swaps which light colour goes on the
  // outer versus the inner ring.
  auto ringColors = [&](bool isOuter, UINT kind, int& tl, int& br) {
    if (flags & BF_MONO) {
      tl = br = isOuter ? COLOR_WINDOWFRAME : COLOR_WINDOW;
    } else if (flags & BF_FLAT) {
      tl = br = isOuter ? COLOR_BTNSHADOW : COLOR_BTNFACE;
    } else if (kind & (BDR_RAISEDOUTER | BDR_RAISEDINNER)) {
      if (isOuter) { tl = soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT; br = COLOR_3DDKSHADOW; }
      else { tl = soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT; br = COLOR_BTNSHADOW; }
    } else {
      if (isOuter) { tl = soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW; br = COLOR_BTNHIGHLIGHT; }
      else { tl = soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW; br = COLOR_3DLIGHT; }
    }
  };
  int tl, br;
  // The outer ring must come first because Ring shrinks r, putting the inner ring inside it.
  if (outer) {
    ringColors(true, outer, tl, br);
    Ring(dc, r, flags, tl, br);
  }
  if (inner) {
    ringColors(false, inner, tl, br);
    Ring(dc, r, flags, tl, br);
  }
  // The middle fill covers only what the rings left.
  if (flags & BF_MIDDLE) Fill(dc, r.Left, r.Top, r.Right, r.Bottom, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE);
  if (flags & BF_ADJUST) *rect = r;
  return TRUE_;
}

namespace {

TRect CenteredSquare(const TRect& r) {
  // For a 20 x 12 rect at the origin, s = 12, l = 4, t = 0, giving {4, 0, 16, 12}; an odd leftover
  // pixel goes to the right or bottom.
  int s = std::min(r.Width(), r.Height());
  int l = r.Left + (r.Width() - s) / 2, t = r.Top + (r.Height() - s) / 2;
  return TRect{l, t, l + s, t + s};
}

void PushButton(HDC dc, TRect& r, UINT state) {
  // A checked push button is drawn pressed just like a pushed one.
  bool down = state & (DFCS_PUSHED | DFCS_CHECKED);
  UINT flags = BF_RECT | BF_SOFT | BF_ADJUST;
  if (!(state & DFCS_TRANSPARENT)) flags |= BF_MIDDLE;
  if (state & DFCS_FLAT) flags |= BF_FLAT;
  if (state & DFCS_MONO) flags |= BF_MONO;
  // The pressed look uses two FrameRect rings instead of DrawEdge, then shrinks r by two to match
  // what BF_ADJUST would do.
  if (down && !(state & (DFCS_FLAT | DFCS_MONO))) {
    // A pressed button: a dark frame and a shadow line inside it.
    TRect f = r;
    FrameRect(dc, &f, GetSysColorBrush(COLOR_3DDKSHADOW));
    f = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    FrameRect(dc, &f, GetSysColorBrush(COLOR_BTNSHADOW));
    if (flags & BF_MIDDLE) Fill(dc, r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2, COLOR_BTNFACE);
    r = {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
    return;
  }
  // BF_ADJUST makes DrawEdge shrink r to the face.
  DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, flags);
}

// The classic check mark: a 7 x 7 "V" of three-pixel-high columns.
void CheckMark(HDC dc, const TRect& box, int color) {
  int ox = box.Left + (box.Width() - 7) / 2, oy = box.Top + (box.Height() - 7) / 2;
  for (int i = 0; i < 7; ++i) {
    // Column tops run 2, 3, 4 then 3, 2, 1, 0, so the lowest point is column 2, covering rows 4 to
    // 6 inside the 7 x 7 box.
    int top = i <= 2 ? 2 + i : 6 - i;
    Fill(dc, ox + i, oy + top, ox + i + 1, oy + top + 3, color);
  }
}

void CheckBox(HDC dc, const TRect& rect, UINT state) {
  TRect r = CenteredSquare(rect);
  UINT flags = BF_RECT | BF_ADJUST;
  if (state & DFCS_FLAT) flags |= BF_FLAT;
  if (state & DFCS_MONO) flags |= BF_MONO;
  DrawEdge(dc, &r, EDGE_SUNKEN, flags);
  // A checked three-state box is greyed to show the indeterminate state.
  bool grey = (state & (DFCS_PUSHED | DFCS_INACTIVE)) || ((state & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED));
  // r has already been shrunk past the sunken edge, so this fills only the interior.
  Fill(dc, r.Left, r.Top, r.Right, r.Bottom, grey ? COLOR_BTNFACE : COLOR_WINDOW);
  if (state & DFCS_CHECKED)
    CheckMark(dc, r, (state & (DFCS_INACTIVE | DFCS_BUTTON3STATE)) ? COLOR_BTNSHADOW : COLOR_BTNTEXT);
}

// A round button drawn pixel by pixel: two rings, shaded dark on the upper
// left and light on the lower right like the sunken square of a check box,
// around a white face with an optional dot.
void RadioButton(HDC dc, const TRect& rect, UINT state) {
  TRect r = CenteredSquare(rect);
  int n = r.Width();
  if (n <= 0) return;
  // c is the centre in pixel coordinates; for n = 12, c = 5.5 and outer = 6.
  double c = (n - 1) / 2.0, outer = n / 2.0;
  bool grey = state & (DFCS_PUSHED | DFCS_INACTIVE);
  int dot = (state & DFCS_INACTIVE) ? COLOR_BTNSHADOW : COLOR_BTNTEXT;
  // For n = 12 the dot radius is 2; it never drops below 1.
  double dotRadius = std::max(1.0, n / 6.0);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      double d = std::hypot(x - c, y - c);
      // Pixels above the anti-diagonal take the dark shades, the rest the light ones.
      bool upperLeft = x + y < n - 1;
      int colour;
      // Pixels outside the circle are left untouched, keeping the background.
      if (d > outer) continue;
      else if (d > outer - 1) colour = upperLeft ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
      else if (d > outer - 2) colour = upperLeft ? COLOR_3DDKSHADOW : COLOR_3DLIGHT;
      else if ((state & DFCS_CHECKED) && d <= dotRadius) colour = dot;
      else colour = grey ? COLOR_BTNFACE : COLOR_WINDOW;
      Fill(dc, r.Left + x, r.Top + y, r.Left + x + 1, r.Top + y + 1, colour);
    }
  }
}

// A filled triangle of whole-pixel rows pointing in direction dir
// (0 up, 1 down, 2 left, 3 right), centred in r.
void Arrow(HDC dc, const TRect& r, int dir, int color, int shift) {
  int s = std::min(r.Width(), r.Height());
  // base is odd and at least 3: s = 16 gives 7 and depth 4; s = 12 gives 5 and depth 3.
  int base = std::max(3, (s * 7 / 16) | 1), depth = (base + 1) / 2;
  bool vertical = dir <= 1;
  // The base-by-depth bounding box is centred, then nudged by shift.
  int cx = r.Left + (r.Width() - (vertical ? base : depth)) / 2 + shift;
  int cy = r.Top + (r.Height() - (vertical ? depth : base)) / 2 + shift;
  for (int i = 0; i < depth; ++i) {
    // Up and left rows grow from 1 to base; down and right shrink from base to 1.
    int len = (dir == 0 || dir == 2) ? 1 + 2 * i : base - 2 * i;
    int off = (base - len) / 2;
    if (vertical) Fill(dc, cx + off, cy + i, cx + off + len, cy + i + 1, color);
    else Fill(dc, cx + i, cy + off, cx + i + 1, cy + off + len, color);
  }
}

void ScrollButton(HDC dc, TRect& r, UINT state) {
  // The low byte names the button kind.
  UINT kind = state & 0xFF;
  if (kind == DFCS_SCROLLSIZEGRIP) {
    Fill(dc, r.Left, r.Top, r.Right, r.Bottom, COLOR_BTNFACE);
    int s = std::min(r.Width(), r.Height());
    // Diagonal grip lines start every four pixels; for s = 12 they begin at k = 0, 4 and 8, each a
    // highlight pixel over a two-pixel shadow clipped to the bottom.
    for (int k = 0; k + 3 <= s; k += 4) {
      for (int i = 0; i < s - k; ++i) {
        int x = r.Right - 1 - i, y = r.Bottom - s + k + i;
        Fill(dc, x, y, x + 1, y + 1, COLOR_BTNHIGHLIGHT);
        Fill(dc, x, y + 1, x + 1, y + 3 > r.Bottom ? r.Bottom : y + 3, COLOR_BTNSHADOW);
      }
    }
    return;
  }
  TRect inner = r;
  // Checked is cleared so only pushed sinks the button; the arrow is centred on the full r, not
  // the shrunk copy.
  PushButton(dc, inner, state & ~DFCS_CHECKED);
  // Other kinds are used directly as the arrow direction, with the combo box drawn pointing down.
  int dir = kind == DFCS_SCROLLCOMBOBOX ? 1 : static_cast<int>(kind);
  int shift = (state & DFCS_PUSHED) ? 1 : 0;
  // An inactive arrow is embossed: a highlight copy offset by one, with the shadow copy on top.
  if (state & DFCS_INACTIVE) {
    Arrow(dc, r, dir, COLOR_BTNHIGHLIGHT, 1);
    Arrow(dc, r, dir, COLOR_BTNSHADOW, 0);
  } else {
    Arrow(dc, r, dir, COLOR_BTNTEXT, shift);
  }
}

void CaptionButton(HDC dc, TRect& r, UINT state) {
  TRect inner = r;
  PushButton(dc, inner, state);
  int color = (state & DFCS_INACTIVE) ? COLOR_BTNSHADOW : COLOR_BTNTEXT;
  int shift = (state & DFCS_PUSHED) ? 1 : 0;
  int s = std::min(r.Width(), r.Height());
  // For s = 16 the glyph is 6; it is at least 4 and always even.
  int g = std::max(4, s / 2 - 1) & ~1;  // glyph size, even
  int l = r.Left + (r.Width() - g) / 2 + shift, t = r.Top + (r.Height() - g) / 2 + shift;
  switch (state & 0xFF) {
    case DFCS_CAPTIONCLOSE:
      for (int i = 0; i < g; ++i) {
        // Each row of the cross is two pixels wide along both diagonals.
        Fill(dc, l + i, t + i, l + i + 2, t + i + 1, color);
        Fill(dc, l + g - 2 - i, t + i, l + g - i, t + i + 1, color);
      }
      break;
    case DFCS_CAPTIONMIN: Fill(dc, l, t + g - 2, l + g, t + g, color); break;
    case DFCS_CAPTIONMAX: {
      TRect f{l, t, l + g, t + g};
      FrameRect(dc, &f, GetSysColorBrush(color));
      // A second filled row thickens the top edge like a title bar.
      Fill(dc, l, t + 1, l + g, t + 2, color);
      break;
    }
    case DFCS_CAPTIONRESTORE: {
      int h = g * 2 / 3;
      TRect back{l + g - h, t, l + g, t + h}, front{l, t + g - h, l + h, t + g};
      FrameRect(dc, &back, GetSysColorBrush(color));
      // The front window is filled with the face colour so it hides the back window's lines where
      // they overlap.
      Fill(dc, front.Left, front.Top, front.Right, front.Bottom, COLOR_BTNFACE);
      FrameRect(dc, &front, GetSysColorBrush(color));
      break;
    }
    default: {
      // Unknown caption kinds get a centred "?"; background mode and text colour are restored
      // afterwards.
      int oldMode = SetBkMode(dc, TRANSPARENT);
      COLORREF oldColor = SetTextColor(dc, GetSysColor(color));
      TRect tr = r;
      DrawTextA(dc, "?", 1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SetTextColor(dc, oldColor);
      SetBkMode(dc, oldMode);
      break;
    }
  }
}

}  // namespace

BOOL DrawFrameControl(HDC dc, TRect* r, UINT type, UINT state) {
  // A null dc or rect, or an unknown type, returns FALSE_ and draws nothing.
  if (!dc || !r) return FALSE_;
  TRect rc = *r;
  switch (type) {
    case DFC_BUTTON:
      // Push is tested first, then radio, and anything else is drawn as a check box.
      if (state & DFCS_BUTTONPUSH) PushButton(dc, rc, state);
      else if (state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE)) RadioButton(dc, rc, state);
      else CheckBox(dc, rc, state);
      break;
    case DFC_SCROLL: ScrollButton(dc, rc, state); break;
    case DFC_CAPTION: CaptionButton(dc, rc, state); break;
    default: return FALSE_;
  }
  // Adjusting always shrinks the caller's rect by two on each side, whatever the painter drew.
  if (state & DFCS_ADJUSTRECT) *r = TRect{r->Left + 2, r->Top + 2, r->Right - 2, r->Bottom - 2};
  return TRUE_;
}

}  // namespace host
