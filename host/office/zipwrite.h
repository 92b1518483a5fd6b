// A zip archive made in memory: each entry deflated through zlib (or stored
// when that is no smaller), the central directory and the end record after
// them. Enough for the office documents this layer writes; no zip64, so an
// archive or entry that would pass 4 GiB is refused rather than written with
// sizes that wrap.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/rtl/sysutils.h"

namespace host {

HOST_EXCEPTION(EZipWriteError, Exception);

class TZipWriter {
public:
  // level: zlib's compression level (1 fastest .. 9 smallest).
  explicit TZipWriter(int level = 6) : FLevel(level) {}
  // Names use '/' and are written as given (UTF-8 flag set when not ASCII).
  void Add(std::string_view name, std::string_view data);
  // The archive; the writer is empty afterwards.
  std::string Finish();

private:
  struct TEntry {
    std::string Name;
    std::uint32_t Crc, Size, Packed, Offset;
    std::uint16_t Method;
  };
  std::string FOut;
  std::vector<TEntry> FEntries;
  int FLevel;
};

}  // namespace host
