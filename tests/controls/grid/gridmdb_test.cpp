// Access databases loaded into the grid's cells through the database
// components: the fixture books.mdb (written by tests/data/office/
// make_books_mdb.py) loads into the rows mdb-export reads from it; queries,
// the grid's fixed cells and refused files and queries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/grid/gridfiles.h"
#include "controls/grid/gridoffice.h"
#include "host/office/adodb.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;
using testsupport::Shell;

namespace {

using V = std::vector<std::string>;

const std::string kBooks = std::string(LORVIND_TEST_DATA) + "/office/books.mdb";

std::vector<std::string> Row(TPlainFileCells& g, int row) {
  std::vector<std::string> out;
  for (int c = 0; c < g.ColCount(); ++c) out.push_back(g.CellText(c, row));
  return out;
}

// mdb-export's CSV: quoted fields (text and dates) and bare ones (numbers,
// booleans as TRUE/FALSE with -B, empty for NULL).
struct TField {
  std::string Text;
  bool Quoted = false;
};
std::vector<std::vector<TField>> ParseExport(const std::string& csv) {
  std::vector<std::vector<TField>> rows(1);
  TField f;
  bool inQuotes = false;
  for (std::size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    if (inQuotes) {
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
        f.Text += '"';
        ++i;
      } else if (c == '"') {
        inQuotes = false;
      } else {
        f.Text += c;
      }
    } else if (c == '"') {
      inQuotes = f.Quoted = true;
    } else if (c == ',') {
      rows.back().push_back(f);
      f = {};
    } else if (c == '\n') {
      rows.back().push_back(f);
      f = {};
      rows.emplace_back();
    } else {
      f.Text += c;
    }
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

// What the grid shows for a value mdb-export prints: dates (asked for as
// ISO text) in the short date format, numbers as the platform writes them,
// booleans as True and False, NULL as nothing.
std::string GridTextOf(const TField& f) {
  int y, mo, d, h, mi, s;
  if (f.Quoted && std::sscanf(f.Text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) == 6)
    return DateTimeToStr(EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0));
  if (f.Quoted) return f.Text;
  if (f.Text == "TRUE") return "True";
  if (f.Text == "FALSE") return "False";
  if (f.Text.empty()) return "";
  return FloatToStr(std::strtod(f.Text.c_str(), nullptr));
}

class AccessImport : public ::testing::Test {
protected:
  void SetUp() override {
    if (!AdoAvailable()) GTEST_SKIP() << "built without mdbtools' library";
  }
  testsupport::TTempFolder Dir{"gridmdb"};
  std::string Path(const std::string& name) { return (Dir.Root / name).string(); }
};

// Every table of the fixture loads into the rows and values mdb-export
// reads: texts (non-ASCII too), integers, a double, booleans, dates, NULL in
// a fixed and in a variable column. The names go in the last fixed row,
// the records below it, right of the fixed column; the grid ends with the
// last record's row.
TEST_F(AccessImport, TablesLoadAsMdbExportReadsThem) {
  for (const std::string table : {"Books", "Authors"}) {
    SCOPED_TRACE(table);
    bool ok = false;
    const std::string csv =
        Shell("mdb-export -B -T '%Y-%m-%d %H:%M:%S' '" + kBooks + "' " + table + " 2>&1", &ok);
    ASSERT_TRUE(ok) << csv;
    const auto rows = ParseExport(csv);
    ASSERT_GE(rows.size(), 3u);

    TPlainFileCells g(2, 9);
    g.Store().SetFixed(2, 1);
    g.LoadCell(1, 8, "stale");
    LoadFromMDBSQL(g, TFileOptions{}, kBooks, "SELECT * FROM " + table);
    ASSERT_EQ(g.ColCount(), 1 + static_cast<int>(rows[0].size()));
    ASSERT_EQ(g.RowCount(), 2 + static_cast<int>(rows.size()) - 1);
    EXPECT_EQ(g.FixedRows(), 2);
    V names{""};
    for (const TField& f : rows[0]) names.push_back(f.Text);
    EXPECT_EQ(Row(g, 1), names);
    for (std::size_t r = 1; r < rows.size(); ++r) {
      V want{""};
      for (const TField& f : rows[r]) want.push_back(GridTextOf(f));
      EXPECT_EQ(Row(g, 1 + static_cast<int>(r)), want) << "record " << r;
    }
  }
}

// Queries as the engine runs them, into grids with and without fixed rows:
// without one, no row takes the names. A grid with fewer rows than records
// grows; one with more is cut to the records.
TEST_F(AccessImport, QueriesLoadIntoTheCellsBelowTheFixedOnes) {
  struct Case {
    int fixedRows, fixedCols, rows;
    const char* sql;
    std::vector<V> want;
  };
  const Case cases[] = {
      {1, 0, 2, "SELECT Title, Pages FROM Books WHERE Pages > 100",
       {{"Title", "Pages"}, {"De avonden", "320"}, {"Ærø: café über Straße €", "128"}}},
      {0, 0, 9, "SELECT Name FROM Authors", {{"Gerard Reve"}, {"Anoniem"}}},
      {0, 1, 1, "select Code, Born from Authors where Code = 7", {{"", "7", DateTimeToStr(EncodeDate(1923, 12, 14))}}},
      {1, 1, 5, "SELECT Id, Note FROM Books", {{"", "Id", "Note"}, {"", "1", "roman"}, {"", "2", ""}, {"", "3", ""}, {"", "4", "x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    TPlainFileCells g(c.fixedCols + 1, c.rows);
    g.Store().SetFixed(c.fixedRows, c.fixedCols);
    LoadFromMDBSQL(g, TFileOptions{}, kBooks, c.sql);
    ASSERT_EQ(g.RowCount(), static_cast<int>(c.want.size()));
    for (std::size_t r = 0; r < c.want.size(); ++r) EXPECT_EQ(Row(g, static_cast<int>(r)), c.want[r]) << r;
  }
}

// Files that are no database, and queries that are no SELECT or that the
// engine refuses, raise the server's error with the reason; the grid is
// unchanged. The file checks run before the library reads a byte.
TEST_F(AccessImport, RefusedFilesAndQueriesLeaveTheGridAlone) {
  std::string page;
  {
    std::ifstream in(kBooks, std::ios::binary);
    page.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream(Path("text.mdb")) << "Id,Title\n1,x\n";
  std::ofstream(Path("short.mdb"), std::ios::binary) << page.substr(0, 4096 * 2);
  std::ofstream(Path("ragged.mdb"), std::ios::binary) << page << "xyz";
  std::string future = page;
  future[0x14] = 9;
  std::ofstream(Path("future.mdb"), std::ios::binary) << future;
  struct Case {
    std::string file, sql, why;
  };
  const Case cases[] = {
      {Path("missing.mdb"), "SELECT * FROM Books", "Could not find file"},
      {Path("text.mdb"), "SELECT * FROM Books", "is not an Access database"},
      {Path("short.mdb"), "SELECT * FROM Books", "not made of whole pages"},
      {Path("ragged.mdb"), "SELECT * FROM Books", "not made of whole pages"},
      {Path("future.mdb"), "SELECT * FROM Books", "unknown version"},
      {kBooks, "SELECT * FROM Shelves", "failed"},
      {kBooks, "CONNECT TO '" + Path("other.mdb") + "'", "Only a SELECT query"},
      {kBooks, "LIST TABLES", "Only a SELECT query"},
      {kBooks, "SELECTED", "Only a SELECT query"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " / " + c.sql);
    TPlainFileCells g(3, 4);
    g.LoadCell(2, 3, "kept");
    try {
      LoadFromMDBSQL(g, TFileOptions{}, c.file, c.sql);
      ADD_FAILURE() << "loaded";
    } catch (const EOleException& e) {
      EXPECT_NE(e.Message.find(c.why), std::string::npos) << e.Message;
    }
    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.CellText(2, 3), "kept");
  }
}

// Forged structures inside a database that passes the header checks are
// mdbtools' to handle: a row offset into the page header or past the rows
// loses or empties records, a forged row count adds a record of leftovers,
// a usage map pointing past the file hides the table. The import either
// raises the reason or loads what mdbtools gives, in the table's fields.
TEST_F(AccessImport, ForgedDatabasesAreRefusedOrReadWithinBounds) {
  std::string good;
  {
    std::ifstream in(kBooks, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  constexpr std::size_t kPage = 4096;
  auto put16 = [](std::string& b, std::size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
  };
  struct Case {
    const char* what;
    std::size_t at;  // in the Books table's definition (page 4) or data (page 5)
    unsigned value;
  };
  const Case cases[] = {
      {"variable columns", 4 * kPage + 43, 200},
      {"first row's offset past the rows", 5 * kPage + 14, 0x0FFF},
      {"first row's offset in the header", 5 * kPage + 14, 2},
      {"rows on the page", 5 * kPage + 12, 2000},
      {"usage map's page", 4 * kPage + 8 + 48, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string forged = good;
    put16(forged, c.at, c.value);
    const std::string file = Path("forged.mdb");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << forged;
    TPlainFileCells g(1, 1);
    g.Store().SetFixed(1, 0);
    try {
      LoadFromMDBSQL(g, TFileOptions{}, file, "SELECT * FROM Books");
      EXPECT_EQ(g.ColCount(), 7);
      EXPECT_EQ(g.CellText(1, 0), "Title");
    } catch (const EOleException& e) {
      EXPECT_NE(e.Message.find("failed"), std::string::npos) << e.Message;
    }
  }
}

// The record set reads the whole result when it opens: RecordCount is the
// records' number, Fields give names, values and their sizes (0 for NULL),
// and a result past the limits is refused.
TEST_F(AccessImport, RecordSetGivesFieldsAndCounts) {
  auto conn = std::make_shared<TAdoConnection>();
  conn->Open("Driver={Microsoft Access Driver (*.mdb)};DBQ=" + kBooks);
  TAdoRecordSet rs;
  rs.ActiveConnection = conn;
  rs.Open("SELECT Id, Pages, InStock, Note FROM Books");
  ASSERT_EQ(rs.RecordCount(), 4);
  ASSERT_EQ(rs.Fields().Count(), 4);
  EXPECT_EQ(rs.Fields()[3].Name, "Note");
  std::vector<int> sizes;
  while (!rs.Eof()) {
    sizes.push_back(rs.Fields()[1].ActualSize);
    rs.MoveNext();
  }
  EXPECT_EQ(sizes, (std::vector<int>{3, 3, 0, 1}));
  rs.Close();

  conn->Limits.MaxValues = 7;
  EXPECT_THROW(rs.Open("SELECT Id, Note FROM Books"), EOleException);
  conn->Close();
}

}  // namespace
