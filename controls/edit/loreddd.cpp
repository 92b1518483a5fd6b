// The edits' drag-and-drop unit, and the start-up and shut-down of OLE by
// the edit module.
#include "controls/edit/loreddd.h"

#include <cstring>

namespace edit {

using namespace host;

namespace {

// 0 until RegisterRtf succeeds.
UINT gCfRtf = 0;
// Set only through SetRTFAware. While it is false, rich text is neither offered nor accepted.
bool gRtfAware = false;

UINT RegisterRtf() {
  // The platform registers the name with the clipboard open; a clipboard
  // that cannot be opened leaves the identifier as it was.
  if (!OpenClipboard(nullptr)) return gCfRtf;
  gCfRtf = RegisterClipboardFormat("Rich Text Format");
  CloseClipboard();
  return gCfRtf;
}

// The edit module starts OLE when it is first initialised and ends it when
// it is finalised for the last time.
struct TOleModule {
  TOleModule() {
    gRtfAware = false;
    gCfRtf = 0;
    OleInitialize(nullptr);
  }
  ~TOleModule() { OleUninitialize(); }
} gOleModule;

// A global-memory, content-aspect entry covering every index (-1).
FORMATETC Offered(UINT format) { return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

std::vector<FORMATETC> OfferedList() {
  std::vector<FORMATETC> list = {Offered(CF_TEXT), Offered(CF_UNICODETEXT)};
  // The rich text id is registered on first need.
  if (gRtfAware) list.push_back(Offered(gCfRtf ? gCfRtf : RegisterRtf()));
  return list;
}

}  // namespace

UINT CF_RTF() { return gCfRtf; }
bool RTFAware() { return gRtfAware; }
void SetRTFAware(bool value) { gRtfAware = value; }

DWORD StandardEffect(DWORD keyState) { return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE; }

// ---- TEnumFormats ------------------------------------------------------------------------

TEnumFormats::TEnumFormats(IDataObject* dataObject) {
  // The list exists before SetDataObject can throw. Because a constructor that throws never runs
  // its destructor, the catch frees the list itself.
  FileList = new TStringList;
  // Registering here gives HasRTF a real format id to search for.
  RegisterRtf();
  try {
    SetDataObject(dataObject);
  } catch (...) {
    delete FileList;
    throw;
  }
}

TEnumFormats::~TEnumFormats() { delete FileList; }

void TEnumFormats::SetDataObject(IDataObject* dataObject) {
  // The old enumerator is dropped first, so a null or failing object leaves none behind.
  FEnumerator = TComPtr<IEnumFORMATETC>();
  FDataObject = dataObject;
  if (!dataObject) return;
  IEnumFORMATETC* raw = nullptr;
  if (dataObject->EnumFormatEtc(DATADIR_GET, &raw) != S_OK || !raw) {
    if (raw) raw->Release();
    throw EAssertionFailed("Cannot get the format enumerator (loreddd, line 244)");
  }
  FEnumerator = TComPtr<IEnumFORMATETC>::Adopt(raw);
  Reset();
}

bool TEnumFormats::Reset() {
  // Both are cleared, so Handle answers nullptr until Next finds a format.
  Valid = false;
  Count = 0;
  return FEnumerator && FEnumerator->Reset() == S_OK;
}

bool TEnumFormats::Next() {
  // Count also counts the final Next that finds nothing; HasFormat's limit relies on this count.
  ++Count;
  ULONG got = 0;
  Valid = FEnumerator && FEnumerator->Next(1, &FormatEtc, &got) == S_OK;
  return Valid;
}

bool TEnumFormats::HasFormat(UINT format) {
  // A match leaves FormatEtc and Valid on that format. SomeText and Drop rely on this by calling
  // HasFormat (or HasFile) just before GlobalHandle or SomeFiles.
  Reset();
  // A bound: an enumerator that never ends must not hang a drag.
  while (Count < 4096 && Next())
    if (FormatEtc.cfFormat == format) return true;
  return false;
}

HGLOBAL TEnumFormats::Handle(DWORD tymed) {
  // Answers nullptr when there is no current format, when the format does not offer every
  // requested medium, or when there is no object.
  if (!Valid || (FormatEtc.tymed & tymed) != tymed || !FDataObject) return nullptr;
  FORMATETC f = FormatEtc;
  f.tymed = tymed;
  STGMEDIUM m;
  if (FDataObject->GetData(&f, &m) != S_OK) return nullptr;
  // Only a global block is accepted; any other medium is released.
  if (m.tymed != TYMED_HGLOBAL || !m.hGlobal) {
    ReleaseStgMedium(&m);
    return nullptr;
  }
  HGLOBAL h = m.hGlobal;
  // Without pUnkForRelease the block belongs to the caller, and it is handed on as it is.
  if (m.pUnkForRelease) {
    // The source keeps its block: read a copy of it.
    h = GlobalFromBytes(GlobalBytes(m.hGlobal));
    ReleaseStgMedium(&m);
  }
  return h;
}

AnsiString TEnumFormats::SomeText(UINT format) {
  if (!HasFormat(format)) return {};
  HGLOBAL h = GlobalHandle();
  if (!h) return {};
  // Read within the block's size: a source that left out the zero must not
  // make us read beyond its data.
  AnsiString text = GlobalText(h);
  GlobalFree(h);
  return text;
}

bool TEnumFormats::SomeFiles(TStrings* list) {
  FileList->Clear();
  if (list) list->Clear();
  HGLOBAL h = GlobalHandle();
  if (!h) return false;
  std::vector<AnsiString> names;
  ReadDropFiles(h, names);
  GlobalFree(h);
  for (const AnsiString& n : names) {
    if (list) list->Add(n);
    // When list is FileList itself, each name is added only once.
    if (list != FileList) FileList->Add(n);
  }
  // With a null list this answers false even when names were read.
  return list && list->Count() > 0;
}

// ---- TAEDropTarget -------------------------------------------------------------------------

HRESULT TAEDropTarget::DragEnter(IDataObject* data, DWORD keyState, TPoint pt, DWORD* Effect) {
  (void)pt;
  TEnumFormats formats(data);
  // Ok decides the whole drag: DragOver and Drop only read it. Rich text counts only while
  // gRtfAware is set.
  Ok = formats.HasText() || formats.HasFile() || (gRtfAware && formats.HasRTF());
  *Effect = Ok ? StandardEffect(keyState) : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT TAEDropTarget::DragOver(DWORD keyState, TPoint pt, DWORD* Effect) {
  *Effect = Ok ? StandardEffect(keyState) : DROPEFFECT_NONE;
  bool Allow = true;
  // The hook can refuse the drop at a given position.
  DragMouseMove(pt, Allow);
  if (!Allow) *Effect = DROPEFFECT_NONE;
  return S_OK;
}

HRESULT TAEDropTarget::Drop(IDataObject* data, DWORD keyState, TPoint pt, DWORD* Effect) {
  if (!Ok) {
    *Effect = DROPEFFECT_NONE;
    return S_OK;
  }
  DropKeyState = keyState;
  // The limit is reset on every drop so that a hook can lower it.
  DropEffectLimit = ~DWORD(0);
  TEnumFormats formats(data);
  bool taken = false;
  // Rich text is preferred over plain text; files are offered to DropFiles in addition to either.
  if (gRtfAware && formats.HasRTF()) taken = DropRTF(pt, formats.RTF());
  else if (formats.HasText()) taken = DropText(pt, formats.Text());
  if (formats.HasFile() && formats.SomeFiles(formats.FileList)) taken = DropFiles(pt, formats.FileList) || taken;
  DWORD standard = StandardEffect(keyState);
  *Effect = !taken ? DROPEFFECT_NONE : (standard & DropEffectLimit) ? standard : (DROPEFFECT_COPY & DropEffectLimit);
  return S_OK;
}

// ---- TSourceDataObject ---------------------------------------------------------------------

TSourceDataObject::TSourceDataObject(const AnsiString& text, const AnsiString& rtf) : FText(text), FRTF(rtf) {
  if (gRtfAware && !gCfRtf) RegisterRtf();
}

HRESULT TSourceDataObject::QueryGetData(const FORMATETC* format) {
  // Other aspects, and requests that do not allow a global block, are refused.
  if (!format || format->dwAspect != DVASPECT_CONTENT || !(format->tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
  UINT f = format->cfFormat;
  // The f != 0 test keeps an unregistered rich text id from matching format 0.
  if (f == CF_TEXT || f == CF_UNICODETEXT || (gRtfAware && f != 0 && f == gCfRtf)) return S_OK;
  return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::GetData(const FORMATETC* format, STGMEDIUM* medium) {
  if (!medium) return E_INVALIDARG;
  *medium = STGMEDIUM{};
  if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
  std::string bytes;
  if (format->cfFormat == CF_TEXT) {
    bytes = FText;
    bytes.push_back('\0');
  } else if (format->cfFormat == CF_UNICODETEXT) {
    // Each UTF-16 unit is written low byte first, so 'A' becomes 0x41, 0x00; two zero bytes end
    // the text.
    for (char16_t c : AnsiToWide(FText)) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    bytes.append(2, '\0');
  } else {
    bytes = FRTF;
    bytes.push_back('\0');
  }
  // The block is exactly as long as the bytes, terminator included; the caller receives ownership
  // of it.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, bytes.size());
  if (!h) return DV_E_FORMATETC;
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = h;
  return S_OK;
}

HRESULT TSourceDataObject::GetCanonicalFormatEtc(const FORMATETC* in, FORMATETC* out) {
  (void)in;
  if (out) out->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT TSourceDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Only the reading direction is enumerated.
  if (direction != DATADIR_GET) return E_NOTIMPL;
  *out = new TSourceEnumFormatEtc;
  (*out)->AddRef();
  return S_OK;
}

HRESULT TSourceDataObject::EnumDAdvise(IUnknown** out) {
  if (out) *out = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

// ---- TSourceEnumFormatEtc -------------------------------------------------------------------

HRESULT TSourceEnumFormatEtc::Next(ULONG count, FORMATETC* formats, ULONG* fetched) {
  // The list is rebuilt on each call, so it follows the current RTFAware setting.
  std::vector<FORMATETC> list = OfferedList();
  ULONG n = 0;
  while (n < count && Index < list.size() && formats) formats[n++] = list[Index++];
  if (fetched) *fetched = n;
  // Asking for 5 entries with 2 left gives fetched = 2 and S_FALSE.
  return n == count ? S_OK : S_FALSE;
}

HRESULT TSourceEnumFormatEtc::Skip(ULONG count) {
  ULONG size = static_cast<ULONG>(OfferedList().size());
  Index += count;
  if (Index <= size) return S_OK;
  // A skip past the end stops at the end and answers S_FALSE.
  Index = size;
  return S_FALSE;
}

HRESULT TSourceEnumFormatEtc::Clone(IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = new TSourceEnumFormatEtc(Index);
  (*out)->AddRef();
  return S_OK;
}

// ---- TAEDropSource and the drag -------------------------------------------------------------

HRESULT TAEDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
  // Escape cancels the drag; releasing the left button drops.
  if (escapePressed) return DRAGDROP_S_CANCEL;
  if (!(keyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
  return S_OK;
}

HRESULT TAEDropSource::GiveFeedback(DWORD Effect) {
  // Only the last feedback counts for StartTextDoDragDrop.
  NoEffect = Effect == DROPEFFECT_NONE;
  return DRAGDROP_S_USEDEFAULTCURSORS;
}

HRESULT StartTextDoDragDrop(const AnsiString& text, const AnsiString& rtf, DWORD allowed, DWORD& Effect) {
  TComPtr<TAEDropSource> source = new TAEDropSource;
  TComPtr<TSourceDataObject> data = new TSourceDataObject(text, rtf);
  HRESULT r = DoDragDrop(data.Get(), source.Get(), allowed, &Effect);
  // If the last feedback showed no effect, the drag reports a cancel whatever DoDragDrop answered.
  if (source->NoEffect) return DRAGDROP_S_CANCEL;
  return r;
}

}  // namespace edit
