// Hidden rows and columns against a plain model: a vector of flags walked
// from the start, which is slow but obviously right.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "controls/grid/indexmaps.h"

namespace {

using grid::TGridItem;
using grid::THiddenCols;
using grid::THiddenRows;

struct Model {
  std::vector<bool> Hidden;
  int DisplOf(int real) const {
    int d = 0;
    for (int i = 0; i < real; ++i) d += Hidden[static_cast<size_t>(i)] ? 0 : 1;
    return d;
  }
  int RealOf(int displ) const {
    int seen = -1;
    for (int i = 0; i < static_cast<int>(Hidden.size()); ++i)
      if (!Hidden[static_cast<size_t>(i)] && ++seen == displ) return i;
    int hidden = 0;
    for (bool h : Hidden) hidden += h;
    return displ + hidden;  // past the end: every hidden row lies before
  }
};

TEST(HiddenRows, CasesFromTheRules) {
  THiddenRows h;
  h.Add({3, 22, 0, {}});
  h.Add({5, 30, 0, {}});
  struct { int Real, Displ; } toDispl[] = {{0, 0}, {3, 3}, {4, 3}, {5, 4}, {6, 4}, {9, 7}};
  for (auto c : toDispl) EXPECT_EQ(h.RealToDispl(c.Real), c.Displ) << c.Real;
  struct { int Displ, Real; } toReal[] = {{0, 0}, {2, 2}, {3, 4}, {4, 6}, {10, 12}};
  for (auto c : toReal) EXPECT_EQ(h.DisplToReal(c.Displ), c.Real) << c.Displ;
  EXPECT_TRUE(h.IsHidden(5));
  EXPECT_FALSE(h.IsHidden(4));
  EXPECT_FALSE(h.Add({5, 1, 0, {}})) << "a row cannot be hidden twice";
}

TEST(HiddenRows, RemovalKeepsRealPositions) {
  THiddenRows h;
  h.Add({1, 0, 0, {}});
  h.Add({5, 0, 0, {}});
  h.Add({8, 0, 0, {}});
  auto gone = h.RowsRemoved(2, 1);  // a visible row before 5 and 8
  EXPECT_TRUE(gone.empty());
  EXPECT_TRUE(h.IsHidden(1));
  EXPECT_TRUE(h.IsHidden(4));
  EXPECT_TRUE(h.IsHidden(7));
  gone = h.RowsRemoved(3, 2);  // takes the hidden row at 4 along
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].Idx, 4);
  EXPECT_TRUE(h.IsHidden(5));
  h.RowsInserted(0, 3);
  EXPECT_TRUE(h.IsHidden(4));
  EXPECT_TRUE(h.IsHidden(8));
}

TEST(HiddenRows, RandomSequencesMatchTheModel) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 50; ++round) {
    const int n = 1 + static_cast<int>(rng() % 60);
    Model m{std::vector<bool>(static_cast<size_t>(n), false)};
    THiddenRows h;
    for (int step = 0; step < 80; ++step) {
      int r = static_cast<int>(rng() % static_cast<unsigned>(n));
      if (rng() % 3 == 0) {
        std::vector<TGridItem> batch;
        for (int i = r; i < std::min(n, r + 4); ++i)
          if (!m.Hidden[static_cast<size_t>(i)]) {
            m.Hidden[static_cast<size_t>(i)] = true;
            batch.push_back({i, 0, 0, {}});
          }
        h.AddSorted(std::move(batch));
      } else if (m.Hidden[static_cast<size_t>(r)]) {
        m.Hidden[static_cast<size_t>(r)] = false;
        h.Remove(h.Find(r));
      } else {
        m.Hidden[static_cast<size_t>(r)] = true;
        EXPECT_TRUE(h.Add({r, 0, 0, {}}));
      }
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(h.IsHidden(i), m.Hidden[static_cast<size_t>(i)]);
        ASSERT_EQ(h.RealToDispl(i), m.DisplOf(i)) << "round " << round << " real " << i;
        ASSERT_EQ(h.DisplToReal(i), m.RealOf(i)) << "round " << round << " displ " << i;
        if (!m.Hidden[static_cast<size_t>(i)]) {
          ASSERT_EQ(h.DisplToReal(h.RealToDispl(i)), i);
        }
      }
    }
  }
}

TEST(HiddenCols, RandomSequencesMatchTheModel) {
  std::mt19937 rng(777);
  for (int round = 0; round < 30; ++round) {
    const int n = 600 + static_cast<int>(rng() % 100);  // past the old limit of 512
    Model m{std::vector<bool>(static_cast<size_t>(n), false)};
    THiddenCols h;
    for (int step = 0; step < 100; ++step) {
      int c = static_cast<int>(rng() % static_cast<unsigned>(n));
      if (m.Hidden[static_cast<size_t>(c)]) {
        EXPECT_EQ(h.Show(c), c * 2);
        m.Hidden[static_cast<size_t>(c)] = false;
      } else {
        h.Hide(c, c * 2);
        m.Hidden[static_cast<size_t>(c)] = true;
      }
    }
    for (int i = 0; i < n; i += 7) {
      ASSERT_EQ(h.IsHidden(i), m.Hidden[static_cast<size_t>(i)]);
      ASSERT_EQ(h.RealToDispl(i), m.DisplOf(i));
      ASSERT_EQ(h.DisplToReal(i), m.RealOf(i));
    }
  }
}

TEST(HiddenCols, MoveKeepsFlagsWithTheirColumns) {
  THiddenCols h;
  h.Hide(2, 40);
  h.MoveCol(2, 5);   // columns 3..5 move left, the hidden one lands on 5
  EXPECT_FALSE(h.IsHidden(2));
  EXPECT_TRUE(h.IsHidden(5));
  EXPECT_EQ(h.Width(5), 40);
  h.Hide(1, 10);
  h.MoveCol(6, 0);   // everything from 0 to 5 moves right
  EXPECT_TRUE(h.IsHidden(2));
  EXPECT_TRUE(h.IsHidden(6));
}

}  // namespace
