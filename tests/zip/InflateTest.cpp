#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/zip/ZipFixture.h"
#include "zip/zipcrc.h"
#include "zip/zipinflate.h"

using namespace ztest;

namespace {

struct TMemIO : zip::IDecoderIO {
  TMemIO(const Bytes& in, size_t chunk) : In(in), Chunk(chunk) {}
  std::size_t ReadInput(std::uint8_t* dst, std::size_t max) override {
    const size_t n = std::min({max, Chunk, In.size() - Pos});
    std::memcpy(dst, In.data() + Pos, n);
    Pos += n;
    return n;
  }
  void WriteOutput(const std::uint8_t* p, std::size_t n) override { Out.append(reinterpret_cast<const char*>(p), n); }
  // With a block, the decoder writes into it; what it reports placed joins
  // the output as WriteOutput's bytes do, so both ways must give one result.
  std::uint8_t* OutputBlock(std::size_t& size) override {
    size = Block.size();
    return size ? reinterpret_cast<std::uint8_t*>(Block.data()) : nullptr;
  }
  void Placed(std::size_t n) override {
    EXPECT_LE(Taken + n, Block.size());
    Out.append(Block, Taken, n);
    Taken += n;
  }
  const Bytes& In;
  size_t Chunk, Pos = 0;
  Bytes Out, Block;
  size_t Taken = 0;
};

zip::TInflateError Inflate(zip::TInflater& inf, const Bytes& in, Bytes& out, size_t chunk = 16000, size_t block = 0) {
  TMemIO io(in, chunk);
  io.Block.assign(block, '\0');
  const auto e = inf.Inflate(io);
  out = io.Out;
  return e;
}

// Writes deflate bits LSB first; Huffman codes go MSB first.
struct TBits {
  Bytes B;
  std::uint32_t Acc = 0;
  int N = 0;
  void Put(std::uint32_t v, int n) {
    for (int i = 0; i < n; i++) Bit((v >> i) & 1);
  }
  void Code(std::uint32_t code, int len) {
    for (int i = len - 1; i >= 0; i--) Bit((code >> i) & 1);
  }
  void Bit(int b) {
    Acc |= std::uint32_t(b) << N;
    if (++N == 8) {
      B += static_cast<char>(Acc);
      Acc = 0;
      N = 0;
    }
  }
  Bytes Done() {
    if (N) B += static_cast<char>(Acc);
    N = 0;
    Acc = 0;
    return B;
  }
  // Fixed-code literal/length symbol.
  void Fixed(int sym) {
    if (sym < 144) Code(0x30 + sym, 8);
    else if (sym < 256) Code(0x190 + sym - 144, 9);
    else if (sym < 280) Code(sym - 256, 7);
    else Code(0xC0 + sym - 280, 8);
  }
  // A dynamic header whose code-length code gives each of 0..15 four bits.
  void Dynamic(const std::vector<int>& lit, const std::vector<int>& dist) {
    Put(static_cast<std::uint32_t>(lit.size() - 257), 5);
    Put(static_cast<std::uint32_t>(dist.size() - 1), 5);
    Put(15, 4);
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    for (int s : order) Put(s < 16 ? 4 : 0, 3);
    for (int l : lit) Code(static_cast<std::uint32_t>(l), 4);
    for (int l : dist) Code(static_cast<std::uint32_t>(l), 4);
  }
};

}  // namespace

TEST(Inflate, DecodesWhatZlibWritesAtEveryLevelAndStrategy) {
  const Bytes kinds[] = {Text(300000, 3), Random(70000, 4), Bytes(100000, 'x'), Text(10, 5), Bytes()};
  const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
  zip::TInflater inf;  // one decoder for all: its window is reused
  for (const Bytes& data : kinds)
    for (int level = 0; level <= 9; level++)
      for (int strategy : strategies) {
        const Bytes c = Deflate(data, level, strategy);
        for (size_t chunk : {size_t(16000), size_t(7)}) {
          Bytes out;
          ASSERT_EQ(Inflate(inf, c, out, chunk), zip::ieOk) << level << " " << strategy << " " << chunk;
          ASSERT_EQ(out, data) << level << " " << strategy << " " << chunk;
        }
        // Into a block of the exact size, a larger one, and ones too small,
        // where the decoder goes on in its own window with the history
        // the block held.
        for (size_t block : {data.size(), data.size() + 1000, data.size() - data.size() / 2, data.size() * 9 / 10,
                             data.size() - 300, size_t(700)}) {
          if (block > data.size() + 1000) continue;   // the size minus 300 of a short text
          Bytes out;
          ASSERT_EQ(Inflate(inf, c, out, 16000, block), zip::ieOk) << level << " " << strategy << " " << block;
          ASSERT_EQ(out, data) << level << " " << strategy << " " << block;
        }
      }
}

