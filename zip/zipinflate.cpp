// Inflate (RFC 1951) with a 64-bit bit buffer and one-step table lookups.
//
// Bits are taken from the low end of the bit buffer. In the fast loop eight
// input bytes are loaded at once and the buffer topped up to 56..63 bits,
// enough for a whole match (15 + 5 + 15 + 13 bits) without another refill.
// Near the end of the input the slow path adds single bytes and, once the
// input is used up, zero bytes it counts as padding: a code that needs a
// padding bit is data past the end of the entry and therefore bad data,
// never a repeat of the last byte.
//
// The window is one contiguous buffer: 32 KB of history followed by the
// output area. Matches copy straight inside it; when the area is full the
// new bytes go to the output and the last 32 KB slide to the front. When the
// consumer offers its whole output block, that block is the window instead
// (nothing is copied or slid), until too little of it is left for a match's
// overshoot; the last 32 KB then move to the window and decoding goes on there.
#include "zip/zipinflate.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zip {

namespace {

constexpr std::size_t kWSize = 32768;
constexpr std::size_t kArea = std::size_t(1) << 18;
constexpr std::size_t kSlack = 320;  // a match started below the limit may write 258 + 15 bytes on
constexpr std::size_t kInCap = 65536;
constexpr std::size_t kInSlack = 16;
constexpr std::ptrdiff_t kFastIn = 32;

constexpr int kLitBits = 11;
constexpr int kDistBits = 8;
constexpr int kLenBits = 7;
constexpr std::size_t kLitTableSize = 2048 + 288 * 16;
constexpr std::size_t kDistTableSize = 256 + 32 * 128;

// Table entry: bits 0-7 the bits to drop, 8-11 extra bits (or sub-table index
// bits), 12-15 the kind, 16-31 the value (literal, base, or sub-table start).
// For a length or distance the bits to drop count its extra bits too, so
// that the fast loop consumes code and extra bits in one shift and takes
// the extra bits from a copy of the buffer, off the chain of dependent
// steps that bounds decoding speed. An entry of no kind is a code that
// stands for no symbol.
constexpr std::uint32_t kLit = 0x1000;
constexpr std::uint32_t kLen = 0x2000;  // a length or distance with extra bits
constexpr std::uint32_t kEob = 0x4000;
constexpr std::uint32_t kSub = 0x8000;

constexpr std::uint16_t kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                         193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct TSymbols {
  std::uint32_t Lit[288];
  std::uint32_t Dist[32];
  std::uint32_t CodeLen[19];
};

constexpr TSymbols MakeSymbols() {
  TSymbols t{};
  for (std::uint32_t i = 0; i < 256; i++) t.Lit[i] = kLit | (i << 16);
  t.Lit[256] = kEob;
  for (int i = 0; i < 29; i++) t.Lit[257 + i] = kLen | (std::uint32_t(kLenExtra[i]) << 8) | (std::uint32_t(kLenBase[i]) << 16);
  // 286 and 287 take part in the fixed code but stand for nothing.
  for (int i = 0; i < 30; i++) t.Dist[i] = kLen | (std::uint32_t(kDistExtra[i]) << 8) | (std::uint32_t(kDistBase[i]) << 16);
  for (std::uint32_t i = 0; i < 19; i++) t.CodeLen[i] = kLit | (i << 16);
  return t;
}
constexpr TSymbols kSym = MakeSymbols();

// Bit reversal of a code of up to 15 bits, by bytes.
constexpr std::array<std::uint8_t, 256> MakeReversedBytes() {
  std::array<std::uint8_t, 256> t{};
  for (unsigned i = 0; i < 256; i++) {
    unsigned r = 0;
    for (unsigned b = 0; b < 8; b++) r |= ((i >> b) & 1u) << (7 - b);
    t[i] = static_cast<std::uint8_t>(r);
  }
  return t;
}
constexpr std::array<std::uint8_t, 256> kReversedByte = MakeReversedBytes();

inline std::uint32_t Reverse(std::uint32_t code, int len) {
  const std::uint32_t r = std::uint32_t(kReversedByte[code & 0xFF]) << 8 | kReversedByte[(code >> 8) & 0xFF];
  return r >> (16 - len);
}

enum TBuild { bOk, bIncomplete, bOversubscribed };

// Canonical codes from the lengths; codes longer than tableBits go to
// sub-tables of (longest - tableBits) bits, one per shared prefix. Slots no
// code reaches hold the no-symbol entry. An empty code set (all lengths 0)
// is allowed: a distance table of a block with literals only.
TBuild BuildTable(const std::uint8_t* lens, int n, const std::uint32_t* sym, int tableBits, std::uint32_t* table,
                  bool* single1 = nullptr) {
  int count[16] = {};
  for (int i = 0; i < n; i++) count[lens[i]]++;
  count[0] = 0;
  int left = 1, maxLen = 0;
  for (int len = 1; len <= 15; len++) {
    left = (left << 1) - count[len];
    if (left < 0) return bOversubscribed;
    if (count[len]) maxLen = len;
  }
  const std::uint32_t mainSize = 1u << tableBits;
  if (single1) *single1 = maxLen == 1;
  if (maxLen == 0) {
    std::fill(table, table + mainSize, 0u);
    return bOk;
  }
  int offs[16];
  offs[1] = 0;
  for (int len = 1; len < 15; len++) offs[len + 1] = offs[len] + count[len];
  std::uint16_t sorted[288];
  for (int i = 0; i < n; i++)
    if (lens[i]) sorted[offs[lens[i]]++] = static_cast<std::uint16_t>(i);
  const int subBits = maxLen > tableBits ? maxLen - tableBits : 0;
  std::uint32_t next = mainSize, curPrefix = ~0u, curStart = 0;
  std::uint32_t code = 0;
  int k = 0;
  // The main table is built from its front: the codes of one length take
  // one slot each among the first 2^len, and that front is doubled by a copy
  // before the next length (a slot whose low bits are a shorter code stays
  // that code's). Each slot is written in bulk instead of code by code with
  // a stride; slots no code reaches keep the no-symbol 0.
  std::uint32_t front = 2;
  table[0] = table[1] = 0;
  for (int len = 1; len <= maxLen; len++, code <<= 1) {
    if (len <= tableBits && len > 1) {
      std::memcpy(table + front, table, front * sizeof *table);
      front <<= 1;
    }
    for (int c = 0; c < count[len]; c++, code++) {
      const std::uint32_t e = sym[sorted[k++]];
      const std::uint32_t extra = (e & kLen) ? (e >> 8) & 15 : 0;
      const std::uint32_t rev = Reverse(code, len);
      if (len <= tableBits) {
        table[rev] = e | (std::uint32_t(len) + extra);
        continue;
      }
      const std::uint32_t prefix = rev & (mainSize - 1);
      if (prefix != curPrefix) {
        curPrefix = prefix;
        curStart = next;
        next += 1u << subBits;
        std::fill(table + curStart, table + next, 0u);
        table[prefix] = kSub | (std::uint32_t(subBits) << 8) | (curStart << 16) | std::uint32_t(tableBits);
      }
      const int subLen = len - tableBits;
      for (std::uint32_t i = rev >> tableBits; i < (1u << subBits); i += 1u << subLen)
        table[curStart + i] = e | (std::uint32_t(subLen) + extra);
    }
  }
  for (; front < mainSize; front <<= 1) std::memcpy(table + front, table, front * sizeof *table);
  return left > 0 ? bIncomplete : bOk;
}

inline std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;  // the platform is little-endian, as the bit order wants
}

}  // namespace

