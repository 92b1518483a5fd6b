// The typed edit on the headless display, driven by real keys and pastes:
// key scripts per edit type in a Dutch and an English locale, the number
// conversions, the label's places, persistence in an INI file, the lookup
// popup, the range list and the looks a user sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "controls/edit/loredit.h"
#include "host/display/headless.h"
#include "host/forms/Clipbrd.h"
#include "host/rtl/files.h"
#include "host/rtl/inifiles.h"
#include "host/rtl/sysutils.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace edit;

namespace {

// One locale's separators; Name becomes the suffix of each parameterised test's name.
struct TLocale {
  const char* Name;
  char Decimal, Thousand;
};
const TLocale kDutch{"nl", ',', '.'};
const TLocale kEnglish{"en", '.', ','};

// "~" and "^" in a text stand for the locale's decimal and thousand
// separators.
AnsiString Localize(std::string_view s, const TLocale& l) {
  // For example, "1^234~50" becomes "1.234,50" with kDutch and "1,234.50" with kEnglish.
  AnsiString r;
  for (char c : s) r += c == '~' ? l.Decimal : c == '^' ? l.Thousand : c;
  return r;
}

// Every test builds on this fixture. UseLocale changes the process-wide separators, so SetUp saves
// them and TearDown puts them back. The URL hook records each address the edit would open in
// Opened.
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
  // Every edit it makes is 200 × 28 at left 150; only the top varies.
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
  // Type sends the text as typed characters, Key presses one virtual key, and Paste goes through
  // the clipboard.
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

// Builds a Setup that sets the edit type before anything else. Precision, text and the other
// properties are then set under the rules of that type.
auto Type(TLorEditType t, std::function<void(TLorEdit*)> more = nullptr) {
  return [t, more](TLorEdit* e) {
    e->SetEditType(t);
    if (more) more(e);
  };
}

// Some traces. With "12" and the caret after the "1", "-" puts the sign in front, giving "-12"
// with the caret moved to 2. Precision 2 refuses the third decimal, so "1~259" keeps "1~25" after
// four changes. Typing the decimal separator where one already exists moves the caret past it and
// changes nothing. In a range, a leading comma and doubled "-" or ";" are dropped, leaving
// "1-2;3,". Pasting "1234~5" over a money value gives "1^234~50" selected.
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
    {"MoneyRefusesDigitsAFloatCannotKeep", Type(etMoney, [](TLorEdit* e) { e->SetText("123456789012345"); }),
     {K(VK_END), T("6")}, "123456789012345", 15, 0, 0, false},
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
     {K(VK_END), K(VK_HOME, true), P("/new/folder")}, "/new/folder", 11, 0, 1, true},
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

// OnChange is hooked only after Setup, so the text set during setup is not counted as a change.
// AutoSelect is off, so the click that gives the focus leaves no selection for the first step to
// type over.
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
        // The paste goes through Ctrl+V, so it takes the same path a user's paste takes.
        Clipboard()->SetAsText(Localize(s.Text, locale));
        D->PressKey('V', false, true);
        break;
    }
  }
  // WindowText is the raw text, prefix and suffix included, which is why the prefix cases expect
  // "$ 5 kg".
  EXPECT_EQ(e->WindowText(), Localize(c.Text, locale));
  EXPECT_EQ(e->SelStart(), c.Caret);
  EXPECT_EQ(e->SelLength(), c.SelLength);
  EXPECT_EQ(changes, c.Changes);
  EXPECT_EQ(e->GetModified(), c.Modified);
}

// Each script runs once per locale, named for example "StringTakesAll_nl".
INSTANTIATE_TEST_SUITE_P(Edit, LorEditScripts,
                         ::testing::Combine(::testing::ValuesIn(kScripts), ::testing::Values(kDutch, kEnglish)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param).Name;
                         });


// ---- numbers --------------------------------------------------------------------

struct NumberCase {
  const char* Name;
  TLorEditType Type;
  int Precision;
  TPrecisionDisplay Display;
  double Set;          // through SetFloat, unless Text is given
  const char* Text;    // through SetText when not null
  const char* Shown;   // "~"/"^" localized
  int Int;
  double Float;
};

// Some traces. 1234567.6 with no decimals rounds to 1234568 and is grouped in threes. In hex, "1G"
// reads the G as 0, which gives 0x10 = 16. 300.7 is cut to 300, which shows as "12C". Seventeen
// digits are refused, so a money edit with precision 0 keeps its "0".
const NumberCase kNumbers[] = {
    {"NumericGroupsAndReadsBack", etNumeric, 0, pdNormal, 1234, nullptr, "1^234", 1234, 1234},
    {"NumericRounds", etNumeric, 0, pdNormal, 1234567.6, nullptr, "1^234^568", 1234568, 1234568},
    {"MoneyTwoDecimals", etMoney, 2, pdNormal, 1234.5, nullptr, "1^234~50", 1234, 1234.5},
    // GetInt reads as the platform's Val does: the digits before the first
    // character it cannot take, without their sign.
    {"MoneyNegative", etMoney, 2, pdNormal, -1234.5, nullptr, "-1^234~50", 1234, -1234.5},
    {"FloatTwoDecimals", etFloat, 2, pdNormal, 2.5, nullptr, "2~50", 2, 2.5},
    {"FloatShortest", etFloat, 2, pdShortest, 2.5, nullptr, "2~5", 2, 2.5},
    {"FloatShortestWhole", etFloat, 2, pdShortest, 3, nullptr, "3", 3, 3},
    {"FloatEmptyIsZero", etFloat, 2, pdNormal, 0, "", "0~00", 0, 0},
    {"HexUpperCases", etHex, 0, pdNormal, 0, "ff", "FF", 255, 255},
    {"HexOtherCharsCountZero", etHex, 0, pdNormal, 0, "1G", "1G", 16, 16},
    {"HexFromFloat", etHex, 0, pdNormal, 300.7, nullptr, "12C", 300, 300},
    // Too many digits for a float: refused, the old text stays.
    {"MoneyTooLongIsRefused", etMoney, 0, pdNormal, 0, "12345678901234567", "0", 0, 0},
};

