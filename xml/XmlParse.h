// The XML tokenizer: a non-validating reader over one document held whole in
// memory, reporting it part by part, plus the scanner component base that
// turns those parts into events.
//
// Texts are AnsiString (Windows-1252). A UTF-8 document is translated into
// 1252 on the way; the raw document is never modified.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/rtl/classes.h"
#include "host/rtl/strings.h"

namespace xml {

using host::AnsiString;

enum TPartType { ptNone, ptXmlProlog, ptComment, ptPI, ptDtdc, ptStartTag, ptEmptyTag, ptEndTag, ptContent, ptCData };
enum TValueType { vtNormal, vtImplied, vtFixed, vtDefault };
enum TAttrType {
  atUnknown, atCData, atID, atIdRef, atIdRefs, atEntity, atEntities, atNmToken, atNmTokens, atNotation, atEnumeration
};
enum TElemType { etEmpty, etAny, etChildren, etMixed };
enum TAttrDefault { adDefault, adRequired, adImplied, adFixed };
enum TDtdElemType { deElement, deAttList, deEntity, deNotation, dePI, deComment, deError };
// What went wrong with a document, beyond what the reading rules absorb.
// xpBareAmpersand is a note: the text is read on by the reference rules. All
// the others end the scan where they were met (Scan returns false), so that
// no part of a document that could not be read whole passes for the whole.
enum TXmlProblem {
  xpNone,
  xpBareAmpersand,    // an "&" that begins no reference: the document is not XML
  xpUtf16External,    // an external subset or entity in UTF-16 (the file is ProblemText)
  xpEntityDepth,      // entities nested deeper than MaxEntityDepth (one that names itself)
  xpExpansionLimit,   // entities and defaults expanded past ExpansionBudget
  xpValueTooLarge,    // one text or attribute value over MaxValueSize
};

extern const char* const CPartType_Name[10];
extern const char* const CValueType_Name[4];
extern const char* const CAttrDefault_Name[4];
extern const char* const CElemType_Name[4];
extern const char* const CAttrType_Name[11];

// ---- containers ------------------------------------------------------------------

// A list that owns its objects.
class TObjectList : public host::TObject {
public:
  ~TObjectList() override;
  int Count() const { return static_cast<int>(FItems.size()); }
  host::TObject* Items(int index) const;          // none when out of range
  int Add(host::TObject* obj);
  void Delete(int index);                          // frees; out of range is ignored
  virtual void Clear();                            // last entry first
protected:
  std::vector<host::TObject*> FItems;
};

class TNvpNode : public host::TObject {
public:
  TNvpNode(AnsiString name = {}, AnsiString value = {}) : Name(std::move(name)), Value(std::move(value)) {}
  AnsiString Name;
  AnsiString Value;
};

// Owned nodes kept sorted by name in byte order; a node added goes before the
// nodes already there with the same name. Small lists are a sorted array; a
// large one (a DTD with thousands of declarations, a tag with thousands of
// attributes) moves into a tree, so that n inserts cost n log n and not n².
// A node's Name must not change while the node is in the list.
template <class T>
class TSortedList : public host::TObject {
public:
  TSortedList() = default;
  ~TSortedList() override { ClearNodes(); }
  int Count() const { return static_cast<int>(FBig ? FMap.size() : FItems.size()); }
  int Add(T* node);
  T* Node(std::string_view name) const;            // none when absent
  T* Node(int index) const;                        // none when out of range
  void Delete(int index);                          // frees; out of range is ignored
  // Takes a node out without freeing it; the caller owns it then.
  bool Extract(T* node);
  // Takes every node out, in list order, without freeing them.
  std::vector<T*> TakeAll();
  void ClearNodes();
private:
  static constexpr size_t kTreeFrom = 128;
  void SyncIndex() const;
  mutable std::vector<T*> FItems;  // in tree mode a cache of the tree's order
  std::multimap<std::string_view, T*> FMap;
  bool FBig = false;
  mutable bool FStale = false;
};

class TNvpList : public TSortedList<TNvpNode> {
public:
  void Clear() { ClearNodes(); }
  AnsiString Value(std::string_view name) const;
  AnsiString Value(int index) const;
  AnsiString Name(int index) const;
};

class TAttr : public TNvpNode {
public:
  using TNvpNode::TNvpNode;
  TValueType ValueType = vtNormal;
  TAttrType AttrType = atUnknown;
};

class TAttrList : public TNvpList {
public:
  ~TAttrList() override;
  TAttr* Attr(int index) const { return static_cast<TAttr*>(Node(index)); }
  TAttr* Attr(std::string_view name) const { return static_cast<TAttr*>(Node(name)); }
  // Reads the attributes that begin at start; pos is left on the character
  // where the reading stopped ("/", ">", the final NUL or an unexpected one).
  void Analyze(const char* start, const char*& pos);
  // The last Analyze met a value over TXmlParser::MaxValueSize; that value
  // was not copied and the reading stopped there.
  bool ValueTooLarge() const { return FValueTooLarge; }
private:
  std::vector<TAttr*> FSpare;  // nodes of the previous tag, for the next
  bool FValueTooLarge = false;
};

class TAttrDef : public TNvpNode {
public:
  using TNvpNode::TNvpNode;
  AnsiString TypeDef;     // the enumeration, white space removed, or the type keyword
  AnsiString Notations;   // the notation list of a NOTATION type
  TAttrType AttrType = atUnknown;
  TAttrDefault DefaultType = adDefault;
  // A quoted default was declared. An empty one ('') is a default all the
  // same, which an empty Value alone could not tell.
  bool DefaultGiven = false;
};

// Its Name field is the element's name; the attribute definitions' names
// are read through AttrDef.
class TElemDef : public TNvpList {
public:
  TAttrDef* AttrDef(int index) const { return static_cast<TAttrDef*>(Node(index)); }
  TAttrDef* AttrDef(std::string_view name) const { return static_cast<TAttrDef*>(Node(name)); }
  AnsiString Name;
  TElemType ElemType = etAny;
  AnsiString Definition;  // the content model
  // Made by an ELEMENT declaration, not only as the holder of an attribute
  // list that came first.
  bool Declared = false;
};

class TElemList : public TSortedList<TElemDef> {
public:
  void Clear() { ClearNodes(); }
};

class TEntityDef : public TNvpNode {
public:
  using TNvpNode::TNvpNode;
  AnsiString SystemId;
  AnsiString PublicId;
  AnsiString NotationName;
  // Declared with SYSTEM or PUBLIC. An internal entity may well have an empty
  // replacement text; only the declaration tells the two apart.
  bool IsExternal = false;
};

class TNotationDef : public TNvpNode {
public:
  using TNvpNode::TNvpNode;
  AnsiString PublicId;
};

class TXmlParser;

class TEntityStackNode : public host::TObject {
public:
  ~TEntityStackNode() override;
  TXmlParser* Instance = nullptr;   // owned: the parser of an external entity
  AnsiString Encoding;               // ActiveEncoding at the time of the push
  const char* LastPos = nullptr;     // where to go on
};

class TEntityStack : public TObjectList {
public:
  explicit TEntityStack(TXmlParser* owner) : FOwner(owner) {}
  void Push(const char* lastPos);
  void Push(TXmlParser* instance, const char* lastPos);
  const char* Pop();
  void Clear() override;
private:
  TXmlParser* FOwner;
};

struct TExternalID {
  AnsiString PublicId;
  AnsiString SystemId;
  const char* Final = nullptr;  // where the reading ended
};

struct TDtdElementRec {
  const char* DeclBegin = nullptr;
  const char* DeclEnd = nullptr;
  TDtdElemType DeclKind = deError;
  host::TObject* DeclObject = nullptr;   // TElemDef, TEntityDef or TNotationDef
  const char* PITarget = nullptr;
  const char* PIText = nullptr;
  TAttrList* PIAttributes = nullptr;
  const char* ErrorAt = nullptr;
};

// ---- the parser ----------------------------------------------------------------------

class TXmlParser : public host::TObject {
public:
  TXmlParser();
  ~TXmlParser() override;

