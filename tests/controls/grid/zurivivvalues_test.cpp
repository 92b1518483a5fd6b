// Typed cell values, fills, numbering, column and row calculations and the
// data hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls/grid/richtext.h"
#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// Each test starts on an empty grid of 4 columns and 5 rows.
class Values : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = New<TZidAdorezErav>(Form);
    G->SetColCount(4);
    G->SetRowCount(5);
  }
  TZidAdorezErav* G = nullptr;
};

TEST_F(Values, IntegersAndFloatsFromText) {
  // A text, whether GetInts accepts it and with what value, then the same for GetFloats; a
  // rejected text must raise EZurIvivError.
  struct Case {
    const char* Text;
    bool IntOk;
    int Int;
    bool FloatOk;
    double Float;
  };
  // Both readers trim blanks and read empty text or a lone "-" as 0; only the float reader accepts
  // a trailing letter ("4x" gives 4), thousands separators, parentheses as a minus sign ("(12)"
  // gives -12) and a currency prefix.
  const Case cases[] = {
      {" 42 ", true, 42, true, 42},     {"", true, 0, true, 0},         {"-", true, 0, true, 0},
      {"4x", false, 0, true, 4},        {"1,234.50", false, 0, true, 1234.5},
      {"(12)", false, 0, true, -12},    {"abc", false, 0, false, 0},    {"-7", true, -7, true, -7},
      {"EUR 12", false, 0, true, 12},
  };
  for (const Case& c : cases) {
    G->SetCells(1, 1, c.Text);
    if (c.IntOk) EXPECT_EQ(G->GetInts(1, 1), c.Int) << c.Text;
    else EXPECT_THROW(G->GetInts(1, 1), EZurIvivError) << c.Text;
    if (c.FloatOk) EXPECT_DOUBLE_EQ(G->GetFloats(1, 1), c.Float) << c.Text;
    else EXPECT_THROW(G->GetFloats(1, 1), EZurIvivError) << c.Text;
  }
  try {
    G->SetCells(1, 1, "4x");
    G->GetInts(1, 1);
  } catch (const EZurIvivError& e) {
    EXPECT_EQ(e.Message, "Cell does not contain integer value");
  }
  // SetFloats writes through FloatFormat; the default gives two decimals, 2.5 becoming "2.50".
  G->SetFloats(1, 1, 2.5);
  EXPECT_EQ(G->Cells(1, 1), "2.50");
  G->FloatFormat = "%.3f";
  G->SetFloats(1, 1, 2.25);
  EXPECT_EQ(G->Cells(1, 1), "2.250");
  G->SetInts(2, 2, -5);
  EXPECT_EQ(G->Cells(2, 2), "-5");
}

TEST_F(Values, DatesTimesAndTheZeroDate) {
  // A zero date is written as DateToStr(0) until ShowZeroDates is switched off, then as empty
  // text.
  G->SetDates(1, 1, 0);
  EXPECT_EQ(G->Cells(1, 1), DateToStr(0));
  G->ShowZeroDates = false;
  G->SetDates(1, 1, 0);
  EXPECT_EQ(G->Cells(1, 1), "");
  G->SetDates(1, 1, 45000);
  EXPECT_DOUBLE_EQ(G->GetDates(1, 1), 45000);
  G->SetTimes(1, 2, 0.5);
  // Times go through the cell's text, so the read-back is compared within 1e-6.
  EXPECT_NEAR(G->GetTimes(1, 2), 0.5, 1e-6);
  G->SetCells(1, 3, "no date");
  // An unreadable date raises EConvertError, not the grid's own error.
  EXPECT_THROW(G->GetDates(1, 3), EConvertError);
}

TEST_F(Values, FillsAndNumbering) {
  // With false the fixed row and column stay empty, and each other cell holds "col:row".
  G->LinearFill(false);
  EXPECT_EQ(G->Cells(0, 2), "");
  EXPECT_EQ(G->Cells(2, 0), "");
  EXPECT_EQ(G->Cells(2, 3), "2:3");
  // With true the fixed cells are filled too, and the format receives column then row.
  G->FormatFill(true, "%d/%d");
  EXPECT_EQ(G->Cells(0, 0), "0/0");
  EXPECT_EQ(G->Cells(3, 4), "3/4");
  G->TextFill(false, "t");
  EXPECT_EQ(G->Cells(1, 1), "t");
  G->RandomFill(false, 3);
  // Random values below the bound of 3, checked in column 2 for rows 1 to 4.
  for (int r = 1; r < 5; ++r) EXPECT_LT(G->GetInts(2, r), 3);

  G->AutoNumberCol(0);
  EXPECT_EQ(G->Cells(0, 1), "1");
  EXPECT_EQ(G->Cells(0, 4), "4");
  // With NumberingSkip 2 and NumberingBase 10, rows 3 and 4 read 13 and 14.
  G->NumberingSkip = 2;
  G->NumberingBase = 10;
  G->AutoNumberCol(3);
  EXPECT_EQ(G->Cells(3, 3), "13");
  EXPECT_EQ(G->Cells(3, 4), "14");
  // Counting from the end, the last row gets 1 and row 1 gets 4.
  G->NumberingFromEnd = true;
  G->NumberingSkip = 0;
  G->NumberingBase = 0;
  G->AutoNumberCol(0);
  EXPECT_EQ(G->Cells(0, 4), "1");
  EXPECT_EQ(G->Cells(0, 1), "4");
}

