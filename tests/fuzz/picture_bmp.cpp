// BMP pictures as the library loads, measures and draws them.
#include "tests/fuzz/picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzPicture("BM", 2, data, size);
  return 0;
}
