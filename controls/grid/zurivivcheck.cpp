// Check boxes, data check boxes, the row check box, radio groups, radio
// buttons and push buttons in cells.
#include "controls/grid/zuriviv.h"

#include <algorithm>
#include <cmath>

namespace grid {

using namespace host;

namespace {
TCellVAlign FromGridVAlign(TVAlignment v) {
  switch (v) {
    case vtaCenter: return vaCenter;
    case vtaBottom: return vaBottom;
    default: return vaTop;
  }
}
bool IsCheckKind(TCellType t) {
  return t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox;
}
bool IsDataCheckKind(TCellType t) { return t == ctDataCheckBox || t == ctVirtCheckBox; }
}  // namespace

void TZidAdorezErav::GetCheckTrue(int aCol, int aRow, AnsiString& value) {
  value = FCheckTrue;
  if (OnGetCheckTrue) OnGetCheckTrue(this, aCol, aRow, value);
}

void TZidAdorezErav::GetCheckFalse(int aCol, int aRow, AnsiString& value) {
  value = FCheckFalse;
  if (OnGetCheckFalse) OnGetCheckFalse(this, aCol, aRow, value);
}

// ---- check boxes ----------------------------------------------------------------------------------

void TZidAdorezErav::AddCheckBox(int aCol, int aRow, bool state, bool data) {
  // The bounds check uses TotalColCount and TotalRowCount, and any index outside them throws
  // before a graphic is made. aCol is a real column index, which is why the repaint below maps it
  // back with RemapColInv.
  if (aCol >= TotalColCount() || aRow >= TotalRowCount() || aCol < 0 || aRow < 0) throw Exception("Invalid cell");
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  // The new check box is placed before the cell text, and its vertical alignment follows the
  // grid's VAlignment.
  g->SetCheckBox(state, data, haBeforeText, FromGridVAlign(VAlignment));
  if (data) {
    // A data check box keeps its text when that text already equals FCheckTrue or FCheckFalse, so
    // a cell holding the false text stays unchecked even when state is true. Any other text,
    // including empty, is replaced by the text that matches state.
    const AnsiString& t = GetGridCell(aCol, aRow);
    if (t != FCheckTrue && t != FCheckFalse) SetCellEx(aCol, aRow, state ? FCheckTrue : FCheckFalse);
  }
  RepaintCell(RemapColInv(aCol), aRow);
}

void TZidAdorezErav::RemoveCheckBox(int aCol, int aRow) {
  // Only plain and data check boxes are removed here; a row check box or a virtual check box in
  // the cell stays.
  TCellType t = GetCellType(aCol, aRow);
  if (t != ctCheckBox && t != ctDataCheckBox) return;
  FreeCellGraphic(aCol, aRow);
  RepaintCell(RemapColInv(aCol), aRow);
}

void TZidAdorezErav::AddCheckBoxColumn(int aCol, bool state, bool data) {
  // With CheckAllCheck the loop starts at row 0, so fixed rows get a check box too; it runs up to
  // RowCount, so footer rows are included.
  for (int r = FMouseActions->CheckAllCheck ? 0 : FixedRows(); r < RowCount(); ++r) AddCheckBox(aCol, r, state, data);
}

void TZidAdorezErav::RemoveCheckBoxColumn(int aCol) {
  for (int r = FMouseActions->CheckAllCheck ? 0 : FixedRows(); r < RowCount(); ++r)
    if (HasCheckBox(aCol, r)) RemoveCheckBox(aCol, r);
}

bool TZidAdorezErav::HasCheckBox(int aCol, int aRow) {
  // A covered cell of a merged area answers for its base cell, so every cell of the area reports
  // the base cell's control.
  TPoint b = BaseCell(aCol, aRow);
  return IsCheckKind(GetCellType(b.X, b.Y));
}

bool TZidAdorezErav::HasDataCheckBox(int aCol, int aRow) {
  TPoint b = BaseCell(aCol, aRow);
  TCellType t = GetCellType(b.X, b.Y);
  return IsDataCheckKind(t) || t == ctRowCheckBox;
}

bool TZidAdorezErav::HasDataCell(int aCol, int aRow) {
  TPoint b = BaseCell(aCol, aRow);
  TCellType t = GetCellType(b.X, b.Y);
  return IsDataCheckKind(t) || t == ctDataImage || t == ctRowCheckBox;
}

bool TZidAdorezErav::HasStaticEdit(int aCol, int aRow) {
  TPoint b = BaseCell(aCol, aRow);
  TCellType t = GetCellType(b.X, b.Y);
  return IsCheckKind(t) || t == ctRadio || t == ctButton || t == ctRadioButton;
}

bool TZidAdorezErav::GetCheckBoxState(int aCol, int aRow, bool& state) {
  // With no hidden rows, aRow indexes the store directly and the graphic alone decides the answer.
  if (NumHiddenRows() == 0) {
    TCellGraphic* g = GetCellGraphic(aCol, aRow);
    if (!g) return false;
    if (g->CellType == ctCheckBox) {
      state = g->CellBoolean;
      return true;
    }
    if (IsDataCheckKind(g->CellType)) {
      // A data check box counts as checked only when its text equals the per-cell true text, after
      // OnGetCheckTrue. The false text, empty text and any other text all read as unchecked.
      state = GetCellEx(aCol, aRow) == CheckTrueText(aCol, aRow);
      return true;
    }
    // The row check box is reported only in column 0, and its state is the row's selection.
    if (g->CellType == ctRowCheckBox && aCol == 0) {
      state = GetRowSelect(aRow);
      return true;
    }
    return false;
  }
  // aRow counts all rows: a hidden row's check box is read from its store.
  TCellProperties* p = nullptr;
  // A hidden row's properties come from its row store. A visible row is reached through RemapRow.
  if (const TGridRowData* hidden = HiddenRow(aRow)) {
    if (hidden->Objects && aCol < hidden->Count) p = static_cast<TCellProperties*>(hidden->Objects[aCol]);
  } else {
    p = Props(aCol, RemapRow(aRow));
  }
  if (p) {
    auto* g = dynamic_cast<TCellGraphic*>(p->FCellGraphic);
    if (g && g->CellType == ctCheckBox) {
      state = g->CellBoolean;
      return true;
    }
    if (g && IsDataCheckKind(g->CellType)) {
      state = GetCellsEx(aCol, aRow) == CheckTrueText(aCol, aRow);
      return true;
    }
  }
  // This fallback covers a row check box, which on this path reads CellBoolean rather than the row
  // selection. It also covers a data check box whose cell had no properties; the !p test keeps a
  // cell already answered above from being read a second time.
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (g && g->CellType == ctRowCheckBox && aCol == 0) {
    state = g->CellBoolean;
    return true;
  }
  if (g && IsDataCheckKind(g->CellType) && !p) {
    state = GetCellEx(aCol, aRow) == CheckTrueText(aCol, aRow);
    return true;
  }
  return false;
}

// The result is false both for a cell without a check box and for an unchecked one.
bool TZidAdorezErav::IsChecked(int aCol, int aRow) {
  bool state = false;
  return GetCheckBoxState(aCol, aRow, state) && state;
}

bool TZidAdorezErav::SetCheckBoxState(int aCol, int aRow, bool state) {
  // d is the displayed row. It is used for the graphic lookup on a visible row and for the
  // repaint.
  int d = DisplRowIndex(aRow);
  TCellGraphic* g = nullptr;
  if (const TGridRowData* hidden = NumHiddenRows() > 0 ? HiddenRow(aRow) : nullptr) {
    if (hidden->Objects && aCol < hidden->Count)
      if (auto* p = static_cast<TCellProperties*>(hidden->Objects[aCol])) g = dynamic_cast<TCellGraphic*>(p->FCellGraphic);
  } else {
    g = GetCellGraphic(aCol, d);
  }
  // Unlike SetCheckBoxStateInt, this setter never fires OnCheckBoxChange.
  if (!g) return false;
  if (g->CellType == ctCheckBox) {
    g->CellBoolean = state;
    RepaintCell(RemapColInv(aCol), d);
    return true;
  }
  if (IsDataCheckKind(g->CellType)) {
    SetCellsEx(aCol, aRow, state ? CheckTrueText(aCol, aRow) : CheckFalseText(aCol, aRow));
    return true;
  }
  if (g->CellType == ctRowCheckBox && aCol == 0) {
    SetRowSelect(aRow, state);
    return true;
  }
  return false;
}

// OnCheckBoxChange fires only when the state really changes. For a data check box, the old state
// is read from the text before it is overwritten.
bool TZidAdorezErav::SetCheckBoxStateInt(int aCol, int aRow, bool state) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g) return false;
  if (g->CellType == ctCheckBox) {
    if (g->CellBoolean != state) {
      g->CellBoolean = state;
      DoCheckBoxChange(aCol, aRow, state);
      RepaintCell(RemapColInv(aCol), aRow);
    }
    return true;
  }
  if (IsDataCheckKind(g->CellType)) {
    bool was = GetCellEx(aCol, aRow) == CheckTrueText(aCol, aRow);
    SetCellEx(aCol, aRow, state ? CheckTrueText(aCol, aRow) : CheckFalseText(aCol, aRow));
    if (was != state) DoCheckBoxChange(aCol, aRow, state);
    return true;
  }
  if (g->CellType == ctRowCheckBox && aCol == 0) {
    if (GetRowSelect(aRow) != state) {
      SetRowSelect(aRow, state);
      DoCheckBoxChange(aCol, aRow, state);
    }
    return true;
  }
  return false;
}

