/*
 * Makes the grid's edit, memo, edit-with-button and combo box work on UTF-16 text. Each control's
 * Create puts the host control in wide mode with the shared charset, and its CreateWnd makes the
 * window Unicode and, for the edits, registers a TUniEditDrop that DestroyWnd revokes before the
 * window goes. The combo keeps its items twice through TComboBoxStrings: whole in a vector and as
 * 8-bit strings in the host list, matched by index. Typed characters reach the combo's 8-bit key
 * events as one byte and are put back whole before the edit part receives them.
 */
#include "controls/grid/lgruni.h"

using namespace host;

namespace grid {

namespace {
// The OEM character set the Unicode editors' fonts are given.
constexpr TFontCharset kUniCharset = 255;
}  // namespace

// ---- the window layer ----------------------------------------------------------------------

void MakeUnicodeWindow(TWinControl* control) {
  // Does nothing for a null control or one with no window yet; CreateWnd calls it again once the
  // window exists.
  if (control && control->HandleAllocated()) SetWindowUnicode(control->Handle(), true);
}

// Prefers each control's wide text and falls back to widening the 8-bit text; a null control gives
// an empty string.
WideString ReadWideCaption(TWinControl* control) {
  if (auto* e = dynamic_cast<TCustomEdit*>(control)) return e->GetWideText();
  if (auto* c = dynamic_cast<TCustomUNIComboBox*>(control)) return c->Text();
  return control ? AnsiToWide(control->GetText()) : WideString();
}

// Same order as ReadWideCaption; a null control is ignored, and other controls get the text
// narrowed to 8 bits.
void WriteWideCaption(TWinControl* control, const WideString& text) {
  if (auto* e = dynamic_cast<TCustomEdit*>(control)) e->SetWideText(text);
  else if (auto* c = dynamic_cast<TCustomUNIComboBox*>(control)) c->SetText(text);
  else if (control) control->SetText(WideToAnsi(text));
}

// ---- dropping on a Unicode edit ----------------------------------------------------------------

namespace {

// Kept alive by COM reference counts. Edit is set to null on revoke, so a target OLE still holds
// afterwards accepts nothing.
class TUniDropTarget : public TInterfacedObject, public IDropTarget {
public:
  explicit TUniDropTarget(TCustomEdit* edit) : Edit(edit) {}
  TCustomEdit* Edit;
  HRESULT DragEnter(IDataObject* data, DWORD keyState, TPoint pt, DWORD* effect) override {
    (void)keyState;
    (void)pt;
    // The result is remembered so DragOver can answer without asking the data object again.
    FText = Takes(data);
    if (effect) *effect = FText ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragOver(DWORD keyState, TPoint pt, DWORD* effect) override {
    (void)keyState;
    (void)pt;
    // A read-only edit, or one already revoked, shows no drop effect.
    if (effect) *effect = FText && Edit && !Edit->ReadOnly() ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject* data, DWORD keyState, TPoint pt, DWORD* effect) override {
    (void)keyState;
    if (effect) *effect = DROPEFFECT_NONE;
    // The effect stays NONE on every early return, so the source never takes a refused drop as a
    // copy.
    if (!Edit || Edit->ReadOnly() || !Edit->Enabled() || !data) return S_OK;
    WideString text;
    // Unicode text first, then 8-bit text widened; neither means nothing is dropped.
    if (!Read(data, CF_UNICODETEXT, text) && !Read(data, CF_TEXT, text)) return S_OK;
    // A single-line edit keeps only the text before the first CR or LF.
    if (!dynamic_cast<TCustomMemo*>(Edit)) {
      size_t cut = text.find_first_of(u"\r\n");
      if (cut != WideString::npos) text.resize(cut);
    }
    if (text.empty()) return S_OK;
    TPoint c = Edit->ScreenToClient(pt);
    // EM_CHARFROMPOS takes client coordinates packed as two words and returns the character index
    // in its low word.
    int at = LoWord(static_cast<DWORD>(
        Edit->Perform(EM_CHARFROMPOS, 0, static_cast<LPARAM>(MakeLong(static_cast<WORD>(c.X), static_cast<WORD>(c.Y))))));
    Edit->SetSelStart(at);
    // Inserted at the character under the drop point, with the second argument true rather than
    // the false used by SetSelText.
    Edit->SetWideSelText(text, true);
    if (effect) *effect = DROPEFFECT_COPY;
    return S_OK;
  }
private:
  static bool Takes(IDataObject* data) {
    if (!data) return false;
    FORMATETC f;
    f.cfFormat = CF_UNICODETEXT;
    if (data->QueryGetData(&f) == S_OK) return true;
    f.cfFormat = CF_TEXT;
    return data->QueryGetData(&f) == S_OK;
  }
  // Only an HGLOBAL medium is read; the medium is released whether or not it was usable.
  static bool Read(IDataObject* data, UINT format, WideString& out) {
    FORMATETC f;
    f.cfFormat = format;
    STGMEDIUM m;
    if (data->GetData(&f, &m) != S_OK) return false;
    bool ok = m.tymed == TYMED_HGLOBAL && m.hGlobal;
    if (ok) out = format == CF_UNICODETEXT ? GlobalWideText(m.hGlobal) : AnsiToWide(GlobalText(m.hGlobal));
    ReleaseStgMedium(&m);
    return ok;
  }
  bool FText = false;
};

}  // namespace

// Drops any earlier registration first, so one TUniEditDrop never holds two targets.
void TUniEditDrop::Register(TCustomEdit* edit) {
  Revoke();
  if (!edit->HandleAllocated()) return;
  if (!OleInitialized()) OleInitialize(nullptr);
  auto* t = new TUniDropTarget(edit);
  // Our own reference; when RegisterDragDrop fails, Release gives it back and no target is kept.
  t->AddRef();
  if (RegisterDragDrop(edit->Handle(), t) != S_OK) {
    t->Release();
    return;
  }
  FTarget = t;
  FWnd = edit->Handle();
}

// RevokeDragDrop is skipped when the window is already destroyed, but our reference is still
// released.
void TUniEditDrop::Revoke() {
  if (!FTarget) return;
  if (IsWindow(FWnd)) RevokeDragDrop(FWnd);
  static_cast<TUniDropTarget*>(FTarget)->Edit = nullptr;
  FTarget->Release();
  FTarget = nullptr;
  FWnd = nullptr;
}

// ---- the Unicode edit ----------------------------------------------------------------------

void TCustomUNIEdit::Create() {
  TCustomEdit::Create();
  // Create only sets the charset and wide mode; the window is made Unicode later in CreateWnd.
  Font()->SetCharset(kUniCharset);
  SetWideMode(true);
}

void TCustomUNIEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  MakeUnicodeWindow(this);
  FDrop.Register(this);
}

void TCustomUNIEdit::DestroyWnd() {
  FDrop.Revoke();
  TCustomEdit::DestroyWnd();
}

// ---- the Unicode memo ----------------------------------------------------------------------

void TDazUniCustomMemo::Create() {
  TCustomMemo::Create();
  Font()->SetCharset(kUniCharset);
  SetWideMode(true);
  // Tab and Enter belong to the memo's owner (the grid's memo editor).
  WantReturns_ = FWantReturns;
  WantTabs = FWantTabs;
}

void TDazUniCustomMemo::CreateParams(TCreateParams& params) {
  TCustomMemo::CreateParams(params);
  // With word wrap, auto horizontal scrolling is removed so long lines wrap; ES_MULTILINE is set
  // either way.
  if (FWordWrap) params.Style &= ~ES_AUTOHSCROLL;
  params.Style |= ES_MULTILINE;
}

void TDazUniCustomMemo::CreateWnd() {
  TCustomMemo::CreateWnd();
  MakeUnicodeWindow(this);
  FDrop.Register(this);
}

void TDazUniCustomMemo::DestroyWnd() {
  FDrop.Revoke();
  TCustomMemo::DestroyWnd();
}

void TDazUniCustomMemo::SetWordWrap(bool v) {
  if (v == FWordWrap) return;
  TCustomMemo::SetWordWrap(v);
  // Style bits are read only when the window is created, so a live window is made again.
  if (HandleAllocated()) RecreateWnd();
}

void TDazUniCustomMemo::WMGetDlgCode(TMessage& m) {
  TCustomEdit::WMGetDlgCode(m);
  // The tab bit is forced to match FWantTabs whatever the base code returned.
  if (FWantTabs) m.Result |= DLGC_WANTTAB;
  else m.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
  // Without DLGC_WANTALLKEYS, Enter goes to the dialog or the owner instead of the memo.
  if (!FWantReturns) m.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
}

void TDazUniMemo::Create() {
  TDazUniCustomMemo::Create();
  // Gives a new memo 200 by 100 pixels, keeping its position.
  SetBounds(Left(), Top(), 200, 100);
  AutoSize = false;
}

// ---- the Unicode edit with a button ----------------------------------------------------------

void TDazUniEditBtn::Create() {
  TDazEditBtn::Create();
  Font()->SetCharset(kUniCharset);
  SetWideMode(true);
  SetWideText(WideString());
}

void TDazUniEditBtn::CreateWnd() {
  TDazEditBtn::CreateWnd();
  MakeUnicodeWindow(this);
  FDrop.Register(this);
}

void TDazUniEditBtn::DestroyWnd() {
  FDrop.Revoke();
  TDazEditBtn::DestroyWnd();
}

void TDazUniEditBtn::SetEditRect() {
  if (!HandleAllocated() || !FButton) return;
  // A single border leaves a 1-pixel margin, any other style 2. With ClientWidth 100, a button of
  // 17 and no unit, the right edge is 100 - 17 - 0 - 3 = 80.
  int m = FBorderStyle == bsSingle ? 1 : 2;
  TRect r = Rect(m, m, ClientWidth() - ButtonWidth() - FUnitWidth - 3, ClientHeight() + 1);
  // EM_SETRECTNP sets the formatting rectangle without repainting.
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TDazUniEditBtn::KeyDown(WORD& key, TShiftState shift) {
  TCustomEdit::KeyDown(key, shift);
  // F4 opens the button's action whatever shift state is held.
  if (key == VK_F4) BtnClick(this);
}

// ---- the items of the Unicode combo box ----------------------------------------------------------

WideString TComboBoxStrings::Get(int index) const {
  // Error throws, so an out-of-range index never reaches the vector.
  if (index < 0 || index >= GetCount()) Error("List index out of bounds (%d)", index);
  return FWide[size_t(index)];
}

int TComboBoxStrings::GetCount() const { return static_cast<int>(FWide.size()); }
// Objects live only in the host list; its indexes match FWide because every insert and delete
// changes both.
TObject* TComboBoxStrings::GetObject(int index) const { return FCombo->Items()->GetObject(index); }
void TComboBoxStrings::PutObject(int index, TObject* obj) { FCombo->Items()->PutObject(index, obj); }

int TComboBoxStrings::Add(const WideString& s) {
  int i = GetCount();
  Insert(i, s);
  return i;
}

void TComboBoxStrings::Insert(int index, const WideString& s) {
  // Checked before either list changes; the host list is filled before FWide.
  if (index < 0 || index > GetCount()) throw EOutOfMemory("Unable to insert a line");
  FCombo->Items()->Insert(index, WideToAnsi(s));
  FWide.insert(FWide.begin() + index, s);
}

void TComboBoxStrings::Delete(int index) {
  if (index < 0 || index >= GetCount()) Error("List index out of bounds (%d)", index);
  FCombo->Items()->Delete(index);
  FWide.erase(FWide.begin() + index);
}

void TComboBoxStrings::Clear() {
  // The edit text is saved before clearing and set back afterwards.
  WideString text = FCombo->Text();
  FCombo->Items()->Clear();
  FWide.clear();
  FCombo->SetText(text);
  FCombo->Invalidate();
}

void TComboBoxStrings::SetUpdateState(bool updating) {
  if (updating) FCombo->Items()->BeginUpdate();
  else FCombo->Items()->EndUpdate();
}

int TComboBoxStrings::IndexOf(const WideString& s) const {
  for (int i = 0; i < GetCount(); ++i)
    if (WideCompareText(FWide[size_t(i)], s) == 0) return i;
  return -1;
}

// ---- the Unicode combo box -------------------------------------------------------------------------

void TCustomUNIComboBox::Create() {
  TLgrCustomCombo::Create();
  Font()->SetCharset(kUniCharset);
  FUniItems = new TComboBoxStrings(this);
  // Wide mode is set only when the combo has an edit part.
  if (FEdit) FEdit->SetWideMode(true);
}

TCustomUNIComboBox::~TCustomUNIComboBox() { delete FUniItems; }

void TCustomUNIComboBox::CreateWnd() {
  TLgrCustomCombo::CreateWnd();
  MakeUnicodeWindow(this);
  // The edit part is a window of its own and needs its own Unicode switch.
  if (FEdit && FEdit->HandleAllocated()) MakeUnicodeWindow(FEdit);
}

WideString TCustomUNIComboBox::Text() const {
  if (HasEdit() && FEdit) return FEdit->GetWideText();
  // Without an edit part the text is the selected item, or empty when nothing is selected.
  return ItemIndex() >= 0 && ItemIndex() < FUniItems->GetCount() ? FUniItems->Get(ItemIndex()) : WideString();
}

void TCustomUNIComboBox::SetText(const WideString& s) {
  if (HasEdit() && FEdit) {
    FSettingText = true;
    FEdit->SetWideText(s);
    FSettingText = false;
    return;
  }
  // With no matching item IndexOf gives -1, which clears the selection.
  SetItemIndex(FUniItems->IndexOf(s));
}

WideString TCustomUNIComboBox::SelText() const {
  if (!HasEdit() || !FEdit) return {};
  return FEdit->WideSelText();
}

void TCustomUNIComboBox::SetSelText(const WideString& s) {
  if (HasEdit() && FEdit) FEdit->SetWideSelText(s, false);
}

// A character typed into the edit part goes through the combo's key events
// as its 1252 byte, or 255 when 1252 has none, and comes back whole unless
// a handler changed it: the 8-bit key path never cuts it to a byte.
void TCustomUNIComboBox::ComboWndProc(TMessage& m, HWND childWnd) {
  try {
    // Other messages, and characters in an edit not in wide mode, take the base path unchanged.
    if (m.Msg != WM_CHAR || !FEdit || !FEdit->WideMode()) {
      if (m.Msg == WM_CHAR) DoEditCharMsg(m);
      TLgrCustomCombo::ComboWndProc(m, childWnd);
      return;
    }
    WPARAM unit = m.WParam;
    WPARAM standIn = unit;
    if (unit >= 0x80) {
      // A surrogate half has no 1252 byte of its own, so it always goes as 255, as does any
      // character that UnicodeToAnsiChar cannot map.
      int b = (unit >= 0xD800 && unit <= 0xDFFF) ? -1 : UnicodeToAnsiChar(static_cast<char32_t>(unit));
      standIn = static_cast<WPARAM>(b >= 0 ? b : 255);
    }
    m.WParam = standIn;
    DoEditCharMsg(m);
    // A handler can swallow the key; nothing is then passed to the edit.
    if (DoKeyPress(m)) return;   // swallowed
    if (m.WParam == standIn) m.WParam = unit;
    // Enter or Escape closes an open list, passing true for Enter, instead of reaching the edit.
    if ((m.WParam == 13 || m.WParam == 27) && DroppedDown()) {
      CloseList(m.WParam == 13);
      return;
    }
    FEdit->DefaultWndProc(m);
  } catch (const Exception& e) {
    if (Application) Application->ShowException(e);
    else throw;
  }
}

// A chosen item shows whole in the edit part.
void TCustomUNIComboBox::CNCommand(TMessage& m) {
  // Only a selection change is handled here; every other notification goes to the base class.
  if (m.WParamHi() != CBN_SELCHANGE) {
    TLgrCustomCombo::CNCommand(m);
    return;
  }
  // Copies the wide item into the edit part so it is not left showing the 8-bit form.
  if (ItemIndex() >= 0 && ItemIndex() < FUniItems->GetCount()) SetText(FUniItems->Get(ItemIndex()));
  if (HasEdit() && FEdit && FEdit->Focused()) FEdit->SelectAll();
  Click();
  Change();
}

void TCustomUNIComboBox::KeyPress(char& key) {
  // Only the user's handler runs; the base class's key handling is not called.
  if (OnKeyPress) OnKeyPress(this, key);
}

}  // namespace grid
