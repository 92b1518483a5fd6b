// The grid's files as collaborators, without a window: every reader and
// writer against TPlainFileCells, CSV against Python's csv module both ways,
// random grids round-tripped through every format, and the refusals of
// forged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "controls/grid/cellgraphic.h"
#include "controls/grid/cellprops.h"
#include "controls/grid/gridbinstream.h"
#include "controls/grid/gridfiles.h"
#include "controls/grid/vizovalists.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::unique_ptr<TPlainFileCells> GridOf(const Rows& rows) {
  size_t cols = 1;
  for (const auto& r : rows) cols = std::max(cols, r.size());
  auto g = std::make_unique<TPlainFileCells>(static_cast<int>(cols), static_cast<int>(std::max<size_t>(rows.size(), 1)));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) g->LoadCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
  return g;
}

Rows CellsOf(TPlainFileCells& g) {
  Rows out;
  for (int r = 0; r < g.RowCount(); ++r) {
    out.emplace_back();
    for (int c = 0; c < g.ColCount(); ++c) out.back().push_back(g.CellText(c, r));
  }
  return out;
}

std::string Visible(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127) out += static_cast<char>(c);
    else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      out += b;
    }
  }
  return out;
}

// ---- text cell file ---------------------------------------------------------------------------

TEST(TextCellFile, WritesHeaderWidthsAndNonEmptyCellsAndReadsThemBack) {
  auto g = GridOf({{"a", "", "x,y,z"}, {"", "b", ""}});
  g->SetColWidth(1, 80);
  const AnsiString f = WriteTextCellFile(*g, TFileOptions{});
  EXPECT_EQ(f, "3,2\r\ncw 0,64\r\ncw 1,80\r\ncw 2,64\r\n0,0,a\r\n2,0,x,y,z\r\n1,1,b\r\n");
  TPlainFileCells back(1, 1);
  ReadTextCellFile(back, TFileOptions{}, f);
  EXPECT_EQ(CellsOf(back), CellsOf(*g));
  EXPECT_EQ(back.ColWidth(1), 80);
  EXPECT_EQ(back.Loads, 1);
}

// A text with a bare LF would end its line early: the rest of it would be
// read as a cell line of its own (here "9,9,x" would land in another cell).
TEST(TextCellFile, EveryLineBreakFormComesBackWithMultilineCells) {
  const Rows rows = {{"one\r\ntwo", "bare\nlf\n9,9,x", "tab\tand\x01", "plain"}};
  auto g = GridOf(rows);
  for (const TFileOptions& o : {TFileOptions{}}) {
    const AnsiString f = WriteTextCellFile(*g, o);
    TPlainFileCells back(1, 1);
    back.Multiline = true;
    ReadTextCellFile(back, o, f);
    EXPECT_EQ(back.CellText(0, 0), "one\r\ntwo");
    EXPECT_EQ(back.CellText(1, 0), "bare\nlf\n9,9,x");
    EXPECT_EQ(back.CellText(2, 0), "tab\tand\x01");
    // Without multi-line cells only the first line comes back.
    TPlainFileCells single(1, 1);
    ReadTextCellFile(single, o, f);
    EXPECT_EQ(single.CellText(0, 0), "one");
  }
}

TEST(TextCellFile, OddLinesFollowTheLineRules) {
  TPlainFileCells g(2, 2);
  g.LoadCell(1, 1, "kept");
  ReadTextCellFile(g, TFileOptions{}, "3,3\r\nno comma\r\n5,abc\r\n-1,0,neg\r\n2,7,far\r\ncw 9,1\r\ncw 1,40\r\n");
  EXPECT_EQ(g.ColCount(), 3);
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.CellText(0, 0), "no comma");
  EXPECT_EQ(g.CellText(1, 1), "kept");   // the grid is not cleared
  EXPECT_EQ(g.CellText(2, 0), "");
  EXPECT_EQ(g.ColWidth(1), 40);
}

// What a header claims is checked before the grid grows: a file of a few
// bytes cannot make a grid of billions of cells.
TEST(TextCellFile, ForgedSizesAreRefusedAndTheGridStaysAsItWas) {
  for (const char* f : {"70000,1\r\n", "1,2000000000\r\n", "60000,60000\r\n0,0,x\r\n"}) {
    TPlainFileCells g(2, 3);
    g.LoadCell(0, 0, "old");
    EXPECT_THROW(ReadTextCellFile(g, TFileOptions{}, f), EGridFileError) << f;
    EXPECT_EQ(g.ColCount(), 2);
    EXPECT_EQ(g.RowCount(), 3);
    EXPECT_EQ(g.CellText(0, 0), "old");
  }
}

