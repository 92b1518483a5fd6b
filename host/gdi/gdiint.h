// The GDI layer's own objects, shared by its source files only. Other
// layers draw through the public seam (painter.h).
#pragma once
#include <cairo.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "host/gdi/gdi.h"
#include "host/gdi/painter.h"

namespace host {

struct TGdiObject {
  explicit TGdiObject(UINT type) : Type(type) {}
  virtual ~TGdiObject() = default;
  UINT Type;
  int Refs = 0;          // DC selections and saved DC states that hold it
  bool Deleted = false;  // DeleteObject came while it was held
  bool Stock = false;
};

struct TGdiPen : TGdiObject {
  TGdiPen() : TGdiObject(OBJ_PEN) {}
  int Style = PS_SOLID;
  int Width = 1;
  COLORREF Color = 0;
};

struct TGdiBrush : TGdiObject {
  TGdiBrush() : TGdiObject(OBJ_BRUSH) {}
  ~TGdiBrush() override;
  UINT Style = BS_SOLID;
  COLORREF Color = 0;
  int Hatch = 0;
  cairo_surface_t* Pattern = nullptr;  // BS_PATTERN: a private copy
};

struct TGdiBitmap : TGdiObject {
  TGdiBitmap() : TGdiObject(OBJ_BITMAP) {}
  ~TGdiBitmap() override;
  cairo_surface_t* Surface = nullptr;  // an image surface, RGB24 or ARGB32
  int Width = 0, Height = 0;
  int SelectedIn = 0;  // a bitmap lives in one memory DC at a time
};

struct TGdiRegion : TGdiObject {
  TGdiRegion() : TGdiObject(OBJ_REGION), Rgn(cairo_region_create()) {}
  ~TGdiRegion() override { cairo_region_destroy(Rgn); }
  cairo_region_t* Rgn;
};

// One font at one pixel size: Cairo's scaled font plus the Windows metrics
// and a per-character width table, so measuring a string costs one lookup
// per character.
struct TFontInstance {
  cairo_scaled_font_t* Scaled = nullptr;
  // Laid out on the font's design advances, unhinted (a page to print):
  // advances keep their fractions, so the glyphs of a run sit where the
  // font itself puts them. Otherwise advances are the hinted whole pixels.
  bool Design = false;
  TEXTMETRICA Tm;
  std::string Family;
  double Em = 0;
  int UnderlinePos = 0;        // below the baseline, pixels
  int UnderlineThickness = 1;
  int StrikePos = 0;           // above the baseline, pixels
  // Where a glyph's outline reaches, unhinted as a PDF page draws it, in
  // whole pixels from its origin (y down) and a pixel wider on every side,
  // so that a run can tell whether its ink stays inside a clip. Left >
  // Right: not known (a glyph Cairo emboldens or slants itself).
  struct TInk {
    short Left = 1, Top = 0, Right = 0, Bottom = 0;
    bool Known() const { return Left <= Right; }
  };
  unsigned long AnsiGlyph[256] = {};
  double AnsiAdvance[256] = {};
  TInk AnsiInk[256] = {};
  struct TGlyph {
    unsigned long Index;
    double Advance;
    TInk Ink = {};
  };
  std::unordered_map<char32_t, TGlyph> Wide;
  TGlyph Glyph(char32_t cp);
};

struct TGdiFont : TGdiObject {
  TGdiFont() : TGdiObject(OBJ_FONT) {}
  LOGFONTA Log;
  // Instances for the device sizes this font was used at (a mapping mode
  // can scale it) and the metrics asked for; almost always one.
  struct TSized {
    double Scale;
    bool Design;
    std::shared_ptr<TFontInstance> Instance;
  };
  std::vector<TSized> Instances;
};

// The part of a DC that SaveDC keeps.
struct TDcState {
  TGdiObject* Pen = nullptr;
  TGdiObject* Brush = nullptr;
  TGdiObject* Font = nullptr;
  COLORREF TextColor = 0;
  COLORREF BkColor = 0xFFFFFF;
  int BkMode = OPAQUE;
  UINT TextAlign = 0;
  int Rop2 = R2_COPYPEN;
  int PolyFillMode = ALTERNATE;
  int StretchMode = BLACKONWHITE;
  int MapMode = MM_TEXT;
  TPoint ViewportOrg, WindowOrg;
  SIZE ViewportExt{1, 1}, WindowExt{1, 1};
  TPoint CurPos;
  TPoint BrushOrg;
  cairo_region_t* Clip = nullptr;  // device coordinates; null: none of the caller's
};

struct TDeviceContext {
  cairo_surface_t* Surface = nullptr;
  cairo_t* Cr = nullptr;
  TPoint Origin;                  // device (0, 0) on the surface
  cairo_region_t* Bounds = nullptr;  // surface coordinates: all this DC may touch
  bool Memory = false;
  int Dpi = 96;                   // dots per inch of the device (a printer page may have more)
  TGdiBitmap* Bitmap = nullptr;   // memory DCs: the selected bitmap
  TGdiBitmap* DefaultBitmap = nullptr;  // the 1x1 one a memory DC starts with
  TDcState S;
  std::vector<TDcState> Saved;
  cairo_region_t* Effective = nullptr;  // surface coordinates
  bool ClipDirty = true;
  // A surface without pixels (a PDF page): every clip set on it is written
  // into the document, so drawings that stay inside the clip are made
  // without it (PrepareDCFor); Unclipped says the context holds none now.
  bool Vector = false;
  bool Unclipped = false;
  // Text on the fonts' design metrics (SetDCDesignMetrics): on for a
  // surface without pixels.
  bool DesignMetrics = false;
};

// ---- shared helpers ------------------------------------------------------------

void RetainObject(TGdiObject* obj);
void ReleaseObject(TGdiObject* obj);

// Brings the Cairo context up to date (clip) and returns it.
cairo_t* PrepareDC(HDC dc);
// The same for a drawing whose every mark lies inside box (surface
// coordinates): where the DC's clip holds the whole box the clip would
// change nothing, and a vector surface draws it without one.
cairo_t* PrepareDCFor(HDC dc, const TRect& box);
cairo_region_t* EffectiveClip(HDC dc);
void SetSourceColor(cairo_t* cr, COLORREF c);

// Logical to surface coordinates.
double MapX(HDC dc, double x);
double MapY(HDC dc, double y);
double ScaleY(HDC dc);  // device pixels per logical unit vertically (absolute)
double ScaleX(HDC dc);
TRect MapRect(HDC dc, const TRect& r);  // normalised

TFontInstance* CurrentFont(HDC dc);
std::shared_ptr<TFontInstance> GetFontInstance(const LOGFONTA& lf, double deviceEm, bool design = false);

// Runs pixel operations directly on image surfaces; the callback gets the
// pixel and returns its new value, for every pixel of r inside the DC's clip.
template <class F>
void ForEachClippedPixel(HDC dc, const TRect& surfaceRect, F&& f);

// A DIB (header, palette and bits) as a new RGB24 or ARGB32 image surface;
// null when the header is unusable or the data too short.
cairo_surface_t* DibToSurface(const BITMAPINFO* info, const void* bits, size_t bitsLen,
                              bool keepAlpha);


template <class F>
void ForEachClippedPixel(HDC dc, const TRect& r, F&& f) {
  cairo_surface_t* s = dc->Surface;
  if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return;
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  cairo_region_t* clip = cairo_region_copy(EffectiveClip(dc));
  cairo_rectangle_int_t rr{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
  cairo_region_intersect_rectangle(clip, &rr);
  int n = cairo_region_num_rectangles(clip);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(clip, i, &c);
    for (int y = c.y; y < c.y + c.height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = c.x; x < c.x + c.width; ++x) row[x] = f(x, y, row[x]);
    }
  }
  cairo_region_destroy(clip);
  cairo_surface_mark_dirty(s);
}

}  // namespace host
