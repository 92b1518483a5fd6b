// Grouping and sub-grouping planned over the cell store; see groupplan.h.
#include "controls/grid/groupplan.h"

#include <algorithm>
#include <climits>
#include <map>
#include <string_view>

namespace grid {

TGroupPlan PlanGroup(const ICellStore& cells, int aCol, bool sortByColumn, bool summary) {
  TGroupPlan plan;
  const int n = cells.RowCount(), f = cells.FixedRows(), l = n - cells.FixedFooters() - 1;
  if (l < f) return plan;
  auto text = [&](int r) -> const AnsiString& { return cells.CellText(aCol, cells.DisplToReal(r)); };
  // The keys are read once; the sort compares them in place.
  std::vector<std::pair<std::string_view, int>> keyed;
  keyed.reserve(static_cast<size_t>(l - f + 1));
  for (int r = f; r <= l; ++r) keyed.emplace_back(text(r), r);
  if (sortByColumn)
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int>& src = plan.Src;
  src.reserve(static_cast<size_t>(n) + keyed.size() / 4 + 2);
  for (int r = 0; r < f; ++r) src.push_back(r);
  for (size_t i = 0; i < keyed.size();) {
    const std::string_view v = keyed[i].first;
    size_t j = i + 1;
    while (j < keyed.size() && keyed[j].first == v) ++j;
    plan.Runs.push_back({static_cast<int>(src.size()), static_cast<int>(j - i) + 1, AnsiString(v)});
    src.push_back(-1);
    for (size_t k = i; k < j; ++k) src.push_back(keyed[k].second);
    if (summary) {
      plan.Summaries.push_back(static_cast<int>(src.size()));
      src.push_back(-1);
    }
    i = j;
  }
  for (int r = l + 1; r < n; ++r) src.push_back(r);
  return plan;
}

namespace {

enum : char { kNormal, kNode, kSummary };

// The displayed rows' marks as the walk reads them, each read once from the
// store: what a row is and, for a node, its level, span and state.
struct TRowMarks {
  std::vector<char> Mark, Shut;
  std::vector<int> NodeRows;   // ascending
  std::vector<int> Level, Span;
  bool AnyShut = false;