TEST(TextCellFile, ProgressIsWholePercentagesOnChangeOnly) {
  auto g = GridOf({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
  std::vector<int> seen;
  g->OnProgress = [&](int p) { seen.push_back(p); };
  WriteTextCellFile(*g, TFileOptions{});
  EXPECT_EQ(seen, (std::vector<int>{0, 25, 50, 75, 100}));
  TPlainFileCells one(1, 1);
  seen.clear();
  one.OnProgress = [&](int p) { seen.push_back(p); };
  WriteTextCellFile(one, TFileOptions{});
  EXPECT_EQ(seen, std::vector<int>{0});
}

// ---- text stream -------------------------------------------------------------------------------

TEST(TextStream, StopsAtALineNotItsOwnAndLeavesTheStreamThere) {
  auto g = GridOf({{"a", "b"}, {"c", "d,e"}});
  TStringStream s;
  WriteTextStream(*g, TFileOptions{}, s);
  s.WriteBuffer("other data\r\n", 12);
  const std::int64_t end = static_cast<std::int64_t>(s.DataString().size()) - 12;
  s.SetPosition(0);
  TPlainFileCells back(1, 1);
  ReadTextStream(back, TFileOptions{}, s);
  EXPECT_EQ(CellsOf(back), CellsOf(*g));
  EXPECT_EQ(s.GetPosition(), end);
}

TEST(TextStream, AMalformedNumberRefusesTheWholeLoad) {
  TPlainFileCells g(2, 2);
  g.LoadCell(0, 0, "old");
  TStringStream s("3,3\r\n0,0,new\r\n1,x,bad\r\n");
  EXPECT_THROW(ReadTextStream(g, TFileOptions{}, s), EConvertError);
  EXPECT_EQ(g.ColCount(), 2);
  EXPECT_EQ(g.CellText(0, 0), "old");
}

// ---- CSV -------------------------------------------------------------------------------------

TEST(CSV, DetectsTheDelimiterAndPrefersRealOnesOverTextCharacters) {
  struct Case {
    const char* l1;
    const char* l2;
    char want;
  } cases[] = {
      {"x;y;z", "1;2;3", ';'},
      {"a,b", "c,d", ','},
      {"a\tb\tc", "1\t2\t3", '\t'},
      {"a|b", "c|d", '|'},
      {"2024-01-05,3", "2024-02-06,4", ','},   // ISO dates stay one cell
      {"Smith & Jones;1", "A & B;2", ';'},
      {"1+2\t3", "4+5\t6", '\t'},
      {"a-b-c", "d-e-f", '-'},   // with nothing better, "-" still splits
      {"plain", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectCSVSeparator(c.l1, c.l2), c.want) << c.l1;
}

TEST(CSV, DetectedDatesLoadAsOneCell) {
  TPlainFileCells g(1, 1);
  ReadCSV(g, TFileOptions{}, "2024-01-05,3\r\n2024-02-06,4\r\n", false, 0);
  EXPECT_EQ(CellsOf(g), (Rows{{"2024-01-05", "3"}, {"2024-02-06", "4"}}));
}

// The forms cells take: a cell holding the delimiter or a line break is
// quoted whatever the options say, so it cannot split the file's lines.
TEST(CSV, FieldFormsAsWritten) {
  struct Case {
    const char* cell;
    bool quoteEvery, tilde;
    const char* want;
  } cases[] = {
      {"plain", false, false, "plain"},
      {"say \"hi\"", false, false, "\"say \"\"hi\"\"\""},
      {"a,b", false, false, "\"a,b\""},
      {"two\r\nlines", false, false, "\"two\x0Blines\""},
      {"two\r\nlines", true, false, "\"two\x0Blines\""},
      {"bare\nlf", false, false, "\"bare\nlf\""},
      {"", false, false, "\"\""},
      {"", false, true, "^"},
      {"two\r\nlines", false, true, "two~lines"},
      {"a,b\r\nc", false, true, "\"a,b~c\""},
      {"x", true, false, "\"x\""},
  };
  for (const Case& c : cases) {
    auto g = GridOf({{c.cell}});
    TFileOptions o;
    o.QuoteEveryField = c.quoteEvery;
    o.TildeCSV = c.tilde;
    EXPECT_EQ(Visible(WriteCSV(*g, o)), Visible(std::string(c.want) + "\r\n")) << Visible(c.cell);
  }
}

TEST(CSV, ReadsQuotedFieldsAcrossLinesAndMalformedQuotesAsTheLineRuleSays) {
  TPlainFileCells g(1, 1);
  TFileOptions o;
  o.CSVSeparator = ',';
  ReadCSV(g, o, "\"multi\r\nline\",b\r\n\"\"\"q\"\"\",x\"y\r\na,\"open, never closed\r\nnext,row\r\n", false, 0);
  EXPECT_EQ(CellsOf(g), (Rows{{"multi\r\nline", "b"}, {"\"q\"", "xy"}, {"a", ""}, {"next", "row"}}));
}

TEST(CSV, HeaderSkipMaxLinesAndTheGridCutToTheRowsRead) {
  TPlainFileCells g(2, 100);
  TFileOptions o;
  o.CSVFirstLineIsData = false;
  ReadCSV(g, o, "h1,h2\r\n1,2\r\n3,4\r\n5,6\r\n", false, 2);
  EXPECT_EQ(CellsOf(g), (Rows{{"1", "2"}, {"3", "4"}}));
  EXPECT_THROW(ReadCSV(g, o, "", false, 0), Exception);
  EXPECT_EQ(g.RowCount(), 2);
}

TEST(CSV, InsertAddsTheRowsAfterTheLastRow) {
  auto g = GridOf({{"a", "b"}});
  ReadCSV(*g, TFileOptions{}, "c,d\r\ne,f\r\n", true, 0);
  EXPECT_EQ(CellsOf(*g), (Rows{{"a", "b"}, {"c", "d"}, {"e", "f"}}));
}

// A floating footer's row stays last: inserted rows go in before it and a
// load leaves it empty. Without footer rows the last row is data and stays.
TEST(CSV, AFloatingFooterRowStaysLast) {
  TFileOptions o;
  o.FloatingFooter = true;
  auto g = GridOf({{"a", "b"}, {"sum", "2"}});
  g->Store().SetFixed(0, 0, 1);
  ReadCSV(*g, o, "c,d\r\ne,f,g\r\n", true, 0);
  EXPECT_EQ(CellsOf(*g), (Rows{{"a", "b", ""}, {"c", "d", ""}, {"e", "f", "g"}, {"sum", "2", ""}}));
  ReadCSV(*g, o, "x,y\r\n", false, 0);
  EXPECT_EQ(CellsOf(*g), (Rows{{"x", "y", ""}, {"", "", ""}}));
  auto preview = GridOf({{"a"}, {"b"}});
  ReadCSV(*preview, o, "c\r\n", true, 0);
  EXPECT_EQ(CellsOf(*preview), (Rows{{"a"}, {"b"}, {"c"}}));
}

TEST(CSV, AFileWiderThanAGridIsRefusedBeforeTheGridChanges) {
  TPlainFileCells g(2, 2);
  g.LoadCell(0, 0, "old");
  TFileOptions o;
  o.Limits.MaxCols = 100;
  std::string wide(150, ',');
  EXPECT_THROW(ReadCSV(g, o, wide + "\r\n" + wide + "\r\n", false, 0), EGridFileError);
  EXPECT_EQ(g.ColCount(), 2);
  EXPECT_EQ(g.CellText(0, 0), "old");
}

// The "~" form keeps its documented limits: "~" reads back as a line
// break, a lone "^" as an empty cell, and an LF without CR is dropped.
TEST(CSV, TildeFormRoundTripsWhatItCanCarry) {
  const Rows rows = {{"one\r\ntwo", "", "a;b", "q\"uote"}, {"^x", "", "", "last"}};
  auto g = GridOf(rows);
  TFileOptions o;
  o.TildeCSV = true;
  o.CSVSeparator = ';';
  TPlainFileCells back(1, 1);
  ReadCSV(back, o, WriteCSV(*g, o), false, 0);
  EXPECT_EQ(CellsOf(back), rows);
  auto lossy = GridOf({{"a~b", "^", "bare\nlf"}});
  TPlainFileCells back2(1, 1);
  ReadCSV(back2, o, WriteCSV(*lossy, o), false, 0);
  EXPECT_EQ(CellsOf(back2), (Rows{{"a\r\nb", "", "barelf"}}));
}

std::string RandomCell(std::mt19937& rng, const std::string& alphabet) {
  std::uniform_int_distribution<int> kind(0, 9);
  const int k = kind(rng);
  if (k == 0) return "";
  const size_t len = k == 1 ? 1000 + rng() % 2000 : rng() % 12;
  std::string s;
  for (size_t i = 0; i < len; ++i) {
    const int pick = static_cast<int>(rng() % (alphabet.size() + 2));
    if (pick == static_cast<int>(alphabet.size())) s += "\r\n";
    else if (pick == static_cast<int>(alphabet.size()) + 1) s += "\"";
    else s += alphabet[static_cast<size_t>(pick)];
  }
  return s;
}

Rows RandomRows(std::mt19937& rng, const std::string& alphabet, int maxRows = 12, int maxCols = 6) {
  const int rows = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxRows));
  const int cols = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxCols));
  Rows out(static_cast<size_t>(rows));
  for (auto& r : out)
    for (int c = 0; c < cols; ++c) r.push_back(RandomCell(rng, alphabet));
  return out;
}

