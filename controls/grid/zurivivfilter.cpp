// The grid's filtering as adapters over the filter collaborator
// (gridfilter.h): the row test, filter levels pushed and popped on the
// hidden-row store, the incremental filter, the value list and the choice
// made in the drop-down list; and the conditions, the drop-down's look and
// its list box (filterdropdown.h).
#include <algorithm>
#include <cmath>

#include "controls/grid/zuriviv.h"
#include "host/rtl/sysutils.h"

namespace grid {

using namespace host;

// ---- conditions, look and list box ----------------------------------------------------

void TFilterData::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TFilterData*>(source);
  if (!s) return;
  Column = s->Column;
  Condition = s->Condition;
  CaseSensitive = s->CaseSensitive;
  Data = s->Data;
  Prefix = s->Prefix;
  Suffix = s->Suffix;
  Operation = s->Operation;
}

TFilterData* TFilter::GetColFilter(int aCol) {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Column == aCol) return Items(i);
  TFilterData* d = Add();
  d->Column = static_cast<short>(aCol);
  return d;
}

std::vector<TFilterCondition> TFilter::Conditions() const {
  std::vector<TFilterCondition> v;
  for (int i = 0; i < Count(); ++i) v.push_back(Items(i)->AsCondition());
  return v;
}

TFilterDropDown::TFilterDropDown() : FFont(new TFont()), FGlyph(new TBitmap()) {
  FGlyph->OnChange = [this](TObject*) {
    if (OnChange) OnChange(this);
  };
}

TFilterDropDown::~TFilterDropDown() {
  delete FFont;
  delete FGlyph;
}

void TFilterDropDown::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TFilterDropDown*>(source);
  if (!s) return;
  Color = s->Color;
  ColumnWidth = s->ColumnWidth;
  FFont->Assign(s->FFont);
  Height = s->Height;
  Width = s->Width;
}

void TDropList::Select() {
  SetVisible(false);
  if (FOnSelect) FOnSelect(this, ItemIndex());
}

void TDropList::KeyPress(char& key) {
  TListBox::KeyPress(key);
  if (key == '\r') Select();
  else if (key == '\x1b') Cancel();
}

// Escape: the list takes the focus when it opens, so without a way out by
// the keyboard the only way to close it would be to choose a value.
void TDropList::Cancel() {
  if (OnCancel) OnCancel(this);
  SetVisible(false);
  if (TWinControl* p = Parent(); p && p->CanFocus()) p->SetFocus();
}

void TDropList::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  TListBox::MouseUp(b, s, x, y);
  Select();
}

void TDropList::Dispatch(TMessage& m) {
  if (m.Msg == CM_CANCELMODE) {
    TPoint p{};
    GetCursorPos(&p);
    p = ScreenToClient(p);
    const TRect r = ClientRect();
    if (p.X < r.Left || p.X >= r.Right || p.Y < r.Top || p.Y >= r.Bottom) {
      if (OnCancel) OnCancel(this);
      SetVisible(false);
    }
  }
  TListBox::Dispatch(m);
}

// ---- the grid's side ---------------------------------------------------------------------

namespace {

// The whole stored row, each cell followed by a line break. ColCount counts
// only the shown columns, and stopping there would leave the last stored
// columns unsearched while a hidden one before them is searched.
void AppendRowText(TZidAdorezErav& g, int aRow, AnsiString& s) {
  for (int col = 0; col < g.TotalColCount(); ++col) {
    s += g.GetGridCell(col, aRow);
    s += "\r\n";
  }
}

// The texts a condition tests, as the grid shows or keeps them.
AnsiString GridFilterText(TZidAdorezErav& g, const TFilterCondition& c, int aRow) {
  switch (c.Data) {
    case fcNormal: return g.GetGridCell(c.Column, aRow);
    case fcStripHTML: return g.GetStrippedCell(c.Column, aRow);
    case fcCalculated: {
      AnsiString v;
      g.CalcCell(c.Column, aRow, v);
      return v;
    }
    case fcRow: {
      AnsiString s;
      AppendRowText(g, aRow, s);
      return s;
    }
    default: return g.GetCellEx(c.Column, aRow);
  }
}

// The same as a view: the stored text itself for fcNormal, so that a pass
// over every row copies none.
std::string_view GridFilterView(TZidAdorezErav& g, const TFilterCondition& c, int aRow, AnsiString& scratch) {
  if (c.Data == fcNormal) return g.GetGridCell(c.Column, aRow);
  if (c.Data == fcRow) {
    // Joined in the scratch text, whose room stays from row to row: a
    // filter over whole rows makes no new text for each of a million rows.
    scratch.clear();
    AppendRowText(g, aRow, scratch);
    return scratch;
  }
  return scratch = GridFilterText(g, c, aRow);
}

// Whole percent, halves to even.
int Percent(int done, int total) { return static_cast<int>(std::nearbyint(done * 100.0 / total)); }

}  // namespace

