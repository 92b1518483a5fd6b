#include "controls/grid/zuriviv.h"

#include <algorithm>
#include <cstring>

#include "controls/common/celldraw.h"
#include "controls/common/texttype.h"
#include "controls/common/htmlengine.h"
#include "controls/common/textutils.h"
#include "controls/dropdown/dropdownlooks.h"
#include "host/forms/Forms.h"

namespace grid {

using namespace host;

UINT CF_GRIDCELLS = 0;
UINT WM_GRIDEDITDONE = 0;
bool DateEditorsAvailable = true;
TCursor LinkCursor = crHandPoint;

void InitializeGridModule() {
  if (CF_GRIDCELLS) return;
  CF_GRIDCELLS = RegisterClipboardFormat("TZidAdorezErav Cells");
  WM_GRIDEDITDONE = RegisterWindowMessage("GridEditDone");
}

// ---- the owner form's resize chain -------------------------------------------------------
//
// Each grid on a form puts its handler in front of the form's OnResize and
// keeps the one it found. Grids may go in any order, so a grid cannot simply
// put back what it kept: a later grid may hold a handler that calls it. The
// handler therefore goes through a link that outlives the grid; a destroyed
// grid's link only passes the call on to what it kept, and the form gets the
// kept handler back directly when this grid's handler is still the front one.

struct TZidAdorezErav::TResizeLink {
  TZidAdorezErav* Grid = nullptr;
  TNotifyEvent Prev;
};

namespace {
struct TResizeHandler {
  std::shared_ptr<TZidAdorezErav::TResizeLink> Link;
  void operator()(TObject* sender) const;
};
}  // namespace

// ---- life ------------------------------------------------------------------------------------

TZidAdorezErav::TZidAdorezErav(TComponent* owner) : TBaseGrid(owner) {
  for (TColor& c : FGrad) c = clNone;
}

void TZidAdorezErav::Create() {
  TBaseGrid::Create();
  InitializeGridModule();
  FSearchFooter = new TSearchFooter();
  FSearchFooter->OnChange = [this](TObject* s) { SearchChanged(s); };
  FPrintSettings = new TPrintSettings(this);
  FHTMLSettings = new THTMLSettings();
  FSortSettings = new TSortSettings(this);
  FDragScrollOptions = new TDragScrollOptions();
  FControlLook = new TControlLook(this);
  FNavigation = new TNavigation();
  FNavigation->OnChange = [this](TObject* s) { OnNavigationChanged(s); };
  FColumnSize = new TColumnSize(this);
  FCellNode = new TCellNode(this);
  FBands = new TBands(this);
  FSizeWhileTyping = new TSizeWhileTyping();
  FMouseActions = new TMouseActions(this);
  FMouseActions->OnChange = [this](TObject* s) { OnMouseActionsChanged(s); };
  FGrouping = new TGrouping();
  FColumnHeaders = new TStringList();
  FColumnHeaders->OnChange = [this](TObject*) { Invalidate(); };
  FOrigColSizes = new TIntList(-1, -1);
  FFixedFont = new TFont();
  FFixedFont->SetName("Tahoma");
  FFixedFont->SetStyle(fsBold);
  FFixedFont->OnChange = [this](TObject* s) { FixedFontChanged(s); };
  FActiveCellFont = new TFont();
  FActiveCellFont->SetStyle(fsBold);
  FActiveCellFont->OnChange = [this](TObject* s) { FixedFontChanged(s); };
  FRowHeaders = new TStringList();
  FRowHeaders->OnChange = [this](TObject*) { Invalidate(); };
  FSwapList = new TStringList();
  FLookupItems = new TStringList();
  FSortIndexes = new TSortIndexList(0, 0);
  FSortXRef = new TIntList(0, 0);
  FSortRef = new TIntList(0, 0);
  FMergedColumns = new TIntList(0, 0);
  FSelectedCells = new TIntList(0, 0);
  FSelectedRows = new TIntList(0, 0);
  FModifiedRows = new TIntList(0, 0);
  FBackGround = new TBackGround(this);
  FCellControls = new TControlList();
  FProgressAppearance = new TGridProgressAppearance();
  FProgressAppearance->OnChange = [this](TObject* s) { FixedFontChanged(s); };
  FShowModified = new TShowModified();
  FShowModified->OnChange = [this](TObject* s) { ModifiedChanged(s); };
  FColumnOrder = new TIntList(0, 0);
  FIgnoredColumns = new TIntList(-1, -1);
  ControlStyle |= csAcceptsControls;

  SetRowCountEx(10);
  SetBounds(Left(), Top(), 400, 250);
  SetDefRowHeightEx(22);
  FFixedRowHeight = 22;
  LinkCursor = crHandPoint;

  if (auto* form = dynamic_cast<TCustomForm*>(Owner()); form && !(ComponentState & csDesigning)) {
    FResizeLink = std::make_shared<TResizeLink>();
    FResizeLink->Grid = this;
    FResizeLink->Prev = form->OnResize;
    form->OnResize = TResizeHandler{FResizeLink};
    FFormWidth = form->Width();
    FFormHeight = form->Height();
  }
}

void TResizeHandler::operator()(TObject* sender) const {
  if (Link->Grid) Link->Grid->GridResize(sender);
  else if (Link->Prev) Link->Prev(sender);
}

void TZidAdorezErav::BeforeDestruction() {
  if (FResizeLink) {
    if (auto* form = dynamic_cast<TCustomForm*>(Owner())) {
      auto* front = form->OnResize.target<TResizeHandler>();
      if (front && front->Link == FResizeLink) form->OnResize = FResizeLink->Prev;
    }
    FResizeLink->Grid = nullptr;
  }
  if (HandleAllocated()) KillTimer(Handle(), GridTimerId);
  TBaseGrid::BeforeDestruction();
}

TZidAdorezErav::~TZidAdorezErav() {
  ClearProps();
  delete FSearchFooter;
  delete FColumnSize;
  delete FNavigation;
  delete FCellNode;
  delete FMouseActions;
  delete FSizeWhileTyping;
  delete FHTMLSettings;
  delete FPrintSettings;
  delete FSortSettings;
  delete FControlLook;
  delete FBands;
  delete FGrouping;
  delete FColumnHeaders;
  delete FOrigColSizes;
  delete FFixedFont;
  delete FActiveCellFont;
  delete FRowHeaders;
  delete FSwapList;
  delete FLookupItems;
  delete FSortIndexes;
  delete FSortXRef;
  delete FSortRef;
  delete FMergedColumns;
  delete FSelectedCells;
  delete FSelectedRows;
  delete FModifiedRows;
  delete FBackGround;
  delete FCellControls;
  delete FProgressAppearance;
  delete FShowModified;
  delete FColumnOrder;
  delete FIgnoredColumns;
  delete FDragScrollOptions;
  // Cell objects of hidden rows are ours too.
  for (TGridItem& it : FHiddenRows.Items()) {
    if (!it.Data.Objects) continue;
    for (int c = 0; c < it.Data.Count; ++c)
      if (auto* p = dynamic_cast<TCellProperties*>(it.Data.Objects[c])) {
        if (p->FCellGraphic && CellGraphicFree) CellGraphicFree(p->FCellGraphic);
        delete p;
      }
  }
}

void TZidAdorezErav::CreateWnd() {
  if (IsDestroying()) return;
  TBaseGrid::CreateWnd();
  if (!Parent()) return;
  SetTimer(Handle(), GridTimerId, 500);
  UpdateScrollBars();
}

void TZidAdorezErav::Loaded() {
  TBaseGrid::Loaded();
  FOwnCursor = Cursor();
  FFixedRowsWanted = FixedRows();
  FFixedColsWanted = FixedCols();
  FMinRowHeight = DefaultRowHeight();
  FMinColWidth = 10;
  if (FMaxRowCount > RowCount()) SetRowCountEx(FMaxRowCount);
  FLoaded = true;
  if (Options() & goAlwaysShowEditor) {
    FNavigation->AlwaysEdit = true;
    SetOptions(Options() & ~goAlwaysShowEditor);
  }
  UpdateScrollBars();
  SetColumnOrder();
}

void TZidAdorezErav::Notification(TComponent* comp, TOperation op) {
  if (op == opRemove) {
    auto it = std::find(FNotifiers.begin(), FNotifiers.end(), comp);
    if (it != FNotifiers.end()) FNotifiers.erase(it);
  }
  TBaseGrid::Notification(comp, op);
}

void TZidAdorezErav::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TZidAdorezErav*>(source);
  if (!s) return;
  Font()->Assign(s->Font());
  ActiveCellColor = s->ActiveCellColor;
  ActiveCellColorTo = s->ActiveCellColorTo;
  FActiveCellFont->Assign(s->FActiveCellFont);
  ActiveCellShow = s->ActiveCellShow;
  SetActiveRowShow(s->ActiveRowShow());
  SetAlign(s->Align());
  AutoNumAlign = s->AutoNumAlign;
  FMouseActions->Assign(s->FMouseActions);
  FNavigation->Assign(s->FNavigation);
  FGrouping->Assign(s->FGrouping);
  FSearchFooter->Assign(s->FSearchFooter);
  FPrintSettings->Assign(s->FPrintSettings);
  FHTMLSettings->Assign(s->FHTMLSettings);
  FBands->Assign(s->FBands);
  FCellNode->Assign(s->FCellNode);
  FSortSettings->Assign(s->FSortSettings);
  FDragScrollOptions->Assign(s->FDragScrollOptions);
  FProgressAppearance->Assign(s->FProgressAppearance);
  FColumnSize->Assign(s->FColumnSize);
  FixedRowAlways = s->FixedRowAlways;
  SetColCountEx(s->ColCount());
  SetRowCountEx(s->RowCount());
  SetFixedRows(s->FixedRows());
  SetFixedCols(s->FixedCols());
  SetDefaultColWidth(s->DefaultColWidth());
  SetDefRowHeightEx(s->DefaultRowHeight());
  SetFixedRowHeight(s->FixedRowHeight());
  SetOptions(s->Options());
  for (int c = 0; c < ColCount(); ++c) SetColWidths(c, s->ColWidths(c));
  FColumnHeaders->Assign(s->FColumnHeaders);
  for (int r = 0; r < RowCount(); ++r) SetRowHeights(r, s->RowHeights(r));
  SetScrollBars(s->ScrollBars());
  ScrollBarAlways = s->ScrollBarAlways;
  AssignCells(source);
}

