// The grid's files and streams: its published methods as adapters over the
// window-free readers and writers of gridfiles.h and gridbinstream.h, with
// TGridFileCells, the grid as those see it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "controls/grid/floatingfooter.h"
#include "controls/grid/gridbinstream.h"
#include "controls/grid/gridfiles.h"
#include "controls/grid/printsettingsfile.h"
#include "controls/grid/zurivivfilecells.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Forms.h"
#include "host/rtl/files.h"
#include "host/rtl/inifiles.h"

namespace grid {

using namespace host;

// The grid as its files see it, for the file adapters kept in other units.
std::unique_ptr<IGridFileCells> MakeGridFileCells(TZidAdorezErav& g) { return std::make_unique<TGridFileCells>(g); }

namespace {

TFileOptions FileOptions(const TZidAdorezErav& g) {
  TFileOptions o;
  o.IncludeFixedCells = g.IncludeFixedCells;
  o.AppendHiddenColumns = g.AppendHiddenColumns;
  o.CSVSeparator = g.CSVSeparator;
  o.TildeCSV = g.TildeCSV;
  o.EmptyAsQuotes = g.EmptyAsQuotes;
  o.QuoteEveryField = g.QuoteEveryField;
  o.CSVFirstLineIsData = g.CSVFirstLineIsData;
  o.OemConvert = g.OemConvert;
  o.FloatingFooter = g.FloatingFooter()->Visible();
  return o;
}

// The collaborators' refusals are the grid's own errors.
template <class F>
void AsGridError(F f) {
  try {
    f();
  } catch (const EGridFileError& e) {
    throw EZurIvivError(e.Message);
  }
}

AnsiString ReadWhole(const AnsiString& fileName) { return ReadGridFile(fileName, TGridFileLimits{}.MaxFileBytes); }

}  // namespace

// ---- save range and the text cell file and stream ---------------------------------

TRect TZidAdorezErav::GetUsedCells() {
  TGridFileCells g(*this);
  return grid::GetUsedCells(g);
}

int TZidAdorezErav::GetSaveStartCol() const { return IncludeFixedCells ? 0 : FixedCols(); }
int TZidAdorezErav::GetSaveStartRow() const { return IncludeFixedCells ? 0 : FixedRows(); }
int TZidAdorezErav::GetSaveEndCol() const { return IncludeFixedCells ? ColCount() - 1 : ColCount() - FixedRightCols() - 1; }
int TZidAdorezErav::GetSaveEndRow() const { return IncludeFixedCells ? RowCount() - 1 : RowCount() - FixedFooters() - 1; }
int TZidAdorezErav::GetSaveColCount() const { return GetSaveEndCol() - GetSaveStartCol() + 1; }
int TZidAdorezErav::GetSaveRowCount() const { return GetSaveEndRow() - GetSaveStartRow() + 1; }

void TZidAdorezErav::SaveToFile(const AnsiString& fileName) {
  TGridFileCells g(*this);
  WriteGridFile(fileName, WriteTextCellFile(g, FileOptions(*this)));
}

// The load runs no message loop: a handler run from inside it could edit or
// free the grid half-way through its own load.
void TZidAdorezErav::LoadFromFile(const AnsiString& fileName) {
  const AnsiString bytes = ReadWhole(fileName);
  TGridFileCells g(*this);
  AsGridError([&] { ReadTextCellFile(g, FileOptions(*this), bytes); });
}

void TZidAdorezErav::SaveToStream(TStream& stream) {
  TGridFileCells g(*this);
  WriteTextStream(g, FileOptions(*this), stream);
}

void TZidAdorezErav::LoadFromStream(TStream& stream) {
  TGridFileCells g(*this);
  AsGridError([&] { ReadTextStream(g, FileOptions(*this), stream); });
}

// ---- the binary cell stream ---------------------------------------------------------------

void TZidAdorezErav::SaveRectToBinStream(TRect r, TStream& s) {
  TGridFileCells g(*this);
  grid::SaveRectToBinStream(g, r, s, BinRectIsFullGrid(g, r, IncludeFixedCells),
                            static_cast<int>(reinterpret_cast<std::intptr_t>(HandleAllocated() ? Handle() : nullptr)));
}

void TZidAdorezErav::LoadAtPointFromBinStream(TPoint p, TStream& s) {
  TGridFileCells g(*this);
  AsGridError([&] { grid::LoadAtPointFromBinStream(g, p, s); });
}

// The clipboard's and the drops' block: never marked as a whole grid, and
// read as a block whatever another program marked it, so that a paste only
// ever places cells.
void TZidAdorezErav::SaveBlockToBinStream(TRect r, TStream& s) {
  TGridFileCells g(*this);
  grid::SaveRectToBinStream(g, r, s, false,
                            static_cast<int>(reinterpret_cast<std::intptr_t>(HandleAllocated() ? Handle() : nullptr)));
}

void TZidAdorezErav::LoadBlockFromBinStream(TPoint p, TStream& s) {
  TGridFileCells g(*this);
  AsGridError([&] { grid::LoadAtPointFromBinStream(g, p, s, {}, true); });
}

void TZidAdorezErav::SaveToBinStream(TStream& s) {
  SaveRectToBinStream(IncludeFixedCells ? TRect{0, 0, ColCount() - 1, RowCount() - 1}
                                        : TRect{FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1},
                      s);
}

void TZidAdorezErav::LoadFromBinStream(TStream& s) {
  LoadAtPointFromBinStream(TPoint{0, 0}, s);
  int nodes = 0;
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (GetCellType(0, r) == ctNode) ++nodes;
  FNodeCount = nodes;
  if (nodes > 0) RepaintCol(0);
}

void TZidAdorezErav::SaveToBinFile(const AnsiString& fileName) {
  WriteGridFileWith(fileName, [&](TStream& s) { SaveToBinStream(s); });
}

// Read in pieces (gridbinstream.h), never whole.
void TZidAdorezErav::LoadFromBinFile(const AnsiString& fileName) {
  LoadFromBinStream(*OpenGridFile(fileName, TGridFileLimits{}.MaxFileBytes));
}

// ---- CSV, ASCII and fixed width ------------------------------------------------------------

void TZidAdorezErav::OutputToCSV(const AnsiString& fileName, bool append, bool flag) {
  (void)flag;
  AnsiString old;
  if (append) {
    old = ReadWhole(fileName);
    if (!old.empty() && old.back() != '\n' && old.back() != '\r') old += "\r\n";
  }
  TGridFileCells g(*this);
  WriteGridFileWith(fileName, [&](TStream& s) {
    WriteAll(s, old);
    WriteCSV(g, FileOptions(*this), s);
  });
}

void TZidAdorezErav::InputFromCSV(const AnsiString& fileName, bool insert, int maxLines) {
  const AnsiString bytes = ReadWhole(fileName);
  TGridFileCells g(*this);
  AsGridError([&] { ReadCSV(g, FileOptions(*this), bytes, insert, maxLines); });
  FMaxRowCount = RowCount();
}

void TZidAdorezErav::SaveToASCIIInt(const AnsiString& fileName, bool append) {
  const TCursor kept = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crHourGlass);
  try {
    AnsiString out;
    if (append && FileExists(fileName)) {
      out = ReadWhole(fileName);
      if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
    }
    TGridFileCells g(*this);
    out += WriteASCII(g, FileOptions(*this));
    WriteGridFile(fileName, out);
  } catch (...) {
    if (Screen) Screen->SetCursor(kept);
    throw;
  }
  if (Screen) Screen->SetCursor(kept);
}