void TZidAdorezErav::CheckAll(int aCol) {
  // Only non-fixed rows are set, footers included, and each changed row fires its own event. When
  // columns are hidden, the whole displayed column is repainted as well.
  for (int r = FixedRows(); r < RowCount(); ++r) SetCheckBoxStateInt(aCol, r, true);
  if (NumHiddenColumns() > 0) RepaintCol(DisplColIndex(aCol));
}

void TZidAdorezErav::UnCheckAll(int aCol) {
  for (int r = FixedRows(); r < RowCount(); ++r) SetCheckBoxStateInt(aCol, r, false);
}

void TZidAdorezErav::DoCheckBoxChange(int aCol, int aRow, bool state) {
  if (OnCheckBoxChange) OnCheckBoxChange(this, aCol, aRow, state);
}

// A user toggle obeys GetCellReadOnly unless CheckAlwaysActive is set. Toggles made by code always
// go through.
bool TZidAdorezErav::ToggleCheck(int aCol, int aRow, bool fromUser) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g || !IsCheckKind(g->CellType)) return false;
  if (fromUser && !FControlLook->CheckAlwaysActive) {
    bool canEdit = true;
    GetCellReadOnly(aCol, aRow, canEdit);
    if (!canEdit) return false;
  }
  bool state;
  if (g->CellType == ctCheckBox) {
    g->CellBoolean = !g->CellBoolean;
    state = g->CellBoolean;
  } else if (g->CellType == ctRowCheckBox) {
    state = !GetRowSelect(aRow);
    SetRowSelect(aRow, state);
  } else {
    // The new state is true whenever the text differs from the true text, so an empty or unknown
    // text toggles to checked.
    state = GetCellEx(aCol, aRow) != CheckTrueText(aCol, aRow);
    SetCellEx(aCol, aRow, state ? CheckTrueText(aCol, aRow) : CheckFalseText(aCol, aRow));
  }
  RepaintCell(RemapColInv(aCol), aRow);
  DoCheckBoxChange(aCol, aRow, state);
  // The undo entry holds the texts, not the check box kind. Checking records the false text as old
  // and the true text as new, even for a plain check box.
  if (FUndoRedo) {
    AnsiString t = CheckTrueText(aCol, aRow), f = CheckFalseText(aCol, aRow);
    FUndoRedo->RegisterChange(aCol, aRow, state ? f : t, state ? t : f);
  }
  return true;
}

