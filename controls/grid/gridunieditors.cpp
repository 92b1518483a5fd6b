// The grid's Unicode editors and its rich-text editor: keys, focus, exit
// and change handling, and the rich document rebuilt from edited text.
#include "controls/grid/gridunieditors.h"

#include <algorithm>

#include "host/forms/Forms.h"

namespace grid {

using namespace host;
using namespace editorsteps;

namespace {

bool GoTabs(TZidAdorezErav* g) { return g->Options() & goTabs; }

// The cell of the open edit, in the wide form it stores.
WideString CellWide(TZidAdorezErav* g) { return g->GetWideCells(g->RemapCol(g->Col()), g->Row()); }

// Unless the whole text is to be selected, the caret goes to its end.
template <class E>
void CaretToEnd(TZidAdorezErav* g, E* e) {
  if (!g->Navigation()->EditSelectAll) e->SetSelStart(e->TextLength());
}

// The keys the single-line Unicode editors share. storeFirst: the text goes
// into the cell before it is validated, and comes back from it after.
template <class E, class BaseKeyDown>
void UniKeyDown(E* e, TZidAdorezErav* g, WORD& key, TShiftState shift, bool storeFirst, BaseKeyDown base) {
  const bool taken = key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_UP || key == VK_DOWN;
  if (!taken) {
    base(key, shift);
    return;
  }
  if (key != VK_ESCAPE) {
    const int c = g->RemapCol(g->Col());
    if (storeFirst) g->SetWideCells(c, g->Row(), e->Text());
    if (!g->ValidateCellWide(e->Text())) {
      e->SetText(CellWide(g));
      e->SetSelStart(e->TextLength());
      e->Repaint();
      key = 0;
      return;
    }
    if (storeFirst) e->SetText(CellWide(g));
  }
  if (key == VK_TAB && GoTabs(g)) {
    g->HideInplaceEdit();
    g->SetFocus();
    g->TabEdit(shift & ssShift);
    key = 0;
    return;
  }
  if (key == VK_ESCAPE) e->SetText(CellWide(g));
  g->DoneInplaceEdit(key, shift);
  key = 0;
}

// Leaving hands the text to the grid, which writes it back; the editor
// keeps a single blank until its next edit fills it.
template <class E>
void UniExit(E* e, TZidAdorezErav* g) {
  g->FWideEditText = e->Text();
  g->HideInplaceEdit();
  e->SetText(WideString(u" "));
}

}  // namespace

// ---- TGridUniEdit -----------------------------------------------------------------------------------

void TGridUniEdit::Create() {
  FGrid = EditorGrid(Owner());
  TDazUniEdit::Create();
}

void TGridUniEdit::ReCreate() { ReCreateWindow(this); }

void TGridUniEdit::DoExit() {
  UniExit(this, FGrid);
  TDazUniEdit::DoExit();
}

void TGridUniEdit::CMWantSpecialKey(TMessage& m) {
  WantKeys(m, GoTabs(FGrid));
  if (m.Result == 0) TDazUniEdit::CMWantSpecialKey(m);
}

void TGridUniEdit::KeyDown(WORD& key, TShiftState shift) {
  UniKeyDown(this, FGrid, key, shift, false, [this](WORD& k, TShiftState s) { TDazUniEdit::KeyDown(k, s); });
}

void TGridUniEdit::KeyPress(char& key) {
  if (key == '\r') key = 0;
  TDazUniEdit::KeyPress(key);
}

void TGridUniEdit::WMChar(TMessage& m) {
  if (m.WParam == VK_TAB || m.WParam == VK_RETURN) return;
  TDazUniEdit::WMChar(m);
}

void TGridUniEdit::WMSetFocus(TMessage& m) {
  TDazUniEdit::WMSetFocus(m);
  CaretToEnd(FGrid, this);
}

// ---- TGridUniEditBtn --------------------------------------------------------------------------------

void TGridUniEditBtn::Create() {
  FGrid = EditorGrid(Owner());
  TDazUniEditBtn::Create();
}

void TGridUniEditBtn::ReCreate() { ReCreateWindow(this); }

void TGridUniEditBtn::BtnClick(TObject* sender) { FGrid->WideEllipsClick(sender); }

void TGridUniEditBtn::DoExit() {
  UniExit(this, FGrid);
  TDazUniEditBtn::DoExit();
}

void TGridUniEditBtn::CMWantSpecialKey(TMessage& m) {
  WantKeys(m, GoTabs(FGrid));
  if (m.Result == 0) TDazUniEditBtn::CMWantSpecialKey(m);
}

void TGridUniEditBtn::KeyDown(WORD& key, TShiftState shift) {
  UniKeyDown(this, FGrid, key, shift, true, [this](WORD& k, TShiftState s) { TDazUniEditBtn::KeyDown(k, s); });
}

void TGridUniEditBtn::KeyPress(char& key) {
  if (key == '\r') key = 0;
  TDazUniEditBtn::KeyPress(key);
}

void TGridUniEditBtn::WMChar(TMessage& m) {
  if (m.WParam == VK_TAB || m.WParam == VK_RETURN) return;
  TDazUniEditBtn::WMChar(m);
}

void TGridUniEditBtn::WMSetFocus(TMessage& m) {
  TDazUniEditBtn::WMSetFocus(m);
  CaretToEnd(FGrid, this);
}

// ---- TGridUniMemo -----------------------------------------------------------------------------------

void TGridUniMemo::Create() {
  FGrid = EditorGrid(Owner());
  FWantReturns = true;
  TDazUniMemo::Create();
}

void TGridUniMemo::ReCreate() { ReCreateWindow(this); }

void TGridUniMemo::DoExit() {
  UniExit(this, FGrid);
  TDazUniMemo::DoExit();
}

void TGridUniMemo::CMWantSpecialKey(TMessage& m) {
  WantKeys(m, GoTabs(FGrid));
  if (m.Result == 0) TDazUniMemo::CMWantSpecialKey(m);
}

void TGridUniMemo::KeyDown(WORD& key, TShiftState shift) {
  if (key != VK_TAB && key != VK_ESCAPE) {
    TDazUniMemo::KeyDown(key, shift);
    return;
  }
  if (key == VK_TAB) {
    FGrid->SetWideCells(FGrid->RemapCol(FGrid->Col()), FGrid->Row(), Text());
    if (!FGrid->ValidateCellWide(Text())) {
      SetText(CellWide(FGrid));
      SetSelStart(TextLength());
      Repaint();
      key = 0;
      return;
    }
    if (GoTabs(FGrid)) {
      FGrid->FEditorShown = true;
      FGrid->HideInplaceEdit();
      FGrid->SetFocus();
      FGrid->TabEdit(shift & ssShift);
      key = 0;
      return;
    }
  }
  if (key == VK_ESCAPE) SetText(CellWide(FGrid));
  FGrid->DoneInplaceEdit(key, shift);
  key = 0;
}

void TGridUniMemo::WMChar(TMessage& m) {
  if (m.WParam == VK_TAB) return;
  TDazUniMemo::WMChar(m);
}

void TGridUniMemo::WMSetFocus(TMessage& m) {
  TDazUniMemo::WMSetFocus(m);
  CaretToEnd(FGrid, this);
}

// ---- TGridUniCombo ----------------------------------------------------------------------------------

void TGridUniCombo::Create() {
  FGrid = EditorGrid(Owner());
  TLgrUniComboBox::Create();
  SetButtonWidth(16);
}

void TGridUniCombo::ReCreate() { ReCreateWindow(this); }

void TGridUniCombo::DoExit() {
  const WideString t = Text();
  if (FGrid->LookupHistory && !t.empty() && GetItems()->IndexOf(t) < 0) GetItems()->Add(t);
  FGrid->FWideEditText = t;
  FGrid->HideInplaceEdit();
  if (Style() == csDropDown) SetText(WideString(u" "));
  TLgrUniComboBox::DoExit();
}

void TGridUniCombo::CMWantSpecialKey(TMessage& m) {
  WantKeys(m, GoTabs(FGrid));
  if (m.Result == 0) TLgrUniComboBox::CMWantSpecialKey(m);
}

void TGridUniCombo::KeyDown(WORD& key, TShiftState shift) {
  FLookupAllowed = key != VK_BACK && key != VK_DELETE;
  const bool listLike = Style() == csDropDownList || DroppedDown();
  // Alt+Down counts as Down.
  const WORD k = key;
  bool taken = k == VK_TAB || k == VK_RETURN || k == VK_ESCAPE;
  if (listLike) taken = taken || k == VK_LEFT || k == VK_RIGHT;
  else taken = taken || k == VK_PRIOR || k == VK_NEXT || k == VK_END || k == VK_UP || k == VK_DOWN;
  if (!taken) {
    TLgrUniComboBox::KeyDown(key, shift);
    return;
  }
  if (key == VK_ESCAPE) {
    SetItemIndex(-1);
    SetText(CellWide(FGrid));
    FCancelled = true;
  }
  if (key == VK_TAB || key == VK_RETURN || key == VK_UP || key == VK_DOWN) {
    FGrid->DoneInplaceEdit(key, shift);
    key = 0;
    return;
  }
  FGrid->DoneInplaceEdit(key, shift);
  key = 0;
  TLgrUniComboBox::KeyDown(key, shift);
}

void TGridUniCombo::KeyPress(char& key) {
  if (key == '\r' && OnReturnKey) OnReturnKey(this);
  if (key == '\r' || key == '\t') key = 0;
  const int before = ItemIndex();
  TLgrUniComboBox::KeyPress(key);
  if (ItemIndex() != before) ItemChanged();
}

void TGridUniCombo::ItemChanged() {
  const int i = ItemIndex();
  const AnsiString t = WideToAnsi(i >= 0 ? GetItems()->Get(i) : Text());
  const int c = FGrid->RemapCol(FGrid->Col());
  if (FGrid->OnComboChange) FGrid->OnComboChange(this, c, FGrid->Row(), i, t);
  if (FGrid->OnComboObjectChange)
    FGrid->OnComboObjectChange(FGrid, c, FGrid->Row(), i, t, i >= 0 ? GetItems()->GetObject(i) : nullptr);
}

void TGridUniCombo::KeyUp(WORD& key, TShiftState shift) {
  if (key != VK_RETURN) TLgrUniComboBox::KeyUp(key, shift);
  if (!FGrid->Lookup || !FLookupAllowed || !HasEdit()) return;
  const WideString text = Text();
  const int caret = SelStart();
  if (caret <= 0) return;
  WideString p = text.substr(0, static_cast<size_t>(caret));
  if (!FGrid->LookupCaseSensitive) p = WideUpperCase(p);
  for (int i = 0; i < GetItems()->GetCount(); ++i) {
    const WideString item = GetItems()->Get(i);
    WideString head = item.substr(0, p.size());
    if (!FGrid->LookupCaseSensitive) head = WideUpperCase(head);
    if (head != p) continue;
    const WideString done = (text.substr(0, p.size()) + item.substr(p.size())).substr(0, 255);
    SetItemIndex(i);
    SetText(done);
    SendMessage(EditHandle(), EM_SETSEL, static_cast<WPARAM>(caret), static_cast<LPARAM>(done.size()));
    return;
  }
}

void TGridUniCombo::WndProc(TMessage& m) {
  if (m.Msg == WM_MOUSEWHEEL && GetItems()->GetCount() > 0) {
    int i = ItemIndex();
    if (m.WheelDelta() < 0) i = std::min(i + 1, GetItems()->GetCount() - 1);
    else if (i > 0) --i;
    SetItemIndex(i);
    if (i >= 0) {
      SetText(GetItems()->Get(i));
      if (FGrid->OnEditChange)
        FGrid->OnEditChange(FGrid, FGrid->RemapCol(FGrid->Col()), FGrid->Row(), WideToAnsi(GetItems()->Get(i)));
      ItemChanged();
    }
    m.Result = 0;
    return;
  }
  TLgrUniComboBox::WndProc(m);
}

void TGridUniCombo::CNCommand(TMessage& m) {
  if (m.WParamHi() == CBN_SELCHANGE) ItemChanged();
  TLgrUniComboBox::CNCommand(m);
}

void TGridUniCombo::WMSetFocus(TMessage& m) {
  TLgrUniComboBox::WMSetFocus(m);
  if (HasEdit()) CaretToMouse(FGrid, this, EditHandle());
}

void TGridUniCombo::SizeDropDownWidth() {
  int w = Width();
  const bool scrolls = GetItems()->GetCount() > DropDownCount;
  TCanvas* c = FGrid->Canvas();
  for (int i = 0; i < GetItems()->GetCount(); ++i) {
    const int tw = c->TextWidth(WideToUtf8(GetItems()->Get(i)));
    if (scrolls && w - 25 < tw) w = tw + 25;
    else if (!scrolls && w - 5 < tw) w = tw + 8;
  }
  Perform(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(w), 0);
}

// ---- the rich document from edited text ------------------------------------------------------------

namespace {

// One character of the document with the looks it is drawn in; a
// paragraph's end is one '\n' carrying the look of the paragraph it ends.
struct TRichChar {
  char Ch;
  const TRichRun* Run;
  const TRichParaLook* Para;
};

std::vector<TRichChar> Flatten(const TRichDocument& doc) {
  std::vector<TRichChar> out;
  for (size_t p = 0; p < doc.Paragraphs.size(); ++p) {
    const TRichParagraph& para = doc.Paragraphs[p];
    for (const TRichRun& run : para.Runs)
      for (char ch : run.Text) out.push_back({ch, &run, &para.Look});
    if (p + 1 < doc.Paragraphs.size()) out.push_back({'\n', nullptr, &para.Look});
  }
  return out;
}

// Line breaks of every kind become one '\n'.
std::string OneBreak(const AnsiString& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
      out += '\n';
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

TRichDocument RichWithText(const TRichDocument& doc, const AnsiString& text) {
  const std::vector<TRichChar> old = Flatten(doc);
  const std::string now = OneBreak(text);
  size_t pre = 0;
  while (pre < old.size() && pre < now.size() && old[pre].Ch == now[pre]) ++pre;
  size_t suf = 0;
  while (suf < old.size() - pre && suf < now.size() - pre && old[old.size() - 1 - suf].Ch == now[now.size() - 1 - suf])
    ++suf;
  // The look typed text takes: the nearest run before, else after.
  static const TRichRun plainRun;
  static const TRichParaLook plainPara;
  const TRichRun* run = &plainRun;
  const TRichParaLook* para = &plainPara;
  for (size_t i = pre; i-- > 0;)
    if (old[i].Run) {
      run = old[i].Run;
      break;
    }
  if (run == &plainRun)
    for (size_t i = pre; i < old.size(); ++i)
      if (old[i].Run) {
        run = old[i].Run;
        break;
      }
  if (pre < old.size()) para = old[pre].Para;
  else if (!old.empty()) para = old.back().Para;
  std::vector<TRichChar> chars(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(pre));
  for (size_t i = pre; i < now.size() - suf; ++i) chars.push_back({now[i], now[i] == '\n' ? nullptr : run, para});
  chars.insert(chars.end(), old.end() - static_cast<std::ptrdiff_t>(suf), old.end());

  // A paragraph takes the look of the paragraph its first character came
  // from (an empty one, that of the break that ends it).
  TRichDocument out;
  if (chars.empty()) return out;
  out.Paragraphs.emplace_back();
  const TRichParaLook* look = nullptr;
  for (const TRichChar& c : chars) {
    TRichParagraph& p = out.Paragraphs.back();
    if (!look) look = c.Para;
    if (c.Ch == '\n') {
      p.Look = *look;
      out.Paragraphs.emplace_back();
      look = nullptr;
      continue;
    }
    if (p.Runs.empty() || !p.Runs.back().SameLook(*c.Run)) {
      TRichRun r = *c.Run;
      r.Text.clear();
      p.Runs.push_back(r);
    }
    p.Runs.back().Text += c.Ch;
  }
  // The last paragraph has no break: an empty one continues the one before.
  out.Paragraphs.back().Look = look ? *look : *para;
  return out;
}

// ---- TGridRichEdit ----------------------------------------------------------------------------------

void TGridRichEdit::Create() {
  FGrid = EditorGrid(Owner());
  TCustomMemo::Create();
  AutoSize = false;
  HideSelection = false;
  SetBorderStyle(bsNone);
}

void TGridRichEdit::ReCreate() { ReCreateWindow(this); }

void TGridRichEdit::LoadRich(const AnsiString& rtf) {
  if (rtf.empty()) Rich.Clear();
  else Rich.LoadFromText(rtf);
  FLoadedRtf = rtf;
  FLoadedText = Rich.Text();
  SetText(FLoadedText);
}

AnsiString TGridRichEdit::RichText() const {
  const AnsiString now = GetText();
  if (OneBreak(now) == OneBreak(FLoadedText)) return FLoadedRtf;
  const TRichDocument doc = RichWithText(Rich.Lines, now);
  return doc.Empty() ? AnsiString() : WriteRTF(doc);
}

void TGridRichEdit::DoExit() {
  FGrid->HideInplaceEdit();
  TCustomMemo::DoExit();
}

void TGridRichEdit::CMWantSpecialKey(TMessage& m) {
  if (static_cast<WORD>(m.WParam) == VK_ESCAPE) m.Result = 1;
  else TCustomMemo::CMWantSpecialKey(m);
}

void TGridRichEdit::KeyDown(WORD& key, TShiftState shift) {
  if (key == VK_ESCAPE) {
    // The cell's own text again; the edit ends without a change.
    SetText(FLoadedText);
    FGrid->DoneInplaceEdit(key, shift);
    key = 0;
    return;
  }
  TCustomMemo::KeyDown(key, shift);
  if ((key == VK_UP || key == VK_DOWN) && !FGrid->WordWrap() && !FGrid->Multilinecells) {
    FGrid->SetFocus();
    TGridEditorAccess::GridKeyDown(FGrid, key, shift);
  }
}

}  // namespace grid
