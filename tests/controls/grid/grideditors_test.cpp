// The grid's control editors driven by real keys and clicks: which keys
// leave the editor, which pass to the grid and which the editor keeps, what
// lands in the cell, and the events on the way.
#include "controls/grid/grideditors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/grid/griddropdowns.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

std::string S(int v) { return std::to_string(v); }

class EditorTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(40, 40, 560, 420);
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 540, 400);
    G->SetColCount(5);
    G->SetRowCount(6);
    G->SetDefaultRowHeight(26);
    for (int c = 0; c < 5; ++c) G->SetColWidths(c, 100);
    for (int r = 1; r < 6; ++r)
      for (int c = 1; c < 5; ++c) G->SetCells(c, r, "c" + S(c) + "r" + S(r));
    G->SetOptions(G->Options() | goEditing);
    G->OnCellValidate = [this](TObject*, int c, int r, AnsiString& v, bool& ok) {
      Log("validate " + S(c) + "," + S(r) + "=" + v);
      if (!Refuse.empty() && v == Refuse) {
        ok = false;
        v = "settled";
      }
    };
    G->OnEditChange = [this](TObject* s, int c, int r, const AnsiString& v) {
      Log(std::string(s == G ? "grid" : "other") + " change " + S(c) + "," + S(r) + "=" + v);
    };
    ShowForm();
    G->SetFocus();
    Flush();
  }
  // Opens editor e over the cell as the grid's dispatch does: the cell
  // current, its text cached, the editor placed, shown and focused.
  // The editor stands in for the grid's own one of its kind, so the grid's
  // real hiding, write-back and validation act on it.
  void Open(TWinControl* e, int c, int r) {
    G->SetCol(c);
    G->SetRow(r);
    G->CreateGridEditors();
    G->FCellTextCache = G->GetCurrentCell();
    G->FCellEditorType = Adopt(e);
    G->FEditorShown = G->FEditing = G->FEditControlShown = G->FEditDonePending = true;
    G->FEditControl = e;
    G->InitValidate(c, r);
    G->EditCellStart(G->RemapCol(c), r);
    TRect cr = G->CellRect(c, r);
    e->SetParent(G);
    e->SetBounds(cr.Left, cr.Top, cr.Right - cr.Left - 1, cr.Bottom - cr.Top - 1);
    e->SetEnabled(true);
    e->SetVisible(true);
    e->SetFocus();
    Flush();
    Events.clear();
  }
  TEditorType Adopt(TWinControl* e) {
    if (auto* x = dynamic_cast<TGridSpin*>(e)) return G->FGridSpin = x, edSpinEdit;
    if (auto* x = dynamic_cast<TGridCombo*>(e))
      return G->FGridCombo = x, x->Style() == csDropDownList ? edComboList : edComboEdit;
    if (auto* x = dynamic_cast<TGridUnitEditBtn*>(e)) return G->FGridUnitEditBtn = x, edUnitEditBtn;
    if (auto* x = dynamic_cast<TGridEditBtn*>(e)) return G->FGridEditBtn = x, edEditBtn;
    if (auto* x = dynamic_cast<TGridCheckBox*>(e)) return G->FGridCheckBox = x, edCheckBox;
    if (auto* x = dynamic_cast<TGridButton*>(e)) return G->FGridButton = x, edButton;
    if (auto* x = dynamic_cast<TGridDatePicker*>(e)) return G->FGridDatePicker = x, edDateEdit;
    if (auto* x = dynamic_cast<TGridDateTimePicker*>(e)) return G->FGridDateTimePicker = x, edDateTimeEdit;
    if (auto* x = dynamic_cast<TGridTrackbarDropDown*>(e)) return G->FGridTrackbarDropDown = x, edTrackbarDropDown;
    if (auto* x = dynamic_cast<TGridMemoDropDown*>(e)) return G->FGridMemoDropDown = x, edMemoDropDown;
    if (auto* x = dynamic_cast<TGridCalculatorDropDown*>(e)) return G->FGridCalculatorDropDown = x, edCalculatorDropDown;
    if (auto* x = dynamic_cast<TGridTimepickerDropDown*>(e)) return G->FGridTimepickerDropDown = x, edTimePickerDropDown;
    if (auto* x = dynamic_cast<TGridDetailPickerDropDown*>(e))
      return G->FGridDetailPickerDropDown = x, edDetailDropDown;
    if (auto* x = dynamic_cast<TGridGridDropDown*>(e)) return G->FGridGridDropDown = x, edGridDropDown;
    if (auto* x = dynamic_cast<TGridColorDropDown*>(e)) return G->FGridColorDropDown = x, edColorPickerDropDown;
    if (auto* x = dynamic_cast<TGridImageDropDown*>(e)) return G->FGridImageDropDown = x, edImagePickerDropDown;
    return edNormal;
  }
  // The focus is in w: on its window or on a child of it (a combo's edit).
  bool Has(TWinControl* w) {
    return w->HandleAllocated() && (GetFocus() == w->Handle() || IsChild(w->Handle(), GetFocus()));
  }
  // The key alone, without the character it types: the editors decide on
  // the key-down, and the character would reach whichever window took the
  // focus meanwhile.
  void Key(WORD vk, bool shift = false) {
    if (shift) D->KeyDown(VK_SHIFT);
    D->KeyDown(vk);
    Flush();
    D->KeyUp(vk);
    if (shift) D->KeyUp(VK_SHIFT);
    Flush();
  }
  void Log(const std::string& s) { Events.push_back(s); }
  TZidAdorezErav* G = nullptr;
  std::vector<std::string> Events;
  std::string Refuse;
};

