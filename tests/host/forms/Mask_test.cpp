// The mask edit under real typing: masks against typed keys, with the text,
// the shown text, the caret and the validity each leaves; and the check
// when a changed edit is left.
#include <gtest/gtest.h>

#include "host/forms/Mask.h"
#include "tests/support/HeadlessForm.h"

using namespace host;

namespace {

using MaskEditTyping = testsupport::THeadlessFormTest<>;

// Types keys: '\b' is Backspace, '\x7f' Delete, '<' Home; anything else as
// typed text.
void Type(THeadlessDisplay* d, const std::string& keys) {
  for (char k : keys) {
    if (k == '\b') d->PressKey(VK_BACK);
    else if (k == '\x7f') d->PressKey(VK_DELETE);
    else if (k == '<') d->PressKey(VK_HOME);
    else d->TypeText(std::string(1, k));
  }
}

TEST_F(MaskEditTyping, MasksAgainstTypedKeys) {
  struct TCase {
    const char* Mask;
    const char* Keys;
    const char* Text;
    const char* EditText;
    int Caret;
    bool Valid;
  } cases[] = {
      // literals skipped, saved in Text
      {"(000) 000-0000;1;_", "0201234567", "(020) 123-4567", "(020) 123-4567", 14, true},
      // not saved; unfilled required positions leave it invalid
      {"(000) 000-0000;0;_", "020", "020       ", "(020) ___-____", 6, false},
      // case shifts and a blank character of our own
      {">LL<ll;1;*", "abCD", "ABcd", "ABcd", 4, true},
      {">L<>l;1;*", "aB", "AB", "AB", 2, true},
      // typing a literal's own character steps over it
      {"00:00;1;_", "12:3", "12:3 ", "12:3_", 4, false},
      // a character the position refuses is dropped
      {"0L;1;_", "a1", "1 ", "1_", 1, false},
      {"0L;1;_", "1b", "1b", "1b", 2, true},
      // optional positions may stay blank; "_" in the mask is a space
      {"99_aa;0;_", "1", "1   ", "1_ __", 1, true},
      // the escape makes a mask letter a literal
      {"\\A00;1;_", "42", "A42", "A42", 3, true},
      {"\\A00;0;_", "42", "42", "A42", 3, true},
      {"#99;1;_", "-5", "-5 ", "-5_", 2, true},
      {"CCc;1;_", "x y", "x y", "x y", 3, true},
      // Backspace blanks input positions back over the literals
      {"(000) 000;1;_", "12345\b\b\b", "(12 )    ", "(12_) ___", 3, false},
      // Home, then typing overtypes
      {"000;1;_", "123<9", "923", "923", 1, true},
      // Delete blanks the input position at the caret and stays
      {"000;1;_", "123<\x7f", " 23", "_23", 0, false},
      // more than the mask holds: the rest is dropped
      {"00;1;_", "1234", "12", "12", 2, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " <- " + c.Keys);
    auto* e = Add<TMaskEdit>(10, 10, 200, 24);
    e->SetEditMask(c.Mask);
    ShowForm();
    e->SetFocus();
    Flush();
    Type(D, c.Keys);
    EXPECT_EQ(e->Text(), c.Text);
    EXPECT_EQ(e->EditText(), c.EditText);
    EXPECT_EQ(e->SelStart(), c.Caret);
    EXPECT_EQ(e->Validate(), c.Valid);
    Free(e);
  }
}

TEST_F(MaskEditTyping, TextSetByCodeFillsThePositions) {
  auto* e = Add<TMaskEdit>(10, 10, 200, 24);
  e->SetText("12ab");
  e->SetEditMask("00-LL;0;_");   // the text stays, laid into the mask
  EXPECT_EQ(e->EditText(), "12-ab");
  e->SetEditMask("00-LL;1;_");
  EXPECT_EQ(e->EditText(), "12-ab");
  EXPECT_EQ(e->Text(), "12-ab");
  e->SetText("9 -x1");   // a space fills nothing; a refused character neither
  EXPECT_EQ(e->EditText(), "9_-x_");
  EXPECT_FALSE(e->Validate());
}

TEST_F(MaskEditTyping, LeavingAChangedIncompleteEditKeepsTheFocus) {
  auto* e = Add<TMaskEdit>(10, 10, 200, 24);
  auto* other = Add<TEdit>(10, 50, 200, 24);
  e->SetEditMask("0000;1;_");
  ShowForm();
  // Untouched, it may be left.
  e->SetFocus();
  Flush();
  ClickOn(other);
  EXPECT_TRUE(other->Focused());
  EXPECT_TRUE(D->Dialogs.empty());
  e->SetFocus();
  Flush();
  Type(D, "12");
  ClickOn(other);
  EXPECT_TRUE(e->Focused());
  ASSERT_FALSE(D->Dialogs.empty());
  EXPECT_EQ(D->Dialogs.back().Text, "Invalid input value.");   // the error box ends it with a stop
  Type(D, "34");
  ClickOn(other);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(e->Text(), "1234");
}

}  // namespace
