// The time picker drop-down: its text for a time, the field under the caret,
// and (on the headless display) the edit, the popup with its clock, the keys
// and how a close commits or gives back the time.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "controls/dropdown/vuruzuduvovadovoreviz.h"
#include "host/forms/StdCtrls.h"
#include "host/rtl/sysutils.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace dropdown;

namespace {

TEST(TimeText, FormatsTwoDigitsPerField) {
  EXPECT_EQ(FormatTimeText(0, 0, 0, true), "00:00:00");
  EXPECT_EQ(FormatTimeText(9, 5, 7, true), "09:05:07");
  EXPECT_EQ(FormatTimeText(23, 59, 59, false), "23:59");
  char was = TimeSeparator;
  TimeSeparator = '.';
  EXPECT_EQ(FormatTimeText(12, 30, 15, true), "12.30.15");
  TimeSeparator = was;
}

TEST(TimeText, FieldUnderTheCaret) {
  struct Case { const char* Text; int Caret; bool Seconds; TTimeField Want; };
  const Case cases[] = {
      {"12:30:15", 0, true, tfHour},   {"12:30:15", 2, true, tfHour},     // right before the separator
      {"12:30:15", 3, true, tfMinute}, {"12:30:15", 5, true, tfMinute},
      {"12:30:15", 6, true, tfSecond}, {"12:30:15", 8, true, tfSecond},
      {"12:30", 4, false, tfMinute},   {"12:30", 5, false, tfMinute},
      {"12:30:15", 7, false, tfMinute},                                    // no seconds shown: the minute
  };
  for (const Case& c : cases)
    EXPECT_EQ(TimeFieldAtCaret(c.Text, c.Caret, c.Seconds), c.Want) << c.Text << " @" << c.Caret;
}

class TimePickerTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 400, 300);
    Other = Add<TEdit>(20, 240, 100, 24);
    P = Add<TVurUzudUvovadOvorEviz>(40, 40, 120, 24);
    P->Animation = false;
    P->OnTimeChange = [this](TObject*) { ++TimeChanges; };
    P->OnDropUp = [this](TObject*, bool cancelled) { Ups.push_back(cancelled); };
    ShowForm();
    P->SetFocus();
    Flush();
  }
  int Hms(TDateTime t) {
    int h, m, s, ms;
    DecodeTime(t, h, m, s, ms);
    return h * 10000 + m * 100 + s;
  }
  int Hms() { return Hms(P->Time()); }
  void Open() {
    HWND b = P->DropDownButton()->Handle();
    D->MouseDown(b, 5, 5);
    D->MouseUp(b, 5, 5);
    Flush();
  }
  TEdit* Other = nullptr;
  TVurUzudUvovadOvorEviz* P = nullptr;
  int TimeChanges = 0;
  std::vector<bool> Ups;
};

TEST_F(TimePickerTest, ANewControl) {
  EXPECT_EQ(P->GetText(), "00:00:00");
  EXPECT_EQ(P->Time(), 0.0);
  EXPECT_FALSE(P->EditorEnabled());
  EXPECT_TRUE(P->DropDownEnabled());
  EXPECT_EQ(P->EditMask(), "!90:00:00;1; ");
  EXPECT_FALSE(P->DropDownHeader()->GetVisible());
  EXPECT_FALSE(P->DropDownFooter()->GetVisible());
  P->SetTime(EncodeTime(7, 8, 9, 0));
  EXPECT_EQ(P->GetText(), "07:08:09");
  EXPECT_EQ(TimeChanges, 0) << "SetTime reports nothing";
}

// Text written into the edit is read as a time once it has a time's shape.
TEST_F(TimePickerTest, WrittenTextsAreRead) {
  struct Case { bool Seconds; const char* Text; int Want; const char* Shown; };
  const Case cases[] = {
      {true, "12:30:15", 123015, "12:30:15"},
      {true, "1 :00:00", 100000, "10:00:00"},   // blanks read as 0, rewritten: minute and second are 0
      {true, "1 :05:00", 100500, "1 :05:00"},   // not rewritten: the minute is not 0
      {true, "24:00:00", 100500, "24:00:00"},   // no hour 24: refused, not raised
      {true, "10:60:00", 100500, "10:60:00"},
      {false, "12:30", 123000, "12:30"},
      {false, "9 :00", 123000, "9 :00"},         // read as 90 hours: refused
  };
  for (const Case& c : cases) {
    P->SetShowSeconds(c.Seconds);
    EXPECT_NO_THROW(P->SetText(c.Text)) << c.Text;
    EXPECT_EQ(Hms(), c.Want) << c.Text;
    EXPECT_EQ(P->GetText(), c.Shown) << c.Text;
  }
}

