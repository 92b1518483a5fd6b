// Cell access (plain, wide, sorted, original and edit text, objects), the
// per-cell looks kept in property objects, and controls placed in cells.
#include "controls/grid/zuriviv.h"

#include <algorithm>
#include <cstring>

#include "controls/common/celldraw.h"
#include "controls/common/texttype.h"
#include "controls/common/htmlengine.h"
#include "controls/common/textutils.h"
#include "controls/dropdown/dropdownlooks.h"
#include "host/forms/Forms.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

// ---- cell access ------------------------------------------------------------------------------------

AnsiString TZidAdorezErav::GetCellsEx(int aCol, int aRow) {
  // Negative coordinates give an empty string.
  if (aCol < 0 || aRow < 0) return {};
  // A hidden row is read from its stored row data, with the display conversion still applied; a
  // column past the stored count gives an empty string. Visible rows are mapped to their data row
  // first.
  if (const TGridRowData* h = HiddenRow(aRow)) {
    AnsiString s = (h->Texts && aCol < h->Count) ? h->Texts[aCol] : AnsiString();
    GetDisplText(aCol, aRow, s);
    return s;
  }
  return GetCellEx(aCol, RemapRow(aRow));
}

void TZidAdorezErav::SetCellsEx(int aCol, int aRow, const AnsiString& value) {
  if (aCol < 0 || aRow < 0) return;
  // The hidden row's data is moved into a one-row TCellStore so its SetText can change it, then
  // moved back. Both moves are needed: leaving out the second would leave the hidden row with
  // emptied data.
  int pos = FHiddenRows.Find(aRow);
  if (pos >= 0) {
    TCellStore one;
    one.PutRow(0, std::move(FHiddenRows.Item(pos).Data));
    one.SetText(aCol, 0, value);
    FHiddenRows.Item(pos).Data = one.TakeRow(0);
    return;
  }
  int d = RemapRow(aRow);
  SetCellEx(aCol, d, value);
  // When the column is moved, the cell is also repainted at its display column.
  if (RemapColInv(aCol) != aCol) RepaintCell(RemapColInv(aCol), d);
}

// The same lookup as GetCellsEx, but it returns the stored text without the display conversion.
AnsiString TZidAdorezErav::GetGridCellsEx(int aCol, int aRow) const {
  if (aCol < 0 || aRow < 0) return {};
  if (const TGridRowData* h = HiddenRow(aRow))
    return (h->Texts && aCol < h->Count) ? h->Texts[aCol] : AnsiString();
  return GetGridCell(aCol, RemapRow(aRow));
}

void TZidAdorezErav::SetGridCellsEx(int aCol, int aRow, const AnsiString& value) {
  if (aCol < 0 || aRow < 0) return;
  int pos = FHiddenRows.Find(aRow);
  if (pos >= 0) {
    TCellStore one;
    one.PutRow(0, std::move(FHiddenRows.Item(pos).Data));
    one.SetText(aCol, 0, value);
    FHiddenRows.Item(pos).Data = one.TakeRow(0);
    return;
  }
  int d = RemapRow(aRow);
  SetGridCell(aCol, d, value);
  // Unlike SetCellsEx, the display column is repainted every time.
  RepaintCell(RemapColInv(aCol), d);
}

// The wide variants encode and decode through the Ansi cells: the Ex pair follows hidden rows and
// row remapping, the plain pair addresses the cell directly.
WideString TZidAdorezErav::GetWideCellsEx(int aCol, int aRow) { return common::DecodeWideStr(GetCellsEx(aCol, aRow)); }
void TZidAdorezErav::SetWideCellsEx(int aCol, int aRow, const WideString& value) {
  SetCellsEx(aCol, aRow, common::EncodeWideStr(value));
}
WideString TZidAdorezErav::GetWideCells(int aCol, int aRow) { return common::DecodeWideStr(GetCellEx(aCol, aRow)); }
void TZidAdorezErav::SetWideCells(int aCol, int aRow, const WideString& value) {
  SetGridCell(aCol, aRow, common::EncodeWideStr(value));
}
AnsiString TZidAdorezErav::GetStrippedCell(int aCol, int aRow) { return common::HTMLStrip(GetCellEx(aCol, aRow)); }
int TZidAdorezErav::GetLinesInCell(int aCol, int aRow) { return common::LinesInText(GetCellEx(aCol, aRow), true); }

