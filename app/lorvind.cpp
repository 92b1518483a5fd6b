// The tool's entry routine: it chooses the desktop display; everything else
// lives in the app library, which the end-to-end tests drive headless.
#include <cstdio>
#include <cstdlib>

#include "app/mainform.h"
#include "host/display/choose.h"
#include "host/rtl/sysutils.h"

int main(int argc, char** argv) {
  host::SetProgramArgs(argc, argv);
  // Said in the tool's own language before the host would say it in its
  // own; there is no window yet to say it in.
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fputs("Lorvind heeft een bureaublad nodig om zijn vensters te tonen, maar DISPLAY is niet gezet.\n"
               "Start het programma vanuit een grafische sessie.\n",
               stderr);
    return 1;
  }
  try {
    host::ChooseDisplayFromEnvironment();
  } catch (const host::Exception& e) {
    // Set, but no desktop answers there (a closed session, a wrong number):
    // the same advice, with the host's reason for whoever looks further.
    std::fprintf(stderr,
                 "Lorvind heeft een bureaublad nodig om zijn vensters te tonen, maar het bureaublad '%s' "
                 "(DISPLAY) is niet bereikbaar.\nStart het programma vanuit een grafische sessie. (%s)\n",
                 display, e.what());
    return 1;
  }
  return app::LorvindMain(argc, argv);
}
