// Hidden rows and columns against a plain model: a vector of flags walked
// from the start, which is slow but obviously right.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "controls/grid/indexmaps.h"

namespace {

using grid::TGridItem;
using grid::THiddenCols;
using grid::THiddenRows;

// Reference model: one flag per real index, and each query counts flags from index 0, so each
// answer is plainly right. For example, with flags {visible, hidden, visible}, DisplOf(2) is 1 and
// RealOf(1) is 2.
struct Model {
  std::vector<bool> Hidden;
  int DisplOf(int real) const {
    int d = 0;
    for (int i = 0; i < real; ++i) d += Hidden[static_cast<size_t>(i)] ? 0 : 1;
    return d;
  }
  // Returns the real index of the displ-th visible entry. With flags {visible, hidden, visible},
  // RealOf(2) finds no third visible entry and falls through to 2 + 1 = 3.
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
  // Rows 3 and 5 are hidden. A hidden row maps to the displayed index of the next visible row, so
  // real 3 and real 4 both give 3, and real 5 and real 6 both give 4.
  struct { int Real, Displ; } toDispl[] = {{0, 0}, {3, 3}, {4, 3}, {5, 4}, {6, 4}, {9, 7}};
  for (auto c : toDispl) EXPECT_EQ(h.RealToDispl(c.Real), c.Displ) << c.Real;
  // Displayed indices skip the hidden rows: displayed 3 is real 4 and displayed 4 is real 6. Past
  // the last hidden row, two is added, so displayed 10 is real 12.
  struct { int Displ, Real; } toReal[] = {{0, 0}, {2, 2}, {3, 4}, {4, 6}, {10, 12}};
  for (auto c : toReal) EXPECT_EQ(h.DisplToReal(c.Displ), c.Real) << c.Displ;
  EXPECT_TRUE(h.IsHidden(5));
  EXPECT_FALSE(h.IsHidden(4));
  EXPECT_FALSE(h.Add({5, 1, 0, {}})) << "a row cannot be hidden twice";
}

// Hidden rows start at real 1, 5 and 8.
TEST(HiddenRows, RemovalKeepsRealPositions) {
  THiddenRows h;
  h.Add({1, 0, 0, {}});
  h.Add({5, 0, 0, {}});
  h.Add({8, 0, 0, {}});
  // Removing row 2 moves each hidden row after it down by one, so 5 becomes 4 and 8 becomes 7. Row
  // 1 stays where it is.
  auto gone = h.RowsRemoved(2, 1);  // a visible row before 5 and 8
  EXPECT_TRUE(gone.empty());
  EXPECT_TRUE(h.IsHidden(1));
  EXPECT_TRUE(h.IsHidden(4));
  EXPECT_TRUE(h.IsHidden(7));
  // Removing rows 3 and 4 hands back the hidden item that was at 4, and the one at 7 moves down to
  // 5.
  gone = h.RowsRemoved(3, 2);  // takes the hidden row at 4 along
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].Idx, 4);
  EXPECT_TRUE(h.IsHidden(5));
  // Inserting three rows at 0 moves each hidden row up by three, so 1 becomes 4 and 5 becomes 8.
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
      // In about a third of the steps, up to four rows from r are hidden in one batch. Rows
      // already hidden are skipped, so the batch given to AddSorted is ascending and has no
      // duplicates.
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
      // After every step, every real index is checked against the model, hidden ones included.
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(h.IsHidden(i), m.Hidden[static_cast<size_t>(i)]);
        ASSERT_EQ(h.RealToDispl(i), m.DisplOf(i)) << "round " << round << " real " << i;
        ASSERT_EQ(h.DisplToReal(i), m.RealOf(i)) << "round " << round << " displ " << i;
        if (!m.Hidden[static_cast<size_t>(i)]) {
          // The round trip holds only for visible rows, because a hidden row maps to the next
          // visible row's displayed index.
          ASSERT_EQ(h.DisplToReal(h.RealToDispl(i)), i);
        }
      }
    }
  }
}

