#include "controls/grid/pastetext.h"

#include <algorithm>
#include <cstring>

namespace grid {

namespace {

bool EndsField(char c) { return c == '\t' || c == '\r' || c == '\n'; }

// A field that opens with a quote and holds a line break before the quote
// that closes it (one followed by a TAB, a line break or the end) is one
// field whatever breaks it holds. Anything else runs to the next TAB or
// line break.
std::size_t FieldEnd(std::string_view t, std::size_t i) {
  if (i < t.size() && t[i] == '"') {
    bool broken = false;
    for (std::size_t j = i + 1; j < t.size(); ++j) {
      if (t[j] == '\r' || t[j] == '\n') broken = true;
      else if (t[j] == '"' && (j + 1 == t.size() || EndsField(t[j + 1]))) {
        if (broken) return j + 1;
        break;
      }
    }
  }
  std::size_t j = i;
  while (j < t.size() && !EndsField(t[j])) ++j;
  return j;
}

std::string_view TextOf(std::string_view block) {
  const void* z = std::memchr(block.data(), 0, block.size());
  return z ? block.substr(0, static_cast<std::size_t>(static_cast<const char*>(z) - block.data())) : block;
}

}  // namespace

std::size_t TPasteBlock::FieldCount() const {
  std::size_t n = 0;
  for (const auto& l : Lines) n += l.size();
  return n;
}

TPasteBlock ParsePasteText(std::string_view block) {
  const std::string_view t = TextOf(block);
  TPasteBlock out;
  out.Lines.emplace_back();
  std::size_t i = 0;
  while (true) {
    const std::size_t e = FieldEnd(t, i);
    out.Lines.back().emplace_back(t.substr(i, e - i));
    i = e;
    if (i >= t.size()) break;
    if (t[i] == '\t') {
      ++i;
      continue;
    }
    // A line break: CR, CR LF or LF.
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    ++i;
    out.Lines.emplace_back();
    if (i >= t.size()) {
      out.Lines.back().emplace_back();
      out.EndsWithBreak = true;
      break;
    }
  }
  return out;
}

AnsiString PasteFieldText(std::string_view field) {
  if (field.find('\n') == std::string_view::npos && field.find('\r') == std::string_view::npos)
    return AnsiString(field);
  std::string_view f = field;
  if (!f.empty() && f.front() == '"') f.remove_prefix(1);
  if (!f.empty() && f.back() == '"' && f.find('"') == f.size() - 1) f.remove_suffix(1);
  AnsiString out;
  out.reserve(f.size() + 8);
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < f.size() && f[i + 1] == '\n') ++i;
    } else if (c == '\n' || c == '\x0b') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

AnsiString CopyLineBreaks(std::string_view text) {
  AnsiString out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      // CR LF is one line break, not two.
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  out += '"';
  return out;
}

host::TPoint PasteSize(std::string_view block) {
  const TPasteBlock b = ParsePasteText(block);
  int widest = 0, empty = 0;
  for (const auto& l : b.Lines) {
    widest = std::max(widest, static_cast<int>(l.size()));
    if (l.size() == 1 && l[0].empty()) ++empty;
  }
  const int breaks = static_cast<int>(b.Lines.size()) - 1;
  return host::TPoint{widest, breaks - empty};
}

}  // namespace grid
