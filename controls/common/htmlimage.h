// THTMLImage: a graphic control that shows one THTMLPicture at a chosen
// position. Kept apart from the picture classes, so that what only draws or
// loads pictures never includes a control.
#pragma once
#include "controls/common/picturecontainer.h"
#include "host/forms/Controls.h"

namespace common {

enum TPicturePosition { bpTopLeft, bpTopRight, bpBottomLeft, bpBottomRight, bpCenter, bpTiled, bpStretched };

class THTMLImage : public host::TGraphicControl {
public:
  explicit THTMLImage(host::TComponent* owner) : TGraphicControl(owner) {}
  void Create() override;
  ~THTMLImage() override;
  void Loaded() override;
  THTMLPicture* HTMLPicture() const { return FHTMLPicture; }
  void SetHTMLPicture(THTMLPicture* p);
  TPicturePosition GetPicturePosition() const { return FPicturePosition; }
  void SetPicturePosition(TPicturePosition p);
  TDownLoadProgressEvent OnDownLoadProgress;
  TDownLoadCancelEvent OnDownLoadCancel;
  host::TNotifyEvent OnDownLoadComplete;
  TDownLoadErrorEvent OnDownLoadError;
protected:
  void Paint() override;
private:
  THTMLPicture* FHTMLPicture = nullptr;
  TPicturePosition FPicturePosition = bpTopLeft;
};

}  // namespace common
