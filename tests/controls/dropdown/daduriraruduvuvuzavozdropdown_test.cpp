// The calculator drop-down on the headless display: the keypad, keys typed
// in the popup and in the edit all drive the display that is the edit's
// text; Enter finishes the sum and keeps it, Escape and Alt+Up give back
// the number (and the calculation) held at opening, and a typed "&" is only
// a character.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "controls/dropdown/daduriraruduvuvuzavoz.h"
#include "host/forms/Clipbrd.h"
#include "host/forms/StdCtrls.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace dropdown;

namespace {

class CalcDropDownTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 400, 360);
    Other = Add<TEdit>(20, 300, 100, 24);
    C = Add<TDadUriraruduvUvuzavoz>(40, 40, 200, 24);
    C->OnDropUp = [this](TObject*, bool cancelled) { Ups.push_back(cancelled); };
    ShowForm();
    C->SetFocus();
    Flush();
  }
  void Open() {
    HWND b = C->DropDownButton()->Handle();
    D->MouseDown(b, 5, 5);
    D->MouseUp(b, 5, 5);
    Flush();
  }
  // Clicks keypad buttons by their captions, "+/-" written as "neg".
  void Click(const std::string& keys) {
    TCustomButtonPanel* pad = C->ButtonPanel();
    std::istringstream in(keys);
    std::string k;
    while (in >> k) {
      if (k == "neg") k = "+/-";
      int index = -1;
      for (int i = 0; i < pad->Buttons()->Count(); ++i)
        if (pad->Buttons()->Items(i)->Caption == k) index = i;
      ASSERT_GE(index, 0) << k;
      TRect r = pad->GetButtonRect(index);
      D->Click(pad->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      Flush();
    }
  }
  // Types characters as the keyboard does; Backspace and Enter as their
  // keys (a key-down and its character).
  void Type(std::string_view s) {
    for (char ch : s) {
      if (ch == '\b') D->PressKey(VK_BACK);
      else if (ch == '\r') D->PressKey(VK_RETURN);
      else D->TypeText(std::string_view(&ch, 1));
    }
    Flush();
  }
  std::string Text() { return C->GetText().c_str(); }
  TEdit* Other = nullptr;
  TDadUriraruduvUvuzavoz* C = nullptr;
  std::vector<bool> Ups;
};

TEST_F(CalcDropDownTest, ANewControl) {
  EXPECT_EQ(C->DropDownWidth(), 230);
  EXPECT_EQ(C->EditType(), etFloat);
  EXPECT_EQ(C->Precision(), 2);
  EXPECT_EQ(C->DropDownColor(), TColor(0xFFFFFF));
  EXPECT_FALSE(C->DropDownHeader()->GetVisible());
  EXPECT_FALSE(C->DropDownFooter()->GetVisible());
  EXPECT_TRUE(C->EditorEnabled());
  EXPECT_EQ(C->GetValue(), 0.0);
}

TEST_F(CalcDropDownTest, OpeningShowsTheKeypad) {
  Open();
  ASSERT_TRUE(C->DroppedDown());
  TCustomButtonPanel* pad = C->ButtonPanel();
  EXPECT_EQ(pad->Parent(), C->DropDownForm());
  EXPECT_EQ(C->Control(), pad);
  EXPECT_EQ(pad->Buttons()->Count(), 28);
  EXPECT_EQ(C->DropDownForm()->Width(), 230);
  EXPECT_FALSE(C->DropDownForm()->CancelOnDeactivate);
}

