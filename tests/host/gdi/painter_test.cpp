// The antialiased drawing seam: shapes against the same drawing made with
// Cairo directly, gradients, clipping, images with a colour key, and a DC's
// mapping and clip honoured.
#include "host/gdi/painter.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace host {
namespace {

struct TImage {
  explicit TImage(int w = 60, int h = 40) : S(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {
    cairo_t* cr = cairo_create(S);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  ~TImage() { cairo_surface_destroy(S); }
  std::uint32_t At(int x, int y) {
    cairo_surface_flush(S);
    auto* d = cairo_image_surface_get_data(S);
    return reinterpret_cast<std::uint32_t*>(d + y * cairo_image_surface_get_stride(S))[x];
  }
  cairo_surface_t* S;
};

// The largest difference of any channel of any pixel.
int MaxDiff(TImage& a, TImage& b) {
  int w = cairo_image_surface_get_width(a.S), h = cairo_image_surface_get_height(a.S), worst = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = a.At(x, y), q = b.At(x, y);
      for (int s = 0; s < 32; s += 8) worst = std::max(worst, std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)));
    }
  return worst;
}

int Channel(std::uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// Antialiased edges may differ by rounding in Cairo's rasteriser between
// equivalent paths (our arcs are Béziers made on the ellipse's parameter).
constexpr int KShapeTolerance = 3;

TEST(Painter, ShapesMatchCairoDrawnDirectly) {
  TImage ours, peer;
  {
    TPainter p(ours.S);
    TPath ring;
    ring.AddEllipse({5.5, 4.25, 30, 30});
    p.Fill(ring, TPaintBrush::Solid(0xFF2040C0));
    TPath pie;
    pie.AddPie({30, 5, 26, 26}, -90, 135);
    p.Fill(pie, TPaintBrush::Solid(0x80FF0000));
    TPaintPen pen;
    pen.Color = 0xFF008000;
    pen.Width = 2.5;
    pen.Cap = TLineCap::Round;
    p.Line({3, 36}, {57, 20}, pen);
  }
  {
    cairo_t* cr = cairo_create(peer.S);
    cairo_save(cr);
    cairo_translate(cr, 20.5, 19.25);
    cairo_arc(cr, 0, 0, 15, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0x20 / 255.0, 0x40 / 255.0, 0xC0 / 255.0, 1);
    cairo_fill(cr);
    cairo_move_to(cr, 43, 18);
    cairo_arc(cr, 43, 18, 13, -M_PI / 2, -M_PI / 2 + 135 * M_PI / 180);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 0, 0, 0x80 / 255.0);
    cairo_fill(cr);
    cairo_move_to(cr, 3, 36);
    cairo_line_to(cr, 57, 20);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 0, 0x80 / 255.0, 0);
    cairo_stroke(cr);
    cairo_destroy(cr);
  }
  EXPECT_LE(MaxDiff(ours, peer), KShapeTolerance);
}

TEST(Painter, EllipseHasThirteenPointsAndArcsUseGeometricAngles) {
  TPath e;
  e.AddEllipse({0, 0, 40, 20});
  EXPECT_EQ(e.PointCount(), 13);
  EXPECT_TRUE(e.Kinds().back() & TPath::pkCloseFlag);
  // 45 degrees on a 2:1 ellipse lies on the diagonal ray from the centre.
  TPath a;
  a.ArcTo({0, 0, 40, 20}, 45, 10);
  TPointD s = a.Points().front();
  EXPECT_NEAR(s.X - 20, s.Y - 10, 1e-9);
  EXPECT_TRUE(e.Contains(20, 10));
  EXPECT_FALSE(e.Contains(1, 1));
}

TEST(Painter, LinearAndFanBrushesPutTheirColoursWhereAsked) {
  TImage img(40, 40);
  TPainter p(img.S);
  p.SetAntialias(false);
  p.FillRect({0, 0, 40, 20}, TPaintBrush::Linear({0, 0}, {40, 0}, 0xFF000000, 0xFFFFFFFF, false));
  EXPECT_LE(Channel(img.At(0, 5), 0), 8);
  EXPECT_GE(Channel(img.At(39, 5), 0), 247);
  EXPECT_NEAR(Channel(img.At(20, 5), 0), 128, 6);
  std::vector<TPointD> sq{{0, 20}, {40, 20}, {40, 40}, {0, 40}};
  TPath box;
  box.AddPolygon(sq.data(), 4);
  p.Fill(box, TPaintBrush::Fan({20, 30}, 0xFFFF0000, sq, {0xFF0000FF}));
  std::uint32_t centre = img.At(20, 30), edge = img.At(0, 39);
  EXPECT_GE(Channel(centre, 16), 230);
  EXPECT_LE(Channel(centre, 0), 25);
  EXPECT_GE(Channel(edge, 0), 220);
  EXPECT_LE(Channel(edge, 16), 35);
}

