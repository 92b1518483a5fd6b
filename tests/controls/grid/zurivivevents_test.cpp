// Real mouse and key messages on the controls in cells and on node buttons:
// what changes, and the exact events the grid raises, in order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

std::string S(int v) { return std::to_string(v); }

class CellEvents : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(40, 40, 520, 420);
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 500, 400);
    G->SetColCount(5);
    G->SetRowCount(8);
    G->SetDefaultRowHeight(30);
    for (int c = 0; c < 5; ++c) G->SetColWidths(c, 90);
    Record();
    ShowForm();
    G->SetFocus();
    D->Flush();
  }
  void Record() {
    G->OnCheckBoxClick = [this](TObject*, int c, int r, bool s) {
      Log("click " + S(c) + "," + S(r) + (s ? "+" : "-"));
    };
    G->OnCheckBoxMouseUp = [this](TObject*, int c, int r, bool s) { Log("up " + S(c) + "," + S(r) + (s ? "+" : "-")); };
    G->OnCheckBoxChange = [this](TObject*, int c, int r, bool s) {
      Log("change " + S(c) + "," + S(r) + (s ? "+" : "-"));
    };
    G->OnRadioClick = [this](TObject*, int c, int r, int i) { Log("radio " + S(c) + "," + S(r) + "=" + S(i)); };
    G->OnRadioMouseUp = [this](TObject*, int c, int r, int i) { Log("radio up " + S(c) + "," + S(r) + "=" + S(i)); };
    G->OnRadioButtonClick = [this](TObject*, int c, int r) { Log("radiobutton " + S(c) + "," + S(r)); };
    G->OnButtonClick = [this](TObject*, int c, int r) { Log("button " + S(c) + "," + S(r)); };
    G->OnBeforeExpandNode = [this](TObject*, int r, int real, bool& allow) {
      Log("before expand " + S(r) + "/" + S(real));
      allow = Allow;
    };
    G->OnBeforeContractNode = [this](TObject*, int r, int real, bool& allow) {
      Log("before contract " + S(r) + "/" + S(real));
      allow = Allow;
    };
    G->OnExpandNode = [this](TObject*, int r, int real) { Log("expand " + S(r) + "/" + S(real)); };
    G->OnContractNode = [this](TObject*, int r, int real) { Log("contract " + S(r) + "/" + S(real)); };
  }
  void Log(const std::string& s) { Events.push_back(s); }
  std::vector<std::string> Take() {
    std::vector<std::string> e;
    e.swap(Events);
    return e;
  }
  void Editing(bool on) {
    G->SetOptions(on ? G->Options() | goEditing : G->Options() & ~goEditing);
  }
  // A press and release at a client point; time passes first, so that two
  // clicks on one spot stay two clicks and make no double click.
  void ClickXY(int x, int y) {
    D->Advance(1000);
    D->Click(G->Handle(), x, y);
    D->Flush();
  }
  // The same at a point of the cell (offsets from its top left).
  void ClickAt(int aCol, int aRow, int dx, int dy) {
    const TRect r = G->CellRect(aCol, aRow);
    ClickXY(r.Left + dx, r.Top + dy);
  }
  void Key(int aCol, int aRow, WORD vk) {
    G->FocusCell(aCol, aRow, true);
    D->PressKey(vk);
    D->Flush();
  }
  TZidAdorezErav* G = nullptr;
  std::vector<std::string> Events;
  bool Allow = true;
  using V = std::vector<std::string>;
};

TEST_F(CellEvents, ClicksToggleCheckBoxesOnlyWhereTheyMayChange) {
  G->AddCheckBox(2, 2, false, false);
  G->AddCheckBox(3, 2, false, true);   // data: "N"
  G->AddCheckBox(2, 3, true, false);
  G->SetReadOnly(2, 3, true);
  struct Case {
    const char* what;
    bool editing, alwaysActive;
    int col, row;
    V events;
    bool checked;
  };
  const Case cases[] = {
      {"read-only grid", false, false, 2, 2, {"up 2,2-"}, false},
      {"editing", true, false, 2, 2, {"change 2,2+", "click 2,2+", "up 2,2+"}, true},
      {"data check box", true, false, 3, 2, {"change 3,2+", "click 3,2+", "up 3,2+"}, true},
      {"read-only cell", true, false, 2, 3, {"up 2,3+"}, true},
      {"read-only cell, always active", true, true, 2, 3, {"change 2,3-", "click 2,3-", "up 2,3-"}, false},
      {"read-only grid, always active", false, true, 2, 2, {"change 2,2-", "click 2,2-", "up 2,2-"}, false},
  };
  for (const Case& k : cases) {
    Editing(k.editing);
    G->ControlLook()->CheckAlwaysActive = k.alwaysActive;
    ClickAt(k.col, k.row, 10, 10);
    EXPECT_EQ(Take(), k.events) << k.what;
    EXPECT_EQ(G->IsChecked(k.col, k.row), k.checked) << k.what;
  }
  EXPECT_EQ(G->Cells(3, 2), "Y");
  EXPECT_FALSE(G->EditorMode());
}

