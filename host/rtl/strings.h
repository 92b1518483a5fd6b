// Text types of the platform: AnsiString holds Windows-1252 bytes (the
// system's ANSI code page), WideString holds UTF-16. UTF-8 appears only at the
// edges (file names, drawing, the desktop clipboard), through these routines.
#pragma once
#include <string>
#include <string_view>

namespace host {

using AnsiString = std::string;      // Windows-1252 bytes
using WideString = std::u16string;   // UTF-16 code units

// Unicode code point of one Windows-1252 byte. The five bytes 1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// value, so that every byte survives a round trip through UTF-8.
char32_t AnsiCharToUnicode(unsigned char c);
// Windows-1252 byte for a code point, or -1 when 1252 has none.
int UnicodeToAnsiChar(char32_t cp);

std::string AnsiToUtf8(std::string_view ansi);
AnsiString Utf8ToAnsi(std::string_view utf8);        // unmappable and invalid -> '?'
WideString AnsiToWide(std::string_view ansi);
AnsiString WideToAnsi(std::u16string_view wide);     // unmappable -> '?'
std::string WideToUtf8(std::u16string_view wide);
WideString Utf8ToWide(std::string_view utf8);

// Letter case of wide text, one code point at a time, over Latin (the
// Latin-1 and Latin Extended-A blocks), Greek and Cyrillic; other characters
// stay as they are. WideFoldChar is the lower case with the forms that only
// spelling tells apart made one (final sigma, long s, micro sign), so two
// texts that differ only in letter case fold to the same text. Characters
// whose case changes their length (German sharp s, dotted capital I) keep
// one character: "ß" does not fold to "ss".
char32_t WideLowerChar(char32_t c);
char32_t WideUpperChar(char32_t c);
char32_t WideFoldChar(char32_t c);
WideString WideUpperCase(std::u16string_view s);
WideString WideLowerCase(std::u16string_view s);
// Compares ignoring letter case: below 0, 0 or above 0 by folded code points.
int WideCompareText(std::u16string_view a, std::u16string_view b);

// Source files are UTF-8; a literal with non-ASCII letters ("KOPIËREN") is
// written as it reads and turned into 1252 bytes once, where it is used.
inline AnsiString Ansi(std::string_view utf8) { return Utf8ToAnsi(utf8); }

}  // namespace host
