// Validation of an ended edit: unchanged values, the handler's verdict and
// correction, the undo entry, the checker's correction and marks.
#include <gtest/gtest.h>

#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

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
    G->FEditing = true;
  }
  TZidAdorezErav* G = nullptr;
};

TEST_F(ValidateTest, UnchangedOrNotEditingAnswersTrueAndDoesNothing) {
  int calls = 0;
  G->OnCellValidate = [&](TObject*, int, int, AnsiString&, bool&) { ++calls; };
  EXPECT_TRUE(G->ValidateCell("old"));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(G->ValidateCell("new")) << "no edit awaits validation";
  EXPECT_EQ(G->Cells(1, 1), "old");
}

TEST_F(ValidateTest, AcceptedCorrectedAndRefusedValues) {
  auto* u = New<TZurIvivUndoRedo>(Form);
  G->SetUndoRedo(u);
  G->OnCellValidate = [](TObject*, int, int, AnsiString& v, bool& valid) {
    if (v == "bad") valid = false;
    else v = v + "!";
  };
  EXPECT_TRUE(G->ValidateCell("new"));
  EXPECT_EQ(G->Cells(1, 1), "new!");
  ASSERT_EQ(u->Items().size(), 1u);
  EXPECT_EQ(u->Items()[0].Value, "new!");
  EXPECT_EQ(u->Items()[0].OrigValue, "old");
  G->FEditing = true;
  EXPECT_FALSE(G->ValidateCell("bad"));
  EXPECT_EQ(G->Cells(1, 1), "new!") << "the text the edit began with";
  EXPECT_TRUE(G->FEditing) << "the editor opens again";
  EXPECT_EQ(u->Items().size(), 1u);
}

TEST_F(ValidateTest, CheckerCorrectsThenMarks) {
  class TMark : public TCapitalCheck {
  public:
    using TCapitalCheck::TCapitalCheck;
    AnsiString MarkError(int, int, const AnsiString& v) override { return "<e>" + v + "</e>"; }
  };
  auto* c = New<TMark>(Form);
  c->AutoCorrect = c->AutoMarkError = true;
  G->SetCellChecker(c);
  AnsiString seen;
  G->OnCellValidate = [&](TObject*, int, int, AnsiString& v, bool&) { seen = v; };
  EXPECT_TRUE(G->ValidateCell("hello"));
  EXPECT_EQ(seen, "Hello");
  EXPECT_EQ(G->Cells(1, 1), "<e>Hello</e>");
}

}  // namespace
