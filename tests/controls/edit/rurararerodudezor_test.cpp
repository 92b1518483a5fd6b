// The date picker with its embedded time picker on the headless display:
// what the grid's date-time editor relies on (kind, value in and out, border,
// change relay, close-up, Checked, Date), the value cut to whole seconds,
// the time kept through SetTimeEx and a change of kind, the embedded
// picker's size and its enabled state.
#include <gtest/gtest.h>

#include "controls/edit/rurararerodudezor.h"
#include "host/forms/Graphics.h"
#include "host/gdi/gdi.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace edit;

namespace {

class RurArarErodUdezorTest : public testsupport::THeadlessFormTest<> {
public:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 400, 300);
    Form->Font()->SetName("Arial");
    Form->Font()->SetHeight(-14);
    P = Add<TRurArarErodUdezor>("dtp", 20, 20, 240, 24);
    P->OnChange = [this](TObject* s) { Events.push_back(s == P ? "change" : "change?"); };
    P->OnCloseUp = [this](TObject* s) { Events.push_back(s == P ? "closeup" : "closeup?"); };
    P->OnEmbeddedTimeChange = [this](TObject* s) { Events.push_back(s == P ? "embedded" : "?"); };
    ShowForm();
  }
  TRurArarErodUdezor* P = nullptr;
  std::vector<std::string> Events;
};

const TDateTime kDay = EncodeDate(2024, 3, 5);

TEST(RurArarErodUdezorNew, StartsAsDateTimeWithSingleBorderAndNoTimePicker) {
  TRurArarErodUdezor* p = New<TRurArarErodUdezor>(nullptr);
  EXPECT_EQ(p->Kind(), dkDateTime);
  EXPECT_TRUE(p->Ctl3D());
  EXPECT_EQ(p->BorderStyle(), bsSingle);
  EXPECT_EQ(p->TimePicker(), nullptr);
  EXPECT_EQ(p->GetVersion(), "1.0.3.0");
  EXPECT_EQ(p->host::TDateTimePicker::Kind(), dtkDate);
  Free(p);
}

// The grid's editor: it sets the kind and a borderless look, puts a value
// in, reads it back, and listens to change and close-up.
TEST_F(RurArarErodUdezorTest, GridEditorContract) {
  P->SetKind(dkDateTime);
  P->SetBorderStyle(bsNone);
  EXPECT_EQ(P->BorderStyle(), bsNone);
  ASSERT_NE(P->TimePicker(), nullptr);
  struct Row {
    TLorDateTimeKind kind;
    TDateTimeKind hostKind;
    bool timePicker;
  } rows[] = {{dkDate, dtkDate, false}, {dkTime, dtkTime, false}, {dkDateTime, dtkDate, true}};
  for (const Row& r : rows) {
    P->SetKind(r.kind);
    EXPECT_EQ(P->Kind(), r.kind);
    EXPECT_EQ(P->host::TDateTimePicker::Kind(), r.hostKind);
    EXPECT_EQ(P->TimePicker() != nullptr, r.timePicker) << int(r.kind);
    P->SetDateTimeEx(kDay + EncodeTime(9, 15, 30, 0));
    EXPECT_NEAR(P->GetDateTimeEx(), kDay + EncodeTime(9, 15, 30, 0), 1e-9);
    EXPECT_DOUBLE_EQ(P->Date(), kDay);
  }
  EXPECT_TRUE(P->Checked());
  P->SetShowCheckbox(true);
  P->SetChecked(false);
  EXPECT_FALSE(P->Checked());
  EXPECT_TRUE(Events.empty());
}

TEST_F(RurArarErodUdezorTest, ValueIsCutToWholeSecondsInBothPickers) {
  P->SetDateTimeEx(10.5 + 1.5 / 86400000.0);
  ASSERT_NE(P->TimePicker(), nullptr);
  EXPECT_EQ(P->GetDateTimeEx(), 10.5);
  EXPECT_EQ(P->TimePicker()->DateTime(), 10.5);
  // A whole second stored a hair below itself keeps that second.
  P->SetDateTimeEx(kDay + 36000.0 / 86400.0 - 1e-12);
  EXPECT_NEAR(P->GetDateTimeEx(), kDay + EncodeTime(10, 0, 0, 0), 1e-9);
}

// The update after SetTimeEx copies the embedded time into the control: the
// new time must already be in the embedded picker.
TEST_F(RurArarErodUdezorTest, SetTimeExKeepsTheNewTime) {
  P->SetDateTimeEx(kDay + EncodeTime(8, 0, 0, 0));
  P->SetTimeEx(EncodeTime(17, 45, 0, 0));
  EXPECT_NEAR(P->GetTimeEx(), EncodeTime(17, 45, 0, 0), 1e-9);
  EXPECT_NEAR(P->GetDateTimeEx(), kDay + EncodeTime(17, 45, 0, 0), 1e-9);
  EXPECT_NEAR(P->TimePicker()->Time(), EncodeTime(17, 45, 0, 0), 1e-9);
}

