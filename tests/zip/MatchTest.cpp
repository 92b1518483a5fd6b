#include <gtest/gtest.h>

#include <string>

#include "zip/zipmatch.h"

TEST(IsMatch, Patterns) {
  struct {
    const char* Pattern;
    const char* Name;
    bool Want;
  } cases[] = {
      {"*.*", "name", false},
      {"*.*", "name.txt", true},
      {"*.opf", "oebps\\content.opf", true},
      {"content.opf", "OEBPS\\content.opf", false},
      {"*", "", true},
      {"*", "anything", true},
      {"", "", true},
      {"", "a", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"*.TXT", "x.txt", true},
      {"<a-c>*", "Book", true},
      {"<!a-c>*", "book", false},
      {"<^a-c>*", "dook", true},
      {"<c-a>x", "bx", false},   // a range written backwards matches nothing
      {"<>x", "ax", false},      // an empty set is malformed
      {"<a-", "a", false},       // a range without its end
      {"<ab", "a", false},       // no closing bracket
      {"*<0-9>.txt", "12.txt", true},
      {"*<0-9>.txt", ".txt", true},
      {"*<0-9>.txt", "1.2.txt", true},
      {"*<0-9>.txt", "ab.txt", false},
      {"abc*<0-9>", "abc", false},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"oebps\\*", "OEBPS\\Text\\ch1.xhtml", true},
  };
  for (const auto& c : cases) EXPECT_EQ(zip::IsMatch(c.Pattern, c.Name), c.Want) << c.Pattern << " vs " << c.Name;
}

// Backtracking over every star would take ages here; the answer must come
// at once (the test would hang otherwise).
TEST(IsMatch, ManyStarsStayFast) {
  std::string pattern;
  for (int i = 0; i < 60; i++) pattern += "*a";
  EXPECT_FALSE(zip::IsMatch(pattern + "b", std::string(2000, 'a')));
  EXPECT_TRUE(zip::IsMatch(pattern + "b", std::string(2000, 'a') + "b"));
}
