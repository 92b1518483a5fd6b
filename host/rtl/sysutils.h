// The run-time routines of the platform: exceptions, text and number
// routines, Format, dates and times, file names. Semantics follow the host
// library's documented behaviour, byte-oriented on Windows-1252 text.
#pragma once
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

#include "host/rtl/strings.h"

namespace host {

// ---- exceptions -----------------------------------------------------------

class Exception : public std::exception {
public:
  AnsiString Message;
  explicit Exception(AnsiString msg = {});
  ~Exception() override;
  const char* what() const noexcept override;  // Message as UTF-8
private:
  mutable std::string FWhat;
};

#define HOST_EXCEPTION(Name, Base)        \
  class Name : public Base {              \
  public:                                 \
    using Base::Base;                     \
  }

HOST_EXCEPTION(EAbort, Exception);
HOST_EXCEPTION(EConvertError, Exception);
HOST_EXCEPTION(EInOutError, Exception);
HOST_EXCEPTION(EOSError, Exception);
HOST_EXCEPTION(EListError, Exception);
HOST_EXCEPTION(EStringListError, EListError);
HOST_EXCEPTION(EOutOfMemory, Exception);
HOST_EXCEPTION(EInvalidOperation, Exception);
HOST_EXCEPTION(EInvalidPointer, Exception);
HOST_EXCEPTION(EStreamError, Exception);
HOST_EXCEPTION(EFCreateError, EStreamError);
HOST_EXCEPTION(EFOpenError, EStreamError);
HOST_EXCEPTION(EReadError, EStreamError);
HOST_EXCEPTION(EWriteError, EStreamError);
HOST_EXCEPTION(EIniFileException, Exception);

[[noreturn]] void Abort();  // raises EAbort, the silent exception

// ---- text -------------------------------------------------------------------

AnsiString UpperCase(std::string_view s);       // a..z only
AnsiString LowerCase(std::string_view s);       // A..Z only
AnsiString AnsiUpperCase(std::string_view s);   // Windows-1252 letters too
AnsiString AnsiLowerCase(std::string_view s);
unsigned char AnsiUpperChar(unsigned char c);
unsigned char AnsiLowerChar(unsigned char c);
int CompareStr(std::string_view a, std::string_view b);       // byte order
int CompareText(std::string_view a, std::string_view b);      // a..z folded
int AnsiCompareStr(std::string_view a, std::string_view b);   // 1252 collation, case matters
int AnsiCompareText(std::string_view a, std::string_view b);  // 1252 collation, case folded
bool SameText(std::string_view a, std::string_view b);
AnsiString Trim(std::string_view s);            // drops bytes <= 32 at both ends
AnsiString TrimLeft(std::string_view s);
AnsiString TrimRight(std::string_view s);
AnsiString StringOfChar(char c, int count);
AnsiString StringReplaceAll(std::string_view s, std::string_view from, std::string_view to,
                            bool ignoreCase = false);
// 1-based position of sub in s, 0 when absent (the platform's Pos).
int Pos(std::string_view sub, std::string_view s);
// 1-based Copy, clamped like the platform's.
AnsiString Copy(std::string_view s, int index, int count);
AnsiString QuotedStr(std::string_view s);

// ---- numbers ----------------------------------------------------------------

AnsiString IntToStr(std::int64_t v);
AnsiString IntToHex(std::int64_t v, int digits);
int StrToInt(std::string_view s);                    // EConvertError on bad text
int StrToIntDef(std::string_view s, int def);
std::int64_t StrToInt64(std::string_view s);
std::int64_t StrToInt64Def(std::string_view s, std::int64_t def);
bool TryStrToInt(std::string_view s, int& v);
bool TryStrToInt64(std::string_view s, std::int64_t& v);
double StrToFloat(std::string_view s);               // uses DecimalSeparator
double StrToFloatDef(std::string_view s, double def);
bool TryStrToFloat(std::string_view s, double& v);
AnsiString FloatToStr(double v);                     // 15 significant digits
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
// precision: significant digits (at most 18); digits: decimals for fixed,
// number and currency, the least exponent digits for general and exponent.
AnsiString FloatToStrF(double v, TFloatFormat format, int precision, int digits);
// The platform's Val: code is 0 on success, else the 1-based position of the
// first bad character.
void Val(std::string_view s, int& value, int& code);
void Val(std::string_view s, double& value, int& code);

// One argument of Format: what the platform's open array of const carries.
struct TVarRec {
  enum Kind { vtInteger, vtInt64, vtExtended, vtString, vtChar, vtPointer, vtWideString };
  Kind VType;
  std::int64_t VInt = 0;
  double VFloat = 0;
  AnsiString VStr;
  const void* VPtr = nullptr;
  TVarRec(int v) : VType(vtInteger), VInt(v) {}
  TVarRec(unsigned v) : VType(vtInt64), VInt(v) {}
  TVarRec(long v) : VType(vtInt64), VInt(v) {}
  TVarRec(long long v) : VType(vtInt64), VInt(v) {}
  TVarRec(unsigned long v) : VType(vtInt64), VInt(static_cast<std::int64_t>(v)) {}
  TVarRec(double v) : VType(vtExtended), VFloat(v) {}
  TVarRec(char c) : VType(vtChar), VStr(1, c) {}
  TVarRec(const char* s) : VType(vtString), VStr(s ? s : "") {}
  TVarRec(const AnsiString& s) : VType(vtString), VStr(s) {}
  TVarRec(std::string_view s) : VType(vtString), VStr(s) {}
  TVarRec(const WideString& s);
  TVarRec(const void* p) : VType(vtPointer), VPtr(p) {}
};

// The platform's format language: %[index:][-][width][.prec]type with types
// d u x e f g n m p s, "*" for width or precision from the arguments and
// "%%". Implemented here, never handed to printf; a mismatch between format
// and arguments raises EConvertError.
AnsiString Format(std::string_view fmt, std::initializer_list<TVarRec> args);
AnsiString Format(std::string_view fmt, const TVarRec* args, int count);
// The platform's FormatFloat picture language ("0.00", "#,##0.0", sections by ';').
AnsiString FormatFloat(std::string_view fmt, double v);

// Locale settings, from the C locale when it gives them, else these fallbacks:
// '.', ',', '-', ':', "dd-mm-yyyy", "hh:nn", "hh:nn:ss".
extern char DecimalSeparator;
extern char ThousandSeparator;
extern char DateSeparator;
extern char TimeSeparator;
extern AnsiString ShortDateFormat;
extern AnsiString LongDateFormat;
extern AnsiString ShortTimeFormat;
extern AnsiString LongTimeFormat;
extern AnsiString TimeAMString;
extern AnsiString TimePMString;
extern AnsiString ShortMonthNames[12];
extern AnsiString LongMonthNames[12];
extern AnsiString ShortDayNames[7];
extern AnsiString LongDayNames[7];
// Money for %m: the symbol (1252), its place (0 "€1", 1 "1€", 2 "€ 1", 3 "1 €"),
// the negative form (0..15, the platform's numbering) and the decimals.
extern AnsiString CurrencyString;
extern int CurrencyFormat;
extern int NegCurrFormat;
extern int CurrencyDecimals;

// ---- dates and times ----------------------------------------------------------

using TDateTime = double;  // days since 1899-12-30, time as the fraction

TDateTime EncodeDate(int year, int month, int day);            // EConvertError when invalid
TDateTime EncodeTime(int hour, int min, int sec, int msec);    // EConvertError when invalid
bool TryEncodeDate(int year, int month, int day, TDateTime& d);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& t);
void DecodeDate(TDateTime d, int& year, int& month, int& day);
void DecodeTime(TDateTime d, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime d);  // 1 = Sunday
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
TDateTime Now();   // from the host clock (see SetClock)
TDateTime Date();
TDateTime Time();
AnsiString FormatDateTime(std::string_view fmt, TDateTime d);
AnsiString DateToStr(TDateTime d);
AnsiString TimeToStr(TDateTime d);
AnsiString DateTimeToStr(TDateTime d);
TDateTime StrToDate(std::string_view s);       // EConvertError
TDateTime StrToTime(std::string_view s);
TDateTime StrToDateTime(std::string_view s);
bool TryStrToDate(std::string_view s, TDateTime& d);
bool TryStrToTime(std::string_view s, TDateTime& d);

