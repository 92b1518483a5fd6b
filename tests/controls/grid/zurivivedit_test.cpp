// Editing cells in place: the order of the events an edit raises, the
// default editor's filters, each editor type opening over its cell and
// writing its value back, Escape, Tab and Enter advance, and the end of an
// edit that meets a changed or freed grid.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/dropdown/dadirarevudazov.h"
#include "controls/dropdown/daduriraruduvuvuzavoz.h"
#include "controls/dropdown/dezarevededodazirovidu.h"
#include "controls/dropdown/revarodazodazezeziv.h"
#include "controls/edit/rurararerodudezor.h"
#include "controls/grid/darozovuzudeze.h"
#include "controls/grid/lgrcombo.h"
#include "controls/grid/lgredit.h"
#include "controls/grid/lgrspin.h"
#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

std::string S(int v) { return std::to_string(v); }

class Editing : public testsupport::THeadlessFormTest<> {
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
    for (int r = 1; r < 8; ++r)
      for (int c = 1; c < 5; ++c) G->SetCells(c, r, "c" + S(c) + "r" + S(r));
    G->SetOptions(G->Options() | goEditing);
    ShowForm();
    G->SetFocus();
    D->Flush();
  }
  void Record() {
    G->OnGetEditorType = [this](TObject*, int c, int r, TEditorType& e) {
      Log("type " + S(c) + "," + S(r));
      e = CellType;
    };
    G->OnCanEditCell = [this](TObject*, int r, int c, bool&) { Log("canedit " + S(c) + "," + S(r)); };
    G->OnGetEditorProp = [this](TObject*, int c, int r, TEditLink*) { Log("prop " + S(c) + "," + S(r)); };
    G->OnRowChanging = [this](TObject*, int o, int n, bool&) { Log("rowchanging " + S(o) + ">" + S(n)); };
    G->OnColChanging = [this](TObject*, int o, int n, bool&) { Log("colchanging " + S(o) + ">" + S(n)); };
    G->OnCellChanging = [this](TObject*, int, int, int r, int c, bool&) { Log("cellchanging " + S(c) + "," + S(r)); };
    G->OnRowUpdate = [this](TObject*, int o, int n) { Log("rowupdate " + S(o) + ">" + S(n)); };
    G->OnEditChange = [this](TObject*, int c, int r, const AnsiString& v) {
      Log("change " + S(c) + "," + S(r) + "=" + v);
    };
    G->OnEditingDone = [this](TObject*) { Log("editingdone"); };
    G->OnEditCellDone = [this](TObject*, int c, int r) { Log("celldone " + S(c) + "," + S(r)); };
  }
  void Log(const std::string& s) { Events.push_back(s); }
  std::vector<std::string> Take() {
    std::vector<std::string> e;
    e.swap(Events);
    return e;
  }
  void Go(int aCol, int aRow) {
    G->SetFocus();
    G->FocusCell(aCol, aRow, true);
    D->Flush();
  }
  void Press(WORD vk, bool shift = false) {
    D->PressKey(vk, shift);
    D->Flush();
  }
  void Type(const char* s) {
    D->TypeText(s);
    D->Flush();
  }
  TDarOzovuzuDeze* Edit() const { return dynamic_cast<TDarOzovuzuDeze*>(G->InplaceEditor()); }
  bool EditVisible() const { return Edit() && Edit()->Visible(); }
  TZidAdorezErav* G = nullptr;
  TEditorType CellType = edNormal;
  std::vector<std::string> Events;
  using V = std::vector<std::string>;
};

// ---- the order of events --------------------------------------------------------------------------

TEST_F(Editing, TypingOpensTheEditorAndEnterEndsItInTheOrderOfTheCycle) {
  Record();
  Go(2, 3);
  Take();
  Type("xy");
  ASSERT_TRUE(EditVisible());
  EXPECT_EQ(Edit()->Text(), "xy");
  const TRect r = G->CellRect(2, 3);
  EXPECT_EQ(Edit()->Left(), r.Left);
  EXPECT_EQ(Edit()->Top(), r.Top);
  EXPECT_EQ(Edit()->Width(), r.Width() - 1);
  EXPECT_EQ(Edit()->Height(), r.Height() - 1);
  EXPECT_EQ(Take(), (V{"type 2,3", "prop 2,3", "change 2,3=x", "change 2,3=xy"}));
  Press(VK_RETURN);
  EXPECT_FALSE(EditVisible());
  EXPECT_EQ(G->Cells(2, 3), "xy");
  EXPECT_EQ(Take(), (V{"editingdone", "celldone 2,3"})) << "the posted end comes after everything else";
}