void TZidAdorezErav::AssignCells(TPersistent* source) {
  // The text stream of the data exchange layer is not here yet; copy cell
  // by cell, which gives the same cells.
  auto* s = dynamic_cast<TZidAdorezErav*>(source);
  if (!s) return;
  for (int r = 0; r < s->RowCount(); ++r)
    for (int c = 0; c < s->TotalColCount(); ++c) SetGridCell(c, r, s->GetGridCell(c, r));
}

AnsiString TZidAdorezErav::GetVersion() const {
  unsigned v = static_cast<unsigned>(GetVersionNr());
  return IntToStr(v >> 24) + "." + IntToStr((v >> 16) & 0xFF) + "." + IntToStr((v >> 8) & 0xFF) + "." +
         IntToStr(v & 0xFF);
}

void TZidAdorezErav::RegisterNotifier(TGridChangeNotifier* n) {
  if (!n || std::find(FNotifiers.begin(), FNotifiers.end(), n) != FNotifiers.end()) return;
  FNotifiers.push_back(n);
  n->FreeNotification(this);
}

void TZidAdorezErav::UnRegisterNotifier(TGridChangeNotifier* n) {
  auto it = std::find(FNotifiers.begin(), FNotifiers.end(), n);
  if (it != FNotifiers.end()) FNotifiers.erase(it);
}

void TZidAdorezErav::CellsChanged(TRect r) {
  if (OnCellsChanged) OnCellsChanged(this, r);
  for (TGridChangeNotifier* n : std::vector<TGridChangeNotifier*>(FNotifiers)) n->CellsChanged(r);
}

void TZidAdorezErav::SetBackground(TBackGround* v) {
  FBackGround->Assign(v);   // the host's Assign: one background takes no other
  Invalidate();
}

AnsiString TZidAdorezErav::SafeFormat(const AnsiString& fmt, const host::TVarRec& value) const {
  try {
    return Format(fmt, &value, 1);
  } catch (const Exception&) {
    switch (value.VType) {
      case host::TVarRec::vtInteger:
      case host::TVarRec::vtInt64: return IntToStr(value.VInt);
      case host::TVarRec::vtExtended: return FloatToStr(value.VFloat);
      default: return value.VStr;
    }
  }
}

// ---- dimensions ------------------------------------------------------------------------------

void TZidAdorezErav::SetRowCountEx(int v) {
  TBaseGrid::SetRowCount(v);
  if (FixedRowAlways && FFixedRowsWanted < RowCount() && FFixedRowsWanted != TBaseGrid::FixedRows())
    TBaseGrid::SetFixedRows(FFixedRowsWanted);
  FMaxRowCount = std::max(FMaxRowCount, v);
  FDisplRowLimit = RowCount();
  UpdateScrollBars();
}

void TZidAdorezErav::SetColCountEx(int v) {
  TBaseGrid::SetColCount(v);
  if (FixedColAlways && FFixedColsWanted < ColCount() && FFixedColsWanted != TBaseGrid::FixedCols())
    TBaseGrid::SetFixedCols(FFixedColsWanted);
  FMaxColCount = std::max(FMaxColCount, v);
  UpdateScrollBars();
}

int TZidAdorezErav::FixedRows() const {
  int v = TBaseGrid::FixedRows();
  return (v == 0 && FixedRowAlways) ? 1 : v;
}

void TZidAdorezErav::SetFixedRows(int v) {
  if (FixedRowAlways && v >= RowCount()) v = RowCount() - 1;
  TBaseGrid::SetFixedRows(v);
  if (!IsLoading()) FFixedRowsWanted = v;
}

int TZidAdorezErav::FixedCols() const {
  int v = TBaseGrid::FixedCols();
  return (v == 0 && FixedColAlways) ? 1 : v;
}

void TZidAdorezErav::SetFixedCols(int v) {
  TBaseGrid::SetFixedCols(v);
  if (!IsLoading()) FFixedColsWanted = v;
}

void TZidAdorezErav::SetDefRowHeightEx(int v) {
  TBaseGrid::SetDefaultRowHeight(v);
  if (ComponentState & csDesigning) FFixedRowHeight = v;
  // Fixed rows keep their own height unless it is the default one.
  if (FFixedRowHeight != v && !IsLoading())
    for (int r = 0; r < TBaseGrid::FixedRows(); ++r) TBaseGrid::SetRowHeights(r, FFixedRowHeight);
}

void TZidAdorezErav::SetFixedRowHeight(int v) {
  FFixedRowHeight = v;
  if (IsLoading()) return;
  if (v == DefaultRowHeight()) {
    SetDefRowHeightEx(v);
    return;
  }
  for (int r = 0; r < TBaseGrid::FixedRows(); ++r) TBaseGrid::SetRowHeights(r, v);
}

void TZidAdorezErav::SetFixedColWidth(int v) {
  if (IsLoading() || v == DefaultColWidth()) return;
  for (int c = 0; c < TBaseGrid::FixedCols(); ++c) SetColWidths(c, v);
}

void TZidAdorezErav::SetFixedFooters(int v) {
  FFixedFooters = v;
  Invalidate();
}

void TZidAdorezErav::SetFixedRightCols(int v) {
  FFixedRightCols = v;
  Invalidate();
}

void TZidAdorezErav::SetWordWrap(bool v) {
  FBaseWordWrap = v;
  if (FUpdateCount == 0) Invalidate();
}

void TZidAdorezErav::SetRowEx(int aRow) {
  TBaseGrid::SetRow(aRow);
  if (Row() != FLastRowUpdate && OnRowUpdate) {
    OnRowUpdate(this, FLastRowUpdate, Row());
    FLastRowUpdate = Row();
  }
}

void TZidAdorezErav::ScrollInView(int aCol, int aRow) {
  if (aCol < 0 || aRow < 0 || aCol >= ColCount() || aRow >= RowCount()) return;
  int vc = VisibleColCount(), vr = VisibleRowCount();
  if (aCol < LeftCol() || aCol >= LeftCol() + vc) {
    SetCol(aCol);
    int left = std::max(aCol - vc / 2, FixedCols());
    left = std::min(left, ColCount() - vc + 1);
    if (MaxLeftCol() > FixedCols()) SetLeftCol(left);
  }
  if (aRow < TopRow() || aRow >= TopRow() + vr) {
    SetRowEx(aRow);
    int top = std::max(aRow - vr / 2, FixedRows());
    top = std::min(top, RowCount() - vr + 1);
    if (MaxTopRow() > FixedRows()) SetTopRow(top);
  }
}

void TZidAdorezErav::SizeChanged(int oldColCount, int oldRowCount) {
  if (StretchWanted()) StretchColumn(FColumnSize->StretchColumn);
  TBaseGrid::SizeChanged(oldColCount, oldRowCount);
  FDisplRowLimit = RowCount();
}

// ---- hidden columns ---------------------------------------------------------------------------

const TGridRowData* TZidAdorezErav::HiddenRow(int aRow) const {
  int pos = FHiddenRows.Find(aRow);
  return pos < 0 ? nullptr : &FHiddenRows.Item(pos).Data;
}

void TZidAdorezErav::HideColumns(int fromCol, int toCol) {
  HideEditor();
  toCol = std::min(toCol, TotalColCount() - 1);
  for (int c = std::max(fromCol, 0); c <= toCol; ++c) {
    if (IsHiddenColumn(c) || ColCount() <= 1) continue;
    int d = RemapColInv(c);
    FHiddenCols.Hide(c, ColWidths(d));
    DeleteGridCols(d, 1);
  }
  CellControlsUpdate();
  Invalidate();
}

void TZidAdorezErav::UnHideColumns(int fromCol, int toCol) {
  HideEditor();
  toCol = std::min(toCol, TotalColCount() - 1);
  for (int c = std::max(fromCol, 0); c <= toCol; ++c) {
    if (!IsHiddenColumn(c)) continue;
    int w = FHiddenCols.Show(c);
    InsertGridCols(RemapColInv(c), 1, w);
  }
  CellControlsUpdate();
  Invalidate();
}

int TZidAdorezErav::GetAllColWidths(int aCol) const {
  int w = FHiddenCols.Width(aCol);
  return w >= 0 ? w : ColWidths(RemapColInv(aCol));
}

void TZidAdorezErav::SetAllColWidths(int aCol, int width) {
  if (IsHiddenColumn(aCol)) FHiddenCols.SetWidth(aCol, width);
  else SetColWidths(RemapColInv(aCol), width);
}

// ---- hidden rows ---------------------------------------------------------------------------------
//
// Hiding and showing many rows is one pass over the row handles and sizes,
// never one shift of the whole store per row.

void TZidAdorezErav::HideRows(int fromRow, int toRow) {
  fromRow = std::max(fromRow, 0);
  toRow = std::min(toRow, TotalRowCount() - 1);
  if (fromRow > toRow) return;
  int first = RemapRow(fromRow);
  int last = RemapRow(toRow + 1);   // the visible rows of the range are displayed [first, last)
  if (first >= last) return;        // all already hidden
  if (TControl* ctl = GetCellControls(1, first)) ctl->Hide();
  std::vector<TGridItem> items;
  items.reserve(static_cast<size_t>(last - first));
  auto& rows = FStore.Rows();
  for (int d = first; d < last; ++d) {
    TGridItem it;
    it.Idx = RemapRowInv(d);
    it.Height = RowHeights(d);
    if (d < static_cast<int>(rows.size())) it.Data = std::move(rows[static_cast<size_t>(d)]);
    items.push_back(std::move(it));
  }
  int count = last - first;
  FStore.DeleteRows(first, count);
  DeleteGridRows(first, count);
  FHiddenRows.AddSorted(std::move(items));
  FDisplRowLimit = RowCount();
  CellControlsUpdate();
}

