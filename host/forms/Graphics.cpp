// The graphics classes over the GDI layer: colour names, TFont/TPen/TBrush
// with their handles, TCanvas with its state stack, and the image classes.
#include "host/forms/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <cairo.h>

#include "host/forms/Guards.h"
#include "host/gdi/painter.h"
#include "host/gdi/imagecodecs.h"

namespace host {

// ---- colour names -------------------------------------------------------------------

namespace {
struct TColorName {
  TColor Value;
  const char* Name;
};
constexpr TColorName KColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"}, {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"}, {clNone, "clNone"}, {clDefault, "clDefault"},
};
}  // namespace

AnsiString ColorToString(TColor c) {
  for (auto& n : KColorNames)
    if (n.Value == c) return n.Name;
  return "$" + IntToHex(static_cast<std::uint32_t>(c), 8);
}

bool IdentToColor(std::string_view ident, TColor& c) {
  for (auto& n : KColorNames)
    if (SameText(ident, n.Name)) {
      c = n.Value;
      return true;
    }
  return false;
}

TColor StringToColor(std::string_view s) {
  TColor c;
  if (IdentToColor(s, c)) return c;
  std::int64_t v;
  if (!TryStrToInt64(s, v) || v < INT32_MIN || v > UINT32_MAX)
    throw EConvertError("'" + AnsiString(s) + "' is not a valid color value");
  return static_cast<TColor>(static_cast<std::uint32_t>(v));
}

// ---- graphics objects -------------------------------------------------------------------

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

namespace {
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long p = static_cast<long long>(a) * b;
  long long half = (c > 0 ? c : -c) / 2;
  return static_cast<int>(p >= 0 ? (p + half) / c : (p - half) / c);
}
}  // namespace

TFont::TFont() : FName("MS Sans Serif"), FHeight(-11), FColor(clWindowText) {}

TFont::~TFont() {
  if (FHandle) DeleteObject(FHandle);
}

void TFont::Changed() {
  if (FHandle) {
    DeleteObject(FHandle);  // a DC still holding it keeps it until it lets go
    FHandle = nullptr;
  }
  TGraphicsObject::Changed();
}

