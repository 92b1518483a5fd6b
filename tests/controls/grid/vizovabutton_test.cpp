// The grid button: its layout, grouped pressing, check style, the drop-down
// part, the looks and the generated disabled glyph.
#include "controls/grid/vizovabutton.h"

#include <gtest/gtest.h>

#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

TEST(GridButtonLayout, MarginAndSpacing) {
  // 100 wide, glyph 16, caption 40: centred group 16 + 4 + 40.
  TButtonLayoutResult l = CalcButtonLayout(100, 20, 16, 16, 40, 12, blGlyphLeft, -1, 4);
  // The group is 16 + 4 + 40 = 60 wide, so it starts at (100 - 60) / 2 = 20 and the text starts at
  // 20 + 16 + 4 = 40; the glyph is centred vertically at (20 - 16) / 2 = 2.
  EXPECT_EQ(l.GlyphPos.X, 20);
  EXPECT_EQ(l.TextBounds.Left, 40);
  EXPECT_EQ(l.GlyphPos.Y, 2);
  // Margin and spacing -1: three equal gaps.
  l = CalcButtonLayout(100, 20, 16, 16, 40, 12, blGlyphLeft, -1, -1);
  // The free width 100 - 56 = 44 split into three gaps gives 14 each, rounded down.
  EXPECT_EQ(l.GlyphPos.X, 14);
  EXPECT_EQ(l.TextBounds.Left, 14 + 16 + 14);
  // Glyph on the right, given margin.
  l = CalcButtonLayout(100, 20, 16, 16, 40, 12, blGlyphRight, 5, 4);
  // Margin 5 from the right puts the glyph at 79, and the text sits 4 before it at 35.
  EXPECT_EQ(l.GlyphPos.X, 100 - 5 - 16);
  EXPECT_EQ(l.TextBounds.Left, 100 - 5 - 16 - 4 - 40);
  // No caption: no spacing.
  l = CalcButtonLayout(100, 20, 16, 16, 0, 0, blGlyphTop, 2, 4);
  EXPECT_EQ(l.GlyphPos.Y, 2);
}

class GridButtonTest : public testsupport::THeadlessFormTest<> {
protected:
  TZurIvivButton* Make(int x) {
    auto* b = New<TZurIvivButton>(Form);
    b->SetParent(Form);
    b->SetBounds(x, 10, 60, 24);
    return b;
  }
};

// Pressing the button in group 2 first shows that group 1's exclusivity leaves other groups alone.
TEST_F(GridButtonTest, GroupedButtonsAreExclusive) {
  Form->Show();
  TZurIvivButton *a = Make(10), *b = Make(80), *other = Make(150);
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  other->SetGroupIndex(2);
  other->SetDown(true);
  a->SetDown(true);
  EXPECT_TRUE(a->Down());
  b->SetDown(true);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down()) << "pressing one releases the other";
  EXPECT_TRUE(other->Down()) << "another group is left alone";
  b->SetDown(false);
  EXPECT_TRUE(b->Down()) << "the down button stays down without AllowAllUp";
  // With AllowAllUp set, the last down button of the group can be released.
  b->SetAllowAllUp(true);
  b->SetDown(false);
  EXPECT_FALSE(b->Down());
  TZurIvivButton* plain = Make(220);
  plain->SetDown(true);
  EXPECT_FALSE(plain->Down()) << "an ungrouped push button is never down";
}

TEST_F(GridButtonTest, ClicksToggleChecksAndOpenTheDropDown) {
  Form->Show();
  D->Flush();
  TZurIvivButton* b = Make(10);
  b->Style = tasCheck;
  int clicks = 0, drops = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  b->OnDropDown = [&](TObject*) { ++drops; };
  D->Flush();
  // Form point (30, 20) lies on the face of the button placed at 10,10, 60 by 24.
  D->Click(Form->Handle(), 30, 20);
  D->Flush();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(b->Down());
  D->Click(Form->Handle(), 30, 20);
  D->Flush();
  EXPECT_FALSE(b->Down());
  b->DropDownButton = true;
  // x = 66 lies in the rightmost 4 pixels of the button, on the drop-down part.
  D->Click(Form->Handle(), 10 + 60 - 4, 20);
  D->Flush();
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(clicks, 2) << "the drop-down part does not press the button";
}

