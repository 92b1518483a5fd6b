// Cell kinds in the grid: attaching, replacing and removing them, who frees
// what, the shared row check box, and the sizes kinds ask for.
#include <gtest/gtest.h>

#include <string>

#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// Builds a 4 x 5 grid owned by the form, with no parent; these tests press no keys.
class Kinds : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = New<TZidAdorezErav>(Form);
    G->SetColCount(4);
    G->SetRowCount(5);
  }
  TZidAdorezErav* G = nullptr;
};

// A kind object that says when it goes.
struct ProbeGraphic : TCellGraphic {
  // Counts its own destruction in the test's counter, so the test can see when the grid freed it.
  explicit ProbeGraphic(int* freed) : Freed(freed) {}
  ~ProbeGraphic() override { ++*Freed; }
  int* Freed;
};
struct ProbeBitmap : TBitmap {
  explicit ProbeBitmap(int* freed) : Freed(freed) {}
  ~ProbeBitmap() override { ++*Freed; }
  int* Freed;
};

TEST_F(Kinds, ClearingAPropertyObjectFreesItsKind) {
  int freed = 0;
  G->SetGraphicObjectEx(1, 1, new ProbeGraphic(&freed));
  // Each of three paths must free the object once: clearing the cell, removing its row, and
  // clearing a rectangle. ClearRect(0, 0, 3, 4) covers the whole 4 x 5 grid.
  G->ClearPropCell(1, 1);
  EXPECT_EQ(freed, 1);
  G->SetGraphicObjectEx(1, 2, new ProbeGraphic(&freed));
  G->RemoveRows(2, 1);
  EXPECT_EQ(freed, 2);
  G->SetGraphicObjectEx(2, 2, new ProbeGraphic(&freed));
  G->ClearRect(0, 0, 3, 4);
  EXPECT_EQ(freed, 3);
}

TEST_F(Kinds, AddedKindsReplaceAndOwnAsTheirNamesSay) {
  int freed = 0;
  auto* mine = new ProbeBitmap(&freed);
  G->AddBitmap(1, 1, mine, true, haLeft, vaTop);
  EXPECT_EQ(G->GetBitmap(1, 1), mine);
  EXPECT_EQ(G->Cells(1, 1), "") << "an empty cell stays empty";
  G->AddComment(1, 1, "c");
  EXPECT_EQ(freed, 0) << "an added bitmap is the caller's";
  EXPECT_EQ(G->GetBitmap(1, 1), nullptr);
  delete mine;
  // The count reaches 1 only through this delete, which shows the grid never freed the bitmap.
  EXPECT_EQ(freed, 1);

  // Made by the cell: freed with its kind, whichever way the kind goes.
  G->CreateBitmap(1, 1, false, haLeft, vaTop)->SetSize(3, 3);
  G->CreatePicture(2, 1, false, Stretch, 0, haLeft, vaTop);
  G->CreateIcon(3, 1, haLeft, vaTop);
  G->CreateFilePicture(1, 2, false, noStretch, 0, haLeft, vaTop);
  G->CreateRadio(2, 2, 0, 0)->Add("x");
  G->AddBalloon(3, 2, "t", "x", biInfo);
  G->CreateBitButton(1, 3, 10, 10, "b", haLeft, vaTop);
  G->AddComment(1, 1, "replaces the bitmap");
  // True when a picture was removed, false on the second call when none is left.
  EXPECT_TRUE(G->RemovePicture(2, 1));
  EXPECT_FALSE(G->RemovePicture(2, 1));
  // Cell (3,1) holds an icon, so RemoveBitmap finds nothing to remove.
  EXPECT_FALSE(G->RemoveBitmap(3, 1)) << "not that kind";
  G->RemoveRows(2, 1);
  G->Clear();
  // LeakSanitizer checks that every owned object went.
}

// Changing a kind in place must not strand what the old kind owned.
TEST_F(Kinds, SetRotatedFreesWhatTheFormerKindOwned) {
  int freed = 0, objectsFreed = 0;
  auto* g = new ProbeGraphic(&objectsFreed);
  G->SetGraphicObjectEx(1, 1, g);
  g->SetBitmap(new ProbeBitmap(&freed), false, haLeft, vaTop);
  g->CellCreated = true;
  // The bitmap is expected to be freed while the graphic object stays, and -30 comes back as 330.
  G->SetRotated(1, 1, -30);
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(objectsFreed, 0) << "the same object, its kind changed";
  int angle = 0;
  EXPECT_TRUE(G->IsRotated(1, 1, angle));
  EXPECT_EQ(angle, 330);
  EXPECT_EQ(G->GetCellGraphic(1, 1), g);
  // Added anew: a new object in the cell, the former one freed. (Its
  // address says nothing: the new object may well be put where it was.)
  G->AddRotated(1, 1, 720, "text");
  EXPECT_EQ(objectsFreed, 1);
  EXPECT_TRUE(G->IsRotated(1, 1, angle));
  // 720 comes back as 360, the same value SetAngle gives below.
  EXPECT_EQ(angle, 360);
  EXPECT_EQ(G->Cells(1, 1), "text");
}