// Hidden rows laid on as blocks of one level each (a filter typed key by
// key), taken off by level in any order, mixed with single rows, rows coming
// in and leaving, and reads by position that merge the blocks: against a
// plain map from real index to (level, tag), the tag telling each item apart.
TEST(HiddenRows, LevelBlocksMatchTheModel) {
  // Each item's Tag is stored in its Height field, which lets the test tell apart two items with
  // the same index and level.
  struct TEntry {
    int Level, Tag;
  };
  std::mt19937 rng(3535);
  size_t mostBlocks = 0;
  for (int round = 0; round < 40; ++round) {
    int n = 20 + static_cast<int>(rng() % 60);
    std::map<int, TEntry> m;
    THiddenRows h;
    int tag = 0;
    // Expects the items in ascending real index, and checks index, level and tag one by one
    // against the model.
    auto sameItems = [&](const std::vector<TGridItem>& got, const std::map<int, TEntry>& want) {
      ASSERT_EQ(got.size(), want.size());
      size_t i = 0;
      for (const auto& [real, e] : want) {
        ASSERT_EQ(got[i].Idx, real);
        ASSERT_EQ(got[i].Level, e.Level);
        ASSERT_EQ(got[i].Height, e.Tag);
        ++i;
      }
    };
    for (int step = 0; step < 120; ++step) {
      const unsigned what = rng() % 20;
      if (what < 7) {
        // A batch: mostly one level (a filter or a node), now and then mixed.
        const bool mixed = rng() % 5 == 0;
        // Levels run from -1 to 5. A mixed batch draws a level for each row, so one AddSorted call
        // can carry several levels.
        const int level = static_cast<int>(rng() % 7) - 1;
        std::vector<TGridItem> batch;
        for (int r = 0; r < n; ++r)
          if (!m.count(r) && rng() % 3 == 0) {
            const int l = mixed ? static_cast<int>(rng() % 7) - 1 : level;
            m[r] = {l, ++tag};
            batch.push_back({r, tag, l, {}});
          }
        h.AddSorted(std::move(batch));
      } else if (what < 11) {
        // Levels taken off, not necessarily the newest.
        std::set<int> levels;
        for (int l = -1; l < 6; ++l)
          if (rng() % 3 == 0) levels.insert(l);
        std::map<int, TEntry> gone;
        for (auto it = m.begin(); it != m.end();)
          if (levels.count(it->second.Level)) {
            gone.insert(*it);
            it = m.erase(it);
          } else {
            ++it;
          }
        // TakeLevels must hand back every item whose level is in the chosen set, in ascending
        // order, whichever block it sits in.
        sameItems(h.TakeLevels([&](int l) { return levels.count(l) > 0; }), gone);
      } else if (what < 12) {
        // A node expanded: its rows in a span, by item.
        const int lo = static_cast<int>(rng() % static_cast<unsigned>(n)), hi = lo + 10;
        std::map<int, TEntry> gone;
        for (auto it = m.begin(); it != m.end();)
          if (it->first >= lo && it->first < hi && it->second.Level == grid::NodeHideLevel) {
            gone.insert(*it);
            it = m.erase(it);
          } else {
            ++it;
          }
        sameItems(h.TakeWhere([&](const TGridItem& it) {
          return it.Idx >= lo && it.Idx < hi && it.Level == grid::NodeHideLevel;
        }), gone);
      } else if (what < 14) {
        const int r = static_cast<int>(rng() % static_cast<unsigned>(n));
        if (m.count(r)) {
          const TGridItem it = h.Remove(h.Find(r));
          ASSERT_EQ(it.Height, m[r].Tag);
          m.erase(r);
        } else {
          m[r] = {0, ++tag};
          ASSERT_TRUE(h.Add({r, tag, 0, {}}));
        }
      } else if (what < 16) {
        // The insertion point can equal n (appending), and one to four rows come in. Every hidden
        // row at or past it moves up by c.
        const int at = static_cast<int>(rng() % static_cast<unsigned>(n + 1)), c = 1 + static_cast<int>(rng() % 4);
        std::map<int, TEntry> moved;
        for (const auto& [real, e] : m) moved[real >= at ? real + c : real] = e;
        m.swap(moved);
        n += c;
        h.RowsInserted(at, c);
      } else if (what < 18) {
        const int from = static_cast<int>(rng() % static_cast<unsigned>(n)), c = 1 + static_cast<int>(rng() % 5);
        std::map<int, TEntry> kept, gone;
        for (const auto& [real, e] : m) {
          if (real >= from && real < from + c) gone[real] = e;
          else kept[real >= from + c ? real - c : real] = e;
        }
        m.swap(kept);
        // The removed span can run past the last row. For example, n = 20, from = 18 and c = 5
        // leaves 18 rows, not 15.
        n = std::max(n - c, from);
        sameItems(h.RowsRemoved(from, c), gone);
      } else if (what < 19) {
        // A list for new items, perhaps one handed back before.
        const size_t want = rng() % 5000;
        // NewItems returns an empty list with room for at least the requested count, and Recycle
        // takes it back for a later call.
        std::vector<TGridItem> v = h.NewItems(want);
        ASSERT_TRUE(v.empty());
        ASSERT_GE(v.capacity(), want);
        h.Recycle(std::move(v));
      } else {
        // Reads by position merge every block in.
        std::vector<TGridItem> all;
        // Reading every item by position is expected to leave no blocks (Blocks() is 0), with
        // items in index order matching the model.
        for (int i = 0; i < h.Count(); ++i) {
          const THiddenRows& c = h;
          all.push_back({c.Item(i).Idx, c.Item(i).Height, c.Item(i).Level, {}});
        }
        sameItems(all, m);
        ASSERT_EQ(h.Blocks(), 0);
      }
      mostBlocks = std::max(mostBlocks, static_cast<size_t>(h.Blocks()));
      // Every query, through the index list alone (no merge of the blocks).
      const THiddenRows& c = h;
      ASSERT_EQ(c.Count(), static_cast<int>(m.size())) << "round " << round << " step " << step;
      std::vector<int> reals, displs;
      int before = 0;
      // The scan runs three rows past n, so queries beyond the last row are checked as well. At
      // real r, before counts the hidden rows below r.
      for (int r = 0; r < n + 3; ++r) {
        const bool hidden = m.count(r) > 0;
        ASSERT_EQ(c.IsHidden(r), hidden) << "round " << round << " step " << step << " real " << r;
        ASSERT_EQ(c.HiddenBefore(r), before);
        // Find gives a hidden row's position among the hidden items, which equals the count of
        // hidden rows before it, and -1 for a visible row.
        ASSERT_EQ(c.Find(r), hidden ? before : -1);
        ASSERT_EQ(c.RealToDispl(r), r - before);
        if (!hidden) {
          ASSERT_EQ(c.DisplToReal(r - before), r);
          displs.push_back(r - before);
          reals.push_back(r);
        }
        before += hidden;
      }
      // The ascending conversions rewrite a sorted list in place. Displayed indices of the visible
      // rows must turn into their real indices, and the real indices back again.
      std::vector<int> toReal = displs, toDispl = reals;
      c.DisplToRealAscending(toReal);
      c.RealToDisplAscending(toDispl);
      ASSERT_EQ(toReal, reals);
      ASSERT_EQ(toDispl, displs);
    }
  }
  // The fixture must at some point hold three or more blocks at once, or the block bookkeeping
  // goes untested.
  EXPECT_GE(mostBlocks, 3u) << "the blocks were never several at once";
}

