// XML record lists without a window: the writer's exact bytes, the reader's
// layouts and refusals, and libxml2 (lxml) on both sides: it reads our
// files into the same records and writes files we read into the same cells.
#include <gtest/gtest.h>

#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "controls/grid/gridxml.h"
#include "host/rtl/strings.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;

namespace {

std::string PeerPython() { return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

using Rows = std::vector<std::vector<std::string>>;

Rows CellsOf(TPlainFileCells& g) {
  Rows out;
  for (int r = 0; r < g.RowCount(); ++r) {
    out.emplace_back();
    for (int c = 0; c < g.ColCount(); ++c) out.back().push_back(g.CellText(c, r));
  }
  return out;
}

void Fill(TPlainFileCells& g, const Rows& rows) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) g.LoadCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
}

TEST(GridXml, WriterExactBytes) {
  TPlainFileCells g(2, 2);
  Fill(g, {{"a", "b"}, {"c", "d"}});
  TFileOptions o;
  TXmlWriteOptions x;
  EXPECT_EQ(WriteXML(g, o, x),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<ROOT>\r\n"
            "<ROW>\r\n<FIELD0>a</FIELD0>\r\n<FIELD1>b</FIELD1>\r\n</ROW>\r\n"
            "<ROW>\r\n<FIELD0>c</FIELD0>\r\n<FIELD1>d</FIELD1>\r\n</ROW>\r\n</ROOT>\r\n");
  // Escaping: "&" as an entity, not "$amp;"; CR kept as a reference.
  g.LoadCell(0, 0, "R&D <\"x\"> a\r\nb\x01");
  g.LoadCell(1, 0, "");
  x.FieldNames = {"name"};
  x.WriteEmptyCells = true;
  const AnsiString out = WriteXML(g, o, x);
  EXPECT_NE(out.find("<name>R&amp;D &lt;&quot;x&quot;&gt; a&#13;\nb</name>"), AnsiString::npos) << out;
  EXPECT_NE(out.find("<FIELD1>&quot;&quot;</FIELD1>"), AnsiString::npos) << out;
  // A name that is no XML name would spoil the whole file.
  x.FieldNames = {"two words"};
  EXPECT_THROW(WriteXML(g, o, x), EGridFileError);
  // Merged cells write their base cell only; the fields keep their names.
  x.FieldNames.clear();
  x.IsCovered = [](int col, int row) { return col == 0 && row == 1; };
  const AnsiString merged = WriteXML(g, o, x);
  EXPECT_NE(merged.find("<ROW>\r\n<FIELD1>d</FIELD1>"), AnsiString::npos) << merged;
}

// The declared encoding is the encoding of the bytes: each encoding's
// bytes of "€ é".
TEST(GridXml, DeclaredEncodingMatchesBytes) {
  struct Case {
    const char* Name;
    const char* Bytes;
  } cases[] = {
      {"ISO-8859-1", "&#8364; \xE9"},
      {"UTF-8", "\xE2\x82\xAC \xC3\xA9"},
      {"windows-1252", "\x80 \xE9"},
      {"US-ASCII", "&#8364; &#233;"},
      {"KOI8-R", "&#8364; &#233;"},
  };
  for (const Case& c : cases) {
    TPlainFileCells g(1, 1);
    g.LoadCell(0, 0, "\x80 \xE9");
    TXmlWriteOptions x;
    x.EncodingName = c.Name;
    const AnsiString out = WriteXML(g, TFileOptions{}, x);
    EXPECT_NE(out.find(std::string("<FIELD0>") + c.Bytes + "</FIELD0>"), AnsiString::npos) << c.Name << "\n" << out;
    TPlainFileCells back(1, 1);
    TFileOptions o;
    o.IncludeFixedCells = false;
    if (std::string(c.Name) != "KOI8-R") {
      ReadXML(back, o, out, false);
      EXPECT_EQ(back.CellText(0, 0), "\x80 \xE9") << c.Name;
    }
  }
}

