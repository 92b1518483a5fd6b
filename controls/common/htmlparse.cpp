// The markup's values: colours, attributes and control tags.
#include "controls/common/htmlengine.h"
#include "controls/common/texttype.h"
#include "host/rtl/sysutils.h"

namespace common {

namespace {

// One entry of the colour-name table: a lower-case name and the TColor it yields.
struct TColorName {
  const char* Name;
  TColor Value;
};

// HTMLColorName walks these entries in order and takes the first exact match, so each name must be
// written in lower case to be found.
constexpr TColorName ColorNames[40] = {
    {"clred", 0x0000FF},
    {"clblack", 0x000000},
    {"clblue", 0xFF0000},
    {"clgreen", 0x008000},
    {"claqua", 0xFFFF00},
    {"clyellow", 0x00FFFF},
    {"clfuchsia", 0xFF00FF},
    {"clwhite", 0xFFFFFF},
    {"cllime", 0x00FF00},
    {"clsilver", 0xC0C0C0},
    {"clgray", 0x808080},
    {"clolive", 0x008080},
    {"clnavy", 0x800000},
    {"clpurple", 0x800080},
    {"clteal", 0x808000},
    {"clmaroon", 0x000080},
    {"clbackground", TColor(0x80000001)},
    {"clactivecaption", TColor(0x80000002)},
    {"clinactivecaption", TColor(0x80000003)},
    {"clwindow", TColor(0x80000005)},
    {"clmenutext", TColor(0x80000007)},
    {"clwindowtext", TColor(0x80000008)},
    {"clcaptiontext", TColor(0x80000009)},
    {"clactiveborder", TColor(0x8000000A)},
    {"clinactiveborder", TColor(0x8000000B)},
    {"clappworkspace", TColor(0x8000000C)},
    {"clhighlight", TColor(0x8000000D)},
    {"clhighlighttext", TColor(0x8000000E)},
    {"clbtnface", TColor(0x8000000F)},
    {"clbtnshadow", TColor(0x80000010)},
    {"clgraytext", TColor(0x80000011)},
    {"clbtntext", TColor(0x80000012)},
    {"clinactivecaptiontext", TColor(0x80000013)},
    {"clbtnhighlight", TColor(0x80000014)},
    {"cl3ddkshadow", TColor(0x80000015)},
    {"cl3dlight", TColor(0x80000016)},
    {"clinfotext", TColor(0x80000017)},
    {"clinfobk", TColor(0x80000018)},
    {"clmenu", TColor(0x80000004)},
    {"clwindowframe", TColor(0x80000006)},
};

// A character that is not a hex digit counts as 0, so a malformed colour never fails; it only
// reads as darker.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// A digit past the end of v counts as 0, and a pair starting past the end is 0; for example, "#F"
// gives HexPair(v, 1) = 15 * 16 + 0 = 0xF0.
int HexPair(std::string_view v, size_t at) {
  int hi = at < v.size() ? HexDigit(v[at]) : 0;
  int lo = at + 1 < v.size() ? HexDigit(v[at + 1]) : 0;
  return at < v.size() ? hi * 16 + lo : 0;
}

}  // namespace

bool HTMLColorName(std::string_view lowerName, TColor& color) {
  for (const auto& c : ColorNames)
    if (lowerName == c.Name) {
      color = c.Value;
      return true;
    }
  return false;
}

// Returns false only for an empty value; every other value sets color and returns true.
bool HTMLColorValue(std::string_view value, TColor& color) {
  if (value.empty()) return false;
  if (value[0] == '#') {
    // The pairs are read as red, green and blue and stored with red lowest: "#FF0000" gives 0xFF |
    // 0 << 8 | 0 << 16 = 0x0000FF, the same value as clred's entry.
    color = TColor(HexPair(value, 1) | HexPair(value, 3) << 8 | HexPair(value, 5) << 16);
    return true;
  }
  // A name not in the table sets color to 0 and still returns true.
  if (!HTMLColorName(host::LowerCase(value), color)) color = 0;
  return true;
}

// Returns true whenever name occurs in tag; value is the text between the first pair of quotes
// after it, or empty when a quote is missing.
bool TagAttribute(std::string_view tag, std::string_view name, std::string_view& value) {
  size_t at = tag.find(name);
  if (at == std::string_view::npos) return false;
  size_t q1 = tag.find('"', at + name.size());
  value = tag.substr(at + name.size(), 0);  // empty, but inside the tag: callers map it back
  if (q1 == std::string_view::npos) return true;
  size_t q2 = tag.find('"', q1 + 1);
  if (q2 == std::string_view::npos) return true;
  // q1 + 1 skips the opening quote, and the length q2 - q1 - 1 excludes both quotes.
  value = tag.substr(q1 + 1, q2 - q1 - 1);
  return true;
}

// The tag is read as name="value" pairs from left to right, so an attribute
// is found by its whole name and never inside another name or inside a
// quoted value: a typed value such as `x" TYPE="BUTTON` (escaped when
// written) or a name such as PAID= cannot stand in for TYPE= or ID=.
THTMLControlAttrs ParseControlTag(std::string_view tag) {
  THTMLControlAttrs a;
  // Reading starts just after the seven letters of "CONTROL", or at the tag's start when that word
  // is absent.
  size_t i = FindNoCase(tag, "CONTROL");
  i = i == std::string_view::npos ? 0 : i + 7;
  // Each pass either reads one name="value" pair or skips a word, and always moves i forward, so
  // the loop ends at the first '>' outside quotes or at the end.
  while (i < tag.size() && tag[i] != '>') {
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\r' || tag[i] == '\n')) ++i;
    size_t n0 = i;
    while (i < tag.size() && tag[i] != '=' && tag[i] != ' ' && tag[i] != '>' && tag[i] != '"') ++i;
    AnsiString name = host::UpperCase(tag.substr(n0, i - n0));
    // A word with no '=' sets nothing.
    if (i >= tag.size() || tag[i] != '=') {
      if (i < tag.size() && tag[i] == '"') {  // a stray quoted word: skip it whole
        size_t q = tag.find('"', i + 1);
        i = q == std::string_view::npos ? tag.size() : q + 1;
      } else if (i == n0 && i < tag.size() && tag[i] != '>') {
        ++i;
      }
      continue;
    }
    ++i;
    AnsiString value;
    // A quoted value runs to the next quote, or to the tag's end when no closing quote follows, so
    // a '>' inside quotes does not end the tag.
    if (i < tag.size() && tag[i] == '"') {
      size_t q = tag.find('"', i + 1);
      size_t end = q == std::string_view::npos ? tag.size() : q;
      value = AnsiString(tag.substr(i + 1, end - i - 1));
      i = q == std::string_view::npos ? tag.size() : q + 1;
    } else {
      while (i < tag.size() && tag[i] != ' ' && tag[i] != '>') ++i;  // unquoted: no value
    }
    // Names are compared after upper-casing, unknown ones are ignored, and a repeated name
    // overwrites the earlier value: `TYPE="edit" ID="a"` gives Type "EDIT" and ID "a".
    if (name == "TYPE") a.Type = host::UpperCase(value);
    else if (name == "WIDTH") a.Width = value;
    else if (name == "ID") a.ID = value;
    else if (name == "VALUE") a.Value = DecodeMarkupValue(value);
    else if (name == "PROP") a.Prop = value;
    else if (name == "MAXLEN") a.MaxLen = value;
  }
  return a;
}

}  // namespace common
