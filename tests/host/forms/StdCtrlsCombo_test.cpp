// The host list box and combo box on the headless display: selection that
// follows its item, the keyboard and the mouse, the notifications and the
// events they fire, the dropped list's placement and closing, typing ahead
// and completing, owner drawing.
#include <gtest/gtest.h>

#include "host/forms/StdCtrls.h"
#include "tests/support/HeadlessForm.h"

using namespace host;

namespace {

// The form's font is fixed, so item heights and the number of visible rows are the same on every
// run. OnClick records the ItemIndex at the moment each click event fires.
class ListBoxTest : public testsupport::THeadlessFormTest<> {
public:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 400, 300);
    Form->Font()->SetName("Arial");
    Form->Font()->SetHeight(-14);
    L = Add<TListBox>(10, 10, 150, 100);
    for (const char* s : {"appel", "banaan", "citroen", "dadel", "ei", "feijoa", "granaat", "hazelnoot"})
      L->Items()->Add(s);
    L->OnClick = [this](TObject*) { Events.push_back("click " + std::to_string(L->ItemIndex())); };
    ShowForm();
    L->SetFocus();
    Flush();
  }
  void Key(WORD vk, bool shift = false) {
    D->PressKey(vk, shift);
    Flush();
  }
  // The modifiers are held down around the click and released in reverse order, so the list box
  // sees Shift or Ctrl during the click. The click lands 5 pixels in, at the row's vertical
  // middle.
  void ClickRow(int row, TShiftState keys = 0) {
    if (keys & ssShift) D->KeyDown(VK_SHIFT);
    if (keys & ssCtrl) D->KeyDown(VK_CONTROL);
    TRect r = L->ItemRect(row);
    D->Click(L->Handle(), r.Left + 5, r.Top + r.Height() / 2);
    if (keys & ssCtrl) D->KeyUp(VK_CONTROL);
    if (keys & ssShift) D->KeyUp(VK_SHIFT);
    Flush();
  }
  TListBox* L = nullptr;
  std::vector<std::string> Events;
};

// Inserting before "dadel" moves the selection from 3 to 4, and deleting "appel" moves it back to
// 3. Deleting the selected item itself, or setting an index past the end, leaves no selection.
TEST_F(ListBoxTest, SelectionFollowsItsItemThroughInsertsAndDeletes) {
  L->SetItemIndex(3);   // dadel
  L->Items()->Insert(0, "aardbei");
  EXPECT_EQ(L->ItemIndex(), 4);
  L->Items()->Delete(1);
  EXPECT_EQ(L->ItemIndex(), 3);
  EXPECT_EQ(L->Items()->Get(L->ItemIndex()), "dadel");
  L->Items()->Delete(3);
  EXPECT_EQ(L->ItemIndex(), -1);
  L->SetItemIndex(99);
  EXPECT_EQ(L->ItemIndex(), -1);
  L->SetItemIndex(2);
  L->Items()->Clear();
  EXPECT_EQ(L->ItemIndex(), -1);
  EXPECT_EQ(L->Perform(LB_GETCOUNT), 0);
  // Setting the selection by code tells nobody.
  EXPECT_TRUE(Events.empty());
}

// The first Down selects 0 from no selection. End goes to the last item, 7, and Home goes back to
// 0. Typing "g" finds "granaat" at 6. The click lands on the top visible row, so the expected list
// ends with that row's index.
TEST_F(ListBoxTest, KeysAndClicksSelectAndFireOnClickOncePerChange) {
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_END);
  Key(VK_END);   // no change, no event
  Key(VK_HOME);
  D->TypeText("g");
  Flush();
  int row = L->TopIndex();
  ClickRow(row);
  EXPECT_EQ(Events, (std::vector<std::string>{"click 0", "click 1", "click 7", "click 0", "click 6",
                                              "click " + std::to_string(row)}));
  EXPECT_EQ(L->Perform(LB_GETCURSEL), row);
}

