// The grid's cut and paste: the selection or the save range cut to the
// clipboard, and the clipboard's best format pasted at the selection or the
// save range, with the smart fill of a selection from one value or a
// series. Text is read and written by pastetext.h; the cell stream by
// gridbinstream.h.
#include <algorithm>
#include <cstdint>

#include "controls/common/textutils.h"
#include "controls/common/texttype.h"
#include "controls/grid/floatingfooter.h"
#include "controls/grid/gridbinstream.h"
#include "controls/grid/pastetext.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Clipbrd.h"

namespace grid {

using namespace host;

namespace {

bool IsWideField(const AnsiString& s) { return s.size() >= 2 && s[0] == '|' && s[1] == '\\'; }

UINT RichTextFormat() { return RegisterClipboardFormat("Rich Text Format"); }

}  // namespace

bool TZidAdorezErav::ClipboardMayWrite(int aCol, int aRow) {
  return FNavigation->AllowClipboardAlways || IsEditable(RemapCol(aCol), aRow);
}

void TZidAdorezErav::CopyToClipBoard() {
  CopyFunc(SaveRange(), false);
  FClipWasCopy = true;
}

void TZidAdorezErav::CopyBinFunc(TGridRect r) {
  TStringStream s;
  SaveBlockToBinStream(TRect{r.Left, r.Top, r.Right, r.Bottom}, s);
  // Inside the copy's Open/Close bracket this joins the text.
  Clipboard()->SetAsData(CF_GRIDCELLS, s.DataString());
}

void TZidAdorezErav::CutToClipboard() {
  const TGridRect r = SaveRange();
  CopyFunc(r, false);
  for (int row = r.Top; row <= r.Bottom; ++row)
    for (int col = r.Left; col <= r.Right; ++col)
      if (ClipboardMayWrite(col, row)) SetCellEx(RemapCol(col), row, "");
  if (FShowModified->Enabled)
    for (int row = r.Top; row <= r.Bottom; ++row) SetRowModified(row, true);
  FClipWasCopy = false;
}

void TZidAdorezErav::CutSelectionToClipboard() {
  CopySelectionToClipboard();
  const bool persistent = FMouseActions->RowSelectPersistent;
  if (FMouseActions->GetDisjunctRowSelect()) {
    for (int row = FixedRows(); row < RowCount(); ++row) {
      if (!GetRowSelect(persistent ? RemapRowInv(row) : row)) continue;
      ClearRows(row, 1);
      if (FShowModified->Enabled) SetRowModified(row, true);
    }
  } else if (FMouseActions->GetDisjunctColSelect()) {
    for (int col = FixedCols(); col < ColCount(); ++col)
      if (GetColSelect(col)) ClearCols(col, 1);
  } else {
    const TGridRect s = Selection();
    if (UndoRedo()) UndoRedo()->StartSequence();
    for (int col = s.Left; col <= s.Right; ++col) {
      const int rc = RealColIndex(col);
      for (int row = s.Top; row <= s.Bottom; ++row) {
        if (!ClipboardMayWrite(col, row)) continue;
        if (UndoRedo()) UndoRedo()->RegisterChange(col, row, GetCellEx(rc, row), "");
        SetCellEx(rc, row, "");
      }
    }
    if (FShowModified->Enabled)
      for (int row = s.Top; row <= s.Bottom; ++row) SetRowModified(row, true);
    if (UndoRedo()) UndoRedo()->StopSequence();
    if (FNavigation->AllowFmtClipboard) ClearPropRect(s.Left, s.Top, s.Right, s.Bottom);
  }
  FClipWasCopy = false;
  if (NumHiddenColumns() > 0) Invalidate();
}

void TZidAdorezErav::PasteFromClipboard() {
  ImportNotification(isImportStart, -1);
  FPasteAll = true;
  int cols = 0, rows = 0;
  PasteFunc(GetSaveStartCol(), GetSaveStartRow(), cols, rows);
  ImportNotification(isImportDone, -1);
  CellsLoaded();
}

int TZidAdorezErav::PasteFunc(int aCol, int aRow, int& cols, int& rows) {
  TClipboard* clip = Clipboard();
  FPasteEndedWithBreak = false;
  if (DoAllowFmtPaste() && clip->HasFormat(CF_GRIDCELLS)) {
    const std::string bytes = clip->GetAsData(CF_GRIDCELLS);
    PasteStart();
    TBinBlockHeader h;
    try {
      h = ReadBinBlockHeader(bytes);
    } catch (const EGridFileError&) {
      PasteDone();
      throw;
    }
    // Every cell of a block has its own record: a header claiming more cells
    // than the block has bytes is forged, and would grow the grid for
    // nothing.
    if (h.ColCount < 1 || h.RowCount < 1 || h.ColCount > std::int64_t{1} << 24 || h.RowCount > std::int64_t{1} << 24 ||
        h.ColCount * h.RowCount > static_cast<std::int64_t>(bytes.size())) {
      PasteDone();
      throw EGridFileError("Invalid cell stream: a block size the stream cannot hold");
    }
    const int hc = static_cast<int>(h.ColCount), hr = static_cast<int>(h.RowCount);
    if (FNavigation->AllowClipboardRowGrow || FNavigation->AllowClipboardColGrow ||
        FNavigation->ClipboardPasteAction == paInsert) {
      if (FNavigation->AllowClipboardColGrow && ColCount() <= aCol + hc) SetColCount(aCol + hc);
      if (FNavigation->AllowClipboardRowGrow && RowCount() <= aRow + hr) SetRowCount(aRow + hr);
      cols = ColCount();
      rows = RowCount();
      if (FNavigation->ClipboardPasteAction == paInsert) InsertRows(aRow, hr, true);
    }
    TPointerStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    try {
      LoadBlockFromBinStream(Point(aCol, aRow), s);
    } catch (...) {
      PasteDone();
      throw;
    }
    const TGridRect pasted{aCol, aRow, aCol + hc - 1, aRow + hr - 1};
    const std::int64_t self = HandleAllocated() ? static_cast<int>(reinterpret_cast<std::intptr_t>(Handle())) : 0;
    const TClipOperation op = FClipWasCopy ? coCopy : coCut;
    PasteNotify(self && h.ID == self ? FClipOrigin : Point(-1, -1), pasted, op);
    PasteDone();
    return hc * hr;
  }
  if (FNavigation->AllowRTFClipboard && clip->HasFormat(RichTextFormat())) {
    std::string rtf = clip->GetAsData(RichTextFormat());
    if (const auto z = rtf.find('\0'); z != std::string::npos) rtf.resize(z);
    if (aCol >= 0 && aRow >= 0 && aCol < ColCount() && aRow < RowCount() && IsEditable(RemapCol(aCol), aRow))
      PasteInCell(aCol, aRow, rtf);
    cols = 1;
    rows = 1;
    return 0;
  }
  if (clip->HasFormat(CF_TEXT)) return PasteText(aCol, aRow, clip->GetAsData(CF_TEXT), cols, rows);
  return 0;
}

// One field of a text paste at (aCol, aRow), with the events around it.
void TZidAdorezErav::PasteTextCell(int aCol, int aRow, const AnsiString& field) {
  if (!ClipboardMayWrite(aCol, aRow)) return;
  bool allow = true;
  AnsiString value = field;
  const bool wide = IsWideField(field);
  if (wide) {
    WideString w = common::DecodeWideStr(field);
    if (OnClipboardBeforePasteWideCell) OnClipboardBeforePasteWideCell(this, aCol, aRow, w, allow);
    value = common::EncodeWideStr(w);
  } else if (OnClipboardBeforePasteCell) {
    OnClipboardBeforePasteCell(this, aCol, aRow, value, allow);
  }
  if (!allow) return;
  PasteInCell(aCol, aRow, value);
  if (wide) {
    if (OnClipboardAfterPasteWideCell) OnClipboardAfterPasteWideCell(this, aCol, aRow, common::DecodeWideStr(value));
  } else if (OnClipboardAfterPasteCell) {
    OnClipboardAfterPasteCell(this, aCol, aRow, value);
  }
}

int TZidAdorezErav::PasteText(int aCol, int aRow, std::string_view block, int& cols, int& rows) {
  cols = 0;
  rows = 0;
  if (aCol < 0 || aRow < 0) return 0;
  if (!(Options() & goEditing) && !FNavigation->AllowClipboardAlways && !FMouseActions->RangeSelectAndEdit) return 0;
  const TPasteBlock b = ParsePasteText(block);
  FPasteEndedWithBreak = b.EndsWithBreak;
  if (UndoRedo()) UndoRedo()->StartSequence();
  const bool footerRow = FFloatingFooter && FFloatingFooter->Visible() &&
                         FFloatingFooter->FooterStyle() == fsFixedLastRow;
  // The grid grows to the block's size at once: one row or column at a time,
  // as the block is walked, a paste of many rows took time in the square of
  // their number. Where it ends is the same.
  if (FNavigation->ClipboardPasteAction != paInsert) {
    const std::size_t lines = b.Lines.size() - (b.EndsWithBreak ? 1 : 0);
    std::size_t widest = 0;
    for (const auto& l : b.Lines) widest = std::max(widest, l.size());
    // The empty rest of the last line fills nothing.
    const auto& last = b.Lines.back();
    if (last.back().empty() && last.size() == widest) {
      widest = 0;
      for (std::size_t k = 0; k + 1 < b.Lines.size(); ++k) widest = std::max(widest, b.Lines[k].size());
      widest = std::max(widest, last.size() - 1);
    }
    const std::int64_t needRows = std::int64_t{aRow} + static_cast<std::int64_t>(lines) + (footerRow ? 1 : 0);
    const std::int64_t needCols = std::int64_t{aCol} + static_cast<std::int64_t>(widest);
    if (FNavigation->AllowClipboardRowGrow && lines > 1 && needRows > RowCount() && needRows <= INT32_MAX)
      SetRowCount(static_cast<int>(needRows));
    if (FNavigation->AllowClipboardColGrow && needCols > ColCount() && needCols <= INT32_MAX)
      SetColCount(static_cast<int>(needCols));
  }
  int fields = 0, i = aRow, lastCol = aCol, lastRow = aRow;
  for (std::size_t li = 0; li < b.Lines.size(); ++li) {
    const auto& line = b.Lines[li];
    const bool lastLine = li + 1 == b.Lines.size();
    // The empty rest after a final line break is no row of the block: as
    // one, it made a grid's copied rows a block one column wide, and filling
    // a selection column by column pasted the whole block again beside
    // itself, over the cells to its right.
    const bool rest = lastLine && b.EndsWithBreak;
    if (!rest) ++rows;
    ImportNotification(FPasteAll ? isImportNewRow : isImportSelRow, i);
    const bool emptyLine = line.size() == 1 && line[0].empty();
    if (!emptyLine && FNavigation->ClipboardPasteAction == paInsert) InsertRows(i, 1, true);
    if (!rest) cols = 1;
    int j = aCol;
    for (std::size_t fi = 0; fi < line.size(); ++fi) {
      const bool lastField = fi + 1 == line.size();
      ++fields;
      if (!lastField) ++cols;
      // The empty rest after a final line break fills nothing.
      if (lastField && lastLine && line[fi].empty()) break;
      if (j >= ColCount() && FNavigation->AllowClipboardColGrow) SetColCount(j + 1);
      // Without growth the block is cut at the grid's edge.
      if (j < ColCount() && i < RowCount()) {
        PasteTextCell(j, i, PasteFieldText(line[fi]));
        lastCol = std::max(lastCol, j);
        lastRow = i;
      }
      ++j;
    }
    // More text follows unless only the empty rest after a final break is
    // left: that must not add a row.
    const bool more = li + 2 < b.Lines.size() || (li + 2 == b.Lines.size() && !b.EndsWithBreak);
    if (more) {
      ++i;
      const int usable = footerRow ? RowCount() - 1 : RowCount();
      if (i >= usable && FNavigation->AllowClipboardRowGrow) SetRowCount(RowCount() + 1);
    }
  }
  if (UndoRedo()) UndoRedo()->StopSequence();
  PasteNotify(FClipOrigin, TGridRect{aCol, aRow, lastCol, lastRow}, FClipWasCopy ? coCopy : coCut);
  CellsChanged(TRect{RemapCol(aCol), aRow, RemapCol(lastCol), lastRow});
  return fields;
}

TPoint TZidAdorezErav::PasteSize(std::string_view block) { return grid::PasteSize(block); }

void TZidAdorezErav::PasteInCell(int aCol, int aRow, const AnsiString& value) {
  const int rc = RemapCol(aCol);
  if (UndoRedo()) UndoRedo()->RegisterChange(aCol, aRow, GetCellEx(rc, aRow), value);
  if (HasCheckBox(rc, aRow)) SetCheckBoxStateInt(rc, aRow, value == FCheckTrue);
  else SetCellEx(rc, aRow, value);
  if (rc != aCol) RepaintCell(aCol, aRow);
}

void TZidAdorezErav::PasteNotify(TPoint origin, TGridRect r, TClipOperation operation) {
  (void)origin;
  (void)operation;
  if (!FShowModified->Enabled) return;
  for (int row = std::max(0, r.Top); row <= r.Bottom && row < RowCount(); ++row) SetRowModified(row, true);
}

// ---- the smart fill --------------------------------------------------------------------

AnsiString TZidAdorezErav::SmartFillValue(int aCol, int aRow) {
  const int rc = RemapCol(aCol);
  if (HasCheckBox(rc, aRow)) {
    bool state = false;
    GetCheckBoxState(rc, aRow, state);
    return state ? FCheckTrue : FCheckFalse;
  }
  return GetCellEx(rc, aRow);
}

// Visits the selection column by column, each from the top; the top-left
// cell gets its value but no events.
void TZidAdorezErav::SmartFillCells(TGridRect s, const std::function<bool(AnsiString&)>& next) {
  for (int col = s.Left; col <= s.Right; ++col)
    for (int row = s.Top; row <= s.Bottom; ++row) {
      AnsiString value;
      if (!next(value)) return;
      if (!ClipboardMayWrite(col, row)) continue;
      const bool corner = col == s.Left && row == s.Top;
      bool allow = true;
      if (!corner && OnClipboardBeforePasteCell) OnClipboardBeforePasteCell(this, col, row, value, allow);
      if (allow) PasteInCell(col, row, value);
      if (!corner && OnClipboardAfterPasteCell) OnClipboardAfterPasteCell(this, col, row, value);
    }
}

void TZidAdorezErav::SmartSeriesFill(TGridRect s, int filled) {
  const bool oneCol = s.Left == s.Right && s.Top != s.Bottom;
  const AnsiString first = SmartFillValue(s.Left, s.Top);
  const AnsiString second = oneCol ? SmartFillValue(s.Left, s.Top + 1) : SmartFillValue(s.Left + 1, s.Top);
  auto dateLike = [](const AnsiString& t) { return common::IsDateStr(t) || t.find(TimeSeparator) != AnsiString::npos; };
  const bool decimals = first.find(DecimalSeparator) != AnsiString::npos || second.find(DecimalSeparator) != AnsiString::npos;
  if (dateLike(first) && dateLike(second)) {
    TDateTime a = 0, b = 0;
    try {
      a = StrToDateTime(first);
      b = StrToDateTime(second);
    } catch (const EConvertError&) {
      return;
    }
    int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
    DecodeDate(a, y1, m1, d1);
    DecodeDate(b, y2, m2, d2);
    const bool asDate = first.find(DateSeparator) != AnsiString::npos;
    TDateTime v = a;
    SmartFillCells(s, [&](AnsiString& out) {
      out = asDate ? DateToStr(v) : TimeToStr(v);
      try {
        v = common::GetNextDate(v, static_cast<unsigned short>(y2 - y1), static_cast<unsigned short>(m2 - m1),
                                static_cast<unsigned short>(d2 - d1), b - a);
      } catch (const EConvertError&) {
        return false;
      }
      return true;
    });
    return;
  }
  int i1 = 0, i2 = 0, c1 = 0, c2 = 0;
  Val(first, i1, c1);
  Val(second, i2, c2);
  if (!decimals && c1 == 0 && c2 == 0) {
    std::int64_t v = i1;
    const std::int64_t step = std::int64_t{i2} - i1;
    SmartFillCells(s, [&](AnsiString& out) {
      out = IntToStr(v);
      v += step;
      return true;
    });
    return;
  }
  if (decimals) {
    double a = 0, b = 0;
    if (!TryStrToFloat(first, a) || !TryStrToFloat(second, b)) return;
    double v = a;
    SmartFillCells(s, [&](AnsiString& out) {
      out = Format(FloatFormat, {v});
      v += b - a;
      return true;
    });
    return;
  }
  // Neither numbers nor dates: the pasted cells repeat.
  if (oneCol) {
    for (int row = s.Top + filled; row <= s.Bottom; ++row)
      if (ClipboardMayWrite(s.Left, row)) PasteInCell(s.Left, row, SmartFillValue(s.Left, row - filled));
  } else {
    for (int col = s.Left + filled; col <= s.Right; ++col)
      if (ClipboardMayWrite(col, s.Top)) PasteInCell(col, s.Top, SmartFillValue(col - filled, s.Top));
  }
}

void TZidAdorezErav::PasteSelectionFromClipboard() {
  ImportNotification(isImportStart, -1);
  FPasteAll = false;
  struct TDone {
    TZidAdorezErav& G;
    ~TDone() {
      G.ImportNotification(isImportDone, -1);
      G.CellsLoaded();
    }
  } done{*this};
  CorrectSelection();
  const TGridRect s = Selection();
  int cols = 0, rows = 0;
  const int n = PasteFunc((Options() & goRowSelect) ? FixedCols() : s.Left, s.Top, cols, rows);
  if (!FNavigation->AllowSmartClipboard) return;
  // What the block filled: text that ends with a line break counts the empty
  // rest after it as a field. Without this a one-row block (which ends
  // without one) pasted into a selection of its own size would not be taken
  // as a fit and would be refilled as a series from its first two values.
  const std::int64_t size = std::int64_t{s.Bottom - s.Top + 1} * (s.Right - s.Left + 1);
  const int filled = n - (FPasteEndedWithBreak ? 1 : 0);
  if (filled == size) return;
  const bool single = s.Left == s.Right && s.Top == s.Bottom;
  PasteStart();
  if (filled == 1 && !single) {
    const AnsiString value = SmartFillValue(s.Left, s.Top);
    for (int col = s.Left; col <= s.Right; ++col)
      for (int row = s.Top; row <= s.Bottom; ++row) {
        if (!ClipboardMayWrite(col, row)) continue;
        const bool corner = col == s.Left && row == s.Top;
        AnsiString v = value;
        bool allow = true;
        if (!corner && OnClipboardBeforePasteCell) OnClipboardBeforePasteCell(this, col, row, v, allow);
        if (allow) PasteInCell(col, row, v);
        PasteNotify(FClipOrigin, TGridRect{col, row, col, row}, coCopy);
        if (!corner && OnClipboardAfterPasteCell) OnClipboardAfterPasteCell(this, col, row, v);
      }
  } else if (filled >= 2 && (s.Left == s.Right || s.Top == s.Bottom)) {
    SmartSeriesFill(s, filled);
  }
  PasteDone();
  if (s.Bottom > s.Top && s.Right > s.Left) {
    if (rows == 1) {
      for (int row = s.Top + 1; row <= s.Bottom; ++row) {
        SetRow(row);
        PasteFunc(s.Left, row, cols, rows);
      }
    } else if (cols == 1) {
      for (int col = s.Left + 1; col <= s.Right; ++col) {
        SetCol(col);
        PasteFunc(col, s.Top, cols, rows);
      }
    }
  }
}

}  // namespace grid
