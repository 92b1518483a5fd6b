#include "controls/dropdown/revarodazodazezeziv.h"

#include "host/rtl/sysutils.h"

namespace dropdown {

using namespace host;

void TRevArodaZodAzezEziv::Create() {
  TDorIreruvUvovAzer::Create();
  FMin = 0;
  FMax = 10;
  FPosition = 0;
  FPageSize = 2;
  FFrequency = 1;
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  SetEditType(etNumeric);
  DropDownHeader()->SetVisible(false);
  DropDownFooter()->SetVisible(false);
}

void TRevArodaZodAzezEziv::Loaded() { TDorIreruvUvovAzer::Loaded(); }

void TRevArodaZodAzezEziv::SetMin(int v) {
  FMin = v;
  if (!FTrackBar) return;
  FTrackBar->SetMin(v);
  FMin = FTrackBar->Min();
}

void TRevArodaZodAzezEziv::SetMax(int v) {
  FMax = v;
  if (!FTrackBar) return;
  FTrackBar->SetMax(v);
  FMax = FTrackBar->Max();
}

void TRevArodaZodAzezEziv::SetPosition(int v) {
  FPosition = v;
  if (!FTrackBar) return;
  FTrackBar->SetPosition(v);
  FPosition = FTrackBar->Position();
}

void TRevArodaZodAzezEziv::SetPageSize(int v) {
  FPageSize = v;
  if (FTrackBar) FTrackBar->SetPageSize(v);
}

void TRevArodaZodAzezEziv::SetFrequency(int v) {
  FFrequency = v;
  if (FTrackBar) FTrackBar->SetFrequency(v);
}

void TRevArodaZodAzezEziv::CreateDropDownForm() {
  TDorIreruvUvovAzer::CreateDropDownForm();
  if (!DropDownForm()) return;
  if (!FTrackBar) {
    FTrackBar = New<TTrackBar>(this);
    FTrackBar->SetParent(DropDownForm());
    FTrackBar->SetBounds(0, 0, FTrackBar->Width(), 40);
    SetControl(FTrackBar);
  }
  FTrackBar->OnChange = [this](TObject* s) { TrackChange(s); };
}

void TRevArodaZodAzezEziv::BeforeDropDown() {
  TDorIreruvUvovAzer::BeforeDropDown();
  FOpenPosition = FPosition;
  if (!DropDownForm() || !FTrackBar) return;
  DropDownForm()->CancelOnDeactivate = false;
  // The range first, each end where the other allows it, so that giving a
  // narrower range does not clamp the position against the old one.
  FTrackBar->SetMax(std::max(FMax, FTrackBar->Min()));
  FTrackBar->SetMin(FMin);
  FTrackBar->SetMax(FMax);
  FTrackBar->SetPosition(FPosition);
  FTrackBar->SetPageSize(FPageSize);
  FTrackBar->SetFrequency(FFrequency);
  // The popup takes its width from the track bar, which the popup's last
  // showing stretched over its client: free it to be as wide as the edit.
  FTrackBar->SetAlign(alNone);
  FTrackBar->SetBounds(FTrackBar->Left(), FTrackBar->Top(), Width(), 40);
  SetControl(FTrackBar);
}

// A cancelled close takes back the position held at opening. The base puts
// back the text of that moment, which need not read as that position (an
// edit left empty reads as no number, or is formatted to "0"): it must not
// move the position, and the edit shows the position again afterwards.
void TRevArodaZodAzezEziv::DoHideDropDown(bool Cancelled) {
  bool restore = Cancelled && DroppedDown();
  if (restore) SetPosition(FOpenPosition);
  FRestoring = restore;
  TDorIreruvUvovAzer::DoHideDropDown(Cancelled);
  FRestoring = false;
  if (!restore) return;
  int v = 0;
  AnsiString text = GetText();
  if (!TryStrToInt(std::string_view(text.c_str(), text.size()), v) || v != FPosition)
    SetTextDirect(IntToStr(FPosition));
}

// Up and Down in the popup move the track bar by its own handling; passed on
// to the edit as well, whose Up and Down step the value too, one key would
// take two steps.
void TRevArodaZodAzezEziv::OnDropDownControlKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  bool alt = (Shift & ssAlt) || GetKeyState(VK_MENU) < 0;
  if ((Key == VK_UP || Key == VK_DOWN) && !alt) return;
  TDorIreruvUvovAzer::OnDropDownControlKeyDown(Sender, Key, Shift);
}

void TRevArodaZodAzezEziv::TrackChange(TObject*) {
  FPosition = FTrackBar->Position();
  SetTextDirect(IntToStr(FPosition));
  if (OnTrackChange) OnTrackChange(this);
}

// A text that is no integer (empty, half typed, pasted) leaves the value as
// it is: the edit's change handler is no place to raise a conversion error.
void TRevArodaZodAzezEziv::Change() {
  TDorIreruvUvovAzer::Change();
  if (FRestoring) return;
  int v = 0;
  AnsiString text = GetText();
  if (TryStrToInt(std::string_view(text.c_str(), text.size()), v)) SetPosition(v);
}

void TRevArodaZodAzezEziv::WMKeyDown(TMessage& m) {
  WORD key = WORD(m.WParam);
  TDorIreruvUvovAzer::WMKeyDown(m);
  if (EditorEnabled() || GetKeyState(VK_MENU) < 0) return;
  if (key == VK_UP && FPosition - FFrequency >= FMin) SetPosition(FPosition - FFrequency);
  else if (key == VK_DOWN && FPosition + FFrequency <= FMax) SetPosition(FPosition + FFrequency);
}

void TRevArodaZodAzezEziv::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  TDorIreruvUvovAzer::MouseDown(b, s, x, y);
  if (DropDownEnabled() && !EditorEnabled()) {
    FDragging = true;
    FLastY = y;
  }
}

// Each move counts only its own distance, so slow moves of one pixel step
// nothing; a PageSize of 0 or less steps nothing either.
void TRevArodaZodAzezEziv::MouseMove(TShiftState s, int x, int y) {
  TDorIreruvUvovAzer::MouseMove(s, x, y);
  if (!FDragging) return;
  if (FPageSize > 0) {
    int steps = (y - FLastY) / FPageSize;
    if (steps != 0) SetPosition(FPosition + steps);
  }
  FLastY = y;
}

void TRevArodaZodAzezEziv::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  FDragging = false;
  TDorIreruvUvovAzer::MouseUp(b, s, x, y);
}

}  // namespace dropdown
