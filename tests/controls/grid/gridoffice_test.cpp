// Workbooks and documents exchanged with the grid's cells, without a window:
// workbooks made by openpyxl load into the cells the loading rules give,
// workbooks we write read back in openpyxl and pass `unzip -t`, documents we
// write read back in python-docx.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/grid/gridfiles.h"
#include "controls/grid/gridoffice.h"
#include "host/office/excel.h"
#include "host/office/word.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;
using testsupport::Shell;

namespace {

class Office : public ::testing::Test {
protected:
  testsupport::TTempFolder Dir{"gridoffice"};
  std::string Path(const std::string& name) { return (Dir.Root / name).string(); }
  // Runs a Python program with the system's interpreter (where openpyxl and
  // python-docx are installed) and gives back what it printed.
  std::string Python(const std::string& program) {
    const std::string file = Path("prog.py");
    std::ofstream(file) << program;
    bool ok = false;
    std::string out = Shell("/usr/bin/python3 '" + file + "' 2>&1", &ok);
    EXPECT_TRUE(ok) << out;
    return out;
  }
  std::string Bytes(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int Busy = 0;  // the hourglass's depth: 0 again after every operation
  TBusyCursor Cursor = [this](bool on) { Busy += on ? 1 : -1; };
};

std::vector<std::string> Row(TPlainFileCells& g, int row) {
  std::vector<std::string> out;
  for (int c = 0; c < g.ColCount(); ++c) out.push_back(g.CellText(c, row));
  return out;
}

using V = std::vector<std::string>;

// Two sheets, the data of the first from B2 on (numbers, a date, booleans,
// an empty cell, an error, text with a line break), the second active.
const char kMakeBook[] = R"(
import openpyxl, datetime
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Eerste"
ws["B2"] = "naam"; ws["C2"] = 3.5; ws["D2"] = True
ws["B3"] = datetime.datetime(2024, 3, 5); ws["C3"] = "=1/0"; ws["D3"] = "two\nlines"
ws["B4"] = -12; ws["D4"] = False
ws2 = wb.create_sheet("Tweede")
ws2["A1"] = "only"
wb.active = 1
wb.save(r"%s")
)";

std::string Fill(const char* templ, const std::string& a) {
  std::string s = templ;
  const std::size_t at = s.find("%s");
  return s.replace(at, 2, a);
}

TEST_F(Office, LoadsTheUsedRangeOfAnOpenpyxlWorkbook) {
  const std::string book = Path("book.xlsx");
  // openpyxl writes a formula without its value; the error cell is given
  // its cached value by hand, as the spreadsheet program leaves it.
  Python(Fill(kMakeBook, book) + R"(
import zipfile, shutil
src = r")" + book + R"("
tmp = src + ".tmp"
with zipfile.ZipFile(src) as zin, zipfile.ZipFile(tmp, "w") as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename == "xl/worksheets/sheet1.xml":
            data = data.replace(b'<c r="C3"><f>1/0</f><v></v></c>', b'<c r="C3" t="e"><f>1/0</f><v>#DIV/0!</v></c>')
        zout.writestr(item, data)
shutil.move(tmp, src)
)");
  auto names = GetXLSSheets(book, Cursor);
  ASSERT_EQ(names->Count(), 2);
  EXPECT_EQ((*names)[0], "Eerste");
  EXPECT_EQ((*names)[1], "Tweede");
  EXPECT_EQ(Busy, 0);

  const std::string date = DateTimeToStr(EncodeDate(2024, 3, 5));
  // Below and right of the fixed cells: the used range B2:D4 is 3 by 3.
  TPlainFileCells g(4, 4);
  g.Store().SetFixed(1, 1);
  g.LoadCell(2, 2, "kept");  // where the error value lands
  TFileOptions o;
  o.IncludeFixedCells = false;
  LoadXLS(g, o, book, "Eerste", Cursor);
  EXPECT_EQ(Busy, 0);
  ASSERT_EQ(g.ColCount(), 4);
  ASSERT_EQ(g.RowCount(), 4);
  EXPECT_EQ(g.FixedCols(), 1);
  EXPECT_EQ(g.FixedRows(), 1);
  EXPECT_EQ(Row(g, 1), (V{"", "naam", "3.5", "True"}));
  EXPECT_EQ(Row(g, 2), (V{"", date, "kept", "two\nlines"}));
  EXPECT_EQ(Row(g, 3), (V{"", "-12", "", "False"}));
  EXPECT_EQ(g.Loads, 1);

  // With the fixed cells the data starts at (0, 0).
  TPlainFileCells all(1, 1);
  all.Store().SetFixed(1, 1);
  LoadXLS(all, TFileOptions{}, book, "Eerste", Cursor);
  ASSERT_EQ(all.ColCount(), 3);
  EXPECT_EQ(Row(all, 0), (V{"naam", "3.5", "True"}));

  // Without a name the active sheet loads; it is a single cell, which loads
  // like any other range.
  TPlainFileCells one(5, 5);
  LoadXLS(one, TFileOptions{}, book, "", Cursor);
  ASSERT_EQ(one.ColCount(), 1);
  ASSERT_EQ(one.RowCount(), 1);
  EXPECT_EQ(one.CellText(0, 0), "only");

  // A sheet that is not there: the Part's error, the grid's size unchanged.
  try {
    LoadXLS(one, TFileOptions{}, book, "Derde", Cursor);
    FAIL();
  } catch (const EGridFileError& e) {
    EXPECT_EQ(e.Message, "Excel worksheet Derde not found");
  }
  EXPECT_EQ(one.ColCount(), 1);
  EXPECT_EQ(Busy, 0);
}

// Columns past ZZ (and past the old limit of 256) each load into their own
// grid column.
TEST_F(Office, LoadsEveryColumnOfAWideSheet) {
  const std::string book = Path("wide.xlsx");
  Python(R"(
import openpyxl
wb = openpyxl.Workbook()
ws = wb.active
for c in range(1, 801):
    ws.cell(row=3, column=c, value="c%d" % c)
ws.cell(row=1, column=2, value="top")
wb.save(r")" + book + "\")\n");
  TPlainFileCells g(1, 1);
  LoadXLS(g, TFileOptions{}, book, "", Cursor);
  ASSERT_EQ(g.ColCount(), 800);
  ASSERT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.CellText(1, 0), "top");
  for (int c : {0, 25, 26, 701, 702, 703, 799}) EXPECT_EQ(g.CellText(c, 2), "c" + std::to_string(c + 1)) << c;
}

// A used range across every column of the sheet is written as whole rows
// ("$1:$2"): it loads the sheet's real width, not 256 columns. A used range
// past the grid's limits is refused before the grid grows.
TEST_F(Office, AWholeRowRangeLoadsTheSheetsWidth) {
  const std::string book = Path("rows.xlsx");
  Python(R"(
import openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.cell(row=1, column=1, value="first")
ws.cell(row=2, column=16384, value="last")
wb.save(r")" + book + "\")\n");
  TPlainFileCells g(1, 1);
  LoadXLS(g, TFileOptions{}, book, "", Cursor);
  ASSERT_EQ(g.ColCount(), 16384);
  ASSERT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.CellText(0, 0), "first");
  EXPECT_EQ(g.CellText(16383, 1), "last");

  TPlainFileCells small(3, 3);
  TFileOptions o;
  o.Limits.MaxCols = 1000;
  try {
    LoadXLS(small, o, book, "", Cursor);
    FAIL();
  } catch (const EGridFileError& e) {
    EXPECT_EQ(e.Message, "The used range $1:$2 of worksheet Sheet is too large to load");
  }
  EXPECT_EQ(small.ColCount(), 3);
  EXPECT_EQ(Busy, 0);
}

std::unique_ptr<TPlainFileCells> Numbered(int cols, int rows) {
  auto g = std::make_unique<TPlainFileCells>(cols, rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) g->LoadCell(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
  return g;
}

TEST_F(Office, WorkbooksWeWriteReadBackInOpenpyxl) {
  struct {
    int Cols;
    const char* LastLetters;
  } cases[] = {{27, "AA"}, {52, "AZ"}, {703, "AAA"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Cols);
    const std::string file = Path("out" + std::to_string(c.Cols) + ".xlsx");
    auto g = Numbered(c.Cols, 3);
    g->LoadCell(1, 1, "cr\r\nlf");
    SaveXLS(*g, TFileOptions{}, file, "", true, Cursor);
    EXPECT_EQ(Busy, 0);
    bool ok = false;
    Shell("unzip -tq '" + file + "'", &ok);
    EXPECT_TRUE(ok);
    const std::string out = Python(R"(
import openpyxl
wb = openpyxl.load_workbook(r")" + file + R"(")
ws = wb.active
print(wb.sheetnames, ws.dimensions, ws.max_column, ws.max_row)
print(repr(ws["A1"].value), repr(ws["B2"].value), repr(ws.cell(row=3, column=ws.max_column).value))
)");
    const std::string last = std::string(c.LastLetters);
    EXPECT_EQ(out, "['Sheet1'] A1:" + last + "3 " + std::to_string(c.Cols) + " 3\n'r0c0' 'cr\\nlf' 'r2c" +
                       std::to_string(c.Cols - 1) + "'\n");
  }
}

TEST_F(Office, SavingIntoAnExistingWorkbookAddsTheSheetAndKeepsTheOthers) {
  const std::string book = Path("book.xlsx");
  Python(Fill(kMakeBook, book));
  TPlainFileCells g(2, 2);
  g.Store().SetFixed(1, 1);
  g.LoadCell(1, 1, "data");
  g.LoadCell(0, 0, "fixed");
  TFileOptions o;
  o.IncludeFixedCells = false;
  SaveXLS(g, o, book, "Nieuw", true, Cursor);
  // The same name again replaces the values of that sheet only.
  g.LoadCell(1, 1, "again");
  SaveXLS(g, o, book, "Nieuw", true, Cursor);
  const std::string missing = Path("missing.xlsx");
  SaveXLS(g, o, missing, "Enig", true, Cursor);
  const std::string out = Python(R"(
import openpyxl
for f in [r")" + book + R"(", r")" + missing + R"("]:
    wb = openpyxl.load_workbook(f)
    print(wb.sheetnames)
    for ws in wb.worksheets:
        print(ws.title, ws.dimensions, [[c.value for c in row] for row in ws.iter_rows()])
)");
  EXPECT_EQ(out,
            "['Eerste', 'Nieuw', 'Tweede']\n"
            "Eerste B2:D4 [[None, None, None, None], [None, 'naam', 3.5, True], "
            "[None, datetime.datetime(2024, 3, 5, 0, 0), None, 'two\\nlines'], [None, -12, None, False]]\n"
            "Nieuw A1:A1 [['again']]\n"
            "Tweede A1:A1 [['only']]\n"
            // A new workbook comes with its first sheet, as the program makes it.
            "['Enig', 'Sheet1']\n"
            "Enig A1:A1 [['again']]\n"
            "Sheet1 A1:A1 []\n");
}

// With a running spreadsheet server that has a workbook open, SaveToXLS
// (flag false) writes into its active sheet from the active cell's row and
// saves that workbook under the name; the running server is not quit.
TEST_F(Office, SaveToXLSIntoTheRunningServersActiveSheet) {
  auto excel = std::make_shared<TExcelApplication>();
  TWorkBook* open = excel->WorkBooks().Add();
  open->ActiveSheet()->ActiveRow = 5;
  open->ActiveSheet()->Range("A1").SetValue({false, 1, 1, {TOleValue::Of("header")}});
  RegisterActiveObject("excel.application", excel);
  auto g = Numbered(2, 2);
  const std::string file = Path("running.xlsx");
  try {
    SaveXLS(*g, TFileOptions{}, file, "", false, Cursor);
  } catch (...) {
    RegisterActiveObject("excel.application", nullptr);
    throw;
  }
  RegisterActiveObject("excel.application", nullptr);
  EXPECT_EQ(excel->WorkBooks().Count(), 1);
  EXPECT_EQ(open->FullName(), file);
  const std::string out = Python(R"(
import openpyxl
ws = openpyxl.load_workbook(r")" + file + R"(").active
print(ws.dimensions, ws["A1"].value, ws["A5"].value, ws["B6"].value)
)");
  EXPECT_EQ(out, "A1:B6 header r0c0 r1c1\n");
}

// A save that fails (a cell longer than a cell takes) leaves the workbook
// that was there byte for byte; so does a save into a file that is not a
// workbook, which must not be replaced by a new one.
TEST_F(Office, AFailedSaveLeavesTheOldFileWhole) {
  const std::string book = Path("book.xlsx");
  Python(Fill(kMakeBook, book));
  const std::string before = Bytes("book.xlsx");
  auto g = Numbered(3, 3);
  g->LoadCell(2, 2, std::string(40000, 'x'));
  EXPECT_THROW(SaveXLS(*g, TFileOptions{}, book, "", true, Cursor), EOleException);
  EXPECT_THROW(SaveXLS(*g, TFileOptions{}, book, "Eerste", true, Cursor), EOleException);
  EXPECT_EQ(Bytes("book.xlsx"), before);
  EXPECT_EQ(Busy, 0);

  std::ofstream(Path("notes.xlsx")) << "not a workbook";
  auto small = Numbered(1, 1);
  try {
    SaveXLS(*small, TFileOptions{}, Path("notes.xlsx"), "Blad", true, Cursor);
    FAIL();
  } catch (const EOleException& e) {
    EXPECT_NE(e.Message.find("no zip archive"), std::string::npos) << e.Message;
  }
  EXPECT_EQ(Bytes("notes.xlsx"), "not a workbook");
}

// ---- documents ----

const char kReadDoc[] = R"(
import docx
d = docx.Document(r"%s")
kinds = [el.tag.split('}')[1] for el in d.element.body]
print(kinds)
print([p.text for p in d.paragraphs])
for t in d.tables:
    for row in t.rows:
        print([(c.text, str(c.paragraphs[0].alignment)) for c in row.cells])
)";

class TAlignedCells : public TPlainFileCells {
public:
  using TPlainFileCells::TPlainFileCells;
  TAlignment Alignment(int col, int row) override {
    (void)row;
    return col == 1 ? taRightJustify : col == 2 ? taCenter : taLeftJustify;
  }
};

TEST_F(Office, SaveToDOCWritesTheTextAndTheTableAtTheStart) {
  TAlignedCells g(3, 2);
  g.LoadCell(0, 0, "a");
  g.LoadCell(1, 0, "1,5");
  g.LoadCell(2, 0, "mid");
  g.LoadCell(0, 1, "two\r\nlines");
  g.LoadCell(1, 1, "<&>");
  const std::string file = Path("out.docx");
  SaveToDOCInt(g, "Overzicht", file, "", true, false, Cursor);
  EXPECT_EQ(Busy, 0);
  bool ok = false;
  Shell("unzip -tq '" + file + "'", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Python(Fill(kReadDoc, file)),
            "['tbl', 'p', 'p', 'sectPr']\n"
            "['Overzicht', '']\n"
            "[('a', 'None'), ('1,5', 'RIGHT (2)'), ('mid', 'CENTER (1)')]\n"
            "[('two\\nlines', 'None'), ('<&>', 'RIGHT (2)'), ('', 'CENTER (1)')]\n");
}

TEST_F(Office, AppendToDocPutsTheTableAtTheBookmarkOrAfterTheLastLine) {
  const std::string base = Path("base.docx");
  Python(R"(
import docx
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
d = docx.Document()
d.add_paragraph("Voor")
p = d.add_paragraph("Plek")
s = OxmlElement("w:bookmarkStart"); s.set(qn("w:id"), "0"); s.set(qn("w:name"), "hier")
e = OxmlElement("w:bookmarkEnd"); e.set(qn("w:id"), "0")
p._p.insert(0, s); p._p.append(e)
d.add_paragraph("Na")
d.save(r")" + base + "\")\n");
  TPlainFileCells g(1, 1);
  g.LoadCell(0, 0, "cel");
  const std::string at = Path("at.docx"), after = Path("after.docx");
  Shell("cp '" + base + "' '" + at + "'; cp '" + base + "' '" + after + "'");
  SaveToDOCInt(g, "Tekst", at, "hier", false, true, Cursor);
  SaveToDOCInt(g, "Tekst", after, "elders", false, true, Cursor);
  EXPECT_EQ(Python(Fill(kReadDoc, at)),
            "['p', 'p', 'tbl', 'p', 'p', 'sectPr']\n"
            "['Tekst', 'Voor', 'Plek', 'Na']\n"
            "[('cel', 'None')]\n");
  EXPECT_EQ(Python(Fill(kReadDoc, after)),
            "['p', 'p', 'p', 'p', 'tbl', 'p', 'sectPr']\n"
            "['Tekst', 'Voor', 'Plek', 'Na', '']\n"
            "[('cel', 'None')]\n");
  // The styles and everything else python-docx wrote are still there.
  EXPECT_EQ(Python("import docx\nprint(docx.Document(r\"" + at + "\").styles['Normal'].name)\n"), "Normal\n");
}

}  // namespace
