// The grid's side of its Unicode and rich-text editors: opening the one a
// cell's editor type asks for over the cell, and writing its value back in
// the form the type stores (wide text, or rich text).
#include "controls/grid/gridunieditors.h"
#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

TWinControl* TZidAdorezErav::ShowUniEditControl(int realCol, int aRow, TRect r, int w, int h, TColor color) {
  auto tint = [&](TWinControl* c) {
    if (color != clNone) c->SetColor(color);
  };
  auto wideText = [&] {
    WideString s = GetWideCells(realCol, aRow);
    if (OnGetEditWideText) OnGetEditWideText(this, realCol, aRow, s);
    return s;
  };
  FEditorShown = true;
  switch (FCellEditorType) {
    case edRichEdit: {
      TGridRichEdit* e = FInplaceRichEdit;
      e->ReCreate();
      e->SetBounds(r.Left, r.Top, w, h);
      e->FLocked = true;
      e->LoadRich(GetCellEx(realCol, aRow));
      if (FNavigation->EditSelectAll) e->SelectAll();
      else e->SetSelStart(e->TextLength());
      e->Show();
      // The text sits two pixels inside the cell on every side.
      TRect fmt = Rect(2, 2, r.Right - r.Left - 2, r.Bottom - r.Top - 2);
      e->Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&fmt));
      tint(e);
      e->FLocked = false;
      return e;
    }
    case edUniEdit:
    case edUniMemo: {
      TCustomEdit* e = FCellEditorType == edUniEdit ? static_cast<TCustomEdit*>(FGridUniEdit)
                                                    : static_cast<TCustomEdit*>(FGridUniMemo);
      if (FCellEditorType == edUniEdit) FGridUniEdit->ReCreate();
      else FGridUniMemo->ReCreate();
      e->SetBounds(r.Left + XYOffset.X + 1, r.Top + XYOffset.Y + 1, w - XOffsetSize() - 2, h - YOffsetSize() - 2);
      e->Show();
      tint(e);
      e->Font()->Assign(Canvas()->Font);
      e->SetWideText(wideText());
      if (FCellEditorType == edUniMemo && e->TextLength() > 0) e->SelectAll();
      return e;
    }
    case edUniEditBtn: {
      TGridUniEditBtn* e = FGridUniEditBtn;
      e->ReCreate();
      e->SetBounds(r.Left, r.Top, w, h);
      e->Show();
      tint(e);
      e->Font()->Assign(Canvas()->Font);
      e->SetText(wideText());
      return e;
    }
    default: {
      TGridUniCombo* c = FGridUniCombo;
      c->FCancelled = false;
      const bool list = FCellEditorType == edUniComboList;
      c->SetBounds(r.Left, r.Top, 0, 0);
      c->SetDroppedDown(false);
      // The style change makes the window again; the items go with it.
      std::vector<std::pair<WideString, TObject*>> items;
      for (int i = 0; i < c->GetItems()->GetCount(); ++i)
        items.emplace_back(c->GetItems()->Get(i), c->GetItems()->GetObject(i));
      c->SetStyle(list ? csDropDownList : csDropDown);
      c->GetItems()->Clear();
      for (const auto& [s, o] : items) c->GetItems()->PutObject(c->GetItems()->Add(s), o);
      const WideString text = wideText();
      if (list) {
        int i = c->GetItems()->IndexOf(text);
        if (i < 0) i = FComboSelection == -1 ? 0 : FComboSelection;
        c->SetItemIndex(i < c->GetItems()->GetCount() ? i : -1);
      }
      c->SetBounds(r.Left, r.Top, w, h);
      if (!list || c->ItemIndex() < 0) c->SetText(text);
      else c->SetText(c->GetItems()->Get(c->ItemIndex()));
      tint(c);
      c->Show();
      c->Font()->Assign(Canvas()->Font);
      const bool soft = FLook == glSoft || FLook == glQOR || FLook == glXP || FLook == glListView ||
                        FLook == glVista || FLook == glWin7 || FLook == glOffice2007;
      if (soft) {
        c->SetFlat(true);
        c->SetEtched(true);
      }
      if (FNavigation->AutoComboDropSize) c->SizeDropDownWidth();
      if (FMouseActions->DirectComboDrop || FControlLook->GetDropDownAlwaysVisible()) c->SetDroppedDown(true);
      if (c->DropWidth() > 0) c->Perform(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(c->DropWidth()), 0);
      return c;
    }
  }
}

TWinControl* TZidAdorezErav::HideUniEditControl(int realCol, int aRow, bool keep) {
  FEditorShown = false;
  if (FCellEditorType == edRichEdit) {
    if (FInplaceRichEdit && FInplaceRichEdit->Visible() && keep)
      UpdateEditingCell(realCol, aRow, FInplaceRichEdit->RichText());
    return FInplaceRichEdit;
  }
  TWinControl* e = nullptr;
  WideString v;
  switch (FCellEditorType) {
    case edUniEdit: e = FGridUniEdit; v = FGridUniEdit ? FGridUniEdit->Text() : v; break;
    case edUniMemo: e = FGridUniMemo; v = FGridUniMemo ? FGridUniMemo->Text() : v; break;
    case edUniEditBtn: e = FGridUniEditBtn; v = FGridUniEditBtn ? FGridUniEditBtn->Text() : v; break;
    default:
      e = FGridUniCombo;
      if (FGridUniCombo) v = FGridUniCombo->FCancelled ? GetWideCells(realCol, aRow) : FGridUniCombo->Text();
      break;
  }
  if (e && e->Visible() && keep) {
    if (OnSetEditWideText) OnSetEditWideText(this, realCol, aRow, v);
    // A cell the edit left as it was keeps the form it is stored in.
    if (v != GetWideCells(realCol, aRow)) {
      SetWideCells(realCol, aRow, v);
      InvalidateCell(RemapColInv(realCol), aRow);
    }
  }
  return e;
}

// The button of the Unicode edit-with-button editor.
void TZidAdorezErav::WideEllipsClick(TObject*) {
  if (!OnWideEllipsClick || !FGridUniEditBtn) return;
  WideString s = FGridUniEditBtn->Text();
  OnWideEllipsClick(this, Col(), Row(), s);
  if (s != FGridUniEditBtn->Text()) FGridUniEditBtn->SetText(s);
}

}  // namespace grid
