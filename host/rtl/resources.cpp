#include "host/rtl/resources.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace host {

// Made by the build from host/res: each file's name (without extension) and
// type, and its bytes.
struct TBuiltinResource {
  const char* Name;
  int Type;
  const unsigned char* Data;
  std::size_t Size;
};
extern const TBuiltinResource BuiltinResources[];
extern const std::size_t BuiltinResourceCount;

namespace {

using TKey = std::pair<std::string, int>;

std::string Folded(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The one table of the program, filled with the built-in resources on first
// use; an application's additions live beside them.
struct TTable {
  std::mutex Lock;
  std::map<TKey, std::vector<unsigned char>> Items;
  TTable() {
    for (std::size_t i = 0; i < BuiltinResourceCount; ++i) {
      const TBuiltinResource& r = BuiltinResources[i];
      Items[{Folded(r.Name), r.Type}] = std::vector<unsigned char>(r.Data, r.Data + r.Size);
    }
  }
};

TTable& Table() {
  static TTable t;
  return t;
}

}  // namespace

void AddResource(std::string_view name, TResourceType type, std::vector<unsigned char> data) {
  TTable& t = Table();
  std::lock_guard<std::mutex> g(t.Lock);
  t.Items[{Folded(name), type}] = std::move(data);
}

void AddResource(int id, TResourceType type, std::vector<unsigned char> data) {
  AddResource("#" + std::to_string(id), type, std::move(data));
}

const std::vector<unsigned char>* FindResourceData(std::string_view name, TResourceType type) {
  TTable& t = Table();
  std::lock_guard<std::mutex> g(t.Lock);
  auto it = t.Items.find({Folded(name), type});
  return it == t.Items.end() ? nullptr : &it->second;
}

const std::vector<unsigned char>* FindResourceData(int id, TResourceType type) {
  return FindResourceData("#" + std::to_string(id), type);
}

}  // namespace host
