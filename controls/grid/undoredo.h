// The undo list without a grid: change entries and sequence markers, the
// level that separates done from undone entries, and the walks of Undo and
// Redo. TZurIvivUndoRedo (basegrid.h) keeps one and applies its entries to
// its grid.
//
// A step is one change outside a sequence, or a sequence from its start
// marker to its stop marker. MaxLevel bounds the steps kept and drops the
// oldest step whole, so no sequence is ever left without its start; a new
// change after an undo drops the undone steps, which could otherwise be
// redone over it.
#pragma once
#include <functional>
#include <vector>

#include "host/rtl/strings.h"

namespace grid {

struct TUndoRedoItem {
  int Row = -1, Col = -1;
  host::AnsiString Value, OrigValue;
  bool SequenceStart = false, SequenceStop = false;
  bool IsChange() const { return !SequenceStart && !SequenceStop; }
};

class TUndoRedoCollection {
public:
  std::vector<TUndoRedoItem> Items;
  int Level = 0;      // entries 0 .. Level - 1 are done
  int MaxLevel = 0;   // steps kept; 0: no bound

  void RegisterChange(int col, int row, const host::AnsiString& oldText, const host::AnsiString& newText);
  void StartSequence();
  void StopSequence();
  // Reverts the last done step (each change through revert, the newest
  // first); false when there is none.
  bool Undo(const std::function<void(const TUndoRedoItem&)>& revert);
  // Applies the first undone step again (through reapply, in order).
  bool Redo(const std::function<void(const TUndoRedoItem&)>& reapply);
  bool CanUndo() const { return Level > 0; }
  bool CanRedo() const { return Level < Count(); }
  void Reset() {
    Items.clear();
    Level = 0;
  }
  int Count() const { return static_cast<int>(Items.size()); }

private:
  void DropUndone();
  void Trim();
};

}  // namespace grid