int InflateResultCode(TInflateError e) {
  switch (e) {
    case ieOk: return 0;
    case ieBadBlockType: return 2;
    default: return 1;
  }
}

struct TInflater::TState {
  IDecoderIO* Io;
  std::uint8_t* InBuf;
  const std::uint8_t* In;
  const std::uint8_t* InEnd;
  bool InputEnded;
  std::uint64_t BitBuf;
  unsigned BitCnt;
  unsigned PadBits;
  std::uint8_t* Win;
  std::uint8_t* WinEnd;  // flush when the write position reaches it
  std::uint8_t* Out;
  std::uint8_t* FlushFrom;
  std::uint8_t* Lowest;  // the first byte of this entry still in the window
  std::uint64_t* Total;
  std::uint8_t* Own;       // the decoder's window (and slack)
  std::uint8_t* BlockEnd;  // the consumer's block while decoding into it, else null

  // Keeps the unread bytes and asks for more until a fast step's worth is there.
  void RefillInput() {
    const std::size_t have = static_cast<std::size_t>(InEnd - In);
    std::memmove(InBuf, In, have);
    std::size_t n = have;
    while (!InputEnded && n < std::size_t(kFastIn)) {
      const std::size_t got = Io->ReadInput(InBuf + n, kInCap - n);
      if (got == 0) InputEnded = true;
      n += std::min(got, kInCap - n);
    }
    In = InBuf;
    InEnd = InBuf + n;
  }

