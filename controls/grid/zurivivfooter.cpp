// The floating footer: its settings, the calculations of the last row, and
// keeping the footer row last when rows come and go.
#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

// ---- TFloatingFooter ---------------------------------------------------------------------------

void TFloatingFooter::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TFloatingFooter*>(source);
  if (!s) return;
  CalculateHiddenRows = s->CalculateHiddenRows;
  FColor = s->FColor;
  FColumn = s->FColumn;
  FCustomTemplate = s->FCustomTemplate;
  FFooterStyle = s->FFooterStyle;
  FShowHint = s->FShowHint;
  SetVisible(s->FVisible);
}

void TFloatingFooter::SetVisible(bool v) {
  FVisible = v;
  if (OnLayoutChange) OnLayoutChange(this);
  Changed();
}

void TFloatingFooter::SetFooterStyle(TFooterStyle v) {
  FFooterStyle = v;
  if (OnLayoutChange) OnLayoutChange(this);
  Changed();
}

AnsiString HTMLColReplace(std::string_view tmpl, int colCount, const std::function<AnsiString(int col)>& cell) {
  AnsiString out;
  size_t pos = 0;
  for (;;) {
    size_t open = tmpl.find("<#", pos);
    if (open == std::string_view::npos) break;
    size_t close = tmpl.find('>', open + 2);
    if (close == std::string_view::npos) break;
    out.append(tmpl.substr(pos, open - pos));
    int col = 0;
    // The template is the user's text: a column it names need not exist.
    if (TryStrToInt(tmpl.substr(open + 2, close - open - 2), col) && col >= 0 && col < colCount) out += cell(col);
    pos = close + 1;
  }
  out.append(tmpl.substr(pos));
  return out;
}

// ---- the grid's side --------------------------------------------------------------------------

void TZidAdorezErav::FloatingFooterLayout() {
  const bool lastRow = FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow;
  SetFixedFooters(lastRow ? 1 : 0);
  SetFixedLastRow(lastRow);
  FooterPanelSync();
  Invalidate();
}

void TZidAdorezErav::FloatFooterUpdate() { UpdateFooter(); }

void TZidAdorezErav::FooterSourceChanged(int aCol) {
  // A changed cell of a summed column changes the sum.
  if (FFooterMoving || !FFloatingFooter->Visible()) return;
  TCellProperties* p = Props(aCol, RowCount() - 1);
  if (p && p->FFooterCalc != acNONE) CalcFooter(aCol);
}

TColumnCalcType TZidAdorezErav::GetColumnCalc(int aCol) {
  TCellProperties* p = Props(aCol, RowCount() - 1);
  return p ? p->FFooterCalc : acNONE;
}

void TZidAdorezErav::SetColumnCalc(int aCol, TColumnCalcType calc) {
  if (TCellProperties* p = GetCellProperties(aCol, RowCount() - 1)) p->FFooterCalc = calc;
  UpdateCell(aCol, RowCount() - 1);
}

void TZidAdorezErav::DoCalcFooter(int aCol) {
  if (!FFloatingFooter->Visible() || FFloatingFooter->FooterStyle() != fsFixedLastRow ||
      !FFloatingFooter->EnableCalculation)
    return;
  const int h = FFloatingFooter->CalculateHiddenRows ? NumHiddenRows() : 0;
  const int f = RowCount() - 1;
  const int from = FixedRows();
  int c0 = aCol, c1 = aCol;
  if (aCol == -1) {
    c0 = 0;
    c1 = TotalColCount() - 1;
  }
  struct TMovingGuard {
    bool& Flag;
    bool Old;
    explicit TMovingGuard(bool& f) : Flag(f), Old(f) { Flag = true; }
    ~TMovingGuard() { Flag = Old; }
  } guard(FFooterMoving);
  for (int c = c0; c <= c1; ++c) {
    TCellProperties* p = Props(c, f);
    if (!p) continue;
    // With hidden rows counted the range is among all rows, whatever its
    // end (with one hidden row it ends at RowCount - 1, which read as a
    // displayed row would be the footer row itself); the footer is then the
    // last of all rows and the range ends just above it.
    const int to = RowCount() + h - 2;
    const int mode = h > 0 ? 1 : 0;
    switch (p->FFooterCalc) {
      case acSUM: SetFloats(c, f, ColumnCalc(1, c, from, to, mode)); break;
      case acAVG: SetFloats(c, f, ColumnCalc(2, c, from, to, mode)); break;
      case acCOUNT: SetInts(c, f, RowCount() + h - FixedRows() - 1); break;
      case acMIN:
        if (to >= from) SetFloats(c, f, ColumnCalc(3, c, from, to, mode));
        break;
      case acMAX:
        if (to >= from) SetFloats(c, f, ColumnCalc(4, c, from, to, mode));
        break;
      case acCUSTOM: {
        AnsiString v;
        if (OnFooterCalc) {
          OnFooterCalc(this, c, RowCount() + h - 1, v);
          SetCellEx(c, f, v);
        } else if (FFloatingFooter->OnCalcFooter) {
          FFloatingFooter->OnCalcFooter(this, c, RowCount() + h - 1, v);
          SetCellEx(c, f, v);
        } else {
          SetCellEx(c, f, AnsiString());
        }
        break;
      }
      default: break;
    }
  }
}

}  // namespace grid
