// Finding cells; see gridfind.h.
#include "controls/grid/gridfind.h"

#include <algorithm>

#include "controls/common/filtermatch.h"
#include "controls/common/htmlengine.h"
#include "host/rtl/sysutils.h"

namespace grid {

using namespace host;

AnsiString FindTextFor(const AnsiString& text, TFindParameters params) {
  return Has(params, fnMatchCase) ? text : AnsiUpperCase(text);
}

bool MatchFindText(std::string_view cellText, const AnsiString& findText, TFindParameters params) {
  // The text is copied only when it must change (upper-cased, tags taken
  // out): a find over every cell of a large grid would otherwise copy each.
  AnsiString changed;
  std::string_view t = cellText;
  if (!Has(params, fnMatchCase)) t = changed = AnsiUpperCase(t);
  if (Has(params, fnIgnoreHTMLTags)) t = changed = common::HTMLStrip(t);
  if (findText == "\"\"") return t.empty();
  if (Has(params, fnMatchRegular)) {
    try {
      return common::MatchStrEx(findText, t, Has(params, fnMatchCase));
    } catch (const std::exception&) {
      return false;
    }
  }
  if (findText.empty()) return false;
  const size_t p = t.find(findText);
  if (p == std::string_view::npos || (Has(params, fnMatchStart) && p != 0)) return false;
  return !Has(params, fnMatchFull) || t == findText;
}

TPoint ScanCells(const TFindScan& scan, const std::function<bool(int col, int row)>& matches,
                 const std::function<bool(int col)>& ignored, const std::function<void(int row)>& newCell) {
  const TFindParameters p = scan.Params;
  int c0 = scan.Col0, c1 = scan.Col1, r0 = scan.Row0, r1 = scan.Row1;
  if (Has(p, fnFindInCurrentRow)) r0 = r1 = scan.CurRow;
  if (Has(p, fnFindInPresetRow)) r0 = r1 = scan.PresetRow;
  if (Has(p, fnFindInCurrentCol)) c0 = c1 = scan.CurCol;
  if (Has(p, fnFindInPresetCol)) c0 = c1 = scan.PresetCol;
  if (c1 < c0 || r1 < r0) return {-1, -1};
  const long long w = c1 - c0 + 1, h = r1 - r0 + 1, n = w * h;
  const bool byRows = Has(p, fnDirectionLeftRight), back = Has(p, fnBackward);
  auto index = [&](int c, int r) {
    c = std::clamp(c, c0, c1);
    r = std::clamp(r, r0, r1);
    return byRows ? (r - r0) * w + (c - c0) : (c - c0) * h + (r - r0);
  };
  long long i;
  if (scan.Start.X == -1 && scan.Start.Y == -1) {
    i = back ? n - 1 : 0;
  } else {
    i = index(scan.Start.X, scan.Start.Y) + (back ? -1 : 1);
    if (i < 0 || i >= n) {
      if (!scan.Wrap) return {-1, -1};
      i = back ? n - 1 : 0;
    }
  }
  // The first cell from its index; then each next one by a step, not by a
  // division per cell (a find over 10^6 cells spent half its time there).
  int c = 0, r = 0;
  if (i >= 0 && i < n) {
    c = static_cast<int>(byRows ? c0 + i % w : c0 + i / h);
    r = static_cast<int>(byRows ? r0 + i / w : r0 + i % h);
  }
  const int step = back ? -1 : 1;
  for (; i >= 0 && i < n; i += step) {
    if (newCell) newCell(r);
    if (!(byRows && ignored && ignored(c)) && matches(c, r)) return {c, r};
    int& inner = byRows ? c : r;
    int& outer = byRows ? r : c;
    const int lo = byRows ? c0 : r0, hi = byRows ? c1 : r1;
    inner += step;
    if (inner > hi) inner = lo, ++outer;
    else if (inner < lo) inner = hi, --outer;
  }
  return {-1, -1};
}

}  // namespace grid
