/*
 * Tests a colour list and a colour picker drop-down. The first tests use the list alone:
 * AddDefaultColors appends named entries, SelectedColorText turns a selection style, an index and
 * a colour into shown text, and entries report their changes to the list's OnChange. The
 * ColorPicker fixture then puts the picker on a headless form and drives it by keys, wheel, mouse
 * and the fake clock. Each test checks the chosen index, colour and text, and whether the popup is
 * shown.
 */
#include <gtest/gtest.h>

#include "controls/dropdown/dezarevededodaziroviduitems.h"

using namespace host;
using namespace dropdown;

namespace {

TEST(ColorItems, DefaultColorsAppendInOrder) {
  TColorItems colors(nullptr);
  colors.Add()->SetCaption("Eigen");
  AddDefaultColors(&colors);
  // One caption added by hand plus the appended defaults gives 17, so the defaults are 16 entries
  // starting at index 1.
  ASSERT_EQ(colors.Count(), 17) << "appended, not replacing";
  EXPECT_EQ(colors.Items(1)->GetCaption(), "Black");
  EXPECT_EQ(colors.Items(3)->GetCaption(), "Green");
  EXPECT_EQ(colors.Items(3)->GetColor(), 0x008000);
  EXPECT_EQ(colors.Items(10)->GetCaption(), "Red");
  EXPECT_EQ(colors.Items(10)->GetColor(), 0x0000FF);
  EXPECT_EQ(colors.Items(16)->GetCaption(), "White");
  EXPECT_EQ(colors.Items(0)->GetColor(), clNone) << "a new entry has no colour";
}

// csList with an index inside the list takes the entry's caption whatever the form; any other
// style, or index -1, formats the colour itself, so csDiscrete with index 9 still gives the value.
TEST(ColorItems, SelectedColorTextByStyleAndForm) {
  TColorItems colors(nullptr);
  AddDefaultColors(&colors);
  struct Case {
    TColorSelectionStyle Style;
    int Index;
    TColor Color;
    TColorValueText Form;
    const char* Want;
  } cases[] = {
      {csList, 9, 0x0000FF, cvtHTML, "Red"},           // the list entry's name wins
      {csList, -1, 0x0000FF, cvtHTML, "#FF0000"},
      {csList, 99, 0x0000FF, cvtNone, ""},             // an index past the list names nothing
      {csDiscrete, 9, 0x0000FF, cvtWebName, "#FF0000"},  // other styles show the value
      {csColorCube, -1, 0x0000FF, cvtHex, "0000FF"},
      {csSpectrum, -1, 0x0000FF, cvtRGB, "Red:255,Green:0,Blue:0"},
      {csDiscrete, -1, clNone, cvtHTML, ""},
      {csDiscrete, -1, clNone, cvtRGB, ""},
      {csDiscrete, -1, static_cast<TColor>(0x8000000F), cvtHex, "8000000F"},
  };
  for (const Case& c : cases) {
    // Three cases want empty text and share that trace label, so a failure among them is told
    // apart only by the printed values.
    SCOPED_TRACE(c.Want);
    EXPECT_EQ(SelectedColorText(c.Style, c.Index, &colors, c.Color, c.Form), c.Want);
  }
}

// Four writes follow, and the count of 2 is met only if two of them raise no notice.
TEST(ColorItems, ChangeNoticeAndAssign) {
  TColorItems colors(nullptr);
  int changes = 0;
  colors.OnChange = [&](TObject*) { ++changes; };
  TColorItem* a = colors.Add();
  // Reset after Add, so only the writes below are counted, whatever Add itself reported.
  changes = 0;
  a->SetColor(0x123456);
  a->SetColor(0x123456);
  a->SetCaption("x");
  a->Hint = "h";
  EXPECT_EQ(changes, 2);
  TColorItem* b = colors.Add();
  // Assign must copy colour, caption and the Hint field from a into another entry of the same
  // list.
  b->Assign(a);
  EXPECT_EQ(b->GetColor(), 0x123456);
  EXPECT_EQ(b->GetCaption(), "x");
  EXPECT_EQ(b->Hint, "h");
}

}  // namespace