TEST_F(TimePickerTest, ShowSecondsKeepsTheTime) {
  P->SetTime(EncodeTime(12, 30, 15, 0));
  P->SetShowSeconds(false);
  EXPECT_EQ(P->GetText(), "12:30");
  EXPECT_EQ(P->EditMask(), "!90:00;1; ");
  EXPECT_EQ(Hms(), 123015);
  P->SetShowSeconds(true);
  EXPECT_EQ(P->GetText(), "12:30:15");
  EXPECT_EQ(Hms(), 123015);
}

// With the editor on, Up and Down step the field under the caret.
TEST_F(TimePickerTest, UpAndDownStepTheFieldUnderTheCaret) {
  P->SetEditorEnabled(true);
  struct Case { int Start; int Caret; WORD Key; int Want; };
  const Case cases[] = {
      {103000, 2, VK_DOWN, 113000},   // right before the first separator: the hour
      {103000, 3, VK_DOWN, 103100},   // right after it: the minute
      {100000, 4, VK_UP, 105900},     // minute 00 - 1 = 59, the hour untouched
      {230000, 0, VK_DOWN, 0},        // hour 23 + 1 = 0
      {5959, 7, VK_DOWN, 5900},       // second 59 + 1 = 0
      {0, 1, VK_UP, 230000},
  };
  for (const Case& c : cases) {
    P->SetTime(EncodeTime(c.Start / 10000, c.Start / 100 % 100, c.Start % 100, 0));
    P->SetSelStart(c.Caret);
    P->SetSelLength(0);
    TimeChanges = 0;
    D->PressKey(c.Key);
    Flush();
    EXPECT_EQ(Hms(), c.Want) << c.Start << " caret " << c.Caret;
    EXPECT_EQ(P->GetText(), FormatTimeText(c.Want / 10000, c.Want / 100 % 100, c.Want % 100, true));
    EXPECT_EQ(TimeChanges, 1);
    EXPECT_EQ(P->SelStart(), c.Caret) << "the caret stays";
  }
}

TEST_F(TimePickerTest, OpeningShowsTheTimeOnTheClock) {
  P->SetTime(EncodeTime(9, 30, 0, 0));
  P->ShowWatchNumbers = false;
  P->AnimationFactor = 3;
  Open();
  ASSERT_TRUE(P->DroppedDown());
  TLorWatch* w = P->Watch();
  EXPECT_EQ(w->Parent(), P->WatchPanel());
  EXPECT_EQ(P->WatchPanel()->Parent(), P->DropDownForm());
  EXPECT_EQ(P->Control(), P->WatchPanel());
  EXPECT_EQ(P->DropDownForm()->Width(), 170);
  EXPECT_EQ(Hms(w->Time()), 93000);
  EXPECT_FALSE(w->ShowNumbers());
  EXPECT_EQ(w->AnimationFactor(), 3);
  EXPECT_FALSE(P->DropDownForm()->CancelOnDeactivate);
}

