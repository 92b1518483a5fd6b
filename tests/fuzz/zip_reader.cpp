// The whole zip reader over one input: open, list, and extract every entry to
// memory (and test it), with the options taken from the first byte.
#include <cstddef>
#include <cstdint>

#include "host/rtl/classes.h"
#include "zip/ZWKUnZip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t options = data[0];
  auto* stream = new host::TMemoryStream();
  stream->WriteBuffer(data + 1, static_cast<std::int32_t>(size - 1));
  stream->Seek(0, host::soBeginning);
  auto* z = host::New<zip::TZWKUnZip>(nullptr);
  try {
    z->SetArchiveStream(stream);
    z->IncompleteZipMode = (options & 1) ? zip::izAssumeBad : zip::izAssumeMulti;
    z->Password = (options & 2) ? "secret" : "";
    z->Sort(static_cast<zip::TZipSortMode>((options >> 2) % 8));
    z->ReadZip();
    host::TStringList lines;
    z->FillList(lines);
    for (int i = 0; i < z->Count() && i < 64; i++) {
      z->FileComment(i);
      if (options & 0x80) {
        z->FileIsOK(i);
      } else {
        std::uint8_t* block = nullptr;
        z->UnZipToBuffer(block, z->FullName(i));
        delete[] block;
      }
    }
    z->ZipComment();
  } catch (const host::Exception&) {
  }
  host::Free(z);
  return 0;
}
