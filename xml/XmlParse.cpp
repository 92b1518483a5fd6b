// The tokenizer: loading, the part loop, tags, text and references.
#include "xml/XmlParse.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/rtl/files.h"
#include "host/rtl/safefile.h"
#include "host/rtl/sysutils.h"
#include "xml/XmlChars.h"

namespace xml {

// ---- containers ------------------------------------------------------------------

TObjectList::~TObjectList() { TObjectList::Clear(); }

host::TObject* TObjectList::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(index)];
}

int TObjectList::Add(host::TObject* obj) {
  FItems.push_back(obj);
  return Count() - 1;
}

void TObjectList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  host::TObject* obj = FItems[static_cast<size_t>(index)];
  FItems.erase(FItems.begin() + index);
  delete obj;
}

void TObjectList::Clear() {
  while (!FItems.empty()) Delete(Count() - 1);
  FItems.shrink_to_fit();
}

AnsiString TNvpList::Value(std::string_view name) const {
  TNvpNode* n = Node(name);
  return n ? n->Value : AnsiString();
}

AnsiString TNvpList::Value(int index) const {
  TNvpNode* n = Node(index);
  return n ? n->Value : AnsiString();
}

AnsiString TNvpList::Name(int index) const {
  TNvpNode* n = Node(index);
  return n ? n->Name : AnsiString();
}

TEntityStackNode::~TEntityStackNode() { delete Instance; }

TAttrList::~TAttrList() {
  for (TAttr* a : FSpare) delete a;
}

void TEntityStack::Push(const char* lastPos) { Push(nullptr, lastPos); }

void TEntityStack::Push(TXmlParser* instance, const char* lastPos) {
  auto* node = new TEntityStackNode;
  node->Instance = instance;
  node->Encoding = FOwner->ActiveEncoding;
  node->LastPos = lastPos;
  Add(node);
}

// The parser of an external entity is not freed at once: the part that is
// being read may have begun in its text (PartBegin points there), so it lives
// until the next part is sought.
const char* TEntityStack::Pop() {
  if (FItems.empty()) return nullptr;
  auto* node = static_cast<TEntityStackNode*>(FItems.back());
  FItems.pop_back();
  const char* pos = node->LastPos;
  if (!node->Encoding.empty()) FOwner->ActiveEncoding = node->Encoding;
  FOwner->ForgetSemicolon();  // the search memo may lie in the text just left
  if (node->Instance) {
    FOwner->FRetired.emplace_back(node->Instance);
    node->Instance = nullptr;
  }
  delete node;
  return pos;
}

void TEntityStack::Clear() { TObjectList::Clear(); }

// Attribute names follow the tag rules; a value runs to the same quote, or to
// the end of the text when it is not closed.
// The nodes of the previous tag are used again: a document has millions of
// attributes, and each would otherwise cost a node and two strings.
void TAttrList::Analyze(const char* start, const char*& pos) {
  for (TNvpNode* n : TakeAll()) FSpare.push_back(static_cast<TAttr*>(n));
  FValueTooLarge = false;
  pos = start;
  int state = 0;
  const char* nameBegin = nullptr;
  const char* nameEnd = nullptr;
  while (*pos && *pos != '>') {
    char c = *pos;
    if (IsWs(c)) {
      ++pos;
      continue;
    }
    if (state == 0) {
      if (!IsNameStart(c)) return;
      nameBegin = pos;
      nameEnd = NameEnd(pos, ccAttrDelim);
      pos = nameEnd - 1;
      state = 1;
    } else if (state == 1) {
      if (c == '=') state = 2;
    } else if (c == '"' || c == '\'') {
      const char* v = pos + 1;
      const char* q = std::strchr(v, c);
      const char* vEnd = q ? q : v + std::strlen(v);
      if (vEnd - v > TXmlParser::MaxValueSize) {
        FValueTooLarge = true;
        pos = v;
        return;
      }
      TAttr* attr;
      if (FSpare.empty()) {
        attr = new TAttr;
      } else {
        attr = FSpare.back();
        FSpare.pop_back();
        attr->ValueType = vtNormal;
        attr->AttrType = atUnknown;
      }
      attr->Name.assign(nameBegin, nameEnd);
      attr->Value.assign(v, vEnd);
      Add(attr);
      pos = vEnd - 1;  // on the closing quote, or on the last character
      if (q) pos = q;
      state = 0;
    }
    ++pos;
  }
}

// ---- the parser ------------------------------------------------------------------------

TXmlParser::TXmlParser()
    : PendingEntities(new TEntityStack(this)),
      ElementDecls(new TElemList),
      GeneralEntities(new TNvpList),
      ParameterEntities(new TNvpList),
      NotationDecls(new TNvpList),
      PartAttributes(new TAttrList) {
  Clear();
}

TXmlParser::~TXmlParser() {
  Clear();
  delete PendingEntities;
  delete ElementDecls;
  delete GeneralEntities;
  delete ParameterEntities;
  delete NotationDecls;
  delete PartAttributes;
}

void TXmlParser::Clear() {
  std::string().swap(FDocStore);
  DocText = nullptr;
  DocSize = 0;
  FDocLength = 0;
  SourceName.clear();
  PrologVersion.clear();
  PrologEncoding.clear();
  DoctypeRoot.clear();
  PrologStandalone = false;
  DoctypeEnd = nullptr;
  FDoctypeBegin = nullptr;
  FDoctypeNext = nullptr;
  NormalizeFlag = true;
  PendingEntities->Clear();
  ElementDecls->Clear();
  GeneralEntities->Clear();
  ParameterEntities->Clear();
  NotationDecls->Clear();
  PartAttributes->Clear();
  Utf16Refused = false;
  Problem = xpNone;
  ProblemLine = 0;
  ProblemText.clear();
  FDtdProblem = xpNone;
  FDtdProblemLine = 0;
  FDtdProblemText.clear();
  FInExternalSubset = false;
  FConditionalDepth = 0;
  FRetired.clear();
  FRetiredDecls.clear();
  FDefaultsOf.clear();
  FNext = nullptr;
  FExpanded = 0;
  ForgetSemicolon();
  FTreeRoot.clear();
}

