// Check boxes, data check boxes, radio groups, radio buttons and push
// buttons: setting, toggling, events, hit tests.
#include <gtest/gtest.h>

#include <string>

#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// A 4 by 5 grid on a headless form. Each check box change event is recorded as "col,row" followed
// by + or -, so the tests can compare the exact order of events.
class Checks : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = New<TZidAdorezErav>(Form);
    G->SetColCount(4);
    G->SetRowCount(5);
    G->OnCheckBoxChange = [this](TObject*, int c, int r, bool s) {
      Events.push_back(std::to_string(c) + "," + std::to_string(r) + (s ? "+" : "-"));
    };
  }
  TZidAdorezErav* G = nullptr;
  std::vector<std::string> Events;
};

// Records each registered change as "col,row:old>new" and does nothing else with it. This lets a
// test see the old and new cell texts that a toggle hands over.
struct RecordingUndo : TZurIvivUndoRedo {
  using TZurIvivUndoRedo::TZurIvivUndoRedo;
  void RegisterChange(int c, int r, const AnsiString& o, const AnsiString& n) override {
    Changes.push_back(std::to_string(c) + "," + std::to_string(r) + ":" + o + ">" + n);
  }
  std::vector<std::string> Changes;
};

TEST_F(Checks, DataCheckBoxesKeepTheirTextOrTakeYOrN) {
  G->SetCells(1, 1, "N");
  // The cell already holds "N", which the data check box keeps as its state. The checked argument
  // passed in is overridden.
  G->AddCheckBox(1, 1, true, true);
  EXPECT_EQ(G->Cells(1, 1), "N");
  G->SetCells(1, 2, "other");
  // "other" matches neither plain text, so the checked argument decides and the cell is
  // overwritten with "Y".
  G->AddCheckBox(1, 2, true, true);
  EXPECT_EQ(G->Cells(1, 2), "Y");
  G->AddCheckBox(1, 3, false, true);
  EXPECT_EQ(G->Cells(1, 3), "N");
  EXPECT_TRUE(G->IsChecked(1, 2));
  EXPECT_FALSE(G->IsChecked(1, 1));
  EXPECT_FALSE(G->IsChecked(2, 2)) << "no check box";
  EXPECT_TRUE(G->HasDataCheckBox(1, 1));
  EXPECT_TRUE(G->HasDataCell(1, 1));
  EXPECT_TRUE(G->HasStaticEdit(1, 1));
  // Column 4 and row 5 lie just past the grid's 4 columns and 5 rows (indices 0 to 3 and 0 to 4),
  // so both adders throw.
  EXPECT_THROW(G->AddCheckBox(4, 1, true, false), Exception);
  EXPECT_THROW(G->AddRadioButton(1, 5), Exception);
  // Row 9 is out of range too; the thrown message is expected to read "Invalid cell".
  try {
    G->AddCheckBox(1, 9, true, false);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Invalid cell");
  }
}

TEST_F(Checks, ToggleRaisesTheEventAndRegistersTheUndoPair) {
  auto* undo = New<RecordingUndo>(Form);
  G->SetUndoRedo(undo);
  G->AddCheckBox(2, 1, true, false);
  // Unchecking a checked box gives one event "2,1-" and one undo pair from Y to N.
  EXPECT_TRUE(G->ToggleCheck(2, 1, false));
  EXPECT_FALSE(G->IsChecked(2, 1));
  EXPECT_EQ(Events, (std::vector<std::string>{"2,1-"}));
  EXPECT_EQ(undo->Changes, (std::vector<std::string>{"2,1:Y>N"}));
  // Another check-true text: the data check box holding it turns false.
  G->OnGetCheckTrue = [](TObject*, int, int, AnsiString& v) { v = "ja"; };
  G->SetCells(3, 1, "ja");
  G->AddCheckBox(3, 1, true, true);
  EXPECT_EQ(G->Cells(3, 1), "Y") << "the adder compares with the plain texts";
  G->SetCells(3, 1, "ja");
  G->ToggleCheck(3, 1, false);
  EXPECT_EQ(G->Cells(3, 1), "N");
  // The last argument of ToggleCheck marks a user action. A read-only cell refuses it until
  // CheckAlwaysActive is set.
  G->SetReadOnly(2, 2, true);
  G->AddCheckBox(2, 2, false, false);
  EXPECT_FALSE(G->ToggleCheck(2, 2, true)) << "refused for the user";
  EXPECT_FALSE(G->IsChecked(2, 2));
  G->ControlLook()->CheckAlwaysActive = true;
  EXPECT_TRUE(G->ToggleCheck(2, 2, true));
  EXPECT_FALSE(G->ToggleCheckBox(1, 1)) << "no check box";
  G->SetUndoRedo(nullptr);
}

