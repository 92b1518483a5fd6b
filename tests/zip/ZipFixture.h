// The zip tests' helpers live in tests/support: the zip writer and the zip
// reader holder there, and the one temporary folder under the name these
// tests know.
#pragma once
#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/support/Unzipper.h"
#include "tests/support/ZipWriter.h"

namespace ztest {

using testsupport::TUnzipper;

class TTempDir : public testsupport::TTempFolder {
public:
  TTempDir() : TTempFolder("zwktest") {}
  std::string Str() const { return Root.string(); }
  const std::filesystem::path& Path = Root;
};

}  // namespace ztest
