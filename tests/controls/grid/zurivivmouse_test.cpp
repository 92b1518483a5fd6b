// The grid under the real mouse on a headless form, on the fake clock:
// clicks (current cell, selection from the fixed cells, header sort, the
// auto-size double click, right clicks, links), moves (drag start, live
// sizing and its hint), the wheel, middle-button panning, hints and the
// balloon's text. Each case names the resulting current cell, selection
// and events.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "controls/common/textutils.h"
#include "controls/edit/loredit.h"
#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/controls/grid/mousegrid.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// Short for std::to_string, used to build the logged event strings.
std::string S(int v) { return std::to_string(v); }

class GridMouse : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    // Column 1, rows 1..39, gets the text "r<row>". Hints, balloons and the drag data later read
    // it back.
    G = testsupport::MouseGrid(Form, 80);
    for (int r = 1; r < 40; ++r) G->SetCells(1, r, "r" + S(r));
    // The grid passes the row before the column. Each handler swaps them, logging "kind
    // column,row".
    G->OnClickCell = [&](TObject*, int r, int c) { Log("click " + S(c) + "," + S(r)); };
    G->OnRightClickCell = [&](TObject*, int r, int c) { Log("right " + S(c) + "," + S(r)); };
    G->OnDblClickCell = [&](TObject*, int r, int c) { Log("dbl " + S(c) + "," + S(r)); };
    Form->Show();
    D->Flush();
    // Focus makes key presses and the wheel reach the grid.
    G->SetFocus();
    D->Flush();
  }
  void Log(const std::string& s) { Events.push_back(s); }
  // The middle of a cell; each press well after the last, so that none is
  // taken for a double click.
  TPoint Mid(int c, int r) {
    const TRect cr = G->CellRect(c, r);
    return TPoint{(cr.Left + cr.Right) / 2, (cr.Top + cr.Bottom) / 2};
  }
  void ClickAt(int x, int y, TMouseButtonId b = TMouseButtonId::Left) {
    // Two seconds on the fake clock between presses keep two clicks from counting as a double
    // click. The move comes before the click so the grid has seen the cursor at that spot.
    D->Advance(2000);
    D->MouseMove(G->Handle(), x, y);
    D->Click(G->Handle(), x, y, b);
  }
  void ClickCell(int c, int r) { ClickAt(Mid(c, r).X, Mid(c, r).Y); }
  // Formats the selection as "Left,Top-Right,Bottom". For example, "1,4-4,4" is row 4 across data
  // columns 1..4.
  std::string Sel() {
    const TGridRect s = G->Selection();
    return S(s.Left) + "," + S(s.Top) + "-" + S(s.Right) + "," + S(s.Bottom);
  }
  std::string Cur() { return S(G->Col()) + "," + S(G->Row()); }
  TZidAdorezErav* G = nullptr;
  std::vector<std::string> Events;
};

// ---- clicks ---------------------------------------------------------------------------------------

TEST_F(GridMouse, ClicksMakeTheCellCurrentUnlessRefused) {
  // A plain click makes the cell current and fires the click event once.
  ClickCell(2, 3);
  EXPECT_EQ(Cur(), "2,3");
  EXPECT_EQ(Events, (std::vector<std::string>{"click 2,3"}));
  Events.clear();
  // Column 3 is refused: the can-event still fires, but neither a click event nor a change of
  // current cell follows. "click 3,5" is therefore missing from the log.
  G->OnCanClickCell = [&](TObject*, int r, int c, bool& allow) {
    Log("can " + S(c) + "," + S(r));
    allow = c != 3;
  };
  ClickCell(3, 5);
  EXPECT_EQ(Cur(), "2,3") << "refused: nothing happens";
  ClickCell(4, 5);
  EXPECT_EQ(Cur(), "4,5");
  EXPECT_EQ(Events, (std::vector<std::string>{"can 3,5", "can 4,5", "click 4,5"}));
}