// Keypad clicks and keys typed while the popup is open: the edit shows the
// display after each.
TEST_F(CalcDropDownTest, PopupSequences) {
  struct Case { const char* Clicks; const char* Typed; const char* Shown; double Value; };
  const Case cases[] = {
      {"1 2 + 7 =", "", "19.00", 19},
      {"", "12+7=", "19.00", 19},
      {"1 2 + 7 = 5 0 %", "", "9.50", 9.5},
      {"1 . 5 2", "", "1.52", 1.52},
      {"", "1.5", "1.50", 1.5},
      {"8 / 0 =", "", "Error", 0},
      {"8 / 0 = 7", "", "7.00", 7},
      {"1 neg 2", "", "-12.00", -12},
      {"1 2 3 Back", "", "12.00", 12},
      {"", "123\b", "12.00", 12},        // Backspace takes one digit, not two
      {"1 2 +", "3*2=", "30.00", 30},    // no precedence
      {"9 +", "C5=", "5.00", 5},         // a typed C clears the sum too
      {"", "2&3", "23.00", 23},          // "&" is a character like any other
      {"1 . 5 5 6", "", "1.56", 1.556},  // digits beyond Precision are kept, the display rounds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Clicks) + " | " + c.Typed);
    C->SetFocus();
    Flush();
    Open();
    ASSERT_TRUE(C->DroppedDown());
    Click("C");
    Click(c.Clicks);
    Type(c.Typed);
    EXPECT_TRUE(C->DroppedDown());
    EXPECT_EQ(Text(), c.Shown);
    EXPECT_NEAR(C->Calculator().DisplayValue(), c.Value, 1e-12);
    EXPECT_TRUE(C->GetModified() || c.Clicks[0] == 0);
    C->HideDropDown(false);
    Flush();
    D->Advance(1000);
  }
}

// While the popup is hidden, operators typed in the edit calculate; other
// characters than digits, the separator and Backspace are dropped.
TEST_F(CalcDropDownTest, TypingInTheEdit) {
  struct Case { const char* Typed; const char* Shown; };
  const Case cases[] = {
      {"12+7=", "19.00"},
      {"12+7\r", "19.00"},
      {"1x2", "12.00"},
      {"5*4-2=", "18.00"},
      {"9/0=", "Error"},
      {"50%", "0.00"},
      {"7C", "0.00"},
      {"1.2.3", "1.23"},
  };
  for (const Case& c : cases) {
    C->SetText("0");
    C->SelectAll();
    Type("C");
    Type(c.Typed);
    EXPECT_EQ(Text(), c.Shown) << c.Typed;
  }
}