TEST(CSV, RandomGridsRoundTripInEveryQuotingForm) {
  std::mt19937 rng(4181);
  const std::string alphabet = std::string("ab ,;|\t\r\n'\xE9\x01") + '\0';
  for (int i = 0; i < 300; ++i) {
    const Rows rows = RandomRows(rng, alphabet);
    TFileOptions o;
    o.CSVSeparator = ",;\t|"[i % 4];
    o.QuoteEveryField = i % 3 == 0;
    o.EmptyAsQuotes = i % 5 != 0;
    auto g = GridOf(rows);
    const AnsiString csv = WriteCSV(*g, o);
    TPlainFileCells back(1, 1);
    ReadCSV(back, o, csv, false, 0);
    ASSERT_EQ(CellsOf(back), CellsOf(*g)) << i << " " << Visible(csv);
  }
}

// ---- CSV against Python's csv module ------------------------------------------------------------

struct Python {
  testsupport::TTempFolder T{"lorvind-csv"};
  // Runs a script with the given argument; true when it ran.
  bool Run(const std::string& script, const std::string& arg) {
    const std::string py = T.Write("s.py", script);
    return std::system(("python3 " + py + " " + arg).c_str()) == 0;
  }
};

// Cells as one field a line, each byte in hex, rows ended by an empty line.
std::string HexRows(const Rows& rows) {
  std::string out;
  for (const auto& r : rows) {
    for (const auto& f : r) {
      for (unsigned char c : f) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", c);
        out += b;
      }
      out += "-\n";
    }
    out += "\n";
  }
  return out;
}

const char* KPyHelpers = R"(
import csv, sys
def read_hex(path):
    rows, row = [], []
    for line in open(path).read().split('\n'):
        if line == '':
            if row is not None: rows.append(row)
            row = []
        else:
            row.append(bytes.fromhex(line[:-1]).decode('latin-1'))
    return rows[:-1] if rows and rows[-1] == [] else rows
def write_hex(rows, path):
    with open(path, 'w') as f:
        for r in rows:
            for c in r: f.write(c.encode('latin-1').hex() + '-\n')
            f.write('\n')
)";

constexpr int KPeerCases = 40;

