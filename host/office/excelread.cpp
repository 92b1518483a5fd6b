// Reading an Office Open XML workbook: the workbook part for the sheets and
// the active one, the shared strings, the number formats that make a number
// a date, and each sheet's cells.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/office/excel.h"
#include "host/office/officepackage.h"
#include "xml/XmlParse.h"

namespace host {

namespace {

[[noreturn]] void Refuse(const AnsiString& name, const AnsiString& why) {
  throw EOleException("\"" + name + "\" is no workbook that can be read: " + why);
}

bool ParseInt(std::string_view s, std::int64_t& v) {
  if (s.empty() || s.size() > 18) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return true;
}

// Whether a number format shows a date or a time: the built-in ones that do,
// and any format whose codes (outside quotes, brackets and escapes) hold a
// day, month, year, hour or second.
bool IsDateFormat(int id, const AnsiString& code) {
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58)) return true;
  if (code.empty()) return false;
  bool quoted = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      quoted = c != '"';
      continue;
    }
    if (c == '"') quoted = true;
    else if (c == '\\' || c == '_' || c == '*') ++i;
    else if (c == '[') {
      // [h], [mm], [ss] are elapsed time; [Red], [$-409] are not.
      const std::size_t end = code.find(']', i);
      if (end == AnsiString::npos) return false;
      const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i + 1])));
      if (k == 'h' || k == 'm' || k == 's') return true;
      i = end;
    } else if (c == ';') break;  // the first section decides
    else {
      const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (k == 'd' || k == 'm' || k == 'y' || k == 'h' || k == 's') return true;
      if (k == 'g' && code.compare(i, 7, "General") == 0) i += 6;
    }
  }
  return false;
}

// "2024-03-05", "2024-03-05T10:20:30" (a trailing "Z" or fraction allowed).
bool ParseIsoDate(const AnsiString& s, double& out) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  double sec = 0;
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d", &y, &mo, &d) != 3) {
    y = 1899, mo = 12, d = 30;
    if (std::sscanf(s.c_str(), "%2d:%2d:%lf", &h, &mi, &sec) < 2) return false;
  } else if (s.size() > 10) {
    if (std::sscanf(s.c_str() + 11, "%2d:%2d:%lf", &h, &mi, &sec) < 2) return false;
  }
  TDateTime date;
  if (!TryEncodeDate(y, mo, d, date) || h > 23 || mi > 59 || sec < 0 || sec >= 61) return false;
  out = date + (h * 3600 + mi * 60 + sec) / 86400.0;
  return true;
}

struct TReader {
  const TOfficePackage& Pkg;
  const AnsiString& Name;
  const TWorkbookLimits& L;
  std::vector<AnsiString> Shared;
  std::vector<bool> DateStyle;  // by cellXfs index
  bool Date1904 = false;
  std::int64_t CellsRead = 0;

  void ReadSharedStrings(const std::string& part);
  void ReadStyles(const std::string& part);
  void ReadSheet(const std::string& part, TWorkSheet& sheet);
  TOleValue CellValue(const AnsiString& type, const AnsiString& style, AnsiString& v, bool hasV, const AnsiString& inl,
                      bool hasInline);
};

void TReader::ReadSharedStrings(const std::string& part) {
  AnsiString cur;
  int depth = 0;          // inside <si>
  bool inT = false;
  int phonetic = 0;       // inside <rPh>: a reading aid, not the text
  TXmlWalker w;
  w.OnStart = [&](std::string_view n, const xml::TAttrList&) {
    if (n == "si") {
      depth = 1, cur.clear();
    } else if (depth && n == "rPh") {
      ++phonetic;
    } else if (depth && n == "t") {
      inT = true;
    }
  };
  w.OnEnd = [&](std::string_view n) {
    if (n == "si" && depth) {
      if (static_cast<std::int64_t>(Shared.size()) >= L.MaxSharedStrings) Refuse(Name, "it has too many shared strings");
      Shared.push_back(UnescapeXmlText(cur));
      depth = 0;
    } else if (n == "rPh" && phonetic) {
      --phonetic;
    } else if (n == "t") {
      inT = false;
    }
  };
  w.OnText = [&](const AnsiString& t) {
    if (depth && inT && !phonetic) cur += t;
  };
  WalkXml(Pkg.Read(part, L.MaxPartBytes), w, AnsiString(part));
}

