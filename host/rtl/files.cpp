#include "host/rtl/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/rtl/safefile.h"

namespace host {

namespace {

// Windows error codes callers look for.
constexpr DWORD ERROR_SUCCESS_ = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND_ = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND_ = 3;
constexpr DWORD ERROR_ACCESS_DENIED_ = ERROR_ACCESS_DENIED;
constexpr DWORD ERROR_NO_MORE_FILES_ = 18;
constexpr DWORD ERROR_WRITE_FAULT_ = 29;
constexpr DWORD ERROR_SHARING_VIOLATION_ = ERROR_SHARING_VIOLATION;
constexpr DWORD ERROR_FILE_EXISTS_ = 80;
constexpr DWORD ERROR_INVALID_PARAMETER_ = 87;
constexpr DWORD ERROR_DISK_FULL_ = ERROR_DISK_FULL;
constexpr DWORD ERROR_DIR_NOT_EMPTY_ = 145;

thread_local DWORD gLastError = 0;

DWORD ErrorFromErrno(int e) {
  switch (e) {
    case 0: return ERROR_SUCCESS_;
    case ENOENT: return ERROR_FILE_NOT_FOUND_;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND_;
    case EACCES: case EPERM: case EROFS: case EISDIR: return ERROR_ACCESS_DENIED_;
    case EEXIST: return ERROR_FILE_EXISTS_;
    case ENOSPC: case EDQUOT: return ERROR_DISK_FULL_;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY_;
    case EAGAIN: case EBUSY: return ERROR_SHARING_VIOLATION_;
    case EINVAL: return ERROR_INVALID_PARAMETER_;
    default: return ERROR_WRITE_FAULT_;
  }
}

bool Fail(int err) {
  gLastError = ErrorFromErrno(err);
  return false;
}

bool Succeed() {
  gLastError = ERROR_SUCCESS_;
  return true;
}

std::string JoinNative(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string r = dir;
  if (r.back() != '/') r += '/';
  r += name;
  return r;
}

// ---- folder listings for names looked up ignoring case ------------------------------
//
// Resolving a name ignoring case needs its folder's listing. Reading the
// folder for every name made extracting or walking N names in one folder cost
// N folder reads; instead each listing is kept, folded, and reused while the
// folder is unchanged. A change shows in the folder's modification time, but
// only when that time moved past the one the listing saw: two changes in one
// clock tick of the file system share a time. So a listing is kept only when
// the folder had not changed for a while before it was read; a folder that is
// changing under us is read afresh each time.

TFolderReadHook gFolderReadHook;

struct TFolderListing {
  dev_t Dev = 0;
  ino_t Ino = 0;
  // The modification time tells of every new, removed or renamed entry; the
  // change time also of a modification time set back by hand (a copying
  // tool restoring the folder's time), which no program can set.
  timespec MTime{}, CTime{};
  // Folded 1252 name -> the native name, and how many entries fold to it.
  std::unordered_map<AnsiString, std::pair<std::string, int>> Names;
};

// One per thread, so no lock is needed and no thread sees another's view.
thread_local std::unordered_map<std::string, TFolderListing> tListings;
constexpr size_t kMaxListings = 256;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// True when a change after `now` is certain to move the folder's
// modification time (which every new, removed or renamed entry sets) away
// from the one seen. Coarse file systems (whole seconds, two seconds on FAT)
// need a wider margin than those that keep nanoseconds.
bool SettledBefore(const struct stat& st, const timespec& now) {
  const std::int64_t marginNs = st.st_mtim.tv_nsec != 0 ? 20'000'000 : 3'000'000'000;
  auto ns = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
  return ns(st.st_mtim) + marginNs < ns(now);
}

bool ReadListing(const std::string& dir, TFolderListing& out, bool& keep) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  DIR* d = ::fstat(fd, &st) == 0 ? ::fdopendir(fd) : nullptr;
  if (!d) {
    ::close(fd);
    return false;
  }
  if (gFolderReadHook) gFolderReadHook(dir);
  out.Dev = st.st_dev;
  out.Ino = st.st_ino;
  out.MTime = st.st_mtim;
  out.CTime = st.st_ctim;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    auto& slot = out.Names[AnsiUpperCase(AnsiFromNative(n))];
    if (slot.second++ == 0) slot.first = n;
  }
  ::closedir(d);
  keep = SettledBefore(st, now);
  return true;
}

// The entry of a listing that equals name ignoring case, as the system
// compares (1252 letters folded), or "" when none does. More than one such
// entry is no answer: choosing one would read or overwrite the other's data.
std::string Pick(const TFolderListing& listing, const std::string& dir, std::string_view name) {
  auto hit = listing.Names.find(AnsiUpperCase(Utf8ToAnsi(name)));
  if (hit == listing.Names.end()) return {};
  if (hit->second.second > 1) throw EAmbiguousPath(AnsiFromNative(dir.empty() ? "." : dir), Utf8ToAnsi(name));
  return hit->second.first;
}