TEST_F(Editing, MovingToAnotherCellFiresTheChangingEventsThenTheRowUpdate) {
  Record();
  Go(1, 1);
  Take();
  Press(VK_DOWN);
  EXPECT_EQ(Take(), (V{"canedit 1,2", "rowchanging 1>2", "cellchanging 1,2", "rowupdate -1>2"}));
  Press(VK_RIGHT);
  EXPECT_EQ(Take(), (V{"canedit 2,2", "colchanging 1>2", "cellchanging 2,2"}));
}

TEST_F(Editing, AnEdNoneCellOpensNothingAndF2OpensTheDefaultEditor) {
  Record();
  CellType = edNone;
  Go(2, 2);
  Take();
  Type("q");
  EXPECT_FALSE(EditVisible());
  EXPECT_EQ(G->Cells(2, 2), "c2r2");
  EXPECT_FALSE(G->FEditorShown);
  CellType = edNormal;
  Press(VK_F2);
  ASSERT_TRUE(EditVisible());
  EXPECT_EQ(Edit()->Text(), "c2r2");
}

// ---- the text bridge and Escape -------------------------------------------------------------------

TEST_F(Editing, MarkupIsEditedAsPlainTextUnlessEditWithTags) {
  G->SetCells(2, 2, "<b>x</b>");
  Go(2, 2);
  Press(VK_F2);
  ASSERT_TRUE(EditVisible());
  EXPECT_EQ(Edit()->Text(), "x");
  Press(VK_ESCAPE);
  G->EditWithTags = true;
  Press(VK_F2);
  EXPECT_EQ(Edit()->Text(), "<b>x</b>");
}

// Escape writes back the text the cell had; the text the cell shows (here
// through the display-text event) must never replace it.
TEST_F(Editing, EscapeRestoresTheCellsOwnTextAfterSeveralEdits) {
  G->OnGetDisplText = [](TObject*, int c, int r, AnsiString& v) {
    if (c == 2 && r == 2) v = "shown";
  };
  Go(2, 2);
  Press(VK_F2);
  Type("abc");
  Press(VK_BACK);
  Type("d");
  EXPECT_EQ(Edit()->Text(), "abd");
  Press(VK_ESCAPE);
  EXPECT_FALSE(EditVisible());
  EXPECT_EQ(G->GetGridCell(2, 2), "c2r2");
}

// ---- the default editor's filters -----------------------------------------------------------------

TEST_F(Editing, TheTextTypesFilterWhatIsTyped) {
  struct Case {
    TEditorType type;
    const char* typed;
    const char* result;
  } cases[] = {
      {edNormal, "aB1 -", "aB1 -"},
      {edNumeric, "-1-2a3", "-123"},
      {edPositiveNumeric, "-12x", "12"},
      {edUpperCase, "abC", "ABC"},
      {edCapital, "ab", "AB"},
      {edLowerCase, "AbC", "abc"},
      {edPassword, "pw", "pw"},
  };
  for (const Case& c : cases) {
    G->DefaultEditor = c.type;
    G->SetCells(2, 2, "");
    Go(2, 2);
    Type(c.typed);
    ASSERT_TRUE(EditVisible()) << c.typed;
    EXPECT_EQ(Edit()->Text(), c.result) << c.type;
    Press(VK_RETURN);
    EXPECT_EQ(G->Cells(2, 2), c.result) << c.type;
  }
}

TEST_F(Editing, ValidCharsAndTheLengthLimit) {
  G->DefaultEditor = edValidChars;
  G->ValidChars = "abc";
  G->SetCells(2, 2, "");
  Go(2, 2);
  Type("axbyc");
  EXPECT_EQ(Edit()->Text(), "abc");
  Press(VK_ESCAPE);
  G->DefaultEditor = edNormal;
  G->SetMaxEditLength(3);
  Type("wxyz");
  EXPECT_EQ(Edit()->Text(), "wxy");
  Press(VK_BACK);
  EXPECT_EQ(Edit()->Text(), "wx");
}

TEST_F(Editing, LookupCompletesFromTheItems) {
  G->Lookup = true;
  G->LookupItems()->Add("Apple");
  G->LookupItems()->Add("Apricot");
  G->SetCells(2, 2, "");
  Go(2, 2);
  Type("Apr");
  EXPECT_EQ(Edit()->Text(), "Apricot");
  EXPECT_EQ(Edit()->SelText(), "icot");
}

