// A small program for the desktop test: the analogue clock in a component
// style and the calculator keypad on a real window. It prints where they
// are on the screen, the calculator's display after every click and the
// clock's time after every change; Escape ends it.
#include <cstdio>

#include "controls/dropdown/daduriraruduvuvuzavoz.h"
#include "controls/dropdown/vuruzuduvovadovoreviz.h"
#include "host/display/choose.h"
#include "host/forms/Forms.h"

using namespace host;
using namespace dropdown;

int main() {
  if (!ChooseDesktopDisplay()) return 1;
  try {
    Application->Initialize();
    Application->SetTitle("LorvindClockProbe");
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("LorvindClockProbe");
    form->SetBounds(40, 40, 460, 220);
    form->SetColor(clWhite);
    form->KeyPreview = true;
    auto* watch = New<TLorWatch>(form);
    watch->SetParent(form);
    watch->SetBounds(10, 10, 180, 180);
    watch->SetComponentStyle(common::tsOffice2003Blue);
    watch->SetTime(EncodeTime(9, 30, 0, 0));
    watch->OnChange = [watch](TObject*) {
      int h, m, s, ms;
      DecodeTime(watch->Time(), h, m, s, ms);
      std::printf("time %02d:%02d\n", h, m);
      std::fflush(stdout);
    };
    auto* pad = New<TLorButtonPanel>(form);
    pad->SetParent(form);
    pad->SetBounds(210, 10, 230, 150);
    pad->Initialize();
    TCalculator calc;
    pad->OnButtonClick = [&](TObject*, int index) {
      calc.Click(pad->Buttons()->Items(index)->Tag);
      std::printf("display %s\n", calc.Text().c_str());
      std::fflush(stdout);
    };
    form->OnKeyDown = [form](TObject*, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) form->Close();
    };
    form->Show();
    TPoint w = watch->ClientToScreen(TPoint{0, 0});
    std::printf("watch %d %d\n", w.X, w.Y);
    for (int index : {9, 14, 23, 11, 24}) {  // 1 2 + 7 =
      TRect r = pad->GetButtonRect(index);
      TPoint p = pad->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
      std::printf("key %d %d\n", p.X, p.Y);
    }
    std::fflush(stdout);
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "clock_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
