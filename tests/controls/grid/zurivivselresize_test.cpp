// The selection-resize handle under the headless mouse: the press copies the
// selection, the drag stretches it, the release fills the stretched
// selection from the copy; the events report both rectangles, undo takes the
// filled cells back, and the handle is hit where it is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Clipbrd.h"
#include "host/forms/Forms.h"
#include "tests/controls/grid/mousegrid.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

std::string S(int v) { return std::to_string(v); }
std::string R(const TGridRect& s) { return S(s.Left) + "," + S(s.Top) + "-" + S(s.Right) + "," + S(s.Bottom); }

// Columns 1 to 4 of rows 2 and 3 hold text, rows 4 to 6 are empty.
const char* const Seed = "a,b,1,x/c,d,2,y/,,,/,,,/,,,";

class SelectionResize : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = testsupport::MouseGrid(Form, 80);
    G->SelectionRectangle = true;
    G->SelectionResizer = true;
    G->HideFocusRect = true;
    G->OnSelectionResize = [&](TObject*, const TGridRect& o, const TGridRect& n) {
      Events.push_back("resize " + R(o) + " > " + R(n) + " " + Cell(n.Right, n.Bottom));
    };
    G->OnSelectionResized = [&](TObject*, const TGridRect& o, const TGridRect& n) {
      Events.push_back("resized " + R(o) + " > " + R(n) + " " + Cell(n.Right, n.Bottom));
    };
    Form->Show();
    D->Flush();
    G->SetFocus();
    D->Flush();
  }
  void SeedCells() {
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 10; ++r) G->SetCells(c, r, "");
    const char* rows[2][4] = {{"a", "b", "1", "x"}, {"c", "d", "2", "y"}};
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) G->SetCells(c + 1, r + 2, rows[r][c]);
  }
  std::string Cell(int c, int r) { return G->Cells(c, r); }
  // Columns 1 to 4 of rows 2 to 6.
  std::string Region() {
    std::string out;
    for (int r = 2; r <= 6; ++r) {
      if (r > 2) out += "/";
      for (int c = 1; c <= 4; ++c) out += (c > 1 ? "," : "") + Cell(c, r);
    }
    return out;
  }
  TPoint Mid(int c, int r) {
    const TRect cr = G->CellRect(c, r);
    return TPoint{(cr.Left + cr.Right) / 2, (cr.Top + cr.Bottom) / 2};
  }
  // Two pixels inside the bottom-right corner of the selection's last cell.
  TPoint HandlePoint() {
    const TGridRect s = G->Selection();
    const TRect cr = G->CellRect(s.Right, s.Bottom);
    return TPoint{cr.Right - 2, cr.Bottom - 2};
  }
  // Press at p, move through the cells given, release on the last.
  void Drag(TPoint p, const std::vector<TPoint>& through) {
    D->Advance(2000);
    D->MouseMove(G->Handle(), p.X, p.Y);
    D->MouseDown(G->Handle(), p.X, p.Y);
    for (const TPoint& c : through) D->MouseMove(G->Handle(), Mid(c.X, c.Y).X, Mid(c.X, c.Y).Y);
    const TPoint last = Mid(through.back().X, through.back().Y);
    D->MouseUp(G->Handle(), last.X, last.Y);
  }
  TZidAdorezErav* G = nullptr;
  std::vector<std::string> Events;
};

