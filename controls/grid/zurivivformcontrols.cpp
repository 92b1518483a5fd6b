// Form controls in markup cells and fixed-cell editing: the in-cell windows
// open over a control of the cell's markup and write their text back into
// it as the control's value; the fixed-cell editor changes a header text.
#include "controls/grid/gridformcontrols.h"

#include "controls/common/htmlengine.h"
#include "controls/grid/celltext.h"

namespace grid {

using namespace host;

namespace {

TZidAdorezErav* GridOf(TControl* c) { return dynamic_cast<TZidAdorezErav*>(c->Owner()); }

// Enter and Tab end an in-cell edit: the value is stored (the window's exit
// runs ControlExit) and the grid takes the focus; Tab goes on to the next
// cell or the next control of the cell.
void EndControlKey(TWinControl* w, char& key, const std::function<void()>& doExit) {
  if (key != '\r' && key != '\t') return;
  bool tab = key == '\t';
  key = 0;
  TZidAdorezErav* g = GridOf(w);
  doExit();
  if (!g) return;
  if (!tab) {
    if (g->CanFocus()) g->SetFocus();
    return;
  }
  if (g->Navigation()->AdvanceAuto) g->AdvanceEdit(g->Col(), g->Row(), true, false, true, false, true);
  else g->AdvanceHTMLEdit(g->Col(), g->Row(), g->FControlID);
}

}  // namespace

// ---- the in-cell windows ------------------------------------------------------------------------------

void TControlEdit::WMKeyDown(TMessage& m) { TWinControl::WMKeyDown(m); }

void TControlEdit::CMWantSpecialKey(TMessage& m) {
  if (m.WParam == VK_RETURN) m.Result = 0;
  else if (m.WParam == VK_TAB) m.Result = 1;
  else TMaskEdit::CMWantSpecialKey(m);
}

void TControlEdit::KeyPress(char& key) {
  EndControlKey(this, key, [this] { DoExit(); });
  if (key) TMaskEdit::KeyPress(key);
}

void TControlCombo::CMWantSpecialKey(TMessage& m) {
  if (m.WParam == VK_TAB) m.Result = 1;
  else TWinControl::CMWantSpecialKey(m);
}

void TControlCombo::KeyPress(char& key) {
  EndControlKey(this, key, [this] { DoExit(); });
  if (key) TWinControl::KeyPress(key);
}

// ---- the grid's side ----------------------------------------------------------------------------------

TControlEdit* TZidAdorezErav::ControlEditor() {
  if (!FControlEdit) {
    FControlEdit = New<TControlEdit>(this);
    FControlEdit->SetVisible(false);
    FControlEdit->SetParent(this);
  }
  return FControlEdit;
}

TControlCombo* TZidAdorezErav::ControlComboEditor() {
  if (!FControlCombo) {
    FControlCombo = New<TControlCombo>(this);
    FControlCombo->SetVisible(false);
    FControlCombo->SetParent(this);
  }
  return FControlCombo;
}

TGridTransEdit* TZidAdorezErav::FixedCellEditor() {
  if (!FFixedCellEdit) {
    FFixedCellEdit = New<TGridTransEdit>(this);
    FFixedCellEdit->SetBorderStyle(host::bsNone);
    FFixedCellEdit->SetParent(this);
  }
  return FFixedCellEdit;
}

void TZidAdorezErav::ControlEnter(const AnsiString& cellText, const AnsiString& ctrlType, const AnsiString& ctrlID,
                                  const AnsiString& ctrlValue, const TRect& controlRect, int aCol, int cellCol,
                                  int aRow) {
  bool edit = ctrlType == "EDIT" || ctrlType == "PASSWORD" || ctrlType == "MASK";
  if (!edit && ctrlType != "COMBO") return;
  FControlCell = TPoint{cellCol, aRow};
  FControlID = ctrlID;
  FControlType = ctrlType;
  FControlActive = true;
  const TRect& r = controlRect;
  if (edit) {
    TControlEdit* e = ControlEditor();
    e->SetWidth(0);
    e->SetPasswordChar(ctrlType == "PASSWORD" ? '*' : '\0');
    e->SetEditMask(ctrlType == "MASK" ? common::GetControlProp(cellText, ctrlID) : AnsiString());
    e->OnExit = [this](TObject* s) { ControlExit(s); };
    e->SetText(ctrlValue);
    e->SetBorderStyle(host::bsNone);
    e->SetLeft(r.Left + 1);
    e->SetWidth(r.Right - r.Left - 4);
    e->SetTop(r.Top + 8);
    e->SetHeight(14);
    e->SetMaxLength(common::GetControlMaxLen(cellText, ctrlID));
    e->SetParent(this);
    e->SetVisible(true);
    BringWindowToTop(e->Handle());
    e->SetFocus();
    return;
  }
  TControlCombo* c = ControlComboEditor();
  c->FThemed = FIsWinXP;
  c->SetWidth(0);
  bool canEdit = true;
  int dropCount = 8;
  c->SetFlat(false);
  c->SetLeft(r.Left - 1);
  c->SetWidth(r.Right - r.Left);
  c->SetTop(r.Top + 4);
  c->SetParent(this);
  if (OnControlComboList) {
    auto* items = dynamic_cast<TStringList*>(c->Items());
    TStringList scratch;
    TStringList* list = items ? items : &scratch;
    if (!items) scratch.Assign(c->Items());
    OnControlComboList(this, aRow, aCol, ctrlID, ctrlType, ctrlValue, list, canEdit, dropCount);
    if (!items) c->Items()->Assign(&scratch);
  }
  c->SetStyle(canEdit ? csDropDown : csDropDownList);
  int i = c->Items()->IndexOf(ctrlValue);
  if (i >= 0) c->SetItemIndex(i);
  c->SetText(ctrlValue);
  c->DropDownCount = dropCount;
  c->OnExit = [this](TObject* s) { ControlExit(s); };
  c->SetHeight(c->ItemHeight() * (dropCount + 2));
  c->SetMaxLength(common::GetControlMaxLen(cellText, ctrlID));
  c->SetVisible(true);
  c->SetDroppedDown(true);
  c->SetFocus();
}

void TZidAdorezErav::ControlExit(TObject*) {
  if (!FControlActive) return;
  FControlActive = false;
  bool edit = FControlType != "COMBO";
  TWinControl* w = edit ? static_cast<TWinControl*>(FControlEdit) : static_cast<TWinControl*>(FControlCombo);
  AnsiString value = w ? w->GetText() : AnsiString();
  int c = FControlCell.X, r = FControlCell.Y;
  if (c >= 0 && r >= 0 && c < TotalColCount() && r < RowCount()) {
    // The value goes in as the control's VALUE attribute, escaped there, so
    // whatever the user typed stays text and cannot add markup or controls.
    AnsiString text = Cells(c, r);
    if (common::SetControlValue(text, FControlID, value)) SetCells(c, r, text);
  }
  if (w) w->SetVisible(false);
  if (OnControlEditDone) OnControlEditDone(this, r, c, FControlID, FControlType, value);
  FControlType.clear();
}

void TZidAdorezErav::AdvanceHTMLEdit(int aCol, int aRow, const AnsiString& currentID) {
  AnsiString text = Cells(aCol, aRow);
  AnsiString next = common::GetNextControlID(text, currentID);
  if (next.empty()) {
    if (CanFocus()) SetFocus();
    return;
  }
  TRect r = CellRect(aCol, aRow);
  r.Left += XYOffset.X + 1;
  r.Top += XYOffset.Y + 1;
  if (HasCheckBox(aCol, aRow)) r.Left += ControlLook()->GetCheckSize();
  AnsiString anchor, stripped, focused, title, value, kind;
  AnsiString ident = next;
  int x = 0, y = 0, count = 0, number = -1;
  TRect anchorRect{}, controlRect{};
  TMarkupPictures pics = MarkupPictures();
  dropdown::TImageListPictures images(pics.Images);
  common::HTMLDrawEx(Canvas(), text, r, pics.Images ? &images : nullptr, -1, -1, -1, -1, 2, true, false, false, false,
                     true, false, false, false, 1.0, URLColor, clNone, clNone, clGray, anchor, stripped, focused, title,
                     x, y, count, number, anchorRect, controlRect, ident, value, kind, pics.Urls, pics.Named, nullptr,
                     pics.Icons);
  ControlEnter(text, kind, next, value, controlRect, aCol, aCol, aRow);
}

void TZidAdorezErav::ControlComboSelect(TObject*) {
  if (!OnControlComboSelect || !FControlCombo) return;
  int i = FControlCombo->ItemIndex();
  AnsiString item = i >= 0 && i < FControlCombo->Items()->Count() ? FControlCombo->Items()->Get(i) : AnsiString();
  OnControlComboSelect(this, FControlCell.Y, FControlCell.X, i, FControlID, item);
}

void TZidAdorezErav::StartFixedEdit(int aCol, int aRow) {
  TGridTransEdit* e = FixedCellEditor();
  if (e->Visible() && !e->StopEdit()) return;
  // The query answers "may be edited" for normal cells; a fixed cell opens
  // unless a handler says it may be edited as a normal cell would be.
  bool canEdit = false;
  GetCellReadOnly(aCol, aRow, canEdit);
  if (canEdit) return;
  TRect r = CellRect(aCol, aRow);
  e->SetLeft(r.Left + 1);
  e->SetWidth(r.Right - r.Left - 2);
  e->SetTop(r.Top + 1);
  e->SetHeight(r.Bottom - r.Top - 2);
  int c = RealColIndex(aCol);
  e->SetText(Cells(c, aRow));
  e->Col = c;
  e->Row = aRow;
  e->SetVisible(true);
  e->SetFocus();
}

// ---- the fixed-cell editor ----------------------------------------------------------------------------

void TGridTransEdit::Create() {
  TCustomEdit::Create();
  SetVisible(false);
}

bool TGridTransEdit::StopEdit() {
  auto* g = dynamic_cast<TZidAdorezErav*>(Owner());
  if (!g) {
    SetVisible(false);
    return true;
  }
  AnsiString text = GetText();
  bool valid = true;
  if (g->OnCellValidate) g->OnCellValidate(g, Col, Row, text, valid);
  if (!valid) {
    g->SetCol(Col);
    g->SetRow(Row);
    if (CanFocus()) SetFocus();
    return false;
  }
  if (g->OnEditingDone) g->OnEditingDone(g);
  g->SetCells(Col, Row, text);
  SetVisible(false);
  return true;
}

void TGridTransEdit::DoExit() {
  TCustomEdit::DoExit();
  // Hiding the editor after an accepted edit takes its focus too; that edit
  // is over and must not be validated and stored a second time.
  if (Visible()) StopEdit();
}

void TGridTransEdit::KeyPress(char& key) {
  if (key == '\r') key = 0;
  TCustomEdit::KeyPress(key);
}

}  // namespace grid
