// Fuzz target: any bytes as a document, scanned twice (the second scan
// takes the path that skips an analysed document type declaration), with
// and without normalisation, and through the scanner component for small
// inputs without entity declarations. The parser's expansion budget is
// lowered so that inputs that reach it do not slow the search down.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "xml/XmlParse.h"
#include "xml/XmlScan.h"

namespace {
class TSmallBudgetParser : public xml::TXmlParser {
public:
  std::int64_t ExpansionBudget() const override { return 64 << 10; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view doc(reinterpret_cast<const char*>(data), size);
  TSmallBudgetParser parser;
  parser.LoadFromBuffer(doc);
  parser.NormalizeFlag = size > 0 && (data[0] & 1);
  for (int pass = 0; pass < 2; ++pass) {
    parser.StartScan();
    for (int parts = 0; parts < 1000000 && parser.Scan(); ++parts) {
      if (parser.PartKind == xml::ptComment) (void)xml::StrSFPas(parser.PartBegin, parser.PartLast);
    }
  }
  // The component's parser keeps the full budget: only small inputs without
  // declared entities go through it.
  if (size > 512 || doc.find("<!ENTITY") != std::string_view::npos) return 0;
  xml::TSimpleXmlScanner scanner(nullptr);
  std::size_t seen = 0;
  scanner.OnContent = [&](host::TObject*, const xml::AnsiString& c) { seen += c.size(); };
  scanner.OnStartTag = [&](host::TObject*, const xml::AnsiString& n, xml::TAttrList* a) {
    seen += n.size() + static_cast<std::size_t>(a->Count());
  };
  scanner.LoadFromBuffer(doc);
  scanner.Execute();
  return 0;
}
