/*
 * Implements the GDI+ wrapper classes, most methods forwarding to one flat host function on the
 * object's native handle. Most wrappers pass results through their SetStatus, which returns the
 * call's own status but stores it in FLastResult only when it is a failure, so a recorded failure
 * stays until a later failure replaces it or, for graphics, GetLastStatus reads it. Constructors
 * either create the native object and assign its status directly, or adopt a given handle;
 * destructors release the handle when it is non-null. A file-scope module object starts GDI+
 * during static initialisation and shuts it down at exit, and operator new starts GDI+ early if an
 * allocation comes first. The file also defines the image-format and encoder identifiers, colour
 * packing helpers and the quality-parameter builder.
 */
#include "controls/common/lorgdip.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <vector>

namespace common {

namespace G = host;

// Some identifiers are copied from the host's GDI+ header and the rest are written out as
// literals; GetFormat compares raw formats against these by value.
const TGUID ImageFormatUndefined = G::ImageFormatUndefinedGuid;
const TGUID ImageFormatMemoryBMP = G::ImageFormatMemoryBMPGuid;
const TGUID ImageFormatBMP = G::ImageFormatBMPGuid;
const TGUID ImageFormatEMF{0xB96B3CAC, 0x0728, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
const TGUID ImageFormatWMF{0xB96B3CAD, 0x0728, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
const TGUID ImageFormatJPEG = G::ImageFormatJPEGGuid;
const TGUID ImageFormatPNG = G::ImageFormatPNGGuid;
const TGUID ImageFormatGIF = G::ImageFormatGIFGuid;
const TGUID ImageFormatTIFF{0xB96B3CB1, 0x0728, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
const TGUID ImageFormatEXIF{0xB96B3CB2, 0x0728, 0x11D3, {0x9D, 0x7B, 0, 0, 0xF8, 0x1E, 0xF3, 0x2E}};
const TGUID ImageFormatIcon = G::ImageFormatIconGuid;

const TGUID EncoderCompression{0xE09D739D, 0xCCD4, 0x44EE, {0x8E, 0xBA, 0x3F, 0xBF, 0x8B, 0xE4, 0xFC, 0x58}};
const TGUID EncoderColorDepth{0x66087055, 0xAD66, 0x4C7C, {0x9A, 0x18, 0x38, 0xA2, 0x31, 0x0B, 0x83, 0x37}};
const TGUID EncoderScanMethod{0x3A4E2661, 0x3109, 0x4E56, {0x85, 0x36, 0x42, 0xC1, 0x56, 0xE7, 0xDC, 0xFA}};
const TGUID EncoderVersion{0x24D18C76, 0x814A, 0x41A4, {0xBF, 0x53, 0x1C, 0x21, 0x9C, 0xCC, 0xF7, 0x97}};
const TGUID EncoderRenderMethod{0x6D42C53A, 0x229A, 0x4825, {0x8B, 0xB7, 0x5C, 0x99, 0xE2, 0xB9, 0xA8, 0xB8}};
// EncoderQuality is the identifier GetEncoderQualityParameters puts into its single parameter.
const TGUID EncoderQuality = G::EncoderQualityGuid;
const TGUID EncoderTransformation{0x8D0EB2D1, 0xA58E, 0x4EA8, {0xAA, 0x14, 0x10, 0x80, 0x74, 0xB7, 0xB6, 0xF9}};
const TGUID EncoderLuminanceTable{0xEDB33BCE, 0x0266, 0x4A77, {0xB9, 0x04, 0x27, 0x21, 0x60, 0x99, 0xE7, 0x17}};
const TGUID EncoderChrominanceTable{0xF2E455DC, 0x09B3, 0x4316, {0x82, 0x60, 0x67, 0x6A, 0xDA, 0x32, 0x48, 0x1C}};
const TGUID EncoderSaveFlag{0x292266FC, 0xAC40, 0x47BF, {0x8C, 0xFC, 0xA8, 0x5B, 0x89, 0xA6, 0x55, 0xDE}};

// ---- start-up --------------------------------------------------------------------------

namespace {

// GDI+ runs for the life of the process, without its background thread,
// so its notification hook is called at once and undone before shut-down.
struct TGdiplusModule {
  // Input is filled before start-up; Output receives the notification hook pair that the
  // destructor needs later.
  GdiplusStartupInput Input;
  GdiplusStartupOutput Output;
  // Token pairs GdiplusStartup with GdiplusShutdown, and NotificationToken pairs the hook with its
  // unhook.
  std::uintptr_t Token = 0, NotificationToken = 0;
  TGdiplusModule() {
    Input.GdiplusVersion = 1;
    Input.SuppressBackgroundThread = ~0;
    Input.SuppressExternalCodecs = 0;
    // The hook is called only when start-up succeeded and GDI+ supplied one; otherwise
    // NotificationToken stays 0.
    if (G::GdiplusStartup(&Token, &Input, &Output) == G::gdip::Ok && Output.NotificationHook)
      Output.NotificationHook(&NotificationToken);
  }
  // Runs when the program's statics are destroyed, releasing the hook token before GDI+ itself is
  // shut down with the start-up token.
  ~TGdiplusModule() {
    if (Output.NotificationUnhook) Output.NotificationUnhook(NotificationToken);
    G::GdiplusShutdown(Token);
  }
};
// Built during this file's static initialisation, so GDI+ is up before main; wrappers created by
// other files' static initialisers may come earlier, which is the case the fallback in operator
// new covers.
TGdiplusModule GModule;
// Holds whatever SetWin7 last stored; nothing here detects the platform, so it reads false until a
// caller sets it.
bool GWin7 = false;

// Casts a raw flat-API result to Status so it can be stored and compared against the enum.
Status St(int s) { return static_cast<Status>(s); }

}  // namespace

// Every wrapper is allocated on GDI+'s heap, so operator delete can hand the memory back with
// GdipFree.
void* TGdiplusBase::operator new(size_t size) {
  void* p = G::GdipAlloc(size);
  if (!p) {
    // Not started yet (an object made while the modules initialise).
    std::uintptr_t token = 0;
    G::GdiplusStartupInput in;
    in.GdiplusVersion = 1;
    // Starts GDI+ with version 1 and retries the allocation once, only if that start succeeded.
    if (G::GdiplusStartup(&token, &in, nullptr) == G::gdip::Ok) p = G::GdipAlloc(size);
  }
  // Reaching here means both attempts failed, so new never returns null and callers need no null
  // check.
  if (!p) throw std::bad_alloc();
  return p;
}

// Must pair with operator new above: memory from GdipAlloc goes back through GdipFree.
void TGdiplusBase::operator delete(void* p) { G::GdipFree(p); }

// ---- graphics --------------------------------------------------------------------------

Status TGPGraphics::SetStatus(int s) {
  // Only failures are stored, so a later success never hides an earlier failure; the return value
  // is always this call's own status.
  if (s != Ok) FLastResult = St(s);
  return St(s);
}

// Construction assigns its status directly, Ok included, rather than going through SetStatus.
TGPGraphics::TGPGraphics(HDC hdc) { FLastResult = St(G::GdipCreateFromHDC(hdc, &FNativeGraphics)); }

TGPGraphics::TGPGraphics(TGPImage* image) {
  // With a null image no native graphics is created: FNativeGraphics stays null and FLastResult
  // keeps its initial Ok.
  if (image) FLastResult = St(G::GdipGetImageGraphicsContext(image->GetNativeImage(), &FNativeGraphics));
}

TGPGraphics::~TGPGraphics() {
  // Skipped when construction never produced a handle, so a failed or null-image graphics
  // destructs without a flat call.
  if (FNativeGraphics) G::GdipDeleteGraphics(FNativeGraphics);
}

// Bypasses SetStatus, so a failed flush is returned to the caller but not kept in FLastResult.
Status TGPGraphics::Flush(FlushIntention intention) { return St(G::GdipFlush(FNativeGraphics, intention)); }

HDC TGPGraphics::GetHDC() {
  // dc stays null if GdipGetDC fails, so callers can test the result; a non-null dc is handed back
  // through ReleaseHDC.
  HDC dc = nullptr;
  SetStatus(G::GdipGetDC(FNativeGraphics, &dc));
  return dc;
}

void TGPGraphics::ReleaseHDC(HDC hdc) { SetStatus(G::GdipReleaseDC(FNativeGraphics, hdc)); }

Status TGPGraphics::SetTextRenderingHint(TextRenderingHint mode) {
  return SetStatus(G::GdipSetTextRenderingHint(FNativeGraphics, mode));
}

TextRenderingHint TGPGraphics::GetTextRenderingHint() {
  // m starts at 0, so a failed query reads as TextRenderingHintSystemDefault.
  int m = 0;
  SetStatus(G::GdipGetTextRenderingHint(FNativeGraphics, &m));
  return static_cast<TextRenderingHint>(m);
}

Status TGPGraphics::SetSmoothingMode(int mode) { return SetStatus(G::GdipSetSmoothingMode(FNativeGraphics, mode)); }

int TGPGraphics::GetSmoothingMode() {
  int m = -1;  // the invalid mode, should the call fail
  SetStatus(G::GdipGetSmoothingMode(FNativeGraphics, &m));
  return m;
}

Status TGPGraphics::SetCompositingQuality(int q) {
  return SetStatus(G::GdipSetCompositingQuality(FNativeGraphics, q));
}

int TGPGraphics::GetCompositingQuality() {
  // As with the smoothing mode, -1 marks a failed query.
  int q = -1;
  SetStatus(G::GdipGetCompositingQuality(FNativeGraphics, &q));
  return q;
}

Status TGPGraphics::DrawPath(TGPPen* pen, TGPGraphicsPath* path) {
  // A null pen or path is passed on as a null handle instead of being dereferenced; FillPath and
  // the shape methods below dereference their pen or brush and need non-null ones.
  return SetStatus(G::GdipDrawPath(FNativeGraphics, pen ? pen->GetNativePen() : nullptr,
                                   path ? path->GetNativePath() : nullptr));
}

Status TGPGraphics::FillPath(TGPBrush* brush, TGPGraphicsPath* path) {
  return SetStatus(G::GdipFillPath(FNativeGraphics, brush->GetNativeBrush(), path->GetNativePath()));
}

Status TGPGraphics::FillRectangle(TGPBrush* brush, float x, float y, float w, float h) {
  return SetStatus(G::GdipFillRectangle(FNativeGraphics, brush->GetNativeBrush(), x, y, w, h));
}
// The rectangle overloads unpack into the four-value forms, so each shape has only one flat call
// and one status path.
Status TGPGraphics::FillRectangle(TGPBrush* brush, const TGPRectF& r) {
  return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
}
Status TGPGraphics::FillEllipse(TGPBrush* brush, float x, float y, float w, float h) {
  return SetStatus(G::GdipFillEllipse(FNativeGraphics, brush->GetNativeBrush(), x, y, w, h));
}
Status TGPGraphics::FillEllipse(TGPBrush* brush, const TGPRectF& r) {
  return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
}
// The int overloads use the flat integer variants rather than converting to float.
Status TGPGraphics::FillEllipse(TGPBrush* brush, int x, int y, int w, int h) {
  return SetStatus(G::GdipFillEllipseI(FNativeGraphics, brush->GetNativeBrush(), x, y, w, h));
}
Status TGPGraphics::FillEllipse(TGPBrush* brush, const TGPRect& r) {
  return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
}
Status TGPGraphics::DrawEllipse(TGPPen* pen, float x, float y, float w, float h) {
  return SetStatus(G::GdipDrawEllipse(FNativeGraphics, pen->GetNativePen(), x, y, w, h));
}
Status TGPGraphics::DrawEllipse(TGPPen* pen, const TGPRectF& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }
Status TGPGraphics::DrawEllipse(TGPPen* pen, int x, int y, int w, int h) {
  return SetStatus(G::GdipDrawEllipseI(FNativeGraphics, pen->GetNativePen(), x, y, w, h));
}
Status TGPGraphics::DrawEllipse(TGPPen* pen, const TGPRect& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }
Status TGPGraphics::DrawRectangle(TGPPen* pen, float x, float y, float w, float h) {
  return SetStatus(G::GdipDrawRectangle(FNativeGraphics, pen->GetNativePen(), x, y, w, h));
}
Status TGPGraphics::DrawRectangle(TGPPen* pen, const TGPRectF& r) {
  return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
}
Status TGPGraphics::DrawLine(TGPPen* pen, float x1, float y1, float x2, float y2) {
  return SetStatus(G::GdipDrawLine(FNativeGraphics, pen->GetNativePen(), x1, y1, x2, y2));
}

Status TGPGraphics::DrawImage(TGPImage* image, int x, int y) {
  // A null image is passed as a null handle rather than dereferenced.
  return SetStatus(G::GdipDrawImageI(FNativeGraphics, image ? image->GetNativeImage() : nullptr, x, y));
}

// Takes int coordinates but converts them to float and uses the float flat call.
Status TGPGraphics::DrawImageRect(TGPImage* image, int x, int y, int w, int h) {
  return SetStatus(G::GdipDrawImageRect(FNativeGraphics, image ? image->GetNativeImage() : nullptr, float(x),
                                        float(y), float(w), float(h)));
}

Status TGPGraphics::DrawImage(TGPImage* image, const TGPRectF& d, float sx, float sy, float sw, float sh,
                              Unit_ srcUnit, TGPImageAttributes* attributes, G::DrawImageAbort callback,
                              void* callbackData) {
  // Draws the source rectangle sx, sy, sw, sh, measured in srcUnit, scaled into d; null attributes
  // go through as a null handle, and callback and its data pass unchanged.
  return SetStatus(G::GdipDrawImageRectRect(FNativeGraphics, image ? image->GetNativeImage() : nullptr, d.X, d.Y,
                                            d.Width, d.Height, sx, sy, sw, sh, srcUnit,
                                            attributes ? attributes->GetNativeImageAttr() : nullptr, callback,
                                            callbackData));
}

Status TGPGraphics::DrawString(std::string_view text, int length, TGPFont* font, const TGPRectF& layout,
                               TGPStringFormat* format, TGPBrush* brush) {
  // The text goes over as UTF-16 in a zero-filled buffer with room for
  // its terminating zero. A length beyond the text would send GDI+ reading
  // past that buffer, so it is cut to the text; -1 passes unchanged.
  G::WideString wide = G::AnsiToWide(text);
  // Zero-filled one element beyond the text, so buf.data() is always terminated, even for empty
  // text when buf holds just the zero.
  std::vector<char16_t> buf(wide.size() + 1, u'\0');
  std::copy(wide.begin(), wide.end(), buf.begin());
  // Example: text "abc" with length 10 gives len 3, length 2 stays 2, and any negative length such
  // as -5 becomes -1.
  int len = length < 0 ? -1 : std::min(length, static_cast<int>(wide.size()));
  return SetStatus(G::GdipDrawString(FNativeGraphics, buf.data(), len, font ? font->GetNativeFont() : nullptr,
                                     &layout, format ? format->GetNativeFormat() : nullptr,
                                     brush ? brush->GetNativeBrush() : nullptr));
}

Status TGPGraphics::MeasureString(const char16_t* text, int length, TGPFont* font, const TGPRectF& layout,
                                  TGPStringFormat* format, TGPRectF& bounds, int* fitted, int* lines) {
  // Unlike DrawString, the text is already UTF-16 and length is passed through unchanged; bounds
  // receives the measured box, while fitted and lines may be null.
  return SetStatus(G::GdipMeasureString(FNativeGraphics, text, length, font ? font->GetNativeFont() : nullptr,
                                        &layout, format ? format->GetNativeFormat() : nullptr, &bounds, fitted,
                                        lines));
}

Status TGPGraphics::SetClip(TGPRegion* region, CombineMode mode) {
  // region is dereferenced and must not be null; the header defaults mode to replace.
  return SetStatus(G::GdipSetClipRegion(FNativeGraphics, region->GetNativeRegion(), mode));
}
Status TGPGraphics::ExcludeClip(TGPRegion* region) {
  // Subtracts the region from the current clip; ResetClip removes all clipping.
  return SetStatus(G::GdipSetClipRegion(FNativeGraphics, region->GetNativeRegion(), CombineModeExclude));
}
Status TGPGraphics::ExcludeClip(const TGPRectF& r) {
  // Exclusion by rectangle goes straight to the rectangle clip call, with no region object needed.
  return SetStatus(G::GdipSetClipRect(FNativeGraphics, r.X, r.Y, r.Width, r.Height, CombineModeExclude));
}
Status TGPGraphics::ResetClip() { return SetStatus(G::GdipResetClip(FNativeGraphics)); }

Status TGPGraphics::GetLastStatus() {
  // Reads and clears: a second call right after returns Ok unless another failure came in between.
  // The other wrappers' GetLastStatus leaves the stored value in place.
  Status s = FLastResult;
  FLastResult = Ok;
  return s;
}

// ---- pens and brushes --------------------------------------------------------------------

Status TGPPen::SetStatus(int s) {
  // Same rule as for graphics: only failures are stored, and this call's status is returned.
  if (s != Ok) FLastResult = St(s);
  return St(s);
}

// The pen width is interpreted in world units.
TGPPen::TGPPen(ARGB color, float width) { FLastResult = St(G::GdipCreatePen1(color, width, UnitWorld, &FNativePen)); }

TGPPen::~TGPPen() {
  if (FNativePen) G::GdipDeletePen(FNativePen);
}

Status TGPPen::SetDashStyle(DashStyle style) { return SetStatus(G::GdipSetPenDashStyle(FNativePen, style)); }

DashStyle TGPPen::GetDashStyle() {
  // A failed query reads as a solid dash style.
  int s = DashStyleSolid;
  SetStatus(G::GdipGetPenDashStyle(FNativePen, &s));
  return static_cast<DashStyle>(s);
}

Status TGPPen::SetEndCap(int cap) { return SetStatus(G::GdipSetPenEndCap(FNativePen, cap)); }

Status TGPBrush::SetStatus(int s) {
  if (s != Ok) FLastResult = St(s);
  return St(s);
}

// Each brush subclass stores its native handle here as a generic brush, so this one destructor
// frees solid, linear and path gradient brushes alike.
TGPBrush::~TGPBrush() {
  if (FNativeBrush) G::GdipDeleteBrush(FNativeBrush);
}

TGPSolidBrush::TGPSolidBrush(ARGB color) {
  // The typed handle is created first and then viewed as a generic brush; the base default
  // constructor set FLastResult to NotImplemented, which this assignment replaces.
  G::GpSolidFill* b = nullptr;
  FLastResult = St(G::GdipCreateSolidFill(color, &b));
  FNativeBrush = G::GdipAsBrush(b);
}

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRectF& r, ARGB c1, ARGB c2, LinearGradientMode mode) {
  G::GpLineGradient* b = nullptr;
  // Tiling repeats the gradient outside the given rectangle.
  FLastResult = St(G::GdipCreateLineBrushFromRect(&r, c1, c2, mode, WrapModeTile, &b));
  FNativeBrush = G::GdipAsBrush(b);
}

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGPRect& r, ARGB c1, ARGB c2, LinearGradientMode mode) {
  G::GpLineGradient* b = nullptr;
  // Integer-rectangle variant of the constructor above, otherwise the same.
  FLastResult = St(G::GdipCreateLineBrushFromRectI(&r, c1, c2, mode, WrapModeTile, &b));
  FNativeBrush = G::GdipAsBrush(b);
}

namespace {
// Views the stored generic brush handle as a path gradient for the path-gradient flat calls.
G::GpPathGradient* PG(G::GpBrush* b) { return G::GdipAsPathGradient(b); }
}  // namespace

TGPPathGradientBrush::TGPPathGradientBrush(TGPGraphicsPath* path) {
  G::GpPathGradient* b = nullptr;
  // A null path goes through as a null handle; otherwise the gradient takes its boundary from the
  // path.
  FLastResult = St(G::GdipCreatePathGradientFromPath(path ? path->GetNativePath() : nullptr, &b));
  FNativeBrush = G::GdipAsBrush(b);
}

Status TGPPathGradientBrush::SetCenterColor(ARGB color) {
  SetStatus(G::GdipSetPathGradientCenterColor(PG(FNativeBrush), color));
  // Returns FLastResult rather than this call's status, so an earlier recorded failure is returned
  // even when this call succeeds; GetCenterColor does the same.
  return FLastResult;
}

Status TGPPathGradientBrush::GetCenterColor(ARGB& color) {
  SetStatus(G::GdipGetPathGradientCenterColor(PG(FNativeBrush), &color));
  return FLastResult;
}

Status TGPPathGradientBrush::SetCenterPoint(const TGPPointF& p) {
  return SetStatus(G::GdipSetPathGradientCenterPoint(PG(FNativeBrush), &p));
}
Status TGPPathGradientBrush::SetCenterPoint(const TGPPoint& p) {
  return SetStatus(G::GdipSetPathGradientCenterPointI(PG(FNativeBrush), &p));
}
Status TGPPathGradientBrush::GetCenterPoint(TGPPointF& p) {
  return SetStatus(G::GdipGetPathGradientCenterPoint(PG(FNativeBrush), &p));
}
Status TGPPathGradientBrush::GetCenterPoint(TGPPoint& p) {
  return SetStatus(G::GdipGetPathGradientCenterPointI(PG(FNativeBrush), &p));
}

// Returns 0 when the query fails, with the failure recorded.
int TGPPathGradientBrush::GetPointCount() {
  int n = 0;
  SetStatus(G::GdipGetPathGradientPointCount(PG(FNativeBrush), &n));
  return n;
}

Status TGPPathGradientBrush::GetSurroundColors(ARGB* colors, int& count) {
  // count is in/out: on entry the capacity of colors, and on success the number the flat call
  // reports.
  if (!colors) return SetStatus(InvalidParameter);
  int have = 0;
  SetStatus(G::GdipGetPathGradientSurroundColorCount(PG(FNativeBrush), &have));
  if (FLastResult != Ok) return FLastResult;
  // Example: a brush with 3 surround colours and count 2 fails with InsufficientBuffer and leaves
  // count at 2, while count 4 goes on to fetch; a brush reporting 0 colours also fails here.
  if (have < 1 || have > count) return SetStatus(InsufficientBuffer);
  int n = count;
  SetStatus(G::GdipGetPathGradientSurroundColorsWithCount(PG(FNativeBrush), colors, &n));
  // count changes only when the fetch succeeds.
  if (FLastResult == Ok) count = n;
  return FLastResult;
}

Status TGPPathGradientBrush::SetSurroundColors(const ARGB* colors, int& count) {
  // Surround colours are checked against the number of boundary points; if that query fails it
  // returns 0, and every count is rejected below.
  int points = GetPointCount();
  // Example: for a four-point path, counts 1 to 4 are accepted, while 0, a negative count or 5
  // fail with InvalidParameter.
  if (!colors || count > points || count <= 0) return SetStatus(InvalidParameter);
  int n = count;
  SetStatus(G::GdipSetPathGradientSurroundColorsWithCount(PG(FNativeBrush), colors, &n));
  if (FLastResult == Ok) count = n;
  return FLastResult;
}

// ---- paths and regions -----------------------------------------------------------------

Status TGPGraphicsPath::SetStatus(int s) {
  if (s != Ok) FLastResult = St(s);
  return St(s);
}

TGPGraphicsPath::TGPGraphicsPath(FillMode fillMode) { FLastResult = St(G::GdipCreatePath(fillMode, &FNativePath)); }

TGPGraphicsPath::~TGPGraphicsPath() {
  if (FNativePath) G::GdipDeletePath(FNativePath);
}

Status TGPGraphicsPath::CloseFigure() { return SetStatus(G::GdipClosePathFigure(FNativePath)); }
Status TGPGraphicsPath::AddLine(float x1, float y1, float x2, float y2) {
  return SetStatus(G::GdipAddPathLine(FNativePath, x1, y1, x2, y2));
}
// Integer points, joined as a connected series of lines.
Status TGPGraphicsPath::AddLines(const TGPPoint* p, int count) {
  return SetStatus(G::GdipAddPathLine2I(FNativePath, p, count));
}
Status TGPGraphicsPath::AddArc(float x, float y, float w, float h, float start, float sweep) {
  return SetStatus(G::GdipAddPathArc(FNativePath, x, y, w, h, start, sweep));
}
Status TGPGraphicsPath::AddPie(float x, float y, float w, float h, float start, float sweep) {
  return SetStatus(G::GdipAddPathPie(FNativePath, x, y, w, h, start, sweep));
}
Status TGPGraphicsPath::AddEllipse(float x, float y, float w, float h) {
  return SetStatus(G::GdipAddPathEllipse(FNativePath, x, y, w, h));
}
Status TGPGraphicsPath::AddPolygon(const TGPPointF* p, int count) {
  return SetStatus(G::GdipAddPathPolygon(FNativePath, p, count));
}
Status TGPGraphicsPath::AddPolygon(const TGPPoint* p, int count) {
  return SetStatus(G::GdipAddPathPolygonI(FNativePath, p, count));
}
Status TGPGraphicsPath::AddCurve(const TGPPointF* p, int count) {
  return SetStatus(G::GdipAddPathCurve(FNativePath, p, count));
}
Status TGPGraphicsPath::AddCurve(const TGPPoint* p, int count) {
  return SetStatus(G::GdipAddPathCurveI(FNativePath, p, count));
}
Status TGPGraphicsPath::AddCurve(const TGPPoint* p, int count, float tension) {
  return SetStatus(G::GdipAddPathCurve2I(FNativePath, p, count, tension));
}
Status TGPGraphicsPath::AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  return SetStatus(G::GdipAddPathBezier(FNativePath, x1, y1, x2, y2, x3, y3, x4, y4));
}
Status TGPGraphicsPath::AddBezier(const TGPPointF& a, const TGPPointF& b, const TGPPointF& c, const TGPPointF& d) {
  return AddBezier(a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y);
}
Status TGPGraphicsPath::AddBezier(const TGPPoint& a, const TGPPoint& b, const TGPPoint& c, const TGPPoint& d) {
  // Integer points are converted to float and sent through the float Bezier, not an integer flat
  // call.
  return AddBezier(float(a.X), float(a.Y), float(b.X), float(b.Y), float(c.X), float(c.Y), float(d.X), float(d.Y));
}

Status TGPRegion::SetStatus(int s) {
  if (s != Ok) FLastResult = St(s);
  return St(s);
}

// Region constructors record their creation status directly.
TGPRegion::TGPRegion(const TGPRectF& rect) { FLastResult = St(G::GdipCreateRegionRect(&rect, &FNativeRegion)); }

TGPRegion::TGPRegion(TGPGraphicsPath* path) {
  // A null path goes through as a null handle rather than being dereferenced.
  FLastResult = St(G::GdipCreateRegionPath(path ? path->GetNativePath() : nullptr, &FNativeRegion));
}

TGPRegion::~TGPRegion() {
  if (FNativeRegion) G::GdipDeleteRegion(FNativeRegion);
}

Status TGPRegion::Exclude(TGPGraphicsPath* path) {
  // path is dereferenced and must not be null; its area is cut out of this region.
  return SetStatus(G::GdipCombineRegionPath(FNativeRegion, path->GetNativePath(), CombineModeExclude));
}

Status TGPRegion::Union(TGPRegion* region) {
  // Adds region's area to this one; region must not be null and keeps its own handle.
  return SetStatus(G::GdipCombineRegionRegion(FNativeRegion, region->GetNativeRegion(), CombineModeUnion));
}

// ---- fonts and formats -----------------------------------------------------------------

TGPFontFamily::TGPFontFamily(std::string_view name, TGPFontCollection* collection) {
  // The name is converted from the system code page to UTF-16, and c_str gives GDI+ a terminated
  // wide copy that lives until the call returns.
  G::WideString w = G::AnsiToWide(name);
  FLastResult = St(G::GdipCreateFontFamilyFromName(
      w.c_str(), collection ? collection->GetNativeFontCollection() : nullptr, &FNativeFamily));
}

TGPFontFamily::~TGPFontFamily() {
  if (FNativeFamily) G::GdipDeleteFontFamily(FNativeFamily);
}

TGPFont::TGPFont(TGPFontFamily* family, float emSize, int style, Unit_ unit) {
  // A null family goes through as a null handle; style and unit pass unchanged.
  FLastResult = St(G::GdipCreateFont(family ? family->GetNativeFamily() : nullptr, emSize, style, unit, &FNativeFont));
}

TGPFont::~TGPFont() {
  if (FNativeFont) G::GdipDeleteFont(FNativeFont);
}

Status TGPStringFormat::SetStatus(int s) {
  if (s != Ok) FLastResult = St(s);
  return St(s);
}

TGPStringFormat::TGPStringFormat(int formatFlags, G::LANGID language) {
  // Flags and language go straight to GDI+; both default to 0 in the header.
  FLastResult = St(G::GdipCreateStringFormat(formatFlags, language, &FNativeFormat));
}

TGPStringFormat::~TGPStringFormat() {
  if (FNativeFormat) G::GdipDeleteStringFormat(FNativeFormat);
}

// Generates one Set/Get pair per property. Set forwards the value, and Get reads into an int that
// starts at 0 and casts it, so a failed Get yields the first enumerator: near alignment, no
// trimming or no hotkey prefix.
#define LOR_FORMAT_ACCESS(Name, Flat, Type)                                 \
  Status TGPStringFormat::Set##Name(Type v) {                               \
    return SetStatus(G::GdipSetStringFormat##Flat(FNativeFormat, v));       \
  }                                                                         \
  Type TGPStringFormat::Get##Name() {                                       \
    int v = 0;                                                              \
    SetStatus(G::GdipGetStringFormat##Flat(FNativeFormat, &v));             \
    return static_cast<Type>(v);                                            \
  }
// Arguments are the wrapper's property name, the flat function's suffix and the enum type;
// Alignment, for example, calls GdipSetStringFormatAlign and GdipGetStringFormatAlign.
LOR_FORMAT_ACCESS(Alignment, Align, StringAlignment)
LOR_FORMAT_ACCESS(LineAlignment, LineAlign, StringAlignment)
LOR_FORMAT_ACCESS(Trimming, Trimming, StringTrimming)
LOR_FORMAT_ACCESS(HotkeyPrefix, HotkeyPrefix, HotkeyPrefix)
#undef LOR_FORMAT_ACCESS

void TGPStringFormat::Assign(TGPStringFormat* source) {
  // Debug builds stop at the assertion; with assertions off, the check below throws instead.
  assert(source && "a string format is assigned from another");
  if (!source) throw G::Exception("TGPStringFormat.Assign needs a source");
  // The old handle is freed first and the pointer cleared, so if the clone fails the object holds
  // null and the destructor has nothing to free twice.
  if (FNativeFormat) G::GdipDeleteStringFormat(FNativeFormat);
  FNativeFormat = nullptr;
  FLastResult = St(G::GdipCloneStringFormat(source->FNativeFormat, &FNativeFormat));
}

// ---- images ------------------------------------------------------------------------------

Status TGPImage::SetStatus(int s) {
  if (s != Ok) FLastResult = St(s);
  return St(s);
}

TGPImage::TGPImage(std::string_view fileName, bool icm) {
  // icm selects the flat variant that applies the image's embedded colour management; the same
  // choice is made for streams.
  G::WideString w = G::AnsiToWide(fileName);
  FLastResult = St(icm ? G::GdipLoadImageFromFileICM(w.c_str(), &FNativeImage)
                       : G::GdipLoadImageFromFile(w.c_str(), &FNativeImage));
}

TGPImage::TGPImage(G::TStream* stream, bool icm) {
  FLastResult = St(icm ? G::GdipLoadImageFromStreamICM(stream, &FNativeImage)
                       : G::GdipLoadImageFromStream(stream, &FNativeImage));
}

TGPImage::~TGPImage() {
  if (FNativeImage) G::GdipDisposeImage(FNativeImage);
}

unsigned TGPImage::GetWidth() {
  unsigned w = 0;
  // A failed query is recorded and yields 0.
  if (SetStatus(G::GdipGetImageWidth(FNativeImage, &w)) != Ok) return 0;
  return w;
}

unsigned TGPImage::GetHeight() {
  unsigned h = 0;
  if (SetStatus(G::GdipGetImageHeight(FNativeImage, &h)) != Ok) return 0;
  return h;
}

float TGPImage::GetHorizontalResolution() {
  // Also 0 on failure, because d starts at 0.
  float d = 0;
  SetStatus(G::GdipGetImageHorizontalResolution(FNativeImage, &d));
  return d;
}

float TGPImage::GetVerticalResolution() {
  float d = 0;
  SetStatus(G::GdipGetImageVerticalResolution(FNativeImage, &d));
  return d;
}

TGPImageFormat TGPImage::GetFormat() {
  TGUID g;
  G::GdipGetImageRawFormat(FNativeImage, &g);
  const TGUID* known[] = {&ImageFormatMemoryBMP, &ImageFormatBMP,  &ImageFormatEMF,  &ImageFormatWMF,
                          &ImageFormatJPEG,      &ImageFormatPNG,  &ImageFormatGIF,  &ImageFormatTIFF,
                          &ImageFormatEXIF,      &ImageFormatIcon};
  // known follows the order of TGPImageFormat from ifMemoryBMP on, so index i maps to ifMemoryBMP
  // + i: a PNG matches known[5] and returns 1 + 5 = 6, ifPNG. An unmatched format,
  // ImageFormatUndefined included, gives ifUndefined.
  for (int i = 0; i < 10; ++i)
    if (*known[i] == g) return static_cast<TGPImageFormat>(ifMemoryBMP + i);
  return ifUndefined;
}

Status TGPImage::RotateFlip(RotateFlipType type) { return SetStatus(G::GdipImageRotateFlip(FNativeImage, type)); }

// encoder is the CLSID of the codec to use; params may be null, or the Params of a record kept
// from GetEncoderQualityParameters for the duration of the call.
Status TGPImage::Save(std::string_view fileName, const G::CLSID& encoder, const EncoderParameters* params) {
  G::WideString w = G::AnsiToWide(fileName);
  return SetStatus(G::GdipSaveImageToFile(FNativeImage, w.c_str(), &encoder, params));
}

TGPBitmap::TGPBitmap(G::TStream* stream, bool icm) {
  G::GpBitmap* b = nullptr;
  // The bitmap is created typed and stored as the generic image handle, so TGPImage's destructor
  // disposes of it.
  FLastResult = St(icm ? G::GdipCreateBitmapFromStreamICM(stream, &b) : G::GdipCreateBitmapFromStream(stream, &b));
  FNativeImage = G::GdipAsImage(b);
}

TGPBitmap::TGPBitmap(int width, int height, int format) {
  G::GpBitmap* b = nullptr;
  // Stride 0 and no pixel buffer, so GDI+ allocates the pixels itself in the given format.
  FLastResult = St(G::GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &b));
  FNativeImage = G::GdipAsImage(b);
}

