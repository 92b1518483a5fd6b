// Hidden rows and columns and the maps between real and displayed indexes.
//
// Both sets are kept sorted by real index, so every map and membership test
// is a binary search: with hidden h0 < h1 < ..., the number of visible rows
// before h_k is h_k - k, which never decreases, so the k-th visible row is
// found by bisecting on that value.
#pragma once
#include <functional>
#include <vector>

#include "host/forms/GridStore.h"

namespace grid {

// One hidden row: its real index, its height when it was hidden, the level of
// the HideRowList call that hid it, and its cells.
// Rows hidden by contracting a node carry this level, which no filter level
// ever equals: removing a filter never shows the rows of a contracted node.
inline constexpr int NodeHideLevel = -1;

struct TGridItem {
  int Idx = 0;
  int Height = 0;
  int Level = 0;
  host::TGridRowData Data;
};

// The items are kept as one sorted list plus a stack of blocks, each sorted
// and all of one level, laid on by AddSorted and not yet merged in: a filter
// typed one key at a time adds a block per key and takes the newest one off
// again on a backspace, and neither moves the items of the other levels.
// Positions (Find, Item) are those of the one sorted list of every item; a
// call that reaches the items by position merges the blocks in first.
class THiddenRows {
public:
  int Count() const;
  const TGridItem& Item(int i) const { Flatten(); return FItems[static_cast<size_t>(i)]; }
  // Mutable access counts as a change: the next query reads the indexes
  // afresh. Change an item through the reference before asking again.
  TGridItem& Item(int i) { Flatten(); Changed(); return FItems[static_cast<size_t>(i)]; }
  bool IsHidden(int real) const { return Find(real) >= 0; }
  int Find(int real) const;                  // position of the item, -1 when visible
  int HiddenBefore(int real) const;          // hidden rows with Idx < real
  int RealToDispl(int real) const { return real - HiddenBefore(real); }
  int DisplToReal(int displ) const;
  // Adds items; the list stays sorted. An index already hidden is refused.
  bool Add(TGridItem item);
  // Items sorted by Idx, none hidden yet. Items all of one level stay
  // together as a block of their own; others are merged in place from the
  // back.
  void AddSorted(std::vector<TGridItem> items);
  // Takes out the items pick chooses, in order; the others close up in
  // place and keep their order. pick is asked twice about each item (once
  // to count), so it must answer the same both times.
  std::vector<TGridItem> TakeWhere(const std::function<bool(const TGridItem&)>& pick);
  // The same for a choice by level alone: a block whose level is chosen
  // leaves whole, without a look at its items.
  std::vector<TGridItem> TakeLevels(const std::function<bool(int level)>& pick);
  // The same maps for an ascending list of rows, in place, in one walk over
  // the hidden rows: a filter hands over hundreds of thousands of rows, and
  // a search each would miss the cache on every step.
  void DisplToRealAscending(std::vector<int>& rows) const;
  void DisplToRealAscending(std::vector<TGridItem>& items) const;   // their Idx
  void RealToDisplAscending(std::vector<int>& rows) const;
  TGridItem Remove(int pos);
  // Real rows [from, from + count) left the grid: later items move up. Items
  // inside the range go with them (returned so the caller can free them).
  std::vector<TGridItem> RowsRemoved(int from, int count);
  // count real rows came in at real index at: items at or after it move down.
  void RowsInserted(int at, int count);
  void Clear();
  // An empty list with room for n items, one given back by Recycle when one
  // is large enough: a filter typed, taken back and typed again then writes
  // into memory it has touched before, where a fresh list of a million items
  // costs a page fault every hundred of them. The caller fills it in one
  // pass (a list made at its full size first would be written twice).
  std::vector<TGridItem> NewItems(size_t n);
  // A list whose items were moved out (their data empty), kept for NewItems.
  void Recycle(std::vector<TGridItem>&& spent);
  std::vector<TGridItem>& Items() { Flatten(); Changed(); return FItems; }
  // Room in the lookup list for this many hidden rows (a grid's whole row
  // count): it then grows in place, and only the pages it fills are touched.
  void ReserveKeys(size_t rows);
  // Blocks not yet merged into the one list (for tests of the merge).
  int Blocks() const { return static_cast<int>(FBlocks.size()); }
private:
  struct TBlock {
    int Level = 0;
    std::vector<TGridItem> Items;
  };
  // The real indexes alone, in order: a search over them touches a few cache
  // lines where one over the items (each with its cells) misses on every step.
  const std::vector<int>& Keys() const;
  void Changed() { FKeysValid = false; }
  // Merges the blocks into FItems; the keys stay as they are.
  void Flatten() const;
  // The keys with those of sorted items added, or those of items taken out.
  void MergeKeys(const std::vector<TGridItem>& items) const;
  void DropKeys(const std::vector<TGridItem>& gone) const;
  // FItems may change under a const call (Flatten): the set of items, their
  // order and the keys do not.
  mutable std::vector<TGridItem> FItems;
  mutable std::vector<TBlock> FBlocks;
  std::vector<std::vector<TGridItem>> FSpare;   // for NewItems, largest last
  mutable std::vector<int> FKeys;
  mutable bool FKeysValid = true;
};

class THiddenCols {
public:
  int Count() const { return static_cast<int>(FCols.size()); }
  bool IsHidden(int real) const;
  int HiddenBefore(int real) const;
  int RealToDispl(int real) const { return real - HiddenBefore(real); }
  int DisplToReal(int displ) const;
  void Hide(int real, int width);
  int Show(int real);                        // returns the stored width
  int Width(int real) const;                 // stored width of a hidden column, -1 when visible
  void SetWidth(int real, int width);        // remembered for when it is hidden next
  int Real(int i) const { return FCols[static_cast<size_t>(i)]; }
  // Column moves keep the flags with their columns.
  void MoveCol(int from, int to);
  // Real columns came in at `at` or left from it: later flags move along.
  void ColsInserted(int at, int count);
  void ColsRemoved(int at, int count);   // flags inside the range must be gone already
  void Clear() { FCols.clear(); FWidths.clear(); }
private:
  std::vector<int> FCols;      // sorted real indexes of hidden columns
  std::vector<int> FWidths;    // parallel to FCols
};

}  // namespace grid
