// The spreadsheet server over Office Open XML workbooks: TExcelApplication
// with its workbooks, worksheets and ranges. A workbook is read whole when it
// is opened (every sheet's cell values; formulas give their last computed
// value) and written whole by SaveAs/Save, atomically. What a workbook holds
// besides values (formulas, styles, charts, pictures) is not kept: a workbook
// opened and saved again keeps its sheets and their values only.
//
// A file is read as what its content is, whatever its name says: an
// archive, or a legacy workbook (.xls) where libfreexl was found. Its claims
// are bounded before memory is taken (TWorkbookLimits); a workbook that
// breaks them, or is no workbook, raises EOleException with the reason.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/office/oleobjects.h"

namespace host {

// The sheet of the file format: 16384 columns (A .. XFD), 1048576 rows.
inline constexpr int kSheetColumns = 16384;
inline constexpr int kSheetRows = 1048576;
// A cell holds at most this many characters.
inline constexpr int kMaxCellText = 32767;

// Column letters: 1 -> "A", 26 -> "Z", 27 -> "AA", 16384 -> "XFD" (every
// width, not only two letters). "" for a column outside 1 .. kSheetColumns.
AnsiString ColumnLetters(int col);
// The column of letters (either case); 0 for anything else or past XFD.
int ColumnNumber(std::string_view letters);

struct TWorkbookLimits {
  std::int64_t MaxFileBytes = std::int64_t{1} << 30;   // the workbook file
  std::int64_t MaxPartBytes = std::int64_t{512} << 20; // one unpacked part
  std::int64_t MaxCells = std::int64_t{1} << 26;       // cells of all sheets; cells of one range value
  int MaxSheets = 4096;
  std::int64_t MaxSharedStrings = std::int64_t{1} << 26;
};

class TWorkBook;
class TWorkSheet;

// A rectangle of a sheet, 1-based and inclusive.
struct TCellRect {
  int Left = 1, Top = 1, Right = 1, Bottom = 1;
};

// A range's values, row by row. A range of one cell gives its value alone
// (IsArray false), as the spreadsheet program does; larger ranges an array.
struct TRangeValues {
  bool IsArray = true;
  int Rows = 0, Cols = 0;
  std::vector<TOleValue> Values;
  // 1-based.
  const TOleValue& Item(int row, int col) const {
    return Values[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(Cols) + static_cast<std::size_t>(col - 1)];
  }
  TOleValue& Item(int row, int col) {
    return Values[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(Cols) + static_cast<std::size_t>(col - 1)];
  }
};

class TRange {
public:
  TRange(TWorkSheet& sheet, TCellRect r) : FSheet(sheet), FRect(r) {}
  // "$A$1" for one cell, "$B$2:$D$4", "$3:$8" for whole rows, "$A:$C" for
  // whole columns.
  AnsiString Address() const;
  TRangeValues Value() const;
  // The values go from the range's top left corner; a range larger than the
  // array gets "#N/A" beyond it, as the spreadsheet program fills it.
  void SetValue(const TRangeValues& values);
  const TCellRect& Rect() const { return FRect; }

private:
  TWorkSheet& FSheet;
  TCellRect FRect;
};

class TWorkSheet {
public:
  explicit TWorkSheet(TWorkBook& book, AnsiString name) : FBook(book), FName(std::move(name)) {}
  const AnsiString& Name() const { return FName; }
  // EOleException for a name the file format refuses (empty, over 31
  // characters, one of : \ / ? * [ ], or another sheet's).
  void SetName(const AnsiString& name);
  // The smallest rectangle holding every cell the sheet has (A1 when none).
  TRange UsedRange();
  // An address such as "B2:D4", "$B$2", "3:8" or "A:C"; EOleException when it is none.
  TRange Range(std::string_view address);
  // Columns.Count: the width of the sheet.
  int ColumnsCount() const { return kSheetColumns; }
  // ActiveCell.Row while this sheet is active.
  int ActiveRow = 1;

