// A small program for the desktop test of double-buffered painting: a
// control painted blue repaints itself red in two halves. Between the halves
// it shows the whole window on the desktop (a window DC given back), writes
// <folder>/midway and waits for <folder>/go, so the test can look at the
// screen in the middle of the paint. Once shown it writes the screen points
// of its two halves to <folder>/ready. After the paint it writes <folder>/done and ends on <folder>/quit.
// The second argument "0" paints straight onto the window instead.
#include <unistd.h>

#include <fstream>
#include <string>

#include "host/display/choose.h"
#include "host/forms/Forms.h"
#include "host/forms/Graphics.h"
#include "host/forms/Guards.h"

using namespace host;

namespace {

std::string gFolder;

bool WaitForFile(const std::string& name) {
  for (int i = 0; i < 400; ++i) {   // 20 seconds at most
    if (access((gFolder + "/" + name).c_str(), F_OK) == 0) return true;
    usleep(50000);
  }
  return false;
}

class TTwoStep : public TCustomControl {
public:
  explicit TTwoStep(TComponent* owner) : TCustomControl(owner) {
    FColor = clWhite;
    FParentColor = false;
  }
  TColor Fill = clBlue;
  bool Probe = false;
protected:
  void Paint() override {
    TRect r = ClientRect();
    Canvas()->Brush->SetColor(Fill);
    Canvas()->FillRect(Rect(r.Left, r.Top, r.Right, r.Bottom / 2));
    if (Probe) {
      Probe = false;
      { TWindowDC shown(GetParentForm()->Handle()); }
      std::ofstream(gFolder + "/midway") << "midway\n";
      WaitForFile("go");
    }
    Canvas()->FillRect(Rect(r.Left, r.Bottom / 2, r.Right, r.Bottom));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  gFolder = argv[1];
  SetProgramArgs(argc, argv);
  if (!ChooseDesktopDisplay()) return 1;
  Application->Initialize();
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption("LorvindX11Buffered");
  form->SetBounds(50, 50, 300, 220);
  TTwoStep* c = New<TTwoStep>(form);
  c->DoubleBuffered = std::string(argv[2]) != "0";
  c->SetBounds(20, 20, 120, 120);
  c->SetParent(form);
  form->Show();
  Application->ProcessMessages();
  TPoint top = c->ClientToScreen(Point(10, 10)), bottom = c->ClientToScreen(Point(10, c->Height() - 10));
  std::ofstream(gFolder + "/ready") << top.X << " " << top.Y << " " << bottom.X << " " << bottom.Y << "\n";
  if (!WaitForFile("painted")) return 3;
  c->Fill = clRed;
  c->Probe = true;
  c->Invalidate();
  Application->ProcessMessages();
  std::ofstream(gFolder + "/done") << "done\n";
  if (!WaitForFile("quit")) return 4;
  return 0;
}
