// The graphics classes of the host class library: colours, TFont, TPen,
// TBrush, TCanvas, TGraphic and the image classes, over the GDI layer.
//
// Properties with side effects are Get/Set pairs; the canvas's own pen, brush
// and font are reachable as Canvas->Pen, Canvas->Brush and Canvas->Font and
// assigning another object copies it (SetFont etc.), as on the platform.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/gdi/gdi.h"
#include "host/rtl/classes.h"

namespace host {

// ---- colours ----------------------------------------------------------------------

inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
inline constexpr TColor SysColor(int index) { return static_cast<TColor>(0x80000000u | unsigned(index)); }

inline constexpr TColor clScrollBar = SysColor(COLOR_SCROLLBAR);
inline constexpr TColor clBackground = SysColor(COLOR_BACKGROUND);
inline constexpr TColor clActiveCaption = SysColor(COLOR_ACTIVECAPTION);
inline constexpr TColor clInactiveCaption = SysColor(COLOR_INACTIVECAPTION);
inline constexpr TColor clMenu = SysColor(COLOR_MENU);
inline constexpr TColor clWindow = SysColor(COLOR_WINDOW);
inline constexpr TColor clWindowFrame = SysColor(COLOR_WINDOWFRAME);
inline constexpr TColor clMenuText = SysColor(COLOR_MENUTEXT);
inline constexpr TColor clWindowText = SysColor(COLOR_WINDOWTEXT);
inline constexpr TColor clCaptionText = SysColor(COLOR_CAPTIONTEXT);
inline constexpr TColor clActiveBorder = SysColor(COLOR_ACTIVEBORDER);
inline constexpr TColor clInactiveBorder = SysColor(COLOR_INACTIVEBORDER);
inline constexpr TColor clAppWorkSpace = SysColor(COLOR_APPWORKSPACE);
inline constexpr TColor clHighlight = SysColor(COLOR_HIGHLIGHT);
inline constexpr TColor clHighlightText = SysColor(COLOR_HIGHLIGHTTEXT);
inline constexpr TColor clBtnFace = SysColor(COLOR_BTNFACE);
inline constexpr TColor clBtnShadow = SysColor(COLOR_BTNSHADOW);
inline constexpr TColor clGrayText = SysColor(COLOR_GRAYTEXT);
inline constexpr TColor clBtnText = SysColor(COLOR_BTNTEXT);
inline constexpr TColor clInactiveCaptionText = SysColor(COLOR_INACTIVECAPTIONTEXT);
inline constexpr TColor clBtnHighlight = SysColor(COLOR_BTNHIGHLIGHT);
inline constexpr TColor cl3DDkShadow = SysColor(COLOR_3DDKSHADOW);
inline constexpr TColor cl3DLight = SysColor(COLOR_3DLIGHT);
inline constexpr TColor clInfoText = SysColor(COLOR_INFOTEXT);
inline constexpr TColor clInfoBk = SysColor(COLOR_INFOBK);
inline constexpr TColor clHotLight = SysColor(COLOR_HOTLIGHT);
inline constexpr TColor clGradientActiveCaption = SysColor(COLOR_GRADIENTACTIVECAPTION);
inline constexpr TColor clGradientInactiveCaption = SysColor(COLOR_GRADIENTINACTIVECAPTION);
inline constexpr TColor clMenuHighlight = SysColor(COLOR_MENUHILIGHT);
inline constexpr TColor clMenuBar = SysColor(COLOR_MENUBAR);

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clLtGray = 0xC0C0C0;
inline constexpr TColor clDkGray = 0x808080;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// ColorToRGB comes from the GDI layer (gdi.h).
AnsiString ColorToString(TColor c);  // "clRed", else "$00BBGGRR"
bool IdentToColor(std::string_view ident, TColor& c);
TColor StringToColor(std::string_view s);  // EConvertError on bad text

// ---- graphics objects ----------------------------------------------------------------

class TGraphicsObject : public TPersistent {
public:
  TNotifyEvent OnChange;
protected:
  virtual void Changed();
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // a set of TFontStyle bits
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = BYTE;
using TFontName = AnsiString;

class TFont : public TGraphicsObject {
public:
  TFont();
  ~TFont() override;
  void Assign(TPersistent* source) override;

