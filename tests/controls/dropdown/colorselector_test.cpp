/*
 * Checks the colour selector parts on the headless display: the text forms of a colour value, the
 * 128 by 128 spectrum bitmap, the honeycomb cube panel, the spectrum panel and the grid of colour
 * boxes. The panel tests share a fixture that places each panel at 10,10 with a white background
 * and counts OnSelect calls in Selects. Each test runs the panel's layout call before ShowForm,
 * then drives it with clicks, mouse moves and keys, and reads back indices, colours and painted
 * pixels. Pixel checks follow Invalidate and Flush, so they read the latest paint, and a PNG of
 * the form is saved to the temp directory for inspection.
 */
#include "controls/dropdown/colorselector.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace dropdown;

namespace {

// The table shows that cvtHex writes the TColor's raw value, so clRed (BGR order) reads 0000FF,
// while the web name and HTML forms write #RRGGBB, so 0x123456 reads #563412; clNone gives text
// only in the hex form.
TEST(ColorValueText, EachFormOfAColour) {
  struct Case {
    TColor C;
    TColorValueText Form;
    const char* Want;
  } cases[] = {
      {clRed, cvtHex, "0000FF"},          {clRed, cvtWebName, "#FF0000"},
      {clRed, cvtHTML, "#FF0000"},        {clRed, cvtRGB, "Red:255,Green:0,Blue:0"},
      {clRed, cvtNone, ""},               {0x123456, cvtWebName, "#563412"},
      {clBtnFace, cvtHex, "8000000F"},    {clNone, cvtHex, "1FFFFFFF"},
      {clNone, cvtWebName, ""},           {clNone, cvtHTML, ""},
      {clNone, cvtRGB, ""},               {clWhite, cvtWebName, "#FFFFFF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColorValueText(c.C, c.Form), c.Want) << std::hex << c.C << " form " << c.Form;
  // A system colour such as clBtnFace has no fixed value, so the expected HTML text is built from
  // what ColorToRGB resolves it to on this display.
  const COLORREF face = ColorToRGB(clBtnFace);
  EXPECT_EQ(ColorValueText(clBtnFace, cvtHTML),
            Format("#%.2X%.2X%.2X", {int(GetRValue(face)), int(GetGValue(face)), int(GetBValue(face))}))
      << "a system colour reads as what it shows";
}

// The expected pixels place red at the left of the middle row, cyan at its centre, white at the
// top and black at the bottom; rows 63 and 65 match at x=0, on either side of the middle row.
TEST(SpectrumPicture, HuesAlongWhiteAboveBlackBelow) {
  auto b = MakeSpectrumBitmap();
  ASSERT_EQ(b->GetWidth(), 128);
  ASSERT_EQ(b->GetHeight(), 128);
  TCanvas* c = b->GetCanvas();
  EXPECT_EQ(c->GetPixel(0, 64), RGB(255, 0, 0));
  EXPECT_EQ(c->GetPixel(64, 64), RGB(0, 255, 255));
  EXPECT_EQ(c->GetPixel(40, 0), RGB(255, 255, 255));
  EXPECT_EQ(c->GetPixel(90, 127), RGB(0, 0, 0));
  EXPECT_EQ(c->GetPixel(0, 63), c->GetPixel(0, 65));
}

class ColorPanels : public testsupport::THeadlessFormTest<> {
protected:
  // The 50 by 50 asked for here is replaced by each panel's layout call, so the tests measure the
  // laid-out size, such as 182 by 160 for the cube.
  template <class T>
  T* Panel() {
    T* p = Add<T>(10, 10, 50, 50);
    p->SetColor(clWhite);
    return p;
  }
  // Each test checks that Selects stays unchanged after a click that misses.
  int Selects = 0;
};

TEST_F(ColorPanels, CubeCellsHitsAndSelection) {
  auto* cube = Panel<TLorColorCubePanel>();
  cube->SetItemsPosition();
  cube->OnSelect = [this](TObject*) { ++Selects; };
  ShowForm();
  EXPECT_EQ(cube->Width(), 182);
  EXPECT_EQ(cube->Height(), 160);
  EXPECT_EQ(cube->Cell(1).X, 55);
  EXPECT_EQ(cube->Cell(58).X, 19) << "the middle row starts at the left";
  EXPECT_EQ(cube->Cell(58).Y, 80);
  EXPECT_EQ(cube->Cell(127).Color, TColor(0x2100A5));
  // IndexOfCellAt answers -1 outside every cell: (55,14) is inside cell 1 and (55,13) one pixel
  // above is not, and (61,20) against (62,20) puts the boundary between cells 1 and 2 between
  // those two columns.
  struct Hit {
    int X, Y, Want;
  } hits[] = {{55, 14, 1}, {55, 13, -1}, {61, 20, 1}, {62, 20, 2}, {163, 80, 70}, {170, 80, -1}};
  for (const Hit& h : hits) EXPECT_EQ(cube->IndexOfCellAt(h.X, h.Y), h.Want) << h.X << "," << h.Y;

  // Clicking the centre of cell 58 selects it, takes its colour 0x003300 and fires OnSelect once.
  D->Click(cube->Handle(), 19, 80);
  EXPECT_EQ(cube->SelectedIndex(), 58);
  EXPECT_EQ(cube->SelectedColor(), TColor(0x003300));
  EXPECT_EQ(Selects, 1);
  D->Click(cube->Handle(), 2, 2);
  EXPECT_EQ(cube->SelectedIndex(), 58) << "a click beside the cells chooses nothing";
  EXPECT_EQ(Selects, 1);
  D->MouseMove(cube->Handle(), 55, 20);
  EXPECT_EQ(cube->HotIndex(), 1);
  EXPECT_EQ(cube->Hint, "Red: 0,  Green: 51,  Blue: 102");

  // A colour that no cell holds leaves SelectedIndex at -1 but is still kept as SelectedColor.
  cube->SetSelectedColor(0x010203);
  EXPECT_EQ(cube->SelectedIndex(), -1);
  EXPECT_EQ(cube->SelectedColor(), TColor(0x010203));
  cube->SetSelectedColor(0xFFFFFF);
  EXPECT_EQ(cube->SelectedIndex(), 64) << "white is the centre cell";

  cube->Invalidate();
  D->Flush();
  ASSERT_TRUE(D->SavePng(Form->Handle(), ::testing::TempDir() + "colorcube.png"));
  EXPECT_EQ(Pixel(cube, 19, 80), ColorToRGB(0x003300)) << "a cell's centre";
  // Cell 1 is hot from the mouse move and cell 64 is selected from the white colour; five pixels
  // left of each centre lies the outer outline, and one pixel further in lies the selected cell's
  // white line.
  EXPECT_EQ(Pixel(cube, 55 - 5, 20), ColorToRGB(0x0000FF)) << "hot cell: red outer outline";
  EXPECT_EQ(Pixel(cube, 91 - 5, 80), ColorToRGB(clBlack)) << "selected cell: black outer outline";
  EXPECT_EQ(Pixel(cube, 91 - 4, 80), ColorToRGB(clWhite)) << "then white";
  EXPECT_EQ(Pixel(cube, 2, 2), ColorToRGB(clWhite)) << "the panel colour around the honeycomb";
}

TEST_F(ColorPanels, SpectrumTakesTheColourShownUnderTheMouse) {
  auto* sp = Panel<TLorColorSpectrumPanel>();
  sp->SetItemsPosition();
  sp->OnSelect = [this](TObject*) { ++Selects; };
  ShowForm();
  EXPECT_EQ(sp->Width(), 150);
  EXPECT_EQ(sp->Height(), 174);
  EXPECT_EQ(sp->ImageRect(), Rect(11, 10, 139, 138));
  EXPECT_EQ(sp->SelectedRect(), Rect(10, 146, 73, 166));
  EXPECT_EQ(sp->HotRect(), Rect(77, 146, 140, 166));
  EXPECT_EQ(sp->SelectedColor(), clWhite);

  // A point 30 right of and 50 below the picture's top-left corner (ImageRect starts at 11,10);
  // the expected colour is whatever is painted there, so the check does not depend on the
  // spectrum's formula.
  const int x = 11 + 30, y = 10 + 50;
  D->MouseMove(sp->Handle(), x, y);
  const COLORREF shown = Pixel(sp, x, y);
  EXPECT_EQ(ColorToRGB(sp->HotColor()), shown);
  EXPECT_EQ(Pixel(sp, 100, 156), shown) << "the hot rectangle shows it";
  D->Click(sp->Handle(), x, y);
  EXPECT_EQ(ColorToRGB(sp->SelectedColor()), shown);
  EXPECT_EQ(Selects, 1);
  D->Click(sp->Handle(), 2, 2);
  EXPECT_EQ(Selects, 1) << "beside the picture nothing is chosen";
  sp->Invalidate();
  D->Flush();
  ASSERT_TRUE(D->SavePng(Form->Handle(), ::testing::TempDir() + "spectrum.png"));
  EXPECT_EQ(Pixel(sp, 40, 156), shown) << "the selected rectangle";
  // The selected rectangle starts at x=10, so x=10 is its white edge and x=9 the grey frame
  // outside it.
  EXPECT_EQ(Pixel(sp, 10, 156), ColorToRGB(clWhite)) << "its white edge";
  EXPECT_EQ(Pixel(sp, 9, 156), ColorToRGB(clGray)) << "and the grey frame outside";
  EXPECT_EQ(Pixel(sp, 11, 10 + 64), ColorToRGB(clRed)) << "red at the left of the picture";
  EXPECT_EQ(Pixel(sp, 10, 30), ColorToRGB(clWhite));
  EXPECT_EQ(Pixel(sp, 9, 30), ColorToRGB(clGray));
}

class ColorBoxes : public ColorPanels {
protected:
  // Builds the default colour boxes, lays them out with UpdateRectAndSize and shows the form, so
  // every box test starts from the same 165 by 84 grid.
  TCustomColorSelector* Make() {
    auto* g = Panel<TCustomColorSelector>();
    g->CreateDefaultColors();
    g->UpdateRectAndSize();
    g->OnSelect = [this](TObject*) { ++Selects; };
    ShowForm();
    return g;
  }
};

TEST_F(ColorBoxes, DefaultBoxesLayOutAt165By84) {
  auto* g = Make();
  EXPECT_EQ(g->Width(), 165);
  EXPECT_EQ(g->Height(), 84);
  // Boxes are 12 pixels wide on a pitch of 16, so box 9 starts at 4 + 9 * 16 = 148; the first row
  // stands alone at 4 and the next five rows touch at 12 apart. Index 60 lies past the last box
  // and gives the rectangle of -1s.
  const int tops[6] = {4, 20, 32, 44, 56, 68};
  for (int row = 0; row < 6; ++row) {
    TRect r;
    g->GetItemRect(row * 10 + 9, r);
    EXPECT_EQ(r, Rect(148, tops[row], 160, tops[row] + 12)) << "row " << row;
  }
  TRect none;
  g->GetItemRect(60, none);
  EXPECT_EQ(none, Rect(-1, -1, -1, -1));
  EXPECT_EQ(g->ItemAtPos(4, 4), 0);
  // Box 0 spans x 4 to 16 with its right edge exclusive, so x=16 falls in the gap before box 1.
  EXPECT_EQ(g->ItemAtPos(16, 4), -1) << "the gap between boxes";
  EXPECT_EQ(g->ItemAtPos(4, 31), 10) << "touching rows: bottom exclusive";
}

// With ten boxes a row, Down in the popup moves a row (3 to 13) and stops on the last row (55
// stays), while outside the popup Down and Up step by one. Left with the editor focused and no
// popup does nothing; from -1, Down and Right go to 0 and Left stays at -1. Home and Prior go to
// 0, End and Next to 59, and Return keeps the index.
TEST_F(ColorBoxes, KeysInAndOutOfThePopup) {
  auto* g = Make();
  struct Step {
    int From;
    WORD Key;
    bool Editor, Dropped;
    int Want;
  } steps[] = {
      {3, VK_DOWN, false, true, 13},   {55, VK_DOWN, false, true, 55},  {13, VK_UP, false, true, 3},
      {3, VK_UP, false, true, 3},      {-1, VK_DOWN, false, true, 0},   {3, VK_DOWN, false, false, 4},
      {3, VK_UP, false, false, 2},     {3, VK_LEFT, true, false, 3},    {3, VK_LEFT, true, true, 2},
      {3, VK_RIGHT, false, false, 4},  {7, VK_HOME, false, true, 0},    {7, VK_PRIOR, false, true, 0},
      {7, VK_END, false, true, 59},    {7, VK_NEXT, false, false, 59},  {-1, VK_LEFT, false, true, -1},
      {-1, VK_RIGHT, false, true, 0},  {7, VK_RETURN, false, true, 7},
  };
  for (const Step& s : steps) {
    g->SetItemIndex(s.From);
    g->HandleKey(s.Key, s.Editor, s.Dropped);
    EXPECT_EQ(g->ItemIndex(), s.Want) << "from " << s.From << " key " << s.Key;
    // Whenever an index results, SelectedColor must be that box's colour.
    if (s.Want >= 0)
      EXPECT_EQ(g->SelectedColor(), g->Items()->Items(s.Want)->GetColor()) << "from " << s.From;
  }
  g->SetEnabled(false);
  g->SetItemIndex(3);
  g->HandleKey(VK_DOWN, false, true);
  EXPECT_EQ(g->ItemIndex(), 3) << "a disabled panel takes no keys";
}

TEST_F(ColorBoxes, SelectedColourAndIndexEdges) {
  auto* g = Make();
  // This colour matches box 4, so the index follows it; clNone or a colour no box holds gives -1,
  // and the unmatched colour is still kept.
  g->SetSelectedColor(RGB(79, 129, 189));
  EXPECT_EQ(g->ItemIndex(), 4);
  g->SetSelectedColor(clNone);
  EXPECT_EQ(g->ItemIndex(), -1);
  g->SetSelectedColor(RGB(1, 2, 3));
  EXPECT_EQ(g->ItemIndex(), -1);
  EXPECT_EQ(g->SelectedColor(), TColor(RGB(1, 2, 3)));
  g->SetItemIndex(7);
  Selects = 0;
  g->SetSelectedColor(g->SelectedColor());
  EXPECT_EQ(Selects, 0) << "the colour it has already: nothing";
  // Index 60 and 99 are refused and leave 7; a disabled box (8) is refused too.
  g->SetItemIndex(60);
  g->SetItemIndex(99);
  EXPECT_EQ(g->ItemIndex(), 7) << "an index past the boxes is refused";
  EXPECT_EQ(Selects, 0);
  g->Items()->Items(8)->Enabled = false;
  g->SetItemIndex(8);
  EXPECT_EQ(g->ItemIndex(), 7);
}

TEST_F(ColorBoxes, MouseChoosesAndPaintsInTwoLooks) {
  auto* g = Make();
  // The centre of box 3 is 4 + 3 * 16 + 6 across and 4 + 6 down; the same offset on box 5 does
  // nothing once it is disabled.
  D->Click(g->Handle(), 4 + 3 * 16 + 6, 4 + 6);
  EXPECT_EQ(g->ItemIndex(), 3);
  EXPECT_EQ(g->SelectedColor(), TColor(RGB(31, 73, 125)));
  EXPECT_EQ(Selects, 1);
  g->Items()->Items(5)->Enabled = false;
  D->Click(g->Handle(), 4 + 5 * 16 + 6, 4 + 6);
  EXPECT_EQ(g->ItemIndex(), 3);
  D->MouseMove(g->Handle(), 4 + 1 * 16 + 6, 4 + 6);
  EXPECT_EQ(g->ItemHot(), 1);

  // The first pass uses the default appearance and the second a custom one; expected frame colours
  // are read from the current appearance, so both passes check the same pixels against whichever
  // look is set.
  for (int look = 0; look < 2; ++look) {
    if (look == 1) {
      TColorBoxAppearance dark;
      dark.BorderColor = clBlack;
      dark.OuterBorderColorSelected = clLime;
      g->SetColorBoxAppearance(&dark);
    }
    const TColorBoxAppearance* a = g->ColorBoxAppearance();
    g->Invalidate();
    D->Flush();
    ASSERT_TRUE(D->SavePng(Form->Handle(), ::testing::TempDir() + "colorboxes_" + std::to_string(look) + ".png"));
    EXPECT_EQ(Pixel(g, 4 + 6, 4 + 6), ColorToRGB(clWhite)) << "box 0 filled";
    EXPECT_EQ(Pixel(g, 4 + 9 * 16 + 6, 68 + 6), ColorToRGB(RGB(151, 72, 6))) << "box 59 filled";
    EXPECT_EQ(Pixel(g, 4, 4), ColorToRGB(a->BorderColor)) << "stand-alone box framed, look " << look;
    EXPECT_EQ(Pixel(g, 4, 40), ColorToRGB(a->BorderColor)) << "middle box side, look " << look;
    // The top edge of a box in the touching rows shows RGB(216,216,216), not the border colour,
    // since those boxes draw no top line.
    EXPECT_EQ(Pixel(g, 10, 32), ColorToRGB(RGB(216, 216, 216))) << "middle box: no top line, look " << look;
    const int x3 = 4 + 3 * 16;
    EXPECT_EQ(Pixel(g, x3, 10), ColorToRGB(a->OuterBorderColorSelected)) << "selected outer, look " << look;
    EXPECT_EQ(Pixel(g, x3 + 1, 10), ColorToRGB(a->InnerBorderColorSelected)) << "selected inner, look " << look;
    EXPECT_EQ(Pixel(g, 20, 10), ColorToRGB(a->OuterBorderColorHot)) << "hot outer, look " << look;
    EXPECT_EQ(Pixel(g, 164, 83), ColorToRGB(clWhite)) << "panel colour";
  }
  // Choosing the scWindows7 style replaces the custom frame colours set in the second pass.
  g->SetItemColorStyle(scWindows7);
  EXPECT_EQ(g->ColorBoxAppearance()->BorderColor, TColor(RGB(197, 197, 197))) << "a named style resets the frames";
}

}  // namespace