void TReader::ReadStyles(const std::string& part) {
  std::map<int, AnsiString> formats;
  bool inXfs = false;
  TXmlWalker w;
  w.OnStart = [&](std::string_view n, const xml::TAttrList& a) {
    if (n == "numFmt") {
      std::int64_t id;
      if (ParseInt(Attr(a, "numFmtId"), id) && id < 100000) formats[static_cast<int>(id)] = Attr(a, "formatCode");
    } else if (n == "cellXfs") {
      inXfs = true;
    } else if (n == "xf" && inXfs) {
      if (static_cast<std::int64_t>(DateStyle.size()) >= 1 << 20) Refuse(Name, "it has too many cell styles");
      std::int64_t id = 0;
      ParseInt(Attr(a, "numFmtId"), id);
      auto f = formats.find(static_cast<int>(id));
      DateStyle.push_back(IsDateFormat(static_cast<int>(id), f == formats.end() ? AnsiString() : f->second));
    }
  };
  w.OnEnd = [&](std::string_view n) {
    if (n == "cellXfs") inXfs = false;
  };
  WalkXml(Pkg.Read(part, L.MaxPartBytes), w, AnsiString(part));
}

TOleValue TReader::CellValue(const AnsiString& type, const AnsiString& style, AnsiString& v, bool hasV,
                             const AnsiString& inl, bool hasInline) {
  if (type == "inlineStr") return hasInline ? TOleValue::Of(UnescapeXmlText(inl)) : TOleValue{};
  // A formula never computed leaves an empty value: the cell has none.
  if (!hasV || (v.empty() && type != "str")) return {};
  if (type == "s") {
    std::int64_t i;
    if (!ParseInt(xml::TrimWs(v), i) || i >= static_cast<std::int64_t>(Shared.size()))
      Refuse(Name, "a cell names shared string " + v + ", which is not there");
    return TOleValue::Of(Shared[static_cast<std::size_t>(i)]);
  }
  if (type == "str") return TOleValue::Of(UnescapeXmlText(v));
  if (type == "b") return {vkBoolean, {}, xml::TrimWs(v) == "1" || SameText(xml::TrimWs(v), "true") ? 1.0 : 0.0};
  if (type == "e") return {vkError, xml::TrimWs(v), 0};
  if (type == "d") {
    double d;
    if (!ParseIsoDate(xml::TrimWs(v), d)) Refuse(Name, "a cell holds the date \"" + v + "\", which is none");
    return {vkDate, {}, d};
  }
  if (!type.empty() && type != "n") Refuse(Name, "a cell has the unknown type \"" + type + "\"");
  const AnsiString t = xml::TrimWs(v);
  char* end = nullptr;
  const double d = std::strtod(t.c_str(), &end);
  if (t.empty() || *end || !std::isfinite(d)) Refuse(Name, "a cell holds the number \"" + v + "\", which is none");
  std::int64_t s = 0;
  if (!style.empty() && ParseInt(style, s) && s < static_cast<std::int64_t>(DateStyle.size()) &&
      DateStyle[static_cast<std::size_t>(s)])
    return {vkDate, {}, Date1904 ? d + 1462 : d};
  return TOleValue::OfNumber(d);
}

// A cell reference "B12": column and row, both in the sheet.
bool ParseRef(const AnsiString& r, int& col, int& row) {
  std::size_t i = 0;
  while (i < r.size() && std::isalpha(static_cast<unsigned char>(r[i]))) ++i;
  col = ColumnNumber(std::string_view(r).substr(0, i));
  std::int64_t n;
  if (!col || !ParseInt(std::string_view(r).substr(i), n) || n < 1 || n > kSheetRows) return false;
  row = static_cast<int>(n);
  return true;
}

