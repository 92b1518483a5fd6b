// TLorEdit: construction, the character filter and the keys.
#include "controls/edit/loredit.h"

#include <algorithm>

#include "host/forms/Forms.h"
#include "host/rtl/sysutils.h"

namespace edit {

using namespace host;

namespace {
// Bit 0x8000 of GetKeyState's result is set while the key is held, so this answers whether Ctrl
// was down when the message arrived.
bool CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
}  // namespace

TLorEdit::TLorEdit(TComponent* owner) : TCustomEdit(owner) {}

void TLorEdit::Create() {
  TCustomEdit::Create();
  NormalFontColor = Font()->GetColor();
  FPersistence = new TPersistence();
  FLabelFont = new TFont();
  FLabelFont->OnChange = [this](TObject* s) { LabelFontChange(s); };
  // The lookup popup exists only at run time; at design time FLookupPopup stays null, and
  // WMKeyDown checks it before use.
  if (!(ComponentState & csDesigning)) {
    FLookupPopup = New<TListHintWindow>(this);
    FLookupPopup->OnKeyPress = [this](TObject* s, char& key) { ListKeyPress(s, key); };
    FLookupPopup->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
      ListMouseUp(s, b, sh, x, y);
    };
  }
  FLookup = new TLookupSettings();
}

// Only the three objects made with new are deleted; the popup, made with the edit as owner, is not
// deleted here.
TLorEdit::~TLorEdit() {
  delete FLabelFont;
  delete FPersistence;
  delete FLookup;
}

void TLorEdit::Loaded() {
  TCustomEdit::Loaded();
  if (!(ComponentState & csDesigning)) Init();
  // A positive LoadedHeight replaces the height once loading has ended, before the persisted value
  // is read.
  if (LoadedHeight > 0) SetBounds(Left(), Top(), Width(), LoadedHeight);
  if (!(ComponentState & csDesigning)) LoadPersist();
  UpdateLabel();
  LabelFollowsFont = ParentFont();
}

unsigned TLorEdit::GetVersionNr() const { return (2u << 24) | (8u << 16) | (5u << 8) | 0u; }

AnsiString TLorEdit::Version() const {
  unsigned v = GetVersionNr();
  return IntToStr(v >> 24) + "." + IntToStr((v >> 16) & 0xFF) + "." + IntToStr((v >> 8) & 0xFF) + "." +
         IntToStr(v & 0xFF);
}

void TLorEdit::SetEditType(TLorEditType v) {
  if (v == FEditType) return;
  FEditType = v;
  // A password edit shows '*' and loses Esc-undo; a window that already exists is recreated.
  if (v == etPassword) {
    SetPasswordChar('*');
    FCanUndo = false;
    if (HandleAllocated()) RecreateWnd();
  } else {
    SetPasswordChar(0);
  }
  AnsiString value = GetText();
  // An empty text is left alone only when AllowNumericNullValue is set; otherwise a text whose
  // kind the new type cannot hold becomes 0, e.g. any non-nkInteger text in etNumeric.
  if (!value.empty() || !AllowNumericNullValue) {
    int kind = ClassifyNumber(value);
    switch (v) {
      case etNumeric: if (kind != nkInteger) SetInt(0); break;
      case etFloat:
      case etMoney: if (kind != nkInteger && kind != nkDecimal) SetFloat(0); break;
      case etHex: if (kind != nkInteger && kind != nkHex) SetInt(0); break;
      default: break;
    }
  }
  if ((ComponentState & csDesigning) && v == etFloat && FPrecision == 0) SetPrecision(2);
}

void TLorEdit::SetCanUndo(bool v) {
  // A password edit never gets undo, whatever is asked.
  if (FEditType == etPassword) v = false;
  if (v == FCanUndo) return;
  FCanUndo = v;
  if (HandleAllocated()) RecreateWnd();
  // Widening by one pixel and back makes the bounds be applied again while leaving the final size
  // unchanged.
  SetBounds(Left(), Top(), Width() + 1, Height());
  SetBounds(Left(), Top(), Width() - 1, Height());
}

void TLorEdit::SetEditAlign(TEditAlign v) {
  if (v == FEditAlign) return;
  FEditAlign = v;
  if (HandleAllocated()) RecreateWnd();
  SetBounds(Left(), Top(), Width() + 1, Height());
  SetBounds(Left(), Top(), Width() - 1, Height());
}

// Every rewrite the filter makes goes through here, so a read-only edit
// keeps its text as the window keeps it for typed characters.
void TLorEdit::SetWindowText(const AnsiString& s) {
  if (ReadOnly()) return;
  TCustomEdit::SetText(s);
}