  void Clear();
  bool LoadFromFile(std::string_view filename, unsigned fileMode = host::fmOpenRead | host::fmShareDenyNone);
  bool LoadFromBuffer(const char* text);
  bool LoadFromBuffer(std::string_view text);
  void SetBuffer(const char* text);
  const char* GetDocBuffer() const;

  void StartScan();
  bool Scan();

  virtual TXmlParser* LoadExternalEntity(const AnsiString& systemId, const AnsiString& publicId,
                                         const AnsiString& notation);
  virtual AnsiString TranslateEncoding(const AnsiString& source);
  virtual void DtdElementFound(TDtdElementRec& rec);

  void ReplaceCharacterEntities(AnsiString& text);
  void ReplaceGeneralEntities(AnsiString& text);
  void ReplaceParameterEntities(AnsiString& text);

  char* DocText = nullptr;
  std::int32_t DocSize = 0;
  AnsiString SourceName;
  AnsiString PrologVersion;
  AnsiString PrologEncoding;
  bool PrologStandalone = false;
  AnsiString DoctypeRoot;
  const char* DoctypeEnd = nullptr;
  bool NormalizeFlag = true;
  TEntityStack* PendingEntities;
  AnsiString ActiveEncoding;
  TElemList* ElementDecls;
  TNvpList* GeneralEntities;
  TNvpList* ParameterEntities;
  TNvpList* NotationDecls;
  TPartType PartKind = ptNone;
  AnsiString PartName;
  AnsiString PartText;
  const char* PartBegin = nullptr;
  const char* PartLast = nullptr;
  TAttrList* PartAttributes;
  // The loaded text began as UTF-16 does (a byte-order mark, or "<?" in
  // sixteen-bit units); such a document is not read at all, since reading
  // its bytes as 8-bit text would give one part of garbage.
  bool Utf16Refused = false;
  // The first problem of the last load or scan (a stopping one replaces a
  // note), the line it was met on (0 when not in the document's own text),
  // and the file it concerns, if any.
  TXmlProblem Problem = xpNone;
  int ProblemLine = 0;
  AnsiString ProblemText;
  // The problem in English words, with its line; empty when there is none.
  AnsiString ProblemMessage() const;

