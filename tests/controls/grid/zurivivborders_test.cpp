// What the grid paints around a cell's text, probed on a headless form: the
// cell borders and their events, the row indicator, hovered and pressed
// headers, tree lines, the background picture, the lines of flat fixed right
// columns; the progress bar's colours as the adders give them; and formats
// the user got wrong, which never break a paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

class GridAround : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(30, 30, 460, 300);
    Grid = New<TZidAdorezErav>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 440, 280);
    Grid->SetColCount(4);
    Grid->SetRowCount(8);
    Grid->SetLook(glStandard);
    for (int c = 1; c < 4; ++c) Grid->SetColWidths(c, 100);
    Form->Show();
    D->Flush();
  }
  void Repaint() {
    Grid->Invalidate();
    D->Flush();
  }
  DWORD At(int x, int y) { return D->Pixel(Grid->Handle(), x, y); }
  int Count(TRect r, DWORD c) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += At(x, y) == c;
    return n;
  }
  TZidAdorezErav* Grid = nullptr;
};

std::unique_ptr<TBitmap> Solid(int w, int h, TColor c) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h);
  b->GetCanvas()->Brush->SetColor(c);
  b->GetCanvas()->FillRect(TRect{0, 0, w, h});
  return b;
}

// ---- formats ---------------------------------------------------------------------------------------------------

TEST_F(GridAround, BadFormatsShowThePlainValueAndPaintGoesOn) {
  Grid->OnGetFloatFormat = [](TObject*, int, int, bool&, AnsiString&) {};
  struct Case {
    const char* Format;
    const char* Cell;
    const char* Shows;
  } cases[] = {
      {"%.1f", "2.25", "2.3"},       // a sound format still formats
      {"%d stuks", "7", "7 stuks"},
      {"%.2f %s", "2.5", "2.5"},     // an argument short
      {"%d", "2.5", "2.5"},          // not a whole number
      {"%q", "3", "3"},              // no such conversion
      {"%s", "3", "3"},              // a string conversion for a number
  };
  const char savedSep = DecimalSeparator;
  DecimalSeparator = '.';
  for (const Case& c : cases) {
    Grid->FloatFormat = c.Format;
    Grid->SetCells(1, 1, c.Cell);
    EXPECT_EQ(Grid->GetFormattedCell(1, 1), c.Shows) << c.Format;
    Repaint();   // the paint asks for the same text
  }
  DecimalSeparator = savedSep;
}

TEST_F(GridAround, GroupCountFollowsItsFormatOrFallsBackToTheNumber) {
  for (int r = 1; r < 8; ++r) Grid->SetCells(1, r, "g" + std::to_string(r));
  Grid->AddNode(1, 5);
  Grid->Grouping()->ShowGroupCount = true;
  struct Case {
    const char* Format;
    const char* Shows;
  } cases[] = {
      {"", "g1 (4)"},
      {" [%d]", "g1 [4]"},
      {" %s %s", "g14"},   // a bad format gives the bare count
      {" %z", "g14"},
  };
  for (const Case& c : cases) {
    Grid->Grouping()->GroupCountFormat = c.Format;
    EXPECT_EQ(Grid->Cells(1, 1), c.Shows) << '"' << c.Format << '"';
    Repaint();
  }
  EXPECT_EQ(Grid->Cells(2, 1), "") << "only column 1 counts";
  EXPECT_EQ(Grid->Cells(1, 2), "g2") << "only node rows count";
}

// ---- progress colours ------------------------------------------------------------------------------------------

TEST_F(GridAround, ProgressBarsTakeTheirColoursAsTheAddersNameThem) {
  Grid->SetRowHeights(1, 24);
  Grid->SetRowHeights(2, 24);
  Grid->SetFloats(1, 1, 50);
  Grid->SetFloats(1, 2, 50);
  Grid->SetCells(1, 1, "50");
  Grid->SetCells(1, 2, "50");
  // Bar colour and the colour of the text on it; the font colour is no fill.
  Grid->AddProgress(1, 1, clBlue, clWhite);
  // Bar, rest, text on bar, text on rest.
  Grid->AddProgressEx(1, 2, clBlue, clLime, clWhite, clBlack);
  Repaint();
  D->SavePng(Grid->Handle(), testing::TempDir() + "progress_colours.png");
  struct Case {
    int Row;
    DWORD Bar, Rest, Absent;
  } cases[] = {
      {1, ColorToRGB(clBlue), ColorToRGB(clBlue) ^ 0xFFFFFF, ColorToRGB(clWhite)},
      {2, ColorToRGB(clBlue), ColorToRGB(clLime), ColorToRGB(clWhite)},
  };
  for (const Case& c : cases) {
    const TRect rc = Grid->CellRect(1, c.Row);
    const TRect bar{rc.Left + 4, rc.Top + 5, rc.Left + 14, rc.Bottom - 5};
    const TRect rest{rc.Right - 14, rc.Top + 5, rc.Right - 5, rc.Bottom - 5};
    EXPECT_EQ(Count(bar, c.Bar), bar.Width() * bar.Height()) << "row " << c.Row << ": the bar";
    EXPECT_EQ(Count(rest, c.Rest), rest.Width() * rest.Height()) << "row " << c.Row << ": the rest";
    EXPECT_EQ(Count(rest, c.Absent), 0) << "row " << c.Row << ": the text colour fills nothing";
    // The text on the bar (left half) is in the text colour.
    EXPECT_GT(Count(TRect{rc.Left + 2, rc.Top + 2, rc.Left + rc.Width() / 2, rc.Bottom - 2}, ColorToRGB(clWhite)),
              3)
        << "row " << c.Row;
  }
}

