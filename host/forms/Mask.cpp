// The mask edit and the grid's inplace editor, with the grid operations that
// drive the editor.
#include "host/forms/Grids.h"

#include "host/forms/Mask.h"
#include "host/forms/Clipbrd.h"

#include <cctype>

namespace host {

// ---- TCustomMaskEdit -------------------------------------------------------------------

void TCustomMaskEdit::SetEditMask(const AnsiString& mask) {
  // What was typed goes over into the new mask: a masked text's input
  // characters in order, a plain text as SetText lays it.
  bool wasMasked = IsMasked();
  // before collects only input characters, literals left out and blanks read as spaces, so the new
  // mask lays them into its own literals.
  AnsiString before;
  AnsiString shown = TCustomEdit::GetText();
  if (wasMasked) {
    for (size_t i = 0; i < shown.size() && i < FMaskChars.size(); ++i)
      if (FMaskChars[i].Kind != 0) before.push_back(shown[i] == FBlank ? ' ' : shown[i]);
  } else {
    before = shown;
  }
  FEditMask = mask;
  FMaskChars.clear();
  // The defaults hold unless the mask carries the fields: literals saved in the text, '_' as the
  // blank.
  FSaveLiterals = true;
  FBlank = '_';
  std::string_view m = mask;
  // The fields after the mask: the save flag and the blank character.
  if (size_t semi = m.find(';'); semi != std::string_view::npos) {
    std::string_view rest = m.substr(semi + 1);
    m = m.substr(0, semi);
    size_t semi2 = rest.find(';');
    std::string_view save = rest.substr(0, semi2);
    if (!save.empty() && save[0] == '0') FSaveLiterals = false;
    if (semi2 != std::string_view::npos && semi2 + 1 < rest.size()) FBlank = rest[semi2 + 1];
  }
  // 1 upper-cases the input positions that follow, -1 lower-cases them, 0 keeps them as typed.
  int caseMode = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    char c = m[i];
    switch (c) {
      case '>': caseMode = 1; continue;
      // "<>" consumes both characters and goes back to no case change; a lone '<' lowers.
      case '<': caseMode = (i + 1 < m.size() && m[i + 1] == '>') ? (++i, 0) : -1; continue;
      case '!': continue;
      // The escaped character becomes a literal; a backslash at the very end adds nothing.
      case '\\':
        if (i + 1 < m.size()) FMaskChars.push_back({0, m[++i], 0});
        continue;
      // '_' in the mask stands for a literal space.
      case '_':
        FMaskChars.push_back({0, ' ', 0});
        continue;
      case '0': case '9': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '#':
        FMaskChars.push_back({c, 0, caseMode});
        continue;
      default:
        FMaskChars.push_back({0, c, 0});
    }
  }
  // When IsMasked answers false the edit keeps its text as it stands.
  if (!IsMasked()) return;
  // before holds no literals, so Formatted runs with saving off, otherwise every literal would
  // swallow one input character; SetEditText then takes the laid text as shown.
  if (wasMasked) {
    bool save = FSaveLiterals;
    FSaveLiterals = false;
    AnsiString laid = Formatted(before);
    FSaveLiterals = save;
    SetEditText(laid);
  } else {
    // A plain text goes through SetText, which lays it with the new mask's own save setting.
    SetText(before);
  }
}

bool TCustomMaskEdit::IsLiteral(int pos) const {
  return pos >= 0 && pos < static_cast<int>(FMaskChars.size()) && FMaskChars[static_cast<size_t>(pos)].Kind == 0;
}

// The first input position at or after pos; the mask's length when none is left.
int TCustomMaskEdit::NextInput(int pos) const {
  int n = static_cast<int>(FMaskChars.size());
  while (pos < n && IsLiteral(pos)) ++pos;
  return std::min(pos, n);
}

