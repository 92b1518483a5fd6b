// A small program for the desktop test: a grid whose selection has the
// resize handle, on a real window. It prints, one line each:
//   "ready"                      once shown
//   "handle X Y"                 a point inside the handle of the selection
//   "cell C R X Y"               the middle of cell (C, R)
// Points are in the window's client area, where the window manager's frame
// does not move them.
//   "resized L,T-R,B CELLS"      a resize ended: the new selection and the
//                                texts of columns 1 and 2, rows 1 to 4
//                                ("|" between cells, "/" between rows)
// Escape ends it.
#include <cstdio>
#include <string>

#include "controls/grid/zuriviv.h"
#include "host/display/choose.h"
#include "host/forms/Forms.h"
#include "tests/controls/grid/probeio.h"

using namespace host;
using namespace grid;

using testsupport::FormPoint;
using testsupport::Say;

int main() {
  if (!ChooseDesktopDisplay()) return 1;
  try {
    TForm* form = nullptr;
    auto* g = testsupport::ProbeGrid(form, "LorvindSelResizeProbe", 420, 260, 400, 220);
    g->SetColCount(4);
    g->SetRowCount(8);
    g->SetColWidths(0, 30);
    for (int c = 1; c < 4; ++c) g->SetColWidths(c, 100);
    for (int r = 0; r < 8; ++r) g->SetRowHeights(r, 24);
    g->SetCells(1, 1, "links");
    g->SetCells(2, 1, "rechts");
    g->SetOptions(g->Options() | goEditing);
    g->Navigation()->AllowSmartClipboard = true;
    g->SelectionRectangle = true;
    g->SelectionResizer = true;
    g->HideFocusRect = true;
    g->SetSelection(TGridRect{1, 1, 2, 1});
    g->OnSelectionResized = [g](TObject*, const TGridRect&, const TGridRect& n) {
      std::string cells;
      for (int r = 1; r <= 4; ++r) cells += (r > 1 ? "/" : "") + g->Cells(1, r) + "|" + g->Cells(2, r);
      Say("resized " + std::to_string(n.Left) + "," + std::to_string(n.Top) + "-" + std::to_string(n.Right) + "," +
          std::to_string(n.Bottom) + " " + cells);
    };
    form->OnKeyDown = [form](TObject*, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) form->Close();
    };
    form->Show();
    g->SetFocus();
    const TRect corner = g->CellRect(2, 1);
    Say("handle " + FormPoint(form, g, corner.Right - 2, corner.Bottom - 2));
    for (int r = 1; r <= 4; ++r) {
      const TRect c = g->CellRect(2, r);
      Say("cell 2 " + std::to_string(r) + " " + FormPoint(form, g, (c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2));
    }
    Say("ready");
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "selresize_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