TEST_F(GridMouse, WholeRowsColumnsAndAllFromTheFixedCells) {
  G->MouseActions()->RowSelect = true;
  G->MouseActions()->ColSelect = true;
  G->MouseActions()->AllSelect = true;
  struct Case {
    const char* name;
    int c, r;
    bool shift;
    const char* sel;
  } cases[] = {
      {"row from the fixed column", 0, 4, false, "1,4-4,4"},
      {"shift extends the rows", 0, 7, true, "1,4-4,7"},
      {"column from the fixed row", 2, 0, false, "2,1-2,39"},
      {"shift extends the columns", 4, 0, true, "2,1-4,39"},
      {"the corner selects all", 0, 0, false, "1,1-4,39"},
  };
  // The cases run in order on one grid. Each shift case extends from the previous case's anchor:
  // rows 4..7, then columns 2..4.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    D->Advance(2000);
    const TPoint p = Mid(k.c, k.r);
    D->MouseMove(G->Handle(), p.X, p.Y);
    if (k.shift) D->KeyDown(VK_SHIFT);
    D->Click(G->Handle(), p.X, p.Y);
    if (k.shift) D->KeyUp(VK_SHIFT);
    EXPECT_EQ(Sel(), k.sel);
  }
  // Dragging down the fixed column extends the rows.
  D->Advance(2000);
  D->MouseMove(G->Handle(), Mid(0, 2).X, Mid(0, 2).Y);
  D->MouseDown(G->Handle(), Mid(0, 2).X, Mid(0, 2).Y);
  D->MouseMove(G->Handle(), Mid(0, 5).X, Mid(0, 5).Y);
  D->MouseUp(G->Handle(), Mid(0, 5).X, Mid(0, 5).Y);
  EXPECT_EQ(Sel(), "1,2-4,5");
}

// A radio button cell answers a click anywhere in it, on the glyph or on
// its caption, with precise checking on or off, and reports it as a click on
// the glyph does: the radio button's event, then the check-box click.
TEST_F(GridMouse, ARadioButtonCellTakesTheClickOffItsGlyph) {
  G->SetOptions(G->Options() | goEditing);
  G->AddRadioButtonColumn(2);
  for (int r = 1; r < 6; ++r) G->SetCells(2, r, "caption of row " + S(r));
  G->OnCheckBoxClick = [&](TObject*, int c, int r, bool) { Log("check " + S(c) + "," + S(r)); };
  G->OnRadioButtonClick = [&](TObject*, int c, int r) { Log("radio " + S(c) + "," + S(r)); };
  // For both settings, clicks near the right end of rows 3 and 5 must check that row's radio
  // button. The radio event must come first, with the check-box click after it.
  for (bool precise : {false, true}) {
    SCOPED_TRACE(precise ? "precise" : "anywhere");
    G->MouseActions()->PreciseCheckBoxCheck = precise;
    for (int r : {3, 5}) {
      Events.clear();
      const TRect cr = G->CellRect(2, r);
      ClickAt(cr.Right - 6, (cr.Top + cr.Bottom) / 2);   // on the caption, far from the glyph
      EXPECT_EQ(G->GetRadioButtonColumnIndex(2), r);
      // The search for the check event starts at the radio event, which also proves their order.
      const auto radio = std::find(Events.begin(), Events.end(), "radio 2," + S(r));
      ASSERT_TRUE(radio != Events.end());
      EXPECT_TRUE(std::find(radio, Events.end(), "check 2," + S(r)) != Events.end());
    }
  }
}

TEST_F(GridMouse, CtrlAndShiftClicksMakeDisjunctRows) {
  G->SetOptions(G->Options() | goRowSelect);
  G->MouseActions()->SetDisjunctRowSelect(true);
  // Lists the selected row numbers in selection order, separated by spaces.
  auto rows = [&] {
    std::string s;
    for (int i = 0; i < G->SelectedRowCount(); ++i) s += (s.empty() ? "" : " ") + S(G->SelectedRow(i));
    return s;
  };
  auto click = [&](int r, WORD key) {
    D->Advance(2000);
    const TPoint p = Mid(2, r);
    D->MouseMove(G->Handle(), p.X, p.Y);
    if (key) D->KeyDown(key);
    D->Click(G->Handle(), p.X, p.Y);
    if (key) D->KeyUp(key);
  };
  struct Step {
    int row;
    WORD key;
    const char* rows;
  } steps[] = {
      {3, 0, "3"}, {5, VK_CONTROL, "3 5"}, {7, VK_CONTROL, "3 5 7"},
      {5, VK_CONTROL, "3 7"},   // a selected row comes out at the release
      {4, 0, "4"},              // a plain click starts anew
      {8, VK_SHIFT, "4 5 6 7 8"},
  };
  // The steps run on one selection. A ctrl-click on row 5, already selected, removes it; a plain
  // click clears the rest; shift from row 4 to row 8 adds every row between.
  for (const Step& k : steps) {
    SCOPED_TRACE(S(k.row));
    click(k.row, k.key);
    EXPECT_EQ(rows(), k.rows) << Sel();
  }
}

