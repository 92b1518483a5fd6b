/*
 * Builds message boxes as ordinary modal forms. ButtonsFor turns the MB_ type bits into captions
 * and answers. MessageBox measures the text, sizes a TMessageForm around it, lays out one
 * TBoxButton per answer and runs ShowModal. Clicking a button, by mouse or by key, writes its
 * answer into the form's modal result, which ends the modal loop. The box returns that answer, or
 * a close answer when it is closed without a button. ShowMessage and MessageDlg only turn their
 * arguments into MB_ flags and call MessageBox.
 */
#include "host/forms/Dialogs.h"

#include <algorithm>
#include <vector>

#include "host/forms/Graphics.h"
#include "host/forms/Guards.h"
#include "host/gdi/gdi.h"
#include "host/win/display.h"

namespace host {

namespace {

// The push button of our boxes: its window carries the answer as its
// control id, so a script can find and press it like a user.
class TBoxButton : public TCustomControl {
public:
  explicit TBoxButton(TComponent* owner) : TCustomControl(owner) { FTabStop = true; }
  TModalResult Result = mrNone;
  bool Default = false;
  bool Cancel = false;

protected:
  void CreateWnd() override {
    TCustomControl::CreateWnd();
    // The id is set after the base creates the window, because it belongs to the window and does
    // not exist before.
    if (FHandle) SetWindowLong(FHandle, GWL_ID, Result);
  }
  void Paint() override {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    // The pushed look shows only between MouseDown and MouseUp, while FPressed is set.
    UINT state = DFCS_BUTTONPUSH | (FPressed ? UINT(DFCS_PUSHED) : 0u);
    DrawFrameControl(c->GetHandle(), &r, DFC_BUTTON, state);
    // The default button keeps an extra frame even without focus, so the button that Enter presses
    // can be seen.
    if (Default || Focused()) {
      TRect f = ClientRect();
      c->Brush->SetColor(static_cast<TColor>(0x80000006));
      c->FrameRect(f);
    }
    c->Font->Assign(FFont);
    c->Brush->SetStyle(bsClear);
    TTextStyle ts;
    ts.Alignment = taCenter;
    ts.Layout = tlCenter;
    ts.SingleLine = true;
    // ShowPrefix draws the '&' of a caption such as "&Ja" as an underlined J. That is the same
    // letter CMDialogChar accepts.
    ts.ShowPrefix = true;
    c->TextRect(r, 0, 0, FText, ts);
    if (Focused()) {
      // The dotted focus rectangle is inset 4 pixels so it sits inside the button frame.
      TRect fr = Rect(4, 4, r.Right - 4, r.Bottom - 4);
      c->DrawFocusRect(fr);
    }
  }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    if (b == mbLeft) {
      // Focus is taken on the press, so later keys such as Space reach this button.
      if (CanFocus()) SetFocus();
      FPressed = true;
      Invalidate();
    }
    TCustomControl::MouseDown(b, s, x, y);
  }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override {
    FPressed = false;
    Invalidate();
    TCustomControl::MouseUp(b, s, x, y);
  }
  void Click() override {
    // The base Click runs first. Then the parent form's modal result is set, which ShowModal sees
    // on its next turn and closes the form.
    TCustomControl::Click();
    if (TCustomForm* f = GetParentForm()) f->SetModalResult(Result);
  }
  void KeyPress(char& key) override {
    if (key == ' ' || key == '\r') {
      // Zeroing the key keeps the same keystroke from being handled again after the click.
      key = 0;
      Click();
    }
  }
  // Tells dialog navigation that this is a push button and whether it is the default one.
  void WMGetDlgCode(TMessage& m) override { m.Result = DLGC_BUTTON | (Default ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON); }
  void CMDialogKey(TMessage& m) override {
    WORD k = static_cast<WORD>(m.WParam);
    // Enter presses only the default button, and Escape only the cancel button. A Result of 1
    // reports the key as taken, so no other handler acts on it.
    if ((k == VK_RETURN && Default) || (k == VK_ESCAPE && Cancel)) {
      Click();
      m.Result = 1;
    }
  }
  void CMDialogChar(TMessage& m) override {
    // Only the first '&' counts. For "&Nee" with the char 'n', 'N' is compared with 'N' and the
    // button clicks.
    size_t amp = FText.find('&');
    if (amp != AnsiString::npos && amp + 1 < FText.size() &&
        AnsiUpperChar(static_cast<unsigned char>(FText[amp + 1])) == AnsiUpperChar(static_cast<unsigned char>(m.WParam))) {
      Click();
      m.Result = 1;
    }
  }
  void CMFocusChanged(TMessage& m) override {
    (void)m;
    // Repaints so the focus frame and the focus rectangle follow focus.
    Invalidate();
  }

private:
  bool FPressed = false;
};

// A form whose PaintWindow draws Message inside TextRect and, when Icon is non-zero, a round icon
// in the square 12..44 on both axes. MessageBox fills in these fields before the form is shown.
class TMessageForm : public TForm {
public:
  explicit TMessageForm(TComponent* owner) : TForm(owner) {}
  AnsiString Message;
  UINT Icon = 0;
  TRect TextRect;
  void SetFirst(TWinControl* c) { FActiveControl = c; }

protected:
  void PaintWindow(HDC dc) override {
    TForm::PaintWindow(dc);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, FFont->GetHandle());
    SetTextColor(dc, ColorToRGB(FFont->GetColor()));
    TRect r = TextRect;
    // DT_NOPREFIX shows an '&' in the message as written. The wrap flags match the measuring call
    // in MessageBox, so the text fits TextRect.
    DrawTextA(dc, Message.c_str(), static_cast<int>(Message.size()), &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    if (Icon) DrawIcon(dc);
  }

private:
  void DrawIcon(HDC dc) {
    // MB_ICONSTOP draws red and MB_ICONEXCLAMATION amber. Any other icon value, such as question
    // or information, draws blue.
    COLORREF colour = Icon == MB_ICONSTOP ? RGB(200, 0, 0) : Icon == MB_ICONEXCLAMATION ? RGB(230, 180, 0) : RGB(0, 90, 200);
    HBRUSH b = CreateSolidBrush(colour);
    HGDIOBJ ob = SelectObject(dc, b);
    HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, 12, 12, 44, 44);
    // The old brush and pen are put back before the brush is deleted, so the deleted object is no
    // longer selected into the DC.
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(b);
    const char* mark = Icon == MB_ICONSTOP ? "X" : Icon == MB_ICONQUESTION ? "?" : Icon == MB_ICONEXCLAMATION ? "!" : "i";
    LOGFONTA lf;
    lf.lfHeight = -20;
    lf.lfWeight = FW_BOLD;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
    HFONT f = CreateFontIndirectA(&lf);
    HGDIOBJ of = SelectObject(dc, f);
    SetTextColor(dc, RGB(255, 255, 255));
    TRect r = Rect(12, 12, 44, 44);
    // The mark is a single character, centred in the same 32-pixel square as the circle.
    DrawTextA(dc, mark, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, of);
    DeleteObject(f);
  }
};

