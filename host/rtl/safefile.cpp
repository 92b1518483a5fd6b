#include "host/rtl/safefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

namespace host {

namespace {

std::string FolderOf(const std::string& native) {
  const size_t slash = native.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : native.substr(0, slash);
}

// /proc is what lets a nameless file be given a name (AT_EMPTY_PATH needs a
// privilege the user lacks); without it the named way is taken from the start.
bool CanNameOpenFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

// A fresh name beside the target, taken with O_EXCL|O_NOFOLLOW so that
// nothing already there (a file, a planted link) is ever opened.
int OpenNamedTemp(const std::string& dir, mode_t mode, std::string& path) {
  for (int attempt = 0; attempt < 32; ++attempt) {
    path = TempNameIn(dir);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      path.clear();
      return -errno;
    }
  }
  path.clear();
  return -EEXIST;
}

// Puts a finished named file where no entry of the target's name may be
// replaced: link() and RENAME_NOREPLACE both refuse atomically, so a file that
// appeared after our first look is not overwritten either.
int PlaceWithoutReplacing(const std::string& temp, const std::string& target) {
  if (::link(temp.c_str(), target.c_str()) == 0) {
    ::unlink(temp.c_str());
    return 0;
  }
  int err = errno;
  if (err == EEXIST) return EEXIST;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  err = errno;
  if (err != EINVAL && err != ENOSYS) return err;
  // A file system with neither: claim the name exclusively, then replace
  // our own empty claim.
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  ::close(fd);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    err = errno;
    ::unlink(target.c_str());
    return err;
  }
  return 0;
}

}  // namespace

// A random hidden name in dir for a file on its way to its target. The
// process id in it lets a later run tell a file left by a killed writer
// from one a running writer (another copy of the program) still needs.
std::string TempNameIn(const std::string& dir) {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  char name[64];
  std::snprintf(name, sizeof name, "/.~tmp%ld-%016llx", static_cast<long>(::getpid()),
                static_cast<unsigned long long>(rng()));
  return dir == "/" ? std::string(name) : dir + name;
}

