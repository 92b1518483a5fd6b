// The filter operand's wildcard walk as its rules state it, trying every tail
// behind a star: the reference the fast matcher is checked against, in the
// tests and in the fuzz target. Exponential, so only for short operands
// without comparisons.
#pragma once
#include <cstddef>
#include <string_view>

namespace testsupport {

inline bool NaiveMatches(std::string_view op, std::string_view text) {
  std::size_t i = 0, t = 0;
  bool negated = false, match = false;
  for (;;) {
    if (i == op.size()) {
      match = t == text.size();
      break;
    }
    const char c = op[i];
    if (c == '!' || c == '"') {
      negated |= c == '!';
      ++i;
      continue;
    }
    if (c == '*') {
      while (i < op.size() && op[i] == '*') ++i;
      for (std::size_t j = text.size() + 1; j-- > t && !match;) match = NaiveMatches(op.substr(i), text.substr(j));
      break;
    }
    if (t == text.size() || (c != '?' && c != text[t])) break;
    ++i;
    ++t;
  }
  return match != negated;
}

}  // namespace testsupport