// ---- borders ---------------------------------------------------------------------------------------------------

TEST_F(GridAround, BordersComeFromTheHookAndThePensFromTheirEvent) {
  std::vector<std::pair<int, int>> asked;
  Grid->OnGetCellBorder = [&](TObject*, int aRow, int aCol, TPen* pen, TCellBorders& b) {
    asked.emplace_back(aCol, aRow);
    if (aCol == 2 && aRow == 3) {
      b = cbLeft | cbRight | cbTop | cbBottom;
      pen->SetColor(clRed);
    }
  };
  Grid->OnGetCellBorderProp = [&](TObject*, int aRow, int aCol, TPen*, TPen*, TPen*, TPen* bottom) {
    if (aCol == 2 && aRow == 3) bottom->SetColor(clBlue);
  };
  Repaint();
  D->SavePng(Grid->Handle(), testing::TempDir() + "cell_borders.png");
  const TRect rc = Grid->CellRect(2, 3);
  const int midY = (rc.Top + rc.Bottom) / 2, midX = (rc.Left + rc.Right) / 2;
  // The frame lies just inside the grid lines around the cell.
  EXPECT_EQ(At(rc.Left, midY), ColorToRGB(clRed)) << "left";
  EXPECT_EQ(At(rc.Right - 2, midY), ColorToRGB(clRed)) << "right";
  EXPECT_EQ(At(midX, rc.Top), ColorToRGB(clRed)) << "top";
  EXPECT_EQ(At(midX, rc.Bottom - 2), ColorToRGB(clBlue)) << "bottom, with its own pen";
  EXPECT_EQ(At(midX, rc.Bottom - 1), ColorToRGB(Grid->GridLineColor())) << "the grid line stays";
  EXPECT_EQ(Count(Grid->CellRect(2, 5), ColorToRGB(clBlue)), 0) << "other cells keep theirs";
  // The event names the real column: hide column 1 and the same cell moves.
  asked.clear();
  Grid->HideColumn(1);
  Repaint();
  const TRect moved = Grid->CellRect(1, 3);
  EXPECT_EQ(At(moved.Left, (moved.Top + moved.Bottom) / 2), ColorToRGB(clRed));
  EXPECT_NE(std::find(asked.begin(), asked.end(), std::pair{2, 3}), asked.end());
}

TEST_F(GridAround, GroupingUnderlinesNodeRows) {
  for (int r = 1; r < 8; ++r) Grid->SetCells(1, r, "g" + std::to_string(r));
  Grid->AddNode(2, 3);
  Grid->Grouping()->HeaderUnderline = true;
  Grid->Grouping()->HeaderLineColor = clRed;
  Repaint();
  const TRect node = Grid->CellRect(2, 2), plain = Grid->CellRect(2, 3), first = Grid->CellRect(0, 2);
  int thick = 0;
  for (int y = node.Top; y < node.Bottom; ++y) thick += At(node.Left + 20, y) == ColorToRGB(clRed);
  EXPECT_EQ(thick, 2) << "a line two pixels wide";
  EXPECT_EQ(At(node.Left + 20, node.Bottom - 2), ColorToRGB(clRed)) << "at the bottom";
  EXPECT_EQ(Count(plain, ColorToRGB(clRed)), 0) << "a child row has none";
  EXPECT_EQ(Count(TRect{first.Left, first.Top, first.Right - 4, first.Bottom}, ColorToRGB(clRed)), 0)
      << "column 0 keeps its node button";
}

// ---- row indicator ---------------------------------------------------------------------------------------------

