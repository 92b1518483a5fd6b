// Drag and drop as the platform's OLE offers it, knowing nothing of the
// grid: a reader over another program's (or grid's) data object, a drop
// target base that turns the OLE callbacks into nine plain operations, the
// data object a drag of ours carries with its format list, a drop source
// base, and the two routines that run a drag.
//
// Blocks: CF_TEXT and "Rich Text Format" are texts with their zero;
// "Grid Column" one 32-bit column index; "TZidAdorezErav Cells" a 32-bit
// length, then that many bytes of the binary cell stream. Every block from
// elsewhere is read within the size it states.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/forms/Controls.h"
#include "host/rtl/classes.h"
#include "host/win/ole2.h"

namespace grid {

using host::AnsiString;

enum TDropFormat { dfText, dfFile, dfCol, dfRTF, dfURL, dfGridCells };
// A set of TDropFormat: bit 0 dfText ... bit 5 dfGridCells.
using TDropFormats = unsigned;
inline constexpr TDropFormats DropFormat(TDropFormat f) { return 1u << f; }

// The four formats registered by name; 0 until a reader registers them.
extern host::UINT CF_LGRRTF, CF_LGRCOLUMN, CF_LGRCELLS, CF_LGRURL;
// Shared by every grid of the process: rich text travels and is taken.
void SetRTFAware(bool value);
bool RTFAware();

// Ctrl copies; otherwise a move where the source allows one, else a copy.
int StandardEffect(host::TShiftState shift, int allowedEffects);

class TEnumFormats {
public:
  explicit TEnumFormats(host::IDataObject* dataObject);
  ~TEnumFormats();
  TEnumFormats(const TEnumFormats&) = delete;
  TEnumFormats& operator=(const TEnumFormats&) = delete;

  void SetDataObject(host::IDataObject* obj);
  bool Reset();
  bool Next();
  bool HasFormat(host::UINT cf);
  // The current format's block, held by the reader until it goes.
  host::HGLOBAL Handle(host::DWORD tymed);
  host::HGLOBAL GlobalHandle() { return Handle(host::TYMED_HGLOBAL); }

  int SomeInt(host::UINT cf);
  // Owned by the caller; none when the block is missing or states more
  // bytes than it holds.
  std::unique_ptr<host::TMemoryStream> SomeStream(host::UINT cf);
  AnsiString SomeText(host::UINT cf);
  bool SomeFiles(std::vector<AnsiString>& list);

  AnsiString Text() { return SomeText(host::CF_TEXT); }
  AnsiString RTF() { return SomeText(CF_LGRRTF); }
  int Col() { return SomeInt(CF_LGRCOLUMN); }
  std::unique_ptr<host::TMemoryStream> Stream() { return SomeStream(CF_LGRCELLS); }
  bool HasText() { return HasFormat(host::CF_TEXT); }
  bool HasRTF() { return HasFormat(CF_LGRRTF); }
  bool HasCol() { return HasFormat(CF_LGRCOLUMN); }
  bool HasFile() { return HasFormat(host::CF_HDROP); }
  bool HasURL() { return HasFormat(CF_LGRURL); }
  bool HasGridCells() { return HasFormat(CF_LGRCELLS); }
  const std::vector<AnsiString>& FileNames() const { return FFileNames; }

  host::DWORD GetAspect() const { return FCurrentFormat.dwAspect; }
  void SetAspect(host::DWORD v) { FCurrentFormat.dwAspect = v; }
  host::UINT GetcfFormat() const { return FCurrentFormat.cfFormat; }
  void SetcfFormat(host::UINT v) { FCurrentFormat.cfFormat = v; }
  host::LONG GetlIndex() const { return FCurrentFormat.lindex; }
  void SetlIndex(host::LONG v) { FCurrentFormat.lindex = v; }
  host::DWORD GetTymed() const { return FCurrentFormat.tymed; }
  void SetTymed(host::DWORD v) { FCurrentFormat.tymed = v; }

private:
  // The bytes of the block of cf, within its size; false when missing.
  bool Block(host::UINT cf, std::string& bytes);
  host::TComPtr<host::IDataObject> FSourceData;
  host::TComPtr<host::IEnumFORMATETC> FFormatList;
  host::FORMATETC FCurrentFormat;
  bool FCurrentValid = false;
  int FFetchCount = 0;
  std::vector<AnsiString> FFileNames;
  std::vector<host::STGMEDIUM> FMedia;   // given back when the reader goes
};

class TLgrDropTarget : public host::TInterfacedObject, public host::IDropTarget {
public:
  host::HRESULT DragEnter(host::IDataObject* data, host::DWORD keyState, host::TPoint pt,
                          host::DWORD* effect) override;
  host::HRESULT DragOver(host::DWORD keyState, host::TPoint pt, host::DWORD* effect) override;
  host::HRESULT DragLeave() override;
  host::HRESULT Drop(host::IDataObject* data, host::DWORD keyState, host::TPoint pt, host::DWORD* effect) override;