// ---- the picker on the headless display ------------------------------------------------

#include "controls/dropdown/dezarevededodazirovidu.h"
#include "tests/support/HeadlessForm.h"

namespace {

class ColorPicker : public testsupport::THeadlessFormTest<> {
protected:
  // Adds the picker with the default colours and the given style, and counts OnSelect into
  // Selects. It shows the form and focuses the picker so that keys pressed later reach it.
  TDezAreveDedodaZiroVidu* Make(TColorSelectionStyle style = csList) {
    Form->SetBounds(50, 50, 500, 400);
    auto* p = Add<TDezAreveDedodaZiroVidu>(20, 20, 160, 24);
    p->AddDefaultColors();
    p->SetColorSelectionStyle(style);
    p->OnSelect = [this](TObject*) { ++Selects; };
    ShowForm();
    p->SetFocus();
    D->Flush();
    return p;
  }
  bool Shown(TDezAreveDedodaZiroVidu* p) {
    // HandleAllocated is tested first, so a popup that was never created counts as hidden.
    return p->DropDownForm()->HandleAllocated() && IsWindowVisible(p->DropDownForm()->Handle());
  }
  void Open(TDezAreveDedodaZiroVidu* p) {
    // Spaces each opening 300 ms further on the fake clock before F4 asks for the popup; the
    // assertion stops the test if it does not show.
    D->Advance(300);
    D->PressKey(VK_F4);
    ASSERT_TRUE(Shown(p));
  }
  int Selects = 0;
};

TEST_F(ColorPicker, CreatedAtRunTimeWithoutColours) {
  auto* p = Add<TDezAreveDedodaZiroVidu>(0, 0, 100, 24);
  ShowForm();
  EXPECT_EQ(p->Colors()->Count(), 0);
  EXPECT_EQ(p->SelectedColor(), clNone);
  EXPECT_EQ(p->ItemIndex(), -1);
  EXPECT_FALSE(p->EditorEnabled());
  EXPECT_FALSE(p->DropDownHeader()->GetVisible());
}

TEST_F(ColorPicker, ListKeysWithThePopupOpen) {
  auto* p = Make();
  p->SetItemIndex(4);
  Selects = 0;
  Open(p);
  struct Step {
    WORD Key;
    int Want;
    const char* Text;
  } steps[] = {
      {VK_DOWN, 5, "Purple"}, {VK_UP, 4, "Navy"}, {VK_RIGHT, 5, "Purple"}, {VK_LEFT, 4, "Navy"},
      {VK_END, 15, "White"},  {VK_HOME, 0, "Black"}, {VK_UP, 0, "Black"},
  };
  // With the popup open, Left and Right step like Up and Down, and Up at index 0 stays at 0.
  for (const Step& s : steps) {
    D->PressKey(s.Key);
    EXPECT_EQ(p->ItemIndex(), s.Want) << s.Key;
    EXPECT_EQ(p->GetSelectedColorText(), s.Text);
    EXPECT_TRUE(Shown(p)) << "stepping keeps the popup open";
  }
  // The page size is read from the list panel rather than written as a number; Page Down from 0
  // lands on it.
  const int page = p->ListPanel()->GetVisibleItemCount();
  ASSERT_GT(page, 0);
  D->PressKey(VK_NEXT);
  EXPECT_EQ(p->ItemIndex(), page);
  D->PressKey(VK_PRIOR);
  EXPECT_EQ(p->ItemIndex(), 0);
  D->PressKey(VK_DOWN);
  D->PressKey(VK_DOWN);
  EXPECT_EQ(p->SelectedColor(), 0x008000);
  // Stepping had reached index 2, yet Escape brings back index 4 and that entry's colour.
  D->PressKey(VK_ESCAPE);
  EXPECT_FALSE(Shown(p));
  EXPECT_EQ(p->ItemIndex(), 4) << "Escape gives back the entry chosen at opening";
  EXPECT_EQ(p->SelectedColor(), 0x800000);

  Open(p);
  D->PressKey(VK_DOWN);
  // Reopened at 4, Down then Enter keeps index 5, unlike Escape.
  D->PressKey(VK_RETURN);
  EXPECT_FALSE(Shown(p));
  EXPECT_EQ(p->ItemIndex(), 5);
  EXPECT_EQ(p->SelectedColor(), 0x800080);
}

// A colour that is no entry of the list has index -1; stepping through the
// list and cancelling must bring that colour back, not keep the last entry.
TEST_F(ColorPicker, CancelRestoresAColourOutsideTheList) {
  auto* p = Make();
  p->SetSelectedColor(0x123456);
  ASSERT_EQ(p->ItemIndex(), -1);
  Open(p);
  // Two Downs from index -1 reach index 1: the first Down lands on entry 0.
  D->PressKey(VK_DOWN);
  D->PressKey(VK_DOWN);
  EXPECT_EQ(p->GetSelectedColorText(), "Maroon");
  D->PressKey(VK_ESCAPE);
  EXPECT_EQ(p->ItemIndex(), -1);
  EXPECT_EQ(p->SelectedColor(), 0x123456);
}

TEST_F(ColorPicker, ListKeysAndWheelWithThePopupClosed) {
  auto* p = Make();
  struct Step {
    int From;
    WORD Key;
    int Want;
  } steps[] = {{-1, VK_DOWN, 0}, {3, VK_DOWN, 4}, {15, VK_DOWN, 15}, {3, VK_UP, 2}, {0, VK_UP, 0},
               {-1, VK_UP, 0},   {7, VK_END, 15}, {7, VK_HOME, 0},   {7, VK_LEFT, 7}, {7, VK_RIGHT, 7}};
  // The popup is closed here: Down and Up stop at the ends and go to 0 from -1, End and Home jump
  // to 15 and 0, and Left and Right change nothing.
  for (const Step& s : steps) {
    p->SetItemIndex(s.From);
    D->PressKey(s.Key);
    EXPECT_EQ(p->ItemIndex(), s.Want) << "from " << s.From << " key " << s.Key;
    EXPECT_FALSE(Shown(p));
  }
  p->SetItemIndex(3);
  // A negative wheel delta steps to the next entry, a positive one steps back.
  D->Wheel(p->Handle(), 10, 10, -120);
  EXPECT_EQ(p->ItemIndex(), 4) << "wheel down is next";
  D->Wheel(p->Handle(), 10, 10, 120);
  EXPECT_EQ(p->ItemIndex(), 3);
  const int selects = Selects;
  const TColor chosen = p->SelectedColor();
  // Index 16 equals the count of 16 entries, so the call is refused and index, colour and OnSelect
  // count all stay.
  p->SetItemIndex(16);
  EXPECT_EQ(p->ItemIndex(), 3) << "at or past the count: nothing";
  EXPECT_EQ(p->SelectedColor(), chosen);
  EXPECT_EQ(Selects, selects) << "and no OnSelect";
}

// The lookup text lives 500 ms from its first key, on typed characters only.
TEST_F(ColorPicker, TypeAheadOnTheFakeClock) {
  auto* p = Make();
  D->TypeText("g");
  EXPECT_EQ(p->GetSelectedColorText(), "Green") << "Green comes before Gray";
  // Timeline: g at 0 ms, r at 200 and a at 400 build one lookup that finds Gray; b at 500 starts a
  // new one, lu at 900 joins it, and l at 1000 starts over.
  D->Advance(200);
  D->TypeText("r");
  D->Advance(200);
  D->TypeText("a");
  EXPECT_EQ(p->GetSelectedColorText(), "Gray");
  D->Advance(100);   // 500 ms after the g: the lookup text is gone
  D->TypeText("b");
  EXPECT_EQ(p->GetSelectedColorText(), "Black");
  D->Advance(400);
  D->TypeText("lu");
  EXPECT_EQ(p->GetSelectedColorText(), "Blue") << "400 ms after the b: one lookup text";
  D->Advance(100);
  D->TypeText("l");
  EXPECT_EQ(p->GetSelectedColorText(), "Lime") << "the b's 500 ms are over, even 100 ms after the last key";
  D->Advance(600);
  // Shift alone adds no character, so the r typed 600 ms later starts a fresh lookup.
  D->PressKey(VK_SHIFT);
  D->TypeText("r");
  EXPECT_EQ(p->GetSelectedColorText(), "Red") << "Shift typed nothing into the lookup";
  EXPECT_FALSE(Shown(p));
}

TEST_F(ColorPicker, MouseChoiceInTheList) {
  auto* p = Make();
  Open(p);
  TCustomItemSelector* panel = p->ListPanel()->Panel();
  const TRect r = p->ListPanel()->Items()->Items(3)->ItemRect;
  // A single click at the middle of entry 3 both chooses the entry and closes the popup.
  D->Click(panel->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  EXPECT_FALSE(Shown(p));
  EXPECT_EQ(p->ItemIndex(), 3);
  EXPECT_EQ(p->SelectedColor(), 0x008080);
  // At least one OnSelect is required; more than one is allowed.
  EXPECT_GE(Selects, 1);
}

// The colour boxes: Down moves from box 3 to 13 and keeps the popup open;
// Escape gives back the colour the popup opened with.
TEST_F(ColorPicker, ColourBoxesStepAndCancel) {
  auto* p = Make(csDiscrete);
  TCustomColorSelector* boxes = p->ColorBoxPanel();
  ASSERT_NE(boxes, nullptr);
  // Setting the picker to box 3's colour makes the boxes open with index 3 chosen.
  p->SetSelectedColor(boxes->Items()->Items(3)->GetColor());
  Open(p);
  EXPECT_EQ(boxes->ItemIndex(), 3);
  EXPECT_EQ(boxes->Width(), 165);
  EXPECT_EQ(boxes->Height(), 84);
  // The popup is 2 pixels wider than the 165-pixel box panel.
  EXPECT_EQ(p->DropDownForm()->Width(), 165 + 2);
  const TColor opened = p->SelectedColor();
  D->PressKey(VK_DOWN);
  EXPECT_EQ(boxes->ItemIndex(), 13);
  EXPECT_EQ(p->SelectedColor(), boxes->Items()->Items(13)->GetColor());
  EXPECT_TRUE(Shown(p));
  D->PressKey(VK_ESCAPE);
  EXPECT_FALSE(Shown(p));
  EXPECT_EQ(p->SelectedColor(), opened) << "the value held at opening";
  EXPECT_EQ(boxes->SelectedColor(), opened);

  // A click on a box chooses it and closes.
  Open(p);
  TRect r;
  boxes->GetItemRect(20, r);
  D->Click(boxes->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  EXPECT_FALSE(Shown(p));
  EXPECT_EQ(p->SelectedColor(), boxes->Items()->Items(20)->GetColor());
  // After a box is chosen, the picker's list index stays -1.
  EXPECT_EQ(p->ItemIndex(), -1);
}

TEST_F(ColorPicker, CubeAndSpectrumChooseByMouse) {
  auto* p = Make(csColorCube);
  Open(p);
  TLorColorCubePanel* cube = p->CubePanel();
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(p->DropDownForm()->Width(), cube->Width() + 2);
  // Cell 58 is clicked at the cell's own coordinates, and the picker must take that cell's colour.
  const auto& cell = cube->Cell(58);
  D->Click(cube->Handle(), cell.X, cell.Y);
  EXPECT_FALSE(Shown(p));
  EXPECT_EQ(p->SelectedColor(), cell.Color);

  p->SetColorSelectionStyle(csSpectrum);
  Open(p);
  TLorColorSpectrumPanel* sp = p->SpectrumPanel();
  ASSERT_NE(sp, nullptr);
  EXPECT_FALSE(cube->Visible());
  const TRect img = sp->ImageRect();
  // The move and the click go to the same point in the image rectangle; the picker must end with
  // the spectrum's own chosen colour.
  D->MouseMove(sp->Handle(), img.Left + 5, img.Top + 64);
  D->Click(sp->Handle(), img.Left + 5, img.Top + 64);
  EXPECT_FALSE(Shown(p));
  EXPECT_EQ(p->SelectedColor(), sp->SelectedColor());
  EXPECT_NE(p->SelectedColor(), cell.Color);
}

// The edit area: the colour box and its text; nothing for clNone.
TEST_F(ColorPicker, EditAreaShowsBoxAndText) {
  auto* p = Make();
  auto* other = Add<TDezAreveDedodaZiroVidu>(20, 100, 100, 24);
  // Moves the focus off p, so p's edit area is painted unfocused.
  other->SetFocus();
  p->SetSelectedColor(0x0000FF);
  p->ColorValueText = cvtWebName;
  EXPECT_EQ(p->GetSelectedColorText(), "Red");
  // This colour matches no entry, so the index is -1 and the web-name form shows it as # text.
  p->SetSelectedColor(0x00FF01);   // no entry of the list
  EXPECT_EQ(p->ItemIndex(), -1);
  EXPECT_EQ(p->GetSelectedColorText(), "#01FF00");
  // Pixels of a colour in the edit area left of the button.
  auto count = [&](DWORD c) {
    // Flushes first, so the invalidated area is painted before its pixels are counted left of the
    // drop-down button.
    D->Flush();
    int n = 0;
    for (int x = 0; x < p->ClientWidth() - p->DropDownButtonWidth(); ++x)
      for (int y = 0; y < p->ClientHeight(); ++y) n += D->Pixel(p->Handle(), x, y) == c;
    return n;
  };
  p->Invalidate();
  // 12 * 12 pixels of the colour means a 12-pixel square.
  EXPECT_EQ(count(0x00FF01), 12 * 12) << "the box inside its black frame";

  // An entry with only a caption keeps clNone, so choosing it as index 16 shows its caption and
  // draws no box.
  p->Colors()->Add()->SetCaption("Leeg");
  p->SetItemIndex(16);
  EXPECT_EQ(p->SelectedColor(), clNone);
  EXPECT_EQ(p->GetSelectedColorText(), "Leeg");
  p->Invalidate();
  EXPECT_EQ(count(0x00FF01), 0);
  EXPECT_EQ(count(0), 0) << "no frame and no text for an entry without colour";
}

// The list popup in two looks: the chosen entry's background follows the
// look's selection colours.
TEST_F(ColorPicker, ListPopupPixelsInTwoLooks) {
  auto* p = Make();
  // Opens with index 2 chosen and reads a pixel 3 in from the right of entry 2, and another two
  // item heights lower, then closes with Escape.
  auto chosen = [&](common::TQORStyle style) {
    p->SetComponentStyle(style);
    p->SetItemIndex(2);
    Open(p);
    TCustomItemSelector* panel = p->ListPanel()->Panel();
    const TRect r = p->ListPanel()->Items()->Items(2)->ItemRect;
    D->Flush();
    const DWORD c = D->Pixel(panel->Handle(), r.Right - 3, (r.Top + r.Bottom) / 2);
    const DWORD plain = D->Pixel(panel->Handle(), r.Right - 3, (r.Top + r.Bottom) / 2 + r.Height() * 2);
    D->PressKey(VK_ESCAPE);
    EXPECT_EQ(plain, 0xFFFFFFu);
    return c;
  };
  // Declarators initialise left to right, so the Office look is read first and the second call
  // reuses the same picker.
  const DWORD office = chosen(common::tsOffice2003Blue), seven = chosen(common::tsWindows7);
  EXPECT_NE(office, 0xFFFFFFu);
  EXPECT_NE(seven, 0xFFFFFFu);
  EXPECT_NE(office, seven);
}

}  // namespace
