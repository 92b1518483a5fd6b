// Device contexts, GDI objects, mapping modes and clipping.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/gdi/designtext.h"
#include "host/gdi/gdiint.h"

namespace host {

// The brush owns the pattern surface it copied in CreatePatternBrush, so that surface goes with
// the brush.
TGdiBrush::~TGdiBrush() {
  if (Pattern) cairo_surface_destroy(Pattern);
}

// Each bitmap holds one reference on its surface, taken in NewBitmap or CreateBitmapFromSurface,
// and gives it back here; a memory DC that selected the bitmap holds a reference of its own.
TGdiBitmap::~TGdiBitmap() {
  if (Surface) cairo_surface_destroy(Surface);
}

// Refs counts the holds of DC states (current and saved) and a memory DC's holds on its bitmaps;
// it has nothing to do with the caller's ownership, which ends with DeleteObject.
void RetainObject(TGdiObject* obj) {
  if (obj) ++obj->Refs;
}

// An object is freed only when both kinds of hold are gone: no DC keeps it (Refs at zero or below)
// and DeleteObject has been called. An object the caller never deletes outlives its last release,
// and stock objects are never freed. Null is ignored, so empty slots can be released without a
// check.
void ReleaseObject(TGdiObject* obj) {
  if (!obj) return;
  --obj->Refs;
  if (obj->Refs <= 0 && obj->Deleted && !obj->Stock) delete obj;
}

void SetSourceColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// ---- stock objects ---------------------------------------------------------------

namespace {

// Stock objects are flagged so DeleteObject and ReleaseObject leave them alone; every field not
// set here keeps whatever the type starts with.
TGdiObject* MakeStockPen(int style, COLORREF c) {
  auto* p = new TGdiPen;
  p->Style = style;
  p->Color = c;
  p->Stock = true;
  return p;
}

TGdiObject* MakeStockBrush(UINT style, COLORREF c) {
  auto* b = new TGdiBrush;
  b->Style = style;
  b->Color = c;
  b->Stock = true;
  return b;
}

// The face is copied to at most 31 characters into an array that starts zeroed, so the name always
// ends in a zero; a negative height is the em height in pixels.
TGdiObject* MakeStockFont(const char* face, int height, int weight) {
  auto* f = new TGdiFont;
  std::strncpy(f->Log.lfFaceName, face, LF_FACESIZE - 1);
  f->Log.lfHeight = height;
  f->Log.lfWeight = weight;
  f->Stock = true;
  return f;
}

// Stock objects are immutable and made once; they are never freed.
struct TStock {
  // Indexed by the GetStockObject numbers 0 to 17; the numbers 9 and 15 have no object, so those
  // slots stay null.
  TGdiObject* Objects[18] = {};
  // One solid brush per GetSysColor index, the same 31 as the colour table, so GetSysColorBrush
  // hands out the scheme's colours.
  TGdiObject* SysBrushes[31] = {};
  TStock() {
    Objects[WHITE_BRUSH] = MakeStockBrush(BS_SOLID, RGB(255, 255, 255));
    Objects[LTGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(192, 192, 192));
    Objects[GRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(128, 128, 128));
    Objects[DKGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(64, 64, 64));
    Objects[BLACK_BRUSH] = MakeStockBrush(BS_SOLID, 0);
    Objects[NULL_BRUSH] = MakeStockBrush(BS_NULL, 0);
    Objects[WHITE_PEN] = MakeStockPen(PS_SOLID, RGB(255, 255, 255));
    Objects[BLACK_PEN] = MakeStockPen(PS_SOLID, 0);
    Objects[NULL_PEN] = MakeStockPen(PS_NULL, 0);
    Objects[OEM_FIXED_FONT] = MakeStockFont("Courier New", -13, FW_NORMAL);
    Objects[ANSI_FIXED_FONT] = MakeStockFont("Courier New", -13, FW_NORMAL);
    Objects[ANSI_VAR_FONT] = MakeStockFont("MS Sans Serif", -11, FW_NORMAL);
    Objects[SYSTEM_FONT] = MakeStockFont("MS Sans Serif", -13, FW_BOLD);
    Objects[DEVICE_DEFAULT_FONT] = MakeStockFont("MS Sans Serif", -13, FW_NORMAL);
    Objects[SYSTEM_FIXED_FONT] = MakeStockFont("Courier New", -13, FW_NORMAL);
    Objects[DEFAULT_GUI_FONT] = MakeStockFont("MS Sans Serif", -11, FW_NORMAL);
    for (int i = 0; i < 31; ++i) SysBrushes[i] = MakeStockBrush(BS_SOLID, GetSysColor(i));
  }
};

// A function-local static is made on first use, so the stock objects exist before any DC's
// InitState reaches for them, whatever order other statics are built in.
TStock& Stock() {
  static TStock stock;
  return stock;
}

}  // namespace

// Indexes outside 0 to 17 give null, and so do the two unused numbers inside that range.
HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= 18) return nullptr;
  return Stock().Objects[index];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= 31) return nullptr;
  return Stock().SysBrushes[index];
}

// ---- creating objects -------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
  // Style flags above the low four bits are dropped, a width of 0 or less becomes 1 so the pen
  // still draws one pixel, and the colour keeps only its low 24 bits.
  auto* p = new TGdiPen;
  p->Style = style & PS_STYLE_MASK;
  p->Width = std::max(1, width);
  p->Color = color & 0xFFFFFF;
  return p;
}

