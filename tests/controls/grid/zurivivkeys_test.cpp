// Real key messages on the grid, on the headless display and its fake
// clock: the current cell, the selection and the exact events after each
// key; keys whose handlers remove or hide rows; and random key sequences
// against a plain model of the rectangle and the three disjunct selections.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "controls/grid/zuriviv.h"
#include "host/forms/Clipbrd.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// Turns a number into text for the logged event strings, so a key code of 40 is logged as "keydown
// 40".
std::string S(int v) { return std::to_string(v); }
using V = std::vector<std::string>;

// The fixture keeps one grid, which Fresh rebuilds. Every handler call is recorded as a string in
// Events, so a test can compare the exact sequence that follows one key.
class Keys : public testsupport::THeadlessFormTest<> {
protected:
  // The form is placed and shown before the first Fresh, so the grid built there has a visible
  // parent when it takes the focus.
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(40, 40, 520, 420);
    ShowForm();
    Fresh();
  }
  // A new grid of cols x rows (one fixed row and column), focused, logging.
  void Fresh(int cols = 6, int rows = 12) {
    // The previous grid is freed, so each call starts from a new grid with default settings; on
    // the first call G is still null.
    if (G) Free(G);
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 500, 400);
    G->SetColCount(cols);
    G->SetRowCount(rows);
    G->SetDefaultRowHeight(24);
    // Column 1 of each normal row gets "r" and its row number, so row 4 reads "r4", which the
    // ctrl+c case expects on the clipboard. Fixed row 0 stays empty.
    for (int r = 1; r < rows; ++r) G->SetCells(1, r, "r" + S(r));
    // Shift and Ctrl come down as keys of their own; the tables leave them out.
    G->OnKeyDown = [this](TObject*, WORD& k, TShiftState) {
      if (k != VK_SHIFT && k != VK_CONTROL) Log("keydown " + S(k));
    };
    G->OnSelectionChanged = [this](TObject*, int l, int t, int r, int b) {
      Log("changed " + S(l) + "," + S(t) + "," + S(r) + "," + S(b));
    };
    G->OnCanDeleteRow = [this](TObject*, int r, bool& can) {
      Log("candelete " + S(r));
      // Allow answers both the delete question and the copy question, so a test that sets it false
      // refuses both.
      can = Allow;
    };
    G->OnClipboardCopy = [this](TObject*, bool& allow) {
      Log("copy");
      allow = Allow;
    };
    G->OnKeyPress = [this](TObject*, char& c) { Log("keypress " + S(c)); };
    // Flushing before and after SetFocus lets the messages of creation and focusing arrive first.
    // Events is cleared afterwards, so they never show in a test's first Take.
    D->Flush();
    G->SetFocus();
    D->Flush();
    Events.clear();
  }
  void Log(const std::string& s) { Events.push_back(s); }
  // Returns what was logged since the last Take or clear, and leaves Events empty by swapping it
  // with an empty vector.
  V Take() {
    V e;
    e.swap(Events);
    return e;
  }
  // Each key is flushed at once, so every handler has run and the log is complete when Press
  // returns.
  void Press(WORD vk, bool shift = false, bool ctrl = false) {
    D->PressKey(vk, shift, ctrl);
    D->Flush();
  }
  // Reads the disjunct rows through the grid's index accessor, in the grid's own order; the random
  // test compares that order with the model's RowList.
  std::vector<int> Rows() {
    std::vector<int> v;
    for (int i = 0; i < G->GetSelectedRowCount(); ++i) v.push_back(G->GetSelectedRow(i));
    return v;
  }
  TZidAdorezErav* G = nullptr;
  V Events;
  bool Allow = true;
};

// One row of the key table. setup adjusts the fresh grid, col and row name the cell focused before
// the key, vk with shift and ctrl is the key pressed, and the remaining fields are the cell,
// rectangle and log expected after it.
struct KeyCase {
  const char* what;
  std::function<void(TZidAdorezErav*)> setup;
  int col, row;
  WORD vk;
  bool shift, ctrl;
  int wantCol, wantRow;
  // Given as left, top, right, bottom, the order TModel::Rect fills; {2, 3, 2, 4} runs in column 2
  // from the anchor row 3 to row 4.
  TGridRect wantSel;
  V events;
};

