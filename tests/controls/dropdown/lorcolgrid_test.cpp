/*
 * Checks how TLorColGrid builds itself from a TColGridSource. The checks cover columns, rows and
 * header, line width, images, selection, automatic widths and wrapping, and key and mouse
 * handling. TFakeSource answers every query from its own fields and records the image draws and
 * Alt arrow keys it gets. A test changes a field and calls Open, which hands the source to
 * Initialize and repaints. Make points the source's popup at the test form and counts OnSelect,
 * and pixels are read from the grid's client area.
 */
#include "controls/dropdown/lorcolgrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace dropdown;

namespace {

// A drop-down as the grid sees it: settings in fields, the calls it gets
// written down.
class TFakeSource : public TColGridSource {
public:
  // Columns and items are made without an owner.
  TFakeSource() : Columns(nullptr), Items(nullptr) {}
  TDropDownColumns* ColGridColumns() override { return &Columns; }
  TDropDownItems* ColGridItems() override { return &Items; }
  TColor ColGridLineColor() override { return LineColor; }
  TColor ColGridFixedLineColor() override { return FixedLineColor; }
  TColor ColGridHeaderColor() override { return HeaderColor; }
  TColor ColGridHeaderColorTo() override { return HeaderColorTo; }
  // The header is 25 pixels high and rows are 22; column sizing is off.
  int ColGridHeaderHeight() override { return 25; }
  TFont* ColGridHeaderFont() override { return &HeaderFont; }
  int ColGridRowHeight() override { return 22; }
  bool ColGridColumnSizing() override { return false; }
  TColor ColGridSelectionTextColor() override { return 0; }
  TSize ColGridImageSize() override { return ImageSize; }
  // Records each call and paints the image area solid, so position checks can use the recorded
  // call.
  void ColGridDrawImage(TCanvas* canvas, int x, int y, int index) override {
    Images.push_back({x, y, index});
    canvas->Brush->SetStyle(bsSolid);
    canvas->Brush->SetColor(0x00FF00);
    canvas->FillRect(Rect(x, y, x + ImageSize.cx, y + ImageSize.cy));
  }
  bool ColGridDrawItem(int, int, TCanvas*, TRect) override { return false; }
  void ColGridGetItemText(int, int, AnsiString&) override {}
  // Fills with SelectionColor whatever colour is passed in, so the tests can find the selection by
  // that value.
  void ColGridDrawSelectionBackground(TCanvas* canvas, TRect r, TColor, common::TGradientPart) override {
    canvas->Brush->SetColor(SelectionColor);
    canvas->FillRect(r);
  }
  void ColGridDrawGradientBackground(TCanvas* canvas, TColor from, TColor to, int steps, TRect r,
                                     TGradientDirection dir) override {
    DrawGradient(canvas, from, to, steps, r, dir == gdHorizontal);
  }
  // The grid measures columns and rows only while this is set; see AutoSizeAndWordWrap.
  TWinControl* ColGridPopupForm() override { return Popup; }
  void ColGridAltArrow(WORD key) override { AltKeys.push_back(key); }

  void AddColumn(int width, const char* header, TColumnType type = ctText) {
    TDropDownColumn* c = Columns.Add();
    c->Width = width;
    c->Header = header;
    c->ColumnType = type;
  }
  // Each line of lines becomes one column's text; an image of -1 means no image.
  void AddRow(const std::string& lines, int image = -1) {
    TStringList l;
    l.SetText(lines);
    TDropDownItem* it = Items.Add();
    it->SetText(&l);
    it->ImageIndex = image;
  }

  TDropDownColumns Columns;
  TDropDownItems Items;
  TFont HeaderFont;
  TColor LineColor = 0x0000FF, FixedLineColor = 0;
  TColor HeaderColor = 0xFFFFFF, HeaderColorTo = 0x808080;
  TColor SelectionColor = 0x5EC1F1;
  TSize ImageSize{0, 0};
  TWinControl* Popup = nullptr;
  struct TImageCall {
    int X, Y, Index;
  };
  std::vector<TImageCall> Images;
  std::vector<WORD> AltKeys;
};

class ColGrid : public testsupport::THeadlessFormTest<> {
protected:
  TLorColGrid* Make(int w = 300, int h = 200) {
    Src.Popup = Form;
    auto* g = Add<TLorColGrid>(0, 0, w, h);
    g->OnSelect = [this](TObject*) { ++Selects; };
    ShowForm();
    return g;
  }
  void Open(TLorColGrid* g) {
    g->Initialize(&Src);
    g->Invalidate();
    D->Flush();
  }
  // The first column of r (client coordinates of g) holding a pixel of
  // colour c, or -1.
  int FirstColumnOf(TLorColGrid* g, TRect r, DWORD c) {
    for (int x = r.Left; x < r.Right; ++x)
      for (int y = r.Top; y < r.Bottom; ++y)
        if (Pixel(g, x, y) == c) return x;
    return -1;
  }
  TFakeSource Src;
  int Selects = 0;
};

TEST_F(ColGrid, SetUpFromTheDropDown) {
  Src.AddColumn(100, "Naam");
  Src.AddColumn(50, "Prijs");
  for (int i = 0; i < 3; ++i) Src.AddRow("r" + std::to_string(i) + "\n" + std::to_string(i));
  auto* g = Make();
  Open(g);
  // Two columns and 3 rows plus the header give 4 rows with one fixed, and the widths and heights
  // come from the source. The desired width of 100 + 50 = 150 needs no scroll bar while all rows
  // fit. It adds the system scroll bar width once 23 rows of 22 pixels no longer fit in 200.
  EXPECT_EQ(g->ColCount(), 2);
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->FixedRows(), 1);
  EXPECT_EQ(g->FixedCols(), 0);
  EXPECT_EQ(g->ColWidths(0), 100);
  EXPECT_EQ(g->RowHeights(0), 25);
  EXPECT_EQ(g->RowHeights(1), 22);
  EXPECT_EQ(g->GetDesiredWidth(), 150) << "every row visible: no scroll bar allowance";
  AnsiString text;
  int image;
  // Column 1 of row 2 is the second line of the second data row, "1".
  g->CellContents(1, 2, text, image);
  EXPECT_EQ(text, "1");
  for (int i = 0; i < 20; ++i) Src.AddRow("more");
  Open(g);
  EXPECT_EQ(g->GetDesiredWidth(), 150 + GetSystemMetrics(SM_CXVSCROLL));
}

