// The grid's plain-text files over IGridFileCells; see gridfiles.h.
#include "controls/grid/gridfiles.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "controls/common/textutils.h"
#include "controls/common/texttype.h"
#include "controls/grid/cellgraphic.h"
#include "controls/grid/cellprops.h"
#include "host/rtl/files.h"
#include "host/rtl/safefile.h"

namespace grid {

using namespace host;

// ---- save range, used cells, progress -----------------------------------------------

TSaveRange GetSaveRange(const IGridFileCells& g, bool includeFixed) {
  if (includeFixed) return {0, 0, g.ColCount() - 1, g.RowCount() - 1};
  return {g.FixedCols(), g.FixedRows(), g.ColCount() - g.FixedRightCols() - 1, g.RowCount() - g.FixedFooters() - 1};
}

TRect GetUsedCells(IGridFileCells& g) {
  int left = -1, top = -1, right = -1, bottom = -1;
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c) {
      if (g.CellText(c, r).empty()) continue;
      if (left < 0 || c < left) left = c;
      if (top < 0) top = r;
      right = std::max(right, c);
      bottom = r;
    }
  if (left < 0) return TRect{0, 0, 0, 0};
  return TRect{left, top, right, bottom};
}

void TFileProgress::Report(double fraction) {
  if (!FOn) return;
  // lrint rounds a half to the even neighbour, as the percentages must.
  const int p = static_cast<int>(std::lrint(fraction * 100.0));
  if (p == FLast) return;
  FLast = p;
  FGrid.Progress(p);
}

namespace {

// ---- lines --------------------------------------------------------------------------

// The lines of a text as the host's string lists split it: at CR, LF or
// CR LF; a last line without an end counts, an end at the very end adds none.
std::vector<std::string_view> SplitLines(std::string_view s) {
  std::vector<std::string_view> lines;
  std::size_t start = 0, i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(s.substr(start, i - start));
    i += (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < s.size()) lines.push_back(s.substr(start));
  return lines;
}

void AddLine(AnsiString& out, std::string_view line) {
  out.append(line);
  out += "\r\n";
}

// Val's value whatever its error position: leading digits count.
int LeadingInt(std::string_view s) {
  int v = 0, code = 0;
  Val(s, v, code);
  return v;
}

// A cell's text as one line of the text cell file. LfToFile escapes only a
// text holding a CR; a text with a bare LF would end its line early and
// its rest would be read as a cell line of its own, so it is escaped too
// (the reader restores any text that holds the escaped LF).
AnsiString OneLine(std::string_view text) {
  if (text.find('\r') != std::string_view::npos) return common::LfToFile(text);
  if (text.find('\n') == std::string_view::npos) return AnsiString(text);
  AnsiString out(text);
  for (char& c : out) {
    if (c == '\n') c = '\x08';
    else if (c == '\0') c = '\x01';
  }
  return out;
}

// The grid a reader may make: refused before anything changes.
void CheckSize(const TGridFileLimits& l, std::int64_t cols, std::int64_t rows, const char* what) {
  if (cols > l.MaxCols || rows > l.MaxRows || cols * rows > l.MaxCells)
    throw EGridFileError(AnsiString(what) + " claims " + IntToStr(cols) + " columns and " + IntToStr(rows) +
                         " rows, more than a grid holds");
}

constexpr int KMaxSize = 1 << 15;   // a column width or row height in pixels

}  // namespace

// ---- text cell file ----------------------------------------------------------------

AnsiString WriteTextCellFile(IGridFileCells& g, const TFileOptions& o) {
  const TSaveRange sr = GetSaveRange(g, o.IncludeFixedCells);
  const int h = o.AppendHiddenColumns ? g.NumHiddenColumns() : 0;
  const int lastCol = sr.EndCol + h;
  AnsiString out;
  AddLine(out, IntToStr(sr.ColCount() + h) + "," + IntToStr(sr.RowCount()));
  for (int c = sr.StartCol; c <= lastCol; ++c) AddLine(out, "cw " + IntToStr(c) + "," + IntToStr(g.ColWidth(c)));
  TFileProgress progress(g);
  g.ExportNotification(feExportStart, sr.StartRow);
  for (int r = sr.StartRow; r <= sr.EndRow; ++r) {
    g.ExportNotification(feExportNextRow, r);
    for (int c = sr.StartCol; c <= lastCol; ++c) {
      const AnsiString text = g.SaveCell(c, r);
      if (!text.empty()) AddLine(out, IntToStr(c) + "," + IntToStr(r) + "," + OneLine(text));
    }
    progress.Report(static_cast<double>(r) / std::max(1, sr.RowCount() - 1));
  }
  g.ExportNotification(feExportDone, -1);
  return out;
}