// ---- the control editors --------------------------------------------------------------------------

TEST_F(Editing, EachControlTypeOpensOverItsCellAndWritesItsValueBack) {
  G->ClearComboString();
  G->AddComboString("alpha");
  G->AddComboString("beta");
  const AnsiString date = DateToStr(EncodeDate(2021, 3, 4));
  struct Case {
    TEditorType type;
    AnsiString cell;
    std::function<void(TControl*)> check;   // the editor as it opened; may change its value
    AnsiString stored;
  } cases[] = {
      {edSpinEdit, "12",
       [](TControl* c) {
         auto* s = dynamic_cast<TDazSpinEdit*>(c);
         ASSERT_TRUE(s);
         EXPECT_EQ(s->Value(), 12);
         s->SetValue(15);
       },
       "15"},
      {edComboEdit, "beta",
       [](TControl* c) {
         auto* b = dynamic_cast<TLgrCustomCombo*>(c);
         ASSERT_TRUE(b);
         EXPECT_EQ(b->Text(), "beta");
         b->SetText("gamma");
       },
       "gamma"},
      {edEditBtn, "abc",
       [](TControl* c) {
         auto* e = dynamic_cast<TDazEditBtn*>(c);
         ASSERT_TRUE(e);
         EXPECT_EQ(e->Text(), "abc");
         e->SetText("abd");
       },
       "abd"},
      {edUnitEditBtn, "12kg3",
       [](TControl* c) {
         auto* e = dynamic_cast<TDazUnitEditBtn*>(c);
         ASSERT_TRUE(e);
         EXPECT_EQ(e->Text(), "123");
         EXPECT_EQ(e->UnitID(), "kg");
       },
       "123kg"},
      {edDateEdit, date,
       [](TControl* c) {
         auto* p = dynamic_cast<TDateTimePicker*>(c);
         ASSERT_TRUE(p);
         EXPECT_EQ(p->Date(), EncodeDate(2021, 3, 4));
         p->SetDate(EncodeDate(2022, 1, 2));
       },
       DateToStr(EncodeDate(2022, 1, 2))},
      {edButton, "press",
       [](TControl* c) {
         auto* b = dynamic_cast<TButton*>(c);
         ASSERT_TRUE(b);
         EXPECT_EQ(b->Caption(), "press");
       },
       "press"},
      {edTrackbarDropDown, "7",
       [](TControl* c) {
         auto* t = dynamic_cast<dropdown::TRevArodaZodAzezEziv*>(c);
         ASSERT_TRUE(t);
         EXPECT_EQ(t->Position(), 7);
         t->SetPosition(9);
       },
       "9"},
      {edCalculatorDropDown, "42",
       [](TControl* c) {
         auto* d = dynamic_cast<dropdown::TDadUriraruduvUvuzavoz*>(c);
         ASSERT_TRUE(d);
         EXPECT_EQ(d->GetText(), "42.00");
       },
       "42.00"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.type));
    G->DefaultEditor = k.type;
    G->SetCells(2, 3, k.cell);
    G->SetCells(3, 3, "neighbour");
    Go(2, 3);
    Press(VK_F2);
    TControl* ed = G->EditControl();
    ASSERT_TRUE(ed);
    EXPECT_TRUE(ed->Visible());
    EXPECT_FALSE(EditVisible()) << "no default editor for a control type";
    const TRect r = G->CellRect(2, 3);
    if (k.type != edButton) {
      EXPECT_EQ(ed->Left(), r.Left);
      EXPECT_EQ(ed->Top(), r.Top);
      EXPECT_EQ(ed->Width(), r.Width() - 1);
    }
    k.check(ed);
    G->HideInplaceEdit();
    EXPECT_FALSE(ed->Visible());
    EXPECT_EQ(G->Cells(2, 3), k.stored);
    EXPECT_EQ(G->Cells(3, 3), "neighbour");
    EXPECT_FALSE(G->FEditorShown);
  }
}

