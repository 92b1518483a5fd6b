// A small program for the desktop test: a grid with a link centred in a
// tall, wide cell, on a real window. It prints, one line each:
//   "corner X Y"                 inside the cell near its top-left corner,
//                                where no link is drawn
//   "cell C R X Y"               the middle of cell (C, R), on the link
// Points are in the window's client area, where the window manager's frame
// does not move them.
//   "ready"                      once shown
//   "anchor C,R NAME"            a link was pressed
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
    auto* g = testsupport::ProbeGrid(form, "LorvindMarkupLinkProbe", 460, 260, 440, 220);
    g->SetColCount(3);
    g->SetRowCount(4);
    g->SetColWidths(0, 30);
    g->SetColWidths(1, 100);
    g->SetColWidths(2, 260);
    for (int r = 0; r < 4; ++r) g->SetRowHeights(r, r == 2 ? 70 : 24);
    g->SetCells(2, 2, "<A href=\"centre\">centre link</A>");
    g->OnGetAlignment = [](TObject*, int r, int c, TAlignment& h, TVAlignment& v) {
      if (c != 2 || r != 2) return;
      h = taCenter;
      v = vtaCenter;
    };
    g->OnAnchorClick = [](TObject*, int r, int c, const AnsiString& a, bool& autoHandle) {
      Say("anchor " + std::to_string(c) + "," + std::to_string(r) + " " + std::string(a));
      autoHandle = false;
    };
    form->OnKeyDown = [form](TObject*, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) form->Close();
    };
    form->Show();
    g->SetFocus();
    const TRect c = g->CellRect(2, 2);
    Say("corner " + FormPoint(form, g, c.Left + 8, c.Top + 8));
    Say("cell 2 2 " + FormPoint(form, g, (c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2));
    Say("ready");
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "markuplink_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
