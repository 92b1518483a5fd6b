// The Unicode editors: characters beyond Windows-1252 typed, pasted, copied,
// undone and kept across a new window in TDazUniEdit, TDazUniMemo,
// TDazUniEditBtn and TLgrUniComboBox, while the 8-bit edit beside them
// refuses what 1252 lacks and pastes a "?" for each such character only.
#include "controls/grid/lgruni.h"

#include <gtest/gtest.h>

#include "host/forms/Clipbrd.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

WideString W(const char* utf8) { return Utf8ToWide(utf8); }

class UniTest : public testsupport::THeadlessFormTest<> {
public:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 500, 400);
    Form->Font()->SetName("Arial");
    Form->Font()->SetHeight(-14);
    U = Add<TDazUniEdit>(20, 20, 200, 24);
    A = Add<TEdit>(20, 60, 200, 24);
    M = Add<TDazUniMemo>(240, 20, 200, 100);
    B = Add<TDazUniEditBtn>(20, 100, 200, 24);
    C = Add<TLgrUniComboBox>(20, 140, 200, 24);
    ShowForm();
    U->SetFocus();
    Flush();
  }
  TDazUniEdit* U = nullptr;
  TEdit* A = nullptr;
  TDazUniMemo* M = nullptr;
  TDazUniEditBtn* B = nullptr;
  TLgrUniComboBox* C = nullptr;
};

TEST_F(UniTest, TypedCharactersAreKeptWholeAndThe8BitEditRefusesWhat1252Lacks) {
  EXPECT_TRUE(IsWindowUnicode(U->Handle()));
  EXPECT_FALSE(IsWindowUnicode(A->Handle()));
  D->TypeUnicode("Ελληνικά é 日本 \U0001F600");
  EXPECT_EQ(U->Text(), W("Ελληνικά é 日本 \U0001F600"));
  EXPECT_EQ(U->GetText(), Ansi("???????? é ?? ??")) << "the 8-bit view: one ? for each unit";
  // The caret and Backspace take a character beyond the first plane whole.
  D->PressKey(VK_LEFT);
  EXPECT_EQ(U->SelStart(), static_cast<int>(U->Text().size()) - 2);
  D->PressKey(VK_END);
  D->PressKey(VK_BACK);
  EXPECT_EQ(U->Text(), W("Ελληνικά é 日本 "));
  D->PressKey('Z', false, true);
  EXPECT_EQ(U->Text(), W("Ελληνικά é 日本 \U0001F600")) << "undo gives the wide text back";

  A->SetFocus();
  Flush();
  D->TypeUnicode("Ελληνικά é 日本 \U0001F600!");
  EXPECT_EQ(A->GetText(), Ansi(" é  !"));
}

TEST_F(UniTest, KeyHandlersSeeAStandInAndTheRealCharacterGoesInUnlessTheyChangeIt) {
  std::vector<int> seen;
  U->OnKeyPress = [&](TObject*, char& key) {
    seen.push_back(static_cast<unsigned char>(key));
    if (key == 'q') key = 'x';
  };
  U->SetCharCase(ecUpperCase);
  D->TypeUnicode("σé€q");
  EXPECT_EQ(seen, (std::vector<int>{255, 0xE9, 0x80, 'q'}));
  EXPECT_EQ(U->Text(), W("ΣÉ€X")) << "the case follows the real letter, not its stand-in";
}

TEST_F(UniTest, PastingKeepsEveryCharacterInWideEditsAndOnlyThoseBecomeQuestionMarksIn8BitOnes) {
  const WideString text = W("Ελληνικά, 日本 \U0001F600 é\r\nline two");
  Clipboard()->SetAsWideText(text);
  D->PressKey('V', false, true);
  EXPECT_EQ(U->Text(), W("Ελληνικά, 日本 \U0001F600 é")) << "one line in a single-line edit";
  M->SetFocus();
  Flush();
  D->PressKey('V', false, true);
  EXPECT_EQ(M->Text(), text);
  B->SetFocus();
  Flush();
  D->PressKey('V', false, true);
  EXPECT_EQ(B->Text(), W("Ελληνικά, 日本 \U0001F600 é"));
  A->SetFocus();
  Flush();
  D->PressKey('V', false, true);
  EXPECT_EQ(A->GetText(), Ansi("????????, ?? ? é"));

  // Copying out of a wide edit puts the text whole on the clipboard.
  U->SetFocus();
  Flush();
  U->SetSelStart(0);
  U->SetSelLength(8);
  D->PressKey('C', false, true);
  EXPECT_EQ(Clipboard()->AsWideText(), W("Ελληνικά"));
  EXPECT_EQ(Clipboard()->AsText(), "????????");
}