// The character Enter types belongs to the editor that took the key press,
// even though the editor's key handling hands the focus back to the grid
// before the character is read: the grid must not see it and reopen the
// editor it just closed.
TEST_F(Editing, EnterEndsAControlEditorWithoutReopeningIt) {
  G->Navigation()->AdvanceOnEnter = false;
  G->ClearComboString();
  G->AddComboString("alpha");
  for (TEditorType type : {edSpinEdit, edComboEdit, edEditBtn, edDateEdit}) {
    SCOPED_TRACE(static_cast<int>(type));
    G->DefaultEditor = type;
    Go(2, 3);
    Press(VK_F2);
    TControl* ed = G->EditControl();
    ASSERT_TRUE(ed && ed->Visible());
    Press(VK_RETURN);
    EXPECT_FALSE(ed->Visible());
    EXPECT_FALSE(G->FEditorShown);
    EXPECT_EQ(G->Col(), 2);
    EXPECT_EQ(G->Row(), 3);
  }
}

TEST_F(Editing, ACheckBoxEditorNeverChangesTheCell) {
  G->DefaultEditor = edCheckBox;
  Go(2, 2);
  Press(VK_F2);
  EXPECT_TRUE(G->FEditorShown);
  G->HideInplaceEdit();
  EXPECT_EQ(G->Cells(2, 2), "c2r2");
}

TEST_F(Editing, AComboListOnAStrangeTextSelectsTheFirstItemAndSaysSo) {
  G->AddComboString("one");
  G->AddComboString("two");
  std::vector<std::string> seen;
  G->OnComboChange = [&](TObject*, int c, int r, int i, const AnsiString& s) {
    seen.push_back(S(c) + "," + S(r) + ":" + S(i) + "=" + s);
  };
  G->DefaultEditor = edComboList;
  G->SetCells(2, 2, "zz");
  Go(2, 2);
  Press(VK_F2);
  EXPECT_EQ(seen, (std::vector<std::string>{"2,2:0=one"}));
  G->HideInplaceEdit();
  EXPECT_EQ(G->Cells(2, 2), "one");
  EXPECT_FALSE(G->RemoveComboString("three"));
  EXPECT_EQ(G->GetComboCount(), 2);
  EXPECT_FALSE(G->SetComboSelectionString("three"));
  EXPECT_TRUE(G->SetComboSelectionString("two"));
}

TEST_F(Editing, TheColourPickerColoursAPlainCellAndWritesTheColourText) {
  G->DefaultEditor = edColorPickerDropDown;
  Go(2, 2);
  Press(VK_F2);
  auto* d = dynamic_cast<dropdown::TDezAreveDedodaZiroVidu*>(G->EditControl());
  ASSERT_TRUE(d);
  d->SetSelectedColor(0x0000FF);
  const AnsiString text = d->GetSelectedColorText();
  G->HideInplaceEdit();
  EXPECT_EQ(G->GetColors(2, 2), 0x0000FF);
  EXPECT_EQ(G->Cells(2, 2), text);
}

TEST_F(Editing, TypesWithoutAnEditorHereOpenNothing) {
  for (TEditorType t : {edCustom}) {
    G->DefaultEditor = t;
    Go(2, 2);
    Press(VK_F2);
    EXPECT_FALSE(G->FEditorShown) << t;
    EXPECT_FALSE(G->Editing()) << t;
    EXPECT_EQ(G->EditControl(), nullptr) << t;
    EXPECT_EQ(G->Cells(2, 2), "c2r2") << t;
  }
}

// ---- an edit that meets a changed grid ------------------------------------------------------------

