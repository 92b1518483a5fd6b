// The HTML table writer. The page is built in one pass: the cells' CSS
// texts are only known once every cell was seen, so the table lines are
// built first and the style block put in front of them at the end.
#include "controls/grid/gridhtml.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "controls/common/htmlengine.h"
#include "controls/common/textutils.h"
#include "host/rtl/files.h"
#include "host/rtl/strings.h"

namespace grid {

using host::AnsiString;

namespace {

void AppendCodeRef(AnsiString& out, unsigned code) {
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, "&#%u;", code);
  out.append(buf, static_cast<size_t>(n));
}

// One byte of Windows-1252 text into escaped output. Control characters
// other than tab, LF and CR cannot appear in an XML document even as
// references, so they show as the replacement character.
inline void AppendEscaped(AnsiString& out, unsigned char c) {
  switch (c) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '"': out += "&quot;"; return;
    case '\'': out += "&#39;"; return;
    default: break;
  }
  if (c >= 0x80) AppendCodeRef(out, static_cast<unsigned>(host::AnsiCharToUnicode(c)));
  else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') out += "&#65533;";
  else out += static_cast<char>(c);
}

// The entity FixMarkup gives a character, if any.
const char* EntityName(unsigned char c) {
  static const auto names = [] {
    std::array<const char*, 256> t{};
    for (const auto& e : common::HTMLEntityTable) t[static_cast<unsigned char>(e.Ch)] = e.Name;
    return t;
  }();
  return names[c];
}

// A link is made only for schemes that name a place: a cell reading
// "javascript://..." must not become script on the reader's click.
bool SafeScheme(std::string_view scheme) {
  if (scheme.empty()) return false;
  for (char c : scheme)
    if (!((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
      return false;
  const AnsiString low = host::LowerCase(AnsiString(scheme));
  return low != "javascript" && low != "vbscript" && low != "data";
}

class THtmlWriter {
public:
  THtmlWriter(IGridHtmlCells& g, const THtmlOptions& o) : G(g), O(o) {}
  AnsiString Page();

private:
  const char* Nbsp() const { return O.XHTML ? "&#160;" : "&nbsp;"; }
  void AppendShown(AnsiString& out, std::string_view raw, bool body) const;
  void AppendContent(AnsiString& out, std::string_view raw, bool body) const;
  AnsiString CssText(const THtmlLook& look, bool header) const;
  int ClassOf(int col, int row, bool header);
  AnsiString Picture(const THtmlPicture& p);
  void Cell(int col, int row, bool header, bool headerWritten, int fc);

  IGridHtmlCells& G;
  const THtmlOptions& O;
  AnsiString FLines;
  std::unordered_map<std::string, int> FClassOf;
  std::vector<std::string> FClasses;
  bool FHaveLast = false;
  THtmlLook FLastLook;
  bool FLastHeader = false;
  int FLastClass = 0;
  int FPictureNo = 0;
  bool FFolderMade = false;
};

// The text as it reads: escaped, with its options, its line breaks. One
// pass, runs of plain characters copied whole: the page of a large grid is
// mostly this.
void THtmlWriter::AppendShown(AnsiString& out, std::string_view raw, bool body) const {
  static const auto special = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = c < 0x20 || c >= 0x80 || std::strchr("&<>\"'", c);
    t[' '] = true;  // only with NonBreakingText; checked below
    return t;
  }();
  // XHTML takes the references by number: a named entity beyond XML's five
  // is declared only in the DTD, which XML readers do not fetch.
  const bool names = body && O.ConvertSpecialChars && !O.XHTML;
  const bool nbsp = body && O.NonBreakingText;
  size_t run = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    const auto c = static_cast<unsigned char>(raw[i]);
    if (!special[c] || (c == ' ' && !nbsp)) continue;
    out.append(raw.data() + run, i - run);
    run = i + 1;
    if (c == '\r') out += O.XHTML ? "<br />" : "<br>";
    else if (c == ' ') out += Nbsp();
    else if (const char* name = names ? EntityName(c) : nullptr) out += name;
    else AppendEscaped(out, c);
  }
  out.append(raw.data() + run, raw.size() - run);
}

void THtmlWriter::AppendContent(AnsiString& out, std::string_view raw, bool body) const {
  if (O.URLShow && raw.find("</") == std::string_view::npos) {
    size_t at = raw.find("://");
    std::string_view shown;
    bool link = false;
    if (at != std::string_view::npos && SafeScheme(raw.substr(0, at))) {
      link = true;
      shown = O.URLFull ? raw : raw.substr(at + 3, 255);
    } else if ((at = raw.find("mailto:")) != std::string_view::npos) {
      link = true;
      shown = O.URLFull ? raw : raw.substr(at + 7);
    }
    if (link) {
      out += "<a href=\"";
      for (char c : raw) AppendEscaped(out, static_cast<unsigned char>(c));
      out += "\">";
      AppendShown(out, shown, body);
      out += "</a>";
      return;
    }
  }
  bool blank = true;
  for (char c : raw) blank = blank && static_cast<unsigned char>(c) <= ' ';
  if (blank) out += Nbsp();
  else AppendShown(out, raw, body);
}

AnsiString THtmlWriter::CssText(const THtmlLook& look, bool header) const {
  AnsiString css;
  auto add = [&css](const AnsiString& part) {
    if (!css.empty()) css += ';';
    css += part;
  };
  const TColor brush = header ? G.FixedColor() : look.Brush;
  if (O.SaveColor && brush != HtmlNoColor) add("background-color: #" + common::HTMLColor(static_cast<unsigned>(brush)));
  if (O.SaveColor && look.FontColor != HtmlNoColor)
    add("color: #" + common::HTMLColor(static_cast<unsigned>(look.FontColor)));
  add("font-size:" + std::to_string(look.FontSize) + "pt");
  if (look.Italic) add("font-style: italic");
  if (look.Bold) add("font-weight: bold");
  // A font name is the one free text in the style block: characters that
  // would end the rule or the block are left out.
  AnsiString family;
  for (char c : look.FontName)
    if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80 && !std::strchr(";{}<>&\"\\", c))
      family += c;
  add("font-family: " + family);
  if (look.Align == host::taRightJustify) add("text-align: right");
  else if (look.Align == host::taCenter) add("text-align: center");
  add(look.VAlign == vtaTop ? "vertical-align: top" : look.VAlign == vtaCenter ? "vertical-align: middle"
                                                                                : "vertical-align: bottom");
  return css;
}