// ---- construction -----------------------------------------------------------------------------------

template <class T>
void ExpectRefusedOwner(TComponent* owner) {
  EXPECT_THROW(New<T>(owner), EInvalidCast);
}

TEST_F(EditorTest, EveryEditorRefusesAnOwnerThatIsNoGrid) {
  ExpectRefusedOwner<TGridCheckBox>(Form);
  ExpectRefusedOwner<TGridSpin>(Form);
  ExpectRefusedOwner<TGridCombo>(Form);
  ExpectRefusedOwner<TGridDatePicker>(Form);
  ExpectRefusedOwner<TGridDateTimePicker>(Form);
  ExpectRefusedOwner<TGridEditBtn>(Form);
  ExpectRefusedOwner<TGridUnitEditBtn>(Form);
  ExpectRefusedOwner<TGridButton>(Form);
  ExpectRefusedOwner<TGridTrackbarDropDown>(Form);
  ExpectRefusedOwner<TGridMemoDropDown>(Form);
  ExpectRefusedOwner<TGridCalculatorDropDown>(Form);
  ExpectRefusedOwner<TGridTimepickerDropDown>(Form);
  ExpectRefusedOwner<TGridDetailPickerDropDown>(Form);
  ExpectRefusedOwner<TGridGridDropDown>(Form);
  ExpectRefusedOwner<TGridColorDropDown>(Form);
  ExpectRefusedOwner<TGridImageDropDown>(Form);
  ExpectRefusedOwner<TGridSpin>(nullptr);
  // Nothing was left behind with the form by a refused editor.
  for (int i = 0; i < Form->ComponentCount(); ++i) EXPECT_EQ(Form->Components(i), G);
  // A grid owner is accepted and held.
  EXPECT_EQ(New<TGridSpin>(G)->FGrid, G);
  EXPECT_EQ(New<TGridColorDropDown>(G)->FGrid, G);
}

// ---- the spin editor --------------------------------------------------------------------------------

