// The memo drop-down on the headless display: the edit shows the first line
// (with "..." for more, shortened when too wide), the popup's memo edits a
// copy that a kept close takes over and a cancelled close throws away, keys
// in the memo stay there but Escape and F4, and the value a cell editor
// commits is every line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/dropdown/dadirarevudazov.h"
#include "host/forms/StdCtrls.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace dropdown;

namespace {

class MemoDropDownTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 400, 300);
    Form->Font()->SetName("Arial");
    Form->Font()->SetHeight(-13);
    Other = Add<TEdit>(20, 200, 100, 24);
    M = Add<TDadIrarEvudAzov>(40, 40, 160, 24);
    M->OnMemoChange = [this](TObject* s) { MemoChanges += s == M; };
    M->OnDropUp = [this](TObject*, bool cancelled) { Ups.push_back(cancelled); };
    ShowForm();
    M->SetFocus();
    Flush();
  }
  void Lines(std::string_view text) { M->MemoText()->SetText(text); }
  std::string All() const { return M->MemoText()->GetText().c_str(); }
  void Open() {
    HWND b = M->DropDownButton()->Handle();
    D->MouseDown(b, 5, 5);
    D->MouseUp(b, 5, 5);
    Flush();
  }
  TEdit* Other = nullptr;
  TDadIrarEvudAzov* M = nullptr;
  int MemoChanges = 0;
  std::vector<bool> Ups;
};

TEST_F(MemoDropDownTest, TheEditShowsTheFirstLine) {
  struct Case { const char* Lines; const char* Shown; };
  const Case cases[] = {
      {"one\r\ntwo\r\n", "one..."},
      {"one\r\n", "one"},
      {"", ""},
      {"\r\nsecond\r\n", "..."},
  };
  for (const Case& c : cases) {
    Lines(c.Lines);
    EXPECT_EQ(M->GetText(), c.Shown) << c.Lines;
  }
  // Too wide for the edit: shortened with its ellipsis, no second "...".
  Lines("a first line far too wide to fit into the edit area of this drop-down\r\nmore\r\n");
  std::string shown = M->GetText().c_str();
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_EQ(shown.find("......"), std::string::npos);
  EXPECT_EQ(shown.compare(0, 7, "a first"), 0);
  EXPECT_LT(shown.size(), 40u);
  EXPECT_EQ(M->MemoText()->Count(), 2) << "showing changes no line";
}

TEST_F(MemoDropDownTest, OpeningCopiesTheLinesAndSettings) {
  Lines("one\r\ntwo\r\n");
  M->MemoScrollBars = ssVertical;
  M->SetMemoReadOnly(true);
  auto* menu = New<TPopupMenu>(Form);
  M->SetMemoPopup(menu);
  Open();
  ASSERT_TRUE(M->DroppedDown());
  TMemo* memo = M->Memo();
  EXPECT_EQ(memo->Parent(), M->DropDownForm());
  EXPECT_EQ(M->Control(), memo);
  EXPECT_EQ(memo->Lines()->GetText(), "one\r\ntwo\r\n");
  EXPECT_EQ(memo->ScrollBars(), ssVertical);
  EXPECT_TRUE(memo->ReadOnly());
  EXPECT_EQ(M->Memo()->PopupMenu, menu);
  Free(menu);
  EXPECT_EQ(M->MemoPopup(), nullptr) << "a freed menu is forgotten";
  EXPECT_EQ(M->Memo()->PopupMenu, nullptr);
  EXPECT_FALSE(M->DropDownForm()->CancelOnDeactivate);
  M->SetMemoReadOnly(false);
  EXPECT_FALSE(memo->ReadOnly()) << "given to the memo at once while shown";
}

