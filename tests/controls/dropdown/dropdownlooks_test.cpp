#include <gtest/gtest.h>

#include <memory>

#include "controls/dropdown/dropdownlooks.h"

using namespace host;
using namespace dropdown;

namespace {

TEST(DropDownLooks, DefaultsAssignAndNotices) {
  THeaderAppearance h(nullptr), other(nullptr);
  EXPECT_EQ(h.Color, clSilver);
  EXPECT_EQ(h.ColorTo, clWhite);
  EXPECT_EQ(h.Height, 22);
  EXPECT_EQ(h.Font()->GetName(), "Tahoma");
  int visible = 0, buttons = 0;
  h.OnChange = [&](TObject*) { ++visible; };
  h.OnButtonChange = [&](TObject*) { ++buttons; };
  other.Caption = "Kop";
  other.SetVisible(false);
  other.Buttons()->Add();
  h.Assign(&other);
  EXPECT_EQ(h.Caption, "Kop");
  EXPECT_FALSE(h.GetVisible());
  EXPECT_EQ(visible, 1) << "only the visibility change notifies";
  EXPECT_EQ(h.Buttons()->Count(), 1);
  static_cast<THeaderButton*>(h.Buttons()->Items(0))->SetCaption("OK");
  EXPECT_GE(buttons, 1);

  TFooterAppearance f(nullptr);
  EXPECT_TRUE(f.SizeGrip);
  f.Caption = "voet";
  h.Assign(&f);
  EXPECT_EQ(h.Caption, "Kop") << "a footer look is no header look";
}

TEST(DropDownLooks, GradientHasNoPlainShortcut) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(50, 10);
  TCanvas* c = b->GetCanvas();
  DrawGradient(c, clBlack, clWhite, 2, Rect(0, 0, 50, 10), true);
  EXPECT_EQ(c->GetPixel(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(c->GetPixel(40, 5), RGB(128, 128, 128)) << "the last band is one step short of the end";
  DrawGradient(c, clBlue, clWhite, 0, Rect(0, 0, 50, 10), false);
  EXPECT_EQ(c->GetPixel(25, 8), clBlue) << "no steps: one band, no division";
}

}  // namespace

namespace {

// Channels stay within 0..255: a strong darkening or a large raise of a zero
// channel would otherwise wrap into the opposite brightness.
TEST(DropDownLooks, BrightnessColorClamps) {
  struct Case {
    TColor In;
    int R, G, B;
    TColor Expect;
  } cases[] = {
      {0xF9D2B2, -10, -10, 0, TColor(RGB(0xB2 * 9 / 10 + 0, 0xD2 * 9 / 10, 0xF9))},  // red 160.2, green 189
      {0xFFFFFF, -5, -5, -5, 0xF2F2F2},
      {0x000000, 20, 20, 20, 0x141414},
      {0x000000, 300, 300, 300, 0xFFFFFF},
      {0xFFFFFF, -150, -150, -150, 0x000000},
      {0x808080, 50, 50, 50, 0x808080},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BrightnessColor(c.In, c.R, c.G, c.B), c.Expect) << std::hex << c.In << " " << c.R;
  EXPECT_EQ(BrightnessColor(0x000000, 400), TColor(0xFFFFFF));
}

}  // namespace
