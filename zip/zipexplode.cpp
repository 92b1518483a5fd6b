// The older methods read whole bits from the low end of a bit buffer, like
// inflate, but none of them needs speed: they decode bit by bit and keep
// every table bounded, since an old entry is as likely to be forged as any.
#include "zip/zipexplode.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace zip {

namespace {

class TBitIn {
public:
  explicit TBitIn(IDecoderIO& io) : FIo(io) {}
  // False when the input ends before n bits are there.
  bool Need(int n) {
    while (FCount < n) {
      std::uint8_t b;
      if (!Byte(b)) return false;
      FBits |= std::uint64_t(b) << FCount;
      FCount += 8;
    }
    return true;
  }
  std::uint32_t Take(int n) {
    const std::uint32_t v = static_cast<std::uint32_t>(FBits & ((std::uint64_t(1) << n) - 1));
    FBits >>= n;
    FCount -= n;
    return v;
  }
  bool Get(int n, std::uint32_t& v) {
    if (!Need(n)) return false;
    v = Take(n);
    return true;
  }
  // Whole bytes straight from the input (explode's tree descriptions).
  bool Byte(std::uint8_t& b) {
    if (FPos == FEnd) {
      FEnd = FIo.ReadInput(FBuf, sizeof FBuf);
      FPos = 0;
      if (FEnd == 0) return false;
    }
    b = FBuf[FPos++];
    return true;
  }

private:
  IDecoderIO& FIo;
  std::uint8_t FBuf[4096];
  std::size_t FPos = 0, FEnd = 0;
  std::uint64_t FBits = 0;
  int FCount = 0;
};

class TBytesOut {
public:
  explicit TBytesOut(IDecoderIO& io) : FIo(io) {}
  void Put(std::uint8_t b) {
    FBuf[FN++] = b;
    if (FN == sizeof FBuf) Flush();
  }
  void Flush() {
    if (FN) FIo.WriteOutput(FBuf, FN);
    FN = 0;
  }

private:
  IDecoderIO& FIo;
  std::uint8_t FBuf[16000];
  std::size_t FN = 0;
};

// A sliding dictionary that goes to the output each time it is full. Before
// it has been filled once, a match reaching before the first byte reads
// zeros, as the format's own decoders always did.
class TDictionary {
public:
  TDictionary(IDecoderIO& io, std::size_t size, std::uint32_t total)
      : FIo(io), FSize(size), FBuf(new std::uint8_t[size]()), FLeft(total) {}
  bool Done() const { return FLeft == 0; }
  void Literal(std::uint8_t b) {
    if (FLeft == 0) return;
    FBuf[FPos++] = b;
    FLeft--;
    if (FPos == FSize) Wrap();
  }
  void Copy(std::uint32_t dist, std::uint32_t len) {
    while (len-- && FLeft) {
      const std::size_t src = (FPos + FSize - (dist % FSize)) % FSize;
      const bool unwritten = !FWrapped && src >= FPos;
      Literal(unwritten ? 0 : FBuf[src]);
    }
  }
  void Finish() {
    if (FPos) FIo.WriteOutput(FBuf.get(), FPos);
    FPos = 0;
  }

private:
  void Wrap() {
    FIo.WriteOutput(FBuf.get(), FSize);
    FPos = 0;
    FWrapped = true;
  }
  IDecoderIO& FIo;
  const std::size_t FSize;
  std::unique_ptr<std::uint8_t[]> FBuf;
  std::size_t FPos = 0;
  bool FWrapped = false;
  std::uint32_t FLeft;
};

}  // namespace

namespace {

// The codes in use that no other code in use builds on: exactly what a
// partial clear frees. Kept up to date as codes come and go, so that a
// clear costs what it frees; a stream made of nothing but clears would
// otherwise walk the whole table for every 18 bits of input.
class TLeaves {
public:
  explicit TLeaves(int size) : FChildren(static_cast<size_t>(size), 0), FPos(static_cast<size_t>(size), -1) {}
  // Code c comes into use with parent p (possibly a free code, or c itself).
  void Defined(int c, int p) {
    if (p >= 257 && FChildren[static_cast<size_t>(p)]++ == 0) Remove(p);
    if (FChildren[static_cast<size_t>(c)] == 0) Add(c);
  }
  // Frees every leaf of this moment; parents left without children become
  // leaves for the next clear. Answers the lowest code freed (or limit).
  int Clear(std::vector<std::int16_t>& parent, int limit) {
    std::vector<int> freed;
    freed.swap(FList);
    int lowest = limit;
    for (int c : freed) FPos[static_cast<size_t>(c)] = -1;
    for (int c : freed) {
      const int p = parent[static_cast<size_t>(c)];
      parent[static_cast<size_t>(c)] = -1;
      lowest = std::min(lowest, c);
      if (p >= 257 && --FChildren[static_cast<size_t>(p)] == 0 && parent[static_cast<size_t>(p)] >= 0) Add(p);
    }
    return lowest;
  }

private:
  void Add(int c) {
    FPos[static_cast<size_t>(c)] = static_cast<int>(FList.size());
    FList.push_back(c);
  }
  void Remove(int c) {
    const int at = FPos[static_cast<size_t>(c)];
    if (at < 0) return;
    const int last = FList.back();
    FList[static_cast<size_t>(at)] = last;
    FPos[static_cast<size_t>(last)] = at;
    FList.pop_back();
    FPos[static_cast<size_t>(c)] = -1;
  }
  std::vector<int> FChildren;  // codes in use whose parent this is
  std::vector<int> FPos;       // place in FList, -1 when not a leaf
  std::vector<int> FList;
};

}  // namespace

