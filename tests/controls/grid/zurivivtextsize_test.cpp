// The size of a cell's text as measured for autosizing and hit tests: plain,
// wrapped, markup, rotated and empty text, with the cell's own font.
#include <gtest/gtest.h>

#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

class CellTextSize : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 400, 300);
    G->SetColCount(4);
    G->SetRowCount(4);
    for (int c = 0; c < 4; ++c) G->SetColWidths(c, 80);
    ShowForm();
  }
  // The extent of a line in font f, as the measuring canvas gives it.
  TSize Plain(const AnsiString& s, TFont* f) {
    TBitmap b;
    b.SetSize(1, 1);
    b.GetCanvas()->Font->Assign(f);
    return TSize{b.GetCanvas()->TextWidth(s), b.GetCanvas()->TextHeight(s)};
  }
  TZidAdorezErav* G = nullptr;
};

TEST_F(CellTextSize, MeasuresAsTheCellShowsIt) {
  G->SetCells(1, 1, "Hallo wereld");
  const TSize line = Plain("Hallo wereld", G->Font());
  EXPECT_EQ(G->GetCellTextSize(1, 1, false, false).cx, line.cx);
  EXPECT_EQ(G->GetCellTextSize(1, 1, false, false).cy, line.cy);
  // Wrapped in a column of 80 pixels: narrower, and more than one line.
  G->SetCells(3, 1, "Hallo wereld, hoe gaat het vandaag");
  const TSize wrapped = G->GetCellTextSize(3, 1, false, true);
  EXPECT_LE(wrapped.cx, 80 - 2 * G->XYOffset.X);
  EXPECT_GE(wrapped.cy, 2 * line.cy);
  EXPECT_EQ(G->GetCellTextSize(2, 1, false, false).cx, 0) << "an empty cell has no width";
  // The cell's own font counts.
  G->SetFontSizes(1, 2, 20);
  G->SetCells(1, 2, "Hallo wereld");
  EXPECT_GT(G->GetCellTextSize(1, 2, false, false).cx, line.cx);
  // Markup is measured without its tags, two pixels added each way.
  G->SetCells(1, 3, "<b>Vet</b>");
  TFont bold;
  bold.Assign(G->Font());
  bold.SetStyle(fsBold);
  EXPECT_NEAR(G->GetCellTextSize(1, 3, false, false).cx, Plain("Vet", &bold).cx + 2, 1);
  // Rich text is measured as it shows, not as its RTF source.
  TRichDocument doc;
  doc.Paragraphs.push_back(TRichParagraph{{TRichRun{"Hallo wereld"}}});
  const AnsiString rtf = WriteRTF(doc);
  G->SetCells(3, 3, rtf);
  TFont arial;
  arial.SetName("Arial");
  arial.SetSize(10);
  const TSize rich = G->GetCellTextSize(3, 3, false, false);
  EXPECT_NEAR(rich.cx, Plain("Hallo wereld", &arial).cx, 3);
  EXPECT_LT(rich.cx, Plain(rtf, G->Font()).cx / 2);
  // Upright text turned a quarter takes its height as width, plus 12.
  G->AddRotated(2, 2, 90, "Hallo wereld");
  const TSize turned = G->GetCellTextSize(2, 2, false, false);
  EXPECT_EQ(turned.cx, line.cy + 12);
  EXPECT_EQ(turned.cy, line.cx + 12);
}

}  // namespace
