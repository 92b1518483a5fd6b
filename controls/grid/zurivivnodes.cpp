// Nodes of the row tree, expanding and contracting them, grouping rows by a
// column and the group calculations.
//
// A node's span counts rows among all rows (the rows of a contracted node
// are hidden, still counted). Rows hidden by contraction carry their own
// level in the hidden-row store, so that expanding shows exactly them and no
// filter level ever shows them.
#include "controls/grid/zuriviv.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <queue>

#include "controls/grid/groupplan.h"
#include "host/gdi/gdi.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

namespace {
TColor RGBOf(TColor c) { return static_cast<TColor>(ColorToRGB(c)); }
}  // namespace

TCellGraphic* TZidAdorezErav::NodeAt(int aRow) {
  if (aRow < 0 || GetCellType(0, aRow) != ctNode) return nullptr;
  return GetCellGraphic(0, aRow);
}

int TZidAdorezErav::NodeIndent(int aRow) {
  if (!HasNodes() || aRow < 0) return 0;
  TCellProperties* p = Props(0, aRow);
  return p ? p->NodeLevel * FCellNode->GetNodeIndent() : 0;
}

// ---- marks ----------------------------------------------------------------------------------------

void TZidAdorezErav::AddNode(int aRow, int span) {
  int d = RemapRow(aRow);
  TCellGraphic* g = CreateCellGraphic(0, d);
  g->CellType = ctNode;
  g->CellAngle = d;
  g->CellBoolean = false;
  g->CellIndex = span;
  g->CellHAlign = haBeforeText;
  g->CellVAlign = vaCenter;
  g->CellErrFrom = 0;
  g->CellTag = -1;
  for (int r = d; r < d + span && r < RowCount(); ++r)
    if (TCellProperties* p = GetCellProperties(0, r)) ++p->NodeLevel;
  if (FNodeCount == 0) RepaintCol(0);
  ++FNodeCount;
  if (Col() == 0 && ColCount() > 1) SetCol(1);
}

void TZidAdorezErav::AddSummary(int aRow) {
  TCellGraphic* g = CreateCellGraphic(0, RemapRow(aRow));
  g->CellType = ctSummary;
}

bool TZidAdorezErav::IsNode(int aRow) { return aRow >= 0 && GetCellType(0, aRow) == ctNode; }
bool TZidAdorezErav::IsSummary(int aRow) { return aRow >= 0 && GetCellType(0, aRow) == ctSummary; }

void TZidAdorezErav::RemoveNode(int aRow) {
  int d = RemapRow(aRow);
  if (!NodeAt(d)) return;
  ExpandNodeInt(aRow);
  TCellGraphic* g = NodeAt(d);
  for (int r = d; r < d + g->CellIndex && r < RowCount(); ++r)
    if (TCellProperties* p = Props(0, r)) p->NodeLevel = std::max(0, p->NodeLevel - 1);
  FreeCellGraphic(0, d);
  FNodeCount = std::max(0, FNodeCount - 1);
}

void TZidAdorezErav::RemoveAllNodes() {
  // Everything shown first, in one pass; then each node leaves its rows.
  ExpandAll();
  for (int r = 0; r < RowCount(); ++r) {
    TCellGraphic* g = NodeAt(r);
    if (!g) continue;
    for (int i = r; i < r + g->CellIndex && i < RowCount(); ++i)
      if (TCellProperties* p = Props(0, i)) p->NodeLevel = std::max(0, p->NodeLevel - 1);
    FreeCellGraphic(0, r);
    FNodeCount = std::max(0, FNodeCount - 1);
  }
  Invalidate();
}

bool TZidAdorezErav::GetNodeState(int aRow) {
  TCellGraphic* g = NodeAt(aRow);
  return g && g->CellBoolean;
}

void TZidAdorezErav::SetNodeState(int aRow, bool contracted) {
  TCellGraphic* g = NodeAt(aRow);
  if (!g || g->CellBoolean == contracted) return;
  if (contracted) ContractNode(RemapRowInv(aRow));
  else ExpandNode(RemapRowInv(aRow));
}

int TZidAdorezErav::GetNodeLevel(int aRow) {
  if (!NodeAt(aRow)) return -1;
  TCellProperties* p = Props(0, aRow);
  return p ? p->NodeLevel : 0;
}

