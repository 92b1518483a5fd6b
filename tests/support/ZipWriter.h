// The archive maker of the tests: a tiny zip writer for forged archives (any
// method's bytes, descriptors, broken directories), raw deflate through zlib
// (the peer), text and random contents, whole-file reads and writes and shell
// commands. Shared by the zip, XML and tool tests.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace ztest {

using Bytes = std::string;

// Raw deflate through zlib: windowBits -15 writes no zlib header or trailer, which is what a
// method 8 entry stores. The buffer is compressBound of the input plus slack, so the single
// Z_FINISH call has room for the whole stream and total_out is its length.
inline Bytes Deflate(const Bytes& in, int level = 6, int strategy = Z_DEFAULT_STRATEGY) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy);
  Bytes out(compressBound(static_cast<uLong>(in.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// CRC-32 of the bytes from zlib's start value 0; entries carry it for their uncompressed data.
inline std::uint32_t Crc(const Bytes& b) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(b.data()), static_cast<uInt>(b.size())));
}

// One entry as MakeZip writes it. Data is copied as it stands, so Crc, Size and Method must
// describe it by hand, which is how forged entries are made.
struct TEntry {
  std::string Name;
  Bytes Data;           // as stored (already compressed or encrypted)
  std::uint16_t Method = 0;
  std::uint32_t Crc = 0;
  std::uint32_t Size = 0;  // uncompressed
  std::uint16_t Flags = 0;
  std::uint32_t DosTime = 0x5A210000;  // 2025-01-01 00:00:00
  std::uint32_t ExternalAttr = 0x20;
  bool Descriptor = false;  // sizes after the data (flag bit 3), local sizes zero
  bool DescriptorSignature = true;
  bool Descriptor64 = false;  // 64-bit sizes in the descriptor, the 64-bit marker in the local header
};

// Method 0 keeps the data as is, so its CRC and length describe both the stored and the
// uncompressed form.
inline TEntry Stored(const std::string& name, const Bytes& data) {
  TEntry e;
  e.Name = name;
  e.Data = data;
  e.Crc = Crc(data);
  e.Size = static_cast<std::uint32_t>(data.size());
  return e;
}

// Built on Stored so that Crc and Size stay those of the plain data while Data becomes the
// deflated bytes.
inline TEntry Deflated(const std::string& name, const Bytes& data, int level = 6, int strategy = Z_DEFAULT_STRATEGY) {
  TEntry e = Stored(name, data);
  e.Method = 8;
  e.Data = Deflate(data, level, strategy);
  return e;
}

// Switches for archives damaged or wrapped on purpose; the defaults give a well-formed archive.
struct TArchiveOptions {
  Bytes Prefix;       // an SFX stub before the archive
  Bytes Comment;
  Bytes Trailing;     // junk after the end record
  bool NoEndRecord = false;
  bool NoCentral = false;
  std::int64_t CentralOffsetDelta = 0;  // a wrong central directory offset
  int DuplicateCentral = -1;            // index of an entry whose central record is written twice
};