TEST_F(Keys, EachKeyItsCellSelectionAndEvents) {
  auto none = [](TZidAdorezErav*) {};
  auto rowsMode = [](TZidAdorezErav* g) { g->MouseActions()->SetDisjunctRowSelect(true); };
  auto firstLast = [](TZidAdorezErav* g) { g->Navigation()->HomeEndKey = heFirstLastRow; };
  // In the 6 x 12 grid the last normal column is 5 and the last row is 11. Shift+End from (3,4)
  // therefore expects {0, 4, 5, 11}, whole rows from column 0. Ctrl+A expects {1, 1, 5, 11}, every
  // cell outside fixed row 0 and column 0.
  const KeyCase cases[] = {
      {"down", none, 2, 3, VK_DOWN, false, false, 2, 4, {2, 4, 2, 4}, {"keydown 40"}},
      {"shift+down extends", none, 2, 3, VK_DOWN, true, false, 2, 4, {2, 3, 2, 4}, {"keydown 40"}},
      {"scroll-only down moves the view, not the cell",
       [](TZidAdorezErav* g) { g->Navigation()->MoveScrollOnly = true; g->SetRowCount(40); },
       2, 3, VK_DOWN, false, false, 2, 3, {2, 3, 2, 3}, {}},
      {"scroll-only down at the bottom", [](TZidAdorezErav* g) { g->Navigation()->MoveScrollOnly = true; },
       2, 3, VK_DOWN, false, false, 2, 3, {2, 3, 2, 3}, {}},
      {"home to the first row", firstLast, 3, 7, VK_HOME, false, false, 3, 1, {3, 1, 3, 1}, {"keydown 36"}},
      {"shift+end to the last row selects whole rows", firstLast, 3, 4, VK_END, true, false, 5, 11, {0, 4, 5, 11},
       {"keydown 35"}},
      {"end with the first/last column keys, row select",
       [](TZidAdorezErav* g) { g->SetOptions(g->Options() | goRowSelect); }, 2, 4, VK_END, false, false, 5, 4,
       {1, 4, 5, 4}, {"keydown 35"}},
      {"insert with ctrl inserts nothing", [](TZidAdorezErav* g) { g->Navigation()->AllowInsertRow = true; },
       2, 4, VK_INSERT, false, true, 2, 4, {2, 4, 2, 4}, {"keydown 45"}},
      {"insert before", [](TZidAdorezErav* g) { g->Navigation()->AllowInsertRow = true; }, 2, 4, VK_INSERT,
       false, false, 2, 4, {2, 4, 2, 4}, {"keydown 45"}},
      {"insert after moves along",
       [](TZidAdorezErav* g) {
         // With insertion after the current row, the cell is expected to move onto the new row 5,
         // with one changed event for it.
         g->Navigation()->AllowInsertRow = true;
         g->Navigation()->InsertPosition = pInsertAfter;
       },
       2, 4, VK_INSERT, false, false, 2, 5, {2, 5, 2, 5}, {"keydown 45", "changed 2,5,2,5"}},
      {"delete asks, then deletes", [](TZidAdorezErav* g) { g->Navigation()->AllowDeleteRow = true; }, 2, 4,
       VK_DELETE, false, false, 2, 4, {2, 4, 2, 4}, {"keydown 46", "candelete 4"}},
      {"ctrl+a without range selection selects nothing", [](TZidAdorezErav* g) { g->SetOptions(g->Options() & ~goRangeSelect); },
       2, 4, 'A', false, true, 2, 4, {2, 4, 2, 4}, {"keydown 65", "keypress 1"}},
      {"ctrl+a selects every normal cell", none, 2, 4, 'A', false, true, 5, 11, {1, 1, 5, 11},
       {"keydown 65", "keypress 1"}},
      {"disjunct rows: down leaves only the new row", rowsMode, 2, 4, VK_DOWN, false, false, 2, 5, {2, 5, 2, 5},
       {"keydown 40", "changed 2,5,2,5"}},
      {"ctrl+c asks, then copies", [](TZidAdorezErav* g) { g->Navigation()->AllowClipboardShortCuts = true; },
       1, 4, 'C', false, true, 1, 4, {1, 4, 1, 4}, {"keydown 67", "copy"}},
      {"enter on a read-only cell goes no further than the key events", none, 2, 4, VK_RETURN, false, false, 2, 4,
       {2, 4, 2, 4}, {"keydown 13", "keypress 13"}},
      {"a typed letter without editing and type-ahead", none, 2, 4, 'Q', false, false, 2, 4, {2, 4, 2, 4},
       {"keydown 81", "keypress 113"}},
  };
  // Each case starts from a fresh grid, so one case's setup never carries into the next. The row
  // count is read after setup because the first scroll-only case raises it to 40.
  for (const KeyCase& k : cases) {
    Fresh();
    k.setup(G);
    G->FocusCell(k.col, k.row);
    const int rows = G->RowCount();
    // Clearing here keeps only the key's own events; whatever FocusCell logged is left out of the
    // comparison.
    Events.clear();
    Press(k.vk, k.shift, k.ctrl);
    EXPECT_EQ(G->Col(), k.wantCol) << k.what;
    EXPECT_EQ(G->Row(), k.wantRow) << k.what;
    EXPECT_EQ(G->Selection(), k.wantSel) << k.what;
    EXPECT_EQ(Take(), k.events) << k.what;
    const std::string what = k.what;
    // The expected row count is chosen by the case's text. A renamed insert or delete case would
    // fall into the branch that expects no change.
    if (what == "insert before" || what == "insert after moves along") EXPECT_EQ(G->RowCount(), rows + 1);
    else if (what == "delete asks, then deletes") EXPECT_EQ(G->RowCount(), rows - 1);
    else EXPECT_EQ(G->RowCount(), rows) << k.what;
    // find(...) == 0 tests that the text begins with this prefix; this case scrolls the view by
    // one row while the cell stays on row 3.
    if (what.find("scroll-only down moves") == 0) EXPECT_EQ(G->TopRow(), 2);
    // Cell (1,4) holds "r4" from Fresh, and Allow let the copy handler agree.
    if (what.find("ctrl+c") == 0) EXPECT_EQ(Clipboard()->AsText(), "r4");
  }
}