TEST_F(Checks, SettingWithAndWithoutEvents) {
  G->AddCheckBoxColumn(1);
  // Setting the state directly raises no event. CheckAll raises one per box it changes, so rows 1,
  // 3 and 4 but not the already-checked row 2, and not fixed row 0. UnCheckAll then changes all 4.
  G->SetCheckBoxState(1, 2, true);
  EXPECT_TRUE(G->IsChecked(1, 2));
  EXPECT_TRUE(Events.empty());
  G->CheckAll(1);
  EXPECT_EQ(Events, (std::vector<std::string>{"1,1+", "1,3+", "1,4+"})) << "none for the box already checked";
  Events.clear();
  G->UnCheckAll(1);
  EXPECT_EQ(Events.size(), 4u);
  G->RemoveCheckBoxColumn(1);
  EXPECT_FALSE(G->HasCheckBox(1, 2));
}

TEST_F(Checks, HiddenRowsAreReadAndSetByRealIndex) {
  G->AddCheckBox(1, 3, true, false);
  G->AddCheckBox(2, 3, false, true);
  // The hidden row is still reached by its real index 3. GetCellsEx reads the data cell that way,
  // and the states survive UnHideRowsAll.
  G->HideRow(3);
  bool state = false;
  EXPECT_TRUE(G->GetCheckBoxState(1, 3, state));
  EXPECT_TRUE(state);
  EXPECT_TRUE(G->GetCheckBoxState(2, 3, state));
  EXPECT_FALSE(state);
  EXPECT_TRUE(G->SetCheckBoxState(2, 3, true));
  EXPECT_EQ(G->GetCellsEx(2, 3), "Y");
  EXPECT_TRUE(G->SetCheckBoxState(1, 3, false));
  G->UnHideRowsAll();
  EXPECT_FALSE(G->IsChecked(1, 3));
  EXPECT_TRUE(G->IsChecked(2, 3));
}

TEST_F(Checks, TheRowCheckBoxIsTheRowSelection) {
  // This setting gives fixed column 0 a check box per row that mirrors the row selection. Both
  // toggling and setting raise the change event.
  G->MouseActions()->SetHotmailRowSelect(true);
  EXPECT_TRUE(G->HasCheckBox(0, 2));
  EXPECT_TRUE(G->ToggleCheck(0, 2, false));
  EXPECT_TRUE(G->GetRowSelect(2));
  EXPECT_TRUE(G->SetCheckBoxStateInt(0, 2, false));
  EXPECT_FALSE(G->GetRowSelect(2));
  EXPECT_EQ(Events, (std::vector<std::string>{"0,2+", "0,2-"}));
}

TEST_F(Checks, RadioGroups) {
  auto* items = new TStringList();
  for (const char* s : {"one", "two", "three"}) items->Add(s);
  G->AddRadio(1, 1, 0, 2, items);
  G->ToggleRadio(1, 1, false);
  int idx = -1;
  EXPECT_TRUE(G->GetRadioIdx(1, 1, idx));
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(G->Cells(1, 1), "one");
  EXPECT_EQ(G->GetCellGraphic(1, 1)->CellTag, 0);
  G->AddRadio(1, 2, 1, -1, items);
  G->SetCells(1, 2, "TWO");
  // "TWO" matches no item exactly. After the toggle the cell holds "three" while the index reads
  // -1.
  G->ToggleRadio(1, 2, false);
  EXPECT_EQ(G->Cells(1, 2), "three");
  EXPECT_TRUE(G->GetRadioIdx(1, 2, idx));
  EXPECT_EQ(idx, -1);
  EXPECT_EQ(G->GetRadioStrings(1, 2), items);
  EXPECT_TRUE(G->IsRadio(1, 2));
  G->AddComment(2, 2, "c");
  // On a cell that only has a comment, the call returns false yet still stores CellIndex 5.
  EXPECT_FALSE(G->SetRadioIdx(2, 2, 5)) << "not a radio group, but its index is set all the same";
  EXPECT_EQ(G->GetCellGraphic(2, 2)->CellIndex, 5);
  G->CreateRadio(3, 3, 0, 0);
  G->ToggleRadio(3, 3, false);   // no items: unchanged
  EXPECT_EQ(G->Cells(3, 3), "");
  // GetRadioStrings returned this very list, so the grid refers to it. The grid is cleared before
  // the list is deleted.
  G->Clear();
  delete items;
}