TEST_F(GridMouse, AHeaderClickSortsAndADoubleClickOnItsEdgeSizesInstead) {
  G->SortSettings()->SetShow(true);
  std::vector<std::string> sorts;
  G->OnClickSort = [&](TObject*, int c) {
    sorts.push_back(S(c) + (G->SortSettings()->Direction == sdAscending ? " up" : " down"));
  };
  // A second click on the same header turns the sort descending, and a click on another column
  // starts again ascending.
  ClickCell(2, 0);
  ClickCell(2, 0);
  ClickCell(3, 0);
  EXPECT_EQ(sorts, (std::vector<std::string>{"2 up", "2 down", "3 up"}));
  // Column 4 is refused, so no sort event is added.
  G->OnCanSort = [](TObject*, int c, bool& doSort) { doSort = c != 4; };
  ClickCell(4, 0);
  EXPECT_EQ(sorts.size(), 3u) << "OnCanSort refused";

  // The double click on column 1's right edge fits it to its widest text
  // and sorts nothing.
  G->SetOptions(G->Options() | goColSizing);
  G->SetCells(1, 9, "a rather long text in column one");
  std::vector<std::string> sized;
  G->OnEndColumnSize = [&](TObject*, int c) { sized.push_back(S(c) + " " + S(G->ColWidths(c))); };
  // The point is the last pixel inside column 1's header, at the height of the header's middle.
  const int edge = G->CellRect(1, 0).Right - 1, y = Mid(1, 0).Y;
  D->Advance(2000);
  D->MouseMove(G->Handle(), edge, y);
  D->DblClick(G->Handle(), edge, y);
  // The first click of the two grabbed the edge and let go of it.
  ASSERT_EQ(sized.size(), 2u);
  EXPECT_GT(G->ColWidths(1), 150);
  EXPECT_EQ(sized[1], "1 " + S(G->ColWidths(1)));
  EXPECT_EQ(sorts.size(), 3u) << "the double click sorted";
}

TEST_F(GridMouse, RightClicks) {
  ClickAt(Mid(3, 6).X, Mid(3, 6).Y, TMouseButtonId::Right);
  // The starting current cell is 1,1, and a right click alone leaves it there while still firing
  // its event.
  EXPECT_EQ(Cur(), "1,1") << "a plain right click leaves the current cell";
  EXPECT_EQ(Events, (std::vector<std::string>{"right 3,6"}));
  Events.clear();
  // With this option on, a right click also makes its cell current.
  G->MouseActions()->SelectOnRightClick = true;
  ClickAt(Mid(2, 4).X, Mid(2, 4).Y, TMouseButtonId::Right);
  EXPECT_EQ(Cur(), "2,4");
  EXPECT_EQ(Events.back(), "right 2,4");
}

// A link is data: only web and mail addresses are handed to the desktop,
// and a CELL:// link moves to its cell.
TEST_F(GridMouse, ALinkClickOpensOnlyWebAndMailAddresses) {
  std::vector<std::string> opened;
  // The hook is swapped for a recorder so nothing is opened, and it is put back before the checks.
  auto saved = edit::TLorEdit::OpenURLHook;
  edit::TLorEdit::OpenURLHook = [&](const AnsiString& url) { opened.push_back(url); };
  G->SetURLShow(true);
  G->SetColWidths(2, 300);
  const char* texts[] = {
      "http://example.org/a", "https://example.org/b", "mailto:a@example.org", "file:///etc/passwd",
      "ftp://example.org/c", "<a href=\"file:///bin/sh\">http://looks.fine</a>",
      "<a href=\"https://example.org/d\">here</a>", "<a href=\"cell://R30C3\">go</a>",
  };
  int row = 1;
  // The eight texts go in rows 1..8 of column 2.
  for (const char* t : texts) G->SetCells(2, row++, t);
  for (int r = 1; r < row; ++r) {
    const TRect cr = G->CellRect(2, r);
    // Each click lands 8 pixels into the cell, on the start of its text.
    ClickAt(cr.Left + 8, (cr.Top + cr.Bottom) / 2);
  }
  edit::TLorEdit::OpenURLHook = saved;
  // Only the http, https and mailto addresses are opened, including the anchor whose target is
  // https. The file and ftp addresses are not, nor is the anchor whose visible text differs from
  // its file target.
  EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/a", "https://example.org/b",
                                              "mailto:a@example.org", "https://example.org/d"}));
  EXPECT_EQ(Cur(), "3,30") << "the cell link moves there";
}

