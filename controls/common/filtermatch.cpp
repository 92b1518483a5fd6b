#include "controls/common/filtermatch.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/rtl/sysutils.h"

namespace common {

namespace {

using host::AnsiString;
using host::TDateTime;
constexpr auto npos = std::string_view::npos;

// Comparison operands are short strings of the platform: at most 255
// characters take part, which also bounds what one comparison costs.
constexpr std::size_t kMaxCompare = 255;
// Groups nest through recursion; a typed filter never comes near this, and a
// pasted run of "(" must not exhaust the stack.
constexpr int kMaxDepth = 200;

// Whether any of the eight bytes is zero (the usual word-at-a-time test).
bool HasZeroByte(std::uint64_t v) { return ((v - 0x0101010101010101u) & ~v & 0x8080808080808080u) != 0; }

std::string_view UpToNul(std::string_view s) {
  // A filter asks this of every cell, most of them a few bytes long: two
  // overlapping words settle a text of 8 to 16 bytes, where a call of the
  // library's search costs more than the look itself.
  if (s.size() >= 8 && s.size() <= 16) {
    std::uint64_t a, b;
    std::memcpy(&a, s.data(), 8);
    std::memcpy(&b, s.data() + s.size() - 8, 8);
    if (!HasZeroByte(a) && !HasZeroByte(b)) return s;
  } else if (s.size() < 8) {
    for (std::size_t i = 0; i < s.size(); ++i)
      if (s[i] == '\0') return s.substr(0, i);
    return s;
  }
  const auto p = s.find('\0');
  return p == npos ? s : s.substr(0, p);
}

std::string_view Cut(std::string_view s) { return s.size() > kMaxCompare ? s.substr(0, kMaxCompare) : s; }

// ---- comparisons ------------------------------------------------------------------

enum TRelation { relGreater, relGreaterEq, relLess, relLessEq };

// The number a text holds once the locale's separators are taken out; only a
// text that is one number as a whole counts.
bool ReadNumber(std::string_view s, double& v) {
  if (s.empty()) return false;
  std::string norm;
  norm.reserve(s.size());
  for (char c : s) {
    if (c == host::ThousandSeparator) continue;
    norm += c == host::DecimalSeparator ? '.' : c;
  }
  int code = 0;
  host::Val(norm, v, code);
  return code == 0;
}

bool ReadInt(std::string_view s, int& v) { return host::TryStrToInt(s, v); }

// A short date in the order of the locale's format, with an optional time.
// Years are taken as written: a comparison has no use for a century window.
bool ReadDate(std::string_view s, TDateTime& v) {
  const auto a = s.find(host::DateSeparator);
  if (a == npos) return false;
  const auto b = s.find(host::DateSeparator, a + 1);
  if (b == npos) return false;
  const AnsiString rest = host::Trim(s.substr(b + 1));
  std::string_view last = rest, time;
  if (const auto blank = rest.find(' '); blank != npos) {
    last = std::string_view(rest).substr(0, blank);
    time = std::string_view(rest).substr(blank);
  }
  int f[3];
  if (!ReadInt(s.substr(0, a), f[0]) || !ReadInt(s.substr(a + 1, b - a - 1), f[1]) || !ReadInt(last, f[2])) return false;
  // The field whose letter comes first in the format is the first field.
  const AnsiString fmt = host::UpperCase(host::ShortDateFormat);
  const std::size_t pd = fmt.find('D'), pm = fmt.find('M'), py = fmt.find('Y');
  auto rank = [&](std::size_t p) { return static_cast<int>(p > pd) + static_cast<int>(p > pm) + static_cast<int>(p > py); };
  const int day = f[rank(pd)], month = f[rank(pm)], year = f[rank(py)];
  if (day > 31 || month > 12) return false;
  TDateTime d = 0, t = 0;
  if (!host::TryEncodeDate(year, month, day, d)) return false;
  if (!time.empty()) {
    const AnsiString tt = host::Trim(time);
    const auto c1 = tt.find(host::TimeSeparator);
    if (c1 == npos) return false;
    const std::string_view tv = tt;
    const auto c2 = tv.find(host::TimeSeparator, c1 + 1);
    int h = 0, m = 0, sec = 0;
    if (!ReadInt(tv.substr(0, c1), h) || h > 23) return false;
    if (c2 == npos) {
      if (!ReadInt(tv.substr(c1 + 1), m) || m > 59) return false;
    } else if (!ReadInt(tv.substr(c1 + 1, c2 - c1 - 1), m) || m > 59 || !ReadInt(tv.substr(c2 + 1), sec) ||
               sec > 60) {
      return false;
    }
    if (!host::TryEncodeTime(h, m, sec, 0, t)) return false;
  }
  v = d + t;
  return true;
}

// What a text reads as for comparisons; read once per text.
struct TReading {
  bool IsNumber = false, IsDate = false;
  double Number = 0;
  TDateTime Date = 0;
  std::string_view Text;
};

TReading Read(std::string_view s) {
  TReading r;
  r.Text = Cut(s);
  r.IsDate = ReadDate(r.Text, r.Date);
  r.IsNumber = !r.IsDate && ReadNumber(r.Text, r.Number);
  return r;
}

// strncmp over at most 255 bytes, unsigned as the platform's characters are.
int CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool Holds(int order, TRelation rel) {
  switch (rel) {
    case relGreater: return order > 0;
    case relGreaterEq: return order >= 0;
    case relLess: return order < 0;
    case relLessEq: return order <= 0;
  }
  return false;
}

template <class T>
int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

bool Compare(const TReading& text, const TReading& value, TRelation rel) {
  if (text.IsNumber && value.IsNumber) return Holds(Order(text.Number, value.Number), rel);
  if (text.IsDate && value.IsDate) return Holds(Order(text.Date, value.Date), rel);
  return Holds(CompareBytes(text.Text, value.Text), rel);
}

// The value after a comparison operator: up to the first blank, "&" or "|"
// outside double quotes, without one enclosing quote on either side.
std::string_view ComparisonValue(std::string_view op, std::size_t p) {
  while (p < op.size() && op[p] == ' ') ++p;
  std::size_t e = p;
  bool quoted = false;
  for (; e < op.size(); ++e) {
    const char c = op[e];
    if (c == '"') quoted = !quoted;
    else if (!quoted && (c == ' ' || c == '&' || c == '|')) break;
  }
  std::string_view v = op.substr(p, e - p);
  if (!v.empty() && v.front() == '"') v.remove_prefix(1);
  if (!v.empty() && v.back() == '"') v.remove_suffix(1);
  return v;
}

// The comparison half of one operand: what it holds, read once.
struct TOperandShape {
  bool HasGreater = false, HasLess = false, HasNot = false, HasCaret = false, HasAmp = false;
  TRelation Greater = relGreater, Less = relLess;
  TReading GreaterValue, LessValue;
};

TOperandShape Shape(std::string_view op) {
  TOperandShape s;
  for (char c : op) {
    s.HasGreater |= c == '>';
    s.HasLess |= c == '<';
    s.HasNot |= c == '!';
    s.HasCaret |= c == '^';
    s.HasAmp |= c == '&';
  }
  if (s.HasGreater) {
    std::size_t p = op.find('>') + 1;
    if (p < op.size() && op[p] == '=') s.Greater = relGreaterEq, ++p;
    s.GreaterValue = Read(ComparisonValue(op, p));
  }
  if (s.HasLess) {
    std::size_t p = op.find('<') + 1;
    if (p < op.size() && op[p] == '=') s.Less = relLessEq, ++p;
    s.LessValue = Read(ComparisonValue(op, p));
  }
  return s;
}

bool NeedsComparison(const TOperandShape& s) { return s.HasGreater || s.HasLess; }

// The decision of an operand before its wildcard match; false in decided
// means the wildcard match decides.
struct TDecision {
  bool Decided = false, Result = false;
};

TDecision Decide(const TOperandShape& s, const TReading* text) {
  bool greaterSeen = false, greater = true, lessSeen = false, less = true;
  if (s.HasGreater) greater = Compare(*text, s.GreaterValue, s.Greater), greaterSeen = true;
  if (s.HasLess) less = Compare(*text, s.LessValue, s.Less), lessSeen = true;
  if (s.HasNot) {
    // A negated operand leaves the missing comparisons true, so that "!" with
    // "&" or "^" decides on the comparisons it has.
    if (!s.HasGreater) greaterSeen = true;
    if (!s.HasLess) lessSeen = true;
  }
  if (s.HasCaret && (greaterSeen || lessSeen)) return {true, less || greater};
  if (s.HasAmp && greaterSeen && lessSeen) return {true, less && greater};
  if (s.HasGreater && greater) return {true, true};
  if (s.HasLess && less) return {true, true};
  return {};
}

// ---- wildcard walk ------------------------------------------------------------------

enum TStep { stFail, stDone, stStar };

// Walks operand and text up to the next "*" (left behind its run) or an end.
// "!" anywhere on the way negates this operand's result; a double quote
// only groups and matches nothing.
TStep Walk(std::string_view op, std::string_view text, std::size_t& i, std::size_t& t, bool& negated) {
  for (;;) {
    if (i == op.size()) return t == text.size() ? stDone : stFail;
    const char c = op[i];
    if (c == '!') {
      negated = true;
      ++i;
      continue;
    }
    if (c == '"') {
      ++i;
      continue;
    }
    if (c == '*') {
      while (i < op.size() && op[i] == '*') ++i;
      return stStar;
    }
    if (t == text.size() || (c != '?' && c != text[t])) return stFail;
    ++i;
    ++t;
  }
}

// How the plain path compares characters: as they stand, or both sides
// upper-cased as AnsiUpperCase does, a byte at a time, so that a case-blind
// match makes no upper-cased copies of the condition and the text.
struct TSame {
  char operator()(char c) const { return c; }
};
struct TUpperTable {
  char Upper[256] = {};
  TUpperTable() {
    for (int c = 0; c < 256; ++c) Upper[c] = static_cast<char>(host::AnsiUpperChar(static_cast<unsigned char>(c)));
  }
};
const TUpperTable kUpperTable;
struct TUpper {
  char operator()(char c) const { return kUpperTable.Upper[static_cast<unsigned char>(c)]; }
};

template <class Fold = TSame>
bool SegmentAt(std::string_view seg, std::string_view s, std::size_t at, Fold fold = {}) {
  for (std::size_t k = 0; k < seg.size(); ++k)
    if (seg[k] != '?' && fold(seg[k]) != fold(s[at + k])) return false;
  return true;
}

// The leftmost place of seg in s from "from" on. Cell texts are short, so a
// plain loop on the first character beats a library search's calls.
template <class Fold = TSame>
std::size_t FindSegment(std::string_view s, std::size_t from, std::string_view seg, bool anyChar, Fold fold = {}) {
  if (seg.size() > s.size()) return npos;
  const std::size_t last = s.size() - seg.size();
  const char first = fold(seg[0]);
  if (!anyChar) {
    const char* d = s.data();
    const char* q = seg.data();
    const std::size_t len = seg.size();
    for (std::size_t k = from; k <= last; ++k) {
      if (fold(d[k]) != first) continue;
      std::size_t m = 1;
      while (m < len && fold(d[k + m]) == fold(q[m])) ++m;
      if (m == len) return k;
    }
    return npos;
  }
  for (std::size_t k = from; k <= last; ++k)
    if ((first == '?' || fold(s[k]) == first) && SegmentAt(seg, s, k, fold)) return k;
  return npos;
}

// "*" followed by a pattern of literals, "?" and further stars, against s.
// Each segment between stars is placed at its leftmost fit after the one
// before it, and the last one at the very end; a leftmost fit never spoils a
// later one, so nothing is tried twice and the cost stays near n per segment
// where trying every split of the text among the stars grows as n to the
// power of their number.
template <class Fold = TSame>
bool GlobAfterStar(std::string_view p, std::string_view s, Fold fold = {}) {
  std::size_t pos = 0, a = 0;
  for (;;) {
    std::size_t b = a;
    bool anyChar = false;
    for (; b < p.size() && p[b] != '*'; ++b) anyChar |= p[b] == '?';
    const std::string_view seg = p.substr(a, b - a);
    if (b == p.size()) {
      if (seg.size() > s.size() - pos) return false;
      return SegmentAt(seg, s, s.size() - seg.size(), fold);
    }
    if (!seg.empty()) {
      const std::size_t f = FindSegment(s, pos, seg, anyChar, fold);
      if (f == npos) return false;
      pos = f + seg.size();
    }
    a = b;
    while (a < p.size() && p[a] == '*') ++a;
    if (a == p.size()) return true;
  }
}

// A plain wildcard (no operator, quote, comparison, negation, blank or
// control byte) against a text that ends at its first NUL: literals and "?"
// up to the first star, then the star's walk.
template <class Fold>
bool PlainWildcard(std::string_view op, std::string_view text, Fold fold) {
  std::size_t i = 0;
  for (; i < op.size() && op[i] != '*'; ++i)
    if (i == text.size() || (op[i] != '?' && fold(op[i]) != fold(text[i]))) return false;
  if (i == op.size()) return i == text.size();
  const std::size_t t = i;
  while (i < op.size() && op[i] == '*') ++i;
  return GlobAfterStar(op.substr(i), text.substr(t), fold);
}

// The general case behind a star: the rest of the operand is again a whole
// operand (its own "!" and comparisons included) tried on every tail of the
// text. Row s holds, for every tail, the result of the operand that starts
// behind the s-th run of stars; each row needs only "is any tail from t on a
// match" of the row after it, so the rows are built from the last one back
// and every (star, tail) pair is decided once.
class TStarTable {
public:
  TStarTable(std::string_view op, std::string_view text) : FOp(op), FText(text) {}

