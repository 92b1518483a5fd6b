// The sort collaborator over the plain cell store: every style against a
// plain std::stable_sort model on random tables, the byte-order styles
// against Python's sorted, the order's laws on mixed columns, numbers read
// as numbers, tie-breaks, blanks, and the way back to the unsorted order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "controls/common/htmlengine.h"
#include "controls/grid/gridsort.h"
#include "host/rtl/sysutils.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;

namespace {

// The locale's separators for one test, given back after it.
struct TSeparators {
  TSeparators(char date, char thousand, char decimal)
      : FDate(DateSeparator), FThousand(ThousandSeparator), FDecimal(DecimalSeparator) {
    DateSeparator = date, ThousandSeparator = thousand, DecimalSeparator = decimal;
  }
  ~TSeparators() { DateSeparator = FDate, ThousandSeparator = FThousand, DecimalSeparator = FDecimal; }
  char FDate, FThousand, FDecimal;
};

// A source whose columns all sort in one given style.
class TStyled : public TSortSource {
public:
  TStyled(const ICellStore& s, TSortStyle style, AnsiString prefix = {}, AnsiString suffix = {})
      : TSortSource(s), FStyle(style), FPrefix(std::move(prefix)), FSuffix(std::move(suffix)) {}
  void Format(int, TSortStyle& style, AnsiString& prefix, AnsiString& suffix) const override {
    style = FStyle;
    prefix = FPrefix;
    suffix = FSuffix;
  }
  TSortStyle FStyle;
  AnsiString FPrefix, FSuffix;
};

TSortRequest Column(const ICellStore& s, int col, bool desc, bool full = true) {
  TSortRequest r;
  r.Keys = ColumnSortKeys(s, col, desc, full);
  r.FromRow = s.FixedRows();
  r.ToRow = s.RowCount() - s.FixedFooters() - 1;
  return r;
}

std::string RandomText(std::mt19937& rng, const std::string& alphabet, int maxLen) {
  std::string t;
  const int n = static_cast<int>(rng() % static_cast<unsigned>(maxLen + 1));
  for (int i = 0; i < n; ++i) t += alphabet[rng() % alphabet.size()];
  return t;
}

std::string RandomNumber(std::mt19937& rng) {
  static const char* tails[] = {"", "", "", " kg", "x", "e", "."};
  std::string t = (rng() % 3 == 0 ? "-" : "") + std::to_string(rng() % 200);
  if (rng() % 2) t += "." + std::to_string(rng() % 100);
  if (rng() % 5 == 0) t += "e" + std::to_string(rng() % 3);
  return t + tails[rng() % 7];
}

int Bytes(const std::string& a, const std::string& b) { return a < b ? -1 : (b < a ? 1 : 0); }

std::string UpAZ(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// The model comparison of one cell pair per style, written from the
// styles' rules with the C library where it reads numbers.
int Model(TSortStyle style, const std::string& a, const std::string& b) {
  switch (style) {
    case ssAlphabetic: case ssAlphaCase: return Bytes(a, b);
    case ssAlphaNoCase: {
      const int c = Bytes(UpAZ(a), UpAZ(b));
      return c ? c : Bytes(a, b);
    }
    case ssAnsiAlphaCase: { const int c = AnsiCompareStr(a, b); return c < 0 ? -1 : c > 0; }
    case ssAnsiAlphaNoCase: { const int c = AnsiCompareText(a, b); return c < 0 ? -1 : c > 0; }
    case ssHTML: return Bytes(common::HTMLStrip(a), common::HTMLStrip(b));
    case ssNumeric: {
      const double x = std::strtod(a.c_str(), nullptr), y = std::strtod(b.c_str(), nullptr);
      return x < y ? -1 : (y < x ? 1 : 0);
    }
    default: return 0;
  }
}

// The rows of the store in the model's order: stable, by the key column then
// each column to its right.
std::vector<int> ModelOrder(const TPlainCellStore& s, TSortStyle style, int col, bool desc) {
  std::vector<int> rows;
  for (int r = s.FixedRows(); r < s.RowCount(); ++r) rows.push_back(r);
  std::stable_sort(rows.begin(), rows.end(), [&](int x, int y) {
    for (int c = col; c < s.ColCount(); ++c) {
      const int v = Model(style, s.CellText(c, x), s.CellText(c, y));
      if (v) return desc ? v > 0 : v < 0;
    }
    return false;
  });
  return rows;
}

TEST(GridSort, EveryKeyedStyleAgreesWithAStableSortModel) {
  std::mt19937 rng(1234);
  const TSortStyle styles[] = {ssAlphabetic, ssAlphaCase, ssAlphaNoCase, ssAnsiAlphaCase,
                               ssAnsiAlphaNoCase, ssHTML, ssNumeric};
  const std::string alphabet = "aAbB\xe9\xc9 <>i/1", markup = "ab<b>a</b>";
  for (TSortStyle style : styles) {
    for (int round = 0; round < 20; ++round) {
      TPlainCellStore s(3, 1 + static_cast<int>(rng() % 120));
      s.SetFixed(1, 0);
      // Every other pair of rounds the texts share their first eight bytes
      // and differ only after them, and numbers come as zeros of either sign
      // beside others: an order that looks at a text's head or a number's
      // bits first must still hand those ties on.
      const bool sameHead = round % 4 >= 2;
      for (int r = 1; r < s.RowCount(); ++r)
        for (int c = 0; c < 3; ++c)
          s.SetCellText(c, r, style == ssNumeric ? (sameHead && rng() % 3 == 0 ? (rng() % 2 ? "-0" : "0.0")
                                                                                : RandomNumber(rng))
                              : style == ssHTML  ? RandomText(rng, markup, 5)
                                                 : (sameHead ? "aBcD\xe9 <i" : "") + RandomText(rng, alphabet, 3));
      const bool desc = round % 2;
      TStyled src(s, style);
      EXPECT_EQ(SortOrder(src, Column(s, 0, desc)), ModelOrder(s, style, 0, desc))
          << "style " << style << " round " << round;
    }
  }
}

TEST(GridSort, ByteOrderStylesAgreeWithPythonSorted) {
  // Python sorts bytes objects by unsigned byte, and bytes.upper() folds
  // a to z only: the collation of ssAlphabetic and ssAlphaNoCase.
  if (std::system("python3 -c 'pass' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  testsupport::TTempFolder tmp;
  std::mt19937 rng(99);
  TPlainCellStore s(1, 400);
  std::string hex;
  for (int r = 0; r < 400; ++r) {
    const std::string t = RandomText(rng, "aAbBzZ\xe0\xc0~ 0", 4);
    s.SetCellText(0, r, t);
    char buf[3];
    for (unsigned char ch : t) std::snprintf(buf, sizeof buf, "%02x", ch), hex += buf;
    hex += "\n";
  }
  const std::string in = tmp.Write("in.txt", hex), out = tmp.Path("out.txt");
  const std::string script = tmp.Write(
      "sort.py",
      "import sys\n"
      "rows=[bytes.fromhex(l.strip()) for l in open(sys.argv[1])]\n"
      "idx=range(len(rows))\n"
      "a=sorted(idx,key=lambda i:rows[i])\n"
      "b=sorted(idx,key=lambda i:(rows[i].upper(),rows[i]))\n"
      "open(sys.argv[2],'w').write(' '.join(map(str,a))+'\\n'+' '.join(map(str,b))+'\\n')\n");
  ASSERT_EQ(std::system(("python3 " + script + " " + in + " " + out).c_str()), 0);
  std::ifstream f(out);
  for (TSortStyle style : {ssAlphabetic, ssAlphaNoCase}) {
    std::string line;
    std::getline(f, line);
    std::istringstream is(line);
    std::vector<int> peer;
    for (int v; is >> v;) peer.push_back(v);
    TStyled src(s, style);
    EXPECT_EQ(SortOrder(src, Column(s, 0, false)), peer) << "style " << style;
  }
}

TEST(GridSort, AMixedColumnIsOrderedOneWayForEveryPair) {
  // Numbers, words and dates in one automatic column: the style is decided
  // for the column, so the order is antisymmetric and transitive and the
  // sorted rows are in order pair by pair.
  TSeparators sep('/', ',', '.');
  std::mt19937 rng(7);
  const char* pool[] = {"10", "9", "abc", "12/05", "3/4", "", "-1.5", "B", "1e2", "x9"};
  for (int round = 0; round < 30; ++round) {
    TPlainCellStore s(1, 12);
    for (int r = 0; r < 12; ++r) s.SetCellText(0, r, pool[rng() % 10]);
    TSortSource src(s);
    TSortRequest req = Column(s, 0, false);
    for (int a = 0; a < 12; ++a)
      for (int b = 0; b < 12; ++b)
        ASSERT_EQ(CompareCells(src, req, 0, a, b, false), -CompareCells(src, req, 0, b, a, false))
            << "[" << s.CellText(0, a) << "] [" << s.CellText(0, b) << "]";
    const std::vector<int> order = SortOrder(src, req);
    TSortRequest one = req;
    one.FromRow = 0;
    // The sorted column, sorted again, does not move: the order is a
    // consistent one.
    TPlainCellStore sorted(1, 12);
    for (int i = 0; i < 12; ++i) sorted.SetCellText(0, i, s.CellText(0, order[static_cast<size_t>(i)]));
    TSortSource src2(sorted);
    std::vector<int> again = SortOrder(src2, Column(sorted, 0, false));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(again[static_cast<size_t>(i)], i) << "round " << round;
  }
}

TEST(GridSort, NumbersReadAsNumbers) {
  struct {
    const char *text, *prefix, *suffix;
    bool financial;
    double value;
  } cases[] = {
      {"12 kg", "", "", false, 12},    {"-1.5x", "", "", false, -1.5}, {"$10", "$", "", false, 10},
      {"5kg", "", "kg", false, 5},     {"1,200", "", "", true, 1200},  {"", "", "", false, 0},
      {"abc", "", "", false, 0},       {"1e3", "", "", false, 1000},   {"2e", "", "", false, 2},
      {"  7.25 m", "", "", false, 7.25}, {"-", "", "", false, 0},      {"+3x", "", "", false, 3},
  };
  TSeparators sep('/', ',', '.');
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(SortNumber(c.text, c.prefix, c.suffix, c.financial), c.value) << c.text;
}

TEST(GridSort, TiesFallToTheNextColumnsAndIndexEntries) {
  TPlainCellStore s(3, 5);
  const char* rows[][3] = {{"b", "2", "x"}, {"a", "2", "y"}, {"b", "1", "z"}, {"a", "1", "w"}, {"a", "2", "v"}};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) s.SetCellText(c, r, rows[r][c]);
  TSortSource src(s);
  TSortRequest full = Column(s, 0, false);
  EXPECT_EQ(SortOrder(src, full), (std::vector<int>{3, 4, 1, 2, 0}));
  TSortRequest oneCol = Column(s, 0, false, false);
  EXPECT_EQ(SortOrder(src, oneCol), (std::vector<int>{1, 3, 4, 0, 2})) << "equal rows keep their order";
  TSortRequest indexed = full;
  indexed.Keys = {{1, true}, {0, false}};
  EXPECT_EQ(SortOrder(src, indexed), (std::vector<int>{1, 4, 0, 3, 2}));
}

TEST(GridSort, BlanksStayFirstOrLastInBothDirections) {
  TPlainCellStore s(1, 5);
  const char* texts[] = {"10", "", "9", "", "11"};
  for (int r = 0; r < 5; ++r) s.SetCellText(0, r, texts[r]);
  TSortSource src(s);
  for (bool desc : {false, true}) {
    TSortRequest req = Column(s, 0, desc);
    req.IgnoreBlanks = true;
    req.BlankPos = blLast;
    std::vector<int> o = SortOrder(src, req);
    EXPECT_EQ(o[3], 1);
    EXPECT_EQ(o[4], 3);
    EXPECT_EQ(o[0], desc ? 4 : 2);
    req.BlankPos = blFirst;
    o = SortOrder(src, req);
    EXPECT_EQ(o[0], 1);
    EXPECT_EQ(o[1], 3);
  }
  TSortRequest plain = Column(s, 0, false);
  EXPECT_EQ(SortOrder(src, plain), (std::vector<int>{1, 3, 2, 0, 4})) << "empty counts as 0";
}

TEST(GridSort, StylesDecidedFromTheColumn) {
  TSeparators sep('/', ',', '.');
  TPlainCellStore s(4, 3);
  const char* rows[][4] = {{"12/05", "12/05", "abc", "ABC"}, {"3/4", "abc", "10", "abc"}, {"1/1", "1/2", "9", "Abc"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) s.SetCellText(c, r, rows[r][c]);
  TSortSource src(s);
  TSortRequest req = Column(s, 0, false);
  EXPECT_EQ(ResolveStyle(src, req, 0), ssDate);
  EXPECT_EQ(ResolveStyle(src, req, 1), ssAlphabetic);
  EXPECT_EQ(ResolveStyle(src, req, 2), ssAlphabetic) << "not every text is a number";
  TStyled noCase(s, ssAlphaNoCase);
  EXPECT_EQ(SortOrder(noCase, Column(s, 3, false)), (std::vector<int>{0, 2, 1})) << "ABC before Abc before abc";
  TStyled alnum(s, ssAlphaNumeric);
  EXPECT_EQ(ResolveStyle(alnum, req, 2), ssAlphabetic);
}

TEST(GridSort, AnInconsistentCustomComparisonStaysInsideTheRows) {
  // An application's comparison that answers at random must not take the
  // sort outside its rows; every row is still there once.
  class TRandom : public TStyled {
  public:
    using TStyled::TStyled;
    int CustomCompare(const AnsiString&, const AnsiString&) const override { return static_cast<int>(Rng() % 3) - 1; }
    mutable std::mt19937 Rng{5};
  };
  TPlainCellStore s(1, 500);
  TRandom src(s, ssCustom);
  std::vector<int> o = SortOrder(src, Column(s, 0, false));
  std::sort(o.begin(), o.end());
  for (int i = 0; i < 500; ++i) ASSERT_EQ(o[static_cast<size_t>(i)], i);
}

TEST(GridSort, UnSortOrderReturnsEveryRowToItsPlace) {
  std::mt19937 rng(3);
  for (int round = 0; round < 20; ++round) {
    std::vector<int> xref(static_cast<size_t>(rng() % 50));
    for (size_t i = 0; i < xref.size(); ++i) xref[i] = static_cast<int>(i);
    std::shuffle(xref.begin(), xref.end(), rng);
    const std::vector<int> order = UnSortOrder(xref);
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(xref[static_cast<size_t>(order[i])], static_cast<int>(i));
  }
}

}  // namespace
