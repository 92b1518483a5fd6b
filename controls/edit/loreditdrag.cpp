// TLorEdit's drag and drop: the drop target it registers, the drop caret,
// and dragging the selection out.
#include <algorithm>

#include "controls/edit/loredit.h"

namespace edit {

using namespace host;

// ---- registration --------------------------------------------------------------------------

void TLorEdit::SetOleDropTarget(bool v) {
  FOleDropTarget = v;
  if (ComponentState & csDesigning) return;
  if (v && HandleAllocated()) RegisterDropTarget();
  if (!v) RevokeDropTarget();
}

// A window made again (a type or alignment change recreates it) is
// registered again: the registration belonged to the window that went.
void TLorEdit::RegisterDropTarget() {
  if ((ComponentState & csDesigning) || !HandleAllocated()) return;
  if (DropTargetRegistered && FDropWnd == Handle()) return;
  RevokeDropTarget();
  auto* t = new TEditDropTarget(this);
  t->AddRef();
  if (RegisterDragDrop(Handle(), t) == S_OK) {
    FDropTarget = t;
    FDropWnd = Handle();
    DropTargetRegistered = true;
  } else {
    t->Release();
  }
}

void TLorEdit::RevokeDropTarget() {
  if (!DropTargetRegistered) return;
  if (IsWindow(FDropWnd)) RevokeDragDrop(FDropWnd);
  FDropWnd = nullptr;
  // The window may be gone already (its registration then went with it).
  static_cast<TEditDropTarget*>(FDropTarget)->LorEdit = nullptr;
  FDropTarget->Release();
  FDropTarget = nullptr;
  DropTargetRegistered = false;
}

// ---- the drop caret --------------------------------------------------------------------------

void TLorEdit::InvalidateCaret(TPoint p) {
  if (p.X < 0) return;
  InvalidateRect(Rect(p.X, p.Y, p.X + 1, p.Y + LineHeight()));
}

void TLorEdit::EraseCaret() {
  TPoint old = DropCaretPos;
  DropCaretPos = Point(-1, -1);
  InvalidateCaret(old);
}

namespace {
TPoint CursorIn(TLorEdit* e) {
  TPoint p;
  GetCursorPos(&p);
  return e->ScreenToClient(p);
}
}  // namespace

void TLorEdit::DrawCaretByCursor() {
  TPoint at = PosFromChar(CharFromPos(CursorIn(this)));
  if (at == DropCaretPos) return;
  InvalidateCaret(DropCaretPos);
  DropCaretPos = at;
  InvalidateCaret(at);
}

void TLorEdit::SetCaretByCursor() { SetSelStart(CharFromPos(CursorIn(this))); }

// ---- dropping --------------------------------------------------------------------------------

// Dropped text goes in as typing puts it: every character through the
// edit's own filter (its type, the length limit, a button edit's
// EditorEnabled), never into the prefix or the suffix, nothing into a
// read-only edit. A move inside the edit takes its drop point before the
// selection goes, so the text lands where the mouse is, and a move whose
// text does not all arrive gives the edit back as it was.
DWORD TLorEdit::DropTextAt(TPoint screenPt, const AnsiString& text, DWORD keyState) {
  if (ReadOnly() || !Enabled() || text.empty()) return DROPEFFECT_NONE;
  int at = CharFromPos(ScreenToClient(screenPt));
  int selStart = SelStart(), selLen = SelLength();
  if (IsDragSource && at >= selStart && at <= selStart + selLen) return DROPEFFECT_NONE;
  bool move = IsDragSource && !(keyState & MK_CONTROL);
  AnsiString before = WindowText();
  if (move) {
    if (at > selStart) at -= selLen;
    ReplaceRange(selStart, selStart + selLen, "");
    FAnchor = FCaret = selStart;
  }
  at = std::clamp(at, PrefixLen(), ValueEnd());
  EraseCaret();
  SetSelection(at, at);
  // Typing with Ctrl held lets any character into a numeric edit; the Ctrl
  // of a copying drop is not typing.
  BYTE keys[256], typing[256];
  GetKeyboardState(keys);
  std::copy(std::begin(keys), std::end(keys), std::begin(typing));
  for (int vk : {VK_CONTROL, VK_LCONTROL, VK_RCONTROL}) typing[vk] &= static_cast<BYTE>(~0x80);
  SetKeyboardState(typing);
  int refused = 0;
  for (char ch : text) {
    AnsiString was = WindowText();
    Perform(WM_CHAR, static_cast<unsigned char>(ch), 1);
    if (WindowText() == was) ++refused;
  }
  SetKeyboardState(keys);
  Invalidate();
  if (refused == 0) return ~DWORD(0);
  if (move) {
    // Part of our own text would be lost: the edit stays as it was.
    ReplaceRange(0, TextLength(), before);
    FAnchor = selStart;
    FCaret = selStart + selLen;
    TextChanged();
    return DROPEFFECT_NONE;
  }
  return refused == static_cast<int>(text.size()) ? DROPEFFECT_NONE : DROPEFFECT_COPY;
}

bool TEditDropTarget::DropText(TPoint pt, const AnsiString& text) {
  if (!LorEdit) return false;
  AnsiString line = text;
  if (size_t cr = line.find('\r'); cr != AnsiString::npos) line.resize(cr);
  if (size_t lf = line.find('\n'); lf != AnsiString::npos) line.resize(lf);
  DWORD limit = LorEdit->DropTextAt(pt, line, DropKeyState);
  LorEdit->EraseCaret();
  DropEffectLimit = limit;
  return limit != DROPEFFECT_NONE;
}

void TEditDropTarget::DragMouseMove(TPoint pt, bool& Allow) {
  TAEDropTarget::DragMouseMove(pt, Allow);
  if (!LorEdit) {
    Allow = false;
    return;
  }
  // A read-only or disabled edit shows at once that it takes nothing.
  if (LorEdit->ReadOnly() || !LorEdit->Enabled()) Allow = false;
  LorEdit->DrawCaretByCursor();
}

HRESULT TEditDropTarget::DragLeave() {
  if (LorEdit) LorEdit->EraseCaret();
  return S_OK;
}

// ---- dragging the selection out ----------------------------------------------------------

void TLorEdit::WMMouseMove(TMessage& m) {
  TCustomEdit::WMMouseMove(m);
  if (SelLength() > 0 && DragPending && OleDropSource) {
    AnsiString text = SelText();
    IsDragSource = true;
    DWORD effect = DROPEFFECT_NONE;
    HRESULT r = StartTextDoDragDrop(text, "", DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
    IsDragSource = false;
    // Only a move the target reported takes the text away; a copy, a refused
    // or a partial drop leaves it (the key state at the drop does not say
    // what the target did).
    if (r == DRAGDROP_S_DROP && effect == DROPEFFECT_MOVE) {
      ClearSelection();
      EraseCaret();
      Invalidate();
    }
    DragPending = false;
  }
}

}  // namespace edit
