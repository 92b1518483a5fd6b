// The host date-time picker on the headless display: its value model, the
// fields edited with the arrow keys, the month calendar it drops down, and
// its check box.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/forms/ComCtrls.h"
#include "tests/support/HeadlessForm.h"

using namespace host;

namespace {

class DateTimePickerTest : public testsupport::THeadlessFormTest<> {
public:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 400, 300);
    Form->Font()->SetName("Arial");
    Form->Font()->SetHeight(-14);
    P = Add<TDateTimePicker>("dtp", 20, 20, 180, 24);
    P->OnChange = [this](TObject* s) { Events.push_back(s == P ? "change" : "?"); };
    P->OnDropDown = [this](TObject*) { Events.push_back("dropdown"); };
    P->OnCloseUp = [this](TObject*) { Events.push_back("closeup"); };
    ShowForm();
    P->SetFocus();
    Flush();
  }
  void Key(WORD vk) {
    D->PressKey(vk);
    Flush();
  }
  TDateTimePicker* P = nullptr;
  std::vector<std::string> Events;
};

TEST_F(DateTimePickerTest, DateAndTimeAreTheTwoHalvesOfOneValue) {
  P->SetDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 15, 0));
  EXPECT_DOUBLE_EQ(P->Date(), EncodeDate(2024, 3, 5));
  EXPECT_NEAR(P->Time(), EncodeTime(14, 30, 15, 0), 1e-9);
  P->SetDate(EncodeDate(2020, 1, 2));
  EXPECT_NEAR(P->DateTime(), EncodeDate(2020, 1, 2) + EncodeTime(14, 30, 15, 0), 1e-9);
  P->SetTime(EncodeTime(8, 0, 0, 0));
  EXPECT_NEAR(P->DateTime(), EncodeDate(2020, 1, 2) + EncodeTime(8, 0, 0, 0), 1e-9);
  EXPECT_EQ(P->GetText(), "02-01-2020");
  P->SetKind(dtkTime);
  EXPECT_EQ(P->GetText(), "08:00:00");
  // A change by code is no user change.
  EXPECT_TRUE(Events.empty());
}

// Each row: the start, the keys, the value after them. Days wrap within the
// month, months within the year (a day past the new month's end is clamped),
// hours within the day; Left from the first field reaches the last.
TEST_F(DateTimePickerTest, ArrowKeysStepAndMoveBetweenFields) {
  struct Row {
    TDateTimeKind kind;
    TDateTime start;
    std::vector<WORD> keys;
    TDateTime expected;
  } rows[] = {
      {dtkDate, EncodeDate(2024, 1, 31), {VK_UP}, EncodeDate(2024, 1, 1)},
      {dtkDate, EncodeDate(2024, 1, 1), {VK_DOWN}, EncodeDate(2024, 1, 31)},
      {dtkDate, EncodeDate(2024, 1, 31), {VK_RIGHT, VK_UP}, EncodeDate(2024, 2, 29)},
      {dtkDate, EncodeDate(2024, 12, 15), {VK_RIGHT, VK_UP}, EncodeDate(2024, 1, 15)},
      {dtkDate, EncodeDate(2024, 2, 29), {VK_LEFT, VK_UP}, EncodeDate(2025, 2, 28)},
      {dtkTime, EncodeDate(2024, 5, 5) + EncodeTime(23, 59, 30, 0), {VK_UP},
       EncodeDate(2024, 5, 5) + EncodeTime(0, 59, 30, 0)},
      {dtkTime, EncodeDate(2024, 5, 5) + EncodeTime(10, 0, 0, 0), {VK_RIGHT, VK_DOWN},
       EncodeDate(2024, 5, 5) + EncodeTime(10, 59, 0, 0)},
      {dtkTime, EncodeDate(2024, 5, 5) + EncodeTime(10, 0, 59, 0), {VK_RIGHT, VK_RIGHT, VK_UP},
       EncodeDate(2024, 5, 5) + EncodeTime(10, 0, 0, 0)},
  };
  for (const Row& r : rows) {
    P->SetKind(r.kind == dtkDate ? dtkTime : dtkDate);
    P->SetKind(r.kind);   // back to the first field
    P->SetDateTime(r.start);
    Events.clear();
    for (WORD k : r.keys) Key(k);
    EXPECT_NEAR(P->DateTime(), r.expected, 1e-8) << P->GetText();
    EXPECT_EQ(Events, std::vector<std::string>{"change"});
  }
}

TEST_F(DateTimePickerTest, DigitsTypeTheSelectedField) {
  P->SetDateTime(EncodeDate(2024, 1, 31) + 0.25);
  D->TypeText("15");
  Flush();
  D->TypeText("3");
  Flush();
  EXPECT_NEAR(P->DateTime(), EncodeDate(2024, 3, 15) + 0.25, 1e-9);
}

