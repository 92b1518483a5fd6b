// The grid's scrolling on a headless form: the scroll bars' show, hide and
// enable rules, the proportional thumb up to a million rows (read back from
// the bar and seen in its pixels), thumb drags and the wheel through real
// input, scroll hints, drag auto-scroll on the fake clock, stretching, the
// columns that follow the grid's width, zoom and the form's resize.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/grid/scrollthumb.h"
#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "host/forms/ScrollBar.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// The grid's protected handlers, reached for the drag and size tests.
class TTestGrid : public TZidAdorezErav {
public:
  using TZidAdorezErav::TZidAdorezErav;
  using TZidAdorezErav::ChangeScale;
  using TZidAdorezErav::FScrollHintWnd;
  using TZidAdorezErav::FMinColWidth;
};

class GridScroll : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(40, 40, 560, 400);
    G = New<TTestGrid>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 400, 250);
  }
  void Fill(int cols, int rows) {
    G->SetColCount(cols);
    G->SetRowCount(rows);
    G->SetFixedRows(1);
    G->SetFixedCols(1);
  }
  void Show() {
    Form->Show();
    D->Flush();
  }
  bool VertShown() { return GetWindowLong(G->Handle(), GWL_STYLE) & WS_VSCROLL; }
  bool HorzShown() { return GetWindowLong(G->Handle(), GWL_STYLE) & WS_HSCROLL; }
  SCROLLINFO Info(int bar) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    GetScrollInfo(G->Handle(), bar, &si);
    return si;
  }
  // The grid sits at (0, 0) of the form's client area, inside its frame.
  int Frame() { return (G->Width() - G->ClientWidth() - (VertShown() ? 17 : 0)) / 2; }
  // x of the vertical bar's middle, in the grid's client coordinates.
  int BarX() { return G->ClientWidth() + 8; }
  DWORD FormPixel(int x, int y) { return D->Pixel(Form->Handle(), x, y); }
  // The thumb's raised edge shows a white column just inside its left side;
  // the bare track is the face colour throughout. y: grid client rows.
  bool ThumbAt(int y) { return FormPixel(Frame() + G->ClientWidth() + 1, Frame() + y) == RGB(255, 255, 255); }
  TTestGrid* G = nullptr;
};

// ---- show and hide rules ---------------------------------------------------------------------

TEST_F(GridScroll, ScrollBarsShowHideAndEnableByTheirRules) {
  struct Case {
    const char* What;
    TScrollStyle Bars;
    TScrollBarAlways Always;
    int Rows, Cols;
    bool Vert, Horz;
    bool VertThumb;   // an enabled bar with a thumb
  } cases[] = {
      {"everything fits: no bars", ssBoth, saNone, 5, 3, false, false, false},
      {"too many rows: the vertical bar", ssBoth, saNone, 100, 3, true, false, true},
      {"too many columns: the horizontal bar", ssBoth, saNone, 5, 30, false, true, false},
      {"both", ssBoth, saNone, 100, 30, true, true, true},
      {"a bar the grid does not have stays away", ssHorizontal, saNone, 100, 3, false, false, false},
      {"always vertical: shown disabled while all fits", ssBoth, saVert, 5, 3, true, false, false},
      {"always both: both shown while all fits", ssBoth, saBoth, 5, 3, true, true, false},
      {"always vertical: enabled again when rows do not fit", ssBoth, saVert, 100, 3, true, false, true},
      {"always horizontal leaves the vertical rule alone", ssBoth, saHorz, 5, 3, false, true, false},
  };
  Show();
  for (const Case& k : cases) {
    G->SetScrollBarsEx(k.Bars);
    G->SetScrollBarAlways(k.Always);
    Fill(k.Cols, k.Rows);
    G->UpdateScrollBars(true);
    D->Flush();
    EXPECT_EQ(VertShown(), k.Vert) << k.What;
    EXPECT_EQ(HorzShown(), k.Horz) << k.What;
    EXPECT_EQ(G->GetScrollBarsEx(), k.Bars) << k.What;
    if (k.Vert) {
      // A thumb sits at the top of the track while the grid is at its top.
      EXPECT_EQ(ThumbAt(17 + 4), k.VertThumb) << k.What;
    }
    G->SetScrollBarAlways(saNone);
  }
}