namespace {

// UTF-16 shows by its byte-order mark, or, without one, by "<?" written in
// sixteen-bit units.
bool LooksLikeUtf16(const char* text, size_t length) {
  if (length < 2) return false;
  auto b = [text](size_t i) { return static_cast<unsigned char>(text[i]); };
  if ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF)) return true;
  return length >= 4 && ((b(0) == '<' && b(1) == 0 && b(2) == '?' && b(3) == 0) ||
                         (b(0) == 0 && b(1) == '<' && b(2) == 0 && b(3) == '?'));
}

// Encoding names are matched as XML matches them, ignoring case, and the
// usual aliases name the same encoding; the encoding in force is known by
// one name. Other names are kept upper-cased as declared.
AnsiString CanonicalEncoding(const AnsiString& declared) {
  AnsiString name = host::AnsiUpperCase(declared);
  static const struct {
    const char* Alias;
    const char* Name;
  } kAliases[] = {
      {"UTF8", "UTF-8"},
      {"LATIN1", "ISO-8859-1"},        {"LATIN-1", "ISO-8859-1"},      {"L1", "ISO-8859-1"},
      {"ISO_8859-1", "ISO-8859-1"},    {"ISO8859-1", "ISO-8859-1"},    {"ISO_8859-1:1987", "ISO-8859-1"},
      {"ISO-IR-100", "ISO-8859-1"},    {"IBM819", "ISO-8859-1"},       {"CP819", "ISO-8859-1"},
      {"CSISOLATIN1", "ISO-8859-1"},   {"CP1252", "WINDOWS-1252"},     {"X-CP1252", "WINDOWS-1252"},
      {"ASCII", "US-ASCII"},           {"ANSI_X3.4-1968", "US-ASCII"}, {"ISO646-US", "US-ASCII"},
  };
  for (const auto& a : kAliases)
    if (name == a.Alias) return a.Name;
  return name;
}

// The safe read of a regular file, bounded by the size the file has: read
// with the bound alone, a file fills its buffer and the probe for more makes
// the buffer grow, which holds the document three times over for a moment.
// A file that grows between the two looks is sized and read again.
bool ReadWhole(const std::string& native, std::int64_t maxSize, std::string& text) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    struct stat st{};
    if (::stat(native.c_str(), &st) != 0) return false;
    std::int64_t size = st.st_size;
    if (size > maxSize) return false;
    int err = host::ReadRegularFile(native, size, text);
    if (err == 0) return true;
    if (err != EFBIG) return false;
  }
  return false;
}

std::string RealFolder(const std::string& nativePath) {
  char* real = ::realpath(nativePath.c_str(), nullptr);
  if (!real) return {};
  std::string s(real);
  std::free(real);
  return s;
}

}  // namespace

// The text becomes the document as it is: a file is read once into the
// string that the parser then keeps, with no second copy of a document that
// may be hundreds of megabytes (the string's own terminator is the NUL that
// ends the text).
bool TXmlParser::AdoptText(std::string&& text) {
  if (text.size() > static_cast<size_t>(INT32_MAX) - 1) return false;
  FDocStore = std::move(text);
  DocText = FDocStore.data();
  DocSize = static_cast<std::int32_t>(FDocStore.size() + 1);
  FDocLength = std::strlen(DocText);
  return true;
}

bool TXmlParser::LoadFromFile(std::string_view filename, unsigned fileMode) {
  (void)fileMode;  // reading never locks anything here
  Clear();
  std::string native = host::NativePath(filename);
  std::string text;
  if (!ReadWhole(native, INT32_MAX - 1, text)) return false;
  if (LooksLikeUtf16(text.data(), text.size())) {
    Utf16Refused = true;
    return false;
  }
  if (!AdoptText(std::move(text))) {
    Clear();
    return false;
  }
  SourceName = AnsiString(filename);
  std::string folder = native;
  size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
  FTreeRoot = RealFolder(folder.empty() ? "/" : folder);
  return true;
}

bool TXmlParser::LoadFromBuffer(const char* text) {
  return LoadFromBuffer(std::string_view(text ? text : ""));
}

bool TXmlParser::LoadFromBuffer(std::string_view text) {
  Clear();
  if (LooksLikeUtf16(text.data(), text.size())) {
    Utf16Refused = true;
    return false;
  }
  std::string copy;
  try {
    copy.assign(text);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!AdoptText(std::move(copy))) {
    Clear();
    return false;
  }
  SourceName = "<MEM>";
  return true;
}

void TXmlParser::SetBuffer(const char* text) {
  Clear();
  DocText = const_cast<char*>(text);
  FDocLength = text ? std::strlen(text) : 0;
  SourceName = "<REFERENCE>";
}

const char* TXmlParser::GetDocBuffer() const { return DocText ? DocText : ""; }

void TXmlParser::StartScan() {
  PartKind = ptNone;
  PartName.clear();
  PartText.clear();
  PartBegin = PartLast = nullptr;
  PartAttributes->Clear();
  PendingEntities->Clear();
  FRetired.clear();
  FNext = nullptr;
  FExpanded = 0;
  ForgetSemicolon();
  Problem = xpNone;
  ProblemLine = 0;
  ProblemText.clear();
}

