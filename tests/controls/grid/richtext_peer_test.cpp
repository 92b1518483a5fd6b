// The rich-text reader on what ordinary RTF writers produce, and against
// pandoc: pandoc writes RTF from Markdown, our reader's text agrees with
// pandoc's own plain text of the Markdown; pandoc reads our RTF back to the
// same text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/grid/richtext.h"
#include "host/rtl/strings.h"
#include "tests/support/Shell.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;

namespace {

TEST(RichTextWriters, CharactersComeThroughTheirCodePage) {
  struct {
    const char* Rtf;
    const char* Text;
  } cases[] = {
      {"{\\rtf1\\ansi caf\\'e9 \\'80}", "caf\xE9 \x80"},
      {"{\\rtf1\\ansi\\ansicpg1257 \\'a8}", "\xD8"},               // Baltic Ø sits elsewhere in 1252
      {"{\\rtf1\\ansi\\ansicpg850 caf\\'82}", "caf\xE9"},          // a DOS code page
      {"{\\rtf1\\ansi\\ansicpg1251 \\'c0}", "?"},                  // Cyrillic: not in 1252
      {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset162 Arial Tur;}}\\f0 \\'d0\\f1 \\'d0}", "\xD0?"},
      {"{\\rtf1\\ansi\\uc1 \\u233?\\u8364? x}", "\xE9\x80 x"},
      {"{\\rtf1\\ansi\\uc1 \\u233\\'e9 and {\\uc2\\u233 XYz}}", "\xE9 and \xE9z"},
      {"{\\rtf1\\ansi\\uc0 \\u233 x}", "\xE9x"},
      {"{\\rtf1\\ansi \\u-3913?\\u945?}", "??"},                   // negative numbers, letters 1252 lacks
      {"{\\rtf1\\ansi \\u-10179?\\u-8704?!}", "?!"},              // one letter beyond the BMP, one '?'
      {"{\\rtf1\\ansi a\\bin5 }{\\x\\ b}", "a b"},                // binary data is stepped over
      {"{\\rtf1\\ansi \\lquote a\\rquote  \\ldblquote b\\rdblquote  c\\emdash d\\endash e\\bullet}",
       "\x91" "a\x92 \x93" "b\x94 c\x97" "d\x96" "e\x95"},
      {"{\\rtf1\\ansi a\\~b\\_c\\-d}", "a\xA0" "b-cd"},
      {"{\\rtf1\\ansi {\\field{\\*\\fldinst{HYPERLINK \"http://x.org\"}}{\\fldrslt{\\ul link}}} here}",
       "link here"},
      {"{\\rtf1\\ansi {\\field{\\fldinst HYPERLINK x}{\\fldrslt old}}}", "old"},
      {"{\\rtf1\\ansi\\trowd\\cellx100\\cellx200 a\\cell b\\cell\\row after\\par}", "a\tb\t\r\nafter"},
      {"{\\rtf1\\ansi{\\stylesheet{\\s1 Heading;}}{\\info{\\title T}}{\\*\\listtable{\\list x}}"
       "{\\pict\\pngblip 89504e47}{\\header H}{\\footnote F}{\\*\\unknown U}body}",
       "body"},
      {"{\\rtf1\\ansi {\\listtext\\'95\\tab}item}", "\x95\titem"},   // the list's text for readers without lists
  };
  // The RTF source is streamed on failure so the failing case is named.
  for (const auto& c : cases) EXPECT_EQ(RichPlainText(ReadRTF(c.Rtf)), c.Text) << c.Rtf;
}

// A paragraph look set by \qc, \li, \ri and \fi stays in force across \par until \pard resets it,
// while run looks change with each control word; the document is then written and read back to see
// both survive.
TEST(RichTextWriters, LooksOfRunsAndParagraphs) {
  TRichDocument d = ReadRTF(
      "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0 Courier;}{\\f1 Helvetica;}}{\\colortbl;\\red0\\green128\\blue0;}"
      "\\pard\\qc\\li720\\ri360\\fi-360 \\strike s\\strike0 \\uldb u\\ulnone \\cf1\\f0 c\\plain p\\par "
      "\\qj j\\par\\pard r\\par}");
  // Three paragraphs, one per \par: "s u c p", "j" and "r".
  ASSERT_EQ(d.Paragraphs.size(), 3u);
  const auto& a = d.Paragraphs[0];
  // The look compares alignment, left indent 720, right indent 360 and first-line indent -360, the
  // numbers as written after \li, \ri and \fi.
  EXPECT_EQ(a.Look, (TRichParaLook{raCenter, 720, 360, -360}));
  // One run per look change: struck "s", double-underlined "u", coloured Courier "c", and "p"
  // after \plain.
  ASSERT_EQ(a.Runs.size(), 4u);
  EXPECT_TRUE(a.Runs[0].StrikeOut);
  EXPECT_FALSE(a.Runs[1].StrikeOut);
  EXPECT_TRUE(a.Runs[1].Underline);
  // \cf1 picks colour-table entry 1, \red0\green128\blue0, held as 0x008000.
  EXPECT_EQ(a.Runs[2].Color, 0x008000u);
  EXPECT_EQ(a.Runs[2].FontName, "Courier");
  EXPECT_EQ(a.Runs[3].FontName, "Helvetica") << "\\plain returns to the default font";
  EXPECT_EQ(a.Runs[3].Color, clBlack);
  // \qj replaces only the alignment; the indents carry over from the first paragraph.
  EXPECT_EQ(d.Paragraphs[1].Look, (TRichParaLook{raJustify, 720, 360, -360})) << "kept until \\pard";
  // After \pard the look equals a default-constructed one.
  EXPECT_EQ(d.Paragraphs[2].Look, TRichParaLook{});

  // Only looks are compared after the round trip: every paragraph look, and run by run through
  // SameLook, which needs the run counts to match first.
  TRichDocument back = ReadRTF(WriteRTF(d));
  ASSERT_EQ(back.Paragraphs.size(), 3u);
  for (size_t p = 0; p < 3; ++p) {
    EXPECT_EQ(back.Paragraphs[p].Look, d.Paragraphs[p].Look) << p;
    ASSERT_EQ(back.Paragraphs[p].Runs.size(), d.Paragraphs[p].Runs.size()) << p;
    for (size_t r = 0; r < d.Paragraphs[p].Runs.size(); ++r)
      EXPECT_TRUE(back.Paragraphs[p].Runs[r].SameLook(d.Paragraphs[p].Runs[r])) << p << "," << r;
  }
}