void ReadTextCellFile(IGridFileCells& g, const TFileOptions& o, std::string_view bytes) {
  const std::vector<std::string_view> lines = SplitLines(bytes);
  const int fc = o.IncludeFixedCells ? 0 : g.FixedCols();
  const int fr = o.IncludeFixedCells ? 0 : g.FixedRows();
  std::size_t i = 0;
  if (!lines.empty() && !lines[0].empty()) {
    const std::string_view head = lines[0];
    const std::size_t comma = head.find(',');
    const std::int64_t cols = std::max<std::int64_t>(1, std::int64_t{LeadingInt(head.substr(0, comma))} + fc);
    const std::int64_t rows = std::max<std::int64_t>(
        1, std::int64_t{comma == std::string_view::npos ? 0 : LeadingInt(head.substr(comma + 1))} + fr);
    CheckSize(o.Limits, cols, rows, "The file");
    g.SetColCount(static_cast<int>(cols));
    g.SetRowCount(static_cast<int>(rows));
  }
  if (!lines.empty()) i = 1;
  TFileProgress progress(g);
  const bool multi = g.Multilinecells();
  for (; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.substr(0, 2) == "cw") {
      const std::string_view rest = line.size() > 3 ? line.substr(3) : std::string_view();
      const std::size_t comma = rest.find(',');
      const int col = LeadingInt(rest.substr(0, comma));
      const int w = comma == std::string_view::npos ? 0 : LeadingInt(rest.substr(comma + 1, 255));
      if (col >= 0 && col < g.ColCount() && w >= 0 && w <= KMaxSize) g.SetColWidth(col, w);
      continue;
    }
    int col = 0, row = 0;
    std::size_t comma = line.find(',');
    if (comma != std::string_view::npos) {
      col = LeadingInt(line.substr(0, comma));
      line.remove_prefix(comma + 1);
      comma = line.find(',');
      if (comma != std::string_view::npos) {
        row = LeadingInt(line.substr(0, comma));
        line.remove_prefix(comma + 1);
      }
    }
    if (col >= 0 && col < g.ColCount() && row >= 0 && row < g.RowCount())
      g.LoadCell(col, row, common::FileToLf(line, multi));
    progress.Report(static_cast<double>(row) / std::max(1, g.RowCount() - 1));
  }
  g.CellsChanged(TRect{0, 0, g.ColCount(), g.RowCount()});
  g.CellsLoaded();
}

// ---- text stream ------------------------------------------------------------------------

void WriteTextStream(IGridFileCells& g, const TFileOptions& o, TStream& s) {
  const TSaveRange sr = GetSaveRange(g, o.IncludeFixedCells);
  AnsiString out;
  AddLine(out, IntToStr(sr.ColCount()) + "," + IntToStr(sr.RowCount()));
  for (int c = 0; c < g.ColCount(); ++c) AddLine(out, "cw " + IntToStr(c) + "," + IntToStr(g.ColWidth(c)));
  g.ExportNotification(feExportStart, sr.StartRow);
  for (int r = sr.StartRow; r <= sr.EndRow; ++r) {
    g.ExportNotification(feExportNextRow, r);
    for (int c = sr.StartCol; c <= sr.EndCol; ++c) {
      const AnsiString text = g.SaveCell(c, r);
      if (!text.empty())
        AddLine(out, IntToStr(c - sr.StartCol) + "," + IntToStr(r - sr.StartRow) + "," + OneLine(text));
    }
  }
  g.ExportNotification(feExportDone, -1);
  for (std::size_t done = 0; done < out.size();) {
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(out.size() - done, 1 << 30));
    s.WriteBuffer(out.data() + done, n);
    done += static_cast<std::size_t>(n);
  }
}

void ReadTextStream(IGridFileCells& g, const TFileOptions& o, TStream& s) {
  // The rest of the stream is taken in once, bounded, and the lines are
  // checked whole before the grid changes: a malformed number refuses the
  // load without leaving half of it behind.
  const std::int64_t start = s.GetPosition();
  const std::int64_t avail = std::max<std::int64_t>(0, s.GetSize() - start);
  if (avail > o.Limits.MaxFileBytes) throw EGridFileError("The stream is too large to load");
  AnsiString bytes(static_cast<std::size_t>(avail), '\0');
  if (avail) s.ReadBuffer(bytes.data(), static_cast<std::int32_t>(avail));
  // A line ends at CR, which goes with the byte after it; or at the end.
  struct TLine { std::size_t Begin, End, Next; };
  std::vector<TLine> lines;
  for (std::size_t p = 0; p < bytes.size();) {
    const std::size_t cr = bytes.find('\r', p);
    if (cr == AnsiString::npos) {
      lines.push_back({p, bytes.size(), bytes.size()});
      break;
    }
    lines.push_back({p, cr, std::min(bytes.size(), cr + 2)});
    p = cr + 2;
  }
  auto text = [&](const TLine& l) { return std::string_view(bytes).substr(l.Begin, l.End - l.Begin); };
  const TSaveRange sr = GetSaveRange(g, o.IncludeFixedCells);
  struct TCellOp { int Col, Row; std::string_view Text; };
  struct TWidthOp { int Col, Width; };
  std::vector<TCellOp> cells;
  std::vector<TWidthOp> widths;
  std::int64_t cols = g.ColCount(), rows = g.RowCount();
  std::size_t i = 0;
  if (!lines.empty() && !text(lines[0]).empty()) {
    const std::string_view head = text(lines[0]);
    const std::size_t comma = head.find(',');
    cols = std::int64_t{StrToInt(head.substr(0, comma))} + sr.StartCol;
    rows = std::int64_t{StrToInt(comma == std::string_view::npos ? std::string_view() : head.substr(comma + 1))} +
           sr.StartRow;
    cols = std::max<std::int64_t>(cols, 1);
    rows = std::max<std::int64_t>(rows, 1);
    CheckSize(o.Limits, cols, rows, "The stream");
    i = 1;
  }
  std::int64_t stopAt = static_cast<std::int64_t>(bytes.size());
  for (; i < lines.size(); ++i) {
    std::string_view line = text(lines[i]);
    if (line.substr(0, 2) == "cw") {
      const std::string_view rest = line.size() > 3 ? line.substr(3) : std::string_view();
      const std::size_t comma = rest.find(',');
      const int col = StrToInt(rest.substr(0, comma));
      const int w = StrToInt(comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1));
      if (col >= 0 && col < cols && w >= 0 && w <= KMaxSize) widths.push_back({col, w});
      continue;
    }
    const std::size_t c1 = line.find(',');
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : line.find(',', c1 + 1);
    if (c1 == std::string_view::npos || c1 == 0 || c2 == std::string_view::npos || c2 == c1 + 1) {
      // Not a line of ours: other data may follow the grid in the stream.
      stopAt = static_cast<std::int64_t>(lines[i].Begin);
      break;
    }
    const std::int64_t col = std::int64_t{StrToInt(line.substr(0, c1))} + sr.StartCol;
    const std::int64_t row = std::int64_t{StrToInt(line.substr(c1 + 1, c2 - c1 - 1))} + sr.StartRow;
    if (col >= 0 && col < cols && row >= 0 && row < rows)
      cells.push_back({static_cast<int>(col), static_cast<int>(row), line.substr(c2 + 1)});
  }
  s.SetPosition(start + stopAt);
  if (cols != g.ColCount()) g.SetColCount(static_cast<int>(cols));
  if (rows != g.RowCount()) g.SetRowCount(static_cast<int>(rows));
  for (const TWidthOp& w : widths) g.SetColWidth(w.Col, w.Width);
  const bool multi = g.Multilinecells();
  for (const TCellOp& c : cells) g.LoadCell(c.Col, c.Row, common::FileToLf(c.Text, multi));
  g.CellsChanged(TRect{0, 0, g.ColCount(), g.RowCount()});
  g.CellsLoaded();
}

