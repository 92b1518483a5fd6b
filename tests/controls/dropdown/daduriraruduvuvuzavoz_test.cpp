/*
 * Tests TCalculator through scripted key sequences and TLorButtonPanel's keypad on the headless
 * display. Play turns a space-separated script into Click and KeyPress calls, so each table row is
 * a script with the display text and value it must leave. One test replays 400 random scripts and
 * compares the text with the same left fold done in long double. The keypad tests check the layout
 * of a 230 by 150 panel's 28 buttons, that a click needs press and release on the same enabled
 * button, that its button tags drive a TCalculator, and how image-list pictures are painted and
 * forgotten when the list is freed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>

#include "controls/dropdown/daduriraruduvuvuzavoz.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace dropdown;

namespace {

// Plays a sequence of keypad buttons, written by their captions ("+/-" as
// "neg"); a token "type:X" types the character X instead.
void Play(TCalculator& c, const std::string& keys) {
  // Maps caption tokens to the tags Click takes; digit tokens need no entry because Click takes a
  // digit's own value as its tag.
  static const std::pair<const char*, int> kTags[] = {
      {"+", ctAdd},      {"-", ctSubtract},    {"*", ctMultiply},  {"/", ctDivide},     {"neg", ctSign},
      {".", ctPoint},    {"C", ctClear},       {"=", ctEquals},    {"%", ctPercent},    {"Back", ctBack},
      {"CE", ctClearEntry}, {"MC", ctMemoryClear}, {"MR", ctMemoryRecall}, {"MS", ctMemoryStore},
      {"M+", ctMemoryAdd}, {"sqrt", ctSqrt},   {"1/x", ctReciprocal},
  };
  std::istringstream in(keys);
  std::string k;
  while (in >> k) {
    // A "type:X" token sends the character at index 5 to KeyPress, so "type:=" sends '=' and
    // "type:" followed by a backspace character sends backspace.
    if (k.rfind("type:", 0) == 0) {
      c.KeyPress(k[5]);
      continue;
    }
    if (k.size() == 1 && k[0] >= '0' && k[0] <= '9') {
      c.Click(k[0] - '0');
      continue;
    }
    bool found = false;
    for (auto& [name, tag] : kTags)
      if (k == name) c.Click(tag), found = true;
    // An unknown token fails the test, so a misspelt script cannot pass silently.
    ASSERT_TRUE(found) << k;
  }
}

struct Case {
  const char* Keys;
  const char* Text;
  double Value;
  // Two decimals unless a row says otherwise, so most rows expect texts like "19.00".
  int Precision = 2;
};

TEST(Calculator, KeySequences) {
  // Worked rows: "1 2 + 7 = 5 0 %" shows 19 and then 50 percent of it, 9.50; "1 + 2 * 3 =" folds
  // left to (1 + 2) * 3 = 9; "1 neg 2" keeps the sign and reads -12.
  const Case cases[] = {
      {"1 2 + 7 =", "19.00", 19},
      {"1 2 + 7 = 5 0 %", "9.50", 9.5},
      {"1 . 5", "1.50", 1.5},
      {"1 . 5 2", "1.52", 1.52},
      {"8 / 0 =", "Error", 0},
      {"8 / 0 = 7", "7.00", 7},
      {"1 2 3 Back", "12.00", 12},
      {"1 2 + 3 Back", "3.00", 3},
      {"9 sqrt", "3.00", 3},
      {"4 neg sqrt", "Error", 0},
      {"0 1/x", "Error", 0},
      {"4 1/x", "0.25", 0.25},
      {"2 MS C 3 MR", "2.00", 2},
      {"2 MS M+ MR", "4.00", 4},
      {"2 MS MC MR", "0.00", 0},
      {"7 - 9 =", "-2.00", -2},
      {"1 + 2 * 3 =", "9.00", 9},  // no precedence
      {"type:1 type:2 type:+ type:3 type:=", "15.00", 15},
      // A negative operand keeps its sign while more digits come.
      {"1 neg 2", "-12.00", -12},
      {"neg 1 . 5", "-1.50", -1.5},
      {"1 neg . 5", "-1.50", -1.5},
      {"1 neg 2 + 2 =", "-10.00", -10},
      // Digits beyond Precision are kept while typing and rounded for display.
      {"1 . 5 5 6", "1.56", 1.556},
      {"1 . 5 5 6 * 1 0 0 0 =", "1556.00", 1556},
      {"1 . 5 5 6 Back", "1.55", 1.55},
      // With Precision 0 typed decimals show as typed.
      {"1 . 5", "1.5", 1.5, 0},
      {"1 . 5 + 1 =", "2.5", 2.5, 0},
      {"1 . 0 5", "1.05", 1.05, 0},
      // Sign, point and Back on "Error" leave a number.
      {"8 / 0 = neg", "Error", 0},
      {"8 / 0 = .", "0.00", 0},
      {"8 / 0 = . 5", "0.50", 0.5},
      {"8 / 0 = Back", "0.00", 0},
      {"8 / 0 = type:\b", "0.00", 0},
      // A typed C clears the accumulator as the button does.
      {"1 2 + type:C 5 0 %", "0.00", 0},
      {"1 2 + C 5 0 %", "0.00", 0},
      // Digits after a clear start afresh, not in the old decimal place.
      {"1 . 2 CE 5", "5.00", 5},
      {"1 . 2 C 5", "5.00", 5},
  };
  for (const Case& k : cases) {
    // A fresh calculator per row keeps memory and accumulator from leaking between scripts.
    TCalculator c;
    c.SetPrecision(k.Precision);
    Play(c, k.Keys);
    EXPECT_EQ(c.Text(), k.Text) << k.Keys;
    EXPECT_DOUBLE_EQ(c.GetValue(), k.Value) << k.Keys;
  }
}

// A result beyond the accumulator's range (here by squaring 10^18 over and
// over) shows "Error" rather than an infinity or a silent 0.
TEST(Calculator, OverflowShowsError) {
  TCalculator c;
  // Eighteen nines is about 10^18; each multiply press squares the shown value, and the loop gives
  // up after 12 presses or as soon as Error shows.
  Play(c, "9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9");
  for (int i = 0; i < 12 && c.Text() != "Error"; ++i) c.Click(ctMultiply);
  EXPECT_EQ(c.Text(), "Error");
  // After Error both the value and the accumulator read 0, and C followed by 5 + 1 = reaches 6.00
  // again.
  EXPECT_EQ(c.GetValue(), 0);
  EXPECT_EQ(c.Accumulator(), 0);
  Play(c, "C 5 + 1 =");
  EXPECT_EQ(c.Text(), "6.00");
}

TEST(Calculator, ExponentFormsNeverRaise) {
  TCalculator c;
  // With Precision 0, very small or very large values show in exponent form such as "1e-05"; sign,
  // Back and point on such text must not throw, and Back on 1e-05 gives 0.
  c.SetPrecision(0);
  c.SetValue(1e-05);
  EXPECT_EQ(c.Text(), "1e-05");
  EXPECT_NO_THROW(c.Click(ctSign));
  EXPECT_DOUBLE_EQ(c.GetValue(), -1e-05);
  EXPECT_NO_THROW(c.Click(ctBack));
  EXPECT_EQ(c.GetValue(), 0);
  c.SetValue(1e20);
  EXPECT_NO_THROW(c.Click(ctPoint));
  EXPECT_NO_THROW(c.Click(ctBack));
  EXPECT_NO_THROW(c.Click(ctSign));
}

TEST(Calculator, ThousandSeparatorReadsBack) {
  TCalculator c;
  // The grouped text "1,234.00" must still read back as 1234, both for MS and for further
  // arithmetic.
  c.SetShowThousandSeparator(true);
  Play(c, "1 2 3 4");
  EXPECT_EQ(c.Text(), "1,234.00");
  EXPECT_EQ(c.GetValue(), 1234);
  Play(c, "MS + 1 =");
  EXPECT_EQ(c.Memory(), 1234);
  EXPECT_EQ(c.Text(), "1,235.00");
  EXPECT_EQ(c.GetValue(), 1235);
  Play(c, "* 1 0 0 0 =");
  EXPECT_EQ(c.Text(), "1,235,000.00");
  c.SetShowThousandSeparator(false);
  EXPECT_EQ(c.Text(), "1235000.00");
}

TEST(Calculator, FullDisplayRefusesDigitsSignAndPoint) {
  TCalculator c;
  c.SetPrecision(0);
  // With Precision 0 and MaxLength 3, "123" fills the display; Click answers false for each
  // refused key.
  c.MaxLength = 3;
  Play(c, "1 2 3");
  EXPECT_EQ(c.Text(), "123");
  EXPECT_FALSE(c.Click(4));
  EXPECT_FALSE(c.Click(ctSign));
  EXPECT_FALSE(c.Click(ctPoint));
  EXPECT_EQ(c.Text(), "123");
  EXPECT_TRUE(c.Click(ctAdd));
  // An operator followed by = with no new operand adds the shown 123 to itself, giving 246.
  EXPECT_TRUE(c.Click(ctEquals));
  EXPECT_EQ(c.Text(), "246");
  // After an operator the next digit starts a new number: it replaces the
  // full display rather than being refused.
  Play(c, "C 1 2 3 + 1");
  EXPECT_EQ(c.Text(), "1");
  // Click(2) and Click(3) succeed and make "123", then Click(4) answers false, so the whole
  // expression is false.
  EXPECT_FALSE(c.Click(2) && c.Click(3) && c.Click(4)) << "the new number fills up in turn";
  Play(c, "=");
  EXPECT_EQ(c.Text(), "246");
  Play(c, "8 / 0 = 5");
  EXPECT_EQ(c.Text(), "5") << "after Error too";
}

// Without precedence the calculator is a left fold over its operands, so the
// same operations done in long double must show the same text, step by step.
TEST(Calculator, AgreesWithLongDoubleOnRandomSequences) {
  // The fixed seed 24 makes the 400 rounds the same on every run.
  std::mt19937 rng(24);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  for (int round = 0; round < 400; ++round) {
    int precision = 1 + pick(4);
    TCalculator c;
    c.SetPrecision(precision);
    std::string script;
    long double acc = 0;
    int ops = 1 + pick(6);
    char op = 0;
    for (int i = 0; i <= ops; ++i) {
      // Each operand starts with a nonzero digit, has up to five more digits and, half the time, a
      // point with one to four decimals; a quarter of them get neg after their digits.
      std::string number(1, char('1' + pick(9)));
      for (int d = pick(6); d > 0; --d) number += char('0' + pick(10));
      if (pick(2)) {
        number += '.';
        for (int d = 1 + pick(4); d > 0; --d) number += char('0' + pick(10));
      }
      bool negative = pick(4) == 0;
      for (char ch : number) script += ch == '.' ? ". " : std::string(1, ch) + " ";
      if (negative) script += "neg ";
      long double x = std::strtold(number.c_str(), nullptr) * (negative ? -1 : 1);
      // op is the operator chosen after the previous operand, 0 before the first, so acc folds
      // left exactly as the calculator does without precedence.
      switch (op) {
        case '+': acc += x; break;
        case '-': acc -= x; break;
        case '*': acc *= x; break;
        case '/': acc /= x; break;
        default: acc = x; break;
      }
      op = i < ops ? "+-*/"[pick(4)] : '=';
      script += std::string(1, op) + " ";
    }
    Play(c, script);
    char expect[6000];
    // A zero result is printed as 0.0L so that a negative zero cannot print with a sign; the
    // buffer is large because %Lf writes every integer digit of a large value.
    std::snprintf(expect, sizeof expect, "%.*Lf", precision, acc == 0 ? 0.0L : acc);
    ASSERT_EQ(std::string(c.Text().c_str()), std::string(expect)) << script << " precision " << precision;
    // The accumulator must hold the displayed, rounded value, not the unrounded long double.
    EXPECT_EQ(c.Accumulator(), std::strtold(expect, nullptr)) << script;
  }
}

