#include "controls/grid/indexmaps.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace grid {

namespace {
template <class V, class Key>
int DisplToRealIn(const V& sorted, int displ, Key key) {
  // Number of hidden entries h_k with h_k - k <= displ.
  int lo = 0, hi = static_cast<int>(sorted.size());
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (key(sorted[static_cast<size_t>(mid)]) - mid <= displ) lo = mid + 1;
    else hi = mid;
  }
  return displ + lo;
}
}  // namespace

// ---- THiddenRows ---------------------------------------------------------------------

const std::vector<int>& THiddenRows::Keys() const {
  if (!FKeysValid) {
    FKeys.resize(FItems.size());
    for (size_t i = 0; i < FItems.size(); ++i) FKeys[i] = FItems[i].Idx;
    FKeysValid = true;
  }
  return FKeys;
}

int THiddenRows::Find(int real) const {
  const std::vector<int>& k = Keys();
  auto it = std::lower_bound(k.begin(), k.end(), real);
  if (it == k.end() || *it != real) return -1;
  return static_cast<int>(it - k.begin());
}

int THiddenRows::HiddenBefore(int real) const {
  const std::vector<int>& k = Keys();
  return static_cast<int>(std::lower_bound(k.begin(), k.end(), real) - k.begin());
}

int THiddenRows::DisplToReal(int displ) const {
  if (FItems.empty()) return displ;
  return DisplToRealIn(Keys(), displ, [](int idx) { return idx; });
}

bool THiddenRows::Add(TGridItem item) {
  Changed();
  auto it = std::lower_bound(FItems.begin(), FItems.end(), item.Idx,
                             [](const TGridItem& a, int r) { return a.Idx < r; });
  if (it != FItems.end() && it->Idx == item.Idx) return false;
  FItems.insert(it, std::move(item));
  return true;
}

void THiddenRows::AddSorted(std::vector<TGridItem> items) {
  if (items.empty()) return;
  if (FItems.empty()) {
    Changed();
    FItems = std::move(items);
    return;
  }
  // The index list, when current, follows the same merge instead of being
  // read afresh from every item.
  const bool keys = FKeysValid;
  const size_t n = FItems.size(), m = items.size();
  if (FItems.capacity() < n + m) {
    // A larger list is needed anyway: merge straight into it, so that each
    // item moves once.
    std::vector<TGridItem> merged;
    merged.reserve(n + m);
    std::merge(std::make_move_iterator(FItems.begin()), std::make_move_iterator(FItems.end()),
               std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()),
               std::back_inserter(merged), [](const TGridItem& a, const TGridItem& b) { return a.Idx < b.Idx; });
    FItems = std::move(merged);
    Changed();
    return;
  }
  FItems.resize(n + m);
  if (keys) FKeys.resize(n + m);
  size_t i = n, j = m, k = n + m;
  while (j > 0) {
    --k;
    if (i > 0 && FItems[i - 1].Idx > items[j - 1].Idx) {
      --i;
      FItems[k] = std::move(FItems[i]);
      if (keys) FKeys[k] = FKeys[i];
    } else {
      --j;
      if (keys) FKeys[k] = items[j].Idx;
      FItems[k] = std::move(items[j]);
    }
  }
}

std::vector<TGridItem> THiddenRows::TakeWhere(const std::function<bool(const TGridItem&)>& pick) {
  std::vector<TGridItem> taken;
  size_t count = 0;
  for (const TGridItem& it : FItems) count += pick(it) ? 1 : 0;
  if (count == 0) return taken;
  taken.reserve(count);
  const bool keys = FKeysValid;
  size_t w = 0;
  for (size_t r = 0; r < FItems.size(); ++r) {
    if (pick(FItems[r])) {
      taken.push_back(std::move(FItems[r]));
      continue;
    }
    if (w != r) {
      FItems[w] = std::move(FItems[r]);
      if (keys) FKeys[w] = FKeys[r];
    }
    ++w;
  }
  FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(w), FItems.end());
  if (keys) FKeys.resize(w);
  return taken;
}