TEST_F(GridScroll, ChangingTheCountsShowsAndHidesTheBars) {
  Fill(3, 5);
  Show();
  EXPECT_FALSE(VertShown());
  G->SetRowCount(200);
  D->Flush();
  EXPECT_TRUE(VertShown());
  EXPECT_EQ(G->ClientWidth(), 400 - (G->Width() - G->ClientWidth())) << "the bar narrows the client area";
  G->SetRowCount(4);
  D->Flush();
  EXPECT_FALSE(VertShown()) << "nothing to scroll: the bar goes";
}

// ---- the proportional thumb ----------------------------------------------------------------------

TEST_F(GridScroll, ProportionalThumbSpansTheShareInViewAndRunsOn0To127) {
  G->SetScrollProportional(true);
  G->SetDefaultRowHeight(20);
  G->SetColCount(3);
  G->SetRowCount(100);
  G->SetFixedRows(0);
  G->SetTopRow(0);
  G->SetBounds(0, 0, 400, 200 + (G->Height() - G->ClientHeight()));
  Show();
  ASSERT_TRUE(VertShown());
  SCROLLINFO si = Info(SB_VERT);
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(static_cast<int>(si.nPage), si.nMax - 126) << "positions run 0..127";
  EXPECT_NEAR(static_cast<double>(si.nPage) / (si.nMax + 1), 0.1, 0.03) << "about a tenth in view";
  EXPECT_EQ(si.nPos, 0);
  G->SetTopRow(G->RowCount() - G->VisibleRowCount());
  EXPECT_EQ(Info(SB_VERT).nPos, 127) << "at the last rows the thumb is at the end of its scale";
  // Everything fits: the scroller leaves the bar as it is.
  G->SetRowCount(5);
  D->Flush();
  EXPECT_FALSE(VertShown());
}

// Columns a little wider than the client area but not as wide as the grid:
// the proportional rule keeps the horizontal bar away, and showing it for
// the host's rule and hiding it for this one must not go back and forth.
TEST_F(GridScroll, ProportionalBarsSettleWhenColumnsAlmostFit) {
  G->SetScrollProportional(true);
  Fill(4, 100);
  Show();
  ASSERT_TRUE(VertShown());
  const int cw = G->ClientWidth();
  for (int c = 0; c < 4; ++c) G->SetColWidths(c, (cw + 8) / 4);
  D->Flush();
  EXPECT_FALSE(HorzShown());
  for (int c = 0; c < 4; ++c) G->SetColWidths(c, 200);
  D->Flush();
  EXPECT_TRUE(HorzShown()) << "columns wider than the grid: the bar comes";
  // Rows that just fit, where the thumb's count of grid lines says they do
  // not: the bar stays away, and the grid or ScrollBars decide, not the thumb.
  G->SetRowCount(10);
  G->SetBounds(0, 0, 400, 10 * G->DefaultRowHeight() + 4 + (G->Height() - G->ClientHeight()));
  D->Flush();
  EXPECT_FALSE(VertShown());
  G->SetScrollBarsEx(ssHorizontal);
  G->SetRowCount(100);
  D->Flush();
  EXPECT_FALSE(VertShown()) << "a bar the grid does not have never shows";
}