void TFont::Assign(TPersistent* source) {
  if (auto* f = dynamic_cast<TFont*>(source)) {
    if (f == this) return;
    FName = f->FName;
    FHeight = MulDiv(f->FHeight, PixelsPerInch, f->PixelsPerInch);
    FStyle = f->FStyle;
    FColor = f->FColor;
    FCharset = f->FCharset;
    FPitch = f->FPitch;
    FOrientation = f->FOrientation;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

HFONT TFont::GetHandle() {
  if (!FHandle) {
    LOGFONTA lf;
    lf.lfHeight = FHeight;
    lf.lfEscapement = lf.lfOrientation = FOrientation;
    lf.lfWeight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (FStyle & fsItalic) ? 1 : 0;
    lf.lfUnderline = (FStyle & fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = (FStyle & fsStrikeOut) ? 1 : 0;
    lf.lfCharSet = FCharset;
    lf.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
    std::strncpy(lf.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
    FHandle = CreateFontIndirectA(&lf);
  }
  return FHandle;
}

void TFont::SetHandle(HFONT font) {
  LOGFONTA lf;
  if (!font || GetObjectA(font, sizeof lf, &lf) != static_cast<int>(sizeof lf)) return;
  FName = lf.lfFaceName;
  FHeight = lf.lfHeight;
  FStyle = (lf.lfWeight >= FW_SEMIBOLD ? TFontStyles(fsBold) : 0u) | (lf.lfItalic ? TFontStyles(fsItalic) : 0u) |
           (lf.lfUnderline ? TFontStyles(fsUnderline) : 0u) | (lf.lfStrikeOut ? TFontStyles(fsStrikeOut) : 0u);
  FCharset = lf.lfCharSet;
  FOrientation = lf.lfEscapement;
  Changed();
}

void TFont::SetName(const AnsiString& name) {
  if (name.empty() || name == FName) return;
  FName = name;
  Changed();
}

void TFont::SetHeight(int h) {
  if (h == FHeight) return;
  FHeight = h;
  Changed();
}

int TFont::GetSize() const { return -MulDiv(FHeight, 72, PixelsPerInch); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, PixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles s) {
  if (s == FStyle) return;
  FStyle = s;
  Changed();
}

void TFont::SetColor(TColor c) {
  if (c == FColor) return;
  FColor = c;
  // The colour is no part of the handle: tell, but keep the handle.
  TGraphicsObject::Changed();
}

void TFont::SetCharset(TFontCharset c) {
  if (c == FCharset) return;
  FCharset = c;
  Changed();
}

void TFont::SetPitch(TFontPitch p) {
  if (p == FPitch) return;
  FPitch = p;
  Changed();
}

void TFont::SetOrientation(int o) {
  if (o == FOrientation) return;
  FOrientation = o;
  Changed();
}

TPen::~TPen() {
  if (FHandle) DeleteObject(FHandle);
}

void TPen::Changed() {
  if (FHandle) {
    DeleteObject(FHandle);
    FHandle = nullptr;
  }
  TGraphicsObject::Changed();
}

void TPen::Assign(TPersistent* source) {
  if (auto* p = dynamic_cast<TPen*>(source)) {
    if (p == this) return;
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

HPEN TPen::GetHandle() {
  if (!FHandle) {
    static constexpr int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    FHandle = CreatePen(styles[FStyle], FWidth, ColorToRGB(FColor));
  }
  return FHandle;
}

void TPen::SetColor(TColor c) {
  if (c == FColor) return;
  FColor = c;
  Changed();
}

void TPen::SetWidth(int w) {
  if (w < 0 || w == FWidth) return;
  FWidth = w;
  Changed();
}

void TPen::SetStyle(TPenStyle s) {
  if (s == FStyle) return;
  FStyle = s;
  Changed();
}

void TPen::SetMode(TPenMode m) {
  if (m == FMode) return;
  FMode = m;
  TGraphicsObject::Changed();  // a DC setting, not part of the handle
}

TBrush::TBrush() = default;

TBrush::~TBrush() {
  if (FHandle) DeleteObject(FHandle);
}

void TBrush::Changed() {
  if (FHandle) {
    DeleteObject(FHandle);
    FHandle = nullptr;
  }
  TGraphicsObject::Changed();
}

void TBrush::Assign(TPersistent* source) {
  if (auto* b = dynamic_cast<TBrush*>(source)) {
    if (b == this) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    FBitmap = b->FBitmap;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

HBRUSH TBrush::GetHandle() {
  if (!FHandle) {
    if (FBitmap && !FBitmap->Empty()) {
      FHandle = CreatePatternBrush(FBitmap->GetHandle());
    } else if (FStyle == bsClear) {
      LOGBRUSH lb;
      lb.lbStyle = BS_NULL;
      FHandle = CreateBrushIndirect(&lb);
    } else if (FStyle == bsSolid) {
      FHandle = CreateSolidBrush(ColorToRGB(FColor));
    } else {
      FHandle = CreateHatchBrush(static_cast<int>(FStyle) - bsHorizontal, ColorToRGB(FColor));
    }
  }
  return FHandle;
}

void TBrush::SetColor(TColor c) {
  if (c == FColor && FStyle != bsClear) return;
  FColor = c;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle s) {
  if (s == FStyle) return;
  FStyle = s;
  Changed();
}

void TBrush::SetBitmap(TBitmap* b) {
  FBitmap = b;
  Changed();
}

// ---- canvas --------------------------------------------------------------------------------

struct TCanvas::TSavedState {
  std::unique_ptr<TFont> Font;
  std::unique_ptr<TPen> Pen;
  std::unique_ptr<TBrush> Brush;
  TPoint PenPos;
  int DCLevel = 0;
};

TCanvas::TCanvas() : Font(new TFont), Pen(new TPen), Brush(new TBrush) {
  Font->OnChange = [this](TObject* s) { FontChanged(s); };
  Pen->OnChange = [this](TObject* s) { PenChanged(s); };
  Brush->OnChange = [this](TObject* s) { BrushChanged(s); };
}

TCanvas::~TCanvas() {
  // The owner of the DC lets go of it (SetHandle(nullptr)) before deleting
  // it; the objects below outlive any selection by reference counting.
  FHandle = nullptr;
  delete Font;
  delete Pen;
  delete Brush;
}

void TCanvas::FontChanged(TObject*) { FState &= ~csFontValid; }
void TCanvas::PenChanged(TObject*) { FState &= ~csPenValid; }
void TCanvas::BrushChanged(TObject*) { FState &= ~csBrushValid; }

HDC TCanvas::GetHandle() {
  RequiredState(csAllValid);
  return FHandle;
}

void TCanvas::SetHandle(HDC dc) {
  if (dc == FHandle) return;
  DeselectHandles();
  FHandle = dc;
  FState = dc ? unsigned(csHandleValid) : 0u;
  if (dc) FPenPos = [&] {
    TPoint p;
    GetCurrentPositionEx(dc, &p);
    return p;
  }();
}

void TCanvas::DeselectHandles() {
  if (FHandle && (FState & (csFontValid | csPenValid | csBrushValid))) {
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
    SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  }
  FState &= ~(csFontValid | csPenValid | csBrushValid);
}

void TCanvas::RequiredState(unsigned state) {
  unsigned need = state & ~FState;
  if (!need) return;
  if (need & csHandleValid) {
    CreateHandle();
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
    FState |= csHandleValid;
  }
  if (need & csFontValid) {
    SelectObject(FHandle, Font->GetHandle());
    SetTextColor(FHandle, ColorToRGB(Font->GetColor()));
  }
  if (need & csPenValid) {
    static constexpr int rop2[] = {R2_BLACK, R2_WHITE, R2_NOP, R2_NOT, R2_COPYPEN, R2_NOTCOPYPEN,
                                   R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN,
                                   R2_MERGEPEN, R2_NOTMERGEPEN, R2_MASKPEN, R2_NOTMASKPEN, R2_XORPEN,
                                   R2_NOTXORPEN};
    SelectObject(FHandle, Pen->GetHandle());
    SetROP2(FHandle, rop2[Pen->GetMode()]);
  }
  if (need & csBrushValid) {
    SelectObject(FHandle, Brush->GetHandle());
    SetBkColor(FHandle, ColorToRGB(Brush->GetColor()));
    SetBkMode(FHandle, Brush->GetStyle() == bsClear ? TRANSPARENT : OPAQUE);
  }
  FState |= need;
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

void TCanvas::Refresh() { DeselectHandles(); }

void TCanvas::SetPenPos(TPoint p) { MoveTo(p.X, p.Y); }

TRect TCanvas::GetClipRect() {
  RequiredState(csHandleValid);
  TRect r;
  GetClipBox(FHandle, &r);
  return r;
}

void TCanvas::FillRect(const TRect& r) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  ::host::FillRect(FHandle, &r, Brush->GetHandle());
  Changed();
}

void TCanvas::FrameRect(const TRect& r) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  ::host::FrameRect(FHandle, &r, Brush->GetHandle());
  Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::host::Rectangle(FHandle, x1, y1, x2, y2);
  Changed();
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::host::RoundRect(FHandle, x1, y1, x2, y2, x3, y3);
  Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::host::Ellipse(FHandle, x1, y1, x2, y2);
  Changed();
}

void TCanvas::Polygon(const TPoint* pts, int count) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::host::Polygon(FHandle, pts, count);
  Changed();
}

void TCanvas::Polyline(const TPoint* pts, int count) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  ::host::Polyline(FHandle, pts, count);
  Changed();
}

void TCanvas::MoveTo(int x, int y) {
  RequiredState(csHandleValid);
  MoveToEx(FHandle, x, y, nullptr);
  FPenPos = {x, y};
}

void TCanvas::LineTo(int x, int y) {
  Changing();
  RequiredState(csHandleValid | csPenValid | csBrushValid);
  MoveToEx(FHandle, FPenPos.X, FPenPos.Y, nullptr);
  ::host::LineTo(FHandle, x, y);
  FPenPos = {x, y};
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& r) {
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  ::host::DrawFocusRect(FHandle, &r);
  Changed();
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  ExtTextOutA(FHandle, x, y, static_cast<UINT>(TextFlags), nullptr, text.data(), static_cast<UINT>(text.size()),
              nullptr);
  SIZE s;
  GetTextExtentPoint32A(FHandle, text.data(), static_cast<int>(text.size()), &s);
  MoveTo(x + s.cx, y);
  Changed();
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  UINT options = ETO_CLIPPED | static_cast<UINT>(TextFlags);
  if (Brush->GetStyle() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutA(FHandle, x, y, options, &r, text.data(), static_cast<UINT>(text.size()), nullptr);
  Changed();
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text, const TTextStyle& style) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  if (style.Opaque) ::host::FillRect(FHandle, &r, Brush->GetHandle());
  UINT flags = 0;
  switch (style.Alignment) {
    case taRightJustify: flags |= DT_RIGHT; break;
    case taCenter: flags |= DT_CENTER; break;
    default: break;
  }
  if (style.SingleLine) flags |= DT_SINGLELINE;
  if (!style.Clipping) flags |= DT_NOCLIP;
  if (style.ExpandTabs) flags |= DT_EXPANDTABS;
  if (!style.ShowPrefix) flags |= DT_NOPREFIX;
  if (style.Wordbreak) flags |= DT_WORDBREAK;
  if (style.EndEllipsis) flags |= DT_END_ELLIPSIS;
  TRect box = r;
  if (style.Alignment == taLeftJustify) box.Left = x;
  if (style.Layout == tlTop) box.Top = y;
  if (style.Layout != tlTop) {
    // Multi-line text is placed by its measured height.
    TRect calc = box;
    int h = DrawTextA(FHandle, text.data(), static_cast<int>(text.size()), &calc, flags | DT_CALCRECT);
    int free = box.Height() - h;
    box.Top += style.Layout == tlCenter ? free / 2 : free;
  }
  int oldMode = SetBkMode(FHandle, TRANSPARENT);
  if (style.Clipping) {
    int saved = SaveDC(FHandle);
    IntersectClipRect(FHandle, r.Left, r.Top, r.Right, r.Bottom);
    DrawTextA(FHandle, text.data(), static_cast<int>(text.size()), &box, flags | DT_NOCLIP);
    RestoreDC(FHandle, saved);
  } else {
    DrawTextA(FHandle, text.data(), static_cast<int>(text.size()), &box, flags);
  }
  SetBkMode(FHandle, oldMode);
  Changed();
}

TSize TCanvas::TextExtent(std::string_view text) {
  RequiredState(csHandleValid | csFontValid);
  SIZE s;
  GetTextExtentPoint32A(FHandle, text.data(), static_cast<int>(text.size()), &s);
  return s;
}

int TCanvas::TextWidth(std::string_view text) { return TextExtent(text).cx; }

void TCanvas::TextOutW(int x, int y, std::u16string_view text) {
  Changing();
  RequiredState(csHandleValid | csFontValid | csBrushValid);
  ExtTextOutW(FHandle, x, y, static_cast<UINT>(TextFlags), nullptr, text.data(), static_cast<UINT>(text.size()),
              nullptr);
  MoveTo(x + TextWidthW(text), y);
  Changed();
}

int TCanvas::TextWidthW(std::u16string_view text) {
  RequiredState(csHandleValid | csFontValid);
  SIZE s;
  GetTextExtentPoint32W(FHandle, text.data(), static_cast<int>(text.size()), &s);
  return s.cx;
}
int TCanvas::TextHeight(std::string_view text) { return TextExtent(text).cy; }

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Changing();
  RequiredState(csHandleValid);
  graphic->Draw(this, TRect{x, y, x + graphic->GetWidth(), y + graphic->GetHeight()});
  Changed();
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Changing();
  RequiredState(csHandleValid);
  graphic->Draw(this, r);
  Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& src) {
  if (!source) return;
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  HDC s = source->GetHandle();
  StretchBlt(FHandle, dest.Left, dest.Top, dest.Width(), dest.Height(), s, src.Left, src.Top, src.Width(),
             src.Height(), CopyMode);
  Changed();
}

void TCanvas::BrushCopy(const TRect& dest, TBitmap* source, const TRect& src, TColor transparent) {
  if (!source || source->Empty() || src.Width() <= 0 || src.Height() <= 0) return;
  Changing();
  RequiredState(csHandleValid | csBrushValid);
  cairo_surface_t* s = source->GetSurface();
  cairo_surface_t* tmp = cairo_image_surface_create(CAIRO_FORMAT_RGB24, src.Width(), src.Height());
  cairo_t* cr = cairo_create(tmp);
  cairo_set_source_surface(cr, s, -src.Left, -src.Top);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(tmp);
  std::uint32_t key = ColorToPixel(ColorToRGB(transparent)) & 0xFFFFFF;
  std::uint32_t fill = ColorToPixel(ColorToRGB(Brush->GetColor()));
  unsigned char* data = cairo_image_surface_get_data(tmp);
  int stride = cairo_image_surface_get_stride(tmp);
  for (int y = 0; y < src.Height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < src.Width(); ++x)
      if ((row[x] & 0xFFFFFF) == key) row[x] = fill;
  }
  cairo_surface_mark_dirty(tmp);
  HBITMAP bm = CreateBitmapFromSurface(tmp);
  cairo_surface_destroy(tmp);
  {
    TMemoryDC mem(FHandle);
    mem.Select(bm);
    StretchBlt(FHandle, dest.Left, dest.Top, dest.Width(), dest.Height(), mem.DC(), 0, 0, src.Width(), src.Height(),
               SRCCOPY);
  }
  DeleteObject(bm);
  Changed();
}

TColor TCanvas::GetPixel(int x, int y) {
  RequiredState(csHandleValid);
  COLORREF c = ::host::GetPixel(FHandle, x, y);
  return c == CLR_INVALID ? clNone : static_cast<TColor>(c);
}

void TCanvas::SetPixel(int x, int y, TColor c) {
  Changing();
  RequiredState(csHandleValid | csPenValid);
  ::host::SetPixel(FHandle, x, y, ColorToRGB(c));
  Changed();
}

int TCanvas::SaveState() {
  // The DC's part (clip, origins) is saved too, so a canvas that has none
  // yet takes one now where it can.
  if (!FHandle) {
    try {
      RequiredState(csHandleValid);
    } catch (const EInvalidOperation&) {
    }
  }
  if (FDepth == FStates.size()) {
    TSavedState fresh;
    fresh.Font.reset(new TFont);
    fresh.Pen.reset(new TPen);
    fresh.Brush.reset(new TBrush);
    FStates.push_back(std::move(fresh));
  }
  TSavedState& s = FStates[FDepth];
  s.Font->Assign(Font);
  s.Pen->Assign(Pen);
  s.Brush->Assign(Brush);
  s.PenPos = FPenPos;
  s.DCLevel = FHandle ? SaveDC(FHandle) : 0;
  return static_cast<int>(FDepth++);
}

void TCanvas::RestoreState(int depth) {
  if (depth < 0 || static_cast<size_t>(depth) >= FDepth) return;
  TSavedState& s = FStates[static_cast<size_t>(depth)];
  if (FHandle && s.DCLevel > 0) {
    RestoreDC(FHandle, s.DCLevel);
    // The DC has its earlier objects back; ours are selected again on use.
    FState &= ~(csFontValid | csPenValid | csBrushValid);
  }
  Font->Assign(s.Font.get());
  Pen->Assign(s.Pen.get());
  Brush->Assign(s.Brush.get());
  FPenPos = s.PenPos;
  if (FHandle) MoveToEx(FHandle, FPenPos.X, FPenPos.Y, nullptr);
  FDepth = static_cast<size_t>(depth);
}

// ---- graphics -----------------------------------------------------------------------------

void TGraphic::SetTransparent(bool t) {
  if (t == FTransparent) return;
  FTransparent = t;
  Changed();
}

void TGraphic::Changed() {
  FModified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(std::string_view path) {
  TFileStream fs(path, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(fs);
}

void TGraphic::SaveToFile(std::string_view path) {
  TFileStream fs(path, fmCreate);
  SaveToStream(fs);
}

namespace {

// Paints a surface into the logical rectangle r of the canvas, blending its
// alpha; `key` (0x00RRGGBB or -1) is a colour left out.
void PaintSurface(TCanvas* canvas, const TRect& r, cairo_surface_t* s, long long key) {
  if (!s || r.Width() == 0 || r.Height() == 0) return;
  TPainter p(canvas->GetHandle());
  TImageOptions opt;
  if (key >= 0) {
    opt.ColorKey = true;
    opt.KeyLow = opt.KeyHigh = 0xFF000000u | static_cast<TArgb>(key);
  }
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  p.DrawImage(s, TRectD{double(r.Left), double(r.Top), double(r.Width()), double(r.Height())},
              TRectD{0, 0, double(w), double(h)}, opt);
}

cairo_surface_t* CopySurface(cairo_surface_t* s, cairo_format_t format) {
  return CopyImageSurface(s, format == CAIRO_FORMAT_ARGB32);
}

}  // namespace

void TGraphic::Draw(TCanvas* canvas, const TRect& r) { PaintSurface(canvas, r, GetSurface(), -1); }

namespace {

// The rest of a stream, refused beyond a size no image of ours reaches.
std::vector<unsigned char> ReadRest(TStream& s) {
  constexpr std::int64_t KMaxImageFile = std::int64_t(256) << 20;
  std::int64_t left = s.GetSize() - s.GetPosition();
  if (left <= 0) throw EInvalidGraphic("The image data is empty");
  if (left > KMaxImageFile) throw EInvalidGraphic("The image data is too large");
  std::vector<unsigned char> d(static_cast<size_t>(left));
  s.ReadBuffer(d.data(), static_cast<std::int32_t>(left));
  return d;
}

cairo_surface_t* Checked(cairo_surface_t* s, const std::string& error) {
  if (!s) throw EInvalidGraphic(error.empty() ? AnsiString("The image data is not valid") : AnsiString(error));
  return s;
}

void WriteAll(TStream& s, const std::vector<unsigned char>& data, const char* what) {
  if (data.empty()) throw EInvalidGraphicOperation(AnsiString("Cannot write the ") + what + " image");
  s.WriteBuffer(data.data(), static_cast<std::int32_t>(data.size()));
}

}  // namespace

// ---- TBitmap -----------------------------------------------------------------------------------

namespace {
// The bitmap's canvas: a memory DC with the bitmap selected, made on demand
// and let go whenever the bitmap's pixels are replaced.
class TBitmapCanvas : public TCanvas {
public:
  explicit TBitmapCanvas(TBitmap* b) : FBitmap(b) {}
  ~TBitmapCanvas() override { FreeContext(); }
  void FreeContext() {
    if (HDC dc = FHandle) {
      SetHandle(nullptr);
      DeleteDC(dc);
    }
  }
protected:
  void CreateHandle() override {
    if (FHandle) return;
    HDC dc = CreateCompatibleDC(nullptr);
    if (HBITMAP b = FBitmap->GetHandle()) SelectObject(dc, b);
    SetHandle(dc);
  }
private:
  TBitmap* FBitmap;
};
}  // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  FCanvas.reset();
  if (FHandle) DeleteObject(FHandle);
}

void TBitmap::FreeImage() {
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

TCanvas* TBitmap::GetCanvas() {
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(this);
  return FCanvas.get();
}

HBITMAP TBitmap::GetHandle() { return FHandle; }

void TBitmap::SetHandle(HBITMAP b) {
  if (b == FHandle) return;
  FreeImage();
  FHandle = b;
  SIZE s = GetBitmapSize(b);
  FWidth = s.cx;
  FHeight = s.cy;
  cairo_surface_t* surf = GetBitmapSurface(b);
  FPixelFormat = surf && cairo_image_surface_get_format(surf) == CAIRO_FORMAT_ARGB32 ? pf32bit : pfDevice;
  Changed();
}

HBITMAP TBitmap::ReleaseHandle() {
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
  HBITMAP b = FHandle;
  FHandle = nullptr;
  FWidth = FHeight = 0;
  return b;
}

void TBitmap::SetSize(int w, int h) {
  w = std::clamp(w, 0, MaxImageDimension);
  h = std::clamp(h, 0, MaxImageDimension);
  if (w == FWidth && h == FHeight) return;
  HBITMAP nb = nullptr;
  if (w > 0 && h > 0) {
    nb = FPixelFormat == pf32bit ? CreateAlphaBitmap(w, h) : CreateCompatibleBitmap(nullptr, w, h);
    if (!nb) throw EOutOfMemory("Out of system resources");
    cairo_t* cr = cairo_create(GetBitmapSurface(nb));
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (FHandle) {
      cairo_set_source_surface(cr, GetBitmapSurface(FHandle), 0, 0);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_rectangle(cr, 0, 0, std::min(w, FWidth), std::min(h, FHeight));
      cairo_fill(cr);
    }
    cairo_destroy(cr);
  }
  TPixelFormat pf = FPixelFormat;
  FreeImage();
  FHandle = nb;
  // A size with one side still 0 makes no image but is kept, so that
  // setting the width and then the height of an empty bitmap sizes it.
  FWidth = w;
  FHeight = h;
  FPixelFormat = pf;
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat f) {
  if (f == FPixelFormat) return;
  bool wantAlpha = f == pf32bit;
  FPixelFormat = f;
  if (!FHandle) return;
  cairo_surface_t* s = GetBitmapSurface(FHandle);
  bool hasAlpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  if (wantAlpha == hasAlpha) return;
  cairo_surface_t* c = CopySurface(s, wantAlpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24);
  AssignSurface(c);
  cairo_surface_destroy(c);
  FPixelFormat = f;
}

TColor TBitmap::GetTransparentColor() const {
  if (TransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (!FHandle) return clDefault;
  cairo_surface_t* s = GetBitmapSurface(FHandle);
  cairo_surface_flush(s);
  const unsigned char* row = cairo_image_surface_get_data(s) +
                             static_cast<size_t>(FHeight - 1) * cairo_image_surface_get_stride(s);
  return static_cast<TColor>(PixelToColor(*reinterpret_cast<const std::uint32_t*>(row)));
}

void TBitmap::SetTransparentColor(TColor c) {
  FTransparentColor = c;
  TransparentMode = c == clDefault ? tmAuto : tmFixed;
  Changed();
}

std::uint32_t* TBitmap::ScanLine(int row) {
  if (!FHandle || row < 0 || row >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
  cairo_surface_t* s = GetBitmapSurface(FHandle);
  cairo_surface_flush(s);
  cairo_surface_mark_dirty(s);
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                          static_cast<size_t>(row) * cairo_image_surface_get_stride(s));
}

cairo_surface_t* TBitmap::GetSurface() const { return FHandle ? GetBitmapSurface(FHandle) : nullptr; }

void TBitmap::AssignSurface(cairo_surface_t* s) {
  FreeImage();
  if (s) {
    FHandle = CreateBitmapFromSurface(s);
    FWidth = cairo_image_surface_get_width(s);
    FHeight = cairo_image_surface_get_height(s);
    FPixelFormat = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32 ? pf32bit : pfDevice;
  } else {
    FWidth = FHeight = 0;
  }
  Changed();
}

void TBitmap::Assign(TPersistent* source) {
  if (source == this) return;
  if (auto* g = dynamic_cast<TGraphic*>(source)) {
    cairo_surface_t* s = g->GetSurface();
    if (!s) {
      AssignSurface(nullptr);
    } else {
      bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
      cairo_surface_t* c = CopySurface(s, alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24);
      AssignSurface(c);
      cairo_surface_destroy(c);
    }
    if (auto* b = dynamic_cast<TBitmap*>(source)) {
      FTransparentColor = b->FTransparentColor;
      TransparentMode = b->TransparentMode;
      FPixelFormat = b->FPixelFormat;
    }
    FTransparent = g->GetTransparent();
    return;
  }
  TGraphic::Assign(source);
}

void TBitmap::Draw(TCanvas* canvas, const TRect& r) {
  long long key = -1;
  if (FTransparent) key = ColorToRGB(GetTransparentColor()) & 0xFFFFFF;
  // key is 0x00BBGGRR; the pixels hold 0x00RRGGBB.
  if (key >= 0) key = ColorToPixel(static_cast<COLORREF>(key)) & 0xFFFFFF;
  PaintSurface(canvas, r, GetSurface(), key);
}

void TBitmap::LoadFromStream(TStream& s) {
  std::vector<unsigned char> data = ReadRest(s);
  std::string err;
  cairo_surface_t* surf = Checked(DecodeBmp(data.data(), data.size(), true, err), err);
  AssignSurface(surf);
  cairo_surface_destroy(surf);
}

void TBitmap::SaveToStream(TStream& s) {
  WriteAll(s, EncodeBmp(GetSurface(), FPixelFormat == pf32bit), "bitmap");
}

void TBitmap::SaveToPngFile(std::string_view path) {
  if (!GetSurface() || !SaveSurfacePng(GetSurface(), std::string(path)))
    throw EInvalidGraphicOperation("Cannot write " + AnsiString(path));
}

// ---- raster images ---------------------------------------------------------------------------------

TRasterImage::~TRasterImage() {
  if (FSurface) cairo_surface_destroy(FSurface);
}

void TRasterImage::AssignSurface(cairo_surface_t* s) {
  if (FSurface) cairo_surface_destroy(FSurface);
  FSurface = s;
  Changed();
}

int TRasterImage::GetWidth() const { return FSurface ? cairo_image_surface_get_width(FSurface) : 0; }
int TRasterImage::GetHeight() const { return FSurface ? cairo_image_surface_get_height(FSurface) : 0; }

namespace {
cairo_surface_t* Resized(cairo_surface_t* s, int w, int h) {
  w = std::clamp(w, 0, MaxImageDimension);
  h = std::clamp(h, 0, MaxImageDimension);
  if (w == 0 || h == 0) return nullptr;
  cairo_surface_t* n = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (s) {
    cairo_t* cr = cairo_create(n);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  return n;
}
}  // namespace

void TRasterImage::SetWidth(int w) { AssignSurface(Resized(FSurface, w, GetHeight())); }
void TRasterImage::SetHeight(int h) { AssignSurface(Resized(FSurface, GetWidth(), h)); }

void TRasterImage::Assign(TPersistent* source) {
  if (source == this) return;
  if (auto* g = dynamic_cast<TGraphic*>(source)) {
    cairo_surface_t* s = g->GetSurface();
    AssignSurface(s ? CopySurface(s, CAIRO_FORMAT_ARGB32) : nullptr);
    FTransparent = g->GetTransparent();
    return;
  }
  TGraphic::Assign(source);
}

void TIcon::LoadFromStream(TStream& s) {
  std::vector<unsigned char> d = ReadRest(s);
  std::string err;
  AssignSurface(Checked(DecodeIco(d.data(), d.size(), err), err));
}

void TIcon::SaveToStream(TStream& s) { WriteAll(s, EncodeIco(FSurface), "icon"); }

void TPngImage::LoadFromStream(TStream& s) {
  std::vector<unsigned char> d = ReadRest(s);
  std::string err;
  AssignSurface(Checked(DecodePng(d.data(), d.size(), err), err));
}

void TPngImage::SaveToStream(TStream& s) { WriteAll(s, EncodePng(FSurface), "PNG"); }

void TJPEGImage::LoadFromStream(TStream& s) {
  std::vector<unsigned char> d = ReadRest(s);
  std::string err;
  AssignSurface(Checked(DecodeJpeg(d.data(), d.size(), err), err));
}

void TJPEGImage::SaveToStream(TStream& s) { WriteAll(s, EncodeJpeg(FSurface, std::clamp(CompressionQuality, 1, 100), Grayscale), "JPEG"); }

TGIFImage::~TGIFImage() { ClearFrames(); }

void TGIFImage::ClearFrames() {
  for (auto& f : FFrames) cairo_surface_destroy(f.Surface);
  FFrames.clear();
}

void TGIFImage::LoadFromStream(TStream& s) {
  std::vector<unsigned char> d = ReadRest(s);
  TGifFrames frames;
  std::string err;
  if (!DecodeGif(d.data(), d.size(), frames, err)) throw EInvalidGraphic(err);
  ClearFrames();
  for (auto& f : frames.Frames) FFrames.push_back(TFrame{f.Surface, f.DelayMs});
  LoopCount = frames.LoopCount;
  FTransparent = true;
  AssignSurface(FFrames.empty() ? nullptr : cairo_surface_reference(FFrames[0].Surface));
}

void TGIFImage::Assign(TPersistent* source) {
  TRasterImage::Assign(source);
  ClearFrames();
  if (auto* g = dynamic_cast<TGIFImage*>(source)) {
    for (auto& f : g->FFrames) FFrames.push_back(TFrame{cairo_surface_reference(f.Surface), f.DelayMs});
    LoopCount = g->LoopCount;
  }
}

void TGIFImage::SaveToStream(TStream&) {
  throw EInvalidGraphicOperation("Saving GIF images is not supported");
}

// ---- TPicture ------------------------------------------------------------------------------------

namespace {
std::unique_ptr<TGraphic> NewOfSameClass(TGraphic* g) {
  if (dynamic_cast<TBitmap*>(g)) return std::make_unique<TBitmap>();
  if (dynamic_cast<TIcon*>(g)) return std::make_unique<TIcon>();
  if (dynamic_cast<TPngImage*>(g)) return std::make_unique<TPngImage>();
  if (dynamic_cast<TJPEGImage*>(g)) return std::make_unique<TJPEGImage>();
  if (dynamic_cast<TGIFImage*>(g)) return std::make_unique<TGIFImage>();
  return std::make_unique<TBitmap>();
}

std::unique_ptr<TGraphic> NewForExtension(std::string_view path) {
  AnsiString ext = LowerCase(ExtractFileExt(path));
  if (ext == ".bmp") return std::make_unique<TBitmap>();
  if (ext == ".ico") return std::make_unique<TIcon>();
  if (ext == ".png") return std::make_unique<TPngImage>();
  if (ext == ".jpg" || ext == ".jpeg") return std::make_unique<TJPEGImage>();
  if (ext == ".gif") return std::make_unique<TGIFImage>();
  throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
}
}  // namespace

std::unique_ptr<TGraphic> NewGraphicFor(const unsigned char* head, int len) {
  auto starts = [&](const char* sig, int n) { return len >= n && std::memcmp(head, sig, size_t(n)) == 0; };
  if (starts("BM", 2)) return std::make_unique<TBitmap>();
  if (starts("\x89PNG", 4)) return std::make_unique<TPngImage>();
  if (starts("\xFF\xD8", 2)) return std::make_unique<TJPEGImage>();
  if (starts("GIF8", 4)) return std::make_unique<TGIFImage>();
  if (starts("\0\0\1\0", 4)) return std::make_unique<TIcon>();
  return nullptr;
}

TPicture::~TPicture() { delete FGraphic; }

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

void TPicture::SetGraphic(TGraphic* g) {
  if (g == FGraphic) return;
  std::unique_ptr<TGraphic> copy;
  if (g) {
    copy = NewOfSameClass(g);
    copy->Assign(g);
  }
  delete FGraphic;
  FGraphic = copy.release();
  Changed();
}

void TPicture::Assign(TPersistent* source) {
  if (!source) {
    SetGraphic(nullptr);
    return;
  }
  if (auto* p = dynamic_cast<TPicture*>(source)) {
    SetGraphic(p->FGraphic);
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(source)) {
    SetGraphic(g);
    return;
  }
  TPersistent::Assign(source);
}

TBitmap* TPicture::GetBitmap() {
  if (auto* b = dynamic_cast<TBitmap*>(FGraphic)) return b;
  auto b = std::make_unique<TBitmap>();
  if (FGraphic) b->Assign(FGraphic);
  delete FGraphic;
  FGraphic = b.release();
  Changed();
  return static_cast<TBitmap*>(FGraphic);
}

void TPicture::LoadFromFile(std::string_view path) {
  std::unique_ptr<TGraphic> g = NewForExtension(path);
  g->LoadFromFile(path);
  delete FGraphic;
  FGraphic = g.release();
  Changed();
}

void TPicture::SaveToFile(std::string_view path) {
  if (FGraphic) FGraphic->SaveToFile(path);
}

void TPicture::LoadFromStream(TStream& s) {
  std::int64_t pos = s.GetPosition();
  unsigned char head[8] = {};
  int n = s.Read(head, sizeof head);
  s.SetPosition(pos);
  std::unique_ptr<TGraphic> g = NewGraphicFor(head, n);
  if (!g) throw EInvalidGraphic("Unknown picture format");
  g->LoadFromStream(s);
  delete FGraphic;
  FGraphic = g.release();
  Changed();
}

}  // namespace host