void THiddenRows::DisplToRealAscending(std::vector<int>& rows) const {
  const std::vector<int>& k = Keys();
  // As DisplToReal: the hidden rows h_i with h_i - i <= displ lie before it.
  size_t h = 0;
  for (int& r : rows) {
    while (h < k.size() && k[h] - static_cast<int>(h) <= r) ++h;
    r += static_cast<int>(h);
  }
}

void THiddenRows::RealToDisplAscending(std::vector<int>& rows) const {
  const std::vector<int>& k = Keys();
  size_t h = 0;
  for (int& r : rows) {
    while (h < k.size() && k[h] < r) ++h;
    r -= static_cast<int>(h);
  }
}

TGridItem THiddenRows::Remove(int pos) {
  Changed();
  TGridItem it = std::move(FItems[static_cast<size_t>(pos)]);
  FItems.erase(FItems.begin() + pos);
  return it;
}

std::vector<TGridItem> THiddenRows::RowsRemoved(int from, int count) {
  std::vector<TGridItem> gone;
  if (count <= 0) return gone;
  int first = HiddenBefore(from);
  int last = HiddenBefore(from + count);
  Changed();
  for (int i = first; i < last; ++i) gone.push_back(std::move(FItems[static_cast<size_t>(i)]));
  FItems.erase(FItems.begin() + first, FItems.begin() + last);
  for (size_t i = static_cast<size_t>(first); i < FItems.size(); ++i) FItems[i].Idx -= count;
  return gone;
}

void THiddenRows::RowsInserted(int at, int count) {
  if (count <= 0) return;
  size_t first = static_cast<size_t>(HiddenBefore(at));
  Changed();
  for (size_t i = first; i < FItems.size(); ++i) FItems[i].Idx += count;
}

// ---- THiddenCols ---------------------------------------------------------------------

bool THiddenCols::IsHidden(int real) const { return std::binary_search(FCols.begin(), FCols.end(), real); }

int THiddenCols::HiddenBefore(int real) const {
  return static_cast<int>(std::lower_bound(FCols.begin(), FCols.end(), real) - FCols.begin());
}

int THiddenCols::DisplToReal(int displ) const {
  if (FCols.empty()) return displ;
  return DisplToRealIn(FCols, displ, [](int c) { return c; });
}

void THiddenCols::Hide(int real, int width) {
  auto it = std::lower_bound(FCols.begin(), FCols.end(), real);
  if (it != FCols.end() && *it == real) return;
  auto pos = it - FCols.begin();
  FCols.insert(it, real);
  FWidths.insert(FWidths.begin() + pos, width);
}

int THiddenCols::Show(int real) {
  auto it = std::lower_bound(FCols.begin(), FCols.end(), real);
  if (it == FCols.end() || *it != real) return -1;
  auto pos = it - FCols.begin();
  int w = FWidths[static_cast<size_t>(pos)];
  FCols.erase(it);
  FWidths.erase(FWidths.begin() + pos);
  return w;
}

int THiddenCols::Width(int real) const {
  auto it = std::lower_bound(FCols.begin(), FCols.end(), real);
  if (it == FCols.end() || *it != real) return -1;
  return FWidths[static_cast<size_t>(it - FCols.begin())];
}

void THiddenCols::SetWidth(int real, int width) {
  auto it = std::lower_bound(FCols.begin(), FCols.end(), real);
  if (it != FCols.end() && *it == real) FWidths[static_cast<size_t>(it - FCols.begin())] = width;
}

void THiddenCols::ColsInserted(int at, int count) {
  for (int& c : FCols)
    if (c >= at) c += count;
}

void THiddenCols::ColsRemoved(int at, int count) {
  for (int& c : FCols)
    if (c >= at + count) c -= count;
}

void THiddenCols::MoveCol(int from, int to) {
  if (from == to || FCols.empty()) return;
  bool wasHidden = IsHidden(from);
  int w = wasHidden ? Show(from) : 0;
  for (int& c : FCols) {
    if (from < to && c > from && c <= to) --c;
    else if (from > to && c >= to && c < from) ++c;
  }
  if (wasHidden) Hide(to, w);
}

}  // namespace grid