  void SlowRefill() {
    while (BitCnt < 56) {
      if (In == InEnd && !InputEnded) {
        RefillInput();
        continue;
      }
      if (In < InEnd)
        BitBuf |= std::uint64_t(*In++) << BitCnt;
      else
        PadBits += 8;
      BitCnt += 8;
    }
  }
  bool Overrun() const { return BitCnt < PadBits; }
  std::uint32_t Take(unsigned n) {
    const std::uint32_t v = static_cast<std::uint32_t>(BitBuf & ((std::uint64_t(1) << n) - 1));
    BitBuf >>= n;
    BitCnt -= n;
    return v;
  }

  void FlushWindow() {
    if (BlockEnd) {
      FlushBlock();
      return;
    }
    const std::size_t n = static_cast<std::size_t>(Out - FlushFrom);
    if (n) {
      Io->WriteOutput(FlushFrom, n);
      *Total += n;
    }
    const std::size_t used = static_cast<std::size_t>(Out - Win);
    if (used > kWSize) {
      const std::size_t shift = used - kWSize;
      std::memmove(Win, Out - kWSize, kWSize);
      Out -= shift;
      Lowest = static_cast<std::size_t>(Lowest - Win) > shift ? Lowest - shift : Win;
    }
    FlushFrom = Out;
  }

  // Decoding into the consumer's block: report what was written; the next
  // stretch ends an area further on, or kSlack before the block's end,
  // where a match may no longer start. There the decoder's own window takes
  // over with the last 32 KB of history.
  void FlushBlock() {
    const std::size_t n = static_cast<std::size_t>(Out - FlushFrom);
    if (n) {
      Io->Placed(n);
      *Total += n;
    }
    FlushFrom = Out;
    if (BlockEnd - Out > std::ptrdiff_t(kSlack)) {
      WinEnd = std::min(Out + kArea, BlockEnd - kSlack);
      return;
    }
    const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(Out - Lowest), kWSize);
    std::memcpy(Own, Out - keep, keep);
    Win = Lowest = Own;
    Out = FlushFrom = Own + keep;
    WinEnd = Own + kWSize + kArea;
    BlockEnd = nullptr;
  }
};

TInflater::TInflater()
    : FIn(new std::uint8_t[kInCap + kInSlack]),
      FWin(new std::uint8_t[kWSize + kArea + kSlack]),
      FLitTable(new std::uint32_t[kLitTableSize]),
      FDistTable(new std::uint32_t[kDistTableSize]),
      FFixedLit(new std::uint32_t[1u << kLitBits]),
      FFixedDist(new std::uint32_t[1u << kDistBits]) {
  std::uint8_t lens[288];
  std::fill(lens, lens + 144, 8);
  std::fill(lens + 144, lens + 256, 9);
  std::fill(lens + 256, lens + 280, 7);
  std::fill(lens + 280, lens + 288, 8);
  BuildTable(lens, 288, kSym.Lit, kLitBits, FFixedLit.get());
  std::fill(lens, lens + 30, 5);
  BuildTable(lens, 30, kSym.Dist, kDistBits, FFixedDist.get());  // incomplete by design
}

TInflater::~TInflater() = default;

TInflateError TInflater::Inflate(IDecoderIO& io) {
  TState s{};
  s.Io = &io;
  s.InBuf = FIn.get();
  s.In = s.InEnd = s.InBuf;
  s.Own = s.Win = FWin.get();
  s.WinEnd = s.Win + kWSize + kArea;
  std::size_t blockSize = 0;
  if (std::uint8_t* block = io.OutputBlock(blockSize); block && blockSize > 2 * kSlack) {
    s.Win = block;
    s.BlockEnd = block + blockSize;
    s.WinEnd = std::min(block + kArea, s.BlockEnd - kSlack);
  }
  // Lowest marks where this entry begins, so a match can never reach the
  // bytes an earlier entry left in the reused window.
  s.Out = s.FlushFrom = s.Lowest = s.Win;
  FTotalOut = 0;
  s.Total = &FTotalOut;
  bool last = false;
  while (!last) {
    const TInflateError e = DecodeBlock(s, last);
    if (e != ieOk) return e;
  }
  s.FlushWindow();
  return ieOk;
}