TEST_F(CellEvents, APreciseClickMustHitTheBox) {
  Editing(true);
  G->MouseActions()->PreciseCheckBoxCheck = true;
  G->AddCheckBox(2, 2, false, false);
  const int cs = G->ControlLook()->GetCheckSize();
  ClickAt(2, 2, 2 + cs + 6, 12);   // right of the box: a plain click on the cell
  EXPECT_EQ(Take(), (V{"up 2,2-"}));
  ClickAt(2, 2, 3, 3);             // inside (top aligned, left)
  EXPECT_EQ(Take(), (V{"change 2,2+", "click 2,2+", "up 2,2+"}));
}

TEST_F(CellEvents, APreciseClickBesideRightAlignedTextFindsTheBoxLeftOfTheText) {
  Editing(true);
  G->MouseActions()->PreciseCheckBoxCheck = true;
  G->SetCells(2, 2, "Tekst");
  G->SetAlignments(2, 2, taRightJustify);
  G->AddCheckBox(2, 2, false, false);
  const int cs = G->ControlLook()->GetCheckSize();
  const TRect r = G->CellRect(2, 2);
  const int boxLeft = r.Right - cs - 2 - G->GetCellTextSize(2, 2, false, false).cx;
  ClickXY(r.Right - cs, r.Top + 4);   // where the box would be without text
  EXPECT_FALSE(G->IsChecked(2, 2));
  ClickXY(boxLeft + 1, r.Top + 4);
  EXPECT_TRUE(G->IsChecked(2, 2));
  EXPECT_EQ(Take(), (V{"up 2,2-", "change 2,2+", "click 2,2+", "up 2,2+"}));
}

TEST_F(CellEvents, TheRowCheckBoxSelectsItsRowOnceAndAHeaderBoxChecksTheColumn) {
  G->MouseActions()->SetHotmailRowSelect(true);
  ClickAt(0, 2, 10, 10);
  EXPECT_TRUE(G->GetRowSelect(2));
  EXPECT_EQ(G->Selection(), (TGridRect{1, 2, 4, 2}));
  ClickAt(0, 2, 10, 10);
  EXPECT_FALSE(G->GetRowSelect(2));
  EXPECT_EQ(Take(), (V{"change 0,2+", "click 0,2+", "change 0,2-", "click 0,2-"}));
  G->MouseActions()->SetHotmailRowSelect(false);

  Editing(true);
  G->MouseActions()->CheckAllCheck = true;
  G->SetRowCount(4);
  G->AddCheckBoxColumn(2);   // the header row too
  G->SetCheckBoxState(2, 2, true);
  const int row = G->Row();
  ClickAt(2, 0, 10, 10);
  EXPECT_EQ(Take(), (V{"change 2,0+", "click 2,0+", "change 2,1+", "change 2,3+", "up 2,0+"}));
  for (int r = 0; r < 4; ++r) EXPECT_TRUE(G->IsChecked(2, r)) << r;
  ClickAt(2, 0, 10, 10);
  EXPECT_EQ(Take(), (V{"change 2,0-", "click 2,0-", "change 2,1-", "change 2,2-", "change 2,3-", "up 2,0-"}));
  EXPECT_EQ(G->Row(), row) << "a header box does not become the current cell";
}

TEST_F(CellEvents, RadioButtonsOfAColumnActAsOneGroup) {
  Editing(true);
  G->AddRadioButtonColumn(3);
  ClickAt(3, 2, 10, 10);
  ClickAt(3, 4, 10, 10);
  ClickAt(3, 4, 10, 10);
  // A radio button also reports the check-box click, with no state of its own.
  EXPECT_EQ(Take(), (V{"radiobutton 3,2", "click 3,2-", "radiobutton 3,4", "click 3,4-", "radiobutton 3,4",
                       "click 3,4-"}));
  EXPECT_EQ(G->GetRadioButtonColumnIndex(3), 4);
  EXPECT_FALSE(G->IsRadioButtonChecked(3, 2));
  Editing(false);
  ClickAt(3, 5, 10, 10);
  EXPECT_EQ(Take(), V{});
  EXPECT_EQ(G->GetRadioButtonColumnIndex(3), 4) << "refused where nothing may change";
}