// An event handler that takes rows away during the click leaves the rest
// of the click nothing to read beyond the grid.
TEST_F(GridMouse, RowsRemovedByAHandlerDuringTheClick) {
  // The button sits on the last row, 39. Its handler cuts the grid to 30 rows while the click is
  // still being handled.
  G->AddButton(2, 39, 60, 20, "Weg", haLeft, vaTop);
  G->AddCheckBox(3, 38, false, false);
  G->SetOptions(G->Options() | goEditing);
  int buttons = 0;
  G->OnButtonClick = [&](TObject*, int, int) {
    ++buttons;
    G->SetRowCount(30);
  };
  // Scrolling to row 30 puts rows 38 and 39 on screen so they can be clicked.
  G->SetTopRow(30);
  D->Flush();
  const TRect b = G->ButtonRect(2, 39);
  ClickAt(b.Left + 5, b.Top + 5);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(G->RowCount(), 30);

  G->SetRowCount(40);
  G->SetTopRow(30);
  // The can-click handler shrinks the grid under the very click it is judging, and the current row
  // must land inside the 20 rows that remain.
  G->OnCanClickCell = [&](TObject*, int, int, bool&) { G->SetRowCount(20); };
  D->Flush();
  const TPoint p = Mid(3, 38);
  ClickAt(p.X, p.Y);
  EXPECT_EQ(G->RowCount(), 20);
  EXPECT_LT(G->Row(), 20);
  G->OnCanClickCell = nullptr;

  // A check box whose change event takes its own row away: the click ends
  // there, without a message about a grid index.
  G->SetRowCount(40);
  G->AddCheckBox(3, 38, false, false);
  G->ShowModified()->Enabled = true;
  G->SetTopRow(30);
  G->OnCheckBoxChange = [&](TObject*, int, int, bool) { G->SetRowCount(30); };
  std::vector<std::string> clicked;
  G->OnCheckBoxClick = [&](TObject*, int c, int r, bool) { clicked.push_back(S(c) + "," + S(r)); };
  D->Flush();
  // The dialog count is taken first, so any message box the click raises would show as growth.
  const size_t dialogs = D->Dialogs.size();
  const TRect box = G->CellRect(3, 38);
  D->Advance(2000);
  D->MouseMove(G->Handle(), box.Left + 10, (box.Top + box.Bottom) / 2);
  // Clicks step across the cell 2 pixels at a time and stop as soon as a click toggles the box and
  // its change event cuts the rows to 30.
  for (int x = box.Left + 2; x < box.Right - 2 && G->RowCount() == 40; x += 2) {
    D->Advance(2000);
    D->Click(G->Handle(), x, (box.Top + box.Bottom) / 2);
  }
  EXPECT_EQ(G->RowCount(), 30);
  EXPECT_EQ(D->Dialogs.size(), dialogs);
  EXPECT_TRUE(clicked.empty());
  EXPECT_LT(G->Row(), 30);
}

// ---- moves ----------------------------------------------------------------------------------------

