// The grid's copy of cells to the clipboard: the selection (or, in disjunct
// selection modes, the save range with only the selected rows or columns) as
// tab-separated text, plus the rich text of the first cell when the grid's
// navigation settings allow it.
#include <string>

#include "controls/common/htmlengine.h"
#include "controls/common/textutils.h"
#include "controls/grid/pastetext.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Clipbrd.h"

namespace grid {

using namespace host;

namespace {

// The plain text of a rich-text cell. Cells hold small documents written by
// rich edits: groups, control words, hex escapes and \par. Destinations
// marked "\*" and the font, colour and style tables carry no text of the
// cell, so their groups are skipped whole.
AnsiString RichToPlain(std::string_view rtf) {
  AnsiString out;
  struct TGroup { bool Skip; };
  std::vector<TGroup> groups{{false}};
  auto skipping = [&] { return groups.back().Skip; };
  size_t i = 0;
  while (i < rtf.size()) {
    char c = rtf[i];
    if (c == '{') {
      groups.push_back({skipping()});
      ++i;
    } else if (c == '}') {
      if (groups.size() > 1) groups.pop_back();
      ++i;
    } else if (c == '\\') {
      ++i;
      if (i >= rtf.size()) break;
      char n = rtf[i];
      if (n == '\\' || n == '{' || n == '}') {
        if (!skipping()) out += n;
        ++i;
      } else if (n == '\'') {
        // \'hh: one byte of the ANSI code page.
        auto hex = [](char h) {
          return h >= '0' && h <= '9' ? h - '0' : (h | 0x20) >= 'a' && (h | 0x20) <= 'f' ? (h | 0x20) - 'a' + 10 : -1;
        };
        int hi = i + 1 < rtf.size() ? hex(rtf[i + 1]) : -1;
        int lo = i + 2 < rtf.size() ? hex(rtf[i + 2]) : -1;
        if (hi >= 0 && lo >= 0) {
          if (!skipping()) out += static_cast<char>(hi * 16 + lo);
          i += 3;
        } else {
          ++i;
        }
      } else if (n == '*') {
        groups.back().Skip = true;
        ++i;
      } else if ((n | 0x20) >= 'a' && (n | 0x20) <= 'z') {
        size_t start = i;
        while (i < rtf.size() && (rtf[i] | 0x20) >= 'a' && (rtf[i] | 0x20) <= 'z') ++i;
        std::string_view word = rtf.substr(start, i - start);
        if (i < rtf.size() && (rtf[i] == '-' || (rtf[i] >= '0' && rtf[i] <= '9'))) {
          ++i;
          while (i < rtf.size() && rtf[i] >= '0' && rtf[i] <= '9') ++i;
        }
        if (i < rtf.size() && rtf[i] == ' ') ++i;   // the delimiter belongs to the word
        if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" ||
            word == "pict")
          groups.back().Skip = true;
        else if (!skipping() && (word == "par" || word == "line"))
          out += "\r\n";
        else if (!skipping() && word == "tab")
          out += '\t';
      } else {
        // Control symbols (\~, \-, \_ …): a non-breaking space is the one
        // with text in it.
        if (!skipping() && n == '~') out += ' ';
        ++i;
      }
    } else {
      if (!skipping() && c != '\r' && c != '\n') out += c;
      ++i;
    }
  }
  // A document's last \par closes it rather than adding an empty line.
  if (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0) out.resize(out.size() - 2);
  return out;
}

}  // namespace

void TZidAdorezErav::CorrectSelection() {
  TGridRect s = Selection();
  TGridRect r = s;
  if (IsMergedCell(s.Left, s.Top)) {
    TPoint b = BaseCell(s.Left, s.Top);
    r.Left = std::min(r.Left, b.X);
    r.Top = std::min(r.Top, b.Y);
  }
  if (IsMergedCell(s.Right, s.Bottom)) {
    TPoint b = BaseCell(s.Right, s.Bottom);
    TPoint span = CellSpan(s.Right, s.Bottom);
    r.Right = std::max(r.Right, b.X + span.X);
    r.Bottom = std::max(r.Bottom, b.Y + span.Y);
  }
  if (!(r == s)) SetSelection(r);
}