TEST(CSVPeer, PythonWritesAndWeReadTheSameCells) {
  Python py;
  std::mt19937 rng(20);
  const std::string alphabet = "ab ,;\t\r\n'\xE9\xFF";
  for (const char* dialect : {"excel", "excel-tab"}) {
    std::vector<Rows> cases;
    for (int i = 0; i < KPeerCases; ++i) {
      cases.push_back(RandomRows(rng, alphabet));
      py.T.Write("rows" + std::to_string(i) + ".hex", HexRows(cases.back()));
    }
    const std::string script = std::string(KPyHelpers) + R"(
for i in range()" + std::to_string(KPeerCases) + R"():
    rows = read_hex(sys.argv[1] + 'rows%d.hex' % i)
    with open(sys.argv[1] + 'py%d.csv' % i, 'w', newline='', encoding='latin-1') as f:
        csv.writer(f, dialect=')" + dialect + R"(').writerows(rows)
)";
    ASSERT_TRUE(py.Run(script, py.T.Path()));
    for (int i = 0; i < KPeerCases; ++i) {
      TPlainFileCells g(1, 1);
      TFileOptions o;
      o.CSVSeparator = std::string(dialect) == "excel" ? ',' : '\t';
      const std::string file = py.T.Read("py" + std::to_string(i) + ".csv");
      ReadCSV(g, o, file, false, 0);
      ASSERT_EQ(CellsOf(g), CellsOf(*GridOf(cases[static_cast<size_t>(i)]))) << dialect << " " << Visible(file);
    }
  }
}

// What Python reads of our files: the same rows, with the grid's own form
// of CR LF inside a cell (the byte 11) read as that byte.
TEST(CSVPeer, WeWriteAndPythonReadsTheSameRows) {
  Python py;
  std::mt19937 rng(21);
  const std::string alphabet = "ab ,;\t\r\n'\xE9\xFF";
  for (const char* dialect : {"excel", "excel-tab"}) {
    std::vector<Rows> want;
    for (int i = 0; i < KPeerCases; ++i) {
      auto g = GridOf(RandomRows(rng, alphabet));
      TFileOptions o;
      o.CSVSeparator = std::string(dialect) == "excel" ? ',' : '\t';
      o.QuoteEveryField = i % 2;
      py.T.Write("ours" + std::to_string(i) + ".csv", WriteCSV(*g, o));
      want.push_back(CellsOf(*g));
      for (auto& r : want.back())
        for (auto& c : r)
          for (size_t p; (p = c.find("\r\n")) != std::string::npos;) c.replace(p, 2, "\x0B");
    }
    const std::string script = std::string(KPyHelpers) + R"(
for i in range()" + std::to_string(KPeerCases) + R"():
    with open(sys.argv[1] + 'ours%d.csv' % i, newline='', encoding='latin-1') as f:
        write_hex(list(csv.reader(f, dialect=')" + dialect + R"(')), sys.argv[1] + 'py%d.hex' % i)
)";
    ASSERT_TRUE(py.Run(script, py.T.Path()));
    for (int i = 0; i < KPeerCases; ++i)
      ASSERT_EQ(py.T.Read("py" + std::to_string(i) + ".hex"), HexRows(want[static_cast<size_t>(i)]))
          << dialect << " " << Visible(py.T.Read("ours" + std::to_string(i) + ".csv"));
  }
}

// ---- ASCII and fixed width ------------------------------------------------------------------

// A column of 300-character texts keeps its width: an 8-bit width would
// wrap to 44 and pull the next column into the long texts.
TEST(ASCIIColumns, WidthsAreNotCutTo8BitsAndAlignmentPads) {
  const std::string longText(300, 'x');
  auto g = GridOf({{longText, "r"}, {"s", "right"}});
  g->CellProperties(1, 0, true)->SetAlignment(taRightJustify);
  const AnsiString out = WriteASCII(*g, TFileOptions{});
  EXPECT_EQ(out, longText + " " + "    r " + "\r\n" + "s" + std::string(300, ' ') + "right " + "\r\n");
}

TEST(ASCIIColumns, FurtherLinesOfMultilineCellsGoBelowTheirColumn) {
  auto g = GridOf({{"ab", "one\r\ntwo"}});
  g->Multiline = true;
  EXPECT_EQ(WriteASCII(*g, TFileOptions{}), "ab one \r\n   two \r\n");
}

TEST(FixedWidth, WritesCutAndPaddedAndReadsByPositions) {
  auto g = GridOf({{"abc", "toolongtext"}, {"d", "e"}});
  std::vector<int> widths{5};
  const AnsiString out = WriteFixed(*g, TFileOptions{}, widths);
  EXPECT_EQ(widths, (std::vector<int>{5, 12}));
  EXPECT_EQ(out, "abc  toolongtext \r\nd    e           \r\n");
  TPlainFileCells back(1, 1);
  std::vector<int> pos{18, 1, 6};
  ReadFixed(back, TFileOptions{}, out, pos, true, -1);
  EXPECT_EQ(pos, (std::vector<int>{1, 6, 18}));
  EXPECT_EQ(CellsOf(back), (Rows{{"abc", "toolongtext"}, {"d", "e"}}));
  // A line break would end the record early and shift the columns after it.
  auto multi = GridOf({{"x\r\ny", "z"}});
  std::vector<int> two{3, 2};
  EXPECT_EQ(WriteFixed(*multi, TFileOptions{}, two), "x  z \r\n");
}

// ---- every text format with random grids --------------------------------------------------------

// Random texts a format can carry: commas, quotes and the line breaks the
// text cell file carries (CR LF and LF; it writes a CR as a TAB, so a lone
// CR or a TAB beside a line break is not among them); without line breaks
// or blanks at their ends for fixed width, which ends a record at a line
// break and trims its fields.
std::string RandomText(std::mt19937& rng, bool breaks) {
  static const std::string plain = "abcXYZ019,;\"'#=&-+*~|.";
  static const std::string more[] = {"\r\n", "\n", " "};
  std::string t;
  const int n = static_cast<int>(rng() % 12);
  for (int i = 0; i < n; ++i) {
    if (breaks && rng() % 6 == 0) t += more[rng() % std::size(more)];
    else if (!breaks && i > 0 && i + 1 < n && rng() % 6 == 0) t += ' ';
    else t += plain[rng() % plain.size()];
  }
  return rng() % 4 == 0 ? std::string() : t;
}

