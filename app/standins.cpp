/*
 * Implements two controls. The folder edit owns a one-line edit and a "..." button laid side by
 * side inside it, plus a caption label that lives on the control's parent just above it and is
 * moved, reparented, enabled and shown along with the control. The button opens the shell folder
 * dialog and writes the chosen path into the edit, which raises the control's OnChange. The
 * circular progress lets a timer step a position through 0..11 while enabled, and Paint draws
 * twelve dots round a circle, lighting the current one and the one before it.
 */
#include "app/standins.h"

#include <cmath>

#include "host/forms/ShlObj.h"
#include "host/gdi/gdi.h"

namespace app {

using namespace host;

// ---- TLorDirectoryEdit ------------------------------------------------------------------

TLorDirectoryEdit::TLorDirectoryEdit(TComponent* owner) : TCustomControl(owner) {}

void TLorDirectoryEdit::Create() {
  TCustomControl::Create();
  ControlStyle |= csAcceptsControls;
  FEdit = New<TEdit>(this);
  FEdit->SetParent(this);
  FEdit->AutoSelect = false;
  FEdit->SetParentFont(true);
  // The edit's change is passed on with this control as sender, so handlers see the folder edit
  // and not its inner edit.
  FEdit->OnChange = [this](TObject*) {
    if (OnChange) OnChange(this);
  };
  FButton = New<TButton>(this);
  FButton->SetParent(this);
  FButton->SetCaption("...");
  FButton->SetTabStop(false);
  FButton->OnClick = [this](TObject*) { Browse(); };
  // The label gets no parent here; SetParent gives it the control's own parent, and until then
  // PlaceLabel leaves it alone.
  FLabel = New<TLabel>(this);
  FLabel->Name = "SubLabel";
  SetBounds(0, 0, 200, 33);
}

// Guarded because the text may be asked for before Create has made the edit.
AnsiString TLorDirectoryEdit::GetText() const { return FEdit ? FEdit->GetText() : AnsiString(); }

void TLorDirectoryEdit::SetText(const AnsiString& s) {
  if (FEdit) FEdit->SetText(s);
}

void TLorDirectoryEdit::SetLabelCaption(const AnsiString& s) {
  FLabel->SetCaption(s);
  PlaceLabel();
}

// The label is outside this control, so every move must carry it along.
void TLorDirectoryEdit::SetBounds(int left, int top, int width, int height) {
  TCustomControl::SetBounds(left, top, width, height);
  PlaceLabel();
}

void TLorDirectoryEdit::SetParent(TWinControl* parent) {
  TCustomControl::SetParent(parent);
  if (FLabel) {
    FLabel->SetParent(parent);
    PlaceLabel();
  }
}

void TLorDirectoryEdit::Loaded() {
  TCustomControl::Loaded();
  FLabel->Loaded();
  Resize();
  PlaceLabel();
}

void TLorDirectoryEdit::PlaceLabel() {
  if (!FLabel || !FLabel->Parent()) return;
  // Left-aligned with the control and 3 pixels above it: a control at top 40 with a 15-pixel label
  // puts the label at top 22.
  FLabel->SetBounds(Left(), Top() - FLabel->Height() - 3, FLabel->Width(), FLabel->Height());
}

void TLorDirectoryEdit::Resize() {
  if (FEdit) {
    int bw = ButtonWidth;
    // With width 200 and button 18 the edit spans 0..182 and the button starts at 182; std::max
    // keeps the edit width from going negative on a control narrower than the button.
    FEdit->SetBounds(0, 0, std::max(0, Width() - bw), Height());
    FButton->SetBounds(Width() - bw, 0, bw, Height());
  }
  TCustomControl::Resize();
}

// The label sits on another parent, so it must be enabled by hand along with the inner controls.
void TLorDirectoryEdit::CMEnabledChanged(TMessage& m) {
  TCustomControl::CMEnabledChanged(m);
  FEdit->SetEnabled(Enabled());
  FButton->SetEnabled(Enabled());
  FLabel->SetEnabled(Enabled());
}

void TLorDirectoryEdit::CMVisibleChanged(TMessage& m) {
  TCustomControl::CMVisibleChanged(m);
  FLabel->SetVisible(Visible());
}

void TLorDirectoryEdit::Browse() {
  char name[MAX_PATH] = {};
  AnsiString start = GetText();
  BROWSEINFOA bi;
  TCustomForm* form = GetParentForm();
  bi.hwndOwner = form ? form->Handle() : nullptr;
  bi.pszDisplayName = name;
  bi.lpszTitle = BrowseDialogText.c_str();
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  bi.lpfn = [start](HWND wnd, UINT msg, LPARAM, LPARAM) {
    if (msg == BFFM_INITIALIZED && !start.empty())
      SendMessage(wnd, BFFM_SETSELECTIONA, 1, reinterpret_cast<LPARAM>(start.c_str()));
    return 0;
  };
  // Null when the dialog is cancelled, and then the text stays as it was.
  LPITEMIDLIST pidl = SHBrowseForFolderA(&bi);
  if (!pidl) return;
  char path[MAX_PATH] = {};
  bool ok = SHGetPathFromIDListA(pidl, path);
  // The item list is freed whether or not it converted to a path; only a good path is written, and
  // that write fires OnChange.
  CoTaskMemFree(pidl);
  if (ok) SetText(path);
}

// ---- TLorCircularProgress -----------------------------------------------------------------

TLorCircularProgress::TLorCircularProgress(TComponent* owner) : TGraphicControl(owner) {}

void TLorCircularProgress::Create() {
  TGraphicControl::Create();
  FTimer = New<TTimer>(this);
  FTimer->SetInterval(100);
  // The timer stays off until SetEnabled(true) turns it on.
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this](TObject* s) { Tick(s); };
  SetBounds(0, 0, 77, 77);
}