// ---- CSV ----------------------------------------------------------------------------------

char DetectCSVSeparator(std::string_view line1, std::string_view line2) {
  static constexpr char KCandidates[] = {',', ';', '#', '\t', '|', '@', '*', '-', '+', '&'};
  // A date (2024-05-01), a sum (3+4) or a name (Smith & Jones) holds these
  // as text: they are no delimiter while a comma, a semicolon or a tab is
  // in the text to be one.
  auto weak = [](char c) { return c == '*' || c == '-' || c == '+' || c == '&'; };
  auto holds = [&](char c) {
    return line1.find(c) != std::string_view::npos || line2.find(c) != std::string_view::npos;
  };
  const bool strong = holds(',') || holds(';') || holds('\t');
  auto plain = [](char c, std::string_view s) { return static_cast<int>(std::count(s.begin(), s.end(), c)); };
  for (int pass = 1; pass <= 2; ++pass) {
    char best = 0;
    int bestCount = 0;
    for (char c : KCandidates) {
      if (strong && weak(c)) continue;
      const int n1 = pass == 1 ? common::NumSingleChar(c, line1) : plain(c, line1);
      const int n2 = pass == 1 ? common::NumSingleChar(c, line2) : plain(c, line2);
      if (n1 == n2 && n1 > bestCount) {
        best = c;
        bestCount = n1;
      }
    }
    if (best) return best;
  }
  char best = 0;
  int score = 0;
  for (char c : KCandidates) {
    if (strong && weak(c)) continue;
    const int n = std::max(plain(c, line1), plain(c, line2));
    if (n > score) {
      best = c;
      score = n;
    }
  }
  return best;
}

namespace {

// One CSV field as written. A field that holds the delimiter, a quote or a
// line break is quoted in every form, so that whatever this grid writes
// reads back into the same cells: CR LF travels as the byte 11 (or "~" in
// the "~" form), and a lone CR or LF stands inside the quotes as it is,
// where the reader takes it as part of the field.
AnsiString CSVField(const AnsiString& text, char d, const TFileOptions& o) {
  if (text.empty()) {
    if (o.TildeCSV) return o.QuoteEveryField ? "\"^\"" : "^";
    return (o.EmptyAsQuotes || o.QuoteEveryField) ? "\"\"" : "";
  }
  AnsiString f = common::CSVQuotes(text);
  if (o.OemConvert) common::StringToOem(f);
  const bool hasBreak = f.find_first_of("\r\n") != AnsiString::npos;
  bool quote = o.QuoteEveryField || f.find(d) != AnsiString::npos || f.find('"') != AnsiString::npos;
  if (hasBreak) {
    if (o.TildeCSV) {
      common::LineFeedsToJava(f);
    } else {
      AnsiString enc;
      enc.reserve(f.size());
      for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '\r' && i + 1 < f.size() && f[i + 1] == '\n') {
          enc += '\x0B';
          ++i;
        } else {
          enc += f[i];
        }
      }
      f = std::move(enc);
      quote = true;
    }
  }
  if (!quote) return f;
  AnsiString q;
  q.reserve(f.size() + 2);
  q += '"';
  q += f;
  q += '"';
  return q;
}

