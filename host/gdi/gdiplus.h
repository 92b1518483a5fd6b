// The flat GDI+ interface the library calls, over the drawing seam
// (painter.h). Names, argument orders, values and statuses are GDI+'s:
// pixel centres lie on integer coordinates, angles are degrees clockwise,
// smoothing mode 4 antialiases, an unknown font family is status 14.
// Objects are opaque; each Gdip...Create has its Gdip...Delete/Dispose.
// Streams are the host's TStream in place of OLE's IStream.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/gdi/gdi.h"

namespace host {

class TStream;

// GDI+'s published values live in a namespace of their own, so that code
// using both this layer and the library's object layer (which repeats
// them, as its callers name them) sees each name once.
namespace gdip {

enum GpStatus : int {
  Ok = 0, GenericError = 1, InvalidParameter = 2, OutOfMemory = 3, ObjectBusy = 4,
  InsufficientBuffer = 5, NotImplemented = 6, Win32Error = 7, WrongState = 8, Aborted = 9,
  FileNotFound = 10, ValueOverflow = 11, AccessDenied = 12, UnknownImageFormat = 13,
  FontFamilyNotFound = 14, FontStyleNotFound = 15, NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17, GdiplusNotInitialized = 18, PropertyNotFound = 19,
  PropertyNotSupported = 20,
};

}  // namespace gdip
using GpStatus = gdip::GpStatus;

using INT = int;
using UINT32 = std::uint32_t;
using ULONG = std::uint32_t;
using REAL = float;
using ARGB = std::uint32_t;
using GpPixelFormat = int;
using LANGID = WORD;

struct GpPointF { REAL X = 0, Y = 0; };
struct GpPoint { INT X = 0, Y = 0; };
struct GpRectF { REAL X = 0, Y = 0, Width = 0, Height = 0; };
struct GpRect { INT X = 0, Y = 0, Width = 0, Height = 0; };

struct GUID {
  DWORD Data1 = 0;
  WORD Data2 = 0, Data3 = 0;
  BYTE Data4[8] = {};
  friend bool operator==(const GUID&, const GUID&) = default;
};
using CLSID = GUID;

// Published image format and encoder identifiers.
inline constexpr GUID ImageFormatUndefinedGuid{0xB96B3CA9, 0x0728, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatMemoryBMPGuid{0xB96B3CAA, 0x0728, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatBMPGuid{0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatJPEGGuid{0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatPNGGuid{0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatGIFGuid{0xB96B3CB0, 0x0728, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatIconGuid{0xB96B3CB5, 0x0728, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr CLSID BmpEncoderClsid{0x557CF400, 0x1A04, 0x11D3, {0x9A, 0x73, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr CLSID JpegEncoderClsid{0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr CLSID GifEncoderClsid{0x557CF402, 0x1A04, 0x11D3, {0x9A, 0x73, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr CLSID TiffEncoderClsid{0x557CF405, 0x1A04, 0x11D3, {0x9A, 0x73, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr CLSID PngEncoderClsid{0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID EncoderQualityGuid{0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};

struct EncoderParameter {
  GUID Guid;
  ULONG NumberOfValues = 0;
  ULONG Type = 0;
  void* Value = nullptr;
};
struct EncoderParameters {
  UINT Count = 0;
  EncoderParameter Parameter[1];
};

// ---- start-up ---------------------------------------------------------------------------

using DebugEventProc = void (*)(int level, char* message);
using NotificationHookProc = GpStatus (*)(std::uintptr_t* token);
using NotificationUnhookProc = void (*)(std::uintptr_t token);
struct GdiplusStartupInput {
  UINT32 GdiplusVersion = 1;
  DebugEventProc DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = 0;
  BOOL SuppressExternalCodecs = 0;
};
struct GdiplusStartupOutput {
  NotificationHookProc NotificationHook = nullptr;
  NotificationUnhookProc NotificationUnhook = nullptr;
};
GpStatus GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(std::uintptr_t token);
// Null while GDI+ is not started, as on the platform.
void* GdipAlloc(size_t size);
void GdipFree(void* ptr);

// ---- objects ----------------------------------------------------------------------------

struct GpGraphics;
struct GpPen;
struct GpBrush;
struct GpSolidFill;
struct GpLineGradient;
struct GpPathGradient;
struct GpPath;
struct GpRegion;
struct GpFontFamily;
struct GpFont;
struct GpFontCollection;
struct GpStringFormat;
struct GpImage;
struct GpBitmap;
struct GpImageAttributes;

namespace gdip {

enum : int { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4,
             UnitDocument = 5, UnitMillimeter = 6 };
enum : int { FillModeAlternate = 0, FillModeWinding = 1 };
enum : int { SmoothingModeInvalid = -1, SmoothingModeDefault = 0, SmoothingModeHighSpeed = 1,
             SmoothingModeHighQuality = 2, SmoothingModeNone = 3, SmoothingModeAntiAlias = 4,
             SmoothingModeAntiAlias8x8 = 5 };
enum : int { DashStyleSolid = 0, DashStyleDash = 1, DashStyleDot = 2, DashStyleDashDot = 3,
             DashStyleDashDotDot = 4, DashStyleCustom = 5 };
enum : int { LineCapFlat = 0, LineCapSquare = 1, LineCapRound = 2, LineCapTriangle = 3 };
enum : int { WrapModeTile = 0, WrapModeTileFlipX = 1, WrapModeTileFlipY = 2, WrapModeTileFlipXY = 3,
             WrapModeClamp = 4 };
enum : int { LinearGradientModeHorizontal = 0, LinearGradientModeVertical = 1,
             LinearGradientModeForwardDiagonal = 2, LinearGradientModeBackwardDiagonal = 3 };
enum : int { CombineModeReplace = 0, CombineModeIntersect = 1, CombineModeUnion = 2,
             CombineModeXor = 3, CombineModeExclude = 4, CombineModeComplement = 5 };
enum : int { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum : int { StringTrimmingNone = 0, StringTrimmingCharacter = 1, StringTrimmingWord = 2,
             StringTrimmingEllipsisCharacter = 3, StringTrimmingEllipsisWord = 4,
             StringTrimmingEllipsisPath = 5 };
enum : int { HotkeyPrefixNone = 0, HotkeyPrefixShow = 1, HotkeyPrefixHide = 2 };
enum : int { StringFormatFlagsLineLimit = 0x2000, StringFormatFlagsNoWrap = 0x1000, StringFormatFlagsNoClip = 0x4000 };
enum : int { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2, FontStyleUnderline = 4,
             FontStyleStrikeout = 8 };
enum : int { ColorAdjustTypeDefault = 0, ColorAdjustTypeBitmap = 1, ColorAdjustTypeBrush = 2,
             ColorAdjustTypePen = 3, ColorAdjustTypeText = 4, ColorAdjustTypeCount = 5 };
enum : int { RotateNoneFlipNone = 0, Rotate90FlipNone = 1, Rotate180FlipNone = 2,
             Rotate270FlipNone = 3, RotateNoneFlipX = 4, Rotate90FlipX = 5, Rotate180FlipX = 6,
             Rotate270FlipX = 7 };
enum : int { PixelFormat24bppRGB = 0x00021808, PixelFormat32bppRGB = 0x00022009,
             PixelFormat32bppARGB = 0x0026200A, PixelFormat32bppPARGB = 0x000E200B };

}  // namespace gdip

using DrawImageAbort = BOOL (*)(void* data);

GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GdipFlush(GpGraphics* graphics, int intention);
GpStatus GdipGetDC(GpGraphics* graphics, HDC* hdc);
GpStatus GdipReleaseDC(GpGraphics* graphics, HDC hdc);
GpStatus GdipSetTextRenderingHint(GpGraphics* graphics, int mode);
GpStatus GdipGetTextRenderingHint(GpGraphics* graphics, int* mode);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, int mode);
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, int* mode);
GpStatus GdipSetCompositingQuality(GpGraphics* graphics, int quality);
GpStatus GdipGetCompositingQuality(GpGraphics* graphics, int* quality);
GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);
GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL w, REAL h);
GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL w, REAL h);
GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT w, INT h);
GpStatus GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL w, REAL h);
GpStatus GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT w, INT h);
GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL w, REAL h);
GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y);
GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL w, REAL h);
GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dx, REAL dy, REAL dw, REAL dh,
                               REAL sx, REAL sy, REAL sw, REAL sh, int srcUnit,
                               const GpImageAttributes* attributes, DrawImageAbort callback,
                               void* callbackData);
// length -1: up to the terminating zero.
GpStatus GdipDrawString(GpGraphics* graphics, const char16_t* text, INT length, const GpFont* font,
                        const GpRectF* layout, const GpStringFormat* format, const GpBrush* brush);
GpStatus GdipMeasureString(GpGraphics* graphics, const char16_t* text, INT length, const GpFont* font,
                           const GpRectF* layout, const GpStringFormat* format, GpRectF* bounds,
                           INT* codepointsFitted, INT* linesFilled);
GpStatus GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, int combineMode);
GpStatus GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL w, REAL h, int combineMode);
GpStatus GdipResetClip(GpGraphics* graphics);

GpStatus GdipCreatePen1(ARGB color, REAL width, int unit, GpPen** pen);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipSetPenDashStyle(GpPen* pen, int style);
GpStatus GdipGetPenDashStyle(GpPen* pen, int* style);
GpStatus GdipSetPenEndCap(GpPen* pen, int cap);

GpStatus GdipDeleteBrush(GpBrush* brush);
GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus GdipCreateLineBrushFromRect(const GpRectF* rect, ARGB c1, ARGB c2, int mode, int wrap,
                                     GpLineGradient** brush);
GpStatus GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB c1, ARGB c2, int mode, int wrap,
                                      GpLineGradient** brush);
GpStatus GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** brush);
GpStatus GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color);
GpStatus GdipGetPathGradientCenterColor(GpPathGradient* brush, ARGB* color);
GpStatus GdipSetPathGradientCenterPoint(GpPathGradient* brush, const GpPointF* point);
GpStatus GdipGetPathGradientCenterPoint(GpPathGradient* brush, GpPointF* point);
GpStatus GdipSetPathGradientCenterPointI(GpPathGradient* brush, const GpPoint* point);
GpStatus GdipGetPathGradientCenterPointI(GpPathGradient* brush, GpPoint* point);
GpStatus GdipGetPathGradientPointCount(GpPathGradient* brush, INT* count);
GpStatus GdipGetPathGradientSurroundColorCount(GpPathGradient* brush, INT* count);
GpStatus GdipGetPathGradientSurroundColorsWithCount(GpPathGradient* brush, ARGB* colors, INT* count);
GpStatus GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush, const ARGB* colors, INT* count);

