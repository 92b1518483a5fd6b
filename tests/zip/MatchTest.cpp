#include <gtest/gtest.h>

#include <cstring>
#include <random>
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
  // The longest name an entry can have, against 200 stars: remembering
  // every (pattern, name) position pair took seconds and a gigabyte here.
  for (int i = 60; i < 200; i++) pattern += "*a";
  EXPECT_FALSE(zip::IsMatch(pattern + "b", std::string(65535, 'a')));
  EXPECT_TRUE(zip::IsMatch(pattern + "?", std::string(65535, 'a')));
}

namespace {

// The plain backtracking walk, written straight from the rules, as the
// reference the remembered answers must agree with on small inputs.
class TNaive {
public:
  TNaive(std::string p, std::string n) : P(std::move(p)), N(std::move(n)) {}
  bool Match(size_t i, size_t j) {
    Star.clear();
    Negated = false;
    if (P.size() - i == 1 && P[i] == '*') return true;
    while (i < P.size()) {
      if (j >= N.size()) return P[i] == '*' && i == P.size() - 1;
      if (P[i] == '*') {
        if (i + 1 < P.size() && P[i + 1] == '<') {
          size_t q = i + 2;
          Star.clear();
          Negated = false;
          if (q < P.size() && (P[q] == '!' || P[q] == '^')) Negated = true, q++;
          while (q < P.size() && P[q] != '>') {
            if (q + 2 < P.size() && P[q + 1] == '-' && P[q + 2] != '>') {
              for (int c = P[q]; c <= P[q + 2]; c++) Star += static_cast<char>(c);
              q += 3;
            } else {
              Star += P[q++];
            }
          }
          return StarMatch(q < P.size() ? q + 1 : q, j);
        }
        Star.clear();
        return StarMatch(i, j);
      }
      if (P[i] == '<') {
        size_t q = i + 1;
        bool neg = false, hit = false;
        if (q < P.size() && (P[q] == '!' || P[q] == '^')) neg = true, q++;
        if (q < P.size() && P[q] == '>') return false;
        while (q < P.size() && P[q] != '>') {
          if (q + 1 < P.size() && P[q + 1] == '-') {
            if (q + 2 >= P.size() || P[q + 2] == '>') return false;
            if (N[j] >= P[q] && N[j] <= P[q + 2]) hit = true;
            q += 3;
          } else {
            if (P[q] == N[j]) hit = true;
            q++;
          }
        }
        if (q >= P.size() || hit == neg) return false;
        i = q + 1;
        j++;
        continue;
      }
      if (P[i] != '?' && P[i] != N[j]) return false;
      i++;
      j++;
    }
    return j >= N.size();
  }
  bool StarMatch(size_t k, size_t j) {
    while (k < P.size() && (P[k] == '*' || P[k] == '?')) {
      if (P[k] == '?' && j < N.size() && k != P.size() - 1) j++;
      k++;
    }
    if (j >= N.size()) return false;
    if (k >= P.size()) return true;
    for (;;) {
      bool r = false;
      if (P[k] == N[j] || P[k] == '<') r = Match(k, j);
      if (!r && !Star.empty() && (Star.find(N[j]) != std::string::npos) == Negated) return false;
      j++;
      if (r) return true;
      if (j >= N.size()) return false;
    }
  }

private:
  std::string P, N, Star;
  bool Negated = false;
};

}  // namespace

TEST(IsMatch, AgreesWithPlainBacktracking) {
  std::mt19937 r(99);
  // Patterns with and without star sets take different roads; the second
  // alphabet makes matches common.
  for (const char* pieces : {"abc.*?<>!^-", "ab**?<>-"})
    for (int round = 0; round < 20000; round++) {
      std::string p, n;
      for (int k = r() % 8; k > 0; k--) p += pieces[r() % std::strlen(pieces)];
      for (int k = r() % 7; k > 0; k--) n += "abc."[r() % (pieces[2] == 'c' ? 4 : 2)];
      EXPECT_EQ(zip::IsMatch(p, n), TNaive(p, n).Match(0, 0)) << "'" << p << "' vs '" << n << "'";
    }
}
