// TGDIPPicture: a picture kept as its file's bytes and decoded and drawn
// through the GDI+ layer for every draw or size query, so PNGs keep their
// alpha and any picture stretches into a rectangle.
#pragma once
#include <string_view>
#include <vector>

#include "controls/common/lorgdip.h"
#include "host/forms/Graphics.h"

namespace common {

class TGDIPPicture : public host::TGraphic {
public:
  TGDIPPicture() = default;
  void Assign(host::TPersistent* source) override;
  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  bool Empty() const override { return FIsEmpty; }
  bool GetEmpty() const { return FIsEmpty; }

  void LoadFromFile(std::string_view name);  // failures leave it empty, without an error
  void LoadFromStream(host::TStream& s) override;
  void LoadFromStream(host::TStream* s) { if (s) LoadFromStream(*s); }
  void SaveToStream(host::TStream& s) override;
  void ReadData(host::TStream* s);
  void WriteData(host::TStream* s) { if (s) SaveToStream(*s); }
  // The program's data resource of that name or number (pictureresources.cpp);
  // nothing when the program has none, a load error passes to the caller.
  void LoadFromResourceName(std::string_view name);
  void LoadFromResourceID(int id);
  void LoadFromURL(const host::AnsiString& url);
  void LoadFromClipboardFormat() {}
  void SaveToClipboardFormat() {}

  bool GetImageSizes();
  void DrawImage(TGPGraphics* graphics, int x, int y);
  // Decoded anew on each draw; there is no surface kept to lend.
  cairo_surface_t* GetSurface() const override { return nullptr; }

  host::TNotifyEvent OnClear;

protected:
  void Draw(host::TCanvas* canvas, const host::TRect& r) override;

private:
  std::unique_ptr<TGPImage> MakeImage() const;
  std::vector<unsigned char> FData;
  bool FIsEmpty = true;
  int FWidth = 0, FHeight = 0;
};

}  // namespace common
