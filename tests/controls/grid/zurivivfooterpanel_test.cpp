// The floating footer's strip under a grid on a headless form: where it sits,
// what it paints in its three styles, how it follows the columns and the
// horizontal scroll, and the column its hints and clicks report.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/grid/footerpanel.h"
#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// Widths are 30, 50, 40, 60 and 20, with one fixed column and column 3 leftmost. Column 0 spans 0
// to 30, columns 1 and 2 are skipped, 3 spans 30 to 90 and 4 spans 90 to 110, all 20 high.
TEST(FooterLayout, ColumnsFollowWidthsAndScroll) {
  const int widths[] = {30, 50, 40, 60, 20};
  auto width = [&](int c) { return widths[c]; };
  // One fixed column, scrolled so that column 3 is the first after it.
  auto cols = FooterColumns(1, 3, 5, 20, width);
  ASSERT_EQ(cols.size(), 3u);
  struct Want {
    int Col, Left, Right;
  } want[] = {{0, 0, 30}, {3, 30, 90}, {4, 90, 110}};
  for (size_t i = 0; i < cols.size(); ++i) {
    EXPECT_EQ(cols[i].Col, want[i].Col);
    EXPECT_EQ(cols[i].Rect, (TRect{want[i].Left, 0, want[i].Right, 20}));
  }
  struct Hit {
    int X, Col;
  } hits[] = {{-1, -1}, {0, 0}, {29, 0}, {30, 3}, {89, 3}, {90, 4}, {109, 4}, {110, -1}, {500, -1}};
  for (const Hit& h : hits) EXPECT_EQ(FooterColumnAt(cols, h.X), h.Col) << "x " << h.X;
  EXPECT_TRUE(FooterColumns(0, 0, 0, 20, width).empty());
  // With two fixed columns, a left column of 0 lists each of the five columns only once.
  EXPECT_EQ(FooterColumns(2, 0, 5, 20, width).size(), 5u) << "a left column inside the fixed ones";

  EXPECT_EQ(RTLCoord(false, TRect{10, 0, 40, 5}, 100), (TRect{10, 0, 40, 5}));
  // Mirroring across a width of 100 turns 10 to 40 into 100 - 40 = 60 to 100 - 10 = 90.
  EXPECT_EQ(RTLCoord(true, TRect{10, 0, 40, 5}, 100), (TRect{60, 0, 90, 5}));
}

// Column 0 is 40 wide and columns 1 to 7 are 80. Cell (c, r) holds r × c, and every scrolling
// column sums except column 2, which counts.
class FooterStrip : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(40, 40, 560, 360);
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 420, 260);
    G->SetLook(glStandard);   // fixed cells in one plain colour
    G->SetColCount(8);
    G->SetRowCount(22);       // header, 20 normal rows, the footer row
    for (int c = 0; c < 8; ++c) G->SetColWidths(c, 80);
    G->SetColWidths(0, 40);
    for (int c = 0; c < 8; ++c) G->SetCells(c, 0, "Kop " + std::to_string(c));
    for (int r = 1; r <= 20; ++r) {
      G->SetCells(0, r, std::to_string(r));
      for (int c = 1; c < 8; ++c) G->SetCells(c, r, std::to_string(r * c));
    }
    G->FloatingFooter()->SetVisible(true);
    for (int c = 1; c < 8; ++c) G->SetColumnCalc(c, acSUM);
    G->SetColumnCalc(2, acCOUNT);
    Form->Show();
    D->Flush();
  }
  TFooterPanel* Strip() { return G->FooterPanel(); }
  // Pixels are read from the strip's own window, so x and y are strip client coordinates.
  DWORD At(int x, int y) { return D->Pixel(Strip()->Handle(), x, y); }
  // A dark (text) pixel in [x0, x1) of the strip.
  bool Ink(int x0, int x1) {
    // A pixel counts as ink when its green part is below 100. The 3 pixels at the top and bottom,
    // where lines are drawn, are left out.
    for (int x = x0; x < x1; ++x)
      for (int y = 3; y < Strip()->ClientHeight() - 3; ++y)
        if (GetGValue(At(x, y)) < 100) return true;
    return false;
  }
  std::vector<DWORD> Row(int y) {
    std::vector<DWORD> v;
    for (int x = 0; x < Strip()->ClientWidth(); ++x) v.push_back(At(x, y));
    return v;
  }
  // The strip's x of a grid client x.
  int StripX(int gridX) { return Strip()->ScreenToClient(G->ClientToScreen(TPoint{gridX, 0})).X; }
  TZidAdorezErav* G = nullptr;
};

