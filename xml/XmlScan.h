// The scanner components a form holds: TXmlScanner offers every event;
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

private:
  // Not offered by the simple scanner.
  using TCustomXmlScanner::OnAttList;
  using TCustomXmlScanner::OnCData;
  using TCustomXmlScanner::OnDtdError;
  using TCustomXmlScanner::OnDtdRead;
  using TCustomXmlScanner::OnElement;
  using TCustomXmlScanner::OnEntity;
  using TCustomXmlScanner::OnNotation;
  using TCustomXmlScanner::OnXmlProlog;
};

}  // namespace xml
