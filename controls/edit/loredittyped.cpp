// The typed input shared by the typed edit and the drop-down edit: the
// character filter and the prefix and suffix key rules.
#include "controls/edit/loredittyped.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "controls/common/texttype.h"
#include "host/forms/Clipbrd.h"
#include "host/forms/Forms.h"
#include "host/rtl/sysutils.h"
#include "host/win/display.h"

namespace edit {

using namespace host;

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The high bit of GetKeyState's result is set while the key is down.
bool CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool IsRangeSep(char c) { return c == ',' || c == '-' || c == ';'; }

// The state of one filtered character: the edit, its settings as they
// stand, and the value before the character.
struct TTyped {
  // E is the typed control, Ed its edit, and R a copy of its rules taken when the character
  // arrived.
  ITypedInput& E;
  TCustomEdit& Ed;
  TTypedRules R;
  int PrefixLen() const { return static_cast<int>(R.Prefix.size()); }
  // Window position just past the value, where the suffix begins.
  int ValueEnd() const { return PrefixLen() + static_cast<int>(E.TypedValue().size()); }
  void Window(const AnsiString& value) { E.TypedSetWindowText(R.Prefix + value + R.Suffix); }
};

void ToggleSign(TTyped& t, bool keepPrecision) {
  AnsiString value = t.E.TypedValue();
  int p = t.Ed.SelStart();
  if (value.find('-') != AnsiString::npos) {
    value.erase(0, 1);
    t.Window(value);
    // With prefix "$", value "-12" and caret 3, removing the sign gives "12" with caret 2; the
    // caret never moves back into the prefix.
    t.Ed.SetSelStart(p > 0 && p > t.PrefixLen() ? p - 1 : t.PrefixLen());
    // Removing the sign sets the modified mark only when keepPrecision is set; adding it always
    // does.
    if (keepPrecision) t.E.TypedSetModified(true);
  } else {
    t.Window("-" + value);
    t.Ed.SetSelStart(p + 1);
    t.E.TypedSetModified(true);
  }
}

// The mixed-case rewrite follows a character that already raised its own
// change; the rewrite itself is not a second change. Setting the window text
// clears the edit's modified mark, which the typed character had set: it is
// put back, or a value typed over whole would read as unchanged.
void MixedCaseRewrite(TTyped& t, int caret) {
  AnsiString value = t.E.TypedValue();
  AnsiString mixed = t.R.ShiftCaseMixed ? common::ShiftCase(value) : MixedCase(value);
  if (mixed != value) {
    const bool typed = t.Ed.Modified();
    t.E.TypedSetSuppressChange(true);
    t.Window(mixed);
    t.E.TypedSetSuppressChange(false);
    if (typed) t.Ed.SetModified(true);
  }
  // Setting the window text moves the caret, so it is put back after the typed character.
  t.Ed.SetSelStart(caret);
}

bool PrecisionReached(const TTyped& t, const AnsiString& s, int pos) {
  int k = pos - t.PrefixLen();
  size_t d0 = s.find(DecimalSeparator);
  if (t.R.Precision <= 0 || d0 == AnsiString::npos) return false;
  int len = static_cast<int>(s.size()), d = static_cast<int>(d0) + 1;
  // k is the caret within the value and d the 1-based place of the decimal separator. For
  // precision 2 and "12.34", caret k 3 just after the separator gives true, with 2 characters to
  // its right and 2 fraction digits; caret k 2 gives false.
  return len - k <= t.R.Precision && d <= k && len - d >= t.R.Precision;
}

bool ThousandSeparatorMisplaced(const TTyped& t, const AnsiString& sIn, int pos) {
  AnsiString s = sIn;
  int k = pos - t.PrefixLen();
  int m = static_cast<int>(s.size());
  if (s.find(ThousandSeparator) == AnsiString::npos) return false;
  // Bounded: each round deletes at least one character.
  for (size_t t0; (t0 = s.find(ThousandSeparator)) != AnsiString::npos;) {
    int tp = static_cast<int>(t0) + 1;
    int d = std::abs(tp - k);
    m = std::min(m, d);
    // For each thousand separator the 1-based place tp is compared with the caret k; a caret
    // within 2 of one is misplaced. The text is then cut after the separator and k shifted. With
    // ',' as separator, "1,234" and caret 3 gives true; caret 5 gives a distance of 3, and as 3 is
    // not above 3 the result is false.
    if (d < 3) return true;
    if (tp < k) k -= tp;
    s.erase(0, static_cast<size_t>(tp));
  }
  return m > 3;
}

// The float and money filter; false when the character stops the handler
// without the finishing steps.
bool FloatChar(TTyped& t, TMessage& m, char ch, const AnsiString& value) {
  TCustomEdit& ed = t.Ed;
  unsigned char uc = static_cast<unsigned char>(ch);
  bool money = t.R.EditType == etMoney;
  int prec = t.R.Precision;
  // In float mode, a ',' or '.' that is neither the decimal nor the thousand separator is refused.
  if (!money && (ch == ',' || ch == '.') && ch != DecimalSeparator && ch != ThousandSeparator) return false;
  if (money && ch == DecimalSeparator && (value.find(DecimalSeparator) != AnsiString::npos || prec == 0)) {
    // A money value that already has its decimal separator, or has a precision of 0, takes no
    // second separator; with the whole value selected it becomes "0", separator, "0", and with
    // precision the caret jumps behind the separator.
    if (prec > 0 && ed.SelLength() == int(value.size())) t.E.TypedSetText(AnsiString("0") + DecimalSeparator + "0");
    if (prec > 0) TypedSelectAfterDecimal(t.E);
    return false;
  }
  bool accepted = uc == 8 || uc == 9 || uc == 13 || ch == '-' || IsDigit(ch) ||
                  (money ? ch == DecimalSeparator : (ch == ',' || ch == '.'));
  // A character outside the list is not passed on, yet true lets TypedFinishChar still run.
  if (!accepted) return true;
  // A money value with more digits than a float keeps would be regrouped
  // into other digits: the digit is refused instead.
  if (money && ch >= '0' && ch <= '9' && ed.SelLength() == 0 && TooLongForFloat(value + ch)) return false;
  AnsiString sel = ed.SelText();
  // A second decimal separator is refused unless the selection holds the first one; the caret
  // jumps behind the existing separator instead.
  if (!money && ch == DecimalSeparator && sel.find(DecimalSeparator) == AnsiString::npos &&
      (value.find(DecimalSeparator) != AnsiString::npos || prec == 0)) {
    if (prec > 0) TypedSelectAfterDecimal(t.E);
    return false;
  }
  // Where ',' is not the thousand separator only one ',' may stand outside the selection.
  if (!money && ch == ',' && ThousandSeparator != ',') {
    AnsiString outside = value;
    int s = ed.SelStart() - t.PrefixLen();
    if (s >= 0 && s <= int(outside.size())) outside.erase(size_t(s), size_t(ed.SelLength()));
    if (outside.find(',') != AnsiString::npos) return false;
  }
  if ((ch == ThousandSeparator || ch == DecimalSeparator) && ThousandSeparatorMisplaced(t, value, ed.SelStart()))
    return false;
  if (PrecisionReached(t, value, ed.SelStart()) && (IsDigit(ch) || ch == DecimalSeparator) && ed.SelLength() == 0) {
    if (prec <= 0 || ed.SelStart() < TypedDecimalPos(t.E) || !IsDigit(ch) || ed.SelStart() >= t.ValueEnd())
      return false;
    // With the fraction full, a digit after the separator overwrites the next one: for precision
    // 2, "12.34" with the caret after '.' and 5 typed becomes "12.54".
    ed.SetSelLength(1);
  }
  if (ed.SelStart() == 0 && value.empty() && ch == DecimalSeparator) {
    // A separator typed into an empty value becomes "0" and the separator, with the caret after
    // both.
    t.Window("0" + AnsiString(1, DecimalSeparator));
    ed.SetSelStart(t.PrefixLen() + 2);
    t.E.TypedSetModified(true);
    return false;
  }
  if (ch == '-' && ed.SelLength() == 0) {
    // Without a selection '-' toggles the sign instead of being inserted.
    ToggleSign(t, true);
    return false;
  }
  m.WParam = uc;
  t.E.TypedPassChar(m);
  AnsiString now = t.E.TypedValue();
  if (money && !now.empty() && now != "-" && ch != DecimalSeparator) {
    // The modified mark is set through the typed control before the separators are redone, so the
    // regrouping does not lose it.
    if (ed.Modified()) t.E.TypedSetModified(true);
    t.E.TypedAutoSeparators();
  }
  return true;
}
}  // namespace

