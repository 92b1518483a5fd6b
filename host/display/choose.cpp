#include <cstdlib>
#include <memory>

#include "host/display/headless.h"
#include "host/display/x11.h"

namespace host {

void ChooseDisplayFromEnvironment() {
  if (HasDisplay()) return;
  const char* d = std::getenv("DISPLAY");
  if (!d || !*d)
    throw Exception("No desktop to show windows on: the DISPLAY environment variable is not set.");
  static std::unique_ptr<TX11Display> x11;
  x11 = std::make_unique<TX11Display>(d);
  SetDisplay(x11.get());
}

}  // namespace host