TEST_F(SelectionResize, TheDragStretchesTheSelectionAndTheReleaseFillsIt) {
  struct Case {
    const char* name;
    TGridRect from;
    std::vector<TPoint> through;
    bool editing, always, smart;
    const char* sel;
    const char* cells;
  } cases[] = {
      {"a row stretched down repeats the row", {1, 2, 2, 2}, {{2, 3}, {2, 4}}, true, false, true, "1,2-2,4",
       "a,b,1,x/a,b,2,y/a,b,,/,,,/,,,"},
      {"a column stretched right repeats the column", {1, 2, 1, 3}, {{2, 3}}, true, false, true, "1,2-2,3",
       "a,a,1,x/c,c,2,y/,,,/,,,/,,,"},
      {"without the smart clipboard only the original is pasted back", {1, 2, 2, 2}, {{2, 4}}, true, false, false,
       "1,2-2,4", Seed},
      {"a block of two rows is not repeated", {1, 2, 2, 3}, {{2, 6}}, true, false, true, "1,2-2,6", Seed},
      {"one cell both ways fills every cell", {1, 2, 1, 2}, {{2, 4}}, true, false, true, "1,2-2,4",
       "a,a,1,x/a,a,2,y/a,a,,/,,,/,,,"},
      {"two numbers down make a series", {3, 2, 3, 3}, {{3, 6}}, true, false, true, "3,2-3,6",
       "a,b,1,x/c,d,2,y/,,3,/,,4,/,,5,"},
      {"away and back to the original changes nothing", {1, 2, 2, 3}, {{3, 5}, {2, 3}}, true, false, false,
       "1,2-2,3", Seed},
      {"without editing the cells stay", {1, 2, 2, 2}, {{2, 4}}, false, false, false, "1,2-2,4", Seed},
      {"without editing but always pasting", {1, 2, 2, 2}, {{2, 4}}, false, true, true, "1,2-2,4",
       "a,b,1,x/a,b,2,y/a,b,,/,,,/,,,"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SeedCells();
    G->SetOptions(k.editing ? G->Options() | goEditing : G->Options() & ~goEditing);
    G->Navigation()->AllowClipboardAlways = k.always;
    G->Navigation()->AllowSmartClipboard = k.smart;
    G->SetSelection(k.from);
    std::string before[10][5];
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 5; ++c) before[r][c] = Cell(c, r);
    Events.clear();
    Drag(HandlePoint(), k.through);
    EXPECT_FALSE(G->SelectionResizing());
    EXPECT_EQ(R(G->Selection()), k.sel);
    EXPECT_EQ(Region(), k.cells);
    // Both events report both rectangles; the first comes before the fill,
    // the second after it.
    const TGridRect now = G->Selection();
    const std::string rects = R(k.from) + " > " + k.sel + " ";
    EXPECT_EQ(Events, (std::vector<std::string>{"resize " + rects + before[now.Bottom][now.Right],
                                                "resized " + rects + Cell(now.Right, now.Bottom)}));
  }
  // The press put the original on the clipboard.
  EXPECT_EQ(std::string(Clipboard()->AsText()), "a\tb");
}

