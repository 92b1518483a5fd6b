// TZurIvivButton; see vizovabutton.h.
#include "controls/grid/vizovabutton.h"

#include <algorithm>
#include <cmath>

#include "controls/common/celldraw.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

// Places a glyph and a caption along one axis (across for the left and right layouts, down for top
// and bottom) and centres each on the other. A margin or spacing of -1 is worked out: both -1
// split the free length into three, so w 60, glyph 16 and text 24 give margin = spacing = (60 - 16
// - 24) / 3 = 6, the glyph at 6 and the text at 28; margin -1 alone centres the pair; spacing -1
// alone takes half of what is left after the margin.
TButtonLayoutResult CalcButtonLayout(int w, int h, int gw, int gh, int tw, int th, TButtonLayout layout, int margin,
                                     int spacing) {
  const bool horz = layout == blGlyphLeft || layout == blGlyphRight;
  const int along = horz ? w : h, gAlong = horz ? gw : gh, tAlong = horz ? tw : th;
  // With no glyph or no text there is no gap between them; a -1 spacing then becomes 0, and a -1
  // margin centres the single item.
  if (tAlong == 0 || gAlong == 0) spacing = 0;
  if (margin == -1) {
    if (spacing == -1) {
      margin = spacing = (along - gAlong - tAlong) / 3;
    } else {
      margin = (along - (gAlong + spacing + tAlong)) / 2;
    }
  } else if (spacing == -1) {
    spacing = (along - margin - gAlong - tAlong) / 2;
  }
  int gPos, tPos;
  if (layout == blGlyphLeft || layout == blGlyphTop) {
    gPos = margin;
    tPos = margin + gAlong + spacing;
  } else {
    // With the glyph on the right or at the bottom, it is measured in from the far end and the
    // text comes before it.
    gPos = along - margin - gAlong;
    tPos = gPos - spacing - tAlong;
  }
  TButtonLayoutResult res;
  if (horz) {
    res.GlyphPos = TPoint{gPos, (h - gh) / 2};
    res.TextBounds = TRect{tPos, (h - th) / 2, tPos + tw, (h - th) / 2 + th};
  } else {
    res.GlyphPos = TPoint{(w - gw) / 2, gPos};
    res.TextBounds = TRect{(w - tw) / 2, tPos, (w - tw) / 2 + tw, tPos + th};
  }
  return res;
}

// The button owns its five bitmaps and frees them in its destructor; the setters copy into them,
// so callers keep their own bitmaps.
TZurIvivButton::TZurIvivButton(TComponent* owner)
    : TGraphicControl(owner), FGlyph(new TBitmap()), FGlyphHot(new TBitmap()), FGlyphDown(new TBitmap()),
      FGlyphDisabled(new TBitmap()), FShade(new TBitmap()) {}

TZurIvivButton::~TZurIvivButton() {
  delete FGlyph;
  delete FGlyphHot;
  delete FGlyphDown;
  delete FGlyphDisabled;
  delete FShade;
}

void TZurIvivButton::Create() {
  TGraphicControl::Create();
  // The button decides itself when a release is a click (not on its
  // drop-down part, not outside it).
  ControlStyle = csCaptureMouse | csDoubleClicks;
  // The default size is 22 by 23 pixels.
  SetBounds(Left(), Top(), 22, 23);
}