TEST_F(Keys, RefusalsLeaveTheGridAlone) {
  G->Navigation()->AllowDeleteRow = true;
  // With Allow false the delete handler answers no, but the question is still logged.
  Allow = false;
  G->FocusCell(2, 4);
  Press(VK_DELETE);
  EXPECT_EQ(G->RowCount(), 12);
  EXPECT_EQ(Take(), (V{"keydown 46", "candelete 4"}));
  // Only the header and a footer are left: nothing to delete, nothing asked.
  Fresh(6, 3);
  G->Navigation()->AllowDeleteRow = true;
  G->SetFixedFooters(1);
  G->SetRowCount(2);
  Press(VK_DELETE);
  EXPECT_EQ(G->RowCount(), 2);
  EXPECT_EQ(Take(), (V{"keydown 46"}));
  // A refused copy leaves the clipboard as it was.
  Fresh();
  G->Navigation()->AllowClipboardShortCuts = true;
  Clipboard()->SetAsText("before");
  // Allow is still false from the start of this test, because Fresh does not reset it, so the copy
  // handler refuses.
  Press('C', false, true);
  EXPECT_EQ(Clipboard()->AsText(), "before");
}

TEST_F(Keys, EnterOnAReadOnlyCellReachesAPreviewingForm) {
  V formKeys;
  // With KeyPreview on, the form's OnKeyDown receives the key as well as the grid's.
  Form->KeyPreview = true;
  Form->OnKeyDown = [&](TObject*, WORD& k, TShiftState) { formKeys.push_back("form " + S(k)); };
  G->FocusCell(2, 4);
  Press(VK_RETURN);
  // The form may see Enter more than once; any number of entries passes, as long as each one is
  // Enter.
  ASSERT_FALSE(formKeys.empty());
  for (const std::string& k : formKeys) EXPECT_EQ(k, "form 13");
  EXPECT_EQ(Take(), (V{"keydown 13", "keypress 13"}));
  Form->KeyPreview = false;
  formKeys.clear();
  // With preview off, the form's handler receives no key at all.
  Press(VK_RETURN);
  EXPECT_TRUE(formKeys.empty());
}

TEST_F(Keys, DisjunctRowsByKeys) {
  G->MouseActions()->SetDisjunctRowSelect(true);
  G->FocusCell(2, 3);
  // A plain arrow clears the row flags and flags only the new current row, 4.
  Press(VK_DOWN);
  EXPECT_EQ(Rows(), (std::vector<int>{4}));
  // Ctrl with the arrow moves and adds the new row, keeping the older flags, which gives 4, 5, 6.
  Press(VK_DOWN, false, true);
  Press(VK_DOWN, false, true);
  EXPECT_EQ(Rows(), (std::vector<int>{4, 5, 6}));
  // Space toggles the current row 6 out and leaves the rest.
  Press(VK_SPACE);
  EXPECT_EQ(Rows(), (std::vector<int>{4, 5}));
  // The anchor stayed on row 6, so two shift+down make the rectangle rows 6 to 8.
  Press(VK_DOWN, true);
  Press(VK_DOWN, true);
  EXPECT_EQ(Rows(), (std::vector<int>{6, 7, 8})) << "shift sets the flags to the rectangle's rows";
  G->Navigation()->HomeEndKey = heFirstLastRow;
  Press(VK_END, true);
  // The rectangle runs from row 8, the current row before End, across all columns. Rows 6 and 7
  // keep their flags, so the list becomes 6 to 11.
  EXPECT_EQ(G->Selection(), (TGridRect{0, 8, 5, 11}));
  EXPECT_EQ(Rows(), (std::vector<int>{6, 7, 8, 9, 10, 11}));
}

