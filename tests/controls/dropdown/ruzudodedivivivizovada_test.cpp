#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "controls/dropdown/ruzudodedivivivizovadaitems.h"
#include "host/rtl/sysutils.h"

using namespace host;
using namespace dropdown;

namespace {

TLookupList ListOf(const std::vector<std::string>& entries, bool caseSensitive = false) {
  TLookupList l;
  l.CaseSensitive = caseSensitive;
  for (const auto& e : entries) l.Add(e);
  l.Seal();
  return l;
}

TEST(Completion, TypedPartCompletesToTheFirstEntryInItemOrder) {
  const TLookupList l = ListOf({"Apple", "Apricot", "Banana"});
  struct Case {
    const char* Text;
    int Caret;
    int Index;
    const char* Want;
    int SelStart, SelLength;
  } cases[] = {
      {"ap", 2, 0, "apple", 2, 3},          // the typed case stays, the rest is the entry's
      {"apr", 3, 1, "apricot", 3, 4},
      {"APRI", 4, 1, "APRIcot", 4, 3},
      {"b", 1, 2, "banana", 1, 5},
      {"banana", 6, 2, "banana", 6, 0},     // a whole entry: nothing left to select
      {"apple", 0, -1, "apple", 0, 0},      // an empty typed part matches nothing
      {"", 0, -1, "", 0, 0},
      {"ap", 9, 0, "apple", 2, 3},          // a caret past the end counts as at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const TCompletion r = l.Complete(c.Text, c.Caret);
    EXPECT_EQ(r.Index, c.Index);
    EXPECT_EQ(r.Text, c.Want);
    EXPECT_EQ(r.SelStart, c.SelStart);
    EXPECT_EQ(r.SelLength, c.SelLength);
  }
}

// Nothing matching leaves the text whole: what stood after the caret is the
// user's own text, not a completion to be thrown away.
TEST(Completion, NoMatchKeepsTheTextAfterTheCaret) {
  const TLookupList l = ListOf({"Apple", "Apricot", "Banana"});
  const TCompletion r = l.Complete("Apxle pie", 2 + 1);
  EXPECT_EQ(r.Index, -1);
  EXPECT_EQ(r.Text, "Apxle pie");
  EXPECT_EQ(r.SelStart, 3);
  EXPECT_EQ(r.SelLength, 0);
}

TEST(Completion, FoldingDuplicatesAndLongEntries) {
  const TLookupList l = ListOf({"beta", "Alpha", "alpha2", "ALPHA", "\xE9" "clair", std::string(300, 'x')});
  EXPECT_EQ(l.FirstStartingWith("al"), 1);
  EXPECT_EQ(l.IndexOf("alpha"), 1) << "the first of equal entries";
  EXPECT_EQ(l.IndexOf("ALPHA2"), 2);
  EXPECT_EQ(l.IndexOf("alph"), -1);
  EXPECT_EQ(l.FirstStartingWith("\xC9" "C"), 4) << "1252 letters fold too";
  const TCompletion r = l.Complete("x", 1);
  EXPECT_EQ(r.Index, 5);
  EXPECT_EQ(r.Text.size(), 1u + 255u) << "at most 255 characters of the entry follow the typed part";

  const TLookupList cs = ListOf({"apple", "Apple"}, true);
  EXPECT_EQ(cs.FirstStartingWith("Ap"), 1);
  EXPECT_EQ(cs.IndexOf("APPLE"), -1);
}

// The sorted search against the plain pass over every entry it stands for.
TEST(Completion, AgreesWithALinearScan) {
  std::mt19937 rng(23);
  const char alphabet[] = "abAB\xE9\xC9 ";
  auto word = [&](int maxLen) {
    std::string s;
    const int n = std::uniform_int_distribution<int>(0, maxLen)(rng);
    for (int i = 0; i < n; ++i) s += alphabet[std::uniform_int_distribution<int>(0, 6)(rng)];
    return s;
  };
  for (int round = 0; round < 50; ++round) {
    std::vector<std::string> entries;
    for (int i = 0; i < 40; ++i) entries.push_back(word(5));
    const TLookupList l = ListOf(entries);
    for (int q = 0; q < 40; ++q) {
      const std::string p = word(3);
      int want = -1;
      if (!p.empty())
        for (size_t i = 0; i < entries.size() && want < 0; ++i)
          if (AnsiUpperCase(entries[i]).rfind(AnsiUpperCase(p), 0) == 0) want = static_cast<int>(i);
      ASSERT_EQ(l.FirstStartingWith(p), want) << p;
      int eq = -1;
      for (size_t i = 0; i < entries.size() && eq < 0; ++i)
        if (AnsiUpperCase(entries[i]) == AnsiUpperCase(p)) eq = static_cast<int>(i);
      ASSERT_EQ(l.IndexOf(p), eq) << p;
    }
  }
}

TEST(Completion, LookupListFollowsTheItems) {
  TDropDownItems items(nullptr);
  for (const char* t : {"1\nApple", "2", "3\nBanana"}) {
    TStringList lines;
    lines.SetText(t);
    items.Add()->SetText(&lines);
  }
  TLookupList l;
  BuildLookupList(l, &items, 1);
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Entry(1), "") << "an item with too few lines gives an empty entry";
  EXPECT_EQ(l.FirstStartingWith("b"), 2);
  items.Clear();
  BuildLookupList(l, &items, 1);
  EXPECT_EQ(l.Count(), 0) << "no entry outlives its row";
  EXPECT_EQ(l.FirstStartingWith("b"), -1);
}

}  // namespace

