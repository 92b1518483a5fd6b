#include <gtest/gtest.h>

#include <random>

#include "host/forms/GridStore.h"

namespace {

using host::TCellStore;
using host::TSizeTree;

TEST(CellStore, ReadingNeverAllocates) {
  TCellStore s;
  EXPECT_EQ(s.GetText(3, 1000), "");
  EXPECT_EQ(s.GetObject(3, 1000), nullptr);
  s.SetText(2, 10, "");
  s.SetObject(2, 10, nullptr);
  EXPECT_EQ(s.RowSlots(), 0) << "writing nothing over nothing stores nothing";
  s.SetText(1, 2, "x");
  EXPECT_EQ(s.RowSlots(), 3);
  EXPECT_FALSE(s.RowData(2).Objects) << "texts alone allocate no object slots";
}

// A row's texts live in one block sized by its width (pooled for narrow
// rows, the heap for wide ones): growing a row across that line, moving rows
// over each other and into themselves keeps every text and frees the blocks
// replaced (the sanitizer build reports a lost or doubly freed block).
TEST(CellStore, RowTextsKeepTheirTextsAcrossWidthsAndMoves) {
  TCellStore s;
  s.SetColHint(1);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 40; c += 1 + r) s.SetText(c, r, std::string(static_cast<size_t>(c % 20 + 1), 'a' + r));
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 40; ++c)
      EXPECT_EQ(s.GetText(c, r), c % (1 + r) ? "" : std::string(static_cast<size_t>(c % 20 + 1), 'a' + r)) << c << "," << r;
  host::TGridRowData a = s.TakeRow(2);
  host::TGridRowData& same = a;
  a = std::move(same);   // moving a row onto itself keeps it
  s.RowData(4) = std::move(a);
  EXPECT_EQ(s.GetText(3, 4), std::string(4, 'c'));
  EXPECT_EQ(s.GetText(5, 4), "");
  s.RowData(1) = s.TakeRow(0);
  EXPECT_EQ(s.GetText(39, 1), std::string(20, 'a'));
  EXPECT_TRUE(s.RowData(0).Empty());
}

TEST(CellStore, RowsMoveWholeAndColumnsMoveInEveryRow) {
  TCellStore s;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) s.SetText(c, r, std::to_string(r) + std::to_string(c));
  s.MoveRow(0, 3);
  EXPECT_EQ(s.GetText(0, 3), "00");
  EXPECT_EQ(s.GetText(0, 0), "10");
  s.MoveRow(3, 0);
  s.ExchangeRows(1, 4);
  EXPECT_EQ(s.GetText(2, 1), "42");
  s.MoveCol(0, 2);
  EXPECT_EQ(s.GetText(2, 0), "00");
  EXPECT_EQ(s.GetText(0, 0), "01");
  s.DeleteRows(0, 2);
  EXPECT_EQ(s.GetText(0, 0), "21");
  s.InsertRows(1, 2);
  EXPECT_EQ(s.GetText(0, 1), "");
  EXPECT_EQ(s.GetText(0, 3), "31");
  auto row = s.TakeRow(3);
  EXPECT_EQ(s.GetText(0, 3), "");
  s.PutRow(0, std::move(row));
  EXPECT_EQ(s.GetText(0, 0), "31");
  s.InsertCols(1, 1);
  EXPECT_EQ(s.GetText(2, 0), "32");
  s.DeleteCols(0, 2);
  EXPECT_EQ(s.GetText(0, 0), "32");
}

TEST(SizeTree, PrefixAndLookupAgreeWithASum) {
  std::mt19937 rng(5);
  TSizeTree t;
  t.Reset(0, 10);
  t.SetExtra(1);
  std::vector<int> model;
  // Besides single sizes set, the tree goes back to keeping one size for
  // all (Reset, sizes handed back all alike) and out of it again (an
  // insert, a resize or a set of another size), mid-way through the run.
  for (int step = 0; step < 600; ++step) {
    int op = static_cast<int>(rng() % 8);
    if (op == 5 && !model.empty()) {
      if (rng() % 2) std::fill(model.begin(), model.end(), static_cast<int>(rng() % 3) * 10);
      t.Assign(model);
      ASSERT_EQ(t.Sizes(), model);
      t.Assign(t.TakeSizes());
    } else if (op == 6 && !model.empty()) {
      int at = rng() % (model.size() + 1), n = 1 + rng() % 3, v = rng() % 2 ? model.front() : 7;
      t.Insert(at, n, v);
      model.insert(model.begin() + at, n, v);
    } else if (op == 7) {
      int n = rng() % 30;
      t.Reset(n, 10);
      model.assign(n, 10);
    } else if (op == 0 || model.empty()) {
      int n = model.size() + rng() % 20;
      t.Resize(n, 10);
      model.resize(n, 10);
    } else if (op == 1) {
      int n = rng() % (model.size() + 1);
      t.Resize(n, 10);
      model.resize(n);
    } else if (op == 2) {
      int i = rng() % model.size(), v = rng() % 30;
      t.Set(i, v);
      model[i] = v;
    } else if (op == 3 && rng() % 2) {
      int i = rng() % model.size();
      t.Erase(i, 1);
      model.erase(model.begin() + i);
    } else if (op == 3) {
      // Scattered elements at once, as rows a filter hides.
      std::vector<int> at, kept;
      for (int i = 0; i < static_cast<int>(model.size()); ++i) {
        if (rng() % 3 == 0) at.push_back(i);
        else kept.push_back(model[static_cast<size_t>(i)]);
      }
      t.EraseAscending(at);
      model = kept;
    } else {
      int a = rng() % model.size(), b = rng() % model.size();
      t.Move(a, b);
      int v = model[a];
      model.erase(model.begin() + a);
      model.insert(model.begin() + b, v);
    }
    std::int64_t sum = 0;
    for (size_t i = 0; i <= model.size(); ++i) {
      ASSERT_EQ(t.Prefix(static_cast<int>(i)), sum);
      if (i < model.size()) {
        // Every offset inside element i finds i (zero-size elements are skipped).
        if (model[i] + 1 > 0) {
          ASSERT_EQ(t.IndexAt(sum), static_cast<int>(i)) << step;
          ASSERT_EQ(t.IndexAt(sum + model[i]), static_cast<int>(i));
        }
        sum += model[i] + 1;
      }
    }
    ASSERT_EQ(t.IndexAt(sum), static_cast<int>(model.size()));
  }
}

}  // namespace