void TReader::ReadSheet(const std::string& part, TWorkSheet& sheet) {
  int row = 0, col = 0;
  int lastRow = 0, lastCol = 0;
  bool inCell = false, inV = false, inIs = false, inT = false;
  int phonetic = 0;
  bool hasV = false, hasInline = false;
  AnsiString type, style, v, inl;
  TXmlWalker w;
  w.OnStart = [&](std::string_view n, const xml::TAttrList& a) {
    if (n == "row") {
      const AnsiString r = Attr(a, "r");
      std::int64_t x = lastRow + 1;
      if (!r.empty() && (!ParseInt(r, x) || x < 1 || x > kSheetRows)) Refuse(Name, "a row has the number \"" + r + "\"");
      if (x <= lastRow) Refuse(Name, "its rows are out of order");
      row = static_cast<int>(x);
      lastRow = row;
      lastCol = 0;
    } else if (n == "c" && row) {
      const AnsiString r = Attr(a, "r");
      int c = lastCol + 1, rr = row;
      if (!r.empty() && !ParseRef(r, c, rr)) Refuse(Name, "a cell has the reference \"" + r + "\"");
      if (rr != row || c <= lastCol || c > kSheetColumns) Refuse(Name, "its cells are out of order at \"" + r + "\"");
      col = lastCol = c;
      type = Attr(a, "t"), style = Attr(a, "s");
      v.clear(), inl.clear();
      hasV = hasInline = false;
      inCell = true;
    } else if (inCell && n == "v") {
      inV = hasV = true;
    } else if (inCell && n == "is") {
      inIs = hasInline = true;
    } else if (inIs && n == "rPh") {
      ++phonetic;
    } else if (inIs && n == "t") {
      inT = true;
    } else if (n == "selection" && sheet.ActiveRow == 1) {
      int c, r;
      if (ParseRef(Attr(a, "activeCell"), c, r)) sheet.ActiveRow = r;
    }
  };
  w.OnEnd = [&](std::string_view n) {
    if (n == "c" && inCell) {
      inCell = false;
      if (++CellsRead > L.MaxCells) Refuse(Name, "it has too many cells");
      TOleValue value = CellValue(type, style, v, hasV, inl, hasInline);
      // A cell element without a value is a formatted blank: the
      // spreadsheet program counts it in the used range, as empty.
      sheet.AppendCell(col, row, value.Kind == vkEmpty ? TOleValue{vkEmpty, {}, 0} : std::move(value));
    } else if (n == "v") {
      inV = false;
    } else if (n == "is") {
      inIs = false;
    } else if (n == "rPh" && phonetic) {
      --phonetic;
    } else if (n == "t") {
      inT = false;
    } else if (n == "row") {
      row = 0;
    }
  };
  w.OnText = [&](const AnsiString& t) {
    if (inV) v += t;
    else if (inT && !phonetic) inl += t;
  };
  WalkXml(Pkg.Read(part, L.MaxPartBytes), w, AnsiString(part));
}

}  // namespace

std::unique_ptr<TWorkBook> TWorkBook::FromBytes(std::string_view bytes, const AnsiString& name,
                                                const TWorkbookLimits& limits) {
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0)
    return FromLegacyBytes(bytes, name, limits);
  TOfficePackage pkg(bytes, "workbook", name);
  TReader rd{pkg, name, limits, {}, {}, false, 0};
  // The workbook part is the package's office document.
  std::string wbPart = "xl/workbook.xml";
  for (const auto& [id, rel] : ReadRelationships(pkg, "", limits.MaxPartBytes))
    if (rel.first.size() >= 15 && rel.first.substr(rel.first.size() - 15) == "/officeDocument") wbPart = rel.second;
  if (!pkg.Has(wbPart)) Refuse(name, "it has no workbook part");
  const auto rels = ReadRelationships(pkg, wbPart, limits.MaxPartBytes);

  auto book = std::make_unique<TWorkBook>();
  book->SetLimits(limits);
  book->FFullName = name;
  std::vector<std::string> sheetParts;
  std::int64_t activeTab = 0;
  TXmlWalker w;
  w.OnStart = [&](std::string_view n, const xml::TAttrList& a) {
    if (n == "sheet") {
      if (static_cast<int>(sheetParts.size()) >= limits.MaxSheets) Refuse(name, "it has too many sheets");
      auto it = rels.find(Attr(a, "id"));
      if (it == rels.end()) Refuse(name, "the sheet \"" + Attr(a, "name") + "\" has no part");
      // Chart sheets and dialog sheets hold no cells; only worksheets count.
      if (it->second.first.size() < 10 || it->second.first.substr(it->second.first.size() - 10) != "/worksheet") return;
      sheetParts.push_back(it->second.second);
      book->FSheetList.push_back(std::make_unique<TWorkSheet>(*book, UnescapeXmlText(Attr(a, "name"))));
    } else if (n == "workbookView") {
      if (!ParseInt(Attr(a, "activeTab"), activeTab)) activeTab = 0;
    } else if (n == "workbookPr") {
      const AnsiString d = Attr(a, "date1904");
      rd.Date1904 = d == "1" || SameText(d, "true");
    }
  };
  WalkXml(pkg.Read(wbPart, limits.MaxPartBytes), w, AnsiString(wbPart));
  if (book->FSheetList.empty()) Refuse(name, "it has no worksheet");
  for (const auto& [id, rel] : rels) {
    const AnsiString& t = rel.first;
    if (t.size() >= 14 && t.substr(t.size() - 14) == "/sharedStrings") rd.ReadSharedStrings(rel.second);
    if (t.size() >= 7 && t.substr(t.size() - 7) == "/styles") rd.ReadStyles(rel.second);
  }
  for (std::size_t i = 0; i < sheetParts.size(); ++i) rd.ReadSheet(sheetParts[i], *book->FSheetList[i]);
  book->ActiveIndex = activeTab < static_cast<std::int64_t>(book->FSheetList.size()) ? static_cast<int>(activeTab) : 0;
  return book;
}

}  // namespace host
