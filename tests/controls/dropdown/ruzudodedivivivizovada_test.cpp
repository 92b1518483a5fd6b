#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "controls/dropdown/ruzudodedivivivizovadaitems.h"
#include "host/rtl/sysutils.h"

using namespace host;
using namespace dropdown;

namespace {

TLookupList ListOf(const std::vector<std::string>& entries, bool caseSensitive = false) {
  TLookupList l;
  l.CaseSensitive = caseSensitive;
  for (const auto& e : entries) l.Add(e);
  l.Seal();
  return l;
}

TEST(Completion, TypedPartCompletesToTheFirstEntryInItemOrder) {
  const TLookupList l = ListOf({"Apple", "Apricot", "Banana"});
  struct Case {
    const char* Text;
    int Caret;
    int Index;
    const char* Want;
    int SelStart, SelLength;
  } cases[] = {
      {"ap", 2, 0, "apple", 2, 3},          // the typed case stays, the rest is the entry's
      {"apr", 3, 1, "apricot", 3, 4},
      {"APRI", 4, 1, "APRIcot", 4, 3},
      {"b", 1, 2, "banana", 1, 5},
      {"banana", 6, 2, "banana", 6, 0},     // a whole entry: nothing left to select
      {"apple", 0, -1, "apple", 0, 0},      // an empty typed part matches nothing
      {"", 0, -1, "", 0, 0},
      {"ap", 9, 0, "apple", 2, 3},          // a caret past the end counts as at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const TCompletion r = l.Complete(c.Text, c.Caret);
    EXPECT_EQ(r.Index, c.Index);
    EXPECT_EQ(r.Text, c.Want);
    EXPECT_EQ(r.SelStart, c.SelStart);
    EXPECT_EQ(r.SelLength, c.SelLength);
  }
}

// Nothing matching leaves the text whole: what stood after the caret is the
// user's own text, not a completion to be thrown away.
TEST(Completion, NoMatchKeepsTheTextAfterTheCaret) {
  const TLookupList l = ListOf({"Apple", "Apricot", "Banana"});
  const TCompletion r = l.Complete("Apxle pie", 2 + 1);
  EXPECT_EQ(r.Index, -1);
  EXPECT_EQ(r.Text, "Apxle pie");
  EXPECT_EQ(r.SelStart, 3);
  EXPECT_EQ(r.SelLength, 0);
}

TEST(Completion, FoldingDuplicatesAndLongEntries) {
  const TLookupList l = ListOf({"beta", "Alpha", "alpha2", "ALPHA", "\xE9" "clair", std::string(300, 'x')});
  EXPECT_EQ(l.FirstStartingWith("al"), 1);
  EXPECT_EQ(l.IndexOf("alpha"), 1) << "the first of equal entries";
  EXPECT_EQ(l.IndexOf("ALPHA2"), 2);
  EXPECT_EQ(l.IndexOf("alph"), -1);
  EXPECT_EQ(l.FirstStartingWith("\xC9" "C"), 4) << "1252 letters fold too";
  const TCompletion r = l.Complete("x", 1);
  EXPECT_EQ(r.Index, 5);
  EXPECT_EQ(r.Text.size(), 1u + 255u) << "at most 255 characters of the entry follow the typed part";

  const TLookupList cs = ListOf({"apple", "Apple"}, true);
  EXPECT_EQ(cs.FirstStartingWith("Ap"), 1);
  EXPECT_EQ(cs.IndexOf("APPLE"), -1);
}

// The sorted search against the plain pass over every entry it stands for.
TEST(Completion, AgreesWithALinearScan) {
  std::mt19937 rng(23);
  const char alphabet[] = "abAB\xE9\xC9 ";
  auto word = [&](int maxLen) {
    std::string s;
    const int n = std::uniform_int_distribution<int>(0, maxLen)(rng);
    for (int i = 0; i < n; ++i) s += alphabet[std::uniform_int_distribution<int>(0, 6)(rng)];
    return s;
  };
  for (int round = 0; round < 50; ++round) {
    std::vector<std::string> entries;
    for (int i = 0; i < 40; ++i) entries.push_back(word(5));
    const TLookupList l = ListOf(entries);
    for (int q = 0; q < 40; ++q) {
      const std::string p = word(3);
      int want = -1;
      if (!p.empty())
        for (size_t i = 0; i < entries.size() && want < 0; ++i)
          if (AnsiUpperCase(entries[i]).rfind(AnsiUpperCase(p), 0) == 0) want = static_cast<int>(i);
      ASSERT_EQ(l.FirstStartingWith(p), want) << p;
      int eq = -1;
      for (size_t i = 0; i < entries.size() && eq < 0; ++i)
        if (AnsiUpperCase(entries[i]) == AnsiUpperCase(p)) eq = static_cast<int>(i);
      ASSERT_EQ(l.IndexOf(p), eq) << p;
    }
  }
}

TEST(Completion, LookupListFollowsTheItems) {
  TDropDownItems items(nullptr);
  for (const char* t : {"1\nApple", "2", "3\nBanana"}) {
    TStringList lines;
    lines.SetText(t);
    items.Add()->SetText(&lines);
  }
  TLookupList l;
  BuildLookupList(l, &items, 1);
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Entry(1), "") << "an item with too few lines gives an empty entry";
  EXPECT_EQ(l.FirstStartingWith("b"), 2);
  items.Clear();
  BuildLookupList(l, &items, 1);
  EXPECT_EQ(l.Count(), 0) << "no entry outlives its row";
  EXPECT_EQ(l.FirstStartingWith("b"), -1);
}

}  // namespace
