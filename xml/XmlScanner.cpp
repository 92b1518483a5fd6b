// The scanner component base: loads a document into its own parser and
// raises one event per part.
#include "xml/XmlParse.h"

namespace xml {

// Without an OnLoadExternal handler the parser's own loading is used; with one, the handler gets
// the three identifiers and fills result, which starts null, so a handler that sets nothing yields
// no parser.
TXmlParser* TScannerXmlParser::LoadExternalEntity(const AnsiString& systemId, const AnsiString& publicId,
                                                  const AnsiString& notation) {
  if (!Scanner->OnLoadExternal) return TXmlParser::LoadExternalEntity(systemId, publicId, notation);
  TXmlParser* result = nullptr;
  Scanner->OnLoadExternal(Scanner, systemId, publicId, notation, result);
  return result;  // none reads as empty text
}

// An OnTranslateEncoding handler, given the parser's ActiveEncoding, replaces the inherited
// translation entirely; without one the base conversion runs.
AnsiString TScannerXmlParser::TranslateEncoding(const AnsiString& source) {
  if (Scanner->OnTranslateEncoding) return Scanner->OnTranslateEncoding(Scanner, ActiveEncoding, source);
  return TXmlParser::TranslateEncoding(source);
}

// Reports whether TranslateEncoding above goes to the handler rather than to the base conversion.
bool TScannerXmlParser::HasCustomTranslation() const { return static_cast<bool>(Scanner->OnTranslateEncoding); }

// Routes each DTD declaration by DeclKind to the scanner's matching When method, casting
// DeclObject to the type that kind carries; element and attribute-list declarations both carry a
// TElemDef. A comment spans DeclBegin through DeclEnd inclusive and passes through
// TranslateEncoding, so a custom translation applies to it too.
void TScannerXmlParser::DtdElementFound(TDtdElementRec& rec) {
  switch (rec.DeclKind) {
    case deElement: Scanner->WhenElement(static_cast<TElemDef*>(rec.DeclObject)); break;
    case deAttList: Scanner->WhenAttList(static_cast<TElemDef*>(rec.DeclObject)); break;
    case deEntity: Scanner->WhenEntity(static_cast<TEntityDef*>(rec.DeclObject)); break;
    case deNotation: Scanner->WhenNotation(static_cast<TNotationDef*>(rec.DeclObject)); break;
    case dePI: Scanner->WhenPI(rec.PITarget, rec.PIText, rec.PIAttributes); break;
    case deComment: Scanner->WhenComment(TranslateEncoding(StrSFPas(rec.DeclBegin, rec.DeclEnd))); break;
    case deError: Scanner->WhenDtdError(rec.ErrorAt); break;
  }
}

// The scanner owns the parser it creates here, which is bound back to this scanner so the parser's
// callbacks reach its events; the destructor deletes it.
TCustomXmlScanner::TCustomXmlScanner(host::TComponent* owner)
    : host::TComponent(owner), FXmlParser(new TScannerXmlParser(this)) {}

TCustomXmlScanner::~TCustomXmlScanner() { delete FXmlParser; }

void TCustomXmlScanner::LoadFromFile(std::string_view filename) { FXmlParser->LoadFromFile(filename, 64); }
bool TCustomXmlScanner::LoadFromBuffer(const char* text) { return FXmlParser->LoadFromBuffer(text); }
bool TCustomXmlScanner::LoadFromBuffer(std::string_view text) { return FXmlParser->LoadFromBuffer(text); }
void TCustomXmlScanner::SetBuffer(const char* text) { FXmlParser->SetBuffer(text); }
// Filename and Normalize are not stored on the scanner; they read and write the parser's
// SourceName and NormalizeFlag.
AnsiString TCustomXmlScanner::GetFilename() const { return FXmlParser->SourceName; }
bool TCustomXmlScanner::GetNormalize() const { return FXmlParser->NormalizeFlag; }
void TCustomXmlScanner::SetNormalize(bool value) { FXmlParser->NormalizeFlag = value; }

// Restarts the parser on whatever was last loaded or set, then pulls parts until Scan returns
// false, making one When call per part; ptNone parts raise nothing. Comment text runs from
// PartBegin through PartLast inclusive and is translated before it is reported.
void TCustomXmlScanner::Execute() {
  TXmlParser& p = *FXmlParser;
  p.StartScan();
  while (p.Scan()) {
    switch (p.PartKind) {
      case ptXmlProlog: WhenXmlProlog(p.PrologVersion, p.PrologEncoding, p.PrologStandalone); break;
      case ptComment: WhenComment(p.TranslateEncoding(StrSFPas(p.PartBegin, p.PartLast))); break;
      case ptPI: WhenPI(p.PartName, p.PartText, p.PartAttributes); break;
      case ptDtdc: WhenDtdRead(p.DoctypeRoot); break;
      case ptStartTag: WhenStartTag(p.PartName, p.PartAttributes); break;
      case ptEmptyTag: WhenEmptyTag(p.PartName, p.PartAttributes); break;
      case ptEndTag: WhenEndTag(p.PartName); break;
      case ptContent: WhenContent(p.PartText); break;
      case ptCData: WhenCData(p.PartText); break;
      case ptNone: break;
    }
  }
}

// Each When method raises its event only when a handler is assigned; the simple scanner overrides
// WhenCData so that CDATA goes through WhenContent instead.
void TCustomXmlScanner::WhenXmlProlog(const AnsiString& v, const AnsiString& e, bool s) {
  if (OnXmlProlog) OnXmlProlog(this, v, e, s);
}
void TCustomXmlScanner::WhenComment(const AnsiString& c) {
  if (OnComment) OnComment(this, c);
}
void TCustomXmlScanner::WhenPI(const AnsiString& t, const AnsiString& c, TAttrList* a) {
  if (OnPI) OnPI(this, t, c, a);
}
void TCustomXmlScanner::WhenDtdRead(const AnsiString& r) {
  if (OnDtdRead) OnDtdRead(this, r);
}
void TCustomXmlScanner::WhenStartTag(const AnsiString& n, TAttrList* a) {
  if (OnStartTag) OnStartTag(this, n, a);
}
void TCustomXmlScanner::WhenEmptyTag(const AnsiString& n, TAttrList* a) {
  if (OnEmptyTag) OnEmptyTag(this, n, a);
}
void TCustomXmlScanner::WhenEndTag(const AnsiString& n) {
  if (OnEndTag) OnEndTag(this, n);
}
void TCustomXmlScanner::WhenContent(const AnsiString& c) {
  if (OnContent) OnContent(this, c);
}
void TCustomXmlScanner::WhenCData(const AnsiString& c) {
  if (OnCData) OnCData(this, c);
}
void TCustomXmlScanner::WhenElement(TElemDef* d) {
  if (OnElement) OnElement(this, d);
}
void TCustomXmlScanner::WhenAttList(TElemDef* d) {
  if (OnAttList) OnAttList(this, d);
}
void TCustomXmlScanner::WhenEntity(TEntityDef* d) {
  if (OnEntity) OnEntity(this, d);
}
void TCustomXmlScanner::WhenNotation(TNotationDef* d) {
  if (OnNotation) OnNotation(this, d);
}
// The handler receives the position pointer taken from the declaration record's ErrorAt.
void TCustomXmlScanner::WhenDtdError(const char* at) {
  if (OnDtdError) OnDtdError(this, at);
}

}  // namespace xml
