// TZidAdorezErav, the string grid component: its owned objects and defaults,
// hidden rows and columns with the maps between real and displayed indexes,
// cell access by real or displayed index, per-cell looks, the paint cycle
// with its update lock and double buffering, the grid timer, and the
// operations a list window needs (row removal, numbering, autosizing,
// column stretching).
//
// The unit is one header and a source per concern: zuriviv.cpp (life,
// defaults, assignment, notifiers, the form's resize chain), zurivivsize.cpp,
// zurivivhidden.cpp, zurivivrows.cpp, zurivivrowops.cpp, zurivivcells.cpp,
// zurivivcellstore.cpp (TGridCellStore, the grid as a cell store),
// zurivivkinds.cpp, zurivivimages.cpp, zurivivkindpaint.cpp, zurivivevents.cpp,
// zurivivcheck.cpp, zurivivnodes.cpp, zurivivvalues.cpp, zurivivfooter.cpp,
// zurivivfooterpanel.cpp, zurivivpaint.cpp, zurivivborders.cpp,
// zurivivlooks.cpp, zurivivclip.cpp, zurivivscroll.cpp, zurivivsizing.cpp
// and zurivivoptions.cpp (the settings objects, zurivivoptions.h). The
// grid's collaborators know no grid class: they work on the cell store
// (cellstore.h; cellcopy.h is the example), plan row changes (rowplan.h,
// groupplan.h) and paint cells (cellpainter.h, celltext.h,
// cellkindpainter.h); controls/grid/README.md maps every file.
//
// Index conventions: cell storage is addressed by real column and displayed
// row; ColWidths by displayed column. RemapCol maps displayed to real
// columns, RemapRow maps real to displayed rows.
#pragma once
#include <bitset>
#include <memory>
#include <vector>

#include "controls/common/htmlengine.h"
#include "controls/common/lorstyleif.h"
#include "controls/common/picturecontainer.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/cellgraphic.h"
#include "controls/grid/cellgraphics.h"
#include "controls/grid/cellpainter.h"
#include "controls/grid/cellstore.h"
#include "controls/grid/celltext.h"
#include "controls/grid/filterdropdown.h"
#include "controls/grid/floatingfooter.h"
#include "controls/grid/gridfind.h"
#include "controls/grid/gridsort.h"
#include "controls/grid/lgrcheck.h"
#include "controls/grid/footerpanel.h"
#include "controls/grid/searchpanel.h"
#include "controls/grid/gridprint.h"
#include "controls/grid/indexmaps.h"
#include "controls/grid/dragdropsettings.h"
#include "controls/grid/griddnd.h"
#include "controls/grid/richtext.h"
#include "controls/grid/rizozeviziv.h"
#include "controls/grid/rowplan.h"
#include "controls/grid/searchfooter.h"
#include "controls/grid/selectionstore.h"
#include "controls/grid/sortsettings.h"
#include "controls/grid/vizova.h"
#include "host/forms/ComCtrls.h"
#include "host/forms/ImgList.h"
#include "controls/grid/zurivivoptions.h"
#include "host/forms/ScrollBar.h"
#include "host/forms/ToolTip.h"
#include "host/forms/Timer.h"

namespace edit {
class TRurArarErodUdezor;
}
namespace dropdown {
class TDorIreruvUvovAzer;
class TRevArodaZodAzezEziv;
class TDadIrarEvudAzov;
class TDadUriraruduvUvuzavoz;
class TVurUzudUvovadOvorEviz;
class TRazUzizivOvadUdiv;
class TRuzUdodeDiviviVizoVada;
class TDezAreveDedodaZiroVidu;
class TRazUdoriVuderuDovaDeva;
}  // namespace dropdown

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

class EZurIvivError : public host::Exception {
public:
  using Exception::Exception;
};

enum TGridExportState { esExportStart, esExportNewRow, esExportDone, esExportSelRow, esExportFail, esExportNextRow };
enum TGridImportState { isImportStart, isImportNewRow, isImportDone, isImportSelRow };
enum TClipOperation { coCut, coCopy };

using TAutoInsertRowEvent = std::function<void(host::TObject* sender, int aRow)>;
using TAutoDeleteRowEvent = std::function<void(host::TObject* sender, int aRow)>;
using TGetCheckEvent = std::function<void(host::TObject* sender, int aCol, int aRow, AnsiString& value)>;
using TCheckBoxClickEvent = std::function<void(host::TObject* sender, int aCol, int aRow, bool state)>;
using TRatingChangeEvent =
    std::function<void(host::TObject* sender, int aCol, int aRow, double& newRate, bool& allow)>;
using TColorSelectEvent =
    std::function<void(host::TObject* sender, int aCol, int aRow, TColor color, const AnsiString& value)>;
using TImageSelectEvent = std::function<void(host::TObject* sender, int aCol, int aRow, int index)>;
using TCellSaveLoadEvent = std::function<void(host::TObject* sender, int aCol, int aRow, AnsiString& value)>;
using TGroupCalcEvent =
    std::function<void(host::TObject* sender, int aCol, int fromRow, int toRow, double& res)>;
using TSelectionChanged =
    std::function<void(host::TObject* sender, int aLeft, int aTop, int aRight, int aBottom)>;
using TCalcFooterEvent = std::function<void(host::TObject* sender, int aCol, int aRow, AnsiString& value)>;
using TGridHintEvent = std::function<void(host::TObject* sender, int aRow, int aCol, AnsiString& hintStr)>;
using TClickCellEvent = std::function<void(host::TObject* sender, int aRow, int aCol)>;
using TRadioClickEvent = std::function<void(host::TObject* sender, int aCol, int aRow, int aIdx)>;
using TRadioButtonClickEvent = std::function<void(host::TObject* sender, int aCol, int aRow)>;
using TButtonClickEvent = std::function<void(host::TObject* sender, int aCol, int aRow)>;
using TNodeAllowEvent = std::function<void(host::TObject* sender, int aRow, int aRowReal, bool& allow)>;
using TNodeClickEvent = std::function<void(host::TObject* sender, int aRow, int aRowReal)>;

class TDarOzovuzuDeze;
class TDazSpinEdit;
class TDazEditBtn;
class TDazUnitEditBtn;
class TLgrCustomCombo;
class TEditLink;

// What an editor type is served by; the ten text types go to the default
// inplace editor, the others to a control editor of the grid.
bool IsInplaceEditorType(TEditorType t);

using TGetEditorTypeEvent = std::function<void(host::TObject* sender, int aCol, int aRow, TEditorType& aEditor)>;
using TCanEditCellEvent = std::function<void(host::TObject* sender, int aRow, int aCol, bool& canEdit)>;
using TIsFixedCellEvent = std::function<void(host::TObject* sender, int aRow, int aCol, bool& isFixed)>;
using TIsPasswordCellEvent = std::function<void(host::TObject* sender, int aRow, int aCol, bool& isPassword)>;
using TGetWordWrapEvent = std::function<void(host::TObject* sender, int aCol, int aRow, bool& wordWrap)>;
using THasComboBoxEvent = std::function<void(host::TObject* sender, int aCol, int aRow, bool& hasComboBox)>;
using THasSpinEditEvent = std::function<void(host::TObject* sender, int aCol, int aRow, bool& hasSpinEdit)>;
using TGetEditorPropEvent = std::function<void(host::TObject* sender, int aCol, int aRow, TEditLink* aEditLink)>;
using TEllipsClickEvent = std::function<void(host::TObject* sender, int aCol, int aRow, AnsiString& s)>;
using TRowChangingEvent = std::function<void(host::TObject* sender, int oldRow, int newRow, bool& allow)>;
using TColChangingEvent = std::function<void(host::TObject* sender, int oldCol, int newCol, bool& allow)>;
using TCellChangingEvent =
    std::function<void(host::TObject* sender, int oldRow, int oldCol, int newRow, int newCol, bool& allow)>;
using TEditCellDoneEvent = std::function<void(host::TObject* sender, int aCol, int aRow)>;
using TEditChangeEvent = std::function<void(host::TObject* sender, int aCol, int aRow, const AnsiString& value)>;
using TDateTimeChangeEvent =
    std::function<void(host::TObject* sender, int aCol, int aRow, host::TDateTime aDateTime)>;
using TDatePickerEvent = std::function<void(host::TObject* sender, int aRow, int aCol)>;
using TCustomStrToDateEvent =
    std::function<void(host::TObject* sender, const AnsiString& value, host::TDateTime& aDate)>;
using TGetEditWideTextEvent = std::function<void(host::TObject* sender, int aCol, int aRow, WideString& value)>;
using TSetEditWideTextEvent =
    std::function<void(host::TObject* sender, int aCol, int aRow, const WideString& value)>;
using TColorSelectedEvent =
    std::function<void(host::TObject* sender, int aCol, int aRow, TColor& color, AnsiString& value)>;
using TImageSelectedEvent = std::function<void(host::TObject* sender, int aCol, int aRow, int& index)>;
using TComboChangeEvent =
    std::function<void(host::TObject* sender, int aCol, int aRow, int aItemIndex, const AnsiString& aSelection)>;
using TComboObjectChangeEvent = std::function<void(host::TObject* sender, int aCol, int aRow, int aItemIndex,
                                                   const AnsiString& aSelection, host::TObject* aObject)>;
using TClipboardEvent = std::function<void(host::TObject* sender, bool& allow)>;
using TClipboardBeforePasteCellEvent =
    std::function<void(host::TObject* sender, int aCol, int aRow, AnsiString& value, bool& allow)>;
using TClipboardAfterPasteCellEvent =
    std::function<void(host::TObject* sender, int aCol, int aRow, const AnsiString& value)>;
using TClipboardBeforePasteWideCellEvent =
    std::function<void(host::TObject* sender, int aCol, int aRow, host::WideString& value, bool& allow)>;
using TClipboardAfterPasteWideCellEvent =
    std::function<void(host::TObject* sender, int aCol, int aRow, const host::WideString& value)>;
using TCanAddRowEvent = std::function<void(host::TObject* sender, bool& canAdd)>;
using TCanInsertRowEvent = std::function<void(host::TObject* sender, int aRow, bool& canInsert)>;
using TAutoAddRowEvent = std::function<void(host::TObject* sender, int aRow)>;
using TAutoInsertColEvent = std::function<void(host::TObject* sender, int aCol)>;
using TAutoAdvanceEvent =
    std::function<void(host::TObject* sender, int oldRow, int oldCol, int& newRow, int& newCol, bool& allow)>;
class TControlEdit;
class TControlCombo;
class TGridTransEdit;

class TGridChangeNotifier : public TComponent {
public:
  using TComponent::TComponent;
  virtual void CellsChanged(TRect r) { (void)r; }
};

// The grid's overall looks; from glQOR on, fixed cells are painted with
// gradient colours.
enum TGridLook { glStandard, glSoft, glClassic, glQOR, glXP, glListView, glVista, glWin7, glOffice2007, glCustom };
// The colour styles, one to one with the component style interface's looks.
enum TZurIvivStyle {
  gsOffice2003Blue, gsOffice2003Silver, gsOffice2003Olive, gsOffice2003Classic, gsOffice2007Luna,
  gsOffice2007Obsidian, gsWindowsXP, gsWhidbey, gsCustom, gsOffice2007Silver, gsWindowsVista, gsWindows7,
  gsTerminal
};
// The colour schemes the grid adapts to.
enum TXPColorScheme { xpNone, xpBlue, xpGreen, xpGray, vistaAero };

using TGridColorEvent = std::function<void(host::TObject* sender, int aRow, int aCol, TGridDrawState state,
                                           host::TBrush* aBrush, host::TFont* aFont)>;
using TGridAlignEvent =
    std::function<void(host::TObject* sender, int aRow, int aCol, host::TAlignment& hAlign, TVAlignment& vAlign)>;
using TGridGradientEvent = std::function<void(host::TObject* sender, int aRow, int aCol, TColor& color,
                                              TColor& colorTo, TColor& mirrorColor, TColor& mirrorColorTo,
                                              TCellGradientDirection& direction)>;
using TCustomCellDrawEvent = std::function<void(host::TObject* sender, host::TCanvas* canvas, int aCol, int aRow,
                                                TGridDrawState state, TRect rect, bool printing)>;
using TFloatFormatEvent =
    std::function<void(host::TObject* sender, int aCol, int aRow, bool& isFloat, AnsiString& floatFormat)>;
// Which fixed cells light up under the mouse.
enum THoverFixedCells { hfNone, hfAll, hfFixedRows, hfFixedColumns };
// The sides of a cell that get a border line, as a set.
enum TCellBorder : unsigned { cbTop = 1u << 0, cbLeft = 1u << 1, cbRight = 1u << 2, cbBottom = 1u << 3 };
using TCellBorders = unsigned;
using TGridBorderEvent =
    std::function<void(host::TObject* sender, int aRow, int aCol, host::TPen* aPen, TCellBorders& borders)>;
using TGridBorderPropEvent = std::function<void(host::TObject* sender, int aRow, int aCol, host::TPen* leftPen,
                                                host::TPen* topPen, host::TPen* rightPen, host::TPen* bottomPen)>;

using TRowChangedEvent = std::function<void(host::TObject* sender, int oldRow, int newRow)>;
using TRowUpdateEvent = TRowChangedEvent;
using TCellsChangedEvent = std::function<void(host::TObject* sender, TRect r)>;
using TAllowEvent = std::function<void(host::TObject* sender, int index, bool& allow)>;
// A column or row move asks with these at every move of the mouse.
using TColumnSizeEvent = TAllowEvent;
using TRowSizeEvent = TAllowEvent;

// Scrolling: the flat bar styles, which scroll hints show, and the
// directions of a drag auto-scroll (a set of TDragScrollDirection bits).
enum TScrollType { ssNormal, ssFlat, ssEncarta };
enum TScrollHintType { shNone, shVertical, shHorizontal, shBoth };
enum TDragScrollDirection : unsigned { sdUp = 1, sdDown = 2, sdLeft = 4, sdRight = 8 };
using TDragScrollDirections = unsigned;
using TScrollHintEvent = std::function<void(host::TObject* sender, int aRow, AnsiString& hintStr)>;
using TScrollCellEvent = std::function<void(host::TObject* sender, int aCol, int aRow, int scrollPosition,
                                            int scrollMin, int scrollMax)>;
using TDragScrollEvent = std::function<void(host::TObject* sender, int topRow, int leftCol,
                                            TDragScrollDirections& dragScrollDir, bool& canScroll)>;
using TGridFormatEvent =
    std::function<void(host::TObject* sender, int aCol, TSortStyle& aStyle, AnsiString& aPrefix, AnsiString& aSuffix)>;
using TCustomCompareEvent =
    std::function<void(host::TObject* sender, const AnsiString& str1, const AnsiString& str2, int& res)>;
using TRawCompareEvent = std::function<void(host::TObject* sender, int aCol, int row1, int row2, int& res)>;
using TCustomFilterEvent = std::function<void(host::TObject* sender, int aRow, bool& acceptRow)>;
using TGridProgressEvent = std::function<void(host::TObject* sender, short progress)>;
using TGetColumnFilterEvent = std::function<void(host::TObject* sender, int column, host::TStrings* filter)>;
using TFilterSelectEvent = std::function<void(host::TObject* sender, int column, int itemIndex,
                                              const AnsiString& friendlyName, AnsiString& filterCondition)>;
using TCellValidateEvent =
    std::function<void(host::TObject* sender, int aCol, int aRow, AnsiString& value, bool& valid)>;