std::unique_ptr<TPlainFileCells> RandomGrid(std::mt19937& rng, bool breaks) {
  auto g = std::make_unique<TPlainFileCells>(1 + static_cast<int>(rng() % 6), 1 + static_cast<int>(rng() % 8));
  g->Multiline = breaks;
  for (int r = 0; r < g->RowCount(); ++r)
    for (int c = 0; c < g->ColCount(); ++c) g->LoadCell(c, r, RandomText(rng, breaks));
  for (int c = 0; c < g->ColCount(); ++c) g->SetColWidth(c, 10 + static_cast<int>(rng() % 200));
  return g;
}

TEST(TextFormats, RandomGridsRoundTrip) {
  struct {
    const char* What;
    bool Breaks;
    std::function<void(TPlainFileCells& from, TPlainFileCells& to)> Trip;
  } formats[] = {
      {"text cell file", true,
       [](TPlainFileCells& from, TPlainFileCells& to) {
         ReadTextCellFile(to, TFileOptions{}, WriteTextCellFile(from, TFileOptions{}));
       }},
      {"text stream", true,
       [](TPlainFileCells& from, TPlainFileCells& to) {
         TStringStream s;
         WriteTextStream(from, TFileOptions{}, s);
         s.SetPosition(0);
         ReadTextStream(to, TFileOptions{}, s);
       }},
      {"fixed width", false,
       [](TPlainFileCells& from, TPlainFileCells& to) {
         std::vector<int> widths;
         const AnsiString text = WriteFixed(from, TFileOptions{}, widths);
         std::vector<int> positions{1};
         for (int w : widths) positions.push_back(positions.back() + w);
         ReadFixed(to, TFileOptions{}, text, positions, true, -1);
       }},
  };
  std::mt19937 rng(104);
  for (const auto& f : formats)
    for (int i = 0; i < 60; ++i) {
      auto g = RandomGrid(rng, f.Breaks);
      TPlainFileCells back(1, 1);
      back.Multiline = f.Breaks;
      f.Trip(*g, back);
      ASSERT_EQ(CellsOf(back), CellsOf(*g)) << f.What << " " << i;
      if (f.Breaks)
        for (int c = 0; c < g->ColCount(); ++c) ASSERT_EQ(back.ColWidth(c), g->ColWidth(c)) << f.What << " " << i;
    }
}

TEST(ColumnStates, RandomStatesRoundTrip) {
  std::mt19937 rng(107);
  for (int i = 0; i < 200; ++i) {
    TColumnStates st;
    st.Count = 1 + static_cast<int>(rng() % 30);
    for (int c = 0; c < st.Count; ++c) {
      st.Widths.push_back(static_cast<int>(rng() % 400));
      st.Visible.push_back(rng() % 3 != 0);
    }
    if (rng() % 2) {
      for (int c = 0; c < st.Count; ++c) st.Order.push_back(c);
      std::shuffle(st.Order.begin(), st.Order.end(), rng);
    }
    TColumnStates back;
    ASSERT_TRUE(ParseColumnStates(FormatColumnStates(st), TGridFileLimits{}, back)) << FormatColumnStates(st);
    EXPECT_EQ(back.Count, st.Count);
    EXPECT_EQ(back.Widths, st.Widths);
    EXPECT_EQ(back.Visible, st.Visible);
    // The natural order is written out in full.
    if (st.Order.empty())
      for (int c = 0; c < st.Count; ++c) st.Order.push_back(c);
    EXPECT_EQ(back.Order, st.Order) << FormatColumnStates(st);
  }
}

// ---- binary cell stream ------------------------------------------------------------------------

AnsiString BinOf(TPlainFileCells& g, TRect r, bool full) {
  TStringStream s;
  SaveRectToBinStream(g, r, s, full);
  return s.DataString();
}

void LoadBin(TPlainFileCells& g, const AnsiString& bytes, TPoint p = {0, 0}, const TGridFileLimits& l = {}) {
  TStringStream s(bytes);
  LoadAtPointFromBinStream(g, p, s, l);
}

TEST(BinaryStream, ABlockLandsAtThePointGiven) {
  TPlainFileCells g(6, 7);
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 6; ++c) g.LoadCell(c, r, std::to_string(c) + ":" + std::to_string(r));
  const AnsiString bin = BinOf(g, TRect{2, 3, 4, 5}, false);
  TPlainFileCells t(14, 5);
  LoadBin(t, bin, {10, 1});
  EXPECT_EQ(t.CellText(10, 1), "2:3");
  EXPECT_EQ(t.CellText(12, 3), "4:5");
  EXPECT_EQ(t.CellText(11, 2), "3:4");
  // One trailing byte, as a clipboard block ends, changes nothing.
  TPlainFileCells t2(14, 5);
  LoadBin(t2, bin + '\0', {10, 1});
  EXPECT_EQ(CellsOf(t2), CellsOf(t));
}

