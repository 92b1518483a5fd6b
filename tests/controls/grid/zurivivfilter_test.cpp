// The grid's filtering: stacked levels applied and removed at random
// against a plain model, the incremental filter, the value list and the
// choice made in the drop-down list.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>

#include "controls/common/filtermatch.h"
#include "controls/common/htmlengine.h"
#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

using Strs = std::vector<std::string>;

class GridFilterTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = New<TZidAdorezErav>(Form);
  }
  void Fill(const Strs& col1) {
    G->SetColCount(2);
    G->SetRowCount(static_cast<int>(col1.size()) + 1);
    G->SetFixedRows(1);
    for (size_t r = 0; r < col1.size(); ++r) {
      G->SetCells(0, static_cast<int>(r) + 1, std::to_string(r));
      G->SetCells(1, static_cast<int>(r) + 1, col1[r]);
    }
  }
  Strs Shown(int c = 1) {
    Strs v;
    for (int r = G->FixedRows(); r < G->RowCount(); ++r) v.push_back(G->Cells(c, r));
    return v;
  }
  // Chooses entry i of the column's list as the drop-down does.
  void Choose(int col, int i) {
    G->GetFilter(col);
    G->FFilterList->Items()->Assign(G->FFilterValues.get());
    G->FFilterColumn = col;
    G->FilterSelect(G->FFilterList, i);
  }
  TZidAdorezErav* G = nullptr;
};

TEST_F(GridFilterTest, RandomStackedLevelsRestoreEveryRow) {
  std::mt19937 rng(21);
  Strs col;
  for (int i = 0; i < 60; ++i) col.push_back(std::string(1, "abcd"[rng() % 4]) + std::string(1, "xyz"[rng() % 3]));
  Fill(col);
  // As the drop-down and the incremental filter do: the header row stays
  // fixed when a level hides every normal row.
  G->FixedRowAlways = true;
  // The model: a stack of the shown row ids.
  std::vector<std::set<std::string>> stack{{}};
  for (int r = 1; r < G->RowCount(); ++r) stack[0].insert(G->Cells(0, r));
  const char* conds[] = {"a*", "*x", "!b*", "*", "zz", "c?|d?"};
  for (int step = 0; step < 80; ++step) {
    if (rng() % 3 != 0 || stack.size() == 1) {
      const char* c = conds[rng() % 6];
      G->Filter()->Clear();
      G->Filter()->Add()->Column = 1;
      G->Filter()->Items(0)->Condition = c;
      std::set<std::string> next;
      for (int r = 1; r < G->RowCount(); ++r)
        if (!G->Cells(0, r).empty() && common::MatchStrEx(c, G->Cells(1, r), true)) next.insert(G->Cells(0, r));
      G->ApplyFilter();
      stack.push_back(next);
    } else {
      G->RemoveLastFilter();
      stack.pop_back();
    }
    std::set<std::string> shown;
    for (int r = 1; r < G->RowCount(); ++r) shown.insert(G->Cells(0, r));
    shown.erase("");   // the empty row a grid keeps when every normal row is hidden
    ASSERT_EQ(shown, stack.back()) << "step " << step;
    ASSERT_EQ(G->FHideLevel, static_cast<int>(stack.size()) - 1);
  }
  G->RemoveAllFilters();
  EXPECT_EQ(Shown(), col);
  EXPECT_FALSE(G->RemoveLastFilter());
}

TEST_F(GridFilterTest, NarrowDownHidesALevelPerCharacter) {
  Fill({"apple", "banana", "avocado", "xyz", "New York", "new yorker"});
  G->NarrowDown("a", 1);
  EXPECT_EQ(Shown(), (Strs{"apple", "banana", "avocado"}));
  G->NarrowDown("av", 1);
  EXPECT_EQ(Shown(), (Strs{"avocado"}));
  EXPECT_EQ(G->FHideLevel, 2);
  G->NarrowDown("a", 1);
  EXPECT_EQ(G->FHideLevel, 1);
  EXPECT_EQ(Shown().size(), 3u);
  G->NarrowDown("xyz", 1);
  EXPECT_EQ(Shown(), (Strs{"xyz"}));
  G->NarrowDown("", 1);
  G->NarrowDown("w", 1);
  G->NarrowDown("w ", 1);
  EXPECT_EQ(G->Filter()->Items(0)->Condition, "\"*w *\"") << "typed one at a time, a blank is quoted";
  EXPECT_EQ(Shown(), (Strs{"New York", "new yorker"}));
  G->NarrowDown("AP", -1);
  EXPECT_EQ(Shown(), (Strs{"apple"})) << "any column, case-blind";
}

