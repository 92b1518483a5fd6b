/*
 * Implements the grid's cell store and its size tree. TGridRowData keeps a row's texts in one
 * block, taken from a pool sized for that width or from the heap, and its objects in a separate
 * array. TCellStore creates, grows and rearranges these rows on demand; cells that were never
 * written read as empty text or nil. TSizeTree holds row or column sizes in one of two forms: a
 * lazy count with a single shared size, or a size array with a 1-based Fenwick tree of partial
 * sums. Prefix and IndexAt answer layout queries from either form.
 */
#include "host/forms/GridStore.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "host/rtl/blockpool.h"

namespace host {

namespace {
// Shared empty string that GetText returns by reference for any cell with no stored text, so a
// read never needs a temporary; its static storage outlives every caller.
const AnsiString EmptyText;

// One pool per row width up to this many columns; wider rows are few and
// take the ordinary heap.
constexpr int kPooledCols = 16;

// Returns the pool whose blocks hold exactly count strings, or nullptr when pools are off or count
// lies outside 1..kPooledCols. The pools are built once, on the first call, by the static lambda;
// index 0 stays null. NewTexts and FreeTextsSlow both ask with the row's Count, so a block goes
// back to the pool it came from only while the count passed at release equals the count it was
// allocated with.
TBlockPool* TextPool(int count) {
  static TBlockPool* pools[kPooledCols + 1] = {};
  static const bool made = [] {
    for (int c = 1; c <= kPooledCols; ++c) pools[c] = new TBlockPool(sizeof(AnsiString) * static_cast<size_t>(c));
    return true;
  }();
  (void)made;
  return PoolsEnabled() && count >= 1 && count <= kPooledCols ? pools[count] : nullptr;
}
}  // namespace

// Pooled blocks are raw memory, so the strings are constructed in place; the heap path's new[]
// default-constructs them itself. A zero or negative count yields nullptr, which FreeTexts skips.
AnsiString* TGridRowData::NewTexts(int count) {
  if (count <= 0) return nullptr;
  if (TBlockPool* pool = TextPool(count)) {
    auto* t = static_cast<AnsiString*>(pool->Allocate());
    std::uninitialized_default_construct_n(t, count);
    return t;
  }
  return new AnsiString[static_cast<size_t>(count)];
}

// Mirrors NewTexts: for a pooled block the strings are destroyed explicitly before the block
// returns to its pool, and a heap block goes through delete[]. The count picks the path, so it
// must be the one the block was made with.
void TGridRowData::FreeTextsSlow(AnsiString* texts, int count) {
  if (TBlockPool* pool = TextPool(count)) {
    (void)pool;
    std::destroy_n(texts, count);
    TBlockPool::Free(texts);
    return;
  }
  delete[] texts;
}

// ---- TCellStore -----------------------------------------------------------------

void TCellStore::GrowRow(TGridRowData& r, int cols) {
  // Widens a row to at least cols columns; a row already that wide is untouched. The new width is
  // the largest of cols, the column hint and 1.5 times the current width, so growing one column at
  // a time stays amortised: a row of 8 asked for 9 with hint 5 becomes max(9, 5, 12) = 12.
  if (cols <= r.Count) return;
  int n = std::max(cols, FColHint);
  if (r.Count > 0) n = std::max(n, r.Count + r.Count / 2);
  // Only arrays that already exist are reallocated. A missing array stays missing while Count
  // still grows, because a null array already means every cell is empty or nil.
  if (r.Texts) {
    AnsiString* t = TGridRowData::NewTexts(n);
    for (int c = 0; c < r.Count; ++c) t[c] = std::move(r.Texts[c]);
    // The old block is freed with the old Count before Count changes, so it returns to the pool it
    // was taken from.
    TGridRowData::FreeTexts(r.Texts.FP, r.Count);
    r.Texts.FP = t;
  }
  if (r.Objects) {
    auto o = std::make_unique<TObject*[]>(static_cast<size_t>(n));
    // Slots past the old width start as nil; the copy then fills the first r.Count of them.
    std::fill(o.get(), o.get() + n, nullptr);
    std::copy(r.Objects.get(), r.Objects.get() + r.Count, o.get());
    r.Objects = std::move(o);
  }
  r.Count = n;
}

// Any negative, out-of-range or unstored cell reads as the shared empty string, so reading never
// creates a row.
const AnsiString& TCellStore::GetText(int col, int row) const {
  if (row < 0 || col < 0 || row >= RowSlots()) return EmptyText;
  const TGridRowData& r = FRows[static_cast<size_t>(row)];
  if (!r.Texts || col >= r.Count) return EmptyText;
  return r.Texts[col];
}

TGridRowData& TCellStore::RowData(int row) {
  // Pads FRows with empty handles until row exists. Any later resize can move the vector, so the
  // returned reference must not be held across another RowData call.
  if (row >= RowSlots()) FRows.resize(static_cast<size_t>(row) + 1);
  return FRows[static_cast<size_t>(row)];
}

void TCellStore::SetText(int col, int row, AnsiString s) {
  if (row < 0 || col < 0) return;
  // Writing empty text into an already empty cell returns before RowData, so clearing cells never
  // pads the row vector or allocates arrays.
  if (s.empty() && GetText(col, row).empty()) return;  // keeps untouched rows free
  TGridRowData& r = RowData(row);
  GrowRow(r, col + 1);
  // The text block is created at the row's full Count, which may already exceed col + 1 when the
  // object array widened the row first.
  if (!r.Texts) r.Texts.FP = TGridRowData::NewTexts(r.Count);
  r.Texts[col] = std::move(s);
}

TObject* TCellStore::GetObject(int col, int row) const {
  if (row < 0 || col < 0 || row >= RowSlots()) return nullptr;
  const TGridRowData& r = FRows[static_cast<size_t>(row)];
  if (!r.Objects || col >= r.Count) return nullptr;
  return r.Objects[col];
}

void TCellStore::SetObject(int col, int row, TObject* obj) {
  if (row < 0 || col < 0) return;
  // Storing nil over nil returns early, for the same reason as in SetText.
  if (!obj && !GetObject(col, row)) return;
  TGridRowData& r = RowData(row);
  GrowRow(r, col + 1);
  if (!r.Objects) {
    r.Objects = std::make_unique<TObject*[]>(static_cast<size_t>(r.Count));
    std::fill(r.Objects.get(), r.Objects.get() + r.Count, nullptr);
  }
  r.Objects[col] = obj;
}

void TCellStore::InsertRows(int at, int count) {
  // Opens count empty rows before at by appending them and rotating them into place. With 5 rows,
  // at = 2 and count = 3, the new handles at 5..7 move to 2..4 and the old rows 2..4 move to 5..7.
  // Only handles move, never texts.
  if (count <= 0 || at < 0 || at >= RowSlots()) return;  // past the end rows are empty anyway
  size_t old = FRows.size();
  FRows.resize(old + static_cast<size_t>(count));
  std::rotate(FRows.begin() + at, FRows.begin() + static_cast<std::ptrdiff_t>(old), FRows.end());
}

void TCellStore::DeleteRows(int at, int count) {
  // Removes rows [at, at + count), clipped to the stored rows.
  if (count <= 0 || at < 0 || at >= RowSlots()) return;
  int end = std::min(RowSlots(), at + count);
  FRows.erase(FRows.begin() + at, FRows.begin() + end);
}

void TCellStore::MoveRow(int from, int to) {
  if (from == to || from < 0 || to < 0) return;
  // Pads the store so that both indexes exist before the rotation touches them.
  RowData(std::max(from, to));
  auto b = FRows.begin();
  // When from < to, rows from+1..to move up by one and row from lands at to; otherwise rows
  // to..from-1 move down by one and row from lands at to.
  if (from < to)
    std::rotate(b + from, b + from + 1, b + to + 1);
  else
    std::rotate(b + to, b + from, b + from + 1);
}

void TCellStore::ExchangeRows(int a, int b) {
  if (a == b || a < 0 || b < 0) return;
  RowData(std::max(a, b));
  std::swap(FRows[static_cast<size_t>(a)], FRows[static_cast<size_t>(b)]);
}

TGridRowData TCellStore::TakeRow(int row) {
  if (row < 0 || row >= RowSlots()) return {};
  // Leaves an empty handle in the slot, so the number of stored rows is unchanged; a row past the
  // store returns empty without padding.
  return std::exchange(FRows[static_cast<size_t>(row)], TGridRowData{});
}

void TCellStore::PutRow(int row, TGridRowData data) {
  if (row < 0) return;
  // Putting an empty row past the store does nothing, since those rows already read as empty.
  if (data.Empty() && row >= RowSlots()) return;
  RowData(row) = std::move(data);
}

void TCellStore::MoveCol(int from, int to) {
  if (from == to || from < 0 || to < 0) return;
  int need = std::max(from, to) + 1;
  for (TGridRowData& r : FRows) {
    // Empty rows hold nothing to move. Rows with data are first grown to cover both indexes, so
    // the rotation stays inside their arrays even for a narrow row.
    if (r.Empty()) continue;
    GrowRow(r, need);
    if (r.Texts) {
      AnsiString* t = r.Texts.get();
      if (from < to) std::rotate(t + from, t + from + 1, t + to + 1);
      else std::rotate(t + to, t + from, t + from + 1);
    }
    if (r.Objects) {
      TObject** o = r.Objects.get();
      if (from < to) std::rotate(o + from, o + from + 1, o + to + 1);
      else std::rotate(o + to, o + from, o + from + 1);
    }
  }
}

// Makes one pass over every stored row: it shifts that row's cells right with InsertColsInRow,
// then hands the row to each.
void TCellStore::InsertCols(int at, int count, const std::function<void(int row, TGridRowData& data)>& each) {
  if (count <= 0 || at < 0) return;
  const size_t rows = FRows.size();
  for (size_t i = 0; i < rows; ++i) {
    // Each row's arrays sit apart in the heap: asking for those of a row a
    // little ahead lets their loads overlap instead of waiting on each.
    if (i + 16 < rows) {
      __builtin_prefetch(FRows[i + 16].Texts.get(), 1);
      __builtin_prefetch(FRows[i + 16].Objects.get(), 1);
    }
    TGridRowData& r = FRows[i];
    InsertColsInRow(r, at, count);
    if (each) each(static_cast<int>(i), r);
  }
}

void TCellStore::InsertColsInRow(TGridRowData& r, int at, int count) {
  // A row that stores nothing at or right of at has nothing to shift.
  if (r.Empty() || at >= r.Count) return;
  int used = r.Count;
  // Room at the end of the row (a column removed earlier left it empty)
  // takes the shift without a new allocation per row.
  bool room = count <= r.Count;
  // Checks whether the last count columns are all empty text and nil objects. If they are, the
  // shift drops them instead of growing the row. Example: Count 8, count 2, columns 6 and 7 empty,
  // so used becomes 6 and cells at..5 move to at+2..7 in place.
  for (int c = r.Count - count; room && c < r.Count; ++c)
    room = (!r.Texts || r.Texts[c].empty()) && (!r.Objects || !r.Objects[c]);
  if (room) used = r.Count - count;
  else GrowRow(r, used + count);
  // Moves from right to left, so no cell is overwritten before it has been moved.
  for (int c = used - 1; c >= at; --c) {
    if (r.Texts) r.Texts[c + count] = std::move(r.Texts[c]);
    if (r.Objects) r.Objects[c + count] = r.Objects[c];
  }
  // Clears the opened columns, which still hold moved-from strings and copied pointers.
  for (int c = at; c < at + count; ++c) {
    if (r.Texts) r.Texts[c].clear();
    if (r.Objects) r.Objects[c] = nullptr;
  }
}

// Shifts each row's cells left by count from at onward. The last count positions get empty text
// and nil, and the row's Count stays as it was.
void TCellStore::DeleteCols(int at, int count) {
  if (count <= 0 || at < 0) return;
  for (TGridRowData& r : FRows) {
    if (r.Empty() || at >= r.Count) continue;
    for (int c = at; c < r.Count; ++c) {
      int src = c + count;
      if (r.Texts) r.Texts[c] = src < r.Count ? std::move(r.Texts[src]) : AnsiString();
      if (r.Objects) r.Objects[c] = src < r.Count ? r.Objects[src] : nullptr;
    }
  }
}

// ---- TSizeTree -------------------------------------------------------------------

void TSizeTree::Rebuild() {
  // Builds the Fenwick tree in linear time. Each node first adds its own size, then passes its
  // total to its parent i + lowbit(i), where ~i + 1 equals -i. For n = 4: node 1 adds into 2, node
  // 2 into 4 and node 3 into 4, so FTree[4] is the sum of all four sizes.
  size_t n = FSize.size();
  FTree.assign(n + 1, 0);
  for (size_t i = 1; i <= n; ++i) {
    FTree[i] += FSize[i - 1];
    size_t parent = i + (i & (~i + 1));
    if (parent <= n) FTree[parent] += FTree[i];
  }
}

void TSizeTree::Materialize() const {
  // Expands the lazy form into FLazyCount copies of FLazySize and builds the tree. It is const
  // because const readers such as Sizes call it, which is why those members are mutable.
  if (!FLazy) return;
  FLazy = false;
  FSize.assign(static_cast<size_t>(FLazyCount), FLazySize);
  const_cast<TSizeTree*>(this)->Rebuild();
}

// Discards every individual size and starts lazily with count elements of size. The size also
// becomes the default that Prefix uses past Count. Swapping with empty vectors releases their
// memory.
void TSizeTree::Reset(int count, int size) {
  FDefault = size;
  FLazy = true;
  FLazyCount = std::max(count, 0);
  FLazySize = size;
  std::vector<int>().swap(FSize);
  std::vector<std::int64_t>().swap(FTree);
}

void TSizeTree::Assign(std::vector<int> sizes) {
  // Sizes that are all equal return to the lazy form and release the arrays. An empty vector takes
  // the explicit path, and Rebuild leaves a tree holding only slot 0.
  if (!sizes.empty() && std::all_of(sizes.begin(), sizes.end(), [&](int v) { return v == sizes.front(); })) {
    FLazy = true;
    FLazyCount = static_cast<int>(sizes.size());
    FLazySize = sizes.front();
    std::vector<int>().swap(FSize);
    std::vector<std::int64_t>().swap(FTree);
    return;
  }
  FLazy = false;
  FSize = std::move(sizes);
  Rebuild();
}

void TSizeTree::Resize(int count, int size) {
  count = std::max(count, 0);
  FDefault = size;
  // Stays lazy when shrinking, when new elements get the same size, or when the tree is empty; in
  // the empty case the new size becomes the lazy size. Example: lazy 10 of 20 with Resize(15, 25)
  // matches none of these, so it materializes.
  if (FLazy && (count <= FLazyCount || size == FLazySize || FLazyCount == 0)) {
    if (FLazyCount == 0) FLazySize = size;
    FLazyCount = count;
    return;
  }
  Materialize();
  if (count <= Count()) {
    // Fenwick entries below the new end cover only elements below it.
    FSize.resize(static_cast<size_t>(count));
    FTree.resize(static_cast<size_t>(count) + 1);
    return;
  }
  FTree.reserve(static_cast<size_t>(count) + 1);
  // A tree emptied by TakeSizes, or built from an empty size array, still needs the unused slot 0.
  if (FTree.empty()) FTree.push_back(0);
  while (Count() < count) {
    FSize.push_back(size);
    size_t i = FSize.size();           // 1-based index of the new element
    size_t low = i & (~i + 1);
    // tree[i] covers (i - low, i]: the new size plus the raw sums already there.
    std::int64_t s = size;
    // Walks down from i - 1 by lowbit, adding the nodes that tile (i - low, i - 1]. For i = 8 (low
    // 8) it adds FTree[7], FTree[6] and FTree[4], which together cover elements 1..7.
    for (size_t j = i - 1; j > i - low; j -= j & (~j + 1)) s += FTree[j];
    FTree.push_back(s);
  }
}

void TSizeTree::Set(int i, int size) {
  if (i < 0 || i >= Count()) return;
  // Setting the lazy size itself keeps the lazy form; any other value materializes first.
  if (FLazy) {
    if (size == FLazySize) return;
    Materialize();
  }
  std::int64_t d = static_cast<std::int64_t>(size) - FSize[static_cast<size_t>(i)];
  FSize[static_cast<size_t>(i)] = size;
  if (d == 0) return;
  // Adds the change to every node that covers element i by climbing j += lowbit(j).
  for (size_t j = static_cast<size_t>(i) + 1; j < FTree.size(); j += j & (~j + 1)) FTree[j] += d;
}

std::int64_t TSizeTree::Prefix(int i) const {
  if (i <= 0) return 0;
  // Past the end, each missing element counts as FDefault plus the extra, so layout can measure
  // beyond Count.
  if (i > Count()) {
    return Prefix(Count()) + static_cast<std::int64_t>(i - Count()) * (FDefault + FExtra);
  }
  if (FLazy) return static_cast<std::int64_t>(i) * (FLazySize + FExtra);
  // The extras are added as i * FExtra instead of being stored in the tree, so SetExtra needs no
  // rebuild.
  std::int64_t s = static_cast<std::int64_t>(i) * FExtra;
  for (size_t j = static_cast<size_t>(i); j > 0; j -= j & (~j + 1)) s += FTree[j];
  return s;
}

int TSizeTree::IndexAt(std::int64_t offset) const {
  if (offset < 0) return -1;
  if (FLazy) {
    // The largest pos with Prefix(pos) <= offset, as the lifting below finds.
    const std::int64_t step = static_cast<std::int64_t>(FLazySize) + FExtra;
    // A zero or negative step would divide badly, so every offset maps to FLazyCount.
    if (step <= 0) return FLazyCount;
    // Example: size 20, extra 1 and offset 45 give 45 / 21 = 2; element 2 spans pixels 42..62.
    return static_cast<int>(std::min<std::int64_t>(offset / step, FLazyCount));
  }
  size_t n = FSize.size();
  size_t pos = 0;
  size_t step = 1;
  while (step * 2 <= n) step *= 2;
  // Binary lifting: find the largest pos with Prefix(pos) <= offset.
  std::int64_t acc = 0;
  // Descends through powers of two and takes a node while its span (its sizes plus step extras)
  // still fits. acc always equals Prefix(pos).
  for (; step > 0; step /= 2) {
    size_t next = pos + step;
    if (next <= n) {
      std::int64_t span = FTree[next] + static_cast<std::int64_t>(step) * FExtra;
      if (acc + span <= offset) {
        pos = next;
        acc += span;
      }
    }
  }
  return static_cast<int>(pos);  // element pos holds offset, or n when past the end
}

void TSizeTree::Insert(int at, int count, int size) {
  if (count <= 0) return;
  at = std::clamp(at, 0, Count());
  // Stays lazy only if the new elements match the lazy size or the tree is empty; otherwise it
  // materializes and rebuilds after the insert.
  if (FLazy && (size == FLazySize || FLazyCount == 0)) {
    FLazySize = size;
    FLazyCount += count;
    return;
  }
  Materialize();
  FSize.insert(FSize.begin() + at, static_cast<size_t>(count), size);
  Rebuild();
}

void TSizeTree::Erase(int at, int count) {
  // The range is clipped to Count; in the lazy form only the count drops.
  if (count <= 0 || at < 0 || at >= Count()) return;
  int end = std::min(Count(), at + count);
  if (FLazy) {
    FLazyCount -= end - at;
    return;
  }
  FSize.erase(FSize.begin() + at, FSize.begin() + end);
  Rebuild();
}

void TSizeTree::EraseAscending(const std::vector<int>& at) {
  if (at.empty()) return;
  if (FLazy) {
    // In the lazy form only the count matters, so the positions below FLazyCount are counted with
    // lower_bound and that many elements are removed.
    FLazyCount -= static_cast<int>(std::lower_bound(at.begin(), at.end(), FLazyCount) - at.begin());
    return;
  }
  // Compacts in place, starting at the first removed position: w is the next write slot and k the
  // next position to skip. Removing positions {1, 3} from sizes a..e leaves a, c, e.
  size_t w = static_cast<size_t>(at.front()), k = 0;
  for (size_t i = w; i < FSize.size(); ++i) {
    if (k < at.size() && static_cast<size_t>(at[k]) == i) {
      ++k;
      continue;
    }
    FSize[w++] = FSize[i];
  }
  FSize.resize(w);
  Rebuild();
}

void TSizeTree::Move(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count()) return;
  // Lazy elements are all alike, so a move changes nothing.
  if (FLazy) return;   // every element alike
  auto b = FSize.begin();
  if (from < to) std::rotate(b + from, b + from + 1, b + to + 1);
  else std::rotate(b + to, b + from, b + from + 1);
  Rebuild();
}

}  // namespace host
