// Format, FormatFloat, FloatToStr and the locale settings they read.
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "host/rtl/sysutils.h"

namespace host {

// ---- locale settings ------------------------------------------------------------

char DecimalSeparator = '.';
// LocaleLoader::Load keeps this different from DecimalSeparator. If the locale offers none, or
// offers the decimal separator itself, it becomes ',' or '.', whichever the decimal separator is
// not.
char ThousandSeparator = ',';
char DateSeparator = '-';
char TimeSeparator = ':';
AnsiString ShortDateFormat = "dd-mm-yyyy";
AnsiString LongDateFormat = "dd-mm-yyyy";
AnsiString ShortTimeFormat = "hh:nn";
AnsiString LongTimeFormat = "hh:nn:ss";
AnsiString TimeAMString = "AM";
AnsiString TimePMString = "PM";
AnsiString ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
AnsiString LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
AnsiString ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
AnsiString LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
AnsiString CurrencyString = "\x80";  // the euro sign in 1252
int CurrencyFormat = 2;              // "€ 1"
int NegCurrFormat = 12;              // "€ -1"
int CurrencyDecimals = 2;

namespace {

// Turns a strftime date or time format into the platform's picture, or ""
// when it uses something the picture language cannot say.
AnsiString PictureFromStrftime(const char* f, char& sep) {
  // Literal characters are copied into the picture as they are. The first one that is not a blank
  // becomes the separator reported through sep, so "%d.%m.%Y" gives "dd.mm.yyyy" with sep '.'.
  AnsiString r;
  for (; *f; ++f) {
    if (*f != '%') {
      r += *f;
      if (*f != ' ' && !sep) sep = *f;
      continue;
    }
    ++f;
    // A '%' at the very end leaves *f at the terminator, which lands in default and gives "". The
    // caller then keeps its fallback.
    switch (*f) {
      case 'd': r += "dd"; break;
      case 'e': r += "d"; break;
      case 'm': r += "mm"; break;
      case 'y': r += "yy"; break;
      case 'Y': r += "yyyy"; break;
      case 'H': r += "hh"; break;
      // Both the 24-hour and the 12-hour directive map to "hh". A 12-hour clock shows only through
      // the "ampm" that '%p' adds.
      case 'I': r += "hh"; break;
      case 'M': r += "nn"; break;
      case 'S': r += "ss"; break;
      case 'p': r += "ampm"; break;
      case 'T': r += "hh:nn:ss"; if (!sep) sep = ':'; break;
      case 'R': r += "hh:nn"; if (!sep) sep = ':'; break;
      case 'D': r += "mm/dd/yy"; if (!sep) sep = '/'; break;
      case 'b': r += "mmm"; break;
      case 'B': r += "mmmm"; break;
      case 'a': r += "ddd"; break;
      case 'A': r += "dddd"; break;
      // Any directive the picture cannot express makes the whole result "". Load then keeps the
      // matching fallback instead of using half a picture.
      default: return {};
    }
  }
  return r;
}

// Reads the user's locale once, at start-up, without changing the process's
// own locale (the C library's number formatting must stay predictable). The
// C/POSIX locale says nothing of a user's wishes, so the fallbacks stay.
struct LocaleLoader {
  LocaleLoader() {
    // The empty locale name reads the user's settings from the environment. The result is queried
    // with nl_langinfo_l and never installed, so the process keeps its own locale.
    locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    if (!loc) return;
    const char* name = nullptr;
#ifdef _NL_LOCALE_NAME
    // Where _NL_LOCALE_NAME is not defined, name stays null. The locale then counts as plain and
    // every fallback stays.
    name = nl_langinfo_l(_NL_LOCALE_NAME(LC_NUMERIC), loc);
#endif
    // "C", "POSIX" and any "C.<codeset>" name count as plain, as does a missing or empty name.
    bool plain = !name || !*name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
                 std::strncmp(name, "C.", 2) == 0;
    if (!plain) Load(loc);
    freelocale(loc);
  }

  static char OneByte(const char* s) {
    // Gives 0 unless the string's 1252 form is exactly one byte, and gives 0 for null or empty
    // input. Load reads 0 as "keep the current separator".
    AnsiString a = Utf8ToAnsi(s ? s : "");
    return a.size() == 1 ? a[0] : 0;
  }