// A time picker made by the change of kind starts from the control's own
// time, not from its own clock time.
TEST_F(RurArarErodUdezorTest, ChangeToDateTimeKeepsTheOwnTime) {
  P->SetKind(dkDate);
  P->SetDateTimeEx(kDay + EncodeTime(3, 4, 5, 0));
  EXPECT_NEAR(P->GetTimeEx(), EncodeTime(3, 4, 5, 0), 1e-9);   // dkDate: the own time
  P->SetKind(dkDateTime);
  ASSERT_NE(P->TimePicker(), nullptr);
  EXPECT_NEAR(P->GetDateTimeEx(), kDay + EncodeTime(3, 4, 5, 0), 1e-9);
  EXPECT_NEAR(P->TimePicker()->Time(), EncodeTime(3, 4, 5, 0), 1e-9);
}

TEST_F(RurArarErodUdezorTest, EmbeddedPickerIsSizedFromItsTextAndClearOfTheButton) {
  P->SetDateTimeEx(kDay + EncodeTime(12, 0, 0, 0));
  TCustomDateTimePicker* tp = P->TimePicker();
  ASSERT_NE(tp, nullptr);
  EXPECT_TRUE(tp->Visible());
  EXPECT_EQ(tp->Parent(), P);
  auto textWidth = [&] {
    TBitmap b;
    b.SetSize(1, 1);
    b.GetCanvas()->Font->Assign(P->Font());
    return b.GetCanvas()->TextWidth(tp->GetText());
  };
  int w = textWidth() + 31;
  EXPECT_EQ(tp->Width(), w);
  EXPECT_EQ(tp->Left(), P->Width() - w - 34);
  EXPECT_EQ(tp->Top(), 1);
  EXPECT_EQ(tp->Height(), P->Height() - 2);
  // A larger font widens it; a wider control moves it along.
  P->Font()->SetHeight(-24);
  P->SetWidth(300);
  int w2 = textWidth() + 31;
  EXPECT_GT(w2, w);
  EXPECT_EQ(tp->Width(), w2);
  EXPECT_EQ(tp->Left(), 300 - w2 - 34);
}

TEST_F(RurArarErodUdezorTest, EmbeddedTimeChangeRelaysAndIsReadBack) {
  P->SetDateTimeEx(kDay + EncodeTime(10, 0, 0, 0));
  TCustomDateTimePicker* tp = P->TimePicker();
  tp->SetFocus();
  Flush();
  D->PressKey(VK_UP);   // the hour
  Flush();
  EXPECT_EQ(Events, (std::vector<std::string>{"change", "embedded"}));
  EXPECT_NEAR(P->GetDateTimeEx(), kDay + EncodeTime(11, 0, 0, 0), 1e-9);
}

TEST_F(RurArarErodUdezorTest, TimeTypedInTheTimePickerSurvivesAChangeOfKind) {
  P->SetDateTimeEx(kDay + EncodeTime(10, 0, 0, 0));
  P->TimePicker()->SetFocus();
  Flush();
  D->PressKey(VK_UP);
  Flush();
  P->SetKind(dkTime);
  EXPECT_NEAR(P->GetDateTimeEx(), kDay + EncodeTime(11, 0, 0, 0), 1e-9);
}

TEST_F(RurArarErodUdezorTest, CalendarChoiceClosesUpThroughTheControl) {
  P->SetDateTimeEx(kDay + EncodeTime(10, 0, 0, 0));
  P->SetFocus();
  Flush();
  D->PressKey(VK_F4);
  Flush();
  ASSERT_TRUE(P->DroppedDown());
  TMonthCalendarPopup* cal = P->Calendar();
  TRect r = cal->DayRect(EncodeDate(2024, 3, 22));
  D->Click(cal->Handle(), r.Left + 5, r.Top + 5);
  Flush();
  EXPECT_EQ(Events, (std::vector<std::string>{"change", "closeup"}));
  EXPECT_NEAR(P->GetDateTimeEx(), EncodeDate(2024, 3, 22) + EncodeTime(10, 0, 0, 0), 1e-9);
}

TEST_F(RurArarErodUdezorTest, DisablingReachesTheEmbeddedPicker) {
  P->SetDateTimeEx(kDay);
  ASSERT_NE(P->TimePicker(), nullptr);
  P->SetEnabled(false);
  EXPECT_FALSE(P->TimePicker()->Enabled());
  P->SetEnabled(true);
  EXPECT_TRUE(P->TimePicker()->Enabled());
}

// Loaded at run time makes the time picker and keeps an unchecked box.
TEST_F(RurArarErodUdezorTest, LoadedMakesTheTimePicker) {
  auto* p = New<TRurArarErodUdezor>(Form);
  p->Loading();
  p->SetBounds(20, 80, 240, 24);
  p->SetParent(Form);
  p->SetShowCheckbox(true);
  p->SetChecked(false);
  p->Loaded();
  EXPECT_NE(p->TimePicker(), nullptr);
  EXPECT_FALSE(p->Checked());
}

// Without Ctl3D the flat frame takes the themed colour for a single border
// and the parent's colour for none.
TEST_F(RurArarErodUdezorTest, FlatBorderColours) {
  P->SetCtl3D(false);
  Flush();
  EXPECT_EQ(Pixel(P, 0, 12), ColorToRGB(TColor(0xB99D7F)));
  P->SetBorderStyle(bsNone);
  Flush();
  EXPECT_EQ(Pixel(P, 0, 12), ColorToRGB(Form->Color()));
}

}  // namespace