// One clock drives Now, GetTickCount and the window system's timers; tests
// replace it with a fake one they advance by hand.
class IClock {
public:
  virtual ~IClock() = default;
  virtual std::uint64_t Milliseconds() = 0;  // monotonic, for ticks and timers
  virtual TDateTime WallClock() = 0;         // local date and time
};
IClock& Clock();
void SetClock(IClock* clock);  // nullptr restores the system clock
std::uint32_t GetTickCount();

// ---- file names -----------------------------------------------------------------
// Both '/' and '\' delimit path components.

AnsiString ExtractFilePath(std::string_view path);   // with its trailing delimiter
AnsiString ExtractFileDir(std::string_view path);    // without it
AnsiString ExtractFileName(std::string_view path);
AnsiString ExtractFileExt(std::string_view path);    // with the dot
AnsiString ChangeFileExt(std::string_view path, std::string_view ext);
AnsiString IncludeTrailingPathDelimiter(std::string_view path);
AnsiString ExcludeTrailingPathDelimiter(std::string_view path);
bool IsPathDelimiter(std::string_view s, int index1);  // 1-based
inline bool IsDelimiterChar(char c) { return c == '/' || c == '\\'; }
AnsiString ParamStr(int index);  // 0: the program's own path
int ParamCount();
void SetProgramArgs(int argc, char** argv);

}  // namespace host
