/*
 * Tests an item list and the picker control built on it, the second part on a headless display.
 * The list's IndexOf and Assign are checked directly. The picker tests drive it by typed text,
 * keys and clicks, then read its text, selection, item index and OnSelect count. The drawing tests
 * read pixels from the popup's panel at each item's ItemRect.
 */
#include <gtest/gtest.h>

#include "controls/dropdown/razuzizivovadudivitems.h"

using namespace host;
using namespace dropdown;

namespace {

// IndexOf is case-sensitive and returns the first match. "Apple" sits at 0 and 3 and gives 0,
// while "APPLE" and the empty string give -1.
TEST(DetailItems, IndexOfCountsCaseAndTakesTheFirst) {
  TDetailItems items(nullptr);
  for (const char* c : {"Apple", "Abacus", "apple", "Apple"}) items.Add()->SetCaption(c);
  EXPECT_EQ(items.IndexOf("Apple"), 0);
  EXPECT_EQ(items.IndexOf("apple"), 2);
  EXPECT_EQ(items.IndexOf("APPLE"), -1);
  EXPECT_EQ(items.IndexOf(""), -1);
  TDetailItem* d = items.Items(1);
  d->Notes = "<b>telraam</b>";
  d->SetImageIndex(2);
  d->Enabled = false;
  // Assign copies caption, notes, image index and Enabled from item 1 onto item 3, as the four
  // checks below confirm.
  items.Items(3)->Assign(d);
  EXPECT_EQ(items.Items(3)->GetCaption(), "Abacus");
  EXPECT_EQ(items.Items(3)->Notes, "<b>telraam</b>");
  EXPECT_EQ(items.Items(3)->GetImageIndex(), 2);
  EXPECT_FALSE(items.Items(3)->Enabled);
}

}  // namespace

// ---- the picker on the headless display ------------------------------------------------

#include "controls/dropdown/razuzizivovadudiv.h"
#include "tests/support/HeadlessForm.h"

