/*
 * Keeps an ordered list of owned bitmap copies, all at the list's width and height, and draws them
 * onto a canvas by index, greyed when disabled. Every call that alters the list (resize, add,
 * delete, clear) fires OnChange through Changed, and calls that change nothing stay silent.
 * Indices are vector positions, so a Delete shifts every later index down by one.
 */
#include "host/forms/ImgList.h"

#include <algorithm>

namespace host {

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::Changed() {
  if (OnChange) OnChange(this);
}

void TCustomImageList::SetSize(int width, int height) {
  // Sizes are clamped to 1..MaxImageDimension, so zero or a negative size asks for 1; a size that
  // clamps to the current one keeps the pictures.
  width = std::clamp(width, 1, MaxImageDimension);
  height = std::clamp(height, 1, MaxImageDimension);
  if (width == FWidth && height == FHeight) return;
  FWidth = width;
  FHeight = height;
  FImages.clear();
  Changed();
}

int TCustomImageList::Add(TBitmap* image) {
  if (!image || image->Empty()) return -1;
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(image);
  // Only the copy is resized; the caller keeps its own bitmap as it was.
  copy->SetSize(FWidth, FHeight);
  FImages.push_back(std::move(copy));
  Changed();
  return Count() - 1;
}

int TCustomImageList::AddMasked(TBitmap* image, TColor mask) {
  int i = Add(image);
  if (i < 0) return i;
  TBitmap* b = FImages.back().get();
  b->TransparentMode = tmFixed;
  b->SetTransparentColor(mask);
  b->SetTransparent(true);
  return i;
}

void TCustomImageList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  FImages.erase(FImages.begin() + index);
  Changed();
}

void TCustomImageList::Clear() {
  if (FImages.empty()) return;
  FImages.clear();
  Changed();
}

TBitmap* TCustomImageList::GetImage(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FImages[static_cast<size_t>(index)].get();
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) {
  TBitmap* b = GetImage(index);
  if (!canvas || !b) return;
  if (enabled) {
    canvas->Draw(x, y, b);
    return;
  }
  // Greyed: each drawn pixel in its own brightness, lifted halfway to white.
  TBitmap grey;
  grey.Assign(b);
  grey.SetTransparent(b->GetTransparent());
  TCanvas* g = grey.GetCanvas();
  for (int py = 0; py < grey.GetHeight(); ++py)
    for (int px = 0; px < grey.GetWidth(); ++px) {
      COLORREF c = ColorToRGB(g->GetPixel(px, py));
      // Pixels of the transparent colour are left alone, so the greyed copy still draws them
      // transparent.
      if (b->GetTransparent() && c == (ColorToRGB(b->GetTransparentColor()) & 0xFFFFFF)) continue;
      // Brightness weighs red, green and blue at 30, 59 and 11 percent; the next step halves the
      // distance to white, so black (0) becomes 127 and white stays 255.
      int l = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
      l = (l + 255) / 2;
      g->SetPixel(px, py, static_cast<TColor>(RGB(l, l, l)));
    }
  canvas->Draw(x, y, &grey);
}

}  // namespace host
