#include "controls/common/picturecontainer.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "controls/common/texttype.h"
#include "host/gdi/imagecodecs.h"
#include "host/rtl/files.h"
#include "host/rtl/safefile.h"

namespace common {

using namespace host;

namespace {

constexpr std::int64_t KMaxPictureBytes = std::int64_t(64) << 20;

// A regular file, whole, up to the bound; false for anything else (a FIFO
// or a device named as a picture never stalls or floods the reader).
bool ReadPictureFile(const std::string& native, std::vector<unsigned char>& out) {
  std::string data;
  if (ReadRegularFile(native, KMaxPictureBytes, data) != 0) return false;
  out.assign(data.begin(), data.end());
  return true;
}

// The file a FILE:// path names inside root: relative to the root, or a
// full path already inside it; no ".." anywhere, and after links are
// followed still inside the root's own real path.
bool ResolveInside(const AnsiString& root, const AnsiString& rel, std::string& native) {
  if (rel.empty() || (rel.size() > 1 && rel[1] == ':')) return false;
  const bool full = rel[0] == '/' || rel[0] == '\\';
  size_t start = 0;
  while (start <= rel.size()) {
    size_t end = rel.find_first_of("/\\", start);
    if (end == AnsiString::npos) end = rel.size();
    if (rel.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  char* realRoot = ::realpath(NativePath(root).c_str(), nullptr);
  if (!realRoot) return false;
  std::string base = realRoot;
  std::free(realRoot);
  char* real = ::realpath(NativePath(full ? rel : IncludeTrailingPathDelimiter(root) + rel).c_str(), nullptr);
  if (!real) return false;
  native = real;
  std::free(real);
  if (base != "/") base += '/';
  return native.compare(0, base.size(), base) == 0;
}

// a * b / c rounded half away from zero, as the platform's MulDiv.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long p = static_cast<long long>(a) * b, half = (c > 0 ? c : -c) / 2;
  return static_cast<int>(p >= 0 ? (p + half) / c : (p - half) / c);
}

std::uint16_t Word16(const std::vector<unsigned char>& d, size_t at) {
  return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

}  // namespace

// ---- THTMLPicture --------------------------------------------------------------------------

THTMLPicture::~THTMLPicture() { ClearPicture(); }

void THTMLPicture::ClearPicture() {
  if (FPicture) cairo_surface_destroy(FPicture);
  FPicture = nullptr;
  for (auto* f : FFrames) cairo_surface_destroy(f);
  FFrames.clear();
}

bool THTMLPicture::IsGIFFile() const { return FData.size() > 4 && std::memcmp(FData.data(), "GIF8", 4) == 0; }

// Frames are found as the system has always found them: a graphic control
// extension (21 F9 04) whose image separator (2C) follows eight bytes on.
long THTMLPicture::FrameStart(int n) const {
  if (!IsGIFFile() || n < 1) return -1;
  int found = 0;
  for (size_t i = 0; i + 8 < FData.size(); ++i)
    if (FData[i] == 0x21 && FData[i + 1] == 0xF9 && FData[i + 2] == 4 && FData[i + 8] == 0x2C && ++found == n)
      return static_cast<long>(i);
  return -1;
}

int THTMLPicture::GetFrameCount() {
  if (FFrameCount >= 0) return FFrameCount;
  if (!IsGIFFile()) return -1;
  int n = 0;
  while (FrameStart(n + 1) >= 0) ++n;
  return FFrameCount = n;
}

int THTMLPicture::GetFrameTime(int n) const {
  long p = FrameStart(n);
  if (p < 0 || static_cast<size_t>(p) + 5 >= FData.size()) return -1;
  return Word16(FData, static_cast<size_t>(p) + 4);
}

// Decodes the bytes for the current frame. A GIF is decoded once, whole:
// each frame is the screen as it stands after that frame, its disposal
// method applied to what came before, so stepping shows what the file
// means rather than each frame alone over a blank screen.
void THTMLPicture::LoadPicture() {
  FFrameXPos = FFrameYPos = 0;
  FLogicalWidth = FLogicalHeight = 0;
  if (FPicture) cairo_surface_destroy(FPicture);
  FPicture = nullptr;
  std::string err;
  if (IsGIFFile() && FData.size() >= 10) {
    FLogicalWidth = Word16(FData, 6);
    FLogicalHeight = Word16(FData, 8);
    long p = FrameStart(FFrame);
    if (p >= 0 && static_cast<size_t>(p) + 12 < FData.size()) {
      FFrameXPos = Word16(FData, static_cast<size_t>(p) + 9);
      FFrameYPos = Word16(FData, static_cast<size_t>(p) + 11);
    }
    if (FFrames.empty()) {
      TGifFrames gif;
      if (!DecodeGif(FData.data(), FData.size(), gif, err) || gif.Frames.empty())
        throw Exception("Could not load image. Invalid format");
      for (auto& f : gif.Frames) FFrames.push_back(f.Surface);
    }
    size_t i = static_cast<size_t>(std::clamp(FFrame, 1, static_cast<int>(FFrames.size())) - 1);
    FPicture = cairo_surface_reference(FFrames[i]);
    return;
  }
  auto sig = [&](const char* s, size_t n) { return FData.size() >= n && std::memcmp(FData.data(), s, n) == 0; };
  if (sig("\x89PNG", 4)) FPicture = DecodePng(FData.data(), FData.size(), err);
  else if (sig("\xFF\xD8", 2)) FPicture = DecodeJpeg(FData.data(), FData.size(), err);
  else if (sig("BM", 2)) FPicture = DecodeBmp(FData.data(), FData.size(), true, err);
  else if (sig("\0\0\1\0", 4)) FPicture = DecodeIco(FData.data(), FData.size(), err);
  else throw Exception("Could not load image. Invalid format");
  if (!FPicture) throw Exception("Could not load image");
}

void THTMLPicture::Loaded() {
  FIsEmpty = false;
  ClearPicture();
  LoadPicture();
}

void THTMLPicture::LoadFromStream(TStream& s) {
  ReadData(&s);
  Changed();
}

void THTMLPicture::ReadData(TStream* s) {
  if (!s) return;
  std::int64_t left = s->GetSize() - s->GetPosition();
  if (left > KMaxPictureBytes) throw Exception("Could not load image. Invalid format");
  FData.assign(static_cast<size_t>(std::max<std::int64_t>(left, 0)), 0);
  if (left > 0) s->ReadBuffer(FData.data(), static_cast<std::int32_t>(left));
  FFrameCount = -1;
  try {
    Loaded();
  } catch (...) {
    FIsEmpty = true;
    throw;
  }
}

// Bytes from a file or another picture: whatever fails to decode leaves an
// empty picture, without an error.
void THTMLPicture::LoadOrEmpty(std::vector<unsigned char> d) {
  FData = std::move(d);
  FFrameCount = -1;
  try {
    Loaded();
  } catch (const Exception&) {
    FIsEmpty = true;
    ClearPicture();
    return;
  }
  Changed();
}

void THTMLPicture::LoadFromFile(std::string_view name) {
  std::vector<unsigned char> d;
  if (!ReadPictureFile(NativePath(name), d)) {
    FData.clear();
    FIsEmpty = true;
    ClearPicture();
    return;
  }
  LoadOrEmpty(std::move(d));
}

void THTMLPicture::SaveToStream(TStream& s) {
  if (!FData.empty()) s.WriteBuffer(FData.data(), static_cast<std::int32_t>(FData.size()));
}

void THTMLPicture::LoadFromURL(const AnsiString& url) {
  if (StartsNoCase(url, "RES://")) {
    // Markup loads these while drawing: a resource that is not a picture
    // leaves it empty, as a missing one does, and no drawing call throws.
    ID = url;
    try {
      LoadFromResourceName(url.substr(6));
    } catch (const Exception&) {
    }
    return;
  }
  if (StartsNoCase(url, "FILE://")) {
    ID = url;
    AnsiString path = url.substr(7);
    if (FileRoot.empty()) {
      LoadFromFile(path);
      return;
    }
    std::string native;
    std::vector<unsigned char> d;
    if (ResolveInside(FileRoot, path, native) && ReadPictureFile(native, d)) LoadOrEmpty(std::move(d));
    return;
  }
  if (!Asynch) {
    URL = url;
    ID = url;
    return;
  }
  // The download's work is empty: the picture stays empty and no download
  // event fires, so no thread is started for it.
  if (!Busy) {
    URL = url;
    Busy = true;
  }
}

int THTMLPicture::GetWidth() const {
  if (!FPicture) return 0;
  int himetric = MulDiv(cairo_image_surface_get_width(FPicture), 2540, 96);
  return MulDiv(himetric, PixelsPerInchX, 2540);
}

int THTMLPicture::GetHeight() const {
  if (!FPicture) return 0;
  int himetric = MulDiv(cairo_image_surface_get_height(FPicture), 2540, 96);
  return MulDiv(himetric, PixelsPerInchY, 2540);
}

int THTMLPicture::GetMaxWidth() const {
  if (!FPicture) return 0;
  return FLogicalWidth ? FLogicalWidth : GetWidth();
}

int THTMLPicture::GetMaxHeight() const {
  if (!FPicture) return 0;
  return FLogicalHeight ? FLogicalHeight : GetHeight();
}

void THTMLPicture::SetFrame(int n) {
  FFrame = n;
  if (FData.empty()) return;
  LoadPicture();
  if (OnFrameChange) OnFrameChange(this);
}

void THTMLPicture::FrameNext() {
  int n = FFrame + 1;
  if (n > GetFrameCount()) n = 1;
  SetFrame(n);
}

void THTMLPicture::FramePrev() {
  int n = FFrame - 1;
  if (n < 1) n = GetFrameCount();
  SetFrame(n);
}

bool THTMLPicture::Step() {
  if (GetFrameCount() < 2 || Empty()) return false;
  bool moved = false;
  if (FNextCount == -1) FNextCount = GetFrameTime(FFrame);
  if (FTimerCount * 10 >= FNextCount) {
    FrameNext();
    FNextCount += std::max(0, GetFrameTime(FFrame));
    moved = true;
  }
  ++FTimerCount;
  return moved;
}

void THTMLPicture::Draw(TCanvas* canvas, const TRect& r) {
  if (Empty()) return;
  if (Stretch) {
    TGraphic::Draw(canvas, r);
    return;
  }
  int w = MulDiv(MulDiv(cairo_image_surface_get_width(FPicture), 2540, 96), 96, 2540);
  int h = MulDiv(MulDiv(cairo_image_surface_get_height(FPicture), 2540, 96), 96, 2540);
  TGraphic::Draw(canvas, Rect(r.Left, r.Top, r.Left + w, r.Top + h));
}

void THTMLPicture::Assign(TPersistent* source) {
  FIsEmpty = true;
  ClearPicture();
  FFrameCount = -1;
  FNextCount = FTimerCount = -1;
  FFrame = 1;
  if (!source) {
    FData.clear();
    return;
  }
  auto* p = dynamic_cast<THTMLPicture*>(source);
  if (!p) return;
  Stretch = p->Stretch;
  FFrame = p->FFrame;
  ID = p->ID;
  FData = p->FData;
  if (!FData.empty()) LoadOrEmpty(FData);
}

void THTMLPicture::DownLoadProgress(int size, int total) {
  if (OnDownLoadProgress) OnDownLoadProgress(this, size, total);
}
void THTMLPicture::DownLoadCancel(bool& cancel) {
  if (OnDownLoadCancel) OnDownLoadCancel(this, cancel);
}
void THTMLPicture::DownLoadComplete() {
  if (OnDownLoadComplete) OnDownLoadComplete(this);
}
void THTMLPicture::DownLoadError(const AnsiString& e) {
  if (OnDownLoadError) OnDownLoadError(this, e);
}

// ---- cache and container -------------------------------------------------------------------

THTMLPicture* THTMLPictureCache::AddPicture() {
  FItems.push_back(new THTMLPicture);
  return FItems.back();
}

THTMLPicture* THTMLPictureCache::FindPicture(const AnsiString& id) const {
  for (auto* p : FItems)
    if (p->ID == id) return p;
  return nullptr;
}

void THTMLPictureCache::SetPicture(int i, THTMLPicture* p) {
  THTMLPicture*& slot = FItems.at(static_cast<size_t>(i));
  if (slot != p) delete slot;
  slot = p;
}

void THTMLPictureCache::ClearPictures() {
  for (auto* p : FItems) delete p;
  FItems.clear();
}

bool THTMLPictureCache::Animate() {
  bool moved = false;
  for (auto* p : FItems) moved = p->Step() || moved;
  return moved;
}

TPictureItem::TPictureItem(TCollection* c) : TCollectionItem(c), FPicture(new THTMLPicture) {}

TPictureItem::~TPictureItem() { delete FPicture; }

void TPictureItem::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TPictureItem*>(source);
  if (!s) {
    TCollectionItem::Assign(source);
    return;
  }
  Name = s->Name;
  Tag = s->Tag;
  FPicture->Assign(s->FPicture);
}

TPictureCollection::TPictureCollection(TComponent* owner)
    : TCollection([](TCollection* c) -> TCollectionItem* { return new TPictureItem(c); }), FOwner(owner) {
  Owner = owner;
}

bool TPictureCollection::Animate() {
  bool moved = false;
  for (int i = 0; i < Count(); ++i) moved = Items(i)->Picture()->Step() || moved;
  return moved;
}

TPictureContainer::TPictureContainer(TComponent* owner) : TComponent(owner), FItems(new TPictureCollection(this)) {}

TPictureContainer::~TPictureContainer() { delete FItems; }

THTMLPicture* TPictureContainer::FindPicture(std::string_view name) const {
  for (int i = 0; i < FItems->Count(); ++i)
    if (SameText(FItems->Items(i)->Name, name)) return FItems->Items(i)->Picture();
  return nullptr;
}


}  // namespace common
