// The sort a release on the sort row's header asks for: the column sort
// with its direction turned (or the rows put back unsorted), or, with the
// index shown, the index list restarted or, with Shift, grown; column
// merges taken off while the rows move and made again over the new order;
// a row-selecting grid's horizontal scroll left where it was.
#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

void TZidAdorezErav::SortOnHeaderClick(int aCol, TShiftState shift) {
  TSortSettings* s = FSortSettings;
  const bool keepScroll = (Options() & goRowSelect) && FNavigation->KeepHorizScroll;
  const int left = LeftCol();
  if (keepScroll) BeginUpdate();
  // Moving the current row with the sort scrolls it into view, sideways
  // too; the update ends also when the sort raises.
  struct TKeepScroll {
    TZidAdorezErav& G;
    bool On;
    int Left;
    ~TKeepScroll() {
      if (!On) return;
      if (Left < G.ColCount()) G.SetLeftCol(Left);
      G.EndUpdate();
    }
  } keep{*this, keepScroll, left};
  // A merged area moved with its rows would span rows that no longer hold
  // its text: the merges come off first and are made again over the sorted
  // order.
  if (s->AutoColumnMerge) UndoColumnMerge();
  if (s->IndexShow) {
    TSortIndexList* list = FSortIndexes;
    const bool ascending = s->InitSortDirection == sdAscending;
    const int at = list->FindIndex(aCol);
    if (shift & ssShift) {
      if (at < 0) list->AddIndex(aCol, ascending);
      else list->ToggleIndex(aCol);
    } else if (list->Count() == 1 && at == 0) {
      list->ToggleIndex(aCol);
    } else {
      list->Clear();
      list->AddIndex(aCol, ascending);
    }
    HasNodes() ? QSortGroupIndexed() : QSortIndexed();
    s->Column = list->Count() > 0 ? list->GetSortColumns(0) : -1;
  } else if (s->Column == aCol) {
    const bool wasInit = s->Direction == s->InitSortDirection;
    s->Direction = s->Direction == sdAscending ? sdDescending : sdAscending;
    if (!wasInit && s->UndoSort) {
      QUnSort();
      s->Column = -1;
    } else {
      HasNodes() ? QSortGroup() : QSort();
    }
  } else {
    s->Column = aCol;
    s->Direction = s->InitSortDirection;
    HasNodes() ? QSortGroup() : QSort();
  }
  if (s->AutoColumnMerge) ApplyColumnMerge();
}

}  // namespace grid