class KeypadTest : public testsupport::THeadlessFormTest<> {};

TEST_F(KeypadTest, ArrangementOfA230By150Panel) {
  auto* p = Add<TLorButtonPanel>(10, 10, 230, 150);
  p->Initialize();
  ASSERT_EQ(p->Buttons()->Count(), 28);
  // The inner rectangle is the panel less 8 pixels on each side (230 - 214 = 16, 150 - 134 = 16).
  TRect inner = p->GetInnerRect();
  EXPECT_EQ(inner.Width(), 214);
  EXPECT_EQ(inner.Height(), 134);
  TRect seven = p->GetButtonRect(11);
  EXPECT_EQ(p->Buttons()->Items(11)->Caption, "7");
  EXPECT_EQ(seven.Left, 46);
  EXPECT_EQ(seven.Top, 38);
  EXPECT_EQ(seven.Width(), 34);
  EXPECT_EQ(seven.Height(), 26);
  // Button 12 starts 33 pixels after button 11's left edge while button 11 is 34 wide, so
  // neighbours overlap by one shared edge column; index 28 is past the last button and gives Left
  // -1.
  EXPECT_EQ(p->GetButtonRect(12).Left, 46 + 33) << "neighbours share an edge";
  TRect c = p->GetButtonRect(3), sqrtKey = p->GetButtonRect(27);
  EXPECT_EQ(c.Right, sqrtKey.Right) << "the band reaches the right edge";
  EXPECT_EQ(p->GetButtonRect(28).Left, -1);
  EXPECT_EQ(p->ButtonAtPos(seven.Left + 1, seven.Top + 1), 11);
  EXPECT_EQ(p->ButtonAtPos(1, 1), -1);
}