// Once End scrolls to the last item, the top index is the item count minus the visible rows.
// ItemAtPos with true gives -1 below the items; with false it gives 8, one past the last item.
TEST_F(ListBoxTest, ScrollingKeepsTheFocusedItemInViewAndItemAtPosFollows) {
  int rows = L->VisibleRows();
  ASSERT_LT(rows, 8);
  Key(VK_END);
  EXPECT_EQ(L->TopIndex(), 8 - rows);
  EXPECT_EQ(L->ItemAtPos(Point(5, 1), true), 8 - rows);
  EXPECT_EQ(L->ItemAtPos(Point(5, L->ClientHeight() + 50), true), -1);
  L->SetTopIndex(0);
  EXPECT_EQ(L->ItemAtPos(Point(5, L->ItemHeight() + 1), true), 1);
  EXPECT_EQ(L->ItemAtPos(Point(5, 8 * L->ItemHeight() + 1), false), 8);
  L->SetTopIndex(100);   // never past the last page
  EXPECT_EQ(L->TopIndex(), 8 - rows);
}

// The client width is the control's 150 pixels minus both edges, minus the bar while one is shown.
// Deleting down to exactly VisibleRows items removes the bar, and one more item brings it back.
TEST_F(ListBoxTest, TheBarShowsOnlyWhileItemsLieOutside) {
  const int edges = 2 * GetSystemMetrics(SM_CXEDGE);
  ASSERT_LT(L->VisibleRows(), 8);
  EXPECT_EQ(L->ClientWidth(), 150 - edges - GetSystemMetrics(SM_CXVSCROLL));
  while (L->Items()->Count() > L->VisibleRows()) L->Items()->Delete(0);
  Flush();
  EXPECT_EQ(L->ClientWidth(), 150 - edges) << "every item shows, yet the bar takes room";
  L->Items()->Add("ui");
  Flush();
  EXPECT_EQ(L->ClientWidth(), 150 - edges - GetSystemMetrics(SM_CXVSCROLL));
}

// A Shift-click from row 1 to row 3 selects rows 1 through 3, that is 3 items. A Ctrl-click
// toggles only row 2 off. A plain click leaves only the row clicked.
TEST_F(ListBoxTest, ExtendedMultipleSelectionTakesRangesAndToggles) {
  L->SetMultiSelect(true);
  ClickRow(1);
  ClickRow(3, ssShift);
  EXPECT_EQ(L->SelCount(), 3);
  ClickRow(2, ssCtrl);
  EXPECT_EQ(L->SelCount(), 2);
  EXPECT_TRUE(L->Selected(1));
  EXPECT_FALSE(L->Selected(2));
  EXPECT_TRUE(L->Selected(3));
  ClickRow(0);
  EXPECT_EQ(L->SelCount(), 1);
  L->Items()->Insert(0, "nieuw");   // the flags move with their items
  EXPECT_TRUE(L->Selected(1));
  EXPECT_FALSE(L->Selected(0));
}

// A partly visible row below the full ones is drawn too, hence VisibleRows + 1, capped at the 8
// items. The indexes assume drawing starts at item 0 in order. Item 2 also reports focus because
// SetUp gave the list box the focus.
TEST_F(ListBoxTest, OwnerDrawGetsEveryShownRowWithItsState) {
  std::vector<std::pair<int, TOwnerDrawState>> drawn;
  L->SetStyle(lbOwnerDrawFixed);
  L->OnDrawItem = [&](TWinControl*, int i, TRect, TOwnerDrawState st) { drawn.push_back({i, st}); };
  L->SetItemIndex(2);
  L->Repaint();
  Flush();
  ASSERT_EQ(int(drawn.size()), std::min(8, L->VisibleRows() + 1));
  EXPECT_EQ(drawn[2].second, TOwnerDrawState(odSelected | odFocused));
  EXPECT_EQ(drawn[1].second, 0u);
}

class ComboTest : public testsupport::THeadlessFormTest<> {
public:
  // formTop lets a test place the combo near the bottom of the screen. Each event is logged with
  // the text or index it sees when it fires.
  void Build(TComboBoxStyle style, int formTop = 100) {
    Form->SetBounds(100, formTop, 400, 200);
    Form->Font()->SetName("Arial");
    Form->Font()->SetHeight(-14);
    C = Add<TComboBox>(10, 10, 150, 24);
    C->SetStyle(style);
    for (const char* s : {"Amsterdam", "Arnhem", "Breda", "Delft", "Den Haag", "Utrecht"}) C->Items()->Add(s);
    C->OnChange = [this](TObject*) { Events.push_back("change " + C->GetText()); };
    C->OnClick = [this](TObject*) { Events.push_back("click " + std::to_string(C->ItemIndex())); };
    C->OnDropDown = [this](TObject*) { Events.push_back("dropdown"); };
    C->OnCloseUp = [this](TObject*) { Events.push_back("closeup"); };
    ShowForm();
    C->SetFocus();
    Flush();
  }
  void Key(WORD vk, bool shift = false) {
    D->PressKey(vk, shift);
    Flush();
  }
  TComboBox* C = nullptr;
  std::vector<std::string> Events;
};