struct TButtonSpec {
  const char* Caption;
  int Result;
};

// Only the type bits choose the buttons. MB_OK and any type not listed give a single OK. The order
// is the left-to-right order on screen and the index that MB_DEFBUTTONn picks.
std::vector<TButtonSpec> ButtonsFor(UINT flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{"OK", IDOK}, {"Annuleren", IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{"&Afbreken", IDABORT}, {"&Opnieuw", IDRETRY}, {"&Negeren", IDIGNORE}};
    case MB_YESNOCANCEL: return {{"&Ja", IDYES}, {"&Nee", IDNO}, {"Annuleren", IDCANCEL}};
    case MB_YESNO: return {{"&Ja", IDYES}, {"&Nee", IDNO}};
    case MB_RETRYCANCEL: return {{"&Opnieuw", IDRETRY}, {"Annuleren", IDCANCEL}};
    default: return {{"OK", IDOK}};
  }
}

}  // namespace

int MessageBox(HWND owner, const AnsiString& text, const AnsiString& caption, UINT flags) {
  (void)owner;
  std::vector<TButtonSpec> specs = ButtonsFor(flags);
  // MB_DEFBUTTON2 gives 0x100 >> 8 = 1, the second button. The index is clamped to the last
  // button, so MB_YESNO | MB_DEFBUTTON3 picks index 1, "&Nee".
  int defIndex = std::min<int>(static_cast<int>((flags & MB_DEFMASK) >> 8), static_cast<int>(specs.size()) - 1);
  bool hasCancel = std::any_of(specs.begin(), specs.end(), [](const TButtonSpec& s) { return s.Result == IDCANCEL; });
  // Closing a box that has no Cancel: OK when it is the only button, else
  // nothing (the box stays until a button is pressed).
  int closeAnswer = hasCancel ? IDCANCEL : specs.size() == 1 ? specs[0].Result : 0;

  TMessageForm* form = New<TMessageForm>(nullptr);
  // This answer stands unless the modal loop reports a button.
  int result = closeAnswer ? closeAnswer : specs[static_cast<size_t>(defIndex)].Result;
  try {
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetCaption(caption);
    form->Message = text;
    form->Icon = flags & MB_ICONMASK;
    // The platform's 8 point face at its pixel size reads as a smudge on a
    // desktop here; the box speaks in the size of the tool's own texts.
    form->Font()->SetName("Arial");
    form->Font()->SetHeight(-16);
    // Measure the text: wrap at 520 pixels.
    TRect tr = Rect(0, 0, 520, 0);
    {
      // The text is measured with the font that PaintWindow later draws with, so the measured rect
      // matches the painted text.
      TMemoryDC dc(nullptr);
      dc.Select(form->Font()->GetHandle());
      DrawTextA(dc.DC(), text.c_str(), static_cast<int>(text.size()), &tr,
                DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    }
    // The text starts right of the icon (12..44 plus a 12-pixel gap) and is at least as tall as
    // the 32-pixel icon.
    int left = form->Icon ? 56 : 12;
    int textH = std::max(tr.Height(), form->Icon ? 32 : 0);
    const int bw = 88, bh = 30, gap = 8;
    int buttonsW = static_cast<int>(specs.size()) * bw + (static_cast<int>(specs.size()) - 1) * gap;
    // For example, three buttons take 3*88 + 2*8 = 280, so the client is at least 304 wide. A
    // short text with one button still gets 160.
    int cw = std::max(left + tr.Width() + 12, buttonsW + 24);
    cw = std::max(cw, 160);
    // Margins are 12 above the text, 16 between the text and the buttons, and 12 below the
    // buttons.
    int ch = 12 + textH + 16 + bh + 12;
    // The text is centred vertically beside the icon. A 16-pixel line with textH 32 starts at 12 +
    // 8 = 20.
    form->TextRect = Rect(left, 12 + (textH - tr.Height()) / 2, left + tr.Width() + 1, 12 + textH);
    form->SetClientSize(cw, ch);
    int x = (cw - buttonsW) / 2;
    for (size_t i = 0; i < specs.size(); ++i) {
      TBoxButton* b = New<TBoxButton>(form);
      b->Result = specs[i].Result;
      b->Default = static_cast<int>(i) == defIndex;
      // Default answers Enter and takes the first focus. Cancel answers Escape; in a single-button
      // box that button is the only one.
      b->Cancel = specs[i].Result == IDCANCEL || (specs.size() == 1);
      b->SetCaption(specs[i].Caption);
      b->SetBounds(x, ch - 12 - bh, bw, bh);
      b->SetParent(form);
      if (b->Default) form->SetFirst(b);
      x += bw + gap;
    }
    // Without a close answer, closing the window is refused. Close on a modal form sets mrCancel,
    // this OnCloseQuery turns that down, and ShowModal goes on unless its message loop has run
    // dry.
    if (closeAnswer == 0)
      form->OnCloseQuery = [form](TObject*, bool& can) { can = form->ModalResult() != mrCancel; };
    // The handle is made before DialogShown so the display is told about a real window.
    form->HandleNeeded();
    if (HasDisplay()) Display().DialogShown(form->Handle(), "MessageBox", caption, text, flags);
    TModalResult r = form->ShowModal();
    // Closed without a button (or never answered): the close answer, else
    // the default button.
    if (r == mrCancel && !hasCancel) result = closeAnswer ? closeAnswer : specs[static_cast<size_t>(defIndex)].Result;
    else if (r != mrNone) result = r;
  } catch (...) {
    // The form is freed on the error path too, before the exception goes on.
    Free(form);
    throw;
  }
  Free(form);
  return result;
}

void ShowMessage(const AnsiString& text) {
  // Without an Application the caption is empty.
  MessageBox(nullptr, text, Application ? Application->Title() : AnsiString(), MB_OK);
}

int MessageDlg(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) {
  (void)helpCtx;
  UINT flags = MB_OK;
  // Sets are tested from the largest down, so Yes+No+Cancel wins over Yes+No. mbAbort picks
  // Abort/Retry/Ignore whatever else is set. Sets that match no test, such as mbOK or mbIgnore
  // alone, keep a single OK.
  if ((buttons & mbYes) && (buttons & mbNo) && (buttons & mbCancel)) flags = MB_YESNOCANCEL;
  else if ((buttons & mbYes) && (buttons & mbNo)) flags = MB_YESNO;
  else if ((buttons & mbOK) && (buttons & mbCancel)) flags = MB_OKCANCEL;
  else if (buttons & mbAbort) flags = MB_ABORTRETRYIGNORE;
  else if ((buttons & mbRetry) && (buttons & mbCancel)) flags = MB_RETRYCANCEL;
  // Indexed by TMsgDlgType in enum order, so mtCustom gets no icon.
  static const UINT icons[] = {MB_ICONEXCLAMATION, MB_ICONSTOP, MB_ICONINFORMATION, MB_ICONQUESTION, 0};
  flags |= icons[type];
  static const char* captions[] = {"Waarschuwing", "Fout", "Informatie", "Bevestigen", ""};
  // mtCustom takes the application title when there is an Application. helpCtx is ignored, and the
  // MB_ answer id is returned as it comes.
  AnsiString caption = type == mtCustom && Application ? Application->Title() : AnsiString(captions[type]);
  return MessageBox(nullptr, text, caption, flags);
}

}  // namespace host
