// A small program for the desktop test of the typed edit's drag and drop:
// one TLorEdit that is drag source and drop target, its text written to the
// file named on the command line after every change.
//
//   x11_edit_dnd_peer TITLE LEFT TOP TEXT OUTFILE
#include <fstream>

#include "controls/edit/loredit.h"
#include "host/display/choose.h"
#include "host/forms/Forms.h"

using namespace host;
using namespace edit;

int main(int argc, char** argv) {
  if (argc < 6) return 2;
  std::string out = argv[5];
  SetProgramArgs(argc, argv);
  if (!ChooseDesktopDisplay()) return 1;
  try {
    Application->Initialize();
    Application->SetTitle(argv[1]);
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption(argv[1]);
    form->SetBounds(std::atoi(argv[2]), std::atoi(argv[3]), 340, 100);
    TLorEdit* e = New<TLorEdit>(form);
    e->SetBounds(10, 10, 300, 24);
    e->SetParent(form);
    e->OleDropSource = true;
    e->SetOleDropTarget(true);
    auto save = [e, out](TObject*) {
      std::ofstream f(out, std::ios::binary | std::ios::trunc);
      f << AnsiToUtf8(e->GetText());
    };
    e->OnChange = save;
    e->SetText(Utf8ToAnsi(argv[4]));
    save(nullptr);
    Application->Run();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "x11_edit_dnd_peer: %s\n", ex.what());
    return 1;
  }
  return 0;
}