TEST_F(GridAround, RowIndicatorFollowsTheCurrentRow) {
  auto pic = Solid(8, 6, clRed);
  pic->GetCanvas()->SetPixel(0, 5, clWhite);   // the corner: the transparent colour
  Grid->SetRowIndicator(pic.get());
  Grid->FocusCell(1, 3, true);
  for (TVAlignment v : {vtaTop, vtaCenter, vtaBottom}) {
    Grid->VAlignment = v;
    Repaint();
    const TRect rc = Grid->CellRect(0, 3);
    const int top = v == vtaTop ? rc.Top : v == vtaCenter ? rc.Top + (rc.Height() - 6) / 2 : rc.Bottom - 6;
    EXPECT_EQ(At(rc.Left + 2 + 4, top + 2), ColorToRGB(clRed)) << v;
    EXPECT_NE(At(rc.Left + 2, top + 5), ColorToRGB(clWhite)) << "the corner colour is see-through";
    EXPECT_EQ(Count(Grid->CellRect(0, 4), ColorToRGB(clRed)), 0) << "other rows show none";
  }
  Grid->SetFocus();
  D->PressKey(VK_DOWN);
  D->PressKey(VK_DOWN);
  D->Flush();
  ASSERT_EQ(Grid->Row(), 5);
  EXPECT_EQ(Count(Grid->CellRect(0, 3), ColorToRGB(clRed)), 0) << "the old row is repainted";
  EXPECT_GT(Count(Grid->CellRect(0, 5), ColorToRGB(clRed)), 20);
}

// ---- hovered and pressed headers -------------------------------------------------------------------------------

TEST_F(GridAround, HoveredAndPressedHeadersTakeTheirColours) {
  Grid->SetLook(glOffice2007);
  TControlLook* cl = Grid->ControlLook();
  const TColor hover = 0x40C0F0, down = 0x2080C0, hoverFrame = 0x0000A0, downFrame = 0xA00000;
  cl->SetFixedGradient(fgHoverFrom, hover);
  cl->SetFixedGradient(fgHoverTo, hover);
  cl->SetFixedGradient(fgHoverMirrorFrom, hover);
  cl->SetFixedGradient(fgHoverMirrorTo, hover);
  cl->SetFixedGradient(fgDownMirrorFrom, down);
  cl->SetFixedGradient(fgDownMirrorTo, down);
  cl->SetFixedGradient(fgHoverBorder, hoverFrame);
  cl->SetFixedGradient(fgDownFrom, down);
  cl->SetFixedGradient(fgDownTo, down);
  cl->SetFixedGradient(fgDownBorder, downFrame);
  Grid->HoverFixedCells = hfFixedRows;
  Grid->FHoverCell = TGridCoord{2, 0};
  const TRect h = Grid->CellRect(2, 0);
  const int midY = (h.Top + h.Bottom) / 2;
  Repaint();
  EXPECT_EQ(At(h.Right - 5, midY), ColorToRGB(hover));
  EXPECT_EQ(At(h.Left + 5, h.Top), ColorToRGB(hoverFrame)) << "framed";
  EXPECT_NE(At(Grid->CellRect(3, 0).Right - 5, midY), ColorToRGB(hover)) << "only the hovered cell";
  Grid->FMouseDown = true;
  Repaint();
  EXPECT_EQ(At(h.Right - 5, midY), ColorToRGB(down)) << "pressed";
  EXPECT_EQ(At(h.Left + 5, h.Top), ColorToRGB(downFrame));
  Grid->FMouseDown = false;
  // Column cells of the fixed column do not hover under hfFixedRows.
  Grid->FHoverCell = TGridCoord{0, 3};
  Repaint();
  EXPECT_NE(At(Grid->CellRect(0, 3).Right - 5, (Grid->CellRect(0, 3).Top + Grid->CellRect(0, 3).Bottom) / 2),
            ColorToRGB(hover));
  // The drop-down button part: a line 16 pixels from the right and a black
  // triangle, and the text laid out left of it.
  cl->FixedDropDownButton = true;
  Grid->FHoverCell = TGridCoord{2, 0};
  Grid->SetAlignments(2, 0, taRightJustify);
  Grid->SetCells(2, 0, "IIII");
  Repaint();
  D->SavePng(Grid->Handle(), testing::TempDir() + "hover_dropdown.png");
  // The header's content ends a pixel before its grid line.
  EXPECT_EQ(At(h.Right - 17, midY), ColorToRGB(hoverFrame)) << "the button's edge";
  EXPECT_EQ(At(h.Right - 9, h.Top + 8), 0u) << "the triangle";
  int inkRight = -1;
  for (int x = h.Left + 2; x < h.Right - 17; ++x)
    for (int y = h.Top + 2; y < h.Bottom - 2; ++y)
      if (At(x, y) < 0x404040) inkRight = x;
  EXPECT_GT(inkRight, h.Right - 40) << "right-aligned text";
  EXPECT_LT(inkRight, h.Right - 16) << "stays left of the button";
}