int TZidAdorezErav::GetNodeSpan(int aRow) {
  TCellGraphic* g = NodeAt(aRow);
  return g ? g->CellIndex : -1;
}

void TZidAdorezErav::SetNodeSpan(int aRow, int span) {
  if (TCellGraphic* g = NodeAt(aRow)) g->CellIndex = span;
}

void TZidAdorezErav::UpdateNodeSpan(int aRow, int delta) {
  if (TCellGraphic* g = NodeAt(aRow)) g->CellIndex += delta;
}

int TZidAdorezErav::GetSubNodeCount(int aRow) {
  TCellGraphic* g = NodeAt(aRow);
  return g ? g->CellErrFrom : 0;
}

void TZidAdorezErav::UpdateSubNodeCount(int aRow, int delta) {
  if (TCellGraphic* g = NodeAt(aRow)) g->CellErrFrom += delta;
}

int TZidAdorezErav::GetNodeSpanType(int aRow) {
  if (NodeAt(aRow)) return 0;
  if (aRow >= RowCount() - FFixedFooters - 1) return 1;
  TCellProperties* own = Props(0, aRow);
  TCellProperties* next = Props(0, aRow + 1);
  int level = own ? own->NodeLevel : 0;
  return next && next->NodeLevel >= level ? 2 : 1;
}

bool TZidAdorezErav::InNodeRect(int aRow, int x) {
  if (!FMouseActions->PreciseNodeClick) return true;
  int l = GetNodeLevel(aRow), i = FCellNode->GetNodeIndent();
  int r = 4, q = 4;
  switch (FCellNode->GetNodeType()) {
    case cnFlat: case cnXP: r = 4; q = 4; break;
    case cn3D: r = 6; q = 0; break;
    case cnGlyph: {
      TBitmap* g = FCellNode->ExpandGlyph();
      bool empty = !g || g->Empty();
      r = empty ? 0 : g->GetWidth() / 2;
      q = empty ? 0 : 2;
      break;
    }
    case cnLeaf: r = 8; q = 2; break;
  }
  return q + (l - 1) * i < x && x < r + l * i;
}

int TZidAdorezErav::GetParentRow(int aRow) {
  if (!HasNodes()) return -1;
  int ref = INT_MAX, def = -1;
  if (NodeAt(aRow)) {
    ref = GetNodeLevel(aRow);
    def = aRow;
  }
  int hiddenSoFar = 0;
  for (int i = std::min(aRow, RowCount() - 1); i >= FixedRows(); --i) {
    TCellGraphic* g = NodeAt(i);
    if (!g || GetNodeLevel(i) >= ref) continue;
    if (g->CellBoolean) hiddenSoFar += g->CellIndex - 1;
    if (i + g->CellIndex - hiddenSoFar > aRow) return i;
  }
  return def;
}

// ---- expanding and contracting ----------------------------------------------------------------------

void TZidAdorezErav::ContractNode(int aRow) {
  HideEditor();
  // A hidden row maps to the displayed row after it: that is another row.
  if (IsHiddenRow(aRow)) return;
  int d = RemapRow(aRow);
  TCellGraphic* g = NodeAt(d);
  if (!g || g->CellBoolean) return;
  g->CellBoolean = true;
  int endReal = TotalRowCount();
  if (g->CellIndex > 0) {
    endReal = std::min(endReal, aRow + g->CellIndex);
  } else {
    for (int i = d + 1; i < RowCount(); ++i)
      if (NodeAt(i)) {
        endReal = RemapRowInv(i);
        break;
      }
  }
  // A contracted node inside turns expanded: its rows, hidden already, stay
  // hidden with the rest and all come back when this node expands.
  std::vector<int> rows;
  for (int i = d + 1; i < RowCount() && RemapRowInv(i) < endReal; ++i) {
    if (TCellGraphic* inner = NodeAt(i); inner && inner->CellBoolean) inner->CellBoolean = false;
    rows.push_back(i);
  }
  if (!rows.empty())
    if (TControl* ctl = GetCellControls(1, d + 1)) ctl->Hide();
  HideRowListAt(rows, NodeHideLevel);
  CalcFooter(-1);
}