TInflateError TInflater::DecodeBlock(TState& s, bool& last) {
  s.SlowRefill();
  last = s.Take(1);
  const std::uint32_t type = s.Take(2);
  if (s.Overrun()) return ieInputEnded;
  switch (type) {
    case 0: return Stored(s);
    case 1: return Codes(s, FFixedLit.get(), kLitBits, FFixedDist.get(), kDistBits);
    case 2: return Dynamic(s);
    default: return ieBadBlockType;
  }
}

// A stored block starts at a byte boundary; the bytes still in the bit
// buffer come first, then the input is copied straight through.
TInflateError TInflater::Stored(TState& s) {
  s.Take(s.BitCnt & 7);
  s.SlowRefill();
  std::uint32_t len = s.Take(16);
  const std::uint32_t nlen = s.Take(16);
  if (s.Overrun()) return ieInputEnded;
  if (len != (~nlen & 0xFFFF)) return ieStoredLength;
  while (len && s.BitCnt >= s.PadBits + 8) {
    if (s.Out >= s.WinEnd) s.FlushWindow();
    *s.Out++ = static_cast<std::uint8_t>(s.Take(8));
    len--;
  }
  // The bit buffer is empty now, but bits past its count may still hold a
  // look-ahead of the next input byte, which the copy below skips over. Left
  // in place, they would be or-ed into the next block header read after
  // this block, decoding it wrongly while reporting success.
  if (len) s.BitBuf = 0;
  while (len) {
    if (s.In == s.InEnd) {
      if (s.InputEnded || s.PadBits) return ieInputEnded;
      s.RefillInput();
      continue;
    }
    if (s.Out >= s.WinEnd) s.FlushWindow();
    const std::size_t n = std::min({std::size_t(len), std::size_t(s.InEnd - s.In), std::size_t(s.WinEnd - s.Out)});
    std::memcpy(s.Out, s.In, n);
    s.Out += n;
    s.In += n;
    len -= static_cast<std::uint32_t>(n);
  }
  return ieOk;
}

namespace {

// One symbol through a table in the slow path (the bits are there or padded).
inline std::uint32_t SlowSymbol(std::uint64_t& bitbuf, unsigned& bitcnt, const std::uint32_t* t, int bits) {
  std::uint32_t e = t[bitbuf & ((1u << bits) - 1)];
  if (e & kSub) {
    bitbuf >>= bits;
    bitcnt -= bits;
    e = t[(e >> 16) + (bitbuf & ((1u << ((e >> 8) & 15)) - 1))];
  }
  const unsigned code = (e & 0xFF) - ((e & kLen) ? (e >> 8) & 15 : 0);  // the extra bits stay for Take
  bitbuf >>= code;
  bitcnt -= code;
  return e;
}

}  // namespace