void TZurIvivButton::SetGlyph(TBitmap* b) {
  FGlyph->Assign(b);
  // A button built at run time is never loaded: its shade follows the glyph.
  if (Shaded && !IsLoading()) GenerateShade();
  // The disabled picture is made once, from the first glyph given.
  if (FGlyphDisabled->Empty() && !FGlyph->Empty()) {
    FGlyphDisabled->Assign(FGlyph);
    TCanvas* cv = FGlyphDisabled->GetCanvas();
    for (int y = 0; y < FGlyphDisabled->GetHeight(); ++y)
      for (int x = 0; x < FGlyphDisabled->GetWidth(); ++x) {
        COLORREF c = ColorToRGB(cv->GetPixel(x, y));
        // Each pixel turns grey at half its mean brightness plus 96, so white (255) gives 127 + 96
        // = 223 and black gives 96: the disabled picture stays between those two greys.
        int g = static_cast<int>(std::lround((GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3.0)) / 2 + 96;
        cv->SetPixel(x, y, static_cast<TColor>(RGB(g, g, g)));
      }
  }
  Invalidate();
}

void TZurIvivButton::SetMargin(int v) {
  // Values below -1 are refused; -1 asks CalcButtonLayout to work the margin out.
  if (v < -1 || v == FMargin) return;
  FMargin = v;
  Invalidate();
}

void TZurIvivButton::SetFlat(bool v) {
  FFlat = v;
  Invalidate();
}

void TZurIvivButton::SetDown(bool v) {
  // A plain button outside a group never stays down.
  if (FGroupIndex == 0 && Style == tasButton) v = false;
  // A check box outside a group toggles freely, with no group to tell.
  if (Style == tasCheck && FGroupIndex == 0) {
    FDown = v;
    Invalidate();
    return;
  }
  // In a group, a button that is down can come up only when AllowAllUp is true; otherwise one
  // button of the group stays down.
  if (v == FDown || (FDown && !FAllowAllUp)) return;
  FDown = v;
  FState = v ? bsExclusive : bsUp;
  Invalidate();
  // Going down tells the other members of the group to come up.
  if (v) UpdateExclusive();
}

void TZurIvivButton::SetGroupIndex(int v) {
  FGroupIndex = v;
  // Telling the group at once makes its other members take this button's AllowAllUp, and come up
  // if this one is down.
  UpdateExclusive();
}

void TZurIvivButton::SetAllowAllUp(bool v) {
  FAllowAllUp = v;
  // The other members of the group take on the same AllowAllUp.
  UpdateExclusive();
}

void TZurIvivButton::UpdateExclusive() {
  // Group 0 means no group, and without a parent there is no one to tell.
  if (FGroupIndex == 0 || !Parent()) return;
  // The message carries the group in WParam and the sending button in LParam; Broadcast hands it
  // to every control of the parent, this button included, which CMButtonPressed then skips.
  TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex), reinterpret_cast<LPARAM>(this), 0};
  Parent()->Broadcast(m);
}

void TZurIvivButton::CMButtonPressed(TMessage& m) {
  auto* sender = reinterpret_cast<TZurIvivButton*>(m.LParam);
  if (static_cast<int>(m.WParam) != FGroupIndex || sender == this || !sender) return;
  // Only a sender that is down raises the others, and only a button that is down here needs a
  // repaint.
  if (sender->Down() && FDown) {
    FDown = false;
    FState = bsUp;
    Invalidate();
  }
  // Each member of the group ends with the sender's AllowAllUp, so the whole group shares one
  // setting.
  FAllowAllUp = sender->AllowAllUp();
}

void TZurIvivButton::SetLook(int value) {
  struct TLook { TColor C, CTo, Hot, HotTo, Dn, DnTo, Chk, ChkTo, BDown, BHot; bool Rounded; };
  constexpr TColor N = clNone;
  static constexpr TLook Looks[] = {
      {0xEDF1F1, 0xDFEBEB, 0xFAFCFC, 0xE5ECED, 0xE0E6E7, 0xD8E0E1, clWhite, N, 0xAF987A, 0xC3CECE, true},
      {clBtnFace, N, 0xEED2C1, N, 0xE2B598, N, 0xE8E6E1, N, 0xC56A31, 0xC56A31, false},
      {0xFDEADA, 0xE4AE88, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, clBlack, clBlack, false},
      {0xCFF0EA, 0x8CC0B1, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, clBlack, clBlack, false},
      {0xECE2E1, 0xB39698, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, clBlack, clBlack, false},
      {clBtnFace, N, clBtnFace, N, 0xD8D3D2, N, 0xCAC7C7, N, N, N, false},
      {0xCAFFFF, 0xA6FFFF, 0xA8F0FD, 0x7CE9FC, 0x4DE0FB, 0x7AE9FC, 0xB5E6F2, 0x9CDDED, clGray, clGray, false},
  };
  // Indexes outside the table are ignored; each look also turns flat drawing on and clears the
  // normal border colour.
  if (value < 0 || value > 6) return;
  const TLook& l = Looks[value];
  Color = l.C;
  ColorTo = l.CTo;
  ColorHot = l.Hot;
  ColorHotTo = l.HotTo;
  ColorDown = l.Dn;
  ColorDownTo = l.DnTo;
  ColorChecked = l.Chk;
  ColorCheckedTo = l.ChkTo;
  BorderColor = clNone;
  BorderDownColor = l.BDown;
  BorderHotColor = l.BHot;
  Rounded = l.Rounded;
  FFlat = true;
  Invalidate();
}