// Down, Down and Up from no selection give 0, 1 and 0. Each change fires click and then change. A
// second "d" moves from "Delft" to "Den Haag". After the 1500 ms pause, "u" searches afresh and
// finds "Utrecht". SetText matches items without regard to case.
TEST_F(ComboTest, ListStyleArrowsSelectAndTypingFindsTheItem) {
  Build(csDropDownList);
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_UP);
  D->TypeText("d");
  Flush();
  D->TypeText("d");   // the same letter again: the next that begins with it
  Flush();
  D->Advance(1500);   // a pause starts a new search
  D->TypeText("u");
  Flush();
  EXPECT_EQ(C->GetText(), "Utrecht");
  EXPECT_EQ(Events, (std::vector<std::string>{"click 0", "change Amsterdam", "click 1", "change Arnhem",
                                              "click 0", "change Amsterdam", "click 3", "change Delft",
                                              "click 4", "change Den Haag", "click 5", "change Utrecht"}));
  // A text that is no item selects nothing in a list style.
  C->SetText("Zwolle");
  EXPECT_EQ(C->ItemIndex(), -1);
  C->SetText("breda");
  EXPECT_EQ(C->ItemIndex(), 2);
}

// While the list is dropped, the arrows move only its highlight, from 1 to 3. Return closes the
// list first and then commits, which gives the logged order. Escape closes without committing, so
// index 3 stays and no click or change is logged.
TEST_F(ComboTest, DroppedListMovesItsHighlightAndEnterChooses) {
  Build(csDropDownList);
  C->SetItemIndex(1);
  Key(VK_F4);
  ASSERT_TRUE(C->DroppedDown());
  ASSERT_TRUE(IsWindowVisible(C->ListHandle()));
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(C->ItemIndex(), 1);   // not yet chosen
  Key(VK_RETURN);
  EXPECT_FALSE(C->DroppedDown());
  EXPECT_FALSE(IsWindowVisible(C->ListHandle()));
  EXPECT_EQ(C->ItemIndex(), 3);
  EXPECT_EQ(Events, (std::vector<std::string>{"dropdown", "closeup", "click 3", "change Delft"}));
  Events.clear();
  D->KeyDown(VK_MENU);
  Key(VK_DOWN);
  D->KeyUp(VK_MENU);
  Flush();
  ASSERT_TRUE(C->DroppedDown());
  Key(VK_UP);
  Key(VK_ESCAPE);
  EXPECT_EQ(C->ItemIndex(), 3);
  EXPECT_EQ(Events, (std::vector<std::string>{"dropdown", "closeup"}));
}

// The y offset is 1 border pixel plus two rows plus half a row, the middle of the third row,
// "Breda". The move before the click brings the highlight there. A click elsewhere on the form
// only closes the list.
TEST_F(ComboTest, MouseChoosesFromTheListAndAClickOutsideClosesIt) {
  Build(csDropDownList);
  ClickOn(C);
  ASSERT_TRUE(C->DroppedDown());
  HWND list = C->ListHandle();
  int h = C->ItemHeight();
  D->MouseMove(list, 10, 1 + 2 * h + h / 2);
  D->Click(list, 10, 1 + 2 * h + h / 2);
  Flush();
  EXPECT_FALSE(C->DroppedDown());
  EXPECT_EQ(C->GetText(), "Breda");
  ClickOn(C);
  ASSERT_TRUE(C->DroppedDown());
  D->Click(Form->Handle(), 300, 150);
  Flush();
  EXPECT_FALSE(C->DroppedDown());
  EXPECT_EQ(C->GetText(), "Breda");
  // Losing the focus closes the list too.
  TEdit* other = Add<TEdit>(10, 100, 100, 24);
  Flush();
  Key(VK_F4);
  ASSERT_TRUE(C->DroppedDown());
  other->SetFocus();
  Flush();
  EXPECT_FALSE(C->DroppedDown());
}