void TZidAdorezErav::SaveToFixed(const AnsiString& fileName, TIntList* widths) {
  std::vector<int> w;
  for (int i = 0; widths && i < widths->Count(); ++i) w.push_back(widths->GetInteger(i));
  const std::size_t given = w.size();
  TGridFileCells g(*this);
  const AnsiString out = WriteFixed(g, FileOptions(*this), w);
  for (std::size_t i = given; widths && i < w.size(); ++i) widths->Add(w[i]);
  try {
    WriteGridFile(fileName, out);
  } catch (const EFCreateError&) {
    throw EZurIvivError("Cannot Create file " + fileName);
  }
}

void TZidAdorezErav::LoadFromFixed(const AnsiString& fileName, TIntList* positions, bool trimFields, int maxLines) {
  AnsiString bytes;
  try {
    bytes = ReadWhole(fileName);
  } catch (const EFOpenError&) {
    throw EZurIvivError("File " + fileName + " not found");
  }
  std::vector<int> p;
  for (int i = 0; positions && i < positions->Count(); ++i) p.push_back(positions->GetInteger(i));
  TGridFileCells g(*this);
  AsGridError([&] { ReadFixed(g, FileOptions(*this), bytes, p, trimFields, maxLines); });
  for (int i = 0; positions && i < positions->Count(); ++i) positions->SetInteger(i, p[static_cast<std::size_t>(i)]);
}

