// The spreadsheet server's objects, their addresses and the running-object
// table; the file format is in excelread.cpp and excelwrite.cpp.
#include "host/office/excel.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "host/office/adodb.h"
#include "host/office/word.h"
#include "host/rtl/files.h"
#include "host/rtl/sysutils.h"
#include "host/rtl/safefile.h"

namespace host {

// ---- the running-object table -------------------------------------------------------

namespace {

struct TRunning {
  std::mutex Lock;
  std::map<AnsiString, std::shared_ptr<TOleObject>> Servers;
};
TRunning& Running() {
  static TRunning r;
  return r;
}

}  // namespace

std::shared_ptr<TOleObject> CreateOleObject(std::string_view progId) {
  const AnsiString id = LowerCase(progId);
  if (id == "excel.application") return std::make_shared<TExcelApplication>();
  if (id == "word.application") return std::make_shared<TWordApplication>();
  if (auto ado = CreateAdoObject(id)) return ado;
  throw EOleException("Invalid class string");
}

std::shared_ptr<TOleObject> GetActiveOleObject(std::string_view progId) {
  TRunning& r = Running();
  std::lock_guard<std::mutex> hold(r.Lock);
  auto it = r.Servers.find(LowerCase(progId));
  if (it == r.Servers.end()) throw EOleException("Operation unavailable");
  return it->second;
}

void RegisterActiveObject(std::string_view progId, std::shared_ptr<TOleObject> server) {
  TRunning& r = Running();
  std::lock_guard<std::mutex> hold(r.Lock);
  if (server)
    r.Servers[LowerCase(progId)] = std::move(server);
  else
    r.Servers.erase(LowerCase(progId));
}

AnsiString VarToStr(const TOleValue& v) {
  switch (v.Kind) {
    case vkText:
    case vkError: return v.Text;
    case vkNumber: return FloatToStr(v.Number);
    case vkBoolean: return v.Number != 0 ? "True" : "False";
    case vkDate: return DateTimeToStr(v.Number);
    case vkEmpty:
    case vkNull: break;
  }
  return {};
}

// ---- addresses ------------------------------------------------------------------------

AnsiString ColumnLetters(int col) {
  if (col < 1 || col > kSheetColumns) return {};
  AnsiString out;
  // Bijective base 26: there is no zero digit, so each place takes one off.
  while (col > 0) {
    --col;
    out.insert(out.begin(), static_cast<char>('A' + col % 26));
    col /= 26;
  }
  return out;
}

int ColumnNumber(std::string_view letters) {
  if (letters.empty() || letters.size() > 3) return 0;
  int col = 0;
  for (char c : letters) {
    const int u = std::toupper(static_cast<unsigned char>(c));
    if (u < 'A' || u > 'Z') return 0;
    col = col * 26 + (u - 'A' + 1);
  }
  return col <= kSheetColumns ? col : 0;
}

namespace {

// One corner of an address: letters, digits or both, each with an optional
// "$". col or row is 0 where the corner leaves it out.
bool ParseCorner(std::string_view s, int& col, int& row) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == '$') ++i;
  std::size_t start = i;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
  col = 0;
  if (i > start && (col = ColumnNumber(s.substr(start, i - start))) == 0) return false;
  bool needRow = false;
  if (i < s.size() && s[i] == '$') {
    if (col == 0) return false;
    ++i;
    needRow = true;  // "A$" is no address
  }
  start = i;
  std::int64_t r = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && r <= kSheetRows)
    r = r * 10 + (s[i++] - '0');
  if (i != s.size() || r > kSheetRows) return false;
  row = static_cast<int>(r);
  if ((i > start && row == 0) || (needRow && i == start)) return false;
  return col || row;
}

}  // namespace

TRange TWorkSheet::Range(std::string_view address) {
  const std::size_t colon = address.find(':');
  int c1, r1, c2, r2;
  bool ok = ParseCorner(address.substr(0, colon), c1, r1);
  if (colon == std::string_view::npos)
    c2 = c1, r2 = r1;
  else
    ok = ok && ParseCorner(address.substr(colon + 1), c2, r2);
  // Both corners must be of one kind: cells, whole rows or whole columns.
  ok = ok && (c1 == 0) == (c2 == 0) && (r1 == 0) == (r2 == 0);
  if (!ok) throw EOleException("Range \"" + AnsiString(address) + "\" is not a valid address");
  TCellRect r{c1 ? c1 : 1, r1 ? r1 : 1, c2 ? c2 : kSheetColumns, r2 ? r2 : kSheetRows};
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  return TRange(*this, r);
}

