// The filter collaborator over the plain cell store: the conditions'
// combination, the comparison operators against SQLite's WHERE, the failing
// rows against a plain loop, and the drop-down's value list with its
// literal entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "controls/common/filtermatch.h"
#include "controls/common/textutils.h"
#include "controls/grid/gridfilter.h"
#include "host/rtl/sysutils.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;

namespace {

// Hands MatchConditions a callback that asks a fresh TFilterSource for the text each condition
// reads in the given row; the row goes to Text unchanged, so callers that walk display rows
// convert them with DisplToReal first.
bool Passes(const std::vector<TFilterCondition>& c, const TPlainCellStore& s, int row) {
  TFilterSource src(s);
  return MatchConditions(c, [&](const TFilterCondition& k) { return src.Text(k, row); });
}

// Only these four fields are set; Prefix, Suffix and Data keep whatever TFilterCondition starts
// with, and the tests below set them by hand where needed.
TFilterCondition Cond(int col, const char* cond, bool cs = true, TFilterOperation op = foSHORT) {
  TFilterCondition c;
  c.Column = col;
  c.Condition = cond;
  c.CaseSensitive = cs;
  c.Operation = op;
  return c;
}

// Each check reads row 0, whose cells are "XABY" and "$12", with the second cell later changed to
// "5kg"; Cond defaults to case-sensitive foSHORT.
TEST(GridFilter, ConditionsCombineAsTheirOperationsSay) {
  TPlainCellStore s(2, 1);
  s.SetCellText(0, 0, "XABY");
  s.SetCellText(1, 0, "$12");
  EXPECT_TRUE(Passes({Cond(0, "")}, s, 0));
  EXPECT_TRUE(Passes({Cond(0, "*ab*", false)}, s, 0));
  // "*ab*" fails here only because the cell holds upper-case "AB" and the match is case-sensitive.
  EXPECT_FALSE(Passes({Cond(0, "*ab*", true)}, s, 0));
  TFilterCondition pre = Cond(1, "1*");
  // "1*" does not match "$12" as written, so this pass shows the Prefix "$" is set aside before
  // the condition is tried; the Suffix check below works the same way with "5kg".
  pre.Prefix = "$";
  EXPECT_TRUE(Passes({pre}, s, 0));
  s.SetCellText(1, 0, "5kg");
  TFilterCondition suf = Cond(1, "5");
  suf.Suffix = "kg";
  EXPECT_TRUE(Passes({suf}, s, 0));
  // "no" fails under foNONE, then "X*" passes and foOR lets the row through.
  EXPECT_TRUE(Passes({Cond(0, "no", true, foNONE), Cond(0, "X*", true, foOR)}, s, 0)) << "either passes";
  std::vector<TFilterCondition> shortCut{Cond(0, "no"), Cond(0, "*", true, foOR)};
  EXPECT_FALSE(Passes(shortCut, s, 0)) << "a failing foSHORT condition ends the test";
  // The same pair as above, and the "*" under foOR now decides the result.
  shortCut[0].Operation = foNONE;
  EXPECT_TRUE(Passes(shortCut, s, 0));
  // "x" fails case-sensitively against "XABY", so the pass comes from the value the foXOR combines
  // with.
  EXPECT_TRUE(Passes({Cond(0, "x", true, foXOR)}, s, 0)) << "true xor false";
  TFilterCondition row = Cond(0, "ab");
  // A whole-row condition finds the unwildcarded "ab" inside "XABY" even though the condition is
  // marked case-sensitive.
  row.Data = fcRow;
  EXPECT_TRUE(Passes({row}, s, 0)) << "a whole row, case-blind";
}

// A whole-row condition is found in the row case-blind for ASCII letters
// only, as a search in the row upper-cased by UpperCase finds it (the
// accented letters of the code page keep their case).
TEST(GridFilter, WholeRowSearchAgreesWithTheUpperCasedCopy) {
  std::mt19937 rng(77);
  // The NUL is appended separately because a string literal ends at its first NUL; CR, LF, blanks
  // and two code-page bytes are added to test the case rule on them.
  const std::string chars = std::string("aAbB\xe9\xc9\r\n ") + '\0';
  TPlainCellStore s(1, 1);
  for (int n = 0; n < 20000; ++n) {
    std::string t, v;
    const int tl = static_cast<int>(rng() % 12), vl = static_cast<int>(rng() % 4);
    for (int k = 0; k < tl; ++k) t += chars[rng() % chars.size()];
    for (int k = 0; k < vl; ++k) v += chars[rng() % chars.size()];
    s.SetCellText(0, 0, t);
    TFilterCondition row = Cond(0, v.c_str());
    // Cond takes a C string and would cut v at an embedded NUL, so the full std::string is
    // assigned again.
    row.Condition = v;
    row.Data = fcRow;
    // The expected answer is searched in the same joined text the filter reads, so only matching
    // is tested and not how cells are joined.
    const AnsiString joined = TFilterSource(s).Text(row, 0);   // the row as the test reads it
    ASSERT_EQ(Passes({row}, s, 0), UpperCase(joined).find(UpperCase(v)) != std::string::npos)
        << "[" << v << "] in [" << joined << "]";
  }
}

TEST(GridFilter, ComparisonOperatorsAgreeWithSQLiteWhere) {
  // Runs the sqlite3 shell through the system shell and skips the test when it cannot be started.
  if (std::system("sqlite3 -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3";
  testsupport::TTempFolder tmp;
  std::mt19937 rng(17);
  const int n = 300;
  TPlainCellStore s(1, n);
  std::string sql = "CREATE TABLE t(i INTEGER, v REAL);\n";
  for (int r = 0; r < n; ++r) {
    // Values run from -1000 to 999, half with ".5", and the same text goes both into the cell and
    // into the SQL as a REAL literal.
    const std::string v = std::to_string(static_cast<int>(rng() % 2000) - 1000) + (rng() % 2 ? ".5" : "");
    s.SetCellText(0, r, v);
    sql += "INSERT INTO t VALUES(" + std::to_string(r) + "," + v + ");\n";
  }
  struct {
    const char *cond, *where;
  } cases[] = {{">100", "v > 100"},     {"<-20.5", "v < -20.5"},          {">=0.5", "v >= 0.5"},
               {"<=7", "v <= 7"},       {">-300&<300", "v > -300 AND v < 300"}, {"<-900|>900", "v < -900 OR v > 900"}};
  int k = 0;
  // Each case's SELECT writes its row numbers to its own file q0, q1 and so on, ordered by i so
  // they line up with the ascending loop below.
  for (const auto& c : cases) sql += ".output " + tmp.Path("q" + std::to_string(k++)) + "\nSELECT i FROM t WHERE " + c.where + " ORDER BY i;\n";
  const std::string script = tmp.Write("q.sql", sql);
  ASSERT_EQ(std::system(("sqlite3 :memory: < " + script).c_str()), 0);
  k = 0;
  for (const auto& c : cases) {
    std::ifstream f(tmp.Path("q" + std::to_string(k++)));
    std::vector<int> peer;
    // Reads integers until the end of the file; an empty result leaves peer empty.
    for (int v; f >> v;) peer.push_back(v);
    std::vector<int> ours;
    for (int r = 0; r < n; ++r)
      if (Passes({Cond(0, c.cond)}, s, r)) ours.push_back(r);
    EXPECT_EQ(ours, peer) << c.cond;
  }
}

TEST(GridFilter, FailingRowsAreThoseAPlainLoopFinds) {
  std::mt19937 rng(5);
  TPlainCellStore s(2, 200);
  // The plain loop below checks display rows 1 through RowCount()-3, and FailingRows is expected
  // to cover exactly those rows.
  s.SetFixed(1, 0, 2);
  // Cells are "ax", "bx", "cx", "Ax" or "Bx"; the case-blind "a*" passes only the first and
  // fourth.
  for (int r = 0; r < 200; ++r) s.SetCellText(1, r, std::string(1, "abcAB"[rng() % 5]) + "x");
  for (int r = 10; r < 200; r += 7) s.HideRow(r);
  const std::vector<TFilterCondition> c{Cond(1, "a*", false)};
  TFilterSource src(s);
  std::vector<int> progress;
  const std::vector<int> fail = FailingRows(
      s, [&](int d) { return MatchConditions(c, [&](const TFilterCondition& k) { return src.Text(k, s.DisplToReal(d)); }); },
      [&](int done, int total) { progress.push_back(done * 100 / total); });
  std::vector<int> plain;
  for (int d = 1; d < s.RowCount() - 2; ++d)
    if (!common::MatchStrEx("a*", s.CellText(1, s.DisplToReal(d)), false)) plain.push_back(d);
  EXPECT_EQ(fail, plain);
  EXPECT_EQ(progress.back(), 100);
  // One progress call for each row tested, the last reporting that all are done.
  EXPECT_EQ(static_cast<int>(progress.size()), s.RowCount() - 3);
}

// The pass over the rows that reads each text in place agrees with the
// row-by-row test on copies, over random conditions of every kind, with
// hidden rows, fixed rows and footers.
TEST(GridFilter, FailingRowsByViewAgreeWithTheTestOnCopies) {
  std::mt19937 rng(36);
  TPlainCellStore s(3, 400);
  s.SetFixed(2, 0, 3);
  const char* texts[] = {"apple", "Pear 12", "$12", "5kg", "=x", "", "a|b", "<b>pe</b>", "ABx", "12.5"};
  for (int r = 0; r < 400; ++r)
    for (int c = 0; c < 3; ++c) s.SetCellText(c, r, texts[rng() % 10]);
  // Hides rows from 5 on with random gaps of 1 to 9, so hidden rows fall between fixed and footer
  // rows unevenly.
  for (int r = 5; r < 400; r += 1 + static_cast<int>(rng() % 9)) s.HideRow(r);
  const char* conds[] = {"pe*", "*a*", ">10", "!a*", "=\"$12\"", "a*|5*", "", "?b*"};
  for (int round = 0; round < 60; ++round) {
    std::vector<TFilterCondition> c;
    for (int k = 0, m = 1 + static_cast<int>(rng() % 3); k < m; ++k) {
      // Random column, condition, case and the first five TFilterOperation values; Data also draws
      // from the first five TFilterCells values.
      TFilterCondition x = Cond(static_cast<int>(rng() % 3), conds[rng() % 8], rng() % 2 == 0,
                                static_cast<TFilterOperation>(rng() % 5));
      x.Data = static_cast<TFilterCells>(rng() % 5);
      if (rng() % 4 == 0) x.Prefix = "$";
      if (rng() % 4 == 0) x.Suffix = "kg";
      c.push_back(x);
    }
    TFilterSource src(s);
    const std::vector<int> copies = FailingRows(
        s, [&](int d) { return MatchConditions(c, [&](const TFilterCondition& k) { return src.Text(k, s.DisplToReal(d)); }); });
    // The two-argument FailingRows must give the same display rows as the callback version over
    // the same source.
    ASSERT_EQ(FailingRows(c, src), copies) << "round " << round;
  }
}

// A text is decoded only when it starts with the wide marker; anywhere else
// the marker is text like any other, and every byte of the code page
// stands for itself.
TEST(GridFilter, WideTextsDecodeOnlyFromTheirMarker) {
  TPlainCellStore s(1, 3);
  // Row 0 is stored in the wide encoding, and the condition built from the same letters as single
  // bytes must match it once decoded.
  s.SetCellText(0, 0, common::EncodeWideStr(u"\u00e9t\u00e9"));
  // Row 1 starts with 'x', so the "|\" pair after it is ordinary text, followed by every byte from
  // 1 to 255.
  std::string all = "x|\\";
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  s.SetCellText(0, 1, all);
  s.SetCellText(0, 2, "a|\\b");
  EXPECT_TRUE(Passes({Cond(0, LiteralCondition("\xe9t\xe9").c_str())}, s, 0));
  EXPECT_TRUE(Passes({Cond(0, LiteralCondition(all).c_str())}, s, 1));
  // "?" stands for the '|' in "a|\b", showing that a marker pair inside a text is not decoded.
  EXPECT_TRUE(Passes({Cond(0, "a?\\b")}, s, 2));
  // Only the decoded row 0 ends in the letters "t" and the code-page byte, so rows 1 and 2 fail.
  EXPECT_EQ(FailingRows({Cond(0, "*t\xe9")}, TFilterSource(s)), (std::vector<int>{1, 2}));
}

TEST(GridFilter, ListedValuesMatchThemselvesLiterally) {
  // Values with "=", wildcards, negation, comparisons, quotes or blanks are
  // taken as they stand; the empty value passes empty cells only.
  const char* values[] = {"a=b", "*", "!", "New York", "", "x\"y", "<5", "a?c", "(x)|y", "plain", "=\"\""};
  const char* others[] = {"abc", "", "a", "b=a", "New", "zz", "4", "5", "x", "?", "a=c", "abc"};
  TPlainCellStore s(1, 1);
  for (const char* v : values) {
    AnsiString name, cond;
    // FilterValueEntry builds the drop-down line, and SplitFilterEntry yields the shown name and
    // the condition it applies.
    SplitFilterEntry(FilterValueEntry(v), name, cond);
    EXPECT_EQ(name, v) << "the list shows the value";
    s.SetCellText(0, 0, v);
    EXPECT_TRUE(Passes({Cond(0, cond.c_str())}, s, 0)) << v << " -> " << cond;
    for (const char* o : others) {
      // Skips the near miss identical to the value, which must pass.
      if (std::string(o) == v) continue;
      s.SetCellText(0, 0, o);
      EXPECT_FALSE(Passes({Cond(0, cond.c_str())}, s, 0)) << v << " -> " << cond << " on " << o;
    }
  }
  // A value with a blank gets a name, an "=" and the quoted value, while a plain value stays bare.
  EXPECT_EQ(FilterValueEntry("New York"), "New York=\"New York\"");
  EXPECT_EQ(FilterValueEntry("plain"), "plain");
  AnsiString name, cond;
  SplitFilterEntry("Big=>100", name, cond);
  EXPECT_EQ(name, "Big");
  EXPECT_EQ(cond, ">100");
}

TEST(GridFilter, ColumnValuesTrimmedSortedWithoutCaseBlindDuplicates) {
  TPlainCellStore s(1, 7);
  // "hdr" and "foot" are fixed and footer rows, so they are left out of the expected list.
  s.SetFixed(1, 0, 1);
  const char* texts[] = {"hdr", "b", " a", "A", "b ", "", "foot"};
  for (int r = 0; r < 7; ++r) s.SetCellText(0, r, texts[r]);
  // The hidden "A" still reaches the scan but merges with the trimmed " a" case-blind.
  s.HideRow(3);
  const std::vector<AnsiString> v = ColumnFilterEntries(s, 0, [&](int c, int r) { return s.CellText(c, r); });
  // The empty cell becomes the entry "==\"\"", whose name is empty and whose condition matches
  // empty cells; it sorts first, and "b" and "b " merge into "b".
  EXPECT_EQ(v, (std::vector<AnsiString>{"==\"\"", "a", "b"})) << "hidden rows too";
}

}  // namespace
