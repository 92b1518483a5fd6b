// Legacy workbooks (.xls) made at test time by xlwt load into the cells
// xlrd reads from the same file, through libfreexl; what libfreexl gives
// differently (booleans as numbers, no formula results) is stated here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/grid/gridfiles.h"
#include "controls/grid/gridoffice.h"
#include "host/office/excel.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;
using testsupport::Shell;

namespace {

// Two sheets; the first holds numbers, dates, a date and time, booleans,
// non-ASCII text, empty cells, formulas, from C2 on; the second one cell.
const char kMakeXls[] = R"(
import sys, datetime, xlwt
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Eerste")
date = xlwt.easyxf(num_format_str="YYYY-MM-DD")
stamp = xlwt.easyxf(num_format_str="YYYY-MM-DD HH:MM:SS")
ws.write(1, 2, "naam"); ws.write(1, 3, 3.5); ws.write(1, 4, True)
ws.write(2, 2, datetime.date(2024, 3, 5), date); ws.write(2, 4, "caf\u00e9 \u20ac \u6771")
ws.write(3, 2, -12); ws.write(3, 3, datetime.datetime(2001, 2, 3, 4, 5, 6), stamp); ws.write(3, 4, False)
ws.write(4, 2, 1e-7); ws.write(4, 3, xlwt.Formula("2+3")); ws.write(5, 5, 65536)
ws2 = wb.add_sheet("Tweede")
ws2.write(0, 0, "only")
wb.save(sys.argv[1])
)";

// xlrd's reading: one line per cell that holds something, "row col type
// value" (types: 1 text, 2 number, 3 date, 4 boolean), numbers in full.
const char kReadXls[] = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
print("\t".join(book.sheet_names()))
s = book.sheet_by_name(sys.argv[2])
for r in range(s.nrows):
    for c in range(s.ncols):
        cell = s.cell(r, c)
        if cell.ctype in (1, 2, 3, 4) and cell.value != "":
            v = cell.value if cell.ctype == 1 else repr(float(cell.value))
            print("%d\t%d\t%d\t%s" % (r, c, cell.ctype, v))
)";

class LegacyWorkbook : public ::testing::Test {
protected:
  void SetUp() override {
    std::ofstream(Dir / "make.py") << kMakeXls;
    std::ofstream(Dir / "read.py") << kReadXls;
    bool ok = false;
    const std::string out = Shell("/usr/bin/python3 '" + Dir / "make.py" + "' '" + Book + "' 2>&1", &ok);
    ASSERT_TRUE(ok) << out;
    if (TestLegacy()) GTEST_SKIP() << "built without libfreexl";
  }
  // Whether the build refuses legacy workbooks altogether.
  bool TestLegacy() {
    try {
      TExcelApplication app;
      app.WorkBooks().Open(Book);
      return false;
    } catch (const EOleException& e) {
      return e.Message.find("this build does not read") != std::string::npos;
    }
  }
  testsupport::TTempFolder Dir{"gridxls"};
  std::string Book = Dir / "book.xls";
  TBusyCursor Cursor;
};

std::vector<std::vector<std::string>> Lines(const std::string& text) {
  std::vector<std::vector<std::string>> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::size_t p = 0;
    for (std::size_t t; (t = line.find('\t', p)) != std::string::npos; p = t + 1) fields.push_back(line.substr(p, t - p));
    fields.push_back(line.substr(p));
    out.push_back(fields);
  }
  return out;
}

// Every cell xlrd reads loads where the loading rules put it: the used range
// C2:F6 from the first non-fixed cell, each value as the grid shows it.
// libfreexl gives booleans as 1 and 0 and no formula result: the formula's
// cell stays as it was.
TEST_F(LegacyWorkbook, LoadsTheCellsXlrdReads) {
  auto names = GetXLSSheets(Book, Cursor);
  ASSERT_EQ(names->Count(), 2);
  EXPECT_EQ((*names)[0], "Eerste");
  EXPECT_EQ((*names)[1], "Tweede");

  bool ok = false;
  const auto lines = Lines(Shell("/usr/bin/python3 '" + Dir / "read.py" + "' '" + Book + "' Eerste", &ok));
  ASSERT_TRUE(ok);
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], (std::vector<std::string>{"Eerste", "Tweede"}));

  TPlainFileCells g(2, 2);
  g.Store().SetFixed(1, 1);
  TFileOptions o;
  o.IncludeFixedCells = false;
  LoadXLS(g, o, Book, "Eerste", Cursor);
  // C2:F6 is 4 columns and 5 rows, right of and below the fixed cells.
  ASSERT_EQ(g.ColCount(), 1 + 4);
  ASSERT_EQ(g.RowCount(), 1 + 5);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto& f = lines[i];
    ASSERT_EQ(f.size(), 4u);
    const int col = std::stoi(f[1]) - 2 + 1, row = std::stoi(f[0]) - 1 + 1;
    const double number = f[2] == "1" ? 0 : std::strtod(f[3].c_str(), nullptr);
    std::string want;
    if (f[2] == "1") want = f[3];
    else if (f[2] == "2") want = FloatToStr(number);
    else if (f[2] == "3") want = DateTimeToStr(number);
    else want = FloatToStr(number);  // a boolean, as libfreexl gives it
    EXPECT_EQ(g.CellText(col, row), want) << "row " << f[0] << " col " << f[1];
  }
  EXPECT_EQ(g.CellText(2, 4), "");  // the formula 2+3

  // Without a sheet name the first sheet loads: libfreexl does not say
  // which one was active.
  TPlainFileCells first(1, 1);
  LoadXLS(first, TFileOptions{}, Book, "", Cursor);
  EXPECT_EQ(first.CellText(0, 0), "naam");
  TPlainFileCells second(1, 1);
  LoadXLS(second, TFileOptions{}, Book, "Tweede", Cursor);
  ASSERT_EQ(second.ColCount(), 1);
  EXPECT_EQ(second.CellText(0, 0), "only");
}

// A legacy workbook that is damaged, or claims more cells than the limits
// allow, is refused with the reason; the grid keeps its size.
TEST_F(LegacyWorkbook, DamagedOrOversizedWorkbooksAreRefused) {
  std::string bytes;
  {
    std::ifstream in(Book, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    std::string bytes;
    std::int64_t maxCells;
    const char* why;
  };
  const Case cases[] = {
      {bytes.substr(0, 700), std::int64_t{1} << 26, "libfreexl cannot read"},
      {bytes.substr(0, 8) + std::string(4096, '\xff'), std::int64_t{1} << 26, "libfreexl cannot read"},
      {bytes, 20, "more cells than can be loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::ofstream(Dir / "bad.xls", std::ios::binary) << c.bytes;
    TExcelApplication app;
    app.Limits.MaxCells = c.maxCells;
    try {
      app.WorkBooks().Open(Dir / "bad.xls");
      ADD_FAILURE() << "opened";
    } catch (const EOleException& e) {
      EXPECT_NE(e.Message.find(c.why), std::string::npos) << e.Message;
    }
  }
}

}  // namespace