// Only the X of lopnWidth carries the width, as the structure's comment says.
HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.X, lp->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new TGdiBrush;
  b->Color = color & 0xFFFFFF;
  return b;
}

// A hatch outside HS_HORIZONTAL to HS_DIAGCROSS is clamped: -1 becomes HS_HORIZONTAL and 9 becomes
// HS_DIAGCROSS.
HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  auto* b = new TGdiBrush;
  b->Style = BS_HATCHED;
  b->Hatch = std::clamp(hatch, 0, 5);
  b->Color = color & 0xFFFFFF;
  return b;
}

// A handle that is not a bitmap, or a bitmap without a surface, gives null. The copy is RGB24, so
// any alpha in the source is dropped, and the SOURCE operator replaces the new surface's pixels
// instead of blending onto them.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto* bm = dynamic_cast<TGdiBitmap*>(bitmap);
  if (!bm || !bm->Surface) return nullptr;
  auto* b = new TGdiBrush;
  b->Style = BS_PATTERN;
  // A copy: the caller may delete the bitmap while the brush lives on.
  b->Pattern = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bm->Width, bm->Height);
  cairo_t* cr = cairo_create(b->Pattern);
  cairo_set_source_surface(cr, bm->Surface, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return b;
}

// For BS_PATTERN, lbHatch is read as an HBITMAP, as LOGBRUSH's comment says; BS_SOLID and any
// unknown style both make a solid brush.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_NULL: {
      auto* b = new TGdiBrush;
      b->Style = BS_NULL;
      return b;
    }
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    default: return CreateSolidBrush(lb->lbColor);
  }
}

// The font keeps its own copy of the whole LOGFONTA; the last face byte is forced to zero so that
// a name filling all 32 bytes is still terminated.
HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) return nullptr;
  auto* f = new TGdiFont;
  f->Log = *lf;
  f->Log.lfFaceName[LF_FACESIZE - 1] = 0;
  return f;
}

// A stock object reports success and nothing changes, and deleting the same object twice fails the
// second time. While any DC state still holds the object it is only marked, and ReleaseObject
// frees it when the last hold ends.
BOOL DeleteObject(HGDIOBJ obj) {
  if (!obj || obj->Stock) return obj ? TRUE_ : FALSE_;
  if (obj->Deleted) return FALSE_;
  obj->Deleted = true;
  if (obj->Refs <= 0) delete obj;
  return TRUE_;
}

DWORD GetObjectType(HGDIOBJ obj) { return obj ? obj->Type : 0; }

// Each kind of object is turned back into its logical structure. The copy helper returns the full
// size when buf is null; otherwise it writes at most size bytes and returns how many it wrote. For
// a bitmap, bmBits points straight at the surface's pixels, which live as long as the bitmap does.
int GetObjectA(HGDIOBJ obj, int size, void* buf) {
  if (!obj) return 0;
  auto copy = [&](const auto& v) -> int {
    int n = static_cast<int>(sizeof(v));
    if (!buf) return n;
    n = std::min(n, size);
    if (n > 0) std::memcpy(buf, &v, static_cast<size_t>(n));
    return n;
  };
  if (auto* p = dynamic_cast<TGdiPen*>(obj)) {
    LOGPEN lp;
    lp.lopnStyle = static_cast<UINT>(p->Style);
    lp.lopnWidth = {p->Width, 0};
    lp.lopnColor = p->Color;
    return copy(lp);
  }
  if (auto* b = dynamic_cast<TGdiBrush*>(obj)) {
    LOGBRUSH lb;
    lb.lbStyle = b->Style;
    lb.lbColor = b->Color;
    lb.lbHatch = static_cast<std::uintptr_t>(b->Hatch);
    return copy(lb);
  }
  if (auto* f = dynamic_cast<TGdiFont*>(obj)) return copy(f->Log);
  if (auto* bm = dynamic_cast<TGdiBitmap*>(obj)) {
    BITMAP b;
    b.bmWidth = bm->Width;
    b.bmHeight = bm->Height;
    b.bmWidthBytes = bm->Surface ? cairo_image_surface_get_stride(bm->Surface) : 0;
    b.bmBits = bm->Surface ? cairo_image_surface_get_data(bm->Surface) : nullptr;
    return copy(b);
  }
  return 0;
}

// ---- bitmaps --------------------------------------------------------------------------------

