/*
 * Draws paths, gradients, images and text through Cairo, either onto a device context's surface or
 * onto an image surface the painter owns. TPath keeps figures as two parallel arrays of points and
 * kinds: a start point, line points, Bézier triples, and a close flag OR-ed onto a figure's last
 * point. AppendPath replays those arrays into Cairo, and Contains tests a point against them by
 * flattening the curves. TPaintBrush wraps a reference-counted Cairo pattern. Every TPainter
 * drawing call brackets its work with Begin and End: Begin saves the context, rebuilds each stored
 * clip, then sets the user transform, and End discards the path and restores the context.
 */
#include "host/gdi/painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/gdi/gdiint.h"

namespace host {

// ---- pixels and matrices -------------------------------------------------------------

TArgb UnpremultiplyPixel(std::uint32_t p) {
  std::uint32_t a = p >> 24;
  if (a == 0xFF) return p;
  // A fully transparent pixel has no recoverable colour, so the whole result is 0.
  if (a == 0) return 0;
  // Premultiplied channels are never above alpha, so dividing by alpha with a/2 added rounds back
  // to 0–255. For example, a=0x80 with channel 0x40 gives (64*255+64)/128 = 128. The min guards
  // against malformed pixels whose channel exceeds alpha.
  auto ch = [&](int shift) { return std::min<std::uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a); };
  return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

std::uint32_t PremultiplyPixel(TArgb c) {
  std::uint32_t a = c >> 24;
  if (a == 0xFF) return c;
  // Rounds to nearest. For example, channel 255 at a=0x80 gives (32640+127)/255 = 128. Opaque
  // colours return unchanged above.
  auto ch = [&](int shift) { return (((c >> shift) & 0xFF) * a + 127) / 255; };
  return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

// Composes so this matrix acts first and n second: the result's Apply(p) equals n.Apply(Apply(p)).
TMatrixD TMatrixD::Then(const TMatrixD& n) const {
  return {n.XX * XX + n.XY * YX,        n.YX * XX + n.YY * YX,        n.XX * XY + n.XY * YY,
          n.YX * XY + n.YY * YY,        n.XX * X0 + n.XY * Y0 + n.X0, n.YX * X0 + n.YY * Y0 + n.Y0};
}

TPointD TMatrixD::Apply(TPointD p) const { return {XX * p.X + XY * p.Y + X0, YX * p.X + YY * p.Y + Y0}; }

// The matrix is x' = c·x − s·y, y' = s·x + c·y, so 90 degrees maps (1,0) to (0,1).
TMatrixD TMatrixD::Rotation(double deg) {
  double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
  return {c, s, -s, c, 0, 0};
}

namespace {
// Cairo's field order is xx, yx, xy, yy, x0, y0, the same layout that Apply reads.
cairo_matrix_t ToCairo(const TMatrixD& m) { return cairo_matrix_t{m.XX, m.YX, m.XY, m.YY, m.X0, m.Y0}; }

// TArgb is 0xAARRGGBB with straight alpha; each byte becomes a 0–1 channel for Cairo.
void SetArgb(cairo_t* cr, TArgb c) {
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                        (c >> 24) / 255.0);
}
void AddStop(cairo_pattern_t* p, double at, TArgb c) {
  cairo_pattern_add_color_stop_rgba(p, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                    (c & 0xFF) / 255.0, (c >> 24) / 255.0);
}
}  // namespace

// ---- paths -----------------------------------------------------------------------------

void TPath::MoveTo(double x, double y) {
  // FOpen marks a figure in progress, so later LineTo, BezierTo and ArcTo calls join it instead of
  // starting another.
  FPoints.push_back({x, y});
  FKinds.push_back(pkStart);
  FOpen = true;
}

void TPath::LineTo(double x, double y) {
  // With no open figure, the first point starts one rather than drawing a line.
  if (!FOpen) return MoveTo(x, y);
  FPoints.push_back({x, y});
  FKinds.push_back(pkLine);
}

void TPath::BezierTo(TPointD c1, TPointD c2, TPointD p) {
  // Every point of the triple is tagged pkBezier. AppendPath and Flattened read the curve as the
  // triple that follows the previous point, which is its start.
  if (!FOpen) MoveTo(c1.X, c1.Y);
  for (TPointD q : {c1, c2, p}) {
    FPoints.push_back(q);
    FKinds.push_back(pkBezier);
  }
}

void TPath::ArcTo(const TRectD& box, double startDeg, double sweepDeg) {
  double rx = box.Width / 2, ry = box.Height / 2, cx = box.X + rx, cy = box.Y + ry;
  // Sweeps beyond one full turn are cut to a full turn either way.
  sweepDeg = std::clamp(sweepDeg, -360.0, 360.0);
  // The angles are geometric (where the ray meets the ellipse); Béziers are
  // made on the ellipse's parameter, which differs unless it is a circle.
  auto param = [&](double deg) {
    double a = deg * M_PI / 180;
    // A point at parameter t is (rx cos t, ry sin t), so the ray angle a satisfies tan t = rx·tan
    // a / ry. The rounding then adds whole turns so t stays within half a turn of a, which keeps
    // sweeps past 360 or below 0 running the right way. For example, rx=2, ry=1 and a=45° give
    // t≈63.4°.
    double t = std::atan2(rx * std::sin(a), ry * std::cos(a));
    return t + std::round((a - t) / (2 * M_PI)) * 2 * M_PI;
  };
  auto at = [&](double t) { return TPointD{cx + rx * std::cos(t), cy + ry * std::sin(t)}; };
  // Uses segments of at most 90 degrees; the epsilon stops an exact multiple from rounding up. A
  // sweep of 360 gives 4 segments, 100 gives 2, and 0 gives one degenerate curve.
  int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweepDeg) / 90 - 1e-9)));
  double t0 = param(startDeg);
  TPointD p0 = at(t0);
  // In an open figure, such as a pie after its centre point, a line runs to the arc's start.
  if (FOpen) LineTo(p0.X, p0.Y);
  else MoveTo(p0.X, p0.Y);
  for (int i = 1; i <= n; ++i) {
    double t1 = param(startDeg + sweepDeg * i / n);
    // Handle length is 4/3·tan(θ/4) of the radius along each end's tangent, about 0.5523 for a
    // quarter turn. The handles are scaled by rx and ry on their own axes.
    double k = 4.0 / 3.0 * std::tan((t1 - t0) / 4);
    TPointD p1 = at(t1);
    BezierTo({p0.X - k * rx * std::sin(t0), p0.Y + k * ry * std::cos(t0)},
             {p1.X + k * rx * std::sin(t1), p1.Y - k * ry * std::cos(t1)}, p1);
    t0 = t1;
    p0 = p1;
  }
}

