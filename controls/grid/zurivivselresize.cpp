// The selection-resize handle: a press on the small square at the
// selection's bottom-right corner copies the selection, the drag stretches
// the selection from its top-left corner as a range selection does, and the
// release pastes what was copied into the stretched selection as a paste
// into a selection does (with the smart clipboard a row or a column is
// repeated, or numbers and dates go on as a series).
#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

namespace {
constexpr int HandleSize = 6;
}  // namespace

bool TZidAdorezErav::OnSelectionHandle(int x, int y) const {
  if (!SelectionResizer || !SelectionRectangle) return false;
  const TGridRect s = Selection();
  const TRect cell = CellRect(s.Right, s.Bottom);
  // A corner scrolled out of view has no handle.
  if (cell.Right <= cell.Left || cell.Bottom <= cell.Top) return false;
  return x >= cell.Right - HandleSize && x < cell.Right && y >= cell.Bottom - HandleSize && y < cell.Bottom;
}

bool TZidAdorezErav::PressSelectionHandle(TMessage& m, int x, int y) {
  if (!OnSelectionHandle(x, y)) return false;
  StartSelectionResize(m, x, y);
  m.Result = 1;
  return true;
}

void TZidAdorezErav::StartSelectionResize(TMessage& m, int x, int y) {
  const TGridRect s0 = Selection();
  FMouseDown = true;
  FGridState = gsSelecting;
  FResizeOrigSel = s0;
  CopySelectionToClipboard();
  FSelectionResizing = true;
  // An editing grid would open the editor on a press of the current cell.
  if (!(Options() & goEditing) && !FMouseActions->RangeSelectAndEdit) TBaseGrid::WMLButtonDown(m);
  // The host's press made the handle's cell the whole selection. The
  // selection comes back with its top-left corner as the fixed end and the
  // current cell at the handle, so that the drag moves only that corner.
  FGridState = gsSelecting;
  SetSelection(s0);
  MouseMove(TShiftState{}, x, y);
}

void TZidAdorezErav::EndSelectionResize() {
  if (!FSelectionResizing) return;
  if (OnSelectionResize) OnSelectionResize(this, FResizeOrigSel, Selection());
  const TGridRect resized = Selection();
  // Restored, not cleared: a read-only current cell of an editing grid keeps
  // the grid editable through this flag, and clearing it would leave the
  // grid without editing for good once the mouse moves on.
  struct TRestore {
    TZidAdorezErav& G;
    bool PasteAsEdit;
    ~TRestore() {
      G.FSelectionResizing = false;
      G.FPasteAsEdit = PasteAsEdit;
    }
  } restore{*this, FPasteAsEdit};
  FPasteAsEdit = true;
  PasteSelectionFromClipboard();
  // Filling a row or a column at a time moves the current cell, which
  // leaves one cell selected; the stretched selection is what was filled.
  if (Selection() != resized) SetSelection(resized);
  FSelectionResizing = false;
  FPasteAsEdit = restore.PasteAsEdit;
  if (OnSelectionResized) OnSelectionResized(this, FResizeOrigSel, resized);
}

}  // namespace grid
