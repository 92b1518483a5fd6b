// Pictures named in text: THTMLPicture (any format the host decoders read,
// with frame-by-frame access to animated GIFs), the address-keyed cache
// THTMLPictureCache, the named collection TPictureContainer and the display
// control THTMLImage.
#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "host/rtl/classes.h"
#include "host/forms/Graphics.h"

namespace common {

using host::AnsiString;
using host::TCanvas;
using host::TRect;

class THTMLPicture;
using TDownLoadProgressEvent = std::function<void(host::TObject* sender, int size, int totalSize)>;
using TDownLoadCancelEvent = std::function<void(host::TObject* sender, bool& cancel)>;
using TDownLoadErrorEvent = std::function<void(host::TObject* sender, const AnsiString& error)>;

class THTMLPicture : public host::TGraphic {
public:
  THTMLPicture() = default;
  ~THTMLPicture() override;
  void Assign(host::TPersistent* source) override;

  int GetWidth() const override;
  int GetHeight() const override;
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  bool Empty() const override { return FIsEmpty || !FPicture; }
  bool GetEmpty() const { return Empty(); }

  // Any failure leaves the picture empty, without an error.
  void LoadFromFile(std::string_view name);
  // A load error passes to the caller.
  void LoadFromStream(host::TStream& s) override;
  void LoadFromStream(host::TStream* s) { if (s) LoadFromStream(*s); }
  void SaveToStream(host::TStream& s) override;
  void ReadData(host::TStream* s);
  void WriteData(host::TStream* s) { if (s) SaveToStream(*s); }
  // The program's data resource of that name or number (pictureresources.cpp);
  // nothing when the program has none, a load error passes to the caller.
  void LoadFromResourceName(std::string_view name);
  void LoadFromResourceID(int id);
  // "RES://name", "FILE://path" or an address to download (see FileRoot).
  void LoadFromURL(const AnsiString& url);
  void LoadFromClipboardFormat() {}
  void SaveToClipboardFormat() {}

  int GetMaxWidth() const;
  int GetMaxHeight() const;
  int GetFrameCount();
  int GetFrameTime(int n) const;  // hundredths of a second; -1 for no such frame
  bool IsGIFFile() const;
  int GetFrame() const { return FFrame; }
  void SetFrame(int n);
  void FrameNext();
  void FramePrev();
  bool Step();  // one animation tick of 10 hundredths; true when the frame moved
  bool GetStretched() const { return Stretch; }
  void SetStretched(bool s) { Stretch = s; }
  int FrameXPos() const { return FFrameXPos; }
  int FrameYPos() const { return FFrameYPos; }

  void DownLoadProgress(int size, int totalSize);
  void DownLoadCancel(bool& cancel);
  void DownLoadComplete();
  void DownLoadError(const AnsiString& error);

  cairo_surface_t* GetSurface() const override { return Empty() ? nullptr : FPicture; }

  bool Stretch = false;
  bool Asynch = true;          // an address not RES:// or FILE:// would be downloaded
  bool Busy = false;           // a download was asked for
  int PixelsPerInchX = 96, PixelsPerInchY = 96;
  AnsiString ID;               // the picture's own address (the cache's key)
  AnsiString URL;              // the download address
  // When set, FILE:// paths are taken inside this folder only (relative to
  // it, or full paths that lie in it; no "..", no link leading out): markup
  // from a document must not reach files elsewhere.
  AnsiString FileRoot;
  host::TNotifyEvent OnFrameChange;
  TDownLoadProgressEvent OnDownLoadProgress;
  TDownLoadCancelEvent OnDownLoadCancel;
  host::TNotifyEvent OnDownLoadComplete;
  TDownLoadErrorEvent OnDownLoadError;

protected:
  void Draw(TCanvas* canvas, const TRect& r) override;

private:
  void LoadPicture();
  void LoadOrEmpty(std::vector<unsigned char> d);
  void ClearPicture();
  void Loaded();  // empty flag off, picture made
  long FrameStart(int n) const;  // byte offset of GIF frame n (from 1), -1 when none
  std::vector<unsigned char> FData;
  bool FIsEmpty = true;
  cairo_surface_t* FPicture = nullptr;
  std::vector<cairo_surface_t*> FFrames;  // a GIF's screens after each frame
  int FFrame = 1;
  int FFrameCount = -1;
  int FFrameXPos = 0, FFrameYPos = 0;
  int FLogicalWidth = 0, FLogicalHeight = 0;
  int FNextCount = -1, FTimerCount = -1;
};

// Pictures by address, owned.
class THTMLPictureCache : public host::TObject {
public:
  ~THTMLPictureCache() override { ClearPictures(); }
  THTMLPicture* AddPicture();
  THTMLPicture* FindPicture(const AnsiString& id) const;  // exact case
  THTMLPicture* GetPicture(int i) const { return FItems.at(static_cast<size_t>(i)); }
  void SetPicture(int i, THTMLPicture* p);
  int Count() const { return static_cast<int>(FItems.size()); }
  void ClearPictures();
  bool Animate();
private:
  std::vector<THTMLPicture*> FItems;
};

class TPictureItem : public host::TCollectionItem {
public:
  explicit TPictureItem(host::TCollection* c);
  ~TPictureItem() override;
  void Assign(host::TPersistent* source) override;
  THTMLPicture* Picture() const { return FPicture; }
  void SetPicture(THTMLPicture* p) { FPicture->Assign(p); }
  int Tag = 0;
  AnsiString Name;
private:
  THTMLPicture* FPicture;
};

class TPictureCollection : public host::TCollection {
public:
  explicit TPictureCollection(host::TComponent* owner);
  TPictureItem* Add() { return static_cast<TPictureItem*>(TCollection::Add()); }
  TPictureItem* Insert(int i) { return static_cast<TPictureItem*>(TCollection::Insert(i)); }
  TPictureItem* Items(int i) const { return static_cast<TPictureItem*>(TCollection::Items(i)); }
  bool Animate();
  host::TComponent* GetOwner() const { return FOwner; }
private:
  host::TComponent* FOwner;
};

class TPictureContainer : public host::TComponent {
public:
  explicit TPictureContainer(host::TComponent* owner);
  ~TPictureContainer() override;
  TPictureCollection* Items() const { return FItems; }
  void SetItems(TPictureCollection* c) { FItems->Assign(c); }
  virtual THTMLPicture* FindPicture(std::string_view name) const;  // a-z without case
  AnsiString GetVersion() const { return "1.0.0.0"; }
  void SetVersion(const AnsiString&) {}
private:
  TPictureCollection* FItems;
};

}  // namespace common
