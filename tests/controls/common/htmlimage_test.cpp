// THTMLImage and the error zigzag on a form of the headless display: the
// picture at each position, read back from the window's pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "controls/common/celldraw.h"
#include "controls/common/htmlimage.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/host/gdi/gif_maker.h"

using namespace host;
using namespace common;

namespace {

class HTMLImageTest : public ::testing::Test {
protected:
  void SetUp() override {
    D = &UseHeadlessDisplay();
    Form = New<TForm>(nullptr);
    Form->SetBounds(40, 40, 200, 150);
    Form->SetColor(clWhite);
    Image = New<THTMLImage>(Form);
    Image->SetParent(Form);
    Image->SetBounds(10, 10, 60, 40);
    // An 8 x 6 picture: blue, with a red top-left pixel to tell its corner.
    std::vector<GifColorType> pal{{0, 0, 255}, {255, 0, 0}};
    testgif::TFrame f = testgif::Solid(0, 0, 8, 6, 0, 10, DISPOSE_DO_NOT);
    f.Pixels[0] = 1;
    auto gif = testgif::MakeGif(8, 6, pal, {f});
    TMemoryStream ms;
    ms.WriteBuffer(gif.data(), static_cast<std::int32_t>(gif.size()));
    ms.SetPosition(0);
    Image->HTMLPicture()->LoadFromStream(ms);
    Form->Show();
    D->Flush();
  }
  void TearDown() override {
    Free(Form);
    Application->Clear();
  }
  DWORD At(int x, int y) { return D->Pixel(Form->Handle(), x, y); }
  THeadlessDisplay* D = nullptr;
  TForm* Form = nullptr;
  THTMLImage* Image = nullptr;
};

TEST_F(HTMLImageTest, PictureSitsWhereItsPositionSays) {
  EXPECT_EQ(Image->Width(), 60);
  struct TCase {
    TPicturePosition Pos;
    TPoint RedCorner;   // the picture's top-left pixel, in the form
    TPoint Blank;       // a pixel the picture leaves alone
  } cases[] = {
      {bpTopLeft, {10, 10}, {60, 40}},
      {bpTopRight, {62, 10}, {15, 40}},
      {bpBottomLeft, {10, 44}, {60, 12}},
      {bpBottomRight, {62, 44}, {15, 12}},
      {bpCenter, {36, 27}, {12, 12}},
  };
  for (auto& c : cases) {
    Image->SetPicturePosition(c.Pos);
    D->Flush();
    EXPECT_EQ(At(c.RedCorner.X, c.RedCorner.Y), 0x0000FFu) << c.Pos;
    EXPECT_EQ(At(c.RedCorner.X + 3, c.RedCorner.Y + 3), 0xFF0000u) << c.Pos;
    EXPECT_NE(At(c.Blank.X, c.Blank.Y), 0xFF0000u) << c.Pos;
  }
  Image->SetPicturePosition(bpTiled);
  D->Flush();
  EXPECT_EQ(At(10 + 8, 10 + 6), 0x0000FFu) << "the next tile's corner";
  EXPECT_EQ(At(10 + 56, 10 + 36), 0x0000FFu) << "tiles reach the far corner";
  if (const char* shot = std::getenv("LORVIND_SHOT")) D->SavePng(Form->Handle(), shot);
  Image->SetPicturePosition(bpStretched);
  D->Flush();
  EXPECT_EQ(At(68, 48), 0xFF0000u) << "stretched over the whole control";
}

TEST_F(HTMLImageTest, ErrorZigzagSitsAfterTheTextWhenTheErrorIsPastItsEnd) {
  TBitmap b;
  b.SetSize(160, 30);
  TCanvas* cv = b.GetCanvas();
  cv->Brush->SetColor(clWhite);
  cv->FillRect(Rect(0, 0, 160, 30));
  int textEnd = cv->TextWidth("Fout");
  DrawErrorLines(Form, cv, "Fout", Rect(0, 0, 150, 20), 10, 10, 3);
  int first = -1;
  for (int x = 0; x < 160 && first < 0; ++x)
    for (int y = 0; y < 30; ++y)
      if (cv->GetPixel(x, y) == clRed) {
        first = x;
        break;
      }
  ASSERT_GE(first, 0) << "a zigzag is drawn";
  EXPECT_GE(first, textEnd) << "after the last character";
  EXPECT_LT(first, textEnd + 20);
  EXPECT_EQ(Form->ComponentCount(), 1) << "the measuring edit is gone again";
}

}  // namespace
