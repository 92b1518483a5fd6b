// Test helper: a temporary folder tree removed at the end of the test.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace xmltest {

class TempTree {
public:
  TempTree() {
    char tmpl[] = "/tmp/xmltest-XXXXXX";
    Root = ::mkdtemp(tmpl);
  }
  ~TempTree() {
    std::error_code ec;
    std::filesystem::remove_all(Root, ec);
  }
  std::string Write(const std::string& rel, const std::string& text) const {
    std::filesystem::path p = std::filesystem::path(Root) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::string Path(const std::string& rel) const { return Root + "/" + rel; }
  std::string Root;
};

}  // namespace xmltest