TEST_F(KeypadTest, AClickIsAReleaseOnThePressedButton) {
  auto* p = Add<TLorButtonPanel>(10, 10, 230, 150);
  p->Initialize();
  std::vector<int> tags;
  p->OnButtonClick = [&](TObject*, int index) { tags.push_back(p->Buttons()->Items(index)->Tag); };
  ShowForm();
  TRect five = p->GetButtonRect(13), six = p->GetButtonRect(18);
  // Pressing on 5 (index 13) and releasing on 6 (index 18) reports nothing; only a full click on 5
  // reports its tag, 5.
  D->MouseDown(p->Handle(), five.Left + 5, five.Top + 5);
  D->MouseMove(p->Handle(), six.Left + 5, six.Top + 5);
  D->MouseUp(p->Handle(), six.Left + 5, six.Top + 5);
  Flush();
  EXPECT_TRUE(tags.empty());
  D->Click(p->Handle(), five.Left + 5, five.Top + 5);
  Flush();
  EXPECT_EQ(tags, std::vector<int>{5});
  p->Buttons()->Items(18)->Enabled = false;
  D->MouseMove(p->Handle(), six.Left + 5, six.Top + 5);
  Flush();
  EXPECT_EQ(p->HotIndex(), -1) << "a disabled button is never hot";
  D->Click(p->Handle(), six.Left + 5, six.Top + 5);
  Flush();
  EXPECT_EQ(tags.size(), 1u);
}