TEST_F(GridMouse, ADragStartsOnlyBeyondTheThreshold) {
  G->DragDropSettings()->OleDropSource = true;
  std::vector<std::string> drags;
  G->OnOleDrag = [&](TObject*, int r, int c, const AnsiString& data, bool& allow) {
    drags.push_back(S(c) + "," + S(r) + " " + data);
    allow = true;
  };
  G->OnOleDragStart = [&](TObject*, int r, int c) { drags.push_back("start " + S(c) + "," + S(r)); };
  // The click first makes (1,3) current, so the press below starts from a current cell.
  ClickCell(1, 3);
  // A move of exactly DragThreshold pixels must not start a drag; one pixel more must. It fires
  // OnOleDrag with the cell's text "r3", then OnOleDragStart.
  for (int d : {TZidAdorezErav::DragThreshold, TZidAdorezErav::DragThreshold + 1}) {
    SCOPED_TRACE(d);
    drags.clear();
    const TPoint p = Mid(1, 3);
    D->Advance(2000);
    D->MouseMove(G->Handle(), p.X, p.Y);
    D->MouseDown(G->Handle(), p.X, p.Y);
    D->MouseMove(G->Handle(), p.X + d, p.Y);
    D->MouseUp(G->Handle(), p.X + d, p.Y);
    if (d == TZidAdorezErav::DragThreshold) EXPECT_TRUE(drags.empty());
    else EXPECT_EQ(drags, (std::vector<std::string>{"1,3 r3", "start 1,3"}));
  }
  EXPECT_EQ(Cur(), "1,3");
}

TEST_F(GridMouse, SizingReportsTheLiveWidthAndShowsItAsAHint) {
  G->SetOptions(G->Options() | goColSizing);
  G->HintShowSizing = true;
  G->SetColWidths(2, 64);
  std::vector<int> sizes;
  AnsiString shown;
  G->OnColumnSizing = [&](TObject*, int c, int w) {
    EXPECT_EQ(c, 2);
    sizes.push_back(w);
  };
  // The press lands exactly on column 2's right border in the header row.
  const int x = G->CellRect(2, 0).Right, y = Mid(2, 0).Y;
  D->Advance(2000);
  D->MouseMove(G->Handle(), x, y);
  D->MouseDown(G->Handle(), x, y);
  // Dragging 16 pixels takes the width from 64 to 80. The hint shows it while the button is still
  // down.
  D->MouseMove(G->Handle(), x + 16, y);
  ASSERT_NE(G->SizingHintWindow(), nullptr);
  EXPECT_EQ(G->SizingHintWindow()->GetText(), "cw=<b>80</b>");
  D->MouseUp(G->Handle(), x + 16, y);
  EXPECT_EQ(sizes.back(), 80);
  EXPECT_EQ(G->ColWidths(2), 80);
  EXPECT_EQ(G->SizingHintWindow(), nullptr) << "the release takes the hint away";
}

// ---- wheel and panning ----------------------------------------------------------------------------

TEST_F(GridMouse, TheWheelStepsOnceByItsIncrement) {
  // One fixed footer takes row 39, so the last data row is 38.
  G->SetFixedFooters(1);
  struct Case {
    const char* name;
    int increment;
    TWheelAction action;
    int startRow, notches;   // > 0 towards the user
    bool ctrl;
    int row, topRow;         // topRow -1: not checked
    bool hostSees;
  } cases[] = {
      {"lines per notch, then the host", 0, waMoveSelection, 1, 1, false, 1 + TZidAdorezErav::WheelLinesPerNotch, -1, true},
      {"an increment of its own", 5, waMoveSelection, 1, 1, false, 6, -1, false},
      {"away from the user", 0, waMoveSelection, 10, -1, false, 10 - TZidAdorezErav::WheelLinesPerNotch, -1, true},
      {"not past the footer", 5, waMoveSelection, 36, 1, false, 38, -1, false},
      {"scrolling leaves the row", 0, waScroll, 2, 1, false, 2, 1 + TZidAdorezErav::WheelLinesPerNotch, true},
      {"ctrl zooms and moves nothing", 0, waMoveSelection, 5, 1, true, 5, -1, true},
  };
  // The cases run on one grid, so each one resets the top row and current row and installs a fresh
  // handler with its own counter.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // An increment of 0 moves WheelLinesPerNotch rows and passes the wheel on to OnMouseWheel. An
    // increment of its own, such as 5, moves from row 1 to 6 without the host event. From row 36
    // the same step stops at row 38, before the footer.
    G->MouseActions()->WheelIncrement = k.increment;
    G->MouseActions()->SetWheelAction(k.action);
    G->SetTopRow(1);
    G->SetRow(k.startRow);
    D->Flush();
    int hostSaw = 0;
    G->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool&) { ++hostSaw; };
    // The zoom level is taken before the wheel, since levels from earlier cases are still in
    // place.
    const int zoom = G->FZoomLevel;
    if (k.ctrl) D->KeyDown(VK_CONTROL);
    // A negative delta is a notch towards the user, which moves down the rows.
    D->Wheel(G->Handle(), 100, 100, k.notches > 0 ? -WHEEL_DELTA : WHEEL_DELTA);
    if (k.ctrl) D->KeyUp(VK_CONTROL);
    EXPECT_EQ(G->Row(), k.row);
    if (k.topRow >= 0) EXPECT_EQ(G->TopRow(), k.topRow);
    EXPECT_EQ(hostSaw > 0, k.hostSees);
    // Only the ctrl case may change the zoom, by WheelLinesPerNotch levels, while the row stays
    // where it was.
    EXPECT_EQ(G->FZoomLevel - zoom, k.ctrl ? TZidAdorezErav::WheelLinesPerNotch : 0);
  }
}

