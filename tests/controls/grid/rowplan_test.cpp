// The row plan without a grid or a window: handles, heights, hidden rows,
// node spans and merged areas through removal, insertion and reordering.
#include <gtest/gtest.h>

#include <string>

#include "controls/grid/rowplan.h"

using namespace host;
using namespace grid;

namespace {

struct TRows {
  TCellStore Store;
  THiddenRows Hidden;
  std::vector<int> Heights;
  explicit TRows(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
      Store.SetText(0, static_cast<int>(i), texts[i]);
      Heights.push_back(10 + static_cast<int>(i));
    }
  }
  int Count() const { return static_cast<int>(Heights.size()); }
  TRowPlanResult Apply(const std::vector<int>& src, int* dropped = nullptr) {
    TRowPlan plan(Store.Rows(), Heights, Count(), Hidden);
    plan.DefaultHeight = 99;
    plan.OnDropRow = [&](int, TGridRowData&) {
      if (dropped) ++*dropped;
    };
    plan.OnNewProps = [&](int row) {
      auto* p = new TCellProperties(nullptr, 0, row);
      Store.SetObject(0, row, p);
      Owned.emplace_back(p);
      return p;
    };
    TRowPlanResult r = plan.Apply(src);
    Heights = plan.TakeHeights();
    return r;
  }
  std::string Texts() {
    std::string s;
    for (int r = 0; r < Count(); ++r) s += Store.GetText(0, r).empty() ? "_" : Store.GetText(0, r);
    return s;
  }
  std::vector<std::unique_ptr<TCellProperties>> Owned;
};

TEST(RowPlan, RemovalCompactsInPlaceAndHiddenRowsKeepTheirPlaces) {
  TRows t({"a", "b", "c", "d", "e"});
  TGridItem h;
  h.Idx = 3;   // real rows a b c (h) d e
  t.Hidden.Add(std::move(h));
  int dropped = 0;
  TRowPlanResult r = t.Apply({0, 2, 4}, &dropped);   // b and d go
  EXPECT_EQ(t.Texts(), "ace");
  EXPECT_EQ(dropped, 2);
  EXPECT_EQ(t.Heights, (std::vector<int>{10, 12, 14}));
  EXPECT_EQ(t.Hidden.Item(0).Idx, 2) << "still after c, before e";
  EXPECT_EQ(r.NewPos, (std::vector<int>{0, -1, 1, -1, 2}));
  EXPECT_EQ(r.RealMap, (std::vector<int>{0, -1, 1, 2, -1, 3}));
}

TEST(RowPlan, NewRowsGoAfterTheHiddenRowsBeforeThem) {
  TRows t({"a", "b", "c"});
  TGridItem h;
  h.Idx = 1;   // a (h) b c
  t.Hidden.Add(std::move(h));
  t.Apply({0, -1, 1, 2});   // a new row where b was
  EXPECT_EQ(t.Texts(), "a_bc");
  EXPECT_EQ(t.Heights[1], 99);
  EXPECT_EQ(t.Hidden.Item(0).Idx, 1) << "still right after a, before the new row";
  TRows u({"a", "b"});
  TGridItem end;
  end.Idx = 2;   // a b (h)
  u.Hidden.Add(std::move(end));
  u.Apply({0, 1, -1});
  EXPECT_EQ(u.Hidden.Item(0).Idx, 2) << "a row added at the end goes after it";
}

TEST(RowPlan, NodeSpansAndLevelsFollowThePlan) {
  TRows t({"n", "x", "y", "z", "w"});
  auto* props = new TCellProperties(nullptr, 0, 0);
  t.Owned.emplace_back(props);
  auto* node = new TCellGraphic();
  node->CellType = ctNode;
  node->CellIndex = 4;   // n x y z
  props->FCellGraphic = node;
  t.Store.SetObject(0, 0, props);
  t.Apply({0, 1, -1, 2, 3, 4});   // a row inside the span
  EXPECT_EQ(node->CellIndex, 5);
  ASSERT_NE(t.Store.GetObject(0, 2), nullptr);
  EXPECT_EQ(static_cast<TCellProperties*>(t.Store.GetObject(0, 2))->NodeLevel, 1);
  t.Apply({0, 1, 2, 3, 4, -1});   // at the end: outside the span
  EXPECT_EQ(node->CellIndex, 5);
  t.Apply({0, 2, 5});             // x, y and z go
  EXPECT_EQ(node->CellIndex, 2);
  EXPECT_EQ(RowNode(t.Store.Rows()[0]), node);
  delete node;
  props->FCellGraphic = nullptr;
}

TEST(RowPlan, MergedAreasShrinkOrSplit) {
  TRows t({"a", "b", "c", "d", "e"});
  std::vector<TCellProperties*> area;
  for (int r = 1; r <= 3; ++r) {   // b c d, base b
    auto* p = new TCellProperties(nullptr, 0, r);
    p->IsBaseCell = r == 1;
    p->CellSpanX = 0;
    p->CellSpanY = r == 1 ? 2 : r - 1;
    t.Store.SetObject(0, r, p);
    t.Owned.emplace_back(p);
    area.push_back(p);
  }
  t.Apply({0, 1, 3, 4});   // c goes
  EXPECT_EQ(area[0]->CellSpanY, 1);
  EXPECT_EQ(area[2]->CellSpanY, 1) << "d is now one row below its base";
  t.Apply({0, 1, -1, 2, 3});   // a row inside: the area splits
  EXPECT_TRUE(area[0]->IsBaseCell);
  EXPECT_EQ(area[0]->CellSpanY, -1);
  EXPECT_TRUE(area[2]->IsBaseCell);
  EXPECT_EQ(area[2]->CellSpanY, -1);
}

}  // namespace