// The first problem stands, except that a stopping one replaces a note.
void TXmlParser::NoteProblem(TXmlProblem kind, const char* at, const AnsiString& text) {
  if (Problem != xpNone && (Stopped() || kind == xpBareAmpersand)) return;
  Problem = kind;
  ProblemText = text;
  ProblemLine = 0;
  if (!at) at = PartBegin;
  if (DocText && at >= DocText && at <= DocText + FDocLength) {
    ProblemLine = 1;
    for (const char* p = DocText; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(at - p))));
         ++p)
      ++ProblemLine;
  }
}

AnsiString TXmlParser::ProblemMessage() const {
  AnsiString what;
  switch (Problem) {
    case xpNone: return {};
    case xpBareAmpersand: what = "an \"&\" that begins no reference (write \"&amp;\")"; break;
    case xpUtf16External: what = "the external file \"" + ProblemText + "\" is UTF-16, which is not read"; break;
    case xpEntityDepth:
      what = "entities nested more than " + std::to_string(MaxEntityDepth) + " deep (an entity that names itself?)";
      break;
    case xpExpansionLimit:
      what = "entities expand to more than " + std::to_string(ExpansionBudget()) + " bytes";
      break;
    case xpValueTooLarge:
      what = "a text or attribute value larger than " + std::to_string(MaxValueSize >> 20) + " MiB";
      break;
  }
  return ProblemLine > 0 ? "line " + std::to_string(ProblemLine) + ": " + what : what;
}

// The scan ends where a stopping problem was met: the part it was met in is
// not reported, and nothing after it.
bool TXmlParser::StopScan() {
  PendingEntities->Clear();
  PartBegin = DocText + FDocLength;
  PartLast = FDocLength ? PartBegin - 1 : PartBegin;
  FNext = PartBegin;
  return false;
}

std::int64_t TXmlParser::ExpansionBudget() const {
  std::int64_t tenfold = static_cast<std::int64_t>(FDocLength) * 10;
  return tenfold > (1 << 20) ? tenfold : (1 << 20);
}

// Once one expansion does not fit, the budget counts as spent: a refused
// reference must not cost a copy or a file read again for every later one.
bool TXmlParser::ChargeExpansion(std::int64_t bytes) {
  const std::int64_t budget = ExpansionBudget();
  if (FExpanded + bytes > budget) {
    FExpanded = budget;
    NoteProblem(xpExpansionLimit);
    return false;
  }
  FExpanded += bytes;
  return true;
}

// The next ";" at or after from, in the same text. A run of "&" without any
// ";" after them would otherwise search to the end of the text for each one.
const char* TXmlParser::FindSemicolon(const char* from) {
  if (FSemiEnd && from >= FSemiFrom && from <= (FSemiFound ? FSemiFound : FSemiEnd)) return FSemiFound;
  const char* q = std::strchr(from, ';');
  FSemiFrom = from;
  FSemiFound = q;
  FSemiEnd = q ? q : from + std::strlen(from);
  return FSemiFound;
}

// At the NUL that ends an entity's text, go on where the reference stood;
// when that is itself the end of an enclosing entity, keep popping, so that
// an entity ending inside another does not end the document.
const char* TXmlParser::PopToLiveText(const char* p) {
  while (*p == 0 && PendingEntities->Count() > 0) {
    p = PendingEntities->Pop();
    ForgetSemicolon();
  }
  return p;
}

bool TXmlParser::Scan() {
  if (!DocText || Stopped()) return false;
  for (;;) {
    const char* p = FNext;
    if (!p) {
      p = DocText;
      // Each document alone decides its encoding: without a declaration it
      // is UTF-8, as XML has it, whatever the document before declared.
      ActiveEncoding = "UTF-8";
      // A UTF-8 byte-order mark is the encoding's signature, not text.
      if (StartsWith(p, "\xEF\xBB\xBF")) p += 3;
      // A borrowed buffer was not looked at when it was handed over.
      if (LooksLikeUtf16(p, FDocLength - static_cast<size_t>(p - DocText))) {
        Utf16Refused = true;
        FNext = p + FDocLength;
        PartBegin = FNext;
        PartLast = FDocLength ? PartBegin - 1 : PartBegin;
        return false;
      }
    }
    FRetired.clear();  // PartBegin of the previous part is no longer needed
    if (*p == 0) p = PopToLiveText(p);
    PartBegin = p;
    PartLast = p;
    if (*p == 0) {
      PartBegin = DocText + FDocLength;
      PartLast = FDocLength ? PartBegin - 1 : PartBegin;
      FNext = PartBegin;
      PendingEntities->Clear();
      return false;
    }
    bool reported = true;
    if (p[0] == '<') {
      if (p[1] == '?') {
        if (StartsWith(p, "<?xml") && IsWs(p[5]) && p[5] != 0)
          ScanXmlProlog();
        else
          ScanPI();
      } else if (p[1] == '!' && StartsWith(p, "<!--")) {
        ScanComment();
      } else if (p[1] == '!' && StartsWith(p, "<!DOCTYPE")) {
        AnalyzeDtdc();
      } else if (p[1] == '!' && StartsWith(p, "<![CDATA[")) {
        ScanCData();
      } else {
        ScanTag();
      }
    } else {
      reported = ScanText();
    }
    if (Stopped()) return StopScan();
    if (reported) return true;
  }
}

namespace {
const char* LastCharOf(const char* p) { return p + std::strlen(p) - 1; }
}  // namespace