TEST(GridXml, ReaderLayouts) {
  struct Case {
    const char* Doc;
    bool AttributeRows, IncludeFixed;
    Rows Want;
  } cases[] = {
      // Element records; the field names head the columns of a grid with a
      // fixed row.
      {"<r><row><a>1</a><b>2</b></row><row><a>3</a><b>4</b></row></r>", false, true,
       {{"a", "b"}, {"1", "2"}, {"3", "4"}}},
      {"<r><row><a>1</a><b>2</b></row><row><a>3</a><b>4</b></row></r>", false, false, {{"1", "2"}, {"3", "4"}}},
      // Attribute records, in the order written (not sorted by name).
      {"<r><row z=\"1\" a=\"2\"/><row z=\"3\" a=\"4\"/></r>", false, false, {{"1", "2"}, {"3", "4"}}},
      {"<r><row z=\"1\" a=\"2\"/><row z=\"3\" a=\"4\"/></r>", true, false, {{"1", "2"}, {"3", "4"}}},
      // Texts are unescaped once: a text that reads "&lt;" stays "&lt;".
      {"<r><row><a>&amp;lt; &#38; &lt;&gt;&quot;</a></row></r>", false, false, {{"&lt; & <>\""}}},
      // White-space texts between elements are no nodes; a field's own
      // blanks and a CDATA section are kept.
      {"<r>\n  <row>\n    <a>  x  </a>\n    <b><![CDATA[<y>]]></b>\n  </row>\n</r>", false, false, {{"  x  ", "<y>"}}},
      // A field of blanks only holds them.
      {"<r> <row> <a> </a> <b>x</b> </row> </r>", false, false, {{" ", "x"}}},
      // Two double quotes stand for an empty cell.
      {"<r><row><a>\"\"</a><b>x</b></row></r>", false, false, {{"", "x"}}},
      // A record with no fields still takes its row.
      {"<r><row/><row><a>1</a></row></r>", false, false, {{""}, {"1"}}},
  };
  for (const Case& c : cases) {
    TPlainFileCells g(1, 1);
    if (c.IncludeFixed) g.Store().SetFixed(1, 0);
    TFileOptions o;
    o.IncludeFixedCells = c.IncludeFixed;
    ReadXML(g, o, c.Doc, c.AttributeRows);
    EXPECT_EQ(CellsOf(g), c.Want) << c.Doc;
    EXPECT_EQ(g.Loads, 1);
  }
}

TEST(GridXml, ReaderRefusals) {
  struct Case {
    const char* Doc;
    const char* Message;
  } cases[] = {
      {"<r><row><a>1</b></row></r>", "XMLDOM Parsing error 2 on line 1"},
      {"<r>\n<row>\n<a>1</a>\n</row>\n", "XMLDOM Parsing error 3 on line 5"},
      {"<r/><s/>", "XMLDOM Parsing error 5 on line 1"},
      {"", "XMLDOM Parsing error 4 on line 1"},
      {"<r/>tail", "XMLDOM Parsing error 6 on line 1"},
      {"<r>a & b</r>", "XMLDOM Parsing error 1 on line 1"},
  };
  for (const Case& c : cases) {
    TPlainFileCells g(3, 3);
    g.LoadCell(2, 2, "kept");
    try {
      ReadXML(g, TFileOptions{}, c.Doc, false);
      ADD_FAILURE() << "read: " << c.Doc;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, c.Message) << c.Doc;
    }
    EXPECT_EQ(g.CellText(2, 2), "kept") << "a refused file leaves the grid as it was";
  }
  // More cells than the grid may take, and nesting without end: refused
  // before the grid changes.
  TFileOptions small;
  small.Limits.MaxCols = 4;
  std::string wide = "<r><row>";
  for (int i = 0; i < 10; ++i) wide += "<f>x</f>";
  wide += "</row></r>";
  TPlainFileCells g(2, 2);
  g.LoadCell(1, 1, "kept");
  EXPECT_THROW(ReadXML(g, small, wide, false), EGridFileError);
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_THROW(ReadXML(g, TFileOptions{}, deep, false), EGridFileError);
  EXPECT_EQ(g.CellText(1, 1), "kept");
  EXPECT_EQ(g.ColCount(), 2);
}

// ---- libxml2 on both sides ---------------------------------------------------------------------