// The value of an open editor belongs to the cell the edit began on: it
// follows that cell's row when rows go or move, is dropped when the row is
// gone, and never lands where the current cell went meanwhile.
TEST_F(Editing, AnEditorsValueLandsInItsOwnCellOrNowhere) {
  struct Case {
    const char* what;
    std::function<void()> change;
    int row;            // where the value must land; -1 dropped
  } cases[] = {
      {"a row above removed", [this] { G->RemoveRows(1, 1); }, 3},
      {"its own row removed", [this] { G->RemoveRows(4, 1); }, -1},
      {"rows swapped by a sort", [this] { G->SortSwapRows(4, 6); }, 6},
      {"the current cell moved", [this] { G->FocusCell(3, 6, true); }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    G->SetRowCount(8);
    for (int r = 1; r < 8; ++r) G->SetCells(2, r, "r" + S(r));
    G->DefaultEditor = edEditBtn;
    Go(2, 4);
    Press(VK_F2);
    auto* e = dynamic_cast<TDazEditBtn*>(G->EditControl());
    ASSERT_TRUE(e);
    e->SetText("typed");
    std::vector<AnsiString> before;
    c.change();
    for (int r = 0; r < G->RowCount(); ++r) before.push_back(G->Cells(2, r));
    G->HideInplaceEdit();
    for (int r = 0; r < G->RowCount(); ++r)
      EXPECT_EQ(G->Cells(2, r), r == c.row ? AnsiString("typed") : before[static_cast<size_t>(r)]) << r;
  }
}

// The default editor hides when its cell scrolls out of view; the edit it
// holds is not over, and its text must still reach the cell.
TEST_F(Editing, AnEditScrolledOutOfViewStillEndsInItsCell) {
  G->SetRowCount(40);
  Go(2, 2);
  Press(VK_F2);
  Type("Q");
  G->SetTopRow(20);
  ASSERT_EQ(G->TopRow(), 20);
  G->HideInplaceEdit();
  EXPECT_EQ(G->Cells(2, 2), "Q");
  EXPECT_EQ(G->Cells(2, 5), "c2r5");
}

TEST_F(Editing, ScrollingEndsAControlEditorsEdit) {
  G->SetRowCount(40);
  G->DefaultEditor = edEditBtn;
  Go(2, 2);
  Press(VK_F2);
  dynamic_cast<TDazEditBtn*>(G->EditControl())->SetText("kept");
  G->SetTopRow(20);
  EXPECT_FALSE(G->FEditorShown);
  EXPECT_FALSE(G->EditControl()->Visible());
  EXPECT_EQ(G->Cells(2, 2), "kept");
}

TEST_F(Editing, HidingTheEditedRowEndsTheEditInItsOwnRow) {
  Go(2, 4);
  Press(VK_F2);
  Type("Z");
  G->HideRow(4);
  EXPECT_FALSE(G->FEditorShown);
  G->UnHideRowsAll();
  EXPECT_EQ(G->Cells(2, 4), "Z");
  EXPECT_EQ(G->Cells(2, 5), "c2r5");
}

// The end of an edit is posted: a handler may free the grid, and the rest
// of the handling must not touch it.
TEST_F(Editing, TheGridMayBeFreedInsideOrBeforeThePostedEnd) {
  G->MouseActions()->SetEditOnDblClickOnly(false);
  bool done = false;
  G->OnEditCellDone = [&](TObject*, int, int) {
    done = true;
    G->MouseActions()->SetEditOnDblClickOnly(true);
    Free(G);
  };
  Go(2, 2);
  Press(VK_F2);
  Type("a");
  Press(VK_RETURN);
  EXPECT_TRUE(done);

  G = New<TZidAdorezErav>(Form);
  G->SetParent(Form);
  G->SetBounds(0, 0, 300, 300);
  G->SetOptions(G->Options() | goEditing);
  D->Flush();
  G->SetFocus();
  G->OnEditCellDone = [&](TObject*, int, int) { ADD_FAILURE() << "the message outlived its grid"; };
  G->DoneEditing(1, 1);
  Free(G);
  G = nullptr;
  D->Flush();
}

// ---- Tab and Enter advance ------------------------------------------------------------------------

TEST_F(Editing, TabStepsOverReadOnlyCellsAndWrapsAtTheRowsEnd) {
  G->SetOptions(G->Options() | goTabs);
  G->Navigation()->AdvanceAutoEdit = false;
  G->SetReadOnly(3, 2, true);
  struct Step {
    bool back;
    int col, row;
  } steps[] = {{false, 2, 2}, {false, 4, 2}, {false, 1, 3}, {true, 4, 2}, {true, 2, 2}};
  Go(1, 2);
  for (const Step& s : steps) {
    G->TabEdit(s.back);
    EXPECT_EQ(G->Col(), s.col);
    EXPECT_EQ(G->Row(), s.row);
  }
}

TEST_F(Editing, TabOnTheLastCellAppendsARowWhenAllowed) {
  G->SetOptions(G->Options() | goTabs);
  G->Navigation()->AdvanceAutoEdit = false;
  G->Navigation()->SetAdvanceInsert(true);
  std::vector<int> added;
  G->OnCanAddRow = [](TObject*, bool& can) { can = true; };
  G->OnAutoAddRow = [&](TObject*, int r) { added.push_back(r); };
  Go(4, 7);
  G->TabEdit(false);
  EXPECT_EQ(G->RowCount(), 9);
  EXPECT_EQ(G->Row(), 8);
  EXPECT_EQ(G->Col(), G->FixedCols());
  EXPECT_EQ(added, std::vector<int>{8});
}

TEST_F(Editing, EnterAdvancesByTheDirectionAndTheAutoAdvanceHandler) {
  G->Navigation()->AdvanceOnEnter = true;
  G->Navigation()->AdvanceAutoEdit = false;
  struct Case {
    TAdvanceDirection dir;
    int fromCol, fromRow, toCol, toRow;
  } cases[] = {
      {adLeftRight, 2, 2, 3, 2},
      {adLeftRight, 4, 2, 1, 3},
      {adLeftRight, 4, 7, 1, 1},
      {adTopBottom, 2, 2, 2, 3},
      {adTopBottom, 2, 7, 3, 1},
  };
  for (const Case& c : cases) {
    G->Navigation()->SetAdvanceDirection(c.dir);
    Go(c.fromCol, c.fromRow);
    G->AdvanceEdit(c.fromCol, c.fromRow, false, false, true, false, false);
    EXPECT_EQ(G->Col(), c.toCol) << c.fromCol << "," << c.fromRow;
    EXPECT_EQ(G->Row(), c.toRow) << c.fromCol << "," << c.fromRow;
  }
  G->Navigation()->SetAdvanceDirection(adLeftRight);
  G->OnAutoAdvance = [](TObject*, int, int, int& r, int& c, bool&) {
    r = 5;
    c = 4;
  };
  Go(1, 1);
  G->AdvanceEdit(1, 1, false, false, true, false, false);
  EXPECT_EQ(G->Col(), 4);
  EXPECT_EQ(G->Row(), 5);
  G->OnAutoAdvance = [](TObject*, int, int, int&, int&, bool& allow) { allow = false; };
  G->AdvanceEdit(4, 5, false, false, true, false, false);
  EXPECT_EQ(G->Col(), 4);
  EXPECT_EQ(G->Row(), 5);
}

// Where no cell can take the editor, Enter steps round the grid once and
// stops, where it used to step on for ever.
TEST_F(Editing, EnterInAGridWhereNoCellTakesTheEditorStops) {
  G->SetOptions(G->Options() & ~goEditing);
  G->Navigation()->AdvanceOnEnter = true;
  Go(2, 2);
  G->AdvanceEdit(2, 2, false, true, true, false, true);
  EXPECT_EQ(G->Col(), 2);
  EXPECT_EQ(G->Row(), 2);
}

}  // namespace

