// The grid's published accessors and events, each through what it does: the
// accessors standing behind properties, the cursor the application sets,
// markup hints for the whole application, moving columns and rows with the
// application's veto, the header drop-down menu, form controls in markup,
// the combo editor closing, a printed cell's size and the selected look of
// rich-text cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/common/htmlengine.h"
#include "controls/grid/gridformcontrols.h"
#include "controls/grid/grideditors.h"
#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/ExtCtrls.h"
#include "host/forms/Forms.h"
#include "host/forms/Menus.h"
#include "tests/controls/grid/mousegrid.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// Short form for the numbers in the event strings.
std::string S(int v) { return std::to_string(v); }

// The grid comes from MouseGrid; row 0 holds h1..h4 in columns 1–4, column 0 holds k1..k39 and
// column 1 holds r1..r39. Each flush after Show and after SetFocus lets the display handle what is
// pending before a test starts.
class GridPublished : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = testsupport::MouseGrid(Form, 100);
    for (int c = 1; c < 5; ++c) G->SetCells(c, 0, "h" + S(c));
    for (int r = 1; r < 40; ++r) G->SetCells(0, r, "k" + S(r));
    for (int r = 1; r < 40; ++r) G->SetCells(1, r, "r" + S(r));
    Form->Show();
    D->Flush();
    G->SetFocus();
    D->Flush();
  }
  void Log(const std::string& s) { Events.push_back(s); }
  // Centre of a cell in client pixels, rounded down by integer division.
  TPoint Mid(int c, int r) {
    const TRect cr = G->CellRect(c, r);
    return TPoint{(cr.Left + cr.Right) / 2, (cr.Top + cr.Bottom) / 2};
  }
  // The clock is moved on by 2000 first, keeping this press apart in time from the previous one;
  // the pointer is moved to the spot before the click, as a real mouse would be.
  void ClickAt(int x, int y) {
    D->Advance(2000);
    D->MouseMove(G->Handle(), x, y);
    D->Click(G->Handle(), x, y);
    D->Flush();
  }
  // Press at a, move to b (through the half-way point), release there.
  void Drag(TPoint a, TPoint b) {
    D->Advance(2000);
    D->MouseMove(G->Handle(), a.X, a.Y);
    D->MouseDown(G->Handle(), a.X, a.Y);
    // The half-way move puts one move between press and release, so the grid is dragging before it
    // reaches the drop point.
    D->MouseMove(G->Handle(), (a.X + b.X) / 2, (a.Y + b.Y) / 2);
    D->MouseMove(G->Handle(), b.X, b.Y);
    D->MouseUp(G->Handle(), b.X, b.Y);
    D->Flush();
  }
  // Counts pixels of exactly rgb inside r, leaving out a one-pixel edge so grid lines at the
  // cell's border are not counted.
  int Count(TRect r, DWORD rgb) {
    int n = 0;
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
      for (int x = r.Left + 1; x < r.Right - 1; ++x) n += D->Pixel(G->Handle(), x, y) == rgb;
    return n;
  }
  // Invalidating and then flushing makes the paint happen before any pixels are read.
  void Repaint() {
    G->Invalidate();
    D->Flush();
  }
  TZidAdorezErav* G = nullptr;
  std::vector<std::string> Events;
};

// ---- accessors ----------------------------------------------------------------------------------------

