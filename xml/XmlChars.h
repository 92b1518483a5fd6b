// The tokenizer's character classes: one table lookup decides whether a byte
// ends a run of text, a name of some construct, or is white space.
#pragma once
#include <array>
#include <cstdint>

namespace xml {

enum : std::uint16_t {
  ccWs = 1,            // TAB, LF, CR, blank
  ccNameStart = 2,     // ":", "A".."Z", "_", "a".."z", 192..214, 216..246, 248..255
  ccTextStop = 4,      // NUL, "<", "&": where a run of text stops
  ccTagDelim = 8,      // ends a tag name: NUL, ">", white space, "/"
  ccAttrDelim = 16,    // ends an attribute name: the tag delimiters and "="
  ccPIDelim = 32,      // ends a processing-instruction target: NUL, ">", white space, "?"
  ccRootDelim = 64,    // ends the root name of DOCTYPE: NUL, ">", white space, "["
  ccDeclDelim = 128,   // ends an ELEMENT name, NDATA notation, NOTATION name: NUL, ">", white space
  ccListDelim = 256,   // ends ATTLIST names and type keywords: NUL, ">", white space, quotes, "#"
  ccDefDelim = 512,    // ends an ATTLIST default keyword and an ENTITY name: NUL, ">", white space, quotes
  ccFastAttr = 1024,   // needs no attention in an attribute value: not "&", not TAB/LF/CR, below 128
  ccAttrStop = 2048,   // where a run of an attribute value stops: NUL, "&", TAB, LF, CR
};

struct TCharClasses {
  std::array<std::uint16_t, 256> C{};
  constexpr TCharClasses() {
    const unsigned char ws[] = {9, 10, 13, 32};
    for (unsigned char w : ws) C[w] |= ccWs | ccTagDelim | ccAttrDelim | ccPIDelim | ccRootDelim | ccDeclDelim |
                                       ccListDelim | ccDefDelim;
    for (int c = 'A'; c <= 'Z'; ++c) C[static_cast<size_t>(c)] |= ccNameStart;
    for (int c = 'a'; c <= 'z'; ++c) C[static_cast<size_t>(c)] |= ccNameStart;
    C[':'] |= ccNameStart;
    C['_'] |= ccNameStart;
    for (int c = 192; c <= 255; ++c)
      if (c != 215 && c != 247) C[static_cast<size_t>(c)] |= ccNameStart;
    C[0] |= ccTextStop;
    C['<'] |= ccTextStop;
    C['&'] |= ccTextStop;
    const std::uint16_t ends = ccTagDelim | ccAttrDelim | ccPIDelim | ccRootDelim | ccDeclDelim | ccListDelim | ccDefDelim;
    C[0] |= ends;
    C['>'] |= ends;
    C['/'] |= ccTagDelim | ccAttrDelim;
    C['='] |= ccAttrDelim;
    C['?'] |= ccPIDelim;
    C['['] |= ccRootDelim;
    C['"'] |= ccListDelim | ccDefDelim;
    C['\''] |= ccListDelim | ccDefDelim;
    C['#'] |= ccListDelim;
    const unsigned char attrStops[] = {0, '&', 9, 10, 13};
    for (unsigned char c : attrStops) C[c] |= ccAttrStop;
    for (int c = 32; c < 128; ++c)
      if (c != '&') C[static_cast<size_t>(c)] |= ccFastAttr;
  }
};

inline constexpr TCharClasses kChars{};

inline bool Is(char c, std::uint16_t cls) { return (kChars.C[static_cast<unsigned char>(c)] & cls) != 0; }
inline bool IsWs(char c) { return Is(c, ccWs); }
inline bool IsNameStart(char c) { return Is(c, ccNameStart); }

// The end of a name that begins at p: its first character is taken whatever
// it is (the caller has checked it is not the final NUL), the rest runs to
// the first delimiter of the class.
inline const char* NameEnd(const char* p, std::uint16_t delims) {
  ++p;
  while (!Is(*p, delims)) ++p;
  return p;
}

// Word-at-a-time tests on eight bytes (read with memcpy): whether any byte
// is zero, and whether any is below n (n at most 128).
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
inline bool HasZeroByte(std::uint64_t v) { return ((v - kOnes) & ~v & kHighBits) != 0; }
inline bool HasByteBelow(std::uint64_t v, unsigned n) { return ((v - kOnes * n) & ~v & kHighBits) != 0; }
// The high bit of each zero byte; exact up to the first zero byte (a borrow
// may mark bytes above it), so its lowest set bit finds the first one.
inline std::uint64_t ZeroBytes(std::uint64_t v) { return (v - kOnes) & ~v & kHighBits; }
// Marks a NUL, "<" or "&", the bytes where a run of text stops; the lowest
// mark is the first of them (bytes are in memory order, little-endian).
inline std::uint64_t TextStops(std::uint64_t v) {
  return ZeroBytes(v) | ZeroBytes(v ^ (kOnes * '<')) | ZeroBytes(v ^ (kOnes * '&'));
}

// Case-sensitive prefix test that stops at the first difference, so it never
// reads past the NUL that ends the text.
inline bool StartsWith(const char* p, const char* lit) {
  while (*lit) {
    if (*p != *lit) return false;
    ++p, ++lit;
  }
  return true;
}

}  // namespace xml