// ---- the drop-down on the headless display -----------------------------------------------

#include "controls/dropdown/ruzudodedivivivizovada.h"
#include "tests/support/HeadlessForm.h"

namespace {

class MultiColumn : public testsupport::THeadlessFormTest<> {
protected:
  // A drop-down whose column 1 is the lookup column.
  TRuzUdodeDiviviVizoVada* Make(const std::vector<std::string>& rows, int lookupColumn = 0) {
    Form->SetBounds(50, 50, 500, 400);
    auto* d = Add<TRuzUdodeDiviviVizoVada>(20, 20, 200, 24);
    for (int w : {100, 50, 50}) d->Columns()->Add()->Width = w;
    d->LookupColumn = lookupColumn;
    d->BeginUpdate();
    for (const auto& r : rows) {
      TStringList l;
      l.SetText(r);
      d->Items()->Add()->SetText(&l);
    }
    d->EndUpdate();
    d->OnSelect = [this](TObject*) { ++Selects; };
    ShowForm();
    d->SetFocus();
    D->Flush();
    return d;
  }
  bool Shown(TRuzUdodeDiviviVizoVada* d) {
    return d->DropDownForm()->HandleAllocated() && IsWindowVisible(d->DropDownForm()->Handle());
  }
  static std::vector<std::string> Fruit() { return {"Apple", "Apricot", "Banana"}; }
  int Selects = 0;
};

TEST_F(MultiColumn, CompletionWhileTyping) {
  auto* d = Make(Fruit());
  d->SetTextDirect("");
  D->TypeText("ap");
  EXPECT_EQ(d->GetText(), "apple");
  EXPECT_EQ(d->SelStart(), 2);
  EXPECT_EQ(d->SelLength(), 3);
  EXPECT_EQ(d->ItemIndex(), 0);
  D->TypeText("r");
  EXPECT_EQ(d->GetText(), "apricot");
  EXPECT_EQ(d->SelStart(), 3);
  EXPECT_EQ(d->SelLength(), 4);
  EXPECT_EQ(d->ItemIndex(), 1);
  D->PressKey(VK_BACK);
  EXPECT_EQ(d->GetText(), "apr") << "Backspace takes the completion away and completes nothing";
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_EQ(Selects, 0) << "completion chooses without OnSelect";

  // Enter on the whole word in capitals takes the entry as written.
  d->SetTextDirect("");
  D->TypeText("BANANA");
  D->PressKey(VK_RETURN);
  EXPECT_EQ(d->GetText(), "Banana");
  EXPECT_EQ(d->ItemIndex(), 2);
}

// Typing where nothing begins with the text up to the caret leaves what
// stands after the caret in place.
TEST_F(MultiColumn, NoMatchKeepsTheRestOfTheText) {
  auto* d = Make(Fruit());
  d->SetTextDirect("xyz tail");
  d->SetSelStart(3);
  d->SetSelLength(0);
  D->TypeText("q");
  EXPECT_EQ(d->GetText(), "xyzq tail");
  EXPECT_EQ(d->SelStart(), 4);
  EXPECT_EQ(d->ItemIndex(), -1);
}

TEST_F(MultiColumn, KeysAndWheelStepTheRowWithThePopupClosed) {
  std::vector<std::string> rows;
  for (int i = 0; i < 12; ++i) rows.push_back("r" + std::to_string(i));
  auto* d = Make(rows);
  struct Step {
    int From;
    WORD Key;
    int Want;
  } steps[] = {
      {-1, VK_NEXT, 0}, {5, VK_NEXT, 11}, {0, VK_NEXT, 10}, {11, VK_NEXT, 11}, {-1, VK_PRIOR, 0},
      {11, VK_PRIOR, 1}, {3, VK_PRIOR, 0}, {-1, VK_DOWN, 0}, {4, VK_DOWN, 5},   {11, VK_DOWN, 11},
      {4, VK_UP, 3},     {0, VK_UP, 0},    {-1, VK_UP, 0},
  };
  for (const Step& s : steps) {
    d->SetItemIndex(s.From);
    D->PressKey(s.Key);
    EXPECT_EQ(d->ItemIndex(), s.Want) << "from " << s.From << " key " << s.Key;
    EXPECT_EQ(d->GetText(), "r" + std::to_string(s.Want));
    EXPECT_FALSE(Shown(d));
  }
  d->SetItemIndex(4);
  D->PressKey(VK_END);
  EXPECT_EQ(d->ItemIndex(), 4) << "End moves the caret of an editable drop-down";
  d->SetEditorEnabled(false);
  D->PressKey(VK_END);
  EXPECT_EQ(d->ItemIndex(), 11);
  D->PressKey(VK_HOME);
  EXPECT_EQ(d->ItemIndex(), 0);

  D->Wheel(d->Handle(), 10, 10, -120);
  EXPECT_EQ(d->ItemIndex(), 1);
  D->Wheel(d->Handle(), 10, 10, 120);
  EXPECT_EQ(d->ItemIndex(), 0);

  const int selects = Selects;
  d->SetItemIndex(12);
  EXPECT_EQ(d->ItemIndex(), 0) << "past the count: ignored";
  EXPECT_EQ(Selects, selects) << "and no OnSelect";
  d->SetItemIndex(-1);
  EXPECT_EQ(d->GetText(), "");
}

// The selection colour style set at creation leaves the Office 2007 line
// colours over the plain ones set before it.
TEST_F(MultiColumn, CreationDefaults) {
  auto* d = Add<TRuzUdodeDiviviVizoVada>(0, 0, 100, 24);
  EXPECT_EQ(d->LineColor, TColor(0xF1EDEB));
  EXPECT_EQ(d->FixedLineColor, TColor(0xD1BBA4));
  EXPECT_EQ(d->DropDownHeight(), 200);
  EXPECT_EQ(d->DropDownColor(), TColor(0xFFFFFF));
  EXPECT_EQ(d->ItemIndex(), -1);
  EXPECT_EQ(d->LookupColumn, 0);
  EXPECT_TRUE(d->EditorEnabled());
  d->SetComponentStyle(common::tsWindowsXP);
  EXPECT_EQ(d->SelectionColor(), clHighlight);
  EXPECT_EQ(d->SelectionTextColor, clHighlightText);
  EXPECT_EQ(d->LineColor, TColor(0xC0C0C0));
  EXPECT_EQ(d->FixedLineColor, TColor(0));
}

TEST_F(MultiColumn, ShortItemsAndNoLookupColumn) {
  auto* d = Make({"a\nAlpha", "b", "c\nGamma"}, 1);
  d->SetItemIndex(1);
  EXPECT_EQ(d->GetText(), "") << "an item without the lookup column's line";
  d->SetItemIndex(2);
  EXPECT_EQ(d->GetText(), "Gamma");
  d->LookupColumn = -1;
  d->SetItemIndex(0);
  EXPECT_EQ(d->GetText(), "");
}

TEST_F(MultiColumn, PopupChoosesByKeysAndMouseAndCancelRestores) {
  std::vector<std::string> rows;
  for (int i = 0; i < 12; ++i) rows.push_back("rij " + std::to_string(i) + "\n" + std::to_string(i * 10));
  auto* d = Make(rows);
  d->SetItemIndex(2);
  D->PressKey(VK_F4);
  ASSERT_TRUE(Shown(d));
  TLorColGrid* g = d->Grid();
  EXPECT_EQ(g->Row(), 3) << "the chosen row is current";
  EXPECT_EQ(g->RowCount(), 13);
  EXPECT_EQ(d->DropDownForm()->Width(), g->GetDesiredWidth() + 2) << "as wide as the columns";
  ASSERT_TRUE(g->Focused() || d->Focused());

  // Keys in the open popup move the row; the text follows.
  g->SetFocus();
  D->Flush();
  D->PressKey(VK_DOWN);
  D->PressKey(VK_DOWN);
  EXPECT_EQ(d->ItemIndex(), 4);
  EXPECT_EQ(d->GetText(), "rij 4");
  D->PressKey(VK_ESCAPE);
  EXPECT_FALSE(Shown(d));
  EXPECT_EQ(d->ItemIndex(), 2) << "Escape gives back the row the popup opened with";
  EXPECT_EQ(d->GetText(), "rij 2");
  EXPECT_EQ(Selects, 0);

  // Enter keeps the moved row and tells OnSelect.
  D->Advance(300);
  D->PressKey(VK_F4);
  ASSERT_TRUE(Shown(d));
  d->Grid()->SetFocus();
  D->Flush();
  D->PressKey(VK_DOWN);
  D->PressKey(VK_RETURN);
  EXPECT_FALSE(Shown(d));
  EXPECT_EQ(d->ItemIndex(), 3);
  EXPECT_EQ(Selects, 1);

  // A click on a row chooses it; a click on the header does not.
  D->Advance(300);
  D->PressKey(VK_F4);
  ASSERT_TRUE(Shown(d));
  D->Click(g->Handle(), 20, 5);
  EXPECT_TRUE(Shown(d));
  EXPECT_EQ(Selects, 1);
  const TRect r = g->CellRect(0, 2);
  D->Click(g->Handle(), r.Left + 10, r.Top + 5);
  EXPECT_FALSE(Shown(d));
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_EQ(d->GetText(), "rij 1");
  EXPECT_EQ(Selects, 2);

  // Alt+Up in the table closes the popup as in the edit; Tab does nothing.
  D->Advance(300);
  D->PressKey(VK_F4);
  ASSERT_TRUE(Shown(d));
  g->SetFocus();
  D->Flush();
  D->PressKey(VK_TAB);
  EXPECT_TRUE(Shown(d));
  EXPECT_EQ(d->ItemIndex(), 1);
  D->KeyDown(VK_MENU);
  D->PressKey(VK_UP);
  D->KeyUp(VK_MENU);
  EXPECT_FALSE(Shown(d));
  EXPECT_EQ(d->ItemIndex(), 1);
}

// Typing with the popup open completes the text and moves the popup's
// highlight with it, so Enter takes the completed row and not the one the
// popup opened on.
TEST_F(MultiColumn, PopupHighlightFollowsCompletion) {
  auto* d = Make({"Appel\nrood", "Banaan\ngeel", "Kiwi\ngroen", "Mango\ngeel"});
  d->SetItemIndex(0);
  D->PressKey(VK_F4);
  ASSERT_TRUE(Shown(d));
  D->TypeText("ki");
  EXPECT_EQ(d->GetText(), "kiwi");
  EXPECT_EQ(d->ItemIndex(), 2);
  EXPECT_EQ(d->Grid()->Row(), 3) << "the highlight is on the completed row";
  D->PressKey(VK_RETURN);
  EXPECT_FALSE(Shown(d));
  EXPECT_EQ(d->ItemIndex(), 2);
  EXPECT_EQ(d->GetText(), "Kiwi");
}

// Column widths follow the popup's width with the rounding error carried
// on, so the columns fill it without a gap or a pixel too many.
TEST_F(MultiColumn, ColumnsFollowThePopupWidth) {
  auto* d = Make(Fruit());
  d->DropDownAutoWidth = false;
  d->SetDropDownWidth(202);
  D->PressKey(VK_F4);
  ASSERT_TRUE(Shown(d));
  TLorColGrid* g = d->Grid();
  EXPECT_EQ(d->DropDownForm()->Width(), 202);
  EXPECT_EQ(g->ColWidths(0), 100);
  EXPECT_EQ(g->ColWidths(1), 50);
  EXPECT_EQ(g->ColWidths(2), 50);
  D->PressKey(VK_ESCAPE);
  // 403 / 201: each width rounds down and the carried error stays below 1.
  d->SetDropDownWidth(403);
  D->Advance(300);
  D->PressKey(VK_F4);
  EXPECT_EQ(g->ColWidths(0), 200);
  EXPECT_EQ(g->ColWidths(1), 100);
  EXPECT_EQ(g->ColWidths(2), 100);
  EXPECT_EQ(d->Columns()->Items(0)->Width, 100) << "the columns' own widths stay";
}

// The popup in two looks: the chosen row and the header take each look's
// colours.
TEST_F(MultiColumn, PopupPixelsInTwoLooks) {
  auto* d = Make(Fruit());
  auto probe = [&](common::TQORStyle style, DWORD& header, DWORD& row, DWORD& plain) {
    d->SetComponentStyle(style);
    d->SetItemIndex(1);
    D->Advance(300);
    D->PressKey(VK_F4);
    EXPECT_TRUE(Shown(d));
    TLorColGrid* g = d->Grid();
    D->Flush();
    header = Pixel(g, 30, 12);
    row = Pixel(g, 30, g->CellRect(0, 2).Top + 4);
    plain = Pixel(g, 30, g->CellRect(0, 1).Top + 4);
    D->PressKey(VK_ESCAPE);
  };
  DWORD h1, r1, p1, h2, r2, p2;
  probe(common::tsOffice2003Blue, h1, r1, p1);
  probe(common::tsWindows7, h2, r2, p2);
  EXPECT_EQ(p1, 0xFFFFFFu) << "an unchosen row in its column's colour";
  EXPECT_EQ(p2, 0xFFFFFFu);
  EXPECT_NE(r1, 0xFFFFFFu);
  EXPECT_NE(r2, 0xFFFFFFu);
  EXPECT_NE(r1, r2) << "the chosen row in each look's selection colours";
  // Office 2003 blue: a dark blue header gradient; Windows 7: nearly white.
  EXPECT_LT(GetRValue(h1), 0xB0);
  EXPECT_GT(GetRValue(h2), 0xE0);
}

}  // namespace

