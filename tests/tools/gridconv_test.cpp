// gridconv, the command line over the grid's readers and writers: a CSV
// through every format the grid reads and writes comes back the same, and a
// refused input or command line ends with exit code 1 and the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "host/office/adodb.h"
#include "tests/support/TempFolder.h"

namespace {

int GridConv(const std::string& args, const testsupport::TTempFolder& t) {
  const int rc = std::system((std::string(LORVIND_GRIDCONV_BINARY) + " " + args + " 2>" + t / "err").c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(GridConvTool, ACSVThroughEveryFormatComesBackTheSame) {
  testsupport::TTempFolder t;
  const std::string csv = "name;note\r\n\"a;b\";\"say \"\"hi\"\"\"\r\n\"two\r\nlines\";\r\n";
  t.Write("in.csv", csv);
  ASSERT_EQ(GridConv(t / "in.csv " + t / "a.bin", t), 0);
  ASSERT_EQ(GridConv(t / "a.bin " + t / "b.cells", t), 0);
  ASSERT_EQ(GridConv("--delimiter ';' --empty-unquoted " + t / "b.cells " + t / "c.csv", t), 0);
  // CR LF inside a cell takes the grid's one-line form, the byte 11.
  EXPECT_EQ(t.Read("c.csv"), "name;note\r\n\"a;b\";\"say \"\"hi\"\"\"\r\n\"two\x0Blines\";\r\n");
  ASSERT_EQ(GridConv("--to ascii " + t / "c.csv " + t / "d.txt", t), 0);
  EXPECT_EQ(t.Read("d.txt"), "name  note     \r\na;b   say \"hi\" \r\ntwo            \r\nlines \r\n");
  ASSERT_EQ(GridConv("--to fixed --widths 4,3 " + t / "c.csv " + t / "e.txt", t), 0);
  EXPECT_EQ(t.Read("e.txt"), "namenot\r\na;b say\r\ntwo    \r\n");
  ASSERT_EQ(GridConv("--from fixed --positions 1,5,8 --trim " + t / "e.txt " + t / "f.csv", t), 0);
  EXPECT_EQ(t.Read("f.csv"), "name,not\r\na;b,say\r\ntwo,\"\"\r\n");
}

// XML both ways (the attribute layout read too) and the HTML page, whose
// cells are text whatever they hold.
TEST(GridConvTool, XmlBothWaysAndHtml) {
  testsupport::TTempFolder t;
  t.Write("in.csv", "name,note\r\n\"a<b>&c\",caf\xE9\r\n");
  ASSERT_EQ(GridConv("--encoding UTF-8 " + t / "in.csv " + t / "out.xml", t), 0) << t.Read("err");
  EXPECT_NE(t.Read("out.xml").find("<FIELD0>a&lt;b&gt;&amp;c</FIELD0>\r\n<FIELD1>caf\xC3\xA9</FIELD1>"),
            std::string::npos)
      << t.Read("out.xml");
  ASSERT_EQ(GridConv(t / "out.xml " + t / "back.csv", t), 0) << t.Read("err");
  EXPECT_EQ(t.Read("back.csv"), "name,note\r\na<b>&c,caf\xE9\r\n");
  t.Write("attrs.xml", "<r><row b=\"1\" a=\"x&amp;y\"/></r>");
  ASSERT_EQ(GridConv("--attribute-rows " + t / "attrs.xml " + t / "attrs.csv", t), 0) << t.Read("err");
  EXPECT_EQ(t.Read("attrs.csv"), "1,x&y\r\n");
  ASSERT_EQ(GridConv("--to xhtml " + t / "in.csv " + t / "out.html", t), 0) << t.Read("err");
  EXPECT_NE(t.Read("out.html").find(">a&lt;b&gt;&amp;c</td>"), std::string::npos);
  EXPECT_EQ(std::system(("xmllint --noout --nonet " + t / "out.html").c_str()), 0);
  t.Write("bad.xml", "<r>\n<row></r>");
  EXPECT_EQ(GridConv(t / "bad.xml " + t / "bad.csv", t), 1);
  EXPECT_NE(t.Read("err").find("XMLDOM Parsing error 2 on line 2"), std::string::npos) << t.Read("err");
}

TEST(GridConvTool, RefusalsExitWithOneAndSayWhy) {
  testsupport::TTempFolder t;
  // A full-grid header of 65,535 by 65,535 cells over a stream of a few bytes.
  t.Write("forged.bin", std::string("R\x0bTGridPropIO\x08" "ColCounti\xff\xff\x00\x00\x08RowCounti\xff\xff\x00\x00"
                                    "\x08" "FullGridb\x01\x00", 47));
  EXPECT_EQ(GridConv(t / "forged.bin " + t / "out.csv", t), 1);
  EXPECT_NE(t.Read("err").find("Invalid cell stream"), std::string::npos) << t.Read("err");
  EXPECT_FALSE(t.Exists("out.csv"));
  EXPECT_EQ(GridConv(t / "missing.csv " + t / "out.csv", t), 1);
  EXPECT_NE(t.Read("err").find("Cannot open file"), std::string::npos);
  t.Write("x.dat", "1,2\r\n");
  EXPECT_EQ(GridConv(t / "x.dat " + t / "out.csv", t), 1);
  EXPECT_NE(t.Read("err").find("--from"), std::string::npos);
  EXPECT_EQ(GridConv("--bogus " + t / "x.dat " + t / "out.csv", t), 1);
}

// A grid printed to a PDF: every cell's text is on the page, in its row, and
// print settings from a file (here landscape) are taken; a settings file
// that is not there writes nothing.
TEST(GridConvTool, PrintsToAPdfWithItsSettings) {
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext (poppler-utils)";
  testsupport::TTempFolder t;
  t.Write("in.csv", "Naam,Stad\r\nAnna,Gent\r\nBert,Utrecht\r\n");
  t.Write("print.ini", "[PrintSettings]\r\nOrientation=1\r\n");
  ASSERT_EQ(GridConv("--print-settings " + t / "print.ini " + t / "in.csv " + t / "out.pdf", t), 0) << t.Read("err");
  ASSERT_EQ(std::system(("pdftotext -layout " + t / "out.pdf " + t / "out.txt").c_str()), 0);
  const std::string text = t.Read("out.txt");
  for (const char* row : {"Naam +Stad", "Anna +Gent", "Bert +Utrecht"})
    EXPECT_EQ(std::system(("grep -Eq '" + std::string(row) + "' " + t / "out.txt").c_str()), 0) << row << "\n" << text;
  ASSERT_EQ(std::system(("pdfinfo " + t / "out.pdf " + "| grep -Eq 'Page size: +841.89 x 595.276'").c_str()), 0)
      << "landscape A4";
  EXPECT_EQ(GridConv("--print-settings " + t / "none.ini " + t / "in.csv " + t / "no.pdf", t), 1);
  EXPECT_FALSE(t.Exists("no.pdf"));
}

}  // namespace

// Workbooks both ways and documents out: a CSV through a workbook comes back
// the same, a named sheet is read, a missing one is refused with the reason.
TEST(GridConvTool, WorkbooksAndDocuments) {
  testsupport::TTempFolder t;
  t.Write("in.csv", "Naam,Stad\r\nAnna,Gent\r\n\"Bert\",\"Den Haag\"\r\n");
  ASSERT_EQ(GridConv(t / "in.csv " + t / "book.xlsx", t), 0) << t.Read("err");
  ASSERT_EQ(GridConv("--sheet Sheet1 " + t / "book.xlsx " + t / "back.csv", t), 0) << t.Read("err");
  EXPECT_EQ(t.Read("back.csv"), "Naam,Stad\r\nAnna,Gent\r\nBert,Den Haag\r\n");
  EXPECT_EQ(GridConv("--sheet Elders " + t / "book.xlsx " + t / "none.csv", t), 1);
  EXPECT_NE(t.Read("err").find("Excel worksheet Elders not found"), std::string::npos) << t.Read("err");
  EXPECT_FALSE(t.Exists("none.csv"));
  ASSERT_EQ(GridConv(t / "book.xlsx " + t / "table.docx", t), 0) << t.Read("err");
  EXPECT_EQ(std::system(("unzip -tq " + t / "table.docx" + " >/dev/null").c_str()), 0);
}

// An Access database's table or query to CSV, the field names first; the
// command line needs one of the two.
TEST(GridConvTool, AccessTablesAndQueries) {
  if (!host::AdoAvailable()) GTEST_SKIP() << "built without mdbtools' library";
  testsupport::TTempFolder t;
  const std::string db = std::string(LORVIND_TEST_DATA) + "/office/books.mdb ";
  ASSERT_EQ(GridConv("--table Authors " + db + t / "authors.csv", t), 0) << t.Read("err");
  EXPECT_EQ(t.Read("authors.csv").substr(0, 36), "Code,Name,Born\r\n7,Gerard Reve,14-12-");
  ASSERT_EQ(GridConv("--sql 'SELECT Title FROM Books WHERE Id = 4' " + db + t / "one.csv", t), 0) << t.Read("err");
  EXPECT_EQ(t.Read("one.csv"), "Title\r\n\xC4\xB2sland \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC\r\n");
  EXPECT_EQ(GridConv(db + t / "none.csv", t), 1);
  EXPECT_NE(t.Read("err").find("needs --table NAME or --sql TEXT"), std::string::npos) << t.Read("err");
  EXPECT_EQ(GridConv("--table Shelves " + db + t / "none.csv", t), 1);
  EXPECT_NE(t.Read("err").find("failed"), std::string::npos) << t.Read("err");
  EXPECT_FALSE(t.Exists("none.csv"));
}