// Typing in the popup's memo: Enter makes a new line there, and each way of
// closing keeps or throws away what was typed.
TEST_F(MemoDropDownTest, CloseKeepsOrThrowsAwayTheEdits) {
  struct Case {
    const char* Name;
    std::function<void(MemoDropDownTest*)> Close;
    bool Cancelled;
  };
  const Case cases[] = {
      {"press outside", [this](MemoDropDownTest*) { D->Click(Form->Handle(), 300, 250); }, false},
      {"F4", [this](MemoDropDownTest*) { D->PressKey(VK_F4); }, false},
      {"Alt+Up", [this](MemoDropDownTest*) {
         D->KeyDown(VK_MENU); D->PressKey(VK_UP); D->KeyUp(VK_MENU); }, false},
      {"Escape", [this](MemoDropDownTest*) { D->PressKey(VK_ESCAPE); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    M->SetFocus();
    Lines("one\r\ntwo\r\n");
    Flush();
    Ups.clear();
    MemoChanges = 0;
    Open();
    ASSERT_TRUE(M->DroppedDown());
    M->Memo()->SetFocus();
    Flush();
    M->Memo()->SetSelStart(M->Memo()->TextLength());   // the empty line after the last break
    D->TypeText("x");
    D->PressKey(VK_RETURN);   // stays in the memo: a new line, no close
    D->TypeText("three");
    Flush();
    ASSERT_TRUE(M->DroppedDown()) << "Enter belongs to the memo";
    EXPECT_GT(MemoChanges, 0);
    EXPECT_EQ(All(), "one\r\ntwo\r\n") << "the lines change only when the popup closes";
    c.Close(this);
    Flush();
    EXPECT_FALSE(M->DroppedDown());
    ASSERT_EQ(Ups.size(), 1u);
    EXPECT_EQ(Ups[0], c.Cancelled);
    if (c.Cancelled) {
      EXPECT_EQ(All(), "one\r\ntwo\r\n");
    } else {
      EXPECT_EQ(All(), "one\r\ntwo\r\nx\r\nthree\r\n");
    }
    EXPECT_EQ(M->GetText(), "one...");
    D->Advance(1000);
  }
}

TEST_F(MemoDropDownTest, CtrlASelectsTheWholeMemo) {
  Lines("one\r\ntwo\r\n");
  Open();
  M->Memo()->SetFocus();
  Flush();
  D->PressKey('A', false, true);
  Flush();
  EXPECT_TRUE(M->DroppedDown());
  EXPECT_EQ(M->Memo()->SelLength(), M->Memo()->TextLength());
}

TEST_F(MemoDropDownTest, TypingInTheEditReplacesAllLines) {
  Lines("one\r\ntwo\r\n");
  M->SelectAll();
  D->TypeText("new");
  Flush();
  EXPECT_EQ(All(), "new\r\n");
  EXPECT_EQ(M->GetText(), "new");
  D->TypeText("er");
  Flush();
  EXPECT_EQ(All(), "newer\r\n");
  EXPECT_EQ(M->CaretPos(), 5) << "the caret stays where typing left it";
}

// The grid's memo editor puts the cell's text into the edit and calls
// Change, and commits what GetTextEx answers: a cell of several lines must
// come back whole, not as its first line with "...".
TEST_F(MemoDropDownTest, TheCellEditorCommitsEveryLine) {
  struct Case { const char* Cell; const char* Shown; };
  const Case cases[] = {
      {"first\r\nsecond\r\nthird", "first..."},
      {"only", "only"},
      {"", ""},
      {"a\nb", "a..."},
  };
  for (const Case& c : cases) {
    M->SetTextDirect(c.Cell);
    M->Change();
    EXPECT_EQ(M->GetText(), c.Shown) << c.Cell;
    std::string back = M->GetTextEx().c_str();
    std::string want = c.Cell;
    if (want == "a\nb") want = "a\r\nb";
    EXPECT_EQ(back, want);
  }
  // An edit in the popup reaches the committed value.
  M->SetTextDirect("first\r\nsecond");
  M->Change();
  Open();
  M->Memo()->SetFocus();
  Flush();
  M->Memo()->SetSelStart(M->Memo()->TextLength() - 2);   // the end of "second", before the last break
  D->TypeText("!");
  D->Click(Form->Handle(), 300, 250);
  Flush();
  EXPECT_EQ(M->GetTextEx(), "first\r\nsecond!");
}

}  // namespace
