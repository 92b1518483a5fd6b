// The drag-and-drop module: the reader over a dropped data object, the drop
// target and source bases, the data object of our own drags and the two
// drag routines.
#include "controls/grid/lgrdd.h"

#include <cstring>

#include "host/rtl/strings.h"
#include "host/rtl/sysutils.h"

namespace grid {

using namespace host;

UINT CF_LGRRTF = 0, CF_LGRCOLUMN = 0, CF_LGRCELLS = 0, CF_LGRURL = 0;

namespace {
bool GRTFAware = false;

std::int32_t LeadingInt(std::string_view b) {
  std::uint32_t v = 0;
  std::memcpy(&v, b.data(), 4);
  return static_cast<std::int32_t>(v);
}
}  // namespace

void SetRTFAware(bool value) { GRTFAware = value; }
bool RTFAware() { return GRTFAware; }

int StandardEffect(TShiftState shift, int allowedEffects) {
  if (shift & ssCtrl) return DROPEFFECT_COPY;
  return (allowedEffects & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

// ---- the reader ----------------------------------------------------------------------------------

TEnumFormats::TEnumFormats(IDataObject* dataObject) {
  // The ids are asked for again each time, inside the clipboard's bracket;
  // a clipboard someone holds open leaves them as they were.
  if (OpenClipboard(nullptr)) {
    CF_LGRRTF = RegisterClipboardFormat("Rich Text Format");
    CF_LGRCOLUMN = RegisterClipboardFormat("Grid Column");
    CF_LGRCELLS = RegisterClipboardFormat("TZidAdorezErav Cells");
    CF_LGRURL = RegisterClipboardFormat("UniformResourceLocator");
    CloseClipboard();
  }
  SetDataObject(dataObject);
}

TEnumFormats::~TEnumFormats() {
  for (STGMEDIUM& m : FMedia) ReleaseStgMedium(&m);
}

void TEnumFormats::SetDataObject(IDataObject* obj) {
  FSourceData = obj;
  FFormatList = TComPtr<IEnumFORMATETC>();
  if (!obj) return;
  IEnumFORMATETC* e = nullptr;
  if (FAILED(obj->EnumFormatEtc(DATADIR_GET, &e)) || !e)
    throw Exception("Cannot get the format enumerator");
  FFormatList = TComPtr<IEnumFORMATETC>::Adopt(e);
  Reset();
}

bool TEnumFormats::Reset() {
  FCurrentValid = false;
  FFetchCount = 0;
  return FFormatList && SUCCEEDED(FFormatList->Reset());
}

bool TEnumFormats::Next() {
  ++FFetchCount;
  ULONG got = 0;
  FCurrentValid = FFormatList && FFormatList->Next(1, &FCurrentFormat, &got) == S_OK;
  return FCurrentValid;
}

bool TEnumFormats::HasFormat(UINT cf) {
  if (!Reset()) return false;
  while (Next())
    if (FCurrentFormat.cfFormat == cf) return true;
  return false;
}

HGLOBAL TEnumFormats::Handle(DWORD tymed) {
  if (!FCurrentValid || (FCurrentFormat.tymed & tymed) != tymed || !FSourceData) return nullptr;
  FORMATETC f = FCurrentFormat;
  f.tymed = tymed;
  STGMEDIUM m;
  if (FAILED(FSourceData->GetData(&f, &m))) return nullptr;
  FMedia.push_back(m);
  return m.hGlobal;
}

bool TEnumFormats::Block(UINT cf, std::string& bytes) {
  if (!HasFormat(cf)) return false;
  HGLOBAL h = GlobalHandle();
  if (!h) return false;
  // Within the size the block states: another program's block need not
  // end where its contents say.
  bytes = GlobalBytes(h);
  return true;
}

int TEnumFormats::SomeInt(UINT cf) {
  std::string b;
  if (!Block(cf, b) || b.size() < 4) return -1;
  return LeadingInt(b);
}

std::unique_ptr<TMemoryStream> TEnumFormats::SomeStream(UINT cf) {
  std::string b;
  if (!Block(cf, b) || b.size() < 4) return nullptr;
  const std::int32_t n = LeadingInt(b);
  // A length the block cannot hold is not read past its end.
  if (n < 0 || static_cast<std::size_t>(n) > b.size() - 4) return nullptr;
  auto s = std::make_unique<TMemoryStream>();
  s->SetSize(n);
  if (n > 0) std::memcpy(s->Memory(), b.data() + 4, static_cast<std::size_t>(n));
  return s;
}

AnsiString TEnumFormats::SomeText(UINT cf) {
  std::string b;
  if (!Block(cf, b)) return {};
  b.resize(std::strlen(b.c_str()));   // up to its zero, or the whole block
  return b;
}

bool TEnumFormats::SomeFiles(std::vector<AnsiString>& list) {
  FFileNames.clear();
  HGLOBAL h = GlobalHandle();
  if (h && ReadDropFiles(h, FFileNames)) list.insert(list.end(), FFileNames.begin(), FFileNames.end());
  return !list.empty();
}

// ---- the drop target base ------------------------------------------------------------------------

HRESULT TLgrDropTarget::DragEnter(IDataObject* data, DWORD keyState, TPoint pt, DWORD* effect) {
  (void)pt;
  TEnumFormats f(data);
  FDataAccepted = (f.HasText() && FTextAccepted) || (f.HasFile() && FFilesAccepted) ||
                  (f.HasRTF() && GRTFAware && FTextAccepted) || (f.HasURL() && FURLsAccepted) || f.HasGridCells();
  FPresentFormats = 0;
  if (f.HasText()) FPresentFormats |= DropFormat(dfText);
  if (f.HasFile()) FPresentFormats |= DropFormat(dfFile);
  if (f.HasRTF()) FPresentFormats |= DropFormat(dfRTF);
  if (f.HasCol()) FPresentFormats |= DropFormat(dfCol);
  if (f.HasURL()) FPresentFormats |= DropFormat(dfURL);
  if (f.HasGridCells()) FPresentFormats |= DropFormat(dfGridCells);
  if (effect)
    *effect = FDataAccepted ? static_cast<DWORD>(StandardEffect(KeysToShiftState(keyState), static_cast<int>(*effect)))
                            : DROPEFFECT_NONE;
  DragMouseEnter();
  return S_OK;
}

HRESULT TLgrDropTarget::DragOver(DWORD keyState, TPoint pt, DWORD* effect) {
  DWORD e = effect ? *effect : DROPEFFECT_COPY;
  e = FDataAccepted ? static_cast<DWORD>(StandardEffect(KeysToShiftState(keyState), static_cast<int>(e)))
                    : DROPEFFECT_NONE;
  bool allow = e != 0;
  DragMouseMove(pt, allow, FPresentFormats);
  if (!allow) e = DROPEFFECT_NONE;
  if (effect) *effect = e;
  return S_OK;
}

HRESULT TLgrDropTarget::DragLeave() {
  DragMouseLeave();
  return S_OK;
}

HRESULT TLgrDropTarget::Drop(IDataObject* data, DWORD keyState, TPoint pt, DWORD* effect) {
  if (!FDataAccepted) {
    if (effect) *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  TEnumFormats f(data);
  if (f.HasCol()) {
    DropCol(pt, f.Col());
  } else {
    if (f.HasGridCells()) {
      if (std::unique_ptr<TMemoryStream> s = f.Stream()) DropStream(pt, *s);
    } else if (f.HasRTF() && GRTFAware) {
      DropRTF(pt, f.RTF());
    } else if (f.HasText()) {
      DropText(pt, f.Text());
    }
    std::vector<AnsiString> files;
    if (f.HasFile() && f.SomeFiles(files)) DropFiles(pt, files);
    if (f.HasURL()) DropURL(pt, f.Text());
  }
  if (effect)
    *effect = static_cast<DWORD>(StandardEffect(KeysToShiftState(keyState), static_cast<int>(*effect)));
  return S_OK;
}

// ---- our data object and its format list ---------------------------------------------------------

UINT TSourceEnumFormatEtc::FormatAt(ULONG i) const {
  switch (i) {
    case 0: return CF_TEXT;
    case 1: return CF_UNICODETEXT;
    case 2: return CF_LGRRTF;
    default: break;
  }
  if (FWithCells && i + 1 == Count()) return CF_LGRCELLS;
  return CF_LGRCOLUMN;
}

HRESULT TSourceEnumFormatEtc::Next(ULONG celt, FORMATETC* rgelt, ULONG* fetched) {
  ULONG n = 0;
  while (n < celt && FPosition < Count()) {
    FORMATETC f;
    f.cfFormat = FormatAt(FPosition++);
    rgelt[n++] = f;
  }
  if (fetched) *fetched = n;
  return n == celt ? S_OK : S_FALSE;
}

HRESULT TSourceEnumFormatEtc::Skip(ULONG celt) {
  if (celt > Count() - FPosition) {
    FPosition = Count();
    return S_FALSE;
  }
  FPosition += celt;
  return S_OK;
}

HRESULT TSourceEnumFormatEtc::Clone(IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = new TSourceEnumFormatEtc(FWithColumn, FWithCells, FPosition);
  (*out)->AddRef();
  return S_OK;
}

HRESULT TSourceDataObject::QueryGetData(const FORMATETC* format) {
  if (!format || format->dwAspect != DVASPECT_CONTENT || format->tymed != TYMED_HGLOBAL) return DV_E_FORMATETC;
  const UINT cf = format->cfFormat;
  if (!FPlainText.empty() && (cf == CF_TEXT || cf == CF_UNICODETEXT || (cf == CF_LGRRTF && GRTFAware)))
    return S_OK;
  if (FCellStream && cf == CF_LGRCELLS) return S_OK;
  if (FColumnIndex != -1 && cf == CF_LGRCOLUMN) return S_OK;
  return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::GetData(const FORMATETC* format, STGMEDIUM* medium) {
  if (!medium) return E_INVALIDARG;
  *medium = STGMEDIUM{};
  if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
  const UINT cf = format->cfFormat;
  std::string block;
  if (cf == CF_TEXT) {
    block = FPlainText + '\0';
  } else if (cf == CF_UNICODETEXT) {
    const WideString w = AnsiToWide(FPlainText);
    block.reserve(w.size() * 2 + 2);
    for (char16_t c : w) {
      block += static_cast<char>(c & 0xFF);
      block += static_cast<char>(c >> 8);
    }
    block.append(2, '\0');
  } else if (cf == CF_LGRRTF) {
    block = FRichText + '\0';
  } else if (cf == CF_LGRCOLUMN) {
    const auto v = static_cast<std::uint32_t>(FColumnIndex);
    block.assign(reinterpret_cast<const char*>(&v), 4);
  } else {
    // The whole stream, wherever it stands.
    const auto n = static_cast<std::uint32_t>(FCellStream->GetSize());
    block.assign(reinterpret_cast<const char*>(&n), 4);
    block.append(static_cast<const char*>(FCellStream->Memory()), n);
  }
  HGLOBAL h = GlobalFromBytes(block);
  if (!h) return DV_E_FORMATETC;
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = h;
  return S_OK;
}

HRESULT TSourceDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  *out = new TSourceEnumFormatEtc(FColumnIndex != -1, FCellStream != nullptr);
  (*out)->AddRef();
  return S_OK;
}

// ---- the drop source base and the drags ------------------------------------------------------

HRESULT TLgrDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
  HRESULT r = S_OK;
  if (escapePressed) {
    r = DRAGDROP_S_CANCEL;
  } else if (!(keyState & MK_LBUTTON)) {
    DragDropStop();
    r = DRAGDROP_S_DROP;
  }
  QueryDrag();
  return r;
}

HRESULT TLgrDropSource::GiveFeedback(DWORD effect) {
  FRefused = effect == DROPEFFECT_NONE;
  CurrentEffect(static_cast<int>(effect));
  return DRAGDROP_S_USEDEFAULTCURSORS;
}

namespace {
HRESULT RunDrag(TLgrDropSource* source, TSourceDataObject* data, int okEffects, int& effect) {
  TComPtr<TLgrDropSource> holdSource = source;
  TComPtr<TSourceDataObject> holdData = data;
  DWORD e = DROPEFFECT_NONE;
  HRESULT r = DoDragDrop(data, source, static_cast<DWORD>(okEffects), &e);
  effect = static_cast<int>(e);
  return source->FRefused ? DRAGDROP_S_CANCEL : r;
}
}  // namespace

HRESULT StartTextDoDragDrop(TLgrDropSource* source, const AnsiString& text, const AnsiString& rtf,
                            TMemoryStream* stream, int okEffects, int& effect) {
  return RunDrag(source, new TSourceDataObject(text, rtf, -1, stream), okEffects, effect);
}

HRESULT StartColDoDragDrop(TLgrDropSource* source, int col, int okEffects, int& effect) {
  return RunDrag(source, new TSourceDataObject(AnsiString(), AnsiString(), col, nullptr), okEffects, effect);
}

}  // namespace grid
