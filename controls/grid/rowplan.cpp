#include "controls/grid/rowplan.h"

#include <algorithm>
#include <cstdlib>

namespace grid {

using namespace host;

namespace {
TCellProperties* PropsIn(const TGridRowData& r, int col) {
  if (!r.Objects || col < 0 || col >= r.Count) return nullptr;
  return static_cast<TCellProperties*>(r.Objects[col]);
}

// Boundary of each old slot s (0..oldCount) in a new sequence whose entries
// name old indexes (-1 for a new entry): the new entries directly ahead of
// an old one belong to it, so a slot lands before them.
std::vector<int> Boundaries(const std::vector<int>& seq, const std::vector<int>& newPos, int oldCount) {
  std::vector<int> b(static_cast<size_t>(oldCount) + 1);
  int n = static_cast<int>(seq.size());
  int tail = n;
  while (tail > 0 && seq[static_cast<size_t>(tail - 1)] < 0) --tail;
  b[static_cast<size_t>(oldCount)] = tail;
  for (int s = oldCount - 1; s >= 0; --s) {
    int i = newPos[static_cast<size_t>(s)];
    if (i < 0) {
      b[static_cast<size_t>(s)] = b[static_cast<size_t>(s) + 1];
      continue;
    }
    while (i > 0 && seq[static_cast<size_t>(i - 1)] < 0) --i;
    b[static_cast<size_t>(s)] = i;
  }
  return b;
}
}  // namespace

TCellGraphic* RowNode(const TGridRowData& row) {
  TCellProperties* p = PropsIn(row, 0);
  if (!p) return nullptr;
  auto* g = dynamic_cast<TCellGraphic*>(p->FCellGraphic);
  return g && g->CellType == ctNode ? g : nullptr;
}

TCellProperties* TRowPlan::PropsAt(int col, int row) const {
  if (row < 0 || row >= static_cast<int>(FRows.size())) return nullptr;
  return PropsIn(FRows[static_cast<size_t>(row)], col);
}

void TRowPlan::Survey(const std::vector<int>& oldRealOf, std::vector<TNodeMark>& nodes,
                      std::vector<TMergeMark>& merges) const {
  // Nodes in hidden rows too: a node hidden by a filter still spans rows
  // that are shown.
  if (SurveyNodes)
    for (int k = 0; k < FHidden.Count(); ++k)
      if (TCellGraphic* g = RowNode(FHidden.Item(k).Data); g && g->CellIndex > 0)
        nodes.push_back({g, FHidden.Item(k).Idx, g->CellIndex});
  if (!SurveyNodes && !SurveyMerges) return;
  int n = std::min(FOldCount, static_cast<int>(FRows.size()));
  for (int d = 0; d < n; ++d) {
    const TGridRowData& r = FRows[static_cast<size_t>(d)];
    if (!r.Objects) continue;
    if (!SurveyMerges) {
      if (TCellGraphic* g = RowNode(r); g && g->CellIndex > 0) nodes.push_back({g, oldRealOf[static_cast<size_t>(d)], g->CellIndex});
      continue;
    }
    for (int c = 0; c < r.Count; ++c) {
      TCellProperties* p = PropsIn(r, c);
      if (!p) continue;
      if (p->IsBaseCell && p->CellSpanY > 0) merges.push_back({p, c, d, std::max(p->CellSpanX, 0), p->CellSpanY});
      if (c == 0 && SurveyNodes)
        if (TCellGraphic* g = RowNode(r); g && g->CellIndex > 0)
          nodes.push_back({g, oldRealOf[static_cast<size_t>(d)], g->CellIndex});
    }
  }
}

TRowPlanResult TRowPlan::Apply(const std::vector<int>& src) {
  FDropped.clear();
  TRowPlanResult res = Plan(src);
  DropSetAside();
  return res;
}

namespace {
// glibc keeps freed small blocks aside unmerged and merges and sorts them
// all on the next large request. After a hundred thousand rows that request
// finds their blocks long out of the cache and pays a miss for each; asking
// for a large block every few dozen rows has the allocator do the same
// work while the blocks just freed are still in the cache. Other allocators
// see one short-lived block now and then.
void SettleFreedBlocks() {
  void* volatile block = std::malloc(4096);
  std::free(block);
}
constexpr size_t kSettleEvery = 64;
}  // namespace

void TRowPlan::DropSetAside() {
  // Each row's arrays, property objects and kinds lie apart in the heap and
  // every one of them is read as it is freed: those of rows a little ahead
  // are asked for first, one link deeper the nearer the row, so that the
  // loads overlap instead of waiting on each other.
  const size_t n = FDropped.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 16 < n) {
      const TGridRowData& a = FDropped[i + 16].second;
      __builtin_prefetch(a.Objects.get());
      if (a.Texts) {
        // The texts and the allocator's word before them.
        const char* t = reinterpret_cast<const char*>(a.Texts.get()) - sizeof(size_t);
        const size_t bytes = static_cast<size_t>(a.Count) * sizeof(AnsiString) + sizeof(size_t);
        for (size_t b = 0; b < bytes; b += 64) __builtin_prefetch(t + b);
      }
    }
    if (i + 8 < n) {
      const TGridRowData& a = FDropped[i + 8].second;
      if (a.Objects)
        for (int c = 0; c < a.Count; ++c)
          if (a.Objects[c]) __builtin_prefetch(a.Objects[c]);
    }
    if (i + 4 < n) {
      const TGridRowData& a = FDropped[i + 4].second;
      if (a.Objects)
        for (int c = 0; c < a.Count; ++c)
          if (TCellProperties* p = PropsIn(a, c); p && p->FCellGraphic) __builtin_prefetch(p->FCellGraphic);
    }
    auto& [row, data] = FDropped[i];
    if (OnDropRow) OnDropRow(row, data);
    data = TGridRowData{};
    if ((i + 1) % kSettleEvery == 0) SettleFreedBlocks();
  }
  FDropped.clear();
}

