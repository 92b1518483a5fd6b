// A small program for the desktop test: a drop-down edit on a real window.
// It prints where its button is on the screen and, whenever the popup opens,
// changes size or closes, the popup's bounds ("open L T W H") or "closed"
// with the way it closed; Escape in the form ends it.
#include <cstdio>

#include "controls/dropdown/dorireruvuvovazer.h"
#include "host/display/choose.h"
#include "host/forms/Forms.h"
#include "host/forms/Timer.h"

using namespace host;
using namespace dropdown;

int main() {
  if (!ChooseDesktopDisplay()) return 1;
  try {
    Application->Initialize();
    Application->SetTitle("LorvindDropDownProbe");
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("LorvindDropDownProbe");
    form->SetBounds(40, 40, 420, 300);
    form->SetColor(clWhite);
    form->KeyPreview = true;
    auto* dd = New<TLorDropDown>(form);
    dd->SetParent(form);
    dd->SetBounds(20, 20, 200, 24);
    dd->SetText("Lorvind");
    dd->SetComponentStyle(common::tsOffice2007Luna);
    dd->DropDownBorderColor = 0x800000;
    dd->SetDropDownWidth(180);
    dd->SetDropDownHeight(120);
    dd->DropDownHeader()->Caption = "Kies een waarde";
    dd->DropDownFooter()->Caption = "Lorvind";
    dd->OnDropUp = [](TObject*, bool cancelled) {
      std::printf("closed %s\n", cancelled ? "cancelled" : "kept");
      std::fflush(stdout);
    };
    form->OnKeyDown = [form](TObject*, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) form->Close();
    };
    // The popup's bounds as the desktop has them, reported when they change.
    TRect last = Rect(0, 0, 0, 0);
    auto* watch = New<TTimer>(form);
    watch->SetInterval(50);
    watch->SetOnTimer([dd, &last](TObject*) {
      TDropDownForm* p = dd->DropDownForm();
      TRect r = Rect(0, 0, 0, 0);
      if (dd->DroppedDown() && p->HandleAllocated()) GetWindowRect(p->Handle(), &r);
      if (r == last) return;
      last = r;
      if (r.Width() > 0) std::printf("open %d %d %d %d\n", r.Left, r.Top, r.Width(), r.Height());
      std::fflush(stdout);
    });
    watch->SetEnabled(true);
    form->Show();
    TPoint b = dd->DropDownButton()->ClientToScreen(TPoint{dd->DropDownButton()->Width() / 2, 10});
    std::printf("button %d %d\n", b.X, b.Y);
    TPoint o = form->ClientToScreen(TPoint{300, 250});
    std::printf("outside %d %d\n", o.X, o.Y);
    std::fflush(stdout);
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dropdown_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