// Near the edge the block is cut, never written past the cells: a grid's
// own store would take such a write as a cell of a row that is not there.
struct TEdgeCells : TPlainFileCells {
  using TPlainFileCells::TPlainFileCells;
  int Outside = 0;
  bool Out(int c, int r) const { return c < 0 || r < 0 || c >= ColCount() || r >= RowCount(); }
  void SetCellText(int c, int r, const AnsiString& t) override {
    Outside += Out(c, r);
    TPlainFileCells::SetCellText(c, r, t);
  }
  TCellProperties* CellProperties(int c, int r, bool create) override {
    Outside += create && Out(c, r);
    return TPlainFileCells::CellProperties(c, r, create);
  }
};

TEST(BinaryStream, ABlockAtTheEdgeWritesOnlyInsideTheGrid) {
  TPlainFileCells g(3, 3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      g.LoadCell(c, r, "v");
      g.CellProperties(c, r, true);
    }
  const AnsiString bin = BinOf(g, TRect{0, 0, 2, 2}, false);
  TEdgeCells t(4, 4);
  LoadBin(t, bin, {3, 3});
  EXPECT_EQ(t.Outside, 0);
  EXPECT_EQ(t.ColCount(), 4);
  EXPECT_EQ(t.RowCount(), 4);
  EXPECT_EQ(t.CellText(3, 3), "v");
  EXPECT_EQ(t.CellText(2, 3), "");
}

// Indexes of 16 bits would fold row 65,536 onto row 0 of the block.
TEST(BinaryStream, AHundredThousandRowsKeepTheirPlaces) {
  TPlainFileCells g(2, 100000);
  for (int r = 0; r < 100000; ++r) g.LoadCell(1, r, std::to_string(r));
  const AnsiString bin = BinOf(g, TRect{0, 0, 1, 99999}, true);
  TPlainFileCells back(1, 1);
  LoadBin(back, bin);
  ASSERT_EQ(back.RowCount(), 100000);
  for (int r : {0, 1, 65535, 65536, 65537, 99999}) EXPECT_EQ(back.CellText(1, r), std::to_string(r));
  // A block placed lower keeps its order too.
  const AnsiString block = BinOf(g, TRect{1, 65530, 1, 65540}, false);
  TPlainFileCells t(2, 20);
  LoadBin(t, block, {0, 0});
  EXPECT_EQ(t.CellText(0, 0), "65530");
  EXPECT_EQ(t.CellText(0, 10), "65540");
}

void FillKinds(TPlainFileCells& g, std::mt19937& rng) {
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c) {
      g.LoadCell(c, r, rng() % 3 ? "t" + std::to_string(rng() % 1000) : "");
      const int k = static_cast<int>(rng() % 8);
      if (k < 3) continue;
      TCellProperties* p = g.CellProperties(c, r, true);
      p->SetBrushColor(static_cast<TColor>(rng() % 0xFFFFFF));
      p->FontName = rng() % 2 ? "Arial" : "";
      p->FontStyle = static_cast<TFontStyles>(rng() % 16);
      p->SetAlignment(static_cast<TAlignment>(rng() % 3));
      p->ReadOnly = rng() % 2;
      p->CellSpanX = static_cast<int>(rng() % 3) - 1;
      if (k == 3) continue;
      TCellGraphic* gr = g.NewCellGraphic(c, r);
      gr->CellCreated = true;
      switch (k) {
        case 4: {
          gr->CellType = ctRadio;
          auto* l = new TStringList;
          l->Add("one");
          l->Add("two, with comma");
          gr->CellContent = l;
          gr->CellIndex = 1;
          break;
        }
        case 5: {
          gr->CellType = ctImages;
          auto* l = new TIntList(c, r);
          if (rng() % 2) {
            l->Add(3);
            l->Add(1);
          }
          gr->CellContent = l;
          break;
        }
        case 6: {
          gr->CellType = ctBitmap;
          auto* b = new TBitmap;
          b->SetSize(3, 2);
          b->GetCanvas()->SetPixel(1, 1, static_cast<TColor>(rng() % 0xFFFFFF));
          gr->CellContent = b;
          break;
        }
        default:
          gr->CellType = ctCheckBox;
          gr->CellBoolean = rng() % 2;
          gr->CellCreated = false;
          gr->CellValue = 2.5;
          gr->CellText = "cap";
      }
    }
}

std::string Describe(TPlainFileCells& g) {
  std::string out;
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c) {
      out += "[" + g.CellText(c, r);
      if (TCellProperties* p = g.CellProperties(c, r, false))
        out += " p" + std::to_string(p->GetBrushColor()) + "," + p->FontName + "," + std::to_string(p->FontStyle) +
               "," + std::to_string(p->GetAlignment()) + "," + std::to_string(p->ReadOnly) + "," +
               std::to_string(p->CellSpanX);
      if (TCellGraphic* gr = g.CellGraphic(c, r)) {
        out += " k" + std::to_string(gr->CellType) + "," + std::to_string(gr->CellIndex) + "," +
               std::to_string(gr->CellBoolean) + "," + std::to_string(gr->CellValue) + "," + gr->CellText;
        if (auto* l = dynamic_cast<TIntList*>(gr->CellContent)) out += " i" + l->GetStrValue();
        else if (auto* s = dynamic_cast<TStringList*>(gr->CellContent)) out += " s" + s->GetCommaText();
        else if (auto* b = dynamic_cast<TBitmap*>(gr->CellContent)) {
          TStringStream bs;
          b->SaveToStream(bs);
          out += " b" + std::to_string(std::hash<std::string>()(bs.DataString()));
        }
      }
      out += "]";
    }
  return out;
}

