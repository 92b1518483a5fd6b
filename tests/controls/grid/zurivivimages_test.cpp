// The kinds that show images of the grid's image list: what they store,
// what they ask for on screen and paper, and what a painted cell shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// Side is the edge of every image in the list, and a fully shown image covers Side × Side = 64
// pixels, which is the unit Shown counts in.
constexpr int Side = 8;
// Images are added in this order, so list index 0 is red, 1 is lime and 2 is blue; Shown reports
// its counts in the same order.
const TColor Colours[] = {clRed, clLime, clBlue};

// Makes a solid square of one colour, the size of the list's images.
std::unique_ptr<TBitmap> Square(TColor c) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(Side, Side);
  b->GetCanvas()->Brush->SetColor(c);
  b->GetCanvas()->FillRect(Rect(0, 0, Side, Side));
  return b;
}

class GridImages : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(40, 40, 420, 300);
    Images = New<TImageList>(Form);
    Images->SetSize(Side, Side);
    for (TColor c : Colours) Images->Add(Square(c).get());
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 400, 260);
    G->SetColCount(4);
    G->SetRowCount(6);
    // Each cell is 80 by 40 pixels, so it can hold several 8-pixel images side by side or stacked.
    G->SetDefaultRowHeight(40);
    for (int c = 0; c < 4; ++c) G->SetColWidths(c, 80);
    G->SetImages(Images);
    ShowForm();
  }
  // How many pixels of the cell show colour c, and the first of them.
  int Count(int aCol, int aRow, TColor c, TPoint* first = nullptr) {
    // Flushing first lets pending paints land. Colours must match exactly, so blended or scaled
    // pixels are not counted.
    D->Flush();
    const TRect r = G->CellRect(aCol, aRow);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (D->Pixel(G->Handle(), x, y) == static_cast<DWORD>(c)) {
          // Pixels are scanned row by row from the left, so first is the top-left pixel of the
          // first matching image.
          if (!n && first) *first = Point(x, y);
          ++n;
        }
    return n;
  }
  // The colours of the list that the cell shows, as a pixel count each.
  std::string Shown(int aCol, int aRow) {
    std::string s;
    // Integer division by 64 reports whole images only: two red images give 128 / 64 = 2, and a
    // partly hidden image rounds down.
    for (TColor c : Colours) s += std::to_string(Count(aCol, aRow, c) / (Side * Side)) + " ";
    return s;
  }
  TImageList* Images = nullptr;
  TZidAdorezErav* G = nullptr;
};

TEST_F(GridImages, EachKindShowsItsImagesAndIndexesOutsideTheListShowNothing) {
  struct Case {
    const char* what;
    std::function<void(int c, int r)> make;
    std::string shown;   // red, green, blue images in the cell
  };
  const Case cases[] = {
      {"image 1", [&](int c, int r) { G->AddImageIdx(c, r, 1, haLeft, vaTop); }, "0 1 0 "},
      {"image 3 of 3", [&](int c, int r) { G->AddImageIdx(c, r, 3, haLeft, vaTop); }, "0 0 0 "},
      {"image -1", [&](int c, int r) { G->AddImageIdx(c, r, -1, haLeft, vaTop); }, "0 0 0 "},
      {"huge index", [&](int c, int r) { G->AddImageIdx(c, r, 0x7FFFFFFF, haLeft, vaTop); }, "0 0 0 "},
      {"data 2",
       [&](int c, int r) {
         G->AddDataImage(c, r, 0, haLeft, vaTop);
         G->SetInts(c, r, 2);
       },
       "0 0 1 "},
      {"data 7",
       [&](int c, int r) {
         G->AddDataImage(c, r, 0, haLeft, vaTop);
         G->SetCells(c, r, "7");
       },
       "0 0 0 "},
      {"data not a number",
       [&](int c, int r) {
         G->AddDataImage(c, r, 0, haLeft, vaTop);
         G->SetCells(c, r, "-5");
       },
       "0 0 0 "},
      {"list 0, 2, 9, 0",
       [&](int c, int r) {
         G->AddMultiImage(c, r, 0, haLeft, vaTop);
         // Index 9 is outside the list and shows nothing, and index 0 appears twice, so the
         // expected result is "2 0 1 ".
         for (int i : {0, 2, 9, 0}) G->GetCellImages(c, r)->Add(i);
       },
       "2 0 1 "},
  };
  int n = 0;
  for (const Case& k : cases) {
    // Places the cases three to a row starting at column 1. For example, n = 7 gives column 2, row
    // 3, so all eight cases fit in the grid's six rows.
    const int c = 1 + n % 3, r = 1 + n / 3;
    ++n;
    k.make(c, r);
    EXPECT_EQ(Shown(c, r), k.shown) << k.what;
  }
}

