// Shrunk, reduced and imploded entries, made by the test encoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "host/rtl/files.h"
#include "tests/tools/ZipOldEncoders.h"
#include "tests/zip/ZipFixture.h"
#include "zip/ZWKUnZip.h"
#include "zip/zipexplode.h"

using namespace ztest;
using host::AnsiString;

namespace {

TEntry Old(const std::string& name, const Bytes& plain, const Bytes& packed, std::uint16_t method,
           std::uint16_t flags = 0) {
  TEntry e = Stored(name, plain);
  e.Data = packed;
  e.Method = method;
  e.Flags = flags;
  return e;
}

// Text with long repeats (long matches, escapes) and some noise.
Bytes Sample() {
  Bytes b = Text(60000, 12);
  b += Bytes(700, 'r');
  b += Random(3000, 13);
  b += Bytes(1, static_cast<char>(144)) + "after an escape byte" + Bytes(3, static_cast<char>(144));
  b += Text(60000, 12);
  return b;
}

struct TMemIO : zip::IDecoderIO {
  explicit TMemIO(const Bytes& in) : In(in) {}
  std::size_t ReadInput(std::uint8_t* dst, std::size_t max) override {
    const std::size_t n = std::min(max, In.size() - Pos);
    std::memcpy(dst, In.data() + Pos, n);
    Pos += n;
    return n;
  }
  void WriteOutput(const std::uint8_t* p, std::size_t n) override {
    Out.append(reinterpret_cast<const char*>(p), n);
    if (Out.size() > 10000000) throw std::runtime_error("runaway output");
  }
  const Bytes& In;
  std::size_t Pos = 0;
  Bytes Out;
};

}  // namespace

TEST(OldMethods, DecodeToTheStoredCrc) {
  TTempDir t;
  const Bytes data = Sample();
  std::vector<TEntry> entries = {Old("shrunk.txt", data, ztools::Shrink(data), 1)};
  for (int factor = 1; factor <= 4; factor++)
    entries.push_back(Old("reduced" + std::to_string(factor) + ".txt", data, ztools::Reduce(data, factor),
                          static_cast<std::uint16_t>(1 + factor)));
  for (bool big : {false, true})
    for (bool lit : {false, true})
      entries.push_back(Old(std::string("imploded-") + (big ? "8k" : "4k") + (lit ? "-lit" : "") + ".txt", data,
                            ztools::Implode(data, big, lit), 6, ztools::ImplodeFlags(big, lit)));
  entries.push_back(Old("empty-shrunk.txt", "", ztools::Shrink(""), 1));
  WriteFile(t / "old.zip", MakeZip(entries));
  TUnzipper z;
  z->SetZipName(t / "old.zip");
  z->SetDestDir(t / "out");
  z->DoAll = true;
  std::vector<int> bad;
  z->OnBadCRC = [&](host::TObject*, std::uint32_t, std::uint32_t, int i) { bad.push_back(i); };
  EXPECT_EQ(z->UnZip(), static_cast<int>(entries.size()));
  EXPECT_TRUE(bad.empty());
  for (const TEntry& e : entries) EXPECT_EQ(ReadFile(t / ("out/" + e.Name)), e.Name == "empty-shrunk.txt" ? "" : data) << e.Name;
  // Debian's unzip reads shrunk and imploded entries (not reduced ones): it
  // must agree that the encoders write the real formats.
  EXPECT_EQ(RunShell("unzip -tq " + t / "old.zip" + " shrunk.txt imploded-*"), 0);
}