namespace {
// Sizes are clamped to 1 to 32767, so a request for 0 x 0 still yields a 1 x 1 bitmap. A surface
// Cairo could not make gives null, not a bitmap wrapping a surface in an error state.
TGdiBitmap* NewBitmap(cairo_format_t format, int w, int h) {
  w = std::clamp(w, 1, 32767);
  h = std::clamp(h, 1, 32767);
  cairo_surface_t* s = cairo_image_surface_create(format, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  auto* b = new TGdiBitmap;
  b->Surface = s;
  b->Width = w;
  b->Height = h;
  return b;
}
}  // namespace

// The DC argument is never looked at; the result is always 24-bit colour, whatever DC is passed.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  TGdiBitmap* b = NewBitmap(CAIRO_FORMAT_RGB24, width, height);
  if (b) {
    // GDI hands out black bitmaps.
    cairo_t* cr = cairo_create(b->Surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  return b;
}

// The surface is left as Cairo creates it, with every pixel zero, which in ARGB32 is fully
// transparent.
HBITMAP CreateAlphaBitmap(int width, int height) { return NewBitmap(CAIRO_FORMAT_ARGB32, width, height); }

// Only image surfaces are accepted, since the bitmap code reads their pixels and size. The extra
// reference lets the caller drop its own reference afterwards.
HBITMAP CreateBitmapFromSurface(cairo_surface_t* surface) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  auto* b = new TGdiBitmap;
  b->Surface = cairo_surface_reference(surface);
  b->Width = cairo_image_surface_get_width(surface);
  b->Height = cairo_image_surface_get_height(surface);
  return b;
}

cairo_surface_t* GetBitmapSurface(HBITMAP bitmap) {
  auto* b = dynamic_cast<TGdiBitmap*>(bitmap);
  return b ? b->Surface : nullptr;
}

SIZE GetBitmapSize(HBITMAP bitmap) {
  auto* b = dynamic_cast<TGdiBitmap*>(bitmap);
  return b ? SIZE{b->Width, b->Height} : SIZE{};
}

bool SaveSurfacePng(cairo_surface_t* surface, const std::string& path) {
  if (!surface) return false;
  // Flushing first puts any drawing still pending on the surface into its pixels before they are
  // written out.
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// ---- device contexts --------------------------------------------------------------------------

namespace {

// A new state gets a black pen, a white brush and the default GUI font. Callers follow this with
// RetainState, so that the later releases balance.
void InitState(TDcState& s) {
  s.Pen = Stock().Objects[BLACK_PEN];
  s.Brush = Stock().Objects[WHITE_BRUSH];
  s.Font = Stock().Objects[DEFAULT_GUI_FONT];
}

void RetainState(const TDcState& s) {
  RetainObject(s.Pen);
  RetainObject(s.Brush);
  RetainObject(s.Font);
}

void ReleaseState(TDcState& s) {
  ReleaseObject(s.Pen);
  ReleaseObject(s.Brush);
  ReleaseObject(s.Font);
  if (s.Clip) cairo_region_destroy(s.Clip);
  s.Clip = nullptr;
}

// A saved state gets its own copy of the clip and its own holds on the pen, brush and font, so
// changes to the current state and releases on it never reach the saved one. An object deleted
// while only a saved state holds it lives until that state is restored or thrown away.
TDcState CopyState(const TDcState& s) {
  TDcState c = s;
  if (c.Clip) c.Clip = cairo_region_copy(c.Clip);
  RetainState(c);
  return c;
}

// Points the DC at a new surface without taking a reference, because the caller has already taken
// one. Bounds is in surface coordinates and limits all drawing. For an image it is cut to the
// image's size: a clip of (0,0)-(500,500) on a 300 x 200 image becomes (0,0)-(300,200). A target
// that is not an image (a PDF page) turns design metrics on.
void AttachSurface(HDC dc, cairo_surface_t* target, TPoint origin, const TRect& clip) {
  if (dc->Cr) cairo_destroy(dc->Cr);
  if (dc->Bounds) cairo_region_destroy(dc->Bounds);
  dc->Surface = target;
  dc->Cr = cairo_create(target);
  // GDI draws hard pixels; glyphs get their own options with the fonts.
  cairo_set_antialias(dc->Cr, CAIRO_ANTIALIAS_NONE);
  dc->Origin = origin;
  cairo_rectangle_int_t r{clip.Left, clip.Top, std::max(0, clip.Width()), std::max(0, clip.Height())};
  dc->Bounds = cairo_region_create_rectangle(&r);
  dc->Vector = cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE;
  dc->DesignMetrics = dc->Vector;
  dc->Unclipped = false;
  if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
    cairo_rectangle_int_t whole{0, 0, cairo_image_surface_get_width(target),
                                cairo_image_surface_get_height(target)};
    cairo_region_intersect_rectangle(dc->Bounds, &whole);
  }
  dc->ClipDirty = true;
}

// A surface that is not an image has no pixel size to ask for, so it takes the largest extent that
// GDI coordinates allow.
TRect SurfaceExtent(cairo_surface_t* s) {
  if (cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE)
    return TRect{0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
  return TRect{0, 0, 32767, 32767};
}

}  // namespace

// The DC takes its own reference on the target, given back in DeleteDC, so the caller may drop its
// own.
HDC CreateSurfaceDC(cairo_surface_t* target, TPoint origin, TRect clip) {
  if (!target) return nullptr;
  auto* dc = new TDeviceContext;
  cairo_surface_reference(target);
  AttachSurface(dc, target, origin, clip);
  InitState(dc->S);
  RetainState(dc->S);
  return dc;
}

HDC CreateSurfaceDC(cairo_surface_t* target) {
  if (!target) return nullptr;
  return CreateSurfaceDC(target, TPoint{}, SurfaceExtent(target));
}

// The 1 x 1 bitmap is held twice: as DefaultBitmap until DeleteDC, and as the selected Bitmap
// until something else is selected. SelectedIn stops another memory DC from selecting it
// meanwhile.
HDC CreateCompatibleDC(HDC) {
  // Starts, as on the platform, with a 1x1 bitmap of its own.
  TGdiBitmap* one = static_cast<TGdiBitmap*>(CreateCompatibleBitmap(nullptr, 1, 1));
  auto* dc = new TDeviceContext;
  dc->Memory = true;
  InitState(dc->S);
  RetainState(dc->S);
  dc->DefaultBitmap = one;
  RetainObject(one);  // the DC's own hold, let go in DeleteDC
  dc->Bitmap = one;
  RetainObject(one);
  one->SelectedIn = 1;
  cairo_surface_reference(one->Surface);
  AttachSurface(dc, one->Surface, TPoint{}, TRect{0, 0, 1, 1});
  return dc;
}

// Saved states are released first, then the current one, then the bitmaps. The selected bitmap
// loses its SelectedIn mark so another DC may take it. The default bitmap is marked deleted, so
// its last release frees it whether it is still selected here or was swapped out earlier.
BOOL DeleteDC(HDC dc) {
  if (!dc) return FALSE_;
  for (auto& s : dc->Saved) ReleaseState(s);
  ReleaseState(dc->S);
  if (dc->Bitmap) {
    dc->Bitmap->SelectedIn = 0;
    ReleaseObject(dc->Bitmap);
  }
  if (dc->DefaultBitmap) {
    dc->DefaultBitmap->Deleted = true;
    ReleaseObject(dc->DefaultBitmap);
  }
  if (dc->Effective) cairo_region_destroy(dc->Effective);
  if (dc->Bounds) cairo_region_destroy(dc->Bounds);
  if (dc->Cr) cairo_destroy(dc->Cr);
  if (dc->Surface) cairo_surface_destroy(dc->Surface);
  delete dc;
  return TRUE_;
}

cairo_surface_t* GetDCSurface(HDC dc) { return dc ? dc->Surface : nullptr; }
TPoint GetDCOrigin(HDC dc) { return dc ? dc->Origin : TPoint{}; }

// Pens, brushes and fonts go into a slot of the current state, regions become the clip, and
// bitmaps go only into memory DCs. A deleted object is refused with null.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  if (!dc || !obj || obj->Deleted) return nullptr;
  TGdiObject** slot = nullptr;
  switch (obj->Type) {
    case OBJ_PEN: slot = &dc->S.Pen; break;
    case OBJ_BRUSH: slot = &dc->S.Brush; break;
    case OBJ_FONT: slot = &dc->S.Font; break;
    case OBJ_REGION: {
      // What comes back is the region kind (NULLREGION, SIMPLEREGION or COMPLEXREGION) cast to a
      // handle, not an object.
      int kind = SelectClipRgn(dc, obj);
      return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(kind));
    }
    case OBJ_BITMAP: {
      auto* bm = static_cast<TGdiBitmap*>(obj);
      if (!dc->Memory) return nullptr;
      // Selecting the bitmap that is already selected changes nothing and returns that bitmap.
      if (bm == dc->Bitmap) return bm;
      if (bm->SelectedIn) return nullptr;  // already in another DC, as on the platform
      TGdiBitmap* old = dc->Bitmap;
      // The new bitmap is retained and its surface referenced before the old surface is destroyed.
      // AttachSurface resets Bounds to the bitmap's full size, which drops any ExcludeVisibleRects
      // cuts.
      RetainObject(bm);
      bm->SelectedIn = 1;
      cairo_surface_reference(bm->Surface);
      cairo_surface_t* oldSurface = dc->Surface;
      AttachSurface(dc, bm->Surface, TPoint{}, TRect{0, 0, bm->Width, bm->Height});
      cairo_surface_destroy(oldSurface);
      dc->Bitmap = bm;
      if (!old) return nullptr;
      old->SelectedIn = 0;
      // If the caller already deleted the old bitmap and this DC held its last reference, the
      // release frees it, so null is returned rather than a pointer to freed memory.
      bool dies = old->Deleted && old->Refs <= 1;
      ReleaseObject(old);
      return dies ? nullptr : old;
    }
    default: return nullptr;
  }
  // The new object is retained before the old one is released. The same test as for bitmaps
  // decides whether the old object survives the release and can be returned.
  TGdiObject* old = *slot;
  RetainObject(obj);
  *slot = obj;
  // The old object is still the caller's to delete; only our hold ends.
  bool dies = old && old->Deleted && old->Refs <= 1;
  ReleaseObject(old);
  return dies ? nullptr : old;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->S.Pen;
    case OBJ_BRUSH: return dc->S.Brush;
    case OBJ_FONT: return dc->S.Font;
    case OBJ_BITMAP: return dc->Bitmap;
    default: return nullptr;
  }
}

