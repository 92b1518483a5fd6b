// The circular progress indicator: segment sweep by size, the colour of each
// segment as the ticks go round, the part of the parent each tick repaints,
// the timer following Enabled, the range rules, and the pixels of two ticks.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/edit/lorcircularprogress.h"
#include "host/display/headless.h"
#include "host/gdi/gdi.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace edit;

namespace {

class CircularProgress : public testsupport::THeadlessFormTest<> {
public:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 400, 300);
    Form->SetColor(clBtnFace);
    P = Add<TLorCircularProgress>("Progress", 10, 20, 77, 77);
    P->OnProgressUpdate = [this](TObject*) { ++Updates; };
  }
  // The segments' colours as letters: T transition, A active, I inactive,
  // P progress.
  std::string Colours() const {
    std::string s;
    for (int i = 1; i <= 12; ++i) {
      TColor c = P->SegmentColor(i);
      const TProgressAppearance& a = *P->Appearance();
      s += c == a.TransitionSegmentColor() ? 'T' : c == a.ActiveSegmentColor() ? 'A'
           : c == a.InActiveSegmentColor() ? 'I' : c == a.ProgressSegmentColor() ? 'P' : '?';
    }
    return s;
  }
  // The client point in the middle of segment i's band.
  TPoint SegmentMiddle(int i) const {
    double a = (i * 30 - 120 + P->SegmentSweep() / 2) * M_PI / 180, r = P->Width() * 0.39;
    return Point(P->Left() + int(P->Width() / 2.0 + r * std::cos(a)),
                 P->Top() + int(P->Height() / 2.0 + r * std::sin(a)));
  }
  TLorCircularProgress* P = nullptr;
  int Updates = 0;
};

TEST_F(CircularProgress, DefaultsAndSweepBySize) {
  auto* fresh = New<TLorCircularProgress>(Form);
  EXPECT_EQ(fresh->Width(), 60);
  EXPECT_EQ(fresh->Height(), 60);
  EXPECT_EQ(fresh->SegmentSweep(), 24);
  EXPECT_EQ(fresh->Interval(), 100u);
  EXPECT_EQ(fresh->Version(), "1.0.1.1");
  struct Case {
    int W, H;
    float Sweep;
  } cases[] = {{77, 77, 24}, {39, 39, 22}, {200, 50, 26}, {50, 59, 23}, {150, 10, 25}};
  for (const Case& c : cases) {
    P->SetBounds(0, 0, c.W, c.H);
    EXPECT_EQ(P->SegmentSweep(), c.Sweep) << c.W << "x" << c.H;
  }
}

TEST_F(CircularProgress, ProgressSegmentAndRange) {
  struct Case {
    int Min, Max, Pos, Segment;
  } cases[] = {{0, 100, 50, 6}, {50, 100, 75, 6}, {0, 100, 100, 12}, {0, 100, 0, -1}, {10, 100, 10, -1}};
  for (const Case& c : cases) {
    P->SetMin(0);
    P->SetMax(c.Max);
    P->SetMin(c.Min);
    P->SetPosition(c.Pos);
    EXPECT_EQ(P->GetProgressSegment(), c.Segment) << c.Min << ".." << c.Max << " at " << c.Pos;
  }
  P->SetMin(0);
  P->SetMax(100);
  P->SetPosition(40);
  P->SetPosition(101);
  P->SetPosition(-1);
  EXPECT_EQ(P->Position(), 40);
}

// A maximum below the minimum would leave no valid position and a negative
// share per segment; it is refused.
TEST_F(CircularProgress, MaxBelowMinIsRefused) {
  P->SetMin(50);
  P->SetPosition(60);
  P->SetMax(20);
  EXPECT_EQ(P->Max(), 100);
  EXPECT_EQ(P->Position(), 60);
  EXPECT_EQ(P->GetProgressSegment(), 2);
  P->SetMax(55);
  EXPECT_EQ(P->Max(), 55);
  EXPECT_EQ(P->Position(), 55);
}

