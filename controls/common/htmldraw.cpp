// HTMLDrawEx on a TCanvas: the engine's surface over the canvas's device
// context. Every font the markup asks for is made here and freed with the
// surface, whatever tags the text left open (an unclosed or nested <R>
// among them), and the canvas gets its own font back.
#include <memory>
#include <vector>

#include "controls/common/htmlengine.h"
#include "host/gdi/gdi.h"

namespace common {

using namespace host;

namespace {
// A few fonts cover a cell's markup; more are made again when needed.
constexpr size_t FontCacheSize = 8;
}  // namespace

// Holds the canvas, its device context, the font the context held on entry, the SaveDC level taken
// at construction, a small font cache keyed by THTMLFont, the current font with its key, and the
// SaveDC level of an open clip, where 0 means none.
struct THTMLCanvasSurface::TImpl {
  TCanvas* Canvas;
  HDC DC;
  HGDIOBJ OldFont;
  int Depth;
  struct TEntry {
    THTMLFont Key;
    std::unique_ptr<TFont> Font;
  };
  std::vector<TEntry> Fonts;
  TFont* Current = nullptr;
  THTMLFont CurrentKey;
  int Clip = 0;
};

// Orientation becomes Escapement, so a rotated canvas font is the base rotation.
THTMLFont HTMLFontOf(TFont* font) {
  THTMLFont f;
  f.Name = font->GetName();
  f.Size = font->GetSize();
  f.Color = font->GetColor();
  f.Style = font->GetStyle();
  f.Escapement = font->GetOrientation();
  return f;
}

THTMLCanvasSurface::THTMLCanvasSurface(TCanvas* canvas) : FImpl(new TImpl) {
  FImpl->Canvas = canvas;
  FImpl->DC = canvas->GetHandle();
  // The entry font is read before SaveDC so that the destructor can select it again.
  FImpl->OldFont = GetCurrentObject(FImpl->DC, OBJ_FONT);
  FImpl->Depth = SaveDC(FImpl->DC);
  // A transparent background lets DrawText paint behind text only when it is given a back colour.
  SetBkMode(FImpl->DC, TRANSPARENT);
}

THTMLCanvasSurface::~THTMLCanvasSurface() {
  // Returning to the constructor's level also undoes any clip that SetClip left open.
  RestoreDC(FImpl->DC, FImpl->Depth);
  SelectObject(FImpl->DC, FImpl->OldFont);
  // The fonts go only after the device context holds none of them.
  FImpl->Fonts.clear();
  // The canvas is refreshed once its context is back in its entry state.
  FImpl->Canvas->Refresh();
  delete FImpl;
}

void THTMLCanvasSurface::SetFont(const THTMLFont& f) {
  // Asking again for the current font does no work.
  if (FImpl->Current && FImpl->CurrentKey == f) return;
  TImpl::TEntry* hit = nullptr;
  for (auto& e : FImpl->Fonts)
    if (e.Key == f) hit = &e;
  if (!hit) {
    // With 8 fonts cached, a ninth distinct one evicts the oldest, at the front. The entry font is
    // selected first so the context never holds a font that is being freed.
    if (FImpl->Fonts.size() >= FontCacheSize) {
      SelectObject(FImpl->DC, FImpl->OldFont);
      FImpl->Fonts.erase(FImpl->Fonts.begin());
    }
    auto font = std::make_unique<TFont>();
    font->Assign(FImpl->Canvas->Font);
    // An empty name keeps the canvas font's face.
    if (!f.Name.empty()) font->SetName(f.Name);
    font->SetSize(f.Size);
    font->SetStyle(f.Style);
    font->SetColor(f.Color);
    font->SetOrientation(f.Escapement);
    FImpl->Fonts.push_back({f, std::move(font)});
    hit = &FImpl->Fonts.back();
  }
  FImpl->Current = hit->Font.get();
  FImpl->CurrentKey = f;
  SelectObject(FImpl->DC, hit->Font->GetHandle());
  // DrawTextEx uses the context's text colour rather than the font's colour, so the colour is set
  // on every font change.
  SetTextColor(FImpl->DC, ColorToRGB(f.Color));
}

// With DT_CALCRECT the call only measures: it grows the zero rectangle to the extent of one line.
TSize THTMLCanvasSurface::TextSize(std::string_view text) {
  TRect r{0, 0, 0, 0};
  DrawTextExA(FImpl->DC, text.data(), int(text.size()), &r,
              DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_EXTERNALLEADING | DT_NOPREFIX, nullptr);
  return TSize{r.Width(), r.Height()};
}

void THTMLCanvasSurface::DrawText(const TRect& r, std::string_view text, unsigned flags, TColor back) {
  if (back != clNone) {
    TSize s = TextSize(text);
    // The background covers the text's extent only, clipped at r.Right: with r = {10,20,200,40},
    // 50x16 text and no DT_BOTTOM, {10,20,60,36} is filled.
    TRect b{r.Left, r.Bottom - s.cy, std::min(r.Right, r.Left + s.cx), r.Bottom};
    if (!(flags & DT_BOTTOM)) b = TRect{r.Left, r.Top, std::min(r.Right, r.Left + s.cx), r.Top + s.cy};
    FillRect(b, back);
  }
  // DrawTextEx may change the rectangle it is given, so it gets a copy.
  TRect t = r;
  DrawTextExA(FImpl->DC, text.data(), int(text.size()), &t, flags, nullptr);
}

void THTMLCanvasSurface::FillRect(const TRect& r, TColor color) {
  if (color == clNone) return;
  HBRUSH b = CreateSolidBrush(ColorToRGB(color));
  host::FillRect(FImpl->DC, &r, b);
  DeleteObject(b);
}

void THTMLCanvasSurface::Rectangle(const TRect& r, TColor pen, TColor brush) {
  if (brush != clNone) FillRect(r, brush);
  // The frame is a one-pixel border drawn with a brush in the pen colour.
  HBRUSH b = CreateSolidBrush(ColorToRGB(pen));
  host::FrameRect(FImpl->DC, &r, b);
  DeleteObject(b);
}

void THTMLCanvasSurface::Polyline(const TPoint* pts, int count, TColor color) {
  HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(color));
  HGDIOBJ old = SelectObject(FImpl->DC, pen);
  host::Polyline(FImpl->DC, pts, count);
  // The pen is deselected before it is deleted, because GDI cannot delete a pen that a context
  // still holds.
  SelectObject(FImpl->DC, old);
  DeleteObject(pen);
}

