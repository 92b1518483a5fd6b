#include <gtest/gtest.h>

#include "controls/dropdown/dezarevededodaziroviduitems.h"

using namespace host;
using namespace dropdown;

namespace {

TEST(ColorItems, DefaultColorsAppendInOrder) {
  TColorItems colors(nullptr);
  colors.Add()->SetCaption("Eigen");
  AddDefaultColors(&colors);
  ASSERT_EQ(colors.Count(), 17) << "appended, not replacing";
  EXPECT_EQ(colors.Items(1)->GetCaption(), "Black");
  EXPECT_EQ(colors.Items(3)->GetCaption(), "Green");
  EXPECT_EQ(colors.Items(3)->GetColor(), 0x008000);
  EXPECT_EQ(colors.Items(10)->GetCaption(), "Red");
  EXPECT_EQ(colors.Items(10)->GetColor(), 0x0000FF);
  EXPECT_EQ(colors.Items(16)->GetCaption(), "White");
  EXPECT_EQ(colors.Items(0)->GetColor(), clNone) << "a new entry has no colour";
}

TEST(ColorItems, SelectedColorTextByStyleAndForm) {
  TColorItems colors(nullptr);
  AddDefaultColors(&colors);
  struct Case {
    TColorSelectionStyle Style;
    int Index;
    TColor Color;
    TColorValueText Form;
    const char* Want;
  } cases[] = {
      {csList, 9, 0x0000FF, cvtHTML, "Red"},           // the list entry's name wins
      {csList, -1, 0x0000FF, cvtHTML, "#FF0000"},
      {csList, 99, 0x0000FF, cvtNone, ""},             // an index past the list names nothing
      {csDiscrete, 9, 0x0000FF, cvtWebName, "#FF0000"},  // other styles show the value
      {csColorCube, -1, 0x0000FF, cvtHex, "0000FF"},
      {csSpectrum, -1, 0x0000FF, cvtRGB, "Red:255,Green:0,Blue:0"},
      {csDiscrete, -1, clNone, cvtHTML, ""},
      {csDiscrete, -1, clNone, cvtRGB, ""},
      {csDiscrete, -1, static_cast<TColor>(0x8000000F), cvtHex, "8000000F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Want);
    EXPECT_EQ(SelectedColorText(c.Style, c.Index, &colors, c.Color, c.Form), c.Want);
  }
}

TEST(ColorItems, ChangeNoticeAndAssign) {
  TColorItems colors(nullptr);
  int changes = 0;
  colors.OnChange = [&](TObject*) { ++changes; };
  TColorItem* a = colors.Add();
  changes = 0;
  a->SetColor(0x123456);
  a->SetColor(0x123456);
  a->SetCaption("x");
  a->Hint = "h";
  EXPECT_EQ(changes, 2);
  TColorItem* b = colors.Add();
  b->Assign(a);
  EXPECT_EQ(b->GetColor(), 0x123456);
  EXPECT_EQ(b->GetCaption(), "x");
  EXPECT_EQ(b->Hint, "h");
}

}  // namespace
