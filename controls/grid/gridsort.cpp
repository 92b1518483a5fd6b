// Sorting rows over the cell store; see gridsort.h.
#include "controls/grid/gridsort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "controls/common/htmlengine.h"
#include "controls/common/texttype.h"
#include "controls/common/textutils.h"
#include "host/rtl/sysutils.h"

namespace grid {

using namespace host;

WideString TSortSource::WideText(int col, int row) const { return common::DecodeWideStr(Text(col, row)); }

namespace {

// A merge sort of row positions that stays inside its array whatever the
// comparison answers: ssCustom and ssRaw hand the order to the
// application, whose answers need not be consistent, and an insertion step
// that trusts the comparison to stop it (as library sorts do) would then
// run off the front of the array.
template <class T, class Less>
void StableSortPositions(std::vector<T>& a, Less less) {
  const size_t n = a.size(), run = 24;
  for (size_t lo = 0; lo < n; lo += run) {
    const size_t hi = std::min(n, lo + run);
    for (size_t i = lo + 1; i < hi; ++i) {
      const T v = a[i];
      size_t j = i;
      for (; j > lo && less(v, a[j - 1]); --j) a[j] = a[j - 1];
      a[j] = v;
    }
  }
  std::vector<T> buf(n);
  for (size_t width = run; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      if (mid >= hi || !less(a[mid], a[mid - 1])) {
        std::copy(a.begin() + static_cast<long>(lo), a.begin() + static_cast<long>(hi),
                  buf.begin() + static_cast<long>(lo));
        continue;
      }
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) buf[k++] = less(a[j], a[i]) ? a[j++] : a[i++];
      while (i < mid) buf[k++] = a[i++];
      while (j < hi) buf[k++] = a[j++];
    }
    a.swap(buf);
  }
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

template <class T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareBytes(std::string_view a, std::string_view b) {
  const int c = a.compare(b);   // char_traits<char> compares as unsigned char
  return Sign(c);
}

bool IsNumberText(std::string_view t) {
  const common::TAutoType k = common::IsType(t);
  return k == common::atNumeric || k == common::atFloat || k == common::atScientific;
}

// The date shape of automatic detection: the first date separator at
// (1-based) place 2 or 3, a digit on either side of it.
bool DateShaped(std::string_view t) {
  const size_t p = t.find(DateSeparator);
  if (p == std::string_view::npos || (p != 1 && p != 2) || p + 1 >= t.size()) return false;
  return common::CheckNum(t[p - 1]) && common::CheckNum(t[p + 1]);
}

AnsiString UpperAZ(std::string_view s) {
  AnsiString u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return u;
}

// The ignore-case order of wide texts: code units compared after folding
// ASCII and Latin-1 letters to upper case.
WideString FoldWide(WideString w) {
  for (char16_t& c : w) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    else if (c >= 0xE0 && c <= 0xFE && c != 0xF7) c = static_cast<char16_t>(c - 32);
  }
  return w;
}

double DateValue(std::string_view t, TSortStyle style) {
  if (t.empty()) return 0;
  try {
    if (style == ssShortDateEU) return common::StrToShortDateEU(t);
    if (style == ssShortDateUS) return common::StrToShortdateUS(t);
    return StrToDateTime(t);
  } catch (const Exception&) {
    return 0;
  }
}

// The keys of one column over the rows of a sort, made once.
struct TColumnKeys {
  TSortStyle Style = ssAlphabetic;
  int Col = 0;
  bool Ignored = false;
  std::vector<double> Num;
  std::vector<AnsiString> Text, Tie;
  std::vector<WideString> Wide;
  std::vector<char> Blank;
};

bool NumberKeyed(TSortStyle s) {
  switch (s) {
    case ssNumeric: case ssFinancial: case ssDate: case ssShortDateEU: case ssShortDateUS: case ssImages:
    case ssCheckBox:
      return true;
    default:
      return false;
  }
}

struct TFormat {
  TSortStyle Style;
  AnsiString Prefix, Suffix;
};

TFormat ColumnFormat(const TSortSource& src, const TSortRequest& req, int col) {
  TFormat f{req.AutoFormat ? ssAutomatic : (req.IgnoreCase ? ssAlphaNoCase : ssAlphabetic), {}, {}};
  src.Format(col, f.Style, f.Prefix, f.Suffix);
  return f;
}

