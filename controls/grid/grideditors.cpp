// The grid's control editors: their owner check, the commit and leave steps
// they share, and each one's keys, focus, exit and change handling.
#include "controls/grid/grideditors.h"

#include <algorithm>

#include "host/forms/Forms.h"

namespace grid {

using namespace host;

TZidAdorezErav* EditorGrid(TComponent* owner) {
  auto* g = dynamic_cast<TZidAdorezErav*>(owner);
  if (!g) throw EInvalidCast("Invalid class typecast: a grid editor's owner must be a TZidAdorezErav");
  return g;
}

namespace editorsteps {

bool Commit(TZidAdorezErav* g, const AnsiString& t) {
  g->SetCurrentCell(t);
  return g->ValidateCell(t);
}

bool LeaveTab(TZidAdorezErav* g, WORD key, TShiftState shift) {
  if (key != VK_TAB || !(g->Options() & goTabs)) return false;
  g->HideInplaceEdit();
  g->SetFocus();
  g->TabEdit(shift & ssShift);
  return true;
}

void PostTab(TZidAdorezErav* g) { PostMessage(g->Handle(), WM_KEYDOWN, VK_TAB, 0); }

bool LeaveEnter(TZidAdorezErav* g, WORD key) {
  if (key != VK_RETURN || !g->Navigation()->AdvanceOnEnter) return false;
  g->HideInplaceEdit();
  g->SetFocus();
  g->AdvanceEdit(g->Col(), g->Row(), false, true, true, false, true);
  return true;
}

void CaretToMouse(TZidAdorezErav* g, TWinControl* edit, HWND editWnd) {
  if (!g->FCaretAtMouse || !editWnd) return;
  TPoint screen;
  GetCursorPos(&screen);
  TPoint p = edit->ScreenToClient(screen);
  if (p.X < 0 || p.Y < 0 || p.X >= edit->Width() || p.Y >= edit->Height()) return;
  TPoint q = screen;
  ScreenToClient(editWnd, &q);
  LRESULT at = SendMessage(editWnd, EM_CHARFROMPOS, 0, PointToLParam(q));
  int pos = LoWord(static_cast<DWORD>(at));
  SendMessage(editWnd, EM_SETSEL, pos, pos);
  g->FCaretAtMouse = false;
}

bool CompleteFrom(TStrings* items, AnsiString& text, int prefixLen, bool caseSensitive, int* index) {
  if (!items || prefixLen <= 0) return false;
  AnsiString p = text.substr(0, prefixLen);
  if (!caseSensitive) p = UpperCase(p);
  for (int i = 0; i < items->Count(); ++i) {
    AnsiString item = items->Get(i);
    AnsiString head = item.substr(0, p.size());
    if (!caseSensitive) head = UpperCase(head);
    if (head != p) continue;
    // Long items are cut at the edit's 255 characters.
    text = (text.substr(0, p.size()) + item.substr(p.size())).substr(0, 255);
    if (index) *index = i;
    return true;
  }
  return false;
}

void WantKeys(TMessage& m, bool tab) {
  WORD k = static_cast<WORD>(m.WParam);
  if (k == VK_RETURN || k == VK_ESCAPE || (tab && k == VK_TAB)) m.Result = 1;
}

}  // namespace editorsteps

using namespace editorsteps;

namespace {

bool IsArrow(WORD k) { return k == VK_LEFT || k == VK_UP || k == VK_RIGHT || k == VK_DOWN; }

}  // namespace

// ---- TGridCheckBox ----------------------------------------------------------------------------------

void TGridCheckBox::Create() {
  FGrid = EditorGrid(Owner());
  TCheckBox::Create();
}

void TGridCheckBox::ReCreate() { ReCreateWindow(this); }

void TGridCheckBox::DoExit() {
  FGrid->HideInplaceEdit();
  TCheckBox::DoExit();
}

void TGridCheckBox::CMWantSpecialKey(TMessage& m) {
  WORD k = static_cast<WORD>(m.WParam);
  if (k == VK_RETURN || k == VK_ESCAPE || IsArrow(k)) m.Result = 1;
  else TCheckBox::CMWantSpecialKey(m);
}

void TGridCheckBox::KeyDown(WORD& key, TShiftState shift) {
  switch (key) {
    case VK_RETURN: case VK_ESCAPE: case VK_PRIOR: case VK_NEXT: case VK_END:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: break;
    default: TCheckBox::KeyDown(key, shift); return;
  }
  if (key == VK_ESCAPE) SetText(FGrid->GetCurrentCell());
  FGrid->HideInplaceEdit();
  FGrid->SetFocus();
  if (key == VK_RETURN) FGrid->AdvanceEdit(FGrid->Col(), FGrid->Row(), false, true, true, false, true);
  if (key == VK_UP || key == VK_DOWN) TGridEditorAccess::GridKeyDown(FGrid, key, shift);
  key = 0;
}

// ---- TGridSpin --------------------------------------------------------------------------------------

void TGridSpin::Create() {
  FGrid = EditorGrid(Owner());
  TDazSpinEdit::Create();
  MaxValue = 100;
  MinValue = 0;
  Increment = 1;
}

void TGridSpin::ReCreate() { ReCreateWindow(this); }

void TGridSpin::DoExit() {
  FGrid->HideInplaceEdit();
  TDazSpinEdit::DoExit();
}

void TGridSpin::CMWantSpecialKey(TMessage& m) {
  WantKeys(m, FGrid->Options() & goTabs);
  if (m.Result == 0) TDazSpinEdit::CMWantSpecialKey(m);
}

void TGridSpin::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_HOME || key == VK_END) {
    bool top = key == VK_HOME;
    if (SpinType() == sptNormal) SetValue(top ? MaxValue : MinValue);
    else if (SpinType() == sptFloat) SetFloatValue(top ? MaxFloatValue : MinFloatValue);
    if (FGrid->OnSpinClick) FGrid->OnSpinClick(FGrid, FGrid->Col(), FGrid->Row(), Value(), top);
    TDazSpinEdit::KeyDown(key, shift);
    return;
  }
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE) {
    TDazSpinEdit::KeyDown(key, shift);
    return;
  }
  if (key == VK_ESCAPE) {
    SetText(FGrid->FCellTextCache);
    int code = 0;
    if (SpinType() == sptNormal) {
      int v = 0;
      Val(FGrid->FCellTextCache, v, code);
      SetValue(v);
    } else if (SpinType() == sptFloat) {
      double v = 0;
      Val(FGrid->FCellTextCache, v, code);
      SetFloatValue(v);
    }
  } else {
    if (!Commit(FGrid, GetText())) {
      SetText(FGrid->GetCurrentCell());
      SetSelStart(static_cast<int>(GetText().size()));
      Repaint();
      key = 0;
      return;
    }
    if (LeaveTab(FGrid, key, shift) || LeaveEnter(FGrid, key)) {
      key = 0;
      return;
    }
  }
  FGrid->DoneInplaceEdit(key, shift);
  key = 0;
  TDazSpinEdit::KeyDown(key, shift);
}

