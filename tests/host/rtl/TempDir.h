// A fresh folder under the system's temporary folder for one test, removed
// with everything in it afterwards.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace rtltest {

class TempDir {
public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "rtltest-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
    FPath = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    // Give back write permission first, so read-only fixtures go too.
    for (auto it = std::filesystem::recursive_directory_iterator(FPath, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (!it->is_symlink()) std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                                          std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(FPath, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder with a trailing '/'; relative names go beneath it.
  std::string Path(const std::string& rel = {}) const { return FPath + "/" + rel; }

  void Write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Path(rel)).parent_path());
    std::ofstream(Path(rel), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream f(Path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  bool Exists(const std::string& rel) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(Path(rel), ec));
  }
  // Names in the folder, sorted.
  std::vector<std::string> List(const std::string& rel = {}) const {
    std::vector<std::string> r;
    for (auto& e : std::filesystem::directory_iterator(Path(rel))) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  }

private:
  std::string FPath;
};

}  // namespace rtltest