TEST_F(DateTimePickerTest, CalendarChoiceSetsTheDateKeepsTheTimeAndClosesUp) {
  P->SetDateTime(EncodeDate(2024, 3, 5) + 0.75);
  Key(VK_F4);
  ASSERT_TRUE(P->DroppedDown());
  EXPECT_EQ(Events, std::vector<std::string>{"dropdown"});
  TMonthCalendarPopup* cal = P->Calendar();
  TRect day = cal->DayRect(EncodeDate(2024, 3, 20));
  ASSERT_GT(day.Width(), 0);
  D->Click(cal->Handle(), day.Left + 5, day.Top + 5);
  Flush();
  EXPECT_FALSE(P->DroppedDown());
  EXPECT_NEAR(P->DateTime(), EncodeDate(2024, 3, 20) + 0.75, 1e-9);
  EXPECT_EQ(Events, (std::vector<std::string>{"dropdown", "change", "closeup"}));
  EXPECT_TRUE(P->Focused());
}

TEST_F(DateTimePickerTest, EscapeAndAClickOutsideCloseTheCalendarUnchanged) {
  P->SetDateTime(EncodeDate(2024, 3, 5));
  Key(VK_F4);
  Key(VK_RIGHT);   // moves the calendar's choice, not the value
  Key(VK_ESCAPE);
  EXPECT_FALSE(P->DroppedDown());
  EXPECT_DOUBLE_EQ(P->DateTime(), EncodeDate(2024, 3, 5));
  Events.clear();
  D->Click(P->Handle(), P->ButtonRect().Left + 5, 5);   // the button drops it down
  Flush();
  ASSERT_TRUE(P->DroppedDown());
  D->Click(P->Calendar()->Handle(), -50, -50);
  Flush();
  EXPECT_FALSE(P->DroppedDown());
  EXPECT_DOUBLE_EQ(P->DateTime(), EncodeDate(2024, 3, 5));
  EXPECT_EQ(Events, (std::vector<std::string>{"dropdown", "closeup"}));
}

// The calendar's keys stop at the last day the date routines know.
TEST_F(DateTimePickerTest, CalendarKeysStopAtTheEndOfTheRange) {
  P->SetDateTime(EncodeDate(9999, 12, 30));
  Key(VK_F4);
  Key(VK_DOWN);
  Key(VK_RIGHT);
  Key(VK_RETURN);
  EXPECT_FALSE(P->DroppedDown());
  EXPECT_DOUBLE_EQ(P->DateTime(), EncodeDate(9999, 12, 31));
}

TEST_F(DateTimePickerTest, TimeKindHasNoCalendar) {
  P->SetKind(dtkTime);
  Key(VK_F4);
  EXPECT_FALSE(P->DroppedDown());
}

TEST_F(DateTimePickerTest, CheckboxTogglesByClickAndSpace) {
  P->SetShowCheckbox(true);
  Flush();
  TRect cb = P->CheckboxRect();
  D->Click(P->Handle(), cb.Left + 4, cb.Top + 4);
  Flush();
  EXPECT_FALSE(P->Checked());
  Key(VK_SPACE);
  EXPECT_TRUE(P->Checked());
  EXPECT_EQ(Events, (std::vector<std::string>{"change", "change"}));
}

TEST_F(DateTimePickerTest, DisabledPickerIgnoresKeysAndDrawsGrey) {
  P->SetDateTime(EncodeDate(2024, 3, 5));
  P->SetEnabled(false);
  Flush();
  D->PressKey(VK_UP);
  D->PressKey(VK_F4);
  Flush();
  EXPECT_DOUBLE_EQ(P->DateTime(), EncodeDate(2024, 3, 5));
  EXPECT_FALSE(P->DroppedDown());
  EXPECT_EQ(Pixel(P, 2, 12), DWORD(ColorToRGB(clBtnFace)));
}

}  // namespace