// The part ends on last; the next one begins after it, or on the NUL when the
// part ran to the end of its text.
void TXmlParser::EndPartAt(const char* last) {
  PartLast = last;
  FNext = *last ? last + 1 : last;
}

void TXmlParser::ScanXmlProlog() {
  PartKind = ptXmlProlog;
  const char* pos;
  PartAttributes->Analyze(PartBegin + 5, pos);
  if (PendingEntities->Count() == 0) {
    PrologVersion = PartAttributes->Value("version");
    PrologEncoding = PartAttributes->Value("encoding");
    PrologStandalone = PartAttributes->Value("standalone") == "yes";
  }
  const char* q = std::strstr(pos, "?>");
  EndPartAt(q ? q + 1 : LastCharOf(PartBegin));
  AnsiString enc = CanonicalEncoding(PartAttributes->Value("encoding"));
  ActiveEncoding = enc.empty() ? AnsiString("UTF-8") : enc;
  PartName.clear();
  PartText.clear();
}

void TXmlParser::ScanComment() {
  PartKind = ptComment;
  const char* q = std::strstr(PartBegin + 4, "-->");
  EndPartAt(q ? q + 2 : LastCharOf(PartBegin));
}

// Reads the processing instruction at PartBegin into PartName, PartText and
// PartAttributes; returns its last character.
const char* TXmlParser::ReadPI(const char* at) {
  const char* target = at + 2;
  const char* targetEnd = target;
  while (!Is(*targetEnd, ccPIDelim)) ++targetEnd;
  PartName.assign(target, targetEnd);
  const char* q = std::strstr(at + 2, "?>");
  const char* textEnd = q ? q : target + std::strlen(target);
  if (textEnd < targetEnd) textEnd = targetEnd;
  if (textEnd - targetEnd > MaxValueSize) {
    NoteProblem(xpValueTooLarge, at);
    return q ? q + 1 : LastCharOf(at);
  }
  PartText.assign(targetEnd, textEnd);
  const char* pos;
  PartAttributes->Analyze(targetEnd, pos);
  TranslateMarkup(PartName);
  TranslateMarkup(PartText);
  TranslateAttributes(*PartAttributes, true);
  return q ? q + 1 : LastCharOf(at);
}

void TXmlParser::ScanPI() {
  PartKind = ptPI;
  EndPartAt(ReadPI(PartBegin));
}

void TXmlParser::ScanCData() {
  PartKind = ptCData;
  const char* body = PartBegin + 9;
  const char* q = std::strstr(body, "]]>");
  const char* end = q ? q : body + std::strlen(body);
  PartText.clear();
  if (end - body > MaxValueSize)
    NoteProblem(xpValueTooLarge);
  else
    AppendTranslated(PartText, body, end);
  EndPartAt(q ? q + 2 : LastCharOf(PartBegin));
}

void TXmlParser::ScanTag() {
  PartKind = ptStartTag;
  const char* name = PartBegin + 1;
  if (*name == '/') {
    PartKind = ptEndTag;
    ++name;
  }
  // The first character belongs to the name whatever it is; only the end of
  // the text (a document ending in "<") stops it.
  const char* nameEnd = *name ? NameEnd(name, ccTagDelim) : name;
  PartName.assign(name, nameEnd);
  TranslateMarkup(PartName);
  const char* pos;
  PartAttributes->Analyze(nameEnd, pos);
  if (PartAttributes->ValueTooLarge()) {
    NoteProblem(xpValueTooLarge);
    return;
  }
  if (*pos == '/') PartKind = ptEmptyTag;
  const char* gt = *pos == '>' ? pos : std::strchr(pos, '>');
  EndPartAt(gt ? gt : LastCharOf(PartBegin));
  if (PartKind == ptEndTag) return;
  // Names are translated before the declared ones are looked up, which were
  // translated when they were read.
  TranslateAttributes(*PartAttributes, false);
  if (ElementDecls->Count() > 0) ApplyAttrDefaults();
  int n = PartAttributes->Count();
  for (int i = 0; i < n; ++i) ProcessAttrValue(*PartAttributes->Attr(i));
}

// The declared kinds and fixed values reach the attributes the tag gives;
// then the declared defaults are added that the tag lacks. The defaults are
// an expansion of the document like entities are (thousands of defaults
// given to each of thousands of tags would cost the square of the document),
// so the bytes they add are charged to the same budget; past it the tag
// receives no further defaults.
void TXmlParser::ApplyAttrDefaults() {
  TElemDef* elem = ElementDecls->Node(std::string_view(PartName));
  if (!elem) return;
  auto apply = [](const TAttrDef& def, TAttr& attr) {
    if (def.DefaultType == adImplied) {
      attr.ValueType = vtImplied;
    } else if (def.DefaultType == adFixed) {
      attr.ValueType = vtFixed;
      attr.Value = def.Value;
    }
    attr.AttrType = def.AttrType;
  };
  for (int i = 0, n = PartAttributes->Count(); i < n; ++i) {
    TAttr* attr = PartAttributes->Attr(i);
    if (PartAttributes->Node(std::string_view(attr->Name)) != attr) continue;  // a repeated name: the first only
    if (TAttrDef* def = elem->AttrDef(std::string_view(attr->Name))) apply(*def, *attr);
  }
  if (FExpanded >= ExpansionBudget()) return;
  auto found = FDefaultsOf.find(elem);
  if (found == FDefaultsOf.end()) {
    std::vector<TAttrDef*> withValue;
    for (int i = 0; i < elem->Count(); ++i)
      if (elem->AttrDef(i)->DefaultGiven) withValue.push_back(elem->AttrDef(i));
    found = FDefaultsOf.emplace(elem, std::move(withValue)).first;
  }
  for (TAttrDef* def : found->second) {
    if (PartAttributes->Node(std::string_view(def->Name))) continue;
    if (!ChargeExpansion(static_cast<std::int64_t>(def->Name.size() + def->Value.size()))) return;
    auto* attr = new TAttr(def->Name, def->Value);
    attr->ValueType = vtDefault;
    apply(*def, *attr);
    PartAttributes->Add(attr);
  }
}