// The mouse itself: moving over a header lights it, pressing shows it
// pressed, and moving on to a normal cell or out of the grid puts it back.
TEST_F(GridAround, TheMouseLightsAndPressesHeaders) {
  Grid->SetLook(glOffice2007);
  TControlLook* cl = Grid->ControlLook();
  const TColor hover = 0x40C0F0, down = 0x2080C0;
  for (TFixedGradientRole r : {fgHoverFrom, fgHoverTo, fgHoverMirrorFrom, fgHoverMirrorTo})
    cl->SetFixedGradient(r, hover);
  for (TFixedGradientRole r : {fgDownFrom, fgDownTo, fgDownMirrorFrom, fgDownMirrorTo}) cl->SetFixedGradient(r, down);
  const TRect h = Grid->CellRect(2, 0);
  const int midY = (h.Top + h.Bottom) / 2;
  auto shows = [&] {
    D->Flush();
    return At(h.Right - 5, midY);
  };
  const DWORD plain = shows();
  Grid->HoverFixedCells = hfNone;
  D->MouseMove(Grid->Handle(), h.Left + 10, midY);
  EXPECT_EQ(shows(), plain) << "hovering is off";
  Grid->HoverFixedCells = hfAll;
  D->MouseMove(Grid->Handle(), h.Left + 12, midY);
  EXPECT_EQ(shows(), ColorToRGB(hover));
  D->MouseDown(Grid->Handle(), h.Left + 12, midY);
  EXPECT_EQ(shows(), ColorToRGB(down));
  D->MouseUp(Grid->Handle(), h.Left + 12, midY);
  EXPECT_EQ(shows(), ColorToRGB(hover));
  const TRect n = Grid->CellRect(2, 4);
  D->MouseMove(Grid->Handle(), n.Left + 5, n.Top + 5);
  EXPECT_EQ(shows(), plain) << "the mouse moved on";
  D->MouseMove(Grid->Handle(), h.Left + 12, midY);
  EXPECT_EQ(shows(), ColorToRGB(hover));
  Grid->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(shows(), plain) << "the mouse left the grid";
  // With a drop-down button part, the press shows on the part under the
  // mouse; the other part stays hovered.
  cl->FixedDropDownButton = true;
  auto rest = [&] { return At(h.Left + 6, midY); };
  auto button = [&] { return At(h.Right - 4, midY + 6); };
  for (bool onButton : {true, false}) {
    const int x = onButton ? h.Right - 6 : h.Left + 12;
    D->MouseMove(Grid->Handle(), x, midY);
    D->MouseDown(Grid->Handle(), x, midY);
    D->Flush();
    EXPECT_EQ(button(), ColorToRGB(onButton ? down : hover)) << onButton;
    EXPECT_EQ(rest(), ColorToRGB(onButton ? hover : down)) << onButton;
    D->MouseUp(Grid->Handle(), x, midY);
  }
}

// ---- tree lines --------------------------------------------------------------------------------------------

TEST_F(GridAround, TreeLinesJoinTheChildrenOfANode) {
  for (int r = 1; r < 8; ++r) Grid->SetCells(1, r, "r" + std::to_string(r));
  Grid->CellNode()->SetTreeColor(clRed);
  Grid->CellNode()->SetShowTree(true);
  Grid->AddNode(2, 4);   // rows 2 to 5
  Repaint();
  D->SavePng(Grid->Handle(), testing::TempDir() + "tree_lines.png");
  const int indent = Grid->CellNode()->GetNodeIndent();
  auto x = [&](int row) { return Grid->CellRect(0, row).Left + Grid->NodeIndent(row) - indent / 2 + 2; };
  // A child row in the middle: a line through the full height at the
  // parent's level, and a horizontal line to its text.
  const TRect mid = Grid->CellRect(0, 3);
  const int xm = x(3), ym = (mid.Top + mid.Bottom) / 2;
  EXPECT_EQ(At(xm, mid.Top + 1), ColorToRGB(clRed));
  EXPECT_EQ(At(xm, mid.Bottom - 3), ColorToRGB(clRed));
  EXPECT_GT(Count(TRect{xm + 3, ym - 2, xm + 6, ym + 2}, ColorToRGB(clRed)), 0) << "the branch";
  // The last child ends its vertical line at the middle.
  const TRect last = Grid->CellRect(0, 5);
  EXPECT_EQ(At(x(5), last.Top + 1), ColorToRGB(clRed));
  EXPECT_NE(At(x(5), last.Bottom - 3), ColorToRGB(clRed));
  EXPECT_EQ(Count(Grid->CellRect(0, 7), ColorToRGB(clRed)), 0) << "rows outside the node";
  Grid->CellNode()->SetShowTree(false);
  Repaint();
  EXPECT_EQ(Count(mid, ColorToRGB(clRed)), 0);
}

// Text in the first column of a row inside a node starts at the row's level,
// clear of the tree lines.
TEST_F(GridAround, ChildRowsIndentTheirFirstColumnsText) {
  Grid->SetFixedCols(0);
  Grid->SetColWidths(0, 90);
  for (int r = 1; r < 8; ++r) Grid->SetCells(0, r, "IIII");
  Grid->AddNode(2, 3);
  Repaint();
  auto inkLeft = [&](int row) {
    const TRect rc = Grid->CellRect(0, row);
    for (int x = rc.Left; x < rc.Right; ++x)
      for (int y = rc.Top + 2; y < rc.Bottom - 2; ++y)
        if (GetRValue(At(x, y)) + GetGValue(At(x, y)) + GetBValue(At(x, y)) < 150) return x - rc.Left;
    return -1;
  };
  const int plain = inkLeft(6), child = inkLeft(3);
  ASSERT_GE(plain, 0);
  EXPECT_EQ(child - plain, Grid->NodeIndent(3));
}

