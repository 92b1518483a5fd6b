// TZidAdorezErav, the string grid component: its owned objects and defaults,
// hidden rows and columns with the maps between real and displayed indexes,
// cell access by real or displayed index, per-cell looks, the paint cycle
// with its update lock and double buffering, the grid timer, and the
// operations a list window needs (row removal, numbering, autosizing,
// column stretching).
//
// The unit is one header and a source per concern: zuriviv.cpp (life,
// assignment, notifiers, the form's resize chain), zurivivsize.cpp,
// zurivivhidden.cpp, zurivivrows.cpp, zurivivcells.cpp, zurivivpaint.cpp,
// zurivivclip.cpp and zurivivoptions.cpp (the settings objects).
//
// Index conventions: cell storage is addressed by real column and displayed
// row; ColWidths by displayed column. RemapCol maps displayed to real
// columns, RemapRow maps real to displayed rows.
#pragma once
#include <memory>
#include <vector>

#include "controls/common/htmlengine.h"
#include "controls/common/picturecontainer.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/indexmaps.h"
#include "controls/grid/searchfooter.h"
#include "controls/grid/sortsettings.h"
#include "controls/grid/vizova.h"
#include "controls/grid/zurivivoptions.h"

namespace grid {

using host::TComponent;
using host::TStringList;
using host::WORD;

// Registered at start-up (module values).
extern host::UINT CF_GRIDCELLS;
extern host::UINT WM_GRIDEDITDONE;
extern bool DateEditorsAvailable;
extern host::TCursor LinkCursor;
// Registers the clipboard format and the window message once.
void InitializeGridModule();

inline constexpr host::UINT_PTR GridTimerId = 111;

// The text a plain cell shows (measured and painted alike): wide text in the
// ANSI code page, anything else as it stands; zurivivcells.cpp.
AnsiString ShownText(AnsiString s);
// What the grid classes as markup is laid out by the markup renderer; a text
// such as "5 < 6" is no markup and is drawn as it stands.
bool IsMarkup(const AnsiString& s, bool enableHtml);
// Where the pictures that markup names come from: addresses, names and
// shell icons (SSYS:/LSYS:); null draws none of that kind.
struct TMarkupPictures {
  common::IHTMLPictureProvider* Urls = nullptr;
  common::IHTMLPictureProvider* Named = nullptr;
  common::IHTMLPictureProvider* Icons = nullptr;
};
// Draws, or only measures (draw false), markup in r with the canvas's font.
host::TSize Markup(host::TCanvas* canvas, const AnsiString& s, host::TRect r, bool wrap, bool draw, bool selected,
                   host::TColor linkColor, const TMarkupPictures& pictures = {});

class TGridChangeNotifier : public TComponent {
public:
  using TComponent::TComponent;
  virtual void CellsChanged(TRect r) { (void)r; }
};

using TRowUpdateEvent = std::function<void(host::TObject* sender, int oldRow, int newRow)>;
using TCellsChangedEvent = std::function<void(host::TObject* sender, TRect r)>;
using TAllowEvent = std::function<void(host::TObject* sender, int index, bool& allow)>;

class TZidAdorezErav : public TBaseGrid {
public:
  explicit TZidAdorezErav(TComponent* owner);
  ~TZidAdorezErav() override;
  void Create() override;
  void BeforeDestruction() override;
  void Loaded() override;
  void Assign(host::TPersistent* source) override;
  virtual void AssignCells(host::TPersistent* source);

