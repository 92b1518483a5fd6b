// The spreadsheet server's own rules: column letters at every width,
// addresses, the values a workbook part can hold, and the refusals of
// forged workbooks, each with its reason, before memory is taken.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/office/excel.h"
#include "host/office/zipwrite.h"

using namespace host;

namespace {

TEST(ColumnLetters, EveryWidthBothWays) {
  struct {
    int Col;
    const char* Letters;
  } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {256, "IV"}, {702, "ZZ"},
               {703, "AAA"}, {16384, "XFD"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ColumnLetters(c.Col), c.Letters);
    EXPECT_EQ(ColumnNumber(c.Letters), c.Col);
  }
  for (int col = 1; col <= kSheetColumns; ++col) ASSERT_EQ(ColumnNumber(ColumnLetters(col)), col);
  for (const char* bad : {"", "XFE", "AAAA", "A1", "$A"}) EXPECT_EQ(ColumnNumber(bad), 0) << bad;
  EXPECT_EQ(ColumnLetters(0), "");
  EXPECT_EQ(ColumnLetters(16385), "");
}

TEST(Range, AddressesAsTheProgramWritesThem) {
  TWorkBook book;
  TWorkSheet sheet(book, "S");
  struct {
    const char* In;
    const char* Address;
  } cases[] = {{"B2:D4", "$B$2:$D$4"}, {"$b$2", "$B$2"}, {"D4:B2", "$B$2:$D$4"}, {"3:8", "$3:$8"},
               {"$A:$C", "$A:$C"},     {"AAA1:XFD1048576", "$AAA:$XFD"}};
  for (const auto& c : cases) EXPECT_EQ(sheet.Range(c.In).Address(), c.Address) << c.In;
  for (const char* bad : {"", "A0", "XFE1", "A1:3", "1:A", "A1048577", "A1:", "A$"})
    EXPECT_THROW(sheet.Range(bad), EOleException) << bad;
  // The used range is the smallest rectangle around the cells.
  EXPECT_EQ(sheet.UsedRange().Address(), "$A$1");
  sheet.SetCell(3, 7, TOleValue::Of("x"));
  sheet.SetCell(800, 2, TOleValue::OfNumber(1));
  EXPECT_EQ(sheet.UsedRange().Address(), "$C$2:$ADT$7");
  sheet.SetCell(1, 2, TOleValue::OfNumber(2));
  sheet.SetCell(kSheetColumns, 2, TOleValue::OfNumber(3));
  EXPECT_EQ(sheet.UsedRange().Address(), "$2:$7");
}

