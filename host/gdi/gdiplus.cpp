// GDI+'s flat interface over the drawing seam. Shapes are drawn half a
// pixel further right and down than their coordinates, because GDI+ puts
// pixel centres on integers and Cairo between them; images and text are
// placed on the pixel grid as GDI+ places them.
#include "host/gdi/gdiplus.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/gdi/imagecodecs.h"
#include "host/gdi/painter.h"
#include "host/gdi/texttrim.h"
#include "host/rtl/classes.h"
#include "host/rtl/files.h"
#include "host/rtl/safefile.h"
#include "host/rtl/strings.h"

namespace host {

using namespace gdip;

// ---- objects ---------------------------------------------------------------------------

struct GpPath {
  // The figures the GdipAddPath calls build, in order. Regions, path gradients and clips take a
  // copy of this TPath by value, so later changes to the GpPath do not reach them.
  TPath P;
  // Set while the path holds one ellipse and nothing else, the shape a
  // path gradient most often blends over.
  bool Ellipse = false;
  // The rectangle passed to the most recent GdipAddPathEllipse call. It means something only while
  // IsEllipse holds.
  TRectD Box;
  // Ellipse is set only when GdipAddPathEllipse met an empty path. The point count then shows
  // whether anything was added after that ellipse, because any later line, curve or figure raises
  // the count.
  bool IsEllipse() const { return Ellipse && P.PointCount() == 13; }
};

// A region is never reduced to geometry. Contains replays its items for each point asked about, so
// a combination of any depth costs one walk of the item list per point.
struct GpRegion {
  // Membership is the base figure combined with each later operand in
  // turn; a region without figures is infinite.
  struct TItem {
    // A copy of the other region, not shared with the caller, so later edits to that region leave
    // this one unchanged.
    std::shared_ptr<GpRegion> Sub;  // a region operand, else the path
    TPath Path;
    // Replace makes this item's figure the whole membership so far, discarding what earlier items
    // decided.
    int Mode = CombineModeReplace;
  };
  std::vector<TItem> Items;
  // Membership starts true so that an empty item list means every point is inside. For example,
  // with items [Replace rect A, Exclude rect B], a point in A but not in B gives true, then true
  // && !false, which stays true. A point in both gives true && !true, which is false.
  bool Contains(double x, double y) const {
    bool in = true;
    for (auto& it : Items) {
      bool c = it.Sub ? it.Sub->Contains(x, y) : it.Path.Contains(x, y);
      switch (it.Mode) {
        case CombineModeReplace: in = c; break;
        case CombineModeIntersect: in = in && c; break;
        case CombineModeUnion: in = in || c; break;
        case CombineModeXor: in = in != c; break;
        case CombineModeExclude: in = in && !c; break;
        // Complement keeps what lies inside this operand but outside everything the earlier items
        // admitted.
        case CombineModeComplement: in = !in && c; break;
        // A mode outside the known ones leaves membership as it was.
        default: break;
      }
    }
    return in;
  }
};

// Every brush is turned into a fresh painter brush on each drawing call. Changes made through the
// setters, such as a new centre colour, therefore show on the next draw.
struct GpBrush {
  virtual ~GpBrush() = default;
  virtual TPaintBrush Make() const = 0;
};
struct GpSolidFill : GpBrush {
  ARGB Color = 0;
  TPaintBrush Make() const override { return TPaintBrush::Solid(Color); }
};
struct GpLineGradient : GpBrush {
  TPointD From, To;
  ARGB C1 = 0, C2 = 0;
  // Cleared only for WrapModeClamp when the brush is created. Every other wrap mode tiles.
  bool Tile = true;
  TPaintBrush Make() const override { return TPaintBrush::Linear(From, To, C1, C2, Tile); }
};
struct GpPathGradient : GpBrush {
  TPath Path;
  bool Ellipse = false;
  TRectD Box;
  TPointD Centre;
  ARGB CentreColor = 0xFFFFFFFF;
  // One opaque white entry by default. A single entry is one surround colour for the whole
  // outline, and more than one entry is a colour per path point.
  std::vector<ARGB> Surround{0xFFFFFFFF};
  TPaintBrush Make() const override {
    // One colour blends smoothly over the flattened outline; colours per
    // point follow the path's own points.
    bool perPoint = Surround.size() > 1;
    // The elliptic shortcut needs all three conditions: one surround colour, a path that is a lone
    // ellipse, and a centre within 1e-6 of the box's middle. For example, Box (0, 0, 100, 50) with
    // Centre (50, 25) takes it. A moved centre falls through to the fan.
    if (!perPoint && Ellipse && std::fabs(Centre.X - (Box.X + Box.Width / 2)) < 1e-6 &&
        std::fabs(Centre.Y - (Box.Y + Box.Height / 2)) < 1e-6)
      return TPaintBrush::Elliptic(Box, CentreColor, Surround[0]);
    // Per-point colours pair with the path's own points; the setter keeps Surround no longer than
    // the point count. A single colour blends over the flattened outline instead.
    std::vector<TPointD> outline = perPoint ? Path.Points() : Path.Flattened();
    return TPaintBrush::Fan(Centre, CentreColor, outline, Surround);
  }
};

// Dash keeps the style number for GdipGetPenDashStyle. Pen.Dashes holds only the pattern, which is
// empty both for solid and for custom.
struct GpPen {
  TPaintPen Pen;
  int Dash = DashStyleSolid;
};

struct GpFontFamily {
  // Set only after PaintFontFamilyExists has accepted it.
  std::string Name;  // UTF-8
};
struct GpFontCollection {};
struct GpFont {
  TPaintFont F;
};

// These defaults are the same values LayOut, TrimLayout and GdipDrawString use when no format is
// passed.
struct GpStringFormat {
  INT Flags = 0;
  LANGID Language = 0;
  int Align = StringAlignmentNear, LineAlign = StringAlignmentNear;
  int Trimming = StringTrimmingCharacter, Prefix = HotkeyPrefixNone;
};

// The image owns its surface and destroys it on deletion. GdipImageRotateFlip swaps in a new one.
struct GpImage {
  virtual ~GpImage() {
    if (Surface) cairo_surface_destroy(Surface);
  }
  // Decode converts any other decoded format to ARGB32. GetPixel and SetPixel convert between this
  // and straight ARGB.
  cairo_surface_t* Surface = nullptr;  // ARGB32, premultiplied
  GUID Format = ImageFormatMemoryBMPGuid;
  REAL DpiX = 96, DpiY = 96;
};
struct GpBitmap : GpImage {};

// Colour keys per colour-adjust type, indexed by the type number.
struct GpImageAttributes {
  bool Key[ColorAdjustTypeCount] = {};
  ARGB Low[ColorAdjustTypeCount] = {}, High[ColorAdjustTypeCount] = {};
};

// A graphics has either Dc (from GdipCreateFromHDC) or Image (from GdipGetImageGraphicsContext),
// and its painter draws on that target.
struct GpGraphics {
  std::unique_ptr<TPainter> P;
  // Kept so that combining modes the painter cannot apply directly can rebuild the whole clip as
  // pixel spans in ClipFigure.
  GpRegion Clip;  // the caller's clip as a region; no figures: infinite
  HDC Dc = nullptr;
  GpImage* Image = nullptr;
  // At most one lent DC exists at a time. GdipReleaseDC or GdipDeleteGraphics deletes it.
  HDC Lent = nullptr;  // GdipGetDC on an image
  int Smoothing = SmoothingModeNone;
  // TextHint and Compositing are only stored and returned; nothing in drawing reads them.
  int TextHint = 0;
  int Compositing = 0;
};

// ---- start-up and memory ---------------------------------------------------------------------

namespace {
// Incremented by each start-up and decremented, never below zero, by each shutdown. GdipAlloc
// refuses memory while it is zero.
int GStarted = 0;  // start-ups not yet shut down

// Only writes a token of 1; the hook starts nothing.
GpStatus Hook(std::uintptr_t* token) {
  if (!token) return InvalidParameter;
  *token = 1;
  return Ok;
}
void Unhook(std::uintptr_t) {}
}  // namespace

GpStatus GdiplusStartup(std::uintptr_t* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  // The platform hands out the hooks only to a caller that asked to run
  // without the background thread.
  if (input->SuppressBackgroundThread && !output) return InvalidParameter;
  if (output) {
    output->NotificationHook = input->SuppressBackgroundThread ? Hook : nullptr;
    output->NotificationUnhook = input->SuppressBackgroundThread ? Unhook : nullptr;
  }
  // The token is the count after this start-up, so the first gets 1. GdiplusShutdown never looks
  // at it.
  ++GStarted;
  *token = static_cast<std::uintptr_t>(GStarted);
  return Ok;
}

void GdiplusShutdown(std::uintptr_t) {
  // Any shutdown counts against any start-up, whatever token it passes.
  if (GStarted > 0) --GStarted;
}

// Returns null until a start-up has happened. A request for 0 bytes is raised to 1, so malloc
// still hands back a block of its own.
void* GdipAlloc(size_t size) { return GStarted > 0 ? std::malloc(size ? size : 1) : nullptr; }
void GdipFree(void* ptr) { std::free(ptr); }

// ---- helpers ---------------------------------------------------------------------------------

namespace {

template <class T>
GpStatus Create(T** out, std::unique_ptr<T> obj) {
  if (!out) return InvalidParameter;
  *out = obj.release();
  return Ok;
}

// Returns a copy, so nothing done while drawing can alter the pen itself.
TPaintPen PenOf(const GpPen* pen) { return pen->Pen; }

void ApplySmoothing(GpGraphics* g) {
  // Only AntiAlias, AntiAlias8x8 and HighQuality turn antialiasing on. Every other accepted mode,
  // the default included, draws without it.
  g->P->SetAntialias(g->Smoothing == SmoothingModeAntiAlias || g->Smoothing == SmoothingModeAntiAlias8x8 ||
                     g->Smoothing == SmoothingModeHighQuality);
}

// Shapes go through the half-pixel shift; images and text do not.
struct TShapeSpace {
  // SetTransform replaces the painter's transform outright. The destructor therefore sets the
  // identity rather than restoring an earlier value, and between calls the painter always runs
  // untransformed.
  explicit TShapeSpace(GpGraphics* g) : G(g) { g->P->SetTransform(TMatrixD::Translation(0.5, 0.5)); }
  ~TShapeSpace() { G->P->SetTransform(TMatrixD()); }
  GpGraphics* G;
};

TRectD R(REAL x, REAL y, REAL w, REAL h) { return {x, y, w, h}; }

// A negative len means the text ends at its first NUL. A high surrogate followed by a low one
// becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone
// surrogate passes through as its own value.
std::u32string Decode(const char16_t* s, INT len) {
  std::u32string out;
  if (!s) return out;
  size_t n = len < 0 ? std::char_traits<char16_t>::length(s) : static_cast<size_t>(len);
  for (size_t i = 0; i < n; ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

std::string NativeName(const char16_t* name) {
  // UTF-16 to UTF-8, then to the ANSI encoding, then to a native path, so file names reach the
  // file system in its own form.
  return NativePath(Utf8ToAnsi(WideToUtf8(std::u16string_view(name))));
}

}  // namespace

// ---- graphics --------------------------------------------------------------------------------

GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
  if (!hdc || !graphics) return InvalidParameter;
  // The graphics only borrows hdc. Deleting the graphics leaves the DC to its owner.
  auto g = std::make_unique<GpGraphics>();
  g->Dc = hdc;
  g->P = std::make_unique<TPainter>(hdc);
  // Smoothing starts at None, so the painter starts without antialiasing.
  ApplySmoothing(g.get());
  return Create(graphics, std::move(g));
}

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  // An image without a surface has no pixels to draw on, so it is refused.
  if (!image || !graphics || !image->Surface) return InvalidParameter;
  auto g = std::make_unique<GpGraphics>();
  g->Image = image;
  g->P = std::make_unique<TPainter>(image->Surface);
  ApplySmoothing(g.get());
  return Create(graphics, std::move(g));
}

GpStatus GdipDeleteGraphics(GpGraphics* g) {
  if (!g) return InvalidParameter;
  // The lent DC draws on the image surface, so it goes before the graphics that lent it.
  if (g->Lent) DeleteDC(g->Lent);
  delete g;
  return Ok;
}

GpStatus GdipFlush(GpGraphics* g, int) {
  if (!g) return InvalidParameter;
  // Flushes Cairo's pending drawing into the image's pixels. A DC graphics has nothing to flush
  // here.
  if (g->Image) cairo_surface_flush(g->Image->Surface);
  return Ok;
}

GpStatus GdipGetDC(GpGraphics* g, HDC* hdc) {
  if (!g || !hdc) return InvalidParameter;
  // A second GdipGetDC before the first DC is released fails with ObjectBusy.
  if (g->Lent) return ObjectBusy;
  if (g->Dc) {
    *hdc = g->Dc;
    return Ok;
  }
  // On an image, a new DC over the same surface, so GDI drawing through it lands in the image.
  g->Lent = CreateSurfaceDC(g->Image->Surface);
  *hdc = g->Lent;
  return Ok;
}

GpStatus GdipReleaseDC(GpGraphics* g, HDC hdc) {
  if (!g || !hdc) return InvalidParameter;
  // Releasing a DC graphics' own DC does nothing; any other DC is refused.
  if (g->Dc) return hdc == g->Dc ? Ok : InvalidParameter;
  if (hdc != g->Lent) return InvalidParameter;
  DeleteDC(g->Lent);
  g->Lent = nullptr;
  return Ok;
}

// Each use defines a setter that accepts Lo..Hi inclusive and a getter for the same field.
#define LOR_GET_SET(Name, Field, Lo, Hi)                                   \
  GpStatus GdipSet##Name(GpGraphics* g, int v) {                           \
    if (!g || v < (Lo) || v > (Hi)) return InvalidParameter;               \
    g->Field = v;                                                          \
    return Ok;                                                             \
  }                                                                        \
  GpStatus GdipGet##Name(GpGraphics* g, int* v) {                          \
    if (!g || !v) return InvalidParameter;                                 \
    *v = g->Field;                                                         \
    return Ok;                                                             \
  }
