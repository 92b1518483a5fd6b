// The control editor of each editor type: which of the grid's editors
// serves it, how it is filled from the cell and placed over it, and how its
// value goes back into the cell in the form the type stores.
//
// One table (Editors below) says per type which editor serves it and which
// of the common steps run: the editor-properties event ("prop"), the typed
// character that opened the edit ("key"), and whether the editor becomes
// FEditControl ("ctl"). The Unicode and rich-text editors are opened and
// read back in zurivivunieditors.cpp; the custom editor by its edit link.
#include <array>
#include <cmath>

#include "controls/common/texttype.h"
#include "controls/dropdown/dadirarevudazov.h"
#include "controls/dropdown/daduriraruduvuvuzavoz.h"
#include "controls/dropdown/dezarevededodazirovidu.h"
#include "controls/dropdown/razudorivuderudovadeva.h"
#include "controls/dropdown/razuzizivovadudiv.h"
#include "controls/dropdown/revarodazodazezeziv.h"
#include "controls/dropdown/ruzudodedivivivizovada.h"
#include "controls/dropdown/vuruzuduvovadovoreviz.h"
#include "controls/edit/rurararerodudezor.h"
#include "controls/grid/editlink.h"
#include "controls/grid/griddropdowns.h"
#include "controls/grid/grideditors.h"
#include "controls/grid/gridunieditors.h"
#include "controls/grid/lgrcombo.h"
#include "controls/grid/lgredit.h"
#include "controls/grid/lgrspin.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/ComCtrls.h"
#include "host/forms/Forms.h"

