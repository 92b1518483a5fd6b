#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "controls/dropdown/daduriraruduvuvuzavoz.h"
#include "host/rtl/sysutils.h"

namespace dropdown {

using namespace host;

namespace {

// Digits of a typed operand beyond what the accumulator holds exactly.
constexpr size_t kMaxEntryDigits = 18;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number text in the locale's separators to long double; false for
// anything else (an empty text, "-", "Error", "1x").
bool ReadNumber(std::string_view text, long double& v) {
  std::string plain;
  for (char c : text) {
    if (c == ThousandSeparator) continue;
    plain += c == DecimalSeparator ? '.' : c;
  }
  if (plain.empty()) return false;
  for (char c : plain)
    if (!IsDigit(c) && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') return false;
  char* end = nullptr;
  v = std::strtold(plain.c_str(), &end);
  return end == plain.c_str() + plain.size() && std::isfinite(v);
}

// "1234567.5" with C separators to the locale's, the integer part grouped.
std::string Localize(std::string s, bool group) {
  size_t point = s.find('.');
  if (point != std::string::npos) s[point] = DecimalSeparator;
  if (!group || s.find_first_of("eE") != std::string::npos) return s;
  size_t start = (!s.empty() && s[0] == '-') ? 1 : 0;
  size_t end = point == std::string::npos ? s.size() : point;
  for (size_t i = end; i > start + 3; i -= 3) s.insert(i - 3, 1, ThousandSeparator);
  return s;
}

}  // namespace

AnsiString TCalculator::Show(long double v) const {
  char buf[6000];
  if (FPrecision > 0) std::snprintf(buf, sizeof buf, "%.*Lf", FPrecision, v);
  else std::snprintf(buf, sizeof buf, "%.15LG", v);
  return AnsiString(Localize(buf, FShowThousandSeparator));
}

// While typing with Precision above 0 the display rounds the operand; with
// Precision 0 it shows the operand as typed, decimals and all.
AnsiString TCalculator::ShowEntry() const {
  if (FPrecision > 0) {
    long double v = std::strtold(FEntry.c_str(), nullptr);
    return Show(v);
  }
  return AnsiString(Localize(FEntry == "-" ? "-0" : FEntry, FShowThousandSeparator));
}

void TCalculator::SetEntry(std::string entry) {
  FEntry = std::move(entry);
  FText = ShowEntry();
}

void TCalculator::SetText(const AnsiString& text) {
  FEntry.clear();
  long double v;
  if (text.empty()) FText = Show(0);
  else if (text == "Error") FText = text;
  else if (ReadNumber(std::string_view(text.c_str(), text.size()), v)) FText = FPrecision > 0 ? Show(v) : text;
  else FText = text;
}

long double TCalculator::DisplayValue() const {
  if (!FEntry.empty()) return std::strtold(FEntry.c_str(), nullptr);
  long double v;
  return ReadNumber(std::string_view(FText.c_str(), FText.size()), v) ? v : 0;
}

void TCalculator::SetValue(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  SetText(AnsiString(Localize(buf, false)));
}

void TCalculator::SetFloat(long double v) {
  if (!std::isfinite(v)) {
    ShowError();
    return;
  }
  FEntry.clear();
  FText = Show(v == 0 ? 0 : v);
}

void TCalculator::SetPrecision(int v) {
  if (v < 0 || v == FPrecision) return;
  long double value = DisplayValue();
  FPrecision = v;
  if (!FEntry.empty()) FText = ShowEntry();
  else if (FText != "Error") SetFloat(value);
}

void TCalculator::SetShowThousandSeparator(bool v) {
  if (v == FShowThousandSeparator) return;
  long double value = DisplayValue();
  FShowThousandSeparator = v;
  if (!FEntry.empty()) FText = ShowEntry();
  else if (FText != "Error") SetFloat(value);
}

void TCalculator::ShowError() {
  FEntry.clear();
  FText = "Error";
}

void TCalculator::ShowResult(long double v) {
  if (!std::isfinite(v)) {
    FAccumulator = 0;
    ShowError();
    return;
  }
  SetFloat(v);
}

// The operand as digits to continue typing on: the typed ones, or those of
// the value shown when it has a plain decimal form.
std::string TCalculator::EditableDigits() const {
  if (!FEntry.empty()) return FEntry;
  long double v = DisplayValue();
  if (v == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15LG", v);
  std::string s = buf;
  return s.find('E') == std::string::npos ? s : std::string("0");
}

void TCalculator::DoCalc() {
  long double x = FText == "Error" ? 0 : DisplayValue();
  long double acc = FAccumulator;
  switch (FPending) {
    case 0: acc += x; break;
    case 1: acc *= x; break;
    case 2: acc -= x; break;
    case 3:
      if (x == 0) {
        FAccumulator = 0;
        ShowError();
        return;
      }
      acc /= x;
      break;
    default: acc = x; break;
  }
  // An overflowing or otherwise non-finite result is an error to show, not a
  // zero passed off as the answer.
  if (!std::isfinite(acc)) {
    FAccumulator = 0;
    ShowError();
    FNewNumber = true;
    return;
  }
  FAccumulator = acc;
  SetFloat(acc);
  FNewNumber = true;
}

void TCalculator::DoEq() {
  DoCalc();
  FPending = -1;
  if (FText != "Error") FAccumulator = DisplayValue();
}

void TCalculator::DoPerc() {
  long double x = FText == "Error" ? 0 : DisplayValue();
  long double v = FAccumulator * x / 100;
  if (!std::isfinite(v)) {
    ShowError();
    return;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%Lg", v);
  SetText(AnsiString(Localize(buf, false)));
}

void TCalculator::Clear() {
  FEntry.clear();
  FText = Show(0);
  FAccumulator = 0;
  FPending = -1;
}

bool TCalculator::Click(int tag) {
  // A full display refuses what would lengthen it; a digit or point that
  // starts a new number replaces it instead, so "123 + 1" stays possible.
  bool replaces = (tag < 10 || tag == ctPoint) && (FNewNumber || FText == "Error");
  if (((tag >= 0 && tag < 10) || tag == ctSign || tag == ctPoint) && Full() && !replaces) return false;
  if (tag >= 0 && tag < 10) {
    char d = char('0' + tag);
    if (FNewNumber || FText == "Error") {
      FNewNumber = false;
      SetEntry(std::string(1, d));
      return true;
    }
    std::string e = EditableDigits();
    size_t digits = 0;
    for (char c : e) digits += IsDigit(c);
    if (digits >= kMaxEntryDigits) return true;
    if (e == "0") e = d;
    else if (e == "-0") e = std::string("-") + d;
    else e += d;
    SetEntry(e);
    return true;
  }
  long double v = FText == "Error" ? 0 : DisplayValue();
  switch (tag) {
    case ctAdd: DoPlus(); break;
    case ctSubtract: DoMin(); break;
    case ctMultiply: DoMul(); break;
    case ctDivide: DoDiv(); break;
    case ctSign:
      // The sign is the operand's, not a character of the display: a shown
      // "Error" has none, and an exponent form keeps its exponent's sign.
      if (FText == "Error") break;
      if (!FEntry.empty()) SetEntry(FEntry[0] == '-' ? FEntry.substr(1) : "-" + FEntry);
      else if (v == 0 || FNewNumber) {
        FNewNumber = false;
        SetEntry(v == 0 ? "-" : (v < 0 ? EditableDigits().substr(1) : "-" + EditableDigits()));
      } else {
        SetFloat(-v);
      }
      break;
    case ctPoint: {
      std::string e = (FNewNumber || FText == "Error") ? "0" : EditableDigits();
      if (e == "-") e = "-0";
      if (e.find('.') == std::string::npos) e += '.';
      FNewNumber = false;
      SetEntry(e);
      break;
    }
    case ctClear:
    case ctBlank:
    case ctClearEntry:
      // The digits after a clear start a new number; they do not continue in
      // the decimal place the cleared one had reached.
      Clear();
      break;
    case ctEquals: DoEq(); break;
    case ctPercent: DoPerc(); break;
    case ctBack:
      if (FPending == -1) BackKey();
      break;
    case ctMemoryClear: FMemory = 0; break;
    case ctMemoryRecall: SetFloat(FMemory); break;
    case ctMemoryStore: FMemory = v; break;
    case ctMemoryAdd:
      if (std::isfinite(FMemory + v)) FMemory += v;
      else ShowError();
      break;
    case ctSqrt:
      if (v < 0) ShowError();
      else ShowResult(std::sqrt(v));
      break;
    case ctReciprocal:
      if (v == 0) ShowError();
      else ShowResult(1 / v);
      break;
    default: break;
  }
  return true;
}

// Back works on the typed digits; on "Error", an empty operand or a value
// only an exponent form shows, it leaves 0 rather than a text that is no
// number.
void TCalculator::BackKey() {
  if (FText == "Error") {
    SetText("0");
    return;
  }
  std::string e = FEntry.empty() ? EditableDigits() : FEntry;
  if (!e.empty()) e.pop_back();
  if (e.empty() || e == "-") {
    SetText("0");
    return;
  }
  SetEntry(e);
}

bool TCalculator::KeyPress(char key) {
  if (key == DecimalSeparator) return Click(ctPoint), true;
  if (IsDigit(key)) return Click(key - '0'), true;
  switch (key) {
    case '\r':
    case '=': DoEq(); return true;
    case '%': DoPerc(); return true;
    case '*': DoMul(); return true;
    case '+': DoPlus(); return true;
    case '-': DoMin(); return true;
    case '/': DoDiv(); return true;
    case '\b': BackKey(); return true;
    case 'C':
    case 'c':
      // A typed C clears as the C button does, the accumulator included.
      Clear();
      FNewNumber = true;
      return true;
    default: return false;
  }
}

}  // namespace dropdown