void TLorCircularProgress::BeforeDestruction() {
  // Stopping the timer first keeps a tick from repainting a control that is being torn down.
  if (FTimer) FTimer->SetEnabled(false);
  TGraphicControl::BeforeDestruction();
}

void TLorCircularProgress::SetEnabled(bool v) {
  TGraphicControl::SetEnabled(v);
  // The timer runs only while enabled and not loading or destroying; the repaint follows either
  // way, since disabled dots are drawn in one colour.
  if (FTimer) FTimer->SetEnabled(v && !IsLoadingOrDestroying());
  Invalidate();
}

int TLorCircularProgress::Interval() const { return static_cast<int>(FTimer->Interval()); }
// Intervals below 1 ms are raised to 1.
void TLorCircularProgress::SetInterval(int ms) { FTimer->SetInterval(static_cast<UINT>(std::max(ms, 1))); }

void TLorCircularProgress::SetPosition(int p) {
  // Wraps any value into 0..11, negatives too: -1 gives 11 and 13 gives 1; an unchanged position
  // skips the repaint.
  p = ((p % 12) + 12) % 12;
  if (p == FPosition) return;
  FPosition = p;
  Invalidate();
}

void TLorCircularProgress::Tick(TObject*) { SetPosition(FPosition + 1); }

void TLorCircularProgress::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (Appearance.BackgroundColor != clNone) {
    c->Brush->SetColor(Appearance.BackgroundColor);
    c->FillRect(r);
  }
  double cx = r.Width() / 2.0, cy = r.Height() / 2.0;
  // For the default 77x77 size, cx is 38.5, the radius about 30 and the dot 8 pixels (38.5 × 0.22
  // = 8.47, truncated); tiny controls still get 3-pixel dots.
  double radius = std::min(cx, cy) * 0.78;
  int dot = std::max(3, static_cast<int>(std::min(cx, cy) * 0.22));
  // Dots are drawn without an outline; the solid pen is restored after the loop.
  c->Pen->SetStyle(psClear);
  for (int i = 0; i < 12; ++i) {
    // Starting at -90 degrees puts segment 0 at the top, and since screen y grows downward the
    // segments run clockwise.
    double a = (i * 30.0 - 90.0) * 3.14159265358979 / 180.0;
    int x = static_cast<int>(cx + radius * std::cos(a));
    int y = static_cast<int>(cy + radius * std::sin(a));
    TColor col = Appearance.InactiveSegmentColor;
    // A disabled control draws every dot in the inactive colour.
    if (Enabled()) {
      if (i == FPosition) col = Appearance.ActiveSegmentColor;
      else if (i == (FPosition + 11) % 12) col = Appearance.TransitionSegmentColor;
    }
    c->Brush->SetColor(col);
    c->Ellipse(x - dot / 2, y - dot / 2, x + dot / 2 + 1, y + dot / 2 + 1);
  }
  c->Pen->SetStyle(psSolid);
}

}  // namespace app
