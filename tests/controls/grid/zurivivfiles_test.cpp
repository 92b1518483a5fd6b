// The grid's file and stream methods: the adapters over the window-free
// readers and writers, on a real grid (save range, hooks, hidden columns,
// the column order, the disk through the safe-file module).
#include <gtest/gtest.h>

#include "controls/grid/zuriviv.h"
#include "host/forms/Messages.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;

namespace {

// An id in the application range above WM_USER, so the grid has no reason to send it, and only
// TProbeForm below counts it.
constexpr UINT KProbe = WM_USER + 77;

// A form that counts a probe message: one posted before a load shows
// whether the load ran the message loop.
class TProbeForm : public TForm {
public:
  using TForm::TForm;
  int Seen = 0;
  // The probe is counted and swallowed before the base dispatch. Seen then counts only delivered
  // probes, and every other message is handled as usual.
  void Dispatch(TMessage& m) override {
    if (m.Msg == KProbe) {
      ++Seen;
      return;
    }
    TForm::Dispatch(m);
  }
};

// Each test gets a headless TProbeForm with grid G added in SetUp. T is a member, so every test
// constructs its own TTempFolder.
class GridFiles : public testsupport::THeadlessFormTest<TProbeForm> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = Add<TZidAdorezErav>(0, 0, 300, 200);
  }
  // Round trips load into a second grid with the same parent and bounds, which never held the
  // saved state.
  TZidAdorezErav* NewGrid() { return Add<TZidAdorezErav>(0, 0, 300, 200); }
  testsupport::TTempFolder T{"lorvind-gridfiles"};
  TZidAdorezErav* G = nullptr;
};

TEST_F(GridFiles, TextCellFileWithoutFixedCellsLeavesThemOut) {
  G->SetColCount(10);
  G->SetRowCount(4);
  G->SetFixedCols(1);
  G->SetFixedRightCols(1);
  G->IncludeFixedCells = false;
  G->SetCells(1, 1, "a,b");
  G->SetCells(0, 1, "fixed");
  const std::string f = T / "cells.txt";
  G->SaveToFile(f);
  const std::string text = T.Read("cells.txt");
  // The header line holds the saved column and row counts. Ten columns minus one fixed left and
  // one fixed right gives 8, and four rows give 3.
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "8,3");
  // Width lines are keyed by grid column index: the fixed left 0 and fixed right 9 are left out,
  // and the normal columns run up to 8.
  EXPECT_EQ(text.find("cw 0,"), std::string::npos);
  EXPECT_NE(text.find("cw 8,"), std::string::npos);
  EXPECT_EQ(text.find("cw 9,"), std::string::npos);
  TZidAdorezErav* back = NewGrid();
  back->SetFixedCols(1);
  back->IncludeFixedCells = false;
  back->LoadFromFile(f);
  // The eight saved columns land after the one fixed column, so 1 + 8 = 9. The fixed cell's text
  // was never written, so (0,1) stays empty.
  EXPECT_EQ(back->ColCount(), 9);
  EXPECT_EQ(back->Cells(1, 1), "a,b");
  EXPECT_EQ(back->Cells(0, 1), "");
}

// A handler run from the load's own message loop could edit or free the
// grid half-way; the load leaves queued messages for later.
TEST_F(GridFiles, LoadingRunsNoMessageLoop) {
  // A header of 2 columns and 3 rows, then one line per cell. The three cells give the asserted
  // progress steps 0, 50 and 100.
  T.Write("cells.txt", "2,3\r\n0,0,a\r\n1,1,b\r\n1,2,c\r\n");
  std::vector<int> progress;
  G->OnFileProgress = [&](TObject*, short p) { progress.push_back(p); };
  // The probe is posted before the load. If LoadFromFile pumped messages, Seen would already be 1
  // at the check below.
  PostMessage(Form->Handle(), KProbe, 0, 0);
  G->LoadFromFile(T / "cells.txt");
  EXPECT_EQ(Form->Seen, 0);
  EXPECT_EQ(G->Cells(1, 2), "c");
  EXPECT_EQ(progress, (std::vector<int>{0, 50, 100}));
  // Only this pump delivers the probe, which shows the load left it queued rather than dropping
  // it.
  Application->ProcessMessages();
  EXPECT_EQ(Form->Seen, 1);
}