TEST_F(GridFilterTest, TheDropDownValuesAndTheirChoice) {
  Fill({"b", "a", "A", "b", "", "New York", "*", "a=b"});
  G->FilterDropDownAuto = true;
  ASSERT_TRUE(G->GetFilter(1));
  Strs entries;
  for (int i = 0; i < G->FFilterValues->Count(); ++i) entries.push_back(G->FFilterValues->Get(i));
  EXPECT_EQ(entries, (Strs{"(All)", "==\"\"", "*==\"*\"", "a", "a=b==\"a=b\"", "b", "New York=\"New York\""}));
  int done = 0;
  G->OnFilterDone = [&](TObject*) { ++done; };
  Choose(1, 1);
  EXPECT_EQ(Shown(), (Strs{""})) << "the empty value filters for empty cells";
  Choose(1, 2);
  EXPECT_EQ(Shown(), (Strs{"*"})) << "a listed * is itself";
  Choose(1, 4);
  EXPECT_EQ(Shown(), (Strs{"a=b"}));
  Choose(1, 0);
  EXPECT_EQ(Shown().size(), 8u) << "(All) shows every row";
  EXPECT_EQ(G->Filter()->GetColFilter(1)->Condition, "");
  EXPECT_EQ(done, 4);
  EXPECT_EQ(G->FFilterColumn, -1);
  G->FFilterColumn = 1;
  G->FilterSelect(G->FFilterList, 99);
  EXPECT_EQ(G->FFilterColumn, -1) << "an invalid index only resets the column";
}

TEST_F(GridFilterTest, FilterActiveAppliesAndTakesBack) {
  Fill({"a", "b", "a"});
  G->Filter()->GetColFilter(1)->Condition = "a";
  G->SetFilterActive(true);
  EXPECT_EQ(Shown(), (Strs{"a", "a"}));
  G->SetFilterActive(false);
  EXPECT_EQ(Shown(), (Strs{"a", "b", "a"}));
  EXPECT_EQ(G->FHideLevel, 0);
  EXPECT_EQ(G->Filter()->Count(), 1) << "the conditions stay";
}

// Typing, deleting, clearing and jumping to another text at random against
// a plain model of the levels NarrowDown keeps (a stack of typed texts, each
// hiding the rows without it, case-blind); every shown row must bring its
// own text, height and colour, and clearing must give back every row where
// it was. Rows hidden by a contracted node stay hidden under it throughout.
TEST_F(GridFilterTest, RandomNarrowDownAgreesWithAStackOfLevels) {
  std::mt19937 rng(35);
  const int n = 300;
  Strs col;
  for (int i = 0; i < n; ++i) {
    std::string t;
    for (int k = 0, len = 1 + static_cast<int>(rng() % 6); k < len; ++k) t += "abcAB"[rng() % 5];
    col.push_back(t);
  }
  Fill(col);
  G->FixedRowAlways = true;
  for (int r = 1; r <= n; ++r) {
    G->SetRowHeights(r, 10 + r % 13);
    G->SetColors(1, r, static_cast<TColor>(r));
  }
  // Rows 11..15 sit under a contracted node on row 10.
  G->AddNode(10, 6);
  G->ContractNode(10);
  std::set<int> underNode;
  for (int r = 11; r <= 15; ++r) underNode.insert(r - 1);
  auto contains = [](std::string text, std::string typed) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text.find(typed) != std::string::npos;
  };
  std::vector<std::string> levels;   // the model
  std::string typed;
  for (int step = 0; step < 400; ++step) {
    const unsigned what = rng() % 10;
    std::string next = typed;
    if (what < 5) next += "abcAB"[rng() % 5];
    else if (what < 8) { if (!next.empty()) next.pop_back(); }
    else if (what == 8) next.clear();
    else next = std::string(1, "abc"[rng() % 3]) + "abc"[rng() % 3];
    if (!typed.empty() && next.size() == typed.size() + 1 && next.compare(0, typed.size(), typed) == 0) {
      levels.push_back(next);
    } else if (!next.empty() && next.size() + 1 == typed.size() && typed.compare(0, next.size(), next) == 0) {
      if (!levels.empty()) levels.pop_back();
    } else {
      levels.clear();
      if (!next.empty()) levels.push_back(next);
    }
    G->NarrowDown(next, 1);
    typed = next;
    std::vector<int> want;
    for (int i = 0; i < n; ++i) {
      bool shown = !underNode.count(i);
      for (const std::string& l : levels) shown = shown && contains(col[static_cast<size_t>(i)], l);
      if (shown) want.push_back(i);
    }
    std::vector<int> got;
    for (int r = 1; r < G->RowCount(); ++r) {
      const AnsiString id = G->Cells(0, r);
      if (id.empty()) continue;   // the empty row a grid keeps when every normal row is hidden
      const int i = std::stoi(id);
      got.push_back(i);
      ASSERT_EQ(G->Cells(1, r), col[static_cast<size_t>(i)]) << "step " << step;
      ASSERT_EQ(G->RowHeights(r), 10 + (i + 1) % 13) << "step " << step << " row " << i;
      ASSERT_EQ(G->GetColors(1, r), static_cast<TColor>(i + 1)) << "step " << step << " row " << i;
    }
    ASSERT_EQ(got, want) << "step " << step << " typed \"" << typed << "\"";
    // By real index, hidden rows included, each row is where it was.
    for (int i = 0, w = 0; i < n; ++i) {
      const bool shown = w < static_cast<int>(want.size()) && want[static_cast<size_t>(w)] == i;
      w += shown;
      ASSERT_EQ(G->IsHiddenRow(i + 1), !shown) << "step " << step << " row " << i;
      ASSERT_EQ(G->GetCellsEx(0, i + 1), std::to_string(i)) << "step " << step << " row " << i;
    }
    ASSERT_EQ(G->FHideLevel, static_cast<int>(levels.size())) << "step " << step;
  }
  G->NarrowDown("", 1);
  G->ExpandNode(10);
  ASSERT_EQ(G->RowCount(), n + 1);
  for (int r = 1; r <= n; ++r) {
    ASSERT_EQ(G->Cells(0, r), std::to_string(r - 1));
    ASSERT_EQ(G->RowHeights(r), 10 + r % 13);
    ASSERT_EQ(G->GetColors(1, r), static_cast<TColor>(r));
  }
}

}  // namespace

