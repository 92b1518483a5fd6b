// The drop-down edit: construction, settings, layout and the non-editable
// focus look.
#include "controls/dropdown/dorireruvuvovazer.h"

#include <algorithm>

#include "host/forms/Guards.h"
#include "host/gdi/gdi.h"

namespace dropdown {

using namespace host;

void TDorIreruvUvovAzer::Create() {
  TCustomMaskEdit::Create();
  FEditType = etString;
  SetBounds(Left(), Top(), 200, 21);
  FDropDownButtonWidth = 17;
  // The popup is made only outside the designer; subclasses hook CreateDropDownForm to add their
  // panel.
  if (!(ComponentState & csDesigning)) CreateDropDownForm();
  FDropDownButtonGlyph = New<TBitmap>();
  // Any change to the glyph bitmap rebuilds the button's glyph.
  FDropDownButtonGlyph->OnChange = [this](TObject* s) { OnButtonGlyphChanged(s); };
  FDropDownButton = nullptr;
  CreateDropDownButton();
  // With csSetCaption cleared, the component's Name does not become its text in the designer.
  ControlStyle &= ~csSetCaption;
  DropDownBorderColor = 0;
  DropDownGradient = gdHorizontal;
  FDropDownColor = 0xFFFFFF;
  DropDownColorTo = clNone;
  FDropDownHeight = 0;
  FDropDownWidth = 0;
  DropDownBorderWidth = 1;
  DropDownSizeable = DropDownShadow = FEditorEnabled = true;
  SetReadOnly(false);
  DropPosition = dpAuto;
  SetText("");
  FRevertText.clear();
  // -1 marks that no value is stored; SetDropDownWidth and SetDropDownHeight reset it to -1.
  UserDropWidth = UserDropHeight = -1;
  FDropDownEnabled = false;
  FDropDownHeader = new THeaderAppearance(this);
  FDropDownHeader->OnChange = [this](TObject* s) { BandLookChanged(s); };
  FDropDownHeader->OnButtonChange = [this](TObject* s) { BandLookChanged(s); };
  FButtonAppearance = new TLorButtonAppearance();
  FDropDownFooter = new TFooterAppearance(this);
  FDropDownFooter->OnChange = [this](TObject* s) { BandLookChanged(s); };
  FDropDownFooter->OnButtonChange = [this](TObject* s) { BandLookChanged(s); };
  FCanUndo = true;
  FAutoThousandSeparator = true;
  // Dispatches to a subclass override, which then runs before that subclass's own Create has
  // finished.
  SetSelectionColorStyle(scOffice2007);
}

// The popup and the button go before the owned components are freed (which
// happens without notice): the centre control is taken off the popup first,
// so that whoever owns it frees it, and the popup's hiding must not call
// back into an edit half gone.
void TDorIreruvUvovAzer::BeforeDestruction() {
  if (FControl) {
    FControl->RemoveFreeNotification(this);
    if (FControl->Parent() == FDropDownForm) FControl->SetParent(nullptr);
    FControl = nullptr;
  }
  if (FDropDownForm) {
    FDropDownForm->OnHide = nullptr;
    FDropDownForm->OnDestroy = nullptr;
    FDropDownForm->SetLorDropDown(nullptr);
  }
  FreeAndNil(FDropDownForm);
  FreeAndNil(FDropDownButton);
  TCustomMaskEdit::BeforeDestruction();
}

TDorIreruvUvovAzer::~TDorIreruvUvovAzer() {
  delete FDropDownHeader;
  delete FDropDownFooter;
  delete FButtonAppearance;
  FreeAndNil(FDropDownButtonGlyph);
}

void TDorIreruvUvovAzer::CreateParams(TCreateParams& params) {
  TCustomMaskEdit::CreateParams(params);
  // ES_MULTILINE lets the rectangle set in SetEditRect take effect; WS_CLIPCHILDREN keeps the
  // edit's painting off the button.
  params.Style |= WS_CLIPCHILDREN | ES_MULTILINE;
}

void TDorIreruvUvovAzer::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  SetEditRect();
}

void TDorIreruvUvovAzer::Loaded() {
  TCustomMaskEdit::Loaded();
  SetEditRect();
  ResizeControl();
  if (FDropDownButton) FDropDownButton->SetEnabled(Enabled());
}

void TDorIreruvUvovAzer::Notification(TComponent* c, TOperation op) {
  TCustomMaskEdit::Notification(c, op);
  // Only removals matter; each pointer to a freed component is cleared so nothing uses it
  // afterwards.
  if (op != opRemove) return;
  if (c == FDropDownForm) FDropDownForm = nullptr;
  if (c == FDropDownButton) FDropDownButton = nullptr;
  // While this edit is being destroyed only the pointer is dropped, without SetControl and its
  // SetCenterControl call.
  if (IsDestroying()) {
    if (c == FControl) FControl = nullptr;
    return;
  }
  if (c == reinterpret_cast<TComponent*>(FImages)) {
    SetImages(nullptr);
    Invalidate();
  }
  if (c == FControl) SetControl(nullptr);
  if (c == DropDownFocusControl) DropDownFocusControl = nullptr;
}

