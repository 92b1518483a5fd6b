// Printing a grid: the page builder (pages across and down, headers and
// footers, repeated fixed rows and columns, fitting to the page width), the
// row printer and the print measurement. It knows no grid class: what it
// needs of the cells it asks through IPrintCells, so the same layout prints
// the grid, a plain cell store in the tests and the benchmark.
//
// Layout works in 0.1 mm with y growing upwards (everything below the top of
// the page is negative), as the metric map mode of the canvas has it. Cells
// are painted by the screen's cell painter: each cell's rectangle is turned
// into screen pixels once and painted there, the DC scaled from pixels to
// its device, so a cell looks on paper as it does on the screen.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "controls/grid/cellgraphics.h"
#include "controls/grid/cellpainter.h"
#include "controls/grid/cellstore.h"
#include "controls/grid/zurivivoptions.h"
#include "host/forms/Graphics.h"

namespace host {
class TPrinter;
}

namespace grid {

enum TPrintMethod { prPreview, prPrint, prCalcPrint, prCalcPreview };

// The sides of a printed cell that get a line, the grid's cbTop .. cbBottom
// bits.
enum : unsigned { PrintSideTop = 1u << 0, PrintSideLeft = 1u << 1, PrintSideRight = 1u << 2, PrintSideBottom = 1u << 3 };

// What the print parts ask of the cells. Columns are display columns unless
// a name says real; rows are the displayed rows.
class IPrintCells {
public:
  virtual ~IPrintCells() = default;
  virtual int ColCount() = 0;
  virtual int RowCount() = 0;
  virtual int FixedRows() = 0;
  virtual int FixedCols() = 0;
  virtual int RealCol(int col) { return col; }
  // Selected cells only: whether the row and the column are selected.
  virtual bool IsRowSelected(int row) { (void)row; return true; }
  virtual bool IsColSelected(int col) { (void)col; return true; }
  // The extra columns and rows the merged area based at a cell spans; the
  // base cell of the area a cell lies in.
  virtual TPoint CellSpan(int realCol, int row) { (void)realCol; (void)row; return {0, 0}; }
  virtual TPoint BaseCell(int realCol, int row) { return {realCol, row}; }
  // The cell's look in its printing form: the canvas's brush and font take
  // the cell's colours and font (its point size kept in Font's Size), the
  // look its alignments and wrapping.
  virtual void PrintLook(int realCol, int row, host::TCanvas* canvas, TCellLook& look) = 0;
  // The text the cell prints; empty for the kinds that show none.
  virtual AnsiString PrintText(int realCol, int row) = 0;
  // The cell's graphic and how it sits; null for none.
  virtual host::TObject* Graphic(int realCol, int row, TGraphicDetails& d) { (void)realCol; (void)row; (void)d; return nullptr; }
  virtual ICellGraphicPainter* GraphicPainter() { return nullptr; }
  virtual TPoint TextOffset() { return {2, 2}; }
  // Screen sizes in pixels, for the settings that print them.
  virtual int ScreenColWidth(int col) { (void)col; return 64; }
  virtual int ScreenRowHeight(int row) { (void)row; return 24; }
  // The application's say over a cell's printed border lines and pen.
  virtual void PrintBorder(int realCol, int row, host::TPen* pen, unsigned& sides) { (void)realCol; (void)row; (void)pen; (void)sides; }
  // The application's own drawing on a printed row (device units).
  virtual void CustomDraw(host::TCanvas* canvas, int realCol, int row, TRect r) { (void)canvas; (void)realCol; (void)row; (void)r; }
  // Whether CustomDraw may draw at all. The application's drawing may reach
  // past its cell, so while it may, the row printer paints every cell's
  // background, white or not, as the page is laid down.
  virtual bool HasCustomDraw() { return true; }
  // A print or preview starts (row -1), reaches a row, ends (row -1).
  virtual void Started() {}
  virtual void RowReached(int row, bool partial) { (void)row; (void)partial; }
  virtual void Done() {}
};

// The print events, sender first, as the grid publishes them.
using TGridPrintStartEvent = std::function<void(host::TObject*, int nrOfPages, int& fromPage, int& toPage)>;
using TGridPrintPageEvent =
    std::function<void(host::TObject*, host::TCanvas*, int pageNr, int pageXSize, int pageYSize)>;
using TGridPrintPageDoneEvent = std::function<void(host::TObject*, host::TCanvas*, int lastRow, int lastRowOffset,
                                                   int lastPage, int pageXSize, int pageYSize)>;
using TGridPrintCancelEvent = std::function<void(host::TObject*, int pageNr, bool& cancel)>;
using TGridPrintNewPageEvent = std::function<void(host::TObject*, int aRow, bool& newPage)>;
using TGridPrintColumnWidthEvent = std::function<void(host::TObject*, int aCol, int& width)>;
using TGridPrintRowHeightEvent = std::function<void(host::TObject*, int aRow, int& height)>;
using TDoFitToPageEvent = std::function<void(host::TObject*, double& scaleFactor, bool& allow)>;
// A measured cell's size (paper units while printing) that the application
// may change.
using TCustomCellSizeEvent =
    std::function<void(host::TObject*, host::TCanvas*, int aCol, int aRow, TPoint& aSize, bool printing)>;

struct TPrintEvents {
  host::TObject* Sender = nullptr;
  TGridPrintStartEvent OnPrintStart;
  TGridPrintPageEvent OnPrintPage;
  TGridPrintPageDoneEvent OnPrintPageDone;
  TGridPrintCancelEvent OnPrintCancel;
  TGridPrintNewPageEvent OnPrintNewPage;
  TGridPrintColumnWidthEvent OnPrintSetColumnWidth;
  TGridPrintRowHeightEvent OnPrintSetRowHeight;
  TDoFitToPageEvent OnFitToPage;
  TCustomCellSizeEvent OnCustomCellSize;
};

class TGridPrinter {
public:
  TGridPrinter(IPrintCells& cells, TPrintSettings& settings, TPrintEvents& events)
      : FCells(cells), FSettings(settings), FEvents(events) {}