using TUpdateColumnSizeEvent = std::function<void(host::TObject* sender, int aCol, int& aWidth)>;
// The selection model and the keyboard (zurivivselect.cpp, zurivivkeys.cpp).
using TRowDisjunctSelectEvent = std::function<void(host::TObject* sender, int aRow, bool aState, bool& allow)>;
using TClipboardEvent = std::function<void(host::TObject* sender, bool& allow)>;
using TCanDeleteRowEvent = std::function<void(host::TObject* sender, int aRow, bool& canDelete)>;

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
  // A hidden column's cells and width leave the displayed grid, so the flag
  // changes only through hiding and unhiding: the index maps, the cells and
  // the widths stay in step with it.
  void SetVisibleCol(int aCol, bool Value) { Value ? UnHideColumn(aCol) : HideColumn(aCol); }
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

  // ---- rows and columns (zurivivrowops.cpp) ----
  virtual void RemoveRows(int aRow, int aCount);
  virtual void RemoveRowsEx(int aRow, int aCount);
  virtual void RemoveRowsInternal(int aRow, int aCount);
  void IRemoveRows(int aRow, int aCount, bool updateHidden);
  virtual void InsertRows(int aRow, int aCount, bool updateControls = true);
  void InsertRowsEx(int aRow, int aCount, bool updateControls);
  void AddRow();
  void AddColumn() { InsertCols(ColCount(), 1); }
  virtual void DoInsertRow(int aRow);
  virtual void DoDeleteRow(int aRow);
  void RemoveCheckedRows(int aCol, bool checked);
  void RemoveDuplicates(int aCol, bool flag);
  void RemoveSelectedRows();
  void RemoveUnSelectedRows();
  void HideSelectedRows();
  void HideUnSelectedRows();
  void ClearRows(int aRow, int aCount);
  void ClearNormalRows(int aRow, int aCount);
  void SwapRows(int aRow1, int aRow2);
  // The exchange step of sorting.
  virtual void SortSwapRows(int aRow1, int aRow2);
  int FSortSwaps = 0;
  int FSortTrackRow = -1;
  virtual void InsertCols(int aCol, int aCount);
  virtual void RemoveCols(int aCol, int aCount);
  void RemoveSelectedCols();
  void RemoveUnSelectedCols();
  void ClearCols(int aCol, int aCount);
  void ClearNormalCols(int aCol, int aCount);
  void SwapColumns(int aCol1, int aCol2);
  void MergeCols(int aCol1, int aCol2, const AnsiString& separator);
  virtual void ClearRect(int aCol1, int aRow1, int aCol2, int aRow2);
  void ClearNormalCells();
  void ClearSelection();
  void Clear();
  bool IsCell(const AnsiString& text, int& aCol, int& aRow);
  bool IsWideCell(int aCol, int aRow) const;
  void MergeColumnCells(int aCol, bool mainMerge);
  void SplitColumnCells(int aCol);
  void MergeRowCells(int aRow, bool mainMerge);
  void SplitRowCells(int aRow);
  void SplitAllCells();
  void ApplyColumnMerge();
  void UndoColumnMerge();
  void MergedColumnsChanged();
  TIntList* MergedColumns() const { return FMergedColumns; }
  void SetColumnHeaders(TStringList* value);
  void ShowColumnHeaders();
  void ClearColumnHeaders();
  // A hook for descendants, asked before the column headers are shown again.
  virtual void UpdateColHeaders() {}
  void ColHeaderChanged() {
    UpdateColHeaders();
    ShowColumnHeaders();
  }
  void SetRowHeaders(TStringList* value);
  void ShowRowHeaders();
  void ClearRowHeaders();
  void RowHeaderChanged() { ShowRowHeaders(); }
  bool AppendHiddenColumns = false;
  bool FKeepCellObjects = false;
  bool FNoCellsChanged = false;
  TAutoInsertRowEvent OnAutoInsertRow;
  TAutoDeleteRowEvent OnAutoDeleteRow;

  // ---- the disjunct selection and the hidden selection ----
  bool GetRowSelect(int aRow) const;
  void SetRowSelect(int aRow, bool v);
  void ClearRowSelect();
  void SelectRows(int aRow, int aCount);
  int SelectedRowCount() const { return FSelectedRows->Count(); }
  int SelectedRow(int i) const { return FSelectedRows->GetInteger(i); }
  bool GetColSelect(int aCol) const;
  void SetColSelect(int aCol, bool v);
  void ClearColSelect();
  void HideSelection();
  void UnHideSelection();
  bool FSelectionHidden = false;
  TGridRect FHiddenSelection{};
  bool GetRowModified(int aRow) const;
  void SetRowModified(int aRow, bool v);

  // ---- the selection model (zurivivselect.cpp) and the keyboard (zurivivkeys.cpp) ----
  // The rectangle: setting it makes (Left, Top) the anchor and (Right,
  // Bottom) the current cell.
  TGridRect GetSelectionEx() const { return Selection(); }
  void SetSelectionEx(TGridRect r);
  using TCustomGrid::FocusCell;
  void FocusCell(int aCol, int aRow) { FocusCell(aCol, aRow, true); }
  void SelectCells(int fromCol, int fromRow, int toCol, int toRow);
  void SelectRange(int fromCol, int toCol, int fromRow, int toRow);
  void GotoCell(int aCol, int aRow);
  void UpdateEditMode();
  void SwapCells(host::TGridCoord cell1, host::TGridCoord cell2);
  // Disjunct rows are indexed by displayed row, or by real row under
  // RowSelectPersistent (the callers map).
  void UnSelectRows(int aRow, int aCount);
  void SelectToRowSelect(bool clearOthers);
  int GetRowSelectCount() const;
  int GetSelectedRowCount() const;
  int GetSelectedRow(int index) const;
  void SelectCols(int aCol, int aCount);
  void UnSelectCols(int aCol, int aCount);
  void SelectToColSelect(bool clearOthers);
  int GetColSelectCount() const;
  int GetSelectedColCount() const;
  void SetSelectedCells(int aCol, int aRow, bool value);
  bool GetSelectedCells(int aCol, int aRow) const;
  host::TGridCoord GetSelectedCell(int index) const;
  int GetSelectedCellsCount();
  void ClearSelectedCells();
  bool IsSelected(int aCol, int aRow) const;
  AnsiString SelectedText();
  int ModifiedRowCount() const;
  void ClearModifiedRows();
  virtual void CellSelect(int aCol, int aRow) { (void)aCol; (void)aRow; }
  virtual void SetCellSelectMode(bool value) { (void)value; }
  host::TCustomForm* SelectionToForm(TGridRect r) { (void)r; return nullptr; }
  void SetProgressAppearance(TGridProgressAppearance* v) { FProgressAppearance->Assign(v); }
  TRowDisjunctSelectEvent OnRowDisjunctSelect;
  TAutoInsertRowEvent OnRowDisjunctSelected;
  // The keyboard's state: the rectangle when the key came, the pending
  // typed character that opened an editor, the focus the custom editor's
  // popup holds back.
  TGridRect FKeySelection{};
  char FPendingChar = 0;
  bool FSkipSetFocus = false;
  bool ExcelStyleDecimalSeparator = false;
  int FixedColsVis();
  int NumFixedRightVis() const;
  host::TInplaceEdit* GetInplaceEditor() const { return InplaceEditor(); }
  virtual void EditKeyDown(WORD& key, host::TShiftState shift) { (void)key; (void)shift; }
  virtual void Edit_WMKeyDown(host::TMessage& m) { (void)m; }
  TClipboardEvent OnClipboardCut;
  TClipboardEvent OnClipboardPaste;
  TClipboardEvent OnClipboardCopy;
  TCanDeleteRowEvent OnCanDeleteRow;

protected:
  void KeyPress(char& key) override;
  void KeyUp(WORD& key, host::TShiftState shift) override;
  void WMKeyUp(host::TMessage& m) override;
  void WMGetDlgCode(host::TMessage& m) override;
  void CMDialogChar(host::TMessage& m) override;
  void WMSetFocus(host::TMessage& m) override;
  void WMKillFocus(host::TMessage& m) override;
  void DoEnter() override;
  void DoExit() override;
  int GetEditLimit() override { return FMaxEditLength; }
  // The steps of a key-down; each says whether the key is done with.
  bool KeyScrollOnly(WORD key, host::TMessage& m);
  bool KeyHomeEnd(WORD key, host::TShiftState shift, int oldLeft, bool keepScroll, host::TMessage& m);
  bool KeySkipFixed(WORD& key, host::TShiftState shift);
  bool KeyAction(WORD key, host::TShiftState shift);
  // Rows of the flag list whose clearing is still to be taken out of the
  // ordered list (a bulk change takes them out in one pass at its end).
  int FRowListDeferred = 0;
  bool FRowListStale = false;
  void CompactSelectedRows();
  // The flag of a row as stored, whatever the mode.
  bool RowFlag(int aRow) const {
    return aRow >= 0 && aRow < FRowSelect->Count() && FRowSelect->GetInteger(aRow) != 0;
  }
  // A row index the flags may hold: below the rows, hidden ones included.
  void CheckSelectRow(int aRow) const;
  TCellSelection FSelectedCells;

public:

  // ---- numbering ----
  void AutoNumberCol(int aCol);
  void AutoNumberRow(int aRow);
  int NumberingSkip = 0;
  int NumberingBase = 0;
  bool NumberingFromEnd = false;

  // ---- typed values, fills, calculations, data hooks (zurivivvalues.cpp) ----
  void SetInts(int aCol, int aRow, int value);
  int GetInts(int aCol, int aRow);
  void SetFloats(int aCol, int aRow, double value);
  double GetFloats(int aCol, int aRow);
  void SetAllFloats(int aCol, int aRow, double value);
  double GetAllFloats(int aCol, int aRow);
  void SetDates(int aCol, int aRow, host::TDateTime value);
  host::TDateTime GetDates(int aCol, int aRow);
  void SetTimes(int aCol, int aRow, host::TDateTime value);
  host::TDateTime GetTimes(int aCol, int aRow);
  // The value of the form control ctrlID in the cell's markup; empty when
  // the cell has none.
  AnsiString GetCtrlVal(int aCol, int aRow, const AnsiString& ctrlID);
  void SetCtrlVal(int aCol, int aRow, const AnsiString& ctrlID, const AnsiString& value);
  void TextFill(bool allCells, const AnsiString& text);
  void FormatFill(bool allCells, const AnsiString& fmt);
  void RandomFill(bool allCells, int max);
  void LinearFill(bool allCells);
  // A loader or fill has put cells in: the footer is calculated again.
  virtual void CellsLoaded() { CalcFooter(-1); }
  double ColumnSum(int aCol, int fromRow, int toRow);
  double ColumnAvg(int aCol, int fromRow, int toRow);
  double ColumnMin(int aCol, int fromRow, int toRow);
  double ColumnMax(int aCol, int fromRow, int toRow);
  double ColumnCustomCalc(int aCol, int fromRow, int toRow);
  double RowSum(int aRow, int fromCol, int toCol);
  double RowAvg(int aRow, int fromCol, int toCol);
  double RowMin(int aRow, int fromCol, int toCol);
  double RowMax(int aRow, int fromCol, int toCol);
  virtual void SaveCell(int aCol, int aRow, AnsiString& value);
  virtual void LoadCell(int aCol, int aRow, AnsiString value);
  virtual void ExportNotification(TGridExportState state, int aRow) { (void)state; (void)aRow; }
  virtual void ImportNotification(TGridImportState state, int aRow) { (void)state; (void)aRow; }
  virtual void CalcCell(int aCol, int aRow, AnsiString& value) { value = GetCellEx(aCol, aRow); }
  virtual void DoFilterDone() { if (OnFilterDone) OnFilterDone(this); }
  virtual void SelectionChanged(int aLeft, int aTop, int aRight, int aBottom);
  virtual void EditProgress(const AnsiString& text, int pos, int progress) { (void)text; (void)pos; (void)progress; }
  void RichSelChange(host::TObject*) { if (OnRichEditSelectionChange) OnRichEditSelectionChange(this); }
  bool ShowZeroDates = true;
  bool ExportFormatted = true;
  bool ExportHTMLTags = true;
  bool ExportRTF = false;
  TCellSaveLoadEvent OnSaveCell;
  TCellSaveLoadEvent OnLoadCell;
  TGroupCalcEvent OnGroupCalc;
  TNotifyEvent OnFilterDone;
  TSelectionChanged OnSelectionChanged;
  TNotifyEvent OnRichEditSelectionChange;

  // ---- the selection-resize handle (zurivivselresize.cpp) ----
  // Both events get the selection as it was when the handle was pressed and
  // the one the drag made.
  using TSelectionResizeEvent =
      std::function<void(host::TObject* sender, const TGridRect& origSelection, const TGridRect& newSelection)>;
  TSelectionResizeEvent OnSelectionResize;
  TSelectionResizeEvent OnSelectionResized;
  // The 6 x 6 square at the bottom-right corner of the selection's last cell.
  bool OnSelectionHandle(int x, int y) const;
  bool SelectionResizing() const { return FSelectionResizing; }

protected:
  bool PressSelectionHandle(host::TMessage& m, int x, int y);
  void StartSelectionResize(host::TMessage& m, int x, int y);
  void EndSelectionResize();
  bool FSelectionResizing = false;
  TGridRect FResizeOrigSel{};

