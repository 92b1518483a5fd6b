/*
 * Finds the desktop display in the DISPLAY variable; ChooseDisplayFromEnvironment raises when it
 * cannot, and ChooseDesktopDisplay turns that into a line on stderr and false.
 */
#include "host/display/choose.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/display/x11.h"
#include "host/rtl/sysutils.h"

namespace host {

void ChooseDisplayFromEnvironment() {
  if (HasDisplay()) return;
  const char* d = std::getenv("DISPLAY");
  if (!d || !*d)
    throw Exception("No desktop to show windows on: the DISPLAY environment variable is not set.");
  // Static so the display outlives this call while SetDisplay holds its pointer.
  static std::unique_ptr<TX11Display> x11;
  x11 = std::make_unique<TX11Display>(d);
  SetDisplay(x11.get());
}

bool ChooseDesktopDisplay() {
  try {
    ChooseDisplayFromEnvironment();
    return true;
  } catch (const std::exception& e) {
    AnsiString name = ExtractFileName(ParamStr(0));
    std::fprintf(stderr, "%s: %s\n", name.empty() ? "lorvind" : name.c_str(), e.what());
    return false;
  }
}

}  // namespace host