// An unmasked edit accepts anything and a position past the mask nothing; letter classes also take
// bytes from 0xC0 up, and 'C'/'c' take any byte from 32.
bool TCustomMaskEdit::MaskAccepts(int pos, char ch) const {
  if (!IsMasked()) return true;
  if (pos < 0 || pos >= static_cast<int>(FMaskChars.size())) return false;
  const TMaskChar& m = FMaskChars[static_cast<size_t>(pos)];
  unsigned char u = static_cast<unsigned char>(ch);
  switch (m.Kind) {
    case 0: return ch == m.Literal;
    case '0': case '9': return std::isdigit(u) != 0;
    case '#': return std::isdigit(u) || ch == '+' || ch == '-';
    case 'L': case 'l': return std::isalpha(u) || u >= 0xC0;
    case 'A': case 'a': return std::isalnum(u) || u >= 0xC0;
    default: return u >= 32;
  }
}

char TCustomMaskEdit::MaskCase(int pos, char ch) const {
  if (pos < 0 || pos >= static_cast<int>(FMaskChars.size())) return ch;
  int c = FMaskChars[static_cast<size_t>(pos)].Case;
  if (c > 0) return static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(ch)));
  if (c < 0) return static_cast<char>(AnsiLowerChar(static_cast<unsigned char>(ch)));
  return ch;
}

bool TCustomMaskEdit::MaskComplete(const AnsiString& editText) const {
  for (size_t i = 0; i < FMaskChars.size(); ++i) {
    char k = FMaskChars[i].Kind;
    // Only '0', 'L', 'A' and 'C' must be filled; '9', '#' and the lower-case kinds may stay blank.
    bool required = k == '0' || k == 'L' || k == 'A' || k == 'C';
    if (!required) continue;
    if (i >= editText.size() || editText[i] == FBlank || !MaskAccepts(static_cast<int>(i), editText[i]))
      return false;
  }
  return true;
}

// With saved literals the text has them too: mask "99/99" lays "12/34" as "12/34", the '/' in the
// text skipped. Without, "1234" gives the same, and "12" gives "12/__" with blank '_'.
AnsiString TCustomMaskEdit::Formatted(const AnsiString& text) const {
  AnsiString out;
  size_t next = 0;   // the next character of text to place
  for (size_t i = 0; i < FMaskChars.size(); ++i) {
    const TMaskChar& m = FMaskChars[i];
    if (m.Kind == 0) {
      out.push_back(m.Literal);
      if (FSaveLiterals) ++next;   // the text holds the literal here too
      continue;
    }
    char c = next < text.size() ? text[next] : ' ';
    ++next;
    int pos = static_cast<int>(i);
    // A missing, blank or refused character leaves the position blank; an accepted one gets its
    // position's case.
    out.push_back(c != ' ' && c != FBlank && MaskAccepts(pos, c) ? MaskCase(pos, c) : FBlank);
  }
  return out;
}

void TCustomMaskEdit::SetEditText(const AnsiString& s) {
  if (s == EditText()) return;
  // Emptied first, as in SetText, so the base setter does not skip the write.
  ReplaceRange(0, TextLength(), "");
  TCustomEdit::SetText(s);
}

// The unmasked form: with shown "12/_4", saved literals give "12/ 4" and unsaved ones "12 4".
AnsiString TCustomMaskEdit::GetText() const {
  AnsiString shown = TCustomEdit::GetText();
  if (!IsMasked()) return shown;
  AnsiString out;
  for (size_t i = 0; i < shown.size() && i < FMaskChars.size(); ++i) {
    if (FMaskChars[i].Kind == 0) {
      if (FSaveLiterals) out.push_back(shown[i]);
      continue;
    }
    out.push_back(shown[i] == FBlank ? ' ' : shown[i]);
  }
  return out;
}

void TCustomMaskEdit::SetText(const AnsiString& s) {
  if (!IsMasked()) {
    TCustomEdit::SetText(s);
    return;
  }
  AnsiString shown = Formatted(s);
  if (shown == TCustomEdit::GetText()) return;
  // The base compares with GetText, which answers the unmasked form; the
  // shown text is what it must hold.
  ReplaceRange(0, TextLength(), "");
  TCustomEdit::SetText(shown);
}

