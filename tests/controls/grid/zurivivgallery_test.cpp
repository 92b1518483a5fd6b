// The grid's pictures against reviewed references: one small grid per look
// and per colour style, every cell kind in every control style, the
// selection styles, merged and hidden cells, bands, the background gradient
// and the sort indicators; compared within a tolerance (the share of pixels
// that differ clearly). Set LORVIND_WRITE_REFERENCES=1 to write new
// references into tests/data/grid (then look at them before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// References are read from and, on request, written to this folder, and Check joins it to a file
// name by plain concatenation, so the trailing slash is needed.
const std::string RefDir = LORVIND_TEST_DATA "/grid/";

class GridGallery : public testsupport::THeadlessFormTest<> {
protected:
  // The form is shown and flushed before any grid exists, so each grid that NewGrid makes has a
  // painted parent window to draw into.
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(30, 30, 460, 300);
    Form->Show();
    D->Flush();
  }
  // Frees the previous grid first, so each pass of a test's loop paints exactly one fresh grid.
  // Scroll bars are off and the row height and font are fixed, so the picture's content and size
  // depend only on w, h and the cell layout.
  TZidAdorezErav* NewGrid(int cols, int rows, int w, int h) {
    if (Grid) host::Free(Grid);
    Grid = New<TZidAdorezErav>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, w, h);
    Grid->SetScrollBars(ssNone);
    Grid->SetColCount(cols);
    Grid->SetRowCount(rows);
    Grid->SetDefaultRowHeight(20);
    Grid->Font()->SetName("Liberation Sans");
    Grid->Font()->SetSize(8);
    // Headers use the body font, so the text size stays the same in every look.
    Grid->FixedFont()->Assign(Grid->Font());
    return Grid;
  }
  // A small table: a header row, a fixed column, numbers, a sorted column
  // and a two-cell selection.
  void Table() {
    // Gives four columns and six rows: row 0 holds the headers and column 0 the row numbers 1 to
    // 5. The widths add to 30 + 3 × 64 = 222, which fits the 226-pixel width.
    NewGrid(4, 6, 226, 122);
    Grid->SetColWidths(0, 30);
    for (int c = 1; c < 4; ++c) Grid->SetColWidths(c, 64);
    const char* heads[] = {"", "Naam", "Aantal", "Prijs"};
    const char* names[] = {"Appel", "Peer", "Kers", "Pruim", "Vijg"};
    for (int c = 0; c < 4; ++c) Grid->SetCells(c, 0, heads[c]);
    for (int r = 1; r < 6; ++r) {
      Grid->SetCells(0, r, std::to_string(r));
      Grid->SetCells(1, r, names[r - 1]);
      // The Aantal column holds r × 7, so it reads 7, 14, 21, 28, 35.
      Grid->SetCells(2, r, std::to_string(r * 7));
      Grid->SetCells(3, r, std::to_string(r) + ",50");
    }
    // Shows the sort indicator on the Aantal header, so every look and style picture also includes
    // it.
    Grid->SortSettings()->Column = 2;
    Grid->SortSettings()->SetShow(true);
    // Focus goes to cell (1,2) and then to (2,3), and together these two calls make the two-cell
    // selection described above.
    Grid->FocusCell(1, 2, true);
    Grid->FocusCell(2, 3, false);
  }
  // The grid's client area as a picture, saved beside the test's output and
  // compared with its reference.
  void Check(const std::string& name) {
    // Invalidating and flushing first makes the picture show the settings just applied, not an
    // earlier paint.
    Grid->Invalidate();
    D->Flush();
    const int w = Grid->ClientWidth(), h = Grid->ClientHeight();
    TBitmap got;
    got.SetSize(w, h);
    // Copies the headless display's pixels one by one into a bitmap the size of the client area.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) got.GetCanvas()->SetPixel(x, y, static_cast<TColor>(D->Pixel(Grid->Handle(), x, y)));
    // The picture is saved under the test's temp folder with a "grid-" prefix, and the failure
    // message names this path.
    const std::string out = (std::filesystem::path(testing::TempDir()) / ("grid-" + name)).string();
    got.SaveToPngFile(out);
    // With the variable set, this run's picture replaces the reference before the comparison, so
    // that run compares the picture with itself.
    if (std::getenv("LORVIND_WRITE_REFERENCES")) {
      std::filesystem::create_directories(RefDir);
      got.SaveToPngFile(RefDir + name);
    }
    // Less than 1% of the pixels may differ clearly.
    EXPECT_LT(Difference(got, RefDir + name), 0.01) << name << ": see " << out;
  }
  // Share of pixels with a channel more than 96 off the reference's.
  static double Difference(TBitmap& got, const std::string& refPath) {
    // A missing reference or a size mismatch counts as fully different (1.0), so the check fails
    // and the message points to the saved picture.
    if (!std::filesystem::exists(refPath)) return 1.0;
    TPngImage ref;
    ref.LoadFromFile(refPath);
    if (ref.GetWidth() != got.GetWidth() || ref.GetHeight() != got.GetHeight()) return 1.0;
    TBitmap r;
    // The PNG is converted to a bitmap so that both pictures can be read as 32-bit words per scan
    // line.
    r.Assign(&ref);
    int bad = 0;
    for (int y = 0; y < got.GetHeight(); ++y) {
      const std::uint32_t* a = got.ScanLine(y);
      const std::uint32_t* b = r.ScanLine(y);
      for (int x = 0; x < got.GetWidth(); ++x)
        for (int k = 0; k < 24; k += 8)
          if (std::abs(int((a[x] >> k) & 0xFF) - int((b[x] >> k) & 0xFF)) > 96) {
            ++bad;
            // The break makes a pixel count once, however many of its channels differ.
            break;
          }
    }
    return double(bad) / (got.GetWidth() * got.GetHeight());
  }
  TZidAdorezErav* Grid = nullptr;
};