  // Entity expansion stops at this nesting depth and once this many bytes
  // were expanded in one scan (at least 1 MiB, else ten times the document),
  // or one expansion would pass that, so that self-referencing or
  // exponentially nested entities end; the scan ends there with
  // xpEntityDepth or xpExpansionLimit, not with a partial text that would
  // pass for the document's.
  static constexpr int MaxEntityDepth = 16;
  virtual std::int64_t ExpansionBudget() const;

  // External files (the external subset and external entities) are at most
  // this large.
  static constexpr std::int64_t MaxExternalSize = 16 << 20;
  // What loading an external entity costs the budget beyond its text, so
  // that references to an empty file cannot make the reader open it without
  // end.
  static constexpr std::int64_t ExternalLoadCost = 256;
  // One text, CDATA section, processing instruction or attribute value is at
  // most this large: a larger one is refused (xpValueTooLarge) before it is
  // copied, rather than taking memory in multiples of the document.
  static constexpr std::int64_t MaxValueSize = 64 << 20;

protected:
  // True when TranslateEncoding is replaced by something other than the
  // built-in translation, so that every run of text must go through it.
  virtual bool HasCustomTranslation() const { return false; }

private:
  friend class TEntityStack;
  friend class TAttrList;
  // tokenizer
  bool AdoptText(std::string&& text);
  void NoteProblem(TXmlProblem kind, const char* at = nullptr, const AnsiString& text = {});
  bool Stopped() const { return Problem > xpBareAmpersand; }
  bool StopScan();
  void EndPartAt(const char* last);
  void ScanXmlProlog();
  void ScanComment();
  const char* ReadPI(const char* at);
  void ScanPI();
  void ScanCData();
  void ScanTag();
  bool ScanText();
  void ApplyAttrDefaults();
  void ProcessAttrValue(TAttr& attr);
  void NormalizeAttrText(AnsiString& out, const char* p, const char* end, int depth);
  bool Utf8Active() const { return ActiveEncoding.size() == 5 && ActiveEncoding == "UTF-8"; }
  void TranslateMarkup(AnsiString& s);
  void TranslateAttributes(TAttrList& list, bool values);
  static void NormalizeText(AnsiString& s);
  void AppendTranslated(AnsiString& out, const char* first, const char* end);
  static char CodeToAnsi(std::uint32_t code);
  void AppendCodeAsSource(AnsiString& out, std::uint32_t code);
  static const char* PredefinedEntity(std::string_view name);
  const char* ResolveTextReference(const char* amp);
  const char* EnterEntityText(TEntityDef* def, const char* after, const char* amp);
  const char* PopToLiveText(const char* p);
  void ReplaceGeneralEntities(AnsiString& text, int depth);
  void ReplaceParameterEntities(AnsiString& text, int depth);
  void ReplaceCharRefs(AnsiString& text, bool asSource);
  bool ChargeExpansion(std::int64_t bytes);
  AnsiString ReadExternalText(const AnsiString& systemId, const AnsiString& publicId, const AnsiString& notation);
  const char* FindSemicolon(const char* from);
  void ForgetSemicolon() { FSemiFrom = FSemiFound = FSemiEnd = nullptr; }
  // DTD analysis
  void AnalyzeDtdc();
  void SkipForeignDoctype();
  void AnalyzeDtdElements(const char* start, const char*& pos);
  void AnalyzeExternalSubset(const TExternalID& id);
  void AnalyzeConditionalSection(const char* start, const char*& pos);
  void SkipIgnoredSection(const char*& pos);
  TXmlParser* LoadExternalText(const AnsiString& systemId, const AnsiString& publicId, const AnsiString& notation);
  void AnalyzeElementDecl(const char* start, const char*& pos);
  void AnalyzeAttListDecl(const char* start, const char*& pos);
  void AnalyzeEntityDecl(const char* start, const char*& pos);
  void AnalyzeNotationDecl(const char* start, const char*& pos);
  void PushPE(const char*& pos);
  void ReportDtd(TDtdElemType kind, const char* begin, const char* end, host::TObject* obj = nullptr);
  TExternalID ReadExternalID(const char* keyword);
  void Retire(host::TObject* obj);