namespace {

// With a column hidden before the filtered one, a condition's Column, the
// value list and the incremental filter all name the stored column: each
// is checked against a plain loop over the stored cells.
TEST_F(GridFilterTest, AHiddenColumnLeavesTheFilteredColumnWhereItIsStored) {
  const Strs fruit{"apple", "pear", "apricot", "plum", "avocado", "<b>fig</b>", "Apple"};
  const Strs other{"k1", "k2", "zz3", "k4", "zz5", "k6", "k7"};
  const int n = static_cast<int>(fruit.size());
  G->SetColCount(5);
  G->SetRowCount(n + 1);
  G->SetFixedRows(1);
  for (int r = 1; r <= n; ++r) {
    G->SetCells(0, r, std::to_string(r - 1));
    G->SetCells(1, r, "a" + std::to_string(r));   // hidden below: every value starts with a
    G->SetCells(2, r, fruit[static_cast<size_t>(r - 1)]);
    G->SetCells(3, r, "x");
    G->SetCells(4, r, other[static_cast<size_t>(r - 1)]);
  }
  G->FixedRowAlways = true;
  G->HideColumn(1);
  ASSERT_EQ(G->ColCount(), 4);
  auto shownIds = [&] {
    std::vector<int> v;
    for (int r = 1; r < G->RowCount(); ++r)
      if (!G->GetCellEx(0, r).empty()) v.push_back(std::stoi(G->GetCellEx(0, r)));
    return v;
  };
  auto loop = [&](int col, const std::function<bool(const std::string&)>& pass) {
    std::vector<int> v;
    for (int r = 1; r <= n; ++r)
      if (pass(G->GetGridCellsEx(col, r))) v.push_back(r - 1);
    return v;
  };
  const TFilterCells kinds[] = {fcVirtual, fcNormal, fcStripHTML, fcCalculated};
  for (const char* cond : {"a*", "!a*", "*i*", "fig"})
    for (TFilterCells kind : kinds) {
      SCOPED_TRACE(std::string(cond) + " kind " + std::to_string(kind));
      G->Filter()->Clear();
      TFilterData* d = G->Filter()->Add();
      d->Column = 2;
      d->Condition = cond;
      d->Data = kind;
      G->ApplyFilter();
      EXPECT_EQ(shownIds(), loop(2, [&](const std::string& t) {
                  return common::MatchStrEx(cond, kind == fcStripHTML ? common::HTMLStrip(t) : t, true);
                }));
      G->RemoveAllFilters();
    }

  // The value list of stored column 2, chosen from.
  G->FilterDropDownAuto = true;
  ASSERT_TRUE(G->GetFilter(2));
  Strs entries;
  for (int i = 0; i < G->FFilterValues->Count(); ++i) entries.push_back(G->FFilterValues->Get(i));
  EXPECT_EQ(entries, (Strs{"(All)", "<b>fig</b>==\"<b>fig</b>\"", "apple", "apricot", "avocado", "pear", "plum"}));
  Choose(2, 3);
  EXPECT_EQ(shownIds(), loop(2, [](const std::string& t) { return t == "apricot"; }));
  Choose(2, 0);
  EXPECT_EQ(shownIds().size(), static_cast<size_t>(n));

  // Typed into one column, and into any column: the last stored column is
  // searched although the row shows one column less.
  G->NarrowDown("p", 2);
  G->NarrowDown("pl", 2);
  EXPECT_EQ(shownIds(), loop(2, [](const std::string& t) { return t.find("pl") != std::string::npos || t.find("Pl") != std::string::npos; }));
  G->NarrowDown("", -1);
  G->NarrowDown("zz", -1);
  EXPECT_EQ(shownIds(), loop(4, [](const std::string& t) { return t.rfind("zz", 0) == 0; }));
  G->NarrowDown("", -1);
  EXPECT_EQ(shownIds().size(), static_cast<size_t>(n));
}

}  // namespace
