// Text conversions the controls share: wide text carried in 8-bit cells, line
// counting.
#pragma once
#include <string_view>

#include "host/rtl/strings.h"

namespace common {

using host::AnsiString;
using host::WideString;

// "|\" followed by each UTF-16 unit as two bytes, high byte first.
AnsiString EncodeWideStr(std::u16string_view w);
// The reverse for a text starting with "|\" (an odd last byte is ignored);
// any other text is widened from the ANSI code page.
WideString DecodeWideStr(std::string_view text);
// Line = the text up to the first CR; Text loses it, the CR and one LF after
// it. Without a CR, or without Multi, Line takes everything.
void GetNextLine(AnsiString& text, bool multi, AnsiString& line);
int LinesInText(std::string_view text, bool multi);

}  // namespace common
