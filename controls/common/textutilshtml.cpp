// HTML colours, links and the "HTML Format" clipboard block.
#include "controls/common/textutils.h"

#include "host/rtl/sysutils.h"

namespace common {

AnsiString HTMLColor(unsigned color) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  AnsiString out;
  for (int shift : {0, 8, 16}) {
    const unsigned byte = (color >> shift) & 0xFF;
    out += Digits[byte >> 4];
    out += Digits[byte & 0xF];
  }
  return out;
}

namespace {

bool AddressChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("%()-./:@\\_{}").find(c) != std::string_view::npos;
}

}  // namespace

bool MakeHTMLHyperlink(std::string_view text, std::string_view upperPrefix, AnsiString& result) {
  if (upperPrefix.empty() || host::UpperCase(text).find(upperPrefix) == AnsiString::npos) return false;
  AnsiString s = host::StringReplaceAll(host::StringReplaceAll(text, "<", "&lt;"), ">", "&gt;");
  const std::size_t start = host::UpperCase(s).find(upperPrefix);
  if (start == AnsiString::npos) return false;  // a prefix with "<" or ">" in it
  std::size_t end = start;
  while (end < s.size() && AddressChar(s[end])) ++end;
  const AnsiString link = s.substr(start, end - start);
  s.insert(end, "</a>");
  s.insert(start, "<a href=\"" + link + "\">");
  result = std::move(s);
  return true;
}

void MakeFragment(AnsiString& text) {
  // The block declares UTF-8, and other programs read it so: the cell text
  // is Windows-1252 and must be converted before its length goes into the
  // offsets, or "café" pastes as "cafÃ©" and every offset after it is off.
  const std::string fragment = host::AnsiToUtf8(text);
  const long long len = static_cast<long long>(fragment.size());
  AnsiString block = "Version:1.0\r\n";
  block += host::Format("%s%.8d\r\n", {"StartHTML:", 97});
  block += host::Format("%s%.8d\r\n", {"EndHTML:", len + 301});
  block += host::Format("%s%.8d\r\n", {"StartFragment:", 269});
  block += host::Format("%s%.8d\r\n", {"EndFragment:", len + 269});
  block += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">";
  block += "<html><head><META http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head><body>"
           "<!--StartFragment-->";
  block += fragment;
  block += "<!--EndFragment--></body></html>";
  text = std::move(block);
}

}  // namespace common
