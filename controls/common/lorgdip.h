// The GDI+ object layer: one wrapper class per GDI+ object, each owning its
// native object and keeping the last failure status instead of raising,
// over the host's flat GDI+ functions (host/gdi/gdiplus.h). GDI+ starts
// with the process and shuts down at its end.
#pragma once
#include <cstdint>
#include <string_view>

#include "host/forms/Graphics.h"
#include "host/gdi/gdiplus.h"

namespace common {

using host::ARGB;
using host::HDC;
using host::TColor;

// GDI+'s statuses, values as published.
enum Status : int {
  // Values run from Ok = 0 upward in declaration order, so InsufficientBuffer is 5; St casts raw
  // flat results into this type, so the order must match the flat API's codes.
  Ok, GenericError, InvalidParameter, OutOfMemory, ObjectBusy, InsufficientBuffer, NotImplemented,
  Win32Error, WrongState, Aborted, FileNotFound, ValueOverflow, AccessDenied, UnknownImageFormat,
  FontFamilyNotFound, FontStyleNotFound, NotTrueTypeFont, UnsupportedGdiplusVersion,
  GdiplusNotInitialized, PropertyNotFound, PropertyNotSupported,
};
using TStatus = Status;

// These GDI+ enums cross to the flat calls as plain ints, so each member's value comes from its
// position and the order must not change.
enum FillMode { FillModeAlternate, FillModeWinding };
// Named Unit_ with a trailing underscore; pens are created in UnitWorld, and fonts default to
// UnitPoint.
enum Unit_ { UnitWorld, UnitDisplay, UnitPixel, UnitPoint, UnitInch, UnitDocument, UnitMillimeter };
enum DashStyle { DashStyleSolid, DashStyleDash, DashStyleDot, DashStyleDashDot, DashStyleDashDotDot,
                 DashStyleCustom };
enum WrapMode { WrapModeTile, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp };
enum LinearGradientMode { LinearGradientModeHorizontal, LinearGradientModeVertical,
                          LinearGradientModeForwardDiagonal, LinearGradientModeBackwardDiagonal };
enum CombineMode { CombineModeReplace, CombineModeIntersect, CombineModeUnion, CombineModeXor,
                   CombineModeExclude, CombineModeComplement };
enum TextRenderingHint { TextRenderingHintSystemDefault, TextRenderingHintSingleBitPerPixelGridFit,
                         TextRenderingHintSingleBitPerPixel, TextRenderingHintAntiAliasGridFit,
                         TextRenderingHintAntiAlias, TextRenderingHintClearTypeGridFit };
enum StringAlignment { StringAlignmentNear, StringAlignmentCenter, StringAlignmentFar };
enum StringTrimming { StringTrimmingNone, StringTrimmingCharacter, StringTrimmingWord,
                      StringTrimmingEllipsisCharacter, StringTrimmingEllipsisWord,
                      StringTrimmingEllipsisPath };
enum HotkeyPrefix { HotkeyPrefixNone, HotkeyPrefixShow, HotkeyPrefixHide };
enum FlushIntention { FlushIntentionFlush, FlushIntentionSync };
enum ColorAdjustType { ColorAdjustTypeDefault, ColorAdjustTypeBitmap, ColorAdjustTypeBrush,
                       ColorAdjustTypePen, ColorAdjustTypeText, ColorAdjustTypeCount, ColorAdjustTypeAny };
enum RotateFlipType { RotateNoneFlipNone, Rotate90FlipNone, Rotate180FlipNone, Rotate270FlipNone,
                      RotateNoneFlipX, Rotate90FlipX, Rotate180FlipX, Rotate270FlipX };
enum EncoderValue { EncoderValueColorTypeCMYK, EncoderValueColorTypeYCCK, EncoderValueCompressionLZW,
                    EncoderValueCompressionCCITT3, EncoderValueCompressionCCITT4,
                    EncoderValueCompressionRle, EncoderValueCompressionNone };
enum DebugEventLevel { DebugEventLevelFatal, DebugEventLevelWarning };

// The order must match the known table in TGPImage::GetFormat, which returns ifMemoryBMP + index;
// ifUndefined, 0, means no match.
enum TGPImageFormat { ifUndefined, ifMemoryBMP, ifBMP, ifEMF, ifWMF, ifJPEG, ifPNG, ifGIF, ifTIFF, ifEXIF,
                      ifIcon };
enum TAntiAlias { aaNone, aaClearType, aaAntiAlias };

using TGPPointF = host::GpPointF;
using TGPPoint = host::GpPoint;
using TGPRectF = host::GpRectF;
using TGPRect = host::GpRect;
using GdiplusStartupInput = host::GdiplusStartupInput;
using GdiplusStartupOutput = host::GdiplusStartupOutput;
using EncoderParameter = host::EncoderParameter;
using EncoderParameters = host::EncoderParameters;
using TGUID = host::GUID;

// Some of these are copied from the host header, and the rest are written out as literals where
// the wrappers are implemented.
extern const TGUID ImageFormatUndefined, ImageFormatMemoryBMP, ImageFormatBMP, ImageFormatEMF,
    ImageFormatWMF, ImageFormatJPEG, ImageFormatPNG, ImageFormatGIF, ImageFormatTIFF, ImageFormatEXIF,
    ImageFormatIcon;
extern const TGUID EncoderCompression, EncoderColorDepth, EncoderScanMethod, EncoderVersion,
    EncoderRenderMethod, EncoderQuality, EncoderTransformation, EncoderLuminanceTable,
    EncoderChrominanceTable, EncoderSaveFlag;
// Value-type tags for an EncoderParameter; GetEncoderQualityParameters uses Long, 4, for its one
// ULONG value.
enum : unsigned { EncoderParameterValueTypeByte = 1, EncoderParameterValueTypeASCII = 2,
                  EncoderParameterValueTypeShort = 3, EncoderParameterValueTypeLong = 4,
                  EncoderParameterValueTypeRational = 5, EncoderParameterValueTypeLongRange = 6,
                  EncoderParameterValueTypeUndefined = 7, EncoderParameterValueTypeRationalRange = 8 };

// ---- the wrappers ----------------------------------------------------------------------

// Instances live on GDI+'s own heap; an allocation before start-up starts
// GDI+ first.
class TGdiplusBase : public host::TObject {
public:
  // Throws std::bad_alloc when allocation fails even after the start-up retry, so new never yields
  // null.
  static void* operator new(size_t size);
  // Returns memory with GdipFree, so only objects made by this operator new may be deleted through
  // it.
  static void operator delete(void* p);
};

class TGPImage;
class TGPPen;
class TGPBrush;
class TGPGraphicsPath;
class TGPRegion;
class TGPFont;
class TGPStringFormat;
class TGPImageAttributes;

// Owns FNativeGraphics and deletes it in the destructor; unlike the other wrappers, GetLastStatus
// clears the stored failure.
class TGPGraphics : public TGdiplusBase {
public:
  explicit TGPGraphics(HDC hdc);
  explicit TGPGraphics(TGPImage* image);
  ~TGPGraphics() override;
  // Returns a new heap object the caller must delete; a null image leaves it without native
  // graphics and with status Ok.
  static TGPGraphics* FromImage(TGPImage* image) { return new TGPGraphics(image); }