namespace {

// A character reference's number: hexadecimal or decimal digits only, and
// none at all does not convert. The bound is on the value, not on the count
// of digits: leading zeros ("&#00000000065;") are as good as none.
bool ParseCharNumber(std::string_view digits, bool hex, std::uint32_t& code) {
  if (digits.empty()) return false;
  std::uint64_t v = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
    if (v > 0x7FFFFFFF) return false;
  }
  code = static_cast<std::uint32_t>(v);
  return true;
}

// Whether an "&" and the ";" after it enclose a reference at all: "#"
// digits, or a name (no white space, no markup). What lies between a bare
// "&" and some later ";" is anything else.
bool IsReferenceName(std::string_view name) {
  if (name.empty()) return false;
  if (name[0] == '#') return name.size() > 1;
  if (!IsNameStart(name[0])) return false;
  for (char c : name)
    if (IsWs(c) || c == '<' || c == '>' || c == '&' || c == '"' || c == '\'' || c == '/') return false;
  return true;
}

// Tokenized kinds drop leading and trailing blanks and keep one blank of
// each run. Only blanks: a TAB that a character reference put there stays.
void CollapseBlanks(AnsiString& v) {
  size_t w = 0;
  bool pending = false;
  for (char c : v) {
    if (c == ' ') {
      pending = w > 0;
      continue;
    }
    if (pending) v[w++] = ' ';
    pending = false;
    v[w++] = c;
  }
  v.resize(w);
}

}  // namespace

// A value is normalised once, in document order, as XML has it: a literal
// TAB, LF or CR becomes a blank, a character reference is appended as the
// character itself (so "&#10;" stays a line feed), and an entity's text is
// normalised in its turn and then left alone, so "&amp;#65;" reads "&#65;"
// and never "A". Runs of the document's bytes are translated; characters
// from references are already Windows-1252.
void TXmlParser::ProcessAttrValue(TAttr& attr) {
  AnsiString& v = attr.Value;
  bool list = attr.AttrType != atUnknown && attr.AttrType != atCData;
  if (!HasCustomTranslation()) {
    const bool utf8 = Utf8Active();
    bool plain = true;
    for (char c : v)
      if (static_cast<unsigned char>(c) >= 0x80 ? utf8 : !Is(c, ccFastAttr)) {
        plain = false;
        break;
      }
    if (plain) {
      if (list) CollapseBlanks(v);
      return;
    }
  }
  AnsiString out;
  out.reserve(v.size());
  NormalizeAttrText(out, v.data(), v.data() + v.size(), 0);
  if (static_cast<std::int64_t>(out.size()) > MaxValueSize) {
    NoteProblem(xpValueTooLarge);
    out.clear();
  }
  if (list) CollapseBlanks(out);
  v.swap(out);
}

void TXmlParser::NormalizeAttrText(AnsiString& out, const char* p, const char* end, int depth) {
  const char* run = p;
  while (p < end) {
    if (!Is(*p, ccAttrStop)) {
      ++p;
      continue;
    }
    if (*p != '&') {  // TAB, LF, CR (a NUL cannot stand in a value)
      AppendTranslated(out, run, p);
      out += ' ';
      run = ++p;
      continue;
    }
    AppendTranslated(out, run, p);
    const char* semi = end - p > 2 ? static_cast<const char*>(std::memchr(p + 2, ';', static_cast<size_t>(end - p - 2)))
                                   : nullptr;
    if (!semi) {  // no ";" after it: the rest stays as it is
      NoteProblem(xpBareAmpersand);
      AppendTranslated(out, p, end);
      return;
    }
    std::string_view name(p + 1, static_cast<size_t>(semi - p - 1));
    const char* after = semi + 1;
    if (!IsReferenceName(name)) NoteProblem(xpBareAmpersand);
    auto* def = name[0] == '#' ? nullptr : static_cast<TEntityDef*>(GeneralEntities->Node(name));
    if (def && depth >= MaxEntityDepth) NoteProblem(xpEntityDepth);
    if (name[0] == '#') {
      bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
      std::uint32_t code = 0;
      if (!ParseCharNumber(name.substr(hex ? 2 : 1), hex, code)) code = hex ? 0 : 32;
      out += CodeToAnsi(code);
    } else if (const char* pre = PredefinedEntity(name)) {
      out += pre;
    } else if (def && depth < MaxEntityDepth && !def->IsExternal &&
               ChargeExpansion(static_cast<std::int64_t>(def->Value.size()))) {
      NormalizeAttrText(out, def->Value.data(), def->Value.data() + def->Value.size(), depth + 1);
    } else if (def && depth < MaxEntityDepth && def->IsExternal && ExpansionBudget() > FExpanded && !Stopped()) {
      AnsiString text = ReadExternalText(def->SystemId, def->PublicId, def->NotationName);
      if (ChargeExpansion(static_cast<std::int64_t>(text.size()) + ExternalLoadCost))
        NormalizeAttrText(out, text.data(), text.data() + text.size(), depth + 1);
      else
        AppendTranslated(out, p, after);
    } else {
      // Undeclared, or past the depth or the budget: as it was written.
      AppendTranslated(out, p, after);
    }
    p = run = after;
  }
  AppendTranslated(out, run, end);
}