  // ---- owned settings ----
  TColumnSize* ColumnSize() const { return FColumnSize; }
  TNavigation* Navigation() const { return FNavigation; }
  TMouseActions* MouseActions() const { return FMouseActions; }
  TSizeWhileTyping* SizeWhileTyping() const { return FSizeWhileTyping; }
  TCellNode* CellNode() const { return FCellNode; }
  THTMLSettings* HTMLSettings() const { return FHTMLSettings; }
  // ---- pictures of cell markup ----
  // Named pictures come from the container (not owned, dropped when it is
  // freed), addressed ones from the grid's own cache.
  common::TPictureContainer* PictureContainer() const { return FPictureContainer; }
  void SetPictureContainer(common::TPictureContainer* c);
  common::THTMLPictureCache* PictureCache() const { return FPictureCache.get(); }
  // How markup reaches the cache; its FileRoot and AllowFiles say where
  // FILE:// pictures may be read from.
  common::THTMLCachePictures* URLPictures() { return &FURLPictures; }
  TMarkupPictures MarkupPictures();
  TPrintSettings* PrintSettings() const { return FPrintSettings; }
  TSortSettings* SortSettings() const { return FSortSettings; }
  TSearchFooter* SearchFooter() const { return FSearchFooter; }
  TBackGround* BackGround() const { return FBackGround; }
  void SetBackground(TBackGround* v);
  TBands* Bands() const { return FBands; }
  TControlLook* ControlLook() const { return FControlLook; }
  TGrouping* Grouping() const { return FGrouping; }
  TShowModified* ShowModified() const { return FShowModified; }
  void SetShowModified(TShowModified* v) { FShowModified->Assign(v); }
  TDragScrollOptions* DragScrollOptions() const { return FDragScrollOptions; }
  void SetDragScrollOptions(TDragScrollOptions* v) { FDragScrollOptions->Assign(v); }
  TGridProgressAppearance* ProgressAppearance() const { return FProgressAppearance; }
  TStringList* ColumnHeaders() const { return FColumnHeaders; }
  TStringList* RowHeaders() const { return FRowHeaders; }
  TStringList* LookupItems() const { return FLookupItems; }
  host::TFont* FixedFont() const { return FFixedFont; }
  host::TFont* ActiveCellFont() const { return FActiveCellFont; }

  // ---- dimensions ----
  int RowCount() const { return TBaseGrid::RowCount(); }
  void SetRowCount(int v) { SetRowCountEx(v); }
  void SetRowCountEx(int v);
  int ColCount() const { return TBaseGrid::ColCount(); }
  void SetColCount(int v) { SetColCountEx(v); }
  void SetColCountEx(int v);
  int FixedRows() const;
  void SetFixedRows(int v);
  int FixedCols() const;
  void SetFixedCols(int v);
  void SetDefaultRowHeight(int v) { SetDefRowHeightEx(v); }
  void SetDefRowHeightEx(int v);
  int FixedRowHeight() const { return FFixedRowHeight; }
  void SetFixedRowHeight(int v);
  int FixedColWidth() const { return ColWidths(0); }
  void SetFixedColWidth(int v);
  int FixedFooters() const { return FFixedFooters; }
  void SetFixedFooters(int v);
  int FixedRightCols() const { return FFixedRightCols; }
  void SetFixedRightCols(int v);
  bool FixedRowAlways = false;
  bool FixedColAlways = false;
  bool EnhRowColMove = true;
  bool WordWrap() const { return BaseWordWrap(); }
  void SetWordWrap(bool v);
  int Row() const { return TBaseGrid::Row(); }
  void SetRow(int v) { SetRowEx(v); }
  void SetRowEx(int aRow);
  void ScrollInView(int aCol, int aRow);

  // ---- hidden columns and rows; real indexes unless said otherwise ----
  int RemapCol(int aCol) const { return FHiddenCols.DisplToReal(aCol); }
  int RemapColInv(int aCol) const { return FHiddenCols.RealToDispl(aCol); }
  int RealColIndex(int aCol) const { return RemapCol(aCol); }
  int RemapRow(int aRow) const { return FHiddenRows.RealToDispl(aRow); }
  int RemapRowInv(int aRow) const { return FHiddenRows.DisplToReal(aRow); }
  int DisplRowIndex(int aRow) const { return RemapRow(aRow); }
  int RealRowIndex(int aRow) const { return RemapRowInv(aRow); }
  int GetRealCol() const { return RemapCol(Col()); }
  int GetRealRow() const { return RemapRowInv(Row()); }
  bool IsHiddenColumn(int aCol) const { return FHiddenCols.IsHidden(aCol); }
  bool IsHiddenRow(int aRow) const { return FHiddenRows.IsHidden(aRow); }
  int NumHiddenColumns() const { return FHiddenCols.Count(); }
  int NumHiddenRows() const { return FHiddenRows.Count(); }
  int TotalColCount() const { return ColCount() + NumHiddenColumns(); }
  int TotalRowCount() const { return RowCount() + NumHiddenRows(); }
  const host::TGridRowData* HiddenRow(int aRow) const;
  bool GetVisibleCol(int aCol) const { return !IsHiddenColumn(aCol); }
  void HideColumns(int fromCol, int toCol);
  void HideColumn(int aCol) { HideColumns(aCol, aCol); }
  void UnHideColumns(int fromCol, int toCol);
  void UnHideColumn(int aCol) { UnHideColumns(aCol, aCol); }
  void UnHideColumnsAll() { UnHideColumns(0, TotalColCount()); }
  void HideRows(int fromRow, int toRow);
  void HideRow(int aRow) { HideRows(aRow, aRow); }
  void HideRowsEx(int fromRow, int toRow);
  // Displayed rows in ascending order.
  void HideRowList(const std::vector<int>& rows);
  void UnHideRows(int fromRow, int toRow);
  void UnHideRow(int aRow);
  void UnHideRowsAll();
  void UnHideRowList();
  int FHideLevel = 0;
  bool IsIgnoredColumn(int aCol) const { return FIgnoredColumns->HasValue(aCol); }
  TIntList* IgnoredColumns() const { return FIgnoredColumns; }