namespace grid {

using namespace host;

namespace {

enum TEditorGroup { egInplace, egSpin, egCombo, egEditBtn, egCheck, egDate, egTime, egButton, egUnit,
                    egDateTime, egDropDown, egUni, egNone };

struct TEditorRow {
  TEditorGroup Group;
  bool Prop, Key, Ctl;
};

// Indexed by TEditorType.
constexpr std::array<TEditorRow, 43> Editors{{
    {egInplace, false, false, false},   // edNormal
    {egSpin, true, true, true},         // edSpinEdit
    {egCombo, true, true, true},        // edComboEdit
    {egCombo, true, true, true},        // edComboList
    {egEditBtn, false, true, true},     // edEditBtn
    {egCheck, false, false, false},     // edCheckBox
    {egDate, true, true, true},         // edDateEdit
    {egDate, true, true, true},         // edDateEditUpDown
    {egTime, true, false, true},        // edTimeEdit
    {egButton, false, false, true},     // edButton
    {egNone, false, false, false},      // edDataCheckBox: the cell's check box serves
    {egInplace, false, false, false},   // edNumeric
    {egInplace, false, false, false},   // edPositiveNumeric
    {egInplace, false, false, false},   // edFloat
    {egInplace, false, false, false},   // edCapital
    {egInplace, false, false, false},   // edMixedCase
    {egInplace, false, false, false},   // edPassword
    {egUnit, false, true, true},        // edUnitEditBtn
    {egInplace, false, false, false},   // edLowerCase
    {egInplace, false, false, false},   // edUpperCase
    {egSpin, true, true, true},         // edFloatSpinEdit
    {egSpin, true, true, true},         // edTimeSpinEdit
    {egSpin, true, true, true},         // edDateSpinEdit
    {egEditBtn, false, true, true},     // edNumericEditBtn
    {egEditBtn, false, true, true},     // edFloatEditBtn
    {egNone, false, false, false},      // edCustom: the edit link shows its own editor
    {egUni, false, true, true},         // edRichEdit
    {egNone, false, false, false},      // edNone
    {egUni, false, true, true},         // edUniEdit
    {egUni, false, false, true},        // edUniComboEdit
    {egUni, false, false, true},        // edUniComboList
    {egUni, false, true, true},         // edUniEditBtn
    {egUni, false, true, true},         // edUniMemo
    {egDateTime, false, false, false},  // edDateTimeEdit
    {egInplace, false, false, false},   // edValidChars
    {egDropDown, true, true, true},     // edTrackbarDropDown
    {egDropDown, true, true, true},     // edMemoDropDown
    {egDropDown, true, true, true},     // edCalculatorDropDown
    {egDropDown, true, true, true},     // edTimePickerDropDown
    {egDropDown, true, true, true},     // edDetailDropDown
    {egDropDown, true, true, true},     // edGridDropDown
    {egDropDown, true, true, true},     // edColorPickerDropDown
    {egDropDown, true, true, true},     // edImagePickerDropDown
}};

const TEditorRow& RowOf(TEditorType t) { return Editors[static_cast<size_t>(t)]; }

// Makes the grid's own editor class E into a field typed by E's base.
template <class E, class T>
void MakeEditor(TZidAdorezErav* g, T*& field) {
  E* e = New<E>(g);
  field = e;
  e->SetParent(g);
  e->Hide();
  e->SetEnabled(false);
}

// Val: as much of a leading whole number as there is.
int ValInt(const AnsiString& s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  long long v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 1000000000000LL) v = v * 10 + (s[i++] - '0');
  v = neg ? -v : v;
  return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

double ValFloat(const AnsiString& s) {
  double d = 0;
  return TryStrToFloat(s, d) ? d : static_cast<double>(ValInt(s));
}

TDateTime DateOr(const AnsiString& s, TDateTime fallback, bool (*conv)(std::string_view, TDateTime&)) {
  TDateTime d = 0;
  if (s.empty() || !conv(s, d)) return fallback;
  return d;
}

bool TryDateTime(std::string_view s, TDateTime& d) {
  try {
    d = StrToDateTime(s);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

host::TDateTimePicker* TZidAdorezErav::GetDateTimePicker() {
  CreateGridEditors();
  return FGridDatePicker;
}

void TZidAdorezErav::CreateGridEditors() {
  if (FEditorsCreated || (ComponentState & csDesigning)) return;
  FEditorsCreated = true;
  MakeEditor<TGridSpin>(this, FGridSpin);
  MakeEditor<TGridCombo>(this, FGridCombo);
  MakeEditor<TGridEditBtn>(this, FGridEditBtn);
  FGridEditBtn->SetButtonCaption("...");
  MakeEditor<TGridUnitEditBtn>(this, FGridUnitEditBtn);
  FGridUnitEditBtn->SetButtonCaption("...");
  MakeEditor<TGridCheckBox>(this, FGridCheckBox);
  MakeEditor<TGridButton>(this, FGridButton);
  MakeEditor<TGridTrackbarDropDown>(this, FGridTrackbarDropDown);
  MakeEditor<TGridMemoDropDown>(this, FGridMemoDropDown);
  MakeEditor<TGridCalculatorDropDown>(this, FGridCalculatorDropDown);
  MakeEditor<TGridTimepickerDropDown>(this, FGridTimepickerDropDown);
  MakeEditor<TGridDetailPickerDropDown>(this, FGridDetailPickerDropDown);
  MakeEditor<TGridGridDropDown>(this, FGridGridDropDown);
  MakeEditor<TGridColorDropDown>(this, FGridColorDropDown);
  MakeEditor<TGridImageDropDown>(this, FGridImageDropDown);
  MakeEditor<TGridUniEdit>(this, FGridUniEdit);
  FGridUniEdit->SetBorderStyle(bsNone);
  MakeEditor<TGridUniMemo>(this, FGridUniMemo);
  FGridUniMemo->SetBorderStyle(bsNone);
  MakeEditor<TGridUniCombo>(this, FGridUniCombo);
  MakeEditor<TGridUniEditBtn>(this, FGridUniEditBtn);
  FGridUniEditBtn->SetButtonCaption("...");
  MakeEditor<TGridRichEdit>(this, FInplaceRichEdit);
  if (DateEditorsAvailable) {
    MakeEditor<TGridDatePicker>(this, FGridDatePicker);
    FGridDatePicker->OnCloseUp = [this](TObject* s) { DatePickerCloseUp(s); };
    FGridDatePicker->OnDropDown = [this](TObject* s) { DatePickerDropDown(s); };
    FGridDatePicker->OnChange = [this](TObject* s) { DatePickerChange(s); };
    MakeEditor<TGridDateTimePicker>(this, FGridDateTimePicker);
    FGridDateTimePicker->OnCloseUp = [this](TObject* s) { DatePickerCloseUp(s); };
    FGridDateTimePicker->OnChange = [this](TObject* s) { DateTimePickerChange(s); };
  }
}

// ---- opening ------------------------------------------------------------------------------------------

namespace {

void Place(TWinControl* c, const TRect& r, int w, int h) { c->SetBounds(r.Left, r.Top, w, h); }

// A hidden editor that had the focus hands it back to the grid rather than
// leave it nowhere.
void CloseEditor(TZidAdorezErav* g, TWinControl* c) {
  if (!c) return;
  TWinControl* active = Screen ? Screen->ActiveControl() : nullptr;
  const bool hadFocus = c->Focused() || (active && c->ContainsControl(active));
  c->SetEnabled(false);
  c->Hide();
  if (hadFocus && g->CanFocus()) g->SetFocus();
}

void ShowFocused(TWinControl* c) {
  c->SetEnabled(true);
  c->Show();
  if (c->CanFocus()) c->SetFocus();
}

}  // namespace

void TZidAdorezErav::ShowEditControl(int aCol, int aRow) {
  CreateGridEditors();
  FEditing = true;
  FEditControlShown = true;
  FEditDonePending = true;
  TRect r = CellRect(aCol, aRow);
  const int realCol = RemapCol(aCol);
  const int w = r.Width() - 1, h = r.Height() - 1;
  TGridDrawState state = 0;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment hAlign = taLeftJustify;
  TVAlignment vAlign = vtaTop;
  bool ww = false;
  TCellGradientDirection dir = GradientVertical;
  GetVisualProperties(aCol, aRow, state, false, false, true, Canvas()->Brush, colorTo, mirror, mirrorTo,
                      Canvas()->Font, hAlign, vAlign, ww, dir);
  const TColor color = Canvas()->Brush->GetColor();
  FGridState = gsNormal;
  FEditControl = nullptr;
  if (FCellEditorType != edCustom) FLastEditValid = true;
  EditCellStart(realCol, aRow);
  const TEditorRow& row = RowOf(FCellEditorType);
  const AnsiString text = GetEditText(aCol, aRow);
  TWinControl* editor = nullptr;
  auto prop = [&] {
    if (row.Prop) DoGetEditorProp(realCol, aRow, EditLink);
  };
  auto tint = [&](TWinControl* c) {
    if (color != clNone) c->SetColor(color);
  };

  switch (row.Group) {
    case egSpin: {
      FEditorShown = true;
      TDazSpinEdit* s = FGridSpin;
      Place(s, r, w, h);
      s->ExcelStyleDecimalSeparator = ExcelStyleDecimalSeparator;
      prop();
      switch (FCellEditorType) {
        case edSpinEdit:
          s->SetSpinType(sptNormal);
          s->SetValue(ValInt(text));
          break;
        case edFloatSpinEdit:
          s->SetSpinType(sptFloat);
          s->SetFloatValue(ValFloat(common::RemoveSeps(text)));
          break;
        case edTimeSpinEdit:
          s->SetSpinType(sptTime);
          s->SetText(text);
          break;
        default:
          s->SetSpinType(sptDate);
          s->SetDateValue(DateOr(text, Now(), TryStrToDate));
          break;
      }
      tint(s);
      ShowFocused(s);
      if (FSpinUpPressed) s->DoInc(false);
      else if (FSpinDownPressed) s->DoDec(false);
      FSpinUpPressed = FSpinDownPressed = false;
      editor = s;
      break;
    }
    case egCombo: {
      FEditorShown = true;
      TLgrCustomCombo* c = FGridCombo;
      prop();
      c->SetBounds(r.Left, r.Top, 0, 0);
      c->SetDroppedDown(false);
      const bool list = FCellEditorType == edComboList;
      c->SetStyle(list ? csDropDownList : csDropDown);
      bool pickedFirst = false;
      if (list) {
        const TPoint b = BaseCell(realCol, aRow);
        int i = c->Items()->IndexOf(GetGridCell(b.X, b.Y));
        if (i < 0 && FComboSelection == -1) {
          i = 0;
          pickedFirst = c->Items()->Count() > 0;
        } else if (i < 0) {
          i = FComboSelection;
        }
        c->SetItemIndex(i);
      }
      c->SetBounds(r.Left, r.Top, w, h);
      if (!list) {
        c->SetText(text);
        if (FComboSelection != -1 && c->ItemIndex() < 0) c->SetItemIndex(FComboSelection);
        c->SetMaxLength(MaxComboLength);
      }
      tint(c);
      const bool soft = FLook == glSoft || FLook == glQOR || FLook == glXP || FLook == glListView ||
                        FLook == glVista || FLook == glWin7 || FLook == glOffice2007;
      if (soft) {
        c->SetFlat(true);
        c->SetEtched(true);
      }
      ShowFocused(c);
      if (FMouseActions->DirectComboDrop || FControlLook->GetDropDownAlwaysVisible()) c->SetDroppedDown(true);
      if (pickedFirst) {
        const AnsiString first = c->Items()->Get(0);
        if (OnComboChange) OnComboChange(this, realCol, aRow, 0, first);
        if (OnComboObjectChange) OnComboObjectChange(this, realCol, aRow, 0, first, c->Items()->GetObject(0));
      }
      editor = c;
      break;
    }
    case egEditBtn: {
      FEditorShown = true;
      TDazEditBtn* e = FGridEditBtn;
      Place(e, r, w, h);
      e->SetText(text);
      e->SetMaxLength(FMaxEditLength);
      tint(e);
      ShowFocused(e);
      editor = e;
      break;
    }
    case egUnit: {
      FEditorShown = true;
      TDazUnitEditBtn* e = FGridUnitEditBtn;
      Place(e, r, w, h);
      e->SetMaxLength(FMaxEditLength);
      AnsiString number, unit;
      for (char ch : text) {
        if ((ch >= '0' && ch <= '9') || ch == '-' || ch == ThousandSeparator || ch == DecimalSeparator)
          number += ch;
        else
          unit += ch;
      }
      e->SetUnitID(unit);
      e->SetText(number);
      tint(e);
      ShowFocused(e);
      editor = e;
      break;
    }
    case egCheck: {
      FEditorShown = true;
      Place(FGridCheckBox, r, w, h);
      FGridCheckBox->SetCaption(text);
      FGridCheckBox->SetChecked(false);
      ShowFocused(FGridCheckBox);
      break;
    }
    case egDate:
    case egTime: {
      if (!FGridDatePicker) break;
      FEditorShown = true;
      TDateTimePicker* p = FGridDatePicker;
      if (row.Group == egDate) {
        TDateTime d = Now();
        if (OnCustomStrToDate) {
          OnCustomStrToDate(this, text, d);
        } else {
          d = DateOr(text, Now(), TryStrToDate);
        }
        p->SetKind(dtkDate);
        p->SetDate(d);
        prop();
        Place(p, r, w, h);
        ShowFocused(p);
        if (FMouseActions->DirectDateDrop) p->Perform(WM_KEYDOWN, VK_F4, 0);
      } else {
        p->SetKind(dtkTime);
        p->SetTime(DateOr(text, Now(), TryStrToTime));
        Place(p, r, w, h);
        prop();
        ShowFocused(p);
      }
      editor = p;
      break;
    }
    case egButton: {
      FEditorShown = true;
      FGridButton->SetBounds(r.Left - 1, r.Top - 1, w + 2, h + 2);
      FGridButton->SetCaption(text);
      ShowFocused(FGridButton);
      editor = FGridButton;
      break;
    }
    case egDateTime: {
      if (!FGridDateTimePicker) break;
      FEditorShown = true;
      edit::TRurArarErodUdezor* p = FGridDateTimePicker;
      FEditDateTime = DateOr(text, Now(), TryDateTime);
      p->SetDateTimeEx(FEditDateTime);
      p->SetKind(edit::dkDateTime);
      p->SetBounds(r.Left, r.Top, w, std::max(h, p->Height()));
      tint(p);
      ShowFocused(p);
      break;
    }
    case egDropDown:
      FEditorShown = true;
      editor = ShowDropDownEditor(aCol, aRow, realCol, text, r, w, h, color);
      break;
    case egUni:
      editor = ShowUniEditControl(realCol, aRow, r, w, h, color);
      ShowFocused(editor);
      break;
    case egInplace:
    case egNone:
      if (FCellEditorType == edCustom && EditLink) {
        // The edit link shows its own editor over the cell.
        FEditorShown = true;
        ShowCustomEditor(*this, *EditLink, aCol, aRow, r, color, Font());
        break;
      }
      // Nothing to show: the grid stays as if no edit had begun.
      FEditorShown = FEditing = FEditControlShown = FEditDonePending = false;
      break;
  }
  if (editor && row.Key && FPendingChar && editor->HandleAllocated()) {
    // A Unicode window takes the character as UTF-16, not as its 1252 byte.
    WPARAM ch = static_cast<unsigned char>(FPendingChar);
    if (IsWindowUnicode(editor->Handle())) ch = AnsiToWide(std::string_view(&FPendingChar, 1))[0];
    PostMessage(editor->Handle(), WM_CHAR, ch, 0);
  }
  if (row.Ctl) FEditControl = editor;
  FPendingChar = 0;
  FEditChangeLock = false;
}

dropdown::TDorIreruvUvovAzer* TZidAdorezErav::ShowDropDownEditor(int aCol, int aRow, int realCol,
                                                                  const AnsiString& text, TRect r, int w, int h,
                                                                  TColor color) {
  (void)aCol;
  dropdown::TDorIreruvUvovAzer* d = nullptr;
  switch (FCellEditorType) {
    case edTrackbarDropDown: d = FGridTrackbarDropDown; break;
    case edMemoDropDown: d = FGridMemoDropDown; break;
    case edCalculatorDropDown: d = FGridCalculatorDropDown; break;
    case edTimePickerDropDown: d = FGridTimepickerDropDown; break;
    case edDetailDropDown: d = FGridDetailPickerDropDown; break;
    case edGridDropDown: d = FGridGridDropDown; break;
    case edColorPickerDropDown: d = FGridColorDropDown; break;
    default: d = FGridImageDropDown; break;
  }
  DoGetEditorProp(realCol, aRow, EditLink);
  d->SetBounds(r.Left, r.Top, 0, 0);
  d->SetEnabled(true);
  d->SetBounds(r.Left, r.Top, w, h);
  switch (FCellEditorType) {
    case edTrackbarDropDown: FGridTrackbarDropDown->SetPosition(ValInt(text)); break;
    case edMemoDropDown:
    case edCalculatorDropDown: d->SetText(text); break;
    case edTimePickerDropDown:
    case edDetailDropDown:
      d->SetText(text);
      d->SetEditorEnabled(true);
      break;
    case edGridDropDown:
      if (text.empty()) FGridGridDropDown->SetItemIndex(0);
      d->SetText(text);
      d->SetEditorEnabled(true);
      break;
    case edColorPickerDropDown:
      FGridColorDropDown->SetSelectedColor(GetCellType(realCol, aRow) == ctShape ? GetShapeColor(realCol, aRow)
                                                                               : GetColors(realCol, aRow));
      break;
    default: {
      const TCellType t = GetCellType(realCol, aRow);
      if (t == ctImageList || t == ctDataImage) {
        FGridImageDropDown->SetImages(GridImages());
        if (FGridImageDropDown->Items()->Count() == 0) FGridImageDropDown->AddImagesFromImageList();
        FGridImageDropDown->SetImageIndex(t == ctImageList ? GetCellImageIdx(realCol, aRow) : GetInts(realCol, aRow));
      }
      break;
    }
  }
  if (FCellEditorType <= edGridDropDown && color != clNone) d->SetColor(color);
  ShowFocused(d);
  if (FCellEditorType == edDetailDropDown) {
    auto* p = FGridDetailPickerDropDown;
    if (const int i = p->Items()->IndexOf(p->Text()); i >= 0) p->SetItemIndex(i);
  }
  if (FMouseActions->DirectComboDrop) d->ShowDropDown();
  return d;
}

// ---- closing ------------------------------------------------------------------------------------------

void TZidAdorezErav::HideEditControl(int aCol, int aRow) {
  FEditControlShown = false;
  FHidingEditControl = true;
  // The value belongs to the cell the edit started on, which may have moved
  // with its row, or gone (then the value is dropped).
  int realCol = RemapCol(aCol);
  bool keep = true;
  if (FEditCellTracked) {
    realCol = FEditCell.X;
    aRow = EditCellDisplRow();
    keep = aRow >= 0 && realCol < TotalColCount();
  }
  FPendingChar = 0;
  const TEditorRow& row = RowOf(FCellEditorType);
  auto write = [&](const AnsiString& v) {
    if (keep) UpdateEditingCell(realCol, aRow, v);
  };
  auto close = [this](TWinControl* c) { CloseEditor(this, c); };
  // The guarded types write back only while their editor is up.
  const bool shown = FEditorShown;
  switch (row.Group) {
    case egSpin:
      FEditorShown = false;
      if (FGridSpin && FGridSpin->Visible() && keep) {
        switch (FCellEditorType) {
          case edSpinEdit: SetInts(realCol, aRow, FGridSpin->Value()); break;
          case edFloatSpinEdit: SetFloats(realCol, aRow, FGridSpin->FloatValue()); break;
          case edTimeSpinEdit: write(FGridSpin->Text()); break;
          default: SetDates(realCol, aRow, FGridSpin->DateValue()); break;
        }
      }
      close(FGridSpin);
      break;
    case egCombo:
      if (shown && FGridCombo) {
        FEditorShown = false;
        write(FGridCombo->Text());
      }
      close(FGridCombo);
      break;
    case egEditBtn:
      if (shown && FGridEditBtn) {
        FEditorShown = false;
        write(FGridEditBtn->Text());
      }
      close(FGridEditBtn);
      break;
    case egUnit:
      if (FGridUnitEditBtn && FGridUnitEditBtn->Visible()) write(FGridUnitEditBtn->Text() + FGridUnitEditBtn->UnitID());
      FEditorShown = false;
      close(FGridUnitEditBtn);
      break;
    case egCheck:
      FEditorShown = false;
      close(FGridCheckBox);
      break;
    case egButton:
      FEditorShown = false;
      close(FGridButton);
      break;
    case egDate:
    case egTime:
      if (FGridDatePicker) {
        if (FGridDatePicker->Visible()) {
          const bool date = row.Group == egDate;
          AnsiString v = date ? DateToStr(FGridDatePicker->Date()) : TimeToStr(FGridDatePicker->Time());
          if (date && !FGridDatePicker->Checked()) v.clear();
          write(v);
        }
        FEditorShown = false;
        if (FGridDatePicker->DroppedDown()) FGridDatePicker->CloseUp(false);
        close(FGridDatePicker);
      }
      break;
    case egDateTime:
      if (FGridDateTimePicker) {
        if (FGridDateTimePicker->Visible())
          write(FGridDateTimePicker->Checked()
                    ? FormatDateTime(ShortDateFormat + " " + ShortTimeFormat, FGridDateTimePicker->GetDateTimeEx())
                    : AnsiString());
        FEditorShown = false;
        close(FGridDateTimePicker);
      }
      break;
    case egDropDown:
      if (shown) {
        FEditorShown = false;
        HideDropDownEditor(realCol, aRow, keep);
      }
      break;
    case egUni:
      close(HideUniEditControl(realCol, aRow, keep));
      break;
    case egInplace:
    case egNone:
      if (FCellEditorType == edCustom && EditLink && keep) HideCustomEditor(*this, *EditLink, realCol, aRow);
      break;
  }
  if (FCellEditorType != edNormal && FEditDonePending) DoneEditing(realCol, aRow);
  FHidingEditControl = false;
  FEditDonePending = false;
}

void TZidAdorezErav::HideDropDownEditor(int realCol, int aRow, bool keep) {
  dropdown::TDorIreruvUvovAzer* d = nullptr;
  AnsiString v;
  switch (FCellEditorType) {
    case edTrackbarDropDown: d = FGridTrackbarDropDown; v = d->GetText(); break;
    case edCalculatorDropDown: d = FGridCalculatorDropDown; v = d->GetText(); break;
    case edTimePickerDropDown: d = FGridTimepickerDropDown; v = d->GetText(); break;
    case edDetailDropDown: d = FGridDetailPickerDropDown; v = d->GetText(); break;
    case edMemoDropDown: d = FGridMemoDropDown; v = FGridMemoDropDown->GetTextEx(); break;
    case edGridDropDown: d = FGridGridDropDown; v = FGridGridDropDown->GetTextEx(); break;
    case edColorPickerDropDown: {
      d = FGridColorDropDown;
      TColor c = FGridColorDropDown->SelectedColor();
      v = FGridColorDropDown->GetSelectedColorText();
      if (OnColorSelected) OnColorSelected(this, realCol, aRow, c, v);
      if (keep && aRow < RowCount()) {
        UpdateEditingCell(realCol, aRow, v);
        if (GetCellType(realCol, aRow) == ctShape) SetShapeColor(realCol, aRow, c);
        else SetColors(realCol, aRow, c);
      }
      CloseEditor(this, d);
      return;
    }
    default: {
      d = FGridImageDropDown;
      int index = FGridImageDropDown->GetImageIndex();
      if (OnImageSelected) OnImageSelected(this, realCol, aRow, index);
      if (keep && aRow < RowCount()) {
        const TCellType t = GetCellType(realCol, aRow);
        if (t == ctImageList) SetImageIdx(realCol, aRow, index);
        else if (t == ctDataImage) UpdateEditingCell(realCol, aRow, IntToStr(index));
      }
      CloseEditor(this, d);
      return;
    }
  }
  if (keep) UpdateEditingCell(realCol, aRow, v);
  CloseEditor(this, d);
}

void TZidAdorezErav::ShowCellEdit() { Perform(WM_KEYDOWN, VK_F2, 0); }

}  // namespace grid