namespace {

class DetailPicker : public testsupport::THeadlessFormTest<> {
protected:
  // The form is shown and the picker focused and flushed before returning, so later key presses
  // reach the picker. OnSelect only counts into Selects.
  TRazUzizivOvadUdiv* Make(const std::vector<const char*>& captions) {
    Form->SetBounds(50, 50, 500, 400);
    auto* p = Add<TRazUzizivOvadUdiv>(20, 20, 200, 24);
    for (const char* c : captions) p->Items()->Add()->SetCaption(c);
    p->OnSelect = [this](TObject*) { ++Selects; };
    ShowForm();
    p->SetFocus();
    D->Flush();
    return p;
  }
  // HandleAllocated is tested first because the popup form may not have a window yet.
  bool Shown(TRazUzizivOvadUdiv* p) {
    return p->DropDownForm()->HandleAllocated() && IsWindowVisible(p->DropDownForm()->Handle());
  }
  void Open(TRazUzizivOvadUdiv* p) {
    // The headless clock moves on 300 before each F4, so every opening starts the same way even
    // right after a close.
    D->Advance(300);
    D->PressKey(VK_F4);
    ASSERT_TRUE(Shown(p));
  }
  int Selects = 0;
};

// Completion keeps the typed case and selects the added part. For "ab" that gives "abacus", with
// SelStart 2 and SelLength 4 covering "acus", and item 1.
TEST_F(DetailPicker, CompletionWhileTyping) {
  auto* p = Make({"Apple", "Abacus", "Banaan"});
  D->TypeText("a");
  EXPECT_EQ(p->GetText(), "apple");
  D->TypeText("b");
  EXPECT_EQ(p->GetText(), "abacus");
  EXPECT_EQ(p->SelStart(), 2);
  EXPECT_EQ(p->SelLength(), 4);
  EXPECT_EQ(p->ItemIndex(), 1);
  EXPECT_EQ(Selects, 0) << "a completion chooses without OnSelect";
  // "on" overwrites the selected "acus", leaving "abon", and no caption starts with that.
  D->TypeText("on");
  EXPECT_EQ(p->GetText(), "abon") << "typing on replaces the completion";
  D->PressKey(VK_BACK);
  EXPECT_EQ(p->GetText(), "abo") << "Backspace does not complete again";

  // Enter on a caption whose item is not yet the chosen one tells OnSelect.
  p->SetTextDirect("Banaan");
  // Enter on the caption of an item that is not yet chosen makes item 2 current and fires OnSelect
  // once.
  D->PressKey(VK_RETURN);
  EXPECT_EQ(p->ItemIndex(), 2);
  EXPECT_EQ(Selects, 1);
}

TEST_F(DetailPicker, NoMatchKeepsTheTextAfterTheCaret) {
  auto* p = Make({"Apple", "Abacus"});
  // With the caret at 3 in "xyz tail" nothing matches "xyz", so "q" is inserted and " tail" stays.
  p->SetTextDirect("xyz tail");
  p->SetSelStart(3);
  p->SetSelLength(0);
  D->TypeText("q");
  EXPECT_EQ(p->GetText(), "xyzq tail");
}

// The grid passes -1 for a text no item has: no item -1 is read, and the
// text stays.
TEST_F(DetailPicker, ItemIndexBoundsAndMinusOne) {
  auto* p = Make({"Apple", "Abacus"});
  // Choosing by index writes the caption, selects all six characters of "Abacus" and fires
  // OnSelect.
  p->SetItemIndex(1);
  EXPECT_EQ(p->GetText(), "Abacus");
  EXPECT_EQ(p->SelLength(), 6) << "the caption, all selected";
  EXPECT_EQ(Selects, 1);
  // Index 2 equals the count of two items, so it is ignored.
  p->SetItemIndex(2);
  EXPECT_EQ(p->ItemIndex(), 1) << "at the count: ignored";
  p->SetTextDirect("Onbekend");
  // Setting -1 clears the index but leaves the text, and still fires OnSelect, bringing the count
  // to 2.
  ASSERT_NO_THROW(p->SetItemIndex(-1));
  EXPECT_EQ(p->ItemIndex(), -1);
  EXPECT_EQ(p->GetText(), "Onbekend");
  EXPECT_EQ(Selects, 2);
}

TEST_F(DetailPicker, KeysWithThePopupClosedAndOpen) {
  auto* p = Make({"Een", "Twee", "Drie", "Vier", "Vijf", "Zes"});
  p->SetItemIndex(2);
  D->PressKey(VK_DOWN);
  EXPECT_EQ(p->ItemIndex(), 3);
  D->PressKey(VK_UP);
  EXPECT_EQ(p->ItemIndex(), 2);
  p->SetSelStart(1);
  p->SetSelLength(0);
  // The editor is enabled, so End moves the caret to 4, the length of "Drie", instead of changing
  // the item.
  D->PressKey(VK_END);
  EXPECT_EQ(p->ItemIndex(), 2) << "with the editor enabled End moves the caret";
  EXPECT_EQ(p->SelStart(), 4);
  D->PressKey(VK_HOME);
  EXPECT_EQ(p->SelStart(), 0);

  Selects = 0;
  Open(p);
  // Two Downs in the open popup go from 2 to 4, and the text follows at once. Escape then restores
  // item 2 and "Drie".
  D->PressKey(VK_DOWN);
  D->PressKey(VK_DOWN);
  EXPECT_EQ(p->ItemIndex(), 4);
  EXPECT_EQ(p->GetText(), "Vijf");
  EXPECT_TRUE(Shown(p));
  D->PressKey(VK_ESCAPE);
  EXPECT_FALSE(Shown(p));
  EXPECT_EQ(p->ItemIndex(), 2);
  EXPECT_EQ(p->GetText(), "Drie");

  Open(p);
  D->PressKey(VK_UP);
  D->PressKey(VK_RETURN);
  EXPECT_FALSE(Shown(p));
  EXPECT_EQ(p->ItemIndex(), 1);
  EXPECT_EQ(p->GetText(), "Twee");

  Open(p);
  TCustomItemSelector* panel = p->Selector()->Panel();
  const TRect r = p->Selector()->Items()->Items(3)->ItemRect;
  // A click at the centre of item 3's ItemRect in the panel chooses that item and closes the
  // popup.
  D->Click(panel->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  EXPECT_FALSE(Shown(p));
  EXPECT_EQ(p->ItemIndex(), 3);
  EXPECT_EQ(p->GetText(), "Vier");
}

// A row with notes: the caption on the first line, the formatted notes
// below it, wrapped within the row.
TEST_F(DetailPicker, RowsShowCaptionAndNotes) {
  auto* p = Make({"Boek", "Tijdschrift"});
  // A height of 60 leaves room for the caption and two lines of notes.
  p->ItemHeight = 60;
  p->Items()->Items(0)->Notes =
      "<font color=\"#FF0000\">rood rood rood rood rood rood rood rood rood rood rood rood</font>";
  p->CaptionFont()->SetColor(0x00FF00);
  Open(p);
  TCustomItemSelector* panel = p->Selector()->Panel();
  const TRect r = p->Selector()->Items()->Items(0)->ItemRect;
  D->Flush();
  // notesTop starts at 1 << 30 so that any matching row lowers it.
  int captionBottom = -1, notesTop = 1 << 30, notesBottom = -1, notesRight = -1;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      // Text is drawn smoothed: a pixel counts by its strong channel.
      const DWORD c = D->Pixel(panel->Handle(), x, y);
      const int red = GetRValue(c), green = GetGValue(c), blue = GetBValue(c);
      // A pixel counts only when its strong channel is above 0xF0 and both others are below 0xC0,
      // so grey smoothing pixels are excluded.
      if (green > 0xF0 && red < 0xC0 && blue < 0xC0) captionBottom = std::max(captionBottom, y);
      if (red > 0xF0 && green < 0xC0 && blue < 0xC0) {
        notesTop = std::min(notesTop, y);
        notesBottom = std::max(notesBottom, y);
        notesRight = std::max(notesRight, x);
      }
    }
  ASSERT_GE(captionBottom, 0) << "the caption in the caption font's colour";
  ASSERT_GE(notesBottom, 0) << "the notes in their markup colour";
  // A three-pixel overlap is allowed for smoothed edges between the caption and the notes.
  EXPECT_GT(notesTop, captionBottom - 3) << "notes below the caption";
  // A red span of more than 16 pixels means the notes wrapped onto a second line.
  EXPECT_GT(notesBottom - notesTop, 16) << "wrapped onto a second line";
  EXPECT_LT(notesRight, r.Right - 4);
  D->PressKey(VK_ESCAPE);
}

// At the default item height a row still shows its caption and its notes'
// first line whole, even with a larger caption font.
TEST_F(DetailPicker, DefaultHeightShowsTheNotesLine) {
  auto* p = Make({"Boek", "Tijdschrift"});
  p->CaptionFont()->SetHeight(-16);
  p->Items()->Items(0)->Notes = "<font color=\"#FF0000\">ggg yyy</font>";
  Open(p);
  TCustomItemSelector* panel = p->Selector()->Panel();
  const TRect r = p->Selector()->Items()->Items(0)->ItemRect;
  const TRect next = p->Selector()->Items()->Items(1)->ItemRect;
  D->Flush();
  int notesBottom = -1;
  // The scan runs to the next row's bottom, so descenders spilling into row 1 would raise
  // notesBottom past r.Bottom.
  for (int y = r.Top; y < next.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const DWORD c = D->Pixel(panel->Handle(), x, y);
      if (GetRValue(c) > 0xF0 && GetGValue(c) < 0xC0 && GetBValue(c) < 0xC0) notesBottom = std::max(notesBottom, y);
    }
  ASSERT_GE(notesBottom, 0) << "the notes show";
  EXPECT_LT(notesBottom, r.Bottom) << "the notes' descenders fit in their own row";
  EXPECT_GE(r.Height(), 22) << "never lower than ItemHeight";
  D->PressKey(VK_ESCAPE);
}

TEST_F(DetailPicker, PopupPixelsInTwoLooks) {
  auto* p = Make({"Een", "Twee", "Drie"});
  auto chosen = [&](common::TQORStyle style) {
    p->SetComponentStyle(style);
    // Setting -1 and then 1 makes the index change under each new style before the popup opens.
    p->SetItemIndex(-1);
    p->SetItemIndex(1);
    Open(p);
    TCustomItemSelector* panel = p->Selector()->Panel();
    const TRect r = p->Selector()->Items()->Items(1)->ItemRect;
    D->Flush();
    // The sample is 3 pixels inside the chosen row's right edge. Row 2, 5 pixels below its top,
    // must stay plain white.
    const DWORD c = D->Pixel(panel->Handle(), r.Right - 3, (r.Top + r.Bottom) / 2);
    const DWORD plain = D->Pixel(panel->Handle(), r.Right - 3, p->Selector()->Items()->Items(2)->ItemRect.Top + 5);
    D->PressKey(VK_ESCAPE);
    EXPECT_EQ(plain, 0xFFFFFFu);
    return c;
  };
  const DWORD office = chosen(common::tsOffice2003Olive), seven = chosen(common::tsWindows7);
  EXPECT_NE(office, 0xFFFFFFu);
  EXPECT_NE(seven, 0xFFFFFFu);
  EXPECT_NE(office, seven);
}

}  // namespace