TEST_F(GridFiles, CSVDetectionIsForOneLoadAndTheGridIsCutToTheRowsRead) {
  T.Write("a.csv", "x;y;z\r\n1;2;3\r\n4;5;6\r\n");
  G->SetRowCount(100);
  G->SetFixedRows(1);
  G->SetFixedCols(0);
  G->IncludeFixedCells = false;
  G->LoadFromCSV(T / "a.csv");
  // The detected ';' is not kept: CSVSeparator is back to 0, so the next load detects its
  // separator afresh.
  EXPECT_EQ(G->CSVSeparator, 0);
  // The grid shrinks from 100 rows to the fixed row plus three read lines, 1 + 3 = 4. The first
  // line "x;y;z" fills row 1.
  EXPECT_EQ(G->RowCount(), 4);
  EXPECT_EQ(G->Cells(2, 1), "z");
  EXPECT_EQ(G->Cells(0, 3), "4");
  // A missing file raises EFOpenError and an empty file raises the base Exception. Neither one
  // changes the row count of 4.
  EXPECT_THROW(G->LoadFromCSV(T / "missing.csv"), EFOpenError);
  T.Write("empty.csv", "");
  EXPECT_THROW(G->LoadFromCSV(T / "empty.csv"), Exception);
  EXPECT_EQ(G->RowCount(), 4);
}

TEST_F(GridFiles, AppendToCSVAddsAfterTheFilesLines) {
  G->SetColCount(2);
  G->SetRowCount(1);
  G->SetCells(0, 0, "a");
  G->SetCells(1, 0, "b");
  T.Write("a.csv", "old,line");
  G->AppendToCSV(T / "a.csv");
  // The old file ends without a line break, so the append first ends that line with CRLF before
  // writing "a,b".
  EXPECT_EQ(T.Read("a.csv"), "old,line\r\na,b\r\n");
}

// Writes go to a file beside the target that takes its place only when
// whole: an export that fails half-way leaves the old file as it was.
TEST_F(GridFiles, AFailedExportLeavesTheOldFileWhole) {
  G->SetColCount(2);
  G->SetRowCount(5);
  for (int r = 0; r < 5; ++r) G->SetCells(0, r, "row" + std::to_string(r));
  // The throw on row 3 makes each of the three writers fail after rows 0 to 2 have already gone
  // out.
  G->OnSaveCell = [](TObject*, int, int row, AnsiString&) {
    if (row == 3) throw Exception("export stopped");
  };
  T.Write("f.txt", "the old file");
  TIntList widths(0, 0);
  EXPECT_THROW(G->SaveToFixed(T / "f.txt", &widths), Exception);
  EXPECT_THROW(G->SaveToCSV(T / "f.txt"), Exception);
  EXPECT_THROW(G->SaveToFile(T / "f.txt"), Exception);
  EXPECT_EQ(T.Read("f.txt"), "the old file");
  // Only f.txt remains, so a failed write leaves no side file behind.
  EXPECT_EQ(T.List(), std::vector<std::string>{"f.txt"});
}

TEST_F(GridFiles, FixedWidthErrorsNameTheFile) {
  TIntList pos(0, 0);
  pos.Add(1);
  pos.Add(4);
  try {
    G->LoadFromFixed(T / "none.txt", &pos);
    // Reached only if no exception is thrown. Any other exception type escapes the catch and also
    // fails the test.
    FAIL();
  } catch (const EZurIvivError& e) {
    // The message carries the full path exactly as it was passed.
    EXPECT_EQ(e.Message, "File " + T / "none.txt" + " not found");
  }
}