#include "host/forms/ImgList.h"

namespace {

// A column of kind ctImage shows each row's picture of the image list
// before its text.
TEST_F(MultiColumn, ImageColumnShowsTheListPictures) {
  auto* d = Make({"Appel\nrood", "Peer\ngroen"});
  auto* images = New<TImageList>(Form);
  for (TColor c : {TColor(0x00C000), TColor(0xC00000)}) {
    TBitmap b;
    b.SetSize(16, 16);
    b.GetCanvas()->Brush->SetColor(c);
    b.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    images->Add(&b);
  }
  d->SetImages(images);
  d->Columns()->Items(0)->ColumnType = ctImage;
  d->Items()->Items(0)->ImageIndex = 1;
  D->PressKey(VK_F4);
  ASSERT_TRUE(Shown(d));
  TLorColGrid* g = d->Grid();
  D->Flush();
  const TRect r = g->CellRect(0, 1);
  EXPECT_EQ(Pixel(g, r.Left + 1 + 2 + 8, (r.Top + r.Bottom) / 2), 0xC00000u);
  const TRect r2 = g->CellRect(0, 2);
  EXPECT_NE(Pixel(g, r2.Left + 1 + 2 + 8, (r2.Top + r2.Bottom) / 2), 0x00C000u) << "no picture for index -1";
  EXPECT_NE(Pixel(g, g->CellRect(1, 1).Left + 10, (r.Top + r.Bottom) / 2), 0xC00000u) << "a text column";
  D->PressKey(VK_ESCAPE);
}

}  // namespace