// When PreciseCheckBoxCheck is off, any point in the cell counts as a hit.
bool TZidAdorezErav::IsInCheckBox(int aCol, int aRow, int x, int y) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g || !(IsCheckKind(g->CellType) || g->CellType == ctRadioButton)) return false;
  if (!FMouseActions->PreciseCheckBoxCheck) return true;
  const int cs = FControlLook->GetCheckSize();
  TRect r = CellRect(DisplColIndex(aCol), aRow);
  // The box sits 2 pixels from the top or bottom edge, or is centred. For example, with a cell
  // height of 20 and a check size of 13, the centred top is r.Top + (20-13)/2 = r.Top + 3.
  int top = r.Top + 2;
  if (g->CellVAlign == vaBottom) top = r.Bottom - cs - 2;
  else if (g->CellVAlign == vaCenter) top = r.Top + (r.Height() - cs) / 2;
  TAlignment h = taLeftJustify;
  TVAlignment v = vtaTop;
  GetCellAlignment(aCol, aRow, h, v);
  int left = r.Left + 2;
  if (h == taRightJustify) {
    left = r.Right - cs - 2;
    // When the cell is right-justified and has text, the box sits left of the text, moved by the
    // text's width.
    if (!GetCellEx(aCol, aRow).empty()) left -= GetCellTextSize(aCol, aRow, false, false).cx;
  } else if (h == taCenter) {
    left = r.Left + (r.Width() - cs) / 2;
  }
  // The box spans cs pixels as a half-open range, so x == left + cs is outside it.
  return x >= left && x < left + cs && y >= top && y < top + cs;
}