TEST_F(SelectionResize, OnlyAPressOnTheHandleResizes) {
  SeedCells();
  G->SetOptions(G->Options() | goEditing);
  const TGridRect from{1, 2, 2, 2};
  struct Case {
    const char* name;
    bool resizer, rectangle;
    int dx, dy;   // from the cell's bottom-right corner
    bool resizes;
  } cases[] = {
      {"inside the square", true, true, -6, -6, true},
      {"left of the square", true, true, -7, -2, false},
      {"above the square", true, true, -2, -7, false},
      {"without the handle", false, true, -2, -2, false},
      {"without the frame", true, false, -2, -2, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    G->SelectionResizer = k.resizer;
    G->SelectionRectangle = k.rectangle;
    G->SetSelection(from);
    Events.clear();
    const TRect corner = G->CellRect(2, 2);
    Drag(TPoint{corner.Right + k.dx, corner.Bottom + k.dy}, {{2, 4}});
    EXPECT_EQ(!Events.empty(), k.resizes);
    if (k.resizes) EXPECT_EQ(R(G->Selection()), "1,2-2,4");
    else EXPECT_NE(R(G->Selection()), "1,2-2,4") << "a plain drag from (2, 2) does not span column 1";
  }
}

TEST_F(SelectionResize, UndoTakesTheFilledCellsBack) {
  auto* undo = New<TZurIvivUndoRedo>(Form);
  G->SetUndoRedo(undo);
  SeedCells();
  undo->Reset();
  G->SetOptions(G->Options() | goEditing);
  G->Navigation()->AllowSmartClipboard = true;
  G->SetSelection(TGridRect{1, 2, 2, 2});
  Drag(HandlePoint(), {{2, 5}});
  EXPECT_EQ(Region(), "a,b,1,x/a,b,2,y/a,b,,/a,b,,/,,,");
  ASSERT_TRUE(undo->CanUndo());
  while (undo->CanUndo()) undo->Undo();
  EXPECT_EQ(Region(), Seed);
}

// A read-only cell takes editing off the grid while it is current and the
// grid remembers to give it back; a resize ending on such a cell must not
// make the grid forget.
TEST_F(SelectionResize, EndingOnAReadOnlyCellKeepsTheGridEditable) {
  SeedCells();
  G->SetOptions(G->Options() | goEditing);
  G->OnCanEditCell = [](TObject*, int r, int c, bool& can) { can = can && !(c == 1 && r == 4); };
  G->SetSelection(TGridRect{1, 2, 1, 3});
  Drag(HandlePoint(), {{1, 4}});
  EXPECT_EQ(R(G->Selection()), "1,2-1,4");
  EXPECT_EQ(Cell(1, 4), "") << "read-only";
  D->Advance(2000);
  D->Click(G->Handle(), Mid(1, 6).X, Mid(1, 6).Y);
  EXPECT_NE(G->Options() & goEditing, 0u) << "an editable cell is current again";
}

// A release the grid never saw (the window lost the mouse) leaves the resize
// unfinished; the next press is a press of its own, not the end of it.
TEST_F(SelectionResize, APressAfterALostReleaseIsNoResize) {
  SeedCells();
  G->SetOptions(G->Options() | goEditing);
  G->Navigation()->AllowSmartClipboard = true;
  G->SetSelection(TGridRect{1, 2, 2, 2});
  const TPoint h = HandlePoint();
  D->MouseMove(G->Handle(), h.X, h.Y);
  D->MouseDown(G->Handle(), h.X, h.Y);
  ASSERT_TRUE(G->SelectionResizing());
  G->SetSelection(TGridRect{1, 4, 2, 6});
  D->Advance(2000);
  D->MouseMove(G->Handle(), Mid(4, 8).X, Mid(4, 8).Y);
  D->Click(G->Handle(), Mid(4, 8).X, Mid(4, 8).Y);
  EXPECT_FALSE(G->SelectionResizing());
  EXPECT_TRUE(Events.empty());
  EXPECT_EQ(Region(), Seed);
}

TEST_F(SelectionResize, TheHandleIsHitWhereItIsDrawn) {
  G->SetSelection(TGridRect{1, 2, 2, 3});
  const TRect corner = G->CellRect(2, 3);
  auto shot = [&](bool handle) {
    G->SelectionResizer = handle;
    G->Invalidate();
    D->Flush();
    std::vector<DWORD> px;
    for (int y = corner.Bottom - 12; y < corner.Bottom + 2; ++y)
      for (int x = corner.Right - 12; x < corner.Right + 2; ++x) px.push_back(D->Pixel(G->Handle(), x, y));
    return px;
  };
  const std::vector<DWORD> without = shot(false), with = shot(true);
  int drawn = 0;
  for (int y = corner.Bottom - 12, i = 0; y < corner.Bottom + 2; ++y)
    for (int x = corner.Right - 12; x < corner.Right + 2; ++x, ++i) {
      if (with[size_t(i)] == without[size_t(i)]) continue;
      ++drawn;
      EXPECT_TRUE(G->OnSelectionHandle(x, y)) << x << "," << y << " is drawn but not hit";
    }
  EXPECT_GT(drawn, 4);
  EXPECT_TRUE(G->OnSelectionHandle(corner.Right - 1, corner.Bottom - 1));
  EXPECT_FALSE(G->OnSelectionHandle(corner.Right - 1, corner.Bottom)) << "the next row";
  // Scrolled out of view, the corner has no handle.
  G->SetTopRow(10);
  EXPECT_FALSE(G->OnSelectionHandle(corner.Right - 1, corner.Bottom - 1));
}

}  // namespace
