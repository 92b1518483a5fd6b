// What the desktop probes of the grid share: their form and grid, a line to
// the test's log and a grid point in the form's client area, where the
// window manager's frame does not move it.
#pragma once

#include <cstdio>
#include <string>

#include "controls/grid/zuriviv.h"
#include "host/forms/Forms.h"

namespace testsupport {

// The application started and its form made, titled and captioned so that
// the test finds its window, at (40, 40) in the given size, with a grid of
// the given size at its client's top left. The form takes the keys first.
inline grid::TZidAdorezErav* ProbeGrid(host::TForm*& form, const char* title, int formW, int formH, int gridW,
                                       int gridH) {
  host::Application->Initialize();
  host::Application->SetTitle(title);
  host::Application->CreateForm(form);
  form->SetCaption(title);
  form->SetBounds(40, 40, formW, formH);
  form->KeyPreview = true;
  auto* g = host::New<grid::TZidAdorezErav>(form);
  g->SetParent(form);
  g->SetBounds(0, 0, gridW, gridH);
  return g;
}

inline void Say(const std::string& s) {
  std::printf("%s\n", s.c_str());
  std::fflush(stdout);
}

inline std::string FormPoint(host::TForm* form, host::TControl* c, int x, int y) {
  const host::TPoint p = form->ScreenToClient(c->ClientToScreen(host::TPoint{x, y}));
  return std::to_string(p.X) + " " + std::to_string(p.Y);
}

}  // namespace testsupport
