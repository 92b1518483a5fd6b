// What the desktop probes of the grid share: a line to the test's log and a
// grid point in the form's client area, where the window manager's frame
// does not move it.
#pragma once

#include <cstdio>
#include <string>

#include "host/forms/Forms.h"

namespace testsupport {

inline void Say(const std::string& s) {
  std::printf("%s\n", s.c_str());
  std::fflush(stdout);
}

inline std::string FormPoint(host::TForm* form, host::TControl* c, int x, int y) {
  const host::TPoint p = form->ScreenToClient(c->ClientToScreen(host::TPoint{x, y}));
  return std::to_string(p.X) + " " + std::to_string(p.Y);
}

}  // namespace testsupport