void TPath::CloseFigure() {
  // The close flag adds no point. A second call does nothing, because FOpen is already false.
  if (!FKinds.empty() && FOpen) FKinds.back() |= pkCloseFlag;
  FOpen = false;
}

void TPath::AddRect(const TRectD& r) {
  StartFigure();
  MoveTo(r.X, r.Y);
  LineTo(r.X + r.Width, r.Y);
  LineTo(r.X + r.Width, r.Y + r.Height);
  LineTo(r.X, r.Y + r.Height);
  // Closing draws the fourth side back to the corner where the rectangle started.
  CloseFigure();
}

void TPath::AddEllipse(const TRectD& r) {
  StartFigure();
  // Four quarter-curves that start at the box's right-hand point.
  ArcTo(r, 0, 360);
  CloseFigure();
}

void TPath::AddPie(const TRectD& box, double startDeg, double sweepDeg) {
  StartFigure();
  // The centre starts the figure. ArcTo's line then draws one radius and closing draws the other.
  MoveTo(box.X + box.Width / 2, box.Y + box.Height / 2);
  ArcTo(box, startDeg, sweepDeg);
  CloseFigure();
}

void TPath::AddPolygon(const TPointD* pts, int count) {
  // Fewer than two points add nothing. Otherwise the first LineTo starts a figure if none is open.
  if (!pts || count < 2) return;
  StartFigure();
  for (int i = 0; i < count; ++i) LineTo(pts[i].X, pts[i].Y);
  CloseFigure();
}

void TPath::AddPath(const TPath& o) {
  FPoints.insert(FPoints.end(), o.FPoints.begin(), o.FPoints.end());
  FKinds.insert(FKinds.end(), o.FKinds.begin(), o.FKinds.end());
  // Takes o's open state, so segments added afterwards continue o's last figure if it was left
  // open.
  FOpen = o.FOpen;
}

void TPath::Transform(const TMatrixD& m) {
  // Only points move and kinds stay as they are, which holds because an affine map of a cubic's
  // control points maps the curve.
  for (auto& p : FPoints) p = m.Apply(p);
}