TEST(Inflate, CraftedStreams) {
  TBits run;  // 'a', then a match of 258 at distance 1, in a fixed block
  run.Put(1, 1);
  run.Put(1, 2);
  run.Fixed('a');
  run.Fixed(285);
  run.Code(0, 5);
  run.Fixed(256);
  TBits far;  // a match reaching before the first byte
  far.Put(1, 1);
  far.Put(1, 2);
  far.Fixed('a');
  far.Fixed(257);
  far.Code(1, 5);
  far.Fixed(256);
  TBits noEnd;  // a fixed block that never ends: the input runs out
  noEnd.Put(1, 1);
  noEnd.Put(1, 2);
  for (int i = 0; i < 5; i++) noEnd.Fixed('b');
  TBits tooMany;  // 287 literal/length codes
  tooMany.Put(1, 1);
  tooMany.Put(2, 2);
  tooMany.Put(30, 5);
  tooMany.Put(0, 16);
  std::vector<int> lit(258, 0);
  lit['a'] = 1;
  lit[256] = 2;
  lit[257] = 2;
  TBits incomplete, complete, single;
  for (TBits* b : {&incomplete, &complete, &single}) {
    b->Put(1, 1);
    b->Put(2, 2);
  }
  incomplete.Dynamic(lit, {1, 2});  // distance codes leave a quarter unassigned
  complete.Dynamic(lit, {1, 1});
  single.Dynamic(lit, {1});  // one distance code of one bit is allowed
  for (TBits* b : {&complete, &single}) {
    b->Code(0, 1);  // 'a'
    b->Code(2, 2);  // end of block
  }
  incomplete.Code(0, 1);
  struct {
    const char* Name;
    Bytes In;
    zip::TInflateError Want;
    Bytes Out;
  } cases[] = {
      {"empty stored block", Bytes("\x01\x00\x00\xff\xff", 5), zip::ieOk, ""},
      {"stored complement wrong", Bytes("\x01\x00\x00\x00\x00", 5), zip::ieStoredLength, ""},
      {"stored data cut short", Bytes("\x01\x05\x00\xfa\xff" "ab", 7), zip::ieInputEnded, ""},
      {"block type 3", Bytes("\x07\x00", 2), zip::ieBadBlockType, ""},
      {"distance 1 length 258", run.Done(), zip::ieOk, "a" + Bytes(258, 'a')},
      {"distance before the start", far.Done(), zip::ieDistanceTooFar, ""},
      {"input ends inside a block", noEnd.Done(), zip::ieInputEnded, ""},
      {"287 literal/length codes", tooMany.Done(), zip::ieTooManyCodes, ""},
      {"incomplete distance code", incomplete.Done(), zip::ieBadCodeLengths, ""},
      {"complete dynamic block", complete.Done(), zip::ieOk, "a"},
      {"single one-bit distance code", single.Done(), zip::ieOk, "a"},
      {"nothing at all", Bytes(), zip::ieInputEnded, ""},
  };
  zip::TInflater inf;
  for (const auto& c : cases) {
    Bytes out;
    EXPECT_EQ(Inflate(inf, c.In, out), c.Want) << c.Name;
    if (c.Want == zip::ieOk) {
      EXPECT_EQ(out, c.Out) << c.Name;
    }
  }
}