void TZurIvivButton::DrawFace(TCanvas* cv, TRect r, TColor from, TColor to, TColor frame) {
  TCanvasSaver saver(cv);
  // Without an end colour the face is a solid rectangle, framed in its own colour when no frame
  // colour is given; with one it is a 16-step gradient, framed only when a frame colour is set.
  if (to == clNone) {
    cv->Brush->SetColor(from);
    cv->Pen->SetColor(frame != clNone ? frame : from);
    cv->Rectangle(r);
  } else {
    common::DrawGradient(cv, from, to, 16, r, false);
    if (frame != clNone) {
      cv->Brush->SetStyle(bsClear);
      cv->Pen->SetColor(frame);
      cv->Rectangle(r);
    }
  }
}

void TZurIvivButton::Paint() {
  TCanvas* cv = Canvas();
  // 1. The state.
  if (Enabled()) {
    // A button that is enabled again comes back exclusive if it is grouped and down, and up
    // otherwise.
    if (FState == bsDisabled) FState = FDown && FGroupIndex ? bsExclusive : bsUp;
  } else {
    FState = bsDisabled;
    // A disabled button drops any press in progress.
    FDragging = false;
  }
  // A check box that is down is drawn pressed, whatever the mouse does.
  if (Style == tasCheck && FDown) FState = bsDown;
  const bool pressed = FState == bsDown || FState == bsExclusive;
  // 2.
  TRect r = ClientRect();
  cv->Font->Assign(Font());
  TPoint offset{0, 0};
  if (FFlat) {
    // 3. The flat look.
    if (BorderDownColor == clNone || Rounded) r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    if (!FHot || !Enabled()) {
      if (Style == tasCheck && FDown) DrawFace(cv, r, ColorChecked, ColorCheckedTo, BorderDownColor);
      else if (ColorTo == clNone) DrawFace(cv, r, Color, clNone, clNone);
      else DrawFace(cv, r, Color, ColorTo, Rounded ? clNone : FDown ? BorderDownColor : BorderColor);
      if (BorderColor != clNone) {
        TCanvasSaver saver(cv);
        cv->Brush->SetStyle(bsClear);
        cv->Pen->SetColor(BorderColor);
        if (Rounded) cv->RoundRect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1, 8, 8);
        else cv->Rectangle(r);
      }
    } else {
      const bool checkedUp = Style == tasCheck && FDown && !FDragging;
      // Pressed during a press: the down colours; a checked box not being pressed: the checked
      // colours; otherwise: the hot colours.
      const TColor from = FDragging && pressed ? ColorDown : checkedUp ? ColorChecked : ColorHot;
      const TColor to = FDragging && pressed ? ColorDownTo : checkedUp ? ColorCheckedTo : ColorHotTo;
      const TColor frame = FDragging && pressed ? BorderDownColor : checkedUp ? BorderDownColor : BorderHotColor;
      DrawFace(cv, r, from, to, Rounded ? clNone : frame);
      TCanvasSaver saver(cv);
      cv->Pen->SetColor(FDragging ? BorderDownColor : BorderHotColor);
      if (Rounded) {
        cv->Brush->SetStyle(bsClear);
        cv->RoundRect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1, 8, 8);
      }
      if (DropDownButton) {
        // The drop-down separator lies 12 pixels in from the right, the width the arrow takes
        // below.
        cv->MoveTo(r.Right - 12, r.Top);
        cv->LineTo(r.Right - 12, r.Bottom);
      }
    }
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    // A hot, shaded button that is not pressed moves its glyph and caption up and left by a pixel,
    // while DrawButtonGlyph puts the shade two pixels right of and below the glyph.
    if (FHot && Enabled() && Shaded && !pressed) offset = TPoint{-1, -1};
  } else {
    // 4. The framed look (no theme here).
    TRect f = r;
    // The system draws the push-button frame; when pressed, the contents shift one pixel right and
    // down.
    DrawFrameControl(cv->GetHandle(), &f, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    if (pressed) offset = TPoint{1, 1};
  }
  // 6. The drop-down part.
  if (DropDownButton) {
    TCanvasSaver saver(cv);
    // A small triangle centred on the height, in the font colour; the 12 pixels it takes are then
    // left out of the area for glyph and caption.
    const int m = (r.Top + r.Bottom) / 2;
    cv->Brush->SetColor(cv->Font->GetColor());
    cv->Pen->SetColor(cv->Font->GetColor());
    TPoint tri[3] = {{r.Right - 8, m - 1}, {r.Right - 4, m - 1}, {r.Right - 6, m + 1}};
    cv->Polygon(tri, 3);
    r.Right -= 12;
  }
  // 7. Glyph and caption.
  TBitmap* g = FGlyph;
  // The disabled picture when disabled, the down picture when pressed, the hot one when hot, each
  // only if it is set; otherwise the normal glyph.
  if (FState == bsDisabled && !FGlyphDisabled->Empty()) g = FGlyphDisabled;
  else if (pressed && !FGlyphDown->Empty()) g = FGlyphDown;
  else if (FHot && !FGlyphHot->Empty()) g = FGlyphHot;
  const AnsiString caption = ShowCaption ? Caption() : AnsiString();
  const int gw = g->Empty() ? 0 : g->GetWidth(), gh = g->Empty() ? 0 : g->GetHeight();
  TRect tr{0, 0, r.Width(), 0};
  // DT_CALCRECT only measures: tr gets the caption's width and height for the layout, and nothing
  // is drawn.
  if (!caption.empty()) DrawTextA(cv->GetHandle(), caption.data(), static_cast<int>(caption.size()), &tr, DT_CALCRECT);
  TButtonLayoutResult lay =
      CalcButtonLayout(r.Width(), r.Height(), gw, gh, caption.empty() ? 0 : tr.Width(), caption.empty() ? 0 : tr.Height(),
                       Layout, FMargin, Spacing);
  const int ox = r.Left + offset.X, oy = r.Top + offset.Y;
  if (gw) DrawButtonGlyph(cv, g, caption.empty() ? TPoint{0, 0} : TPoint{lay.GlyphPos.X + ox, lay.GlyphPos.Y + oy}, pressed);
  if (!caption.empty())
    DrawButtonText(cv, caption,
                   TRect{lay.TextBounds.Left + ox, lay.TextBounds.Top + oy, lay.TextBounds.Right + ox, lay.TextBounds.Bottom + oy});
}

