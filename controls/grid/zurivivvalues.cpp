// Cells read and written as numbers, dates and times; fills; numbering;
// column and row calculations; the data hooks of the file formats.
#include "controls/grid/zuriviv.h"

#include <charconv>
#include <random>

#include "controls/common/htmlengine.h"
#include "controls/common/texttype.h"
#include "controls/common/textutils.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

namespace {
// The number a cell text holds after RemoveSeps, read with "." whatever the
// locale says; false when it holds none. An empty text or a lone minus is 0.
bool PlainNumber(std::string_view text, double& v) {
  AnsiString t = Trim(AnsiString(text));
  if (t.empty() || t == "-") {
    v = 0;
    return true;
  }
  // A text of which nothing is left is no number (not a zero).
  AnsiString s = common::RemoveSeps(t);
  if (s.empty() || s == "-") return false;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (*b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v);
  return ec == std::errc() && p == e;
}
}  // namespace

// ---- typed values --------------------------------------------------------------------------------------

void TZidAdorezErav::SetInts(int aCol, int aRow, int value) {
  SetCellEx(aCol, aRow, IntToStr(value));
  if (NumHiddenColumns() > 0) RepaintCell(RemapColInv(aCol), aRow);
}

int TZidAdorezErav::GetInts(int aCol, int aRow) {
  AnsiString s = Trim(GetCellEx(aCol, aRow));
  if (s.empty() || s == "-") return 0;
  int v = 0;
  if (!TryStrToInt(s, v)) throw EZurIvivError("Cell does not contain integer value");
  return v;
}

void TZidAdorezErav::SetFloats(int aCol, int aRow, double value) {
  SetCellEx(aCol, aRow, SafeFormat(FloatFormat, value));
}

double TZidAdorezErav::GetFloats(int aCol, int aRow) {
  double v = 0;
  if (!PlainNumber(GetCellEx(aCol, aRow), v)) throw EZurIvivError("Cell does not contain a float value");
  return v;
}

void TZidAdorezErav::SetAllFloats(int aCol, int aRow, double value) {
  SetCellsEx(aCol, aRow, SafeFormat(FloatFormat, value));
}

double TZidAdorezErav::GetAllFloats(int aCol, int aRow) {
  double v = 0;
  if (!PlainNumber(GetCellsEx(aCol, aRow), v)) throw EZurIvivError("Cell does not contain a float value");
  return v;
}

void TZidAdorezErav::SetDates(int aCol, int aRow, TDateTime value) {
  if (value > 0 || ShowZeroDates) SetCellEx(aCol, aRow, DateToStr(value));
  else SetCellEx(aCol, aRow, AnsiString());
}

TDateTime TZidAdorezErav::GetDates(int aCol, int aRow) { return StrToDate(GetCellEx(aCol, aRow)); }

void TZidAdorezErav::SetTimes(int aCol, int aRow, TDateTime value) { SetCellEx(aCol, aRow, TimeToStr(value)); }

TDateTime TZidAdorezErav::GetTimes(int aCol, int aRow) { return StrToTime(GetCellEx(aCol, aRow)); }

// ---- form controls in cell markup ----------------------------------------------------------------------

AnsiString TZidAdorezErav::GetCtrlVal(int aCol, int aRow, const AnsiString& ctrlID) {
  AnsiString v;
  common::GetControlValue(GetCellEx(aCol, aRow), ctrlID, v);
  return v;
}

void TZidAdorezErav::SetCtrlVal(int aCol, int aRow, const AnsiString& ctrlID, const AnsiString& value) {
  AnsiString s = GetCellEx(aCol, aRow);
  // Written back only when the control is there: a cell without it keeps
  // its text (and raises no change) rather than being rewritten as is.
  if (common::SetControlValue(s, ctrlID, value)) SetCellEx(aCol, aRow, s);
}

// ---- fills --------------------------------------------------------------------------------------------

namespace {
template <class F>
void ForFill(TZidAdorezErav& g, bool allCells, F&& f) {
  int r0 = allCells ? 0 : g.FixedRows(), r1 = allCells ? g.RowCount() - 1 : g.RowCount() - g.FixedFooters() - 1;
  int c0 = allCells ? 0 : g.FixedCols(), c1 = allCells ? g.ColCount() - 1 : g.ColCount() - g.FixedRightCols() - 1;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) f(c, r);
}
}  // namespace