TEST_F(GridScroll, AMillionRowsOnTheThumbScale) {
  G->SetScrollProportional(true);
  G->SetColCount(3);
  G->SetRowCount(1000000);
  Show();
  ASSERT_TRUE(VertShown());
  SCROLLINFO si = Info(SB_VERT);
  EXPECT_EQ(static_cast<int>(si.nPage), si.nMax - 126);
  EXPECT_GE(si.nPage, 1u) << "the thumb keeps a size";
  EXPECT_EQ(si.nPos, 0);
  G->SetTopRow(500000);
  EXPECT_NEAR(Info(SB_VERT).nPos, 64, 1) << "halfway down is halfway along the scale";
  D->Flush();
  EXPECT_TRUE(ThumbAt(G->ClientHeight() / 2)) << "and drawn there";
  EXPECT_FALSE(ThumbAt(17 + 3));
  ASSERT_TRUE(D->SavePng(G->Handle(), ::testing::TempDir() + "grid_million_rows_thumb.png"));
  // The thumb message's position on the 0..127 scale stands for the rows
  // in between by equal steps.
  for (int p : {0, 1, 64, 126, 127}) {
    SetScrollPos(G->Handle(), SB_VERT, p, TRUE_);
    SendMessage(G->Handle(), WM_VSCROLL, MakeLong(SB_THUMBPOSITION, static_cast<WORD>(p)), 0);
    const int want = ThumbToIndex(p, G->RowCount(), G->VisibleRowCount(), G->FixedRows());
    EXPECT_EQ(G->TopRow(), std::min(want, G->RowCount() - G->VisibleRowCount())) << p;
  }
  EXPECT_EQ(G->TopRow() + G->VisibleRowCount(), G->RowCount()) << "127 shows the last rows";
  // Line and page steps still move by rows, and the thumb follows.
  SendMessage(G->Handle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(G->TopRow(), 1);
  SendMessage(G->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(G->TopRow(), 2);
  EXPECT_EQ(Info(SB_VERT).nPos, 0);
}

// ---- real input: the thumb dragged, the wheel ------------------------------------------------------

TEST_F(GridScroll, DraggingTheThumbScrollsAndThePixelsFollow) {
  for (bool proportional : {false, true}) {
    SCOPED_TRACE(proportional ? "proportional" : "row scale");
    G->SetScrollProportional(proportional);
    G->SetRow(1);
    G->SetTopRow(1);
    Fill(3, 2000);
    Show();
    ASSERT_TRUE(VertShown());
    const int barTop = 17, barBottom = G->ClientHeight() - 17;
    EXPECT_TRUE(ThumbAt(barTop + 3)) << "the thumb starts at the top";
    EXPECT_FALSE(ThumbAt(barBottom - 3));
    // Grab the thumb and pull it to the bottom of the track.
    const int x = BarX();
    TPoint grab = G->ClientToScreen(TPoint{x, barTop + 3});
    TPoint to = G->ClientToScreen(TPoint{x, barBottom + 40});
    InputMouseMove(grab);
    InputMouseButton(TMouseButtonId::Left, true, grab);
    InputMouseMove(to);
    InputMouseButton(TMouseButtonId::Left, false, to);
    D->Flush();
    EXPECT_EQ(G->TopRow() + G->VisibleRowCount(), G->RowCount()) << "the last rows are in view";
    EXPECT_FALSE(ThumbAt(barTop + 3));
    EXPECT_TRUE(ThumbAt(barBottom - 3)) << "the thumb is drawn at the bottom";
    // The wheel moves the current cell, which is still near the first row:
    // the grid scrolls back to it and the thumb follows to the top.
    G->SetFocus();
    D->Wheel(G->Handle(), 100, 100, -WHEEL_DELTA);
    // One notch is the system's lines per notch.
    EXPECT_EQ(G->Row(), 1 + TZidAdorezErav::WheelLinesPerNotch);
    EXPECT_EQ(G->TopRow(), 1 + TZidAdorezErav::WheelLinesPerNotch) << "the wheel scrolls";
    EXPECT_TRUE(ThumbAt(barTop + 3));
    EXPECT_FALSE(ThumbAt(barBottom - 3));
  }
}

// ---- scroll hints -------------------------------------------------------------------------------

TEST_F(GridScroll, ScrollHintsNameTheRowOrColumnTheThumbStandsFor) {
  Fill(40, 300);
  Show();
  struct Case {
    TScrollHintType Hints;
    bool Vertical;
    bool Shown;
  } cases[] = {
      {shNone, true, false},      {shNone, false, false},     {shVertical, true, true},
      {shVertical, false, false}, {shHorizontal, false, true}, {shHorizontal, true, false},
      {shBoth, true, true},       {shBoth, false, true},
  };
  for (const Case& k : cases) {
    G->ScrollHints = k.Hints;
    std::vector<std::pair<int, AnsiString>> offered;
    G->OnScrollHint = [&](TObject*, int index, AnsiString& text) { offered.push_back({index, text}); };
    const int bar = k.Vertical ? SB_VERT : SB_HORZ;
    const UINT msg = k.Vertical ? WM_VSCROLL : WM_HSCROLL;
    SetScrollPos(G->Handle(), bar, 7, TRUE_);
    SendMessage(G->Handle(), msg, MakeLong(SB_THUMBTRACK, 7), 0);
    EXPECT_EQ(G->FScrollHintShown, k.Shown) << k.Hints << " " << k.Vertical;
    if (k.Shown) {
      ASSERT_EQ(offered.size(), 1u);
      // Fixed rows (columns) plus the scrolled ones.
      EXPECT_EQ(offered[0].first, 1 + 7);
      EXPECT_EQ(offered[0].second, AnsiString(k.Vertical ? "Row : 8" : "Col : 8"));
    } else {
      EXPECT_TRUE(offered.empty());
    }
    SendMessage(G->Handle(), msg, SB_ENDSCROLL, 0);
    EXPECT_FALSE(G->FScrollHintShown) << "the end of the drag takes the hint away";
  }
  // The handler has the last word on the text, shown on HintColor beside
  // the mouse; without ScrollSynch the grid stays where it is while the
  // thumb moves.
  G->ScrollHints = shVertical;
  G->HintColor = RGB(255, 255, 128);
  G->OnScrollHint = [](TObject*, int, AnsiString& text) { text = "Boek 8"; };
  const int top = G->TopRow();
  SetScrollPos(G->Handle(), SB_VERT, 20, TRUE_);
  SendMessage(G->Handle(), WM_VSCROLL, MakeLong(SB_THUMBTRACK, 20), 0);
  D->Flush();
  ASSERT_NE(G->FScrollHintWnd, nullptr);
  EXPECT_EQ(GetWindowText(G->FScrollHintWnd->Handle()), AnsiString("Boek 8"));
  TPoint mouse;
  GetCursorPos(&mouse);
  EXPECT_EQ(G->FScrollHintWnd->Left(), mouse.X + 10);
  EXPECT_EQ(D->Pixel(G->FScrollHintWnd->Handle(), 1, G->FScrollHintWnd->ClientHeight() - 2), RGB(255, 255, 128));
  EXPECT_EQ(G->TopRow(), top);
  G->ScrollSynch = true;
  SendMessage(G->Handle(), WM_VSCROLL, MakeLong(SB_THUMBTRACK, 20), 0);
  EXPECT_EQ(G->TopRow(), 21) << "ScrollSynch scrolls along with the thumb";
  SendMessage(G->Handle(), WM_VSCROLL, SB_ENDSCROLL, 0);
}

// ---- the cell scroll bar -----------------------------------------------------------------------

TEST_F(GridScroll, TheCellScrollBarMovesItsCellsPosition) {
  Fill(4, 6);
  G->SetDefaultRowHeight(80);
  G->SetColWidths(2, 120);
  Show();
  G->AddScrollBar(2, 2, false);
  G->SetScrollProp(2, 2, TScrollProp{10, 50});   // page 10 of a range of 50
  G->ShowCellScrollBar(1, 1);
  EXPECT_EQ(G->CellScrollBar(), nullptr) << "a cell without a scroll bar shows none";
  G->ShowCellScrollBar(2, 2);
  TScrollBar* bar = G->CellScrollBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->Visible());
  const TRect cell = G->CellRect(2, 2);
  EXPECT_EQ(bar->Left(), cell.Right - 17 - G->GridLineWidth());
  EXPECT_EQ(bar->Top(), cell.Top + G->GridLineWidth());
  EXPECT_EQ(bar->Height(), cell.Height() - 2 * G->GridLineWidth());
  std::vector<std::vector<int>> events;
  G->OnScrollCell = [&](TObject*, int c, int r, int pos, int mn, int mx) { events.push_back({c, r, pos, mn, mx}); };
  // Real clicks on the bar: the down arrow, then the track under the thumb.
  D->Click(bar->Handle(), 8, bar->Height() - 5);
  EXPECT_EQ(G->GetScrollPosition(2, 2), 1);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), (std::vector<int>{2, 2, 1, 0, 50}));
  // Pulled to the bottom the thumb stops at the last page.
  TPoint grab = bar->ClientToScreen(TPoint{8, 17 + 3});
  TPoint to = bar->ClientToScreen(TPoint{8, bar->Height() + 50});
  InputMouseMove(grab);
  InputMouseButton(TMouseButtonId::Left, true, grab);
  InputMouseMove(to);
  InputMouseButton(TMouseButtonId::Left, false, to);
  D->Flush();
  EXPECT_EQ(G->GetScrollPosition(2, 2), 50 - 10 + 1);
  D->Click(bar->Handle(), 8, 17 + 3);
  EXPECT_EQ(G->GetScrollPosition(2, 2), 31) << "a page is ten";
  EXPECT_EQ(events.back(), (std::vector<int>{2, 2, 31, 0, 50}));
  EXPECT_EQ(G->TopRow(), 1) << "the grid itself does not scroll";
  // Scrolled, the bar stays over its cell, and takes no room while the cell
  // is out of view.
  G->SetTopRow(2);
  EXPECT_EQ(bar->Top(), G->CellRect(2, 2).Top + G->GridLineWidth());
  G->SetTopRow(3);
  EXPECT_EQ(bar->Height(), 0);
  G->SetTopRow(1);
  EXPECT_EQ(bar->Top(), cell.Top + G->GridLineWidth());
  EXPECT_EQ(bar->Height(), cell.Height() - 2 * G->GridLineWidth());
  // A page as large as the range leaves the bar away.
  G->SetScrollProp(2, 2, TScrollProp{50, 50});
  G->ShowCellScrollBar(2, 2);
  EXPECT_FALSE(bar->Visible());
}