namespace {

// ---- which cells take an editor ---------------------------------------------------------------------

TEST_F(Editing, ReadOnlyCellsSwitchEditingOffWhileCurrentAndTheHandlerDecidesLast) {
  G->SetReadOnly(3, 2, true);
  std::vector<std::string> asked;
  bool answer = true;
  G->OnCanEditCell = [&](TObject*, int r, int c, bool& can) {
    asked.push_back(S(c) + "," + S(r) + (can ? "+" : "-"));
    if (c == 4) can = answer;
  };
  Go(2, 2);
  Press(VK_RIGHT);
  EXPECT_EQ(G->Col(), 3);
  EXPECT_EQ(asked.back(), "3,2-") << "the handler sees the cell's read-only state";
  EXPECT_FALSE(G->Options() & goEditing) << "a read-only cell takes editing away";
  EXPECT_TRUE(G->FPasteAsEdit);
  EXPECT_TRUE(G->IsEditable(2, 2)) << "other cells stay editable meanwhile";
  Type("q");
  EXPECT_FALSE(EditVisible());
  Press(VK_RIGHT);
  EXPECT_TRUE(G->Options() & goEditing) << "an editable cell gives it back";
  answer = false;
  EXPECT_FALSE(G->IsEditable(4, 5));
  answer = true;
  EXPECT_TRUE(G->IsEditable(4, 5));
}

TEST_F(Editing, FooterRowsAndRightColumnsAreFixedWhateverTheHandlerSays) {
  G->SetFixedFooters(1);
  G->SetFixedRightCols(1);
  G->OnIsFixedCell = [](TObject*, int, int, bool& fixed) { fixed = false; };
  EXPECT_TRUE(G->IsFixed(2, 7));
  EXPECT_TRUE(G->IsFixed(4, 3));
  EXPECT_FALSE(G->IsFixed(2, 3));
  G->OnIsFixedCell = [](TObject*, int r, int c, bool& fixed) { fixed = c == 2 && r == 3; };
  EXPECT_TRUE(G->IsFixed(2, 3));
  EXPECT_FALSE(G->IsEditable(2, 3));
}

// ---- how an edit ends -------------------------------------------------------------------------------

TEST_F(Editing, LosingTheFocusToAnotherControlEndsTheEditOnce) {
  auto* other = Add<TEdit>(10, 405, 100, 10);
  std::vector<std::string> seen;
  G->OnEditingDone = [&](TObject*) { seen.push_back("editingdone"); };
  G->OnEditCellDone = [&](TObject*, int c, int r) { seen.push_back("celldone " + S(c) + "," + S(r)); };
  Go(2, 2);
  Type("new");
  other->SetFocus();
  D->Flush();
  EXPECT_FALSE(EditVisible());
  EXPECT_EQ(G->Cells(2, 2), "new");
  EXPECT_EQ(seen, (std::vector<std::string>{"editingdone", "celldone 2,2"}));
  EXPECT_FALSE(G->Editing());
}

TEST_F(Editing, AControlEditorLeftWithEnterAdvancesAndDownOnTheLastRowAppends) {
  G->Navigation()->AdvanceOnEnter = true;
  G->Navigation()->AdvanceAutoEdit = false;
  G->Navigation()->AppendOnArrowDown = true;
  std::vector<std::string> seen;
  G->OnEditingDone = [&](TObject*) { seen.push_back("editingdone"); };
  G->OnEditCellDone = [&](TObject*, int c, int r) { seen.push_back("celldone " + S(c) + "," + S(r)); };
  G->OnAutoAddRow = [&](TObject*, int r) { seen.push_back("added " + S(r)); };
  G->DefaultEditor = edEditBtn;
  Go(2, 3);
  Press(VK_F2);
  dynamic_cast<TDazEditBtn*>(G->EditControl())->SetText("one");
  G->DoneInplaceEdit(VK_RETURN, 0);
  D->Flush();
  EXPECT_EQ(G->Cells(2, 3), "one");
  EXPECT_EQ(G->Col(), 3);
  EXPECT_EQ(G->Row(), 3);
  Go(2, 7);
  Press(VK_F2);
  dynamic_cast<TDazEditBtn*>(G->EditControl())->SetText("two");
  G->DoneInplaceEdit(VK_DOWN, 0);
  D->Flush();
  EXPECT_EQ(G->Cells(2, 7), "two");
  EXPECT_EQ(G->RowCount(), 9);
  EXPECT_EQ(seen, (std::vector<std::string>{"editingdone", "celldone 2,3", "editingdone", "added 7",
                                            "celldone 2,7"}));
}

TEST_F(Editing, TheDateTimeEditorWritesTheShortFormats) {
  G->DefaultEditor = edDateTimeEdit;
  const TDateTime when = EncodeDate(2020, 5, 6) + EncodeTime(7, 8, 0, 0);
  G->SetCells(2, 2, FormatDateTime("yyyy-mm-dd hh:nn", when));
  Go(2, 2);
  Press(VK_F2);
  ASSERT_TRUE(G->FGridDateTimePicker);
  G->FGridDateTimePicker->SetDateTimeEx(when);
  G->HideInplaceEdit();
  EXPECT_EQ(G->Cells(2, 2), FormatDateTime(ShortDateFormat + " " + ShortTimeFormat, when));
}

}  // namespace

