// The layer between the host string grid and the grid component: a property
// object per cell when first needed, merged cells with one base cell, the
// display-text hooks every reader goes through, and the painting of each
// cell's background, selection look and grid lines before its content.
#pragma once
#include <functional>

#include "controls/grid/cellprops.h"
#include "controls/grid/gridtypes.h"
#include "controls/grid/undoredo.h"
#include "host/forms/Graphics.h"
#include "host/forms/Grids.h"

namespace grid {

using host::TGridRect;
using host::TGridDrawState;

class TBaseGrid;
using TZurIvivUndoRedoEvent = std::function<void(host::TObject* sender, TBaseGrid* grid, int aCol, int aRow,
                                                 AnsiString& origValue, AnsiString& newValue)>;

// The undo/redo component: the grid tells it of every change made on the
// user's behalf; Undo and Redo put the texts back (the list is
// undoredo.h's).
class TZurIvivUndoRedo : public host::TComponent {
public:
  using TComponent::TComponent;
  TBaseGrid* Grid = nullptr;   // the grid it acts on
  // A change made on the user's behalf, old text first.
  virtual void RegisterChange(int aCol, int aRow, const AnsiString& oldText, const AnsiString& newText) {
    FItems.RegisterChange(aCol, aRow, oldText, newText);
  }
  virtual void StartSequence() { FItems.StartSequence(); }
  virtual void StopSequence() { FItems.StopSequence(); }
  void Undo();
  void Redo();
  bool CanUndo() const { return FItems.CanUndo(); }
  bool CanRedo() const { return FItems.CanRedo(); }
  void Reset() { FItems.Reset(); }
  int GetMaxLevel() const { return FItems.MaxLevel; }
  void SetMaxLevel(int v) { FItems.MaxLevel = v; }
  int Level() const { return FItems.Level; }
  const std::vector<TUndoRedoItem>& Items() const { return FItems.Items; }
  TZurIvivUndoRedoEvent OnUndo, OnRedo;

protected:
  void Notification(host::TComponent* comp, host::TOperation op) override;

private:
  // Puts text into the entry's cell and makes the cell current; fires
  // event first.
  void Apply(const TUndoRedoItem& e, const AnsiString& text, const TZurIvivUndoRedoEvent& event);
  TUndoRedoCollection FItems;
};

using TGetDisplTextEvent = std::function<void(host::TObject* sender, int aCol, int aRow, AnsiString& value)>;
using TGetDisplWideTextEvent =
    std::function<void(host::TObject* sender, int aCol, int aRow, WideString& value)>;

class TBaseGrid : public host::TStringGrid {
public:
  explicit TBaseGrid(host::TComponent* owner);
  ~TBaseGrid() override;
  void BeforeDestruction() override;

  // ---- cells ----
  AnsiString GetCellEx(int aCol, int aRow);
  void SetCellEx(int aCol, int aRow, const AnsiString& value);
  const AnsiString& GetGridCell(int aCol, int aRow) const { return FStore.GetText(aCol, aRow); }
  void SetGridCell(int aCol, int aRow, const AnsiString& value);
  host::TObject* GetGridObject(int aCol, int aRow) const { return FStore.GetObject(aCol, aRow); }
  void SetGridObject(int aCol, int aRow, host::TObject* obj);

  // ---- property objects ----
  bool HasCellProperties(int aCol, int aRow) const { return Props(aCol, aRow) != nullptr; }
  TCellProperties* GetCellProperties(int aCol, int aRow);
  void SetCellProperties(int aCol, int aRow, TCellProperties* value);
  host::TObject* GetObjectEx(int aCol, int aRow) const;
  void SetObjectEx(int aCol, int aRow, host::TObject* obj);
  host::TObject* GetGraphicObjectEx(int aCol, int aRow) const;
  void SetGraphicObjectEx(int aCol, int aRow, host::TObject* obj);
  static host::TObject* GetCPGraphicObject(TCellProperties* p) { return p ? p->FCellGraphic : nullptr; }
  void ClearPropCell(int aCol, int aRow);
  void ClearPropRect(int aCol1, int aRow1, int aCol2, int aRow2);
  void ClearPropRow(int aRow) { ClearPropRect(0, aRow, ColCount() - 1, aRow); }
  void ClearProps();
  void NilCell(int aCol, int aRow);
  void NilRow(int aRow);
  void NilCol(int aCol);
  void CopyRows(int toRow, int fromRow);
  void CopyCols(int toCol, int fromCol);