// The decoder keeps its window between entries; a match must never reach
// into what the previous entry left there.
TEST(Inflate, WindowNeverShowsAnEarlierEntry) {
  zip::TInflater inf;
  Bytes out;
  ASSERT_EQ(Inflate(inf, Deflate(Text(50000)), out), zip::ieOk);
  TBits b;
  b.Put(1, 1);
  b.Put(1, 2);
  b.Fixed(257);
  b.Code(3, 5);  // distance 4 with nothing written yet
  b.Fixed(256);
  const Bytes early = b.Done();
  EXPECT_EQ(Inflate(inf, early, out), zip::ieDistanceTooFar);
  // Nor before the start of a caller's block.
  EXPECT_EQ(Inflate(inf, early, out, 16000, 4096), zip::ieDistanceTooFar);
}

TEST(Inflate, EveryTruncationIsReportedAsSuch) {
  const Bytes full = Deflate(Text(20000, 9));
  zip::TInflater inf;
  for (size_t cut = 0; cut < full.size(); cut += 97) {
    Bytes out;
    EXPECT_NE(Inflate(inf, full.substr(0, cut), out), zip::ieOk) << cut;
  }
}

TEST(Crc32, AgreesWithZlib) {
  const Bytes data = Random(5000, 7);
  for (size_t off : {0, 1, 3, 8})
    for (size_t len : {0, 1, 15, 16, 63, 64, 127, 128, 129, 255, 256, 257, 320, 1000, 1023, 1024, 1025, 4096, 4991}) {
      const Bytes part = data.substr(off, len);
      EXPECT_EQ(zip::Crc32(0, part.data(), part.size()), Crc(part)) << off << " " << len;
    }
  // Chained calls equal one call over the whole.
  const std::uint32_t first = zip::Crc32(0, data.data(), 1234);
  EXPECT_EQ(zip::Crc32(first, data.data() + 1234, data.size() - 1234), Crc(data));
}

// A dynamic header with all 19 code-length codes needs 57 bits after its
// first 14; a block starting at bit 7 of a byte left one bit short.
TEST(Inflate, NineteenCodeLengthCodesAtEveryBitPosition) {
  std::vector<int> lit(258, 0);
  lit['a'] = 1;
  lit[256] = 2;
  lit[257] = 2;
  zip::TInflater inf;
  // 9-bit literals shift where the dynamic block starts, one bit at a time.
  for (int shift = 0; shift < 8; shift++) {
    TBits b;
    b.Put(0, 1);
    b.Put(1, 2);
    for (int i = 0; i < shift; i++) b.Fixed(200);
    b.Fixed(256);
    b.Put(1, 1);
    b.Put(2, 2);
    b.Dynamic(lit, {1, 1});
    b.Code(0, 1);
    b.Code(2, 2);
    Bytes out;
    EXPECT_EQ(Inflate(inf, b.Done(), out), zip::ieOk) << shift;
    EXPECT_EQ(out, Bytes(static_cast<size_t>(shift), '\xC8') + "a") << shift;
  }
}

// A stored block after a block the fast loop decoded: the loop's look-ahead
// bits must not leak into the header of the block after the stored one.
TEST(Inflate, BlockAfterAStoredBlockReadsItsOwnHeader) {
  std::vector<int> lit(258, 0);
  lit['a'] = 2;
  lit['b'] = 2;
  lit[256] = 1;  // a one-bit end code leaves the fast loop with a full bit buffer
  lit[257] = 0;
  zip::TInflater inf;
  for (int n = 160; n < 176; n++) {
    TBits b;
    b.Put(0, 1);
    b.Put(2, 2);
    b.Dynamic(lit, {1, 1});
    Bytes want;
    for (int i = 0; i < n; i++) {
      b.Code(i % 3 ? 2 : 3, 2);  // 'a' is 10, 'b' is 11
      want += i % 3 ? 'a' : 'b';
    }
    b.Code(0, 1);
    b.Put(0, 1);  // a stored block of 64 bytes of 0xFF
    b.Put(0, 2);
    Bytes s = b.Done();
    s += Bytes("\x40\x00\xbf\xff", 4) + Bytes(64, '\xff');
    TBits tail;  // the last block: fixed, 'z'
    tail.Put(1, 1);
    tail.Put(1, 2);
    tail.Fixed('z');
    tail.Fixed(256);
    s += tail.Done();
    want += Bytes(64, '\xff') + "z";
    Bytes out;
    EXPECT_EQ(Inflate(inf, s, out), zip::ieOk) << n;
    EXPECT_EQ(out, want) << n;
  }
}
