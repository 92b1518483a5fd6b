// TLorEdit: construction, the character filter and the keys.
#include "controls/edit/loredit.h"

#include <algorithm>

#include "host/forms/Forms.h"
#include "host/rtl/sysutils.h"

namespace edit {

using namespace host;

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool IsRangeSep(char c) { return c == ',' || c == '-' || c == ';'; }
}  // namespace

TLorEdit::TLorEdit(TComponent* owner) : TCustomEdit(owner) {}

void TLorEdit::Create() {
  TCustomEdit::Create();
  NormalFontColor = Font()->GetColor();
  FPersistence = new TPersistence();
  FLabelFont = new TFont();
  FLabelFont->OnChange = [this](TObject* s) { LabelFontChange(s); };
  if (!(ComponentState & csDesigning)) {
    FLookupPopup = New<TListHintWindow>(this);
    FLookupPopup->OnChoose = [this] { DoneLookup(); };
  }
  FLookup = new TLookupSettings();
}

TLorEdit::~TLorEdit() {
  delete FLabelFont;
  delete FPersistence;
  delete FLookup;
}

void TLorEdit::Loaded() {
  TCustomEdit::Loaded();
  if (!(ComponentState & csDesigning)) Init();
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
  if (v == etPassword) {
    SetPasswordChar('*');
    FCanUndo = false;
    if (HandleAllocated()) RecreateWnd();
  } else {
    SetPasswordChar(0);
  }
  AnsiString value = GetText();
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
  if (FEditType == etPassword) v = false;
  if (v == FCanUndo) return;
  FCanUndo = v;
  if (HandleAllocated()) RecreateWnd();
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

void TLorEdit::ToggleSign(bool keepPrecision) {
  int saved = FPrecision;
  if (keepPrecision) FPrecision = 0;
  AnsiString value = GetText();
  int p = SelStart();
  if (value.find('-') != AnsiString::npos) {
    value.erase(0, 1);
    SetWindowText(FPrefix + value + FSuffix);
    SetSelStart(p > 0 && p > PrefixLen() ? p - 1 : PrefixLen());
    if (keepPrecision) SetModified(true);
  } else {
    SetWindowText(FPrefix + "-" + value + FSuffix);
    SetSelStart(p + 1);
    SetModified(true);
  }
  FPrecision = saved;
}

// The mixed-case rewrite follows a character that already raised its own
// change; the rewrite itself is not a second change.
void TLorEdit::MixedCaseRewrite(int caret) {
  AnsiString mixed = MixedCase(GetText());
  if (mixed != GetText()) {
    SuppressChangeOnce = true;
    SetWindowText(FPrefix + mixed + FSuffix);
    SuppressChangeOnce = false;
  }
  SetSelStart(caret);
}

bool TLorEdit::PrecisionReached(const AnsiString& s, int pos) const {
  int k = pos - PrefixLen();
  size_t d0 = s.find(DecimalSeparator);
  if (FPrecision <= 0 || d0 == AnsiString::npos) return false;
  int len = static_cast<int>(s.size()), d = static_cast<int>(d0) + 1;
  return len - k <= FPrecision && d <= k && len - d >= FPrecision;
}

bool TLorEdit::ThousandSeparatorMisplaced(const AnsiString& sIn, int pos) const {
  AnsiString s = sIn;
  int k = pos - PrefixLen();
  int m = static_cast<int>(s.size());
  if (s.find(ThousandSeparator) == AnsiString::npos) return false;
  // Bounded: each round deletes at least one character.
  for (size_t t0; (t0 = s.find(ThousandSeparator)) != AnsiString::npos;) {
    int t = static_cast<int>(t0) + 1;
    int d = std::abs(t - k);
    m = std::min(m, d);
    if (d < 3) return true;
    if (t < k) k -= t;
    s.erase(0, static_cast<size_t>(t));
  }
  return m > 3;
}

void TLorEdit::FinishChar() {
  AnsiString value = GetText();
  if (TabOnFullLength && LengthLimit > 0 && FixedLength(value) > LengthLimit && SelLength() == 0 &&
      SelStart() == LengthLimit && HandleAllocated())
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  if (Modified()) SetModified(true);
  UpdateLookup();
}

void TLorEdit::WMChar(TMessage& m) {
  char ch = static_cast<char>(m.WParam);
  unsigned char uc = static_cast<unsigned char>(ch);
  bool ctrl = CtrlDown();
  AnsiString value = GetText();
  auto passOn = [&] {
    m.WParam = uc;
    TCustomEdit::WMChar(m);
  };
  // Typing over the whole value is one change like any other; only the
  // filter's own rewrites are kept from raising a second one.
  if (uc == 13 && ctrl) {
    m.WParam = 0;
    m.Result = 1;
    return;
  }
  if (uc == 13) {
    char local = 13;
    if (OnKeyPress) OnKeyPress(this, local);
    m.WParam = 0;
    if (!ForwardSpecialKeys && Parent()) {
      PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_RETURN, 0);
      TCustomForm* f = GetParentForm();
      if (f && f->KeyPreview) TCustomEdit::WMChar(m);
      else PostMessage(Parent()->Handle(), WM_KEYUP, VK_RETURN, 0);
    }
    return;
  }
  if (uc == 27 && !ForwardSpecialKeys && Parent()) {
    TCustomForm* f = GetParentForm();
    if (f && f->KeyPreview) {
      passOn();
      return;
    }
    PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessage(Parent()->Handle(), WM_KEYUP, VK_ESCAPE, 0);
  }
  if (uc == 27 && !FCanUndo) {
    passOn();
    return;
  }
  if (ctrl && (uc == 3 || uc == 22 || uc == 24)) {
    passOn();
    return;
  }
  if (ExcelStyleDecimalSeparator && (uc == '.' || uc == ',') && (m.LParam & (1 << 22))) {
    ch = DecimalSeparator;
    uc = static_cast<unsigned char>(ch);
  }
  if (uc == 8 && !FPrefix.empty() && SelLength() == 0 && SelStart() <= PrefixLen()) return;
  if (LengthLimit > 0 && FixedLength(value) > LengthLimit && SelLength() == 0 && SelStart() < DecimalPos() &&
      uc != 8 && ch != DecimalSeparator && !AllowMin(ch))
    return;
  if (uc == 8) {
    int s = SelStart() - PrefixLen(), l = SelLength();
    AnsiString after = value;
    if (l > 0) after.erase(static_cast<size_t>(std::clamp(s, 0, int(after.size()))), static_cast<size_t>(l));
    else if (s > 0 && s <= int(after.size())) after.erase(static_cast<size_t>(s - 1), 1);
    if (after != value) SetModified(true);
    passOn();
    if (GetText().empty() && !after.empty()) Change();
    return;
  }
  if (ctrl && uc == 10) return;
  bool numericType = FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney;
  if (numericType && !Signed && ch == '-') return;

  switch (FEditType) {
    case etString:
    case etPassword:
      SetModified(true);
      passOn();
      break;
    case etUppercase:
    case etLowerCase: {
      AnsiString one(1, ch);
      one = FEditType == etUppercase ? AnsiUpperCase(one) : AnsiLowerCase(one);
      uc = static_cast<unsigned char>(one[0]);
      passOn();
      break;
    }
    case etMixedCase: {
      int caret = SelStart();
      passOn();
      if (uc >= 32) MixedCaseRewrite(caret + 1);
      break;
    }
    case etAlphaNumeric:
      if (uc == 8 || uc == 9 || uc == 13 || IsDigit(ch) || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
        SetModified(true);
        passOn();
      }
      break;
    case etValidChars:
      if ((uc != 0 && ValidChars.find(ch) != AnsiString::npos) || uc == 8) {
        SetModified(true);
        passOn();
      }
      break;
    case etHex:
      // No sign: HexToInt reads "-" as a zero digit, so "-1" would read as 1.
      if (uc == 8 || uc == 9 || uc == 13 || IsDigit(ch) || (ch >= 'A' && ch <= 'F') ||
          (ch >= 'a' && ch <= 'f')) {
        SetModified(true);
        passOn();
      }
      break;
    case etRange:
      if (uc == 8 || uc == 9 || uc == 13 || IsRangeSep(ch) || IsDigit(ch)) {
        SetModified(true);
        if (IsRangeSep(ch)) {
          AnsiString t = WindowText();
          int p = SelStart();
          if (p <= PrefixLen()) return;
          if (p > 0 && IsRangeSep(t[size_t(p - 1)])) return;
          if (p < int(t.size()) && IsRangeSep(t[size_t(p)])) return;
        }
        passOn();
      }
      break;
    case etNumeric:
      if (ch == '-') {
        if (SelLength() == int(value.size())) {
          SetWindowText(FPrefix + "-" + FSuffix);
          SetSelStart(PrefixLen() + 1);
          return;
        }
        ToggleSign(false);
        break;
      }
      if (uc == 8 || uc == 9 || uc == 13 || IsDigit(ch) || (GetKeyState(VK_RCONTROL) & 0x8000) ||
          (GetKeyState(VK_LCONTROL) & 0x8000) || ctrl)
        passOn();
      break;
    case etFloat:
    case etMoney:
      if (!FloatChar(m, ch, value)) return;
      break;
  }
  FinishChar();
}

