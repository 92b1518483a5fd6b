// The drag and split cursors are the program's pictures: the grid shows the
// split cursors over its sizing edges, and a drag's cursors show their own
// pictures, not the window system's stock shapes.
#include <gtest/gtest.h>

#include "controls/common/celldraw.h"
#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "host/win/cursorimage.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

class GridCursors : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(20, 20, 420, 300);
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 400, 280);
    G->SetOptions(G->Options() | goColSizing | goRowSizing);
    Form->Show();
    D->Flush();
  }
  // Whether the display shows the resource's picture as the cursor: every
  // pixel the same, magenta left out.
  bool ShowsPicture(const char* resource) {
    const TCursorImage* shown = D->CursorPicture();
    TBitmap b;
    if (!shown || !common::LoadBitmapResource(b, resource)) return false;
    if (shown->Width != b.GetWidth() || shown->Height != b.GetHeight()) return false;
    for (int y = 0; y < shown->Height; ++y)
      for (int x = 0; x < shown->Width; ++x) {
        const TColor p = b.GetCanvas()->GetPixel(x, y);   // 0x00BBGGRR
        const std::uint32_t c = shown->Pixels[size_t(y * shown->Width + x)];
        const std::uint32_t want = p == 0xFF00FF ? 0 : 0xFF000000u | ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
        if (c != want) return false;
      }
    return true;
  }
  TZidAdorezErav* G = nullptr;
};

TEST_F(GridCursors, SizingEdgesShowTheSplitPictures) {
  const TRect head = G->CellRect(1, 0), side = G->CellRect(0, 2);
  D->MouseMove(G->Handle(), head.Left + 10, head.Top + 5);
  EXPECT_EQ(D->CursorPicture(), nullptr) << "inside a cell: the stock arrow";
  D->MouseMove(G->Handle(), head.Right - 1, head.Top + 5);
  ASSERT_TRUE(ShowsPicture("HSPLITCURSOR")) << "a column's edge in the fixed row";
  EXPECT_EQ(D->CursorPicture()->HotX, 15);
  D->MouseMove(G->Handle(), side.Left + 5, side.Bottom - 1);
  EXPECT_TRUE(ShowsPicture("VSPLITCURSOR")) << "a row's edge in the fixed column";
  D->MouseMove(G->Handle(), head.Left + 10, head.Top + 5);
  EXPECT_EQ(D->CursorPicture(), nullptr);
}

TEST_F(GridCursors, DragCursorsShowTheirPictures) {
  struct {
    TCursor Cursor;
    const char* Resource;
  } cases[] = {{crDrag, "DRAGCURSOR"}, {crNoDrop, "NODROPCURSOR"}, {crMultiDrag, "MULTIDRAGCURSOR"},
               {crHSplit, "HSPLITCURSOR"}, {crVSplit, "VSPLITCURSOR"}};
  for (const auto& c : cases) {
    Screen->SetCursor(c.Cursor);
    EXPECT_TRUE(ShowsPicture(c.Resource)) << c.Resource;
    EXPECT_EQ(CursorImage(CursorHandle(c.Cursor)), D->CursorPicture()) << "one cursor per picture";
  }
  Screen->SetCursor(crHandPoint);
  EXPECT_EQ(D->CursorPicture(), nullptr);
  EXPECT_EQ(D->CursorShape(), TCursorShape::Hand);
  Screen->SetCursor(crDefault);
}

TEST_F(GridCursors, SelectZonesShowTheirPictures) {
  G->MouseActions()->RowSelect = true;
  G->MouseActions()->ColSelect = true;
  G->MouseActions()->AllSelect = true;
  struct {
    int Col, Row;
    const char* Resource;
    int HotX, HotY;
  } cases[] = {
      {2, 0, "#8011", 15, 27},   // a fixed-row cell: whole columns, the arrow points down
      {0, 2, "#8010", 27, 15},   // a fixed-column cell: whole rows, the arrow points across
      {0, 0, "#8012", 27, 27},   // the corner: everything
  };
  for (const auto& c : cases) {
    const TRect r = G->CellRect(c.Col, c.Row);
    // The cursor is asked for before the move is handled: the zone a move
    // finds shows from the next one on.
    D->MouseMove(G->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    D->MouseMove(G->Handle(), (r.Left + r.Right) / 2 + 1, (r.Top + r.Bottom) / 2);
    ASSERT_TRUE(ShowsPicture(c.Resource)) << c.Resource;
    EXPECT_EQ(D->CursorPicture()->HotX, c.HotX) << c.Resource;
    EXPECT_EQ(D->CursorPicture()->HotY, c.HotY) << c.Resource;
  }
  const TRect cell = G->CellRect(2, 2);
  D->MouseMove(G->Handle(), cell.Left + 5, cell.Top + 5);
  D->MouseMove(G->Handle(), cell.Left + 6, cell.Top + 5);
  EXPECT_EQ(D->CursorPicture(), nullptr) << "a normal cell: the stock arrow";
}

TEST_F(GridCursors, TheSelectionHandleShowsTheCornerPicture) {
  G->SelectionRectangle = true;
  G->SelectionResizer = true;
  G->SetSelection(TGridRect{1, 1, 2, 2});
  const TRect corner = G->CellRect(2, 2);
  for (int dx : {2, 1}) D->MouseMove(G->Handle(), corner.Right - dx, corner.Bottom - 2);
  EXPECT_TRUE(ShowsPicture("#8012")) << "over the handle";
  for (int dx : {20, 21}) D->MouseMove(G->Handle(), corner.Right - dx, corner.Bottom - 2);
  EXPECT_EQ(D->CursorPicture(), nullptr) << "elsewhere in the cell";
}

TEST_F(GridCursors, PanningShowsTheWayItMoves) {
  G->SetColCount(30);
  G->SetRowCount(60);
  G->IntelliPan = TZidAdorezErav::ipBoth;
  const TRect mid = G->CellRect(2, 4);
  const TPoint o{(mid.Left + mid.Right) / 2, (mid.Top + mid.Bottom) / 2};
  D->MouseMove(G->Handle(), o.X, o.Y);
  D->MouseDown(G->Handle(), o.X, o.Y, TMouseButtonId::Middle);
  D->MouseUp(G->Handle(), o.X, o.Y, TMouseButtonId::Middle);
  ASSERT_TRUE(G->Panning());
  EXPECT_TRUE(ShowsPicture("#8000")) << "at the origin";
  EXPECT_EQ(D->CursorPicture()->HotX, 15);
  struct {
    int Dx, Dy;
    const char* Resource;
  } ways[] = {{0, 1, "#8001"},  {-1, 0, "#8002"}, {1, 0, "#8003"},  {0, -1, "#8004"},
              {1, -1, "#8005"}, {-1, -1, "#8006"}, {1, 1, "#8007"}, {-1, 1, "#8008"},
              {0, 0, "#8000"}};
  for (const auto& w : ways) {
    D->MouseMove(G->Handle(), o.X + 30 * w.Dx, o.Y + 30 * w.Dy);
    D->Advance(TZidAdorezErav::PanTimerMs);
    D->Flush();
    EXPECT_TRUE(ShowsPicture(w.Resource)) << w.Resource;
  }
  D->PressKey(VK_ESCAPE);
  EXPECT_FALSE(G->Panning());
}

}  // namespace