void TGridSpin::KeyUp(WORD& key, TShiftState shift) { TCustomMaskEdit::KeyUp(key, shift); }

void TGridSpin::KeyPress(char& key) {
  if (key == '\x1b' || key == '\r') key = 0;
  TDazSpinEdit::KeyPress(key);
}

void TGridSpin::WMChar(TMessage& m) {
  if (m.WParam == VK_TAB || m.WParam == VK_RETURN) return;
  TDazSpinEdit::WMChar(m);
}

void TGridSpin::Change() {
  TDazSpinEdit::Change();
  if (FGrid->OnEditChange) FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->Row(), GetText());
}

void TGridSpin::SpinClicked(bool up) {
  int c = FGrid->Col(), r = FGrid->Row();
  switch (SpinType()) {
    case sptNormal: if (FGrid->OnSpinClick) FGrid->OnSpinClick(FGrid, c, r, Value(), up); break;
    case sptFloat: if (FGrid->OnFloatSpinClick) FGrid->OnFloatSpinClick(FGrid, c, r, FloatValue(), up); break;
    case sptDate: if (FGrid->OnDateSpinClick) FGrid->OnDateSpinClick(FGrid, c, r, DateValue(), up); break;
    case sptTime: if (FGrid->OnTimeSpinClick) FGrid->OnTimeSpinClick(FGrid, c, r, TimeValue(), up); break;
  }
}

void TGridSpin::UpClick(TObject* sender) {
  TDazSpinEdit::UpClick(sender);
  SpinClicked(true);
}

