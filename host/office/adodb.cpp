#include "host/office/adodb.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "host/rtl/files.h"
#include "host/rtl/sysutils.h"

#ifdef LORVIND_HAVE_MDB
#include <mdbsql.h>
#endif

namespace host {

namespace {

// The value of a key of a connection string ("DBQ=file;..."), the key in
// any case; braces around a value keep its semicolons.
[[maybe_unused]] bool ConnectionValue(const AnsiString& text, std::string_view key, AnsiString& value) {
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t eq = text.find('=', p);
    if (eq == AnsiString::npos) return false;
    AnsiString k = text.substr(p, eq - p);
    while (!k.empty() && std::isspace(static_cast<unsigned char>(k.front()))) k.erase(0, 1);
    while (!k.empty() && std::isspace(static_cast<unsigned char>(k.back()))) k.pop_back();
    std::size_t end;
    AnsiString v;
    if (eq + 1 < text.size() && text[eq + 1] == '{') {
      end = text.find('}', eq + 2);
      if (end == AnsiString::npos) return false;
      v = text.substr(eq + 2, end - eq - 2);
      end = text.find(';', end);
    } else {
      end = text.find(';', eq + 1);
      v = text.substr(eq + 1, (end == AnsiString::npos ? text.size() : end) - eq - 1);
    }
    if (LowerCase(k) == LowerCase(key)) {
      value = v;
      return true;
    }
    if (end == AnsiString::npos) return false;
    p = end + 1;
  }
  return false;
}

// What a file must show before the library reads it: the database header
// ("Standard Jet DB" for .mdb, "Standard ACE DB" for .accdb) with a version
// the library knows, whole pages, and at least the pages every database has
// (the header, the first usage page and the system catalog).
[[maybe_unused]] void CheckDatabaseFile(const AnsiString& name, const TAdoLimits& limits) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(name.c_str(), ec))
    throw EOleException("Could not find file '" + name + "'");
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(name.c_str(), ec));
  if (ec) throw EOleException("Could not read file '" + name + "'");
  if (size > limits.MaxFileBytes)
    throw EOleException("The file '" + name + "' is larger than an Access database can be");
  unsigned char head[0x20] = {};
  std::ifstream in(name.c_str(), std::ios::binary);
  in.read(reinterpret_cast<char*>(head), sizeof head);
  const bool jet = std::memcmp(head + 4, "Standard Jet DB", 16) == 0 || std::memcmp(head + 4, "Standard ACE DB", 16) == 0;
  if (!in || head[0] != 0 || head[1] != 1 || head[2] != 0 || head[3] != 0 || !jet)
    throw EOleException("The file '" + name + "' is not an Access database");
  const int version = head[0x14];
  if (version > 5) throw EOleException("The file '" + name + "' is an Access database of an unknown version");
  const std::int64_t page = version == 0 ? 2048 : 4096;
  if (size < 3 * page || size % page != 0)
    throw EOleException("The file '" + name + "' is not an Access database: it is not made of whole pages");
}

}  // namespace

// ---- the connection -------------------------------------------------------------------

struct TAdoConnection::TImpl {
#ifdef LORVIND_HAVE_MDB
  MdbSQL* Sql = nullptr;
#endif
  AnsiString FileName;
  bool Open = false;
};

TAdoConnection::TAdoConnection() : F(std::make_unique<TImpl>()) {}
TAdoConnection::~TAdoConnection() { Close(); }

bool TAdoConnection::IsOpen() const { return F->Open; }

#ifdef LORVIND_HAVE_MDB