TEST(BinaryStream, RandomGridsWithPropertiesAndKindsRoundTrip) {
  std::mt19937 rng(102);
  for (int i = 0; i < 30; ++i) {
    TPlainFileCells g(1 + static_cast<int>(rng() % 5), 1 + static_cast<int>(rng() % 6));
    FillKinds(g, rng);
    const AnsiString bin = BinOf(g, TRect{0, 0, g.ColCount() - 1, g.RowCount() - 1}, true);
    TPlainFileCells back(2, 2);
    back.LoadCell(1, 1, "stale");
    LoadBin(back, bin);
    ASSERT_EQ(Describe(back), Describe(g)) << i;
  }
}

// Every cut of a stream is refused whole: the grid keeps what it had, no
// cell is half written.
TEST(BinaryStream, ShortAndForgedStreamsAreRefusedAndLeaveTheGridAsItWas) {
  std::mt19937 rng(7);
  TPlainFileCells g(3, 3);
  FillKinds(g, rng);
  const AnsiString bin = BinOf(g, TRect{0, 0, 2, 2}, true);
  for (size_t cut = 0; cut + 1 < bin.size(); cut += 1 + cut / 40) {
    TPlainFileCells t(2, 2);
    t.LoadCell(0, 0, "old");
    try {
      LoadBin(t, bin.substr(0, cut));
    } catch (const EGridFileError&) {
    } catch (const EConvertError&) {
    }
    if (t.ColCount() == 2) {
      EXPECT_EQ(t.CellText(0, 0), "old") << cut;
      EXPECT_EQ(t.RowCount(), 2) << cut;
    } else {
      // Only a stream cut right after a whole record loads.
      EXPECT_EQ(t.ColCount(), 3) << cut;
    }
  }
  // A full-grid header of 2,000 by 2,000 cells with all its sizes, over a
  // stream of one cell: a full grid writes a record for every cell, so the
  // claim is forged, and the grid is neither cleared nor grown.
  auto name = [](const std::string& n) { return std::string(1, static_cast<char>(n.size())) + n; };
  auto num = [&](const std::string& n, std::uint32_t v) {
    std::string s = name(n) + "i";
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  auto str = [&](const std::string& n, const std::string& v) {
    std::string s = name(n) + "s";
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v.size() >> (8 * i)) & 0xFF);
    return s + v;
  };
  std::string sizes = "1";
  for (int i = 1; i < 2000; ++i) sizes += ",1";
  const std::string head = "R" + name("TGridPropIO") + num("ColCount", 2000) + num("RowCount", 2000) +
                           str("ColWidths", sizes) + str("RowHeights", sizes) + name("FullGrid") + "b\x01" +
                           std::string(1, '\0');
  TPlainFileCells one(1, 1);
  one.LoadCell(0, 0, "x");
  const AnsiString cell = BinOf(one, TRect{0, 0, 0, 0}, true);
  TPlainFileCells t(2, 2);
  t.LoadCell(0, 0, "old");
  EXPECT_THROW(LoadBin(t, head + cell.substr(cell.find("R\x0bTGridCellIO"))), EGridFileError);
  EXPECT_EQ(t.ColCount(), 2);
  EXPECT_EQ(t.CellText(0, 0), "old");
}

// A file is read in pieces of a MiB, never whole: records cut by a piece's
// end, a record larger than a piece, and cells with properties and kinds
// come back as the bytes of the same stream in memory give them.
TEST(BinaryStream, AFileReadInPiecesGivesWhatTheSameBytesInMemoryGive) {
  testsupport::TTempFolder t("lorvind-binpieces");
  std::mt19937 rng(3);
  TPlainFileCells g(4, 600);
  FillKinds(g, rng);
  for (int r = 0; r < g.RowCount(); ++r) g.LoadCell(1, r, std::string(1000 + rng() % 2000, static_cast<char>('a' + r % 26)));
  g.LoadCell(2, 300, std::string(3 << 20, 'x'));   // one record of three pieces
  struct {
    const char* What;
    TRect Rect;
    bool Full;
    TPoint At;
  } cases[] = {{"whole grid", TRect{0, 0, 3, 599}, true, {0, 0}},
               {"block placed lower", TRect{1, 100, 3, 599}, false, {1, 50}},
               {"block past the edge", TRect{0, 0, 3, 599}, false, {2, 590}}};
  for (const auto& c : cases) {
    const AnsiString bin = BinOf(g, c.Rect, c.Full);
    TPlainFileCells fromMemory(4, 600), fromFile(4, 600);
    LoadBin(fromMemory, bin, c.At);
    const std::string path = t.Write("g.bin", bin);
    LoadAtPointFromBinStream(fromFile, c.At, *OpenGridFile(path, std::int64_t{1} << 30));
    EXPECT_EQ(Describe(fromFile), Describe(fromMemory)) << c.What;
    if (c.Full) EXPECT_EQ(Describe(fromFile), Describe(g)) << c.What;
  }
}

// A stream that says it holds more than it gives, as a file another
// program shortens while it is read.
class TShortenedStream : public TStringStream {
public:
  TShortenedStream(const AnsiString& bytes, std::int64_t claimed) : TStringStream(bytes), FClaimed(claimed) {}
  std::int64_t GetSize() override { return FClaimed; }

private:
  std::int64_t FClaimed;
};

