// The data of the multi-column drop-down: its columns and rows (which the
// popup table draws from), and the lookup list with the type-ahead
// completion over the lookup column.
#pragma once
#include <string>
#include <vector>

#include "host/forms/Graphics.h"
#include "host/rtl/classes.h"

namespace dropdown {

using host::AnsiString;
using host::TColor;

enum TColumnType { ctText, ctImage };

class TDropDownColumn : public host::TCollectionItem {
public:
  explicit TDropDownColumn(host::TCollection* c);
  ~TDropDownColumn() override;
  void Assign(host::TPersistent* source) override;
  host::TFont* Font() const { return FFont; }
  void SetFont(host::TFont* f) { FFont->Assign(f); }

  bool Wordwrap = false;
  int Width = 80;
  bool AutoSize = false;
  AnsiString Header;
  host::TAlignment Alignment = host::taLeftJustify;
  TColor Color = 0xFFFFFF;
  TColumnType ColumnType = ctText;
  bool Ellipsis = false;

private:
  host::TFont* FFont;
};

class TDropDownItem : public host::TCollectionItem {
public:
  explicit TDropDownItem(host::TCollection* c);
  ~TDropDownItem() override;
  void Assign(host::TPersistent* source) override;
  // Line i is the item's text in column i.
  host::TStringList* Text() const { return FText; }
  void SetText(host::TStrings* v) { FText->Assign(v); }
  int ImageIndex = -1;

private:
  host::TStringList* FText;
};

using TDropDownColumns = host::TCollectionOf<TDropDownColumn>;
using TDropDownItems = host::TCollectionOf<TDropDownItem>;

// Line `column` of the item's text, empty when the item has fewer lines.
AnsiString ItemLine(const TDropDownItem* item, int column);

// What one text change completes to.
struct TCompletion {
  int Index = -1;        // the item completed to; -1: none matched
  AnsiString Text;       // the text to show (the text as it was when nothing matched)
  int SelStart = 0;      // the completed part, selected so the next key replaces it
  int SelLength = 0;
};

// The lookup column's text of every item, in item order, with each entry's
// case-folded form sorted beside it. The entries beginning with a typed part
// form one run of the sorted forms, found by binary search; the lowest item
// index in that run comes from a tree of minimums over the sorted order, so
// a key costs two searches and a walk up the tree, not a pass over every
// row, however many rows share the typed beginning.
class TLookupList {
public:
  void Clear();
  void Add(const AnsiString& entry);
  // Sorts the case-folded forms; the list is searched only after this.
  void Seal();
  int Count() const { return static_cast<int>(FEntries.size()); }
  const AnsiString& Entry(int i) const { return FEntries.at(static_cast<size_t>(i)); }
  bool CaseSensitive = false;
  // The first entry (item order) whose folded form begins with the folded
  // prefix; -1 for an empty prefix or none.
  int FirstStartingWith(std::string_view prefix) const;
  // The first entry equal to text ignoring case, -1 when none.
  int IndexOf(std::string_view text) const;
  // The completion of text typed up to the caret at selStart. A typed part
  // that begins an entry is followed by the rest of that entry (at most 255
  // characters of it); otherwise the text stays exactly as typed, whatever
  // follows the caret included.
  TCompletion Complete(const AnsiString& text, int selStart) const;

private:
  AnsiString Fold(std::string_view s) const;
  struct TKey {
    AnsiString Folded;
    int Index;
  };
  std::vector<AnsiString> FEntries;
  std::vector<TKey> FSorted;
  // FMin[FLeaves + i] is FSorted[i].Index; each inner node the smaller of
  // its two children.
  std::vector<int> FMin;
  size_t FLeaves = 0;
  int MinIndex(size_t lo, size_t hi) const;
  bool FSealed = false;
};

// Fills a lookup list from line `column` of every item.
void BuildLookupList(TLookupList& list, const TDropDownItems* items, int column);

}  // namespace dropdown
