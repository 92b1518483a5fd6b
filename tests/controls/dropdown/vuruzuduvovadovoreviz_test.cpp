/*
 * Tests the TLorWatch clock control on a headless form: face geometry, animated and immediate
 * minute changes, keys, mouse clicks, live mode, the AM/PM box, time-text parsing, the appearance
 * and settings objects, and drawn pixels. The WatchTest fixture places a 180-pixel square clock
 * and records each OnChange as a count and as the hour-minute value at that moment. At() sets a
 * start time and clears that record, so each check counts only the reports caused by the step
 * under test. RunAnimation() drives the timer and keeps each distinct time, which exposes the
 * animation's steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/dropdown/vuruzuduvovadovoreviz.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace dropdown;

namespace {

class WatchTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(0, 0, 260, 240);
    // After the 20-pixel margin, this square gives a face rect 10..170 in control coordinates,
    // centre (90, 90) and radius 80; every click and pixel coordinate below depends on these
    // numbers.
    W = Add<TLorWatch>(10, 10, 180, 180);
    W->OnChange = [this](TObject*) {
      ++Changes;
      ChangedAt.push_back(HourMinute());
    };
  }
  // Packs the time as h*100+m, so 9:50 becomes 950 and times compare as plain integers.
  int HourMinute() {
    int h, m, s, ms;
    DecodeTime(W->Time(), h, m, s, ms);
    return h * 100 + m;
  }
  // The counters are cleared after SetTime, so whatever SetTime itself reports is never counted.
  void At(int h, int m) { W->SetTime(EncodeTime(h, m, 0, 0)); Changes = 0; ChangedAt.clear(); }
  // Runs the animation timer tick by tick, noting the minute after each.
  std::vector<int> RunAnimation(int maxTicks = 200) {
    // The starting time is the first entry, so seen[1] is the first animation step and seen.back()
    // is the final time.
    std::vector<int> seen{HourMinute()};
    for (int i = 0; i < maxTicks; ++i) {
      D->Advance(1);
      Flush();
      int hm = HourMinute();
      // Only changes are appended, so ticks that leave the minute alone or come after the end add
      // nothing.
      if (seen.back() != hm) seen.push_back(hm);
    }
    return seen;
  }
  TLorWatch* W = nullptr;
  int Changes = 0;
  // The time at each report shows whether OnChange fired during the animation or only at its end.
  std::vector<int> ChangedAt;
};

TEST_F(WatchTest, GeometryOfTheDefaultFace) {
  ShowForm();
  TRect r = W->GetWatchRect();
  EXPECT_EQ(r.Left, 10); EXPECT_EQ(r.Top, 10); EXPECT_EQ(r.Right, 170); EXPECT_EQ(r.Bottom, 170);
  EXPECT_EQ(W->GetCenterPoint().X, 90);
  EXPECT_EQ(W->GetCenterPoint().Y, 90);
  EXPECT_EQ(W->GetRadius(), 80.0);
  // Numbers sit on an inner circle of radius 61, inside the radius-80 face.
  EXPECT_EQ(W->NumberRadius(12), 61);
  EXPECT_EQ(W->NumberRadius(3), 61);
  EXPECT_LT(W->NumberRadius(10), 61) << "10 and 11 are pulled inward";
  EXPECT_LE(W->NumberRadius(10), W->NumberRadius(11));
  TRect box = W->GetAMPMRect();
  EXPECT_EQ(box.Left + box.Width() / 2, 90);
  EXPECT_GT(box.Top, 90);
  W->SetShowAMPM(false);
  // A hidden AM/PM box reports -1 coordinates.
  EXPECT_EQ(W->GetAMPMRect().Left, -1);
  EXPECT_EQ(W->GetAMPMRect().Bottom, -1);
  W->Appearance()->SetSize(500);
  EXPECT_EQ(W->GetWatchRect().Width(), 180) << "a size beyond the control is clamped, no margin";
  W->Appearance()->SetSize(100);
  // A 100-pixel face is centred in the 180-pixel control: (180 - 100) / 2 = 40.
  EXPECT_EQ(W->GetWatchRect().Left, 40);
}

// The margin rule takes 20 pixels off the smaller side; a smaller control
// must get an empty face, not a negative radius.
TEST_F(WatchTest, ASmallControlHasNoNegativeRadius) {
  // The smaller side is 12, so the margin rule alone would give 12 - 20 = -8.
  W->SetBounds(10, 10, 15, 12);
  ShowForm();
  EXPECT_GE(W->GetWatchRect().Width(), 0);
  EXPECT_GE(W->GetRadius(), 0.0);
  // The repaint must also get through with an empty face.
  W->Invalidate();
  Flush();
}

TEST_F(WatchTest, AnimatedMinuteEasesInAndReportsOnce) {
  ShowForm();
  At(9, 10);
  W->SetMinute(50);
  // With animation on, SetMinute leaves the time unchanged until the timer runs.
  EXPECT_EQ(HourMinute(), 910) << "an animated change starts on the timer";
  std::vector<int> seen = RunAnimation();
  ASSERT_GE(seen.size(), 4u);
  // The steps 4, 4 and 3 shrink as the hand nears 50; only the arrival at 9:50 is reported.
  EXPECT_EQ(seen[1], 914);
  EXPECT_EQ(seen[2], 918);
  EXPECT_EQ(seen[3], 921);
  EXPECT_EQ(seen.back(), 950);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(ChangedAt, std::vector<int>{950});
}

TEST_F(WatchTest, AnimationToZeroCarriesIntoTheNextHour) {
  ShowForm();
  At(9, 45);
  W->SetMinute(0);
  std::vector<int> seen = RunAnimation();
  EXPECT_EQ(seen.back(), 1000);
  // Each step from 9:45 must be later than the last, so the hand passes 12 forward rather than
  // going back from 45 to 0.
  for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << "the forward way through 12";
  EXPECT_EQ(Changes, 1);
}

// A factor of 0 would divide by zero and a negative one would step the wrong
// way; both move the hand the whole way at once.
TEST_F(WatchTest, AnimationFactorBelowOneMovesInOneStep) {
  ShowForm();
  // Both factors run in one loop; At() restarts the time and counters for each.
  for (int factor : {0, -5}) {
    W->SetAnimationFactor(factor);
    At(9, 10);
    W->SetMinute(50);
    std::vector<int> seen = RunAnimation(20);
    EXPECT_EQ(seen, (std::vector<int>{910, 950})) << "factor " << factor;
    EXPECT_EQ(Changes, 1);
  }
}

TEST_F(WatchTest, ImmediateMinuteCarriesOnlyFromTheSecondHalf) {
  W->SetAnimation(false);
  ShowForm();
  At(10, 45);
  // Minute 45 lies in the second half of the hour, so setting 0 moves to 11:00; from minute 20 the
  // hour stays.
  W->SetMinute(0);
  EXPECT_EQ(HourMinute(), 1100);
  At(10, 20);
  W->SetMinute(0);
  EXPECT_EQ(HourMinute(), 1000);
  EXPECT_EQ(Changes, 1);
}

// Out-of-range hours and minutes are refused quietly: the picker steps and
// parses times, and an exception there would end its event loop.
TEST_F(WatchTest, OutOfRangeHourAndMinuteAreRefused) {
  W->SetAnimation(false);
  ShowForm();
  At(10, 30);
  EXPECT_NO_THROW(W->SetHour(24));
  EXPECT_NO_THROW(W->SetHour(255));
  EXPECT_NO_THROW(W->SetMinute(60));
  EXPECT_NO_THROW(W->SetMinute(200));
  // Each refused value leaves the time unchanged and fires no OnChange.
  EXPECT_EQ(HourMinute(), 1030);
  EXPECT_EQ(Changes, 0);
}

// One key press: the start time H:M, the key, the expected time as hhmm, and the expected OnChange
// count.
struct KeyCase {
  int H, M;
  WORD Key;
  int Expect;
  int Changes;
};

TEST_F(WatchTest, KeysByVirtualKeyCode) {
  W->SetAnimation(false);
  ShowForm();
  // 'A' and 'P' pick the half of the day and report only when the hour changes. Right, Left, Prior
  // and Next step the minute or hour with wraparound (0:00 Left gives 23:59, 23:10 Prior gives
  // 0:10). Home goes to 12 with the same minute, End from 10:45 gives 11:00, and Up does nothing.
  const KeyCase cases[] = {
      {15, 0, 'A', 300, 1},       {9, 0, 'P', 2100, 1},      {9, 0, 'A', 900, 0},
      {15, 0, 0x61 /* VK_NUMPAD1 */, 1500, 0},  // numeric-keypad 1 shares its code with 'a'
      {9, 0, VK_F1, 900, 0},         // F1 shares its code with 'p'
      {10, 59, VK_RIGHT, 1100, 1},   {10, 0, VK_LEFT, 959, 0},   {0, 0, VK_LEFT, 2359, 0},
      {10, 5, VK_LEFT, 1004, 1},     {23, 10, VK_PRIOR, 10, 1},  {0, 10, VK_NEXT, 2310, 1},
      {10, 10, VK_HOME, 1210, 1},    {10, 45, VK_END, 1100, 1},  {10, 10, VK_UP, 1010, 0},
  };
  for (const KeyCase& k : cases) {
    At(k.H, k.M);
    W->HandleKey(k.Key);
    EXPECT_EQ(HourMinute(), k.Expect) << "key " << k.Key << " at " << k.H << ":" << k.M;
    EXPECT_EQ(Changes, k.Changes) << "key " << k.Key << " at " << k.H << ":" << k.M;
  }
}