TEST_F(GridPublished, ExAccessorsActAsTheirProperties) {
  EXPECT_EQ(G->GetRowCountEx(), 40);
  EXPECT_EQ(G->GetColCountEx(), 5);
  // With two fixed columns, column 1 becomes fixed as well.
  G->SetFixedColsEx(2);
  EXPECT_EQ(G->FixedCols(), 2);
  // A click in a fixed column must not make it the current column.
  ClickAt(Mid(1, 5).X, Mid(1, 5).Y);
  EXPECT_NE(G->Col(), 1) << "the second column is fixed now";
  G->SetFixedColsEx(1);
  // Under FixedRowAlways a grid shows a fixed row even with none set, and
  // never makes every row fixed.
  G->FixedRowAlways = true;
  // Example: 0 becomes 1, and 40 of the 40 rows becomes 39, so one row is always left to scroll.
  G->SetFixedRowsEx(0);
  EXPECT_EQ(G->GetFixedRowsEx(), 1);
  G->SetFixedRowsEx(40);
  EXPECT_EQ(G->GetFixedRowsEx(), 39);
  EXPECT_EQ(G->FixedRows(), 39);
  G->SetFixedRowsEx(1);
  G->FixedRowAlways = false;

  G->SetTopRowEx(10);
  EXPECT_EQ(G->GetTopRowEx(), 10);
  // A point 5 pixels below the header row falls in the first scrolled row, which must be row 10.
  EXPECT_EQ(G->MouseCoord(Mid(1, 1).X, G->RowHeights(0) + 5).Y, 10) << "row 10 shows under the header";
  // While scrolled, a click is still mapped to the real row under it.
  ClickAt(Mid(2, 12).X, Mid(2, 12).Y);
  EXPECT_EQ(G->GetRowEx(), 12);

  // The fixed row's height is row 0's height, and the fixed column's width is column 0's width.
  G->SetFixedRowHeight(31);
  EXPECT_EQ(G->GetFixedRowHeight(), 31);
  EXPECT_EQ(G->RowHeights(0), 31);
  G->SetFixedColWidth(57);
  EXPECT_EQ(G->GetFixedColWidth(), 57);
  EXPECT_EQ(G->ColWidths(0), 57);

  // The Ex accessor reads and writes the same word-wrap setting as WordWrap.
  G->SetWordWrapEx(true);
  EXPECT_TRUE(G->WordWrap());
  EXPECT_TRUE(G->GetWordWrapEx());
  G->SetWordWrapEx(false);
  EXPECT_FALSE(G->WordWrap());
}

// The application's cursor is the one the grid comes back to after a link.
TEST_F(GridPublished, TheCursorSetAfterLoadingComesBackAfterALink) {
  G->SetCells(2, 3, "<a href=\"http://example.com/\">link</a>");
  // The cursor set directly is the one GetCursorEx reports.
  G->SetCursor(crCross);
  EXPECT_EQ(G->GetCursorEx(), crCross);
  const TRect link = G->CellRect(2, 3);
  // Eight pixels in from the cell's left edge lies on the link, so the hand shows; leaving it
  // brings back crCross.
  D->MouseMove(G->Handle(), link.Left + 8, (link.Top + link.Bottom) / 2);
  EXPECT_EQ(G->Cursor(), crHandPoint);
  D->MouseMove(G->Handle(), Mid(3, 6).X, Mid(3, 6).Y);
  EXPECT_EQ(G->Cursor(), crCross);
  // After SetCursorEx, a visit to the link returns to crIBeam instead.
  G->SetCursorEx(crIBeam);
  D->MouseMove(G->Handle(), link.Left + 8, (link.Top + link.Bottom) / 2);
  D->MouseMove(G->Handle(), Mid(3, 7).X, Mid(3, 7).Y);
  EXPECT_EQ(G->Cursor(), crIBeam);
}

