// Text routines of the XML unit: white space, the Windows-1252 table and the
// UTF-8 translation.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "xml/XmlChars.h"
#include "xml/XmlParse.h"

namespace xml {

const char* const CPartType_Name[10] = {"",         "XML Prolog", "Comment", "PI",   "DTD Declaration",
                                        "Start Tag", "Empty Tag", "End Tag", "Text", "CDATA"};
const char* const CValueType_Name[4] = {"Normal", "Implied", "Fixed", "Default"};
const char* const CAttrDefault_Name[4] = {"Default", "Required", "Implied", "Fixed"};
const char* const CElemType_Name[4] = {"Empty", "Any", "Childs only", "Mixed"};
const char* const CAttrType_Name[11] = {"Unknown",  "CDATA",   "ID",      "IDREF",    "IDREFS",     "ENTITY",
                                        "ENTITIES", "NMTOKEN", "NMTOKENS", "Notation", "Enumeration"};

namespace {

// Where Windows-1252 differs from Latin-1. The five bytes the code page
// leaves undefined stand for themselves.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t Win1252ToUnicode(unsigned char c) {
  return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
}

namespace {

// The bytes of the characters U+2000 to U+203F that Windows-1252 holds
// (dashes, quotes, bullets, daggers), 0 for the others.
struct TGeneralPunctuation {
  std::array<unsigned char, 64> B{};
  constexpr TGeneralPunctuation() {
    for (int i = 0; i < 32; ++i)
      if (kHigh[static_cast<size_t>(i)] >= 0x2000 && kHigh[static_cast<size_t>(i)] < 0x2040)
        B[kHigh[static_cast<size_t>(i)] - 0x2000u] = static_cast<unsigned char>(0x80 + i);
  }
};
constexpr TGeneralPunctuation kPunct{};

}  // namespace

// Most characters are decided by their range; only the handful of letters
// and signs between U+0152 and U+02DC and the euro and trade marks are
// looked up.
int UnicodeToWin1252(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
  if (code >= 0x2000 && code < 0x2040) return kPunct.B[code - 0x2000] ? kPunct.B[code - 0x2000] : -1;
  if (code < 0xA0) {
    // Of the C1 controls only the five bytes 1252 leaves undefined stand for themselves.
    return code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D ? static_cast<int>(code) : -1;
  }
  if (code == 0x20AC) return 0x80;
  if (code == 0x2122) return 0x99;
  if (code < 0x152 || code > 0x2DC) return -1;
  for (int i = 0; i < 32; ++i)
    if (kHigh[static_cast<size_t>(i)] == code) return 0x80 + i;
  return -1;
}

AnsiString TrimWs(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsWs(text[b])) ++b;
  while (e > b && IsWs(text[e - 1])) --e;
  return AnsiString(text.substr(b, e - b));
}

AnsiString ConvertWs(std::string_view text, bool collapse) {
  AnsiString out;
  out.reserve(text.size());
  bool lastWs = false;
  for (char c : text) {
    if (IsWs(c)) {
      if (!(collapse && lastWs)) out += ' ';
      lastWs = true;
    } else {
      out += c;
      lastWs = false;
    }
  }
  return out;
}

void SetStringSF(AnsiString& text, const char* first, const char* last) {
  if (!first || !last || last < first) {
    text.clear();
    return;
  }
  text.assign(first, static_cast<size_t>(last - first + 1));
}

AnsiString StrSFPas(const char* first, const char* last) {
  AnsiString s;
  SetStringSF(s, first, last);
  return s;
}

namespace {

// The Windows-1252 byte of every two-byte sequence, by lead (C0 to DF) and
// the low six bits of the continuation byte; -1 where there is none. The
// overlong leads C0 and C1 have none.
struct TTwoByteTable {
  std::array<std::int16_t, 32 * 64> B{};
  constexpr TTwoByteTable() {
    for (int lead = 0; lead < 32; ++lead)
      for (int low = 0; low < 64; ++low) {
        char32_t code = static_cast<char32_t>((lead << 6) | low);
        std::int16_t b = -1;
        if (code >= 0x80) {
          if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) b = static_cast<std::int16_t>(code);
          else if (code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D)
            b = static_cast<std::int16_t>(code);
          for (int i = 0; i < 32; ++i)
            if (code >= 0x100 && kHigh[static_cast<size_t>(i)] == code) b = static_cast<std::int16_t>(0x80 + i);
        }
        B[static_cast<size_t>(lead * 64 + low)] = b;
      }
  }
};
constexpr TTwoByteTable kTwoByte{};