void TGridSpin::DownClick(TObject* sender) {
  TDazSpinEdit::DownClick(sender);
  SpinClicked(false);
}

// ---- TGridCombo -------------------------------------------------------------------------------------

void TGridCombo::Create() {
  FGrid = EditorGrid(Owner());
  ZAVEZodavEvi::Create();
  SetButtonWidth(16);
}

void TGridCombo::ReCreate() { ReCreateWindow(this); }

void TGridCombo::DoExit() {
  AnsiString t = GetText();
  if (FGrid->LookupHistory && !t.empty() && Items()->IndexOf(t) < 0) Items()->Add(t);
  FGrid->HideInplaceEdit();
  ZAVEZodavEvi::DoExit();
}

void TGridCombo::CMWantSpecialKey(TMessage& m) {
  WantKeys(m, FGrid->ShouldHandleTab());
  if (m.Result == 0) ZAVEZodavEvi::CMWantSpecialKey(m);
}

void TGridCombo::KeyDown(WORD& key, TShiftState shift) {
  FLookupAllowed = key != VK_BACK && key != VK_DELETE;
  bool listLike = Style() == csDropDownList || DroppedDown();
  bool taken = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
  if (listLike) taken = taken || key == VK_LEFT || key == VK_RIGHT;
  else taken = taken || key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_UP || key == VK_DOWN;
  if ((shift & ssAlt) && key == VK_DOWN) taken = false;
  if (!taken) {
    ZAVEZodavEvi::KeyDown(key, shift);
    return;
  }
  if (key == VK_ESCAPE) {
    SetText(FGrid->GetCurrentCell());
    int i = Items()->IndexOf(GetText());
    if (i >= 0) SetItemIndex(i);
    FGrid->HideInplaceEdit();
    FGrid->SetFocus();
  }
  // A refused value stays in the editor: what validation settled on.
  auto refused = [this](bool selectAll) {
    SetText(FGrid->FValidatedText);
    if (HasEdit()) {
      if (selectAll) SelectAll();
      else SetSelStart(static_cast<int>(GetText().size()));
    }
    Repaint();
  };
  if (key == VK_RETURN || key == VK_UP || key == VK_DOWN) {
    if (!Commit(FGrid, GetText())) {
      refused(true);
      key = 0;
      return;
    }
  }
  if (key == VK_TAB && FGrid->ShouldHandleTab()) {
    if (!Commit(FGrid, GetText())) {
      refused(false);
      key = 0;
      return;
    }
    if (LeaveTab(FGrid, key, shift)) {
      key = 0;
      return;
    }
    PostTab(FGrid);
  }
  if (listLike) {
    FGrid->HideInplaceEdit();
    // The cursor moves once: the grid gets Left or Right here, not again below.
    if (key == VK_LEFT || key == VK_RIGHT) TGridEditorAccess::GridKeyDown(FGrid, key, shift);
    if (key == VK_PRIOR || key == VK_NEXT || IsArrow(key)) key = 0;
  } else if (key == VK_END) {
    ZAVEZodavEvi::KeyDown(key, shift);
    return;
  }
  WORD k = key;
  FGrid->DoneInplaceEdit(key, shift);
  if (k == VK_RETURN && FGrid->Navigation()->AdvanceOnEnter && FGrid->Navigation()->AdvanceAutoEdit)
    FGrid->ShowInplaceEdit();
  key = 0;
}

void TGridCombo::KeyPress(char& key) {
  if (FGrid->OnKeyPress) FGrid->OnKeyPress(this, key);
  if (key == '\x1b') key = 0;
  if (key == '\r' && OnReturnKey) OnReturnKey(this);
  if (key == '\r' || key == '\t') key = 0;
  int before = ItemIndex();
  ZAVEZodavEvi::KeyPress(key);
  if (ItemIndex() != before) ItemChanged();
}

void TGridCombo::ItemChanged() {
  int i = ItemIndex();
  AnsiString t = i >= 0 ? Items()->Get(i) : GetText();
  int c = FGrid->RemapCol(FGrid->Col());
  if (FGrid->OnComboChange) FGrid->OnComboChange(FGrid, c, FGrid->Row(), i, t);
  if (FGrid->OnComboObjectChange)
    FGrid->OnComboObjectChange(FGrid, c, FGrid->Row(), i, t, i >= 0 ? Items()->GetObject(i) : nullptr);
}