// With Auto on, both the key and the click must leave the time and the change count untouched.
TEST_F(WatchTest, LiveModeIgnoresKeysAndClicks) {
  ShowForm();
  W->Settings()->SetAuto(true);
  TDateTime before = W->Time();
  W->HandleKey(VK_RIGHT);
  D->Click(W->Handle(), 175, 90);
  Flush();
  EXPECT_EQ(W->Time(), before);
  EXPECT_EQ(Changes, 0);
  // Auto is switched back off before the fixture is torn down.
  W->Settings()->SetAuto(false);
}

TEST_F(WatchTest, MouseSetsMinuteOnTheRingAndHourOnTheFace) {
  W->SetAnimation(false);
  ShowForm();
  At(9, 0);
  // x = 175 is past the face's right edge at 170, so the click lands in the minute ring at 15
  // minutes.
  D->Click(W->Handle(), 175, 90);  // the margin at three o'clock
  Flush();
  EXPECT_EQ(HourMinute(), 915);
  // (6, 80) is left of centre and 10 pixels up, so the angle lies just past 45.
  EXPECT_EQ(W->GetXYToMinute(6, 80), 45 + 1);  // left of the face, a little above the centre
  EXPECT_EQ(W->GetXYToMinute(88, 2), 0) << "45 + 15 is 60, which becomes 0";
  Changes = 0;
  // Four o'clock on the face: 120 degrees from twelve, radius 50.
  D->Click(W->Handle(), 90 + 43, 90 + 25);
  Flush();
  EXPECT_EQ(HourMinute(), 415);
  EXPECT_EQ(Changes, 1);
  At(15, 0);
  D->Click(W->Handle(), 90 + 43, 90 + 25);
  Flush();
  // A face click keeps the current half of the day: four o'clock during the afternoon gives 16,
  // not 4.
  EXPECT_EQ(HourMinute(), 1600) << "the PM half gives 16";
}