TEST_F(GridGallery, EveryLook) {
  const TGridLook looks[] = {glStandard, glSoft,   glClassic, glQOR,        glXP,
                             glListView, glVista, glWin7,    glOffice2007, glCustom};
  for (TGridLook look : looks) {
    Table();
    Grid->SetLook(look);
    AnsiString name;
    TZidAdorezErav::GetLookAsString(look, name);
    // An empty look name is replaced by "glCustom", so the file name stays distinct.
    Check("look-" + (name.empty() ? std::string("glCustom") : name) + ".png");
  }
}

TEST_F(GridGallery, EveryStyle) {
  // Every style value between the two ends is tried in turn. Files are named by the style's
  // number, so reordering the enum would pair a style with another style's reference.
  for (int s = gsOffice2003Blue; s <= gsTerminal; ++s) {
    Table();
    Grid->SetStyle(static_cast<TZurIvivStyle>(s));
    Check("style-" + std::to_string(s) + ".png");
  }
}

TEST_F(GridGallery, EveryCellKindInEveryControlStyle) {
  const char* styles[] = {"classic", "flat", "winxp", "calvorn", "qor", "glyph", "theme"};
  // The names array is indexed by cs, so it must list the control styles in enum order, starting
  // with csClassic at 0.
  for (int cs = grid::csClassic; cs <= grid::csTheme; ++cs) {
    NewGrid(5, 4, 406, 114);
    // With no fixed rows or columns, every cell, including row 0 and column 0, shows its kind in
    // the control style.
    Grid->SetFixedRows(0);
    Grid->SetFixedCols(0);
    for (int c = 0; c < 5; ++c) Grid->SetColWidths(c, 80);
    Grid->SetRowHeights(1, 36);   // the radio group's two items
    Grid->SetRowHeights(2, 30);
    Grid->ControlLook()->SetControlStyle(static_cast<grid::TControlStyle>(cs));
    Grid->AddCheckBox(0, 0, true, false);
    Grid->SetCells(0, 0, "aan");
    Grid->AddCheckBox(1, 0, false, false);
    Grid->SetCells(1, 0, "uit");
    Grid->AddRadioButton(2, 0, true);
    Grid->AddRadioButton(3, 0, false);
    Grid->SetCells(4, 0, "Y");
    Grid->AddCheckBox(4, 0, false, true);
    TStringList items;
    items.Add("een");
    items.Add("twee");
    // The cell's text is set to one of the radio group's item texts before the group is added.
    Grid->SetCells(0, 1, "twee");
    Grid->AddRadio(0, 1, 0, -1, &items);
    Grid->AddButton(1, 1, 60, 16, "Knop", haLeft, vaTop);
    // The value is set before the progress kind is added to the same cell, and this order is
    // repeated for the other value-driven kinds below.
    Grid->SetFloats(2, 1, 40);
    Grid->AddProgress(2, 1, clNavy, clWhite);
    Grid->AddProgressPie(3, 1, clGreen, 60);
    Grid->SetInts(4, 1, 3);
    Grid->AddLorProgress(4, 1, 0, 10);
    Grid->SetFloats(0, 2, 3.5);
    Grid->AddRating(0, 2, 4, clRed, clSilver);
    Grid->AddShape(1, 2, csCircle, clLime, clBlack, haBeforeText, vaTop);
    Grid->SetCells(1, 2, "vorm");
    Grid->AddComment(2, 2, "let op");
    Grid->SetCells(2, 2, "notitie");
    Grid->SetInts(3, 2, -4);
    Grid->AddRangeIndicator(3, 2, 10, clRed, clGreen, true);
    Grid->SetCells(4, 2, "schuin");
    Grid->AddRotated(4, 2, 20, "schuin");
    Grid->SetCells(0, 3, "plaatje");
    // The grid returns the cell's bitmap, and the test fills it with a 12 by 12 teal square.
    TBitmap* pic = Grid->CreateBitmap(0, 3, false, haBeforeText, vaCenter);
    pic->SetSize(12, 12);
    pic->GetCanvas()->Brush->SetColor(clTeal);
    pic->GetCanvas()->FillRect(TRect{0, 0, 12, 12});
    Grid->SetCells(1, 3, "rood gemerkt");
    Grid->AddMarker(1, 3, 0, 4);
    Grid->SetFloats(2, 3, 75);
    Grid->AddProgressEx(2, 3, clMaroon, clYellow, clWhite, clBlack);
    Grid->AddShape(3, 3, csStar, clYellow, clOlive, haCenter, vaCenter);
    Grid->SetCells(4, 3, "tekst");
    Check(std::string("kinds-") + styles[cs] + ".png");
  }
}