void TZidAdorezErav::ExpandNode(int aRow) {
  if (FCellNode->ExpandOne) {
    int self = RemapRow(aRow);
    for (int r = FixedRows(); r < RowCount(); ++r) {
      if (r == self) continue;
      TCellGraphic* g = NodeAt(r);
      if (g && !g->CellBoolean) {
        int before = RowCount();
        ContractNode(RemapRowInv(r));
        if (r < self) self -= before - RowCount();
      }
    }
    aRow = RemapRowInv(self);
  }
  ExpandNodeInt(aRow);
}

void TZidAdorezErav::ExpandNodeInt(int aRow) {
  if (IsHiddenRow(aRow)) return;
  int d = RemapRow(aRow);
  TCellGraphic* g = NodeAt(d);
  if (!g || !g->CellBoolean) return;
  g->CellBoolean = false;
  const int nextReal = d + 1 < RowCount() ? RemapRowInv(d + 1) : INT_MAX;
  const int oldRow = Row(), oldTop = TopRow();
  if (!ExpandNoUpdate) BeginUpdate();
  try {
    UnHideWhere([&](const TGridItem& it) {
      return it.Level == NodeHideLevel && it.Idx > aRow && it.Idx < nextReal;
    });
  } catch (...) {
    if (!ExpandNoUpdate) EndUpdate();
    throw;
  }
  if (oldRow < RowCount() && oldRow != Row()) FocusCell(Col(), oldRow, true);
  if (oldTop < RowCount()) SetTopRow(oldTop);
  if (!ExpandNoUpdate) EndUpdate();
  CalcFooter(-1);
}

void TZidAdorezErav::ExpandAll() {
  {
    TUpdateLock<TZidAdorezErav> lock(*this);
    UnHideWhere([](const TGridItem& it) { return it.Level == NodeHideLevel; });
    if (HasNodes())
      for (int r = FixedRows(); r < RowCount(); ++r)
        if (TCellGraphic* g = NodeAt(r)) g->CellBoolean = false;
  }
  CalcFooter(-1);
}

void TZidAdorezErav::ContractAll() {
  {
    TUpdateLock<TZidAdorezErav> lock(*this);
    ExpandAll();
    std::vector<int> rows;
    for (int r = FixedRows(); r < RowCount();) {
      TCellGraphic* g = NodeAt(r);
      if (!g) {
        ++r;
        continue;
      }
      g->CellBoolean = true;
      int end = r + g->CellIndex;
      if (g->CellIndex <= 0) {
        end = r + 1;
        while (end < RowCount() && !NodeAt(end)) ++end;
      }
      end = std::min(end, RowCount());
      for (int i = r + 1; i < end; ++i) rows.push_back(i);
      r = std::max(end, r + 1);
    }
    HideRowListAt(rows, NodeHideLevel);
    CellControlsUpdate();
  }
  CalcFooter(-1);
}

// ---- rows inside the tree ------------------------------------------------------------------------------

void TZidAdorezErav::InsertNormalRow(int aRow) { InsertRows(DisplRowIndex(aRow), 1, true); }

void TZidAdorezErav::InsertChildRow(int aRow, int pos) {
  int d = DisplRowIndex(aRow);
  int p = GetParentRow(d);
  int level = 1;
  // The nodes the new row joins; a row put in strictly inside a span is
  // counted by the insertion itself, one put in at a span's end is not.
  std::vector<std::pair<TCellGraphic*, int>> grow;
  if (p != -1) {
    ExpandNode(RemapRowInv(p));
    TCellGraphic* g = NodeAt(p);
    grow.push_back({g, g->CellIndex});
    ++g->CellErrFrom;
    level = GetNodeLevel(p);
    int cur = p, curLevel = level;
    while (curLevel > 1 && cur >= FixedRows()) {
      int a = GetParentRow(cur);
      if (a == -1 || a == cur) break;
      int al = GetNodeLevel(a);
      cur = a;
      if (al >= curLevel) continue;
      TCellGraphic* ga = NodeAt(a);
      ExpandNode(RemapRowInv(a));
      grow.push_back({ga, ga->CellIndex});
      ++ga->CellErrFrom;
      curLevel = al;
    }
  }
  bool nodeRow = NodeAt(d) != nullptr;
  if (nodeRow && pos == 0) pos = 1;
  InsertRows(d + pos, 1, true);
  for (auto& [g, span] : grow)
    if (g->CellIndex == span) ++g->CellIndex;
  if (nodeRow && pos == 1) {
    // The node keeps its row; its content moves into the new child row.
    for (int c = 0; c < TotalColCount(); ++c) {
      SetGridCell(c, d + 1, GetGridCell(c, d));
      SetGridCell(c, d, AnsiString());
      if (c == 0) continue;
      TObject* o = FStore.GetObject(c, d);
      FStore.SetObject(c, d, nullptr);
      FStore.SetObject(c, d + 1, o);
    }
  }
  if (p != -1)
    if (TCellProperties* props = GetCellProperties(0, d + pos)) props->NodeLevel = level;
}