void TLorEdit::FinishChar() {
  AnsiString value = GetText();
  // With no selection and the caret at LengthLimit, a posted Tab moves on once this character has
  // been handled.
  if (TabOnFullLength && LengthLimit > 0 && FixedLength(value) > LengthLimit && SelLength() == 0 &&
      SelStart() == LengthLimit && HandleAllocated())
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  if (Modified()) SetModified(true);
  UpdateLookup();
}

TTypedRules TLorEdit::TypedRules() const {
  TTypedRules r;
  r.EditType = FEditType;
  r.Precision = FPrecision;
  r.LengthLimit = LengthLimit;
  r.Signed = Signed;
  r.CanUndo = FCanUndo;
  r.ForwardSpecialKeys = ForwardSpecialKeys;
  r.ExcelStyleDecimalSeparator = ExcelStyleDecimalSeparator;
  r.Prefix = FPrefix;
  r.Suffix = FSuffix;
  r.ValidChars = ValidChars;
  return r;
}

// Every WM_CHAR goes through the shared typed-input filter, which asks TypedRules and the Typed*
// hooks.
void TLorEdit::WMChar(TMessage& m) { TypedChar(*this, m); }

void TLorEdit::WMKeyDown(TMessage& m) {
  WORD key = static_cast<WORD>(m.WParam);
  bool ctrl = CtrlDown();
  bool popup = FLookupPopup && FLookupPopup->Visible();
  // Return with the popup open takes the lookup entry before ReturnIsTab or any typed rule sees
  // it.
  if (key == VK_RETURN && popup) {
    DoneLookup();
    return;
  }
  // Ctrl+Tab and Ctrl+Return skip every rule below and go straight to the base edit.
  if ((key == VK_TAB || key == VK_RETURN) && ctrl) {
    TCustomEdit::WMKeyDown(m);
    return;
  }
  if (popup && (key == VK_HOME || key == VK_END || key == VK_NEXT || key == VK_PRIOR)) {
    int n = FLookupPopup->Items()->Count(), i = FLookupPopup->ItemIndex(), dc = FLookup->DisplayCount;
    if (key == VK_HOME) i = 0;
    if (key == VK_END) i = n - 1;
    // With 10 items, index 3 and DisplayCount 4, PageDown gives 7, then 9; PageUp from 3 gives 0
    // since 3 <= 4.
    if (key == VK_NEXT) i = std::min(i + dc, n - 1);
    if (key == VK_PRIOR) i = i <= dc ? 0 : i - dc;
    FLookupPopup->SetItemIndex(i);
    // The key ends here, so the edit's caret does not move.
    m.Result = 1;
    return;
  }
  if (key == VK_RETURN && ReturnIsTab) {
    key = VK_TAB;
    m.WParam = key;
    if (Visible() && HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  // A true answer means the typed rules consumed the key.
  if (TypedKeyRules(*this, m)) return;
  if ((key == VK_UP || key == VK_DOWN) && popup) {
    int i = FLookupPopup->ItemIndex() + (key == VK_UP ? -1 : 1);
    FLookupPopup->SetItemIndex(std::clamp(i, 0, std::max(0, FLookupPopup->Items()->Count() - 1)));
    // The arrow is cleared so the base handler leaves the caret alone.
    m.WParam = 0;
  }
  TCustomEdit::WMKeyDown(m);
  // The typed code gets the key after any Return-to-Tab rewrite.
  TypedKeyDone(*this, key);
}

void TLorEdit::CMWantSpecialKey(TMessage& m) {
  TCustomForm* form = GetParentForm();
  if (!form) return;
  // Exactly one special key is swallowed, and the base handler is not called for it.
  if (IgnoreNextSpecialKey) {
    IgnoreNextSpecialKey = false;
    return;
  }
  WORD key = static_cast<WORD>(m.WParam);
  // With KeyPreview on, the form handles these keys and the edit leaves them.
  if (!form->KeyPreview) {
    // Esc restores the text and font colour saved at focus, selects all and clears the modified
    // flag.
    if (key == VK_ESCAPE && FCanUndo) {
      SetText(FocusText);
      Font()->SetColor(FocusFontColor);
      SelectAll();
      SetModified(false);
      TypedEscapeUsedUp(m);
      if (ForwardSpecialKeys && Parent()) {
        PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessage(Parent()->Handle(), WM_KEYUP, VK_ESCAPE, 0);
      }
    } else if (key == VK_RETURN && ForwardSpecialKeys && Parent() && Parent()->HandleAllocated() &&
               GetFocus() == Parent()->Handle()) {
      PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_RETURN, 0);
      PostMessage(Parent()->Handle(), WM_KEYUP, VK_RETURN, 0);
    }
  }
  TCustomEdit::CMWantSpecialKey(m);
}

}  // namespace edit
