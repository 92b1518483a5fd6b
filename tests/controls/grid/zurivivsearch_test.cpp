// The search bar under a grid on a headless form: its controls, texts and
// places, what it paints, the rows kept above it, and finding as the user
// types, with the buttons, Enter and Ctrl+Enter, match case, highlight and
// close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/grid/searchpanel.h"
#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

class SearchBar : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(40, 40, 620, 400);
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 600, 300);
    G->SetLook(glStandard);
    G->SetColCount(4);
    G->SetRowCount(41);   // a header and 40 rows
    for (int c = 0; c < 4; ++c) G->SetColWidths(c, 100);
    for (int r = 1; r <= 40; ++r)
      for (int c = 1; c < 4; ++c) G->SetCells(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
    G->SetCells(2, 7, "Apple pie");
    G->SetCells(1, 20, "apple");
    G->SetCells(3, 33, "crab APPLE");
    G->OnSearchFooterAction = [this](TObject*, const AnsiString& v, int c, int r, TSearchAction a) {
      Actions.push_back(std::to_string(a) + " " + v + " " + std::to_string(c) + "," + std::to_string(r));
    };
    ShowForm();
  }
  TSearchPanel* Bar() { return G->SearchPanel(); }
  TRetEdit* Edit() { return Bar()->SearchEdit(); }
  void ShowBar() {
    G->SearchFooter()->SetVisible(true);
    D->Flush();
    Edit()->SetFocus();
    D->Flush();
  }
  void Type(const char* s) {
    D->TypeText(s);
    D->Flush();
  }
  // Clears the edit as the user would, one backspace at a time.
  void Erase() {
    while (!Edit()->GetText().empty()) D->PressKey(VK_BACK);
    D->Flush();
  }
  void Press(WORD vk, bool ctrl = false) {
    D->PressKey(vk, false, ctrl);
    D->Flush();
  }
  TPoint Current() { return TPoint{G->Col(), G->Row()}; }
  TZidAdorezErav* G = nullptr;
  std::vector<std::string> Actions;
};

TEST_F(SearchBar, HiddenUntilShownThenAlongTheBottomWithItsTexts) {
  ASSERT_NE(Bar(), nullptr);
  EXPECT_FALSE(Bar()->Visible());
  EXPECT_EQ(Bar()->Height(), 0);
  int created = 0;
  G->OnCreatedSearchFooter = [&](TObject* s) { created += s == G; };
  ShowBar();
  EXPECT_TRUE(Bar()->Visible());
  EXPECT_EQ(Bar()->Height(), 32);
  EXPECT_EQ(Bar()->Top() + Bar()->Height(), G->ClientHeight());
  EXPECT_EQ(Bar()->Width(), G->ClientWidth());

  struct Want {
    TControl* C;
    int L, T, W, H;
    const char* Caption;
    const char* Hint;
  } want[] = {
      {Bar()->ForwardButton(), 140, 5, 90, 23, "Find &next", "Find next occurence"},
      {Bar()->BackwardButton(), 235, 5, 90, 23, "Find &previous", "Find previous occurence"},
      {Bar()->HighlightButton(), 330, 5, 90, 23, "Highlight", "Highlight occurences"},
      {Bar()->CloseButton(), 5, 7, 14, 14, "", "Close"},
  };
  for (const Want& w : want) {
    EXPECT_EQ(w.C->BoundsRect(), (TRect{w.L, w.T, w.L + w.W, w.T + w.H})) << w.Caption;
    EXPECT_EQ(w.C->GetText(), w.Caption);
    EXPECT_EQ(w.C->Hint, w.Hint);
    EXPECT_TRUE(w.C->ShowHint()) << w.Hint;
  }
  EXPECT_EQ(Edit()->Left(), 25);
  EXPECT_EQ(Edit()->Top(), 6);
  EXPECT_EQ(Edit()->Width(), 110);
  EXPECT_EQ(Bar()->MatchCase()->Left(), 425);
  EXPECT_EQ(Bar()->MatchCase()->Top(), 8);
  EXPECT_EQ(Bar()->MatchCase()->GetText(), "Match case");
  EXPECT_EQ(Bar()->HighlightButton()->Style, tasCheck);

  // The find buttons wait for a text.
  for (TControl* b : {want[0].C, want[1].C, want[2].C}) EXPECT_FALSE(b->Enabled());
  Type("x");
  for (TControl* b : {want[0].C, want[1].C, want[2].C}) EXPECT_TRUE(b->Enabled());
  Erase();
  for (TControl* b : {want[0].C, want[1].C, want[2].C}) EXPECT_FALSE(b->Enabled());

  // Without the highlight button the check box moves left; texts follow
  // the settings, and an empty hint is not shown.
  G->SearchFooter()->SetShowHighLight(false);
  G->SearchFooter()->SetFindNextCaption("Volgende");
  G->SearchFooter()->SetHintClose("");
  EXPECT_FALSE(Bar()->HighlightButton()->Visible());
  EXPECT_EQ(Bar()->HighlightButton()->Height(), 0);
  EXPECT_EQ(Bar()->MatchCase()->Left(), 330);
  EXPECT_EQ(Bar()->ForwardButton()->GetText(), "Volgende");
  EXPECT_FALSE(Bar()->CloseButton()->ShowHint());
  G->SearchFooter()->SetShowMatchCase(false);
  EXPECT_FALSE(Bar()->MatchCase()->Visible());
}