void TZidAdorezErav::RemoveChildRow(int aRow) {
  int d = DisplRowIndex(aRow);
  int p = GetParentRow(d);
  if (p != -1 && p != d) {
    // The spans shrink with the removal itself; the counts of children
    // follow here.
    int k = GetNodeLevel(p);
    if (GetNodeSpan(p) > 1) UpdateSubNodeCount(p, -1);
    for (;;) {
      ExpandNode(RemapRowInv(p));
      if (GetNodeLevel(p) <= 1) break;
      p = GetParentRow(p);
      if (p == -1 || GetNodeLevel(p) >= k) break;
      if (GetNodeSpan(p) > 1) UpdateSubNodeCount(p, -1);
    }
  }
  RemoveRowsInternal(d, 1);
}

// ---- grouping ----------------------------------------------------------------------------------------

void TZidAdorezErav::CopyRowColors(int aRow, TColor c, TColor cTo, TColor font, bool rgb) {
  if (c != clNone) SetRowColor(aRow, rgb ? RGBOf(c) : c);
  if (cTo != clNone) SetRowColorTo(aRow, rgb ? RGBOf(cTo) : cTo);
  if (font != clNone) SetRowFontColor(aRow, rgb ? RGBOf(font) : font);
}

void TZidAdorezErav::SetGroupColumn(int v) {
  if (v == -1) UnGroup();
  else if (v > 0) Group(v);
}

