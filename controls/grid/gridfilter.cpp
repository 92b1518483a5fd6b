// Filtering rows over the cell store; see gridfilter.h.
#include "controls/grid/gridfilter.h"

#include <algorithm>

#include "controls/common/filtermatch.h"
#include "controls/common/htmlengine.h"
#include "controls/common/textutils.h"
#include "host/rtl/sysutils.h"

namespace grid {

using namespace host;

AnsiString TFilterSource::Text(const TFilterCondition& c, int row) const {
  if (c.Data == fcRow) {
    AnsiString s;
    for (int col = 0; col < FStore.ColCount(); ++col) s += FStore.CellText(col, row) + "\r\n";
    return s;
  }
  if (c.Data == fcStripHTML) return common::HTMLStrip(FStore.CellText(c.Column, row));
  return FStore.CellText(c.Column, row);
}

namespace {

// The text is looked at in place and copied only when it must change (a
// wide text decoded): a filter over 10^6 rows would otherwise copy each.
bool MatchOne(const TFilterCondition& c, std::string_view t) {
  AnsiString decoded;
  if (t.find("|\\") != std::string_view::npos) t = decoded = WideToAnsi(common::DecodeWideStr(t));
  if (c.Data == fcRow) return UpperCase(t).find(UpperCase(c.Condition)) != AnsiString::npos;
  if (!c.Prefix.empty() && t.substr(0, c.Prefix.size()) == c.Prefix) t.remove_prefix(c.Prefix.size());
  if (!c.Suffix.empty())
    if (const size_t p = t.find(c.Suffix); p != std::string_view::npos && p + c.Suffix.size() == t.size())
      t.remove_suffix(c.Suffix.size());
  if (c.Condition.empty()) return true;
  AnsiString literal;
  if (ReadLiteral(c.Condition, literal))
    return c.CaseSensitive ? t == literal : AnsiUpperCase(t) == AnsiUpperCase(literal);
  try {
    return common::MatchStrEx(c.Condition, t, c.CaseSensitive);
  } catch (const std::exception&) {
    return false;
  }
}

bool Special(char ch) {
  switch (ch) {
    case '*': case '?': case '!': case '<': case '>': case '"': case '&': case '|': case ';': case '^':
    case '(': case ')': case '=': case ' ':
      return true;
    default:
      return static_cast<unsigned char>(ch) < ' ';
  }
}

}  // namespace

bool MatchConditions(const std::vector<TFilterCondition>& conditions,
                     const std::function<AnsiString(const TFilterCondition&)>& text) {
  bool result = true;
  for (const TFilterCondition& c : conditions) {
    const bool match = MatchOne(c, text(c));
    switch (c.Operation) {
      case foSHORT:
        result = match;
        if (!match) return false;
        break;
      case foNONE: result = match; break;
      case foAND: result = result && match; break;
      case foXOR: result = result != match; break;
      case foOR: result = result || match; break;
    }
  }
  return result;
}

std::vector<int> FailingRows(const ICellStore& store, const std::function<bool(int displRow)>& passes,
                             const std::function<void(int done, int total)>& progress) {
  std::vector<int> rows;
  const int first = store.FixedRows(), last = store.RowCount() - store.FixedFooters() - 1;
  const int total = std::max(last - first + 1, 0);
  for (int r = first; r <= last; ++r) {
    if (!passes(r)) rows.push_back(r);
    if (progress) progress(r - first + 1, total);
  }
  return rows;
}

AnsiString LiteralCondition(const AnsiString& value) {
  AnsiString c = "=\"";
  for (char ch : value) {
    c += ch;
    if (ch == '"') c += '"';
  }
  return c + "\"";
}

bool ReadLiteral(const AnsiString& condition, AnsiString& value) {
  if (condition.size() < 3 || condition.compare(0, 2, "=\"") != 0 || condition.back() != '"') return false;
  value.clear();
  for (size_t i = 2; i + 1 < condition.size(); ++i) {
    if (condition[i] == '"') {
      if (i + 2 >= condition.size() || condition[i + 1] != '"') return false;
      ++i;
    }
    value += condition[i];
  }
  return true;
}

AnsiString FilterValueEntry(const AnsiString& value) {
  if (std::none_of(value.begin(), value.end(), Special) && !value.empty()) return value;
  if (!value.empty() && std::all_of(value.begin(), value.end(), [](char ch) { return ch == ' ' || !Special(ch); }))
    return value + "=\"" + value + "\"";
  return value + "=" + LiteralCondition(value);
}

void SplitFilterEntry(const AnsiString& entry, AnsiString& name, AnsiString& condition) {
  // An entry made from a listed value names that value exactly: where the
  // value holds "=" itself, the split is the one whose condition stands for
  // the name.
  if (!entry.empty() && entry.back() == '"') {
    for (size_t p = entry.find('='); p != AnsiString::npos; p = entry.find('=', p + 1)) {
      const AnsiString n = entry.substr(0, p), c = entry.substr(p + 1);
      AnsiString lit;
      if ((ReadLiteral(c, lit) && lit == n) || c == "\"" + n + "\"") {
        name = n;
        condition = c;
        return;
      }
    }
  }
  const size_t at = entry.find('=');
  if (at == AnsiString::npos) {
    name = condition = entry;
    return;
  }
  name = entry.substr(0, at);
  condition = entry.substr(at + 1);
}

std::vector<AnsiString> ColumnFilterEntries(const ICellStore& store, int col,
                                            const std::function<AnsiString(int col, int row)>& text) {
  std::vector<AnsiString> values;
  const int last = store.TotalRowCount() - store.FixedFooters() - 1;
  for (int r = store.FixedRows(); r <= last; ++r) values.push_back(Trim(text(col, r)));
  // The host list's sorted mode with dupIgnore, case-blind: sorted by
  // CompareText, the first of each case-blind run kept.
  std::stable_sort(values.begin(), values.end(),
                   [](const AnsiString& a, const AnsiString& b) { return CompareText(a, b) < 0; });
  values.erase(std::unique(values.begin(), values.end(),
                           [](const AnsiString& a, const AnsiString& b) { return CompareText(a, b) == 0; }),
               values.end());
  for (AnsiString& v : values) v = FilterValueEntry(v);
  return values;
}

}  // namespace grid