public:

  // ---- cell kinds (zurivivkinds.cpp) ----
  TCellGraphic* CreateCellGraphic(int aCol, int aRow);
  virtual TCellGraphic* GetCellGraphic(int aCol, int aRow);
  virtual TCellType GetCellType(int aCol, int aRow);
  bool FreeCellGraphic(int aCol, int aRow);
  bool RemoveCellGraphic(int aCol, int aRow, TCellType cellType);
  TIntList* GetCellImages(int aCol, int aRow);
  int GetCellImageIdx(int aCol, int aRow);
  virtual TPoint GetCellGraphicSize(int aCol, int aRow);
  virtual TPoint GetPrintGraphicSize(int aCol, int aRow, int cw, int ch, double scale);
  void AddBitmap(int aCol, int aRow, host::TBitmap* bmp, bool transparent, TCellHAlign h, TCellVAlign v);
  host::TBitmap* CreateBitmap(int aCol, int aRow, bool transparent, TCellHAlign h, TCellVAlign v);
  host::TBitmap* GetBitmap(int aCol, int aRow);
  void AddIcon(int aCol, int aRow, host::TIcon* icon, TCellHAlign h, TCellVAlign v);
  host::TIcon* CreateIcon(int aCol, int aRow, TCellHAlign h, TCellVAlign v);
  void AddPicture(int aCol, int aRow, host::TPicture* pic, bool transparent, TStretchMode mode, int padding,
                  TCellHAlign h, TCellVAlign v);
  host::TPicture* CreatePicture(int aCol, int aRow, bool transparent, TStretchMode mode, int padding,
                                TCellHAlign h, TCellVAlign v);
  host::TPicture* GetPicture(int aCol, int aRow);
  void AddFilePicture(int aCol, int aRow, TFilePicture* pic, bool transparent, TStretchMode mode, int padding,
                      TCellHAlign h, TCellVAlign v);
  TFilePicture* CreateFilePicture(int aCol, int aRow, bool transparent, TStretchMode mode, int padding,
                                  TCellHAlign h, TCellVAlign v);
  TFilePicture* GetFilePicture(int aCol, int aRow);
  void AddRotated(int aCol, int aRow, short angle, const AnsiString& text);
  void SetRotated(int aCol, int aRow, short angle);
  bool IsRotated(int aCol, int aRow, int& angle);
  void AddProgress(int aCol, int aRow, TColor color, TColor fontColor);
  void AddProgressEx(int aCol, int aRow, TColor c1, TColor c2, TColor c3, TColor c4);
  void AddProgressFormatted(int aCol, int aRow, TColor c1, TColor c2, TColor c3, TColor c4,
                            const AnsiString& format, int min, int max);
  void AddProgressPie(int aCol, int aRow, TColor color, int value);
  void SetProgressPie(int aCol, int aRow, int value);
  void AddLorProgress(int aCol, int aRow, int min, int max);
  void AddRangeIndicator(int aCol, int aRow, int range, TColor negColor, TColor posColor, bool showValue);
  void AddComment(int aCol, int aRow, const AnsiString& comment);
  void AddColorComment(int aCol, int aRow, const AnsiString& comment, TColor color);
  void SetComment(int aCol, int aRow, const AnsiString& comment);
  bool IsComment(int aCol, int aRow, AnsiString& comment);
  AnsiString GetComment(int aCol, int aRow);
  void RemoveAllComments();
  void AddShape(int aCol, int aRow, TCellShape shape, TColor fillColor, TColor penColor, TCellHAlign h,
                TCellVAlign v);
  void SetShapeColor(int aCol, int aRow, TColor color);
  TColor GetShapeColor(int aCol, int aRow);
  void AddRating(int aCol, int aRow, int scale, TColor onColor, TColor offColor);
  bool HasRating(int aCol, int aRow);
  void AddScrollBar(int aCol, int aRow, bool autoRange);
  bool HasScrollBar(int aCol, int aRow);
  bool HasAutoRangeScrollBar(int aCol, int aRow);
  void SetScrollPosition(int aCol, int aRow, int pos);
  int GetScrollPosition(int aCol, int aRow);
  void SetScrollProp(int aCol, int aRow, TScrollProp prop);
  TScrollProp GetScrollProp(int aCol, int aRow);
  void AddBalloon(int aCol, int aRow, const AnsiString& title, const AnsiString& text, TBalloonIcon icon);
  bool HasBalloon(int aCol, int aRow);
  bool IsBalloon(int aCol, int aRow, AnsiString& title, AnsiString& text, TBalloonIcon& icon);
  void AddMarker(int aCol, int aRow, int from, int len);
  void RemoveMarker(int aCol, int aRow);
  void RemoveAllMarkers();
  void GetMarker(int aCol, int aRow, int& from, int& len);
  bool HasDataImage(int aCol, int aRow);
  bool RemoveBitmap(int c, int r) { return RemoveCellGraphic(c, r, ctBitmap); }
  bool RemoveIcon(int c, int r) { return RemoveCellGraphic(c, r, ctIcon); }
  bool RemovePicture(int c, int r) { return RemoveCellGraphic(c, r, ctPicture); }
  bool RemoveFilePicture(int c, int r) { return RemoveCellGraphic(c, r, ctFilePicture); }
  bool RemoveImageIdx(int c, int r) { return RemoveCellGraphic(c, r, ctImageList); }
  bool RemoveDataImage(int c, int r) { return RemoveCellGraphic(c, r, ctDataImage); }
  bool RemoveMultiImage(int c, int r) { return RemoveCellGraphic(c, r, ctImages); }
  bool RemoveRotated(int c, int r) { return RemoveCellGraphic(c, r, ctRotated); }
  bool RemoveProgress(int c, int r) { return RemoveCellGraphic(c, r, ctProgress); }
  bool RemoveProgressPie(int c, int r) { return RemoveCellGraphic(c, r, ctProgressPie); }
  bool RemoveLorProgress(int c, int r) { return RemoveCellGraphic(c, r, ctXPProgress); }
  bool RemoveRangeIndicator(int c, int r) { return RemoveCellGraphic(c, r, ctRangeIndicator); }
  bool RemoveComment(int c, int r) { return RemoveCellGraphic(c, r, ctComment); }
  bool RemoveShape(int c, int r) { return RemoveCellGraphic(c, r, ctShape); }
  bool RemoveRating(int c, int r) { return RemoveCellGraphic(c, r, ctRating); }
  bool RemoveScrollBar(int c, int r) { return RemoveCellGraphic(c, r, ctScrollbar); }
  bool RemoveBalloon(int c, int r) { return RemoveCellGraphic(c, r, ctBalloon); }
  TCellGraphic* RowCheckGraphic() const { return FRowCheckGraphic; }

  // ---- check boxes, radio groups, buttons (zurivivcheck.cpp) ----
  virtual void GetCheckTrue(int aCol, int aRow, AnsiString& value);
  virtual void GetCheckFalse(int aCol, int aRow, AnsiString& value);
  AnsiString CheckTrueText(int aCol, int aRow) { AnsiString v; GetCheckTrue(aCol, aRow, v); return v; }
  AnsiString CheckFalseText(int aCol, int aRow) { AnsiString v; GetCheckFalse(aCol, aRow, v); return v; }
  void AddCheckBox(int aCol, int aRow, bool state, bool data);
  void RemoveCheckBox(int aCol, int aRow);
  void AddCheckBoxColumn(int aCol, bool state = false, bool data = false);
  void RemoveCheckBoxColumn(int aCol);
  bool HasCheckBox(int aCol, int aRow);
  bool HasDataCheckBox(int aCol, int aRow);
  bool HasDataCell(int aCol, int aRow);
  bool HasStaticEdit(int aCol, int aRow);
  bool GetCheckBoxState(int aCol, int aRow, bool& state);
  bool SetCheckBoxState(int aCol, int aRow, bool state);
  bool SetCheckBoxStateInt(int aCol, int aRow, bool state);
  bool IsChecked(int aCol, int aRow);
  void CheckAll(int aCol);
  void UnCheckAll(int aCol);
  virtual bool ToggleCheck(int aCol, int aRow, bool fromUser);
  bool ToggleCheckBox(int aCol, int aRow) { return ToggleCheck(aCol, aRow, false); }
  virtual void DoCheckBoxChange(int aCol, int aRow, bool state);
  bool IsInCheckBox(int aCol, int aRow, int x, int y);
  void AddRadio(int aCol, int aRow, int dirRadio, int idxRadio, host::TStrings* strings);
  TStringList* CreateRadio(int aCol, int aRow, int dirRadio, int idxRadio);
  bool GetRadioIdx(int aCol, int aRow, int& idx);
  bool SetRadioIdx(int aCol, int aRow, int idx);
  host::TStrings* GetRadioStrings(int aCol, int aRow);
  bool IsRadio(int aCol, int aRow);
  bool RemoveRadio(int c, int r) { return RemoveCellGraphic(c, r, ctRadio); }
  void ToggleRadio(int aCol, int aRow, bool fromUser);
  void AddRadioButton(int aCol, int aRow, bool state = false);
  void RemoveRadioButton(int aCol, int aRow);
  bool HasRadioButton(int aCol, int aRow);
  bool IsRadioButtonChecked(int aCol, int aRow);
  bool SetRadioButtonState(int aCol, int aRow, bool state);
  void AddRadioButtonColumn(int aCol);
  void RemoveRadioButtonColumn(int aCol);
  void SetRadioButtonColumnIndex(int aCol, int aRow);
  int GetRadioButtonColumnIndex(int aCol);
  virtual bool ToggleRadioButton(int aCol, int aRow, bool fromUser);
  void AddButton(int aCol, int aRow, int bw, int bh, const AnsiString& caption, TCellHAlign h, TCellVAlign v);
  void AddBitButton(int aCol, int aRow, int bw, int bh, const AnsiString& caption, host::TBitmap* glyph,
                    TCellHAlign h, TCellVAlign v);
  host::TBitmap* CreateBitButton(int aCol, int aRow, int bw, int bh, const AnsiString& caption, TCellHAlign h,
                                 TCellVAlign v);
  void SetButtonText(int aCol, int aRow, const AnsiString& caption);
  AnsiString GetButtonText(int aCol, int aRow);
  void PushButton(int aCol, int aRow, bool down);
  void RemoveButton(int aCol, int aRow);
  bool HasButton(int aCol, int aRow);
  TRect ButtonRect(int aCol, int aRow);
  virtual bool DoRatingChange(int aCol, int aRow, double& newRate);
  AnsiString FCheckTrue = "Y";
  AnsiString FCheckFalse = "N";
  TGetCheckEvent OnGetCheckTrue;
  TGetCheckEvent OnGetCheckFalse;
  TCheckBoxClickEvent OnCheckBoxChange;
  TRatingChangeEvent OnRatingChange;

  // ---- the colour and image pickers' selections (zurivivpickers.cpp) ----
  // The pickers point their select events here; the picker that raised one
  // is the sender, whose value is read.
  virtual void DoColorSelect(host::TObject* sender);
  virtual void DoImageSelect(host::TObject* sender);
  TColorSelectEvent OnColorSelect;
  TImageSelectEvent OnImageSelect;

  // ---- image-list kinds (zurivivimages.cpp), the clicks and keys of cell
  // controls and node buttons (zurivivevents.cpp) ----
  host::TCustomImageList* GridImages() const { return FGridImages; }
  void SetImages(host::TCustomImageList* images);
  void AddImageIdx(int aCol, int aRow, int index, TCellHAlign h, TCellVAlign v);
  bool GetImageIdx(int aCol, int aRow, int& index);
  void SetImageIdx(int aCol, int aRow, int index);
  void AddDataImage(int aCol, int aRow, int index, TCellHAlign h, TCellVAlign v);
  void AddMultiImage(int aCol, int aRow, int dir, TCellHAlign h, TCellVAlign v);
  void MultiImageChanged(host::TObject* sender, int aCol, int aRow);
  // Picks the radio item under the in-cell point (x, y) of cell (aCol, aRow).
  void HandleRadioClick(int aCol, int aRow, int x, int y);
  // The size of a cell's text as the painter lays it out; aCol is real.
  host::TSize GetCellTextSize(int aCol, int aRow, bool buttonRoom, bool wordWrap);
  host::TSize GetCellTextSizeInt(int aCol, int displayCol, int aRow, bool buttonRoom, bool wordWrap);
  TCheckBoxClickEvent OnCheckBoxClick;
  TCheckBoxClickEvent OnCheckBoxMouseUp;
  TRadioClickEvent OnRadioClick;
  TRadioClickEvent OnRadioMouseUp;
  TRadioButtonClickEvent OnRadioButtonClick;
  TButtonClickEvent OnButtonClick;
  TNodeAllowEvent OnBeforeExpandNode;
  TNodeAllowEvent OnBeforeContractNode;
  TNodeClickEvent OnExpandNode;
  TNodeClickEvent OnContractNode;
  host::TGridCoord FPressedCell{-1, -1};

protected:
  void WMLButtonDown(host::TMessage& m) override;
  void WMLButtonUp(host::TMessage& m) override;
  void WMKeyDown(host::TMessage& m) override;
  void WMChar(host::TMessage& m) override;
  // The cell-control steps of a press; true when the press was taken.
  bool PressCellControl(int aCol, int aRow, int x, int y, host::TShiftState shift);
  bool PressNode(int aCol, int aRow, int x, int y, host::TShiftState shift);
  // Space or Enter on the current cell's control.
  void KeyCellControl(WORD key);
  host::TCustomImageList* FGridImages = nullptr;

