// Entry point of the tool. The windows arrive with the GUI layer; until then
// the program only proves that it builds and starts.
#include <cstdio>

#include "host/rtl/sysutils.h"

int main(int argc, char** argv) {
  host::SetProgramArgs(argc, argv);
  std::printf("Lorvind\n");
  return 0;
}