bool SameLook(const THtmlLook& a, const THtmlLook& b) {
  return a.Brush == b.Brush && a.FontColor == b.FontColor && a.FontSize == b.FontSize && a.Bold == b.Bold &&
         a.Italic == b.Italic && a.FontName == b.FontName && a.Align == b.Align && a.VAlign == b.VAlign &&
         a.WordWrap == b.WordWrap;
}

int THtmlWriter::ClassOf(int col, int row, bool header) {
  THtmlLook look = G.Look(col, row);
  // Neighbouring cells mostly share their look: the CSS text is made again
  // only when it changed.
  if (FHaveLast && header == FLastHeader && SameLook(look, FLastLook)) return FLastClass;
  const AnsiString css = CssText(look, header);
  auto [it, fresh] = FClassOf.try_emplace(css, static_cast<int>(FClasses.size()));
  if (fresh) FClasses.push_back(css);
  FHaveLast = true;
  FLastLook = std::move(look);
  FLastHeader = header;
  FLastClass = it->second;
  return it->second;
}

AnsiString THtmlWriter::Picture(const THtmlPicture& p) {
  const AnsiString folder = O.ImageFolder + "images";
  if (!FFolderMade) {
    if (!host::DirectoryExists(folder) && !host::CreateDir(folder)) throw host::Exception("Cannot create " + folder);
    FFolderMade = true;
  }
  const AnsiString name = "img" + std::to_string(FPictureNo++) + ".jpg";
  WriteGridFile(folder + "/" + name, p());
  AnsiString img = "<img src=\"";
  for (char c : O.ImageBase + name) AppendEscaped(img, static_cast<unsigned char>(c));
  img += O.XHTML ? "\" alt=\"\" />" : "\">";
  return img;
}

void THtmlWriter::Cell(int col, int row, bool header, bool headerWritten, int fc) {
  int cols = 1, rows = 1;
  if (!G.BaseCellSpan(col, row, cols, rows)) return;
  const int cls = ClassOf(col, row, header);
  const bool wrap = FLastLook.WordWrap;
  AnsiString& out = FLines;
  auto number = [&out](int n) {
    char buf[16];
    out.append(buf, static_cast<size_t>(std::snprintf(buf, sizeof buf, "%d", n)));
  };
  out += O.XHTML ? "<td class=\"c" : "<TD class=\"c";
  number(cls);
  out += '"';
  if (cols > 1) {
    out += O.XHTML ? " colspan=\"" : " COLSPAN=\"";
    number(cols);
    out += '"';
  }
  if (rows > 1) {
    out += O.XHTML ? " rowspan=\"" : " ROWSPAN=\"";
    number(rows);
    out += '"';
  }
  if (!wrap) out += O.XHTML ? " nowrap=\"nowrap\"" : " nowrap";
  const int wi = header ? col : col - fc;
  if ((header || !headerWritten) && wi >= 0 && wi < static_cast<int>(O.ColWidths.size())) {
    out += O.XHTML ? " width=\"" : header ? " WIDTH=" : " width=";
    number(O.ColWidths[static_cast<size_t>(wi)]);
    if (O.XHTML) out += '"';
  }
  out += '>';
  const AnsiString raw = G.SaveCell(col, row);
  if (O.ExportImages) {
    THtmlCellPictures pics = G.Pictures(col, row);
    for (const auto& p : pics.Before) out += Picture(p);
    if (pics.ShowText) AppendContent(out, raw, !header);
    for (const auto& p : pics.After) out += Picture(p);
  } else {
    AppendContent(out, raw, !header);
  }
  out += "</td>\r\n";
}