TEST_F(GridFiles, BinaryFileCarriesTextsKindsAndSizes) {
  G->SetColCount(5);
  G->SetRowCount(10);
  G->SetColWidths(2, 99);
  G->SetRowHeights(7, 33);
  G->SetCells(1, 1, "text");
  G->AddCheckBox(2, 3, true, false);
  TStringList* radio = G->CreateRadio(3, 4, 0, 1);
  radio->Add("one");
  radio->Add("two");
  // A list the application lends stays behind; the text and properties go.
  TStringList lent;
  lent.Add("lent");
  G->AddRadio(0, 6, 0, 0, &lent);
  G->SetCells(0, 6, "with lent list");
  G->GetCellProperties(4, 5)->SetBrushColor(0x123456);
  G->SaveToBinFile(T / "g.bin");
  TZidAdorezErav* back = NewGrid();
  // The reload starts at 3x3, so the 5x10 checked below must come from the file.
  back->SetColCount(3);
  back->SetRowCount(3);
  back->LoadFromBinFile(T / "g.bin");
  EXPECT_EQ(back->ColCount(), 5);
  EXPECT_EQ(back->RowCount(), 10);
  EXPECT_EQ(back->ColWidths(2), 99);
  EXPECT_EQ(back->RowHeights(7), 33);
  EXPECT_EQ(back->Cells(1, 1), "text");
  EXPECT_EQ(back->GetCellType(2, 3), ctCheckBox);
  bool state = false;
  back->GetCheckBoxState(2, 3, state);
  EXPECT_TRUE(state);
  EXPECT_EQ(back->GetCellType(3, 4), ctRadio);
  // A radio cell's items are kept in CellContent as a TStrings.
  auto* items = dynamic_cast<TStrings*>(back->GetCellGraphic(3, 4)->CellContent);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->GetCommaText(), "one,two");
  EXPECT_EQ(back->GetCellProperties(4, 5)->GetBrushColor(), static_cast<TColor>(0x123456));
  EXPECT_EQ(back->Cells(0, 6), "with lent list");
  // A cell whose list was lent gets back its text but no graphic.
  EXPECT_EQ(back->GetCellGraphic(0, 6), nullptr);
  // The radio is removed while the local lent list is still alive, so G is left holding no pointer
  // to it once the test returns.
  G->RemoveCellGraphic(0, 6, ctRadio);
}

TEST_F(GridFiles, ColumnStatesKeepWidthsOrderAndHiddenColumns) {
  G->SetColCount(3);
  G->SetColWidths(0, 64);
  G->SetColWidths(1, 80);
  G->SetColWidths(2, 50);
  // The fields are count#widths#order#visible flags: 3 columns, widths 64,80,50, order 0,1,2, all
  // visible.
  EXPECT_EQ(G->ColumnStatesToString(), "3#64,80,50#0,1,2#1,1,1");
  G->HideColumn(1);
  const AnsiString states = G->ColumnStatesToString();
  EXPECT_EQ(states.substr(0, 2), "3#");
  // Hiding column 1 still lists three columns and marks it 0 in the flags, giving "1,0,1".
  EXPECT_EQ(states.substr(states.size() - 5), "1,0,1");
  TZidAdorezErav* back = NewGrid();
  back->StringToColumnStates(states);
  EXPECT_TRUE(back->IsHiddenColumn(1));
  // Applied to a fresh grid, the text hides column 1, leaving 2 shown columns, and serialises back
  // unchanged.
  EXPECT_EQ(back->ColCount(), 2);
  EXPECT_EQ(back->ColumnStatesToString(), states);
  // Nothing to apply, or a forged text: nothing changes.
  back->StringToColumnStates("");
  back->StringToColumnStates("no hash");
  // Empty or hash-less text is ignored without error. Three columns with only one width throws
  // EZurIvivError, and the states stay as they were.
  EXPECT_THROW(back->StringToColumnStates("3#64#0,1,2#1,1,1"), EZurIvivError);
  EXPECT_EQ(back->ColumnStatesToString(), states);
}

