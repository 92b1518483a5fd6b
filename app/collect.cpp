#include "app/collect.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/rtl/files.h"
#include "host/rtl/safefile.h"
#include "host/rtl/sysutils.h"

namespace app {

using host::AnsiString;

namespace {

bool IsDots(const char* name) {
  return (name[0] == '.' && name[1] == 0) || (name[0] == '.' && name[1] == '.' && name[2] == 0);
}

// A folder entry the walk may enter: a real folder, never a link to one, so a
// linked loop cannot keep the walk going and a wipe cannot reach outside.
bool IsRealFolder(host::DWORD attr) {
  return (attr & host::FILE_ATTRIBUTE_DIRECTORY) && !(attr & host::FILE_ATTRIBUTE_REPARSE_POINT);
}

// The canonical native path of an existing folder or file, links resolved;
// empty when it does not exist.
std::string RealNative(const AnsiString& path) {
  std::string native = host::NativePath(path);
  if (native.empty()) return {};
  char buf[PATH_MAX];
  if (!::realpath(native.c_str(), buf)) return {};
  return buf;
}

// The native path of an entry a listing of nativeDir gave as name, when that
// name leads back to it. A letter the code page lacks reads as "?", so such a
// name may lead to another entry that reads alike, or nowhere: the entry can
// then be neither copied nor searched by its name.
bool NativeEntryOf(const std::string& nativeDir, const char* name, std::string& native) {
  native = nativeDir + host::AnsiToUtf8(name);
  struct stat st {};
  return ::lstat(native.c_str(), &st) == 0;
}

std::string NativeFolder(const AnsiString& folder) {
  std::string native = host::NativePath(folder);
  if (!native.empty() && native.back() != '/') native += '/';
  return native;
}

// Closes a search however the loop over it ends, an error included.
class TSearch {
public:
  explicit TSearch(host::HANDLE h) : H(h) {}
  TSearch(const TSearch&) = delete;
  TSearch& operator=(const TSearch&) = delete;
  ~TSearch() {
    if (H != host::INVALID_HANDLE_VALUE) host::FindClose(H);
  }
  const host::HANDLE H;
};

// True when the two regular files hold the same bytes: sizes first, then
// the bytes, so two different books of one size are told apart too.
bool SameContent(const std::string& a, const std::string& b) {
  struct TFd {
    int Fd;
    ~TFd() {
      if (Fd >= 0) ::close(Fd);
    }
  } fa{::open(a.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)}, fb{::open(b.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  struct stat sa {}, sb {};
  if (fa.Fd < 0 || fb.Fd < 0 || ::fstat(fa.Fd, &sa) != 0 || ::fstat(fb.Fd, &sb) != 0) return false;
  if (!S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size) return false;
  if (host::SameFile(sa, sb)) return true;
  std::vector<char> ba(1 << 16), bb(1 << 16);
  for (;;) {
    ssize_t n = ::read(fa.Fd, ba.data(), ba.size());
    if (n < 0) return false;
    if (n == 0) return true;
    ssize_t got = 0;
    while (got < n) {
      ssize_t m = ::read(fb.Fd, bb.data() + got, static_cast<size_t>(n - got));
      if (m <= 0) return false;
      got += m;
    }
    if (std::memcmp(ba.data(), bb.data(), static_cast<size_t>(n)) != 0) return false;
  }
}

bool HoldsTheSameBook(const std::vector<std::string>& collected, const std::string& source) {
  for (const std::string& c : collected)
    if (SameContent(c, source)) return true;
  return false;
}

bool SameNode(const std::string& a, const struct stat& b) {
  struct stat sa {};
  return ::stat(a.c_str(), &sa) == 0 && host::SameFile(sa, b);
}

}  // namespace

bool FolderHolds(const AnsiString& outer, const AnsiString& inner) {
  std::string outerNative = host::NativePath(outer);
  struct stat so {};
  std::string innerReal = RealNative(inner);
  if (innerReal.empty() || outerNative.empty() || ::stat(outerNative.c_str(), &so) != 0) {
    // Nothing on disk to compare; fall back on the spelling, erring on the
    // side of keeping.
    AnsiString o = host::IncludeTrailingPathDelimiter(host::UpperCase(outer));
    AnsiString i = host::IncludeTrailingPathDelimiter(host::UpperCase(inner));
    return i.compare(0, o.size(), o) == 0;
  }
  // realpath has resolved every link, so cutting components off walks the
  // true chain of folders that hold inner.
  std::string p = innerReal;
  for (;;) {
    if (SameNode(p, so)) return true;
    if (p == "/") return false;
    size_t cut = p.find_last_of('/');
    p = cut == 0 ? std::string("/") : p.substr(0, cut);
  }
}

namespace {

AnsiString FolderProblem(const AnsiString& folder, const char* role, const char* rootAdvice) {
  std::string real = RealNative(folder);
  struct stat st {};
  if (real.empty() || ::stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return AnsiString("De ") + role + " '" + folder + "' bestaat niet; kies een bestaande map.";
  if (real == "/")
    return AnsiString("De hoofdmap van het bestandssysteem kan geen ") + role + " zijn; " + rootAdvice;
  return {};
}

}  // namespace

AnsiString StartFolderProblem(const AnsiString& folder) {
  return FolderProblem(folder, "beginmap", "kies een downloadmap.");
}

AnsiString TargetFolderProblem(const AnsiString& folder) {
  return FolderProblem(folder, "doelmap", "kies een map voor de epubs.");
}

bool DeleteFolderTree(const AnsiString& folderIn) {
  AnsiString bare = host::ExcludeTrailingPathDelimiter(folderIn);
  // An empty path would become the root once a delimiter is added; the root
  // itself is never a folder this program may wipe.
  if (bare.empty() || RealNative(bare) == "/") return false;
  return host::DeleteTreeNative(host::NativePath(bare));
}

// ---- the run ------------------------------------------------------------------

void TCollectRun::RequestStop() { StopRequested = true; }

void TCollectRun::RequestQuit() {
  StopRequested = true;
  FQuitRequested = true;
}

void TCollectRun::Collect() {
  if (FRunning) return;
  // The folders are upper-cased; beside a folder that differs only in case
  // such a name could mean either, and the run would walk and wipe the one
  // the user did not choose. EAmbiguousPath goes to the caller, which says
  // which folder it is; nothing has started.
  host::NativePathUnambiguous(BeginFolder);
  host::NativePathUnambiguous(TargetFolder);
  // A cleared collection field would send every book into the root, a
  // missing folder would fail every copy: neither starts a run.
  AnsiString problem = StartFolderProblem(BeginFolder);
  if (problem.empty()) problem = TargetFolderProblem(TargetFolder);
  if (!problem.empty()) {
    RefuseRun(problem);
    return;
  }
  FRunning = true;
  try {
    Run();
  } catch (...) {
    // A host error ends the run in the message loop's error box; a run
    // still marked as going on would refuse every later start and hold the
    // window open for ever.
    if (FRunning) {
      FRunning = false;
      ShowRunning(false);
    }
    throw;
  }
}

void TCollectRun::Run() {
  FQuitRequested = false;
  // The folder fields stay editable during the run; the run keeps to the
  // collection folder it began with, or a folder typed meanwhile would
  // decide what the wipe may take while the books go to the first.
  FTarget = TargetFolder;
  FTargetExact = ExactFolder(FTarget);
  FTargetNative = NativeFolder(FTargetExact);
  FTargetNames.clear();
  {
    host::WIN32_FIND_DATAA fd;
    TSearch search(host::FindFirstFileA((FTargetExact + "*").c_str(), &fd));
    if (search.H != host::INVALID_HANDLE_VALUE) {
      // Only a file that holds a book counts: a folder or a dangling link of
      // the book's name blocks the copy but keeps nothing safe.
      do {
        bool link = fd.dwFileAttributes & host::FILE_ATTRIBUTE_REPARSE_POINT;
        if (!(fd.dwFileAttributes & host::FILE_ATTRIBUTE_DIRECTORY) &&
            (!link || host::FileSize(FTargetExact + fd.cFileName) >= 0))
          FTargetNames[host::AnsiUpperCase(fd.cFileName)].push_back(FTargetNative + host::AnsiToUtf8(fd.cFileName));
      } while (host::FindNextFileA(search.H, &fd));
    }
  }
  ShowRunning(true);
  StopRequested = false;
  ClearLog();
  int n = ListSubfolders(BeginFolder);
  for (SubfolderIndex = 0; SubfolderIndex < n; ++SubfolderIndex) {
    AnsiString entry = Subfolders->Get(SubfolderIndex);
    if (entry == FTarget) continue;
    if (FUnspellable.count(SubfolderIndex)) {
      // Its name reads with "?" for letters the code page lacks: a path
      // built from it leads to another folder that reads alike, or
      // nowhere. Such a folder is neither searched nor wiped, and the log
      // says so rather than naming another folder's fate.
      AddLogLine("'" + entry + "' niet doorzocht...", true);
      continue;
    }
    CopyCount = 0;
    FFailedCount = 0;
    FUnsearched = false;
    bool walked;
    try {
      host::NativePathUnambiguous(entry);
      walked = WalkFolder(entry);
    } catch (const host::EAmbiguousPath&) {
      // The upper-cased name stands for more than one folder (they differ
      // only in case, or in letters the code page lacks): which one is meant
      // cannot be told, so none is searched further and none is wiped.
      AddLogLine("'" + entry + "' niet doorzocht...", true);
      continue;
    }
    if (!walked) {
      EndRun("Het zoeken werd onderbroken...");
      return;
    }
    if (CopyCount > 0) FinishSubfolder(entry);
  }
  EndRun("Klaar is Cees...");
}

void TCollectRun::FinishSubfolder(const AnsiString& entry) {
  // A subfolder stays when one of its epubs is not safe in the collection, or
  // when it holds the collection folder itself; saying it "kan worden gewist"
  // would then be untrue.
  bool mustKeep = FFailedCount > 0 || FUnsearched || FolderHolds(entry, FTarget);
  AnsiString kept = host::IntToStr(CopyCount - FFailedCount);
  AddLogLine(kept + " naar '" + FTarget + "' gekopieerd...", false);
  if (!mustKeep) AddLogLine("'" + entry + "' kan worden gewist", false);
  // After a stop the user no longer wants this run to act; the walk may still
  // end normally, but it deletes nothing more. The copies went without a
  // flush each, so before their sources go they are flushed together; a
  // flush that fails keeps the sources.
  if (WipeWanted() && !mustKeep && !StopRequested && host::SyncFileSystem(FTargetExact))
    DeleteFolderTree(entry);
  if (host::DirectoryExists(entry))
    AddLogLine("'" + entry + "' niet gewist...", false);
  else
    AddLogLine("'" + entry + "' werd gewist...", false);
  AddLogLine("", false);
}

void TCollectRun::EndRun(const AnsiString& lastLine) {
  AddLogLine(lastLine, false);
  ShowRunning(false);
  FRunning = false;
  RunEnded();
}

int TCollectRun::ListSubfolders(const AnsiString& folder) {
  Subfolders->Clear();
  FUnspellable.clear();
  {
    host::WIN32_FIND_DATAA fd;
    TSearch search(host::FindFirstFileA((folder + "*.*").c_str(), &fd));
    if (search.H == host::INVALID_HANDLE_VALUE) return 0;
    std::string native = NativeFolder(ExactFolder(folder));
    do {
      if (IsRealFolder(fd.dwFileAttributes) && !IsDots(fd.cFileName)) {
        std::string unused;
        if (!NativeEntryOf(native, fd.cFileName, unused)) FUnspellable.insert(Subfolders->Count());
        Subfolders->Add(host::UpperCase(folder + fd.cFileName) + "/");
      }
      ProcessMessages();
    } while (host::FindNextFileA(search.H, &fd));
  }
  ProcessMessages();
  return Subfolders->Count();
}

bool TCollectRun::WalkFolder(const AnsiString& folder) {
  // The folder is listed by the spelling the file system gives it: its
  // upper-cased path could name a sibling that differs only in case.
  AnsiString exact = ExactFolder(folder);
  if (!CopyEpubsIn(host::UpperCase(folder), exact)) return false;
  std::string native = NativeFolder(exact);
  {
    host::WIN32_FIND_DATAA fd;
    TSearch search(host::FindFirstFileA((exact + "*.*").c_str(), &fd));
    if (search.H == host::INVALID_HANDLE_VALUE) return !FQuitRequested;
    do {
      if (IsRealFolder(fd.dwFileAttributes) && !IsDots(fd.cFileName)) {
        AnsiString sub = folder + fd.cFileName + "/";
        std::string unused;
        if (!NativeEntryOf(native, fd.cFileName, unused)) {
          // Its books stay unseen, so the subfolder that holds it must stay.
          FUnsearched = true;
          AddLogLine("'" + host::UpperCase(sub) + "' niet doorzocht...", true);
        } else if (!WalkFolder(sub)) {
          return false;
        }
      }
      ProcessMessages();
      if (FQuitRequested) return false;
    } while (host::FindNextFileA(search.H, &fd));
  }
  ProcessMessages();
  return !FQuitRequested;
}

AnsiString TCollectRun::ExactFolder(const AnsiString& folder) const {
  std::string native = host::NativePath(folder);
  if (native.empty()) return folder;
  return host::IncludeTrailingPathDelimiter(host::AnsiFromNative(native));
}

bool TCollectRun::CopyEpubsOfFolder(const AnsiString& folder) {
  return CopyEpubsIn(folder, ExactFolder(folder));
}

// shown is the folder as the log writes it, exact as the file system spells it.
bool TCollectRun::CopyEpubsIn(const AnsiString& shown, const AnsiString& exact) {
  host::WIN32_FIND_DATAA fd;
  TSearch search(host::FindFirstFileA((exact + "*.epub").c_str(), &fd));
  if (search.H == host::INVALID_HANDLE_VALUE) return true;
  std::string native = NativeFolder(exact);
  do {
    if (fd.dwFileAttributes & host::FILE_ATTRIBUTE_DIRECTORY) continue;
    AnsiString source = shown + fd.cFileName;
    AnsiString targetExact = FTargetExact + fd.cFileName;
    // A copy is safe when the collection already holds this very book under
    // its name (in any spelling), or when the target now exists with the
    // source's size. Anything else (another book of the same name, a full
    // disk, a missing collection folder, a name the code page cannot spell)
    // must keep the source's folder from being wiped: the book would exist
    // nowhere any more.
    AnsiString folded = host::AnsiUpperCase(fd.cFileName);
    std::string sourceNative = native + host::AnsiToUtf8(fd.cFileName);
    auto known = FTargetNames.find(folded);
    bool safe;
    if (known != FTargetNames.end()) {
      // Nothing is copied over a name the collection holds. The name found
      // there must lead to this book's own bytes: one that reads as "?" can
      // stand for any book of a name of that length.
      safe = NativeEntryOf(native, fd.cFileName, sourceNative) && HoldsTheSameBook(known->second, sourceNative);
    } else {
      // A name the collection does not hold in any spelling needs no search
      // of the collection, which would make a large run quadratic. An
      // unspellable name leads nowhere, so its copy fails.
      std::string targetNative =
          FTargetNative.empty() ? host::NativeTargetPath(targetExact) : FTargetNative + host::AnsiToUtf8(fd.cFileName);
      std::int64_t copied = -1;
      // The size the listing gave just before the copy: a book that was
      // still growing then (a download not yet done) does not match.
      std::int64_t listed = static_cast<std::int64_t>(fd.nFileSizeHigh) << 32 | fd.nFileSizeLow;
      safe = host::CopyFileNative(sourceNative, targetNative, host::TRUE_, false, &copied) && copied == listed;
      if (safe) FTargetNames[folded].push_back(targetNative);
    }
    ProcessMessages();
    if (StopRequested) return false;
    if (safe) {
      AddLogLine(source, true);
    } else {
      AddLogLine("'" + source + "' niet gekopieerd...", true);
      ++FFailedCount;
    }
    ++CopyCount;
  } while (host::FindNextFileA(search.H, &fd));
  return true;
}

}  // namespace app