// The CSV records of a text: a quoted field runs across line ends up to its
// closing quote (a doubled quote inside stands for one). A quote that is
// never closed makes its field empty and the record ends with its line, as
// a line-by-line reader would read it. Unquoted fields lose lone quotes and
// keep one of each doubled pair.
class TCSVScanner {
public:
  // d 0: no delimiter, each line is one field.
  TCSVScanner(std::string_view s, char d) : FS(s), FD(d), FHasD(d != 0) {}
  bool AtEnd() const { return FPos >= FS.size(); }
  // Reads one record; fields may be null to count only. The last field of
  // a record is reported even when empty; lastEmpty says it was empty and
  // unquoted (nothing to store there).
  int Next(std::vector<AnsiString>* fields, bool& lastEmpty) {
    int n = 0;
    for (;;) {
      bool quoted = false;
      const std::size_t before = FPos;
      AnsiString field;
      if (FPos < FS.size() && FS[FPos] == '"') {
        quoted = true;
        std::size_t j = FPos + 1;
        bool closed = false;
        while (j < FS.size()) {
          const std::size_t q = FS.find('"', j);
          if (q == std::string_view::npos) break;
          if (q + 1 < FS.size() && FS[q + 1] == '"') {
            j = q + 2;
            continue;
          }
          if (fields) field = common::DoubleToSingleChar('"', FS.substr(FPos + 1, q - FPos - 1));
          FPos = q + 1;
          closed = true;
          break;
        }
        if (!closed) {
          field.clear();
          FPos = LineEnd(FPos);
        }
        // Text between the closing quote and the delimiter belongs to the
        // field, as spreadsheets read it.
        const std::size_t e = FieldEnd(FPos);
        if (fields && e > FPos) field += common::DoubleToSingleChar('"', FS.substr(FPos, e - FPos));
        FPos = e;
      } else {
        const std::size_t e = FieldEnd(FPos);
        if (fields) field = common::DoubleToSingleChar('"', FS.substr(FPos, e - FPos));
        FPos = e;
      }
      ++n;
      if (fields) fields->push_back(std::move(field));
      if (FHasD && FPos < FS.size() && FS[FPos] == FD) {
        ++FPos;
        continue;
      }
      lastEmpty = !quoted && FPos == before;
      if (FPos < FS.size()) FPos += (FS[FPos] == '\r' && FPos + 1 < FS.size() && FS[FPos + 1] == '\n') ? 2 : 1;
      return n;
    }
  }

private:
  std::size_t LineEnd(std::size_t p) const {
    const std::size_t e = FS.find_first_of("\r\n", p);
    return e == std::string_view::npos ? FS.size() : e;
  }
  std::size_t FieldEnd(std::size_t p) const {
    while (p < FS.size() && (!FHasD || FS[p] != FD) && FS[p] != '\r' && FS[p] != '\n') ++p;
    return p;
  }
  std::string_view FS;
  char FD;
  bool FHasD;
  std::size_t FPos = 0;
};

void RestoreBreaks(AnsiString& f, const TFileOptions& o) {
  if (o.TildeCSV) {
    if (f == "^") f.clear();
    else if (f.find('~') != AnsiString::npos) common::JavaToLineFeeds(f);
  } else if (f.find('\x0B') != AnsiString::npos) {
    common::CSVToLineFeeds(f);
  }
}

}  // namespace

namespace {

// The rows into out; with flush, out is handed over and emptied whenever it
// holds a megabyte, so that a large grid is never held whole as text.
void WriteCSVRows(IGridFileCells& g, const TFileOptions& o, AnsiString& out,
                  const std::function<void(AnsiString&)>& flush) {
  const char d = o.CSVSeparator ? o.CSVSeparator : ',';
  const TSaveRange sr = GetSaveRange(g, o.IncludeFixedCells);
  const int h = o.AppendHiddenColumns ? g.NumHiddenColumns() : 0;
  // Most fields are their text: none of the bytes that make a field more.
  bool special[256] = {};
  for (unsigned char b : {static_cast<unsigned char>(d), static_cast<unsigned char>('"'),
                          static_cast<unsigned char>('\r'), static_cast<unsigned char>('\n')})
    special[b] = true;
  const bool plainForm = !o.QuoteEveryField && !o.OemConvert;
  TFileProgress progress(g);
  g.ExportNotification(feExportStart, sr.StartRow);
  for (int r = sr.StartRow; r <= sr.EndRow; ++r) {
    g.ExportNotification(feExportNextRow, r);
    for (int c = sr.StartCol; c <= sr.EndCol + h; ++c) {
      if (c > sr.StartCol) out += d;
      const AnsiString text = g.SaveCell(o.AppendHiddenColumns ? c : g.RealCol(c), r);
      if (plainForm && !text.empty() &&
          std::none_of(text.begin(), text.end(), [&](char b) { return special[static_cast<unsigned char>(b)]; }))
        out += text;
      else
        out += CSVField(text, d, o);
    }
    out += "\r\n";
    if (flush && out.size() >= (1 << 20)) {
      flush(out);
      out.clear();
    } else if (!flush && r == sr.StartRow + 63) {
      // Room for the whole text, guessed from its first rows, so that it is
      // not copied again at each doubling.
      out.reserve(out.size() / 64 * static_cast<std::size_t>(sr.EndRow - sr.StartRow + 1) * 9 / 8);
    }
    progress.Report(static_cast<double>(r) / std::max(1, g.RowCount() - 1));
  }
  g.ExportNotification(feExportDone, -1);
  if (flush) flush(out);
}

}  // namespace

