/*
 * Makes the simple scanner report CDATA sections through the text event.
 */
#include "xml/XmlScan.h"

namespace xml {

void TSimpleXmlScanner::WhenCData(const AnsiString& content) { TCustomXmlScanner::WhenContent(content); }

}  // namespace xml
