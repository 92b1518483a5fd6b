// TCustomImageList: a numbered set of same-sized pictures that controls draw
// by index (band pictures, button pictures, markup's IDX: pictures).
#pragma once
#include <memory>
#include <vector>

#include "host/forms/Graphics.h"

namespace host {

class TCustomImageList : public TComponent {
public:
  explicit TCustomImageList(TComponent* owner);
  ~TCustomImageList() override;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Changing the size drops every picture, as the platform's list does.
  void SetSize(int width, int height);
  void SetWidth(int w) { SetSize(w, FHeight); }
  void SetHeight(int h) { SetSize(FWidth, h); }
  int Count() const { return static_cast<int>(FImages.size()); }

  // Adds a copy of image (cut or padded to the list's size) and returns its
  // index; -1 for no image.
  int Add(TBitmap* image);
  // The same with every pixel of colour `mask` drawn transparent.
  int AddMasked(TBitmap* image, TColor mask);
  void Delete(int index);
  void Clear();

  // Draws picture index with its top-left corner at (x, y); an index out of
  // range draws nothing. A disabled picture is drawn greyed.
  void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);
  // The picture itself (owned by the list), or null.
  TBitmap* GetImage(int index) const;

  TNotifyEvent OnChange;

private:
  void Changed();
  int FWidth = 16, FHeight = 16;
  std::vector<std::unique_ptr<TBitmap>> FImages;
};

class TImageList : public TCustomImageList {
public:
  using TCustomImageList::TCustomImageList;
};

}  // namespace host
