// A string grid of 100,000 rows on a form built in code. The grid keeps its
// cells in a store of its own and paints only the rows in view, so filling
// and scrolling stay quick at this size.
//
//   lorvind_example_grid             shows the form on the desktop ($DISPLAY)
//   lorvind_example_grid --png FILE  draws it headless into FILE and ends
#include <cstdio>
#include <cstring>
#include <exception>

#include "controls/grid/zuriviv.h"
#include "host/display/choose.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"

using namespace host;

namespace {

constexpr int kRows = 100000;

void FillGrid(grid::TZidAdorezErav* g) {
  g->BeginUpdate();
  g->SetColCount(4);
  g->SetRowCount(kRows + 1);   // one fixed header row above the data
  g->SetFixedRows(1);
  const char* headers[] = {"#", "Item", "Amount", "Due"};
  for (int c = 0; c < 4; ++c) g->SetCells(c, 0, headers[c]);
  g->SetColWidths(0, 70);
  g->SetColWidths(1, 160);
  const TDateTime first = EncodeDate(2026, 1, 1);
  for (int r = 1; r <= kRows; ++r) {
    g->SetCells(0, r, IntToStr(r));
    g->SetCells(1, r, "Item " + IntToStr(r));
    g->SetCells(2, r, FormatFloat("0.00", r * 1.25));
    g->SetCells(3, r, FormatDateTime("yyyy-mm-dd", first + r % 365));
  }
  g->EndUpdate();
}

}  // namespace

int main(int argc, char** argv) {
  SetProgramArgs(argc, argv);
  const bool png = argc == 3 && std::strcmp(argv[1], "--png") == 0;
  try {
    // The program chooses its display before Initialize; the library never does.
    if (png) UseHeadlessDisplay();
    else if (!ChooseDesktopDisplay()) return 1;
    Application->Initialize();
    Application->SetTitle("Lorvind grid example");
    TForm* form = nullptr;
    Application->CreateForm(form);   // the first form made is the main form
    form->SetCaption("100,000 rows");
    form->SetBounds(0, 0, 560, 400);
    // Components are made with New<T>(owner): the owner frees them with itself.
    auto* g = New<grid::TZidAdorezErav>(form);
    g->SetParent(form);
    g->SetAlign(alClient);
    FillGrid(g);
    if (png) {
      form->Show();
      auto& display = static_cast<THeadlessDisplay&>(Display());
      display.Flush();
      const bool saved = display.SavePng(form->Handle(), argv[2]);
      Application->DestroyComponents();
      return saved ? 0 : 1;
    }
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lorvind_example_grid: %s\n", e.what());
    return 1;
  }
  Application->DestroyComponents();
  return 0;
}