// TextRenderingHint accepts 0 to 5 and CompositingQuality 0 to 4.
LOR_GET_SET(TextRenderingHint, TextHint, 0, 5)
LOR_GET_SET(CompositingQuality, Compositing, 0, 4)
#undef LOR_GET_SET

GpStatus GdipSetSmoothingMode(GpGraphics* g, int mode) {
  // Outside Default..AntiAlias8x8 the mode is refused, and the old one stays in force.
  if (!g || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8) return InvalidParameter;
  g->Smoothing = mode;
  ApplySmoothing(g);
  return Ok;
}

GpStatus GdipGetSmoothingMode(GpGraphics* g, int* mode) {
  if (!g || !mode) return InvalidParameter;
  *mode = g->Smoothing;
  return Ok;
}

GpStatus GdipDrawPath(GpGraphics* g, GpPen* pen, GpPath* path) {
  if (!g || !pen || !path) return InvalidParameter;
  // The shift lives for the stroke alone and is undone when s leaves scope at the return.
  TShapeSpace s(g);
  g->P->Stroke(path->P, PenOf(pen));
  return Ok;
}

GpStatus GdipFillPath(GpGraphics* g, GpBrush* brush, GpPath* path) {
  if (!g || !brush || !path) return InvalidParameter;
  TShapeSpace s(g);
  g->P->Fill(path->P, brush->Make());
  return Ok;
}

GpStatus GdipFillRectangle(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL w, REAL h) {
  if (!g || !brush) return InvalidParameter;
  TShapeSpace s(g);
  // With the shift, a rectangle at x = 0 with width 10 covers Cairo's 0.5 to 10.5, the span whose
  // pixel centres GDI+ counts as 0 to 10.
  g->P->FillRect(R(x, y, w, h), brush->Make());
  return Ok;
}

GpStatus GdipFillEllipse(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL w, REAL h) {
  if (!g || !brush) return InvalidParameter;
  // The path is built in plain coordinates. The half-pixel shift applies only when it is filled.
  TPath p;
  p.AddEllipse(R(x, y, w, h));
  TShapeSpace s(g);
  g->P->Fill(p, brush->Make());
  return Ok;
}

GpStatus GdipFillEllipseI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT w, INT h) {
  // Integer coordinates are converted to REAL and drawn exactly like the float version.
  return GdipFillEllipse(g, brush, REAL(x), REAL(y), REAL(w), REAL(h));
}

GpStatus GdipDrawEllipse(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL w, REAL h) {
  if (!g || !pen) return InvalidParameter;
  TPath p;
  p.AddEllipse(R(x, y, w, h));
  TShapeSpace s(g);
  g->P->Stroke(p, PenOf(pen));
  return Ok;
}

GpStatus GdipDrawEllipseI(GpGraphics* g, GpPen* pen, INT x, INT y, INT w, INT h) {
  return GdipDrawEllipse(g, pen, REAL(x), REAL(y), REAL(w), REAL(h));
}

GpStatus GdipDrawRectangle(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL w, REAL h) {
  if (!g || !pen) return InvalidParameter;
  TPath p;
  p.AddRect(R(x, y, w, h));
  TShapeSpace s(g);
  g->P->Stroke(p, PenOf(pen));
  return Ok;
}

GpStatus GdipDrawLine(GpGraphics* g, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (!g || !pen) return InvalidParameter;
  TShapeSpace s(g);
  g->P->Line({x1, y1}, {x2, y2}, PenOf(pen));
  return Ok;
}

