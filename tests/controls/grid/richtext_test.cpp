// The rich-text reader, writer and painter for the RTF the grid writes and
// reads, and the grid's rich-text cells.
#include "controls/grid/richtext.h"

#include <gtest/gtest.h>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// Besides the text, the snippet carries a font table, a colour table whose entry 0 is empty, a
// generator destination and view keywords, all of which the reader must step over.
TEST(RichText, ReadsTheSubsetTheGridWrites) {
  const AnsiString rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\froman Times New Roman;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "{\\*\\generator Riched20;}\\viewkind4\\uc1\\pard\\f0\\fs20 gewoon \\b vet\\b0  \\i schuin\\i0  "
      "\\ul onder\\ulnone\\par \\cf1\\fs28 rood\\cf2\\f1  blauw \\'e9\\{x\\}\\par\r\n}";
  TRichDocument d = ReadRTF(rtf);
  ASSERT_EQ(d.Paragraphs.size(), 2u);
  // Paragraphs are joined by "\r\n"; \'e9 becomes byte 0xE9 and \{ \} literal braces, and the
  // final \par before "\r\n}" opens no third paragraph.
  EXPECT_EQ(RichPlainText(d), "gewoon vet schuin onder\r\nrood blauw \xE9{x}");
  const auto& a = d.Paragraphs[0].Runs;
  // Runs split at each look change, so index 1 is the bold "vet" and index 3 the italic "schuin".
  ASSERT_GE(a.size(), 4u);
  EXPECT_FALSE(a[0].Bold);
  EXPECT_TRUE(a[1].Bold);
  EXPECT_EQ(a[1].Text, "vet");
  EXPECT_TRUE(a[3].Italic);
  const auto& b = d.Paragraphs[1].Runs;
  // Colour entry 1 (\red255) is held with red in the low byte, 0x0000FF; entry 2 (\blue255) gives
  // 0xFF0000. \fs counts half points, so \fs28 reads as size 14.
  EXPECT_EQ(b[0].Color, 0x0000FFu);
  EXPECT_EQ(b[0].Size, 14);
  EXPECT_EQ(b[1].Color, 0xFF0000u);
  EXPECT_EQ(b[1].FontName, "Times New Roman");
}

TEST(RichText, WrittenTextReadsBackTheSame) {
  TRichDocument d;
  d.Paragraphs.resize(2);
  TRichRun r;
  // Braces, a backslash, a tab and a high byte must all be escaped by the writer and come back
  // unchanged.
  r.Text = "a {b} \\c\t\xE9";
  r.Bold = true;
  r.Color = 0x336699;
  r.Size = 12;
  d.Paragraphs[0].Runs.push_back(r);
  r.Text = "tweede";
  r.Bold = false;
  // The second run keeps Color and Size from the first and changes the rest.
  r.Italic = r.Underline = true;
  r.FontName = "Courier New";
  d.Paragraphs[1].Runs.push_back(r);
  TRichDocument back = ReadRTF(WriteRTF(d));
  ASSERT_EQ(back.Paragraphs.size(), 2u);
  for (int p = 0; p < 2; ++p) {
    ASSERT_EQ(back.Paragraphs[p].Runs.size(), 1u) << p;
    const TRichRun &x = back.Paragraphs[p].Runs[0], &y = d.Paragraphs[p].Runs[0];
    EXPECT_EQ(x.Text, y.Text);
    EXPECT_TRUE(x.SameLook(y)) << p;
  }
}

TEST(RichText, BadInputEndsTheReadQuietly) {
  // Cut-off or out-of-range input: an unclosed group, extra closing braces, bad hex escapes, a
  // font size past int range, a colour index past the table, a lone trailing backslash.
  const char* cases[] = {"{\\rtf1", "{\\rtf1 abc}}}}}def", "{\\rtf1 \\'zz\\'4", "{\\rtf1 \\fs-99999999999 x}",
                         "{\\rtf1 \\cf99 x}", "{\\rtf1 \\"};
  for (const char* c : cases) EXPECT_NO_THROW(ReadRTF(c)) << c;
  std::string deep = "{\\rtf1 ";
  // A hundred thousand unclosed nested groups test that depth does not crash the reader.
  for (int i = 0; i < 100000; ++i) deep += "{";
  deep += "x";
  EXPECT_NO_THROW(ReadRTF(deep));
  // Text after the group that closes the document is not read.
  EXPECT_EQ(RichPlainText(ReadRTF("{\\rtf1 abc}}}}}def")), "abc") << "the text ends with its group";
  // Input without an RTF header is taken as plain text with its line ends.
  EXPECT_EQ(RichPlainText(ReadRTF("een\r\ntwee")), "een\r\ntwee") << "plain text is read as lines";
}

class RichCellTest : public testsupport::THeadlessFormTest<> {};

TEST_F(RichCellTest, ACellHoldsAndPaintsItsRichText) {
  Form->SetBounds(50, 50, 420, 220);
  auto* g = New<TZidAdorezErav>(Form);
  g->SetParent(Form);
  g->SetBounds(0, 0, 400, 200);
  g->SetColWidths(1, 200);
  g->SetCells(1, 1, "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1\\b ROOD\\par}");
  TRodEredUrod* re = g->RichEdit();
  // CellToRich loads the cell's RTF into the grid's rich edit; RichToCell writes the edit back as
  // RTF into another cell.
  g->CellToRich(1, 1, re);
  EXPECT_EQ(re->Text(), "ROOD");
  g->RichToCell(2, 1, re);
  EXPECT_EQ(RichPlainText(ReadRTF(g->Cells(2, 1))), "ROOD");
  Form->Show();
  D->Flush();
  TRect rc = g->CellRect(1, 1);
  int red = 0;
  // Counts pixels equal to 0x0000FF, the colour of table entry 1.
  for (int y = rc.Top; y < rc.Bottom; ++y)
    for (int x = rc.Left; x < rc.Right; ++x)
      if (D->Pixel(g->Handle(), x, y) == 0x0000FF) ++red;
  EXPECT_GT(red, 10) << "the text is painted in its own colour";
  // Cell (3, 1) was never set, so loading it must empty the edit left holding "ROOD".
  g->CellToRich(3, 1, re);
  EXPECT_TRUE(re->Lines.Empty()) << "an empty cell clears the rich text";
}

}  // namespace