  // ---- merged cells ----
  virtual void MergeCells(int aCol, int aRow, int numCols, int numRows);
  virtual void SplitCells(int aCol, int aRow);
  TPoint BaseCell(int aCol, int aRow) const;
  bool IsBaseCell(int aCol, int aRow) const;
  bool IsBaseCellEx(int aCol, int aRow, int& bCol, int& bRow) const;
  TPoint CellSpan(int aCol, int aRow) const;
  TPoint CellExt(int aCol, int aRow) const;
  TGridRect FullCell(int aCol, int aRow) const;
  bool IsMergedCell(int aCol, int aRow) const;
  bool IsMergedNonBaseCell(int aCol, int aRow) const;
  bool IsXMergedCell(int aCol, int aRow) const;
  bool IsYMergedCell(int aCol, int aRow) const;
  int MinRowSpan(int aRow) const;
  int MaxRowSpan(int aRow) const;
  bool RowSpanIdentical(int aRow1, int aRow2) const;
  bool ColSpanIdentical(int aCol1, int aCol2) const;

  // ---- geometry ----
  TRect GetCellRect(int aCol, int aRow) const;
  TRect CellRect(int aCol, int aRow) const;
  void InvalidateCell(int aCol, int aRow) override;
  TPoint CellSize(int aCol, int aRow) const;
  int FixedColsWidth() const { return FixedColsWidth_(); }
  int FixedRowsHeight() const { return FixedRowsHeight_(); }
  bool IsSelected(int aCol, int aRow) const;

  // ---- painting ----
  void RepaintCell(int aCol, int aRow);
  void RepaintFixedMergedCols();
  void RepaintFixedMergedRows();
  void SetGridOrientation(bool rightToLeft);

  // ---- settings ----
  int GridLineWidth() const { return FLineWidth; }
  void SetGridLineWidth(int v);
  TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor c);
  TColor GridFixedLineColor() const { return FGridFixedLineColor; }
  void SetGridFixedLineColor(TColor c);
  bool DefaultDrawing() const { return FOwnDefaultDrawing; }
  void SetDefaultDrawing(bool v);
  bool ActiveRowShow() const { return FActiveRowShow; }
  void SetActiveRowShow(bool v);
  TColor ActiveRowColor() const { return FActiveRowColor; }
  void SetActiveRowColor(TColor c);
  TGridSelectionStyle SelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(TGridSelectionStyle s);
  bool ShowSelection() const { return FShowSelection; }
  void SetShowSelection(bool v);
  TZurIvivUndoRedo* UndoRedo() const { return FUndoRedo; }
  void SetUndoRedo(TZurIvivUndoRedo* v);
  TGetDisplTextEvent OnGetDisplText;
  TGetDisplWideTextEvent OnGetDisplWideText;

  // Who frees the cell graphics (the cell kinds register it).
  static TCellGraphicFree CellGraphicFree;

  // The word wrap of cells without properties of their own.
  bool BaseWordWrap() const { return FBaseWordWrap; }
  // Cells of rows from this one on are read without the display-text
  // events (the grid sets it to RowCount whenever rows come or go).
  int DisplRowLimit() const { return FDisplRowLimit; }
  // The last row is a fixed footer.
  bool FixedLastRow() const { return FFixedLastRow; }
  void SetFixedLastRow(bool v) { FFixedLastRow = v; }
  // Whether any cell ever had a property object: a grid without one skips
  // every lookup of them.
  bool HasCellProps() const { return FHasCellProps; }
  // Whether a merged area may exist (never false while one does).
  bool MayHaveMerges() const { return FMergeCount > 0; }

