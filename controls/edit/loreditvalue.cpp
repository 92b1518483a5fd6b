// TLorEdit: the value between prefix and suffix, its text form and numbers,
// validation and the error state.
#include <algorithm>
#include <cmath>

#include "controls/edit/loredit.h"
#include "host/forms/Guards.h"
#include "host/rtl/sysutils.h"

namespace edit {

using namespace host;

// The suffix comes off only when the text ends with it: a user who typed
// over it must not lose the last characters of the value.
AnsiString TLorEdit::GetText() const {
  AnsiString t = WindowText();
  // The prefix comes off only when the window text starts with it. With prefix "$" and suffix "
  // kg", "$12 kg" gives "12", while "12 kg" keeps any leading characters the user typed.
  if (!FPrefix.empty() && t.compare(0, FPrefix.size(), FPrefix) == 0) t.erase(0, FPrefix.size());
  if (!FSuffix.empty() && t.size() >= FSuffix.size() &&
      t.compare(t.size() - FSuffix.size(), FSuffix.size(), FSuffix) == 0)
    t.resize(t.size() - FSuffix.size());
  return t;
}

// The value is cut at its first line break. An empty numeric value becomes "0" unless
// AllowNumericNullValue is set. The value is then formatted for the type and written between
// prefix and suffix.
void TLorEdit::SetText(const AnsiString& valueIn) {
  AnsiString value = valueIn;
  // A single-line value never holds a line break.
  size_t cut = value.find_first_of("\r\n");
  if (cut != AnsiString::npos) value.resize(cut);
  bool numeric = FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney || FEditType == etHex;
  if (value.empty() && !AllowNumericNullValue && numeric) value = "0";
  // A money text longer than a float keeps is dropped here, so the window keeps its previous text.
  if (FEditType == etMoney && TooLongForFloat(value)) return;
  // pdShortest takes precedence over Precision: "%g" writes 2.50 as "2.5". With precision 2,
  // etFloat writes 3.14159 as "3.14", and unreadable text becomes 0.
  if (FPrecisionDisplay == pdShortest && (FEditType == etFloat || FEditType == etMoney)) {
    value = Format("%g", {EStrToFloat(value)});
  } else if (FPrecision > 0 && !value.empty()) {
    if (FEditType == etMoney) value = FormatNumber("n", FPrecision, EStrToFloat(value));
    if (FEditType == etFloat) value = FormatNumber("f", FPrecision, EStrToFloat(value));
  }
  if (FEditType == etHex) value = AnsiUpperCase(value);
  TCustomEdit::SetText(FPrefix + value + FSuffix);
  // Text the program writes is not a user edit, so the modified flag is cleared. SetFloat and
  // SetInt set it again afterwards.
  SetModified(false);
  if (ShowURL) ApplyURL(TestURL());
}

void TLorEdit::SetTextDirect(const AnsiString& value) { TCustomEdit::SetText(value); }

void TLorEdit::SetPrefix(const AnsiString& v) {
  // The value is read while the old prefix is still set, because GetText strips only FPrefix; read
  // after the change, the old prefix would stay in the value.
  AnsiString value = GetText();
  FPrefix = v;
  TCustomEdit::SetText(value);
  SetText(value);
}

void TLorEdit::SetSuffix(const AnsiString& v) {
  AnsiString value = GetText();
  FSuffix = v;
  TCustomEdit::SetText(value);
  SetText(value);
}

// Thousand separators are removed before parsing. Unparsable, infinite or NaN text reads as 0.
double TLorEdit::EStrToFloat(std::string_view s) const {
  double v = 0;
  return TryStrToFloat(WithoutThousands(s), v) && std::isfinite(v) ? v : 0;
}

double TLorEdit::GetFloat() const {
  AnsiString v = GetText();
  switch (FEditType) {
    case etString: {
      double r = 0;
      int code = 0;
      // Val reports a non-zero code unless the whole text is a number, and any such text reads as
      // 0.
      Val(v, r, code);
      return code == 0 ? r : 0;
    }
    case etNumeric:
    // An empty text or a lone "-" (a sign typed before any digits) reads as 0.
    case etFloat: return (v.empty() || v == "-") ? 0 : EStrToFloat(v);
    case etMoney: {
      v = WithoutThousands(v);
      // A trailing decimal separator left while typing is dropped, so "12." reads as 12.
      if (!v.empty() && v.back() == DecimalSeparator) v.pop_back();
      return (v.empty() || v == "-") ? 0 : EStrToFloat(v);
    }
    case etHex: return v.empty() ? 0 : HexToInt(v);
    default: return 0;
  }
}

// Grouped digits read back as the number they show: what SetFloat writes
// with the thousand separator, GetInt reads whole.
int TLorEdit::GetInt() const {
  AnsiString v = GetText();
  int r = 0, code = 0;
  switch (FEditType) {
    case etNumeric:
    case etFloat:
    case etMoney: Val(WithoutThousands(v), r, code); return r;
    case etHex: return v.empty() ? 0 : HexToInt(v);
    default: return 0;
  }
}

void TLorEdit::SetFloat(double v) {
  // A non-finite value is written as 0.
  if (!std::isfinite(v)) v = 0;
  switch (FEditType) {
    case etString:
    // A negative precision falls back to "%g" in place of fixed decimals.
    case etFloat: SetText(FPrecision >= 0 ? FormatNumber("f", FPrecision, v) : Format("%g", {v})); break;
    case etNumeric: SetText(FormatNumber("n", FPrecision, v)); break;
    case etMoney:
      SetText(FormatNumber("f", FPrecision, v));
      AutoSeparators();
      break;
    case etHex: {
      double t = std::trunc(v);
      // The truncated value is clamped just inside the int64 range, so the cast never gets a value
      // it cannot hold.
      std::int64_t i = t >= 9.2e18 ? INT64_MAX : t <= -9.2e18 ? INT64_MIN : static_cast<std::int64_t>(t);
      SetText(IntToHex(i, 0));
      break;
    }
    default: break;
  }
  SetModified(true);
}

void TLorEdit::SetInt(int v) {
  switch (FEditType) {
    case etNumeric:
    case etFloat: SetText(IntToStr(v)); break;
    case etMoney:
      SetText(IntToStr(v));
      AutoSeparators();
      break;
    case etHex: SetText(IntToHex(v, 0)); break;
    default: break;
  }
  SetModified(true);
}

void TLorEdit::SetPrecision(int v) {
  if (v == FPrecision) return;
  // Only the string, float and money types take a precision; other types leave FPrecision as it
  // was.
  if (FEditType != etString && FEditType != etFloat && FEditType != etMoney) return;
  FPrecision = v;
  AnsiString value = GetText();
  if (value.empty() && AllowNumericNullValue) return;
  int kind = ClassifyNumber(value);
  // A text that is neither an integer nor a decimal is rewritten as 0 under the new precision.
  SetFloat(kind == nkInteger || kind == nkDecimal ? GetFloat() : 0);
}

void TLorEdit::SetPrecisionDisplay(TPrecisionDisplay v) {
  if (v == FPrecisionDisplay) return;
  FPrecisionDisplay = v;
  SetFloat(GetFloat());
}

void TLorEdit::SetAutoThousandSeparator(bool v) {
  FAutoThousandSeparator = v;
  if (FEditType == etFloat || FEditType == etMoney) AutoSeparators();
}

int TLorEdit::FixedLength(std::string_view s) const { return TypedFixedLength(TypedRules(), s); }

int TLorEdit::DecimalPos() const { return TypedDecimalPos(const_cast<TLorEdit&>(*this)); }

bool TLorEdit::AllowMin(char ch) const { return TypedAllowMin(TypedRules(), ch); }

void TLorEdit::AutoSeparators() {
  // FPrecision reads 0 while the regroup runs.
  TScopedValue noPrecision(FPrecision, 0);
  TypedRegroup(*this, FAutoThousandSeparator, GetFloat());
}

bool TLorEdit::DoValidate(const AnsiString& value) {
  // The Validating flag stops recursion when a validate handler changes the text, since that
  // re-enters Change; the nested call reports valid.
  if (Validating) return true;
  Validating = true;
  bool ok = true;
  ValidateEvent(value, ok);
  Validating = false;
  return ok;
}

void TLorEdit::ValidateEvent(const AnsiString& value, bool& IsValid) {
  if (OnValueValidate) OnValueValidate(this, value, IsValid);
}

void TLorEdit::SetError(bool v) {
  // Changes while designing or loading are ignored, and so is a repeat of the current state. The
  // colours change only when ShowError is set.
  if ((ComponentState & (csDesigning | csLoading)) || v == FError) return;
  FError = v;
  if (!ShowError) return;
  if (v) {
    SetColor(ErrorColor);
    SetFontColorQuiet(ErrorFontColor);
  } else if (Focused()) {
    // When FocusColor is clNone, the normal colour is used; the font colour changes only when
    // FocusFontColor is set.
    SetColor(FocusColor == clNone ? NormalColor : FocusColor);
    if (FocusFontColor != clNone) SetFontColorQuiet(FocusFontColor);
  } else {
    SetColor(NormalColor);
    SetFontColorQuiet(NormalFontColor);
  }
}

void TLorEdit::Change() {
  TCustomEdit::Change();
  // Every text change outside loading revalidates, so the error state follows the current value.
  if (!(ComponentState & csLoading) && ShowError) SetError(!DoValidate(GetText()));
}

}  // namespace edit