public:

  // ---- nodes and grouping (zurivivnodes.cpp) ----
  void AddNode(int aRow, int span);
  void AddSummary(int aRow);
  void RemoveNode(int aRow);
  void RemoveAllNodes();
  bool IsNode(int aRow);
  bool IsSummary(int aRow);
  bool GetNodeState(int aRow);
  void SetNodeState(int aRow, bool contracted);
  int GetNodeLevel(int aRow);
  int GetNodeSpan(int aRow);
  void SetNodeSpan(int aRow, int span);
  void UpdateNodeSpan(int aRow, int delta);
  int GetSubNodeCount(int aRow);
  void UpdateSubNodeCount(int aRow, int delta);
  int GetNodeSpanType(int aRow);
  bool InNodeRect(int aRow, int x);
  int GetParentRow(int aRow);
  void ExpandNode(int aRow);
  void ExpandNodeInt(int aRow);
  void ContractNode(int aRow);
  void ExpandAll();
  void ContractAll();
  void InsertNormalRow(int aRow);
  void InsertChildRow(int aRow, int pos);
  void RemoveChildRow(int aRow);
  void RemoveNormalRow(int aRow) { RemoveRows(aRow, 1); }
  virtual void Group(int aCol);
  virtual void UnGroup();
  virtual void SubGroup(int aCol);
  virtual void SubUnGroup(int aCol);
  int GroupColumn() const { return FGroupColumn; }
  void SetGroupColumn(int v);
  void GroupCalc(int aCol, int kind);
  void GroupSum(int aCol) { GroupCalc(aCol, 1); }
  void GroupAvg(int aCol) { GroupCalc(aCol, 2); }
  void GroupMin(int aCol) { GroupCalc(aCol, 3); }
  void GroupMax(int aCol) { GroupCalc(aCol, 4); }
  void GroupCount(int aCol) { GroupCalc(aCol, 5); }
  void GroupCustomCalc(int aCol) { GroupCalc(aCol, 6); }
  int NodeIndent(int aRow) override;
  bool HasNodes() override { return FNodeCount > 0; }
  int NodeCount() const { return FNodeCount; }
  bool ExpandNoUpdate = false;

  // ---- floating footer (zurivivfooter.cpp) ----
  TFloatingFooter* FloatingFooter() const { return FFloatingFooter; }
  virtual void CalcFooter(int aCol) { DoCalcFooter(aCol); }
  virtual void DoCalcFooter(int aCol);
  void FloatFooterUpdate() override;
  void FooterSourceChanged(int aCol) override;
  virtual void UpdateCell(int aCol, int aRow) { (void)aRow; CalcFooter(aCol); }
  // The footer's settings changed how it shows: fixed footers and the
  // grid's last row follow.
  void FloatingFooterLayout();
  TColumnCalcType GetColumnCalc(int aCol);
  void SetColumnCalc(int aCol, TColumnCalcType calc);
  TCalcFooterEvent OnFooterCalc;
  // The strip that shows the footer (zurivivfooterpanel.cpp).
  TFooterPanel* FooterPanel() const { return FFooterPanel; }
  void UpdateFooter();
  // The grid's repaint takes the footer strip with it.
  void Invalidate() override;
  // Set while a cell is painted into the footer strip.
  bool FooterPainting() const { return FFooterPainting; }
  TFooterPaintEvent OnFooterPaint;
  TNotifyEvent OnCreatedFloatingFooter;
  TGridHintEvent OnGridHint;
  TClickCellEvent OnClickCell;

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

  // ---- looks, styles and look resolution (zurivivlooks.cpp) ----
  TGridLook Look() const { return FLook; }
  void SetLook(TGridLook v);
  void SetStyle(TZurIvivStyle style);
  void SetComponentStyle(common::TQORStyle style);
  void SetEditorsStyle(common::TQORStyle style);
  void SetTheme(TXPColorScheme scheme);
  void ThemeAdapt();
  TXPColorScheme ProbeXPTheme() const;
  // The look's name as stored in look files; glCustom leaves text as it was.
  static void GetLookAsString(TGridLook look, AnsiString& text);
  static void GetLookAsFriendlyString(TGridLook look, AnsiString& text);
  // The text a cell shows before markup handling: numbers through the float
  // format when OnGetFloatFormat asks for it.
  virtual AnsiString GetFormattedCell(int aCol, int aRow);
  void DrawSortIndicator(host::TCanvas* canvas, int aCol, int x, int y);
  // The alignment of a cell's text; aCol is the real column.
  void GetCellAlignment(int aCol, int aRow, host::TAlignment& hAlign, TVAlignment& vAlign);
  TZurIvivStyle FComponentStyle = gsWindowsXP;
  bool HideFocusRect = false;
  bool EnhTextSize = false;
  bool ShowSelectionFocus = true;
  TGridColorEvent OnGetCellColor;
  TGridColorEvent OnGetCellPrintColor;
  TGridAlignEvent OnGetAlignment;
  TGridGradientEvent OnGetCellGradient;
  TCustomCellDrawEvent OnCustomCellDraw;
  TFloatFormatEvent OnGetFloatFormat;

  // ---- links, text inset, editor length, measuring queries
  //      (zurivivlooks.cpp, zurivivpaint.cpp, zurivivsize.cpp) ----
  // Links: a cell holding an address is shown underlined in URLColor, without
  // its protocol unless URLFull; URLShowInText makes the first address inside
  // a longer text a link of the markup.
  bool URLShow() const { return FURLShow; }
  void SetURLShow(bool v);
  bool URLShowInText() const { return FURLShowInText; }
  void SetURLShowInText(bool v);
  bool URLFull() const { return FURLFull; }
  void SetURLFull(bool v);
  void SetURLColor(TColor v);
  bool URLEdit = false;
  void SetXYOffset(TPoint p);
  // Stores the inset without repainting.
  void UpdateXYOffset(int x, int y) { XYOffset = TPoint{x, y}; }
  int XOffsetSize() const { return 2 * XYOffset.X; }
  int YOffsetSize() const { return 2 * XYOffset.Y; }
  int MaxEditLength() const { return FMaxEditLength; }
  void SetMaxEditLength(int v);
  int MaxLinesInGrid();
  // The longest line, in characters, of the column's cells as they are saved.
  int MaxCharsInCol(int aCol);
  // Every cell at once: a column ends at its widest cell, rows only grow.
  void AutoSizeCells(bool doFixed, int extraX, int extraY);
  // A cell's font alone (aCol the real column): the fixed or normal font,
  // the cell's own font settings, then GetCellColor.
  void GetFontProperties(int aCol, int aRow, TGridDrawState state, host::TFont* aFont, host::TBrush* aBrush,
                         bool print = false);
  // Appearance setters: a changed value repaints the grid.
  void SetActiveCellShow(bool v);
  void SetActiveCellColor(TColor v);
  void SetActiveCellColorTo(TColor v);
  void SetActiveCellFont(host::TFont* f);
  void SetSelectionColor(TColor v);
  void SetSelectionColorTo(TColor v);
  void SetSelectionMirrorColor(TColor v);
  void SetSelectionMirrorColorTo(TColor v);
  void SetSelectionTextColor(TColor v);
  void SetSelectionRectangle(bool v);
  void SetSelectionResizer(bool v);
  void SetVAlignment(TVAlignment v);
  void SetFlat(bool v);
  // Sizes the normal columns to their contents when switched on.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);
  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool v);
  bool FAutoSize = false, FAutoThemeAdapt = false;
  AnsiString LinkShown(AnsiString s);
  bool FURLShow = false, FURLShowInText = false, FURLFull = false;
  int FMaxEditLength = 0;

  // ---- cell graphics (zurivivpaint.cpp) ----
  // The painter graphics go through: the grid's own painter of the cell
  // kinds (zurivivkindpaint.cpp); a descendant may hand over another.
  virtual ICellGraphicPainter* CellGraphicPainter();
  // The cell's graphic with its size and placement; nullptr for none.
  host::TObject* GetGraphicDetails(int aCol, int aRow, TGraphicDetails& d);

  // ---- zoom (zurivivsize.cpp) ----
  // Grows (shrinks) every font, column and row by delta; the sum of all
  // steps stays within -10..10.
  void Zoom(int delta);
  int FZoomLevel = 0;
  bool FScrollerLocked = false;

  // ---- scrolling (zurivivscroll.cpp) ----
  // The grid's scroll bars: the host's bars on its row and column scale, or,
  // with ScrollProportional, on the 0..127 thumb scale (scrollthumb.h).
  // The host's own setting, so that a change made through either stays in step.
  host::TScrollStyle GetScrollBarsEx() const { return ScrollBars(); }
  void SetScrollBarsEx(host::TScrollStyle v);
  void SetScrollBarAlways(TScrollBarAlways v);
  TScrollType ScrollType() const { return FScrollType; }
  void SetScrollType(TScrollType v);
  TColor ScrollColor() const { return FScrollColor; }
  void SetScrollColor(TColor v);
  int ScrollWidth() const { return FScrollWidth; }
  void SetScrollWidth(int v);
  bool ScrollProportional() const { return FScrollProportional; }
  void SetScrollProportional(bool v);
  bool ScrollSynch = false;
  TScrollHintType ScrollHints = shNone;
  // The bars' show, hide and enable rules with the thumbs; force hides a
  // bar whose rows or columns all fit.
  void UpdateScrollBars(bool force);
  void UpdateScrollBars() override { UpdateScrollBars(true); }
  void UpdateHScroller();
  void UpdateVScroller();
  void UpdateVScrollBar();
  void UpdateHScrollBar();
  void FlatInit();
  void FlatDone();
  void FlatUpdate();
  bool FlatShowScrollBar(int bar, bool show);
  bool FFlatInitialized = false;
  bool FScrollHintShown = false;
  // The row (column) a thumb position on the bar stands for.
  int ThumbTarget(bool vertical, int pos);
  TScrollHintEvent OnScrollHint;
  TScrollCellEvent OnScrollCell;
  // Drag auto-scroll: a drag resting near an edge scrolls the grid that way.
  virtual void DragOver(host::TObject* source, int x, int y, host::TDragState state, bool& accept);
  void DragTimerProc(host::TObject* sender);
  TDragScrollEvent OnDragScroll;
  host::TTimer* DragScrollTimer() const { return FDragScrollTimer; }
  // Records the column widths and the grid's width that SynchWithGrid
  // scales from.
  void InitOrigColSizes();
  void ScreenToCell(TPoint p, int& aCol, int& aRow);
  bool InSizeZone(int x, int y);
  // The one scroll bar of the scroll-bar cells, put over the right edge of
  // the cell (real column) it serves when that cell's page is smaller than
  // its range; what it does moves the cell's scroll position.
  void ShowCellScrollBar(int aCol, int aRow);
  host::TScrollBar* CellScrollBar() const { return FCellScrollBar; }
  // Column size hooks: a width automatic sizing is about to set goes
  // through OnUpdateColumnSize, which may change it.
  virtual void UpdateAutoColSize(int aCol, int& aWidth);
  TUpdateColumnSizeEvent OnUpdateColumnSize;

  // ---- the end of a column or row sized with the mouse (zurivivsizing.cpp) ----
  // The host sizes live while the mouse moves; the release ends the sizing:
  // the other columns (rows) follow with AllColumnSize (AllRowSize), the end
  // event fires and a column's width passes OnUpdateColumnSize.
  using TEndColumnSizeEvent = std::function<void(host::TObject* sender, int index)>;
  virtual void UpdateColSize(int aCol, int& aWidth);
  TEndColumnSizeEvent OnEndColumnSize;
  TEndColumnSizeEvent OnEndRowSize;
  host::TPoint FSizeProbe{-1, -1};      // column (X) and row (Y) being sized with the mouse
  host::TPoint FSizeProbeSize{0, 0};    // that column's width and row's height when sizing began
  bool FColSizing = false, FRowSizing = false;
  void MouseSizingStart();
  // A release past the right (bottom) edge abandons the sizing: the former
  // size comes back and nothing ends. True when it did.
  bool MouseSizingAbandoned(int x, int y);
  void MouseSizingEnd();
  // The cell scroll bar follows the mouse over the cells.
  void MouseOverCellScroll(int x, int y);

  // Scales the columns to fill the grid's width; the rounding remainder goes
  // to the widest column.
  void AutoFitColumns(bool doFixedCols);

  // ---- integral height (zurivivsize.cpp) ----
  int IntegralCut(int height);
  int FIntegralWanted = 0;
  bool FIntegralApplying = false;

  // ---- rich-text cells (zurivivlooks.cpp) ----
  void CellToRich(int aCol, int aRow, TRodEredUrod* richEdit);
  AnsiString RichToString(TRodEredUrod* richEdit);
  void RichToCell(int aCol, int aRow, TRodEredUrod* richEdit) { SetCellEx(aCol, aRow, RichToString(richEdit)); }
  void RTFPaint(int aCol, int aRow, TRect r, host::TCanvas* canvas);
  TRodEredUrod* RichEdit() { return &FRichEdit; }
  TRodEredUrod FRichEdit;

  // ---- clipboard copy (zurivivclip.cpp) ----
  void CopySelectionToClipboard();
  void CorrectSelection();
  bool IncludeFixedCells = true;
  bool FCopyLineBreaksAsCSV = false;
  TPoint FClipOrigin{-1, -1};
  bool FClipWasCopy = false;

  // ---- clipboard cut and paste (zurivivpaste.cpp) ----
  void CopyToClipBoard();
  void CutToClipboard();
  void CutSelectionToClipboard();
  void PasteSelectionFromClipboard();
  void PasteFromClipboard();
  // Reads the best format the clipboard holds and pastes it at (aCol, aRow);
  // cols and rows: the extent it covered. Answers the fields (or cells) read.
  int PasteFunc(int aCol, int aRow, int& cols, int& rows);
  // block: the clipboard's text bytes, read up to a zero byte or its end.
  int PasteText(int aCol, int aRow, std::string_view block, int& cols, int& rows);
  TPoint PasteSize(std::string_view block);
  void CopyBinFunc(TGridRect r);
  void SaveBlockToBinStream(TRect r, host::TStream& s);
  void LoadBlockFromBinStream(TPoint p, host::TStream& s);
  virtual void PasteStart() {}
  virtual void PasteDone() {}
  virtual void PasteInCell(int aCol, int aRow, const AnsiString& value);
  virtual void PasteNotify(TPoint origin, TGridRect r, TClipOperation operation);
  virtual bool DoAllowFmtPaste() { return FNavigation->AllowFmtClipboard; }
  bool FPasteAll = false;
  // The last text paste ended with a line break: the empty rest after it is
  // counted as a field but fills no cell.
  bool FPasteEndedWithBreak = false;
  TClipboardBeforePasteWideCellEvent OnClipboardBeforePasteWideCell;
  TClipboardAfterPasteWideCellEvent OnClipboardAfterPasteWideCell;
  bool ClipboardMayWrite(int aCol, int aRow);
  void PasteTextCell(int aCol, int aRow, const AnsiString& field);
  AnsiString SmartFillValue(int aCol, int aRow);
  void SmartFillCells(TGridRect s, const std::function<bool(AnsiString&)>& next);
  void SmartSeriesFill(TGridRect s, int filled);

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
  // Hands the search footer's settings to the search bar (zurivivsearch.cpp).
  void SearchChanged(host::TObject* sender);

  TRowUpdateEvent OnRowUpdate;
  host::TMovedEvent OnRowMovedEx;
  TAllowEvent OnColumnSize;
  TAllowEvent OnRowSize;

  // >>> sorting, filtering, finding, validation and undo (zurivivsort.cpp,
  //     zurivivfilter.cpp, zurivivfind.cpp, zurivivvalidate.cpp); the
  //     algorithms are collaborators on the cell store (gridsort.h,
  //     gridfilter.h, gridfind.h, undoredo.h)
  // The column's sort style, with the prefix and suffix the numeric styles
  // take out; OnGetFormat has the last word.
  virtual void GetColFormat(int aCol, TSortStyle& style, AnsiString& prefix, AnsiString& suffix);
  // Two cells of column aCol (real column, displayed rows); 1: the first is
  // greater. The style is decided from the two cells alike.
  int Compare(int aCol, int aRow1, int aRow2, TSortDirection direction);
  int CompareLine(int aCol, int aRow1, int aRow2);
  int CompareLineIndexed(int aIndex, int aRow1, int aRow2);
  virtual void QSort();
  virtual void QSortIndexed();
  virtual void QSortGroup() { QSortGroupInt(false); }
  virtual void QSortGroupIndexed() { QSortGroupInt(true); }
  virtual void QUnSort();
  void QSortGroupInt(bool indexed);
  void Sort(int aCol, TSortDirection direction);
  void SortByColumn(int aCol);
  void QuickSort(int aCol, int aLeft, int aRight) { QuickSortRows(aCol, aLeft, aRight); }
  void QuickSortIndexed(int aLeft, int aRight) { QuickSortRowsIndexed(0, aLeft, aRight); }
  // The range sorts: rows aLeft..aRight (displayed) put in order with
  // SortSwapRows; no spare rows are needed, as no row is copied.
  void QuickSortRows(int aCol, int aLeft, int aRight);
  void QuickSortRowsIndexed(int aIndex, int aLeft, int aRight);
  // Rows aLeft..aRight back into the order of the cross reference.
  void QuickSortRowsRef(int aCol, int aLeft, int aRight);
  bool SortLine(int aCol, int aRow1, int aRow2);
  void InitSortXRef();
  TGridFormatEvent OnGetFormat;
  TCustomCompareEvent OnCustomCompare;
  TRawCompareEvent OnRawCompare;
  // Rows from + i := displayed row order[i], by exchanges.
  void MoveRowsInto(const std::vector<int>& order, int from);
  void SortRows(std::vector<TSortKey> keys, int from, int to);
  // The index list from entry aIndex on (only that entry without Full).
  std::vector<TSortKey> IndexedSortKeys(int aIndex) const;
  // After a column sort: the search bar shows the new rows.
  void SortDone();
  // Links the sort settings, filter, find and undo state at creation.
  void CreateInteraction();
  // Filtering (zurivivfilter.cpp): conditions, levels on the hidden-row
  // store, the incremental filter and the drop-down's values.
  TFilter* Filter() const { return FFilter.get(); }
  TFilterDropDown* FilterDropDown() const { return FFilterDropDown.get(); }
  void SetFilterDropDown(TFilterDropDown* v) { FFilterDropDown->Assign(v); }
  bool GetFilterActive() const { return FFilterActive; }
  void SetFilterActive(bool v);
  int GetFilterDropDownRow() const { return FFilterDropDownRow; }
  void SetFilterDropDownRow(int v);
  virtual bool MatchFilter(int aRow);
  void FilterRow(int aRow);
  void ApplyFilter();
  bool RemoveLastFilter();
  void RemoveAllFilters();
  void NarrowDown(const AnsiString& aText, int aColumn);
  virtual bool GetFilter(int aCol);
  virtual void FilterSelect(host::TObject* sender, int itemIndex);
  void CreateFilter();
  bool AutoFilterUpdate = true;
  bool FilterDropDownAuto = false;
  AnsiString FilterDropDownClear = "(All)";
  int FFilterFixedRows = 0;
  AnsiString FNarrowDownText;
  int FFilterColumn = -1;
  TDropList* FFilterList = nullptr;
  std::unique_ptr<TStringList> FFilterValues;
  TCustomFilterEvent OnCustomFilter;
  TGridProgressEvent OnFilterProgress;
  TGetColumnFilterEvent OnGetColumnFilter;
  TFilterSelectEvent OnFilterSelect;
  // Finding, replacing and highlighting (zurivivfind.cpp).
  TPoint FindFirst(const AnsiString& aText, TFindParameters aParams);
  TPoint FindNext();
  TPoint Find(TPoint aStart, const AnsiString& aText, TFindParameters aParams);
  TPoint FindWide(TPoint aStart, const WideString& aText, TFindParameters aParams);
  bool MatchCell(int aCol, int aRow, bool aWide);
  int Replace(const AnsiString& aText, const AnsiString& aNewText, TFindParameters aParams);
  int Search(const AnsiString& aPrefix);
  void MarkCells(const AnsiString& aText, const AnsiString& aTag, bool doCase, int fromCol, int fromRow, int toCol,
                 int toRow);
  void UnMarkCells(const AnsiString& aTag, int fromCol, int fromRow, int toCol, int toRow);
  void HilightInCell(bool doCase, int aCol, int aRow, const AnsiString& aText);
  void MarkInCell(bool doCase, int aCol, int aRow, const AnsiString& aText);
  void HilightInCol(bool doFixed, bool doCase, int aCol, const AnsiString& aText);
  void MarkInCol(bool doFixed, bool doCase, int aCol, const AnsiString& aText);
  void HilightInRow(bool doFixed, bool doCase, int aRow, const AnsiString& aText);
  void MarkInRow(bool doFixed, bool doCase, int aRow, const AnsiString& aText);
  void HilightInGrid(bool doFixed, bool doCase, const AnsiString& aText);
  void MarkInGrid(bool doFixed, bool doCase, const AnsiString& aText);
  void UnHilightInCell(int aCol, int aRow);
  void UnMarkInCell(int aCol, int aRow);
  void UnHilightInCol(bool doFixed, int aCol);
  void UnMarkInCol(bool doFixed, int aCol);
  void UnHilightInRow(bool doFixed, int aRow);
  void UnMarkInRow(bool doFixed, int aRow);
  void UnHilightInGrid(bool doFixed);
  void UnMarkInGrid(bool doFixed);
  AnsiString HilightText(bool doCase, const AnsiString& aText, const AnsiString& aHighlight);
  AnsiString MarkText(bool doCase, const AnsiString& aText, const AnsiString& aHighlight);
  AnsiString UnHilightText(const AnsiString& aText);
  AnsiString UnMarkText(const AnsiString& aText);
  TPoint FFindPos{-1, -1};
  AnsiString FFindText;
  WideString FFindWideText;
  TFindParameters FFindParams = 0;
  int FFindPresetCol = 0, FFindPresetRow = 0;
  // The scan behind Find; without wrap it ends at the range's end.
  TPoint FindInternal(TPoint aStart, const AnsiString& aText, const WideString& aWideText, bool aWide,
                      TFindParameters aParams, bool wrap);
  void GotoFound(TPoint found, TFindParameters aParams);
  // A cell of a merged area other than its base cell.
  bool IsCoveredCell(int aCol, int aRow) const;
  // Every base cell of the rectangle whose stored text change() alters.
  void ChangeCells(int fromCol, int fromRow, int toCol, int toRow,
                   const std::function<AnsiString(const AnsiString&)>& change);
  // The cells the highlight wrappers cover (hiddenCols: the hidden columns
  // added without doFixed; hiddenAlways: with it too).
  TGridRect MarkRange(bool doFixed, bool hiddenCols, bool hiddenAlways) const;
  // The cell checker (zurivivcheckcells.cpp): not owned, dropped when freed.
  TZidAdorezEravCheck* CellChecker() const { return FCellChecker; }
  void SetCellChecker(TZidAdorezEravCheck* v);
  bool CheckCells(int fromCol, int fromRow, int toCol, int toRow);
  bool CheckCell(int aCol, int aRow);
  bool CheckCol(bool doFixed, int aCol);
  bool CheckRow(bool doFixed, int aRow);
  bool CheckGrid(bool doFixed);
  TZidAdorezEravCheck* FCellChecker = nullptr;
  // Validation of an ended edit (zurivivvalidate.cpp).
  virtual void InitValidate(int aCol, int aRow);
  virtual bool ValidateCell(const AnsiString& value);
  virtual bool ValidateCellWide(const WideString& value);
  int FValidateCol = -1, FValidateRow = -1;
  AnsiString FValidateOrigText;
  WideString FValidateOrigWideText;
  AnsiString FValidatedText;
  AnsiString InvalidEntryTitle, InvalidEntryText;
  TCellValidateEvent OnCellValidate;
  std::function<void(host::TObject* sender, int aCol, int aRow, WideString& value, bool& valid)> OnCellValidateWide;
  std::unique_ptr<TFilter> FFilter;
  std::unique_ptr<TFilterDropDown> FFilterDropDown;
  bool FFilterActive = false;
  int FFilterDropDownRow = 0;
  bool FFilterValuesSorted = true;   // until the first automatic fill
  // <<< sorting, filtering, finding, validation and undo
  // >>> search bar (zurivivsearch.cpp, searchpanel.h)
  using TSearchEditChangeEvent =
      std::function<void(host::TObject* sender, const AnsiString& value, bool& defaultSearch)>;
  using TSearchFooterActionEvent = std::function<void(host::TObject* sender, const AnsiString& value, int aCol,
                                                      int aRow, TSearchAction searchAction)>;
  TSearchPanel* SearchPanel() const { return FSearchPanel; }
  void SearchEditChange(host::TObject* sender);
  void SearchForward(host::TObject* sender);
  void SearchBackward(host::TObject* sender);
  void SearchHighLight(host::TObject* sender);
  void SearchExit(host::TObject* sender);
  virtual void DoSearchFooterAction(const AnsiString& value, int aCol, int aRow, TSearchAction action);
  // With the bar shown: the last row lies wholly above it.
  bool IsScrolledToLastRow();
  void ScrollToLastRow();
  TSearchEditChangeEvent OnSearchEditChange;
  TSearchFooterActionEvent OnSearchFooterAction;
  host::TNotifyEvent OnSearchFooterClose;
  host::TNotifyEvent OnCreatedSearchFooter;
  // The shown bar's height: rows are laid out above it.
  int CoveredBottom() const override;

