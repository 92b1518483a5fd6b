// The XML tests' temporary tree is the shared temporary folder of
// tests/support, with its root as text.
#pragma once
#include <string>

#include "tests/support/TempFolder.h"

namespace xmltest {

class TempTree : public testsupport::TTempFolder {
public:
  TempTree() : TTempFolder("xmltest") {}
  const std::string Root = TTempFolder::Root.string();
};

}  // namespace xmltest
