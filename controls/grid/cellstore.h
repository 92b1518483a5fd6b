// The grid's cells as one narrow interface: what the grid's collaborators
// (readers and writers, sorting, filtering, finding, undo, the grouping
// planner, the column statistics) read and write, without the grid class.
// The grid implements it once (TGridCellStore, zuriviv.h); TPlainCellStore
// below is a plain in-memory implementation for tests and fuzzers.
//
// Indexes: columns are real (hidden columns included, before any is
// moved); rows are real (hidden rows included) unless a name says
// "displayed". RealToDispl and DisplToReal cross between the two, as the
// grid's RemapRow and RemapRowInv do.
#pragma once
#include <vector>

#include "controls/grid/gridtypes.h"
#include "controls/grid/indexmaps.h"
#include "host/rtl/classes.h"

namespace grid {

// The text a store answers for a cell it does not hold: one empty string
// for every store, so a reference to it stays valid.
const AnsiString& NoCellText();

class ICellStore {
public:
  virtual ~ICellStore() = default;

  // ---- counts ----
  // Every column, hidden ones included.
  virtual int ColCount() const = 0;
  // The displayed rows; TotalRowCount adds the hidden ones.
  virtual int RowCount() const = 0;
  virtual int TotalRowCount() const = 0;
  virtual int FixedRows() const = 0;
  virtual int FixedCols() const = 0;
  // Rows at the bottom (columns at the right) that are fixed.
  virtual int FixedFooters() const = 0;
  virtual int FixedRightCols() const = 0;

  // ---- hidden rows ----
  virtual bool IsHiddenRow(int row) const = 0;
  // A hidden row maps to the displayed row that follows it.
  virtual int RealToDispl(int row) const = 0;
  virtual int DisplToReal(int displRow) const = 0;

  // ---- cells ----
  // The stored text, before any display hook; empty outside the cells. The
  // reference holds until the next change of the store.
  virtual const AnsiString& CellText(int col, int row) const = 0;
  virtual void SetCellText(int col, int row, const AnsiString& text) = 0;
  // The user's object of a cell (not owned by the store).
  virtual host::TObject* CellObject(int col, int row) const = 0;
  virtual void SetCellObject(int col, int row, host::TObject* obj) = 0;

  // ---- merged areas (a hidden row lies in none) ----
  // The top-left cell of the area a cell lies in; the cell itself when it
  // lies in none.
  virtual TPoint BaseCell(int col, int row) const = 0;
  // The extra columns and rows an area spans beyond its base cell; (0, 0)
  // for a cell in no area.
  virtual TPoint CellSpan(int col, int row) const = 0;

  // ---- nodes of the row tree ----
  // The rows a node spans, its own row included (counted among all rows:
  // a contracted node's hidden rows count); -1 when the row holds no node,
  // as the grid's GetNodeSpan says.
  virtual int NodeSpan(int row) const = 0;
  virtual bool NodeContracted(int row) const = 0;
  // How many nodes' spans the row lies in (a node's row lies in its own).
  virtual int NodeLevel(int row) const = 0;
  // The summary row that closes a group.
  virtual bool IsSummaryRow(int row) const = 0;

  // ---- the change notice ----
  // Cells changed in r (columns and rows as displayed, as the grid's
  // OnCellsChanged reports them).
  virtual void CellsChanged(TRect r) = 0;
};

// All cells in memory: a row per real row with its texts, objects and node
// marks, the hidden rows in the same index maps the grid keeps, merged areas
// as a list. Nothing here paints or owns a window.
class TPlainCellStore : public ICellStore {
public:
  TPlainCellStore(int cols, int rows) { SetSize(cols, rows); }
  // Every row, hidden ones included; cells past the new size go.
  void SetSize(int cols, int rows);
  void SetFixed(int rows, int cols, int footers = 0, int rightCols = 0) {
    FFixedRows = rows;
    FFixedCols = cols;
    FFixedFooters = footers;
    FFixedRightCols = rightCols;
  }
  void HideRow(int row);
  void Merge(int col, int row, int spanX, int spanY) { FAreas.push_back({col, row, spanX, spanY}); }
  // A node mark as the grid keeps it; the levels of the rows it spans are
  // the caller's (SetNodeLevel), as a stored grid brings its own; a span
  // of -1 takes the mark away.
  void SetNode(int row, int span, bool contracted = false);
  void SetSummary(int row, bool summary = true) { At(row).Summary = summary; }
  void SetNodeLevel(int row, int level) { At(row).Level = level; }
  // Every notice, in order.
  std::vector<TRect> Changes;

  int ColCount() const override { return FCols; }
  int RowCount() const override { return TotalRowCount() - FHidden.Count(); }
  int TotalRowCount() const override { return static_cast<int>(FRows.size()); }
  int FixedRows() const override { return FFixedRows; }
  int FixedCols() const override { return FFixedCols; }
  int FixedFooters() const override { return FFixedFooters; }
  int FixedRightCols() const override { return FFixedRightCols; }
  bool IsHiddenRow(int row) const override { return FHidden.IsHidden(row); }
  int RealToDispl(int row) const override { return FHidden.RealToDispl(row); }
  int DisplToReal(int displRow) const override { return FHidden.DisplToReal(displRow); }
  const AnsiString& CellText(int col, int row) const override;
  void SetCellText(int col, int row, const AnsiString& text) override;
  host::TObject* CellObject(int col, int row) const override;
  void SetCellObject(int col, int row, host::TObject* obj) override;
  TPoint BaseCell(int col, int row) const override;
  TPoint CellSpan(int col, int row) const override;
  int NodeSpan(int row) const override { return In(row) ? FRows[static_cast<size_t>(row)].Span : -1; }
  bool NodeContracted(int row) const override { return In(row) && FRows[static_cast<size_t>(row)].Contracted; }
  int NodeLevel(int row) const override { return In(row) ? FRows[static_cast<size_t>(row)].Level : 0; }
  bool IsSummaryRow(int row) const override { return In(row) && FRows[static_cast<size_t>(row)].Summary; }
  void CellsChanged(TRect r) override { Changes.push_back(r); }

private:
  struct TRowCells {
    std::vector<AnsiString> Texts;
    std::vector<host::TObject*> Objects;
    int Span = -1, Level = 0;
    bool Contracted = false, Summary = false;
  };
  struct TArea { int Col, Row, SpanX, SpanY; };
  bool In(int row) const { return row >= 0 && row < TotalRowCount(); }
  bool InCell(int col, int row) const { return In(row) && col >= 0 && col < FCols; }
  // The row, which must exist: marking a row outside the store is the
  // caller's fault (EListError), not a row to make up.
  TRowCells& At(int row);
  const TArea* AreaOf(int col, int row) const;
  int FCols = 0;
  int FFixedRows = 0, FFixedCols = 0, FFixedFooters = 0, FFixedRightCols = 0;
  std::vector<TRowCells> FRows;
  THiddenRows FHidden;
  std::vector<TArea> FAreas;
};

}  // namespace grid