private:
  TSearchPanel* FSearchPanel = nullptr;
  void CreateSearchPanel();
  bool SearchHighlighting() const;
  // The find parameters of the bar's settings; typed adds those that apply
  // only to the search as the user types.
  TFindParameters SearchFindParams(bool typed);
  // Keeps two rows below the current one in view.
  void SearchScrollMargin(int f);
  void SearchStep(bool backward);
  // Ctrl+F: the shown bar's edit takes the focus.
  void FocusSearchEdit();

public:
  // The balloon on the editor of a refused value (zurivivvalidate.cpp):
  // its icon, and the window it is sent to (none while no editor is open).
  enum TInvalidEntryIcon { ieNone, ieInfo, ieWarning, ieError };
  TInvalidEntryIcon InvalidEntryIcon = ieWarning;
  host::HWND InvalidEntryWindow() const;
  void ShowInvalidEntryBalloon();
  // <<< search bar

  // ---- cell borders, row indicator, tree lines, wallpaper, hovered headers,
  //      rotated text (zurivivborders.cpp) ----
  // The borders of a cell and the pen they are drawn with; the grid's own
  // version draws the grouping's header and summary lines.
  virtual void GetCellBorder(int aCol, int aRow, host::TPen* aPen, TCellBorders& borders);
  virtual void GetCellPrintBorder(int aCol, int aRow, host::TPen* aPen, TCellBorders& borders);
  TGridBorderEvent OnGetCellBorder;
  TGridBorderEvent OnGetCellPrintBorder;
  TGridBorderPropEvent OnGetCellBorderProp;
  // The picture shown in column 0 of the current row; empty for none.
  host::TBitmap* RowIndicator() const { return FRowIndicator.get(); }
  void SetRowIndicator(host::TBitmap* b);
  THoverFixedCells HoverFixedCells = hfNone;
  // A sizing handle at the selection frame's bottom-right corner.
  bool SelectionResizer = false;
  bool HoverFixedCell(int aCol, int aRow) const;
  // The fixed cell under the mouse while hovering is on, and the held left
  // button: the painter shows that cell hovered or pressed.
  host::TGridCoord FHoverCell{-1, -1};
  bool FMouseDown = false;
  // BackGround.Bitmap on the grid's canvas: at its own place, or tiled from
  // r's corner.
  void DrawWallPaperFixed(TRect r);
  void DrawWallPaperTile(TRect r);
  // Moves r's left and top edges to where text drawn at angle degrees
  // starts so that it lands as the alignments say.
  void CalcTextPos(TRect& r, int angle, const AnsiString& text, host::TAlignment hAlign, TVAlignment vAlign);
  void GetDisplText(int aCol, int aRow, AnsiString& value) override;

  // Formats that the user gives (FloatFormat for values, the grouping's count
  // format for a whole number) go through the checked Format; a bad one shows
  // the plain value instead of stopping the paint that asked for it.
  AnsiString SafeFormat(const AnsiString& fmt, const host::TVarRec& value) const;

  // ---- inplace editing: the life cycle (zurivivedit.cpp), the editor of
  //      each type (zurivivdispatch.cpp), the default inplace editor
  //      (darozovuzudeze.h) and Tab and Enter advance (zurivivadvance.cpp) ----
  // The default editor works the grid's edit from inside.
  friend class TDarOzovuzuDeze;
  TEditorType DefaultEditor = edNormal;
  bool EditWithTags = false;
  AnsiString ValidChars;
  std::bitset<256> FValidCharSet;
  bool Lookup = false, LookupCaseSensitive = false, LookupHistory = false;
  int MaxComboLength = 0;
  TEditLink* EditLink = nullptr;
  virtual void UpdateEditingCell(int aCol, int aRow, const AnsiString& value);
  virtual void RestoreCache();
  virtual void DoGetEditorProp(int aCol, int aRow, TEditLink* aEditLink);
  virtual void EllipsClick(const AnsiString& s, AnsiString& result);
  virtual void DoCanEditCell(int aCol, int aRow, bool& canEdit);
  virtual void GetStaticCellEditor(int aCol, int aRow, TEditorType& aEditor);
  virtual void GetCellEditor(int aCol, int aRow, TEditorType& aEditor);
  virtual void GetCellFixed(int aCol, int aRow, bool& isFixed);
  virtual void GetCellReadOnly(int aCol, int aRow, bool& value);
  virtual void GetCellPassword(int aCol, int aRow, bool& isPassword);
  virtual void GetCellWordWrap(int aCol, int aRow, bool& wordWrap);
  virtual bool HasCombo(int aCol, int aRow);
  virtual bool HasSpinEdit(int aCol, int aRow);
  virtual void DoCellChanging(int aCol, int aRow, bool& allow);
  virtual void UpdateOnSelection(TGridRect selection) { (void)selection; }
  void ShowInplaceEdit();
  void HideInplaceEdit();
  void DoneEditing(int aCol, int aRow);
  void DoneInplaceEdit(WORD key, host::TShiftState shift);
  bool IsEditable(int aCol, int aRow);
  bool IsFixed(int aCol, int aRow) override;
  bool IsPassword(int aCol, int aRow);
  bool ShouldHandleTab();
  void UpdateActiveCells(int oldCol, int oldRow, int newRow, int newCol);
  host::TDateTimePicker* GetDateTimePicker();
  void ClearComboString();
  void AddComboString(const AnsiString& s);
  void AddComboStringObject(const AnsiString& s, host::TObject* aObject);
  bool RemoveComboString(const AnsiString& s);
  void SetComboSelection(int index) { FComboSelection = index; }
  bool SetComboSelectionString(const AnsiString& s);
  int GetComboCount() const;
  void DateTimePickerChange(host::TObject* sender);
  void DatePickerChange(host::TObject* sender);
  void DatePickerCloseUp(host::TObject* sender);
  void DatePickerDropDown(host::TObject* sender);
  // The posted end of an edit, as the window procedure hands it over.
  void GridEditDone(int aCol, int aRow);
  // The editor of the current cell's type: filled, placed, shown, focused.
  void ShowEditControl(int aCol, int aRow);
  // Its value written back in the form the type stores, then hidden.
  void HideEditControl(int aCol, int aRow);
  void ShowCellEdit();
  void HideCellEdit() { HideEditControl(Col(), Row()); }
  dropdown::TDorIreruvUvovAzer* ShowDropDownEditor(int aCol, int aRow, int realCol, const AnsiString& text,
                                                   TRect r, int w, int h, TColor color);
  void HideDropDownEditor(int realCol, int aRow, bool keep);
  // The control that edits the current cell; null for the default editor.
  host::TControl* EditControl() const { return FEditControl; }
  TDarOzovuzuDeze* NormalEdit() const;
  TEditorType CellEditorType() const { return FCellEditorType; }
  bool Editing() const { return FEditing; }
  TGetEditorTypeEvent OnGetEditorType;
  TCanEditCellEvent OnCanEditCell;
  TIsFixedCellEvent OnIsFixedCell;
  TIsPasswordCellEvent OnIsPasswordCell;
  TGetWordWrapEvent OnGetWordWrap;
  THasComboBoxEvent OnHasComboBox;
  THasSpinEditEvent OnHasSpinEdit;
  TGetEditorPropEvent OnGetEditorProp;
  TEllipsClickEvent OnEllipsClick;
  TRowChangingEvent OnRowChanging;
  TColChangingEvent OnColChanging;
  TCellChangingEvent OnCellChanging;
  TNotifyEvent OnEditingDone;
  TEditCellDoneEvent OnEditCellDone;
  TEditChangeEvent OnEditChange;
  TDateTimeChangeEvent OnDateTimeChange;
  TDatePickerEvent OnDatePickerCloseUp;
  TDatePickerEvent OnDatePickerDropDown;
  TCustomStrToDateEvent OnCustomStrToDate;
  TGetEditWideTextEvent OnGetEditWideText;
  TSetEditWideTextEvent OnSetEditWideText;
  TColorSelectedEvent OnColorSelected;
  TImageSelectedEvent OnImageSelected;
  TComboChangeEvent OnComboChange;
  TComboObjectChangeEvent OnComboObjectChange;
  TClickCellEvent OnDblClickCell;
  TClipboardBeforePasteCellEvent OnClipboardBeforePasteCell;
  TClipboardAfterPasteCellEvent OnClipboardAfterPasteCell;
  // Tab and Enter advance, row appending.
  void TabEdit(bool backward);
  void AdvanceEdit(int aCol, int aRow, bool force, bool autoEdit, bool forward, bool recursed,
                   bool continueEdit);
  virtual void TabToNextRowAtEnd() { SetRow(FixedRows()); }
  bool IsOnLastRow();
  void AppendLastRow();
  virtual void QueryAddRow(bool& canAdd) { if (OnCanAddRow) OnCanAddRow(this, canAdd); }
  virtual void QueryInsertRow(int aRow, bool& canInsert) { if (OnCanInsertRow) OnCanInsertRow(this, aRow, canInsert); }
  virtual void DoAppendRow() { SetRowCount(RowCount() + 1); }
  TCanAddRowEvent OnCanAddRow;
  TAutoAddRowEvent OnAutoAddRow;
  TCanInsertRowEvent OnCanInsertRow;
  TAutoInsertColEvent OnAutoInsertCol;
  TAutoAdvanceEvent OnAutoAdvance;
  // Editing state (see zurivivedit.cpp for the life of each flag).
  TEditorType FCellEditorType = edNormal;
  bool FEditing = false, FEditControlShown = false, FEditDonePending = false, FValidating = false,
       FEditRequested = false, FEditChangeLock = false, FCaretAtMouse = false, FTextEditorShown = false,
       FPasteAsEdit = false, FEditOptionChanged = false, FSelectCellBypass = false, FLeavingEditor = false,
       FHidingEditControl = false, FNoCellChangingEvent = false,
       FEditEndPosted = false,  // DoneEditing posted the end; GridEditDone has not run yet
       FTabWrapMovesCell = false, FSpinUpPressed = false, FSpinDownPressed = false;
  // No value has been refused yet: a custom editor shown first, before any
  // other editor set this, must not reopen on its first leaving key.
  bool FLastEditValid = true;
  char FPasswordChar = '*';
  AnsiString FCellTextCache;
  int FComboSelection = -1;
  host::TDateTime FEditDateTime = 0;
  host::TControl* FEditControl = nullptr;
  host::TGridCoord FTabStart{-1, -1};
  int FTabDepth = 0;
  host::TGridCoord FAdvanceOrigin{-1, -1};
  // The cell an open edit belongs to, by real column and real row (hiding
  // moves neither), followed through moved and removed rows so that the
  // value never lands elsewhere; Y is -1 once the cell is gone (the value is
  // then dropped).
  host::TGridCoord FEditCell{-1, -1};
  bool FEditCellTracked = false;
  void EditCellStart(int realCol, int aRow);
  // The displayed row of the edit's cell; -1 for none or hidden.
  void ValidateEditedCell();
  int EditCellDisplRow() const;
  // src[new displayed row] = old displayed row (-1 for a new one); oldRow
  // is EditCellDisplRow before the change.
  void EditCellRowsMoved(const std::vector<int>& src, int oldRow);
  // Set while the grid lives; the end of an edit is posted and may be
  // handled after a handler freed the grid.
  std::shared_ptr<bool> FAliveToken = std::make_shared<bool>(true);
  // The editors, made with the grid and kept for its life.
  TDazSpinEdit* FGridSpin = nullptr;
  TLgrCustomCombo* FGridCombo = nullptr;
  TDazEditBtn* FGridEditBtn = nullptr;
  TDazUnitEditBtn* FGridUnitEditBtn = nullptr;
  host::TCheckBox* FGridCheckBox = nullptr;
  host::TButton* FGridButton = nullptr;
  host::TDateTimePicker* FGridDatePicker = nullptr;
  edit::TRurArarErodUdezor* FGridDateTimePicker = nullptr;
  dropdown::TRevArodaZodAzezEziv* FGridTrackbarDropDown = nullptr;
  dropdown::TDadIrarEvudAzov* FGridMemoDropDown = nullptr;
  dropdown::TDadUriraruduvUvuzavoz* FGridCalculatorDropDown = nullptr;
  dropdown::TVurUzudUvovadOvorEviz* FGridTimepickerDropDown = nullptr;
  dropdown::TRazUzizivOvadUdiv* FGridDetailPickerDropDown = nullptr;
  dropdown::TRuzUdodeDiviviVizoVada* FGridGridDropDown = nullptr;
  dropdown::TDezAreveDedodaZiroVidu* FGridColorDropDown = nullptr;
  dropdown::TRazUdoriVuderuDovaDeva* FGridImageDropDown = nullptr;
  // Makes the editors on the first call (a grid that is never edited makes
  // none).
  void CreateGridEditors();
  bool FEditorsCreated = false;
  bool CanEditShow() override;
  host::TInplaceEdit* CreateEditor() override;

  // The owner form's resize chain (see the .cpp for why it is a link).
  void GridResize(host::TObject* sender);
  struct TResizeLink;

  // ---- the grid editor classes, the custom editor link, in-cell form
  // controls and fixed-cell editing (grideditors.h, griddropdowns.h,
  // editlink.h, zurivivformcontrols.cpp) ----
  using TSpinClickEvent =
      std::function<void(host::TObject* sender, int aCol, int aRow, int aValue, bool upDown)>;
  using TFloatSpinClickEvent =
      std::function<void(host::TObject* sender, int aCol, int aRow, double aValue, bool upDown)>;
  using TDateTimeSpinClickEvent =
      std::function<void(host::TObject* sender, int aCol, int aRow, host::TDateTime aValue, bool upDown)>;
  TSpinClickEvent OnSpinClick;
  TFloatSpinClickEvent OnFloatSpinClick;
  TDateTimeSpinClickEvent OnDateSpinClick;
  TDateTimeSpinClickEvent OnTimeSpinClick;
  using TCellComboControlEvent =
      std::function<void(host::TObject* sender, int aRow, int aCol, const AnsiString& ctrlID,
                         const AnsiString& ctrlType, const AnsiString& ctrlVal, host::TStringList* values,
                         bool& edit, int& dropCount)>;
  using TCellControlEvent = std::function<void(host::TObject* sender, int aRow, int aCol, const AnsiString& ctrlID,
                                               const AnsiString& ctrlType, const AnsiString& ctrlVal)>;
  using TCellComboControlSelectEvent = std::function<void(host::TObject* sender, int aRow, int aCol, int itemIndex,
                                                          const AnsiString& ctrlID, const AnsiString& ctrlValue)>;
  using TWideEllipsClickEvent = std::function<void(host::TObject* sender, int aCol, int aRow, WideString& s)>;
  TCellComboControlEvent OnControlComboList;
  TCellControlEvent OnControlEditDone;
  TCellComboControlSelectEvent OnControlComboSelect;
  TWideEllipsClickEvent OnWideEllipsClick;
  void ControlEnter(const AnsiString& cellText, const AnsiString& ctrlType, const AnsiString& ctrlID,
                    const AnsiString& ctrlValue, const TRect& controlRect, int aCol, int cellCol, int aRow);
  void ControlExit(host::TObject* sender);
  void AdvanceHTMLEdit(int aCol, int aRow, const AnsiString& currentID);
  void ControlComboSelect(host::TObject* sender);
  void StartFixedEdit(int aCol, int aRow);
  void WideEllipsClick(host::TObject* sender);
  // The in-cell windows and the fixed-cell editor, made on first use.
  TControlEdit* FControlEdit = nullptr;
  TControlCombo* FControlCombo = nullptr;
  bool FControlActive = false;
  TPoint FControlCell{-1, -1};
  AnsiString FControlID;
  AnsiString FControlType;
  TGridTransEdit* FFixedCellEdit = nullptr;
  TControlEdit* ControlEditor();
  TControlCombo* ControlComboEditor();
  TGridTransEdit* FixedCellEditor();
  // The editors reach the grid's keyboard handling, its cell selection and
  // its focus switch the way the grid's own code does.
  friend struct TGridEditorAccess;

  // ---- the Unicode and rich-text editors (gridunieditors.h,
  // zurivivunieditors.cpp) ----
  class TGridUniEdit* FGridUniEdit = nullptr;
  class TGridUniMemo* FGridUniMemo = nullptr;
  class TGridUniCombo* FGridUniCombo = nullptr;
  class TGridUniEditBtn* FGridUniEditBtn = nullptr;
  class TGridRichEdit* FInplaceRichEdit = nullptr;
  // The text of the Unicode editor that last lost the focus.
  WideString FWideEditText;
  // Fill the editor of a Unicode or rich-text cell and place it over r;
  // the editor, to be shown and focused.
  host::TWinControl* ShowUniEditControl(int realCol, int aRow, TRect r, int w, int h, host::TColor color);
  // Writes the open editor's value back (when keep); the editor, to be hidden.
  host::TWinControl* HideUniEditControl(int realCol, int aRow, bool keep);

  // >>> grid files and streams (w-files): zurivivfiles.cpp, adapters over
  // the collaborators of gridfiles.h and gridbinstream.h.
  // The save range (inclusive) and the rectangle of cells with text.
  TRect GetUsedCells();
  int GetSaveStartCol() const;
  int GetSaveStartRow() const;
  int GetSaveEndCol() const;
  int GetSaveEndRow() const;
  int GetSaveColCount() const;
  int GetSaveRowCount() const;
  // The text cell file (absolute coordinates) and the text stream
  // (relative to the save range).
  void SaveToFile(const AnsiString& fileName);
  void LoadFromFile(const AnsiString& fileName);
  void SaveToStream(host::TStream& stream);
  void LoadFromStream(host::TStream& stream);
  // The binary cell stream.
  void SaveRectToBinStream(TRect r, host::TStream& s);
  void LoadAtPointFromBinStream(TPoint p, host::TStream& s);
  void SaveToBinStream(host::TStream& s);
  void LoadFromBinStream(host::TStream& s);
  void SaveToBinFile(const AnsiString& fileName);
  void LoadFromBinFile(const AnsiString& fileName);
  // CSV, ASCII and fixed width.
  char CSVSeparator = 0;
  bool TildeCSV = false;
  bool EmptyAsQuotes = true;
  bool QuoteEveryField = false;
  bool CSVFirstLineIsData = true;
  bool OemConvert = false;
  void SaveToCSV(const AnsiString& fileName) { OutputToCSV(fileName, false, false); }
  void AppendToCSV(const AnsiString& fileName) { OutputToCSV(fileName, true, false); }
  void OutputToCSV(const AnsiString& fileName, bool append, bool flag);
  void LoadFromCSV(const AnsiString& fileName, int maxLines = 0) { InputFromCSV(fileName, false, maxLines); }
  void InsertFromCSV(const AnsiString& fileName, int maxLines = 0) { InputFromCSV(fileName, true, maxLines); }
  void InputFromCSV(const AnsiString& fileName, bool insert, int maxLines);
  void SaveToASCII(const AnsiString& fileName) { SaveToASCIIInt(fileName, false); }
  void AppendToASCII(const AnsiString& fileName) { SaveToASCIIInt(fileName, true); }
  void SaveToASCIIInt(const AnsiString& fileName, bool append);
  void SaveToFixed(const AnsiString& fileName, TIntList* widths);
  void LoadFromFixed(const AnsiString& fileName, TIntList* positions, bool trimFields = true, int maxLines = -1);
  // Workbooks (.xlsx), documents (.docx) and Access databases (.mdb),
  // through the host's stand-ins for the automation servers.
  std::unique_ptr<host::TStringList> GetXLSSheets(const AnsiString& fileName);
  void LoadFromXLS(const AnsiString& fileName) { LoadXLS(fileName, {}); }
  void LoadFromXLSSheet(const AnsiString& fileName, const AnsiString& sheetName) { LoadXLS(fileName, sheetName); }
  void LoadXLS(const AnsiString& fileName, const AnsiString& sheetName);
  void SaveToXLS(const AnsiString& fileName, bool flag) { SaveXLS(fileName, {}, flag); }
  void SaveToXLSSheet(const AnsiString& fileName, const AnsiString& sheetName) { SaveXLS(fileName, sheetName, true); }
  void SaveXLS(const AnsiString& fileName, const AnsiString& sheetName, bool newWorkbook);
  void SaveToDOC(const AnsiString& fileName, bool flag) { SaveToDOCInt(fileName, {}, flag, false); }
  void AppendToDoc(const AnsiString& fileName, const AnsiString& bookmark) { SaveToDOCInt(fileName, bookmark, false, true); }
  void SaveToDOCInt(const AnsiString& fileName, const AnsiString& bookmark, bool newDocument, bool append);
  void LoadFromMDBTable(const AnsiString& fileName, const AnsiString& table) {
    LoadFromMDBSQL(fileName, "SELECT * FROM " + table);
  }
  void LoadFromMDBSQL(const AnsiString& fileName, const AnsiString& sql);
  // Column states and sizes.
  AnsiString ColumnStatesToString();
  void StringToColumnStates(const AnsiString& value);
  void SaveColSizes();
  void LoadColSizes();
  void SaveColPositions();
  void LoadColPositions();
  // The print settings in a section of an INI file.
  void SavePrintSettings(const AnsiString& fileName, const AnsiString& section);
  void LoadPrintSettings(const AnsiString& fileName, const AnsiString& section);
  TGridProgressEvent OnFileProgress;
  friend class TGridFileCells;
  // <<< grid files and streams (w-files)
  // >>> HTML and XML exchange (w-html): zurivivhtml.cpp, adapters over
  // gridhtml.h and gridxml.h
  AnsiString SaveToHTMLString(const AnsiString& folder);
  void OutputToHTML(const AnsiString& fileName, bool append);
  void SaveToHTML(const AnsiString& fileName, bool preview = false);
  void AppendToHTML(const AnsiString& fileName) { OutputToHTML(fileName, true); }
  void CopyToClipBoardAsHTML();
  AnsiString XMLEncodingName = "ISO-8859-1";
  void SaveToXML(const AnsiString& fileName, const AnsiString& rootName, const AnsiString& rowName,
                 host::TStrings* fieldNames, bool writeEmptyCells);
  void LoadFromXML(const AnsiString& fileName, bool attributeRows);
  friend class TGridHtmlCells;
  // <<< HTML and XML exchange (w-html)
  // >>> look file (w-look)
  // The grid's colours, fonts and option looks as a Name=Value file. A file
  // that does not read leaves the grid's look as it was.
  void SaveVisualProps(const AnsiString& fileName);
  void LoadVisualProps(const AnsiString& fileName);
  // <<< look file (w-look)
  // >>> published names (w4-names): zurivivpublished.cpp, zurivivmoveevents.cpp,
  // zurivivheadermenu.cpp
  // The accessors the properties above stand behind, under their own names.
  int GetRowCountEx() const { return RowCount(); }
  int GetColCountEx() const { return ColCount(); }
  int GetFixedRowsEx() const { return FixedRows(); }
  void SetFixedRowsEx(int v) { SetFixedRows(v); }
  int GetFixedColsEx() const { return FixedCols(); }
  void SetFixedColsEx(int v) { SetFixedCols(v); }
  int GetFixedRowHeight() const { return FixedRowHeight(); }
  int GetFixedColWidth() const { return FixedColWidth(); }
  bool GetWordWrapEx() const { return WordWrap(); }
  void SetWordWrapEx(bool v) { SetWordWrap(v); }
  int GetTopRowEx() const { return TopRow(); }
  void SetTopRowEx(int v) { SetTopRow(v); }
  int GetRowEx() const { return Row(); }
  // Cursor: what the application sets is the grid's own cursor, the one it
  // returns to after the link and zone cursors it shows for a while.
  host::TCursor GetCursorEx() const { return Cursor(); }
  void SetCursorEx(host::TCursor v);
  void SetCursor(host::TCursor v) { SetCursorEx(v); }
  // Markup hints for every control of the application, not only the grid.
  bool UseHTMLHints() const { return FUseHTMLHints; }
  void SetUseHTMLHints(bool v);
  // The raw object of a cell by real row: the property object of a shown
  // row, the object stored with a hidden row's cell.
  host::TObject* GetAllGraphicsObject(int aCol, int aRow) const;

  // Moving columns and rows with the mouse: asked at every move; a refusal
  // of OnColumnMove (OnRowMove) ends the move, one of OnColumnMoving
  // (OnRowMoving) shows the no-drop cursor and the release drops nothing.
  // The live sizing events' types (OnColumnSizing, OnRowSizing).
  using TColumnSizingEvent = std::function<void(host::TObject* sender, int aCol, int columnSize)>;
  using TRowSizingEvent = std::function<void(host::TObject* sender, int aRow, int rowSize)>;
  TColumnSizeEvent OnColumnMove, OnColumnMoving;
  TRowSizeEvent OnRowMove, OnRowMoving;

  // The header drop-down button: a press on it pops FixedDropDownMenu (its
  // Tag the column) or the menu OnFixedDropDownClick supplies, the header
  // kept highlighted while it is open and afterwards when the handler asks.
  using TFixedDropDownEvent = std::function<void(host::TObject* sender, int aCol, int aRow,
                                                 host::TPopupMenu*& aMenu, bool& keepFixedCellHighlighted)>;
  TFixedDropDownEvent OnFixedDropDownClick;
  host::TPopupMenu* FixedDropDownMenu() const { return FFixedDropDownMenu; }
  void SetFixedDropDownMenu(host::TPopupMenu* v);
  void ResetFixedCellHighlight();

  // A press on a form control in a cell's markup (its ID, type and value
  // after the press).
  TCellControlEvent OnControlClick;
  // The grid's combo editor closed its list.
  TClickCellEvent OnComboCloseUp;
  // Fixed cells press in and click as buttons (OnButtonClick on release).
  bool FixedAsButtons = false;
  // A measured cell's size, the application's to change (while printing).
  TCustomCellSizeEvent OnCustomCellSize;
  // Rich-text cells keep their own text colours when selected.
  bool SelectionRTFKeep = false;