// The code-length code comes first (its lengths in a fixed, scrambled
// order), then the lengths of both codes as one sequence: a repeat may run
// from the literal/length lengths into the distance lengths.
TInflateError TInflater::Dynamic(TState& s) {
  s.SlowRefill();
  const unsigned nlit = s.Take(5) + 257, ndist = s.Take(5) + 1, ncode = s.Take(4) + 4;
  if (s.Overrun()) return ieInputEnded;
  if (nlit > 286 || ndist > 30) return ieTooManyCodes;
  std::uint8_t lens[320] = {};
  // Up to 19 lengths of 3 bits are 57 bits, one more than a refill promises:
  // read them in two halves with a refill between.
  s.SlowRefill();
  for (unsigned i = 0; i < ncode && i < 10; i++) lens[kOrder[i]] = static_cast<std::uint8_t>(s.Take(3));
  s.SlowRefill();
  for (unsigned i = 10; i < ncode; i++) lens[kOrder[i]] = static_cast<std::uint8_t>(s.Take(3));
  if (s.Overrun()) return ieInputEnded;
  std::uint32_t* clTable = FDistTable.get();  // free until the distance table is built
  bool single1 = false;
  if (BuildTable(lens, 19, kSym.CodeLen, kLenBits, clTable, &single1) != bOk && !single1) return ieBadCodeLengths;
  std::uint8_t all[320] = {};
  unsigned n = 0;
  while (n < nlit + ndist) {
    s.SlowRefill();
    const std::uint32_t e = SlowSymbol(s.BitBuf, s.BitCnt, clTable, kLenBits);
    if (!(e & kLit)) return ieBadCodeLengths;
    const unsigned sym = e >> 16;
    if (sym < 16) {
      all[n++] = static_cast<std::uint8_t>(sym);
    } else {
      unsigned rep;
      std::uint8_t val = 0;
      if (sym == 16) {
        if (n == 0) return ieBadRepeat;
        val = all[n - 1];
        rep = 3 + s.Take(2);
      } else if (sym == 17) {
        rep = 3 + s.Take(3);
      } else {
        rep = 11 + s.Take(7);
      }
      if (n + rep > nlit + ndist) return ieBadRepeat;
      std::fill(all + n, all + n + rep, val);
      n += rep;
    }
    if (s.Overrun()) return ieInputEnded;
  }
  if (all[256] == 0) return ieNoEndCode;
  const TBuild lb = BuildTable(all, static_cast<int>(nlit), kSym.Lit, kLitBits, FLitTable.get(), &single1);
  if (lb == bOversubscribed || (lb == bIncomplete && !single1)) return ieBadCodeLengths;
  const TBuild db = BuildTable(all + nlit, static_cast<int>(ndist), kSym.Dist, kDistBits, FDistTable.get(), &single1);
  if (db == bOversubscribed || (db == bIncomplete && !single1)) return ieBadCodeLengths;
  return Codes(s, FLitTable.get(), kLitBits, FDistTable.get(), kDistBits);
}

namespace {

// Copies a match inside the window. Whole words are moved when the source
// lies at least a word behind; a closer source repeats a short pattern: each
// step reads a word but only its first dist bytes are already right, so it
// moves on by dist and the next step overwrites the rest (distance 1 is a
// run of one byte). The word copies may write up to 31 bytes past the end,
// into the window's slack.
inline std::uint8_t* CopyMatch(std::uint8_t* out, std::uint32_t dist, std::uint32_t len) {
  const std::uint8_t* src = out - dist;
  std::uint8_t* end = out + len;
  if (dist >= 16) {
    std::memcpy(out, src, 16);
    std::memcpy(out + 16, src + 16, 16);
    out += 32;
    src += 32;
    while (out < end) {
      std::memcpy(out, src, 16);
      out += 16;
      src += 16;
    }
  } else if (dist >= 8) {
    do {
      std::memcpy(out, src, 8);
      out += 8;
      src += 8;
    } while (out < end);
  } else if (dist == 1) {
    std::memset(out, *src, len);
  } else {
    do {
      std::uint64_t w;
      std::memcpy(&w, out - dist, 8);
      std::memcpy(out, &w, 8);
      out += dist;
    } while (out < end);
  }
  return end;
}

}  // namespace