void TZidAdorezErav::HideRowsEx(int fromRow, int toRow) {
  if (IsHiddenRow(fromRow)) return;
  // The rows keep their real positions (the whole range is hidden at once,
  // so no later removal can shift an index already taken).
  HideRows(fromRow, toRow);
}

void TZidAdorezErav::HideRowList(const std::vector<int>& rows) {
  if (rows.empty()) return;
  std::vector<char> mark(static_cast<size_t>(RowCount()), 0);
  std::vector<TGridItem> items;
  auto& store = FStore.Rows();
  for (int d : rows) {
    if (d < 0 || d >= RowCount() || mark[static_cast<size_t>(d)]) continue;
    mark[static_cast<size_t>(d)] = 1;
    TGridItem it;
    it.Idx = RemapRowInv(d);
    it.Height = RowHeights(d);
    it.Level = FHideLevel;
    if (d < static_cast<int>(store.size())) it.Data = std::move(store[static_cast<size_t>(d)]);
    items.push_back(std::move(it));
  }
  if (items.empty()) return;
  std::sort(items.begin(), items.end(), [](const TGridItem& a, const TGridItem& b) { return a.Idx < b.Idx; });
  ++FHideLevel;
  // Pack the remaining rows upward with their heights, in one pass.
  std::vector<int> sizes;
  sizes.reserve(FRowH.Sizes().size());
  size_t w = 0;
  for (size_t d = 0; d < store.size(); ++d) {
    if (d < mark.size() && mark[d]) continue;
    if (w != d) store[w] = std::move(store[d]);
    ++w;
  }
  store.resize(w);
  for (size_t d = 0; d < FRowH.Sizes().size(); ++d)
    if (!(d < mark.size() && mark[d])) sizes.push_back(FRowH.Sizes()[d]);
  FRowH.Assign(std::move(sizes));
  RowsRebuilt();
  FHiddenRows.AddSorted(std::move(items));
  FDisplRowLimit = RowCount();
  CellControlsUpdate();
}

namespace {
// Puts hidden items back among the displayed rows: item j lands at its final
// displayed position, the other rows keep their order. An item whose place
// lies past a lowered row count still comes back there: the rows between
// are the ones the lowered count kept (or empty ones), so nothing is lost.
void MergeBack(TCellStore& store, TSizeTree& heights, int rowCount, int defaultHeight,
               std::vector<TGridItem>& items, const std::vector<int>& positions) {
  auto& rows = store.Rows();
  std::vector<TGridRowData> out;
  std::vector<int> sizes;
  int total = rowCount + static_cast<int>(items.size());
  if (!positions.empty()) total = std::max(total, positions.back() + 1);
  out.reserve(std::max(rows.size(), static_cast<size_t>(total)) + items.size());
  sizes.reserve(static_cast<size_t>(total));
  size_t next = 0, j = 0;
  for (int p = 0; p < total; ++p) {
    if (j < items.size() && positions[j] == p) {
      out.push_back(std::move(items[j].Data));
      sizes.push_back(items[j].Height);
      ++j;
    } else {
      out.push_back(next < rows.size() ? std::move(rows[next]) : TGridRowData{});
      sizes.push_back(static_cast<int>(next) < heights.Count() ? heights.Get(static_cast<int>(next)) : defaultHeight);
      ++next;
    }
  }
  for (; next < rows.size(); ++next) out.push_back(std::move(rows[next]));  // past the row count
  rows = std::move(out);
  heights.Assign(std::move(sizes));
}
}  // namespace

void TZidAdorezErav::UnHideRows(int fromRow, int toRow) {
  if (!IsHiddenRow(fromRow)) return;
  int a = FHiddenRows.HiddenBefore(fromRow), b = FHiddenRows.HiddenBefore(toRow + 1);
  auto& all = FHiddenRows.Items();
  std::vector<TGridItem> items(std::make_move_iterator(all.begin() + a), std::make_move_iterator(all.begin() + b));
  all.erase(all.begin() + a, all.begin() + b);
  std::vector<int> pos;
  pos.reserve(items.size());
  for (const TGridItem& it : items) pos.push_back(FHiddenRows.RealToDispl(it.Idx));
  int firstDispl = pos.empty() ? 0 : pos.front();
  MergeBack(FStore, FRowH, RowCount(), DefaultRowHeight(), items, pos);
  RowsRebuilt();
  FDisplRowLimit = RowCount();
  if (TControl* ctl = GetCellControls(1, firstDispl)) {
    TRect r = CellRect(1, firstDispl);
    ctl->SetBounds(r.Left, r.Top, r.Width(), r.Height() - 1);
    ctl->Show();
  }
  CellControlsUpdate();
}

void TZidAdorezErav::UnHideRow(int aRow) {
  if (!IsHiddenRow(aRow)) return;
  UnHideRows(aRow, aRow);
}

void TZidAdorezErav::UnHideRowsAll() {
  if (FHiddenRows.Count() == 0) return;
  // All at once: the same rows in the same places as run by run.
  std::vector<TGridItem> items = std::move(FHiddenRows.Items());
  FHiddenRows.Clear();
  std::vector<int> pos;
  pos.reserve(items.size());
  for (const TGridItem& it : items) pos.push_back(it.Idx);   // nothing stays hidden: real = displayed
  MergeBack(FStore, FRowH, RowCount(), DefaultRowHeight(), items, pos);
  RowsRebuilt();
  FDisplRowLimit = RowCount();
  CellControlsUpdate();
}

void TZidAdorezErav::UnHideRowList() {
  int level = FHideLevel - 1;
  auto& all = FHiddenRows.Items();
  std::vector<TGridItem> items, keep;
  for (TGridItem& it : all) {
    if (it.Level == level || FHideLevel < 2) items.push_back(std::move(it));
    else keep.push_back(std::move(it));
  }
  all = std::move(keep);
  if (items.empty()) return;
  std::vector<int> pos;
  for (const TGridItem& it : items) pos.push_back(FHiddenRows.RealToDispl(it.Idx));
  MergeBack(FStore, FRowH, RowCount(), DefaultRowHeight(), items, pos);
  RowsRebuilt();
  FDisplRowLimit = RowCount();
  CellControlsUpdate();
}

// ---- moving and column order ---------------------------------------------------------------------

void TZidAdorezErav::MoveColumn(int fromIndex, int toIndex) {
  if (FColumnOrder->Count() == 0) SetColumnOrder();
  TBaseGrid::MoveColumn(fromIndex, toIndex);
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* it = FCellControls->GetControl(i);
    if (it->X == fromIndex) it->X = toIndex;
    else if (fromIndex > toIndex && it->X >= toIndex && it->X < fromIndex) ++it->X;
    else if (fromIndex < toIndex && it->X > fromIndex && it->X <= toIndex) --it->X;
  }
  CellControlsUpdate();
}

void TZidAdorezErav::MoveRow(int fromIndex, int toIndex) {
  TBaseGrid::MoveRow(fromIndex, toIndex);
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* it = FCellControls->GetControl(i);
    if (it->Y == fromIndex) it->Y = toIndex;
    else if (fromIndex > toIndex && it->Y >= toIndex && it->Y < fromIndex) ++it->Y;
    else if (fromIndex < toIndex && it->Y > fromIndex && it->Y <= toIndex) --it->Y;
  }
  CellControlsUpdate();
}

void TZidAdorezErav::ColumnMoved(int fromIndex, int toIndex) {
  int rf = RemapCol(fromIndex), rt = RemapCol(toIndex);
  int pf = -1, pt = -1;
  for (int i = 0; i < FColumnOrder->Count(); ++i) {
    if (i == rf) pf = i;
    if (i == rt) pt = i;
  }
  if (pf >= 0 && pt >= 0) {
    int v = FColumnOrder->GetInteger(pf);
    FColumnOrder->TList::Delete(pf);
    FColumnOrder->Insert(pt, v);
  }
  // The cells move whatever EnhRowColMove says, so the hidden flags move
  // with them: a hidden column stays hidden and no other one turns hidden.
  FHiddenCols.MoveCol(rf, rt);
  if (EnhRowColMove) FColumnMoved = true;
  // Cells are stored by real column: move them by real index.
  FStore.MoveCol(rf, rt);
  for (TGridItem& it : FHiddenRows.Items()) {
    TCellStore one;
    one.PutRow(0, std::move(it.Data));
    one.MoveCol(rf, rt);
    it.Data = one.TakeRow(0);
  }
  // The sort column and the shown sort keys name real columns: they go
  // where their column went, or make room for it.
  auto follow = [rf, rt](int c) {
    if (c == rf) return rt;
    if (rf > rt && c >= rt && c < rf) return c + 1;
    if (rf < rt && c > rf && c <= rt) return c - 1;
    return c;
  };
  if (FSortSettings->Column >= 0) FSortSettings->Column = follow(FSortSettings->Column);
  if (FSortSettings->IndexShow)
    for (int i = 0; i < FSortIndexes->Count(); ++i)
      FSortIndexes->SetSortColumns(i, follow(FSortIndexes->GetSortColumns(i) & 0xFFFF));
  if (OnColumnMoved) OnColumnMoved(this, fromIndex, toIndex);
}

void TZidAdorezErav::RowMoved(int fromIndex, int toIndex) {
  FStore.MoveRow(fromIndex, toIndex);
  if (EnhRowColMove) FColumnMoved = true;
  if (OnRowMoved) OnRowMoved(this, fromIndex, toIndex);
}

void TZidAdorezErav::SetColumnOrder() {
  FColumnOrder->Clear();
  for (int c = 0; c < ColCount(); ++c) FColumnOrder->Add(c);
}