// A background picture at a fixed place stays there while the cells scroll
// under it, by the bars and by the keys: every step shows what a full paint
// shows.
TEST_F(GridScroll, AFixedBackgroundPictureStaysWhereItIs) {
  Fill(12, 40);
  for (int c = 0; c < 12; ++c) G->SetColWidths(c, 70);
  G->SetLook(glStandard);
  TBitmap pic;
  pic.SetSize(60, 50);
  pic.GetCanvas()->Brush->SetColor(clRed);
  pic.GetCanvas()->FillRect(TRect{0, 0, 30, 50});
  pic.GetCanvas()->Brush->SetColor(clBlue);
  pic.GetCanvas()->FillRect(TRect{30, 0, 60, 50});
  G->BackGround()->SetBitmap(&pic);
  G->BackGround()->SetDisplay(bdFixed);
  G->BackGround()->SetCells(bcNormal);
  G->BackGround()->SetLeft(150);
  G->BackGround()->SetTop(80);
  Show();
  auto shot = [&] {
    std::vector<DWORD> v;
    for (int y = 0; y < G->ClientHeight(); y += 3)
      for (int x = 0; x < G->ClientWidth(); x += 3) v.push_back(D->Pixel(G->Handle(), x, y));
    return v;
  };
  auto fresh = [&] {
    G->Invalidate();
    D->Flush();
    return shot();
  };
  struct Step {
    const char* What;
    std::function<void()> Do;
  };
  const std::vector<Step> steps = {
      {"a row down by the bar", [&] { SendMessage(G->Handle(), WM_VSCROLL, SB_LINEDOWN, 0); }},
      {"a page down by the bar", [&] { SendMessage(G->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0); }},
      {"a column right by the bar", [&] { SendMessage(G->Handle(), WM_HSCROLL, SB_LINEDOWN, 0); }},
      {"the thumb", [&] {
         SetScrollPos(G->Handle(), SB_VERT, 20, TRUE_);
         SendMessage(G->Handle(), WM_VSCROLL, MakeLong(SB_THUMBPOSITION, 20), 0);
         SendMessage(G->Handle(), WM_VSCROLL, SB_ENDSCROLL, 0);
       }},
      {"Page Down", [&] {
         G->SetFocus();
         D->PressKey(VK_NEXT);
       }},
  };
  for (const Step& s : steps) {
    const TGridCoord before{G->LeftCol(), G->TopRow()};
    s.Do();
    D->Flush();
    ASSERT_FALSE(G->LeftCol() == before.X && G->TopRow() == before.Y) << s.What << ": the grid scrolled";
    EXPECT_EQ(D->Pixel(G->Handle(), 160, 100), ColorToRGB(clRed)) << s.What << ": the picture stays";
    EXPECT_EQ(D->Pixel(G->Handle(), 200, 100), ColorToRGB(clBlue)) << s.What;
    EXPECT_TRUE(shot() == fresh()) << s.What << ": what shows is what a full paint shows";
  }
}

