// Filter conditions: the expression grammar, comparisons under a fixed
// locale, the wildcard match against fnmatch(3) on the grammar both share,
// and patterns whose stars once cost exponential time.
#include <gtest/gtest.h>
#include <fnmatch.h>

#include <array>
#include <chrono>
#include <random>

#include "controls/common/filtermatch.h"
#include "host/rtl/sysutils.h"
#include "tests/support/FilterReference.h"

using namespace common;

namespace {

class Filter : public ::testing::Test {
protected:
  void SetUp() override {
    Saved = {host::DecimalSeparator, host::ThousandSeparator, host::DateSeparator, host::TimeSeparator};
    SavedFormat = host::ShortDateFormat;
    host::DecimalSeparator = '.';
    host::ThousandSeparator = ',';
    host::DateSeparator = '/';
    host::TimeSeparator = ':';
    host::ShortDateFormat = "M/d/yyyy";
  }
  void TearDown() override {
    host::DecimalSeparator = Saved[0];
    host::ThousandSeparator = Saved[1];
    host::DateSeparator = Saved[2];
    host::TimeSeparator = Saved[3];
    host::ShortDateFormat = SavedFormat;
  }
  std::array<char, 4> Saved{};
  host::AnsiString SavedFormat;
};

struct Case {
  const char* Expr;
  const char* Text;
  bool Want;
};

void Check(const Case* cases, std::size_t n, bool caseSensitive) {
  for (std::size_t k = 0; k < n; ++k)
    EXPECT_EQ(MatchStrEx(cases[k].Expr, cases[k].Text, caseSensitive), cases[k].Want)
        << "[" << cases[k].Expr << "] on [" << cases[k].Text << "]";
}

TEST_F(Filter, Expressions) {
  const Case cases[] = {
      {"=*ab*", "xaby", true},
      {"*ab*", "xAby", false},
      {"a|b&c", "a", false},  // no precedence: (a or b) and c
      {"a|(b&c)", "a", true},
      {"(a&b)|c", "c", true},
      {"(a|b)&c", "c", false},
      {"a;b", "b", true},
      {"a^b", "b", true},
      {"a & b", "a", false},
      {" a | b ", "b", true},
      {"\"a&b\"", "a&b", true},
      {"\"a b\"", "a b", true},
      {"a b", "ab", true},  // blanks outside quotes go
      {"", "", true},
      {"", "x", false},
      {"(a", "a", true},      // an unclosed group runs to the end
      {"((((a", "a", true},
      {"(a|b", "b", true},
      {"x&(a|b)", "b", false},
      {"(a|b)&(c|b)", "b", true},
      {"\"(a\"", "(a", true},
      {"(\"a)\"|x)", "a)", true},
  };
  Check(cases, std::size(cases), true);
  EXPECT_TRUE(MatchStrEx("*ab*", "xAby", false));
  EXPECT_TRUE(MatchStrEx("caf\xc9", "CAF\xe9", false)) << "accented letters fold too";
  std::string deep(5000, '(');
  EXPECT_FALSE(MatchStrEx(deep + "a", "a", true)) << "nesting beyond any typed filter ends, without a crash";
}

TEST_F(Filter, Wildcards) {
  const Case cases[] = {
      {"a*c", "abbbc", true},  {"a*c", "ac", true},    {"a?c", "abc", true},   {"a?c", "ac", false},
      {"!*x*", "abc", true},   {"!*x*", "axc", false}, {"***", "", true},      {"a", "ab", false},
      {"ab", "a", false},      {"*", "anything", true}, {"?", "", false},      {"a\"*\"", "a*", true},
      {"a*b*c", "aXbYc", true}, {"a*b*c", "aXcYb", false}, {"*a?", "xab", true}, {"*a?", "xa", false},
      {"a!b", "x", false},    // the walk stopped before the "!"
      {"!ab", "x", true},
  };
  Check(cases, std::size(cases), true);
  EXPECT_TRUE(Matches("a", std::string_view("a\0b", 3))) << "texts end at their NUL";
}

TEST_F(Filter, Comparisons) {
  const Case cases[] = {
      {">5", "abc", true},     // text against text: ABC after 5
      {">5", "6", true},       {">5", "5", false},     {">=5", "5", true},     {"<5", "10", false},
      {">=5 & <=10", "5", true}, {">=5 & <=10", "10", true}, {">=5 & <=10", "4", false},
      {">=5 & <=10", "11", false}, {">1,000", "1,000.5", true}, {"> 9", "10", true},
      {"<12/31/2013", "1/2/2013", true}, {"<12/31/2013", "1/2/2014", false},
      {">\"1/2/2013 10:30\"", "1/2/2013 10:31", true}, {">\"1/2/2013 10:30\"", "1/2/2013 10:29:59", false},
      {">1/2/2013 10:30", "1/2/2013 10:31", false},  // unquoted, the blank goes and the value is no date
      {"<2/30/2013", "10/1/2013", true},  // no such date: both are compared as text
      {">\"a b\"", "a c", true},
  };
  Check(cases, std::size(cases), true);
  // "^" and "&" inside one quoted operand combine its comparisons.
  EXPECT_TRUE(Matches(">5^<2", "1"));
  EXPECT_FALSE(Matches(">5^<2", "3"));
  EXPECT_TRUE(Matches(">2&<5", "3"));
  EXPECT_FALSE(Matches(">2&<5", "6"));
  EXPECT_TRUE(Matches("!x&y", "anything")) << "a negation leaves missing comparisons true";
}

TEST_F(Filter, LocaleSeparators) {
  host::DecimalSeparator = ',';
  host::ThousandSeparator = '.';
  host::DateSeparator = '-';
  host::ShortDateFormat = "dd-mm-yyyy";
  const Case cases[] = {
      {">10", "9,5", false}, {">10", "1.000", true}, {"<31-12-2013", "1-2-2013", true},
      {">1-2-2013", "31-1-2013", false},
  };
  Check(cases, std::size(cases), true);
}

// Behind a star the rest is again a whole operand, its "!" and comparisons
// included; these take the table path and must agree with the plain walk.
TEST_F(Filter, OperandsBehindStars) {
  const Case cases[] = {
      {"*!x", "abc", true},  // the empty tail fails "x", negated: a match
      {"*!x", "", true},
      {"a*!b", "ab", true},
      {"a*>5", "a9", true},  // "a9" > "5" as text
      {"a*>5", "a", true},
      {"x*<1", "xz", true},  // the empty tail sorts before "1"
      {"1*>9", "1", false},
      {"1*>9", "1a", true},
      {"*a*!b*", "ab", true},
  };
  Check(cases, std::size(cases), true);
}

// The naive walk tries every split of the text among the stars: n to the
// power of their number. These finish at once now; each stated bound is
// generous for a sanitizer build.
TEST_F(Filter, StarsDoNotBacktrackExponentially) {
  const std::string as(200, 'a'), long1(20000, 'a');
  struct Slow { std::string Pattern, Text; bool Want; } slow[] = {
      {"*a*a*a*a*b", as, false},
      {"*a*a*a*a*a*a*a*a*a*a*a*a*b", as, false},
      {"*?*?*?*x", long1, false},
      {"*?*?*?*a", long1, true},
      {"!*a*a*a*a*b", as, true},
      {"*a*!a*a*a*b", std::string(60, 'a'), true},
  };
  for (auto& s : slow) {
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(MatchStrEx(s.Pattern, s.Text, true), s.Want) << s.Pattern;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(ms, 500) << s.Pattern;
  }
}

using testsupport::NaiveMatches;

TEST(FilterDifferential, NegationsBehindStarsAgreeWithTheRules) {
  std::mt19937 rng(4122);
  const char patternChars[] = "ab**?!\"";
  for (int n = 0; n < 40000; ++n) {
    std::string p, t;
    const int pl = static_cast<int>(rng() % 9), tl = static_cast<int>(rng() % 8);
    for (int k = 0; k < pl; ++k) p += patternChars[rng() % (sizeof patternChars - 1)];
    for (int k = 0; k < tl; ++k) t += "ab"[rng() % 2];
    ASSERT_EQ(Matches(p, t), NaiveMatches(p, t)) << "[" << p << "] on [" << t << "]";
  }
}

// On literals, "?" and "*" both mean the same; fnmatch without flags is the
// peer (no brackets, backslashes or the filter's operator characters).
TEST(FilterDifferential, WildcardsAgreeWithFnmatch) {
  std::mt19937 rng(122);
  const char patternChars[] = "ab*?.x/";
  // fnmatch reads up to the NUL, as the filter does (texts of every length
  // up to past 16, where the NUL is looked for in words or by the library).
  const char textChars[] = "abx./\0abx./";
  int matched = 0;
  for (int n = 0; n < 40000; ++n) {
    std::string p, t;
    const int pl = static_cast<int>(rng() % 9), tl = static_cast<int>(rng() % 24);
    for (int k = 0; k < pl; ++k) p += patternChars[rng() % (sizeof patternChars - 1)];
    for (int k = 0; k < tl; ++k) t += textChars[rng() % (sizeof textChars - 1)];
    const bool peer = fnmatch(p.c_str(), t.c_str(), 0) == 0;
    matched += peer;
    ASSERT_EQ(Matches(p, t), peer) << "[" << p << "] on [" << t << "]";
    ASSERT_EQ(MatchStrEx(p, t, true), peer) << "[" << p << "] on [" << t << "]";
  }
  EXPECT_GT(matched, 1000) << "the random cases should match often enough to compare";
}

// Without case, on ASCII letters, as fnmatch with FNM_CASEFOLD folds them.
TEST(FilterDifferential, CaseFoldingAgreesWithFnmatch) {
  std::mt19937 rng(1220);
  const char patternChars[] = "aBb*?xX";
  const char textChars[] = "AabBx";
  for (int n = 0; n < 20000; ++n) {
    std::string p, t;
    const int pl = static_cast<int>(rng() % 8), tl = static_cast<int>(rng() % 10);
    for (int k = 0; k < pl; ++k) p += patternChars[rng() % (sizeof patternChars - 1)];
    for (int k = 0; k < tl; ++k) t += textChars[rng() % (sizeof textChars - 1)];
    ASSERT_EQ(MatchStrEx(p, t, false), fnmatch(p.c_str(), t.c_str(), FNM_CASEFOLD) == 0)
        << "[" << p << "] on [" << t << "]";
  }
}

// Without case, on the code page's letters too: the same verdict as the
// rule's, both sides upper-cased (AnsiUpperCase) and matched with case. The
// bare wildcards take a path of their own that upper-cases nothing, so the
// cases mix them with conditions that take the expression's path.
TEST(FilterDifferential, CaseBlindMatchesTheUpperCasedRule) {
  std::mt19937 rng(1221);
  const std::string patternChars = "aA\x9a\x8a\xff\x9f\xdf\xe9\xc9*?*";
  const std::string textChars = std::string("aA\x9a\x8a\xff\x9f\xdf\xe9\xc9" "b") + '\0';
  const char* wraps[] = {"%", "=%", "%|zz", "(%)"};
  for (int n = 0; n < 30000; ++n) {
    std::string p, t;
    const int pl = 1 + static_cast<int>(rng() % 7), tl = static_cast<int>(rng() % 9);
    for (int k = 0; k < pl; ++k) p += patternChars[rng() % patternChars.size()];
    for (int k = 0; k < tl; ++k) t += textChars[rng() % textChars.size()];
    std::string cond = wraps[rng() % 4];
    cond.replace(cond.find('%'), 1, p);
    ASSERT_EQ(MatchStrEx(cond, t, false), MatchStrEx(host::AnsiUpperCase(cond), host::AnsiUpperCase(t), true))
        << "[" << cond << "] on [" << t << "]";
  }
}

}  // namespace
