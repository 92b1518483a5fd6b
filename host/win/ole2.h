// Drag and drop as the platform's OLE offers it: reference-counted data
// objects with format enumerators, drop sources and drop targets,
// RegisterDragDrop/RevokeDragDrop, the DoDragDrop loop with its effects and
// feedback, and the movable global memory blocks the data travels in.
//
// A drag runs inside one program over the window tree, driven by the same raw
// input as everything else (the headless display's tests drive it with real
// mouse input). A display that shows other programs' windows (X11) is told of
// the drag through IDisplay's Drag* hooks and carries it to them, and hands
// drags from them in through the Foreign* routines below, with a data object
// of its own that fetches each format when it is asked for.
//
// Formats: CF_TEXT (Windows-1252 text with its zero), CF_UNICODETEXT (UTF-16
// with its zero), CF_HDROP (a DROPFILES block) and any registered format (the
// grid's cells, "Grid Column", "Rich Text Format", "UniformResourceLocator")
// as the bytes its owner put there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/win/winuser.h"

namespace host {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;

inline constexpr HRESULT S_OK = 0, S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
inline constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069u);
inline constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003u);
inline constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
inline constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
inline constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
inline constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u);
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u);
inline constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102u);
inline bool SUCCEEDED(HRESULT h) { return h >= 0; }
inline bool FAILED(HRESULT h) { return h < 0; }

inline constexpr DWORD DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2;
inline constexpr DWORD DROPEFFECT_LINK = 4, DROPEFFECT_SCROLL = 0x80000000u;
inline constexpr DWORD DVASPECT_CONTENT = 1;
inline constexpr DWORD TYMED_HGLOBAL = 1, TYMED_FILE = 2, TYMED_ISTREAM = 4, TYMED_NULL = 0;
inline constexpr DWORD DATADIR_GET = 1, DATADIR_SET = 2;

// ---- global memory ----------------------------------------------------------------
// A block the receiver of data owns. Locking answers its bytes; the size is
// what was asked for (the platform may round up; we do not).
struct TGlobalBlock;
using HGLOBAL = TGlobalBlock*;
inline constexpr UINT GMEM_FIXED = 0, GMEM_MOVEABLE = 2, GMEM_ZEROINIT = 0x40, GMEM_DDESHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);   // nullptr when memory runs out
void* GlobalLock(HGLOBAL h);
BOOL GlobalUnlock(HGLOBAL h);
std::size_t GlobalSize(HGLOBAL h);
HGLOBAL GlobalFree(HGLOBAL h);   // answers nullptr
// A block holding these bytes, or nullptr.
HGLOBAL GlobalFromBytes(std::string_view bytes);

// Readers of dropped data that stay within the size the block states: a
// text whose zero is missing ends at the block's end, never beyond it.
std::string GlobalBytes(HGLOBAL h);
AnsiString GlobalText(HGLOBAL h);          // up to the first zero byte
WideString GlobalWideText(HGLOBAL h);      // up to the first zero unit; an odd last byte is dropped

// CF_HDROP: a DROPFILES header, then the names one after the other, each
// with its zero, an empty name last; UTF-16 names when fWide is set.
struct DROPFILES {
  DWORD pFiles = 20;   // offset of the first name
  TPoint pt;
  BOOL fNC = 0;
  BOOL fWide = 0;
};
inline constexpr std::size_t kDropFilesHeaderSize = 20;
HGLOBAL MakeDropFiles(const std::vector<AnsiString>& files, bool wide = true);
// The names of a DROPFILES block; false (and no names) for a block too small
// for its header or whose names lie outside it. A last name without its zero
// ends at the block's end.
bool ReadDropFiles(HGLOBAL h, std::vector<AnsiString>& files);

// ---- objects ------------------------------------------------------------------------
class IUnknown {
public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
protected:
  virtual ~IUnknown() = default;
};

// Counts its references and deletes itself at zero. A new object starts at
// zero: the first holder takes the first reference.
class TInterfacedObject : public virtual IUnknown {
public:
  ULONG AddRef() override { return ++FRefCount; }
  ULONG Release() override {
    ULONG n = --FRefCount;
    if (n == 0) delete this;
    return n;
  }
  ULONG RefCount() const { return FRefCount; }
private:
  ULONG FRefCount = 0;
};

// One reference held for as long as the holder lives.
template <class T>
class TComPtr {
public:
  TComPtr() = default;
  TComPtr(T* p) : FP(p) { if (FP) FP->AddRef(); }   // NOLINT: converts as an interface variable does
  TComPtr(const TComPtr& o) : TComPtr(o.FP) {}
  TComPtr(TComPtr&& o) noexcept : FP(o.FP) { o.FP = nullptr; }
  ~TComPtr() { if (FP) FP->Release(); }
  TComPtr& operator=(TComPtr o) {
    std::swap(FP, o.FP);
    return *this;
  }
  T* operator->() const { return FP; }
  T* Get() const { return FP; }
  explicit operator bool() const { return FP != nullptr; }
  // Takes over a reference already counted for us (an out parameter's).
  static TComPtr Adopt(T* p) {
    TComPtr r;
    r.FP = p;
    return r;
  }
private:
  T* FP = nullptr;
};

