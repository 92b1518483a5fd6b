// A press on a cell's markup lands where the cell painter drew it: links and
// form controls are found in the painted place whatever moves the markup
// there (the alignments, a graphic before the text, a node's indent, a
// header's filter button, the cell's own font), the link hint names the
// link under the mouse, and a press where an unmoved layout would have put
// the link finds nothing. Every place is read from the painted pixels, not
// from the layout code under test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/common/htmlengine.h"
#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/controls/grid/mousegrid.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

std::string S(int v) { return std::to_string(v); }

constexpr TColor LinkRed = 0x0000FF;

AnsiString Check(const char* value) {
  return AnsiString("<CONTROL TYPE=\"CHECK\" ID=\"k\" WIDTH=\"20\" VALUE=\"") + value + "\">";
}
// The words before the check box place it by the cell's font.
AnsiString Cell(const char* value) { return "Pick " + Check(value) + " <A href=\"go\">Go there</A>"; }

class MarkupPlace : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    // Eight rows of 48 and five columns of 150, all in view.
    G = testsupport::MouseGrid(Form, 150);
    Form->SetBounds(40, 40, 820, 480);
    G->SetBounds(0, 0, 780, 420);
    G->SetRowCount(8);
    G->SetColWidths(0, 150);
    for (int r = 0; r < 8; ++r) G->SetRowHeights(r, 48);
    G->AnchorHint = true;
    G->URLColor = LinkRed;
    G->SetOptions(G->Options() | goEditing);
    G->OnGetAlignment = [this](TObject*, int r, int c, TAlignment& h, TVAlignment& v) {
      const auto a = Align.find({c, r});
      if (a == Align.end()) return;
      h = a->second.first;
      v = a->second.second;
    };
    G->OnAnchorClick = [this](TObject*, int r, int c, const AnsiString& a, bool& autoHandle) {
      Events.push_back("anchor " + S(c) + "," + S(r) + " " + std::string(a));
      autoHandle = false;
    };
    G->OnControlClick = [this](TObject*, int r, int c, const AnsiString& id, const AnsiString& kind,
                               const AnsiString& v) {
      Events.push_back("control " + S(c) + "," + S(r) + " " + std::string(id) + " " + std::string(kind) + "=" +
                       std::string(v));
    };
    Form->Show();
    D->Flush();
    G->SetFocus();
    D->Flush();
  }
  // The painted cell, with the current cell far from it so that no
  // selection colours the link.
  void Repaint() {
    G->SetCol(4);
    G->SetRow(1);
    G->Invalidate();
    D->Flush();
  }
  std::vector<DWORD> Shot(const TRect& r) {
    std::vector<DWORD> out;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) out.push_back(D->Pixel(G->Handle(), x, y));
    return out;
  }
  // The box of the cell's pixels that pass, empty when none does.
  TRect Box(const TRect& r, const std::function<bool(int, int)>& pass) {
    TRect b{r.Right, r.Bottom, r.Left, r.Top};
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (pass(x, y)) b = TRect{std::min(b.Left, x), std::min(b.Top, y), std::max(b.Right, x + 1),
                                  std::max(b.Bottom, y + 1)};
    return b.Left < b.Right ? b : TRect{};
  }
  static TPoint Middle(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
  // Within reach of what was drawn in r: a link or control answers on its
  // whole line, which reaches well above the ink of its text.
  static bool Near(const TRect& r, TPoint p) {
    return p.X >= r.Left - 4 && p.X < r.Right + 4 && p.Y >= r.Top - 24 && p.Y < r.Bottom + 4;
  }
  void ClickAt(TPoint p) {
    D->Advance(2000);
    D->MouseMove(G->Handle(), p.X, p.Y);
    D->MouseDown(G->Handle(), p.X, p.Y);
    D->MouseUp(G->Handle(), p.X, p.Y);
    D->Flush();
  }
  std::string Value(int c, int r) {
    AnsiString v;
    common::GetControlValue(G->Cells(c, r), "k", v);
    return std::string(v);
  }
  AnsiString HintAt(TPoint p) {
    THintInfo info;
    info.CursorPos = p;
    ClientToScreen(G->Handle(), &info.CursorPos);
    AnsiString hint;
    bool canShow = true;
    G->ShowHintProc(hint, canShow, info);
    return hint;
  }
  TZidAdorezErav* G = nullptr;
  std::map<std::pair<int, int>, std::pair<TAlignment, TVAlignment>> Align;
  std::vector<std::string> Events;
};

struct TPlaceCase {
  const char* Name;
  int Col, Row;
  TAlignment H;
  TVAlignment V;
  // What else moves the markup; run once the cell holds its text.
  std::function<void(TZidAdorezErav*)> Extra;
};