// Text compared line by line with the spacing evened out: pandoc separates
// paragraphs by an empty line and indents quotes, we by one line end.
std::string Normalize(const std::string& ansi) {
  std::vector<std::string> lines;
  std::string line;
  // Trailing spaces are cut and empty lines are not kept, so pandoc's blank separator lines and
  // our single line ends compare the same.
  auto flush = [&] {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    line.clear();
  };
  for (char c : ansi) {
    if (c == '\n' || c == '\r') {
      flush();
    } else if (c == ' ' || c == '\t' || c == '\xA0') {
      // Spaces, tabs and the no-break 0xA0 collapse to one space, and leading ones are dropped
      // because the line is still empty: "\t a" becomes "a", "a \t b" becomes "a b".
      if (!line.empty() && line.back() != ' ') line.push_back(' ');
    } else {
      line.push_back(c);
    }
  }
  flush();
  // Every kept line ends with one "\n", whatever line ends the input used.
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Shell sets ok from the command's success; the version query, with its output discarded, only
// tells whether pandoc can run.
bool HavePandoc() {
  bool ok = false;
  testsupport::Shell("pandoc --version >/dev/null 2>&1", &ok);
  return ok;
}

// Markdown as people write it, with the letters a code page has and has not.
const char* const kCorpus[] = {
    "# Een titel\n\nGewoon, *schuin*, **vet** en ***beide***.\n",
    "Caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC" "5 \xE2\x80\x94 \"aanhalingen\" en 'enkele' \xE2\x80\xA6\n\n"
    "Grieks \xCE\xB1\xCE\xB2\xCE\xB3, Russisch \xD0\xB4\xD0\xB0, een lach \xF0\x9F\x98\x80 erbij.\n",
    "Zie [de site](http://example.org/a?b=c) of <http://example.org>.\n\n> Een citaat\n> over twee regels.\n",
    "Regel een  \nregel twee met \\{accolades\\} en \\\\backslash.\n\n## Kopje\n\nTekst `code` hier.\n",
    "Na\xC3\xAFef: \xC3\x85ngstr\xC3\xB6m, \xC5\x93uvre, \xC3\x9F, \xC2\xB1 1\xC2\xBD, \xC2\xA9 2024.\n",
};

class RichTextPandoc : public ::testing::Test {
protected:
  void SetUp() override {
    // Without pandoc these tests are skipped rather than failed.
    if (!HavePandoc()) GTEST_SKIP() << "pandoc is not installed";
  }
  std::string Pandoc(const std::string& input, const std::string& args) {
    // Written in binary so the UTF-8 bytes and line ends reach pandoc unchanged.
    const std::string in = Tmp.Path("in");
    std::ofstream(in, std::ios::binary) << input;
    bool ok = false;
    // --wrap=none stops pandoc breaking long lines, which Normalize would otherwise keep as
    // separate lines.
    std::string out = testsupport::Shell("pandoc " + args + " --wrap=none " + in, &ok);
    // EXPECT rather than ASSERT: a failed run is reported and its output still returned for the
    // comparison.
    EXPECT_TRUE(ok) << args;
    return out;
  }
  testsupport::TTempFolder Tmp;
};

TEST_F(RichTextPandoc, OurReaderAgreesWithPandocOnItsRtf) {
  for (const char* md : kCorpus) {
    const std::string rtf = Pandoc(md, "-f markdown -t rtf -s");
    const std::string ours = Normalize(RichPlainText(ReadRTF(rtf)));
    // Pandoc's plain text is UTF-8; Utf8ToAnsi brings it to the same single-byte form our reader
    // returns before both are normalized.
    const std::string theirs = Normalize(Utf8ToAnsi(Pandoc(md, "-f markdown -t plain")));
    EXPECT_EQ(ours, theirs) << md;
  }
}

TEST_F(RichTextPandoc, PandocReadsOurRtfToTheSameText) {
  for (const char* md : kCorpus) {
    // Pandoc writes the RTF, our reader reads it, WriteRTF writes it again and pandoc reads that
    // back to plain text, which must match our own plain text of the read document.
    const TRichDocument doc = ReadRTF(Pandoc(md, "-f markdown -t rtf -s"));
    const std::string theirs = Normalize(Utf8ToAnsi(Pandoc(WriteRTF(doc), "-f rtf -t plain")));
    EXPECT_EQ(Normalize(RichPlainText(doc)), theirs) << md;
  }
}

}  // namespace
