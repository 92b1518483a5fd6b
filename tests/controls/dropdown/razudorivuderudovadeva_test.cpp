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
  EXPECT_EQ(AddImagesFromFolder(&items, t.Path("*.*"), true), 2);
  EXPECT_EQ(Captions(items), (std::vector<std::string>{"a.png", "b.bmp"}));
  EXPECT_EQ(items.Items(0)->Image()->GetWidth(), 16);
  EXPECT_EQ(items.Items(1)->Image()->GetHeight(), 8);
  EXPECT_EQ(items.Items(0)->GetImageIndex(), -1);

  TImageItems bare(nullptr);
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
  EXPECT_EQ(AddImagesFromFolder(&none, t.Path("missing/*.png"), true), 0);
}

TEST(ImageItems, AssignAndChangeNotice) {
  TImageItems items(nullptr);
  int changes = 0;
  items.OnChange = [&](TObject*) { ++changes; };
  TImageItem* a = items.Add();
  changes = 0;
  a->SetCaption("een");
  a->SetCaption("een");
  a->SetImageIndex(4);
  EXPECT_EQ(changes, 2);
  a->Hint = "tip";
  a->Enabled = false;
  TImageItem* b = items.Add();
  b->Assign(a);
  EXPECT_EQ(b->GetCaption(), "een");
  EXPECT_EQ(b->GetImageIndex(), 4);
  EXPECT_EQ(b->Hint, "tip");
  EXPECT_FALSE(b->Enabled);
  EXPECT_FALSE(b->HasOwnImage());
}

}  // namespace