// Read in pieces, a stream is refused whole wherever it ends: a cut
// stream, or one shorter than it said. The grid keeps what it had.
TEST(BinaryStream, AStreamReadInPiecesIsRefusedWholeWhereverItEnds) {
  TPlainFileCells g(3, 8000);
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < 3; ++c) g.LoadCell(c, r, "a cell of forty bytes or so, row " + std::to_string(r));
  for (int r = 0; r < g.RowCount(); r += 97) g.CellProperties(1, r, true)->SetBrushColor(0x102030);
  const AnsiString bin = BinOf(g, TRect{0, 0, 2, 7999}, true);
  ASSERT_GT(bin.size(), std::size_t{3} << 19);
  for (std::size_t keep : {std::size_t{5}, std::size_t{1} << 20, (std::size_t{1} << 20) + 17, bin.size() / 2,
                           bin.size() - 2}) {
    for (bool shortened : {false, true}) {
      TPlainFileCells t(2, 2);
      t.LoadCell(0, 0, "old");
      TShortenedStream s(bin.substr(0, keep),
                         shortened ? static_cast<std::int64_t>(bin.size()) : static_cast<std::int64_t>(keep));
      EXPECT_THROW(LoadAtPointFromBinStream(t, {0, 0}, s), EGridFileError) << keep << " " << shortened;
      EXPECT_EQ(CellsOf(t), (Rows{{"old", ""}, {"", ""}})) << keep << " " << shortened;
    }
  }
}

// Cell records in other layouts than the writer's (16-bit indexes as older
// streams have them, another order, a property the reader does not know,
// a text given as empty) are read by their names, as before.
TEST(BinaryStream, CellRecordsInOtherLayoutsReadByTheirNames) {
  auto name = [](const std::string& n) { return std::string(1, static_cast<char>(n.size())) + n; };
  auto u32 = [](std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  auto num = [&](const std::string& n, std::uint32_t v) { return name(n) + "i" + u32(v); };
  auto word = [&](const std::string& n, std::uint32_t v) { return name(n) + "w" + u32(v).substr(0, 2); };
  auto str = [&](const std::string& n, const std::string& v) { return name(n) + "s" + u32(static_cast<std::uint32_t>(v.size())) + v; };
  const std::string noProp = name("HasProp") + "b" + std::string(1, '\0');
  const std::string head = "R" + name("TGridPropIO") + num("ColCount", 2) + num("RowCount", 1) + std::string(1, '\0');
  const std::string end(1, '\0');
  struct {
    const char* What;
    std::string Cell;
  } cases[] = {
      {"the writer's", "R" + name("TGridCellIO") + num("Col", 4) + num("Row", 7) + str("Cell", "v") + noProp + end},
      {"16-bit indexes", "R" + name("TGridCellIO") + word("Col", 4) + word("Row", 7) + str("Cell", "v") + noProp + end},
      {"another order", "R" + name("TGridCellIO") + str("Cell", "v") + noProp + num("Row", 7) + num("Col", 4) + end},
      {"an unknown property", "R" + name("TGridCellIO") + num("Col", 4) + num("Row", 7) + num("Colour", 1) +
                                  str("Cell", "v") + noProp + end},
      {"no HasProp", "R" + name("TGridCellIO") + num("Col", 4) + num("Row", 7) + str("Cell", "v") + end},
      {"a property after HasProp", "R" + name("TGridCellIO") + num("Col", 4) + num("Row", 7) + str("Cell", "v") +
                                       name("HasProp") + "b" + std::string(1, '\0') + num("Colour", 1) + end},
  };
  testsupport::TTempFolder t("lorvind-binlayouts");
  for (const auto& c : cases) {
    // The block's first cell lands at (1, 1); an empty text of the same
    // layout follows it at (5, 7) and lands at (2, 1) over "old"; a third
    // cell out of the block's row order, (5, 8), lands at (2, 2).
    const std::string second = "R" + name("TGridCellIO") + num("Col", 5) + num("Row", 7) + str("Cell", "") + noProp + end;
    const std::string third = "R" + name("TGridCellIO") + num("Col", 5) + num("Row", 8) + str("Cell", "w") + noProp + end;
    const std::string bytes = head + c.Cell + second + third;
    TPlainFileCells inMemory(3, 3), inPieces(3, 3);
    for (TPlainFileCells* g : {&inMemory, &inPieces}) g->LoadCell(2, 1, "old");
    LoadBin(inMemory, bytes, {1, 1});
    LoadAtPointFromBinStream(inPieces, {1, 1}, *OpenGridFile(t.Write("c.bin", bytes), 1 << 20));
    const Rows want{{"", "", ""}, {"", "v", ""}, {"", "", "w"}};
    EXPECT_EQ(CellsOf(inMemory), want) << c.What;
    EXPECT_EQ(CellsOf(inPieces), want) << c.What;
  }
}

// ---- column states ------------------------------------------------------------------------------

TEST(ColumnStates, FormatAndRefusalsBeforeAnyChange) {
  TColumnStates s;
  s.Count = 3;
  s.Widths = {64, 80, 50};
  s.Visible = {true, true, true};
  EXPECT_EQ(FormatColumnStates(s), "3#64,80,50#0,1,2#1,1,1");
  TColumnStates back;
  ASSERT_TRUE(ParseColumnStates("3#64,80,50#2,0,1#1,0,1", TGridFileLimits{}, back));
  EXPECT_EQ(back.Order, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(back.Visible, (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(ParseColumnStates("", TGridFileLimits{}, back));
  EXPECT_FALSE(ParseColumnStates("3,64", TGridFileLimits{}, back));
  EXPECT_THROW(ParseColumnStates("3#64,x,50#0,1,2#1,1,1", TGridFileLimits{}, back), EConvertError);
  for (const char* bad : {"3#64,80#0,1,2#1,1,1", "3#64,80,50#0,0,1#1,1,1", "3#64,80,50#0,1,9#1,1,1",
                          "99999999#1#0#1", "2#1,99999999#0,1#1,1"})
    EXPECT_THROW(ParseColumnStates(bad, TGridFileLimits{}, back), EGridFileError) << bad;
}

}  // namespace
