#include "controls/grid/gridoffice.h"

#include "controls/common/textutils.h"
#include "host/office/adodb.h"
#include "host/office/excel.h"
#include "host/office/word.h"
#include "host/rtl/files.h"

namespace grid {

using namespace host;

namespace {

// Sets the hourglass now and restores the cursor when it goes, whatever
// happens in between.
class TBusy {
public:
  explicit TBusy(const TBusyCursor& b) : FBusy(b) {
    if (FBusy) FBusy(true);
  }
  ~TBusy() { Done(); }
  void Done() {
    if (FBusy && !FDone) FBusy(false);
    FDone = true;
  }
private:
  const TBusyCursor& FBusy;
  bool FDone = false;
};

template <class T>
std::shared_ptr<T> StartServer(const char* progId, const char* notFound, TBusy& busy, bool* running = nullptr) {
  std::shared_ptr<TOleObject> o;
  if (running) {
    try {
      o = GetActiveOleObject(progId);
      *running = true;
    } catch (const EOleException&) {
      *running = false;
    }
  }
  if (!o) {
    try {
      o = CreateOleObject(progId);
    } catch (const EOleException&) {
    }
  }
  auto server = std::dynamic_pointer_cast<T>(o);
  if (!server) {
    busy.Done();
    throw EGridFileError(notFound);
  }
  return server;
}

// Runs the end steps also when the work fails.
template <class F>
struct TFinally {
  F Fn;
  ~TFinally() { Fn(); }
};
template <class F>
TFinally(F) -> TFinally<F>;

// One corner of a used range's address, after its leading "$": a row and
// the column letters before a "$", or a whole row. The letters are read at
// any width: a sheet is 16384 columns wide (A to XFD), and a reading of two
// letters only would take "AAA1" for another column.
void ParseCorner(const AnsiString& text, int sheetWidth, bool first, int& col, int& row) {
  const std::size_t dollar = text.find('$');
  AnsiString rowText;
  if (dollar == AnsiString::npos) {
    // A whole-row reference: the columns run across the sheet's real width.
    col = first ? 1 : sheetWidth;
    rowText = text;
  } else {
    col = ColumnNumber(text.substr(0, dollar));
    if (col == 0) col = -1;
    rowText = text.substr(dollar + 1);
  }
  row = -1;
  if (!TryStrToInt(rowText, row)) row = -1;
}

}  // namespace

std::unique_ptr<TStringList> GetXLSSheets(const AnsiString& fileName, const TBusyCursor& busyCursor) {
  TBusy busy(busyCursor);
  auto excel = StartServer<TExcelApplication>("excel.application", "Excel OLE server not found", busy);
  TFinally end{[&] { excel->Quit(); }};
  TWorkBook* book = excel->WorkBooks().Open(fileName);
  TSheets& sheets = book->WorkSheets();
  auto list = std::make_unique<TStringList>();
  for (int i = 1; i <= sheets.Count(); ++i) list->Add(sheets.item(i)->Name());
  book->Saved = true;
  return list;
}

void LoadXLS(IGridFileCells& g, const TFileOptions& o, const AnsiString& fileName, const AnsiString& sheetName,
             const TBusyCursor& busyCursor) {
  TBusy busy(busyCursor);
  auto excel = StartServer<TExcelApplication>("excel.application", "Excel OLE server not found", busy);
  TFinally end{[&] {
    excel->Quit();
    busy.Done();
    g.CellsChanged(TRect{0, 0, g.ColCount(), g.RowCount()});
    g.CellsLoaded();
  }};
  TWorkBook* book = excel->WorkBooks().Open(fileName);
  TWorkSheet* sheet = nullptr;
  if (!sheetName.empty()) {
    for (int i = 1; i <= book->Sheets().Count(); ++i)
      if (book->Sheets().item(i)->Name() == sheetName) sheet = book->Sheets().item(i);
    if (!sheet) throw EGridFileError("Excel worksheet " + sheetName + " not found");
  } else {
    sheet = book->ActiveSheet();
  }

  const AnsiString address = sheet->UsedRange().Address();
  int c1 = 1, r1 = 1, c2 = 1, r2 = 1;
  const std::size_t colon = address.find(':');
  if (colon != AnsiString::npos) {
    AnsiString a = address.substr(0, colon), b = address.substr(colon + 1);
    if (!a.empty() && a[0] == '$') a.erase(0, 1);
    if (!b.empty() && b[0] == '$') b.erase(0, 1);
    ParseCorner(a, sheet->ColumnsCount(), true, c1, r1);
    ParseCorner(b, sheet->ColumnsCount(), false, c2, r2);
  }
  if (c1 == -1 || r1 == -1 || c2 == -1 || r2 == -1 || c2 < c1 || r2 < r1)
    throw Exception("Incorrect XLS file");
  const int cols = c2 - c1 + 1, rows = r2 - r1 + 1;
  // Without the fixed cells the data goes below and right of them; the
  // counts are set once to their final values, so the fixed counts never
  // pass through a size that would take them away.
  const int colOffset = o.IncludeFixedCells ? 0 : g.FixedCols();
  const int rowOffset = o.IncludeFixedCells ? 0 : g.FixedRows();
  const TGridFileLimits& l = o.Limits;
  if (static_cast<std::int64_t>(cols) + colOffset > l.MaxCols || static_cast<std::int64_t>(rows) + rowOffset > l.MaxRows ||
      (static_cast<std::int64_t>(cols) + colOffset) * (static_cast<std::int64_t>(rows) + rowOffset) > l.MaxCells)
    throw EGridFileError("The used range " + address + " of worksheet " + sheet->Name() + " is too large to load");
  g.SetColCount(cols + colOffset);
  g.SetRowCount(rows + rowOffset);

  TRangeValues values;
  try {
    values = sheet->Range(ColumnLetters(c1) + IntToStr(r1) + ":" + ColumnLetters(c2) + IntToStr(r2)).Value();
  } catch (const EOleException&) {
    throw Exception("Incorrect XLS file");
  }
  // A used range of one cell gives a value, not an array: it is the 1 by 1
  // array it stands for, so a sheet of one cell loads like any other.
  if (!values.IsArray && values.Values.size() != 1) throw Exception("Incorrect XLS file");
  for (int r = 1; r <= values.Rows; ++r)
    for (int c = 1; c <= values.Cols; ++c) {
      const TOleValue& v = values.Item(r, c);
      if (v.Kind == vkEmpty || v.Kind == vkError) continue;
      g.LoadCell(c - 1 + colOffset, r - 1 + rowOffset, v.Kind == vkNull ? AnsiString() : VarToStr(v));
    }
  book->Close(false);
}

void SaveXLS(IGridFileCells& g, const TFileOptions& o, const AnsiString& fileName, const AnsiString& sheetName,
             bool newWorkbook, const TBusyCursor& busyCursor) {
  TBusy busy(busyCursor);
  bool running = false;
  auto excel = StartServer<TExcelApplication>("excel.application", "Excel OLE server not found", busy, &running);
  TFinally end{[&] {
    if (!running) excel->Quit();
  }};
  int startRow = 1;
  bool saveAsNew = true;
  TWorkBook* book;
  TWorkSheet* sheet = nullptr;
  if (sheetName.empty()) {
    if (excel->WorkBooks().Count() == 0 || newWorkbook) {
      book = excel->WorkBooks().Add();
      sheet = book->Sheets().item(1);
    } else {
      book = excel->ActiveWorkBook();
      sheet = book->ActiveSheet();
      startRow = excel->ActiveCellRow();
    }
  } else {
    if (FileExists(fileName)) {
      // A file that is there but cannot be opened as a workbook is not
      // replaced by a new one: that would lose every sheet it holds. The
      // server's reason reaches the caller and the file stays as it was.
      book = excel->WorkBooks().Open(fileName);
      saveAsNew = false;
    } else {
      book = excel->WorkBooks().Add();
    }
    for (int i = 1; i <= book->Sheets().Count(); ++i)
      if (book->Sheets().item(i)->Name() == sheetName) sheet = book->Sheets().item(i);
    if (!sheet) {
      sheet = book->WorkSheets().Add();
      sheet->SetName(sheetName);
    }
  }

  const int colOffset = o.IncludeFixedCells ? 0 : g.FixedCols();
  const int rowOffset = o.IncludeFixedCells ? 0 : g.FixedRows();
  const int rows = g.RowCount() - rowOffset, cols = g.ColCount() - colOffset;
  TRangeValues values;
  values.Rows = std::max(rows, 0);
  values.Cols = std::max(cols, 0);
  values.Values.resize(static_cast<std::size_t>(values.Rows) * static_cast<std::size_t>(values.Cols));
  g.ExportNotification(feExportStart, rowOffset);
  for (int r = rowOffset; r < g.RowCount(); ++r) {
    g.ExportNotification(feExportNextRow, r);
    for (int c = colOffset; c < g.ColCount(); ++c)
      values.Item(r - rowOffset + 1, c - colOffset + 1) = TOleValue::Of(common::LineFeedsToXLS(g.SaveCell(g.RealCol(c), r)));
  }
  g.ExportNotification(feExportDone, -1);
  // The letters of the last column at any width: a grid wider than 702
  // columns (ZZ) still lands in its own columns.
  if (rows > 0 && cols > 0) {
    const AnsiString target = "A" + IntToStr(startRow) + ":" + ColumnLetters(cols) + IntToStr(startRow + rows - 1);
    if (cols > kSheetColumns || static_cast<std::int64_t>(startRow) + rows - 1 > kSheetRows)
      throw EOleException("The grid of " + IntToStr(cols) + " columns and " + IntToStr(rows) +
                          " rows does not fit in a worksheet from row " + IntToStr(startRow));
    sheet->Range(target).SetValue(values);
  }
  if (saveAsNew)
    book->SaveAs(fileName);
  else
    book->Save();
}

void SaveToDOCInt(IGridFileCells& g, const AnsiString& gridText, const AnsiString& fileName, const AnsiString& bookmark,
                  bool newDocument, bool append, const TBusyCursor& busyCursor) {
  TBusy busy(busyCursor);
  bool running = false;
  auto word = StartServer<TWordApplication>("word.application", "Word OLE server not found", busy, &running);
  TFinally end{[&] {
    if (!running) word->Quit();
  }};
  TWordDocument* doc;
  if (append)
    doc = word->Documents().Open(fileName);
  else if (newDocument || word->Documents().Count() == 0)
    doc = word->Documents().Add();
  else
    doc = word->ActiveDocument();
  doc->ShowSpellingErrors = false;
  word->Selection().TypeText(gridText);
  word->Selection().TypeParaGraph();
  TWordRange rng;
  if (!append) {
    rng = doc->Range(0, 0);
  } else if (!bookmark.empty() && doc->BookmarksExists(bookmark)) {
    rng = doc->Goto(wdGoToBookmark, bookmark);
  } else {
    doc->ParagraphsAdd();
    word->Selection().Goto(wdGoToLine, wdGoToLast);
    rng = doc->Range(word->Selection().End(), word->Selection().End());
  }
  TWordTable* table = doc->TablesAdd(rng, g.RowCount(), g.ColCount());
  for (int r = 1; r <= g.RowCount(); ++r)
    for (int c = 1; c <= g.ColCount(); ++c) {
      TWordCell& cell = table->Cell(r, c);
      cell.Range().InsertAfter(g.SaveCell(g.RealCol(c - 1), r - 1));
      const TAlignment a = g.Alignment(c - 1, r - 1);
      if (a == taRightJustify) cell.Range().ParagraphFormat().Alignment = wdAlignParagraphRight;
      else if (a == taCenter) cell.Range().ParagraphFormat().Alignment = wdAlignParagraphCenter;
    }
  doc->SaveAs(fileName);
}

void LoadFromMDBSQL(IGridFileCells& g, const TFileOptions& o, const AnsiString& fileName, const AnsiString& sql) {
  const TBusyCursor none;
  TBusy noCursor(none);
  auto conn = StartServer<TAdoConnection>("ADODB.Connection", "ADODB OLE server not found", noCursor);
  conn->Open("Driver={Microsoft Access Driver (*.mdb)};DBQ=" + fileName);
  auto rs = StartServer<TAdoRecordSet>("ADODB.RecordSet", "ADODB OLE server not found", noCursor);
  rs->ActiveConnection = conn;
  rs->Open(sql);
  const int n = rs->Fields().Count();
  const int fixedCols = g.FixedCols(), fixedRows = g.FixedRows();
  const TGridFileLimits& l = o.Limits;
  const std::int64_t cols = std::int64_t{fixedCols} + n, rows = std::int64_t{fixedRows} + rs->RecordCount();
  if (cols > l.MaxCols || rows > l.MaxRows || cols * rows > l.MaxCells)
    throw EGridFileError("The query " + sql + " gives more cells than the grid loads");
  g.SetColCount(fixedCols + n);
  if (fixedRows > 0)
    for (int i = 0; i < n; ++i) g.SetCellText(fixedCols + i, fixedRows - 1, rs->Fields()[i].Name);
  if (rs->RecordCount() > 0) g.SetRowCount(fixedRows + rs->RecordCount());
  int row = fixedRows;
  while (!rs->Eof()) {
    // A row is added when a record has none left to go to, not after the
    // last record: the grid ends with the last record's row.
    if (row >= g.RowCount()) g.SetRowCount(row + 1);
    for (int i = 0; i < n; ++i) {
      const TAdoField f = rs->Fields()[i];
      g.LoadCell(fixedCols + i, row, f.ActualSize > 0 ? VarToStr(f.Value) : AnsiString());
    }
    rs->MoveNext();
    ++row;
  }
  rs->Close();
  conn->Close();
}

}  // namespace grid
