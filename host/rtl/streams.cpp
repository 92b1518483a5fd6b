#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/rtl/classes.h"
#include "host/rtl/files.h"

namespace host {

// ---- TStream ----------------------------------------------------------------------

std::int64_t TStream::GetSize() {
  std::int64_t pos = Seek(0, soCurrent);
  std::int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::SetSize(std::int64_t) {}

void TStream::ReadBuffer(void* buf, std::int32_t count) {
  if (count < 0) throw EReadError("Stream read error");
  std::int32_t done = 0;
  auto* p = static_cast<char*>(buf);
  // A stream may hand out less than asked while more is there (a pipe).
  while (done < count) {
    std::int32_t n = Read(p + done, count - done);
    if (n <= 0) throw EReadError("Stream read error");
    done += n;
  }
}

void TStream::WriteBuffer(const void* buf, std::int32_t count) {
  if (count < 0) throw EWriteError("Stream write error");
  std::int32_t done = 0;
  auto* p = static_cast<const char*>(buf);
  while (done < count) {
    std::int32_t n = Write(p + done, count - done);
    if (n <= 0) throw EWriteError("Stream write error");
    done += n;
  }
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.GetSize();
  }
  if (count < 0) throw EReadError("Stream read error");
  constexpr std::int32_t kBlock = 64 * 1024;
  std::vector<char> buf(static_cast<size_t>(std::min<std::int64_t>(count, kBlock)));
  std::int64_t left = count;
  while (left > 0) {
    auto n = static_cast<std::int32_t>(std::min<std::int64_t>(left, kBlock));
    source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    left -= n;
  }
  return count;
}

// ---- THandleStream / TFileStream ----------------------------------------------------------

std::int32_t THandleStream::Read(void* buf, std::int32_t count) {
  if (count <= 0 || FHandle < 0) return 0;
  ssize_t n;
  do n = ::read(FHandle, buf, static_cast<size_t>(count));
  while (n < 0 && errno == EINTR);
  return n < 0 ? 0 : static_cast<std::int32_t>(n);
}

std::int32_t THandleStream::Write(const void* buf, std::int32_t count) {
  if (count <= 0 || FHandle < 0) return 0;
  ssize_t n;
  do n = ::write(FHandle, buf, static_cast<size_t>(count));
  while (n < 0 && errno == EINTR);
  return n < 0 ? 0 : static_cast<std::int32_t>(n);
}

std::int64_t THandleStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  return ::lseek(FHandle, static_cast<off_t>(offset), whence);
}

void THandleStream::SetSize(std::int64_t size) {
  if (size < 0 || ::ftruncate(FHandle, static_cast<off_t>(size)) != 0)
    throw EStreamError("Stream size could not be changed: " + Utf8ToAnsi(std::strerror(errno)));
  if (GetPosition() > size) Seek(size, soBeginning);
}

namespace {

AnsiString ErrnoText(int err) { return Utf8ToAnsi(std::strerror(err)); }

}  // namespace

