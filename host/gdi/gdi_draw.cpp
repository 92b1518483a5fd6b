// Regions, shapes, pixels and blits with GDI's pixel rules.
//
// Coordinates are mapped to the surface first and every shape is built from
// whole pixels: Cairo (antialiasing off) samples pixel centres, so a path on
// integer corners covers exactly [Left, Right) x [Top, Bottom), and a path
// through pixel centres (x + 0.5) strokes the pixels GDI's pen would.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "host/gdi/gdiint.h"

namespace host {

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

// Maps a logical point through the DC's transform and snaps it to the nearest whole surface pixel;
// every pixel-exact drawing path below starts from these snapped points.
TPoint MapPoint(HDC dc, int x, int y) { return TPoint{Round(MapX(dc, x)), Round(MapY(dc, y))}; }

// Null for a handle that is not a region; every region call below turns that into its error
// result.
TGdiRegion* AsRegion(HRGN r) { return dynamic_cast<TGdiRegion*>(r); }

// FillRect and friends also take (HBRUSH)(COLOR_xxx + 1), as on the platform.
TGdiBrush* AsBrush(HBRUSH b) {
  // Small handle values 1 to 31 are read as a system colour index plus one, so (HBRUSH)(5 + 1)
  // yields the system brush for index 5; any other value must be a real brush object or the result
  // is null.
  auto v = reinterpret_cast<std::uintptr_t>(b);
  if (v >= 1 && v <= 31) return static_cast<TGdiBrush*>(GetSysColorBrush(static_cast<int>(v - 1)));
  return dynamic_cast<TGdiBrush*>(b);
}

// Builds an 8x8 tile for a hatch style. Set pixels take the brush colour and the rest are zero, so
// the tile lets whatever lies beneath show through. Lines sit on row 7 or column 7, and diagonals
// on x == y or x == 7 - y. Any style not matched by a case draws both diagonals. The caller owns
// the returned surface.
cairo_surface_t* HatchSurface(int hatch, COLORREF c) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  // Flush before touching the data directly, and mark dirty afterwards, as Cairo requires around
  // direct access to an image surface's memory.
  cairo_surface_flush(s);
  auto* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  std::uint32_t px = ColorToPixel(c);
  for (int y = 0; y < 8; ++y) {
    // Rows are addressed by the surface's stride, which may be wider than 8 * 4 bytes.
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < 8; ++x) {
      bool on = false;
      switch (hatch) {
        case HS_HORIZONTAL: on = y == 7; break;
        case HS_VERTICAL: on = x == 7; break;
        case HS_FDIAGONAL: on = x == y; break;
        case HS_BDIAGONAL: on = x == 7 - y; break;
        case HS_CROSS: on = x == 7 || y == 7; break;
        default: on = x == y || x == 7 - y; break;
      }
      row[x] = on ? px : 0;
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// Fills the current path with a brush; the path is consumed.
void FillWithBrush(HDC dc, cairo_t* cr, TGdiBrush* b) {
  // A missing or hollow brush still clears the path, so the next shape does not inherit it.
  if (!b || b->Style == BS_NULL) {
    cairo_new_path(cr);
    return;
  }
  if (b->Style == BS_SOLID) {
    SetSourceColor(cr, b->Color);
    cairo_fill(cr);
    return;
  }
  cairo_surface_t* tile = nullptr;
  if (b->Style == BS_HATCHED) {
    // A hatched brush paints the DC's background colour under the hatch when the background mode
    // is opaque; fill_preserve keeps the path for the hatch pass.
    if (dc->S.BkMode == OPAQUE) {
      SetSourceColor(cr, dc->S.BkColor);
      cairo_fill_preserve(cr);
    }
    tile = HatchSurface(b->Hatch, b->Color);
  } else {
    // The extra reference balances the cairo_surface_destroy at the end, so the brush keeps its
    // own pattern surface.
    tile = cairo_surface_reference(b->Pattern);
  }
  cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_matrix_t m;
  // A pattern matrix maps user space to pattern space, so tile pixel (0, 0) lands at user point
  // Origin + BrushOrg. With Origin (10, 0) and BrushOrg (3, 0) the tile repeats from x = 13. This
  // keeps patterns aligned across separate fills.
  cairo_matrix_init_translate(&m, -(dc->Origin.X + dc->S.BrushOrg.X), -(dc->Origin.Y + dc->S.BrushOrg.Y));
  cairo_pattern_set_matrix(p, &m);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The pattern holds its own reference to the tile, so both can be released once the fill is
  // done.
  cairo_pattern_destroy(p);
  cairo_surface_destroy(tile);
}

// Solid fills of whole-pixel boxes make up most of a window's paint. On an
// image they are stored straight into the pixels: an opaque colour drawn
// over anything is that colour, so the picture is Cairo's, without a trip
// through its compositor for every bevel line. False when the target or the
// context's operator asks for Cairo.
bool StoreSolidBoxes(HDC dc, const TRect* boxes, int n, COLORREF color) {
  cairo_surface_t* s = dc->Surface;
  // Only 32-bit image surfaces qualify; any other target or format returns false, and the caller
  // draws through Cairo instead.
  if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  cairo_format_t format = cairo_image_surface_get_format(s);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return false;
  // Any operator but OVER, for example one left by a mix mode, could give a different result than
  // a plain store, so those go through Cairo.
  if (cairo_get_operator(dc->Cr) != CAIRO_OPERATOR_OVER) return false;
  cairo_region_t* clip = EffectiveClip(dc);
  std::uint32_t px = ColorToPixel(color);
  unsigned char* data = nullptr;
  int stride = 0;
  // Flushes and fetches the pixel pointer only on the first box actually written, so a call whose
  // boxes all fall outside the clip never touches the surface.
  auto store = [&](const cairo_rectangle_int_t& c) {
    if (!data) {
      cairo_surface_flush(s);
      data = cairo_image_surface_get_data(s);
      stride = cairo_image_surface_get_stride(s);
    }
    // Each row of the box gets the colour word written directly; c has already been cut to the
    // clip, so only pixels inside the clip change.
    for (int y = c.y; y < c.y + c.height; ++y)
      std::fill_n(reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride) + c.x, c.width, px);
  };
  for (int i = 0; i < n; ++i) {
    const TRect& r = boxes[i];
    // Empty or inverted boxes are skipped.
    if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
    cairo_rectangle_int_t rr{r.Left, r.Top, r.Width(), r.Height()};
    // Three cases. A box wholly outside the clip is skipped. A box wholly inside is stored in one
    // go. A box partly inside is cut into the clip's own rectangles by intersecting a one-box
    // region with it.
    switch (cairo_region_contains_rectangle(clip, &rr)) {
      case CAIRO_REGION_OVERLAP_OUT: break;
      case CAIRO_REGION_OVERLAP_IN: store(rr); break;
      default: {
        cairo_region_t* part = cairo_region_create_rectangle(&rr);
        cairo_region_intersect(part, clip);
        for (int k = 0, m = cairo_region_num_rectangles(part); k < m; ++k) {
          cairo_rectangle_int_t c;
          cairo_region_get_rectangle(part, k, &c);
          store(c);
        }
        cairo_region_destroy(part);
      }
    }
  }
  // The surface is marked dirty only if pixels were written. True is returned even when every box
  // was clipped away, so the caller does not draw again.
  if (data) cairo_surface_mark_dirty(s);
  return true;
}

// r is in surface pixels. A solid brush tries the direct store first; any other brush, or a
// refused store, is filled through the prepared Cairo context.
void FillSurfaceRect(HDC dc, const TRect& r, TGdiBrush* b) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  if (b && b->Style == BS_SOLID && StoreSolidBoxes(dc, &r, 1, b->Color)) return;
  cairo_t* cr = PrepareDCFor(dc, r);
  cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
  FillWithBrush(dc, cr, b);
}