TRowPlanResult TRowPlan::Plan(const std::vector<int>& src) {
  const int newCount = static_cast<int>(src.size());
  TRowPlanResult res;
  res.NewPos.assign(static_cast<size_t>(FOldCount), -1);
  // A plan that only removes names old rows in rising order and no new row.
  int kept = 0;
  bool removalOnly = true;
  for (int i = 0, prev = -1; i < newCount; ++i) {
    const int s = src[static_cast<size_t>(i)];
    if (s >= 0) {
      res.NewPos[static_cast<size_t>(s)] = i;
      ++kept;
    }
    removalOnly = removalOnly && s > prev;
    prev = s;
  }

  // Old real index of every displayed row, before the hidden rows move.
  const int h = FHidden.Count();
  std::vector<int> oldIdx(static_cast<size_t>(h));
  for (int k = 0; k < h; ++k) oldIdx[static_cast<size_t>(k)] = FHidden.Item(k).Idx;
  std::vector<int> oldRealOf(h > 0 || SurveyNodes ? static_cast<size_t>(FOldCount) : 0);
  if (!oldRealOf.empty()) {
    int k = 0;
    for (int d = 0; d < FOldCount; ++d) {
      while (k < h && oldIdx[static_cast<size_t>(k)] - k <= d) ++k;
      oldRealOf[static_cast<size_t>(d)] = d + k;
    }
  }
  std::vector<TNodeMark> nodes;
  std::vector<TMergeMark> merges;
  Survey(oldRealOf, nodes, merges);
  // Only hidden rows and merged areas are placed by boundary.
  if (h > 0 || !merges.empty()) res.Boundary = Boundaries(src, res.NewPos, FOldCount);
  std::vector<TGridItem>& items = FHidden.Items();

  // Rows left out are set aside and handed over once the plan stands: the
  // plan's own vectors are all made by then, and an allocator that has just
  // taken back a great many small blocks sorts them all on the next large
  // request.
  const int held = std::min(FOldCount, static_cast<int>(FRows.size()));
  FDropped.reserve(static_cast<size_t>(std::max(0, FOldCount - kept)));

  // A plan that only removes sets rows aside and compacts the handles and
  // heights in place in one pass, as erase_if would; any other plan builds
  // the new order beside the old one.
  if (removalOnly) {
    const int stored = static_cast<int>(FRows.size());
    const int sized = static_cast<int>(FHeights.size());
    for (int d = 0, w = 0; d < FOldCount; ++d) {
      if (res.NewPos[static_cast<size_t>(d)] < 0) {
        if (d < held) FDropped.emplace_back(d, std::move(FRows[static_cast<size_t>(d)]));
        continue;
      }
      if (w != d) {
        if (d < stored) FRows[static_cast<size_t>(w)] = std::move(FRows[static_cast<size_t>(d)]);
        else if (w < stored) FRows[static_cast<size_t>(w)] = TGridRowData{};
        if (d < sized) FHeights[static_cast<size_t>(w)] = FHeights[static_cast<size_t>(d)];
      }
      ++w;
    }
    if (stored > newCount) FRows.erase(FRows.begin() + newCount, FRows.begin() + std::min(stored, FOldCount));
    FHeights.resize(static_cast<size_t>(newCount));
  } else {
    for (int d = 0; d < held; ++d)
      if (res.NewPos[static_cast<size_t>(d)] < 0) FDropped.emplace_back(d, std::move(FRows[static_cast<size_t>(d)]));
    std::vector<TGridRowData> out;
    out.reserve(static_cast<size_t>(newCount) + (FRows.size() > static_cast<size_t>(FOldCount) ? FRows.size() - FOldCount : 0));
    std::vector<int> heights(static_cast<size_t>(newCount));
    for (int i = 0; i < newCount; ++i) {
      int s = src[static_cast<size_t>(i)];
      if (s >= 0 && s < static_cast<int>(FRows.size())) out.push_back(std::move(FRows[static_cast<size_t>(s)]));
      else out.emplace_back();
      if (s >= 0 && s < static_cast<int>(FHeights.size())) heights[static_cast<size_t>(i)] = FHeights[static_cast<size_t>(s)];
      else heights[static_cast<size_t>(i)] = NewHeight ? NewHeight(i) : DefaultHeight;
    }
    for (size_t d = static_cast<size_t>(FOldCount); d < FRows.size(); ++d) out.push_back(std::move(FRows[d]));
    FRows = std::move(out);
    FHeights = std::move(heights);
  }

  // A hidden row had `slot` displayed rows before it; it keeps its place.
  for (int k = 0; k < h; ++k) {
    int slot = std::clamp(oldIdx[static_cast<size_t>(k)] - k, 0, FOldCount);
    items[static_cast<size_t>(k)].Idx = res.Boundary[static_cast<size_t>(slot)] + k;
  }

  // The same plan in real rows, for what counts rows among all of them.
  // Without hidden rows real rows are displayed rows, and without nodes
  // nothing here needs them: NewPos stands for RealMap.
  if (h == 0 && nodes.empty()) {
    FixMerges(merges, res);
    return res;
  }
  const int newTotal = newCount + h;
  std::vector<int> realSeq(static_cast<size_t>(newTotal));
  res.RealMap.assign(static_cast<size_t>(FOldCount + h), -1);
  {
    int k = 0, d = 0;
    for (int j = 0; j < newTotal; ++j) {
      if (k < h && items[static_cast<size_t>(k)].Idx == j) {
        realSeq[static_cast<size_t>(j)] = oldIdx[static_cast<size_t>(k)];
        ++k;
      } else {
        int s = src[static_cast<size_t>(d)];
        realSeq[static_cast<size_t>(j)] = s >= 0 ? oldRealOf[static_cast<size_t>(s)] : -1;
        ++d;
      }
      if (realSeq[static_cast<size_t>(j)] >= 0) res.RealMap[static_cast<size_t>(realSeq[static_cast<size_t>(j)])] = j;
    }
  }
  std::vector<int> realBound = Boundaries(realSeq, res.RealMap, FOldCount + h);

  // Node spans count rows among all rows (a contracted node's span holds
  // its hidden rows), so they follow the real plan.
  auto rowData = [&](int real) -> TGridRowData* {
    int pos = FHidden.Find(real);
    if (pos >= 0) return &items[static_cast<size_t>(pos)].Data;
    int d = real - FHidden.HiddenBefore(real);
    return d < static_cast<int>(FRows.size()) ? &FRows[static_cast<size_t>(d)] : nullptr;
  };
  for (const TNodeMark& nm : nodes) {
    int oldR = nm.Real;
    int end = std::min(oldR + nm.Span, FOldCount + h);
    int newR = res.RealMap[static_cast<size_t>(oldR)];
    if (newR < 0) {
      // The node went with its row: the rows it spanned leave its level.
      for (int r = oldR + 1; r < end; ++r) {
        int nr = res.RealMap[static_cast<size_t>(r)];
        if (nr < 0) continue;
        if (TGridRowData* rd = rowData(nr))
          if (TCellProperties* p = PropsIn(*rd, 0)) p->NodeLevel = std::max(0, p->NodeLevel - 1);
      }
      continue;
    }
    int newEnd = realBound[static_cast<size_t>(end)];
    nm.Node->CellIndex = std::max(1, newEnd - newR);
    for (int j = newR + 1; j < newEnd; ++j) {
      if (realSeq[static_cast<size_t>(j)] >= 0 || !OnNewProps) continue;
      int d = j - FHidden.HiddenBefore(j);
      if (TCellProperties* p = OnNewProps(d)) ++p->NodeLevel;
    }
  }
  FixMerges(merges, res);
  return res;
}

