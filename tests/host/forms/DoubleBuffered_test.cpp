// Double-buffered painting: between the steps of a paint, the window (what
// the desktop copies to the screen on any expose or present) shows the
// control's last whole picture, never its erased background or a half.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "host/forms/Graphics.h"
#include "host/forms/Guards.h"
#include "tests/support/HeadlessForm.h"

using namespace host;

namespace {

// Paints its client in two halves of Fill; between them Between runs (a
// probe, and a window DC given back, which shows the window on the desktop).
class TTwoStepControl : public TCustomControl {
public:
  explicit TTwoStepControl(TComponent* owner) : TCustomControl(owner) {
    FColor = clWhite;   // the erase colour
    FParentColor = false;
  }
  TColor Fill = clBlue;
  std::function<void()> Between;
protected:
  void Paint() override {
    TRect r = ClientRect();
    Canvas()->Brush->SetColor(Fill);
    Canvas()->FillRect(Rect(r.Left, r.Top, r.Right, r.Bottom / 2));
    if (Between) Between();
    Canvas()->FillRect(Rect(r.Left, r.Bottom / 2, r.Right, r.Bottom));
  }
};

class DoubleBufferedTest : public testsupport::THeadlessFormTest<> {};

// Top and bottom of the control's first 40 x 40 pixels (its size before any resize).
struct TShown {
  DWORD Top, Bottom;
  bool operator==(const TShown&) const = default;
};

TEST_F(DoubleBufferedTest, BetweenPaintStepsTheWindowShowsTheLastWholePicture) {
  struct TCase {
    const char* Name;
    bool Buffered;
    std::function<void(TTwoStepControl*)> Change;
  };
  const std::vector<TCase> cases = {
      {"repaint", true, [](TTwoStepControl* c) { c->Invalidate(); }},
      {"resize", true, [](TTwoStepControl* c) { c->SetBounds(c->Left(), c->Top(), 80, 70); }},
      // Drawn straight onto the window, each step shows: what the buffer prevents.
      {"unbuffered repaint", false, [](TTwoStepControl* c) { c->Invalidate(); }},
  };
  Form->SetBounds(0, 0, 300, 200);
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    auto* c = Add<TTwoStepControl>(10, 10, 40, 40);
    c->DoubleBuffered = tc.Buffered;
    ShowForm();
    auto shown = [&] { return TShown{Pixel(c, 5, 5), Pixel(c, 5, 35)}; };
    const TShown blue{ColorToRGB(clBlue), ColorToRGB(clBlue)}, red{ColorToRGB(clRed), ColorToRGB(clRed)};
    ASSERT_EQ(shown(), blue);

    std::vector<TShown> midway, presented;
    c->Between = [&] {
      midway.push_back(shown());
      TWindowDC dc(Form->Handle());   // given back: the whole form goes to the screen
    };
    D->OnPresent = [&](HWND, const TRect&) { presented.push_back(shown()); };
    c->Fill = clRed;
    tc.Change(c);
    Flush();
    D->OnPresent = nullptr;
    c->Between = nullptr;

    EXPECT_EQ(shown(), red);
    ASSERT_FALSE(midway.empty());
    ASSERT_FALSE(presented.empty());
    if (tc.Buffered) {
      for (const TShown& s : midway) EXPECT_EQ(s, blue);
      for (const TShown& s : presented) EXPECT_TRUE(s == blue || s == red);
    } else {
      EXPECT_NE(midway.front(), blue);
    }
    Free(c);
    Form->Hide();
  }
}

// A window made larger keeps what it showed until its repaint: the desktop
// may show the image first, and a blank one is a black flash.
TEST_F(DoubleBufferedTest, AResizedWindowKeepsItsPictureUntilItRepaints) {
  Form->SetBounds(0, 0, 200, 150);
  auto* c = Add<TTwoStepControl>(10, 10, 40, 40);
  ShowForm();
  ASSERT_EQ(Pixel(c, 20, 20), ColorToRGB(clBlue));
  const DWORD formColour = Pixel(Form, 100, 100);
  Form->SetBounds(0, 0, 320, 240);   // no paint has run yet
  EXPECT_EQ(Pixel(c, 20, 20), ColorToRGB(clBlue));
  EXPECT_EQ(Pixel(Form, 100, 100), formColour);
  Flush();
  EXPECT_EQ(Pixel(c, 20, 20), ColorToRGB(clBlue));
  EXPECT_EQ(Pixel(Form, 260, 180), formColour);
}

}  // namespace