TEST_F(EditorTest, SpinHomeAndEndJumpToTheBoundsAndReportTheClick) {
  auto* e = New<TGridSpin>(G);
  e->MaxValue = 10;
  e->MinValue = 0;
  G->OnSpinClick = [this](TObject* s, int c, int r, int v, bool up) {
    Log(std::string(s == G ? "grid" : "other") + " spin " + S(c) + "," + S(r) + "=" + S(v) + (up ? "+" : "-"));
  };
  G->SetCells(2, 3, "4");
  Open(e, 2, 3);
  e->SetValue(4);
  Events.clear();
  Key(VK_HOME);
  EXPECT_EQ(e->Value(), 10);
  Key(VK_END);
  EXPECT_EQ(e->Value(), 0);
  // Up and Down step in the editor and report nothing.
  Key(VK_UP);
  Key(VK_UP);
  Key(VK_DOWN);
  EXPECT_EQ(e->Value(), 1);
  EXPECT_TRUE(Has(e));
  std::vector<std::string> spins;
  for (auto& s : Events)
    if (s.find("spin") != std::string::npos) spins.push_back(s);
  EXPECT_EQ(spins, (std::vector<std::string>{"grid spin 2,3=10+", "grid spin 2,3=0-"}));
  // A click on the up button steps and reports it.
  Events.clear();
  D->Click(e->Button()->UpButton()->Parent()->Handle(), e->Button()->UpButton()->Left() + 2,
           e->Button()->UpButton()->Top() + 2);
  Flush();
  EXPECT_EQ(e->Value(), 2);
  EXPECT_NE(std::find(Events.begin(), Events.end(), "grid spin 2,3=2+"), Events.end());
}

TEST_F(EditorTest, SpinEscapeBringsBackTheTextTheCellHadAndLeaves) {
  auto* e = New<TGridSpin>(G);
  G->SetCells(1, 2, "7");
  Open(e, 1, 2);
  e->SetValue(7);
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ(e->GetText(), "9");
  Key(VK_ESCAPE);
  EXPECT_EQ(e->GetText(), "7");
  EXPECT_EQ(e->Value(), 7);
  EXPECT_EQ(G->Cells(1, 2), "7");
  EXPECT_TRUE(Has(G));
}

TEST_F(EditorTest, SpinEnterCommitsAndARefusedValueKeepsTheEditorOpen) {
  auto* e = New<TGridSpin>(G);
  G->SetCells(1, 2, "3");
  Open(e, 1, 2);
  e->SetValue(3);
  Key(VK_UP);
  Key(VK_RETURN);
  EXPECT_EQ(G->Cells(1, 2), "4");
  EXPECT_TRUE(Has(G));
  EXPECT_NE(std::find(Events.begin(), Events.end(), "validate 1,2=4"), Events.end());

  Refuse = "5";
  Open(e, 1, 2);
  Key(VK_UP);
  Key(VK_RETURN);
  EXPECT_TRUE(Has(e));   // refused: the editor stays
  Refuse.clear();
}

// ---- the check box ----------------------------------------------------------------------------------

TEST_F(EditorTest, CheckBoxTogglesWithoutWritingAndEscapeBringsBackTheCaption) {
  auto* e = New<TGridCheckBox>(G);
  Open(e, 2, 2);
  e->SetText("c2r2");
  Key(VK_SPACE);
  EXPECT_TRUE(e->Checked());
  EXPECT_EQ(G->Cells(2, 2), "c2r2");
  e->SetText("changed");
  Key(VK_ESCAPE);
  EXPECT_EQ(e->GetText(), "c2r2");
  EXPECT_TRUE(Has(G));
  EXPECT_FALSE(G->FEditorShown);
  EXPECT_EQ(G->Cells(2, 2), "c2r2");
}

TEST_F(EditorTest, CheckBoxPassesUpAndDownToTheGrid) {
  auto* e = New<TGridCheckBox>(G);
  Open(e, 2, 3);
  Key(VK_DOWN);
  EXPECT_EQ(G->Row(), 4);
  EXPECT_TRUE(Has(G));
  Open(e, 2, 3);
  Key(VK_LEFT);   // leaves, the cursor stays
  EXPECT_EQ(G->Row(), 3);
  EXPECT_EQ(G->Col(), 2);
  EXPECT_TRUE(Has(G));
}

// ---- the combo --------------------------------------------------------------------------------------

class ComboTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    E = New<TGridCombo>(G);
    for (const char* s : {"Apple", "Banana", "Cherry"}) E->Items()->Add(s);
    G->OnComboChange = [this](TObject* s, int c, int r, int i, const AnsiString& t) {
      Log(std::string(s == G ? "grid" : "other") + " combo " + S(c) + "," + S(r) + "=" + S(i) + " " + t);
    };
  }
  TGridCombo* E = nullptr;
};

TEST_F(ComboTest, DropListUpAndDownChangeTheItemLeftAndRightLeaveAndMove) {
  E->SetStyle(csDropDownList);
  Open(E, 2, 2);
  E->SetItemIndex(0);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(E->ItemIndex(), 2);
  EXPECT_TRUE(Has(E));
  Key(VK_RIGHT);
  EXPECT_TRUE(Has(G));
  EXPECT_EQ(G->Col(), 3);   // one step, not two
  EXPECT_EQ(G->Row(), 2);
}

TEST_F(ComboTest, EditableComboUpCommitsAndMovesWithTheListClosedOnly) {
  Open(E, 2, 3);
  E->SetText("typed");
  Key(VK_UP);
  EXPECT_EQ(G->Cells(2, 3), "typed");
  EXPECT_EQ(G->Row(), 2);
  EXPECT_TRUE(Has(G));

  Open(E, 2, 3);
  E->SetDroppedDown(true);
  E->SetItemIndex(1);
  Flush();
  Key(VK_UP);   // moves in the open list
  EXPECT_EQ(G->Row(), 3);
  EXPECT_TRUE(Has(E));
}

TEST_F(ComboTest, EscapeBringsBackTheCellTextAndItsItem) {
  G->SetCells(2, 2, "Banana");
  Open(E, 2, 2);
  E->SetText("Cher");
  Key(VK_ESCAPE);
  EXPECT_EQ(E->GetText(), "Banana");
  EXPECT_EQ(E->ItemIndex(), 1);
  EXPECT_TRUE(Has(G));
  EXPECT_EQ(G->Cells(2, 2), "Banana");
}