TEST_F(FooterStrip, SitsUnderTheGridAndShowsTheSums) {
  ASSERT_NE(Strip(), nullptr);
  EXPECT_EQ(Strip()->Owner(), G);
  EXPECT_TRUE(Strip()->Visible());
  EXPECT_EQ(Strip()->Height(), G->FloatingFooter()->Height()) << "a window made with the footer showing";
  EXPECT_EQ(Strip()->Width(), G->ClientWidth());
  EXPECT_EQ(Strip()->Top() + Strip()->Height(), G->ClientHeight()) << "along the bottom edge";
  EXPECT_EQ(G->FixedFooters(), 1);
  // Column 1 sums 1 to 20, giving 210; column 2 counts its 20 rows.
  EXPECT_EQ(G->Cells(1, 21), "210.00");
  EXPECT_EQ(G->Cells(2, 21), "20");

  // The picture is saved for looking at; nothing below compares against it.
  const std::string png = ::testing::TempDir() + "footer_strip.png";
  ASSERT_TRUE(D->SavePng(G->Handle(), png));

  // Columns 0..4 are in view (40 + 4 × 80 plus their lines).
  const int h = Strip()->ClientHeight();
  const DWORD footerColor = ColorToRGB(G->FloatingFooter()->Color());
  for (int c = 0; c < 5; ++c) {
    TRect cell = G->CellRect(c, 1);
    // x is the strip position of the column's last pixel, where its vertical line falls. The pixel
    // 3 to its left must show the footer's fill.
    const int x = StripX(cell.Right - 1);
    EXPECT_EQ(At(x - 3, h / 2 - 6), footerColor) << "the footer's colour under column " << c;
    // Each vertical line sits where the grid's own is: the fixed column's
    // in the grid line colour, the others grey.
    const DWORD line = c == 0 ? ColorToRGB(G->GridLineColor()) : 0x808080;
    EXPECT_EQ(At(x, h / 2), line) << "line of column " << c;
    EXPECT_EQ(At(StripX(cell.Left) + 5, 0), static_cast<DWORD>(ColorToRGB(G->GridLineColor()))) << "top line";
  }
  EXPECT_TRUE(Ink(StripX(G->CellRect(1, 1).Left), StripX(G->CellRect(1, 1).Right))) << "the sum is drawn";
  // Column 0 has no calculation, and the 2 pixel margins keep its lines out of the test.
  EXPECT_FALSE(Ink(StripX(G->CellRect(0, 1).Left) + 2, StripX(G->CellRect(0, 1).Right) - 2)) << "column 0: none";
}

TEST_F(FooterStrip, FollowsTheHorizontalScrollAndTheWidths) {
  // This is the middle pixel row before any scroll, kept to compare after each change.
  auto before = Row(Strip()->ClientHeight() / 2);
  // Rows scrolling under it leave the strip as it was (header cells give
  // the columns' places below).
  G->SetTopRow(8);
  D->Flush();
  ASSERT_EQ(G->TopRow(), 8);
  EXPECT_EQ(Row(Strip()->ClientHeight() / 2), before);
  // LeftCol 3 hides columns 1 and 2, so every line after column 0 moves.
  G->SetLeftCol(3);
  D->Flush();
  ASSERT_EQ(G->LeftCol(), 3);
  EXPECT_NE(Row(Strip()->ClientHeight() / 2), before) << "the strip was painted again";
  // The first scrolling column under the fixed one is now column 3.
  std::vector<int> clicked;
  int clicks = 0;
  G->OnClick = [&](TObject*) { ++clicks; };
  // The handler's first argument is stored first, so the click reports footer row 21 and then the
  // column under the mouse.
  G->OnClickCell = [&](TObject*, int r, int c) { clicked = {r, c}; };
  const TRect third = G->CellRect(3, 0);
  D->Click(Strip()->Handle(), StripX(third.Left) + 5, 5);
  D->Flush();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clicked, (std::vector<int>{21, 3}));
  D->Click(Strip()->Handle(), StripX(G->CellRect(0, 0).Left) + 5, 5);
  D->Flush();
  EXPECT_EQ(clicked, (std::vector<int>{21, 0}));
  // A wider column moves the line after it with the grid's.
  G->SetColWidths(3, 120);
  D->Flush();
  const int x = StripX(G->CellRect(3, 0).Right - 1);
  EXPECT_EQ(At(x, Strip()->ClientHeight() / 2), 0x808080u);
  EXPECT_EQ(Strip()->ColumnAt(x), 3);
  EXPECT_EQ(Strip()->ColumnAt(x + 1), 4);
}

