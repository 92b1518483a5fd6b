/*
 * Sets up the grid module once and runs the grid's life cycle, from construction to destruction.
 * Create builds the owned settings objects and wires their change events to repaints or layout
 * work. On a run-time form owner, Create also puts a TResizeHandler in front of the form's
 * OnResize, and BeforeDestruction takes it out again. Loaded and CreateWnd restore streamed state,
 * saved column sizes and the timer, and the destructor frees every owned object, including the
 * cell properties of hidden rows. Assign copies settings, counts and sizes before the cells, and
 * CellsChanged passes cell changes to the event and to each registered notifier.
 */
#include "controls/grid/zuriviv.h"

#include <algorithm>
#include <cstring>

#include "controls/common/celldraw.h"
#include "controls/common/texttype.h"
#include "controls/common/textutils.h"
#include "controls/dropdown/dropdownlooks.h"
#include "controls/grid/cellcopy.h"
#include "host/forms/Forms.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

// Both ids stay 0 until InitializeGridModule runs, and 0 doubles as the sign that nothing has been
// registered yet.
UINT CF_GRIDCELLS = 0;
UINT WM_GRIDEDITDONE = 0;
bool DateEditorsAvailable = true;
TCursor LinkCursor = crHandPoint;

void InitializeGridModule() {
  // Every grid's Create calls this, so once CF_GRIDCELLS is nonzero later calls return at once; a
  // registration that returned 0 is tried again by the next grid.
  if (CF_GRIDCELLS) return;
  CF_GRIDCELLS = RegisterClipboardFormat("TZidAdorezErav Cells");
  WM_GRIDEDITDONE = RegisterWindowMessage("GridEditDone");
  // A cell's kind object goes with its property object; every kind frees
  // what it owns in its destructor.
  TBaseGrid::CellGraphicFree = [](TObject* graphic) { delete graphic; };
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
  // Grid is the live grid, set to null in BeforeDestruction so a freed grid is never called; Prev
  // is the OnResize the form had when this grid hooked in.
  TZidAdorezErav* Grid = nullptr;
  TNotifyEvent Prev;
};

namespace {
// The callable kept in the form's OnResize; it holds the link by shared_ptr, so the link lives as
// long as any copy of the handler, including a copy a later grid keeps as its Prev.
struct TResizeHandler {
  std::shared_ptr<TZidAdorezErav::TResizeLink> Link;
  void operator()(TObject* sender) const;
};
}  // namespace

// ---- life ------------------------------------------------------------------------------------

TZidAdorezErav::TZidAdorezErav(TComponent* owner) : TBaseGrid(owner) {
  // Every gradient slot starts as clNone, and only the from and to slots get colours.
  for (TColor& c : FGrad) c = clNone;
  FGrad[fgFrom] = clWhite;
  // ColorToRGB turns the system colour into a plain RGB value once, at construction.
  FGrad[fgTo] = static_cast<TColor>(ColorToRGB(clBtnFace));
}

