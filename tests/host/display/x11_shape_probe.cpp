// A small program for the desktop test of shaped windows: over a white form,
// a green popup of 40 x 40 pixels cut to a circle. Once shown it writes the
// popup's screen rectangle to <folder>/ready, and ends on <folder>/quit.
#include <unistd.h>

#include <fstream>
#include <string>

#include "host/display/choose.h"
#include "host/forms/ExtCtrls.h"
#include "host/forms/Forms.h"

using namespace host;

namespace {

class TRoundPopup : public TPanel {
public:
  explicit TRoundPopup(TComponent* owner) : TPanel(owner) {}
protected:
  void CreateParams(TCreateParams& params) override {
    TPanel::CreateParams(params);
    params.Style = WS_POPUP;
  }
  void CreateWnd() override {
    TPanel::CreateWnd();
    SetWindowRgn(Handle(), CreateEllipticRgn(0, 0, 40, 40), TRUE_);
  }
  void Paint() override {
    Canvas()->Brush->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string folder = argv[1];
  SetProgramArgs(argc, argv);
  if (!ChooseDesktopDisplay()) return 1;
  Application->Initialize();
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption("LorvindX11Shape");
  form->SetColor(clWhite);
  form->SetBounds(50, 50, 300, 220);
  form->Show();
  TRoundPopup* p = New<TRoundPopup>(form);
  p->SetColor(0x00FF00);
  p->SetBounds(150, 150, 40, 40);
  p->SetVisible(false);   // made hidden, then shown, as the grid's markers are
  p->SetParent(form);
  p->HandleNeeded();
  p->SetVisible(true);
  for (int i = 0; i < 20; ++i) {
    Application->ProcessMessages();
    usleep(20000);
  }
  std::ofstream(folder + "/ready") << 150 << " " << 150 << "\n";
  while (access((folder + "/quit").c_str(), F_OK) != 0) {
    Application->ProcessMessages();
    usleep(50000);
  }
  return 0;
}
