// The HTML table writer without a window: the page's exact form for small
// grids, and html5lib (and, for the XHTML form, xmllint and libxml2)
// reading our pages of hostile texts back into the same table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "controls/grid/gridhtml.h"
#include "host/rtl/strings.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;

namespace {

// The Debian interpreter carries the Debian peers (python3-html5lib,
// python3-lxml), whatever python3 comes first on the path.
std::string PeerPython() { return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

TEST(GridHtml, SmallGridPageExactly) {
  TPlainFileCells cells(2, 2);
  cells.Store().SetFixed(1, 0);
  cells.LoadCell(0, 0, "A");
  cells.LoadCell(1, 0, "B");
  cells.LoadCell(0, 1, "1");
  TPlainHtmlCells g(cells);
  g.LookOf = [](int col, int row) {
    THtmlLook l;
    if (row > 0) l.Brush = 0x0080FF;  // orange, as BGR
    if (col == 1) l.Align = taRightJustify;
    return l;
  };
  THtmlOptions o;
  EXPECT_EQ(WriteHTML(g, o),
            "<style>\r\n"
            ".c0 {background-color: #C0C0C0;font-size:10pt;font-family: Arial;vertical-align: top}\r\n"
            ".c1 {background-color: #C0C0C0;font-size:10pt;font-family: Arial;text-align: right;vertical-align: top}\r\n"
            ".c2 {background-color: #FF8000;font-size:10pt;font-family: Arial;vertical-align: top}\r\n"
            ".c3 {background-color: #FF8000;font-size:10pt;font-family: Arial;text-align: right;vertical-align: top}\r\n"
            "</style>\r\n"
            "<TABLE BORDER=\"1\" CELLSPACING=\"0\" CELLPADDING=\"0\"  WIDTH=\"100%\">\r\n"
            "<TR>\r\n<TD class=\"c0\" nowrap>A</td>\r\n<TD class=\"c1\" nowrap>B</td>\r\n</TR>\r\n"
            "<TR>\r\n<TD class=\"c2\" nowrap>1</td>\r\n<TD class=\"c3\" nowrap>&nbsp;</td>\r\n</TR>\r\n"
            "</TABLE>");
}

TEST(GridHtml, SpansWidthsAndSharedClasses) {
  TPlainFileCells cells(3, 3);
  cells.Store().SetFixed(1, 0);
  cells.Store().Merge(0, 1, 1, 0);  // two columns wide
  cells.Store().Merge(2, 1, 0, 1);  // two rows high
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) cells.LoadCell(c, r, std::string(1, static_cast<char>('a' + r * 3 + c)));
  TPlainHtmlCells g(cells);
  THtmlOptions o;
  o.ColWidths = {10, 20};
  o.SaveColor = false;
  const AnsiString page = WriteHTML(g, o);
  EXPECT_NE(page.find("<TD class=\"c0\" nowrap WIDTH=10>a</td>"), AnsiString::npos) << page;
  EXPECT_NE(page.find("<TD class=\"c0\" COLSPAN=\"2\" nowrap>d</td>"), AnsiString::npos) << page;
  EXPECT_EQ(page.find(">e</td>"), AnsiString::npos) << "a covered cell writes nothing";
  EXPECT_NE(page.find("<TD class=\"c0\" ROWSPAN=\"2\" nowrap>f</td>"), AnsiString::npos) << page;
  EXPECT_EQ(page.find(">i</td>"), AnsiString::npos);
  EXPECT_EQ(page.find(".c1"), AnsiString::npos) << "one look, one class";
  // Without the header row the body cells take the widths from the first
  // body column.
  o.IncludeFixedCells = false;
  const AnsiString body = WriteHTML(g, o);
  EXPECT_EQ(body.find(">a</td>"), AnsiString::npos);
  EXPECT_NE(body.find("COLSPAN=\"2\" nowrap width=10>d</td>"), AnsiString::npos) << body;
}

// Each row: the cell text, the options, the exact cell content.
TEST(GridHtml, TextsLinksAndEscaping) {
  struct Case {
    const char* Text;
    bool UrlShow, UrlFull, Special, NonBreaking;
    const char* Content;
  } cases[] = {
      {"", false, false, false, false, "&nbsp;"},
      {"  ", false, false, false, false, "&nbsp;"},
      {"<script>alert(1)</script>", false, false, false, false, "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"say \"hi\" & 'bye'", false, false, false, false, "say &quot;hi&quot; &amp; &#39;bye&#39;"},
      {"caf\xE9 \x80", false, false, false, false, "caf&#233; &#8364;"},
      {"caf\xE9 \x80", false, false, true, false, "caf&eacute; &euro;"},
      {"a b", false, false, false, true, "a&nbsp;b"},
      {"one\r\ntwo", false, false, false, false, "one<br>\ntwo"},
      {"bell\x07", false, false, false, false, "bell&#65533;"},
      {"http://example.com/a?b=1&c=2", true, false, false, false,
       "<a href=\"http://example.com/a?b=1&amp;c=2\">example.com/a?b=1&amp;c=2</a>"},
      {"http://x.org/\"><script>", true, true, false, false,
       "<a href=\"http://x.org/&quot;&gt;&lt;script&gt;\">http://x.org/&quot;&gt;&lt;script&gt;</a>"},
      {"javascript://%0Aalert(1)", true, false, false, false, "javascript://%0Aalert(1)"},
      {"mailto:me@x.org", true, false, false, false, "<a href=\"mailto:me@x.org\">me@x.org</a>"},
      {"<b>x</b> http://y", true, false, false, false, "&lt;b&gt;x&lt;/b&gt; http://y"},
  };
  for (const Case& c : cases) {
    TPlainFileCells cells(1, 1);
    cells.LoadCell(0, 0, c.Text);
    TPlainHtmlCells g(cells);
    THtmlOptions o;
    o.URLShow = c.UrlShow;
    o.URLFull = c.UrlFull;
    o.ConvertSpecialChars = c.Special;
    o.NonBreakingText = c.NonBreaking;
    const AnsiString page = WriteHTML(g, o);
    const std::string want = std::string("nowrap>") + c.Content + "</td>";
    EXPECT_NE(page.find(want), AnsiString::npos) << c.Text << "\n" << page;
  }
}

// Pictures go into "images" beside the page, numbered as the page
// names them; the page names them relative to itself.
TEST(GridHtml, PicturesAsFilesWithRelativeNames) {
  testsupport::TTempFolder t{"lorvind-gridhtml"};
  TPlainFileCells cells(2, 2);
  cells.Store().SetFixed(1, 0);
  TPlainHtmlCells g(cells);
  g.PicturesOf = [](int col, int row) {
    THtmlCellPictures p;
    if (col == 1) p.After.push_back([row] { return std::string("JPEG") + std::to_string(row); });
    return p;
  };
  THtmlOptions o;
  o.ImageFolder = t.Path();
  o.ImageBase = "images/";
  const AnsiString page = WriteHTML(g, o);
  EXPECT_NE(page.find("<img src=\"images/img0.jpg\">"), AnsiString::npos) << page;
  EXPECT_NE(page.find("<img src=\"images/img1.jpg\">"), AnsiString::npos) << page;
  EXPECT_EQ(t.Read("images/img0.jpg"), "JPEG0");
  EXPECT_EQ(t.Read("images/img1.jpg"), "JPEG1");
  // A page that lives elsewhere names them by a valid file URL.
  o.ImageBase = MakeImageBase(t.Path("a b#c/"));
  EXPECT_EQ(o.ImageBase, "file://" + t.Path("a%20b%23c/images/"));
  // A folder that cannot be made is the caller's error, not a page
  // without its pictures.
  t.Write("file", "x");
  o.ImageFolder = t.Path("file/");
  EXPECT_THROW(WriteHTML(g, o), Exception);
}

// ---- html5lib, xmllint and libxml2 on pages of hostile texts -----------------------------------

const char* KReadTable = R"PY(
import sys, html5lib
from lxml import etree
path, mode = sys.argv[1], sys.argv[2]
data = open(path, 'rb').read()
if mode == 'xml':
    root = etree.fromstring(data)
    ns = '{http://www.w3.org/1999/xhtml}'
    rows = root.iter(ns + 'tr')
    def cells(tr): return tr.findall(ns + 'td')
    def isbr(e): return e.tag == ns + 'br'
else:
    doc = html5lib.parse(data, treebuilder='lxml', namespaceHTMLElements=False)
    rows = doc.iter('tr')
    def cells(tr): return tr.findall('td')
    def isbr(e): return e.tag == 'br'
out = []
for tr in rows:
    for td in cells(tr):
        for e in td.iter():
            if isbr(e): e.tail = '\r' + (e.tail or '')
        text = ''.join(td.itertext())
        out.append('%s %s %s %s' % (text.encode('utf-8').hex() or '-', td.get('colspan', td.get('COLSPAN', '1')),
                                    td.get('rowspan', '1'), td.get('class')))
    out.append('/')
print('\n'.join(out))
)PY";