TEST_F(GridPublished, UseHTMLHintsGivesEveryControlTheMarkupHintWindow) {
  // A panel below the grid with a markup hint: the setting must reach controls other than the
  // grid.
  auto* p = New<TPanel>(Form);
  p->SetParent(Form);
  p->SetBounds(0, 310, 200, 60);
  p->Hint = "<b>vet</b>";
  p->SetShowHint(true);
  D->Flush();
  // Moves onto the panel, waits past the hint pause and returns the hint window shown, expecting
  // one.
  auto shownFor = [&](int y) {
    D->MouseMove(p->Handle(), 20, y);
    D->Advance(Application->HintPause + 10);
    D->Flush();
    THintWindow* w = Application->ShownHintWindow();
    EXPECT_NE(w, nullptr);
    return w;
  };
  G->SetUseHTMLHints(true);
  EXPECT_TRUE(G->UseHTMLHints());
  EXPECT_NE(dynamic_cast<THTMLHintWindow*>(shownFor(10)), nullptr);
  // Moving onto the grid and cancelling ends the first hint, so the second pass opens a new
  // window.
  D->MouseMove(G->Handle(), Mid(2, 2).X, Mid(2, 2).Y);
  Application->CancelHint();
  G->SetUseHTMLHints(false);
  THintWindow* plain = shownFor(30);
  EXPECT_EQ(dynamic_cast<THTMLHintWindow*>(plain), nullptr);
}

TEST_F(GridPublished, AllGraphicsObjectIsTheCellsRawObjectShownOrHidden) {
  // A cell with no properties has no object; setting its colour creates a TCellProperties.
  EXPECT_EQ(G->GetAllGraphicsObject(2, 5), nullptr);
  G->SetColors(2, 5, clRed);
  TObject* props = G->GetAllGraphicsObject(2, 5);
  ASSERT_NE(dynamic_cast<TCellProperties*>(props), nullptr);
  TObject marker;
  // The user's object set through SetObjectsEx is kept apart and does not replace the property
  // object.
  G->SetObjectsEx(2, 5, &marker);
  EXPECT_EQ(G->GetAllGraphicsObject(2, 5), props) << "the property object, not the user's";
  // Hiding row 3 shifts the rows on screen, yet the call still addresses real row 5.
  G->HideRow(3);
  EXPECT_EQ(G->GetAllGraphicsObject(2, 5), props) << "by real row";
  // Even with row 5 itself hidden, its property object is still found.
  G->HideRow(5);
  EXPECT_EQ(G->GetAllGraphicsObject(2, 5), props) << "the object stored with the hidden row";
  EXPECT_EQ(G->GetObjectsEx(2, 5), &marker);
  G->UnHideRowsAll();
  EXPECT_EQ(G->GetAllGraphicsObject(2, 5), props);
  // A row past the grid's end gives null.
  EXPECT_EQ(G->GetAllGraphicsObject(2, 99), nullptr);
}

// ---- moving columns and rows ----------------------------------------------------------------------------