const char* KLxml = R"PY(
import sys
from lxml import etree
mode, path = sys.argv[1], sys.argv[2]
if mode == 'read':
    root = etree.parse(path).getroot()
    for row in root:
        print(' '.join((f.text or '').encode('utf-8').hex() or '-' for f in row))
else:
    cells = [[bytes.fromhex(h).decode('utf-8') if h != '-' else '' for h in line.split(' ')]
             for line in open(sys.argv[3]).read().splitlines()]
    root = etree.Element('records')
    for r in cells:
        row = etree.SubElement(root, 'record')
        for i, v in enumerate(r):
            if mode == 'elements':
                etree.SubElement(row, 'f%d' % i).text = v
            else:
                row.set('f%d' % i, v)
    etree.ElementTree(root).write(path, encoding=sys.argv[4], xml_declaration=True, pretty_print=True)
)PY";

std::string HexLine(const std::vector<std::string>& row) {
  std::string out;
  for (const auto& s : row) {
    if (!out.empty()) out += ' ';
    const std::string u = AnsiToUtf8(s);
    if (u.empty()) out += '-';
    char b[3];
    for (unsigned char c : u) {
      std::snprintf(b, sizeof b, "%02x", c);
      out += b;
    }
  }
  return out;
}

// Texts XML can carry, hostile to a careless writer or reader.
Rows RandomRows(std::mt19937& rng, int cols, int rows) {
  const std::string pieces[] = {"&", "&amp;", "$amp;", "<", ">", "\"", "'", "]]>", "\r\n", "\n", "\t", " ",
                                "\x80", "\xE9", "\xFF", "x", "<a>", "&lt;", "&#38;"};
  Rows out(static_cast<size_t>(rows));
  for (auto& r : out)
    for (int c = 0; c < cols; ++c) {
      std::string s = "v";  // never empty: an empty field is left out
      for (int n = static_cast<int>(rng() % 5); n > 0; --n) s += pieces[rng() % std::size(pieces)];
      r.push_back(s);
    }
  return out;
}

TEST(GridXml, LxmlReadsOurFiles) {
  testsupport::TTempFolder t{"lorvind-gridxml"};
  std::mt19937 rng(106);
  for (const char* enc : {"ISO-8859-1", "UTF-8", "windows-1252"}) {
    const Rows rows = RandomRows(rng, 4, 20);
    TPlainFileCells g(4, 20);
    Fill(g, rows);
    TXmlWriteOptions x;
    x.EncodingName = enc;
    const std::string file = t.Write("out.xml", WriteXML(g, TFileOptions{}, x));
    bool ok = false;
    const std::string got =
        testsupport::Shell(PeerPython() + " - read " + file + " <<'EOF'\n" + KLxml + "\nEOF\n", &ok);
    ASSERT_TRUE(ok) << enc;
    std::string want;
    for (const auto& r : rows) want += HexLine(r) + "\n";
    EXPECT_EQ(got, want) << enc;
  }
}

TEST(GridXml, WeReadLxmlFiles) {
  testsupport::TTempFolder t{"lorvind-gridxml"};
  std::mt19937 rng(8106);
  for (const char* form : {"elements", "attributes"})
    for (const char* enc : {"UTF-8", "ISO-8859-1"}) {
      Rows rows = RandomRows(rng, 3, 10);
      // Attribute values are normalised by every reader: line ends and
      // tabs are written as references by lxml and come back as themselves.
      std::string lines;
      for (const auto& r : rows) lines += HexLine(r) + "\n";
      const std::string cellsFile = t.Write("cells.txt", lines);
      bool ok = false;
      testsupport::Shell(PeerPython() + " - " + form + " " + t.Path("in.xml") + " " + cellsFile + " " + enc +
                             " <<'EOF'\n" + KLxml + "\nEOF\n",
                         &ok);
      ASSERT_TRUE(ok);
      TPlainFileCells g(1, 1);
      TFileOptions o;
      o.IncludeFixedCells = false;
      ReadXML(g, o, t.Read("in.xml"), false);
      // libxml2 writes a CR as a reference in both forms; every other line
      // end is an LF.
      EXPECT_EQ(CellsOf(g), rows) << form << " " << enc << "\n" << t.Read("in.xml");
    }
}

}  // namespace
