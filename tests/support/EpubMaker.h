// The document makers of the tests: a package document (OPF) around given
// metadata, and an EPUB archive around given entries.
#pragma once
#include <string>
#include <vector>

#include "tests/support/ZipWriter.h"

namespace testsupport {

inline std::string Opf(const std::string& metadata) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">\n"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n" +
         metadata + "\n</metadata>\n<manifest/>\n</package>\n";
}

inline std::string Epub(std::vector<ztest::TEntry> entries) {
  entries.insert(entries.begin(), ztest::Stored("mimetype", "application/epub+zip"));
  return ztest::MakeZip(entries);
}

inline std::string Book(const std::string& subject, const std::string& description) {
  return Epub({ztest::Deflated("OEBPS/content.opf",
                               Opf("<dc:subject>" + subject + "</dc:subject>\n<dc:description>" + description +
                                   "</dc:description>"))});
}

}  // namespace testsupport