AnsiString TRange::Address() const {
  const TCellRect& r = FRect;
  if (r.Left == 1 && r.Right == kSheetColumns)
    return "$" + IntToStr(r.Top) + ":$" + IntToStr(r.Bottom);
  if (r.Top == 1 && r.Bottom == kSheetRows) return "$" + ColumnLetters(r.Left) + ":$" + ColumnLetters(r.Right);
  AnsiString a = "$" + ColumnLetters(r.Left) + "$" + IntToStr(r.Top);
  if (r.Left == r.Right && r.Top == r.Bottom) return a;
  return a + ":$" + ColumnLetters(r.Right) + "$" + IntToStr(r.Bottom);
}

TRangeValues TRange::Value() const {
  const std::int64_t rows = FRect.Bottom - FRect.Top + 1, cols = FRect.Right - FRect.Left + 1;
  if (rows * cols > FSheet.Book().Limits().MaxCells)
    throw EOleException("Range " + Address() + " has too many cells to read at once");
  TRangeValues out;
  out.IsArray = rows * cols > 1;
  out.Rows = static_cast<int>(rows);
  out.Cols = static_cast<int>(cols);
  out.Values.resize(static_cast<std::size_t>(rows * cols));
  const auto& cells = FSheet.Cells();
  for (int r = FRect.Top; r <= FRect.Bottom; ++r)
    for (auto it = cells.lower_bound(TWorkSheet::Key(FRect.Left, r));
         it != cells.end() && TWorkSheet::KeyRow(it->first) == r && TWorkSheet::KeyCol(it->first) <= FRect.Right; ++it)
      out.Item(r - FRect.Top + 1, TWorkSheet::KeyCol(it->first) - FRect.Left + 1) = it->second;
  return out;
}

void TRange::SetValue(const TRangeValues& values) {
  for (int r = FRect.Top; r <= FRect.Bottom; ++r)
    for (int c = FRect.Left; c <= FRect.Right; ++c) {
      const int vr = r - FRect.Top + 1, vc = c - FRect.Left + 1;
      if (vr <= values.Rows && vc <= values.Cols)
        FSheet.SetCell(c, r, values.Item(vr, vc));
      else
        FSheet.SetCell(c, r, TOleValue{vkError, "#N/A", 0});
    }
  FSheet.Book().Saved = false;
}

// ---- sheets ----------------------------------------------------------------------------

const TOleValue* TWorkSheet::Cell(int col, int row) const {
  auto it = FCells.find(Key(col, row));
  return it == FCells.end() ? nullptr : &it->second;
}

void TWorkSheet::SetCell(int col, int row, TOleValue v) {
  if (v.Kind == vkEmpty)
    FCells.erase(Key(col, row));
  else
    FCells[Key(col, row)] = std::move(v);
}

void TWorkSheet::AppendCell(int col, int row, TOleValue v) { FCells.emplace_hint(FCells.end(), Key(col, row), std::move(v)); }

TRange TWorkSheet::UsedRange() {
  if (FCells.empty()) return TRange(*this, {});
  TCellRect r{kSheetColumns, KeyRow(FCells.begin()->first), 1, KeyRow(FCells.rbegin()->first)};
  for (const auto& [k, v] : FCells) {
    r.Left = std::min(r.Left, KeyCol(k));
    r.Right = std::max(r.Right, KeyCol(k));
  }
  return TRange(*this, r);
}

void TWorkSheet::SetName(const AnsiString& name) {
  const bool bad = name.empty() || name.size() > 31 || name.find_first_of(":\\/?*[]") != AnsiString::npos ||
                   name.front() == '\'' || name.back() == '\'';
  if (bad) throw EOleException("The sheet name \"" + name + "\" is not valid");
  for (const auto& s : FBook.SheetList())
    if (s.get() != this && SameText(s->Name(), name))
      throw EOleException("The workbook already has a sheet named \"" + name + "\"");
  FName = name;
  FBook.Saved = false;
}