  void Load(locale_t loc) {
    char dec = OneByte(nl_langinfo_l(RADIXCHAR, loc));
    char thou = OneByte(nl_langinfo_l(THOUSEP, loc));
    if (dec) DecimalSeparator = dec;
    if (thou && thou != DecimalSeparator) ThousandSeparator = thou;
    else if (ThousandSeparator == DecimalSeparator) ThousandSeparator = DecimalSeparator == '.' ? ',' : '.';
    char dsep = 0, tsep = 0;
    AnsiString d = PictureFromStrftime(nl_langinfo_l(D_FMT, loc), dsep);
    // The date separator changes only when the picture could be made. Within it, only when the
    // format contained a literal separator.
    if (!d.empty()) ShortDateFormat = d, DateSeparator = dsep ? dsep : DateSeparator;
    AnsiString t = PictureFromStrftime(nl_langinfo_l(T_FMT, loc), tsep);
    if (!t.empty()) {
      LongTimeFormat = t;
      TimeSeparator = tsep ? tsep : TimeSeparator;
      // ShortTimeFormat is LongTimeFormat without its seconds and the separator just before them.
      // For "hh:nn:ss ampm": s=6, cut=5, giving "hh:nn" + " ampm". With no "ss", or no separator
      // before it, the long form is used unchanged.
      size_t s = t.rfind("ss");
      size_t cut = s == AnsiString::npos ? AnsiString::npos : t.rfind(TimeSeparator, s);
      ShortTimeFormat = cut == AnsiString::npos ? t : t.substr(0, cut) + t.substr(s + 2);
    }
    static const nl_item kMon[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                     MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static const nl_item kAbMon[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                       ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    // DAY_1 is Sunday, which matches the Sunday-first order of LongDayNames and ShortDayNames.
    static const nl_item kDay[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    static const nl_item kAbDay[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    for (int i = 0; i < 12; ++i) {
      SetIfAny(LongMonthNames[i], nl_langinfo_l(kMon[i], loc));
      SetIfAny(ShortMonthNames[i], nl_langinfo_l(kAbMon[i], loc));
    }
    for (int i = 0; i < 7; ++i) {
      SetIfAny(LongDayNames[i], nl_langinfo_l(kDay[i], loc));
      SetIfAny(ShortDayNames[i], nl_langinfo_l(kAbDay[i], loc));
    }
    // SetIfAny ignores null or empty answers. A locale without AM/PM strings (most 24-hour
    // locales) leaves "AM" and "PM" in place.
    SetIfAny(TimeAMString, nl_langinfo_l(AM_STR, loc));
    SetIfAny(TimePMString, nl_langinfo_l(PM_STR, loc));
  }

  static void SetIfAny(AnsiString& target, const char* s) {
    if (s && *s) target = Utf8ToAnsi(s);
  }
};

// Its constructor fills the globals above when this file's globals are initialized, before any
// formatting routine here reads them.
const LocaleLoader gLocaleLoader;

// ---- decimal digits of a double ---------------------------------------------------

// value = 0.D1D2D3... * 10^Exp, digits without trailing zeros unless asked.
struct TDecimal {
  // Set from the sign bit even when Digits is empty, so -0.0 has Negative true. Each formatter
  // below decides for itself whether to show it.
  bool Negative = false;
  // The digits are not stripped of trailing zeros here. SignificantDigits returns up to 17 of
  // them, zeros included. FormatGeneral and FormatWithPicture trim them.
  std::string Digits;  // empty for zero
  int Exp = 0;
};

// Rounds the digit string to keep digits, half away from zero as the
// platform does (2.5 -> 3, 0.125 -> 0.13), carrying into the exponent.
void RoundDigits(TDecimal& d, int keep) {
  // A keep below zero means the first digit lies beyond the rounding position, so the value rounds
  // to zero.
  if (keep < 0) {
    d.Digits.clear();
    return;
  }
  if (static_cast<size_t>(keep) >= d.Digits.size()) return;
  // Only the first dropped digit decides, which rounds half away from zero on the decimal digits.
  bool up = d.Digits[static_cast<size_t>(keep)] >= '5';
  d.Digits.resize(static_cast<size_t>(keep));
  if (!up) return;
  int i = keep - 1;
  while (i >= 0 && d.Digits[static_cast<size_t>(i)] == '9') d.Digits[static_cast<size_t>(i--)] = '0';
  if (i >= 0) {
    ++d.Digits[static_cast<size_t>(i)];
  } else {
    // An all-'9' carry adds a leading '1' and drops the last digit, so the digit count stays keep.
    // With keep 0 the string is empty, so it is set to "1". For example, 0.96 rounded to keep 0
    // becomes Digits "1", Exp 1.
    d.Digits.insert(d.Digits.begin(), '1');
    d.Digits.pop_back();
    if (keep == 0) d.Digits = "1";
    ++d.Exp;
  }
}

// The value's decimal digits, 17 of them (all a double holds), then rounded
// to precision digits in decimal, so ties round the platform's way rather
// than the binary way.
TDecimal SignificantDigits(double v, int precision) {
  TDecimal d;
  d.Negative = std::signbit(v);
  if (v == 0 || !std::isfinite(v)) return d;
  char buf[64];
  // Precision 16 in scientific form yields 17 significant digits as "d.dddde+XX", the shortest
  // form that identifies every double. For example, 123.45 gives "1.2345000000000000e+02".
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 16);
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  size_t e = s.find('e');
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.Digits += s[i];
  int exp = 0;
  // Skips a '+' after the 'e' because from_chars accepts a leading '-' but not '+'.
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exp);
  // Adds one because the text has one digit before its point, while TDecimal keeps all digits
  // after the point. For example, e+02 gives Exp 3 for 0.12345 * 10^3.
  d.Exp = exp + 1;
  if (precision < 17) RoundDigits(d, precision);
  // Rounding can leave only zeros, for example keep 0 with a first digit below 5. These are
  // cleared so empty Digits always means zero.
  if (d.Digits.find_first_not_of('0') == std::string::npos) d.Digits.clear();
  return d;
}

// Fixed digits: the integer part and exactly `decimals` fractional digits,
// from at most `sig` significant digits (the rest shows as zeros).
void FixedDigits(double v, int decimals, int sig, std::string& intPart, std::string& frac, bool& negative) {
  TDecimal d = SignificantDigits(v, sig);
  negative = d.Negative;
  // Rounds at the last fractional digit to keep. For 0.125 with two decimals, Exp 0 gives keep 2,
  // so "125" becomes "13" and the result is 0.13.
  if (!d.Digits.empty()) RoundDigits(d, d.Exp + decimals);
  const std::string& g = d.Digits;
  intPart.clear();
  frac.clear();
  if (g.empty()) {
    intPart = "0";
    frac.assign(static_cast<size_t>(decimals), '0');
    // A value that rounds to zero drops its sign, so -0.004 with two decimals shows "0.00".
    negative = false;
    return;
  }
  if (d.Exp <= 0) {
    intPart = "0";
    // A value below 0.1 gets -Exp leading zeros: 0.05 (Digits "50", Exp -1) gives frac "050"
    // before it is cut to the asked length.
    frac.assign(static_cast<size_t>(-d.Exp), '0');
    frac += g;
  } else if (g.size() <= static_cast<size_t>(d.Exp)) {
    intPart = g;
    intPart.append(static_cast<size_t>(d.Exp) - g.size(), '0');
  } else {
    intPart = g.substr(0, static_cast<size_t>(d.Exp));
    frac = g.substr(static_cast<size_t>(d.Exp));
  }
  if (frac.size() < static_cast<size_t>(decimals)) frac.append(static_cast<size_t>(decimals) - frac.size(), '0');
  frac.resize(static_cast<size_t>(decimals));
}

AnsiString Grouped(const std::string& intPart) {
  AnsiString r;
  size_t n = intPart.size();
  for (size_t i = 0; i < n; ++i) {
    r += intPart[i];
    size_t left = n - 1 - i;
    // A separator follows a digit when the count of digits to its right is a nonzero multiple of
    // three: "1234567" becomes "1,234,567".
    if (left && left % 3 == 0) r += ThousandSeparator;
  }
  return r;
}

AnsiString SpecialValue(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  return {};
}

AnsiString FormatFixed(double v, int decimals, bool thousands, int sig = 17, int maxIntDigits = 18) {
  if (!std::isfinite(v)) return SpecialValue(v);
  std::string ip, fr;
  bool neg;
  // The width test uses the digits already rounded to sig, so a carry that adds an integer digit
  // counts. For example, 1e19 has Exp 20, so the result is "".
  if (SignificantDigits(v, sig).Exp > maxIntDigits) return {};  // caller falls back to exponent form
  FixedDigits(v, decimals, sig, ip, fr, neg);
  AnsiString r = neg ? "-" : "";
  r += thousands ? Grouped(ip) : AnsiString(ip);
  if (decimals > 0) r += DecimalSeparator, r += fr;
  return r;
}

AnsiString ExponentDigits(int e, int minDigits, bool alwaysSign) {
  AnsiString r = e < 0 ? "-" : (alwaysSign ? "+" : "");
  AnsiString digits = std::to_string(e < 0 ? -e : e);
  // Pads the magnitude, then puts the sign in front: e=5, minDigits 3 and alwaysSign gives "+005".
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  return r + digits;
}

// d.dddE+ddd with `precision` significant digits, the exponent at least three
// digits and always signed.
AnsiString FormatExponent(double v, int precision, int expDigits) {
  if (!std::isfinite(v)) return SpecialValue(v);
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  TDecimal d = SignificantDigits(v, precision);
  AnsiString r = d.Negative ? "-" : "";
  std::string digits = d.Digits;
  // Pads with '0' up to precision, because SignificantDigits gives at most 17 digits and none for
  // zero. Zero thus shows as "0.00...E+000" with exponent 0.
  digits.resize(static_cast<size_t>(precision), '0');
  r += digits[0];
  if (precision > 1) r += DecimalSeparator, r += digits.substr(1);
  r += 'E';
  r += ExponentDigits(d.Digits.empty() ? 0 : d.Exp - 1, expDigits, true);
  return r;
}

AnsiString FormatGeneral(double v, int precision, int expDigits = 0) {
  if (!std::isfinite(v)) return SpecialValue(v);
  // Any precision outside 1..18 falls back to 15 digits.
  if (precision < 1 || precision > 18) precision = 15;
  TDecimal d = SignificantDigits(v, precision);
  // Zero of either sign shows as "0", without a sign.
  if (d.Digits.empty()) return "0";
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  AnsiString r = d.Negative ? "-" : "";
  const std::string& g = d.Digits;
  // The exponent form is used once the integer part needs more than precision digits, or the value
  // is below 1e-5. 0.00001 (Exp -4) stays "0.00001", while 0.000001 (Exp -5) becomes "1E-6". With
  // expDigits 0 there is no padding and no '+': "1E20".
  if (d.Exp > precision || d.Exp < -4) {
    r += g[0];
    if (g.size() > 1) r += DecimalSeparator, r += g.substr(1);
    r += 'E';
    r += ExponentDigits(d.Exp - 1, expDigits, false);
  } else if (d.Exp <= 0) {
    r += '0';
    r += DecimalSeparator;
    r.append(static_cast<size_t>(-d.Exp), '0');
    r += g;
  } else {
    size_t il = static_cast<size_t>(d.Exp);
    if (g.size() <= il) {
      r += g;
      r.append(il - g.size(), '0');
    } else {
      r += g.substr(0, il);
      r += DecimalSeparator;
      r += g.substr(il);
    }
  }
  return r;
}

AnsiString FormatCurrency(double v, int decimals, int sig = 17) {
  // The number is formatted without its sign, which the NegCurrFormat layouts place themselves.
  AnsiString num = FormatFixed(std::fabs(v), decimals, true, sig);
  if (num.empty()) num = FormatExponent(std::fabs(v), 15, 3);
  // Negative only if some nonzero digit shows, so -0.001 at two decimals takes the positive
  // layout.
  bool neg = v < 0 && num.find_first_of("123456789") != AnsiString::npos;
  const AnsiString& c = CurrencyString;
  if (!neg) {
    switch (CurrencyFormat) {
      case 0: return c + num;
      case 1: return num + c;
      case 2: return c + " " + num;
      // Values outside 0..2 all use the last layout, number then blank then currency.
      default: return num + " " + c;
    }
  }
  switch (NegCurrFormat) {
    case 0: return "(" + c + num + ")";
    case 1: return "-" + c + num;
    case 2: return c + "-" + num;
    case 3: return c + num + "-";
    case 4: return "(" + num + c + ")";
    case 5: return "-" + num + c;
    case 6: return num + "-" + c;
    case 7: return num + c + "-";
    case 8: return "-" + num + " " + c;
    case 9: return "-" + c + " " + num;
    case 10: return num + " " + c + "-";
    case 11: return c + " " + num + "-";
    case 12: return c + " -" + num;
    case 13: return num + "- " + c;
    case 14: return "(" + c + " " + num + ")";
    // Any NegCurrFormat above 14 uses this layout.
    default: return "(" + num + " " + c + ")";
  }
}

}  // namespace

AnsiString FloatToStr(double v) { return FormatGeneral(v, 15); }

AnsiString FloatToStrF(double v, TFloatFormat format, int precision, int digits) {
  precision = std::clamp(precision, 1, 18);
  digits = std::clamp(digits, 0, 18);
  switch (format) {
    case ffExponent: return FormatExponent(v, precision, std::min(digits, 4));
    case ffFixed:
    case ffNumber: {
      // Wider than the precision: the exponent form, as the platform shows it.
      AnsiString r = FormatFixed(v, digits, format == ffNumber, precision, precision);
      return r.empty() ? FormatGeneral(v, precision) : r;
    }
    case ffCurrency: return FormatCurrency(v, digits, precision);
    // ffGeneral and any other value of the format use the general form, with exponent padding of
    // at most four digits.
    default: return FormatGeneral(v, precision, std::min(digits, 4));
  }
}

// The wide string is stored in its 1252 form, so '%s' prints it like any narrow string.
TVarRec::TVarRec(const WideString& s) : VType(vtWideString), VStr(WideToAnsi(s)) {}

// ---- Format -----------------------------------------------------------------------

namespace {

// Widths and precisions beyond this are taken for a broken format rather
// than a request for a gigabyte of blanks.
constexpr int kMaxFieldWidth = 1 << 16;

class TFormatter {
public:
  TFormatter(std::string_view fmt, const TVarRec* args, int count) : FFmt(fmt), FArgs(args), FCount(count) {}