// ---- column states and sizes ------------------------------------------------------------------

AnsiString TZidAdorezErav::ColumnStatesToString() {
  TColumnStates s;
  s.Count = ColCount() + NumHiddenColumns();
  for (int i = 0; i < s.Count; ++i) s.Widths.push_back(i < ColCount() ? ColWidths(i) : DefaultColWidth());
  for (int i = 0; i < FColumnOrder->Count(); ++i) s.Order.push_back(FColumnOrder->GetInteger(i));
  for (int i = 0; i < s.Count; ++i) s.Visible.push_back(!IsHiddenColumn(i));
  return FormatColumnStates(s);
}

namespace {

// The position at which each column stands in an order: its inverse.
std::vector<int> Inverse(const std::vector<int>& order, int count) {
  std::vector<int> inv;
  for (int i = 0; i < count; ++i) {
    const auto it = std::find(order.begin(), order.end(), i);
    if (it != order.end()) inv.push_back(static_cast<int>(it - order.begin()));
  }
  return inv;
}

}  // namespace

void TZidAdorezErav::StringToColumnStates(const AnsiString& value) {
  TColumnStates s;
  bool any = false;
  AsGridError([&] { any = ParseColumnStates(value, TGridFileLimits{}, s); });
  if (!any) return;
  FColumnOrder->Clear();
  UnHideColumnsAll();
  SetColCount(s.Count);
  if (!s.Order.empty()) {
    for (int v : Inverse(s.Order, ColCount())) FColumnOrder->Add(v);
    if (FColumnOrder->Count() > 0) ResetColumnOrder();
    FColumnOrder->Clear();
    for (int v : s.Order) FColumnOrder->Add(v);
  }
  for (int c = s.Count - 1; c >= 0; --c)
    if (!s.Visible[static_cast<std::size_t>(c)] && c < TotalColCount()) HideColumn(c);
  const bool stretch = FColumnSize->GetStretch();
  if (stretch) {
    FColumnSize->SetStretch(false);
    const int sc = FColumnSize->StretchColumn == -1 ? ColCount() - 1 : FColumnSize->StretchColumn;
    if (sc >= 0 && sc < ColCount()) SetDefaultColWidth(ColWidths(sc));
  }
  for (int i = 0; i < ColCount() && i < s.Count; ++i) SetColWidths(i, s.Widths[static_cast<std::size_t>(i)]);
  if (stretch) FColumnSize->SetStretch(true);
}