  TRowMarks(const ICellStore& cells, int n)
      : Mark(static_cast<size_t>(n), kNormal), Shut(static_cast<size_t>(n), 0), Level(static_cast<size_t>(n), 0),
        Span(static_cast<size_t>(n), 0) {
    for (int r = 0; r < n; ++r) {
      const int real = cells.DisplToReal(r);
      const size_t i = static_cast<size_t>(r);
      if (int span = cells.NodeSpan(real); span != -1) {
        Mark[i] = kNode;
        NodeRows.push_back(r);
        Level[i] = cells.NodeLevel(real);
        Span[i] = span;
        Shut[i] = cells.NodeContracted(real);
        AnyShut = AnyShut || Shut[i];
      } else if (cells.IsSummaryRow(real)) {
        Mark[i] = kSummary;
      }
    }
  }
};

}  // namespace

TSubGroupPlan PlanSubGroup(const ICellStore& cells, int aCol, bool summary) {
  TSubGroupPlan plan;
  const int n = cells.RowCount(), footers = cells.FixedFooters(), fixedRows = cells.FixedRows();
  auto text = [&](int r) -> const AnsiString& { return cells.CellText(aCol, cells.DisplToReal(r)); };
  const TRowMarks marks(cells, n);
  const std::vector<char>& mark = marks.Mark;
  const std::vector<int>& nodeRows = marks.NodeRows;
  auto level = [&](int r) { return marks.Level[static_cast<size_t>(r)]; };
  auto span = [&](int r) { return marks.Span[static_cast<size_t>(r)]; };

  // The parent row of a row before any insertion, by the rule of the grid's
  // GetParentRow, visiting only the node rows above it.
  auto parentWalk = [&](int row) {
    if (nodeRows.empty()) return -1;
    int ref = INT_MAX, def = -1;
    if (mark[static_cast<size_t>(row)] == kNode) {
      ref = level(row);
      def = row;
    }
    int hiddenSoFar = 0;
    auto it = std::upper_bound(nodeRows.begin(), nodeRows.end(), std::min(row, n - 1));
    while (it != nodeRows.begin()) {
      int i = *--it;
      if (i < fixedRows) break;
      if (level(i) >= ref) continue;
      if (marks.Shut[static_cast<size_t>(i)]) hiddenSoFar += span(i) - 1;
      if (i + span(i) - hiddenSoFar > row) return i;
    }
    return def;
  };
  // The walk asks for the parents of normal rows in ascending order. With
  // no node contracted, the parent is the nearest node above whose span
  // reaches the row: the nodes met so far stand on a stack, and one whose
  // span ends before a row ends before every later row too.
  std::vector<int> open;
  size_t nextNode = 0;
  auto parentOf = [&](int row) {
    if (marks.AnyShut || mark[static_cast<size_t>(row)] == kNode) return parentWalk(row);
    for (; nextNode < nodeRows.size() && nodeRows[nextNode] <= row; ++nextNode)
      if (nodeRows[nextNode] >= fixedRows) open.push_back(nodeRows[nextNode]);
    while (!open.empty() && open.back() + span(open.back()) <= row) open.pop_back();
    return open.empty() ? -1 : open.back();
  };

  // The walk runs over the rows as they stand, and writes down the rows it
  // would put in, instead of putting each in (a shift of every later row per
  // sub-group); one row plan puts them all in afterwards. A row the walk
  // puts in lands at its final place at once, since every later insertion
  // lies below it.
  struct THeadAt { int Pos, Parent; AnsiString Value; };
  std::vector<THeadAt> heads;
  std::vector<int>& src = plan.Src;            // the plan: new row -> old row, -1 new
  std::vector<char> srcMark;                   // what each planned row is by now
  // At most a sub-header per row and one summary row: room for all of them
  // at once costs only address space until used, where growing step by
  // step copied every row planned so far again and again.
  src.reserve(2 * static_cast<size_t>(n) + 2);
  srcMark.reserve(src.capacity());
  heads.reserve(static_cast<size_t>(n));
  plan.Cleared.reserve(static_cast<size_t>(n));
  int q = 0;   // the old row standing at the walk's position
  auto pass = [&] {
    src.push_back(q);
    srcMark.push_back(mark[static_cast<size_t>(q)]);
    ++q;
  };
  auto clear = [&] {
    plan.Cleared.push_back(q);
    pass();
  };
  while (q < std::min(fixedRows + 1, n)) pass();
  // Rows of the grid as it would stand now; the walk's position p is always
  // src.size(), standing on old row q.
  auto rowsNow = [&] { return static_cast<int>(src.size()) + n - q; };
  auto close = [&](int s, int p) {
    plan.SubNodes.push_back({s, p - s});
    srcMark[static_cast<size_t>(s)] = kNode;
  };
  const AnsiString sentinel("\xFF\xFE", 2);
  AnsiString prev = sentinel;
  int s = -1;
  char lastMet = kNormal;   // what the walk last started a group at or met
  while (static_cast<int>(src.size()) < rowsNow() - footers) {
    const int p = static_cast<int>(src.size());
    const char m = mark[static_cast<size_t>(q)];
    if (m != kNormal || text(q) != prev) {
      lastMet = m;
      if (s != -1 && srcMark[static_cast<size_t>(s)] == kNormal) close(s, p);
      if (m == kNormal) {
        heads.push_back({p, parentOf(q), text(q)});
        src.push_back(-1);
        srcMark.push_back(kNormal);
        s = p;
      }
    }
    // A header or summary row met here keeps its text: emptying it would
    // lose the value of the group that follows.
    if (q < n && srcMark.back() == kNormal && mark[static_cast<size_t>(q)] == kNormal) {
      prev = text(q);
      clear();
    } else {
      prev = sentinel;
      if (q < n && mark[static_cast<size_t>(q)] != kNormal) pass();
    }
  }

  // The end. A walk that ended on the final summary row of the groups is
  // done; the last sub-header is closed once (a second node on a row would
  // raise its levels twice and count a node that is not there).
  plan.WalkEnd = static_cast<int>(src.size());
  plan.EndedOnSummary = lastMet == kSummary;
  plan.Started = s != -1;
  if (lastMet != kSummary && s != -1) {
    int p = static_cast<int>(src.size());
    if (srcMark[static_cast<size_t>(s)] == kNormal) {
      close(s, p);
      plan.LastHead = s;
    }
    if (p <= rowsNow() - 1 && srcMark.back() == kNormal) clear();
    if (summary) {
      plan.SummaryAt = static_cast<int>(src.size());
      src.push_back(-1);
      srcMark.push_back(kSummary);
    }
  }
  while (q < n) pass();

  // What each new row joins: its parent node and the ancestors above it at
  // lower levels, as a child row put in there would join them.
  std::map<int, TSubGroupPlan::TGrow> grow;
  plan.Heads.reserve(heads.size());
  for (const THeadAt& h : heads) {
    int parent = h.Parent;
    int lv = parent == -1 ? -1 : level(parent);
    plan.Heads.push_back({h.Pos, lv, h.Value});
    if (parent == -1) continue;
    auto join = [&](int row) {
      auto [it, fresh] = grow.try_emplace(row, TSubGroupPlan::TGrow{row, span(row), 0});
      (void)fresh;
      ++it->second.Count;
    };
    join(parent);
    for (int cur = parent, curLevel = lv; curLevel > 1 && cur >= fixedRows;) {
      int a = parentWalk(cur);
      if (a == -1 || a == cur) break;
      int al = level(a);
      cur = a;
      if (al >= curLevel) continue;
      join(a);
      curLevel = al;
    }
  }
  for (const auto& [row, g] : grow) plan.Grow.push_back(g);
  return plan;
}

}  // namespace grid
