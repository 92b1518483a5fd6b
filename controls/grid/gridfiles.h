// The grid's plain-text files as collaborators that know no grid class: the
// text cell file and the text stream, CSV, the ASCII layout and fixed-width
// text, each a writer that returns the bytes and a reader that takes them.
// They work on IGridFileCells, the part of the grid a file sees (sizes, the
// save and load hooks, widths, the export notices); the grid implements it
// over itself and TPlainFileCells over a TPlainCellStore for tests, fuzzers
// and tools. Reading and writing the disk goes through the safe-file module
// (ReadGridFile, WriteGridFile).
//
// Every reader faces files from other programs: what a file claims (column
// and row counts, widths, positions) is checked against the input's own size
// and the limits below before the grid is grown, and a reader that refuses
// an input leaves the grid as it was.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "controls/grid/cellstore.h"
#include "host/rtl/classes.h"
#include "host/rtl/sysutils.h"

namespace grid {

class TCellProperties;
class TCellGraphic;

// A refusal the grid raises as EZurIvivError.
class EGridFileError : public host::Exception {
public:
  using Exception::Exception;
};

enum TFileExportState { feExportStart, feExportNextRow, feExportDone };

// What a reader may make of a grid, whatever the input says.
struct TGridFileLimits {
  int MaxCols = 1 << 16;
  int MaxRows = 1 << 24;
  std::int64_t MaxCells = std::int64_t{1} << 26;
  // The largest file a reader takes in.
  std::int64_t MaxFileBytes = std::int64_t{2} << 30;
};

// The grid as its files see it: displayed columns and rows, fixed ones
// first, as the grid's own methods address them.
class IGridFileCells {
public:
  virtual ~IGridFileCells() = default;
  virtual int ColCount() const = 0;
  virtual int RowCount() const = 0;
  virtual void SetColCount(int n) = 0;
  virtual void SetRowCount(int n) = 0;
  virtual int FixedCols() const = 0;
  virtual int FixedRows() const = 0;
  virtual int FixedRightCols() const = 0;
  virtual int FixedFooters() const = 0;
  virtual int NumHiddenColumns() const = 0;
  // The real column of a displayed one.
  virtual int RealCol(int col) const = 0;
  // The export and import hooks: the text a file takes, the text it gives.
  virtual AnsiString SaveCell(int col, int row) = 0;
  virtual void LoadCell(int col, int row, const AnsiString& text) = 0;
  // The text as the grid shows it, and its plain setter (the binary stream).
  virtual AnsiString CellText(int col, int row) = 0;
  virtual void SetCellText(int col, int row, const AnsiString& text) = 0;
  virtual int ColWidth(int col) const = 0;
  virtual void SetColWidth(int col, int w) = 0;
  virtual int RowHeight(int row) const = 0;
  virtual void SetRowHeight(int row, int h) = 0;
  virtual bool Multilinecells() const = 0;
  virtual host::TAlignment Alignment(int col, int row) = 0;
  virtual void ExportNotification(TFileExportState state, int row) { (void)state; (void)row; }
  // Progress is asked for only when someone listens.
  virtual bool WantsProgress() const { return false; }
  virtual void Progress(int percent) { (void)percent; }
  virtual void CellsChanged(TRect r) = 0;
  virtual void CellsLoaded() = 0;

