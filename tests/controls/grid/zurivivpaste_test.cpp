// Copy, cut and paste on a grid of the headless display: the text, rich-text
// and cell-stream formats, growth and its absence, the smart fill, and
// blocks another program put on the clipboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/grid/gridfiles.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Clipbrd.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace std::string_literals;
using grid::TZidAdorezErav;

namespace {

// Records what the paste hooks are told.
class TNotedGrid : public TZidAdorezErav {
public:
  using TZidAdorezErav::TZidAdorezErav;
  struct TNote {
    TPoint Origin;
    TGridRect Rect;
    grid::TClipOperation Op;
  };
  std::vector<TNote> Notes;
  void PasteNotify(TPoint origin, TGridRect r, grid::TClipOperation op) override {
    Notes.push_back({origin, r, op});
    TZidAdorezErav::PasteNotify(origin, r, op);
  }
};

class GridPasteTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    A = Make();
    B = Make();
    // A cell block names the grid that wrote it by its window.
    Form->Show();
  }
  TNotedGrid* Make() {
    auto* g = New<TNotedGrid>(Form);
    g->SetParent(Form);
    g->SetBounds(0, 0, 300, 200);
    g->SetColCount(5);
    g->SetRowCount(6);
    g->SetOptions(g->Options() | goEditing);
    for (int r = 1; r < 6; ++r)
      for (int c = 1; c < 5; ++c) g->SetCells(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
    return g;
  }
  static void Select(TZidAdorezErav* g, int l, int t, int r, int b) { g->SetSelection(TGridRect{l, t, r, b}); }
  static void PutText(const std::string& bytes) {
    Clipboard()->Open();
    Clipboard()->SetAsData(CF_TEXT, bytes);
    Clipboard()->Close();
  }
  static std::vector<std::string> Column(TZidAdorezErav* g, int c, int top, int bottom) {
    std::vector<std::string> out;
    for (int r = top; r <= bottom; ++r) out.push_back(g->Cells(c, r));
    return out;
  }
  TNotedGrid* A = nullptr;
  TNotedGrid* B = nullptr;
};

TEST_F(GridPasteTest, TextBlockCopiedAndPastedComesBackTheSame) {
  A->SetCells(2, 2, "a\r\nb");
  A->SetCells(3, 3, "x\r\n\r\ny");
  Select(A, 1, 2, 3, 3);
  A->CopySelectionToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "r2c1\t\"a\nb\"\tr2c3\r\nr3c1\tr3c2\t\"x\n\ny\"\r\n")
      << "each line break one LF, not CR LF turned into two";
  Select(B, 2, 1, 2, 1);
  B->PasteSelectionFromClipboard();
  EXPECT_EQ(B->Cells(3, 1), "a\r\nb");
  EXPECT_EQ(B->Cells(4, 2), "x\r\n\r\ny");
  EXPECT_EQ(B->Cells(2, 2), "r3c1");
  EXPECT_EQ(B->RowCount(), 6) << "the empty rest after the last line break adds no row";
}

TEST_F(GridPasteTest, GrowthOrTheGridsEdge) {
  const std::string block = "1\t2\t3\r\n4\t5\t6\r\n7\t8\t9\r\n";
  // With growth the block lands whole.
  PutText(block);
  Select(A, 3, 4, 3, 4);
  A->PasteSelectionFromClipboard();
  EXPECT_EQ(A->ColCount(), 6);
  EXPECT_EQ(A->RowCount(), 7);
  EXPECT_EQ(A->Cells(5, 6), "9");
  // paReplace without growth: only what lies inside the grid, nothing past
  // its edge, the grid's size as it was.
  for (bool asCells : {false, true}) {
    SCOPED_TRACE(asCells ? "cell stream" : "text");
    TNotedGrid* g = Make();
    g->Navigation()->AllowClipboardRowGrow = false;
    g->Navigation()->AllowClipboardColGrow = false;
    g->Navigation()->AllowFmtClipboard = asCells;
    if (asCells) {
      A->Navigation()->AllowFmtClipboard = true;
      Select(A, 3, 4, 5, 6);
      A->CopySelectionToClipboard();
    } else {
      PutText(block);
    }
    Select(g, 4, 5, 4, 5);
    g->PasteSelectionFromClipboard();
    EXPECT_EQ(g->ColCount(), 5);
    EXPECT_EQ(g->RowCount(), 6);
    EXPECT_EQ(g->Cells(4, 5), "1");
    EXPECT_EQ(g->Cells(3, 5), "r5c3");
    EXPECT_EQ(g->Cells(4, 4), "r4c4");
    // Nothing was kept past the edge to show up when the grid grows.
    g->SetColCount(7);
    g->SetRowCount(8);
    EXPECT_EQ(g->Cells(5, 5), "");
    EXPECT_EQ(g->Cells(4, 6), "");
    EXPECT_EQ(g->Cells(6, 7), "");
  }
}

TEST_F(GridPasteTest, SmartFill) {
  A->Navigation()->AllowSmartClipboard = true;
  struct TCase {
    std::string Clip;
    std::vector<std::string> Column;
  } cases[] = {
      {"1", {"1", "1", "1", "1", "1"}},
      {"1\r\n2\r\n", {"1", "2", "3", "4", "5"}},
      {"1" + std::string(1, DecimalSeparator) + "5\r\n2\r\n", {"1.50", "2.00", "2.50", "3.00", "3.50"}},
      {"a\r\nb\r\n", {"a", "b", "a", "b", "a"}},
  };
  for (const TCase& c : cases) {
    PutText(c.Clip);
    Select(A, 2, 1, 2, 5);
    A->PasteSelectionFromClipboard();
    EXPECT_EQ(Column(A, 2, 1, 5), c.Column) << c.Clip;
  }
  // A one-row copy pasted into a selection of its size is an exact fit: the
  // values stay, no series is made of the first two.
  for (int c = 1; c <= 3; ++c) A->SetCells(c, 1, std::to_string(c == 2 ? 5 : c == 3 ? 2 : 1));
  Select(A, 1, 1, 3, 1);
  A->CopySelectionToClipboard();
  Select(B, 1, 3, 3, 3);
  B->Navigation()->AllowSmartClipboard = true;
  B->PasteSelectionFromClipboard();
  EXPECT_EQ((std::vector<std::string>{B->Cells(1, 3), B->Cells(2, 3), B->Cells(3, 3)}),
            (std::vector<std::string>{"1", "5", "2"}));
}