#include <algorithm>
#include <random>

namespace {

// Random sequences of edits, commits, cancels, row swaps, row removals,
// scrolling and moves of the current cell, against a plain list of the
// rows: every row keeps its own text, and only the edited row may take the
// typed value (or keep its text when the edit was cancelled or its row
// went).
TEST_F(Editing, RandomEditsNeverWriteIntoAnotherCell) {
  std::mt19937 rng(20261213);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (TEditorType type : {edEditBtn, edNormal}) {
    SCOPED_TRACE(static_cast<int>(type));
    G->DefaultEditor = type;
    G->SetRowCount(30);
    std::vector<std::string> rows(30);   // the text each displayed row must show
    for (int r = 1; r < 30; ++r) {
      rows[static_cast<size_t>(r)] = "id" + S(r);
      G->SetCells(2, r, rows[static_cast<size_t>(r)]);
    }
    int edited = -1;   // displayed row of the open edit, -2 once its row went
    std::string typed;
    int serial = 0;
    for (int step = 0; step < 250; ++step) {
      const int n = G->RowCount();
      if (edited == -1) {
        edited = pick(1, n - 1);
        Go(2, edited);
        Press(VK_F2);
        typed = "t" + S(++serial);
        if (type == edEditBtn) {
          auto* e = dynamic_cast<TDazEditBtn*>(G->EditControl());
          ASSERT_TRUE(e);
          e->SetText(typed);
        } else {
          ASSERT_TRUE(EditVisible());
          Type(typed.c_str());
        }
        continue;
      }
      switch (pick(0, 5)) {
        case 0:   // commit
          G->HideInplaceEdit();
          if (edited >= 0) rows[static_cast<size_t>(edited)] = typed;
          edited = -1;
          break;
        case 1:   // cancel, where the editor knows Escape
          if (type == edNormal && edited >= 0 && EditVisible()) {
            Press(VK_ESCAPE);
            edited = -1;
          }
          break;
        case 2: {   // a sort's row exchange
          const int a = pick(1, n - 1), b = pick(1, n - 1);
          if (a == b) break;
          if (type == edNormal && edited >= 0 && EditVisible()) break;   // the default editor sits on its cell
          G->SortSwapRows(a, b);
          std::swap(rows[static_cast<size_t>(a)], rows[static_cast<size_t>(b)]);
          if (edited == a) edited = b;
          else if (edited == b) edited = a;
          break;
        }
        case 3: {   // a row removed
          if (n <= 6) break;
          const int a = pick(1, n - 1);
          const bool inplaceOpen = type == edNormal && edited >= 0 && EditVisible();
          G->RemoveRows(a, 1);
          // The default editor's edit ends before rows go, in its own row.
          if (inplaceOpen) {
            rows[static_cast<size_t>(edited)] = typed;
          }
          rows.erase(rows.begin() + a);
          if (inplaceOpen) edited = -1;
          else if (edited == a) edited = -2;
          else if (edited > a) --edited;
          break;
        }
        case 4:   // scrolled
          G->SetTopRow(pick(1, std::max(1, n - 5)));
          break;
        default: {   // the current cell moved without the edit ending
          if (type == edNormal) break;
          G->FocusCell(pick(1, 4), pick(1, n - 1), true);
          break;
        }
      }
      if (edited == -2 && !G->FEditorShown) edited = -1;
      if (edited == -2 && pick(0, 1)) {
        G->HideInplaceEdit();   // the value has nowhere to go
        edited = -1;
      }
      if (edited == -1) {
        ASSERT_EQ(G->RowCount(), static_cast<int>(rows.size()));
        for (int r = 1; r < G->RowCount(); ++r)
          ASSERT_EQ(G->Cells(2, r), rows[static_cast<size_t>(r)]) << "step " << step << " row " << r;
      }
    }
    G->HideInplaceEdit();
  }
}

}  // namespace

