// A small program for the desktop test: the time picker and the calculator
// drop-down on a real window. It prints where their buttons are, where the
// calculator's keys are once its popup is open, the calculator's text after
// every change and the time picker's time; F10 ends it.
#include <cstdio>

#include "controls/dropdown/daduriraruduvuvuzavoz.h"
#include "controls/dropdown/vuruzuduvovadovoreviz.h"
#include "host/display/choose.h"
#include "host/forms/Forms.h"
#include "host/forms/Timer.h"

using namespace host;
using namespace dropdown;

namespace {
void Say(const char* what, TPoint p) {
  std::printf("%s %d %d\n", what, p.X, p.Y);
  std::fflush(stdout);
}
TPoint Middle(TControl* c, TRect r) {
  return c->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
}
}  // namespace

int main() {
  if (!ChooseDesktopDisplay()) return 1;
  try {
    Application->Initialize();
    Application->SetTitle("LorvindPickersProbe");
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("LorvindPickersProbe");
    form->SetBounds(40, 40, 520, 330);
    form->KeyPreview = true;
    auto* time = New<TVurUzudUvovadOvorEviz>(form);
    time->SetParent(form);
    time->SetBounds(20, 20, 180, 22);
    time->SetTime(EncodeTime(9, 30, 0, 0));
    time->OnChange = [time](TObject*) {
      std::printf("time %s\n", time->GetText().c_str());
      std::fflush(stdout);
    };
    auto* calc = New<TDadUriraruduvUvuzavoz>(form);
    calc->SetParent(form);
    calc->SetBounds(260, 20, 230, 22);
    calc->OnChange = [calc](TObject*) {
      std::printf("calc %s\n", calc->GetText().c_str());
      std::fflush(stdout);
    };
    form->OnKeyDown = [form](TObject*, WORD& key, TShiftState) {
      if (key == VK_F10) form->Close();
    };
    // The keypad's keys are on the screen only once its popup shows.
    bool told = false;
    auto* timer = New<TTimer>(form);
    timer->SetInterval(50);
    timer->SetOnTimer([&](TObject*) {
      if (!calc->DroppedDown()) {
        told = false;
        return;
      }
      if (told) return;
      told = true;
      TCustomButtonPanel* pad = calc->ButtonPanel();
      for (int index : {9, 14, 23, 11, 24})   // 1 2 + 7 =
        Say("key", Middle(pad, pad->GetButtonRect(index)));
    });
    form->Show();
    for (TDorIreruvUvovAzer* d : {static_cast<TDorIreruvUvovAzer*>(time), static_cast<TDorIreruvUvovAzer*>(calc)}) {
      TWinControl* b = d->DropDownButton();
      Say(d == time ? "timebutton" : "calcbutton", Middle(b, b->ClientRect()));
    }
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "clockcalc_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