TEST_F(WatchTest, AMPMBoxSlidesThenSwitchesTheHalfOfTheDay) {
  ShowForm();
  At(9, 30);
  EXPECT_TRUE(W->AM());
  TRect box = W->GetAMPMRect();
  // A click at the middle of the AM/PM box switches 9:30 to 21:30.
  D->Click(W->Handle(), box.Left + box.Width() / 2, box.Top + box.Height() / 2);
  Flush();
  EXPECT_EQ(HourMinute(), 2130);
  EXPECT_FALSE(W->AM());
  // The slide draws one frame per row of the box, minus its 2 border rows.
  EXPECT_EQ(W->AMPMFramesDrawn(), box.Height() - 2) << "one frame per row of the inner box";
  EXPECT_EQ(Changes, 1);
  D->SavePng(Form->Handle(), "/tmp/clockshots/pm.png");
}

TEST_F(WatchTest, TypedTimeTexts) {
  struct Case {
    const char* Text;
    bool Seconds;
    // Packed as h*10000+m*100+s, so 12:30:15 is 123015.
    int Expect;  // hhmmss, or -1 for no time
  };
  // The Seconds flag must match the number of fields: "12:30" is refused with seconds and
  // "12:30:15" without. A leading blank in the hour, or any separator other than the time
  // separator, is refused.
  const Case cases[] = {
      {"1 :00:00", true, 100000}, {"12:30:15", true, 123015}, {"23:59:59", true, 235959},
      {"24:00:00", true, -1},     {"99:00:00", true, -1},     {"10:60:00", true, -1},
      {"10:00:60", true, -1},     {"12:30", false, 123000},  {" 9:30", false, -1},
      {"9 :00", false, -1},       {"12:30", true, -1},       {"12:30:15", false, -1},
      {"1x:00:00", true, -1},     {"", true, -1},            {"12-30-15", true, -1},
  };
  for (const Case& c : cases) {
    std::optional<TDateTime> t;
    // No input may throw; a refused text gives an empty optional.
    EXPECT_NO_THROW(t = ParseTimeText(c.Text, c.Seconds)) << c.Text;
    if (c.Expect < 0) {
      EXPECT_FALSE(t.has_value()) << c.Text;
      continue;
    }
    ASSERT_TRUE(t.has_value()) << c.Text;
    int h, m, s, ms;
    DecodeTime(*t, h, m, s, ms);
    EXPECT_EQ(h * 10000 + m * 100 + s, c.Expect) << c.Text;
  }
}