// Scrolled by the bar and by the keys, the strip shows what a fresh paint
// shows: it is never left painted for the columns that were in view.
TEST_F(FooterStrip, FollowsTheBarAndTheKeys) {
  const int y = Strip()->ClientHeight() / 2;
  // Repaints the whole strip and reads the same pixel row; this is the reference for what the
  // scrolled strip should show.
  auto fresh = [&] {
    Strip()->Invalidate();
    D->Flush();
    return Row(y);
  };
  struct Step {
    const char* What;
    std::function<void()> Do;
  };
  // The steps run in order, each starting where the last one left the grid, and every step must
  // change LeftCol.
  const std::vector<Step> steps = {
      {"bar: a column right", [&] { SendMessage(G->Handle(), WM_HSCROLL, SB_LINEDOWN, 0); }},
      {"bar: a page right", [&] { SendMessage(G->Handle(), WM_HSCROLL, SB_PAGEDOWN, 0); }},
      {"bar: back to the start", [&] { SendMessage(G->Handle(), WM_HSCROLL, SB_TOP, 0); }},
      {"bar: the thumb", [&] {
         // The scroll bar is set to 2 first, the thumb message carries 2 in its high word, and
         // SB_ENDSCROLL ends the drag.
         SetScrollPos(G->Handle(), SB_HORZ, 2, TRUE_);
         SendMessage(G->Handle(), WM_HSCROLL, MakeLong(SB_THUMBPOSITION, 2), 0);
         SendMessage(G->Handle(), WM_HSCROLL, SB_ENDSCROLL, 0);
       }},
      {"keys: Home then Right past the view", [&] {
         // Six Right presses from column 0 go past the columns in view, so the grid scrolls.
         G->SetFocus();
         D->PressKey(VK_HOME);
         for (int i = 0; i < 6; ++i) D->PressKey(VK_RIGHT);
       }},
      {"keys: Home", [&] { D->PressKey(VK_HOME); }},
  };
  for (const Step& s : steps) {
    const int left = G->LeftCol();
    auto before = Row(y);
    s.Do();
    D->Flush();
    auto now = Row(y);
    // A step that didn't scroll would leave the pixel comparisons proving nothing.
    ASSERT_NE(G->LeftCol(), left) << s.What << ": the grid scrolled";
    EXPECT_NE(now, before) << s.What;
    EXPECT_EQ(now, fresh()) << s.What << ": the strip matches the columns in view";
  }
}

TEST_F(FooterStrip, BorderLineAndTheAreaPastTheColumns) {
  // Three columns end at 40 + 80 + 80 plus their lines, and the white past them is the grid's own
  // colour.
  G->SetColCount(3);   // 40 + 80 + 80 wide: the rest of the strip is the grid's colour
  G->SetColor(clWhite);
  G->FloatingFooter()->SetBorderColor(clRed);
  D->Flush();
  const int w = StripX(G->CellRect(2, 1).Right);
  // The red border runs along the top, over the columns only.
  EXPECT_EQ(At(10, 0), static_cast<DWORD>(clRed));
  EXPECT_EQ(At(w - 1, 0), static_cast<DWORD>(clRed));
  EXPECT_EQ(At(w + 5, 0), static_cast<DWORD>(clWhite)) << "the line ends with the columns";
  EXPECT_EQ(At(w + 5, 8), static_cast<DWORD>(clWhite));
  G->FloatingFooter()->SetBorderColor(clNone);
  D->Flush();
  // With clNone, the top line falls back to the grid line colour.
  EXPECT_EQ(At(10, 0), static_cast<DWORD>(ColorToRGB(G->GridLineColor()))) << "no border line";
  // Without fixed lines the footer's own colour shows between the cells.
  G->SetOptions(G->Options() & ~(goFixedVertLine | goFixedHorzLine));
  G->FloatingFooter()->SetColor(clLime);
  D->Flush();
  // The pixel where column 1's vertical line would be now shows the lime footer colour.
  EXPECT_EQ(At(StripX(G->CellRect(1, 1).Right - 1), 8), static_cast<DWORD>(clLime));
  G->FloatingFooter()->SetVisible(false);
  D->Flush();
  EXPECT_FALSE(Strip()->Visible());
  // A hidden footer collapses the strip to no height and frees the last row.
  EXPECT_EQ(Strip()->Height(), 0);
  EXPECT_EQ(G->FixedFooters(), 0);
}

