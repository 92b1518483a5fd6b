/*
 * Encodes data in three older zip methods for the decoder tests. Shrink is LZW whose table follows
 * the decoder step by step. Reduce and Implode first find earlier repeats through TMatcher, then
 * code them: Reduce as an escaped byte stream re-coded through follower sets, Implode as flagged
 * literals and matches through fixed TFixedTree codes. All three write through TBitOut, which
 * packs bits least significant first. A TMatcher only finds positions passed to Insert, so each
 * encoder inserts every position it has coded before looking further.
 */
#include "tests/tools/ZipOldEncoders.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace ztools {

namespace {

// Each value goes out least significant bit first, filling each byte from its low bit: Put(5, 3)
// then Put(1, 5) makes the byte 0x0D.
struct TBitOut {
  std::string Out;
  std::uint32_t Acc = 0;
  int N = 0;
  void Put(std::uint32_t v, int n) {
    for (int i = 0; i < n; i++) {
      Acc |= ((v >> i) & 1u) << N;
      if (++N == 8) {
        Out += static_cast<char>(Acc);
        Acc = 0;
        N = 0;
      }
    }
  }
  // A partial last byte is written with zero high bits.
  std::string Done() {
    if (N) Out += static_cast<char>(Acc);
    N = 0;
    Acc = 0;
    return Out;
  }
};

// Longest earlier match at pos within window, through a chain of recent
// positions per three-byte prefix.
struct TMatcher {
  const std::string& D;
  std::size_t Window;
  // For each three-byte prefix, its positions in order of insertion; past 32 the oldest is
  // dropped, so a search stays short.
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> Heads;
  TMatcher(const std::string& d, std::size_t window) : D(d), Window(window) {}
  // The three bytes at p as one 24-bit key; callers check that p + 3 fits.
  static std::uint32_t Key(const std::string& d, std::size_t p) {
    return (std::uint32_t(std::uint8_t(d[p])) << 16) | (std::uint32_t(std::uint8_t(d[p + 1])) << 8) | std::uint8_t(d[p + 2]);
  }
  void Insert(std::size_t p) {
    if (p + 3 > D.size()) return;
    auto& v = Heads[Key(D, p)];
    v.push_back(p);
    if (v.size() > 32) v.erase(v.begin());
  }
  // Newest candidates are tried first, and the walk stops at the first beyond Window, since all
  // older ones lie further back. A match may run past p into the bytes it repeats. On equal
  // lengths the nearer one stays. Equal keys mean three equal bytes, so len is 0 or at least
  // min(3, maxLen).
  void Find(std::size_t p, std::size_t maxLen, std::size_t& len, std::size_t& dist) {
    len = dist = 0;
    if (p + 3 > D.size()) return;
    auto it = Heads.find(Key(D, p));
    if (it == Heads.end()) return;
    for (auto q = it->second.rbegin(); q != it->second.rend(); ++q) {
      if (p - *q > Window) break;
      std::size_t n = 0;
      while (n < maxLen && p + n < D.size() && D[*q + n] == D[p + n]) n++;
      if (n > len) len = n, dist = p - *q;
    }
  }
};

}  // namespace