namespace {

// The query engine keeps its parser's state in globals.
std::mutex& EngineLock() {
  static std::mutex m;
  return m;
}

bool StartsWithSelect(const AnsiString& sql) {
  std::size_t p = 0;
  while (p < sql.size() && std::isspace(static_cast<unsigned char>(sql[p]))) ++p;
  return sql.size() - p > 6 && LowerCase(std::string_view(sql).substr(p, 6)) == "select" &&
         std::isspace(static_cast<unsigned char>(sql[p + 6]));
}

// A value of the library's text form as the variant the components give.
TOleValue ValueOf(int type, const char* text, int len) {
  if (len <= 0 && type != MDB_TEXT && type != MDB_MEMO) return {vkNull, {}, 0};
  const AnsiString s(text, static_cast<std::size_t>(std::max(len, 0)));
  switch (type) {
    case MDB_BOOL: return {vkBoolean, {}, s == "1" ? 1.0 : 0.0};
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: {
      char* end = nullptr;
      const double v = std::strtod(s.c_str(), &end);
      if (end && *end == 0 && end != s.c_str()) return TOleValue::OfNumber(v);
      return TOleValue::Of(s);
    }
    case MDB_DATETIME: {
      int y, mo, d, h, mi, se;
      TDateTime date, time;
      if (std::sscanf(s.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &se) == 6 &&
          TryEncodeDate(y, mo, d, date) && TryEncodeTime(h, mi, se, 0, time))
        return {vkDate, {}, date < 0 ? date - time : date + time};
      return TOleValue::Of(s);
    }
    case MDB_OLE:
    case MDB_BINARY:
      // Pictures and packages have no text; the grid gets none.
      return {vkNull, {}, 0};
    default: return TOleValue::Of(s);
  }
}

}  // namespace

bool AdoAvailable() { return true; }

void TAdoConnection::Open(const AnsiString& connectionString) {
  if (F->Open) throw EOleException("Operation is not allowed when the object is open");
  AnsiString name;
  if (!ConnectionValue(connectionString, "DBQ", name) || name.empty())
    throw EOleException("The connection string names no database file (DBQ=)");
  CheckDatabaseFile(name, Limits);
  std::lock_guard<std::mutex> hold(EngineLock());
  MdbSQL* sql = mdb_sql_init();
  if (!sql) throw EOleException("Out of memory");
  std::vector<char> path(name.begin(), name.end());
  path.push_back(0);
  if (!mdb_sql_open(sql, path.data()) || !sql->mdb) {
    mdb_sql_exit(sql);
    throw EOleException("The file '" + name + "' could not be opened as an Access database");
  }
  mdb_set_date_fmt(sql->mdb, "%Y-%m-%d %H:%M:%S");
  mdb_set_boolean_fmt_numbers(sql->mdb);
  F->Sql = sql;
  F->FileName = name;
  F->Open = true;
}

void TAdoConnection::Close() {
  if (!F->Open) return;
  std::lock_guard<std::mutex> hold(EngineLock());
  mdb_sql_exit(F->Sql);
  F->Sql = nullptr;
  F->Open = false;
}

