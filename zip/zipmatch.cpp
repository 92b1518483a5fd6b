// The matcher walks the pattern and, at a star, tries the rest of the pattern
// at every later name position. Tried naively that is exponential on patterns
// like "*a*a*a...b". A pattern without star sets, the usual kind, is walked
// once keeping only the last star to go back to (Plain). With star sets a
// failed try can leave a set that restricts an outer star, so there every
// sub-match is taken as a pure function of its pattern and name positions
// and of the star set it starts with, answered once and remembered. Both
// give the results of the plain backtracking walk.
//
// A star directly followed by a set (*<0-9>) restricts the characters it
// passes over, but only until the rest of the pattern is first tried: that
// attempt clears the shared star set, as the walk always did.
#include "zip/zipmatch.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace zip {

namespace {

class TMatcher {
public:
  TMatcher(std::string p, std::string n)
      : P(std::move(p)), N(std::move(n)), PL(static_cast<long>(P.size())), NL(static_cast<long>(N.size())) {}

  bool Match(long i, long j, long& star);
  // The same answers for a pattern without a star set, in one pass.
  bool Plain() const;

private:
  struct TSet {
    bool Ok = false;      // well formed
    bool Holds = false;   // the character is one of the set's items
    bool Negated = false;
    bool Empty = true;
    long End = 0;         // position after the closing '>'
  };
  // Reads the set whose '<' is at position lt, testing character c.
  // A star's set has no error path: a range without its second bound is
  // read as single characters there.
  TSet ReadSet(long lt, char c, bool forStar = false) const;
  bool PassesStar(long star, char c) const {
    if (star < 0) return true;
    const TSet s = ReadSet(star, c, true);
    return s.Empty || s.Holds != s.Negated;
  }
  bool StarMatch(long k, long j, long& star);
  bool Loop(long k, long j, long& star);

  static std::uint64_t Key(long a, long b, long c) {
    return (static_cast<std::uint64_t>(a) << 42) ^ (static_cast<std::uint64_t>(b) << 21) ^ static_cast<std::uint64_t>(c);
  }

