// A small program for the desktop test: a grid with a filter drop-down on
// every normal column and sorting by a header click, on a real window.
// It prints, one line each:
//   "ready"                         once shown
//   "cell C X Y R B"                the rectangle of header cell C
//   "list X Y H ITEM|ITEM|..."      a list opened under a header button: its
//                                   client origin, item height and the items
//                                   shown
// Points are in the window's client area, where the window manager's frame
// does not move them.
//   "filter CITY|CITY|..."          the rows shown after a value was chosen
//   "sort C up|down COUNT|COUNT|..." the rows after a header click sorted
// Escape ends it.
#include <cstdio>
#include <string>

#include "controls/grid/zuriviv.h"
#include "host/display/choose.h"
#include "host/forms/Forms.h"
#include "tests/controls/grid/probeio.h"

using namespace host;
using namespace grid;

namespace {

void Say(const std::string& s) {
  std::printf("%s\n", s.c_str());
  std::fflush(stdout);
}

std::string Column(TZidAdorezErav* g, int c) {
  std::string s;
  for (int r = g->FixedRows(); r < g->RowCount(); ++r) s += (r > g->FixedRows() ? "|" : "") + g->Cells(c, r);
  return s;
}

}  // namespace

int main() {
  if (!ChooseDesktopDisplay()) return 1;
  try {
    TForm* form = nullptr;
    auto* g = testsupport::ProbeGrid(form, "LorvindFilterProbe", 460, 320, 440, 280);
    const char* rows[][2] = {{"City", "Count"}, {"Oslo", "12"},    {"Bergen", "5"}, {"Oslo", "40"},
                             {"New York", "3"}, {"", "7"},         {"bergen", "1"}, {"Trondheim", "25"}};
    g->SetColCount(3);
    g->SetRowCount(8);
    g->SetColWidths(0, 30);
    g->SetColWidths(1, 160);
    g->SetColWidths(2, 120);
    for (int r = 0; r < 8; ++r) {
      g->SetRowHeights(r, 24);
      if (r > 0) g->SetCells(0, r, std::to_string(r));
      g->SetCells(1, r, rows[r][0]);
      g->SetCells(2, r, rows[r][1]);
    }
    g->FilterDropDownAuto = true;
    g->FilterDropDown()->AutoSize = true;
    g->SortSettings()->SetShow(true);
    g->OnFilterDone = [g](TObject*) { Say("filter " + Column(g, 1)); };
    g->OnClickSort = [g](TObject*, int c) {
      Say("sort " + std::to_string(c) + (g->SortSettings()->Direction == sdAscending ? " up " : " down ") +
          Column(g, 2));
    };
    auto* list = dynamic_cast<TCustomListBox*>(g->FindComponent("droplist"));
    g->OnMouseUp = [list, form](TObject*, TMouseButton, TShiftState, int, int) {
      if (!list || !list->Visible()) return;
      const TPoint o = form->ScreenToClient(list->ClientToScreen(TPoint{0, 0}));
      std::string items;
      for (int i = 0; i < list->Items()->Count(); ++i) items += (i ? "|" : "") + list->Items()->Get(i);
      Say("list " + std::to_string(o.X) + " " + std::to_string(o.Y) + " " + std::to_string(list->ItemHeight()) +
          " " + items);
    };
    form->OnKeyDown = [form](TObject*, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) form->Close();
    };
    form->Show();
    g->SetFocus();
    for (int c = 1; c < 3; ++c) {
      const TRect r = g->CellRect(c, 0);
      const TPoint a = form->ScreenToClient(g->ClientToScreen(TPoint{r.Left, r.Top}));
      const TPoint b = form->ScreenToClient(g->ClientToScreen(TPoint{r.Right, r.Bottom}));
      Say("cell " + std::to_string(c) + " " + std::to_string(a.X) + " " + std::to_string(a.Y) + " " +
          std::to_string(b.X) + " " + std::to_string(b.Y));
    }
    Say("ready");
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "filtersort_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