TEST_F(GridFiles, ColumnSizesInAnIniFileAndNothingWithoutAKey) {
  G->SetColCount(3);
  G->SetColWidths(1, 77);
  G->ColumnSize()->Location = clIniFile;
  G->ColumnSize()->Key = T / "cols.ini";
  G->SaveColSizes();
  // With a Key but no Section, SaveColSizes does not even create the file.
  EXPECT_FALSE(T.Exists("cols.ini"));   // no section: no store touched
  G->ColumnSize()->Section = "Grid";
  G->SaveColSizes();
  // Widths are stored as Col<index>=<width>.
  EXPECT_NE(T.Read("cols.ini").find("Col1=77"), std::string::npos);
  TZidAdorezErav* back = NewGrid();
  back->SetColCount(3);
  back->ColumnSize()->Location = clIniFile;
  back->ColumnSize()->Key = T / "cols.ini";
  back->ColumnSize()->Section = "Grid";
  back->LoadColSizes();
  EXPECT_EQ(back->ColWidths(1), 77);
  // LoadColPositions acts only when a Pos0 entry exists, and this file has none.
  back->LoadColPositions();   // no Pos0: nothing changes
  EXPECT_EQ(back->ColWidths(1), 77);
}

TEST_F(GridFiles, InsertFromCSVKeepsTheFloatingFooterLast) {
  G->SetColCount(2);
  G->SetRowCount(3);
  G->FloatingFooter()->SetVisible(true);
  G->SetCells(0, 1, "data");
  G->SetCells(0, 2, "Total");
  G->SetCells(1, 2, "9");
  G->InsertFromCSV(T.Write("more.csv", "x,y\r\nz,w\r\n"));
  // Two inserted lines go before the floating footer row: 3 + 2 = 5, with "Total" and its "9"
  // still last.
  ASSERT_EQ(G->RowCount(), 5);
  const std::vector<std::string> col0 = {G->Cells(0, 1), G->Cells(0, 2), G->Cells(0, 3), G->Cells(0, 4)};
  EXPECT_EQ(col0, (std::vector<std::string>{"data", "x", "z", "Total"}));
  EXPECT_EQ(G->Cells(1, 4), "9");
  EXPECT_EQ(G->Cells(1, 3), "w");
}

// With ColumnSize.Save the widths outlive the grid: saved when it is freed,
// loaded when the next one gets its window or ends loading from a form.
TEST_F(GridFiles, ColumnSizeSaveKeepsWidthsFromOneGridToTheNext) {
  // Every grid made here shares one ini section, and save decides whether ColumnSize is used at
  // all.
  auto make = [&](bool save) {
    auto* g = New<TZidAdorezErav>(Form);
    g->SetColCount(4);
    g->ColumnSize()->Save = save;
    g->ColumnSize()->Location = clIniFile;
    g->ColumnSize()->Key = T / "cols.ini";
    g->ColumnSize()->Section = "Grid";
    return g;
  };
  TZidAdorezErav* first = make(true);
  first->SetParent(Form);
  first->HandleNeeded();
  first->SetColWidths(2, 123);
  // Freeing the grid writes its widths, and the check below finds Col2=123.
  Free(first);
  EXPECT_NE(T.Read("cols.ini").find("Col2=123"), std::string::npos);

  TZidAdorezErav* windowed = make(true);
  windowed->SetParent(Form);
  windowed->HandleNeeded();
  // The stored widths are applied when the next grid gets its window.
  EXPECT_EQ(windowed->ColWidths(2), 123);
  TZidAdorezErav* stored = make(true);
  stored->Loading();
  // Without a window, the Loading/Loaded pair that ends a form load also applies the widths.
  stored->Loaded();
  EXPECT_EQ(stored->ColWidths(2), 123);
  TZidAdorezErav* unsaved = make(false);
  unsaved->SetParent(Form);
  unsaved->HandleNeeded();
  // With Save off, nothing is loaded, leaving the default width. On free nothing is written, so
  // 123 survives the width of 5.
  EXPECT_EQ(unsaved->ColWidths(2), unsaved->DefaultColWidth());
  unsaved->SetColWidths(2, 5);
  Free(unsaved);
  EXPECT_NE(T.Read("cols.ini").find("Col2=123"), std::string::npos);

  // A store that cannot be written is reported, and the grid is freed.
  TZidAdorezErav* lost = make(true);
  // The folder does not exist, so the write done on free fails.
  lost->ColumnSize()->Key = T / "no/such/folder/cols.ini";
  std::string reported;
  Application->OnException = [&](TObject*, const std::exception& e) { reported = e.what(); };
  // The failure reaches Application->OnException, and Free still completes.
  Free(lost);
  Application->OnException = nullptr;
  EXPECT_FALSE(reported.empty());
}