// Only input positions in [start, end) become blank; literals stay, start is raised to 0 and end
// cut to the text.
void TCustomMaskEdit::BlankRange(int start, int end) {
  AnsiString t = EditText();
  end = std::min(end, static_cast<int>(t.size()));
  for (int i = std::max(start, 0); i < end; ++i)
    if (!IsLiteral(i)) t[static_cast<size_t>(i)] = FBlank;
  ReplaceRange(0, TextLength(), t);
}

// Overwrite typing: the text's length never changes, and the caret lands on the next input
// position.
bool TCustomMaskEdit::TypeMasked(char ch) {
  int n = static_cast<int>(FMaskChars.size());
  int pos = SelStart();
  // A selection is blanked first, so a typed character replaces it.
  if (SelLength() > 0) BlankRange(pos, pos + SelLength());
  // Literals on the way are stepped over; typing a literal's own character
  // just steps past it.
  while (pos < n && IsLiteral(pos)) {
    if (FMaskChars[static_cast<size_t>(pos)].Literal == ch) {
      SetSelection(NextInput(pos + 1), NextInput(pos + 1));
      TextChanged();
      return true;
    }
    ++pos;
  }
  // A refused character only collapses the selection; the blanking above stays.
  if (pos >= n || !MaskAccepts(pos, ch)) {
    MessageBeep(0);
    if (SelLength() > 0) {
      SetSelection(SelStart(), SelStart());
      TextChanged();
    }
    return false;
  }
  ReplaceRange(pos, pos + 1, AnsiString(1, MaskCase(pos, ch)));
  FModified = true;
  int next = NextInput(pos + 1);
  FAnchor = FCaret = next;
  TextChanged();
  return true;
}

void TCustomMaskEdit::KeyPress(char& key) {
  if (!IsMasked()) {
    TCustomEdit::KeyPress(key);
    return;
  }
  // Only OnKeyPress runs here; the plain edit's typing is bypassed, and a handler that sets key to
  // 0 stops the key.
  TCustomControl::KeyPress(key);   // OnKeyPress; the edit's own typing is ours
  unsigned char k = static_cast<unsigned char>(key);
  if (k == 0) return;
  // Backspace blanks the selection, or else the nearest input position before the caret, literals
  // stepped over; a read-only edit still swallows the key.
  if (k == 8) {
    if (!ReadOnly()) {
      int start = SelStart(), len = SelLength();
      if (len > 0) {
        BlankRange(start, start + len);
        FAnchor = FCaret = start;
      } else {
        int p = start - 1;
        while (p >= 0 && IsLiteral(p)) --p;
        if (p >= 0) {
          BlankRange(p, p + 1);
          FAnchor = FCaret = p;
        }
      }
      FModified = true;
      TextChanged();
    }
    key = 0;
    return;
  }
  if (k < 32 || k == 127) {
    // Ctrl+A, C, V, X and Z as the plain edit has them.
    TCustomEdit::KeyPress(key);
    return;
  }
  if (!ReadOnly()) TypeMasked(key);
  key = 0;
}

// Delete without Shift blanks in place instead of removing, so later characters keep their
// positions; OnKeyDown runs first and may cancel it.
void TCustomMaskEdit::KeyDown(WORD& key, TShiftState shift) {
  if (IsMasked() && key == VK_DELETE && !(shift & ssShift) && !ReadOnly()) {
    TCustomControl::KeyDown(key, shift);
    if (key == 0) return;
    int start = SelStart(), len = SelLength();
    if (len > 0) BlankRange(start, start + len);
    else BlankRange(NextInput(start), NextInput(start) + 1);
    FAnchor = FCaret = start;
    FModified = true;
    TextChanged();
    key = 0;
    return;
  }
  TCustomEdit::KeyDown(key, shift);
}

void TCustomMaskEdit::WMPaste(TMessage& m) {
  if (!IsMasked()) {
    TCustomEdit::WMPaste(m);
    return;
  }
  if (ReadOnly()) return;
  AnsiString t = Clipboard()->AsText();
  // Each character is typed in turn; the first one the mask refuses ends it.
  for (char c : t) {
    // Only the first line of the clipboard is pasted.
    if (c == '\r' || c == '\n') break;
    if (!TypeMasked(c)) break;
  }
}