class LorEditNumbers : public LorEditTest,
                       public ::testing::WithParamInterface<std::tuple<NumberCase, TLocale>> {};

TEST_P(LorEditNumbers, SetFloatGetIntGetFloat) {
  const auto& [c, locale] = GetParam();
  UseLocale(locale);
  auto* e = AddEdit();
  ShowForm();
  // Type, precision and display are set before the value, because the text shown is formatted from
  // them.
  e->SetEditType(c.Type);
  e->SetPrecision(c.Precision);
  e->SetPrecisionDisplay(c.Display);
  if (c.Text) e->SetText(c.Text);
  else e->SetFloat(c.Set);
  EXPECT_EQ(e->WindowText(), Localize(c.Shown, locale));
  EXPECT_EQ(e->GetInt(), c.Int);
  EXPECT_DOUBLE_EQ(e->GetFloat(), c.Float);
}

INSTANTIATE_TEST_SUITE_P(Edit, LorEditNumbers,
                         ::testing::Combine(::testing::ValuesIn(kNumbers), ::testing::Values(kDutch, kEnglish)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param).Name;
                         });

TEST_F(LorEditTest, ClassifyNumberMixedCaseAndHex) {
  // Classified under Dutch separators. A minus counts only in front, two decimal commas make
  // "other", and hex letters make hex even with a leading minus.
  UseLocale(kDutch);
  const std::pair<const char*, int> kinds[] = {
      {"12", nkInteger}, {"-12", nkInteger}, {"1-2", nkOther}, {"12-", nkOther}, {"--1", nkOther},
      {"", nkOther},     {"12,5", nkDecimal}, {"12.345", nkDecimal}, {"1,2,3", nkOther}, {"ABC", nkHex},
      {"-ff", nkHex},    {"f-f", nkOther},    {"x1", nkOther}};
  for (auto [text, kind] : kinds) EXPECT_EQ(ClassifyNumber(text), kind) << text;
  EXPECT_EQ(MixedCase("mcdonald"), "McDonald");
  EXPECT_EQ(MixedCase("macintosh o'neil"), "MacIntosh O'Neil");
  EXPECT_EQ(MixedCase("HENRY iii"), "Henry III");
  // Eight F digits fill all 32 bits, which read as -1 in a signed int; "1g" reads as 16, just as
  // "1G" does in the edit.
  EXPECT_EQ(HexToInt("FFFFFFFF"), -1);
  EXPECT_EQ(HexToInt("1g"), 16);
}

// Conversions never raise: whatever the window holds reads as a number.
TEST_F(LorEditTest, InvalidTextsReadAsZero) {
  UseLocale(kEnglish);
  auto* e = AddEdit();
  ShowForm();
  for (TLorEditType t : {etNumeric, etFloat, etMoney, etString}) {
    e->SetEditType(t);
    // "1e400" is beyond the range of a double, yet it must still read as a finite number, as the
    // other texts must.
    for (const char* bad : {"abc", "-", "1e400", "--", ",,"}) {
      e->SetTextDirect(bad);
      EXPECT_NO_THROW(e->GetFloat()) << bad;
      EXPECT_NO_THROW(e->GetInt()) << bad;
      EXPECT_TRUE(std::isfinite(e->GetFloat())) << bad;
    }
  }
  e->SetEditType(etFloat);
  e->SetTextDirect("abc");
  EXPECT_EQ(e->GetFloat(), 0);
  // NaN is shown as "0" and raises nothing.
  EXPECT_NO_THROW(e->SetFloat(std::nan("")));
  EXPECT_EQ(e->WindowText(), "0");
}

// The suffix comes off only when the text still ends with it.
TEST_F(LorEditTest, GetTextKeepsAValueWhoseSuffixWasTypedOver) {
  auto* e = AddEdit();
  ShowForm();
  e->SetPrefix("$ ");
  e->SetSuffix(" kg");
  e->SetText("5");
  EXPECT_EQ(e->WindowText(), "$ 5 kg");
  EXPECT_EQ(e->GetText(), "5");
  // The suffix no longer matches, so only the prefix comes off, leaving "5 kx". "12345" has
  // neither prefix nor suffix and is returned whole.
  e->SetTextDirect("$ 5 kx");
  EXPECT_EQ(e->GetText(), "5 kx");
  e->SetTextDirect("12345");
  EXPECT_EQ(e->GetText(), "12345");
}

// ---- special keys and the focus -------------------------------------------------

TEST_F(LorEditTest, EscapeRestoresTheEntryAndCtrlEnterIsSwallowed) {
  auto* e = AddEdit();
  auto* other = AddEdit("other", 120);
  ShowForm();
  e->SetText("before");
  // With the form made active first, the focus arriving on e runs AutoSelect, so the typed text
  // replaces "before".
  ClickOn(other);   // the form becomes the active window
  e->SetFocus();
  EXPECT_EQ(e->SelText(), "before");   // AutoSelect
  D->TypeText("after");
  EXPECT_EQ(e->GetText(), "after");
  // Ctrl+Enter is swallowed and adds no line.
  D->PressKey(VK_RETURN, false, true);
  EXPECT_EQ(e->GetText(), "after");
  D->PressKey(VK_ESCAPE);
  EXPECT_EQ(e->GetText(), "before");
  // Escape brings back the text the edit had when it got the focus, and selects it again.
  EXPECT_EQ(e->SelText(), "before");
  // Without CanUndo Esc is the window's (it types nothing).
  other->SetFocus();
  other->SetCanUndo(false);
  D->TypeText("x");
  D->PressKey(VK_ESCAPE);
  EXPECT_EQ(other->GetText(), "x");
}