GpStatus GdipDrawImageRectRect(GpGraphics* g, GpImage* image, REAL dx, REAL dy, REAL dw, REAL dh, REAL sx,
                               REAL sy, REAL sw, REAL sh, int srcUnit, const GpImageAttributes* attr,
                               DrawImageAbort, void*) {
  if (!g || !image) return InvalidParameter;
  // Only pixel source rectangles are supported. Any other unit answers NotImplemented without
  // drawing.
  if (srcUnit != UnitPixel) return NotImplemented;
  // An image without pixels draws nothing and still succeeds.
  if (!image->Surface) return Ok;
  TImageOptions o;
  if (attr) {
    // A colour key set for bitmaps wins. Otherwise the key set for the default type is used, if it
    // is enabled.
    int t = attr->Key[ColorAdjustTypeBitmap] ? ColorAdjustTypeBitmap : ColorAdjustTypeDefault;
    if (attr->Key[t]) {
      o.ColorKey = true;
      // Both bounds are handed on with alpha forced to 0xFF, whatever alpha the caller gave.
      o.KeyLow = attr->Low[t] | 0xFF000000u;
      o.KeyHigh = attr->High[t] | 0xFF000000u;
    }
  }
  // Images take no TShapeSpace, so their pixels sit on the grid as given.
  g->P->DrawImage(image->Surface, R(dx, dy, dw, dh), R(sx, sy, sw, sh), o);
  return Ok;
}

GpStatus GdipDrawImageRect(GpGraphics* g, GpImage* image, REAL x, REAL y, REAL w, REAL h) {
  if (!g || !image) return InvalidParameter;
  if (!image->Surface) return Ok;
  // The source rectangle is the whole image, scaled into the destination rectangle.
  return GdipDrawImageRectRect(g, image, x, y, w, h, 0, 0, REAL(cairo_image_surface_get_width(image->Surface)),
                               REAL(cairo_image_surface_get_height(image->Surface)), UnitPixel, nullptr,
                               nullptr, nullptr);
}

GpStatus GdipDrawImageI(GpGraphics* g, GpImage* image, INT x, INT y) {
  if (!g || !image) return InvalidParameter;
  if (!image->Surface) return Ok;
  // The image is drawn at its own pixel size with its top-left corner at (x, y).
  return GdipDrawImageRect(g, image, REAL(x), REAL(y), REAL(cairo_image_surface_get_width(image->Surface)),
                           REAL(cairo_image_surface_get_height(image->Surface)));
}

// ---- text ------------------------------------------------------------------------------------

namespace {

struct TTextLine {
  std::u32string Text;
  double Width = 0;
  // Stays -1 when no hotkey mark falls on this line.
  int Underline = -1;  // the index of a hotkey character shown underlined
  // The UTF-16 units of the text this line shows: the span it lays out, its
  // line break and the spaces dropped at its wrap included; a trimmed line
  // only the characters it keeps.
  int Units = 0;
};

struct TTextLayout {
  // Lines in display order. Each line's Width is measured from its own text, without the dropped
  // marks and trailing spaces.
  std::vector<TTextLine> Lines;
  TPaintFontMetrics M;
};

// A code point above 0xFFFF counts two units, a surrogate pair, so a line holding U+1F600 and "a"
// counts 3.
int Utf16Units(const char32_t* s, size_t n) {
  int units = 0;
  for (size_t i = 0; i < n; ++i) units += s[i] > 0xFFFF ? 2 : 1;
  return units;
}

// Breaks text into lines: at line feeds, and at spaces (else anywhere)
// where a line would pass the layout width, unless wrapping is off.
TTextLayout LayOut(const std::u32string& raw, const GpFont* font, const GpRectF& box, const GpStringFormat* fmt) {
  TTextLayout L;
  L.M = PaintFontMetrics(font->F);
  // Without a format no hotkey marks are read, so "&" shows as itself.
  int prefix = fmt ? fmt->Prefix : HotkeyPrefixNone;
  // A width of zero or less means the box has no right edge, so nothing wraps.
  bool wrap = box.Width > 0 && !(fmt && (fmt->Flags & StringFormatFlagsNoWrap));
  TTextLine cur;
  // Widths come from a table of the characters met, so a long text costs
  // one lookup per character however often its lines are measured.
  std::unordered_map<char32_t, double> widths;
  std::vector<double> one;
  // PaintTextAdvances fills one with the advance of c. An empty result counts as zero width, and
  // it is still memoised.
  auto adv = [&](char32_t c) {
    auto it = widths.find(c);
    if (it != widths.end()) return it->second;
    PaintTextAdvances(font->F, &c, 1, one);
    return widths[c] = one.empty() ? 0.0 : one[0];
  };
  auto widthOf = [&](const std::u32string& t) {
    double w = 0;
    for (char32_t c : t) w += adv(c);
    return w;
  };
  double curW = 0;
  // Where in raw the current line began, and where each of its characters
  // came from (a hotkey mark or a doubled "&" makes the two differ).
  size_t lineStart = 0;
  std::vector<size_t> curSrc;
  // Units spans raw from where the line began to srcEnd. It therefore counts the line feed, the
  // dropped "&" marks and the spaces cut at a wrap, which the shown text omits. For example,
  // "ab\ncd" flushes "ab" at srcEnd 3 with Units 3.
  auto flush = [&](size_t srcEnd) {
    cur.Width = widthOf(cur.Text);
    cur.Units = Utf16Units(raw.data() + lineStart, srcEnd - lineStart);
    L.Lines.push_back(std::move(cur));
    cur = TTextLine();
    curW = 0;
    lineStart = srcEnd;
    curSrc.clear();
  };
  for (size_t i = 0; i < raw.size(); ++i) {
    char32_t c = raw[i];
    // In CR LF the CR is skipped, so the pair ends one line, not two. Its unit still counts,
    // because the LF's flush spans it.
    if (c == U'\r' && i + 1 < raw.size() && raw[i + 1] == U'\n') continue;
    // A lone CR or a lone LF ends the line as well.
    if (c == U'\n' || c == U'\r') {
      flush(i + 1);
      continue;
    }
    // For a doubled "&", src is the first "&", so the line's source span covers both.
    const size_t src = i;
    // A doubled "&" shows one literal "&". A single "&" is dropped; with Show it marks the next
    // character's index for underlining. A final "&" with nothing after it marks nothing.
    if (c == U'&' && prefix != HotkeyPrefixNone) {
      if (i + 1 < raw.size() && raw[i + 1] == U'&') {
        ++i;
      } else {
        if (prefix == HotkeyPrefixShow && i + 1 < raw.size()) cur.Underline = int(cur.Text.size());
        continue;
      }
    }
    cur.Text.push_back(c);
    curSrc.push_back(src);
    curW += adv(c);
    // Checked after each character. Requiring more than one character lets a single character
    // wider than the box stand alone on its line, so the loop always moves on.
    if (wrap && curW > box.Width && cur.Text.size() > 1) {
      // The cut falls just after the last space, so the next line starts with a word. Say the box
      // fits "hello wor" but not "hello worl": the cut is 6, "worl" moves on, and "hello " is
      // kept. With no space, or only a leading one, only the last character moves.
      size_t cut = cur.Text.find_last_of(U' ');
      if (cut == std::u32string::npos || cut == 0) cut = cur.Text.size() - 1;
      else ++cut;
      std::u32string rest = cur.Text.substr(cut);
      std::vector<size_t> restSrc(curSrc.begin() + std::ptrdiff_t(cut), curSrc.end());
      cur.Text.resize(cut);
      while (!cur.Text.empty() && cur.Text.back() == U' ') cur.Text.pop_back();
      // A hotkey mark on a moved character follows it, shifted back by the cut.
      int ul = cur.Underline;
      if (ul >= int(cut)) cur.Underline = -1;
      // The finished line ends in raw where the first character moved to the next line came from.
      flush(restSrc.front());
      cur.Text = rest;
      curSrc = std::move(restSrc);
      // The carried-over text starts the next line's running width.
      curW = widthOf(rest);
      if (ul >= int(cut)) cur.Underline = ul - int(cut);
    }
  }
  // An empty text still yields one empty line. A text ending in a line feed gets an empty last
  // line: "ab\n" gives "ab" and "".
  if (!cur.Text.empty() || L.Lines.empty() || !raw.empty()) flush(raw.size());
  return L;
}

// Applies the format's trimming to a laid-out text. A line wider than the
// box is trimmed where lines do not wrap; where they wrap, the text ends
// with the last line laid out in the box's height (the partly shown one,
// unless only whole lines are laid out), trimmed to show that more follows.
void TrimLayout(TTextLayout& L, const GpFont* font, const GpRectF& box, const GpStringFormat* fmt) {
  // With no format the lines are trimmed at a character.
  const int mode = fmt ? fmt->Trimming : StringTrimmingCharacter;
  // Nothing is trimmed with StringTrimmingNone, or when the box has no right edge.
  if (mode == StringTrimmingNone || box.Width <= 0) return;
  const bool wrap = !(fmt && (fmt->Flags & StringFormatFlagsNoWrap));
  size_t shown = L.Lines.size();
  // fit is how many line heights the box holds. LineLimit keeps only whole lines (floor);
  // otherwise a partly shown line counts (ceil). At least one line always stays. For example, a
  // height of 40 with a spacing of 15 gives fit 2.67, which keeps 3 lines, or 2 under LineLimit.
  // The 1e-9 stops a rounding error from gaining or losing a line.
  if (wrap && box.Height > 0 && L.M.LineSpacing > 0) {
    const double fit = double(box.Height) / L.M.LineSpacing;
    const bool whole = fmt && (fmt->Flags & StringFormatFlagsLineLimit);
    shown = std::min(shown, size_t(std::max(whole ? std::floor(fit + 1e-9) : std::ceil(fit - 1e-9), 1.0)));
  }
  // True when lines past the box were dropped, so the last kept line must show that more follows.
  const bool more = shown < L.Lines.size();
  L.Lines.resize(shown);
  auto advance = [&](char32_t c) { return PaintTextWidth(font->F, &c, 1); };
  for (size_t i = 0; i < shown; ++i) {
    TTextLine& ln = L.Lines[i];
    // A line is trimmed only when it is too wide, or when it is the last shown line and text was
    // dropped after it.
    if (!(more && i + 1 == shown) && ln.Width <= box.Width) continue;
    std::u32string t = TrimTextLine(ln.Text, box.Width, mode, more && i + 1 == shown, advance);
    // An unchanged result keeps the line's Units, Width and mark as they were.
    if (t == ln.Text) continue;
    // The hotkey mark stays only on a character kept in its place.
    size_t same = 0;
    while (same < t.size() && same < ln.Text.size() && t[same] == ln.Text[same]) ++same;
    // Once the trimmed text departs from the original at index same, characters from there on are
    // no longer in their places.
    if (ln.Underline >= int(same)) ln.Underline = -1;
    // Every ellipsis mode puts one "…" into a line it cuts.
    const int added = mode >= StringTrimmingEllipsisCharacter && !t.empty() ? 1 : 0;
    // Units counts the characters kept, not the ellipsis the trim added.
    ln.Units = Utf16Units(t.data(), t.size()) - added;
    ln.Text = std::move(t);
    ln.Width = PaintTextWidth(font->F, ln.Text.data(), int(ln.Text.size()));
  }
}

// Places size within room starting at start. With start 10, room 100 and size 40, centre gives 40
// and far gives 70. When size exceeds room the result lies before start.
double AlignedStart(int align, double start, double room, double size) {
  if (align == StringAlignmentCenter) return start + (room - size) / 2;
  if (align == StringAlignmentFar) return start + room - size;
  return start;
}

}  // namespace

