// Test-only encoders of the older zip methods. They aim at exercising the
// decoders (code growth, partial clears, escapes, long matches, both
// dictionary sizes), not at compressing well.
#pragma once
#include <cstdint>
#include <string>

namespace ztools {

// Method 1: LZW from 9 to 13 bits, with a partial clear each time the table
// fills (at most maxClears times).
std::string Shrink(const std::string& data, int maxClears = 4);
// Methods 2 to 5: factor = method - 1.
std::string Reduce(const std::string& data, int factor);
// Method 6 with fixed trees. The matching flag bits: 2 for the 8 KB window,
// 4 for the literal tree.
std::string Implode(const std::string& data, bool bigWindow, bool literalTree);
inline std::uint16_t ImplodeFlags(bool bigWindow, bool literalTree) {
  return static_cast<std::uint16_t>((bigWindow ? 2 : 0) | (literalTree ? 4 : 0));
}

}  // namespace ztools
