// Accessors the grid publishes beside its properties (the cursor, the
// application's markup hints, a cell's raw object) and the press on a form
// control inside a cell's markup.
#include "controls/common/htmlengine.h"
#include "controls/common/texttype.h"
#include "controls/dropdown/dropdownlooks.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Forms.h"

namespace grid {

using namespace host;

void TZidAdorezErav::SetCursorEx(TCursor v) {
  // The link and zone cursors go back to this one when the mouse leaves
  // them; one set by the application after loading must not be lost then.
  TBaseGrid::SetCursor(v);
  FOwnCursor = v;
}

void TZidAdorezErav::SetUseHTMLHints(bool v) {
  FUseHTMLHints = v;
  if (!Application) return;
  if (!v) {
    Application->HintWindowClass = nullptr;
    return;
  }
  Application->HintWindowClass = [] { return New<THTMLHintWindow>(nullptr); };
}

TObject* TZidAdorezErav::GetAllGraphicsObject(int aCol, int aRow) const {
  if (const TGridRowData* h = HiddenRow(aRow)) return (h->Objects && aCol < h->Count) ? h->Objects[aCol] : nullptr;
  const int row = RemapRow(aRow);
  if (aCol < 0 || row < 0 || aCol >= TotalColCount() || row >= RowCount()) return nullptr;
  return Objects(aCol, row);
}

// A press on a form control of a cell's markup works the control (a check
// box flips, a radio button takes the group's choice, an edit or a combo
// opens over it) instead of following a link; the cell keeps the new value
// in its markup.
bool TZidAdorezErav::PressFormControl(int aCol, int aRow, int x, int y) {
  const int rc = RemapCol(aCol);
  AnsiString text = GetCellEx(rc, aRow);
  if (!IsMarkup(text, EnableHTML)) return false;
  TMarkupHit hit;
  MarkupHitAt(aCol, aRow, text, x, y, hit);
  const AnsiString ident = hit.Ident, kind = hit.Kind;
  AnsiString value = hit.Value;
  if (ident.empty()) return false;
  bool mayEdit = (Options() & goEditing) != 0;
  DoCanEditCell(rc, aRow, mayEdit);
  if (!mayEdit) return true;
  if (FControlActive) {
    ControlExit(nullptr);
    text = GetCellEx(rc, aRow);
    common::GetControlValue(text, ident, value);
  }
  if (kind == "BUTTON") HoldControlButton(aCol, rc, aRow, TPoint{x - hit.Origin.X, y - hit.Origin.Y});
  if (kind == "CHECK" || kind == "RADIO") {
    if (kind == "RADIO") text = common::ClearRadioControls(text);
    value = kind == "CHECK" && value == "TRUE" ? "FALSE" : "TRUE";
    if (common::SetControlValue(text, ident, value)) SetCellEx(rc, aRow, text);
  }
  if (OnControlClick) OnControlClick(this, aRow, aCol, ident, kind, value);
  // The handler may have changed the cell or the rows under it.
  if (aRow < RowCount() && aCol < ColCount()) ControlEnter(GetCellEx(rc, aRow), kind, ident, value, hit.ControlRect, aCol, rc, aRow);
  return true;
}

}  // namespace grid
