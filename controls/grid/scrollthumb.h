// The proportional scroll thumb: the grid's scroll bars run on a fixed
// 0..127 scale whatever the number of rows or columns, and the thumb's size
// says which part of the scrollable extent is in view. Pure arithmetic, so
// that a grid of a million rows is checked without a window.
#pragma once

namespace grid {

struct TThumbInfo {
  bool Changed = false;   // false: the bar keeps what it has
  int Max = 0, Page = 0, Pos = 0;
};

// gridExtent: the grid's width (height); fixedExtent, scrollExtent and
// scrolledExtent: the fixed part, the scrollable part and the part scrolled
// out of view, each with its grid lines; pos: the bar's current position.
// vertical: at the end of the rows the position is 127.
TThumbInfo ProportionalThumb(int gridExtent, long long fixedExtent, long long scrollExtent,
                             long long scrolledExtent, int pos, bool vertical);

// The first scrolling column (row) that thumb position p (0..127) stands for.
int ThumbToIndex(int p, int count, int visible, int fixed);

// A flat bar reports its position on its own scale; this turns it into the
// 0..127 scale. A bar whose columns all fit has no scale: p stays.
int FlatThumbToScale(int p, int visible, int count);

}  // namespace grid