  // ---- what the binary stream carries beyond text ----
  virtual TCellProperties* CellProperties(int col, int row, bool create) = 0;
  virtual TCellGraphic* CellGraphic(int col, int row) = 0;
  // A new graphic for the cell, replacing and freeing any there.
  virtual TCellGraphic* NewCellGraphic(int col, int row) = 0;
  // Empties every cell.
  virtual void Clear() = 0;
};

// Options the grid keeps as its fields, passed as one value.
struct TFileOptions {
  bool IncludeFixedCells = true;
  bool AppendHiddenColumns = false;
  char CSVSeparator = 0;
  bool TildeCSV = false;
  bool EmptyAsQuotes = true;
  bool QuoteEveryField = false;
  bool CSVFirstLineIsData = true;
  bool OemConvert = false;
  // A floating footer is shown: with footer rows, the grid's last row is
  // the footer's, and the CSV reader keeps it last.
  bool FloatingFooter = false;
  TGridFileLimits Limits;
};

// The save range (inclusive bounds).
struct TSaveRange {
  int StartCol, StartRow, EndCol, EndRow;
  int ColCount() const { return EndCol - StartCol + 1; }
  int RowCount() const { return EndRow - StartRow + 1; }
};
TSaveRange GetSaveRange(const IGridFileCells& g, bool includeFixed);
// The smallest rectangle holding every cell with text; (0, 0, 0, 0) for none.
TRect GetUsedCells(IGridFileCells& g);

// A progress reporter: a whole percentage, half to even, only on change.
class TFileProgress {
public:
  explicit TFileProgress(IGridFileCells& g) : FGrid(g), FOn(g.WantsProgress()) {}
  void Report(double fraction);
private:
  IGridFileCells& FGrid;
  bool FOn;
  int FLast = -1;
};

// ---- text cell file and text stream ----
AnsiString WriteTextCellFile(IGridFileCells& g, const TFileOptions& o);
void ReadTextCellFile(IGridFileCells& g, const TFileOptions& o, std::string_view bytes);
void WriteTextStream(IGridFileCells& g, const TFileOptions& o, host::TStream& s);
void ReadTextStream(IGridFileCells& g, const TFileOptions& o, host::TStream& s);

// ---- CSV ----
// The delimiter detected in the first two lines; 0 when no candidate occurs.
char DetectCSVSeparator(std::string_view line1, std::string_view line2);
// The rows of the save range as CSV lines ending in CR LF.
AnsiString WriteCSV(IGridFileCells& g, const TFileOptions& o);
// The same lines into s as they are made.
void WriteCSV(IGridFileCells& g, const TFileOptions& o, host::TStream& s);
// "File is empty" (Exception) for a file without lines.
void ReadCSV(IGridFileCells& g, const TFileOptions& o, std::string_view bytes, bool insert, int maxLines);

// ---- ASCII layout and fixed width ----
AnsiString WriteASCII(IGridFileCells& g, const TFileOptions& o);
// widths: one per column of the save range; missing ones are appended.
AnsiString WriteFixed(IGridFileCells& g, const TFileOptions& o, std::vector<int>& widths);
// positions: 1-based boundaries, sorted here in place.
void ReadFixed(IGridFileCells& g, const TFileOptions& o, std::string_view bytes, std::vector<int>& positions,
               bool trimFields, int maxLines);

// ---- column states: count#widths#order#visibility ----
struct TColumnStates {
  int Count = 0;
  std::vector<int> Widths;
  std::vector<int> Order;      // empty: the natural order
  std::vector<bool> Visible;   // by real column
};
AnsiString FormatColumnStates(const TColumnStates& s);
// False for a text without "#" (nothing to apply). A malformed number
// raises EConvertError; a part shorter than the count, an order that is no
// arrangement of the columns or a count past the limits EGridFileError:
// all before the caller changes anything.
bool ParseColumnStates(std::string_view text, const TGridFileLimits& l, TColumnStates& out);

// ---- the disk, through the safe-file module ----
// A whole regular file, no larger than maxBytes: EFOpenError when it cannot
// be read, EGridFileError when it is too large.
AnsiString ReadGridFile(const AnsiString& fileName, std::int64_t maxBytes);
// The same file as a stream to read it in pieces, with the same checks and
// errors; the stream closes the file.
std::unique_ptr<host::THandleStream> OpenGridFile(const AnsiString& fileName, std::int64_t maxBytes);
// Puts bytes in place atomically: a failed write leaves the old file whole.
// EFCreateError when it cannot be written.
void WriteGridFile(const AnsiString& fileName, std::string_view bytes);
// All of bytes into s, however large.
void WriteAll(host::TStream& s, std::string_view bytes);
// The same for what write puts into the stream it is given, which goes to
// the disk as it comes (a large grid is not held whole in memory first).
void WriteGridFileWith(const AnsiString& fileName, const std::function<void(host::TStream&)>& write);

// All of a grid in memory, on a TPlainCellStore: for tests, fuzzers and tools.
class TPlainFileCells : public IGridFileCells {
public:
  TPlainFileCells(int cols, int rows);
  ~TPlainFileCells() override;
  TPlainCellStore& Store() { return FStore; }
  int ColCount() const override { return FStore.ColCount(); }
  int RowCount() const override { return FStore.RowCount(); }
  void SetColCount(int n) override;
  void SetRowCount(int n) override;
  int FixedCols() const override { return FStore.FixedCols(); }
  int FixedRows() const override { return FStore.FixedRows(); }
  int FixedRightCols() const override { return FStore.FixedRightCols(); }
  int FixedFooters() const override { return FStore.FixedFooters(); }
  int NumHiddenColumns() const override { return 0; }
  int RealCol(int col) const override { return col; }
  AnsiString SaveCell(int col, int row) override { return FStore.CellText(col, row); }
  void LoadCell(int col, int row, const AnsiString& text) override { FStore.SetCellText(col, row, text); }
  AnsiString CellText(int col, int row) override { return FStore.CellText(col, row); }
  void SetCellText(int col, int row, const AnsiString& text) override { FStore.SetCellText(col, row, text); }
  int ColWidth(int col) const override;
  void SetColWidth(int col, int w) override;
  int RowHeight(int row) const override;
  void SetRowHeight(int row, int h) override;
  bool Multilinecells() const override { return Multiline; }
  host::TAlignment Alignment(int col, int row) override;
  bool WantsProgress() const override { return static_cast<bool>(OnProgress); }
  void Progress(int percent) override { OnProgress(percent); }
  void CellsChanged(TRect r) override { FStore.CellsChanged(r); }
  void CellsLoaded() override { ++Loads; }
  TCellProperties* CellProperties(int col, int row, bool create) override;
  TCellGraphic* CellGraphic(int col, int row) override;
  TCellGraphic* NewCellGraphic(int col, int row) override;
  void Clear() override;

  bool Multiline = false;
  int DefaultColWidth = 64, DefaultRowHeight = 24;
  int Loads = 0;
  std::function<void(int)> OnProgress;

private:
  struct TCellExtra;
  TCellExtra* Extra(int col, int row, bool create);
  TPlainCellStore FStore;
  std::vector<int> FColWidths, FRowHeights;
  std::vector<std::pair<std::int64_t, TCellExtra*>> FExtras;  // sorted by (row, col)
};

}  // namespace grid