TEST_F(SearchBar, RowsAreKeptAboveTheBarAndTheLastRowReachable) {
  const int rowsWithout = G->VisibleRowCount();   // from the top row 1
  G->SetTopRow(1000);
  const int lastTopWithout = G->TopRow();
  ShowBar();
  // The bar covers 32 pixels: fewer rows count as visible, and the grid
  // scrolled to its end shows the last row wholly above the bar.
  EXPECT_LT(G->VisibleRowCount(), rowsWithout);
  EXPECT_GT(G->TopRow(), lastTopWithout);
  EXPECT_TRUE(G->IsScrolledToLastRow());
  const TRect last = G->CellRect(1, 40);
  EXPECT_GT(last.Bottom, last.Top);
  EXPECT_LE(last.Bottom, Bar()->Top());
  // Moving to the last row shows it above the bar.
  G->SetTopRow(1);
  G->FocusCell(1, 40, true);
  D->Flush();
  EXPECT_LE(G->CellRect(1, 40).Bottom, Bar()->Top());
  EXPECT_GT(G->CellRect(1, 40).Bottom, G->CellRect(1, 40).Top);
  // Hidden again, every pixel of the client is the grid's.
  G->SearchFooter()->SetVisible(false);
  G->SetTopRow(1);
  EXPECT_EQ(G->VisibleRowCount(), rowsWithout);
  EXPECT_EQ(Bar()->Height(), 0);
}

TEST_F(SearchBar, PaintsItsGradientUnderALineAndARedEditWhenNothingIsFound) {
  G->SearchFooter()->SetColor(static_cast<TColor>(0xFFFFFF));
  G->SearchFooter()->SetColorTo(static_cast<TColor>(0x000080));   // dark red, in BGR
  G->SetGridLineColor(static_cast<TColor>(0x00C000));
  ShowBar();
  auto at = [&](int x, int y) { return D->Pixel(Bar()->Handle(), x, y); };
  const int x = 560;   // right of every control
  EXPECT_EQ(at(x, 0), ColorToRGB(static_cast<TColor>(0x00C000))) << "the line along the top";
  const DWORD high = at(x, 2), low = at(x, 30);
  // A vertical gradient from white to dark red: red stays, the others fall.
  EXPECT_GT(GetGValue(high), 200);
  EXPECT_LT(GetGValue(low), 40);
  EXPECT_GT(GetRValue(low), 100);
  EXPECT_EQ(at(x, 15), at(22, 15)) << "one band across the bar";

  auto editPixel = [&] { return D->Pixel(Edit()->Handle(), Edit()->ClientWidth() - 4, Edit()->ClientHeight() / 2); };
  EXPECT_EQ(editPixel(), ColorToRGB(clWindow));
  Type("zzz");
  EXPECT_EQ(editPixel(), ColorToRGB(clRed)) << "nothing found";
  Erase();
  EXPECT_EQ(editPixel(), ColorToRGB(clWindow)) << "empty again";
  const std::string png = ::testing::TempDir() + "search_bar.png";
  EXPECT_TRUE(D->SavePng(G->Handle(), png));
}