// Opened once without rows, the host grid has no row left to fix; the next
// opening with rows must fix the header again, or it scrolls away and is
// chosen like a row.
TEST_F(ColGrid, HeaderStaysFixedAfterAnOpeningWithoutRows) {
  Src.AddColumn(80, "A");
  auto* g = Make();
  Open(g);
  Src.AddRow("x");
  Src.AddRow("y");
  Open(g);
  EXPECT_EQ(g->FixedRows(), 1);
  // y = 5 lies in the 25 pixel header.
  D->Click(g->Handle(), 10, 5);
  EXPECT_EQ(Selects, 0) << "a click on the header chooses nothing";
}

TEST_F(ColGrid, LineWidthMovesTextAndLines) {
  Src.AddColumn(120, "A");
  Src.AddColumn(80, "B");
  Src.AddRow("Hallo\nx");
  Src.AddRow("Hallo\nx");
  auto* g = Make();
  // Row 2 is chosen before opening, so row 1 is painted plain.
  g->SetRow(2);  // keep row 1 unselected
  Open(g);
  const TRect r = g->CellRect(0, 1);
  const TRect probe = Rect(r.Left, r.Top + 3, r.Left + 20, r.Bottom - 3);
  // Returns the first column in probe holding a pixel that is neither the white background nor the
  // line colour, which is where the caption's ink starts.
  auto ink = [&] {
    for (int x = probe.Left; x < probe.Right; ++x)
      for (int y = probe.Top; y < probe.Bottom; ++y)
        if (Pixel(g, x, y) != 0xFFFFFF && Pixel(g, x, y) != 0x0000FF) return x;
    return -1;
  };
  g->SetGridLineWidth(0);
  D->Flush();
  const int at0 = ink();
  g->SetGridLineWidth(3);
  D->Flush();
  const int at3 = ink();
  ASSERT_GE(at0, r.Left + 2);
  EXPECT_EQ(at3 - at0, 3) << "the text rectangle loses the line width on the left";
  const int midY = (r.Top + r.Bottom) / 2;
  // The line colour is the source's LineColor. With width 3 the right line covers Right - 1 to
  // Right - 3, and the bottom line reaches Bottom - 2 but not Bottom - 4.
  EXPECT_EQ(Pixel(g, r.Right - 1, midY), 0x0000FFu);
  EXPECT_EQ(Pixel(g, r.Right - 3, midY), 0x0000FFu) << "a 3 pixel line centred 2 inside the right edge";
  EXPECT_NE(Pixel(g, r.Right - 4, midY), 0x0000FFu);
  EXPECT_EQ(Pixel(g, r.Left + 30, r.Bottom - 2), 0x0000FFu);
  EXPECT_NE(Pixel(g, r.Left + 30, r.Bottom - 4), 0x0000FFu);
}