// The shadow of a hot, shaded glyph lies two pixels right of and below it.
void TZurIvivButton::DrawButtonGlyph(TCanvas* cv, TBitmap* g, TPoint at, bool pressed) {
  if (g->Empty()) return;
  // The shade goes only behind the normal glyph, never behind the hot, down or disabled pictures,
  // and only while hot and not pressed.
  if (FHot && Enabled() && Shaded && !pressed && !FShade->Empty() && g == FGlyph) cv->Draw(at.X + 2, at.Y + 2, FShade);
  // The glyph is drawn transparently over the button's Color.
  common::DrawBitmapTransp(cv, g, Color, TRect{at.X, at.Y, at.X + g->GetWidth(), at.Y + g->GetHeight()});
}

void TZurIvivButton::DrawButtonText(TCanvas* cv, const AnsiString& caption, TRect t) {
  TCanvasSaver saver(cv);
  SetBkMode(cv->GetHandle(), TRANSPARENT);
  SelectObject(cv->GetHandle(), cv->Font->GetHandle());
  auto draw = [&](TColor c, int dx) {
    SetTextColor(cv->GetHandle(), ColorToRGB(c));
    TRect d{t.Left + dx, t.Top + dx, t.Right + dx, t.Bottom + dx};
    DrawTextA(cv->GetHandle(), caption.data(), static_cast<int>(caption.size()), &d,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  };
  if (FState == bsDisabled) {
    // Disabled text is embossed: a highlight copy one pixel right and down, then the shadow copy
    // in place.
    draw(clBtnHighlight, 1);
    draw(clBtnShadow, 0);
  } else {
    draw(cv->Font->GetColor(), 0);
  }
}

void TZurIvivButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) return;
  // A left press in the rightmost 12 pixels of a drop-down button runs OnDropDown and then opens
  // the menu just below the button's bottom-left corner, in screen coordinates; it starts no
  // press.
  if (DropDownButton && x > ClientWidth() - 12) {
    FState = bsUp;
    if (OnDropDown) OnDropDown(this);
    if (FDropDownMenu) {
      TPoint p = ClientToScreen(TPoint{0, Height()});
      TWinControl* w = Parent();
      FDropDownMenu->Popup(p.X, p.Y, w && w->HandleAllocated() ? w->Handle() : nullptr);
    }
    return;
  }
  if (FState == bsUp) {
    FState = bsDown;
    Invalidate();
  }
  // FDragging marks a press in progress; MouseMove and MouseUp act only while it is set.
  FDragging = true;
}

