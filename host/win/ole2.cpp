// Drag and drop: global memory, the bounded readers of dropped data, the
// registry of drop targets and the DoDragDrop loop.
#include "host/win/ole2.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "host/win/wininternal.h"

struct host::TGlobalBlock {
  std::vector<unsigned char> Bytes;
  int Locks = 0;
};

namespace host {

// ---- global memory ----------------------------------------------------------------

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  (void)flags;   // always zero-filled: a reader never sees stale bytes
  // A request larger than any drag carries is an arithmetic slip, not data.
  if (bytes > (std::size_t(1) << 30)) return nullptr;
  try {
    auto* b = new TGlobalBlock;
    b->Bytes.assign(bytes, 0);
    return b;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void* GlobalLock(HGLOBAL h) {
  if (!h) return nullptr;
  ++h->Locks;
  // A block of size 0 still answers a pointer one may not read through.
  return h->Bytes.empty() ? static_cast<void*>(h) : h->Bytes.data();
}

BOOL GlobalUnlock(HGLOBAL h) {
  if (!h || h->Locks == 0) return FALSE_;
  --h->Locks;
  return h->Locks > 0 ? TRUE_ : FALSE_;
}

std::size_t GlobalSize(HGLOBAL h) { return h ? h->Bytes.size() : 0; }

HGLOBAL GlobalFree(HGLOBAL h) {
  delete h;
  return nullptr;
}

HGLOBAL GlobalFromBytes(std::string_view bytes) {
  HGLOBAL h = GlobalAlloc(GHND, bytes.size());
  if (h && !bytes.empty()) std::memcpy(h->Bytes.data(), bytes.data(), bytes.size());
  return h;
}

std::string GlobalBytes(HGLOBAL h) {
  if (!h) return {};
  return std::string(h->Bytes.begin(), h->Bytes.end());
}

AnsiString GlobalText(HGLOBAL h) {
  if (!h) return {};
  const auto& b = h->Bytes;
  auto end = std::find(b.begin(), b.end(), 0);
  return AnsiString(b.begin(), end);
}

WideString GlobalWideText(HGLOBAL h) {
  if (!h) return {};
  const auto& b = h->Bytes;
  WideString w;
  for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
    char16_t c = static_cast<char16_t>(b[i] | (b[i + 1] << 8));
    if (c == 0) break;
    w.push_back(c);
  }
  return w;
}

namespace {
void PutDword(std::string& s, std::size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
DWORD GetDword(const std::vector<unsigned char>& b, std::size_t at) {
  return DWORD(b[at]) | (DWORD(b[at + 1]) << 8) | (DWORD(b[at + 2]) << 16) | (DWORD(b[at + 3]) << 24);
}
}  // namespace

HGLOBAL MakeDropFiles(const std::vector<AnsiString>& files, bool wide) {
  std::string block(kDropFilesHeaderSize, '\0');
  PutDword(block, 0, static_cast<DWORD>(kDropFilesHeaderSize));
  PutDword(block, 16, wide ? 1 : 0);
  for (const AnsiString& f : files) {
    if (f.empty()) continue;
    if (wide) {
      for (char16_t c : AnsiToWide(f)) {
        block.push_back(static_cast<char>(c & 0xFF));
        block.push_back(static_cast<char>(c >> 8));
      }
      block.append(2, '\0');
    } else {
      block += f;
      block.push_back('\0');
    }
  }
  block.append(wide ? 2 : 1, '\0');
  return GlobalFromBytes(block);
}

bool ReadDropFiles(HGLOBAL h, std::vector<AnsiString>& files) {
  files.clear();
  if (!h || h->Bytes.size() < kDropFilesHeaderSize) return false;
  const auto& b = h->Bytes;
  std::size_t at = GetDword(b, 0);
  bool wide = GetDword(b, 16) != 0;
  // The header says where the names begin; a block whose offset points
  // outside it (or into the header) holds no names we may read.
  if (at < kDropFilesHeaderSize || at > b.size()) return false;
  while (at < b.size()) {
    AnsiString name;
    if (wide) {
      WideString w;
      while (at + 1 < b.size()) {
        char16_t c = static_cast<char16_t>(b[at] | (b[at + 1] << 8));
        at += 2;
        if (c == 0) break;
        w.push_back(c);
      }
      if (at + 1 >= b.size() && w.empty()) break;
      name = WideToAnsi(w);
    } else {
      auto end = std::find(b.begin() + static_cast<std::ptrdiff_t>(at), b.end(), 0);
      name.assign(b.begin() + static_cast<std::ptrdiff_t>(at), end);
      at = static_cast<std::size_t>(end - b.begin()) + 1;
    }
    if (name.empty()) break;
    files.push_back(std::move(name));
  }
  return !files.empty();
}

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (!medium) return;
  if (medium->pUnkForRelease) medium->pUnkForRelease->Release();
  else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) GlobalFree(medium->hGlobal);
  *medium = STGMEDIUM{};
}