void TPath::Clear() {
  FPoints.clear();
  FKinds.clear();
  FOpen = false;
}

TRectD TPath::Bounds() const {
  // Bézier control points are included, so the box can exceed the drawn curve.
  if (FPoints.empty()) return {};
  double l = FPoints[0].X, r = l, t = FPoints[0].Y, b = t;
  for (auto& p : FPoints) {
    l = std::min(l, p.X);
    r = std::max(r, p.X);
    t = std::min(t, p.Y);
    b = std::max(b, p.Y);
  }
  return {l, t, r - l, b - t};
}

// Each Bézier becomes 16 points, from t=1/16 up to its end, because its start is the point already
// emitted. Close flags and figure breaks are not kept. A Bézier at index 0 has no start and is
// copied as plain points.
std::vector<TPointD> TPath::Flattened() const {
  std::vector<TPointD> out;
  for (size_t i = 0; i < FPoints.size(); ++i) {
    if ((FKinds[i] & pkTypeMask) == pkBezier && i + 2 < FPoints.size() && i > 0) {
      TPointD a = FPoints[i - 1], b = FPoints[i], c = FPoints[i + 1], d = FPoints[i + 2];
      for (int k = 1; k <= 16; ++k) {
        double t = k / 16.0, u = 1 - t;
        out.push_back({u * u * u * a.X + 3 * u * u * t * b.X + 3 * u * t * t * c.X + t * t * t * d.X,
                       u * u * u * a.Y + 3 * u * u * t * b.Y + 3 * u * t * t * c.Y + t * t * t * d.Y});
      }
      i += 2;
    } else {
      out.push_back(FPoints[i]);
    }
  }
  return out;
}

namespace {
void AppendPath(cairo_t* cr, const TPath& p) {
  auto& pts = p.Points();
  auto& kinds = p.Kinds();
  for (size_t i = 0; i < pts.size(); ++i) {
    std::uint8_t k = kinds[i] & TPath::pkTypeMask;
    if (k == TPath::pkStart) {
      cairo_move_to(cr, pts[i].X, pts[i].Y);
    } else if (k == TPath::pkBezier && i + 2 < pts.size()) {
      cairo_curve_to(cr, pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, pts[i + 2].X, pts[i + 2].Y);
      i += 2;
    } else {
      cairo_line_to(cr, pts[i].X, pts[i].Y);
    }
    if (kinds[i] & TPath::pkCloseFlag) cairo_close_path(cr);
  }
}
}  // namespace

bool TPath::Contains(double x, double y) const {
  // Crossings of a ray to the right, per figure, curves flattened.
  int winding = 0, crossings = 0;
  std::vector<TPointD> pts;
  auto flushFigure = [&] {
    // Every figure counts as closed, its last point joined to its first.
    const size_t n = pts.size();
    // The half-open test counts a vertex lying on the ray once and skips horizontal edges, so
    // there is no division by zero. Edges with rising y add +1 to the winding and falling ones −1.
    // For example, in the square (0,0)–(10,10) the point (5,5) crosses only the x=10 edge: one
    // crossing, odd, so it is inside.
    for (size_t i = 0; n > 1 && i < n; ++i) {
      TPointD a = pts[i], b = pts[(i + 1) % n];
      if ((a.Y <= y) != (b.Y <= y)) {
        double cx = a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
        if (cx > x) {
          ++crossings;
          winding += b.Y > a.Y ? 1 : -1;
        }
      }
    }
    pts.clear();
  };
  TPath one;
  for (size_t i = 0; i < FPoints.size(); ++i) {
    // A start point after collected points ends the previous figure, which is tested on its own.
    if ((FKinds[i] & pkTypeMask) == pkStart && !one.Empty()) {
      pts = one.Flattened();
      flushFigure();
      one.Clear();
    }
    one.FPoints.push_back(FPoints[i]);
    one.FKinds.push_back(FKinds[i]);
  }
  pts = one.Flattened();
  flushFigure();
  return FillRule == TFillRule::Winding ? winding != 0 : (crossings & 1) != 0;
}

// ---- brushes ---------------------------------------------------------------------------