// Each way of closing after 5 * 2 was typed in the popup over a shown 19.
TEST_F(CalcDropDownTest, CloseKeepsOrGivesBackTheNumber) {
  struct Case {
    const char* Name;
    std::function<void(CalcDropDownTest*)> Close;
    bool Cancelled;
    const char* Shown;
  };
  const Case cases[] = {
      {"Enter", [this](CalcDropDownTest*) { D->PressKey(VK_RETURN); }, false, "10.00"},
      {"Tab", [this](CalcDropDownTest*) { D->PressKey(VK_TAB); }, false, "2.00"},
      {"F4", [this](CalcDropDownTest*) { D->PressKey(VK_F4); }, false, "2.00"},
      {"press outside", [this](CalcDropDownTest*) { D->Click(Form->Handle(), 350, 300); }, false, "2.00"},
      {"Escape", [this](CalcDropDownTest*) { D->PressKey(VK_ESCAPE); }, true, "19.00"},
      {"Alt+Up", [this](CalcDropDownTest*) {
         D->KeyDown(VK_MENU); D->PressKey(VK_UP); D->KeyUp(VK_MENU); }, true, "19.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    C->SetFocus();
    Flush();
    C->SelectAll();
    Type("C12+7=");
    ASSERT_EQ(Text(), "19.00");
    Ups.clear();
    Open();
    ASSERT_TRUE(C->DroppedDown());
    Type("5*2");
    EXPECT_EQ(Text(), "2.00");
    c.Close(this);
    Flush();
    EXPECT_FALSE(C->DroppedDown());
    ASSERT_EQ(Ups.size(), 1u);
    EXPECT_EQ(Ups[0], c.Cancelled);
    EXPECT_EQ(Text(), c.Shown);
    if (c.Cancelled) {
      // The calculation typed in the popup is gone with it: "=" repeats 19.
      EXPECT_EQ(C->Calculator().PendingOperator(), -1);
      C->CalcResult();
      EXPECT_EQ(Text(), "19.00");
    }
    D->Advance(1000);
  }
}

TEST_F(CalcDropDownTest, ThousandSeparatorShowsAndReadsBack) {
  C->SetValue(1234);
  C->SetShowThousandSeparator(true);
  EXPECT_EQ(C->EditType(), etMoney);
  std::string shown = Text();
  EXPECT_EQ(shown, std::string("1") + ThousandSeparator + "234.00");
  EXPECT_EQ(C->GetValue(), 1234.0);
  Open();
  Click("MS C MR");
  EXPECT_EQ(Text(), shown);
  C->SetShowThousandSeparator(false);
  EXPECT_EQ(C->EditType(), etFloat);
  EXPECT_EQ(Text(), "1234.00");
}

// A component style reaches the keypad through the band buttons' look; the
// keypad takes it at the next opening.
TEST_F(CalcDropDownTest, AStyleColoursTheKeypad) {
  C->SetComponentStyle(common::tsOffice2007Luna);
  TLorButtonAppearance* b = C->ButtonAppearance();
  TButtonAppearance* c = C->CalcButtonAppearance();
  EXPECT_EQ(c->GetColor(), b->GetColor());
  EXPECT_EQ(c->GetColorHotTo(), b->GetColorHotTo());
  EXPECT_EQ(c->GetBorderColorChecked(), b->GetBorderColorDisabled());
  EXPECT_EQ(c->GetColorChecked(), b->GetColorDisabledTo());
  EXPECT_EQ(c->GetColorCheckedTo(), b->GetColorHotTo());
  EXPECT_EQ(c->GlowColorHot, b->GetColorDownTo());
  Open();
  EXPECT_EQ(C->ButtonPanel()->ButtonAppearance()->GetColor(), b->GetColor());
}

// With MaxLength 3 a display of three characters takes no digit, sign or
// point from the keypad or the keyboard; the other keys work.
TEST_F(CalcDropDownTest, AFullDisplayRefusesDigitsSignAndPoint) {
  C->SetPrecision(0);
  C->SetMaxLength(3);
  Open();
  Click("C 1 2 3");
  ASSERT_EQ(Text(), "123");
  C->SetModified(false);
  Click("4 neg .");
  Type("5.");
  EXPECT_EQ(Text(), "123");
  EXPECT_FALSE(C->GetModified()) << "an ignored click changes nothing";
  Click("+ 1 =");
  EXPECT_EQ(Text(), "124");
}

TEST_F(CalcDropDownTest, DeleteOnErrorShowsZero) {
  Type("8/0=");
  ASSERT_EQ(Text(), "Error");
  C->SelectAll();
  D->PressKey(VK_DELETE);
  Flush();
  EXPECT_EQ(Text(), "0.00");
  EXPECT_EQ(C->GetValue(), 0.0);
}

}  // namespace

namespace {

// Ctrl+A, Ctrl+C, Ctrl+V and Ctrl+X in the edit do what they do in every
// other edit of the library, beside Ctrl+Insert and Shift+Insert.
TEST_F(CalcDropDownTest, ClipboardShortcutsInTheEdit) {
  C->SetText("42.50");
  C->SetSelStart(0);
  C->SetSelLength(0);
  D->PressKey('A', false, true);
  EXPECT_EQ(C->SelLength(), static_cast<int>(C->GetText().size())) << "Ctrl+A selects the whole number";
  Clipboard()->SetAsText("");
  D->PressKey('C', false, true);
  EXPECT_EQ(Clipboard()->AsText(), "42.50");
  EXPECT_EQ(Text(), "42.50") << "Ctrl+C is no clear key";
  Clipboard()->SetAsText("17");
  D->PressKey('A', false, true);
  D->PressKey('V', false, true);
  EXPECT_EQ(Text(), "17.00") << "the pasted number shown as the display shows numbers";
  D->PressKey('A', false, true);
  D->PressKey('X', false, true);
  EXPECT_EQ(Clipboard()->AsText(), "17.00");
}

}  // namespace
