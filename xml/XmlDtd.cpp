// The document type declaration: root name, external and internal subsets,
// the four kinds of declaration and parameter entities.
//
// Every walk here stays inside the text it is in: a declaration cut off by
// the end of its text stops on the text's last character, and the walks pop
// parameter entities only down to the depth at which the current subset
// began, so that the end of an external subset never continues in a text
// the subset's parser no longer holds.
#include <cstring>

#include "host/rtl/sysutils.h"
#include "xml/XmlChars.h"
#include "xml/XmlParse.h"

namespace xml {

namespace {

const char* LastCharOf(const char* p) { return p + std::strlen(p) - 1; }

// The closing ">" of a declaration, searched from pos, or the text's last
// character.
const char* DeclClose(const char* pos) {
  if (*pos == '>') return pos;
  if (*pos == 0) return pos - 1;
  const char* gt = std::strchr(pos, '>');
  return gt ? gt : LastCharOf(pos);
}

// A quoted literal at q (on its opening quote). Returns its closing quote, or
// the text's last character when it is not closed.
const char* ReadLiteral(const char* q, AnsiString& value) {
  const char* v = q + 1;
  const char* close = std::strchr(v, *q);
  const char* end = close ? close : v + std::strlen(v);
  value.assign(v, end);
  return close ? close : end - 1;
}

AnsiString RemoveWs(std::string_view s) {
  AnsiString out;
  out.reserve(s.size());
  for (char c : s)
    if (!IsWs(c)) out += c;
  return out;
}

}  // namespace

void TXmlParser::ReportDtd(TDtdElemType kind, const char* begin, const char* end, host::TObject* obj) {
  if (kind == deElement || kind == deAttList) FDefaultsOf.clear();
  TDtdElementRec rec;
  rec.DeclBegin = begin;
  rec.DeclEnd = end;
  rec.DeclKind = kind;
  rec.DeclObject = obj;
  if (kind == dePI) {
    rec.PITarget = PartName.c_str();
    rec.PIText = PartText.c_str();
    rec.PIAttributes = PartAttributes;
  }
  if (kind == deError) rec.ErrorAt = begin;
  DtdElementFound(rec);
}

// From SYSTEM or PUBLIC at keyword. Final is the last character that belongs
// to the identifier, so the caller's step past it lands on whatever stopped
// the reading (a ">" that ends the declaration is not skipped).
TExternalID TXmlParser::ReadExternalID(const char* keyword) {
  TExternalID id;
  id.Final = keyword - 1;
  bool system = StartsWith(keyword, "SYSTEM");
  if (!system && !StartsWith(keyword, "PUBLIC")) return id;
  const char* p = keyword + 6;
  id.Final = p - 1;
  auto seek = [](const char* q) {
    while (*q && *q != '"' && *q != '\'' && *q != '>' && *q != '[') ++q;
    return q;
  };
  p = seek(p);
  if (*p != '"' && *p != '\'') {
    id.Final = p - 1;
    return id;
  }
  const char* close = ReadLiteral(p, system ? id.SystemId : id.PublicId);
  id.Final = close;
  if (system || *close != *p) return id;  // SYSTEM, or a literal the text's end cut off
  p = seek(close + 1);
  if (*p == '"' || *p == '\'') id.Final = ReadLiteral(p, id.SystemId);
  return id;
}

// The internal subset is read before the external one, as XML reads them:
// the first declaration of a name binds, so a document's own declarations
// (parameter entities that switch its DTD's conditional sections among them)
// customise the external DTD rather than being overridden by it.
void TXmlParser::AnalyzeDtdc() {
  PartKind = ptDtdc;
  PartName.clear();
  PartText.clear();
  if (DoctypeEnd && PartBegin == FDoctypeBegin) {
    // Analysed in an earlier scan of this document: its declarations stay,
    // and so does a problem that stopped the analysis.
    PartLast = DoctypeEnd;
    FNext = FDoctypeNext;
    if (FDtdProblem != xpNone) {
      Problem = FDtdProblem;
      ProblemLine = FDtdProblemLine;
      ProblemText = FDtdProblemText;
    }
    return;
  }
  if (DoctypeEnd || PendingEntities->Count() > 0) {
    SkipForeignDoctype();
    return;
  }
  FDoctypeBegin = PartBegin;
  FDtdBaseDepth = 0;
  enum { BeforeName, AfterName, InSubset, AfterSubset } state = BeforeName;
  bool subsetNamed = false;
  TExternalID subset;
  const char* pos = PartBegin + 9;
  for (;;) {
    char c = *pos;
    if (c == 0) {
      if (PendingEntities->Count() > FDtdBaseDepth) {
        pos = PopToLiveText(pos);
        continue;
      }
      break;
    }
    if (c == '%') {
      PushPE(pos);
      continue;
    }
    if (c == '>') break;
    if (c == '[') {
      state = InSubset;
      AnalyzeDtdElements(pos + 1, pos);
      continue;
    }
    if (c == ']') {
      state = AfterSubset;
    } else if (!IsWs(c)) {
      if (state == BeforeName) {
        if (IsNameStart(c)) {
          const char* end = NameEnd(pos, ccRootDelim);
          DoctypeRoot.assign(pos, end);
          TranslateMarkup(DoctypeRoot);
          pos = end - 1;
          state = AfterName;
        }
      } else if (state == AfterName) {
        if (StartsWith(pos, "SYSTEM") || StartsWith(pos, "PUBLIC")) {
          TExternalID id = ReadExternalID(pos);
          // One external subset per declaration: a repeated identifier must
          // not read the same large file again and again.
          if (!subsetNamed) subset = id;
          subsetNamed = true;
          pos = id.Final;
        }
      } else {
        ReportDtd(deError, pos, pos);
      }
    }
    ++pos;
  }
  if (PendingEntities->Count() > 0) {
    ReportDtd(deError, pos, pos);
    PendingEntities->Clear();
  }
  if (subsetNamed && !Stopped()) AnalyzeExternalSubset(subset);
  PartName.clear();
  PartText.clear();
  EndPartAt(*pos ? pos : pos - 1);
  DoctypeEnd = PartLast;
  FDoctypeNext = FNext;
  if (Stopped()) {
    FDtdProblem = Problem;
    FDtdProblemLine = ProblemLine;
    FDtdProblemText = ProblemText;
  }
}

// A second document type declaration is passed over as one part: its
// literals and its bracketed subset are skipped to the ">" that closes it,
// nothing in it is recorded, and the scan goes on after it.
void TXmlParser::SkipForeignDoctype() {
  ReportDtd(deError, PartBegin, PartBegin);
  const char* p = PartBegin + 9;
  int depth = 0;
  while (*p) {
    if (*p == '"' || *p == '\'') {
      const char* close = std::strchr(p + 1, *p);
      if (!close) break;
      p = close;
    } else if (*p == '[') {
      ++depth;
    } else if (*p == ']') {
      if (depth > 0) --depth;
    } else if (*p == '>' && depth == 0) {
      EndPartAt(p);
      return;
    }
    ++p;
  }
  EndPartAt(LastCharOf(PartBegin));
}

void TXmlParser::AnalyzeExternalSubset(const TExternalID& id) {
  TXmlParser* ext = LoadExternalText(id.SystemId, id.PublicId, AnsiString());
  const char* text = ext ? ext->GetDocBuffer() : "";
  const char* first = std::strstr(text, "<!");
  if (first) {
    int savedBase = FDtdBaseDepth;
    bool savedExternal = FInExternalSubset;
    FDtdBaseDepth = PendingEntities->Count();
    FInExternalSubset = true;
    const char* pos;
    AnalyzeDtdElements(first, pos);
    // Parameter entities still open in the subset point into its text.
    while (PendingEntities->Count() > FDtdBaseDepth) PendingEntities->Pop();
    FDtdBaseDepth = savedBase;
    FInExternalSubset = savedExternal;
  }
  delete ext;
  ForgetSemicolon();  // its memo may lie in the text just freed
}

namespace {
// INCLUDE sections nest by recursion; deeper ones are skipped as errors.
constexpr int kMaxConditionalDepth = 64;
}  // namespace

// "<![" keyword "[" declarations "]]>", in an external subset only. The
// keyword may be a parameter-entity reference: that is how a document's
// internal subset, read first, switches the sections of its DTD on and off.
// An INCLUDE section is read like the subset around it; an IGNORE section
// (an unknown keyword too, reported) is passed over to its matching "]]>"
// unread, sections nested in it counted. pos ends on the ">" of "]]>".
void TXmlParser::AnalyzeConditionalSection(const char* start, const char*& pos) {
  const char* open = start + 3;
  while (*open && *open != '[' && *open != '>') ++open;
  if (*open != '[') {
    ReportDtd(deError, start, start);
    pos = *open ? open : open - 1;
    return;
  }
  AnsiString keyword(start + 3, open);
  ReplaceParameterEntities(keyword);
  keyword = RemoveWs(keyword);
  pos = open + 1;
  if (keyword != "INCLUDE" || FConditionalDepth >= kMaxConditionalDepth) {
    if (keyword != "IGNORE") ReportDtd(deError, start, start);
    SkipIgnoredSection(pos);
    return;
  }
  ++FConditionalDepth;
  for (;;) {
    AnalyzeDtdElements(pos, pos);
    if (*pos == 0 || StartsWith(pos, "]]>")) break;
    ReportDtd(deError, pos, pos);  // a stray "]" or ">" inside the section
    ++pos;
  }
  if (*pos) pos += 2;
  --FConditionalDepth;
}

// From inside an ignored section to the ">" of its "]]>" (or the NUL that
// ends the text): nothing in it is read, parameter entities included.
void TXmlParser::SkipIgnoredSection(const char*& pos) {
  int depth = 1;
  while (*pos) {
    if (StartsWith(pos, "<![")) {
      ++depth;
      pos += 3;
    } else if (StartsWith(pos, "]]>")) {
      pos += 2;
      if (--depth == 0) return;
      ++pos;
    } else {
      ++pos;
    }
  }
}

void TXmlParser::AnalyzeDtdElements(const char* start, const char*& pos) {
  pos = start;
  for (;;) {
    char c = *pos;
    if (c == 0) {
      if (PendingEntities->Count() > FDtdBaseDepth) {
        pos = PendingEntities->Pop();
        continue;
      }
      return;
    }
    if (c == '%') {
      PushPE(pos);
      continue;
    }
    if (c == '>' || c == ']') return;
    if (c == '<') {
      const char* begin = pos;
      if (StartsWith(pos, "<!ELEMENT")) {
        AnalyzeElementDecl(begin, pos);
      } else if (StartsWith(pos, "<!ATTLIST")) {
        AnalyzeAttListDecl(begin, pos);
      } else if (StartsWith(pos, "<!ENTITY")) {
        AnalyzeEntityDecl(begin, pos);
      } else if (StartsWith(pos, "<!NOTATION")) {
        AnalyzeNotationDecl(begin, pos);
      } else if (StartsWith(pos, "<?")) {
        pos = ReadPI(begin);
        ReportDtd(dePI, begin, pos);
      } else if (StartsWith(pos, "<!--")) {
        const char* q = std::strstr(pos + 4, "-->");
        pos = q ? q + 2 : LastCharOf(pos);
        ReportDtd(deComment, begin, pos);
      } else if (FInExternalSubset && StartsWith(pos, "<![")) {
        AnalyzeConditionalSection(begin, pos);
      } else {
        ReportDtd(deError, pos, pos);
      }
    }
    if (*pos) ++pos;
  }
}

// A parameter-entity reference: "%" to the next ";". Past the depth or the
// budget the reference is reported as an error and passed over.
void TXmlParser::PushPE(const char*& pos) {
  const char* semi = FindSemicolon(pos + 1);
  if (!semi) {
    ++pos;
    return;
  }
  std::string_view name(pos + 1, static_cast<size_t>(semi - pos - 1));
  TNvpNode* def = ParameterEntities->Node(name);
  if (!def) {
    pos = semi + 1;
    return;
  }
  if (PendingEntities->Count() >= MaxEntityDepth) NoteProblem(xpEntityDepth);
  if (PendingEntities->Count() >= MaxEntityDepth ||
      !ChargeExpansion(static_cast<std::int64_t>(def->Value.size()) + 1)) {
    ReportDtd(deError, pos, pos);
    pos = semi + 1;
    return;
  }
  PendingEntities->Push(semi + 1);
  pos = def->Value.c_str();
}

void TXmlParser::AnalyzeElementDecl(const char* start, const char*& pos) {
  auto* elem = new TElemDef;
  pos = start + 9;
  while (*pos && *pos != '>' && !IsNameStart(*pos)) ++pos;
  if (IsNameStart(*pos)) {
    const char* end = NameEnd(pos, ccDeclDelim);
    elem->Name.assign(pos, end);
    TranslateMarkup(elem->Name);
    pos = end;
    const char* gt = std::strchr(pos, '>');
    const char* modelEnd = gt ? gt : pos + std::strlen(pos);
    elem->Definition = RemoveWs(std::string_view(pos, static_cast<size_t>(modelEnd - pos)));
    ReplaceParameterEntities(elem->Definition);
    pos = modelEnd;
  }
  const AnsiString& m = elem->Definition;
  if (m == "EMPTY") elem->ElemType = etEmpty;
  else if (m == "ANY") elem->ElemType = etAny;
  else if (m.compare(0, 8, "(#PCDATA") == 0) elem->ElemType = etMixed;
  else if (!m.empty() && m[0] == '(') elem->ElemType = etChildren;
  else elem->ElemType = etAny;
  // The first declaration binds. One that an attribute list made first (the
  // order does not matter in XML) takes the content model and keeps its
  // attributes; a second ELEMENT of a name is reported and not kept.
  elem->Declared = true;
  if (TElemDef* old = ElementDecls->Node(std::string_view(elem->Name))) {
    if (old->Declared) {
      Retire(elem);
    } else {
      old->ElemType = elem->ElemType;
      old->Definition = std::move(elem->Definition);
      old->Declared = true;
      delete elem;
      elem = old;
    }
  } else {
    ElementDecls->Add(elem);
  }
  pos = DeclClose(pos);
  ReportDtd(deElement, start, pos, elem);
}

void TXmlParser::AnalyzeAttListDecl(const char* start, const char*& pos) {
  pos = start + 9;
  int state = 0;
  TElemDef* elem = nullptr;
  TAttrDef* def = nullptr;
  for (;;) {
    char c = *pos;
    if (c == 0) {
      if (PendingEntities->Count() > FDtdBaseDepth) {
        pos = PendingEntities->Pop();
        continue;
      }
      break;
    }
    if (c == '>') break;
    if (c == '%') {
      PushPE(pos);
      continue;
    }
    if (IsWs(c)) {
      ++pos;
      continue;
    }
    if (state == 0) {
      const char* end = NameEnd(pos, ccListDelim);
      AnsiString name(pos, end);
      TranslateMarkup(name);
      elem = ElementDecls->Node(std::string_view(name));
      if (!elem) {
        elem = new TElemDef;
        elem->Name = name;
        elem->Definition = "ANY";
        elem->ElemType = etAny;
        ElementDecls->Add(elem);
      }
      pos = end - 1;
      state = 1;
    } else if (state == 1) {
      const char* end = NameEnd(pos, ccListDelim);
      def = new TAttrDef(AnsiString(pos, end));
      TranslateMarkup(def->Name);
      // The first definition of an attribute binds: a later one is read
      // (to find where it ends) and then dropped.
      if (elem->Node(std::string_view(def->Name)))
        Retire(def);
      else
        elem->Add(def);
      pos = end - 1;
      state = 2;
    } else if (state == 2) {
      if (c == '(') {
        // An enumeration holds no "(": one that is not closed before the
        // next "(" ends there. Else every attribute of a long declaration
        // whose enumerations all lack their ")" would copy the rest of the
        // declaration up to one far ")", which costs the square of its size.
        const char* close = pos + 1;
        while (*close && *close != ')' && *close != '(') ++close;
        const char* end = *close == ')' ? close + 1 : close;
        def->TypeDef = RemoveWs(std::string_view(pos, static_cast<size_t>(end - pos)));
        ReplaceParameterEntities(def->TypeDef);
        ReplaceCharRefs(def->TypeDef, true);
        def->AttrType = atEnumeration;
        state = 4;
        // Without ")" the enumeration took the rest of the text: the walk
        // ends there rather than search it again for every attribute.
        if (!*close) pos = end - 1;
      } else if (StartsWith(pos, "NOTATION")) {
        def->AttrType = atNotation;
        pos += 8;
        if (*pos) ++pos;
        state = 3;
        continue;
      } else {
        static const char* const kTypes[] = {"CDATA", "ID", "IDREF", "IDREFS", "ENTITY",
                                             "ENTITIES", "NMTOKEN", "NMTOKENS"};
        const char* end = NameEnd(pos, ccListDelim);
        def->TypeDef.assign(pos, end);
        for (int i = 0; i < 8; ++i)
          if (def->TypeDef == kTypes[i]) def->AttrType = static_cast<TAttrType>(atCData + i);
        pos = end - 1;
        state = 4;
      }
    } else if (state == 3) {
      const char* from = pos + 1;
      const char* close = std::strchr(from, ')');
      const char* end = close ? close : from + std::strlen(from);
      def->Notations.assign(from, end);
      ReplaceParameterEntities(def->Notations);
      def->Notations = RemoveWs(def->Notations);
      pos = close ? close : end - 1;
      state = 4;
    } else {  // state 4: the default
      if (c == '#') {
        const char* end = NameEnd(pos, ccDefDelim);
        AnsiString kw(pos, end);
        ReplaceParameterEntities(kw);
        if (kw == "#REQUIRED") def->DefaultType = adRequired, state = 1;
        else if (kw == "#IMPLIED") def->DefaultType = adImplied, state = 1;
        else if (kw == "#FIXED") def->DefaultType = adFixed;
        pos = end - 1;
      } else if (c == '"' || c == '\'') {
        // Character references stay: the value is normalised where a tag
        // receives it, once, like a value the tag gives itself; resolving
        // them here as well would read "&#38;#65;" as "A".
        AnsiString value;
        pos = ReadLiteral(pos, value);
        ReplaceParameterEntities(value);
        def->Value = std::move(value);
        def->DefaultGiven = true;
        state = 1;
      }
    }
    ++pos;
  }
  pos = DeclClose(pos);
  if (elem) ReportDtd(deAttList, start, pos, elem);
}

void TXmlParser::AnalyzeEntityDecl(const char* start, const char*& pos) {
  auto* def = new TEntityDef;
  bool parameter = false;
  int state = 0;
  pos = start + 8;
  while (*pos && *pos != '>') {
    char c = *pos;
    if (IsWs(c)) {
      ++pos;
      continue;
    }
    if (c == '%') {
      parameter = true;
    } else if (state == 0) {
      if (IsNameStart(c)) {
        const char* end = NameEnd(pos, ccDefDelim);
        def->Name.assign(pos, end);
        pos = end - 1;
        state = 1;
      }
    } else if (state == 1) {
      if (c == '"' || c == '\'') {
        pos = ReadLiteral(pos, def->Value);
        state = 4;
      } else if (StartsWith(pos, "SYSTEM") || StartsWith(pos, "PUBLIC")) {
        TExternalID id = ReadExternalID(pos);
        def->SystemId = id.SystemId;
        def->PublicId = id.PublicId;
        def->IsExternal = true;
        pos = id.Final;
        state = 2;
      }
    } else if (state == 2) {
      if (StartsWith(pos, "NDATA")) {
        pos += 4;
        state = 3;
      }
    } else if (state == 3) {
      if (IsNameStart(c)) {
        const char* end = NameEnd(pos, ccDeclDelim);
        def->NotationName.assign(pos, end);
        pos = end - 1;
        state = 4;
      }
    }
    ++pos;
  }
  // Parameter-entity references in the value are expanded now, for a
  // parameter entity as for a general one: left for later, a "%s;" in a
  // parameter entity would reach the declarations it is used in as written.
  // The entity is not in its list yet (or only with an earlier text), so a
  // value that names it cannot expand into itself.
  ReplaceParameterEntities(def->Value);
  ReplaceCharRefs(def->Value, true);
  // The first declaration of an entity binds; a later one is reported and
  // not kept.
  TNvpList* list = parameter ? ParameterEntities : GeneralEntities;
  if (list->Node(std::string_view(def->Name)))
    Retire(def);
  else
    list->Add(def);
  pos = DeclClose(pos);
  ReportDtd(deEntity, start, pos, def);
}

void TXmlParser::AnalyzeNotationDecl(const char* start, const char*& pos) {
  auto* def = new TNotationDef;
  int state = 0;
  pos = start + 10;
  while (*pos && *pos != '>') {
    if (IsWs(*pos)) {
      ++pos;
      continue;
    }
    if (state == 0) {
      const char* end = NameEnd(pos, ccDeclDelim);
      def->Name.assign(pos, end);
      pos = end - 1;
      state = 1;
    } else if (state == 1) {
      TExternalID id = ReadExternalID(pos);
      def->Value = id.SystemId;
      def->PublicId = id.PublicId;
      if (id.Final >= pos) pos = id.Final;
      state = 2;
    }
    ++pos;
  }
  NotationDecls->Add(def);
  pos = DeclClose(pos);
  ReportDtd(deNotation, start, pos, def);
}

void TXmlParser::ReplaceParameterEntities(AnsiString& text) { ReplaceParameterEntities(text, 0); }

void TXmlParser::ReplaceParameterEntities(AnsiString& text, int depth) {
  size_t i = text.find('%');
  if (i == AnsiString::npos) return;
  AnsiString out(text, 0, i);
  const size_t n = text.size();
  while (i < n) {
    if (text[i] != '%') {
      size_t next = text.find('%', i);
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
    TNvpNode* def = ParameterEntities->Node(name);
    if (def && depth >= MaxEntityDepth) NoteProblem(xpEntityDepth);
    if (def && depth < MaxEntityDepth && ChargeExpansion(static_cast<std::int64_t>(def->Value.size()))) {
      AnsiString repl = def->Value;
      ReplaceParameterEntities(repl, depth + 1);
      out += repl;
    } else {
      out.append(text, i, semi - i + 1);
    }
    i = semi + 1;
  }
  text.swap(out);
}

}  // namespace xml
