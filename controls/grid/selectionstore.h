// The disjunctly selected cells of a grid, kept apart from the grid so that
// they can be tested and fuzzed without a window.
//
// A cell is keyed by both coordinates in full: a grid of a million rows has
// cells whose row does not fit in 16 bits, and a key that packs the row
// above the column would make (1, 65537) and (1, 1) the same cell.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace grid {

struct TCellPos {
  int Col = 0, Row = 0;
  friend bool operator==(const TCellPos&, const TCellPos&) = default;
};

// Cells in the order they were added, each once. Membership is a hash
// look-up, so the painter may ask for every cell it draws; a removal leaves
// a hole that the next read by position closes, so that removing many cells
// one by one is not a shift of the whole list each time.
class TCellSelection {
public:
  int Count() const { return static_cast<int>(FSlot.size()); }
  // The index-th cell in the order of adding; index within Count().
  TCellPos Get(int index) const;
  bool Has(int col, int row) const { return FSlot.count(Key(col, row)) != 0; }
  // False when the cell was there already (add) or not there (remove).
  bool Add(int col, int row);
  bool Remove(int col, int row);
  void Clear();

private:
  static std::uint64_t Key(int col, int row) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) |
           static_cast<std::uint32_t>(col);
  }
  void Compact() const;
  mutable std::vector<TCellPos> FItems;   // holes are {-1, -1}
  mutable std::unordered_map<std::uint64_t, std::size_t> FSlot;
  mutable std::size_t FHoles = 0;
};

}  // namespace grid