// Names, PI texts and the like come out in Windows-1252 as text does; under
// UTF-8 an ASCII name needs no work.
void TXmlParser::TranslateMarkup(AnsiString& s) {
  if (s.empty()) return;
  if (HasCustomTranslation()) {
    s = TranslateEncoding(s);
    return;
  }
  if (!Utf8Active()) return;
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) {
      s = Utf8ToAnsi(s, 191);
      return;
    }
}

// The list is sorted by name, and translated names may sort otherwise than
// the bytes they came from, so the nodes go back in anew.
void TXmlParser::TranslateAttributes(TAttrList& list, bool values) {
  if (!HasCustomTranslation()) {
    if (!Utf8Active()) return;
    bool any = false;
    for (int i = 0, n = list.Count(); i < n && !any; ++i) {
      TAttr* a = list.Attr(i);
      for (char c : a->Name) any = any || static_cast<unsigned char>(c) >= 0x80;
      if (values)
        for (char c : a->Value) any = any || static_cast<unsigned char>(c) >= 0x80;
    }
    if (!any) return;
  }
  for (TNvpNode* node : list.TakeAll()) {
    auto* a = static_cast<TAttr*>(node);
    TranslateMarkup(a->Name);
    if (values) TranslateMarkup(a->Value);
    list.Add(a);
  }
}

void TXmlParser::AppendTranslated(AnsiString& out, const char* first, const char* end) {
  if (first >= end) return;
  if (HasCustomTranslation()) {
    out += TranslateEncoding(AnsiString(first, end));
  } else if (ActiveEncoding.size() == 5 && ActiveEncoding == "UTF-8") {
    AppendUtf8AsAnsi(out, first, end, 191);
  } else {
    out.append(first, end);
  }
}

bool TXmlParser::ScanText() {
  PartKind = ptContent;
  PartText.clear();
  const char* p = PartBegin;
  // Leading white space would be trimmed anyway; leaving it out here spares
  // moving the whole text afterwards.
  if (NormalizeFlag) {
    // Indentation goes eight blanks at a time.
    const char* end = DocText + FDocLength;
    std::uint64_t x;
    if (p >= DocText && p < end)
      while (end - p >= 8 && (std::memcpy(&x, p, 8), x == kOnes * ' ')) p += 8;
    while (IsWs(*p)) ++p;
  }
  const char* run = p;
  // Without a handler, UTF-8 goes straight to its translation; the encoding
  // changes only where an entity's text ends.
  const bool custom = HasCustomTranslation();
  bool utf8 = !custom && Utf8Active();
  auto append = [&](const char* first, const char* last, bool ascii) {
    if (static_cast<std::int64_t>(PartText.size()) + (last - first) > MaxValueSize) {
      NoteProblem(xpValueTooLarge);
      return;
    }
    if (utf8 && !ascii) AppendUtf8AsAnsi(PartText, first, last, 191);
    else if (!custom) PartText.append(first, last);
    else AppendTranslated(PartText, first, last);
  };
  // In the document, whose length is known, plain text goes eight bytes at
  // a time, noting whether any byte was above 127 (an ASCII run needs no
  // translation); an entity's text goes byte by byte, never past its NUL.
  const char* docEnd = DocText + FDocLength;
  bool ascii = false;
  for (;;) {
    ascii = false;
    if (p >= DocText && p < docEnd) {
      static_assert(std::endian::native == std::endian::little, "the first stop is the lowest mark");
      std::uint64_t seen = 0;
      for (;;) {
        if (docEnd - p < 8) {
          while (!Is(*p, ccTextStop)) seen |= static_cast<unsigned char>(*p++);
          break;
        }
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        if (std::uint64_t stops = TextStops(x)) {
          int before = std::countr_zero(stops) / 8;
          if (before) seen |= x << (64 - 8 * before);
          p += before;
          break;
        }
        seen |= x;
        p += 8;
      }
      ascii = (seen & kHighBits) == 0;
    } else {
      while (!Is(p[0], ccTextStop) && !Is(p[1], ccTextStop) && !Is(p[2], ccTextStop) && !Is(p[3], ccTextStop)) p += 4;
      while (!Is(*p, ccTextStop)) ++p;
    }
    if (*p == '<') break;
    if (*p == 0) {
      if (PendingEntities->Count() == 0) break;
      append(run, p, ascii);
      p = PopToLiveText(p);
      utf8 = !custom && Utf8Active();
      run = p;
      continue;
    }
    append(run, p, ascii);
    p = ResolveTextReference(p);
    run = p;
  }
  append(run, p, ascii);
  PartLast = p - 1;
  FNext = p;
  if (NormalizeFlag) {
    NormalizeText(PartText);
    if (PartText.empty()) return false;
  }
  return true;
}

namespace {

// Whether any white space in [p, p + n) is other than a single blank (a
// TAB, LF or CR, or two blanks in a row), eight bytes at a time: the masks
// mark exactly the bytes below 33 and the blanks.
bool NeedsCollapse(const char* p, size_t n) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
  bool prevBlank = false;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x;
    std::memcpy(&x, p + i, 8);
    std::uint64_t below33 = ~(((x & low7) + kOnes * 0x5F) | x) & kHighBits;
    if (!below33) {
      prevBlank = false;
      continue;
    }
    std::uint64_t z = x ^ (kOnes * ' ');
    std::uint64_t blank = ~(((z & low7) + low7) | z) & kHighBits;
    if ((below33 & ~blank) || (blank & (blank << 8)) || (prevBlank && (blank & 0x80))) return true;
    prevBlank = (blank >> 63) != 0;
  }
  for (; i < n; ++i) {
    if (!IsWs(p[i])) {
      prevBlank = false;
    } else {
      if (p[i] != ' ' || prevBlank) return true;
      prevBlank = true;
    }
  }
  return false;
}

}  // namespace