TEST(OldMethods, MalformedStreamsEndCleanly) {
  const Bytes data = Text(20000, 3);
  // Control code 256,1 six times: codes would grow past 13 bits.
  Bytes wide;
  {
    std::uint32_t acc = 0;
    int n = 0, size = 9;
    auto put = [&](std::uint32_t v) {
      for (int i = 0; i < size; i++) {
        acc |= ((v >> i) & 1u) << n;
        if (++n == 8) wide += static_cast<char>(acc), acc = 0, n = 0;
      }
    };
    put('a');
    for (int i = 0; i < 6; i++) {
      put(256);
      put(1);
      size++;
    }
    put('b');
    wide += static_cast<char>(acc);
  }
  // A megabyte of nothing but partial clears: each must cost what it frees,
  // not a walk over the whole table (that took a minute here).
  Bytes clears;
  {
    std::uint32_t acc = 0;
    int n = 0;
    auto put = [&](std::uint32_t v) {
      for (int i = 0; i < 9; i++) {
        acc |= ((v >> i) & 1u) << n;
        if (++n == 8) clears += static_cast<char>(acc), acc = 0, n = 0;
      }
    };
    put('a');
    while (clears.size() < (1u << 20)) {
      put(256);
      put(2);
    }
  }
  // A tree description whose lengths count 65 codes.
  Bytes tree65 = Bytes(1, '\x04') + "\xf5\xf5\xf5\xf5" + Bytes(1, '\x00');
  Bytes explode65 = tree65 + tree65 + Random(100);
  const Bytes shrunk = ztools::Shrink(data), reduced = ztools::Reduce(data, 3), imploded = ztools::Implode(data, true, true);
  struct {
    const char* Name;
    int Method;
    Bytes In;
    zip::TOldMethodError Want;  // oeOk here: only "no crash, no runaway"
  } cases[] = {
      {"shrink wider than 13 bits", 1, wide, zip::oeBadCodeSize},
      {"explode tree of 65 codes", 6, explode65, zip::oeBadTree},
      {"reduce cut short", 4, reduced.substr(0, reduced.size() / 2), zip::oeInputEnded},
      {"explode cut short", 6, imploded.substr(0, imploded.size() / 2), zip::oeInputEnded},
      {"explode tree cut short", 6, imploded.substr(0, 3), zip::oeBadTree},
      {"shrink cut short", 1, shrunk.substr(0, shrunk.size() / 2), zip::oeOk},
      {"shrink of partial clears only", 1, clears, zip::oeOk},
      {"shrink noise", 1, Random(5000, 1), zip::oeOk},
      {"reduce noise", 5, Random(5000, 2), zip::oeOk},
      {"explode noise", 6, Random(5000, 3), zip::oeOk},
  };
  for (const auto& c : cases) {
    TMemIO io(c.In);
    zip::TOldMethodError e = zip::oeOk;
    ASSERT_NO_THROW({
      if (c.Method == 1) e = zip::UnShrink(io);
      else if (c.Method < 6) e = zip::UnReduce(io, c.Method - 1, static_cast<std::uint32_t>(data.size()));
      else e = zip::Explode(io, 6, static_cast<std::uint32_t>(data.size()));
    }) << c.Name;
    if (c.Want != zip::oeOk) {
      EXPECT_EQ(e, c.Want) << c.Name;
    }
    EXPECT_LE(io.Out.size(), 10000000u) << c.Name;
  }
}

// Through the component a damaged old entry is a bad CRC, and the run goes on.
TEST(OldMethods, DamagedEntryFailsItsCheck) {
  TTempDir t;
  const Bytes data = Text(30000, 4);
  Bytes imploded = ztools::Implode(data, false, false);
  imploded.resize(imploded.size() - 40);
  WriteFile(t / "d.zip", MakeZip({Old("a.txt", data, imploded, 6), Old("b.txt", data, ztools::Reduce(data, 2), 3)}));
  TUnzipper z;
  z->SetZipName(t / "d.zip");
  z->ReadZip();
  EXPECT_FALSE(z->FileIsOK(0));
  EXPECT_TRUE(z->FileIsOK(1));
  EXPECT_EQ(z->CompressMethodStr(0), "IMP");
  EXPECT_EQ(z->CompressMethodStr(1), "RED2");
}

// Hand-written shrink streams of 9-bit codes (256 then 2 is a partial clear).
TEST(OldMethods, ShrinkCodeTables) {
  auto pack = [](std::initializer_list<std::uint32_t> codes) {
    Bytes in;
    std::uint32_t acc = 0;
    int n = 0;
    for (std::uint32_t code : codes)
      for (int i = 0; i < 9; i++) {
        acc |= ((code >> i) & 1u) << n;
        if (++n == 8) in += static_cast<char>(acc), acc = 0, n = 0;
      }
    return in + static_cast<char>(acc);
  };
  struct {
    const char* Name;
    Bytes In;
    Bytes Want;
  } cases[] = {
      // A code that arrives before it is defined stands for the previous
      // string plus that string's first byte (97, 257 = "a" + "a", 97).
      {"code defined by itself", pack({97, 257, 97}), "aaaa"},
      // The first clear keeps 258 ("bc") and 260 ("bcd") and frees the codes
      // below them; the second, with 260 still in use above the next free
      // code, must keep 258, the string 260 is built on.
      {"clear with codes in use above the next free one",
       pack({97, 98, 99, 258, 100, 260, 101, 256, 2, 102, 256, 2, 258}), "abcbcdbcdefbc"},
  };
  for (const auto& c : cases) {
    TMemIO io(c.In);
    EXPECT_EQ(zip::UnShrink(io), zip::oeOk) << c.Name;
    EXPECT_EQ(io.Out, c.Want) << c.Name;
  }
}
