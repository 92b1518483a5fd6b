// TLorEdit: focus entry and exit, the selection inside the value, the
// clipboard, the modified flag and the change notification.
#include <algorithm>

#include "controls/edit/loredit.h"
#include "host/forms/Clipbrd.h"
#include "host/forms/Forms.h"
#include "host/rtl/sysutils.h"

namespace edit {

using namespace host;

void TLorEdit::SetFontColorQuiet(TColor c) { Font()->SetColor(c); }

// Nothing changes while loading or when the edit is read-only. With ShowModified, the font takes
// ModifiedColor for true and NormalFontColor for false. FModified_ keeps the value so WMKillFocus
// can set it back after reformatting a number.
void TLorEdit::SetModified(bool v) {
  if ((ComponentState & csLoading) || ReadOnly()) return;
  if (ShowModified) SetFontColorQuiet(v ? ModifiedColor : NormalFontColor);
  TCustomEdit::SetModified(v);
  FModified_ = v;
}

void TLorEdit::WMSetFocus(TMessage& m) {
  if (ComponentState & csLoading) return;
  TCustomEdit::WMSetFocus(m);
  FocusText = GetText();
  if (FocusColor != clNone && DoValidate(GetText())) {
    SetColor(FocusColor);
    // The width ends where it began. Each call still runs this class's SetBounds, which re-places
    // the label and resets the flat text rectangle.
    SetBounds(Left(), Top(), Width() - 1, Height());
    SetBounds(Left(), Top(), Width() + 1, Height());
  }
  // NormalFontColor is captured here for WMKillFocus to restore, unless an error colour or
  // ShowModified owns the font. A value shown as a URL keeps its URL colour.
  if ((!FError || !ShowError) && !ShowModified) {
    NormalFontColor = Font()->GetColor();
    if (!(TestURL() && ShowURL) && FocusFontColor != clNone) SetFontColorQuiet(FocusFontColor);
  }
  if (AutoSelect) SelectAll();
  if (FocusLabel && FEditLabel) FEditLabel->Font()->SetStyle(FEditLabel->Font()->GetStyle() | fsBold);
  // AlignSwitching is true only while SetEditAlign runs below, so a focus message arriving inside
  // that call does not widen the edit a second time.
  if (FocusWidthInc > 0 && !AlignSwitching) SetBounds(Left(), Top(), Width() + FocusWidthInc, Height());
  SavedAlign = FEditAlign;
  if (FocusAlign != eaDefault && FocusAlign != FEditAlign) {
    AlignSwitching = true;
    SetEditAlign(FocusAlign);
    AlignSwitching = false;
  }
  // PaintEdit draws the empty-text prompt only while unfocused, so an empty edit with a prompt
  // repaints to drop it. A borderless edit first gets the flat text rectangle.
  if ((!FEmptyText.empty() && GetText().empty()) || FFocusBorder || FocusBorderColor != clNone) {
    if (BorderStyle() == bsNone) SetFlatRect(true);
    Invalidate();
  }
}

void TLorEdit::WMKillFocus(TMessage& m) {
  if (ComponentState & csLoading) return;
  if (IsDestroying()) {
    TCustomEdit::WMKillFocus(m);
    return;
  }
  // WParam is the window taking the focus. The popup stays up only when that window is the popup
  // itself, so moving into the list does not close it.
  if (FLookupPopup && FLookupPopup->Visible() &&
      !(FLookupPopup->HandleAllocated() && reinterpret_cast<HWND>(m.WParam) == FLookupPopup->Handle()))
    FLookupPopup->SetVisible(false);
  if (!FError && Color() != NormalColor) {
    SetColor(NormalColor);
    SetBounds(Left(), Top(), Width() - 1, Height());
    SetBounds(Left(), Top(), Width() + 1, Height());
  }
  if (!(FError && ShowError) && !ShowModified && !(TestURL() && ShowURL)) SetFontColorQuiet(NormalFontColor);
  if (FocusLabel && FEditLabel) FEditLabel->Font()->SetStyle(FEditLabel->Font()->GetStyle() & ~fsBold);
  AnsiString value = GetText();
  // The value is rewritten to FPrecision digits through SetFloat(GetFloat()). The modified flag
  // saved beforehand is then set back, so the rewrite alone does not decide it. An empty value is
  // rewritten only when AllowNumericNullValue is off.
  if (FPrecision > 0 && (FEditType == etFloat || FEditType == etMoney) && (!value.empty() || !AllowNumericNullValue)) {
    bool mod = FModified_;
    SetFloat(GetFloat());
    SetModified(mod);
  }
  if (GetText().empty() && !AllowNumericNullValue) {
    if (FEditType == etNumeric) SetText("0");
    else if (FEditType == etFloat || FEditType == etMoney) SetFloat(0);
  }
  if (!DoValidate(GetText())) m.Result = 0;
  TCustomEdit::WMKillFocus(m);
  if (FFocusBorder) Invalidate();
  if (!AlignSwitching) {
    if (FocusWidthInc > 0) SetBounds(Left(), Top(), Width() - FocusWidthInc, Height());
    if (FocusAlign != eaDefault && SavedAlign != FEditAlign) SetEditAlign(SavedAlign);
    if (GetText().empty() && !FEmptyText.empty()) Invalidate();
    AnsiString t = Trim(GetText());
    if (FLookup->Enabled && FLookup->History && !t.empty() && FLookup->DisplayList()->IndexOf(t) < 0) {
      // The value list follows the sorted display list, so the pairs hold.
      int at = FLookup->DisplayList()->Add(t);
      // An empty value is inserted only when the value list already reaches the new index.
      // Example: display "a","c" with values "1","3"; adding "b" gives at 1, the values become
      // "1","","3", and "c" keeps "3".
      if (FLookup->ValueList()->Count() > at) FLookup->ValueList()->Insert(at, "");
    }
    if (FocusBorderColor != clNone && HandleAllocated()) SendMessage(Handle(), WM_NCPAINT, 0, 0);
    if (FErrorMarkerLen > 0) Invalidate();
  }
}

void TLorEdit::SelectAll() {
  AnsiString value = GetText();
  int len = static_cast<int>(value.size());
  SetSelection(0, len);
  if ((!FPrefix.empty() && SelStart() < PrefixLen()) || !FSuffix.empty()) SetSelection(PrefixLen(), PrefixLen() + len);
  if (ShowURL) {
    for (const char* mark : {"://", "mailto:"}) {
      size_t p = value.find(mark);
      if (p != AnsiString::npos) {
        SetSelection(PrefixLen() + int(p + std::char_traits<char>::length(mark)), PrefixLen() + len);
        break;
      }
    }
  }
}

void TLorEdit::SelectBeforeDecimal() {
  size_t d = GetText().find(DecimalSeparator);
  // Without a separator the caret goes to the value's start. Example: "12.5" with "." puts it at
  // PrefixLen + 2 here and at PrefixLen + 3 in SelectAfterDecimal.
  SetSelStart(PrefixLen() + (d == AnsiString::npos ? 0 : int(d)));
}

void TLorEdit::SelectAfterDecimal() {
  size_t d = GetText().find(DecimalSeparator);
  SetSelStart(PrefixLen() + (d == AnsiString::npos ? 0 : int(d) + 1));
}

int TLorEdit::CharFromPos(TPoint p) {
  LRESULT r = SendMessage(Handle(), EM_CHARFROMPOS, 0, MakeLong(WORD(p.X), WORD(p.Y)));
  return LoWord(static_cast<DWORD>(r));
}

TPoint TLorEdit::PosFromChar(int index) {
  LRESULT r = SendMessage(Handle(), EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
  WORD x = LoWord(static_cast<DWORD>(r)), y = HiWord(static_cast<DWORD>(r));
  // Both words are 0xFFFF for an index past the last character. The position is then the previous
  // character's position plus that character's width in the edit's font, found by recursing one
  // character back. Empty text gives (0, 0).
  if (x == 0xFFFF || y == 0xFFFF) {
    if (WindowText().empty()) return Point(0, 0);
    TPoint prev = PosFromChar(index - 1);
    TCanvas* c = Canvas();
    c->Font->Assign(Font());
    return Point(prev.X + c->TextWidth(WindowText().substr(size_t(index - 1), 1)), prev.Y);
  }
  return Point(x, y);
}

int TLorEdit::GetTextSize() {
  TCanvas* c = Canvas();
  c->Font->Assign(Font());
  return c->TextWidth(GetText());
}

void TLorEdit::WMCopy(TMessage& m) {
  bool allow = true;
  // CuttingToClipboard is set only while WMCut runs, so a copy arriving during a cut does not
  // raise OnClipboardCopy again. The flag is cleared either way, and a handler can stop the copy
  // through allow.
  if (OnClipboardCopy && !CuttingToClipboard) OnClipboardCopy(this, SelText(), allow);
  CuttingToClipboard = false;
  if (allow) TCustomEdit::WMCopy(m);
}

void TLorEdit::WMCut(TMessage& m) {
  CuttingToClipboard = true;
  bool allow = true;
  if (OnClipboardCut) OnClipboardCut(this, SelText(), allow);
  if (allow) TCustomEdit::WMCut(m);
  CuttingToClipboard = false;
}

void TLorEdit::WMPaste(TMessage& m) {
  (void)m;
  TypedPaste(*this);
}

bool TLorEdit::TypedAllowPaste(const AnsiString& value) {
  bool allow = true;
  if (OnClipboardPaste) OnClipboardPaste(this, value, allow);
  return allow;
}

void TLorEdit::TypedPasteDone() {
  UpdateLookup();
  // A value filled up to its length moves on, as typing does: to the next control.
  if (TabOnFullLength && LengthLimit > 0 && int(GetText().size()) == LengthLimit)
    if (TCustomForm* f = GetParentForm()) f->SelectNext(this, true, true);
}

void TLorEdit::CNCommand(TMessage& m) {
  if (HiWord(static_cast<DWORD>(m.WParam)) == EN_CHANGE) {
    // Exactly one EN_CHANGE is swallowed, returning before the base handler so that change is not
    // passed on.
    if (SuppressChangeOnce) {
      SuppressChangeOnce = false;
      return;
    }
    if (FTransparent) Invalidate();
    if (ShowURL) {
      bool url = TestURL();
      if (url && !URLApplied) ApplyURL(true);
      else if (!url && URLApplied) ApplyURL(false);
    }
  }
  TCustomEdit::CNCommand(m);
}

void TLorEdit::WMLButtonDown(TMessage& m) {
  int x = static_cast<short>(m.LParamLo()), y = static_cast<short>(m.LParamHi());
  // A press inside the selection of a focused edit skips the base handler, so the selection stays.
  // DragPending tells WMLButtonUp to place the caret at the release point instead.
  if (SelLength() > 0 && Focused()) {
    int c = CharFromPos(Point(x, y));
    if (c >= SelStart() && c <= SelStart() + SelLength()) {
      DragPending = true;
      return;
    }
  }
  TCustomEdit::WMLButtonDown(m);
}

void TLorEdit::WMLButtonUp(TMessage& m) {
  int x = static_cast<short>(m.LParamLo()), y = static_cast<short>(m.LParamHi());
  if (DragPending) SetSelStart(CharFromPos(Point(x, y)));
  DragPending = false;
  TCustomEdit::WMLButtonUp(m);
  // OnURLClick can cancel by clearing show. Otherwise only http, https and mailto values reach
  // OpenURLHook, and the selection is left as the click made it.
  if (URLApplied && Focused() && ShowURL) {
    bool show = true;
    AnsiString url = GetText();
    if (OnURLClick) OnURLClick(this, url, show);
    if (show && OpenableURL(url) && OpenURLHook) OpenURLHook(url);
    return;
  }
  // Otherwise the selection is kept inside the value. A click into the prefix selects the value, a
  // caret past ValueEnd moves back to it, and a selection running past it is cut there.
  int end = ValueEnd();
  if (SelStart() < PrefixLen() && !FPrefix.empty()) SelectAll();
  else if (SelLength() == 0 && SelStart() > end) SetSelStart(end);
  else if (SelStart() + SelLength() > end) SetSelection(SelStart(), end);
}

}  // namespace edit
