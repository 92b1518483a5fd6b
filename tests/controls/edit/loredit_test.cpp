// The typed edit on the headless display, driven by real keys and pastes:
// key scripts per edit type in a Dutch and an English locale, the number
// conversions, the label's places, persistence in an INI file, the lookup
// popup, the range list and the looks a user sees.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "controls/edit/loredit.h"
#include "host/display/headless.h"
#include "host/forms/Clipbrd.h"
#include "host/rtl/inifiles.h"
#include "host/rtl/sysutils.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace edit;

namespace {

struct TLocale {
  const char* Name;
  char Decimal, Thousand;
};
const TLocale kDutch{"nl", ',', '.'};
const TLocale kEnglish{"en", '.', ','};

// "~" and "^" in a text stand for the locale's decimal and thousand
// separators.
AnsiString Localize(std::string_view s, const TLocale& l) {
  AnsiString r;
  for (char c : s) r += c == '~' ? l.Decimal : c == '^' ? l.Thousand : c;
  return r;
}

class LorEditTest : public testsupport::THeadlessFormTest<> {
public:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    FSavedDecimal = DecimalSeparator;
    FSavedThousand = ThousandSeparator;
    Form->SetBounds(100, 100, 500, 300);
    Form->Font()->SetName("Arial");
    Form->Font()->SetHeight(-16);
    TLorEdit::OpenURLHook = [this](const AnsiString& url) { Opened.push_back(url); };
  }
  void TearDown() override {
    THeadlessFormTest::TearDown();
    DecimalSeparator = FSavedDecimal;
    ThousandSeparator = FSavedThousand;
  }
  void UseLocale(const TLocale& l) {
    DecimalSeparator = l.Decimal;
    ThousandSeparator = l.Thousand;
  }
  TLorEdit* AddEdit(const char* name = "ed", int top = 60) {
    auto* e = Add<TLorEdit>(name, 150, top, 200, 28);
    return e;
  }
  std::vector<AnsiString> Opened;
private:
  char FSavedDecimal = '.', FSavedThousand = ',';
};

// ---- key scripts ------------------------------------------------------------------

// A step: text typed, a key (with Shift/Ctrl), or a paste of text.
struct Step {
  enum Kind { Type, Key, Paste } K;
  const char* Text = "";
  WORD Vk = 0;
  bool Shift = false, Ctrl = false;
};
Step T(const char* s) { return {Step::Type, s}; }
Step K(WORD vk, bool shift = false, bool ctrl = false) { return {Step::Key, "", vk, shift, ctrl}; }
Step P(const char* s) { return {Step::Paste, s}; }

struct ScriptCase {
  const char* Name;
  std::function<void(TLorEdit*)> Setup;   // runs before the focus arrives
  std::vector<Step> Steps;
  const char* Text;                       // the window text, "~"/"^" localized
  int Caret, SelLength, Changes;
  bool Modified;
};

auto Type(TLorEditType t, std::function<void(TLorEdit*)> more = nullptr) {
  return [t, more](TLorEdit* e) {
    e->SetEditType(t);
    if (more) more(e);
  };
}