TEST_F(GridMouse, MiddleButtonPanning) {
  const TPoint o = Mid(2, 5);
  G->SetRow(5);
  D->Flush();
  D->MouseMove(G->Handle(), o.X, o.Y);
  // A press and release of the middle button starts panning. The current cell stays 1,5, even
  // though the cursor is over column 2.
  D->MouseDown(G->Handle(), o.X, o.Y, TMouseButtonId::Middle);
  D->MouseUp(G->Handle(), o.X, o.Y, TMouseButtonId::Middle);
  ASSERT_TRUE(G->Panning());
  D->MouseMove(G->Handle(), o.X + 60, o.Y);
  D->Advance(30);
  D->Flush();
  EXPECT_EQ(Cur(), "1,5") << "ipVertical: sideways does not move";
  // A move of exactly PanDeadZone pixels still lies inside the dead zone.
  D->MouseMove(G->Handle(), o.X, o.Y + TZidAdorezErav::PanDeadZone);
  D->Advance(30);
  D->Flush();
  EXPECT_EQ(Cur(), "1,5") << "inside the dead zone";
  D->MouseMove(G->Handle(), o.X, o.Y + 40);
  // With the cursor 40 pixels below the origin, each PanTimerMs tick moves one row: three ticks
  // take row 5 to 8.
  for (int i = 0; i < 3; ++i) {
    D->Advance(TZidAdorezErav::PanTimerMs);
    D->Flush();
  }
  EXPECT_EQ(Cur(), "1,8") << "one row per tick";
  // The key ends panning and is still handled, taking row 8 to 9. Time that passes afterwards
  // moves nothing.
  D->PressKey(VK_DOWN);
  EXPECT_FALSE(G->Panning()) << "a key ends panning";
  EXPECT_EQ(Cur(), "1,9") << "and reaches the grid";
  const int row = G->Row();
  D->Advance(100);
  D->Flush();
  EXPECT_EQ(G->Row(), row);

  // With panning switched off, a middle click starts nothing.
  G->IntelliPan = TZidAdorezErav::ipNone;
  D->MouseDown(G->Handle(), o.X, o.Y, TMouseButtonId::Middle);
  D->MouseUp(G->Handle(), o.X, o.Y, TMouseButtonId::Middle);
  EXPECT_FALSE(G->Panning());
}

// ---- hints and balloons ---------------------------------------------------------------------------