namespace {
// Takes over the creation reference, with cairo_pattern_destroy as the deleter. Copies of a brush
// share one pattern, and the last copy destroys it.
std::shared_ptr<cairo_pattern_t> Own(cairo_pattern_t* p) {
  return std::shared_ptr<cairo_pattern_t>(p, cairo_pattern_destroy);
}
}  // namespace

// The default brush is opaque black.
TPaintBrush::TPaintBrush() : FPattern(Own(cairo_pattern_create_rgba(0, 0, 0, 1))) {}

TPaintBrush TPaintBrush::Solid(TArgb c) {
  TPaintBrush b;
  b.FPattern = Own(cairo_pattern_create_rgba(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                             (c & 0xFF) / 255.0, (c >> 24) / 255.0));
  // Solid keeps the default FSolid and records the colour, which the gradient and image factories
  // do not.
  b.FColor = c;
  return b;
}

TPaintBrush TPaintBrush::Linear(TPointD from, TPointD to, TArgb c1, TArgb c2, bool tile) {
  TPaintBrush b;
  cairo_pattern_t* p = cairo_pattern_create_linear(from.X, from.Y, to.X, to.Y);
  AddStop(p, 0, c1);
  AddStop(p, 1, c2);
  // Tiling repeats the c1-to-c2 ramp; otherwise PAD extends the end colours past from and to.
  cairo_pattern_set_extend(p, tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  b.FPattern = Own(p);
  b.FSolid = false;
  return b;
}

TPaintBrush TPaintBrush::Fan(TPointD centre, TArgb cc, const std::vector<TPointD>& outline,
                             const std::vector<TArgb>& colors) {
  TPaintBrush b;
  cairo_pattern_t* p = cairo_pattern_create_mesh();
  size_t n = outline.size();
  // An edge ends at point (i+1)%n and takes that point's colour. With fewer colours than points
  // the last colour repeats: for 4 points and 2 colours, point 0 gets the first and points 1–3 the
  // second. With no colours, every point gets the centre colour.
  auto colorAt = [&](size_t i) { return colors.empty() ? cc : colors[std::min(i % n, colors.size() - 1)]; };
  auto corner = [&](int k, TArgb c) {
    cairo_mesh_pattern_set_corner_color_rgba(p, static_cast<unsigned>(k), ((c >> 16) & 0xFF) / 255.0,
                                             ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, (c >> 24) / 255.0);
  };
  // Each triangle is a patch of three sides, which Cairo closes back to the centre. That puts
  // corner 3 at the centre too, so it also takes cc. With fewer than two outline points the mesh
  // stays empty.
  for (size_t i = 0; n >= 2 && i < n; ++i) {
    TPointD a = outline[i], c = outline[(i + 1) % n];
    cairo_mesh_pattern_begin_patch(p);
    cairo_mesh_pattern_move_to(p, centre.X, centre.Y);
    cairo_mesh_pattern_line_to(p, a.X, a.Y);
    cairo_mesh_pattern_line_to(p, c.X, c.Y);
    corner(0, cc);
    corner(1, colorAt(i));
    corner(2, colorAt(i + 1));
    corner(3, cc);
    cairo_mesh_pattern_end_patch(p);
  }
  b.FPattern = Own(p);
  b.FSolid = false;
  return b;
}

TPaintBrush TPaintBrush::Elliptic(const TRectD& box, TArgb cc, TArgb edge) {
  TPaintBrush b;
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  AddStop(p, 0, cc);
  AddStop(p, 1, edge);
  // The floor avoids dividing by zero for a flat box.
  double rx = std::max(box.Width / 2, 1e-9), ry = std::max(box.Height / 2, 1e-9);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, 1 / rx, 1 / ry);
  // The pattern matrix maps user space to pattern space: translate first, then scale. So the point
  // (box centre x + rx, y) lands at (1,0), the gradient's edge. EXTEND_NONE leaves everything
  // outside the ellipse unpainted.
  cairo_matrix_translate(&m, -(box.X + box.Width / 2), -(box.Y + box.Height / 2));
  cairo_pattern_set_matrix(p, &m);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
  b.FPattern = Own(p);
  b.FSolid = false;
  return b;
}

TPaintBrush TPaintBrush::Image(cairo_surface_t* image, const TMatrixD& imageToUser, bool tile) {
  TPaintBrush b;
  cairo_pattern_t* p = cairo_pattern_create_for_surface(image);
  cairo_matrix_t m = ToCairo(imageToUser);
  // Cairo pattern matrices go from user space to pattern space, hence the inversion. A singular
  // matrix leaves the identity in place.
  if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(p, &m);
  cairo_pattern_set_extend(p, tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_NONE);
  b.FPattern = Own(p);
  b.FSolid = false;
  return b;
}

