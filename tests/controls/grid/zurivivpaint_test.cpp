// A grid on a form of the headless display: filled, scrolled with keys and
// the scroll bar, and painted; the saved picture is checked by its pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Clipbrd.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/TempFolder.h"

using namespace host;
using grid::TZidAdorezErav;

namespace {

class GridPaintTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(50, 50, 520, 320);
    Grid = New<TZidAdorezErav>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 480, 260);
    Grid->SetColCount(4);
    Grid->SetRowCount(200);
    Grid->SetFixedRows(1);
    for (int c = 0; c < 4; ++c) Grid->SetCells(c, 0, "Kop " + std::to_string(c));
    for (int r = 1; r < 200; ++r)
      for (int c = 0; c < 4; ++c) Grid->SetCells(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
    Grid->SetActiveRowShow(true);
    Form->Show();
    D->Flush();
    Grid->SetFocus();
    D->Flush();
  }
  DWORD At(int x, int y) { return D->Pixel(Grid->Handle(), x, y); }
  // A pixel inside the cell, away from its text and lines.
  DWORD CellPixel(int c, int r) {
    TRect rc = Grid->CellRect(c, r);
    return At(rc.Right - 4, rc.Top + 2);
  }
  TZidAdorezErav* Grid = nullptr;
};

TEST_F(GridPaintTest, KeysAndScrollBarMoveAndThePictureShowsTheLooks) {
  Grid->SetLook(grid::glStandard);   // fixed cells in one plain colour, no edges
  EXPECT_EQ(Grid->Row(), 1);
  for (int i = 0; i < 3; ++i) D->PressKey(VK_DOWN);
  D->Flush();
  EXPECT_EQ(Grid->Row(), 4);
  D->PressKey(VK_NEXT);
  D->Flush();
  EXPECT_GT(Grid->TopRow(), 1) << "Page Down scrolls";
  int top = Grid->TopRow();
  // The down arrow of the vertical scroll bar, just right of the client area.
  const int barX = Grid->ClientWidth() + GetSystemMetrics(SM_CXVSCROLL) / 2;
  const int arrowY = Grid->ClientHeight() - 4;
  D->Click(Grid->Handle(), barX, arrowY);
  D->Flush();
  EXPECT_EQ(Grid->TopRow(), top + 1) << "a click on the scroll bar's arrow";
  top = Grid->TopRow();
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  D->Flush();
  EXPECT_EQ(Grid->TopRow(), top + 1);
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  D->Flush();
  EXPECT_GT(Grid->TopRow(), top + 1);
  // Back to a known place, then a two-row selection with Shift+Down.
  SendMessage(Grid->Handle(), WM_VSCROLL, SB_TOP, 0);
  D->Flush();
  EXPECT_EQ(Grid->TopRow(), 1);
  Grid->FocusCell(1, 2, true);
  D->PressKey(VK_DOWN, true);
  D->Flush();
  ASSERT_EQ(Grid->Row(), 3);
  EXPECT_EQ(Grid->Selection(), (TGridRect{1, 2, 1, 3}));

  const std::string png = ::testing::TempDir() + "grid_paint.png";
  ASSERT_TRUE(D->SavePng(Grid->Handle(), png));

  struct Probe {
    const char* What;
    int Col, Row;
    COLORREF Want;
  } probes[] = {
      {"fixed cell", 2, 0, ColorToRGB(Grid->FixedColor())},
      {"selected cell", 1, 2, ColorToRGB(Grid->SelectionColor)},
      {"active row", 2, 3, ColorToRGB(Grid->ActiveRowColor())},
      {"plain cell", 2, 6, ColorToRGB(Grid->Color())},
  };
  for (const Probe& p : probes) EXPECT_EQ(CellPixel(p.Col, p.Row), p.Want) << p.What;
  // Grid lines sit on the last pixel row and column inside each cell.
  TRect rc = Grid->CellRect(2, 6);
  EXPECT_EQ(At(rc.Left + 5, rc.Bottom - 1), ColorToRGB(Grid->GridLineColor())) << "horizontal line";
  EXPECT_EQ(At(rc.Right - 1, rc.Top + 5), ColorToRGB(Grid->GridLineColor())) << "vertical line";
  TRect fx = Grid->CellRect(2, 0);
  EXPECT_EQ(At(fx.Left + 5, fx.Bottom - 1), ColorToRGB(Grid->GridFixedLineColor())) << "fixed line";
  // Some text was drawn in a plain cell: a dark pixel in its left part.
  bool dark = false;
  for (int x = rc.Left + 2; x < rc.Left + 30 && !dark; ++x)
    for (int y = rc.Top + 2; y < rc.Bottom - 2 && !dark; ++y) dark = GetGValue(At(x, y)) < 100;
  EXPECT_TRUE(dark) << "cell text";
}