void TZidAdorezErav::FillCells(bool allCells, const std::function<void(int aCol, int aRow)>& f) {
  // A fill writes every cell of a summed column: the footer is calculated
  // once when it ends (CellsLoaded), not again after each cell.
  {
    TScopedValue filling(FFooterMoving, true);
    ForFill(*this, allCells, f);
  }
  Invalidate();
  CellsLoaded();
}

void TZidAdorezErav::TextFill(bool allCells, const AnsiString& text) {
  FillCells(allCells, [&](int c, int r) { SetCellEx(c, r, text); });
}

void TZidAdorezErav::FormatFill(bool allCells, const AnsiString& fmt) {
  FillCells(allCells, [&](int c, int r) {
    AnsiString s;
    try {
      s = Format(fmt, {c, r});
    } catch (const Exception&) {
      s = IntToStr(c) + ":" + IntToStr(r);   // a bad format shows where it was
    }
    SetCellEx(c, r, s);
  });
}

void TZidAdorezErav::RandomFill(bool allCells, int max) {
  std::mt19937 rng(std::random_device{}());
  FillCells(allCells, [&](int c, int r) {
    int v = max > 0 ? static_cast<int>(rng() % static_cast<unsigned>(max)) : 0;
    SetInts(c, r, v);
  });
}

void TZidAdorezErav::LinearFill(bool allCells) {
  FillCells(allCells, [&](int c, int r) { SetCellEx(c, r, IntToStr(c) + ":" + IntToStr(r)); });
}

// ---- numbering -----------------------------------------------------------------------------------------

void TZidAdorezErav::AutoNumberCol(int aCol) {
  if (RowCount() <= 0) return;
  int f = FixedRows(), l = RowCount() - FFixedFooters - 1;
  for (int b = f + NumberingSkip; b <= l; ++b) {
    int number = b - f + 1 + NumberingBase;
    SetInts(aCol, NumberingFromEnd ? l + f - b : b, number);
  }
}

void TZidAdorezErav::AutoNumberRow(int aRow) {
  if (ColCount() <= 0) return;
  int f = FixedCols(), l = ColCount() - FFixedRightCols - 1;
  for (int b = f + NumberingSkip; b <= l; ++b) {
    int number = b - f + 1 + NumberingBase;
    SetInts(NumberingFromEnd ? l + f - b : b, aRow, number);
  }
}

// ---- calculations --------------------------------------------------------------------------------------
//
// One walk serves sum, minimum and maximum: the rows that count (in a
// grouped grid not the header and summary rows), their base cells, and the
// numbers among them; a cell that holds no number is passed over.

void TZidAdorezErav::WalkColumn(int aCol, int fromRow, int toRow, const std::function<void(double)>& f,
                                int allRowsMode) {
  // A range reaching past the displayed rows counts rows among all rows.
  bool allRows = FFloatingFooter->Visible() ? toRow > RowCount() - 1 : toRow > RowCount();
  if (allRowsMode >= 0) allRows = allRowsMode != 0;
  ExportNotification(esExportStart, fromRow);
  for (int r = fromRow; r <= toRow; ++r) {
    int d = allRows ? DisplRowIndex(r) : r;
    bool counts = FGroupColumn == -1 || (allRows && IsHiddenRow(r)) || !(IsNode(d) || IsSummary(d));
    if (!counts || !IsBaseCell(aCol, d)) continue;
    double v = 0;
    if (!PlainNumber(allRows ? GetCellsEx(aCol, r) : GetCellEx(aCol, r), v)) continue;
    ExportNotification(esExportNextRow, r);
    f(v);
  }
  ExportNotification(esExportDone, -1);
}

