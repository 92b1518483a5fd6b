#include "zip/ziputil.h"

#include <cmath>
#include <cstring>

#include "host/rtl/files.h"

namespace zip {

TLFNFileStream::TLFNFileStream(std::string_view fileName, unsigned mode)
    : TS_BufferStream(nullptr), FFile(std::make_unique<host::TFileStream>(fileName, mode)) {
  SetStream(FFile.get());
  FSoleUser = true;  // the file is this stream's own
}

TLFNFileStream::~TLFNFileStream() {
  try {
    if (FState == bsWrite) FlushBuffer();
  } catch (...) {
  }
  FState = bsUnknown;
}

int CRate(std::int64_t uncompressed, std::int64_t compressed) {
  if (uncompressed <= 0) return 0;
  const std::int64_t r = (compressed * 200 / uncompressed + 1) / 2;
  return static_cast<int>(r > 100 ? 100 : r < 0 ? 0 : r);
}

int CBigRate(double done, double total) {
  if (total <= 0) return 0;
  const double r = std::round(done * 100.0 / total);
  return static_cast<int>(r > 100 ? 100 : r);
}

void UnixToDOSFilename(AnsiString& name) {
  for (char& c : name)
    if (c == '/') c = '\\';
}

void DOSToUnixFilename(AnsiString& name) {
  for (char& c : name)
    if (c == '\\') c = '/';
}

AnsiString RightStr(const AnsiString& text, int n) {
  if (n <= 0) return {};
  return static_cast<size_t>(n) >= text.size() ? text : text.substr(text.size() - static_cast<size_t>(n));
}

AnsiString LeftStr(const AnsiString& text, int n) { return n <= 0 ? AnsiString() : text.substr(0, static_cast<size_t>(n)); }

bool ForceDirs(const AnsiString& folder) { return host::ForceDirectories(folder); }
bool File_Exists(const AnsiString& name) { return host::FileExists(name); }
bool DirExists(const AnsiString& name) { return host::DirectoryExists(name); }

char* StringAsPChar(AnsiString& text) { return text.data(); }

AnsiString PCharToStr(const char* p) { return p ? AnsiString(p) : AnsiString(); }

char* StrToPChar(const AnsiString& text) {
  if (text.empty()) return nullptr;
  char* p = new char[text.size() + 1];
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  return p;
}

}  // namespace zip
