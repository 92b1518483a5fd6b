// The encodings cell text takes in the library's files, clipboard formats and
// exports, each defined once here: CSV line breaks and quotes, the "~" form,
// the escaped text cell file, the backslash-n form of settings files,
// spreadsheet and HTML line breaks, HTML colours and links, the "HTML Format"
// clipboard block and wide text carried in 8-bit cells. Pure functions;
// positions are 1-based, "in place" ones replace the text they are given.
//
// Several forms lose information by design, and files written with them rely
// on it staying so: a character 11 already in a cell reads back from CSV as
// CR LF; a "~" reads back from the "~" form as a line break and a lone "^" as
// an empty cell; a tab or a character 1 in a multi-line cell reads back from
// the text cell file as CR or NUL, and an LF with no CR is not escaped there;
// a literal backslash-n reads back from a settings file as a line break and
// LFs are dropped; an 8-bit text that happens to start with "|\" reads as
// wide text.
#pragma once
#include <string_view>

#include "host/rtl/strings.h"

namespace common {

using host::AnsiString;
using host::WideString;

// ---- line breaks and quotes ----------------------------------------------------

// CR LF becomes character 11, then the whole text is put between quotes.
void LineFeedsToCSV(AnsiString& text);
// CR LF becomes LF; no quotes.
void LineFeedsToCSVNQ(AnsiString& text);
// Character 11 becomes CR LF (a text without one is left as it is).
void CSVToLineFeeds(AnsiString& text);
AnsiString CSVQuotes(std::string_view text);
// A doubled ch becomes one, a single ch is dropped.
AnsiString DoubleToSingleChar(char ch, std::string_view text);
// The end of the first run of ch of odd length that has a character after
// it, or the text's length when ch ends the text; 0 when neither.
int SinglePos(char ch, std::string_view text, int& pos);
int NumSingleChar(char ch, std::string_view text);
// CR becomes "~" and LF goes; back, "~" becomes CR LF and "^" alone empty.
void LineFeedsToJava(AnsiString& text);
void JavaToLineFeeds(AnsiString& text);
// The text cell file: with a CR in the text, CR, LF and NUL travel as the
// bytes 9, 8 and 1; the file side is recognised by its 8.
AnsiString LfToFile(std::string_view text);
AnsiString FileToLf(std::string_view text, bool multi);
// Line = the text up to the first CR; Text loses it, the CR and one LF after
// it, and everything else too without Multi. Without a CR, Line takes it all.
void GetNextLine(AnsiString& text, bool multi, AnsiString& line);
int LinesInText(std::string_view text, bool multi);
// Settings files: backslash-n stands for a CR, LFs are not kept.
AnsiString CLFToLF(std::string_view text);
AnsiString LFToCLF(std::string_view text);
AnsiString CRToLF(std::string_view text);
AnsiString LineFeedsToXLS(std::string_view text);
AnsiString HTMLLineBreaks(std::string_view text);

// ---- wide text in 8-bit strings ------------------------------------------------------

// "|\" followed by each UTF-16 unit as two bytes, high byte first.
AnsiString EncodeWideStr(std::u16string_view w);
// The reverse for a text starting with "|\" (an odd last byte is ignored);
// any other text is widened from the ANSI code page.
WideString DecodeWideStr(std::string_view text);
// 1-based position of sub in text; 0 when either is empty or sub is absent.
int StrPosWide(std::u16string_view sub, std::u16string_view text);

// ---- HTML ---------------------------------------------------------------------------

// RRGGBB of a 0x00BBGGRR colour, taken as it is (system colours unresolved).
AnsiString HTMLColor(unsigned color);
// With upperPrefix (such as "HTTP://" or "MAILTO:") in the text: result is the
// text with "<" and ">" escaped and the first address wrapped in a link.
bool MakeHTMLHyperlink(std::string_view text, std::string_view upperPrefix, AnsiString& result);
// Wraps an HTML fragment (Windows-1252) in the "HTML Format" clipboard block,
// which is UTF-8 with byte offsets in its header.
void MakeFragment(AnsiString& text);


}  // namespace common
