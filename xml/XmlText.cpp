// Text routines of the XML unit: white space, the Windows-1252 table and the
// UTF-8 translation.
#include <array>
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

int UnicodeToWin1252(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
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

// A UTF-8 sequence is taken only when its continuation bytes are really
// there: a lead byte followed by anything else gives the fallback and leaves
// the next byte alone, so a truncated character never eats the "<" of the
// markup after it, and the end of the text is never passed. Overlong forms
// give the fallback too. A sequence of four bytes or more (a character beyond
// the 1252 range anyway) gives one fallback for all its bytes.
void AppendUtf8AsAnsi(AnsiString& out, const char* first, const char* end, unsigned char unknownChar) {
  const auto* p = reinterpret_cast<const unsigned char*>(first);
  const auto* e = reinterpret_cast<const unsigned char*>(end);
  while (p < e) {
    const unsigned char* run = p;
    while (e - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if (w & 0x8080808080808080ull) break;
      p += 8;
    }
    while (p < e && *p < 0x80) ++p;
    if (p > run) out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
    if (p >= e) break;
    unsigned char c = *p++;
    int need;  // continuation bytes the lead announces
    char32_t code;
    if (c < 0xC0) {
      out += static_cast<char>(unknownChar);  // a lone continuation byte
      continue;
    } else if (c < 0xE0) {
      need = 1, code = c & 0x1F;
    } else if (c < 0xF0) {
      need = 2, code = c & 0x0F;
    } else {
      need = c < 0xF8 ? 3 : c < 0xFC ? 4 : c < 0xFE ? 5 : c == 0xFE ? 6 : 7;
      code = 0x110000;  // out of range: the fallback
    }
    int got = 0;
    while (got < need && p < e && (*p & 0xC0) == 0x80) {
      code = (code << 6) | (*p & 0x3F);
      ++p, ++got;
    }
    int b = -1;
    if (got == need && need <= 2) {
      bool overlong = need == 1 ? code < 0x80 : code < 0x800;
      if (!overlong) b = UnicodeToWin1252(code);
    }
    out += static_cast<char>(b < 0 ? unknownChar : b);
  }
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
