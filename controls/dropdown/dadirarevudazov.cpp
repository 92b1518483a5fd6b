#include "controls/dropdown/dadirarevudazov.h"

#include <string>

#include "host/forms/Guards.h"

namespace dropdown {

using namespace host;


void TDropDownMemo::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  TMemo::MouseUp(b, s, x, y);
  if (b != mbRight || !PopupMenu) return;
  TPoint p = ClientToScreen(Point(x, y));
  PopupMenu->Popup(p.X, p.Y, Handle());
}

void TDadIrarEvudAzov::Create() {
  TDorIreruvUvovAzer::Create();
  FMemoText = new TStringList;
  FMemoText->OnChange = [this](TObject* s) { MemoTextChanged(s); };
  MemoScrollBars = ssNone;
  FMemoReadOnly = false;
}

TDadIrarEvudAzov::~TDadIrarEvudAzov() { delete FMemoText; }

void TDadIrarEvudAzov::SetMemoReadOnly(bool v) {
  FMemoReadOnly = v;
  if (FMemo && DroppedDown()) FMemo->SetReadOnly(v);
}

void TDadIrarEvudAzov::SetMemoPopup(TPopupMenu* v) {
  if (v == FMemoPopup) return;
  if (FMemoPopup) FMemoPopup->RemoveFreeNotification(this);
  FMemoPopup = v;
  if (v) v->FreeNotification(this);
}

void TDadIrarEvudAzov::CreateWnd() {
  TDorIreruvUvovAzer::CreateWnd();
  MemoTextChanged(FMemoText);
}

void TDadIrarEvudAzov::Notification(TComponent* c, TOperation op) {
  TDorIreruvUvovAzer::Notification(c, op);
  if (op != opRemove || c != FMemoPopup) return;
  FMemoPopup = nullptr;
  if (FMemo) FMemo->PopupMenu = nullptr;
}

AnsiString TDadIrarEvudAzov::GetTextEx() const {
  std::string all;
  for (int i = 0; i < FMemoText->Count(); ++i) {
    if (i) all += "\r\n";
    AnsiString line = FMemoText->Get(i);
    all.append(line.c_str(), line.size());
  }
  return AnsiString(all);
}

void TDadIrarEvudAzov::CreateDropDownForm() {
  TDorIreruvUvovAzer::CreateDropDownForm();
  if (!DropDownForm()) return;
  if (!FMemo) {
    FMemo = New<TDropDownMemo>(this);
    FMemo->SetParent(DropDownForm());
    FMemo->SetBounds(0, 0, FMemo->Width(), 100);
    FMemo->SetBorderStyle(bsNone);
    FMemo->OnChange = [this](TObject* s) { MemoChanged(s); };
  }
  SetControl(FMemo);
}

void TDadIrarEvudAzov::BeforeDropDown() {
  TDorIreruvUvovAzer::BeforeDropDown();
  if (!DropDownForm() || !FMemo) return;
  // Clicking elsewhere keeps what was typed; only Escape throws it away.
  DropDownForm()->CancelOnDeactivate = false;
  FMemo->Lines()->Assign(FMemoText);
  FMemo->PopupMenu = FMemoPopup;
  FMemo->SetScrollBars(MemoScrollBars);
  FMemo->SetReadOnly(FMemoReadOnly);
}

void TDadIrarEvudAzov::DoHideDropDown(bool Cancelled) {
  if (Cancelled && FMemo && DroppedDown()) FMemo->Lines()->Assign(FMemoText);
  // The base then puts back the text shown at opening, the shortened first
  // line; Change knows it for the picker's own and leaves the lines alone.
  TDorIreruvUvovAzer::DoHideDropDown(Cancelled);
}

void TDadIrarEvudAzov::OnHideDropDown() {
  TDorIreruvUvovAzer::OnHideDropDown();
  if (FMemo) FMemoText->Assign(FMemo->Lines());
}

namespace {
bool AltHeld(TShiftState shift) { return (shift & ssAlt) || GetKeyState(VK_MENU) < 0; }
}  // namespace

void TDadIrarEvudAzov::OnDropDownControlKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  if ((Key == 'A' || Key == 'a') && (Shift & ssCtrl) && FMemo) {
    FMemo->SelectAll();
    Key = 0;
    return;
  }
  if (Key == VK_ESCAPE || Key == VK_F4 || AltHeld(Shift))
    TDorIreruvUvovAzer::OnDropDownControlKeyDown(Sender, Key, Shift);
}

void TDadIrarEvudAzov::OnDropDownControlKeyUp(TObject* Sender, WORD& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE || Key == VK_F4 || AltHeld(Shift))
    TDorIreruvUvovAzer::OnDropDownControlKeyUp(Sender, Key, Shift);
}

void TDadIrarEvudAzov::OnDropDownControlKeyPress(TObject* Sender, char& Key) {
  if (Key == 27 || GetKeyState(VK_MENU) < 0) TDorIreruvUvovAzer::OnDropDownControlKeyPress(Sender, Key);
}

void TDadIrarEvudAzov::MemoChanged(TObject*) {
  if (OnMemoChange) OnMemoChange(this);
}

AnsiString TDadIrarEvudAzov::FirstLineToShow(const AnsiString& line, bool more) {
  if (!HandleAllocated()) return more ? line + "..." : line;
  TWindowDC dc(Handle());
  if (!dc.DC()) return more ? line + "..." : line;
  TCanvas canvas;
  canvas.SetHandle(dc.DC());
  canvas.Font->Assign(Font());
  TRect r = GetEditRect();
  int width = r.Width() > 0 ? r.Width() : ClientWidth();
  AnsiString s = line;
  if (GetTextSize(&canvas, s).cx < width) {
    if (more) s = s + "...";
  } else {
    s = GetTextOfSize(&canvas, s, width, true);
  }
  canvas.SetHandle(nullptr);
  return s;
}

// The edit shows the first line: with "..." when it fits and more lines
// follow, shortened with an ellipsis when it does not fit. The width is the
// window's: lines set before the window exists (a stored form sets them while
// loading) are shown whole until CreateWnd measures them, since drawing on a
// window that is not there yet ends the program.
void TDadIrarEvudAzov::MemoTextChanged(TObject*) {
  AnsiString s;
  if (FMemoText->Count() > 0) s = FirstLineToShow(FMemoText->Get(0), FMemoText->Count() > 1);
  FShownText = s;
  // Rewriting an unchanged text would put the caret of someone typing in the
  // edit back to the start.
  if (WindowText() == s) return;
  TScopedValue updating(FUpdating, true);
  SetTextDirect(s);
}

// The edit's text stands for every line only once someone other than the
// first-line update wrote it. The grid's editor puts a cell's text in and
// calls Change again afterwards: by then the edit shows the shortened first
// line, and taking that for the text would cut a multi-line cell to it.
void TDadIrarEvudAzov::Change() {
  AnsiString text = GetText();
  if (!FUpdating && text != FShownText) FMemoText->SetText(std::string_view(text.c_str(), text.size()));
  TDorIreruvUvovAzer::Change();
}

}  // namespace dropdown
