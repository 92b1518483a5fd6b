// Writing a workbook as an Office Open XML archive: the parts every reader
// needs and no more, strings inline, dates as serial numbers with a date
// format.
#include <cmath>
#include <cstdio>

#include "host/office/excel.h"
#include "host/office/officepackage.h"
#include "host/office/zipwrite.h"

namespace host {

namespace {

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string ContentTypes(std::size_t sheets) {
  std::string s = kXmlHead;
  s += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/xl/workbook.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
       "<Override PartName=\"/xl/styles.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  for (std::size_t i = 1; i <= sheets; ++i)
    s += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
         ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  return s + "</Types>";
}

std::string RootRels() {
  return std::string(kXmlHead) +
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + kRelNs + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
         "</Relationships>";
}

// Style 0 is General; 1 shows a date (format 14), 2 a date and time (22).
std::string Styles() {
  return std::string(kXmlHead) + "<styleSheet xmlns=\"" + kMain + "\">" +
         "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
         "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
         "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
         "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
         "<xf numFmtId=\"22\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
         "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "</styleSheet>";
}

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  // The shortest text that reads back as the same number.
  for (int p = 1; p <= 17; ++p) {
    char t[32];
    std::snprintf(t, sizeof t, "%.*g", p, v);
    if (std::strtod(t, nullptr) == v) return t;
  }
  return buf;
}

void AppendCell(std::string& s, const std::string& ref, const TOleValue& v) {
  switch (v.Kind) {
    case vkEmpty: return;
    case vkNull:
    case vkText: {
      if (v.Text.size() > static_cast<std::size_t>(kMaxCellText))
        throw EOleException("Cell " + AnsiString(ref) + " holds more than 32767 characters, more than a cell takes");
      const bool keep = !v.Text.empty() && (v.Text.front() == ' ' || v.Text.back() == ' ' ||
                                           v.Text.find_first_of("\t\n\r") != AnsiString::npos);
      s += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t" + (keep ? " xml:space=\"preserve\"" : "") + ">" + XmlText(v.Text) +
           "</t></is></c>";
      return;
    }
    case vkNumber: s += "<c r=\"" + ref + "\"><v>" + Number(v.Number) + "</v></c>"; return;
    case vkBoolean: s += "<c r=\"" + ref + "\" t=\"b\"><v>" + (v.Number != 0 ? "1" : "0") + "</v></c>"; return;
    case vkDate:
      s += "<c r=\"" + ref + "\" s=\"" + (v.Number == std::floor(v.Number) ? "1" : "2") + "\"><v>" + Number(v.Number) +
           "</v></c>";
      return;
    case vkError: s += "<c r=\"" + ref + "\" t=\"e\"><v>" + XmlText(v.Text) + "</v></c>"; return;
  }
}

std::string SheetXml(TWorkSheet& sheet, bool active) {
  std::string s = kXmlHead;
  s += std::string("<worksheet xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelNs + "\">";
  bool any = false;
  for (const auto& [k, v] : sheet.Cells()) any = any || v.Kind != vkEmpty;
  s += "<dimension ref=\"" + (any ? [&] {
         AnsiString a = sheet.UsedRange().Address();
         a.erase(std::remove(a.begin(), a.end(), '$'), a.end());
         return std::string(a);
       }()
                                  : std::string("A1")) +
       "\"/>";
  const std::string act = std::string(ColumnLetters(1)) + std::to_string(sheet.ActiveRow);
  s += std::string("<sheetViews><sheetView workbookViewId=\"0\"") + (active ? " tabSelected=\"1\"" : "") +
       "><selection activeCell=\"" + act + "\" sqref=\"" + act + "\"/></sheetView></sheetViews><sheetData>";
  int row = 0;
  for (const auto& [k, v] : sheet.Cells()) {
    if (v.Kind == vkEmpty) continue;
    const int r = TWorkSheet::KeyRow(k);
    if (r != row) {
      if (row) s += "</row>";
      row = r;
      s += "<row r=\"" + std::to_string(r) + "\">";
    }
    AppendCell(s, std::string(ColumnLetters(TWorkSheet::KeyCol(k))) + std::to_string(r), v);
  }
  if (row) s += "</row>";
  return s + "</sheetData></worksheet>";
}

}  // namespace

std::string TWorkBook::ToBytes() const {
  TZipWriter zip;
  zip.Add("[Content_Types].xml", ContentTypes(FSheetList.size()));
  zip.Add("_rels/.rels", RootRels());
  std::string wb = std::string(kXmlHead) + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs + "\">" +
                   "<bookViews><workbookView activeTab=\"" + std::to_string(ActiveIndex) + "\"/></bookViews><sheets>";
  std::string rels = std::string(kXmlHead) +
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t i = 1; i <= FSheetList.size(); ++i) {
    const std::string n = std::to_string(i);
    wb += "<sheet name=\"" + XmlText(FSheetList[i - 1]->Name(), true) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRelNs + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
  }
  const std::string styles = std::to_string(FSheetList.size() + 1);
  rels += "<Relationship Id=\"rId" + styles + "\" Type=\"" + kRelNs + "/styles\" Target=\"styles.xml\"/></Relationships>";
  zip.Add("xl/workbook.xml", wb + "</sheets></workbook>");
  zip.Add("xl/_rels/workbook.xml.rels", rels);
  zip.Add("xl/styles.xml", Styles());
  for (std::size_t i = 1; i <= FSheetList.size(); ++i)
    zip.Add("xl/worksheets/sheet" + std::to_string(i) + ".xml",
            SheetXml(*FSheetList[i - 1], static_cast<int>(i - 1) == ActiveIndex));
  return zip.Finish();
}

}  // namespace host
