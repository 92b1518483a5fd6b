// The undo list; see undoredo.h.
#include "controls/grid/undoredo.h"

#include <algorithm>

namespace grid {

void TUndoRedoCollection::DropUndone() {
  // Entries from Level on were undone; kept, they could be redone over the new entry. A Level
  // already at the end leaves the list as it is.
  if (Level >= 0 && Level < Count()) Items.resize(static_cast<size_t>(Level));
}

void TUndoRedoCollection::Trim() {
  if (MaxLevel <= 0) return;
  std::vector<size_t> ends;   // where each closed step ends, oldest first
  // A step ends after a lone entry or after the stop marker of its sequence; a stop marker with no
  // start counts as a lone entry.
  for (size_t i = 0; i < Items.size();) {
    size_t e = i + 1;
    if (Items[i].SequenceStart) {
      while (e < Items.size() && !Items[e].SequenceStop) ++e;
      if (e == Items.size()) break;   // the sequence being recorded: not a step yet, never cut
      ++e;
    }
    ends.push_back(e);
    i = e;
  }
  if (ends.size() <= static_cast<size_t>(MaxLevel)) return;
  // With MaxLevel 2 and step ends 1, 4, 5 (a change, a three-entry sequence, a change), drop is
  // ends[0] = 1: the first step goes and two remain.
  const size_t drop = ends[ends.size() - static_cast<size_t>(MaxLevel) - 1];
  Items.erase(Items.begin(), Items.begin() + static_cast<long>(drop));
  // Level moves back by the entries erased and cannot fall below zero.
  Level = std::max(Level - static_cast<int>(drop), 0);
}

void TUndoRedoCollection::RegisterChange(int col, int row, const host::AnsiString& oldText, const host::AnsiString& newText) {
  DropUndone();
  TUndoRedoItem e;
  e.Col = col;
  e.Row = row;
  e.OrigValue = oldText;
  e.Value = newText;
  Items.push_back(std::move(e));
  // The new change counts as done; Trim may then drop old steps and shift Level with them.
  Level = Count();
  Trim();
}

void TUndoRedoCollection::StartSequence() {
  DropUndone();
  TUndoRedoItem e;
  e.SequenceStart = true;
  Items.push_back(e);
  // No Trim here: an open sequence is not a step yet, so it would not be counted.
  Level = Count();
}

void TUndoRedoCollection::StopSequence() {
  DropUndone();
  TUndoRedoItem e;
  e.SequenceStop = true;
  Items.push_back(e);
  Level = Count();
  Trim();
}

bool TUndoRedoCollection::Undo(const std::function<void(const TUndoRedoItem&)>& revert) {
  if (Level <= 0 || Level > Count()) return false;
  const TUndoRedoItem& e = Items[static_cast<size_t>(Level - 1)];
  // A sequence is undone whole: its changes are reverted from the newest back to the start marker,
  // and Level ends before that marker.
  if (e.SequenceStop) {
    --Level;
    while (Level > 0 && !Items[static_cast<size_t>(Level - 1)].SequenceStart) {
      const TUndoRedoItem& c = Items[static_cast<size_t>(Level - 1)];
      if (c.IsChange()) revert(c);
      --Level;
    }
    if (Level > 0) --Level;
    return true;
  }
  if (e.IsChange()) revert(e);
  --Level;
  return true;
}

bool TUndoRedoCollection::Redo(const std::function<void(const TUndoRedoItem&)>& reapply) {
  if (Level < 0 || Level >= Count()) return false;
  const TUndoRedoItem& e = Items[static_cast<size_t>(Level)];
  ++Level;
  // A start marker replays each entry up to the stop marker and leaves Level after it; an unclosed
  // sequence replays to the end of the list.
  if (e.SequenceStart) {
    while (Level < Count() && !Items[static_cast<size_t>(Level)].SequenceStop) {
      reapply(Items[static_cast<size_t>(Level)]);
      ++Level;
    }
    if (Level < Count()) ++Level;   // past the stop marker
    return true;
  }
  if (e.IsChange()) reapply(e);
  return true;
}

}  // namespace grid
