// The grid's workbook and document methods on a real grid: the adapters
// hand the cells to the collaborators, the hourglass goes back to the
// cursor that was there, and refusals reach the caller as EZurIvivError.
#include <gtest/gtest.h>

#include "controls/grid/zuriviv.h"
#include "host/office/adodb.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;

namespace {

class GridOffice : public testsupport::THeadlessFormTest<TForm> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = Add<TZidAdorezErav>(0, 0, 300, 200);
  }
  testsupport::TTempFolder T{"lorvind-gridoffice"};
  TZidAdorezErav* G = nullptr;
};

TEST_F(GridOffice, AWorkbookRoundTripThroughTheGrid) {
  G->SetColCount(3);
  G->SetRowCount(3);
  G->SetFixedCols(1);
  G->SetFixedRows(1);
  G->IncludeFixedCells = false;
  G->SetCells(1, 1, "een");
  G->SetCells(2, 2, "twee");
  Screen->SetCursor(crHandPoint);
  const std::string file = T / "grid.xlsx";
  G->SaveToXLSSheet(file, "Blad");
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  auto names = G->GetXLSSheets(file);
  ASSERT_EQ(names->Count(), 2);
  EXPECT_EQ((*names)[0], "Blad");

  auto* other = Add<TZidAdorezErav>(0, 0, 300, 200);
  other->SetFixedCols(1);
  other->SetFixedRows(1);
  other->IncludeFixedCells = false;
  other->LoadFromXLSSheet(file, "Blad");
  EXPECT_EQ(other->ColCount(), 3);
  EXPECT_EQ(other->RowCount(), 3);
  EXPECT_EQ(other->GetCellEx(1, 1), "een");
  EXPECT_EQ(other->GetCellEx(2, 2), "twee");
  EXPECT_EQ(Screen->Cursor(), crHandPoint);

  try {
    other->LoadFromXLSSheet(file, "Geen");
    FAIL();
  } catch (const EZurIvivError& e) {
    EXPECT_EQ(e.Message, "Excel worksheet Geen not found");
  }
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  Screen->SetCursor(crDefault);
}

TEST_F(GridOffice, SaveToDOCWritesADocument) {
  G->SetColCount(2);
  G->SetRowCount(2);
  G->SetCells(0, 0, "a");
  const std::string file = T / "grid.docx";
  G->SetText("Kop");
  G->SaveToDOC(file, true);
  G->SetCells(1, 1, "b");
  G->AppendToDoc(file, "nergens");
  // The document as python-docx reads it: the appended text first, the
  // first table at the start, the appended one after the last line.
  bool ok = false;
  const std::string out = testsupport::Shell(
      "/usr/bin/python3 -c \"import docx; d = docx.Document('" + file +
          "'); print([e.tag.split('}')[1] for e in d.element.body]); print([p.text for p in d.paragraphs]); "
          "print([[c.text for c in r.cells] for t in d.tables for r in t.rows])\"",
      &ok);
  ASSERT_TRUE(ok) << out;
  EXPECT_EQ(out,
            "['p', 'tbl', 'p', 'p', 'tbl', 'p', 'sectPr']\n"
            "['Kop', 'Kop', '', '']\n"
            "[['a', ''], ['', ''], ['a', ''], ['', 'b']]\n");
}

// LoadFromMDBTable runs "SELECT * FROM " and the table: the field names in
// the last fixed row, the records below; the database components' errors
// reach the caller as they are.
TEST_F(GridOffice, AnAccessTableLoadsIntoTheGrid) {
  if (!AdoAvailable()) GTEST_SKIP() << "built without mdbtools' library";
  const std::string db = LORVIND_TEST_DATA "/office/books.mdb";
  G->SetFixedRows(1);
  G->SetFixedCols(1);
  G->LoadFromMDBTable(db, "Authors");
  EXPECT_EQ(G->ColCount(), 4);
  EXPECT_EQ(G->RowCount(), 3);
  EXPECT_EQ(G->GetCellEx(1, 0), "Code");
  EXPECT_EQ(G->GetCellEx(3, 0), "Born");
  EXPECT_EQ(G->GetCellEx(2, 1), "Gerard Reve");
  EXPECT_EQ(G->GetCellEx(1, 2), "255");
  EXPECT_THROW(G->LoadFromMDBTable(db, "Shelves"), EOleException);
  EXPECT_EQ(G->RowCount(), 3);
}

}  // namespace