TEST_F(GridPasteTest, CellStreamKnowsItsOwnGridAndNeverResizesTheTarget) {
  for (TNotedGrid* g : {A, B}) g->Navigation()->AllowFmtClipboard = true;
  A->SetCells(1, 1, "a\r\nb");
  // A block marked as a whole grid, as a file of the grid is: pasted, it is
  // still only a block.
  TStringStream whole;
  A->SaveToBinStream(whole);
  Clipboard()->Open();
  Clipboard()->SetAsData(grid::CF_GRIDCELLS, whole.DataString());
  Clipboard()->Close();
  B->SetColCount(8);
  B->SetRowCount(9);
  Select(B, 2, 2, 2, 2);
  B->PasteSelectionFromClipboard();
  EXPECT_EQ(B->ColCount(), 8);
  EXPECT_EQ(B->RowCount(), 9);
  EXPECT_EQ(B->Cells(3, 3), "a\r\nb");
  ASSERT_EQ(B->Notes.size(), 1u);
  EXPECT_EQ(B->Notes[0].Origin, Point(-1, -1)) << "from another grid";
  Select(A, 1, 1, 2, 2);
  A->CopySelectionToClipboard();
  EXPECT_EQ(B->Notes[0].Rect, (TGridRect{2, 2, 6, 7}));
  Select(A, 2, 2, 2, 2);
  A->PasteSelectionFromClipboard();
  ASSERT_EQ(A->Notes.size(), 1u);
  EXPECT_EQ(A->Notes[0].Origin, Point(1, 1)) << "from this grid: where the copy began";
  EXPECT_EQ(A->Notes[0].Op, grid::coCopy);
}

TEST_F(GridPasteTest, BlocksFromOtherProgramsAreReadWithinTheirSize) {
  // Text with no terminating zero, and text whose zero comes early.
  PutText("p\tq");
  Select(A, 1, 1, 1, 1);
  A->PasteSelectionFromClipboard();
  EXPECT_EQ(A->Cells(2, 1), "q");
  PutText("s\0\tjunk"s);
  Select(A, 3, 3, 3, 3);
  A->PasteSelectionFromClipboard();
  EXPECT_EQ(A->Cells(3, 3), "s");
  EXPECT_EQ(A->Cells(4, 3), "r3c4");
  // A cell block whose header claims more cells than it holds refuses before
  // the grid grows.
  A->Navigation()->AllowFmtClipboard = true;
  const std::string forged = "R\x0bTGridPropIO"s + "\x08" "ColCount" "i" + std::string("\xff\xff\x00\x00", 4) + "\x08" "RowCount" "i" +
           std::string("\xff\xff\x00\x00", 4) + "\x00"s;
  Clipboard()->Open();
  Clipboard()->SetAsData(grid::CF_GRIDCELLS, forged);
  Clipboard()->Close();
  EXPECT_THROW(A->PasteSelectionFromClipboard(), grid::EGridFileError);
  EXPECT_EQ(A->ColCount(), 5);
  EXPECT_EQ(A->RowCount(), 6);
}

TEST_F(GridPasteTest, CutEmptiesOnlyWhatMayBeEdited) {
  A->SetOptions(A->Options() & ~goEditing);
  Select(A, 1, 1, 2, 2);
  A->CutSelectionToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "r1c1\tr1c2\r\nr2c1\tr2c2\r\n");
  EXPECT_EQ(A->Cells(1, 1), "r1c1") << "not editable";
  A->Navigation()->AllowClipboardAlways = true;
  A->CutSelectionToClipboard();
  EXPECT_EQ(A->Cells(1, 1), "");
  EXPECT_EQ(A->Cells(2, 2), "");
  EXPECT_EQ(A->Cells(3, 2), "r2c3");
}

TEST_F(GridPasteTest, RichTextTravelsWhereAllowedAndOneUndoTakesAPasteBack) {
  const std::string rtf = "{\\rtf1\\ansi hallo\\par}";
  A->SetCells(1, 1, rtf);
  A->Navigation()->AllowRTFClipboard = true;
  Select(A, 1, 1, 1, 1);
  A->CopySelectionToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "hallo");
  Select(B, 2, 2, 2, 2);
  B->PasteSelectionFromClipboard();
  EXPECT_EQ(B->Cells(2, 2), "hallo") << "without the setting only the text is read";
  B->Navigation()->AllowRTFClipboard = true;
  B->PasteSelectionFromClipboard();
  EXPECT_EQ(B->Cells(2, 2), rtf);

  auto* undo = New<grid::TZurIvivUndoRedo>(Form);
  undo->Grid = B;
  B->SetUndoRedo(undo);
  PutText("1\t2\r\n3\t4\r\n");
  Select(B, 3, 3, 3, 3);
  B->PasteSelectionFromClipboard();
  EXPECT_EQ(B->Cells(4, 4), "4");
  undo->Undo();
  EXPECT_EQ(B->Cells(3, 3), "r3c3");
  EXPECT_EQ(B->Cells(4, 4), "r4c4");
}

}  // namespace
