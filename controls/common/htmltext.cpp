// Markup to plain text and back: stripping, search highlighting, escaping.
#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/common/htmlengine.h"
#include "controls/common/texttype.h"
#include "host/rtl/sysutils.h"

namespace common {

const THTMLEntity HTMLEntityTable[51] = {
    {'\xE9', "&eacute;"}, {'\xE8', "&egrave;"}, {'\xEB', "&euml;"},   {'\xEA', "&ecirc;"},  {'\xF3', "&oacute;"},
    {'\xF2', "&ograve;"}, {'\xF6', "&ouml;"},   {'\xF4', "&ocirc;"},  {'\xED', "&iacute;"}, {'\xEC', "&igrave;"},
    {'\xEF', "&iuml;"},   {'\xEE', "&icirc;"},  {'\xFA', "&uacute;"}, {'\xF9', "&ugrave;"}, {'\xFC', "&uuml;"},
    {'\xFB', "&ucirc;"},  {'\xE1', "&aacute;"}, {'\xE0', "&agrave;"}, {'\xE4', "&auml;"},   {'\xE2', "&acirc;"},
    {'\xC9', "&Eacute;"}, {'\xC8', "&Egrave;"}, {'\xCB', "&Euml;"},   {'\xCA', "&Ecirc;"},  {'\xD3', "&Oacute;"},
    {'\xD2', "&Ograve;"}, {'\xD6', "&Ouml;"},   {'\xD4', "&Ocirc;"},  {'\xCD', "&Iacute;"}, {'\xCC', "&Igrave;"},
    {'\xCF', "&Iuml;"},   {'\xCE', "&Icirc;"},  {'\xDA', "&Uacute;"}, {'\xD9', "&Ugrave;"}, {'\xDC', "&Uuml;"},
    {'\xDB', "&Ucirc;"},  {'\xC1', "&Aacute;"}, {'\xC0', "&Agrave;"}, {'\xC4', "&Auml;"},   {'\xC2', "&Acirc;"},
    {'\xE7', "&ccedil;"}, {'\xC7', "&Ccedil;"}, {'\xF8', "&oslash;"}, {'\xD8', "&Oslash;"}, {'\xE5', "&aring;"},
    {'\xC5', "&Aring;"},  {'\xA9', "&copy;"},   {'\xAE', "&reg;"},    {'\x80', "&euro;"},   {'\xAB', "&laquo;"},
    {'\xBB', "&raquo;"},
};

namespace {

// The replacement loop of these routines: the first occurrence of a (found
// without case) becomes b, repeated while a still occurs with exact case.
// Done in one left-to-right walk: a replacement never forms a new match, so
// counting the exact occurrences up front gives the loop's end.
AnsiString ReplaceLoop(std::string_view s, std::string_view a, std::string_view b) {
  size_t exact = 0;
  for (size_t p = s.find(a); p != std::string_view::npos; p = s.find(a, p + a.size())) ++exact;
  if (!exact) return AnsiString(s);
  AnsiString out;
  out.reserve(s.size());
  size_t pos = 0;
  while (exact) {
    size_t p = FindNoCase(s, a, pos);
    if (p == std::string_view::npos) break;
    if (s.compare(p, a.size(), a) == 0) --exact;
    out.append(s.substr(pos, p - pos));
    out.append(b);
    pos = p + a.size();
  }
  out.append(s.substr(pos));
  return out;
}

AnsiString ReplaceAllNoCase(std::string_view s, std::string_view a, std::string_view b) {
  AnsiString out;
  size_t pos = 0;
  for (size_t p = FindNoCase(s, a, 0); p != std::string_view::npos; p = FindNoCase(s, a, pos)) {
    out.append(s.substr(pos, p - pos));
    out.append(b);
    pos = p + a.size();
  }
  out.append(s.substr(pos));
  return out;
}

// HiLight's own escapes of angle brackets that belong to no tag. They are
// spelled apart from the usual "&lt;"/"&gt;" (the renderer reads both the
// same) so that UnHiLight can undo exactly these and leave the text's own
// entities as they were.
constexpr std::string_view OwnLt = "&Lt;", OwnGt = "&Gt;";

// The text with its stray angle brackets escaped and every tag kept: a "<"
// opens a tag only when a ">" follows it; a ">" outside a tag is stray.
AnsiString EscapeStrays(std::string_view s) {
  AnsiString out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '<') {
      size_t close = s.find('>', i + 1);
      if (close == std::string_view::npos) {
        out += OwnLt;
        ++i;
        continue;
      }
      out.append(s.substr(i, close - i + 1));
      i = close + 1;
      continue;
    }
    if (c == '>') out += OwnGt;
    else out += c;
    ++i;
  }
  return out;
}

// The plain text of s (tags dropped); s holds no stray brackets.
AnsiString PlainOf(std::string_view s) {
  AnsiString p;
  bool tag = false;
  for (char c : s) {
    if (c == '<') tag = true;
    else if (c == '>' && tag) tag = false;
    else if (!tag) p += c;
  }
  return p;
}