GpStatus GdipDrawString(GpGraphics* g, const char16_t* text, INT length, const GpFont* font,
                        const GpRectF* layout, const GpStringFormat* fmt, const GpBrush* brush) {
  if (!g || !text || !font || !layout || !brush) return InvalidParameter;
  // The same layout and trimming as GdipMeasureString, so what is drawn matches what is measured.
  std::u32string raw = Decode(text, length);
  TTextLayout L = LayOut(raw, font, *layout, fmt);
  TrimLayout(L, font, *layout, fmt);
  double lineH = L.M.LineSpacing, total = lineH * double(L.Lines.size());
  int hAlign = fmt ? fmt->Align : StringAlignmentNear, vAlign = fmt ? fmt->LineAlign : StringAlignmentNear;
  // The whole block of lines is aligned as one. With a height of 0 and centre alignment, it
  // centres on layout->Y.
  double top = AlignedStart(vAlign, layout->Y, layout->Height, total);
  // Text is clipped to the layout only when both sides are positive and NoClip is not set.
  bool clip = layout->Width > 0 && layout->Height > 0 && !(fmt && (fmt->Flags & StringFormatFlagsNoClip));
  // Remembering the depth lets RestoreClip pop only the layout clip pushed here.
  size_t clips = g->P->ClipDepth();
  if (clip) g->P->ClipRect(R(layout->X, layout->Y, layout->Width, layout->Height), TClipOp::Intersect);
  TPaintBrush b = brush->Make();
  for (size_t i = 0; i < L.Lines.size(); ++i) {
    auto& ln = L.Lines[i];
    double x = AlignedStart(hAlign, layout->X, layout->Width, ln.Width);
    // Each baseline is its line's top plus the font's ascent, so line i starts lineH × i below the
    // block's top.
    double base = top + lineH * double(i) + L.M.Ascent;
    g->P->Text(font->F, {x, base}, ln.Text.data(), int(ln.Text.size()), b);
    // The hotkey underline is a one-pixel bar one pixel below the baseline. It starts at the
    // advance of the characters before the marked one and is as wide as that character's advance.
    if (ln.Underline >= 0 && ln.Underline < int(ln.Text.size())) {
      double ux = x + PaintTextWidth(font->F, ln.Text.data(), ln.Underline);
      double uw = PaintTextWidth(font->F, ln.Text.data() + ln.Underline, 1);
      g->P->FillRect(R(REAL(ux), REAL(base + 1), REAL(uw), 1), b);
    }
  }
  g->P->RestoreClip(clips);  // the caller's own clip stays
  return Ok;
}

// Measures what GdipDrawString draws with the same values: the lines as
// laid out and trimmed, placed as aligned, cut to the layout where the
// drawing is clipped to it. The lines counted are those that show in the
// layout, and the code points fitted are the ones those lines show.
GpStatus GdipMeasureString(GpGraphics* g, const char16_t* text, INT length, const GpFont* font,
                           const GpRectF* layout, const GpStringFormat* fmt, GpRectF* bounds, INT* fitted,
                           INT* lines) {
  if (!g || !text || !font || !layout || !bounds) return InvalidParameter;
  std::u32string raw = Decode(text, length);
  TTextLayout L = LayOut(raw, font, *layout, fmt);
  TrimLayout(L, font, *layout, fmt);
  const double lineH = L.M.LineSpacing;
  int hAlign = fmt ? fmt->Align : StringAlignmentNear, vAlign = fmt ? fmt->LineAlign : StringAlignmentNear;
  // The same vertical placement GdipDrawString computes.
  double top = AlignedStart(vAlign, layout->Y, layout->Height, lineH * double(L.Lines.size()));
  double left = 0, right = 0;
  // left and right enclose every aligned line. For lines of widths 40 and 60, centred in a
  // 100-wide box at x 0, that is 20 to 80.
  for (size_t i = 0; i < L.Lines.size(); ++i) {
    double x = AlignedStart(hAlign, layout->X, layout->Width, L.Lines[i].Width);
    left = i == 0 ? x : std::min(left, x);
    right = i == 0 ? x + L.Lines[i].Width : std::max(right, x + L.Lines[i].Width);
  }
  double bottom = top + lineH * double(L.Lines.size());
  bool clip = layout->Width > 0 && layout->Height > 0 && !(fmt && (fmt->Flags & StringFormatFlagsNoClip));
  int shown = 0, units = 0;
  for (size_t i = 0; i < L.Lines.size(); ++i) {
    double y = top + lineH * double(i);
    // When clipping, a line lying wholly above or below the layout is not counted. A partly shown
    // line counts, with all its units.
    if (clip && (y + lineH <= layout->Y || y >= layout->Y + layout->Height)) continue;
    ++shown;
    units += L.Lines[i].Units;
  }
  // The bounds are cut to the layout rectangle the drawing would clip to.
  if (clip) {
    left = std::max(left, double(layout->X));
    right = std::min(right, double(layout->X + layout->Width));
    top = std::max(top, double(layout->Y));
    bottom = std::min(bottom, double(layout->Y + layout->Height));
  }
  bounds->X = REAL(left);
  bounds->Y = REAL(top);
  // Clipping can push an edge past its opposite, so the size is floored at zero.
  bounds->Width = REAL(std::max(0.0, right - left));
  bounds->Height = REAL(std::max(0.0, bottom - top));
  // The count is in UTF-16 units, because each line's Units is.
  if (fitted) *fitted = units;
  if (lines) *lines = shown;
  return Ok;
}

// ---- clipping --------------------------------------------------------------------------------

namespace {
// A region as one figure the painter can clip by: a lone path as it is;
// anything combined as the pixel spans inside it over the target.
TPath ClipFigure(GpGraphics* g, const GpRegion* r) {
  // A lone path goes to the painter as it is, keeping its curves.
  if (r->Items.size() == 1 && !r->Items[0].Sub) return r->Items[0].Path;
  TPath spans;
  spans.FillRule = TFillRule::Winding;
  int w = 0, h = 0;
  // The scan covers the image, or for a DC the area from (0, 0) to the clip box's right and bottom
  // edges.
  if (g->Image) {
    w = cairo_image_surface_get_width(g->Image->Surface);
    h = cairo_image_surface_get_height(g->Image->Surface);
  } else {
    TRect box;
    GetClipBox(g->Dc, &box);
    w = box.Right;
    h = box.Bottom;
  }
  // Each pixel is tested at its integer centre, so the cost is width × height × items. Inside
  // pixels 2 to 5 of row 3 give the rectangle (1.5, 2.5, 4, 1). Under the caller's half-pixel
  // shift that rectangle covers exactly Cairo's pixels 2 to 5 of row 3.
  for (int y = 0; y < h; ++y) {
    int x = 0;
    while (x < w) {
      while (x < w && !r->Contains(x, y)) ++x;
      int from = x;
      while (x < w && r->Contains(x, y)) ++x;
      // Region pixels are the unit squares around integer centres.
      if (x > from) spans.AddRect({from - 0.5, y - 0.5, double(x - from), 1});
    }
  }
  return spans;
}
}  // namespace

