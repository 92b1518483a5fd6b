// Filter conditions a user types for the grid's filter and search: wildcard
// operands ("*", "?", "!"), comparisons (">", ">=", "<", "<=") of numbers,
// short dates or text, joined by "&" and "|" (";" and "^" alike) without
// precedence, grouped by parentheses, with double quotes around anything that
// should be taken literally.
#pragma once
#include <string_view>

namespace common {

// The whole expression against one cell text.
bool MatchStrEx(std::string_view condition, std::string_view text, bool caseSensitive);
// One operand; without caseSensitive both sides are upper-cased with the
// Windows-1252 letters first.
bool MatchStr(std::string_view operand, std::string_view text, bool caseSensitive);
// One operand, case as given. Both sides end at their first NUL, as the
// zero-terminated texts of the platform do.
bool Matches(std::string_view operand, std::string_view text);

}  // namespace common