// ---- drag auto-scroll ------------------------------------------------------------------------------

TEST_F(GridScroll, DragNearAnEdgeScrollsAfterTheDelaysOfTheFakeClock) {
  Fill(40, 300);
  Show();
  bool accept = true;
  G->DragOver(nullptr, 200, 240, dsDragEnter, accept);
  EXPECT_EQ(G->DragScrollTimer(), nullptr) << "not active: no timer";
  G->DragScrollOptions()->Active = true;
  struct Case {
    const char* What;
    int X, Y;
    int Rows, Cols;   // scrolled after the first delay
  } cases[] = {
      {"bottom margin: down", 200, 240, 1, 0},
      {"right margin: right", 390, 120, 0, 1},
      {"bottom right corner: both", 390, 240, 1, 1},
      {"top margin at the top: nothing to scroll", 200, 10, 0, 0},
  };
  for (const Case& k : cases) {
    G->SetTopRow(1);
    G->SetLeftCol(1);
    G->DragOver(nullptr, k.X, k.Y, dsDragEnter, accept);
    ASSERT_NE(G->DragScrollTimer(), nullptr) << k.What;
    D->Advance(999);
    EXPECT_EQ(G->TopRow(), 1) << k.What << ": the first delay has not passed";
    D->Advance(1);
    EXPECT_EQ(G->TopRow(), 1 + k.Rows) << k.What;
    EXPECT_EQ(G->LeftCol(), 1 + k.Cols) << k.What;
    D->Advance(250 * 3);
    EXPECT_EQ(G->TopRow(), 1 + 4 * k.Rows) << k.What << ": then every 250 ms";
    G->DragOver(nullptr, k.X, k.Y, dsDragLeave, accept);
    EXPECT_EQ(G->DragScrollTimer(), nullptr) << k.What << ": leaving frees the timer";
  }
  // In the middle nothing scrolls and no timer waits.
  G->DragOver(nullptr, 200, 120, dsDragMove, accept);
  EXPECT_EQ(G->DragScrollTimer(), nullptr);
  // The handler may turn the direction round or refuse.
  G->SetTopRow(50);
  int calls = 0;
  G->OnDragScroll = [&](TObject*, int top, int, TDragScrollDirections& dirs, bool& can) {
    EXPECT_EQ(top, G->TopRow());
    if (++calls == 1) dirs = sdUp;
    else can = false;
  };
  G->DragOver(nullptr, 200, 240, dsDragMove, accept);
  D->Advance(1000);
  EXPECT_EQ(G->TopRow(), 49) << "turned up";
  D->Advance(250);
  EXPECT_EQ(G->TopRow(), 49) << "refused";
  // Moving on inside the margin while repeating waits the first delay again.
  G->OnDragScroll = nullptr;
  G->DragOver(nullptr, 200, 241, dsDragMove, accept);
  D->Advance(250);
  EXPECT_EQ(G->TopRow(), 49);
  D->Advance(750);
  EXPECT_EQ(G->TopRow(), 50);
  // Switched off while the timer runs: it stops at its next tick.
  G->DragScrollOptions()->Active = false;
  D->Advance(2000);
  EXPECT_EQ(G->TopRow(), 50);
  G->DragOver(nullptr, 200, 240, dsDragMove, accept);
  EXPECT_EQ(G->DragScrollTimer(), nullptr);
}