// ---- radio groups ----------------------------------------------------------------------------------

void TZidAdorezErav::AddRadio(int aCol, int aRow, int dirRadio, int idxRadio, TStrings* strings) {
  // A radio group uses the graphic's generic fields: CellContent holds the item list, CellAngle
  // the item count at this moment, CellBoolean the direction and CellIndex the chosen item.
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  g->CellType = ctRadio;
  g->CellContent = strings;
  g->CellAngle = strings ? strings->Count() : 0;
  g->CellBoolean = dirRadio != 0;
  g->CellIndex = idxRadio;
  RepaintCell(RemapColInv(aCol), aRow);
}

TStringList* TZidAdorezErav::CreateRadio(int aCol, int aRow, int dirRadio, int idxRadio) {
  // The list is empty when AddRadio runs, so CellAngle starts at 0. The caller fills the returned
  // list, which is the one the cell stores, and CellCreated marks it as made here.
  auto* list = new TStringList();
  AddRadio(aCol, aRow, dirRadio, idxRadio, list);
  GetCellGraphic(aCol, aRow)->CellCreated = true;
  return list;
}

// idx is written from any graphic, even one that is not a radio group; the return value tells
// whether it was one.
bool TZidAdorezErav::GetRadioIdx(int aCol, int aRow, int& idx) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g) return false;
  idx = g->CellIndex;
  return g->CellType == ctRadio;
}

// The index is written and the cell repainted for any graphic kind; true is returned only for a
// radio group.
bool TZidAdorezErav::SetRadioIdx(int aCol, int aRow, int idx) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g) return false;
  g->CellIndex = idx;
  RepaintCell(RemapColInv(aCol), aRow);
  return g->CellType == ctRadio;
}

TStrings* TZidAdorezErav::GetRadioStrings(int aCol, int aRow) {
  TPoint b = BaseCell(aCol, aRow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  return g && g->CellType == ctRadio ? dynamic_cast<TStrings*>(g->CellContent) : nullptr;
}

bool TZidAdorezErav::IsRadio(int aCol, int aRow) {
  TPoint b = BaseCell(aCol, aRow);
  return GetCellType(b.X, b.Y) == ctRadio;
}

// A radio group cycles to its next item. In index mode, for example, with 3 items an index of 2
// goes to 3 and wraps to 0. With a negative CellIndex, the current text is matched
// case-insensitively against the items. If nothing matches, found stays -1 and the group moves to
// item 0.
void TZidAdorezErav::ToggleRadio(int aCol, int aRow, bool fromUser) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g || g->CellType != ctRadio) return;
  if (fromUser && !FControlLook->RadioAlwaysActive) {
    bool canEdit = true;
    GetCellReadOnly(aCol, aRow, canEdit);
    if (!canEdit) return;
  }
  auto* items = dynamic_cast<TStrings*>(g->CellContent);
  if (!items || items->Count() == 0) return;
  int next = 0;
  if (g->CellIndex >= 0) {
    next = g->CellIndex + 1;
  } else {
    AnsiString text = GetCellEx(aCol, aRow);
    int found = -1;
    for (int i = 0; i < items->Count() && found < 0; ++i)
      if (SameText(items->Get(i), text)) found = i;
    next = found + 1;
  }
  if (next >= items->Count()) next = 0;
  // CellIndex advances only in index mode, while CellTag and the cell text always take the new
  // item.
  if (g->CellIndex >= 0) g->CellIndex = next;
  g->CellTag = next;
  SetCellEx(aCol, aRow, items->Get(next));
}