// Sets colour and operator for a pen or brush under the DC's mix mode;
// false when nothing is to be drawn (R2_NOP). Exact for copy, black, white,
// invert and XOR with black or white; the other mixes are the nearest blend.
bool ApplyMix(HDC dc, cairo_t* cr, COLORREF c) {
  // The operator stays set on the context after return; every caller here puts it back to OVER
  // once its fill or stroke is done. Example: R2_NOTCOPYPEN with red 0x0000FF draws 0xFFFF00.
  cairo_operator_t op = CAIRO_OPERATOR_OVER;
  switch (dc->S.Rop2) {
    case R2_NOP: return false;
    case R2_BLACK: c = 0; break;
    case R2_WHITE: c = 0xFFFFFF; break;
    case R2_NOTCOPYPEN: c = ~c & 0xFFFFFF; break;
    // Difference with white gives 255 minus each channel, which is the inversion R2_NOT asks for,
    // whatever the pen colour.
    case R2_NOT: c = 0xFFFFFF; op = CAIRO_OPERATOR_DIFFERENCE; break;
    case R2_XORPEN: op = CAIRO_OPERATOR_DIFFERENCE; break;
    case R2_NOTXORPEN: c = ~c & 0xFFFFFF; op = CAIRO_OPERATOR_DIFFERENCE; break;
    case R2_MASKPEN: op = CAIRO_OPERATOR_DARKEN; break;
    case R2_MERGEPEN: op = CAIRO_OPERATOR_LIGHTEN; break;
    default: break;
  }
  cairo_set_operator(cr, op);
  SetSourceColor(cr, c);
  return true;
}

// A pen plus its width in surface pixels. Null() is true both for no pen and for PS_NULL; such a
// pen draws no outline.
struct TPenInfo {
  TGdiPen* Pen;
  int Width;  // device pixels
  bool Null() const { return !Pen || Pen->Style == PS_NULL; }
};

TPenInfo CurrentPen(HDC dc) {
  auto* p = static_cast<TGdiPen*>(dc->S.Pen);
  // The logical width is scaled by the horizontal scale and rounded, never below 1: width 3 at
  // scale 1.5 gives lround(4.5) = 5. A pen of logical width 0 or 1 stays exactly one pixel at any
  // scale, and no pen reports width 1.
  int w = p ? std::max(1, Round(p->Width * ScaleX(dc))) : 1;
  if (p && p->Width <= 1) w = 1;
  return TPenInfo{p, w};
}

// On/off run lengths of the cosmetic pen styles.
const std::vector<int>* StylePattern(int style) {
  // Lengths are in pixels, alternating on and off and starting with on; dash has a period of 24,
  // of which 18 pixels are drawn.
  static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6},
      dashDotDot{9, 3, 3, 3, 3, 3}, alternate{1, 1};
  switch (style) {
    case PS_DASH: return &dash;
    case PS_DOT: return &dot;
    case PS_DASHDOT: return &dashDot;
    case PS_DASHDOTDOT: return &dashDotDot;
    case PS_ALTERNATE: return &alternate;
    default: return nullptr;
  }
}

// Collects the pixels of 1-pixel-wide lines (Bresenham), the on pixels and,
// for styled pens, the off ones that an opaque background fills.
class TPixelLine {
public:
  // The pattern is null for solid and other unlisted styles, so every plotted pixel is then on.
  TPixelLine(HDC dc, cairo_t* cr) : FDc(dc), FCr(cr), FPen(CurrentPen(dc)) {
    FPattern = FPen.Pen ? StylePattern(FPen.Pen->Style) : nullptr;
  }
  // from and to in surface pixels; the end point is left out unless asked for.
  void Add(TPoint a, TPoint b, bool includeEnd) {
    // Integer Bresenham with dy kept negative and err = dx + dy. Example from (0,0) to (3,1): dx
    // 3, dy -1, err 2. It plots (0,0), (1,0) and (2,1), and stops at (3,1) unless includeEnd is
    // set.
    int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
    int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
    int err = dx + dy;
    int x = a.X, y = a.Y;
    for (;;) {
      bool end = x == b.X && y == b.Y;
      // Leaving the end out means a vertex shared by two consecutive segments is plotted once, by
      // the segment that starts there.
      if (end && !includeEnd) break;
      Plot(x, y);
      if (end) break;
      int e2 = 2 * err;
      // Both tests can pass in one step, which gives a diagonal move.
      if (e2 >= dy) { err += dy; x += sx; }
      if (e2 <= dx) { err += dx; y += sy; }
    }
  }
  void Finish() {
    // Adds the still-open run rectangle to the path before anything is filled.
    FlushRun();
    if (!FOff.empty() && FDc->S.BkMode == OPAQUE) {
      for (auto& p : FOff) cairo_rectangle(FCr, p.X, p.Y, 1, 1);
      if (ApplyMix(FDc, FCr, FDc->S.BkColor)) cairo_fill(FCr);
      cairo_new_path(FCr);
    }
    // The pen colour is applied only when at least one on pixel was plotted. The operator is then
    // reset so later drawing on this context composites normally.
    if (FHasOn && ApplyMix(FDc, FCr, FPen.Pen->Color)) cairo_fill(FCr);
    cairo_new_path(FCr);
    cairo_set_operator(FCr, CAIRO_OPERATOR_OVER);
  }

private:
  void Plot(int x, int y) {
    bool on = true;
    if (FPattern) {
      int period = 0;
      for (int v : *FPattern) period += v;
      // FStep runs across every segment added, so a dash pattern continues around corners instead
      // of restarting. The position within one period is walked through the run lengths, and an
      // even run index means on. Example with dot {3, 3}: step 4 gives pos 4, which passes the
      // first run of 3 and leaves pos 1 in run 1, so the pixel is off.
      int pos = FStep++ % period, i = 0;
      while (pos >= (*FPattern)[size_t(i)]) pos -= (*FPattern)[size_t(i++)];
      on = (i % 2) == 0;
    }
    if (on) {
      On(x, y);
      FHasOn = true;
    } else {
      FOff.push_back({x, y});
    }
  }
  // Pixels that continue a straight run go into one rectangle: a grid's
  // lines are long and straight, and a box per pixel made cairo's fill the
  // bulk of a grid repaint. Every plotted pixel still lies in exactly one
  // rectangle, so each pixel is covered as often as before, whatever the
  // fill rule: the picture is the same.
  void On(int x, int y) {
    // A single pixel may grow either way, but a longer run only along its own direction. Example:
    // (5,2), (6,2) and (7,2) become one rectangle [5,8) x [2,3); a following pixel at (7,3)
    // flushes it and starts a new run.
    if (FRunLen > 0) {
      const bool horz = FRunLen == 1 || FRun.Top == FRun.Bottom - 1;
      const bool vert = FRunLen == 1 || FRun.Left == FRun.Right - 1;
      if (horz && y == FRun.Top && (x == FRun.Right || x == FRun.Left - 1)) {
        // A run can grow at either end, because lines may be traced right to left or bottom to
        // top.
        x == FRun.Right ? ++FRun.Right : --FRun.Left;
        ++FRunLen;
        return;
      }
      if (vert && x == FRun.Left && (y == FRun.Bottom || y == FRun.Top - 1)) {
        y == FRun.Bottom ? ++FRun.Bottom : --FRun.Top;
        ++FRunLen;
        return;
      }
      FlushRun();
    }
    FRun = TRect{x, y, x + 1, y + 1};
    FRunLen = 1;
  }
  void FlushRun() {
    // Nothing is added when no run is open, so FlushRun may be called at any time.
    if (FRunLen == 0) return;
    cairo_rectangle(FCr, FRun.Left, FRun.Top, FRun.Width(), FRun.Height());
    FRunLen = 0;
  }
  // FRun is meaningful only while FRunLen > 0.
  TRect FRun;
  int FRunLen = 0;
  HDC FDc;
  cairo_t* FCr;
  TPenInfo FPen;
  const std::vector<int>* FPattern = nullptr;
  int FStep = 0;
  bool FHasOn = false;
  // Off pixels are kept for the opaque background pass in Finish.
  std::vector<TPoint> FOff;
};

