/*
 * Builds a zip archive in a single string. Add writes each entry's local header and data at once
 * and keeps its name, CRC, sizes, method and offset; Finish then appends the central directory
 * from those records and the end record, hands the string over and leaves the writer empty. Every
 * entry carries the same fixed time stamp, and data is deflated only when that makes it smaller.
 * Sizes, offsets and the entry count are checked against the 16- and 32-bit fields before they are
 * written.
 */
#include "host/office/zipwrite.h"

#include <zlib.h>

#include <limits>

namespace host {

namespace {

// Zip fields are little-endian: the low byte comes first.
void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Raw deflate (no zlib header), as the zip format wants. Empty when the
// result would not be smaller than the data itself.
std::string Deflate(std::string_view data, int level) {
  // A negative window size makes zlib write raw deflate data with no header or checksum.
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw EZipWriteError("Cannot start the compressor");
  // deflateBound gives room enough for one Z_FINISH call to finish the whole stream.
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw EZipWriteError("Cannot compress the archive entry");
  // Clearing the result tells Add to store the data instead.
  if (out.size() >= data.size()) out.clear();
  return out;
}

// Every size and offset has to stay below this; the checks use >=.
constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();
// A fixed time stamp (1980-01-01 00:00): documents of the same content make
// the same bytes.
constexpr unsigned kDosTime = 0, kDosDate = (0 << 9) | (1 << 5) | 1;

}  // namespace

void TZipWriter::Add(std::string_view name, std::string_view data) {
  if (data.size() >= kLimit || name.size() > 0xFFFF) throw EZipWriteError("The archive entry is too large");
  TEntry e;
  e.Name = std::string(name);
  e.Crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()),
                                           static_cast<uInt>(data.size())));
  e.Size = static_cast<std::uint32_t>(data.size());
  // Empty data skips the compressor and is stored.
  std::string packed = data.empty() ? std::string() : Deflate(data, FLevel);
  e.Method = packed.empty() ? 0 : 8;
  const std::string_view body = e.Method ? std::string_view(packed) : data;
  e.Packed = static_cast<std::uint32_t>(body.size());
  // The local header is 30 bytes plus the name; this entry must end before the 32-bit limit, so
  // its offset fits.
  if (FOut.size() + 30 + name.size() + body.size() >= kLimit) throw EZipWriteError("The archive is too large");
  e.Offset = static_cast<std::uint32_t>(FOut.size());
  Put32(FOut, 0x04034b50);
  Put16(FOut, 20);
  // Bit 11 marks a name as UTF-8.
  Put16(FOut, IsAscii(name) ? 0 : 0x0800);
  Put16(FOut, e.Method);
  Put16(FOut, kDosTime);
  Put16(FOut, kDosDate);
  Put32(FOut, e.Crc);
  Put32(FOut, e.Packed);
  Put32(FOut, e.Size);
  Put16(FOut, static_cast<unsigned>(name.size()));
  Put16(FOut, 0);
  FOut += name;
  FOut += body;
  FEntries.push_back(std::move(e));
}

std::string TZipWriter::Finish() {
  // The end record counts entries in 16 bits.
  if (FEntries.size() > 0xFFFF) throw EZipWriteError("The archive has too many entries");
  const std::uint64_t dirStart = FOut.size();
  for (const TEntry& e : FEntries) {
    Put32(FOut, 0x02014b50);
    Put16(FOut, 0x0314);  // made by Unix, version 2.0
    Put16(FOut, 20);
    Put16(FOut, IsAscii(e.Name) ? 0 : 0x0800);
    Put16(FOut, e.Method);
    Put16(FOut, kDosTime);
    Put16(FOut, kDosDate);
    Put32(FOut, e.Crc);
    Put32(FOut, e.Packed);
    Put32(FOut, e.Size);
    Put16(FOut, static_cast<unsigned>(e.Name.size()));
    // Extra field length, comment length, starting disk and internal attributes are all zero.
    Put16(FOut, 0);
    Put16(FOut, 0);
    Put16(FOut, 0);
    Put16(FOut, 0);
    Put32(FOut, 0100644u << 16);  // a regular file, rw-r--r--
    Put32(FOut, e.Offset);
    FOut += e.Name;
  }
  const std::uint64_t dirSize = FOut.size() - dirStart;
  // The end record adds 22 bytes.
  if (FOut.size() + 22 >= kLimit) throw EZipWriteError("The archive is too large");
  Put32(FOut, 0x06054b50);
  // A single disk: this disk and the directory's disk are both 0.
  Put16(FOut, 0);
  Put16(FOut, 0);
  Put16(FOut, static_cast<unsigned>(FEntries.size()));
  Put16(FOut, static_cast<unsigned>(FEntries.size()));
  Put32(FOut, static_cast<std::uint32_t>(dirSize));
  Put32(FOut, static_cast<std::uint32_t>(dirStart));
  Put16(FOut, 0);
  FEntries.clear();
  std::string out = std::move(FOut);
  // Puts the moved-from string into a known empty state for the next archive.
  FOut.clear();
  return out;
}

}  // namespace host