  // ---- moving and column order ----
  void MoveColumn(int fromIndex, int toIndex);
  void MoveRow(int fromIndex, int toIndex);
  void SetColumnOrder();
  void ResetColumnOrder();
  int ColumnPosition(int aCol) const;
  int ColumnAtPosition(int pos) const;
  int ColumnByHeader(const AnsiString& header);
  int FGroupColumn = -1;
  bool FColumnMoved = false;

  // ---- cell access ----
  AnsiString Cells(int aCol, int aRow) { return GetCellEx(aCol, aRow); }
  void SetCells(int aCol, int aRow, const AnsiString& v) { SetCellEx(aCol, aRow, v); }
  AnsiString GetCellsEx(int aCol, int aRow);
  void SetCellsEx(int aCol, int aRow, const AnsiString& value);
  AnsiString GetGridCellsEx(int aCol, int aRow) const;
  void SetGridCellsEx(int aCol, int aRow, const AnsiString& value);
  WideString GetWideCellsEx(int aCol, int aRow);
  void SetWideCellsEx(int aCol, int aRow, const WideString& value);
  WideString GetWideCells(int aCol, int aRow);
  void SetWideCells(int aCol, int aRow, const WideString& value);
  AnsiString GetStrippedCell(int aCol, int aRow);
  int GetLinesInCell(int aCol, int aRow);
  host::TObject* GetObjectsEx(int aCol, int aRow) const;
  void SetObjectsEx(int aCol, int aRow, host::TObject* obj);
  int GetAllColCount() const { return TotalColCount(); }
  int GetAllRowCount() const { return TotalRowCount(); }
  int GetAllColWidths(int aCol) const;
  void SetAllColWidths(int aCol, int width);
  // The sort's cross reference: displayed row i held row XRef[i] before
  // sorting.
  int SortedRowIndex(int aRow) const;
  int UnSortedRowIndex(int aRow) const;
  AnsiString GetUnSortedCell(int aCol, int aRow);
  void SetUnSortedCell(int aCol, int aRow, const AnsiString& value);
  // A column by its place before any column move.
  AnsiString GetOriginalCells(int aCol, int aRow);
  void SetOriginalCells(int aCol, int aRow, const AnsiString& value);
  virtual void SetEditCell(const AnsiString& value);
  virtual AnsiString GetCurrentCell();
  virtual void SetCurrentCell(const AnsiString& value);
  virtual AnsiString GetCurrentDisplCell();

