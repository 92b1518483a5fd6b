// The items of the detail picker: a caption, a picture and notes in the
// markup each.
#pragma once
#include "host/forms/Graphics.h"
#include "host/rtl/classes.h"

namespace dropdown {

using host::AnsiString;

class TDetailItem : public host::TCollectionItem {
public:
  explicit TDetailItem(host::TCollection* c);
  ~TDetailItem() override;
  void Assign(host::TPersistent* source) override;
  AnsiString GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& v);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int v);
  host::TPicture* Image() const { return FImage; }
  void SetImage(host::TPicture* p) { FImage->Assign(p); }
  bool HasOwnImage() const;
  AnsiString Notes;
  bool Enabled = true;

private:
  AnsiString FCaption;
  int FImageIndex = -1;
  host::TPicture* FImage;
};

class TDetailItems : public host::TCollectionOf<TDetailItem> {
public:
  using TCollectionOf::TCollectionOf;
  // The first item captioned exactly text (case counts), -1 when none.
  int IndexOf(const AnsiString& caption) const;
};

}  // namespace dropdown
