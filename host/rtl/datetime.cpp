// Dates and times (TDateTime: days since 1899-12-30, the time as the
// fraction), FormatDateTime and the clock.
#include <chrono>
#include <cmath>
#include <ctime>

#include "host/rtl/sysutils.h"

namespace host {

namespace {

constexpr int kDaysTo1899 = 693594;  // days from 0001-01-01 to 1899-12-30
constexpr double kMsPerDay = 86400000.0;
// A day count beyond this is no date any calendar routine can show
// (the platform stops at 9999-12-31).
constexpr double kMaxDateTime = 2958466.0;

// Row 0 holds common years and row 1 leap years, so IsLeapYear's bool picks the row:
// DaysInMonth(2000, 2) reads row 1 and gives 29.
const int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                               {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Splits a TDateTime into whole days and milliseconds of the day. A negative
// value keeps its fraction as a positive time: -1.25 is 1899-12-29 06:00.
void Split(TDateTime d, std::int64_t& days, std::int64_t& ms) {
  // Non-finite values and day counts outside the calendar's range are all read as day 0 at
  // midnight, 1899-12-30 00:00, so the decoders never receive a count they cannot show.
  if (!std::isfinite(d) || std::fabs(d) > kMaxDateTime) {
    days = 0, ms = 0;
    return;
  }
  double whole = std::trunc(d);
  // The fraction is taken as an absolute value and rounded to whole milliseconds: for 2.75 it is
  // 0.75 * 86400000 = 64800000 ms, 18:00.
  std::int64_t total = std::llround(std::fabs(d - whole) * kMsPerDay);
  days = static_cast<std::int64_t>(whole);
  // Rounding can reach a whole day: 0.9999999999 rounds to 86400000 ms, which becomes day 1 at 0
  // ms. For a negative value the carry moves away from zero, which keeps the sign convention
  // above.
  if (total >= 86400000) {
    total -= 86400000;
    days += d < 0 ? -1 : 1;
  }
  ms = total;
}

}  // namespace

// Gregorian rule: 1900 is no leap year because it divides by 100, while 2000 is one because it
// divides by 400.
bool IsLeapYear(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int DaysInMonth(int year, int month) {
  // An out-of-range month gives 0, so TryEncodeDate's day check fails for every day.
  if (month < 1 || month > 12) return 0;
  return kMonthDays[IsLeapYear(year)][month - 1];
}

// Counts days from 0001-01-01, 1-based, then shifts so 1899-12-30 is 0. That date gives 30 + 334
// for January to November + 693230 for years 1..1898 = 693594, and subtracting kDaysTo1899 leaves
// 0. On failure d is left unchanged.
bool TryEncodeDate(int year, int month, int day, TDateTime& d) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  int days = day;
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  int y = year - 1;
  // These are the days in years 1..y: 365 each, plus one for every leap year among them.
  days += y * 365 + y / 4 - y / 100 + y / 400;
  d = static_cast<double>(days - kDaysTo1899);
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& t) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999) return false;
  // Produces only a fraction of a day: 12:00:00.000 is 43200000 / 86400000 = 0.5. Add it to an
  // encoded date to get a date and time.
  t = (((hour * 60.0 + min) * 60.0 + sec) * 1000.0 + msec) / kMsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime t;
  if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError("Invalid argument to time encode");
  return t;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  std::int64_t days, ms;
  Split(dt, days, ms);
  // For dt = 0 this gives n = 693593.
  std::int64_t n = days + kDaysTo1899 - 1;  // days since 0001-01-01, 0-based
  // Dates before 0001-01-01 decode as zeros. Within the range Split allows, that happens only for
  // large negative values.
  if (n < 0) {
    year = month = day = 0;
    return;
  }
  // 400-, 100-, 4- and 1-year cycles; the last year of a cycle is the long one.
  std::int64_t y = 1;
  // Trace for dt = 0: 693593 holds 4 whole 400-year cycles (y 1601, n 109205), then 2 centuries (y
  // 1801, n 36157), 24 four-year blocks (y 1897, n 1093) and 2 years (y 1899, n 363). Taking away
  // the 334 days through November leaves December 30.
  y += 400 * (n / 146097), n %= 146097;
  std::int64_t c = n / 36524;
  if (c == 4) c = 3;
  y += 100 * c, n -= c * 36524;
  y += 4 * (n / 1461), n %= 1461;
  std::int64_t k = n / 365;
  if (k == 4) k = 3;
  y += k, n -= k * 365;
  year = static_cast<int>(y);
  int m = 1;
  while (n >= DaysInMonth(year, m)) n -= DaysInMonth(year, m++);
  month = m;
  day = static_cast<int>(n) + 1;
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
  std::int64_t days, ms;
  Split(dt, days, ms);
  // Split gives ms in 0..86399999, so hour stays in 0..23. For a negative value this reads the
  // positive fraction described at Split.
  hour = static_cast<int>(ms / 3600000);
  min = static_cast<int>(ms / 60000 % 60);
  sec = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime d) {
  std::int64_t days, ms;
  Split(d, days, ms);
  // 1899-12-30 was a Saturday.
  std::int64_t w = (days + 6) % 7;
  // C++ % keeps the dividend's sign, so day -7 gives -1 here and 6 after the correction, again 7,
  // Saturday.
  if (w < 0) w += 7;
  return static_cast<int>(w) + 1;
}