  // ---- per-cell looks ----
  TColor GetColors(int aCol, int aRow) const;
  void SetColors(int aCol, int aRow, TColor c);
  TColor GetColorsTo(int aCol, int aRow) const;
  void SetColorsTo(int aCol, int aRow, TColor c);
  TColor GetFontColors(int aCol, int aRow) const;
  void SetFontColors(int aCol, int aRow, TColor c);
  host::TFontStyles GetFontStyles(int aCol, int aRow) const;
  void SetFontStyles(int aCol, int aRow, host::TFontStyles s);
  AnsiString GetFontNames(int aCol, int aRow) const;
  void SetFontNames(int aCol, int aRow, const AnsiString& s);
  int GetFontSizes(int aCol, int aRow) const;
  void SetFontSizes(int aCol, int aRow, int v);
  host::TAlignment GetAlignments(int aCol, int aRow) const;
  void SetAlignments(int aCol, int aRow, host::TAlignment a);
  TCellGradientDirection GetGradientDir(int aCol, int aRow) const;
  void SetGradientDir(int aCol, int aRow, TCellGradientDirection d);
  bool GetReadOnly(int aCol, int aRow);
  void SetReadOnly(int aCol, int aRow, bool v);
  bool GetWordWraps(int aCol, int aRow);
  void SetWordWraps(int aCol, int aRow, bool v);
  void SetRowColor(int aRow, TColor c);
  void SetRowColorTo(int aRow, TColor c);
  void SetRowFontColor(int aRow, TColor c);
  void SetQORGradFrom(TColor c);
  void SetQORGradTo(TColor c);
  void SetQORGradMirrorFrom(TColor c);
  void SetQORGradMirrorTo(TColor c);
  // The control look's fixed-cell gradient, taken over by the grid.
  void FixedGradientChanged(TFixedGradientRole role, TColor c);
  TColor FGrad[fgCount];   // fixed-cell gradient colours, by role
  host::TControl* GetCellControls(int aCol, int aRow) const;
  void SetCellControls(int aCol, int aRow, host::TControl* control);

  // ---- row operations the list window uses ----
  virtual void RemoveRows(int aRow, int aCount);
  virtual void RemoveRowsInternal(int aRow, int aCount) { RemoveRows(aRow, aCount); }
  virtual void InsertRows(int aRow, int aCount);
  void ClearRows(int aRow, int aCount);
  void ClearNormalRows(int aRow, int aCount);
  virtual void ClearRect(int aCol1, int aRow1, int aCol2, int aRow2);
  void AddRow() { InsertRows(RowCount(), 1); }
  void AutoNumberCol(int aCol);
  void AutoNumberRow(int aRow);
  int NumberingSkip = 0;
  int NumberingBase = 0;
  bool NumberingFromEnd = false;
  void SetInts(int aCol, int aRow, int value) { SetCellEx(aCol, aRow, host::IntToStr(value)); }

  // ---- measuring and stretching ----
  void AutoSizeColumns(bool doFixedCols, int extra);
  void AutoSizeCol(int aCol, int extra);
  void AutoSizeRows(bool doFixedRows, int extra);
  void AutoSizeRow(int aRow, int extra);
  void SizeToWidth(int aCol, bool growOnly);
  void SizeToHeight(int aRow, bool growOnly);
  void SizeToLines(int aRow, int lines, int extra);
  int MaxLinesInRow(int aRow);
  void StretchColumn(int aCol);
  void StretchRightColumn() { StretchColumn(ColCount() - 1); }
  bool SizeWithForm = false;
  TPoint XYOffset{2, 2};

  // ---- paint cycle ----
  void BeginUpdate();
  void EndUpdate();
  void StartUpdate() { ++FUpdateCount; }
  void ResetUpdate() { FUpdateCount = 0; }
  bool GetLockFlag() const { return FUpdateCount != 0; }
  void SetLockFlag(bool v) { v ? BeginUpdate() : EndUpdate(); }
  int UpdateCount() const { return FUpdateCount; }
  void RepaintCell(int aCol, int aRow);
  void RepaintRow(int aRow);
  void RepaintCol(int aCol);
  void RepaintRect(TRect r);
  void InvalidateGridRect(TGridRect r);
  // XOR lines while a column or row is sized: drawing one twice removes it.
  void DrawSizingLine(int x);
  void DrawSizingLineR(int y);
  void ModifiedChanged(host::TObject*) { RepaintCol(0); }
  bool EnableBlink = false;
  bool Hovering = false;
  bool Flat = false;
  TNotifyEvent OnPaintDone;
  int FTimerTicks = 0;
  AnsiString FTypeAheadText;
  int FTypeAheadTicks = 0;
  bool FBlinkPhase = false;
  bool FEditorShown = false;

  // ---- looks read by the painter ----
  TColor SelectionColor = 0xEACAB6;
  TColor SelectionColorTo = host::clNone;
  TColor SelectionMirrorColor = host::clNone;
  TColor SelectionMirrorColorTo = host::clNone;
  TColor SelectionTextColor = 0;
  TColor ActiveCellColor = host::clGray;
  TColor ActiveCellColorTo = host::clNone;
  bool ActiveCellShow = false;
  // Numbers (whole, decimal or scientific) are right-aligned whatever their
  // cell says.
  bool AutoNumAlign = false;
  TColor URLColor = 0xFF0000;
  TColor HintColor = host::clInfoBk;
  TVAlignment VAlignment = vtaTop;
  AnsiString FloatFormat = "%.2f";
  bool EnableHTML = true;
  bool EnableWheel = true;
  bool Multilinecells = false;
  bool SelectionRectangle = false;
  // The height is cut to whole default rows.
  bool IntegralHeight = false;
  void SetIntegralHeight(bool v);
  void SetBounds(int left, int top, int width, int height) override;
  bool ShowDesignHelper = true;
  TScrollBarAlways ScrollBarAlways = saNone;