// The listing of dir, kept or read afresh (into scratch when it cannot be
// kept); nullptr when dir cannot be read.
const TFolderListing* ListingOf(const std::string& dir, TFolderListing& scratch) {
  struct stat st{};
  if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0) return nullptr;
  auto it = tListings.find(dir);
  if (it != tListings.end() && it->second.Dev == st.st_dev && it->second.Ino == st.st_ino &&
      SameTime(it->second.MTime, st.st_mtim) && SameTime(it->second.CTime, st.st_ctim))
    return &it->second;
  if (it != tListings.end()) tListings.erase(it);
  bool keep = false;
  if (!ReadListing(dir, scratch, keep)) return nullptr;
  if (!keep) return &scratch;
  if (tListings.size() >= kMaxListings) tListings.clear();
  return &tListings.emplace(dir, std::move(scratch)).first->second;
}

std::string FindIgnoringCase(const std::string& dir, std::string_view name) {
  TFolderListing scratch;
  const TFolderListing* listing = ListingOf(dir, scratch);
  return listing ? Pick(*listing, dir, name) : std::string();
}

// Raises EAmbiguousPath when dir holds another entry equal to name but for
// case, beside name itself.
void CheckUnambiguous(const std::string& dir, std::string_view name) {
  TFolderListing scratch;
  const TFolderListing* listing = ListingOf(dir, scratch);
  if (listing) Pick(*listing, dir, name);
}

// The native path of an entry itself: trailing delimiters dropped, so that a
// link named with a trailing delimiter ("LINK\\") is not followed by lstat.
std::string NativeEntry(std::string_view path) {
  size_t n = path.size();
  while (n > 1 && IsDelimiterChar(path[n - 1])) --n;
  return NativePath(path.substr(0, n));
}

bool LStat(const std::string& native, struct stat& st) { return ::lstat(native.c_str(), &st) == 0; }
bool Stat(const std::string& native, struct stat& st) { return ::stat(native.c_str(), &st) == 0; }

int DosFromTime(time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  if (year < 1980) return (1 << 5 | 1) << 16;  // the earliest DOS time, 1980-01-01
  if (year > 2107) year = 2107;
  unsigned date = static_cast<unsigned>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  unsigned time = static_cast<unsigned>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  return static_cast<int>(date << 16 | time);
}

bool TimeFromDos(int dos, time_t& out) {
  auto u = static_cast<unsigned>(dos);
  std::tm tm{};
  tm.tm_year = static_cast<int>((u >> 25) & 0x7F) + 80;
  tm.tm_mon = static_cast<int>((u >> 21) & 0x0F) - 1;
  tm.tm_mday = static_cast<int>((u >> 16) & 0x1F);
  tm.tm_hour = static_cast<int>((u >> 11) & 0x1F);
  tm.tm_min = static_cast<int>((u >> 5) & 0x3F);
  tm.tm_sec = static_cast<int>(u & 0x1F) * 2;
  tm.tm_isdst = -1;
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59)
    return false;
  // mktime asks the system about the zone file on every call, one system
  // call for each file an extraction dates. The zone's offset holds through
  // an hour unless a clock change falls inside it; so the offset found at
  // both ends of an hour of a day serves all its minutes, while the zone
  // setting (TZ) stays the same.
  struct THourOffset {
    unsigned Key = ~0u;
    bool HasTz = false;
    std::string Tz;
    time_t Offset = 0;
  };
  static thread_local THourOffset last;
  const unsigned key = u >> 11;  // the date and the hour
  const char* tz = std::getenv("TZ");
  std::tm utc = tm;
  const time_t asUtc = ::timegm(&utc);
  if (last.Key == key && last.HasTz == (tz != nullptr) && (!tz || last.Tz == tz)) {
    out = asUtc - last.Offset;
    return true;
  }
  std::tm local = tm;
  out = std::mktime(&local);
  if (out == static_cast<time_t>(-1)) return false;
  std::tm first = tm, end = tm;
  first.tm_min = first.tm_sec = 0;
  end.tm_min = 59;
  end.tm_sec = 58;
  std::tm firstUtc = first, endUtc = end;
  const time_t a = std::mktime(&first), b = std::mktime(&end);
  const time_t offA = ::timegm(&firstUtc) - a, offB = ::timegm(&endUtc) - b;
  if (a != static_cast<time_t>(-1) && b != static_cast<time_t>(-1) && offA == offB && asUtc - offA == out) {
    last.Key = key;
    last.HasTz = tz != nullptr;
    last.Tz = tz ? tz : "";
    last.Offset = offA;
  } else {
    last.Key = ~0u;
  }
  return true;
}

