// The mask edit and the grid's inplace editor, with the grid operations that
// drive the editor.
#include "host/forms/Grids.h"

#include "host/forms/Mask.h"

#include <cctype>

namespace host {

// ---- TCustomMaskEdit -------------------------------------------------------------------

void TCustomMaskEdit::SetEditMask(const AnsiString& mask) {
  FEditMask = mask;
  FMaskChars.clear();
  // Only the first field is the mask; the others (keep literals, blank
  // character) are accepted and ignored.
  std::string_view m = mask;
  if (size_t semi = m.find(';'); semi != std::string_view::npos) m = m.substr(0, semi);
  int caseMode = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    char c = m[i];
    switch (c) {
      case '>': caseMode = 1; continue;
      case '<': caseMode = (i + 1 < m.size() && m[i + 1] == '>') ? (++i, 0) : -1; continue;
      case '!': continue;
      case '\\':
        if (i + 1 < m.size()) FMaskChars.push_back({0, m[++i], 0});
        continue;
      case '0': case '9': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '#':
        FMaskChars.push_back({c, 0, caseMode});
        continue;
      default:
        FMaskChars.push_back({0, c, 0});
    }
  }
}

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

bool TCustomMaskEdit::MaskComplete(const AnsiString& text) const {
  for (size_t i = 0; i < FMaskChars.size(); ++i) {
    char k = FMaskChars[i].Kind;
    bool required = k == '0' || k == 'L' || k == 'A' || k == 'C';
    if (required && (i >= text.size() || !MaskAccepts(static_cast<int>(i), text[i]))) return false;
  }
  return true;
}

void TCustomMaskEdit::KeyPress(char& key) {
  TCustomEdit::KeyPress(key);
  if (!IsMasked() || static_cast<unsigned char>(key) < 32) return;
  int pos = SelStart();
  // Literals are typed over: step past them to the next input position.
  AnsiString t = Text();
  while (pos < static_cast<int>(FMaskChars.size()) && FMaskChars[static_cast<size_t>(pos)].Kind == 0 &&
         key != FMaskChars[static_cast<size_t>(pos)].Literal) {
    if (pos >= static_cast<int>(t.size())) t += FMaskChars[static_cast<size_t>(pos)].Literal;
    ++pos;
  }
  if (!MaskAccepts(pos, key)) {
    key = 0;
    return;
  }
  key = MaskCase(pos, key);
  if (t != Text()) {
    SetText(t);
    SetSelStart(pos);
  }
}

// ---- TInplaceEdit ------------------------------------------------------------------------

void TInplaceEdit::Create() {
  TCustomMaskEdit::Create();
  SetTabStop(false);
  SetBorderStyle(bsNone);
  SetParentColor(false);
  Hide();
}

void TInplaceEdit::Move(const TRect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0) {
    Hide();
    return;
  }
  SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  Show();
  if (FGrid && FGrid->Focused()) SetFocus();
}

void TInplaceEdit::UpdateLoc(const TRect& rect) {
  if (rect.Width() <= 0 || rect.Height() <= 0) {
    Hide();
    return;
  }
  SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
}

void TInplaceEdit::UpdateContents() {
  if (!FGrid) return;
  int c = FGrid->Col(), r = FGrid->Row();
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
    if (key == 27) SetModified(false);
    FGrid->HideEditor();
    key = 0;
    return;
  }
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
  if (FGrid && !(FGrid->Options() & goAlwaysShowEditor)) FGrid->HideEditor();
}

// ---- the grid's side -------------------------------------------------------------------------

TInplaceEdit* TCustomGrid::CreateEditor() { return New<TInplaceEdit>(this); }
void TCustomGrid::TopLeftChanged() {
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
  FEditorMode = true;
  if (!CanEditShow()) return;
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
    FInplaceEdit->SetText(AnsiString(1, ch));
    FInplaceEdit->SetSelStart(1);
    FInplaceEdit->SetModified(true);
  }
}

void TCustomGrid::HideEditor() {
  if (!FEditorMode && !(FInplaceEdit && FInplaceEdit->Visible())) return;
  if (FInplaceEdit && FInplaceEdit->Visible()) {
    UpdateText();
    bool hadFocus = FInplaceEdit->Focused();
    FInplaceEdit->Hide();
    if (hadFocus && CanFocus()) SetFocus();
  }
  FEditorMode = (FOptions & goAlwaysShowEditor) && (FOptions & goEditing);
}

void TCustomGrid::UpdateEdit() {
  if (!FInplaceEdit || !FEditorMode) return;
  if (!CanEditShow()) {
    if (FInplaceEdit->Visible()) FInplaceEdit->Hide();
    return;
  }
  FInplaceEdit->UpdateContents();
  FInplaceEdit->Move(CellRect(FCurrent.X, FCurrent.Y));
}

void TCustomGrid::UpdateText() {
  if (FInplaceEdit && FInplaceEdit->Visible() && FInplaceEdit->Modified())
    SetEditText(FCurrent.X, FCurrent.Y, FInplaceEdit->Text());
}

void TCustomGrid::InvalidateEditor() {
  if (FInplaceEdit && FInplaceEdit->Visible()) FInplaceEdit->UpdateLoc(CellRect(FCurrent.X, FCurrent.Y));
}


}  // namespace host