void TZidAdorezErav::ResetColumnOrder() {
  if (FColumnOrder->Count() == 0) {
    SetColumnOrder();
    return;
  }
  // Each pass moves at least one column home; at most ColCount passes.
  for (int pass = 0; pass <= ColCount(); ++pass) {
    bool moved = false;
    for (int i = 0; i < std::min(ColCount(), FColumnOrder->Count()); ++i) {
      int v = FColumnOrder->GetInteger(i);
      if (v < i && v >= 0) {
        MoveColumn(i, v);
        moved = true;
      }
    }
    if (!moved) break;
  }
}

int TZidAdorezErav::ColumnPosition(int aCol) const {
  int pos = aCol;
  for (int i = 0; i < FColumnOrder->Count(); ++i)
    if (FColumnOrder->GetInteger(i) == aCol) {
      pos = i;
      break;
    }
  if (FGroupColumn >= 0 && aCol >= FGroupColumn) --pos;
  return pos;
}

int TZidAdorezErav::ColumnAtPosition(int pos) const {
  int v = (pos >= 0 && pos < FColumnOrder->Count()) ? FColumnOrder->GetInteger(pos) : pos;
  if (FGroupColumn >= 0 && v >= FGroupColumn) ++v;
  return v;
}

int TZidAdorezErav::ColumnByHeader(const AnsiString& header) {
  for (int c = 0; c < TotalColCount(); ++c)
    if (GetCellsEx(c, 0) == header) return c;
  return -1;
}

// ---- cell access ------------------------------------------------------------------------------------

AnsiString TZidAdorezErav::GetCellsEx(int aCol, int aRow) {
  if (aCol < 0 || aRow < 0) return {};
  if (const TGridRowData* h = HiddenRow(aRow)) {
    AnsiString s = (h->Texts && aCol < h->Count) ? h->Texts[aCol] : AnsiString();
    GetDisplText(aCol, aRow, s);
    return s;
  }
  return GetCellEx(aCol, RemapRow(aRow));
}

void TZidAdorezErav::SetCellsEx(int aCol, int aRow, const AnsiString& value) {
  if (aCol < 0 || aRow < 0) return;
  int pos = FHiddenRows.Find(aRow);
  if (pos >= 0) {
    TCellStore one;
    one.PutRow(0, std::move(FHiddenRows.Item(pos).Data));
    one.SetText(aCol, 0, value);
    FHiddenRows.Item(pos).Data = one.TakeRow(0);
    return;
  }
  int d = RemapRow(aRow);
  SetCellEx(aCol, d, value);
  if (RemapColInv(aCol) != aCol) RepaintCell(RemapColInv(aCol), d);
}

AnsiString TZidAdorezErav::GetGridCellsEx(int aCol, int aRow) const {
  if (aCol < 0 || aRow < 0) return {};
  if (const TGridRowData* h = HiddenRow(aRow))
    return (h->Texts && aCol < h->Count) ? h->Texts[aCol] : AnsiString();
  return GetGridCell(aCol, RemapRow(aRow));
}

void TZidAdorezErav::SetGridCellsEx(int aCol, int aRow, const AnsiString& value) {
  if (aCol < 0 || aRow < 0) return;
  int pos = FHiddenRows.Find(aRow);
  if (pos >= 0) {
    TCellStore one;
    one.PutRow(0, std::move(FHiddenRows.Item(pos).Data));
    one.SetText(aCol, 0, value);
    FHiddenRows.Item(pos).Data = one.TakeRow(0);
    return;
  }
  int d = RemapRow(aRow);
  SetGridCell(aCol, d, value);
  RepaintCell(RemapColInv(aCol), d);
}

WideString TZidAdorezErav::GetWideCellsEx(int aCol, int aRow) { return common::DecodeWideStr(GetCellsEx(aCol, aRow)); }
void TZidAdorezErav::SetWideCellsEx(int aCol, int aRow, const WideString& value) {
  SetCellsEx(aCol, aRow, common::EncodeWideStr(value));
}
WideString TZidAdorezErav::GetWideCells(int aCol, int aRow) { return common::DecodeWideStr(GetCellEx(aCol, aRow)); }
void TZidAdorezErav::SetWideCells(int aCol, int aRow, const WideString& value) {
  SetGridCell(aCol, aRow, common::EncodeWideStr(value));
}
AnsiString TZidAdorezErav::GetStrippedCell(int aCol, int aRow) { return common::HTMLStrip(GetCellEx(aCol, aRow)); }
int TZidAdorezErav::GetLinesInCell(int aCol, int aRow) { return common::LinesInText(GetCellEx(aCol, aRow), true); }

TObject* TZidAdorezErav::GetObjectsEx(int aCol, int aRow) const {
  if (const TGridRowData* h = HiddenRow(aRow)) {
    TObject* o = (h->Objects && aCol < h->Count) ? h->Objects[aCol] : nullptr;
    if (auto* p = dynamic_cast<TCellProperties*>(o)) return p->CellObject;
    return o;
  }
  return GetObjectEx(aCol, RemapRow(aRow));
}

void TZidAdorezErav::SetObjectsEx(int aCol, int aRow, TObject* obj) {
  int pos = FHiddenRows.Find(aRow);
  if (pos >= 0) {
    // A hidden cell with a property object keeps it (its look comes back
    // with the row): the user's object goes where a visible cell puts it.
    const TGridRowData& d = FHiddenRows.Item(pos).Data;
    if (d.Objects && aCol < d.Count)
      if (auto* p = dynamic_cast<TCellProperties*>(d.Objects[aCol])) {
        p->CellObject = obj;
        return;
      }
    TCellStore one;
    one.PutRow(0, std::move(FHiddenRows.Item(pos).Data));
    one.SetObject(aCol, 0, obj);
    FHiddenRows.Item(pos).Data = one.TakeRow(0);
    return;
  }
  SetObjectEx(aCol, RemapRow(aRow), obj);
}

namespace {
TPoint CurrentBase(const TBaseGrid* g, int col, int row) { return g->BaseCell(col, row); }
}  // namespace

int TZidAdorezErav::SortedRowIndex(int aRow) const {
  if (aRow >= 0 && aRow < FSortXRef->Count()) aRow = FSortXRef->GetInteger(aRow);
  return RemapRowInv(aRow);
}

int TZidAdorezErav::UnSortedRowIndex(int aRow) const {
  if (FSortXRef->Count() == 0) return aRow;
  for (int i = 0; i < FSortXRef->Count(); ++i)
    if (FSortXRef->GetInteger(i) == aRow) return i;
  return FSortXRef->Count();
}

int TZidAdorezErav::UnSortedRow(int aRow) const {
  if (aRow >= FSortXRef->Count()) return aRow;
  return UnSortedRowIndex(aRow);
}

AnsiString TZidAdorezErav::GetUnSortedCell(int aCol, int aRow) { return GetCellEx(aCol, UnSortedRow(aRow)); }
void TZidAdorezErav::SetUnSortedCell(int aCol, int aRow, const AnsiString& value) {
  SetCellEx(aCol, UnSortedRow(aRow), value);
}

int TZidAdorezErav::OriginalCol(int aCol) const {
  int c = ColumnPosition(aCol);
  return c == -1 ? aCol : c;
}

AnsiString TZidAdorezErav::GetOriginalCells(int aCol, int aRow) { return GetCellEx(OriginalCol(aCol), aRow); }
void TZidAdorezErav::SetOriginalCells(int aCol, int aRow, const AnsiString& value) {
  SetCellEx(OriginalCol(aCol), aRow, value);
}

// The host's editor knows displayed columns and single cells; cells live by
// real column, and a merged area keeps its text in its base cell.
AnsiString TZidAdorezErav::GetEditText(int aCol, int aRow) {
  TPoint b = BaseCell(RemapCol(aCol), aRow);
  AnsiString s = GetGridCell(b.X, b.Y);
  if (OnGetEditText) OnGetEditText(this, aCol, aRow, s);
  return s;
}

void TZidAdorezErav::SetEditText(int aCol, int aRow, const AnsiString& value) {
  SetCellEx(RemapCol(aCol), aRow, value);
  if (OnSetEditText) OnSetEditText(this, aCol, aRow, value);
}

void TZidAdorezErav::SetEditCell(const AnsiString& value) {
  TPoint b = CurrentBase(this, RemapCol(Col()), Row());
  SetEditText(RemapColInv(b.X), b.Y, value);
}

AnsiString TZidAdorezErav::GetCurrentCell() {
  TPoint b = CurrentBase(this, RemapCol(Col()), Row());
  return GetGridCell(b.X, b.Y);
}

void TZidAdorezErav::SetCurrentCell(const AnsiString& value) {
  TPoint b = CurrentBase(this, RemapCol(Col()), Row());
  SetCellEx(b.X, b.Y, value);
}

AnsiString TZidAdorezErav::GetCurrentDisplCell() {
  TPoint b = CurrentBase(this, RemapCol(Col()), Row());
  return GetCellEx(b.X, b.Y);
}

// ---- per-cell looks ---------------------------------------------------------------------------------

TColor TZidAdorezErav::GetColors(int c, int r) const { auto* p = Props(c, r); return p ? p->GetBrushColor() : clNone; }
TColor TZidAdorezErav::GetColorsTo(int c, int r) const { auto* p = Props(c, r); return p ? p->GetBrushColorTo() : clNone; }
TColor TZidAdorezErav::GetFontColors(int c, int r) const { auto* p = Props(c, r); return p ? p->FontColor : clNone; }
TFontStyles TZidAdorezErav::GetFontStyles(int c, int r) const { auto* p = Props(c, r); return p ? p->FontStyle : 0; }
AnsiString TZidAdorezErav::GetFontNames(int c, int r) const { auto* p = Props(c, r); return p ? p->FontName : AnsiString(); }
int TZidAdorezErav::GetFontSizes(int c, int r) const { auto* p = Props(c, r); return p ? p->FontSize : 0; }
TAlignment TZidAdorezErav::GetAlignments(int c, int r) const { auto* p = Props(c, r); return p ? p->GetAlignment() : taLeftJustify; }
TCellGradientDirection TZidAdorezErav::GetGradientDir(int c, int r) const {
  auto* p = Props(c, r);
  return p ? p->GradientDirection : GradientVertical;
}
// These two read without creating a property object: a fresh one would only
// answer the same defaults, and a read over a million untouched cells must
// not leave a million objects behind.
bool TZidAdorezErav::GetReadOnly(int c, int r) { auto* p = Props(c, r); return p && p->ReadOnly; }
bool TZidAdorezErav::GetWordWraps(int c, int r) { auto* p = Props(c, r); return p ? p->GetWordWrap() : FBaseWordWrap; }

