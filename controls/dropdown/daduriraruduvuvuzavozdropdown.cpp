#include "controls/dropdown/daduriraruduvuvuzavoz.h"

#include <cstdio>

#include "controls/dropdown/dropdownlooks.h"
#include "host/rtl/sysutils.h"

namespace dropdown {

using namespace host;

void TDadUriraruduvUvuzavoz::Create() {
  TDorIreruvUvovAzer::Create();
  FCalcButtonAppearance = new TButtonAppearance;
  SetDropDownColor(0xFFFFFF);
  SetDropDownWidth(230);
  DropDownHeader()->SetVisible(false);
  DropDownFooter()->SetVisible(false);
  SetEditType(etFloat);
  SetPrecision(2);
  FFirstUse = true;
}

TDadUriraruduvUvuzavoz::~TDadUriraruduvUvuzavoz() { delete FCalcButtonAppearance; }

void TDadUriraruduvUvuzavoz::SetPrecision(int v) {
  TDorIreruvUvovAzer::SetPrecision(v);
  Calc([&] { FCalc.SetPrecision(v); });
}

// The calculator reads the value before the edit type changes (the edit
// would read a grouped text in its own way) and shows it afterwards.
void TDadUriraruduvUvuzavoz::SetShowThousandSeparator(bool v) {
  if (v == FShowThousandSeparator) return;
  Pull();
  FShowThousandSeparator = v;
  FCalc.SetShowThousandSeparator(v);
  SetEditType(v ? etMoney : etFloat);
  Push();
}

void TDadUriraruduvUvuzavoz::Pull() {
  // A full edit refuses digits, sign and point on the keypad as well.
  FCalc.MaxLength = MaxLength();
  AnsiString t = GetText();
  if (t == FShown) return;
  FCalc.SetText(t.empty() ? AnsiString("0") : t);
  FShown = t;
}

void TDadUriraruduvUvuzavoz::Push() {
  FShown = FCalc.Text();
  SetTextDirect(FShown);
  SetSelStart(int(WindowText().size()));
  SetSelLength(0);
}

double TDadUriraruduvUvuzavoz::GetValue() {
  Pull();
  return FCalc.GetValue();
}

void TDadUriraruduvUvuzavoz::SetValue(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  std::string s = buf;
  for (char& c : s)
    if (c == '.') c = DecimalSeparator;
  SetText(AnsiString(s));
  Pull();
}

void TDadUriraruduvUvuzavoz::CalcResult() { DoEq(); }

bool TDadUriraruduvUvuzavoz::CaretAtEnd() {
  return SelLength() == 0 && SelStart() >= int(WindowText().size());
}

void TDadUriraruduvUvuzavoz::OnLorButtonClick(TObject*, int Index) {
  if (!FPanel || Index < 0 || Index >= FPanel->Buttons()->Count()) return;
  CalcChange();
  int tag = FPanel->Buttons()->Items(Index)->Tag;
  bool taken = true;
  Calc([&] { taken = FCalc.Click(tag); });
  if (taken) SetModified(true);
}

// Keys typed in the edit. While the popup is hidden (or before it was ever
// prepared) the operators calculate. Digits, the separator and Backspace at
// the end of the text, or while the popup is open, go to the calculator,
// which keeps the operand's digits beyond what the display rounds to;
// elsewhere in the text they are typed at the caret and taken over at the
// next calculation. "-" is the subtraction, never a character of the
// display: the sign is the +/- key's.
void TDadUriraruduvUvuzavoz::CalcKeyPress(char& Key) {
  // Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z arrive as control characters;
  // they are the edit's, as in every other edit, and a pasted number is
  // taken over at the next calculation like one typed mid-text.
  // The number filter behind would drop Ctrl+A's, so it is done here.
  if (Key == 1) {
    SelectAll();
    Key = 0;
    return;
  }
  if (Key == 3 || Key == 22 || Key == 24 || Key == 26) return;
  bool hidden = DropDownForm() && !DropDownForm()->Visible();
  if (FFirstUse || hidden) {
    switch (Key) {
      case '\r': DoEq(); return;   // the base's Enter handling goes on
      case '=': DoEq(); Key = 0; return;
      case '%': DoPerc(); Key = 0; return;
      case '*': DoMul(); Key = 0; return;
      case '+': DoPlus(); Key = 0; return;
      case '-': DoMin(); Key = 0; return;
      case '/': DoDiv(); Key = 0; return;
      case 'C':
      case 'c': Calc([this] { FCalc.KeyPress('C'); }); Key = 0; return;
      default: break;
    }
  }
  if (Key == '\r') return;
  bool digit = Key >= '0' && Key <= '9';
  if (!(digit || Key == 8 || Key == DecimalSeparator)) {
    Key = 0;
    return;
  }
  AnsiString text = GetText();
  if (DroppedDown() || CaretAtEnd() || (digit && (text == "0" || FCalc.NewNumber()))) {
    char k = Key;
    Key = 0;
    Calc([&] { FCalc.KeyPress(k); });
    return;
  }
  if (Key == DecimalSeparator && text.find(DecimalSeparator) != AnsiString::npos) Key = 0;
}

void TDadUriraruduvUvuzavoz::KeyPress(char& Key) {
  if (!FCharSeen) CalcKeyPress(Key);
  if (Key) TDorIreruvUvovAzer::KeyPress(Key);
}

// The edit's typed-input filter stands before its key press and would drop
// what the calculator takes (a digit after Precision decimals, the
// operators): the calculator sees each character first, and the filter
// only what it leaves.
void TDadUriraruduvUvuzavoz::WMChar(TMessage& m) {
  if (!EditorEnabled()) {
    TDorIreruvUvovAzer::WMChar(m);
    return;
  }
  char k = char(m.WParam);
  CalcKeyPress(k);
  if (k == 0) {
    m.WParam = 0;
    return;
  }
  m.WParam = static_cast<unsigned char>(k);
  FCharSeen = true;
  TDorIreruvUvovAzer::WMChar(m);
  FCharSeen = false;
}

void TDadUriraruduvUvuzavoz::HandleKeyPress(char& Key) {
  CalcChange();
  switch (Key) {
    case '\r':
      DoEq();
      HideDropDown(false);
      break;
    case 27: HideDropDown(true); break;
    case '%': DoPerc(); break;
    case '*': DoMul(); break;
    case '+': DoPlus(); break;
    case '-': DoMin(); break;
    case '/': DoDiv(); break;
    case '=': DoEq(); break;
    case 'C':
    case 'c': Calc([this] { FCalc.KeyPress('C'); }); break;
    default: break;   // digits and the separator reached the edit through the relay
  }
}

void TDadUriraruduvUvuzavoz::OnDropDownFormKeyPress(char& Key) {
  char k = Key;
  // Backspace acted on its key-down already.
  if (k != 8) TDorIreruvUvovAzer::OnDropDownFormKeyPress(Key);
  HandleKeyPress(k);
}

void TDadUriraruduvUvuzavoz::OnDropDownFormKeyDown(WORD& Key, TShiftState Shift) {
  CalcChange();
  // Alt+Up closes as a cancel; it is told by its key, so a typed "&" (whose
  // character code is the Up key's number) is only a character.
  if (Key == VK_UP && ((Shift & ssAlt) || GetKeyState(VK_MENU) < 0)) {
    Key = 0;
    HideDropDown(true);
    return;
  }
  // Enter finishes the calculation before the base's Enter closes the popup.
  if (Key == VK_RETURN) DoEq();
  WORD k = Key;
  TDorIreruvUvovAzer::OnDropDownFormKeyDown(Key, Shift);
  if (k == VK_TAB || k == VK_F4) HideDropDown(false);
  else if (k == VK_BACK) Calc([this] { FCalc.BackKey(); });
}

void TDadUriraruduvUvuzavoz::OnDropDownControlKeyPress(TObject*, char& Key) { OnDropDownFormKeyPress(Key); }

void TDadUriraruduvUvuzavoz::OnDropDownControlKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  OnDropDownFormKeyDown(Key, Shift);
}