// ---- the clock --------------------------------------------------------------------

namespace {

// Milliseconds reads the monotonic steady clock, which wall-time changes do not move. WallClock
// builds a local-time TDateTime from the realtime clock, with the milliseconds taken from tv_nsec.
class TSystemClock : public IClock {
public:
  std::uint64_t Milliseconds() override {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  TDateTime WallClock() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    // tm gives years since 1900 and 0-based months, which explains the offsets below. d and t
    // start at 0, so a part that fails to encode adds nothing.
    localtime_r(&ts.tv_sec, &tm);
    TDateTime d = 0, t = 0;
    TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, d);
    // A leap second shows as :59 rather than failing.
    TryEncodeTime(tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59), static_cast<int>(ts.tv_nsec / 1000000), t);
    return d + t;
  }
};

TSystemClock gSystemClock;
// Every time function below reads through gClock, so replacing the clock changes GetTickCount,
// Now, Date and Time together.
IClock* gClock = &gSystemClock;

}  // namespace

IClock& Clock() { return *gClock; }
// A null argument restores the system clock, so gClock is never null. The pointer is stored as
// given, so a supplied clock must outlive its use.
void SetClock(IClock* clock) { gClock = clock ? clock : &gSystemClock; }
// The value is truncated to 32 bits, so it wraps to 0 every 2^32 ms, about 49.7 days.
std::uint32_t GetTickCount() { return static_cast<std::uint32_t>(gClock->Milliseconds()); }

TDateTime Now() { return gClock->WallClock(); }
// Date keeps the whole days and Time keeps the fraction. Time calls Now once, so its two parts
// come from the same reading.
TDateTime Date() { return std::trunc(Now()); }
TDateTime Time() {
  TDateTime n = Now();
  return n - std::trunc(n);
}

// ---- FormatDateTime -----------------------------------------------------------------