TEST_F(GridPublished, MovesAskTheApplicationAtEveryStepAndItsRefusalMovesNothing) {
  // Sorting is on and logged, so a press that starts a move and is mistaken for a sort click would
  // show up in Events.
  G->SetOptions(G->Options() | goColMoving | goRowMoving);
  G->SortSettings()->SetShow(true);
  G->OnClickSort = [&](TObject*, int c) { Log("sort " + S(c)); };
  struct Case {
    const char* what;
    bool rows;
    int refuseMove;      // OnColumnMove / OnRowMove refuses from this call on (0: never)
    int refuseDropAt;    // OnColumnMoving / OnRowMoving refuses here (-1: never)
    // Whether the dragged header or key is expected to have left its starting place.
    bool moved;
  } cases[] = {
      {"column allowed", false, 0, -1, true},
      {"column move refused", false, 1, -1, false},
      {"column move refused on the second step", false, 2, -1, false},
      {"column drop refused where it lands", false, 0, 3, false},
      {"column drop refused only on the way", false, 0, 2, true},
      {"row allowed", true, 0, -1, true},
      {"row move refused", true, 1, -1, false},
      {"row drop refused where it lands", true, 0, 8, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Headers and keys are reset because an earlier case may have moved them.
    for (int c = 1; c < 5; ++c) G->SetCells(c, 0, "h" + S(c));
    for (int r = 1; r < 40; ++r) G->SetCells(0, r, "k" + S(r));
    Events.clear();
    // Counts OnColumnMove or OnRowMove calls, so a refusal can start from the call numbered
    // refuseMove.
    int calls = 0;
    std::vector<TCursor> cursors;
    auto move = [&](TObject*, int from, bool& allow) {
      Log("move " + S(from));
      if (k.refuseMove && ++calls >= k.refuseMove) allow = false;
    };
    auto moving = [&](TObject*, int at, bool& canDrop) {
      if (at == k.refuseDropAt) canDrop = false;
    };
    // Both pairs of handlers are cleared: the lambdas capture this pass's locals by reference, and
    // those end with the pass.
    G->OnColumnMove = G->OnRowMove = nullptr;
    G->OnColumnMoving = G->OnRowMoving = nullptr;
    (k.rows ? G->OnRowMove : G->OnColumnMove) = move;
    (k.rows ? G->OnRowMoving : G->OnColumnMoving) = [&](TObject* s, int at, bool& canDrop) {
      moving(s, at, canDrop);
      cursors.push_back(canDrop ? crDrag : crNoDrop);
    };
    // Rows: key 4 is dragged to row 8; columns: header 1 is dragged to column 3, passing column 2,
    // which is why refusing at 2 still lets the drop land.
    if (k.rows) Drag(Mid(0, 4), Mid(0, 8));
    else Drag(Mid(1, 0), Mid(3, 0));
    // A move shows as the starting cell no longer holding its original text.
    const bool moved = k.rows ? G->Cells(0, 4) != "k4" : G->Cells(1, 0) != "h1";
    EXPECT_EQ(moved, k.moved);
    ASSERT_FALSE(Events.empty());
    EXPECT_EQ(Events[0], k.rows ? "move 4" : "move 1") << "the index the move started from";
    // Example: with refuseMove 2 there are exactly two move events, the second refused, and none
    // after it.
    if (k.refuseMove) EXPECT_EQ(static_cast<int>(Events.size()), k.refuseMove) << "no asking after a refusal";
    // Whatever the outcome, the screen cursor and the grid's state are back to normal.
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(G->GridState(), gsNormal);
    // A refused drop position is looked for only when the move itself was allowed.
    if (k.refuseDropAt >= 0 && !k.refuseMove) EXPECT_NE(std::find(cursors.begin(), cursors.end(), crNoDrop), cursors.end());
    for (const std::string& e : Events) EXPECT_EQ(e.rfind("sort", 0), std::string::npos) << "a move is no sort click";
  }
}

// ---- the header drop-down menu ------------------------------------------------------------------------

TEST_F(GridPublished, TheHeaderButtonPopsTheMenuAndKeepsTheHighlightWhenAsked) {
  // Fixed cells light up on hover and headers show a drop-down button.
  G->HoverFixedCells = hfAll;
  G->ControlLook()->FixedDropDownButton = true;
  G->SortSettings()->SetShow(true);
  G->OnClickSort = [&](TObject*, int c) { Log("sort " + S(c)); };
  auto* menu = New<TPopupMenu>(Form);
  menu->Add("Een", 1);
  G->SetFixedDropDownMenu(menu);
  const TGridRect before = G->Selection();
  const TRect h2 = G->CellRect(2, 0);
  // Six pixels in from the header's right edge is where the press hits the drop-down button.
  ClickAt(h2.Right - 6, (h2.Top + h2.Bottom) / 2);
  EXPECT_TRUE(menu->Showing());
  EXPECT_EQ(menu->Tag, 2) << "the menu knows its column";
  EXPECT_EQ(G->FHoverCell, (TGridCoord{2, 0})) << "the header stays lit while the menu is open";
  // Opening the menu leaves the selection as it was.
  EXPECT_EQ(G->Selection(), before);
  menu->CloseUp();
  EXPECT_EQ(G->FHoverCell, (TGridCoord{-1, -1}));
  D->MouseMove(G->Handle(), Mid(3, 0).X, Mid(3, 0).Y);
  EXPECT_EQ(G->FHoverCell, (TGridCoord{3, 0})) << "hovering goes on";

  // The handler supplies its own menu and keeps the highlight afterwards.
  auto* other = New<TPopupMenu>(Form);
  other->Add("Twee", 2);
  // The handler receives the default menu in m, replaces it with its own and asks for the
  // highlight to stay.
  G->OnFixedDropDownClick = [&](TObject*, int c, int r, TPopupMenu*& m, bool& keep) {
    Log("dropdown " + S(c) + "," + S(r) + (m == menu ? " default" : ""));
    m = other;
    keep = true;
  };
  const TRect h4 = G->CellRect(4, 0);
  ClickAt(h4.Right - 6, (h4.Top + h4.Bottom) / 2);
  EXPECT_TRUE(other->Showing());
  EXPECT_FALSE(menu->Showing());
  other->CloseUp();
  D->MouseMove(G->Handle(), Mid(1, 0).X, Mid(1, 0).Y);
  // With the highlight kept, hovering no longer moves it until ResetFixedCellHighlight.
  EXPECT_EQ(G->FHoverCell, (TGridCoord{-1, -1})) << "kept: the mouse no longer moves the highlight";
  G->ResetFixedCellHighlight();
  D->MouseMove(G->Handle(), Mid(2, 0).X, Mid(2, 0).Y);
  EXPECT_EQ(G->FHoverCell, (TGridCoord{2, 0}));
  // Only the second press reached the handler, and neither press sorted.
  EXPECT_EQ(Events, (std::vector<std::string>{"dropdown 4,0 default"})) << "no sort from either press";

  // A freed menu leaves the grid.
  Free(menu);
  // Freeing the menu clears the grid's reference to it.
  EXPECT_EQ(G->FixedDropDownMenu(), nullptr);
}

// ---- fixed cells as buttons ----------------------------------------------------------------------------

TEST_F(GridPublished, FixedCellsAsButtonsPressInAndClick) {
  G->OnButtonClick = [&](TObject*, int c, int r) { Log("button " + S(c) + "," + S(r)); };
  // Copies the pixels of a rectangle, so two paintings can be compared whole.
  auto shot = [&](TRect r) {
    std::vector<DWORD> px;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) px.push_back(D->Pixel(G->Handle(), x, y));
    return px;
  };
  for (bool asButtons : {false, true}) {
    SCOPED_TRACE(asButtons ? "as buttons" : "plain");
    Events.clear();
    G->FixedAsButtons = asButtons;
    const TRect cr = G->CellRect(0, 6);
    // One pixel wider on every side, so a pressed border at the cell's edge is caught.
    const TRect area{cr.Left - 1, cr.Top - 1, cr.Right + 1, cr.Bottom + 1};
    Repaint();
    const auto up = shot(area);
    D->Advance(2000);
    D->MouseMove(G->Handle(), Mid(0, 6).X, Mid(0, 6).Y);
    D->MouseDown(G->Handle(), Mid(0, 6).X, Mid(0, 6).Y);
    D->Flush();
    // Only as buttons does holding the press change the drawing.
    EXPECT_EQ(shot(area) != up, asButtons) << "drawn pressed while held";
    D->MouseUp(G->Handle(), Mid(0, 6).X, Mid(0, 6).Y);
    D->Flush();
    EXPECT_EQ(shot(area), up) << "and raised again";
    // Only a fixed cell acting as a button reports a click.
    EXPECT_EQ(Events, asButtons ? std::vector<std::string>{"button 0,6"} : std::vector<std::string>{});
  }
}