void TZidAdorezErav::Create() {
  TBaseGrid::Create();
  InitializeGridModule();
  CreateFooterPanel();
  CreateSearchPanel();
  FSearchFooter = new TSearchFooter();
  FSearchFooter->OnChange = [this](TObject* s) { SearchChanged(s); };
  FPrintSettings = new TPrintSettings();
  FHTMLSettings = new THTMLSettings();
  FSortSettings = new TSortSettings();
  FSortSettings->OnChange = [this](TObject*) { Invalidate(); };
  FSortSettings->OnHeaderChange = [this](TObject*) {
    if (FixedRows() > 0) RepaintRow(FixedRows() - 1);
  };
  // Only a fixed row may be the sort row: with FixedRows() of 1, row 0 passes and row 1 or higher
  // raises.
  FSortSettings->OnRowChanging = [this](TObject*, int row) {
    if (row >= FixedRows()) throw Exception("Sort row should be smaller than number of fixed rows");
  };
  FDragScrollOptions = new TDragScrollOptions();
  FControlLook = new TControlLook(this);
  FControlLook->OnChange = [this](TObject*) { Invalidate(); };
  FControlLook->OnFixedGradientChange = [this](TObject*, TFixedGradientRole role, TColor c) {
    FixedGradientChanged(role, c);
  };
  FNavigation = new TNavigation();
  FNavigation->OnChange = [this](TObject* s) { OnNavigationChanged(s); };
  FColumnSize = new TColumnSize();
  // Stretching needs a parent to measure against; without one the setting is only stored.
  FColumnSize->OnChange = [this](TObject*) {
    if (Parent()) StretchColumn(FColumnSize->StretchColumn);
  };
  FCellNode = new TCellNode();
  FCellNode->OnChange = [this](TObject*) { Invalidate(); };
  FBands = new TBands();
  FBands->OnChange = [this](TObject*) { Invalidate(); };
  FSizeWhileTyping = new TSizeWhileTyping();
  FMouseActions = new TMouseActions(this);
  FMouseActions->OnChange = [this](TObject* s) {
    Invalidate();
    OnMouseActionsChanged(s);
  };
  // Switching on editing by double click only takes goEditing out of Options.
  FMouseActions->OnEditOnDblClickOnly = [this](TObject*) { SetOptions(Options() & ~goEditing); };
  FBalloon->OnEnableChange = [this](TObject* s) { BalloonChange(s); };
  FGrouping = new TGrouping();
  FColumnHeaders = new TStringList();
  FColumnHeaders->OnChange = [this](TObject*) { ColHeaderChanged(); };
  FOrigColSizes = new TIntList(-1, -1);
  FFixedFont = new TFont();
  FFixedFont->SetName("Tahoma");
  FFixedFont->SetStyle(fsBold);
  FFixedFont->OnChange = [this](TObject* s) { FixedFontChanged(s); };
  FActiveCellFont = new TFont();
  FActiveCellFont->SetStyle(fsBold);
  FActiveCellFont->OnChange = [this](TObject* s) { FixedFontChanged(s); };
  FRowHeaders = new TStringList();
  FRowHeaders->OnChange = [this](TObject*) { RowHeaderChanged(); };
  FSwapList = new TStringList();
  FLookupItems = new TStringList();
  FSortIndexes = new TSortIndexList(0, 0);
  FSortXRef = new TIntList(0, 0);
  FSortRef = new TIntList(0, 0);
  FMergedColumns = new TIntList(0, 0);
  FSelectedRows = new TIntList(0, 0);
  FModifiedRows = new TIntList(0, 0);
  FBackGround = new TBackGround();
  FBackGround->OnChange = [this](TObject*) { Invalidate(); };
  FCellControls = new TControlList();
  FProgressAppearance = new TGridProgressAppearance();
  FProgressAppearance->OnChange = [this](TObject* s) { FixedFontChanged(s); };
  FShowModified = new TShowModified();
  FShowModified->OnChange = [this](TObject* s) { ModifiedChanged(s); };
  FColumnOrder = new TIntList(0, 0);
  FRowSelect = new TIntList(0, 0);
  FColSelect = new TIntList(0, 0);
  FRowCheckGraphic = new TCellGraphic();
  FFloatingFooter = new TFloatingFooter();
  FFloatingFooter->OnChange = [this](TObject*) { FooterPanelSync(); };
  FFloatingFooter->OnLayoutChange = [this](TObject*) { FloatingFooterLayout(); };
  // The col and row that TIntList passes are ignored; any change to the merged column list runs
  // MergedColumnsChanged.
  FMergedColumns->OnChange = [this](TObject*, int, int) { MergedColumnsChanged(); };
  FIgnoredColumns = new TIntList(-1, -1);
  CreateInteraction();
  ControlStyle |= csAcceptsControls;

  // Default size: 10 rows, 400 by 250 pixels, normal and fixed rows 22 pixels high.
  SetRowCountEx(10);
  SetBounds(Left(), Top(), 400, 250);
  SetDefRowHeightEx(22);
  FFixedRowHeight = 22;
  LinkCursor = crHandPoint;

  // Only a form owner at run time gets the hook; at design time, or with another owner,
  // FResizeLink stays empty and the form never reaches GridResize.
  if (auto* form = dynamic_cast<TCustomForm*>(Owner()); form && !(ComponentState & csDesigning)) {
    FResizeLink = std::make_shared<TResizeLink>();
    FResizeLink->Grid = this;
    FResizeLink->Prev = form->OnResize;
    form->OnResize = TResizeHandler{FResizeLink};
    // The form's size is the base from which GridResize measures changes.
    FFormWidth = form->Width();
    FFormHeight = form->Height();
  }
}