void THTMLCanvasSurface::FocusRect(const TRect& r) { DrawFocusRect(FImpl->DC, &r); }

void THTMLCanvasSurface::FrameControl(const TRect& r, unsigned type, unsigned state) {
  TRect t = r;
  DrawFrameControl(FImpl->DC, &t, type, state);
}

void THTMLCanvasSurface::DrawGraphic(TGraphic* graphic, const TRect& r) {
  if (!graphic) return;
  // The canvas draws through its own state; the engine's font and clip stay.
  FImpl->Canvas->StretchDraw(r, graphic);
}

TRect THTMLCanvasSurface::ClipBox() {
  TRect r;
  // GetClipBox returns 0 on error; a box spanning the 16-bit range then treats every tile as
  // visible.
  if (GetClipBox(FImpl->DC, &r) == 0) return TRect{-32768, -32768, 32767, 32767};
  return r;
}

void THTMLCanvasSurface::SetClip(const TRect* r) {
  if (r) {
    FImpl->Clip = SaveDC(FImpl->DC);
    IntersectClipRect(FImpl->DC, r->Left, r->Top, r->Right, r->Bottom);
  } else if (FImpl->Clip) {
    // RestoreDC would also bring back the font that was selected at SaveDC time, so the engine's
    // current font and its text colour are put back afterwards.
    HGDIOBJ font = GetCurrentObject(FImpl->DC, OBJ_FONT);
    RestoreDC(FImpl->DC, FImpl->Clip);
    SelectObject(FImpl->DC, font);
    if (FImpl->Current) SetTextColor(FImpl->DC, ColorToRGB(FImpl->CurrentKey.Color));
    FImpl->Clip = 0;
  }
}

bool HTMLDrawEx(TCanvas* Canvas, AnsiString Text, const TRect& Rect, IHTMLPictureProvider* Images, int MouseX,
                int MouseY, int FocusedLinkIndex, int HoveredLinkNumber, int ShadowDistance, bool HitTestOnly,
                bool MeasureOnly, bool ForPrinter, bool DrawSelected, bool BlinkVisible, bool HoverOnlyStyling,
                bool WrapWords, bool ButtonDown, double PrinterScale, TColor LinkFontColor, TColor HoverBackColor,
                TColor HoverTextColor, TColor ShadowTextColor, AnsiString& AnchorUnderMouse,
                AnsiString& StrippedText, AnsiString& FocusedAnchor, AnsiString& AnchorTitle, int& TextExtentX,
                int& TextExtentY, int& AnchorCount, int& AnchorNumberUnderMouse, TRect& AnchorRect,
                TRect& ControlBounds, AnsiString& ControlIdent, AnsiString& ControlText, AnsiString& ControlKind,
                IHTMLPictureProvider* UrlPictures, IHTMLPictureProvider* NamedPictures, void* ThemeWindow,
                IHTMLPictureProvider* ShellIcons) {
  (void)ThemeWindow;  // no theme library here: controls are drawn unthemed
  // The surface is declared after the saver, so it restores the context first and the saver then
  // restores the canvas. The base font and brush colour are read before the surface exists.
  TCanvasSaver saver(Canvas);
  THTMLFont base = HTMLFontOf(Canvas->Font);
  TColor back = Canvas->Brush->GetColor();
  THTMLCanvasSurface surface(Canvas);
  // SSYS:/LSYS: come from ShellIcons (a THTMLShellIcons); without one they
  // draw nothing.
  return HTMLDrawEx(surface, base, std::move(Text), Rect, Images, MouseX, MouseY, FocusedLinkIndex,
                    HoveredLinkNumber, ShadowDistance, HitTestOnly, MeasureOnly, ForPrinter, DrawSelected,
                    BlinkVisible, HoverOnlyStyling, WrapWords, ButtonDown, PrinterScale, LinkFontColor,
                    HoverBackColor, HoverTextColor, ShadowTextColor, AnchorUnderMouse, StrippedText, FocusedAnchor,
                    AnchorTitle, TextExtentX, TextExtentY, AnchorCount, AnchorNumberUnderMouse, AnchorRect,
                    ControlBounds, ControlIdent, ControlText, ControlKind, UrlPictures, NamedPictures, ShellIcons, back);
}

// A null canvas or bitmap draws nothing.
void PrintBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap) {
  if (Canvas && Bitmap) Canvas->StretchDraw(Rect, Bitmap);
}

}  // namespace common
