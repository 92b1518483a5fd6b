// The GDI-style drawing interface the system is written against, over Cairo.
//
// Handles are pointers to our own objects. Every GDI object (pen, brush,
// font, bitmap, region) shares one handle type, so the result of SelectObject
// can be handed back without casts, as the platform's code does.
//
// Pixel rules are GDI's, not Cairo's: nothing is antialiased except glyphs;
// a fill covers [Left, Right) x [Top, Bottom); LineTo leaves out its end
// point; Rectangle and Ellipse keep their pen inside the right/bottom
// exclusive bounds.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "host/rtl/strings.h"
#include "host/rtl/wintypes.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace host {

struct TDeviceContext;
struct TGdiObject;
using HDC = TDeviceContext*;
using HGDIOBJ = TGdiObject*;
using HPEN = TGdiObject*;
using HBRUSH = TGdiObject*;
using HFONT = TGdiObject*;
using HBITMAP = TGdiObject*;
using HRGN = TGdiObject*;
using COLORREF = DWORD;
using RECT = TRect;
using POINT = TPoint;

struct SIZE {
  LONG cx = 0, cy = 0;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};
using TSize = SIZE;

// ---- colours ------------------------------------------------------------------

inline constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

enum : int {
  COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
  COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27, COLOR_GRADIENTINACTIVECAPTION = 28,
  COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30,
  COLOR_DESKTOP = COLOR_BACKGROUND, COLOR_3DFACE = COLOR_BTNFACE, COLOR_3DSHADOW = COLOR_BTNSHADOW,
  COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT, COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT,
  COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT,
};
COLORREF GetSysColor(int index);     // the classic scheme; 0 for an unknown index
HBRUSH GetSysColorBrush(int index);  // a stock brush, never to be deleted
// A TColor (system colours as 0x80000000 + index) as a plain 0x00BBGGRR
// value; other values come back unchanged.
COLORREF ColorToRGB(TColor color);

// ---- device contexts -------------------------------------------------------------

// A DC over part of a surface: device (0, 0) is `origin` on the surface and
// nothing outside `clip` (surface coordinates) is touched. The window layer
// makes one per paint for a window inside its top-level surface.
HDC CreateSurfaceDC(cairo_surface_t* target, TPoint origin, TRect clip);
// Takes a rectangle (device coordinates) out of what the DC may touch, for
// good: unlike ExcludeClipRect it survives SelectClipRgn and RestoreDC, as a
// window's covered parts must (siblings and children on top of it).
int ExcludeVisibleRect(HDC hdc, const TRect& r);
// The same for many rectangles at once: one region operation however many
// windows lie on top.
int ExcludeVisibleRects(HDC hdc, const TRect* rects, int count);
// A DC over a whole surface (an image, a PDF page).
HDC CreateSurfaceDC(cairo_surface_t* target);
HDC CreateCompatibleDC(HDC hdc);  // hdc may be null; starts with a 1x1 bitmap
BOOL DeleteDC(HDC hdc);
cairo_surface_t* GetDCSurface(HDC hdc);
TPoint GetDCOrigin(HDC hdc);       // where device (0, 0) lies on the surface

int SaveDC(HDC hdc);               // the new level, 0 on failure
BOOL RestoreDC(HDC hdc, int level);  // level < 0: relative to the current one

enum : int { MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5,
             MM_TWIPS = 6, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8 };
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, TPoint* old);
BOOL GetViewportOrgEx(HDC hdc, TPoint* p);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, TPoint* old);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, TPoint* old);
BOOL GetWindowOrgEx(HDC hdc, TPoint* p);
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE* old);
BOOL GetViewportExtEx(HDC hdc, SIZE* s);
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE* old);
BOOL GetWindowExtEx(HDC hdc, SIZE* s);
BOOL LPtoDP(HDC hdc, TPoint* pts, int count);
BOOL DPtoLP(HDC hdc, TPoint* pts, int count);

enum : int { HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14,
             NUMCOLORS = 24, LOGPIXELSX = 88, LOGPIXELSY = 90, PHYSICALWIDTH = 110,
             PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113 };
int GetDeviceCaps(HDC hdc, int index);  // 96 dpi; the surface's size for the resolutions
// A device finer than the screen (a printer's page): the dots per inch that
// GetDeviceCaps reports and the metric map modes scale to.
BOOL SetDCResolution(HDC hdc, int dpi);