TEST_F(Values, CalculationsOverColumnsAndRows) {
  const char* col[] = {"", "1", "2", "x", "4"};
  // Rows 1 to 4 of column 1 hold "1", "2", "x" and "4".
  for (int r = 1; r < 5; ++r) G->SetCells(1, r, col[r]);
  // The text row adds nothing, so the sum is 1 + 2 + 4 = 7.
  EXPECT_DOUBLE_EQ(G->ColumnSum(1, 1, 4), 7);
  EXPECT_DOUBLE_EQ(G->ColumnAvg(1, 1, 4), 7.0 / 4) << "the text row counts in the divisor";
  EXPECT_DOUBLE_EQ(G->ColumnMin(1, 1, 4), 1);
  EXPECT_DOUBLE_EQ(G->ColumnMax(1, 1, 4), 4);
  G->SetCells(1, 1, "y");
  // Row 1 now holds "y": the minimum starts from that row's value and raises, while later text
  // rows are passed over.
  EXPECT_THROW(G->ColumnMin(1, 1, 4), EZurIvivError) << "only the start value can raise";
  // No rows, no columns: 0, never a division by nothing.
  EXPECT_EQ(G->ColumnAvg(1, 4, 3), 0);
  EXPECT_EQ(G->RowAvg(1, 3, 2), 0);
  // Row 2 gets 0, 2, 4 and 6 in columns 0 to 3; the merge below covers column 3 with the cell in
  // column 2.
  for (int c = 0; c < 4; ++c) G->SetCells(c, 2, std::to_string(c * 2));
  G->MergeCells(2, 2, 2, 1);
  EXPECT_DOUBLE_EQ(G->RowSum(2, 0, 3), 0 + 2 + 4) << "only base cells count";
  // The covered cell adds nothing to the sum but still counts in the divisor, giving 6 / 4.
  EXPECT_DOUBLE_EQ(G->RowAvg(2, 0, 3), 6.0 / 4);
  EXPECT_DOUBLE_EQ(G->RowMax(2, 0, 3), 4);
  double got = -1;
  // The handler receives the column and row range; encoding them as 100c + 10f + t turns (1, 2, 3)
  // into 123.
  G->OnGroupCalc = [&](TObject*, int c, int f, int t, double& res) { res = c * 100 + f * 10 + t; };
  got = G->ColumnCustomCalc(1, 2, 3);
  EXPECT_EQ(got, 123);
}

TEST_F(Values, GroupedColumnsLeaveOutHeadersAndSummaries) {
  G->SetRowCount(6);
  for (int r = 1; r < 6; ++r) G->SetCells(1, r, std::to_string(r));
  G->AddNode(1, 3);
  EXPECT_DOUBLE_EQ(G->ColumnSum(1, 1, 5), 15) << "not grouped: node rows count";
  // Set by hand to the state a grouping leaves; the sum then drops values 1 and 4, one on the node
  // row and one on the summary row, leaving 2 + 3 + 5.
  G->FGroupColumn = 2;   // as a grouping leaves it
  G->AddSummary(4);
  EXPECT_DOUBLE_EQ(G->ColumnSum(1, 1, 5), 2 + 3 + 5);
  // Restores the ungrouped state.
  G->FGroupColumn = -1;
}

TEST_F(Values, SaveAndLoadHooks) {
  G->AddCheckBox(1, 1, true, false);
  AnsiString v;
  // A checked check box saves as "Y".
  G->SaveCell(1, 1, v);
  EXPECT_EQ(v, "Y");
  G->SetCells(2, 1, "<b>bold</b>");
  G->SaveCell(2, 1, v);
  EXPECT_EQ(v, "<b>bold</b>");
  // With markup export off, the tags are stripped before saving.
  G->ExportHTMLTags = false;
  G->SaveCell(2, 1, v);
  EXPECT_EQ(v, "bold");
  G->OnSaveCell = [](TObject*, int, int, AnsiString& s) { s += "!"; };
  // OnSaveCell runs after stripping, so it sees and extends "bold".
  G->SaveCell(2, 1, v);
  EXPECT_EQ(v, "bold!");
  G->OnLoadCell = [](TObject*, int c, int r, AnsiString& s) { s = s + std::to_string(c) + std::to_string(r); };
  // OnLoadCell may change the incoming text; its column and row arguments arrive as 3 and 2.
  G->LoadCell(3, 2, "in");
  EXPECT_EQ(G->GetGridCell(3, 2), "in32");
  int filtered = 0;
  G->OnFilterDone = [&](TObject*) { ++filtered; };
  G->DoFilterDone();
  EXPECT_EQ(filtered, 1);
  std::vector<int> sel;
  G->OnSelectionChanged = [&](TObject*, int l, int t, int r, int b) { sel = {l, t, r, b}; };
  // The selection bounds reach the handler in the order given.
  G->SelectionChanged(1, 2, 3, 4);
  EXPECT_EQ(sel, (std::vector<int>{1, 2, 3, 4}));
}