// Adopts native without a status call: FLastResult keeps Ok, and the inherited destructor disposes
// of the handle.
TGPBitmap::TGPBitmap(G::GpBitmap* native) { FNativeImage = G::GdipAsImage(native); }

// Pixel and resolution calls view the image handle as a bitmap through Native().
Status TGPBitmap::GetPixel(int x, int y, ARGB& color) { return SetStatus(G::GdipBitmapGetPixel(Native(), x, y, &color)); }
Status TGPBitmap::SetPixel(int x, int y, ARGB color) { return SetStatus(G::GdipBitmapSetPixel(Native(), x, y, color)); }
Status TGPBitmap::SetResolution(float xdpi, float ydpi) {
  return SetStatus(G::GdipBitmapSetResolution(Native(), xdpi, ydpi));
}

Status TGPImageAttributes::SetStatus(int s) {
  if (s != Ok) FLastResult = St(s);
  return St(s);
}

TGPImageAttributes::TGPImageAttributes() { FLastResult = St(G::GdipCreateImageAttributes(&FNativeImageAttr)); }

TGPImageAttributes::~TGPImageAttributes() {
  if (FNativeImageAttr) G::GdipDisposeImageAttributes(FNativeImageAttr);
}

Status TGPImageAttributes::SetColorKey(ARGB low, ARGB high, ColorAdjustType type) {
  // ~0 enables the key: colours from low to high inclusive become transparent for the given adjust
  // type.
  return SetStatus(G::GdipSetImageAttributesColorKeys(FNativeImageAttr, type, ~0, low, high));
}