void TAdoRecordSet::Open(const AnsiString& sql) {
  if (FOpen) throw EOleException("Operation is not allowed when the object is open");
  if (!ActiveConnection || !ActiveConnection->IsOpen())
    throw EOleException("Operation is not allowed when the object is closed");
  // Only a query: the engine also takes commands that would connect to
  // another file or list what a database holds.
  if (!StartsWithSelect(sql)) throw EOleException("Only a SELECT query can be opened: " + sql);
  const TAdoLimits& L = ActiveConnection->Limits;
  std::lock_guard<std::mutex> hold(EngineLock());
  MdbSQL* q = ActiveConnection->Impl().Sql;
  struct TReset {
    MdbSQL* Q;
    ~TReset() {
      // The engine hands a query's search conditions to its table and frees
      // neither; taken back here, a library that frees them finds none.
      if (Q->cur_table && Q->cur_table->sarg_tree && Q->cur_table->sarg_tree != Q->sarg_tree) {
        mdb_sql_free_tree(Q->cur_table->sarg_tree);
        Q->cur_table->sarg_tree = nullptr;
      }
      mdb_sql_reset(Q);
    }
  } reset{q};
  const bool ran = mdb_sql_run_query(q, sql.c_str()) != nullptr;
  if (!ran || mdb_sql_has_error(q) || !q->cur_table) {
    const AnsiString why = mdb_sql_has_error(q) ? AnsiString(mdb_sql_last_error(q)) : AnsiString("it could not be run");
    throw EOleException("The query " + sql + " failed: " + why);
  }
  const unsigned n = q->num_columns;
  const int bindSize = std::max(L.MaxValueBytes, 256);
  mdb_set_bind_size(q->mdb, static_cast<size_t>(bindSize));
  std::vector<std::vector<char>> buffers(n, std::vector<char>(static_cast<std::size_t>(bindSize) + 1));
  std::vector<int> lens(n, 0), types(n, MDB_TEXT);
  Names.clear();
  for (unsigned i = 0; i < n; ++i) {
    auto* col = static_cast<MdbSQLColumn*>(g_ptr_array_index(q->columns, i));
    Names.push_back(col->name ? col->name : "");
    MdbTableDef* t = q->cur_table;
    for (unsigned j = 0; t->columns && j < t->columns->len; ++j) {
      auto* tc = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, j));
      if (col->name && g_ascii_strcasecmp(tc->name, col->name) == 0) types[i] = tc->col_type;
    }
    mdb_sql_bind_column(q, static_cast<int>(i) + 1, buffers[i].data(), &lens[i]);
  }
  FRows.clear();
  std::int64_t values = 0, bytes = 0;
  while (mdb_sql_fetch_row(q, q->cur_table)) {
    values += n;
    if (values > L.MaxValues) throw EOleException("The query " + sql + " gives more values than can be loaded");
    std::vector<TValue> row(n);
    for (unsigned i = 0; i < n; ++i) {
      const int len = std::clamp(lens[i], 0, bindSize);
      bytes += len;
      row[i] = {ValueOf(types[i], buffers[i].data(), len), len};
      if (row[i].Value.Kind == vkNull) row[i].Size = 0;
    }
    if (bytes > L.MaxTextBytes) throw EOleException("The query " + sql + " gives more text than can be loaded");
    FRows.push_back(std::move(row));
  }
  FPos = 0;
  FOpen = true;
}

std::shared_ptr<TOleObject> CreateAdoObject(std::string_view id) {
  if (id == "adodb.connection") return std::make_shared<TAdoConnection>();
  if (id == "adodb.recordset") return std::make_shared<TAdoRecordSet>();
  return nullptr;
}

#else

bool AdoAvailable() { return false; }
void TAdoConnection::Open(const AnsiString&) { throw EOleException("Class not registered"); }
void TAdoConnection::Close() { F->Open = false; }
void TAdoRecordSet::Open(const AnsiString&) { throw EOleException("Class not registered"); }
std::shared_ptr<TOleObject> CreateAdoObject(std::string_view) { return nullptr; }

#endif

// ---- the record set -------------------------------------------------------------------

void TAdoRecordSet::MoveNext() {
  if (!FOpen) throw EOleException("Operation is not allowed when the object is closed");
  if (Eof()) throw EOleException("Either BOF or EOF is True, or the current record has been deleted");
  ++FPos;
}

void TAdoRecordSet::Close() {
  if (!FOpen) throw EOleException("Operation is not allowed when the object is closed");
  FRows.clear();
  Names.clear();
  FPos = 0;
  FOpen = false;
}

int TAdoFields::Count() const { return static_cast<int>(FRs.Names.size()); }

TAdoField TAdoFields::operator[](int index) const {
  if (index < 0 || index >= Count())
    throw EOleException("Item cannot be found in the collection corresponding to the requested name or ordinal");
  TAdoField f;
  f.Name = FRs.Names[static_cast<std::size_t>(index)];
  if (!FRs.Eof()) {
    const auto& v = FRs.FRows[FRs.FPos][static_cast<std::size_t>(index)];
    f.Value = v.Value;
    f.ActualSize = v.Size;
  } else {
    f.Value.Kind = vkNull;
  }
  return f;
}

}  // namespace host