// The table is kept exactly as the decoder keeps it: a new code is defined
// when the next code is sent (by the previous code and the first byte of the
// next string), so the encoder never sends a code the decoder lacks.
std::string Shrink(const std::string& data, int maxClears) {
  // 8192 codes means 13 bits at most. parent -1 marks a free slot, and 256 is the control code, so
  // new codes start at 257.
  constexpr int kMax = 8192;
  TBitOut bits;
  if (data.empty()) return {};
  std::vector<int> parent(kMax, -1);
  std::vector<std::uint8_t> value(kMax, 0);
  std::unordered_map<std::uint32_t, int> dict;
  int nextFree = 257, codeSize = 9, clears = 0, prev = -1;
  // Widens before a code that no longer fits, announcing each step with 256 then 1: code 512 at 9
  // bits sends 256 and 1 in 9 bits, then 512 in 10.
  auto put = [&](int code) {
    while (code >= (1 << codeSize)) {
      bits.Put(256, codeSize);
      bits.Put(1, codeSize);
      codeSize++;
    }
    bits.Put(static_cast<std::uint32_t>(code), codeSize);
  };
  // Defines the code the decoder defines on reading this one: the previous code plus this string's
  // first byte, in the lowest free slot, skipping slots a partial clear kept.
  auto emit = [&](int code, std::uint8_t first) {
    if (prev >= 0 && nextFree < kMax) {
      parent[nextFree] = prev;
      value[nextFree] = first;
      // A code built on a code the last clear freed decodes differently
      // from what it was meant to be: keep it in the table, never use it.
      if (prev < 257 || parent[prev] >= 0) dict[(std::uint32_t(prev) << 8) | first] = nextFree;
      while (++nextFree < kMax && parent[nextFree] >= 0) {
      }
    }
    put(code);
    prev = code;
    // Partial clear, sent after the code: only leaves (defined codes no other defined code
    // extends) are freed and dropped from dict, so every code still referenced keeps its meaning.
    // Once maxClears is reached, a full table just stops growing.
    if (nextFree >= kMax && clears < maxClears) {
      clears++;
      bits.Put(256, codeSize);
      bits.Put(2, codeSize);
      std::vector<bool> leaf(kMax, false);
      for (int c = 257; c < kMax; c++) leaf[c] = parent[c] >= 0;
      for (int c = 257; c < kMax; c++)
        if (parent[c] >= 257) leaf[parent[c]] = false;
      for (int c = 257; c < kMax; c++)
        if (leaf[c]) {
          dict.erase((std::uint32_t(parent[c]) << 8) | value[c]);
          parent[c] = -1;
        }
      nextFree = 257;
      while (nextFree < kMax && parent[nextFree] >= 0) nextFree++;
    }
  };
  // Greedy: w grows while w plus the next byte is in dict; otherwise w is sent and a new string
  // starts at that byte. Empty input has already given an empty stream.
  int w = std::uint8_t(data[0]);
  std::uint8_t wFirst = std::uint8_t(data[0]);
  for (std::size_t i = 1; i < data.size(); i++) {
    const std::uint8_t c = std::uint8_t(data[i]);
    auto it = dict.find((std::uint32_t(w) << 8) | c);
    if (it != dict.end()) {
      w = it->second;
      continue;
    }
    emit(w, wFirst);
    w = c;
    wFirst = c;
  }
  emit(w, wFirst);
  return bits.Done();
}