void TZidAdorezErav::Group(int aCol) {
  if (aCol < FixedCols()) return;
  if (FGroupColumn != -1) UnGroup();
  const int f = FixedRows();
  // One plan: the normal rows (sorted by the column when asked), a header
  // row before each run of equal values and a summary row after it.
  const bool summary = FGrouping->Summary;
  const TGroupPlan plan = PlanGroup(TGridCellStore(*this), aCol, FSortSettings->AutoSortForGrouping, summary);
  if (plan.Src.empty()) return;
  TUpdateLock<TZidAdorezErav> lock(*this);
  FGroupColumn = aCol;
  FGroupColWidth = GetAllColWidths(aCol);
  if (f > 0) FGroupHeaderText = GetGridCell(aCol, 0);
  if (FFixedFooters > 0) FGroupFooterText = GetGridCell(aCol, RowCount() - 1);
  ApplyRowPlan(plan.Src);

  const int t = aCol == 1 ? 2 : 1;
  TGrouping* g = FGrouping;
  // Levels: one property object per row of column 0, made from one model
  // instead of asking for the defaults a million times.
  TCellProperties* model = nullptr;
  auto raiseLevel = [&](int r) {
    if (TCellProperties* p = Props(0, r)) {
      ++p->NodeLevel;
      return;
    }
    if (!model) {
      model = GetCellProperties(0, r);
      ++model->NodeLevel;
      return;
    }
    auto* p = new TCellProperties(this, 0, r);
    p->Assign(model);
    p->SetBrushColorTo(model->GetBrushColorTo());
    p->GradientDirection = model->GradientDirection;
    p->CellObject = nullptr;
    p->Control = nullptr;
    p->IsBaseCell = true;
    p->CellSpanX = p->CellSpanY = -1;
    p->OwnerCol = 0;
    p->OwnerRow = r;
    p->NodeLevel = 1;
    SetGridObject(0, r, p);
  };
  for (const TGroupPlan::TRun& run : plan.Runs) {
    SetGridCell(t, run.Header, run.Value);
    TCellGraphic* node = new TCellGraphic();
    node->CellType = ctNode;
    node->CellAngle = run.Header;
    node->CellIndex = run.Span;
    node->CellHAlign = haBeforeText;
    node->CellVAlign = vaCenter;
    node->CellTag = -1;
    SetGraphicObjectEx(0, run.Header, node);
    ++FNodeCount;
    for (int r = run.Header; r < run.Header + run.Span; ++r) raiseLevel(r);
    if (!g->MergeHeader) CopyRowColors(run.Header, g->HeaderColor, g->HeaderColorTo, g->HeaderTextColor, true);
  }
  const std::vector<int>& summaries = plan.Summaries;
  for (size_t k = 0; k < summaries.size(); ++k) {
    AddSummary(RemapRowInv(summaries[k]));
    if (!g->MergeSummary)
      CopyRowColors(summaries[k], g->SummaryColor, g->SummaryColorTo, g->SummaryTextColor, k + 1 < summaries.size());
  }
  if (!plan.Runs.empty() && !g->MergeHeader)
    CopyRowColors(plan.Runs.back().Header, g->HeaderColor, g->HeaderColorTo, g->HeaderTextColor, false);
  if (Col() == 0 && ColCount() > 1) SetCol(1);

  RemoveCols(aCol, 1);

  if (g->MergeHeader || (g->MergeSummary && summary)) {
    for (int j = f; j < RowCount(); ++j) {
      if (g->MergeHeader && NodeAt(j)) {
        MergeCells(1, j, ColCount() - 1, 1);
        if (g->HeaderColor != clNone) SetColors(1, j, RGBOf(g->HeaderColor));
        if (g->HeaderColorTo != clNone) SetColorsTo(1, j, RGBOf(g->HeaderColorTo));
        if (g->HeaderTextColor != clNone) SetFontColors(1, j, RGBOf(g->HeaderTextColor));
      } else if (g->MergeSummary && summary && (j == RowCount() - 1 || NodeAt(j + 1))) {
        MergeCells(1, j, ColCount() - 1, 1);
        if (g->SummaryColor != clNone) SetColors(1, j, g->SummaryColor);
        if (g->SummaryColorTo != clNone) SetColorsTo(1, j, g->SummaryColorTo);
        if (g->SummaryTextColor != clNone) SetFontColors(1, j, g->SummaryTextColor);
      }
    }
  }
  if (f < RowCount()) FocusCell(std::min(std::max(Col(), FixedCols()), ColCount() - 1), f, true);
}

