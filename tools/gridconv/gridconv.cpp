// gridconv: loads any file the grid reads into a grid and saves it in any
// format the grid writes, through the grid's own readers and writers.
//   gridconv [options] IN OUT
// The formats come from the extensions (.csv, .cells, .bin, .fix, .asc,
// .xml, .html, .xlsx, .xls, .docx, .mdb) or from --from and --to: csv, cells (the text
// cell file), bin (the binary cell stream), fixed, xml (records as elements;
// read also with their fields as attributes, --attribute-rows for that
// layout), xlsx (a workbook: the active sheet, or the sheet --sheet NAME, is
// read; one sheet is written), html and xhtml (written only: the table page),
// docx (written only: the grid as a table of a new document), mdb (read
// only: an Access database's table --table NAME or query --sql TEXT, the
// field names in the first row), ascii and pdf
// (written only: the grid printed with
// the default print settings, or those of --print-settings FILE, in its
// section --print-section, "PrintSettings" unless named). A CSV input's
// delimiter is detected unless --in-delimiter names it; --delimiter is the
// output's.
// Exit code 0 on success; 1 with the reason on standard error for a refused
// input, a file that cannot be read or written, or a wrong command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "controls/grid/gridbinstream.h"
#include "controls/grid/gridfiles.h"
#include "controls/grid/gridhtml.h"
#include "controls/grid/gridxml.h"
#include "controls/grid/gridoffice.h"
#include "controls/grid/gridprint.h"
#include "controls/grid/printsettingsfile.h"
#include "host/forms/Printers.h"
#include "host/rtl/files.h"
#include "host/rtl/inifiles.h"

namespace {

using host::AnsiString;

int Usage(const char* why) {
  std::fprintf(stderr, "gridconv: %s\n", why);
  std::fputs("usage: gridconv [--from FORMAT] [--to FORMAT] [--delimiter C|tab] [--in-delimiter C|tab]\n"
             "                [--quote-every-field] [--tilde] [--empty-unquoted] [--header]\n"
             "                [--max-lines N] [--fixed-rows N]"
             " [--fixed-cols N] [--include-fixed] [--widths W,W..]\n"
             "                [--positions P,P..] [--trim] [--print-settings FILE] [--print-section S]\n"
             "                [--attribute-rows] [--encoding NAME] [--write-empty] [--sheet NAME]\n"
             "                [--table NAME | --sql TEXT] IN OUT\n"
             "formats: csv, cells, bin, fixed, xml, xlsx (also legacy .xls when read); mdb (read only);\n"
             "         ascii, html, xhtml, docx and pdf (written only)\n",
             stderr);
  return 1;
}

std::string FormatOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "csv") return "csv";
  if (ext == "cells") return "cells";
  if (ext == "bin") return "bin";
  if (ext == "fix") return "fixed";
  if (ext == "asc") return "ascii";
  if (ext == "pdf") return "pdf";
  if (ext == "xml") return "xml";
  if (ext == "html" || ext == "htm") return "html";
  if (ext == "xlsx" || ext == "xls") return "xlsx";
  if (ext == "mdb") return "mdb";
  if (ext == "docx") return "docx";
  return "";
}