TGridRect TZidAdorezErav::SaveRange() const {
  if (IncludeFixedCells) return TGridRect{0, 0, ColCount() - 1, RowCount() - 1};
  return TGridRect{FixedCols(), FixedRows(), ColCount() - 1 - FFixedRightCols, RowCount() - 1 - FFixedFooters};
}

void TZidAdorezErav::CopySelectionToClipboard() {
  CorrectSelection();
  bool rowMode = FMouseActions->GetDisjunctRowSelect();
  bool colMode = FMouseActions->GetDisjunctColSelect();
  if ((rowMode || colMode) && !FNavigation->AllowFmtClipboard) CopyFunc(SaveRange(), true);
  else CopyFunc(Selection(), false);
  FClipWasCopy = true;
}

AnsiString TZidAdorezErav::ClipboardCellText(int aCol, int aRow) {
  AnsiString s = GetCellEx(RemapCol(aCol), aRow);
  if (s.size() >= 2 && s[0] == '|' && s[1] == '\\') s = WideToAnsi(common::DecodeWideStr(s));
  // Each line break goes out as one LF: turning every CR into LF made the
  // grid's CR LF two breaks, and the cell came back with an empty line in it.
  if (s.find('\r') != AnsiString::npos) s = CopyLineBreaks(s);
  if (!FNavigation->CopyHTMLTagsToClipboard && s.find("</") != AnsiString::npos)
    s = common::HTMLStrip(s);
  else if (s.find("{\\") != AnsiString::npos)
    s = RichToPlain(s);
  if (FCopyLineBreaksAsCSV && common::LinesInText(s, Multilinecells) > 1) common::LineFeedsToCSV(s);
  return s;
}

void TZidAdorezErav::CopyFunc(TGridRect r, bool disjunct) {
  FClipOrigin = Point(r.Left, r.Top);
  ExportNotification(esExportStart, -1);
  const bool persistent = FMouseActions->RowSelectPersistent;
  const bool rowsOnly = disjunct && FMouseActions->GetDisjunctRowSelect() && !FMouseActions->GetDisjunctColSelect();
  const bool byCols = disjunct && FMouseActions->GetDisjunctColSelect();
  const bool whole = r.Top <= FixedRows() && r.Bottom >= RowCount() - 1 - FixedFooters();
  // The text is built in memory, so the measuring pass only announces its
  // rows, as the export hooks expect them.
  for (int row = r.Top; row <= r.Bottom; ++row) ExportNotification(whole ? esExportNewRow : esExportSelRow, row);
  std::vector<bool> colIn;
  if (byCols)
    for (int col = r.Left; col <= r.Right; ++col) colIn.push_back(GetColSelect(col));
  AnsiString text;
  for (int row = r.Top; row <= r.Bottom; ++row) {
    ExportNotification(esExportNewRow, row);
    if (rowsOnly && !GetRowSelect(persistent ? RemapRowInv(row) : row)) continue;
    bool any = false;
    for (int col = r.Left; col <= r.Right; ++col) {
      if (byCols && !colIn[static_cast<std::size_t>(col - r.Left)]) continue;
      if (any) text += '\t';
      text += ClipboardCellText(col, row);
      any = true;
    }
    if (r.Bottom > r.Top) text += "\r\n";
  }
  TClipboard* clip = Clipboard();
  clip->Open();
  try {
    clip->SetAsText(text);
    if (FNavigation->AllowRTFClipboard) CopyRTFFunc(r.Left, r.Top);
    if (FNavigation->AllowFmtClipboard) CopyBinFunc(r);
  } catch (...) {
    clip->Close();
    ExportNotification(esExportDone, -1);
    throw;
  }
  clip->Close();
  ExportNotification(esExportDone, -1);
}

// Adds the cell's rich text beside the plain text already on the clipboard;
// a cell without rich text adds nothing.
void TZidAdorezErav::CopyRTFFunc(int aCol, int aRow) {
  AnsiString s = GetCellEx(aCol, aRow);
  if (s.find("{\\") == AnsiString::npos) return;
  std::string block = s;
  block.push_back('\0');
  // Inside the copy's Open/Close bracket this joins the plain text.
  Clipboard()->SetAsData(RegisterClipboardFormat("Rich Text Format"), block);
}

}  // namespace grid