TEST_F(GridPaintTest, ClickOnACellSelectsItAndFiresOnClick) {
  int clicks = 0;
  Grid->OnClick = [&](TObject*) { ++clicks; };
  TRect rc = Grid->CellRect(3, 5);
  D->Click(Grid->Handle(), rc.Left + 5, rc.Top + 5);
  D->Flush();
  EXPECT_EQ(Grid->Col(), 3);
  EXPECT_EQ(Grid->Row(), 5);
  EXPECT_GE(clicks, 1);
}

}  // namespace

namespace {

TEST_F(GridPaintTest, TimerEndsTypeAheadAndBlinks) {
  Grid->Navigation()->AutoGotoIncremental = true;
  Grid->FTypeAheadText = "ab";
  Grid->FTypeAheadTicks = 0;
  D->Advance(3 * 500);
  EXPECT_EQ(Grid->FTypeAheadText, "ab");
  D->Advance(500);
  EXPECT_EQ(Grid->FTypeAheadText, "") << "cleared on the fourth tick";
  Grid->EnableBlink = true;
  bool phase = Grid->FBlinkPhase;
  D->Advance(500);
  EXPECT_NE(Grid->FBlinkPhase, phase);
  EXPECT_GE(Grid->FTimerTicks, 5);
}

TEST_F(GridPaintTest, LockHoldsPaintingBack) {
  Grid->BeginUpdate();
  Grid->SetCells(2, 2, "");
  Grid->SetColors(2, 2, clRed);
  D->Flush();
  EXPECT_NE(D->Pixel(Grid->Handle(), Grid->CellRect(2, 2).Right - 4, Grid->CellRect(2, 2).Top + 2),
            ColorToRGB(clRed));
  Grid->EndUpdate();
  D->Flush();
  EXPECT_EQ(D->Pixel(Grid->Handle(), Grid->CellRect(2, 2).Right - 4, Grid->CellRect(2, 2).Top + 2),
            ColorToRGB(clRed));
}

}  // namespace

namespace {

TEST_F(GridPaintTest, CopySelectionPutsTheCellTextOnTheClipboard) {
  Grid->FocusCell(1, 2, true);
  Grid->CopySelectionToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "r2c1") << "one cell: no TAB, no line break";
}

}  // namespace

namespace {

// Option objects repaint the grid only for a change that shows.
TEST_F(GridPaintTest, OptionChangesRepaintOnlyWhatShows) {
  struct Case {
    const char* What;
    std::function<void()> Do;
    bool Repaints;
  } cases[] = {
      {"band colour while bands are off", [&] { Grid->Bands()->SetPrimaryColor(clRed); }, false},
      {"bands switched on", [&] { Grid->Bands()->SetActive(true); }, true},
      {"band colour while bands are on", [&] { Grid->Bands()->SetPrimaryColor(clLime); }, true},
      {"node indent unchanged", [&] { Grid->CellNode()->SetNodeIndent(Grid->CellNode()->GetNodeIndent()); }, false},
      {"node indent changed", [&] { Grid->CellNode()->SetNodeIndent(20); }, true},
      {"sort indicator shown", [&] { Grid->SortSettings()->SetShow(true); }, true},
      {"sorted header colour unchanged", [&] { Grid->SortSettings()->SetHeaderColorTo(clNone); }, false},
      {"sorted header colour changed", [&] { Grid->SortSettings()->SetHeaderColorTo(clRed); }, true},
  };
  for (const Case& c : cases) {
    D->Flush();
    ASSERT_FALSE(GetUpdateRect(Grid->Handle(), nullptr, 0));
    c.Do();
    EXPECT_EQ(GetUpdateRect(Grid->Handle(), nullptr, 0) != 0, c.Repaints) << c.What;
  }
  D->Flush();
  Grid->SortSettings()->SetHeaderMirrorColor(clRed);
  TRect u{};
  GetUpdateRect(Grid->Handle(), &u, 0);
  EXPECT_LE(u.Bottom, Grid->CellRect(0, 0).Bottom) << "a sorted header colour repaints the header row only";
  Grid->MouseActions()->SetDisjunctColSelect(true);
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  EXPECT_TRUE(Grid->MouseActions()->GetDisjunctColSelect()) << "at run time the other mode stays";
}

}  // namespace

