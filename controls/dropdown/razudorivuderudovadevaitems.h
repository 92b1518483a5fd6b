// The items of the image picker, and the reading of a folder's pictures
// into them.
#pragma once
#include <cstdint>

#include "host/forms/Graphics.h"
#include "host/rtl/classes.h"

namespace dropdown {

using host::AnsiString;

class TImageItem : public host::TCollectionItem {
public:
  explicit TImageItem(host::TCollection* c);
  ~TImageItem() override;
  void Assign(host::TPersistent* source) override;
  AnsiString GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& v);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int v);
  // A picture of the item's own, shown instead of the image list's when it
  // holds one.
  host::TPicture* Image() const { return FImage; }
  void SetImage(host::TPicture* p) { FImage->Assign(p); }
  bool HasOwnImage() const;
  AnsiString Hint;
  bool Enabled = true;

private:
  AnsiString FCaption;
  int FImageIndex = -1;
  host::TPicture* FImage;
};

using TImageItems = host::TCollectionOf<TImageItem>;

// How much of a folder AddImagesFromFolder takes: a folder of thousands of
// files or a file of gigabytes must not exhaust the program.
struct TFolderImageLimits {
  int MaxImages = 1000;
  std::int64_t MaxFileSize = 16 << 20;
  std::int64_t MaxTotalSize = 256 << 20;
};

// One new item per picture file the mask finds: regular files only (not
// ".", "..", folders or links), each read whole within the limits and
// decoded by its contents; a file that is no picture, or cannot be read,
// is passed over. The caption is the file name when asked for. Answers the
// number of items added.
int AddImagesFromFolder(TImageItems* items, const AnsiString& mask, bool withCaptions,
                        const TFolderImageLimits& limits = {});

}  // namespace dropdown
