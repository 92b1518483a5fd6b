// A small program for the desktop test: a grid with its search bar shown on
// a real window, the grid holding the focus. Each search action is printed as "action text col,row";
// Escape ends it.
#include <cstdio>
#include <string>

#include "controls/grid/zuriviv.h"
#include "host/display/choose.h"
#include "host/forms/Forms.h"
#include "tests/controls/grid/probeio.h"

using namespace host;
using namespace grid;

int main() {
  if (!ChooseDesktopDisplay()) return 1;
  try {
    TForm* form = nullptr;
    auto* g = testsupport::ProbeGrid(form, "LorvindSearchProbe", 620, 360, 600, 320);
    g->SetColCount(4);
    g->SetRowCount(41);
    for (int c = 0; c < 4; ++c) g->SetColWidths(c, 100);
    for (int r = 1; r <= 40; ++r)
      for (int c = 1; c < 4; ++c) g->SetCells(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
    g->SetCells(2, 7, "Apple pie");
    g->SetCells(1, 20, "apple");
    g->SetCells(3, 33, "crab APPLE");
    g->OnSearchFooterAction = [](TObject*, const AnsiString& v, int c, int r, TSearchAction a) {
      std::printf("%d %s %d,%d\n", static_cast<int>(a), v.c_str(), c, r);
      std::fflush(stdout);
    };
    g->SearchFooter()->SetVisible(true);
    form->OnKeyDown = [form](TObject*, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) form->Close();
    };
    form->Show();
    g->SetFocus();   // Ctrl+F moves into the bar
    std::printf("ready\n");
    std::fflush(stdout);
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "searchbar_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