namespace {

// Merged areas whose base cell went away with a removed row or column, or
// whose span reaches past the grid, still paint: each cell of them either as
// part of a live area or as a plain cell.
TEST_F(GridPaintTest, StaleMergedAreasPaint) {
  Grid->MergeCells(1, 1, 2, 3);   // base row 1 goes with the removal
  Grid->MergeCells(2, 6, 2, 2);   // base column 2 moves away
  Grid->MergeCells(1, 9, 2, 2);   // a row inserted inside the area
  Grid->MergeCells(1, 13, 3, 1);  // reaches past the lowered column count
  Grid->MergeCells(1, 16, 2, 2);  // base row moved below its area
  Grid->MergeCells(1, 20, 1, 4);  // reaches past the lowered row count
  Grid->RemoveRows(1, 1);
  Grid->MoveColumn(2, 3);
  Grid->InsertRows(9, 1);
  Grid->MoveRow(16, 19);
  Grid->SetColCount(3);
  D->Flush();
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < Grid->ColCount(); ++c) {
      TPoint b = Grid->BaseCell(c, r);
      EXPECT_GE(b.X, 0);
      EXPECT_GE(b.Y, 0);
      (void)Grid->GetCellEx(c, r);
      (void)Grid->CellRect(c, r);
    }
  Grid->SetRowCount(22);
  Grid->SetTopRow(Grid->RowCount());
  D->Flush();
  Grid->Invalidate();
  D->Flush();
  EXPECT_GT(Grid->CellRect(1, 21).Height(), 0) << "scrolled to the end and painted there";
}

}  // namespace