TEST_F(ColGrid, ImagesHeaderGradientAndSelection) {
  Src.AddColumn(120, "Plaatje", ctImage);
  Src.AddColumn(80, "B");
  Src.AddRow("a\nb", 3);
  Src.AddRow("c\nd", -1);
  Src.ImageSize = TSize{16, 16};
  auto* g = Make();
  Open(g);
  const TRect r1 = g->CellRect(0, 1);
  ASSERT_EQ(Src.Images.size() >= 1, true);
  // With a 22 pixel row and a 16 pixel image, the image goes 1 + 2 in from the left and down at
  // Top + 1 + (22 - 2 - 16) / 2 = Top + 3.
  EXPECT_EQ(Src.Images[0].X, r1.Left + 1 + 2);
  EXPECT_EQ(Src.Images[0].Y, r1.Top + 1 + (r1.Height() - 2 - 16) / 2);
  EXPECT_EQ(Src.Images[0].Index, 3);
  for (const auto& call : Src.Images) EXPECT_NE(call.Index, -1) << "no image for a row without one";

  // The header runs from HeaderColor at the top to HeaderColorTo below.
  const DWORD top = Pixel(g, 60, 1), bottom = Pixel(g, 60, 22);
  EXPECT_GT(GetRValue(top), 0xF0);
  EXPECT_LT(GetRValue(bottom), 0x90);
  // The chosen row (row 1 at first) is drawn in the drop-down's selection
  // look across both columns.
  EXPECT_EQ(Pixel(g, 150, r1.Top + 3), 0x5EC1F1u);
  g->SetRow(2);
  D->Flush();
  EXPECT_EQ(Pixel(g, 150, r1.Top + 3), 0xFFFFFFu);
  EXPECT_EQ(Pixel(g, 150, g->CellRect(1, 2).Top + 3), 0x5EC1F1u);

  // A second look: a header without gradient is one plain fill.
  Src.HeaderColor = 0x00E0E0;
  Src.HeaderColorTo = clNone;
  Open(g);
  EXPECT_EQ(Pixel(g, 60, 1), 0x00E0E0u);
  EXPECT_EQ(Pixel(g, 60, 22), 0x00E0E0u);
}

TEST_F(ColGrid, AutoSizeAndWordWrap) {
  Src.AddColumn(20, "A");
  Src.Columns.Items(0)->AutoSize = true;
  Src.AddColumn(60, "B");
  Src.Columns.Items(1)->Wordwrap = true;
  Src.AddRow("kort\nx");
  Src.AddRow("een veel langere tekst\nwoorden die over meer regels lopen");
  auto* g = Make();
  Open(g);
  TCanvas* cv = g->Canvas();
  cv->SetFont(Src.Columns.Items(0)->Font());
  // AutoSize widens column 0 to its widest text plus 6 in the column's font, and only the grid's
  // own copy of the column changes.
  EXPECT_EQ(g->ColWidths(0), cv->TextWidth("een veel langere tekst") + 6);
  EXPECT_EQ(g->Columns()->Items(0)->Width, g->ColWidths(0)) << "the grid's copy of the column";
  EXPECT_EQ(Src.Columns.Items(0)->Width, 20) << "the drop-down's own column is untouched";
  // Row 1 has one line in each column but gets 24, not the source's 22. The text of row 2, wrapped
  // in the 60 pixel column B, needs more than two lines.
  EXPECT_EQ(g->RowHeights(1), 24) << "one line still gets 24";
  EXPECT_GT(g->RowHeights(2), 2 * cv->TextHeight("Wg"));

  // Away from its popup the grid measures nothing.
  Src.Popup = nullptr;
  Src.Columns.Items(0)->Width = 33;
  Open(g);
  EXPECT_EQ(g->ColWidths(0), 33);
}

TEST_F(ColGrid, KeysAndMouse) {
  Src.AddColumn(100, "A");
  for (int i = 0; i < 12; ++i) Src.AddRow("r" + std::to_string(i));
  auto* g = Make();
  Open(g);
  int keys = 0;
  g->OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++keys; };
  g->SetFocus();
  D->Flush();
  // Rows start at 1 under the header. Down moves to 2 and marks the move as the user's, but
  // nothing is chosen until Enter.
  D->PressKey(VK_DOWN);
  EXPECT_EQ(g->Row(), 2);
  EXPECT_TRUE(g->RowMovedByUser());
  EXPECT_EQ(Selects, 0);
  D->PressKey(VK_TAB);
  EXPECT_EQ(g->Row(), 2) << "Tab does nothing";
  EXPECT_TRUE(g->Focused());
  D->PressKey(VK_RETURN);
  EXPECT_EQ(Selects, 1);
  EXPECT_EQ(keys, 2) << "Down and Enter reach OnKeyDown; Tab does not";
  // With Alt held, Down goes to the source's ColGridAltArrow and the row stays put.
  D->KeyDown(VK_MENU);
  D->PressKey(VK_DOWN);
  D->KeyUp(VK_MENU);
  EXPECT_EQ(Src.AltKeys, std::vector<WORD>{VK_DOWN});
  EXPECT_EQ(g->Row(), 2) << "Alt+Down goes to the drop-down, not to the rows";

  // A wheel notch down (-120) moves one row without marking it as the user's; a click on row 4
  // both moves to it and chooses it.
  D->Wheel(g->Handle(), 20, 60, -120);
  EXPECT_EQ(g->Row(), 3);
  EXPECT_FALSE(g->RowMovedByUser()) << "the wheel moves without choosing";
  const TRect r = g->CellRect(0, 4);
  D->Click(g->Handle(), r.Left + 5, r.Top + 5);
  EXPECT_EQ(g->Row(), 4);
  EXPECT_EQ(Selects, 2);
  EXPECT_TRUE(g->RowMovedByUser());
}

}  // namespace