// With DirectComboClose the choice made in the list ends the edit at once.
void TGridCombo::CloseUp() {
  ZAVEZodavEvi::CloseUp();
  if (FGrid->MouseActions()->DirectComboClose) {
    const int i = ItemIndex();
    if (i >= 0) SetText(Items()->Get(i));
    FGrid->HideInplaceEdit();
  }
  if (FGrid->OnComboCloseUp) FGrid->OnComboCloseUp(FGrid, FGrid->Row(), FGrid->RealColIndex(FGrid->Col()));
}

void TGridCombo::KeyUp(WORD& key, TShiftState shift) {
  if (key != VK_RETURN) ZAVEZodavEvi::KeyUp(key, shift);
  if (!FGrid->Lookup || !FLookupAllowed || !HasEdit()) return;
  AnsiString text = GetText();
  int caret = SelStart();
  int index = -1;
  bool own = CompleteFrom(Items(), text, caret, FGrid->LookupCaseSensitive, &index);
  if (!own && !CompleteFrom(FGrid->LookupItems(), text, caret, FGrid->LookupCaseSensitive, nullptr)) return;
  if (own) SetItemIndex(index);
  SetText(text);
  SendMessage(EditHandle(), EM_SETSEL, caret, static_cast<LPARAM>(text.size()));
}

void TGridCombo::WndProc(TMessage& m) {
  if (m.Msg == WM_MOUSEWHEEL && Items()->Count() > 0) {
    int i = ItemIndex();
    if (m.WheelDelta() < 0) i = std::min(i + 1, Items()->Count() - 1);
    else if (i > 0) --i;
    SetItemIndex(i);
    if (i >= 0) {
      if (FGrid->OnEditChange) FGrid->OnEditChange(FGrid, FGrid->RemapCol(FGrid->Col()), FGrid->Row(), Items()->Get(i));
      ItemChanged();
    }
    m.Result = 0;
    return;
  }
  ZAVEZodavEvi::WndProc(m);
}

void TGridCombo::WMSetFocus(TMessage& m) {
  ZAVEZodavEvi::WMSetFocus(m);
  if (HasEdit()) CaretToMouse(FGrid, this, EditHandle());
}

void TGridCombo::Change() {
  ZAVEZodavEvi::Change();
  if (FGrid->OnEditChange) FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->Row(), GetText());
}

void TGridCombo::SizeDropDownWidth() {
  int w = Width();
  bool scrolls = Items()->Count() > DropDownCount;
  TCanvas* c = FGrid->Canvas();
  for (int i = 0; i < Items()->Count(); ++i) {
    int tw = c->TextWidth(Items()->Get(i));
    if (scrolls && w - 25 < tw) w = tw + 25;
    else if (!scrolls && w - 5 < tw) w = tw + 8;
  }
  Perform(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(w), 0);
}

// ---- TGridDatePicker --------------------------------------------------------------------------------

void TGridDatePicker::Create() {
  FGrid = EditorGrid(Owner());
  TDateTimePicker::Create();
}

void TGridDatePicker::ReCreate() { ReCreateWindow(this); }

void TGridDatePicker::DoExit() {
  FGrid->HideInplaceEdit();
  TDateTimePicker::DoExit();
}

void TGridDatePicker::CMWantSpecialKey(TMessage& m) {
  WantKeys(m, FGrid->ShouldHandleTab());
  if (m.Result == 0) TDateTimePicker::CMWantSpecialKey(m);
}

void TGridDatePicker::ReadCell(const AnsiString& text) {
  TDateTime v = 0;
  bool ok = Kind() == dtkTime ? TryStrToTime(text, v) : TryStrToDate(text, v);
  if (!ok) v = Now();
  if (Kind() == dtkTime) SetTime(v);
  else SetDate(v);
}

