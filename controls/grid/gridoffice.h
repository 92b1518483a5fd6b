// Workbooks and documents as collaborators that know no grid class: the
// grid's cells (IGridFileCells) exchanged with the host's spreadsheet and
// word-processor servers (host/office), in the order of calls those servers
// expect. The grid's methods are adapters over these.
#pragma once
#include <functional>
#include <memory>

#include "controls/grid/gridfiles.h"
#include "host/rtl/classes.h"

namespace grid {

// The hourglass while a server works: busy(true) before, busy(false) after,
// in every case.
using TBusyCursor = std::function<void(bool busy)>;

// The worksheet names of a workbook, in order.
std::unique_ptr<host::TStringList> GetXLSSheets(const AnsiString& fileName, const TBusyCursor& busy);
// The used range of the named worksheet (the active one for an empty name)
// into the cells. EGridFileError for a missing sheet or a used range past
// the limits, host::Exception "Incorrect XLS file" for a value that cannot
// be read, the server's EOleException for a file it cannot open.
void LoadXLS(IGridFileCells& g, const TFileOptions& o, const AnsiString& fileName, const AnsiString& sheetName,
             const TBusyCursor& busy);
// The cells into a worksheet, and the workbook saved.
void SaveXLS(IGridFileCells& g, const TFileOptions& o, const AnsiString& fileName, const AnsiString& sheetName,
             bool newWorkbook, const TBusyCursor& busy);
// The grid's text as a paragraph and its cells as a table in a document.
void SaveToDOCInt(IGridFileCells& g, const AnsiString& gridText, const AnsiString& fileName, const AnsiString& bookmark,
                  bool newDocument, bool append, const TBusyCursor& busy);

// The rows of a query of an Access database into the cells: the field names
// in the last fixed row, the records below the fixed rows, right of the
// fixed columns. The server's EOleException for a file or query it refuses.
void LoadFromMDBSQL(IGridFileCells& g, const TFileOptions& o, const AnsiString& fileName, const AnsiString& sql);

}  // namespace grid
