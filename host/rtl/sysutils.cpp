#include "host/rtl/sysutils.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace host {

// ---- exceptions -------------------------------------------------------------

Exception::Exception(AnsiString msg) : Message(std::move(msg)) {}
Exception::~Exception() = default;

const char* Exception::what() const noexcept {
  try {
    FWhat = AnsiToUtf8(Message);
  } catch (...) {
    return "Exception";
  }
  return FWhat.c_str();
}

void Abort() { throw EAbort("Operation aborted"); }

// ---- text -------------------------------------------------------------------

AnsiString UpperCase(std::string_view s) {
  AnsiString r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

AnsiString LowerCase(std::string_view s) {
  AnsiString r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

unsigned char AnsiUpperChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  // à..þ except ÷; ß and ÿ have no upper case in this range (ÿ's is Ÿ at 0x9F).
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return c;
  }
}

unsigned char AnsiLowerChar(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
  }
}

AnsiString AnsiUpperCase(std::string_view s) {
  AnsiString r(s);
  for (char& c : r) c = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(c)));
  return r;
}

AnsiString AnsiLowerCase(std::string_view s) {
  AnsiString r(s);
  for (char& c : r) c = static_cast<char>(AnsiLowerChar(static_cast<unsigned char>(c)));
  return r;
}

int CompareStr(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (d) return d;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return x - y;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

namespace {

// The base letter of a 1252 character, for the collation's first level:
// accented letters sort with their plain letter, as the platform's linguistic
// comparison does. Returns the character itself when it is no letter.
unsigned char BaseLetter(unsigned char c) {
  unsigned char u = AnsiUpperChar(c);
  if (u >= 0xC0 && u <= 0xC6) return 'A';
  if (u == 0xC7) return 'C';
  if (u >= 0xC8 && u <= 0xCB) return 'E';
  if (u >= 0xCC && u <= 0xCF) return 'I';
  if (u == 0xD0) return 'D';
  if (u == 0xD1) return 'N';
  if ((u >= 0xD2 && u <= 0xD6) || u == 0xD8 || u == 0x8C) return 'O';
  if (u >= 0xD9 && u <= 0xDC) return 'U';
  if (u == 0xDD || u == 0x9F) return 'Y';
  if (u == 0x8A || u == 0xDF) return 'S';
  if (u == 0x8E) return 'Z';
  if (u == 0x83) return 'F';
  return u;
}

// First-level weight: punctuation and symbols before digits before letters.
int PrimaryWeight(unsigned char c) {
  unsigned char b = BaseLetter(c);
  if (b >= 'A' && b <= 'Z') return 0x300 + b;
  if (b >= '0' && b <= '9') return 0x200 + b;
  if (b == 0xDE) return 0x300 + 'Z' + 1;  // thorn after z
  return b;
}

int AnsiCollate(std::string_view a, std::string_view b, bool ignoreCase) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = PrimaryWeight(static_cast<unsigned char>(a[i])) - PrimaryWeight(static_cast<unsigned char>(b[i]));
    if (d) return d < 0 ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Same letters: accents decide, then (when it matters) case, lower first.
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = AnsiUpperChar(static_cast<unsigned char>(a[i]));
    unsigned char y = AnsiUpperChar(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (ignoreCase) return 0;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return AnsiLowerChar(x) == x ? -1 : 1;
  }
  return 0;
}

}  // namespace

int AnsiCompareStr(std::string_view a, std::string_view b) { return AnsiCollate(a, b, false); }
int AnsiCompareText(std::string_view a, std::string_view b) { return AnsiCollate(a, b, true); }
bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }

AnsiString Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

AnsiString TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= 32) ++i;
  return AnsiString(s.substr(i));
}

AnsiString TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= 32) --n;
  return AnsiString(s.substr(0, n));
}

AnsiString StringOfChar(char c, int count) { return count > 0 ? AnsiString(static_cast<size_t>(count), c) : AnsiString(); }

AnsiString StringReplaceAll(std::string_view s, std::string_view from, std::string_view to, bool ignoreCase) {
  if (from.empty()) return AnsiString(s);
  AnsiString hay = ignoreCase ? AnsiUpperCase(s) : AnsiString(s);
  AnsiString needle = ignoreCase ? AnsiUpperCase(from) : AnsiString(from);
  AnsiString out;
  size_t i = 0;
  while (true) {
    size_t p = hay.find(needle, i);
    if (p == AnsiString::npos) break;
    out.append(s.substr(i, p - i));
    out.append(to);
    i = p + from.size();
  }
  out.append(s.substr(i));
  return out;
}

int Pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  size_t p = s.find(sub);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