TEST_F(MarkupPlace, PressesAndHintsFindTheMarkupWhereItIsDrawn) {
  const std::vector<TPlaceCase> cases = {
      {"left top", 1, 2, taLeftJustify, vtaTop, nullptr},
      {"centre top", 2, 2, taCenter, vtaTop, nullptr},
      {"right top", 3, 2, taRightJustify, vtaTop, nullptr},
      {"left centre", 1, 3, taLeftJustify, vtaCenter, nullptr},
      {"centre centre", 2, 3, taCenter, vtaCenter, nullptr},
      {"right centre", 3, 3, taRightJustify, vtaCenter, nullptr},
      {"left bottom", 1, 4, taLeftJustify, vtaBottom, nullptr},
      {"centre bottom", 2, 4, taCenter, vtaBottom, nullptr},
      {"right bottom", 3, 4, taRightJustify, vtaBottom, nullptr},
      {"a picture before the text", 1, 5, taLeftJustify, vtaTop,
       [](TZidAdorezErav* g) {
         TBitmap* b = g->CreateBitmap(1, 5, false, haBeforeText, vaCenter);
         b->SetSize(40, 20);
         b->GetCanvas()->Brush->SetColor(clGreen);
         b->GetCanvas()->FillRect(TRect{0, 0, 40, 20});
       }},
      // The node column takes presses on its cells only where it is no
      // plain tree column: a normal column that selects rows.
      {"a row inside a node", 0, 7, taLeftJustify, vtaTop,
       [](TZidAdorezErav* g) {
         g->SetFixedCols(0);
         g->MouseActions()->RowSelect = true;
         g->AddNode(6, 2);
       }},
      {"a header with its filter button", 2, 0, taRightJustify, vtaCenter,
       [](TZidAdorezErav* g) { g->FilterDropDownAuto = true; }},
      {"the cell's own larger font", 4, 3, taLeftJustify, vtaCenter,
       [](TZidAdorezErav* g) { g->SetFontSizes(4, 3, 12); }},
  };
  for (const TPlaceCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Align[{k.Col, k.Row}] = {k.H, k.V};
    G->SetCells(k.Col, k.Row, Cell("FALSE"));
    // Right-aligned markup is moved right by exactly its measured width,
    // which leaves a control at its end no room on the line (it goes onto
    // the next one) and wrapping would break its last words: the check box
    // comes before the link and the right-aligned cells do not wrap.
    if (k.H == taRightJustify) G->SetWordWraps(k.Col, k.Row, false);
    if (k.Extra) k.Extra(G);
    const TRect cell = G->CellRect(k.Col, k.Row);
    // The link: its pixels in the link colour. The check box: the pixels
    // its mark changes.
    Repaint();
    const TRect link = Box(cell, [&](int x, int y) { return D->Pixel(G->Handle(), x, y) == ColorToRGB(LinkRed); });
    const std::vector<DWORD> unchecked = Shot(cell);
    G->SetCells(k.Col, k.Row, Cell("TRUE"));
    Repaint();
    const std::vector<DWORD> checked = Shot(cell);
    G->SetCells(k.Col, k.Row, Cell("FALSE"));
    const TRect box = Box(cell, [&](int x, int y) {
      const size_t i = size_t(y - cell.Top) * size_t(cell.Width()) + size_t(x - cell.Left);
      return checked[i] != unchecked[i];
    });
    ASSERT_GT(link.Width(), 0) << "the link is drawn";
    ASSERT_GT(box.Width(), 0) << "the check box is drawn";
    ASSERT_FALSE(Near(link, Middle(box))) << "the check box lies apart from the link";

    Repaint();
    EXPECT_EQ(HintAt(Middle(link)), "go") << "the link hint";
    Events.clear();
    ClickAt(Middle(link));
    EXPECT_EQ(Events, std::vector<std::string>{"anchor " + S(k.Col) + "," + S(k.Row) + " go"});
    Repaint();
    Events.clear();
    ClickAt(Middle(box));
    EXPECT_EQ(Events, std::vector<std::string>{"control " + S(k.Col) + "," + S(k.Row) + " k CHECK=TRUE"});
    EXPECT_EQ(Value(k.Col, k.Row), "TRUE");

    // Where the markup would lie had nothing moved it: the cell's top-left
    // corner past the offset. Where that is empty, nothing is there.
    const TPoint unmoved{cell.Left + G->XYOffset.X + 6, cell.Top + G->XYOffset.Y + 6};
    const bool graphic = k.Extra && std::string(k.Name) != "the cell's own larger font";
    if (!graphic && !Near(link, unmoved) && !Near(box, unmoved)) {
      Repaint();
      Events.clear();
      ClickAt(unmoved);
      EXPECT_EQ(Events, std::vector<std::string>{}) << "nothing drawn there";
      EXPECT_EQ(Value(k.Col, k.Row), "TRUE");
      EXPECT_EQ(HintAt(unmoved), "") << "no link hint there";
    }
  }
}

// A BUTTON form control in a centred cell: pressed where it is drawn, it is
// drawn down while held and as before once released.
TEST_F(MarkupPlace, AHeldButtonInACentredCellIsDrawnDownWhereItIs) {
  Align[{2, 3}] = {taCenter, vtaCenter};
  const TRect cell = G->CellRect(2, 3);
  G->SetCells(2, 3, "");
  Repaint();
  const std::vector<DWORD> empty = Shot(cell);
  G->SetCells(2, 3, "<CONTROL TYPE=\"BUTTON\" ID=\"b1\" VALUE=\"Go\" WIDTH=\"60\">");
  Repaint();
  const std::vector<DWORD> up = Shot(cell);
  const TRect button = Box(cell, [&](int x, int y) {
    const size_t i = size_t(y - cell.Top) * size_t(cell.Width()) + size_t(x - cell.Left);
    return up[i] != empty[i];
  });
  ASSERT_GT(button.Width(), 0);
  ASSERT_GT(button.Left, cell.Left + 30) << "the button is drawn centred";
  const TPoint p = Middle(button);
  Events.clear();
  D->Advance(2000);
  D->MouseMove(G->Handle(), p.X, p.Y);
  D->MouseDown(G->Handle(), p.X, p.Y);
  D->Flush();
  EXPECT_TRUE(G->FControlButtonDown);
  EXPECT_EQ(Events, std::vector<std::string>{"control 2,3 b1 BUTTON=Go"});
  EXPECT_NE(Shot(cell), up) << "drawn down while held";
  D->MouseUp(G->Handle(), p.X, p.Y);
  D->Flush();
  EXPECT_FALSE(G->FControlButtonDown);
  Repaint();
  EXPECT_EQ(Shot(cell), up) << "drawn up again";
}

}  // namespace