GpStatus GdipCreatePath(int fillMode, GpPath** path);
GpStatus GdipDeletePath(GpPath* path);
GpStatus GdipClosePathFigure(GpPath* path);
GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus GdipAddPathLine2I(GpPath* path, const GpPoint* points, INT count);
GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
GpStatus GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
GpStatus GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL w, REAL h);
GpStatus GdipAddPathPolygon(GpPath* path, const GpPointF* points, INT count);
GpStatus GdipAddPathPolygonI(GpPath* path, const GpPoint* points, INT count);
GpStatus GdipAddPathCurve(GpPath* path, const GpPointF* points, INT count);
GpStatus GdipAddPathCurveI(GpPath* path, const GpPoint* points, INT count);
GpStatus GdipAddPathCurve2I(GpPath* path, const GpPoint* points, INT count, REAL tension);
GpStatus GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4,
                           REAL y4);
GpStatus GdipGetPointCount(GpPath* path, INT* count);

GpStatus GdipCreateRegionRect(const GpRectF* rect, GpRegion** region);
GpStatus GdipCreateRegionPath(GpPath* path, GpRegion** region);
GpStatus GdipDeleteRegion(GpRegion* region);
GpStatus GdipCombineRegionPath(GpRegion* region, GpPath* path, int mode);
GpStatus GdipCombineRegionRegion(GpRegion* region, GpRegion* other, int mode);
GpStatus GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y, GpGraphics* graphics, BOOL* result);

