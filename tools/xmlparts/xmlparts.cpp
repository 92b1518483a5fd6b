// xmlparts FILE: one line per part of an XML document (kind, name,
// attributes, content; tab-separated, UTF-8, with TAB, CR, LF and NUL
// written as \t, \r, \n and \0).
// xmlparts --opf FILE: the subject and the description of a package
// document, read the way the list of epubs reads them.
// A document that cannot be read whole (a limit, a refused external file, a
// bare "&") is named on standard error with the reason, and the exit status
// is 1.
#include <cstdio>
#include <string>

#include "host/rtl/sysutils.h"
#include "xml/XmlParse.h"
#include "xml/XmlScan.h"

namespace {

using xml::AnsiString;

std::string Field(const AnsiString& s) {
  std::string out;
  for (char c : xml::AnsiToUtf8(s)) {
    if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\0') out += "\\0";  // a "&#0;": the line goes on after it
    else out += c;
  }
  return out;
}

std::string Attributes(const xml::TAttrList& list) {
  std::string out;
  for (int i = 0; i < list.Count(); ++i) {
    if (i) out += ' ';
    out += Field(list.Name(i)) + "=\"" + Field(list.Value(i)) + "\"";
  }
  return out;
}

int CannotRead(const AnsiString& file, const xml::TXmlParser& parser) {
  if (parser.Utf16Refused)
    std::fprintf(stderr, "xmlparts: %s is UTF-16, which is not read (UTF-8 and 8-bit encodings are)\n",
                 xml::AnsiToUtf8(file).c_str());
  else
    std::fprintf(stderr, "xmlparts: cannot read %s\n", xml::AnsiToUtf8(file).c_str());
  return 1;
}

// 0, or 1 with the reason when the scan met a problem.
int Outcome(const AnsiString& file, const xml::TXmlParser& parser) {
  if (parser.Problem == xml::xpNone) return 0;
  std::fprintf(stderr, "xmlparts: %s: %s\n", xml::AnsiToUtf8(file).c_str(),
               xml::AnsiToUtf8(parser.ProblemMessage()).c_str());
  return 1;
}

int DumpParts(const AnsiString& file) {
  xml::TXmlParser parser;
  if (!parser.LoadFromFile(file)) return CannotRead(file, parser);
  parser.StartScan();
  while (parser.Scan()) {
    xml::TPartType k = parser.PartKind;
    AnsiString name, content;
    bool attrs = false;
    switch (k) {
      case xml::ptXmlProlog: attrs = true; break;
      case xml::ptComment: content = parser.TranslateEncoding(xml::StrSFPas(parser.PartBegin, parser.PartLast)); break;
      case xml::ptPI: name = parser.PartName, content = parser.PartText, attrs = true; break;
      case xml::ptDtdc: name = parser.DoctypeRoot; break;
      case xml::ptStartTag:
      case xml::ptEmptyTag: name = parser.PartName, attrs = true; break;
      case xml::ptEndTag: name = parser.PartName; break;
      case xml::ptContent:
      case xml::ptCData: content = parser.PartText; break;
      case xml::ptNone: break;
    }
    std::string line = std::string(xml::CPartType_Name[k]) + "\t" + Field(name) + "\t" +
                       (attrs ? Attributes(*parser.PartAttributes) : std::string()) + "\t" + Field(content);
    std::printf("%s\n", line.c_str());
  }
  return Outcome(file, parser);
}

int ReadOpf(const AnsiString& file) {
  auto* scanner = host::New<xml::TXmlScanner>(nullptr);
  AnsiString lastTag, subject, description;
  scanner->LoadFromFile(file);
  if (!scanner->XmlParser()->DocText) {
    CannotRead(file, *scanner->XmlParser());
    host::Free(scanner);
    return 1;
  }
  // As the list: the pieces of a run of text (split by a comment, a PI or
  // CDATA) are joined, and the run normalised whole.
  scanner->SetNormalize(false);
  AnsiString run;
  bool inRun = false;
  scanner->OnStartTag = [&](host::TObject*, const AnsiString& tagName, xml::TAttrList*) {
    lastTag = tagName;
    inRun = false;
  };
  scanner->OnEndTag = [&](host::TObject*, const AnsiString&) { inRun = false; };
  scanner->OnEmptyTag = [&](host::TObject*, const AnsiString&, xml::TAttrList*) { inRun = false; };
  auto text = [&](host::TObject*, const AnsiString& content) {
    AnsiString* cell = lastTag == "dc:subject" ? &subject : lastTag == "dc:description" ? &description : nullptr;
    if (!cell) return;
    if (!inRun) run.clear();
    inRun = true;
    run += content;
    AnsiString whole = host::Trim(xml::TrimWs(xml::ConvertWs(run, true)));
    if (!whole.empty()) *cell = whole;
  };
  scanner->OnContent = text;
  scanner->OnCData = text;
  scanner->Execute();
  std::printf("subject: %s\ndescription: %s\n", xml::AnsiToUtf8(subject).c_str(),
              xml::AnsiToUtf8(description).c_str());
  int status = Outcome(file, *scanner->XmlParser());
  host::Free(scanner);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Arguments arrive in UTF-8; the file routines take system (1252) paths.
  if (argc == 2 && argv[1][0] != '-') return DumpParts(host::Utf8ToAnsi(argv[1]));
  if (argc == 3 && std::string(argv[1]) == "--opf") return ReadOpf(host::Utf8ToAnsi(argv[2]));
  std::fprintf(stderr, "usage: xmlparts FILE\n       xmlparts --opf FILE\n");
  return 2;
}