TEST_F(FooterStrip, CellColoursAndOwnerPaint) {
  // Row 21 is the footer row, so this colours its column 4 cell in the strip.
  G->SetColors(4, 21, clYellow);
  std::vector<int> painted;
  // Called once per painted column with the strip as sender; column 3 is filled blue to check that
  // the handler's drawing reaches the screen.
  G->OnFooterPaint = [&](TObject* sender, int col, TCanvas* cv, TRect r) {
    EXPECT_EQ(sender, Strip());
    painted.push_back(col);
    if (col == 3) {
      cv->Brush->SetColor(clBlue);
      cv->FillRect(r);
    }
  };
  G->FloatingFooter()->Invalidate();
  D->Flush();
  EXPECT_EQ(painted, (std::vector<int>{1, 2, 3, 4, 5})) << "scrolling columns in view only, in order";
  const int mid = Strip()->ClientHeight() / 2;
  // Column 3 shows the handler's blue, and column 4 the yellow set for its footer cell.
  EXPECT_EQ(At(StripX(G->CellRect(3, 1).Left) + 10, mid), static_cast<DWORD>(clBlue));
  EXPECT_EQ(At(StripX(G->CellRect(4, 1).Left) + 10, mid), static_cast<DWORD>(clYellow));
  EXPECT_FALSE(G->FooterPainting()) << "the flag is given back";
}

TEST_F(FooterStrip, ColumnPreviewShowsTheCurrentRowsCell) {
  // The column preview shows one cell of the focused row: column 3 of row 4 holds 3 × 4 = 12.
  G->FloatingFooter()->SetFooterStyle(fsColumnPreview);
  G->FloatingFooter()->SetColumn(3);
  G->FocusCell(1, 4, true);
  D->Flush();
  // A preview doesn't take the grid's last row, so no footer row is fixed.
  EXPECT_EQ(G->FixedFooters(), 0);
  EXPECT_TRUE(Strip()->Visible());
  const int h = Strip()->ClientHeight();
  // A raised edge is white at the top and left and grey at the bottom.
  EXPECT_EQ(At(5, 0), static_cast<DWORD>(clWhite)) << "raised: light top";
  EXPECT_EQ(At(0, 5), static_cast<DWORD>(clWhite)) << "raised: light left";
  EXPECT_EQ(At(5, h - 1), 0x808080u) << "raised: dark bottom";
  auto row4 = Row(h / 2);
  EXPECT_TRUE(Ink(2, 60)) << "the text of cell (3, 4)";
  std::vector<int> asked;
  TColor textColour = clNone;
  // Records the column and rect given to the handler, and reads SelectionTextColor while the strip
  // paints.
  G->OnFooterPaint = [&](TObject*, int col, TCanvas*, TRect r) {
    asked = {col, r.Left, r.Top, r.Bottom};
    textColour = G->SelectionTextColor;
  };
  G->SelectionTextColor = clRed;
  Strip()->Repaint();
  D->Flush();
  // The preview's rect starts at x = 1 and is inset by one pixel at the top and bottom of the
  // strip.
  EXPECT_EQ(asked, (std::vector<int>{3, 1, 1, h - 1}));
  EXPECT_EQ(textColour, clBlack) << "black while the strip paints";
  EXPECT_EQ(G->SelectionTextColor, clRed) << "and given back";
  G->OnFooterPaint = nullptr;
  G->FocusCell(1, 9, true);   // "27" in place of "12"
  G->Invalidate();
  D->Flush();
  EXPECT_NE(Row(h / 2), row4) << "another row shows another text";
  // A column the grid does not have shows nothing.
  G->FloatingFooter()->SetColumn(40);
  D->Flush();
  // Column 40 doesn't exist, so no text is drawn in the first 100 pixels.
  EXPECT_FALSE(Ink(2, 100));
}

