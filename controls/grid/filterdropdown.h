// The grid's filter conditions (TFilter of TFilterData), the look of its
// filter drop-down (TFilterDropDown) and the list box that shows a column's
// values (TDropList). The row test itself is gridfilter.h's.
#pragma once
#include <functional>
#include <vector>

#include "controls/grid/gridfilter.h"
#include "host/forms/StdCtrls.h"

namespace grid {

class TFilterData : public host::TCollectionItem {
public:
  explicit TFilterData(host::TCollection* c) : TCollectionItem(c) {}
  void Assign(host::TPersistent* source) override;
  short Column = 0;
  AnsiString Condition;
  bool CaseSensitive = true;
  TFilterCells Data = fcVirtual;
  AnsiString Prefix, Suffix;
  TFilterOperation Operation = foSHORT;
  TFilterCondition AsCondition() const {
    return {Column, Condition, CaseSensitive, Data, Prefix, Suffix, Operation};
  }
};

class TFilter : public host::TCollectionOf<TFilterData> {
public:
  explicit TFilter(host::TPersistent* owner) : TCollectionOf(owner) {}
  host::TPersistent* GetOwner() const { return Owner; }
  // At the end; the index is not used.
  TFilterData* Insert(int index) {
    (void)index;
    return Add();
  }
  void SetItems(int index, TFilterData* value) { Items(index)->Assign(value); }
  // The first condition on aCol, or a new one for it.
  TFilterData* GetColFilter(int aCol);
  std::vector<TFilterCondition> Conditions() const;
};

class TFilterDropDown : public host::TPersistent {
public:
  TFilterDropDown();
  ~TFilterDropDown() override;
  // Takes Color, ColumnWidth, Font, Height and Width of another one.
  void Assign(host::TPersistent* source) override;
  bool AutoSize = false;
  TColor Color = host::clWindow;
  bool ColumnWidth = false;
  int Height = 150, Width = 150;
  host::TFont* Font() const { return FFont; }
  void SetFont(host::TFont* f) { FFont->Assign(f); }
  host::TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(host::TBitmap* b) { FGlyph->Assign(b); }
  host::TNotifyEvent OnChange;

private:
  host::TFont* FFont;
  host::TBitmap* FGlyph;
};

class TDropList : public host::TListBox {
public:
  explicit TDropList(host::TComponent* owner) : TListBox(owner) {}
  // The chosen entry: Enter or a released mouse button hide the list and
  // report its ItemIndex.
  std::function<void(host::TObject* sender, int itemIndex)> FOnSelect;
  // The list was dismissed by a click outside it or by Escape (which also
  // gives the focus back to the list's parent).
  host::TNotifyEvent OnCancel;

protected:
  void Dispatch(host::TMessage& m) override;
  void KeyPress(char& key) override;
  void MouseUp(host::TMouseButton b, host::TShiftState s, int x, int y) override;

private:
  void Select();
  void Cancel();
};

}  // namespace grid
