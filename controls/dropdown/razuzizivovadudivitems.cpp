/*
 * Provides the picker's item and its collection. The caption and image index setters call Changed
 * only when the value really changes. Assign copies every field from another TDetailItem and hands
 * any other source to the base. IndexOf scans the items in order.
 */
#include "controls/dropdown/razuzizivovadudivitems.h"

namespace dropdown {

using namespace host;

TDetailItem::TDetailItem(TCollection* c) : TCollectionItem(c), FImage(new TPicture()) {}

TDetailItem::~TDetailItem() { delete FImage; }

void TDetailItem::SetCaption(const AnsiString& v) {
  if (v == FCaption) return;
  FCaption = v;
  Changed(false);
}

void TDetailItem::SetImageIndex(int v) {
  if (v == FImageIndex) return;
  FImageIndex = v;
  Changed(false);
}

// A picture counts only when it holds a graphic that is not empty.
bool TDetailItem::HasOwnImage() const { return FImage->GetGraphic() && !FImage->GetGraphic()->Empty(); }

void TDetailItem::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TDetailItem*>(source);
  if (!s) return TCollectionItem::Assign(source);
  SetCaption(s->FCaption);
  SetImageIndex(s->FImageIndex);
  FImage->Assign(s->FImage);
  Notes = s->Notes;
  Enabled = s->Enabled;
}

int TDetailItems::IndexOf(const AnsiString& caption) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->GetCaption() == caption) return i;
  return -1;
}

}  // namespace dropdown