TEST_F(Keys, SpaceTogglesDisjunctCells) {
  G->MouseActions()->SetDisjunctCellSelect(true);
  G->FocusCell(2, 3);
  // A plain space starts the cell list with (2,3).
  Press(VK_SPACE);
  G->FocusCell(3, 5);
  // Ctrl+space adds (3,5) and keeps (2,3).
  Press(VK_SPACE, false, true);
  EXPECT_TRUE(G->GetSelectedCells(2, 3));
  EXPECT_TRUE(G->GetSelectedCells(3, 5));
  Press(VK_SPACE, false, true);
  EXPECT_FALSE(G->GetSelectedCells(3, 5)) << "ctrl+space takes the cell out again";
  Press(VK_SPACE);
  EXPECT_FALSE(G->GetSelectedCells(2, 3)) << "plain space starts the list anew";
  EXPECT_TRUE(G->GetSelectedCells(3, 5));
  // Two shift+down from (3,5) make the rectangle (3,5) to (3,7), with (3,7) as the current cell.
  Press(VK_DOWN, true);
  Press(VK_DOWN, true);
  Press(VK_SPACE, false, true);
  EXPECT_TRUE(G->GetSelectedCells(3, 7)) << "the base cell is toggled in";
  EXPECT_TRUE(G->GetSelectedCells(3, 6)) << "the rectangle's other cells are listed";
  EXPECT_TRUE(G->GetSelectedCells(3, 5));
  Press(VK_SPACE, false, true);
  EXPECT_FALSE(G->GetSelectedCells(3, 7)) << "and out again";
  EXPECT_TRUE(G->GetSelectedCells(3, 6));
  // Refused by OnSelectCell: nothing changes.
  G->FocusCell(4, 8);
  // The handler refuses every cell, so the plain space that follows lists nothing at (4,8).
  G->OnSelectCell = [](TObject*, int, int, bool& can) { can = false; };
  Press(VK_SPACE);
  EXPECT_FALSE(G->GetSelectedCells(4, 8));
}

TEST_F(Keys, TypeAheadFindsRowsAndForgetsAfterAPause) {
  G->SetCells(1, 7, "Abel");
  G->SetCells(1, 9, "abbot");
  G->SetCells(1, 10, "Abbey");
  G->Navigation()->AutoGotoWhenSorted = true;
  G->Navigation()->AutoGotoIncremental = true;
  // Column 1 holds "rN" from Fresh, except rows 7, 9 and 10, whose names are set above.
  G->FocusCell(2, 2);
  Press('A');
  // "ab" matches rows 7, 9 and 10; the grid is expected to stop at the first, row 7.
  Press('B');
  EXPECT_EQ(G->Row(), 7);
  // "abb" no longer fits "Abel", so row 9 "abbot" is taken, ahead of row 10 "Abbey".
  Press('B');
  EXPECT_EQ(G->Row(), 9) << "ABB, any letter case";
  // The text is kept in lower case, whatever case was typed.
  EXPECT_EQ(G->FTypeAheadText, "abb");
  Press(VK_HOME);
  EXPECT_EQ(G->FTypeAheadText, "abb") << "Home keeps the text";
  D->Advance(2100);   // four ticks of the grid timer
  // The text is emptied by the timer alone, with no key pressed.
  EXPECT_EQ(G->FTypeAheadText, "");
  Press('R');
  // Row 1 reads "r1", the first row whose text begins with r.
  EXPECT_EQ(G->Row(), 1);
  Press('Z');
  EXPECT_EQ(G->FTypeAheadText, "") << "no row begins with RZ";
  // A starts a new text, so that End has something to empty.
  Press('A');
  Press(VK_END);
  EXPECT_EQ(G->FTypeAheadText, "") << "End empties it";
}