// Saved states form a stack, and the returned level is its depth after the push, so the first
// SaveDC returns 1.
int SaveDC(HDC dc) {
  if (!dc) return 0;
  dc->Saved.push_back(CopyState(dc->S));
  return static_cast<int>(dc->Saved.size());
}

// Negative levels count back from the top: with three states saved, -1 means level 3 and -2 means
// level 2. Restoring level 2 throws away level 3, then makes level 2 current and pops it, leaving
// one saved state. A level out of range fails with nothing changed.
BOOL RestoreDC(HDC dc, int level) {
  if (!dc) return FALSE_;
  int n = static_cast<int>(dc->Saved.size());
  if (level < 0) level = n + 1 + level;
  if (level < 1 || level > n) return FALSE_;
  while (static_cast<int>(dc->Saved.size()) > level) {
    ReleaseState(dc->Saved.back());
    dc->Saved.pop_back();
  }
  ReleaseState(dc->S);
  dc->S = dc->Saved.back();  // the references move along with it
  dc->Saved.pop_back();
  // The restored state may carry a different clip, so the clip must be applied again before the
  // next drawing.
  dc->ClipDirty = true;
  return TRUE_;
}

// ---- attributes -------------------------------------------------------------------------------

#define HOST_DC_ATTR(Type, SetName, GetName, Field)        \
  Type SetName(HDC dc, Type v) {                           \
    if (!dc) return 0;                                     \
    Type old = dc->S.Field;                                \
    dc->S.Field = v;                                       \
    return old;                                            \
  }                                                        \
  Type GetName(HDC dc) { return dc ? dc->S.Field : 0; }