TEST_F(SearchBar, TypingFindsAndTheButtonsAndEnterStepOnAndRoundAgain) {
  ShowBar();
  Type("app");
  // Case is ignored; the scan goes down each column in turn.
  EXPECT_EQ(Current(), (TPoint{1, 20}));
  EXPECT_EQ(Edit()->Color(), clWindow);
  EXPECT_TRUE(Edit()->Focused()) << "the user types on";
  ASSERT_EQ(Actions.size(), 3u);
  EXPECT_EQ(Actions.back(), "0 app 1,20");

  Actions.clear();
  Press(VK_RETURN);   // find next
  EXPECT_EQ(Current(), (TPoint{2, 7}));
  EXPECT_EQ(Edit()->GetText(), "app") << "Enter puts no line break in";
  ClickOn(Bar()->ForwardButton());
  D->Flush();
  EXPECT_EQ(Current(), (TPoint{3, 33}));
  // Past the last one the find says so once, and the next starts from the
  // first cell again; backwards likewise from the last.
  ClickOn(Bar()->ForwardButton());
  D->Flush();
  EXPECT_EQ(Current(), (TPoint{3, 33}));
  ClickOn(Bar()->ForwardButton());
  D->Flush();
  EXPECT_EQ(Current(), (TPoint{1, 20}));
  Press(VK_RETURN, true);   // find previous
  EXPECT_EQ(Current(), (TPoint{1, 20}));
  ClickOn(Bar()->BackwardButton());
  D->Flush();
  EXPECT_EQ(Current(), (TPoint{3, 33}));
  Press(VK_RETURN, true);
  EXPECT_EQ(Current(), (TPoint{2, 7}));
  EXPECT_EQ(Actions, (std::vector<std::string>{"2 app 2,7", "2 app 3,33", "2 app -1,-1", "2 app 1,20",
                                               "1 app -1,-1", "1 app 3,33", "1 app 2,7"}));

  // Match case: only "Apple pie" starts with a capital A.
  Erase();
  ClickOn(Bar()->MatchCase());
  D->Flush();
  ASSERT_TRUE(Bar()->MatchCase()->Checked());
  Edit()->SetFocus();
  Type("APP");
  EXPECT_EQ(Current(), (TPoint{3, 33}));
  Press(VK_RETURN);
  EXPECT_EQ(Current(), (TPoint{3, 33})) << "the only one";
  Type("x");
  EXPECT_EQ(Edit()->Color(), clRed);
  EXPECT_EQ(Actions.back(), "0 APPx -1,-1");
}

TEST_F(SearchBar, HighlightMarksEveryOccurrenceUntilTheBarCloses) {
  ShowBar();
  Type("apple");
  ClickOn(Bar()->HighlightButton());
  D->Flush();
  ASSERT_TRUE(Bar()->HighlightButton()->Down());
  EXPECT_EQ(G->Cells(2, 7), "<hi>Apple</hi> pie");
  EXPECT_EQ(G->Cells(3, 33), "crab <hi>APPLE</hi>");
  // Typing on renews the marks; the tags are not searched.
  Edit()->SetFocus();
  Type(" p");
  EXPECT_EQ(Current(), (TPoint{2, 7}));
  EXPECT_EQ(G->Cells(2, 7), "<hi>Apple p</hi>ie");
  EXPECT_EQ(G->Cells(3, 33), "crab APPLE");
  // Up again: the marks go.
  ClickOn(Bar()->HighlightButton());
  D->Flush();
  EXPECT_EQ(G->Cells(2, 7), "Apple pie");
  ClickOn(Bar()->HighlightButton());
  D->Flush();
  EXPECT_EQ(G->Cells(2, 7), "<hi>Apple p</hi>ie");

  int closed = 0;
  G->OnSearchFooterClose = [&](TObject*) { ++closed; };
  ClickOn(Bar()->CloseButton());
  D->Flush();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(G->SearchFooter()->GetVisible());
  EXPECT_FALSE(Bar()->Visible());
  EXPECT_EQ(G->Cells(2, 7), "Apple pie") << "the closed bar takes its marks along";
}

