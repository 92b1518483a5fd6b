#include "host/office/officepackage.h"

#include <cstring>

#include "host/rtl/classes.h"
#include "xml/XmlParse.h"
#include "zip/ZWKUnZip.h"

namespace host {

TOfficePackage::TOfficePackage(std::string_view bytes, const AnsiString& what, const AnsiString& name)
    : FZip(New<zip::TZWKUnZip>(nullptr)), FWhat(what), FName(name) {
  FZip->DoProcessMessages = false;
  FZip->IncompleteZipMode = zip::izAssumeBad;
  try {
    FZip->SetArchiveStream(new TStringStream(AnsiString(bytes)));
    if (FZip->Count() == 0) FZip->ReadZip();
  } catch (const Exception&) {
  }
  for (int i = 0; i < FZip->Count(); ++i) {
    std::string n = FZip->FullName(i);
    for (char& c : n)
      if (c == '\\') c = '/';
    FIndex.emplace(std::move(n), i);  // the first of a repeated name wins
  }
  if (FIndex.empty()) {
    Free(FZip);
    throw EOleException("\"" + name + "\" is no " + what + " that can be read: it is no zip archive");
  }
}

TOfficePackage::~TOfficePackage() { Free(FZip); }

bool TOfficePackage::Has(std::string_view part) const { return FIndex.count(std::string(part)) != 0; }

std::vector<std::string> TOfficePackage::Names() const {
  std::vector<std::pair<int, std::string>> order;
  for (const auto& [n, i] : FIndex) order.emplace_back(i, n);
  std::sort(order.begin(), order.end());
  std::vector<std::string> out;
  for (auto& [i, n] : order) out.push_back(std::move(n));
  return out;
}

std::string TOfficePackage::Read(std::string_view part, std::int64_t maxBytes) const {
  auto it = FIndex.find(std::string(part));
  if (it == FIndex.end())
    throw EOleException("\"" + FName + "\" is no " + FWhat + " that can be read: it has no part " + AnsiString(part));
  if (static_cast<std::int64_t>(FZip->UnCompressedSize(it->second)) > maxBytes)
    throw EOleException("\"" + FName + "\" is no " + FWhat + " that can be read: its part " + AnsiString(part) +
                        " is too large");
  TStringStream out;
  AnsiString why;
  try {
    if (FZip->UnZipToStream(out, FZip->FullName(it->second)) != 1 ||
        static_cast<std::uint32_t>(out.DataString().size()) != FZip->UnCompressedSize(it->second))
      why = "is damaged";
  } catch (const Exception& e) {
    // The zip reader's refusal (a damaged archive, entries that overlap) is
    // the reason this workbook cannot be read.
    why = "cannot be unpacked: " + e.Message;
  }
  if (!why.empty())
    throw EOleException("\"" + FName + "\" is no " + FWhat + " that can be read: its part " + AnsiString(part) + " " + why);
  return out.DataString();
}

std::string_view LocalName(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

AnsiString Attr(const xml::TAttrList& attrs, std::string_view localName) {
  for (int i = 0; i < attrs.Count(); ++i) {
    const AnsiString n = attrs.Name(i);
    if (LocalName(n) == localName) return attrs.Value(i);
  }
  return {};
}

void WalkXml(std::string_view text, const TXmlWalker& w, const AnsiString& where) {
  xml::TXmlParser p;
  if (!p.LoadFromBuffer(text)) throw EOleException(where + " cannot be read as XML");
  p.NormalizeFlag = false;  // after the load, which sets it: a cell's white space is its own
  p.StartScan();
  while (p.Scan()) {
    switch (p.PartKind) {
      case xml::ptStartTag:
        if (w.OnStart) w.OnStart(LocalName(p.PartName), *p.PartAttributes);
        break;
      case xml::ptEmptyTag:
        if (w.OnStart) w.OnStart(LocalName(p.PartName), *p.PartAttributes);
        if (w.OnEnd) w.OnEnd(LocalName(p.PartName));
        break;
      case xml::ptEndTag:
        if (w.OnEnd) w.OnEnd(LocalName(p.PartName));
        break;
      case xml::ptContent:
      case xml::ptCData:
        if (w.OnText) w.OnText(p.PartText);
        break;
      default: break;
    }
  }
  if (p.Problem > xml::xpBareAmpersand) throw EOleException(where + ": " + p.ProblemMessage());
}

std::string ResolvePart(std::string_view from, std::string_view target) {
  std::string path;
  if (!target.empty() && target.front() == '/') {
    path = std::string(target.substr(1));
  } else {
    const std::size_t slash = from.rfind('/');
    path = (slash == std::string_view::npos ? std::string() : std::string(from.substr(0, slash + 1))) + std::string(target);
  }
  // "a/../b" and "./": a name never climbs above the archive's root.
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    const std::size_t j = std::min(path.find('/', i), path.size());
    const std::string seg = path.substr(i, j - i);
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    i = j + 1;
  }
  std::string out;
  for (const auto& s : parts) out += (out.empty() ? "" : "/") + s;
  return out;
}

std::map<AnsiString, std::pair<AnsiString, std::string>> ReadRelationships(const TOfficePackage& pkg, std::string_view part,
                                                                            std::int64_t maxBytes) {
  std::map<AnsiString, std::pair<AnsiString, std::string>> out;
  const std::size_t slash = part.rfind('/');
  const std::string folder = slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
  const std::string rels = folder + "_rels/" + std::string(part.substr(slash == std::string_view::npos ? 0 : slash + 1)) + ".rels";
  if (!pkg.Has(rels)) return out;
  TXmlWalker w;
  w.OnStart = [&](std::string_view name, const xml::TAttrList& a) {
    if (name != "Relationship") return;
    if (Attr(a, "TargetMode") == "External") return;
    out[Attr(a, "Id")] = {Attr(a, "Type"), ResolvePart(part, Attr(a, "Target"))};
  };
  WalkXml(pkg.Read(rels, maxBytes), w, AnsiString(rels));
  return out;
}

std::string XmlText(std::string_view ansi, bool attribute) {
  std::string s;
  s.reserve(ansi.size());
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(ansi[i]);
    switch (c) {
      case '&': s += "&amp;"; continue;
      case '<': s += "&lt;"; continue;
      case '>': s += "&gt;"; continue;
      case '"':
        if (attribute) {
          s += "&quot;";
          continue;
        }
        break;
      default: break;
    }
    const bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
    // "_x0041_" in a text would read back as "A": its underscore is escaped.
    const bool looksEscaped = c == '_' && i + 6 < ansi.size() && ansi[i + 1] == 'x' && ansi[i + 6] == '_' &&
                              std::isxdigit(static_cast<unsigned char>(ansi[i + 2])) &&
                              std::isxdigit(static_cast<unsigned char>(ansi[i + 3])) &&
                              std::isxdigit(static_cast<unsigned char>(ansi[i + 4])) &&
                              std::isxdigit(static_cast<unsigned char>(ansi[i + 5]));
    if (control || looksEscaped) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "_x%04X_", c);
      s += buf;
    } else if (attribute && (c == '\n' || c == '\r' || c == '\t')) {
      s += c == '\n' ? "&#10;" : c == '\r' ? "&#13;" : "&#9;";
    } else if (c == '\r') {
      s += "&#13;";  // a bare CR would be read back as LF
    } else {
      s += static_cast<char>(c);
    }
  }
  return xml::AnsiToUtf8(s);
}

AnsiString UnescapeXmlText(const AnsiString& s) {
  if (s.find("_x") == AnsiString::npos) return s;
  AnsiString out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
      unsigned v = 0;
      bool hex = true;
      for (std::size_t k = i + 2; k < i + 6; ++k) {
        const int c = std::tolower(static_cast<unsigned char>(s[k]));
        if (std::isdigit(c))
          v = v * 16 + static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
          v = v * 16 + static_cast<unsigned>(c - 'a' + 10);
        else
          hex = false;
      }
      if (hex) {
        const int b = xml::UnicodeToWin1252(v);
        out += b < 0 ? '?' : static_cast<char>(b);
        i += 6;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

}  // namespace host
