// A small program for the desktop test: a TDazUniEdit and an 8-bit TEdit on
// a real window. Each change of either is printed as "uni HEX" or "ansi HEX"
// (the text as UTF-8, in hexadecimal); Escape ends it.
#include <cstdio>
#include <string>

#include "controls/grid/lgruni.h"
#include "host/display/choose.h"
#include "host/forms/Forms.h"

using namespace host;
using namespace grid;

namespace {
void Print(const char* what, const std::string& utf8) {
  std::printf("%s ", what);
  for (unsigned char c : utf8) std::printf("%02x", c);
  std::printf("\n");
  std::fflush(stdout);
}
}  // namespace

int main() {
  if (!ChooseDesktopDisplay()) return 1;
  try {
    Application->Initialize();
    Application->SetTitle("LorvindUniProbe");
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("LorvindUniProbe");
    form->SetBounds(40, 40, 420, 140);
    form->KeyPreview = true;
    form->Font()->SetName("DejaVu Sans");
    form->Font()->SetHeight(-16);
    auto* uni = New<TDazUniEdit>(form);
    uni->SetParent(form);
    uni->SetBounds(10, 10, 380, 28);
    uni->OnChange = [uni](TObject*) { Print("uni", WideToUtf8(uni->Text())); };
    auto* ansi = New<TEdit>(form);
    ansi->SetParent(form);
    ansi->SetBounds(10, 60, 380, 28);
    ansi->OnChange = [ansi](TObject*) { Print("ansi", AnsiToUtf8(ansi->GetText())); };
    form->OnKeyDown = [form](TObject*, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) form->Close();
    };
    form->Show();
    uni->SetFocus();
    std::printf("ready\n");
    std::fflush(stdout);
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "uniedit_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