// Little-endian, as every zip field: Put32(b, 0x0102) appends 02 01 00 00.
inline void Put16(Bytes& b, std::uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// Local headers with their data first, then the central records, then the end record. offsets
// holds where each local header starts, counted from the start of the output, so a Prefix shifts
// them as a self-extracting stub would.
inline Bytes MakeZip(const std::vector<TEntry>& entries, const TArchiveOptions& o = {}) {
  Bytes z = o.Prefix;
  std::vector<std::uint32_t> offsets;
  for (const TEntry& e : entries) {
    offsets.push_back(static_cast<std::uint32_t>(z.size()));
    const std::uint16_t flags = static_cast<std::uint16_t>(e.Flags | (e.Descriptor ? 8 : 0));
    Put32(z, 0x04034B50);
    Put16(z, 20);
    Put16(z, flags);
    Put16(z, e.Method);
    Put32(z, e.DosTime);
    // With a descriptor the local header leaves the CRC zero and the sizes unknown: zero, or all
    // ones when Descriptor64 marks them as held elsewhere.
    const std::uint32_t unknown = e.Descriptor64 ? 0xFFFFFFFF : 0;
    Put32(z, e.Descriptor ? 0 : e.Crc);
    Put32(z, e.Descriptor ? unknown : static_cast<std::uint32_t>(e.Data.size()));
    Put32(z, e.Descriptor ? unknown : e.Size);
    Put16(z, static_cast<std::uint32_t>(e.Name.size()));
    Put16(z, 0);
    z += e.Name;
    z += e.Data;
    // The descriptor repeats the CRC and both sizes after the data; with Descriptor64 each size is
    // 64 bits whose high half is zero.
    if (e.Descriptor) {
      if (e.DescriptorSignature) Put32(z, 0x08074B50);
      Put32(z, e.Crc);
      Put32(z, static_cast<std::uint32_t>(e.Data.size()));
      if (e.Descriptor64) Put32(z, 0);
      Put32(z, e.Size);
      if (e.Descriptor64) Put32(z, 0);
    }
  }
  const std::uint32_t cdStart = static_cast<std::uint32_t>(z.size());
  int records = 0;
  if (!o.NoCentral) {
    for (size_t i = 0; i < entries.size(); i++) {
      const TEntry& e = entries[i];
      // The entry at DuplicateCentral gets two identical central records, and the default -1
      // matches no index. records counts every record written, duplicates included, so the end
      // record agrees with the directory.
      for (int rep = 0; rep < (static_cast<int>(i) == o.DuplicateCentral ? 2 : 1); rep++) {
        records++;
        Put32(z, 0x02014B50);
        Put16(z, 20);
        Put16(z, 20);
        Put16(z, static_cast<std::uint32_t>(e.Flags | (e.Descriptor ? 8 : 0)));
        Put16(z, e.Method);
        Put32(z, e.DosTime);
        Put32(z, e.Crc);
        Put32(z, static_cast<std::uint32_t>(e.Data.size()));
        Put32(z, e.Size);
        Put16(z, static_cast<std::uint32_t>(e.Name.size()));
        Put16(z, 0);
        Put16(z, 0);
        Put16(z, 0);
        Put16(z, 0);
        Put32(z, e.ExternalAttr);
        Put32(z, offsets[i]);
        z += e.Name;
      }
    }
  }
  // Zero when NoCentral, so the end record then points at an empty directory right after the last
  // entry.
  const std::uint32_t cdSize = static_cast<std::uint32_t>(z.size()) - cdStart;
  if (!o.NoEndRecord) {
    Put32(z, 0x06054B50);
    Put16(z, 0);
    Put16(z, 0);
    Put16(z, static_cast<std::uint32_t>(records));
    Put16(z, static_cast<std::uint32_t>(records));
    Put32(z, cdSize);
    // Both disk numbers are zero and the count appears twice. The offset is shifted by
    // CentralOffsetDelta and truncated to 32 bits.
    Put32(z, static_cast<std::uint32_t>(cdStart + o.CentralOffsetDelta));
    Put16(z, static_cast<std::uint32_t>(o.Comment.size()));
    z += o.Comment;
  }
  z += o.Trailing;
  return z;
}

namespace fs = std::filesystem;

// Creates any missing parent folders first.
inline void WriteFile(const std::string& path, const Bytes& data) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

inline Bytes ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

// Runs the command in a subshell with all its output discarded. Answers the exit status, or -1
// when it did not exit normally, as when killed by a signal.
inline int RunShell(const std::string& cmd) {
  const int rc = std::system(("(" + cmd + ") >/dev/null 2>&1").c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Deterministic for a given seed: words are drawn by a seeded Mersenne twister and the result is
// cut to exactly n bytes, so the last word may be partial.
inline Bytes Text(size_t n, unsigned seed = 1) {
  static const char* const words[] = {"epub ", "zip ", "the ", "reader ", "<p>", "</p>\n", "lorvind ", "inflate "};
  std::mt19937 r(seed);
  Bytes b;
  while (b.size() < n) b += words[r() % 8];
  b.resize(n);
  return b;
}

// Each byte is the low eight bits of one generator output; the same seed gives the same bytes.
inline Bytes Random(size_t n, unsigned seed = 2) {
  std::mt19937 r(seed);
  Bytes b(n, '\0');
  for (char& c : b) c = static_cast<char>(r());
  return b;
}

}  // namespace ztest
