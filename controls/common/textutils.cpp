#include "controls/common/textutils.h"

#include <cstring>

namespace common {

AnsiString EncodeWideStr(std::u16string_view w) {
  AnsiString s = "|\\";
  s.reserve(2 + w.size() * 2);
  for (char16_t u : w) {
    s += static_cast<char>(u >> 8);
    s += static_cast<char>(u & 0xFF);
  }
  return s;
}

WideString DecodeWideStr(std::string_view text) {
  if (text.size() < 2 || text[0] != '|' || text[1] != '\\') return host::AnsiToWide(text);
  WideString w;
  w.reserve((text.size() - 2) / 2);
  for (size_t i = 2; i + 1 < text.size(); i += 2) {
    unsigned hi = static_cast<unsigned char>(text[i]);
    unsigned lo = static_cast<unsigned char>(text[i + 1]);
    w += static_cast<char16_t>((hi << 8) | lo);
  }
  return w;
}

void GetNextLine(AnsiString& text, bool multi, AnsiString& line) {
  size_t cr = text.find('\r');
  if (cr == AnsiString::npos) {
    line = std::move(text);
    text.clear();
    return;
  }
  line = text.substr(0, cr);
  size_t rest = cr + 1;
  if (rest < text.size() && text[rest] == '\n') ++rest;
  if (multi) text.erase(0, rest);
  else text.clear();
}

int LinesInText(std::string_view text, bool multi) {
  if (!multi) return 1;
  int n = 1;
  for (char c : text)
    if (c == '\r') ++n;
  return n;
}

}  // namespace common