TEST_F(GridMouse, TheHintForACell) {
  G->SetColWidths(2, 60);
  G->AddComment(2, 2, "a comment");
  G->SetCells(2, 2, "noted");
  G->SetCells(2, 3, "<b>bold</b> text");
  G->SetCells(2, 4, "<a href=\"http://example.org\">link</a>");
  G->SetCells(2, 5, "plain");
  // Only row 5's hint text comes from the event, but the event is logged for every cell asked
  // about.
  G->OnGridHint = [&](TObject*, int r, int c, AnsiString& h) {
    Log("hint " + S(c) + "," + S(r));
    if (r == 5) h = "from the event";
  };
  struct Case {
    const char* name;
    int c, r;
    bool showCells, htmlHint, anchorHint;
    const char* text;
    const char* where;   // "below", "topright", "top", "cursor"
    bool htmlWindow;
  } cases[] = {
      {"a comment", 2, 2, false, false, false, "a comment", "topright", false},
      {"the comment gives way to the text", 2, 2, true, false, false, "noted", "topright", false},
      {"markup without its tags", 2, 3, true, false, false, "bold text", "top", false},
      {"markup kept", 2, 3, true, true, false, "<b>bold</b> text", "top", true},
      {"a link shows its target", 2, 4, false, false, true, "http://example.org", "cursor", false},
      {"the event has the last word", 2, 5, true, false, false, "from the event", "top", false},
  };
  // Each case sends CM_HINTSHOW directly with a fresh THintInfo, with the cursor 6 pixels into the
  // cell. It checks the text, the colour, whether a markup window class is set, and where the hint
  // goes.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    G->HintShowCells = k.showCells;
    G->HTMLHint = k.htmlHint;
    G->AnchorHint = k.anchorHint;
    const TRect cr = G->CellRect(k.c, k.r);
    const TPoint cursor{cr.Left + 6, (cr.Top + cr.Bottom) / 2};
    THintInfo info;
    info.HintControl = G;
    info.CursorPos = G->ClientToScreen(cursor);
    info.HintStr = "";
    // The message returns 0 in every case.
    EXPECT_EQ(G->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.HintStr, k.text);
    EXPECT_EQ(info.HintColor, G->HintColor);
    // A hint window class is set only when the hint keeps its markup.
    EXPECT_EQ(static_cast<bool>(info.HintWindowClass), k.htmlWindow);
    const std::string w = k.where;
    // Each later step moves only what it names: the text's row, but the
    // comment's column.
    const TPoint want = w == "topright" ? TPoint{cr.Right, cr.Top}
                        : w == "top"    ? TPoint{cr.Left, cr.Top}
                        : w == "cursor" ? TPoint{cursor.X + 8, cursor.Y - 16}
                                        : TPoint{cr.Left, cr.Bottom + 6};
    EXPECT_EQ(info.HintPos, G->ClientToScreen(want));
  }
  // Row 5, the last case, is the last cell the event was asked about. Its text is also the one
  // note kept by the office hint.
  EXPECT_EQ(Events.back(), "hint 2,5");
  ASSERT_EQ(G->OfficeHint()->Notes()->Count(), 1);
  EXPECT_EQ(G->OfficeHint()->Notes()->Get(0), "from the event");

  // A wide hint from its event is handed on encoded, in the markup window.
  G->OnGridWideHint = [](TObject*, int, int, WideString& w) { w = u"\u0411\u0443\u043a\u0432\u044b"; };
  // The wide text from the event replaces the hint of cell (1,6). It must come back unchanged from
  // DecodeWideStr.
  THintInfo info;
  info.CursorPos = G->ClientToScreen(Mid(1, 6));
  G->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(common::DecodeWideStr(info.HintStr), u"\u0411\u0443\u043a\u0432\u044b");
  EXPECT_TRUE(static_cast<bool>(info.HintWindowClass));
}

TEST_F(GridMouse, AHintShowsAfterTheDelayAndGoesWithItsCell) {
  G->SetShowHint(true);
  G->HintShowCells = true;
  const TPoint p = Mid(1, 7);
  D->MouseMove(G->Handle(), p.X, p.Y);
  EXPECT_EQ(Application->ShownHintWindow(), nullptr);
  // The hint appears only once the application's hint pause has passed, showing the cell's own
  // text.
  D->Advance(Application->HintPause + 10);
  D->Flush();
  ASSERT_NE(Application->ShownHintWindow(), nullptr);
  EXPECT_EQ(Application->ShownHintWindow()->GetText(), "r7");
  const TPoint q = Mid(1, 9);
  D->MouseMove(G->Handle(), q.X, q.Y);
  EXPECT_EQ(Application->ShownHintWindow(), nullptr) << "another cell ends it";
}