  // A print job of the cells in range (display columns, rows) on printer.
  // A job cancelled from OnPrintCancel, or one whose drawing fails, is
  // aborted: it leaves no file and sends no job.
  void PrintRect(host::TPrinter* printer, TRect range, bool selectedOnly);
  // Draws the pages FromPage .. ToPage of the range into display (device
  // units of canvas): the page is as large as display.
  void PreviewRect(host::TCanvas* canvas, TRect display, TRect range, bool selectedOnly);
  // The first page of the range on canvas, its clipping rectangle the page.
  void DrawRect(host::TCanvas* canvas, TRect display, TRect range);
  void SetPreviewPage(int page) { FFromPage = FToPage = page; }

  // The page builder: lays the pages out (drawing them too in the drawing
  // methods); nrOfPages is the total shown in page numbers. The result is
  // the number of pages laid out.
  int BuildPages(host::TCanvas* canvas, TPrintMethod method, bool selectedOnly, int nrOfPages);

  // ---- the page builder's state ----
  int FromPage() const { return FFromPage; }
  int ToPage() const { return FToPage; }
  int PageCount() const { return FPageCount; }
  double Scale() const { return FPrintScale; }
  // The width and left edge of a column in the last build; 0 outside the
  // grid (the grid's own methods refuse such a column).
  int GetPrintColWidth(int col) const;
  int GetPrintColOffset(int col) const;

  // ---- measurement ----
  int MapFontHeight(int points) const;
  static int MapFontSize(int height);
  bool IsRowPrinted(int row);
  bool IsColPrinted(int col);
  // The space a cell's content needs on paper: (width, height), both
  // positive here (the height is measured downwards).
  TPoint PrintTextExtent(int realCol, int row);
  void CalcPrintColWidths();
  int CalcPrintRowHeight(int row);

  // The row printer: draws the row's cells FromCol .. ToCol at the top y
  // (drawing passes, pages within the range) and returns its height.
  int PrintGridCell(int y, int fromCol, int toCol, int row);

  // Whether the last drawing pass was cancelled from OnPrintCancel.
  bool Cancelled() const { return FCancelled; }
  // The page number text of the page being laid out.
  AnsiString PageNumberText(int nrOfPages) const;

private:
  struct TPageArea {
    int W = 0, H = 0;  // width, bottom (negative)
  };
  void SetUpCanvas();
  void FontToCanvas(host::TFont* font, int points);
  void BeginPrintPage();
  bool DrawingPage() const;
  void PrintPageTitles(int nrOfPages);
  void PrintPageBorders(int y);
  int PrintFixedAndRow(int y, int row);
  TPoint ToDevice(TPoint p) const;
  TRect ToDevice(TRect r) const;
  int ToUnitsX(int device) const;
  int ToUnitsY(int device) const;
  void BlockSizes(int& headerBlock, int& footerBlock) const;
  void ExpandTitle(AnsiString& title, std::vector<AnsiString>& more, bool& html) const;
  struct TMeasureFont {
    std::unique_ptr<host::TFont> Font;  // at its paper height, its handle made
    int LineHeight = 0;                  // of "gh", in screen pixels
  };
  TMeasureFont& MeasureFont(host::TFont* look);
  // What the drawing pass has put on the printer's page so far (screen
  // pixels), so that a cell's white background is left out where it would
  // only paint white paper white: for each pixel column the row below the
  // lowest mark of the cells and their lines (which go down the page), the
  // boxes of the titles, and whether something of the application's may
  // have drawn anywhere.
  struct TPageMarks {
    std::vector<int> Reach;
    std::vector<TRect> Boxes;
    bool Unknown = true;
  };
  void NewPageMarks();
  void AddCellMarks(const TRect& r);
  void AddBoxMarks(const TRect& r);
  bool PaintsWhitePaper(const TCellLook& look, const TRect& d) const;
  int MeasureRowHeight(int row);  // the tallest cell, before the gap and the event
  void MeasureColWidths();