TEST_F(Kinds, TheSharedRowCheckBoxIsNeverFreed) {
  int freed = 0;
  G->SetGraphicObjectEx(0, 2, new ProbeGraphic(&freed));
  // Fixed column 0 of each row then reports a row check box, served by one shared object.
  G->MouseActions()->SetHotmailRowSelect(true);
  EXPECT_EQ(G->GetCellType(0, 1), ctRowCheckBox);
  EXPECT_EQ(G->GetCellType(0, 3), ctRowCheckBox);
  G->SetRowSelect(3, true);
  TCellGraphic* shared = G->GetCellGraphic(0, 3);
  EXPECT_EQ(shared, G->RowCheckGraphic());
  // Both getters return the same object, so its CellBoolean is set per row on each request: true
  // after asking for the selected row 3, false after row 1.
  EXPECT_TRUE(shared->CellBoolean);
  EXPECT_FALSE(G->GetCellGraphic(0, 1)->CellBoolean);
  G->AddComment(0, 2, "c");   // replaces the cell's own object, not the shared one
  EXPECT_EQ(freed, 1);
  // Both calls return true, yet the shared object stays the one cell (0,1) reports.
  EXPECT_TRUE(G->FreeCellGraphic(0, 2));
  EXPECT_TRUE(G->FreeCellGraphic(0, 1));
  EXPECT_EQ(G->GetCellGraphic(0, 1), G->RowCheckGraphic()) << "still there";
  EXPECT_EQ(G->GetCellGraphic(1, 1), nullptr);
  EXPECT_EQ(G->GetCellType(1, 1), ctEmpty);
  // Column -1 lies outside the grid and answers ctEmpty.
  EXPECT_EQ(G->GetCellType(-1, 1), ctEmpty);
}

TEST_F(Kinds, GettersOfOtherKindsAnswerTheirNothing) {
  G->AddShape(1, 1, csStar, clRed, clBlue, haCenter, vaCenter);
  EXPECT_EQ(G->GetShapeColor(1, 1), clRed);
  G->SetShapeColor(1, 1, clGreen);
  EXPECT_EQ(G->GetShapeColor(1, 1), clGreen);
  // Cells without the asked kind answer clNone, -1 or {-1, -1}.
  EXPECT_EQ(G->GetShapeColor(2, 1), clNone);
  EXPECT_EQ(G->GetScrollPosition(1, 1), -1);
  EXPECT_EQ(G->GetScrollProp(1, 1), (TScrollProp{-1, -1}));
  G->AddScrollBar(2, 2, false);
  EXPECT_EQ(G->GetScrollProp(2, 2), (TScrollProp{0, 100}));
  G->SetScrollPosition(2, 2, 7);
  EXPECT_EQ(G->GetScrollPosition(2, 2), 7);
  EXPECT_TRUE(G->HasScrollBar(2, 2));
  EXPECT_FALSE(G->HasAutoRangeScrollBar(2, 2));
  AnsiString title, text;
  TBalloonIcon icon = biNone;
  G->AddBalloon(3, 3, "T", "X", biWarning);
  EXPECT_TRUE(G->IsBalloon(3, 3, title, text, icon));
  EXPECT_EQ(title + text, "TX");
  EXPECT_EQ(icon, biWarning);
  G->MergeCells(2, 3, 2, 1);
  EXPECT_FALSE(G->HasBalloon(3, 3)) << "asked of the merged area's base cell";
  G->AddRating(1, 4, 5, clYellow, clGray);
  EXPECT_TRUE(G->HasRating(1, 4));
  G->SetComment(1, 4, "no");
  // A comment is not set on a cell that holds another kind.
  EXPECT_EQ(G->GetComment(1, 4), "") << "another kind: no comment";
  G->SetComment(2, 4, "yes");
  G->SetComment(2, 4, "again");
  EXPECT_EQ(G->GetComment(2, 4), "again");
  G->RemoveAllComments();
  EXPECT_EQ(G->GetCellType(2, 4), ctEmpty);
}

TEST_F(Kinds, MarkersShareTheFieldsOfTheirKind) {
  G->AddProgressFormatted(1, 1, clRed, clBlue, clWhite, clBlack, "%d%%", 5, 50);
  G->AddMarker(1, 1, 2, 3);
  int from = -1, len = -1;
  G->GetMarker(1, 1, from, len);
  EXPECT_EQ(from, 2);
  EXPECT_EQ(len, 3);
  // The marker's length is stored in the field that held the progress maximum.
  EXPECT_EQ(G->GetCellGraphic(1, 1)->CellErrLen, 3) << "the maximum is overwritten";
  G->RemoveMarker(1, 1);
  EXPECT_EQ(G->GetCellType(1, 1), ctProgress);
  EXPECT_EQ(G->GetCellGraphic(1, 1)->CellErrFrom, 0);
  G->AddMarker(2, 2, 1, 1);
  // A marker on an empty cell creates an object whose type stays ctEmpty.
  EXPECT_EQ(G->GetCellType(2, 2), ctEmpty);
  EXPECT_NE(G->GetCellGraphic(2, 2), nullptr);
  G->RemoveAllMarkers();
  EXPECT_EQ(G->GetCellGraphic(2, 2), nullptr);
  G->GetMarker(3, 3, from, len);
  // Without an object, both values come back as zero.
  EXPECT_EQ(from + len, 0);
}