GpStatus GdipSetClipRegion(GpGraphics* g, GpRegion* region, int mode) {
  if (!g || !region || mode < CombineModeReplace || mode > CombineModeComplement) return InvalidParameter;
  if (mode == CombineModeReplace) {
    // Replace copies the whole region, so later edits to the caller's region do not change the
    // clip.
    g->Clip = *region;
  } else {
    // Other modes store a copy of the region as one combined item. The recorded clip stays exact
    // even when the painter is given only the figure below.
    g->Clip.Items.push_back({std::make_shared<GpRegion>(*region), TPath(), mode});
  }
  // Clip figures take the same half-pixel shift as shapes, so a clip rectangle lines up with a
  // filled one of the same coordinates.
  TShapeSpace s(g);
  bool lonePath = region->Items.size() == 1 && !region->Items[0].Sub;
  // Replace, Intersect and Exclude with a single path map onto the painter's own clip operations.
  // Union, Xor and Complement cannot, so they fall through to the pixel spans.
  if (lonePath && (mode == CombineModeReplace || mode == CombineModeIntersect || mode == CombineModeExclude)) {
    // The painter clips by the figure itself, its curves kept smooth.
    g->P->Clip(region->Items[0].Path, mode == CombineModeReplace   ? TClipOp::Replace
                                      : mode == CombineModeExclude ? TClipOp::Exclude
                                                                   : TClipOp::Intersect);
  } else if (g->Clip.Items.empty()) {
    // Reached when an empty region, which is infinite, replaces the clip; the painter then clips
    // nothing.
    g->P->ResetClip();
  } else {
    // Unions, differences and the rest: the whole clip as pixel spans.
    g->P->Clip(ClipFigure(g, &g->Clip), TClipOp::Replace);
  }
  return Ok;
}

GpStatus GdipSetClipRect(GpGraphics* g, REAL x, REAL y, REAL w, REAL h, int mode) {
  if (!g) return InvalidParameter;
  GpRegion r;
  // A single rectangle is a lone path, so Replace, Intersect and Exclude reach the painter as one
  // smooth figure.
  r.Items.push_back({nullptr, TPath(), CombineModeReplace});
  r.Items[0].Path.AddRect(R(x, y, w, h));
  return GdipSetClipRegion(g, &r, mode);
}

GpStatus GdipResetClip(GpGraphics* g) {
  if (!g) return InvalidParameter;
  // An empty item list is the infinite clip that Contains reports.
  g->Clip.Items.clear();
  g->P->ResetClip();
  return Ok;
}

// ---- pens and brushes --------------------------------------------------------------------------

GpStatus GdipCreatePen1(ARGB color, REAL width, int unit, GpPen** pen) {
  // The unit is only range-checked; the width is used in pixels as given.
  if (!pen || unit < UnitWorld || unit > UnitMillimeter || unit == UnitDisplay) return InvalidParameter;
  auto p = std::make_unique<GpPen>();
  p->Pen.Color = color;
  // A width of 0 is the thinnest line the device draws.
  p->Pen.Width = width <= 0 ? 1 : width;
  return Create(pen, std::move(p));
}

GpStatus GdipDeletePen(GpPen* pen) {
  if (!pen) return InvalidParameter;
  delete pen;
  return Ok;
}

GpStatus GdipSetPenDashStyle(GpPen* pen, int style) {
  if (!pen || style < DashStyleSolid || style > DashStyleCustom) return InvalidParameter;
  // Indexed by the style number itself: the six entries run in order from solid to custom, and
  // solid and custom have no pattern. DashDot, for example, gives {3, 1, 1, 1}.
  static const std::vector<double> KDashes[] = {{}, {3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}, {}};
  pen->Dash = style;
  pen->Pen.Dashes = KDashes[style];
  return Ok;
}

GpStatus GdipGetPenDashStyle(GpPen* pen, int* style) {
  if (!pen || !style) return InvalidParameter;
  *style = pen->Dash;
  return Ok;
}

GpStatus GdipSetPenEndCap(GpPen* pen, int cap) {
  if (!pen) return InvalidParameter;
  // Cairo caps both ends alike; the library sets the end cap of lines
  // whose start lies under another shape.
  pen->Pen.Cap = cap == LineCapRound ? TLineCap::Round : cap == LineCapSquare ? TLineCap::Square : TLineCap::Flat;
  return Ok;
}

GpStatus GdipDeleteBrush(GpBrush* brush) {
  if (!brush) return InvalidParameter;
  delete brush;
  return Ok;
}

GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  auto b = std::make_unique<GpSolidFill>();
  b->Color = color;
  return Create(brush, std::move(b));
}

GpStatus GdipCreateLineBrushFromRect(const GpRectF* r, ARGB c1, ARGB c2, int mode, int wrap, GpLineGradient** brush) {
  if (!r || !brush || mode < LinearGradientModeHorizontal || mode > LinearGradientModeBackwardDiagonal ||
      wrap < WrapModeTile || wrap > WrapModeClamp)
    return InvalidParameter;
  if (r->Width <= 0 || r->Height <= 0) return OutOfMemory;  // GDI+'s answer to an empty rectangle
  auto b = std::make_unique<GpLineGradient>();
  double x = r->X, y = r->Y, w = r->Width, h = r->Height;
  // The diagonal modes run across the rectangle with their lines of equal
  // colour parallel to the other diagonal, so both far corners get the
  // second colour exactly.
  double t = 2 * w * h / (w * w + h * h);
  switch (mode) {
    case LinearGradientModeHorizontal: b->From = {x, y}; b->To = {x + w, y}; break;
    case LinearGradientModeVertical: b->From = {x, y}; b->To = {x, y + h}; break;
    case LinearGradientModeForwardDiagonal: b->From = {x, y}; b->To = {x + t * h, y + t * w}; break;
    // The backward diagonal starts at the top-right corner and runs toward the bottom-left,
    // mirroring the forward case.
    default: b->From = {x + w, y}; b->To = {x + w - t * h, y + t * w}; break;
  }
  b->C1 = c1;
  b->C2 = c2;
  b->Tile = wrap != WrapModeClamp;
  return Create(brush, std::move(b));
}

GpStatus GdipCreateLineBrushFromRectI(const GpRect* r, ARGB c1, ARGB c2, int mode, int wrap, GpLineGradient** brush) {
  if (!r) return InvalidParameter;
  GpRectF f{REAL(r->X), REAL(r->Y), REAL(r->Width), REAL(r->Height)};
  return GdipCreateLineBrushFromRect(&f, c1, c2, mode, wrap, brush);
}

GpStatus GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** brush) {
  if (!path || !brush) return InvalidParameter;
  // A path with fewer than two points cannot outline a gradient.
  if (path->P.PointCount() < 2) return OutOfMemory;
  auto b = std::make_unique<GpPathGradient>();
  b->Path = path->P;
  b->Ellipse = path->IsEllipse();
  b->Box = path->Box;
  // The centre defaults to the centroid of the outline's area.
  std::vector<TPointD> pts = path->P.Flattened();
  double a = 0, cx = 0, cy = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    TPointD p = pts[i], q = pts[(i + 1) % pts.size()];
    double c = p.X * q.Y - q.X * p.Y;
    a += c;
    cx += (p.X + q.X) * c;
    cy += (p.Y + q.Y) * c;
  }
  if (std::fabs(a) > 1e-9) {
    b->Centre = {cx / (3 * a), cy / (3 * a)};
  } else {
    // An outline with no area, such as a straight line, falls back to the mean of its points.
    for (auto& p : pts) b->Centre = {b->Centre.X + p.X / double(pts.size()), b->Centre.Y + p.Y / double(pts.size())};
  }
  return Create(brush, std::move(b));
}