namespace {

bool IsHex16(std::string_view s) {
  return s.size() == 16 && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The writer's pid of a temporary name, 0 for the pid-less form earlier
// versions wrote, -1 for a name that is not a temporary file's.
long TempWriterOf(std::string_view name) {
  constexpr std::string_view kPrefix = ".~tmp";
  if (name.substr(0, kPrefix.size()) != kPrefix) return -1;
  name.remove_prefix(kPrefix.size());
  if (IsHex16(name)) return 0;
  const size_t dash = name.find('-');
  if (dash == 0 || dash > 10 || dash == std::string_view::npos || !IsHex16(name.substr(dash + 1))) return -1;
  long pid = 0;
  for (char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return -1;
    pid = pid * 10 + (c - '0');
  }
  return pid > 0 ? pid : -1;
}

bool Running(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

int RemoveStaleTempFiles(const std::string& nativeDir, const timespec& before) {
  int dfd = ::open(nativeDir.empty() ? "." : nativeDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return -1;
  DIR* d = ::fdopendir(dfd);
  if (!d) {
    ::close(dfd);
    return -1;
  }
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d)) {
    const long pid = TempWriterOf(e->d_name);
    if (pid < 0 || (pid > 0 && (pid == ::getpid() || Running(pid)))) continue;
    struct stat st{};
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (Before(st.st_mtim, before) && Before(st.st_ctim, before)) stale.emplace_back(e->d_name);
  }
  int removed = 0;
  for (const std::string& name : stale)
    if (::unlinkat(dfd, name.c_str(), 0) == 0) ++removed;
  ::closedir(d);
  return removed;
}

// ---- the atomic write -------------------------------------------------------------------

int TAtomicFile::Open(const std::string& nativeTarget, mode_t mode, bool replace, bool exactMode) {
  Discard();
  if (nativeTarget.empty()) return ENOENT;
  FTarget = nativeTarget;
  FReplace = replace;
  const std::string dir = FolderOf(nativeTarget);
  // A nameless file is placed with one link where the name is free, which
  // in a large folder costs half of a create and a rename; only a name that
  // is taken needs a second name and a rename.
  if (CanNameOpenFiles()) {
    FFd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 0777);
    if (FFd >= 0) {
      if (exactMode && ::fchmod(FFd, mode & 0777) != 0) {
        int err = errno;
        Discard();
        return err;
      }
      return 0;
    }
    // Not every file system has nameless files; the rest fail as they would
    // for a named one.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
  int fd = OpenNamedTemp(dir, mode, FTemp);
  if (fd < 0) return -fd;
  FFd = fd;
  if (exactMode && ::fchmod(FFd, mode & 0777) != 0) {
    int err = errno;
    Discard();
    return err;
  }
  return 0;
}

int TAtomicFile::Commit(bool flush) {
  if (FFd < 0) return EBADF;
  int err = 0;
  if (flush && ::fsync(FFd) != 0) err = errno;
  if (!err && FTemp.empty()) {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", FFd);
    if (::linkat(AT_FDCWD, proc, AT_FDCWD, FTarget.c_str(), AT_SYMLINK_FOLLOW) != 0) err = errno;
    if (err == EEXIST && FReplace) err = ReplaceWith(proc);
    if (::close(std::exchange(FFd, -1)) != 0 && !err) err = errno;  // placed already; the data was written
  } else if (!err) {
    if (::close(std::exchange(FFd, -1)) != 0) err = errno;
    if (!err) err = FReplace ? (::rename(FTemp.c_str(), FTarget.c_str()) == 0 ? 0 : errno)
                             : PlaceWithoutReplacing(FTemp, FTarget);
    if (!err) FTemp.clear();
  }
  if (err) Discard();
  return err;
}

// The target's name is taken and may be replaced: the file gets a fresh
// name beside it first, then takes the target's place in one rename.
int TAtomicFile::ReplaceWith(const char* procPath) {
  const std::string dir = FolderOf(FTarget);
  for (int attempt = 0; attempt < 32; ++attempt) {
    const std::string temp = TempNameIn(dir);
    if (::linkat(AT_FDCWD, procPath, AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    if (::rename(temp.c_str(), FTarget.c_str()) != 0) {
      int err = errno;
      ::unlink(temp.c_str());
      return err;
    }
    return 0;
  }
  return EEXIST;
}

void TAtomicFile::Discard() {
  if (FFd >= 0) ::close(std::exchange(FFd, -1));
  if (!FTemp.empty()) ::unlink(FTemp.c_str());
  FTemp.clear();
}

int WriteFileAtomically(const std::string& nativeTarget, std::string_view bytes, mode_t mode, bool replace) {
  TAtomicFile f;
  if (int err = f.Open(nativeTarget, mode, replace)) return err;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(f.Fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += static_cast<size_t>(n);
  }
  return f.Commit(true);
}

// ---- the bounded read ---------------------------------------------------------------------

int OpenRegularFile(const std::string& native, std::int64_t maxSize, int& fd, std::int64_t& size) {
  fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st{};
  int err = 0;
  if (::fstat(fd, &st) != 0) err = errno;
  else if (!S_ISREG(st.st_mode)) err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  else if (st.st_size > maxSize) err = EFBIG;
  if (err) {
    ::close(fd);
    fd = -1;
    return err;
  }
  size = st.st_size;
  return 0;
}

int ReadRegularFile(const std::string& native, std::int64_t maxSize, std::string& out) {
  out.clear();
  int fd = -1;
  std::int64_t size = 0;
  int err = OpenRegularFile(native, maxSize, fd, size);
  if (err) return err;
  {
    // The size is checked before memory is taken; a file that grows
    // meanwhile is read on only up to the bound.
    out.resize(static_cast<size_t>(size));
    size_t got = 0;
    for (;;) {
      if (got == out.size()) {
        // Whether the file grew is asked into a small buffer: growing the
        // whole string to ask would copy all that was read.
        char more[65536];
        ssize_t n = ::read(fd, more, sizeof more);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          err = errno;
          break;
        }
        if (n == 0) break;
        if (static_cast<std::int64_t>(got) + n > maxSize) {
          err = EFBIG;
          break;
        }
        out.append(more, static_cast<size_t>(n));
        got += static_cast<size_t>(n);
        continue;
      }
      ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        err = errno;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    out.resize(err ? 0 : got);
  }
  ::close(fd);
  return err;
}

// ---- the same-file test --------------------------------------------------------------------

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool SameFile(const std::string& nativeA, const std::string& nativeB) {
  struct stat a{}, b{};
  return ::stat(nativeA.c_str(), &a) == 0 && ::stat(nativeB.c_str(), &b) == 0 && SameFile(a, b);
}

// ---- the folder-tree delete --------------------------------------------------------------------

namespace {

constexpr int kMaxDepth = 1024;  // deeper than any path a program could name

bool DeleteEntriesOf(int dfd, const std::string& path, int depth, const TMayDelete& mayDelete) {
  if (depth > kMaxDepth) return false;
  std::vector<std::string> names;
  {
    int listFd = ::dup(dfd);
    DIR* d = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!d) {
      if (listFd >= 0) ::close(listFd);
      return false;
    }
    while (dirent* e = ::readdir(d)) {
      std::string_view n = e->d_name;
      if (n != "." && n != "..") names.emplace_back(n);
    }
    ::closedir(d);
  }
  for (const std::string& name : names) {
    struct stat st{};
    if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;  // gone meanwhile
      return false;
    }
    const std::string entry = path + "/" + name;
    if (mayDelete && !mayDelete(entry, st)) return false;
    if (S_ISDIR(st.st_mode)) {
      int sub = ::openat(dfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) return false;
      bool ok = DeleteEntriesOf(sub, entry, depth + 1, mayDelete);
      ::close(sub);
      if (!ok || ::unlinkat(dfd, name.c_str(), AT_REMOVEDIR) != 0) return false;
      continue;
    }
    // A read-only file is not deleted, as on the platform, even where the
    // folder's permissions would allow it; the wipe stops there.
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) return false;
    if (::unlinkat(dfd, name.c_str(), 0) != 0 && errno != ENOENT) return false;
  }
  return true;
}

}  // namespace

bool DeleteTreeNative(const std::string& nativeIn, const TMayDelete& mayDelete) {
  std::string native = nativeIn;
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (native.empty() || native == "/") return false;
  struct stat st{};
  if (::lstat(native.c_str(), &st) != 0) return false;
  if (mayDelete && !mayDelete(native, st)) return false;
  if (S_ISLNK(st.st_mode)) return ::unlink(native.c_str()) == 0;
  if (!S_ISDIR(st.st_mode)) return false;
  int dfd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dfd < 0) return false;
  bool ok = DeleteEntriesOf(dfd, native, 0, mayDelete);
  ::close(dfd);
  return ok && ::rmdir(native.c_str()) == 0;
}

}  // namespace host