// ---- form controls in markup ---------------------------------------------------------------------------

TEST_F(GridPublished, APressOnAFormControlWorksItAndTellsTheApplication) {
  G->SetOptions(G->Options() | goEditing);
  // The handler is given row before column; the log writes column first.
  G->OnControlClick = [&](TObject*, int r, int c, const AnsiString& id, const AnsiString& type,
                          const AnsiString& v) { Log("control " + S(c) + "," + S(r) + " " + id + " " + type + "=" + v); };
  // The anchor handler declines to handle links itself; the test expects it never to be called.
  G->OnAnchorClick = [&](TObject*, int, int, const AnsiString& a, bool& autoHandle) {
    Log("anchor " + a);
    autoHandle = false;
  };
  bool mayEdit = true;
  // The grid's own answer is kept and only narrowed, so setting mayEdit false blocks editing.
  G->OnCanEditCell = [&](TObject*, int, int, bool& can) { can = can && mayEdit; };
  // Builds one control tag with its type, id, value and a width of 40.
  auto ctl = [](const char* type, const char* id, const char* value) {
    return AnsiString("<CONTROL TYPE=\"") + type + "\" ID=\"" + id + "\" VALUE=\"" + value + "\" WIDTH=\"40\">";
  };
  // Reads a control's current value back from the cell's markup.
  auto value = [&](int c, int r, const char* id) {
    AnsiString v;
    common::GetControlValue(G->Cells(c, r), id, v);
    return std::string(v);
  };
  // Presses dx pixels in from the cell's left edge and 14 pixels down.
  auto press = [&](int c, int r, int dx) {
    const TRect cr = G->CellRect(c, r);
    ClickAt(cr.Left + dx, cr.Top + 14);
  };
  G->SetCells(2, 3, ctl("CHECK", "c1", "FALSE"));
  G->SetCells(3, 3, ctl("RADIO", "r1", "TRUE") + ctl("RADIO", "r2", "FALSE"));
  G->SetCells(4, 3, ctl("EDIT", "e1", "abc"));
  // A check box toggles on each press, and each press is reported.
  press(2, 3, 10);
  EXPECT_EQ(value(2, 3, "c1"), "TRUE");
  press(2, 3, 10);
  EXPECT_EQ(value(2, 3, "c1"), "FALSE");
  press(3, 3, 27);   // check boxes and radio buttons are 16 pixels wide
  // The press on the second radio button turns the first off; only r2 is reported.
  EXPECT_EQ(value(3, 3, "r1"), "FALSE");
  EXPECT_EQ(value(3, 3, "r2"), "TRUE");
  // An edit control is not toggled: the press opens an editor with its value and reports it.
  press(4, 3, 10);
  ASSERT_NE(G->FControlEdit, nullptr);
  EXPECT_TRUE(G->FControlEdit->Visible()) << "an edit control opens over its place";
  EXPECT_EQ(G->FControlEdit->GetText(), "abc");
  // Focus goes back to the grid before the next press.
  G->SetFocus();
  D->Flush();
  mayEdit = false;
  press(2, 3, 10);
  EXPECT_EQ(value(2, 3, "c1"), "FALSE") << "a cell that may not be edited keeps its controls";
  // The press on the cell that may not be edited reports nothing.
  EXPECT_EQ(Events, (std::vector<std::string>{"control 2,3 c1 CHECK=TRUE", "control 2,3 c1 CHECK=FALSE",
                                              "control 3,3 r2 RADIO=TRUE", "control 4,3 e1 EDIT=abc"}))
      << "and no link is followed";
}