void TCustomMaskEdit::WMCut(TMessage& m) {
  if (!IsMasked()) {
    TCustomEdit::WMCut(m);
    return;
  }
  // An edit with a password character does not cut.
  if (ReadOnly() || PasswordChar()) return;
  CopyToClipboard();
  int start = SelStart();
  BlankRange(start, start + SelLength());
  FAnchor = FCaret = start;
  FModified = true;
  TextChanged();
}

// Only a masked, modified text that Validate refuses throws; focus goes back to the edit first.
void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked() || !Modified() || Validate()) return;
  MessageBeep(0);
  if (CanFocus()) SetFocus();
  throw EDBEditError("Invalid input value");
}

void TCustomMaskEdit::DoExit() {
  // Validation runs before the base exit, so a throw stops the exit there.
  ValidateEdit();
  TCustomEdit::DoExit();
}

// ---- TInplaceEdit ------------------------------------------------------------------------

void TInplaceEdit::Create() {
  // The editor has no tab stop and no border and stays hidden until the grid places it.
  TCustomMaskEdit::Create();
  SetTabStop(false);
  SetBorderStyle(bsNone);
  SetParentColor(false);
  Hide();
}

// An empty rectangle (a cell out of view) hides the editor; focus follows only when the grid has
// it.
void TInplaceEdit::Move(const TRect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0) {
    Hide();
    return;
  }
  SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  BoundsChanged();
  Show();
  if (FGrid && FGrid->Focused()) SetFocus();
}

// As Move, but without showing or focusing: a hidden editor stays hidden.
void TInplaceEdit::UpdateLoc(const TRect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0) {
    Hide();
    return;
  }
  SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  BoundsChanged();
}

void TInplaceEdit::UpdateContents() {
  if (!FGrid) return;
  int c = FGrid->Col(), r = FGrid->Row();
  // The mask is set before the text, so the text is laid with the cell's mask; Modified is cleared
  // so UpdateText writes back only what the user changes.
  SetEditMask(FGrid->GetEditMask(c, r));
  SetText(FGrid->GetEditText(c, r));
  SetMaxLength(FGrid->GetEditLimit());
  SetModified(false);
  SelectAll();
}

void TInplaceEdit::Deselect() { SetSelLength(0); }

void TInplaceEdit::KeyDown(WORD& key, TShiftState shift) {
  if (FGrid) {
    // Keys that leave the cell go to the grid.
    bool toGrid = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
                  (key == VK_TAB && (FGrid->Options() & goTabs));
    if (toGrid) {
      FGrid->KeyDown(key, shift);
      return;
    }
  }
  TCustomMaskEdit::KeyDown(key, shift);
}

void TInplaceEdit::KeyPress(char& key) {
  if (FGrid && (key == 13 || key == 27)) {
    // Escape clears Modified, so HideEditor writes nothing back and the cell keeps its text; Enter
    // keeps the edit.
    if (key == 27) SetModified(false);
    FGrid->HideEditor();
    key = 0;
    return;
  }
  // A grid that refuses changes swallows every other character, Backspace included.
  if (FGrid && !FGrid->CanEditModify()) {
    key = 0;
    return;
  }
  TCustomMaskEdit::KeyPress(key);
}

void TInplaceEdit::WMGetDlgCode(TMessage& m) {
  TCustomMaskEdit::WMGetDlgCode(m);
  m.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (FGrid && (FGrid->Options() & goTabs)) m.Result |= DLGC_WANTTAB;
}

void TInplaceEdit::DoExit() {
  TCustomMaskEdit::DoExit();
  // Validation above may throw, which leaves the editor shown.
  if (FGrid && !(FGrid->Options() & goAlwaysShowEditor)) FGrid->HideEditor();
}

// ---- the grid's side -------------------------------------------------------------------------