  HFONT GetHandle();                 // made on demand, kept until a property changes
  void SetHandle(HFONT font);        // takes the font's description, not the handle
  const AnsiString& GetName() const { return FName; }
  void SetName(const AnsiString& name);
  int GetHeight() const { return FHeight; }
  void SetHeight(int h);             // < 0: pixels per em; > 0: cell height
  int GetSize() const;               // points at PixelsPerInch
  void SetSize(int points);
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles s);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor c);
  TFontCharset GetCharset() const { return FCharset; }
  void SetCharset(TFontCharset c);
  TFontPitch GetPitch() const { return FPitch; }
  void SetPitch(TFontPitch p);
  int GetOrientation() const { return FOrientation; }  // tenths of a degree
  void SetOrientation(int o);
  int PixelsPerInch = 96;

private:
  void Changed() override;
  AnsiString FName;
  int FHeight;
  TFontStyles FStyle = 0;
  TColor FColor;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  int FOrientation = 0;
  HFONT FHandle = nullptr;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor,
                pmNotXor };

class TPen : public TGraphicsObject {
public:
  ~TPen() override;
  void Assign(TPersistent* source) override;
  HPEN GetHandle();
  TColor GetColor() const { return FColor; }
  void SetColor(TColor c);
  int GetWidth() const { return FWidth; }
  void SetWidth(int w);
  TPenStyle GetStyle() const { return FStyle; }
  void SetStyle(TPenStyle s);
  TPenMode GetMode() const { return FMode; }
  void SetMode(TPenMode m);
private:
  void Changed() override;
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
  HPEN FHandle = nullptr;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                   bsDiagCross };

class TBitmap;

class TBrush : public TGraphicsObject {
public:
  TBrush();
  ~TBrush() override;
  void Assign(TPersistent* source) override;
  HBRUSH GetHandle();
  TColor GetColor() const { return FColor; }
  void SetColor(TColor c);           // a colour makes a clear brush solid again
  TBrushStyle GetStyle() const { return FStyle; }
  void SetStyle(TBrushStyle s);
  TBitmap* GetBitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* b);        // not owned; the pattern is copied when the handle is made
private:
  void Changed() override;
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
  HBRUSH FHandle = nullptr;
};

// ---- canvas ---------------------------------------------------------------------------

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

struct TTextStyle {
  TAlignment Alignment = taLeftJustify;
  TTextLayout Layout = tlTop;
  bool SingleLine = false;
  bool Clipping = true;
  bool ExpandTabs = false;
  bool ShowPrefix = false;
  bool Wordbreak = false;
  bool Opaque = false;
  bool SystemFont = false;
  bool RightToLeft = false;
  bool EndEllipsis = false;
};

enum TCanvasStates : unsigned { csHandleValid = 1, csFontValid = 2, csPenValid = 4,
                                csBrushValid = 8, csAllValid = 15 };
enum TFillStyle { fsSurface, fsBorder };
using TCopyMode = DWORD;

class TGraphic;

class TCanvas : public TPersistent {
public:
  TCanvas();
  ~TCanvas() override;

  TFont* const Font;
  TPen* const Pen;
  TBrush* const Brush;
  void SetFont(TFont* f) { Font->Assign(f); }
  void SetPen(TPen* p) { Pen->Assign(p); }
  void SetBrush(TBrush* b) { Brush->Assign(b); }

  HDC GetHandle();               // asks CreateHandle when there is none
  // The canvas does not own a handle given this way; whoever owns the DC
  // calls SetHandle(nullptr) before deleting it.
  void SetHandle(HDC dc);
  bool HandleAllocated() const { return FHandle != nullptr; }

  TPoint GetPenPos() const { return FPenPos; }
  void SetPenPos(TPoint p);
  TRect GetClipRect();
  TCopyMode CopyMode = SRCCOPY;
  int TextFlags = 0;             // ETO_ flags for TextOut and TextRect

  void FillRect(const TRect& r);
  void FrameRect(const TRect& r);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  void Polygon(const TPoint* pts, int count);
  void Polygon(const std::vector<TPoint>& pts) { Polygon(pts.data(), int(pts.size())); }
  void Polyline(const TPoint* pts, int count);
  void Polyline(const std::vector<TPoint>& pts) { Polyline(pts.data(), int(pts.size())); }
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void DrawFocusRect(const TRect& r);

