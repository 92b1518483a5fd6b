// A small program for the desktop test: a THTMLImage tiling an animated
// GIF's first frame and a control that fills itself with a GDI+ gradient,
// on a real window; Escape ends it.
#include <cstdio>

#include "controls/common/lorgdip.h"
#include "controls/common/htmlimage.h"
#include "host/display/choose.h"
#include "host/forms/Forms.h"
#include "tests/host/gdi/gif_maker.h"

using namespace host;
using namespace common;

namespace {

// On each Paint this control fills its whole client area with a horizontal green-to-yellow
// gradient drawn through GDI+.
class TGradientBox : public TGraphicControl {
public:
  explicit TGradientBox(TComponent* owner) : TGraphicControl(owner) {}
protected:
  void Paint() override {
    // The graphics object wraps the canvas's device handle, so GDI+ draws onto the control's own
    // surface.
    TGPGraphics g(Canvas()->GetHandle());
    g.SetSmoothingMode(4);
    TGPLinearGradientBrush b(MakeRect(0, 0, float(Width()), float(Height())), MakeColor(0, 255, 0),
                             MakeColor(255, 255, 0), LinearGradientModeHorizontal);
    g.FillRectangle(&b, 0.0f, 0.0f, float(Width()), float(Height()));
  }
};

}  // namespace

int main() {
  // Without a desktop display the program returns 1 before creating anything, since the probe
  // needs a real window.
  if (!ChooseDesktopDisplay()) return 1;
  try {
    Application->Initialize();
    Application->SetTitle("LorvindDrawProbe");
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("LorvindDrawProbe");
    form->SetBounds(60, 60, 260, 160);
    form->SetColor(clWhite);
    // With KeyPreview set, the form's OnKeyDown sees Escape even while a child control has the
    // focus.
    form->KeyPreview = true;
    THTMLImage* image = New<THTMLImage>(form);
    image->SetParent(form);
    image->SetBounds(10, 10, 60, 40);
    std::vector<GifColorType> pal{{0, 0, 255}, {255, 0, 0}};
    testgif::TFrame f = testgif::Solid(0, 0, 8, 6, 0, 10, DISPOSE_DO_NOT);
    // The first frame's top-left pixel is set to palette entry 1, a mark that shows in every tile
    // when the first frame is the one drawn.
    f.Pixels[0] = 1;
    auto gif = testgif::MakeGif(8, 6, pal, {f, testgif::Solid(0, 0, 8, 6, 1, 10, DISPOSE_DO_NOT)});
    TMemoryStream ms;
    ms.WriteBuffer(gif.data(), static_cast<std::int32_t>(gif.size()));
    // The stream is rewound to 0 after writing, so LoadFromStream reads the GIF from its first
    // byte.
    ms.SetPosition(0);
    image->HTMLPicture()->LoadFromStream(ms);
    // Tiling repeats the 8 by 6 picture across the 60 by 40 image.
    image->SetPicturePosition(bpTiled);
    auto* box = New<TGradientBox>(form);
    box->SetParent(form);
    box->SetBounds(100, 10, 100, 40);
    form->OnKeyDown = [form](TObject*, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) form->Close();
    };
    // Run stays in the message loop until the form closes, for example when Escape is pressed.
    Application->Run();
  } catch (const std::exception& e) {
    // An exception thrown during setup or inside the loop is reported and ends the program with
    // exit code 1.
    std::fprintf(stderr, "drawing_probe: %s\n", e.what());
    return 1;
  }
  return 0;
}