void TZidAdorezErav::UnGroup() {
  if (FGroupColumn <= 0) return;
  TUpdateLock<TZidAdorezErav> lock(*this);
  // Every contracted group shows again; the nodes themselves all go below,
  // so they need no marking on the way.
  UnHideWhere([](const TGridItem& it) { return it.Level == NodeHideLevel; });
  const int t = FGroupColumn == 1 ? 2 : 1;
  const int f = FixedRows(), l = RowCount() - FFixedFooters - 1, n = RowCount();
  const bool rowCheck = FMouseActions->GetHotmailRowSelect();
  // With no row hidden and no node outside the normal rows, every node goes
  // with its row below, so the rows it spanned leave its level right here,
  // in the same pass, and the plan need not look for nodes again.
  bool levelsHere = NumHiddenRows() == 0 && !rowCheck;
  for (int r = 0; r < n && levelsHere; ++r)
    if (r < f || r > l) levelsHere = !NodeAt(r);
    else r = l;

  // One pass over the rows as the grouped column comes back into each:
  // header and summary rows are marked to go, every data row gets its
  // group's value back. Rows are reached through their handles, one after
  // the other; each row's own objects are asked for a few rows ahead.
  std::vector<int> src;
  src.reserve(static_cast<size_t>(n));
  // Where the spans of the nodes met so far end, the nearest first.
  std::priority_queue<int, std::vector<int>, std::greater<int>> ends;
  AnsiString v;
  const int col = FGroupColumn;
  std::vector<TGridRowData>& rows = FStore.Rows();
  auto each = [&](int r, TGridRowData& d) {
    if (r >= n) return;
    if (r + 8 < static_cast<int>(rows.size()))
      if (const auto& o = rows[static_cast<size_t>(r) + 8].Objects) __builtin_prefetch(o[0]);
    auto* p = d.Objects && d.Count > 0 ? static_cast<TCellProperties*>(d.Objects[0]) : nullptr;
    if (levelsHere) {
      while (!ends.empty() && ends.top() <= r) ends.pop();
      if (p && !ends.empty()) p->NodeLevel = std::max(0, p->NodeLevel - static_cast<int>(ends.size()));
    }
    if (r < f || r > l) {
      src.push_back(r);
      return;
    }
    auto* g = p && !rowCheck ? dynamic_cast<TCellGraphic*>(p->FCellGraphic) : nullptr;
    if (g && g->CellType == ctNode) {
      v = d.Texts && t < d.Count ? d.Texts[t] : AnsiString();
      if (levelsHere && g->CellIndex > 1) ends.push(r + g->CellIndex);
      return;
    }
    if (g && g->CellType == ctSummary) return;
    FStore.SetText(col, r, v);
    src.push_back(r);
  };
  FStore.SetColHint(TotalColCount() + 1);
  InsertColsThen(col, 1, each);
  // Rows the store never held (all empty) come after its last row.
  for (int r = std::max(FStore.RowSlots(), 0); r < n; ++r) {
    if (r < f || r > l) {
      src.push_back(r);
      continue;
    }
    SetGridCell(col, r, v);
    src.push_back(r);
  }
  SetAllColWidths(col, FGroupColWidth);
  if (FixedRows() > 0) SetGridCell(col, 0, FGroupHeaderText);
  if (FFixedFooters > 0) SetGridCell(col, RowCount() - 1, FGroupFooterText);
  ApplyRowPlan(src, levelsHere);
  FGroupColumn = -1;
  Invalidate();
  CalcFooter(-1);
}