  void TextOut(int x, int y, std::string_view text);
  // Draws text at (x, y) clipped to r, the brush filling r first unless clear.
  void TextRect(const TRect& r, int x, int y, std::string_view text);
  // Draws text laid out in r after style (r is the layout box; x, y are used
  // for the top left of left/top aligned text).
  void TextRect(const TRect& r, int x, int y, std::string_view text, const TTextStyle& style);
  int TextWidth(std::string_view text);
  int TextHeight(std::string_view text);
  TSize TextExtent(std::string_view text);
  // UTF-16 text, for the controls that keep every character.
  void TextOutW(int x, int y, std::u16string_view text);
  int TextWidthW(std::u16string_view text);

  void Draw(int x, int y, TGraphic* graphic);
  void StretchDraw(const TRect& r, TGraphic* graphic);
  void CopyRect(const TRect& dest, TCanvas* source, const TRect& src);
  // Copies source into dest with every pixel of colour `transparent` replaced
  // by the brush.
  void BrushCopy(const TRect& dest, TBitmap* source, const TRect& src, TColor transparent);

  TColor GetPixel(int x, int y);
  void SetPixel(int x, int y, TColor c);

  void Lock() { ++FLockCount; }
  void Unlock() { if (FLockCount > 0) --FLockCount; }
  bool TryLock() { Lock(); return true; }
  int LockCount() const { return FLockCount; }
  void Refresh();                // deselects pen, brush and font so the next call reselects

  // The state stack: pen, brush, font, pen position and the DC's clip and
  // origins. SaveState returns the depth to hand back to RestoreState;
  // prefer TCanvasSaver.
  int SaveState();
  void RestoreState(int depth);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

protected:
  virtual void CreateHandle() {}
  virtual void Changing();
  virtual void Changed();
  void RequiredState(unsigned state);
  void DeselectHandles();
  HDC FHandle = nullptr;

private:
  void FontChanged(TObject*);
  void PenChanged(TObject*);
  void BrushChanged(TObject*);
  struct TSavedState;
  // Saved states; those from FDepth on are spares kept for the next save,
  // as a painter saves and restores for every cell it paints.
  std::vector<TSavedState> FStates;
  size_t FDepth = 0;
  unsigned FState = 0;
  TPoint FPenPos;
  int FLockCount = 0;
};

// Saves the canvas state on construction and restores it when it goes out
// of scope, even when drawing throws.
class TCanvasSaver {
public:
  explicit TCanvasSaver(TCanvas* canvas) : FCanvas(canvas), FDepth(canvas->SaveState()) {}
  ~TCanvasSaver() { FCanvas->RestoreState(FDepth); }
  TCanvasSaver(const TCanvasSaver&) = delete;
  TCanvasSaver& operator=(const TCanvasSaver&) = delete;
private:
  TCanvas* FCanvas;
  int FDepth;
};

// ---- graphics --------------------------------------------------------------------------

// Raised when an image cannot be read: bad or truncated data, an unknown
// format, dimensions out of bounds.
HOST_EXCEPTION(EInvalidGraphic, Exception);
HOST_EXCEPTION(EInvalidGraphicOperation, Exception);

class TGraphic : public TPersistent {
public:
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual void SetWidth(int w) = 0;
  virtual void SetHeight(int h) = 0;
  virtual bool Empty() const = 0;
  virtual bool GetTransparent() const { return FTransparent; }
  virtual void SetTransparent(bool t);
  virtual void LoadFromStream(TStream& s) = 0;
  virtual void SaveToStream(TStream& s) = 0;
  void LoadFromFile(std::string_view path);  // EFOpenError when it cannot be read
  void SaveToFile(std::string_view path);
  bool GetModified() const { return FModified; }
  void SetModified(bool m) { FModified = m; }
  TNotifyEvent OnChange;

  // The image as 32-bit premultiplied ARGB pixels (a Cairo image surface), or
  // null when empty; owned by the graphic.
  virtual cairo_surface_t* GetSurface() const = 0;

protected:
  friend class TCanvas;
  virtual void Draw(TCanvas* canvas, const TRect& r);  // scales the surface into r
  virtual void Changed();
  bool FTransparent = false;
  bool FModified = false;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

// Image formats need the same bound everywhere: a width or height above this
// is refused before any memory is taken.
inline constexpr int MaxImageDimension = 32767;

class TBitmap : public TGraphic {
public:
  TBitmap();
  ~TBitmap() override;
  void Assign(TPersistent* source) override;

