// The program's own cursors, drawn from its resource table (host/res): the
// drag, no-drop and split cursors, as the platform's own library carries
// them rather than the window system.
#pragma once
#include "host/forms/Controls.h"

namespace host {

// The cursor drawn from the program's picture for crDrag, crNoDrop,
// crMultiDrag, crHSplit and crVSplit, and for a positive cursor number the
// program's numbered cursor picture (the grid's zone and panning cursors,
// 8000 to 8014); null for any other cursor, or when the picture is missing
// (then the caller's stock shape stands in).
HCURSOR ProgramCursor(TCursor cursor);

}  // namespace host