// Each pair swaps the field in the current state and returns the old value; for a null DC both the
// setter and the getter give 0.
HOST_DC_ATTR(int, SetBkMode, GetBkMode, BkMode)
HOST_DC_ATTR(UINT, SetTextAlign, GetTextAlign, TextAlign)
HOST_DC_ATTR(int, SetROP2, GetROP2, Rop2)
HOST_DC_ATTR(int, SetPolyFillMode, GetPolyFillMode, PolyFillMode)
#undef HOST_DC_ATTR

COLORREF SetBkColor(HDC dc, COLORREF c) {
  // Colours are kept to 24 bits. A null DC answers CLR_INVALID, which no masked colour can equal.
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->S.BkColor;
  dc->S.BkColor = c & 0xFFFFFF;
  return old;
}
COLORREF GetBkColor(HDC dc) { return dc ? dc->S.BkColor : CLR_INVALID; }
COLORREF SetTextColor(HDC dc, COLORREF c) {
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->S.TextColor;
  dc->S.TextColor = c & 0xFFFFFF;
  return old;
}
COLORREF GetTextColor(HDC dc) { return dc ? dc->S.TextColor : CLR_INVALID; }

// The mode and the brush origin are only stored in the state, so SaveDC and RestoreDC carry them
// along.
int SetStretchBltMode(HDC dc, int mode) {
  if (!dc) return 0;
  int old = dc->S.StretchMode;
  dc->S.StretchMode = mode;
  return old;
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, TPoint* old) {
  if (!dc) return FALSE_;
  if (old) *old = dc->S.BrushOrg;
  dc->S.BrushOrg = {x, y};
  return TRUE_;
}

// HORZSIZE and VERTSIZE turn pixels into millimetres at the DC's dpi: 960 pixels at 96 dpi give
// 960 * 254 / 960 = 254 mm. The Bounds extent runs from 0 to the region's far corner.
int GetDeviceCaps(HDC dc, int index) {
  // An image has its size; a page (a PDF surface) the rectangle its DC was
  // made with.
  TRect ext;
  if (dc && dc->Surface && cairo_surface_get_type(dc->Surface) == CAIRO_SURFACE_TYPE_IMAGE) {
    ext = SurfaceExtent(dc->Surface);
  } else if (dc && dc->Bounds) {
    cairo_rectangle_int_t e;
    cairo_region_get_extents(dc->Bounds, &e);
    ext = TRect{0, 0, e.x + e.width, e.y + e.height};
  }
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return dc ? dc->Dpi : 96;
    case HORZRES:
    case PHYSICALWIDTH: return ext.Width();
    case VERTRES:
    case PHYSICALHEIGHT: return ext.Height();
    case HORZSIZE: return ext.Width() * 254 / ((dc ? dc->Dpi : 96) * 10);
    case VERTSIZE: return ext.Height() * 254 / ((dc ? dc->Dpi : 96) * 10);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    default: return 0;
  }
}

// ---- mapping ------------------------------------------------------------------------------------

namespace {
// Window extents of the metric modes for the 96 dpi device: units per inch.
int UnitsPerInch(int mode) {
  // Units per inch of each metric mode: tenths of a millimetre (254), hundredths of a millimetre
  // (2540), hundredths of an inch (100), thousandths of an inch (1000), twips (1440). Every other
  // mode gives 0, which SetMapMode reads as not metric.
  switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
  }
}
}  // namespace

// A metric mode maps upi logical units to dpi pixels and negates y. MM_LOMETRIC at 96 dpi maps 254
// units to 96 pixels, so 100 units come to about 38 pixels. MM_ISOTROPIC and MM_ANISOTROPIC keep
// the extents already there until the Ext setters change them. A mode out of range returns 0 and
// changes nothing.
int SetMapMode(HDC dc, int mode) {
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = dc->S.MapMode;
  dc->S.MapMode = mode;
  if (int upi = UnitsPerInch(mode)) {
    dc->S.WindowExt = {upi, upi};
    dc->S.ViewportExt = {dc->Dpi, -dc->Dpi};  // y grows upwards in the metric modes
  } else if (mode == MM_TEXT) {
    dc->S.WindowExt = {1, 1};
    dc->S.ViewportExt = {1, 1};
  }
  return old;
}

int GetMapMode(HDC dc) { return dc ? dc->S.MapMode : 0; }

// Running SetMapMode again rebuilds the metric extents for the new dpi: MM_LOMETRIC at 600 dpi
// then maps 254 units to 600 pixels.
BOOL SetDCResolution(HDC dc, int dpi) {
  if (!dc || dpi <= 0) return FALSE_;
  dc->Dpi = dpi;
  SetMapMode(dc, dc->S.MapMode);
  return TRUE_;
}

