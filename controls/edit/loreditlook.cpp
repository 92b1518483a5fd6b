// TLorEdit: the attached label, window style, flat and 3D borders, colours,
// the empty-text prompt, the zigzag error marker, transparency and the URL
// look.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "controls/common/textutils.h"
#include "controls/edit/loredit.h"
#include "host/forms/Forms.h"
#include "host/forms/Guards.h"
#include "host/rtl/sysutils.h"

namespace edit {

using namespace host;

namespace {

// The attached label draws its caption through TLorEdit::DrawLabelText, the
// one place where its text is measured and drawn.
class TEditLabel : public TLabel {
public:
  explicit TEditLabel(TComponent* owner) : TLabel(owner) {}
protected:
  // Disabled text is drawn in clGrayText. The background is filled only when the label is opaque,
  // and bsClear keeps the caption from painting a box over it. TCanvasSaver restores the canvas
  // state on return.
  void Paint() override {
    TCanvas* c = Canvas();
    TCanvasSaver guard(c);
    c->Font->Assign(Font());
    if (!Enabled()) c->Font->SetColor(clGrayText);
    if (!Transparent()) {
      c->Brush->SetColor(Color());
      c->FillRect(ClientRect());
    }
    c->Brush->SetStyle(bsClear);
    TLorEdit::DrawLabelText(c, ClientRect(), GetText());
  }
};

void Frame(HDC dc, TRect r, TColor c) {
  HBRUSH b = CreateSolidBrush(ColorToRGB(c));
  FrameRect(dc, &r, b);
  DeleteObject(b);
}

void OpenWithXdgOpen(const AnsiString& url) {
  pid_t pid = fork();
  if (pid == 0) {
    // A grandchild runs xdg-open, so nobody has to wait for the browser.
    if (fork() == 0) {
      execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
      // Reached only if exec fails; _exit leaves the child without running the parent's exit
      // handlers or flushing its buffers.
      _exit(127);
    }
    _exit(0);
  }
  // The wait reaps only the intermediate child, which exits at once. A failed fork returns -1 and
  // nothing is opened.
  if (pid > 0) waitpid(pid, nullptr, 0);
}

}  // namespace

// Static and assignable, so the open action can be replaced for the whole program. WMLButtonUp
// calls it only when it is set and OpenableURL passes.
std::function<void(const AnsiString&)> TLorEdit::OpenURLHook = OpenWithXdgOpen;

// Only web and mail addresses are handed to the desktop: a value such as
// "file:///…" or a program path typed into the edit must not start anything.
bool OpenableURL(const AnsiString& url) {
  AnsiString l = LowerCase(url);
  return l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0 || l.rfind("mailto:", 0) == 0;
}

// The label is a plain label: its caption is drawn and measured as it
// stands, tags and all, as the label's own canvas would.
TSize TLorEdit::DrawLabelText(TCanvas* canvas, const TRect& r, const AnsiString& caption, bool calcOnly) {
  const AnsiString& shown = caption;
  // An empty caption is measured as a space to get the line height, then given width 0. The label
  // thus keeps its height but takes no width.
  TSize size = canvas->TextExtent(shown.empty() ? AnsiString(" ") : shown);
  if (shown.empty()) size.cx = 0;
  if (!calcOnly) canvas->TextOut(r.Left, r.Top, shown);
  return size;
}

// ---- label ----------------------------------------------------------------------

void TLorEdit::CreateLabel() {
  // The label is owned by the edit but placed on the edit's parent, beside it. Its clicks are
  // forwarded to OnLabelClick and OnLabelDblClick.
  auto* l = New<TEditLabel>(this);
  FEditLabel = l;
  l->SetParent(Parent());
  l->FocusControl = this;
  l->Font()->Assign(FLabelFont);
  l->OnClick = [this](TObject* s) { LabelClick(s); };
  l->OnDblClick = [this](TObject* s) { LabelDblClick(s); };
  l->SetParentFont(ParentFont());
}

void TLorEdit::LabelClick(TObject*) {
  if (OnLabelClick) OnLabelClick(this);
}

void TLorEdit::LabelDblClick(TObject*) {
  if (OnLabelDblClick) OnLabelDblClick(this);
}

AnsiString TLorEdit::GetLabelCaption() const { return FEditLabel ? FEditLabel->GetText() : AnsiString(); }

void TLorEdit::SetLabelCaption(const AnsiString& v) {
  if (!FEditLabel) CreateLabel();
  FEditLabel->SetText(v);
  UpdateLabel();
}

void TLorEdit::SetLabelPosition(TLabelPosition v) {
  FLabelPosition = v;
  if (FEditLabel) UpdateLabel();
}

void TLorEdit::SetLabelMargin(int v) {
  FLabelMargin = v;
  if (FEditLabel) UpdateLabel();
}

void TLorEdit::SetLabelTransparent(bool v) {
  FLabelTransparent = v;
  if (FEditLabel) UpdateLabel();
}

void TLorEdit::SetLabelAlwaysEnabled(bool v) {
  FLabelAlwaysEnabled = v;
  // Switching it on enables the label at once. Switching it off leaves the label as it is until
  // UpdateLabel copies Enabled() again.
  if (v && FEditLabel) FEditLabel->SetEnabled(true);
  Invalidate();
}

void TLorEdit::SetLabelFont(TFont* f) {
  if (!ParentFont()) FLabelFont->Assign(f);
  UpdateLabel();
}

void TLorEdit::LabelFontChange(TObject*) {
  UpdateLabel();
  // At design time, outside loading, a direct change to the label font turns ParentFont off on the
  // edit.
  if ((ComponentState & csDesigning) && !(ComponentState & csLoading)) SetParentFont(false);
}

void TLorEdit::UpdateLabel() {
  if (!FEditLabel || !FEditLabel->Parent()) return;
  TLabel* l = FEditLabel;
  l->SetTransparent(FLabelTransparent);
  l->Font()->Assign(LabelFollowsFont ? Font() : FLabelFont);
  // Sized from the text it draws, not from the markup it holds.
  l->SetAutoSize(false);
  TCanvas* c = l->Canvas();
  c->Font->Assign(l->Font());
  // The size comes from DrawLabelText with calcOnly, the same routine TEditLabel paints with, so
  // measuring and drawing agree.
  TSize size = DrawLabelText(c, Rect(0, 0, 0, 0), l->GetText(), true);
  int tw = size.cx, th = size.cy;
  int et = Top(), el = Left(), eh = Height(), ew = Width();
  // Example: edit at left 100, top 50, width 80, height 21; text 40 by 13; margin 3. lpLeftCenter
  // gives top 50 + 4 = 54 and left 100 - 40 - 3 = 57. lpTopCenter gives top 34 and left 120.
  int centred = et + (eh - th) / 2;
  int top = et, left = el;
  switch (FLabelPosition) {
    case lpLeftTop: top = et; left = el - tw - FLabelMargin; break;
    case lpLeftCenter: top = centred; left = el - tw - FLabelMargin; break;
    case lpLeftBottom: top = et + eh - th; left = el - tw - FLabelMargin; break;
    case lpTopLeft: top = et - th - FLabelMargin; left = el; break;
    case lpBottomLeft: top = et + eh + FLabelMargin; left = el; break;
    case lpLeftTopLeft: top = et; left = el - FLabelMargin; break;
    case lpLeftCenterLeft: top = centred; left = el - FLabelMargin; break;
    case lpLeftBottomLeft: top = et + eh - th; left = el - FLabelMargin; break;
    case lpTopCenter: top = et - th - FLabelMargin; left = el + (ew - tw) / 2; break;
    case lpBottomCenter: top = et + eh + FLabelMargin; left = el + (ew - tw) / 2; break;
    case lpRightTop: top = et; left = el + ew + FLabelMargin; break;
    case lpRightCenter: top = centred; left = el + ew + FLabelMargin; break;
    case lpRighBottom: top = et + eh - th; left = el + ew + FLabelMargin; break;
  }
  l->SetBounds(left, top, tw, th);
  l->SetVisible(Visible());
  if (!FLabelAlwaysEnabled) l->SetEnabled(Enabled());
}

void TLorEdit::SetBounds(int left, int top, int width, int height) {
  TCustomEdit::SetBounds(left, top, width, height);
  if (FEditLabel && FEditLabel->Parent()) UpdateLabel();
  // A new size changes the client rectangle, so the text rectangle is set again for the current
  // flat mode.
  if (HandleAllocated()) SetFlatRect(FFlat);
}

void TLorEdit::SetParent(TWinControl* parent) {
  TCustomEdit::SetParent(parent);
  if (FEditLabel) {
    FEditLabel->SetParent(parent);
    UpdateLabel();
  }
}

void TLorEdit::SetVisible(bool v) {
  TCustomEdit::SetVisible(v);
  if (FEditLabel) FEditLabel->SetVisible(v);
}

void TLorEdit::SetHeightEx(int v) {
  if (ComponentState & csLoading) LoadedHeight = v;
  SetBounds(Left(), Top(), Width(), v);
}

void TLorEdit::Notification(TComponent* c, TOperation op) {
  TCustomEdit::Notification(c, op);
  // The pointer is cleared when the label or popup is freed elsewhere, so later calls see null
  // instead of a freed object.
  if (op == opRemove && c == FEditLabel) FEditLabel = nullptr;
  if (op == opRemove && c == FLookupPopup) FLookupPopup = nullptr;
}

// ---- style ----------------------------------------------------------------------

void TLorEdit::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  // EM_SETRECTNP, which SetFlatRect uses for the insets, is handled only by multiline edit
  // controls, so every edit but a password one gets ES_MULTILINE. The alignment bits are
  // exclusive: setting one clears the other.
  if (FEditType != etPassword) params.Style |= ES_MULTILINE;
  if (FEditAlign == eaRight) params.Style = (params.Style & ~ES_CENTER) | ES_RIGHT;
  if (FEditAlign == eaCenter) params.Style = (params.Style & ~ES_RIGHT) | ES_CENTER;
}