AnsiString WriteCSV(IGridFileCells& g, const TFileOptions& o) {
  AnsiString out;
  WriteCSVRows(g, o, out, nullptr);
  return out;
}

void WriteCSV(IGridFileCells& g, const TFileOptions& o, TStream& s) {
  AnsiString out;
  WriteCSVRows(g, o, out, [&](AnsiString& text) { WriteAll(s, text); });
}

void ReadCSV(IGridFileCells& g, const TFileOptions& o, std::string_view input, bool insert, int maxLines) {
  AnsiString converted;
  if (o.OemConvert) {
    // The OEM conversion ends a text at NUL; each line is converted alone.
    for (std::string_view line : SplitLines(input)) {
      AnsiString l(line);
      common::OemToString(l);
      AddLine(converted, l);
    }
    input = converted;
  }
  const std::vector<std::string_view> first = [&] {
    std::vector<std::string_view> l = SplitLines(input.substr(0, std::min<std::size_t>(input.size(), 1 << 20)));
    if (l.size() > 2) l.resize(2);
    return l;
  }();
  if (first.empty()) throw Exception("File is empty");
  char d = o.CSVSeparator;
  if (!d) d = DetectCSVSeparator(first[0], first.size() > 1 ? first[1] : std::string_view());

  // Counted first, so the grid is sized once and a file the grid cannot
  // hold is refused before anything changes.
  const int startCol = o.IncludeFixedCells ? 0 : g.FixedCols();
  // Inserted rows go in before a floating footer's row. Without footer rows
  // the last row is data (a preview footer shows a row, it holds none), and
  // the footer's handling would move it over the file's last line.
  const bool footer = o.FloatingFooter && g.FixedFooters() > 0;
  const int startRow =
      insert ? g.RowCount() - (footer ? 1 : 0) : (o.IncludeFixedCells ? 0 : g.FixedRows());
  std::int64_t records = 0, widest = 0;
  {
    TCSVScanner count(input, d);
    bool lastEmpty = false;
    if (!o.CSVFirstLineIsData && !count.AtEnd()) count.Next(nullptr, lastEmpty);
    while (!count.AtEnd() && (maxLines <= 0 || records < maxLines)) {
      widest = std::max<std::int64_t>(widest, count.Next(nullptr, lastEmpty));
      ++records;
    }
  }
  const int h = o.AppendHiddenColumns ? g.NumHiddenColumns() : 0;
  const std::int64_t cols = std::max<std::int64_t>(g.ColCount(), startCol + widest - h);
  const std::int64_t rows = std::int64_t{startRow} + records + g.FixedFooters();
  CheckSize(o.Limits, cols, std::max<std::int64_t>(rows, g.RowCount()), "The CSV file");
  std::vector<AnsiString> footerTexts;
  if (footer && insert) {
    for (int c = 0; c < g.ColCount(); ++c) {
      footerTexts.push_back(g.CellText(c, startRow));
      g.SetCellText(c, startRow, "");
    }
  }
  if (cols != g.ColCount()) g.SetColCount(static_cast<int>(cols));
  if (rows > g.RowCount()) g.SetRowCount(static_cast<int>(rows));

  TCSVScanner scan(input, d);
  std::vector<AnsiString> fields;
  bool lastEmpty = false;
  if (!o.CSVFirstLineIsData && !scan.AtEnd()) scan.Next(nullptr, lastEmpty);
  TFileProgress progress(g);
  int row = startRow;
  for (std::int64_t done = 0; done < records; ++done, ++row) {
    fields.clear();
    const int n = scan.Next(&fields, lastEmpty);
    for (int k = 0; k < n; ++k) {
      if (k == n - 1 && lastEmpty) break;
      RestoreBreaks(fields[static_cast<std::size_t>(k)], o);
      g.LoadCell(startCol + k, row, fields[static_cast<std::size_t>(k)]);
    }
    progress.Report(static_cast<double>(done + 1) / static_cast<double>(records));
  }
  // The grid ends with the rows read, as the file's rows replace its own.
  g.SetRowCount(std::max(1, row + g.FixedFooters()));
  if (footer) {
    const int last = g.RowCount() - 1;
    for (int c = 0; c < g.ColCount(); ++c)
      g.SetCellText(c, last, static_cast<std::size_t>(c) < footerTexts.size() ? footerTexts[c] : AnsiString());
  }
  g.CellsChanged(TRect{0, 0, g.ColCount(), g.RowCount()});
  g.CellsLoaded();
}

// ---- ASCII layout --------------------------------------------------------------------

namespace {

AnsiString FirstLine(const AnsiString& t) {
  const std::size_t e = t.find("\r\n");
  return e == AnsiString::npos ? t : t.substr(0, e);
}

// The lines of a cell: split at CR LF, as the grid's multi-line cells hold them.
std::vector<AnsiString> CellLines(const AnsiString& t) {
  std::vector<AnsiString> out;
  std::size_t p = 0;
  for (;;) {
    const std::size_t e = t.find("\r\n", p);
    out.push_back(t.substr(p, e == AnsiString::npos ? AnsiString::npos : e - p));
    if (e == AnsiString::npos) return out;
    p = e + 2;
  }
}

void Aligned(AnsiString& out, AnsiString s, std::size_t width, host::TAlignment a) {
  if (a == taRightJustify) {
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
  } else if (a == taCenter) {
    while (s.size() < width) s = " " + s + " ";
  }
  out += s;
  if (s.size() <= width) out.append(width + 1 - s.size(), ' ');
}

}  // namespace