// Each hidden column carries a width, here twice its index. Show must return the width stored for
// that column when it was hidden.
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
    // Every seventh column is compared with the model after each round.
    for (int i = 0; i < n; i += 7) {
      ASSERT_EQ(h.IsHidden(i), m.Hidden[static_cast<size_t>(i)]);
      ASSERT_EQ(h.RealToDispl(i), m.DisplOf(i));
      ASSERT_EQ(h.DisplToReal(i), m.RealOf(i));
    }
  }
}

// MoveCol(from, to) shifts the columns in between by one, and each hidden flag and width moves
// with its column.
TEST(HiddenCols, MoveKeepsFlagsWithTheirColumns) {
  THiddenCols h;
  h.Hide(2, 40);
  h.MoveCol(2, 5);   // columns 3..5 move left, the hidden one lands on 5
  EXPECT_FALSE(h.IsHidden(2));
  EXPECT_TRUE(h.IsHidden(5));
  EXPECT_EQ(h.Width(5), 40);
  h.Hide(1, 10);
  // Column 6 goes to 0 and columns 0 to 5 shift right by one. The hidden columns at 1 and 5
  // therefore become 2 and 6.
  h.MoveCol(6, 0);   // everything from 0 to 5 moves right
  EXPECT_TRUE(h.IsHidden(2));
  EXPECT_TRUE(h.IsHidden(6));
}

}  // namespace