// ---- stretching, following the width, zoom, the form ------------------------------------------------------

TEST_F(GridScroll, StretchColumnTakesWhatTheOthersLeave) {
  Show();
  G->SetColCount(3);
  G->StretchColumn(1);
  EXPECT_EQ(G->ColWidths(1), 64) << "stretching off: nothing happens";
  G->ColumnSize()->SetStretch(true);
  const int cw = G->ClientWidth();
  G->StretchColumn(-1);
  EXPECT_EQ(G->ColWidths(2), cw - 64 - 64 - 1) << "-1 is the last column";
  G->SetColWidths(0, 100);
  EXPECT_EQ(G->ColWidths(2), cw - 100 - 64 - 1) << "once stretched, it follows the others' widths";
  G->SetColWidths(0, 1000);
  EXPECT_EQ(G->ColWidths(2), G->DefaultColWidth()) << "no room left: the default width";
  G->SetColCount(1);
  G->StretchColumn(0);
  EXPECT_EQ(G->ColWidths(0), G->ClientWidth()) << "a single column fills the client width";
  EXPECT_THROW(G->StretchColumn(1), Exception);
  try {
    G->StretchColumn(5);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Stretch column index out of range");
  }
}

TEST_F(GridScroll, AutomaticWidthsGoThroughOnUpdateColumnSize) {
  Fill(3, 4);
  Show();
  G->SetCells(1, 1, "Een wat langere tekst");
  G->AutoSizeCol(1, 0);
  const int measured = G->ColWidths(1);
  std::vector<std::pair<int, int>> asked;
  G->OnUpdateColumnSize = [&](TObject*, int c, int& w) {
    asked.push_back({c, w});
    w += 7;
  };
  G->AutoSizeCol(1, 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (std::pair<int, int>{1, measured}));
  EXPECT_EQ(G->ColWidths(1), measured + 7) << "the handler's width is the one set";
  // The limits still hold: 0 gives the least width the grid allows.
  G->OnUpdateColumnSize = [](TObject*, int, int& w) { w = 0; };
  G->FMinColWidth = 10;
  G->AutoSizeCol(1, 0);
  EXPECT_EQ(G->ColWidths(1), 10);
}

