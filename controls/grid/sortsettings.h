// The grid's sort settings: which column is sorted and how, when header
// clicks sort, and how the sorted column's header looks.
#pragma once
#include <functional>

#include "controls/grid/gridtypes.h"
#include "controls/grid/vizovalists.h"
#include "host/rtl/classes.h"

namespace grid {

enum TSortDirection { sdAscending, sdDescending };
enum TSortBlankPosition { blFirst, blLast };

// What one grid's sort settings hand to another's on Assign.
struct TSortSettingsData {
  int Column = -1;                       // display index; -1: not sorted
  TSortDirection Direction = sdAscending;
  TSortDirection InitSortDirection = sdAscending;
  bool IndexShow = false;
  TColor IndexColor = host::clYellow;
  bool Full = true;
  bool SingleColumn = false;
  bool IgnoreBlanks = false;
  TSortBlankPosition BlankPos = blFirst;
  bool AutoFormat = true;
  bool FixedCols = false;
  bool NormalCellsOnly = false;
  bool UndoSort = false;
  bool AutoSortForGrouping = true;
  bool AutoColumnMerge = false;
};

class TSortSettings : public host::TPersistent, public TSortSettingsData {
public:
  TSortSettings();
  ~TSortSettings() override;
  // Takes only another TSortSettings. Show, Row and the header colours are
  // copied as values, without their repaint or check.
  void Assign(host::TPersistent* source) override;

  bool GetShow() const { return FShow; }
  void SetShow(bool v);
  int GetRow() const { return FRow; }
  // OnRowChanging may refuse the row by raising (the grid refuses a row that
  // is not one of its fixed rows).
  void SetRow(int v);

  host::TBitmap* UpGlyph() const { return FUpGlyph; }
  void SetUpGlyph(host::TBitmap* b) { FUpGlyph->Assign(b); }
  host::TBitmap* DownGlyph() const { return FDownGlyph; }
  void SetDownGlyph(host::TBitmap* b) { FDownGlyph->Assign(b); }
  host::TBitmap* IndexUpGlyph() const { return FIndexUpGlyph; }
  void SetIndexUpGlyph(host::TBitmap* b) { FIndexUpGlyph->Assign(b); }
  host::TBitmap* IndexDownGlyph() const { return FIndexDownGlyph; }
  void SetIndexDownGlyph(host::TBitmap* b) { FIndexDownGlyph->Assign(b); }

  TColor GetHeaderColor() const { return FHeaderColor; }
  void SetHeaderColor(TColor c) { SetHeaderLook(FHeaderColor, c); }
  TColor GetHeaderColorTo() const { return FHeaderColorTo; }
  void SetHeaderColorTo(TColor c) { SetHeaderLook(FHeaderColorTo, c); }
  TColor GetHeaderMirrorColor() const { return FHeaderMirrorColor; }
  void SetHeaderMirrorColor(TColor c) { SetHeaderLook(FHeaderMirrorColor, c); }
  TColor GetHeaderMirrorColorTo() const { return FHeaderMirrorColorTo; }
  void SetHeaderMirrorColorTo(TColor c) { SetHeaderLook(FHeaderMirrorColorTo, c); }
  // The four header colours at once, without a change notice (a style
  // resets them before it repaints anyway).
  void SetHeaderLookSilently(TColor c, TColor cTo, TColor m, TColor mTo) {
    FHeaderColor = c;
    FHeaderColorTo = cTo;
    FHeaderMirrorColor = m;
    FHeaderMirrorColorTo = mTo;
  }

  // These two stay with their grid: Assign leaves them.
  bool IgnoreCase = false;
  bool SortOnVirtualCells = true;

  // The one-line text form: "u3" or "d3" (direction and column), or "i;"
  // and the index list. Loading shows the indicator and sorts.
  AnsiString SaveToString() const;
  void LoadFromString(const AnsiString& value);
  // Not sorted any more; no row moves.
  void Remove();
  // The owner's index list, which the text form carries (not owned).
  TSortIndexList* Indexes = nullptr;
  // Asks the owner to sort: on Column and Direction, or along the index list.
  std::function<void(host::TObject* sender, bool indexed)> OnSort;

  host::TNotifyEvent OnChange;         // showing the sort indicator was switched
  host::TNotifyEvent OnHeaderChange;   // a colour of the sorted column's header changed
  std::function<void(host::TObject* sender, int row)> OnRowChanging;

private:
  // A changed header colour repaints the header row the indicator sits on.
  void SetHeaderLook(TColor& field, TColor c);
  bool FShow = false;
  int FRow = 0;
  host::TBitmap *FUpGlyph, *FDownGlyph, *FIndexUpGlyph, *FIndexDownGlyph;
  TColor FHeaderColor = host::clNone, FHeaderColorTo = host::clNone, FHeaderMirrorColor = host::clNone,
         FHeaderMirrorColorTo = host::clNone;
};

}  // namespace grid
