// The grid's printing: its cells as the page builder sees them, and the
// published print operations as thin adapters over TGridPrinter
// (gridprint.h).
#include "controls/grid/gridprintpdf.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Printers.h"

namespace grid {

using namespace host;

// The grid's cells as the page builder asks for them; the look comes from
// the grid's look resolution in its printing form.
class TGridPrintCells final : public IPrintCells {
public:
  // Holds a reference to the grid. The grid creates this adapter in GridPrinter and keeps it in
  // FPrintCells.
  explicit TGridPrintCells(TZidAdorezErav& grid) : FGrid(grid) {}
  int ColCount() override { return FGrid.ColCount(); }
  int RowCount() override { return FGrid.RowCount(); }
  int FixedRows() override { return FGrid.FixedRows(); }
  int FixedCols() override { return FGrid.FixedCols(); }
  // Maps a displayed column to its store column. The methods below take such a real column and use
  // RemapColInv wherever the grid wants a displayed one.
  int RealCol(int col) override { return FGrid.RemapCol(col); }

  // A row prints when it is flagged (disjunct row selection) or lies in the
  // selection rectangle; a column likewise.
  bool IsRowSelected(int row) override {
    if (FGrid.MouseActions()->GetDisjunctRowSelect()) {
      // With persistent row selection, the flag is read at RemapRowInv(row) rather than at row
      // itself.
      const int r = FGrid.MouseActions()->RowSelectPersistent ? FGrid.RemapRowInv(row) : row;
      return FGrid.GetRowSelect(r);
    }
    // Without disjunct selection the test is a closed range on the selection rectangle. With Top 3
    // and Bottom 5, rows 3, 4 and 5 count as selected.
    const TGridRect s = FGrid.Selection();
    return row >= s.Top && row <= s.Bottom;
  }
  bool IsColSelected(int col) override {
    if (FGrid.MouseActions()->GetDisjunctColSelect()) return FGrid.GetColSelect(col);
    const TGridRect s = FGrid.Selection();
    return col >= s.Left && col <= s.Right;
  }

  TPoint CellSpan(int realCol, int row) override { return FGrid.CellExt(realCol, row); }
  TPoint BaseCell(int realCol, int row) override { return FGrid.BaseCell(realCol, row); }

  void PrintLook(int realCol, int row, TCanvas* canvas, TCellLook& look) override {
    // A cell gets either gdFixed or no state flags at all.
    TGridDrawState state = FGrid.IsFixedCell(FGrid.RemapColInv(realCol), row) ? gdFixed : 0;
    // These defaults stand wherever GetVisualProperties leaves the gradient colours and direction
    // unset.
    TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
    TCellGradientDirection gd = GradientVertical;
    // The look is reset on each call, so nothing from the previous cell carries over.
    look = TCellLook{};
    // Brush and font are written straight into the canvas; alignment and word wrap go into look.
    FGrid.GetVisualProperties(FGrid.RemapColInv(realCol), row, state, true, false, true, canvas->Brush, colorTo,
                              mirror, mirrorTo, canvas->Font, look.HAlign, look.VAlign, look.WordWrap, gd);
    look.ColorTo = colorTo;
    look.MirrorColor = mirror;
    look.MirrorColorTo = mirrorTo;
    look.GradientDirection = gd;
    look.Multiline = FGrid.Multilinecells;
    look.EndEllipsis = FGrid.EnhTextSize;
    look.EnableHTML = FGrid.EnableHTML;
    look.LinkColor = FGrid.URLColor;
    // The pictures are copied into the adapter's own member, and look points at that member. The
    // pointer therefore stays good only until the next PrintLook call replaces FPictures.
    FPictures = FGrid.MarkupPictures();
    look.Pictures = &FPictures;
  }