// The float and money filter; false when the character stops the handler
// without the finishing steps.
bool TLorEdit::FloatChar(TMessage& m, char ch, const AnsiString& value) {
  unsigned char uc = static_cast<unsigned char>(ch);
  bool money = FEditType == etMoney;
  if (!money && (ch == ',' || ch == '.') && ch != DecimalSeparator && ch != ThousandSeparator) return false;
  if (money && ch == DecimalSeparator && (value.find(DecimalSeparator) != AnsiString::npos || FPrecision == 0)) {
    if (FPrecision > 0 && SelLength() == int(value.size())) SetText(AnsiString("0") + DecimalSeparator + "0");
    if (FPrecision > 0) SelectAfterDecimal();
    return false;
  }
  bool accepted = uc == 8 || uc == 9 || uc == 13 || ch == '-' || IsDigit(ch) ||
                  (money ? ch == DecimalSeparator : (ch == ',' || ch == '.'));
  if (!accepted) return true;
  // A money value with more digits than a float keeps would be regrouped
  // into other digits: the digit is refused instead.
  if (money && ch >= '0' && ch <= '9' && SelLength() == 0 && TooLongForFloat(value + ch)) return false;
  AnsiString sel = SelText();
  if (!money && ch == DecimalSeparator && sel.find(DecimalSeparator) == AnsiString::npos &&
      (value.find(DecimalSeparator) != AnsiString::npos || FPrecision == 0)) {
    if (FPrecision > 0) SelectAfterDecimal();
    return false;
  }
  if (!money && ch == ',' && ThousandSeparator != ',') {
    AnsiString outside = value;
    int s = SelStart() - PrefixLen();
    if (s >= 0 && s <= int(outside.size())) outside.erase(size_t(s), size_t(SelLength()));
    if (outside.find(',') != AnsiString::npos) return false;
  }
  if ((ch == ThousandSeparator || ch == DecimalSeparator) && ThousandSeparatorMisplaced(value, SelStart()))
    return false;
  if (PrecisionReached(value, SelStart()) && (IsDigit(ch) || ch == DecimalSeparator) && SelLength() == 0) {
    if (FPrecision <= 0 || SelStart() < DecimalPos() || !IsDigit(ch) || SelStart() >= ValueEnd()) return false;
    SetSelLength(1);
  }
  if (SelStart() == 0 && value.empty() && ch == DecimalSeparator) {
    SetWindowText(FPrefix + "0" + AnsiString(1, DecimalSeparator) + FSuffix);
    SetSelStart(PrefixLen() + 2);
    SetModified(true);
    return false;
  }
  if (ch == '-' && SelLength() == 0) {
    ToggleSign(true);
    return false;
  }
  m.WParam = uc;
  TCustomEdit::WMChar(m);
  AnsiString now = GetText();
  if (money && !now.empty() && now != "-" && ch != DecimalSeparator) {
    if (Modified()) SetModified(true);
    AutoSeparators();
  }
  return true;
}