int TypedFixedLength(const TTypedRules& r, std::string_view s) {
  AnsiString t = WithoutThousands(s);
  size_t d = t.find(DecimalSeparator);
  // Counts the digits before the decimal separator plus one, without thousand separators, and
  // without the sign for signed numeric types: "1,234.5" gives 5 and "-12" gives 3. A new digit is
  // refused while this exceeds LengthLimit, so limit 3 stops at "123".
  int n = d == AnsiString::npos ? static_cast<int>(t.size()) + 1 : static_cast<int>(d) + 1;
  bool numeric = r.EditType == etNumeric || r.EditType == etFloat || r.EditType == etMoney;
  if (r.Signed && numeric && t.find('-') != AnsiString::npos) --n;
  return n;
}

int TypedDecimalPos(ITypedInput& e) {
  TTypedRules r = e.TypedRules();
  AnsiString v = e.TypedValue();
  int pre = static_cast<int>(r.Prefix.size());
  size_t d = v.find(DecimalSeparator);
  // With no separator the place lies past the prefix, value and suffix, so every caret counts as
  // before it; prefix "$" and value "12.5" give 4.
  if (d == AnsiString::npos) return pre + static_cast<int>(v.size() + r.Suffix.size()) + 1;
  return pre + static_cast<int>(d) + 1;
}