double TZidAdorezErav::ColumnCalc(int kind, int aCol, int fromRow, int toRow, int allRows) {
  if (kind == 2 && toRow < fromRow) return 0;   // no rows, no average: never a division by nothing
  double acc = 0;
  if (kind == 3 || kind == 4) acc = allRows == 1 ? GetAllFloats(aCol, fromRow) : GetFloats(aCol, fromRow);
  WalkColumn(aCol, fromRow, toRow, [&](double v) {
    if (kind <= 2) acc += v;
    else if (kind == 3 ? v < acc : v > acc) acc = v;
  }, allRows);
  return kind == 2 ? acc / (toRow - fromRow + 1) : acc;
}

double TZidAdorezErav::ColumnSum(int aCol, int fromRow, int toRow) { return ColumnCalc(1, aCol, fromRow, toRow, -1); }
double TZidAdorezErav::ColumnAvg(int aCol, int fromRow, int toRow) { return ColumnCalc(2, aCol, fromRow, toRow, -1); }
double TZidAdorezErav::ColumnMin(int aCol, int fromRow, int toRow) { return ColumnCalc(3, aCol, fromRow, toRow, -1); }
double TZidAdorezErav::ColumnMax(int aCol, int fromRow, int toRow) { return ColumnCalc(4, aCol, fromRow, toRow, -1); }

double TZidAdorezErav::ColumnCustomCalc(int aCol, int fromRow, int toRow) {
  double res = 0;
  if (OnGroupCalc) OnGroupCalc(this, aCol, fromRow, toRow, res);
  return res;
}

double TZidAdorezErav::RowSum(int aRow, int fromCol, int toCol) {
  double sum = 0;
  for (int c = fromCol; c <= toCol; ++c) {
    double v = 0;
    if (IsBaseCell(c, aRow) && PlainNumber(GetCellEx(c, aRow), v)) sum += v;
  }
  return sum;
}

double TZidAdorezErav::RowAvg(int aRow, int fromCol, int toCol) {
  // An empty range averages to 0 instead of dividing by nothing.
  if (toCol < fromCol) return 0;
  return RowSum(aRow, fromCol, toCol) / (toCol - fromCol + 1);
}

double TZidAdorezErav::RowMin(int aRow, int fromCol, int toCol) {
  double best = GetFloats(fromCol, aRow);
  for (int c = fromCol; c <= toCol; ++c) {
    double v = 0;
    if (IsBaseCell(c, aRow) && PlainNumber(GetCellEx(c, aRow), v) && v < best) best = v;
  }
  return best;
}

double TZidAdorezErav::RowMax(int aRow, int fromCol, int toCol) {
  double best = GetFloats(fromCol, aRow);
  for (int c = fromCol; c <= toCol; ++c) {
    double v = 0;
    if (IsBaseCell(c, aRow) && PlainNumber(GetCellEx(c, aRow), v) && v > best) best = v;
  }
  return best;
}

// ---- hooks ----------------------------------------------------------------------------------------------

void TZidAdorezErav::SaveCell(int aCol, int aRow, AnsiString& value) {
  value = ExportFormatted ? GetFormattedCell(aCol, aRow) : GetGridCell(aCol, aRow);
  if (value.empty() && GetCellType(aCol, aRow) == ctCheckBox) {
    bool state = false;
    GetCheckBoxState(aCol, aRow, state);
    value = state ? CheckTrueText(aCol, aRow) : CheckFalseText(aCol, aRow);
  }
  const common::TTextType kind = common::TextType(value, true);
  if (!ExportHTMLTags && kind == common::ttHTML) value = common::HTMLStrip(value);
  if (!ExportRTF && kind == common::ttRTF) {
    CellToRich(aCol, aRow, &FRichEdit);
    value = FRichEdit.Text();
  }
  if (OnSaveCell) OnSaveCell(this, aCol, aRow, value);
}

void TZidAdorezErav::LoadCell(int aCol, int aRow, AnsiString value) {
  if (OnLoadCell) OnLoadCell(this, aCol, aRow, value);
  SetGridCell(aCol, aRow, value);
}

void TZidAdorezErav::SelectionChanged(int aLeft, int aTop, int aRight, int aBottom) {
  if (SelectionStyle() != ssDefault) InvalidateGridRect(Selection());
  if (OnSelectionChanged) OnSelectionChanged(this, aLeft, aTop, aRight, aBottom);
}

}  // namespace grid