FILETIME FileTimeFrom(const timespec& ts) {
  // 100-nanosecond steps since 1601-01-01 UTC.
  std::int64_t v = (static_cast<std::int64_t>(ts.tv_sec) + 11644473600LL) * 10000000LL + ts.tv_nsec / 100;
  if (v < 0) v = 0;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(v & 0xFFFFFFFF);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(v) >> 32);
  return ft;
}

// What one directory entry is, links told apart from what they point at.
struct TEntryInfo {
  bool Link = false;
  bool Dir = false;       // a folder, or a link to one
  bool ReadOnly = false;  // no write permission for the owner
  std::int64_t Size = 0;
  timespec MTime{}, ATime{}, CTime{};
};

bool Inspect(const std::string& native, TEntryInfo& info) {
  struct stat ls{};
  if (!LStat(native, ls)) return false;
  struct stat st = ls;
  info.Link = S_ISLNK(ls.st_mode);
  if (info.Link && !Stat(native, st)) st = ls;  // a dangling link is just a link
  info.Dir = S_ISDIR(st.st_mode);
  info.ReadOnly = !(st.st_mode & S_IWUSR) && !S_ISLNK(st.st_mode);
  info.Size = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
  info.MTime = st.st_mtim;
  info.ATime = st.st_atim;
  info.CTime = st.st_ctim;
  return true;
}

int FaAttr(const TEntryInfo& e) {
  int a = 0;
  if (e.Link) a |= faSymLink;
  if (e.Dir) a |= faDirectory;
  else a |= faArchive;
  if (e.ReadOnly) a |= faReadOnly;
  return a;
}

DWORD Win32Attr(const TEntryInfo& e) {
  DWORD a = 0;
  if (e.Link) a |= FILE_ATTRIBUTE_REPARSE_POINT;
  if (e.Dir) a |= FILE_ATTRIBUTE_DIRECTORY;
  else a |= FILE_ATTRIBUTE_ARCHIVE;
  if (e.ReadOnly) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

}  // namespace

// ---- names ---------------------------------------------------------------------------

AnsiString AnsiFromNative(std::string_view native) { return Utf8ToAnsi(native); }

namespace {

std::string Resolve(std::string_view path, bool strict) {
  std::string ansi(path);
  for (char& c : ansi)
    if (c == '\\') c = '/';
  std::string utf8 = AnsiToUtf8(ansi);
  struct stat st{};
  if (utf8.empty() || (!strict && LStat(utf8, st))) return utf8;
  const bool absolute = utf8[0] == '/';
  const bool trailing = utf8.size() > 1 && utf8.back() == '/';
  std::string cur = absolute ? "/" : "";
  bool resolving = true;
  size_t i = 0;
  while (i < utf8.size()) {
    size_t e = utf8.find('/', i);
    if (e == std::string::npos) e = utf8.size();
    std::string_view comp(utf8.data() + i, e - i);
    i = e + 1;
    if (comp.empty()) continue;
    std::string next = JoinNative(cur, comp);
    if (resolving && comp != "." && comp != "..") {
      if (LStat(next, st)) {
        if (strict) CheckUnambiguous(cur, comp);
      } else if (errno != ENOENT) {
        resolving = false;
      } else {
        std::string found = FindIgnoringCase(cur, comp);
        if (found.empty()) resolving = false;
        else next = JoinNative(cur, found);
      }
    }
    cur = std::move(next);
  }
  if (trailing && !cur.empty() && cur.back() != '/') cur += '/';
  return cur;
}

}  // namespace

std::string NativePath(std::string_view path) { return Resolve(path, false); }

std::string NativePathUnambiguous(std::string_view path) { return Resolve(path, true); }

std::string NativeTargetPath(std::string_view path) {
  size_t n = path.size();
  while (n > 1 && IsDelimiterChar(path[n - 1])) --n;
  size_t cut = n;
  while (cut > 0 && !IsDelimiterChar(path[cut - 1])) --cut;
  std::string name = AnsiToUtf8(path.substr(cut, n - cut));
  if (n < path.size()) name += '/';
  if (cut == 0) return name;
  // The folder must exist already: it is resolved like any existing path.
  std::string dir = cut == 1 ? std::string("/") : NativePath(path.substr(0, cut - 1));
  return JoinNative(dir, name);
}

std::string NativePathBelow(std::string_view base, std::string_view relative) {
  std::string dir = base.empty() ? std::string() : NativePath(base);
  std::string rel = AnsiToUtf8(relative);
  for (char& c : rel)
    if (c == '\\') c = '/';
  size_t skip = rel.find_first_not_of('/');
  if (skip == std::string::npos) return dir.empty() ? std::string(".") : dir;
  return JoinNative(dir, std::string_view(rel).substr(skip));
}

EAmbiguousPath::EAmbiguousPath(AnsiString folder, AnsiString name)
    : Exception("The folder '" + folder + "' holds more than one entry named '" + name +
                "' when case is ignored; the path is ambiguous"),
      Folder(std::move(folder)),
      Name(std::move(name)) {}