TEST(Painter, ExcludedClipLeavesAHole) {
  TImage img(40, 40);
  TPainter p(img.S);
  TPath hole;
  hole.AddEllipse({10, 10, 20, 20});
  p.Clip(hole, TClipOp::Exclude);
  p.FillRect({0, 0, 40, 40}, TPaintBrush::Solid(0xFF000000));
  EXPECT_EQ(img.At(20, 20), 0xFFFFFFFFu);
  EXPECT_EQ(img.At(2, 2), 0xFF000000u);
  p.ResetClip();
  p.FillRect({0, 0, 40, 40}, TPaintBrush::Solid(0xFF000000));
  EXPECT_EQ(img.At(20, 20), 0xFF000000u);
}

// Twelve fills and a rectangle under one clip on an image, against the same
// drawing recorded and replayed, where Cairo meets the clip afresh on replay.
// Any shortcut that keeps a clip between fills must keep these pixels: the
// clip edges against antialiased fill edges are where a rasterised stand-in
// for the clip figures goes wrong (by up to 95 levels). Replaying rounds the
// blends of a few pies by one level.
TEST(Painter, KeptClipGivesThePixelsOfAFreshOne) {
  auto draw = [](TPainter& p) {
    TPath hole, round;
    hole.AddEllipse({18.3, 12.6, 21, 17});
    round.AddEllipse({3.5, 1.25, 55, 37});
    p.Clip(round, TClipOp::Intersect);
    p.Clip(hole, TClipOp::Exclude);
    for (int i = 0; i < 12; ++i) {
      TPath pie;
      pie.AddPie({4.5, 2.5, 52, 35}, i * 30 - 120, 24);
      p.Fill(pie, TPaintBrush::Solid(0xFF000000u | (0x151E2Bu * (i + 1))));
    }
    p.SetTransform(TMatrixD::Translation(1.5, 0.5));
    p.FillRect({0, 0, 20, 12}, TPaintBrush::Solid(0xC02080F0));
  };
  TImage kept, fresh;
  {
    TPainter p(kept.S);
    draw(p);
  }
  cairo_rectangle_t ext{0, 0, 60, 40};
  cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &ext);
  {
    TPainter p(rec);
    draw(p);
  }
  cairo_t* cr = cairo_create(fresh.S);
  cairo_set_source_surface(cr, rec, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(rec);
  EXPECT_LE(MaxDiff(kept, fresh), 1);
  EXPECT_EQ(kept.At(29, 20), 0xFFFFFFFFu) << "the hole";
}

