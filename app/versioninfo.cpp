/*
 * Serves the program's version block from memory. BuildBlock writes a fixed list of path/value
 * records, and the two Get functions hand it out only when the file asked for is the running
 * program. VerQueryValueA walks the records for a path, matching case-insensitively.
 * GetFileVersionText chains them in the usual order: size, read, look up the translation, then the
 * string under the language and code page it names.
 */
#include "app/versioninfo.h"

#include <cstring>
#include <string>
#include <vector>

#include "host/rtl/files.h"
#include "host/rtl/safefile.h"
#include "host/rtl/sysutils.h"

namespace app {

using host::AnsiString;
using host::DWORD;

namespace {

// Dutch (0x0413) in the Western code page (1252 = 0x04E4), as the program
// was built.
constexpr host::WORD kLanguage = 0x0413;
constexpr host::WORD kCodePage = 0x04E4;

// Path is only borrowed, so what it points to must outlive the returned vector.
struct TVersionValue {
  const char* Path;
  std::string Value;
};

std::vector<TVersionValue> VersionValues() {
  // Four bytes: language then code page, each low byte first, as GetFileVersionText reads them
  // back.
  std::string translation(4, '\0');
  translation[0] = static_cast<char>(kLanguage & 0xFF);
  translation[1] = static_cast<char>(kLanguage >> 8);
  translation[2] = static_cast<char>(kCodePage & 0xFF);
  translation[3] = static_cast<char>(kCodePage >> 8);
  // The folder name spells the same two constants in hex, so the path built from the translation
  // finds these strings.
  const std::string s = "\\StringFileInfo\\041304E4\\";
  // Static so the c_str pointers kept in Path stay valid after the function returns.
  static const std::string names[] = {s + "FileVersion", s + "ProductVersion", s + "ProductName",
                                      s + "FileDescription"};
  return {
      {"\\VarFileInfo\\Translation", translation},
      {names[0].c_str(), std::string("1.0.0.4", 8)},
      {names[1].c_str(), std::string("1.0.0.4", 8)},
      {names[2].c_str(), std::string("Lorvind", 8)},
      {names[3].c_str(), std::string("Epubs verzamelen", 17)},
  };
}

// The block is a run of records: 16-bit path length, path, 16-bit value
// length, value.
std::string BuildBlock() {
  std::string block;
  // Lengths are written low byte first in 16 bits; every length here is far below 65536.
  auto put16 = [&](size_t n) {
    block.push_back(static_cast<char>(n & 0xFF));
    block.push_back(static_cast<char>(n >> 8));
  };
  for (const TVersionValue& v : VersionValues()) {
    put16(std::strlen(v.Path));
    block += v.Path;
    put16(v.Value.size());
    block += v.Value;
  }
  // A zero path length ends the block; VerQueryValueA stops on it.
  put16(0);
  return block;
}

bool IsProgramFile(const char* fileName) {
  if (!fileName) return false;
  std::string a = host::NativePath(fileName);
  // Null or empty names never match; otherwise both names go through NativePath before SameFile
  // compares them.
  return !a.empty() && host::SameFile(a, host::NativePath(host::ParamStr(0)));
}

}  // namespace

DWORD GetFileVersionInfoSizeA(const char* fileName, DWORD* handle) {
  if (handle) *handle = 0;
  return IsProgramFile(fileName) ? static_cast<DWORD>(BuildBlock().size()) : 0;
}

host::BOOL GetFileVersionInfoA(const char* fileName, DWORD, DWORD len, void* data) {
  if (!IsProgramFile(fileName) || !data) return host::FALSE_;
  std::string block = BuildBlock();
  // A buffer too small for the whole block fails rather than taking part of it.
  if (len < block.size()) return host::FALSE_;
  std::memcpy(data, block.data(), block.size());
  return host::TRUE_;
}

host::BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, host::UINT* len) {
  if (!block || !subBlock || !buffer || !len) return host::FALSE_;
  auto p = static_cast<const unsigned char*>(block);
  auto get16 = [&p] {
    size_t n = p[0] | (p[1] << 8);
    p += 2;
    return n;
  };
  // The walk relies on the closing zero length to stop, since the block's size is not passed in.
  for (size_t n; (n = get16()) != 0;) {
    std::string_view path(reinterpret_cast<const char*>(p), n);
    p += n;
    size_t m = get16();
    // On a match the result points into the caller's block itself, and len is the stored length,
    // closing zero included.
    if (host::SameText(path, subBlock)) {
      *buffer = const_cast<unsigned char*>(p);
      *len = static_cast<host::UINT>(m);
      return host::TRUE_;
    }
    p += m;
  }
  return host::FALSE_;
}

AnsiString GetFileVersionText(const AnsiString& key) {
  AnsiString program = host::ParamStr(0);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(program.c_str(), &handle);
  if (size == 0) return {};
  std::vector<char> block(size + 1);
  if (!GetFileVersionInfoA(program.c_str(), handle, size, block.data())) return {};
  void* value = nullptr;
  host::UINT len = 0;
  // Fewer than 4 bytes cannot hold both a language and a code page.
  if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &len) || len < 4)
    return {};
  auto t = static_cast<const unsigned char*>(value);
  int language = t[0] | (t[1] << 8);
  int codePage = t[2] | (t[3] << 8);
  // The matching in VerQueryValueA ignores case, so the letter case IntToHex uses for hex digits
  // does not matter.
  AnsiString path = "\\StringFileInfo\\" + host::IntToHex(language, 4) + host::IntToHex(codePage, 4) +
                    "\\" + key;
  if (!VerQueryValueA(block.data(), path.c_str(), &value, &len) || len == 0) return {};
  // The stored length counts the closing zero.
  const char* text = static_cast<const char*>(value);
  // strnlen stops at the stored zero, or at len if the value has none.
  return AnsiString(text, strnlen(text, len));
}

}  // namespace app
