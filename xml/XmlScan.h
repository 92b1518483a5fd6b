// The scanner components a form holds: TXmlScanner raises every event;
// TSimpleXmlScanner offers a smaller set and reports CDATA as ordinary text.
#pragma once
#include "xml/XmlParse.h"

namespace xml {

class TXmlScanner : public TCustomXmlScanner {
public:
  using TCustomXmlScanner::TCustomXmlScanner;
};

class TSimpleXmlScanner : public TCustomXmlScanner {
public:
  using TCustomXmlScanner::TCustomXmlScanner;
  void WhenCData(const AnsiString& content) override;
};

}  // namespace xml