void SetFolderReadHook(TFolderReadHook hook) { gFolderReadHook = std::move(hook); }

// ---- program and folders ----------------------------------------------------------------

namespace {
std::vector<AnsiString> gArgs;
}

void SetProgramArgs(int argc, char** argv) {
  gArgs.clear();
  for (int i = 0; i < argc; ++i) gArgs.push_back(AnsiFromNative(argv[i] ? argv[i] : ""));
}

int ParamCount() { return gArgs.empty() ? 0 : static_cast<int>(gArgs.size()) - 1; }

AnsiString ParamStr(int index) {
  if (index == 0) {
    // The program's own file, whatever name it was started by.
    std::string buf(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n > 0) return AnsiFromNative(std::string_view(buf.data(), static_cast<size_t>(n)));
    return gArgs.empty() ? AnsiString() : gArgs[0];
  }
  if (index < 0 || index >= static_cast<int>(gArgs.size())) return {};
  return gArgs[static_cast<size_t>(index)];
}

AnsiString GetCurrentDir() {
  std::string buf(4096, '\0');
  if (!::getcwd(buf.data(), buf.size())) return {};
  return AnsiFromNative(buf.c_str());
}

bool FileExists(std::string_view path) {
  struct stat st{};
  return Stat(NativePath(path), st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
  struct stat st{};
  return LStat(NativeEntry(path), st) && S_ISDIR(st.st_mode);
}

bool IsSymbolicLink(std::string_view path) {
  struct stat st{};
  return LStat(NativeEntry(path), st) && S_ISLNK(st.st_mode);
}

bool CreateDir(std::string_view path) {
  if (::mkdir(NativeTargetPath(path).c_str(), 0777) != 0) return Fail(errno);
  return Succeed();
}

bool ForceDirectoriesNative(const std::string& nativeIn) {
  std::string native = nativeIn;
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (native.empty()) return Fail(EINVAL);
  struct stat st{};
  // A link to a folder is as good as the folder for making things inside it.
  if (Stat(native, st)) return S_ISDIR(st.st_mode) ? Succeed() : Fail(ENOTDIR);
  const size_t slash = native.rfind('/');
  if (slash != std::string::npos && slash > 0 && !ForceDirectoriesNative(native.substr(0, slash))) return false;
  if (::mkdir(native.c_str(), 0777) == 0) return Succeed();
  // EEXIST is success only when a folder stands there now (made by someone
  // else meanwhile); a dangling link or a file is no folder to copy into.
  int err = errno;
  if (err == EEXIST && Stat(native, st) && S_ISDIR(st.st_mode)) return Succeed();
  return Fail(err == EEXIST ? ENOTDIR : err);
}

bool ForceDirectories(std::string_view path) {
  AnsiString dir = ExcludeTrailingPathDelimiter(path);
  if (dir.empty()) return Fail(EINVAL);
  struct stat st{};
  // A folder that exists in another spelling is already there; anything
  // else of that name (a file, a dangling link) is not, and the folder is
  // made beside it as written.
  if (Stat(NativePath(dir), st) && S_ISDIR(st.st_mode)) return Succeed();
  AnsiString parent = ExtractFileDir(dir);
  if (!parent.empty() && parent != dir && !ForceDirectories(parent)) return false;
  return ForceDirectoriesNative(NativeTargetPath(dir));
}

bool DeleteFile(std::string_view path) {
  std::string native = NativeEntry(path);
  struct stat st{};
  if (!LStat(native, st)) return Fail(errno);
  if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
  // A read-only file is not deleted, as on the platform (a folder wipe stops
  // there), even where the folder's permissions would allow it.
  if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) return Fail(EACCES);
  // unlink removes a link itself; its target is never touched.
  if (::unlink(native.c_str()) != 0) return Fail(errno);
  return Succeed();
}