TEST_F(Kinds, SizesOnScreenAndPaper) {
  G->ControlLook()->SetCheckSize(13);
  G->AddCheckBox(1, 1, false, false);
  EXPECT_EQ(G->GetCellGraphicSize(1, 1), Point(13, 13));
  G->AddButton(2, 1, 40, 20, "Go", haLeft, vaTop);
  EXPECT_EQ(G->GetCellGraphicSize(2, 1), Point(40, 20));
  EXPECT_EQ(G->GetPrintGraphicSize(2, 1, 100, 100, 1), Point(40, 20));
  G->SetCells(2, 1, "text");
  EXPECT_EQ(G->GetCellGraphicSize(2, 1), Point(40, 0)) << "beside the text it takes no height";
  G->AddProgressPie(3, 1, clRed, 50);
  EXPECT_EQ(G->GetCellGraphicSize(3, 1), Point(20, 20));
  G->AddProgress(3, 2, clRed, clBlack);
  // Printed, the progress bar fills the whole cell.
  EXPECT_EQ(G->GetPrintGraphicSize(3, 2, 0, 0, 1), Point(G->ColWidths(3), G->RowHeights(2)));
  EXPECT_EQ(G->GetCellGraphicSize(0, 4), Point(0, 0));
  G->AddBitmap(1, 3, nullptr, false, haFull, vaTop);
  // With haFull the graphic takes the cell's full width, even without a bitmap.
  EXPECT_EQ(G->GetCellGraphicSize(1, 3).X, G->CellRect(1, 3).Width());
}

TEST(CellGraphic, AnglesAndStretchModes) {
  TCellGraphic g;
  EXPECT_EQ(g.CellType, ctNone);
  g.SetAngle(-30);
  EXPECT_EQ(g.CellAngle, 330);
  g.SetAngle(720);
  EXPECT_EQ(g.CellAngle, 360);
  g.SetAngle(360);
  EXPECT_EQ(g.CellAngle, 360);
  // A 10 x 20 picture in 40 x 40 is scaled by 2, giving 20 x 40.
  EXPECT_EQ(StretchedSize(10, 20, 40, 40, StretchWithAspectRatio), Point(20, 40));
  EXPECT_EQ(StretchedSize(20, 10, 40, 40, StretchWithAspectRatio), Point(40, 20));
  EXPECT_EQ(StretchedSize(5, 3, 5, 5, StretchWithAspectRatio), Point(5, 3)) << "3 x 5/5 = 3";
  // In 10 x 5 the height allows only a scale of 1, so 4 x 5 stays as it is.
  EXPECT_EQ(StretchedSize(4, 5, 10, 5, StretchWithAspectRatio), Point(4, 5));
  EXPECT_EQ(StretchedSize(10, 10, 50, 5, noStretch), Point(10, 10));
  EXPECT_EQ(StretchedSize(10, 10, 50, 5, Stretch), Point(50, 5));
  EXPECT_EQ(StretchedSize(10, 10, 50, 50, Shrink), Point(10, 10));
  // Shrink without aspect ratio gives the whole room, even though only the width was too large.
  EXPECT_EQ(StretchedSize(60, 10, 50, 50, Shrink), Point(50, 50));
  // 100 x 50 is halved to fit 50 x 50, giving 50 x 25.
  EXPECT_EQ(StretchedSize(100, 50, 50, 50, ShrinkWithAspectRatio), Point(50, 25));
  EXPECT_EQ(StretchedSize(5, 2, 10, 5, StretchWithAspectRatio), Point(10, 4)) << "half to even: 2 x 2 = 4";
  EXPECT_EQ(StretchedSize(3, 5, 5, 5, StretchWithAspectRatio), Point(3, 5));
  // Padding comes off the room once in each direction.
  TCellGraphic p;
  auto* pic = new TPicture();
  // A padding of 4 is set, and the picture is empty.
  p.SetPicture(pic, false, Shrink, 4, haLeft, vaTop);
  p.CellCreated = true;
  TPoint sz = Point(-1, -1);
  p.GetPictureSize(30, 20, false, sz);
  EXPECT_EQ(sz, Point(0, 0)) << "an empty picture fits";
  TCellGraphic other;
  other.GetPictureSize(30, 20, false, sz);
  EXPECT_EQ(sz, Point(0, 0)) << "other kinds leave the size alone";
}

}  // namespace