  const std::string P, N;
  const long PL, NL;
  std::unordered_map<std::uint64_t, long> FMatchMemo;  // (i, j) -> result and final star set
  std::unordered_map<std::uint64_t, long> FLoopMemo;   // (k, j, star) -> the same
};

TMatcher::TSet TMatcher::ReadSet(long lt, char c, bool forStar) const {
  TSet s;
  long q = lt + 1;
  if (q < PL && (P[q] == '!' || P[q] == '^')) {
    s.Negated = true;
    q++;
  }
  if (q < PL && P[q] == '>') {  // empty: a malformed one-character set
    s.End = q + 1;
    return s;
  }
  while (q < PL && P[q] != '>') {
    const char a = P[q];
    const bool bounded = q + 2 < PL && P[q + 2] != '>';
    if (q + 1 < PL && P[q + 1] == '-' && (bounded || !forStar)) {
      if (!bounded) return s;  // range without its second bound
      const char b = P[q + 2];
      if (b >= a) {
        s.Empty = false;
        if (c >= a && c <= b) s.Holds = true;
      }
      q += 3;
    } else {
      s.Empty = false;
      if (a == c) s.Holds = true;
      q++;
    }
  }
  if (q >= PL) {  // ran off the pattern: no closing '>'
    s.End = PL;
    return s;
  }
  s.Ok = true;
  s.End = q + 1;
  return s;
}

// Star set encoding: -1 none, else the position of the set's '<'.
bool TMatcher::Match(long i, long j, long& star) {
  const std::uint64_t key = Key(i, j, 0);
  if (auto it = FMatchMemo.find(key); it != FMatchMemo.end()) {
    star = (it->second >> 1) - 1;
    return it->second & 1;
  }
  star = -1;
  bool result = false;
  bool decided = false;
  if (PL - i == 1 && P[i] == '*') {
    result = decided = true;
  }
  while (!decided && i < PL) {
    if (j >= NL) {
      result = P[i] == '*' && i == PL - 1;
      decided = true;
      break;
    }
    const char c = P[i];
    if (c == '*') {
      if (i + 1 < PL && P[i + 1] == '<') {
        const TSet s = ReadSet(i + 1, 0, true);
        star = s.Empty ? -1 : i + 1;
        result = StarMatch(s.End, j, star);
      } else {
        star = -1;
        result = StarMatch(i, j, star);
      }
      decided = true;
    } else if (c == '<') {
      const TSet s = ReadSet(i, N[j]);
      if (!s.Ok || s.Holds == s.Negated) {
        decided = true;  // pattern error or range mismatch
      } else {
        i = s.End;
        j++;
      }
    } else if (c == '?' || c == N[j]) {
      i++;
      j++;
    } else {
      decided = true;  // literal mismatch
    }
  }
  if (!decided) result = j >= NL;
  FMatchMemo[key] = (star + 1) * 2 + (result ? 1 : 0);
  return result;
}

bool TMatcher::StarMatch(long k, long j, long& star) {
  while (k < PL && (P[k] == '*' || P[k] == '?')) {
    if (P[k] == '?' && j < NL && k != PL - 1) j++;
    k++;
  }
  if (j >= NL) return false;
  if (k >= PL) return true;
  return Loop(k, j, star);
}

// The name positions after a star, tried in turn. Each position's outcome
// depends on (k, j, star) alone, so a chain of positions is walked once and
// all of them take the chain's answer.
bool TMatcher::Loop(long k, long j, long& star) {
  std::vector<std::uint64_t> chain;
  bool result = false;
  for (;;) {
    const std::uint64_t key = Key(k, j, star + 1);
    if (auto it = FLoopMemo.find(key); it != FLoopMemo.end()) {
      star = (it->second >> 1) - 1;
      result = it->second & 1;
      break;
    }
    chain.push_back(key);
    bool r = false;
    if (P[k] == N[j] || P[k] == '<') r = Match(k, j, star);
    if (!r && !PassesStar(star, N[j])) break;
    j++;
    if (r) {
      result = true;
      break;
    }
    if (j >= NL) break;
  }
  for (std::uint64_t key : chain) FLoopMemo[key] = (star + 1) * 2 + (result ? 1 : 0);
  return result;
}

// Without star sets every sub-match is a pure function of its positions,
// and the attempts after a star only get fewer as the name position grows.
// So once a later star is reached, no earlier star needs another try: if
// the later one fails from here it fails from any place further on. Only
// the last star reached keeps a place to go back to, which makes the walk
// linear on patterns like "*a*a*a...b" and needs no memory.
bool TMatcher::Plain() const {
  if (PL == 1 && P[0] == '*') return true;
  long i = 0, j = 0;
  long backK = -1, backP = 0;  // the last star's rest and its next name position
  for (;;) {
    bool result = false, decided = false;
    while (i < PL) {
      if (j >= NL) {
        result = P[i] == '*' && i == PL - 1;
        decided = true;
        break;
      }
      const char c = P[i];
      if (c == '*') break;
      if (c == '<') {
        const TSet s = ReadSet(i, N[j]);
        if (!s.Ok || s.Holds == s.Negated) {
          decided = true;
          break;
        }
        i = s.End;
        j++;
      } else if (c == '?' || c == N[j]) {
        i++;
        j++;
      } else {
        decided = true;
        break;
      }
    }
    if (!decided && i < PL) {
      // A star: skip the stars and question marks after it, then try the
      // rest at every name position whose character could start it.
      long k = i;
      while (k < PL && (P[k] == '*' || P[k] == '?')) {
        if (P[k] == '?' && j < NL && k != PL - 1) j++;
        k++;
      }
      if (j >= NL) return false;
      if (k >= PL) return true;
      backK = k;
      backP = j;
    } else if (!decided) {
      result = j >= NL;
      decided = true;
    }
    if (decided) {
      if (result) return true;
      if (backK < 0) return false;
    }
    while (backP < NL && P[backK] != N[backP] && P[backK] != '<') backP++;
    if (backP >= NL) return false;
    i = backK;
    j = backP++;
  }
}

std::string AsciiLower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

}  // namespace

bool IsMatch(std::string_view pattern, std::string_view name) {
  TMatcher m(AsciiLower(pattern), AsciiLower(name));
  if (pattern.find("*<") == std::string_view::npos) return m.Plain();
  long star = -1;
  return m.Match(0, 0, star);
}

}  // namespace zip