TEST_F(CircularProgress, ColoursPerTick) {
  ShowForm();
  P->Loaded();
  P->SetPosition(0);
  EXPECT_EQ(Colours(), "IIIIIIIIIIII");
  D->Advance(100);
  EXPECT_EQ(Colours(), "TIIIIIIIIIII");
  D->Advance(100);
  EXPECT_EQ(Colours(), "ATIIIIIIIIII");
  D->Advance(1000);
  EXPECT_EQ(Colours(), "AAAAAAAAAAAT");
  D->Advance(100);   // the lap flips: the side ahead is active now
  EXPECT_EQ(Colours(), "TAAAAAAAAAAA");
  D->Advance(100);
  EXPECT_EQ(Colours(), "ITAAAAAAAAAA");
  EXPECT_EQ(Updates, 14);

  // With Position 50 the first six segments show progress behind the
  // highlight; a position above 12 shows every segment active until the tick.
  P->SetPosition(50);
  EXPECT_EQ(Colours(), "AAAAAAAAAAAA");
  D->Advance(100);
  EXPECT_EQ(Colours(), "TAAAAAAAAAAA");
  D->Advance(100);
  EXPECT_EQ(Colours(), "PTAAAAAAAAAA");
  D->Advance(600);
  EXPECT_EQ(Colours(), "PPPPPPITAAAA");
}

TEST_F(CircularProgress, EachTickRepaintsTheHalfOrQuarterOfItsSegment) {
  // Control at (10, 20), 77 x 77: halves of 38.
  struct Case {
    int Segment;
    TRect R;
  } cases[] = {{1, {10, 20, 87, 58}},  {2, {48, 20, 87, 58}},  {3, {48, 20, 87, 58}},  {4, {48, 20, 87, 97}},
               {5, {48, 58, 87, 97}},  {6, {48, 58, 87, 97}},  {7, {10, 58, 87, 97}},  {8, {10, 58, 52, 97}},
               {9, {10, 58, 52, 97}},  {10, {10, 20, 48, 97}}, {11, {10, 20, 48, 62}}, {12, {10, 20, 48, 62}},
               {0, {10, 20, 87, 97}}};
  for (const Case& c : cases) {
    TRect r = P->ChangeRect(c.Segment);
    EXPECT_EQ(std::tuple(r.Left, r.Top, r.Right, r.Bottom), std::tuple(c.R.Left, c.R.Top, c.R.Right, c.R.Bottom))
        << "segment " << c.Segment;
  }
  // A tick leaves the rest of the form alone: after a paint, the update
  // region of the form is exactly the new segment's rectangle.
  ShowForm();
  P->Loaded();
  P->SetPosition(3);
  Flush();
  P->Timer()->OnTimer(P->Timer());
  TRect update;
  ASSERT_TRUE(GetUpdateRect(Form->Handle(), &update, FALSE_));
  EXPECT_EQ(std::tuple(update.Left, update.Top, update.Right, update.Bottom), std::tuple(48, 20, 87, 97));
}

// Made in code, with no stored form to call Loaded, an enabled indicator
// spins from the start.
TEST_F(CircularProgress, EnabledFromCreationSpins) {
  ShowForm();
  EXPECT_TRUE(P->Timer()->Enabled());
  D->Advance(300);
  EXPECT_EQ(Updates, 3);
}

TEST_F(CircularProgress, DisabledStopsTheTimer) {
  ShowForm();
  P->Loaded();
  EXPECT_TRUE(P->Timer()->Enabled());
  D->Advance(300);
  EXPECT_EQ(Updates, 3);
  P->SetEnabled(false);
  EXPECT_FALSE(P->Timer()->Enabled());
  int segment = P->CurrentSegment();
  D->Advance(1000);
  EXPECT_EQ(Updates, 3);
  EXPECT_EQ(P->CurrentSegment(), segment);
  P->SetEnabled(true);
  D->Advance(100);
  EXPECT_EQ(Updates, 4);
}

TEST_F(CircularProgress, PixelsOfTwoTicks) {
  ShowForm();
  P->Loaded();
  P->SetPosition(0);
  D->Advance(100);
  Flush();
  auto at = [&](int i) {
    TPoint p = SegmentMiddle(i);
    return Pixel(Form, p.X, p.Y);
  };
  EXPECT_EQ(at(1), 0xA00000u);   // transition: blue 160
  EXPECT_EQ(at(2), ColorToRGB(clSilver));
  EXPECT_EQ(at(7), ColorToRGB(clSilver));
  // The centre and the gaps between segments show the form.
  EXPECT_EQ(Pixel(Form, P->Left() + 38, P->Top() + 38), ColorToRGB(clBtnFace));
  D->Advance(100);
  Flush();
  EXPECT_EQ(at(1), 0xFF9F9Fu);   // active: red 159, green 159, blue 255
  EXPECT_EQ(at(2), 0xA00000u);
  EXPECT_EQ(at(3), ColorToRGB(clSilver));
}

}  // namespace
