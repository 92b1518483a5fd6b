// TLorMaskEdit: the typed edit's look over the host's mask edit.
#include "controls/edit/loreditmask.h"

#include "host/forms/Forms.h"
#include "host/forms/Guards.h"
#include "host/gdi/gdi.h"

namespace edit {

using namespace host;

namespace {
// The typed edit's version, 2.8.5.0, one part a byte from the highest.
constexpr DWORD kVersionNr = (2u << 24) | (8u << 16) | (5u << 8) | 0u;
}  // namespace

// Left positions use the measured caption width tw, while centred, top and bottom positions use
// the label's own height lh and width lw. For an edit at Left 100, Top 50, 120 by 21, with lh 13,
// tw 38 and margin 4, lpLeftCenter gives (58, 54) and lpTopLeft gives (100, 33). A position not in
// the switch falls back to the edit's top-left corner.
TPoint LabelPlace(TLabelPosition pos, const TRect& e, int lw, int lh, int tw, int margin) {
  int centred = e.Top + (e.Height() - lh) / 2;
  int below = e.Top + e.Height() + margin, above = e.Top - lh - margin;
  int bottom = e.Top + e.Height() - lh;
  int leftOf = e.Left - tw - margin, rightOf = e.Left + e.Width() + margin;
  switch (pos) {
    case lpLeftTop: return Point(leftOf, e.Top);
    case lpLeftCenter: return Point(leftOf, centred);
    case lpLeftBottom: return Point(leftOf, bottom);
    case lpTopLeft: return Point(e.Left, above);
    case lpBottomLeft: return Point(e.Left, below);
    // The three ...Left positions sit only margin pixels left of the edit's left edge, without
    // moving back by the caption width.
    case lpLeftTopLeft: return Point(e.Left - margin, e.Top);
    case lpLeftCenterLeft: return Point(e.Left - margin, centred);
    case lpLeftBottomLeft: return Point(e.Left - margin, bottom);
    case lpTopCenter: return Point(e.Left + (e.Width() - lw) / 2, above);
    case lpBottomCenter: return Point(e.Left + (e.Width() - lw) / 2, below);
    case lpRightTop: return Point(rightOf, e.Top);
    case lpRightCenter: return Point(rightOf, centred);
    case lpRighBottom: return Point(rightOf, bottom);
  }
  return Point(e.Left, e.Top);
}

// Captures the default colours that kill-focus and enabling later restore, and makes the label
// font, whose OnChange hands each change to the label if one exists.
void TLorMaskEdit::Create() {
  TMaskEdit::Create();
  NormalColor = clWindow;
  NormalFontColor = Font()->GetColor();
  // The edit owns FLabelFont and frees it in the destructor.
  FLabelFont = new TFont;
  FLabelFont->OnChange = [this](TObject*) { LabelFontChanged(); };
}

// The label goes first, detached from its parent, while the edit is whole.
void TLorMaskEdit::BeforeDestruction() {
  if (FLabel) {
    FLabel->SetParent(nullptr);
    Free(FLabel);
    // Cleared so that later calls to SetParent, SetVisible or UpdateLabel, which all test FLabel,
    // find no label.
    FLabel = nullptr;
  }
  TMaskEdit::BeforeDestruction();
}

TLorMaskEdit::~TLorMaskEdit() { delete FLabelFont; }

DWORD TLorMaskEdit::GetVersionNr() const { return kVersionNr; }

AnsiString TLorMaskEdit::Version() const {
  DWORD v = GetVersionNr();
  return IntToStr(int(v >> 24)) + "." + IntToStr(int((v >> 16) & 0xFF)) + "." + IntToStr(int((v >> 8) & 0xFF)) +
         "." + IntToStr(int(v & 0xFF));
}

void TLorMaskEdit::Loaded() {
  TMaskEdit::Loaded();
  NormalFontColor = Font()->GetColor();
  // Taken before SetFlat so that leaving the flat look can restore the style read from the form.
  FSavedBorderStyle = BorderStyle();
  bool flat = FFlat;
  // FFlat is flipped first because SetFlat returns early on an unchanged value; this forces it to
  // apply the border style, colour and text rectangle for the loaded value.
  FFlat = !flat;
  SetFlat(flat);
  if (FLabel && !Enabled() && !LabelAlwaysEnabled) FLabel->SetEnabled(false);
  // Applied after SetFlat, whose non-flat branch sets clWindow, so the colour read from the form
  // wins; NormalColor follows so focus loss restores it.
  SetColor(LoadedColor);
  NormalColor = LoadedColor;
  if (FFlatParentColor && FFlat && Parent()) SetColor(Parent()->Color());
  // An edit loaded disabled keeps its real colour in NormalColor and shows FDisabledColor until
  // SetEnabledEx enables it.
  if (!Enabled()) {
    NormalColor = Color();
    SetColor(FDisabledColor);
  }
  UpdateLabel();
}

// ---- colours, enabled, flat --------------------------------------------------------------

void TLorMaskEdit::SetColorEx(TColor c) {
  // While loading, the colour is kept in LoadedColor for Loaded to apply again; outside loading it
  // becomes NormalColor, which kill-focus and enabling restore.
  if (IsLoading()) LoadedColor = c;
  SetColor(c);
  if (!IsLoading()) NormalColor = c;
}

void TLorMaskEdit::SetEnabledEx(bool v) {
  bool was = Enabled();
  SetEnabled(v);
  // The swap runs only on a real change: disabling twice would otherwise store FDisabledColor as
  // NormalColor and lose the normal colour. At design time and while loading the colour stays as
  // set.
  if (!IsLoading() && !(ComponentState & csDesigning) && was != v) {
    if (v) {
      SetColor(NormalColor);
    } else {
      NormalColor = Color();
      SetColor(FDisabledColor);
    }
  }
  // The label follows the edit's state unless LabelAlwaysEnabled keeps it enabled.
  if (FLabel && !LabelAlwaysEnabled) FLabel->SetEnabled(v);
}

void TLorMaskEdit::SetDisabledColor(TColor c) {
  FDisabledColor = c;
  Invalidate();
}
void TLorMaskEdit::SetDisabledBorder(bool v) {
  FDisabledBorder = v;
  Invalidate();
}
void TLorMaskEdit::SetFlatLineColor(TColor c) {
  FFlatLineColor = c;
  Invalidate();
}
void TLorMaskEdit::SetFlatParentColor(bool v) {
  FFlatParentColor = v;
  Invalidate();
}
void TLorMaskEdit::SetSoftBorder(bool v) {
  FSoftBorder = v;
  Invalidate();
}

void TLorMaskEdit::SetFlat(bool v) {
  if (v == FFlat) return;
  FFlat = v;
  if (v) {
    // A flat edit with FlatParentColor takes the parent's background; while loading, Loaded does
    // this instead.
    if (!IsLoading() && FFlatParentColor && Parent()) SetColorEx(Parent()->Color());
    // bsNone is never saved, so turning the flat look off restores a real border style, bsSingle
    // by default.
    FSavedBorderStyle = BorderStyle() == bsNone ? FSavedBorderStyle : BorderStyle();
    SetBorderStyle(bsNone);
  } else {
    SetColorEx(clWindow);
    SetBorderStyle(FSavedBorderStyle);
  }
  // The text rectangle changes with the look, as the flat lines are drawn inside the client area.
  SetFlatRect(v);
  Invalidate();
}

void TLorMaskEdit::CreateWnd() {
  // The window's text rectangle goes when the window is made again, for instance after an
  // alignment change, so it is set once more.
  TMaskEdit::CreateWnd();
  SetFlatRect(FFlat);
}

// The flat look draws its lines a few pixels outside the text, so the text
// moves in to make room for them.
void TLorMaskEdit::SetFlatRect(bool flat) {
  // EM_SETRECTNP sets the edit's formatting rectangle without a redraw; a zero lParam restores the
  // default rectangle.
  if (!HandleAllocated()) return;
  if (!flat) {   // Ctl3D is always on here: the host's own rectangle
    SendMessage(Handle(), EM_SETRECTNP, 0, 0);
    return;
  }
  const int k = 0;
  TRect c = ClientRect();
  // Leaves room for the lines PaintEdit draws: with a 120 by 21 client area and SoftBorder on, the
  // text rectangle is (4, 4, 118, 17); without SoftBorder its left edge is 2.
  TRect r = Rect(FSoftBorder ? 4 : 2, k + 4, c.Right - 2, c.Bottom - 4);
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TLorMaskEdit::SetAlignment(TAlignment a) {
  if (a == FAlignmentEx) return;
  FAlignmentEx = a;
  // The alignment reaches the window only through CreateParams, so the window is made again.
  RecreateWnd();
}

// The alignment is a window style: a change makes the window again.
void TLorMaskEdit::CreateParams(TCreateParams& params) {
  TMaskEdit::CreateParams(params);
  if (!PasswordChar()) params.Style |= ES_MULTILINE;
  // Each alignment clears the other alignment bit, so ES_RIGHT and ES_CENTER never stand together.
  if (FAlignmentEx == taRightJustify) params.Style = (params.Style & ~ES_CENTER) | ES_RIGHT | ES_MULTILINE;
  if (FAlignmentEx == taCenter) params.Style = (params.Style & ~ES_RIGHT) | ES_CENTER | ES_MULTILINE;
}

void TLorMaskEdit::SetModifiedEx(bool v) {
  // With ShowModified the font colour marks the state: ModifiedColor while modified,
  // NormalFontColor once cleared.
  if (ShowModified) Font()->SetColor(v ? ModifiedColor : NormalFontColor);
  SetModified(v);
}

// ---- label -------------------------------------------------------------------------------------

void TLorMaskEdit::CreateLabel() {
  // Owned by the edit but parented to the edit's parent, as it stands beside the edit;
  // FocusControl hands the label's accelerator focus to the edit.
  FLabel = New<TLabel>(this);
  FLabel->SetParent(Parent());
  FLabel->FocusControl = this;
  FLabel->SetFont(Font());
  FLabel->SetParentFont(ParentFont());
}

AnsiString TLorMaskEdit::LabelCaption() const { return FLabel ? FLabel->Caption() : AnsiString(); }

void TLorMaskEdit::SetLabelCaption(const AnsiString& s) {
  // The label is made only when a caption is first set, so an edit without a caption carries no
  // label.
  if (!FLabel) CreateLabel();
  FLabel->SetCaption(s);
  UpdateLabel();
}

void TLorMaskEdit::SetLabelPosition(TLabelPosition p) {
  FLabelPosition = p;
  if (FLabel) UpdateLabel();
}
void TLorMaskEdit::SetLabelMargin(int m) {
  FLabelMargin = m;
  if (FLabel) UpdateLabel();
}
void TLorMaskEdit::SetLabelTransparent(bool v) {
  FLabelTransparent = v;
  if (FLabel) UpdateLabel();
}
void TLorMaskEdit::SetLabelFont(TFont* f) {
  // Assign raises FLabelFont's OnChange, which already hands the font to an existing label.
  FLabelFont->Assign(f);
  if (FLabel) FLabel->SetFont(f);
}
void TLorMaskEdit::LabelFontChanged() {
  if (FLabel) FLabel->SetFont(FLabelFont);
}

void TLorMaskEdit::UpdateLabel() {
  if (!FLabel) return;
  FLabel->SetTransparent(FLabelTransparent);
  // A label using its parent's font keeps it; any other takes FLabelFont.
  if (!FLabel->ParentFont()) FLabel->SetFont(FLabelFont);
  int tw = 0;
  // The caption width is measured with the edit's canvas in the label's font; with no canvas it
  // counts as 0, so a left-side label stands only the margin away.
  if (TCanvas* c = Canvas()) {
    c->Font->Assign(FLabel->Font());
    tw = c->TextWidth(FLabel->Caption());
  }
  TPoint p = LabelPlace(FLabelPosition, BoundsRect(), FLabel->Width(), FLabel->Height(), tw, FLabelMargin);
  // Only the position changes; the label keeps its size.
  FLabel->SetBounds(p.X, p.Y, FLabel->Width(), FLabel->Height());
  FLabel->SetVisible(Visible());
}

void TLorMaskEdit::SetBounds(int left, int top, int width, int height) {
  TMaskEdit::SetBounds(left, top, width, height);
  // An unparented label is placed when SetParent runs; the flat text rectangle is redone because
  // the client size changed.
  if (FLabel && FLabel->Parent()) UpdateLabel();
  if (FFlat) SetFlatRect(true);
}

void TLorMaskEdit::SetParent(TWinControl* parent) {
  TMaskEdit::SetParent(parent);
  if (FLabel) {
    FLabel->SetParent(parent);
    UpdateLabel();
  }
}

void TLorMaskEdit::SetVisible(bool v) {
  TMaskEdit::SetVisible(v);
  if (FLabel) FLabel->SetVisible(v);
}

void TLorMaskEdit::CMFontChanged(TMessage& m) {
  // At design time the label copies the edit's font before the base handles the change; the text
  // rectangle then follows the new font.
  if ((ComponentState & csDesigning) && FLabel) FLabel->SetFont(Font());
  TMaskEdit::CMFontChanged(m);
  SetFlatRect(FFlat);
}

// ---- focus, keys, mouse ------------------------------------------------------------------------

void TLorMaskEdit::WMSetFocus(TMessage& m) {
  TMaskEdit::WMSetFocus(m);
  if (IsLoading()) return;
  // clNone leaves the background as it is, as the typed edit has it; taken
  // as a colour it would paint the edit with an undefined value.
  if (FocusColor != clNone) SetColor(FocusColor);
  // The text as it stood at entry is kept in FocusText.
  FocusText = Text();
  if (FocusFontColor != clNone) Font()->SetColor(FocusFontColor);
  // FocusLabel bolds the label while the edit has focus; WMKillFocus removes the bold again.
  if (FocusLabel && FLabel) FLabel->Font()->SetStyle(FLabel->Font()->GetStyle() | fsBold);
  if (AutoSelect) SelectAll();
  // With a mask, SelectFirstChar selects the first position so the first key replaces it; this
  // runs after AutoSelect and overrides its selection.
  if (IsMasked() && SelectFirstChar) SetSelection(0, 1);
  if (FocusBorder || FocusBorderColor != clNone) {
    // A focus border on a borderless edit needs the flat text rectangle so the text keeps clear of
    // the border drawn on repaint.
    if (BorderStyle() == bsNone) SetFlatRect(true);
    Invalidate();
  }
}

void TLorMaskEdit::WMKillFocus(TMessage& m) {
  TMaskEdit::WMKillFocus(m);
  if (IsLoading()) return;
  // Focus colours are undone with the values kept by Create, Loaded, SetColorEx and SetEnabledEx.
  SetColor(NormalColor);
  Font()->SetColor(NormalFontColor);
  if (FocusLabel && FLabel) FLabel->Font()->SetStyle(FLabel->Font()->GetStyle() & ~TFontStyles(fsBold));
  // WM_NCPAINT redraws the non-client area at once, so the focus border colour disappears with the
  // focus.
  if (FocusBorderColor != clNone && HandleAllocated()) SendMessage(Handle(), WM_NCPAINT, 0, 0);
}

void TLorMaskEdit::DoEnter() {
  TMaskEdit::DoEnter();
  // Repeats the first-character selection after the base's enter handling.
  if (IsMasked() && SelectFirstChar) SetSelection(0, 1);
}

void TLorMaskEdit::WMChar(TMessage& m) {
  if (m.WParam == VK_RETURN && ReturnIsTab) return;   // dropped: the key-down moved on
  TMaskEdit::WMChar(m);
  // The modified colour appears as soon as a typed character sets the modified mark.
  if (ShowModified && Modified()) Font()->SetColor(ModifiedColor);
}

void TLorMaskEdit::WMKeyDown(TMessage& m) {
  if (m.WParam == VK_RETURN && ReturnIsTab) {
    // The base gets the key as Tab and a Tab key-down is also posted to this window; WMChar drops
    // the Return character that follows.
    m.WParam = VK_TAB;
    if (HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  TMaskEdit::WMKeyDown(m);
}

void TLorMaskEdit::KeyUp(WORD& key, TShiftState shift) {
  TMaskEdit::KeyUp(key, shift);
  AnsiString shown = EditText();
  // The mask counts as filled when no blank character remains in the shown text; with '_' as
  // blank, "12/3_" is not filled.
  bool filled = shown.find(MaskBlank()) == AnsiString::npos;
  // The event fires only with the caret at the end of the filled text, so editing inside a
  // complete value does not tab away.
  if (!filled || !IsMasked() || shown.empty() || SelStart() != static_cast<int>(shown.size())) return;
  bool accept = true;
  // A handler may set accept to false to keep focus here; without a handler the Tab follows
  // whenever AutoTab is set.
  if (OnMaskComplete) OnMaskComplete(this, Text(), accept);
  if (AutoTab && accept && HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
}

void TLorMaskEdit::CMMouseEnter(TMessage& m) {
  if (AutoFocus && CanFocus()) SetFocus();
  // Hover is tracked only while enabled; FocusBorder repaints to show or hide its hover border.
  if (!MouseInControl && Enabled()) {
    MouseInControl = true;
    if (FocusBorder) Invalidate();
  }
  (void)m;
}

void TLorMaskEdit::CMMouseLeave(TMessage& m) {
  TMaskEdit::CMMouseLeave(m);
  if (MouseInControl && Enabled()) {
    MouseInControl = false;
    if (FocusBorder) Invalidate();
  }
}

// ---- painting ----------------------------------------------------------------------------------

void TLorMaskEdit::WMPaint(TMessage& m) {
  TMaskEdit::WMPaint(m);
  // PaintEdit runs after the base has painted the text, so the flat lines are not painted over.
  PaintEdit();
  if (Border3D || FocusBorderColor != clNone) DrawBorder();
}

void TLorMaskEdit::WMNCPaint(TMessage& m) {
  TMaskEdit::WMNCPaint(m);
  // The non-client border is redrawn for a focus border colour and while disabled.
  if (FocusBorderColor != clNone || !Enabled()) DrawBorder();
}

void TLorMaskEdit::DrawBorder() {
  if (!HandleAllocated()) return;
  if (!Enabled() || FFlat || (FocusBorder && MouseInControl) || Border3D || FocusBorderColor != clNone) {
    // The whole-window DC reaches the non-client border, which a client DC does not.
    TWholeWindowDC dc(Handle());
    if (dc.DC()) DrawControlBorder(dc.DC());
  }
}

bool TLorMaskEdit::Is3DBorderButton() { return Is3DEditBorder(this, MouseInControl, FocusBorder, Border3D); }

void TLorMaskEdit::DrawControlBorder(HDC dc) {
  TEditBorderLook look;
  look.Designing = ComponentState & csDesigning;
  look.Enabled = Enabled();
  look.DisabledBorder = FDisabledBorder;
  look.Focused = Focused();
  look.FocusBorderColor = FocusBorderColor;
  look.ParentColor = Parent() ? Parent()->Color() : clBtnFace;
  // The sunken look is used only in a running, enabled edit with no FocusBorderColor and when
  // Is3DBorderButton reports the 3D state.
  look.Sunken = !look.Designing && look.Enabled && FocusBorderColor == clNone && Is3DBorderButton();
  DrawEditBorder(dc, Rect(0, 0, Width(), Height()), look);
}

void TLorMaskEdit::PaintEdit() {
  if (!FFlat || !HandleAllocated()) return;
  TWindowDC dc(Handle());
  if (!dc.DC()) return;
  // With FocusBorder the full control border replaces the flat lines.
  if (FocusBorder) {
    DrawControlBorder(dc.DC());
    return;
  }
  if (FFlatLineColor == clNone) return;
  TRect r;
  // The lines are placed from the text rectangle SetFlatRect set, so they follow it.
  SendMessage(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  // A disabled edit draws gray lines instead of FFlatLineColor.
  HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(Enabled() ? FFlatLineColor : clGray));
  HGDIOBJ old = SelectObject(dc.DC(), pen);
  int w = ClientWidth(), h = ClientHeight();
  if (FSoftBorder) {
    // With the text rectangle's left and top at 4, the soft box runs from x 0 to the client's
    // right column and from y 1 to the bottom row.
    MoveToEx(dc.DC(), r.Left - 4, h - 1, nullptr);
    LineTo(dc.DC(), w - 1, h - 1);
    LineTo(dc.DC(), w - 1, r.Top - 3);
    LineTo(dc.DC(), r.Left - 4, r.Top - 3);
    LineTo(dc.DC(), r.Left - 4, h - 1);
  } else {
    // With the text rectangle's left at 2, the underline starts at x 0 and runs along the client's
    // bottom row.
    MoveToEx(dc.DC(), r.Left - 2, h - 1, nullptr);
    LineTo(dc.DC(), w, h - 1);
  }
  // The old pen is selected back before the new one is deleted, as a GDI object should not be
  // deleted while selected into a DC.
  SelectObject(dc.DC(), old);
  DeleteObject(pen);
}

}  // namespace edit
