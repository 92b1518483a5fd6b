// The undo/redo component's side that acts on its grid (basegrid.h); the
// list itself is undoredo.h's.
#include "controls/grid/basegrid.h"

namespace grid {

using namespace host;

// Drops the pointer when its grid is removed, so Undo and Redo then return at once instead of
// reaching a grid that is gone.
void TZurIvivUndoRedo::Notification(TComponent* comp, TOperation op) {
  TComponent::Notification(comp, op);
  if (op == opRemove && comp == Grid) Grid = nullptr;
}

void TZurIvivUndoRedo::Apply(const TUndoRedoItem& e, const AnsiString& text, const TZurIvivUndoRedoEvent& event) {
  if (event) {
    // The handler sees the cell's current text and a copy of the text to be put back; SetCellEx
    // below still writes text itself.
    AnsiString current = Grid->GetCellEx(e.Col, e.Row), value = text;
    event(this, Grid, e.Col, e.Row, current, value);
  }
  Grid->SetCellEx(e.Col, e.Row, text);
  // The entry holds the real column; focus moves only when its displayed column and the row lie
  // inside the grid.
  const int col = Grid->DisplColIndex(e.Col);
  if (col >= 0 && col < Grid->ColCount() && e.Row >= 0 && e.Row < Grid->RowCount()) Grid->FocusCell(col, e.Row, true);
}

void TZurIvivUndoRedo::Undo() {
  if (!Grid) return;
  // True when the entry just below Level closes a sequence; Level 0 or past Count gives false
  // without indexing. The whole grid is then repainted.
  const bool walked = FItems.Level > 0 && FItems.Level <= FItems.Count() &&
                      FItems.Items[static_cast<size_t>(FItems.Level - 1)].SequenceStop;
  FItems.Undo([&](const TUndoRedoItem& e) { Apply(e, e.OrigValue, OnUndo); });
  if (walked) Grid->Invalidate();
}

void TZurIvivUndoRedo::Redo() {
  if (!Grid) return;
  const bool walked = FItems.Level >= 0 && FItems.Level < FItems.Count() &&
                      FItems.Items[static_cast<size_t>(FItems.Level)].SequenceStart;
  FItems.Redo([&](const TUndoRedoItem& e) { Apply(e, e.Value, OnRedo); });
  if (walked) Grid->Invalidate();
}

}  // namespace grid