TEST_F(ComboTest, WheelMovesTheSelectionAndStopsAtTheLastItem) {
  Open(E, 2, 2);
  E->SetItemIndex(1);
  Events.clear();
  for (int i = 0; i < 3; ++i) E->Perform(WM_MOUSEWHEEL, MakeLong(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ(E->ItemIndex(), 2);
  E->Perform(WM_MOUSEWHEEL, MakeLong(0, 120), 0);
  EXPECT_EQ(E->ItemIndex(), 1);
  ASSERT_GE(Events.size(), 2u);
  EXPECT_EQ(Events[0], "grid change 2,2=Cherry");
  EXPECT_EQ(Events[1], "grid combo 2,2=2 Cherry");
  EXPECT_EQ(Events.back(), "grid combo 2,2=1 Banana");
}

TEST_F(ComboTest, TypingCompletesFromTheItemsThenFromTheLookupList) {
  G->Lookup = true;
  G->LookupItems()->Add("Durian");
  Open(E, 2, 2);
  E->SetText("");
  D->TypeText("ba");
  Flush();
  EXPECT_EQ(E->GetText(), "Banana");
  EXPECT_EQ(E->ItemIndex(), 1);
  EXPECT_EQ(E->SelStart(), 2);
  EXPECT_EQ(E->SelLength(), 4);
  E->SetText("");
  D->TypeText("d");
  Flush();
  D->TypeText("u");
  Flush();
  // The typed part stays as typed; the rest comes from the match.
  EXPECT_EQ(E->GetText(), "durian");
}

TEST_F(ComboTest, DroppedWidthFollowsTheWidestItemAsTheListScrollsOrNot) {
  E->SetWidth(100);
  E->Items()->Clear();
  AnsiString wide = "A rather wide item of text";
  int w = G->Canvas()->TextWidth(wide);
  ASSERT_GT(w, 100);
  for (const AnsiString& s : {AnsiString("a"), wide, AnsiString("b")}) E->Items()->Add(s);
  E->SizeDropDownWidth();
  EXPECT_EQ(E->DroppedWidth(), w + 8);
  for (int i = 0; i < 7; ++i) E->Items()->Add("x");
  E->SizeDropDownWidth();
  EXPECT_EQ(E->DroppedWidth(), w + 25);
}

// ---- the edit with a button, the unit edit and the button -------------------------------------------

TEST_F(EditorTest, EditButtonCommitsOnEnterAndEscapeRestoresTheCachedText) {
  auto* e = New<TGridEditBtn>(G);
  Open(e, 3, 2);
  e->SetText("new");
  Key(VK_RETURN);
  EXPECT_EQ(G->Cells(3, 2), "new");
  EXPECT_TRUE(Has(G));

  Open(e, 3, 4);
  e->SetText("dropped");
  Key(VK_ESCAPE);
  EXPECT_EQ(e->GetText(), "c3r4");
  EXPECT_EQ(G->Cells(3, 4), "c3r4");
  EXPECT_TRUE(Has(G));
}

TEST_F(EditorTest, EditButtonClickGoesThroughTheGridsEllipsisEvent) {
  auto* e = New<TGridEditBtn>(G);
  G->OnEllipsClick = [this](TObject*, int c, int r, AnsiString& s) {
    Log("ellipsis " + S(c) + "," + S(r) + "=" + s);
    s = "picked";
  };
  Open(e, 3, 2);
  e->SetText("before");
  Events.clear();
  D->MouseDown(e->ButtonHolder()->Handle(), 4, 4);
  D->MouseUp(e->ButtonHolder()->Handle(), 4, 4);
  Flush();
  EXPECT_EQ(e->GetText(), "picked");
  EXPECT_TRUE(Has(e));
  e->StopEditAfterClick = true;
  D->PressKey(VK_F4);
  Flush();
  EXPECT_TRUE(Has(G));
  EXPECT_EQ(Events[0], "ellipsis 3,2=before");
}

TEST_F(EditorTest, UnitEditEscapeDiscardsTheNumberAndTheUnit) {
  auto* e = New<TGridUnitEditBtn>(G);
  G->SetCells(2, 2, "12kg");
  Open(e, 2, 2);
  e->SetText("99");
  e->SetUnitID("lb");
  Key(VK_ESCAPE);
  EXPECT_EQ(e->UnitID(), "");
  EXPECT_EQ(e->GetText(), "12kg");
  EXPECT_EQ(G->Cells(2, 2), "12kg");
  EXPECT_TRUE(Has(G));
}

TEST_F(EditorTest, ButtonArrowsHandTheKeyToTheGridAndEscapeRestoresTheCell) {
  auto* e = New<TGridButton>(G);
  Open(e, 2, 2);
  Key(VK_RIGHT);
  EXPECT_EQ(G->Col(), 3);
  EXPECT_FALSE(e->Visible());
  EXPECT_FALSE(e->Enabled());
  EXPECT_FALSE(G->FEditorShown);
  EXPECT_TRUE(Has(G));

  Open(e, 2, 3);
  G->SetCells(2, 3, "scribbled");
  Key(VK_ESCAPE);
  EXPECT_EQ(G->Cells(2, 3), "c2r3");
  EXPECT_FALSE(e->Visible());
}

TEST_F(EditorTest, ButtonSpaceReleaseStoresWhatTheEllipsisEventGives) {
  auto* e = New<TGridButton>(G);
  G->OnEllipsClick = [](TObject*, int, int, AnsiString& s) { s += "!"; };
  Open(e, 2, 2);
  e->SetText("go");
  Key(VK_SPACE);
  EXPECT_EQ(e->GetText(), "go!");
  EXPECT_EQ(G->Cells(2, 2), "go!");
  EXPECT_TRUE(Has(e));
}

// ---- the date editors -------------------------------------------------------------------------------

TEST_F(EditorTest, DatePickerEscapeReadsTheCellAgainAndEnterCommits) {
  auto* e = New<TGridDatePicker>(G);
  G->SetCells(2, 2, DateToStr(EncodeDate(2024, 3, 15)));
  Open(e, 2, 2);
  e->SetDate(EncodeDate(2020, 1, 1));
  Key(VK_ESCAPE);
  EXPECT_EQ(e->Date(), EncodeDate(2024, 3, 15));
  EXPECT_TRUE(Has(G));

  Open(e, 2, 2);
  e->SetDate(EncodeDate(2021, 6, 30));
  Key(VK_RETURN);
  EXPECT_EQ(G->Cells(2, 2), DateToStr(EncodeDate(2021, 6, 30)));
  EXPECT_TRUE(Has(G));
}

TEST_F(EditorTest, DatePickerWithItsCalendarOpenDoesNotEndTheEdit) {
  auto* e = New<TGridDatePicker>(G);
  Open(e, 2, 2);
  e->DropDown();
  Flush();
  ASSERT_TRUE(e->FDroppedDown);
  WORD k = VK_NEXT;
  e->Perform(WM_KEYDOWN, k, 0);
  Flush();
  EXPECT_TRUE(G->FEditorShown);
  e->CloseUp(false);
  Flush();
  EXPECT_FALSE(e->FDroppedDown);
}

TEST_F(EditorTest, DateTimePickerEscapeGoesBackToTheOpeningValue) {
  auto* e = New<TGridDateTimePicker>(G);
  Open(e, 2, 2);
  TDateTime opened = EncodeDate(2023, 5, 4) + EncodeTime(10, 30, 0, 0);
  G->FEditDateTime = opened;
  e->SetDateTimeEx(EncodeDate(2001, 1, 1));
  Key(VK_ESCAPE);
  EXPECT_DOUBLE_EQ(e->GetDateTimeEx(), opened);
  EXPECT_TRUE(Has(G));
}

// ---- the drop-down editors --------------------------------------------------------------------------

TEST_F(EditorTest, TrackbarEnterCommitsItsNumberAndEscapeRestoresTheCell) {
  auto* e = New<TGridTrackbarDropDown>(G);
  G->SetCells(2, 2, "5");
  Open(e, 2, 2);
  e->SetText("7");
  Key(VK_RETURN);
  EXPECT_EQ(G->Cells(2, 2), "7");
  EXPECT_TRUE(Has(G));

  Open(e, 2, 2);
  e->SetText("3");
  Key(VK_ESCAPE);
  EXPECT_EQ(e->GetText(), "7");
  EXPECT_EQ(G->Cells(2, 2), "7");
}

TEST_F(EditorTest, CalculatorEnterWritesTheComputedResult) {
  auto* e = New<TGridCalculatorDropDown>(G);
  Open(e, 2, 2);
  e->SetText("");
  D->TypeText("12+3");
  Flush();
  Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(StrToFloat(G->Cells(2, 2)), 15.0);
  EXPECT_EQ(G->Cells(2, 2), e->GetText());
}

TEST_F(EditorTest, ColorEditorKeepsArrowsAndHomeButEndsOnEnter) {
  auto* e = New<TGridColorDropDown>(G);
  Open(e, 2, 2);
  for (WORD k : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_HOME, VK_END}) {
    Key(k);
    EXPECT_TRUE(Has(e)) << k;
  }
  EXPECT_EQ(G->Row(), 2);
  Key(VK_RETURN);
  EXPECT_TRUE(Has(G));
}

TEST_F(EditorTest, MemoEditorReportsItsWholeTextOnChange) {
  auto* e = New<TGridMemoDropDown>(G);
  Open(e, 2, 2);
  e->SetText("line one");
  ASSERT_FALSE(Events.empty());
  EXPECT_EQ(Events.back(), "grid change 2,2=" + e->GetTextEx());
}

TEST_F(EditorTest, DropDownUpWithTheListOpenEndsWithoutMovingTheCursor) {
  auto* e = New<TGridTimepickerDropDown>(G);
  e->SetEditorEnabled(true);   // as the grid opens it
  Open(e, 2, 3);
  e->SetText("10:30");
  e->DoShowDropDown();
  Flush();
  ASSERT_TRUE(e->DroppedDown());
  e->Perform(WM_KEYDOWN, VK_UP, 0);
  Flush();
  EXPECT_EQ(G->Row(), 3);
  EXPECT_EQ(G->Cells(2, 3), e->GetText());
  EXPECT_FALSE(G->FEditorShown);
  e->HideDropDown(true);   // hiding the editor closes its list

  Open(e, 2, 3);
  e->SetText("11:45");
  Key(VK_UP);
  EXPECT_EQ(G->Row(), 2);
  EXPECT_EQ(G->Cells(2, 3), e->GetText());
}

}  // namespace