// ---- the combo editor's list closing ---------------------------------------------------------------------

TEST_F(GridPublished, TheComboListClosingIsReportedAndDirectCloseEndsTheEdit) {
  G->SetOptions(G->Options() | goEditing);
  G->OnGetEditorType = [](TObject*, int, int, TEditorType& e) { e = edComboList; };
  // Row comes before column here as well.
  G->OnComboCloseUp = [&](TObject*, int r, int c) { Log("closeup " + S(c) + "," + S(r)); };
  G->ClearComboString();
  G->AddComboString("alpha");
  G->AddComboString("beta");
  // With column 1 hidden, the focused column 2 is real column 3, so the event, like Cells, uses 3.
  G->HideColumn(1);   // the event reports the real column
  for (bool direct : {false, true}) {
    SCOPED_TRACE(direct ? "direct" : "not direct");
    Events.clear();
    G->MouseActions()->DirectComboClose = direct;
    // The cell is emptied so that writing "beta" shows as a change.
    G->SetCells(3, 4, "");
    G->FocusCell(2, 4);
    G->ShowInplaceEdit();
    D->Flush();
    ASSERT_NE(G->FGridCombo, nullptr);
    ASSERT_TRUE(G->FGridCombo->Visible());
    // Opening the list, picking item 1 and closing it stands in for a user choosing "beta".
    G->FGridCombo->SetDroppedDown(true);
    G->FGridCombo->SetItemIndex(1);
    G->FGridCombo->SetDroppedDown(false);
    D->Flush();
    EXPECT_EQ(Events, (std::vector<std::string>{"closeup 3,4"}));
    // With direct close the editor hides and the choice is written; otherwise the editor stays
    // open.
    EXPECT_EQ(G->FGridCombo->Visible(), !direct);
    if (direct) EXPECT_EQ(G->Cells(3, 4), "beta");
    // Each pass ends the edit so the next one starts from no editor.
    G->HideInplaceEdit();
  }
  G->UnHideColumnsAll();
}