std::string Reduce(const std::string& data, int factor) {
  // Indexed by factor 1 to 4: L is the largest length code in the second byte, and Shift and Mask
  // place the high distance bits above it.
  static const int L[5] = {0, 0x7F, 0x3F, 0x1F, 0x0F};
  static const int Shift[5] = {0, 7, 6, 5, 4};
  static const int Mask[5] = {0, 1, 3, 7, 15};
  // Factor 1 allows lengths up to 127 + 255 + 3 = 385 and distances up to 2 * 256 = 512; factor 4
  // allows 273 and 4096.
  const std::size_t maxLen = static_cast<std::size_t>(L[factor] + 255 + 3);
  const std::size_t maxDist = static_cast<std::size_t>(Mask[factor] + 1) * 256;
  // The escaped byte language first.
  std::string e;
  TMatcher m(data, maxDist);
  for (std::size_t p = 0; p < data.size();) {
    std::size_t len, dist;
    m.Find(p, maxLen, len, dist);
    // A match is 144, V, an extra length byte when the length code reaches L, then the low
    // distance byte. Factor 2, length 5 at distance 300: lc 2, d 299, V = (1 << 6) | 2 = 66, low
    // byte 43.
    const std::size_t lc = len >= 3 ? len - 3 : 0, d = dist ? dist - 1 : 0;
    const int v = static_cast<int>(((d >> 8) << Shift[factor]) | std::min<std::size_t>(lc, static_cast<std::size_t>(L[factor])));
    // After 144, a V of 0 stands for a literal 144 (the else branch), so such a match is sent as
    // literals instead.
    if (len >= 3 && v != 0) {
      e += static_cast<char>(144);
      e += static_cast<char>(v);
      if (lc >= static_cast<std::size_t>(L[factor])) e += static_cast<char>(lc - static_cast<std::size_t>(L[factor]));
      e += static_cast<char>(d & 0xFF);
      // Every byte of the match goes into the matcher, so later matches can start inside it.
      for (std::size_t k = 0; k < len; k++) m.Insert(p + k);
      p += len;
    } else {
      e += data[p];
      if (std::uint8_t(data[p]) == 144) e += '\0';
      m.Insert(p);
      p++;
    }
  }
  // Follower sets: the most frequent bytes after each byte.
  std::vector<std::vector<int>> freq(256, std::vector<int>(256, 0));
  // Byte pair counts over the escaped stream; the first byte counts as following 0, the same start
  // the coding loop below uses.
  std::uint8_t last = 0;
  for (char c : e) {
    freq[last][std::uint8_t(c)]++;
    last = std::uint8_t(c);
  }
  std::vector<std::vector<int>> followers(256);
  // A follower set keeps the bytes seen at least twice after v, most frequent first, ties in byte
  // order, at most 24.
  for (int v = 0; v < 256; v++) {
    std::vector<int> order;
    for (int b = 0; b < 256; b++)
      if (freq[v][b] >= 2) order.push_back(b);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return freq[v][a] > freq[v][b]; });
    if (order.size() > 24) order.resize(24);
    followers[v] = order;
  }
  // Smallest b with 2^b > n: 24 gives 5 bits, 4 gives 3.
  auto bitsFor = [](std::size_t n) {
    int b = 0;
    while ((std::size_t(1) << b) <= n) b++;
    return b;
  };
  TBitOut bits;
  // Sets go out from byte 255 down to 0, each as a 6-bit size and its 8-bit members.
  for (int v = 255; v >= 0; v--) {
    bits.Put(static_cast<std::uint32_t>(followers[v].size()), 6);
    for (int f : followers[v]) bits.Put(static_cast<std::uint32_t>(f), 8);
  }
  last = 0;
  for (char ch : e) {
    const std::uint8_t b = std::uint8_t(ch);
    const auto& f = followers[last];
    // With no set, the byte goes out as 8 bits. Otherwise a byte outside the set is flag 1 and 8
    // bits, one inside is flag 0 and its index.
    if (f.empty()) {
      bits.Put(b, 8);
    } else {
      auto it = std::find(f.begin(), f.end(), b);
      if (it == f.end()) {
        bits.Put(1, 1);
        bits.Put(b, 8);
      } else {
        bits.Put(0, 1);
        bits.Put(static_cast<std::uint32_t>(it - f.begin()), bitsFor(f.size()));
      }
    }
    last = b;
  }
  return bits.Done();
}

