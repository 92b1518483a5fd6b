// The edits' own drag-and-drop unit (the grid has classes of the same names
// of its own): a reader of what any data object offers (TEnumFormats), a drop
// target with four hooks (TAEDropTarget), and for dragging text out a data
// object, its format enumerator, a drop source and StartTextDoDragDrop.
//
// The edits offer plain and Unicode text and take plain text. Rich text is
// offered, listed and read only while SetRTFAware(true) was called, which
// nothing in the system does.
#pragma once
#include "host/rtl/classes.h"
#include "host/win/ole2.h"

namespace edit {

using host::DWORD;
using host::HRESULT;
using host::TPoint;
using host::UINT;

// The registered "Rich Text Format" (0 until a TEnumFormats or a source
// data object registers it).
UINT CF_RTF();
bool RTFAware();
void SetRTFAware(bool value);

// Copy with Ctrl in the key state, else move.
DWORD StandardEffect(DWORD keyState);

class EAssertionFailed : public host::Exception {
public:
  using host::Exception::Exception;
};

class TEnumFormats : public host::TObject {
public:
  // Raises EAssertionFailed when the object cannot enumerate its formats.
  explicit TEnumFormats(host::IDataObject* dataObject);
  ~TEnumFormats() override;
  host::IDataObject* DataObject() const { return FDataObject.Get(); }
  void SetDataObject(host::IDataObject* dataObject);
  bool Reset();
  bool Next();
  bool HasFormat(UINT format);
  bool HasText() { return HasFormat(host::CF_TEXT); }
  bool HasRTF() { return HasFormat(CF_RTF()); }
  bool HasFile() { return HasFormat(host::CF_HDROP); }
  // The current format's data on one of these media: a block the caller
  // frees with GlobalFree, or nullptr.
  host::HGLOBAL Handle(DWORD tymed);
  host::HGLOBAL GlobalHandle() { return Handle(host::TYMED_HGLOBAL); }
  // The zero-terminated text of a format, read within the size of its block
  // (a text without its zero ends there); empty when it is not there.
  host::AnsiString SomeText(UINT format);
  host::AnsiString Text() { return SomeText(host::CF_TEXT); }
  host::AnsiString RTF() { return SomeText(CF_RTF()); }
  // The data object's reading enumerator (DATADIR_GET), held with it; empty
  // without an object.
  host::IEnumFORMATETC* Enumerator() const { return FEnumerator.Get(); }
  // The names of the current format's file list into list (cleared first);
  // FileList is cleared too. Answers whether list holds a name.
  bool SomeFiles(host::TStrings* list);

  host::FORMATETC FormatEtc;
  bool Valid = false;
  int Count = 0;
  host::TStringList* FileList = nullptr;   // owned
  DWORD Aspect() const { return FormatEtc.dwAspect; }
  UINT cfFormat() const { return FormatEtc.cfFormat; }
  host::LONG lIndex() const { return FormatEtc.lindex; }
  DWORD Tymed() const { return FormatEtc.tymed; }

private:
  host::TComPtr<host::IDataObject> FDataObject;
  host::TComPtr<host::IEnumFORMATETC> FEnumerator;
};

class TAEDropTarget : public host::TInterfacedObject, public host::IDropTarget {
public:
  HRESULT DragEnter(host::IDataObject* data, DWORD keyState, TPoint pt, DWORD* Effect) override;
  HRESULT DragOver(DWORD keyState, TPoint pt, DWORD* Effect) override;
  HRESULT DragLeave() override { return host::S_OK; }
  HRESULT Drop(host::IDataObject* data, DWORD keyState, TPoint pt, DWORD* Effect) override;
  bool Ok = false;

protected:
  // The hooks; each answers whether it took the data. A drop that took
  // nothing reports no effect, so that a source never deletes what was
  // moved nowhere.
  virtual bool DropText(TPoint pt, const host::AnsiString& text) { (void)pt; (void)text; return false; }
  virtual bool DropRTF(TPoint pt, const host::AnsiString& text) { (void)pt; (void)text; return false; }
  virtual bool DropFiles(TPoint pt, host::TStrings* files) { (void)pt; (void)files; return false; }
  virtual void DragMouseMove(TPoint pt, bool& Allow) { (void)pt; Allow = true; }
  // The key state of the drop (the target reads Ctrl from it), and the
  // effects a hook leaves the drop: one that took only part of the data
  // lowers it to a copy, so that the source keeps what did not arrive.
  DWORD DropKeyState = 0;
  DWORD DropEffectLimit = ~DWORD(0);
};

class TSourceDataObject : public host::TInterfacedObject, public host::IDataObject {
public:
  TSourceDataObject(const host::AnsiString& text, const host::AnsiString& rtf);
  HRESULT GetData(const host::FORMATETC* format, host::STGMEDIUM* medium) override;
  HRESULT GetDataHere(const host::FORMATETC*, host::STGMEDIUM*) override { return host::DV_E_FORMATETC; }
  HRESULT QueryGetData(const host::FORMATETC* format) override;
  HRESULT GetCanonicalFormatEtc(const host::FORMATETC* in, host::FORMATETC* out) override;
  HRESULT SetData(const host::FORMATETC*, host::STGMEDIUM*, host::BOOL) override { return host::DV_E_FORMATETC; }
  HRESULT EnumFormatEtc(DWORD direction, host::IEnumFORMATETC** out) override;
  HRESULT DAdvise(host::FORMATETC*, DWORD, host::IUnknown*, DWORD*) override {
    return host::OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT DUnadvise(DWORD) override { return host::OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(host::IUnknown** out) override;

private:
  host::AnsiString FText, FRTF;
};

// The offered formats: CF_TEXT, CF_UNICODETEXT, and CF_RTF while RTFAware.
class TSourceEnumFormatEtc : public host::TInterfacedObject, public host::IEnumFORMATETC {
public:
  explicit TSourceEnumFormatEtc(host::ULONG index = 0) : Index(index) {}
  HRESULT Next(host::ULONG count, host::FORMATETC* formats, host::ULONG* fetched) override;
  HRESULT Skip(host::ULONG count) override;
  HRESULT Reset() override {
    Index = 0;
    return host::S_OK;
  }
  HRESULT Clone(host::IEnumFORMATETC** out) override;
  host::ULONG Index;
};

class TAEDropSource : public host::TInterfacedObject, public host::IDropSource {
public:
  HRESULT QueryContinueDrag(host::BOOL escapePressed, DWORD keyState) override;
  HRESULT GiveFeedback(DWORD Effect) override;
  bool NoEffect = false;
};

// Runs a drag of text (and rich text) with these effects allowed; answers
// DoDragDrop's result, or DRAGDROP_S_CANCEL when the last feedback showed
// that nothing would be dropped. Effect receives the effect of the drop.
HRESULT StartTextDoDragDrop(const host::AnsiString& text, const host::AnsiString& rtf, DWORD allowed,
                            DWORD& Effect);

}  // namespace edit
