// TGridFileCells: the grid as its file readers and writers see it
// (IGridFileCells over TZidAdorezErav), for the grid's file adapters.
#pragma once
#include "controls/grid/gridfiles.h"
#include "controls/grid/zuriviv.h"

namespace grid {

class TGridFileCells final : public IGridFileCells {
public:
  explicit TGridFileCells(TZidAdorezErav& g) : G(g) {}
  int ColCount() const override { return G.ColCount(); }
  int RowCount() const override { return G.RowCount(); }
  void SetColCount(int n) override { G.SetColCount(n); }
  void SetRowCount(int n) override { G.SetRowCount(n); }
  int FixedCols() const override { return G.FixedCols(); }
  int FixedRows() const override { return G.FixedRows(); }
  int FixedRightCols() const override { return G.FixedRightCols(); }
  int FixedFooters() const override { return G.FixedFooters(); }
  int NumHiddenColumns() const override { return G.NumHiddenColumns(); }
  int RealCol(int col) const override { return G.RemapCol(col); }
  AnsiString SaveCell(int col, int row) override {
    AnsiString v;
    G.SaveCell(col, row, v);
    return v;
  }
  void LoadCell(int col, int row, const AnsiString& text) override { G.LoadCell(col, row, text); }
  AnsiString CellText(int col, int row) override { return G.GetCellEx(col, row); }
  void SetCellText(int col, int row, const AnsiString& text) override { G.SetCellEx(col, row, text); }
  int ColWidth(int col) const override { return G.ColWidths(col); }
  void SetColWidth(int col, int w) override { G.SetColWidths(col, w); }
  int RowHeight(int row) const override { return G.RowHeights(row); }
  void SetRowHeight(int row, int h) override { G.SetRowHeights(row, h); }
  bool Multilinecells() const override { return G.Multilinecells; }
  host::TAlignment Alignment(int col, int row) override {
    host::TAlignment h = host::taLeftJustify;
    TVAlignment v = vtaTop;
    G.GetCellAlignment(col, row, h, v);
    return h;
  }
  void ExportNotification(TFileExportState state, int row) override {
    G.ExportNotification(state == feExportStart ? esExportStart
                         : state == feExportNextRow ? esExportNextRow
                                                    : esExportDone,
                         row);
  }
  bool WantsProgress() const override { return static_cast<bool>(G.OnFileProgress); }
  void Progress(int percent) override { G.OnFileProgress(&G, static_cast<short>(percent)); }
  void CellsChanged(TRect r) override { G.CellsChanged(r); }
  void CellsLoaded() override { G.CellsLoaded(); }
  TCellProperties* CellProperties(int col, int row, bool create) override {
    return create || G.HasCellProperties(col, row) ? G.GetCellProperties(col, row) : nullptr;
  }
  TCellGraphic* CellGraphic(int col, int row) override { return G.GetCellGraphic(col, row); }
  TCellGraphic* NewCellGraphic(int col, int row) override { return G.CreateCellGraphic(col, row); }
  void Clear() override { G.Clear(); }

private:
  TZidAdorezErav& G;
};

}  // namespace grid