namespace {

// A disjunct row selection of many rows (long enough for the selection list
// to answer from its index) paints exactly its rows as selected, also after
// rows leave and join it and after it is cleared.
TEST_F(GridPaintTest, ALargeRowSelectionPaintsItsRows) {
  Grid->SetActiveRowShow(false);
  Grid->SelectionColor = clLime;
  Grid->SelectionColorTo = Grid->SelectionMirrorColor = Grid->SelectionMirrorColorTo = clNone;
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  for (int r = 1; r < 200; r += 2) Grid->SetRowSelect(r, true);
  Grid->FocusCell(1, 180, true);   // the current cell away from the probes
  Grid->SetTopRow(1);
  auto check = [&](const char* what, const std::function<bool(int)>& want) {
    Grid->Invalidate();
    D->Flush();
    for (int r = Grid->TopRow(); r < Grid->TopRow() + Grid->VisibleRowCount(); ++r)
      EXPECT_EQ(CellPixel(2, r) == ColorToRGB(clLime), want(r)) << what << ", row " << r;
  };
  check("every other row", [](int r) { return r % 2 == 1; });
  Grid->SetRowSelect(5, false);
  Grid->SetRowSelect(6, true);
  auto selected = [&](int r) { return r == 6 || (r % 2 == 1 && r != 5); };
  check("a row left, another joined", selected);
  Grid->SetTopRow(120);
  check("further down", selected);
  Grid->ClearRowSelect();
  check("cleared", [](int) { return false; });
}

// A merged area holding the current cell is painted selected as a whole;
// when the wheel carries the current cell away, all of the area loses the
// selection colour, not only its base cell.
TEST_F(GridPaintTest, AMergedAreaLosesItsHighlightWhenTheWheelMovesAway) {
  Grid->SetActiveRowShow(false);
  Grid->SetOptions(Grid->Options() | goDrawFocusSelected);
  Grid->SelectionColor = clLime;
  Grid->SelectionColorTo = Grid->SelectionMirrorColor = Grid->SelectionMirrorColorTo = clNone;
  Grid->MergeCells(1, 3, 2, 2);
  Grid->SetTopRow(1);
  Grid->FocusCell(1, 3, true);
  Grid->Invalidate();
  D->Flush();
  ASSERT_EQ(CellPixel(2, 4), ColorToRGB(clLime)) << "the whole area is painted selected";
  Grid->MouseActions()->SetWheelAction(grid::waMoveSelection);
  D->Wheel(Grid->Handle(), 100, 100, -WHEEL_DELTA);
  D->Flush();
  ASSERT_GT(Grid->Row(), 4);
  for (int r = 3; r <= 4; ++r)
    for (int c = 1; c <= 2; ++c) {
      const TRect one = Grid->GetCellRect(c, r);   // the cell alone, not its area
      EXPECT_NE(At(one.Right - 4, one.Top + 2), ColorToRGB(clLime)) << c << "," << r;
    }
}

TEST_F(GridPaintTest, SelectionFrameFollowsTheCurrentCell) {
  for (bool frame : {false, true}) {
    SCOPED_TRACE(frame);
    Grid->SelectionRectangle = frame;
    Grid->HideFocusRect = true;   // its dots would fall on the frame's edge
    Grid->FocusCell(2, 3, true);
    Grid->Invalidate();
    D->Flush();
    // Probes halfway down the cells, on the frame's left and right edges.
    auto edges = [&](int c, int r) {
      TRect rc = Grid->CellRect(c, r);
      int y = (rc.Top + rc.Bottom) / 2;
      return std::pair{At(rc.Left + 1, y), At(rc.Right - 2, y)};
    };
    auto [left, right] = edges(2, 3);
    EXPECT_EQ(left == 0, frame);
    EXPECT_EQ(right == 0, frame);
    auto [otherLeft, otherRight] = edges(2, 5);
    EXPECT_NE(otherLeft, 0u);
    EXPECT_NE(otherRight, 0u);
  }
  // The sizing handle: a black square in the selection's bottom-right corner.
  Grid->FocusCell(1, 2, true);
  Grid->FocusCell(2, 3, false);
  for (bool handle : {false, true}) {
    Grid->SelectionResizer = handle;
    Grid->Invalidate();
    D->Flush();
    const TRect corner = Grid->CellRect(2, 3), other = Grid->CellRect(1, 3);
    EXPECT_EQ(At(corner.Right - 4, corner.Bottom - 3) == 0, handle) << handle;
    EXPECT_NE(At(other.Right - 4, other.Bottom - 3), 0u) << "only the corner cell";
  }
}

TEST_F(GridPaintTest, IntegralHeightShowsWholeRowsOnly) {
  Grid->SetDefaultRowHeight(20);
  for (int h : {200, 215, 219}) {
    Grid->IntegralHeight = false;
    Grid->SetBounds(0, 0, 480, h);
    EXPECT_EQ(Grid->Height(), h);
    Grid->SetIntegralHeight(true);
    EXPECT_EQ(Grid->Height(), 200) << h;
  }
}

}  // namespace

namespace {

TEST_F(GridPaintTest, StretchedColumnTakesWhatTheOthersLeave) {
  Grid->ColumnSize()->StretchColumn = 2;
  Grid->ColumnSize()->SetStretch(true);
  auto expectStretched = [&](const char* after) {
    int others = 0;
    for (int c = 0; c < Grid->ColCount(); ++c)
      if (c != 2) others += Grid->ColWidths(c);
    EXPECT_EQ(Grid->ColWidths(2), Grid->ClientWidth() - others - 1) << after;
  };
  expectStretched("switched on");
  Grid->SetColWidths(0, 30);
  expectStretched("another column sized");
  Grid->AutoSizeColumns(true, 1);
  expectStretched("autosize");
  Grid->SetBounds(0, 0, 400, 260);
  D->Flush();
  expectStretched("grid narrowed");
  Grid->SetColCount(5);
  expectStretched("a column added");
  // Columns wider than the grid leave nothing over: the default width.
  Grid->SetColWidths(0, 500);
  EXPECT_EQ(Grid->ColWidths(2), Grid->DefaultColWidth());
  // Fewer columns than the named one: the count change goes through.
  Grid->SetColCount(2);
  EXPECT_EQ(Grid->ColCount(), 2);
}

}  // namespace