TEST(WatchLooks, NotificationsAssignAndStyles) {
  TWatchAppearance a, b;
  int changes = 0;
  a.OnChange = [&](TObject*) { ++changes; };
  a.SetBorderWidth(4);
  a.SetTickMarks(tmAll);
  EXPECT_EQ(changes, 0) << "the same value notifies nothing";
  a.SetHourFont(a.GetHourFont());
  EXPECT_EQ(changes, 1) << "a font always notifies";
  changes = 0;
  b.SetBackgroundColor(0x123456);
  b.SetHourPointer(0x654321);
  b.AMPMColor = 0x111111;
  // Assign copies the colours without firing OnChange.
  a.Assign(&b);
  EXPECT_EQ(changes, 0) << "colours are copied quietly";
  EXPECT_EQ(a.GetBackgroundColor(), TColor(0x123456));
  EXPECT_EQ(a.AMPMColor, TColor(0x111111));
  b.SetTickMarks(tmNone);
  // Tick marks are copied through their setter, so a different value fires one notification.
  a.Assign(&b);
  EXPECT_EQ(changes, 1) << "tick marks go through their setter";

  TWatchAppearance s;
  s.SetBackgroundColor(0x010203);
  s.GetHourFont()->SetColor(clRed);
  // The custom style keeps the background colour but resets the hour font and centre border to
  // black.
  s.ApplyStyle(common::tsCustom);
  EXPECT_EQ(s.GetBackgroundColor(), TColor(0x010203));
  EXPECT_EQ(s.GetHourFont()->GetColor(), clBlack);
  EXPECT_EQ(s.GetCenterPointOuterBorderColor(), clBlack);
  s.ApplyStyle(common::tsWindowsVista);
  EXPECT_EQ(s.GetBackgroundColor(), TColor(0xFFFDF9));
  EXPECT_EQ(s.GetBackgroundColorTo(), TColor(0xFFFAF0));
  s.ApplyStyle(common::tsOffice2003Blue);
  EXPECT_EQ(s.GetBackgroundColor(), TColor(0xFFD2AF));
  EXPECT_EQ(s.GetBackgroundColorTo(), TColor(0xFFD2AF));
  EXPECT_EQ(s.GetHourPointer(), TColor(0xD68759));
  EXPECT_EQ(s.GetHourPointerShadow(), clWhite);
  s.ApplyStyle(common::tsOffice2007Obsidian);
  EXPECT_EQ(s.GetHourFont()->GetColor(), TColor(0xF2F1F0));

  TWatchSettings w, v;
  int settingsChanges = 0;
  w.OnChange = [&](TObject*) { ++settingsChanges; };
  v.SetTimeOffset(30);
  w.Assign(&v);
  EXPECT_EQ(w.GetTimeOffset(), 30);
  // Copying the time offset through Assign is silent.
  EXPECT_EQ(settingsChanges, 0) << "only Auto notifies on assignment";
}