TEST_F(Keys, ControlCellsInMarkupTakeNoEditor) {
  G->SetOptions(G->Options() | goEditing);
  // Markup holding a control tag; the cell's text must still equal this exact string after the
  // keys.
  const char* form = "<b>Naam</b> <control type=\"edit\" id=\"e\">";
  G->SetCells(2, 3, form);
  G->FocusCell(2, 3);
  // Neither Enter nor a typed letter opens an editor here, and the letter does not enter the text.
  Press(VK_RETURN);
  Press('X');
  EXPECT_FALSE(G->EditorMode());
  EXPECT_EQ(G->Cells(2, 3), form);
  // Cell (3,3) is plain and empty; with goEditing a letter opens its editor.
  G->FocusCell(3, 3);
  Press('X');
  EXPECT_TRUE(G->EditorMode()) << "a plain cell opens its editor on a character";
}

TEST_F(Keys, SpaceOnACheckBoxOfAReadOnlyGridOnlyWhenAlwaysActive) {
  G->AddCheckBox(2, 3, false, false);
  G->FocusCell(2, 3);
  // The grid has no goEditing, so space leaves the box unchecked until CheckAlwaysActive is set.
  Press(VK_SPACE);
  EXPECT_FALSE(G->IsChecked(2, 3));
  G->ControlLook()->CheckAlwaysActive = true;
  Press(VK_SPACE);
  EXPECT_TRUE(G->IsChecked(2, 3));
}

TEST_F(Keys, FixedCellsAreSteppedOver) {
  G->SetFixedRightCols(1);
  G->SetFixedFooters(1);
  // With column 5 fixed on the right and row 11 a footer, (4,10) is the last normal cell, so Right
  // and Down both stay put. Both keys still reach OnKeyDown.
  G->FocusCell(4, 10);
  Press(VK_RIGHT);
  EXPECT_EQ(G->Col(), 4) << "the right-hand fixed column is not reached";
  Press(VK_DOWN);
  EXPECT_EQ(G->Row(), 10) << "nor the footer";
  EXPECT_EQ(Take(), (V{"keydown 39", "keydown 40"}));
}

// ---- handlers that take the row away during the key ----------------------------------------------

TEST_F(Keys, AKeyWhoseHandlerRemovesTheRowsActsOnNoRow) {
  // Space: OnKeyDown takes every normal row; the toggle that follows has no
  // row to flag (the hidden selection leaves Row past the rows, where the
  // flags of the hidden rows are).
  G->FixedRowAlways = true;
  G->MouseActions()->SetDisjunctRowSelect(true);
  // The hidden row makes TotalRowCount larger than RowCount, so the final loop also checks the
  // flag of the hidden row.
  G->HideRow(11);
  G->FocusCell(2, 4);
  G->OnKeyDown = [this](TObject*, WORD& k, TShiftState) {
    // Removes rows 1 to the last displayed row, which leaves only fixed row 0.
    if (k == VK_SPACE) G->RemoveRows(1, G->RowCount() - 1);
  };
  EXPECT_NO_THROW(Press(VK_SPACE));
  ASSERT_EQ(G->RowCount(), 1);
  EXPECT_EQ(G->GetSelectedRowCount(), 0);
  for (int r = 0; r < G->TotalRowCount(); ++r) EXPECT_FALSE(G->GetRowSelect(r)) << r;
}

TEST_F(Keys, ACellKeyWhoseHandlerRemovesTheRowListsNoCell) {
  G->MouseActions()->SetDisjunctCellSelect(true);
  G->FocusCell(2, 11);
  // The handler removes the row being selected. Row 11 is the last of 12, so the grid keeps 11
  // rows and (2,11) no longer exists.
  G->OnSelectCell = [this](TObject*, int, int r, bool&) { G->RemoveRows(r, 1); };
  Press(VK_SPACE);
  EXPECT_EQ(G->RowCount(), 11);
  EXPECT_FALSE(G->GetSelectedCells(2, 11)) << "the row is gone";
}

TEST_F(Keys, ACheckBoxWhoseChangeHandlerRemovesTheRowReportsNoClick) {
  G->SetOptions(G->Options() | goEditing);
  G->AddCheckBox(2, 11, false, false);
  // The change handler removes row 11 before a click could be reported. The loop fails on any
  // logged click, while other entries may appear.
  G->OnCheckBoxChange = [this](TObject*, int, int r, bool) { G->RemoveRows(r, 1); };
  G->OnCheckBoxClick = [this](TObject*, int c, int r, bool) { Log("click " + S(c) + "," + S(r)); };
  G->FocusCell(2, 11);
  Press(VK_SPACE);
  EXPECT_EQ(G->RowCount(), 11);
  for (const std::string& e : Take()) EXPECT_EQ(e.find("click"), std::string::npos) << e;
}

