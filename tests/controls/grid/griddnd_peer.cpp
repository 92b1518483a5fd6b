// The grid's side of the desktop drag-and-drop test: a grid of 5 x 6 cells
// (TAG, column, row in each normal cell) that starts drags of its selection
// and of a header's column and takes drops. It writes the screen points of
// its cells' middles to OUT.pts once shown ("c r x y" a line), and its
// cells to OUT whenever they change and after every drop ("col c,r from n"
// lines for columns dropped on it).
//
//   griddnd_peer TITLE LEFT TOP TAG OUT
#include <cstdlib>
#include <fstream>
#include <string>

#include "controls/grid/zuriviv.h"
#include "host/display/choose.h"
#include "host/forms/Forms.h"
#include "host/forms/Timer.h"

using namespace host;
using grid::TZidAdorezErav;

int main(int argc, char** argv) {
  if (argc < 6) return 2;
  SetProgramArgs(argc, argv);
  if (!ChooseDesktopDisplay()) return 1;
  const std::string out = argv[5], tag = argv[4];
  Application->Initialize();
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(argv[1]);
  form->SetBounds(std::atoi(argv[2]), std::atoi(argv[3]), 420, 220);
  auto* g = New<TZidAdorezErav>(form);
  g->SetParent(form);
  g->SetBounds(0, 0, 400, 180);
  g->SetColCount(5);
  g->SetRowCount(6);
  for (int c = 0; c < 5; ++c) g->SetColWidths(c, 70);
  for (int r = 0; r < 6; ++r) g->SetRowHeights(r, 24);
  for (int c = 1; c < 5; ++c)
    for (int r = 1; r < 6; ++r) g->SetCells(c, r, tag + std::to_string(c) + std::to_string(r));
  g->Navigation()->AllowFmtClipboard = true;
  g->Navigation()->AllowClipboardAlways = true;
  g->Navigation()->AllowClipboardRowGrow = false;
  g->Navigation()->AllowClipboardColGrow = false;
  g->EnhRowColMove = false;
  g->DragDropSettings()->OleDropSource = true;
  g->DragDropSettings()->OleColumnDragDrop = true;
  std::string cols;
  auto dump = [&] {
    std::ofstream f(out, std::ios::binary | std::ios::trunc);
    for (int r = 0; r < g->RowCount(); ++r) {
      for (int c = 0; c < g->ColCount(); ++c) f << (c ? "|" : "") << g->Cells(c, r);
      f << "\n";
    }
    f << cols;
  };
  g->OnOleDropCol = [&](TObject*, int r, int c, int col) {
    cols += "col " + std::to_string(c) + "," + std::to_string(r) + " from " + std::to_string(col) + "\n";
    dump();
  };
  form->Show();
  g->DragDropSettings()->SetOleDropTarget(true);
  {
    std::ofstream pts(out + ".pts");
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 5; ++c) {
        const TRect cr = g->CellRect(c, r);
        TPoint p{(cr.Left + cr.Right) / 2, (cr.Top + cr.Bottom) / 2};
        ClientToScreen(g->Handle(), &p);
        pts << c << " " << r << " " << p.X << " " << p.Y << "\n";
      }
  }
  // The cells as they stand, a few times a second: drops, loaded files
  // and moved-away cells alike.
  auto* timer = New<TTimer>(form);
  timer->SetInterval(100);
  timer->SetOnTimer([&](TObject*) { dump(); });
  dump();
  Application->Run();
  return 0;
}
