// The host grid: TCustomGrid (cells laid out in rows and columns, fixed rows
// and columns, scrolling, a current cell and a selection, keyboard and mouse,
// sizing and moving of rows and columns, an inplace editor), TDrawGrid (the
// owner draws each cell) and TStringGrid (a text and an object per cell).
//
// Geometry lives in prefix-sum trees (GridStore.h): where a cell lies, which
// cell is under a point and how far the grid can scroll are logarithmic in the
// number of rows, and a repaint only visits the rows on the screen.
#pragma once
#include <functional>
#include <memory>
#include <unordered_map>

#include "host/forms/Controls.h"
#include "host/forms/GridStore.h"
#include "host/forms/StdCtrls.h"

namespace host {

class TInplaceEdit;

HOST_EXCEPTION(EInvalidGridOperation, Exception);

enum TGridOption : unsigned {
  goFixedVertLine = 1u << 0, goFixedHorzLine = 1u << 1, goVertLine = 1u << 2, goHorzLine = 1u << 3,
  goRangeSelect = 1u << 4, goDrawFocusSelected = 1u << 5, goRowSizing = 1u << 6,
  goColSizing = 1u << 7, goRowMoving = 1u << 8, goColMoving = 1u << 9, goEditing = 1u << 10,
  goTabs = 1u << 11, goRowSelect = 1u << 12, goAlwaysShowEditor = 1u << 13,
  goThumbTracking = 1u << 14,
};
using TGridOptions = unsigned;

enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

struct TGridCoord {
  int X = 0, Y = 0;
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

class TCustomGrid;

using TDrawCellEvent =
    std::function<void(TObject* sender, int aCol, int aRow, TRect rect, TGridDrawState state)>;
using TSelectCellEvent = std::function<void(TObject* sender, int aCol, int aRow, bool& canSelect)>;
using TGetEditEvent = std::function<void(TObject* sender, int aCol, int aRow, AnsiString& value)>;
using TSetEditEvent = std::function<void(TObject* sender, int aCol, int aRow, const AnsiString& value)>;
using TMovedEvent = std::function<void(TObject* sender, int fromIndex, int toIndex)>;

class TCustomGrid : public TCustomControl {
public:
  explicit TCustomGrid(TComponent* owner);
  ~TCustomGrid() override;

  // ---- dimensions ----
  int ColCount() const { return FColCount; }
  void SetColCount(int v);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int v);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int v);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int v);
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int v);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int v);
  int ColWidths(int i) const;
  void SetColWidths(int i, int v);
  int RowHeights(int i) const;
  void SetRowHeights(int i, int v);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int v);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions v);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor c);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool v) { FDefaultDrawing = v; Invalidate(); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle v);
  // Sums of all widths (heights), grid lines included.
  int GridWidth() const;
  int GridHeight() const;

  // ---- position ----
  int Col() const { return FCurrent.X; }
  void SetCol(int v);
  int Row() const { return FCurrent.Y; }
  void SetRow(int v);
  int LeftCol() const { return FTopLeft.X; }
  void SetLeftCol(int v);
  int TopRow() const { return FTopLeft.Y; }
  void SetTopRow(int v);
  int VisibleColCount() const;
  int VisibleRowCount() const;
  TGridRect Selection() const;
  void SetSelection(const TGridRect& r);
  TRect CellRect(int aCol, int aRow) const;
  void MouseToCell(int x, int y, int& aCol, int& aRow) const;
  TGridCoord MouseCoord(int x, int y) const;
  bool EditorMode() const { return FEditorMode; }
  void SetEditorMode(bool v);
  TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
  TGridState GridState() const { return FGridState; }
  // Makes a cell current as a user's move would (selection, scrolling, OnClick).
  void FocusCell(int aCol, int aRow, bool moveAnchor);

  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;
  TNotifyEvent OnTopLeftChanged;

  // Rows and columns of the geometry, moved without asking anyone (the
  // owner of the cell store moves the cells).
  void InsertGridRows(int at, int count);
  void DeleteGridRows(int at, int count);
  void InsertGridCols(int at, int count, int width);
  void DeleteGridCols(int at, int count);
  // The geometry was rebuilt by the caller (row sizes assigned in one go):
  // take the new count and keep positions inside it.
  void RowsRebuilt();

  // Public so that New<T>() can run the second construction step.
  void Create() override;

