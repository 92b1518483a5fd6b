// A small program for the desktop test: the colour picker (list style, the
// 16 standard colours) and the multi-column drop-down on a real window. It
// prints where their buttons are on the screen, where a popup and its centre
// control show when it opens, and each value chosen; Escape on the form
// ends it.
#include <cstdio>
#include <string>

#include "controls/dropdown/dezarevededodazirovidu.h"
#include "controls/dropdown/ruzudodedivivivizovada.h"
#include "host/display/choose.h"
#include "host/forms/Forms.h"
#include "host/forms/Timer.h"

using namespace host;
using namespace dropdown;

namespace {

// Flushes after each line, so a reader of the output gets each line as soon as it is printed.
void Say(const std::string& s) {
  std::printf("%s\n", s.c_str());
  std::fflush(stdout);
}

// Prints the screen point at the centre of the picker's drop-down button.
void SayButton(const char* name, TDorIreruvUvovAzer* d) {
  TWinControl* b = d->DropDownButton();
  TPoint p = b->ClientToScreen(TPoint{b->Width() / 2, b->Height() / 2});
  Say(std::string(name) + " " + std::to_string(p.X) + " " + std::to_string(p.Y));
}

}  // namespace

int main() {
  // With no desktop display chosen, the program ends with 1.
  if (!ChooseDesktopDisplay()) return 1;
  try {
    Application->Initialize();
    Application->SetTitle("LorvindPickerProbe");
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("LorvindPickerProbe");
    form->SetBounds(40, 40, 480, 320);
    form->SetColor(clWhite);

    auto* colour = New<TDezAreveDedodaZiroVidu>(form);
    colour->SetParent(form);
    colour->SetBounds(10, 10, 170, 24);
    colour->AddDefaultColors();
    colour->SetComponentStyle(common::tsOffice2007Luna);
    colour->SetItemIndex(0);
    // Prints only once the popup has closed, so moving through the list while it is open prints
    // nothing.
    colour->OnSelect = [colour](TObject*) {
      if (!colour->DroppedDown()) Say("colour-value " + colour->GetSelectedColorText());
    };

    auto* multi = New<TRuzUdodeDiviviVizoVada>(form);
    multi->SetParent(form);
    multi->SetBounds(220, 10, 200, 24);
    multi->SetComponentStyle(common::tsOffice2007Luna);
    const char* headers[] = {"Vrucht", "Kleur", "Prijs"};
    for (int i = 0; i < 3; ++i) {
      TDropDownColumn* c = multi->Columns()->Add();
      c->Header = headers[i];
      c->Width = i == 0 ? 90 : 70;
    }
    const char* rows[] = {"Appel\nrood\n0,40", "Abrikoos\noranje\n0,65", "Banaan\ngeel\n0,25", "Druif\npaars\n2,10",
                          "Kiwi\ngroen\n0,35", "Mango\ngeel\n1,20"};
    // Each row's text is split into lines, one per column, and the rows are added between
    // BeginUpdate and EndUpdate.
    multi->BeginUpdate();
    for (const char* r : rows) {
      TStringList l;
      l.SetText(r);
      multi->Items()->Add()->SetText(&l);
    }
    multi->EndUpdate();
    multi->OnSelect = [multi](TObject*) { Say("multi-value " + multi->GetText()); };

    // Key preview lets the form see Escape before its controls do; here Escape closes the form.
    form->KeyPreview = true;
    form->OnKeyDown = [form](TObject*, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) form->Close();
    };
    // Tells where a popup is once it shows.
    bool open[2] = {false, false};
    TDorIreruvUvovAzer* pickers[2] = {colour, multi};
    const char* names[2] = {"colour", "multi"};
    // Every 50 ms, each picker's open state is compared with the last tick. Output is printed only
    // on the change from closed to open: the popup's screen origin and size, then its control's
    // origin, or the popup's origin again when there is no control.
    auto* watch = New<TTimer>(form);
    watch->SetInterval(50);
    // The handler captures open, pickers and names by reference; they live until Run returns in
    // this same block.
    watch->SetOnTimer([&](TObject*) {
      for (int i = 0; i < 2; ++i) {
        const bool now = pickers[i]->DroppedDown();
        if (now && !open[i]) {
          TDropDownForm* f = pickers[i]->DropDownForm();
          TPoint p = f->ClientToScreen(TPoint{0, 0});
          TWinControl* c = pickers[i]->Control();
          TPoint cp = c ? c->ClientToScreen(TPoint{0, 0}) : p;
          Say(std::string("open ") + names[i] + " " + std::to_string(p.X) + " " + std::to_string(p.Y) + " " +
              std::to_string(f->Width()) + " " + std::to_string(f->Height()) + " " + std::to_string(cp.X) + " " +
              std::to_string(cp.Y));
        }
        open[i] = now;
      }
    });
    form->Show();
    SayButton("colour", colour);
    SayButton("multi", multi);
    Application->Run();
  } catch (const std::exception& e) {
    // Any exception ends the program with 1 and its message on standard error.
    std::fprintf(stderr, "listpickers_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