// A live grid's GridResize calls Prev itself; after destruction only Prev runs, so a chain form,
// grid B, freed grid A, original handler still reaches the original.
void TResizeHandler::operator()(TObject* sender) const {
  if (Link->Grid) Link->Grid->GridResize(sender);
  else if (Link->Prev) Link->Prev(sender);
}

void TZidAdorezErav::BeforeDestruction() {
  if (FResizeLink) {
    if (auto* form = dynamic_cast<TCustomForm*>(Owner())) {
      // target yields null when the front handler is not a TResizeHandler, for instance a plain
      // event or a handler set later by other code.
      auto* front = form->OnResize.target<TResizeHandler>();
      // Only when this grid's handler is still in front can Prev go back directly; otherwise a
      // later grid keeps this handler as its Prev, and clearing Grid turns the link into a
      // pass-through.
      if (front && front->Link == FResizeLink) form->OnResize = FResizeLink->Prev;
    }
    FResizeLink->Grid = nullptr;
  }
  if (FColumnSize->Save) {
    // A store that cannot be written must not end the program: the grid is
    // being freed, often by its owner's destructor, where an exception
    // cannot pass. The application is told as of any failure.
    try {
      SaveColSizes();
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  // The timer is started in CreateWnd under the window handle, so it is killed only while that
  // handle exists.
  if (HandleAllocated()) KillTimer(Handle(), GridTimerId);
  // The strip goes with the owned components, without a word to us.
  FFooterPanel = nullptr;
  FSearchPanel = nullptr;
  TBaseGrid::BeforeDestruction();
}

TZidAdorezErav::~TZidAdorezErav() {
  // The OLE target is detached here, not deleted.
  if (FOleTarget) FOleTarget->Detach();
  ClearProps();
  FreeKindPainter();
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
  delete FSelectedRows;
  delete FModifiedRows;
  delete FBackGround;
  delete FCellControls;
  delete FProgressAppearance;
  delete FShowModified;
  delete FColumnOrder;
  delete FRowSelect;
  delete FColSelect;
  delete FRowCheckGraphic;
  delete FFloatingFooter;
  // Unlike the other freed objects, this pointer is reset, so code that checks it later in
  // destruction sees null.
  FFloatingFooter = nullptr;
  delete FIgnoredColumns;
  delete FDragScrollOptions;
  // Cell objects of hidden rows are ours too.
  for (TGridItem& it : FHiddenRows.Items()) {
    if (!it.Data.Objects) continue;
    for (int c = 0; c < it.Data.Count; ++c)
      if (auto* p = dynamic_cast<TCellProperties*>(it.Data.Objects[c])) {
        // The kind object is freed through the hook before its properties; if no hook is set, the
        // properties are still deleted.
        if (p->FCellGraphic && CellGraphicFree) CellGraphicFree(p->FCellGraphic);
        delete p;
      }
  }
}

void TZidAdorezErav::CreateWnd() {
  // While the grid is being destroyed, no window is created.
  if (IsDestroying()) return;
  TBaseGrid::CreateWnd();
  // A grid without a parent loads no column sizes and starts no 500 ms timer.
  if (!Parent()) return;
  if (FColumnSize->Save) LoadColSizes();
  SetTimer(Handle(), GridTimerId, 500);
  UpdateScrollBars();
}

void TZidAdorezErav::Loaded() {
  TBaseGrid::Loaded();
  FOwnCursor = Cursor();
  OleTakeAcceptFlags();
  if (FBalloon->Enable()) BalloonInit();
  if (FColumnSize->Save) LoadColSizes();
  // The fixed counts as streamed become the wanted counts.
  FFixedRowsWanted = FixedRows();
  FFixedColsWanted = FixedCols();
  FMinRowHeight = DefaultRowHeight();
  FMinColWidth = 10;
  // Rows are only added up to FMaxRowCount here, never removed.
  if (FMaxRowCount > RowCount()) SetRowCountEx(FMaxRowCount);
  FLoaded = true;
  // goAlwaysShowEditor moves into FNavigation->AlwaysEdit and is cleared from Options, so the base
  // grid never acts on it.
  if (Options() & goAlwaysShowEditor) {
    FNavigation->AlwaysEdit = true;
    SetOptions(Options() & ~goAlwaysShowEditor);
  }
  UpdateScrollBars();
  SetColumnOrder();
  InitOrigColSizes();
  if (FAutoThemeAdapt) ThemeAdapt();
}

void TZidAdorezErav::Notification(TComponent* comp, TOperation op) {
  // Each freed component the grid points to is dropped; a freed notifier leaves the list without
  // being called.
  if (op == opRemove) {
    if (comp == FPictureContainer) SetPictureContainer(nullptr);
    if (comp == FGridImages) FGridImages = nullptr;
    if (comp == FCellChecker) FCellChecker = nullptr;
    if (comp == FFixedDropDownMenu) FFixedDropDownMenu = nullptr;
    auto it = std::find(FNotifiers.begin(), FNotifiers.end(), comp);
    if (it != FNotifiers.end()) FNotifiers.erase(it);
  }
  TBaseGrid::Notification(comp, op);
}

void TZidAdorezErav::Assign(TPersistent* source) {
  // A source that is not a TZidAdorezErav is ignored silently.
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
  // Counts and fixed counts are set before widths and heights, so the loops below cover the
  // source's full set of columns and rows.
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
  // Cells are copied last, after the counts that make room for them.
  AssignCells(source);
}

void TZidAdorezErav::AssignCells(TPersistent* source) {
  // The text stream of the data exchange layer is not here yet; copy cell
  // by cell (cellcopy.h), which gives the same cells.
  auto* s = dynamic_cast<TZidAdorezErav*>(source);
  if (!s) return;
  TGridCellStore to(*this);
  CopyCells(TGridCellStore(*s), to);
}

AnsiString TZidAdorezErav::GetVersion() const {
  unsigned v = static_cast<unsigned>(GetVersionNr());
  return IntToStr(v >> 24) + "." + IntToStr((v >> 16) & 0xFF) + "." + IntToStr((v >> 8) & 0xFF) + "." +
         IntToStr(v & 0xFF);
}

void TZidAdorezErav::SetPictureContainer(common::TPictureContainer* c) {
  if (c == FPictureContainer) return;
  if (FPictureContainer) FPictureContainer->RemoveFreeNotification(this);
  FPictureContainer = c;
  FNamedPictures.Container = c;
  if (c) c->FreeNotification(this);
  Invalidate();
}

TMarkupPictures TZidAdorezErav::MarkupPictures() {
  return TMarkupPictures{&FURLPictures, &FNamedPictures, &FShellIcons, FGridImages};
}

void TZidAdorezErav::RegisterNotifier(TGridChangeNotifier* n) {
  // A null or already listed notifier is ignored, so each one is listed, and asks for free
  // notification, only once.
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
  // The loop walks a copy, so a notifier that unregisters itself or another one during the call
  // leaves the iteration valid.
  for (TGridChangeNotifier* n : std::vector<TGridChangeNotifier*>(FNotifiers)) n->CellsChanged(r);
}

void TZidAdorezErav::SetBackground(TBackGround* v) {
  FBackGround->Assign(v);   // the host's Assign: one background takes no other
  Invalidate();
}

// When Format raises, the value is converted by its own type: integers through IntToStr, extended
// through FloatToStr, anything else as its string.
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

void TZidAdorezErav::GridResize(TObject* sender) {
  // At design time or during destruction the grid neither resizes nor calls the kept handler.
  if ((ComponentState & csDesigning) || IsDestroying()) return;
  if (auto* form = dynamic_cast<TCustomForm*>(sender); form && SizeWithForm) {
    // The grid changes by as much as the form: a grid 400 wide on a form going from 800 to 850
    // becomes 450. The base is stored only when both results are positive, so a refused shrink is
    // measured from the old base next time.
    int w = Width() + form->Width() - FFormWidth;
    int h = Height() + form->Height() - FFormHeight;
    if (w > 0 && h > 0) {
      SetBounds(Left(), Top(), w, h);
      FFormWidth = form->Width();
      FFormHeight = form->Height();
    }
  }
  // The kept handler runs after this grid has resized, and its exceptions are swallowed so the
  // stretch below still runs.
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

}  // namespace grid