// ---- painter ---------------------------------------------------------------------------

TPainter::TPainter(HDC dc) : FDC(dc) {}

// The painter owns this context and destroys it in the destructor.
TPainter::TPainter(cairo_surface_t* image) : FOwnCr(cairo_create(image)) {}

TPainter::~TPainter() {
  if (FOwnCr) cairo_destroy(FOwnCr);
}

cairo_surface_t* TPainter::TargetImage() const {
  cairo_surface_t* s = FDC ? FDC->Surface : cairo_get_target(FOwnCr);
  // Any surface that is not a Cairo image surface gives null.
  return s && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE ? s : nullptr;
}

cairo_t* TPainter::Begin() {
  cairo_t* cr;
  if (FDC) {
    cr = PrepareDC(FDC);
    // The DC's mapping is affine per axis; read it afresh, as GDI calls
    // between two painter calls may change it.
    double ox = MapX(FDC, 0), oy = MapY(FDC, 0);
    // Scale per axis is the mapped distance of one unit, and the offset is where 0 maps. For
    // example, MapX(0)=10 and MapX(1)=12 give XX=2 and X0=10.
    FDevice = {MapX(FDC, 1) - ox, 0, 0, MapY(FDC, 1) - oy, ox, oy};
  } else {
    cr = FOwnCr;
  }
  // Paired with End's restore, which undoes the clip, matrix, antialias, operator, source and pen
  // state set during the call.
  cairo_save(cr);
  // Drops any path left in the context, so the first clip does not take it in.
  cairo_new_path(cr);
  // Clip edges are whole pixels (a pixel is in when its centre is), as
  // GDI+'s regions are, whatever the drawing's own antialiasing.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_matrix_t dev = ToCairo(FDevice);
  // Clips are rebuilt on every call because restore drops them. Each cairo_clip intersects with
  // the clips before it.
  for (auto& c : FClips) {
    cairo_set_matrix(cr, &dev);
    if (c.Op == TClipOp::Exclude) {
      // Everything but the figure: a frame far beyond any surface around it,
      // even-odd so the figure is the hole.
      cairo_identity_matrix(cr);
      // The frame is built in identity coordinates, 2e7 wide around the origin.
      cairo_rectangle(cr, -1e7, -1e7, 2e7, 2e7);
      cairo_set_matrix(cr, &dev);
      AppendPath(cr, c.Path);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    } else {
      AppendPath(cr, c.Path);
      cairo_set_fill_rule(cr, c.Path.FillRule == TFillRule::Winding ? CAIRO_FILL_RULE_WINDING
                                                                      : CAIRO_FILL_RULE_EVEN_ODD);
    }
    cairo_clip(cr);
  }
  // The user transform acts first, then the device mapping.
  cairo_matrix_t m = ToCairo(FTransform.Then(FDevice));
  cairo_set_matrix(cr, &m);
  cairo_set_antialias(cr, FAntialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  return cr;
}

void TPainter::End() {
  cairo_t* cr = FDC ? FDC->Cr : FOwnCr;
  cairo_new_path(cr);
  cairo_restore(cr);
}

// Replace drops the stored clips and then intersects, which is the same as starting from no clip.
void TPainter::Clip(const TPath& path, TClipOp op) {
  if (op == TClipOp::Replace) {
    FClips.clear();
    op = TClipOp::Intersect;
  }
  TClip c{TPath(), op};
  // Kept in target coordinates, so a later transform does not move it.
  c.Path = path;
  c.Path.Transform(FTransform);
  FClips.push_back(std::move(c));
}

void TPainter::ClipRect(const TRectD& r, TClipOp op) {
  TPath p;
  p.AddRect(r);
  Clip(p, op);
}

// Only an intersecting clip whose figure has no points, or zero width or height, counts as empty.
// Exclusions never make the clip empty.
bool TPainter::ClipEmpty() const {
  for (auto& c : FClips)
    if (c.Op == TClipOp::Intersect && (c.Path.Empty() || c.Path.Bounds().Width <= 0 || c.Path.Bounds().Height <= 0))
      return true;
  return false;
}

void TPainter::Fill(const TPath& path, const TPaintBrush& brush) {
  // An empty path returns before Begin, so nothing is saved or drawn.
  if (path.Empty()) return;
  cairo_t* cr = Begin();
  AppendPath(cr, path);
  cairo_set_fill_rule(cr, path.FillRule == TFillRule::Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_source(cr, brush.Pattern());
  cairo_fill(cr);
  End();
}

void TPainter::FillRect(const TRectD& r, const TPaintBrush& brush) {
  cairo_t* cr = Begin();
  cairo_rectangle(cr, r.X, r.Y, r.Width, r.Height);
  cairo_set_source(cr, brush.Pattern());
  cairo_fill(cr);
  End();
}

namespace {
void SetPen(cairo_t* cr, const TPaintPen& pen) {
  SetArgb(cr, pen.Color);
  cairo_set_line_width(cr, pen.Width);
  cairo_set_line_cap(cr, pen.Cap == TLineCap::Round    ? CAIRO_LINE_CAP_ROUND
                         : pen.Cap == TLineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                       : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, pen.Join == TLineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                          : pen.Join == TLineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                         : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, pen.MiterLimit);
  if (!pen.Dashes.empty()) {
    std::vector<double> d;
    // Dash lengths are multiples of the pen width, each at least 0.01. For example, width 2 with
    // {3,1} gives {6,2}.
    for (double v : pen.Dashes) d.push_back(std::max(v * pen.Width, 0.01));
    cairo_set_dash(cr, d.data(), static_cast<int>(d.size()), 0);
  }
}
}  // namespace

void TPainter::Stroke(const TPath& path, const TPaintPen& pen) {
  // A negative width draws nothing; zero goes on to Cairo.
  if (path.Empty() || pen.Width < 0) return;
  cairo_t* cr = Begin();
  AppendPath(cr, path);
  SetPen(cr, pen);
  cairo_stroke(cr);
  End();
}

void TPainter::Line(TPointD a, TPointD b, const TPaintPen& pen) {
  cairo_t* cr = Begin();
  cairo_move_to(cr, a.X, a.Y);
  cairo_line_to(cr, b.X, b.Y);
  SetPen(cr, pen);
  cairo_stroke(cr);
  End();
}

namespace {
// A copy of the image with the keyed colours cleared.
cairo_surface_t* Keyed(cairo_surface_t* s, TArgb lo, TArgb hi) {
  // Works on an ARGB32 copy, so the caller's image is never changed; flush and mark_dirty bracket
  // the direct pixel writes.
  cairo_surface_t* c = CopyImageSurface(s, true);
  cairo_surface_flush(c);
  unsigned char* data = cairo_image_surface_get_data(c);
  int stride = cairo_image_surface_get_stride(c);
  int w = cairo_image_surface_get_width(c), h = cairo_image_surface_get_height(c);
  auto in = [&](std::uint32_t p, int shift) {
    std::uint32_t v = (p >> shift) & 0xFF;
    return v >= ((lo >> shift) & 0xFF) && v <= ((hi >> shift) & 0xFF);
  };
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x)
      if ((row[x] >> 24) == 0xFF && in(row[x], 16) && in(row[x], 8) && in(row[x], 0)) row[x] = 0;
  }
  cairo_surface_mark_dirty(c);
  return c;
}
}  // namespace