void TLorEdit::CreateWnd() {
  // Each new window gets the text rectangle and, with FOleDropTarget, the drop registration again.
  TCustomEdit::CreateWnd();
  SetFlatRect(FFlat);
  if (FOleDropTarget) RegisterDropTarget();
}

void TLorEdit::SetFlatRect(bool flat) {
  if (!HandleAllocated()) return;
  int k = 0;   // Ctl3D is always on here
  TRect c = ClientRect();
  // Example: client 120 by 21 with no insets. Flat gives (4, 3, 116, 17); non-flat gives the full
  // (0, 0, 120, 21).
  TRect r = flat ? Rect(k + 4 + LeftTextInset, 3, c.Right - 4 - RightTextInset - k, c.Bottom - 4)
                 : Rect(k + LeftTextInset, 0, c.Right - RightTextInset - k, c.Bottom);
  // The host's default keeps a small margin; only a changed inset moves it.
  if (!flat && LeftTextInset == 0 && RightTextInset == 0) {
    // A null rectangle returns the edit to the control's default formatting rectangle.
    // EM_SETRECTNP does not redraw.
    SendMessage(Handle(), EM_SETRECTNP, 0, 0);
    return;
  }
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TLorEdit::SetFlat(bool v) {
  // While loading, only the field is stored. Init applies it later by flipping FFlat first, so the
  // equality check below does not stop it.
  if (ComponentState & csLoading) {
    FFlat = v;
    return;
  }
  if (v == FFlat) return;
  FFlat = v;
  if (v) {
    // Going flat keeps the current colour in NormalColor for going back. When FFlatParentColor is
    // set, it takes the parent's colour for both Color and FocusColor.
    TColor remembered = Color();
    if (FFlatParentColor && Parent()) {
      SetColor(Parent()->Color());
      FocusColor = Parent()->Color();
    } else {
      SetColor(NormalColor);
    }
    NormalColor = remembered;
    SetBorderStyle(bsNone);
    SetFlatRect(true);
  } else {
    SetColor(NormalColor);
    SetBorderStyle(SavedBorderStyle);
    SetFlatRect(false);
  }
  Invalidate();
}

void TLorEdit::Init() {
  // The colours and border style read here become the ones restored on blur, on enabling and on
  // leaving flat mode.
  NormalColor = Color();
  NormalFontColor = Font()->GetColor();
  SavedBorderStyle = BorderStyle();
  bool flat = FFlat;
  FFlat = !flat;
  SetFlat(flat);
  UpdateLabel();
  if (!Enabled()) {
    NormalColor = Color();
    SetColor(FDisabledColor);
  }
}

void TLorEdit::SetColorEx(TColor c) {
  SetColor(c);
  NormalColor = c;
}

// Colours switch only on a real change outside loading and design. Disabling saves the colour in
// NormalColor and shows FDisabledColor; enabling restores it.
void TLorEdit::SetEnabledEx(bool v) {
  bool was = Enabled();
  SetEnabled(v);
  if (!(ComponentState & (csLoading | csDesigning)) && was != v) {
    if (v) {
      SetColor(NormalColor);
    } else {
      NormalColor = Color();
      SetColor(FDisabledColor);
    }
    if (FEditLabel && !FLabelAlwaysEnabled) FEditLabel->SetEnabled(v);
  }
  // A one-pixel grow and shrink leaves the size as it was but runs the SetBounds override after
  // every call.
  SetBounds(Left(), Top(), Width() + 1, Height());
  SetBounds(Left(), Top(), Width() - 1, Height());
}

void TLorEdit::SetTransparent(bool v) {
  if (v == FTransparent) return;
  FTransparent = v;
  Invalidate();
}

// ---- painting -------------------------------------------------------------------

void TLorEdit::CNCtlColorEdit(TMessage& m) {
  TCustomEdit::CNCtlColorEdit(m);
  // Transparent mode lets the text draw without a background box over what WMEraseBkgnd painted.
  if (FTransparent) SetBkMode(reinterpret_cast<HDC>(m.WParam), TRANSPARENT);
}

// A disabled edit shows its own DisabledColor, not the platform's grey.
void TLorEdit::CNCtlColorStatic(TMessage& m) {
  TCustomEdit::CNCtlColorStatic(m);
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  SetBkColor(dc, ColorToRGB(Color()));
  if (FTransparent) SetBkMode(dc, TRANSPARENT);
}

void TLorEdit::WMEraseBkgnd(TMessage& m) {
  if (!FTransparent || !Parent()) {
    TCustomEdit::WMEraseBkgnd(m);
    return;
  }
  // The parent paints itself under the edit, into the edit's device context.
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  int saved = SaveDC(dc);
  // The origin shifts by the edit's position, so the parent's point (Left, Top) lands at the
  // edit's (0, 0). The parent thus paints just the part under the edit.
  OffsetViewportOrgEx(dc, -Left(), -Top(), nullptr);
  Parent()->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  Parent()->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  if (auto* w = dynamic_cast<TWinCtrl*>(Parent())) w->PaintCtrls(dc, nullptr);
  RestoreDC(dc, saved);
  // Result 1 reports the background as erased.
  m.Result = 1;
}

void TLorEdit::WMPaint(TMessage& m) {
  TCustomEdit::WMPaint(m);
  if (Border3D || FocusBorderColor != clNone || (!Enabled() && FDisabledBorder)) DrawBorder();
}

void TLorEdit::WMNCPaint(TMessage& m) {
  TCustomEdit::WMNCPaint(m);
  if (FocusBorderColor != clNone || (!Enabled() && FDisabledBorder)) DrawBorder();
}

void DrawEditBorder(HDC dc, const TRect& bounds, const TEditBorderLook& look) {
  // Cases are tried in order. At design time nothing is drawn. A disabled edit with DisabledBorder
  // gets a silver frame. Without a focus colour, an enabled edit gets either a sunken edge inside
  // a button-face frame or two rings in the parent's colour. With a focus colour, only a focused
  // edit gets a frame in it.
  if (look.Designing) return;
  TRect r = bounds;
  if (!look.Enabled && look.DisabledBorder) {   // the common controls count as themed here
    Frame(dc, r, clSilver);
    return;
  }
  if (look.FocusBorderColor == clNone) {
    if (!look.Enabled) return;
    if (look.Sunken) {
      DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
      Frame(dc, r, clBtnFace);
    } else {
      Frame(dc, r, look.ParentColor);
      Frame(dc, Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), look.ParentColor);
    }
    return;
  }
  if (look.Focused) Frame(dc, r, look.FocusBorderColor);
}