bool Numbers(const char* text, std::vector<int>& out) {
  out.clear();
  std::string s(text);
  std::size_t p = 0;
  while (p <= s.size()) {
    const std::size_t e = std::min(s.find(',', p), s.size());
    int v = 0;
    if (!host::TryStrToInt(s.substr(p, e - p), v)) return false;
    out.push_back(v);
    p = e + 1;
  }
  return !out.empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::string from, to;
  grid::TFileOptions o;
  o.IncludeFixedCells = false;
  int maxLines = 0, fixedRows = 0, fixedCols = 0;
  bool trim = false;
  char inDelimiter = 0, outDelimiter = 0;
  std::vector<int> widths, positions;
  std::vector<std::string> files;
  std::string printSettings, printSection = "PrintSettings";
  bool attributeRows = false;
  grid::TXmlWriteOptions xmlOut;
  std::string sheet, table, sql;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--from" || a == "--to") {
      const char* v = value();
      if (!v) return Usage("a format is missing");
      (a == "--from" ? from : to) = v;
    } else if (a == "--delimiter" || a == "--in-delimiter") {
      const char* v = value();
      if (!v || (std::strlen(v) != 1 && std::strcmp(v, "tab") != 0)) return Usage("the delimiter is one character or tab");
      (a == "--delimiter" ? outDelimiter : inDelimiter) = std::strcmp(v, "tab") == 0 ? '\t' : v[0];
    } else if (a == "--quote-every-field") {
      o.QuoteEveryField = true;
    } else if (a == "--tilde") {
      o.TildeCSV = true;
    } else if (a == "--empty-unquoted") {
      o.EmptyAsQuotes = false;
    } else if (a == "--header") {
      o.CSVFirstLineIsData = false;
    } else if (a == "--include-fixed") {
      o.IncludeFixedCells = true;
    } else if (a == "--trim") {
      trim = true;
    } else if (a == "--attribute-rows") {
      attributeRows = true;
    } else if (a == "--write-empty") {
      xmlOut.WriteEmptyCells = true;
    } else if (a == "--encoding") {
      const char* v = value();
      if (!v || !*v) return Usage("an encoding name is missing");
      xmlOut.EncodingName = v;
    } else if (a == "--print-settings" || a == "--print-section") {
      const char* v = value();
      if (!v || !*v) return Usage("a file or section name is missing");
      (a == "--print-settings" ? printSettings : printSection) = v;
    } else if (a == "--sheet") {
      const char* v = i + 1 < argc ? argv[++i] : nullptr;
      if (!v || !*v) return Usage("a sheet name is missing");
      sheet = v;
    } else if (a == "--table" || a == "--sql") {
      const char* v = value();
      if (!v || !*v) return Usage(a == "--table" ? "a table name is missing" : "a query is missing");
      (a == "--table" ? table : sql) = v;
    } else if (a == "--max-lines" || a == "--fixed-rows" || a == "--fixed-cols") {
      const char* v = value();
      int n = 0;
      if (!v || !host::TryStrToInt(v, n) || n < 0) return Usage("a count is missing or wrong");
      (a == "--max-lines" ? maxLines : a == "--fixed-rows" ? fixedRows : fixedCols) = n;
    } else if (a == "--widths" || a == "--positions") {
      const char* v = value();
      if (!v || !Numbers(v, a == "--widths" ? widths : positions)) return Usage("a list of numbers is missing or wrong");
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(("unknown option " + a).c_str());
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage("give one input and one output file");
  if (from.empty()) from = FormatOf(files[0]);
  if (to.empty()) to = FormatOf(files[1]);
  if (from != "csv" && from != "cells" && from != "bin" && from != "fixed" && from != "xml" && from != "xlsx" &&
      from != "mdb")
    return Usage(("cannot read the format of " + files[0] + "; name it with --from").c_str());
  if (to != "csv" && to != "cells" && to != "bin" && to != "fixed" && to != "ascii" && to != "pdf" && to != "xml" &&
      to != "html" && to != "xhtml" && to != "xlsx" && to != "docx")
    return Usage(("cannot write the format of " + files[1] + "; name it with --to").c_str());
  if (from == "fixed" && positions.size() < 2) return Usage("reading fixed width needs --positions");
  if (from == "mdb" && table.empty() == sql.empty()) return Usage("reading a database needs --table NAME or --sql TEXT");

  o.CSVSeparator = outDelimiter;
  grid::TPlainFileCells g(1, 1);
  // Cells keep every line they hold, in every format that can carry them.
  g.Multiline = true;
  try {
    // Workbooks and databases are read by their servers, which bound them.
    const bool server = from == "xlsx" || from == "mdb";
    const AnsiString in = server ? AnsiString() : grid::ReadGridFile(files[0], o.Limits.MaxFileBytes);
    if (from == "mdb") {
      // One fixed row while loading takes the field names.
      g.Store().SetFixed(1, 0);
      grid::LoadFromMDBSQL(g, o, files[0], sql.empty() ? "SELECT * FROM " + table : sql);
    } else if (from == "xlsx") {
      grid::TFileOptions whole = o;
      whole.IncludeFixedCells = true;
      grid::LoadXLS(g, whole, files[0], sheet, {});
    } else if (from == "csv") {
      o.CSVSeparator = inDelimiter;
      grid::ReadCSV(g, o, in, false, maxLines);
      o.CSVSeparator = outDelimiter;
    } else if (from == "cells") {
      grid::ReadTextCellFile(g, o, in);
    } else if (from == "bin") {
      host::TPointerStream s(in.data(), static_cast<std::int64_t>(in.size()));
      grid::LoadAtPointFromBinStream(g, {0, 0}, s, o.Limits);
    } else if (from == "xml") {
      grid::ReadXML(g, o, in, attributeRows);
    } else {
      grid::ReadFixed(g, o, in, positions, trim, maxLines > 0 ? maxLines : -1);
    }
    g.Store().SetFixed(std::min(fixedRows, g.RowCount() - 1), std::min(fixedCols, g.ColCount() - 1));
    AnsiString out;
    if (to == "csv") {
      out = grid::WriteCSV(g, o);
    } else if (to == "cells") {
      out = grid::WriteTextCellFile(g, o);
    } else if (to == "bin") {
      host::TStringStream s;
      const grid::TSaveRange r = grid::GetSaveRange(g, o.IncludeFixedCells);
      grid::SaveRectToBinStream(g, {r.StartCol, r.StartRow, r.EndCol, r.EndRow}, s,
                                grid::BinRectIsFullGrid(g, {r.StartCol, r.StartRow, r.EndCol, r.EndRow}, o.IncludeFixedCells));
      out = s.DataString();
    } else if (to == "fixed") {
      out = grid::WriteFixed(g, o, widths);
    } else if (to == "xml") {
      out = grid::WriteXML(g, o, xmlOut);
    } else if (to == "html" || to == "xhtml") {
      grid::TPlainHtmlCells cells(g);
      grid::THtmlOptions h;
      h.XHTML = to == "xhtml";
      h.IncludeFixedCells = o.IncludeFixedCells;
      out = grid::WriteHTML(cells, h);
    } else if (to == "xlsx" || to == "docx") {
      // The servers put their files in place whole, or leave nothing.
      if (to == "xlsx")
        grid::SaveXLS(g, o, files[1], {}, true, {});
      else
        grid::SaveToDOCInt(g, {}, files[1], {}, true, false, {});
      return 0;
    } else if (to == "pdf") {
      // The printer puts the PDF in place whole, or leaves nothing.
      grid::TPrintSettings settings;
      if (!printSettings.empty()) {
        if (!host::FileExists(printSettings)) throw host::Exception("no print settings file " + printSettings);
        host::TMemIniFile ini(printSettings);
        grid::ReadPrintSettings(settings, ini, printSection);
      }
      grid::TPrintEvents events;
      grid::TStorePrintCells cells(g.Store(), settings);
      grid::TGridPrinter printer(cells, settings, events);
      host::TPrinter device;
      device.FileName = files[1];
      printer.PrintRect(&device, host::TRect{0, 0, g.ColCount() - 1, g.RowCount() - 1}, false);
      return 0;
    } else {
      out = grid::WriteASCII(g, o);
    }
    grid::WriteGridFile(files[1], out);
  } catch (const host::Exception& e) {
    std::fprintf(stderr, "gridconv: %s: %s\n", files[0].c_str(), e.Message.c_str());
    return 1;
  }
  return 0;
}