// The clock moved by its keys in the popup (Page Up: the hour, Right: the
// minute); each way of closing keeps that time or gives back the opening's.
TEST_F(TimePickerTest, CloseKeepsOrGivesBackTheTime) {
  struct Case {
    const char* Name;
    std::function<void(TimePickerTest*)> Close;
    bool Cancelled;
  };
  const Case cases[] = {
      {"Enter", [this](TimePickerTest*) { D->PressKey(VK_RETURN); }, false},
      {"press outside", [this](TimePickerTest*) { D->Click(Form->Handle(), 300, 200); }, false},
      {"Escape", [this](TimePickerTest*) { D->PressKey(VK_ESCAPE); }, true},
      {"HideDropDown(true)", [this](TimePickerTest*) { P->HideDropDown(true); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    P->SetFocus();
    P->SetTime(EncodeTime(9, 30, 0, 0));
    Flush();
    Ups.clear();
    Open();
    ASSERT_TRUE(P->DroppedDown());
    D->PressKey(VK_PRIOR);
    D->PressKey(VK_RIGHT);
    Flush();
    ASSERT_TRUE(P->DroppedDown()) << "the clock's keys do not close the popup";
    EXPECT_EQ(Hms(), 103100) << "the edit follows the clock at once";
    EXPECT_EQ(P->GetText(), "10:31:00");
    c.Close(this);
    Flush();
    EXPECT_FALSE(P->DroppedDown());
    ASSERT_EQ(Ups.size(), 1u);
    EXPECT_EQ(Ups[0], c.Cancelled);
    EXPECT_EQ(Hms(), c.Cancelled ? 93000 : 103100);
    EXPECT_EQ(P->GetText(), c.Cancelled ? "09:30:00" : "10:31:00");
    EXPECT_EQ(Hms(P->Watch()->Time()), Hms()) << "the clock agrees";
    D->Advance(1000);
  }
}

// A click on the clock's face at three o'clock sets the hour; the edit shows
// it while the popup stays open, and a click elsewhere keeps it.
TEST_F(TimePickerTest, AClickOnTheClockIsInTheEditAtOnce) {
  P->SetTime(EncodeTime(9, 30, 0, 0));
  Open();
  TLorWatch* w = P->Watch();
  TPoint c = w->GetCenterPoint();
  D->Click(w->Handle(), c.X + int(w->GetRadius() / 2), c.Y);
  Flush();
  EXPECT_TRUE(P->DroppedDown());
  EXPECT_EQ(Hms(), 33000);
  EXPECT_EQ(P->GetText(), "03:30:00");
  D->Click(Form->Handle(), 300, 200);
  Flush();
  EXPECT_FALSE(P->DroppedDown());
  ASSERT_EQ(Ups.size(), 1u);
  EXPECT_FALSE(Ups[0]) << "a click elsewhere is no cancel";
  EXPECT_EQ(Hms(), 33000);
}

// The time held at opening comes back on a cancel also when the edit's text
// then was no time (a half-typed text): the text alone cannot give it back.
TEST_F(TimePickerTest, EscapeGivesBackTheTimeNotJustTheText) {
  P->SetEditorEnabled(true);
  P->SetTime(EncodeTime(9, 30, 0, 0));
  P->SetTextDirect("  :30:00");
  ASSERT_EQ(Hms(), 93000);
  Open();
  D->PressKey(VK_PRIOR);
  Flush();
  ASSERT_EQ(Hms(), 103000);
  D->PressKey(VK_ESCAPE);
  Flush();
  EXPECT_FALSE(P->DroppedDown());
  EXPECT_EQ(Hms(), 93000);
  EXPECT_EQ(Hms(P->Watch()->Time()), 93000);
}

// A time changed only in the spin control reaches Time when the popup
// closes kept; a cancel resets the clock.
TEST_F(TimePickerTest, TheSpinControlCommitsOnAKeptClose) {
  P->ShowTimePicker = true;
  P->SetTime(EncodeTime(8, 0, 0, 0));
  Open();
  TDateTimePicker* spin = P->TimeSpin();
  ASSERT_NE(spin, nullptr);
  EXPECT_TRUE(spin->Visible());
  EXPECT_EQ(P->WatchPanel()->Height(), spin->Height() + 170);
  spin->SetTime(EncodeTime(8, 45, 0, 0));
  spin->OnChange(spin);
  EXPECT_EQ(Hms(P->Watch()->Time()), 84500);
  EXPECT_EQ(Hms(), 80000) << "not before the close";
  P->HideDropDown(false);
  Flush();
  EXPECT_EQ(Hms(), 84500);
  D->Advance(1000);
  Open();
  spin->SetTime(EncodeTime(11, 0, 0, 0));
  spin->OnChange(spin);
  P->HideDropDown(true);
  Flush();
  EXPECT_EQ(Hms(), 84500);
  EXPECT_EQ(Hms(P->Watch()->Time()), 84500);
  P->ShowTimePicker = false;
  D->Advance(1000);
  Open();
  EXPECT_FALSE(spin->Visible());
}

}  // namespace