TEST_F(CellEvents, ARadioGroupPicksTheItemUnderThePoint) {
  Editing(true);
  G->SetRowHeights(3, 90);
  TStringList items;
  for (const char* s : {"een", "twee", "drie"}) items.Add(s);
  G->AddRadio(2, 3, 0, 0, &items);    // one under the other, item 0 chosen
  G->AddRadio(3, 3, 0, -1, &items);   // the cell text names the choice
  G->Canvas()->Font->Assign(G->Font());
  const int size = G->ControlLook()->GetControlStyle() > csFlat ? 16 : G->ControlLook()->GetRadioSize();
  const int h = std::max(size, G->Canvas()->TextHeight("gh"));
  ClickAt(2, 3, 10, h + h / 2);
  int idx = -9;
  EXPECT_TRUE(G->GetRadioIdx(2, 3, idx));
  EXPECT_EQ(idx, 1);
  ClickAt(3, 3, 10, 2 * h + h / 2);
  EXPECT_EQ(G->Cells(3, 3), "drie");
  ClickAt(2, 3, 10, 3 * h + 4);   // past the last item: nothing picked
  EXPECT_EQ(Take(), (V{"radio 2,3=1", "radio up 2,3=1", "radio 3,3=2", "radio up 3,3=2", "radio up 2,3=1"}));
  Editing(false);
  ClickAt(2, 3, 10, h / 2);
  EXPECT_EQ(Take(), (V{"radio up 2,3=1"})) << "a read-only grid keeps its choice";
  G->ControlLook()->RadioAlwaysActive = true;
  ClickAt(2, 3, 10, h / 2);
  EXPECT_EQ(Take(), (V{"radio 2,3=0", "radio up 2,3=0"}));
}

TEST_F(CellEvents, WithAHiddenColumnTheClickChoosesInTheGroupItHit) {
  Editing(true);
  G->SetRowHeights(3, 90);
  TStringList items;
  for (const char* s : {"een", "twee"}) items.Add(s);
  G->AddComment(2, 3, "opmerking");   // the real column left of the group
  G->AddRadio(3, 3, 0, 0, &items);
  G->HideColumn(1);                   // the group shows in column 2
  G->Canvas()->Font->Assign(G->Font());
  const int size = G->ControlLook()->GetControlStyle() > csFlat ? 16 : G->ControlLook()->GetRadioSize();
  const int h = std::max(size, G->Canvas()->TextHeight("gh"));
  ClickAt(2, 3, 10, h + h / 2);
  int idx = -9;
  EXPECT_TRUE(G->GetRadioIdx(3, 3, idx));
  EXPECT_EQ(idx, 1);
  EXPECT_EQ(G->GetCellGraphic(2, 3)->CellIndex, 255) << "the comment beside it keeps its colour";
  EXPECT_EQ(Take(), (V{"radio 2,3=1", "radio up 3,3=1"}));
}

TEST_F(CellEvents, AReleaseThatEndsSizingAColumnClicksNothing) {
  G->SetOptions(G->Options() | goColSizing);
  // Boxes on both sides of the edge, so the release lands on one of them.
  G->AddCheckBox(1, 2, true, false);
  G->AddCheckBox(2, 2, true, false);
  const TRect head = G->CellRect(1, 0), row = G->CellRect(1, 2);
  D->Advance(1000);
  D->MouseDown(G->Handle(), head.Right - 1, head.Top + 5);   // on the edge of column 1
  D->MouseMove(G->Handle(), head.Right - 30, row.Top + 10);
  D->MouseUp(G->Handle(), head.Right - 30, row.Top + 10);
  D->Flush();
  EXPECT_EQ(Take(), V{});
  EXPECT_LT(G->ColWidths(1), 90) << "the column was sized";
}

TEST_F(CellEvents, AButtonIsDownWhileHeldAndClicksWhenReleased) {
  G->AddButton(2, 4, 50, 20, "Druk", haLeft, vaTop);
  D->Flush();   // the painter places the button
  const TRect b = G->ButtonRect(2, 4);
  ASSERT_GT(b.Width(), 0);
  for (bool editing : {true, false}) {
    Editing(editing);
    D->Advance(1000);
    D->MouseDown(G->Handle(), b.Left + 5, b.Top + 5);
    D->Flush();
    EXPECT_TRUE(G->GetCellGraphic(2, 4)->CellBoolean) << "pushed while held";
    D->MouseUp(G->Handle(), b.Left + 5, b.Top + 5);
    D->Flush();
    EXPECT_FALSE(G->GetCellGraphic(2, 4)->CellBoolean) << "up again, editing " << editing;
    EXPECT_EQ(Take(), editing ? V{"button 2,4"} : V{});
  }
  // The look that shows no disabled button clicks in a read-only grid too.
  G->ControlLook()->SetNoDisabledButtonLook(true);
  ClickXY(b.Left + 5, b.Top + 5);
  EXPECT_EQ(Take(), (V{"button 2,4"}));
  ClickAt(2, 4, 80, 25);   // in the cell, beside the button
  EXPECT_EQ(Take(), V{});
  // A selection dragged from another cell onto the button ends there.
  const TRect from = G->CellRect(1, 2);
  D->Advance(1000);
  D->MouseDown(G->Handle(), from.Left + 10, from.Top + 10);
  D->MouseMove(G->Handle(), b.Left + 5, b.Top + 5);
  D->MouseUp(G->Handle(), b.Left + 5, b.Top + 5);
  D->Flush();
  EXPECT_EQ(G->GridState(), gsNormal);
  EXPECT_EQ(Take(), V{});
}