// The flag lives on the DC, not in the saved state, so SaveDC and RestoreDC leave it alone.
// Selecting a bitmap into a memory DC turns it off again through AttachSurface.
BOOL SetDCDesignMetrics(HDC dc, BOOL on) {
  if (!dc) return FALSE_;
  const BOOL was = dc->DesignMetrics ? TRUE_ : FALSE_;
  dc->DesignMetrics = on != FALSE_;
  return was;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, TPoint* old) {
  if (!dc) return FALSE_;
  if (old) *old = dc->S.ViewportOrg;
  dc->S.ViewportOrg = {x, y};
  return TRUE_;
}
BOOL GetViewportOrgEx(HDC dc, TPoint* p) {
  if (!dc || !p) return FALSE_;
  *p = dc->S.ViewportOrg;
  return TRUE_;
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, TPoint* old) {
  if (!dc) return FALSE_;
  if (old) *old = dc->S.ViewportOrg;
  dc->S.ViewportOrg.X += dx;
  dc->S.ViewportOrg.Y += dy;
  return TRUE_;
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, TPoint* old) {
  if (!dc) return FALSE_;
  if (old) *old = dc->S.WindowOrg;
  dc->S.WindowOrg = {x, y};
  return TRUE_;
}
BOOL GetWindowOrgEx(HDC dc, TPoint* p) {
  if (!dc || !p) return FALSE_;
  *p = dc->S.WindowOrg;
  return TRUE_;
}
BOOL SetViewportExtEx(HDC dc, int cx, int cy, SIZE* old) {
  if (!dc) return FALSE_;
  if (old) *old = dc->S.ViewportExt;
  // In the fixed modes the extents cannot change; the call still succeeds and reports the old
  // extents. Zero extents would divide by zero in the mapping, so they are refused.
  if (dc->S.MapMode != MM_ISOTROPIC && dc->S.MapMode != MM_ANISOTROPIC) return TRUE_;
  if (cx == 0 || cy == 0) return FALSE_;
  dc->S.ViewportExt = {cx, cy};
  return TRUE_;
}
BOOL GetViewportExtEx(HDC dc, SIZE* s) {
  if (!dc || !s) return FALSE_;
  *s = dc->S.ViewportExt;
  return TRUE_;
}
BOOL SetWindowExtEx(HDC dc, int cx, int cy, SIZE* old) {
  if (!dc) return FALSE_;
  if (old) *old = dc->S.WindowExt;
  if (dc->S.MapMode != MM_ISOTROPIC && dc->S.MapMode != MM_ANISOTROPIC) return TRUE_;
  if (cx == 0 || cy == 0) return FALSE_;
  dc->S.WindowExt = {cx, cy};
  return TRUE_;
}
BOOL GetWindowExtEx(HDC dc, SIZE* s) {
  if (!dc || !s) return FALSE_;
  *s = dc->S.WindowExt;
  return TRUE_;
}