TEST_F(UniTest, TheTextOutlivesANewWindowAndTheMemoWrapsUntilToldNot) {
  U->SetText(W("Οδυσσεύς"));
  U->SetTextAlignment(taRightJustify);   // makes the window again
  EXPECT_EQ(U->Text(), W("Οδυσσεύς"));
  EXPECT_TRUE(IsWindowUnicode(U->Handle()));
  WideString lineOne = W("Ελληνικά γράμματα σε μια πολύ μακριά γραμμή που δεν χωρά");
  M->SetText(lineOne + u"\r\n" + W("日本"));
  EXPECT_TRUE(M->WordWrap());
  EXPECT_GT(M->RowCount(), 2);
  M->SetWordWrap(false);
  EXPECT_EQ(M->RowCount(), 2);
  EXPECT_EQ(M->Text(), lineOne + u"\r\n" + W("日本"));
  EXPECT_EQ(M->Lines()->Get(1), "??");
  EXPECT_TRUE(IsWindowUnicode(M->Handle()));
  // Tab and Enter are left to the memo's owner.
  EXPECT_EQ(M->Perform(WM_GETDLGCODE, 0, 0) & (DLGC_WANTTAB | DLGC_WANTALLKEYS), 0);
}

TEST_F(UniTest, TheEditWithAButtonStartsEmptyAndClicksForF4WithAnyModifier) {
  EXPECT_EQ(B->Text(), u"");
  int clicks = 0;
  B->OnClickBtn = [&](TObject*) { ++clicks; };
  B->SetFocus();
  Flush();
  D->PressKey(VK_F4);
  D->PressKey(VK_F4, true);
  D->PressKey(VK_F4, false, true);
  EXPECT_EQ(clicks, 3);
  D->TypeUnicode("Ωμέγα");
  EXPECT_EQ(B->Text(), W("Ωμέγα"));
  B->EditorEnabled = false;
  D->TypeUnicode("x");
  EXPECT_EQ(B->Text(), W("Ωμέγα"));
}

TEST_F(UniTest, TheComboKeepsItsItemsAndItsTextWhole) {
  TWideStrings* items = C->GetItems();
  items->Add(W("Αθήνα"));
  items->Add(W("Москва"));
  items->Add(u"Paris");
  EXPECT_EQ(C->Items()->Get(0), "?????");
  EXPECT_EQ(items->IndexOf(W("МОСКВА")), 1);
  C->SetFocus();
  Flush();
  D->PressKey(VK_DOWN);
  EXPECT_EQ(C->ItemIndex(), 0);
  EXPECT_EQ(C->Text(), W("Αθήνα"));
  C->SetText(W(""));
  D->TypeUnicode("Θεσσαλονίκη");
  EXPECT_EQ(C->Text(), W("Θεσσαλονίκη"));
  items->Clear();
  EXPECT_EQ(items->Count(), 0);
  EXPECT_EQ(C->Text(), W("Θεσσαλονίκη")) << "clearing the items keeps the edit's text";
}

}  // namespace

namespace {

TEST_F(UniTest, DroppedTextGoesInWholeAtTheDropPoint) {
  auto bytes = [](const WideString& w) {
    std::string b;
    for (char16_t c : w) {
      b.push_back(static_cast<char>(c & 0xFF));
      b.push_back(static_cast<char>(c >> 8));
    }
    return b + std::string(2, '\0');
  };
  U->SetText(u"ab");
  auto* data = new TMemoryDataObject;
  TComPtr<IDataObject> hold(data);
  data->Put(CF_UNICODETEXT, bytes(W("Ελληνικά 日本\r\nmore")));
  data->Put(CF_TEXT, std::string("???????? ??\r\nmore") + '\0');
  // A point right of the text: the drop lands at its end.
  TPoint end = U->ClientToScreen(TPoint{150, 12});
  DWORD effect = ForeignDrop(data, end, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(U->Text(), W("abΕλληνικά 日本"));
  TPoint memo = M->ClientToScreen(TPoint{5, 5});
  ForeignDrop(data, memo, 0, DROPEFFECT_COPY);
  EXPECT_EQ(M->Text(), W("Ελληνικά 日本\r\nmore"));
  // The 8-bit text alone is widened; a read-only edit takes nothing.
  auto* plain = new TMemoryDataObject;
  TComPtr<IDataObject> holdPlain(plain);
  plain->Put(CF_TEXT, Ansi("caf\u00e9") + '\0');
  B->SetReadOnly(true);
  EXPECT_EQ(ForeignDrop(plain, B->ClientToScreen(TPoint{5, 5}), 0, DROPEFFECT_COPY),
            static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(B->Text(), u"");
  B->SetReadOnly(false);
  ForeignDrop(plain, B->ClientToScreen(TPoint{5, 5}), 0, DROPEFFECT_COPY);
  EXPECT_EQ(B->Text(), W("caf\u00e9"));
}

}  // namespace
