/*
 * Image items notify their collection only when a caption or index really changes, and Assign
 * copies every field, including a separate copy of the picture. AddImagesFromFolder walks the
 * files that match a mask and skips entries by name, attributes and size limits. It reads and
 * decodes each remaining file through ReadPicture and appends one item per picture, keeping a
 * running byte total against the limits.
 */
#include "controls/dropdown/razudorivuderudovadevaitems.h"

#include <string>

#include "host/rtl/files.h"
#include "host/rtl/safefile.h"
#include "host/rtl/sysutils.h"

namespace dropdown {

using namespace host;

TImageItem::TImageItem(TCollection* c) : TCollectionItem(c), FImage(new TPicture()) {}

TImageItem::~TImageItem() { delete FImage; }

void TImageItem::SetCaption(const AnsiString& v) {
  if (v == FCaption) return;
  FCaption = v;
  Changed(false);
}

void TImageItem::SetImageIndex(int v) {
  if (v == FImageIndex) return;
  FImageIndex = v;
  Changed(false);
}

// A picture object always exists, so only its graphic is checked: it must be present and not
// empty.
bool TImageItem::HasOwnImage() const { return FImage->GetGraphic() && !FImage->GetGraphic()->Empty(); }

void TImageItem::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TImageItem*>(source);
  if (!s) return TCollectionItem::Assign(source);
  SetCaption(s->FCaption);
  SetImageIndex(s->FImageIndex);
  // The picture is copied, so each item owns its own picture.
  FImage->Assign(s->FImage);
  Enabled = s->Enabled;
  Hint = s->Hint;
}

namespace {

// The picture in a file the search found, or false. The entry is looked at
// again without following links just before it is read: the search saw it
// as a regular file, but it may have been replaced since.
bool ReadPicture(const std::string& native, std::int64_t maxSize, TPicture& picture, std::int64_t& size) {
  struct stat st{};
  // lstat does not follow links, so a link or a non-regular file put in place since the search
  // fails here.
  if (::lstat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string bytes;
  // A nonzero answer from ReadRegularFile is a failure; maxSize caps how much it reads.
  if (ReadRegularFile(native, maxSize, bytes) != 0) return false;
  // The bytes actually read, not the size the search reported, are what count toward the total.
  size = static_cast<std::int64_t>(bytes.size());
  try {
    TPointerStream s(bytes.data(), size);
    picture.LoadFromStream(s);
  } catch (const Exception&) {
    return false;
  }
  // A stream that loads without an exception but leaves no graphic, or an empty one, is not
  // counted as a picture.
  return picture.GetGraphic() && !picture.GetGraphic()->Empty();
}

}  // namespace

int AddImagesFromFolder(TImageItems* items, const AnsiString& mask, bool withCaptions,
                        const TFolderImageLimits& limits) {
  AnsiString folder = ExtractFilePath(mask);
  // With no folder in the mask, names are joined onto "." and each is converted to UTF-8.
  const std::string base = NativePath(folder.empty() ? AnsiString(".") : folder);
  int added = 0;
  std::int64_t total = 0;
  TSearchRec rec;
  // The loop stops after MaxImages pictures have been added, however many files it has passed
  // over.
  for (int found = FindFirst(mask, faAnyFile, rec); found == 0 && added < limits.MaxImages;
       found = FindNext(rec)) {
    if (rec.Name == "." || rec.Name == ".." || (rec.Attr & (faDirectory | faSymLink | faVolumeID))) continue;
    // With a 256 MiB total and 250 MiB already used, a 10 MiB file is skipped, but a later 4 MiB
    // file is still taken.
    if (rec.Size > limits.MaxFileSize || total + rec.Size > limits.MaxTotalSize) continue;
    TPicture picture;
    std::int64_t size = 0;
    // With 250 MiB used, room is min(16, 6) = 6 MiB, so a file that grew after the search cannot
    // break either limit.
    const std::int64_t room = std::min(limits.MaxFileSize, limits.MaxTotalSize - total);
    if (!ReadPicture(base + "/" + AnsiToUtf8(rec.Name), room, picture, size)) continue;
    total += size;
    TImageItem* item = items->Add();
    item->SetImage(&picture);
    if (withCaptions) item->SetCaption(rec.Name);
    ++added;
  }
  FindClose(rec);
  return added;
}

}  // namespace dropdown