namespace {

TEST_F(Editing, ClosingTheDateDropDownWithDirectDateCloseEndsTheEdit) {
  G->MouseActions()->DirectDateClose = true;
  std::vector<std::string> seen;
  G->OnDatePickerCloseUp = [&](TObject*, int r, int c) { seen.push_back("closeup " + S(c) + "," + S(r)); };
  G->OnEditingDone = [&](TObject*) { seen.push_back("editingdone"); };
  G->DefaultEditor = edDateEdit;
  G->SetCells(2, 2, DateToStr(EncodeDate(2024, 2, 3)));
  Go(2, 2);
  Press(VK_F2);
  TDateTimePicker* p = G->GetDateTimePicker();
  ASSERT_TRUE(p && p->Visible());
  p->Perform(WM_KEYDOWN, VK_F4, 0);
  ASSERT_TRUE(p->DroppedDown());
  p->CloseUp(true, EncodeDate(2024, 2, 10));
  D->Flush();
  EXPECT_FALSE(p->Visible());
  EXPECT_EQ(G->Cells(2, 2), DateToStr(EncodeDate(2024, 2, 10)));
  EXPECT_EQ(seen, (std::vector<std::string>{"closeup 2,2", "editingdone"}));
}

// A character typed on the grid that opens a control editor arrives in it.
TEST_F(Editing, ThePendingCharacterLandsInTheOpenedEditor) {
  G->DefaultEditor = edEditBtn;
  G->SetCells(2, 2, "");
  Go(2, 2);
  G->FPendingChar = 'k';
  Press(VK_F2);
  EXPECT_EQ(G->FPendingChar, 0);
  auto* e = dynamic_cast<TDazEditBtn*>(G->EditControl());
  ASSERT_TRUE(e);
  EXPECT_NE(e->Text().find('k'), AnsiString::npos);
}

}  // namespace
