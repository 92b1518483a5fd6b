// Fuzz target: any bytes as markup, measured and hit-tested by HTMLDrawEx on
// a recording surface with fixed metrics (and drawn into it, with the
// recording off), in a narrow and a wide rectangle, with and without word
// wrapping. The first bytes choose the mouse point and the modes. Besides
// surviving, highlighting and unhighlighting must give back the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "controls/common/htmlengine.h"
#include "tests/controls/common/htmlrecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int mx = data[0], my = data[1];
  const unsigned modes = data[2];
  std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  htmltest::TFakePicture pic("p", 7, 9);
  htmltest::TFakePictures pictures;
  pictures.Items = {{"p", &pic}, {"IDX:1", &pic}};
  for (int pass = 0; pass < 3; ++pass) {
    htmltest::TRecorder surface;
    surface.Log = false;
    htmltest::TCall call;
    call.Text = text;
    call.Rect = pass == 0 ? host::TRect{0, 0, 40, 60} : host::TRect{3, 5, 400, 300};
    call.MouseX = mx;
    call.MouseY = my;
    call.Measure = pass == 0;
    call.HitTest = pass == 1;
    call.Wrap = (modes & 1) != 0;
    call.HoverOnly = (modes & 2) != 0;
    call.HoveredLink = (modes >> 2) & 3;
    call.FocusedLink = (modes >> 4) & 3;
    call.Selected = (modes & 64) != 0;
    call.Blink = (modes & 128) != 0;
    call.Named = call.Urls = call.Images = call.Icons = &pictures;
    call.Ident = "a";
    call.Run(surface);
    if (call.ExtentY < 0 || call.ExtentX < 0) std::abort();
  }
  // The highlight tag of this target never occurs in its inputs' own text.
  std::string upper = host::UpperCase(text);
  if (upper.find("QZX") == std::string::npos && text.find("&Lt;") == std::string::npos &&
      text.find("&Gt;") == std::string::npos) {
    std::string find = text.substr(text.size() / 2, 2);
    if (common::UnHiLight(common::HiLight(text, find, "qzx", (modes & 1) != 0), "qzx") != text) std::abort();
  }
  (void)common::HTMLStrip(text);
  std::string controls = text;
  common::SetControlValue(controls, "a", text);
  common::AnsiString value;
  // With one control in the text, the value it took reads back unchanged.
  size_t first = upper.find("<CONTROL ");
  if (first != std::string::npos && upper.find("<CONTROL ", first + 1) == std::string::npos &&
      common::GetControlValue(controls, "a", value) && value != text)
    std::abort();
  return 0;
}
