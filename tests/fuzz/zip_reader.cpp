// The whole zip reader over one input: open, list, and extract every entry to
// a stream or memory (or test it), with the options taken from the first byte.
// The overlap rule holds for every input: what the entries write is at most
// what their distinct compressed bytes can expand to, so no archive writes
// the same compressed bytes twice (a zip bomb of overlapping entries).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "host/rtl/classes.h"
#include "zip/ZWKUnZip.h"

namespace {

// Keeps none of what is written, only how much.
class TCountingStream : public host::TStream {
public:
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void*, std::int32_t count) override {
    Bytes += static_cast<std::uint64_t>(std::max(count, 0));
    FPos += std::max(count, 0);
    return count;
  }
  std::int64_t Seek(std::int64_t offset, host::TSeekOrigin origin) override {
    FPos = origin == host::soBeginning ? offset : origin == host::soCurrent ? FPos + offset : offset;
    return FPos;
  }
  std::uint64_t Bytes = 0;

private:
  std::int64_t FPos = 0;
};

// The most one compressed byte can become: deflate's 258-byte match in two
// bits gives 1032; the older methods stay within the reader's own bound for
// them (unshrink's longest strings come nearest, under 5000).
std::uint64_t LargestRatio(int method) { return method == 0 ? 1 : method == 8 ? 1032 : 9000; }

std::uint64_t UnionLength(std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges) {
  std::sort(ranges.begin(), ranges.end());
  std::uint64_t total = 0, reach = 0;
  for (const auto& [from, to] : ranges) {
    const std::uint64_t start = std::max(from, reach);
    if (to > start) total += to - start;
    reach = std::max(reach, to);
  }
  return total;
}

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t options = data[0];
  const std::uint8_t* archive = data + 1;
  const std::size_t archiveSize = size - 1;
  auto* stream = new host::TMemoryStream();
  stream->WriteBuffer(archive, static_cast<std::int32_t>(archiveSize));
  stream->Seek(0, host::soBeginning);
  auto* z = host::New<zip::TZWKUnZip>(nullptr);
  std::uint64_t written = 0, ratio = 1;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  try {
    z->SetArchiveStream(stream);
    z->IncompleteZipMode = (options & 1) ? zip::izAssumeBad : zip::izAssumeMulti;
    z->Password = (options & 2) ? "secret" : "";
    z->Sort(static_cast<zip::TZipSortMode>((options >> 2) % 8));
    z->ReadZip();
    host::TStringList lines;
    z->FillList(lines);
    // A name asked for twice is the same entry twice; each name once keeps
    // the entry extracted the one this index holds.
    std::set<host::AnsiString> seen;
    for (int i = 0; i < z->Count() && i < 64; i++) {
      z->FileComment(i);
      const host::AnsiString name = z->FullName(i);
      if (!seen.insert(name).second) continue;
      std::uint64_t out = 0;
      if (options & 0x80) {
        z->FileIsOK(i);
      } else if (options & 0x40) {
        TCountingStream counter;
        z->UnZipToStream(counter, name);
        out = counter.Bytes;
      } else {
        std::uint8_t* block = nullptr;
        if (z->UnZipToBuffer(block, name) == 1) out = z->UnCompressedSize(i);
        delete[] block;
      }
      if (out == 0) continue;
      // The bytes the decoder read: after the local header as it stands in
      // the input, as long as the directory says.
      const std::uint64_t header = z->Entry(i).relative_offset;
      if (header + 30 > archiveSize) std::abort();  // written without a local header to read
      const std::uint64_t start = header + 30 + U16(archive + header + 26) + U16(archive + header + 28);
      ranges.emplace_back(start, start + z->CompressedSize(i));
      ratio = std::max(ratio, LargestRatio(z->CompressMethod(i)));
      written += out;
    }
    z->ZipComment();
    // A whole-archive run reads the directory its own lean way: afterwards
    // it must answer for every entry what the directory read above does.
    if (options & 0x20) {
      static const std::string dest = "/tmp/lorvind-fuzz-zip-" + std::to_string(::getpid());
      auto* run = host::New<zip::TZWKUnZip>(nullptr);
      auto* again = new host::TMemoryStream();
      again->WriteBuffer(archive, static_cast<std::int32_t>(archiveSize));
      again->Seek(0, host::soBeginning);
      try {
        run->SetArchiveStream(again);
        run->IncompleteZipMode = z->IncompleteZipMode;
        run->SetDestDir(dest);
        run->DoAll = true;
        run->OverwriteMode = zip::Always;
        run->UnZip();
        z->Sort(zip::ByNone);
        if (run->Count() != z->Count()) std::abort();
        for (int i = 0; i < run->Count(); i++)
          if (run->FullName(i) != z->FullName(i) || run->Crc(i) != z->Crc(i) ||
              run->Entry(i).relative_offset != z->Entry(i).relative_offset ||
              run->Entry(i).central_offset != z->Entry(i).central_offset)
            std::abort();
      } catch (const host::Exception&) {
      }
      host::Free(run);
      std::filesystem::remove_all(dest);
    }
  } catch (const host::Exception&) {
  }
  host::Free(z);
  if (written > UnionLength(ranges) * ratio) std::abort();
  return 0;
}