// A workbook of hand-written parts.
struct TParts {
  std::string Sheet = "<sheetData/>";
  std::string Shared;
  std::string Styles;
  std::string WorkbookExtra;
  std::string Bytes() const {
    TZipWriter z;
    z.Add("_rels/.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"xl/workbook.xml\"/></Relationships>");
    z.Add("xl/workbook.xml",
          "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" + WorkbookExtra +
          "<x:sheets><x:sheet name=\"Blad &amp; co\" sheetId=\"1\" r:id=\"rId1\"/></x:sheets></x:workbook>");
    std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                       "Target=\"/xl/worksheets/s.xml\"/>";
    if (!Shared.empty()) {
      rels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"strings.xml\"/>";
      z.Add("xl/strings.xml", "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + Shared + "</sst>");
    }
    if (!Styles.empty()) {
      rels += "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>";
      z.Add("xl/styles.xml", "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + Styles + "</styleSheet>");
    }
    z.Add("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    z.Add("xl/worksheets/s.xml", "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + Sheet + "</worksheet>");
    return z.Finish();
  }
};

std::vector<std::string> Texts(TWorkSheet& s) {
  std::vector<std::string> out;
  for (const auto& [k, v] : s.Cells())
    out.push_back(std::string(ColumnLetters(TWorkSheet::KeyCol(k))) + std::to_string(TWorkSheet::KeyRow(k)) + "=" +
                  std::to_string(v.Kind) + ":" + VarToStr(v));
  return out;
}

TEST(WorkbookRead, ValuesOfEveryKind) {
  TParts p;
  p.WorkbookExtra = "<x:workbookPr date1904=\"1\"/>";
  // Rich text runs join; a phonetic reading is no part of the text.
  p.Shared = "<si><t>plain</t></si><si><r><t xml:space=\"preserve\">rich </t></r><r><t>text</t></r>"
             "<rPh><t>READING</t></rPh></si><si><t>tab_x0009_here</t></si>";
  p.Styles = "<numFmts><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/><numFmt numFmtId=\"165\" "
             "formatCode=\"&quot;d&quot;0.00\"/></numFmts><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/>"
             "<xf numFmtId=\"165\"/><xf numFmtId=\"14\"/></cellXfs>";
  // Cells and rows without references follow the one before.
  p.Sheet = "<sheetData><row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c>"
            "<c r=\"E2\" s=\"1\"><v>0</v></c><c s=\"2\"><v>1.25</v></c><c s=\"3\"><v>1</v></c></row>"
            "<row><c r=\"A3\" t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c><c t=\"str\"><f>A1</f><v>from formula</v></c>"
            "<c t=\"inlineStr\"><is><t>inline &amp; &lt;b&gt;</t></is></c><c s=\"1\"/><c t=\"d\"><v>2024-03-05T12:00:00</v></c>"
            "</row></sheetData>";
  auto book = TWorkBook::FromBytes(p.Bytes(), "p.xlsx", {});
  ASSERT_EQ(book->Sheets().Count(), 1);
  TWorkSheet& s = *book->Sheets().item(1);
  EXPECT_EQ(s.Name(), "Blad & co");
  const std::string d1904 = DateTimeToStr(EncodeDate(1904, 1, 1)), d2 = DateTimeToStr(EncodeDate(1904, 1, 2));
  EXPECT_EQ(Texts(s), (std::vector<std::string>{
                          "A2=2:plain", "B2=2:rich text", "C2=2:tab\there", "E2=5:" + d1904, "F2=3:1.25", "G2=5:" + d2,
                          "A3=4:True", "B3=6:#N/A", "C3=2:from formula", "D3=2:inline & <b>", "E3=0:",
                          "F3=5:" + DateTimeToStr(EncodeDate(2024, 3, 5) + 0.5)}));
  EXPECT_EQ(s.UsedRange().Address(), "$A$2:$G$3");
  // A range of one cell gives its value, not an array.
  EXPECT_FALSE(s.Range("A2").Value().IsArray);
  TRangeValues v = s.Range("B2:C3").Value();
  ASSERT_TRUE(v.IsArray);
  EXPECT_EQ(VarToStr(v.Item(2, 2)), "from formula");
}

TEST(WorkbookRead, ForgedWorkbooksAreRefusedWithTheirReason) {
  TWorkbookLimits small;
  small.MaxCells = 4;
  small.MaxSharedStrings = 2;
  small.MaxPartBytes = 4096;
  auto sheet = [](std::string s) {
    TParts p;
    p.Sheet = std::move(s);
    return p.Bytes();
  };
  auto shared = [](std::string s) {
    TParts p;
    p.Shared = std::move(s);
    return p.Bytes();
  };
  const std::string big(5000, ' ');
  struct {
    std::string Bytes;
    const char* Reason;
  } cases[] = {
      {"PK not really", "it is no zip archive"},
      {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest", "legacy"},
      {sheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>"), "shared string 0"},
      {sheet("<sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row></sheetData>"), "reference \"XFE1\""},
      {sheet("<sheetData><row r=\"1048577\"/></sheetData>"), "row has the number"},
      {sheet("<sheetData><row r=\"2\"/><row r=\"1\"/></sheetData>"), "rows are out of order"},
      {sheet("<sheetData><row r=\"1\"><c r=\"B1\"/><c r=\"A1\"/></row></sheetData>"), "out of order"},
      {sheet("<sheetData><row r=\"1\"><c/><c/><c/><c/><c/></row></sheetData>"), "too many cells"},
      {sheet("<sheetData><row r=\"1\"><c><v>1x</v></c></row></sheetData>"), "the number \"1x\""},
      {sheet("<sheetData><row r=\"1\"><c t=\"q\"><v>1</v></c></row></sheetData>"), "unknown type"},
      {sheet("<sheetData>" + big + "</sheetData>"), "is too large"},
      {shared("<si><t>a</t></si><si><t>b</t></si><si><t>c</t></si>"), "too many shared strings"},
  };
  for (const auto& c : cases) {
    try {
      TWorkBook::FromBytes(c.Bytes, "f.xlsx", small);
      ADD_FAILURE() << "accepted: " << c.Reason;
    } catch (const EOleException& e) {
      EXPECT_NE(e.Message.find(c.Reason), std::string::npos) << e.Message;
    }
  }
  // An archive whose entries run into each other (found by the fuzzer): the
  // zip reader's refusal becomes the workbook's.
  std::ifstream in(LORVIND_TEST_DATA "/fuzz/workbook_read/overlapping-entries.xlsx", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  ASSERT_FALSE(bytes.str().empty());
  try {
    TWorkBook::FromBytes(bytes.str(), "f.xlsx", {});
    ADD_FAILURE() << "accepted";
  } catch (const EOleException& e) {
    EXPECT_NE(e.Message.find("cannot be unpacked"), std::string::npos) << e.Message;
  }
  // A range value larger than the limit is refused before it is made.
  TWorkBook book;
  book.SetLimits(small);
  TWorkSheet s(book, "S");
  EXPECT_THROW(s.Range("A1:XFD1048576").Value(), EOleException);
}

}  // namespace
