// The spin edit: steps of each kind with their fields and bounds (and at the
// ends of the ranges, where a step must stop or wrap within the day rather
// than overflow), the held button on the clock, the keys, the character
// filter and the limiting of a typed value on leaving.
#include "controls/grid/lgrspin.h"

#include <gtest/gtest.h>

#include <climits>

#include "host/forms/Clipbrd.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// The locale's date and number settings, given back when a test ends.
struct TLocaleGuard {
  char dec = DecimalSeparator, thou = ThousandSeparator, dsep = DateSeparator, tsep = TimeSeparator;
  AnsiString sdf = ShortDateFormat, ltf = LongTimeFormat;
  ~TLocaleGuard() {
    DecimalSeparator = dec, ThousandSeparator = thou, DateSeparator = dsep, TimeSeparator = tsep;
    ShortDateFormat = sdf, LongTimeFormat = ltf;
  }
};

class SpinEditTest : public testsupport::THeadlessFormTest<> {
public:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 400, 300);
    Form->Font()->SetName("Arial");
    Form->Font()->SetHeight(-14);
    S = Add<TDazSpinEdit>(20, 20, 120, 24);
    Other = Add<TEdit>(20, 80, 120, 24);
    ShowForm();
    S->SetFocus();
    Flush();
  }
  void Key(WORD vk) {
    D->PressKey(vk);
    Flush();
  }
  TLocaleGuard Locale;
  TDazSpinEdit* S = nullptr;
  TEdit* Other = nullptr;
};