namespace {

// Tab under goTabs: every editor that takes it commits its text and leaves.
TEST_F(EditorTest, TabWithGoTabsCommitsAndLeavesFromEveryTextEditor) {
  G->SetOptions(G->Options() | goTabs);
  struct TCase {
    const char* Name;
    std::function<TWinControl*()> Make;
    std::function<void(TWinControl*)> Type;
    AnsiString Expected;
  };
  auto setText = [](const char* s) { return [s](TWinControl* w) { w->SetText(s); }; };
  std::vector<TCase> cases = {
      {"spin", [this] { return New<TGridSpin>(G); }, [](TWinControl* w) { static_cast<TGridSpin*>(w)->SetValue(42); },
       "42"},
      {"combo", [this] { return New<TGridCombo>(G); }, setText("combo text"), "combo text"},
      {"edit button", [this] { return New<TGridEditBtn>(G); }, setText("button text"), "button text"},
      {"unit edit", [this] { return New<TGridUnitEditBtn>(G); }, setText("17"), "17"},
      {"memo drop-down", [this] { return New<TGridMemoDropDown>(G); }, setText("memo text"), ""},
      {"time drop-down",
       [this] {
         auto* e = New<TGridTimepickerDropDown>(G);
         e->SetEditorEnabled(true);
         return e;
       },
       setText("09:15"), ""},
  };
  int row = 1;
  for (auto& c : cases) {
    TWinControl* e = c.Make();
    Open(e, 1, row);
    c.Type(e);
    AnsiString shown = e->GetText();
    Key(VK_TAB);
    EXPECT_EQ(G->Cells(1, row), c.Expected.empty() ? shown : c.Expected) << c.Name;
    EXPECT_FALSE(Has(e)) << c.Name;
    EXPECT_NE(std::find(Events.begin(), Events.end(), "validate 1," + S(row) + "=" + G->Cells(1, row)),
              Events.end())
        << c.Name;
    row = row % 5 + 1;
  }
}

// Without goTabs and without a validation handler Tab is the form's: the
// editors that commit on Tab only under ShouldHandleTab leave it alone.
TEST_F(EditorTest, TabWithoutGoTabsOrValidationIsNotTakenByTheEditButton) {
  G->OnCellValidate = nullptr;
  auto* e = New<TGridEditBtn>(G);
  Open(e, 2, 2);
  EXPECT_EQ(e->Perform(CM_WANTSPECIALKEY, VK_TAB, 0), 0);
  EXPECT_EQ(e->Perform(CM_WANTSPECIALKEY, VK_RETURN, 0), 1);
  G->SetOptions(G->Options() | goTabs);
  EXPECT_EQ(e->Perform(CM_WANTSPECIALKEY, VK_TAB, 0), 1);
}

TEST_F(EditorTest, EditButtonCompletesFromTheLookupListAndKeepsTheTypedCase) {
  auto* e = New<TGridEditBtn>(G);
  G->Lookup = true;
  G->LookupItems()->Add("Amsterdam");
  G->LookupItems()->Add("Antwerpen");
  Open(e, 2, 2);
  e->SetText("");
  D->TypeText("an");
  Flush();
  EXPECT_EQ(e->GetText(), "antwerpen");
  EXPECT_EQ(e->SelStart(), 2);
  EXPECT_EQ(e->SelLength(), 7);
  // Backspace takes the completion away and completes nothing anew.
  D->PressKey(VK_BACK);
  Flush();
  EXPECT_EQ(e->GetText(), "an");
}

TEST_F(EditorTest, DropListComboTypingSelectsAndReportsTheItem) {
  auto* e = New<TGridCombo>(G);
  for (const char* s : {"Apple", "Banana", "Cherry"}) e->Items()->Add(s);
  e->SetStyle(csDropDownList);
  G->OnComboChange = [this](TObject* s, int c, int r, int i, const AnsiString& t) {
    Log(std::string(s == G ? "grid" : "other") + " combo " + S(c) + "," + S(r) + "=" + S(i) + " " + t);
  };
  Open(e, 2, 2);
  e->SetItemIndex(0);
  Events.clear();
  D->TypeText("c");
  Flush();
  EXPECT_EQ(e->ItemIndex(), 2);
  EXPECT_NE(std::find(Events.begin(), Events.end(), "grid combo 2,2=2 Cherry"), Events.end());
}

}  // namespace