// Unshrink: LZW with codes growing from 9 to 13 bits on request (256, 1) and
// a partial clear (256, 2) that frees every code no other code builds on.
// A code that is free when it arrives is the one being defined by itself:
// its string is the previous one plus that string's first byte.
TOldMethodError UnShrink(IDecoderIO& io) {
  constexpr int kMaxCode = 8192;
  std::vector<std::int16_t> parent(kMaxCode + 1, -1);
  std::vector<std::uint8_t> value(kMaxCode + 1, 0);
  std::vector<std::uint8_t> stack(kMaxCode);
  for (int i = 0; i < 256; i++) parent[i] = 0, value[i] = static_cast<std::uint8_t>(i);
  TLeaves leaves(kMaxCode + 1);
  TBitIn in(io);
  TBytesOut out(io);
  int codeSize = 9, nextFree = 257;
  std::uint32_t code;
  if (!in.Get(codeSize, code)) return oeOk;  // an empty entry
  if (code > 255) return oeBadCode;
  std::uint32_t prev = code;
  std::uint8_t final = static_cast<std::uint8_t>(code);
  out.Put(final);
  for (;;) {
    if (!in.Get(codeSize, code)) break;
    if (code == 256) {
      std::uint32_t ctl;
      if (!in.Get(codeSize, ctl)) break;
      if (ctl == 1) {
        if (++codeSize > 13) return oeBadCodeSize;
      } else if (ctl == 2) {
        // Every code in use counts, also those above the next free one
        // that an earlier clear left standing: marking only the codes below
        // the next free one would free a prefix that such a code still
        // builds on, and every later use of that code decodes wrongly. Any
        // shrunk entry with a second partial clear after a clear that kept
        // a code above the new next free one needs this (PKZIP 1.x wrote
        // them); Info-ZIP's unzip marks up to the highest code used too.
        // Below the next free code every code is in use, so the first free
        // one is the lower of the two.
        nextFree = std::min(nextFree, leaves.Clear(parent, kMaxCode));
      } else {
        return oeBadCode;
      }
      continue;
    }
    std::size_t top = stack.size();
    auto push = [&](std::uint8_t b) {
      if (top == 0) return false;
      stack[--top] = b;
      return true;
    };
    // A free code on the way stands for the previous string plus its first
    // byte. The previous code may itself have been freed by a partial clear:
    // then nothing defines the string, and the entry is bad.
    std::uint32_t cur = code;
    for (;;) {
      if (cur > 256 && parent[cur] < 0) {
        if (cur == prev) return oeBadCode;
        if (!push(final)) return oeChainTooLong;
        cur = prev;
        continue;
      }
      if (cur <= 256) break;
      if (!push(value[cur])) return oeChainTooLong;
      cur = static_cast<std::uint32_t>(parent[cur]);
    }
    if (cur == 256) return oeBadCode;
    final = static_cast<std::uint8_t>(cur);
    if (!push(final)) return oeChainTooLong;
    for (std::size_t i = top; i < stack.size(); i++) out.Put(stack[i]);
    if (nextFree < kMaxCode) {
      parent[nextFree] = static_cast<std::int16_t>(prev);
      value[nextFree] = final;
      leaves.Defined(nextFree, static_cast<int>(prev));
      while (++nextFree < kMaxCode && parent[nextFree] >= 0) {
      }
    }
    prev = code;
  }
  out.Flush();
  return oeOk;
}

namespace {
constexpr std::uint8_t L_table[5] = {0, 0x7F, 0x3F, 0x1F, 0x0F};
constexpr std::uint8_t D_shift[5] = {0, 7, 6, 5, 4};
constexpr std::uint8_t D_mask[5] = {0, 0x01, 0x03, 0x07, 0x0F};

int B_table(int n) {
  if (n == 0) return 8;
  int bits = 0;
  while ((1 << bits) < n + 1 && (1 << bits) <= n) bits++;
  return bits;
}
}  // namespace