namespace {

struct TFixedTree {
  std::vector<int> Lens;
  std::vector<std::uint32_t> Codes;
  // Canonical codes: shorter lengths first, symbols in order within a length, the code doubling at
  // each new length. For SixtyFour, symbols 0 to 15 get 5-bit codes 0 to 15, 16 to 31 get 6-bit 32
  // to 47, and 32 to 63 get 7-bit 96 to 127.
  explicit TFixedTree(std::vector<int> lens) : Lens(std::move(lens)), Codes(Lens.size()) {
    std::uint32_t code = 0;
    for (int len = 1; len <= 16; len++, code <<= 1)
      for (std::size_t s = 0; s < Lens.size(); s++)
        if (Lens[s] == len) Codes[s] = code++;
  }
  // Runs of equal lengths, at most 16 per byte: high nibble run length minus one, low nibble bit
  // length minus one, after a byte holding the run count minus one. SixtyFour gives 3, F4, F5, F6,
  // F6.
  void Describe(std::string& out) const {
    std::string runs;
    for (std::size_t s = 0; s < Lens.size();) {
      std::size_t n = 1;
      while (s + n < Lens.size() && Lens[s + n] == Lens[s] && n < 16) n++;
      runs += static_cast<char>(((n - 1) << 4) | static_cast<std::size_t>(Lens[s] - 1));
      s += n;
    }
    out += static_cast<char>(runs.size() - 1);
    out += runs;
  }
  // Sent most significant bit first, every bit inverted.
  void Send(TBitOut& bits, int sym) const {
    // Symbol 0 of SixtyFour, code 00000, goes out as five 1 bits.
    const int len = Lens[static_cast<std::size_t>(sym)];
    for (int i = len - 1; i >= 0; i--) bits.Put(((Codes[static_cast<std::size_t>(sym)] >> i) & 1u) ^ 1u, 1);
  }
};

// 16/32 + 16/64 + 32/128 = 1, so these lengths fill the code space exactly.
std::vector<int> SixtyFour() {
  std::vector<int> l(64, 7);
  std::fill(l.begin(), l.begin() + 16, 5);
  std::fill(l.begin() + 16, l.begin() + 32, 6);
  return l;
}

}  // namespace

std::string Implode(const std::string& data, bool bigWindow, bool literalTree) {
  // 7 bits for 0x20 to 0x5F, 8 for 0x60 to 0x9F, 9 for the rest; 64/128 + 64/256 + 128/512 = 1
  // fills the code space too.
  std::vector<int> litLens(256, 9);
  std::fill(litLens.begin() + 0x20, litLens.begin() + 0x60, 7);
  std::fill(litLens.begin() + 0x60, litLens.begin() + 0xA0, 8);
  const TFixedTree lit(litLens), length(SixtyFour()), distance(SixtyFour());
  // The tree descriptions are whole bytes before the bit stream.
  std::string head;
  if (literalTree) lit.Describe(head);
  length.Describe(head);
  distance.Describe(head);
  // The length code counts from minMatch. With 6 or 7 raw low bits, the largest distance, 4096 or
  // 8192, leaves a high part of 63, the last distance symbol.
  const std::size_t minMatch = literalTree ? 3 : 2;
  const int lowBits = bigWindow ? 7 : 6;
  const std::size_t window = bigWindow ? 8192 : 4096;
  TBitOut bits;
  TMatcher m(data, window);
  for (std::size_t p = 0; p < data.size();) {
    std::size_t len, dist;
    m.Find(p, minMatch + 63 + 255, len, dist);
    // The matcher needs three bytes, so without the literal tree a two-byte repeat still goes out
    // as literals.
    if (len >= std::max<std::size_t>(minMatch, 3)) {
      // A match is flag 0, the raw low distance bits, then the high part and length through the
      // trees; lengths of minMatch + 63 or more send 63 and an extra byte. 8 KB window with
      // literal tree, length 70 at distance 1000: d 999 gives 103 in 7 bits and 7 through the
      // tree, and 67 becomes 63 plus the byte 4.
      bits.Put(0, 1);
      const std::size_t d = dist - 1;
      bits.Put(static_cast<std::uint32_t>(d & ((1u << lowBits) - 1)), lowBits);
      distance.Send(bits, static_cast<int>(d >> lowBits));
      const std::size_t lc = std::min<std::size_t>(len - minMatch, 63);
      length.Send(bits, static_cast<int>(lc));
      if (lc == 63) bits.Put(static_cast<std::uint32_t>(len - minMatch - 63), 8);
      for (std::size_t k = 0; k < len; k++) m.Insert(p + k);
      p += len;
    } else {
      // A literal is flag 1, then the byte through the literal tree or as 8 plain bits.
      bits.Put(1, 1);
      if (literalTree)
        lit.Send(bits, std::uint8_t(data[p]));
      else
        bits.Put(std::uint8_t(data[p]), 8);
      m.Insert(p);
      p++;
    }
  }
  return head + bits.Done();
}

}  // namespace ztools