TEST_F(GridButtonTest, TheDropDownPartOpensItsMenuUnderTheButton) {
  Form->Show();
  D->Flush();
  TZurIvivButton* b = Make(10);
  b->DropDownButton = true;
  auto* menu = New<TPopupMenu>(Form);
  menu->Add("Eerste", 1);
  menu->Add("Tweede", 2);
  b->SetDropDownMenu(menu);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  D->Click(Form->Handle(), 30, 20);
  D->Flush();
  EXPECT_FALSE(menu->Showing()) << "the button's face does not open the menu";
  EXPECT_EQ(clicks, 1);
  D->Click(Form->Handle(), 10 + 60 - 4, 20);
  D->Flush();
  ASSERT_TRUE(menu->Showing());
  TRect wr{};
  GetWindowRect(menu->WindowHandle(), &wr);
  // The menu's top-left must meet the button's bottom-left, in screen coordinates.
  const TPoint under = b->ClientToScreen(TPoint{0, b->Height()});
  EXPECT_EQ(wr.Left, under.X);
  EXPECT_EQ(wr.Top, under.Y);
  EXPECT_EQ(clicks, 1) << "nor does the menu press the button";
  menu->CloseUp();
  Free(menu);
  // Once the menu is freed, the button no longer points to it.
  EXPECT_EQ(b->DropDownMenu(), nullptr) << "a freed menu is forgotten";
  // A drop-down click with no menu set runs through.
  D->Click(Form->Handle(), 10 + 60 - 4, 20);
  D->Flush();
}

TEST_F(GridButtonTest, AHotButtonCastsItsGlyphsShade) {
  Form->Show();
  D->Flush();
  TZurIvivButton* b = Make(10);
  // White (the transparent colour, bottom left) with a red block that
  // reaches the glyph's right edge: its shade shows right of the glyph.
  TBitmap g;
  g.SetSize(10, 10);
  g.GetCanvas()->Brush->SetColor(clWhite);
  g.GetCanvas()->FillRect(TRect{0, 0, 10, 10});
  g.GetCanvas()->Brush->SetColor(clRed);
  g.GetCanvas()->FillRect(TRect{3, 0, 10, 8});
  b->SetGlyph(&g);
  ASSERT_FALSE(b->Shade()->Empty());
  EXPECT_EQ(ColorToRGB(b->Shade()->GetCanvas()->GetPixel(5, 3)), ColorToRGB(clGray)) << "the glyph turns grey";
  EXPECT_EQ(ColorToRGB(b->Shade()->GetCanvas()->GetPixel(0, 9)), ColorToRGB(clWhite)) << "its background stays";
  // A glyph-only button draws at its top left; the shade lies 2 pixels
  // right of and below the glyph.
  const int x = 10 + 11, y = 10 + 5;
  D->Flush();
  EXPECT_NE(D->Pixel(Form->Handle(), x, y), ColorToRGB(clGray)) << "no shade while not hot";
  // Moving the mouse onto the face makes the button hot.
  D->MouseMove(Form->Handle(), 10 + 30, 20);
  D->Flush();
  ASSERT_TRUE(b->Hot());
  EXPECT_EQ(D->Pixel(Form->Handle(), x, y), ColorToRGB(clGray)) << "the shade while hot";
  b->Shaded = false;
  // Repaint so the change to Shaded shows.
  b->Invalidate();
  D->Flush();
  EXPECT_NE(D->Pixel(Form->Handle(), x, y), ColorToRGB(clGray)) << "Shaded off: none";
}

TEST_F(GridButtonTest, LooksAndTheDisabledGlyph) {
  TZurIvivButton* b = Make(10);
  // Look 2 sets the colours and makes the button flat; out-of-range looks are ignored, and look 0
  // makes it rounded.
  b->SetLook(2);
  EXPECT_EQ(b->Color, 0xFDEADAu);
  EXPECT_EQ(b->BorderHotColor, clBlack);
  EXPECT_TRUE(b->Flat());
  b->SetLook(7);
  EXPECT_EQ(b->Color, 0xFDEADAu) << "out of range changes nothing";
  EXPECT_FALSE(b->Rounded);
  b->SetLook(0);
  EXPECT_TRUE(b->Rounded);
  b->SetMargin(-5);
  // Margins below -1 are held at -1, the automatic margin.
  EXPECT_EQ(b->Margin(), -1);
  TBitmap g;
  g.SetSize(4, 4);
  g.GetCanvas()->Brush->SetColor(0x0000FF);
  g.GetCanvas()->FillRect(TRect{0, 0, 4, 4});
  b->SetGlyph(&g);
  // The disabled glyph is made from the first glyph set; a later SetGlyph does not rebuild it.
  const int grey = 255 / 3 / 2 + 96;   // (255 + 0 + 0) / 3 = 85 -> 42 + 96
  EXPECT_EQ(ColorToRGB(b->GlyphDisabled()->GetCanvas()->GetPixel(1, 1)), static_cast<COLORREF>(RGB(grey, grey, grey)));
  g.GetCanvas()->Brush->SetColor(0xFFFFFF);
  g.GetCanvas()->FillRect(TRect{0, 0, 4, 4});
  b->SetGlyph(&g);
  EXPECT_EQ(ColorToRGB(b->GlyphDisabled()->GetCanvas()->GetPixel(1, 1)), static_cast<COLORREF>(RGB(grey, grey, grey)))
      << "the first disabled picture stays";
}

}  // namespace