  AnsiString PrintText(int realCol, int row) override {
    // Cell properties are looked up only when the grid has any.
    if (TCellProperties* p = FGrid.HasCellProps() ? FGrid.Props(realCol, row) : nullptr) {
      if (auto* g = dynamic_cast<TCellGraphic*>(p->FCellGraphic)) {
        const TCellType t = g->CellType;
        // These four cell types print no text, only what Graphic and GraphicPainter give.
        if (t == ctDataCheckBox || t == ctDataImage || t == ctVirtCheckBox || t == ctRowCheckBox) return {};
      }
    }
    // Every other cell prints its formatted text.
    return FGrid.GetFormattedCell(realCol, row);
  }

  TObject* Graphic(int realCol, int row, TGraphicDetails& d) override {
    return FGrid.GetGraphicDetails(realCol, row, d);
  }
  ICellGraphicPainter* GraphicPainter() override { return FGrid.CellGraphicPainter(); }
  TPoint TextOffset() override { return FGrid.XYOffset; }
  int ScreenColWidth(int col) override { return FGrid.ColWidths(col); }
  int ScreenRowHeight(int row) override { return FGrid.RowHeights(row); }
  void PrintBorder(int realCol, int row, TPen* pen, unsigned& sides) override {
    // The side set travels in and out as an unsigned value, converted to TCellBorders for the
    // grid's call and back.
    TCellBorders b = sides;
    FGrid.GetCellPrintBorder(realCol, row, pen, b);
    sides = b;
  }
  void CustomDraw(TCanvas* canvas, int realCol, int row, TRect r) override {
    // Runs only when the application assigned OnCustomCellDraw; the grid itself is the sender.
    if (FGrid.OnCustomCellDraw) FGrid.OnCustomCellDraw(&FGrid, canvas, realCol, row, 0, r, true);
  }
  void Started() override { FGrid.ExportNotification(esExportStart, -1); }
  // A partly printed row reports esExportSelRow and a full one esExportNewRow. Start and done
  // carry -1 as their row.
  void RowReached(int row, bool partial) override {
    FGrid.ExportNotification(partial ? esExportSelRow : esExportNewRow, row);
  }
  void Done() override { FGrid.ExportNotification(esExportDone, -1); }

private:
  TZidAdorezErav& FGrid;
  TMarkupPictures FPictures;
};

// The adapter and printer are built once, on first use, and kept. The event handlers are copied in
// on every call, so handlers assigned after the first print still reach the printer.
TGridPrinter& TZidAdorezErav::GridPrinter() {
  if (!FGridPrinter) {
    // The adapter is made before the printer because the printer is given a reference to it.
    FPrintCells = std::make_unique<TGridPrintCells>(*this);
    FGridPrinter = std::make_unique<TGridPrinter>(*FPrintCells, *FPrintSettings, FPrintEvents);
  }
  FPrintEvents.Sender = this;
  FPrintEvents.OnPrintStart = OnPrintStart;
  FPrintEvents.OnPrintPage = OnPrintPage;
  FPrintEvents.OnPrintPageDone = OnPrintPageDone;
  FPrintEvents.OnPrintCancel = OnPrintCancel;
  FPrintEvents.OnPrintNewPage = OnPrintNewPage;
  FPrintEvents.OnPrintSetColumnWidth = OnPrintSetColumnWidth;
  FPrintEvents.OnPrintSetRowHeight = OnPrintSetRowHeight;
  FPrintEvents.OnFitToPage = OnFitToPage;
  FPrintEvents.OnCustomCellSize = OnCustomCellSize;
  return *FGridPrinter;
}

namespace {
// The whole grid as an inclusive rectangle of displayed indices: 10 columns by 20 rows give
// (0,0)-(9,19).
TRect Whole(const TZidAdorezErav& g) { return TRect{0, 0, g.ColCount() - 1, g.RowCount() - 1}; }
TRect FromGridRect(const TGridRect& r) { return TRect{r.Left, r.Top, r.Right, r.Bottom}; }
TGridRect ToGridRect(const TRect& r) { return TGridRect{r.Left, r.Top, r.Right, r.Bottom}; }
}  // namespace

void TZidAdorezErav::PrivatePrintRect(TGridRect aRect, bool selectedOnly) {
  // Real printing always goes to the host's global printer.
  GridPrinter().PrintRect(host::Printer(), FromGridRect(aRect), selectedOnly);
}

void TZidAdorezErav::PrivatePrintPreviewRect(TCanvas* canvas, TRect displayRect, TGridRect aRect, bool selectedOnly) {
  GridPrinter().PreviewRect(canvas, displayRect, FromGridRect(aRect), selectedOnly);
}

void TZidAdorezErav::Print() { PrivatePrintRect(ToGridRect(Whole(*this)), false); }
void TZidAdorezErav::PrintSelection() { PrivatePrintRect(Selection(), false); }
void TZidAdorezErav::PrintRect(TGridRect aRect) { PrivatePrintRect(aRect, false); }
// Passes the whole grid with selectedOnly true.
void TZidAdorezErav::PrintSelectedRows() { PrivatePrintRect(ToGridRect(Whole(*this)), true); }
// Takes the same path as PrintSelectedRows.
void TZidAdorezErav::PrintSelectedCols() { PrintSelectedRows(); }

void TZidAdorezErav::PrintPreview(TCanvas* canvas, TRect displayRect) {
  PrivatePrintPreviewRect(canvas, displayRect, ToGridRect(Whole(*this)), false);
}
void TZidAdorezErav::PrintPreviewRect(TCanvas* canvas, TRect displayRect, TGridRect aRect) {
  PrivatePrintPreviewRect(canvas, displayRect, aRect, false);
}
void TZidAdorezErav::PrintPreviewSelection(TCanvas* canvas, TRect displayRect) {
  PrivatePrintPreviewRect(canvas, displayRect, Selection(), false);
}
void TZidAdorezErav::PrintPreviewSelectedRows(TCanvas* canvas, TRect displayRect) {
  PrivatePrintPreviewRect(canvas, displayRect, ToGridRect(Whole(*this)), true);
}
void TZidAdorezErav::PrintPreviewSelectedCols(TCanvas* canvas, TRect displayRect) {
  PrintPreviewSelectedRows(canvas, displayRect);
}
void TZidAdorezErav::PrintDraw(TCanvas* canvas, TRect displayRect) {
  PrintDrawRect(canvas, displayRect, ToGridRect(Whole(*this)));
}
void TZidAdorezErav::PrintDrawRect(TCanvas* canvas, TRect displayRect, TGridRect aRect) {
  GridPrinter().DrawRect(canvas, displayRect, FromGridRect(aRect));
}

void TZidAdorezErav::SetPreviewPage(int page) { GridPrinter().SetPreviewPage(page); }

int TZidAdorezErav::BuildPages(TCanvas* canvas, TPrintMethod printMethod, bool selectedOnly, int nrOfPages) {
  return GridPrinter().BuildPages(canvas, printMethod, selectedOnly, nrOfPages);
}

int TZidAdorezErav::GetPrintColWidth(int aCol) {
  // The column is range-checked here, before the printer is built or asked. A bad column raises
  // EZurIvivError.
  if (aCol < 0 || aCol >= ColCount()) throw EZurIvivError("Columns is not in valid range");
  return GridPrinter().GetPrintColWidth(aCol);
}

int TZidAdorezErav::GetPrintColOffset(int aCol) {
  if (aCol < 0 || aCol >= ColCount()) throw EZurIvivError("Columns is not in valid range");
  return GridPrinter().GetPrintColOffset(aCol);
}

int TZidAdorezErav::PrintPageCount() { return GridPrinter().PageCount(); }
int TZidAdorezErav::MapFontHeight(int points) { return GridPrinter().MapFontHeight(points); }

void PrintGridToPdf(TZidAdorezErav& grid, const std::string& pdfPath) {
  TPrinter* printer = host::Printer();
  // The printer's earlier output file name is kept so it can be put back after Print.
  const std::string before = printer->FileName;
  printer->FileName = pdfPath;
  // The old file name is restored on both a normal return and an exception. Later prints then go
  // to their earlier target.
  try {
    grid.Print();
  } catch (...) {
    printer->FileName = before;
    throw;
  }
  printer->FileName = before;
}

}  // namespace grid