bool Is3DEditBorder(TWinControl* edit, bool mouseInControl, bool focusBorder, bool border3D) {
  // At design time the 3D look follows Enabled(). At run time it follows the mouse being over the
  // edit, or the edit being the screen's active control. Border3D turns it on regardless.
  bool on = (edit->ComponentState & csDesigning)
                ? edit->Enabled()
                : (mouseInControl || (Screen && Screen->ActiveControl() == edit));
  return (on && focusBorder) || border3D;
}

void TLorEdit::DrawBorder() {
  if (!HandleAllocated()) return;
  if (!Enabled() || FFlat || (FFocusBorder && MouseInControl) || Border3D || FocusBorderColor != clNone) {
    TWholeWindowDC dc(Handle());
    if (dc.DC()) DrawControlBorder(dc.DC());
  }
}

bool TLorEdit::Is3DBorderButton() { return Is3DEditBorder(this, MouseInControl, FFocusBorder, Border3D); }

void TLorEdit::DrawControlBorder(HDC dc) {
  TEditBorderLook look;
  look.Designing = ComponentState & csDesigning;
  look.Enabled = Enabled();
  look.DisabledBorder = FDisabledBorder;
  look.Focused = Focused();
  look.FocusBorderColor = FocusBorderColor;
  look.ParentColor = Parent() ? Parent()->Color() : clBtnFace;
  // The border is sunken only at run time, when enabled and without a focus colour.
  look.Sunken = !look.Designing && look.Enabled && FocusBorderColor == clNone && Is3DBorderButton();
  DrawEditBorder(dc, Rect(0, 0, Width(), Height()), look);
}

