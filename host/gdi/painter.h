// The public antialiased drawing seam: paths, pens, solid, gradient and
// image brushes, images, text runs and clipping over Cairo, in floating
// point. The canvas classes (host/forms) and the library's GDI+ layer both
// stand on it; gdiint.h stays private to the GDI layer.
//
// A TPainter draws either on a DC (in the DC's logical coordinates, inside
// the DC's clip, leaving the DC's own state alone) or on an image surface.
// It keeps its own state (transform, clip, antialiasing) and applies it
// afresh for every operation, so GDI calls made on the same DC between two
// painter calls neither disturb it nor are disturbed by it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/gdi/gdi.h"

typedef struct _cairo_pattern cairo_pattern_t;

namespace host {

// 0xAARRGGBB, straight (not premultiplied) alpha.
using TArgb = std::uint32_t;
inline constexpr TArgb ArgbOf(COLORREF c, int alpha = 255) {
  return (static_cast<TArgb>(alpha & 0xFF) << 24) | (static_cast<TArgb>(c & 0xFF) << 16) |
         (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Pixels of Cairo's opaque image formats as 0xFFRRGGBB words, and back.
inline std::uint32_t ColorToPixel(COLORREF c) {
  return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
inline COLORREF PixelToColor(std::uint32_t p) {
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}
// A premultiplied ARGB32 pixel as straight ARGB, and back.
TArgb UnpremultiplyPixel(std::uint32_t p);
std::uint32_t PremultiplyPixel(TArgb c);

struct TPointD {
  double X = 0, Y = 0;
};
struct TRectD {
  double X = 0, Y = 0, Width = 0, Height = 0;
};
// x' = XX x + XY y + X0; y' = YX x + YY y + Y0 (Cairo's order of fields).
struct TMatrixD {
  double XX = 1, YX = 0, XY = 0, YY = 1, X0 = 0, Y0 = 0;
  TMatrixD Then(const TMatrixD& next) const;  // this first, then next
  TPointD Apply(TPointD p) const;
  static TMatrixD Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  static TMatrixD Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static TMatrixD Rotation(double degreesClockwise);
};

enum class TFillRule { Alternate, Winding };

// Figures of lines and cubic Béziers. Arcs are stored as Béziers of at most
// a quarter turn each, so a path's point count is what GDI+ gives for the
// same figures (an ellipse is 13 points). Angles are in degrees, clockwise
// from the positive x axis, as the y axis points down.
class TPath {
public:
  // GDI+'s point types: the close flag marks a figure's last point.
  enum TKind : std::uint8_t { pkStart = 0, pkLine = 1, pkBezier = 3, pkTypeMask = 7, pkCloseFlag = 0x80 };
  TFillRule FillRule = TFillRule::Alternate;

  void StartFigure() { FOpen = false; }
  void MoveTo(double x, double y);
  void LineTo(double x, double y);  // starts a figure at (x, y) when none is open
  void BezierTo(TPointD c1, TPointD c2, TPointD p);
  // The arc of the ellipse in box from start through sweep, joined to the
  // open figure by a line.
  void ArcTo(const TRectD& box, double startDeg, double sweepDeg);
  void CloseFigure();
  void AddRect(const TRectD& r);
  void AddEllipse(const TRectD& r);
  void AddPie(const TRectD& box, double startDeg, double sweepDeg);
  void AddPolygon(const TPointD* pts, int count);
  void AddPath(const TPath& other);
  void Transform(const TMatrixD& m);
  void Clear();

  bool Empty() const { return FPoints.empty(); }
  int PointCount() const { return static_cast<int>(FPoints.size()); }
  const std::vector<TPointD>& Points() const { return FPoints; }
  const std::vector<std::uint8_t>& Kinds() const { return FKinds; }  // one per point
  TRectD Bounds() const;  // of the points (control points included)
  bool Contains(double x, double y) const;  // by the fill rule, curves flattened
  // The outline as line segments (curves cut into short chords).
  std::vector<TPointD> Flattened() const;

private:
  std::vector<TPointD> FPoints;
  std::vector<std::uint8_t> FKinds;
  bool FOpen = false;
};

enum class TLineCap { Flat, Square, Round };
enum class TLineJoin { Miter, Bevel, Round };

struct TPaintPen {
  TArgb Color = 0xFF000000;
  double Width = 1;
  std::vector<double> Dashes;  // on/off lengths in pen widths; empty: solid
  TLineCap Cap = TLineCap::Flat;
  TLineJoin Join = TLineJoin::Miter;
  double MiterLimit = 10;
};

// A fill source. Copies share one pattern.
class TPaintBrush {
public:
  TPaintBrush();  // opaque black
  static TPaintBrush Solid(TArgb color);
  // Colour c1 at `from`, c2 at `to`, constant along lines across from->to;
  // repeated beyond when `tile`, else the end colours go on.
  static TPaintBrush Linear(TPointD from, TPointD to, TArgb c1, TArgb c2, bool tile);
  // A fan of triangles from centre over a closed outline: the centre colour
  // at the centre, colours[i] at outline[i] (the last colour repeats when
  // there are fewer colours than points), blended in between.
  static TPaintBrush Fan(TPointD centre, TArgb centreColor, const std::vector<TPointD>& outline,
                         const std::vector<TArgb>& colors);
  // The elliptic blend a fan over an ellipse from its centre comes to, made
  // as one radial gradient: centre colour in the middle, edge colour on the
  // ellipse, nothing outside.
  static TPaintBrush Elliptic(const TRectD& box, TArgb centreColor, TArgb edgeColor);
  // An image placed by `imageToUser` (its pixel (0, 0) at the origin).
  static TPaintBrush Image(cairo_surface_t* image, const TMatrixD& imageToUser, bool tile);

  bool IsSolid() const { return FSolid; }
  TArgb SolidColor() const { return FColor; }
  cairo_pattern_t* Pattern() const { return FPattern.get(); }

private:
  std::shared_ptr<cairo_pattern_t> FPattern;
  bool FSolid = true;
  TArgb FColor = 0xFF000000;
};

// A font for antialiased text runs: family (platform names such as "Arial"
// map as for the DC fonts), em size in pixels and style.
struct TPaintFont {
  std::string Family;
  double EmPixels = 12;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};
struct TPaintFontMetrics {
  double Ascent = 0, Descent = 0, LineSpacing = 0;
};
// Whether fontconfig has this family (after the platform-name mapping)
// rather than a stand-in for it.
bool PaintFontFamilyExists(std::string_view family);
TPaintFontMetrics PaintFontMetrics(const TPaintFont& font);
// Advance widths of each code point, in pixels.
void PaintTextAdvances(const TPaintFont& font, const char32_t* text, int len, std::vector<double>& out);
double PaintTextWidth(const TPaintFont& font, const char32_t* text, int len);

enum class TImageFilter { Nearest, Smooth };
struct TImageOptions {
  TImageFilter Filter = TImageFilter::Smooth;
  double Opacity = 1;
  // Pixels whose colour lies within [KeyLow, KeyHigh] in every channel
  // (opaque pixels only) are left out.
  bool ColorKey = false;
  TArgb KeyLow = 0, KeyHigh = 0;
};

enum class TClipOp { Replace, Intersect, Exclude };

class TPainter {
public:
  explicit TPainter(HDC dc);
  explicit TPainter(cairo_surface_t* image);  // an image surface
  ~TPainter();
  TPainter(const TPainter&) = delete;
  TPainter& operator=(const TPainter&) = delete;

  void SetAntialias(bool on) { FAntialias = on; }
  bool Antialias() const { return FAntialias; }
  // User space to the target's coordinates (the DC's logical ones).
  void SetTransform(const TMatrixD& m) { FTransform = m; }
  const TMatrixD& Transform() const { return FTransform; }

  // Clip figures are kept in the target's coordinates (the transform at
  // the time of the call applies). Replace drops the earlier ones.
  void Clip(const TPath& path, TClipOp op);
  void ClipRect(const TRectD& r, TClipOp op);
  void ResetClip() { FClips.clear(); }
  // A mark to go back to: clips added after it are dropped again.
  size_t ClipDepth() const { return FClips.size(); }
  void RestoreClip(size_t depth) { if (depth < FClips.size()) FClips.resize(depth); }
  bool ClipEmpty() const;  // an intersection known to cover nothing

  void Fill(const TPath& path, const TPaintBrush& brush);
  void FillRect(const TRectD& r, const TPaintBrush& brush);
  void Stroke(const TPath& path, const TPaintPen& pen);
  void Line(TPointD a, TPointD b, const TPaintPen& pen);
  // src in image pixels, dest in user space.
  void DrawImage(cairo_surface_t* image, const TRectD& dest, const TRectD& src,
                 const TImageOptions& opt = {});
  // One line of text with its baseline's left end at origin.
  void Text(const TPaintFont& font, TPointD origin, const char32_t* text, int len,
            const TPaintBrush& brush);

  // The target's pixels, when it is an image surface (else null).
  cairo_surface_t* TargetImage() const;

private:
  struct TClip {
    TPath Path;  // target coordinates
    TClipOp Op;
  };
  cairo_t* Begin();  // the context with state applied; saved
  void End();
  HDC FDC = nullptr;
  cairo_t* FOwnCr = nullptr;
  TMatrixD FDevice;  // target coordinates to the Cairo surface
  TMatrixD FTransform;
  std::vector<TClip> FClips;
  bool FAntialias = true;
};

// An image surface copy in the given format (RGB24 flattens alpha onto white).
cairo_surface_t* CopyImageSurface(cairo_surface_t* s, bool keepAlpha);

}  // namespace host