// ---- helpers for data objects ---------------------------------------------------------

void TMemoryDataObject::Put(UINT format, std::string bytes) {
  for (auto& [f, b] : FFormats)
    if (f == format) {
      b = std::move(bytes);
      return;
    }
  FFormats.emplace_back(format, std::move(bytes));
}

HRESULT TMemoryDataObject::QueryGetData(const FORMATETC* format) {
  if (!format || format->dwAspect != DVASPECT_CONTENT || !(format->tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
  for (auto& [f, b] : FFormats)
    if (f == format->cfFormat) return S_OK;
  return DV_E_FORMATETC;
}

HRESULT TMemoryDataObject::GetData(const FORMATETC* format, STGMEDIUM* medium) {
  if (!medium) return E_INVALIDARG;
  *medium = STGMEDIUM{};
  if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
  for (auto& [f, b] : FFormats)
    if (f == format->cfFormat) {
      HGLOBAL h = GlobalFromBytes(b);
      if (!h) return E_OUTOFMEMORY;
      medium->tymed = TYMED_HGLOBAL;
      medium->hGlobal = h;
      return S_OK;
    }
  return DV_E_FORMATETC;
}

HRESULT TMemoryDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  std::vector<FORMATETC> list;
  for (auto& [f, b] : FFormats) list.push_back(FORMATETC{f, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
  *out = new TFormatListEnumerator(std::move(list));
  (*out)->AddRef();
  return S_OK;
}

HRESULT TFormatListEnumerator::Next(ULONG celt, FORMATETC* rgelt, ULONG* fetched) {
  ULONG n = 0;
  while (n < celt && FIndex < FFormats.size() && rgelt) rgelt[n++] = FFormats[FIndex++];
  if (fetched) *fetched = n;
  return n == celt ? S_OK : S_FALSE;
}

HRESULT TFormatListEnumerator::Skip(ULONG celt) {
  FIndex += celt;
  if (FIndex <= FFormats.size()) return S_OK;
  FIndex = static_cast<ULONG>(FFormats.size());
  return S_FALSE;
}

HRESULT TFormatListEnumerator::Clone(IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = new TFormatListEnumerator(FFormats, FIndex);
  (*out)->AddRef();
  return S_OK;
}

std::vector<UINT> OfferedFormats(IDataObject* data) {
  std::vector<UINT> out;
  IEnumFORMATETC* raw = nullptr;
  if (!data || FAILED(data->EnumFormatEtc(DATADIR_GET, &raw)) || !raw) return out;
  auto e = TComPtr<IEnumFORMATETC>::Adopt(raw);
  FORMATETC f;
  ULONG got = 0;
  // A bound: an enumerator that never ends must not hang the drag.
  for (int i = 0; i < 1024 && e->Next(1, &f, &got) == S_OK && got == 1; ++i)
    if (std::find(out.begin(), out.end(), f.cfFormat) == out.end()) out.push_back(f.cfFormat);
  return out;
}

bool FetchFormat(IDataObject* data, UINT format, std::string& bytes) {
  bytes.clear();
  if (!data) return false;
  FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM m;
  if (data->GetData(&f, &m) != S_OK) return false;
  bool ok = m.tymed == TYMED_HGLOBAL && m.hGlobal;
  if (ok) bytes = GlobalBytes(m.hGlobal);
  ReleaseStgMedium(&m);
  return ok;
}

// ---- registry and start-up ---------------------------------------------------------------

namespace {

struct TOleState {
  int InitCount = 0;
  std::map<HWND, IDropTarget*> Targets;   // one reference each
  bool Dragging = false;
  // A drag from another program: the target it is over now.
  HWND ForeignWnd = nullptr;
  IDropTarget* ForeignTarget = nullptr;   // one reference while set
};

TOleState& OS() {
  static TOleState s;
  return s;
}

// Targets of windows destroyed without RevokeDragDrop are let go here: the
// handle may be reused by a new window, which must not inherit them.
void DropDeadTargets() {
  auto& t = OS().Targets;
  for (auto it = t.begin(); it != t.end();) {
    if (!IsWindow(it->first)) {
      it->second->Release();
      it = t.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

HRESULT OleInitialize(void* reserved) {
  (void)reserved;
  return OS().InitCount++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize() {
  TOleState& s = OS();
  if (s.InitCount == 0 || --s.InitCount > 0) return;
  for (auto& [w, t] : s.Targets) t->Release();
  s.Targets.clear();
}

bool OleInitialized() { return OS().InitCount > 0; }

HRESULT RegisterDragDrop(HWND wnd, IDropTarget* target) {
  if (!IsWindow(wnd)) return DRAGDROP_E_INVALIDHWND;
  if (!target) return E_INVALIDARG;
  DropDeadTargets();
  auto& t = OS().Targets;
  if (t.count(wnd)) return DRAGDROP_E_ALREADYREGISTERED;
  target->AddRef();
  t[wnd] = target;
  return S_OK;
}

HRESULT RevokeDragDrop(HWND wnd) {
  auto& t = OS().Targets;
  auto it = t.find(wnd);
  if (it == t.end()) return DRAGDROP_E_NOTREGISTERED;
  IDropTarget* target = it->second;
  t.erase(it);
  target->Release();
  return S_OK;
}

IDropTarget* DropTargetAt(HWND wnd, HWND* registeredWnd) {
  auto& t = OS().Targets;
  for (HWND w = wnd; w && IsWindow(w); w = GetParent(w)) {
    auto it = t.find(w);
    if (it != t.end()) {
      if (registeredWnd) *registeredWnd = w;
      return it->second;
    }
  }
  if (registeredWnd) *registeredWnd = nullptr;
  return nullptr;
}

bool DragRunning() { return OS().Dragging; }

DWORD DragKeyState() {
  DWORD k = 0;
  if (GetKeyState(VK_LBUTTON) < 0) k |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) k |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) k |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) k |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) k |= MK_CONTROL;
  if (GetKeyState(VK_MENU) < 0) k |= MK_ALT;
  return static_cast<DWORD>(k);
}

// ---- the drag loop ------------------------------------------------------------------------

namespace {

// Where the pointer is during one drag: one of our targets, another
// program's window, or nothing that takes drops.
class TDragSession {
public:
  TDragSession(IDataObject* data, DWORD okEffects) : FData(data), FOk(okEffects) {}

  // Enters, leaves and moves over targets; answers the effect shown.
  DWORD Over(TPoint pt, DWORD keys) {
    DWORD effect = DROPEFFECT_NONE;
    bool foreign = HasDisplay() && Display().DragOverForeign(pt, keys, FOk, &effect);
    if (foreign) {
      SetLocal(nullptr);
      FForeign = true;
      FEffect = effect & FOk;
      return FEffect;
    }
    LeaveForeign();
    HWND registered = nullptr;
    IDropTarget* t = DropTargetAt(WindowFromPoint(pt), &registered);
    effect = FOk;
    if (t != FTarget.Get() || registered != FWnd) {
      SetLocal(nullptr);
      if (t) {
        FTarget = t;
        FWnd = registered;
        if (FTarget->DragEnter(FData, keys, pt, &effect) != S_OK) effect = DROPEFFECT_NONE;
      } else {
        effect = DROPEFFECT_NONE;
      }
    } else if (FTarget) {
      if (FTarget->DragOver(keys, pt, &effect) != S_OK) effect = DROPEFFECT_NONE;
    } else {
      effect = DROPEFFECT_NONE;
    }
    FEffect = effect & FOk;
    return FEffect;
  }

  void Cancel() {
    SetLocal(nullptr);
    LeaveForeign();
  }

  // The button went up at pt: answers the effect of the drop.
  DWORD Drop(TPoint pt, DWORD keys) {
    if (FForeign) {
      // The other program's last answer may still be on its way: the
      // display decides with it.
      FForeign = false;
      return Display().DragDropForeign(pt, keys, FOk) & FOk;
    }
    if (!FTarget) return DROPEFFECT_NONE;
    TComPtr<IDropTarget> t = FTarget;
    FTarget = TComPtr<IDropTarget>();
    FWnd = nullptr;
    if (FEffect == DROPEFFECT_NONE) {
      t->DragLeave();
      return DROPEFFECT_NONE;
    }
    DWORD effect = FEffect;
    if (t->Drop(FData, keys, pt, &effect) != S_OK) return DROPEFFECT_NONE;
    return effect & FOk;
  }

private:
  void SetLocal(IDropTarget* t) {
    if (FTarget && FTarget.Get() != t) FTarget->DragLeave();
    FTarget = t;
    FWnd = nullptr;
  }
  void LeaveForeign() {
    if (FForeign) Display().DragLeaveForeign();
    FForeign = false;
  }
  IDataObject* FData;
  DWORD FOk;
  TComPtr<IDropTarget> FTarget;   // held: a target revoked mid-drag stays alive until we are done
  HWND FWnd = nullptr;
  bool FForeign = false;
  DWORD FEffect = DROPEFFECT_NONE;
};

void ShowFeedback(IDropSource* source, DWORD effect) {
  if (source->GiveFeedback(effect) == DRAGDROP_S_USEDEFAULTCURSORS)
    SetCursor(LoadCursor(nullptr, effect == DROPEFFECT_NONE ? IDC_NO : IDC_ARROW));
}

// Dispatches what is not input (posted messages, paints, timers) so that
// windows repaint while the drag runs. Answers whether there was any.
bool DispatchNonInput() {
  MSG m;
  bool any = false;
  for (int guard = 0; guard < 10000 && PeekNonInput(m); ++guard) {
    any = true;
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    DispatchMessage(&m);
  }
  return any;
}

}  // namespace

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
  if (effect) *effect = DROPEFFECT_NONE;
  if (!data || !source || !effect) return E_INVALIDARG;
  TOleState& os = OS();
  if (os.Dragging) return E_FAIL;   // one drag at a time, as the platform has it
  os.Dragging = true;
  TComPtr<IDataObject> holdData = data;
  TComPtr<IDropSource> holdSource = source;
  TWinState& ws = WS();
  // The loop reads the mouse itself: whoever held it gives it up.
  if (GetCapture()) ReleaseCapture();
  if (HasDisplay()) Display().DragBegin(data, okEffects);
  TDragSession session(data, okEffects);
  // Input other than the mouse and the keys (window moves, close requests)
  // is kept for after the drag.
  std::vector<TRawInput> kept;
  bool escape = false;
  HRESULT result = DRAGDROP_S_CANCEL;
  DWORD dropped = DROPEFFECT_NONE;
  TPoint pt = ws.Cursor;
  ShowFeedback(source, session.Over(pt, DragKeyState()));
  while (true) {
    HRESULT q = source->QueryContinueDrag(escape ? TRUE_ : FALSE_, DragKeyState());
    if (q == DRAGDROP_S_DROP) {
      dropped = session.Drop(pt, DragKeyState());
      result = dropped == DROPEFFECT_NONE ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
      break;
    }
    if (q != S_OK) {
      session.Cancel();
      break;
    }
    if (ws.Input.empty()) {
      if (DispatchNonInput()) continue;
      if (HasDisplay()) Display().Pump(0);
      if (ws.Input.empty() && !WaitMessage()) {
        // Nothing can come any more (a headless script ran out): a drag
        // that cannot end with a button going up is given up.
        session.Cancel();
        break;
      }
      continue;
    }
    TRawInput in = ws.Input.front();
    ws.Input.pop_front();
    bool moved = false;
    switch (in.K) {
      case TRawInput::Move:
        ws.Cursor = pt = in.Pt;
        moved = true;
        break;
      case TRawInput::Press: {
        static const WORD vks[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
        ws.Cursor = pt = in.Pt;
        SetInputKeyState(vks[int(in.Button)], in.Down);
        moved = true;
        break;
      }
      case TRawInput::Key:
        SetInputKeyState(in.Vk, in.Down);
        if (in.Vk == VK_LCONTROL || in.Vk == VK_RCONTROL) SetInputKeyState(VK_CONTROL, in.Down);
        if (in.Vk == VK_LSHIFT || in.Vk == VK_RSHIFT) SetInputKeyState(VK_SHIFT, in.Down);
        if (in.Vk == VK_ESCAPE && in.Down) escape = true;
        moved = true;   // the effect follows Ctrl and Shift at once
        break;
      case TRawInput::Modifiers:
        SetInputKeyState(VK_SHIFT, in.Vk & 1);
        SetInputKeyState(VK_CONTROL, in.Vk & 2);
        SetInputKeyState(VK_MENU, in.Vk & 4);
        break;
      case TRawInput::Char:
      case TRawInput::Wheel:
      case TRawInput::Leave:
        break;
      default:
        kept.push_back(in);
    }
    if (moved && source->QueryContinueDrag(escape ? TRUE_ : FALSE_, DragKeyState()) == S_OK)
      ShowFeedback(source, session.Over(pt, DragKeyState()));
  }
  if (HasDisplay()) Display().DragEnd();
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) ws.Input.push_front(*it);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  os.Dragging = false;
  *effect = dropped;
  return result;
}

// ---- drags from other programs -------------------------------------------------------------

namespace {
void LeaveForeignTarget() {
  TOleState& s = OS();
  if (s.ForeignTarget) {
    s.ForeignTarget->DragLeave();
    s.ForeignTarget->Release();
  }
  s.ForeignTarget = nullptr;
  s.ForeignWnd = nullptr;
}
}  // namespace

DWORD ForeignDragOver(IDataObject* data, TPoint pt, DWORD keyState, DWORD allowed) {
  TOleState& s = OS();
  HWND registered = nullptr;
  IDropTarget* t = DropTargetAt(WindowFromPoint(pt), &registered);
  DWORD effect = allowed;
  if (t != s.ForeignTarget || registered != s.ForeignWnd) {
    LeaveForeignTarget();
    if (!t) return DROPEFFECT_NONE;
    t->AddRef();
    s.ForeignTarget = t;
    s.ForeignWnd = registered;
    if (t->DragEnter(data, keyState, pt, &effect) != S_OK) effect = DROPEFFECT_NONE;
  } else if (t) {
    if (t->DragOver(keyState, pt, &effect) != S_OK) effect = DROPEFFECT_NONE;
  } else {
    return DROPEFFECT_NONE;
  }
  return effect & allowed;
}

void ForeignDragLeave() { LeaveForeignTarget(); }

DWORD ForeignDrop(IDataObject* data, TPoint pt, DWORD keyState, DWORD allowed) {
  DWORD effect = ForeignDragOver(data, pt, keyState, allowed);
  TOleState& s = OS();
  if (!s.ForeignTarget) return DROPEFFECT_NONE;
  if (effect == DROPEFFECT_NONE) {
    LeaveForeignTarget();
    return DROPEFFECT_NONE;
  }
  IDropTarget* t = s.ForeignTarget;
  s.ForeignTarget = nullptr;
  s.ForeignWnd = nullptr;
  if (t->Drop(data, keyState, pt, &effect) != S_OK) effect = DROPEFFECT_NONE;
  t->Release();
  return effect & allowed;
}

}  // namespace host