AnsiString WriteASCII(IGridFileCells& g, const TFileOptions& o) {
  const int h = o.AppendHiddenColumns ? g.NumHiddenColumns() : 0;
  const int fc = o.IncludeFixedCells ? 0 : g.FixedCols();
  const int fr = o.IncludeFixedCells ? 0 : g.FixedRows();
  const int cols = g.ColCount() + h;
  auto real = [&](int c) { return o.AppendHiddenColumns ? c : g.RealCol(c); };
  // Widths of any size: a column of long texts keeps its place in the
  // layout however long they are.
  std::vector<std::size_t> widths(static_cast<std::size_t>(std::max(0, cols - fc)), 0);
  for (int c = fc; c < cols; ++c)
    for (int r = 0; r < g.RowCount(); ++r)
      for (const AnsiString& l : CellLines(g.SaveCell(real(c), r)))
        widths[static_cast<std::size_t>(c - fc)] = std::max(widths[static_cast<std::size_t>(c - fc)], l.size());
  AnsiString out;
  g.ExportNotification(feExportStart, fr);
  for (int r = fr; r < g.RowCount(); ++r) {
    g.ExportNotification(feExportNextRow, r);
    std::vector<std::vector<AnsiString>> lines;
    std::vector<std::size_t> starts;
    AnsiString line;
    std::size_t extra = 0;
    for (int c = fc; c < cols; ++c) {
      const std::size_t w = widths[static_cast<std::size_t>(c - fc)];
      starts.push_back(line.size());
      const AnsiString text = g.SaveCell(real(c), r);
      const host::TAlignment a = g.Alignment(real(c), r);
      Aligned(line, FirstLine(text), w, a);
      lines.push_back(g.Multilinecells() ? CellLines(text) : std::vector<AnsiString>{});
      extra = std::max(extra, lines.back().size() > 1 ? lines.back().size() - 1 : 0);
    }
    AddLine(out, line);
    for (std::size_t k = 1; k <= extra; ++k) {
      AnsiString more;
      for (int c = fc; c < cols; ++c) {
        const auto& ls = lines[static_cast<std::size_t>(c - fc)];
        if (k >= ls.size()) continue;
        const std::size_t at = starts[static_cast<std::size_t>(c - fc)];
        if (more.size() < at) more.append(at - more.size(), ' ');
        Aligned(more, ls[k], widths[static_cast<std::size_t>(c - fc)], g.Alignment(real(c), r));
      }
      AddLine(out, more);
    }
  }
  g.ExportNotification(feExportDone, -1);
  return out;
}

// ---- fixed width -----------------------------------------------------------------------

AnsiString WriteFixed(IGridFileCells& g, const TFileOptions& o, std::vector<int>& widths) {
  const TSaveRange sr = GetSaveRange(g, o.IncludeFixedCells);
  const int h = o.AppendHiddenColumns ? g.NumHiddenColumns() : 0;
  const int last = sr.EndCol + h;
  auto real = [&](int c) { return o.AppendHiddenColumns ? c : g.RealCol(c); };
  for (int c = sr.StartCol + static_cast<int>(widths.size()); c <= last; ++c) {
    std::size_t longest = 0;
    for (int r = 0; r < g.RowCount(); ++r)
      for (const AnsiString& l : CellLines(g.SaveCell(real(c), r))) longest = std::max(longest, l.size());
    widths.push_back(static_cast<int>(longest) + 1);
  }
  AnsiString out;
  g.ExportNotification(feExportStart, sr.StartRow);
  for (int r = sr.StartRow; r <= sr.EndRow; ++r) {
    g.ExportNotification(feExportNextRow, r);
    AnsiString line;
    for (int c = sr.StartCol; c <= last; ++c) {
      const std::size_t w = static_cast<std::size_t>(std::max(0, widths[static_cast<std::size_t>(c - sr.StartCol)]));
      // Only the first line: a line break would end the record early and
      // shift every later column of the file.
      AnsiString t = g.SaveCell(real(c), r);
      const std::size_t brk = t.find_first_of("\r\n");
      if (brk != AnsiString::npos) t.resize(brk);
      t.resize(w, ' ');
      line += t;
    }
    AddLine(out, line);
  }
  g.ExportNotification(feExportDone, -1);
  return out;
}