protected:
  friend class TInplaceEdit;
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Paint() override;

  // ---- hooks ----
  virtual void DrawCell(int aCol, int aRow, TRect rect, TGridDrawState state);
  virtual bool SelectCell(int aCol, int aRow);
  virtual void SizeChanged(int oldColCount, int oldRowCount);
  virtual void TopLeftChanged();
  // The height at the bottom of the client area that a bar of the grid's
  // own covers (a search bar): rows are counted, scrolled into view and
  // scrolled to the end above it, so none is left hidden under the bar.
  virtual int CoveredBottom() const { return 0; }
  int RowsClientHeight() const { return ClientHeight() - CoveredBottom(); }
  virtual bool CanEditAcceptKey(char key) { (void)key; return true; }
  virtual bool CanGridAcceptKey(WORD key, TShiftState shift) { (void)key; (void)shift; return true; }
  virtual bool CanEditModify() { return true; }
  virtual bool CanEditShow();
  virtual AnsiString GetEditText(int aCol, int aRow);
  virtual void SetEditText(int aCol, int aRow, const AnsiString& value);
  virtual AnsiString GetEditMask(int aCol, int aRow);
  virtual int GetEditLimit() { return 0; }
  virtual TInplaceEdit* CreateEditor();
  virtual void ColumnMoved(int fromIndex, int toIndex);
  virtual void RowMoved(int fromIndex, int toIndex);
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual void CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos,
                               int& sizingOfs);
  virtual bool DoMouseWheelDown(TShiftState shift, TPoint mousePos);
  virtual bool DoMouseWheelUp(TShiftState shift, TPoint mousePos);
  virtual void ChangeScale(int m, int d);

  // ---- operations for descendants ----
  void MoveColRow(int aCol, int aRow, bool moveAnchor, bool show);
  void MoveColumn(int fromIndex, int toIndex);
  void MoveRow(int fromIndex, int toIndex);
  void DeleteColumn(int aCol);
  void DeleteRow(int aRow);
  // Virtual so that a grid whose cells span others invalidates the whole span.
  virtual void InvalidateCell(int aCol, int aRow);
  void InvalidateCol(int aCol);
  void InvalidateRow(int aRow);
  void InvalidateGrid() { Invalidate(); }
  void InvalidateEditor();
  void ShowEditor();
  void HideEditor();
  void ShowEditorChar(char ch);
  void UpdateEdit();
  void UpdateText();
  void ScrollBarsChanged() { UpdateScrollBars(); }
  // Virtual: a descendant may put its bars on a scale of its own.
  virtual void UpdateScrollBars();
  // The first row/column that can be at the top/left with the grid scrolled
  // to its end.
  int MaxTopRow() const;
  int MaxLeftCol() const;

  // ---- input ----
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void DoExit() override;

  void WMGetDlgCode(TMessage& m) override;
  void WMHScroll(TMessage& m) override;
  void WMVScroll(TMessage& m) override;
  void WMSize(TMessage& m) override;
  void WMSetCursor(TMessage& m) override;
  void WMSetFocus(TMessage& m) override;
  void WMKillFocus(TMessage& m) override;
  void WMChar(TMessage& m) override;
  void WMLButtonDblClk(TMessage& m) override;
  void WMEraseBkgnd(TMessage& m) override;

  // Pixel offset of the left (top) edge of a non-fixed column (row) from the
  // grid's left (top) edge when the grid is scrolled to LeftCol (TopRow).
  int ColLeft(int aCol) const;
  int RowTop(int aRow) const;
  int FixedColsWidth_() const { return static_cast<int>(FColW.Prefix(FFixedCols)); }
  int FixedRowsHeight_() const { return static_cast<int>(FRowH.Prefix(FFixedRows)); }
  // Last column (row) that shows at least one pixel.
  int LastVisibleCol() const;
  int LastVisibleRow() const;

  TSizeTree FColW, FRowH;
  int FColCount = 5, FRowCount = 5, FFixedCols = 1, FFixedRows = 1;
  int FDefaultColWidth = 64, FDefaultRowHeight = 24;
  int FGridLineWidth = 1;
  TGridOptions FOptions = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                          goRangeSelect;
  TColor FFixedColor = static_cast<TColor>(0x8000000F);
  bool FDefaultDrawing = true;
  TScrollStyle FScrollBars = ssBoth;
  TGridCoord FCurrent{1, 1}, FAnchor{1, 1}, FTopLeft{1, 1};
  TInplaceEdit* FInplaceEdit = nullptr;
  bool FEditorMode = false;
  bool FCanEditModify = true;
  TGridState FGridState = gsNormal;
  int FSizingIndex = -1, FSizingPos = 0, FSizingOfs = 0;
  int FMoveIndex = -1, FMovePos = -1;
  TGridCoord FHitTest;