GpStatus GdipSetPathGradientCenterColor(GpPathGradient* b, ARGB color) {
  if (!b) return InvalidParameter;
  b->CentreColor = color;
  return Ok;
}
GpStatus GdipGetPathGradientCenterColor(GpPathGradient* b, ARGB* color) {
  if (!b || !color) return InvalidParameter;
  *color = b->CentreColor;
  return Ok;
}
GpStatus GdipSetPathGradientCenterPoint(GpPathGradient* b, const GpPointF* p) {
  if (!b || !p) return InvalidParameter;
  b->Centre = {p->X, p->Y};
  return Ok;
}
GpStatus GdipGetPathGradientCenterPoint(GpPathGradient* b, GpPointF* p) {
  if (!b || !p) return InvalidParameter;
  *p = {REAL(b->Centre.X), REAL(b->Centre.Y)};
  return Ok;
}
GpStatus GdipSetPathGradientCenterPointI(GpPathGradient* b, const GpPoint* p) {
  if (!p) return InvalidParameter;
  GpPointF f{REAL(p->X), REAL(p->Y)};
  return GdipSetPathGradientCenterPoint(b, &f);
}
GpStatus GdipGetPathGradientCenterPointI(GpPathGradient* b, GpPoint* p) {
  if (!b || !p) return InvalidParameter;
  *p = {int(std::lround(b->Centre.X)), int(std::lround(b->Centre.Y))};
  return Ok;
}
GpStatus GdipGetPathGradientPointCount(GpPathGradient* b, INT* count) {
  if (!b || !count) return InvalidParameter;
  *count = b->Path.PointCount();
  return Ok;
}
GpStatus GdipGetPathGradientSurroundColorCount(GpPathGradient* b, INT* count) {
  if (!b || !count) return InvalidParameter;
  *count = int(b->Surround.size());
  return Ok;
}
GpStatus GdipGetPathGradientSurroundColorsWithCount(GpPathGradient* b, ARGB* colors, INT* count) {
  if (!b || !colors || !count) return InvalidParameter;
  // A buffer smaller than the colour count fails, and nothing is copied.
  if (*count < int(b->Surround.size())) return InsufficientBuffer;
  std::copy(b->Surround.begin(), b->Surround.end(), colors);
  *count = int(b->Surround.size());
  return Ok;
}
GpStatus GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* b, const ARGB* colors, INT* count) {
  // The count must be from 1 to the path's point count. It is read and never written back.
  if (!b || !colors || !count || *count < 1 || *count > b->Path.PointCount()) return InvalidParameter;
  b->Surround.assign(colors, colors + *count);
  return Ok;
}

// ---- paths and regions -------------------------------------------------------------------------

GpStatus GdipCreatePath(int fillMode, GpPath** path) {
  if (fillMode != FillModeAlternate && fillMode != FillModeWinding) return InvalidParameter;
  auto p = std::make_unique<GpPath>();
  p->P.FillRule = fillMode == FillModeWinding ? TFillRule::Winding : TFillRule::Alternate;
  return Create(path, std::move(p));
}

GpStatus GdipDeletePath(GpPath* path) {
  if (!path) return InvalidParameter;
  delete path;
  return Ok;
}

GpStatus GdipClosePathFigure(GpPath* path) {
  if (!path) return InvalidParameter;
  path->P.CloseFigure();
  return Ok;
}

GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (!path) return InvalidParameter;
  // Both ends go in through LineTo.
  path->P.LineTo(x1, y1);
  path->P.LineTo(x2, y2);
  return Ok;
}

GpStatus GdipAddPathLine2I(GpPath* path, const GpPoint* pts, INT count) {
  if (!path || !pts || count < 1) return InvalidParameter;
  for (int i = 0; i < count; ++i) path->P.LineTo(pts[i].X, pts[i].Y);
  return Ok;
}

GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  // A box with no width or height is refused before anything is added.
  if (!path || w <= 0 || h <= 0) return InvalidParameter;
  path->P.ArcTo(R(x, y, w, h), start, sweep);
  return Ok;
}

GpStatus GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  if (!path || w <= 0 || h <= 0) return InvalidParameter;
  path->P.AddPie(R(x, y, w, h), start, sweep);
  return Ok;
}

GpStatus GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL w, REAL h) {
  if (!path) return InvalidParameter;
  // Only an ellipse added to an empty path counts as a lone ellipse. Box is overwritten on every
  // call, and IsEllipse's point count covers anything added afterwards.
  path->Ellipse = path->P.Empty();
  path->Box = R(x, y, w, h);
  path->P.AddEllipse(R(x, y, w, h));
  return Ok;
}

GpStatus GdipAddPathPolygon(GpPath* path, const GpPointF* pts, INT count) {
  // A polygon needs at least three points.
  if (!path || !pts || count < 3) return InvalidParameter;
  std::vector<TPointD> d;
  for (int i = 0; i < count; ++i) d.push_back({pts[i].X, pts[i].Y});
  path->P.AddPolygon(d.data(), count);
  return Ok;
}

GpStatus GdipAddPathPolygonI(GpPath* path, const GpPoint* pts, INT count) {
  if (!path || !pts || count < 3) return InvalidParameter;
  std::vector<TPointD> d;
  for (int i = 0; i < count; ++i) d.push_back({double(pts[i].X), double(pts[i].Y)});
  path->P.AddPolygon(d.data(), count);
  return Ok;
}

namespace {
// A cardinal spline through the points as Béziers: each control point lies
// a third of the tension times the neighbours' chord from its end point.
GpStatus AddCurve(GpPath* path, const std::vector<TPointD>& p, double tension) {
  // With tension 0.5, t = 1/6. Through (0,0), (3,0), (6,3), the first segment's controls are (0.5,
  // 0) and (2, -0.5). The first and last points stand in as their own missing neighbours.
  if (!path || p.size() < 2 || tension < 0) return InvalidParameter;
  // The curve starts at the first point, joined to what the path already holds.
  path->P.LineTo(p[0].X, p[0].Y);
  double t = tension / 3;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    TPointD prev = p[i == 0 ? 0 : i - 1], next2 = p[std::min(i + 2, p.size() - 1)];
    TPointD c1{p[i].X + t * (p[i + 1].X - prev.X), p[i].Y + t * (p[i + 1].Y - prev.Y)};
    TPointD c2{p[i + 1].X - t * (next2.X - p[i].X), p[i + 1].Y - t * (next2.Y - p[i].Y)};
    path->P.BezierTo(c1, c2, p[i + 1]);
  }
  return Ok;
}
}  // namespace

GpStatus GdipAddPathCurve(GpPath* path, const GpPointF* pts, INT count) {
  if (!pts || count < 2) return InvalidParameter;
  std::vector<TPointD> d;
  for (int i = 0; i < count; ++i) d.push_back({pts[i].X, pts[i].Y});
  // Tension 0.5 for the plain curve. The null path check happens inside AddCurve.
  return AddCurve(path, d, 0.5);
}

GpStatus GdipAddPathCurve2I(GpPath* path, const GpPoint* pts, INT count, REAL tension) {
  if (!pts || count < 2) return InvalidParameter;
  std::vector<TPointD> d;
  for (int i = 0; i < count; ++i) d.push_back({double(pts[i].X), double(pts[i].Y)});
  return AddCurve(path, d, tension);
}

GpStatus GdipAddPathCurveI(GpPath* path, const GpPoint* pts, INT count) {
  return GdipAddPathCurve2I(path, pts, count, 0.5f);
}

GpStatus GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4) {
  if (!path) return InvalidParameter;
  path->P.LineTo(x1, y1);
  path->P.BezierTo({x2, y2}, {x3, y3}, {x4, y4});
  return Ok;
}

GpStatus GdipGetPointCount(GpPath* path, INT* count) {
  if (!path || !count) return InvalidParameter;
  *count = path->P.PointCount();
  return Ok;
}

GpStatus GdipCreateRegionRect(const GpRectF* r, GpRegion** region) {
  if (!r) return InvalidParameter;
  auto g = std::make_unique<GpRegion>();
  // A region made from a rectangle is a single Replace item, a lone path.
  g->Items.push_back({nullptr, TPath(), CombineModeReplace});
  g->Items[0].Path.AddRect(R(r->X, r->Y, r->Width, r->Height));
  return Create(region, std::move(g));
}

GpStatus GdipCreateRegionPath(GpPath* path, GpRegion** region) {
  if (!path) return InvalidParameter;
  auto g = std::make_unique<GpRegion>();
  // The path's figures are copied in, so the region no longer depends on the GpPath.
  g->Items.push_back({nullptr, path->P, CombineModeReplace});
  return Create(region, std::move(g));
}

GpStatus GdipDeleteRegion(GpRegion* region) {
  if (!region) return InvalidParameter;
  delete region;
  return Ok;
}

GpStatus GdipCombineRegionPath(GpRegion* region, GpPath* path, int mode) {
  if (!region || !path || mode < CombineModeReplace || mode > CombineModeComplement) return InvalidParameter;
  // Replace discards everything before it, so the region becomes just this path.
  if (mode == CombineModeReplace) region->Items.clear();
  region->Items.push_back({nullptr, path->P, mode});
  return Ok;
}

GpStatus GdipCombineRegionRegion(GpRegion* region, GpRegion* other, int mode) {
  if (!region || !other || mode < CombineModeReplace || mode > CombineModeComplement) return InvalidParameter;
  // The copy is taken before any clearing, so combining a region with itself still has the old
  // items to work with.
  auto copy = std::make_shared<GpRegion>(*other);
  if (mode == CombineModeReplace) region->Items.clear();
  region->Items.push_back({copy, TPath(), mode});
  return Ok;
}

GpStatus GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y, GpGraphics*, BOOL* result) {
  if (!region || !result) return InvalidParameter;
  *result = region->Contains(x, y) ? 1 : 0;
  return Ok;
}