inline bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// A UTF-8 sequence is taken only when its continuation bytes are really
// there: a lead byte followed by anything else gives the fallback and leaves
// the next byte alone, so a truncated character never eats the "<" of the
// markup after it, and the end of the text is never passed. Overlong forms
// give the fallback too. A sequence of four bytes or more (a character beyond
// the 1252 range anyway) gives one fallback for all its bytes.
//
// The translation is never longer than its source, so it is written straight
// into room made for the whole source. ASCII goes eight bytes at a time; a
// two-byte character is one table look-up; of the three-byte characters only
// those with lead E2 (general punctuation, the euro and trade marks) can be
// in 1252 at all, so Greek and CJK cost a test of their continuation bytes.
void AppendUtf8AsAnsi(AnsiString& out, const char* first, const char* end, unsigned char unknownChar) {
  const size_t base = out.size();
  out.resize(base + static_cast<size_t>(end - first));
  char* w = out.data() + base;
  const auto* p = reinterpret_cast<const unsigned char*>(first);
  const auto* e = reinterpret_cast<const unsigned char*>(end);
  const char fallback = static_cast<char>(unknownChar);
  while (p < e) {
    // ASCII eight bytes at a time, up to the exact first byte above 127: all
    // eight are stored (the room for the source covers them), and only the
    // ASCII ones are kept.
    while (e - p >= 8) {
      std::uint64_t x;
      std::memcpy(&x, p, 8);
      std::memcpy(w, &x, 8);
      std::uint64_t high = x & kHighBits;
      if (high) {
        int ascii = std::countr_zero(high) / 8;
        p += ascii, w += ascii;
        break;
      }
      p += 8, w += 8;
    }
    while (p < e && *p < 0x80) *w++ = static_cast<char>(*p++);
    // Runs of one script stay in a loop of their own: Greek, Cyrillic and
    // the like two bytes at a time, CJK and the rest of the three-byte range
    // (all outside 1252 but for lead E2) three at a time.
    // (Lead and continuation bits are tested on the bytes read as one
    // little-endian word.)
    for (std::uint16_t two; e - p >= 2 && (std::memcpy(&two, p, 2), (two & 0xC0E0) == 0x80C0); p += 2) {
      int b = kTwoByte.B[static_cast<size_t>((p[0] - 0xC0) * 64 + (p[1] & 0x3F))];
      *w++ = b < 0 ? fallback : static_cast<char>(b);
    }
    for (std::uint32_t three; e - p >= 4 && (std::memcpy(&three, p, 4), (three & 0xC0C0F0) == 0x8080E0) &&
                              (three & 0xFF) != 0xE2;
         p += 3)
      *w++ = fallback;
    if (p >= e) break;
    if (*p < 0x80) continue;
    const unsigned char c = *p++;
    if (c < 0xC0) {  // a lone continuation byte
      *w++ = fallback;
    } else if (c < 0xE0) {
      if (p < e && IsCont(*p)) {
        int b = kTwoByte.B[static_cast<size_t>((c - 0xC0) * 64 + (*p++ & 0x3F))];
        *w++ = b < 0 ? fallback : static_cast<char>(b);
      } else {
        *w++ = fallback;
      }
    } else if (c < 0xF0 && e - p >= 2 && IsCont(p[0]) && IsCont(p[1])) {
      int b = -1;
      if (c == 0xE2) b = UnicodeToWin1252(0x2000u | static_cast<char32_t>((p[0] & 0x3F) << 6) | (p[1] & 0x3Fu));
      p += 2;
      *w++ = b < 0 ? fallback : static_cast<char>(b);
    } else {
      // A three-byte lead cut short, or a lead of four or more bytes: its
      // continuation bytes as far as they go, and one fallback.
      int need = c < 0xF0 ? 2 : c < 0xF8 ? 3 : c < 0xFC ? 4 : c < 0xFE ? 5 : c == 0xFE ? 6 : 7;
      while (need-- > 0 && p < e && IsCont(*p)) ++p;
      *w++ = fallback;
    }
  }
  out.resize(static_cast<size_t>(w - out.data()));
}

AnsiString Utf8ToAnsi(std::string_view source, unsigned char unknownChar) {
  AnsiString out;
  out.reserve(source.size());
  AppendUtf8AsAnsi(out, source.data(), source.data() + source.size(), unknownChar);
  return out;
}

AnsiString AnsiToUtf8(std::string_view source) {
  AnsiString out;
  out.reserve(source.size());
  for (char ch : source) {
    char32_t cp = Win1252ToUnicode(static_cast<unsigned char>(ch));
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace xml