void TLorEdit::Paint() {
  TCustomEdit::Paint();
  TCanvasSaver guard(Canvas());
  PaintEdit();
}

void TLorEdit::PaintEdit() {
  TCanvas* c = Canvas();
  if (FFlat) {
    if (FFocusBorder) {
      DrawControlBorder(c->GetHandle());
    } else if (FFlatLineColor != clNone) {
      TRect r;
      SendMessage(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
      c->Pen->SetStyle(psSolid);
      c->Pen->SetWidth(1);
      c->Pen->SetColor(Enabled() ? FFlatLineColor : clGray);
      int w = ClientWidth(), h = ClientHeight();
      // With FSoftBorder a full rectangle is drawn around the text rectangle in FFlatLineColor, or
      // grey when disabled. Otherwise only an underline runs along the bottom row.
      if (FSoftBorder) {
        c->MoveTo(r.Left - 4 + LeftTextInset, h - 1);
        c->LineTo(w - 1, h - 1);
        c->LineTo(w - 1, r.Top - 3);
        c->LineTo(r.Left - 4 + LeftTextInset, r.Top - 3);
        c->LineTo(r.Left - 4 + LeftTextInset, h - 1);
      } else {
        c->MoveTo(r.Left - 2 + LeftTextInset, h - 1);
        c->LineTo(w - RightTextInset, h - 1);
      }
    }
  }
  // A negative DropCaretPos.X means there is no drop caret. Otherwise a one-pixel bar of
  // LineHeight in the font colour marks it.
  if (DropCaretPos.X >= 0) {
    c->Brush->SetStyle(bsSolid);
    c->Brush->SetColor(Font()->GetColor());
    TRect r = Rect(DropCaretPos.X, DropCaretPos.Y, DropCaretPos.X + 1, DropCaretPos.Y + LineHeight());
    c->FillRect(r);
  }
  // The prompt uses a fresh default font in grey at (2, 2), and shows only while the edit is empty
  // and unfocused.
  if (GetText().empty() && !Focused() && !FEmptyText.empty()) {
    TFont neutral;
    c->Font->Assign(&neutral);
    c->Font->SetColor(clGray);
    c->Brush->SetStyle(bsClear);
    c->TextOut(2, 2, FEmptyText);
  }
  if (!Focused() && FErrorMarkerLen > 0) DrawErrorLines(c, FErrorMarkerPos, FErrorMarkerLen);
}

void TLorEdit::DrawErrorLines(TCanvas* c, int pos, int len) {
  c->Pen->SetColor(clRed);
  c->Pen->SetWidth(2);
  c->Font->Assign(Font());
  // The marker sits just under a line height taken from "gh", so it runs below the descenders.
  int h = c->TextHeight("gh") - 1;
  int end = ValueEnd();
  // A range starting at or past ValueEnd starts 4 pixels right of the last character. One ending
  // past it stops 4 pixels right of the last character's position.
  TPoint start = pos < end ? PosFromChar(pos) : PosFromChar(end);
  if (pos >= end) start.X += 4;
  TPoint stop;
  if (pos + len - 1 < end - 1) {
    stop = PosFromChar(pos + len - 1);
  } else {
    stop = PosFromChar(std::max(end - 1, 0));
    stop.X += 4;
  }
  stop.Y = start.Y;
  // Each 3-pixel step alternates between h and h + 3 below the line top. Example: start 10, limit
  // 20 gives points 13, 16, 19, 22 in the loop, then one more at 25, so the zigzag spans 10 to 25.
  int x = start.X, step = 0;
  c->MoveTo(x, start.Y + h + 3);
  // Bounded by the client width: the marker never runs past what shows.
  int limit = std::min(stop.X, ClientWidth() + 6);
  while (x <= limit) {
    x += 3;
    c->LineTo(x, start.Y + h + (step % 2 == 0 ? 0 : 3));
    ++step;
  }
  x += 3;
  c->LineTo(x, start.Y + h + (step % 2 == 0 ? 0 : 3));
}

// ---- URL, mouse and hints -----------------------------------------------------

bool TLorEdit::TestURL() {
  AnsiString v = GetText();
  size_t at = v.find('@');
  return v.find("://") != AnsiString::npos || (at != AnsiString::npos && at > 0) ||
         LowerCase(v).rfind("www.", 0) == 0;
}

void TLorEdit::ApplyURL(bool on) {
  if (on) {
    // LabelFollowsFont is turned off so UpdateLabel stops copying the underlined, coloured font to
    // the label.
    LabelFollowsFont = false;
    Font()->SetStyle(Font()->GetStyle() | fsUnderline);
    Font()->SetColor(URLColor);
    URLApplied = true;
    SetCursor(crHandPoint);
  } else {
    Font()->SetStyle(Font()->GetStyle() & ~fsUnderline);
    Font()->SetColor(NormalFontColor);
    URLApplied = false;
    SetCursor(crIBeam);
  }
  Invalidate();
}

void TLorEdit::CMMouseEnter(TMessage& m) {
  TCustomEdit::CMMouseEnter(m);
  // AutoFocus takes the focus on hover only when the edit's form is the active window, or there is
  // no form, and the edit can take the focus.
  if (AutoFocus && !(ComponentState & csDesigning)) {
    TCustomForm* f = GetParentForm();
    if ((!f || (f->HandleAllocated() && GetActiveWindow() == f->Handle())) && CanFocus()) SetFocus();
  }
  // MouseInControl is set once per entry and draws the hover border. CMMouseLeave clears it and
  // repaints to remove the border.
  if (!MouseInControl && Enabled()) {
    MouseInControl = true;
    if (FFocusBorder) DrawBorder();
  }
  if (OnMouseEnter) OnMouseEnter(this);
}

void TLorEdit::CMMouseLeave(TMessage& m) {
  TCustomEdit::CMMouseLeave(m);
  if (MouseInControl && Enabled()) {
    MouseInControl = false;
    if (FFocusBorder) Invalidate();
  }
  if (OnMouseLeave) OnMouseLeave(this);
}

// A value wider than the edit is shown whole as the hint, over the edit.
void TLorEdit::CMHintShow(TMessage& m) {
  auto* info = reinterpret_cast<THintInfo*>(m.LParam);
  // The hint is placed over the edit's top-left corner, in screen coordinates.
  if (info && HintShowLargeText && HandleAllocated() && GetTextSize() > Width()) {
    info->HintStr = GetText();
    info->HintPos = Parent() ? Parent()->ClientToScreen(Point(Left(), Top())) : ClientToScreen(Point(0, 0));
  }
  TCustomEdit::CMHintShow(m);
}

void TLorEdit::CMFontChanged(TMessage& m) {
  // At design time or while loading, a label with ParentFont copies the edit's new font.
  // Afterwards the text rectangle is set again.
  if (((ComponentState & (csDesigning | csLoading))) && FEditLabel && FEditLabel->ParentFont())
    FEditLabel->Font()->Assign(Font());
  TCustomEdit::CMFontChanged(m);
  if (HandleAllocated()) SetFlatRect(FFlat);
}

void TLorEdit::WMCancelMode(TMessage& m) {
  TCustomEdit::WMCancelMode(m);
  // Cancel mode releases the popup's window, which closes it.
  if (FLookupPopup && FLookupPopup->Visible()) FLookupPopup->ReleaseHandle();
}

}  // namespace edit
