// The display a program shows its windows on. Each program's entry routine
// chooses it before Application->Initialize; the forms layer never does,
// so tests and tools can put the headless display in its place.
#pragma once

namespace host {

// The desktop display when DISPLAY is set; otherwise raises Exception with a
// clear message. Does nothing when a display is already chosen.
void ChooseDisplayFromEnvironment();

// As ChooseDisplayFromEnvironment, for an entry routine: without a desktop
// there is nothing to show a message box on, so the reason goes to stderr
// as "<program>: <reason>" and the answer is false.
bool ChooseDesktopDisplay();

}  // namespace host