void TLorEdit::WMKeyDown(TMessage& m) {
  WORD key = static_cast<WORD>(m.WParam);
  bool shift = ShiftDown(), ctrl = CtrlDown();
  bool popup = FLookupPopup && FLookupPopup->Visible();
  int selEnd = SelStart() + SelLength();
  int valueEnd = ValueEnd();
  auto cleared = [&] {
    m.WParam = 0;
    m.Result = 0;
  };
  if (key == VK_RETURN && popup) {
    DoneLookup();
    return;
  }
  if ((key == VK_TAB || key == VK_RETURN) && ctrl) {
    TCustomEdit::WMKeyDown(m);
    return;
  }
  if (popup && (key == VK_HOME || key == VK_END || key == VK_NEXT || key == VK_PRIOR)) {
    int n = FLookupPopup->Items()->Count(), i = FLookupPopup->ItemIndex(), dc = FLookup->DisplayCount;
    if (key == VK_HOME) i = 0;
    if (key == VK_END) i = n - 1;
    if (key == VK_NEXT) i = std::min(i + dc, n - 1);
    if (key == VK_PRIOR) i = i <= dc ? 0 : i - dc;
    FLookupPopup->SetItemIndex(i);
    m.Result = 1;
    return;
  }
  if (key == VK_RETURN && ReturnIsTab) {
    key = VK_TAB;
    m.WParam = key;
    if (Visible() && HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  if (key == VK_RIGHT && !FSuffix.empty() && selEnd >= valueEnd) return cleared();
  if (key == VK_DELETE && !FSuffix.empty() && selEnd >= valueEnd) {
    if (SelLength() == 0) return cleared();
    SetModified(true);
  }
  if (key == VK_LEFT && !FPrefix.empty() && selEnd <= PrefixLen()) return cleared();
  if (key == VK_END && !FSuffix.empty()) {
    if (shift) SendMessage(Handle(), EM_SETSEL, SelStart(), valueEnd);
    else SetSelStart(valueEnd);
    return cleared();
  }
  if (key == VK_HOME && !FPrefix.empty()) {
    if (shift) SendMessage(Handle(), EM_SETSEL, valueEnd, PrefixLen());
    else SetSelStart(PrefixLen());
    return cleared();
  }
  if (key == VK_BACK && !FPrefix.empty()) {
    if (SelStart() <= PrefixLen() + 1) return cleared();
    SetModified(true);
  }
  if (key == VK_DELETE && SelStart() >= PrefixLen()) {
    AnsiString v = GetText();
    int s = SelStart() - PrefixLen();
    if (s <= int(v.size())) v.erase(size_t(s), size_t(SelLength() > 0 ? SelLength() : 1));
    if (LengthLimit > 0 && FixedLength(v) - 1 > LengthLimit) return cleared();
    SetModified(true);
  }
  if ((key == VK_UP || key == VK_DOWN) && popup) {
    int i = FLookupPopup->ItemIndex() + (key == VK_UP ? -1 : 1);
    FLookupPopup->SetItemIndex(std::clamp(i, 0, std::max(0, FLookupPopup->Items()->Count() - 1)));
    m.WParam = 0;
  }
  TCustomEdit::WMKeyDown(m);
  if (key == VK_DELETE && FEditType == etMoney) AutoSeparators();
  if (!FPrefix.empty() && SelStart() < PrefixLen()) SetSelStart(PrefixLen());
}

void TLorEdit::CMWantSpecialKey(TMessage& m) {
  TCustomForm* form = GetParentForm();
  if (!form) return;
  if (IgnoreNextSpecialKey) {
    IgnoreNextSpecialKey = false;
    return;
  }
  WORD key = static_cast<WORD>(m.WParam);
  if (!form->KeyPreview) {
    if (key == VK_ESCAPE && FCanUndo) {
      SetText(FocusText);
      Font()->SetColor(FocusFontColor);
      SelectAll();
      SetModified(false);
      m.WParam = 0;
      m.Result = 0;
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