bool TypedAllowMin(const TTypedRules& r, char ch) {
  // The '-' key passes the length limit in signed numeric types so the sign can still be toggled.
  return r.Signed && (r.EditType == etNumeric || r.EditType == etFloat || r.EditType == etMoney) && ch == '-';
}

void TypedSelectAfterDecimal(ITypedInput& e) {
  size_t d = e.TypedValue().find(DecimalSeparator);
  int pre = static_cast<int>(e.TypedRules().Prefix.size());
  // Without a separator the caret goes to the start of the value.
  e.TypedEdit().SetSelStart(pre + (d == AnsiString::npos ? 0 : int(d) + 1));
}

void TypedEscapeUsedUp(TMessage& m) {
  // A zero WParam drops the key, so the edit does not see the Escape.
  m.WParam = 0;
  m.Result = 0;
  DiscardTypedChar();
}

void TypedChar(ITypedInput& e, TMessage& m) {
  TTyped t{e, e.TypedEdit(), e.TypedRules()};
  TCustomEdit& ed = t.Ed;
  const TTypedRules& R = t.R;
  char ch = static_cast<char>(m.WParam);
  unsigned char uc = static_cast<unsigned char>(ch);
  bool ctrl = CtrlDown();
  AnsiString value = e.TypedValue();
  // uc is captured by reference, so a character changed below is the one passed on.
  auto passOn = [&] {
    m.WParam = uc;
    e.TypedPassChar(m);
  };
  // Typing over the whole value is one change like any other; only the
  // filter's own rewrites are kept from raising a second one.
  if (uc == 13 && ctrl) {
    // Ctrl+Return is eaten with a result of 1.
    m.WParam = 0;
    m.Result = 1;
    return;
  }
  if (uc == 13) {
    char local = 13;
    // KeyPress gets a copy, so its handler cannot change the message.
    e.TypedKeyPress(local);
    m.WParam = 0;
    // Unless the control forwards special keys itself, Return is posted to the parent as a
    // key-down; with KeyPreview the message goes on to the edit instead of a posted key-up.
    if (!R.ForwardSpecialKeys && ed.Parent()) {
      PostMessage(ed.Parent()->Handle(), WM_KEYDOWN, VK_RETURN, 0);
      TCustomForm* f = ed.GetParentForm();
      if (f && f->KeyPreview) e.TypedPassChar(m);
      else PostMessage(ed.Parent()->Handle(), WM_KEYUP, VK_RETURN, 0);
    }
    return;
  }
  if (uc == 27 && !R.ForwardSpecialKeys && ed.Parent()) {
    TCustomForm* f = ed.GetParentForm();
    if (f && f->KeyPreview) {
      passOn();
      return;
    }
    // Escape is posted to the parent as a key-down and key-up, where a Cancel button can act.
    PostMessage(ed.Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessage(ed.Parent()->Handle(), WM_KEYUP, VK_ESCAPE, 0);
  }
  // Without CanUndo, Escape goes straight to the edit.
  if (uc == 27 && !R.CanUndo) {
    passOn();
    return;
  }
  // Ctrl+C, Ctrl+V and Ctrl+X produce characters 3, 22 and 24, which pass unfiltered.
  if (ctrl && (uc == 3 || uc == 22 || uc == 24)) {
    passOn();
    return;
  }
  // When bit 22 of the key data is set, '.' or ',' is taken as the decimal separator.
  if (R.ExcelStyleDecimalSeparator && (uc == '.' || uc == ',') && (m.LParam & (1 << 22))) {
    ch = DecimalSeparator;
    uc = static_cast<unsigned char>(ch);
  }
  // Backspace cannot remove prefix characters.
  if (uc == 8 && !R.Prefix.empty() && ed.SelLength() == 0 && ed.SelStart() <= t.PrefixLen()) return;
  // With the integer part past LengthLimit, typing left of the decimal place without a selection
  // is refused, except backspace, the decimal separator and an allowed minus.
  if (R.LengthLimit > 0 && TypedFixedLength(R, value) > R.LengthLimit && ed.SelLength() == 0 &&
      ed.SelStart() < TypedDecimalPos(e) && uc != 8 && ch != DecimalSeparator && !TypedAllowMin(R, ch))
    return;
  if (uc == 8) {
    int s = ed.SelStart() - t.PrefixLen(), l = ed.SelLength();
    AnsiString after = value;
    // The value after the backspace is worked out first to know whether it changes: value "5" with
    // the caret after it becomes "" and marks the edit modified.
    if (l > 0) after.erase(static_cast<size_t>(std::clamp(s, 0, int(after.size()))), static_cast<size_t>(l));
    else if (s > 0 && s <= int(after.size())) after.erase(static_cast<size_t>(s - 1), 1);
    if (after != value && R.BackspaceSetsModified) e.TypedSetModified(true);
    passOn();
    // A value emptied by the backspace raises its change explicitly.
    if (e.TypedValue().empty() && !after.empty()) e.TypedChange();
    return;
  }
  // Ctrl+Return's line-feed character is dropped.
  if (ctrl && uc == 10) return;
  bool numericType = R.EditType == etNumeric || R.EditType == etFloat || R.EditType == etMoney;
  if (numericType && !R.Signed && ch == '-') return;

  switch (R.EditType) {
    case etString:
    case etPassword:
      e.TypedSetModified(true);
      passOn();
      break;
    case etUppercase:
    case etLowerCase: {
      AnsiString one(1, ch);
      // The character is converted before it is passed on.
      one = R.EditType == etUppercase ? AnsiUpperCase(one) : AnsiLowerCase(one);
      uc = static_cast<unsigned char>(one[0]);
      passOn();
      break;
    }
    case etMixedCase: {
      int caret = ed.SelStart();
      passOn();
      // The caret is read before the character goes in; control characters below 32 get no
      // rewrite.
      if (uc >= 32) MixedCaseRewrite(t, caret + 1);
      break;
    }
    case etAlphaNumeric:
      // Characters outside the set are dropped without a modified mark.
      if (uc == 8 || uc == 9 || uc == 13 || IsDigit(ch) || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
        e.TypedSetModified(true);
        passOn();
      }
      break;
    case etValidChars:
      // A NUL character is never accepted.
      if ((uc != 0 && R.ValidChars.find(ch) != AnsiString::npos) || uc == 8) {
        e.TypedSetModified(true);
        passOn();
      }
      break;
    case etHex:
      // No sign: HexToInt reads "-" as a zero digit, so "-1" would read as 1.
      if (uc == 8 || uc == 9 || uc == 13 || IsDigit(ch) || (ch >= 'A' && ch <= 'F') ||
          (ch >= 'a' && ch <= 'f')) {
        e.TypedSetModified(true);
        passOn();
      }
      break;
    case etRange:
      if (uc == 8 || uc == 9 || uc == 13 || IsRangeSep(ch) || IsDigit(ch)) {
        e.TypedSetModified(true);
        if (IsRangeSep(ch)) {
          AnsiString w = ed.WindowText();
          int p = ed.SelStart();
          // A separator cannot stand at the start of the value or next to another one: in "1-5",
          // ',' right after '-' is refused. w is the window text, prefix included.
          if (p <= t.PrefixLen()) return;
          if (p > 0 && IsRangeSep(w[size_t(p - 1)])) return;
          if (p < int(w.size()) && IsRangeSep(w[size_t(p)])) return;
        }
        passOn();
      }
      break;
    case etNumeric:
      if (ch == '-') {
        // With the whole value selected, '-' replaces it with a lone "-".
        if (ed.SelLength() == int(value.size())) {
          t.Window("-");
          ed.SetSelStart(t.PrefixLen() + 1);
          return;
        }
        ToggleSign(t, false);
        break;
      }
      // Digits pass, and so does any character typed with either Control key down.
      if (uc == 8 || uc == 9 || uc == 13 || IsDigit(ch) || (GetKeyState(VK_RCONTROL) & 0x8000) ||
          (GetKeyState(VK_LCONTROL) & 0x8000) || ctrl)
        passOn();
      break;
    case etFloat:
    case etMoney:
      // false ends the handler without the finishing step.
      if (!FloatChar(t, m, ch, value)) return;
      break;
  }
  e.TypedFinishChar();
}

bool TypedKeyRules(ITypedInput& e, TMessage& m) {
  TTyped t{e, e.TypedEdit(), e.TypedRules()};
  TCustomEdit& ed = t.Ed;
  const TTypedRules& R = t.R;
  WORD key = static_cast<WORD>(m.WParam);
  bool shift = ShiftDown();
  int selEnd = ed.SelStart() + ed.SelLength();
  int valueEnd = t.ValueEnd();
  // Clears the key so the edit ignores it; true tells the caller the key is consumed.
  auto cleared = [&] {
    m.WParam = 0;
    m.Result = 0;
    return true;
  };
  // Right stops at the start of the suffix.
  if (key == VK_RIGHT && !R.Suffix.empty() && selEnd >= valueEnd) return cleared();
  // Delete with no selection stops at the suffix; a selection reaching it is deleted and marks the
  // edit modified.
  if (key == VK_DELETE && !R.Suffix.empty() && selEnd >= valueEnd) {
    if (ed.SelLength() == 0) return cleared();
    e.TypedSetModified(true);
  }
  // Left stops at the end of the prefix.
  if (key == VK_LEFT && !R.Prefix.empty() && selEnd <= t.PrefixLen()) return cleared();
  // End goes to the end of the value, not of the suffix; with Shift it selects from the selection
  // start to there.
  if (key == VK_END && !R.Suffix.empty()) {
    if (shift) SendMessage(ed.Handle(), EM_SETSEL, ed.SelStart(), valueEnd);
    else ed.SetSelStart(valueEnd);
    return cleared();
  }
  // Home goes to the end of the prefix; with Shift it selects the whole value.
  if (key == VK_HOME && !R.Prefix.empty()) {
    if (shift) SendMessage(ed.Handle(), EM_SETSEL, valueEnd, t.PrefixLen());
    else ed.SetSelStart(t.PrefixLen());
    return cleared();
  }
  if (key == VK_BACK && !R.Prefix.empty()) {
    if (ed.SelStart() <= t.PrefixLen() + 1) return cleared();
    e.TypedSetModified(true);
  }
  if (key == VK_DELETE && ed.SelStart() >= t.PrefixLen()) {
    AnsiString v = e.TypedValue();
    int s = ed.SelStart() - t.PrefixLen();
    if (s <= int(v.size())) v.erase(size_t(s), size_t(ed.SelLength() > 0 ? ed.SelLength() : 1));
    // The Delete is applied to a copy; the key is refused if the integer part would still exceed
    // LengthLimit, the extra one counted by TypedFixedLength taken off.
    if (R.LengthLimit > 0 && TypedFixedLength(R, v) - 1 > R.LengthLimit) return cleared();
    e.TypedSetModified(true);
  }
  return false;
}

void TypedKeyDone(ITypedInput& e, WORD key) {
  TTypedRules r = e.TypedRules();
  // A money value is regrouped after a Delete.
  if (key == VK_DELETE && r.EditType == etMoney) e.TypedAutoSeparators();
  int pre = static_cast<int>(r.Prefix.size());
  // The caret is pushed out of the prefix after any key.
  if (pre > 0 && e.TypedEdit().SelStart() < pre) e.TypedEdit().SetSelStart(pre);
}

void TypedPaste(ITypedInput& e) {
  TCustomEdit& ed = e.TypedEdit();
  TTypedRules R = e.TypedRules();
  if (ed.ReadOnly() || !Clipboard()->HasFormat(CF_TEXT)) return;
  AnsiString clip = Clipboard()->AsText();
  // One line only: no line break reaches the value, the INI file or a lookup list.
  size_t cut = clip.find_first_of("\r\n");
  if (cut != AnsiString::npos) clip.resize(cut);
  int pre = static_cast<int>(R.Prefix.size());
  AnsiString value = e.TypedValue();
  int s = std::clamp(ed.SelStart() - pre, 0, int(value.size()));
  // The selection is clipped to the value: with no prefix, value "abc", caret 1 and one character
  // selected, clip "XY" gives "aXYc" with the caret at 3.
  int l = std::min(ed.SelLength(), int(value.size()) - s);
  AnsiString now = value.substr(0, size_t(s)) + clip + value.substr(size_t(s + l));
  // The caret ends after the pasted text with nothing selected, also when the
  // paste replaced a selection: left selected, the paste would be replaced
  // by the next key typed (Ctrl+A, Ctrl+V, then a letter lost the path).
  const int caret = pre + s + int(clip.size());
  if (!e.TypedAllowPaste(now)) return;
  // The prefix and suffix are not counted against MaxLength; the replaced selection is.
  if (ed.MaxLength() > 0 && int(clip.size()) + int(value.size()) - l > ed.MaxLength()) return;
  // The length limit holds for pasted text as it does for typed text.
  if (R.LengthLimit > 0 && TypedFixedLength(R, now) - 1 > R.LengthLimit) return;
  bool noMinus = now.find('-') == AnsiString::npos;
  int kind = ClassifyNumber(now);
  switch (R.EditType) {
    case etString:
    case etPassword: e.TypedSetText(now); break;
    case etNumeric:
      if (kind != nkInteger || !(R.Signed || noMinus)) return;
      e.TypedSetText(now);
      e.TypedSetModified(true);
      break;
    case etFloat:
    case etMoney:
      if (kind != nkInteger && kind != nkDecimal) return;
      // With precision 0 a pasted decimal separator is refused.
      if (R.Precision == 0 && clip.find(DecimalSeparator) != AnsiString::npos) return;
      if (!(R.Signed || noMinus)) return;
      e.TypedSetText(now);
      e.TypedReformatNumber();
      e.TypedSetModified(true);
      break;
    case etUppercase: e.TypedSetText(AnsiUpperCase(now)); break;
    case etLowerCase: e.TypedSetText(AnsiLowerCase(now)); break;
    case etMixedCase: e.TypedSetText(R.ShiftCaseMixed ? common::ShiftCase(now) : MixedCase(now)); break;
    case etAlphaNumeric:
    case etValidChars: {
      for (char c : clip) {
        bool ok = R.EditType == etValidChars ? R.ValidChars.find(c) != AnsiString::npos
                                             : ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
        if (!ok) return;
      }
      e.TypedSetText(now);
      e.TypedSetModified(true);
      break;
    }
    case etRange:
    // Range and hex values take no paste.
    case etHex: return;
  }
  // A money value longer than 3 characters is selected whole after the paste.
  if (R.EditType == etMoney && e.TypedValue().size() > 3) e.TypedSelectAll();
  else {
    ed.SetSelStart(caret);
    ed.SetSelLength(0);
  }
  if (R.EditType == etString || R.EditType == etUppercase || R.EditType == etMixedCase ||
      R.EditType == etLowerCase || R.EditType == etPassword)
    e.TypedSetModified(true);
  e.TypedPasteDone();
}

int TypedCharFromPos(ITypedInput& e, int x, int y) {
  LRESULT r = SendMessage(e.TypedEdit().Handle(), EM_CHARFROMPOS, 0, MakeLong(WORD(x), WORD(y)));
  // EM_CHARFROMPOS takes x and y packed into the low and high words and returns the character
  // index in the low word.
  return LoWord(static_cast<DWORD>(r));
}

bool TypedPressInSelection(ITypedInput& e, int x, int y) {
  TCustomEdit& ed = e.TypedEdit();
  if (ed.SelLength() <= 0 || !ed.Focused()) return false;
  int c = TypedCharFromPos(e, x, y);
  // The end is inclusive, so a press right after the last selected character counts as inside.
  return c >= ed.SelStart() && c <= ed.SelStart() + ed.SelLength();
}

void TypedClampSelection(ITypedInput& e) {
  TCustomEdit& ed = e.TypedEdit();
  TTypedRules r = e.TypedRules();
  int pre = static_cast<int>(r.Prefix.size());
  int end = pre + static_cast<int>(e.TypedValue().size());
  // A selection reaching into the prefix selects all; a caret past the value moves to its end; a
  // selection into the suffix is trimmed to the value.
  if (ed.SelStart() < pre && !r.Prefix.empty()) e.TypedSelectAll();
  else if (ed.SelLength() == 0 && ed.SelStart() > end) ed.SetSelStart(end);
  else if (ed.SelStart() + ed.SelLength() > end) ed.SetSelLength(end - ed.SelStart());
}

void TypedRegroup(ITypedInput& e, bool autoThousandSeparator, double number) {
  TCustomEdit& ed = e.TypedEdit();
  TTypedRules R = e.TypedRules();
  AnsiString value = e.TypedValue();
  int oldLen = static_cast<int>(value.size());
  int caret = ed.SelStart();
  if (value.empty()) return;
  AnsiString sign;
  if (value[0] == '-') {
    sign = "-";
    value.erase(0, 1);
  }
  AnsiString fraction;
  size_t d = value.find(DecimalSeparator);
  if (d != AnsiString::npos) fraction = value.substr(d, 256);
  double whole = std::trunc(std::fabs(number));
  // The integer part is rebuilt from the truncated absolute number, with thousand separators for
  // %n and without for %f, cut at its decimal separator; the sign and the typed fraction are kept
  // as typed.
  AnsiString integer = Format(autoThousandSeparator ? "%n" : "%f", {whole});
  size_t id = integer.find(DecimalSeparator);
  if (id != AnsiString::npos) integer.resize(id);
  AnsiString text = R.Prefix + sign + integer + fraction + R.Suffix;
  // The regrouping follows a change that was already reported.
  e.TypedSetSuppressChange(text != ed.WindowText());
  e.TypedSetWindowText(text);
  e.TypedSetSuppressChange(false);
  int newLen = static_cast<int>(e.TypedValue().size());
  // The caret moves by the length change: "1234" with the caret at 5 becomes "1,234" with the
  // caret at 6.
  ed.SetSelStart(caret + newLen - oldLen);
}

// ---- number helpers ----------------------------------------------------------------------------

AnsiString WithoutThousands(std::string_view s) {
  AnsiString r;
  for (char c : s)
    if (c != ThousandSeparator) r += c;
  return r;
}

AnsiString FormatNumber(const char* kind, int precision, double v) {
  // Infinities and NaN format as 0; a negative precision counts as 0, so "f" with 2 and 3.14159
  // gives "3.14".
  if (!std::isfinite(v)) v = 0;
  return Format(AnsiString("%.") + IntToStr(std::max(precision, 0)) + kind, {v});
}

// "-" counts only in front: a minus inside the digits makes no number.
int ClassifyNumber(std::string_view s) {
  if (s.empty()) return nkOther;
  size_t minus = std::count(s.begin(), s.end(), '-');
  if (minus > 1 || std::count(s.begin(), s.end(), DecimalSeparator) > 1) return nkOther;
  if (minus == 1 && s[0] != '-') return nkOther;
  bool integer = true, decimal = true, hex = true;
  int lastSep = 0;   // 1-based position of the previous thousand separator, 0 = the start
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    bool digit = IsDigit(c);
    if (!digit && c != '-') integer = false;
    if (!digit && c != '-' && c != ',' && c != '.') decimal = false;
    if (c == ThousandSeparator) {
      int pos = static_cast<int>(i) + 1;
      // A thousand separator less than three places after the previous one, or after the start,
      // makes the text not decimal.
      if (pos - lastSep < 3) decimal = false;
      lastSep = pos;
    }
    if (!digit && c != '-' && !((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) hex = false;
  }
  // Plain digits count as integer before hex is tried.
  if (integer) return nkInteger;
  if (decimal) return nkDecimal;
  if (hex) return nkHex;
  return nkOther;
}

int HexToInt(std::string_view s) {
  std::uint32_t r = 0, weight = 1;
  for (size_t i = s.size(); i-- > 0;) {
    char c = s[i];
    std::uint32_t d = IsDigit(c) ? std::uint32_t(c - '0')
                      : (c >= 'A' && c <= 'F') ? std::uint32_t(c - 'A' + 10)
                      : (c >= 'a' && c <= 'f') ? std::uint32_t(c - 'a' + 10)
                                               : 0;
    // Characters outside 0-9, A-F and a-f count as zero digits; unsigned arithmetic wraps on long
    // input. "1F" gives 15 + 1 × 16 = 31.
    r += d * weight;
    weight *= 16;
  }
  return static_cast<int>(r);
}

namespace {
// Characters after which the next letter is capitalised.
bool IsMixedSep(char c) {
  switch (c) {
    case ' ': case '"': case '$': case '&': case '\'': case '(': case ')': case '*': case ',': case '-':
    case '.': case '/': case ':': case '[': case ']': case '\\': return true;
    default: return false;
  }
}
bool EndsWith(std::string_view s, size_t i, std::string_view tail) {
  return i >= tail.size() && s.substr(i - tail.size(), tail.size()) == tail;
}
}  // namespace

AnsiString MixedCase(std::string_view s) {
  AnsiString r(s);
  bool cap = true;
  size_t n = r.size();
  // The first letter after a separator is raised and every other one lowered: "mcdonald" becomes
  // "McDonald", "ray mcdonald" becomes "Ray McDonald" and "henry ii" becomes "Henry II".
  for (size_t k = 0; k < n; ++k) {
    char& c = r[k];
    if (IsMixedSep(c)) {
      cap = true;
    } else if (cap) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      cap = false;
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
    size_t i = k + 1;   // 1-based position of the character just done
    std::string_view done(r.data(), i);
    // Capitals follow "Mc" or "Mac" at the start of the text.
    if (done == "Mc" || done == "Mac") cap = true;
    size_t mc = r.find(" Mc");
    // Also after " Mc" ending at the character just done, found in the text as rewritten so far.
    if (i > 2 && mc != AnsiString::npos && mc + 1 == i - 2) cap = true;
    // " I" or " II" near the end capitalises the next character, so Roman numerals stay upper
    // case.
    if (i + 3 > n && (EndsWith(done, i, " I") || EndsWith(done, i, " II"))) cap = true;
  }
  return r;
}

// More significant digits than a float keeps: such a money value would come
// back changed.
bool TooLongForFloat(std::string_view s) {
  int digits = 0;
  bool leading = true;
  for (char c : s) {
    if (!IsDigit(c)) continue;
    if (leading && c == '0') continue;
    leading = false;
    ++digits;
  }
  // Leading zeros are not counted; 16 significant digits such as "1234567890123456" exceed the 15
  // a double holds.
  return digits > 15;
}

}  // namespace edit