// Form controls in a cell's markup: read by their id, written back only
// when the control is there.
TEST_F(Values, ControlValuesInMarkup) {
  // Two controls, an edit with id nm and a check box with id ok, each with its value in a VALUE
  // attribute.
  const AnsiString form = "Naam <CONTROL ID=\"nm\" VALUE=\"Piet\" WIDTH=\"60\" TYPE=\"EDIT\"> en "
                          "<CONTROL ID=\"ok\" VALUE=\"TRUE\" WIDTH=\"15\" TYPE=\"CHECK\">";
  struct Case {
    const char* What;
    AnsiString Cell;
    const char* Id;
    const char* Read;       // GetCtrlVal before the write
    const char* Write;      // SetCtrlVal's value
    const char* ReadAfter;  // GetCtrlVal after it
    bool CellKept;          // the cell text did not change
  };
  const Case cases[] = {
      {"edit control", form, "nm", "Piet", "Jan", "Jan", false},
      {"check control", form, "ok", "TRUE", "FALSE", "FALSE", false},
      {"no such id", form, "zz", "", "x", "", true},
      {"plain text", "Piet", "nm", "", "x", "", true},
      {"empty cell", "", "nm", "", "x", "", true},
      {"quote and > stay inside the value", form, "nm", "Piet", "a\">b", "a\">b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    G->SetCells(1, 1, c.Cell);
    EXPECT_EQ(G->GetCtrlVal(1, 1, c.Id), c.Read);
    G->SetCtrlVal(1, 1, c.Id, c.Write);
    EXPECT_EQ(G->GetCtrlVal(1, 1, c.Id), c.ReadAfter);
    // A write to an id the cell does not hold, including in plain or empty text, leaves the cell
    // as it was.
    if (c.CellKept) EXPECT_EQ(G->Cells(1, 1), c.Cell);
    else EXPECT_NE(G->Cells(1, 1), c.Cell);
  }
  // The rest of the markup is left as it was.
  G->SetCells(1, 1, form);
  // Writing one control's value leaves the other control's value and the text before the controls
  // intact.
  G->SetCtrlVal(1, 1, "nm", "Jan");
  EXPECT_EQ(G->GetCtrlVal(1, 1, "ok"), "TRUE");
  EXPECT_EQ(G->Cells(1, 1).substr(0, 5), "Naam ");
}

// A rich-text cell goes out as its plain text unless ExportRTF keeps it; kept,
// it reads back into another grid as the same document.
TEST_F(Values, RichTextCellsSaveAsTextOrRoundTripAsRTF) {
  TRichDocument doc;
  TRichRun bold;
  bold.Text = "Vet";
  bold.Bold = true;
  TRichRun red;
  red.Text = " en rood";
  red.Color = clRed;
  // The first paragraph has a bold run and a red run, the second a single run.
  doc.Paragraphs.push_back(TRichParagraph{{bold, red}});
  TRichRun second;
  second.Text = "Tweede regel";
  doc.Paragraphs.push_back(TRichParagraph{{second}});
  const AnsiString rtf = WriteRTF(doc);
  G->SetCells(2, 2, rtf);

  AnsiString v;
  G->SaveCell(2, 2, v);
  // Saved as plain text, the paragraphs are joined by CRLF.
  EXPECT_EQ(v, "Vet en rood\r\nTweede regel");
  G->OnSaveCell = [](TObject*, int, int, AnsiString& s) { s = "[" + s + "]"; };
  G->SaveCell(2, 2, v);
  EXPECT_EQ(v, "[Vet en rood\r\nTweede regel]") << "the handler sees the plain text";
  G->OnSaveCell = nullptr;

  // With ExportRTF set the RTF is saved unchanged, and loading it into another grid gives back the
  // same document and text.
  G->ExportRTF = true;
  G->SaveCell(2, 2, v);
  EXPECT_EQ(v, rtf);
  auto* other = New<TZidAdorezErav>(Form);
  other->LoadCell(1, 1, v);
  TRodEredUrod back;
  other->CellToRich(1, 1, &back);
  EXPECT_EQ(WriteRTF(back.Lines), rtf);
  EXPECT_EQ(back.Text(), "Vet en rood\r\nTweede regel");

  // Plain and markup cells are not touched by the rich-text step.
  G->ExportRTF = false;
  // Text that starts with a brace but is not RTF passes through the save unchanged.
  G->SetCells(3, 2, "{not rtf}");
  G->SaveCell(3, 2, v);
  EXPECT_EQ(v, "{not rtf}");
}

}  // namespace
