// The one key procedure of the grid's drop-down editors, with their focus,
// exit and change handling.
#include "controls/grid/griddropdowns.h"

namespace grid {

using namespace host;
using namespace editorsteps;

template <class Picker>
bool TGridDropDownEditor<Picker>::TakesKey(WORD key) const {
  return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT ||
         key == VK_END || key == VK_UP || key == VK_DOWN;
}

bool TGridColorDropDown::TakesKey(WORD key) const {
  if (DroppedDown()) return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
  return key == VK_HOME || TGridDropDownEditor::TakesKey(key);
}

template <class Picker>
void TGridDropDownEditor<Picker>::KeyDown(WORD& key, TShiftState shift) {
  FLookupAllowed = key != VK_BACK && key != VK_DELETE;
  if (!TakesKey(key) || ((shift & ssAlt) && key == VK_DOWN)) {
    Picker::KeyDown(key, shift);
    return;
  }
  TZidAdorezErav* g = FGrid;
  if (key == VK_ESCAPE) {
    this->SetText(g->GetCurrentCell());
    g->HideInplaceEdit();
    g->SetFocus();
  }
  auto refused = [this](bool selectAll) {
    this->SetText(FGrid->FValidatedText);
    if (selectAll) this->SelectAll();
    else this->SetSelStart(static_cast<int>(this->GetText().size()));
    this->Repaint();
  };
  if (key == VK_RETURN || key == VK_UP || key == VK_DOWN) {
    if (key == VK_RETURN) BeforeEnterCommit();
    if (!Commit(g, EditorText())) {
      refused(true);
      key = 0;
      return;
    }
  }
  if (key == VK_TAB && g->ShouldHandleTab()) {
    if (!Commit(g, EditorText())) {
      refused(false);
      key = 0;
      return;
    }
    if (LeaveTab(g, key, shift)) {
      key = 0;
      return;
    }
    PostTab(g);
  }
  if (this->DroppedDown()) {
    g->HideInplaceEdit();
    // Closing the list is all these keys do: the grid's cursor stays.
    if (key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN)
      key = 0;
  } else if (key == VK_END) {
    Picker::KeyDown(key, shift);
    return;
  }
  WORD k = key;
  g->DoneInplaceEdit(key, shift);
  if (k == VK_RETURN && g->Navigation()->AdvanceOnEnter && g->Navigation()->AdvanceAutoEdit) g->ShowInplaceEdit();
  key = 0;
  Picker::KeyDown(key, shift);
}

template <class Picker>
void TGridDropDownEditor<Picker>::KeyPress(char& key) {
  if (FGrid->OnKeyPress) FGrid->OnKeyPress(this, key);
  if (key == '\x1b' || key == '\r' || key == '\t') key = 0;
  Picker::KeyPress(key);
}

template <class Picker>
void TGridDropDownEditor<Picker>::CMWantSpecialKey(TMessage& m) {
  Picker::CMWantSpecialKey(m);
  WORD k = static_cast<WORD>(m.WParam);
  if ((k == VK_TAB && FGrid->ShouldHandleTab()) || (WantsEnterEscape() && (k == VK_RETURN || k == VK_ESCAPE)))
    m.Result = 1;
}

template <class Picker>
void TGridDropDownEditor<Picker>::WMSetFocus(TMessage& m) {
  Picker::WMSetFocus(m);
  if (CaretAtMouseOnFocus() && this->HandleAllocated()) CaretToMouse(FGrid, this, this->Handle());
}

template <class Picker>
void TGridDropDownEditor<Picker>::Change() {
  Picker::Change();
  if (FGrid && FGrid->OnEditChange) FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->Row(), EditorText());
}

template <class Picker>
void TGridDropDownEditor<Picker>::DoExit() {
  FGrid->HideInplaceEdit();
  Picker::DoExit();
}

template class TGridDropDownEditor<dropdown::TRevArodaZodAzezEziv>;
template class TGridDropDownEditor<dropdown::TDadIrarEvudAzov>;
template class TGridDropDownEditor<dropdown::TDadUriraruduvUvuzavoz>;
template class TGridDropDownEditor<dropdown::TVurUzudUvovadOvorEviz>;
template class TGridDropDownEditor<dropdown::TRazUzizivOvadUdiv>;
template class TGridDropDownEditor<dropdown::TRuzUdodeDiviviVizoVada>;
template class TGridDropDownEditor<dropdown::TDezAreveDedodaZiroVidu>;
template class TGridDropDownEditor<dropdown::TRazUdoriVuderuDovaDeva>;

}  // namespace grid