// ---- background picture --------------------------------------------------------------------------------------

TEST_F(GridAround, BackgroundPictureFillsTheCellsItCovers) {
  // A picture in two colours: left half red, right half blue.
  Grid->FocusCell(3, 7, true);   // a selected cell shows no picture
  auto pic = Solid(40, 30, clRed);
  pic->GetCanvas()->Brush->SetColor(clBlue);
  pic->GetCanvas()->FillRect(TRect{20, 0, 40, 30});
  Grid->BackGround()->SetBitmap(pic.get());
  Grid->BackGround()->SetDisplay(bdFixed);
  Grid->BackGround()->SetCells(bcAll);
  Grid->BackGround()->SetLeft(Grid->CellRect(2, 2).Left + 10);
  Grid->BackGround()->SetTop(Grid->CellRect(2, 2).Top + 5);
  Repaint();
  D->SavePng(Grid->Handle(), testing::TempDir() + "wallpaper_fixed.png");
  const int px = Grid->BackGround()->GetLeft(), py = Grid->BackGround()->GetTop();
  EXPECT_EQ(At(px + 5, py + 3), ColorToRGB(clRed)) << "the picture at its place";
  EXPECT_EQ(At(px + 25, py + 3), ColorToRGB(clBlue));
  EXPECT_EQ(At(px - 3, py + 3), ColorToRGB(Grid->Color())) << "nothing left of it";
  // A cell with its own colour keeps it.
  Grid->SetColors(2, 2, clLime);
  Repaint();
  EXPECT_EQ(At(px + 5, py + 3), ColorToRGB(clLime));
  Grid->SetColors(2, 2, clNone);

  // Tiled over normal cells only: every normal cell shows the picture's
  // colours, the fixed ones do not.
  Grid->BackGround()->SetDisplay(bdTile);
  Grid->BackGround()->SetCells(bcNormal);
  Repaint();
  D->SavePng(Grid->Handle(), testing::TempDir() + "wallpaper_tiled.png");
  for (int r = 1; r < 4; ++r)
    for (int c = 1; c < 4; ++c) {
      const TRect rc = Grid->CellRect(c, r);
      EXPECT_GT(Count(rc, ColorToRGB(clRed)) + Count(rc, ColorToRGB(clBlue)), rc.Width() * rc.Height() / 2)
          << c << "," << r;
    }
  EXPECT_EQ(Count(Grid->CellRect(2, 0), ColorToRGB(clRed)), 0) << "the header";
  // The tiling runs on from cell to cell: a red-to-blue edge every 40 pixels
  // across the row, whatever the cell boundaries.
  const TRect a = Grid->CellRect(1, 2);
  int edges = 0;
  for (int x = a.Left + 1; x < Grid->CellRect(3, 2).Right - 2; ++x)
    edges += At(x - 1, a.Top + 8) == ColorToRGB(clRed) && At(x, a.Top + 8) == ColorToRGB(clBlue);
  EXPECT_GE(edges, 6);
  // Outside the cells: the area below the last row is tiled too.
  const int below = Grid->CellRect(1, Grid->RowCount() - 1).Bottom + 10;
  ASSERT_LT(below, Grid->ClientHeight());
  EXPECT_GT(Count(TRect{0, below, Grid->ClientWidth(), below + 1}, ColorToRGB(clRed)), 50);
}

// ---- markers ---------------------------------------------------------------------------------------------------

TEST_F(GridAround, AMarkerUnderlinesItsStretchOfTheText) {
  Grid->SetRowHeights(2, 30);
  Grid->SetCells(1, 2, "fout goed");
  Grid->SetCells(2, 2, "fout goed");
  Grid->AddMarker(1, 2, 0, 4);
  Repaint();
  auto red = [&](int c, int x0, int x1) {
    const TRect rc = Grid->CellRect(c, 2);
    return Count(TRect{rc.Left + x0, rc.Top, rc.Left + x1, rc.Bottom}, ColorToRGB(clRed));
  };
  const int four = Grid->Canvas()->TextWidth("fout");
  EXPECT_GT(red(1, 2, 2 + four), 8) << "under the marked word";
  EXPECT_EQ(red(1, four + 12, 90), 0) << "not under the rest";
  EXPECT_EQ(red(2, 0, 100), 0) << "a cell without a marker";
}

// ---- sort indicators of several sort columns ------------------------------------------------------------------

class TIndexedGrid : public TZidAdorezErav {
public:
  using TZidAdorezErav::TZidAdorezErav;
  TSortIndexList* Indexes() { return FSortIndexes; }
};