int TSheets::Count() const { return static_cast<int>(FBook.SheetList().size()); }

TWorkSheet* TSheets::item(int index) const {
  if (index < 1 || index > Count()) throw EOleException("Invalid index");
  return FBook.SheetList()[static_cast<std::size_t>(index - 1)].get();
}

TWorkSheet* TSheets::Add() {
  auto& list = FBook.SheetList();
  AnsiString name;
  for (int n = Count() + 1;; ++n) {
    name = "Sheet" + IntToStr(n);
    bool taken = false;
    for (const auto& s : list) taken = taken || SameText(s->Name(), name);
    if (!taken) break;
  }
  const std::size_t at = list.empty() ? 0 : static_cast<std::size_t>(FBook.ActiveIndex);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<TWorkSheet>(FBook, name));
  FBook.ActiveIndex = static_cast<int>(at);
  FBook.Saved = false;
  return list[at].get();
}

// ---- workbooks -------------------------------------------------------------------------

TWorkBook::TWorkBook() = default;
TWorkBook::~TWorkBook() = default;

TWorkSheet* TWorkBook::ActiveSheet() const {
  if (FSheetList.empty()) return nullptr;
  return FSheetList[static_cast<std::size_t>(std::clamp(ActiveIndex, 0, static_cast<int>(FSheetList.size()) - 1))].get();
}

void TWorkBook::SaveAs(const AnsiString& fileName) {
  // The whole archive is made before the disk is touched, and then put in
  // place in one step: a workbook that cannot be written (a cell too long,
  // a full disk) leaves the file that was there whole.
  const std::string bytes = ToBytes();
  const std::string native = NativeTargetPath(fileName);
  struct stat st {};
  const bool exists = ::stat(native.c_str(), &st) == 0;
  const int err = WriteFileAtomically(native, bytes, exists ? (st.st_mode & 0777) : 0644, true);
  if (err) throw EOleException("Cannot save the workbook \"" + fileName + "\". " + std::strerror(err));
  FFullName = fileName;
  Saved = true;
}

void TWorkBook::Save() {
  if (FFullName.empty()) throw EOleException("The workbook has no file name yet");
  SaveAs(FFullName);
}

void TWorkBook::Close(bool saveChanges) {
  if (saveChanges && !Saved) Save();
  Closed = true;
}

TWorkBook* TWorkBooks::Open(const AnsiString& fileName) {
  std::string bytes;
  const int err = ReadRegularFile(NativePath(fileName), FApp.Limits.MaxFileBytes, bytes);
  if (err == EFBIG) throw EOleException("The workbook \"" + fileName + "\" is too large to open");
  if (err) throw EOleException("Cannot open the workbook \"" + fileName + "\". " + std::strerror(err));
  auto book = TWorkBook::FromBytes(bytes, fileName, FApp.Limits);
  FApp.Books().push_back(std::move(book));
  return FApp.Books().back().get();
}

TWorkBook* TWorkBooks::Add() {
  auto book = std::make_unique<TWorkBook>();
  book->SetLimits(FApp.Limits);
  book->SheetList().push_back(std::make_unique<TWorkSheet>(*book, "Sheet1"));
  FApp.Books().push_back(std::move(book));
  return FApp.Books().back().get();
}

int TWorkBooks::Count() const {
  int n = 0;
  for (const auto& b : FApp.Books()) n += b->Closed ? 0 : 1;
  return n;
}

TWorkBook* TExcelApplication::ActiveWorkBook() const {
  for (auto it = FBooks.rbegin(); it != FBooks.rend(); ++it)
    if (!(*it)->Closed) return it->get();
  return nullptr;
}

int TExcelApplication::ActiveCellRow() const {
  const TWorkBook* b = ActiveWorkBook();
  const TWorkSheet* s = b ? b->ActiveSheet() : nullptr;
  return s ? s->ActiveRow : 1;
}

void TExcelApplication::Quit() {
  for (auto& b : FBooks) b->Closed = true;
}

}  // namespace host