// Automatic and alpha-numeric styles decided over every text of the column
// at once, so that every pair is compared the same way.
TSortStyle Detect(const TSortSource& src, const TSortRequest& req, TSortStyle style, int col,
                  const std::vector<int>& rows, const std::vector<AnsiString>& texts) {
  bool anyText = false, allNumbers = true, allDates = true;
  for (const AnsiString& t : texts) {
    if (t.empty()) continue;
    anyText = true;
    allNumbers = allNumbers && IsNumberText(t);
    allDates = allDates && DateShaped(t);
  }
  if (style == ssAlphaNumeric || style == ssAlphaNumericNoCase) {
    if (anyText && allNumbers) return ssNumeric;
    return style == ssAlphaNumeric ? ssAlphabetic : ssAlphaNoCase;
  }
  if (!rows.empty() && src.IsCheckBox(col, rows.front())) return ssCheckBox;
  if (anyText && allNumbers) return ssNumeric;
  if (anyText && allDates) return ssDate;
  return req.IgnoreCase ? ssAlphaNoCase : ssAlphabetic;
}

std::unique_ptr<TColumnKeys> MakeKeys(const TSortSource& src, const TSortRequest& req, int col,
                                      const std::vector<int>& rows) {
  auto k = std::make_unique<TColumnKeys>();
  k->Col = col;
  k->Ignored = src.Ignored(col);
  if (k->Ignored) return k;
  const size_t n = rows.size();
  TFormat f = ColumnFormat(src, req, col);
  auto number = [&](size_t i, const AnsiString& text) {
    const int r = rows[i];
    switch (f.Style) {
      case ssNumeric: case ssFinancial: return SortNumber(text, f.Prefix, f.Suffix, f.Style == ssFinancial);
      case ssImages: return static_cast<double>(src.ImageIndex(col, r));
      case ssCheckBox: return src.Checked(col, r) ? 1.0 : 0.0;
      default: return DateValue(text, f.Style);
    }
  };
  if (NumberKeyed(f.Style)) {
    // A style the column names: each text is read once and only its number
    // kept (at 10^6 rows the texts alone would take tens of megabytes).
    k->Style = f.Style;
    k->Blank.resize(n);
    k->Num.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const AnsiString text = src.Text(col, rows[i]);
      k->Blank[i] = text.empty();
      k->Num[i] = number(i, text);
    }
    return k;
  }
  std::vector<AnsiString> texts(n);
  for (size_t i = 0; i < n; ++i) texts[i] = src.Text(col, rows[i]);
  if (f.Style == ssAutomatic || f.Style == ssAlphaNumeric || f.Style == ssAlphaNumericNoCase)
    f.Style = Detect(src, req, f.Style, col, rows, texts);
  k->Style = f.Style;
  k->Blank.resize(n);
  for (size_t i = 0; i < n; ++i) k->Blank[i] = texts[i].empty();
  if (NumberKeyed(f.Style)) {
    k->Num.resize(n);
    for (size_t i = 0; i < n; ++i) k->Num[i] = number(i, texts[i]);
    return k;
  }
  switch (f.Style) {
    case ssAlphaNoCase:
      k->Text.resize(n);
      for (size_t i = 0; i < n; ++i) k->Text[i] = UpperAZ(texts[i]);
      k->Tie = std::move(texts);
      break;
    case ssHTML:
      k->Text.resize(n);
      for (size_t i = 0; i < n; ++i) k->Text[i] = common::HTMLStrip(texts[i]);
      break;
    case ssUnicode:
      k->Wide.resize(n);
      for (size_t i = 0; i < n; ++i) k->Wide[i] = FoldWide(src.WideText(col, rows[i]));
      break;
    case ssCustom:
      if (!src.VirtualCells)
        for (size_t i = 0; i < n; ++i) texts[i] = src.StoredText(col, rows[i]);
      k->Text = std::move(texts);
      break;
    default:
      k->Text = std::move(texts);
      break;
  }
  return k;
}

// The style's own answer for positions a and b.
int StyleCompare(const TSortSource& src, const TColumnKeys& k, const std::vector<int>& rows, int a, int b) {
  const size_t x = static_cast<size_t>(a), y = static_cast<size_t>(b);
  switch (k.Style) {
    case ssAnsiAlphaCase: return Sign(AnsiCompareStr(k.Text[x], k.Text[y]));
    case ssAnsiAlphaNoCase: return Sign(AnsiCompareText(k.Text[x], k.Text[y]));
    case ssCustom: return Sign(src.CustomCompare(k.Text[x], k.Text[y]));
    case ssRaw: return Sign(src.RawCompare(k.Col, rows[x], rows[y]));
    case ssUnicode: return Order(k.Wide[x], k.Wide[y]);
    case ssAlphaNoCase: {
      const int c = CompareBytes(k.Text[x], k.Text[y]);
      return c ? c : CompareBytes(k.Tie[x], k.Tie[y]);
    }
    default:
      if (!k.Num.empty()) return Order(k.Num[x], k.Num[y]);
      return CompareBytes(k.Text[x], k.Text[y]);
  }
}