  bool AnyTailFrom(std::size_t first, std::size_t t) {
    std::vector<std::size_t> starts{first};
    for (std::size_t i = first; i < FOp.size(); ++i)
      if (FOp[i] == '*' && (i + 1 == FOp.size() || FOp[i + 1] != '*')) starts.push_back(i + 1);
    const std::size_t n = FText.size();
    std::vector<char> next;  // suffix "any match from here on" of the later row
    for (std::size_t s = starts.size(); s-- > 0;) {
      const std::string_view op = FOp.substr(starts[s]);
      const TOperandShape shape = Shape(op);
      std::vector<char> row(n + 2, 0);
      for (std::size_t j = n + 1; j-- > 0;) {
        bool hit = false;
        TDecision d;
        if (NeedsComparison(shape)) d = Decide(shape, &TailReading(j));
        else if (shape.HasNot) d = Decide(shape, nullptr);
        if (d.Decided) {
          hit = d.Result;
        } else {
          std::size_t i = 0, tt = j;
          bool negated = false;
          const TStep step = Walk(op, FText, i, tt, negated);
          const bool match = step == stDone || (step == stStar && next[tt]);
          hit = match != negated;
        }
        row[j] = static_cast<char>(hit || row[j + 1]);
      }
      next = std::move(row);
    }
    return next[t];
  }

private:
  const TReading& TailReading(std::size_t j) {
    if (FReadings.empty()) FReadings.resize(FText.size() + 1), FRead.resize(FText.size() + 1);
    if (!FRead[j]) FReadings[j] = Read(FText.substr(j)), FRead[j] = true;
    return FReadings[j];
  }

