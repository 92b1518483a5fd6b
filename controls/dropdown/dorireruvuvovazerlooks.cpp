// The drop-down edit's looks: flat and etched button, hover and focus
// tracking, the selection colours the pickers paint with, and the style
// tables of the 13 looks.
#include "controls/dropdown/dorireruvuvovazer.h"
#include "controls/dropdown/itemselector.h"
#include "host/gdi/gdi.h"

namespace dropdown {

using namespace host;
using namespace common;

namespace {
// Packs the channels with red in the low byte and blue in bits 16 to 23, so RGBc(241, 244, 248)
// gives 0xF8F4F1, matching the hex literals the tables use beside it.
constexpr TColor RGBc(int r, int g, int b) { return static_cast<TColor>(r | (g << 8) | (b << 16)); }
// Only the BorderColor column of PopupLooks is checked against this marker in SetComponentStyle;
// any other column holding it would be written as a colour.
constexpr TColor Keep = static_cast<TColor>(0x7FFFFFFF);   // a dash in the table: leave as it is
constexpr TColor BtnFace = static_cast<TColor>(0x8000000F);

// One row per style of the popup's body, header and footer colours, applied by SetComponentStyle.
// FontColor goes to both the header and the footer font.
struct TPopupLook {
  TQORStyle Style;
  TColor Color, ColorTo, BorderColor;
  TColor HeaderColor, HeaderColorTo, HeaderBorder;
  TColor FooterColor, FooterColorTo, FooterBorder;
  TColor FontColor;
};

// SetComponentStyle scans all rows, and a style with no row leaves the popup colours unchanged.
constexpr TPopupLook PopupLooks[] = {
    {tsOffice2003Blue, 0xFFFFFF, clNone, Keep, 0xFCE1CB, 0xE0A57D, 0x000000, 0xFCE1CB, 0xE0A57D, 0x962D00, 0x000000},
    {tsOffice2003Silver, 0xFFFFFF, clNone, Keep, 0xECE2E1, 0xB39698, 0x947C7C, 0xECE2E1, 0xB39698, 0x947C7C, 0x000000},
    {tsOffice2003Olive, 0xFFFFFF, clNone, clNone, 0xCFF0EA, 0x8CC0B1, 0x588060, 0xCFF0EA, 0x8CC0B1, 0x588060, 0x000000},
    {tsOffice2003Classic, 0xF2F2F2, 0xF2F2F2, clNone, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080,
     0xFFFFFF},
    {tsOffice2007Luna, 0xF3E5DA, 0xF0DED0, clNone, 0xFFEFE3, 0xFFD2AF, 0xFFD2AF, 0xFFEFE3, 0xFFD2AF, 0xFFD2AF, 0x723708},
    {tsOffice2007Obsidian, 0xFFFFFF, clNone, clNone, 0xF2F1F0, 0xC9C2BD, 0x5C534C, 0xF2F1F0, 0xC9C2BD, 0x5C534C,
     0x433C37},
    {tsWindowsXP, 0xFFFFFF, clNone, Keep, 0xFFFFFF, BtnFace, 0x808080, 0xFFFFFF, BtnFace, 0x808080, 0x000000},
    {tsWhidbey, 0xF5F9FA, 0xF5F9FA, clNone, 0xEBEEEF, 0x7E9898, 0x962D00, 0xEBEEEF, 0x7E9898, 0x962D00, 0xFFFFFF},
    {tsOffice2007Silver, RGBc(241, 244, 248), RGBc(227, 232, 240), clNone, 0xF8F7F6, 0xE8E0DB, 0x74706F, 0xF8F7F6,
     0xE8E0DB, 0x74706F, 0x8B4215},
    {tsWindowsVista, RGBc(255, 255, 255), RGBc(255, 255, 255), RGBc(151, 151, 151), 0xFFFDF9, 0xFFFAF0, 0xFCF2DA,
     0xFFFAF0, 0xFFFDF9, 0xFCF2DA, 0x000000},
    {tsWindows7, RGBc(255, 255, 255), RGBc(255, 255, 255), RGBc(151, 151, 151), 0xFDFBFA, 0xFDF3EB, 0xFBD6B8,
     0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0x000000},
    {tsTerminal, 0xFFFFFF, 0xFFFFFF, 0x808080, BtnFace, BtnFace, clNone, BtnFace, BtnFace, clNone, 0x000000},
};

// The band buttons' colours, set in this order through their writers.
struct TButtonLook {
  TQORStyle Style;
  TColor C[14];   // Color, ColorTo, BorderColor, ColorHot, ColorHotTo, BorderColorHot, ColorDown,
                  // ColorDownTo, BorderColorDown, ColorDisabled, ColorDisabledTo, ColorChecked,
                  // ColorCheckedTo, BorderColorChecked
};
// The Office rows share every hot, down, disabled and checked colour and a clNone border; only the
// resting pair c and cTo differs per style.
#define OFFICE(style, c, cTo)                                                                          \
  {style,                                                                                              \
   {c, cTo, clNone, 0xEBFDFF, 0xACECFF, 0x99CEDB, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0xF2F2F2, 0xB6B6B6, 0x76AFF1, \
    0x4190F3, 0x45667B}}
constexpr TColor Hilite = static_cast<TColor>(0x8000000D);
constexpr TColor InactiveCaption = static_cast<TColor>(0x80000003);
// Each style's fourteen colours are written to FButtonAppearance in the column order given on
// TButtonLook.
constexpr TButtonLook ButtonLooks[] = {
    OFFICE(tsOffice2003Blue, 0xFCE1CB, 0xE0A57D),
    OFFICE(tsOffice2003Silver, 0xECE2E1, 0xB39698),
    OFFICE(tsOffice2003Olive, 0xCFF0EA, 0x8CC0B1),
    OFFICE(tsOffice2007Luna, 0xFFEFE3, 0xFFDDC4),
    OFFICE(tsOffice2007Obsidian, 0xF2F1F0, 0xC9C2BD),
    OFFICE(tsWhidbey, 0xFFFFFF, 0xDFEDF0),
    OFFICE(tsOffice2007Silver, 0xF9F8F8, 0xE4E2DF),
    {tsOffice2003Classic, {0xFFFFFF, 0xC9D1D5, clNone, 0xD2BDB6, 0xD2BDB6, 0x808080, 0xB59285, 0xB59285, 0x808080,
                           0xD8D5D4, 0xD8D5D4, 0xD8D5D4, 0xD8D5D4, 0x808080}},
    {tsWindowsXP, {0xFFFFFF, BtnFace, clNone, 0xEFD3C6, 0xEFD3C6, Hilite, InactiveCaption, InactiveCaption, Hilite,
                   0xB6B6B6, 0xB6B6B6, 0xB9D8DC, 0xB9D8DC, 0x000000}},
    {tsWindowsVista, {0xFFFDF9, 0xFFFAF0, 0xFCF2DA, 0xFEF9F0, 0xFFFAF0, 0xFCF2DA, 0xFEF9F0, 0xFDF0D7, 0xFEDF9A,
                      0xFFFFFF, 0xFFFFFF, 0xFEF9F0, 0xFDF0D7, 0xFEDF9A}},
    {tsWindows7, {0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFCEBDC, 0xFCDBC1, 0xCEA27D, 0xFFFFFF,
                  0xFFFFFF, 0xFEF9F0, 0xFCDBC1, 0xCEA27D}},
    {tsTerminal, {BtnFace, BtnFace, clNone, 0xC0C0C0, 0xC0C0C0, 0x808080, Hilite, Hilite, 0x808080, BtnFace, BtnFace,
                  BtnFace, BtnFace, Hilite}},
};
#undef OFFICE

// The extra colours DrawSelectionGradient needs beyond the FSelectionColor and FSelectionColorTo
// pair.
struct TSelectionLook {
  TColor Mirror, Mirror2, UpperInner, LowerInner, Outline, InnerCorner;
};
// Indexed directly by FSelectionColorStyle, so the row order must follow that enumeration. The
// scCustom row is never read, because DrawSelectionBackground returns before indexing for it.
constexpr TSelectionLook SelectionLooks[] = {
    {},                                                                   // scCustom: a plain fill
    {0x58D4FC, 0xB3F1FC, 0xF4FEFF, 0xCAF8FF, 0x8DD7D3, 0xC3D9DF},         // scOffice2007
    {clNone, clNone, 0xFDFBF6, 0xFDF5E7, 0xFDDE99, 0xFCEDCB},             // scWindowsVista
    {clNone, clNone, 0xFDF4EB, 0xFDEADB, 0xCEA27D, 0xE0C5AE},             // scWindows7
};
// The item looks of the pickers: ColorHot, ColorHotTo, ColorMirrorHot,
// ColorMirrorHotTo, ColorSelected, ColorSelectedTo, ColorMirrorSelected,
// ColorMirrorSelectedTo, BorderColor, BorderColorTop, BorderColorBottom,
// EdgeColor, ColorSelectedText.
constexpr TColor HiliteText = static_cast<TColor>(0x8000000E);
struct TItemLook {
  TQORStyle Style;
  TColor C[13];
};
// The 2003 and 2007 Office rows differ only in BorderColorTop, BorderColorBottom and EdgeColor,
// which are clNone here.
#define OFFICE2003(style)                                                                                  \
  {style, {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE, clNone, clNone, \
           clNone, 0x000000}}
#define OFFICE2007(style)                                                                                  \
  {style, {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0xAAD9FF, 0x6EBBFF, 0x42AEFE, 0x7AE1FE, 0x42AEFE, 0xF4FEFF,    \
           0xCAF8FF, 0xC3D9DF, 0x000000}}
constexpr TItemLook ItemLooks[] = {
    OFFICE2003(tsOffice2003Blue), OFFICE2003(tsOffice2003Silver), OFFICE2003(tsOffice2003Olive),
    OFFICE2003(tsWhidbey), OFFICE2007(tsOffice2007Luna), OFFICE2007(tsOffice2007Obsidian),
    OFFICE2007(tsOffice2007Silver),
    {tsOffice2003Classic, {0xD2BDB6, 0xD2BDB6, clNone, clNone, 0xB59285, 0xB59285, clNone, clNone, 0x808080, clNone,
                           clNone, clNone, 0x000000}},
    {tsWindowsXP, {0xEFD3C6, 0xEFD3C6, clNone, clNone, Hilite, clNone, clNone, clNone, Hilite, clNone, clNone, clNone,
                   HiliteText}},
    {tsWindowsVista, {0xFFFDF9, 0xFFFAF0, clNone, clNone, 0xFEF9F0, 0xFDF0D7, clNone, clNone, 0xFEDF9A, 0xFDFBF6,
                      0xFDF5E7, 0xFCEDCB, 0x000000}},
    {tsWindows7, {0xFDFBFA, 0xFDF3EB, clNone, clNone, 0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xCEA27D, 0xFDF4EB, 0xFDEADB,
                  0xE0C5AE, 0x000000}},
    {tsTerminal, {0xC0C0C0, 0xC0C0C0, clNone, clNone, Hilite, clNone, clNone, clNone, 0x808080, clNone, clNone, clNone,
                  HiliteText}},
};
#undef OFFICE2003
#undef OFFICE2007
}  // namespace

// Fills a picker's item colours from the ItemLooks row for AStyle. A null Appearance is ignored.
void TDorIreruvUvovAzer::SetAppearanceStyle(TItemAppearance* Appearance, TQORStyle AStyle) {
  if (!Appearance) return;
  // The text colours are reset first, so a style with no row still ends with black text.
  // ColorHotText is never set by a row and stays black for every style.
  Appearance->ColorSelectedText = 0x000000;
  Appearance->ColorHotText = 0x000000;
  for (const TItemLook& l : ItemLooks) {
    if (l.Style != AStyle) continue;
    TItemAppearance& a = *Appearance;
    a.ColorHot = l.C[0];
    a.ColorHotTo = l.C[1];
    a.ColorMirrorHot = l.C[2];
    a.ColorMirrorHotTo = l.C[3];
    a.ColorSelected = l.C[4];
    a.ColorSelectedTo = l.C[5];
    a.ColorMirrorSelected = l.C[6];
    a.ColorMirrorSelectedTo = l.C[7];
    a.BorderColor = l.C[8];
    a.BorderColorTop = l.C[9];
    a.BorderColorBottom = l.C[10];
    a.EdgeColor = l.C[11];
    a.ColorSelectedText = l.C[12];
  }
}

// Setting the same value returns early; otherwise the new value is forwarded to the button, if it
// exists yet.
void TDorIreruvUvovAzer::SetFlat(bool v) {
  if (v == FFlat) return;
  FFlat = v;
  if (FDropDownButton) FDropDownButton->Button()->SetFlat(v);
}

// Same guard as SetFlat, but the edit is also repainted.
void TDorIreruvUvovAzer::SetEtched(bool v) {
  if (v == FEtched) return;
  FEtched = v;
  if (FDropDownButton) FDropDownButton->Button()->SetEtched(v);
  Invalidate();
}

// At design time the button looks raised whenever the control is enabled. At run time it does so
// while the mouse is over the edit or the edit is the screen's active control.
bool TDorIreruvUvovAzer::Is3DBorderButton() const {
  if (ComponentState & csDesigning) return Enabled();
  return FMouseInControl || (Screen && Screen->ActiveControl() == this);
}

// The edit's own frame never shows the 3D look at design time, unlike the button.
bool TDorIreruvUvovAzer::Is3DBorderControl() const {
  if (ComponentState & csDesigning) return false;
  return Is3DBorderButton();
}

// The button's focused state carries the hover or focus look computed by Is3DBorderButton.
void TDorIreruvUvovAzer::DrawButtonBorder() {
  if (FDropDownButton) FDropDownButton->Button()->SetFocused(Is3DBorderButton());
}

// Hover and focus changes redraw only in flat mode; otherwise the button keeps its fixed look.
void TDorIreruvUvovAzer::DrawBorders() {
  if (FFlat) DrawButtonBorder();
}

// Paints two one-pixel frames around the whole window, so dc must cover the non-client area.
void TDorIreruvUvovAzer::DrawControlBorder(HDC dc) {
  TRect r;
  GetWindowRect(Handle(), &r);
  // GetWindowRect returns screen coordinates, so the rectangle is rebased to 0,0 to match the
  // window's own device context.
  r = Rect(0, 0, r.Width(), r.Height());
  TColor parentColor = Parent() ? Parent()->Color() : clBtnFace;
  // In the 3D state, the sunken edge shrinks r through BF_ADJUST, and a clBtnFace frame is drawn
  // just inside it.
  if (Is3DBorderControl()) {
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  } else {
    HBRUSH b = CreateSolidBrush(ColorToRGB(parentColor));
    FrameRect(dc, &r, b);
    DeleteObject(b);
    // In the flat state, both frames use the parent's colour. For a 100×21 window they are drawn
    // at 0..100 and 1..99, so the edit blends into its parent.
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
  HBRUSH b = CreateSolidBrush(ColorToRGB(Is3DBorderControl() ? clBtnFace : parentColor));
  FrameRect(dc, &r, b);
  DeleteObject(b);
}

void TDorIreruvUvovAzer::CMEnter(TMessage& m) {
  // A mouse press entering the control skips select-all, so the click can place the caret instead.
  if (AutoSelect && !(ControlState & csLButtonDown)) SelectAll();
  TCustomMaskEdit::CMEnter(m);
  DrawBorders();
}

void TDorIreruvUvovAzer::CMExit(TMessage& m) {
  TCustomMaskEdit::CMExit(m);
  DrawBorders();
}

void TDorIreruvUvovAzer::CMMouseEnter(TMessage& m) {
  TCustomMaskEdit::CMMouseEnter(m);
  // Redraws only on a real change of hover state, and never while disabled. As a result, a
  // disabled edit keeps the state it had when it was disabled.
  if (!FMouseInControl && Enabled()) {
    FMouseInControl = true;
    DrawBorders();
  }
}

void TDorIreruvUvovAzer::CMMouseLeave(TMessage& m) {
  TCustomMaskEdit::CMMouseLeave(m);
  if (FMouseInControl && Enabled()) {
    FMouseInControl = false;
    DrawBorders();
  }
}

// Each named style overwrites both selection colours, while scCustom keeps whatever pair was set
// before, so custom colours survive choosing it.
void TDorIreruvUvovAzer::SetSelectionColorStyle(TSelectionColorStyle Value) {
  FSelectionColorStyle = Value;
  switch (Value) {
    case scOffice2007: FSelectionColor = 0xD7FFFD; FSelectionColorTo = 0x58D4FC; break;
    case scWindowsVista: FSelectionColor = 0xFDF8F1; FSelectionColorTo = 0xFCEFD5; break;
    case scWindows7: FSelectionColor = 0xFCEBDC; FSelectionColorTo = 0xFCDBC1; break;
    case scCustom: break;
  }
}

// The custom style ignores FSelectionColorTo and fills R with one colour.
void TDorIreruvUvovAzer::DrawSelectionBackground(TCanvas* Canvas, TRect R, TColor BkgColor, TGradientPart Part) {
  if (FSelectionColorStyle == scCustom) {
    Canvas->Brush->SetColor(FSelectionColor);
    Canvas->Pen->SetColor(FSelectionColor);
    Canvas->FillRect(R);
    return;
  }
  // The same FSelectionColorStyle value also picked FSelectionColor and FSelectionColorTo in
  // SetSelectionColorStyle, so the gradient and its extras come from one style.
  const TSelectionLook& l = SelectionLooks[FSelectionColorStyle];
  DrawSelectionGradient(Canvas, FSelectionColor, FSelectionColorTo, l.Mirror, l.Mirror2, l.UpperInner, l.LowerInner,
                        l.Outline, l.InnerCorner, BkgColor, R, Part);
}

// Only gdHorizontal maps to a horizontal gradient; every other direction is drawn vertically.
void TDorIreruvUvovAzer::DrawGradientBackground(TCanvas* Canvas, TColor FromColor, TColor ToColor, int Steps, TRect R,
                                                TGradientDirection Direction) {
  DrawGradient(Canvas, FromColor, ToColor, Steps, R, Direction == gdHorizontal);
}

// The style is stored even when no table row matches, in which case no colour changes. The header,
// footer and button appearance objects are dereferenced without checks, so they must already
// exist.
void TDorIreruvUvovAzer::SetComponentStyle(TQORStyle AStyle) {
  FComponentStyle = AStyle;
  for (const TPopupLook& l : PopupLooks) {
    if (l.Style != AStyle) continue;
    SetDropDownColor(l.Color);
    DropDownColorTo = l.ColorTo;
    // Styles marked with the Keep marker keep the border colour the user set.
    if (l.BorderColor != Keep) DropDownBorderColor = l.BorderColor;
    FDropDownHeader->Color = l.HeaderColor;
    FDropDownHeader->ColorTo = l.HeaderColorTo;
    FDropDownHeader->BorderColor = l.HeaderBorder;
    FDropDownFooter->Color = l.FooterColor;
    FDropDownFooter->ColorTo = l.FooterColorTo;
    FDropDownFooter->BorderColor = l.FooterBorder;
    FDropDownHeader->Font()->SetColor(l.FontColor);
    FDropDownFooter->Font()->SetColor(l.FontColor);
  }
  // Applied after the popup colours, through the appearance's setters in the same order as the
  // TButtonLook columns.
  for (const TButtonLook& b : ButtonLooks) {
    if (b.Style != AStyle) continue;
    TLorButtonAppearance* a = FButtonAppearance;
    a->SetColor(b.C[0]);
    a->SetColorTo(b.C[1]);
    a->SetBorderColor(b.C[2]);
    a->SetColorHot(b.C[3]);
    a->SetColorHotTo(b.C[4]);
    a->SetBorderColorHot(b.C[5]);
    a->SetColorDown(b.C[6]);
    a->SetColorDownTo(b.C[7]);
    a->SetBorderColorDown(b.C[8]);
    a->SetColorDisabled(b.C[9]);
    a->SetColorDisabledTo(b.C[10]);
    a->SetColorChecked(b.C[11]);
    a->SetColorCheckedTo(b.C[12]);
    a->SetBorderColorChecked(b.C[13]);
  }
}

}  // namespace dropdown