// Position (0-based) in s before which n plain characters lie: the first
// such position, which may be the "<" of a tag before plain character n + 1.
size_t PlainToPos(std::string_view s, size_t n) {
  size_t count = 0;
  bool tag = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (!tag && count == n) return i;
    char c = s[i];
    if (c == '<') tag = true;
    else if (c == '>' && tag) tag = false;
    else if (!tag) ++count;
  }
  return s.size();
}

}  // namespace

AnsiString HTMLStrip(std::string_view text) {
  AnsiString s = ReplaceAllNoCase(ReplaceAllNoCase(text, "<BR>", "\r\n"), "<HR>", "\r\n");
  AnsiString out;
  out.reserve(s.size());
  std::string_view rest = s;
  for (;;) {
    size_t lt = rest.find('<');
    if (lt == std::string_view::npos) break;
    out.append(rest.substr(0, lt));
    size_t gt = rest.find('>');
    if (gt == std::string_view::npos) {
      out.append(rest.substr(lt));
      return out;
    }
    // A ">" before the "<" ends the dropped part early, which takes the
    // text between the two twice; dropping through the tag's own ">" keeps
    // each plain character once.
    if (gt < lt) gt = rest.find('>', lt);
    if (gt == std::string_view::npos) {
      out.append(rest.substr(lt));
      return out;
    }
    rest.remove_prefix(gt + 1);
  }
  out.append(rest);
  return out;
}

AnsiString HiLight(std::string_view s, std::string_view h, std::string_view tag, bool CaseSensitive) {
  if (h.empty()) return AnsiString(s);
  AnsiString text = EscapeStrays(s);
  // Angle brackets in the search text can only match escaped stray ones.
  AnsiString find;
  for (char c : h) {
    if (c == '<') find += OwnLt;
    else if (c == '>') find += OwnGt;
    else find += c;
  }
  AnsiString plain = PlainOf(text);
  AnsiString hay = CaseSensitive ? plain : host::AnsiUpperCase(plain);
  AnsiString needle = CaseSensitive ? find : host::AnsiUpperCase(find);
  const AnsiString open = "<" + AnsiString(tag) + ">", close = "</" + AnsiString(tag) + ">";
  std::vector<size_t> matches;
  for (size_t from = 0; from + needle.size() <= hay.size();) {
    size_t m = hay.find(needle, from);
    if (m == AnsiString::npos) break;
    matches.push_back(m);
    from = m + needle.size() + 1;
  }
  // Inserting from the last match back keeps the earlier plain positions.
  for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
    size_t end = PlainToPos(text, *it + needle.size());
    text.insert(end, close);
    size_t start = PlainToPos(text, *it);
    text.insert(start, open);
  }
  return text;
}

AnsiString UnHiLight(std::string_view s, std::string_view tag) {
  const AnsiString t = host::UpperCase(tag);
  AnsiString out = ReplaceAllNoCase(s, "<" + t + ">", "");
  out = ReplaceAllNoCase(out, "</" + t + ">", "");
  // Only HiLight's own escapes go back; "&lt;" written by the text's author
  // stays, or it would turn into a "<" that swallows the rest as a tag.
  AnsiString r;
  r.reserve(out.size());
  for (size_t i = 0; i < out.size();) {
    if (out.compare(i, OwnLt.size(), OwnLt) == 0) {
      r += '<';
      i += OwnLt.size();
    } else if (out.compare(i, OwnGt.size(), OwnGt) == 0) {
      r += '>';
      i += OwnGt.size();
    } else {
      r += out[i++];
    }
  }
  return r;
}

// One pass, so that a "*amp;" or an "&eacute;" already in the text is
// escaped like any other text and reads back as written.
AnsiString FixMarkup(std::string_view s) {
  AnsiString r;
  r.reserve(s.size() + s.size() / 4);
  for (char c : s) {
    switch (c) {
      case '&': r += "&amp;"; continue;
      case '"': r += "&quot;"; continue;
      case '<': r += "&lt;"; continue;
      case '>': r += "&gt;"; continue;
      default: break;
    }
    const char* name = nullptr;
    for (const auto& e : HTMLEntityTable)
      if (e.Ch == c) name = e.Name;
    if (name) r += name;
    else r += c;
  }
  return r;
}

AnsiString FixNonBreaking(std::string_view s) { return ReplaceLoop(s, " ", "&nbsp;"); }

// The exact reverse of FixMarkup, in one pass with names compared with
// case: decoding "&amp;" first and the table after it turned a typed
// "&eacute;" into an e with an accent, and a case-blind "&eacute;" turned
// "&Eacute;" into the small letter.
AnsiString DecodeMarkupValue(std::string_view s) {
  static constexpr struct { std::string_view Name; char Ch; } Basic[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}};
  AnsiString r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      std::string_view rest = s.substr(i);
      size_t len = 0;
      char ch = 0;
      for (const auto& b : Basic)
        if (rest.starts_with(b.Name)) len = b.Name.size(), ch = b.Ch;
      if (!len)
        for (const auto& e : HTMLEntityTable)
          if (rest.starts_with(e.Name)) len = std::strlen(e.Name), ch = e.Ch;
      if (len) {
        r += ch;
        i += len - 1;
        continue;
      }
    }
    r += s[i];
  }
  return r;
}

}  // namespace common
