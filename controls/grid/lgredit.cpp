#include "controls/grid/lgredit.h"

#include <algorithm>

#include "host/gdi/gdi.h"

using namespace host;

namespace grid {

int EditMinHeight(TFont* font) {
  TBitmap probe;
  probe.SetSize(1, 1);
  TEXTMETRICA s{}, f{};
  TFont screenFont;
  probe.GetCanvas()->Font->Assign(&screenFont);
  GetTextMetricsA(probe.GetCanvas()->GetHandle(), &s);
  probe.GetCanvas()->Font->Assign(font);
  GetTextMetricsA(probe.GetCanvas()->GetHandle(), &f);
  return f.tmHeight + std::min(s.tmHeight, f.tmHeight) / 4;
}

}  // namespace grid