  Status Flush(FlushIntention intention = FlushIntentionFlush);
  // Returns null on failure; a DC obtained here goes back through ReleaseHDC.
  HDC GetHDC();
  void ReleaseHDC(HDC hdc);
  Status SetTextRenderingHint(TextRenderingHint mode);
  TextRenderingHint GetTextRenderingHint();
  Status SetSmoothingMode(int mode);
  int GetSmoothingMode();
  Status SetCompositingQuality(int quality);
  int GetCompositingQuality();

  Status DrawPath(TGPPen* pen, TGPGraphicsPath* path);
  Status FillPath(TGPBrush* brush, TGPGraphicsPath* path);
  Status FillRectangle(TGPBrush* brush, float x, float y, float w, float h);
  Status FillRectangle(TGPBrush* brush, const TGPRectF& r);
  Status FillEllipse(TGPBrush* brush, float x, float y, float w, float h);
  Status FillEllipse(TGPBrush* brush, const TGPRectF& r);
  Status FillEllipse(TGPBrush* brush, int x, int y, int w, int h);
  Status FillEllipse(TGPBrush* brush, const TGPRect& r);
  Status DrawEllipse(TGPPen* pen, float x, float y, float w, float h);
  Status DrawEllipse(TGPPen* pen, const TGPRectF& r);
  Status DrawEllipse(TGPPen* pen, int x, int y, int w, int h);
  Status DrawEllipse(TGPPen* pen, const TGPRect& r);
  Status DrawRectangle(TGPPen* pen, float x, float y, float w, float h);
  Status DrawRectangle(TGPPen* pen, const TGPRectF& r);
  Status DrawLine(TGPPen* pen, float x1, float y1, float x2, float y2);
  Status DrawImage(TGPImage* image, int x, int y);
  Status DrawImageRect(TGPImage* image, int x, int y, int w, int h);
  // Draws the source rectangle sx, sy, sw, sh, in srcUnit, into dest; the last three arguments may
  // be left null.
  Status DrawImage(TGPImage* image, const TGPRectF& dest, float sx, float sy, float sw, float sh, Unit_ srcUnit,
                   TGPImageAttributes* attributes = nullptr, host::DrawImageAbort callback = nullptr,
                   void* callbackData = nullptr);
  // 8-bit text in the system code page; length -1: up to the terminating zero.
  Status DrawString(std::string_view text, int length, TGPFont* font, const TGPRectF& layout,
                    TGPStringFormat* format, TGPBrush* brush);
  // text is UTF-16 and length goes to GDI+ unchanged; codepointsFitted and linesFilled are
  // optional out-values.
  Status MeasureString(const char16_t* text, int length, TGPFont* font, const TGPRectF& layout,
                       TGPStringFormat* format, TGPRectF& bounds, int* codepointsFitted = nullptr,
                       int* linesFilled = nullptr);
  Status SetClip(TGPRegion* region, CombineMode mode = CombineModeReplace);
  Status ExcludeClip(TGPRegion* region);
  Status ExcludeClip(const TGPRectF& rect);
  Status ResetClip();