TEST_F(FooterStrip, CustomPreviewFillsTheTemplateFromTheCurrentRow) {
  G->FloatingFooter()->SetFooterStyle(fsCustomPreview);
  // <#1> and <#2> take the focused row's columns 1 and 2: 2 and 4 for row 2, then 17 and 34 for
  // row 17.
  G->FloatingFooter()->SetCustomTemplate("<b><#1></b> en <#2>");
  G->FocusCell(1, 2, true);
  D->Flush();
  const int h = Strip()->ClientHeight();
  EXPECT_TRUE(Ink(2, 80));
  auto first = Row(h / 2);
  G->FocusCell(1, 17, true);
  G->Invalidate();
  D->Flush();
  EXPECT_NE(Row(h / 2), first) << "the next repaint shows the new row";
  G->SetCells(1, 17, "");
  G->SetCells(2, 17, "");
  G->FloatingFooter()->SetCustomTemplate("<#1><#2>");
  D->Flush();
  EXPECT_FALSE(Ink(2, 200)) << "empty placeholders draw nothing";
}

TEST_F(FooterStrip, HintsAskTheGridForTheColumnUnderTheMouse) {
  std::vector<int> asked;
  // Records the row and column asked for and answers with a text naming the column.
  G->OnGridHint = [&](TObject*, int r, int c, AnsiString& s) {
    asked = {r, c};
    s = "kolom " + std::to_string(c);
  };
  // Sends CM_HINTSHOW as for a mouse at x, 5 on the strip, then returns the result along with the
  // text put into the hint info.
  auto hint = [&](int x, AnsiString& text) {
    THintInfo info;
    info.HintControl = Strip();
    info.CursorPos = Strip()->ClientToScreen(TPoint{x, 5});
    const LRESULT res = Strip()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    text = info.HintStr;
    return res;
  };
  const int x2 = StripX(G->CellRect(2, 1).Left) + 5;
  AnsiString text;
  EXPECT_NE(hint(x2, text), 0) << "no hint without ShowHint";
  EXPECT_EQ(text, "kolom 2") << "the text is asked all the same";
  // A refused hint leaves no column recorded.
  EXPECT_EQ(Strip()->HintColumn(), -1);

  G->FloatingFooter()->SetShowHint(true);
  EXPECT_TRUE(Strip()->ShowHint());
  EXPECT_EQ(hint(x2, text), 0);
  EXPECT_EQ(text, "kolom 2");
  // The grid is asked with footer row 21 and the column under the mouse.
  EXPECT_EQ(asked, (std::vector<int>{21, 2}));
  EXPECT_EQ(Strip()->HintColumn(), 2);
  asked.clear();
  // With three columns, the strip's right end lies past the last column.
  G->SetColCount(3);
  D->Flush();
  hint(Strip()->ClientWidth() - 2, text);
  EXPECT_TRUE(asked.empty()) << "past the last column nobody is asked";
  EXPECT_EQ(Strip()->HintColumn(), -1);

  // The host's own hint pause asks the strip when the mouse rests on it.
  D->MouseMove(G->Handle(), 100, 40);
  // The mouse comes from the grid onto the strip, as a real move would.
  D->MouseMove(Strip()->Handle(), x2, 5);
  D->Flush();
  asked.clear();
  // Waiting 50 ms past HintPause lets the hint timer fire.
  D->Advance(Application->HintPause + 50);
  D->Flush();
  EXPECT_EQ(asked, (std::vector<int>{21, 2})) << "asked through the hint timer";
  EXPECT_EQ(Strip()->HintColumn(), 2);
  // Moving to column 1 updates HintColumn after a flush alone, with no second hint pause.
  D->MouseMove(Strip()->Handle(), StripX(G->CellRect(1, 1).Left) + 5, 5);
  D->Flush();
  EXPECT_EQ(Strip()->HintColumn(), 1) << "moving onto another column";
  D->MouseMove(G->Handle(), 100, 40);
  D->Flush();
  EXPECT_EQ(Strip()->HintColumn(), -1) << "leaving the strip";
}

TEST_F(FooterStrip, OwnedByTheGridAndCreatedWithIt) {
  int created = 0;
  auto* g = New<TZidAdorezErav>(Form);
  // The callback gets the grid itself as sender and must run once.
  g->OnCreatedFloatingFooter = [&](TObject* s) {
    EXPECT_EQ(s, g);
    ++created;
  };
  // The footer is shown before the grid has a parent; after parenting and a flush, the strip
  // exists with the footer's height.
  g->FloatingFooter()->SetVisible(true);
  g->SetParent(Form);
  D->Flush();
  EXPECT_EQ(created, 1);
  EXPECT_EQ(g->FooterPanel()->Height(), g->FloatingFooter()->Height());
  // A strip owned by the form rather than by a grid throws.
  EXPECT_THROW(New<TFooterPanel>(Form), Exception) << "a strip belongs to a grid";
  Free(g);
}

}  // namespace