#define SETPROP(body)                               \
  TCellProperties* p = GetCellProperties(c, r);     \
  if (!p) return;                                   \
  body;                                             \
  RepaintCell(DisplColIndex(c), r)

void TZidAdorezErav::SetColors(int c, int r, TColor v) {
  TCellProperties* p = GetCellProperties(c, r);
  if (!p) return;
  if (FUpdateCount > 0) {
    // Under the update lock the colour is stored without a repaint.
    TBaseGrid* g = p->FGrid;
    p->FGrid = nullptr;
    p->SetBrushColor(v);
    p->FGrid = g;
    return;
  }
  p->SetBrushColor(v);
  RepaintCell(DisplColIndex(c), r);
}
void TZidAdorezErav::SetColorsTo(int c, int r, TColor v) { SETPROP(p->SetBrushColorTo(v)); }
void TZidAdorezErav::SetFontColors(int c, int r, TColor v) { SETPROP(p->FontColor = v); }
void TZidAdorezErav::SetFontStyles(int c, int r, TFontStyles v) { SETPROP(p->FontStyle = v); }
void TZidAdorezErav::SetFontNames(int c, int r, const AnsiString& v) { SETPROP(p->FontName = v); }
void TZidAdorezErav::SetFontSizes(int c, int r, int v) { SETPROP(p->FontSize = v); }
void TZidAdorezErav::SetAlignments(int c, int r, TAlignment v) { SETPROP(p->SetAlignment(v)); }
void TZidAdorezErav::SetGradientDir(int c, int r, TCellGradientDirection v) { SETPROP(p->GradientDirection = v); }
void TZidAdorezErav::SetReadOnly(int c, int r, bool v) { SETPROP(p->ReadOnly = v); }
void TZidAdorezErav::SetWordWraps(int c, int r, bool v) { SETPROP(p->SetWordWrap(v)); }
#undef SETPROP

void TZidAdorezErav::SetRowColor(int aRow, TColor c) {
  for (int col = FixedCols(); col < GetAllColCount(); ++col) {
    if (c == clNone) ClearPropCell(col, aRow);
    else if (TCellProperties* p = GetCellProperties(col, aRow)) p->SetBrushColor(c);
  }
  RepaintRow(aRow);
}

void TZidAdorezErav::SetRowColorTo(int aRow, TColor c) {
  for (int col = FixedCols(); col < GetAllColCount(); ++col) {
    if (c == clNone) ClearPropCell(col, aRow);
    else if (TCellProperties* p = GetCellProperties(col, aRow)) p->SetBrushColorTo(c);
  }
  RepaintRow(aRow);
}

void TZidAdorezErav::SetRowFontColor(int aRow, TColor c) {
  for (int col = FixedCols(); col < GetAllColCount(); ++col) {
    if (c == clNone) {
      if (GetColors(col, aRow) == clNone) ClearPropCell(col, aRow);
    } else if (TCellProperties* p = GetCellProperties(col, aRow)) {
      p->FontColor = c;
    }
  }
  RepaintRow(aRow);
}

void TZidAdorezErav::SetQORGradFrom(TColor c) { FGrad[fgFrom] = static_cast<TColor>(ColorToRGB(c)); Invalidate(); }
void TZidAdorezErav::SetQORGradTo(TColor c) { FGrad[fgTo] = static_cast<TColor>(ColorToRGB(c)); Invalidate(); }
void TZidAdorezErav::SetQORGradMirrorFrom(TColor c) { FGrad[fgMirrorFrom] = static_cast<TColor>(ColorToRGB(c)); Invalidate(); }
void TZidAdorezErav::SetQORGradMirrorTo(TColor c) { FGrad[fgMirrorTo] = static_cast<TColor>(ColorToRGB(c)); Invalidate(); }

TControl* TZidAdorezErav::GetCellControls(int aCol, int aRow) const {
  auto* p = Props(aCol, aRow);
  return p ? p->Control : nullptr;
}

void TZidAdorezErav::SetCellControls(int aCol, int aRow, TControl* control) {
  TCellProperties* p = GetCellProperties(aCol, aRow);
  if (!p) return;
  int real = RealRowIndex(aRow);
  int idx = FCellControls->ControlIndex(aCol, real);
  if (control) {
    if (idx >= 0) FCellControls->RemoveControl(idx);
    if (!p->Control) ++FCellControlCount;
    FCellControls->AddControl(aCol, real, control);
    p->Control = control;
    control->SetParent(this);
    TRect r = CellRect(aCol, aRow);
    control->SetBounds(r.Left - 1, r.Top - 1, r.Width() + 1, r.Height() + 1);
  } else {
    if (p->Control) {
      if (idx >= 0) FCellControls->RemoveControl(idx);
      --FCellControlCount;
    }
    p->Control = nullptr;
  }
}

void TZidAdorezErav::CellControlsUpdate() {
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* it = FCellControls->GetControl(i);
    if (!it->Object) continue;
    if (IsHiddenRow(it->Y)) {
      it->Object->Hide();
      continue;
    }
    int d = RemapRow(it->Y);
    TRect r = CellRect(RemapColInv(it->X), d);
    if (r.Width() <= 0 || r.Height() <= 0) {
      it->Object->Hide();
      continue;
    }
    it->Object->SetBounds(r.Left - 1, r.Top - 1, r.Width() + 1, r.Height() + 1);
    it->Object->Show();
  }
}

// ---- rows ----------------------------------------------------------------------------------------------

void TZidAdorezErav::RemoveStoreRows(int at, int count) {
  // Hidden rows keep their real positions: each one moves up by the number
  // of removed rows before it (removed rows between two hidden ones count
  // only for the later one).
  for (int k = 0; k < FHiddenRows.Count(); ++k) {
    TGridItem& it = FHiddenRows.Item(k);
    int slot = it.Idx - k;   // visible rows before it
    if (slot <= at) continue;
    it.Idx -= std::min(slot - at, count);
  }
  FStore.DeleteRows(at, count);
  DeleteGridRows(at, count);
}

void TZidAdorezErav::InsertStoreRows(int at, int count) {
  for (int k = 0; k < FHiddenRows.Count(); ++k) {
    TGridItem& it = FHiddenRows.Item(k);
    if (it.Idx - k > at) it.Idx += count;
  }
  FStore.InsertRows(at, count);
  InsertGridRows(at, count);
}

void TZidAdorezErav::RemoveRows(int aRow, int aCount) {
  if (aRow < 0 || aRow >= RowCount() || aCount <= 0) return;
  aCount = std::min(aCount, RowCount() - aRow);
  int realEnd = RealRowIndex(aRow + aCount - 1);
  int realStart = RealRowIndex(aRow);
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* it = FCellControls->GetControl(i);
    if (it->Y > realEnd) it->Y -= aCount;
  }
  (void)realStart;
  ClearPropRect(0, aRow, TotalColCount() - 1, aRow + aCount - 1);
  int oldRow = Row(), oldTop = TopRow();
  BeginUpdate();
  try {
    for (int n = 0; n < aCount; ++n) {
      if (FShowModified->Enabled && aRow < FModifiedRows->Count()) FModifiedRows->Delete(aRow);
    }
    RemoveStoreRows(aRow, aCount);
    FMaxRowCount = std::max(FMaxRowCount - aCount, RowCount());
    FDisplRowLimit = RowCount();
    if (oldRow < RowCount() - FFixedFooters) {
      if (oldRow >= FixedRows()) FocusCell(Col(), oldRow, true);
      SetTopRow(oldTop);
    } else if (FixedRows() < RowCount() - FFixedFooters) {
      FocusCell(Col(), RowCount() - FFixedFooters - 1, true);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  CellsChanged(Rect(0, aRow, ColCount() - 1, aRow + aCount));
  if (FCellControlCount > 0) CellControlsUpdate();
}

void TZidAdorezErav::InsertRows(int aRow, int aCount) {
  if (aCount <= 0) return;
  aRow = std::clamp(aRow, 0, RowCount());
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* it = FCellControls->GetControl(i);
    if (it->Y >= RealRowIndex(aRow)) it->Y += aCount;
  }
  InsertStoreRows(aRow, aCount);
  FMaxRowCount = std::max(FMaxRowCount, RowCount());
  FDisplRowLimit = RowCount();
  CellsChanged(Rect(0, aRow, ColCount() - 1, aRow + aCount));
  if (FCellControlCount > 0) CellControlsUpdate();
}

void TZidAdorezErav::ClearRect(int aCol1, int aRow1, int aCol2, int aRow2) {
  ClearPropRect(aCol1, aRow1, aCol2, aRow2);
  for (int r = std::max(aRow1, 0); r <= aRow2 && r < FStore.RowSlots(); ++r)
    for (int c = std::max(aCol1, 0); c <= aCol2; ++c) FStore.SetText(c, r, AnsiString());
  Invalidate();
}

void TZidAdorezErav::ClearRows(int aRow, int aCount) {
  if (RowCount() == 0 || ColCount() == 0 || aCount <= 0) return;
  ClearRect(0, aRow, TotalColCount() - 1, aRow + aCount - 1);
}

void TZidAdorezErav::ClearNormalRows(int aRow, int aCount) {
  if (RowCount() == 0 || ColCount() == 0 || aCount <= 0) return;
  ClearRect(FixedCols(), aRow, TotalColCount() - FFixedRightCols - 1, aRow + aCount - 1);
}

