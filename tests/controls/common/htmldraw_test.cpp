// The markup drawn on a real canvas with the bundled fonts: reviewed
// reference pictures compared within a tolerance, and pixel probes that need
// none. Set LORVIND_WRITE_REFERENCES=1 to write new references (then look
// at them before committing).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "controls/common/htmlengine.h"
#include "host/gdi/gdi.h"
#include "tests/support/TempFolder.h"

using namespace common;
using namespace host;

namespace {

const std::string DataDir = LORVIND_TEST_DATA "/markup/";

struct TOut {
  bool Result = false;
  AnsiString Anchor, Stripped, Focused, Title, Ident, Value, Kind;
  int X = 0, Y = 0, Count = 0, Number = -1;
  TRect ARect{}, CRect{};
};

TOut Html(TCanvas* c, const std::string& text, TRect r, int mx = -1, int my = -1, bool hitTest = false,
          bool measure = false) {
  TOut o;
  o.Result = HTMLDrawEx(c, text, r, nullptr, mx, my, -1, -1, 2, hitTest, measure, false, false, true, false, true,
                        false, 1.0, 0xFF0000, clNone, clNone, clGray, o.Anchor, o.Stripped, o.Focused, o.Title, o.X,
                        o.Y, o.Count, o.Number, o.ARect, o.CRect, o.Ident, o.Value, o.Kind, nullptr, nullptr, nullptr);
  return o;
}

std::unique_ptr<TBitmap> Page(const char* face, int w = 260, int h = 120) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h);
  TCanvas* c = b->GetCanvas();
  c->Brush->SetColor(clWhite);
  c->FillRect(TRect{0, 0, w, h});
  c->Font->SetName(face);
  c->Font->SetSize(10);
  c->Font->SetColor(clBlack);
  return b;
}

// Share of pixels whose channels differ by more than 96 from the reference.
double Difference(TBitmap& got, const std::string& refPath) {
  TPngImage ref;
  ref.LoadFromFile(refPath);
  if (ref.GetWidth() != got.GetWidth() || ref.GetHeight() != got.GetHeight()) return 1.0;
  TBitmap r;
  r.Assign(&ref);
  int bad = 0;
  for (int y = 0; y < got.GetHeight(); ++y) {
    const std::uint32_t* a = got.ScanLine(y);
    const std::uint32_t* b = r.ScanLine(y);
    for (int x = 0; x < got.GetWidth(); ++x)
      for (int k = 0; k < 24; k += 8)
        if (std::abs(int((a[x] >> k) & 0xFF) - int((b[x] >> k) & 0xFF)) > 96) {
          ++bad;
          break;
        }
  }
  return double(bad) / (got.GetWidth() * got.GetHeight());
}

}  // namespace

TEST(HTMLRender, MatchesReviewedReferences) {
  const char* sample =
      "<b>Vet</b>, <i>schuin</i>, <u>onder</u> &amp; <s>door</s><br>"
      "<font color=\"clRed\" bgcolor=\"#FFFF00\">kleur</font> <a href=\"x\">een link</a> H<sub>2</sub>O x<sup>2</sup><br>"
      "<p bgcolor=\"#C0FFC0\">een band</p><e>foutje</e> <shad>schaduw</shad><br><ul><li>een<li>twee</ul>";
  for (const char* face : {"Liberation Sans", "DejaVu Sans"}) {
    auto page = Page(face);
    Html(page->GetCanvas(), sample, TRect{4, 4, 256, 116});
    std::string name = std::string("sample-") + (face[0] == 'L' ? "liberation" : "dejavu") + ".png";
    std::string out = (std::filesystem::path(testing::TempDir()) / name).string();
    page->SaveToPngFile(out);
    if (std::getenv("LORVIND_WRITE_REFERENCES")) page->SaveToPngFile(DataDir + name);
    EXPECT_LT(Difference(*page, DataDir + name), 0.01) << face << ": see " << out;
  }
}