TEST_F(GridImages, AListLaysItsImagesOutByDirectionAndRepaintsWhenItChanges) {
  G->AddMultiImage(1, 1, 0, haLeft, vaTop);
  G->AddMultiImage(2, 1, 1, haLeft, vaTop);
  EXPECT_EQ(Shown(1, 1), "0 0 0 ") << "an empty list";
  for (int c : {1, 2}) {
    G->GetCellImages(c, 1)->Add(0);
    G->GetCellImages(c, 1)->Add(2);
  }
  // No repaint is asked for here: the list's own change notice repaints.
  TPoint red, blue;
  ASSERT_EQ(Count(1, 1, clRed, &red), Side * Side);
  ASSERT_EQ(Count(1, 1, clBlue, &blue), Side * Side);
  // Both colours are counted in full, so the first pixels found are the images' corners, and their
  // gap equals one image's edge.
  EXPECT_EQ(blue.X - red.X, Side) << "direction 0: side by side";
  EXPECT_EQ(blue.Y, red.Y);
  ASSERT_EQ(Count(2, 1, clRed, &red), Side * Side);
  ASSERT_EQ(Count(2, 1, clBlue, &blue), Side * Side);
  EXPECT_EQ(blue.Y - red.Y, Side) << "direction 1: one under the other";
  EXPECT_EQ(blue.X, red.X);
  // Deleting entry 0 leaves only index 2, so only the blue image remains.
  G->GetCellImages(1, 1)->Delete(0);
  EXPECT_EQ(Shown(1, 1), "0 0 1 ");
}

TEST_F(GridImages, MarkupShowsTheListsImagesByIndex) {
  // Markup is known by its upper-case tags.
  G->SetCells(1, 1, "<IMG src=\"idx:2\">");
  // Upper-case "IDX:" is also accepted. Index 3 is past the last image (2), so only red shows.
  G->SetCells(2, 1, "<IMG src=\"IDX:0\"><IMG src=\"idx:3\">");
  EXPECT_EQ(Shown(1, 1), "0 0 1 ");
  EXPECT_EQ(Shown(2, 1), "1 0 0 ") << "an index the list lacks shows nothing";
  // After the list is removed, the invalidate forces a repaint without it.
  G->SetImages(nullptr);
  G->Invalidate();
  EXPECT_EQ(Shown(1, 1), "0 0 0 ");
}

TEST_F(GridImages, IndexesAreReadAndSetOnlyOnImageCellsWithAList) {
  // -7 is a sentinel that shows whether the getter wrote to idx.
  int idx = -7;
  G->AddImageIdx(1, 1, 2, haLeft, vaTop);
  EXPECT_TRUE(G->GetImageIdx(1, 1, idx));
  EXPECT_EQ(idx, 2);
  EXPECT_EQ(G->GetCellImageIdx(1, 1), 2);
  G->SetImageIdx(1, 1, 0);
  EXPECT_EQ(Shown(1, 1), "1 0 0 ");
  G->AddComment(2, 1, "x");
  // The cell holds a comment, not an image kind, so this call leaves the cell unchanged and the
  // getter below returns false without writing to idx.
  G->SetImageIdx(2, 1, 1);
  idx = -7;
  EXPECT_FALSE(G->GetImageIdx(2, 1, idx));
  EXPECT_EQ(idx, -7);
  G->AddDataImage(3, 1, 1, haLeft, vaTop);
  EXPECT_EQ(G->Cells(3, 1), "1") << "the index is the cell's value";
  EXPECT_TRUE(G->HasDataImage(3, 1));
  EXPECT_TRUE(G->HasDataCell(3, 1));

  // Without a list the adders add nothing and the getter answers false.
  G->SetImages(nullptr);
  EXPECT_FALSE(G->GetImageIdx(1, 1, idx));
  // This call runs while there is no list, so once the list is restored the index is still the 0
  // set earlier.
  G->SetImageIdx(1, 1, 1);
  G->SetImages(Images);
  EXPECT_TRUE(G->GetImageIdx(1, 1, idx));
  EXPECT_EQ(idx, 0) << "SetImageIdx without a list changes nothing";
  G->SetImages(nullptr);
  G->SetCells(1, 2, "tekst");
  G->AddImageIdx(1, 2, 0, haLeft, vaTop);
  G->AddDataImage(2, 2, 0, haLeft, vaTop);
  G->AddMultiImage(3, 2, 0, haLeft, vaTop);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(G->GetCellType(c, 2), ctEmpty) << c;
  EXPECT_EQ(G->Cells(1, 2), "tekst");
  EXPECT_EQ(G->Cells(2, 2), "");
}