  // ---- the store ----
  const TOleValue* Cell(int col, int row) const;
  void SetCell(int col, int row, TOleValue v);
  std::size_t CellCount() const { return FCells.size(); }
  // Cells in row order, then column order.
  const std::map<std::uint64_t, TOleValue>& Cells() const { return FCells; }
  static std::uint64_t Key(int col, int row) { return (static_cast<std::uint64_t>(row) << 16) | static_cast<unsigned>(col); }
  static int KeyCol(std::uint64_t k) { return static_cast<int>(k & 0xFFFF); }
  static int KeyRow(std::uint64_t k) { return static_cast<int>(k >> 16); }
  // Appends a cell that comes after every cell there (the reader's order).
  void AppendCell(int col, int row, TOleValue v);
  TWorkBook& Book() { return FBook; }

private:
  TWorkBook& FBook;
  AnsiString FName;
  std::map<std::uint64_t, TOleValue> FCells;
};

// Sheets and WorkSheets (a workbook here has worksheets only).
class TSheets {
public:
  explicit TSheets(TWorkBook& book) : FBook(book) {}
  int Count() const;
  // 1-based; EOleException out of range.
  TWorkSheet* item(int index) const;
  // A new sheet before the active one, which it becomes ("Sheet<n>").
  TWorkSheet* Add();

private:
  TWorkBook& FBook;
};

class TWorkBook {
public:
  TWorkBook();
  ~TWorkBook();
  TSheets& Sheets() { return FSheets; }
  TSheets& WorkSheets() { return FSheets; }
  TWorkSheet* ActiveSheet() const;
  const AnsiString& FullName() const { return FFullName; }
  bool Saved = true;
  // Writes the workbook under FileName, atomically: a failed save leaves
  // any file there as it was. EOleException when it cannot be written.
  void SaveAs(const AnsiString& fileName);
  void Save();
  void Close(bool saveChanges = false);

  // ---- for the reader and the sheets ----
  std::vector<std::unique_ptr<TWorkSheet>>& SheetList() { return FSheetList; }
  int ActiveIndex = 0;
  // The bytes of the workbook as an .xlsx archive.
  std::string ToBytes() const;
  // Reads a workbook from its bytes; EOleException with the reason.
  static std::unique_ptr<TWorkBook> FromBytes(std::string_view bytes, const AnsiString& name,
                                              const TWorkbookLimits& limits);
  // A legacy workbook (BIFF 5 and 8 in a compound file) through libfreexl,
  // values only; EOleException with the reason, or when the build has no
  // libfreexl.
  static std::unique_ptr<TWorkBook> FromLegacyBytes(std::string_view bytes, const AnsiString& name,
                                                    const TWorkbookLimits& limits);
  bool Closed = false;
  const TWorkbookLimits& Limits() const { return FLimits; }
  void SetLimits(const TWorkbookLimits& l) { FLimits = l; }

private:
  TWorkbookLimits FLimits;
  TSheets FSheets{*this};
  std::vector<std::unique_ptr<TWorkSheet>> FSheetList;
  AnsiString FFullName;
};

class TExcelApplication;

class TWorkBooks {
public:
  explicit TWorkBooks(TExcelApplication& app) : FApp(app) {}
  // EOleException when the file is missing or no workbook.
  TWorkBook* Open(const AnsiString& fileName);
  // A new workbook with one sheet, "Sheet1".
  TWorkBook* Add();
  int Count() const;

private:
  TExcelApplication& FApp;
};

class TExcelApplication : public TOleObject {
public:
  TWorkBooks& WorkBooks() { return FWorkBooks; }
  // The last workbook opened or added that is still open; null when none.
  TWorkBook* ActiveWorkBook() const;
  // ActiveCell.Row of the active workbook's active sheet (1 without one).
  int ActiveCellRow() const;
  // Closes every workbook without saving.
  void Quit();
  TWorkbookLimits Limits;

  std::vector<std::unique_ptr<TWorkBook>>& Books() { return FBooks; }

private:
  TWorkBooks FWorkBooks{*this};
  std::vector<std::unique_ptr<TWorkBook>> FBooks;
};

}  // namespace host