namespace {

// The registry lives in one INI file, each key a section, as the edits keep it.
std::unique_ptr<TMemIniFile> ColumnStore(const TColumnSize& cs, AnsiString& section) {
  if (cs.Location == clIniFile) {
    section = cs.Section;
    return std::make_unique<TMemIniFile>(cs.Key);
  }
  const char* x = std::getenv("XDG_CONFIG_HOME");
  const AnsiString base = x && *x ? AnsiString(x) : AnsiString(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/.config";
  ::mkdir(base.c_str(), 0700);
  ::mkdir((base + "/lorvind").c_str(), 0700);
  section = cs.Key + "\\" + cs.Section;
  return std::make_unique<TMemIniFile>(base + "/lorvind/registry.ini");
}

bool StoreNamed(const TZidAdorezErav& g) {
  return !g.ColumnSize()->Key.empty() && !g.ColumnSize()->Section.empty() && !(g.ComponentState & csDesigning);
}

}  // namespace

void TZidAdorezErav::SaveColSizes() {
  if (!StoreNamed(*this)) return;
  AnsiString section;
  auto ini = ColumnStore(*FColumnSize, section);
  for (int c = 0; c < ColCount(); ++c) ini->WriteInteger(section, "Col" + IntToStr(c), ColWidths(c));
  ini->UpdateFile();
}

void TZidAdorezErav::LoadColSizes() {
  if (!StoreNamed(*this)) return;
  AnsiString section;
  auto ini = ColumnStore(*FColumnSize, section);
  for (int c = 0; c < ColCount(); ++c) {
    const int w = ini->ReadInteger(section, "Col" + IntToStr(c), ColWidths(c));
    if (w != ColWidths(c) && w >= 0 && w <= (1 << 15)) SetColWidths(c, w);
  }
  ini->UpdateFile();
}

void TZidAdorezErav::SaveColPositions() {
  if (!StoreNamed(*this)) return;
  AnsiString section;
  auto ini = ColumnStore(*FColumnSize, section);
  for (int i = 0; i < FColumnOrder->Count(); ++i)
    ini->WriteInteger(section, "Pos" + IntToStr(i), FColumnOrder->GetInteger(i));
  ini->UpdateFile();
}

void TZidAdorezErav::LoadColPositions() {
  if (!StoreNamed(*this)) return;
  AnsiString section;
  auto ini = ColumnStore(*FColumnSize, section);
  if (ini->ReadInteger(section, "Pos0", -1) == -1) {
    ini->UpdateFile();
    return;
  }
  const int all = GetAllColCount();
  std::vector<int> order;
  std::vector<char> seen(static_cast<std::size_t>(all), 0);
  for (int i = 0; i < all; ++i) {
    const int v = ini->ReadInteger(section, "Pos" + IntToStr(i), -1);
    // A stored order that places a column twice or past the grid would
    // move columns onto each other: it is not applied.
    if (v == -1) continue;
    if (v < 0 || v >= all || seen[static_cast<std::size_t>(v)]) {
      ini->UpdateFile();
      return;
    }
    seen[static_cast<std::size_t>(v)] = 1;
    order.push_back(v);
  }
  std::vector<int> hidden;
  for (int c = 0; c < TotalColCount(); ++c)
    if (IsHiddenColumn(c)) hidden.push_back(c);
  UnHideColumnsAll();
  FColumnOrder->Clear();
  for (int v : Inverse(order, ColCount())) FColumnOrder->Add(v);
  ResetColumnOrder();
  for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) HideColumn(*it);
  FColumnOrder->Clear();
  for (int v : order) FColumnOrder->Add(v);
  ini->UpdateFile();
}

// ---- print settings ----------------------------------------------------------------------

// The file is written back after reading too, as the settings file always was.
void TZidAdorezErav::SavePrintSettings(const AnsiString& fileName, const AnsiString& section) {
  TMemIniFile ini(fileName);
  WritePrintSettings(*FPrintSettings, ini, section);
  ini.UpdateFile();
}

void TZidAdorezErav::LoadPrintSettings(const AnsiString& fileName, const AnsiString& section) {
  TMemIniFile ini(fileName);
  ReadPrintSettings(*FPrintSettings, ini, section);
  ini.UpdateFile();
}

}  // namespace grid
