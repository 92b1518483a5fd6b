/*
 * Drives TLorCustomItemSelector on a headless form and checks how it behaves. The tests cover
 * where cells land, how keys, the mouse, the scroll bar and typed text move the selection and the
 * hot item, and what two appearance looks paint. Every test builds its selector through Make. Make
 * fixes cells at 80 x 20 unless told not to, shows and focuses the selector, and records each
 * OnItemSelect sender in Selected, so a test clears Selected before the step it counts. Step
 * tables reset the index and scroll position before each key, so each row stands alone.
 */
#include "controls/dropdown/itemselector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace dropdown;

namespace {

class ItemSelector : public testsupport::THeadlessFormTest<> {
protected:
  // A selector of the given captions, cells of a fixed 80 x 20 so the
  // tables below do not hang on font metrics.
  TLorCustomItemSelector* Make(const std::vector<const char*>& captions, int height = 100, bool fixed = true) {
    auto* s = Add<TLorCustomItemSelector>(10, 10, 120, height);
    if (fixed) s->OnItemSize = [](TObject*, TSize& z) { z = TSize{80, 20}; };
    for (const char* c : captions) s->Items()->Add()->SetCaption(c);
    // The cells are laid out once every caption is in. The select handler is set only afterwards,
    // so building the selector puts nothing into Selected.
    s->UpdateSelectorPanel();
    s->OnItemSelect = [this](TObject* sender) { Selected.push_back(sender); };
    ShowForm();
    s->SetFocus();
    D->Flush();
    return s;
  }
  // Senders of OnItemSelect in order; tests clear it before the step they count.
  std::vector<TObject*> Selected;
};

std::vector<const char*> Twelve() {
  return {"Een", "Twee", "Drie", "Vier", "Vijf", "Zes", "Zeven", "Acht", "Negen", "Tien", "Elf", "Twaalf"};
}

// The cells start 2 pixels in. With two columns, item 1 sits one cell right of item 0 and item 2
// wraps to the second row, so the panel needs 2 + 2 x 80 + 2 = 164 by 2 + 2 x 20 + 2 = 44. A
// selector with no items still reports 100 x 50.
TEST_F(ItemSelector, LayoutOfCellsAndEmptyPanel) {
  auto* empty = Add<TLorCustomItemSelector>(0, 0, 50, 50);
  TSize s{};
  empty->GetItemPanelSize(s);
  EXPECT_EQ(s.cx, 100);
  EXPECT_EQ(s.cy, 50);

  auto* sel = Make({"a", "b", "c"});
  sel->SetColumns(2);
  EXPECT_EQ(sel->Items()->Items(0)->ItemRect, Rect(2, 2, 82, 22));
  EXPECT_EQ(sel->Items()->Items(1)->ItemRect, Rect(82, 2, 162, 22));
  EXPECT_EQ(sel->Items()->Items(2)->ItemRect, Rect(2, 22, 82, 42));
  sel->GetItemPanelSize(s);
  EXPECT_EQ(s.cx, 2 + 160 + 2);
  EXPECT_EQ(s.cy, 2 + 40 + 2);
  // The panel class is only made as part of a selector; building one on its own throws.
  EXPECT_THROW(New<TCustomItemSelector>(Form), Exception) << "a panel outside a selector";
}

// Measured cells: the caption width grows the cell, the colour box is in it.
TEST_F(ItemSelector, MeasuredCellHoldsBoxGapAndCaption) {
  // No OnItemSize handler is set here, so the cells are measured from the captions; the second
  // caption carries markup.
  auto* sel = Make({"Rood", "<b>Blauw</b>"}, 100, false);
  sel->SetSelectorType(stColor);
  const TRect r = sel->Items()->Items(0)->ItemRect;
  EXPECT_EQ(r.Left, 2);
  EXPECT_GT(r.Width(), 4 + 14 + 4 + 4 + 4) << "offsets, box, gap, some text, 4 spare";
  EXPECT_GE(r.Height(), 14 + 8);
  // Measured cells stack in one column, so item 1 starts where item 0 ends.
  EXPECT_EQ(sel->Items()->Items(1)->ItemRect.Top, r.Bottom);
}

TEST_F(ItemSelector, KeysStepTheSelectionAndScrollItIntoView) {
  auto* sel = Make(Twelve());
  // Five 20 pixel rows fit in the 100 pixel selector, and that is the page that Page Down and Page
  // Up step by.
  ASSERT_EQ(sel->GetVisibleItemCount(), 5);
  struct Step {
    int From;
    WORD Key;
    int Want;
    int WantScroll;  // -1: not checked
  } steps[] = {
      {-1, VK_DOWN, 0, 0},   {-1, VK_LEFT, 0, 0},   {-1, VK_HOME, 0, 0},   {4, VK_DOWN, 5, 22},
      {5, VK_NEXT, 10, 122}, {10, VK_NEXT, 11, 142}, {7, VK_PRIOR, 2, 0}, {3, VK_PRIOR, 0, 0},
      {0, VK_UP, 0, 0},      {11, VK_RIGHT, 11, -1}, {6, VK_END, 11, 142}, {11, VK_HOME, 0, 0},
      {3, VK_RIGHT, 4, -1},  {3, VK_LEFT, 2, -1},
  };
  // Each step starts from From with the scroll at 0. The wanted scroll brings the new item's
  // bottom to the bottom of the 100 pixel view. Item 5 ends at 2 + 6 x 20 = 122, so the scroll is
  // 122 - 100 = 22; item 10 gives 222 - 100 = 122, and item 11 gives 142, the furthest. Page Down
  // from 5 lands on 10 and from 10 clamps at 11; Page Up from 7 lands on 2 and from 3 clamps at 0.
  for (const Step& s : steps) {
    sel->SetItemIndex(s.From);
    // From -1 the panel's index is cleared too, so each start key (Down, Left, Home) picks item 0.
    if (s.From < 0) sel->Panel()->SetItemIndex(-1);
    sel->SetScrollPos(0);
    Selected.clear();
    D->PressKey(s.Key);
    EXPECT_EQ(sel->GetItemIndex(), s.Want) << "from " << s.From << " key " << s.Key;
    if (s.WantScroll >= 0) EXPECT_EQ(sel->ScrollPos(), s.WantScroll) << "from " << s.From << " key " << s.Key;
    // A key that leaves the index where it was is not checked for events.
    if (s.Want != s.From) {
      ASSERT_EQ(Selected.size(), 1u) << "from " << s.From << " key " << s.Key;
      EXPECT_EQ(Selected[0], sel) << "the scrolling window reports";
    }
  }
  // The form's own key handler comes first and may take the key.
  sel->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
    // Setting the key to 0 takes Home away, so the selector keeps item 2.
    if (key == VK_HOME) key = 0;
  };
  D->PressKey(VK_HOME);
  EXPECT_EQ(sel->GetItemIndex(), 2) << "where the last step left it";
  sel->OnKeyDown = nullptr;
  // Two columns: up and down move a row.
  sel->SetColumns(2);
  sel->SetItemIndex(3);
  D->PressKey(VK_DOWN);
  EXPECT_EQ(sel->GetItemIndex(), 5);
  D->PressKey(VK_UP);
  D->PressKey(VK_UP);
  EXPECT_EQ(sel->GetItemIndex(), 1);
}

