// The grid's copy of the selection to the clipboard, as the epub list uses
// it on every click: the text of each kind of cell, blocks of cells, merged
// cells, and the rich-text format beside the text.
#include <gtest/gtest.h>

#include "controls/common/textutils.h"
#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Clipbrd.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

class GridCopy : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    // The grid is created with Form as its owner and kept in G; at 4 by 4 cells, columns and rows
    // 0 to 3 are the valid addresses for SetCells and selections.
    G = New<TZidAdorezErav>(Form);
    G->SetColCount(4);
    G->SetRowCount(4);
    // Markup is stripped by default for every test, and TextOfOneCell sets the flag again on each
    // case.
    G->Navigation()->CopyHTMLTagsToClipboard = false;
    // Known text on the clipboard beforehand means a copy that writes nothing fails the text
    // checks instead of passing on text left by an earlier test.
    Clipboard()->SetAsText("vooraf");
  }
  // Rectangles are given as left, top, right, bottom, which is column then row, in the same order
  // as SetCells(col, row, text).
  void Select(int left, int top, int right, int bottom) { G->SetSelection(TGridRect{left, top, right, bottom}); }
  std::string Rtf() {
    UINT f = RegisterClipboardFormat("Rich Text Format");
    return Clipboard()->HasFormat(f) ? Clipboard()->GetAsData(f) : std::string("<none>");
  }
  TZidAdorezErav* G = nullptr;
};

TEST_F(GridCopy, TextOfOneCell) {
  struct {
    const char* Name;
    AnsiString Cell;
    bool HtmlTags;      // CopyHTMLTagsToClipboard
    AnsiString Text;
  } cases[] = {
      {"plain", "Een verhaal", false, "Een verhaal"},
      {"1252", "Caf\xe9", false, "Caf\xe9"},
      {"empty", "", false, ""},
      {"line breaks", "een\r\ntwee", false, "\"een\ntwee\""},   // one line break, quoted
      {"markup stripped", "<b>vet</b> en <i>schuin</i>", false, "vet en schuin"},
      {"markup kept", "<b>vet</b>", true, "<b>vet</b>"},
      {"lone angle bracket", "a < b", false, "a < b"},
      {"wide", common::EncodeWideStr(u"Gr\u00fc\u00dfe \u20ac"), false, "Gr\xfc\xdf" "e \x80"},
      {"rich", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}\\f0 Rijk \\'e9\\b vet\\b0\\par}", false,
       "Rijk \xe9vet"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // One grid serves every case, so the flag has to be set on each pass.
    G->Navigation()->CopyHTMLTagsToClipboard = c.HtmlTags;
    G->SetCells(2, 1, c.Cell);
    Select(2, 1, 2, 1);
    G->CopySelectionToClipboard();
    // Take the "line breaks" case: CR LF inside a cell comes out as a single LF, and the whole
    // value is wrapped in double quotes.
    EXPECT_EQ(Clipboard()->AsText(), c.Text);
    EXPECT_TRUE(G->FClipWasCopy);
    // The origin is the top-left of the one-cell selection: column 2, row 1.
    EXPECT_EQ(G->FClipOrigin, Point(2, 1));
  }
}

TEST_F(GridCopy, BlocksAndMergedCells) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) G->SetCells(c, r, IntToStr(c) + IntToStr(r));
  struct {
    const char* Name;
    TGridRect Sel;
    AnsiString Text;
  } cases[] = {
      {"row", {1, 2, 3, 2}, "12\t22\t32"},
      {"block", {1, 1, 2, 2}, "11\t21\r\n12\t22\r\n"},
      {"column", {3, 1, 3, 3}, "31\r\n32\r\n33\r\n"},
  };
  // A single row is joined with tabs and has no line end, while a block or a column ends every row
  // with CR LF, the last row included.
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    G->SetSelection(c.Sel);
    G->CopySelectionToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), c.Text);
  }
  // A click on the right half of a merged cell copies the whole of it.
  G->MergeCells(1, 1, 2, 1);
  Select(2, 1, 2, 1);
  G->CopySelectionToClipboard();
  // Selecting column 2 of the merge widens the selection to columns 1 to 2, and both columns copy
  // the merged cell's text "11".
  EXPECT_EQ(G->Selection(), (TGridRect{1, 1, 2, 1}));
  EXPECT_EQ(Clipboard()->AsText(), "11\t11");
}

TEST_F(GridCopy, RichTextJoinsThePlainText) {
  const AnsiString rich = "{\\rtf1 Rijk\\par}";
  struct {
    const char* Name;
    bool Allow;
    AnsiString Cell;
    std::string Rtf;
  } cases[] = {
      {"allowed", true, rich, rich + '\0'},
      {"not allowed", false, rich, "<none>"},
      {"no rich text in the cell", true, "Gewoon", "<none>"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    G->Navigation()->AllowRTFClipboard = c.Allow;
    G->SetCells(1, 1, c.Cell);
    Select(1, 1, 1, 1);
    G->CopySelectionToClipboard();
    // The rich-text data carries a trailing NUL, which is why the allowed case expects rich +
    // '\0'.
    EXPECT_EQ(Rtf(), c.Rtf);
    // Plain text is copied in every case; a rich-text cell contributes only its visible word,
    // "Rijk".
    EXPECT_EQ(Clipboard()->AsText(), c.Cell == rich ? AnsiString("Rijk") : c.Cell);
  }
}

}  // namespace