void TZidAdorezErav::SubGroup(int aCol) {
  if (aCol < FixedCols()) return;
  TUpdateLock<TZidAdorezErav> lock(*this);
  FGroupColumn = aCol;
  FGroupColWidth = GetAllColWidths(aCol);
  if (FixedRows() > 0) FGroupHeaderText = GetGridCell(aCol, 0);
  if (FFixedFooters > 0) FGroupFooterText = GetGridCell(aCol, RowCount() - 1);
  const int t = aCol + 1;
  TGrouping* g = FGrouping;
  auto colourHeader = [&](int r, bool rgb) {
    auto cv = [&](TColor c) { return rgb ? RGBOf(c) : c; };
    if (g->MergeHeader) {
      MergeCells(t, r, ColCount() - t, 1);
      if (g->HeaderColor != clNone) SetColors(t, r, cv(g->HeaderColor));
      if (g->HeaderColorTo != clNone) SetColorsTo(t, r, cv(g->HeaderColorTo));
      if (g->HeaderTextColor != clNone) SetFontColors(t, r, cv(g->HeaderTextColor));
    } else {
      CopyRowColors(r, g->HeaderColor, g->HeaderColorTo, g->HeaderTextColor, rgb);
    }
  };
  auto summaryRow = [&](int r) {
    AddSummary(RemapRowInv(r));
    if (g->MergeSummary) {
      MergeCells(t, r, ColCount() - t, 1);
      if (g->SummaryColor != clNone) SetColors(t, r, g->SummaryColor);
      if (g->SummaryColorTo != clNone) SetColorsTo(t, r, g->SummaryColorTo);
      if (g->SummaryTextColor != clNone) SetFontColors(t, r, g->SummaryTextColor);
    } else {
      CopyRowColors(r, g->SummaryColor, g->SummaryColorTo, g->SummaryTextColor, false);
    }
  };

  // The walk over the rows as they stand plans every sub-header and summary
  // row at once (groupplan.h); one row plan puts them all in.
  const TSubGroupPlan plan = PlanSubGroup(TGridCellStore(*this), aCol, g->Summary);
  for (int r : plan.Cleared) SetGridCell(aCol, r, AnsiString());
  if (!plan.Heads.empty()) {
    TRowPlanResult res = ApplyRowPlan(plan.Src);
    // A node the plan did not stretch over a row put in at its end still
    // takes that row, as each child row is counted by its node.
    for (const TSubGroupPlan::TGrow& gr : plan.Grow) {
      TCellGraphic* node = NodeAt(res.NewPos[static_cast<size_t>(gr.Node)]);
      if (!node) continue;
      node->CellIndex = std::max(node->CellIndex, gr.Span + gr.Count);
      node->CellErrFrom += gr.Count;
    }
    for (const TSubGroupPlan::THead& h : plan.Heads) {
      if (h.Level >= 0)
        if (TCellProperties* props = GetCellProperties(0, h.Pos)) props->NodeLevel = h.Level;
      SetGridCell(t, h.Pos, h.Value);
      colourHeader(h.Pos, true);
    }
  } else if (plan.SummaryAt >= 0) {
    ApplyRowPlan(plan.Src);
  }
  for (const auto& [at, span] : plan.SubNodes) {
    AddNode(RemapRowInv(at), span);
    NodeAt(at)->CellTag = aCol;
  }
  if (plan.LastHead >= 0) colourHeader(plan.LastHead, false);
  if (plan.SummaryAt >= 0) summaryRow(plan.SummaryAt);
  if (!plan.Heads.empty() || plan.SummaryAt >= 0) {
    int first = plan.Heads.empty() ? plan.SummaryAt : plan.Heads.front().Pos;
    if (!IsDestroying()) CellsChanged(Rect(0, first, ColCount() - 1, RowCount() - 1));
    if (FCellControlCount > 0) CellControlsUpdate();
  }

  // No row to start a sub-group at: the row at the walk's end makes one
  // group of two (nothing was put in, so the walk's rows are the grid's).
  if (!plan.EndedOnSummary && !plan.Started) {
    int p = plan.WalkEnd;
    auto isMark = [&](int r) { return IsNode(r) || IsSummary(r); };
    if (p < RowCount()) {
      InsertChildRow(RemapRowInv(p), 0);
      AddNode(RemapRowInv(p), 2);
      SetGridCell(t, p, GetGridCell(aCol, p + 1));
      ++p;
      SetGridCell(aCol, p, AnsiString());
    }
    if (p <= RowCount() - 1 && !isMark(p - 1)) {
      SetGridCell(aCol, p, AnsiString());
      ++p;
    }
    if (g->Summary) {
      InsertRows(p, 1, true);
      summaryRow(p);
    }
  }
  if (FixedRows() < RowCount()) FocusCell(std::min(std::max(Col(), FixedCols()), ColCount() - 1), FixedRows(), true);
}

void TZidAdorezErav::SubUnGroup(int aCol) {
  ExpandAll();
  AnsiString v;
  for (int r = FixedRows(); r < RowCount() - FFixedFooters;) {
    TCellGraphic* g = NodeAt(r);
    if (!g) {
      if (!IsSummary(r)) SetGridCell(aCol, r, v);
      ++r;
      continue;
    }
    if (g->CellTag != aCol) {
      ++r;
      continue;
    }
    v = GetGridCell(aCol + 1, r);
    RemoveNode(RemapRowInv(r));
    RemoveChildRow(RemapRowInv(r));
  }
  Invalidate();
}

// ---- group calculations ---------------------------------------------------------------------------------

void TZidAdorezErav::GroupCalc(int aCol, int kind) {
  for (int b = FixedRows(); b < RowCount();) {
    TCellGraphic* g = NodeAt(b);
    if (!g || g->CellBoolean) {
      ++b;
      continue;
    }
    int n = std::max(g->CellIndex, 1);
    int target = FGrouping->Summary ? b + n : b;
    int from = b + 1, to = b + n - 1;
    switch (kind) {
      case 1: SetFloats(aCol, target, ColumnSum(aCol, from, to)); break;
      case 2: SetFloats(aCol, target, ColumnAvg(aCol, from, to)); break;
      case 3: SetFloats(aCol, target, ColumnMin(aCol, from, to)); break;
      case 4: SetFloats(aCol, target, ColumnMax(aCol, from, to)); break;
      case 5: SetInts(aCol, target, n - 1); break;
      case 6: SetFloats(aCol, target, ColumnCustomCalc(aCol, from, to)); break;
      default: break;
    }
    b += n;
  }
}

}  // namespace grid