void TZurIvivButton::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!FDragging) return;
  const bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
  // Inside, the button looks pressed; outside, it goes back up unless it is already down, in which
  // case it stays exclusive.
  TButtonState s = inside ? (FDown ? bsExclusive : bsDown) : (FDown ? bsExclusive : bsUp);
  if (Style == tasCheck && FDown) s = bsDown;
  if (s != FState) {
    FState = s;
    Invalidate();
  }
}

void TZurIvivButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (!FDragging) return;
  FDragging = false;
  const bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
  // Outside a group the button goes back up; a check box toggles only when released inside.
  if (FGroupIndex == 0) {
    FState = bsUp;
    if (Style == tasCheck && inside) FDown = !FDown;
    Invalidate();
  } else if (inside) {
    // Inside a group, SetDown may refuse to raise the button when AllowAllUp is false.
    SetDown(!FDown);
    if (FDown) Invalidate();
  } else if (FDown) {
    // Released outside, a grouped button that is down stays exclusive.
    FState = bsExclusive;
    Invalidate();
  }
  // Click fires only for a release inside the button.
  if (inside) Click();
}

void TZurIvivButton::CMMouseEnter(TMessage& m) {
  if (!FHot && Enabled()) {
    FHot = true;
    Invalidate();
  }
  TGraphicControl::CMMouseEnter(m);
}

void TZurIvivButton::CMMouseLeave(TMessage& m) {
  // While a press is in progress the button stays hot after the mouse leaves, so its pressed face
  // is kept.
  if (FHot && Enabled() && !FDragging) {
    FHot = false;
    Invalidate();
  }
  TGraphicControl::CMMouseLeave(m);
}

void TZurIvivButton::SetDropDownMenu(TPopupMenu* m) {
  FDropDownMenu = m;
  // FreeNotification lets Notification clear the pointer when the menu is destroyed.
  if (m) m->FreeNotification(this);
}

void TZurIvivButton::Notification(TComponent* comp, TOperation op) {
  TGraphicControl::Notification(comp, op);
  if (op == opRemove && comp == FDropDownMenu) FDropDownMenu = nullptr;
}

void TZurIvivButton::Loaded() {
  TGraphicControl::Loaded();
  // SetGlyph makes no shade while loading; it is made here, once loading is over.
  GenerateShade();
}

void TZurIvivButton::GenerateShade() {
  if (FGlyph->Empty()) {
    // No glyph leaves an empty shade, which DrawButtonGlyph skips.
    FShade->SetSize(0, 0);
    return;
  }
  // Every pixel that is not the glyph's transparent colour (its bottom-left
  // pixel) turns grey; the transparent ones stay transparent.
  FShade->Assign(FGlyph);
  TCanvas* cv = FShade->GetCanvas();
  const int w = FShade->GetWidth(), h = FShade->GetHeight();
  const COLORREF transparent = ColorToRGB(cv->GetPixel(0, h - 1));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ColorToRGB(cv->GetPixel(x, y)) != transparent) cv->SetPixel(x, y, clGray);
  FShade->TransparentMode = tmAuto;
  FShade->SetTransparent(true);
}

}  // namespace grid