  void Create() override;

protected:
  void Notification(host::TComponent* comp, host::TOperation op) override;
  void Paint() override;
  void DrawCell(int aCol, int aRow, TRect rect, TGridDrawState state) override;
  bool SelectCell(int aCol, int aRow) override;
  void KeyDown(host::WORD& key, host::TShiftState shift) override;
  bool DoMouseWheelDown(host::TShiftState shift, TPoint mousePos) override;
  bool DoMouseWheelUp(host::TShiftState shift, TPoint mousePos) override;
  void RepaintActiveRows(int oldRow);
  void TopLeftChanged() override;
  void ChangeScale(int m, int d) override;

  // ---- hooks the grid component overrides ----
  virtual bool IsFixed(int aCol, int aRow) { (void)aCol; (void)aRow; return false; }
  virtual int NodeIndent(int aRow) { (void)aRow; return 0; }
  virtual bool HasNodes() { return false; }
  virtual void DrawGridCell(host::TCanvas* canvas, int aCol, int aRow, TRect rect, TGridDrawState state);
  // The part of a cell's rectangle inside its grid lines, the one
  // DrawGridCell is handed.
  TRect CellContentRect(TRect rect, bool fixed) const;
  virtual void FloatFooterUpdate() {}
  // A cell above the fixed last row changed: the footer may sum it.
  virtual void FooterSourceChanged(int aCol) { (void)aCol; }
  virtual void GetDisplText(int aCol, int aRow, AnsiString& value);
  virtual void GetDisplWideText(int aCol, int aRow, WideString& value);
  virtual void GetDefaultProps(int aCol, int aRow, host::TFont* aFont, host::TBrush* aBrush,
                               TColor& aColorTo, TColor& aMirrorColor, TColor& aMirrorColorTo,
                               host::TAlignment& hAlign, TVAlignment& vAlign, bool& wordWrap,
                               TCellGradientDirection& gradientDirection);
  virtual void CellTextChange(int aCol, int aRow) { (void)aCol; (void)aRow; }
  virtual bool HasCustomCellBorder() { return false; }
  virtual void GetVisualProperties(int aCol, int aRow, TGridDrawState& state, bool print,
                                   bool select, bool remap, host::TBrush* aBrush, TColor& aColorTo,
                                   TColor& aMirrorColor, TColor& aMirrorColorTo, host::TFont* aFont,
                                   host::TAlignment& hAlign, TVAlignment& vAlign, bool& wordWrap,
                                   TCellGradientDirection& gradientDirection);
  virtual int DisplColIndex(int aCol) { return aCol; }

  TCellProperties* Props(int aCol, int aRow) const {
    return static_cast<TCellProperties*>(FStore.GetObject(aCol, aRow));
  }
  void SelectBaseCell();
  void SetBaseWordWrap(bool v) { FBaseWordWrap = v; }
  void SetDisplRowLimit(int v) { FDisplRowLimit = v; }

  int FLineWidth = 1;
  TColor FGridLineColor = host::clSilver;
  TColor FGridFixedLineColor = host::clGray;
  bool FOwnDefaultDrawing = false;
  bool FActiveRowShow = false;
  TColor FActiveRowColor = host::clInfoBk;
  TGridSelectionStyle FSelectionStyle = ssDefault;
  bool FShowSelection = true;
  TZurIvivUndoRedo* FUndoRedo = nullptr;

private:
  friend class TCellProperties;   // a new property object marks the grid as having one
  friend class TZurIvivUndoRedo;  // maps an entry's real column to the displayed one
  bool FBaseWordWrap = true;
  int FPaintCycle = 1;             // stamps merged cells already painted in this paint
  int FMergeCount = 0;
  int FDisplRowLimit = 0;
  bool FFixedLastRow = false;
  bool FHasCellProps = false;
};

}  // namespace grid