enum : int { TRANSPARENT = 1, OPAQUE = 2 };
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF c);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF c);
COLORREF GetTextColor(HDC hdc);

enum : UINT { TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
              TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24 };
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);

enum : int { R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4,
             R2_MASKPENNOT = 5, R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9,
             R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12, R2_COPYPEN = 13,
             R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16 };
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);

enum : int { ALTERNATE = 1, WINDING = 2 };
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);

enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };
int SetStretchBltMode(HDC hdc, int mode);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, TPoint* old);

// ---- objects ------------------------------------------------------------------------

enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4,
             PS_NULL = 5, PS_INSIDEFRAME = 6, PS_ALTERNATE = 8, PS_STYLE_MASK = 0xF };
enum : UINT { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3 };
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3,
             HS_CROSS = 4, HS_DIAGCROSS = 5 };

struct LOGPEN {
  UINT lopnStyle = PS_SOLID;
  TPoint lopnWidth;  // X is the width
  COLORREF lopnColor = 0;
};
struct LOGBRUSH {
  UINT lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  std::uintptr_t lbHatch = 0;  // HS_ value, or the HBITMAP of a pattern
};

inline constexpr int LF_FACESIZE = 32;
enum : int { FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500,
             FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900 };
enum : BYTE { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, OEM_CHARSET = 255 };
enum : BYTE { DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2, NONANTIALIASED_QUALITY = 3,
              ANTIALIASED_QUALITY = 4, CLEARTYPE_QUALITY = 5 };
enum : BYTE { DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2,
              FF_DONTCARE = 0, FF_ROMAN = 16, FF_SWISS = 32, FF_MODERN = 48, FF_SCRIPT = 64,
              FF_DECORATIVE = 80 };

struct LOGFONTA {
  LONG lfHeight = 0;       // < 0: character (em) height in pixels; > 0: cell height
  LONG lfWidth = 0;
  LONG lfEscapement = 0;   // tenths of a degree, counter-clockwise
  LONG lfOrientation = 0;
  LONG lfWeight = FW_NORMAL;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = DEFAULT_CHARSET;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = DEFAULT_QUALITY;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};
using LOGFONT = LOGFONTA;

struct TEXTMETRICA {
  LONG tmHeight = 0, tmAscent = 0, tmDescent = 0, tmInternalLeading = 0, tmExternalLeading = 0;
  LONG tmAveCharWidth = 0, tmMaxCharWidth = 0, tmWeight = 0, tmOverhang = 0;
  LONG tmDigitizedAspectX = 96, tmDigitizedAspectY = 96;
  BYTE tmFirstChar = 32, tmLastChar = 255, tmDefaultChar = 31, tmBreakChar = 32;
  BYTE tmItalic = 0, tmUnderlined = 0, tmStruckOut = 0, tmPitchAndFamily = 0, tmCharSet = 0;
};
using TEXTMETRIC = TEXTMETRICA;
using TTextMetric = TEXTMETRICA;

struct BITMAP {
  LONG bmType = 0, bmWidth = 0, bmHeight = 0, bmWidthBytes = 0;
  WORD bmPlanes = 1, bmBitsPixel = 32;
  void* bmBits = nullptr;
};

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);  // copies the bitmap's pixels
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HFONT CreateFontIndirectA(const LOGFONTA* lf);
inline HFONT CreateFontIndirect(const LOGFONTA* lf) { return CreateFontIndirectA(lf); }

enum : int { WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
             NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
             OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
             DEVICE_DEFAULT_FONT = 14, SYSTEM_FIXED_FONT = 16, DEFAULT_GUI_FONT = 17 };
// Stock objects live as long as the process; DeleteObject ignores them.
HGDIOBJ GetStockObject(int index);

// Returns the object it replaces (for a region: the region's kind).
// An object that is deleted while a DC still holds it goes away when the last
// DC lets go of it, so a careless caller cannot leave a DC pointing at freed
// memory.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
enum : UINT { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_FONT = 6, OBJ_BITMAP = 7, OBJ_REGION = 8,
              OBJ_MEMDC = 10 };
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
DWORD GetObjectType(HGDIOBJ obj);
// Fills LOGPEN, LOGBRUSH, LOGFONTA or BITMAP; returns the bytes written, or
// the size needed when buf is null.
int GetObjectA(HGDIOBJ obj, int size, void* buf);
inline int GetObject(HGDIOBJ obj, int size, void* buf) { return GetObjectA(obj, size, buf); }