// Pixels of the face in the default look and in a component style: the face
// colour inside, the border on the circle of radius 80 round (90, 90), the
// form's own colour outside the circle.
TEST_F(WatchTest, FacePixelsInTwoLooks) {
  W->SetColor(clWhite);
  At(0, 0);
  ShowForm();
  D->SavePng(Form->Handle(), "/tmp/clockshots/default.png");
  // The top byte is masked off so only the RGB value is compared.
  auto px = [&](int x, int y) { return Pixel(W, x, y) & 0xFFFFFF; };
  EXPECT_EQ(px(60, 90), 0xFFFFFFu) << "face";
  EXPECT_EQ(px(90, 10), 0x000000u) << "border at the top of the circle";
  EXPECT_EQ(px(170, 90), 0x000000u) << "border at three o'clock";
  EXPECT_EQ(px(90, 60), 0x000000u) << "the hands at twelve";
  EXPECT_EQ(px(90, 90), 0x000000u) << "centre point";

  W->SetComponentStyle(common::tsOffice2003Blue);
  W->SetColor(clBtnFace);
  Flush();
  D->SavePng(Form->Handle(), "/tmp/clockshots/blue.png");
  EXPECT_EQ(px(60, 90), 0xFFD2AFu) << "face";
  EXPECT_EQ(px(90, 10), 0xD68759u) << "border";
  // Outside the circle the control's own colour shows, not the style's face colour.
  EXPECT_EQ(px(3, 3), ColorToRGB(clBtnFace) & 0xFFFFFF) << "outside the circle";
  EXPECT_EQ(px(90, 60), 0xD68759u) << "the hands at twelve";
}

}  // namespace

namespace {

// The second hand belongs to the live clock with Second set. The headless
// clock stands at 40 seconds past the minute: the hand points to 240
// degrees, down and to the left.
TEST_F(WatchTest, SecondHandOnlyInLiveMode) {
  W->SetColor(clWhite);
  ShowForm();
  auto reddish = [&](int x, int y) {
    DWORD c = Pixel(W, x, y);
    return GetRValue(c) > 160 && GetGValue(c) < 120 && GetBValue(c) < 120;
  };
  auto onHand = [&] {
    for (int k = 45; k <= 60; ++k) {
      // 240 degrees clockwise from twelve is sin 240 = -0.866 across and -cos 240 = 0.5 down the
      // screen; points 45 to 60 pixels from the centre are sampled.
      int x = 90 + int(std::lround(-0.8660254 * k)), y = 90 + int(std::lround(0.5 * k));
      if (reddish(x, y)) return true;
    }
    return false;
  };
  int h, m, s, ms;
  DecodeTime(Now(), h, m, s, ms);
  // The sampled direction holds only if the headless clock reads 40 seconds.
  ASSERT_EQ(s, 40);
  // Outside live mode there is no second hand, so no sample is reddish.
  EXPECT_FALSE(onHand());
  W->Settings()->SetAuto(true);
  Flush();
  D->SavePng(Form->Handle(), "/tmp/clockshots/live.png");
  EXPECT_TRUE(onHand());
  EXPECT_EQ(W->AM(), h < 12);
  // With Seconds off the hand must vanish after the next repaint.
  W->Settings()->SetSeconds(false);
  W->Invalidate();
  Flush();
  EXPECT_FALSE(onHand());
  W->Settings()->SetAuto(false);
}

}  // namespace
