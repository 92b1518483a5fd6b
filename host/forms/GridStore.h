// The storage behind the host grid: cell texts and objects kept per row, and
// row and column sizes kept in prefix-sum trees.
//
// A row is a small handle (two arrays and a count), so moving, swapping,
// taking out and putting back a row moves 24 bytes whatever its width, and a
// grid of a million rows costs one handle per row plus its texts. Reading a
// cell never allocates; a row gets its arrays on its first write, and its
// object array only on the first object stored in it.
//
// Geometry: the left of column c is a prefix sum over the widths before it,
// so CellRect, MouseToCell and scrolling are logarithmic in the number of
// rows instead of a walk over all of them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/rtl/classes.h"

namespace host {

// A row's texts, Count strings in one block owned by its row. Rows of a few
// columns take their blocks from pools (blockpool.h): a million rows of four
// texts then cost the texts themselves and the handle, nothing more.
class TRowTexts {
public:
  AnsiString& operator[](int i) const { return FP[i]; }
  AnsiString* get() const { return FP; }
  explicit operator bool() const { return FP != nullptr; }

private:
  friend struct TGridRowData;
  friend class TCellStore;
  AnsiString* FP = nullptr;
};

struct TGridRowData {
  TRowTexts Texts;                       // empty: every cell empty
  std::unique_ptr<TObject*[]> Objects;   // nullptr: every object nil
  int Count = 0;                         // columns both arrays hold
  bool Empty() const { return !Texts && !Objects; }

  TGridRowData() = default;
  TGridRowData(TGridRowData&& o) noexcept
      : Objects(std::move(o.Objects)), Count(o.Count) {
    Texts.FP = o.Texts.FP;
    o.Texts.FP = nullptr;
    o.Count = 0;
  }
  TGridRowData& operator=(TGridRowData&& o) noexcept {
    if (this != &o) {
      FreeTexts(Texts.FP, Count);
      Texts.FP = o.Texts.FP;
      o.Texts.FP = nullptr;
      Objects = std::move(o.Objects);
      Count = o.Count;
      o.Count = 0;
    }
    return *this;
  }
  ~TGridRowData() { FreeTexts(Texts.FP, Count); }

  // count empty strings, and freeing them (nullptr is fine).
  static AnsiString* NewTexts(int count);
  static void FreeTexts(AnsiString* texts, int count) {
    if (texts) FreeTextsSlow(texts, count);
  }

private:
  static void FreeTextsSlow(AnsiString* texts, int count);
};

class TCellStore {
public:
  // Hint for the width of new rows, so that a fill allocates each row once.
  void SetColHint(int cols) { FColHint = cols > 0 ? cols : 1; }
  int RowSlots() const { return static_cast<int>(FRows.size()); }
  // Room for this many row handles (a grid given a large row count fills
  // without moving its handles again and again).
  void Reserve(int rows) { if (rows > 0) FRows.reserve(static_cast<size_t>(rows)); }

  const AnsiString& GetText(int col, int row) const;
  void SetText(int col, int row, AnsiString s);
  TObject* GetObject(int col, int row) const;
  void SetObject(int col, int row, TObject* obj);

  // Row structure. Indexes past the stored rows are fine: such rows are
  // empty, and inserting or taking there only pads.
  void InsertRows(int at, int count);
  void DeleteRows(int at, int count);
  void MoveRow(int from, int to);
  void ExchangeRows(int a, int b);
  TGridRowData TakeRow(int row);                 // leaves an empty row behind
  void PutRow(int row, TGridRowData data);       // replaces what was there
  TGridRowData& RowData(int row);                // creates the slot
  void MoveCol(int from, int to);                // in every row
  // `each` (when given) is handed every stored row, its index and its data,
  // right after the row took the new columns: a caller with more to do in
  // every row does it in the same pass over the rows.
  void InsertCols(int at, int count, const std::function<void(int row, TGridRowData& data)>& each = {});
  void DeleteCols(int at, int count);
  void Clear() { FRows.clear(); }
  // Whole-store access for passes that rebuild the row order in one go
  // (hiding or showing many rows at once).
  std::vector<TGridRowData>& Rows() { return FRows; }
  // Objects of a row, for the caller that frees them before a delete.
  template <class F>
  void ForEachObject(int row, F&& f) const {
    if (row < 0 || row >= RowSlots()) return;
    const TGridRowData& r = FRows[static_cast<size_t>(row)];
    if (!r.Objects) return;
    for (int c = 0; c < r.Count; ++c)
      if (r.Objects[c]) f(c, r.Objects[c]);
  }

private:
  void GrowRow(TGridRowData& r, int cols);
  void InsertColsInRow(TGridRowData& r, int at, int count);
  std::vector<TGridRowData> FRows;
  int FColHint = 5;
};

// Sizes of rows or columns with their running sums. Every element counts
// Extra pixels more than its size (the host's grid line after each cell).
//
// While every element has the same size (a grid whose rows were never sized
// one by one) the tree keeps only the count and that size: a million rows
// of the default height then cost nothing, where the sizes and their sums
// took 12 bytes a row. The first element given another size brings the
// arrays in; sizes handed back all alike let them go again.
class TSizeTree {
public:
  int Count() const { return FLazy ? FLazyCount : static_cast<int>(FSize.size()); }
  void Reset(int count, int size);
  void Resize(int count, int size);      // keeps the sizes that stay
  int Get(int i) const { return FLazy ? FLazySize : FSize[static_cast<size_t>(i)]; }
  void Set(int i, int size);
  void SetExtra(int extra) { FExtra = extra; }
  int Extra() const { return FExtra; }
  // Sum of the elements [0, i), extras included.
  std::int64_t Prefix(int i) const;
  std::int64_t Sum(int from, int to) const { return Prefix(to) - Prefix(from); }  // [from, to)
  // The element whose span holds offset (measured from element 0's start);
  // Count() when offset lies past the last one, -1 for a negative offset.
  int IndexAt(std::int64_t offset) const;
  void Insert(int at, int count, int size);
  void Erase(int at, int count);
  // The elements at these positions (ascending, each once, all in range)
  // leave, the others close up: one pass, however many leave.
  void EraseAscending(const std::vector<int>& at);
  void Move(int from, int to);
  int Default() const { return FDefault; }
  // The sizes one by one (brought in if the tree kept only their count).
  const std::vector<int>& Sizes() const {
    Materialize();
    return FSize;
  }
  void Assign(std::vector<int> sizes);
  // The sizes themselves, for a caller that rearranges them and hands them
  // back with Assign: no copy of a million sizes. Until then the tree holds
  // no element; it keeps its room for the rebuild.
  std::vector<int> TakeSizes() {
    Materialize();
    std::vector<int> s = std::move(FSize);
    FSize.clear();
    FTree.resize(1);
    return s;
  }
private:
  void Rebuild();
  void Materialize() const;
  // FLazy: FLazyCount elements of FLazySize, FSize and FTree empty.
  mutable bool FLazy = false;
  int FLazyCount = 0, FLazySize = 0;
  mutable std::vector<int> FSize;
  mutable std::vector<std::int64_t> FTree;   // Fenwick tree over FSize, 1-based
  int FExtra = 0;
  int FDefault = 0;
};

}  // namespace host