bool TZidAdorezErav::MatchFilter(int aRow) {
  const TFilterTest test(FFilter->Conditions());
  bool accept =
      test.Passes([&](const TFilterCondition& c, AnsiString& scratch) { return GridFilterView(*this, c, aRow, scratch); });
  if (OnCustomFilter) OnCustomFilter(this, aRow, accept);
  return accept;
}

void TZidAdorezErav::FilterRow(int aRow) {
  if (!MatchFilter(aRow)) HideRow(RemapRowInv(aRow));
}

void TZidAdorezErav::ApplyFilter() {
  FFilterFixedRows = FixedRows();
  const TFilterTest test(FFilter->Conditions());
  TGridCellStore store(*this);
  // The percentage is worked out per row only for a handler that hears it
  // (and without one the pass over a million rows makes no call for it).
  int tested = 0, total = 0;
  std::function<void(int, int)> progress;
  if (OnFilterProgress)
    progress = [&](int done, int all) {
      tested = done, total = all;
      if (OnFilterProgress && all > 0) OnFilterProgress(this, static_cast<short>(Percent(done, all)));
    };
  const std::vector<int> fail = FailingRows(
      store,
      [&](int r) {
        bool accept =
            test.Passes([&](const TFilterCondition& c, AnsiString& scratch) { return GridFilterView(*this, c, r, scratch); });
        if (OnCustomFilter) OnCustomFilter(this, r, accept);
        return accept;
      },
      progress);
  const int last = tested > 0 ? Percent(tested, total) : 0;
  // Every application is one level, also when it hides nothing: taking the
  // level back must not give back the rows of the level before it.
  const int level = FHideLevel;
  HideRowList(fail);
  if (FHideLevel == level) ++FHideLevel;
  if (OnFilterProgress) OnFilterProgress(this, static_cast<short>(last));
}

bool TZidAdorezErav::RemoveLastFilter() {
  if (FHideLevel < 1) return false;
  UnHideRowList();
  SetFixedRows(FFilterFixedRows);
  if (FSelectionHidden) UnHideSelection();
  CalcFooter(-1);
  --FHideLevel;
  return FHideLevel > 1;
}

void TZidAdorezErav::RemoveAllFilters() {
  while (FHideLevel > 0) RemoveLastFilter();
}

void TZidAdorezErav::SetFilterActive(bool v) {
  if (v != FFilterActive) {
    FFilterActive = v;
    if (v) {
      BeginUpdate();
      try {
        ApplyFilter();
      } catch (...) {
        EndUpdate();
        throw;
      }
      EndUpdate();
      FSelectionHidden = false;
    } else if (FHideLevel > 0) {
      UnHideRowList();
      --FHideLevel;
      SetFixedRows(FFilterFixedRows);
      if (FSelectionHidden) UnHideSelection();
    }
  }
  CalcFooter(-1);
}

void TZidAdorezErav::SetFilterDropDownRow(int v) {
  if (v >= FixedRows()) return;
  FFilterDropDownRow = v;
  Invalidate();
}