  AnsiString Run() {
    AnsiString out;
    size_t i = 0;
    // Text outside specifiers is copied as it stands. "%%" gives one '%', and every other '%'
    // starts a specifier. A lone '%' at the end reaches Spec with nothing left and raises
    // EConvertError.
    while (i < FFmt.size()) {
      size_t p = FFmt.find('%', i);
      if (p == std::string_view::npos) {
        out.append(FFmt.substr(i));
        break;
      }
      out.append(FFmt.substr(i, p - i));
      i = p + 1;
      if (i < FFmt.size() && FFmt[i] == '%') {
        out += '%';
        ++i;
        continue;
      }
      out += Spec(i);
    }
    return out;
  }

private:
  std::string_view FFmt;
  const TVarRec* FArgs;
  int FCount;
  // The position of the next argument to consume. An explicit "index:" moves it, and later
  // specifiers go on from there.
  int FArgIndex = 0;

  [[noreturn]] void Invalid() const {
    throw EConvertError("Format '" + AnsiString(FFmt) + "' invalid or incompatible with argument");
  }
  [[noreturn]] void Missing() const { throw EConvertError("No argument for format '" + AnsiString(FFmt) + "'"); }

  const TVarRec& NextArg() {
    // An index beyond the arguments, or running past the last one, raises "No argument" rather
    // than reading outside the array.
    if (FArgIndex < 0 || FArgIndex >= FCount) Missing();
    return FArgs[FArgIndex++];
  }