TEST_F(GridFiles, PrintSettingsRoundTripAndDefaultsFromAnEmptySection) {
  TPrintSettings* p = G->PrintSettings();
  p->ColumnSpacing = 7;
  p->Centered = false;
  p->Borders = pbAround;
  p->Date = ppBottomRight;
  p->Orientation = poLandscape;
  p->HeaderFont()->SetStyle(fsBold | fsItalic);
  p->TitleLines()->Add("first");
  p->TitleLines()->Add("second");
  G->SavePrintSettings(T / "print.ini", "Print");
  // Title lines are joined into one value with a literal \n between them.
  EXPECT_NE(T.Read("print.ini").find("TitleLines=first\\nsecond"), std::string::npos) << T.Read("print.ini");
  TZidAdorezErav* back = NewGrid();
  back->LoadPrintSettings(T / "print.ini", "Print");
  TPrintSettings* b = back->PrintSettings();
  EXPECT_EQ(b->ColumnSpacing, 7);
  EXPECT_FALSE(b->Centered);
  EXPECT_EQ(b->Borders, pbAround);
  EXPECT_EQ(b->Date, ppBottomRight);
  EXPECT_EQ(b->Orientation, poLandscape);
  EXPECT_EQ(b->HeaderFont()->GetStyle(), fsBold | fsItalic);
  EXPECT_EQ(b->TitleLines()->Count(), 2);
  EXPECT_EQ(b->TitleLines()->Get(1), "second");
  // An empty section: the defaults, and styles the fonts have stay on.
  b->Font()->SetStyle(fsUnderline);
  // The section holds only out-of-range values and no other keys.
  T.Write("odd.ini", "[Print]\r\nDate=9\r\nOrientation=5\r\nBorders=42\r\n");
  back->LoadPrintSettings(T / "odd.ini", "Print");
  // Missing keys take the defaults: spacing 20, footer 100, centred, and Arial 10.
  EXPECT_EQ(b->ColumnSpacing, 20);
  EXPECT_EQ(b->FooterSize, 100);
  EXPECT_TRUE(b->Centered);
  // Date=9 becomes ppNone, while Orientation=5 and Borders=42 keep the values loaded before.
  EXPECT_EQ(b->Date, ppNone);
  EXPECT_EQ(b->Orientation, poLandscape);   // out of range: unchanged
  EXPECT_EQ(b->Borders, pbAround);
  EXPECT_EQ(b->Font()->GetName(), "Arial");
  EXPECT_EQ(b->Font()->GetSize(), 10);
  // The underline set before the load stays, since the section names no style.
  EXPECT_EQ(b->Font()->GetStyle(), fsUnderline);
}

}  // namespace
