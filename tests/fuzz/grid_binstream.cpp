// Fuzz target: any bytes as the binary cell stream. A refused stream leaves
// the grid as it was; a loaded one stays within the limits and the bytes'
// own claim, and saved again and loaded into a fresh grid gives the same
// texts. The same bytes from a stream that is not in memory (a file's way,
// read in pieces) are refused or loaded alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "controls/grid/gridbinstream.h"
#include "tests/fuzz/grid_files_fuzz.h"

namespace {

class TOtherStream : public host::TStream {
public:
  explicit TOtherStream(std::string_view bytes) : FBytes(bytes) {}
  std::int32_t Read(void* buf, std::int32_t count) override {
    const auto n = static_cast<std::int32_t>(
        std::min<std::int64_t>(count, static_cast<std::int64_t>(FBytes.size()) - FPos));
    if (n <= 0) return 0;
    std::memcpy(buf, FBytes.data() + FPos, static_cast<std::size_t>(n));
    FPos += n;
    return n;
  }
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, host::TSeekOrigin origin) override {
    FPos = origin == host::soBeginning ? offset
           : origin == host::soCurrent ? FPos + offset
                                       : static_cast<std::int64_t>(FBytes.size()) + offset;
    return FPos;
  }

private:
  std::string_view FBytes;
  std::int64_t FPos = 0;
};

// Loads into a 3 x 3 grid with "old" in its first cell; whether it loaded.
bool Load(grid::TPlainFileCells& g, host::TStream& s, const grid::TFileOptions& o) {
  g.LoadCell(0, 0, "old");
  try {
    grid::LoadAtPointFromBinStream(g, {1, 1}, s, o.Limits);
  } catch (const host::Exception&) {
    if (g.ColCount() != 3 || g.RowCount() != 3 || g.CellText(0, 0) != "old") std::abort();
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const grid::TFileOptions o = FuzzOptions();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  grid::TPlainFileCells g(3, 3), inPieces(3, 3);
  host::TStringStream s{host::AnsiString(bytes)};
  TOtherStream other(bytes);
  const bool loaded = Load(g, s, o);
  if (Load(inPieces, other, o) != loaded || CellDump(inPieces) != CellDump(g)) std::abort();
  if (!loaded) return 0;
  CheckBounded(g, o);
  // A full grid claims one record a cell: never more cells than bytes.
  if (static_cast<std::size_t>(g.ColCount()) * static_cast<std::size_t>(g.RowCount()) > std::max<std::size_t>(size, 9))
    std::abort();
  host::TStringStream out;
  grid::SaveRectToBinStream(g, {0, 0, g.ColCount() - 1, g.RowCount() - 1}, out, true);
  grid::TPlainFileCells back(1, 1);
  out.SetPosition(0);
  grid::LoadAtPointFromBinStream(back, {0, 0}, out, o.Limits);
  if (CellDump(back) != CellDump(g)) std::abort();
  return 0;
}