// With the form's top 60 pixels above 1040, the bottom the test takes for the screen, the list has
// no room below. Its bottom therefore meets the combo's top. Its height is 6 rows plus 2 border
// pixels.
TEST_F(ComboTest, TheListOpensAboveWhenTheScreenEndsBelow) {
  Build(csDropDownList, 1040 - 60);
  Key(VK_F4);
  ASSERT_TRUE(C->DroppedDown());
  TRect combo, list;
  GetWindowRect(C->Handle(), &combo);
  GetWindowRect(C->ListHandle(), &list);
  EXPECT_EQ(list.Bottom, combo.Top);
  EXPECT_EQ(list.Height(), 6 * C->ItemHeight() + 2);
  Key(VK_ESCAPE);
  // Wider than the room to the right: it moves left to stay on the screen.
  Form->SetLeft(1920 - 200);
  Flush();
  C->Perform(CB_SETDROPPEDWIDTH, 400, 0);
  Key(VK_F4);
  GetWindowRect(C->ListHandle(), &list);
  EXPECT_EQ(list.Right, 1920);
  EXPECT_EQ(list.Width(), 400);
}

// The typed "de" is completed to "Delft" with the 3 added characters selected: 5 minus the 2
// typed. The next "n" then completes to "Den Haag". "x" matches no item, so the typed text stays
// and the selection goes to -1.
TEST_F(ComboTest, EditStyleCompletesTypedTextFromTheItems) {
  Build(csDropDown);
  C->SetText("");
  Events.clear();
  D->TypeText("de");
  Flush();
  EXPECT_EQ(C->GetText(), "Delft");
  EXPECT_EQ(C->SelStart(), 2);
  EXPECT_EQ(C->SelLength(), 3);
  EXPECT_EQ(C->ItemIndex(), 3);
  D->TypeText("n");
  Flush();
  EXPECT_EQ(C->GetText(), "Den Haag");
  D->TypeText("x");
  Flush();
  EXPECT_EQ(C->GetText(), "Denx");
  EXPECT_EQ(C->ItemIndex(), -1);
  ASSERT_FALSE(Events.empty());
  EXPECT_EQ(Events.back(), "change Denx");
  // Clearing the items keeps what the edit shows.
  C->Items()->Clear();
  EXPECT_EQ(C->GetText(), "Denx");
  EXPECT_EQ(C->Perform(CB_GETCOUNT), 0);
}

// In edit style the arrows select items and put each one's text into the edit, all of it selected:
// 6 characters for "Arnhem". CB_FINDSTRINGEXACT searches from the start and ignores case.
// CB_GETLBTEXT returns the copied length.
TEST_F(ComboTest, EditStyleArrowsPutTheItemIntoTheEdit) {
  Build(csDropDown);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(C->GetText(), "Arnhem");
  EXPECT_EQ(C->SelLength(), 6);
  EXPECT_EQ(C->Perform(CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("DELFT")), 3);
  char buf[32] = {};
  EXPECT_EQ(C->Perform(CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(buf)), 8);
  EXPECT_STREQ(buf, "Den Haag");
  C->Perform(CB_SETEDITSEL, 0, LPARAM(MakeLong(1, 3)));
  EXPECT_EQ(C->SelText(), "rn");
}

// Repainting the closed combo draws the edit part for the selected item 2, flagged odComboBoxEdit.
// Once the list is dropped, those edit-part draws are dropped from the log, leaving the six list
// rows, with item 2 selected and focused.
TEST_F(ComboTest, OwnerDrawDrawsTheEditPartAndTheListRows) {
  Build(csOwnerDrawFixed);
  std::vector<std::pair<int, TOwnerDrawState>> drawn;
  C->OnDrawItem = [&](TWinControl*, int i, TRect, TOwnerDrawState st) { drawn.push_back({i, st}); };
  C->SetItemIndex(2);
  C->Repaint();
  Flush();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().first, 2);
  EXPECT_TRUE(drawn.back().second & odComboBoxEdit);
  drawn.clear();
  Key(VK_F4);
  Flush();
  std::erase_if(drawn, [](auto& d) { return d.second & odComboBoxEdit; });
  ASSERT_EQ(drawn.size(), 6u);
  EXPECT_EQ(drawn[2].second, TOwnerDrawState(odSelected | odFocused));
}

}  // namespace