void TZidAdorezErav::AutoNumberCol(int aCol) {
  if (RowCount() <= 0) return;
  int f = FixedRows(), l = RowCount() - FFixedFooters - 1;
  for (int b = f + NumberingSkip; b <= l; ++b) {
    int number = b - f + 1 + NumberingBase;
    SetInts(aCol, NumberingFromEnd ? l + f - b : b, number);
  }
}

void TZidAdorezErav::AutoNumberRow(int aRow) {
  if (ColCount() <= 0) return;
  int f = FixedCols(), l = ColCount() - FFixedRightCols - 1;
  for (int b = f + NumberingSkip; b <= l; ++b) {
    int number = b - f + 1 + NumberingBase;
    SetInts(NumberingFromEnd ? l + f - b : b, aRow, number);
  }
}

// ---- measuring -----------------------------------------------------------------------------------------

namespace {
// What the grid classes as markup is laid out by the markup renderer; a
// text such as "5 < 6" is no markup and is drawn as it stands.
bool IsMarkup(const AnsiString& s, bool enableHtml) { return common::TextType(s, enableHtml) == common::ttHTML; }

// The text a plain cell shows: wide text in the ANSI code page, anything
// else as it stands.
AnsiString ShownText(AnsiString s) {
  if (s.size() >= 2 && s[0] == '|' && s[1] == '\\') return WideToAnsi(common::DecodeWideStr(s));
  return s;
}

// Draws, or only measures (draw false), markup in r with the canvas's font.
TSize Markup(TCanvas* canvas, const AnsiString& s, TRect r, bool wrap, bool draw, bool selected, TColor linkColor) {
  AnsiString anchor, stripped, focused, title, ident, value, kind;
  int x = 0, y = 0, count = 0, number = -1;
  TRect anchorRect{}, controlRect{};
  common::HTMLDrawEx(canvas, s, r, nullptr, -1, -1, -1, -1, 2, false, !draw, false, selected, true, false, wrap,
                     false, 1.0, linkColor, clNone, clNone, clGray, anchor, stripped, focused, title, x, y, count,
                     number, anchorRect, controlRect, ident, value, kind, nullptr, nullptr, nullptr);
  return TSize{x + 1, y};  // the renderer starts one pixel in
}

// A measuring context that works with or without a window.
class TMeasureDC {
public:
  explicit TMeasureDC(TFont* font) : FDC(CreateCompatibleDC(nullptr)) {
    FOld = SelectObject(FDC, font->GetHandle());
    FCanvas.SetHandle(FDC);
    FCanvas.Font->Assign(font);
  }
  ~TMeasureDC() {
    FCanvas.SetHandle(nullptr);
    SelectObject(FDC, FOld);
    DeleteDC(FDC);
  }
  // A cell's extent: markup through the renderer, plain text as DrawText
  // lays it out.
  TSize Cell(const AnsiString& s, bool enableHtml, int width, bool wrap) {
    if (!IsMarkup(s, enableHtml)) return Extent(ShownText(s), width, wrap);
    constexpr int Far = 1 << 24;
    TSize m = Markup(&FCanvas, s, TRect{0, 0, wrap ? std::max(width, 1) : Far, Far}, wrap, false, false, clBlue);
    SelectObject(FDC, FCanvas.Font->GetHandle());
    return m;
  }
  TSize Extent(const AnsiString& s, int width, bool wrap) {
    TRect r{0, 0, wrap ? std::max(width, 1) : 0, 0};
    UINT flags = DT_CALCRECT | DT_NOPREFIX | (wrap ? UINT(DT_WORDBREAK) : 0u);
    AnsiString t = s.empty() ? AnsiString(" ") : s;
    DrawTextA(FDC, t.data(), static_cast<int>(t.size()), &r, flags);
    return TSize{r.Width(), r.Height()};
  }
private:
  HDC FDC;
  HGDIOBJ FOld;
  TCanvas FCanvas;
};
}  // namespace

int TZidAdorezErav::TextExtentWidth(const AnsiString& s, TFont* font) {
  TMeasureDC dc(font);
  return dc.Extent(s, 0, false).cx;
}

void TZidAdorezErav::SizeToWidth(int aCol, bool growOnly) {
  if (aCol < 0 || aCol >= ColCount()) return;
  int real = RemapCol(aCol);
  int best = 0;
  TMeasureDC normal(Font());
  TMeasureDC fixed(FFixedFont);
  for (int r = 0; r < RowCount(); ++r) {
    AnsiString s = GetCellEx(real, r);
    if (s.empty()) continue;
    bool isFixed = r < FixedRows() || aCol < FixedCols();
    best = std::max(best, (isFixed ? fixed : normal).Cell(s, EnableHTML, 0, false).cx);
  }
  int w = best + 2 * XYOffset.X + 2 * GridLineWidth() + 2;
  if (growOnly && w < ColWidths(aCol)) return;
  SetColWidths(aCol, common::CheckLimits(w, FMinColWidth, FMaxColWidth));
}

void TZidAdorezErav::SizeToHeight(int aRow, bool growOnly) {
  if (aRow < 0 || aRow >= RowCount()) return;
  int best = 0;
  TMeasureDC normal(Font());
  TMeasureDC fixed(FFixedFont);
  for (int c = 0; c < ColCount(); ++c) {
    AnsiString s = GetCellEx(RemapCol(c), aRow);
    bool isFixed = aRow < FixedRows() || c < FixedCols();
    bool wrap = FBaseWordWrap;
    if (TCellProperties* p = Props(RemapCol(c), aRow)) wrap = p->GetWordWrap();
    int width = ColWidths(c) - 2 * XYOffset.X - 2 * GridLineWidth();
    best = std::max(best, (isFixed ? fixed : normal).Cell(s, EnableHTML, width, wrap).cy);
  }
  int h = best + 2 * XYOffset.Y + 2 * GridLineWidth();
  if (growOnly && h < RowHeights(aRow)) return;
  SetRowHeights(aRow, common::CheckLimits(h, FMinRowHeight, FMaxRowHeight));
}

void TZidAdorezErav::AutoSizeCol(int aCol, int extra) {
  SizeToWidth(aCol, false);
  if (extra) SetColWidths(aCol, common::CheckLimits(std::max(ColWidths(aCol) + extra, 0), FMinColWidth, FMaxColWidth));
}

void TZidAdorezErav::AutoSizeColumns(bool doFixedCols, int extra) {
  int from = doFixedCols ? 0 : FixedCols();
  int to = doFixedCols ? ColCount() - 1 : ColCount() - FFixedRightCols - 1;
  for (int c = from; c <= to; ++c) AutoSizeCol(c, extra);
}

void TZidAdorezErav::AutoSizeRow(int aRow, int extra) {
  SizeToHeight(aRow, false);
  if (extra)
    SetRowHeights(aRow, common::CheckLimits(std::max(RowHeights(aRow) + extra, 0), FMinRowHeight, FMaxRowHeight));
}

int TZidAdorezErav::MaxLinesInRow(int aRow) {
  if (!Multilinecells) return 1;
  int most = 1;
  for (int c = 0; c < ColCount(); ++c) most = std::max(most, common::LinesInText(GetCellEx(RemapCol(c), aRow), true));
  return most;
}

void TZidAdorezErav::SizeToLines(int aRow, int lines, int extra) {
  if (aRow < 0 || aRow >= RowCount()) return;
  TMeasureDC dc(aRow < FixedRows() ? FFixedFont : Font());
  int h = dc.Extent("gh", 0, false).cy;
  SetRowHeights(aRow, common::CheckLimits(extra + lines * (h + h / 8), FMinRowHeight, FMaxRowHeight));
}

void TZidAdorezErav::AutoSizeRows(bool doFixedRows, int extra) {
  if (RowCount() == 0) return;
  // Without word wrap a row is as high as its line count, whatever the
  // width of its cells.
  for (int r = doFixedRows ? 0 : FixedRows(); r < RowCount(); ++r) {
    if (FBaseWordWrap) AutoSizeRow(r, extra);
    else SizeToLines(r, MaxLinesInRow(r), extra);
  }
  UpdateScrollBars();
}

void TZidAdorezErav::StretchColumn(int aCol) {
  if (IsLoading() || IsDestroying()) return;
  if (aCol == -1) aCol = ColCount() - 1;
  if (aCol >= ColCount() || aCol < 0) throw Exception("Stretch column index out of range");
  if (ColCount() == 0 || !FColumnSize->GetStretch() || FStretching) return;
  FStretching = true;
  if (ColCount() == 1) {
    SetColWidths(aCol, ClientWidth());
  } else {
    int sum = 0;
    for (int c = 0; c < ColCount(); ++c)
      if (c != aCol) sum += ColWidths(c);
    if (sum < ClientWidth()) SetColWidths(aCol, ClientWidth() - sum - 1);
    else if (LeftCol() == FixedCols()) SetColWidths(aCol, DefaultColWidth());
  }
  FStretching = false;
  FStretchDone = true;
}

bool TZidAdorezErav::StretchWanted() const {
  if (!FColumnSize->GetStretch() || !Parent() || IsLoading() || IsDestroying()) return false;
  // A count change may leave the named column behind for a moment; that is
  // no reason to fail the change.
  int col = FColumnSize->StretchColumn;
  return col == -1 ? ColCount() > 0 : col >= 0 && col < ColCount();
}

void TZidAdorezErav::ColWidthsChanged() {
  // Once stretched, the column keeps taking what the others leave over,
  // however their widths change afterwards (autosizing included).
  if (FStretchDone && StretchWanted()) StretchColumn(FColumnSize->StretchColumn);
  TBaseGrid::ColWidthsChanged();
}

void TZidAdorezErav::WMSize(TMessage& m) {
  TBaseGrid::WMSize(m);
  if (!StretchWanted() || (ScrollBarAlways != saNone && ScrollBarAlways != saVert)) return;
  int col = FColumnSize->StretchColumn == -1 ? ColCount() - 1 : FColumnSize->StretchColumn;
  int others = 0;
  for (int c = 0; c < ColCount(); ++c)
    if (c != col) others += ColWidths(c);
  if (others < Width()) StretchColumn(col);
}