// The undo of Escape leaves the value unmodified: its character does not
// come through the filter afterwards (where a type marks every accepted
// character), nor does the edit show the modified colour.
TEST_F(LorEditTest, EscapeUndoLeavesTheValueUnmodified) {
  std::vector<TLorEdit*> edits;
  int top = 10;
  // Three types, to cover the plain string, a type that rewrites case, and the mixed-case rewrite.
  for (TLorEditType type : {etString, etUppercase, etMixedCase}) {
    edits.push_back(AddEdit("ed", top));
    edits.back()->SetEditType(type);
    top += 36;
  }
  auto* other = AddEdit("other", top);
  ShowForm();
  for (TLorEdit* e : edits) {
    SCOPED_TRACE(e->EditType());
    e->ShowModified = true;
    e->ModifiedColor = clRed;
    e->SetText("before");
    const AnsiString before = e->GetText();
    ClickOn(other);
    e->SetFocus();
    std::vector<char> pressed;
    e->OnKeyPress = [&](TObject*, char& key) { pressed.push_back(key); };
    D->TypeText("after");
    ASSERT_TRUE(e->GetModified());
    ASSERT_EQ(e->Font()->GetColor(), clRed);
    D->PressKey(VK_ESCAPE);
    Flush();
    EXPECT_EQ(e->GetText(), before);
    EXPECT_FALSE(e->GetModified());
    EXPECT_NE(e->Font()->GetColor(), clRed);
    // The Escape character, '\x1b', must never reach OnKeyPress.
    EXPECT_EQ(std::count(pressed.begin(), pressed.end(), '\x1b'), 0);
    // What is typed next still arrives, over the whole value, and is a change
    // (the mixed-case rewrite of "x" to "X" must not take the mark away).
    D->TypeText("x");
    // Compared in upper case because the mixed-case edit shows "X" where the string edit shows
    // "x".
    EXPECT_EQ(UpperCase(e->GetText()), "X");
    EXPECT_TRUE(e->GetModified());
    e->OnKeyPress = nullptr;
  }
}

// A full value moves the focus on, typed or pasted: to the next control.
TEST_F(LorEditTest, TabOnFullLengthGoesToTheNextControl) {
  auto* first = AddEdit("first", 20);
  auto* e = AddEdit("ed", 60);
  auto* next = AddEdit("next", 100);
  // All three edits are numeric, so the typed digits are accepted and "next" is a numeric edit
  // too.
  for (auto* x : {first, e, next}) x->SetEditType(etNumeric);
  e->LengthLimit = 3;
  e->TabOnFullLength = true;
  // Null values are allowed, so SetText("") really empties the edit before each fill.
  e->AllowNumericNullValue = true;
  ShowForm();
  e->SetText("");
  ClickOn(e);
  D->TypeText("123");
  Flush();
  EXPECT_EQ(e->GetText(), "123");
  EXPECT_TRUE(next->Focused());
  ClickOn(e);
  e->SetText("");
  Clipboard()->SetAsText("456");
  D->PressKey('V', false, true);
  Flush();
  EXPECT_EQ(e->GetText(), "456");
  EXPECT_TRUE(next->Focused());
  // The focus moved forward to "next", never back to "first".
  EXPECT_FALSE(first->Focused());
}

TEST_F(LorEditTest, ClipboardEventsAndAPasswordNeverLeaves) {
  auto* e = AddEdit();
  std::vector<std::string> log;
  e->OnClipboardCopy = [&](TObject*, const AnsiString& v, bool&) { log.push_back("copy " + v); };
  e->OnClipboardCut = [&](TObject*, const AnsiString& v, bool&) { log.push_back("cut " + v); };
  // Copy and cut pass on the selected text. The paste handler refuses the text "refused", so after
  // the cut the edit stays empty.
  e->OnClipboardPaste = [&](TObject*, const AnsiString& v, bool& allow) {
    log.push_back("paste " + v);
    allow = v != "refused";
  };
  ShowForm();
  e->SetText("abc");
  ClickOn(AddEdit("other", 120));
  e->SetFocus();
  EXPECT_EQ(e->SelText(), "abc");
  D->PressKey('C', false, true);
  D->PressKey('X', false, true);
  EXPECT_EQ(Clipboard()->AsText(), "abc");
  Clipboard()->SetAsText("refused");
  D->PressKey('V', false, true);
  EXPECT_EQ(e->GetText(), "");
  EXPECT_EQ(log, (std::vector<std::string>{"copy abc", "cut abc", "paste refused"}));
  // For a password, Ctrl+C puts nothing on the clipboard, which still holds "refused".
  e->SetEditType(etPassword);
  e->SetText("secret");
  D->PressKey(VK_END);
  D->PressKey(VK_HOME, true);
  D->PressKey('C', false, true);
  EXPECT_EQ(Clipboard()->AsText(), "refused");
}

// ---- label ----------------------------------------------------------------------

