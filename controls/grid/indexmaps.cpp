/*
 * Keeps the hidden rows and hidden columns sorted by real index, and maps real and displayed
 * indexes through binary searches over them. THiddenRows holds one sorted list, FItems, plus a
 * stack of one-level blocks that AddSorted lays on. Calls that reach items by position (Add,
 * Remove, TakeWhere, RowsRemoved, RowsInserted) first merge the blocks in with Flatten. Lookups
 * use FKeys, a separate list of bare indexes covering FItems and every block. Keys() rebuilds it
 * after Changed; MergeKeys, DropKeys and TakeWhere keep it current instead. THiddenCols keeps
 * hidden columns and their widths in two parallel sorted vectors.
 */
#include "controls/grid/indexmaps.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "host/rtl/largepages.h"

namespace grid {

namespace {
// Bisects on h_k - k, which never decreases for distinct sorted keys. Example with hidden {2,3,7}
// and displ 2: 2-0 and 3-1 are both <= 2 but 7-2 is not, so lo is 2 and the result is real row 4.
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

namespace {

// Merges sorted items into a sorted list, each item moved once: straight
// into a larger list when one is needed anyway, otherwise in place from the
// back, where only the items behind the first new one move.
void MergeItems(std::vector<TGridItem>& into, std::vector<TGridItem>&& items) {
  // Nothing to add; the destination and its capacity stay untouched.
  if (items.empty()) return;
  // An empty destination simply takes the whole list over, with no merge.
  if (into.empty()) {
    into = std::move(items);
    return;
  }
  const size_t n = into.size(), m = items.size();
  // Too little room for both lists: merge into a fresh list of exact size, so each item moves once
  // rather than reallocating mid-merge.
  if (into.capacity() < n + m) {
    std::vector<TGridItem> merged;
    merged.reserve(n + m);
    std::merge(std::make_move_iterator(into.begin()), std::make_move_iterator(into.end()),
               std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()),
               std::back_inserter(merged), [](const TGridItem& a, const TGridItem& b) { return a.Idx < b.Idx; });
    into = std::move(merged);
    return;
  }
  // Enough room: grow in place and fill from the back, so no unread item of into is overwritten
  // before it moves.
  into.resize(n + m);
  size_t i = n, j = m, k = n + m;
  while (j > 0) {
    --k;
    if (i > 0 && into[i - 1].Idx > items[j - 1].Idx) into[k] = std::move(into[--i]);
    else into[k] = std::move(items[--j]);
  }
}

// A typed filter adds a block per key; past this many the oldest is merged
// into the one list, so that a merge of them all stays cheap.
constexpr size_t kMaxBlocks = 16;

}  // namespace

// Const, yet it changes the mutable lists; FKeys already holds the blocks' indexes (MergeKeys or
// Keys put them there), so it stays valid.
void THiddenRows::Flatten() const {
  if (FBlocks.empty()) return;
  for (TBlock& b : FBlocks) MergeItems(FItems, std::move(b.Items));
  FBlocks.clear();
}

// Rebuilds from FItems, then adds each block's indexes with MergeKeys, since the blocks are not
// part of FItems yet.
const std::vector<int>& THiddenRows::Keys() const {
  if (!FKeysValid) {
    FKeys.resize(FItems.size());
    for (size_t i = 0; i < FItems.size(); ++i) FKeys[i] = FItems[i].Idx;
    FKeysValid = true;
    for (const TBlock& b : FBlocks) MergeKeys(b.Items);
  }
  return FKeys;
}

void THiddenRows::MergeKeys(const std::vector<TGridItem>& items) const {
  // In place from the back, into the room ReserveKeys made: only the keys
  // behind the first new one move, and a filter typed key by key writes no
  // second list (at a million rows each would be megabytes of new memory).
  const size_t n = FKeys.size(), m = items.size();
  // Grows by at least half again when short, so a filter adding block after block does not
  // reallocate on every key.
  if (FKeys.capacity() < n + m) host::ReserveLarge(FKeys, std::max(n + m, n + n / 2));
  FKeys.resize(n + m);
  size_t i = n, j = m, k = n + m;
  while (j > 0) {
    --k;
    if (i > 0 && FKeys[i - 1] > items[j - 1].Idx) FKeys[k] = FKeys[--i];
    else FKeys[k] = items[--j].Idx;
  }
}

void THiddenRows::ReserveKeys(size_t rows) { host::ReserveLarge(FKeys, rows); }

// gone must be sorted by Idx and every entry present in FKeys; one forward walk then compacts the
// keys in place.
void THiddenRows::DropKeys(const std::vector<TGridItem>& gone) const {
  size_t w = 0, g = 0;
  for (size_t r = 0; r < FKeys.size(); ++r) {
    if (g < gone.size() && gone[g].Idx == FKeys[r]) {
      ++g;
      continue;
    }
    FKeys[w++] = FKeys[r];
  }
  FKeys.resize(w);
}

// Counts the blocks without merging them in.
int THiddenRows::Count() const {
  size_t n = FItems.size();
  for (const TBlock& b : FBlocks) n += b.Items.size();
  return static_cast<int>(n);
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
  // No hidden rows: displayed and real indexes coincide, so no key list is built.
  if (FItems.empty() && FBlocks.empty()) return displ;
  return DisplToRealIn(Keys(), displ, [](int idx) { return idx; });
}

// A real index already present is refused with false; otherwise it is inserted at its sorted
// place.
bool THiddenRows::Add(TGridItem item) {
  Flatten();
  Changed();
  auto it = std::lower_bound(FItems.begin(), FItems.end(), item.Idx,
                             [](const TGridItem& a, int r) { return a.Idx < r; });
  if (it != FItems.end() && it->Idx == item.Idx) return false;
  FItems.insert(it, std::move(item));
  return true;
}

// Mixed levels go straight into FItems; one level becomes a block, which TakeLevels can later lift
// off whole.
void THiddenRows::AddSorted(std::vector<TGridItem> items) {
  if (items.empty()) return;
  const int level = items.front().Level;
  const bool oneLevel =
      std::all_of(items.begin(), items.end(), [&](const TGridItem& it) { return it.Level == level; });
  if (!oneLevel) {
    Flatten();
    MergeItems(FItems, std::move(items));
    Changed();
    return;
  }
  // FKeys already holds this block's indexes, so folding it into FItems changes no key.
  if (FBlocks.size() >= kMaxBlocks) {
    MergeItems(FItems, std::move(FBlocks.front().Items));
    FBlocks.erase(FBlocks.begin());
  }
  // The index list, when current, follows with a merge of indexes alone.
  if (FKeysValid) MergeKeys(items);
  FBlocks.push_back(TBlock{level, std::move(items)});
}

// After Flatten, FKeys[r] equals FItems[r].Idx whenever the keys are valid, so both lists are
// compacted with the same write index.
std::vector<TGridItem> THiddenRows::TakeWhere(const std::function<bool(const TGridItem&)>& pick) {
  Flatten();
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

// Needs no Flatten: matching items leave FItems, and whole blocks of a chosen level are merged
// into taken, which stays sorted for DropKeys.
std::vector<TGridItem> THiddenRows::TakeLevels(const std::function<bool(int level)>& pick) {
  std::vector<TGridItem> taken;
  size_t count = 0;
  for (const TGridItem& it : FItems) count += pick(it.Level) ? 1 : 0;
  if (count > 0) {
    taken.reserve(count);
    size_t w = 0;
    for (size_t r = 0; r < FItems.size(); ++r) {
      if (pick(FItems[r].Level)) {
        taken.push_back(std::move(FItems[r]));
        continue;
      }
      if (w != r) FItems[w] = std::move(FItems[r]);
      ++w;
    }
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(w), FItems.end());
  }
  for (size_t b = 0; b < FBlocks.size();) {
    if (!pick(FBlocks[b].Level)) {
      ++b;
      continue;
    }
    MergeItems(taken, std::move(FBlocks[b].Items));
    FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(b));
  }
  if (FKeysValid) DropKeys(taken);
  return taken;
}