TEST_F(Checks, RadioButtonsActAsAGroupAlongTheColumn) {
  G->AddRadioButtonColumn(2);
  // Row 3 is chosen first. Toggling row 1 moves the choice there; toggling it again still reports
  // true and leaves it checked.
  G->SetRadioButtonColumnIndex(2, 3);
  EXPECT_EQ(G->GetRadioButtonColumnIndex(2), 3);
  EXPECT_TRUE(G->ToggleRadioButton(2, 1, false));
  EXPECT_EQ(G->GetRadioButtonColumnIndex(2), 1);
  EXPECT_FALSE(G->IsRadioButtonChecked(2, 3));
  EXPECT_TRUE(G->ToggleRadioButton(2, 1, false));
  EXPECT_TRUE(G->IsRadioButtonChecked(2, 1)) << "the checked button stays checked";
  EXPECT_FALSE(G->ToggleRadioButton(1, 1, false));
  G->RemoveRadioButtonColumn(2);
  EXPECT_FALSE(G->HasRadioButton(2, 1));
}

TEST_F(Checks, ButtonsAndTheirRectangles) {
  G->SetParent(Form);
  G->AddButton(1, 1, 30, 12, "Go", haLeft, vaTop);
  EXPECT_TRUE(G->HasButton(1, 1));
  EXPECT_EQ(G->GetButtonText(1, 1), "Go");
  // The high 16 bits give the vertical offset (3) and the low 16 bits the horizontal offset (2).
  // (3<<16)|2 is 196610, so the button starts 2 pixels right and 3 down from the cell's corner.
  G->GetCellGraphic(1, 1)->CellValue = static_cast<double>((3 << 16) | 2);
  TRect c = G->CellRect(1, 1);
  TRect b = G->ButtonRect(1, 1);
  EXPECT_EQ(b.Left, c.Left + 2);
  EXPECT_EQ(b.Top, c.Top + 3);
  EXPECT_EQ(b.Width(), 30);
  EXPECT_EQ(b.Height(), 12);
  G->PushButton(1, 1, true);
  EXPECT_TRUE(G->GetCellGraphic(1, 1)->CellBoolean);
  G->AddComment(2, 1, "old");
  // (2,1) has no button, so the new text replaces the comment's text.
  G->SetButtonText(2, 1, "new");
  EXPECT_EQ(G->GetComment(2, 1), "new") << "the caption field is the comment's text";
  EXPECT_EQ(G->ButtonRect(3, 3), TRect{});
  G->RemoveButton(1, 1);
  EXPECT_FALSE(G->HasButton(1, 1));
  double rate = 3;
  // The handler rewrites the rating to 4 and forbids the change. DoRatingChange returns false, but
  // rate still carries the 4 back.
  G->OnRatingChange = [](TObject*, int, int, double& r, bool& allow) {
    r = 4;
    allow = false;
  };
  EXPECT_FALSE(G->DoRatingChange(1, 1, rate));
  EXPECT_EQ(rate, 4);
}

TEST_F(Checks, PreciseHitTest) {
  G->SetParent(Form);
  G->AddCheckBox(1, 1, false, false);
  TRect r = G->CellRect(1, 1);
  // Without the precise check, any point of the cell counts as the box.
  EXPECT_TRUE(G->IsInCheckBox(1, 1, r.Right - 1, r.Bottom - 1)) << "anywhere without the precise check";
  G->MouseActions()->PreciseCheckBoxCheck = true;
  const int cs = G->ControlLook()->GetCheckSize();
  // With the precise check, the box spans cs pixels starting 2 pixels in from the cell's left and
  // top. Left+2 through Left+1+cs hit; Left+1 and Left+2+cs miss.
  EXPECT_TRUE(G->IsInCheckBox(1, 1, r.Left + 2, r.Top + 2));
  EXPECT_TRUE(G->IsInCheckBox(1, 1, r.Left + 2 + cs - 1, r.Top + 2 + cs - 1));
  EXPECT_FALSE(G->IsInCheckBox(1, 1, r.Left + 2 + cs, r.Top + 2));
  EXPECT_FALSE(G->IsInCheckBox(1, 1, r.Left + 1, r.Top + 2));
  // Column 2 has no check box, so the same point misses there.
  EXPECT_FALSE(G->IsInCheckBox(2, 1, r.Left + 2, r.Top + 2));
}

}  // namespace