TEST(HTMLRender, Probes) {
  auto page = Page("Liberation Sans");
  TCanvas* c = page->GetCanvas();
  const TRect r{4, 4, 256, 116};
  const std::string text = "ab <a href=\"doel\">hier klikken</a><br><p bgcolor=\"#00FF00\">band</p><e>fout</e>";
  Html(c, text, r);
  // The link's rectangle, from a hit test on its first letters, holds link-blue ink.
  TOut hit = Html(c, text, r, 40, 10, true);
  ASSERT_TRUE(hit.Result);
  EXPECT_EQ(hit.Anchor, "doel");
  int blue = 0;
  for (int y = hit.ARect.Top; y < hit.ARect.Bottom; ++y)
    for (int x = hit.ARect.Left; x < hit.ARect.Right; ++x)
      if (c->GetPixel(x, y) == TColor(0xFF0000)) ++blue;
  EXPECT_GT(blue, 20);
  // The paragraph band spans the whole rectangle's width on the second line.
  const int bandY = hit.ARect.Bottom + 3;
  EXPECT_EQ(c->GetPixel(r.Left, bandY), TColor(0x00FF00));
  EXPECT_EQ(c->GetPixel(r.Right - 1, bandY), TColor(0x00FF00));
  EXPECT_EQ(c->GetPixel(r.Right, bandY), clWhite);
  // The error line: red pixels on two rows 2 apart below the third line's text.
  int rows[128] = {};
  for (int y = 0; y < 120; ++y)
    for (int x = r.Left; x < r.Left + 30; ++x)
      if (c->GetPixel(x, y) == TColor(0x0000FF) && y > bandY) ++rows[y];
  int first = -1;
  for (int y = 0; y < 120; ++y)
    if (rows[y]) {
      first = y;
      break;
    }
  ASSERT_GE(first, 0);
  EXPECT_GT(rows[first], 3);
  EXPECT_GT(rows[first + 2], 3);
}

// An unclosed or nested <R> does not outlive the draw: the canvas draws
// upright text afterwards with its own font.
TEST(HTMLRender, RotationEndsWithTheDraw) {
  for (const char* text : {"<r a=\"90\">abc", "<r a=\"90\"><r a=\"45\">abc</r>"}) {
    auto page = Page("Liberation Sans", 120, 120);
    TCanvas* c = page->GetCanvas();
    Html(c, text, TRect{40, 40, 120, 120});
    EXPECT_EQ(c->Font->GetOrientation(), 0);
    c->Brush->SetColor(clWhite);
    c->FillRect(TRect{0, 0, 120, 120});
    c->TextOut(10, 10, "mmmmmmmm");
    EXPECT_EQ(GetCurrentObject(c->GetHandle(), OBJ_FONT), c->Font->GetHandle());
    int left = 999, right = -1, top = 999, bottom = -1;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x)
        if (c->GetPixel(x, y) != clWhite) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    EXPECT_GT(right - left, 2 * (bottom - top)) << text;  // wide, not tall: upright
  }
}

// Shell icons come from an icon theme: a folder's icon, a file's by its
// extension (the file itself is never read), nothing for a number or where
// the theme has no icon. Icon files that are no regular files are skipped
// without blocking.
TEST(HTMLRender, ShellIconsFromTheTheme) {
  namespace fs = std::filesystem;
  testsupport::TTempFolder temp("icons");
  const fs::path theme = temp.Root;
  fs::create_directories(theme / "16x16" / "places");
  fs::create_directories(theme / "16x16" / "mimetypes");
  fs::create_directories(theme / "32x32" / "mimetypes");
  auto icon = [](const fs::path& p, int size, TColor c) {
    TBitmap b;
    b.SetSize(size, size);
    b.GetCanvas()->Brush->SetColor(c);
    b.GetCanvas()->FillRect(TRect{0, 0, size, size});
    b.SaveToPngFile(p.string());
  };
  icon(theme / "16x16" / "places" / "folder.png", 16, clRed);
  icon(theme / "32x32" / "mimetypes" / "x-office-document.png", 32, clBlue);
  ASSERT_EQ(mkfifo((theme / "16x16" / "mimetypes" / "text-x-generic.png").c_str(), 0600), 0);
  THTMLShellIcons icons({theme.string()});
  IHTMLPicture* folder = icons.FindPicture(THTMLPictureKind::SmallIcon, theme.string());
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->Width(), 16);
  IHTMLPicture* book = icons.FindPicture(THTMLPictureKind::LargeIcon, "/nergens/Boek.EPUB");
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->Width(), 32);
  EXPECT_EQ(icons.FindPicture(THTMLPictureKind::SmallIcon, "12"), nullptr);
  EXPECT_EQ(icons.FindPicture(THTMLPictureKind::SmallIcon, "/dev/zero"), nullptr);  // the FIFO icon is skipped
  EXPECT_EQ(icons.FindPicture(THTMLPictureKind::Named, theme.string()), nullptr);

  auto page = Page("Liberation Sans", 80, 40);
  TCanvas* c = page->GetCanvas();
  TOut o;
  HTMLDrawEx(c, "<img src=\"SSYS:" + theme.string() + "\">x", TRect{0, 0, 80, 40}, nullptr, -1, -1, -1, -1, 2, false,
             false, false, false, true, false, true, false, 1.0, 0xFF0000, clNone, clNone, clGray, o.Anchor, o.Stripped,
             o.Focused, o.Title, o.X, o.Y, o.Count, o.Number, o.ARect, o.CRect, o.Ident, o.Value, o.Kind, nullptr,
             nullptr, nullptr, &icons);
  EXPECT_EQ(c->GetPixel(8, 8), clRed);
  EXPECT_EQ(c->GetPixel(16, 15), clRed);
  EXPECT_EQ(c->GetPixel(8, 17), clWhite);
}
