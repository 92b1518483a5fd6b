// The tool's entry routine: it chooses the desktop display; everything else
// lives in the app library, which the end-to-end tests drive headless.
#include "app/mainform.h"
#include "host/display/choose.h"
#include "host/rtl/sysutils.h"

int main(int argc, char** argv) {
  host::SetProgramArgs(argc, argv);
  if (!host::ChooseDesktopDisplay()) return 1;
  return app::LorvindMain(argc, argv);
}
