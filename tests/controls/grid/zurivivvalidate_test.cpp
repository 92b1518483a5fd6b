// Validation of an ended edit: unchanged values, the handler's verdict and
// correction, the undo entry, the checker's correction and marks.
#include <gtest/gtest.h>

#include "controls/grid/zuriviv.h"
#include "host/forms/Mask.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// Each test starts on a 3 by 3 grid whose cell (1,1) holds "old", is focused and has a validation
// begun for it, with the editing flag set, so "old" is the text the edit began with.
class ValidateTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = New<TZidAdorezErav>(Form);
    G->SetColCount(3);
    G->SetRowCount(3);
    G->SetCells(1, 1, "old");
    G->FocusCell(1, 1, true);
    G->InitValidate(1, 1);
    // FEditing is set by hand; a validation ends the edit and clears it, which is why later calls
    // set it again first.
    G->FEditing = true;
  }
  TZidAdorezErav* G = nullptr;
};

TEST_F(ValidateTest, UnchangedOrNotEditingAnswersTrueAndDoesNothing) {
  int calls = 0;
  G->OnCellValidate = [&](TObject*, int, int, AnsiString&, bool&) { ++calls; };
  // A value equal to the start text is accepted without calling the handler, and it still ends the
  // pending edit.
  EXPECT_TRUE(G->ValidateCell("old"));
  EXPECT_EQ(calls, 0);
  // The first call ended the edit, so this changed value is accepted without the handler and is
  // not written to the cell.
  EXPECT_TRUE(G->ValidateCell("new")) << "no edit awaits validation";
  EXPECT_EQ(G->Cells(1, 1), "old");
}

TEST_F(ValidateTest, AcceptedCorrectedAndRefusedValues) {
  auto* u = New<TZurIvivUndoRedo>(Form);
  G->SetUndoRedo(u);
  // Refuses "bad" and appends "!" to anything else, so an accepted value shows the handler's
  // correction in the cell.
  G->OnCellValidate = [](TObject*, int, int, AnsiString& v, bool& valid) {
    if (v == "bad") valid = false;
    else v = v + "!";
  };
  EXPECT_TRUE(G->ValidateCell("new"));
  EXPECT_EQ(G->Cells(1, 1), "new!");
  // One accepted change gives one undo entry, holding the corrected value and the text from before
  // the edit.
  ASSERT_EQ(u->Items().size(), 1u);
  EXPECT_EQ(u->Items()[0].Value, "new!");
  EXPECT_EQ(u->Items()[0].OrigValue, "old");
  G->FEditing = true;
  // The start text is now "new!", left by the accepted edit above.
  EXPECT_FALSE(G->ValidateCell("bad"));
  EXPECT_EQ(G->Cells(1, 1), "new!") << "the text the edit began with";
  EXPECT_TRUE(G->FEditing) << "the editor opens again";
  // A refused value adds no undo entry.
  EXPECT_EQ(u->Items().size(), 1u);
}

TEST_F(ValidateTest, CheckerCorrectsThenMarks) {
  class TMark : public TCapitalCheck {
  public:
    using TCapitalCheck::TCapitalCheck;
    AnsiString MarkError(int, int, const AnsiString& v) override { return "<e>" + v + "</e>"; }
  };
  auto* c = New<TMark>(Form);
  // With both switches set, the capitalisation check rewrites "hello" as "Hello" before the
  // handler sees it, and the marked form is what the cell stores.
  c->AutoCorrect = c->AutoMarkError = true;
  G->SetCellChecker(c);
  AnsiString seen;
  G->OnCellValidate = [&](TObject*, int, int, AnsiString& v, bool&) { seen = v; };
  EXPECT_TRUE(G->ValidateCell("hello"));
  EXPECT_EQ(seen, "Hello");
  EXPECT_EQ(G->Cells(1, 1), "<e>Hello</e>");
}