  Status GetLastStatus();
  host::GpGraphics* GetNativeGraphics() const { return FNativeGraphics; }
  // Replaces the handle without deleting the old one; the destructor later deletes whatever is
  // held, so the new handle becomes owned by this object.
  void SetNativeGraphics(host::GpGraphics* g) { FNativeGraphics = g; }

protected:
  Status SetStatus(int status);
  host::GpGraphics* FNativeGraphics = nullptr;
  // The construction status, or the last failure recorded since; successes never reset it.
  Status FLastResult = Ok;
};

class TGPPen : public TGdiplusBase {
public:
  TGPPen(ARGB color, float width = 1);
  // Adopts an existing pen handle with a given status; the destructor deletes it, as with the
  // adopting constructors of the other wrappers.
  TGPPen(host::GpPen* native, Status status) : FNativePen(native), FLastResult(status) {}
  ~TGPPen() override;
  Status SetDashStyle(DashStyle style);
  DashStyle GetDashStyle();
  Status SetEndCap(int cap);
  // Reads without clearing, unlike TGPGraphics::GetLastStatus.
  Status GetLastStatus() const { return FLastResult; }
  host::GpPen* GetNativePen() const { return FNativePen; }
protected:
  Status SetStatus(int status);
  host::GpPen* FNativePen = nullptr;
  Status FLastResult = Ok;
};

class TGPBrush : public TGdiplusBase {
public:
  // NotImplemented marks a bare brush with no native object; derived constructors overwrite it
  // with their creation status.
  TGPBrush() : FLastResult(NotImplemented) {}
  TGPBrush(host::GpBrush* native, Status status) : FNativeBrush(native), FLastResult(status) {}
  ~TGPBrush() override;
  Status GetLastStatus() const { return FLastResult; }
  // Derived brushes store their typed handle here as a generic brush.
  host::GpBrush* GetNativeBrush() const { return FNativeBrush; }
protected:
  Status SetStatus(int status);
  host::GpBrush* FNativeBrush = nullptr;
  Status FLastResult = Ok;
};

class TGPSolidBrush : public TGPBrush {
public:
  // An empty brush: a null handle with status Ok.
  TGPSolidBrush() : TGPBrush(nullptr, Ok) {}
  explicit TGPSolidBrush(ARGB color);
};

class TGPLinearGradientBrush : public TGPBrush {
public:
  TGPLinearGradientBrush() : TGPBrush(nullptr, Ok) {}
  TGPLinearGradientBrush(const TGPRectF& rect, ARGB color1, ARGB color2, LinearGradientMode mode);
  TGPLinearGradientBrush(const TGPRect& rect, ARGB color1, ARGB color2, LinearGradientMode mode);
};

class TGPPathGradientBrush : public TGPBrush {
public:
  explicit TGPPathGradientBrush(TGPGraphicsPath* path);
  Status SetCenterColor(ARGB color);
  Status GetCenterColor(ARGB& color);
  Status SetCenterPoint(const TGPPointF& p);
  Status SetCenterPoint(const TGPPoint& p);
  Status GetCenterPoint(TGPPointF& p);
  Status GetCenterPoint(TGPPoint& p);
  int GetPointCount();
  // count is in/out: how many colours to set, then what GDI+ reports; it must be 1 to the path's
  // point count.
  Status SetSurroundColors(const ARGB* colors, int& count);
  // count is in/out: the capacity of colors, then the number written on success.
  Status GetSurroundColors(ARGB* colors, int& count);
};

class TGPGraphicsPath : public TGdiplusBase {
public:
  explicit TGPGraphicsPath(FillMode fillMode = FillModeAlternate);
  // Adopts the path handle; the status stays Ok and the destructor deletes the handle.
  explicit TGPGraphicsPath(host::GpPath* native) : FNativePath(native) {}
  ~TGPGraphicsPath() override;
  Status CloseFigure();
  Status AddLine(float x1, float y1, float x2, float y2);
  Status AddLine(const TGPPointF& a, const TGPPointF& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
  Status AddLines(const TGPPoint* points, int count);
  Status AddArc(float x, float y, float w, float h, float start, float sweep);
  Status AddArc(const TGPRectF& r, float start, float sweep) { return AddArc(r.X, r.Y, r.Width, r.Height, start, sweep); }
  Status AddPie(float x, float y, float w, float h, float start, float sweep);
  Status AddPie(const TGPRectF& r, float start, float sweep) { return AddPie(r.X, r.Y, r.Width, r.Height, start, sweep); }
  Status AddEllipse(float x, float y, float w, float h);
  Status AddEllipse(const TGPRectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
  Status AddPolygon(const TGPPointF* points, int count);
  Status AddPolygon(const TGPPoint* points, int count);
  Status AddCurve(const TGPPointF* points, int count);
  Status AddCurve(const TGPPoint* points, int count);
  Status AddCurve(const TGPPoint* points, int count, float tension);
  Status AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  Status AddBezier(const TGPPointF& a, const TGPPointF& b, const TGPPointF& c, const TGPPointF& d);
  Status AddBezier(const TGPPoint& a, const TGPPoint& b, const TGPPoint& c, const TGPPoint& d);
  Status GetLastStatus() const { return FLastResult; }
  host::GpPath* GetNativePath() const { return FNativePath; }
protected:
  Status SetStatus(int status);
  host::GpPath* FNativePath = nullptr;
  Status FLastResult = Ok;
};

class TGPRegion : public TGdiplusBase {
public:
  explicit TGPRegion(const TGPRectF& rect);
  explicit TGPRegion(TGPGraphicsPath* path);
  ~TGPRegion() override;
  Status Exclude(TGPGraphicsPath* path);
  Status Union(TGPRegion* region);
  Status GetLastStatus() const { return FLastResult; }
  host::GpRegion* GetNativeRegion() const { return FNativeRegion; }
protected:
  Status SetStatus(int status);
  host::GpRegion* FNativeRegion = nullptr;
  Status FLastResult = Ok;
};

// The handle starts null; TGPFontFamily passes it when a collection is given.
class TGPFontCollection : public TGdiplusBase {
public:
  Status GetLastStatus() const { return FLastResult; }
  host::GpFontCollection* GetNativeFontCollection() const { return FNativeFontCollection; }
protected:
  // Unlike the other wrappers' SetStatus, this one stores every status, Ok included.
  Status SetStatus(int status) { return FLastResult = static_cast<Status>(status); }
  host::GpFontCollection* FNativeFontCollection = nullptr;
  Status FLastResult = Ok;
};

class TGPFontFamily : public TGdiplusBase {
public:
  // The name is in the system code page and converted to UTF-16; a null collection passes a null
  // handle.
  TGPFontFamily(std::string_view name, TGPFontCollection* collection = nullptr);  // ANSI name
  TGPFontFamily(host::GpFontFamily* native, Status status) : FNativeFamily(native), FLastResult(status) {}
  ~TGPFontFamily() override;
  Status GetLastStatus() const { return FLastResult; }
  host::GpFontFamily* GetNativeFamily() const { return FNativeFamily; }
protected:
  host::GpFontFamily* FNativeFamily = nullptr;
  Status FLastResult = Ok;
};

class TGPFont : public TGdiplusBase {
public:
  // family may be null; style and unit pass unchanged, with unit defaulting to points.
  TGPFont(TGPFontFamily* family, float emSize, int style = 0, Unit_ unit = UnitPoint);
  TGPFont(host::GpFont* native, Status status) : FNativeFont(native), FLastResult(status) {}
  ~TGPFont() override;
  Status GetLastStatus() const { return FLastResult; }
  host::GpFont* GetNativeFont() const { return FNativeFont; }
protected:
  host::GpFont* FNativeFont = nullptr;
  Status FLastResult = Ok;
};

class TGPStringFormat : public TGdiplusBase {
public:
  explicit TGPStringFormat(int formatFlags = 0, host::LANGID language = 0);
  TGPStringFormat(host::GpStringFormat* native, Status status) : FNativeFormat(native), FLastResult(status) {}
  ~TGPStringFormat() override;
  Status SetAlignment(StringAlignment a);
  StringAlignment GetAlignment();
  Status SetLineAlignment(StringAlignment a);
  StringAlignment GetLineAlignment();
  Status SetTrimming(StringTrimming t);
  StringTrimming GetTrimming();
  Status SetHotkeyPrefix(HotkeyPrefix p);
  HotkeyPrefix GetHotkeyPrefix();
  // Replaces this format with a clone of source; a null source throws.
  void Assign(TGPStringFormat* source);
  Status GetLastStatus() const { return FLastResult; }
  host::GpStringFormat* GetNativeFormat() const { return FNativeFormat; }
protected:
  Status SetStatus(int status);
  host::GpStringFormat* FNativeFormat = nullptr;
  Status FLastResult = Ok;
};

class TGPImage : public TGdiplusBase {
public:
  // The flag selects embedded colour management when loading.
  TGPImage(std::string_view fileName, bool useEmbeddedColorManagement = false);  // ANSI name
  TGPImage(host::TStream* stream, bool useEmbeddedColorManagement = false);
  TGPImage(host::GpImage* native, Status status) : FNativeImage(native), FLastResult(status) {}
  ~TGPImage() override;
  unsigned GetWidth();
  unsigned GetHeight();
  float GetHorizontalResolution();
  float GetVerticalResolution();
  TGPImageFormat GetFormat();
  Status RotateFlip(RotateFlipType type);
  Status Save(std::string_view fileName, const host::CLSID& encoder, const EncoderParameters* params = nullptr);
  Status GetLastStatus() const { return FLastResult; }
  host::GpImage* GetNativeImage() const { return FNativeImage; }
protected:
  // For TGPBitmap, whose constructors set FNativeImage and FLastResult themselves.
  TGPImage() = default;
  Status SetStatus(int status);
  host::GpImage* FNativeImage = nullptr;
  Status FLastResult = Ok;
};

class TGPBitmap : public TGPImage {
public:
  TGPBitmap(host::TStream* stream, bool useEmbeddedColorManagement = false);
  // The default pixel format is 32 bits per pixel with alpha.
  TGPBitmap(int width, int height, int format = host::gdip::PixelFormat32bppARGB);
  explicit TGPBitmap(host::GpBitmap* native);
  // Returns a new heap bitmap the caller must delete; GetLastStatus tells whether the load
  // succeeded.
  static TGPBitmap* FromStream(host::TStream* stream, bool useEmbeddedColorManagement = false) {
    return new TGPBitmap(stream, useEmbeddedColorManagement);
  }
  Status GetPixel(int x, int y, ARGB& color);
  Status SetPixel(int x, int y, ARGB color);
  Status SetResolution(float xdpi, float ydpi);
private:
  // Views the image handle as a bitmap for the pixel and resolution calls.
  host::GpBitmap* Native() const { return host::GdipAsBitmap(FNativeImage); }
};

class TGPImageAttributes : public TGdiplusBase {
public:
  TGPImageAttributes();
  ~TGPImageAttributes() override;
  Status SetColorKey(ARGB low, ARGB high, ColorAdjustType type = ColorAdjustTypeDefault);
  Status ClearColorKey(ColorAdjustType type = ColorAdjustTypeDefault);
  Status GetLastStatus() const { return FLastResult; }
  host::GpImageAttributes* GetNativeImageAttr() const { return FNativeImageAttr; }
protected:
  Status SetStatus(int status);
  host::GpImageAttributes* FNativeImageAttr = nullptr;
  Status FLastResult = Ok;
};

// ---- colours, points, rectangles ---------------------------------------------------------

ARGB ColorToARGB(TColor color);
// Alpha comes first; GetAlpha through GetBlue reverse the packing.
ARGB MakeColor(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b);
ARGB MakeColor(std::uint8_t r, std::uint8_t g, std::uint8_t b);
ARGB MakeColor(std::uint8_t a, TColor color);
// Each getter shifts its channel down and truncates to 8 bits: for 0x80123456, GetAlpha gives 0x80
// and GetGreen 0x34.
inline std::uint8_t GetAlpha(ARGB c) { return std::uint8_t(c >> 24); }
inline std::uint8_t GetRed(ARGB c) { return std::uint8_t(c >> 16); }
inline std::uint8_t GetGreen(ARGB c) { return std::uint8_t(c >> 8); }
inline std::uint8_t GetBlue(ARGB c) { return std::uint8_t(c); }
TGPPoint MakePoint(int x, int y);
TGPPointF MakePoint(float x, float y);
TGPRectF MakeRect(float x, float y, float width, float height);

// One quality parameter; the record carries the value it points to, so it
// stays valid for as long as the record is kept.
struct TEncoderQualityParameters {
  // Holds one parameter whose Value points at Quality in the same record.
  EncoderParameters Params;
  // The clamped quality, 0 through 100.
  host::ULONG Quality = 0;
  TEncoderQualityParameters() = default;
  // Copies the values and then repoints Value at this copy's Quality, so no copy refers back into
  // the source record.
  TEncoderQualityParameters(const TEncoderQualityParameters& o) : Params(o.Params), Quality(o.Quality) {
    Params.Parameter[0].Value = &Quality;
  }
  // Deleted because a memberwise assignment would leave Value pointing at the source's Quality;
  // records come only from GetEncoderQualityParameters or a copy.
  TEncoderQualityParameters& operator=(const TEncoderQualityParameters&) = delete;
};
TEncoderQualityParameters GetEncoderQualityParameters(int quality);

// Stores the flag IsWin7 reports; this layer does not detect the platform itself.
void SetWin7(bool flag);
bool IsWin7();
inline constexpr int GlowSpeed = 30;  // read by nothing; kept for callers that name it

}  // namespace common