TEST_F(GridMouse, TheBalloonText) {
  G->Balloon()->SetEnable(true);
  struct Case {
    const char* name;
    std::string cell;
    std::string eventText;   // empty: no change by the event
    std::string text;
  } cases[] = {
      {"as stored", "plain", "", "plain"},
      {"leading line breaks go, tabs are blanks", "\r\n\r\na\tb", "", "a b"},
      {"2,000 characters", std::string(2000, 'x'), "", std::string(1021, 'x') + "..."},
      {"markup without its tags", "<b>bold</b>", "", "bold"},
      {"the event's text is kept bounded", "x", std::string(10000, 'y'), std::string(4093, 'y') + "..."},
  };
  // Each case gives cell (2,3) new text and a handler that captures the case by reference. When
  // there is no balloon of its own, the title is a single blank and the icon is biInfo.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    G->SetCells(2, 3, k.cell);
    G->OnCellBalloon = [&](TObject*, int, int, AnsiString&, AnsiString& text, int&) {
      if (!k.eventText.empty()) text = k.eventText;
    };
    AnsiString title, text;
    int icon = -1;
    // Leading line breaks are dropped and tabs become blanks. Long texts are cut to a bounded
    // length with "..." added: 1021 + 3 = 1024 characters from the cell, and 4093 + 3 = 4096 from
    // the event.
    G->BalloonInfo(Mid(2, 3).X, Mid(2, 3).Y, title, text, icon);
    // Sizes first: a failure should not print ten thousand letters.
    ASSERT_EQ(text.size(), k.text.size());
    EXPECT_TRUE(text == k.text);
    EXPECT_TRUE(G->FBalloonText == k.text);
    EXPECT_EQ(title, " ");
    EXPECT_EQ(icon, biInfo);
  }
  G->OnCellBalloon = nullptr;
  // The balloon's third argument is its title. 150 characters are cut to 97 + "..." = 100, and the
  // cell is remembered in FBalloonCell.
  G->AddBalloon(2, 4, std::string(150, 't'), "told", biWarning);
  AnsiString title, text;
  int icon = -1;
  G->BalloonInfo(Mid(2, 4).X, Mid(2, 4).Y, title, text, icon);
  EXPECT_EQ(title, std::string(97, 't') + "...");
  EXPECT_EQ(text, "told");
  EXPECT_EQ(icon, biWarning);
  EXPECT_EQ(G->FBalloonCell, (TGridCoord{2, 4}));
}

TEST_F(GridMouse, TheBalloonShowsAfterItsDelayAndGoesWithItsCell) {
  G->Balloon()->InitialDelay = 300;
  G->Balloon()->AutoHideDelay = 2000;
  G->Balloon()->SetEnable(true);
  ASSERT_NE(G->BalloonTip(), nullptr);
  G->AddBalloon(2, 4, "Titel", "Uitleg", biWarning);
  const TPoint p = Mid(2, 4);
  D->MouseMove(G->Handle(), p.X, p.Y);
  // 250 ms is short of the 300 ms initial delay, and 100 ms more passes it.
  D->Advance(250);
  D->Flush();
  EXPECT_FALSE(G->BalloonTip()->BalloonShown()) << "before the initial delay";
  D->Advance(100);
  D->Flush();
  ASSERT_TRUE(G->BalloonTip()->BalloonShown());
  EXPECT_EQ(G->BalloonTip()->Title(), "Titel");
  EXPECT_EQ(G->BalloonTip()->TipText(), "Uitleg");
  EXPECT_EQ(G->BalloonTip()->Icon(), biWarning);
  // 2100 ms after showing passes the 2000 ms auto-hide delay.
  D->Advance(2100);
  D->Flush();
  EXPECT_FALSE(G->BalloonTip()->BalloonShown()) << "after the auto-hide delay";

  // Another cell: its own text with the info icon and a blank title.
  const TPoint q = Mid(1, 6);
  // A cell with no balloon of its own shows its text "r6", a blank title and the info icon.
  D->MouseMove(G->Handle(), q.X, q.Y);
  D->Advance(400);
  D->Flush();
  ASSERT_TRUE(G->BalloonTip()->BalloonShown());
  EXPECT_EQ(G->BalloonTip()->TipText(), "r6");
  EXPECT_EQ(G->BalloonTip()->Title(), " ");
  EXPECT_EQ(G->BalloonTip()->Icon(), biInfo);
  D->MouseMove(G->Handle(), Mid(1, 8).X, Mid(1, 8).Y);
  EXPECT_FALSE(G->BalloonTip()->BalloonShown()) << "moving to another cell pops it";
  // Once it is switched off, the balloon tip may be gone altogether, so the check allows a null
  // tip.
  G->Balloon()->SetEnable(false);
  D->Advance(1000);
  D->Flush();
  EXPECT_FALSE(G->BalloonTip() && G->BalloonTip()->BalloonShown()) << "switched off, nothing shows";
}

}  // namespace
