/*
 * Converts line breaks between the in-memory CR LF form and the forms several outputs use: a
 * vertical tab in quoted CSV, "~", control bytes in files, a literal backslash-n, bare LF and
 * "<br>". It also undoes doubled-character escaping and packs UTF-16 text into 8-bit strings
 * behind the "|\\" marker TextType looks for. FileToLf relies on GetNextLine to cut its single
 * line.
 */
#include "controls/common/textutils.h"

#include <cstring>

namespace common {

namespace {

bool Holds(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

// Every two-character pair becomes one replacement, left to right.
AnsiString ReplacePair(std::string_view text, char first, char second, std::string_view by) {
  AnsiString out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Pairs do not overlap: "\r\r\n" keeps its first CR and replaces only the CR LF after it.
    if (text[i] == first && i + 1 < text.size() && text[i + 1] == second) {
      out += by;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// ---- line breaks and quotes ----------------------------------------------------

void LineFeedsToCSV(AnsiString& text) { text = "\"" + ReplacePair(text, '\r', '\n', "\x0b") + "\""; }

// Only CR LF pairs change; a lone CR stays, and no quotes are added.
void LineFeedsToCSVNQ(AnsiString& text) { text = ReplacePair(text, '\r', '\n', "\n"); }

void CSVToLineFeeds(AnsiString& text) {
  if (!Holds(text, '\x0b')) return;
  AnsiString out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\x0b') out += "\r\n";
    else out += c;
  }
  text = std::move(out);
}

AnsiString CSVQuotes(std::string_view text) {
  AnsiString out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    // Each quote is doubled as CSV escapes it, a"b becoming a""b; no outer quotes are added.
    if (c == '"') out += '"';
  }
  return out;
}

AnsiString DoubleToSingleChar(char ch, std::string_view text) {
  if (!Holds(text, ch)) return AnsiString(text);
  AnsiString out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A pair of ch collapses to one and a lone ch is dropped: with a quote, a""b"c becomes a"bc.
    if (text[i] != ch) {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == ch) {
      out += ch;
      ++i;
    }
  }
  return out;
}

int SinglePos(char ch, std::string_view text, int& pos) {
  pos = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ch) continue;
    std::size_t end = i;
    while (end + 1 < text.size() && text[end + 1] == ch) ++end;
    // A run that ends the text closes the field whatever its length.
    if (end + 1 == text.size()) {
      pos = static_cast<int>(text.size());
      break;
    }
    // An odd run ends with an unpaired ch; an even run is escaped pairs and the scan goes on. In
    // a""b"c this gives 5.
    if ((end - i + 1) % 2 == 1) {
      pos = static_cast<int>(end) + 1;
      break;
    }
    i = end;
  }
  return pos;
}

int NumSingleChar(char ch, std::string_view text) {
  int n = 0, pos = 0;
  while (SinglePos(ch, text, pos) > 0) {
    ++n;
    // pos is at least 1 here, so each pass cuts text past the found character and the next search
    // starts after it.
    text.remove_prefix(static_cast<std::size_t>(pos));
  }
  return n;
}

void LineFeedsToJava(AnsiString& text) {
  AnsiString out;
  out.reserve(text.size());
  for (char c : text) {
    // CR becomes "~" and LF is dropped: "a\r\nb" becomes "a~b".
    if (c == '\r') out += '~';
    else if (c != '\n') out += c;
  }
  text = std::move(out);
}

void JavaToLineFeeds(AnsiString& text) {
  AnsiString out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '~') out += "\r\n";
    else out += c;
  }
  // A lone "^" stands for empty text.
  text = out == "^" ? AnsiString() : std::move(out);
}

AnsiString LfToFile(std::string_view text) {
  // Text without a CR is returned as is, even when it holds LF or NUL.
  if (!Holds(text, '\r')) return AnsiString(text);
  AnsiString out(text);
  for (char& c : out) {
    if (c == '\r') c = '\x09';
    else if (c == '\n') c = '\x08';
    else if (c == '\0') c = '\x01';
  }
  return out;
}

AnsiString FileToLf(std::string_view text, bool multi) {
  AnsiString out(text);
  // Converted back only when an \x08 byte is present; otherwise tabs stay tabs.
  if (Holds(text, '\x08'))
    for (char& c : out) {
      if (c == '\x09') c = '\r';
      else if (c == '\x08') c = '\n';
      else if (c == '\x01') c = '\0';
    }
  if (multi) return out;
  AnsiString line;
  // A single-line cell keeps only the text before the first CR.
  GetNextLine(out, false, line);
  return line;
}

void GetNextLine(AnsiString& text, bool multi, AnsiString& line) {
  const std::size_t cr = text.find('\r');
  if (cr == AnsiString::npos) {
    line = std::move(text);
    text.clear();
    return;
  }
  line = text.substr(0, cr);
  std::size_t rest = cr + 1;
  // An LF right after the CR is consumed too; without multi the rest of text is discarded.
  if (rest < text.size() && text[rest] == '\n') ++rest;
  if (multi) text.erase(0, rest);
  else text.clear();
}

int LinesInText(std::string_view text, bool multi) {
  // Otherwise one more than the CR count, so empty text still has one line.
  if (!multi) return 1;
  int n = 1;
  for (char c : text)
    if (c == '\r') ++n;
  return n;
}

// A literal backslash-n becomes a bare CR, not CR LF.
AnsiString CLFToLF(std::string_view text) { return ReplacePair(text, '\\', 'n', "\r"); }

AnsiString LFToCLF(std::string_view text) {
  AnsiString out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\r') out += "\\n";
    else if (c != '\n') out += c;
  }
  return out;
}

AnsiString CRToLF(std::string_view text) {
  AnsiString out(text);
  // Each CR becomes an LF of its own, so CR LF turns into two LFs.
  for (char& c : out)
    if (c == '\r') c = '\n';
  return out;
}

AnsiString LineFeedsToXLS(std::string_view text) {
  AnsiString out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

AnsiString HTMLLineBreaks(std::string_view text) {
  if (!Holds(text, '\r')) return AnsiString(text);
  AnsiString out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    // The LF after a CR stays behind the "<br>".
    if (c == '\r') out += "<br>";
    else out += c;
  }
  return out;
}

// ---- wide text in 8-bit strings ------------------------------------------------------

AnsiString EncodeWideStr(std::u16string_view w) {
  AnsiString s = "|\\";
  s.reserve(2 + w.size() * 2);
  for (char16_t u : w) {
    // Two bytes per unit, high first: u"A" becomes 0 then 0x41. Zero bytes are common, so the
    // string's size, not a NUL, marks its end.
    s += static_cast<char>(u >> 8);
    s += static_cast<char>(u & 0xFF);
  }
  return s;
}

WideString DecodeWideStr(std::string_view text) {
  if (text.size() < 2 || text[0] != '|' || text[1] != '\\') return host::AnsiToWide(text);
  WideString w;
  w.reserve((text.size() - 2) / 2);
  // Text without the marker goes through AnsiToWide instead; here a last odd byte is ignored.
  for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
    const unsigned hi = static_cast<unsigned char>(text[i]);
    const unsigned lo = static_cast<unsigned char>(text[i + 1]);
    w += static_cast<char16_t>((hi << 8) | lo);
  }
  return w;
}

int StrPosWide(std::u16string_view sub, std::u16string_view text) {
  // 1-based, with 0 for an empty needle or text, or no match.
  if (sub.empty() || text.empty() || sub.size() > text.size()) return 0;
  const auto p = text.find(sub);
  return p == std::u16string_view::npos ? 0 : static_cast<int>(p) + 1;
}

}  // namespace common
