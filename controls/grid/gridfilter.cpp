// Filtering rows over the cell store; see gridfilter.h.
#include "controls/grid/gridfilter.h"

#include <algorithm>

#include "controls/common/filtermatch.h"
#include "controls/common/htmlengine.h"
#include "controls/common/textutils.h"
#include "host/rtl/largepages.h"
#include "host/rtl/sysutils.h"

namespace grid {

using namespace host;

AnsiString TFilterSource::Text(const TFilterCondition& c, int row) const {
  AnsiString scratch;
  return AnsiString(TextView(c, row, scratch));
}

std::string_view TFilterSource::TextView(const TFilterCondition& c, int row, AnsiString& scratch) const {
  if (c.Data == fcRow) {
    scratch.clear();
    for (int col = 0; col < FStore.ColCount(); ++col) (scratch += FStore.CellText(col, row)) += "\r\n";
    return scratch;
  }
  if (c.Data == fcStripHTML) return scratch = common::HTMLStrip(FStore.CellText(c.Column, row));
  return FStore.CellText(c.Column, row);
}

TFilterTest::TFilterTest(const std::vector<TFilterCondition>& conditions) {
  FReady.reserve(conditions.size());
  for (const TFilterCondition& c : conditions) {
    TReady r;
    r.C = c;
    if (c.Data == fcRow) r.Value = UpperCase(c.Condition);
    else r.Literal = ReadLiteral(c.Condition, r.Value);
    if (r.Literal && !c.CaseSensitive) r.Value = AnsiUpperCase(r.Value);
    FReady.push_back(std::move(r));
  }
}

namespace {
// Whether the text with its ASCII letters upper-cased (as UpperCase does)
// holds upper, itself upper-cased: the same answer as a search in the
// upper-cased copy, without the copy a filter over whole rows would make of
// every row.
bool ContainsUpperCased(std::string_view t, std::string_view upper) {
  if (upper.size() > t.size()) return false;
  if (upper.empty()) return true;
  auto up = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch; };
  for (size_t i = 0, last = t.size() - upper.size(); i <= last; ++i) {
    if (up(t[i]) != upper[0]) continue;
    size_t k = 1;
    while (k < upper.size() && up(t[i + k]) == upper[k]) ++k;
    if (k == upper.size()) return true;
  }
  return false;
}
}  // namespace

// The text is looked at in place and copied only when it must change (a
// wide text decoded).
bool TFilterTest::Match(const TReady& r, std::string_view t) {
  const TFilterCondition& c = r.C;
  AnsiString decoded;
  // Only a text that starts with the marker decodes to anything else: any
  // other text goes to wide characters and back unchanged (every byte of
  // the code page has its own character), so the marker need not be looked
  // for further in.
  if (t.size() >= 2 && t[0] == '|' && t[1] == '\\') t = decoded = WideToAnsi(common::DecodeWideStr(t));
  if (c.Data == fcRow) return ContainsUpperCased(t, r.Value);
  if (!c.Prefix.empty() && t.substr(0, c.Prefix.size()) == c.Prefix) t.remove_prefix(c.Prefix.size());
  if (!c.Suffix.empty())
    if (const size_t p = t.find(c.Suffix); p != std::string_view::npos && p + c.Suffix.size() == t.size())
      t.remove_suffix(c.Suffix.size());
  if (c.Condition.empty()) return true;
  if (r.Literal) return c.CaseSensitive ? t == r.Value : AnsiUpperCase(t) == r.Value;
  try {
    return common::MatchStrEx(c.Condition, t, c.CaseSensitive);
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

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
  return TFilterTest(conditions).Passes([&](const TFilterCondition& c, AnsiString& scratch) -> std::string_view {
    return scratch = text(c);
  });
}

std::vector<int> FailingRows(const ICellStore& store, const std::function<bool(int displRow)>& passes,
                             const std::function<void(int done, int total)>& progress) {
  std::vector<int> rows;
  const int first = store.FixedRows(), last = store.RowCount() - store.FixedFooters() - 1;
  const int total = std::max(last - first + 1, 0);
  // Room for every row: only the pages written are ever touched, where a
  // list grown by doubling writes each row up to twice over, into new memory.
  host::ReserveLarge(rows, static_cast<size_t>(total));
  for (int r = first; r <= last; ++r) {
    if (!passes(r)) rows.push_back(r);
    if (progress) progress(r - first + 1, total);
  }
  return rows;
}

std::vector<int> FailingRows(const std::vector<TFilterCondition>& conditions, const TFilterSource& source) {
  const ICellStore& store = source.Store();
  const TFilterTest test(conditions);
  std::vector<int> rows;
  const int first = store.FixedRows(), last = store.RowCount() - store.FixedFooters() - 1;
  host::ReserveLarge(rows, static_cast<size_t>(std::max(last - first + 1, 0)));   // as above
  const bool noneHidden = store.RowCount() == store.TotalRowCount();
  for (int r = first; r <= last; ++r) {
    const int real = noneHidden ? r : store.DisplToReal(r);
    if (!test.Passes([&](const TFilterCondition& c, AnsiString& scratch) { return source.TextView(c, real, scratch); }))
      rows.push_back(r);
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