// Trims and collapses white-space runs into one blank, in place. Most texts
// only need their ends trimmed; the others have runs of other characters
// moved as blocks.
void TXmlParser::NormalizeText(AnsiString& s) {
  char* d = s.data();
  const size_t n = s.size();
  size_t b = 0, e = n;
  while (b < e && IsWs(d[b])) ++b;
  while (e > b && IsWs(d[e - 1])) --e;
  if (!NeedsCollapse(d + b, e - b)) {
    if (e != n) s.resize(e);
    if (b) s.erase(0, b);
    return;
  }
  size_t r = b, w = 0;
  while (r < e) {
    size_t start = r;
    while (r < e && !IsWs(d[r])) ++r;
    if (w != start) std::memmove(d + w, d + start, r - start);
    w += r - start;
    while (r < e && IsWs(d[r])) ++r;
    if (r < e) d[w++] = ' ';
  }
  s.resize(w);
}


// The Windows-1252 byte of the character, else the fallback: a code cut to
// its low byte would be some unrelated character, and the C1 controls 128
// to 159 are not the printable characters 1252 keeps at those bytes.
char TXmlParser::CodeToAnsi(std::uint32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  int b = UnicodeToWin1252(code);
  return static_cast<char>(b < 0 ? 191 : b);
}

void TXmlParser::AppendCodeAsSource(AnsiString& out, std::uint32_t code) {
  bool utf8 = Utf8Active() && !HasCustomTranslation();
  if (!utf8 || code < 0x80) {
    out += CodeToAnsi(code);
    return;
  }
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xBF;
  if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
  } else {
    if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    }
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (code & 0x3F));
}

const char* TXmlParser::PredefinedEntity(std::string_view name) {
  switch (name.size()) {
    case 2:
      if (name == "lt") return "<";
      if (name == "gt") return ">";
      return nullptr;
    case 3: return name == "amp" ? "&" : nullptr;
    case 4:
      if (name == "apos") return "'";
      if (name == "quot") return "\"";
      return nullptr;
    default: return nullptr;
  }
}

// The reference runs from "&" to the next ";" wherever it is. Returns where
// the walk goes on: after the reference, or inside an entity's text.
const char* TXmlParser::ResolveTextReference(const char* amp) {
  const char* semi = FindSemicolon(amp + 1);
  if (!semi) {  // no ";" anywhere after it: the "&" is dropped
    NoteProblem(xpBareAmpersand, amp);
    return amp + 1;
  }
  std::string_view name(amp + 1, static_cast<size_t>(semi - amp - 1));
  const char* after = semi + 1;
  if (!name.empty() && name[0] == '#') {
    if (name.size() == 1) NoteProblem(xpBareAmpersand, amp);
    bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    std::uint32_t code = 32;
    if (!ParseCharNumber(name.substr(hex ? 2 : 1), hex, code)) code = 32;
    PartText += CodeToAnsi(code);
    return after;
  }
  if (const char* pre = PredefinedEntity(name)) {
    PartText += pre;
    return after;
  }
  if (!IsReferenceName(name)) NoteProblem(xpBareAmpersand, amp);
  auto* def = static_cast<TEntityDef*>(GeneralEntities->Node(name));
  if (!def) {
    // Undeclared (such as "&nbsp;" from HTML): kept as written, as in an
    // attribute value, and not cut down to a bare name that runs into the
    // words around it.
    AppendTranslated(PartText, amp, after);
    return after;
  }
  return EnterEntityText(def, after, amp);
}

const char* TXmlParser::EnterEntityText(TEntityDef* def, const char* after, const char* amp) {
  bool fits = PendingEntities->Count() < MaxEntityDepth;
  if (!fits) NoteProblem(xpEntityDepth, amp);
  if (fits && !def->IsExternal) {
    if (def->Value.empty()) return after;
    if (ChargeExpansion(static_cast<std::int64_t>(def->Value.size()))) {
      PendingEntities->Push(after);
      return def->Value.c_str();
    }
  } else if (fits && ExpansionBudget() > FExpanded) {
    TXmlParser* ext = LoadExternalText(def->SystemId, def->PublicId, def->NotationName);
    const char* text = ext ? ext->GetDocBuffer() : "";
    if (ChargeExpansion(static_cast<std::int64_t>(std::strlen(text)) + ExternalLoadCost)) {
      PendingEntities->Push(ext, after);
      if (StartsWith(text, "\xEF\xBB\xBF")) text += 3;
      return text;
    }
    delete ext;
  }
  // Past the depth or the budget the reference stays as it was written.
  AppendTranslated(PartText, amp, after);
  return after;
}

// ---- replacement in declared texts and attribute values ----------------------------------------

void TXmlParser::ReplaceGeneralEntities(AnsiString& text) { ReplaceGeneralEntities(text, 0); }