void TGridDatePicker::KeyDown(WORD& key, TShiftState shift) {
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE && key != VK_PRIOR && key != VK_NEXT && key != VK_END) {
    TDateTimePicker::KeyDown(key, shift);
    return;
  }
  if (key == VK_ESCAPE) ReadCell(FGrid->GetCurrentCell());
  if (key == VK_RETURN && !Commit(FGrid, GetText())) {
    ReadCell(FGrid->FValidatedText);
    Repaint();
    key = 0;
    return;
  }
  if (key == VK_TAB && FGrid->ShouldHandleTab()) {
    if (!Commit(FGrid, GetText())) {
      ReadCell(FGrid->FValidatedText);
      Repaint();
      key = 0;
      return;
    }
    if (LeaveTab(FGrid, key, shift)) {
      key = 0;
      return;
    }
    PostTab(FGrid);
  }
  if (LeaveEnter(FGrid, key)) return;
  if (!FDroppedDown) FGrid->DoneInplaceEdit(key, shift);
}

void TGridDatePicker::KeyPress(char& key) {
  if (FGrid->OnKeyPress) FGrid->OnKeyPress(FGrid, key);
  TDateTimePicker::KeyPress(key);
}

void TGridDatePicker::CNNotify(TMessage& m) {
  if (auto* h = reinterpret_cast<NMHDR*>(m.LParam)) {
    if (h->code == DTN_DROPDOWN) FDroppedDown = true;
    else if (h->code == DTN_CLOSEUP) FDroppedDown = false;
  }
  TDateTimePicker::CNNotify(m);
}

void TGridDatePicker::WndProc(TMessage& m) {
  TDateTimePicker::WndProc(m);
  if (m.Msg == WM_NCPAINT) DrawFrame();
}

void TGridDatePicker::WMNCPaint(TMessage& m) {
  TDateTimePicker::WMNCPaint(m);
  DrawFrame();
}