// ---- bitmaps ------------------------------------------------------------------------

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);  // always colour
// A 32-bit bitmap with an alpha channel (for decoded images).
HBITMAP CreateAlphaBitmap(int width, int height);
// Takes a reference to the surface (an image surface).
HBITMAP CreateBitmapFromSurface(cairo_surface_t* surface);
cairo_surface_t* GetBitmapSurface(HBITMAP bitmap);
SIZE GetBitmapSize(HBITMAP bitmap);
bool SaveSurfacePng(cairo_surface_t* surface, const std::string& path);

// ---- regions ---------------------------------------------------------------------------

enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
HRGN CreateRectRgn(int l, int t, int r, int b);
HRGN CreateRectRgnIndirect(const TRect* r);
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h);
HRGN CreateEllipticRgn(int l, int t, int r, int b);
HRGN CreateEllipticRgnIndirect(const TRect* r);
HRGN CreatePolygonRgn(const TPoint* pts, int count, int fillMode);
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, TRect* r);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const TRect* r);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h);
BOOL InvertRgn(HDC hdc, HRGN rgn);
BOOL PaintRgn(HDC hdc, HRGN rgn);

// Clipping. Regions given to the DC are in device coordinates, as GDI's are.
int SelectClipRgn(HDC hdc, HRGN rgn);  // null: no clip of the caller's own
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
int IntersectClipRect(HDC hdc, int l, int t, int r, int b);  // logical coordinates
int ExcludeClipRect(HDC hdc, int l, int t, int r, int b);
int OffsetClipRgn(HDC hdc, int dx, int dy);
int GetClipBox(HDC hdc, TRect* r);     // logical coordinates
int GetClipRgn(HDC hdc, HRGN rgn);     // 1 and a copy, or 0 when no clip was selected
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const TRect* r);

// ---- shapes --------------------------------------------------------------------------------

int FillRect(HDC hdc, const TRect* r, HBRUSH brush);
int FrameRect(HDC hdc, const TRect* r, HBRUSH brush);
BOOL InvertRect(HDC hdc, const TRect* r);
BOOL Rectangle(HDC hdc, int l, int t, int r, int b);
BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h);
BOOL Ellipse(HDC hdc, int l, int t, int r, int b);
BOOL Polygon(HDC hdc, const TPoint* pts, int count);
BOOL Polyline(HDC hdc, const TPoint* pts, int count);
BOOL MoveToEx(HDC hdc, int x, int y, TPoint* old);
BOOL LineTo(HDC hdc, int x, int y);
BOOL GetCurrentPositionEx(HDC hdc, TPoint* p);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF c);
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF GetPixel(HDC hdc, int x, int y);  // CLR_INVALID outside the clip
BOOL DrawFocusRect(HDC hdc, const TRect* r);  // inverts, so a second call undoes it

// ---- blits -----------------------------------------------------------------------------------

enum : DWORD { SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
               SRCINVERT = 0x00660046, SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008,
               NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226,
               PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
               DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062 };
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);

enum : DWORD { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };
enum : UINT { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };
struct RGBQUAD {
  BYTE rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};
struct BITMAPINFOHEADER {
  DWORD biSize = 40;
  LONG biWidth = 0;
  LONG biHeight = 0;  // > 0: bottom-up rows
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = BI_RGB;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0, biYPelsPerMeter = 0;
  DWORD biClrUsed = 0, biClrImportant = 0;
};
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];  // the palette goes on past the end, as in the file format
};
// 1, 4, 8, 16, 24 and 32 bits per pixel (BI_RGB, BI_BITFIELDS for 16/32).
int StretchDIBits(HDC hdc, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);

// ---- text ----------------------------------------------------------------------------------------

BOOL TextOutA(HDC hdc, int x, int y, const char* s, int len);
BOOL TextOutW(HDC hdc, int x, int y, const char16_t* s, int len);
enum : UINT { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const TRect* r, const char* s, UINT len,
                 const int* dx);
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const TRect* r, const char16_t* s, UINT len,
                 const int* dx);
BOOL GetTextExtentPoint32A(HDC hdc, const char* s, int len, SIZE* size);
BOOL GetTextExtentPoint32W(HDC hdc, const char16_t* s, int len, SIZE* size);
// How many characters fit in maxExtent (fit may be null), and the running
// widths of every character (dx may be null).
BOOL GetTextExtentExPointA(HDC hdc, const char* s, int len, int maxExtent, int* fit, int* dx,
                           SIZE* size);
