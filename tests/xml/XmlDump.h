// Test helper: the part dump in the xmlparts format (kind, name, attributes,
// content; tab-separated, UTF-8, with TAB/CR/LF/NUL escaped).
#pragma once
#include <string>
#include <vector>

#include "xml/XmlParse.h"

namespace xmltest {

inline std::string Esc(const xml::AnsiString& s) {
  std::string out;
  for (char c : xml::AnsiToUtf8(s)) {
    if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\0') out += "\\0";
    else out += c;
  }
  return out;
}

inline std::string Attrs(const xml::TAttrList& l) {
  std::string out;
  for (int i = 0; i < l.Count(); ++i) out += (i ? " " : "") + Esc(l.Name(i)) + "=\"" + Esc(l.Value(i)) + "\"";
  return out;
}

inline std::string PartLine(xml::TXmlParser& p) {
  std::string name, attrs, content;
  switch (p.PartKind) {
    case xml::ptXmlProlog: attrs = Attrs(*p.PartAttributes); break;
    case xml::ptComment: content = Esc(p.TranslateEncoding(xml::StrSFPas(p.PartBegin, p.PartLast))); break;
    case xml::ptPI: name = Esc(p.PartName), attrs = Attrs(*p.PartAttributes), content = Esc(p.PartText); break;
    case xml::ptDtdc: name = Esc(p.DoctypeRoot); break;
    case xml::ptStartTag:
    case xml::ptEmptyTag: name = Esc(p.PartName), attrs = Attrs(*p.PartAttributes); break;
    case xml::ptEndTag: name = Esc(p.PartName); break;
    case xml::ptContent:
    case xml::ptCData: content = Esc(p.PartText); break;
    default: break;
  }
  return std::string(xml::CPartType_Name[p.PartKind]) + "\t" + name + "\t" + attrs + "\t" + content;
}

// Scans a loaded parser; at most limit parts, so that a fault that repeats
// parts shows as a failure and not as a hang.
inline std::vector<std::string> Parts(xml::TXmlParser& p, size_t limit = 10000) {
  std::vector<std::string> lines;
  p.StartScan();
  while (lines.size() < limit && p.Scan()) lines.push_back(PartLine(p));
  return lines;
}

inline std::vector<std::string> Parts(const std::string& doc, bool normalize = true) {
  xml::TXmlParser p;
  p.LoadFromBuffer(std::string_view(doc));
  p.NormalizeFlag = normalize;
  return Parts(p);
}

}  // namespace xmltest