namespace {
// rows must ascend, so h only grows: one pass over rows and keys. Example with keys {2,3,7} and
// rows [0,2,5]: the rows become [0,4,8].
template <class V, class Row>
void DisplToRealWalk(const std::vector<int>& k, V& rows, Row row) {
  // As DisplToReal: the hidden rows h_i with h_i - i <= displ lie before it.
  size_t h = 0;
  for (auto& e : rows) {
    int& r = row(e);
    while (h < k.size() && k[h] - static_cast<int>(h) <= r) ++h;
    r += static_cast<int>(h);
  }
}
}  // namespace

void THiddenRows::DisplToRealAscending(std::vector<int>& rows) const {
  DisplToRealWalk(Keys(), rows, [](int& r) -> int& { return r; });
}

void THiddenRows::DisplToRealAscending(std::vector<TGridItem>& items) const {
  DisplToRealWalk(Keys(), items, [](TGridItem& it) -> int& { return it.Idx; });
}

// Subtracts the count of hidden keys strictly below each row; ascending input lets h carry over
// between rows.
void THiddenRows::RealToDisplAscending(std::vector<int>& rows) const {
  const std::vector<int>& k = Keys();
  size_t h = 0;
  for (int& r : rows) {
    while (h < k.size() && k[h] < r) ++h;
    r -= static_cast<int>(h);
  }
}