void TZidAdorezErav::GridResize(TObject* sender) {
  if ((ComponentState & csDesigning) || IsDestroying()) return;
  if (auto* form = dynamic_cast<TCustomForm*>(sender); form && SizeWithForm) {
    int w = Width() + form->Width() - FFormWidth;
    int h = Height() + form->Height() - FFormHeight;
    if (w > 0 && h > 0) {
      SetBounds(Left(), Top(), w, h);
      FFormWidth = form->Width();
      FFormHeight = form->Height();
    }
  }
  if (FResizeLink && FResizeLink->Prev) {
    try {
      FResizeLink->Prev(sender);
    } catch (...) {
    }
  }
  // A resize of the form is no place to complain about a stretch column that
  // is off or names no column: only a wanted stretch runs.
  if (StretchWanted()) StretchColumn(FColumnSize->StretchColumn);
}

void TZidAdorezErav::SetBounds(int left, int top, int width, int height) {
  if (IntegralHeight && FUpdateCount == 0 && DefaultRowHeight() > 0) {
    int widths = 0;
    for (int c = 0; c < ColCount(); ++c) widths += ColWidths(c);
    int bar = widths > width ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    // A part row at the bottom is cut off rather than shown half.
    height -= std::max(height - bar, 0) % DefaultRowHeight();
  }
  TBaseGrid::SetBounds(left, top, width, height);
}

void TZidAdorezErav::SetIntegralHeight(bool v) {
  IntegralHeight = v;
  if (v && !IsLoading()) SetBounds(Left(), Top(), Width(), Height());
}

void TZidAdorezErav::CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos,
                                     int& sizingOfs) {
  TBaseGrid::CalcSizingState(x, y, state, index, sizingPos, sizingOfs);
  if (state == gsColSizing && OnColumnSize) {
    bool allow = true;
    OnColumnSize(this, index, allow);
    if (!allow) state = gsNormal;
  }
  if (state == gsRowSizing && OnRowSize) {
    bool allow = true;
    OnRowSize(this, index, allow);
    if (!allow) state = gsNormal;
  }
}

// ---- paint cycle ------------------------------------------------------------------------------------------

void TZidAdorezErav::BeginUpdate() {
  if (!Visible()) return;
  ++FUpdateCount;
  if (FUpdateCount == 1 && HandleAllocated()) SendMessage(Handle(), WM_SETREDRAW, 0, 0);
}

void TZidAdorezErav::EndUpdate() {
  // The count goes down whatever the visibility now is: a grid hidden or
  // shown inside a batch must not stay locked for good.
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0 && !IsDestroying() && HandleAllocated()) {
    SendMessage(Handle(), WM_SETREDRAW, 1, 0);
    InvalidateRect(TRect{0, 0, ClientWidth(), ClientHeight()});
  }
}

void TZidAdorezErav::WndProc(TMessage& m) {
  if (m.Msg == WM_TIMER && m.WParam == GridTimerId) {
    WMTimer(m);
    return;
  }
  TBaseGrid::WndProc(m);
}

void TZidAdorezErav::WMPaint(TMessage& m) {
  if (FUpdateCount >= 1) {
    // Held back: the window is marked painted; EndUpdate invalidates it all.
    PAINTSTRUCT ps;
    BeginPaint(Handle(), &ps);
    EndPaint(Handle(), &ps);
    m.Result = 0;
    return;
  }
  if (m.WParam == 0) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    int w = std::max(ClientWidth(), 1), h = std::max(ClientHeight(), 1);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    try {
      TMessage inner{WM_PAINT, reinterpret_cast<WPARAM>(mem), 0, 0};
      Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), 0);
      PaintHandler(inner);
      BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    } catch (...) {
      SelectObject(mem, old);
      DeleteObject(bmp);
      DeleteDC(mem);
      EndPaint(Handle(), &ps);
      throw;
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    EndPaint(Handle(), &ps);
  } else {
    PaintHandler(m);
  }
  if (!TabStop() && FFirstPaintDone == 0) {
    FFirstPaintDone = 1;
    UpdateScrollBars();
  }
}

void TZidAdorezErav::WMEraseBkgnd(TMessage& m) { m.Result = 0; }

void TZidAdorezErav::Paint() {
  Canvas()->Pen->SetStyle(psSolid);
  TBaseGrid::Paint();
  if (FEditorShown) {
    TCanvas* cv = Canvas();
    bool noLines = GridLineWidth() < 1 || !(Options() & (goHorzLine | goVertLine));
    cv->Pen->SetColor(noLines ? Color() : GridLineColor());
    cv->Brush->SetStyle(bsClear);
    cv->Rectangle(CellRect(Col(), Row()));
    cv->Brush->SetStyle(bsSolid);
  }
  Canvas()->Pen->SetColor(clBlack);
  if (FBackGround->HasPicture() || FBackGround->GetColorTo() != clNone) PaintBackground();
  if (OnPaintDone) OnPaintDone(this);
}

void TZidAdorezErav::PaintBackground() {
  TBackGroundDisplay disp = FBackGround->GetDisplay();
  if ((disp == bdGradientHorz || disp == bdGradientVert) && FBackGround->GetColorTo() == clNone) return;
  if (disp != bdGradientHorz && disp != bdGradientVert) return;   // pictures: later layer
  int lastCol = ColCount() - 1, lastRow = RowCount() - 1;
  TRect colR = CellRect(lastCol, TopRow()), rowR = CellRect(LeftCol(), lastRow);
  int cw = ClientWidth(), ch = ClientHeight();
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  bool any = false;
  if (colR.Width() > 0 && colR.Right + GridLineWidth() < cw) {
    HRGN r = CreateRectRgn(colR.Right + GridLineWidth(), 0, cw, ch);
    CombineRgn(rgn, rgn, r, RGN_OR);
    DeleteObject(r);
    any = true;
  }
  if (rowR.Height() > 0 && rowR.Bottom + GridLineWidth() < ch) {
    HRGN r = CreateRectRgn(0, rowR.Bottom + GridLineWidth(), cw, ch);
    CombineRgn(rgn, rgn, r, RGN_OR);
    DeleteObject(r);
    any = true;
  }
  if (any) {
    TCanvasSaver saver(Canvas());
    ExtSelectClipRgn(Canvas()->GetHandle(), rgn, RGN_AND);
    dropdown::DrawGradient(Canvas(), FBackGround->GetColor(), FBackGround->GetColorTo(), 128,
                           TRect{0, 0, cw, ch}, disp == bdGradientHorz);
  }
  DeleteObject(rgn);
}

void TZidAdorezErav::WMTimer(TMessage& m) {
  if (m.WParam != GridTimerId) {
    TBaseGrid::WMTimer(m);
    return;
  }
  ++FTimerTicks;
  if (FNavigation->AutoGotoIncremental && ++FTypeAheadTicks >= 4) {
    FTypeAheadText.clear();
    FTypeAheadTicks = 0;
  }
  if (Hovering && !(ComponentState & csDesigning)) {
    TPoint p;
    GetCursorPos(&p);
    if (WindowFromPoint(p) == Handle()) {
      TPoint cp = ScreenToClient(p);
      TGridCoord cell = MouseCoord(cp.X, cp.Y);
      if (cell.X >= FixedCols() && cell.Y >= FixedRows()) {
        if (CanFocus()) SetFocus();
        SetRowEx(cell.Y);
        SetCol(cell.X);
      }
    }
  }
  if (EnableBlink) {
    FBlinkPhase = !FBlinkPhase;
    auto blink = [&](int c, int r) {
      AnsiString s = UpperCase(GetCellEx(RemapCol(c), r));
      if (s.find("<BLI") != AnsiString::npos) RepaintCell(c, r);
    };
    int lastRow = std::min(TopRow() + VisibleRowCount(), RowCount()) - 1;
    int lastCol = std::min(LeftCol() + VisibleColCount(), ColCount()) - 1;
    for (int r = TopRow(); r <= lastRow; ++r)
      for (int c = LeftCol(); c <= lastCol; ++c) blink(c, r);
    for (int r = 0; r < FixedRows(); ++r)
      for (int c = LeftCol(); c <= lastCol; ++c) blink(c, r);
    for (int r = TopRow(); r <= lastRow; ++r)
      for (int c = 0; c < FixedCols(); ++c) blink(c, r);
  }
}

void TZidAdorezErav::RepaintCell(int aCol, int aRow) {
  if (!HandleAllocated()) return;
  TRect r = CellRect(aCol, aRow);
  if (r.Width() > 0 && r.Height() > 0) InvalidateRect(r);
}

void TZidAdorezErav::RepaintRow(int aRow) {
  if (!HandleAllocated()) return;
  TRect a = CellRect(0, aRow);
  int last = std::min(LeftCol() + VisibleColCount(), ColCount() - 1);
  TRect b = CellRect(last, aRow);
  InvalidateRect(TRect{a.Left, a.Top, std::max(b.Right, a.Right), std::max(a.Bottom, b.Bottom)});
}

void TZidAdorezErav::RepaintCol(int aCol) {
  if (!HandleAllocated()) return;
  TRect a = CellRect(aCol, TopRow());
  int last = std::min(TopRow() + VisibleRowCount(), RowCount() - 1);
  TRect b = CellRect(aCol, last);
  InvalidateRect(TRect{a.Left, a.Top, std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)});
}

void TZidAdorezErav::RepaintRect(TRect r) {
  if (r.Left < 0 || r.Right < 0 || r.Top < 0 || r.Bottom < 0 || !HandleAllocated()) return;
  TRect a = CellRect(r.Left, r.Top), b = CellRect(r.Right, r.Bottom);
  if (a.Width() <= 0 || b.Width() <= 0) {
    Invalidate();
    return;
  }
  InvalidateRect(TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                       std::max(a.Bottom, b.Bottom)});
}