void ReadFixed(IGridFileCells& g, const TFileOptions& o, std::string_view bytes, std::vector<int>& positions,
               bool trimFields, int maxLines) {
  std::sort(positions.begin(), positions.end());
  // Lines end at CR or CR LF; a bare LF is text of the line.
  std::vector<std::string_view> lines;
  for (std::size_t p = 0; p < bytes.size();) {
    const std::size_t cr = bytes.find('\r', p);
    if (cr == std::string_view::npos) {
      lines.push_back(bytes.substr(p));
      break;
    }
    lines.push_back(bytes.substr(p, cr - p));
    p = cr + 1;
    if (p < bytes.size() && bytes[p] == '\n') ++p;
  }
  const int n = static_cast<int>(positions.size());
  const TSaveRange sr = GetSaveRange(g, o.IncludeFixedCells);
  std::size_t take = lines.empty() ? 1 : lines.size();
  if (maxLines != -1) take = std::min<std::size_t>(take, static_cast<std::size_t>(std::max(1, maxLines)));
  const std::int64_t cols = std::max<std::int64_t>(1, std::int64_t{g.FixedCols()} + std::max(0, n - 1));
  const std::int64_t rows = std::max<std::int64_t>(g.RowCount(), std::int64_t{sr.StartRow} + static_cast<std::int64_t>(take));
  CheckSize(o.Limits, cols, rows, "The positions");
  g.SetColCount(static_cast<int>(cols));
  if (rows != g.RowCount()) g.SetRowCount(static_cast<int>(rows));
  for (std::size_t i = 0; i < take && i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    for (int k = 1; k < n; ++k) {
      const std::int64_t from = std::int64_t{positions[static_cast<std::size_t>(k - 1)]} - 1;
      const std::int64_t len = std::int64_t{positions[static_cast<std::size_t>(k)]} - positions[static_cast<std::size_t>(k - 1)];
      AnsiString field;
      if (from >= 0 && static_cast<std::size_t>(from) < line.size())
        field = AnsiString(line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(len)));
      if (trimFields) field = Trim(field);
      if (sr.StartCol + k - 1 < g.ColCount()) g.LoadCell(sr.StartCol + k - 1, sr.StartRow + static_cast<int>(i), field);
    }
  }
  g.CellsChanged(TRect{0, 0, g.ColCount(), g.RowCount()});
  g.CellsLoaded();
}

// ---- column states -------------------------------------------------------------------

AnsiString FormatColumnStates(const TColumnStates& s) {
  auto join = [](const auto& v, auto item) {
    AnsiString out;
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + item(v[i]);
    return out;
  };
  auto num = [](int v) { return IntToStr(v); };
  AnsiString order;
  if (s.Order.empty())
    for (int i = 0; i < s.Count; ++i) order += (i ? "," : "") + IntToStr(i);
  else
    order = join(s.Order, num);
  return IntToStr(s.Count) + "#" + join(s.Widths, num) + "#" + order + "#" +
         join(s.Visible, [](bool b) { return AnsiString(b ? "1" : "0"); });
}

bool ParseColumnStates(std::string_view text, const TGridFileLimits& l, TColumnStates& out) {
  if (text.find('#') == std::string_view::npos) return false;
  std::vector<std::string_view> parts;
  for (std::size_t p = 0;;) {
    const std::size_t e = text.find('#', p);
    parts.push_back(text.substr(p, e == std::string_view::npos ? std::string_view::npos : e - p));
    if (e == std::string_view::npos) break;
    p = e + 1;
  }
  parts.resize(std::max<std::size_t>(parts.size(), 4));
  auto items = [](std::string_view part) {
    std::vector<int> v;
    if (part.empty()) return v;
    for (std::size_t p = 0;;) {
      const std::size_t e = part.find(',', p);
      v.push_back(StrToInt(part.substr(p, e == std::string_view::npos ? std::string_view::npos : e - p)));
      if (e == std::string_view::npos) break;
      p = e + 1;
    }
    return v;
  };
  TColumnStates s;
  s.Count = StrToInt(parts[0]);
  if (s.Count < 1 || s.Count > l.MaxCols) throw EGridFileError("Column states for " + IntToStr(s.Count) + " columns");
  s.Widths = items(parts[1]);
  const std::vector<int> flags = items(parts[3]);
  if (static_cast<int>(s.Widths.size()) < s.Count || static_cast<int>(flags.size()) < s.Count)
    throw EGridFileError("Column states with fewer widths or flags than columns");
  s.Widths.resize(static_cast<std::size_t>(s.Count));
  for (int w : s.Widths)
    if (w < 0 || w > KMaxSize) throw EGridFileError("Column states with a width out of range");
  for (int i = 0; i < s.Count; ++i) s.Visible.push_back(flags[static_cast<std::size_t>(i)] != 0);
  // The order must place each column once: anything else would move
  // columns onto each other.
  std::vector<int> order;
  for (int v : items(parts[2]))
    if (v != -1 && static_cast<int>(order.size()) < s.Count) order.push_back(v);
  if (!order.empty()) {
    std::vector<char> seen(static_cast<std::size_t>(s.Count), 0);
    for (int v : order) {
      if (v < 0 || v >= s.Count || seen[static_cast<std::size_t>(v)])
        throw EGridFileError("Column states with an order that is no arrangement of the columns");
      seen[static_cast<std::size_t>(v)] = 1;
    }
  }
  s.Order = std::move(order);
  out = std::move(s);
  return true;
}

// ---- the disk -----------------------------------------------------------------------------

namespace {

void RaiseReadError(const AnsiString& fileName, int err) {
  if (err == EFBIG) throw EGridFileError("File is too large to load " + fileName);
  throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(err));
}

class TOwnedFileStream : public THandleStream {
public:
  using THandleStream::THandleStream;
  ~TOwnedFileStream() override { ::close(FHandle); }
};

}  // namespace