  // A number written in the format specifier, or '*' taking it from the arguments; -1 when absent.
  int Number(size_t& i) {
    if (i < FFmt.size() && FFmt[i] == '*') {
      ++i;
      const TVarRec& a = NextArg();
      if (a.VType != TVarRec::vtInteger && a.VType != TVarRec::vtInt64) Invalid();
      // A '*' value is checked against the same bound as written digits, in both directions,
      // because a negative width means left-justify.
      if (a.VInt > kMaxFieldWidth || a.VInt < -kMaxFieldWidth) Invalid();
      return static_cast<int>(a.VInt);
    }
    if (i >= FFmt.size() || FFmt[i] < '0' || FFmt[i] > '9') return -1;
    int n = 0;
    while (i < FFmt.size() && FFmt[i] >= '0' && FFmt[i] <= '9') {
      n = n * 10 + (FFmt[i++] - '0');
      // The check runs after each digit, so an overlong run of digits fails before n can overflow.
      if (n > kMaxFieldWidth) Invalid();
    }
    return n;
  }

  AnsiString Spec(size_t& i) {
    bool left = false;
    int width = -1, prec = -1;
    // Spec reads a specifier in the order [index:][-][width][.prec]type.
    size_t save = i;
    // [index:] - the index may also be '*'.
    int n = Number(i);
    if (n >= 0 && i < FFmt.size() && FFmt[i] == ':') {
      FArgIndex = n;
      ++i;
    } else {
      // Not an index: re-read it as the width (a '*' must not be taken twice).
      if (save < FFmt.size() && FFmt[save] == '*') {
        // When the first number came from '*', its argument is already consumed and cannot be read
        // again, so it becomes the width.
        width = n;
      } else {
        i = save;
      }
    }
    if (width < 0) {
      if (i < FFmt.size() && FFmt[i] == '-') left = true, ++i;
      width = Number(i);
    }
    if (width < -1) left = true, width = -width;  // a negative '*' width left-justifies
    if (i < FFmt.size() && FFmt[i] == '.') {
      ++i;
      prec = Number(i);
      // A '.' with no number after it means precision 0.
      if (prec < 0) prec = 0;
    }
    if (i >= FFmt.size()) Invalid();
    // OR-ing 0x20 lower-cases the letter, so "%D" and "%d" are the same conversion.
    char type = static_cast<char>(FFmt[i++] | 0x20);
    AnsiString s = Convert(type, prec);
    // Padding uses blanks only, and a result longer than the width is never cut.
    if (width > 0 && static_cast<int>(s.size()) < width) {
      size_t pad = static_cast<size_t>(width) - s.size();
      if (left) s.append(pad, ' ');
      else s.insert(0, pad, ' ');
    }
    return s;
  }