namespace {
void XorLine(TCanvas* c, int x1, int y1, int x2, int y2) {
  TCanvasSaver saver(c);
  c->Pen->SetColor(clBlack);
  c->Pen->SetStyle(psDot);
  c->Pen->SetMode(pmXor);
  c->Pen->SetWidth(1);
  c->MoveTo(x1, y1);
  c->LineTo(x2, y2);
}
}  // namespace

void TZidAdorezErav::DrawSizingLine(int x) {
  TRect last = CellRect(0, std::min(TopRow() + VisibleRowCount(), RowCount() - 1));
  XorLine(Canvas(), x, 0, x, std::max(Height(), last.Bottom));
}

void TZidAdorezErav::DrawSizingLineR(int y) {
  TRect last = CellRect(std::min(LeftCol() + VisibleColCount(), ColCount() - 1), 0);
  XorLine(Canvas(), 0, y, std::max(Width(), last.Right), y);
}

void TZidAdorezErav::InvalidateGridRect(TGridRect r) { RepaintRect(TRect{r.Left, r.Top, r.Right, r.Bottom}); }

// ---- looks and the cell painter --------------------------------------------------------------------------
//
// The look resolution and the cell painter of the full grid (bands, looks,
// styles, cell kinds, markup) are a later layer; until it lands these two
// give each cell its stored colours and font, the fixed look, the selection
// colours and plain (or markup-stripped) text in its alignment.

bool TZidAdorezErav::IsFixed(int aCol, int aRow) {
  return aRow >= RowCount() - FFixedFooters || aCol >= ColCount() - FFixedRightCols;
}

void TZidAdorezErav::GetDefaultProps(int aCol, int aRow, TFont* aFont, TBrush* aBrush, TColor& aColorTo,
                                     TColor& aMirrorColor, TColor& aMirrorColorTo, TAlignment& hAlign,
                                     TVAlignment& vAlign, bool& wordWrap,
                                     TCellGradientDirection& gradientDirection) {
  TBaseGrid::GetDefaultProps(aCol, aRow, aFont, aBrush, aColorTo, aMirrorColor, aMirrorColorTo, hAlign,
                             vAlign, wordWrap, gradientDirection);
  // A fresh property object holds no colour of its own: the grid's look
  // stays in charge until the cell is given one.
  aBrush->SetColor(clNone);
  aFont->SetColor(clNone);
  aFont->SetName(AnsiString());
  vAlign = VAlignment;
}

void TZidAdorezErav::GetVisualProperties(int aCol, int aRow, TGridDrawState& state, bool, bool select,
                                         bool remap, TBrush* aBrush, TColor& aColorTo, TColor&, TColor&,
                                         TFont* aFont, TAlignment& hAlign, TVAlignment& vAlign,
                                         bool& wordWrap, TCellGradientDirection& gradientDirection) {
  int rc = remap ? RemapCol(aCol) : aCol;
  bool fixed = (state & gdFixed) || aCol < FixedCols() || aRow < FixedRows();
  vAlign = VAlignment;
  if (fixed) {
    aFont->Assign(FFixedFont);
    aBrush->SetColor(FixedColor());
  } else {
    aFont->Assign(Font());
    aBrush->SetColor(Color());
    if (FBands->GetActive() && FBands->TotalLength() > 0) {
      int k = (aRow - FixedRows()) % FBands->TotalLength();
      aBrush->SetColor(k < FBands->GetPrimaryLength() ? FBands->GetPrimaryColor() : FBands->GetSecondaryColor());
    }
  }
  if (TCellProperties* p = Props(rc, aRow)) {
    if (p->GetBrushColor() != clNone) aBrush->SetColor(p->GetBrushColor());
    if (p->GetBrushColorTo() != clNone) aColorTo = p->GetBrushColorTo();
    if (p->FontColor != clNone) aFont->SetColor(p->FontColor);
    if (p->FontStyle) aFont->SetStyle(p->FontStyle);
    if (!p->FontName.empty()) aFont->SetName(p->FontName);
    if (p->FontSize > 0) aFont->SetSize(p->FontSize);
    wordWrap = p->GetWordWrap();
    gradientDirection = p->GradientDirection;
  }
  GetCellAlignment(rc, aRow, hAlign, vAlign);
  if (!fixed && select && (state & gdSelected) && ShowSelection() && SelectionStyle() == ssDefault) {
    aBrush->SetColor(SelectionColor);
    aColorTo = SelectionColorTo;
    if (SelectionTextColor != clNone) aFont->SetColor(SelectionTextColor);
  }
}

void TZidAdorezErav::PaintSelectionFrame(TCanvas* canvas, int aCol, int aRow, TRect t) {
  TGridRect sel = Selection();
  TGridRect s{std::min(sel.Left, sel.Right), std::min(sel.Top, sel.Bottom), std::max(sel.Left, sel.Right),
              std::max(sel.Top, sel.Bottom)};
  if (IsMergedCell(s.Left, s.Top)) {
    TPoint b = BaseCell(s.Left, s.Top);
    s.Left = b.X;
    s.Top = b.Y;
  }
  if (aCol < s.Left || aCol > s.Right || aRow < s.Top || aRow > s.Bottom) return;
  const int w = GridLineWidth();
  // The frame's top and bottom edges reach into the next cell's column so
  // that the corners meet; only the selection's last column stops short.
  const int right = aCol == s.Right ? t.Right - 1 : t.Right;
  TCanvasSaver saver(canvas);
  canvas->Pen->SetColor(clBlack);
  canvas->Pen->SetWidth(2);
  if (aCol == s.Left) {
    canvas->MoveTo(t.Left - w + 1, t.Bottom);
    canvas->LineTo(t.Left - w + 1, t.Top - w);
  }
  if (aCol == s.Right) {
    canvas->MoveTo(t.Right - 1, t.Bottom);
    canvas->LineTo(t.Right - 1, t.Top - w);
  }
  if (aRow == s.Top) {
    canvas->MoveTo(t.Left - w, t.Top - w + 1);
    canvas->LineTo(right, t.Top - w + 1);
  }
  if (aRow == s.Bottom) {
    canvas->MoveTo(t.Left - w, t.Bottom);
    canvas->LineTo(right, t.Bottom);
  }
  canvas->Pen->SetWidth(1);
}

void TZidAdorezErav::GetCellAlignment(int aCol, int aRow, TAlignment& hAlign, TVAlignment& vAlign) {
  vAlign = VAlignment;
  hAlign = taLeftJustify;
  if (AutoNumAlign) {
    // Formulas are not computed here, so their text never reads as a number.
    switch (common::IsType(host::Trim(GetCellEx(aCol, aRow)))) {
      case common::atNumeric:
      case common::atFloat:
      case common::atScientific: hAlign = taRightJustify; break;
      default: break;
    }
  } else if (TCellProperties* p = Props(aCol, aRow)) {
    hAlign = p->GetAlignment();
  }
}

void TZidAdorezErav::DrawGridCell(TCanvas* canvas, int aCol, int aRow, TRect rect, TGridDrawState state) {
  if (SelectionRectangle && !(state & gdFixed)) PaintSelectionFrame(canvas, aCol, aRow, rect);
  int rc = RemapCol(aCol);
  AnsiString s = GetCellEx(rc, aRow);
  if (s.empty()) return;
  const bool markup = IsMarkup(s, EnableHTML);
  if (!markup) s = ShownText(s);
  TAlignment h = taLeftJustify;
  TVAlignment v = VAlignment;
  GetCellAlignment(rc, aRow, h, v);
  bool wrap = FBaseWordWrap;
  if (TCellProperties* p = Props(rc, aRow)) wrap = p->GetWordWrap();
  (void)state;
  TRect r{rect.Left + XYOffset.X, rect.Top + XYOffset.Y, rect.Right - XYOffset.X, rect.Bottom};
  if (markup) {
    DrawMarkupCell(canvas, s, rect, r, h, v, wrap, (state & gdSelected) && ShowSelection());
    return;
  }
  UINT flags = DT_NOPREFIX | (wrap ? UINT(DT_WORDBREAK) : 0u);
  if (s.find('\r') == AnsiString::npos && s.find('\n') == AnsiString::npos && !wrap) flags |= DT_SINGLELINE;
  if (h == taCenter) flags |= DT_CENTER;
  else if (h == taRightJustify) flags |= DT_RIGHT;
  HDC dc = canvas->GetHandle();
  if (v != vtaTop) {
    TRect m = r;
    DrawTextA(dc, s.data(), static_cast<int>(s.size()), &m, flags | DT_CALCRECT);
    int room = r.Height() - m.Height();
    if (room > 0) r.Top += v == vtaCenter ? room / 2 : room;
  }
  TCanvasSaver saver(canvas);
  IntersectClipRect(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
  canvas->Brush->SetStyle(bsClear);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(canvas->Font->GetColor()));
  SelectObject(dc, canvas->Font->GetHandle());
  DrawTextA(dc, s.data(), static_cast<int>(s.size()), &r, flags);
}

void TZidAdorezErav::DrawMarkupCell(TCanvas* canvas, const AnsiString& s, TRect cell, TRect r, TAlignment h,
                                    TVAlignment v, bool wrap, bool selected) {
  if (h != taLeftJustify || v != vtaTop) {
    TSize m = Markup(canvas, s, TRect{r.Left, r.Top, wrap ? r.Right : 1 << 24, 1 << 24}, wrap, false, false, URLColor);
    int room = r.Height() - m.cy;
    if (v != vtaTop && room > 0) r.Top += v == vtaCenter ? room / 2 : room;
    int spare = r.Width() - m.cx;
    if (h != taLeftJustify && spare > 0) r.Left += h == taCenter ? spare / 2 : spare;
  }
  TCanvasSaver saver(canvas);
  IntersectClipRect(canvas->GetHandle(), cell.Left, cell.Top, cell.Right, cell.Bottom);
  Markup(canvas, s, r, wrap, true, selected, URLColor);
}

}  // namespace grid