// Wide pens are stroked as real Cairo lines through pixel centres, with round caps and joins; the
// width is in surface pixels. A closed outline joins its last point back to the first.
void StrokeWide(HDC dc, cairo_t* cr, const TPenInfo& pen, bool closed) {
  if (closed) cairo_close_path(cr);
  cairo_set_line_width(cr, pen.Width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (ApplyMix(dc, cr, pen.Pen->Color)) cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// Points are logical, and each is mapped to the surface before use. Fewer than two points or a
// null pen draw nothing.
void PolyOutline(HDC dc, const TPoint* pts, int count, bool closed) {
  TPenInfo pen = CurrentPen(dc);
  if (pen.Null() || count < 2) return;
  cairo_t* cr = PrepareDC(dc);
  if (pen.Width > 1) {
    for (int i = 0; i < count; ++i) {
      TPoint p = MapPoint(dc, pts[i].X, pts[i].Y);
      // The +0.5 puts the wide stroke's centre line through pixel centres.
      if (i == 0) cairo_move_to(cr, p.X + 0.5, p.Y + 0.5);
      else cairo_line_to(cr, p.X + 0.5, p.Y + 0.5);
    }
    StrokeWide(dc, cr, pen, closed);
    return;
  }
  TPixelLine line(dc, cr);
  // Every segment omits its end point, so an open polyline never plots its final point, and a
  // closed one plots each vertex once.
  for (int i = 1; i < count; ++i)
    line.Add(MapPoint(dc, pts[i - 1].X, pts[i - 1].Y), MapPoint(dc, pts[i].X, pts[i].Y), false);
  if (closed)
    line.Add(MapPoint(dc, pts[count - 1].X, pts[count - 1].Y), MapPoint(dc, pts[0].X, pts[0].Y), false);
  line.Finish();
}

// A unit circle drawn under a translate and scale becomes an ellipse of radii rx and ry.
// save/restore removes the transform again, while the path, which Cairo stores in device space,
// keeps its shape.
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Radii are floored at 0.01 because a zero scale makes the matrix singular, which Cairo treats
  // as an error.
  cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

// Radii are clamped to half the box, so a corner ellipse larger than the box gives a stadium
// shape; a zero or negative radius falls back to a plain rectangle.
void RoundRectPath(cairo_t* cr, double l, double t, double r, double b, double rx, double ry) {
  rx = std::min(rx, (r - l) / 2);
  ry = std::min(ry, (b - t) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    return;
  }
  auto corner = [&](double cx, double cy, double a0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // cairo_arc first draws a line from the current point to the arc's start, so four quarter arcs
    // produce the straight edges between corners. With y pointing down, the corners run top right,
    // bottom right, bottom left, top left.
    cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
    cairo_restore(cr);
  };
  cairo_new_sub_path(cr);
  corner(r - rx, t + ry, -M_PI / 2);
  corner(r - rx, b - ry, 0);
  corner(l + rx, b - ry, M_PI / 2);
  corner(l + rx, t + ry, M_PI);
  cairo_close_path(cr);
}

// Rasterises a path (already in the context) into a region of whole pixels.
cairo_region_t* PathToRegion(cairo_t* src, const TRect& box) {
  // The caller owns the returned region. The source path is consumed in every case, including the
  // empty box.
  cairo_region_t* rgn = cairo_region_create();
  int w = box.Width(), h = box.Height();
  if (w <= 0 || h <= 0) {
    cairo_new_path(src);
    return rgn;
  }
  // The mask covers only box, so coverage outside it is dropped. With antialiasing off, each mask
  // byte is either 0 or fully set.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, -box.Left, -box.Top);
  cairo_path_t* path = cairo_copy_path(src);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
  // The source's fill rule is copied, which is how CreatePolygonRgn's WINDING or even-odd choice
  // reaches the mask.
  cairo_set_fill_rule(cr, cairo_get_fill_rule(src));
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_new_path(src);
  cairo_surface_flush(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  int stride = cairo_image_surface_get_stride(mask);
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = data + y * stride;
    // Each row is scanned for runs of set bytes, and each run becomes a one-pixel-tall rectangle.
    // Example: row bytes 0, 255, 255, 0, 255 with box.Left 10 on row 0 give [11,13) and [14,15).
    for (int x = 0; x < w;) {
      if (!row[x]) { ++x; continue; }
      int x0 = x;
      while (x < w && row[x]) ++x;
      cairo_rectangle_int_t r{box.Left + x0, box.Top + y, x - x0, 1};
      cairo_region_union_rectangle(rgn, &r);
    }
  }
  cairo_surface_destroy(mask);
  return rgn;
}

// A scratch context for building region paths.
cairo_t* ScratchContext() {
  // One shared 1x1 surface serves only as a target for building paths; nothing is drawn on it.
  // Each call returns a new context that the caller must destroy.
  static cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  return cairo_create(s);
}

HRGN NewRegion(cairo_region_t* r) {
  // Takes ownership of r, releasing the region the new object already held.
  auto* g = new TGdiRegion;
  cairo_region_destroy(g->Rgn);
  g->Rgn = r;
  return g;
}

int RegionKind(const cairo_region_t* r) {
  int n = cairo_region_num_rectangles(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Orders the corners so that reversed rectangles give the same box: (10, 5, 0, 0) becomes (0, 0,
// 10, 5).
TRect Normal(int l, int t, int r, int b) {
  return TRect{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

}  // namespace

// ---- regions ---------------------------------------------------------------------------

HRGN CreateRectRgn(int l, int t, int r, int b) {
  // Equal edges give an empty region rather than an error.
  TRect n = Normal(l, t, r, b);
  cairo_rectangle_int_t cr{n.Left, n.Top, n.Width(), n.Height()};
  return NewRegion(cairo_region_create_rectangle(&cr));
}

HRGN CreateRectRgnIndirect(const TRect* r) {
  return r ? CreateRectRgn(r->Left, r->Top, r->Right, r->Bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  TRect n = Normal(l, t, r, b);
  cairo_t* cr = ScratchContext();
  // w and h are the corner ellipse's full width and height, so they are halved to radii.
  RoundRectPath(cr, n.Left, n.Top, n.Right, n.Bottom, w / 2.0, h / 2.0);
  HRGN g = NewRegion(PathToRegion(cr, n));
  cairo_destroy(cr);
  return g;
}

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  TRect n = Normal(l, t, r, b);
  cairo_t* cr = ScratchContext();
  // The ellipse touches the box edges, so the region holds the pixels whose centres fall inside
  // it.
  EllipsePath(cr, (n.Left + n.Right) / 2.0, (n.Top + n.Bottom) / 2.0, n.Width() / 2.0, n.Height() / 2.0);
  HRGN g = NewRegion(PathToRegion(cr, n));
  cairo_destroy(cr);
  return g;
}

HRGN CreateEllipticRgnIndirect(const TRect* r) {
  return r ? CreateEllipticRgn(r->Left, r->Top, r->Right, r->Bottom) : nullptr;
}

HRGN CreatePolygonRgn(const TPoint* pts, int count, int fillMode) {
  // Too few points give an empty region object, not a null handle.
  if (!pts || count < 3) return NewRegion(cairo_region_create());
  // The box uses the extreme coordinates as its right and bottom edges. A pixel in that last
  // column or row has its centre beyond every vertex, so no covered pixel is lost. The points are
  // used unmapped.
  TRect box{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
  cairo_t* cr = ScratchContext();
  for (int i = 0; i < count; ++i) {
    box.Left = std::min(box.Left, pts[i].X);
    box.Top = std::min(box.Top, pts[i].Y);
    box.Right = std::max(box.Right, pts[i].X);
    box.Bottom = std::max(box.Bottom, pts[i].Y);
    if (i == 0) cairo_move_to(cr, pts[i].X, pts[i].Y);
    else cairo_line_to(cr, pts[i].X, pts[i].Y);
  }
  cairo_close_path(cr);
  // Any mode other than WINDING uses even-odd.
  cairo_set_fill_rule(cr, fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  HRGN g = NewRegion(PathToRegion(cr, box));
  cairo_destroy(cr);
  return g;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  auto *d = AsRegion(dest), *ra = AsRegion(a), *rb = AsRegion(b);
  if (!d || !ra || (mode != RGN_COPY && !rb)) return RGN_ERROR;
  // The result is built on copies and only then replaces dest, so dest may be the same handle as a
  // or b. RGN_COPY never reads b, which may then be null.
  cairo_region_t* res = cairo_region_copy(ra->Rgn);
  switch (mode) {
    case RGN_AND: cairo_region_intersect(res, rb->Rgn); break;
    case RGN_OR: cairo_region_union(res, rb->Rgn); break;
    case RGN_XOR: cairo_region_xor(res, rb->Rgn); break;
    case RGN_DIFF: cairo_region_subtract(res, rb->Rgn); break;
    case RGN_COPY: break;
    // An unknown mode leaves dest unchanged.
    default: cairo_region_destroy(res); return RGN_ERROR;
  }
  cairo_region_destroy(d->Rgn);
  d->Rgn = res;
  return RegionKind(res);
}

BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b) {
  auto* g = AsRegion(rgn);
  if (!g) return FALSE_;
  TRect n = Normal(l, t, r, b);
  cairo_rectangle_int_t cr{n.Left, n.Top, n.Width(), n.Height()};
  cairo_region_destroy(g->Rgn);
  g->Rgn = cairo_region_create_rectangle(&cr);
  return TRUE_;
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  auto* g = AsRegion(rgn);
  if (!g) return RGN_ERROR;
  // Translates in place; the kind does not change.
  cairo_region_translate(g->Rgn, dx, dy);
  return RegionKind(g->Rgn);
}

int GetRgnBox(HRGN rgn, TRect* r) {
  auto* g = AsRegion(rgn);
  if (!g || !r) return RGN_ERROR;
  cairo_rectangle_int_t e;
  // The extents of all the region's rectangles, converted to right and bottom edges.
  cairo_region_get_extents(g->Rgn, &e);
  *r = TRect{e.x, e.y, e.x + e.width, e.y + e.height};
  return RegionKind(g->Rgn);
}

// Returns the region's rectangles in Cairo's order, with right and bottom exclusive; an invalid
// handle gives an empty list.
std::vector<TRect> RegionRects(HRGN rgn) {
  std::vector<TRect> out;
  auto* g = AsRegion(rgn);
  if (!g) return out;
  const int n = cairo_region_num_rectangles(g->Rgn);
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(g->Rgn, i, &c);
    out.push_back(TRect{c.x, c.y, c.x + c.width, c.y + c.height});
  }
  return out;
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  auto* g = AsRegion(rgn);
  return g && cairo_region_contains_point(g->Rgn, x, y) ? TRUE_ : FALSE_;
}

BOOL RectInRegion(HRGN rgn, const TRect* r) {
  auto* g = AsRegion(rgn);
  if (!g || !r) return FALSE_;
  TRect n = Normal(r->Left, r->Top, r->Right, r->Bottom);
  cairo_rectangle_int_t cr{n.Left, n.Top, n.Width(), n.Height()};
  // Any overlap, even a partial one, counts as inside.
  return cairo_region_contains_rectangle(g->Rgn, &cr) != CAIRO_REGION_OVERLAP_OUT ? TRUE_ : FALSE_;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto *ra = AsRegion(a), *rb = AsRegion(b);
  // Two invalid handles compare unequal.
  return ra && rb && cairo_region_equal(ra->Rgn, rb->Rgn) ? TRUE_ : FALSE_;
}

namespace {
// All rectangles are mapped, added to one path and filled once, so a pattern brush stays
// continuous across them and keeps its brush-origin alignment.
void FillRegionWith(HDC dc, const cairo_region_t* rgn, TGdiBrush* b) {
  cairo_t* cr = PrepareDC(dc);
  int n = cairo_region_num_rectangles(rgn);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(rgn, i, &r);
    TRect s = MapRect(dc, TRect{r.x, r.y, r.x + r.width, r.y + r.height});
    cairo_rectangle(cr, s.Left, s.Top, s.Width(), s.Height());
  }
  FillWithBrush(dc, cr, b);
}
}  // namespace

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
  auto* g = AsRegion(rgn);
  if (!dc || !g) return FALSE_;
  FillRegionWith(dc, g->Rgn, AsBrush(brush));
  return TRUE_;
}

BOOL PaintRgn(HDC dc, HRGN rgn) {
  if (!dc) return FALSE_;
  // Uses the brush selected into the DC.
  return FillRgn(dc, rgn, dc->S.Brush);
}

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h) {
  auto* g = AsRegion(rgn);
  if (!dc || !g) return FALSE_;
  // The frame is what is left of the region after it shrinks by (w, h).
  cairo_region_t* inner = cairo_region_copy(g->Rgn);
  // A pixel stays in inner only if the pixels w to either side and h above and below are in the
  // region too. Example: the rectangle [0,10) x [0,10) with w 2 and h 1 leaves inner [2,8) x
  // [1,9). The frame is then two pixels wide at the sides and one pixel tall at top and bottom.
  const int shifts[4][2] = {{w, 0}, {-w, 0}, {0, h}, {0, -h}};
  for (auto& s : shifts) {
    cairo_region_t* moved = cairo_region_copy(g->Rgn);
    cairo_region_translate(moved, s[0], s[1]);
    cairo_region_intersect(inner, moved);
    cairo_region_destroy(moved);
  }
  cairo_region_t* frame = cairo_region_copy(g->Rgn);
  cairo_region_subtract(frame, inner);
  FillRegionWith(dc, frame, AsBrush(brush));
  cairo_region_destroy(frame);
  cairo_region_destroy(inner);
  return TRUE_;
}

BOOL InvertRgn(HDC dc, HRGN rgn) {
  auto* g = AsRegion(rgn);
  if (!dc || !g) return FALSE_;
  int n = cairo_region_num_rectangles(g->Rgn);
  // Region rectangles do not overlap, so each pixel is inverted exactly once; InvertRect maps the
  // coordinates itself.
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(g->Rgn, i, &r);
    TRect t{r.x, r.y, r.x + r.width, r.y + r.height};
    InvertRect(dc, &t);
  }
  return TRUE_;
}

// ---- rectangles and shapes ---------------------------------------------------------------

int FillRect(HDC dc, const TRect* r, HBRUSH brush) {
  // Returns 1 whenever dc and r are given, even if nothing was drawn.
  if (!dc || !r) return 0;
  FillSurfaceRect(dc, MapRect(dc, *r), AsBrush(brush));
  return 1;
}

int FrameRect(HDC dc, const TRect* r, HBRUSH brush) {
  if (!dc || !r) return 0;
  TRect s = MapRect(dc, *r);
  if (s.Width() <= 0 || s.Height() <= 0) return 1;
  TGdiBrush* b = AsBrush(brush);
  // Four sides that do not overlap, so no fill rule can punch a hole where
  // two would meet; a frame two pixels thin or less is the whole box.
  const TRect sides[4] = {{s.Left, s.Top, s.Right, s.Top + 1},
                          {s.Left, s.Bottom - 1, s.Right, s.Bottom},
                          {s.Left, s.Top + 1, s.Left + 1, s.Bottom - 1},
                          {s.Right - 1, s.Top + 1, s.Right, s.Bottom - 1}};
  // Example: in a 2 x 5 box the side strips would be empty or overlapping, so the whole box is
  // filled instead.
  bool thin = s.Width() <= 2 || s.Height() <= 2;
  const TRect* boxes = thin ? &s : sides;
  int n = thin ? 1 : 4;
  if (b && b->Style == BS_SOLID && StoreSolidBoxes(dc, boxes, n, b->Color)) return 1;
  cairo_t* cr = PrepareDC(dc);
  for (int i = 0; i < n; ++i) cairo_rectangle(cr, boxes[i].Left, boxes[i].Top, boxes[i].Width(), boxes[i].Height());
  FillWithBrush(dc, cr, b);
  return 1;
}

// Difference with white turns each channel c into 255 - c, so a second call on the same rectangle
// restores it.
BOOL InvertRect(HDC dc, const TRect* r) {
  if (!dc || !r) return FALSE_;
  TRect s = MapRect(dc, *r);
  cairo_t* cr = PrepareDC(dc);
  cairo_rectangle(cr, s.Left, s.Top, s.Width(), s.Height());
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  return TRUE_;
}

BOOL Rectangle(HDC dc, int l, int t, int r, int b) {
  if (!dc) return FALSE_;
  TRect s = MapRect(dc, TRect{l, t, r, b});
  TPenInfo pen = CurrentPen(dc);
  auto* brush = static_cast<TGdiBrush*>(dc->S.Brush);
  // Example with a null pen: Rectangle(0, 0, 10, 10) fills [0,9) x [0,9).
  if (pen.Null()) {
    // Without a pen the fill is one pixel smaller, as on the platform.
    FillSurfaceRect(dc, TRect{s.Left, s.Top, s.Right - 1, s.Bottom - 1}, brush);
    return TRUE_;
  }
  // Empty boxes return TRUE here; the null-pen case above has already handed its box to
  // FillSurfaceRect, which ignores empty ones.
  if (s.Width() <= 0 || s.Height() <= 0) return TRUE_;
  cairo_t* cr = PrepareDC(dc);
  if (pen.Width > 1) {
    double w = pen.Width;
    bool inside = pen.Pen->Style == PS_INSIDEFRAME;
    // PS_INSIDEFRAME insets by half the width so the whole stroke stays in the box. Otherwise the
    // stroke is centred on the outer pixel row and half of it lies outside. Example for width 4
    // and box [0,20): the inside-frame path sits at 2 and 18, the other at 0.5 and 19.5.
    double inset = inside ? w / 2 : 0.5;
    // The interior fill is inset one pixel on every side and drawn before the stroke, which then
    // covers the border.
    FillSurfaceRect(dc, TRect{s.Left + 1, s.Top + 1, s.Right - 1, s.Bottom - 1}, brush);
    cairo_rectangle(cr, s.Left + inset, s.Top + inset, s.Width() - 2 * inset, s.Height() - 2 * inset);
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    if (ApplyMix(dc, cr, pen.Pen->Color)) cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    return TRUE_;
  }
  FillSurfaceRect(dc, TRect{s.Left + 1, s.Top + 1, s.Right - 1, s.Bottom - 1}, brush);
  TPixelLine line(dc, cr);
  // The corners are the outermost pixels, hence Right - 1 and Bottom - 1. Each side leaves its end
  // out, so each corner is plotted once, by the side that starts there.
  TPoint a{s.Left, s.Top}, bb{s.Right - 1, s.Top}, c{s.Right - 1, s.Bottom - 1}, d{s.Left, s.Bottom - 1};
  // A box one pixel wide or tall is a single line, drawn with its end included so the last pixel
  // is not lost.
  if (s.Width() == 1 || s.Height() == 1) {
    line.Add(a, c, true);
  } else {
    line.Add(a, bb, false);
    line.Add(bb, c, false);
    line.Add(c, d, false);
    line.Add(d, a, false);
  }
  line.Finish();
  return TRUE_;
}

namespace {
// path is called twice because the fill consumes it: once for the brush fill and once for the pen
// stroke, both at the same inset. The inset is 0.5 for a thin pen, which puts the path through the
// centres of the outermost pixels. A wide PS_INSIDEFRAME pen uses half its width, and with no pen
// the inset is one pixel.
void ShapeWithPen(HDC dc, const TRect& s, const std::function<void(cairo_t*, double)>& path) {
  cairo_t* cr = PrepareDC(dc);
  TPenInfo pen = CurrentPen(dc);
  auto* brush = static_cast<TGdiBrush*>(dc->S.Brush);
  if (s.Width() <= 0 || s.Height() <= 0) return;
  // The outline runs through the centres of the outermost pixels.
  double inset = pen.Null() ? 1.0 : (pen.Width > 1 && pen.Pen->Style == PS_INSIDEFRAME ? pen.Width / 2.0 : 0.5);
  path(cr, inset);
  FillWithBrush(dc, cr, brush);
  if (pen.Null()) return;
  path(cr, inset);
  cairo_set_line_width(cr, pen.Width);
  if (ApplyMix(dc, cr, pen.Pen->Color)) cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}
}  // namespace

BOOL Ellipse(HDC dc, int l, int t, int r, int b) {
  if (!dc) return FALSE_;
  TRect s = MapRect(dc, TRect{l, t, r, b});
  ShapeWithPen(dc, s, [&](cairo_t* cr, double inset) {
    // Example: box [0,10) with a thin pen has centre 5 and radius 4.5, so the outline passes
    // through 0.5 and 9.5, the centres of pixels 0 and 9.
    EllipsePath(cr, (s.Left + s.Right) / 2.0, (s.Top + s.Bottom) / 2.0, s.Width() / 2.0 - inset,
                s.Height() / 2.0 - inset);
  });
  return TRUE_;
}

BOOL RoundRect(HDC dc, int l, int t, int r, int b, int w, int h) {
  if (!dc) return FALSE_;
  TRect s = MapRect(dc, TRect{l, t, r, b});
  // w and h are logical corner diameters, scaled per axis and halved to radii; RoundRectPath then
  // clamps them.
  double rx = w * ScaleX(dc) / 2.0, ry = h * ScaleY(dc) / 2.0;
  ShapeWithPen(dc, s, [&](cairo_t* cr, double inset) {
    RoundRectPath(cr, s.Left + inset, s.Top + inset, s.Right - inset, s.Bottom - inset, rx, ry);
  });
  return TRUE_;
}

BOOL Polygon(HDC dc, const TPoint* pts, int count) {
  if (!dc || !pts || count < 2) return FALSE_;
  cairo_t* cr = PrepareDC(dc);
  // The fill path uses integer corners without +0.5, so it covers the pixels whose centres lie
  // inside the polygon. The outline is then drawn on top from the same logical points.
  for (int i = 0; i < count; ++i) {
    TPoint p = MapPoint(dc, pts[i].X, pts[i].Y);
    if (i == 0) cairo_move_to(cr, p.X, p.Y);
    else cairo_line_to(cr, p.X, p.Y);
  }
  cairo_close_path(cr);
  // The DC's polygon fill mode picks the rule; anything but WINDING is even-odd.
  cairo_set_fill_rule(cr, dc->S.PolyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING
                                                        : CAIRO_FILL_RULE_EVEN_ODD);
  FillWithBrush(dc, cr, static_cast<TGdiBrush*>(dc->S.Brush));
  PolyOutline(dc, pts, count, true);
  return TRUE_;
}

BOOL Polyline(HDC dc, const TPoint* pts, int count) {
  if (!dc || !pts || count < 2) return FALSE_;
  PolyOutline(dc, pts, count, false);
  return TRUE_;
}

BOOL MoveToEx(HDC dc, int x, int y, TPoint* old) {
  if (!dc) return FALSE_;
  // Positions are stored in logical units, unmapped.
  if (old) *old = dc->S.CurPos;
  dc->S.CurPos = {x, y};
  return TRUE_;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (!dc) return FALSE_;
  // The end point is not drawn, and the current position moves to it even when a null pen drew
  // nothing.
  TPoint pts[2] = {dc->S.CurPos, {x, y}};
  PolyOutline(dc, pts, 2, false);
  dc->S.CurPos = {x, y};
  return TRUE_;
}

BOOL GetCurrentPositionEx(HDC dc, TPoint* p) {
  if (!dc || !p) return FALSE_;
  *p = dc->S.CurPos;
  return TRUE_;
}

BOOL DrawFocusRect(HDC dc, const TRect* r) {
  if (!dc || !r) return FALSE_;
  TRect s = MapRect(dc, *r);
  if (s.Width() <= 0 || s.Height() <= 0) return TRUE_;
  // Every other pixel of the border, counted from the top left corner, so
  // drawing the same rectangle twice restores what was there.
  cairo_surface_t* target = dc->Surface;
  if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
      cairo_image_surface_get_format(target) == CAIRO_FORMAT_RGB24) {
    // An opaque image inverts pixel by pixel, which is what the difference
    // with white below comes to, without a path of single-pixel boxes.
    auto dotted = [&](const TRect& side, int phase) {
      ForEachClippedPixel(dc, side, [&](int x, int y, std::uint32_t p) {
        // The phases make every side use the parity of (x - Left) + (y - Top). On the bottom side
        // y - side.Top is 0 and the phase adds Height - 1. On the right side x - side.Left is 0,
        // and the phase Width plus (y - Top - 1) gives (Width - 1) + (y - Top). The border is thus
        // one checkerboard anchored at the top left corner. Inverted pixels keep alpha 0xFF.
        return ((x - side.Left + y - side.Top + phase) & 1) == 0 ? 0xFF000000u | (~p & 0xFFFFFFu) : p;
      });
    };
    dotted(TRect{s.Left, s.Top, s.Right, s.Top + 1}, 0);
    // The conditions keep each pixel on one side only. The bottom row needs a height above 1, the
    // vertical sides need rows between top and bottom, and the right side needs a width above 1.
    if (s.Height() > 1) dotted(TRect{s.Left, s.Bottom - 1, s.Right, s.Bottom}, s.Height() - 1);
    if (s.Height() > 2) {
      dotted(TRect{s.Left, s.Top + 1, s.Left + 1, s.Bottom - 1}, 1);
      if (s.Width() > 1) dotted(TRect{s.Right - 1, s.Top + 1, s.Right, s.Bottom - 1}, s.Width());
    }
    return TRUE_;
  }
  cairo_t* cr = PrepareDC(dc);
  // The same parities as above, collected as single-pixel boxes and inverted in one fill by
  // difference with white.
  for (int x = s.Left; x < s.Right; ++x) {
    if (((x - s.Left) & 1) == 0) cairo_rectangle(cr, x, s.Top, 1, 1);
    if (s.Height() > 1 && ((x - s.Left + s.Height() - 1) & 1) == 0) cairo_rectangle(cr, x, s.Bottom - 1, 1, 1);
  }
  for (int y = s.Top + 1; y < s.Bottom - 1; ++y) {
    if (((y - s.Top) & 1) == 0) cairo_rectangle(cr, s.Left, y, 1, 1);
    if (s.Width() > 1 && ((y - s.Top + s.Width() - 1) & 1) == 0) cairo_rectangle(cr, s.Right - 1, y, 1, 1);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  return TRUE_;
}

// ---- pixels --------------------------------------------------------------------------------

COLORREF SetPixel(HDC dc, int x, int y, COLORREF c) {
  if (!dc) return CLR_INVALID;
  TPoint p = MapPoint(dc, x, y);
  // A point outside the clip returns CLR_INVALID without drawing.
  if (!cairo_region_contains_point(EffectiveClip(dc), p.X, p.Y)) return CLR_INVALID;
  std::uint32_t px = ColorToPixel(c);
  ForEachClippedPixel(dc, TRect{p.X, p.Y, p.X + 1, p.Y + 1}, [&](int, int, std::uint32_t) { return px; });
  // Returns the requested colour in 24 bits, not the value read back from the surface.
  return c & 0xFFFFFF;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF c) {
  return SetPixel(dc, x, y, c) == CLR_INVALID ? FALSE_ : TRUE_;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  // Only image surfaces can be read.
  if (!dc || cairo_surface_get_type(dc->Surface) != CAIRO_SURFACE_TYPE_IMAGE) return CLR_INVALID;
  TPoint p = MapPoint(dc, x, y);
  if (!cairo_region_contains_point(EffectiveClip(dc), p.X, p.Y)) return CLR_INVALID;
  cairo_surface_flush(dc->Surface);
  const unsigned char* data = cairo_image_surface_get_data(dc->Surface);
  int stride = cairo_image_surface_get_stride(dc->Surface);
  std::uint32_t px = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(p.Y) * stride)[p.X];
  // ARGB32 holds premultiplied colour, so each channel is divided back by alpha, rounded and
  // clamped: a = 128 with a stored 64 gives (64 * 255 + 64) / 128 = 128. A fully transparent pixel
  // reads as 0.
  if (cairo_image_surface_get_format(dc->Surface) == CAIRO_FORMAT_ARGB32) {
    unsigned a = px >> 24;
    if (a == 0) return 0;
    if (a < 255) {
      auto un = [&](unsigned v) { return std::min(255u, (v * 255 + a / 2) / a); };
      return RGB(un((px >> 16) & 0xFF), un((px >> 8) & 0xFF), un(px & 0xFF));
    }
  }
  return PixelToColor(px);
}

// ---- blits -----------------------------------------------------------------------------------

namespace {

// The raster operation's truth table applied bit by bit: bit (P<<2 | S<<1 | D)
// of the code's third byte is the result.
std::uint32_t Rop3(unsigned code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  // Each set bit i of code contributes the pixel bits where P, S and D match the three bits of i;
  // OR-ing these gives the result for every bit of every channel. Example: 0xCC sets bits 2, 3, 6
  // and 7, exactly the indices with the S bit, so the result is s whatever p and d are. Alpha is
  // forced opaque.
  std::uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return 0xFF000000u | (r & 0xFFFFFF);
}

// Mask 0x33 picks indices 0, 1, 4 and 5, where S is 0; shifting by 2 lines up the same P and D
// with S = 1. The rop needs a source only if some pair differs. Example: for 0xF0 both sides give
// 0x30, so no source is needed.
bool UsesSource(unsigned code) { return ((code >> 2) & 0x33) != (code & 0x33); }

// Copies part of src (in source pixels) onto the DC, scaled to the surface
// rectangle (dx, dy, dw, dh), which may be mirrored by negative sizes.
void PaintScaled(HDC dc, cairo_surface_t* src, double sx, double sy, double sw, double sh, double dx,
                 double dy, double dw, double dh, bool smooth) {
  cairo_t* cr = PrepareDC(dc);
  cairo_save(cr);
  // The clip rectangle is normalised because a negative dw or dh mirrors the image; the matrix
  // below flips it into that box.
  cairo_rectangle(cr, std::min(dx, dx + dw), std::min(dy, dy + dh), std::fabs(dw), std::fabs(dh));
  cairo_clip(cr);
  cairo_translate(cr, dx, dy);
  // After the translate and scale, source point (sx, sy) lands at (dx, dy), and a span of sw
  // source pixels covers dw surface pixels.
  cairo_scale(cr, dw / sw, dh / sh);
  cairo_set_source_surface(cr, src, -sx, -sy);
  cairo_pattern_t* p = cairo_get_source(cr);
  cairo_pattern_set_filter(p, smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  // SOURCE replaces destination pixels, alpha included. The smooth filter pads the edges so
  // samples near the border do not blend with transparent pixels outside the source.
  cairo_pattern_set_extend(p, smooth ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);
}

COLORREF BrushColor(HDC dc) {
  auto* b = static_cast<TGdiBrush*>(dc->S.Brush);
  // A missing or hollow brush counts as white for the raster operations.
  return b && b->Style != BS_NULL ? b->Color : 0xFFFFFF;
}

// Draws the source part (sx, sy, sw, sh) of src onto the logical rectangle
// (x, y, w, h) under rop.
BOOL BlitSurface(HDC dc, int x, int y, int w, int h, cairo_surface_t* src, double sx, double sy,
                 double sw, double sh, DWORD rop) {
  double dx = MapX(dc, x), dy = MapY(dc, y);
  double dw = MapX(dc, x + w) - dx, dh = MapY(dc, y + h) - dy;
  // The destination box is the rounded, normalised mapped rectangle; an empty one returns TRUE
  // without drawing.
  TRect drect = Normal(Round(dx), Round(dy), Round(dx + dw), Round(dy + dh));
  if (drect.Width() == 0 || drect.Height() == 0) return TRUE_;
  unsigned code = (rop >> 16) & 0xFF;
  bool smooth = dc->S.StretchMode == HALFTONE;
  // By the truth table, code 0xCC copies the source, so it goes straight to Cairo with scaling.
  // 0x00 and 0xFF are the all-zero and all-one results, black and white. 0xF0 keeps only P, which
  // is a plain brush fill.
  if (code == 0xCC && src) {
    PaintScaled(dc, src, sx, sy, sw, sh, dx, dy, dw, dh, smooth);
    return TRUE_;
  }
  if (code == 0x00 || code == 0xFF || code == 0xF0) {
    COLORREF c = code == 0 ? 0 : code == 0xFF ? 0xFFFFFF : BrushColor(dc);
    cairo_t* cr = PrepareDC(dc);
    cairo_rectangle(cr, drect.Left, drect.Top, drect.Width(), drect.Height());
    if (code == 0xF0) {
      FillWithBrush(dc, cr, static_cast<TGdiBrush*>(dc->S.Brush));
    } else {
      SetSourceColor(cr, c);
      cairo_fill(cr);
    }
    return TRUE_;
  }
  // The general case works on pixels: the source is first scaled to the
  // destination's size.
  cairo_surface_t* tmp = nullptr;
  const unsigned char* tdata = nullptr;
  int tstride = 0;
  if (UsesSource(code)) {
    // A rop that uses the source fails when there is no source.
    if (!src) return FALSE_;
    // The scratch copy has the destination box's size, with the source scaled into it and, for
    // negative sizes, mirrored. Pixel (px, py) of the box therefore reads tmp at (px - Left, py -
    // Top).
    tmp = cairo_image_surface_create(CAIRO_FORMAT_RGB24, drect.Width(), drect.Height());
    cairo_t* tc = cairo_create(tmp);
    cairo_translate(tc, dx - drect.Left, dy - drect.Top);
    cairo_scale(tc, dw / sw, dh / sh);
    cairo_set_source_surface(tc, src, -sx, -sy);
    cairo_pattern_set_filter(cairo_get_source(tc), smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_set_operator(tc, CAIRO_OPERATOR_SOURCE);
    cairo_paint(tc);
    cairo_destroy(tc);
    cairo_surface_flush(tmp);
    tdata = cairo_image_surface_get_data(tmp);
    tstride = cairo_image_surface_get_stride(tmp);
  }
  // The P input is the brush's single colour for every pixel, also for hatched or pattern brushes.
  std::uint32_t pat = ColorToPixel(BrushColor(dc));
  // ForEachClippedPixel passes each destination pixel with its current value and stores what the
  // lambda returns.
  ForEachClippedPixel(dc, drect, [&](int px, int py, std::uint32_t d) {
    std::uint32_t s = 0;
    if (tdata)
      s = reinterpret_cast<const std::uint32_t*>(tdata + static_cast<size_t>(py - drect.Top) * tstride)[px - drect.Left];
    return Rop3(code, pat, s, d);
  });
  if (tmp) cairo_surface_destroy(tmp);
  return TRUE_;
}

// Blitting a surface onto itself (scrolling) needs a copy of the source first.
cairo_surface_t* SourceCopy(cairo_surface_t* s, double sx, double sy, double sw, double sh, double& ox,
                            double& oy) {
  // The copy spans the integer box around the fractional source rectangle plus one extra pixel in
  // each direction. Example: sx 10.5 and sw 20 give x0 10, width 21 and ox 0.5. ox and oy tell the
  // caller where the source rectangle begins inside the copy.
  int x0 = static_cast<int>(std::floor(std::min(sx, sx + sw)));
  int y0 = static_cast<int>(std::floor(std::min(sy, sy + sh)));
  int w = static_cast<int>(std::ceil(std::fabs(sw))) + 1, h = static_cast<int>(std::ceil(std::fabs(sh))) + 1;
  cairo_surface_t* c = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(c);
  cairo_set_source_surface(cr, s, -x0, -y0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  ox = sx - x0;
  oy = sy - y0;
  return c;
}

}  // namespace

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  if (!dst) return FALSE_;
  unsigned code = (rop >> 16) & 0xFF;
  // Rops that ignore the source draw through BlitSurface with no source, whatever src is.
  if (!UsesSource(code)) return BlitSurface(dst, x, y, w, h, nullptr, 0, 0, 1, 1, rop);
  if (!src || sw == 0 || sh == 0) return FALSE_;
  // The source rectangle is mapped through the source DC's own transform.
  double ssx = MapX(src, sx), ssy = MapY(src, sy);
  double ssw = MapX(src, sx + sw) - ssx, ssh = MapY(src, sy + sh) - ssy;
  // For the same surface, the copy is taken before any writing, so an overlapping source and
  // destination read the old pixels.
  if (src->Surface == dst->Surface) {
    double ox, oy;
    cairo_surface_t* copy = SourceCopy(src->Surface, ssx, ssy, ssw, ssh, ox, oy);
    BOOL ok = BlitSurface(dst, x, y, w, h, copy, ox, oy, ssw, ssh, rop);
    cairo_surface_destroy(copy);
    return ok;
  }
  return BlitSurface(dst, x, y, w, h, src->Surface, ssx, ssy, ssw, ssh, rop);
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  return StretchBlt(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  if (!dc) return FALSE_;
  // Only a rop that needs no source draws; one that needs a source makes BlitSurface return FALSE.
  // The 1 x 1 source size is never used.
  return BlitSurface(dc, x, y, w, h, nullptr, 0, 0, 1, 1, rop);
}

// ---- device-independent bitmaps ----------------------------------------------------------------

cairo_surface_t* DibToSurface(const BITMAPINFO* info, const void* bits, size_t bitsLen, bool keepAlpha) {
  if (!info || !bits) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // The minimum LONG is refused before std::abs, whose result for it would overflow.
  int w = h.biWidth, hh = h.biHeight == std::numeric_limits<LONG>::min() ? 0 : std::abs(h.biHeight);
  int bpp = h.biBitCount;
  // Each side is limited to 32767 pixels.
  if (w <= 0 || hh <= 0 || w > 32767 || hh > 32767) return nullptr;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
    return nullptr;
  // Rows are padded to whole 32-bit words: width 3 at 24 bits gives (72 + 31) / 32 = 3 words,
  // which is 12 bytes.
  size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  // Dividing instead of multiplying keeps the check from overflowing for a large stride times
  // height.
  if (bitsLen / stride < static_cast<size_t>(hh)) return nullptr;
  // A header size of 0 is read as 40.
  const auto* hdrEnd = reinterpret_cast<const unsigned char*>(info) + (h.biSize ? h.biSize : 40);
  // Masks: after a 40-byte header for BI_BITFIELDS; inside the larger headers.
  std::uint32_t masks[3] = {0, 0, 0};
  if (h.biCompression == BI_BITFIELDS) {
    // Headers of 52 bytes or more hold the masks at offset 40; a 40-byte header is followed by
    // them.
    const unsigned char* m = h.biSize >= 52 ? reinterpret_cast<const unsigned char*>(info) + 40 : hdrEnd;
    std::memcpy(masks, m, sizeof masks);
  } else if (bpp == 16) {
    // Without BI_BITFIELDS, 16-bit pixels use 5 bits per channel and 32-bit pixels use 8.
    masks[0] = 0x7C00; masks[1] = 0x03E0; masks[2] = 0x001F;
  } else if (bpp == 32) {
    masks[0] = 0xFF0000; masks[1] = 0xFF00; masks[2] = 0xFF;
  }
  // The palette follows the header, or follows the 12 mask bytes after a 40-byte BI_BITFIELDS
  // header.
  const auto* palette = reinterpret_cast<const RGBQUAD*>(
      h.biCompression == BI_BITFIELDS && h.biSize < 52 ? hdrEnd + 12 : hdrEnd);
  // biClrUsed counts only when it is nonzero and no larger than 1 << bpp; otherwise the full table
  // is used. Formats above 8 bits have no palette.
  unsigned palCount = bpp <= 8 ? (h.biClrUsed && h.biClrUsed <= (1u << bpp) ? h.biClrUsed : (1u << bpp)) : 0;

  bool alpha = false;
  // Alpha is kept only if at least one pixel has a nonzero alpha byte, so a 32-bit image whose
  // alpha bytes are all zero is treated as opaque.
  if (bpp == 32 && keepAlpha && h.biCompression == BI_RGB) {
    for (int y = 0; y < hh && !alpha; ++y) {
      const unsigned char* row = static_cast<const unsigned char*>(bits) + y * stride;
      for (int x = 0; x < w; ++x)
        if (row[x * 4 + 3]) { alpha = true; break; }
    }
  }
  cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, hh);
  // Surface creation can fail; the failed surface is released and null returned.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  unsigned char* out = cairo_image_surface_get_data(s);
  int ostride = cairo_image_surface_get_stride(s);
  // Scales a mask's bits to 0..255 with rounding. Example: mask 0x7C00 shifts down to m = 31. A
  // field of 16 gives (16 * 255 + 15) / 31 = 132, and 31 gives 255. A zero mask gives 0.
  auto field = [](std::uint32_t v, std::uint32_t mask) -> unsigned {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    std::uint32_t m = mask >> shift, f = (v & mask) >> shift;
    return static_cast<unsigned>((f * 255 + m / 2) / m);
  };
  for (int y = 0; y < hh; ++y) {
    // A positive height means bottom-up rows, so output row 0 reads the last stored row.
    int srcRow = h.biHeight > 0 ? hh - 1 - y : y;
    const unsigned char* row = static_cast<const unsigned char*>(bits) + srcRow * stride;
    auto* o = reinterpret_cast<std::uint32_t*>(out + static_cast<size_t>(y) * ostride);
    for (int x = 0; x < w; ++x) {
      std::uint32_t px = 0;
      if (bpp <= 8) {
        // 4-bit pixels take the high nibble first, and 1-bit pixels the most significant bit
        // first. An index beyond the palette reads as black.
        unsigned idx = bpp == 8 ? row[x] : bpp == 4 ? (row[x / 2] >> ((x & 1) ? 0 : 4)) & 15
                                                    : (row[x / 8] >> (7 - (x & 7))) & 1;
        RGBQUAD q = idx < palCount ? palette[idx] : RGBQUAD{};
        px = 0xFF000000u | (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
      } else if (bpp == 24) {
        px = 0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
      } else if (bpp == 16 || h.biCompression == BI_BITFIELDS) {
        std::uint32_t v = bpp == 16 ? static_cast<std::uint32_t>(row[x * 2] | (row[x * 2 + 1] << 8))
                                    : static_cast<std::uint32_t>(row[x * 4] | (row[x * 4 + 1] << 8) |
                                                                 (row[x * 4 + 2] << 16) | (row[x * 4 + 3] << 24));
        px = 0xFF000000u | (field(v, masks[0]) << 16) | (field(v, masks[1]) << 8) | field(v, masks[2]);
      } else {
        // Without kept alpha, a 32-bit pixel's fourth byte is ignored and the pixel is opaque.
        unsigned a = alpha ? row[x * 4 + 3] : 255;
        unsigned r = row[x * 4 + 2], g = row[x * 4 + 1], b = row[x * 4];
        if (a < 255) {  // Cairo wants premultiplied colour
          // Rounded premultiplication: a = 128 with r = 255 gives (32640 + 127) / 255 = 128.
          r = (r * a + 127) / 255;
          g = (g * a + 127) / 255;
          b = (b * a + 127) / 255;
        }
        px = (a << 24) | (r << 16) | (g << 8) | b;
      }
      o[x] = px;
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

int StretchDIBits(HDC hdc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT, DWORD rop) {
  if (!hdc || !info || !bits) return 0;
  const BITMAPINFOHEADER& hd = info->bmiHeader;
  // The length passed on is stride times the header's row count, computed the same way as in
  // DibToSurface.
  size_t stride = ((static_cast<size_t>(std::max<LONG>(hd.biWidth, 0)) * hd.biBitCount + 31) / 32) * 4;
  size_t len = stride * static_cast<size_t>(std::abs(static_cast<long long>(hd.biHeight)));
  cairo_surface_t* s = DibToSurface(info, bits, len, true);
  if (!s) return 0;
  // For a bottom-up DIB the source rectangle is measured from the bottom row.
  double top = hd.biHeight > 0 ? static_cast<double>(hd.biHeight) - sy - sh : sy;
  BOOL ok = BlitSurface(hdc, x, y, w, h, s, sx, top, sw, sh, rop);
  cairo_surface_destroy(s);
  // Success returns the number of destination rows, |h|.
  return ok ? std::abs(h) : 0;
}

}  // namespace host