TEST_F(LorEditTest, LabelPositions) {
  auto* e = Add<TLorEdit>("ed", 200, 100, 120, 21);
  ShowForm();
  e->SetLabelCaption("<b>Naam</b>");
  TLabel* l = e->EditLabel();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(e->GetLabelCaption(), "<b>Naam</b>");
  // Positions are kept as functions because lh and lw are read only after each move. The label
  // stands 4 pixels off the edit: on the left, left = 200 − lw − 4. Below, top = 100 + 21 + 4 =
  // 125. On the right, left = 200 + 120 + 4 = 324.
  struct Expect { TLabelPosition P; std::function<int()> Top, Left; };
  int lh = 0, lw = 0;
  // For example, a label 15 pixels tall is centred at 100 + (21 − 15) / 2 = 103.
  auto centred = [&] { return 100 + (21 - lh) / 2; };
  const Expect table[] = {
      {lpLeftTop, [] { return 100; }, [&] { return 200 - lw - 4; }},
      {lpLeftCenter, centred, [&] { return 200 - lw - 4; }},
      {lpLeftBottom, [&] { return 121 - lh; }, [&] { return 200 - lw - 4; }},
      {lpTopLeft, [&] { return 100 - lh - 4; }, [] { return 200; }},
      {lpBottomLeft, [] { return 125; }, [] { return 200; }},
      {lpLeftTopLeft, [] { return 100; }, [] { return 196; }},
      {lpLeftCenterLeft, centred, [] { return 196; }},
      {lpLeftBottomLeft, [&] { return 121 - lh; }, [] { return 196; }},
      {lpTopCenter, [&] { return 100 - lh - 4; }, [&] { return 200 + (120 - lw) / 2; }},
      {lpBottomCenter, [] { return 125; }, [&] { return 200 + (120 - lw) / 2; }},
      {lpRightTop, [] { return 100; }, [] { return 324; }},
      {lpRightCenter, centred, [] { return 324; }},
      {lpRighBottom, [&] { return 121 - lh; }, [] { return 324; }},
  };
  for (const Expect& x : table) {
    e->SetLabelPosition(x.P);
    // Read after each move, before the expected values are worked out.
    lh = l->Height();
    lw = l->Width();
    EXPECT_EQ(l->Top(), x.Top()) << int(x.P);
    EXPECT_EQ(l->Left(), x.Left()) << int(x.P);
  }
  // A plain label: sized by its caption as it stands, tags and all.
  TCanvas* c = l->Canvas();
  c->Font->Assign(l->Font());
  EXPECT_EQ(lw, c->TextWidth("<b>Naam</b>"));
  // With LabelMargin 80 in a "left" place the left edges line up.
  e->SetLabelMargin(80);
  e->SetLabelPosition(lpLeftTopLeft);
  // In a "left" place the label's left edge is the edit's left minus LabelMargin, 200 − 80 = 120,
  // however long the caption. The default margin gives the 196 in the table.
  EXPECT_EQ(l->Left(), 120);
  e->SetLabelCaption("A much longer caption");
  EXPECT_EQ(l->Left(), 120);
  // Disabled with the edit unless always enabled.
  e->SetEnabledEx(false);
  EXPECT_FALSE(l->Enabled());
  e->SetEnabledEx(true);
  e->SetLabelAlwaysEnabled(true);
  e->SetEnabledEx(false);
  EXPECT_TRUE(l->Enabled());
}

// ---- range list -----------------------------------------------------------------

TEST_F(LorEditTest, RangeList) {
  struct Case { const char* Text; std::vector<int> Values; bool Ok; };
  // "5-2" runs backwards: it yields nothing but is still valid. "1,x" keeps the 1 and fails.
  // Repeated values are kept once, in the order written. A range ending at the largest int yields
  // exactly its two values.
  const Case table[] = {{"1-3,7;9", {1, 2, 3, 7, 9}, true}, {"5-2", {}, true}, {"1,x", {1}, false},
                        {"3,3,1-2", {3, 1, 2}, true},      {"a-2,4", {4}, false}, {"", {}, true},
                        {"2147483646-2147483647", {2147483646, 2147483647}, true}};
  for (const Case& c : table) {
    TRangeList l;
    EXPECT_EQ(l.StrToList(c.Text), c.Ok) << c.Text;
    std::vector<int> got;
    for (int i = 0; i < l.Count(); ++i) got.push_back(l.GetInteger(i));
    EXPECT_EQ(got, c.Values) << c.Text;
  }
  auto* e = AddEdit();
  e->SetEditType(etRange);
  ShowForm();
  TRangeList l;
  for (int v : {7, 1, 2, 3, 9}) l.Add(v);
  // Adding a value already in the list answers -1 and adds nothing.
  EXPECT_EQ(l.Add(7), -1);
  e->ListToRangeStr(l);
  // The values are written in sorted order, and the consecutive 1, 2, 3 collapse into "1-3".
  EXPECT_EQ(e->GetText(), "1-3,7,9");
  TRangeList back;
  EXPECT_TRUE(e->RangeStrToList(back));
  EXPECT_EQ(back.Count(), 5);
  EXPECT_TRUE(back.InList(9));
}

// ---- persistence ----------------------------------------------------------------

