/*
 * Checks TImageItems and the folder loader without a window, then the TRazUdoriVuderuDovaDeva
 * picker on a headless form. PictureBytes paints a bitmap, saves it as PNG or BMP in a temporary
 * folder and returns the file's bytes, so tests can write them under other names. Make builds
 * twelve items, each with an image index of 100 plus its position and a 16 x 16 picture in its own
 * ColorOf colour. The picker tests check the chosen value, keys with the popup closed and open,
 * type-ahead on the test clock, and painted pixels.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/dropdown/razudorivuderudovadevaitems.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace dropdown;

namespace {

// A small picture file of the given size, written as PNG or BMP.
std::string PictureBytes(int w, int h, bool png) {
  TBitmap b;
  b.SetSize(w, h);
  b.GetCanvas()->Brush->SetColor(0x3366CC);
  b.GetCanvas()->FillRect(Rect(0, 0, w, h));
  testsupport::TTempFolder t("lorvind-pic");
  const std::string p = t / "x";
  if (png) b.SaveToPngFile(p);
  else b.SaveToFile(p);
  return t.Read("x");
}

std::vector<std::string> Captions(const TImageItems& items) {
  std::vector<std::string> out;
  for (int i = 0; i < items.Count(); ++i) out.push_back(items.Items(i)->GetCaption());
  return out;
}

// Only regular picture files become items; everything else the search
// meets is passed over without an exception reaching the caller.
TEST(ImageFolder, TakesRegularPictureFilesOnly) {
  // Two real pictures sit among entries that only have picture names. The others are files holding
  // text or a few bytes instead of a picture, a directory, symlinks to a picture and to the
  // directory, a named pipe and an empty text file.
  testsupport::TTempFolder t;
  t.Write("a.png", PictureBytes(16, 12, true));
  t.Write("b.bmp", PictureBytes(8, 8, false));
  t.Write("c.png", "this is no picture at all");
  t.Write("d.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + "truncated");
  t.Write("e.gif", "GIF89a");
  std::filesystem::create_directory(t / "f.png");
  std::filesystem::create_symlink(t / "a.png", t / "g.png");
  std::filesystem::create_symlink(t / "f.png", t / "h.png");
  ASSERT_EQ(::mkfifo((t / "i.png").c_str(), 0600), 0);
  t.Write("j.txt", "");

  TImageItems items(nullptr);
  // Only a.png and b.bmp are taken, and the symlink to a.png is passed over too. Each item takes
  // its file's name as caption and the picture's own size, and has no image index.
  EXPECT_EQ(AddImagesFromFolder(&items, t.Path("*.*"), true), 2);
  EXPECT_EQ(Captions(items), (std::vector<std::string>{"a.png", "b.bmp"}));
  EXPECT_EQ(items.Items(0)->Image()->GetWidth(), 16);
  EXPECT_EQ(items.Items(1)->Image()->GetHeight(), 8);
  EXPECT_EQ(items.Items(0)->GetImageIndex(), -1);

  TImageItems bare(nullptr);
  // With false, the caption stays empty; the upper-case mask still finds one picture.
  EXPECT_EQ(AddImagesFromFolder(&bare, t.Path("*.PNG"), false), 1) << "the mask as the platform matches it";
  EXPECT_EQ(Captions(bare), std::vector<std::string>{""});
}

TEST(ImageFolder, BoundedInCountAndSize) {
  testsupport::TTempFolder t;
  const std::string small = PictureBytes(4, 4, true), large = PictureBytes(64, 64, false);
  t.Write("1.png", small);
  t.Write("2.bmp", large);
  t.Write("3.png", small);
  t.Write("4.png", small);
  TFolderImageLimits limits;
  // MaxFileSize is the size of the small PNG, so the 64 x 64 BMP is too large and is passed over,
  // leaving 3. MaxImages of 2 stops at 2, and a total limit of twice the small size admits two
  // small files.
  limits.MaxFileSize = static_cast<std::int64_t>(small.size());
  TImageItems items(nullptr);
  EXPECT_EQ(AddImagesFromFolder(&items, t.Path("*"), true, limits), 3);
  EXPECT_EQ(Captions(items), (std::vector<std::string>{"1.png", "3.png", "4.png"})) << "the large file is passed over";

  limits.MaxImages = 2;
  TImageItems two(nullptr);
  EXPECT_EQ(AddImagesFromFolder(&two, t.Path("*"), true, limits), 2);

  limits = TFolderImageLimits{};
  limits.MaxTotalSize = static_cast<std::int64_t>(2 * small.size());
  TImageItems total(nullptr);
  EXPECT_EQ(AddImagesFromFolder(&total, t.Path("*"), true, limits), 2);

  TImageItems none(nullptr);
  // A folder that does not exist gives 0 items rather than an exception.
  EXPECT_EQ(AddImagesFromFolder(&none, t.Path("missing/*.png"), true), 0);
}

TEST(ImageItems, AssignAndChangeNotice) {
  TImageItems items(nullptr);
  int changes = 0;
  items.OnChange = [&](TObject*) { ++changes; };
  TImageItem* a = items.Add();
  // Counting starts after Add. Setting the same caption twice counts once and the new image index
  // once more, making 2; Hint and Enabled are set directly.
  changes = 0;
  a->SetCaption("een");
  a->SetCaption("een");
  a->SetImageIndex(4);
  EXPECT_EQ(changes, 2);
  a->Hint = "tip";
  a->Enabled = false;
  TImageItem* b = items.Add();
  // Assign copies caption, image index, hint and Enabled; a has no picture of its own, so neither
  // has b.
  b->Assign(a);
  EXPECT_EQ(b->GetCaption(), "een");
  EXPECT_EQ(b->GetImageIndex(), 4);
  EXPECT_EQ(b->Hint, "tip");
  EXPECT_FALSE(b->Enabled);
  EXPECT_FALSE(b->HasOwnImage());
}

}  // namespace

// ---- the picker on the headless display ------------------------------------------------

#include "controls/dropdown/razudorivuderudovadeva.h"
#include "host/forms/StdCtrls.h"
#include "tests/support/HeadlessForm.h"

namespace {

class ImagePicker : public testsupport::THeadlessFormTest<> {
protected:
  // Twelve items, each with a 16 x 16 picture of its own colour.
  TRazUdoriVuderuDovaDeva* Make(int columns = 1) {
    Form->SetBounds(50, 50, 500, 400);
    auto* p = Add<TRazUdoriVuderuDovaDeva>(20, 20, 160, 24);
    const char* names[] = {"Aap", "Beer", "Bloem", "Boom", "Cactus", "Das", "Eend", "Fret", "Geit", "Haas", "Ijsbeer",
                           "Jak"};
    for (int i = 0; i < 12; ++i) {
      TImageItem* it = p->Items()->Add();
      it->SetCaption(names[i]);
      it->SetImageIndex(100 + i);
      TBitmap b;
      b.SetSize(16, 16);
      b.GetCanvas()->Brush->SetColor(ColorOf(i));
      b.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
      TPicture pic;
      pic.SetGraphic(&b);
      it->SetImage(&pic);
    }
    p->Columns = columns;
    p->OnSelect = [this](TObject*) { ++Selects; };
    ShowForm();
    p->SetFocus();
    D->Flush();
    return p;
  }
  static TColor ColorOf(int i) { return static_cast<TColor>(0x102030 + i * 0x050A0F); }
  bool Shown(TRazUdoriVuderuDovaDeva* p) {
    return p->DropDownForm()->HandleAllocated() && IsWindowVisible(p->DropDownForm()->Handle());
  }
  void Open(TRazUdoriVuderuDovaDeva* p) {
    // Moves the clock 300 ms before F4 opens the popup, and fails the test if the popup does not
    // show.
    D->Advance(300);
    D->PressKey(VK_F4);
    ASSERT_TRUE(Shown(p));
  }
  // How many pixels of the edit area show colour c.
  int EditPixels(TRazUdoriVuderuDovaDeva* p, TColor c) {
    p->Invalidate();
    D->Flush();
    int n = 0;
    // Counts only the client area left of the drop-down button.
    for (int x = 0; x < p->ClientWidth() - p->DropDownButtonWidth(); ++x)
      for (int y = 0; y < p->ClientHeight(); ++y) n += D->Pixel(p->Handle(), x, y) == ColorToRGB(c);
    return n;
  }
  int Selects = 0;
};

TEST_F(ImagePicker, ValueAndEditArea) {
  auto* p = Make();
  auto* other = Add<TEdit>(20, 100, 100, 24);
  other->SetFocus();
  EXPECT_FALSE(p->EditorEnabled());
  EXPECT_EQ(EditPixels(p, ColorOf(2)), 0);
  // Choosing item 2 fires OnSelect once and paints its whole 16 x 16 picture. Index 12 is past the
  // count and ignored, and choosing 2 again fires nothing.
  p->SetItemIndex(2);
  EXPECT_EQ(Selects, 1);
  EXPECT_EQ(p->GetImageIndex(), 102);
  EXPECT_EQ(EditPixels(p, ColorOf(2)), 16 * 16) << "the chosen picture, whole";
  p->SetItemIndex(12);
  EXPECT_EQ(p->ItemIndex(), 2) << "past the count: ignored";
  p->SetItemIndex(2);
  EXPECT_EQ(Selects, 1) << "no change, no event";
  // -1 clears the value and the picture in the edit area.
  p->SetItemIndex(-1);
  EXPECT_EQ(p->GetImageIndex(), -1);
  EXPECT_EQ(EditPixels(p, ColorOf(2)), 0);
  // SetImageIndex picks the item whose image index matches: 107 is item 7, while 5 matches none
  // and clears the index.
  p->SetImageIndex(107);
  EXPECT_EQ(p->ItemIndex(), 7);
  p->SetImageIndex(5);
  EXPECT_EQ(p->ItemIndex(), -1);

  // An item without a picture of its own shows nothing.
  p->Items()->Add()->SetCaption("Leeg");
  p->SetItemIndex(12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(EditPixels(p, ColorOf(i)), 0);
}

TEST_F(ImagePicker, KeysWithThePopupClosed) {
  auto* p = Make();
  struct Step {
    int From;
    WORD Key;
    int Want;
  } steps[] = {{-1, VK_DOWN, 0}, {3, VK_DOWN, 4}, {11, VK_DOWN, 11}, {3, VK_UP, 2}, {0, VK_UP, 0},
               {-1, VK_UP, 0},   {5, VK_END, 11}, {5, VK_HOME, 0},   {5, VK_LEFT, 5}};
  // With the popup closed, Down and Up step by one, from -1 to item 0, and stop at the ends. End
  // and Home jump to the ends, Left moves nothing, and the popup never opens.
  for (const Step& s : steps) {
    p->SetItemIndex(s.From);
    D->PressKey(s.Key);
    EXPECT_EQ(p->ItemIndex(), s.Want) << "from " << s.From << " key " << s.Key;
    EXPECT_FALSE(Shown(p));
  }
  p->SetItemIndex(2);
  // A wheel notch down (-120) moves to the next item and one up moves back. Page Down moves by the
  // selector's visible count, clamped at 11, and Page Up moves back by the same count.
  D->Wheel(p->Handle(), 10, 10, -120);
  EXPECT_EQ(p->ItemIndex(), 3);
  D->Wheel(p->Handle(), 10, 10, 120);
  EXPECT_EQ(p->ItemIndex(), 2);
  const int page = p->Selector()->GetVisibleItemCount();
  ASSERT_GT(page, 0);
  D->PressKey(VK_NEXT);
  EXPECT_EQ(p->ItemIndex(), std::min(2 + page, 11));
  D->PressKey(VK_PRIOR);
  EXPECT_EQ(p->ItemIndex(), 2);
}

// Three columns: Down moves a row, three items on; Escape gives back the
// item the popup opened with; Enter keeps the moved one.
TEST_F(ImagePicker, PopupKeysCancelAndKeep) {
  auto* p = Make(3);
  p->SetItemIndex(1);
  Selects = 0;
  Open(p);
  D->PressKey(VK_DOWN);
  EXPECT_EQ(p->ItemIndex(), 4);
  D->PressKey(VK_RIGHT);
  EXPECT_EQ(p->ItemIndex(), 5);
  D->PressKey(VK_END);
  EXPECT_EQ(p->ItemIndex(), 11);
  D->PressKey(VK_UP);
  EXPECT_EQ(p->ItemIndex(), 8);
  EXPECT_TRUE(Shown(p));
  D->PressKey(VK_ESCAPE);
  EXPECT_FALSE(Shown(p));
  EXPECT_EQ(p->ItemIndex(), 1);

  Open(p);
  D->PressKey(VK_DOWN);
  D->PressKey(VK_RETURN);
  EXPECT_FALSE(Shown(p));
  EXPECT_EQ(p->ItemIndex(), 4);

  // A click in the middle of item 2's cell closes the popup and chooses the item.
  Open(p);
  TCustomItemSelector* panel = p->Selector()->Panel();
  const TRect r = p->Selector()->Items()->Items(2)->ItemRect;
  D->Click(panel->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  EXPECT_FALSE(Shown(p));
  EXPECT_EQ(p->ItemIndex(), 2);
}

// "b" then "l" 300 ms later searches for BL; a key 500 ms or more after the
// first key of a search starts a new one, even 100 ms after the last key.
TEST_F(ImagePicker, TypeAheadOnTheFakeClock) {
  // Times count from the b: l at 300 ms, o at 400, and e at 500, where the search starts over.
  auto* p = Make();
  D->TypeText("b");
  EXPECT_EQ(p->ItemIndex(), 1);
  D->Advance(300);
  D->TypeText("l");
  EXPECT_EQ(p->ItemIndex(), 2) << "Bloem";
  D->Advance(100);
  D->TypeText("o");
  EXPECT_EQ(p->ItemIndex(), 2) << "BLO, 400 ms after the b";
  D->Advance(100);
  D->TypeText("e");
  EXPECT_EQ(p->ItemIndex(), 6) << "a new search: Eend";
  EXPECT_FALSE(Shown(p));
}

TEST_F(ImagePicker, PopupPixelsInTwoLooks) {
  auto* p = Make();
  // Opens the popup with item 1 chosen in the given style. It reads a pixel 3 in from the selected
  // cell's right edge and one 12 in from its left, on the picture, then closes with Escape.
  auto chosen = [&](common::TQORStyle style) {
    p->SetComponentStyle(style);
    p->SetItemIndex(1);
    Open(p);
    TCustomItemSelector* panel = p->Selector()->Panel();
    const TRect r = p->Selector()->Items()->Items(1)->ItemRect;
    D->Flush();
    const DWORD c = D->Pixel(panel->Handle(), r.Right - 3, (r.Top + r.Bottom) / 2);
    const DWORD picture = D->Pixel(panel->Handle(), r.Left + 12, (r.Top + r.Bottom) / 2);
    D->PressKey(VK_ESCAPE);
    EXPECT_EQ(picture, ColorToRGB(ColorOf(1))) << "the item's picture in its cell";
    return c;
  };
  // Both looks colour the selected cell, and they colour it differently.
  const DWORD office = chosen(common::tsOffice2007Luna), vista = chosen(common::tsWindowsVista);
  EXPECT_NE(office, 0xFFFFFFu);
  EXPECT_NE(vista, 0xFFFFFFu);
  EXPECT_NE(office, vista);
}

TEST_F(ImagePicker, FolderImagesBecomeItems) {
  testsupport::TTempFolder t;
  t.Write("een.png", PictureBytes(10, 10, true));
  t.Write("twee.txt", "geen plaatje");
  auto* p = Add<TRazUdoriVuderuDovaDeva>(0, 0, 100, 24);
  // The picker's own AddImagesFromFolder takes the one picture and names it after its file.
  EXPECT_EQ(p->AddImagesFromFolder(t.Path("*.*"), true), 1);
  ASSERT_EQ(p->Items()->Count(), 1);
  EXPECT_EQ(p->Items()->Items(0)->GetCaption(), "een.png");
}

}  // namespace

#include "host/forms/ImgList.h"

namespace {

// Items made from the image list show its pictures in the popup and, when
// chosen, in the edit area.
TEST_F(ImagePicker, ItemsFromTheImageList) {
  Form->SetBounds(50, 50, 500, 400);
  auto* p = Add<TRazUdoriVuderuDovaDeva>(20, 20, 160, 24);
  auto* images = New<TImageList>(Form);
  for (TColor c : {TColor(0x0000C0), TColor(0x00C000), TColor(0xC00000)}) {
    TBitmap b;
    b.SetSize(16, 16);
    b.GetCanvas()->Brush->SetColor(c);
    b.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    images->Add(&b);
  }
  // Without an image list there is nothing to add. With one, each picture becomes an item whose
  // image index is its place in the list.
  p->AddImagesFromImageList();
  EXPECT_EQ(p->Items()->Count(), 0) << "no list, no items";
  p->SetImages(images);
  p->AddImagesFromImageList();
  ASSERT_EQ(p->Items()->Count(), 3);
  EXPECT_EQ(p->Items()->Items(2)->GetImageIndex(), 2);
  ShowForm();
  auto* other = Add<TEdit>(20, 100, 100, 24);
  other->SetFocus();
  p->SetItemIndex(1);
  // Item 1 carries the second list picture, 0x00C000, drawn whole in the edit area.
  EXPECT_EQ(EditPixels(p, 0x00C000), 16 * 16);
  p->SetFocus();
  Open(p);
  TCustomItemSelector* panel = p->Selector()->Panel();
  const TRect r = p->Selector()->Items()->Items(2)->ItemRect;
  D->Flush();
  int blue = 0;
  // All 256 pixels of the third picture show in item 2's popup cell.
  for (int x = r.Left; x < r.Right; ++x)
    for (int y = r.Top; y < r.Bottom; ++y) blue += D->Pixel(panel->Handle(), x, y) == 0xC00000u;
  EXPECT_EQ(blue, 16 * 16);
  D->PressKey(VK_ESCAPE);
}

}  // namespace