TObject* TZidAdorezErav::GetObjectsEx(int aCol, int aRow) const {
  if (const TGridRowData* h = HiddenRow(aRow)) {
    // When a hidden cell's slot holds a property object, the user's object stored inside it is
    // returned, not the property object.
    TObject* o = (h->Objects && aCol < h->Count) ? h->Objects[aCol] : nullptr;
    if (auto* p = dynamic_cast<TCellProperties*>(o)) return p->CellObject;
    return o;
  }
  return GetObjectEx(aCol, RemapRow(aRow));
}

void TZidAdorezErav::SetObjectsEx(int aCol, int aRow, TObject* obj) {
  int pos = FHiddenRows.Find(aRow);
  if (pos >= 0) {
    // A hidden cell with a property object keeps it (its look comes back
    // with the row): the user's object goes where a visible cell puts it.
    const TGridRowData& d = FHiddenRows.Item(pos).Data;
    if (d.Objects && aCol < d.Count)
      if (auto* p = dynamic_cast<TCellProperties*>(d.Objects[aCol])) {
        p->CellObject = obj;
        return;
      }
    TCellStore one;
    // Without a property object, the object is written into the hidden row's data with the same
    // move-out, change and move-back steps as the text.
    one.PutRow(0, std::move(FHiddenRows.Item(pos).Data));
    one.SetObject(aCol, 0, obj);
    FHiddenRows.Item(pos).Data = one.TakeRow(0);
    return;
  }
  SetObjectEx(aCol, RemapRow(aRow), obj);
}

namespace {
TPoint CurrentBase(const TBaseGrid* g, int col, int row) { return g->BaseCell(col, row); }
}  // namespace

int TZidAdorezErav::SortedRowIndex(int aRow) const {
  // Rows inside the sort table are mapped through it, others pass unchanged; the result then goes
  // through the inverse row mapping.
  if (aRow >= 0 && aRow < FSortXRef->Count()) aRow = FSortXRef->GetInteger(aRow);
  return RemapRowInv(aRow);
}

int TZidAdorezErav::UnSortedRowIndex(int aRow) const {
  // An empty table means no sort, so rows map to themselves. A value found nowhere in it gives
  // Count, one past the last entry.
  if (FSortXRef->Count() == 0) return aRow;
  for (int i = 0; i < FSortXRef->Count(); ++i)
    if (FSortXRef->GetInteger(i) == aRow) return i;
  return FSortXRef->Count();
}

int TZidAdorezErav::UnSortedRow(int aRow) const {
  // Rows at or past the table's size are returned unchanged.
  if (aRow >= FSortXRef->Count()) return aRow;
  return UnSortedRowIndex(aRow);
}

AnsiString TZidAdorezErav::GetUnSortedCell(int aCol, int aRow) { return GetCellEx(aCol, UnSortedRow(aRow)); }
void TZidAdorezErav::SetUnSortedCell(int aCol, int aRow, const AnsiString& value) {
  SetCellEx(aCol, UnSortedRow(aRow), value);
}

int TZidAdorezErav::OriginalCol(int aCol) const {
  int c = ColumnPosition(aCol);
  // A position of -1 means the column has not moved, so the index is used as given.
  return c == -1 ? aCol : c;
}

AnsiString TZidAdorezErav::GetOriginalCells(int aCol, int aRow) { return GetCellEx(OriginalCol(aCol), aRow); }
void TZidAdorezErav::SetOriginalCells(int aCol, int aRow, const AnsiString& value) {
  SetCellEx(OriginalCol(aCol), aRow, value);
}

void TZidAdorezErav::SetEditCell(const AnsiString& value) {
  // All four current-cell accessors use the base cell of the current cell after the column
  // mapping. SetEditCell maps the column back to its display index, while the others use the data
  // column.
  TPoint b = CurrentBase(this, RemapCol(Col()), Row());
  SetEditText(RemapColInv(b.X), b.Y, value);
}

AnsiString TZidAdorezErav::GetCurrentCell() {
  TPoint b = CurrentBase(this, RemapCol(Col()), Row());
  return GetGridCell(b.X, b.Y);
}

void TZidAdorezErav::SetCurrentCell(const AnsiString& value) {
  TPoint b = CurrentBase(this, RemapCol(Col()), Row());
  SetCellEx(b.X, b.Y, value);
}

AnsiString TZidAdorezErav::GetCurrentDisplCell() {
  TPoint b = CurrentBase(this, RemapCol(Col()), Row());
  return GetCellEx(b.X, b.Y);
}