GpStatus GdipCreateFontFamilyFromName(const char16_t* name, GpFontCollection* collection,
                                      GpFontFamily** family);
GpStatus GdipDeleteFontFamily(GpFontFamily* family);
GpStatus GdipCreateFont(const GpFontFamily* family, REAL emSize, INT style, int unit, GpFont** font);
GpStatus GdipDeleteFont(GpFont* font);

GpStatus GdipCreateStringFormat(INT flags, LANGID language, GpStringFormat** format);
GpStatus GdipDeleteStringFormat(GpStringFormat* format);
GpStatus GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone);
GpStatus GdipSetStringFormatAlign(GpStringFormat* format, int align);
GpStatus GdipGetStringFormatAlign(GpStringFormat* format, int* align);
GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, int align);
GpStatus GdipGetStringFormatLineAlign(GpStringFormat* format, int* align);
GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, int trimming);
GpStatus GdipGetStringFormatTrimming(GpStringFormat* format, int* trimming);
GpStatus GdipSetStringFormatHotkeyPrefix(GpStringFormat* format, int prefix);
GpStatus GdipGetStringFormatHotkeyPrefix(GpStringFormat* format, int* prefix);

GpStatus GdipLoadImageFromFile(const char16_t* fileName, GpImage** image);
GpStatus GdipLoadImageFromFileICM(const char16_t* fileName, GpImage** image);
GpStatus GdipLoadImageFromStream(TStream* stream, GpImage** image);
GpStatus GdipLoadImageFromStreamICM(TStream* stream, GpImage** image);
GpStatus GdipCreateBitmapFromStream(TStream* stream, GpBitmap** bitmap);
GpStatus GdipCreateBitmapFromStreamICM(TStream* stream, GpBitmap** bitmap);
GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, GpPixelFormat format, BYTE* scan0,
                                   GpBitmap** bitmap);