TEST_F(GridGallery, SelectionStyles) {
  const char* names[] = {"default", "vista", "win7", "office2007"};
  // The names array is indexed by s, so ssDefault must be 0 and the selection styles must follow
  // in this order.
  for (int s = ssDefault; s <= ssOffice2007; ++s) {
    Table();
    Grid->SetSelectionStyle(static_cast<TGridSelectionStyle>(s));
    // Only the default selection style draws the selection rectangle.
    Grid->SelectionRectangle = s == ssDefault;
    Check(std::string("selection-") + names[s] + ".png");
  }
}

TEST_F(GridGallery, MergedAndHiddenCellsBandsAndTheGradient) {
  // Each case pairs a reference name with a setter run after Table. The lambdas capture by
  // reference, so they act on the fresh grid that Table has just made.
  struct Case {
    const char* Name;
    std::function<void()> Set;
  } cases[] = {
      {"merged.png",
       [&] {
         Grid->MergeCells(1, 1, 2, 2);
         Grid->SetCells(1, 1, "samen");
         Grid->SetColors(1, 1, clInfoBk);
         Grid->MergeCells(3, 3, 1, 3);
       }},
      {"hidden.png",
       [&] {
         Grid->HideColumn(2);
         Grid->HideRow(3);
       }},
      {"bands.png",
       [&] {
         Grid->Bands()->SetPrimaryColor(0xE0F0E0);
         Grid->Bands()->SetSecondaryColor(clWhite);
         Grid->Bands()->SetActive(true);
       }},
      {"gradient-vert.png",
       [&] {
         Grid->BackGround()->SetColor(clWhite);
         Grid->BackGround()->SetColorTo(0xC08040);
         Grid->BackGround()->SetDisplay(bdGradientVert);
         // Four rows take 80 of the 122 pixels, which leaves room below the last row.
         Grid->SetRowCount(4);
       }},
      {"gradient-horz.png",
       [&] {
         Grid->BackGround()->SetColor(clWhite);
         Grid->BackGround()->SetColorTo(0x4080C0);
         Grid->BackGround()->SetDisplay(bdGradientHorz);
         // Three columns take 158 of the 226 pixels, which leaves room on the right.
         Grid->SetColCount(3);
       }},
  };
  for (const Case& c : cases) {
    Table();
    // Moves the focus to row 5 before each case, away from the selection that Table makes.
    Grid->FocusCell(1, 5, true);
    c.Set();
    Check(c.Name);
  }
}

TEST_F(GridGallery, SortIndicators) {
  struct Case {
    const char* Name;
    std::function<void()> Set;
  } cases[] = {
      {"sort-ascending.png", [] {}},
      {"sort-descending.png", [&] { Grid->SortSettings()->Direction = sdDescending; }},
      {"sort-right-aligned.png", [&] { Grid->SetAlignments(2, 0, taRightJustify); }},
      {"sort-header-colour.png",
       [&] {
         // The Office 2007 look is set before the sort header colours are applied.
         Grid->SetLook(glOffice2007);
         Grid->SortSettings()->SetHeaderColor(0x80D0FF);
         Grid->SortSettings()->SetHeaderColorTo(0x40A0F0);
       }},
  };
  for (const Case& c : cases) {
    Table();
    c.Set();
    Check(c.Name);
  }
}

}  // namespace