// A merged area loses the rows removed from it; it is split when its base
// row went or rows came in inside it, so no cell keeps an offset that points
// past its area's base.
void TRowPlan::FixMerges(const std::vector<TMergeMark>& merges, const TRowPlanResult& res) {
  for (const TMergeMark& m : merges) {
    int nb = res.NewPos[static_cast<size_t>(m.Row)];
    int last = std::min(m.Row + m.SpanY, FOldCount - 1);
    std::vector<int> kept;
    for (int r = m.Row; r <= last; ++r)
      if (res.NewPos[static_cast<size_t>(r)] >= 0) kept.push_back(res.NewPos[static_cast<size_t>(r)]);
    int k = static_cast<int>(kept.size());
    bool contiguous = k > 0 && kept.back() - kept.front() == k - 1 &&
                      res.Boundary[static_cast<size_t>(last + 1)] == kept.back() + 1;
    if (k == m.SpanY + 1 && contiguous) continue;
    bool split = nb < 0 || !contiguous || (k == 1 && m.SpanX == 0);
    for (int i = 0; i < k; ++i)
      for (int c = m.Col; c <= m.Col + m.SpanX; ++c) {
        TCellProperties* p = PropsAt(c, kept[static_cast<size_t>(i)]);
        if (!p) continue;
        if (split) {
          p->IsBaseCell = true;
          p->CellSpanX = p->CellSpanY = -1;
        } else if (i == 0 && c == m.Col) {
          p->CellSpanY = k - 1;
        } else {
          p->CellSpanY = i;
        }
      }
  }
}

}  // namespace grid