// ---- fonts and formats -----------------------------------------------------------------------

GpStatus GdipCreateFontFamilyFromName(const char16_t* name, GpFontCollection*, GpFontFamily** family) {
  if (!name || !family) return InvalidParameter;
  std::string utf8 = WideToUtf8(std::u16string_view(name));
  // A name the painter does not know fails, and the out pointer is set to null.
  if (!PaintFontFamilyExists(utf8)) {
    *family = nullptr;
    return FontFamilyNotFound;
  }
  auto f = std::make_unique<GpFontFamily>();
  f->Name = utf8;
  return Create(family, std::move(f));
}

GpStatus GdipDeleteFontFamily(GpFontFamily* family) {
  if (!family) return InvalidParameter;
  delete family;
  return Ok;
}

GpStatus GdipCreateFont(const GpFontFamily* family, REAL emSize, INT style, int unit, GpFont** font) {
  if (!family || !font || emSize <= 0) return InvalidParameter;
  // Sizes become pixels at 96 per inch: 12 points gives 16 pixels, and a document unit is 1/300
  // inch. World units are taken as pixels.
  double px;
  switch (unit) {
    case UnitWorld:
    case UnitPixel: px = emSize; break;
    case UnitPoint: px = emSize * 96.0 / 72.0; break;
    case UnitInch: px = emSize * 96.0; break;
    case UnitDocument: px = emSize * 96.0 / 300.0; break;
    case UnitMillimeter: px = emSize * 96.0 / 25.4; break;
    default: return InvalidParameter;
  }
  auto f = std::make_unique<GpFont>();
  f->F.Family = family->Name;
  f->F.EmPixels = px;
  // Each style bit turns on one face attribute, and the bits combine freely.
  f->F.Bold = style & FontStyleBold;
  f->F.Italic = style & FontStyleItalic;
  f->F.Underline = style & FontStyleUnderline;
  f->F.StrikeOut = style & FontStyleStrikeout;
  return Create(font, std::move(f));
}

GpStatus GdipDeleteFont(GpFont* font) {
  if (!font) return InvalidParameter;
  delete font;
  return Ok;
}

GpStatus GdipCreateStringFormat(INT flags, LANGID language, GpStringFormat** format) {
  auto f = std::make_unique<GpStringFormat>();
  f->Flags = flags;
  f->Language = language;
  return Create(format, std::move(f));
}

GpStatus GdipDeleteStringFormat(GpStringFormat* format) {
  if (!format) return InvalidParameter;
  delete format;
  return Ok;
}

GpStatus GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone) {
  if (!format) return InvalidParameter;
  return Create(clone, std::make_unique<GpStringFormat>(*format));
}

#define LOR_FORMAT_FIELD(Name, Field, Lo, Hi)                               \
  GpStatus GdipSetStringFormat##Name(GpStringFormat* f, int v) {            \
    if (!f || v < (Lo) || v > (Hi)) return InvalidParameter;                \
    f->Field = v;                                                           \
    return Ok;                                                              \
  }                                                                         \
  GpStatus GdipGetStringFormat##Name(GpStringFormat* f, int* v) {           \
    if (!f || !v) return InvalidParameter;                                  \
    *v = f->Field;                                                          \
    return Ok;                                                              \
  }
// Alignments accept 0 to 2, trimming 0 to 5 and hotkey prefix 0 to 2.
LOR_FORMAT_FIELD(Align, Align, 0, 2)
LOR_FORMAT_FIELD(LineAlign, LineAlign, 0, 2)
LOR_FORMAT_FIELD(Trimming, Trimming, 0, 5)
LOR_FORMAT_FIELD(HotkeyPrefix, Prefix, 0, 2)
#undef LOR_FORMAT_FIELD

// ---- images ----------------------------------------------------------------------------------

namespace {

// 256 MiB. Larger inputs are refused before anything is read.
constexpr std::int64_t KMaxImageBytes = std::int64_t(256) << 20;

// Decodes by signature; the surface is the first frame of a GIF.
GpStatus Decode(const std::vector<unsigned char>& d, GpImage& img) {
  std::string err;
  // True only when the data is at least n bytes long and starts with sig.
  auto starts = [&](const char* sig, size_t n) { return d.size() >= n && std::memcmp(d.data(), sig, n) == 0; };
  cairo_surface_t* s = nullptr;
  // The format is chosen by the leading bytes alone, whatever the file is named. Data matching
  // none of them is UnknownImageFormat.
  if (starts("\x89PNG", 4)) {
    s = DecodePng(d.data(), d.size(), err);
    img.Format = ImageFormatPNGGuid;
  } else if (starts("\xFF\xD8", 2)) {
    s = DecodeJpeg(d.data(), d.size(), err);
    img.Format = ImageFormatJPEGGuid;
  } else if (starts("GIF8", 4)) {
    TGifFrames frames;
    if (DecodeGif(d.data(), d.size(), frames, err) && !frames.Frames.empty()) {
      // Only the first GIF frame is kept, and the other frames' surfaces are destroyed.
      s = frames.Frames[0].Surface;
      for (size_t i = 1; i < frames.Frames.size(); ++i) cairo_surface_destroy(frames.Frames[i].Surface);
    }
    img.Format = ImageFormatGIFGuid;
  } else if (starts("BM", 2)) {
    s = DecodeBmp(d.data(), d.size(), true, err);
    img.Format = ImageFormatBMPGuid;
  } else if (starts("\0\0\1\0", 4)) {
    s = DecodeIco(d.data(), d.size(), err);
    img.Format = ImageFormatIconGuid;
  } else {
    return UnknownImageFormat;
  }
  if (!s) return OutOfMemory;  // GDI+'s answer to a damaged image
  // Every image leaves here as ARGB32, the format GpImage assumes.
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
    cairo_surface_t* c = CopyImageSurface(s, true);
    cairo_surface_destroy(s);
    s = c;
  }
  img.Surface = s;
  return Ok;
}

// Only a regular file, read whole up to a bound an image never reaches.
GpStatus ReadFile(const char16_t* name, std::vector<unsigned char>& out) {
  if (!name) return InvalidParameter;
  std::string data;
  // ReadRegularFile's error numbers become statuses: 0 succeeds, EISDIR and EINVAL give
  // AccessDenied, EFBIG gives OutOfMemory, and anything else gives FileNotFound.
  switch (ReadRegularFile(NativeName(name), KMaxImageBytes, data)) {
    case 0: break;
    case EISDIR:
    case EINVAL: return AccessDenied;  // a folder, a FIFO, a device
    case EFBIG: return OutOfMemory;
    default: return FileNotFound;
  }
  out.assign(data.begin(), data.end());
  return Ok;
}

GpStatus ReadStream(TStream* s, std::vector<unsigned char>& out) {
  if (!s) return InvalidParameter;
  try {
    // Reads from the stream's current position to its end. Nothing left is UnknownImageFormat, and
    // more than the bound is OutOfMemory.
    std::int64_t left = s->GetSize() - s->GetPosition();
    if (left <= 0) return UnknownImageFormat;
    if (left > KMaxImageBytes) return OutOfMemory;
    out.resize(static_cast<size_t>(left));
    s->ReadBuffer(out.data(), static_cast<std::int32_t>(left));
  } catch (const Exception&) {
    // Any stream exception becomes Win32Error.
    return Win32Error;
  }
  return Ok;
}

template <class T>
GpStatus LoadInto(const std::vector<unsigned char>& data, GpStatus readStatus, T** out) {
  if (!out) return InvalidParameter;
  *out = nullptr;
  if (readStatus != Ok) return readStatus;
  // Every loaded image is a GpBitmap, so GdipAsBitmap succeeds on whatever these loaders return.
  auto img = std::make_unique<GpBitmap>();
  GpStatus st = Decode(data, *img);
  if (st != Ok) return st;
  *out = img.release();
  return Ok;
}

}  // namespace

GpStatus GdipLoadImageFromFile(const char16_t* name, GpImage** image) {
  std::vector<unsigned char> d;
  GpStatus r = ReadFile(name, d);
  return LoadInto(d, r, image);
}
// The ICM variants load exactly as the plain ones do.
GpStatus GdipLoadImageFromFileICM(const char16_t* name, GpImage** image) { return GdipLoadImageFromFile(name, image); }

GpStatus GdipLoadImageFromStream(TStream* stream, GpImage** image) {
  std::vector<unsigned char> d;
  GpStatus r = ReadStream(stream, d);
  return LoadInto(d, r, image);
}
GpStatus GdipLoadImageFromStreamICM(TStream* stream, GpImage** image) { return GdipLoadImageFromStream(stream, image); }

GpStatus GdipCreateBitmapFromStream(TStream* stream, GpBitmap** bitmap) {
  std::vector<unsigned char> d;
  GpStatus r = ReadStream(stream, d);
  return LoadInto(d, r, bitmap);
}
GpStatus GdipCreateBitmapFromStreamICM(TStream* stream, GpBitmap** bitmap) {
  return GdipCreateBitmapFromStream(stream, bitmap);
}