TEST_F(CellEvents, KeysToggleChooseAndPress) {
  G->AddCheckBox(2, 2, false, true);   // data check box, "N"
  G->AddRadioButtonColumn(3);
  TStringList items;
  for (const char* s : {"a", "b", "c"}) items.Add(s);
  G->AddRadio(1, 3, 0, 2, &items);
  G->AddButton(2, 5, 50, 20, "Druk", haLeft, vaTop);
  struct Case {
    const char* what;
    bool editing;
    int col, row;
    WORD vk;
    V events;
  };
  const Case cases[] = {
      {"space, read-only", false, 2, 2, VK_SPACE, {}},
      {"space, check box", true, 2, 2, VK_SPACE, {"change 2,2+", "click 2,2+"}},
      {"space, radio group", true, 1, 3, VK_SPACE, {"radio 1,3=0"}},
      {"space, radio button", true, 3, 4, VK_SPACE, {"radiobutton 3,4"}},
      {"enter, button", true, 2, 5, VK_RETURN, {"button 2,5"}},
      {"space, button", true, 2, 5, VK_SPACE, {"button 2,5"}},
      {"enter, button, read-only", false, 2, 5, VK_RETURN, {}},
      {"enter, check box", true, 2, 2, VK_RETURN, {}},
  };
  for (const Case& k : cases) {
    Editing(k.editing);
    Key(k.col, k.row, k.vk);
    EXPECT_EQ(Take(), k.events) << k.what;
    EXPECT_FALSE(G->EditorMode()) << k.what << ": a control cell takes no editor";
  }
  EXPECT_EQ(G->Cells(2, 2), "Y") << "no space typed into the cell";
  EXPECT_EQ(G->Cells(1, 3), "a");
  EXPECT_EQ(G->GetRadioButtonColumnIndex(3), 4);
  // A plain cell still opens its editor on a typed character.
  Editing(true);
  Key(4, 4, 'X');
  EXPECT_TRUE(G->EditorMode());
}

TEST_F(CellEvents, ANodeButtonClickAsksThenContractsOrExpands) {
  G->SetRowCount(10);
  G->HideRow(1);               // real rows and displayed rows differ by one
  G->AddNode(4, 3);            // real rows 4..6, displayed 3..5
  ASSERT_TRUE(G->IsNode(3));
  const TRect r = G->CellRect(0, 3);
  const int glyph = r.Left + 8, mid = r.Top + r.Height() / 2;
  Allow = false;
  ClickXY(glyph, mid);
  EXPECT_EQ(Take(), (V{"before contract 3/4"}));
  EXPECT_FALSE(G->GetNodeState(3)) << "refused: still expanded";
  Allow = true;
  const int rows = G->RowCount();
  ClickXY(glyph, mid);
  EXPECT_EQ(Take(), (V{"before contract 3/4", "contract 3/4"}));
  EXPECT_TRUE(G->GetNodeState(3));
  EXPECT_EQ(G->RowCount(), rows - 2);
  Allow = false;
  ClickXY(glyph, mid);
  EXPECT_EQ(Take(), (V{"before expand 3/4"}));
  EXPECT_TRUE(G->GetNodeState(3));
  Allow = true;
  ClickXY(glyph, mid);
  EXPECT_EQ(Take(), (V{"before expand 3/4", "expand 3/4"}));
  EXPECT_EQ(G->RowCount(), rows);
  // Beside the glyph, and the operations themselves, raise nothing.
  ClickXY(r.Left + 40, mid);
  G->ContractNode(4);
  G->ExpandNode(4);
  D->Flush();
  EXPECT_EQ(Take(), V{});
  EXPECT_EQ(G->Row(), 1) << "the current row stays without MoveRowOnNodeClick";
  G->MouseActions()->MoveRowOnNodeClick = true;
  ClickXY(glyph, mid);
  EXPECT_EQ(Take(), (V{"before contract 3/4", "contract 3/4"}));
  EXPECT_EQ(G->Row(), 3);
}

}  // namespace
