// The markup's pictures from the library's own picture classes: named ones
// from a TPictureContainer, addressed ones from a THTMLPictureCache. There
// is one loader of FILE:// pictures, THTMLPicture's; these adapters only
// find, add and show its pictures.
#include <algorithm>
#include <map>
#include <memory>

#include "controls/common/htmlengine.h"
#include "controls/common/picturecontainer.h"
#include "controls/common/texttype.h"

namespace common {

namespace {

// A THTMLPicture as the engine sees it.
class TPictureView : public IHTMLPicture {
public:
  explicit TPictureView(THTMLPicture* p) : FPicture(p) {}
  int Width() const override { return FPicture->GetMaxWidth(); }
  int Height() const override { return FPicture->GetMaxHeight(); }
  bool Empty() const override { return FPicture->Empty() || IHTMLPicture::Empty(); }
  int FrameCount() const override { return std::max(1, FPicture->GetFrameCount()); }
  // Every frame is decoded as the whole logical screen after it, so it is
  // drawn at the screen's corner, not at the frame's own offset.
  host::TPoint FrameOffset() const override { return host::TPoint{0, 0}; }
  void Draw(THTMLSurface& s, const TRect& r) override {
    // An IMG with its own WIDTH and HEIGHT stretches the picture, and the
    // picture keeps that flag, as its stretched users expect.
    if (r.Width() != FPicture->GetWidth() || r.Height() != FPicture->GetHeight()) FPicture->SetStretched(true);
    s.DrawGraphic(FPicture, r);
  }

private:
  THTMLPicture* FPicture;
};

// One view per picture, made when first asked for. A picture freed by its
// owner leaves only a key that no live picture answers to until a new one
// takes its address, and then the view shows that one: it holds nothing else.
class TViews {
public:
  IHTMLPicture* Of(THTMLPicture* p) {
    if (!p) return nullptr;
    auto& v = FViews[p];
    if (!v) v = std::make_unique<TPictureView>(p);
    return v.get();
  }

private:
  std::map<THTMLPicture*, std::unique_ptr<TPictureView>> FViews;
};

}  // namespace

struct THTMLContainerPictures::TImpl {
  TViews Views;
};

THTMLContainerPictures::THTMLContainerPictures(TPictureContainer* container)
    : Container(container), FImpl(new TImpl) {}
THTMLContainerPictures::~THTMLContainerPictures() { delete FImpl; }

IHTMLPicture* THTMLContainerPictures::FindPicture(THTMLPictureKind kind, std::string_view value) {
  if (kind != THTMLPictureKind::Named || !Container) return nullptr;
  return FImpl->Views.Of(Container->FindPicture(value));
}

struct THTMLCachePictures::TImpl {
  TViews Views;
};

THTMLCachePictures::THTMLCachePictures(THTMLPictureCache* cache) : Cache(cache), FImpl(new TImpl) {}
THTMLCachePictures::~THTMLCachePictures() { delete FImpl; }

IHTMLPicture* THTMLCachePictures::FindPicture(THTMLPictureKind kind, std::string_view value) {
  if (kind != THTMLPictureKind::Address || !Cache) return nullptr;
  AnsiString address(value);
  if (THTMLPicture* p = Cache->FindPicture(address)) return FImpl->Views.Of(p);
  // A refused file is not added: nothing was read, and a later policy
  // that allows it finds the address still unloaded.
  if (!AllowFiles && StartsNoCase(value, "FILE://")) return nullptr;
  THTMLPicture* p = Cache->AddPicture();
  p->Asynch = false;  // no download starts from markup
  p->FileRoot = FileRoot;
  p->LoadFromURL(address);
  p->ID = address;  // found again by the address as written, whatever it loaded
  return FImpl->Views.Of(p);
}

}  // namespace common