TEST_F(Keys, ADeleteWhoseQuestionRemovesTheRowsDeletesNoMore) {
  // OnCanDeleteRow says yes but takes every normal row itself: the delete
  // that follows has no current row left to take.
  G->FixedRowAlways = true;
  G->Navigation()->AllowDeleteRow = true;
  // This handler replaces the logging one, so no candelete entry appears.
  G->OnCanDeleteRow = [this](TObject*, int, bool&) { G->RemoveRows(1, G->RowCount() - 1); };
  G->OnAutoDeleteRow = [this](TObject*, int r) { Log("deleted " + S(r)); };
  G->FocusCell(2, 4);
  Press(VK_DELETE);
  EXPECT_EQ(G->RowCount(), 1);
  // The absence of a "deleted" entry shows that OnAutoDeleteRow never ran.
  EXPECT_EQ(Take(), (V{"keydown 46"}));
}

// ---- random key sequences against a plain model -----------------------------------------------------

// The model: the anchor and current cell as the host grid moves them, the
// row flags with their list in the order of setting, the column flags and
// the listed cells, each changed as the key actions say.
struct TModel {
  // One fixed row and one fixed column, as in the grid Fresh builds.
  int Cols = 0, Rows = 0, FixedCols = 1, FixedRows = 1;
  // The anchor is the corner that stays while shift extends; the current cell is the corner that
  // moves. Rect spans the two.
  int AnchorC = 1, AnchorR = 1, CurC = 1, CurR = 1;
  // Keyed by displayed row. Entries may be false, while RowList holds only set rows, in the order
  // they were set.
  std::map<int, bool> RowFlag;
  std::vector<int> RowList;
  std::set<int> ColFlag;
  // The listed cells in the order of listing, compared one by one with the grid's GetSelectedCell
  // order.
  std::vector<std::pair<int, int>> Cells;
  bool DRows = false, DCols = false, DCells = false;
  TGridRect Rect() const {
    return TGridRect{std::min(AnchorC, CurC), std::min(AnchorR, CurR), std::max(AnchorC, CurC),
                     std::max(AnchorR, CurR)};
  }
  void SetRow(int r, bool v) {
    // A flag already at v changes nothing, so a row is never listed twice. Note that operator[]
    // also creates false entries for rows it is asked about.
    if (RowFlag[r] == v) return;
    RowFlag[r] = v;
    if (v) RowList.push_back(r);
    else RowList.erase(std::find(RowList.begin(), RowList.end(), r));
  }
  void ClearRows() {
    RowFlag.clear();
    RowList.clear();
  }
  void HasCell(int c, int r, bool v) {
    auto it = std::find(Cells.begin(), Cells.end(), std::make_pair(c, r));
    if (v && it == Cells.end()) Cells.emplace_back(c, r);
    if (!v && it != Cells.end()) Cells.erase(it);
  }
  // One key as the host moves and the grid's actions follow.
  void Key(WORD vk, bool shift, bool ctrl, int page, int top) {
    // The target starts at the current cell and is moved by the key, then clamped into the normal
    // cells.
    int c = CurC, r = CurR;
    switch (vk) {
      case VK_UP: --r; break;
      case VK_DOWN: ++r; break;
      case VK_LEFT: --c; break;
      case VK_RIGHT: ++c; break;
      // Ctrl+PageUp goes to the top visible row. PageUp moves one page up, so row 12 with a page
      // of 5 goes to 7.
      case VK_PRIOR: r = ctrl ? top : r - page; break;
      // Ctrl+PageDown goes to the last row of the page. With top 3 and page 5 that is 3 + 5 - 1 =
      // 7.
      case VK_NEXT: r = ctrl ? top + page - 1 : r + page; break;
      // Ctrl+Home moves the row to the first normal row; plain Home moves the column to the first
      // normal column.
      case VK_HOME: (ctrl ? r : c) = ctrl ? FixedRows : FixedCols; break;
      case VK_END: (ctrl ? r : c) = ctrl ? Rows - 1 : Cols - 1; break;
      default: break;
    }
    // Up from row 1 gives 0, which is clamped back to 1. The cell is then unchanged and the branch
    // below is skipped.
    c = std::clamp(c, FixedCols, Cols - 1);
    r = std::clamp(r, FixedRows, Rows - 1);
    // Only a real move resets the anchor, so a plain key that cannot move leaves a shift-made
    // rectangle as it is.
    if (c != CurC || r != CurR) {
      CurC = c;
      CurR = r;
      if (!shift) {
        AnchorC = c;
        AnchorR = r;
      }
    }
    // VK_PRIOR to VK_DOWN are consecutive Windows key codes: the page keys, End, Home and the four
    // arrows.
    const bool arrow = vk >= VK_PRIOR && vk <= VK_DOWN;
    const TGridRect s = Rect();
    // Row mode takes precedence: columns follow the keys only when row mode is off.
    if (arrow && DRows) {
      // A plain key starts anew. Ctrl keeps the older flags and adds the current row or column,
      // and shift sets the flags to the rectangle.
      if (!shift && !ctrl) ClearRows();
      if (shift) {
        // Rows outside the rectangle are cleared, so the flags equal the rectangle's rows exactly.
        for (int i = FixedRows; i < Rows; ++i) SetRow(i, i >= s.Top && i <= s.Bottom);
      } else {
        SetRow(CurR, true);
      }
    } else if (arrow && DCols) {
      if (!shift && !ctrl) ColFlag.clear();
      if (shift) {
        for (int i = FixedCols; i < Cols; ++i) {
          if (i >= s.Left && i <= s.Right) ColFlag.insert(i);
          else ColFlag.erase(i);
        }
      } else {
        ColFlag.insert(CurC);
      }
    } else if (vk == VK_SPACE && DRows) {
      SetRow(CurR, !RowFlag[CurR]);
    } else if (vk == VK_SPACE && DCols) {
      if (ColFlag.count(CurC)) ColFlag.erase(CurC);
      else ColFlag.insert(CurC);
    }
    // Cell listing runs on its own, so one space may change both row or column flags and the
    // listed cells.
    if (vk == VK_SPACE && DCells) {
      if (ctrl) {
        // Ctrl+space toggles the current cell: it is added if absent and removed if present.
        HasCell(CurC, CurR, std::find(Cells.begin(), Cells.end(), std::make_pair(CurC, CurR)) == Cells.end());
      } else {
        Cells.clear();
        Cells.emplace_back(CurC, CurR);
      }
      // A rectangle larger than one cell also lists each of its other cells; a single-cell
      // rectangle adds nothing more.
      if (s.Left != s.Right || s.Top != s.Bottom)
        for (int cc = s.Left; cc <= s.Right; ++cc)
          for (int rr = s.Top; rr <= s.Bottom; ++rr)
            if (!(cc == CurC && rr == CurR)) HasCell(cc, rr, true);
    }
  }
  // Displayed row r went: the flags and the list follow their rows; flags
  // past the displayed rows (left there by a hide) belong to no row and go.
  void RowRemoved(int r) {
    // Flags {3, 5} with row 3 removed become {4}. Rows still holds the count before removal, so
    // flags at or past it belong to hidden rows and are dropped.
    std::map<int, bool> flags;
    for (auto [i, v] : RowFlag)
      if (i != r && v && i < Rows) flags[i > r ? i - 1 : i] = true;
    RowFlag = flags;
    std::vector<int> list;
    for (int i : RowList)
      if (i != r && i < Rows) list.push_back(i > r ? i - 1 : i);
    RowList = list;
    --Rows;
  }
};