TEST_F(ItemSelector, ScrollBarFollowsTheListAndTheListTheThumb) {
  auto* few = Make({"a", "b"});
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  // Two rows fit without scrolling, so no scroll bar shows; this selector is freed before the next
  // one is made.
  EXPECT_EQ(few->VertScrollBarVisible(), false);
  Free(few);
  auto* sel = Make(Twelve());
  ASSERT_TRUE(sel->VertScrollBarVisible());
  // End selects item 11 and scrolls to 142. The range maximum, 243, is one less than the 244 pixel
  // panel (2 + 12 x 20 + 2), and the panel moves up by the scroll position.
  D->PressKey(VK_END);
  ASSERT_TRUE(GetScrollInfo(sel->Handle(), SB_VERT, &si));
  EXPECT_EQ(si.nPos, 142);
  EXPECT_EQ(si.nMax, 243);
  EXPECT_EQ(sel->Panel()->Top(), -142);
  // A page up moves 100 pixels (142 to 42) and a line up moves 20 (42 to 22).
  SendMessage(sel->Handle(), WM_VSCROLL, SB_PAGEUP, 0);
  EXPECT_EQ(sel->ScrollPos(), 42);
  SendMessage(sel->Handle(), WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(sel->ScrollPos(), 22);
  // The thumb position travels in the high word of wParam, and the panel follows it to -100.
  SendMessage(sel->Handle(), WM_VSCROLL, WPARAM(SB_THUMBPOSITION | (100 << 16)), 0);
  EXPECT_EQ(sel->ScrollPos(), 100);
  EXPECT_EQ(sel->Panel()->Top(), -100);
  D->Flush();
  // The saved picture is for a person to look at; the pixel check below is the assertion.
  ASSERT_TRUE(D->SavePng(Form->Handle(), ::testing::TempDir() + "itemselector_scrolled.png"));
  EXPECT_EQ(Pixel(sel->Panel(), 1, 150), ColorToRGB(clWindow)) << "the scrolled panel paints";
}

TEST_F(ItemSelector, IndexAtOrPastTheCountStoresAndFiresNothing) {
  auto* sel = Make({"a", "b", "c"});
  sel->SetItemIndex(1);
  Selected.clear();
  // Indices 3 and 40 are at or past the count of 3, so the index stays 1 and nothing is reported.
  sel->SetItemIndex(3);
  sel->SetItemIndex(40);
  EXPECT_EQ(sel->GetItemIndex(), 1);
  EXPECT_TRUE(Selected.empty());
  sel->SetItemIndex(1);
  EXPECT_EQ(Selected.size(), 1u) << "the same item again is reported again";
  // A disabled item refuses selection by index as well.
  sel->Items()->Items(2)->Enabled = false;
  sel->SetItemIndex(2);
  EXPECT_EQ(sel->GetItemIndex(), 1) << "a disabled item is not selected";
}

TEST_F(ItemSelector, TypeAheadCollectsCharactersForHalfASecondFromTheFirst) {
  auto* sel = Make({"Apple", "<b>Abacus</b>", "Banana", "  Bessen", "Cherry"});
  struct Step {
    const char* Type;  // nullptr: only the clock moves
    int AdvanceAfter;
    int Want;
    const char* Lookup;
  } steps[] = {
      {"a", 300, 0, "A"},          // Apple
      {"b", 150, 1, "AB"},         // joins: Abacus, markup stripped
      {nullptr, 50, 1, ""},        // 500 ms after the first key: gone
      {"B", 0, 2, "B"},            // Shift adds nothing of its own
      {"e", 0, 3, "BE"},           // leading blanks trimmed
      {"x", 499, 3, "BEX"},        // nothing matches: the selection stays
      {nullptr, 1, 3, ""},
      {"c", 0, 4, "C"},
  };
  // Typed steps check the lookup text straight after the key; clock steps check it after the clock
  // moves. Trace: a at 0 ms, then b at 300 joins it; the clock step at 450 still sees AB, and at
  // 500 the text is cleared. B at 500 starts again, e joins it, and x makes BEX, which matches
  // nothing. At 1000 ms, 499 + 1 later, the text is cleared again, and c starts a new search.
  for (const Step& s : steps) {
    if (s.Type) {
      D->TypeText(s.Type);
      EXPECT_EQ(sel->LookupText(), s.Lookup) << s.Type;
    }
    EXPECT_EQ(sel->GetItemIndex(), s.Want) << (s.Type ? s.Type : "(clock)");
    D->Advance(s.AdvanceAfter);
    if (!s.Type) EXPECT_EQ(sel->LookupText(), s.Lookup) << "(clock)";
  }
  // LookupItem compares its argument as given, so lower-case text finds nothing where AB finds an
  // item, and empty text finds nothing.
  EXPECT_FALSE(sel->LookupItem("ab")) << "the lookup text itself is not upper-cased";
  EXPECT_TRUE(sel->LookupItem("AB"));
  EXPECT_FALSE(sel->LookupItem(""));
}

TEST_F(ItemSelector, MouseSelectsAndHovers) {
  auto* sel = Make({"a", "b", "c"});
  sel->Items()->Items(2)->Enabled = false;
  sel->Items()->Items(2)->Hint = "niet te kiezen";
  HWND panel = sel->Panel()->Handle();
  // Cells are 20 high from y = 2. So y = 30 is item 1, y = 10 is item 0, y = 50 is the disabled
  // item 2, and y = 70 is below every cell.
  D->Click(panel, 10, 30);
  EXPECT_EQ(sel->GetItemIndex(), 1);
  ASSERT_EQ(Selected.size(), 1u);
  EXPECT_EQ(Selected[0], sel);
  D->MouseMove(panel, 10, 10);
  EXPECT_EQ(sel->GetItemHot(), 0);
  // The click on the disabled item also leaves the mouse over it, which the hot and hint checks
  // below rely on.
  D->Click(panel, 10, 50);
  EXPECT_EQ(sel->GetItemIndex(), 1) << "a disabled item is not chosen";
  EXPECT_EQ(sel->GetItemHot(), -1) << "hovering a disabled item clears the hot item";
  EXPECT_EQ(sel->Panel()->Hint, "niet te kiezen") << "but shows its hint";
  D->MouseMove(panel, 10, 70);
  EXPECT_EQ(sel->GetItemHot(), -1);
}

TEST_F(ItemSelector, HotStepsAndItemChangesLayOutAnew) {
  auto* sel = Make({"a", "b", "c"});
  // HotNext from no hot item gives 0 and stops at the last item; HotPrevious steps back. Neither
  // changes the index or fires OnItemSelect.
  sel->HotNext();
  EXPECT_EQ(sel->GetItemHot(), 0) << "from none, the first";
  sel->HotNext();
  sel->HotNext();
  sel->HotNext();
  EXPECT_EQ(sel->GetItemHot(), 2) << "stops at the last";
  sel->HotPrevious();
  EXPECT_EQ(sel->GetItemHot(), 1);
  EXPECT_EQ(sel->GetItemIndex(), -1) << "hot is not selected";
  EXPECT_TRUE(Selected.empty());

  // With OnItemSize cleared, the next layout measures captions, so the long caption widens every
  // cell and the panel.
  sel->OnItemSize = nullptr;
  sel->Items()->Items(1)->SetCaption("Een veel langer opschrift dan de rest");
  EXPECT_GT(sel->Panel()->Width(), 150) << "a changed caption lays the cells out anew";
  EXPECT_EQ(sel->Items()->Items(0)->ItemRect.Width(), sel->Items()->Items(1)->ItemRect.Width())
      << "one size for all cells";
  EXPECT_EQ(sel->GetItemHot(), -1) << "the layout clears the hot item";

  // Assign copies caption, colour and hint from item 0 onto the new item.
  TSelectorItem* copy = sel->Items()->Add();
  sel->Items()->Items(0)->Hint = "tip";
  sel->Items()->Items(0)->SetColor(clRed);
  copy->Assign(sel->Items()->Items(0));
  EXPECT_EQ(copy->GetCaption(), "a");
  EXPECT_EQ(copy->GetColor(), clRed);
  EXPECT_EQ(copy->Hint, "tip");
}

TEST_F(ItemSelector, LooksSetTheirColours) {
  // An appearance made without an owner starts in the Office 2007 look with Tahoma. Each named
  // look rewrites its colours when set, while scCustom keeps a colour set by hand. b's hand-set
  // selected text colour survives the Vista look and comes across with Assign.
  TItemAppearance a(nullptr);
  EXPECT_EQ(a.ColorStyle(), scOffice2007);
  EXPECT_EQ(a.Font()->GetName(), "Tahoma");
  a.SetColorStyle(scWindows7);
  EXPECT_EQ(a.ColorMirrorHot, clNone);
  EXPECT_EQ(a.BorderColor, TColor(0xCEA27D));
  a.SetColorStyle(scOffice2007);
  EXPECT_EQ(a.ColorMirrorHot, TColor(0x58D4FC));
  a.SetColorStyle(scCustom);
  a.ColorHot = 0x123456;
  a.SetColorStyle(scCustom);
  EXPECT_EQ(a.ColorHot, TColor(0x123456));
  TItemAppearance b(nullptr);
  b.ColorSelectedText = clRed;
  b.SetColorStyle(scWindowsVista);
  a.Assign(&b);
  EXPECT_EQ(a.ColorSelected, TColor(0xFAEEDE));
  EXPECT_EQ(a.ColorSelectedText, clRed);
}

// Where the colour box lands in an 80 x 40 cell (contents 72 x 32 from
// (6, 6)) for each caption place, with and without a caption.
TEST_F(ItemSelector, ColourBoxPlacedByTheLayout) {
  struct Case {
    TItemLayout Layout;
    const char* Caption;
    int BoxX, BoxY;  // the box's top-left corner in the panel
  } cases[] = {
      {ilCaptionRight, "Rood", 6, 6},  {ilCaptionRight, "", 6, 6},   {ilCaptionLeft, "", 6, 6},
      {ilCaptionTop, "", 35, 15},      {ilCaptionBottom, "", 35, 15}, {ilCaptionBottom, "Rood", 35, 6},
  };
  // A fresh selector is made for each case. With a 14 pixel box, centring it in 72 x 32 from (6,
  // 6) puts it at 6 + (72 - 14) / 2 = 35 and 6 + (32 - 14) / 2 = 15. A caption below moves the box
  // to the top of the contents.
  for (const Case& c : cases) {
    auto* sel = Make({c.Caption});
    sel->OnItemSize = [](TObject*, TSize& z) { z = TSize{80, 40}; };
    sel->SetSelectorType(stColor);
    sel->SetItemLayout(c.Layout);
    sel->Items()->Items(0)->SetColor(clRed);
    D->Flush();
    const auto where = ::testing::Message() << "layout " << c.Layout << " caption '" << c.Caption << "'";
    // Three pixels are checked per case: the black frame at the box's corner, red 7 pixels in, and
    // the window colour just left of the frame.
    EXPECT_EQ(Pixel(sel->Panel(), c.BoxX, c.BoxY), ColorToRGB(clBlack)) << where;
    EXPECT_EQ(Pixel(sel->Panel(), c.BoxX + 7, c.BoxY + 7), ColorToRGB(clRed)) << where;
    EXPECT_EQ(Pixel(sel->Panel(), c.BoxX - 1, c.BoxY + 7), ColorToRGB(clWindow)) << where;
    Free(sel);
  }
  // A caption above pushes the box down by its height and the gap.
  auto* sel = Make({"Rood"});
  sel->OnItemSize = [](TObject*, TSize& z) { z = TSize{80, 40}; };
  sel->SetSelectorType(stColor);
  sel->SetItemLayout(ilCaptionTop);
  sel->Items()->Items(0)->SetColor(clRed);
  D->Flush();
  // With the caption on top, the box's column shows window colour near the top of the contents and
  // red at y = 36, lower than the 15 it takes without a caption.
  EXPECT_EQ(Pixel(sel->Panel(), 35 + 7, 6 + 2), ColorToRGB(clWindow));
  EXPECT_EQ(Pixel(sel->Panel(), 35 + 7, 36), ColorToRGB(clRed));
}

// Both looks on the headless display: the selected cell's outline and its
// gradient, a plain cell in the window colour, and the colour boxes.
TEST_F(ItemSelector, PaintsSelectedHotAndPlainCellsInTwoLooks) {
  for (TSelectionColorStyle look : {scOffice2007, scWindows7}) {
    auto* sel = Make({"Rood", "Groen", "Blauw"});
    sel->SetSelectorType(stColor);
    sel->Items()->Items(0)->SetColor(clRed);
    sel->Items()->Items(1)->SetColor(clLime);
    sel->Items()->Items(2)->SetColor(clBlue);
    sel->ItemAppearance()->SetColorStyle(look);
    // Item 1 is selected, and the mouse at (60, 50) makes item 2 hot, since y = 50 falls in its
    // cell from 42 to 62.
    sel->SetItemIndex(1);
    D->MouseMove(sel->Panel()->Handle(), 60, 50);
    sel->Invalidate();
    D->Flush();
    const std::string png = ::testing::TempDir() + "itemselector_" + std::to_string(int(look)) + ".png";
    ASSERT_TRUE(D->SavePng(Form->Handle(), png));
    TItemAppearance* a = sel->ItemAppearance();
    TCustomItemSelector* p = sel->Panel();
    const TRect r0 = sel->Items()->Items(0)->ItemRect, r1 = sel->Items()->Items(1)->ItemRect;
    const TRect r2 = sel->Items()->Items(2)->ItemRect;
    // The colour box sits 4 pixels into each cell, so its centre is 4 + 7 in.
    EXPECT_EQ(Pixel(p, r0.Left + 4 + 7, r0.Top + 4 + 7), ColorToRGB(clRed)) << "box inside";
    EXPECT_EQ(Pixel(p, r0.Left + 4, r0.Top + 4), ColorToRGB(clBlack)) << "box frame";
    EXPECT_EQ(Pixel(p, r0.Right - 2, r0.Top + 1), ColorToRGB(clWindow)) << "plain cell";
    EXPECT_EQ(Pixel(p, r1.Left + 4 + 7, r1.Top + 4 + 7), ColorToRGB(clLime));
    // The selected cell and the hot cell both draw their outline in the BorderColor of the look in
    // force.
    EXPECT_EQ(Pixel(p, r1.Left, r1.Top + 10), ColorToRGB(a->BorderColor)) << "selected outline, look " << look;
    EXPECT_EQ(Pixel(p, r2.Left, r2.Top + 10), ColorToRGB(a->BorderColor)) << "hot outline, look " << look;
    EXPECT_NE(Pixel(p, r1.Right - 3, r1.Top + 3), ColorToRGB(clWindow)) << "selected gradient";
    Free(sel);
    Selected.clear();
  }
}

}  // namespace