private:
  void ClampInView(TGridCoord coord);
  void MoveAnchor(TGridCoord coord);
  void MoveCurrent(int aCol, int aRow, bool moveAnchor, bool show);
  void MoveTopLeft(int aLeft, int aTop);
  void SizeGeometry(int newCols, int newRows);
  void InvalidateRectGrid(const TGridRect& r);
  void ScrollAxis(bool vert, int code, int pos);
};

class TDrawGrid : public TCustomGrid {
public:
  explicit TDrawGrid(TComponent* owner) : TCustomGrid(owner) {}
  TRect CellRect(int aCol, int aRow) const { return TCustomGrid::CellRect(aCol, aRow); }
  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TGetEditEvent OnGetEditMask;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;
protected:
  void DrawCell(int aCol, int aRow, TRect rect, TGridDrawState state) override;
  bool SelectCell(int aCol, int aRow) override;
  AnsiString GetEditMask(int aCol, int aRow) override;
  AnsiString GetEditText(int aCol, int aRow) override;
  void SetEditText(int aCol, int aRow, const AnsiString& value) override;
  void ColumnMoved(int fromIndex, int toIndex) override;
  void RowMoved(int fromIndex, int toIndex) override;
  void TopLeftChanged() override;
};

class TStringGrid;

// Rows[i] and Cols[i] of a string grid: a string list that reads and writes
// the grid's cells in place.
class TStringGridStrings : public TStrings {
public:
  TStringGridStrings(TStringGrid* grid, int index, bool isRow)
      : FGrid(grid), FIndex(index), FIsRow(isRow) {}
  int Count() const override;
  AnsiString Get(int i) const override;
  void Put(int i, const AnsiString& s) override;
  TObject* GetObject(int i) const override;
  void PutObject(int i, TObject* obj) override;
  void Insert(int i, const AnsiString& s) override;   // EInvalidOperation: a grid line has no gaps
  void Delete(int i) override;                        // likewise
  void Clear() override;                              // empties every cell of the line
  int Add(const AnsiString& s) override;              // the first empty cell
  void Assign(TPersistent* source) override;
private:
  TStringGrid* FGrid;
  int FIndex;
  bool FIsRow;
};

class TStringGrid : public TDrawGrid {
public:
  explicit TStringGrid(TComponent* owner) : TDrawGrid(owner) {}
  ~TStringGrid() override;
  // Past the counts a cell reads as empty: a lowered RowCount keeps its texts
  // and gives them back when it is raised again.
  const AnsiString& Cells(int aCol, int aRow) const { return FStore.GetText(aCol, aRow); }
  void SetCells(int aCol, int aRow, const AnsiString& value);
  TObject* Objects(int aCol, int aRow) const { return FStore.GetObject(aCol, aRow); }
  void SetObjects(int aCol, int aRow, TObject* obj);
  TStrings* Rows(int aRow);
  TStrings* Cols(int aCol);
  void SetRows(int aRow, TStrings* value);
  void SetCols(int aCol, TStrings* value);
  TCellStore& Store() { return FStore; }
protected:
  void DrawCell(int aCol, int aRow, TRect rect, TGridDrawState state) override;
  AnsiString GetEditText(int aCol, int aRow) override;
  void SetEditText(int aCol, int aRow, const AnsiString& value) override;
  void ColumnMoved(int fromIndex, int toIndex) override;
  void RowMoved(int fromIndex, int toIndex) override;
  void SizeChanged(int oldColCount, int oldRowCount) override;
  TCellStore FStore;
private:
  std::unordered_map<int, std::unique_ptr<TStringGridStrings>> FRowViews, FColViews;
};

}  // namespace host
