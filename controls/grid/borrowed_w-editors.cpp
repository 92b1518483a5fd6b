// Stand-ins for grid operations that other branches build; each keeps only
// what the editors' tests lean on. The merge drops this file.
#include "controls/grid/editlink.h"

namespace grid {

using namespace host;

void TZidAdorezErav::ShowInplaceEdit() {}

void TZidAdorezErav::HideInplaceEdit() {
  if (!FEditorShown) return;
  HideEditControl(Col(), Row());
  FEditorShown = false;
}

void TZidAdorezErav::DoneInplaceEdit(WORD key, TShiftState shift) {
  HideInplaceEdit();
  // The grid moves its cursor for Tab and the arrows.
  if (key == VK_TAB || key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) KeyDown(key, shift);
  if (CanFocus()) SetFocus();
}

bool TZidAdorezErav::ShouldHandleTab() { return (Options() & goTabs) || OnCellValidate; }

void TZidAdorezErav::RestoreCache() { SetCellEx(RemapCol(Col()), Row(), FCellTextCache); }

void TZidAdorezErav::EllipsClick(const AnsiString& s, AnsiString& result) {
  AnsiString t = s;
  if (OnEllipsClick) OnEllipsClick(this, RemapCol(Col()), Row(), t);
  result = t;
}

void TZidAdorezErav::UpdateEditingCell(int aCol, int aRow, const AnsiString& value) { SetCellEx(aCol, aRow, value); }

void TZidAdorezErav::DoGetEditorProp(int aCol, int aRow, TEditLink* aEditLink) {
  if (OnGetEditorProp) OnGetEditorProp(this, aCol, aRow, aEditLink);
}

// Only the custom editor's row of the dispatch table.
void TZidAdorezErav::ShowEditControl(int aCol, int aRow) {
  if (FCellEditorType == edCustom && EditLink)
    ShowCustomEditor(*this, *EditLink, aCol, aRow, CellRect(aCol, aRow), Color(), Font());
}

void TZidAdorezErav::HideEditControl(int aCol, int aRow) {
  if (FCellEditorType == edCustom && EditLink) HideCustomEditor(*this, *EditLink, RemapCol(aCol), aRow);
}

void TZidAdorezErav::AdvanceEdit(int, int, bool, bool, bool, bool, bool) {}

void TZidAdorezErav::TabEdit(bool) {}

bool TZidAdorezErav::ValidateCell(const AnsiString& newValue) {
  AnsiString v = newValue;
  bool valid = true;
  if (OnCellValidate) OnCellValidate(this, Col(), Row(), v, valid);
  FValidatedText = v;
  FLastEditValid = valid;
  return valid;
}

}  // namespace grid