// Each change between two fills must reach the second fill: the painter's
// own clip, the DC's clip and the DC's mapping (which moves the clip).
TEST(Painter, ClipChangesBetweenFillsAreHonoured) {
  enum TChange { NarrowClip, ResetClip, RestoreClip, NarrowDcClip, MoveViewport };
  struct TCase {
    TChange Change;
    int X, Y;               // a pixel to probe
    std::uint32_t Expect;   // its colour after the second fill
  } cases[] = {
      {NarrowClip, 30, 5, 0xFFFF0000u},     // outside the added rectangle: first fill stays
      {NarrowClip, 5, 5, 0xFF0000FFu},
      {ResetClip, 20, 20, 0xFF0000FFu},     // the hole is filled once the clip is gone
      {RestoreClip, 30, 5, 0xFF0000FFu},    // the rectangle is dropped again
      {NarrowDcClip, 30, 5, 0xFFFF0000u},
      {NarrowDcClip, 5, 5, 0xFF0000FFu},
      {MoveViewport, 20, 20, 0xFF0000FFu},  // the hole moved away from here
      {MoveViewport, 28, 28, 0xFFFF0000u},  // ... to here: the first fill stays
  };
  for (const TCase& c : cases) {
    TImage img(40, 40);
    HDC dc = CreateSurfaceDC(img.S);
    {
      TPainter p(dc);
      p.SetAntialias(false);
      TPath hole;
      hole.AddEllipse({10, 10, 20, 20});
      p.Clip(hole, TClipOp::Exclude);
      size_t mark = p.ClipDepth();
      if (c.Change == RestoreClip) p.ClipRect({0, 0, 15, 15}, TClipOp::Intersect);
      p.FillRect({0, 0, 40, 40}, TPaintBrush::Solid(0xFFFF0000));
      switch (c.Change) {
        case NarrowClip: p.ClipRect({0, 0, 15, 15}, TClipOp::Intersect); break;
        case ResetClip: p.ResetClip(); break;
        case RestoreClip: p.RestoreClip(mark); break;
        case NarrowDcClip: IntersectClipRect(dc, 0, 0, 15, 15); break;
        case MoveViewport: SetViewportOrgEx(dc, 8, 8, nullptr); break;
      }
      p.FillRect({-10, -10, 60, 60}, TPaintBrush::Solid(0xFF0000FF));
    }
    EXPECT_EQ(img.At(c.X, c.Y), c.Expect) << "change " << c.Change << " at " << c.X << "," << c.Y;
    DeleteDC(dc);
  }
}

TEST(Painter, ImageColourKeyLeavesKeyedPixelsOut) {
  TImage src(4, 1), dst(4, 1);
  cairo_surface_flush(src.S);
  auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(src.S));
  px[0] = 0xFFFF00FF;
  px[1] = 0xFF102030;
  px[2] = 0xFFFE01FE;
  px[3] = 0xFFFF00FF;
  cairo_surface_mark_dirty(src.S);
  TPainter p(dst.S);
  {
    TPainter clear(dst.S);
    clear.FillRect({0, 0, 4, 1}, TPaintBrush::Solid(0xFF00FF00));
  }
  TImageOptions o;
  o.ColorKey = true;
  o.KeyLow = 0xFFF000F0;
  o.KeyHigh = 0xFFFF0FFF;
  p.DrawImage(src.S, {0, 0, 4, 1}, {0, 0, 4, 1}, o);
  EXPECT_EQ(dst.At(0, 0), 0xFF00FF00u);
  EXPECT_EQ(dst.At(1, 0), 0xFF102030u);
  EXPECT_EQ(dst.At(2, 0), 0xFF00FF00u) << "within the key's range";
  EXPECT_EQ(dst.At(3, 0), 0xFF00FF00u);
}

TEST(Painter, OnADcItDrawsInLogicalCoordinatesInsideTheDcClip) {
  TImage img(40, 40);
  HDC dc = CreateSurfaceDC(img.S);
  SetViewportOrgEx(dc, 10, 5, nullptr);
  IntersectClipRect(dc, 0, 0, 10, 10);
  {
    TPainter p(dc);
    p.SetAntialias(false);
    p.FillRect({0, 0, 30, 30}, TPaintBrush::Solid(0xFF0000FF));
  }
  EXPECT_EQ(img.At(10, 5), 0xFF0000FFu);
  EXPECT_EQ(img.At(19, 14), 0xFF0000FFu);
  EXPECT_EQ(img.At(20, 14), 0xFFFFFFFFu) << "the DC's clip holds";
  EXPECT_EQ(img.At(9, 5), 0xFFFFFFFFu) << "the viewport origin applies";
  DeleteDC(dc);
}

TEST(Painter, TextDrawsInkAndFamiliesAreKnownOrNot) {
  EXPECT_TRUE(PaintFontFamilyExists("Arial"));
  EXPECT_FALSE(PaintFontFamilyExists("No Such Family Anywhere"));
  EXPECT_FALSE(PaintFontFamilyExists(""));
  TImage img(60, 30);
  TPainter p(img.S);
  TPaintFont f{"Arial", 16};
  std::u32string t = U"Hi";
  EXPECT_GT(PaintTextWidth(f, t.data(), 2), 10);
  p.Text(f, {5, 20}, t.data(), 2, TPaintBrush::Solid(0xFF000000));
  int ink = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) ink += img.At(x, y) != 0xFFFFFFFFu;
  EXPECT_GT(ink, 20);
}

}  // namespace
}  // namespace host