// Unreduce: each byte is read against a follower set of the byte before it;
// the bytes then form a run-length-and-distance language with 144 as escape.
TOldMethodError UnReduce(IDecoderIO& io, int factor, std::uint32_t size) {
  if (factor < 1 || factor > 4) return oeBadCode;
  TBitIn in(io);
  std::uint8_t followers[256][64];
  int count[256];
  for (int v = 255; v >= 0; v--) {
    std::uint32_t n;
    if (!in.Get(6, n)) return oeInputEnded;
    count[v] = static_cast<int>(n);
    for (std::uint32_t k = 0; k < n; k++) {
      std::uint32_t b;
      if (!in.Get(8, b)) return oeInputEnded;
      followers[v][k] = static_cast<std::uint8_t>(b);
    }
  }
  TDictionary dict(io, 16384, size);
  std::uint8_t last = 0;
  int state = 0;
  std::uint32_t v = 0, len = 0;
  while (!dict.Done()) {
    std::uint32_t b;
    if (count[last] == 0) {
      if (!in.Get(8, b)) return oeInputEnded;
    } else {
      std::uint32_t one;
      if (!in.Get(1, one)) return oeInputEnded;
      if (one) {
        if (!in.Get(8, b)) return oeInputEnded;
      } else {
        std::uint32_t index;
        if (!in.Get(B_table(count[last]), index)) return oeInputEnded;
        if (static_cast<int>(index) >= count[last]) return oeBadFollower;
        b = followers[last][index];
      }
    }
    last = static_cast<std::uint8_t>(b);
    switch (state) {
      case 0:
        if (b != 144)
          dict.Literal(static_cast<std::uint8_t>(b));
        else
          state = 1;
        break;
      case 1:
        if (b == 0) {
          dict.Literal(144);
          state = 0;
        } else {
          v = b;
          len = v & L_table[factor];
          state = len == L_table[factor] ? 2 : 3;
        }
        break;
      case 2:
        len += b;
        state = 3;
        break;
      default:
        dict.Copy(((v >> D_shift[factor]) & D_mask[factor]) * 256 + b + 1, len + 3);
        state = 0;
        break;
    }
  }
  dict.Finish();
  return oeOk;
}

namespace {

// A Shannon-Fano tree of explode as canonical code lengths. Its codes are
// sent with every bit inverted, which is what the reader undoes bit by bit.
struct TTree {
  int Count[17] = {};
  std::vector<int> Symbols;

  // Reads a tree description of n codes; false when it does not add up.
  bool Read(TBitIn& in, int n) {
    std::uint8_t first;
    if (!in.Byte(first)) return false;
    std::vector<int> lens;
    for (int i = 0; i <= first; i++) {
      std::uint8_t b;
      if (!in.Byte(b)) return false;
      const int rep = (b >> 4) + 1, len = (b & 15) + 1;
      for (int k = 0; k < rep; k++) lens.push_back(len);
    }
    if (static_cast<int>(lens.size()) != n) return false;
    for (int l : lens) Count[l]++;
    int left = 1;
    for (int l = 1; l <= 16; l++) {
      left = (left << 1) - Count[l];
      if (left < 0) return false;
    }
    if (left != 0) return false;
    for (int l = 1; l <= 16; l++)
      for (int s = 0; s < n; s++)
        if (lens[static_cast<size_t>(s)] == l) Symbols.push_back(s);
    return true;
  }

  // -1 at the end of the input.
  int Decode(TBitIn& in) const {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= 16; len++) {
      std::uint32_t bit;
      if (!in.Get(1, bit)) return -1;
      code |= static_cast<int>(bit ^ 1);
      const int n = Count[len];
      if (code - first < n) return Symbols[static_cast<size_t>(index + code - first)];
      index += n;
      first = (first + n) << 1;
      code <<= 1;
    }
    return -1;  // cannot happen with a complete tree
  }
};

}  // namespace

TOldMethodError Explode(IDecoderIO& io, std::uint16_t flags, std::uint32_t size) {
  TBitIn in(io);
  const bool literalTree = flags & 4;
  const bool bigWindow = flags & 2;
  TTree lit, length, distance;
  if (literalTree && !lit.Read(in, 256)) return oeBadTree;
  if (!length.Read(in, 64) || !distance.Read(in, 64)) return oeBadTree;
  const int minMatch = literalTree ? 3 : 2;
  const int lowBits = bigWindow ? 7 : 6;
  TDictionary dict(io, 32768, size);
  while (!dict.Done()) {
    std::uint32_t flag;
    if (!in.Get(1, flag)) return oeInputEnded;
    if (flag) {
      std::uint32_t b;
      if (literalTree) {
        const int s = lit.Decode(in);
        if (s < 0) return oeInputEnded;
        b = static_cast<std::uint32_t>(s);
      } else if (!in.Get(8, b)) {
        return oeInputEnded;
      }
      dict.Literal(static_cast<std::uint8_t>(b));
      continue;
    }
    std::uint32_t low;
    if (!in.Get(lowBits, low)) return oeInputEnded;
    const int high = distance.Decode(in);
    if (high < 0) return oeInputEnded;
    const std::uint32_t dist = (static_cast<std::uint32_t>(high) << lowBits) + low + 1;
    const int lcode = length.Decode(in);
    if (lcode < 0) return oeInputEnded;
    std::uint32_t len = static_cast<std::uint32_t>(lcode + minMatch);
    if (lcode == 63) {
      std::uint32_t extra;
      if (!in.Get(8, extra)) return oeInputEnded;
      len += extra;
    }
    dict.Copy(dist, len);
  }
  dict.Finish();
  return oeOk;
}

}  // namespace zip