  // ---- clipboard copy (zurivivclip.cpp) ----
  void CopySelectionToClipboard();
  void CorrectSelection();
  bool IncludeFixedCells = true;
  bool FCopyLineBreaksAsCSV = false;
  TPoint FClipOrigin{-1, -1};
  bool FClipWasCopy = false;

  // ---- notifiers, version ----
  void RegisterNotifier(TGridChangeNotifier* n);
  void UnRegisterNotifier(TGridChangeNotifier* n);
  virtual void CellsChanged(TRect r);
  TCellsChangedEvent OnCellsChanged;
  virtual int GetVersionNr() const { return 0x05000401; }
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  virtual AnsiString GetVersionString() const { return GetVersion() + " Mar, 2010"; }
  virtual void OnNavigationChanged(host::TObject*) {}
  virtual void OnMouseActionsChanged(host::TObject*) {}
  void FixedFontChanged(host::TObject*) { Invalidate(); }
  // Hands the search footer's settings to the search bar; there is no bar
  // yet, so nothing shows a change.
  void SearchChanged(host::TObject*) {}

  TRowUpdateEvent OnRowUpdate;
  host::TMovedEvent OnRowMovedEx;
  TAllowEvent OnColumnSize;
  TAllowEvent OnRowSize;

  // Formats that the user gives (FloatFormat for values, the grouping's count
  // format for a whole number) go through the checked Format; a bad one shows
  // the plain value instead of stopping the paint that asked for it.
  AnsiString SafeFormat(const AnsiString& fmt, const host::TVarRec& value) const;

  // The owner form's resize chain (see the .cpp for why it is a link).
  void GridResize(host::TObject* sender);
  struct TResizeLink;

protected:
  void CreateWnd() override;
  void Paint() override;
  void WMPaint(host::TMessage& m) override;
  void WMEraseBkgnd(host::TMessage& m) override;
  void WMTimer(host::TMessage& m) override;
  void PaintDoubleBuffered();
  void Notification(TComponent* comp, host::TOperation op) override;
  void DrawGridCell(host::TCanvas* canvas, int aCol, int aRow, TRect rect, TGridDrawState state) override;
  // The alignment a cell's text is drawn with; aCol is the real column.
  void GetCellAlignment(int aCol, int aRow, host::TAlignment& hAlign, TVAlignment& vAlign);
  // A black frame two pixels wide around the selection, drawn cell by cell.
  void PaintSelectionFrame(host::TCanvas* canvas, int aCol, int aRow, TRect t);
  void GetVisualProperties(int aCol, int aRow, TGridDrawState& state, bool print, bool select, bool remap,
                           host::TBrush* aBrush, TColor& aColorTo, TColor& aMirrorColor,
                           TColor& aMirrorColorTo, host::TFont* aFont, host::TAlignment& hAlign,
                           TVAlignment& vAlign, bool& wordWrap,
                           TCellGradientDirection& gradientDirection) override;
  void GetDefaultProps(int aCol, int aRow, host::TFont* aFont, host::TBrush* aBrush, TColor& aColorTo,
                       TColor& aMirrorColor, TColor& aMirrorColorTo, host::TAlignment& hAlign,
                       TVAlignment& vAlign, bool& wordWrap,
                       TCellGradientDirection& gradientDirection) override;
  int DisplColIndex(int aCol) override { return RemapColInv(aCol); }
  bool IsFixed(int aCol, int aRow) override;
  AnsiString GetEditText(int aCol, int aRow) override;
  void SetEditText(int aCol, int aRow, const AnsiString& value) override;
  void ColumnMoved(int fromIndex, int toIndex) override;
  void RowMoved(int fromIndex, int toIndex) override;
  void CalcSizingState(int x, int y, host::TGridState& state, int& index, int& sizingPos,
                       int& sizingOfs) override;
  void SizeChanged(int oldColCount, int oldRowCount) override;
  void ColWidthsChanged() override;
  void WMSize(host::TMessage& m) override;
  // Stretching is on and the named column exists.
  bool StretchWanted() const;
  int UnSortedRow(int aRow) const;
  int OriginalCol(int aCol) const;