TEST_F(GridAround, SeveralSortColumnsShowTheFirstArrowOrEveryPlace) {
  auto* g = New<TIndexedGrid>(Form);
  g->SetParent(Form);
  g->SetBounds(0, 0, 440, 280);
  g->SetColCount(4);
  g->SetRowCount(8);
  g->SetLook(glStandard);
  for (int c = 1; c < 4; ++c) g->SetColWidths(c, 100);
  Grid->SetVisible(false);
  g->Indexes()->AddIndex(2, true);
  g->Indexes()->AddIndex(3, false);
  g->SortSettings()->Column = 2;
  g->SortSettings()->SetShow(true);
  auto count = [&](int c, DWORD colour) {
    const TRect rc = g->CellRect(c, 0);
    int n = 0;
    for (int y = rc.Top; y < rc.Bottom; ++y)
      for (int x = rc.Left; x < rc.Right; ++x) n += D->Pixel(g->Handle(), x, y) == colour;
    return n;
  };
  g->Invalidate();
  D->Flush();
  const DWORD grey = ColorToRGB(clGray), yellow = ColorToRGB(clYellow);
  // The header's own lines are grey too: a header without an arrow counts.
  EXPECT_GT(count(2, grey), count(1, grey) + 4) << "the first sort column's arrow";
  EXPECT_EQ(count(3, grey), count(1, grey)) << "the second shows none";
  g->SortSettings()->IndexShow = true;
  g->Invalidate();
  D->Flush();
  D->SavePng(g->Handle(), testing::TempDir() + "sort_indexes.png");
  EXPECT_GT(count(2, yellow), 20) << "a marker with its place";
  EXPECT_GT(count(3, yellow), 20);
  EXPECT_EQ(count(1, yellow), 0) << "a column outside the sort";
  // Ascending points up, descending down: the marker's wide side is at the
  // bottom for the first and at the top for the second.
  auto wideAtTop = [&](int c) {
    const TRect rc = g->CellRect(c, 0);
    int top = 0, bottom = 0;
    const int mid = (rc.Top + rc.Bottom) / 2;
    for (int y = rc.Top; y < rc.Bottom; ++y)
      for (int x = rc.Left; x < rc.Right; ++x)
        if (D->Pixel(g->Handle(), x, y) == yellow) (y < mid ? top : bottom) += 1;
    return top > bottom;
  };
  EXPECT_FALSE(wideAtTop(2));
  EXPECT_TRUE(wideAtTop(3));
}

// ---- owner-draw events -----------------------------------------------------------------------------------------

TEST_F(GridAround, OwnerDrawEventsComeLastWithTheRealColumn) {
  std::vector<std::string> order;
  TRect drawRect{}, customRect{};
  Grid->OnGetCellBorder = [&](TObject*, int aRow, int aCol, TPen*, TCellBorders&) {
    if (aRow == 2 && aCol == 3) order.push_back("border");
  };
  Grid->OnDrawCell = [&](TObject*, int aCol, int aRow, TRect r, TGridDrawState) {
    if (aRow == 2 && aCol == 3) order.push_back("draw"), drawRect = r;
  };
  Grid->OnCustomCellDraw = [&](TObject*, TCanvas* c, int aCol, int aRow, TGridDrawState, TRect r, bool printing) {
    if (aRow == 2 && aCol == 3) {
      order.push_back(printing ? "custom printing" : "custom");
      customRect = r;
      c->Brush->SetColor(clLime);
      c->FillRect(TRect{r.Left, r.Top, r.Left + 10, r.Top + 5});
    }
  };
  Grid->SetCells(3, 2, "tekst");
  Grid->HideColumn(2);   // real column 3 shows as column 2
  order.clear();
  Repaint();
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3),
            (std::vector<std::string>{"border", "draw", "custom"}));
  const TRect rc = Grid->CellRect(2, 2);
  EXPECT_EQ(drawRect.Left, customRect.Left + 1) << "OnDrawCell's rectangle is one pixel in";
  EXPECT_EQ(drawRect.Right, customRect.Right - Grid->GridLineWidth());
  EXPECT_EQ(At(customRect.Left + 2, customRect.Top + 2), ColorToRGB(clLime)) << "drawn over the text";
  EXPECT_GE(customRect.Left, rc.Left);
  EXPECT_LE(customRect.Right, rc.Right);
}

// ---- exact probes of the painter -------------------------------------------------------------------------------

TEST_F(GridAround, ModifiedRowsShowAStripInTheFirstColumn) {
  Grid->SetRowModified(3, true);
  Repaint();
  const TRect c0 = Grid->CellRect(0, 3);
  const int y = (c0.Top + c0.Bottom) / 2;
  EXPECT_NE(At(c0.Right - 4, y), ColorToRGB(clYellow)) << "off until enabled";
  Grid->ShowModified()->Enabled = true;
  Repaint();
  int strip = 0;
  for (int x = c0.Left; x < c0.Right; ++x) strip += At(x, y) == ColorToRGB(clYellow);
  EXPECT_EQ(strip, 4) << "four pixels wide";
  EXPECT_EQ(At(c0.Right - 3, y), ColorToRGB(clYellow)) << "at the right edge";
  EXPECT_EQ(Count(Grid->CellRect(0, 4), ColorToRGB(clYellow)), 0) << "an unmodified row";
  EXPECT_EQ(Count(Grid->CellRect(1, 3), ColorToRGB(clYellow)), 0) << "only the first column";
}