AnsiString THtmlWriter::Page() {
  const bool x = O.XHTML;
  auto attr = [](std::string_view v) {
    AnsiString s;
    for (char c : v) AppendEscaped(s, static_cast<unsigned char>(c));
    return s;
  };
  FLines = x ? "<table border=\"" : "<TABLE BORDER=\"";
  FLines += std::to_string(O.BorderSize) + (x ? "\" cellspacing=\"" : "\" CELLSPACING=\"") +
            std::to_string(O.CellSpacing) + (x ? "\" cellpadding=\"" : "\" CELLPADDING=\"") +
            std::to_string(O.CellPadding) + "\" ";
  if (!O.Summary.empty()) FLines += (x ? "summary=\"" : "SUMMARY=\"") + attr(O.Summary) + "\" ";
  if (!O.TableStyle.empty()) FLines += " " + O.TableStyle + " ";
  FLines += (x ? " width=\"" : " WIDTH=\"") + std::to_string(O.Width) + "%\">\r\n";

  const int fc = O.IncludeFixedCells ? 0 : G.FixedCols();
  const int fr = O.IncludeFixedCells ? 0 : G.FixedRows();
  int first = fr;
  const bool headerRow = G.FixedRows() > 0 && O.IncludeFixedCells;
  if (headerRow) {
    FLines += x ? "<tr>\r\n" : "<TR>\r\n";
    for (int c = fc; c < G.ColCount(); ++c) Cell(c, 0, true, true, fc);
    FLines += x ? "</tr>\r\n" : "</TR>\r\n";
    first = 1;
  }
  if (FPictureNo < 1) FPictureNo = 1;
  G.ExportNotification(feExportStart, first);
  for (int r = first; r < G.RowCount(); ++r) {
    G.ExportNotification(feExportNextRow, r);
    FLines += x ? "<tr>\r\n" : "<TR>\r\n";
    for (int c = fc; c < G.ColCount(); ++c) Cell(c, r, false, headerRow, fc);
    FLines += x ? "</tr>\r\n" : "</TR>\r\n";
  }
  G.ExportNotification(feExportDone, -1);
  FLines += x ? "</table>" : "</TABLE>";
  if (!O.SuffixTag.empty()) FLines += "\r\n" + O.SuffixTag;
  if (x) FLines += "\r\n</html>";

  AnsiString page;
  if (x)
    page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
           "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n"
           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n";
  page += O.PrefixTag;
  page += x ? "<style type=\"text/css\">\r\n" : "<style>\r\n";
  for (size_t i = 0; i < FClasses.size(); ++i) page += ".c" + std::to_string(i) + " {" + FClasses[i] + "}\r\n";
  page += "</style>\r\n";
  page.reserve(page.size() + FLines.size());
  page += FLines;
  return page;
}

}  // namespace

AnsiString HtmlEscape(std::string_view text) {
  AnsiString out;
  out.reserve(text.size() + 8);
  for (char c : text) AppendEscaped(out, static_cast<unsigned char>(c));
  return out;
}

AnsiString MakeImageBase(const AnsiString& folder) {
  std::string abs = folder;
  if (abs.empty() || abs[0] != '/') {
    const AnsiString cwd = host::GetCurrentDir();
    abs = cwd + (cwd.empty() || cwd.back() != '/' ? "/" : "") + abs;
  }
  abs += "images/";
  // A file URL is a URL: a blank, "#", "%" or "?" in a folder name must be
  // percent-encoded or the reader looks elsewhere.
  const std::string utf8 = host::AnsiToUtf8(abs);
  AnsiString url = "file://";
  static constexpr char Hex[] = "0123456789ABCDEF";
  for (unsigned char c : utf8) {
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z' ? true : (c >= '0' && c <= '9') || (c && std::strchr("/-._~", c))) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += Hex[c >> 4];
      url += Hex[c & 15];
    }
  }
  return url;
}

AnsiString WriteHTML(IGridHtmlCells& g, const THtmlOptions& o) { return THtmlWriter(g, o).Page(); }

bool TPlainHtmlCells::BaseCellSpan(int col, int row, int& cols, int& rows) {
  const TPoint b = FCells.Store().BaseCell(col, row);
  if (b.X != col || b.Y != row) return false;
  const TPoint s = FCells.Store().CellSpan(col, row);
  cols = s.X + 1;
  rows = s.Y + 1;
  return true;
}

}  // namespace grid