AnsiString Copy(std::string_view s, int index, int count) {
  if (index < 1) index = 1;
  if (count <= 0 || static_cast<size_t>(index) > s.size()) return {};
  return AnsiString(s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
}

AnsiString QuotedStr(std::string_view s) {
  AnsiString r = "'";
  for (char c : s) {
    r += c;
    if (c == '\'') r += '\'';
  }
  r += '\'';
  return r;
}

// ---- numbers ------------------------------------------------------------------

AnsiString IntToStr(std::int64_t v) { return std::to_string(v); }

AnsiString IntToHex(std::int64_t v, int digits) {
  // A negative 32-bit value shows as its 32-bit pattern, as an Integer does.
  std::uint64_t u = (v < 0 && v >= INT32_MIN) ? static_cast<std::uint32_t>(v) : static_cast<std::uint64_t>(v);
  static const char kHex[] = "0123456789ABCDEF";
  AnsiString r;
  do {
    r.insert(r.begin(), kHex[u & 15]);
    u >>= 4;
  } while (u);
  if (digits > 32) digits = 32;
  if (static_cast<int>(r.size()) < digits) r.insert(0, static_cast<size_t>(digits) - r.size(), '0');
  return r;
}

namespace {

// The platform's Val for integers: leading blanks, a sign, decimal digits or
// '$'/'0x' hexadecimal. Returns 0 or the 1-based position of the first bad
// character (one past the end when the text stops too early). On an error
// out holds what the digits before it made, without the sign, as the
// platform's Val leaves it for callers that ignore the error.
int ParseInt64(std::string_view s, std::int64_t& out, std::int64_t lo, std::int64_t hi) {
  out = 0;
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16, ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16, i += 2;
  }
  if (i >= s.size()) return static_cast<int>(i) + 1;
  std::uint64_t acc = 0;
  // Hex may fill the whole width (e.g. $FFFFFFFF for -1 as an Integer).
  const std::uint64_t limit =
      base == 16 ? (hi == INT32_MAX ? 0xFFFFFFFFull : ~0ull)
                 : (neg ? static_cast<std::uint64_t>(-(lo + 1)) + 1 : static_cast<std::uint64_t>(hi));
  auto partial = [&] {
    out = hi == INT32_MAX ? static_cast<std::int32_t>(static_cast<std::uint32_t>(acc)) : static_cast<std::int64_t>(acc);
    return static_cast<int>(i) + 1;
  };
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return partial();
    if (acc > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) return partial();
    acc = acc * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  std::int64_t v;
  if (base == 16 && hi == INT32_MAX) v = static_cast<std::int32_t>(static_cast<std::uint32_t>(acc));
  else v = static_cast<std::int64_t>(acc);
  out = neg ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(v)) : v;
  return 0;
}

[[noreturn]] void BadInteger(std::string_view s) {
  throw EConvertError("'" + AnsiString(s) + "' is not a valid integer value");
}

}  // namespace

bool TryStrToInt64(std::string_view s, std::int64_t& v) {
  std::int64_t r;
  if (ParseInt64(s, r, INT64_MIN, INT64_MAX) != 0) return false;
  v = r;
  return true;
}

bool TryStrToInt(std::string_view s, int& v) {
  std::int64_t r;
  if (ParseInt64(s, r, INT32_MIN, INT32_MAX) != 0) return false;
  v = static_cast<int>(r);
  return true;
}

int StrToInt(std::string_view s) {
  int v;
  if (!TryStrToInt(s, v)) BadInteger(s);
  return v;
}

int StrToIntDef(std::string_view s, int def) {
  int v;
  return TryStrToInt(s, v) ? v : def;
}

std::int64_t StrToInt64(std::string_view s) {
  std::int64_t v;
  if (!TryStrToInt64(s, v)) BadInteger(s);
  return v;
}

std::int64_t StrToInt64Def(std::string_view s, std::int64_t def) {
  std::int64_t v;
  return TryStrToInt64(s, v) ? v : def;
}

void Val(std::string_view s, int& value, int& code) {
  std::int64_t r = 0;
  code = ParseInt64(s, r, INT32_MIN, INT32_MAX);
  value = static_cast<int>(r);
}