TEST_F(KeypadTest, KeypadDrivesTheCalculatorAndPaints) {
  auto* p = Add<TLorButtonPanel>(10, 10, 230, 150);
  p->Initialize();
  TCalculator calc;
  p->OnButtonClick = [&](TObject*, int index) { calc.Click(p->Buttons()->Items(index)->Tag); };
  ShowForm();
  // Indices 9, 14, 23, 11 and 24 are the keys 1, 2, +, 7 and =, so the calculator ends at 19.00.
  for (int index : {9, 14, 23, 11, 24}) {  // 1 2 + 7 =
    TRect r = p->GetButtonRect(index);
    D->Click(p->Handle(), r.Left + 5, r.Top + 5);
    Flush();
  }
  EXPECT_EQ(calc.Text(), "19.00");
  TRect seven = p->GetButtonRect(11);
  D->MouseMove(p->Handle(), seven.Left + 3, seven.Top + 3);
  Flush();
  EXPECT_EQ(p->HotIndex(), 11);
  D->SavePng(Form->Handle(), "/tmp/clockshots/keypad.png");
  TRect zero = p->GetButtonRect(8);
  // The lower half of a normal key runs from Color to ColorTo.
  DWORD lower = Pixel(p, zero.Left + 3, zero.Bottom - 4) & 0xFFFFFF;
  EXPECT_NE(lower, ColorToRGB(clBtnFace) & 0xFFFFFF);
  EXPECT_EQ(Pixel(p, 0, 0) & 0xFFFFFF, 0u) << "a standalone panel has a black frame";
}

