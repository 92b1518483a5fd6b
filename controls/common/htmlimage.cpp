/*
 * Shows one THTMLPicture inside a graphic control. Create builds the picture, which the control
 * owns, and forwards the picture's change and download events to the control's own events, with
 * the control as sender. Loaded gives the picture the canvas's horizontal resolution. Paint places
 * the picture according to FPicturePosition.
 */
#include "controls/common/htmlimage.h"

#include <algorithm>

namespace common {

using namespace host;

void THTMLImage::Create() {
  TGraphicControl::Create();
  SetBounds(Left(), Top(), 100, 100);
  FHTMLPicture = new THTMLPicture;
  // Any change to the picture, such as a finished download, repaints the control.
  FHTMLPicture->OnChange = [this](TObject*) { Invalidate(); };
  // The download events are re-raised only when the control's handler is set, with the control in
  // place of the picture as sender.
  FHTMLPicture->OnDownLoadProgress = [this](TObject*, int s, int t) {
    if (OnDownLoadProgress) OnDownLoadProgress(this, s, t);
  };
  FHTMLPicture->OnDownLoadCancel = [this](TObject*, bool& c) {
    if (OnDownLoadCancel) OnDownLoadCancel(this, c);
  };
  FHTMLPicture->OnDownLoadComplete = [this](TObject*) {
    if (OnDownLoadComplete) OnDownLoadComplete(this);
  };
  FHTMLPicture->OnDownLoadError = [this](TObject*, const AnsiString& e) {
    if (OnDownLoadError) OnDownLoadError(this, e);
  };
}

THTMLImage::~THTMLImage() { delete FHTMLPicture; }

void THTMLImage::Loaded() {
  TGraphicControl::Loaded();
  int ppi = GetDeviceCaps(Canvas()->GetHandle(), LOGPIXELSX);
  // A device that reports no resolution is taken as 96 pixels per inch; the horizontal value is
  // used for both axes.
  FHTMLPicture->PixelsPerInchX = FHTMLPicture->PixelsPerInchY = ppi > 0 ? ppi : 96;
}

void THTMLImage::SetHTMLPicture(THTMLPicture* p) {
  // FHTMLPicture stays the control's own object; p is only passed to its Assign.
  FHTMLPicture->Assign(p);
  Invalidate();
}

void THTMLImage::SetPicturePosition(TPicturePosition p) {
  if (p == FPicturePosition) return;
  FPicturePosition = p;
  Invalidate();
}

void THTMLImage::Paint() {
  TGraphicControl::Paint();
  THTMLPicture* pic = FHTMLPicture;
  if (pic->Empty()) return;
  TCanvas* cv = Canvas();
  const int w = pic->GetWidth(), h = pic->GetHeight();
  // The slack left around a smaller picture, or 0 when the picture is larger, so a large picture
  // is clipped at the right and bottom. Example: a control 100 wide and a picture 30 wide gives
  // x=70 for the right positions and x=35 for the centre.
  const int dx = std::max(0, Width() - w), dy = std::max(0, Height() - h);
  switch (FPicturePosition) {
    case bpTopLeft: cv->Draw(0, 0, pic); break;
    case bpTopRight: cv->Draw(dx, 0, pic); break;
    case bpBottomLeft: cv->Draw(0, dy, pic); break;
    case bpBottomRight: cv->Draw(dx, dy, pic); break;
    case bpCenter: cv->Draw(dx / 2, dy / 2, pic); break;
    case bpTiled:
      // A zero-sized picture would never advance the tiling loops.
      if (w <= 0 || h <= 0) break;
      for (int y = 0; y < Height(); y += h)
        for (int x = 0; x < Width(); x += w) cv->Draw(x, y, pic);
      break;
    case bpStretched: {
      // The picture draws itself at its own size unless told to stretch.
      bool keep = pic->Stretch;
      pic->Stretch = true;
      cv->StretchDraw(Rect(0, 0, Width(), Height()), pic);
      // Restores the picture's own setting, so the stretch forced here does not outlast this
      // paint.
      pic->Stretch = keep;
      break;
    }
  }
}

}  // namespace common