void TPainter::DrawImage(cairo_surface_t* image, const TRectD& dest, const TRectD& src,
                         const TImageOptions& opt) {
  // A negative destination size passes this check and flips the image through the negative scale
  // below.
  if (!image || dest.Width == 0 || dest.Height == 0 || src.Width <= 0 || src.Height <= 0) return;
  // Even without a key the surface gets its own reference, so one destroy at the end serves both
  // cases.
  cairo_surface_t* s = opt.ColorKey ? Keyed(image, opt.KeyLow, opt.KeyHigh) : cairo_surface_reference(image);
  cairo_t* cr = Begin();
  cairo_rectangle(cr, dest.X, dest.Y, dest.Width, dest.Height);
  cairo_clip(cr);
  cairo_translate(cr, dest.X, dest.Y);
  // After translate and scale, image point (src.X, src.Y) lands at the destination corner. For
  // example, a 10×10 source into a 20×20 destination is scaled by 2.
  cairo_scale(cr, dest.Width / src.Width, dest.Height / src.Height);
  cairo_set_source_surface(cr, s, -src.X, -src.Y);
  // Drawn one to one in device pixels, nearest keeps the pixels exact.
  TMatrixD m = FTransform.Then(FDevice);
  // Exact equality holds only when device pixels match source pixels, for example with an identity
  // transform and a 16×16 source drawn into 16×16.
  bool same = m.XY == 0 && m.YX == 0 && std::fabs(m.XX * dest.Width) == src.Width &&
              std::fabs(m.YY * dest.Height) == src.Height;
  cairo_pattern_set_filter(cairo_get_source(cr), same || opt.Filter == TImageFilter::Nearest
                                                     ? CAIRO_FILTER_NEAREST
                                                     : CAIRO_FILTER_GOOD);
  // PAD makes edge pixels repeat instead of fading into transparency when filtering at the source
  // border.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  if (opt.Opacity >= 1) cairo_paint(cr);
  else cairo_paint_with_alpha(cr, std::max(0.0, opt.Opacity));
  End();
  cairo_surface_destroy(s);
}

