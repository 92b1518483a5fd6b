// The host track bar on the headless display: its range rules, the keys and
// the mouse that move the thumb, and the change it reports.
#include <gtest/gtest.h>

#include <vector>

#include "host/forms/ComCtrls.h"
#include "tests/support/HeadlessForm.h"

using namespace host;

namespace {

class TrackBarTest : public testsupport::THeadlessFormTest<> {
public:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 300, 120);
    T = Add<TTrackBar>(10, 10, 216, 40);
    T->OnChange = [this](TObject*) { Seen.push_back(T->Position()); };
    ShowForm();
  }
  TTrackBar* T = nullptr;
  std::vector<int> Seen;
};

TEST_F(TrackBarTest, RangeKeepsMinAtMostMaxAndPositionWithin) {
  struct Case { int min, max, pos; int wantMin, wantMax, wantPos; };
  const Case cases[] = {
      {0, 10, 5, 0, 10, 5},
      {0, 10, 15, 0, 10, 10},   // beyond Max: clamped
      {0, 10, -3, 0, 10, 0},
      {5, 10, 0, 5, 10, 5},
      {0, -1, 0, 0, 10, 0},     // Max below Min is refused
      {11, 10, 0, 0, 10, 0},    // Min above Max is refused
      {-20, -10, 0, -20, -10, -10},
  };
  for (const Case& c : cases) {
    T->SetMin(0); T->SetMax(10); T->SetPosition(0);
    T->SetMin(c.min); T->SetMax(c.max); T->SetMin(c.min); T->SetPosition(c.pos);
    EXPECT_EQ(T->Min(), c.wantMin) << c.min << ".." << c.max;
    EXPECT_EQ(T->Max(), c.wantMax) << c.min << ".." << c.max;
    EXPECT_EQ(T->Position(), c.wantPos) << c.min << ".." << c.max << " @" << c.pos;
  }
}

TEST_F(TrackBarTest, EveryChangeOfPositionIsReportedOnce) {
  T->SetPosition(4);
  T->SetPosition(4);
  T->SetMax(3);    // pulls the position in
  T->SetMin(3);
  T->SetMin(5);    // refused: above Max
  EXPECT_EQ(Seen, (std::vector<int>{4, 3}));
}

TEST_F(TrackBarTest, KeysStepByLineAndPage) {
  T->SetMax(20);
  T->SetPageSize(5);
  T->SetFocus();
  Flush();
  struct Step { WORD key; int want; };
  const Step steps[] = {{VK_RIGHT, 1}, {VK_DOWN, 2}, {VK_NEXT, 7}, {VK_LEFT, 6}, {VK_UP, 5},
                        {VK_PRIOR, 0}, {VK_PRIOR, 0}, {VK_END, 20}, {VK_NEXT, 20}, {VK_HOME, 0}};
  for (const Step& s : steps) {
    D->PressKey(s.key);
    Flush();
    EXPECT_EQ(T->Position(), s.want) << "key " << s.key;
  }
}

TEST_F(TrackBarTest, TheThumbFollowsTheMouseToTheNearestValue) {
  // Channel from x 13 to 203: 19 pixels a value for 0..10.
  TRect ch = T->ChannelRect();
  EXPECT_EQ(ch.Left, 13);
  EXPECT_EQ(ch.Right, 203);
  EXPECT_EQ(T->ValueToX(10), 203);
  EXPECT_EQ(T->XToValue(13 + 19 * 3 + 9), 3);
  EXPECT_EQ(T->XToValue(13 + 19 * 3 + 10), 4);
  EXPECT_EQ(T->XToValue(-50), 0);
  EXPECT_EQ(T->XToValue(500), 10);

  TRect th = T->ThumbRect();
  int y = (th.Top + th.Bottom) / 2;
  D->MouseDown(T->Handle(), T->ValueToX(0), y);
  D->MouseMove(T->Handle(), T->ValueToX(6) + 2, y);
  Flush();
  EXPECT_EQ(T->Position(), 6);
  D->MouseMove(T->Handle(), 400, y);   // captured: beyond the control is the end
  D->MouseUp(T->Handle(), 400, y);
  Flush();
  EXPECT_EQ(T->Position(), 10);
  // A click beside the thumb pages towards it.
  T->SetPageSize(3);
  D->Click(T->Handle(), T->ValueToX(0), y);
  Flush();
  EXPECT_EQ(T->Position(), 7);
}

TEST_F(TrackBarTest, ThumbIsDrawnAtThePosition) {
  T->SetPosition(5);
  Flush();
  TRect th = T->ThumbRect();
  int cx = (th.Left + th.Right) / 2, cy = (th.Top + th.Bottom) / 2;
  DWORD thumb = DWORD(ColorToRGB(T->Focused() ? clHighlight : clBtnFace));
  EXPECT_EQ(Pixel(T, cx, cy), thumb);
  T->SetPosition(0);
  Flush();
  EXPECT_EQ(Pixel(T, cx, cy), DWORD(ColorToRGB(clWindow))) << "the channel where the thumb was";
  EXPECT_EQ(Pixel(T, T->ValueToX(0), cy), thumb);
}

}  // namespace
