// The grid's printing: a grid printed to a PDF read back with poppler, its
// preview compared with the printed page, and printed cells compared with
// the same cells painted on the screen.
#include <gtest/gtest.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "controls/grid/gridprintpdf.h"
#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Printers.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

using namespace host;
using grid::TZidAdorezErav;

namespace {

using testsupport::Shell;

bool HavePoppler() {
  return system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1 && "
                "command -v pdftoppm >/dev/null 2>&1") == 0;
}

// An RGB picture: the page rendered by pdftoppm (PPM), or a canvas's pixels.
struct TImage {
  int W = 0, H = 0;
  std::vector<unsigned char> Rgb;
  const unsigned char* At(int x, int y) const { return &Rgb[(size_t(y) * size_t(W) + size_t(x)) * 3]; }
  bool Dark(int x, int y) const {
    if (x < 0 || y < 0 || x >= W || y >= H) return false;
    const unsigned char* p = At(x, y);
    return p[0] + p[1] + p[2] < 3 * 110;
  }
};

TImage RenderPage(const std::string& pdf, int page, const std::string& stem) {
  Shell("pdftoppm -r 96 -f " + std::to_string(page) + " -l " + std::to_string(page) + " -singlefile '" + pdf + "' '" +
        stem + "'");
  TImage img;
  FILE* f = fopen((stem + ".ppm").c_str(), "rb");
  if (!f) return img;
  int maxv = 0;
  if (fscanf(f, "P6 %d %d %d", &img.W, &img.H, &maxv) == 3 && maxv == 255) {
    fgetc(f);
    img.Rgb.resize(size_t(img.W) * size_t(img.H) * 3);
    if (fread(img.Rgb.data(), 1, img.Rgb.size(), f) != img.Rgb.size()) img = TImage{};
  }
  fclose(f);
  return img;
}

TImage FromBitmap(TBitmap& bmp) {
  TImage img;
  cairo_surface_t* s = bmp.GetSurface();
  cairo_surface_flush(s);
  img.W = cairo_image_surface_get_width(s);
  img.H = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  img.Rgb.resize(size_t(img.W) * size_t(img.H) * 3);
  for (int y = 0; y < img.H; ++y)
    for (int x = 0; x < img.W; ++x) {
      const uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      unsigned char* o = &img.Rgb[(size_t(y) * size_t(img.W) + size_t(x)) * 3];
      o[0] = (px >> 16) & 0xFF;
      o[1] = (px >> 8) & 0xFF;
      o[2] = px & 0xFF;
    }
  return img;
}

// Of the dark (inked) pixels of a within the region, the share that b has
// inked within `near` pixels of the same place; regions start at (ax, ay)
// and (bx, by).
double InkFound(const TImage& a, int ax, int ay, const TImage& b, int bx, int by, int w, int h, int reach = 1) {
  int ink = 0, found = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!a.Dark(ax + x, ay + y)) continue;
      ++ink;
      bool near = false;
      for (int dy = -reach; dy <= reach && !near; ++dy)
        for (int dx = -reach; dx <= reach && !near; ++dx) near = b.Dark(bx + x + dx, by + y + dy);
      found += near;
    }
  return ink ? double(found) / ink : 1.0;
}

class GridPrintTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils not installed";
    Form->SetBounds(0, 0, 640, 400);
    Grid = New<TZidAdorezErav>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 600, 360);
    Grid->SetColCount(4);
    Grid->SetRowCount(90);
    Grid->SetFixedRows(1);
    Grid->SetFixedCols(0);
    for (int c = 0; c < 4; ++c) Grid->SetCells(c, 0, "Kop" + std::to_string(c));
    for (int r = 1; r < 90; ++r)
      for (int c = 0; c < 4; ++c) Grid->SetCells(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
    Grid->PrintSettings()->UseDisplayFont = true;
    Grid->PrintSettings()->PageNr = grid::ppBottomCenter;
    Grid->PrintSettings()->JobName = "Boekenlijst";
    Grid->PrintSettings()->RepeatFixedRows = true;
    ShowForm();
  }
  TZidAdorezErav* Grid = nullptr;
  testsupport::TTempFolder Temp{"lorvind-gridprint"};
};

