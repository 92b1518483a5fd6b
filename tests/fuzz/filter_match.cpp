// Fuzz target: the first byte picks case sensitivity, the bytes up to the
// first newline are a filter expression and the rest is the cell text. Any
// input must end without a crash and within the fuzzer's time limit; an
// expression made only of literals, "*" and "?" must also match exactly as
// fnmatch(3) does, and a short operand without comparisons as the plain
// walk of the rules does.
#include <fnmatch.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "controls/common/filtermatch.h"
#include "tests/support/FilterReference.h"

namespace {

// Characters with a meaning to the filter or to fnmatch that the other does
// not share, and control characters and blanks, which the filter trims or
// drops; an expression free of them is a plain wildcard for both.
bool SharedGrammar(std::string_view p) {
  if (!p.empty() && p.front() == '=') return false;
  for (char c : p)
    if (static_cast<unsigned char>(c) <= ' ' || std::string_view("[]\\!\"<>&|;^()").find(c) != std::string_view::npos) return false;
  return true;
}

using testsupport::NaiveMatches;

bool SmallWalkOnly(std::string_view op, std::string_view text) {
  int stars = 0;
  for (char c : op) {
    if (c == '\0' || c == '<' || c == '>' || c == '&' || c == '^') return false;
    stars += c == '*';
  }
  return stars <= 4 && text.size() <= 10 && text.find('\0') == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Bounded input keeps every case well under the time limit: the costliest
  // operands (comparisons behind many stars) grow with stars times text.
  if (size == 0 || size > 2048) return 0;
  const bool caseSensitive = data[0] & 1;
  std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto nl = in.find('\n');
  const std::string_view expr = in.substr(0, nl);
  const std::string_view text = nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);
  const bool result = common::MatchStrEx(expr, text, caseSensitive);
  // One operand with "!" and quotes anywhere, against the rules' own walk.
  if (SmallWalkOnly(expr, text) && common::Matches(expr, text) != NaiveMatches(expr, text)) __builtin_trap();
  if (caseSensitive && SharedGrammar(expr) && text.find('\0') == std::string_view::npos) {
    const std::string p(expr), t(text);
    if (result != (fnmatch(p.c_str(), t.c_str(), 0) == 0)) __builtin_trap();
  }
  return 0;
}