// ---- a printed cell's size ---------------------------------------------------------------------------

TEST_F(GridPublished, CustomCellSizeWidensAPrintedColumn) {
  // Column 2 gets the same text in rows 1–7 and the grid is cut to 8 rows, so the printed width
  // depends on that text alone.
  for (int r = 1; r < 8; ++r) G->SetCells(2, r, "tekst");
  G->SetRowCount(8);
  TBitmap bmp;
  bmp.SetSize(400, 560);
  // A first preview measures the printed widths without the handler.
  G->PrintPreview(bmp.GetCanvas(), TRect{0, 0, 400, 560});
  const int plain = G->GetPrintColWidth(2);
  int calls = 0;
  // The handler must be called while printing, with the grid and a canvas; it widens column 2
  // only.
  G->OnCustomCellSize = [&](TObject* s, TCanvas* canvas, int c, int, TPoint& size, bool printing) {
    EXPECT_EQ(s, G);
    EXPECT_NE(canvas, nullptr);
    EXPECT_TRUE(printing);
    ++calls;
    if (c == 2) size.X += 500;
  };
  G->PrintPreview(bmp.GetCanvas(), TRect{0, 0, 400, 560});
  EXPECT_GT(calls, 0);
  // The column grows by exactly the 500 the handler added.
  EXPECT_EQ(G->GetPrintColWidth(2) - plain, 500);
}

// ---- rich-text cells in a selection --------------------------------------------------------------------

TEST_F(GridPublished, SelectedRichTextTakesTheSelectionTextColourUnlessKept) {
  const AnsiString red = "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\cf1 WWWWWWWW\\par}";
  // A cell whose rich text is coloured red.
  G->SetCells(2, 3, red);
  G->SetSelectionTextColor(clLime);
  G->SetSelection(TGridRect{1, 2, 3, 4});
  const TRect cell = G->CellRect(2, 3);
  Repaint();
  // Inside the selection the red is painted in the selection text colour instead; more than 4
  // pixels counts as painted.
  EXPECT_EQ(Count(cell, ColorToRGB(clRed)), 0);
  EXPECT_GT(Count(cell, ColorToRGB(clLime)), 4);
  // With SelectionRTFKeep, the text's own colours stay inside the selection.
  G->SelectionRTFKeep = true;
  Repaint();
  EXPECT_GT(Count(cell, ColorToRGB(clRed)), 4);
  EXPECT_EQ(Count(cell, ColorToRGB(clLime)), 0);
  // The selection moves away from the cell before the setting is cleared.
  G->SetSelection(TGridRect{1, 5, 1, 5});
  G->SelectionRTFKeep = false;
  Repaint();
  EXPECT_GT(Count(cell, ColorToRGB(clRed)), 4) << "outside the selection the text keeps its colours";
}

}  // namespace
