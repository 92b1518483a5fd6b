#include "controls/dropdown/ruzudodedivivivizovadaitems.h"

#include <algorithm>
#include <climits>

#include "host/rtl/sysutils.h"

namespace dropdown {

using namespace host;

TDropDownColumn::TDropDownColumn(TCollection* c) : TCollectionItem(c), FFont(new TFont()) {}

TDropDownColumn::~TDropDownColumn() { delete FFont; }

void TDropDownColumn::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TDropDownColumn*>(source);
  if (!s) return TCollectionItem::Assign(source);
  Wordwrap = s->Wordwrap;
  Width = s->Width;
  AutoSize = s->AutoSize;
  Header = s->Header;
  Alignment = s->Alignment;
  Color = s->Color;
  ColumnType = s->ColumnType;
  FFont->Assign(s->FFont);
  Ellipsis = s->Ellipsis;
}

TDropDownItem::TDropDownItem(TCollection* c) : TCollectionItem(c), FText(new TStringList()) {}

TDropDownItem::~TDropDownItem() { delete FText; }

void TDropDownItem::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TDropDownItem*>(source);
  if (!s) return TCollectionItem::Assign(source);
  ImageIndex = s->ImageIndex;
  FText->Assign(s->FText);
}

AnsiString ItemLine(const TDropDownItem* item, int column) {
  if (!item || column < 0 || column >= item->Text()->Count()) return AnsiString();
  return item->Text()->Get(column);
}

// ---- lookup list ------------------------------------------------------------------------

void TLookupList::Clear() {
  FEntries.clear();
  FSorted.clear();
  FSealed = false;
}

void TLookupList::Add(const AnsiString& entry) {
  FEntries.push_back(entry);
  FSealed = false;
}

AnsiString TLookupList::Fold(std::string_view s) const {
  return CaseSensitive ? AnsiString(s) : AnsiUpperCase(s);
}

void TLookupList::Seal() {
  FSorted.clear();
  FSorted.reserve(FEntries.size());
  for (size_t i = 0; i < FEntries.size(); ++i) FSorted.push_back({Fold(FEntries[i]), static_cast<int>(i)});
  // Byte order, so that every form beginning with a prefix lies in one run
  // right after the prefix itself.
  std::sort(FSorted.begin(), FSorted.end(), [](const TKey& a, const TKey& b) {
    return a.Folded != b.Folded ? a.Folded < b.Folded : a.Index < b.Index;
  });
  FLeaves = 1;
  while (FLeaves < FSorted.size()) FLeaves *= 2;
  FMin.assign(2 * FLeaves, INT_MAX);
  for (size_t i = 0; i < FSorted.size(); ++i) FMin[FLeaves + i] = FSorted[i].Index;
  for (size_t i = FLeaves - 1; i > 0; --i) FMin[i] = std::min(FMin[2 * i], FMin[2 * i + 1]);
  FSealed = true;
}

int TLookupList::MinIndex(size_t lo, size_t hi) const {
  int best = INT_MAX;
  for (lo += FLeaves, hi += FLeaves; lo < hi; lo /= 2, hi /= 2) {
    if (lo & 1) best = std::min(best, FMin[lo++]);
    if (hi & 1) best = std::min(best, FMin[--hi]);
  }
  return best;
}

int TLookupList::FirstStartingWith(std::string_view prefix) const {
  if (prefix.empty() || !FSealed) return -1;
  const AnsiString p = Fold(prefix);
  auto lo = std::lower_bound(FSorted.begin(), FSorted.end(), p,
                             [](const TKey& k, const AnsiString& v) { return k.Folded < v; });
  auto hi = std::upper_bound(lo, FSorted.end(), p, [](const AnsiString& v, const TKey& k) {
    return k.Folded.compare(0, v.size(), v) > 0;
  });
  if (lo == hi) return -1;
  return MinIndex(static_cast<size_t>(lo - FSorted.begin()), static_cast<size_t>(hi - FSorted.begin()));
}

int TLookupList::IndexOf(std::string_view text) const {
  if (!FSealed) return -1;
  const AnsiString t = Fold(text);
  auto lo = std::lower_bound(FSorted.begin(), FSorted.end(), t,
                             [](const TKey& k, const AnsiString& v) { return k.Folded < v; });
  // Equal forms are sorted by index, so the first of them is the first item.
  return lo != FSorted.end() && lo->Folded == t ? lo->Index : -1;
}

TCompletion TLookupList::Complete(const AnsiString& text, int selStart) const {
  TCompletion c;
  const size_t typed = static_cast<size_t>(std::clamp(selStart, 0, static_cast<int>(text.size())));
  const std::string_view p(text.data(), typed);
  c.Index = FirstStartingWith(p);
  if (c.Index < 0) {
    // Nothing begins with the typed part: the text is left as the user has
    // it. Cutting it at the caret would throw away what they typed after it.
    c.Text = text;
    c.SelStart = static_cast<int>(typed);
    return c;
  }
  const AnsiString& entry = Entry(c.Index);
  const AnsiString rest = typed < entry.size() ? entry.substr(typed, 255) : AnsiString();
  c.Text = AnsiString(p) + rest;
  c.SelStart = static_cast<int>(typed);
  c.SelLength = static_cast<int>(rest.size());
  return c;
}

void BuildLookupList(TLookupList& list, const TDropDownItems* items, int column) {
  // Emptied also when there is nothing to fill it from: entries kept from
  // rows that are gone would complete to an item index past the count.
  list.Clear();
  if (column >= 0)
    for (int i = 0; i < items->Count(); ++i) list.Add(ItemLine(items->Items(i), column));
  list.Seal();
}

}  // namespace dropdown
