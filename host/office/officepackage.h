// The parts of an Office Open XML archive, read through the zip reader, and
// the XML of a part walked element by element through the XML parser: what
// the workbook and document readers share.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "host/office/oleobjects.h"

namespace zip {
class TZWKUnZip;
}
namespace xml {
class TAttrList;
}

namespace host {

class TOfficePackage {
public:
  // bytes: the whole archive. EOleException (what: "workbook", "document")
  // when it is no zip archive.
  TOfficePackage(std::string_view bytes, const AnsiString& what, const AnsiString& name);
  ~TOfficePackage();
  bool Has(std::string_view part) const;
  // The part's bytes; EOleException when it is missing, larger than
  // maxBytes (by what the archive states, checked before it is unpacked) or
  // damaged.
  std::string Read(std::string_view part, std::int64_t maxBytes) const;
  // Every part name, in archive order.
  std::vector<std::string> Names() const;

private:
  zip::TZWKUnZip* FZip;
  std::map<std::string, int> FIndex;  // by name as stored, '/' separated
  AnsiString FWhat, FName;
};

// The local name of an element or attribute ("x:sheet" -> "sheet").
std::string_view LocalName(std::string_view name);

// The attribute of that local name ("" when absent).
AnsiString Attr(const xml::TAttrList& attrs, std::string_view localName);

struct TXmlWalker {
  // name: the local name. Empty elements get OnStart and then OnEnd.
  std::function<void(std::string_view name, const xml::TAttrList& attrs)> OnStart;
  std::function<void(std::string_view name)> OnEnd;
  // Text and CDATA, as written (white space kept), entities resolved.
  std::function<void(const AnsiString& text)> OnText;
};
// Walks a part's XML; EOleException with the reason when it is not well
// formed enough to read.
void WalkXml(std::string_view text, const TXmlWalker& w, const AnsiString& where);

// A part name relative to another part's folder ("worksheets/sheet1.xml"
// from "xl/workbook.xml" -> "xl/worksheets/sheet1.xml"; "/xl/a.xml" -> "xl/a.xml").
std::string ResolvePart(std::string_view from, std::string_view target);
// The relationships of a part: Id -> (Type, resolved Target).
std::map<AnsiString, std::pair<AnsiString, std::string>> ReadRelationships(const TOfficePackage& pkg, std::string_view part,
                                                                            std::int64_t maxBytes);

// Text as XML content: "&", "<", ">" (and '"' in attributes) escaped, the
// characters XML cannot carry written as "_xHHHH_" (and a "_x" that would
// read as such escaped itself), converted to UTF-8.
std::string XmlText(std::string_view ansi, bool attribute = false);
// The reverse of the "_xHHHH_" escape.
AnsiString UnescapeXmlText(const AnsiString& s);

}  // namespace host
