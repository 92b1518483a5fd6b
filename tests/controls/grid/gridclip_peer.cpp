// The grid's side of the desktop clipboard test.
//   gridclip_peer copy ROWS READY   fills ROWS x 10 cells (one multi-line
//                                   cell), copies them as text and cells,
//                                   touches READY and serves the clipboard
//                                   until another program takes it
//   gridclip_peer paste OUT         pastes the clipboard at the first cell
//                                   (cells when offered, else text) and
//                                   writes the grid's cells to OUT, one
//                                   line a row, each cell's bytes escaped
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "controls/grid/zuriviv.h"
#include "host/display/choose.h"
#include "host/forms/Clipbrd.h"
#include "host/forms/Forms.h"

using namespace host;
using grid::TZidAdorezErav;

namespace {

std::string Escaped(const AnsiString& s) {
  std::string out;
  for (char c : s) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 && !(argc == 3 && std::string(argv[1]) == "paste")) return 2;
  SetProgramArgs(argc, argv);
  if (!ChooseDesktopDisplay()) return 1;
  Application->Initialize();
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption("LorvindGridClip");
  auto* g = New<TZidAdorezErav>(form);
  g->SetParent(form);
  g->SetBounds(0, 0, 300, 200);
  g->SetOptions(g->Options() | goEditing);
  g->Navigation()->AllowFmtClipboard = true;
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  const std::string mode = argv[1];
  if (mode == "copy") {
    const int rows = std::stoi(argv[2]);
    g->SetColCount(10);
    g->SetRowCount(rows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 10; ++c) g->SetCells(c, r, "cel " + std::to_string(r) + "-" + std::to_string(c) + "\xe9");
    g->SetCells(1, 0, "twee\r\nregels");
    g->SetSelection(TGridRect{0, 0, 9, rows - 1});
    g->CopySelectionToClipboard();
    std::ofstream(argv[3]) << "ready\n";
    // Serves until another program owns the clipboard (told by the desktop,
    // not asked: asking would be a request to the new owner).
    const DWORD seq = GetClipboardSequenceNumber();
    for (int i = 0; i < 600 && GetClipboardSequenceNumber() == seq; ++i) {
      Application->ProcessMessages();
      usleep(50000);
    }
    return 0;
  }
  g->SetColCount(1);
  g->SetRowCount(1);
  g->SetSelection(TGridRect{0, 0, 0, 0});
  g->PasteSelectionFromClipboard();
  std::ofstream out(argv[2], std::ios::binary);
  for (int r = 0; r < g->RowCount(); ++r) {
    for (int c = 0; c < g->ColCount(); ++c) out << (c ? "\t" : "") << Escaped(g->Cells(c, r));
    out << "\n";
  }
  return 0;
}