BOOL GetTextExtentExPointW(HDC hdc, const char16_t* s, int len, int maxExtent, int* fit, int* dx,
                           SIZE* size);
BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm);
inline BOOL GetTextMetrics(HDC hdc, TEXTMETRICA* tm) { return GetTextMetricsA(hdc, tm); }
int GetTextFaceA(HDC hdc, int size, char* name);  // the family really used

enum : UINT {
  DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8,
  DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_TABSTOP = 0x80,
  DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
  DT_INTERNAL = 0x1000, DT_EDITCONTROL = 0x2000, DT_PATH_ELLIPSIS = 0x4000,
  DT_END_ELLIPSIS = 0x8000, DT_MODIFYSTRING = 0x10000, DT_RTLREADING = 0x20000,
  DT_WORD_ELLIPSIS = 0x40000, DT_NOFULLWIDTHCHARBREAK = 0x80000, DT_HIDEPREFIX = 0x100000,
  DT_PREFIXONLY = 0x200000,
};
struct DRAWTEXTPARAMS {
  UINT cbSize = sizeof(DRAWTEXTPARAMS);
  int iTabLength = 0;  // in average character widths
  int iLeftMargin = 0;
  int iRightMargin = 0;
  UINT uiLengthDrawn = 0;
};
// len < 0: up to the terminating zero. Returns the height of the text (0 on
// failure). Only the char* overload of DrawTextExA writes to its text.
int DrawTextA(HDC hdc, const char* s, int len, TRect* r, UINT format);
int DrawTextW(HDC hdc, const char16_t* s, int len, TRect* r, UINT format);
int DrawTextExA(HDC hdc, const char* s, int len, TRect* r, UINT format, DRAWTEXTPARAMS* p);
// With DT_MODIFYSTRING a single line cut by an ellipsis is written back to s,
// which must hold len + 4 characters.
int DrawTextExA(HDC hdc, char* s, int len, TRect* r, UINT format, DRAWTEXTPARAMS* p);
int DrawTextExW(HDC hdc, const char16_t* s, int len, TRect* r, UINT format, DRAWTEXTPARAMS* p);

// ---- frames ------------------------------------------------------------------------------------

enum : UINT {
  BDR_RAISEDOUTER = 1, BDR_SUNKENOUTER = 2, BDR_RAISEDINNER = 4, BDR_SUNKENINNER = 8,
  BDR_OUTER = 3, BDR_INNER = 12, BDR_RAISED = 5, BDR_SUNKEN = 10,
  EDGE_RAISED = 5, EDGE_SUNKEN = 10, EDGE_ETCHED = 6, EDGE_BUMP = 9,
};
enum : UINT {
  BF_LEFT = 1, BF_TOP = 2, BF_RIGHT = 4, BF_BOTTOM = 8, BF_TOPLEFT = 3, BF_TOPRIGHT = 6,
  BF_BOTTOMLEFT = 9, BF_BOTTOMRIGHT = 12, BF_RECT = 15, BF_DIAGONAL = 0x10, BF_MIDDLE = 0x800,
  BF_SOFT = 0x1000, BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000,
};
BOOL DrawEdge(HDC hdc, TRect* r, UINT edge, UINT flags);

enum : UINT { DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4, DFC_POPUPMENU = 5 };
enum : UINT {
  DFCS_BUTTONCHECK = 0, DFCS_BUTTONRADIOIMAGE = 1, DFCS_BUTTONRADIOMASK = 2, DFCS_BUTTONRADIO = 4,
  DFCS_BUTTON3STATE = 8, DFCS_BUTTONPUSH = 0x10,
  DFCS_CAPTIONCLOSE = 0, DFCS_CAPTIONMIN = 1, DFCS_CAPTIONMAX = 2, DFCS_CAPTIONRESTORE = 3,
  DFCS_CAPTIONHELP = 4,
  DFCS_SCROLLUP = 0, DFCS_SCROLLDOWN = 1, DFCS_SCROLLLEFT = 2, DFCS_SCROLLRIGHT = 3,
  DFCS_SCROLLCOMBOBOX = 5, DFCS_SCROLLSIZEGRIP = 8,
  DFCS_INACTIVE = 0x100, DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400, DFCS_TRANSPARENT = 0x800,
  DFCS_HOT = 0x1000, DFCS_ADJUSTRECT = 0x2000, DFCS_FLAT = 0x4000, DFCS_MONO = 0x8000,
};
BOOL DrawFrameControl(HDC hdc, TRect* r, UINT type, UINT state);

}  // namespace host