namespace {

// Parses [blanks][sign]digits[sep digits][E[sign]digits][blanks] with sep as
// the decimal point. Returns 0 or the 1-based position of the first bad byte.
int ParseFloat(std::string_view s, char sep, bool trailingBlanks, double& out) {
  size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  std::string norm;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') norm += '-';
    ++i;
  }
  bool digits = false;
  while (i < n && s[i] >= '0' && s[i] <= '9') norm += s[i++], digits = true;
  if (i < n && s[i] == sep) {
    norm += '.';
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') norm += s[i++], digits = true;
  }
  // On an error out holds the value of the valid text before it.
  auto partial = [&](size_t at) {
    while (!norm.empty() && (norm.back() < '0' || norm.back() > '9')) norm.pop_back();
    double p = 0;
    const char* b = norm.data() + (!norm.empty() && norm[0] == '-');
    if (b < norm.data() + norm.size() && std::from_chars(b, norm.data() + norm.size(), p).ec == std::errc())
      out = norm[0] == '-' ? -p : p;
    return static_cast<int>(at) + 1;
  };
  out = 0;
  if (!digits) return static_cast<int>(i) + 1;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    norm += 'e';
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) norm += s[i++];
    bool expDigits = false;
    while (i < n && s[i] >= '0' && s[i] <= '9') norm += s[i++], expDigits = true;
    if (!expDigits) return partial(i);
  }
  if (trailingBlanks)
    while (i < n && s[i] == ' ') ++i;
  if (i < n) return partial(i);
  double v = 0;
  const char* b = norm.data();
  if (*b == '-') ++b;
  auto res = std::from_chars(b, norm.data() + norm.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is bad text. Which one it was shows
    // in the decimal magnitude of the text.
    std::string_view m(b, static_cast<size_t>(norm.data() + norm.size() - b));
    size_t e = m.find('e');
    int exp10 = 0;
    if (e != std::string_view::npos) {
      std::string_view es = m.substr(e + 1);
      if (!es.empty() && es[0] == '+') es.remove_prefix(1);
      if (std::from_chars(es.data(), es.data() + es.size(), exp10).ec != std::errc()) exp10 = !es.empty() && es[0] == '-' ? -100000 : 100000;
      m = m.substr(0, e);
    }
    size_t dot = m.find('.');
    std::string_view ip = m.substr(0, dot);
    while (!ip.empty() && ip[0] == '0') ip.remove_prefix(1);
    int magnitude = static_cast<int>(ip.size());
    if (ip.empty() && dot != std::string_view::npos) {
      size_t nz = m.find_first_not_of('0', dot + 1);
      magnitude = -static_cast<int>((nz == std::string_view::npos ? m.size() : nz) - dot - 1);
    }
    if (static_cast<long long>(magnitude) + exp10 > 0) return static_cast<int>(n) + 1;
    v = 0;
  } else if (res.ec != std::errc()) {
    return static_cast<int>(n) + 1;
  }
  out = norm[0] == '-' ? -v : v;
  return 0;
}

}  // namespace

void Val(std::string_view s, double& value, int& code) {
  double v = 0;
  code = ParseFloat(s, '.', false, v);
  value = v;
}

bool TryStrToFloat(std::string_view s, double& v) {
  double r;
  if (ParseFloat(s, DecimalSeparator, true, r) != 0) return false;
  v = r;
  return true;
}

double StrToFloat(std::string_view s) {
  double v;
  if (!TryStrToFloat(s, v)) throw EConvertError("'" + AnsiString(s) + "' is not a valid floating point value");
  return v;
}

double StrToFloatDef(std::string_view s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

// ---- file names -----------------------------------------------------------------

namespace {

size_t LastDelimiter(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsDelimiterChar(path[i - 1])) return i - 1;
  return std::string_view::npos;
}

// Position of the extension's dot, or npos when the name part has none.
size_t ExtDot(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    char c = path[i - 1];
    if (c == '.') return i - 1;
    if (IsDelimiterChar(c)) break;
  }
  return std::string_view::npos;
}

}  // namespace

AnsiString ExtractFilePath(std::string_view path) {
  size_t p = LastDelimiter(path);
  return p == std::string_view::npos ? AnsiString() : AnsiString(path.substr(0, p + 1));
}

AnsiString ExtractFileDir(std::string_view path) {
  size_t p = LastDelimiter(path);
  if (p == std::string_view::npos) return {};
  // The root keeps its delimiter: it is a folder of its own.
  if (p == 0) return AnsiString(path.substr(0, 1));
  return AnsiString(path.substr(0, p));
}

AnsiString ExtractFileName(std::string_view path) {
  size_t p = LastDelimiter(path);
  return AnsiString(p == std::string_view::npos ? path : path.substr(p + 1));
}

AnsiString ExtractFileExt(std::string_view path) {
  size_t p = ExtDot(path);
  return p == std::string_view::npos ? AnsiString() : AnsiString(path.substr(p));
}

AnsiString ChangeFileExt(std::string_view path, std::string_view ext) {
  size_t p = ExtDot(path);
  AnsiString r(p == std::string_view::npos ? path : path.substr(0, p));
  r += ext;
  return r;
}

AnsiString IncludeTrailingPathDelimiter(std::string_view path) {
  AnsiString r(path);
  if (r.empty() || !IsDelimiterChar(r.back())) r += '/';
  return r;
}

AnsiString ExcludeTrailingPathDelimiter(std::string_view path) {
  AnsiString r(path);
  if (r.size() > 1 && IsDelimiterChar(r.back())) r.pop_back();
  return r;
}

bool IsPathDelimiter(std::string_view s, int index1) {
  return index1 >= 1 && static_cast<size_t>(index1) <= s.size() && IsDelimiterChar(s[static_cast<size_t>(index1 - 1)]);
}

}  // namespace host
