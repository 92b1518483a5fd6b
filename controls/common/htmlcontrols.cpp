// Form controls kept inside markup: each control's state is the VALUE of
// its <CONTROL> tag, found by its ID.
#include <charconv>
#include <vector>

#include "controls/common/htmlengine.h"
#include "controls/common/texttype.h"
#include "host/rtl/sysutils.h"

namespace common {

namespace {

struct TControlTag {
  size_t Start;  // the "<"
  size_t End;    // one past the ">" (or the end of the text)
  THTMLControlAttrs Attrs;
};

size_t FindControl(std::string_view text, size_t from) { return FindNoCase(text, "<CONTROL ", from); }

std::vector<TControlTag> Controls(std::string_view text) {
  std::vector<TControlTag> out;
  for (size_t at = FindControl(text, 0); at != std::string_view::npos;) {
    size_t gt = text.find('>', at);
    size_t end = gt == std::string_view::npos ? text.size() : gt + 1;
    out.push_back({at, end, ParseControlTag(text.substr(at + 1, end - at - 1))});
    at = FindControl(text, at + 1);
  }
  return out;
}

bool Editable(const AnsiString& type) { return type != "BUTTON" && type != "CHECK" && type != "RADIO"; }

}  // namespace

bool HasHTMLControl(std::string_view text) { return host::UpperCase(text).find("<CONTROL") != AnsiString::npos; }

AnsiString GetNextControlID(std::string_view text, std::string_view id) {
  bool after = id.empty();
  for (const auto& c : Controls(text)) {
    if (after && Editable(c.Attrs.Type)) return c.Attrs.ID;
    if (c.Attrs.ID == id) after = true;
  }
  return {};
}

AnsiString ClearRadioControls(std::string_view text) {
  AnsiString out(text);
  for (const auto& c : Controls(text))
    if (c.Attrs.Type == "RADIO") SetControlValue(out, c.Attrs.ID, "FALSE");
  return out;
}

bool GetControlValue(std::string_view text, std::string_view id, AnsiString& value) {
  for (const auto& c : Controls(text))
    if (c.Attrs.ID == id) {
      value = c.Attrs.Value;
      return true;
    }
  return false;
}

AnsiString GetControlProp(std::string_view text, std::string_view id) {
  for (const auto& c : Controls(text))
    if (c.Attrs.ID == id) return c.Attrs.Prop;
  return {};
}

int GetControlMaxLen(std::string_view text, std::string_view id) {
  for (const auto& c : Controls(text))
    if (c.Attrs.ID == id) {
      int n = 0;
      const auto& m = c.Attrs.MaxLen;
      std::from_chars(m.data(), m.data() + m.size(), n);
      return n;
    }
  return 0;
}

bool SetControlValue(AnsiString& text, std::string_view id, std::string_view value) {
  for (const auto& c : Controls(text)) {
    if (c.Attrs.ID != id) continue;
    // The value is escaped, so a quote or ">" typed by the user stays inside
    // its quotes; the other attributes were read from a parsed tag.
    AnsiString tag = "<CONTROL ID=\"" + c.Attrs.ID + "\" VALUE=\"" + FixMarkup(value) + "\" WIDTH=\"" +
                     c.Attrs.Width + "\" TYPE=\"" + c.Attrs.Type + "\"";
    if (!c.Attrs.Prop.empty()) tag += " PROP=\"" + c.Attrs.Prop + "\"";
    if (!c.Attrs.MaxLen.empty()) tag += " MAXLEN=\"" + c.Attrs.MaxLen + "\"";
    tag += ">";
    text = text.substr(0, c.Start) + tag + text.substr(c.End);
    return true;
  }
  return false;
}

}  // namespace common
