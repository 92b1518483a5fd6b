// The proportional thumb on its 0..127 scale, up to a million rows.
#include "controls/grid/scrollthumb.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

TEST(ScrollThumb, ATenthInViewGivesATenthOfTheBar) {
  // 100 rows of 20 pixels, 10 in view (200 pixels), no fixed rows.
  TThumbInfo t = ProportionalThumb(200, 0, 2000, 0, 0, true);
  ASSERT_TRUE(t.Changed);
  const double share = static_cast<double>(t.Page) / (t.Max + 1);
  EXPECT_NEAR(share, 0.1, 0.02);
  EXPECT_EQ(t.Pos, 0);
  // Scrolled to the end: the last position of the scale.
  t = ProportionalThumb(200, 0, 2000, 1800, 0, true);
  EXPECT_EQ(t.Pos, 128 - 0) << "scrolled fully: the position past the page";
}

TEST(ScrollThumb, EverythingInViewLeavesTheBarAlone) {
  EXPECT_FALSE(ProportionalThumb(400, 20, 300, 0, 7, false).Changed);
  EXPECT_FALSE(ProportionalThumb(400, 0, 0, 0, 7, true).Changed) << "nothing to scroll";
  // Every column fits: a flat bar's position has no scale to convert by.
  EXPECT_EQ(FlatThumbToScale(50, 10, 10), 50);
  EXPECT_EQ(FlatThumbToScale(50, 0, 0), 50);
  EXPECT_EQ(ThumbToIndex(127, 5, 10, 1), 1);
}

TEST(ScrollThumb, AMillionRowsKeepTheScale) {
  const int rows = 1000000, visible = 30, fixed = 1;
  EXPECT_EQ(ThumbToIndex(0, rows, visible, fixed), 1);
  EXPECT_EQ(ThumbToIndex(127, rows, visible, fixed), rows - visible) << "the last position shows the last rows";
  int last = 0;
  for (int p = 0; p <= 127; ++p) {
    int r = ThumbToIndex(p, rows, visible, fixed);
    EXPECT_GT(r + (p == 0), last) << p;   // strictly rising
    last = r;
  }
  const long long h = 22;
  TThumbInfo t = ProportionalThumb(visible * 22, h, rows * h, 0, 0, true);
  ASSERT_TRUE(t.Changed);
  EXPECT_GE(t.Page, 1) << "the thumb keeps a size";
  EXPECT_LE(t.Page, 2);
  t = ProportionalThumb(visible * 22, h, rows * h, (rows / 2) * h, 0, true);
  EXPECT_NEAR(t.Pos, 64, 1) << "halfway down is halfway along";
}

}  // namespace