AnsiString ReadGridFile(const AnsiString& fileName, std::int64_t maxBytes) {
  std::string data;
  if (const int err = ReadRegularFile(NativePath(fileName), maxBytes, data)) RaiseReadError(fileName, err);
  return data;
}

std::unique_ptr<THandleStream> OpenGridFile(const AnsiString& fileName, std::int64_t maxBytes) {
  int fd = -1;
  std::int64_t size = 0;
  if (const int err = OpenRegularFile(NativePath(fileName), maxBytes, fd, size)) RaiseReadError(fileName, err);
  return std::make_unique<TOwnedFileStream>(fd);
}

void WriteAll(TStream& s, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(bytes.size() - done, 1 << 30));
    s.WriteBuffer(bytes.data() + done, n);
    done += static_cast<std::size_t>(n);
  }
}

void WriteGridFile(const AnsiString& fileName, std::string_view bytes) {
  WriteGridFileWith(fileName, [&](TStream& s) { WriteAll(s, bytes); });
}

void WriteGridFileWith(const AnsiString& fileName, const std::function<void(TStream&)>& write) {
  const std::string native = NativeTargetPath(fileName);
  struct stat st {};
  const bool exists = ::stat(native.c_str(), &st) == 0;
  TAtomicFile f;
  int err = f.Open(native, exists ? (st.st_mode & 0777) : 0644, true);
  if (!err) {
    THandleStream s(f.Fd());
    try {
      write(s);
    } catch (const EStreamError&) {
      err = errno ? errno : EIO;
    }
    if (!err) err = f.Commit();
  }
  if (err) throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(err));
}

// ---- the plain grid -----------------------------------------------------------------------

struct TPlainFileCells::TCellExtra {
  std::unique_ptr<TCellProperties> Props;
  std::unique_ptr<TCellGraphic> Graphic;
};

TPlainFileCells::TPlainFileCells(int cols, int rows) : FStore(cols, rows) {}
TPlainFileCells::~TPlainFileCells() { Clear(); }

void TPlainFileCells::SetColCount(int n) { FStore.SetSize(std::max(1, n), FStore.TotalRowCount()); }
void TPlainFileCells::SetRowCount(int n) { FStore.SetSize(FStore.ColCount(), std::max(1, n)); }

int TPlainFileCells::ColWidth(int col) const {
  return col >= 0 && static_cast<std::size_t>(col) < FColWidths.size() && FColWidths[static_cast<std::size_t>(col)] >= 0
             ? FColWidths[static_cast<std::size_t>(col)]
             : DefaultColWidth;
}
void TPlainFileCells::SetColWidth(int col, int w) {
  if (col < 0 || col >= ColCount()) return;
  if (FColWidths.size() <= static_cast<std::size_t>(col)) FColWidths.resize(static_cast<std::size_t>(col) + 1, -1);
  FColWidths[static_cast<std::size_t>(col)] = w;
}
int TPlainFileCells::RowHeight(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < FRowHeights.size() && FRowHeights[static_cast<std::size_t>(row)] >= 0
             ? FRowHeights[static_cast<std::size_t>(row)]
             : DefaultRowHeight;
}
void TPlainFileCells::SetRowHeight(int row, int h) {
  if (row < 0 || row >= RowCount()) return;
  if (FRowHeights.size() <= static_cast<std::size_t>(row)) FRowHeights.resize(static_cast<std::size_t>(row) + 1, -1);
  FRowHeights[static_cast<std::size_t>(row)] = h;
}

host::TAlignment TPlainFileCells::Alignment(int col, int row) {
  TCellExtra* e = Extra(col, row, false);
  return e && e->Props ? e->Props->GetAlignment() : taLeftJustify;
}

TPlainFileCells::TCellExtra* TPlainFileCells::Extra(int col, int row, bool create) {
  const std::int64_t key = (std::int64_t{row} << 32) | static_cast<std::uint32_t>(col);
  auto it = std::lower_bound(FExtras.begin(), FExtras.end(), key,
                             [](const auto& e, std::int64_t k) { return e.first < k; });
  if (it != FExtras.end() && it->first == key) return it->second;
  if (!create) return nullptr;
  return FExtras.insert(it, {key, new TCellExtra})->second;
}

TCellProperties* TPlainFileCells::CellProperties(int col, int row, bool create) {
  TCellExtra* e = Extra(col, row, create);
  if (!e) return nullptr;
  if (!e->Props && create) e->Props = std::make_unique<TCellProperties>(nullptr, col, row);
  return e->Props.get();
}

TCellGraphic* TPlainFileCells::CellGraphic(int col, int row) {
  TCellExtra* e = Extra(col, row, false);
  return e ? e->Graphic.get() : nullptr;
}

TCellGraphic* TPlainFileCells::NewCellGraphic(int col, int row) {
  TCellExtra* e = Extra(col, row, true);
  e->Graphic = std::make_unique<TCellGraphic>();
  return e->Graphic.get();
}

void TPlainFileCells::Clear() {
  for (auto& e : FExtras) delete e.second;
  FExtras.clear();
  for (int r = 0; r < FStore.TotalRowCount(); ++r)
    for (int c = 0; c < FStore.ColCount(); ++c) FStore.SetCellText(c, r, AnsiString());
}

}  // namespace grid