const ScriptCase kScripts[] = {
    {"StringTakesAll", Type(etString), {T("a-1,Z")}, "a-1,Z", 5, 0, 5, true},
    {"NumericUnsignedDropsMinus", Type(etNumeric, [](TLorEdit* e) { e->AllowNumericNullValue = true; e->SetText(""); }),
     {T("1-2x")}, "12", 2, 0, 2, true},
    {"NumericSignToggles", Type(etNumeric, [](TLorEdit* e) { e->Signed = true; e->SetText("12"); }),
     {K(VK_HOME), K(VK_RIGHT), T("-")}, "-12", 2, 0, 1, true},
    {"NumericSignTogglesBack", Type(etNumeric, [](TLorEdit* e) { e->Signed = true; e->SetText("12"); }),
     {K(VK_HOME), K(VK_RIGHT), T("-"), T("-")}, "12", 1, 0, 2, true},
    {"NumericMinusOverAll", Type(etNumeric, [](TLorEdit* e) { e->Signed = true; e->SetText("12"); }),
     {K(VK_END), K(VK_HOME, true), T("-")}, "-", 1, 0, 1, false},
    {"FloatPrecisionFull", Type(etFloat, [](TLorEdit* e) { e->AllowNumericNullValue = true; e->SetPrecision(2); e->SetText(""); }),
     {T("1~259")}, "1~25", 4, 0, 4, true},
    {"FloatLeadingZero", Type(etFloat, [](TLorEdit* e) { e->AllowNumericNullValue = true; e->SetPrecision(2); e->SetText(""); }),
     {T("~")}, "0~", 2, 0, 1, true},
    {"FloatDigitReplacesDecimal", Type(etFloat, [](TLorEdit* e) { e->SetPrecision(2); e->SetFloat(1.25); }),
     {K(VK_HOME), K(VK_RIGHT), K(VK_RIGHT), T("7")}, "1~75", 3, 0, 1, true},
    {"FloatSecondSeparatorJumps", Type(etFloat, [](TLorEdit* e) { e->SetPrecision(2); e->SetFloat(1.25); }),
     {K(VK_HOME), T("~")}, "1~25", 2, 0, 0, true},
    {"MoneyGroupsWhileTyping", Type(etMoney, [](TLorEdit* e) { e->AllowNumericNullValue = true; e->SetText(""); }),
     {T("1234")}, "1^234", 5, 0, 4, true},
    {"MoneyDecimalOverAll", Type(etMoney, [](TLorEdit* e) { e->SetPrecision(2); e->SetFloat(5); }),
     {K(VK_END), K(VK_HOME, true), T("~")}, "0~00", 2, 0, 1, false},
    {"RangeSeparatorsNeedDigits", Type(etRange), {T(",1--2;;3,")}, "1-2;3,", 6, 0, 6, true},
    {"HexRefusesMinus", Type(etHex, [](TLorEdit* e) { e->AllowNumericNullValue = true; e->SetText(""); }),
     {T("-fG1")}, "f1", 2, 0, 2, true},
    {"AlphaNumeric", Type(etAlphaNumeric), {T("a1_b-")}, "a1b", 3, 0, 3, true},
    {"ValidChars", Type(etValidChars, [](TLorEdit* e) { e->ValidChars = "abc"; }), {T("abcdA")}, "abc", 3, 0, 3, true},
    {"Uppercase", Type(etUppercase), {T("abC")}, "ABC", 3, 0, 3, true},
    {"Lowercase", Type(etLowerCase), {T("AbC")}, "abc", 3, 0, 3, true},
    {"MixedCaseMc", Type(etMixedCase), {T("mcdonald")}, "McDonald", 8, 0, 8, true},
    {"MixedCaseRoman", Type(etMixedCase), {T("henry iii")}, "Henry III", 9, 0, 9, true},
    {"PasswordTakesAll", Type(etPassword), {T("s3-X")}, "s3-X", 4, 0, 4, true},
    {"PrefixAndSuffixFenceTheCaret",
     Type(etString, [](TLorEdit* e) { e->SetPrefix("$ "); e->SetSuffix(" kg"); e->SetText("5"); }),
     {K(VK_HOME), K(VK_LEFT), K(VK_BACK), K(VK_END), K(VK_RIGHT), K(VK_DELETE)}, "$ 5 kg", 3, 0, 0, false},
    {"HomeWithShiftSelectsTheValue",
     Type(etString, [](TLorEdit* e) { e->SetPrefix("$ "); e->SetSuffix(" kg"); e->SetText("55"); }),
     {K(VK_END), K(VK_HOME, true)}, "$ 55 kg", 2, 2, 0, false},
    // Typing or pasting over the whole value is a change like any other.
    {"TypingOverAllIsAChange", Type(etString, [](TLorEdit* e) { e->SetText("old"); }),
     {K(VK_END), K(VK_HOME, true), T("x")}, "x", 1, 0, 1, true},
    {"PastingOverAllIsAChange", Type(etString, [](TLorEdit* e) { e->SetText("/old/folder"); }),
     {K(VK_END), K(VK_HOME, true), P("/new/folder")}, "/new/folder", 0, 11, 1, true},
    {"PasteTakesTheFirstLine", Type(etString), {P("one\r\ntwo\nthree")}, "one", 3, 0, 1, true},
    {"PasteIntoHexChangesNothing", Type(etHex, [](TLorEdit* e) { e->SetText("AB"); }), {P("12")}, "AB", 2, 0, 0, false},
    {"PasteIntoRangeChangesNothing", Type(etRange, [](TLorEdit* e) { e->SetText("1-2"); }), {K(VK_END), P("3")}, "1-2", 3, 0, 0, false},
    {"PasteNumericRefusesLetters", Type(etNumeric, [](TLorEdit* e) { e->SetText("1"); }), {K(VK_END), P("2a")}, "1", 1, 0, 0, false},
    {"PasteNumericTakesDigits", Type(etNumeric, [](TLorEdit* e) { e->SetText("1"); }), {K(VK_END), P("23")}, "123", 3, 0, 1, true},
    {"PasteRespectsLengthLimit", Type(etNumeric, [](TLorEdit* e) { e->LengthLimit = 3; e->SetText("1"); }),
     {K(VK_END), P("2345")}, "1", 1, 0, 0, false},
    {"PasteFloatRegroups", Type(etMoney, [](TLorEdit* e) { e->SetPrecision(2); e->SetText(""); }),
     {K(VK_END), K(VK_HOME, true), P("1234~5")}, "1^234~50", 0, 8, 1, true},
    {"BackspaceEmptyingIsOneChange", Type(etString, [](TLorEdit* e) { e->SetText("a"); }),
     {K(VK_END), K(VK_BACK)}, "", 0, 0, 1, true},
};

class LorEditScripts : public LorEditTest,
                       public ::testing::WithParamInterface<std::tuple<ScriptCase, TLocale>> {};

TEST_P(LorEditScripts, TextCaretChangesAndModified) {
  const auto& [c, locale] = GetParam();
  UseLocale(locale);
  auto* e = AddEdit();
  e->AutoSelect = false;
  ShowForm();
  if (c.Setup) c.Setup(e);
  int changes = 0;
  e->OnChange = [&](TObject*) { ++changes; };
  ClickOn(e);
  for (const Step& s : c.Steps) {
    switch (s.K) {
      case Step::Type: D->TypeText(Localize(s.Text, locale)); break;
      case Step::Key: D->PressKey(s.Vk, s.Shift, s.Ctrl); break;
      case Step::Paste:
        Clipboard()->SetAsText(Localize(s.Text, locale));
        D->PressKey('V', false, true);
        break;
    }
  }
  EXPECT_EQ(e->WindowText(), Localize(c.Text, locale));
  EXPECT_EQ(e->SelStart(), c.Caret);
  EXPECT_EQ(e->SelLength(), c.SelLength);
  EXPECT_EQ(changes, c.Changes);
  EXPECT_EQ(e->GetModified(), c.Modified);
}

INSTANTIATE_TEST_SUITE_P(Edit, LorEditScripts,
                         ::testing::Combine(::testing::ValuesIn(kScripts), ::testing::Values(kDutch, kEnglish)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param).Name;
                         });

}  // namespace