namespace {

// Walking out of the edit with a button: Right at the end of the text or
// Left from its start leaves; into a cell with a check box the grid's
// cursor moves there once the value is valid.
TEST_F(EditorTest, EditButtonWalksOutAtTheEndsOfItsText) {
  G->Navigation()->CursorWalkEditor = true;
  auto* e = New<TGridEditBtn>(G);
  Open(e, 2, 2);
  e->SetText("abc");
  e->SetSelStart(1);
  Key(VK_RIGHT);
  EXPECT_TRUE(Has(e));   // inside the text: the caret moves
  e->SetSelStart(3);
  Key(VK_RIGHT);
  EXPECT_TRUE(Has(G));

  Open(e, 2, 2);
  e->SetText("abc");
  e->SetSelStart(0);
  Key(VK_LEFT);
  EXPECT_TRUE(Has(G));

  G->AddCheckBox(3, 2, false, false);
  Open(e, 2, 2);
  e->SetText("abc");
  e->SetSelStart(3);
  Key(VK_RIGHT);
  EXPECT_EQ(G->Col(), 3);
  EXPECT_FALSE(G->FEditorShown);
  // Without the option the arrows stay in the text.
  G->Navigation()->CursorWalkEditor = false;
  Open(e, 2, 2);
  e->SetText("abc");
  e->SetSelStart(3);
  Key(VK_RIGHT);
  EXPECT_TRUE(Has(e));
}

TEST_F(EditorTest, ComboWithLookupHistoryKeepsANewTextAsAnItem) {
  G->LookupHistory = true;
  auto* e = New<TGridCombo>(G);
  e->Items()->Add("Apple");
  Open(e, 2, 2);
  e->SetText("Quince");
  G->SetFocus();
  Flush();
  // Leaving ended that edit; a second one leaves a known text.
  Open(e, 2, 3);
  e->SetText("Apple");
  G->SetFocus();
  Flush();
  ASSERT_EQ(e->Items()->Count(), 2);
  EXPECT_EQ(e->Items()->Get(1), "Quince");
}

}  // namespace

namespace {

// The form (and the grid with it) is freed while an editor has the focus:
// the editor's exit must not reach into the grid being destroyed.
TEST_F(EditorTest, FreeingTheGridWhileAnEditorIsOpenIsSafe) {
  std::vector<std::function<TWinControl*()>> makers = {
      [this] { return New<TGridSpin>(G); },        [this] { return New<TGridCombo>(G); },
      [this] { return New<TGridEditBtn>(G); },     [this] { return New<TGridUnitEditBtn>(G); },
      [this] { return New<TGridCheckBox>(G); },    [this] { return New<TGridButton>(G); },
      [this] { return New<TGridDatePicker>(G); },  [this] { return New<TGridTrackbarDropDown>(G); },
      [this] { return New<TGridMemoDropDown>(G); },
  };
  for (size_t i = 0; i < makers.size(); ++i) {
    if (i > 0) EditorTest::SetUp();
    TWinControl* e = makers[i]();
    Open(e, 2, 2);
    ASSERT_TRUE(Has(e)) << i;
    Free(Form);
    Form = nullptr;
    Flush();
    THeadlessFormTest::TearDown();
  }
  EditorTest::SetUp();
}

}  // namespace
