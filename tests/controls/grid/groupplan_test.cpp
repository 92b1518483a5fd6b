// Grouping and sub-grouping planned over the plain cell store, without a
// window: the one-pass sub-group walk against a row-by-row walk that puts
// each sub-header in where it meets it, and the group plan against a
// grouping by map.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "controls/grid/groupplan.h"

using namespace grid;

namespace {

// A row as the walks see it: the walked column, the next one (where a
// sub-header shows its value), what the row is, a new node's span, and for
// a sub-header the level it takes. Old: the store's displayed row, -1 new.
struct TRowM {
  std::string A, T;
  char Kind = '.';
  int Span = -1, HeadLevel = -2, Old = -1;
  bool operator==(const TRowM& o) const {
    return A == o.A && T == o.T && Kind == o.Kind && Span == o.Span && HeadLevel == o.HeadLevel;
  }
};

std::string Show(const std::vector<TRowM>& rows) {
  std::string s;
  for (const TRowM& r : rows)
    s += "[" + r.A + "|" + r.T + "|" + r.Kind + std::to_string(r.Span) + " lv" + std::to_string(r.HeadLevel) + "]\n";
  return s;
}

// The parent of a displayed row by the rule of the grid's GetParentRow,
// scanning every row above it.
int ParentByScan(const ICellStore& cells, int row) {
  auto real = [&](int d) { return cells.DisplToReal(d); };
  int ref = INT_MAX, def = -1;
  if (cells.NodeSpan(real(row)) != -1) {
    ref = cells.NodeLevel(real(row));
    def = row;
  }
  int hiddenSoFar = 0;
  for (int i = std::min(row, cells.RowCount() - 1); i >= cells.FixedRows(); --i) {
    const int span = cells.NodeSpan(real(i));
    if (span == -1 || cells.NodeLevel(real(i)) >= ref) continue;
    if (cells.NodeContracted(real(i))) hiddenSoFar += span - 1;
    if (i + span - hiddenSoFar > row) return i;
  }
  return def;
}

std::vector<TRowM> Displayed(const ICellStore& cells, int aCol) {
  std::vector<TRowM> rows;
  for (int d = 0; d < cells.RowCount(); ++d) {
    const int r = cells.DisplToReal(d);
    TRowM m;
    m.A = cells.CellText(aCol, r);
    m.T = cells.CellText(aCol + 1, r);
    m.Kind = cells.NodeSpan(r) != -1 ? 'N' : cells.IsSummaryRow(r) ? 'S' : '.';
    m.Old = d;
    rows.push_back(m);
  }
  return rows;
}

// Sub-grouping row by row: each sub-header is put in where the walk meets
// it, as the grid did before its walk was planned in one pass. Returns the
// rows; noStart and walkEnd tell of a walk that found no row to start at.
std::vector<TRowM> SubGroupStepwise(const ICellStore& cells, int aCol, bool summary, bool& noStart, int& walkEnd) {
  std::vector<TRowM> rows = Displayed(cells, aCol);
  const int footers = cells.FixedFooters();
  auto isMark = [&](int r) { return rows[static_cast<size_t>(r)].Kind != '.'; };
  auto size = [&] { return static_cast<int>(rows.size()); };
  auto insert = [&](int at, TRowM m) { rows.insert(rows.begin() + at, m); };
  const std::string sentinel("\xFF\xFE", 2);
  std::string prev = sentinel;
  int s = -1;
  bool endedOnSummary = false;
  auto close = [&](int at, int p) {
    rows[static_cast<size_t>(at)].Kind = 'N';
    rows[static_cast<size_t>(at)].Span = p - at;
  };
  int p = cells.FixedRows() + 1;
  while (p < size() - footers) {
    TRowM& here = rows[static_cast<size_t>(p)];
    if (here.A != prev || isMark(p)) {
      endedOnSummary = here.Kind == 'S';
      if (s != -1 && !isMark(s)) close(s, p);
      if (!isMark(p)) {
        const int parent = ParentByScan(cells, here.Old);
        TRowM head;
        head.T = here.A;
        head.HeadLevel = parent == -1 ? -1 : cells.NodeLevel(cells.DisplToReal(parent));
        insert(p, head);
        s = p;
        ++p;
      }
    }
    if (p < size() && !isMark(p - 1) && !isMark(p)) {
      prev = rows[static_cast<size_t>(p)].A;
      rows[static_cast<size_t>(p)].A.clear();
      ++p;
    } else {
      prev = sentinel;
      if (p < size() && isMark(p)) ++p;
    }
  }
  noStart = !endedOnSummary && s == -1;
  walkEnd = p;
  if (endedOnSummary || s == -1) return rows;
  if (!isMark(s)) close(s, p);
  if (p <= size() - 1 && !isMark(p - 1)) {
    rows[static_cast<size_t>(p)].A.clear();
    ++p;
  }
  if (summary) {
    TRowM sum;
    sum.Kind = 'S';
    insert(p, sum);
  }
  return rows;
}

// The plan applied to the rows as the grid applies it.
std::vector<TRowM> Applied(const ICellStore& cells, int aCol, const TSubGroupPlan& plan) {
  std::vector<TRowM> old = Displayed(cells, aCol);
  for (int r : plan.Cleared) old[static_cast<size_t>(r)].A.clear();
  if (plan.Heads.empty() && plan.SummaryAt < 0) return old;
  std::vector<TRowM> rows;
  for (int s : plan.Src) rows.push_back(s == -1 ? TRowM{} : old[static_cast<size_t>(s)]);
  for (const TSubGroupPlan::THead& h : plan.Heads) {
    rows[static_cast<size_t>(h.Pos)].T = h.Value;
    rows[static_cast<size_t>(h.Pos)].HeadLevel = h.Level;
  }
  for (const auto& [at, span] : plan.SubNodes) {
    rows[static_cast<size_t>(at)].Kind = 'N';
    rows[static_cast<size_t>(at)].Span = span;
  }
  if (plan.SummaryAt >= 0) rows[static_cast<size_t>(plan.SummaryAt)].Kind = 'S';
  return rows;
}

// A grid as Group(1) leaves it, in the plain store: a fixed row, groups of
// a header node (its value in column 1, level 1) and its rows (a sub-group
// key in column 1, a number in column 2), a summary row after each group
// when asked; sometimes an inner node (level 2) over some rows of a group,
// a contracted group (its rows hidden), a filtered row and a footer row.
TPlainCellStore MakeGrouped(unsigned seed, int groups, bool summary) {
  unsigned x = seed * 2654435761u + 1;
  auto next = [&] { return x = x * 1103515245u + 12345u, (x >> 16) & 0x7fff; };
  struct TRowLayout { std::string A, T; int Span = -1, Level = 0; bool Summary = false, Shut = false, Hidden = false; };
  std::vector<TRowLayout> layout(1, TRowLayout{"H1", "H2"});
  int sub = 0;
  for (int g = 0; g < groups; ++g) {
    const int members = 1 + static_cast<int>(next() % 6);
    const bool shut = seed % 4 == 3 && g == 1;
    layout.push_back({"g" + std::to_string(g), "", members + 1, 1, false, shut, false});
    const size_t first = layout.size();
    for (int m = 0; m < members; ++m) {
      if (next() % 3 == 0) sub = static_cast<int>(next() % 3);
      layout.push_back({"s" + std::to_string(sub), std::to_string(m), -1, 1, false, false, shut});
    }
    if (!shut && members >= 3 && next() % 2 == 0) {
      // An inner node over the group's second and third rows.
      layout[first + 1].Span = 2;
      layout[first + 1].Level = layout[first + 2].Level = 2;
    }
    if (summary) layout.push_back({"", "", -1, 0, true});
  }
  if (seed % 6 == 1) layout.push_back({"F", "F"});
  if (seed % 6 == 2 && layout.size() > 4 && !layout[3].Hidden && layout[3].Span == -1 && !layout[3].Summary)
    layout[3].Hidden = true;   // a filter hides a row the walk would meet
  TPlainCellStore cells(3, static_cast<int>(layout.size()));
  cells.SetFixed(1, 1, seed % 6 == 1 ? 1 : 0);
  for (size_t r = 0; r < layout.size(); ++r) {
    const int row = static_cast<int>(r);
    cells.SetCellText(1, row, layout[r].A);
    cells.SetCellText(2, row, layout[r].T);
    if (layout[r].Span != -1) cells.SetNode(row, layout[r].Span, layout[r].Shut);
    cells.SetNodeLevel(row, layout[r].Level);
    cells.SetSummary(row, layout[r].Summary);
    if (layout[r].Hidden) cells.HideRow(row);
  }
  return cells;
}

TEST(SubGroupPlan, OnePassPlansWhatRowByRowPutsIn) {
  int noStarts = 0, grew = 0;
  for (unsigned seed = 0; seed < 48; ++seed)
    for (bool summary : {false, true}) {
      const int groups = seed % 8 == 5 ? 0 : 1 + static_cast<int>(seed % 5);
      const TPlainCellStore cells = MakeGrouped(seed, groups, summary);
      bool noStart = false;
      int walkEnd = 0;
      const std::vector<TRowM> want = SubGroupStepwise(cells, 1, summary, noStart, walkEnd);
      const TSubGroupPlan plan = PlanSubGroup(cells, 1, summary);
      const std::string where = "seed " + std::to_string(seed) + " summary " + std::to_string(summary);
      ASSERT_EQ(Show(Applied(cells, 1, plan)), Show(want)) << where;
      EXPECT_EQ(!plan.EndedOnSummary && !plan.Started, noStart) << where;
      if (noStart) {
        ++noStarts;
        // (A grid of its fixed row alone: the row-by-row walk stands past
        // its end, the plan at it; a row put in there lands at the end alike.)
        EXPECT_EQ(plan.WalkEnd, std::min(walkEnd, cells.RowCount())) << where;
        continue;
      }
      // Each sub-header joins its parent node and the ancestors above it at
      // lower levels, counted once per sub-header.
      std::map<int, int> joins;
      for (size_t i = 0, k = 0; i < want.size(); ++i) {
        if (want[i].HeadLevel < -1) continue;
        const TSubGroupPlan::THead& h = plan.Heads[k++];
        ASSERT_EQ(h.Pos, static_cast<int>(i)) << where;
      }
      for (size_t i = 0; i < want.size(); ++i) {
        if (want[i].HeadLevel < 0) continue;
        const int at = want[i + 1].Old;   // the row the sub-header was put in before
        int cur = ParentByScan(cells, at), curLevel = INT_MAX;
        while (cur != -1) {
          const int lv = cells.NodeLevel(cells.DisplToReal(cur));
          if (lv < curLevel) {
            ++joins[cur];
            curLevel = lv;
          }
          if (curLevel <= 1) break;
          const int up = ParentByScan(cells, cur);
          if (up == cur) break;
          cur = up;
        }
      }
      std::map<int, int> got;
      for (const TSubGroupPlan::TGrow& g : plan.Grow) {
        got[g.Node] = g.Count;
        EXPECT_EQ(g.Span, cells.NodeSpan(cells.DisplToReal(g.Node))) << where;
      }
      EXPECT_EQ(got, joins) << where;
      grew += !joins.empty();
    }
  EXPECT_GT(noStarts, 0) << "the fixtures reach a walk that starts no sub-group";
  EXPECT_GT(grew, 0) << "the fixtures reach sub-headers inside nodes";
}

TEST(GroupPlan, GroupsInKeyOrderWithHeadersAndSummaries) {
  const std::vector<std::string> keys = {"b", "a", "c", "a", "b", "b", "", "a"};
  for (bool sort : {false, true})
    for (bool summary : {false, true})
      for (int footers : {0, 1}) {
        const int n = static_cast<int>(keys.size()) + 1 + footers;
        TPlainCellStore cells(2, n);
        cells.SetFixed(1, 1, footers);
        for (size_t i = 0; i < keys.size(); ++i) cells.SetCellText(1, static_cast<int>(i) + 1, keys[i]);
        cells.HideRow(3);   // hidden rows are not grouped; they keep their place
        const TGroupPlan plan = PlanGroup(cells, 1, sort, summary);
        // What the plan should give: runs of equal keys among the displayed
        // normal rows, in key order by a map when sorted.
        std::vector<std::pair<std::string, std::vector<int>>> runs;
        std::map<std::string, std::vector<int>> byKey;
        for (int d = 1; d < cells.RowCount() - footers; ++d) {
          const std::string k = cells.CellText(1, cells.DisplToReal(d));
          if (sort) byKey[k].push_back(d);
          else if (!runs.empty() && runs.back().first == k) runs.back().second.push_back(d);
          else runs.push_back({k, {d}});
        }
        if (sort) runs.assign(byKey.begin(), byKey.end());
        std::vector<int> src = {0};
        std::vector<int> sums;
        ASSERT_EQ(plan.Runs.size(), runs.size());
        for (size_t k = 0; k < runs.size(); ++k) {
          EXPECT_EQ(plan.Runs[k].Header, static_cast<int>(src.size()));
          EXPECT_EQ(plan.Runs[k].Span, static_cast<int>(runs[k].second.size()) + 1);
          EXPECT_EQ(plan.Runs[k].Value, runs[k].first);
          src.push_back(-1);
          src.insert(src.end(), runs[k].second.begin(), runs[k].second.end());
          if (summary) {
            sums.push_back(static_cast<int>(src.size()));
            src.push_back(-1);
          }
        }
        if (footers) src.push_back(cells.RowCount() - 1);
        EXPECT_EQ(plan.Src, src) << sort << summary << footers;
        EXPECT_EQ(plan.Summaries, sums);
      }
  TPlainCellStore none(2, 2);
  none.SetFixed(1, 1, 1);
  EXPECT_TRUE(PlanGroup(none, 1, true, true).Src.empty()) << "no normal rows, nothing to group";
}

}  // namespace