// A cell text as a browser shows it.
std::string Shown(const std::string& text) {
  std::string u;
  bool blank = true;
  for (unsigned char c : text) blank = blank && c <= ' ';
  if (blank) return "\xC2\xA0";
  for (unsigned char c : text) {
    if (c == '\r') u += '\r';
    else if (c < 0x20 && c != '\t' && c != '\n') u += "\xEF\xBF\xBD";
    else u += AnsiToUtf8(std::string(1, static_cast<char>(c)));
  }
  // The line end after a <br> is the text's own LF.
  return u;
}

std::string Hex(const std::string& s) {
  std::string out;
  char b[3];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out.empty() ? "-" : out;
}

TEST(GridHtml, PeersReadHostileGridsAsText) {
  testsupport::TTempFolder t{"lorvind-gridhtml"};
  const std::string pieces[] = {"<script>alert(1)</script>", "\"", "'", "&", "&amp;", "<!--", "]]>", "</td>",
                                "\r\n", "\r", "\t", "\x01", "\x80", "\xE9", "\xFF", " ", "x", "abc", "<br>"};
  std::mt19937 rng(37);
  for (int round = 0; round < 6; ++round) {
    const int cols = 1 + static_cast<int>(rng() % 5), rows = 2 + static_cast<int>(rng() % 6);
    TPlainFileCells cells(cols, rows);
    cells.Store().SetFixed(1, 0);
    if (cols > 1 && rows > 2) cells.Store().Merge(0, 1, 1, 1);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        std::string s;
        for (int n = static_cast<int>(rng() % 5); n > 0; --n) s += pieces[rng() % std::size(pieces)];
        cells.LoadCell(c, r, s);
      }
    TPlainHtmlCells g(cells);
    g.LookOf = [](int col, int row) {
      THtmlLook l;
      l.Bold = (col + row) % 2;
      return l;
    };
    for (bool xhtml : {false, true}) {
      THtmlOptions o;
      o.XHTML = xhtml;
      o.Summary = "a \"summary\" <b>";
      const AnsiString page = WriteHTML(g, o);
      for (unsigned char c : page) ASSERT_LT(c, 0x80) << "the page is ASCII whatever it declares";
      const std::string file = t.Write("page.html", page);
      // What the page must show: each base cell's text, its spans, its class.
      std::string want;
      std::vector<std::string> classes;
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
          int sc = 1, sr = 1;
          if (!g.BaseCellSpan(c, r, sc, sr)) continue;
          const std::string cls = "c" + std::to_string((c + r) % 2 == 0 ? 0 : 1);
          want += Hex(Shown(cells.CellText(c, r))) + " " + std::to_string(sc) + " " + std::to_string(sr) + " ";
          want += "#" + std::to_string((c + r) % 2) + "\n";
        }
        want += "/\n";
      }
      bool ok = false;
      const std::string got = testsupport::Shell(PeerPython() + " - " + file + (xhtml ? " xml" : " html") +
                                                     " <<'EOF'\n" + KReadTable + "\nEOF\n",
                                                 &ok);
      ASSERT_TRUE(ok) << "the peer could not read the page:\n" << page;
      // Classes are numbered in order of first use: map them to the looks.
      std::string mapped;
      std::map<std::string, std::string> byClass;
      size_t at = 0;
      int row = 0, col = 0;
      while (at < got.size()) {
        size_t end = got.find('\n', at);
        std::string line = got.substr(at, end - at);
        at = end == std::string::npos ? got.size() : end + 1;
        if (line == "/") {
          mapped += "/\n";
          ++row;
          col = 0;
          continue;
        }
        size_t sp = line.rfind(' ');
        mapped += line.substr(0, sp + 1);
        // The look of this cell: find the next base cell of this row.
        while (col < cols) {
          int sc, sr;
          if (g.BaseCellSpan(col, row, sc, sr)) break;
          ++col;
        }
        const std::string look = "#" + std::to_string((col + row) % 2);
        auto [it, fresh] = byClass.try_emplace(line.substr(sp + 1), look);
        EXPECT_EQ(it->second, look) << "one class, one look";
        mapped += look + "\n";
        ++col;
      }
      EXPECT_EQ(mapped, want) << (xhtml ? "XHTML" : "HTML") << "\n" << page;
      if (xhtml) {
        bool wellFormed = false;
        testsupport::Shell("xmllint --noout --nonet " + file + " 2>&1", &wellFormed);
        EXPECT_TRUE(wellFormed) << testsupport::Shell("xmllint --noout --nonet " + file + " 2>&1");
      }
    }
  }
}

}  // namespace