TFileStream::TFileStream(std::string_view path, unsigned mode) : THandleStream(-1), FFileName(path) {
  const bool create = (mode & fmCreate) == fmCreate;
  // A file being made takes its name as written; one being opened may be
  // found in another spelling.
  const std::string native = create ? NativeTargetPath(path) : NativePath(path);
  int flags = O_CLOEXEC;
  if (create) {
    // Not O_TRUNC: the file is cut only once the share lock is ours, so a
    // file another stream holds exclusively is never emptied under it.
    flags |= O_RDWR | O_CREAT;
  } else {
    switch (mode & 3) {
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: flags |= O_RDONLY; break;
    }
  }
  int fd = ::open(native.c_str(), flags, 0666);
  int err = errno;
  if (fd >= 0) {
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      fd = -1;
      err = EISDIR;
    }
  }
  if (fd >= 0) {
    const unsigned share = mode & 0xF0;
    int lock = share == fmShareExclusive ? LOCK_EX : (share == fmShareDenyWrite || share == fmShareDenyRead) ? LOCK_SH : 0;
    if (lock && ::flock(fd, lock | LOCK_NB) != 0) {
      err = errno == EWOULDBLOCK ? EACCES : errno;
      ::close(fd);
      fd = -1;
    } else if (create && ::ftruncate(fd, 0) != 0) {
      err = errno;
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    if (create) throw EFCreateError("Cannot create file \"" + FFileName + "\". " + ErrnoText(err));
    throw EFOpenError("Cannot open file \"" + FFileName + "\". " + ErrnoText(err));
  }
  FHandle = fd;
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

// ---- memory streams -------------------------------------------------------------------

std::int32_t TCustomMemoryStream::Read(void* buf, std::int32_t count) {
  if (count <= 0 || FPosition < 0 || FPosition >= FSize) return 0;
  std::int64_t n = std::min<std::int64_t>(count, FSize - FPosition);
  std::memcpy(buf, FMemory_() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return static_cast<std::int32_t>(n);
}

std::int64_t TCustomMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? FPosition : FSize;
  std::int64_t pos;
  // A position before the start would let the next read reach outside the
  // block; one past the 64-bit range (offsets read from a file may add up
  // to it) would wrap into one.
  if (__builtin_add_overflow(base, offset, &pos) || pos < 0) return -1;
  FPosition = pos;
  return pos;
}

void TCustomMemoryStream::SaveToStream(TStream& s) {
  std::int64_t done = 0;
  while (done < FSize) {
    auto n = static_cast<std::int32_t>(std::min<std::int64_t>(FSize - done, 1 << 30));
    s.WriteBuffer(FMemory_() + done, n);
    done += n;
  }
}

void TCustomMemoryStream::SaveToFile(std::string_view path) {
  TFileStream f(path, fmCreate);
  SaveToStream(f);
}

TMemoryStream::~TMemoryStream() { std::free(FMemory); }

namespace {
[[noreturn]] void OutOfMemory() { throw EStreamError("Out of memory while expanding memory stream"); }
}  // namespace

std::int32_t TMemoryStream::Write(const void* buf, std::int32_t count) {
  std::int64_t end;
  if (count <= 0 || FPosition < 0 || __builtin_add_overflow(FPosition, count, &end)) return 0;
  if (end > FSize) SetSize(end);
  std::memcpy(FMemory_() + FPosition, buf, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

void TMemoryStream::SetSize(std::int64_t size) {
  if (size < 0) OutOfMemory();
  if (size > FCapacity) {
    std::int64_t cap = std::max<std::int64_t>(size, FCapacity + FCapacity / 2);
    cap = (cap + 8191) & ~std::int64_t{8191};
    void* p = std::realloc(FMemory, static_cast<size_t>(cap));
    if (!p) OutOfMemory();
    FMemory = p;
    FCapacity = cap;
  }
  // Bytes between the old end and the new one read as zeros, never as
  // whatever the allocator left there.
  if (size > FSize) std::memset(FMemory_() + FSize, 0, static_cast<size_t>(size - FSize));
  FSize = size;
  if (FPosition > size) FPosition = size;
}

void TMemoryStream::Clear() {
  std::free(FMemory);
  FMemory = nullptr;
  FSize = FCapacity = FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& s) {
  s.SetPosition(0);
  std::int64_t size = s.GetSize();
  SetSize(size);
  std::int64_t done = 0;
  while (done < size) {
    auto n = static_cast<std::int32_t>(std::min<std::int64_t>(size - done, 1 << 30));
    s.ReadBuffer(FMemory_() + done, n);
    done += n;
  }
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(std::string_view path) {
  TFileStream f(path, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f);
}

std::int32_t TPointerStream::Write(const void*, std::int32_t) { throw EWriteError("Stream write error"); }

// ---- TStringStream ------------------------------------------------------------------------

std::int32_t TStringStream::Read(void* buf, std::int32_t count) {
  auto size = static_cast<std::int64_t>(FData.size());
  if (count <= 0 || FPosition >= size) return 0;
  std::int64_t n = std::min<std::int64_t>(count, size - FPosition);
  std::memcpy(buf, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return static_cast<std::int32_t>(n);
}

std::int32_t TStringStream::Write(const void* buf, std::int32_t count) {
  if (count <= 0) return 0;
  // Writing in the middle overwrites; the text after it stays.
  auto end = static_cast<size_t>(FPosition + count);
  if (end > FData.size()) FData.resize(end, '\0');
  std::memcpy(FData.data() + FPosition, buf, static_cast<size_t>(count));
  FPosition += count;
  return count;
}

std::int64_t TStringStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? FPosition : static_cast<std::int64_t>(FData.size());
  std::int64_t pos;
  if (__builtin_add_overflow(base, offset, &pos) || pos < 0) return -1;
  FPosition = std::min<std::int64_t>(pos, static_cast<std::int64_t>(FData.size()));
  return FPosition;
}

void TStringStream::SetSize(std::int64_t size) {
  if (size < 0) throw EStreamError("Invalid stream size");
  FData.resize(static_cast<size_t>(size), '\0');
  if (FPosition > size) FPosition = size;
}

}  // namespace host