private:
  bool FUseHTMLHints = false;
  bool FKeepFixedHighlight = false;
  bool FFixedDropDownPressed = false;
  host::TPopupMenu* FFixedDropDownMenu = nullptr;
  void MoveColRowEvents(int aCol, int aRow, int x, int y);
  bool ReleaseColRowMove(int x, int y);
  bool PressFixedDropDown(int aCol, int aRow, int x, int y);
  bool PressFormControl(int aCol, int aRow, int x, int y);
  bool FFixedCellDown = false;
  TRect FPressedFixedRect{};
  void PressFixedAsButton(int aCol, int aRow, int x);
  void PaintFixedCellDown(host::TCanvas* canvas, TRect r);
public:
  // <<< published names (w4-names)
  // >>> the grid's own moves and held form buttons (w5-move):
  // zurivivmovelook.cpp, zurivivcontrolbutton.cpp
public:
  // Where a column (X, 0) or row (0, Y) moved with the mouse would land:
  // the cell under the mouse at the last move; (-1, -1) from every press.
  host::TGridCoord FMoveTarget{-1, -1};
  // A BUTTON form control of a cell's markup is held down (its cell is
  // FControlCell, by real column); FControlButtonAt is where it was pressed,
  // from the top-left corner of the markup's layout.
  bool FControlButtonDown = false;
  TPoint FControlButtonAt{-1, -1};