struct FORMATETC {
  UINT cfFormat = 0;
  void* ptd = nullptr;
  DWORD dwAspect = DVASPECT_CONTENT;
  LONG lindex = -1;
  DWORD tymed = TYMED_HGLOBAL;
};

// Data handed over. The receiver frees it with ReleaseStgMedium.
struct STGMEDIUM {
  DWORD tymed = TYMED_NULL;
  HGLOBAL hGlobal = nullptr;
  IUnknown* pUnkForRelease = nullptr;
};
void ReleaseStgMedium(STGMEDIUM* medium);

class IEnumFORMATETC : public virtual IUnknown {
public:
  // Fills up to celt formats; S_OK when it gave celt of them, else S_FALSE.
  virtual HRESULT Next(ULONG celt, FORMATETC* rgelt, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  // The new enumerator comes with one reference for the caller.
  virtual HRESULT Clone(IEnumFORMATETC** out) = 0;
};

class IDataObject : public virtual IUnknown {
public:
  virtual HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT GetDataHere(const FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT QueryGetData(const FORMATETC* format) = 0;
  virtual HRESULT GetCanonicalFormatEtc(const FORMATETC* in, FORMATETC* out) = 0;
  virtual HRESULT SetData(const FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
  // The enumerator comes with one reference for the caller.
  virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) = 0;
  virtual HRESULT DAdvise(FORMATETC* format, DWORD advf, IUnknown* sink, DWORD* connection) = 0;
  virtual HRESULT DUnadvise(DWORD connection) = 0;
  virtual HRESULT EnumDAdvise(IUnknown** out) = 0;
};

class IDropSource : public virtual IUnknown {
public:
  virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
  virtual HRESULT GiveFeedback(DWORD effect) = 0;
};

// Points are screen coordinates; keyState holds MK_ flags.
class IDropTarget : public virtual IUnknown {
public:
  virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, TPoint pt, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD keyState, TPoint pt, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* data, DWORD keyState, TPoint pt, DWORD* effect) = 0;
};

// ---- the drag loop --------------------------------------------------------------------
// The first call answers S_OK, later ones S_FALSE; the last uninitialise
// gives back the targets still registered.
HRESULT OleInitialize(void* reserved);
void OleUninitialize();
bool OleInitialized();

HRESULT RegisterDragDrop(HWND wnd, IDropTarget* target);
HRESULT RevokeDragDrop(HWND wnd);
// The target registered for wnd or the nearest of its parents.
IDropTarget* DropTargetAt(HWND wnd, HWND* registeredWnd = nullptr);

// Runs until the left button goes up (DRAGDROP_S_DROP, *effect the one the
// target answered on its drop) or the drag is given up (DRAGDROP_S_CANCEL,
// *effect DROPEFFECT_NONE): Esc, a target refusing the drop, or input that
// ends (a headless script run out).
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect);
bool DragRunning();

// The mouse buttons and Shift/Ctrl/Alt as MK_ flags (Alt as MK_ALT).
inline constexpr DWORD MK_ALT = 0x20;
DWORD DragKeyState();

// ---- drags from other programs (displays call these) ---------------------------------------
// The pointer moved to screen point pt carrying data that allows these
// effects; answers the effect our target under it takes (entering and
// leaving targets on the way).
DWORD ForeignDragOver(IDataObject* data, TPoint pt, DWORD keyState, DWORD allowed);
void ForeignDragLeave();
DWORD ForeignDrop(IDataObject* data, TPoint pt, DWORD keyState, DWORD allowed);

// ---- helpers for data objects ---------------------------------------------------------
// A data object that holds its formats' bytes as given (each format once);
// the test programs and simple sources use it.
class TMemoryDataObject : public TInterfacedObject, public IDataObject {
public:
  void Put(UINT format, std::string bytes);
  HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT GetDataHere(const FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT QueryGetData(const FORMATETC* format) override;
  HRESULT GetCanonicalFormatEtc(const FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT SetData(const FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  HRESULT DAdvise(FORMATETC*, DWORD, IUnknown*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IUnknown** out) override {
    if (out) *out = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
  }
private:
  std::vector<std::pair<UINT, std::string>> FFormats;
};

// An enumerator over a fixed list of formats.
class TFormatListEnumerator : public TInterfacedObject, public IEnumFORMATETC {
public:
  explicit TFormatListEnumerator(std::vector<FORMATETC> formats, ULONG index = 0)
      : FFormats(std::move(formats)), FIndex(index) {}
  HRESULT Next(ULONG celt, FORMATETC* rgelt, ULONG* fetched) override;
  HRESULT Skip(ULONG celt) override;
  HRESULT Reset() override {
    FIndex = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumFORMATETC** out) override;
private:
  std::vector<FORMATETC> FFormats;
  ULONG FIndex;
};

// The formats a data object offers for reading, in its order.
std::vector<UINT> OfferedFormats(IDataObject* data);
// The bytes of one format through GetData on an HGLOBAL, bounded by the
// block's size; false when the object does not give it.
bool FetchFormat(IDataObject* data, UINT format, std::string& bytes);

}  // namespace host