  std::string FDocStore;               // the text a load made, which DocText points into
  size_t FDocLength = 0;               // bytes before the first NUL
  bool FInExternalSubset = false;      // conditional sections are read there only
  int FConditionalDepth = 0;           // INCLUDE sections open around the walk
  // A stopping problem met while the document type declaration was read,
  // met again by every later scan that passes over it.
  TXmlProblem FDtdProblem = xpNone;
  int FDtdProblemLine = 0;
  AnsiString FDtdProblemText;
  const char* FNext = nullptr;         // where the next part begins; none before the first
  const char* FDoctypeBegin = nullptr; // "<" of the analysed document type declaration
  const char* FDoctypeNext = nullptr;  // where the part after it begins
  int FDtdBaseDepth = 0;               // the DTD walk pops entities down to this depth only
  std::int64_t FExpanded = 0;
  std::string FTreeRoot;               // real folder external files must lie in; empty: none
  // Parsers of external entities that ended during the current part.
  std::vector<std::unique_ptr<host::TObject>> FRetired;
  // Declarations replaced while their text may still be walked stay alive
  // until the next load.
  std::vector<std::unique_ptr<host::TObject>> FRetiredDecls;
  // Per element declaration, its attribute definitions with a default value;
  // made when a tag first needs them, forgotten when a declaration is read.
  std::map<const TElemDef*, std::vector<TAttrDef*>> FDefaultsOf;
  // The first ";" at or after FSemiFrom (none: the text ends at FSemiEnd).
  const char* FSemiFrom = nullptr;
  const char* FSemiFound = nullptr;
  const char* FSemiEnd = nullptr;
};

// ---- text routines ------------------------------------------------------------------------

AnsiString TrimWs(std::string_view text);
AnsiString ConvertWs(std::string_view text, bool collapse);
void SetStringSF(AnsiString& text, const char* first, const char* last);
AnsiString StrSFPas(const char* first, const char* last);
AnsiString Utf8ToAnsi(std::string_view source, unsigned char unknownChar = 191);
AnsiString AnsiToUtf8(std::string_view source);
// Appends the translation of [first, end) to out; the routine behind Utf8ToAnsi.
void AppendUtf8AsAnsi(AnsiString& out, const char* first, const char* end, unsigned char unknownChar);
// The Unicode value of a Windows-1252 byte (undefined bytes map to themselves).
char32_t Win1252ToUnicode(unsigned char c);
// The smallest byte whose Windows-1252 value is code, or -1.
int UnicodeToWin1252(char32_t code);

// ---- the scanner component base -----------------------------------------------------------------

class TCustomXmlScanner;

class TScannerXmlParser : public TXmlParser {
public:
  explicit TScannerXmlParser(TCustomXmlScanner* scanner) : Scanner(scanner) {}
  TXmlParser* LoadExternalEntity(const AnsiString& systemId, const AnsiString& publicId,
                                 const AnsiString& notation) override;
  AnsiString TranslateEncoding(const AnsiString& source) override;
  void DtdElementFound(TDtdElementRec& rec) override;
  TCustomXmlScanner* Scanner;
protected:
  bool HasCustomTranslation() const override;
};

using TXmlPrologEvent = std::function<void(host::TObject* Sender, const AnsiString& XmlVersion,
                                           const AnsiString& Encoding, bool Standalone)>;
using TCommentEvent = std::function<void(host::TObject* Sender, const AnsiString& Comment)>;
using TPIEvent = std::function<void(host::TObject* Sender, const AnsiString& Target, const AnsiString& Content,
                                    TAttrList* Attributes)>;
using TDtdEvent = std::function<void(host::TObject* Sender, const AnsiString& RootElementName)>;
using TStartTagEvent = std::function<void(host::TObject* Sender, const AnsiString& TagName, TAttrList* Attributes)>;
using TEndTagEvent = std::function<void(host::TObject* Sender, const AnsiString& TagName)>;
using TContentEvent = std::function<void(host::TObject* Sender, const AnsiString& Content)>;
using TElementEvent = std::function<void(host::TObject* Sender, TElemDef* ElemDef)>;
using TEntityEvent = std::function<void(host::TObject* Sender, TEntityDef* EntityDef)>;
using TNotationEvent = std::function<void(host::TObject* Sender, TNotationDef* NotationDef)>;
using TErrorEvent = std::function<void(host::TObject* Sender, const char* ErrorPos)>;
using TExternalEvent = std::function<void(host::TObject* Sender, const AnsiString& SystemId,
                                          const AnsiString& PublicId, const AnsiString& NotationId,
                                          TXmlParser*& Result)>;
using TEncodingEvent = std::function<AnsiString(host::TObject* Sender, const AnsiString& CurrentEncoding,
                                                const AnsiString& Source)>;

class TCustomXmlScanner : public host::TComponent {
public:
  explicit TCustomXmlScanner(host::TComponent* owner);
  ~TCustomXmlScanner() override;