// Two frames in the window colour hide the 3-D border, so the picker sits
// flat in its cell.
void TGridDatePicker::DrawFrame() {
  if (!HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  HBRUSH b = CreateSolidBrush(ColorToRGB(clWindow));
  RECT r{0, 0, Width(), Height()};
  FrameRect(dc, &r, b);
  r = RECT{1, 1, Width() - 1, Height() - 1};
  FrameRect(dc, &r, b);
  DeleteObject(b);
  ReleaseDC(Handle(), dc);
}

// ---- TGridDateTimePicker ----------------------------------------------------------------------------

void TGridDateTimePicker::Create() {
  FGrid = EditorGrid(Owner());
  TRurArarErodUdezor::Create();
}

void TGridDateTimePicker::CMWantSpecialKey(TMessage& m) {
  WantKeys(m, FGrid->ShouldHandleTab());
  if (m.Result == 0) TRurArarErodUdezor::CMWantSpecialKey(m);
}

void TGridDateTimePicker::KeyDown(WORD& key, TShiftState shift) {
  bool tab = key == VK_TAB && FGrid->ShouldHandleTab();
  if (key != VK_RETURN && key != VK_ESCAPE && !tab) {
    TRurArarErodUdezor::KeyDown(key, shift);
    return;
  }
  // Read before the editor is hidden: hiding writes its value back.
  AnsiString text = GetText();
  if (key == VK_ESCAPE) SetDateTimeEx(FGrid->FEditDateTime);
  FGrid->HideInplaceEdit();
  FGrid->SetFocus();
  if (key == VK_RETURN && FGrid->Navigation()->AdvanceOnEnter)
    FGrid->AdvanceEdit(FGrid->Col(), FGrid->Row(), false, true, true, false, true);
  if (tab) {
    FGrid->SetCurrentCell(text);
    FGrid->TabEdit(shift & ssShift);
  }
  key = 0;
}

// ---- TGridEditBtn -----------------------------------------------------------------------------------

void TGridEditBtn::Create() {
  FGrid = EditorGrid(Owner());
  TDazEditBtn::Create();
}

void TGridEditBtn::ReCreate() { ReCreateWindow(this); }

void TGridEditBtn::BtnClick(TObject* sender) { ExtClick(sender); }

void TGridEditBtn::ExtClick(TObject*) {
  AnsiString r;
  FGrid->EllipsClick(GetText(), r);
  SetText(r);
  SelectAll();
  Invalidate();
  if (StopEditAfterClick) {
    FGrid->HideInplaceEdit();
    FGrid->SetFocus();
  }
}

void TGridEditBtn::DoExit() {
  FGrid->HideInplaceEdit();
  TDazEditBtn::DoExit();
}

void TGridEditBtn::CMWantSpecialKey(TMessage& m) {
  WantKeys(m, FGrid->ShouldHandleTab());
  if (m.Result == 0) TDazEditBtn::CMWantSpecialKey(m);
}

void TGridEditBtn::KeyDown(WORD& key, TShiftState shift) {
  FLookupAllowed = key != VK_BACK && key != VK_DELETE;
  FCaretAtKeyDown = SelStart();
  bool taken = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT ||
               key == VK_UP || key == VK_DOWN;
  if ((shift & ssCtrl) || !taken) {
    if (!(shift & ssCtrl) && FGrid->OnKeyDown) FGrid->OnKeyDown(FGrid, key, shift);
    TDazEditBtn::KeyDown(key, shift);
    return;
  }
  if (OnKeyDown) OnKeyDown(this, key, shift);
  if (key == VK_TAB || key == VK_RETURN || key == VK_UP || key == VK_DOWN) {
    bool ok = Commit(FGrid, GetText());
    SetText(FGrid->FValidatedText);
    if (!ok) {
      SelectAll();
      Repaint();
      key = 0;
      return;
    }
  }
  if (LeaveEnter(FGrid, key)) {
    key = 0;
    return;
  }
  if (key == VK_TAB && FGrid->ShouldHandleTab()) {
    if (!Commit(FGrid, GetText())) {
      SetSelStart(static_cast<int>(GetText().size()));
      key = 0;
      return;
    }
    if (LeaveTab(FGrid, key, shift)) {
      key = 0;
      return;
    }
    PostTab(FGrid);
  }
  if (key == VK_ESCAPE) SetText(FGrid->FCellTextCache);
  FGrid->DoneInplaceEdit(key, shift);
  key = 0;
}

void TGridEditBtn::KeyPress(char& key) {
  if (FGrid->OnKeyPress) FGrid->OnKeyPress(FGrid, key);
  if (key == '\t') key = 0;
  TDazEditBtn::KeyPress(key);
}

void TGridEditBtn::WMChar(TMessage& m) {
  if (m.WParam == VK_TAB || m.WParam == VK_RETURN) {
    m.Result = 1;
    return;
  }
  TDazEditBtn::WMChar(m);
}

bool TGridEditBtn::WalkOut(WORD& key, TShiftState shift) {
  if (!FGrid->Navigation()->CursorWalkEditor || SelLength() != 0 || (shift & (ssShift | ssCtrl | ssAlt))) return false;
  bool right = key == VK_RIGHT && SelStart() == static_cast<int>(GetText().size());
  bool left = key == VK_LEFT && FCaretAtKeyDown == 0;
  if (!right && !left) return false;
  key = 0;
  TZidAdorezErav* g = FGrid;
  int target = left ? g->Col() - 1 : g->Col() + 1;
  bool inside = left ? target >= g->FixedCols() : target < g->ColCount() - g->FixedRightCols() - 1;
  if (inside && g->HasStaticEdit(g->RemapCol(target), g->Row())) {
    if (g->ValidateCell(GetText())) {
      g->HideInplaceEdit();
      g->SetCol(target);
    }
    return true;
  }
  g->SetFocus();
  TNavigation* nav = g->Navigation();
  TAdvanceDirection dir = nav->GetAdvanceDirection();
  nav->SetAdvanceDirection(adLeftRight);
  g->AdvanceEdit(g->Col(), g->Row(), true, true, right, false, true);
  nav->SetAdvanceDirection(dir);
  if (nav->CursorWalkAlwaysEdit) g->ShowInplaceEdit();
  return true;
}

void TGridEditBtn::KeyUp(WORD& key, TShiftState shift) {
  if (FGrid->OnKeyUp) FGrid->OnKeyUp(FGrid, key, shift);
  if (WalkOut(key, shift)) return;
  if (key != VK_RETURN) TDazEditBtn::KeyUp(key, shift);
  if (!FLookupAllowed || SelLength() != 0 || !FGrid->Lookup || FGrid->LookupItems()->Count() == 0) return;
  AnsiString text = GetText();
  int caret = SelStart();
  if (!CompleteFrom(FGrid->LookupItems(), text, caret, FGrid->LookupCaseSensitive, nullptr)) return;
  SetText(text);
  Perform(EM_SETSEL, static_cast<WPARAM>(caret), static_cast<LPARAM>(text.size()));
}

void TGridEditBtn::Change() {
  TDazEditBtn::Change();
  if (FGrid->OnEditChange) FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->Row(), GetText());
}

