// The automation servers the grid's exchange drives, standing in for the
// spreadsheet program, the word processor and the database components that
// do not exist on this platform. Each is a small in-process object model with
// the objects, methods and properties the exchange calls, named as the
// servers name them, backed by the files themselves: Office Open XML
// workbooks (.xlsx) and documents (.docx).
//
// CreateOleObject starts a new instance; GetActiveOleObject finds one a
// program registered as running (RegisterActiveObject), as the platform's
// running-object table does.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/rtl/strings.h"
#include "host/rtl/sysutils.h"

namespace host {

// What a server answers when a call fails (a missing file, a workbook it
// cannot read, a name it refuses), with the server's reason as Message.
HOST_EXCEPTION(EOleException, Exception);

class TOleObject {
public:
  virtual ~TOleObject() = default;
};

// A new server for a program identifier ("excel.application",
// "word.application"); EOleException "Invalid class string" for others.
std::shared_ptr<TOleObject> CreateOleObject(std::string_view progId);
// The running server of that identifier; EOleException "Operation
// unavailable" when none is registered.
std::shared_ptr<TOleObject> GetActiveOleObject(std::string_view progId);
// A program offers its server to others (null takes it back).
void RegisterActiveObject(std::string_view progId, std::shared_ptr<TOleObject> server);

// ---- values ---------------------------------------------------------------------------

// A cell value as the servers hand it over: empty (no value at all), null,
// text, number, boolean, date (days since 1899-12-30) or an error ("#N/A").
enum TVarKind { vkEmpty, vkNull, vkText, vkNumber, vkBoolean, vkDate, vkError };

struct TOleValue {
  TVarKind Kind = vkEmpty;
  AnsiString Text;   // text, or the error's name
  double Number = 0; // number, date; boolean as 0 or 1
  static TOleValue Of(AnsiString s) { return {vkText, std::move(s), 0}; }
  static TOleValue OfNumber(double v) { return {vkNumber, {}, v}; }
};

// The value as text the way the platform turns a variant into a string:
// numbers with up to 15 significant digits, booleans "True"/"False",
// dates in the short date (and time) format, null as "".
AnsiString VarToStr(const TOleValue& v);

}  // namespace host