  // Points are screen points.
  virtual void DropText(host::TPoint pt, const AnsiString& text) { (void)pt, (void)text; }
  virtual void DropStream(host::TPoint pt, host::TMemoryStream& stream) { (void)pt, (void)stream; }
  virtual void DropCol(host::TPoint pt, int col) { (void)pt, (void)col; }
  virtual void DropRTF(host::TPoint pt, const AnsiString& rtf) { (void)pt, (void)rtf; }
  virtual void DropFiles(host::TPoint pt, const std::vector<AnsiString>& files) { (void)pt, (void)files; }
  virtual void DropURL(host::TPoint pt, const AnsiString& url) { (void)pt, (void)url; }
  virtual void DragMouseMove(host::TPoint pt, bool& allow, TDropFormats formats) {
    (void)pt, (void)allow, (void)formats;
  }
  virtual void DragMouseEnter() {}
  virtual void DragMouseLeave() {}

  bool FDataAccepted = false;
  bool FTextAccepted = true, FFilesAccepted = true, FURLsAccepted = true;
  TDropFormats FPresentFormats = 0;
};

class TSourceEnumFormatEtc : public host::TInterfacedObject, public host::IEnumFORMATETC {
public:
  TSourceEnumFormatEtc(bool withColumn, bool withCells, host::ULONG position = 0)
      : FPosition(position), FWithColumn(withColumn), FWithCells(withCells) {}
  host::HRESULT Next(host::ULONG celt, host::FORMATETC* rgelt, host::ULONG* fetched) override;
  host::HRESULT Skip(host::ULONG celt) override;
  host::HRESULT Reset() override {
    FPosition = 0;
    return host::S_OK;
  }
  host::HRESULT Clone(host::IEnumFORMATETC** out) override;

private:
  host::ULONG Count() const { return 3u + (FWithColumn ? 1u : 0u) + (FWithCells ? 1u : 0u); }
  host::UINT FormatAt(host::ULONG i) const;
  host::ULONG FPosition;
  bool FWithColumn, FWithCells;
};

class TSourceDataObject : public host::TInterfacedObject, public host::IDataObject {
public:
  // The stream is not owned and must outlive the drag.
  TSourceDataObject(const AnsiString& text, const AnsiString& richText, int columnIndex,
                    host::TMemoryStream* cellStream)
      : FPlainText(text), FRichText(richText), FColumnIndex(columnIndex), FCellStream(cellStream) {}
  host::HRESULT GetData(const host::FORMATETC* format, host::STGMEDIUM* medium) override;
  host::HRESULT GetDataHere(const host::FORMATETC*, host::STGMEDIUM*) override { return host::DV_E_FORMATETC; }
  host::HRESULT QueryGetData(const host::FORMATETC* format) override;
  host::HRESULT GetCanonicalFormatEtc(const host::FORMATETC*, host::FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return host::E_NOTIMPL;
  }
  host::HRESULT SetData(const host::FORMATETC*, host::STGMEDIUM*, host::BOOL) override {
    return host::DV_E_FORMATETC;
  }
  host::HRESULT EnumFormatEtc(host::DWORD direction, host::IEnumFORMATETC** out) override;
  host::HRESULT DAdvise(host::FORMATETC*, host::DWORD, host::IUnknown*, host::DWORD*) override {
    return host::OLE_E_ADVISENOTSUPPORTED;
  }
  host::HRESULT DUnadvise(host::DWORD) override { return host::OLE_E_ADVISENOTSUPPORTED; }
  host::HRESULT EnumDAdvise(host::IUnknown** out) override {
    if (out) *out = nullptr;
    return host::OLE_E_ADVISENOTSUPPORTED;
  }

private:
  AnsiString FPlainText, FRichText;
  int FColumnIndex;
  host::TMemoryStream* FCellStream;
};

class TLgrDropSource : public host::TInterfacedObject, public host::IDropSource {
public:
  host::HRESULT QueryContinueDrag(host::BOOL escapePressed, host::DWORD keyState) override;
  host::HRESULT GiveFeedback(host::DWORD effect) override;
  virtual void DragDropStop() {}
  virtual void CurrentEffect(int effect) { (void)effect; }
  virtual void QueryDrag() {}
  // The last feedback from the target was no effect.
  bool FRefused = false;
};

// Both answer DRAGDROP_S_CANCEL when the target's last answer was no effect.
host::HRESULT StartTextDoDragDrop(TLgrDropSource* source, const AnsiString& text, const AnsiString& rtf,
                                  host::TMemoryStream* stream, int okEffects, int& effect);
host::HRESULT StartColDoDragDrop(TLgrDropSource* source, int col, int okEffects, int& effect);

}  // namespace grid