TEST_F(GridAround, AMergedCellShowsTheFocusRectangleOfItsBaseCell) {
  Grid->MergeCells(1, 2, 2, 2);
  Grid->SetFocus();
  Grid->FocusCell(1, 2, true);
  D->Flush();
  Repaint();
  // The dotted rectangle alternates dark and light along the area's top,
  // one pixel inside the grid line above.
  const TRect a = Grid->CellRect(1, 2);
  int dots = 0;
  for (int x = a.Left + 2; x < a.Left + 40; ++x) dots += At(x, a.Top + 1) != At(x + 1, a.Top + 1);
  EXPECT_GT(dots, 10);
  Grid->HideFocusRect = true;
  Repaint();
  dots = 0;
  for (int x = a.Left + 2; x < a.Left + 40; ++x) dots += At(x, a.Top + 1) != At(x + 1, a.Top + 1);
  EXPECT_EQ(dots, 0);
}

TEST_F(GridAround, TheSortArrowSitsTenPixelsAfterTheText) {
  Grid->SetCells(2, 0, "IIIIIIII");
  Grid->SortSettings()->Column = 2;
  Grid->SortSettings()->SetShow(true);
  Repaint();
  const TRect h = Grid->CellRect(2, 0);
  int inkRight = -1, arrowLeft = -1, arrowRight = -1;
  for (int x = h.Left + 1; x < h.Right - 2; ++x)
    for (int y = h.Top + 1; y < h.Bottom - 2; ++y) {
      const DWORD p = At(x, y);
      if (p == 0) inkRight = x;
      if (p == ColorToRGB(clGray) || p == ColorToRGB(clWhite)) {
        if (arrowLeft < 0) arrowLeft = x;
        arrowRight = x;
      }
    }
  ASSERT_GE(inkRight, 0);
  ASSERT_GE(arrowLeft, 0);
  // The arrow spans X - 4 to X + 4, X being the text's start plus its
  // width plus 10.
  Grid->Canvas()->Font->Assign(Grid->FixedFont());
  const int textLeft = h.Left + Grid->GridLineWidth() + Grid->XYOffset.X;
  const int x = textLeft + Grid->Canvas()->TextWidth("IIIIIIII") + 10;
  EXPECT_EQ(arrowLeft, x - 4) << inkRight;
  EXPECT_EQ(arrowRight, x + 4);
}

TEST_F(GridAround, SelectionTextColourNoneKeepsTheCellsOwnFontColour) {
  Grid->SetCells(2, 3, "MMMM");
  Grid->SetFontColors(2, 3, clRed);
  Grid->SelectionColor = clYellow;
  Grid->FocusCell(2, 3, true);
  for (TColor selText : {TColor(clBlue), TColor(clNone)}) {
    Grid->SelectionTextColor = selText;
    Repaint();
    // Text edges blend into the background: count pixels near the colour.
    const DWORD want = ColorToRGB(selText == clNone ? clRed : clBlue);
    const TRect rc = Grid->CellRect(2, 3);
    int near = 0;
    for (int y = rc.Top; y < rc.Bottom; ++y)
      for (int x = rc.Left; x < rc.Right; ++x) {
        const DWORD p = At(x, y);
        near += std::abs(int(GetRValue(p)) - int(GetRValue(want))) < 80 &&
                std::abs(int(GetGValue(p)) - int(GetGValue(want))) < 80 &&
                std::abs(int(GetBValue(p)) - int(GetBValue(want))) < 80;
      }
    EXPECT_GT(near, 20) << "selection text colour " << std::hex << selText;
  }
}

// ---- rotated cells ---------------------------------------------------------------------------------------------

// A rotated cell sized to its contents shows all of its text: the same ink
// as in a cell with room to spare.
TEST_F(GridAround, AutosizedRotatedCellsShowAllTheirText) {
  Grid->SetBounds(0, 0, 440, 280);
  auto ink = [&](int c, int r) {
    const TRect rc = Grid->CellRect(c, r);
    TRect box{INT_MAX, INT_MAX, -1, -1};
    for (int y = rc.Top; y < rc.Bottom - 1; ++y)
      for (int x = rc.Left; x < rc.Right - 1; ++x) {
        const DWORD p = At(x, y);
        if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 300) {
          box.Left = std::min(box.Left, x), box.Top = std::min(box.Top, y);
          box.Right = std::max(box.Right, x + 1), box.Bottom = std::max(box.Bottom, y + 1);
        }
      }
    return TSize{box.Right - box.Left, box.Bottom - box.Top};
  };
  for (int angle : {30, 45, 60, 90}) {
    SCOPED_TRACE(angle);
    Grid->AddRotated(2, 3, angle, "Omzet per kwartaal");
    Grid->SetColWidths(2, 200);
    Grid->SetRowHeights(3, 150);
    Repaint();
    const TSize roomy = ink(2, 3);
    ASSERT_GT(roomy.cx, 5);
    ASSERT_GT(roomy.cy, 5);
    Grid->AutoSizeCol(2, 0);
    Grid->AutoSizeRow(3, 0);
    EXPECT_LT(Grid->ColWidths(2), 200);
    EXPECT_LT(Grid->RowHeights(3), 150);
    Repaint();
    const TSize fitted = ink(2, 3);
    EXPECT_EQ(fitted.cx, roomy.cx) << Grid->ColWidths(2) << " x " << Grid->RowHeights(3);
    EXPECT_EQ(fitted.cy, roomy.cy);
  }
}

