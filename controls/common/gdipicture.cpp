/*
 * Keeps a picture as its encoded file bytes in FData and decodes them again through MakeImage for
 * every size query or draw. Each loader (file, stream, URL, assignment) fills or clears FData and
 * sets FIsEmpty, then calls GetImageSizes to store width and height and calls Changed to notify.
 * Stream input passes through ReadAll and file input through ReadRegularFile, both bounded by
 * KMaxPictureBytes. Draw sends bitmap data through a host bitmap for automatic transparency and
 * stretches every other format into the rectangle with GDI+.
 */
#include "controls/common/gdipicture.h"

#include <cstring>
#include <memory>

#include "controls/common/texttype.h"
#include "host/rtl/files.h"
#include "host/rtl/safefile.h"

namespace common {

using namespace host;

namespace {
// 64 << 20 is 67,108,864 bytes (64 MiB), which also keeps every buffer size within the int32 casts
// below.
constexpr std::int64_t KMaxPictureBytes = std::int64_t(64) << 20;

std::vector<unsigned char> ReadAll(TStream& s) {
  // Reads from the current position to the end: size 1000 at position 200 leaves 800, and a
  // position past the end clamps to an empty buffer.
  std::int64_t left = s.GetSize() - s.GetPosition();
  if (left > KMaxPictureBytes) throw EInvalidGraphic("The picture is too large");
  std::vector<unsigned char> d(static_cast<size_t>(std::max<std::int64_t>(left, 0)));
  if (!d.empty()) s.ReadBuffer(d.data(), static_cast<std::int32_t>(d.size()));
  return d;
}
}  // namespace

// The bytes are copied into a stream and rewound so that the decoder reads from offset 0; there is
// no image at all when nothing is loaded.
std::unique_ptr<TGPImage> TGDIPPicture::MakeImage() const {
  if (FIsEmpty || FData.empty()) return nullptr;
  TMemoryStream ms;
  ms.WriteBuffer(FData.data(), static_cast<std::int32_t>(FData.size()));
  ms.SetPosition(0);
  return std::unique_ptr<TGPImage>(new TGPImage(&ms));
}

// On no data or a failed decode it returns false and keeps the previous width and height.
bool TGDIPPicture::GetImageSizes() {
  auto img = MakeImage();
  if (!img || img->GetLastStatus() != Ok) return false;
  FWidth = static_cast<int>(img->GetWidth());
  FHeight = static_cast<int>(img->GetHeight());
  return true;
}

void TGDIPPicture::LoadFromFile(std::string_view name) {
  // Only a regular file of bounded size: a FIFO or a device named as a
  // picture would stall or flood a plain stream.
  std::string data;
  if (ReadRegularFile(NativePath(name), KMaxPictureBytes, data) == 0) {
    FData.assign(data.begin(), data.end());
  } else {
    FData.clear();
    FIsEmpty = true;
    FWidth = FHeight = 0;
    return;
  }
  FIsEmpty = false;
  // OnClear fires only after a successful read, before the sizes are taken.
  if (OnClear) OnClear(this);
  GetImageSizes();
  Changed();
}

void TGDIPPicture::LoadFromStream(TStream& s) {
  FData = ReadAll(s);
  FIsEmpty = false;
  GetImageSizes();
  Changed();
}

// Unlike LoadFromStream, it neither measures the picture nor calls Changed.
void TGDIPPicture::ReadData(TStream* s) {
  if (!s) return;
  FData = ReadAll(*s);
  FIsEmpty = false;
}

// Only the raw bytes are written, with no length in front, so an empty picture writes nothing.
void TGDIPPicture::SaveToStream(TStream& s) {
  if (!FData.empty()) s.WriteBuffer(FData.data(), static_cast<std::int32_t>(FData.size()));
}

void TGDIPPicture::LoadFromURL(const AnsiString& url) {
  if (StartsNoCase(url, "FILE://")) {
    LoadFromFile(url.substr(7));
  } else if (StartsNoCase(url, "RES://")) {
    try {
      LoadFromResourceName(url.substr(6));
    } catch (const Exception&) {
      // not a picture: it stays as it was, as after a file that is none
    }
  }
  // Other schemes are not loaded at all.
}

void TGDIPPicture::DrawImage(TGPGraphics* g, int x, int y) {
  auto img = MakeImage();
  if (g && img) g->DrawImage(img.get(), x, y);
}

void TGDIPPicture::Draw(TCanvas* canvas, const TRect& r) {
  auto img = MakeImage();
  if (!img) return;
  TGPGraphics g(canvas->GetHandle());
  // A bitmap is drawn at r's top-left corner at its own size, while the other formats stretch to
  // fill r and refresh the stored size.
  if (img->GetFormat() == ifBMP) {
    // A bitmap leaves out its corner colour, as the host bitmap does when
    // transparent in its automatic mode.
    TBitmap bmp;
    TMemoryStream ms;
    ms.WriteBuffer(FData.data(), static_cast<std::int32_t>(FData.size()));
    ms.SetPosition(0);
    // Bitmap bytes the host cannot read draw nothing.
    try {
      bmp.LoadFromStream(ms);
    } catch (const Exception&) {
      return;
    }
    bmp.TransparentMode = tmAuto;
    bmp.SetTransparent(true);
    canvas->Draw(r.Left, r.Top, &bmp);
    return;
  }
  FWidth = static_cast<int>(img->GetWidth());
  FHeight = static_cast<int>(img->GetHeight());
  g.DrawImageRect(img.get(), r.Left, r.Top, r.Width(), r.Height());
}

void TGDIPPicture::Assign(TPersistent* source) {
  // The picture is marked empty before the source is examined, and a null source clears the data
  // and notifies.
  FIsEmpty = true;
  FWidth = FHeight = 0;
  if (!source) {
    FData.clear();
    Changed();
    if (OnClear) OnClear(this);
    return;
  }
  TMemoryStream ms;
  if (auto* p = dynamic_cast<TGDIPPicture*>(source)) {
    FData = p->FData;
  } else if (auto* b = dynamic_cast<TBitmap*>(source)) {
    b->SaveToStream(ms);
    ms.SetPosition(0);
    FData = ReadAll(ms);
  } else if (auto* pic = dynamic_cast<TPicture*>(source)) {
    if (pic->GetGraphic()) pic->GetGraphic()->SaveToStream(ms);
    ms.SetPosition(0);
    FData = ReadAll(ms);
  } else {
    return;
  }
  // A source that wrote no bytes leaves the picture empty.
  FIsEmpty = FData.empty();
  Changed();
  GetImageSizes();
}

}  // namespace common