TEST_F(Keys, RandomKeySequencesAgreeWithThePlainModel) {
  // A fixed seed presses the same keys on every run, so a failure's trail can be repeated.
  std::mt19937 rnd(20261213);
  const WORD keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_PRIOR, VK_NEXT, VK_HOME, VK_END, VK_SPACE};
  Fresh(7, 30);
  // The grid is lower than in Fresh, so fewer rows are visible and the page keys have short pages
  // to work with.
  G->SetBounds(0, 0, 500, 200);
  // Ten thousand sequences need not be painted; the keys take the same path.
  G->BeginUpdate();
  // There are 120000 steps in all. Only steps drawing 0 or 1 out of 20 can be a removal or hide,
  // so about 108000 are key checks, above the 90000 required at the end.
  int checked = 0;
  for (int seq = 0; seq < 10000; ++seq) {
    // A fresh state for each sequence, on the same window.
    G->UnHideRowsAll();
    G->SetRowCount(30);
    G->ClearRowSelect();
    G->ClearColSelect();
    G->ClearSelectedCells();
    TModel m;
    m.Cols = G->ColCount();
    m.Rows = G->RowCount();
    // The values 0 to 7 cover every combination of the three modes; 5, for example, turns on rows
    // and cells.
    const unsigned mode = rnd() % 8;
    m.DRows = mode & 1;
    m.DCols = mode & 2;
    m.DCells = mode & 4;
    G->MouseActions()->SetDisjunctRowSelect(m.DRows);
    G->MouseActions()->SetDisjunctColSelect(m.DCols);
    G->MouseActions()->SetDisjunctCellSelect(m.DCells);
    G->FocusCell(1, 1);
    std::string trail;
    for (int step = 0; step < 12; ++step) {
      const unsigned what = rnd() % 20;
      if (what == 0 && m.Rows > 4) {
        // A removal between keys; the host's rectangle is read back.
        const int r = 1 + static_cast<int>(rnd() % static_cast<unsigned>(m.Rows - 1));
        trail += " remove" + S(r);
        G->RemoveRows(r, 1);
        m.RowRemoved(r);
      } else if (what == 1 && G->RowCount() > 4) {
        // A hide: display-indexed flags stay where they are.
        const int r = 1 + static_cast<int>(rnd() % static_cast<unsigned>(G->RowCount() - 1));
        trail += " hide" + S(r);
        G->HideRow(G->RealRowIndex(r));
        m.Rows = G->RowCount();
      } else {
        const WORD vk = keys[rnd() % std::size(keys)];
        const bool shift = rnd() % 3 == 0, ctrl = rnd() % 4 == 0;
        trail += " " + S(vk) + (shift ? "s" : "") + (ctrl ? "c" : "");
        // Page and top are read before the key, because the model's page keys start from the view
        // the key was pressed in.
        const int page = std::max(G->VisibleRowCount(), 1), top = G->TopRow();
        Press(vk, shift, ctrl);
        m.Key(vk, shift, ctrl, page, top);
        // ASSERT ends the test at the first mismatch, printing the sequence and its trail.
        ASSERT_EQ(G->Selection(), m.Rect()) << "sequence " << seq << ":" << trail;
        ASSERT_EQ(G->Col(), m.CurC) << trail;
        ASSERT_EQ(G->Row(), m.CurR) << trail;
        ++checked;
      }
      // This runs only after a removal or hide, since a key step has already asserted agreement.
      // The anchor becomes the corner opposite the current cell: with {1, 3, 4, 6} and the current
      // cell (4,6), the anchor is (1,3).
      if (G->Row() != m.CurR || G->Col() != m.CurC || !(G->Selection() == m.Rect())) {
        // A removal or hide moved the host's cells: the model takes them.
        const TGridRect s = G->Selection();
        m.CurC = G->Col();
        m.CurR = G->Row();
        m.AnchorC = m.CurC == s.Left ? s.Right : s.Left;
        m.AnchorR = m.CurR == s.Top ? s.Bottom : s.Top;
      }
      if (m.DRows) ASSERT_EQ(Rows(), m.RowList) << "sequence " << seq << ":" << trail;
      if (m.DRows)
        for (int i = 0; i < G->TotalRowCount(); ++i)
          ASSERT_EQ(G->GetRowSelect(i), m.RowFlag.count(i) && m.RowFlag[i]) << i << trail;
      // Column flags are checked in every mode; with column mode off the model keeps ColFlag
      // empty.
      for (int c = 0; c < G->ColCount(); ++c)
        ASSERT_EQ(G->GetColSelect(c), m.ColFlag.count(c) != 0) << c << trail;
      std::vector<std::pair<int, int>> cells;
      if (m.DCells) {
        const int n = G->GetSelectedCellsCount();
        // The count adds the rectangle's cells to the list, as the model does.
        const TGridRect s = m.Rect();
        // These cells are added to the model's own list, so they also take part in later
        // comparisons.
        if (s.Left == s.Right && s.Top == s.Bottom) m.HasCell(m.CurC, m.CurR, true);
        else
          for (int cc = s.Left; cc <= s.Right; ++cc)
            for (int rr = s.Top; rr <= s.Bottom; ++rr) m.HasCell(cc, rr, true);
        for (int i = 0; i < n; ++i) cells.emplace_back(G->GetSelectedCell(i).X, G->GetSelectedCell(i).Y);
        ASSERT_EQ(cells, m.Cells) << "sequence " << seq << ":" << trail;
      }
    }
  }
  G->EndUpdate();
  EXPECT_GT(checked, 90000);
}

}  // namespace
