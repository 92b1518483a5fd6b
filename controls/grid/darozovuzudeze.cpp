// The grid's default inplace editor (see darozovuzudeze.h).
#include "controls/grid/darozovuzudeze.h"

#include <algorithm>

#include "controls/common/texttype.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Guards.h"
#include "host/forms/Clipbrd.h"

namespace grid {

using namespace host;

namespace {

// Only these text-like editor types let Enter insert a line break under LineFeedOnEnter.
bool IsCasedType(TEditorType t) {
  return t == edNormal || t == edCapital || t == edMixedCase || t == edLowerCase || t == edUpperCase ||
         t == edValidChars;
}

// Only ASCII digits are accepted, whatever the locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

TDarOzovuzuDeze::TDarOzovuzuDeze(TComponent* owner) : TInplaceEdit(owner) {}

void TDarOzovuzuDeze::Create() {
  TInplaceEdit::Create();
  FAltBackspace = false;
}

TZidAdorezErav* TDarOzovuzuDeze::Grid() const { return dynamic_cast<TZidAdorezErav*>(FGrid); }

// True right-justifies the text; false left-justifies it.
void TDarOzovuzuDeze::SetVAlign(bool v) {
  FVAlign = v;
  SetTextAlignment(v ? taRightJustify : taLeftJustify);
}

// Filled with the change lock held, so that loading the cell fires no
// OnEditChange; then it takes the cell's look and tells the handler.
void TDarOzovuzuDeze::UpdateContents() {
  // Without a grid of this class, the base editor's behaviour runs unchanged.
  TZidAdorezErav* g = Grid();
  if (!g) {
    TInplaceEdit::UpdateContents();
    return;
  }
  // The lock stays set past the end of this method; WMSetFocus clears it, so OnEditChange is
  // silent until the editor takes the focus.
  g->FEditChangeLock = true;
  const bool pw = g->FCellEditorType == edPassword;
  // Only edPassword gets a password character; every other type clears it to 0.
  SetPasswordChar(pw ? g->FPasswordChar : 0);
  LengthLimit = static_cast<short>(g->GetEditLimit());
  bool wrap = g->WordWrap();
  // The cell may override the grid's word wrap setting.
  g->GetCellWordWrap(g->Col(), g->Row(), wrap);
  FWordWrap = wrap;
  FLookupAllowed = true;
  TInplaceEdit::UpdateContents();
  SetMaxLength(0);   // the limit is kept here, so that a paste can be judged whole
  TGridDrawState state = 0;
  TBrush brush;
  TFont font;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment hAlign = taLeftJustify;
  TVAlignment vAlign = vtaTop;
  bool ww = false;
  TCellGradientDirection dir = GradientVertical;
  // Only the resolved brush colour and font are used; the gradient colours, alignments and wrap
  // are discarded. A clNone brush keeps the editor's own colour.
  g->GetVisualProperties(g->Col(), g->Row(), state, false, false, true, &brush, colorTo, mirror, mirrorTo, &font,
                         hAlign, vAlign, ww, dir);
  if (brush.GetColor() != clNone) SetColor(brush.GetColor());
  Font()->Assign(&font);
  // The edited cell is recorded here so WMKillFocus selects and finishes this cell even after the
  // grid's Col and Row have moved.
  FEditCol = g->Col();
  FEditRow = g->Row();
  g->DoGetEditorProp(FEditCol, FEditRow, nullptr);
}

void TDarOzovuzuDeze::BoundsChanged() {
  TZidAdorezErav* g = Grid();
  if (!g) return;
  TRect r = g->CellRect(g->Col(), g->Row());
  // A cell of one pixel or less leaves the bounds alone. Otherwise the editor is one pixel
  // narrower and shorter than the cell.
  if (r.Width() <= 1 || r.Height() <= 1) return;
  SetBounds(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
}

void TDarOzovuzuDeze::Change() {
  TInplaceEdit::Change();
  TZidAdorezErav* g = Grid();
  if (g && !g->FEditChangeLock && g->OnEditChange) g->OnEditChange(g, g->Col(), g->Row(), Text());
}

// ---- typed characters ----------------------------------------------------------------------------

char TDarOzovuzuDeze::FilterChar(char ch, bool ctrl, bool& beep) {
  // The grid is not null-checked here; WMChar calls this only after checking it.
  TZidAdorezErav* g = Grid();
  beep = false;
  const unsigned char u = static_cast<unsigned char>(ch);
  // Backspace, tab, enter and escape count as control characters, so the numeric filters let them
  // through.
  const bool control = ch == 8 || ch == 9 || ch == 13 || ch == 27;
  const AnsiString t = Text();
  switch (g->FCellEditorType) {
    case edNumeric:
    case edPositiveNumeric:
      if (control || IsDigit(ch)) return ch;
      // A minus is allowed only for edNumeric, only with the caret at 0 and only when the text
      // holds none yet.
      if (ch == '-' && g->FCellEditorType == edNumeric && t.find('-') == AnsiString::npos && SelStart() == 0)
        return ch;
      beep = true;
      return 0;
    case edFloat: {
      const bool allowed = control || IsDigit(ch) || ch == ',' || ch == '-' || ch == '.';
      // A disallowed character passes when Ctrl is held; otherwise it is dropped without a beep.
      if (!allowed) return ctrl ? ch : 0;
      const AnsiString sel = SelText();
      // A second decimal separator is refused unless the selection holds the existing one, which
      // it would replace. Example: in "1.5" with ".5" selected, "." is accepted.
      if (ch == DecimalSeparator && t.find(DecimalSeparator) != AnsiString::npos &&
          sel.find(DecimalSeparator) == AnsiString::npos)
        return 0;
      // The thousand separator is always dropped in a float cell.
      if (ch == ThousandSeparator) return 0;
      // A minus is accepted at position 0 and only when no minus exists, unless the selection
      // contains the minus being replaced.
      if (ch == '-' && (SelStart() != 0 || t.find('-') != AnsiString::npos) && sel.find('-') == AnsiString::npos) {
        beep = true;
        return 0;
      }
      return ch;
    }
    case edCapital:
    case edUpperCase:
      // The single character is upper-cased with the locale-aware routine.
      return AnsiUpperCase(AnsiString(1, ch))[0];
    case edLowerCase:
      return AnsiLowerCase(AnsiString(1, ch))[0];
    case edValidChars: {
      if (ch == 8 || ch == 13) return ch;
      // A non-empty ValidChars string decides. An empty one falls back to the FValidCharSet
      // bitset, indexed by the unsigned character.
      const bool ok = g->ValidChars.empty() ? g->FValidCharSet.test(u) : g->ValidChars.find(ch) != AnsiString::npos;
      if (ok) return ch;
      beep = true;
      return 0;
    }
    default:
      // Every other type (edNormal, edMixedCase, edPassword and so on) passes characters
      // unchanged.
      return ch;
  }
}

void TDarOzovuzuDeze::WMChar(TMessage& m) {
  TZidAdorezErav* g = Grid();
  if (!g) {
    TInplaceEdit::WMChar(m);
    return;
  }
  char ch = static_cast<char>(m.WParam);
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // A '.' becomes the locale's decimal separator only with ExcelStyleDecimalSeparator on and bit
  // 22 of LParam set.
  if (g->ExcelStyleDecimalSeparator && ch == '.' && (m.LParam & (1 << 22))) ch = DecimalSeparator;
  const bool multiLine = g->WordWrap() || g->Multilinecells;
  // Ctrl+Enter arrives as character 10. It is swallowed unless AllowCtrlEnter is on and cells are
  // multi-line.
  if (ch == 10 && ctrl && !(g->Navigation()->AllowCtrlEnter && multiLine)) {
    m.Result = 1;
    return;
  }
  // At the length limit with no selection, new characters are dropped, while backspace, escape and
  // enter still pass. A selection would be replaced, so typing over it is allowed.
  if (LengthLimit > 0 && static_cast<int>(Text().size()) >= LengthLimit && SelLength() == 0 && ch != 8 &&
      ch != 27 && ch != 13)
    return;
  // With LineFeedOnEnter, Enter in a text-like editor inserts a CRLF instead of reaching the
  // filter.
  if (ch == 13 && g->Navigation()->LineFeedOnEnter && IsCasedType(g->FCellEditorType)) {
    SetSelText("\r\n");
    return;
  }
  bool beep = false;
  const char pass = FilterChar(ch, ctrl, beep);
  // A zero result means refused, and it beeps only when the filter asked.
  if (!pass) {
    if (beep) MessageBeep(0);
    return;
  }
  // The caret is taken before the insert so the mixed-case recasing can put it back one past.
  const int caret = SelStart();
  m.WParam = static_cast<unsigned char>(pass);
  TInplaceEdit::WMChar(m);
  // The base handler may hide the editor or hand it to another grid; nothing more is done then.
  if (!Visible() || Grid() != g) return;
  // Mixed case recases the whole text after each printable character. SetText moves the caret, so
  // it is restored.
  if (g->FCellEditorType == edMixedCase && static_cast<unsigned char>(pass) >= 32) {
    SetText(common::ShiftCase(Text()));
    SetSelStart(caret + 1);
  }
  // AdvanceAuto: once the text fills MaxEditLength with the caret at the end and no selection, a
  // simulated Enter through the grid moves on.
  if (g->Navigation()->AdvanceAuto && g->MaxEditLength() > 0 &&
      static_cast<int>(Text().size()) == g->MaxEditLength() && SelLength() == 0 &&
      SelStart() == static_cast<int>(Text().size())) {
    char enter = 13;
    g->KeyPress(enter);
  }
}

void TDarOzovuzuDeze::KeyPress(char& key) {
  TZidAdorezErav* g = Grid();
  // Enter with invalid text restores the grid's current cell text and eats the key instead of
  // ending the edit.
  if (g && key == 13 && !g->Navigation()->LineFeedOnEnter && !ValidateText(Text())) {
    SetText(g->GetCurrentCell());
    key = 0;
    return;
  }
  TInplaceEdit::KeyPress(key);
}

// ---- keys ------------------------------------------------------------------------------------------

bool TDarOzovuzuDeze::ValidateText(const AnsiString& text) {
  TZidAdorezErav* g = Grid();
  // Only a validation that ran settled on a value; one that did not (no
  // edit awaiting it) leaves the text as typed.
  const bool runs = g->FEditing && !g->FValidating;
  const bool valid = g->ValidateCell(text);
  // A validated text that differs from the typed one replaces it and marks the editor modified.
  if (runs && g->FValidatedText != text) {
    SetText(g->FValidatedText);
    SetModified(true);
  }
  return valid;
}

void TDarOzovuzuDeze::CaretAfterRefusal() {
  // After a refused validation, the text is selected whole (EditSelectAll) or the caret goes to
  // the end.
  if (Grid()->Navigation()->EditSelectAll) SelectAll();
  else SetSelStart(static_cast<int>(Text().size()));
}

void TDarOzovuzuDeze::WMKeyDown(TMessage& m) {
  TZidAdorezErav* g = Grid();
  if (!g) {
    TInplaceEdit::WMKeyDown(m);
    return;
  }
  // The grid sees each key-down before the editor acts on it.
  g->Edit_WMKeyDown(m);
  // The caret is taken before the base handler moves it; KeyUp compares the text length against it
  // for Right.
  FWMKeyDownSelStart = SelStart();
  const WORD key = static_cast<WORD>(m.WParam);
  const TShiftState shift = KeyDataToShiftState(m.LParam);
  const bool ctrl = shift & ssCtrl;
  TNavigation* nav = g->Navigation();
  if (key == VK_ESCAPE) {
    // Escape restores the text cached before the edit, marks it modified and hides the editor.
    SetText(g->FCellTextCache);
    SetModified(true);
    g->HideInplaceEdit();
    return;
  }
  const bool multiLine = g->WordWrap() || g->Multilinecells;
  // This is the same Ctrl+Enter rule as in WMChar.
  if (key == VK_RETURN && ctrl && !(nav->AllowCtrlEnter && multiLine)) {
    m.Result = 1;
    return;
  }
  const AnsiString t = Text();
  // The original text is saved before validating and put back after a refusal, so the next attempt
  // compares against the same original.
  const AnsiString o = g->FValidateOrigText;
  // Tab that validates leaves the editor: with goTabs the grid tabs to the next cell (backwards
  // with Shift); otherwise the Tab is posted to the grid window.
  if (key == VK_TAB && g->ShouldHandleTab()) {
    if (ValidateText(t)) {
      g->HideInplaceEdit();
      if (g->Options() & goTabs) g->TabEdit(shift & ssShift);
      else PostMessage(g->Handle(), WM_KEYDOWN, VK_TAB, 0);
    } else {
      CaretAfterRefusal();
      g->FValidateOrigText = o;
    }
    return;
  }
  const bool walkLeft = key == VK_LEFT && SelStart() == 0;
  const bool walkRight = key == VK_RIGHT && SelStart() == static_cast<int>(t.size());
  // Shift+Left at the start or Shift+Right at the end (with CursorWalkEditor) writes the text to
  // the cell, validates it and returns the focus to the grid.
  if ((walkLeft || walkRight) && (shift & ssShift) && nav->CursorWalkEditor) {
    {
      // FValidating is held true only while the cell is written.
      TScopedValue<bool> v(g->FValidating, true);
      g->SetCurrentCell(t);
    }
    if (ValidateText(t)) {
      g->HideInplaceEdit();
      if (g->CanFocus()) g->SetFocus();
    } else {
      CaretAfterRefusal();
      Invalidate();
      g->FValidateOrigText = o;
    }
    return;
  }
  bool leftVertically = false;
  // Up and Down also store and validate the text. On success they fall through to the base
  // handler, and the flag marks the move for the disjunct row selection below.
  if (key == VK_UP || key == VK_DOWN) {
    {
      TScopedValue<bool> v(g->FValidating, true);
      g->SetCurrentCell(t);
    }
    if (!ValidateText(t)) {
      CaretAfterRefusal();
      Invalidate();
      g->FValidateOrigText = o;
      return;
    }
    leftVertically = true;
  }
  // An Enter that ends the edit keeps the editor open when validation refuses.
  if (key == VK_RETURN && !nav->LineFeedOnEnter && !ctrl) {
    if (!ValidateText(t)) {
      CaretAfterRefusal();
      g->FValidateOrigText = o;
      return;
    }
  }
  // Home and End without modifiers only move the caret and are not passed to the base handler.
  if (key == VK_HOME && !(shift & (ssCtrl | ssShift))) {
    SetSelStart(0);
    return;
  }
  if (key == VK_END && !(shift & (ssCtrl | ssShift))) {
    SetSelStart(static_cast<int>(Text().size()));
    return;
  }
  // With LineFeedOnEnter, Ctrl+Enter is handed to the base KeyPress as a plain Enter.
  if (key == VK_RETURN && ctrl && nav->LineFeedOnEnter) {
    char enter = 13;
    TInplaceEdit::KeyPress(enter);
    return;
  }
  // The weak token expires if the grid is destroyed inside the base handler, and then the grid is
  // not touched again.
  std::weak_ptr<bool> alive = g->FAliveToken;
  TInplaceEdit::WMKeyDown(m);
  if (alive.expired()) return;
  // With disjunct row selection, a vertical move leaves only the new row selected.
  if (leftVertically && g->MouseActions()->GetDisjunctRowSelect()) {
    g->ClearRowSelect();
    g->SetRowSelect(g->Row(), true);
  }
}

void TDarOzovuzuDeze::KeyDown(WORD& key, TShiftState shift) {
  TZidAdorezErav* g = Grid();
  FKeyDownSelStart = SelStart();
  // Backspace and Delete turn completion off for this keystroke, so KeyUp does not refill the text
  // just removed.
  FLookupAllowed = !(key == VK_BACK || key == VK_DELETE);
  if (!g) {
    TInplaceEdit::KeyDown(key, shift);
    return;
  }
  // Enter in multi-line cells without AllowCtrlEnter clears FEditing before the grid sees the key.
  if (key == VK_RETURN && !g->Navigation()->AllowCtrlEnter && (g->WordWrap() || g->Multilinecells))
    g->FEditing = false;
  g->EditKeyDown(key, shift);
  // The grid may zero the key to consume it.
  if (key == 0) return;
  TInplaceEdit::KeyDown(key, shift);
}

void TDarOzovuzuDeze::KeyUp(WORD& key, TShiftState shift) {
  TZidAdorezErav* g = Grid();
  if (!g) {
    TInplaceEdit::KeyUp(key, shift);
    return;
  }
  TNavigation* nav = g->Navigation();
  const bool noShift = !(shift & (ssShift | ssCtrl | ssAlt));
  // Left released with the caret at 0, also at 0 on key-down, no selection and no modifiers: the
  // text is validated, the editor hidden and the edit moved one cell left, with the direction
  // forced to left-right and then restored.
  if (key == VK_LEFT && SelLength() == 0 && SelStart() == 0 && FKeyDownSelStart == 0 && noShift &&
      nav->CursorWalkEditor) {
    key = 0;
    ValidateText(Text());
    g->HideInplaceEdit();
    const TAdvanceDirection dir = nav->GetAdvanceDirection();
    nav->SetAdvanceDirection(adLeftRight);
    g->AdvanceEdit(g->Col(), g->Row(), true, true, false, false, true);
    nav->SetAdvanceDirection(dir);
    return;
  }
  // Right is judged against the caret taken in WMKeyDown: it walks only when the caret was already
  // at the end of the text.
  if (key == VK_RIGHT && SelLength() == 0 && static_cast<int>(Text().size()) == FWMKeyDownSelStart && noShift &&
      nav->CursorWalkEditor) {
    key = 0;
    ValidateText(Text());
    g->HideInplaceEdit();
    const TAdvanceDirection dir = nav->GetAdvanceDirection();
    nav->SetAdvanceDirection(adLeftRight);
    g->AdvanceEdit(g->Col(), g->Row(), true, true, true, false, true);
    nav->SetAdvanceDirection(dir);
    return;
  }
  // Other Left and Right key-ups are not passed on and do not trigger completion.
  if (key == VK_LEFT || key == VK_RIGHT) return;
  TInplaceEdit::KeyUp(key, shift);
  Complete();
}

void TDarOzovuzuDeze::WMKeyUp(TMessage& m) {
  TInplaceEdit::WMKeyUp(m);
  // A text starting with '=' turns cell select mode on; any other text turns it off.
  if (TZidAdorezErav* g = Grid()) g->SetCellSelectMode(!Text().empty() && Text()[0] == '=');
}

void TDarOzovuzuDeze::WMSysKeyDown(TMessage& m) {
  // While Alt+Backspace is held, WMKillFocus skips validating and hiding the editor.
  if (m.WParam == VK_BACK) FAltBackspace = true;
  TInplaceEdit::WMSysKeyDown(m);
}

void TDarOzovuzuDeze::WMSysKeyUp(TMessage& m) {
  if (m.WParam == VK_BACK) FAltBackspace = false;
  TInplaceEdit::WMSysKeyUp(m);
}

void TDarOzovuzuDeze::CMWantSpecialKey(TMessage& m) {
  TInplaceEdit::CMWantSpecialKey(m);
  TZidAdorezErav* g = Grid();
  // Tab is claimed as a special key whenever the grid handles tabs.
  if (g && (m.WParam & 0xFFFF) == VK_TAB && g->ShouldHandleTab()) m.Result = 1;
}

// Completion: the first lookup item that begins with the text up to the
// caret fills in the rest, selected, so that typing on replaces it.
void TDarOzovuzuDeze::Complete() {
  TZidAdorezErav* g = Grid();
  // Completion needs it allowed, no selection, Lookup on and at least one item. The grid is not
  // null-checked here.
  if (!FLookupAllowed || SelLength() != 0 || !g->Lookup || g->LookupItems()->Count() == 0) return;
  const AnsiString text = Text();
  // The prefix is the text up to the caret; an empty prefix completes nothing.
  AnsiString p = text.substr(0, static_cast<size_t>(SelStart()));
  if (p.empty()) return;
  if (!g->LookupCaseSensitive) p = AnsiUpperCase(p);
  for (int i = 0; i < g->LookupItems()->Count(); ++i) {
    AnsiString item = g->LookupItems()->Get(i);
    AnsiString cmp = g->LookupCaseSensitive ? item : AnsiUpperCase(item);
    if (cmp.compare(0, p.size(), p) != 0 || cmp.size() < p.size()) continue;
    // The typed prefix keeps its case, and the rest comes from the item. Example: "ap" with item
    // "Apple" gives "apple", with "ple" selected.
    AnsiString done = text.substr(0, p.size()) + item.substr(p.size());
    // The completed text is capped at 255 characters.
    if (done.size() > 255) done.resize(255);
    SetText(done);
    SetSelStart(static_cast<int>(p.size()));
    SetSelLength(static_cast<int>(done.size() - p.size()));
    return;
  }
}

// ---- focus -------------------------------------------------------------------------------------------

void TDarOzovuzuDeze::WMSetFocus(TMessage& m) {
  TInplaceEdit::WMSetFocus(m);
  // Each focus gain arms FFocusOpen, so DoneEditing fires once at the next loss of focus.
  FFocusOpen = true;
  TZidAdorezErav* g = Grid();
  if (!g) return;
  g->FEditChangeLock = false;
  // A masked editor under ImproveMaskSel, not placed at the mouse, selects just its first
  // character.
  if (IsMasked() && !g->FCaretAtMouse && g->Navigation()->ImproveMaskSel) {
    SetSelStart(0);
    SetSelLength(1);
    return;
  }
  // Without EditSelectAll, the caret goes to the end of the text.
  if (!g->Navigation()->EditSelectAll) SetSelStart(static_cast<int>(Text().size()));
  g->FCaretAtMouse = false;
}

// Losing the focus ends the edit exactly once.
void TDarOzovuzuDeze::WMKillFocus(TMessage& m) {
  TZidAdorezErav* g = Grid();
  if (!g) {
    TInplaceEdit::WMKillFocus(m);
    return;
  }
  std::weak_ptr<bool> alive = g->FAliveToken;
  g->FPendingChar = 0;
  // With LookupHistory, the text is added to the lookup items if it is not there yet.
  if (g->LookupHistory && g->LookupItems()->IndexOf(Text()) < 0) g->LookupItems()->Add(Text());
  g->SetCellSelectMode(false);
  TInplaceEdit::WMKillFocus(m);
  if (alive.expired()) return;
  // WParam is the window that receives the focus.
  const HWND to = reinterpret_cast<HWND>(m.WParam);
  if (!FAltBackspace) {
    // When the focus goes somewhere other than the grid: validate, hide, end the edit and select
    // the edited cell. If validation throws, the editor is hidden and the flags cleared before
    // rethrowing.
    if (to != g->Handle() && Visible()) {
      try {
        ValidateText(Text());
      } catch (...) {
        g->HideInplaceEdit();
        g->FEditing = false;
        g->FEditorShown = false;
        throw;
      }
      g->HideInplaceEdit();
      if (alive.expired()) return;
      g->FEditing = false;
      g->FEditorShown = false;
      g->SelectCell(FEditCol, FEditRow);
    }
  }
  if (alive.expired()) return;
  // If the change lock is still set, the editor text is reset to the grid's current cell.
  if (g->FEditChangeLock) SetText(g->GetCurrentCell());
  g->EditProgress(Text(), -1, -1);
  if (FFocusOpen) {
    FFocusOpen = false;
    g->DoneEditing(FEditCol, FEditRow);
  }
}

void TDarOzovuzuDeze::WMLButtonDblClk(TMessage& m) {
  TInplaceEdit::WMLButtonDblClk(m);
  TZidAdorezErav* g = Grid();
  // The handler gets the row first, then the column.
  if (g && g->OnDblClickCell) g->OnDblClickCell(g, g->Row(), g->Col());
}

// ---- clipboard (the grid's clipboard events get the editor as Sender) --------------------------------

void TDarOzovuzuDeze::WMCopy(TMessage& m) {
  TZidAdorezErav* g = Grid();
  bool allow = true;
  if (g && g->OnClipboardCopy) g->OnClipboardCopy(this, allow);
  if (allow) TInplaceEdit::WMCopy(m);
}

void TDarOzovuzuDeze::WMCut(TMessage& m) {
  TZidAdorezErav* g = Grid();
  bool allow = true;
  if (g && g->OnClipboardCut) g->OnClipboardCut(this, allow);
  if (allow) TInplaceEdit::WMCut(m);
}

void TDarOzovuzuDeze::WMPaste(TMessage& m) {
  (void)m;
  TZidAdorezErav* g = Grid();
  // Only text on the clipboard is pasted. Without a grid, nothing is pasted, since the base
  // handler is not called.
  if (!g || !Clipboard()->HasFormat(CF_TEXT)) return;
  AnsiString value = Clipboard()->AsText();
  bool allow = true;
  if (g->OnClipboardPaste) g->OnClipboardPaste(this, allow);
  // The before-paste handler may change the value and may veto the paste.
  if (allow && g->OnClipboardBeforePasteCell) g->OnClipboardBeforePasteCell(this, g->Col(), g->Row(), value, allow);
  if (!allow) return;
  // The whole clipboard text must fit the limit; a LengthLimit below 1 means no limit.
  const bool fits = [&](size_t n) { return LengthLimit < 1 || n <= static_cast<size_t>(LengthLimit); }(value.size());
  if (!fits) return;
  // A trailing CRLF is dropped only when it is the first CRLF in the value: "abc\r\n" becomes
  // "abc", and "a\r\nb\r\n" is kept whole.
  if (value.size() >= 2 && value.find("\r\n") == value.size() - 2) value.resize(value.size() - 2);
  const AnsiString text = Text();
  // The selection is clamped to the text, so substr cannot run past its end.
  const size_t ss = static_cast<size_t>(std::min<int>(SelStart(), static_cast<int>(text.size())));
  const size_t sl = static_cast<size_t>(std::min<int>(SelLength(), static_cast<int>(text.size() - ss)));
  AnsiString merged = text.substr(0, ss) + value + text.substr(ss + sl);
  if (LengthLimit >= 1 && merged.size() > static_cast<size_t>(LengthLimit)) return;
  bool take = true;
  // Numeric types judge the merged text as a whole, and case types convert it. edValidChars
  // requires every character to be in ValidChars; the bitset is not consulted here.
  switch (g->FCellEditorType) {
    case edNumeric:
    case edPositiveNumeric:
      take = common::IsType(merged) == common::atNumeric;
      break;
    case edFloat: {
      const common::TAutoType t = common::IsType(merged);
      take = t == common::atNumeric || t == common::atFloat;
      break;
    }
    case edMixedCase: merged = common::ShiftCase(merged); break;
    case edLowerCase: merged = AnsiLowerCase(merged); break;
    case edUpperCase: merged = AnsiUpperCase(merged); break;
    case edValidChars:
      take = std::all_of(merged.begin(), merged.end(),
                         [&](char c) { return g->ValidChars.find(c) != AnsiString::npos; });
      break;
    default: break;
  }
  if (!take) return;
  SetText(merged);
  SetModified(true);
  g->SetEditCell(merged);
  // The pasted text ends up selected when it replaced a selection; otherwise the caret goes just
  // past it.
  SetSelStart(static_cast<int>(ss));
  SetSelLength(static_cast<int>(value.size()));
  if (sl == 0) {
    SetSelStart(static_cast<int>(ss + value.size()));
  }
  if (g->OnClipboardAfterPasteCell) g->OnClipboardAfterPasteCell(this, g->Col(), g->Row(), merged);
}

}  // namespace grid