TInflateError TInflater::Codes(TState& s, const std::uint32_t* lit, int litBits, const std::uint32_t* dist,
                               int distBits) {
  const std::uint64_t litMask = (1u << litBits) - 1, distMask = (1u << distBits) - 1;
  for (;;) {
    if (s.Out >= s.WinEnd) s.FlushWindow();
    if (s.InEnd - s.In < kFastIn && !s.InputEnded) s.RefillInput();
    if (s.InEnd - s.In >= kFastIn) {
      // Fast path: locals in registers, input known to hold 32 more bytes.
      const std::uint8_t* in = s.In;
      const std::uint8_t* const inLimit = s.InEnd - kFastIn;
      std::uint64_t bitbuf = s.BitBuf;
      unsigned bitcnt = s.BitCnt;
      std::uint8_t* out = s.Out;
      std::uint8_t* const outLimit = s.WinEnd;
      TInflateError err = ieOk;
      bool endOfBlock = false;
#define REFILL()                                \
  do {                                          \
    bitbuf |= Load64(in) << bitcnt;             \
    in += (63 - bitcnt) >> 3;                   \
    bitcnt |= 56;                               \
  } while (0)
#define DROP(n)         \
  do {                  \
    unsigned n_ = (n);  \
    bitbuf >>= n_;      \
    bitcnt -= n_;       \
  } while (0)
      // The next literal/length entry is looked up before a match is
      // copied, so that the lookup overlaps the copy.
      REFILL();
      std::uint32_t e = lit[bitbuf & litMask];
      while (in <= inLimit && out < outLimit) {
        if (e & kLit) {
          // Up to three literals fit in the bits of one refill.
          DROP(e & 0xFF);
          *out++ = static_cast<std::uint8_t>(e >> 16);
          e = lit[bitbuf & litMask];
          if (e & kLit) {
            DROP(e & 0xFF);
            *out++ = static_cast<std::uint8_t>(e >> 16);
            e = lit[bitbuf & litMask];
            if (e & kLit) {
              DROP(e & 0xFF);
              *out++ = static_cast<std::uint8_t>(e >> 16);
              REFILL();
              e = lit[bitbuf & litMask];
              continue;
            }
          }
          REFILL();
        }
        if (e & kSub) {
          DROP(e & 0xFF);
          e = lit[(e >> 16) + (bitbuf & ((1u << ((e >> 8) & 15)) - 1))];
        }
        std::uint64_t saved = bitbuf;
        DROP(e & 0xFF);
        if (e & kLit) {
          *out++ = static_cast<std::uint8_t>(e >> 16);
          REFILL();
          e = lit[bitbuf & litMask];
          continue;
        }
        if (!(e & kLen)) {
          if (e & kEob)
            endOfBlock = true;
          else
            err = ieBadSymbol;
          break;
        }
        unsigned total = e & 0xFF, extra = (e >> 8) & 15;
        const std::uint32_t len =
            (e >> 16) + static_cast<std::uint32_t>((saved & ((std::uint64_t(1) << total) - 1)) >> (total - extra));
        e = dist[bitbuf & distMask];
        if (e & kSub) {
          DROP(e & 0xFF);
          e = dist[(e >> 16) + (bitbuf & ((1u << ((e >> 8) & 15)) - 1))];
        }
        if (!(e & kLen)) {
          DROP(e & 0xFF);
          err = ieBadSymbol;
          break;
        }
        saved = bitbuf;
        DROP(e & 0xFF);
        total = e & 0xFF;
        extra = (e >> 8) & 15;
        const std::uint32_t d =
            (e >> 16) + static_cast<std::uint32_t>((saved & ((std::uint64_t(1) << total) - 1)) >> (total - extra));
        if (d > static_cast<std::size_t>(out - s.Lowest)) {
          err = ieDistanceTooFar;
          break;
        }
        REFILL();
        e = lit[bitbuf & litMask];
        out = CopyMatch(out, d, len);
      }
#undef REFILL
#undef DROP
      s.In = in;
      s.BitBuf = bitbuf;
      s.BitCnt = bitcnt;
      s.Out = out;
      if (err != ieOk) return err;
      if (endOfBlock) return ieOk;
      continue;
    }
    // Slow path: the last bytes of the input, one symbol at a time.
    s.SlowRefill();
    std::uint32_t e = SlowSymbol(s.BitBuf, s.BitCnt, lit, litBits);
    if (s.Overrun()) return ieInputEnded;
    if (e & kLit) {
      *s.Out++ = static_cast<std::uint8_t>(e >> 16);
      continue;
    }
    if (!(e & kLen)) return (e & kEob) ? ieOk : ieBadSymbol;
    const std::uint32_t len = (e >> 16) + s.Take((e >> 8) & 15);
    s.SlowRefill();
    e = SlowSymbol(s.BitBuf, s.BitCnt, dist, distBits);
    if (!(e & kLen)) return s.Overrun() ? ieInputEnded : ieBadSymbol;
    const std::uint32_t d = (e >> 16) + s.Take((e >> 8) & 15);
    if (s.Overrun()) return ieInputEnded;
    if (d > static_cast<std::size_t>(s.Out - s.Lowest)) return ieDistanceTooFar;
    s.Out = CopyMatch(s.Out, d, len);
  }
}

}  // namespace zip