GpStatus GdipDisposeImage(GpImage* image);
GpStatus GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus GdipGetImageHorizontalResolution(GpImage* image, REAL* dpi);
GpStatus GdipGetImageVerticalResolution(GpImage* image, REAL* dpi);
GpStatus GdipGetImageRawFormat(GpImage* image, GUID* format);
GpStatus GdipImageRotateFlip(GpImage* image, int type);
GpStatus GdipSaveImageToFile(GpImage* image, const char16_t* fileName, const CLSID* encoder,
                             const EncoderParameters* params);
GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color);
GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color);
GpStatus GdipBitmapSetResolution(GpBitmap* bitmap, REAL xdpi, REAL ydpi);

GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes);
GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes);
GpStatus GdipSetImageAttributesColorKeys(GpImageAttributes* attributes, int type, BOOL enable, ARGB low,
                                         ARGB high);

// The object kinds' relations, which the opaque types do not show.
GpImage* GdipAsImage(GpBitmap* bitmap);
GpBitmap* GdipAsBitmap(GpImage* image);  // null when not a bitmap
GpBrush* GdipAsBrush(GpSolidFill* brush);
GpBrush* GdipAsBrush(GpLineGradient* brush);
GpBrush* GdipAsBrush(GpPathGradient* brush);
GpPathGradient* GdipAsPathGradient(GpBrush* brush);  // null when not one

// The image's pixels (premultiplied ARGB32), for the library's picture
// classes; null for no image.
cairo_surface_t* GdipImageSurface(GpImage* image);

}  // namespace host