  void LoadFromFile(std::string_view filename);
  bool LoadFromBuffer(const char* text);
  bool LoadFromBuffer(std::string_view text);
  void SetBuffer(const char* text);
  AnsiString GetFilename() const;
  void SetFilename(std::string_view filename) { LoadFromFile(filename); }
  bool GetNormalize() const;
  void SetNormalize(bool value);
  void Execute();
  TXmlParser* XmlParser() const { return FXmlParser; }

  virtual void WhenXmlProlog(const AnsiString& xmlVersion, const AnsiString& encoding, bool standalone);
  virtual void WhenComment(const AnsiString& comment);
  virtual void WhenPI(const AnsiString& target, const AnsiString& content, TAttrList* attributes);
  virtual void WhenDtdRead(const AnsiString& rootElementName);
  virtual void WhenStartTag(const AnsiString& tagName, TAttrList* attributes);
  virtual void WhenEmptyTag(const AnsiString& tagName, TAttrList* attributes);
  virtual void WhenEndTag(const AnsiString& tagName);
  virtual void WhenContent(const AnsiString& content);
  virtual void WhenCData(const AnsiString& content);
  virtual void WhenElement(TElemDef* elemDef);
  virtual void WhenAttList(TElemDef* elemDef);
  virtual void WhenEntity(TEntityDef* entityDef);
  virtual void WhenNotation(TNotationDef* notationDef);
  virtual void WhenDtdError(const char* errorPos);