TInplaceEdit* TCustomGrid::CreateEditor() { return New<TInplaceEdit>(this); }
void TCustomGrid::TopLeftChanged() {
  // Keeps the editor on its cell after scrolling; UpdateLoc hides it when the cell left the view.
  if (FEditorMode && FInplaceEdit) FInplaceEdit->UpdateLoc(CellRect(FCurrent.X, FCurrent.Y));
}
// ---- the inplace editor -----------------------------------------------------------------------

void TCustomGrid::SetEditorMode(bool v) {
  if (!v) {
    HideEditor();
    return;
  }
  if (FEditorMode && FInplaceEdit && FInplaceEdit->Visible()) return;
  FEditorMode = true;
  if (CanEditShow()) ShowEditor();
  else FEditorMode = (FOptions & goAlwaysShowEditor) != 0;
}

void TCustomGrid::ShowEditor() {
  // Editor mode is set even when CanEditShow refuses, so the editor can show later.
  FEditorMode = true;
  if (!CanEditShow()) return;
  // The editor is made once, parented to the grid, and reused for every cell.
  if (!FInplaceEdit) {
    FInplaceEdit = CreateEditor();
    FInplaceEdit->SetGrid(this);
    FInplaceEdit->SetParent(this);
  }
  UpdateEdit();
  FInplaceEdit->Move(CellRect(FCurrent.X, FCurrent.Y));
  if (Focused() || FInplaceEdit->Focused()) FInplaceEdit->SetFocus();
}

void TCustomGrid::ShowEditorChar(char ch) {
  if (!(FOptions & goEditing)) return;
  ShowEditor();
  if (FInplaceEdit && FInplaceEdit->Visible()) {
    // The character is typed over the whole text, so that whatever the
    // editor does with a typed character (filters, masks) applies to the
    // first one as well.
    FInplaceEdit->SelectAll();
    FInplaceEdit->Perform(WM_CHAR, static_cast<unsigned char>(ch), 0);
    // Marked modified, so the edit is written back even when it equals the cell's text.
    FInplaceEdit->SetModified(true);
  }
}

void TCustomGrid::HideEditor() {
  if (!FEditorMode && !(FInplaceEdit && FInplaceEdit->Visible())) return;
  // An editor whose cell scrolled out of view is hidden but still holds
  // the edit: its text goes back all the same.
  if (FInplaceEdit && FEditorMode && !FInplaceEdit->Visible()) UpdateText();
  if (FInplaceEdit && FInplaceEdit->Visible()) {
    UpdateText();
    bool hadFocus = FInplaceEdit->Focused();
    FInplaceEdit->Hide();
    if (hadFocus && CanFocus()) SetFocus();
  }
  // Editor mode outlives hiding only when goAlwaysShowEditor and goEditing are both set.
  FEditorMode = (FOptions & goAlwaysShowEditor) && (FOptions & goEditing);
}

void TCustomGrid::UpdateEdit() {
  if (!FInplaceEdit || !FEditorMode) return;
  if (!CanEditShow()) {
    if (FInplaceEdit->Visible()) FInplaceEdit->Hide();
    return;
  }
  // UpdateContents replaces the editor's text with the cell's, so an unsaved edit is lost unless
  // UpdateText ran before.
  FInplaceEdit->UpdateContents();
  FInplaceEdit->Move(CellRect(FCurrent.X, FCurrent.Y));
}

void TCustomGrid::UpdateText() {
  if (FInplaceEdit && (FInplaceEdit->Visible() || FEditorMode) && FInplaceEdit->Modified()) {
    // Written once: a later call must not carry the text to another cell.
    FInplaceEdit->SetModified(false);
    // The text goes to FCurrent, so this must run before the current cell moves.
    SetEditText(FCurrent.X, FCurrent.Y, FInplaceEdit->Text());
  }
}

void TCustomGrid::InvalidateEditor() {
  if (FInplaceEdit && FInplaceEdit->Visible()) FInplaceEdit->UpdateLoc(CellRect(FCurrent.X, FCurrent.Y));
}


}  // namespace host