TEST_F(GridScroll, SynchWithGridScalesTheRecordedColumns) {
  G->SetColCount(4);
  G->SetFixedCols(1);
  for (int c = 0; c < 4; ++c) G->SetColWidths(c, 40 + 10 * c);
  Show();
  G->ColumnSize()->SynchWithGrid = true;
  G->InitOrigColSizes();
  G->SetBounds(0, 0, 600, 250);   // 1.5 times as wide
  D->Flush();
  for (int c = 0; c < 4; ++c) EXPECT_EQ(G->ColWidths(c), (40 + 10 * c) * 3 / 2) << c;
  G->SetBounds(0, 0, 400, 250);
  D->Flush();
  for (int c = 0; c < 4; ++c) EXPECT_EQ(G->ColWidths(c), 40 + 10 * c) << "back to the recorded widths";
  G->ColumnSize()->SynchNormalCellsOnly = true;
  G->SetBounds(0, 0, 200, 250);
  D->Flush();
  EXPECT_EQ(G->ColWidths(0), 40) << "the fixed column keeps its width";
  EXPECT_EQ(G->ColWidths(3), 35);
  // Without a recorded width nothing follows.
  G->ColumnSize()->SynchWithGrid = false;
  G->SetBounds(0, 0, 500, 250);
  D->Flush();
  EXPECT_EQ(G->ColWidths(3), 35);
}