TEST_F(GridImages, SizesFollowTheListAndTheAlignment) {
  struct Case {
    TCellHAlign h;
    TCellVAlign v;
    const char* text;
    TPoint screen;
  };
  // With text in the cell, room is reserved only along the axis where the alignment places the
  // image before, after, above or under the text. Without text, the whole image size is reserved.
  const Case cases[] = {
      {haLeft, vaTop, "", Point(Side, Side)},
      {haLeft, vaTop, "t", Point(0, 0)},
      {haBeforeText, vaTop, "t", Point(Side, 0)},
      {haLeft, vaUnderText, "t", Point(0, Side)},
      {haAfterText, vaAboveText, "t", Point(Side, Side)},
  };
  for (const Case& k : cases) {
    G->SetCells(1, 1, k.text);
    G->AddImageIdx(1, 1, 0, k.h, k.v);
    EXPECT_EQ(G->GetCellGraphicSize(1, 1), k.screen) << k.h << "/" << k.v << " '" << k.text << "'";
    EXPECT_EQ(G->GetPrintGraphicSize(1, 1, 80, 40, 1).Y, Side) << "on paper the image height always";
  }
  G->SetCells(1, 1, "t");
  G->AddDataImage(1, 1, 0, haLeft, vaTop);
  EXPECT_EQ(G->GetPrintGraphicSize(1, 1, 80, 40, 1), Point(Side, Side));
  G->AddMultiImage(2, 1, 0, haLeft, vaTop);
  G->AddMultiImage(3, 1, 1, haLeft, vaTop);
  for (int c : {2, 3})
    for (int i = 0; i < 3; ++i) G->GetCellImages(c, 1)->Add(i);
  // Three images in direction 0 take 3 × 8 = 24 pixels across and 8 down, and direction 1 swaps
  // the two.
  EXPECT_EQ(G->GetCellGraphicSize(2, 1), Point(3 * Side, Side));
  EXPECT_EQ(G->GetCellGraphicSize(3, 1), Point(Side, 3 * Side));
  EXPECT_EQ(G->GetPrintGraphicSize(3, 1, 80, 40, 2), Point(Side, 3 * Side));
  G->SetImages(nullptr);
  EXPECT_EQ(G->GetCellGraphicSize(2, 1), Point(0, 0)) << "no list, no room";
  EXPECT_EQ(G->GetPrintGraphicSize(1, 1, 80, 40, 1), Point(0, 0));
}

TEST_F(GridImages, AFreedListIsDroppedAndAReplacedKindFreesItsIndexList) {
  G->AddImageIdx(1, 1, 0, haLeft, vaTop);
  G->AddMultiImage(2, 1, 0, haLeft, vaTop);
  G->GetCellImages(2, 1)->Add(1);
  EXPECT_EQ(Shown(1, 1), "1 0 0 ");
  // Freeing the list makes the grid drop its pointer, which GridImages() then reports as null.
  Free(Images);
  Images = nullptr;
  EXPECT_EQ(G->GridImages(), nullptr);
  G->Invalidate();
  EXPECT_EQ(Shown(1, 1), "0 0 0 ") << "painted without the list";
  EXPECT_EQ(Shown(2, 1), "0 0 0 ");
  // The index list belongs to the kind: replacing or removing the kind
  // frees it (LeakSanitizer watches).
  G->AddComment(2, 1, "weg");
  auto* other = New<TImageList>(Form);
  G->SetImages(other);
  G->AddMultiImage(3, 1, 1, haLeft, vaTop);
  G->GetCellImages(3, 1)->Add(0);
  // Removing the multi-image kind returns true when the cell had one.
  EXPECT_TRUE(G->RemoveMultiImage(3, 1));
  G->AddMultiImage(3, 2, 1, haLeft, vaTop);
}

}  // namespace
