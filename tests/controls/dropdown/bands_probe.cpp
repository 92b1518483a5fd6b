// A small program for the desktop test: a header and a footer band on a
// real window, bound to a stand-in drop-down. It prints where the header's
// button and the footer's grip are on the screen, every button click and
// every size the window takes; Escape ends it.
#include <cstdio>

#include "controls/dropdown/dropdownbands.h"
#include "host/display/choose.h"
#include "host/forms/Forms.h"
#include "host/forms/StdCtrls.h"

using namespace host;
using namespace dropdown;

namespace {
struct TProbeDropDown : public TObject, public IDropDownBandHost {
  TObject* BandSender() override { return this; }
  THeaderAppearance* BandHeaderLook() override { return &Header; }
  TFooterAppearance* BandFooterLook() override { return &Footer; }
  TLorButtonAppearance* BandButtonLook() override { return &Buttons; }
  TCustomImageList* BandImages() override { return nullptr; }
  bool BandSizeable() override { return true; }
  int BandPopupBorderWidth() override { return 0; }
  TColor BandPopupBorderColor() override { return clNone; }
  TDropDownButtonItemClick BandHeaderButtonClick() override {
    return [](TObject*, int i) { std::printf("header %d\n", i), std::fflush(stdout); };
  }
  TDropDownButtonItemClick BandFooterButtonClick() override {
    return [](TObject*, int i) { std::printf("footer %d\n", i), std::fflush(stdout); };
  }
  void BandHideDropDown(bool cancelled) override { std::printf("hide %d\n", cancelled), std::fflush(stdout); }
  THeaderAppearance Header{nullptr};
  TFooterAppearance Footer{nullptr};
  TLorButtonAppearance Buttons;
};
}  // namespace

int main() {
  if (!ChooseDesktopDisplay()) return 1;
  try {
    Application->Initialize();
    Application->SetTitle("LorvindBandsProbe");
    TProbeDropDown dd;
    dd.Header.Color = dd.Header.ColorTo = 0x00C0FF;  // orange
    dd.Header.BorderColor = clNavy;
    dd.Header.Caption = "<B>Kies</B> een kleur";
    dd.Header.Buttons()->Add()->SetCaption("Wis");
    dd.Footer.Color = dd.Footer.ColorTo = 0xC0FFC0;  // light green
    dd.Footer.BorderColor = clNavy;
    dd.Footer.Caption = "Voet";
    dd.Footer.Buttons()->Add()->SetCaption("OK");
    dd.Buttons.SetColor(clWhite);
    dd.Buttons.SetBorderColor(clGray);
    dd.Buttons.SetColorHot(0xFFC080);  // light blue, easy to tell apart

    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("LorvindBandsProbe");
    form->SetBorderStyle(bsNone);
    form->SetBounds(40, 40, 240, 160);
    form->SetColor(clWhite);
    form->KeyPreview = true;
    auto* header = New<TLorHeader>(form);
    header->SetParent(form);
    header->SetHeight(22);
    header->SetLorDropDown(&dd);
    header->Initialize();
    header->SetAlign(alTop);
    auto* footer = New<TLorFooter>(form);
    footer->SetParent(form);
    footer->SetHeight(22);
    footer->SetLorDropDown(&dd);
    footer->Initialize();
    footer->SetAlign(alBottom);
    // The centre of a popup holds the focus, not a band button (a focused
    // button shows the hot look).
    auto* centre = New<TEdit>(form);
    centre->SetParent(form);
    centre->SetBounds(10, 40, 100, 21);
    form->OnResize = [form](TObject*) {
      std::printf("size %d %d\n", form->Width(), form->Height());
      std::fflush(stdout);
    };
    form->OnKeyDown = [form](TObject*, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) form->Close();
    };
    form->Show();
    centre->SetFocus();
    TLorButton* b = header->Button(0);
    TPoint p = b->ClientToScreen(TPoint{b->Width() / 2, b->Height() / 2});
    TPoint f = b->ClientToScreen(TPoint{1, 1});
    std::printf("button %d %d %d %d\n", p.X, p.Y, f.X, f.Y);
    TPoint g = footer->ClientToScreen(TPoint{footer->Width() - 4, footer->Height() - 4});
    std::printf("grip %d %d\n", g.X, g.Y);
    TPoint h = header->ClientToScreen(TPoint{0, 0});
    std::printf("header %d %d\n", h.X, h.Y);
    std::fflush(stdout);
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bands_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
