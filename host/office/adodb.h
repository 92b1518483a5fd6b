// The database components over Access databases (.mdb, Jet 3 and Jet 4):
// ADODB.Connection opens a file named by the connection string's DBQ, and
// ADODB.RecordSet runs a SELECT on it and hands its rows over one at a time.
// The rows are read through mdbtools' library (libmdb, and libmdbsql for
// the query) when the build found it; without it the two program
// identifiers are not registered and CreateOleObject refuses them.
//
// A record set reads its whole result when it is opened, as a static cursor
// does: RecordCount is known from the start. What it holds is bounded
// (TAdoLimits); a file is checked for the database header and its size
// before the library sees it.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/office/oleobjects.h"

namespace host {

struct TAdoLimits {
  // Access's own largest database.
  std::int64_t MaxFileBytes = std::int64_t{2} << 30;
  // Values of one result (records times fields) and their text in all.
  std::int64_t MaxValues = std::int64_t{1} << 26;
  std::int64_t MaxTextBytes = std::int64_t{1} << 30;
  // The longest value read whole (a memo field); a longer one is cut here.
  int MaxValueBytes = 1 << 16;
};

// Whether this build reads Access databases at all.
bool AdoAvailable();

class TAdoConnection : public TOleObject {
public:
  TAdoConnection();
  ~TAdoConnection() override;
  // "Driver={Microsoft Access Driver (*.mdb)};DBQ=" + a file name. An
  // EOleException when there is no DBQ, the file is missing, too large or
  // no Access database.
  void Open(const AnsiString& connectionString);
  void Close();
  bool IsOpen() const;
  TAdoLimits Limits;

  struct TImpl;
  TImpl& Impl() { return *F; }

private:
  std::unique_ptr<TImpl> F;
};

// One field of the current record.
struct TAdoField {
  AnsiString Name;
  TOleValue Value;   // null for a NULL
  int ActualSize = 0;  // the bytes of the value's text; 0 for a NULL
};

class TAdoRecordSet;

class TAdoFields {
public:
  explicit TAdoFields(TAdoRecordSet& rs) : FRs(rs) {}
  int Count() const;
  // 0-based; the current record's value (null at Eof). EOleException out of range.
  TAdoField operator[](int index) const;

private:
  TAdoRecordSet& FRs;
};

class TAdoRecordSet : public TOleObject {
public:
  std::shared_ptr<TAdoConnection> ActiveConnection;
  // Runs a SELECT on the open connection; EOleException with the reason for
  // anything else, a query the engine refuses or a result past the limits.
  void Open(const AnsiString& sql);
  TAdoFields& Fields() { return FFields; }
  int RecordCount() const { return static_cast<int>(FRows.size()); }
  bool Eof() const { return FPos >= FRows.size(); }
  void MoveNext();
  void Close();

  // ---- what the fields read ----
  std::vector<AnsiString> Names;
  struct TValue {
    TOleValue Value;
    int Size = 0;
  };
  std::vector<std::vector<TValue>> FRows;
  std::size_t FPos = 0;

private:
  TAdoFields FFields{*this};
  bool FOpen = false;
};

// The factory CreateOleObject asks for "ADODB.Connection" and
// "ADODB.RecordSet"; null when this build has no database support.
std::shared_ptr<TOleObject> CreateAdoObject(std::string_view lowerProgId);

}  // namespace host