// pos is a position in the one sorted list, which Flatten produces first.
TGridItem THiddenRows::Remove(int pos) {
  Flatten();
  Changed();
  TGridItem it = std::move(FItems[static_cast<size_t>(pos)]);
  FItems.erase(FItems.begin() + pos);
  return it;
}

// Example with hidden {2,6,9}, from 5 and count 3: first 1 and last 2, so 6 is returned and 9
// becomes 6.
std::vector<TGridItem> THiddenRows::RowsRemoved(int from, int count) {
  std::vector<TGridItem> gone;
  if (count <= 0) return gone;
  Flatten();
  int first = HiddenBefore(from);
  int last = HiddenBefore(from + count);
  Changed();
  for (int i = first; i < last; ++i) gone.push_back(std::move(FItems[static_cast<size_t>(i)]));
  FItems.erase(FItems.begin() + first, FItems.begin() + last);
  for (size_t i = static_cast<size_t>(first); i < FItems.size(); ++i) FItems[i].Idx -= count;
  return gone;
}

// Items at or after at shift down by count; items before at keep their index.
void THiddenRows::RowsInserted(int at, int count) {
  if (count <= 0) return;
  Flatten();
  size_t first = static_cast<size_t>(HiddenBefore(at));
  Changed();
  for (size_t i = first; i < FItems.size(); ++i) FItems[i].Idx += count;
}

// Also drops the spare lists kept for NewItems.
void THiddenRows::Clear() {
  Changed();
  FItems.clear();
  FBlocks.clear();
  FSpare.clear();
}

// FSpare ascends by capacity, so the first fit is the smallest list that is large enough.
std::vector<TGridItem> THiddenRows::NewItems(size_t n) {
  std::vector<TGridItem> v;
  auto fit = std::find_if(FSpare.begin(), FSpare.end(), [&](const auto& s) { return s.capacity() >= n; });
  if (fit != FSpare.end()) {
    v = std::move(*fit);
    FSpare.erase(fit);
    v.clear();
  } else {
    host::ReserveLarge(v, n);
  }
  return v;
}

// The spent list is inserted in capacity order; past four, the smallest spare is dropped.
void THiddenRows::Recycle(std::vector<TGridItem>&& spent) {
  // Small lists cost little to make afresh; a few large ones are kept.
  constexpr size_t kMinSpare = 4096, kMaxSpares = 4;
  if (spent.capacity() < kMinSpare) return;
  spent.clear();
  auto at = std::lower_bound(FSpare.begin(), FSpare.end(), spent.capacity(),
                             [](const auto& s, size_t c) { return s.capacity() < c; });
  FSpare.insert(at, std::move(spent));
  if (FSpare.size() > kMaxSpares) FSpare.erase(FSpare.begin());
}

// ---- THiddenCols ---------------------------------------------------------------------

bool THiddenCols::IsHidden(int real) const { return std::binary_search(FCols.begin(), FCols.end(), real); }

// Gives the count of hidden columns with a real index below real.
int THiddenCols::HiddenBefore(int real) const {
  return static_cast<int>(std::lower_bound(FCols.begin(), FCols.end(), real) - FCols.begin());
}

int THiddenCols::DisplToReal(int displ) const {
  if (FCols.empty()) return displ;
  return DisplToRealIn(FCols, displ, [](int c) { return c; });
}

// A column already hidden keeps its stored width; the call does nothing.
void THiddenCols::Hide(int real, int width) {
  auto it = std::lower_bound(FCols.begin(), FCols.end(), real);
  if (it != FCols.end() && *it == real) return;
  auto pos = it - FCols.begin();
  FCols.insert(it, real);
  FWidths.insert(FWidths.begin() + pos, width);
}

// Returns -1 and changes nothing when the column is not hidden.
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

// Adding the same count to every index at or past at keeps FCols sorted.
void THiddenCols::ColsInserted(int at, int count) {
  for (int& c : FCols)
    if (c >= at) c += count;
}

void THiddenCols::ColsRemoved(int at, int count) {
  for (int& c : FCols)
    if (c >= at + count) c -= count;
}

// Example with hidden {2,4,6}, from 2 and to 5: column 2 is shown, 4 shifts to 3 and 5 is hidden
// again, giving {3,5,6} with its width.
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