// ---- radio buttons -------------------------------------------------------------------------------------

void TZidAdorezErav::AddRadioButton(int aCol, int aRow, bool state) {
  if (aCol >= TotalColCount() || aRow >= TotalRowCount() || aCol < 0 || aRow < 0) throw Exception("Invalid cell");
  CreateCellGraphic(aCol, aRow)->SetRadioButton(state, haBeforeText, FromGridVAlign(VAlignment));
  RepaintCell(RemapColInv(aCol), aRow);
}

void TZidAdorezErav::RemoveRadioButton(int aCol, int aRow) {
  // The repaint happens only when a radio button graphic was actually removed.
  if (RemoveCellGraphic(aCol, aRow, ctRadioButton)) RepaintCell(RemapColInv(aCol), aRow);
}

bool TZidAdorezErav::HasRadioButton(int aCol, int aRow) {
  TPoint b = BaseCell(aCol, aRow);
  return GetCellType(b.X, b.Y) == ctRadioButton;
}

bool TZidAdorezErav::IsRadioButtonChecked(int aCol, int aRow) {
  TPoint b = BaseCell(aCol, aRow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  return g && g->CellType == ctRadioButton && g->CellBoolean;
}

// Only this cell changes; other radio buttons in the column are left as they are. The repaint uses
// aCol and aRow as given, not the base cell.
bool TZidAdorezErav::SetRadioButtonState(int aCol, int aRow, bool state) {
  TPoint b = BaseCell(aCol, aRow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  if (!g || g->CellType != ctRadioButton) return false;
  if (g->CellBoolean != state) {
    g->CellBoolean = state;
    RepaintCell(RemapColInv(aCol), aRow);
  }
  return true;
}

void TZidAdorezErav::AddRadioButtonColumn(int aCol) {
  for (int r = FixedRows(); r < RowCount(); ++r) AddRadioButton(aCol, r, false);
}

void TZidAdorezErav::RemoveRadioButtonColumn(int aCol) {
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (HasRadioButton(aCol, r)) RemoveRadioButton(aCol, r);
}

// Exactly the row equal to aRow is turned on among the non-fixed rows. An aRow outside that range
// turns them all off, and rows without a radio button are skipped.
void TZidAdorezErav::SetRadioButtonColumnIndex(int aCol, int aRow) {
  for (int r = FixedRows(); r < RowCount(); ++r) SetRadioButtonState(aCol, r, r == aRow);
}

int TZidAdorezErav::GetRadioButtonColumnIndex(int aCol) {
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (IsRadioButtonChecked(aCol, r)) return r;
  return -1;
}

// A user toggle is gated by CheckAlwaysActive, as check boxes are. A click only turns a button on:
// clicking a checked one changes nothing but still returns true.
bool TZidAdorezErav::ToggleRadioButton(int aCol, int aRow, bool fromUser) {
  TCellGraphic* g = GetCellGraphic(aCol, aRow);
  if (!g || g->CellType != ctRadioButton) return false;
  if (fromUser && !FControlLook->CheckAlwaysActive) {
    bool canEdit = true;
    GetCellReadOnly(aCol, aRow, canEdit);
    if (!canEdit) return false;
  }
  if (!g->CellBoolean) {
    g->CellBoolean = true;
    RepaintCell(RemapColInv(aCol), aRow);
    // The clearing loop starts at row 0, so radio buttons in fixed rows are cleared too.
    for (int r = 0; r < RowCount(); ++r) {
      if (r == aRow) continue;
      TCellGraphic* o = GetCellGraphic(aCol, r);
      if (o && o->CellType == ctRadioButton && o->CellBoolean) {
        o->CellBoolean = false;
        RepaintCell(RemapColInv(aCol), r);
      }
    }
  }
  return true;
}

// ---- buttons -----------------------------------------------------------------------------------------

void TZidAdorezErav::AddButton(int aCol, int aRow, int bw, int bh, const AnsiString& caption, TCellHAlign h,
                               TCellVAlign v) {
  CreateCellGraphic(aCol, aRow)->SetButton(bw, bh, caption, h, v);
  RepaintCell(RemapColInv(aCol), aRow);
}

void TZidAdorezErav::AddBitButton(int aCol, int aRow, int bw, int bh, const AnsiString& caption, TBitmap* glyph,
                                  TCellHAlign h, TCellVAlign v) {
  CreateCellGraphic(aCol, aRow)->SetBitButton(bw, bh, caption, glyph, h, v);
  RepaintCell(RemapColInv(aCol), aRow);
}

TBitmap* TZidAdorezErav::CreateBitButton(int aCol, int aRow, int bw, int bh, const AnsiString& caption,
                                         TCellHAlign h, TCellVAlign v) {
  // The glyph bitmap is created empty and flagged with CellCreated. The caller draws into the
  // returned bitmap, and no repaint is made here.
  auto* glyph = new TBitmap();
  TCellGraphic* g = CreateCellGraphic(aCol, aRow);
  g->SetBitButton(bw, bh, caption, glyph, h, v);
  g->CellCreated = true;
  return glyph;
}

void TZidAdorezErav::SetButtonText(int aCol, int aRow, const AnsiString& caption) {
  // Unlike the Add methods, aCol here is a displayed column. It is remapped for the lookup and
  // used as given for the repaint.
  TCellGraphic* g = GetCellGraphic(RemapCol(aCol), aRow);
  if (!g) return;
  g->CellText = caption;
  RepaintCell(aCol, aRow);
}

AnsiString TZidAdorezErav::GetButtonText(int aCol, int aRow) {
  TCellGraphic* g = GetCellGraphic(RemapCol(aCol), aRow);
  return g ? g->CellText : AnsiString();
}

void TZidAdorezErav::PushButton(int aCol, int aRow, bool down) {
  TCellGraphic* g = GetCellGraphic(RemapCol(aCol), aRow);
  // Node graphics are skipped because a node keeps its contracted state in CellBoolean, the same
  // field that holds a button's pressed state.
  if (!g || g->CellType == ctNode) return;
  g->CellBoolean = down;
  RepaintCell(aCol, aRow);
}

void TZidAdorezErav::RemoveButton(int aCol, int aRow) {
  // A plain button is tried first and then a bit button. The cell is repainted whether or not
  // either was removed.
  if (!RemoveCellGraphic(aCol, aRow, ctButton)) RemoveCellGraphic(aCol, aRow, ctBitButton);
  RepaintCell(RemapColInv(aCol), aRow);
}

bool TZidAdorezErav::HasButton(int aCol, int aRow) {
  TPoint b = BaseCell(aCol, aRow);
  TCellType t = GetCellType(b.X, b.Y);
  return t == ctButton || t == ctBitButton;
}

TRect TZidAdorezErav::ButtonRect(int aCol, int aRow) {
  TCellGraphic* g = GetCellGraphic(RemapCol(aCol), aRow);
  if (!g) return TRect{};
  TRect c = CellRect(aCol, aRow);
  // The button's offset inside the cell is packed into CellValue and its size into CellIndex, each
  // with the low 16 bits for x and the high 16 bits for y. For example, a CellValue of 196612
  // (0x00030004) puts the left edge 4 pixels in and the top 3 pixels down. A CellIndex of 1310780
  // (20*65536+60) makes the button 60 wide and 20 high.
  unsigned p = static_cast<unsigned>(static_cast<long long>(std::nearbyint(g->CellValue)));
  unsigned packed = static_cast<unsigned>(g->CellIndex);
  TRect r;
  r.Left = c.Left + static_cast<int>(p & 0xFFFF);
  r.Top = c.Top + static_cast<int>(p >> 16);
  r.Right = r.Left + static_cast<int>(packed & 0xFFFF);
  r.Bottom = r.Top + static_cast<int>(packed >> 16);
  // A full alignment ignores the packed values on that axis and stretches the button to the cell.
  if (g->CellVAlign == vaFull) {
    r.Top = c.Top;
    r.Bottom = c.Bottom;
  }
  if (g->CellHAlign == haFull) {
    r.Left = c.Left;
    r.Right = c.Right;
  }
  return r;
}

// The handler may change newRate and may veto the change by clearing allow.
bool TZidAdorezErav::DoRatingChange(int aCol, int aRow, double& newRate) {
  bool allow = true;
  if (OnRatingChange) OnRatingChange(this, aCol, aRow, newRate, allow);
  return allow;
}

}  // namespace grid