class LorEditPersist : public LorEditTest {
public:
  void SetUp() override {
    LorEditTest::SetUp();
    // XDG_CONFIG_HOME is pointed at the temporary folder, so the INI file lands in
    // Dir/lorvind/test.ini; TearDown restores or removes it.
    FOld = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", Dir.Path().c_str(), 1);
  }
  void TearDown() override {
    LorEditTest::TearDown();
    if (FOld.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", FOld.c_str(), 1);
  }
  // An edit built as a stored form builds it: loading, then Loaded.
  TLorEdit* Stored(const char* name, std::function<void(TLorEdit*)> set) {
    auto* e = New<TLorEdit>(Form);
    // Loading comes before the properties and Loaded after them, as with a stored form. Loaded is
    // where a kept value is read back.
    e->Loading();
    e->Name = name;
    e->SetBounds(150, 60, 200, 28);
    e->SetParent(Form);
    e->Persistence()->Enable = true;
    e->Persistence()->Key = "test.ini";
    if (set) set(e);
    e->Loaded();
    return e;
  }
  std::string Ini() {
    // Reads the whole file, or gives an empty string when the file does not exist.
    std::ifstream f(Dir / "lorvind/test.ini");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  testsupport::TTempFolder Dir;
private:
  std::string FOld;
};

TEST_F(LorEditPersist, ExactKeysWrittenOnceAndReadBack) {
  auto* e = Stored("Folder", [](TLorEdit* e) {
    e->Lookup()->Enabled = true;
    e->Lookup()->History = true;
  });
  e->SetText("/data/boeken");
  e->Lookup()->DisplayList()->Add("beta");
  e->Lookup()->DisplayList()->Add("alpha");
  e->Lookup()->ValueList()->Add("A");
  // The focus leaving (the window is made again) adds the value to the
  // history; the value list keeps its pairs. A new window (as a change of
  // alignment makes) writes nothing.
  ShowForm();
  HWND before = e->Handle();
  e->SetEditAlign(eaRight);
  EXPECT_FALSE(IsWindow(before)) << "the window was made anew";
  EXPECT_TRUE(IsWindow(e->Handle()));
  // Nothing is written while the edit lives, not even when its window is remade; the file appears
  // on Free.
  EXPECT_EQ(Ini(), "");
  Free(e);
  // The history put the text in front of the sorted list. The value list gained an empty entry in
  // front, so "A" stays paired with alpha. LOOKUPCOUNT counts display entries; beta has no value
  // line.
  EXPECT_EQ(Ini(), "[Folder]\r\nFolder=/data/boeken\r\nLOOKUPCOUNT=3\r\nLOOKUPDISPL1=/data/boeken\r\n"
            "LOOKUPDISPL2=alpha\r\nLOOKUPDISPL3=beta\r\nLOOKUPVAL1=\r\nLOOKUPVAL2=A\r\n");
  auto* again = Stored("Folder", [](TLorEdit* e) {
    e->Lookup()->Enabled = true;
    e->Lookup()->History = true;
  });
  EXPECT_EQ(again->GetText(), "/data/boeken");
  EXPECT_EQ(again->Lookup()->DisplayList()->Count(), 3);
  EXPECT_EQ(again->Lookup()->ValueList()->Get(1), "A");
}

TEST_F(LorEditPersist, PasswordsAreNotKeptAndAnAtSignRoundTrips) {
  auto* pw = Stored("Secret", [](TLorEdit* e) { e->SetEditType(etPassword); });
  pw->SetText("hunter2");
  auto* at = Stored("At", nullptr);
  at->SetText("@");
  Free(pw);
  Free(at);
  // A password edit writes neither its value nor its section.
  EXPECT_EQ(Ini().find("hunter2"), std::string::npos);
  EXPECT_EQ(Ini().find("Secret"), std::string::npos);
  auto* back = Stored("At", [](TLorEdit* e) { e->SetText("from the form"); });
  EXPECT_EQ(back->GetText(), "@");
  // With no section in the file, the text the form gave is kept.
  auto* none = Stored("Missing", [](TLorEdit* e) { e->SetText("from the form"); });
  EXPECT_EQ(none->GetText(), "from the form");
}

// What a file says is bounded and kept paired, and no line break is written.
TEST_F(LorEditPersist, AFileCannotAskForEndlessOrUnpairedEntries) {
  {
    ForceDirectories(Dir / "lorvind");
    std::ofstream f(Dir / "lorvind/test.ini");
    // The count is far beyond the entries present, and entry 2 has an empty display with a value.
    // The result keeps only the two complete pairs, sorted by display with each value moved along:
    // alpha with "", zeta with "Z". The value "lost" goes with its empty display.
    f << "[Hist]\nLOOKUPCOUNT=2000000000\nLOOKUPDISPL1=zeta\nLOOKUPVAL1=Z\nLOOKUPDISPL2=\nLOOKUPVAL2=lost\n"
         "LOOKUPDISPL3=alpha\nLOOKUPVAL3=\n";
  }
  auto* e = Stored("Hist", [](TLorEdit* e) {
    e->Lookup()->Enabled = true;
    e->Lookup()->History = true;
  });
  TStringList* dl = e->Lookup()->DisplayList();
  TStringList* vl = e->Lookup()->ValueList();
  ASSERT_EQ(dl->Count(), 2);
  EXPECT_EQ(dl->Get(0), "alpha");
  EXPECT_EQ(dl->Get(1), "zeta");
  ASSERT_EQ(vl->Count(), 2);
  EXPECT_EQ(vl->Get(0), "");
  EXPECT_EQ(vl->Get(1), "Z");
  e->SetTextDirect("one\ntwo");
  Free(e);
  // Only the first line of a value with a line break is written.
  EXPECT_NE(Ini().find("Hist=one\r\n"), std::string::npos);
  EXPECT_EQ(Ini().find("two"), std::string::npos);
}

// ---- lookup ---------------------------------------------------------------------

TEST_F(LorEditTest, LookupRowsAndChoosing) {
  auto* e = AddEdit();
  e->Lookup()->Enabled = true;
  // "APPLE!" is value 0. The display list is sorted, so it pairs with "apple".
  for (const char* s : {"banana", "apple", "Apricot", "avocado", "apply"}) e->Lookup()->DisplayList()->Add(s);
  e->Lookup()->ValueList()->Add("APPLE!");   // index 0: "apple" once sorted
  ShowForm();
  ClickOn(e);
  D->TypeText("a");
  // One letter is too little for the popup; two letters show it.
  EXPECT_FALSE(e->LookupPopup()->Visible());
  D->TypeText("p");
  ASSERT_TRUE(e->LookupPopup()->Visible());
  std::vector<std::string> rows;
  for (int i = 0; i < e->LookupPopup()->Items()->Count(); ++i) rows.push_back(e->LookupPopup()->Items()->Get(i));
  // Matching ignores case ("Apricot" matches "ap"), and the rows keep the sorted order.
  EXPECT_EQ(rows, (std::vector<std::string>{"apple", "apply", "Apricot"}));
  // Three rows of 12 pixels plus 4 make 40.
  EXPECT_EQ(e->LookupPopup()->Height(), 3 * 12 + 4);
  D->PressKey(VK_DOWN);
  D->PressKey(VK_RETURN);
  EXPECT_EQ(e->GetText(), "apply");
  EXPECT_FALSE(e->LookupPopup()->Visible());
  // A value list entry stands in for its display entry.
  e->SetText("");
  D->TypeText("app");
  D->PressKey(VK_RETURN);
  // Enter takes the first row, "apple", and writes the value paired with it.
  EXPECT_EQ(e->GetText(), "APPLE!");
  // Multi: the last entry is looked up and completed.
  e->Lookup()->Multi = true;
  e->SetText("x;");
  D->PressKey(VK_END);
  D->TypeText("ba");
  D->PressKey(VK_RETURN);
  // In Multi mode only the text after the last ";" is looked up. "ba" completes to "banana;", and
  // the caret ends after the ";" at 9.
  EXPECT_EQ(e->GetText(), "x;banana;");
  EXPECT_EQ(e->SelStart(), 9);
}

// Taking the activation gives the popup the keys; losing it hides the popup.
TEST_F(LorEditTest, LookupPopupActivation) {
  auto* e = AddEdit();
  e->Lookup()->Enabled = true;
  for (const char* s : {"apple", "apply", "banana"}) e->Lookup()->DisplayList()->Add(s);
  ShowForm();
  ClickOn(e);
  D->TypeText("ap");
  TListHintWindow* pop = e->LookupPopup();
  ASSERT_TRUE(pop->Visible());
  SetActiveWindow(pop->Handle());
  // Activating the popup gives it the keyboard focus while it stays shown.
  EXPECT_EQ(GetFocus(), pop->Handle());
  EXPECT_TRUE(pop->Visible());
  D->PressKey(VK_DOWN);
  D->PressKey(VK_RETURN);
  EXPECT_EQ(e->GetText(), "apply");
  EXPECT_EQ(GetFocus(), e->Handle());
  EXPECT_FALSE(pop->Visible());
  e->SetText("");
  D->TypeText("ap");
  ASSERT_TRUE(pop->Visible());
  SetActiveWindow(pop->Handle());
  SetActiveWindow(Form->Handle());
  // Activating the form again hides the popup and leaves the typed text as it was.
  EXPECT_FALSE(pop->Visible());
  EXPECT_EQ(e->GetText(), "ap");
}

// ---- URL ------------------------------------------------------------------------

TEST_F(LorEditTest, URLLookAndOnlyWebAndMailAddressesOpen) {
  auto* e = AddEdit();
  e->ShowURL = true;
  ShowForm();
  for (const char* v : {"https://example.org", "http://x.nl", "mailto:a@b.nl", "file:///etc/passwd", "www.x.nl",
                        "/usr/bin/xterm://"}) {
    e->SetText(v);
    Form->SetFocus();
    // Each value is clicked into from another focus, so each click is a fresh chance to open it.
    ClickOn(e);
  }
  // Only the http, https and mailto addresses were opened, in the order clicked.
  EXPECT_EQ(Opened, (std::vector<AnsiString>{"https://example.org", "http://x.nl", "mailto:a@b.nl"}));
  e->SetText("https://example.org");
  EXPECT_TRUE(e->Font()->GetStyle() & fsUnderline);
  EXPECT_EQ(e->Font()->GetColor(), clBlue);
  ClickOn(e);
  D->PressKey(VK_END);
  D->PressKey(VK_BACK);
  D->PressKey(VK_HOME);
  for (int i = 0; i < 8; ++i) D->PressKey(VK_DELETE);
  EXPECT_EQ(e->GetText(), "example.or");
  EXPECT_FALSE(e->Font()->GetStyle() & fsUnderline);
  // A handler that sets show to false keeps the address from being opened.
  e->OnURLClick = [](TObject*, const AnsiString&, bool& show) { show = false; };
  e->SetText("https://kept.nl");
  Opened.clear();
  ClickOn(e);
  EXPECT_TRUE(Opened.empty());
}

// ---- hints ----------------------------------------------------------------------

// The hint window showing after the pause with the mouse resting on an edit.
HWND HintAfterPause(THeadlessDisplay* d, TWinControl* over, TPoint probe) {
  // Rests the mouse on the edit, lets the hint pause pass with 50 ms to spare, and returns
  // whatever window is at probe.
  d->MouseMove(over->Handle(), 5, 5);
  d->Advance(Application->HintPause + 50);
  return WindowFromPoint(probe);
}

TEST_F(LorEditTest, AValueTooLongForTheEditIsTheHintOverTheEdit) {
  auto* longer = AddEdit("longer", 20);
  auto* shorter = AddEdit("shorter", 100);
  auto* plain = AddEdit("plain", 180);
  for (TLorEdit* e : {longer, shorter, plain}) {
    e->Hint = "Normale hint|Uitleg";
    e->SetShowHint(true);
    e->HintShowLargeText = e != plain;
  }
  const AnsiString value = "Een waarde die veel langer is dan het vakje zelf breed is";
  longer->SetText(value);
  shorter->SetText("Kort");
  plain->SetText(value);
  ShowForm();
  TPoint corner = Form->ClientToScreen(Point(longer->Left(), longer->Top()));
  // Probed 3 pixels inside the edit's corner: a long-value hint covers the edit there.
  HWND hint = HintAfterPause(D, longer, Point(corner.X + 3, corner.Y + 3));
  ASSERT_NE(hint, nullptr);
  EXPECT_NE(hint, longer->Handle());   // the hint covers the edit
  EXPECT_EQ(GetWindowText(hint), value);
  TRect r;
  GetWindowRect(hint, &r);
  // The hint's top-left corner is the edit's own top-left corner on screen.
  EXPECT_EQ(Point(r.Left, r.Top), corner);
  // A value that fits, or an edit not asked to, keeps the normal hint below
  // the mouse.
  for (TLorEdit* e : {shorter, plain}) {
    TPoint cursor = e->ClientToScreen(Point(5, 5));
    // A normal hint appears below the mouse, so it is probed 25 pixels down. It shows the part of
    // the hint before the "|".
    HWND h = HintAfterPause(D, e, Point(cursor.X + 3, cursor.Y + 25));
    ASSERT_NE(h, nullptr) << e->Name;
    EXPECT_EQ(GetWindowText(h), "Normale hint") << e->Name;
  }
}

// A value too long for an edit without a hint of its own still shows.
TEST_F(LorEditTest, ALongValueShowsEvenWithoutAHint) {
  auto* e = AddEdit("bare", 20);
  e->SetShowHint(true);
  e->HintShowLargeText = true;
  const AnsiString value = "Nog een waarde die veel langer is dan het vakje breed is";
  e->SetText(value);
  ShowForm();
  TPoint corner = Form->ClientToScreen(Point(e->Left(), e->Top()));
  HWND hint = HintAfterPause(D, e, Point(corner.X + 3, corner.Y + 3));
  ASSERT_NE(hint, nullptr);
  EXPECT_NE(hint, e->Handle());
  EXPECT_EQ(GetWindowText(hint), value);
}


// ---- looks ----------------------------------------------------------------------

class LorEditLooks : public LorEditTest {
public:
  // Whether any pixel of colour c shows in a rectangle of a window's client.
  bool Shows(TWinControl* w, TRect r, DWORD c) {
    // The rectangle's right and bottom are exclusive.
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (Pixel(w, x, y) == c) return true;
    return false;
  }
  // COLORREF values, with red in the low byte, so red is 0x0000FF.
  static constexpr DWORD kRed = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0x000000, kGray = 0x808080;
};

TEST_F(LorEditLooks, FlatUnderlineAndThe3DBorder) {
  Form->SetColor(clBtnFace);
  auto* flat = AddEdit("flat", 20);
  auto* sunken = AddEdit("sunken", 80);
  flat->SetFlatLineColor(clRed);
  sunken->SetBorder3D(true);
  ShowForm();
  flat->SetFlat(true);
  Flush();
  int h = flat->ClientHeight();
  // The underline fills the last client row only; two rows up it is gone.
  EXPECT_EQ(Pixel(flat, 40, h - 1), kRed);         // the underline
  EXPECT_NE(Pixel(flat, 40, h - 3), kRed);
  EXPECT_EQ(Pixel(flat, 40, 2), ColorToRGB(clBtnFace));   // the parent's colour
  // Flat off: the frame and, away from the focus (whose colour the flat
  // look made the parent's), the window colour come back.
  flat->SetFlat(false);
  ClickOn(sunken);
  Flush();
  EXPECT_EQ(Pixel(flat, 40, flat->ClientHeight() / 2), ColorToRGB(clWindow));
  // The sunken edge on the whole window: shadow above and left, light below
  // and right, a face-coloured ring inside.
  int x = sunken->Left() + 30, y = sunken->Top();
  // The edge lies on the edit's outer rows and columns, so it is read from the form at the edit's
  // bounds.
  EXPECT_EQ(Pixel(Form, x, y), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Pixel(Form, sunken->Left(), y + 10), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Pixel(Form, x, y + sunken->Height() - 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Pixel(Form, x, y + 1), ColorToRGB(clBtnFace));
}

TEST_F(LorEditLooks, ErrorColoursZigzagAndEmptyText) {
  auto* e = AddEdit("checked", 20);
  auto* marked = AddEdit("marked", 80);
  auto* prompt = AddEdit("prompt", 140);
  auto* other = AddEdit("other", 200);
  e->ShowError = true;
  // Any text containing '!' fails validation.
  e->OnValueValidate = [](TObject*, const AnsiString& v, bool& ok) { ok = v.find('!') == AnsiString::npos; };
  marked->SetText("Fout in tekst");
  marked->SetErrorMarkerPos(0);
  marked->SetErrorMarkerLen(4);
  prompt->SetEmptyText("Zoeken");
  ShowForm();
  ClickOn(e);
  D->TypeText("ok!");
  Flush();
  EXPECT_TRUE(e->GetError());
  EXPECT_EQ(Pixel(e, e->ClientWidth() - 5, e->ClientHeight() / 2), kRed);   // ErrorColor
  EXPECT_TRUE(Shows(e, Rect(0, 0, 40, e->ClientHeight()), kWhite));        // ErrorFontColor
  // Backspace removes the '!', so the error clears and the window colour returns.
  D->PressKey(VK_BACK);
  Flush();
  EXPECT_FALSE(e->GetError());
  EXPECT_EQ(Pixel(e, e->ClientWidth() - 5, e->ClientHeight() / 2), ColorToRGB(clWindow));
  // The zigzag under the first four characters, not under the rest.
  TPoint p4 = marked->PosFromChar(4);
  int bottom = marked->ClientHeight();
  // The red zigzag runs under characters 0 to 3 and stops before character 4, whose left edge is
  // p4.X.
  EXPECT_TRUE(Shows(marked, Rect(2, bottom / 2, p4.X, bottom), kRed));
  // 12 pixels past character 4 the bottom half holds no red.
  EXPECT_FALSE(Shows(marked, Rect(p4.X + 12, bottom / 2, marked->ClientWidth(), bottom), kRed));
  // The grey prompt in an empty edit, gone while it has the focus.
  EXPECT_TRUE(Shows(prompt, Rect(0, 0, 60, prompt->ClientHeight()), kGray));
  ClickOn(prompt);
  Flush();
  EXPECT_FALSE(Shows(prompt, Rect(0, 0, 60, prompt->ClientHeight()), kGray));
  ClickOn(other);
  Flush();
  EXPECT_TRUE(Shows(prompt, Rect(0, 0, 60, prompt->ClientHeight()), kGray));
  // Focused, the marker is not drawn.
  ClickOn(marked);
  Flush();
  EXPECT_FALSE(Shows(marked, Rect(2, bottom / 2, p4.X, bottom), kRed));
}

TEST_F(LorEditLooks, LabelBesideTheEditAndDisabledColour) {
  auto* e = AddEdit("named", 60);
  e->SetLabelCaption("Map:");
  e->SetLabelPosition(lpLeftCenter);
  ShowForm();
  TLabel* l = e->EditLabel();
  // The label ends left of the edit, its text is drawn black, and the 30 pixels to its left stay
  // clear of black.
  EXPECT_LT(l->Left() + l->Width(), e->Left());
  EXPECT_TRUE(Shows(Form, Rect(l->Left(), l->Top(), l->Left() + l->Width(), l->Top() + l->Height()), kBlack));
  EXPECT_FALSE(Shows(Form, Rect(l->Left() - 30, l->Top(), l->Left() - 1, l->Top() + l->Height()), kBlack));
  e->SetEnabledEx(false);
  Flush();
  // Disabled, the edit turns silver and its label is no longer drawn black.
  EXPECT_EQ(Pixel(e, e->ClientWidth() - 5, e->ClientHeight() / 2), ColorToRGB(clSilver));
  EXPECT_FALSE(Shows(Form, Rect(l->Left(), l->Top(), l->Left() + l->Width(), l->Top() + l->Height()), kBlack));
  e->SetEnabledEx(true);
  Flush();
  EXPECT_EQ(Pixel(e, e->ClientWidth() - 5, e->ClientHeight() / 2), ColorToRGB(clWindow));
}


// The focus look comes and goes with the focus; a modified value shows in
// ModifiedColor until it is set back.
TEST_F(LorEditLooks, FocusAndModifiedColours) {
  auto* e = AddEdit("focus", 20);
  auto* other = AddEdit("other", 80);
  e->FocusColor = clYellow;
  e->FocusFontColor = clNavy;
  e->ShowModified = true;
  e->ModifiedColor = clRed;
  ShowForm();
  ClickOn(other);
  ClickOn(e);
  Flush();
  // Yellow as a COLORREF is 0x00FFFF.
  EXPECT_EQ(Pixel(e, e->ClientWidth() - 5, e->ClientHeight() / 2), 0x00FFFFu);   // yellow
  D->TypeText("ab");
  EXPECT_EQ(e->Font()->GetColor(), clRed);
  EXPECT_TRUE(e->GetModified());
  ClickOn(other);
  Flush();
  // The focus colour goes with the focus; SetModified(false) also drops the modified font colour.
  EXPECT_EQ(Pixel(e, e->ClientWidth() - 5, e->ClientHeight() / 2), ColorToRGB(clWindow));
  e->SetModified(false);
  EXPECT_NE(e->Font()->GetColor(), clRed);
}

// A click leaves the selection inside the value: never in the prefix or
// the suffix.
TEST_F(LorEditTest, AClickKeepsTheSelectionInsideTheValue) {
  auto* e = AddEdit();
  ShowForm();
  e->SetPrefix("EUR ");
  e->SetSuffix(" ,-");
  e->SetText("125");
  ClickOn(AddEdit("other", 120));
  int y = e->ClientHeight() / 2;
  // A click inside "EUR " selects the whole value: start 4, length 3, that is "125".
  D->Click(e->Handle(), e->PosFromChar(1).X + 1, y);   // inside the prefix
  EXPECT_EQ(e->SelStart(), 4);
  EXPECT_EQ(e->SelLength(), 3);
  D->Click(e->Handle(), e->ClientWidth() - 5, y);      // past the suffix
  // A click past the suffix leaves the caret at the end of the value, 7, before " ,-".
  EXPECT_EQ(e->SelStart(), 7);
  EXPECT_EQ(e->SelLength(), 0);
  D->MouseDown(e->Handle(), e->PosFromChar(5).X + 1, y);
  D->MouseMove(e->Handle(), e->ClientWidth() - 5, y);
  // A drag from character 5 out past the suffix selects only up to the value's end, "25".
  D->MouseUp(e->Handle(), e->ClientWidth() - 5, y);
  EXPECT_EQ(e->SelText(), "25");
}


// A transparent edit shows its parent under the text.
TEST_F(LorEditLooks, TransparentShowsTheParent) {
  Form->SetColor(clLime);
  auto* e = AddEdit("clear", 20);
  e->SetTransparent(true);
  e->SetText("abc");
  ShowForm();
  Flush();
  // Lime, 0x00FF00, shows through at the right of the text.
  EXPECT_EQ(Pixel(e, e->ClientWidth() - 5, e->ClientHeight() / 2), 0x00FF00u);
  e->SetTransparent(false);
  Flush();
  EXPECT_EQ(Pixel(e, e->ClientWidth() - 5, e->ClientHeight() / 2), ColorToRGB(clWindow));
}


TEST_F(LorEditPersist, TheLookupHistoryReadIsCapped) {
  {
    ForceDirectories(Dir / "lorvind");
    std::ofstream f(Dir / "lorvind/test.ini");
    f << "[Big]\r\nLOOKUPCOUNT=1200\r\n";
    for (int i = 1; i <= 1200; ++i) f << "LOOKUPDISPL" << i << "=entry" << 10000 + i << "\r\n";
  }
  auto* e = Stored("Big", [](TLorEdit* e) {
    e->Lookup()->Enabled = true;
    e->Lookup()->History = true;
  });
  EXPECT_EQ(e->Lookup()->DisplayList()->Count(), 1000);
}

// Enter with ForwardSpecialKeys off goes to the parent as a key down and up.
TEST_F(LorEditTest, EnterIsForwardedToTheParent) {
  auto* e = AddEdit();
  e->ForwardSpecialKeys = false;
  std::vector<std::string> log;
  Form->OnKeyDown = [&](TObject*, WORD& k, TShiftState) { log.push_back("down " + std::to_string(k)); };
  Form->OnKeyUp = [&](TObject*, WORD& k, TShiftState) { log.push_back("up " + std::to_string(k)); };
  std::vector<char> pressed;
  e->OnKeyPress = [&](TObject*, char& k) { pressed.push_back(k); };
  ShowForm();
  ClickOn(e);
  D->TypeText("a");
  // Sent straight as a character, with no key press before it.
  SendMessage(e->Handle(), WM_CHAR, 13, 0);
  Flush();
  EXPECT_EQ(log, (std::vector<std::string>{"down 13", "up 13"}));
  // The edit's own OnKeyPress still sees the 13, yet no line break enters the text.
  EXPECT_EQ(pressed, (std::vector<char>{'a', 13}));
  EXPECT_EQ(e->GetText(), "a");
}

}  // namespace
