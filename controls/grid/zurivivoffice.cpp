// The grid's workbook, document and database exchange: adapters over
// gridoffice.h, with the hourglass on the screen while a server works.
#include "controls/grid/gridoffice.h"
#include "controls/grid/zuriviv.h"
#include "controls/grid/zurivivfilecells.h"
#include "host/forms/Forms.h"

namespace grid {

using namespace host;

namespace {

TBusyCursor ScreenCursor() {
  auto kept = std::make_shared<TCursor>(crDefault);
  return [kept](bool busy) {
    if (!Screen) return;
    if (busy) {
      *kept = Screen->Cursor();
      Screen->SetCursor(crHourGlass);
    } else {
      Screen->SetCursor(*kept);
    }
  };
}

TFileOptions OfficeOptions(const TZidAdorezErav& g) {
  TFileOptions o;
  o.IncludeFixedCells = g.IncludeFixedCells;
  return o;
}

template <class F>
auto AsZurIvivError(F f) {
  try {
    return f();
  } catch (const EGridFileError& e) {
    throw EZurIvivError(e.Message);
  }
}

}  // namespace

std::unique_ptr<TStringList> TZidAdorezErav::GetXLSSheets(const AnsiString& fileName) {
  return AsZurIvivError([&] { return grid::GetXLSSheets(fileName, ScreenCursor()); });
}

void TZidAdorezErav::LoadXLS(const AnsiString& fileName, const AnsiString& sheetName) {
  TGridFileCells g(*this);
  AsZurIvivError([&] { grid::LoadXLS(g, OfficeOptions(*this), fileName, sheetName, ScreenCursor()); });
}

void TZidAdorezErav::SaveXLS(const AnsiString& fileName, const AnsiString& sheetName, bool newWorkbook) {
  TGridFileCells g(*this);
  AsZurIvivError([&] { grid::SaveXLS(g, OfficeOptions(*this), fileName, sheetName, newWorkbook, ScreenCursor()); });
}

void TZidAdorezErav::SaveToDOCInt(const AnsiString& fileName, const AnsiString& bookmark, bool newDocument, bool append) {
  TGridFileCells g(*this);
  AsZurIvivError([&] { grid::SaveToDOCInt(g, Text(), fileName, bookmark, newDocument, append, ScreenCursor()); });
}

void TZidAdorezErav::LoadFromMDBSQL(const AnsiString& fileName, const AnsiString& sql) {
  TGridFileCells g(*this);
  AsZurIvivError([&] { grid::LoadFromMDBSQL(g, OfficeOptions(*this), fileName, sql); });
}

}  // namespace grid
