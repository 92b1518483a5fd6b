// The proportional scroll thumb; see scrollthumb.h.
#include "controls/grid/scrollthumb.h"

#include <cmath>

#include "host/rtl/sysutils.h"

namespace grid {

TThumbInfo ProportionalThumb(int gridExtent, long long fixedExtent, long long scrollExtent,
                             long long scrolledExtent, int pos, bool vertical) {
  TThumbInfo t;
  // With no scrollable extent the bar is left as it is.
  if (scrollExtent <= 0) return t;
  // Single precision, as the bar's scale was laid out with it.
  const float d = static_cast<float>(gridExtent - fixedExtent) / static_cast<float>(scrollExtent);
  if (d >= 0.9999f) return t;
  t.Changed = true;
  // d is the visible share; with d = 0.5, Max = trunc(127.5 / 0.5) = 255 and Page = 129, so the
  // thumb fills about half the bar and positions still run 0..127.
  t.Max = static_cast<int>(std::trunc((d + 127) / (1 - d)));
  t.Page = t.Max - 126;
  if (vertical && gridExtent >= scrollExtent) t.Pos = 127;
  else if (gridExtent < scrollExtent)
    t.Pos = static_cast<int>(std::trunc(static_cast<double>(scrolledExtent) / (scrollExtent - gridExtent) * 128));
  else t.Pos = pos;
  return t;
}

int ThumbToIndex(int p, int count, int visible, int fixed) {
  const int span = count - visible - fixed;
  if (span <= 0) return fixed;
  // With count 100, visible 20 and fixed 1, span is 79 and p = 127 gives index 80; the product is
  // taken in long long.
  return fixed + static_cast<int>(static_cast<long long>(p) * span / 127);
}

int FlatThumbToScale(int p, int visible, int count) {
  if (count <= 0) return p;
  const int den = 128 - static_cast<int>(std::lround(static_cast<double>(visible) * 128 / count));
  if (den <= 0) return p;
  return static_cast<int>(std::lround(static_cast<double>(p) * 127 / den));
}

}  // namespace grid