  TCanvas* GetCanvas();          // draws into the bitmap
  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  void SetWidth(int w) override { SetSize(w, FHeight); }
  void SetHeight(int h) override { SetSize(FWidth, h); }
  void SetSize(int w, int h);    // keeps the overlapping pixels
  bool Empty() const override { return FWidth == 0 || FHeight == 0; }
  TPixelFormat GetPixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat f);  // pf32bit keeps alpha; others are opaque
  TColor GetTransparentColor() const;   // tmAuto: the bottom-left pixel
  void SetTransparentColor(TColor c);
  TTransparentMode TransparentMode = tmAuto;

  HBITMAP GetHandle();           // made on demand
  void SetHandle(HBITMAP b);     // takes ownership
  HBITMAP ReleaseHandle();
  // One row of 32-bit pixels (0xAARRGGBB in memory order of the machine).
  std::uint32_t* ScanLine(int row);

  void LoadFromStream(TStream& s) override;  // BMP
  void SaveToStream(TStream& s) override;    // BMP, 24 or 32 bits
  void SaveToPngFile(std::string_view path);
  cairo_surface_t* GetSurface() const override;
  // Takes over a decoded image surface (ARGB32) after the decoders ran.
  void AssignSurface(cairo_surface_t* s);

protected:
  void Draw(TCanvas* canvas, const TRect& r) override;

private:
  void FreeImage();
  int FWidth = 0, FHeight = 0;
  TPixelFormat FPixelFormat = pfDevice;
  TColor FTransparentColor = clDefault;
  HBITMAP FHandle = nullptr;
  std::unique_ptr<TCanvas> FCanvas;
};

// A raster image held as one ARGB surface (PNG, JPEG, the frames of a GIF,
// an icon): the shared base of the decoded formats.
class TRasterImage : public TGraphic {
public:
  ~TRasterImage() override;
  void Assign(TPersistent* source) override;
  int GetWidth() const override;
  int GetHeight() const override;
  void SetWidth(int w) override;
  void SetHeight(int h) override;
  bool Empty() const override { return FSurface == nullptr; }
  cairo_surface_t* GetSurface() const override { return FSurface; }
  void AssignSurface(cairo_surface_t* s);  // takes the reference
protected:
  cairo_surface_t* FSurface = nullptr;
};

class TIcon : public TRasterImage {
public:
  TIcon() { FTransparent = true; }
  void LoadFromStream(TStream& s) override;  // ICO: the largest, deepest image
  void SaveToStream(TStream& s) override;    // ICO holding one 32-bit image
};

class TPngImage : public TRasterImage {
public:
  void LoadFromStream(TStream& s) override;
  void SaveToStream(TStream& s) override;
};

class TJPEGImage : public TRasterImage {
public:
  int CompressionQuality = 90;  // 1..100, used when saving
  bool Grayscale = false;
  void LoadFromStream(TStream& s) override;
  void SaveToStream(TStream& s) override;
};

class TGIFImage : public TRasterImage {
public:
  ~TGIFImage() override;
  void Assign(TPersistent* source) override;  // frames included
  void LoadFromStream(TStream& s) override;  // the first frame shows; all are kept
  void SaveToStream(TStream& s) override;    // EInvalidGraphicOperation: not supported
  struct TFrame {
    cairo_surface_t* Surface = nullptr;  // the whole logical screen after this frame
    int DelayMs = 0;
  };
  int FrameCount() const { return int(FFrames.size()); }
  const TFrame& Frame(int i) const { return FFrames.at(size_t(i)); }
  int LoopCount = 0;
private:
  void ClearFrames();
  std::vector<TFrame> FFrames;
};

class TPicture : public TPersistent {
public:
  ~TPicture() override;
  void Assign(TPersistent* source) override;
  TGraphic* GetGraphic() const { return FGraphic; }
  void SetGraphic(TGraphic* g);  // copies g
  TBitmap* GetBitmap();          // makes the picture a bitmap when it holds something else
  int GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
  int GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }
  // By extension: .bmp .ico .png .jpg .jpeg .gif; EInvalidGraphic for others.
  void LoadFromFile(std::string_view path);
  void SaveToFile(std::string_view path);
  void LoadFromStream(TStream& s);  // by the data's signature
  TNotifyEvent OnChange;
private:
  void Changed();
  TGraphic* FGraphic = nullptr;
};

// A new graphic of the class for the data's leading bytes, or null.
std::unique_ptr<TGraphic> NewGraphicFor(const unsigned char* head, int len);

}  // namespace host