// The comparison of a whole request over the rows, building a column's keys
// the first time a tie reaches it.
class TRowComparer {
public:
  TRowComparer(const TSortSource& src, const TSortRequest& req, std::vector<int> rows)
      : FSrc(src), FReq(req), FRows(std::move(rows)), FKeys(req.Keys.size()) {}

  int Compare(int a, int b) {
    for (size_t i = 0; i < FReq.Keys.size(); ++i) {
      const TColumnKeys& k = Keys(i);
      if (k.Ignored) continue;
      const size_t x = static_cast<size_t>(a), y = static_cast<size_t>(b);
      if (FReq.IgnoreBlanks && k.Blank[x] != k.Blank[y]) {
        // Blanks go first or last in either direction.
        const int blankFirst = FReq.BlankPos == blFirst ? -1 : 1;
        return k.Blank[x] ? blankFirst : -blankFirst;
      }
      const int c = StyleCompare(FSrc, k, FRows, a, b);
      if (c) return FReq.Keys[i].Descending ? -c : c;
    }
    return 0;
  }
  const TColumnKeys& Keys(size_t i) {
    if (!FKeys[i]) FKeys[i] = MakeKeys(FSrc, FReq, FReq.Keys[i].Col, FRows);
    return *FKeys[i];
  }
  size_t Size() const { return FRows.size(); }

private:
  const TSortSource& FSrc;
  const TSortRequest& FReq;
  std::vector<int> FRows;   // real rows, by position
  std::vector<std::unique_ptr<TColumnKeys>> FKeys;
};

// A key of 64 bits whose unsigned order is the order of the first sort
// column where the two differ: a number's bits made to order as unsigned
// (its sign bit turned, or all bits for a negative one), or a text's first
// eight bytes, big-end first. Equal keys say nothing more than "tied so far".
uint64_t NumberLead(double v) {
  if (v == 0) v = 0;   // -0 and 0 are the same number
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return u >> 63 ? ~u : u | (uint64_t{1} << 63);
}

uint64_t TextLead(std::string_view t) {
  uint64_t u = 0;
  for (size_t i = 0; i < 8; ++i) u = u << 8 | (i < t.size() ? static_cast<unsigned char>(t[i]) : 0u);
  return u;
}

struct TLeadItem {
  uint64_t Lead;
  int Pos;
};

// The sort of positions when the first column's keys are numbers or texts
// compared byte by byte: each position travels with its 64-bit lead, so the
// merges read their items in sequence instead of reaching into the key
// columns at random (at 10^6 rows those no longer fit the caches), and only
// rows tied on the lead go to the whole comparison. False when the column
// is not of that kind; pos is then untouched.
template <class Compare>
bool SortByLeadKey(std::vector<int>& pos, const TColumnKeys& k, bool descending, Compare compare) {
  if (k.Ignored) return false;
  const bool number = !k.Num.empty();
  if (!number) {
    switch (k.Style) {
      case ssAnsiAlphaCase: case ssAnsiAlphaNoCase: case ssCustom: case ssRaw: case ssUnicode: return false;
      default: break;
    }
    if (k.Text.size() != pos.size()) return false;
  }
  // Comparisons with NaN are no order; leave such columns to the comparison.
  if (number && std::any_of(k.Num.begin(), k.Num.end(), [](double v) { return std::isnan(v); })) return false;
  std::vector<TLeadItem> items(pos.size());
  for (size_t i = 0; i < pos.size(); ++i) {
    const uint64_t lead = number ? NumberLead(k.Num[i]) : TextLead(k.Text[i]);
    items[i] = TLeadItem{descending ? ~lead : lead, pos[i]};
  }
  StableSortPositions(items, [&](const TLeadItem& a, const TLeadItem& b) {
    return a.Lead != b.Lead ? a.Lead < b.Lead : compare(a.Pos, b.Pos) < 0;
  });
  for (size_t i = 0; i < pos.size(); ++i) pos[i] = items[i].Pos;
  return true;
}

