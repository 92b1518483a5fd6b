// Cursors drawn from a picture (the program's own cursors: the drag and
// split cursors, an application's), beside the stock shapes of winuser.h.
#pragma once
#include <cstdint>
#include <vector>

#include "host/win/winuser.h"

namespace host {

// Straight ARGB pixels, row by row; the hot spot lies inside the picture.
struct TCursorImage {
  int Width = 0, Height = 0, HotX = 0, HotY = 0;
  std::vector<std::uint32_t> Pixels;
};

// A cursor showing the picture. Like a stock cursor it lives as long as the
// program, so a handle kept anywhere stays good.
HCURSOR CreateImageCursor(TCursorImage image);
// The picture of a cursor CreateImageCursor made; null for a stock cursor.
const TCursorImage* CursorImage(HCURSOR cursor);

}  // namespace host
