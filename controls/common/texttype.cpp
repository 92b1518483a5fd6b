/*
 * Sorts a cell's text into formula, wide, RTF, HTML or plain, and guesses whether it reads as
 * integer, float or scientific under the host's current thousand, decimal and date separators.
 * Around these sit short-date parsing and stepping, name capitalisation, "R…C…" cell names, and
 * search and count helpers, most of whose positions start at 1. Each function works only on its
 * arguments and those separator settings.
 */
#include "controls/common/texttype.h"

#include <cstdint>

namespace common {

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }
// Only ASCII a to z change; accented and other bytes pass through as they are.
char Up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char Low(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
bool Exp(char c) { return c == 'e' || c == 'E'; }

}  // namespace

// ---- classification ------------------------------------------------------------

TTextType TextType(std::string_view text, bool detectHtml) {
  if (text.empty()) return ttText;
  AnsiString s(text);
  s += ' ';
  if (s[0] == '=') return ttFormula;
  if (s.compare(0, 2, "|\\") == 0) {
    // Wide text whose first character is "=" is a formula too.
    if (s.size() > 4 && s[3] == '=' && s[4] == '\0') return ttFormula;
    return ttUnicode;
  }
  if (s.compare(0, 2, "{\\") == 0) return ttRTF;
  // The tag search is case-sensitive: a lower-case "<b>x" counts as HTML only through a closing
  // "</" elsewhere in the text.
  if (detectHtml)
    for (const char* tag : {"</", "<B", "<I", "<C"})
      if (s.find(tag) != AnsiString::npos) return ttHTML;
  return ttText;
}

TAutoType IsType(std::string_view text) {
  if (text.empty()) return atString;
  const char th = host::ThousandSeparator, dec = host::DecimalSeparator;
  bool isInt = true, isFloat = true, isSci = true, exp = false;
  int lastTh = -1, decCount = 0, minusCount = 0;
  const int n = static_cast<int>(text.size());
  // Characters only turn flags off; the kind is picked after the walk. With comma thousands and
  // point decimals, "-12" is integer, "1,234.5" float and "1.5e-3" scientific.
  for (int p = 1; p <= n; ++p) {
    const char c = text[p - 1];
    if (c != '-' && !Digit(c)) isInt = false;
    if (Exp(c)) {
      if (exp) isSci = false;
      exp = true;
    }
    if (c == '-' && p > 1) isInt = isFloat = false;
    if (Exp(c) && p == 1) isSci = false;
    if (p == n && (Exp(c) || c == '+' || c == '-')) isSci = false;
    if (!(Digit(c) || c == '-' || c == th || c == dec)) isFloat = false;
    if (!(Digit(c) || Exp(c) || c == '+' || c == '-' || c == th || c == dec) || c == th) isSci = false;
    if (c == th) {
      // Separators must stand at least four positions apart, three digits between them:
      // "1,234,567" passes (2 and 6), "1,23,456" does not (2 and 5).
      if (lastTh != -1 && p - lastTh < 4) isFloat = false;
      lastTh = p;
    }
    if (c == dec) ++decCount;
    if (c == '-') ++minusCount;
  }
  TAutoType result = atString;
  if (isInt) {
    result = atNumeric;
  } else if (isFloat && !exp) {
    result = atFloat;
  } else if (isSci && exp) {
    result = atScientific;
    if (minusCount == 2) minusCount = 1;  // one for the mantissa, one for the exponent
  }
  // Checked after the choice, so a second point overrules any kind: "1.2.3" first reads as float,
  // then decCount 2 gives atString.
  if (minusCount > 1 || decCount > 1) result = atString;
  return result;
}

bool IsURL(std::string_view text) {
  return text.find("://") != std::string_view::npos || text.find("mailto:") != std::string_view::npos;
}

void StripURLProtocol(AnsiString& text) {
  auto p = text.find("://");
  if (p != AnsiString::npos) {
    text.erase(0, p + 3);
    return;
  }
  p = text.find("mailto:");
  if (p != AnsiString::npos) text.erase(0, p + 7);
}

bool IsDateStr(std::string_view text) {
  // Needs text before the first separator and between the two; nothing need follow, so with "/"
  // "1/2/" passes while "/1/2" and "1//2" fail.
  const auto first = text.find(host::DateSeparator);
  if (first == std::string_view::npos || first == 0) return false;
  const auto second = text.substr(first + 1).find(host::DateSeparator);
  return second != std::string_view::npos && second > 0;
}

bool CheckNum(char c) { return Digit(c); }
bool CheckSignedNum(char c) { return c == '-' || Digit(c); }

// ---- numbers ---------------------------------------------------------------------

