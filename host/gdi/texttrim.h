// Trimming of a line of GDI+ text that does not fit its layout: what the
// trimming modes of a string format leave of the line. Kept apart from the
// drawing so that it is tested over plain advance widths.
#pragma once
#include <functional>
#include <string>

namespace host {

// The line as shown when it must fit `width` pixels. `advance` gives a
// character's width. `more` says text follows the line that will not be
// shown (a wrapped text cut off at the layout's bottom): then even a line
// that fits is trimmed to show that it goes on. Mode is a StringTrimming
// value (0 none .. 5 ellipsis path).
//   character: the characters that fit;  word: the words that fit (the
//   characters that fit when not even one word does); ellipsis character /
//   word: the same with room for "…" after them; ellipsis path: the start and
//   the end with "…" between, keeping the last "\" or "/" segment whole when
//   it fits, else cutting the middle of the line.
std::u32string TrimTextLine(const std::u32string& line, double width, int mode, bool more,
                            const std::function<double(char32_t)>& advance);

}  // namespace host