  std::shared_ptr<TResizeLink> FResizeLink;
  int FFormWidth = 0, FFormHeight = 0;

  void CopyFunc(TGridRect r, bool disjunct);
  void CopyRTFFunc(int aCol, int aRow);
  AnsiString ClipboardCellText(int aCol, int aRow);
  TGridRect SaveRange() const;
  void PaintBackground();
  void CellControlsUpdate();
  // Rows [at, at + count) of the store and geometry, hidden rows kept in step.
  void RemoveStoreRows(int at, int count);
  void InsertStoreRows(int at, int count);
  int TextExtentWidth(const AnsiString& s, host::TFont* font);
  void DrawMarkupCell(host::TCanvas* canvas, const AnsiString& s, host::TRect cell, host::TRect r,
                      host::TAlignment h, TVAlignment v, bool wrap, bool selected);

  TColumnSize* FColumnSize = nullptr;
  TNavigation* FNavigation = nullptr;
  TMouseActions* FMouseActions = nullptr;
  TSizeWhileTyping* FSizeWhileTyping = nullptr;
  TCellNode* FCellNode = nullptr;
  THTMLSettings* FHTMLSettings = nullptr;
  TPrintSettings* FPrintSettings = nullptr;
  TSortSettings* FSortSettings = nullptr;
  TSearchFooter* FSearchFooter = nullptr;
  TBackGround* FBackGround = nullptr;
  TBands* FBands = nullptr;
  TControlLook* FControlLook = nullptr;
  TGrouping* FGrouping = nullptr;
  TShowModified* FShowModified = nullptr;
  TDragScrollOptions* FDragScrollOptions = nullptr;
  TGridProgressAppearance* FProgressAppearance = nullptr;
  TStringList* FColumnHeaders = nullptr;
  TStringList* FRowHeaders = nullptr;
  TStringList* FSwapList = nullptr;
  TStringList* FLookupItems = nullptr;
  host::TFont* FFixedFont = nullptr;
  host::TFont* FActiveCellFont = nullptr;
  TIntList* FOrigColSizes = nullptr;
  TSortIndexList* FSortIndexes = nullptr;
  TIntList* FSortXRef = nullptr;
  TIntList* FSortRef = nullptr;
  TIntList* FMergedColumns = nullptr;
  TIntList* FSelectedCells = nullptr;
  TIntList* FSelectedRows = nullptr;
  TIntList* FModifiedRows = nullptr;
  TControlList* FCellControls = nullptr;
  TIntList* FColumnOrder = nullptr;
  TIntList* FIgnoredColumns = nullptr;
  std::vector<TGridChangeNotifier*> FNotifiers;
  common::TPictureContainer* FPictureContainer = nullptr;
  std::unique_ptr<common::THTMLPictureCache> FPictureCache = std::make_unique<common::THTMLPictureCache>();
  common::THTMLCachePictures FURLPictures{FPictureCache.get()};
  common::THTMLContainerPictures FNamedPictures;
  common::THTMLShellIcons FShellIcons;
  int FCellControlCount = 0;

  THiddenRows FHiddenRows;
  THiddenCols FHiddenCols;
  int FFixedRowsWanted = 0, FFixedColsWanted = 0;
  int FMaxRowCount = 0, FMaxColCount = 0;
  int FFixedRowHeight = 22;
  int FLastRowUpdate = -1;
  int FFixedFooters = 0, FFixedRightCols = 0;
  int FUpdateCount = 0;
  int FFirstPaintDone = 0;
  bool FLoaded = false;
  bool FStretching = false;
  bool FStretchDone = false;
  bool FIsWinXP = false, FIsWin7 = false, FIsVista = false, FThemedComCtl = false;
  host::TCursor FOwnCursor = host::crDefault;
  // Limits of automatic sizes (0: none). A stored grid gets its lower ones
  // when loading ends.
  int FMinRowHeight = 0, FMaxRowHeight = 0;
  int FMinColWidth = 0, FMaxColWidth = 0;
};

}  // namespace grid