AnsiString RemoveSeps(std::string_view text) {
  if (text.empty()) return {};
  AnsiString s = host::Trim(AnsiString(text));
  // Accounting style: "(1,234.50)" loses its "(" in the loop below, its ")" ends the copy, and the
  // result is "-1234.50".
  bool negative = s.size() >= 2 && s.front() == '(' && s.back() == ')';
  const char th = host::ThousandSeparator, dec = host::DecimalSeparator;
  // Leading text such as a currency goes. An "E" stays only where it can
  // start an exponent, so that "EUR 12" still comes to 12.
  auto keeps = [&](const AnsiString& t) {
    char c = t[0];
    if (Digit(c) || c == th || c == dec) return true;
    return Exp(c) && (Digit(t[1]) || t[1] == '+' || t[1] == '-');
  };
  // Needing two characters keeps t[1] in range for keeps and never strips the last one, so a lone
  // "-" comes back as "-".
  while (s.size() >= 2 && !keeps(s)) {
    if (s[0] == '-') negative = true;
    s.erase(0, 1);
  }
  AnsiString out;
  for (char c : s) {
    if (c == th) continue;
    if (c == dec) {
      out += '.';
    } else if (c == '+' || c == '-' || c == '.' || Digit(c) || Exp(c)) {
      out += c;
    } else {
      break;
    }
  }
  return negative ? "-" + out : out;
}

void FixDecimalSeparator(AnsiString& text) {
  // Only the first comma changes, and only under a comma locale: "1,5" becomes "1.5".
  if (host::DecimalSeparator != ',') return;
  auto p = text.find(',');
  if (p != AnsiString::npos) text[p] = '.';
}

// ---- dates -------------------------------------------------------------------------

namespace {

host::TDateTime ShortDate(std::string_view text, bool monthFirst) {
  char sep = 0;
  // The separator is the first of "/", ".", "-" present at all, not the first in the text; no
  // separator, only one, or a part that is not a whole number gives 0.
  for (char c : {'/', '.', '-'})
    if (text.find(c) != std::string_view::npos) {
      sep = c;
      break;
    }
  if (!sep) return 0;
  const auto a = text.find(sep);
  const auto b = text.find(sep, a + 1);
  if (b == std::string_view::npos) return 0;
  int first = 0, second = 0, year = 0;
  if (!host::TryStrToInt(text.substr(0, a), first) || !host::TryStrToInt(text.substr(a + 1, b - a - 1), second) ||
      !host::TryStrToInt(text.substr(b + 1), year))
    return 0;
  // Only a two-digit year is widened: adding a century to a year written in
  // full turned 2013 into 3913.
  if (year >= 0 && year < 100) year += year <= 25 ? 2000 : 1900;
  // Month first, "12/31/99" gives year 1999, month 12, day 31; day first, "31.12.05" gives year
  // 2005, month 12, day 31.
  return monthFirst ? host::EncodeDate(year, first, second) : host::EncodeDate(year, second, first);
}

}  // namespace

host::TDateTime StrToShortdateUS(std::string_view text) { return ShortDate(text, true); }
host::TDateTime StrToShortDateEU(std::string_view text) { return ShortDate(text, false); }

host::TDateTime GetNextDate(host::TDateTime d, unsigned short years, unsigned short months, unsigned short days,
                            double step) {
  int y = 0, m = 0, day = 0;
  host::DecodeDate(d, y, m, day);
  // A branch is taken only when exactly one of years, months or days is non-zero; all zero, or two
  // at once, falls through to adding step.
  if (days && !months && !years) return d + days;
  if (years && !months && !days) return host::EncodeDate(y + years, m, day);
  if (months && !years && !days) {
    // 16-bit arithmetic: a step of 65535 goes back one month.
    int nm = static_cast<std::uint16_t>(m + months);
    // Month 1 plus 65535 wraps to 0, which is December of the year before; month 11 plus 3 gives
    // 14, February of the next year.
    if (nm == 0) {
      nm = 12;
      --y;
    } else if (nm > 12) {
      nm -= 12;
      ++y;
    }
    return host::EncodeDate(y, nm, day);
  }
  return d + step;
}

// ---- names, cells and strings ----------------------------------------------------------

AnsiString ShiftCase(std::string_view text) {
  AnsiString out;
  out.reserve(text.size());
  const int n = static_cast<int>(text.size());
  // Starts true so the first letter is capital; each space, apostrophe, comma, hyphen or point
  // turns it on again: "o'neil-smith" becomes "O'Neil-Smith".
  bool capital = true;
  AnsiString::size_type mc = AnsiString::npos;  // where the first " Mc" of the copy ends
  for (int p = 1; p <= n; ++p) {
    const char c = text[p - 1];
    if (c == ' ' || c == '\'' || c == ',' || c == '-' || c == '.') {
      capital = true;
      out += c;
    } else if (capital) {
      out += Up(c);
      capital = false;
    } else {
      out += Low(c);
    }
    // Only the first " Mc" counts. out grows one character per input character, so p is out's
    // length and the letter after that "c" comes out capital: in "john mcdonald" mc is 7 and "D"
    // follows.
    if (mc == AnsiString::npos) {
      auto f = out.find(" Mc");
      if (f != AnsiString::npos) mc = f + 3;  // 1-based position of its "c"
    }
    // Within the last three characters, an out ending in " I" or " II" keeps capitals on, so
    // "louis iv" and "henry iii" end as "Louis IV" and "Henry III".
    const bool roman = p > n - 3 && ((out.size() >= 2 && out.compare(out.size() - 2, 2, " I") == 0) ||
                                     (out.size() >= 3 && out.compare(out.size() - 3, 3, " II") == 0));
    // out == "Mc" covers text that starts with "mc": "mcdonald" becomes "McDonald".
    if (out == "Mc" || (mc != AnsiString::npos && mc > 2 && static_cast<int>(mc) == p) || roman) capital = true;
  }
  return out;
}