void TXmlParser::ReplaceGeneralEntities(AnsiString& text, int depth) {
  size_t i = text.find('&');
  if (i == AnsiString::npos) return;
  AnsiString out(text, 0, i);
  const size_t n = text.size();
  while (i < n) {
    if (text[i] != '&') {
      size_t next = text.find('&', i);
      if (next == AnsiString::npos) next = n;
      out.append(text, i, next - i);
      i = next;
      continue;
    }
    size_t semi = i + 2 <= n ? text.find(';', i + 2) : AnsiString::npos;
    if (semi == AnsiString::npos) {
      out.append(text, i, AnsiString::npos);
      break;
    }
    std::string_view name(text.data() + i + 1, semi - i - 1);
    std::string_view whole(text.data() + i, semi - i + 1);
    if (const char* pre = PredefinedEntity(name)) {
      out += pre;
    } else if (auto* def = static_cast<TEntityDef*>(GeneralEntities->Node(name))) {
      AnsiString repl;
      bool ok = depth < MaxEntityDepth;
      if (!ok) NoteProblem(xpEntityDepth);
      if (ok && def->IsExternal) {
        repl = ReadExternalText(def->SystemId, def->PublicId, def->NotationName);
        ok = ChargeExpansion(static_cast<std::int64_t>(repl.size()) + ExternalLoadCost);
      } else if (ok) {
        ok = ChargeExpansion(static_cast<std::int64_t>(def->Value.size()));
        if (ok) repl = def->Value;
      }
      if (ok) {
        ReplaceGeneralEntities(repl, depth + 1);
        out += repl;
      } else {
        out += whole;
      }
    } else {
      out += whole;
    }
    i = semi + 1;
  }
  text.swap(out);
}

void TXmlParser::ReplaceCharacterEntities(AnsiString& text) { ReplaceCharRefs(text, false); }

// In declared texts (entity values, attribute defaults) the character is
// written in the document's own encoding, because those texts are translated
// again where they are used.
void TXmlParser::ReplaceCharRefs(AnsiString& text, bool asSource) {
  size_t i = text.find("&#");
  if (i == AnsiString::npos) return;
  AnsiString out(text, 0, i);
  const size_t n = text.size();
  while (i < n) {
    size_t amp = text.find("&#", i);
    if (amp == AnsiString::npos) {
      out.append(text, i, AnsiString::npos);
      break;
    }
    size_t semi = text.find(';', amp + 2);
    if (semi == AnsiString::npos) {
      out.append(text, i, AnsiString::npos);
      break;
    }
    out.append(text, i, amp - i);
    bool hex = amp + 2 < n && (text[amp + 2] == 'x' || text[amp + 2] == 'X');
    size_t from = amp + (hex ? 3 : 2);
    std::string_view digits(text.data() + from, semi >= from ? semi - from : 0);
    std::uint32_t code = 0;
    if (!ParseCharNumber(digits, hex, code)) code = hex ? 0 : 32;
    if (asSource)
      AppendCodeAsSource(out, code);
    else
      out += CodeToAnsi(code);
    i = semi + 1;
  }
  text.swap(out);
}

AnsiString TXmlParser::TranslateEncoding(const AnsiString& source) {
  if (Utf8Active()) return Utf8ToAnsi(source, 191);
  return source;
}

void TXmlParser::DtdElementFound(TDtdElementRec& rec) { (void)rec; }

// ---- external entities ---------------------------------------------------------------------------

AnsiString TXmlParser::ReadExternalText(const AnsiString& systemId, const AnsiString& publicId,
                                        const AnsiString& notation) {
  if (ExpansionBudget() <= FExpanded) return {};
  TXmlParser* ext = LoadExternalText(systemId, publicId, notation);
  AnsiString text = ext ? AnsiString(ext->GetDocBuffer()) : AnsiString();
  delete ext;
  if (StartsWith(text.c_str(), "\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

// An external subset or entity in UTF-16 is refused as a UTF-16 document is:
// its bytes read as 8-bit text would be garbage. The scan stops there. None
// when there is nothing to read.
TXmlParser* TXmlParser::LoadExternalText(const AnsiString& systemId, const AnsiString& publicId,
                                         const AnsiString& notation) {
  TXmlParser* ext = LoadExternalEntity(systemId, publicId, notation);
  if (!ext) return nullptr;
  const char* text = ext->GetDocBuffer();
  if (ext->Utf16Refused || LooksLikeUtf16(text, std::strlen(text) + 1)) {
    NoteProblem(xpUtf16External, nullptr, systemId);
    delete ext;
    return nullptr;
  }
  return ext;
}

// The file is looked up beside the document. It is read only when it is a
// regular file inside the document's folder tree and not too large; anything
// else (a path out of the tree, a device, a document held in memory) reads as
// empty text. Public identifiers are not used.
TXmlParser* TXmlParser::LoadExternalEntity(const AnsiString& systemId, const AnsiString& publicId,
                                           const AnsiString& notation) {
  (void)publicId;
  (void)notation;
  auto* ext = new TXmlParser;
  ext->ActiveEncoding = ActiveEncoding;
  if (FTreeRoot.empty() || SourceName.empty() || SourceName[0] == '<' || systemId.empty()) return ext;
  AnsiString path = systemId;
  for (char& c : path)
    if (c == '/') c = '\\';
  bool absolute = (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') || (path.size() >= 2 && path[1] == ':');
  if (!absolute) path = host::ExtractFilePath(SourceName) + path;
  std::string real = RealFolder(host::NativePath(path));
  if (real.size() <= FTreeRoot.size() || real.compare(0, FTreeRoot.size(), FTreeRoot) != 0 ||
      (FTreeRoot.back() != '/' && real[FTreeRoot.size()] != '/'))
    return ext;
  std::string text;
  if (!ReadWhole(real, MaxExternalSize, text)) return ext;
  if (LooksLikeUtf16(text.data(), text.size())) {
    ext->Utf16Refused = true;
    return ext;
  }
  if (!ext->AdoptText(std::move(text))) return ext;
  ext->SourceName = path;
  ext->FTreeRoot = FTreeRoot;
  return ext;
}

void TXmlParser::Retire(host::TObject* obj) { FRetiredDecls.emplace_back(obj); }

}  // namespace xml