  TXmlPrologEvent OnXmlProlog;
  TCommentEvent OnComment;
  TPIEvent OnPI;
  TDtdEvent OnDtdRead;
  TStartTagEvent OnStartTag;
  TStartTagEvent OnEmptyTag;
  TEndTagEvent OnEndTag;
  TContentEvent OnContent;
  TContentEvent OnCData;
  TElementEvent OnElement;
  TElementEvent OnAttList;
  TEntityEvent OnEntity;
  TNotationEvent OnNotation;
  TErrorEvent OnDtdError;
  TExternalEvent OnLoadExternal;
  TEncodingEvent OnTranslateEncoding;

protected:
  TScannerXmlParser* FXmlParser;
};

// ---- template members -----------------------------------------------------------------------------

template <class T>
void TSortedList<T>::SyncIndex() const {
  if (!FBig || !FStale) return;
  FItems.clear();
  FItems.reserve(FMap.size());
  for (auto& kv : FMap) FItems.push_back(kv.second);
  FStale = false;
}

template <class T>
int TSortedList<T>::Add(T* node) {
  std::string_view name = node->Name;
  if (!FBig && FItems.size() >= kTreeFrom) {
    for (T* n : FItems) FMap.emplace_hint(FMap.end(), std::string_view(n->Name), n);
    FBig = true;
  }
  if (FBig) {
    auto at = FMap.emplace_hint(FMap.lower_bound(name), name, node);
    FStale = true;
    (void)at;
    return -1;  // the index is known only after the next index access
  }
  // Before every node of the same name: the first position not less than it.
  size_t lo = 0, hi = FItems.size();
  if (hi && FItems[hi - 1]->Name < name) {
    lo = hi;
  } else {
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (FItems[mid]->Name < name) lo = mid + 1; else hi = mid;
    }
  }
  FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(lo), node);
  return static_cast<int>(lo);
}

template <class T>
T* TSortedList<T>::Node(std::string_view name) const {
  if (FBig) {
    auto it = FMap.lower_bound(name);
    return it != FMap.end() && it->first == name ? it->second : nullptr;
  }
  size_t lo = 0, hi = FItems.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (FItems[mid]->Name < name) lo = mid + 1; else hi = mid;
  }
  return lo < FItems.size() && FItems[lo]->Name == name ? FItems[lo] : nullptr;
}

template <class T>
T* TSortedList<T>::Node(int index) const {
  SyncIndex();
  if (index < 0 || static_cast<size_t>(index) >= FItems.size()) return nullptr;
  return FItems[static_cast<size_t>(index)];
}

template <class T>
bool TSortedList<T>::Extract(T* node) {
  if (FBig) {
    auto range = FMap.equal_range(std::string_view(node->Name));
    for (auto it = range.first; it != range.second; ++it)
      if (it->second == node) {
        FMap.erase(it);
        FStale = true;
        return true;
      }
    return false;
  }
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == node) {
      FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  return false;
}

template <class T>
std::vector<T*> TSortedList<T>::TakeAll() {
  SyncIndex();
  std::vector<T*> items;
  items.swap(FItems);
  FMap.clear();
  FBig = false;
  FStale = false;
  return items;
}

template <class T>
void TSortedList<T>::Delete(int index) {
  T* node = Node(index);
  if (node && Extract(node)) delete node;
}

template <class T>
void TSortedList<T>::ClearNodes() {
  SyncIndex();
  std::vector<T*> items;
  items.swap(FItems);
  FMap.clear();
  FBig = false;
  FStale = false;
  for (size_t i = items.size(); i-- > 0;) delete items[i];
}

}  // namespace xml