void TZidAdorezErav::NarrowDown(const AnsiString& aText, int aColumn) {
  FixedRowAlways = true;
  const AnsiString& last = FNarrowDownText;
  auto setCondition = [&](bool quoteBlanks) {
    FFilter->Clear();
    TFilterData* d = FFilter->Add();
    if (aColumn == -1) {
      d->Data = fcRow;
      d->Condition = aText;
    } else {
      d->Data = fcNormal;
      d->Condition = "*" + aText + "*";
      if (quoteBlanks && d->Condition.find(' ') != AnsiString::npos) d->Condition = "\"" + d->Condition + "\"";
    }
    d->CaseSensitive = false;
    d->Column = static_cast<short>(aColumn);
  };
  if (!last.empty() && aText.size() == last.size() + 1 && aText.compare(0, last.size(), last) == 0) {
    setCondition(true);
    ApplyFilter();
  } else if (!aText.empty() && aText.size() + 1 == last.size() && last.compare(0, aText.size(), aText) == 0) {
    RemoveLastFilter();
  } else {
    RemoveAllFilters();
    if (!aText.empty()) {
      setCondition(false);
      ApplyFilter();
    }
  }
  FNarrowDownText = aText;
}

bool TZidAdorezErav::GetFilter(int aCol) {
  FFilterValues->Clear();
  if (FilterDropDownAuto && aCol >= FixedCols()) {
    FFilterValuesSorted = false;
    TGridCellStore store(*this);
    for (const AnsiString& e :
         ColumnFilterEntries(store, aCol, [&](int c, int r) { return GetCellsEx(c, r); }))
      FFilterValues->Add(e);
    if (!FilterDropDownClear.empty()) FFilterValues->Insert(0, FilterDropDownClear);
  }
  if (OnGetColumnFilter) {
    FFilterValues->SetSorted(FFilterValuesSorted);
    OnGetColumnFilter(this, aCol, FFilterValues.get());
    FFilterValues->SetSorted(false);
  }
  return FFilterValues->Count() > 0;
}

void TZidAdorezErav::FilterSelect(TObject* sender, int itemIndex) {
  (void)sender;
  if (CanFocus()) SetFocus();
  const int col = FFilterColumn;
  struct TReset {
    int& Column;
    ~TReset() { Column = -1; }
  } reset{FFilterColumn};
  if (col < 0 || col >= TotalColCount() || itemIndex < 0 || !FFilterList ||
      itemIndex >= FFilterList->Items()->Count())
    return;
  GetFilter(col);
  if (itemIndex >= FFilterValues->Count()) return;
  const AnsiString entry = FFilterValues->Get(itemIndex);
  AnsiString name, condition;
  SplitFilterEntry(entry, name, condition);
  if (AutoFilterUpdate) SetFilterActive(false);
  if (condition == FilterDropDownClear) condition.clear();
  if (OnFilterSelect) OnFilterSelect(this, col, itemIndex, name, condition);
  FFilter->GetColFilter(col)->Condition = condition;
  if (AutoFilterUpdate) {
    FixedRowAlways = true;
    SetFilterActive(true);
    if (RowCount() > FixedRows() + FixedFooters() && RowCount() != 1) SetRow(FixedRows());
    DoFilterDone();
  }
}

void TZidAdorezErav::CreateFilter() {
  FFilter = std::make_unique<TFilter>(this);
  FFilterDropDown = std::make_unique<TFilterDropDown>();
  FFilterDropDown->OnChange = [this](TObject*) { Invalidate(); };
  FFilterValues = std::make_unique<TStringList>();
  FFilterValues->Duplicates = dupIgnore;
  FFilterValues->CaseSensitive = false;
  FFilterList = New<TDropList>(this);
  FFilterList->Name = "droplist";
  FFilterList->SetVisible(false);
  FFilterList->SetBounds(0, 0, 0, 0);
  FFilterList->SetParent(this);
  FFilterList->FOnSelect = [this](TObject* s, int i) { FilterSelect(s, i); };
  FFilterList->OnCancel = [this](TObject*) { FFilterColumn = -1; };
}

}  // namespace grid