std::vector<int> RealRows(const ICellStore& store, int from, int to) {
  std::vector<int> rows;
  if (to < from) return rows;
  rows.reserve(static_cast<size_t>(to - from + 1));
  for (int d = from; d <= to; ++d) rows.push_back(store.DisplToReal(d));
  return rows;
}

}  // namespace

std::vector<TSortKey> ColumnSortKeys(const ICellStore& store, int col, bool descending, bool full) {
  std::vector<TSortKey> keys{{col, descending}};
  if (full)
    for (int c = col + 1; c < store.ColCount(); ++c) keys.push_back({c, descending});
  return keys;
}

std::vector<int> SortOrder(const TSortSource& source, const TSortRequest& request) {
  const int from = std::max(request.FromRow, 0), to = std::min(request.ToRow, source.Store().RowCount() - 1);
  TRowComparer cmp(source, request, RealRows(source.Store(), from, to));
  std::vector<int> pos(cmp.Size());
  for (size_t i = 0; i < pos.size(); ++i) pos[i] = static_cast<int>(i);
  if (!request.Keys.empty()) cmp.Keys(0);   // the first key is always needed: made before the sort starts
  auto compare = [&](int a, int b) { return cmp.Compare(a, b); };
  const bool led = !request.Keys.empty() && !request.IgnoreBlanks &&
                   SortByLeadKey(pos, cmp.Keys(0), request.Keys[0].Descending, compare);
  if (!led) StableSortPositions(pos, [&](int a, int b) { return compare(a, b) < 0; });
  for (int& p : pos) p += from;
  return pos;
}

TSortStyle ResolveStyle(const TSortSource& source, const TSortRequest& request, int col) {
  const int from = std::max(request.FromRow, 0), to = std::min(request.ToRow, source.Store().RowCount() - 1);
  const std::vector<int> rows = RealRows(source.Store(), from, to);
  return MakeKeys(source, request, col, rows)->Style;
}

int CompareCells(const TSortSource& source, const TSortRequest& options, int col, int row1, int row2,
                 bool descending) {
  TSortRequest req = options;
  req.Keys = {{col, false}};
  TRowComparer cmp(source, req, {row1, row2});
  const TColumnKeys& k = cmp.Keys(0);
  if (k.Ignored) return 0;
  if (options.IgnoreBlanks && k.Blank[0] != k.Blank[1]) {
    // The partition turns the answer for a descending sort; turned here
    // first, blanks end where BlankPos says either way.
    const int blankFirst = options.BlankPos == blFirst ? -1 : 1;
    const int r = k.Blank[0] ? blankFirst : -blankFirst;
    return descending ? -r : r;
  }
  return StyleCompare(source, k, {row1, row2}, 0, 1);
}

double SortNumber(std::string_view text, std::string_view prefix, std::string_view suffix, bool financial) {
  if (text.empty()) return 0;
  AnsiString s(text);
  if (!suffix.empty())
    if (const size_t p = s.find(suffix); p != AnsiString::npos) s.erase(p, suffix.size());
  if (!prefix.empty())
    if (const size_t p = s.find(prefix); p != AnsiString::npos) s.erase(p, prefix.size());
  if (financial) s.erase(std::remove(s.begin(), s.end(), ThousandSeparator), s.end());
  if (DecimalSeparator != '.')
    if (const size_t p = s.find(DecimalSeparator); p != AnsiString::npos) s[p] = '.';
  double v = 0;
  int code = 0;
  Val(s, v, code);
  if (code != 0) {
    // The number the text starts with: blanks, a sign, digits, a fraction
    // and an exponent only when digits follow it.
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    const size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    auto runDigits = [&] {
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    };
    runDigits();
    if (i < s.size() && s[i] == '.') {
      ++i;
      runDigits();
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
      size_t e = i + 1;
      if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
      if (e < s.size() && s[e] >= '0' && s[e] <= '9') {
        i = e;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
      }
    }
    AnsiString head = s.substr(start, i - start);
    if (!head.empty() && head.back() == '.') head.pop_back();
    Val(head, v, code);
    if (code != 0) return 0;
  }
  return std::isnan(v) ? 0 : v;
}

std::vector<int> UnSortOrder(const std::vector<int>& xref) {
  std::vector<int> pos(xref.size());
  for (size_t i = 0; i < pos.size(); ++i) pos[i] = static_cast<int>(i);
  StableSortPositions(pos, [&](int a, int b) { return xref[static_cast<size_t>(a)] < xref[static_cast<size_t>(b)]; });
  return pos;
}

}  // namespace grid
