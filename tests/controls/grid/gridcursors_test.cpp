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

}  // namespace
