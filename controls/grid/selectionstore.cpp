#include "controls/grid/selectionstore.h"

namespace grid {

namespace {
constexpr TCellPos Hole{-1, -1};
}

TCellPos TCellSelection::Get(int index) const {
  if (FHoles > 0) Compact();
  return FItems.at(static_cast<std::size_t>(index));
}

bool TCellSelection::Add(int col, int row) {
  auto [it, added] = FSlot.emplace(Key(col, row), FItems.size());
  if (!added) return false;
  FItems.push_back(TCellPos{col, row});
  return true;
}

bool TCellSelection::Remove(int col, int row) {
  auto it = FSlot.find(Key(col, row));
  if (it == FSlot.end()) return false;
  FItems[it->second] = Hole;
  FSlot.erase(it);
  ++FHoles;
  // Trailing holes go at once; a list that is mostly holes is closed up so
  // that it never grows beyond twice the cells it holds.
  while (!FItems.empty() && FItems.back() == Hole) {
    FItems.pop_back();
    --FHoles;
  }
  if (FHoles > FSlot.size()) Compact();
  return true;
}

void TCellSelection::Clear() {
  FItems.clear();
  FSlot.clear();
  FHoles = 0;
}

void TCellSelection::Compact() const {
  std::size_t out = 0;
  for (const TCellPos& p : FItems) {
    if (p == Hole) continue;
    FSlot[Key(p.Col, p.Row)] = out;
    FItems[out++] = p;
  }
  FItems.resize(out);
  FHoles = 0;
}

}  // namespace grid