bool NameToCell(std::string_view text, host::TPoint& cell) {
  AnsiString u = host::UpperCase(AnsiString(text));
  // Upper-casing lets "r3c5" and "R3C5" alike give X 5, Y 3; a short text, no leading R, no C or a
  // non-number part returns false with cell untouched.
  if (u.size() <= 3 || u[0] != 'R') return false;
  const auto c = u.find('C', 1);
  if (c == AnsiString::npos) return false;
  int row = 0, col = 0;
  if (!host::TryStrToInt(std::string_view(u).substr(1, c - 1), row) ||
      !host::TryStrToInt(std::string_view(u).substr(c + 1), col))
    return false;
  cell.X = col;
  cell.Y = row;
  return true;
}

AnsiString RectString(const host::TRect& r) {
  return "[" + std::to_string(r.Left) + ":" + std::to_string(r.Top) + "][" + std::to_string(r.Right) + ":" +
         std::to_string(r.Bottom) + "]";
}

AnsiString GetToken(AnsiString& text, std::string_view separator) {
  const auto p = text.find(separator);
  // Without the separator nothing is taken and text stays whole. Otherwise one character after the
  // token is erased: with ";" "a;b;c" gives "a" and leaves "b;c".
  if (p == AnsiString::npos) return {};
  AnsiString token = text.substr(0, p);
  text.erase(0, p + 1);
  return token;
}

bool StartsNoCase(std::string_view text, std::string_view upperPrefix) {
  // Only text is folded; the prefix is compared as given, so it must already be upper case.
  if (text.size() < upperPrefix.size()) return false;
  for (std::size_t i = 0; i < upperPrefix.size(); ++i)
    if (Up(text[i]) != upperPrefix[i]) return false;
  return true;
}

size_t FindNoCase(std::string_view text, std::string_view upperSub, size_t from) {
  if (upperSub.empty()) return std::string_view::npos;
  for (std::size_t i = from; i + upperSub.size() <= text.size(); ++i)
    if (StartsNoCase(text.substr(i), upperSub)) return i;
  return std::string_view::npos;
}

int FIPos(std::string_view upperSub, std::string_view text) {
  if (upperSub.empty()) return 1;  // as a search of the whole text finds the empty string
  const auto p = FindNoCase(text, upperSub);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int VarPos(std::string_view sub, std::string_view text, int& pos) {
  const auto p = text.find(sub);
  pos = p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
  return pos;
}

int CharPos(char c, std::string_view text) {
  const auto p = text.find(c);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int VarCharPos(char c, std::string_view text, int& pos) {
  const int p = CharPos(c, text);
  if (p) pos = p;
  return p;
}

int VarCharPosNC(char upperC, std::string_view text, int& pos) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Up(text[i]) == upperC) {
      pos = static_cast<int>(i) + 1;
      return pos;
    }
  return 0;
}

// The opening quote makes the count odd before the test, so quoted characters are skipped: with
// set ",;" the text "\"a,b\",c" gives "," at 6. A miss sets pos to -1 and returns 0.
char FirstChar(TCharSet set, std::string_view text, int& pos) {
  int quotes = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') ++quotes;
    if (quotes % 2 == 0 && set.find(text[i]) != TCharSet::npos) {
      pos = static_cast<int>(i) + 1;
      return text[i];
    }
  }
  pos = -1;
  return 0;
}

int NumChar(char c, std::string_view text) {
  int n = 0;
  for (char t : text) n += t == c;
  return n;
}

int NumCharInStr(char c, std::string_view text) { return NumChar(c, text); }

AnsiString StringListToText(const host::TStrings& list) {
  AnsiString out;
  for (int i = 0; i < list.Count(); ++i) out += list.Get(i);
  return out;
}

// Keeps the length, replacing every character.
void StringToPassword(AnsiString& text, char c) { text.assign(text.size(), c); }

bool DynaLink_UpdateLayeredWindow(void*, void*, void*, void*, void*, void*, unsigned, void*, unsigned) { return true; }
bool DynaLink_SetLayeredWindowAttributes(void*, unsigned, unsigned char, unsigned) { return true; }

}  // namespace common