namespace {

// The leftmost and rightmost columns of dark (text) pixels inside a cell.
std::pair<int, int> InkSpan(THeadlessDisplay* d, TZidAdorezErav* g, int c, int r) {
  TRect rc = g->CellRect(c, r);
  int lo = rc.Right, hi = rc.Left - 1;
  for (int y = rc.Top + 2; y < rc.Bottom - 2; ++y)
    for (int x = rc.Left + 1; x < rc.Right - 2; ++x) {
      DWORD p = d->Pixel(g->Handle(), x, y);
      if (GetRValue(p) < 0x80 && GetGValue(p) < 0x80 && GetBValue(p) < 0x80) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
  return {lo - rc.Left, rc.Right - hi};
}

TEST_F(GridPaintTest, AutoNumAlignPutsNumbersAgainstTheRightEdge) {
  const char saved[] = {DecimalSeparator, ThousandSeparator};
  DecimalSeparator = '.';
  ThousandSeparator = ',';
  struct Case { const char* Text; TAlignment Own; bool Right; } cases[] = {
      {"12", taLeftJustify, true},      {" 1,234.5 ", taLeftJustify, true}, {"1.5E-3", taLeftJustify, true},
      {"abc", taRightJustify, false},   {"=1+2", taLeftJustify, false},     {"1.2.3", taLeftJustify, false},
  };
  for (int on = 0; on < 2; ++on) {
    Grid->AutoNumAlign = on;
    for (int i = 0; i < 6; ++i) {
      Grid->SetCells(2, 5 + i, cases[i].Text);
      Grid->SetAlignments(2, 5 + i, cases[i].Own);
    }
    Grid->Invalidate();
    D->Flush();
    for (int i = 0; i < 6; ++i) {
      auto [left, right] = InkSpan(D, Grid, 2, 5 + i);
      // Without the setting the cell's own alignment holds.
      const bool wantRight = on ? cases[i].Right : cases[i].Own == taRightJustify;
      EXPECT_EQ(right < left, wantRight) << cases[i].Text << " on=" << on << " left " << left << " right " << right;
    }
  }
  DecimalSeparator = saved[0];
  ThousandSeparator = saved[1];
}

}  // namespace

namespace {

// Markup is drawn by the markup renderer (its entities read, its tags
// acted on, one pixel in, each run placed on its own); a text the grid does
// not class as markup is drawn whole, "<" and all.
TEST_F(GridPaintTest, OnlyMarkupLosesItsTags) {
  Grid->SetColWidths(2, 220);
  const char* cells[] = {"5 < 6 groter", "5 &lt; 6 groter</b>", "5 "};
  for (int i = 0; i < 3; ++i) Grid->SetCells(2, 5 + i, cells[i]);
  Grid->Invalidate();
  D->Flush();
  auto plain = InkSpan(D, Grid, 2, 5), markup = InkSpan(D, Grid, 2, 6), cut = InkSpan(D, Grid, 2, 7);
  // The markup's box starts a pixel left of the text's, and the renderer
  // draws one pixel in: both inks start together.
  EXPECT_EQ(markup.first, plain.first);
  EXPECT_NEAR(markup.second, plain.second, 2);
  EXPECT_LT(plain.second, cut.second) << "the text after the '<' is drawn";
}

}  // namespace

namespace {

void SolidPng(const std::string& path, int size, TColor c) {
  TBitmap b;
  b.SetSize(size, size);
  b.GetCanvas()->Brush->SetColor(c);
  b.GetCanvas()->FillRect(TRect{0, 0, size, size});
  b.SaveToPngFile(path);
}

}  // namespace

// Markup cells show pictures from the grid's picture container (by name,
// without case) and FILE:// pictures through its picture cache; a FILE://
// path leaving the cache's root, by ".." or by a link, shows nothing, and
// with files refused no FILE:// picture is read at all.
TEST_F(GridPaintTest, MarkupCellsShowContainerAndFilePictures) {
  testsupport::TTempFolder dir;
  std::filesystem::create_directory(dir / "root");
  SolidPng(dir / "rood.png", 12, clRed);
  SolidPng(dir / "root/blauw.png", 12, clBlue);
  SolidPng(dir / "buiten.png", 12, clLime);
  std::filesystem::create_symlink(dir / "buiten.png", dir / "root/link.png");

  auto* box = New<common::TPictureContainer>(Form);
  common::TPictureItem* item = box->Items()->Add();
  item->Name = "Rood";
  item->Picture()->LoadFromFile(dir / "rood.png");
  ASSERT_FALSE(item->Picture()->Empty());
  Grid->SetPictureContainer(box);
  Grid->URLPictures()->FileRoot = dir / "root";
  for (int r = 1; r <= 6; ++r) Grid->SetRowHeights(r, 24);
  Grid->SetColWidths(1, 80);
  struct TCase {
    const char* What;
    std::string Text;
    TColor Shows;  // clNone: no picture colour anywhere in the cell
    TColor Absent;
  } cases[] = {
      {"container", "<b>a</b><img src=\"rOOD\">", clRed, clNone},
      {"file inside the root", "<b>a</b><img src=\"FILE://blauw.png\">", clBlue, clNone},
      {"full path inside the root", "<b>a</b><img src=\"FILE://" + dir / "root/blauw.png" + "\">", clBlue, clNone},
      {"dot-dot out of the root", "<b>a</b><img src=\"FILE://../buiten.png\">", clNone, clLime},
      {"link out of the root", "<b>a</b><img src=\"FILE://link.png\">", clNone, clLime},
      {"full path outside the root", "<b>a</b><img src=\"FILE://" + dir / "buiten.png" + "\">", clNone, clLime},
  };
  for (int i = 0; i < 6; ++i) Grid->SetCells(1, i + 1, cases[i].Text);
  for (int r = 7; r < Grid->RowCount(); ++r) Grid->SetCells(1, r, "");
  Grid->SetCells(1, 0, "");
  Grid->Invalidate();
  D->Flush();
  ASSERT_TRUE(D->SavePng(Grid->Handle(), ::testing::TempDir() + "grid_markup_pictures.png"));
  auto count = [&](int row, TColor c) {
    TRect rc = Grid->CellRect(1, row);
    int n = 0;
    for (int y = rc.Top; y < rc.Bottom; ++y)
      for (int x = rc.Left; x < rc.Right; ++x) n += At(x, y) == ColorToRGB(c);
    return n;
  };
  for (int i = 0; i < 6; ++i) {
    if (cases[i].Shows != clNone) EXPECT_EQ(count(i + 1, cases[i].Shows), 12 * 12) << cases[i].What;
    if (cases[i].Absent != clNone) EXPECT_EQ(count(i + 1, cases[i].Absent), 0) << cases[i].What;
  }
  // The picture counts in what the cell measures.
  Grid->SizeToWidth(1, false);
  const int withPictures = Grid->ColWidths(1);

  // Files refused: no FILE:// picture, not even one inside the root.
  Grid->URLPictures()->AllowFiles = false;
  Grid->PictureCache()->ClearPictures();
  Grid->SetColWidths(1, 80);
  Grid->Invalidate();
  D->Flush();
  EXPECT_EQ(count(1, clRed), 12 * 12) << "the container still shows";
  EXPECT_EQ(count(2, clBlue), 0);
  EXPECT_EQ(Grid->PictureCache()->Count(), 0);

  // A freed container is dropped, not drawn from.
  host::Free(box);
  EXPECT_EQ(Grid->PictureContainer(), nullptr);
  Grid->Invalidate();
  D->Flush();
  EXPECT_EQ(count(1, clRed), 0);
  Grid->SizeToWidth(1, false);
  EXPECT_GE(withPictures, Grid->ColWidths(1) + 12);
}