Status TGPImageAttributes::ClearColorKey(ColorAdjustType type) {
  // Passing 0 as the enable flag turns the key off for that adjust type.
  return SetStatus(G::GdipSetImageAttributesColorKeys(FNativeImageAttr, type, 0, 0, 0));
}

// ---- free functions ----------------------------------------------------------------------

ARGB ColorToARGB(TColor color) {
  // ColorToRGB turns the TColor into a plain COLORREF whose channels are then read out; alpha is
  // fixed at 255.
  G::COLORREF c = G::ColorToRGB(color);
  return MakeColor(255, G::GetRValue(c), G::GetGValue(c), G::GetBValue(c));
}

ARGB MakeColor(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Packs alpha into bits 24 to 31, red 16 to 23, green 8 to 15 and blue 0 to 7; for example
  // a=0x80, r=0x12, g=0x34, b=0x56 gives 0x80123456.
  return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
}
ARGB MakeColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return MakeColor(255, r, g, b); }
ARGB MakeColor(std::uint8_t a, TColor color) {
  G::COLORREF c = G::ColorToRGB(color);
  return MakeColor(a, G::GetRValue(c), G::GetGValue(c), G::GetBValue(c));
}

TGPPoint MakePoint(int x, int y) { return TGPPoint{x, y}; }
TGPPointF MakePoint(float x, float y) { return TGPPointF{x, y}; }
TGPRectF MakeRect(float x, float y, float w, float h) { return TGPRectF{x, y, w, h}; }

TEncoderQualityParameters GetEncoderQualityParameters(int quality) {
  TEncoderQualityParameters p;
  // Clamped to 0 through 100: 150 becomes 100 and -5 becomes 0.
  p.Quality = static_cast<G::ULONG>(std::clamp(quality, 0, 100));
  p.Params.Count = 1;
  p.Params.Parameter[0].Guid = EncoderQuality;
  p.Params.Parameter[0].NumberOfValues = 1;
  p.Params.Parameter[0].Type = EncoderParameterValueTypeLong;
  // Points at the record's own Quality; if returning copies the record, its copy constructor
  // repoints Value at the copy's field, so the pointer stays valid for as long as the caller's
  // record.
  p.Params.Parameter[0].Value = &p.Quality;
  return p;
}

// Only stores the flag, which IsWin7 returns.
void SetWin7(bool flag) { GWin7 = flag; }
bool IsWin7() { return GWin7; }

}  // namespace common