  std::string_view FOp, FText;
  std::vector<TReading> FReadings;
  std::vector<bool> FRead;
};

// Which characters with a meaning an operand holds, from one pass over it.
enum : unsigned {
  chComparison = 1,  // "<" or ">"
  chNot = 2,
  chQuote = 4,
};

unsigned Specials(std::string_view op) {
  unsigned mask = 0;
  for (char c : op) {
    switch (c) {
      case '<': case '>': mask |= chComparison; break;
      case '!': mask |= chNot; break;
      case '"': mask |= chQuote; break;
      default: break;
    }
  }
  return mask;
}

// Any tail of text from t on matched by the operand behind a run of stars;
// mask tells what the whole operand holds, so that the common plain operand
// needs no second look.
bool AfterStar(std::string_view op, std::size_t i, std::string_view text, std::size_t t, unsigned mask) {
  const std::string_view rest = op.substr(i);
  if (mask & (chComparison | chNot | chQuote)) mask = Specials(rest);
  if (mask & (chComparison | chNot)) return TStarTable(op, text).AnyTailFrom(i, t);
  if (!(mask & chQuote)) return GlobAfterStar(rest, text.substr(t));
  std::string unquoted;
  for (char c : rest)
    if (c != '"') unquoted += c;
  return GlobAfterStar(unquoted, text.substr(t));
}

bool MatchCut(std::string_view op, std::string_view text) {
  unsigned mask = 0;
  for (std::size_t k = 0; k < op.size(); ++k) {
    switch (op[k]) {
      case '<': case '>': mask |= chComparison; break;
      case '!': mask |= chNot; break;
      case '"': mask |= chQuote; break;
      case '\0': op = op.substr(0, k); break;  // the operand ends here, and so does the loop
      default: break;
    }
  }
  if (mask & (chComparison | chNot)) {
    const TOperandShape shape = Shape(op);
    const TReading reading = NeedsComparison(shape) ? Read(text) : TReading{};
    const TDecision d = Decide(shape, &reading);
    if (d.Decided) return d.Result;
  }
  std::size_t i = 0, t = 0;
  bool negated = false;
  const TStep step = Walk(op, text, i, t, negated);
  const bool match = step == stDone || (step == stStar && AfterStar(op, i, text, t, mask));
  return match != negated;
}

// ---- expressions ----------------------------------------------------------------------

// Trimmed, blanks outside double quotes removed, a leading "=" dropped.
std::string_view Normalise(std::string_view cond, std::string& buffer) {
  while (!cond.empty() && static_cast<unsigned char>(cond.front()) <= ' ') cond.remove_prefix(1);
  while (!cond.empty() && static_cast<unsigned char>(cond.back()) <= ' ') cond.remove_suffix(1);
  std::string_view e = cond;
  bool blanks = false;
  for (char c : cond) blanks |= c == ' ';
  if (blanks) {
    buffer.clear();
    bool quoted = false;
    for (char c : cond) {
      if (c == '"') quoted = !quoted;
      if (c != ' ' || quoted) buffer += c;
    }
    e = buffer;
  }
  if (!e.empty() && e.front() == '=') e.remove_prefix(1);
  return e;
}

std::size_t FindOperator(std::string_view e) {
  bool quoted = false;
  for (std::size_t k = 0; k < e.size(); ++k) {
    const char c = e[k];
    if (c == '"') quoted = !quoted;
    else if (!quoted && (c == '&' || c == '(' || c == ';' || c == '^' || c == '|')) return k;
  }
  return npos;
}

// The ")" that closes the "(" at the start of e, or npos when none does.
std::size_t ClosingBracket(std::string_view e) {
  int depth = 0;
  bool quoted = false;
  for (std::size_t k = 0; k < e.size(); ++k) {
    const char c = e[k];
    if (c == '"') quoted = !quoted;
    else if (!quoted && c == '(') ++depth;
    else if (!quoted && c == ')' && --depth == 0) return k;
  }
  return npos;
}

bool Evaluate(std::string_view e, std::string_view text, bool caseSensitive, int depth) {
  bool value = true;
  char pending = 0;
  auto combine = [&](bool v) {
    switch (pending) {
      case 0: value = v; break;
      case '&': value = value && v; break;
      case '(': break;  // the empty operand between ")" and the next operator
      default: value = value || v; break;
    }
  };
  std::size_t at = 0;
  for (;;) {
    const std::string_view rest = e.substr(at);
    const std::size_t f = FindOperator(rest);
    if (f == npos) break;
    char found = rest[f];
    if (rest.front() == '(') {
      // An unclosed group runs to the end of the expression.
      const std::size_t close = ClosingBracket(rest);
      const std::string_view inner = close == npos ? rest.substr(1) : rest.substr(1, close - 1);
      combine(depth < kMaxDepth && Evaluate(inner, text, caseSensitive, depth + 1));
      at += close == npos ? rest.size() : close + 1;
      found = '(';
    } else {
      combine(MatchStr(rest.substr(0, f), text, caseSensitive));
      at += f + 1;
    }
    pending = found;
  }
  combine(MatchStr(e.substr(at), text, caseSensitive));
  return value;
}

}  // namespace

bool Matches(std::string_view operand, std::string_view text) { return MatchCut(operand, UpToNul(text)); }

bool MatchStr(std::string_view operand, std::string_view text, bool caseSensitive) {
  if (caseSensitive) return Matches(operand, text);
  return Matches(host::AnsiUpperCase(operand), host::AnsiUpperCase(text));
}

namespace {

// Bytes that make a condition more than a plain wildcard: blanks and control
// bytes (trimmed or dropped), operators, quotes, comparisons and negation.
struct TPlainTable {
  bool Special[256] = {};
  constexpr TPlainTable() {
    for (int c = 0; c <= ' '; ++c) Special[c] = true;
    for (unsigned char c : std::string_view("&(;^|\"<>!")) Special[c] = true;
  }
};
constexpr TPlainTable kPlain;

}  // namespace

bool MatchStrEx(std::string_view condition, std::string_view text, bool caseSensitive) {
  // Most filters are a bare wildcard: one look at the condition decides
  // that, and it goes straight to the match without the expression's passes
  // (case-blind too: the upper-casing is byte for byte and leaves every
  // character with a meaning as it is).
  if (!condition.empty() && condition.front() != '=') {
    bool special = false;
    for (char c : condition) special |= kPlain.Special[static_cast<unsigned char>(c)];
    if (!special) {
      text = UpToNul(text);
      return caseSensitive ? PlainWildcard(condition, text, TSame{}) : PlainWildcard(condition, text, TUpper{});
    }
  }
  std::string buffer;
  return Evaluate(Normalise(condition, buffer), text, caseSensitive, 0);
}

}  // namespace common
