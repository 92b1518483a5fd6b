// zwkunzip: lists or extracts a zip archive through TZWKUnZip.
//   zwkunzip -l ARCHIVE                   one line per entry: size, a tab, the name
//   zwkunzip [-P PASSWORD] -d DIR ARCHIVE extracts every entry under DIR, folders included
// Exit code 0 on success, 1 on a fatal error (its message on standard
// error), 2 when entries were skipped or failed their CRC (each named there
// with the reason) or when the central directory holds fewer or more
// records than its end record counts (listing too: the entries read are
// listed).
#include <cstdio>
#include <cstring>
#include <string>

#include "host/rtl/files.h"
#include "zip/ZWKUnZip.h"

namespace {

int Usage() {
  std::fputs("usage: zwkunzip -l ARCHIVE | zwkunzip [-P PASSWORD] -d DIR ARCHIVE\n", stderr);
  return 1;
}

std::string MethodName(int m) {
  switch (m) {
    case 7: return "Tokenizing";
    case 9: return "Deflate64";
    case 10: return "PKWARE DCL Implode";
    case 12: return "BZip2";
    case 14: return "LZMA";
    case 93: return "Zstandard";
    case 95: return "XZ";
    case 96: return "JPEG";
    case 97: return "WavPack";
    case 98: return "PPMd";
    default: return "method " + std::to_string(m);
  }
}

std::string Reason(zip::TZWKUnZip& z, zip::TSkipReason r, int index) {
  switch (r) {
    case zip::srBadPassword: return "bad password";
    case zip::srNoPassword: return "no password given";
    case zip::srNoOverwrite: return "not overwritten";
    case zip::srFileOpenError: return "its data cannot be read";
    case zip::srCreateError: return "cannot be created";
    case zip::srUnknownMethod: return "Unknown Compression Method (" + MethodName(z.CompressMethod(index)) + ")";
    case zip::srUnsupportedEncryption: return "AES or strong encryption is not supported";
    case zip::srTooLarge: return "sizes of 4 GiB or more (zip64) are not supported";
    case zip::srNameTaken: return "another entry was written under this name";
    case zip::srWrongSize: return "its size is wrong";
  }
  return "skipped";
}

std::string Shown(const host::AnsiString& name) {
  host::AnsiString s = name;
  for (char& c : s)
    if (c == '\\') c = '/';
  return host::AnsiToUtf8(s);
}

// A directory that ends early, or holds more records than its end record
// counts, is said, never passed over: the run then ends with exit code 2.
bool DirectoryWhole(zip::TZWKUnZip& z) {
  if (z.RecordsFound() == z.RecordsExpected()) return true;
  std::fprintf(stderr, "zwkunzip: the central directory %s: %d records expected, %d found\n",
               z.RecordsFound() < z.RecordsExpected() ? "ends early" : "holds more records than its end record counts",
               z.RecordsExpected(), z.RecordsFound());
  return false;
}

int List(zip::TZWKUnZip& z) {
  z.ReadZip();
  for (int i = 0; i < z.Count(); i++)
    std::printf("%u\t%s\n", static_cast<unsigned>(z.UnCompressedSize(i)), Shown(z.FullName(i)).c_str());
  return DirectoryWhole(z) ? 0 : 2;
}

// The reason, or what more the reader knows of it (the system's cause, the
// sizes that disagree).
std::string Why(zip::TZWKUnZip& z, zip::TSkipReason r, int index) {
  return z.FailureCause().empty() ? Reason(z, r, index) : host::AnsiToUtf8(z.FailureCause());
}

int Extract(zip::TZWKUnZip& z, const host::AnsiString& dir) {
  int failures = 0;
  z.SetDestDir(dir);
  z.RecreateDirs = true;
  z.OverwriteMode = zip::Always;
  z.DoAll = true;
  z.OnStartUnZip = [&](host::TObject*, int index, host::AnsiString& name, bool&) {
    // A folder entry: made here, so that empty folders come out too.
    if (z.Filename(index).empty() && !name.empty()) {
      const host::AnsiString rel = name.substr(std::min(name.size(), dir.size() + 1));
      // Below the destination the entry's names are taken as written: a
      // folder "empty/" beside "Empty/" is a folder of its own.
      if (zip::HasLinkOnTheWay(dir, rel) || !host::ForceDirectoriesNative(host::NativePathBelow(dir, rel))) {
        std::fprintf(stderr, "zwkunzip: cannot make folder %s\n", Shown(name).c_str());
        failures++;
      }
    }
  };
  z.OnSkippingFile = [&](host::TObject*, zip::TSkipReason r, const host::AnsiString& name, int index) {
    std::fprintf(stderr, "zwkunzip: skipped %s: %s\n", Shown(name).c_str(), Why(z, r, index).c_str());
    failures++;
  };
  z.OnBadCRC = [&](host::TObject*, std::uint32_t, std::uint32_t, int index) {
    const std::string more = z.FailureCause().empty() ? "" : " (" + host::AnsiToUtf8(z.FailureCause()) + ")";
    std::fprintf(stderr, "zwkunzip: bad CRC %s%s\n", Shown(z.FullName(index)).c_str(), more.c_str());
    failures++;
  };
  z.UnZip();
  return DirectoryWhole(z) && !failures ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  host::SetProgramArgs(argc, argv);
  bool list = false;
  host::AnsiString dir, archive, password;
  if (argc == 6 && std::strcmp(argv[1], "-P") == 0) {
    password = host::Utf8ToAnsi(argv[2]);
    argv += 2;
    argc -= 2;
    if (std::strcmp(argv[1], "-d") != 0) return Usage();
  }
  if (argc == 3 && std::strcmp(argv[1], "-l") == 0) {
    list = true;
    archive = host::Utf8ToAnsi(argv[2]);
  } else if (argc == 4 && std::strcmp(argv[1], "-d") == 0) {
    dir = host::Utf8ToAnsi(argv[2]);
    archive = host::Utf8ToAnsi(argv[3]);
  } else {
    return Usage();
  }
  try {
    auto* z = host::New<zip::TZWKUnZip>(nullptr);
    struct TFree {
      zip::TZWKUnZip* P;
      ~TFree() { host::Free(P); }
    } guard{z};
    z->SetZipName(archive);
    z->Password = password;
    return list ? List(*z) : Extract(*z, dir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", host::AnsiToUtf8(e.what()).c_str());
    return 1;
  }
}