private:
  // The look of a move under way (EnhRowColMove): the floating header and
  // the target with its arrows before the application's say, the scrolling
  // and the header shown after it.
  void MoveLookTarget(int aCol, int aRow, int x, int y);
  void MoveLookScroll(int x, int y);
  void HideMoveMarkers();
  // The floating header and the arrows gone, at the end of a move.
  void EndMoveLook();
  // The floating header, made hidden and disabled on first use, and the
  // header's colours and images for it.
  TPopupButton* PopupButton();
  void PopupButtonHeaderLook();
  // The end of a move by a cancel-mode message.
  void CancelColRowMove();
  void HoldControlButton(int aCol, int realCol, int aRow, TPoint at);
  void ReleaseControlButton();
public:
  // <<< the grid's own moves and held form buttons (w5-move)

protected:
  void CreateWnd() override;
  void Paint() override;
  void WMPaint(host::TMessage& m) override;
  void WMEraseBkgnd(host::TMessage& m) override;
  void WMTimer(host::TMessage& m) override;
  void PaintDoubleBuffered();
  void Notification(TComponent* comp, host::TOperation op) override;
  void DrawGridCell(host::TCanvas* canvas, int aCol, int aRow, TRect rect, TGridDrawState state) override;
  void RowHeightsChanged() override;
  // ---- look resolution hooks (zurivivlooks.cpp) ----
  virtual void GetCellColor(int aCol, int aRow, TGridDrawState state, host::TBrush* aBrush, host::TFont* aFont);
  virtual void GetCellPrintColor(int aCol, int aRow, TGridDrawState state, host::TBrush* aBrush,
                                 host::TFont* aFont);
  virtual void GetCellAlign(int aCol, int aRow, host::TAlignment& hAlign, TVAlignment& vAlign);
  // Fixed by the grid's own test or by the fixed column and row counts.
  bool IsFixedCell(int aCol, int aRow) { return IsFixed(aCol, aRow) || aCol < FixedCols() || aRow < FixedRows(); }
  // The fixed-cell fill of the gradient looks; false when the cell is not one.
  bool PaintFixedLook(host::TCanvas* canvas, int aCol, int aRow, int realCol, TRect& r, TColor brush,
                      TColor colorTo, TColor mirror, TColor mirrorTo);
  void PaintFixedEdges(host::TCanvas* canvas, int aCol, int aRow, TRect r);
  TGridLook FLook = glXP;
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
  AnsiString GetEditText(int aCol, int aRow) override;
  void SetEditText(int aCol, int aRow, const AnsiString& value) override;
  void ColumnMoved(int fromIndex, int toIndex) override;
  void RowMoved(int fromIndex, int toIndex) override;
  void CalcSizingState(int x, int y, host::TGridState& state, int& index, int& sizingPos,
                       int& sizingOfs) override;
  void SizeChanged(int oldColCount, int oldRowCount) override;
  void ColWidthsChanged() override;
  void WMSize(host::TMessage& m) override;
  void WMHScroll(host::TMessage& m) override;
  void WMVScroll(host::TMessage& m) override;
  void Resize() override;
  void ChangeScale(int m, int d) override;
  // The scroll hint window beside the mouse while a thumb is dragged.
  void ShowScrollHint(const AnsiString& text);
  void HideScrollHint();
  void FreeDragScrollTimer();
  // Handles a thumb message itself where the bar's scale is not the host's.
  bool ThumbScroll(bool vertical, host::TMessage& m);
  TScrollType FScrollType = ssNormal;
  TColor FScrollColor = host::clNone;
  int FScrollWidth = 17;
  bool FScrollProportional = false;
  host::THintWindow* FScrollHintWnd = nullptr;
  host::TTimer* FDragScrollTimer = nullptr;
  unsigned FDragScrollDirs = 0;
  int FOrigWidth = 0;
  void CellScroll(host::TMessage& m);
  // Keeps the cell scroll bar over the cell it serves (no height while that
  // cell is out of view).
  void PlaceCellScrollBar();
  void TopLeftChanged() override;
  host::TScrollBar* FCellScrollBar = nullptr;
  int FCellScrollCol = -1, FCellScrollRow = -1;
  // Stretching is on and the named column exists.
  bool StretchWanted() const;
  int UnSortedRow(int aRow) const;
  int OriginalCol(int aCol) const;

  // ---- painter steps of zurivivborders.cpp ----
  void PaintCellBorders(host::TCanvas* canvas, int aCol, int aRow, TRect r);
  void PaintTreeLines(host::TCanvas* canvas, int aRow, TRect r);
  // The hovered or pressed look of a fixed header; r loses the drop-down
  // button part when the header shows one.
  void PaintHoverLook(host::TCanvas* canvas, int aCol, int aRow, TRect& r);
  bool IsHoveredFixed(int aCol, int aRow) const;
  // Draws the row indicator when the cell shows it; its width + 2, else 0.
  int PaintRowIndicator(host::TCanvas* canvas, int realCol, int aRow, TRect r);
  void PaintFixedRightLines(host::TCanvas* canvas, int realCol, TRect r);
  void PaintBackgroundFixed(host::TCanvas* canvas, TRect r);
  void PaintBackgroundTiled(host::TCanvas* canvas, int aCol, int aRow, TRect r);
  std::unique_ptr<host::TBitmap> FRowIndicator;
  std::unique_ptr<host::TPen> FBorderPen;
  // The editing duties of a move (zurivivedit.cpp); the row indicator goes
  // along with the current row.
  bool SelectCell(int aCol, int aRow) override;
  // Fixed-cell hover and the held left button, for the hovered and pressed
  // header looks.
  void MouseDown(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  void MouseMove(host::TShiftState shift, int x, int y) override;
  void MouseUp(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  void CMMouseLeave(host::TMessage& m) override;
  void RepaintHoverCell(host::TGridCoord cell);

  std::shared_ptr<TResizeLink> FResizeLink;
  int FFormWidth = 0, FFormHeight = 0;

  void CopyFunc(TGridRect r, bool disjunct);
  void CopyRTFFunc(int aCol, int aRow);
  AnsiString ClipboardCellText(int aCol, int aRow);
  TGridRect SaveRange() const;
  void PaintBackground();
  void CellControlsUpdate();
  // One structural change of the displayed rows (see rowplan.h), with the
  // grid's own lists (modified rows, row selection, cell controls) kept in
  // step. Rows left out have their property objects and kinds freed.
  // levelsDone: the caller has already taken the levels of the rows the
  // removed nodes spanned, and no node stays behind, so the plan need not
  // look for nodes.
  TRowPlanResult ApplyRowPlan(const std::vector<int>& src, bool levelsDone = false);
  // allRows: -1 decides by the range as the calculations do; 0 or 1 says.
  void WalkColumn(int aCol, int fromRow, int toRow, const std::function<void(double)>& f, int allRows = -1);
  // Sum (1), average (2), minimum (3) or maximum (4) with the row counting
  // given.
  double ColumnCalc(int kind, int aCol, int fromRow, int toRow, int allRows);
  void FreeRowData(host::TGridRowData& data);
  // Hides displayed rows (ascending) under a given level of the hidden-row
  // store; node contraction uses its own level so that no filter undoes it.
  void HideRowListAt(const std::vector<int>& rows, int level);
  // Puts back the hidden rows a predicate picks, all at once.
  void UnHideWhere(const std::function<bool(const TGridItem&)>& pick);
  // Hidden items taken out, back among the displayed rows.
  void ShowItems(std::vector<TGridItem> items);
  void RemoveRowSet(const std::vector<char>& remove);
  void KeepFooterRow(int oldCount);
  TCellGraphic* NodeAt(int aRow);
  void CopyRowColors(int aRow, TColor c, TColor cTo, TColor font, bool rgb);
  // `each` is handed every stored displayed row right after it took the new
  // columns (see TCellStore::InsertCols).
  void ColsInserted(int at, int count, const std::function<void(int, host::TGridRowData&)>& each = {});
  void InsertColsThen(int aCol, int aCount, const std::function<void(int, host::TGridRowData&)>& each);
  // Splits the merged areas that columns [from, to] cut (inside: that a
  // column put in at `from` would fall into).
  void SplitAreasAcross(int from, int to, bool inside);
  void ColsRemoved(int at, int count);
  int TextExtentWidth(const AnsiString& s, host::TFont* font);
  TColumnSize* FColumnSize = nullptr;
  TNavigation* FNavigation = nullptr;
  TMouseActions* FMouseActions = nullptr;
  TSizeWhileTyping* FSizeWhileTyping = nullptr;
  TCellNode* FCellNode = nullptr;
  ICellGraphicPainter* FKindPainter = nullptr;
  void FreeKindPainter();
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
  TIntList* FSelectedRows = nullptr;
  TIntList* FModifiedRows = nullptr;
  TControlList* FCellControls = nullptr;
  TIntList* FColumnOrder = nullptr;
  TIntList* FRowSelect = nullptr;
  TIntList* FColSelect = nullptr;
  TCellGraphic* FRowCheckGraphic = nullptr;
  TFloatingFooter* FFloatingFooter = nullptr;
  // The strip paints the grid's cells into itself.
  friend class TFooterPanel;
  TFooterPanel* FFooterPanel = nullptr;
  bool FFooterPainting = false;
  void CreateFooterPanel();
  // Runs f over the cells a fill covers, then CellsLoaded.
  void FillCells(bool allCells, const std::function<void(int aCol, int aRow)>& f);
  // The strip's height, visibility and hints follow the footer's settings.
  void FooterPanelSync();
  int FNodeCount = 0;
  int FGroupColWidth = 0;
  AnsiString FGroupHeaderText, FGroupFooterText;
  bool FFooterMoving = false;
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

  // ---- mouse clicks (zurivivclick.cpp), mouse move, sizing and drag start
  //      (zurivivmove.cpp), the window procedure with wheel and panning
  //      (zurivivwheel.cpp), hints and balloons (zurivivhints.cpp) ----
public:
  using TCanClickCellEvent = std::function<void(host::TObject* sender, int aRow, int aCol, bool& allow)>;
  using TAnchorClickEvent =
      std::function<void(host::TObject* sender, int aRow, int aCol, const AnsiString& anchor, bool& autoHandle)>;
  using TAnchorEvent = std::function<void(host::TObject* sender, int aRow, int aCol, const AnsiString& anchor)>;
  using TAnchorHintEvent = std::function<void(host::TObject* sender, int aRow, int aCol, AnsiString& anchor)>;
  using TSizingEvent = std::function<void(host::TObject* sender, int index, int size)>;
  using TCanSortEvent = std::function<void(host::TObject* sender, int aCol, bool& doSort)>;
  using TClickSortEvent = std::function<void(host::TObject* sender, int aCol)>;
  using TOleDragDropEvent =
      std::function<void(host::TObject* sender, int aRow, int aCol, const AnsiString& data, bool& allow)>;
  using TOleDragStartEvent = std::function<void(host::TObject* sender, int aRow, int aCol)>;
  using TGridWideHintEvent = std::function<void(host::TObject* sender, int aRow, int aCol, WideString& hintStr)>;
  using TOfficeHintEvent = std::function<void(host::TObject* sender, int aCol, int aRow, TRizOzevIziv* hint)>;
  using TGridBalloonEvent = std::function<void(host::TObject* sender, int aCol, int aRow, AnsiString& title,
                                               AnsiString& text, int& icon)>;
  using TDropDownButtonClickEvent =
      std::function<void(host::TObject* sender, int aCol, int aRow, int buttonIndex)>;
  enum TIntelliPan { ipVertical, ipHorizontal, ipBoth, ipNone };

  // A press becomes a drag once the mouse is more than this many pixels
  // away from it; a press this close to a cell edge is on that edge.
  static constexpr int DragThreshold = 3;
  // Rows a wheel notch moves (the system's lines per notch).
  static constexpr int WheelLinesPerNotch = 3;
  // The pan timer and the dead zone around the pan origin.
  static constexpr host::UINT_PTR PanTimerId = 999;
  static constexpr int PanTimerMs = 10, PanDeadZone = 5;

  virtual void UpdateSelectionRect(TGridRect& r) { (void)r; }
  virtual void DirectWheelChange(int delta, bool& handled) { (void)delta; (void)handled; }
  void DoHeaderButtonClick(host::TObject* sender, int buttonIndex);
  void DoFooterButtonClick(host::TObject* sender, int buttonIndex);
  void Select() { SelectCell(Col(), Row()); }
  void DrawIntelliFocusPoint();
  void EraseIntelliFocusPoint();
  bool Panning() const { return FPanning; }
  TIntelliPan IntelliPan = ipVertical;
  bool IntelliZoom = true;
  bool HintShowSizing = false;
  bool HintShowCells = false, HintShowLargeText = false, HTMLHint = false, AnchorHint = false;
  TRizOzevIziv* OfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TRizOzevIziv* v) { FOfficeHint->Assign(v); }
  TBalloonSettings* Balloon() const { return FBalloon.get(); }
  TDragDropSettings* DragDropSettings() const { return FDragDropSettings.get(); }
  void SetBalloonSettings(TBalloonSettings* v) { FBalloon->Assign(v); }
  virtual void GetCellHint(int aCol, int aRow, AnsiString& hint, WideString& wideHint);
  void ShowHintProc(AnsiString& hintStr, bool& canShow, host::THintInfo& hintInfo);
  // The balloon's title, text and icon for the cell under the mouse, as the
  // tooltip asks for them; the text is also kept in FBalloonText.
  void BalloonInfo(int x, int y, AnsiString& title, AnsiString& text, int& icon);
  void BalloonInit();
  void BalloonDone();
  void BalloonChange(host::TObject* sender);
  // The balloon window while balloons are on; null before.
  host::TToolTipWindow* BalloonTip() const { return FBalloonTip; }
  // The sizing hint window, while it shows.
  THTMLHintWindow* SizingHintWindow() const { return FScrollHintShownBySizing ? FHintWindow : nullptr; }
  TCanClickCellEvent OnCanClickCell;
  TClickCellEvent OnRightClickCell;
  TAnchorClickEvent OnAnchorClick;
  TAnchorEvent OnAnchorEnter, OnAnchorExit;
  TAnchorHintEvent OnAnchorHint;
  TSizingEvent OnColumnSizing, OnRowSizing;
  TCanSortEvent OnCanSort;
  TClickSortEvent OnClickSort;
  TOleDragDropEvent OnOleDrag;
  TOleDragStartEvent OnOleDragStart;
  TGridWideHintEvent OnGridWideHint;
  TOfficeHintEvent OnOfficeHint;
  TGridBalloonEvent OnCellBalloon;
  TDropDownButtonClickEvent OnDropDownHeaderButtonClick, OnDropDownFooterButtonClick;
  host::TGridCoord FHintCell{-1, -1};
  host::TGridCoord FBalloonCell{0, 0};
  AnsiString FBalloonText;
  int FCursorZone = 0;
  host::TPoint FMouseDownPos{0, 0};
  host::TPoint FCellPressOffset{0, 0};
  host::TPoint FSizeGrabOffset{0, 0};
  int FPressLeftCol = 0, FPressTopRow = 0;
  int FMoveFrom = -1, FSelectAnchor = -1;
  bool FLeftDown = false, FDragMayStart = false, FNoSortOnUp = false;
  bool FUnselectOnUp = false, FDisjunctCleared = false;
  host::TGridCoord FDblClickCell{-1, -1};
  AnsiString FLastAnchor;
  int FWheelMsg = static_cast<int>(host::WM_MOUSEWHEEL), FWheelLines = WheelLinesPerNotch;

protected:
  void WndProc(host::TMessage& m) override;
  void WMLButtonDblClk(host::TMessage& m) override;
  void WMRButtonDown(host::TMessage& m) override;
  void WMRButtonUp(host::TMessage& m) override;
  void WMSetCursor(host::TMessage& m) override;
  void CMHintShow(host::TMessage& m) override;
  bool DoMouseWheelDown(host::TShiftState shift, TPoint mousePos) override;
  bool DoMouseWheelUp(host::TShiftState shift, TPoint mousePos) override;
  bool HostWheel(bool down, host::TShiftState shift, TPoint mousePos);
  // The steps of a press and a release around the host's (zurivivclick.cpp).
  bool PressCell(int aCol, int aRow, int x, int y, host::TShiftState shift);
  bool PressFixedSelect(int aCol, int aRow, host::TShiftState shift, TGridRect s0);
  bool PressLink(int aCol, int aRow, int x, int y);
  void PressDisjunct(int aCol, int aRow, host::TShiftState shift);
  void ReleaseDisjunct(int aCol, int aRow);
  void ReleaseSort(int aCol, int aRow, int x, int y, host::TShiftState shift);
  // The sort a header click asks for on real column aCol (zurivivheadersort.cpp).
  void SortOnHeaderClick(int aCol, host::TShiftState shift);
  void FollowLink(const AnsiString& anchor);
  // The link under a point of a cell; empty when there is none.
  AnsiString AnchorAt(int aCol, int aRow, int x, int y);
  // >>> where a cell's text goes, for the painter and the mouse alike (zurivivmarkupplace.cpp)
  // The room the painter gives a cell's text inside the rectangle
  // DrawGridCell is handed, with what it keeps free around it.
  struct TCellTextRoom {
    int Indicator = 0;             // the row indicator's width, on the left
    int EditorButton = 0;          // shown without editing: 1 a combo's drop button, 2 spin buttons
    TRect Inner{};                 // the cell less the indicator and the editor button
    bool FilterButton = false;     // the header's filter button, drawn against FilterRoom
    TRect FilterRoom{};
    TRect Text{};                  // where the text itself goes
  };
  TCellTextRoom CellTextRoom(int aCol, int aRow, TRect rect, bool fixed, bool graphic, const TGraphicDetails& gd);
  int RowIndicatorWidth(int realCol, int aRow);
  // The fixed cells' gradient looks (PaintFixedLook) and the room a hovered
  // header's look leaves its text (zurivivborders.cpp).
  bool GradientFixedLook() const;
  TRect HoverLookRoom(TRect r) const;
  // The cell's look as its text is drawn: brush and font on the canvas (the
  // zoom included), alignments and wrapping in look.
  void ResolveTextLook(host::TCanvas* canvas, int aCol, int aRow, TGridDrawState& st, TCellLook& look,
                       TColor& colorTo, TColor& mirror, TColor& mirrorTo, TCellGradientDirection& gd);
  // What lies under (x, y) in a cell's markup, laid out where and as the
  // painter draws it. Ident, when set on entry, asks for that control's
  // bounds instead. Origin is the markup's top-left corner, the point a held
  // button's press is kept relative to.
  struct TMarkupHit {
    AnsiString Anchor, Title, Ident, Value, Kind;
    TRect ControlRect{};
    TPoint Origin{};
  };
  void MarkupHitAt(int aCol, int aRow, const AnsiString& text, int x, int y, TMarkupHit& hit);
  // <<< where a cell's text goes
  bool InCellEdgeZone(int aCol, int aRow, int x) const;
  // The header's filter button and its list (zurivivfilterdrop.cpp).
  // Whether real column aCol has filter values, reading its rows only where
  // the answer depends on them.
  bool ColumnHasFilter(int aCol);
  bool ShowsFilterButton(int aCol, int aRow);
  void PaintFilterButton(host::TCanvas* canvas, TRect t);
  // A release opens the list of the button under it, or closes an open one.
  void ReleaseFilterDropDown(int x, int y);
  // The steps of a move (zurivivmove.cpp).
  void MoveSelectFromFixed(int aCol, int aRow, int x, int y);
  void MoveDragStart(int aCol, int aRow, int x, int y);
  void MoveCursorZone(int aCol, int aRow, int x, int y);
  void MoveLinks(int aCol, int aRow, int x, int y);
  void MoveHints(int aCol, int aRow);
  void MoveSizingEvents(int x, int y);
  void ShowSizingHint(const AnsiString& text, host::TPoint at);
  void HideSizingHint();
  // The wheel and panning (zurivivwheel.cpp).
  bool WheelMessage(host::TMessage& m, TGridRect s0);
  void PanStep(TGridRect s0);
  void PanStart(host::TMessage& m);
  void PanEnd();
  bool FPanning = false;
  host::TPoint FPanOrigin{0, 0};
  host::UINT_PTR FPanTimer = 0;
  host::TCursor FPanOldCursor = host::crDefault;
  host::TCursor FPanCursor = host::crSizeAll;
  // Set while the wheel message the grid already stepped goes on to the
  // host: its wheel methods then answer without a second step.
  bool FWheelStepTaken = false;
  // The balloon: shown after the initial delay over a cell, hidden after
  // the auto-hide delay or when the mouse leaves that cell.
  static constexpr host::UINT_PTR BalloonShowTimerId = 998, BalloonHideTimerId = 997;
  static constexpr int BalloonDefaultInitial = 500, BalloonDefaultAutoHide = 5000;
  host::TToolTipWindow* FBalloonTip = nullptr;
  host::TGridCoord FBalloonArmed{-1, -1};
  void BalloonArm(int aCol, int aRow);
  void BalloonShowNow();
  void BalloonPop();
  THTMLHintWindow* FHintWindow = nullptr;
  bool FScrollHintShownBySizing = false;
  std::unique_ptr<TRizOzevIziv> FOfficeHint = std::make_unique<TRizOzevIziv>();
  std::unique_ptr<TBalloonSettings> FBalloon = std::make_unique<TBalloonSettings>();
  std::unique_ptr<TDragDropSettings> FDragDropSettings = std::make_unique<TDragDropSettings>(this);

public:
  // ---- drag and drop (zurivivdnd.cpp, over griddnd.h and lgrdd.h) ----
  using TOleDroppedEvent = std::function<void(host::TObject* sender, TGridRect aRect)>;
  using TOleDragOverEvent = std::function<void(host::TObject* sender, int aRow, int aCol, bool& allow)>;
  using TOleDropColEvent = std::function<void(host::TObject* sender, int aRow, int aCol, int dropCol)>;
  using TOleDropFileEvent =
      std::function<void(host::TObject* sender, int aRow, int aCol, const AnsiString& fileName, bool& allow)>;
  using TOleDropURLEvent =
      std::function<void(host::TObject* sender, int aRow, int aCol, const AnsiString& url, bool& allow)>;
  using TOleDragStopEvent = std::function<void(host::TObject* sender, int oleEffect)>;
  TOleDragDropEvent OnOleDrop;
  TOleDroppedEvent OnOleDropped;
  TOleDragOverEvent OnOleDragOver;
  TOleDropColEvent OnOleDropCol;
  TOleDropFileEvent OnOleDropFile;
  TOleDropURLEvent OnOleDropURL;
  TOleDragStopEvent OnOleDragStop;
  TGridDropTarget* OleTarget() const { return FOleTarget.Get(); }
  bool OleTargetRegistered() const { return FOleTargetRegistered; }

private:
  friend class TDragDropSettings;
  friend class TGridDropTarget;
  friend class TGridDropSource;
  // The drag of cells or of a column that a move past the threshold starts;
  // runs until the drop and then takes the moved cells away.
  void OleDragRun(int aRow, int realCol, int x, int y);
  void OleRegisterTarget(bool on);
  // The cell under a screen point, (-1, -1) outside the cells.
  void OleCellAt(host::TPoint pt, int& aCol, int& aRow);
  void OleFirePasted(TGridRect r);
  // Whether dropped text would be pasted at all (the paste's own rule).
  bool OleTextTaken() const;
  TGridRect FOleDragRect{};
  host::TComPtr<TGridDropTarget> FOleTarget;
  bool FOleTargetRegistered = false;
  // The markers beside the place a drop would land and the floating header
  // of a column drag (zurivivdndmarks.cpp): popup windows in screen
  // coordinates, made when first shown.
  TArrowWindow* FArrows[4] = {};
  host::TColor FArrowColor = 0x00FF00;   // for the arrows not made yet
  TPopupButton* FPopupButton = nullptr;
  TArrowWindow* OleArrow(TArrowDirection dir);
public:
  // The arrows' colour: the first arrow's, and setting it colours all four.
  host::TColor GetArrowColor() const;
  void SetArrowColor(host::TColor c);
private:
  void OleShowArrow(TArrowDirection dir, host::TPoint screenAt);
  void OleHideArrows(std::initializer_list<TArrowDirection> dirs);
  void OleShowDragMarkers(int aCol, int aRow, bool allow, bool column);
  void OleShowColumnButton(int realCol, int aRow, host::TPoint screenAt);
  void OleFollowCursor();
  void OleHidePopupButton();
  void OleDropEnded() { OleHideArrows({arrLeft, arrDown}), OleHidePopupButton(); }
  // The drop target takes the accept flags as they are now.
  void OleTakeAcceptFlags();
  // ---- end of drag and drop ----

public:
  // ---- printing and print preview (zurivivprint.cpp, over gridprint.h) ----
  void Print();
  void PrintSelection();
  void PrintRect(host::TGridRect aRect);
  void PrintSelectedRows();
  void PrintSelectedCols();
  void PrintPreview(host::TCanvas* canvas, TRect displayRect);
  void PrintPreviewRect(host::TCanvas* canvas, TRect displayRect, host::TGridRect aRect);
  void PrintPreviewSelection(host::TCanvas* canvas, TRect displayRect);
  void PrintPreviewSelectedRows(host::TCanvas* canvas, TRect displayRect);
  void PrintPreviewSelectedCols(host::TCanvas* canvas, TRect displayRect);
  void PrintDraw(host::TCanvas* canvas, TRect displayRect);
  void PrintDrawRect(host::TCanvas* canvas, TRect displayRect, host::TGridRect aRect);
  void SetPreviewPage(int page);
  int BuildPages(host::TCanvas* canvas, TPrintMethod printMethod, bool selectedOnly, int nrOfPages);
  // EZurIvivError "Columns is not in valid range" outside the grid's columns.
  int GetPrintColWidth(int aCol);
  int GetPrintColOffset(int aCol);
  int PrintPageCount();
  int MapFontHeight(int points);
  int MapFontSize(int height) { return TGridPrinter::MapFontSize(height); }
  TGridPrintStartEvent OnPrintStart;
  TGridPrintPageEvent OnPrintPage;
  TGridPrintPageDoneEvent OnPrintPageDone;
  TGridPrintCancelEvent OnPrintCancel;
  TGridPrintNewPageEvent OnPrintNewPage;
  TGridPrintColumnWidthEvent OnPrintSetColumnWidth;
  TGridPrintRowHeightEvent OnPrintSetRowHeight;
  TDoFitToPageEvent OnFitToPage;

private:
  friend class TGridPrintCells;
  void PrivatePrintRect(host::TGridRect aRect, bool selectedOnly);
  void PrivatePrintPreviewRect(host::TCanvas* canvas, TRect displayRect, host::TGridRect aRect, bool selectedOnly);
  // The page builder over this grid, made on first use; the events are
  // handed over before each job.
  TGridPrinter& GridPrinter();
  std::unique_ptr<IPrintCells> FPrintCells;
  TPrintEvents FPrintEvents;
  std::unique_ptr<TGridPrinter> FGridPrinter;
};