// A button without a picture of its own shows its ImageIndex from the
// panel's image list (greyed while disabled); the list and a linked edit are
// forgotten when they are freed.
TEST_F(KeypadTest, ButtonsShowTheImageListPicture) {
  auto* p = Add<TLorButtonPanel>(10, 10, 230, 150);
  // A custom panel with three hand-placed buttons: button 0 has no image index, buttons 1 and 2
  // use image 0, and button 2 is disabled.
  p->SetButtonPanelType(plCustom);
  auto* images = New<TImageList>(Form);
  TBitmap b;
  b.SetSize(16, 16);
  b.GetCanvas()->Brush->SetColor(0xC00000);
  b.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
  images->Add(&b);
  for (int i = 0; i < 3; ++i) {
    TButtonItem* it = p->Buttons()->Add();
    it->Left = 10 + 60 * i, it->Top = 10, it->Width = 50, it->Height = 40;
    it->ImageIndex = i == 0 ? -1 : 0;
  }
  p->Buttons()->Items(2)->Enabled = false;
  TSize size{0, 0};
  p->GetMaxButtonSize(size);
  // Without an image list the widest content measures 8; with the 16-wide picture it is 16 + 8.
  EXPECT_EQ(size.cx, 8) << "no list yet: no picture is measured";
  p->SetImages(images);
  p->GetMaxButtonSize(size);
  EXPECT_EQ(size.cx, 16 + 8);
  ShowForm();
  // Counts pixels of exactly the picture's fill colour inside a button, so a full 16 by 16 picture
  // gives 256 and a greyed one gives 0.
  auto blue = [&](int index) {
    const TRect r = p->GetButtonRect(index);
    int n = 0;
    for (int x = r.Left; x < r.Right; ++x)
      for (int y = r.Top; y < r.Bottom; ++y) n += (Pixel(p, x, y) & 0xFFFFFF) == 0xC00000u;
    return n;
  };
  EXPECT_EQ(blue(0), 0);
  EXPECT_EQ(blue(1), 16 * 16);
  EXPECT_EQ(blue(2), 0) << "a disabled button's picture is greyed";

  auto* edit = New<TEdit>(Form);
  p->SetEdit(edit);
  EXPECT_EQ(p->Edit(), edit);
  // Freeing the linked edit and then the image list clears the panel's references to them, and
  // after a repaint no picture is drawn.
  Free(edit);
  EXPECT_EQ(p->Edit(), nullptr);
  Free(images);
  EXPECT_EQ(p->Images(), nullptr);
  p->Invalidate();
  Flush();
  EXPECT_EQ(blue(1), 0);
}

}  // namespace