TEST_F(SearchBar, CtrlFMovesIntoTheShownBarAndTheGridKeepsTheKey) {
  std::vector<WORD> keys;
  G->OnKeyDown = [&](TObject*, WORD& k, TShiftState) { keys.push_back(k); };
  G->SetFocus();
  D->Flush();
  Press('F', true);
  EXPECT_TRUE(G->Focused()) << "no bar, nothing to move into";
  G->SearchFooter()->SetVisible(true);
  D->Flush();
  G->SetFocus();
  D->Flush();
  keys.clear();
  Press('F', true);
  EXPECT_TRUE(Edit()->Focused());
  EXPECT_EQ(keys, (std::vector<WORD>{VK_CONTROL, 'F'})) << "the grid's own handling goes on";
  EXPECT_EQ(Edit()->GetText(), "") << "Ctrl+F types nothing into the bar";
  Type("app");
  EXPECT_EQ(Current(), (TPoint{1, 20}));
}

// Alt+letter presses the bar's button whose caption has that accelerator.
TEST_F(SearchBar, AcceleratorsPressTheBarsButtonsOnlyWhenTheyCan) {
  struct Case {
    const char* Name;
    AnsiString NextCaption, HighlightCaption;
    bool ShowNext, FromGrid, Alt;
    const char* Typed;   // in the edit before the key
    char Key;
    const char* Action;  // the last search action afterwards, "" for none
    bool Highlighted;
  };
  const Case cases[] = {
      {"next from the edit", "Find &next", "Highlight", true, false, true, "app", 'n', "2 app 2,7", false},
      {"previous from the edit", "Find &next", "Highlight", true, false, true, "app", 'P', "1 app -1,-1", false},
      {"next from the grid", "Find &next", "Highlight", true, true, true, "app", 'n', "2 app 2,7", false},
      {"a plain letter in the grid", "Find &next", "Highlight", true, true, false, "app", 'n', "", false},
      {"a plain letter in the edit is typed", "Find &next", "Highlight", true, false, false, "app", 'n', "0 appn -1,-1",
       false},
      {"the hidden button", "Find &next", "Highlight", false, false, true, "app", 'n', "", false},
      {"the disabled buttons", "Find &next", "Highlight", true, false, true, "", 'n', "", false},
      {"a doubled & is no accelerator", "&&next", "Highlight", true, false, true, "app", 'n', "", false},
      {"after a doubled &", "Fin&&d &go", "Highlight", true, false, true, "app", 'g', "2 app 2,7", false},
      {"highlight toggles as a click would", "Find &next", "&Highlight", true, false, true, "app", 'h', "",
       true},
      {"a letter of no button", "Find &next", "Highlight", true, false, true, "app", 'h', "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    G->SearchFooter()->SetFindNextCaption(c.NextCaption);
    G->SearchFooter()->SetHighLightCaption(c.HighlightCaption);
    G->SearchFooter()->SetShowFindNext(c.ShowNext);
    ShowBar();
    Erase();
    Type(c.Typed);
    if (c.FromGrid) {
      G->SetFocus();
      D->Flush();
    }
    Actions.clear();
    const char key[2] = {c.Key, 0};
    if (c.Alt) D->KeyDown(VK_MENU);
    Type(key);
    if (c.Alt) D->KeyUp(VK_MENU);
    D->Flush();
    EXPECT_EQ(Actions.empty() ? "" : Actions.back(), c.Action);
    EXPECT_EQ(Bar()->HighlightButton()->Down(), c.Highlighted);
    EXPECT_EQ(G->Cells(2, 7) == "<hi>App</hi>le pie", c.Highlighted);
    if (Bar()->HighlightButton()->Down()) ClickOn(Bar()->HighlightButton());
    D->Flush();
  }
  // A hidden bar answers no accelerator.
  G->SearchFooter()->SetFindNextCaption("Find &next");
  ShowBar();
  Erase();
  Type("app");
  G->SearchFooter()->SetVisible(false);
  G->SetFocus();
  D->Flush();
  Actions.clear();
  D->KeyDown(VK_MENU);
  Type("n");
  D->KeyUp(VK_MENU);
  EXPECT_TRUE(Actions.empty());
}

TEST_F(SearchBar, SettingsThatNarrowOrDelayTheSearch) {
  ShowBar();
  // One column only, by typing and by the buttons.
  G->SearchFooter()->SearchColumn = 3;
  Type("app");
  EXPECT_EQ(Current(), (TPoint{3, 33}));
  Press(VK_RETURN);
  EXPECT_EQ(Current(), (TPoint{3, 33}));
  G->SearchFooter()->SearchColumn = 2;
  Press(VK_RETURN);
  EXPECT_EQ(Current(), (TPoint{2, 7}));
  Erase();

  // Without AutoSearch typing finds nothing; the first find next after a
  // changed text starts from the first cell.
  G->SearchFooter()->SearchColumn = -1;
  G->SearchFooter()->AutoSearch = false;
  G->FocusCell(1, 2, true);
  Actions.clear();
  Type("r3c2");
  EXPECT_EQ(Current(), (TPoint{1, 2}));
  EXPECT_TRUE(Actions.empty());
  Press(VK_RETURN);
  EXPECT_EQ(Current(), (TPoint{2, 3}));
  Type("5");   // "r3c25" is nowhere; "r3c2" again is a new text
  Press(VK_RETURN);
  EXPECT_EQ(Current(), (TPoint{2, 3}));
  Press(VK_BACK);
  Press(VK_RETURN);
  EXPECT_EQ(Current(), (TPoint{2, 3})) << "a new text: from the first cell, not after the last find";

  // The application may take the typed search over.
  G->SearchFooter()->AutoSearch = true;
  std::vector<std::string> seen;
  G->OnSearchEditChange = [&](TObject*, const AnsiString& v, bool& def) {
    seen.push_back(v);
    def = false;
  };
  G->FocusCell(1, 2, true);
  Type("1");
  EXPECT_EQ(seen, (std::vector<std::string>{"r3c21"}));
  EXPECT_EQ(Current(), (TPoint{1, 2}));
}

TEST(SearchGlyphs, EveryNameTheBarUsesHasAPicture) {
  for (const char* name : {"LGRARDOWN", "LGRARDOWND", "LGRARUP", "LGRARUPD", "LGRCLOSE", "LGRCLOSEH", "LGRCLOSED",
                           "LGRHI", "LGRHID"}) {
    TBitmap b;
    MakeSearchGlyph(&b, name);
    EXPECT_FALSE(b.Empty()) << name;
  }
  TBitmap down, up;
  MakeSearchGlyph(&down, "LGRARDOWN");
  MakeSearchGlyph(&up, "LGRARUP");
  // The arrows point their own ways: the wide end at the bottom for up.
  EXPECT_NE(down.GetCanvas()->GetPixel(1, 6), clFuchsia);
  EXPECT_EQ(up.GetCanvas()->GetPixel(1, 6), clFuchsia);
  EXPECT_NE(up.GetCanvas()->GetPixel(1, 5), clFuchsia);
  TBitmap none;
  MakeSearchGlyph(&none, "NOSUCH");
  EXPECT_TRUE(none.Empty());
}

}  // namespace