// The grid's cells as its collaborators see them (cellstore.h): a view made
// where a published method hands its work to a collaborator, over the
// grid's own store and hidden rows (zurivivcellstore.cpp).
class TGridCellStore final : public ICellStore {
public:
  explicit TGridCellStore(TZidAdorezErav& grid) : FGrid(grid) {}
  int ColCount() const override { return FGrid.TotalColCount(); }
  int RowCount() const override { return FGrid.RowCount(); }
  int TotalRowCount() const override { return FGrid.TotalRowCount(); }
  int FixedRows() const override { return FGrid.FixedRows(); }
  int FixedCols() const override { return FGrid.FixedCols(); }
  int FixedFooters() const override { return FGrid.FixedFooters(); }
  int FixedRightCols() const override { return FGrid.FixedRightCols(); }
  bool IsHiddenRow(int row) const override { return FGrid.IsHiddenRow(row); }
  int RealToDispl(int row) const override { return FGrid.RemapRow(row); }
  int DisplToReal(int displRow) const override { return FGrid.RemapRowInv(displRow); }
  const AnsiString& CellText(int col, int row) const override;
  void SetCellText(int col, int row, const AnsiString& text) override;
  host::TObject* CellObject(int col, int row) const override { return FGrid.GetObjectsEx(col, row); }
  void SetCellObject(int col, int row, host::TObject* obj) override { FGrid.SetObjectsEx(col, row, obj); }
  TPoint BaseCell(int col, int row) const override;
  TPoint CellSpan(int col, int row) const override;
  int NodeSpan(int row) const override;
  bool NodeContracted(int row) const override;
  int NodeLevel(int row) const override;
  bool IsSummaryRow(int row) const override;
  void CellsChanged(TRect r) override { FGrid.CellsChanged(r); }

private:
  // The node or summary mark of a row, hidden or not; null for none.
  const TCellGraphic* Mark(int row) const;
  TZidAdorezErav& FGrid;
};

// A cell coordinate from its column and row.
inline host::TGridCoord GridCoord(int X, int Y) { return host::TGridCoord{X, Y}; }

}  // namespace grid
