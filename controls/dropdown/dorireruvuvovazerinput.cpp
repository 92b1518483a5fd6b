// The drop-down edit's typed input: the value between prefix and suffix,
// its text form by the edit type, numbers, selection and the modified flag.
// The number rules are the typed edit's (controls/edit/loredit.h).
#include <algorithm>
#include <cmath>

#include "controls/dropdown/dorireruvuvovazer.h"
#include "controls/edit/loredit.h"
#include "host/forms/Guards.h"
#include "host/rtl/sysutils.h"

namespace dropdown {

using namespace host;
using edit::FormatNumber;
using edit::WithoutThousands;

namespace {
// etRange is not counted as a numeric type.
bool IsNumericType(TDropDownEditType t) { return t == etNumeric || t == etFloat || t == etMoney || t == etHex; }
}  // namespace

// The suffix comes off by its length, as the grid's editors expect of it.
AnsiString TDorIreruvUvovAzer::GetText() const {
  AnsiString t = WindowText();
  // The prefix is stripped only when the text starts with it. The suffix is cut by its length
  // without comparing it. For example, with prefix "$" and suffix " kg", "$12 kg" gives "12"; a
  // text shorter than the suffix gives "".
  if (!FPrefix.empty() && t.compare(0, FPrefix.size(), FPrefix) == 0) t.erase(0, FPrefix.size());
  if (!FSuffix.empty()) t.resize(t.size() >= FSuffix.size() ? t.size() - FSuffix.size() : 0);
  return t;
}

// Writes the whole window text with no formatting. RevertText and the modified flag are left as
// they are.
void TDorIreruvUvovAzer::SetWindowText(const AnsiString& s) { TCustomEdit::SetText(s); }

// Writes the value raw: no prefix, suffix, type formatting or RevertText update.
void TDorIreruvUvovAzer::SetTextDirect(const AnsiString& Value) { TCustomEdit::SetText(Value); }

void TDorIreruvUvovAzer::SetText(const AnsiString& ValueIn) {
  AnsiString value = ValueIn;
  // An empty text is no number: each numeric type shows 0 for it.
  if (IsNumericType(FEditType) && value.empty()) value = "0";
  // Only float and money are formatted by precision. The "Error" text is left as it is.
  if (FPrecision > 0 && !value.empty() && value != "Error") {
    if (FEditType == etMoney) value = FormatNumber("n", FPrecision, EStrToFloat(value));
    if (FEditType == etFloat) value = FormatNumber("f", FPrecision, EStrToFloat(value));
  }
  if (FEditType == etHex) value = AnsiUpperCase(value);
  SetWindowText(FPrefix + value + FSuffix);
  // RevertText keeps the formatted value without prefix and suffix. Every SetText clears the
  // modified flag.
  FRevertText = value;
  SetModified(false);
}

void TDorIreruvUvovAzer::SetPrefix(const AnsiString& v) {
  // The value is read while the old prefix still applies, then rewritten with the new one.
  // SetSuffix works the same way.
  AnsiString value = GetText();
  FPrefix = v;
  SetText(value);
}

void TDorIreruvUvovAzer::SetSuffix(const AnsiString& v) {
  AnsiString value = GetText();
  FSuffix = v;
  SetText(value);
}

void TDorIreruvUvovAzer::SetEditType(TDropDownEditType v) {
  if (v == FEditType) return;
  FEditType = v;
  if (v == etPassword) {
    SetPasswordChar('*');
    FCanUndo = false;
    // The window is recreated so that an existing handle takes the password character.
    if (HandleAllocated()) RecreateWnd();
  } else if (PasswordChar() == '*') {
    SetPasswordChar(0);
  }
  AnsiString value = GetText();
  int kind = edit::ClassifyNumber(value);
  // The current text is converted to the new type. Numeric keeps an integer, hex keeps a hex or
  // integer value, and float or money keep an integer or decimal. Anything else becomes 0. The
  // other types keep the text unchanged.
  switch (v) {
    case etNumeric: SetInt(kind == edit::nkInteger ? GetInt() : 0); break;
    case etHex: SetInt(kind == edit::nkHex || kind == edit::nkInteger ? GetInt() : 0); break;
    case etFloat:
    case etMoney: SetFloat(kind == edit::nkInteger || kind == edit::nkDecimal ? GetFloat() : 0); break;
    default: break;
  }
  // At design time, a float with no precision gets 2 decimals.
  if ((ComponentState & csDesigning) && v == etFloat && FPrecision == 0) SetPrecision(2);
}

void TDorIreruvUvovAzer::SetPrecision(int v) {
  if (v == FPrecision) return;
  FPrecision = v;
  // A precision change reformats only float and money. An unparsable text becomes 0.
  if (FEditType != etFloat && FEditType != etMoney) return;
  int kind = edit::ClassifyNumber(GetText());
  SetFloat(kind == edit::nkInteger || kind == edit::nkDecimal ? GetFloat() : 0);
}

void TDorIreruvUvovAzer::SetAutoThousandSeparator(bool v) {
  if (v == FAutoThousandSeparator) return;
  FAutoThousandSeparator = v;
  // Only money is reformatted when the thousand-separator setting changes.
  if (FEditType == etMoney) SetText(GetText());
}

// A text that is no number reads as 0, as the typed edit reads it: the
// conversion error would otherwise escape from a focus change or a paint.
double TDorIreruvUvovAzer::EStrToFloat(std::string_view s) const {
  double v = 0;
  return TryStrToFloat(WithoutThousands(s), v) && std::isfinite(v) ? v : 0;
}

double TDorIreruvUvovAzer::GetFloat() const {
  AnsiString v = GetText();
  // An empty text, a lone minus sign or "Error" all read as 0.
  if (v.empty() || v == "-" || v == "Error") return 0;
  switch (FEditType) {
    case etHex: return edit::HexToInt(v);
    case etString: {
      double r = 0;
      int code = 0;
      // The string type parses with Val, and any parse failure gives 0.
      Val(v, r, code);
      return code == 0 ? r : 0;
    }
    default: return EStrToFloat(v);
  }
}

int TDorIreruvUvovAzer::GetInt() const {
  AnsiString v = GetText();
  if (FEditType == etHex) return v.empty() ? 0 : edit::HexToInt(v);
  int r = 0, code = 0;
  // Thousand separators are removed before parsing. A failed parse gives 0.
  Val(WithoutThousands(v), r, code);
  return code == 0 ? r : 0;
}

void TDorIreruvUvovAzer::SetFloat(double v) {
  if (!std::isfinite(v)) v = 0;
  switch (FEditType) {
    // The value is clamped inside the 64-bit integer range before truncation, so the cast stays
    // defined.
    case etHex: SetText(IntToHex(static_cast<std::int64_t>(std::trunc(std::clamp(v, -9.2e18, 9.2e18))), 0)); break;
    // Money without precision uses the "f" format instead of "n".
    case etMoney: SetText(FormatNumber(FPrecision > 0 ? "n" : "f", FPrecision, v)); break;
    default: SetText(FormatNumber("f", FPrecision, v)); break;
  }
}

void TDorIreruvUvovAzer::SetInt(int v) { SetText(FEditType == etHex ? IntToHex(v, 0) : IntToStr(v)); }

void TDorIreruvUvovAzer::SetModified(bool v) {
  // The flag is left unchanged while loading, while the editor is disabled, or while the edit is
  // read-only.
  if (IsLoading() || !FEditorEnabled || ReadOnly()) return;
  FModifiedOwn = v;
  TCustomEdit::SetModified(v);
}

// The whole value between prefix and suffix; there is no URL rule here.
void TDorIreruvUvovAzer::SelectAll() {
  // The selection starts after the prefix and covers the value, so the suffix is never selected.
  SetSelStart(static_cast<int>(FPrefix.size()));
  SetSelLength(static_cast<int>(GetText().size()));
}

void TDorIreruvUvovAzer::SelectBeforeDecimal() {
  // Only moves the caret: to the decimal separator, or to the start of the value when there is
  // none.
  size_t d = GetText().find(DecimalSeparator);
  SetSelStart(static_cast<int>(FPrefix.size()) + (d == AnsiString::npos ? 0 : int(d)));
}

void TDorIreruvUvovAzer::SelectAfterDecimal() { edit::TypedSelectAfterDecimal(*this); }

void TDorIreruvUvovAzer::AutoSeparators() {
  TScopedValue noPrecision(FPrecision, 0);
  edit::TypedRegroup(*this, FAutoThousandSeparator, GetFloat());
}

edit::TTypedRules TDorIreruvUvovAzer::TypedRules() const {
  edit::TTypedRules r;
  // This cast depends on the two enums sharing the same order.
  r.EditType = static_cast<edit::TLorEditType>(FEditType);
  r.Precision = FPrecision;
  r.LengthLimit = LengthLimit;
  r.Signed = Signed;
  r.CanUndo = FCanUndo;
  r.ForwardSpecialKeys = true;
  r.ExcelStyleDecimalSeparator = ExcelStyleDecimalSeparator;
  r.BackspaceSetsModified = false;
  r.ShiftCaseMixed = true;
  r.Prefix = FPrefix;
  r.Suffix = FSuffix;
  r.ValidChars = ValidChars;
  return r;
}

void TDorIreruvUvovAzer::TypedFinishChar() {
  // The typed edit's modified flag is copied into the own flag only when it is set.
  if (TCustomEdit::Modified()) SetModified(true);
  UpdateLookup();
}

bool TDorIreruvUvovAzer::TypedAllowPaste(const AnsiString& value) {
  bool allow = true;
  if (OnClipboardPaste) OnClipboardPaste(this, value, allow);
  return allow;
}

// A non-editable drop-down takes no typing at all; otherwise the typed
// edit's filter decides.
void TDorIreruvUvovAzer::WMChar(TMessage& m) {
  if (!FEditorEnabled) return;
  edit::TypedChar(*this, m);
}

void TDorIreruvUvovAzer::WMKillFocus(TMessage& m) {
  if (IsLoading()) return;
  bool mod = FModifiedOwn;
  // Float and money with a precision are reformatted when focus leaves. The modified flag is
  // restored afterwards because SetText clears it.
  if (FPrecision > 0 && (FEditType == etFloat || FEditType == etMoney) &&
      (!GetText().empty() || !AllowNumericNullValue)) {
    SetFloat(GetFloat());
    SetModified(mod);
  }
  // An empty numeric, float or money value becomes 0 unless a null value is allowed.
  if (GetText().empty() && !AllowNumericNullValue) {
    if (FEditType == etNumeric) SetText("0");
    else if (FEditType == etFloat || FEditType == etMoney) SetFloat(0);
  }
  TCustomMaskEdit::WMKillFocus(m);
  if (!FEditorEnabled) Invalidate();
}

void TDorIreruvUvovAzer::WMCut(TMessage& m) {
  if (!FEditorEnabled || ReadOnly()) return;
  // The flag stops the copy that the base cut performs from raising OnClipboardCopy. The
  // OnClipboardCut handler can veto the cut.
  CuttingToClipboard = true;
  bool allow = true;
  if (OnClipboardCut) OnClipboardCut(this, SelText(), allow);
  if (allow) TCustomMaskEdit::WMCut(m);
  CuttingToClipboard = false;
}

void TDorIreruvUvovAzer::WMCopy(TMessage& m) {
  bool allow = true;
  // During a cut, only OnClipboardCut is raised. The flag is reset here as well.
  if (OnClipboardCopy && !CuttingToClipboard) OnClipboardCopy(this, SelText(), allow);
  CuttingToClipboard = false;
  if (allow) TCustomMaskEdit::WMCopy(m);
}

void TDorIreruvUvovAzer::WMPaste(TMessage& m) {
  (void)m;
  if (!FEditorEnabled) return;
  edit::TypedPaste(*this);
}

void TDorIreruvUvovAzer::CNCommand(TMessage& m) {
  // Swallows exactly one change notice after SuppressChangeOnce is set, then clears the flag.
  if (HiWord(static_cast<DWORD>(m.WParam)) == EN_CHANGE && SuppressChangeOnce) {
    SuppressChangeOnce = false;
    return;
  }
  TCustomMaskEdit::CNCommand(m);
}

}  // namespace dropdown