// ---- flat fixed right columns --------------------------------------------------------------------------------

TEST_F(GridAround, FlatFixedRightColumnsGetGreyLines) {
  Grid->SetLook(glSoft);
  Grid->SetFixedRightCols(1);
  Grid->Flat = true;
  Repaint();
  const TRect rc = Grid->CellRect(3, 3);
  EXPECT_EQ(At(rc.Left - 2, (rc.Top + rc.Bottom) / 2), ColorToRGB(clGray)) << "left line";
  Grid->Flat = false;
  Repaint();
  EXPECT_NE(At(rc.Left - 2, (rc.Top + rc.Bottom) / 2), ColorToRGB(clGray));
}

// ---- links ----------------------------------------------------------------------------------------------------

class GridLinks : public GridAround {
protected:
  int Rightmost(TRect r, DWORD c) {
    int right = -1;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (At(x, y) == c) right = std::max(right, x);
    return right;
  }
};

TEST_F(GridLinks, AnAddressIsShownAsALinkWithoutItsProtocol) {
  const DWORD link = ColorToRGB(clRed);
  Grid->SetURLColor(clRed);
  Grid->SetColWidths(2, 300);
  Grid->SetCells(2, 2, "http://voorbeeld.nl/boeken");
  Grid->SetCells(2, 3, "geen adres");
  Repaint();
  const TRect cell = Grid->CellRect(2, 2);
  EXPECT_EQ(Count(cell, link), 0) << "links are plain text until URLShow";
  Grid->SetURLShow(true);
  Repaint();
  EXPECT_GT(Count(cell, link), 20) << "underlined in the link colour";
  EXPECT_EQ(Count(Grid->CellRect(2, 3), link), 0) << "a text that is no address stays plain";
  const int shortRight = Rightmost(cell, link);
  Grid->SetURLFull(true);
  Repaint();
  const int fullRight = Rightmost(cell, link);
  EXPECT_GT(fullRight, shortRight + 20) << "the full address shows its protocol too";
  // A selected link takes the selection's text colour.
  Grid->SelectionTextColor = clLime;
  Grid->SetSelection(TGridRect{2, 2, 2, 2});
  Repaint();
  EXPECT_EQ(Count(cell, link), 0);
  EXPECT_GT(Count(cell, ColorToRGB(clLime)), 20);
}

TEST_F(GridLinks, AutosizeMeasuresTheLinkAsShown) {
  Grid->SetCells(2, 2, "http://voorbeeld.nl/boeken");
  Grid->AutoSizeCol(2, 0);
  const int full = Grid->ColWidths(2);
  Grid->SetURLShow(true);
  Grid->AutoSizeCol(2, 0);
  const int shown = Grid->ColWidths(2);
  EXPECT_LT(shown, full) << "without its protocol the address is narrower";
  Grid->SetURLFull(true);
  Grid->AutoSizeCol(2, 0);
  EXPECT_EQ(Grid->ColWidths(2), full);
}

TEST_F(GridLinks, AddressesInsideTextBecomeMarkupLinks) {
  struct Case {
    const char* Cell;
    const char* Shows;
  } cases[] = {
      {"zie www.voorbeeld.nl nu", "zie <a href=\"www.voorbeeld.nl\">www.voorbeeld.nl</a> nu"},
      // The first prefix that makes a link wins: http:// before www.
      {"zie http://www.a.nl en www.b.nl", "zie <a href=\"http://www.a.nl\">http://www.a.nl</a> en www.b.nl"},
      {"mail MAILTO:iemand@a.nl", "mail <a href=\"MAILTO:iemand@a.nl\">MAILTO:iemand@a.nl</a>"},
      {"a < b", "a < b"},   // no address: the text is left as it is
  };
  for (const Case& c : cases) {
    AnsiString shown = c.Cell;
    Grid->GetDisplText(2, 3, shown);
    EXPECT_EQ(shown, c.Cell) << "off: unchanged";
    Grid->SetURLShowInText(true);
    shown = c.Cell;
    Grid->GetDisplText(2, 3, shown);
    EXPECT_EQ(shown, c.Shows) << c.Cell;
    Grid->SetURLShowInText(false);
  }
}

}  // namespace