#include "host/forms/ImgList.h"

namespace {

TEST_F(DetailPicker, RowsShowTheListPicture) {
  auto* p = Make({"Boek", "Tijdschrift"});
  // The image list is created with Form as its owner. The bitmap is filled with one colour and
  // counted by exact pixel value.
  auto* images = New<TImageList>(Form);
  TBitmap b;
  b.SetSize(16, 16);
  b.GetCanvas()->Brush->SetColor(0xC00000);
  b.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
  images->Add(&b);
  p->SetImages(images);
  p->Items()->Items(1)->SetImageIndex(0);
  Open(p);
  TCustomItemSelector* panel = p->Selector()->Panel();
  D->Flush();
  auto blue = [&](int index) {
    const TRect r = p->Selector()->Items()->Items(index)->ItemRect;
    int n = 0;
    for (int x = r.Left; x < r.Right; ++x)
      for (int y = r.Top; y < r.Bottom; ++y) n += D->Pixel(panel->Handle(), x, y) == 0xC00000u;
    return n;
  };
  EXPECT_EQ(blue(0), 0);
  // 16 × 14 pixels tolerates up to two rows of the 16-pixel picture being cut when it is centred
  // in the row.
  EXPECT_GE(blue(1), 16 * 14) << "the picture, vertically centred in a 22 pixel row";
  D->PressKey(VK_ESCAPE);
  // The notes' markup takes its IDX: pictures from the same list.
  p->ItemHeight = 60;
  // The notes markup uses IDX:0 to name picture 0 of the picker's own image list.
  p->Items()->Items(0)->Notes = "zie <IMG src=\"IDX:0\">";
  Open(p);
  D->Flush();
  EXPECT_GE(blue(0), 16 * 14) << "the list's picture inside the notes";
  D->PressKey(VK_ESCAPE);
}

}  // namespace