namespace {
std::shared_ptr<TFontInstance> InstanceFor(const TPaintFont& f) {
  LOGFONTA lf;
  // The size comes from the second argument to GetFontInstance, floored at 0.1 pixels.
  lf.lfHeight = -1;  // the em is the scale below, kept fractional
  lf.lfWeight = f.Bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = f.Italic;
  std::strncpy(lf.lfFaceName, f.Family.c_str(), LF_FACESIZE - 1);
  return GetFontInstance(lf, std::max(f.EmPixels, 0.1));
}
}  // namespace

TPaintFontMetrics PaintFontMetrics(const TPaintFont& font) {
  auto inst = InstanceFor(font);
  // Line height is the font height plus external leading.
  return {double(inst->Tm.tmAscent), double(inst->Tm.tmDescent),
          double(inst->Tm.tmHeight + inst->Tm.tmExternalLeading)};
}

void PaintTextAdvances(const TPaintFont& font, const char32_t* text, int len, std::vector<double>& out) {
  auto inst = InstanceFor(font);
  out.clear();
  // One advance per code point, with no kerning or shaping.
  for (int i = 0; i < len; ++i) out.push_back(inst->Glyph(text[i]).Advance);
}

double PaintTextWidth(const TPaintFont& font, const char32_t* text, int len) {
  auto inst = InstanceFor(font);
  double w = 0;
  for (int i = 0; i < len; ++i) w += inst->Glyph(text[i]).Advance;
  return w;
}

void TPainter::Text(const TPaintFont& font, TPointD origin, const char32_t* text, int len,
                    const TPaintBrush& brush) {
  auto inst = InstanceFor(font);
  // Without a scaled font, or with no text, it returns before Begin, so nothing is saved.
  if (!inst->Scaled || len <= 0) return;
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(static_cast<size_t>(len));
  double pen = 0;
  for (int i = 0; i < len; ++i) {
    auto g = inst->Glyph(text[i]);
    // Index 0 is skipped, but its advance still moves the pen.
    if (g.Index) glyphs.push_back(cairo_glyph_t{g.Index, origin.X + pen, origin.Y});
    pen += g.Advance;
  }
  cairo_t* cr = Begin();
  cairo_set_source(cr, brush.Pattern());
  cairo_set_scaled_font(cr, inst->Scaled);
  if (!glyphs.empty()) cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  // The bars span the total advance; the strike bar sits StrikePos above the baseline.
  if (font.Underline) cairo_rectangle(cr, origin.X, origin.Y + inst->UnderlinePos, pen, inst->UnderlineThickness);
  if (font.StrikeOut) cairo_rectangle(cr, origin.X, origin.Y - inst->StrikePos, pen, inst->UnderlineThickness);
  // One fill draws both bars after the glyphs are shown.
  if (font.Underline || font.StrikeOut) cairo_fill(cr);
  End();
}

cairo_surface_t* CopyImageSurface(cairo_surface_t* s, bool keepAlpha) {
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // A zero or negative size reaches cairo_image_surface_create unchecked.
  cairo_surface_t* c = cairo_image_surface_create(keepAlpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(c);
  if (!keepAlpha) {
    // RGB24 has no alpha, so painting white first and composing OVER flattens transparency onto
    // white.
    cairo_set_source_rgb(cr, 1, 1, 1);  // alpha flattened onto white
    cairo_paint(cr);
  } else {
    // SOURCE copies pixels exactly, transparency included.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  }
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return c;
}

}  // namespace host
