// The one temporary folder of the tests: a fresh folder under the system's
// temporary folder, removed with everything in it afterwards (read-only
// entries included). Entries are written, read and listed by paths relative
// to it.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

class TTempFolder {
public:
  explicit TTempFolder(const std::string& prefix = "lorvind-test") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
    Root = tmpl;
  }
  ~TTempFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Give back write permission first, so read-only fixtures go too.
    for (auto it = fs::recursive_directory_iterator(Root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(Root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(Root, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // The folder with a trailing '/' and rel beneath it.
  std::string Path(const std::string& rel = {}) const { return Root.string() + "/" + rel; }
  std::string operator/(const std::string& rel) const { return (Root / rel).string(); }

  // Writes the file (and the folders it needs); answers its path.
  std::string Write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = Root / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string Read(const std::string& rel) const {
    std::ifstream f(Root / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  bool Exists(const std::string& rel) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(Root / rel, ec));
  }
  // Names in the folder, sorted.
  std::vector<std::string> List(const std::string& rel = {}) const {
    std::vector<std::string> r;
    for (auto& e : std::filesystem::directory_iterator(Root / rel)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  }
  // Makes a tree: entries are "dir/", "file" (holding "epub file"),
  // "file=text", "link->target" for a symbolic link, and "ro:file" for a
  // read-only file.
  void Make(const std::vector<std::string>& entries) const {
    namespace fs = std::filesystem;
    for (std::string e : entries) {
      bool readOnly = e.rfind("ro:", 0) == 0;
      if (readOnly) e.erase(0, 3);
      size_t arrow = e.find("->");
      if (arrow != std::string::npos) {
        fs::path link = Root / e.substr(0, arrow);
        fs::create_directories(link.parent_path());
        fs::create_symlink(e.substr(arrow + 2), link);
      } else if (e.back() == '/') {
        fs::create_directories(Root / e);
      } else {
        size_t eq = e.find('=');
        std::string file = Write(e.substr(0, eq), eq == std::string::npos ? "epub " + e : e.substr(eq + 1));
        if (readOnly)
          fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                          fs::perm_options::remove);
      }
    }
  }

  std::filesystem::path Root;
};

}  // namespace testsupport
