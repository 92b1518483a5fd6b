// The safe-file module: every part that writes or reads user files goes
// through these few routines, so the care they take is written once.
//   - the atomic write: a new file is written beside its target and put in
//     place whole, so no failure leaves a partial or mixed file behind;
//   - the bounded read of a regular file (never a FIFO, a device or a folder);
//   - the same-file test, by identity rather than by spelling;
//   - the folder-tree delete that never follows a symbolic link.
// Paths here are native (UTF-8, '/'), already resolved by the caller.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace host {

// A file being written for a target. The bytes go to a file that has no
// name yet (O_TMPFILE) where the file system allows, else to a fresh name
// beside the target made with O_EXCL|O_NOFOLLOW; either way nothing at the
// target changes until Commit, and Discard (or the destructor) leaves no
// trace. Every call answers 0 or an errno value.
class TAtomicFile {
public:
  TAtomicFile() = default;
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;
  ~TAtomicFile() { Discard(); }

  // mode is the file's permission bits: exactly, or (exactMode false) as a
  // new file gets them, less the umask. replace says how Commit will place
  // it: over an existing target, or only where no entry of that name exists.
  [[nodiscard]] int Open(const std::string& nativeTarget, mode_t mode, bool replace, bool exactMode = true);
  int Fd() const { return FFd; }
  // The temporary file's own path, or "" while it has no name.
  const std::string& TempPath() const { return FTemp; }
  // Flushes (when asked), closes and puts the file at its target. With
  // replace false an existing entry of the target's name wins: EEXIST, and
  // the entry stays as it was, even one that appeared meanwhile.
  [[nodiscard]] int Commit(bool flush = true);
  void Discard();

private:
  [[nodiscard]] int ReplaceWith(const char* procPath);
  std::string FTarget, FTemp;
  int FFd = -1;
  bool FReplace = false;
};

// Writes bytes as the whole new content of target, atomically.
[[nodiscard]] int WriteFileAtomically(const std::string& nativeTarget, std::string_view bytes, mode_t mode,
                                      bool replace = true);

// Reads a regular file of at most maxSize bytes. Opening never waits (a FIFO
// named as a file must not stall the reader) and never takes a terminal. 0, or EISDIR/EINVAL for what is
// no regular file, EFBIG for a file over maxSize, or the errno of the failure.
[[nodiscard]] int ReadRegularFile(const std::string& native, std::int64_t maxSize, std::string& out);
// Opens a regular file of at most maxSize bytes for reading, with the same
// checks and results; fd (the caller's to close) and size on success.
[[nodiscard]] int OpenRegularFile(const std::string& native, std::int64_t maxSize, int& fd, std::int64_t& size);

// True when both paths lead to one file or folder (links followed).
[[nodiscard]] bool SameFile(const std::string& nativeA, const std::string& nativeB);
[[nodiscard]] bool SameFile(const struct stat& a, const struct stat& b);

// Deletes a folder with everything in it. A symbolic link anywhere, the
// folder itself included, is removed as a link and its target never
// touched; the tree is walked through folder handles, so a folder swapped for
// a link meanwhile is not followed either. Like the platform's wipe it stops
// at a read-only file. True when the folder is gone.
// mayDelete, when given, is asked for every entry just before it goes (its
// native path and what lstat says of it, a folder before what it holds);
// false stops the delete there, as a read-only file does. A caller that
// looked at the tree earlier uses it to take only what it saw.
using TMayDelete = std::function<bool(const std::string& native, const struct stat& st)>;
[[nodiscard]] bool DeleteTreeNative(const std::string& native, const TMayDelete& mayDelete = {});

// Where a file system has no nameless files, a write killed before its end
// leaves its temporary file behind under a hidden name that carries the
// writer's process id. This removes such files from dir: only names of that
// exact form, only regular files last changed before `before`, and only
// those whose writer no longer runs. The count removed, or -1 when dir
// cannot be read.
int RemoveStaleTempFiles(const std::string& nativeDir, const timespec& before);
// The hidden name a write of this process gives its temporary file in dir.
std::string TempNameIn(const std::string& dir);

}  // namespace host