// ---- per-cell looks ---------------------------------------------------------------------------------

TColor TZidAdorezErav::GetColors(int c, int r) const { auto* p = Props(c, r); return p ? p->GetBrushColor() : clNone; }
// A cell without a property object answers the defaults clNone, 0, an empty name or taLeftJustify.
TColor TZidAdorezErav::GetColorsTo(int c, int r) const { auto* p = Props(c, r); return p ? p->GetBrushColorTo() : clNone; }
TColor TZidAdorezErav::GetFontColors(int c, int r) const { auto* p = Props(c, r); return p ? p->FontColor : clNone; }
TFontStyles TZidAdorezErav::GetFontStyles(int c, int r) const { auto* p = Props(c, r); return p ? p->FontStyle : 0; }
AnsiString TZidAdorezErav::GetFontNames(int c, int r) const { auto* p = Props(c, r); return p ? p->FontName : AnsiString(); }
int TZidAdorezErav::GetFontSizes(int c, int r) const { auto* p = Props(c, r); return p ? p->FontSize : 0; }
TAlignment TZidAdorezErav::GetAlignments(int c, int r) const { auto* p = Props(c, r); return p ? p->GetAlignment() : taLeftJustify; }
TCellGradientDirection TZidAdorezErav::GetGradientDir(int c, int r) const {
  auto* p = Props(c, r);
  return p ? p->GradientDirection : GradientVertical;
}
// These two read without creating a property object: a fresh one would only
// answer the same defaults, and a read over a million untouched cells must
// not leave a million objects behind.
bool TZidAdorezErav::GetReadOnly(int c, int r) { auto* p = Props(c, r); return p && p->ReadOnly; }
// Without a property object, word wrap falls back to the grid's own setting.
bool TZidAdorezErav::GetWordWraps(int c, int r) { auto* p = Props(c, r); return p ? p->GetWordWrap() : BaseWordWrap(); }

// The macro fetches or creates the property object, returns if there is none, applies the change,
// then repaints the cell at its display column.
#define SETPROP(body)                               \
  TCellProperties* p = GetCellProperties(c, r);     \
  if (!p) return;                                   \
  body;                                             \
  RepaintCell(DisplColIndex(c), r)

void TZidAdorezErav::SetColors(int c, int r, TColor v) {
  TCellProperties* p = GetCellProperties(c, r);
  if (!p) return;
  // FGrid is restored right after the change, so later changes to the object reach the grid again.
  if (FUpdateCount > 0) {
    // Under the update lock the colour is stored without a repaint.
    TBaseGrid* g = p->FGrid;
    p->FGrid = nullptr;
    p->SetBrushColor(v);
    p->FGrid = g;
    return;
  }
  p->SetBrushColor(v);
  RepaintCell(DisplColIndex(c), r);
}
void TZidAdorezErav::SetColorsTo(int c, int r, TColor v) { SETPROP(p->SetBrushColorTo(v)); }
void TZidAdorezErav::SetFontColors(int c, int r, TColor v) { SETPROP(p->FontColor = v); }
void TZidAdorezErav::SetFontStyles(int c, int r, TFontStyles v) { SETPROP(p->FontStyle = v); }
void TZidAdorezErav::SetFontNames(int c, int r, const AnsiString& v) { SETPROP(p->FontName = v); }
void TZidAdorezErav::SetFontSizes(int c, int r, int v) { SETPROP(p->FontSize = v); }
void TZidAdorezErav::SetAlignments(int c, int r, TAlignment v) { SETPROP(p->SetAlignment(v)); }
void TZidAdorezErav::SetGradientDir(int c, int r, TCellGradientDirection v) { SETPROP(p->GradientDirection = v); }
void TZidAdorezErav::SetReadOnly(int c, int r, bool v) { SETPROP(p->ReadOnly = v); }
void TZidAdorezErav::SetWordWraps(int c, int r, bool v) { SETPROP(p->SetWordWrap(v)); }
#undef SETPROP

void TZidAdorezErav::SetRowColor(int aRow, TColor c) {
  // Only non-fixed columns are changed, and the row is repainted once after the loop rather than
  // cell by cell; clNone clears each cell's properties instead of storing the colour.
  for (int col = FixedCols(); col < GetAllColCount(); ++col) {
    if (c == clNone) ClearPropCell(col, aRow);
    else if (TCellProperties* p = GetCellProperties(col, aRow)) p->SetBrushColor(c);
  }
  RepaintRow(aRow);
}

