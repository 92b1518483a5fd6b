// Icons (with their masks and embedded PNGs) as the library loads, measures
// and draws them.
#include "tests/fuzz/picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzPicture("\0\0\1\0", 4, data, size);
  return 0;
}
