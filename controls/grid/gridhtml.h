// The grid as an HTML table, a collaborator that knows no grid class: one
// CSS class per distinct cell look, COLSPAN/ROWSPAN for merged cells, links
// for addresses, the cells' pictures as JPEG files in "images" beside the
// page, optionally as an XHTML 1.0 Strict document. It works on
// IGridHtmlCells, what the page needs of a grid; the grid implements it over
// itself (zurivivhtml.cpp), TPlainHtmlCells over a TPlainFileCells for
// tests, benchmarks and tools.
//
// Every cell text, header text and link target is escaped: a cell is data,
// never markup of the page. Characters beyond ASCII are written as
// character references, so the page's bytes are ASCII and match whatever
// encoding a reader assumes or the XHTML head declares.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "controls/grid/gridfiles.h"
#include "controls/grid/gridtypes.h"

namespace grid {

// A colour no look set: it goes into no CSS text.
constexpr TColor HtmlNoColor = static_cast<TColor>(0x7FFFFFFF);

// A cell's look as the page writes it. Colours are plain RGB values
// (0x00BBGGRR): the grid resolves system colours before handing them over.
struct THtmlLook {
  TColor Brush = HtmlNoColor;
  TColor FontColor = HtmlNoColor;
  int FontSize = 10;
  bool Bold = false, Italic = false;
  AnsiString FontName = "Arial";
  host::TAlignment Align = host::taLeftJustify;
  TVAlignment VAlign = vtaTop;
  bool WordWrap = false;
};

// One picture of a cell, made into JPEG bytes only when it is written.
using THtmlPicture = std::function<std::string()>;

// What a cell shows beside its text when pictures are exported.
struct THtmlCellPictures {
  std::vector<THtmlPicture> Before, After;
  bool ShowText = true;
};

class IGridHtmlCells {
public:
  virtual ~IGridHtmlCells() = default;
  virtual int ColCount() const = 0;
  virtual int RowCount() const = 0;
  virtual int FixedCols() const = 0;
  virtual int FixedRows() const = 0;
  // The export hook's text of a displayed cell.
  virtual AnsiString SaveCell(int col, int row) = 0;
  // False for a cell covered by another cell's merge; else the columns and
  // rows the cell spans (1, 1 for a plain cell).
  virtual bool BaseCellSpan(int col, int row, int& cols, int& rows) = 0;
  virtual THtmlLook Look(int col, int row) = 0;
  // The fixed cells' colour, resolved.
  virtual TColor FixedColor() = 0;
  virtual THtmlCellPictures Pictures(int col, int row) { (void)col; (void)row; return {}; }
  virtual void ExportNotification(TFileExportState state, int row) { (void)state; (void)row; }
};

struct THtmlOptions {
  bool XHTML = false;
  AnsiString PrefixTag, SuffixTag, TableStyle, Summary;
  int BorderSize = 1, CellSpacing = 0, CellPadding = 0, Width = 100;
  std::vector<int> ColWidths;
  bool SaveColor = true, ConvertSpecialChars = false, NonBreakingText = false, ExportImages = true;
  bool IncludeFixedCells = true, URLShow = false, URLFull = false;
  // Where the "images" folder is made ("/"-separated, ending in "/", empty
  // for the current folder), and how the page names that folder: "images/"
  // for a page written into ImageFolder, otherwise the folder's file URL
  // (MakeImageBase).
  AnsiString ImageFolder;
  AnsiString ImageBase;
};

// The file URL of folder's "images" folder, for a page that lives elsewhere
// (the clipboard, a string): absolute, percent-encoded, ending in "/".
AnsiString MakeImageBase(const AnsiString& folder);

// The page text (Windows-1252, in fact ASCII). Pictures are written on the
// way: "Cannot create " + folder + "images" (Exception) when the folder
// cannot be made.
AnsiString WriteHTML(IGridHtmlCells& g, const THtmlOptions& o);

// Text escaped for an element or a double-quoted attribute: the markup
// characters as entities, every other character beyond ASCII as a
// character reference of its Unicode code point.
AnsiString HtmlEscape(std::string_view text);

// A plain grid with one look for every cell, for tests, benchmarks and tools.
class TPlainHtmlCells : public IGridHtmlCells {
public:
  explicit TPlainHtmlCells(TPlainFileCells& cells) : FCells(cells) {}
  int ColCount() const override { return FCells.ColCount(); }
  int RowCount() const override { return FCells.RowCount(); }
  int FixedCols() const override { return FCells.FixedCols(); }
  int FixedRows() const override { return FCells.FixedRows(); }
  AnsiString SaveCell(int col, int row) override { return FCells.SaveCell(col, row); }
  bool BaseCellSpan(int col, int row, int& cols, int& rows) override;
  THtmlLook Look(int col, int row) override { return LookOf ? LookOf(col, row) : THtmlLook{}; }
  TColor FixedColor() override { return Fixed; }
  THtmlCellPictures Pictures(int col, int row) override { return PicturesOf ? PicturesOf(col, row) : THtmlCellPictures{}; }

  TColor Fixed = 0xC0C0C0;
  std::function<THtmlLook(int, int)> LookOf;
  std::function<THtmlCellPictures(int, int)> PicturesOf;

private:
  TPlainFileCells& FCells;
};

}  // namespace grid
