// zwkunzip: lists or extracts a zip archive through TZWKUnZip.
//   zwkunzip -l ARCHIVE       one line per entry: size, a tab, the name
//   zwkunzip -d DIR ARCHIVE   extracts every entry under DIR, folders included
// Exit code 0 on success, 1 on a fatal error (its message on standard
// error), 2 when entries were skipped or failed their CRC (named there).
#include <cstdio>
#include <cstring>
#include <string>

#include "host/rtl/files.h"
#include "zip/ZWKUnZip.h"

namespace {

int Usage() {
  std::fputs("usage: zwkunzip -l ARCHIVE | zwkunzip -d DIR ARCHIVE\n", stderr);
  return 1;
}

std::string Shown(const host::AnsiString& name) {
  host::AnsiString s = name;
  for (char& c : s)
    if (c == '\\') c = '/';
  return host::AnsiToUtf8(s);
}

int List(zip::TZWKUnZip& z) {
  z.ReadZip();
  for (int i = 0; i < z.Count(); i++)
    std::printf("%u\t%s\n", static_cast<unsigned>(z.UnCompressedSize(i)), Shown(z.FullName(i)).c_str());
  return 0;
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
  z.OnSkippingFile = [&](host::TObject*, zip::TSkipReason, const host::AnsiString& name, int) {
    std::fprintf(stderr, "zwkunzip: skipped %s\n", Shown(name).c_str());
    failures++;
  };
  z.OnBadCRC = [&](host::TObject*, std::uint32_t, std::uint32_t, int index) {
    std::fprintf(stderr, "zwkunzip: bad CRC %s\n", Shown(z.FullName(index)).c_str());
    failures++;
  };
  z.UnZip();
  return failures ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  host::SetProgramArgs(argc, argv);
  bool list = false;
  host::AnsiString dir, archive;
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
    return list ? List(*z) : Extract(*z, dir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
