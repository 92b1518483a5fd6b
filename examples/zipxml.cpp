// A command-line tool over the zip reader and the XML scanner, with no
// window and no display:
//
//   lorvind_example_zipxml ARCHIVE         lists the entries: size, a tab, the name
//   lorvind_example_zipxml ARCHIVE ENTRY   prints the elements of the XML entry
//                                          as an indented outline, with their
//                                          attributes and text
//
// The library's strings are Windows-1252 (AnsiString); the program turns the
// command line's UTF-8 into it on the way in and its output back on the way
// out.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "host/rtl/sysutils.h"
#include "xml/XmlScan.h"
#include "zip/ZWKUnZip.h"

using host::AnsiString;

namespace {

// Frees a component made without an owner when the scope ends.
template <class T>
struct TOwned {
  T* P;
  ~TOwned() { host::Free(P); }
  T* operator->() const { return P; }
};

int ListEntries(zip::TZWKUnZip& z) {
  z.ReadZip();
  for (int i = 0; i < z.Count(); ++i) {
    AnsiString name = z.FullName(i);   // the reader keeps "\\" between folders
    for (char& c : name)
      if (c == '\\') c = '/';
    std::printf("%u\t%s\n", static_cast<unsigned>(z.UnCompressedSize(i)), host::AnsiToUtf8(name).c_str());
  }
  return 0;
}

int PrintOutline(zip::TZWKUnZip& z, const AnsiString& entry) {
  z.ReadZip();
  host::TMemoryStream entryText;
  // The answer is the number of entries extracted: the one named, or none.
  if (z.UnZipToStream(entryText, entry) != 1) {
    std::fprintf(stderr, "lorvind_example_zipxml: no entry %s could be read\n", host::AnsiToUtf8(entry).c_str());
    return 1;
  }

  TOwned<xml::TXmlScanner> scanner{host::New<xml::TXmlScanner>(nullptr)};
  int depth = 0;
  auto line = [&](const std::string& text) { std::printf("%*s%s\n", depth * 2, "", text.c_str()); };
  auto element = [&](const AnsiString& tag, xml::TAttrList* attrs) {
    std::string text = host::AnsiToUtf8(tag);
    for (int i = 0; i < attrs->Count(); ++i)
      text += " " + host::AnsiToUtf8(attrs->Name(i)) + "=\"" + host::AnsiToUtf8(attrs->Value(i)) + "\"";
    line(text);
  };
  scanner->OnStartTag = [&](host::TObject*, const AnsiString& tag, xml::TAttrList* attrs) {
    element(tag, attrs);
    ++depth;
  };
  scanner->OnEmptyTag = [&](host::TObject*, const AnsiString& tag, xml::TAttrList* attrs) { element(tag, attrs); };
  scanner->OnEndTag = [&](host::TObject*, const AnsiString&) { --depth; };
  scanner->OnContent = [&](host::TObject*, const AnsiString& text) {
    const AnsiString trimmed = host::Trim(text);
    if (!trimmed.empty()) line("\"" + host::AnsiToUtf8(trimmed) + "\"");
  };
  if (!scanner->LoadFromBuffer(std::string_view(static_cast<const char*>(entryText.Memory()), entryText.GetSize()))) {
    std::fprintf(stderr, "lorvind_example_zipxml: %s cannot be read as XML\n", host::AnsiToUtf8(entry).c_str());
    return 1;
  }
  scanner->Execute();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  host::SetProgramArgs(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fputs("usage: lorvind_example_zipxml ARCHIVE [ENTRY]\n", stderr);
    return 2;
  }
  try {
    TOwned<zip::TZWKUnZip> z{host::New<zip::TZWKUnZip>(nullptr)};
    z->SetZipName(host::Utf8ToAnsi(argv[1]));
    return argc == 2 ? ListEntries(*z.P) : PrintOutline(*z.P, host::Utf8ToAnsi(argv[2]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lorvind_example_zipxml: %s\n", e.what());
    return 1;
  }
}
