// The drop-down edit's keyboard, mouse and wheel: what opens and closes the
// popup, and the entry points the grid's drop-down editors call.
#include "controls/dropdown/dorireruvuvovazer.h"
#include "host/win/display.h"

namespace dropdown {

using namespace host;

namespace {
bool AltHeld() { return (GetKeyState(VK_MENU) & 0x8000) != 0; }
}  // namespace

void TDorIreruvUvovAzer::KeyDown(WORD& Key, TShiftState Shift) {
  // The key as it came: the edit's own arrow handling may have used it up.
  WORD key = Key;
  TCustomMaskEdit::KeyDown(Key, Shift);
  // One toggle per key: WMKeyDown may have acted on this Alt+arrow already.
  if (((Shift & ssAlt) || AltHeld()) && (key == VK_UP || key == VK_DOWN) && !FAltToggled) {
    FAltToggled = true;
    ToggleDropDown();
  }
}

void TDorIreruvUvovAzer::KeyPress(char& Key) {
  TCustomMaskEdit::KeyPress(Key);
  if (Key == '\r') Key = 0;
}

void TDorIreruvUvovAzer::WMKeyDown(TMessage& m) {
  if (ComponentState & csDesigning) {
    TCustomMaskEdit::WMKeyDown(m);
    return;
  }
  FAltToggled = false;
  WORD key = static_cast<WORD>(m.WParam);
  // Escape that closes the popup is used up here: the form's key preview,
  // its Cancel button and the picker's own key handling would otherwise
  // take it as well and close a dialog or report a choice nobody made.
  if (key == VK_ESCAPE && FDroppedDown && !AltHeld()) {
    DoHideDropDown(true);
    edit::TypedEscapeUsedUp(m);
    return;
  }
  if (AltHeld() && (key == VK_UP || key == VK_DOWN)) {
    FAltToggled = true;
    ToggleDropDown();
  }
  auto popupKeys = [this](WORD k) {
    if (k == VK_RETURN) DoHideDropDown(false);
    else if (k == VK_ESCAPE) DoHideDropDown(true);
    else if (k == VK_F4) ToggleDropDown();
  };
  if (!FEditorEnabled && Enabled()) {
    if (!ReadOnly()) popupKeys(key);
    if (key == VK_RETURN || key == VK_ESCAPE) TCustomMaskEdit::WMKeyDown(m);
    FAltToggled = false;
    return;
  }
  bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  if (ctrl && (key == VK_TAB || key == VK_RETURN)) {
    TCustomMaskEdit::WMKeyDown(m);
    FAltToggled = false;
    return;
  }
  if (key == VK_RETURN && ReturnIsTab) {
    key = VK_TAB;
    m.WParam = VK_TAB;
    if (IsWindowVisible(Handle())) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  // The typed edit's prefix, suffix, Delete and Backspace rules; a key they
  // use up ends here.
  if (edit::TypedKeyRules(*this, m)) {
    FAltToggled = false;
    return;
  }
  TCustomMaskEdit::WMKeyDown(m);
  edit::TypedKeyDone(*this, key);
  popupKeys(key);
  FAltToggled = false;
}

void TDorIreruvUvovAzer::WMGetDlgCode(TMessage& m) {
  TCustomMaskEdit::WMGetDlgCode(m);
  m.Result = DLGC_WANTARROWS;
}

void TDorIreruvUvovAzer::CMWantSpecialKey(TMessage& m) {
  TCustomForm* form = GetParentForm();
  if (!form) return;
  if (!form->KeyPreview) {
    if (m.WParam == VK_ESCAPE && FCanUndo) {
      SelectAll();
      SetModified(false);
      // The Escape is used up here: its character must not reach the
      // filter, which would mark the value modified again.
      edit::TypedEscapeUsedUp(m);
      if (Parent()) {
        PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessage(Parent()->Handle(), WM_KEYUP, VK_ESCAPE, 0);
      }
    } else if (m.WParam == VK_RETURN && Parent() && Parent()->HandleAllocated() &&
               Parent()->Handle() == GetFocus()) {
      PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_RETURN, 0);
      PostMessage(Parent()->Handle(), WM_KEYUP, VK_RETURN, 0);
    }
  }
  TCustomMaskEdit::CMWantSpecialKey(m);
  if (m.WParam == VK_ESCAPE && FDroppedDown) m.Result = 1;
}

void TDorIreruvUvovAzer::WMSetFocus(TMessage& m) {
  if (IsLoading()) return;
  TCustomMaskEdit::WMSetFocus(m);
  if (FEditorEnabled) {
    if (AutoSelect)
      SelectAll();
    else if (FEditType == etFloat || FEditType == etMoney)
      SelectBeforeDecimal();
  } else {
    HideCaret(Handle());
    Invalidate();
  }
}

void TDorIreruvUvovAzer::WMLButtonDown(TMessage& m) {
  if (FEditorEnabled) {
    // The typed edit's rule: a press inside the selection waits for the
    // release (no drag starts from here, so the release places the caret).
    if (edit::TypedPressInSelection(*this, static_cast<short>(m.LParamLo()), static_cast<short>(m.LParamHi()))) {
      DragPending = true;
      return;
    }
    TCustomMaskEdit::WMLButtonDown(m);
    return;
  }
  TCustomMaskEdit::WMLButtonDown(m);
  MouseButtonDown(nullptr);
}

void TDorIreruvUvovAzer::WMLButtonUp(TMessage& m) {
  if (!FEditorEnabled || ReadOnly()) DrawBackGround();
  if (DragPending)
    SetSelStart(edit::TypedCharFromPos(*this, static_cast<short>(m.LParamLo()), static_cast<short>(m.LParamHi())));
  DragPending = false;
  TCustomMaskEdit::WMLButtonUp(m);
  edit::TypedClampSelection(*this);
}

bool TDorIreruvUvovAzer::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool r = TCustomMaskEdit::DoMouseWheel(shift, wheelDelta, mousePos);
  if (wheelDelta < 0)
    HandleMouseWheelDown();
  else
    HandleMouseWheelUp();
  return r;
}

}  // namespace dropdown