// Each row: a kind and its settings, the text and caret to start from, the
// step, the text after it.
TEST_F(SpinEditTest, EveryKindStepsItsFieldAndStaysInItsRange) {
  DecimalSeparator = '.';
  ThousandSeparator = ',';
  DateSeparator = '/';
  ShortDateFormat = "d/m/yyyy";
  TimeSeparator = ':';
  LongTimeFormat = "h:nn:ss";
  struct Row {
    const char* what;
    TDazSpinType type;
    int minV, maxV, inc;
    const char* start;
    int caret;
    int step;   // +1/-1, +2/-2 for a page
    const char* expected;
  } rows[] = {
      {"int up", sptNormal, 0, 100, 1, "5", 0, 1, "6"},
      {"int stops at max", sptNormal, 0, 100, 7, "98", 0, 1, "100"},
      {"int stops at min", sptNormal, 0, 100, 7, "3", 0, -1, "0"},
      {"no bounds: integer max stays", sptNormal, 0, 0, 5, "2147483645", 0, 1, "2147483647"},
      {"no bounds: integer min stays", sptNormal, 0, 0, 1, "-2147483648", 0, -1, "-2147483648"},
      {"no bounds: big step from the top", sptNormal, 0, 0, INT_MAX, "10", 0, 1, "2147483647"},
      {"float page", sptFloat, 0, 100, 0, "1.4", 0, 2, "2.4"},
      {"float stops at max", sptFloat, 0, 100, 0, "99.95", 0, 1, "100"},
      {"date day field", sptDate, 0, 0, 0, "31/1/2023", 0, 1, "1/2/2023"},
      {"date month field, last day", sptDate, 0, 0, 0, "31/1/2023", 3, 1, "28/2/2023"},
      {"date month field, leap year", sptDate, 0, 0, 0, "31/3/2024", 3, -1, "29/2/2024"},
      {"date year field from 29 February", sptDate, 0, 0, 0, "29/2/2024", 6, 1, "28/2/2025"},
      {"date month back over the year", sptDate, 0, 0, 0, "15/1/2024", 3, -1, "15/12/2023"},
      {"time minutes down past midnight", sptTime, 0, 0, 0, "0:00:00", 2, -1, "23:59:00"},
      {"time minutes up past midnight", sptTime, 0, 0, 0, "23:59:00", 3, 1, "0:00:00"},
      {"time hours up past midnight", sptTime, 0, 0, 0, "23:30:00", 0, 1, "0:30:00"},
      {"time seconds", sptTime, 0, 0, 0, "10:00:59", 6, 1, "10:01:00"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    S->MinValue = r.minV, S->MaxValue = r.maxV, S->Increment = r.inc;
    S->MinFloatValue = 0, S->MaxFloatValue = 100, S->IncrementFloat = 0.1;
    S->SetSpinType(r.type);
    S->SetText(r.start);
    S->SetSelStart(r.caret);
    if (r.step > 0) S->DoInc(r.step == 2);
    else S->DoDec(r.step == -2);
    EXPECT_EQ(S->GetText(), r.expected);
  }
  // A time step wraps within the day also when the bounds span the whole
  // day: 24:00 is past the upper bound, 0:00 is not.
  S->SetSpinType(sptTime);
  S->MinDateValue = 0;
  S->MaxDateValue = EncodeTime(23, 59, 59, 999);
  S->SetText("23:59:00");
  S->SetSelStart(3);
  S->DoInc(false);
  EXPECT_EQ(S->GetText(), "0:00:00");
  S->IncrementHours = 25;   // more than a day still steps
  S->SetSelStart(0);
  S->DoInc(false);
  EXPECT_EQ(S->GetText(), "1:00:00");
}

TEST_F(SpinEditTest, DateAndTimeBoundsHoldTheSteps) {
  DateSeparator = '/';
  ShortDateFormat = "d/m/yyyy";
  S->SetSpinType(sptDate);
  S->MinDateValue = EncodeDate(2024, 1, 1);
  S->MaxDateValue = EncodeDate(2024, 12, 31);
  S->SetText("20/12/2024");
  S->SetSelStart(3);
  S->DoInc(false);
  EXPECT_EQ(S->GetText(), "31/12/2024");
}

TEST_F(SpinEditTest, FloatPrecisionShowsAndLimitsDecimals) {
  DecimalSeparator = '.';
  S->SetSpinType(sptFloat);
  S->Precision = 2;
  S->SetText("1.4");
  S->DoInc(false);
  EXPECT_EQ(S->GetText(), "1.50");
  S->SetSelStart(4);
  int beeps = BeepCount();
  D->TypeText("7");
  Flush();
  EXPECT_EQ(S->GetText(), "1.50");
  EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(SpinEditTest, HeldButtonStepsAfter400AndThenEvery100Milliseconds) {
  S->SetValue(90);
  TDivIderuDeduzOrazaz* up = S->Button()->UpButton();
  HWND w = S->Button()->Handle();
  D->MouseDown(w, up->Left() + 3, up->Top() + 3);
  Flush();
  D->Advance(399);
  EXPECT_EQ(S->Value(), 90);
  D->Advance(1);
  EXPECT_EQ(S->Value(), 91);
  D->Advance(300);
  EXPECT_EQ(S->Value(), 94);
  D->Advance(2000);   // never past the bound
  EXPECT_EQ(S->Value(), 100);
  D->MouseUp(w, up->Left() + 3, up->Top() + 3);
  Flush();
  ASSERT_NE(up->RepeatTimer(), nullptr);
  EXPECT_FALSE(up->RepeatTimer()->Enabled());
  D->Advance(1000);
  EXPECT_EQ(S->Value(), 100);
  // A click on the down button steps once, on its release.
  TDivIderuDeduzOrazaz* down = S->Button()->DownButton();
  D->Click(w, down->Left() + 3, down->Top() + 3);
  Flush();
  EXPECT_EQ(S->Value(), 99);
}

TEST_F(SpinEditTest, ArrowAndPageKeysStepAndTypedValuesAreLimitedOnLeaving) {
  S->SetSpinType(sptFloat);
  S->SetText("5");
  Key(VK_UP);
  Key(VK_PRIOR);
  EXPECT_EQ(S->GetText(), "6.1");
  Key(VK_NEXT);
  Key(VK_DOWN);
  EXPECT_EQ(S->GetText(), "5");
  S->SetSpinType(sptNormal);
  S->SelectAll();
  D->TypeText("150");
  Flush();
  EXPECT_EQ(S->GetText(), "150");
  Other->SetFocus();
  Flush();
  EXPECT_EQ(S->GetText(), "100");
  // Equal bounds leave any value alone.
  S->MinValue = S->MaxValue = 0;
  S->SetText("150");
  S->SetFocus();
  Other->SetFocus();
  Flush();
  EXPECT_EQ(S->GetText(), "150");
}

TEST_F(SpinEditTest, CharacterFilterRefusesWithABeep) {
  S->SetText("");
  int beeps = BeepCount();
  D->TypeText("1a-2");
  Flush();
  EXPECT_EQ(S->GetText(), "12");
  EXPECT_EQ(BeepCount(), beeps + 2);
  S->SetSelStart(0);
  D->TypeText("-");
  Flush();
  EXPECT_EQ(S->GetText(), "-12");
  // Without EditorEnabled nothing is typed, but the keys still step.
  S->EditorEnabled = false;
  S->SetSelStart(3);
  D->TypeText("5");
  Key(VK_BACK);
  Flush();
  EXPECT_EQ(S->GetText(), "-12");
  Key(VK_UP);
  EXPECT_EQ(S->GetText(), "0");   // limited to the bounds 0..100
  Clipboard()->SetAsText("77");
  S->Perform(WM_PASTE);
  EXPECT_EQ(S->GetText(), "0");
}

TEST_F(SpinEditTest, KeypadDecimalKeyTypesTheLocaleSeparator) {
  DecimalSeparator = ',';
  ThousandSeparator = '.';
  S->SetSpinType(sptFloat);
  S->ExcelStyleDecimalSeparator = true;
  S->SetText("1");
  S->SetSelStart(1);
  S->Perform(WM_CHAR, '.', LPARAM(1) | (LPARAM(1) << 22));   // the keypad's key
  EXPECT_EQ(S->GetText(), "1,");
  S->SetText("1");
  S->SetSelStart(1);
  S->Perform(WM_CHAR, '.', 1);   // the main keyboard's full stop is a thousand separator here
  EXPECT_EQ(S->GetText(), "1");
}

}  // namespace