bool RemoveDir(std::string_view path) {
  std::string native = NativeEntry(path);
  struct stat st{};
  if (!LStat(native, st)) return Fail(errno);
  if (!S_ISDIR(st.st_mode)) return Fail(ENOTDIR);
  if (::rmdir(native.c_str()) != 0) return Fail(errno);
  return Succeed();
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::string src = NativePath(from), dst = NativeTargetPath(to);
  // The platform's rename never replaces an existing file.
  if (::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return Succeed();
  if (errno != EINVAL && errno != ENOSYS) return Fail(errno);
  struct stat st{};
  if (LStat(dst, st)) return Fail(EEXIST);
  if (::rename(src.c_str(), dst.c_str()) != 0) return Fail(errno);
  return Succeed();
}

std::int64_t FileSize(std::string_view path) {
  struct stat st{};
  if (!Stat(NativePath(path), st) || S_ISDIR(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

// ---- times and attributes -----------------------------------------------------------------

int FileAge(std::string_view path) {
  struct stat st{};
  if (!Stat(NativePath(path), st) || S_ISDIR(st.st_mode)) return -1;
  return DosFromTime(st.st_mtim.tv_sec);
}

bool FileSetDate(std::string_view path, int dosTime) {
  time_t t;
  if (!TimeFromDos(dosTime, t)) return Fail(EINVAL);
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = t;
  times[1].tv_nsec = 0;
  if (::utimensat(AT_FDCWD, NativePath(path).c_str(), times, 0) != 0) return Fail(errno);
  return Succeed();
}

bool FileSetDate(int handle, int dosTime) {
  time_t t;
  if (!TimeFromDos(dosTime, t)) return Fail(EINVAL);
  timespec times[2] = {{0, UTIME_OMIT}, {t, 0}};
  if (::futimens(handle, times) != 0) return Fail(errno);
  return Succeed();
}

TDateTime FileDateToDateTime(int dosTime) {
  auto u = static_cast<unsigned>(dosTime);
  TDateTime d, t;
  if (!TryEncodeDate(static_cast<int>((u >> 25) & 0x7F) + 1980, static_cast<int>((u >> 21) & 0x0F),
                     static_cast<int>((u >> 16) & 0x1F), d))
    return 0;
  if (!TryEncodeTime(static_cast<int>((u >> 11) & 0x1F), static_cast<int>((u >> 5) & 0x3F),
                     static_cast<int>(u & 0x1F) * 2, 0, t))
    return d;
  return d + t;
}

int DateTimeToFileDate(TDateTime d) {
  int y, m, day, h, n, s, ms;
  DecodeDate(d, y, m, day);
  DecodeTime(d, h, n, s, ms);
  if (y < 1980) return (1 << 5 | 1) << 16;
  if (y > 2107) y = 2107;
  return static_cast<int>(static_cast<unsigned>((y - 1980) << 9 | m << 5 | day) << 16 |
                          static_cast<unsigned>(h << 11 | n << 5 | s / 2));
}

int FileGetAttr(std::string_view path) {
  TEntryInfo e;
  if (!Inspect(NativeEntry(path), e)) return -1;
  return FaAttr(e);
}

namespace {

// Read-only is the absence of every write permission; clearing it gives the
// owner write permission back.
int SetReadOnly(const std::string& native, bool readOnly) {
  struct stat st{};
  if (!Stat(native, st)) return errno;
  mode_t mode = st.st_mode & 07777;
  mode_t want = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  if (want != mode && ::chmod(native.c_str(), want) != 0) return errno;
  return 0;
}

}  // namespace

int FileSetAttr(std::string_view path, int attr) {
  int err = SetReadOnly(NativePath(path), attr & faReadOnly);
  gLastError = ErrorFromErrno(err);
  return err;
}

int FileSetAttr(int handle, int attr) {
  struct stat st{};
  int err = 0;
  if (::fstat(handle, &st) != 0) {
    err = errno;
  } else {
    mode_t mode = st.st_mode & 07777;
    mode_t want = (attr & faReadOnly) ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (want != mode && ::fchmod(handle, want) != 0) err = errno;
  }
  gLastError = ErrorFromErrno(err);
  return err;
}

DWORD GetFileAttributesA(const char* path) {
  TEntryInfo e;
  if (!path || !Inspect(NativeEntry(path), e)) {
    gLastError = ERROR_FILE_NOT_FOUND_;
    return INVALID_FILE_ATTRIBUTES;
  }
  return Win32Attr(e);
}

BOOL SetFileAttributesA(const char* path, DWORD attr) {
  if (!path) return Fail(EINVAL);
  int err = SetReadOnly(NativePath(path), attr & FILE_ATTRIBUTE_READONLY);
  return err == 0 ? Succeed() : Fail(err);
}

DWORD GetLastError() { return gLastError; }

// ---- searching ---------------------------------------------------------------------------

bool MatchesFileMask(std::string_view name, std::string_view mask) {
  // "*.*" and a trailing ".*" also take names without any dot, the
  // platform's long-standing reading of them.
  if (mask == "*.*" || mask == "*") return true;
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos &&
      MatchesFileMask(name, mask.substr(0, mask.size() - 2)))
    return true;
  // "*." asks for names without an extension.
  if (mask.size() >= 2 && mask.back() == '.' && mask.find_first_not_of("*?", 0) == mask.size() - 1)
    return name.find('.') == std::string_view::npos;
  // Greedy match with one backtrack point: linear in practice, never exponential.
  size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
  auto same = [](char a, char b) {
    return AnsiUpperChar(static_cast<unsigned char>(a)) == AnsiUpperChar(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (m < mask.size() && (mask[m] == '?' || same(mask[m], name[n]))) {
      ++m, ++n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

namespace {

// A search lists its folder once, at the start, so deleting the entries it
// hands out (as a folder-wiping loop does) cannot disturb it.
struct TFindState {
  std::string Dir;  // native, ends with '/' unless empty
  std::vector<std::string> Names;
  size_t Next = 0;
  int ExcludeAttr = 0;
};

// A name's sort key on the platform's file system: UTF-16, each letter the
// code page knows upper-cased (so "_" sorts after the letters, as there).
WideString FoldedKey(std::string_view native) {
  WideString w = Utf8ToWide(native);
  for (char16_t& u : w) {
    int a = UnicodeToAnsiChar(u);
    if (a >= 0) u = static_cast<char16_t>(AnsiCharToUnicode(AnsiUpperChar(static_cast<unsigned char>(a))));
  }
  return w;
}

// Case-insensitive ordinal order; names equal but for case keep byte order,
// so the order never depends on the folder's.
void SortAsThePlatform(std::vector<std::string>& names) {
  std::vector<std::pair<WideString, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& n : names) keyed.emplace_back(FoldedKey(n), std::move(n));
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].second);
}

}  // namespace

bool ListFolderNative(const std::string& nativeDir, std::vector<TNativeEntry>& out) {
  out.clear();
  int dfd = ::open(nativeDir.empty() ? "." : nativeDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  DIR* d = ::fdopendir(dfd);
  if (!d) {
    ::close(dfd);
    return false;
  }
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  SortAsThePlatform(names);
  out.reserve(names.size());
  for (std::string& n : names) {
    TNativeEntry e;
    if (::fstatat(dfd, n.c_str(), &e.St, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    e.Shown = AnsiFromNative(n);
    e.Name = std::move(n);
    out.push_back(std::move(e));
  }
  ::closedir(d);
  return true;
}

bool NameFitsThePathModel(std::string_view native) {
  for (unsigned char c : native)
    if (c < 0x20 || c == 0x7F || c == '\\') return false;
  return AnsiToUtf8(AnsiFromNative(native)) == native;
}

TFilePath TFilePath::Resolve(const AnsiString& shown) {
  std::string native = NativePathUnambiguous(shown);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return TFilePath(shown, std::move(native));
}

std::string TFilePath::Join(const std::string& name) const {
  return FNative == "/" ? "/" + name : FNative + "/" + name;
}

TFilePath TFilePath::Folder(const TNativeEntry& entry) const {
  return TFilePath(IncludeTrailingPathDelimiter(FShown) + entry.Shown + "/", Join(entry.Name));
}

TFilePath TFilePath::File(const TNativeEntry& entry) const {
  return TFilePath(IncludeTrailingPathDelimiter(FShown) + entry.Shown, Join(entry.Name));
}

namespace {

// 0 or a Windows error code.
DWORD OpenSearch(std::string_view pattern, std::unique_ptr<TFindState>& out) {
  AnsiString dirPart = ExtractFilePath(pattern);
  AnsiString mask = ExtractFileName(pattern);
  if (mask.empty()) return ERROR_FILE_NOT_FOUND_;
  auto state = std::make_unique<TFindState>();
  state->Dir = dirPart.empty() ? std::string() : NativePath(dirPart);
  if (!state->Dir.empty() && state->Dir.back() != '/') state->Dir += '/';
  DIR* d = ::opendir(state->Dir.empty() ? "." : state->Dir.c_str());
  if (!d) return ERROR_PATH_NOT_FOUND_;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    // The folder itself and its parent are never entries worth handing out:
    // a caller that forgot to skip them would loop or climb out of its tree.
    if (n == "." || n == "..") continue;
    if (MatchesFileMask(AnsiFromNative(n), mask)) state->Names.emplace_back(n);
  }
  ::closedir(d);
  SortAsThePlatform(state->Names);
  out = std::move(state);
  return 0;
}

// The next entry that still exists and passes the attribute filter.
bool NextEntry(TFindState& s, std::string& name, TEntryInfo& info) {
  while (s.Next < s.Names.size()) {
    const std::string& n = s.Names[s.Next++];
    if (!Inspect(s.Dir + n, info)) continue;
    if (FaAttr(info) & s.ExcludeAttr) continue;
    name = n;
    return true;
  }
  return false;
}

void FillSearchRec(TSearchRec& rec, const std::string& name, const TEntryInfo& info) {
  rec.Name = AnsiFromNative(name);
  rec.Attr = FaAttr(info);
  rec.Size = info.Size;
  rec.Time = DosFromTime(info.MTime.tv_sec);
}

void FillFindData(WIN32_FIND_DATAA& d, const std::string& name, const TEntryInfo& info) {
  d = WIN32_FIND_DATAA{};
  d.dwFileAttributes = Win32Attr(info);
  d.ftCreationTime = FileTimeFrom(info.CTime);
  d.ftLastAccessTime = FileTimeFrom(info.ATime);
  d.ftLastWriteTime = FileTimeFrom(info.MTime);
  d.nFileSizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(info.Size) >> 32);
  d.nFileSizeLow = static_cast<DWORD>(info.Size & 0xFFFFFFFF);
  AnsiString a = AnsiFromNative(name);
  // A native name is at most 255 bytes, so its 1252 form always fits.
  std::memcpy(d.cFileName, a.data(), std::min(a.size(), sizeof d.cFileName - 1));
}

}  // namespace

int FindFirst(std::string_view path, int attr, TSearchRec& rec) {
  rec.FindHandle = nullptr;
  std::unique_ptr<TFindState> state;
  DWORD err = OpenSearch(path, state);
  if (err) return static_cast<int>(gLastError = err);
  state->ExcludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  rec.ExcludeAttr = state->ExcludeAttr;
  rec.FindHandle = state.release();
  int r = FindNext(rec);
  if (r != 0) {
    FindClose(rec);
    return static_cast<int>(gLastError = ERROR_FILE_NOT_FOUND_);
  }
  return 0;
}

int FindNext(TSearchRec& rec) {
  auto* s = static_cast<TFindState*>(rec.FindHandle);
  std::string name;
  TEntryInfo info;
  if (!s || !NextEntry(*s, name, info)) return static_cast<int>(gLastError = ERROR_NO_MORE_FILES_);
  FillSearchRec(rec, name, info);
  return 0;
}

void FindClose(TSearchRec& rec) {
  delete static_cast<TFindState*>(rec.FindHandle);
  rec.FindHandle = nullptr;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  if (!pattern || !data) {
    gLastError = ERROR_INVALID_PARAMETER_;
    return INVALID_HANDLE_VALUE;
  }
  std::unique_ptr<TFindState> state;
  DWORD err = OpenSearch(pattern, state);
  if (err) {
    gLastError = err;
    return INVALID_HANDLE_VALUE;
  }
  std::string name;
  TEntryInfo info;
  if (!NextEntry(*state, name, info)) {
    gLastError = ERROR_FILE_NOT_FOUND_;
    return INVALID_HANDLE_VALUE;
  }
  FillFindData(*data, name, info);
  gLastError = 0;
  return state.release();
}

BOOL FindNextFileA(HANDLE h, WIN32_FIND_DATAA* data) {
  if (!h || h == INVALID_HANDLE_VALUE || !data) return Fail(EINVAL);
  auto* s = static_cast<TFindState*>(h);
  std::string name;
  TEntryInfo info;
  if (!NextEntry(*s, name, info)) {
    gLastError = ERROR_NO_MORE_FILES_;
    return FALSE_;
  }
  FillFindData(*data, name, info);
  return TRUE_;
}

BOOL FindClose(HANDLE h) {
  if (!h || h == INVALID_HANDLE_VALUE) return Fail(EINVAL);
  delete static_cast<TFindState*>(h);
  return TRUE_;
}

// ---- copying --------------------------------------------------------------------------------

namespace {

TWriteFaultHook gWriteFaultHook;

struct TFd {
  int Fd = -1;
  explicit TFd(int fd) : Fd(fd) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
};

// Writes all of the source into dst, asking the fault hook before each block.
// The kernel copies where it can (copy_file_range: no trip through our
// memory, and a reflink on file systems that share blocks); where it cannot
// (across file systems on older kernels, special files) the bytes go through
// a buffer that fits the file, up to a block: a collect run copies thousands
// of small books, and clearing a block of a megabyte for each cost more than
// the copying.
int CopyData(int src, int dst, const std::string& nativeTarget, std::int64_t sizeHint) {
  constexpr std::int64_t kBlock = 1 << 20;
  std::int64_t offset = 0;
  for (bool kernel = true; kernel;) {
    if (gWriteFaultHook && !gWriteFaultHook(nativeTarget, offset)) return ENOSPC;
    ssize_t n = ::copy_file_range(src, nullptr, dst, nullptr, static_cast<size_t>(kBlock), 0);
    if (n > 0) {
      offset += n;
      continue;
    }
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    if (offset != 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EBADF))
      return errno;
    kernel = false;
  }
  const size_t size = static_cast<size_t>(std::clamp<std::int64_t>(sizeHint + 1, 64 << 10, kBlock));
  auto buf = std::make_unique_for_overwrite<char[]>(size);
  bool first = true;
  while (true) {
    // The hook was asked for the first block already.
    if (!first && gWriteFaultHook && !gWriteFaultHook(nativeTarget, offset)) return ENOSPC;
    first = false;
    ssize_t n;
    do n = ::read(src, buf.get(), size);
    while (n < 0 && errno == EINTR);
    if (n < 0) return errno;
    if (n == 0) return 0;
    ssize_t done = 0;
    while (done < n) {
      ssize_t w = ::write(dst, buf.get() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return w < 0 ? errno : ENOSPC;
      done += w;
    }
    offset += n;
  }
}

bool Earlier(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Reads up to want bytes at offset at, fewer only at the file's end.
bool ReadFull(int fd, char* buf, size_t want, off_t at, size_t& got) {
  got = 0;
  while (got < want) {
    ssize_t n = ::pread(fd, buf + got, want - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return true;
}

// True when the open files a and b hold the same bytes.
bool SameBytes(int a, int b) {
  constexpr size_t kBlock = 1 << 16;
  auto ba = std::make_unique_for_overwrite<char[]>(kBlock), bb = std::make_unique_for_overwrite<char[]>(kBlock);
  for (off_t at = 0;; at += static_cast<off_t>(kBlock)) {
    size_t na = 0, nb = 0;
    if (!ReadFull(a, ba.get(), kBlock, at, na) || !ReadFull(b, bb.get(), kBlock, at, nb)) return false;
    if (na != nb || std::memcmp(ba.get(), bb.get(), na) != 0) return false;
    if (na < kBlock) return true;
  }
}

// A file its writer is still filling (a download preallocated at its final
// size, say) copies as what was there so far: zeros that pass every size
// check. A write during the copy moves the source's change time; one in the
// very clock tick the copy began in may leave it as it was, so a source last
// changed at or after that tick is also compared with its copy byte by byte.
// 0, EAGAIN when the source changed, or the errno of a failure.
int SourceHeldStill(int src, const struct stat& before, const timespec& started, const TAtomicFile& out) {
  struct stat after{};
  if (::fstat(src, &after) != 0) return errno;
  if (after.st_size != before.st_size || !SameTime(after.st_mtim, before.st_mtim) ||
      !SameTime(after.st_ctim, before.st_ctim))
    return EAGAIN;
  if (Earlier(after.st_ctim, started)) return 0;
  // The copy is open for writing only: read it back through a second open.
  std::string copyPath = out.TempPath();
  if (copyPath.empty()) copyPath = "/proc/self/fd/" + std::to_string(out.Fd());
  TFd copy(::open(copyPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (copy.Fd < 0) return errno;
  return SameBytes(src, copy.Fd) ? 0 : EAGAIN;
}

}  // namespace

void SetWriteFaultHook(TWriteFaultHook hook) { gWriteFaultHook = std::move(hook); }

BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists) {
  if (!from || !to) return Fail(EINVAL);
  return CopyFileNative(NativePath(from), NativeTargetPath(to), failIfExists);
}

namespace {
TSyncFaultHook gSyncFaultHook;
}  // namespace

void SetSyncFaultHook(TSyncFaultHook hook) { gSyncFaultHook = std::move(hook); }

bool SyncFileSystem(std::string_view path) {
  std::string native = NativePath(path);
  if (gSyncFaultHook && !gSyncFaultHook(native)) return Fail(EIO);
  TFd fd(::open(native.empty() ? "." : native.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Fd < 0) return Fail(errno);
  if (::syncfs(fd.Fd) != 0) return Fail(errno);
  return Succeed();
}

BOOL CopyFileNative(const std::string& src, const std::string& dst, BOOL failIfExists, bool flushEach,
                    std::int64_t* copied) {
  if (src.empty() || dst.empty()) return Fail(ENOENT);
  timespec started{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &started);
  TFd in(::open(src.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Fd < 0) return Fail(errno);
  struct stat st{};
  if (::fstat(in.Fd, &st) != 0) return Fail(errno);
  if (!S_ISREG(st.st_mode)) return Fail(EACCES);
  struct stat dt{};
  // An exclusive copy needs no look first: placing it refuses an existing
  // name atomically.
  if (!failIfExists && LStat(dst, dt)) {
    // Like the platform: no copy over a folder or a read-only file.
    if (S_ISDIR(dt.st_mode)) return Fail(EACCES);
    if (!S_ISLNK(dt.st_mode) && !(dt.st_mode & S_IWUSR)) return Fail(EACCES);
    if (SameFile(dt, st)) return Fail(EACCES);  // onto itself
  }
  // The copy is made as a new file beside the target and put in place
  // whole, so no failure can leave a partial target behind.
  TAtomicFile out;
  if (int err = out.Open(dst, st.st_mode & 0777, !failIfExists)) return Fail(err);
  int err = CopyData(in.Fd, out.Fd(), dst, static_cast<std::int64_t>(st.st_size));
  if (!err) err = SourceHeldStill(in.Fd, st, started, out);
  struct stat done{};
  if (!err && ::fstat(out.Fd(), &done) != 0) err = errno;
  if (!err) {
    timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out.Fd(), times) != 0) err = errno;
  }
  if (!err) err = out.Commit(flushEach);
  if (err) return Fail(err);
  if (copied) *copied = static_cast<std::int64_t>(done.st_size);
  return Succeed();
}

}  // namespace host
