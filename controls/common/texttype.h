// What kind of content a cell text holds, and the small number, date, name
// and string helpers the grid and the drop-down controls share. All pure
// functions; positions are 1-based as in the host's strings.
#pragma once
#include <string_view>

#include "host/rtl/classes.h"
#include "host/rtl/strings.h"
#include "host/rtl/sysutils.h"
#include "host/rtl/wintypes.h"

namespace common {

using host::AnsiString;

enum TTextType { ttText, ttHTML, ttRTF, ttFormula, ttURL, ttUnicode };
// The utility module's own kinds of a text; the edit controls have another
// enumeration of the same name, and the two never meet.
enum TAutoType { atNumeric, atFloat, atString, atDate, atTime, atScientific };
using TCharSet = std::string_view;  // the characters of the set, in any order

// Classification.
TTextType TextType(std::string_view text, bool detectHtml);
TAutoType IsType(std::string_view text);
bool IsURL(std::string_view text);
void StripURLProtocol(AnsiString& text);
bool IsDateStr(std::string_view text);
bool CheckNum(char c);
bool CheckSignedNum(char c);

// Numbers.
AnsiString RemoveSeps(std::string_view text);
void FixDecimalSeparator(AnsiString& text);

// Dates; an impossible date raises EConvertError. A year of one or two
// digits gets its century (up to 25 this one, above it the last).
host::TDateTime StrToShortdateUS(std::string_view text);
host::TDateTime StrToShortDateEU(std::string_view text);
host::TDateTime GetNextDate(host::TDateTime d, unsigned short years, unsigned short months, unsigned short days,
                            double step);

// Names, cells and strings (IsInGridRect is with the cell drawing helpers).
AnsiString ShiftCase(std::string_view text);
bool NameToCell(std::string_view text, host::TPoint& cell);
AnsiString RectString(const host::TRect& r);
AnsiString GetToken(AnsiString& text, std::string_view separator);
int FIPos(std::string_view upperSub, std::string_view text);
// The case-blind search of the library's markup and settings: letters a to
// z of text match the upper-case needle, without copying text. npos for an
// empty needle.
size_t FindNoCase(std::string_view text, std::string_view upperSub, size_t from = 0);
bool StartsNoCase(std::string_view text, std::string_view upperPrefix);
int VarPos(std::string_view sub, std::string_view text, int& pos);
int CharPos(char c, std::string_view text);
int VarCharPos(char c, std::string_view text, int& pos);
int VarCharPosNC(char upperC, std::string_view text, int& pos);
char FirstChar(TCharSet set, std::string_view text, int& pos);
int NumChar(char c, std::string_view text);
int NumCharInStr(char c, std::string_view text);
AnsiString StringListToText(const host::TStrings& list);
void StringToPassword(AnsiString& text, char c);
// Windows-1252 to the OEM code page (437) and back, as the platform's
// CharToOemA/OemToCharA do on a zero-terminated copy: the text ends at its
// first NUL, and a character the other page lacks becomes "?".
void StringToOem(AnsiString& text);
void OemToString(AnsiString& text);

// Layered-window calls of the platform's user library, looked up when
// called. There is no such library here, so they do nothing and answer true,
// as they do where the function is missing.
bool DynaLink_UpdateLayeredWindow(void* wnd, void* dstDc, void* dstPt, void* size, void* srcDc, void* srcPt,
                                  unsigned key, void* blend, unsigned flags);
bool DynaLink_SetLayeredWindowAttributes(void* wnd, unsigned key, unsigned char alpha, unsigned flags);

}  // namespace common