// ---- TGridUnitEditBtn -------------------------------------------------------------------------------

void TGridUnitEditBtn::Create() {
  FGrid = EditorGrid(Owner());
  TDazUnitEditBtn::Create();
}

void TGridUnitEditBtn::ReCreate() { ReCreateWindow(this); }

void TGridUnitEditBtn::BtnClick(TObject* sender) { ExtClick(sender); }

void TGridUnitEditBtn::ExtClick(TObject*) {
  AnsiString r;
  FGrid->EllipsClick(GetText(), r);
  SetText(r);
  SelectAll();
  Invalidate();
}

void TGridUnitEditBtn::DoExit() {
  FGrid->HideInplaceEdit();
  TDazUnitEditBtn::DoExit();
}

void TGridUnitEditBtn::CMWantSpecialKey(TMessage& m) {
  WantKeys(m, FGrid->Options() & goTabs);
  if (m.Result == 0) TDazUnitEditBtn::CMWantSpecialKey(m);
}

void TGridUnitEditBtn::KeyDown(WORD& key, TShiftState shift) {
  bool taken = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT ||
               key == VK_UP || key == VK_DOWN;
  if (!taken) {
    TDazUnitEditBtn::KeyDown(key, shift);
    return;
  }
  if ((key == VK_TAB || key == VK_RETURN || key == VK_UP || key == VK_DOWN) && !Commit(FGrid, GetText())) {
    SetText(FGrid->GetCurrentCell());
    return;
  }
  if (LeaveEnter(FGrid, key) || LeaveTab(FGrid, key, shift)) {
    key = 0;
    return;
  }
  if (key == VK_ESCAPE) {
    SetUnitID("");
    SetText(FGrid->GetCurrentCell());
  }
  FGrid->DoneInplaceEdit(key, shift);
  key = 0;
}

void TGridUnitEditBtn::WMChar(TMessage& m) {
  if (m.WParam == VK_RETURN) return;
  TDazUnitEditBtn::WMChar(m);
}

// ---- TGridButton ------------------------------------------------------------------------------------

void TGridButton::Create() {
  FGrid = EditorGrid(Owner());
  TButton::Create();
}

void TGridButton::ReCreate() { ReCreateWindow(this); }

void TGridButton::DoExit() {
  FGrid->HideInplaceEdit();
  TButton::DoExit();
}

void TGridButton::CMWantSpecialKey(TMessage& m) {
  WORD k = static_cast<WORD>(m.WParam);
  if (k == VK_ESCAPE || IsArrow(k)) m.Result = 1;
  else TButton::CMWantSpecialKey(m);
}

// The grid takes over from the button: hidden, disabled, the edit over.
void TGridButton::HandBack() {
  SetVisible(false);
  SetEnabled(false);
  FGrid->FEditorShown = false;
  FGrid->SetFocus();
}

void TGridButton::KeyDown(WORD& key, TShiftState shift) {
  if (IsArrow(key)) {
    WORD k = key;
    TGridEditorAccess::GridKeyDown(FGrid, k, shift);
    HandBack();
    k = key;
    TGridEditorAccess::GridKeyUp(FGrid, k, shift);
    key = 0;
    return;
  }
  if (key == VK_ESCAPE) {
    // The cell first: giving the focus back judges the edit, and it must
    // find the text the edit began with.
    FGrid->RestoreCache();
    HandBack();
    TGridEditorAccess::GridKeyDown(FGrid, key, shift);
    key = 0;
    return;
  }
  TButton::KeyDown(key, shift);
}

void TGridButton::Pressed() {
  AnsiString r;
  FGrid->EllipsClick(GetText(), r);
  SetText(r);
  FGrid->SetCurrentCell(r);
}

void TGridButton::KeyUp(WORD& key, TShiftState shift) {
  bool space = key == VK_SPACE;
  TButton::KeyUp(key, shift);
  if (!space) return;
  Pressed();
  if (CanFocus()) SetFocus();
  Invalidate();
}

void TGridButton::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  TButton::MouseUp(b, s, x, y);
  if (b == mbLeft) Pressed();
}

}  // namespace grid
