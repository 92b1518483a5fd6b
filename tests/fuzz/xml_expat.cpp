// Differential target: a document that expat accepts as well-formed, and
// whose characters all fit Windows-1252, must read in our tokenizer as the
// same start tags (with the same attributes), texts and end tags in the same
// order. Texts are compared inside the root element, each run between two
// tags as one (a comment, a PI or a CDATA section does not split it).
//
// Left out of the comparison, as differences the tokenizer keeps on purpose:
// - a CR anywhere: expat turns line ends into LF; we keep them as written;
// - a document type declaration with an external subset or an external
//   parameter entity: expat, not reading it, stops applying the declarations
//   after it, while we read every declaration;
// - a #FIXED attribute that a tag gives itself: we put the declared value in;
// - a name that begins with one of the Latin-1 letters ª, µ or º, which expat
//   takes as a name start beyond XML's own list of name-start characters;
// - an entity that expat skipped (declared nowhere it could read), and a
//   reference to an entity not declared, which expat accepts after a
//   parameter-entity reference and drops from an attribute value, while we
//   keep it as written.
#include <expat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xml/XmlParse.h"

namespace {

using Events = std::vector<std::string>;

// UTF-8 to Windows-1252; false when a character does not fit.
bool To1252(std::string_view utf8, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i < utf8.size()) {
    auto c = static_cast<unsigned char>(utf8[i]);
    char32_t code;
    int n;
    if (c < 0x80) code = c, n = 1;
    else if (c < 0xE0) code = c & 0x1F, n = 2;
    else if (c < 0xF0) code = c & 0x0F, n = 3;
    else code = c & 0x07, n = 4;
    if (i + static_cast<size_t>(n) > utf8.size()) return false;
    for (int k = 1; k < n; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
    int b = xml::UnicodeToWin1252(code);
    if (b < 0) return false;
    out += static_cast<char>(b);
    i += static_cast<size_t>(n);
  }
  return true;
}

XML_Parser CurrentParser = nullptr;

struct TExpatRun {
  Events Out;
  std::string Text;
  int Depth = 0;
  bool Unfit = false;      // a character outside 1252
  bool Excluded = false;   // a known, kept difference
  size_t Bytes = 0;
  std::set<std::pair<std::string, std::string>> Fixed;
  std::set<std::string> Declared{"lt", "gt", "amp", "apos", "quot"};