namespace {
// Logical to device: (x - window origin) * viewport extent / window extent + viewport origin, with
// MM_TEXT skipping the scale. In MM_LOMETRIC at 96 dpi, with both origins at 0, x = 254 gives 96
// and y = 254 gives -96.
double DevX(HDC dc, double x) {
  const TDcState& s = dc->S;
  if (s.MapMode == MM_TEXT) return x - s.WindowOrg.X + s.ViewportOrg.X;
  return (x - s.WindowOrg.X) * s.ViewportExt.cx / s.WindowExt.cx + s.ViewportOrg.X;
}
double DevY(HDC dc, double y) {
  const TDcState& s = dc->S;
  if (s.MapMode == MM_TEXT) return y - s.WindowOrg.Y + s.ViewportOrg.Y;
  return (y - s.WindowOrg.Y) * s.ViewportExt.cy / s.WindowExt.cy + s.ViewportOrg.Y;
}
// The inverse mapping, device to logical. MM_TEXT needs no shortcut here, since its extents are 1
// and 1.
double LogX(HDC dc, double x) {
  const TDcState& s = dc->S;
  return (x - s.ViewportOrg.X) * s.WindowExt.cx / s.ViewportExt.cx + s.WindowOrg.X;
}
double LogY(HDC dc, double y) {
  const TDcState& s = dc->S;
  return (y - s.ViewportOrg.Y) * s.WindowExt.cy / s.ViewportExt.cy + s.WindowOrg.Y;
}
// std::lround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int Round(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

// Logical to surface coordinates: the device position plus where device (0, 0) lies on the
// surface. The effective clip and the Cairo context both work in these coordinates.
double MapX(HDC dc, double x) { return DevX(dc, x) + dc->Origin.X; }
double MapY(HDC dc, double y) { return DevY(dc, y) + dc->Origin.Y; }
// Only the size of the factor counts, so the upward y of the metric modes still gives a positive
// scale for lengths.
double ScaleX(HDC dc) {
  return std::fabs(static_cast<double>(dc->S.ViewportExt.cx) / dc->S.WindowExt.cx);
}
double ScaleY(HDC dc) {
  return std::fabs(static_cast<double>(dc->S.ViewportExt.cy) / dc->S.WindowExt.cy);
}

// The corners are mapped and then sorted, because a flipped axis swaps them: in MM_LOMETRIC at 96
// dpi, a top of 0 and a bottom of -254 map to 0 and 96.
TRect MapRect(HDC dc, const TRect& r) {
  int l = Round(MapX(dc, r.Left)), rr = Round(MapX(dc, r.Right));
  int t = Round(MapY(dc, r.Top)), b = Round(MapY(dc, r.Bottom));
  return TRect{std::min(l, rr), std::min(t, b), std::max(l, rr), std::max(t, b)};
}

// Device here means without the surface origin, as in GDI's own device coordinates.
BOOL LPtoDP(HDC dc, TPoint* pts, int count) {
  if (!dc || !pts) return FALSE_;
  for (int i = 0; i < count; ++i) pts[i] = {Round(DevX(dc, pts[i].X)), Round(DevY(dc, pts[i].Y))};
  return TRUE_;
}
BOOL DPtoLP(HDC dc, TPoint* pts, int count) {
  if (!dc || !pts) return FALSE_;
  for (int i = 0; i < count; ++i) pts[i] = {Round(LogX(dc, pts[i].X)), Round(LogY(dc, pts[i].Y))};
  return TRUE_;
}

// ---- clipping -------------------------------------------------------------------------------------

cairo_region_t* EffectiveClip(HDC dc) {
  // The drawing limit in surface coordinates: the caller's clip, moved from device coordinates by
  // Origin and then cut by Bounds. It is rebuilt only when ClipDirty is set or no region exists
  // yet, and the DC keeps ownership of the result.
  if (dc->ClipDirty || !dc->Effective) {
    if (dc->Effective) cairo_region_destroy(dc->Effective);
    // Without a clip of the caller's the bounds are the answer; the shared
    // region is only read, and any change to the bounds marks this stale.
    if (!dc->S.Clip) {
      dc->Effective = cairo_region_reference(dc->Bounds);
    } else {
      dc->Effective = cairo_region_copy(dc->S.Clip);
      cairo_region_translate(dc->Effective, dc->Origin.X, dc->Origin.Y);
      cairo_region_intersect(dc->Effective, dc->Bounds);
    }
  }
  return dc->Effective;
}

// The effective clip is applied to the Cairo context only when it has changed or PrepareDCFor
// lifted it. The region's rectangles are joined into one path, which cairo_clip turns into the
// clip.
cairo_t* PrepareDC(HDC dc) {
  if (dc->ClipDirty || dc->Unclipped) {
    cairo_region_t* eff = EffectiveClip(dc);
    dc->ClipDirty = false;
    dc->Unclipped = false;
    cairo_t* cr = dc->Cr;
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    int n = cairo_region_num_rectangles(eff);
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(eff, i, &r);
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    // An empty region still gets a zero-size rectangle, so the clip is built from a path that
    // covers nothing.
    if (n == 0) cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
  }
  return dc->Cr;
}

// A PDF page writes every change of clip into its content (a saved state,
// the clip's path, a restore), and a grid's page changes it for every cell:
// a drawing the clip holds whole is drawn as it is, and the clip comes back
// for the next drawing that needs it.
cairo_t* PrepareDCFor(HDC dc, const TRect& box) {
  // The shortcut is taken only on vector surfaces, and only for a non-empty box in surface
  // coordinates that lies wholly inside the clip. Anything else, including a box the clip cuts
  // through, goes through PrepareDC.
  if (!dc->Vector || box.Right <= box.Left || box.Bottom <= box.Top) return PrepareDC(dc);
  cairo_rectangle_int_t r{box.Left, box.Top, box.Width(), box.Height()};
  if (cairo_region_contains_rectangle(EffectiveClip(dc), &r) != CAIRO_REGION_OVERLAP_IN) return PrepareDC(dc);
  // The clip is reset only once. While Unclipped stays set, further drawings that lie wholly
  // inside reuse the unclipped context and write no clip changes to the page.
  if (!dc->Unclipped) {
    cairo_reset_clip(dc->Cr);
    dc->Unclipped = true;
  }
  dc->ClipDirty = false;  // the region just made is current; PrepareDC applies it
  return dc->Cr;
}

namespace {
// Counts the region's rectangles into GDI's kinds: none is NULLREGION, one is SIMPLEREGION, more
// is COMPLEXREGION.
int RegionKind(const cairo_region_t* r) {
  int n = cairo_region_num_rectangles(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The caller's clip in device coordinates, made when first narrowed.
cairo_region_t* OwnClip(HDC dc) {
  // The first narrowing starts from everything the DC may touch, Bounds moved back into device
  // coordinates. AND and DIFF then narrow what is visible now, not an empty region.
  if (!dc->S.Clip) {
    cairo_region_t* b = cairo_region_copy(dc->Bounds);
    cairo_region_translate(b, -dc->Origin.X, -dc->Origin.Y);
    dc->S.Clip = b;
  }
  dc->ClipDirty = true;
  return dc->S.Clip;
}

// A logical rectangle goes to device coordinates by mapping it to the surface and then taking the
// origin off again.
TRect DeviceRect(HDC dc, int l, int t, int r, int b) {
  TRect s = MapRect(dc, TRect{l, t, r, b});
  return TRect{s.Left - dc->Origin.X, s.Top - dc->Origin.Y, s.Right - dc->Origin.X,
               s.Bottom - dc->Origin.Y};
}
}  // namespace

int ExcludeVisibleRect(HDC dc, const TRect& r) { return ExcludeVisibleRects(dc, &r, 1); }

// The rectangles are in device coordinates and are shifted by Origin into surface coordinates.
// Empty or inverted ones are skipped, and with none left only the kind is reported. They are cut
// out of Bounds, which belongs to the DC and not to its state, so no later clip call brings the
// area back.
int ExcludeVisibleRects(HDC dc, const TRect* rects, int count) {
  if (!dc || (count > 0 && !rects)) return RGN_ERROR;
  std::vector<cairo_rectangle_int_t> boxes;
  boxes.reserve(static_cast<size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) {
    const TRect& r = rects[i];
    if (r.Width() > 0 && r.Height() > 0)
      boxes.push_back({r.Left + dc->Origin.X, r.Top + dc->Origin.Y, r.Width(), r.Height()});
  }
  if (!boxes.empty()) {
    cairo_region_t* cut = cairo_region_create_rectangles(boxes.data(), static_cast<int>(boxes.size()));
    cairo_region_subtract(dc->Bounds, cut);
    cairo_region_destroy(cut);
    dc->ClipDirty = true;
  }
  return RegionKind(EffectiveClip(dc));
}

int SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

// The region is taken in device coordinates. A null region with RGN_COPY removes the caller's clip
// and leaves only Bounds; with any other mode it is an error. RGN_COPY copies the region, so the
// caller keeps its own. The other modes combine into the state's clip, which is made from Bounds
// first when there is none.
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
  if (!dc) return RGN_ERROR;
  auto* r = dynamic_cast<TGdiRegion*>(rgn);
  dc->ClipDirty = true;
  if (!r) {
    if (mode != RGN_COPY) return RGN_ERROR;
    if (dc->S.Clip) cairo_region_destroy(dc->S.Clip);
    dc->S.Clip = nullptr;
  } else if (mode == RGN_COPY) {
    if (dc->S.Clip) cairo_region_destroy(dc->S.Clip);
    dc->S.Clip = cairo_region_copy(r->Rgn);
  } else {
    cairo_region_t* c = OwnClip(dc);
    switch (mode) {
      case RGN_AND: cairo_region_intersect(c, r->Rgn); break;
      case RGN_OR: cairo_region_union(c, r->Rgn); break;
      case RGN_XOR: cairo_region_xor(c, r->Rgn); break;
      case RGN_DIFF: cairo_region_subtract(c, r->Rgn); break;
      default: return RGN_ERROR;
    }
  }
  return RegionKind(EffectiveClip(dc));
}

// The logical rectangle is mapped to device coordinates first, so in a metric mode it narrows the
// clip by the matching pixels. A rectangle with no area leaves a NULLREGION.
int IntersectClipRect(HDC dc, int l, int t, int r, int b) {
  if (!dc) return RGN_ERROR;
  TRect d = DeviceRect(dc, l, t, r, b);
  cairo_rectangle_int_t cr{d.Left, d.Top, std::max(0, d.Width()), std::max(0, d.Height())};
  cairo_region_intersect_rectangle(OwnClip(dc), &cr);
  return RegionKind(EffectiveClip(dc));
}

// The rectangle is mapped the same way; an empty rectangle removes nothing.
int ExcludeClipRect(HDC dc, int l, int t, int r, int b) {
  if (!dc) return RGN_ERROR;
  TRect d = DeviceRect(dc, l, t, r, b);
  cairo_rectangle_int_t cr{d.Left, d.Top, std::max(0, d.Width()), std::max(0, d.Height())};
  cairo_region_subtract_rectangle(OwnClip(dc), &cr);
  return RegionKind(EffectiveClip(dc));
}

// dx and dy are logical units scaled to pixels: in MM_LOMETRIC at 96 dpi, an offset of 254 moves
// the clip by 96 pixels. Without a clip of the caller's there is nothing to move, and only the
// kind is returned.
int OffsetClipRgn(HDC dc, int dx, int dy) {
  if (!dc) return RGN_ERROR;
  if (dc->S.Clip) {
    cairo_region_translate(dc->S.Clip, Round(dx * ScaleX(dc)), Round(dy * ScaleY(dc)));
    dc->ClipDirty = true;
  }
  return RegionKind(EffectiveClip(dc));
}

// The effective clip's extents are taken from surface to device coordinates and then to logical
// ones. The corners are sorted again, since the metric modes flip y.
int GetClipBox(HDC dc, TRect* r) {
  if (!dc || !r) return RGN_ERROR;
  cairo_region_t* eff = EffectiveClip(dc);
  cairo_rectangle_int_t e;
  cairo_region_get_extents(eff, &e);
  TPoint pts[2] = {{e.x - dc->Origin.X, e.y - dc->Origin.Y},
                   {e.x + e.width - dc->Origin.X, e.y + e.height - dc->Origin.Y}};
  DPtoLP(dc, pts, 2);
  *r = TRect{std::min(pts[0].X, pts[1].X), std::min(pts[0].Y, pts[1].Y),
             std::max(pts[0].X, pts[1].X), std::max(pts[0].Y, pts[1].Y)};
  return RegionKind(eff);
}

// Returns -1 for a null DC or a handle that is not a region, and 0 with rgn untouched when no clip
// was selected. Otherwise rgn's contents are replaced by a copy of the clip in device coordinates,
// without Bounds or any excluded rectangles.
int GetClipRgn(HDC dc, HRGN rgn) {
  auto* r = dynamic_cast<TGdiRegion*>(rgn);
  if (!dc || !r) return -1;
  if (!dc->S.Clip) return 0;
  cairo_region_destroy(r->Rgn);
  r->Rgn = cairo_region_copy(dc->S.Clip);
  return 1;
}

// The point is mapped to surface coordinates, as the effective clip is, and rounded to a whole
// pixel.
BOOL PtVisible(HDC dc, int x, int y) {
  if (!dc) return FALSE_;
  return cairo_region_contains_point(EffectiveClip(dc), Round(MapX(dc, x)), Round(MapY(dc, y)))
             ? TRUE_ : FALSE_;
}

// Any overlap counts, so a rectangle only partly inside the clip is visible.
BOOL RectVisible(HDC dc, const TRect* r) {
  if (!dc || !r) return FALSE_;
  TRect s = MapRect(dc, *r);
  cairo_rectangle_int_t cr{s.Left, s.Top, s.Width(), s.Height()};
  return cairo_region_contains_rectangle(EffectiveClip(dc), &cr) != CAIRO_REGION_OVERLAP_OUT
             ? TRUE_ : FALSE_;
}

}  // namespace host