GpStatus GdipCreateBitmapFromScan0(INT w, INT h, INT stride, GpPixelFormat format, BYTE* scan0, GpBitmap** bitmap) {
  // Each side must be from 1 to 32767.
  if (!bitmap || w <= 0 || h <= 0 || w > 32767 || h > 32767) return InvalidParameter;
  // Only bitmaps whose pixels the library allocates are supported: stride 0 and no scan0.
  if (stride != 0 || scan0) return NotImplemented;
  auto b = std::make_unique<GpBitmap>();
  // Cairo creates the surface cleared, so formats with alpha start fully transparent.
  b->Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(b->Surface) != CAIRO_STATUS_SUCCESS) return OutOfMemory;
  // Formats without alpha are painted opaque black instead.
  if (format == PixelFormat24bppRGB || format == PixelFormat32bppRGB) {
    // Formats without alpha start opaque black.
    cairo_t* cr = cairo_create(b->Surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  return Create(bitmap, std::move(b));
}

GpStatus GdipDisposeImage(GpImage* image) {
  if (!image) return InvalidParameter;
  delete image;
  return Ok;
}

GpStatus GdipGetImageWidth(GpImage* image, UINT* w) {
  if (!image || !w) return InvalidParameter;
  *w = image->Surface ? UINT(cairo_image_surface_get_width(image->Surface)) : 0;
  return Ok;
}
GpStatus GdipGetImageHeight(GpImage* image, UINT* h) {
  if (!image || !h) return InvalidParameter;
  *h = image->Surface ? UINT(cairo_image_surface_get_height(image->Surface)) : 0;
  return Ok;
}
GpStatus GdipGetImageHorizontalResolution(GpImage* image, REAL* dpi) {
  if (!image || !dpi) return InvalidParameter;
  *dpi = image->DpiX;
  return Ok;
}
GpStatus GdipGetImageVerticalResolution(GpImage* image, REAL* dpi) {
  if (!image || !dpi) return InvalidParameter;
  *dpi = image->DpiY;
  return Ok;
}
GpStatus GdipGetImageRawFormat(GpImage* image, GUID* format) {
  if (!image || !format) return InvalidParameter;
  *format = image->Format;
  return Ok;
}

GpStatus GdipImageRotateFlip(GpImage* image, int type) {
  if (!image || type < RotateNoneFlipNone || type > Rotate270FlipX) return InvalidParameter;
  if (!image->Surface || type == RotateNoneFlipNone) return Ok;
  cairo_surface_t* s = image->Surface;
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // The low two bits give the quarter turns. Types from RotateNoneFlipX upward add the mirror.
  int quarter = type & 3;
  bool flipX = type >= RotateNoneFlipX;
  // Odd quarter turns swap width and height.
  int nw = quarter & 1 ? h : w, nh = quarter & 1 ? w : h;
  cairo_surface_t* n = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, nw, nh);
  cairo_surface_flush(s);
  auto* src = cairo_image_surface_get_data(s);
  auto* dst = cairo_image_surface_get_data(n);
  int ss = cairo_image_surface_get_stride(s), ds = cairo_image_surface_get_stride(n);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rotation clockwise by quarter turns, then the mirror across x.
      int X, Y;
      switch (quarter) {
        // A quarter turn clockwise: on a 3×2 image, the top-left pixel (0, 0) goes to (1, 0), the
        // top-right corner of the 2×3 result.
        case 1: X = h - 1 - y; Y = x; break;
        case 2: X = w - 1 - x; Y = h - 1 - y; break;
        case 3: X = y; Y = w - 1 - x; break;
        default: X = x; Y = y; break;
      }
      // The mirror is applied after the rotation, across the new width.
      if (flipX) X = nw - 1 - X;
      reinterpret_cast<std::uint32_t*>(dst + size_t(Y) * ds)[X] =
          reinterpret_cast<const std::uint32_t*>(src + size_t(y) * ss)[x];
    }
  cairo_surface_mark_dirty(n);
  // The old surface is destroyed only after every pixel has been copied out.
  cairo_surface_destroy(s);
  image->Surface = n;
  return Ok;
}

GpStatus GdipSaveImageToFile(GpImage* image, const char16_t* name, const CLSID* encoder, const EncoderParameters* params) {
  if (!image || !name || !encoder) return InvalidParameter;
  // An image without pixels cannot be saved.
  if (!image->Surface) return WrongState;
  std::vector<unsigned char> data;
  if (*encoder == BmpEncoderClsid) {
    data = EncodeBmp(image->Surface, true);
  } else if (*encoder == PngEncoderClsid) {
    data = EncodePng(image->Surface);
  } else if (*encoder == GifEncoderClsid) {
    data = EncodeGif(image->Surface);
  } else if (*encoder == TiffEncoderClsid) {
    data = EncodeTiff(image->Surface);
  } else if (*encoder == JpegEncoderClsid) {
    // Quality defaults to 75. A quality parameter is clamped to 0 to 100, and then raised to at
    // least 1.
    int quality = 75;
    for (UINT i = 0; params && i < params->Count; ++i) {
      const EncoderParameter& p = params->Parameter[i];
      if (p.Guid == EncoderQualityGuid && p.NumberOfValues >= 1 && p.Value)
        quality = std::clamp(static_cast<int>(*static_cast<const ULONG*>(p.Value)), 0, 100);
    }
    data = EncodeJpeg(image->Surface, std::max(quality, 1), false);
  } else {
    return NotImplemented;
  }
  // An encoder that produced nothing gives GenericError, and no file is created.
  if (data.empty()) return GenericError;
  try {
    // fmCreate creates the file or truncates an existing one before the write.
    TFileStream fs(Utf8ToAnsi(WideToUtf8(std::u16string_view(name))), fmCreate);
    fs.WriteBuffer(data.data(), static_cast<std::int32_t>(data.size()));
  } catch (const Exception&) {
    return Win32Error;
  }
  return Ok;
}

GpStatus GdipBitmapGetPixel(GpBitmap* b, INT x, INT y, ARGB* color) {
  if (!b || !color || !b->Surface) return InvalidParameter;
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(b->Surface) || y >= cairo_image_surface_get_height(b->Surface))
    return InvalidParameter;
  cairo_surface_flush(b->Surface);
  auto* row = cairo_image_surface_get_data(b->Surface) + size_t(y) * cairo_image_surface_get_stride(b->Surface);
  *color = UnpremultiplyPixel(reinterpret_cast<const std::uint32_t*>(row)[x]);
  return Ok;
}

GpStatus GdipBitmapSetPixel(GpBitmap* b, INT x, INT y, ARGB color) {
  if (!b || !b->Surface) return InvalidParameter;
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(b->Surface) || y >= cairo_image_surface_get_height(b->Surface))
    return InvalidParameter;
  cairo_surface_flush(b->Surface);
  auto* row = cairo_image_surface_get_data(b->Surface) + size_t(y) * cairo_image_surface_get_stride(b->Surface);
  // Premultiplied on the way in. mark_dirty tells Cairo the pixels changed behind its back.
  reinterpret_cast<std::uint32_t*>(row)[x] = PremultiplyPixel(color);
  cairo_surface_mark_dirty(b->Surface);
  return Ok;
}

GpStatus GdipBitmapSetResolution(GpBitmap* b, REAL xdpi, REAL ydpi) {
  if (!b || xdpi <= 0 || ydpi <= 0) return InvalidParameter;
  b->DpiX = xdpi;
  b->DpiY = ydpi;
  return Ok;
}

GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes) {
  return Create(attributes, std::make_unique<GpImageAttributes>());
}

GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes) {
  if (!attributes) return InvalidParameter;
  delete attributes;
  return Ok;
}

GpStatus GdipSetImageAttributesColorKeys(GpImageAttributes* a, int type, BOOL enable, ARGB low, ARGB high) {
  // The type must lie within the per-type arrays.
  if (!a || type < ColorAdjustTypeDefault || type >= ColorAdjustTypeCount) return InvalidParameter;
  a->Key[type] = enable != 0;
  a->Low[type] = low;
  a->High[type] = high;
  return Ok;
}

GpImage* GdipAsImage(GpBitmap* bitmap) { return bitmap; }
// Null for an image that is not a GpBitmap.
GpBitmap* GdipAsBitmap(GpImage* image) { return dynamic_cast<GpBitmap*>(image); }
GpBrush* GdipAsBrush(GpSolidFill* brush) { return brush; }
GpBrush* GdipAsBrush(GpLineGradient* brush) { return brush; }
GpBrush* GdipAsBrush(GpPathGradient* brush) { return brush; }
// Null for solid and line brushes.
GpPathGradient* GdipAsPathGradient(GpBrush* brush) { return dynamic_cast<GpPathGradient*>(brush); }

// The surface stays owned by the image. The image destroys it when deleted and replaces it in
// GdipImageRotateFlip.
cairo_surface_t* GdipImageSurface(GpImage* image) { return image ? image->Surface : nullptr; }

}  // namespace host
