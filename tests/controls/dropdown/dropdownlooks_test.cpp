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