  std::string Conv(std::string_view s) {
    std::string r;
    if (!To1252(s, r)) Unfit = true;
    Bytes += s.size();
    return r;
  }
  void FlushText() {
    if (!Text.empty()) Out.push_back("T " + Text);
    Text.clear();
  }
};

bool OddNameStart(const std::string& name) {
  return !name.empty() && (name[0] == '\xAA' || name[0] == '\xB5' || name[0] == '\xBA');
}

void XMLCALL OnStart(void* ud, const XML_Char* name, const XML_Char** atts) {
  auto* r = static_cast<TExpatRun*>(ud);
  r->FlushText();
  std::vector<std::pair<std::string, std::string>> list;
  for (int i = 0; atts[i]; i += 2) list.emplace_back(r->Conv(atts[i]), r->Conv(atts[i + 1]));
  for (auto& a : list)
    if (OddNameStart(a.first)) r->Excluded = true;
  std::sort(list.begin(), list.end());
  std::string line = "S " + r->Conv(name);
  for (auto& [n, v] : list) line += " " + n + "=\"" + v + "\"";
  r->Out.push_back(line);
  r->Depth++;
}

void XMLCALL OnEnd(void* ud, const XML_Char* name) {
  auto* r = static_cast<TExpatRun*>(ud);
  r->FlushText();
  r->Out.push_back("E " + r->Conv(name));
  r->Depth--;
}

void XMLCALL OnText(void* ud, const XML_Char* s, int len) {
  auto* r = static_cast<TExpatRun*>(ud);
  if (r->Depth > 0) r->Text += r->Conv(std::string_view(s, static_cast<size_t>(len)));
}

void XMLCALL OnSkipped(void* ud, const XML_Char*, int) { static_cast<TExpatRun*>(ud)->Excluded = true; }

void XMLCALL OnDoctype(void* ud, const XML_Char*, const XML_Char* sysid, const XML_Char* pubid, int) {
  if (sysid || pubid) static_cast<TExpatRun*>(ud)->Excluded = true;
}

void XMLCALL OnEntityDecl(void* ud, const XML_Char* name, int isParameter, const XML_Char*, int, const XML_Char*,
                          const XML_Char* systemId, const XML_Char*, const XML_Char*) {
  auto* r = static_cast<TExpatRun*>(ud);
  if (isParameter && systemId) r->Excluded = true;
  if (!isParameter) r->Declared.insert(name);
}

// Any "&name;" whose name was not declared (references in comments and
// CDATA count too, which only leaves out a few more documents).
bool NamesUndeclaredEntity(std::string_view doc, const std::set<std::string>& declared) {
  for (size_t i = doc.find('&'); i != std::string_view::npos; i = doc.find('&', i + 1)) {
    size_t semi = doc.find(';', i);
    if (semi == std::string_view::npos) return false;
    std::string name(doc.substr(i + 1, semi - i - 1));
    if (!name.empty() && name[0] != '#' && !declared.count(name)) return true;
  }
  return false;
}

void XMLCALL OnAttlist(void* ud, const XML_Char* el, const XML_Char* att, const XML_Char*, const XML_Char* dflt,
                       int isRequired) {
  auto* r = static_cast<TExpatRun*>(ud);
  if (dflt && isRequired) r->Fixed.emplace(el, att);
}

void XMLCALL OnStartCheckFixed(void* ud, const XML_Char* name, const XML_Char** atts) {
  auto* r = static_cast<TExpatRun*>(ud);
  int specified = XML_GetSpecifiedAttributeCount(CurrentParser);
  for (int i = 0; i < specified && atts[i]; i += 2)
    if (r->Fixed.count({name, atts[i]})) r->Excluded = true;
  OnStart(ud, name, atts);
}

// Our side, with a budget far above what a document whose text expat finds
// under 256 KiB needs (each of at most 16 nested levels charges its own
// text). A document expat accepts must meet no problem here.
class TOurParser : public xml::TXmlParser {
public:
  std::int64_t ExpansionBudget() const override { return 4 << 20; }
};

Events Ours(TOurParser& p, std::string_view doc) {
  Events out;
  std::string text;
  int depth = 0;
  auto flush = [&] {
    if (!text.empty()) out.push_back("T " + text);
    text.clear();
  };
  p.LoadFromBuffer(doc);
  p.NormalizeFlag = false;
  p.StartScan();
  for (int parts = 0; parts < 1000000 && p.Scan(); ++parts) {
    switch (p.PartKind) {
      case xml::ptStartTag:
      case xml::ptEmptyTag: {
        flush();
        std::vector<std::pair<std::string, std::string>> list;
        for (int i = 0; i < p.PartAttributes->Count(); ++i)
          list.emplace_back(p.PartAttributes->Name(i), p.PartAttributes->Value(i));
        std::sort(list.begin(), list.end());
        std::string line = "S " + p.PartName;
        for (auto& [n, v] : list) line += " " + n + "=\"" + v + "\"";
        out.push_back(line);
        if (p.PartKind == xml::ptEmptyTag) {
          out.push_back("E " + p.PartName);
        } else {
          ++depth;
        }
        break;
      }
      case xml::ptEndTag:
        flush();
        out.push_back("E " + p.PartName);
        --depth;
        break;
      case xml::ptContent:
      case xml::ptCData:
        if (depth > 0) text += p.PartText;
        break;
      default: break;
    }
  }
  flush();
  return out;
}

void Dump(const char* who, const Events& e) {
  std::fprintf(stderr, "%s:\n", who);
  for (const std::string& l : e) {
    std::string shown;
    for (char c : l) {
      char buf[8];
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) {
        std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(c));
        shown += buf;
      } else {
        shown += c;
      }
    }
    std::fprintf(stderr, "  [%s]\n", shown.c_str());
  }
}

// XML_EXPAT_STATS=1 prints at exit how many inputs were compared, so that
// a filter that leaves out too much shows.
struct TStats {
  long Inputs = 0, Accepted = 0, Compared = 0;
  ~TStats() {
    if (std::getenv("XML_EXPAT_STATS"))
      std::fprintf(stderr, "xml_expat: %ld inputs, %ld well-formed, %ld compared\n", Inputs, Accepted, Compared);
  }
} Stats;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view doc(reinterpret_cast<const char*>(data), size);
  ++Stats.Inputs;
  if (size > 16384 || doc.find('\r') != std::string_view::npos || doc.find('\0') != std::string_view::npos) return 0;

  TExpatRun run;
  XML_Parser x = XML_ParserCreate(nullptr);
  CurrentParser = x;
  XML_SetUserData(x, &run);
  XML_SetElementHandler(x, OnStartCheckFixed, OnEnd);
  XML_SetCharacterDataHandler(x, OnText);
  XML_SetSkippedEntityHandler(x, OnSkipped);
  XML_SetStartDoctypeDeclHandler(x, OnDoctype);
  XML_SetEntityDeclHandler(x, OnEntityDecl);
  XML_SetAttlistDeclHandler(x, OnAttlist);
  XML_SetParamEntityParsing(x, XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE);
  bool ok = XML_Parse(x, doc.data(), static_cast<int>(size), 1) == XML_STATUS_OK;
  XML_ParserFree(x);
  CurrentParser = nullptr;
  if (ok) ++Stats.Accepted;
  if (!ok || run.Unfit || run.Excluded || run.Bytes > (256u << 10)) return 0;
  if (NamesUndeclaredEntity(doc, run.Declared)) return 0;
  run.FlushText();

  TOurParser ours;
  Events got = Ours(ours, doc);
  ++Stats.Compared;
  if (got != run.Out || ours.Problem != xml::xpNone) {
    std::fprintf(stderr, "problem: %s\n", ours.ProblemMessage().c_str());
    std::fprintf(stderr, "document:\n%.*s\n", static_cast<int>(size), doc.data());
    Dump("expat", run.Out);
    Dump("ours", got);
    std::abort();
  }
  return 0;
}