void TZidAdorezErav::SetRowColorTo(int aRow, TColor c) {
  for (int col = FixedCols(); col < GetAllColCount(); ++col) {
    if (c == clNone) ClearPropCell(col, aRow);
    else if (TCellProperties* p = GetCellProperties(col, aRow)) p->SetBrushColorTo(c);
  }
  RepaintRow(aRow);
}

void TZidAdorezErav::SetRowFontColor(int aRow, TColor c) {
  for (int col = FixedCols(); col < GetAllColCount(); ++col) {
    if (c == clNone) {
      // Clearing the font colour removes the properties only from cells without a background
      // colour; cells with one keep their font colour.
      if (GetColors(col, aRow) == clNone) ClearPropCell(col, aRow);
    } else if (TCellProperties* p = GetCellProperties(col, aRow)) {
      p->FontColor = c;
    }
  }
  RepaintRow(aRow);
}

// The colour is stored as RGB, so system colours are resolved when set, and the whole control is
// repainted.
void TZidAdorezErav::SetQORGradFrom(TColor c) { FGrad[fgFrom] = static_cast<TColor>(ColorToRGB(c)); Invalidate(); }
void TZidAdorezErav::SetQORGradTo(TColor c) { FGrad[fgTo] = static_cast<TColor>(ColorToRGB(c)); Invalidate(); }
void TZidAdorezErav::SetQORGradMirrorFrom(TColor c) { FGrad[fgMirrorFrom] = static_cast<TColor>(ColorToRGB(c)); Invalidate(); }
void TZidAdorezErav::SetQORGradMirrorTo(TColor c) { FGrad[fgMirrorTo] = static_cast<TColor>(ColorToRGB(c)); Invalidate(); }

// The four main roles go through their setters (RGB and repaint); every other role is stored as
// given, without a repaint.
void TZidAdorezErav::FixedGradientChanged(TFixedGradientRole role, TColor c) {
  switch (role) {
    case fgFrom: SetQORGradFrom(c); break;
    case fgTo: SetQORGradTo(c); break;
    case fgMirrorFrom: SetQORGradMirrorFrom(c); break;
    case fgMirrorTo: SetQORGradMirrorTo(c); break;
    default: FGrad[role] = c; break;
  }
}

TControl* TZidAdorezErav::GetCellControls(int aCol, int aRow) const {
  auto* p = Props(aCol, aRow);
  return p ? p->Control : nullptr;
}

void TZidAdorezErav::SetCellControls(int aCol, int aRow, TControl* control) {
  TCellProperties* p = GetCellProperties(aCol, aRow);
  if (!p) return;
  // Controls are kept under the column and the real row index, so CellControlsUpdate can find
  // their place again after rows move or hide.
  int real = RealRowIndex(aRow);
  int idx = FCellControls->ControlIndex(aCol, real);
  if (control) {
    if (idx >= 0) FCellControls->RemoveControl(idx);
    // The count grows only when the cell had no control, so replacing a control does not count it
    // twice.
    if (!p->Control) ++FCellControlCount;
    FCellControls->AddControl(aCol, real, control);
    p->Control = control;
    control->SetParent(this);
    TRect r = CellRect(aCol, aRow);
    // The control reaches one pixel past the cell's top-left corner, over the grid line.
    control->SetBounds(r.Left - 1, r.Top - 1, r.Width() + 1, r.Height() + 1);
  } else {
    if (p->Control) {
      if (idx >= 0) FCellControls->RemoveControl(idx);
      --FCellControlCount;
    }
    p->Control = nullptr;
  }
}

void TZidAdorezErav::CellControlsUpdate() {
  // Each control is placed from its stored real row. Items without an object are skipped, and
  // hidden rows and cells with no visible area hide their control.
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* it = FCellControls->GetControl(i);
    if (!it->Object) continue;
    if (IsHiddenRow(it->Y)) {
      it->Object->Hide();
      continue;
    }
    int d = RemapRow(it->Y);
    TRect r = CellRect(RemapColInv(it->X), d);
    if (r.Width() <= 0 || r.Height() <= 0) {
      it->Object->Hide();
      continue;
    }
    it->Object->SetBounds(r.Left - 1, r.Top - 1, r.Width() + 1, r.Height() + 1);
    it->Object->Show();
  }
}

}  // namespace grid