  IPrintCells& FCells;
  TPrintSettings& FSettings;
  TPrintEvents& FEvents;

  TRect FRange;
  TRect FPageArea;  // device units: the page (printer) or the display rectangle (preview)
  TPoint FPixelOrigin;  // its top left in screen pixels
  int FFromPage = 1, FToPage = 1, FPageCount = 0;
  double FPrintScale = 1.0;
  // Indexed by display column over the whole grid, so a grid of any width
  // prints every column; one more offset than columns for the right edge.
  std::vector<int> FPrintColWidths, FPrintColOffsets;

  // ---- one page build ----
  host::TCanvas* FCanvas = nullptr;
  TPrintMethod FMethod = prCalcPrint;
  host::TPrinter* FPrinter = nullptr;
  bool FSelectedOnly = false;
  double FFitFactor = 1.0;
  double FUnitsPerPixel = 254.0 / 96;  // paper units per screen pixel
  int FSpacing = 0, FGap = 0, FHh = 0, FFh = 0, FCh = 0;
  int FW = 0, FH = 0;
  int FPageIndex = 0, FStrip = 0, FPagesInStrip = 0;
  bool FMultiStrip = false, FRepeatCols = false;
  int FStripStart = 0, FLast = 0;
  int FCachedRow = -1, FCachedHeight = 0;
  int FHeaderBlock = 0;
  int FMeasureCol = 0;  // the display column PrintTextExtent measures for
  // Measuring: the looks' fonts of this pass; a canvas the looks are
  // resolved into; the rows' measured heights (before OnPrintSetRowHeight),
  // kept from the counting pass for the drawing pass that follows it, one
  // table without and one with repeated fixed columns; -1 unmeasured.
  std::vector<TMeasureFont> FMeasureFonts;
  std::unique_ptr<host::TCanvas> FLookCanvas = std::make_unique<host::TCanvas>();
  std::unique_ptr<host::TPen> FBorderPen = std::make_unique<host::TPen>();
  std::vector<int> FRowHeights[2];
  double FRowHeightsScale = 0;
  // The columns' measured widths (before fitting and OnPrintSetColumnWidth),
  // likewise kept for the drawing pass.
  std::vector<int> FColWidths;
  bool FMeasuredCols = false;
  bool FCancelled = false;
  TPageMarks FMarks;
};

// A bitmap as a device-independent bitmap stretched over r (logical units
// of canvas, so in the print's metric mode too) under the raster
// operation; the first copies it. Raster operations that read the page
// (SRCINVERT, SRCAND and the like) work where the canvas has pixels, as in
// a preview; a PDF page has none and takes only the copying ones.
void BlitBitmapToPrinter(host::TCanvas* canvas, TRect r, host::TBitmap* bitmap);
void BlitGraphicToPrinter(host::TCanvas* canvas, TRect r, host::TBitmap* bitmap, host::DWORD rop);

// A cell store printed plainly: every cell in the print font on white,
// left aligned; merged areas as the store keeps them. What tests, the
// benchmark and programs without a grid print through.
class TStorePrintCells : public IPrintCells {
public:
  TStorePrintCells(ICellStore& store, TPrintSettings& settings) : FStore(store), FSettings(settings) {}
  int ColCount() override { return FStore.ColCount(); }
  int RowCount() override { return FStore.RowCount(); }
  int FixedRows() override { return FStore.FixedRows(); }
  int FixedCols() override { return FStore.FixedCols(); }
  TPoint CellSpan(int realCol, int row) override { return FStore.CellSpan(realCol, FStore.DisplToReal(row)); }
  TPoint BaseCell(int realCol, int row) override;
  void PrintLook(int realCol, int row, host::TCanvas* canvas, TCellLook& look) override;
  AnsiString PrintText(int realCol, int row) override { return FStore.CellText(realCol, FStore.DisplToReal(row)); }
  bool HasCustomDraw() override { return false; }

private:
  ICellStore& FStore;
  TPrintSettings& FSettings;
};

}  // namespace grid