void TDadUriraruduvUvuzavoz::WMKeyDown(TMessage& m) {
  WPARAM key = m.WParam;
  TDorIreruvUvovAzer::WMKeyDown(m);
  if (key != VK_DELETE) return;
  AnsiString text = GetText();
  if (text.empty() || text == "Error") {
    FCalc.SetText("0");
    Push();
  }
}

void TDadUriraruduvUvuzavoz::CMEnter(TMessage& m) {
  if (AutoSelect && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
  TDorIreruvUvovAzer::CMEnter(m);
}

void TDadUriraruduvUvuzavoz::CreateDropDownForm() {
  TDorIreruvUvovAzer::CreateDropDownForm();
  if (!DropDownForm()) return;
  if (!FPanel) {
    FPanel = New<TLorButtonPanel>(this);
    FPanel->SetParent(DropDownForm());
    FPanel->SetLorDropDown(this);
    FPanel->SetBounds(0, 0, FPanel->Width(), 150);
    FPanel->Initialize();
  }
  SetControl(FPanel);
  FPanel->OnButtonClick = [this](TObject* s, int i) { OnLorButtonClick(s, i); };
}

void TDadUriraruduvUvuzavoz::BeforeDropDown() {
  TDorIreruvUvovAzer::BeforeDropDown();
  if (!DropDownForm() || !FPanel) return;
  // Clicking elsewhere keeps the number; only a cancel gives the old one back.
  DropDownForm()->CancelOnDeactivate = false;
  FPanel->SetButtonAppearance(FCalcButtonAppearance);
  FPanel->SetColor(DropDownColor());
  FPanel->ArrangeButtons();
  Pull();
  FCalc.StartNewNumber();
  FFirstUse = false;
  FOpenCalc = FCalc;
}

// A cancel gives back the number and the calculation it was part of, as they
// stood at the opening; the memory keeps what was stored meanwhile.
void TDadUriraruduvUvuzavoz::DoHideDropDown(bool Cancelled) {
  bool wasOpen = DroppedDown();
  if (Cancelled && wasOpen) {
    long double memory = FCalc.Memory();
    FCalc = FOpenCalc;
    FCalc.SetMemory(memory);
  }
  TDorIreruvUvovAzer::DoHideDropDown(Cancelled);
  if (Cancelled && wasOpen) FShown = GetText();
}

void TDadUriraruduvUvuzavoz::SetComponentStyle(common::TQORStyle style) {
  TDorIreruvUvovAzer::SetComponentStyle(style);
  TLorButtonAppearance* b = ButtonAppearance();
  TButtonAppearance* c = FCalcButtonAppearance;
  if (!b || !c) return;
  c->SetBorderColor(b->GetBorderColor());
  c->SetBorderColorHot(b->GetBorderColorHot());
  c->SetBorderColorDown(b->GetBorderColorDown());
  c->SetColor(b->GetColor());
  c->SetColorTo(b->GetColorTo());
  c->SetColorDown(b->GetColorDown());
  c->SetColorDownTo(b->GetColorDownTo());
  c->SetColorHot(b->GetColorHot());
  c->SetColorHotTo(b->GetColorHotTo());
  c->SetColorDisabled(b->GetColorDisabled());
  c->SetColorDisabledTo(b->GetColorDisabledTo());
  c->SetBorderColorChecked(b->GetBorderColorDisabled());
  c->SetColorChecked(b->GetColorDisabledTo());
  c->SetColorCheckedTo(b->GetColorHotTo());
  c->GlowColorHot = b->GetColorDownTo();
}

}  // namespace dropdown