namespace {

// Pad(7, 2) gives "07", while Pad(123, 2) stays "123" because a longer number is never cut.
AnsiString Pad(int v, int width) {
  AnsiString s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

bool StartsWithText(std::string_view s, size_t i, std::string_view what) {
  // The match ignores case and requires i <= s.size().
  return s.size() - i >= what.size() && CompareText(s.substr(i, what.size()), what) == 0;
}

// Nesting bound for the c, ddddd and tt shorthands, which expand to formats
// that may name them again.
constexpr int kMaxNesting = 3;

void FormatInto(AnsiString& out, std::string_view f, TDateTime dt, int depth) {
  int year, month, day, hour, min, sec, msec;
  DecodeDate(dt, year, month, day);
  DecodeTime(dt, hour, min, sec, msec);
  // 'h' with an am/pm marker anywhere in the format counts on a 12-hour dial.
  bool twelve = false;
  for (size_t k = 0; k < f.size(); ++k)
    if (StartsWithText(f, k, "am/pm") || StartsWithText(f, k, "a/p") || StartsWithText(f, k, "ampm")) twelve = true;
  bool lastWasHour = false;
  size_t i = 0;
  while (i < f.size()) {
    char c = f[i];
    // Setting bit 0x20 lowercases a letter. The run counts repeats of the same letter in either
    // case, so "MMmm" is a run of 4, while a non-letter always has a run of 1.
    char lc = static_cast<char>(c | 0x20);
    size_t run = 1;
    while (i + run < f.size() && (f[i + run] | 0x20) == lc && lc >= 'a' && lc <= 'z') ++run;
    bool hourSpec = false;
    // Quoted text is copied without its quotes. An unterminated quote takes the rest of the
    // format, and i moves past the end, which ends the loop.
    if (c == '"' || c == '\'') {
      size_t e = f.find(c, i + 1);
      if (e == std::string_view::npos) e = f.size();
      out.append(f.substr(i + 1, e - i - 1));
      i = e + 1;
      continue;
    }
    if (StartsWithText(f, i, "am/pm")) {
      // The first letter's case sets the output's case: "am/pm" gives "pm" and "AM/PM" gives "PM".
      out += hour < 12 ? (f[i] == 'a' ? "am" : "AM") : (f[i] == 'a' ? "pm" : "PM");
      i += 5;
      continue;
    }
    if (StartsWithText(f, i, "a/p")) {
      out += hour < 12 ? (f[i] == 'a' ? "a" : "A") : (f[i] == 'a' ? "p" : "P");
      i += 3;
      continue;
    }
    if (StartsWithText(f, i, "ampm")) {
      out += hour < 12 ? TimeAMString : TimePMString;
      i += 4;
      continue;
    }
    switch (lc) {
      case 'y':
        // "yy" prints two digits, so 1999 shows as "99". "yyy" and longer runs print four digits.
        out += run <= 2 ? Pad(year % 100, 2) : Pad(year, 4);
        break;
      case 'm':
        // An m straight after an h specifier means minutes, so "hh:mm" shows minutes while "dd/mm"
        // shows the month.
        if (lastWasHour && run <= 2) {
          out += Pad(min, run == 2 ? 2 : 1);
        } else if (run >= 4) {
          // Month 0 comes only from a date that decoded as zeros, so the index is clamped to 0.
          out += LongMonthNames[month - 1 < 0 ? 0 : month - 1];
          // A name uses at most 4 letters. The rest of a longer run starts a new specifier, so
          // "mmmmm" prints the long name and then the month number.
          run = 4;
        } else if (run == 3) {
          out += ShortMonthNames[month - 1 < 0 ? 0 : month - 1];
        } else {
          out += Pad(month, static_cast<int>(run));
        }
        break;
      case 'd':
        if (run >= 6) {
          // "ddddd" and "dddddd" expand the short and long date formats. Beyond kMaxNesting they
          // print nothing.
          if (depth < kMaxNesting) FormatInto(out, LongDateFormat, dt, depth + 1);
          run = 6;
        } else if (run == 5) {
          if (depth < kMaxNesting) FormatInto(out, ShortDateFormat, dt, depth + 1);
        } else if (run == 4) {
          out += LongDayNames[DayOfWeek(dt) - 1];
        } else if (run == 3) {
          out += ShortDayNames[DayOfWeek(dt) - 1];
        } else {
          out += Pad(day, static_cast<int>(run));
        }
        break;
      case 'h': {
        int h = hour;
        // On a 12-hour dial, 0 becomes 12 and 13 becomes 1.
        if (twelve) h = h % 12 == 0 ? 12 : h % 12;
        // Clamping the run leaves the extra letters for the next pass: "hhh" prints "hh" and then
        // "h".
        run = std::min<size_t>(run, 2);
        out += Pad(h, static_cast<int>(run));
        hourSpec = true;
        break;
      }
      case 'n':
        run = std::min<size_t>(run, 2);
        out += Pad(min, static_cast<int>(run));
        break;
      case 's':
        run = std::min<size_t>(run, 2);
        out += Pad(sec, static_cast<int>(run));
        break;
      case 'z':
        // "z" prints unpadded and "zzz" prints three digits. "zz" is handled as two single z.
        run = run >= 3 ? 3 : 1;
        out += Pad(msec, static_cast<int>(run));
        break;
      case 't':
        run = std::min<size_t>(run, 2);
        if (depth < kMaxNesting) FormatInto(out, run == 2 ? LongTimeFormat : ShortTimeFormat, dt, depth + 1);
        break;
      case 'c':
        run = 1;
        if (depth < kMaxNesting) {
          FormatInto(out, ShortDateFormat, dt, depth + 1);
          // "c" always prints the short date and adds the long time only when dt has a fraction,
          // so 0.0 prints with no time.
          if (dt - std::trunc(dt) != 0) {
            out += ' ';
            FormatInto(out, LongTimeFormat, dt, depth + 1);
          }
        }
        break;
      case '/':
        out += DateSeparator;
        break;
      case ':':
        out += TimeSeparator;
        break;
      default:
        out.append(f.substr(i, run));
        break;
    }
    // Only letters update this flag. Separators and spaces pass it on, so in "h:m" and "h m" the m
    // still means minutes.
    if (lc >= 'a' && lc <= 'z') lastWasHour = hourSpec;
    i += run;
  }
}

}  // namespace

AnsiString FormatDateTime(std::string_view fmt, TDateTime d) {
  AnsiString out;
  // An empty format acts as "c".
  FormatInto(out, fmt.empty() ? std::string_view("c") : fmt, d, 0);
  return out;
}

AnsiString DateToStr(TDateTime d) { return FormatDateTime("ddddd", d); }
AnsiString TimeToStr(TDateTime d) { return FormatDateTime("tt", d); }
AnsiString DateTimeToStr(TDateTime d) { return FormatDateTime("c", d); }

// ---- reading dates and times ----------------------------------------------------------

namespace {

struct TScanner {
  std::string_view S;
  size_t I = 0;
  void Blanks() {
    while (I < S.size() && S[I] == ' ') ++I;
  }
  bool Number(int& v, int& digits) {
    Blanks();
    v = 0, digits = 0;
    while (I < S.size() && S[I] >= '0' && S[I] <= '9' && digits < 9) v = v * 10 + (S[I++] - '0'), ++digits;
    return digits > 0;
  }
  bool Char(char c) {
    Blanks();
    if (I < S.size() && S[I] == c) return ++I, true;
    return false;
  }
  bool AtEnd() {
    Blanks();
    return I >= S.size();
  }
};

// The order of day, month and year in ShortDateFormat: "DMY", "MDY" or "YMD".
std::string DateOrder() {
  std::string order;
  for (char c : ShortDateFormat) {
    // Clearing bit 0x20 uppercases a letter, and the first occurrence of each letter sets its
    // place: "m/d/yyyy" gives "MDY" and "yyyy-mm-dd" gives "YMD".
    char u = static_cast<char>(c & ~0x20);
    if ((u == 'D' || u == 'M' || u == 'Y') && order.find(u) == std::string::npos) order += u;
  }
  // A format that lacks any of the three letters falls back to day, month, year.
  if (order.size() != 3) order = "DMY";
  return order;
}

bool ScanDate(TScanner& sc, TDateTime& d) {
  int v[3], digits[3];
  int n = 0;
  for (; n < 3; ++n) {
    // Numbers must be joined by DateSeparator. A missing separator ends the list, so "12/5 2000"
    // reads two numbers.
    if (n > 0 && !sc.Char(DateSeparator)) break;
    if (!sc.Number(v[n], digits[n])) return false;
  }
  // A single number is never a date.
  if (n < 2) return false;
  std::string order = DateOrder();
  int year = 0, month = 0, day = 0, yearDigits = 4;
  if (n == 2) {
    // Day and month only: this year.
    int y, m, dd;
    DecodeDate(Date(), y, m, dd);
    year = y;
    // Dropping Y keeps D and M in their order: with "YMD" the two numbers are month, then day.
    std::string dm;
    for (char c : order)
      if (c != 'Y') dm += c;
    (dm[0] == 'D' ? day : month) = v[0];
    (dm[1] == 'D' ? day : month) = v[1];
  } else {
    for (int k = 0; k < 3; ++k) {
      if (order[static_cast<size_t>(k)] == 'D') day = v[k];
      else if (order[static_cast<size_t>(k)] == 'M') month = v[k];
      else year = v[k], yearDigits = digits[k];
    }
    // Only a year written with 1 or 2 digits is windowed, so "0123" and "123" are taken as
    // written.
    if (yearDigits <= 2) {
      // Two-digit years fall within 50 years either side of now.
      int y, m, dd;
      DecodeDate(Date(), y, m, dd);
      // If the current year is 2040: (1990) / 100 * 100 = 1900, so "30" becomes 1930, which is
      // below 1990 and moves to 2030, while "95" stays 1995.
      int century = (y - 50) / 100 * 100;
      year += century;
      if (year < y - 50) year += 100;
    }
  }
  // TryEncodeDate checks the ranges, so "31/02" fails.
  return TryEncodeDate(year, month, day, d);
}

bool ScanTime(TScanner& sc, TDateTime& t) {
  // Minutes, seconds and milliseconds default to 0, so "9:30" means 09:30:00.000.
  int h, m = 0, s = 0, ms = 0, digits;
  if (!sc.Number(h, digits)) return false;
  if (sc.Char(TimeSeparator)) {
    if (!sc.Number(m, digits)) return false;
    if (sc.Char(TimeSeparator)) {
      if (!sc.Number(s, digits)) return false;
      if (sc.Char('.') || (DecimalSeparator != '.' && sc.Char(DecimalSeparator))) {
        // Fraction digits scale to milliseconds: "5" gives 500, "05" gives 50 and "123" gives 123.
        // More than three digits are rejected.
        if (!sc.Number(ms, digits) || digits > 3) return false;
        while (digits++ < 3) ms *= 10;
      }
    }
  } else {
    // A bare number is no time unless an am/pm marker follows.
  }
  sc.Blanks();
  std::string_view rest = sc.S.substr(sc.I);
  bool pm = false, am = false;
  // The configured markers are tried first, then "AM" and "PM". Matching ignores case and needs no
  // space after the number. The first match wins and is consumed, and empty markers are skipped.
  for (auto [text, isPm] : {std::pair<std::string_view, bool>{TimeAMString, false}, {TimePMString, true},
                            {"AM", false}, {"PM", true}}) {
    if (!text.empty() && StartsWithText(rest, 0, text)) {
      (isPm ? pm : am) = true;
      sc.I += text.size();
      break;
    }
  }
  if (am || pm) {
    // With a marker, 12 am becomes 0, 12 pm stays 12 and 3 pm becomes 15.
    if (h < 1 || h > 12) return false;
    h = h % 12 + (pm ? 12 : 0);
  }
  return TryEncodeTime(h, m, s, ms, t);
}

}  // namespace

// d is written only on success. Trailing spaces are allowed, but any other trailing text fails.
bool TryStrToDate(std::string_view s, TDateTime& d) {
  TScanner sc{s};
  TDateTime r;
  if (!ScanDate(sc, r) || !sc.AtEnd()) return false;
  d = r;
  return true;
}

bool TryStrToTime(std::string_view s, TDateTime& d) {
  TScanner sc{s};
  TDateTime r;
  if (!ScanTime(sc, r) || !sc.AtEnd()) return false;
  d = r;
  return true;
}

TDateTime StrToDate(std::string_view s) {
  TDateTime d;
  if (!TryStrToDate(s, d)) throw EConvertError("'" + AnsiString(s) + "' is not a valid date");
  return d;
}

TDateTime StrToTime(std::string_view s) {
  TDateTime d;
  if (!TryStrToTime(s, d)) throw EConvertError("'" + AnsiString(s) + "' is not a valid time");
  return d;
}

TDateTime StrToDateTime(std::string_view s) {
  TScanner sc{s};
  TDateTime d, t = 0;
  if (ScanDate(sc, d)) {
    if (sc.AtEnd()) return d;
    // A negative day carries its time as a positive fraction, so the time is subtracted: day -1
    // with 06:00 gives -1.25.
    if (ScanTime(sc, t) && sc.AtEnd()) return d < 0 ? d - t : d + t;
  } else {
    // A failed ScanDate has already moved its scanner, so the time-only attempt starts again from
    // the beginning.
    TScanner tsc{s};
    if (ScanTime(tsc, t) && tsc.AtEnd()) return t;
  }
  throw EConvertError("'" + AnsiString(s) + "' is not a valid date and time");
}

}  // namespace host