TEST_F(ValidateTest, ARefusedValueGetsTheBalloonOnTheOpenEditor) {
  G->SetParent(Form);
  G->SetBounds(0, 0, 300, 120);
  G->SetOptions(G->Options() | goEditing);
  ShowForm();
  G->OnCellValidate = [](TObject*, int, int, AnsiString& v, bool& valid) {
    valid = v != "bad";
    // "fix" is refused and also replaced, to check that a refusal with a correction shows no
    // balloon.
    if (v == "fix") valid = false, v = "fixed";
  };
  // Each validation ends the edit, so every call first marks an edit as pending again.
  auto refuse = [&](const char* value) {
    G->FEditing = true;
    return G->ValidateCell(value);
  };
  // No editor open: nothing to show it on, and nothing breaks.
  G->InvalidEntryTitle = "Ongeldige invoer";
  EXPECT_FALSE(refuse("bad"));

  G->SetEditorMode(true);
  ASSERT_NE(G->InplaceEditor(), nullptr);
  // Set by hand so that the validation treats the in-place editor as shown.
  G->FEditorShown = true;
  // A reference to the editor's balloon state, so each later check reads its state at that moment.
  const auto& tip = G->InplaceEditor()->Balloon();
  EXPECT_FALSE(refuse("bad"));
  ASSERT_TRUE(tip.Shown);
  EXPECT_EQ(tip.Title, u"Ongeldige invoer");
  EXPECT_EQ(tip.Text, u"");
  EXPECT_EQ(tip.Icon, TTI_WARNING) << "the default icon";
  // Hiding the tip through the edit control's own message clears the state the grid showed.
  SendMessage(G->InplaceEditor()->Handle(), EM_HIDEBALLOONTIP, 0, 0);
  EXPECT_FALSE(tip.Shown);

  // A value the handler corrected is its own explanation; without a title
  // or a text there is nothing to say.
  EXPECT_FALSE(refuse("fix"));
  EXPECT_FALSE(tip.Shown);
  EXPECT_EQ(G->Cells(1, 1), "fixed");
  // With neither a title nor a text there is nothing to show, so no balloon appears.
  G->InvalidEntryTitle = "";
  EXPECT_FALSE(refuse("bad"));
  EXPECT_FALSE(tip.Shown);
  G->InvalidEntryText = "Alleen cijfers";
  // ieError maps to the tooltip error icon.
  G->InvalidEntryIcon = TZidAdorezErav::ieError;
  EXPECT_FALSE(refuse("bad"));
  EXPECT_EQ(tip.Text, u"Alleen cijfers");
  EXPECT_EQ(tip.Icon, TTI_ERROR);
  // A key in the editor, which the editing cycle reopened on the refused
  // value, takes it away.
  ASSERT_TRUE(tip.Shown);
  G->InplaceEditor()->SetFocus();
  D->PressKey(VK_END);
  D->Flush();
  EXPECT_FALSE(tip.Shown);
  // A record shorter than the edit knows is refused.
  EDITBALLOONTIP shortTip{4, u"t", u"x", 1};
  // The record's first field is its size; 4 is smaller than the record the edit expects, so the
  // message answers 0 and shows nothing.
  EXPECT_EQ(SendMessage(G->InplaceEditor()->Handle(), EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&shortTip)), 0);
  EXPECT_FALSE(tip.Shown);
}

TEST_F(ValidateTest, WideValuesAreValidatedAsTheyAre) {
  // Non-ASCII text, to show that wide validation passes the value on unchanged.
  const WideString greek = u"\u0391\u03b8\u03ae\u03bd\u03b1";
  std::vector<WideString> seen;
  int changes = 0;
  // Counts change notifications; only accepted changes may raise one.
  G->OnCellsChanged = [&](TObject*, TRect) { ++changes; };
  G->OnCellValidateWide = [&](TObject*, int c, int r, WideString& v, bool& valid) {
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 1);
    seen.push_back(v);
    if (v == u"bad") valid = false;
    if (v == u"fix") valid = false, v = u"fixed";
  };
  EXPECT_TRUE(G->ValidateCellWide(u"old"));
  EXPECT_TRUE(seen.empty()) << "unchanged";
  G->FEditing = true;
  EXPECT_TRUE(G->ValidateCellWide(greek));
  EXPECT_EQ(G->GetWideCells(1, 1), greek);
  EXPECT_EQ(changes, 1);
  G->FEditing = true;
  EXPECT_FALSE(G->ValidateCellWide(u"bad"));
  EXPECT_EQ(G->GetWideCells(1, 1), greek) << "the text the edit began with";
  EXPECT_TRUE(G->FEditing);
  EXPECT_FALSE(G->FValidating);
  // A refusal leaves FEditing set, so this call validates without it being set again.
  EXPECT_FALSE(G->ValidateCellWide(u"fix"));
  EXPECT_EQ(G->GetWideCells(1, 1), u"fixed") << "the handler's correction";
  EXPECT_EQ(changes, 1) << "refused values tell no one";
  // The unchanged "old" never reached the handler; each of the other values did, once.
  EXPECT_EQ(seen, (std::vector<WideString>{greek, u"bad", u"fix"}));
}

}  // namespace