void TDorIreruvUvovAzer::CreateDropDownButton() {
  if (!FDropDownButton) {
    // Made once; later calls only refresh it.
    FDropDownButton = New<TDropDownEditButton>(this);
    FDropDownButton->SetParent(this);
    FDropDownButton->Button()->DropDown = this;
    FDropDownButton->OnClick = [this](TObject* s) { DropDownButtonClick(s); };
    if (ComponentState & csDesigning) FDropDownButton->SetColor(clBtnFace);
  }
  UpdateDropDownButton();
}

namespace {
// The platform's combo-box arrow (OBM_COMBO): a small black triangle on a
// transparent ground, 7 x 4 pixels inside a 11 x 6 bitmap.
void MakeComboGlyph(TBitmap* b) {
  b->SetSize(11, 6);
  TCanvas* c = b->GetCanvas();
  c->Brush->SetColor(clFuchsia);
  c->FillRect(Rect(0, 0, 11, 6));
  c->Pen->SetColor(clBlack);
  // Each row is two pixels shorter: i = 0 draws x 2 to 8 at y 1 (LineTo leaves out its end point),
  // and i = 3 only x 5 at y 4.
  for (int i = 0; i < 4; ++i) {
    c->MoveTo(2 + i, 1 + i);
    c->LineTo(9 - i, 1 + i);
  }
}
}  // namespace

void TDorIreruvUvovAzer::UpdateDropDownButton() {
  if (!FDropDownButton) return;
  FDropDownButton->SetButtonWidth(FDropDownButtonWidth);
  FDropDownButton->SetBounds(FDropDownButton->Left(), FDropDownButton->Top(), FDropDownButtonWidth, 17);
  FDropDownButton->SetVisible(true);
  FDropDownButton->FocusControl = this;
  // A new bitmap each time: the drawn arrow when no glyph is set or it is empty, else a copy of
  // the given glyph; it is freed after being handed to the button.
  TBitmap* glyph = New<TBitmap>();
  if (!FDropDownButtonGlyph || FDropDownButtonGlyph->Empty())
    MakeComboGlyph(glyph);
  else
    glyph->Assign(FDropDownButtonGlyph);
  FDropDownButton->SetGlyph(glyph);
  Free(glyph);
}

void TDorIreruvUvovAzer::OnButtonGlyphChanged(TObject*) { UpdateDropDownButton(); }

void TDorIreruvUvovAzer::SetDropDownButtonGlyph(TBitmap* b) {
  FDropDownButtonGlyph->Assign(b);
  UpdateDropDownButton();
}

void TDorIreruvUvovAzer::SetDropDownButtonHint(const AnsiString& v) {
  if (v == FDropDownButtonHint) return;
  FDropDownButtonHint = v;
  if (!FDropDownButton) return;
  FDropDownButton->Button()->Hint = v;
  // The hint shows only when it is not empty.
  FDropDownButton->Button()->SetShowHint(!v.empty());
}

void TDorIreruvUvovAzer::SetDropDownButtonWidth(int v) {
  if (v == FDropDownButtonWidth) return;
  FDropDownButtonWidth = v;
  if (!FDropDownButton) return;
  FDropDownButton->SetButtonWidth(v);
  FDropDownButton->SetBounds(FDropDownButton->Left(), FDropDownButton->Top(), v, FDropDownButton->Height());
  // The layout is redone only once the button has a window.
  if (FDropDownButton->HandleAllocated()) ResizeControl();
}

AnsiString TDorIreruvUvovAzer::ButtonCaption() const {
  return FDropDownButton ? FDropDownButton->ButtonCaption() : AnsiString();
}

void TDorIreruvUvovAzer::SetButtonCaption(const AnsiString& v) {
  if (FDropDownButton) FDropDownButton->SetButtonCaption(v);
}

void TDorIreruvUvovAzer::SetDropDownWidth(int v) {
  if (v == FDropDownWidth) return;
  FDropDownWidth = v;
  // Setting a width clears UserDropWidth back to -1.
  UserDropWidth = -1;
}

void TDorIreruvUvovAzer::SetDropDownHeight(int v) {
  if (v == FDropDownHeight) return;
  FDropDownHeight = v;
  UserDropHeight = -1;
}

void TDorIreruvUvovAzer::SetControl(TWinControl* Value) {
  if (Value == FControl) return;
  FControl = Value;
  if (FControl) FControl->FreeNotification(this);
  // At design time the control is only stored.
  if (!(ComponentState & csDesigning)) SetCenterControl();
}

void TDorIreruvUvovAzer::SetEditorEnabled(bool Value) {
  // Double clicks reach the control only while its text can be typed.
  FEditorEnabled = Value;
  if (Value)
    ControlStyle |= csDoubleClicks;
  else
    ControlStyle &= ~csDoubleClicks;
}

void TDorIreruvUvovAzer::BandLookChanged(TObject*) {
  // Band changes redraw the popup only while it is open.
  if (FDropDownForm && FDroppedDown) FDropDownForm->InitializeAndUpdate();
}

// ---- layout ----