TEST_F(GridPrintTest, PrintToPdfReadsBackAsTheLayoutSays) {
  const std::string pdf = Temp / "grid.pdf";
  grid::PrintGridToPdf(*Grid, pdf);
  EXPECT_TRUE(host::Printer()->FileName.empty());
  const std::string info = Shell("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("Title:           Boekenlijst\n"), std::string::npos) << info;
  EXPECT_NE(info.find("(A4)"), std::string::npos);
  const int pages = Grid->PrintPageCount();
  ASSERT_GE(pages, 2);
  EXPECT_NE(info.find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos) << info;
  const std::string all = Shell("pdftotext -layout '" + pdf + "' -");
  for (int r = 1; r < 90; ++r) EXPECT_NE(all.find("r" + std::to_string(r) + "c3"), std::string::npos) << r;
  const std::string last = Shell("pdftotext -layout -f " + std::to_string(pages) + " -l " + std::to_string(pages) +
                                 " '" + pdf + "' -");
  EXPECT_NE(last.find("Kop0"), std::string::npos);
  EXPECT_NE(last.find(std::to_string(pages) + "/" + std::to_string(pages)), std::string::npos);
  // The column tables answer for the grid's columns only.
  EXPECT_GT(Grid->GetPrintColWidth(3), 0);
  EXPECT_THROW(Grid->GetPrintColWidth(4), grid::EZurIvivError);
  EXPECT_THROW(Grid->GetPrintColOffset(-1), grid::EZurIvivError);
}

// The preview draws the same page as the printer: the preview of page 1 on
// an A4-sized bitmap and the PDF's page 1 rendered at screen resolution
// carry their ink in the same places.
TEST_F(GridPrintTest, PreviewShowsThePrintedPage) {
  const std::string pdf = Temp / "page.pdf";
  grid::PrintGridToPdf(*Grid, pdf);
  const TImage printed = RenderPage(pdf, 1, Temp / "page");
  ASSERT_GT(printed.W, 0);
  TBitmap bmp;
  bmp.SetSize(printed.W, printed.H);
  bmp.GetCanvas()->Brush->SetColor(clWhite);
  bmp.GetCanvas()->FillRect(TRect{0, 0, printed.W, printed.H});
  Grid->SetPreviewPage(1);
  Grid->PrintPreview(bmp.GetCanvas(), TRect{0, 0, printed.W, printed.H});
  const TImage preview = FromBitmap(bmp);
  // Glyphs on paper sit at the printer's precision, on the screen at whole
  // pixels: a word's letters may drift by a pixel or two.
  EXPECT_GT(InkFound(preview, 0, 0, printed, 0, 0, printed.W, printed.H, 2), 0.93);
  EXPECT_GT(InkFound(printed, 0, 0, preview, 0, 0, printed.W, printed.H, 2), 0.93);
}

// A printed cell looks like the screen's: for a table of cell kinds the
// cell's pixels on the page (rendered at screen resolution) and on the
// screen carry the same ink from the cell's top left, and the same fill.
TEST_F(GridPrintTest, PrintedCellsMatchTheScreenPainter) {
  struct TCase {
    const char* Name;
    int Col, Row;
  } cases[] = {{"plain", 0, 2}, {"coloured", 1, 2}, {"bold", 2, 2}, {"check box", 3, 2}};
  Grid->SetColors(1, 2, clYellow);
  Grid->SetFontStyles(2, 2, fsBold);
  Grid->AddCheckBox(3, 2, true, false);
  Grid->PrintSettings()->PrintGraphics = true;
  Grid->PrintSettings()->Borders = grid::pbNoborder;
  Grid->SetGridLineWidth(0);
  for (int c = 0; c < 4; ++c) Grid->SetColWidths(c, 110);
  Flush();
  std::map<std::pair<int, int>, TRect> printedRects;
  Grid->OnCustomCellDraw = [&](TObject*, TCanvas*, int c, int r, TGridDrawState, TRect rect, bool printing) {
    if (printing) printedRects[{c, r}] = rect;
  };
  const std::string pdf = Temp / "cells.pdf";
  grid::PrintGridToPdf(*Grid, pdf);
  Grid->OnCustomCellDraw = nullptr;
  const TImage printed = RenderPage(pdf, 1, Temp / "cells");
  ASSERT_GT(printed.W, 0);
  // The grid's client area as the screen shows it.
  TImage screen;
  screen.W = Grid->ClientWidth();
  screen.H = Grid->ClientHeight();
  screen.Rgb.resize(size_t(screen.W) * size_t(screen.H) * 3);
  for (int y = 0; y < screen.H; ++y)
    for (int x = 0; x < screen.W; ++x) {
      const DWORD px = D->Pixel(Grid->Handle(), x, y);
      unsigned char* o = &screen.Rgb[(size_t(y) * size_t(screen.W) + size_t(x)) * 3];
      o[0] = px & 0xFF;
      o[1] = (px >> 8) & 0xFF;
      o[2] = (px >> 16) & 0xFF;
    }
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(printedRects.count({c.Col, c.Row}));
    const TRect p = printedRects[{c.Col, c.Row}];
    const TRect s = Grid->CellRect(c.Col, c.Row);
    const int w = std::min(p.Width(), s.Width()) - 2, h = std::min(p.Height(), s.Height()) - 2;
    ASSERT_GT(w, 10);
    ASSERT_GT(h, 8);
    // The same ink from the cell's top left, allowing the cell's text inset
    // to differ by a few pixels between the two.
    double best = 0;
    TPoint at;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        const double f = InkFound(screen, s.Left, s.Top, printed, p.Left + dx, p.Top + dy, w, h, 2);
        if (f > best) best = f, at = TPoint{dx, dy};
      }
    EXPECT_GT(best, 0.9);
    EXPECT_GT(InkFound(printed, p.Left + at.X, p.Top + at.Y, screen, s.Left, s.Top, w, h, 2), 0.9);
    // The fill: the cell's bottom right corner, clear of text.
    const unsigned char* a = screen.At(s.Left + w - 2, s.Top + h - 2);
    const unsigned char* b = printed.At(p.Left + w - 2, p.Top + h - 2);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 12) << k;
  }
}

}  // namespace