namespace {

// What the user sees: the focused field in the selection colour, and the
// calendar's chosen day likewise, with the days of other months greyed.
TEST_F(DateTimePickerTest, FocusedFieldAndChosenDayShowSelected) {
  P->SetDateTime(EncodeDate(2024, 3, 5));
  Flush();
  EXPECT_EQ(Pixel(P, 4, 4), ColorToRGB(clHighlight));          // the day field
  EXPECT_EQ(Pixel(P, P->Width() / 2 + 10, 4), ColorToRGB(clWindow));
  Key(VK_F4);
  TMonthCalendarPopup* cal = P->Calendar();
  TRect day = cal->DayRect(EncodeDate(2024, 3, 5));
  EXPECT_EQ(D->Pixel(cal->Handle(), day.Left + 1, day.Top + 1), ColorToRGB(clHighlight));
  TRect other = cal->DayRect(EncodeDate(2024, 3, 6));
  EXPECT_EQ(D->Pixel(cal->Handle(), other.Left + 1, other.Top + 1), ColorToRGB(clWindow));
}

// The calendar's month and day names are the run-time library's (set from the
// user's locale), and its header's arrows page by a month.
class CalendarNamesTest : public DateTimePickerTest {
public:
  void TearDown() override {
    LongMonthNames[2] = FSavedMonth;
    ShortDayNames[1] = FSavedDay;
    DateTimePickerTest::TearDown();
  }
  // How wide the ink is inside r of the calendar.
  int InkWidth(TMonthCalendarPopup* cal, TRect r) {
    int left = r.Right, right = r.Left - 1;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (D->Pixel(cal->Handle(), x, y) == ColorToRGB(clWindowText)) left = std::min(left, x), right = std::max(right, x);
    return right - left + 1;
  }
  int TitleAndMondayInk(const AnsiString& month, const AnsiString& monday, TRect& title, TRect& head) {
    LongMonthNames[2] = month;
    ShortDayNames[1] = monday;
    P->Calendar()->Invalidate();
    Flush();
    TMonthCalendarPopup* cal = P->Calendar();
    title = Rect(cal->MonthButtonRect(false).Right, 0, cal->MonthButtonRect(true).Left, TMonthCalendarPopup::HeaderH);
    head = Rect(2, TMonthCalendarPopup::HeaderH, 2 + TMonthCalendarPopup::CellW,
                TMonthCalendarPopup::HeaderH + TMonthCalendarPopup::CellH);
    return InkWidth(cal, title) * 1000 + InkWidth(cal, head);
  }
  AnsiString FSavedMonth = LongMonthNames[2], FSavedDay = ShortDayNames[1];
};

TEST_F(CalendarNamesTest, NamesFollowTheRunTimeLibraryAndArrowsPageByAMonth) {
  P->SetDateTime(EncodeDate(2024, 3, 5));
  Key(VK_F4);
  ASSERT_TRUE(P->DroppedDown());
  TRect title, head;
  int narrow = TitleAndMondayInk("i", "i", title, head);
  int wide = TitleAndMondayInk("WWWWWWWW", "WW", title, head);
  EXPECT_GT(wide / 1000, narrow / 1000 + 40) << "the title shows LongMonthNames";
  EXPECT_GT(wide % 1000, narrow % 1000 + 8) << "the first column is headed by Monday's ShortDayNames";

  TMonthCalendarPopup* cal = P->Calendar();
  TRect prev = cal->MonthButtonRect(false), next = cal->MonthButtonRect(true);
  EXPECT_GT(InkWidth(cal, prev), 0) << "the previous-month arrow is drawn";
  EXPECT_GT(InkWidth(cal, next), 0) << "the next-month arrow is drawn";
  struct Step { TRect Button; TDate Month; } steps[] = {
      {prev, EncodeDate(2024, 2, 1)}, {prev, EncodeDate(2024, 1, 1)}, {prev, EncodeDate(2023, 12, 1)},
      {next, EncodeDate(2024, 1, 1)}};
  for (const Step& s : steps) {
    D->Click(cal->Handle(), s.Button.Left + 3, s.Button.Top + 3);
    Flush();
    ASSERT_TRUE(P->DroppedDown()) << "paging keeps the calendar open";
    int y1, m1, d1, y2, m2, d2;
    DecodeDate(cal->Month, y1, m1, d1);
    DecodeDate(s.Month, y2, m2, d2);
    EXPECT_EQ(y1 * 100 + m1, y2 * 100 + m2);
  }
  EXPECT_DOUBLE_EQ(P->DateTime(), EncodeDate(2024, 3, 5)) << "paging changes no value";
}

// The picker looks like the other edits: a sunken field and a drop button with
// a raised face, which presses while the calendar is down.
TEST_F(DateTimePickerTest, FieldHasEdgesAndTheButtonAFace) {
  P->SetDateTime(EncodeDate(2024, 3, 5));
  Flush();
  int w = P->Width(), h = P->Height();
  TRect b = P->ButtonRect();
  EXPECT_EQ(Pixel(P, 0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Pixel(P, 1, 1), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(Pixel(P, w - 1, h - 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Pixel(P, b.Left + 2, b.Top + 2), ColorToRGB(clBtnFace));
  EXPECT_EQ(Pixel(P, b.Right - 1, b.Bottom - 1), ColorToRGB(cl3DDkShadow));
  DWORD raised = Pixel(P, b.Left, b.Top);
  Key(VK_F4);
  ASSERT_TRUE(P->DroppedDown());
  EXPECT_NE(Pixel(P, b.Left, b.Top), raised) << "pressed while the calendar is down";
}

}  // namespace
