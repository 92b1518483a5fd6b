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

// A folder entry the walk may enter: a real folder, never a link to one, so a
// linked loop cannot keep the walk going and a wipe cannot reach outside.
bool IsRealFolder(const struct stat& st) { return S_ISDIR(st.st_mode); }

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// What browsers and download programs call a file (or, for some, a folder)
// they are still writing. The finished book appears under its own name
// later, so a folder holding one of these is not done with yet.
bool IsPartialDownload(const AnsiString& shown) {
  AnsiString up = host::AnsiUpperCase(shown);
  for (const char* suffix : {".PART", ".CRDOWNLOAD", ".DOWNLOAD", ".!QB", ".ARIA2"}) {
    const size_t n = std::strlen(suffix);
    if (up.size() > n && up.compare(up.size() - n, n, suffix) == 0) return true;
  }
  return false;
}

// Why a copy failed, as the log says it, from the copy's last error.
const char* CopyFailure() {
  switch (host::GetLastError()) {
    case host::ERROR_SHARING_VIOLATION: return "het bestand wordt nog geschreven";
    case host::ERROR_DISK_FULL: return "de doelmap is vol";
    case host::ERROR_ACCESS_DENIED: return "geen schrijfrechten in de doelmap";
    default: return "schrijffout";
  }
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

bool FolderHoldsNative(const std::string& outerNative, const std::string& innerNative) {
  struct stat so {};
  char buf[PATH_MAX];
  if (outerNative.empty() || innerNative.empty() || ::stat(outerNative.c_str(), &so) != 0 ||
      !::realpath(innerNative.c_str(), buf))
    return false;
  // realpath has resolved every link, so cutting components off walks the
  // true chain of folders that hold inner.
  std::string p = buf;
  for (;;) {
    if (SameNode(p, so)) return true;
    if (p == "/") return false;
    size_t cut = p.find_last_of('/');
    p = cut == 0 ? std::string("/") : p.substr(0, cut);
  }
}

bool FolderHolds(const AnsiString& outer, const AnsiString& inner) {
  std::string outerNative = host::NativePath(outer);
  std::string innerReal = RealNative(inner);
  struct stat so {};
  if (innerReal.empty() || outerNative.empty() || ::stat(outerNative.c_str(), &so) != 0) {
    // Nothing on disk to compare; fall back on the spelling, erring on the
    // side of keeping.
    AnsiString o = host::IncludeTrailingPathDelimiter(host::UpperCase(outer));
    AnsiString i = host::IncludeTrailingPathDelimiter(host::UpperCase(inner));
    return i.compare(0, o.size(), o) == 0;
  }
  return FolderHoldsNative(outerNative, innerReal);
}

AnsiString LogName(std::string_view native) {
  if (host::NameFitsThePathModel(native) || native.find('\\') != std::string_view::npos) {
    // A '\' reads well in a log line; only the walk must not parse it.
    bool plain = true;
    for (unsigned char c : native) plain = plain && c >= 0x20 && c != 0x7F;
    if (plain && host::AnsiToUtf8(host::AnsiFromNative(native)) == native) return host::AnsiFromNative(native);
  }
  AnsiString out;
  size_t i = 0;
  while (i < native.size()) {
    // One UTF-8 sequence at a time: a letter the code page has is shown as
    // itself, anything else byte by byte.
    size_t len = 1;
    unsigned char c = static_cast<unsigned char>(native[i]);
    if (c >= 0xC0 && c < 0xE0) len = 2;
    else if (c >= 0xE0 && c < 0xF0) len = 3;
    else if (c >= 0xF0 && c < 0xF8) len = 4;
    if (i + len > native.size()) len = 1;
    std::string_view piece = native.substr(i, len);
    AnsiString a = host::AnsiFromNative(piece);
    if (c >= 0x20 && c != 0x7F && c != '%' && host::AnsiToUtf8(a) == piece) {
      out += a;
    } else {
      for (unsigned char b : piece) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", b);
        out += hex;
      }
    }
    i += len;
  }
  return out;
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

constexpr int kMaxDepth = 1024;  // deeper than any path a program could name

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

void TCollectRun::Why(const AnsiString& reason) { AddLogLine("    " + reason, true); }

void TCollectRun::Run() {
  FQuitRequested = false;
  FFailures.clear();
  timespec runStart{};
  ::clock_gettime(CLOCK_REALTIME, &runStart);
  // The folder fields stay editable during the run; the run keeps to the
  // collection folder it began with, or a folder typed meanwhile would
  // decide what the wipe may take while the books go to the first. It is
  // resolved here, once: every copy names its target natively from it.
  FTarget = TargetFolder;
  FTargetPath = host::TFilePath::Resolve(FTarget);
  FTargetNative = FTargetPath.Native() == "/" ? "/" : FTargetPath.Native() + "/";
  // A run killed on a file system without nameless files left its copies'
  // temporary files in the collection; they are ours, and no one else's
  // (their writers are gone), so they go before new ones are made.
  host::RemoveStaleTempFiles(FTargetPath.Native(), runStart);
  FTargetNames.clear();
  {
    std::vector<host::TNativeEntry> entries;
    host::ListFolderNative(FTargetPath.Native(), entries);
    // Only a file that holds a book counts: a folder or a dangling link of
    // the book's name blocks the copy but keeps nothing safe.
    for (const host::TNativeEntry& e : entries) {
      struct stat st = e.St;
      std::string native = FTargetNative + e.Name;
      if ((!S_ISLNK(st.st_mode) || ::stat(native.c_str(), &st) == 0) && !S_ISDIR(st.st_mode))
        FTargetNames[host::AnsiUpperCase(e.Shown)].push_back(native);
    }
  }
  ShowRunning(true);
  StopRequested = false;
  ClearLog();
  int n = ListSubfolders(BeginFolder);
  for (SubfolderIndex = 0; SubfolderIndex < n; ++SubfolderIndex) {
    AnsiString entry = Subfolders->Get(SubfolderIndex);
    if (entry == FTarget) continue;
    if (auto skipped = FNotSearched.find(SubfolderIndex); skipped != FNotSearched.end()) {
      // A name that stands for another folder as well, or for none the
      // system can point at: which folder is meant cannot be told, so none
      // is searched and none is wiped, and the log says so rather than
      // naming another folder's fate.
      AddLogLine("'" + entry + "' niet doorzocht...", true);
      Why(skipped->second);
      continue;
    }
    CopyCount = 0;
    FFailedCount = 0;
    FUnsearched = false;
    FPartial.clear();
    FSeen.clear();
    const host::TFilePath& root = FSubPaths[static_cast<size_t>(SubfolderIndex)];
    if (!Walk(root)) {
      EndRun("Het zoeken werd onderbroken...");
      return;
    }
    if (CopyCount > 0) FinishSubfolder(entry, root);
  }
  int failed = 0;
  AnsiString reasons;
  for (const auto& [reason, count] : FFailures) {
    failed += count;
    reasons += AnsiString(reasons.empty() ? "" : ", ") + host::IntToStr(count) + "x " + reason;
  }
  if (failed > 0)
    AddLogLine(host::IntToStr(failed) + " epub(s) niet gekopieerd (" + reasons + "); hun mappen zijn bewaard...", false);
  EndRun("Klaar is Cees...");
}

void TCollectRun::FinishSubfolder(const AnsiString& entry, const host::TFilePath& root) {
  // A subfolder stays when one of its epubs is not safe in the collection, or
  // when it holds the collection folder itself; saying it "kan worden gewist"
  // would then be untrue.
  std::vector<AnsiString> reasons;
  if (FFailedCount > 0) reasons.push_back("niet alle epubs zijn gekopieerd");
  if (FUnsearched) reasons.push_back("niet alle mappen zijn doorzocht");
  if (!FPartial.empty()) reasons.push_back("'" + FPartial + "' is een onvoltooide download");
  if (FolderHoldsNative(root.Native(), FTargetPath.Native())) reasons.push_back("de doelmap ligt in deze map");
  const bool mustKeep = !reasons.empty();
  AnsiString kept = host::IntToStr(CopyCount - FFailedCount);
  AddLogLine(kept + " naar '" + FTarget + "' gekopieerd...", false);
  if (!mustKeep) AddLogLine("'" + entry + "' kan worden gewist", false);
  // After a stop the user no longer wants this run to act; the walk may still
  // end normally, but it deletes nothing more. The copies went without a
  // flush each, so before their sources go they are flushed together; a
  // flush that fails keeps the sources.
  if (WipeWanted() && !mustKeep && !StopRequested) {
    if (!host::SyncFileSystem(FTargetPath.Native())) {
      reasons.push_back("de kopieën konden niet naar de schijf worden geschreven");
    } else {
      // The folder is listed once more just before it goes: a book that
      // arrived after the walk (a download finishing meanwhile, or during
      // the flush) was never copied. The delete itself takes only entries
      // still as the walk saw them, so one arriving during it stops it too.
      std::string changed = ChangedSinceWalk(root.Native(), 0);
      if (changed.empty()) {
        // Whether it is gone is read from the disk below, as for any wipe.
        static_cast<void>(host::DeleteTreeNative(root.Native(), [&](const std::string& native, const struct stat& st) {
          if (SeenAsItWas(native, st)) return true;
          changed = native;
          return false;
        }));
      }
      if (!changed.empty()) {
        AnsiString shown = changed.size() > root.Native().size()
                               ? entry + LogName(std::string_view(changed).substr(root.Native().size() + 1))
                               : entry;
        reasons.push_back("'" + shown + "' is nieuw of veranderd sinds het zoeken");
      }
    }
  }
  struct stat st {};
  const bool gone = ::lstat(root.Native().c_str(), &st) != 0 && errno == ENOENT;
  if (gone) {
    AddLogLine("'" + entry + "' werd gewist...", false);
  } else {
    if (WipeWanted()) {
      if (reasons.empty() && !StopRequested) reasons.push_back("niet alles kon worden verwijderd");
      for (const AnsiString& r : reasons) Why(r);
    }
    AddLogLine("'" + entry + "' niet gewist...", false);
  }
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
  FSubPaths.clear();
  FNotSearched.clear();
  host::TFilePath base;
  std::vector<host::TNativeEntry> entries;
  try {
    base = host::TFilePath::Resolve(folder);
  } catch (const host::EAmbiguousPath&) {
    return 0;
  }
  if (!host::ListFolderNative(base.Native(), entries)) return 0;
  // Names that differ only in case share one upper-cased entry: the list
  // cannot say which folder it means.
  std::unordered_map<std::string, int> folded;
  for (const host::TNativeEntry& e : entries)
    if (IsRealFolder(e.St)) ++folded[host::UpperCase(e.Shown)];
  for (const host::TNativeEntry& e : entries) {
    if (IsRealFolder(e.St)) {
      const int index = Subfolders->Count();
      if (!host::NameFitsThePathModel(e.Name)) {
        FNotSearched[index] = "de naam van deze map kan hier niet worden gebruikt";
        Subfolders->Add(host::UpperCase(host::IncludeTrailingPathDelimiter(folder) + LogName(e.Name)) + "/");
      } else {
        if (folded[host::UpperCase(e.Shown)] > 1)
          FNotSearched[index] = "meer dan een map heet zo (op hoofdletters na)";
        Subfolders->Add(host::UpperCase(host::IncludeTrailingPathDelimiter(folder) + e.Shown) + "/");
      }
      FSubPaths.push_back(base.Folder(e));
    }
    ProcessMessages();
  }
  ProcessMessages();
  return Subfolders->Count();
}

void TCollectRun::Remember(const std::string& native, const struct stat& st) {
  FSeen[native] = TSeen{st.st_dev, st.st_ino, static_cast<mode_t>(st.st_mode & S_IFMT), st.st_size, st.st_mtim, st.st_ctim};
}

bool TCollectRun::SeenAsItWas(const std::string& native, const struct stat& st) const {
  auto it = FSeen.find(native);
  if (it == FSeen.end()) return false;
  const TSeen& s = it->second;
  if (s.Dev != st.st_dev || s.Ino != st.st_ino || s.Type != (st.st_mode & S_IFMT)) return false;
  // A folder's own times move with every entry made or removed in it; its
  // entries are compared one by one instead.
  if (S_ISDIR(st.st_mode)) return true;
  return s.Size == st.st_size && SameTime(s.MTime, st.st_mtim) && SameTime(s.CTime, st.st_ctim);
}

// The native path of the first entry of the tree that the walk did not see
// as it is now (new, grown, rewritten or replaced); "" when there is none.
std::string TCollectRun::ChangedSinceWalk(const std::string& native, int depth) const {
  struct stat st {};
  if (::lstat(native.c_str(), &st) != 0 || !SeenAsItWas(native, st)) return native;
  if (!IsRealFolder(st)) return {};
  std::vector<host::TNativeEntry> entries;
  if (depth > kMaxDepth || !host::ListFolderNative(native, entries)) return native;
  for (const host::TNativeEntry& e : entries) {
    std::string path = native + "/" + e.Name;
    if (!SeenAsItWas(path, e.St)) return path;
    if (IsRealFolder(e.St)) {
      std::string changed = ChangedSinceWalk(path, depth + 1);
      if (!changed.empty()) return changed;
    }
  }
  return {};
}

bool TCollectRun::WalkFolder(const AnsiString& folder) {
  // The folder is resolved once: below it every name goes on natively.
  return Walk(host::TFilePath::Resolve(folder));
}

bool TCollectRun::Walk(const host::TFilePath& folder) {
  std::vector<host::TNativeEntry> entries;
  struct stat self {};
  if (::lstat(folder.Native().c_str(), &self) != 0 || !host::ListFolderNative(folder.Native(), entries)) {
    // Its books stay unseen, so the subfolder that holds it must stay.
    FUnsearched = true;
    AddLogLine("'" + host::UpperCase(folder.Shown()) + "' niet doorzocht...", true);
    Why("de map kan niet worden gelezen");
    return !FQuitRequested;
  }
  Remember(folder.Native(), self);
  for (const host::TNativeEntry& e : entries) {
    Remember(folder.Native() + "/" + e.Name, e.St);
    if (FPartial.empty() && IsPartialDownload(e.Shown)) FPartial = host::UpperCase(folder.Shown()) + LogName(e.Name);
  }
  if (!CopyEpubsIn(folder, entries)) return false;
  for (const host::TNativeEntry& e : entries) {
    if (IsRealFolder(e.St)) {
      if (!host::NameFitsThePathModel(e.Name)) {
        // A name the system cannot point at: its folder is left alone, and
        // the subfolder that holds it must stay.
        FUnsearched = true;
        AddLogLine("'" + host::UpperCase(folder.Shown()) + host::UpperCase(LogName(e.Name)) + "/' niet doorzocht...", true);
        Why("de naam van deze map kan hier niet worden gebruikt");
      } else if (!Walk(folder.Folder(e))) {
        return false;
      }
    }
    ProcessMessages();
    if (FQuitRequested) return false;
  }
  ProcessMessages();
  return !FQuitRequested;
}

bool TCollectRun::CopyEpubsOfFolder(const AnsiString& folder) {
  host::TFilePath path = host::TFilePath::Resolve(folder);
  std::vector<host::TNativeEntry> entries;
  if (!host::ListFolderNative(path.Native(), entries)) return true;
  return CopyEpubsIn(path, entries);
}

bool TCollectRun::CopyEpubsIn(const host::TFilePath& folder, const std::vector<host::TNativeEntry>& entries) {
  for (const host::TNativeEntry& e : entries) {
    if (IsRealFolder(e.St) || !host::MatchesFileMask(e.Shown, "*.epub")) continue;
    if (!CopyOne(folder, e)) return false;
  }
  return true;
}

bool TCollectRun::CopyOne(const host::TFilePath& folder, const host::TNativeEntry& e) {
  // What a link names is what the copy reads; a link to a folder is no book.
  struct stat st = e.St;
  const std::string sourceNative = folder.File(e).Native();
  if (S_ISLNK(st.st_mode) && ::stat(sourceNative.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  AnsiString source = host::UpperCase(folder.Shown()) + LogName(e.Name);
  // A copy is safe when the collection already holds this very book under
  // its name (in any spelling), or when the target now exists with the
  // source's size and the source held still while it was read. Anything
  // else (another book of the same name, a full disk, a name the system
  // cannot point at, a download still being written) must keep the source's
  // folder from being wiped: the book would exist nowhere any more.
  const char* failure = nullptr;
  if (!host::NameFitsThePathModel(e.Name)) {
    failure = "de naam kan hier niet worden gebruikt";
  } else {
    AnsiString folded = host::AnsiUpperCase(e.Shown);
    auto known = FTargetNames.find(folded);
    if (known != FTargetNames.end()) {
      // Nothing is copied over a name the collection holds.
      if (!HoldsTheSameBook(known->second, sourceNative)) failure = "er staat al een ander boek met deze naam in de doelmap";
    } else {
      // A name the collection does not hold in any spelling needs no search
      // of the collection, which would make a large run quadratic.
      std::string targetNative = FTargetNative + e.Name;
      std::int64_t copied = -1;
      if (!host::CopyFileNative(sourceNative, targetNative, host::TRUE_, false, &copied)) {
        failure = CopyFailure();
      } else if (copied != static_cast<std::int64_t>(st.st_size)) {
        // It grew between the listing and the copy: a download not done yet.
        // What was copied is a torn book, not one to keep.
        ::unlink(targetNative.c_str());
        failure = "het bestand wordt nog geschreven";
      } else {
        FTargetNames[folded].push_back(targetNative);
      }
    }
  }
  ProcessMessages();
  if (StopRequested) return false;
  if (!failure) {
    AddLogLine(source, true);
  } else {
    AddLogLine("'" + source + "' niet gekopieerd...", true);
    Why(failure);
    ++FFailures[failure];
    ++FFailedCount;
  }
  ++CopyCount;
  return true;
}

}  // namespace app