TEST_F(GridScroll, ZoomStaysWithinTenStepsAndTheThumbFollows) {
  Fill(3, 100);
  G->SetScrollProportional(true);
  Show();
  const int w = G->ColWidths(1), h = G->RowHeights(5);
  const UINT page = Info(SB_VERT).nPage;
  G->Zoom(11);
  EXPECT_EQ(G->ColWidths(1), w) << "+11 in one step does nothing";
  G->Zoom(5);
  G->Zoom(5);
  EXPECT_EQ(G->FZoomLevel, 10);
  EXPECT_EQ(G->ColWidths(1), w + 10);
  EXPECT_EQ(G->RowHeights(5), h + 10);
  G->Zoom(5);
  EXPECT_EQ(G->FZoomLevel, 10) << "a third +5 does nothing";
  EXPECT_EQ(G->RowHeights(5), h + 10);
  EXPECT_LT(Info(SB_VERT).nPage, page) << "taller rows: a smaller share of them in view";
}

TEST_F(GridScroll, TheGridFollowsItsFormAndItsScale) {
  G->SizeWithForm = true;
  Show();
  const int w = G->Width(), h = G->Height();
  Form->SetBounds(Form->Left(), Form->Top(), Form->Width() + 30, Form->Height() + 20);
  D->Flush();
  EXPECT_EQ(G->Width(), w + 30);
  EXPECT_EQ(G->Height(), h + 20);
  G->SizeWithForm = false;
  Form->SetBounds(Form->Left(), Form->Top(), Form->Width() + 30, Form->Height());
  D->Flush();
  EXPECT_EQ(G->Width(), w + 30);
  const int fixed = G->FixedFont()->GetSize(), active = G->ActiveCellFont()->GetSize();
  G->ChangeScale(3, 2);
  EXPECT_EQ(G->FixedFont()->GetSize(), (fixed * 3 + 1) / 2);
  EXPECT_EQ(G->ActiveCellFont()->GetSize(), (active * 3 + 1) / 2);
}

TEST_F(GridScroll, SizeZonesAreTheEdgesOfFixedCells) {
  Fill(5, 5);
  G->SetOptions(G->Options() | goColSizing | goRowSizing);
  Show();
  const TRect head = G->CellRect(2, 0), side = G->CellRect(0, 2), inner = G->CellRect(2, 2);
  struct Case {
    const char* What;
    int X, Y;
    bool Zone;
  } cases[] = {
      {"a header's right edge", head.Right - 2, head.Top + 5, true},
      {"a header's left edge", head.Left + 3, head.Top + 5, true},
      {"a header's middle", (head.Left + head.Right) / 2, head.Top + 5, false},
      {"a fixed column's bottom edge", side.Left + 5, side.Bottom - 2, true},
      {"a fixed column's middle", side.Left + 5, (side.Top + side.Bottom) / 2, false},
      {"a normal cell's edge", inner.Right - 1, inner.Top + 5, false},
      {"outside every cell", -5, -5, false},
  };
  for (const Case& k : cases) EXPECT_EQ(G->InSizeZone(k.X, k.Y), k.Zone) << k.What;
  int c = -1, r = -1;
  G->ScreenToCell(G->ClientToScreen(TPoint{inner.Left + 3, inner.Top + 3}), c, r);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 2);
}

}  // namespace