// Measured on a memory DC: there is no screen DC here, and the window may not
// exist yet (a stored form sizes the control while loading).
int TDorIreruvUvovAzer::GetMinHeight() {
  TMemoryDC memory(nullptr);
  HDC dc = memory.DC();
  if (!dc) return 0;
  TEXTMETRICA sys{}, own{};
  GetTextMetrics(dc, &sys);
  HGDIOBJ old = SelectObject(dc, Font()->GetHandle());
  GetTextMetrics(dc, &own);
  SelectObject(dc, old);
  // Font height plus a quarter of the smaller of the two heights. Example: both 16 gives 16 + 4 =
  // 20.
  return own.tmHeight + std::min(sys.tmHeight, own.tmHeight) / 4;
}

void TDorIreruvUvovAzer::ResizeControl() {
  // d is the border inset and t the button's top; c stays 0.
  int d = BorderStyle() != bsNone ? 4 : 2;
  if (FFlat) d = 3;
  int t = FFlat ? 1 : -1;
  int c = 0;   // no Ctl3D switch here: the 3D look is always on
  int minH = GetMinHeight();
  // A control shorter than its font needs is grown and the method returns; the resize comes back
  // here through WMSize.
  if (Height() < minH) {
    SetBounds(Left(), Top(), Width(), minH);
    return;
  }
  if (FDropDownButton) {
    int w = FDropDownButton->ButtonWidth();
    // Example: bsSingle, not flat, Width 200, Height 21 and a 17-wide button give d 4 and t -1, so
    // the button sits at x 179, y 0, 17 x 17.
    if (BorderStyle() == bsSingle)
      FDropDownButton->SetBounds(Width() - w - d - c, t + 1, w, Height() - d);
    else
      FDropDownButton->SetBounds(Width() - w - c, 1, w, Height() - 2);
    SetEditRect();
  }
  Invalidate();
}

void TDorIreruvUvovAzer::SetEditRect() {
  if (!HandleAllocated()) return;
  TRect r;
  // Starts from the current rectangle, then sets all four sides.
  SendMessage(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  int bw = FDropDownButton ? FDropDownButton->Width() : 0;
  r.Bottom = ClientHeight() + 1;
  // Example: ClientWidth 196 with a 17-wide button gives Right 176.
  r.Right = ClientWidth() - bw - 3;
  if (BorderStyle() == bsNone) {
    r.Left = 2;
    r.Top = 3;
  } else {
    r.Left = 1;
    r.Top = 1;
  }
  FEditRect = r;
  // EM_SETRECTNP sets the formatting rectangle without redrawing; it works only on a multiline
  // edit, hence ES_MULTILINE in CreateParams.
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TDorIreruvUvovAzer::WMSize(TMessage& m) {
  TCustomMaskEdit::WMSize(m);
  // While loading, the layout waits for Loaded, which calls ResizeControl itself.
  if (!IsLoading()) ResizeControl();
}

void TDorIreruvUvovAzer::CMEnabledChanged(TMessage& m) {
  TCustomMaskEdit::CMEnabledChanged(m);
  if (FDropDownButton) FDropDownButton->SetEnabled(Enabled());
}

void TDorIreruvUvovAzer::CMFontChanged(TMessage& m) {
  TCustomMaskEdit::CMFontChanged(m);
  if (HandleAllocated()) SetEditRect();
}

void TDorIreruvUvovAzer::DoEnter() {
  TCustomMaskEdit::DoEnter();
  SetEditRect();
}

void TDorIreruvUvovAzer::WndProc(TMessage& m) {
  TCustomMaskEdit::WndProc(m);
  // The button repaints when the read-only state changes.
  if (m.Msg == EM_SETREADONLY && FDropDownButton) FDropDownButton->Button()->Invalidate();
}

// ---- painting ----

void TDorIreruvUvovAzer::WMPaint(TMessage& m) {
  TCustomMaskEdit::WMPaint(m);
  DrawBackGround();
}

// A non-editable drop-down shows its value as a selected item while it has
// the focus.
void TDorIreruvUvovAzer::DrawBackGround() {
  // Drawn only for a non-editable, focused control that has a window, outside the designer.
  if (FEditorEnabled || !Focused() || (ComponentState & csDesigning) || !HandleAllocated()) return;
  TWholeWindowDC dc(Handle());
  if (!dc.DC()) return;
  TCanvas canvas;
  canvas.SetHandle(dc.DC());
  canvas.Pen->SetColor(clBlack);
  canvas.Brush->SetColor(clHighlight);
  TRect r = Rect(2, 2, Width() - FDropDownButtonWidth - 1, Height() - 2);
  canvas.Rectangle(r);
  canvas.Font->Assign(Font());
  canvas.Font->SetColor(clHighlightText);
  // A clear brush lets the highlight fill show behind the text.
  canvas.Brush->SetStyle(host::bsClear);
  TRect tr = Rect(r.Left + 2, r.Top, r.Right - 3, r.Bottom);
  AnsiString s = GetText();
  DrawTextA(canvas.GetHandle(), s.c_str(), static_cast<int>(s.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  canvas.SetHandle(nullptr);
}

}  // namespace dropdown
