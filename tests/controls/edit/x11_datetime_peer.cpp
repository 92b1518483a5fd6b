// A small program for the desktop test of the date-time picker: one
// TRurArarErodUdezor on 5 March 2024, 10:00; its value is written to the file
// named on the command line after every change and close-up.
//
//   x11_datetime_peer TITLE OUTFILE
#include <fstream>

#include "controls/edit/rurararerodudezor.h"
#include "host/display/choose.h"
#include "host/forms/Forms.h"

using namespace host;
using namespace edit;

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string out = argv[2];
  SetProgramArgs(argc, argv);
  if (!ChooseDesktopDisplay()) return 1;
  try {
    Application->Initialize();
    Application->SetTitle(argv[1]);
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption(argv[1]);
    form->SetBounds(0, 0, 300, 100);
    auto* p = New<TRurArarErodUdezor>(form);
    p->SetBounds(10, 10, 240, 24);
    p->SetParent(form);
    p->SetDateTimeEx(EncodeDate(2024, 3, 5) + EncodeTime(10, 0, 0, 0));
    auto save = [p, out](TObject*) {
      std::ofstream f(out, std::ios::binary | std::ios::trunc);
      f << FormatDateTime("yyyy-mm-dd hh:nn:ss", p->GetDateTimeEx());
    };
    p->OnChange = save;
    p->OnCloseUp = save;
    save(nullptr);
    form->Show();
    p->SetFocus();
    Application->Run();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "x11_datetime_peer: %s\n", ex.what());
    return 1;
  }
  return 0;
}