  static bool IsInt(const TVarRec& a) { return a.VType == TVarRec::vtInteger || a.VType == TVarRec::vtInt64; }

  AnsiString Convert(char type, int prec) {
    switch (type) {
      case 'd': case 'u': case 'x': {
        const TVarRec& a = NextArg();
        if (!IsInt(a)) Invalid();
        std::int64_t v = a.VInt;
        AnsiString digits;
        bool neg = false;
        if (type == 'x') {
          // A 32-bit argument is passed as its unsigned bit pattern, so -1 prints as the 32-bit
          // form rather than 64 bits of F.
          digits = IntToHex(a.VType == TVarRec::vtInteger ? static_cast<std::int64_t>(static_cast<std::uint32_t>(v)) : v, 0);
        } else if (type == 'u') {
          std::uint64_t u = a.VType == TVarRec::vtInteger ? static_cast<std::uint32_t>(v) : static_cast<std::uint64_t>(v);
          digits = std::to_string(u);
        } else {
          neg = v < 0;
          digits = std::to_string(v);
          // Digits are taken from the magnitude's text, so the minimum int64 needs no negation.
          // The precision then pads zeros between the sign and the digits, as in "%.4d" with -7
          // giving "-0007".
          if (neg) digits.erase(0, 1);
        }
        if (prec > 0 && static_cast<int>(digits.size()) < prec) digits.insert(0, static_cast<size_t>(prec) - digits.size(), '0');
        return neg ? "-" + digits : digits;
      }
      case 'e': case 'f': case 'g': case 'n': case 'm': {
        const TVarRec& a = NextArg();
        if (a.VType != TVarRec::vtExtended) Invalid();
        double v = a.VFloat;
        switch (type) {
          case 'e': return FormatExponent(v, prec < 0 ? 15 : prec, 3);
          case 'g': return FormatGeneral(v, prec < 0 ? 15 : prec);
          case 'm': return FormatCurrency(v, prec < 0 ? CurrencyDecimals : prec);
          default: {
            // 'f' and 'n' default to two decimals and cap at 18. A value with more than 18 integer
            // digits falls back to the exponent form.
            AnsiString r = FormatFixed(v, prec < 0 ? 2 : std::min(prec, 18), type == 'n');
            return r.empty() ? FormatExponent(v, 15, 3) : r;
          }
        }
      }
      case 'p': {
        const TVarRec& a = NextArg();
        if (a.VType != TVarRec::vtPointer) Invalid();
        auto u = reinterpret_cast<std::uintptr_t>(a.VPtr);
        // Eight hex digits unless the address needs more than 32 bits, then sixteen.
        return IntToHex(static_cast<std::int64_t>(u), u > 0xFFFFFFFFu ? 16 : 8);
      }
      case 's': {
        const TVarRec& a = NextArg();
        if (a.VType != TVarRec::vtString && a.VType != TVarRec::vtChar && a.VType != TVarRec::vtWideString) Invalid();
        // For strings, the precision is the maximum count of characters shown.
        if (prec >= 0 && static_cast<size_t>(prec) < a.VStr.size()) return a.VStr.substr(0, static_cast<size_t>(prec));
        return a.VStr;
      }
      default:
        Invalid();
    }
  }
};

}  // namespace

AnsiString Format(std::string_view fmt, std::initializer_list<TVarRec> args) {
  return Format(fmt, args.begin(), static_cast<int>(args.size()));
}

AnsiString Format(std::string_view fmt, const TVarRec* args, int count) {
  return TFormatter(fmt, args, count).Run();
}

// ---- FormatFloat ------------------------------------------------------------------

namespace {

std::vector<std::string_view> SplitSections(std::string_view fmt) {
  std::vector<std::string_view> out;
  size_t start = 0;
  char quote = 0;
  // ';' splits sections only outside single or double quotes. An unclosed quote runs to the end,
  // and the result always holds at least one section.
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.push_back(fmt.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(fmt.substr(start));
  return out;
}

// One section of a FormatFloat picture, split into what goes before the
// number, the number's placeholders and what follows.
struct TPicture {
  AnsiString Prefix, Suffix;
  // Once the first '0' is seen, each following '#' counts here too, so "#0#" gives 2.
  int IntZeros = 0;      // '0' placeholders from the first '0' up to the point
  // This is the position of the last '0' after the point, not a count: "0.#0" gives 2, and
  // FormatWithPicture keeps that many fractional digits even when they are zeros.
  int FracZeros = 0;     // '0' after the point
  int FracMax = 0;       // '0' and '#' after the point
  bool Thousands = false;
  bool Scientific = false;
  bool ExpSignAlways = false;
  int ExpDigits = 0;
  char ExpChar = 'E';
  bool HasDigits = false;
};

TPicture ParsePicture(std::string_view f) {
  TPicture p;
  bool inNumber = false, afterNumber = false, point = false, seenZero = false;
  size_t i = 0;
  // Literal text goes to Prefix until the first placeholder and to Suffix after it.
  auto literal = [&](std::string_view s) { (afterNumber || inNumber ? p.Suffix : p.Prefix) += s; };
  while (i < f.size()) {
    char c = f[i];
    if (c == '"' || c == '\'') {
      size_t e = f.find(c, i + 1);
      if (e == std::string_view::npos) e = f.size();
      literal(f.substr(i + 1, e - i - 1));
      if (inNumber) afterNumber = true, inNumber = false;
      i = e + 1;
      continue;
    }
    // Once literal text follows the number, any later '0', '#', '.' or ',' is taken as literal
    // text too. A ',' anywhere in the number turns grouping on.
    if (!afterNumber && (c == '0' || c == '#' || c == '.' || c == ',')) {
      inNumber = true;
      p.HasDigits = p.HasDigits || c == '0' || c == '#';
      if (c == '.') point = true;
      else if (c == ',') p.Thousands = true;
      else if (point) {
        ++p.FracMax;
        if (c == '0') p.FracZeros = p.FracMax;
      } else {
        if (c == '0') seenZero = true;
        if (seenZero) ++p.IntZeros;
      }
      ++i;
      continue;
    }
    // 'E' or 'e' counts as an exponent only when followed by '+' or '-'. '+' makes the sign always
    // shown, and the '0's after it set the minimum exponent digits.
    if (inNumber && (c == 'E' || c == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-')) {
      p.Scientific = true;
      p.ExpChar = c;
      p.ExpSignAlways = f[i + 1] == '+';
      i += 2;
      while (i < f.size() && f[i] == '0') ++p.ExpDigits, ++i;
      inNumber = false;
      afterNumber = true;
      continue;
    }
    if (inNumber) inNumber = false, afterNumber = true;
    literal(f.substr(i, 1));
    ++i;
  }
  return p;
}

AnsiString FormatWithPicture(double v, const TPicture& p, bool withSign) {
  AnsiString num;
  bool neg = false;
  // A section without '0' or '#' prints only its literal text, whatever the value.
  if (!p.HasDigits) return p.Prefix + p.Suffix;
  if (p.Scientific) {
    int intDigits = std::max(1, p.IntZeros);
    int precision = std::min(18, intDigits + p.FracMax);
    TDecimal d = SignificantDigits(v, precision);
    neg = d.Negative && !d.Digits.empty();
    std::string digits = d.Digits;
    digits.resize(static_cast<size_t>(precision), '0');
    // The exponent is shifted so that intDigits digits stand before the point. For 12345 with
    // "00.0E+00": precision 3 gives "123" with Exp 5, so exp is 3 and the output is "12.3E+03".
    int exp = d.Digits.empty() ? 0 : d.Exp - intDigits;
    std::string frac = digits.substr(static_cast<size_t>(intDigits));
    while (static_cast<int>(frac.size()) > p.FracZeros && !frac.empty() && frac.back() == '0') frac.pop_back();
    num = digits.substr(0, static_cast<size_t>(intDigits));
    if (!frac.empty()) num += DecimalSeparator, num += frac;
    num += p.ExpChar;
    num += ExponentDigits(exp, p.ExpDigits, p.ExpSignAlways);
  } else {
    std::string ip, fr;
    // Fixed pictures work from 15 significant digits. Above 18 integer digits the picture is
    // dropped entirely and the general form returned.
    if (SignificantDigits(v, 15).Exp > 18) return FormatGeneral(v, 15);
    FixedDigits(v, p.FracMax, 15, ip, fr, neg);
    while (static_cast<int>(fr.size()) > p.FracZeros && fr.back() == '0') fr.pop_back();
    // Without any integer '0' a zero integer part vanishes, so 0.5 with "#.##" shows ".5". If
    // nothing is left at all, num becomes "0".
    if (ip == "0" && p.IntZeros == 0) ip.clear();
    if (static_cast<int>(ip.size()) < p.IntZeros) ip.insert(0, static_cast<size_t>(p.IntZeros) - ip.size(), '0');
    num = p.Thousands ? Grouped(ip) : AnsiString(ip);
    if (!fr.empty()) num += DecimalSeparator, num += fr;
    if (num.empty()) num = "0";
  }
  // The sign goes before the prefix, only when asked, and only for a value that did not round to
  // zero.
  return (neg && withSign ? "-" : "") + p.Prefix + num + p.Suffix;
}

}  // namespace

AnsiString FormatFloat(std::string_view fmt, double v) {
  // NAN and INF ignore the picture.
  if (!std::isfinite(v)) return SpecialValue(v);
  if (fmt.empty()) return FormatGeneral(v, 15);
  std::vector<std::string_view> sections = SplitSections(fmt);
  const TPicture pos = ParsePicture(sections[0]);
  if (sections.size() >= 3 && !sections[2].empty()) {
    // The zero section applies to what shows as zero under the first picture.
    AnsiString probe = FormatWithPicture(std::fabs(v), pos, false);
    if (probe.find_first_of("123456789") == AnsiString::npos) return FormatWithPicture(0, ParsePicture(sections[2]), false);
  }
  if (v < 0 && sections.size() >= 2 && !sections[1].empty()) {
    // The negative section receives the magnitude and adds no '-', so its own literals, such as
    // parentheses, are all that mark the value negative.
    AnsiString r = FormatWithPicture(-v, ParsePicture(sections[1]), false);
    return r;
  }
  return FormatWithPicture(v, pos, true);
}

}  // namespace host
