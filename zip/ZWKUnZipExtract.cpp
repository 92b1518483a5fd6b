// The extraction run: selection, target paths, overwrite policy, passwords,
// decoding, CRC and the events; and the single-entry operations over it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "host/rtl/files.h"
#include "host/rtl/safefile.h"
#include "zip/ZWKUnZip.h"
#include "zip/zipcrypt.h"
#include "zip/zipexplode.h"
#include "zip/zipinflate.h"
#include "zip/zipmatch.h"
#include "zip/ziputil.h"

namespace zip {

namespace {

constexpr std::uint32_t kBlock = 16000;

bool IsDrivePart(const AnsiString& c) {
  return c.size() >= 2 && c[1] == ':' && ((c[0] >= 'A' && c[0] <= 'Z') || (c[0] >= 'a' && c[0] <= 'z'));
}

// The folders of an entry path that stay inside the destination: a leading
// drive (of a folder path), empty parts, "." and ".." are dropped, as the
// common unzip tools do. A path already below the destination has no drive:
// its first part is a name, and "a:b.txt" is that name.
std::vector<AnsiString> SafeComponents(const AnsiString& path, bool dropDrive = true) {
  std::vector<AnsiString> parts;
  AnsiString cur;
  bool first = dropDrive;
  auto flush = [&] {
    if (first && IsDrivePart(cur)) cur.erase(0, 2);
    first = false;
    if (!cur.empty() && cur != "." && cur != "..") parts.push_back(cur);
    cur.clear();
  };
  for (char c : path) {
    if (c == '\\' || c == '/')
      flush();
    else
      cur += c;
  }
  flush();
  return parts;
}

// What a compressed size can honestly expand to: a block of the stated size
// is taken only within this bound, so a forged header cannot ask for gigabytes.
bool BelievableSize(const TZipHeaderInfo& e, std::uint64_t available) {
  const std::uint64_t c = std::min<std::uint64_t>(e.compressed_size, available);
  switch (e.compression_method) {
    case 0: return e.uncompressed_size <= c;
    case 8: return e.uncompressed_size <= c * 1032 + 1024;
    default: return e.uncompressed_size <= c * 9000 + 4096;
  }
}

// An entry's name as messages show it, with the archive's own delimiter.
AnsiString Shown(const AnsiString& fullName) {
  AnsiString s = fullName;
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

AnsiString CauseOf(int err) {
  switch (err) {
    case ENOSPC: return "no space left on the device";
    case EDQUOT: return "the disk quota is used up";
    case EROFS: return "the file system is read-only";
    case EACCES:
    case EPERM: return "permission denied";
    case EFBIG: return "the file is too large for the file system";
    default: return err ? AnsiString(std::strerror(err)) : AnsiString("the system gave no reason");
  }
}

// A failed write of an extracted file, with the system's errno: the entry
// is skipped with its cause, where the stream's "Stream write error" ended
// the whole run without saying which entry or why.
struct TWriteFailed {
  int Errno;
};

}  // namespace

bool HasLinkOnTheWay(const AnsiString& base, const AnsiString& relative) {
  // The entry's own names are taken as written below the destination: one
  // spelled in another case is another file, never this one.
  std::string path = host::NativePathBelow(base.empty() ? AnsiString(".") : base, "");
  for (const AnsiString& part : SafeComponents(relative, false)) {
    path += '/';
    path += host::AnsiToUtf8(part);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return true;
  }
  return false;
}

// A set of paths kept as 64-bit hashes in one open-addressed table, at
// most four fifths full: 10 to 20 bytes a path, where a set of the paths
// themselves cost more than all other memory of an extraction of many files. Two different paths
// sharing a hash (odds of 1 in 10^11 for 10,000 files) would only skip an
// entry, with its reason.
class TPathSet {
public:
  bool Contains(const AnsiString& path) const {
    if (FSlots.empty()) return false;
    const std::uint64_t h = Hash(path);
    for (std::size_t i = h & (FSlots.size() - 1);; i = (i + 1) & (FSlots.size() - 1)) {
      if (FSlots[i] == h) return true;
      if (FSlots[i] == 0) return false;
    }
  }
  void Insert(const AnsiString& path) {
    if ((FCount + 1) * 5 > FSlots.size() * 4) Rehash(std::max<std::size_t>(FSlots.size() * 2, 64));
    const std::uint64_t h = Hash(path);
    std::size_t i = h & (FSlots.size() - 1);
    while (FSlots[i] != 0 && FSlots[i] != h) i = (i + 1) & (FSlots.size() - 1);
    if (FSlots[i] == 0) FCount++;
    FSlots[i] = h;
  }
  // Room for n paths made at once: growing by doubling held the old table
  // and the new together, half again the memory of the set at its peak.
  void Reserve(std::size_t n) {
    std::size_t size = 64;
    while (size * 4 < n * 5) size *= 2;
    if (size > FSlots.size()) Rehash(size);
  }


private:
  static std::uint64_t Hash(const AnsiString& path) {
    std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a, then mixed so that the low bits spread
    for (unsigned char c : path) h = (h ^ c) * 0x100000001b3ull;
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    return h ? h : 1;  // 0 marks a free slot
  }
  void Rehash(std::size_t size) {
    std::vector<std::uint64_t> old(size, 0);
    old.swap(FSlots);
    for (std::uint64_t h : old) {
      if (!h) continue;
      std::size_t i = h & (FSlots.size() - 1);
      while (FSlots[i] != 0) i = (i + 1) & (FSlots.size() - 1);
      FSlots[i] = h;
    }
  }
  std::vector<std::uint64_t> FSlots;
  std::size_t FCount = 0;
};

struct TUnzipRun : IDecoderIO {
  explicit TUnzipRun(TZWKUnZip& z) : Z(z), W(*z.FWorking), Buf(new std::uint8_t[kBlock]) {}

  TZWKUnZip& Z;
  TZipHeaderInfo& W;
  std::unique_ptr<std::uint8_t[]> Buf;
  std::uint32_t Left = 0;
  bool Encrypted = false;
  TZipKeys Keys;
  std::uint32_t CrcReg = 0xFFFFFFFF;
  std::uint64_t Written = 0;
  int Selected = 0, Extracted = 0;
  double Total = 0, Done = 0;
  host::TStream* Out = nullptr;
  int OutFd = -1;         // the extracted file, written directly so that a failure keeps its errno
  bool Overflow = false;  // the data decode to more than the entry's stated size
  std::uint8_t* Mem = nullptr;
  std::size_t Room = 0;
  bool Retry = false;
  // Targets written in this run. Names that differ in the archive may read
  // alike here ("日本.txt" and "中文.txt" both as "??.txt" in Windows-1252):
  // a later one must not silently replace an earlier one.
  TPathSet Taken;

  std::size_t ReadInput(std::uint8_t* dst, std::size_t max) override;
  void WriteOutput(const std::uint8_t* p, std::size_t n) override { FlushOutput(p, n); }
  // The caller's block, or the one made for the entry, is decoded into
  // directly; FlushOutput then only checks and counts what landed there.
  std::uint8_t* OutputBlock(std::size_t& size) override {
    size = Z.FDestMode == TZWKUnZip::dmMemory && Mem ? Room : 0;
    return size ? Mem : nullptr;
  }
  void Placed(std::size_t n) override { FlushOutput(Mem, n); }
  void FlushOutput(const std::uint8_t* p, std::size_t n);
  std::uint8_t DecryptTheHeader(const AnsiString& password, host::TStream& s);
  void ReadArchive(std::uint8_t* dst, std::uint32_t n);
  void ExtractOne(int index);
  void Skip(TSkipReason reason, const AnsiString& name, int index) {
    if (Z.OnSkippingFile) Z.OnSkippingFile(&Z, reason, name, index);
    Total -= W.uncompressed_size;
    Selected--;
  }
  AnsiString TargetFolder(std::vector<AnsiString>& parts) const;
  // The destination as a native path, resolved once for the run (and again
  // only when the destination changes): each entry asked for it anew.
  const std::string& NativeBase() {
    if (!BaseKnown || BaseFor != Z.FDestDir) {
      BaseFor = Z.FDestDir;
      Base = host::NativePathBelow(Z.FDestDir.empty() ? AnsiString(".") : Z.FDestDir, "");
      BaseKnown = true;
      BaseThere = false;
    }
    return Base;
  }
  enum TWalk { wkLink, wkFolderMissing, wkFoldersThere };
  TWalk WalkBelow(const AnsiString& relative, std::string& nativeTarget, struct stat& st);
  bool BaseKnown = false;
  bool BaseThere = false;  // the destination was seen or made in this run
  int FreshMode = -1;  // the permission bits a file made by this run gets
  AnsiString BaseFor;
  std::string Base;
  bool Decode();
};

// Reads compressed bytes of the current entry; in a set of parts the rest of
// a short read comes from the following parts, but never beyond the last.
void TUnzipRun::ReadArchive(std::uint8_t* dst, std::uint32_t n) {
  std::int32_t got = std::max(Z.FArchive->Read(dst, static_cast<std::int32_t>(n)), 0);
  while (static_cast<std::uint32_t>(got) < n) {
    if (Z.FMultiMode == mmNone || !Z.OnGetNextDisk || Z.FCurrentDisk + 1 >= Z.FNumDisks)
      throw EFatalUnzipError("Premature end of file reached while reading " + Shown(W.FullName()));
    Z.SwapDisk(Z.FCurrentDisk + 2);
    got += std::max(Z.FArchive->Read(dst + got, static_cast<std::int32_t>(n) - got), 0);
  }
}

std::size_t TUnzipRun::ReadInput(std::uint8_t* dst, std::size_t max) {
  if (Left == 0) return 0;
  Z.ProcessMessages();
  Z.CheckCancel();
  const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>({kBlock, Left, max}));
  ReadArchive(dst, n);
  Left -= n;
  if (Encrypted) Keys.decrypt_buff(dst, n);
  return n;
}

// Output never grows past the entry's stated size (nor past a caller's
// block): the excess ends the decoding and the entry fails its check.
void TUnzipRun::FlushOutput(const std::uint8_t* p, std::size_t n) {
  if (n == 0) return;
  if (Written + n > W.uncompressed_size) {
    Overflow = true;
    throw EBiggerThanUncompressed("File is larger than uncompressed size!");
  }
  if (Z.FDestMode == TZWKUnZip::dmMemory) {
    if (Room < n) throw EBiggerThanUncompressed("File is larger than uncompressed size!");
    if (!Z.FTesting && p != Mem) std::memcpy(Mem, p, n);
    Mem += Z.FTesting ? 0 : n;
    Room -= n;
  } else if (OutFd >= 0) {
    for (std::size_t done = 0; done < n;) {
      const ssize_t w = ::write(OutFd, p + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) throw TWriteFailed{w < 0 ? errno : ENOSPC};
      done += static_cast<std::size_t>(w);
    }
  } else if (Out) {
    Out->WriteBuffer(p, static_cast<std::int32_t>(n));
  }
  CrcReg = Update_CRC_buff(CrcReg, p, n);
  if (!Z.OnFilePercentDone && !Z.OnTotalPercentDone) {
    Written += n;
    Done += static_cast<double>(n);
    return;
  }
  // Progress in the steps of the reader's 16000-byte output blocks.
  for (std::size_t off = 0; off < n; off += kBlock) {
    const std::size_t piece = std::min<std::size_t>(kBlock, n - off);
    Written += piece;
    if (Z.OnFilePercentDone) Z.OnFilePercentDone(&Z, CRate(W.uncompressed_size, static_cast<std::int64_t>(Written)));
    Done += static_cast<double>(piece);
    if (Z.OnTotalPercentDone) Z.OnTotalPercentDone(&Z, CBigRate(Done, Total));
  }
}

// Reads the 12-byte encryption header of the working entry (taking it off
// the compressed size), starts the keys with the password and answers the
// header's last byte decrypted, which must equal the check byte.
std::uint8_t TUnzipRun::DecryptTheHeader(const AnsiString& password, host::TStream& s) {
  (void)s;  // the archive stream, read through the multi-part rule
  std::uint8_t hdr[12];
  ReadArchive(hdr, 12);
  Left -= 12;
  W.compressed_size -= 12;
  Keys.Init_Keys(password);
  Keys.decrypt_buff(hdr, 12);
  return hdr[11];
}

namespace {

bool DecodableMethod(int m) { return (m >= 0 && m <= 6) || m == 8; }

}  // namespace

// Each name of the path below the destination, as written, is looked at
// once with lstat: a link anywhere refuses the entry; a folder missing (or
// something else where a folder belongs) is for the caller to make, which
// says why it cannot. What stands at the target itself is left in st, its
// mode a folder's when nothing does, as stat would have said of a path
// without links.
TUnzipRun::TWalk TUnzipRun::WalkBelow(const AnsiString& relative, std::string& nativeTarget, struct stat& st) {
  const std::string& base = NativeBase();
  std::string path = base;
  const std::vector<AnsiString> names = SafeComponents(relative, false);
  TWalk walk = wkFoldersThere;
  bool there = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    path += '/';
    path += host::AnsiToUtf8(names[i]);
    if (!there) continue;
    if (::lstat(path.c_str(), &st) != 0) {
      there = false;
      if (i + 1 < names.size() || !BaseThere) walk = wkFolderMissing;
      continue;
    }
    BaseThere = true;
    if (S_ISLNK(st.st_mode)) return wkLink;
    if (i + 1 < names.size() && !S_ISDIR(st.st_mode)) {
      there = false;
      walk = wkFolderMissing;
    }
  }
  if (names.empty() && !BaseThere) walk = wkFolderMissing;
  if (!there || names.empty()) st.st_mode = S_IFDIR;
  // The target's path is the entry's names joined as written, which the
  // walk built unless the name held parts it dropped ("." or empty ones):
  // then the target is looked at again where it really is.
  std::string rel = host::AnsiToUtf8(relative);
  for (char& c : rel)
    if (c == '\\') c = '/';
  const std::size_t skip = rel.find_first_not_of('/');
  nativeTarget = skip == std::string::npos ? base : (base.empty() || base.back() == '/' ? base : base + "/") + rel.substr(skip);
  if (nativeTarget != path && ::stat(nativeTarget.c_str(), &st) != 0) st.st_mode = S_IFDIR;
  return walk;
}

AnsiString TUnzipRun::TargetFolder(std::vector<AnsiString>& parts) const {
  AnsiString folder;
  if (Z.RecreateDirs && !W.directory.empty()) {
    folder = W.directory;
    AnsiString root = Z.FRootDir;
    for (char& c : root)
      if (c == '/') c = '\\';
    if (!root.empty() && folder.size() >= root.size() && host::AnsiCompareText(folder.substr(0, root.size()), root) == 0)
      folder.erase(0, root.size());
  }
  parts = SafeComponents(folder);
  // An empty destination is the current folder, never the root.
  AnsiString result = Z.FDestDir.empty() ? AnsiString() : Z.FDestDir + "/";
  for (const AnsiString& p : parts) result += p + "/";
  return result;
}

bool TUnzipRun::Decode() {
  switch (W.compression_method) {
    case 0:
      while (Left) {
        const std::size_t n = ReadInput(Buf.get(), kBlock);
        WriteOutput(Buf.get(), n);
      }
      return true;
    case 1:
      return UnShrink(*this) == oeOk;
    case 2:
    case 3:
    case 4:
    case 5:
      return UnReduce(*this, W.compression_method - 1, W.uncompressed_size) == oeOk;
    case 6:
      return Explode(*this, W.general_purpose_bit_flag, W.uncompressed_size) == oeOk;
    case 8:
      return Z.FInflater->Inflate(*this) == ieOk;
    default:  // refused before decoding starts
      return false;
  }
}

void TUnzipRun::ExtractOne(int index) {
  Retry = false;
  Overflow = false;
  Z.FFailureCause.clear();
  Z.LoadEntry(index, W);
  const bool isFolder = W.filename.empty();
  std::uint32_t localExtra = 0;
  if (!isFolder) {
    if (Z.FMultiMode != mmNone && W.disk_number_start != Z.FCurrentDisk) Z.SwapDisk(W.disk_number_start + 1);
    Z.FArchive->Seek(W.relative_offset, host::soBeginning);
    std::uint8_t h[LOCAL_HEADER_SIZE];
    if (Z.FArchive->Read(h, LOCAL_HEADER_SIZE) != LOCAL_HEADER_SIZE || GetU32(h) != LOCAL_FILE_HEADER_SIGNATURE) {
      Skip(srFileOpenError, W.FullName(), index);  // no local header where the directory says
      return;
    }
    localExtra = std::uint32_t(GetU16(h + 26)) + GetU16(h + 28);
    // The check before the run counted the shortest local header; this one
    // knows its real length, so no two entries' data ever share a byte.
    const std::int64_t end = std::int64_t(W.relative_offset) + LOCAL_HEADER_SIZE + localExtra + W.compressed_size;
    if (W.compressed_size != 0xFFFFFFFF && end > Z.DataLimit(W))
      throw EBadZipFile("The data of " + Shown(W.FullName()) +
                        " run into the next entry or the central directory (a zip bomb or a damaged archive): "
                        "extraction stopped");
  }
  const bool toFile = Z.FDestMode == TZWKUnZip::dmFile;
  AnsiString target;
  std::vector<AnsiString> parts;
  if (toFile) {
    const AnsiString folder = TargetFolder(parts);
    if (isFolder) {
      if (Z.RecreateDirs && Z.OnStartUnZip) {
        AnsiString name = folder;
        bool skip = false;
        Z.OnStartUnZip(&Z, index, name, skip);
      }
      return;
    }
    target = folder + W.filename;
  } else if (isFolder) {
    return;
  }
  const AnsiString built = target;
  bool skip = false;
  if (Z.OnStartUnZip) Z.OnStartUnZip(&Z, index, target, skip);
  if (skip) return;
  // What the reader cannot decode is said as such, before anything is made
  // (these were once reported as bad CRCs, bad passwords or a truncated
  // archive). AES entries carry method 99; strong encryption is flag bit 6.
  if (W.compression_method == 99 || (W.general_purpose_bit_flag & 0x40)) {
    Skip(srUnsupportedEncryption, W.FullName(), index);
    return;
  }
  if (!DecodableMethod(W.compression_method)) {
    Z.Box("Unknown Compression Method", "Zip Error", zbOk);
    Skip(srUnknownMethod, W.FullName(), index);
    return;
  }
  if (W.compressed_size == 0xFFFFFFFF || W.uncompressed_size == 0xFFFFFFFF || W.relative_offset == 0xFFFFFFFF) {
    Skip(srTooLarge, W.FullName(), index);
    return;
  }
  if (toFile && !Z.FTesting && Taken.Contains(target)) {
    Skip(srNameTaken, W.FullName(), index);
    return;
  }
  // Where the file goes: below the destination by the entry's names as
  // written (two entries that differ only in case are two files), or, for a
  // target the event chose, into that folder under the name as written.
  std::string nativeTarget;
  // What stands at the target, when the walk below looked at it already.
  bool looked = false;
  struct stat existing {};
  if (toFile && !Z.FTesting) {
    if (target == built) {
      AnsiString rel;
      for (const AnsiString& p : parts) rel += p + "/";
      if (W.filename == "." || W.filename == "..") {
        Skip(srCreateError, target, index);
        return;
      }
      const TWalk walk = WalkBelow(rel + W.filename, nativeTarget, existing);
      if (walk == wkLink) {
        Skip(srCreateError, target, index);
        return;
      }
      looked = true;
      const std::string dir = nativeTarget.substr(0, nativeTarget.rfind('/'));
      errno = 0;
      if (walk == wkFolderMissing && !(BaseThere = host::ForceDirectoriesNative(dir))) {
        Z.FFailureCause = "its folder cannot be made: " + CauseOf(errno);
        Skip(srCreateError, target, index);
        return;
      }
    } else {
      const AnsiString dir = host::ExtractFileDir(target);
      errno = 0;
      if (!dir.empty() && !host::DirectoryExists(dir) && !host::ForceDirectories(dir)) {
        Z.FFailureCause = "its folder cannot be made: " + CauseOf(errno);
        Skip(srCreateError, target, index);
        return;
      }
      nativeTarget = host::NativeTargetPath(target);
    }
  }
  Z.FArchive->Seek(std::int64_t(W.relative_offset) + LOCAL_HEADER_SIZE + localExtra, host::soBeginning);
  Left = W.compressed_size;
  Encrypted = W.IsEncrypted();
  if (Encrypted) {
    if (W.compressed_size < 12) {  // too short to hold its own encryption header
      Skip(srFileOpenError, W.FullName(), index);
      return;
    }
    // The check byte: the high byte of the time when the CRC was not known
    // while writing (data descriptor), else the high byte of the CRC.
    const std::uint8_t check = W.HasDescriptor() ? static_cast<std::uint8_t>(W.last_mod_file_date_time >> 8)
                                                 : static_cast<std::uint8_t>(W.crc32 >> 24);
    const std::int64_t headerAt = Z.FArchive->GetPosition();
    const int headerDisk = Z.FCurrentDisk;
    while (DecryptTheHeader(Z.Password, *Z.FArchive) != check) {
      AnsiString pw = Z.Password;
      if (Z.OnBadPassword) Z.OnBadPassword(&Z, index, pw);
      if (!Z.OnBadPassword || pw == Z.Password) {
        // No password at all is not a wrong one: say which it was.
        Skip(Z.Password.empty() ? srNoPassword : srBadPassword, W.FullName(), index);
        return;
      }
      Z.Password = pw;
      // Back to the header, which may have run onto the next part.
      if (Z.FCurrentDisk != headerDisk) Z.SwapDisk(headerDisk + 1);
      Z.FArchive->Seek(headerAt, host::soBeginning);
      Left += 12;
      W.compressed_size += 12;
    }
  }
  std::unique_ptr<std::uint8_t[]> owned;
  // The decoded bytes go to a new file beside the target, which replaces the
  // target only once its CRC is right: a failed entry leaves the old file.
  host::TAtomicFile temp;
  Out = nullptr;
  OutFd = -1;
  Mem = nullptr;
  Room = 0;
  if (Z.FDestMode == TZWKUnZip::dmStream) {
    Out = Z.FDestStream;
  } else if (Z.FDestMode == TZWKUnZip::dmMemory) {
    Room = W.uncompressed_size;
    if (!Z.FTesting) {
      if (*Z.FDestBuffer) {
        Mem = *Z.FDestBuffer;
        Room = std::min<std::size_t>(Z.FDestBufferSize, W.uncompressed_size);
      } else {
        // What the archive holds after the data start bounds the compressed size too.
        const std::int64_t here = Z.FArchive->GetPosition(), size = Z.FArchive->GetSize();
        const std::uint64_t available = static_cast<std::uint64_t>(std::max<std::int64_t>(size - here, 0)) * Z.FNumDisks;
        if (BelievableSize(W, available)) owned.reset(new (std::nothrow) std::uint8_t[std::max<std::uint32_t>(W.uncompressed_size, 1)]);
        if (!owned) {
          Skip(srCreateError, W.FullName(), index);
          return;
        }
        Mem = owned.get();
      }
    }
  } else if (!Z.FTesting) {
    if (!looked && ::stat(nativeTarget.c_str(), &existing) != 0) existing.st_mode = S_IFDIR;
    const bool exists = !S_ISDIR(existing.st_mode);
    if (exists && Z.OverwriteMode != Always) {
      bool replace = false;
      switch (Z.OverwriteMode) {
        case ifNewer:
        case ifOlder: {
          host::TDateTime entryTime = 0;
          DosToDateTime(W.last_mod_file_date_time, entryTime);
          const host::TDateTime fileTime = host::FileDateToDateTime(host::FileAge(target));
          replace = Z.OverwriteMode == ifNewer ? entryTime > fileTime : entryTime < fileTime;
          break;
        }
        case Prompt:
          if (Z.OnPromptForOverwrite)
            Z.OnPromptForOverwrite(&Z, replace, index, target);
          else
            replace = Z.Box("Replace existing file " + W.filename + "?", "File Exists Alert", zbYesNo) == zaYes;
          break;
        default: break;
      }
      if (!replace) {
        Skip(srNoOverwrite, target, index);
        return;
      }
    }
    const bool readOnly = exists && !(existing.st_mode & S_IWUSR);
    if (readOnly && !Z.ReplaceReadOnly) {
      Z.FFailureCause = "cannot be replaced: the file there is read-only";
      Skip(srCreateError, target, index);
      return;
    }
    if (const int err = temp.Open(nativeTarget, 0666, true, false)) {
      Z.FFailureCause = "cannot be created: " + CauseOf(err);
      Skip(srCreateError, target, index);
      return;
    }
    OutFd = temp.Fd();
  }

  CrcReg = 0xFFFFFFFF;
  Written = 0;
  bool finished = false;
  try {
    finished = Decode();
  } catch (const EBiggerThanUncompressed&) {
    finished = false;
  } catch (const TWriteFailed& f) {
    // The partial file goes; the next entries are still tried: on a full
    // disk a smaller one may fit, and each that fails is named with why.
    OutFd = -1;
    temp.Discard();
    Z.FFailureCause = "cannot be written: " + CauseOf(f.Errno);
    Skip(srCreateError, target, index);
    return;
  }
  OutFd = -1;
  const std::uint32_t crc = ~CrcReg;
  const bool good = finished && crc == W.crc32 && Written == W.uncompressed_size;
  if (temp.Fd() >= 0) {
    if (good) {
      host::FileSetDate(temp.Fd(), static_cast<int>(W.last_mod_file_date_time));
      if (Z.RetainAttributes) {
        const int keep = host::faReadOnly | host::faHidden | host::faSysFile | host::faArchive;
        const int attr = static_cast<int>(W.external_file_attributes) & keep;
        // A new file its owner may write needs no change for an entry that
        // is not read-only: what new files get is asked once a run.
        if (FreshMode < 0) {
          struct stat st {};
          FreshMode = ::fstat(temp.Fd(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : 0;
        }
        if ((attr & host::faReadOnly) || !(FreshMode & S_IWUSR)) host::FileSetAttr(temp.Fd(), attr);
      }
      if (const int err = temp.Commit(false)) {
        Z.FFailureCause = "cannot be put in place: " + CauseOf(err);
        Skip(srCreateError, target, index);
        return;
      }
    } else {
      temp.Discard();
    }
  }
  if (owned && finished) {
    *Z.FDestBuffer = owned.release();
    Z.FDestBufferSize = W.uncompressed_size;  // what the block holds, should anything follow
  }
  if (good) {
    if (toFile && !Z.FTesting) Taken.Insert(target);
    if (Z.OnEndUnZip) Z.OnEndUnZip(&Z, index, target);
    Extracted++;
    return;
  }
  // The data are whole and right (the CRC says so) but not as long as the
  // archive states: that was once reported as a bad CRC, which it is not.
  if (finished && crc == W.crc32) {
    Z.FFailureCause = host::Format("decoded to %d bytes with the right CRC; the archive states %d",
                                   {static_cast<std::int64_t>(Written), static_cast<std::int64_t>(W.uncompressed_size)});
    if (Z.OnSkippingFile) Z.OnSkippingFile(&Z, srWrongSize, W.FullName(), index);
    Selected--;
    return;
  }
  if (Overflow)
    Z.FFailureCause = host::Format("its data decode to more than the %d bytes the archive states",
                                   {static_cast<std::int64_t>(W.uncompressed_size)});
  if (Encrypted) {
    if (Z.OnBadPassword) {
      AnsiString pw = Z.Password;
      Z.OnBadPassword(&Z, index, pw);
      if (pw != Z.Password) {
        Z.Password = pw;
        Retry = true;
      }
    }
    if (!Retry && Z.OnSkippingFile) Z.OnSkippingFile(&Z, srBadPassword, W.FullName(), index);
  } else if (Z.OnBadCRC) {
    Z.OnBadCRC(&Z, crc, W.crc32, index);
  }
  if (!Retry) Selected--;
}

namespace {

// Where a local header or the central directory starts: disk and offset in
// one number that sorts in archive order.
std::uint64_t SpanKey(std::uint32_t disk, std::uint32_t offset) { return (std::uint64_t(disk) << 32) | offset; }

std::int64_t SpanEnd(const TZipHeaderInfo& e) {
  // A size left to a zip64 field is skipped with its reason, never read.
  const std::int64_t data = e.compressed_size == 0xFFFFFFFF ? 0 : e.compressed_size;
  return std::int64_t(e.relative_offset) + LOCAL_HEADER_SIZE + data;
}

}  // namespace

// Entries whose data share bytes of the archive with another's, or with
// the central directory, are how a small archive writes far more than it
// holds (250 entries over one compressed kernel: 28 KB writing 1 GB). Such
// an archive is refused before anything is written. Each entry is taken
// from its local header on, at least 30 bytes, to the end of its data, and
// must end before the next place anything starts. Only those places are
// kept (8 bytes an entry, sorted), for the exact check once an entry's
// local header has been read.
void TZWKUnZip::CheckSpans() {
  if (FSpansChecked || (!FMaster && !FIsLean)) return;
  // Each entry's place and end, from the master in archive order: a lean
  // one keeps what this needs; a name is read only for the message.
  const int count = FIsLean ? static_cast<int>(FLean.size()) : FMaster->Count();
  auto keyOf = [this](int i) {
    if (FIsLean) return SpanKey(FLean[static_cast<std::size_t>(i)].Disk, FLean[static_cast<std::size_t>(i)].Local);
    return SpanKey(FMaster->Entry(i)->disk_number_start, FMaster->Entry(i)->relative_offset);
  };
  auto endOf = [this](int i) {
    if (!FIsLean) return SpanEnd(*FMaster->Entry(i));
    const TLeanEntry& l = FLean[static_cast<std::size_t>(i)];
    return std::int64_t(l.Local) + LOCAL_HEADER_SIZE + (l.Packed == 0xFFFFFFFF ? 0 : l.Packed);
  };
  auto nameOf = [this](int i) {
    if (!FIsLean) return Shown(FMaster->Entry(i)->FullName());
    TZipHeaderInfo e;
    ReadLeanEntry(i, e);
    return Shown(e.FullName());
  };
  std::vector<std::uint64_t>& starts = FSpanStarts;
  starts.clear();
  starts.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < count; i++) starts.push_back(keyOf(i));
  // After a rebuild the directory's place is only where the scan stopped.
  const bool directory = !FRebuilt && FEndCentral->size_central_dir > 0;
  const std::uint64_t cd = SpanKey(FEndCentral->start_central_dir, FEndCentral->offset_central_dir);
  if (directory) starts.push_back(cd);
  std::sort(starts.begin(), starts.end());
  auto nameAt = [&](std::uint64_t key, int besides) {
    for (int i = 0; i < count; i++)
      if (i != besides && keyOf(i) == key) return nameOf(i);
    return AnsiString("the central directory");
  };
  auto refuse = [&](const AnsiString& a, const AnsiString& b) {
    starts.clear();
    throw EBadZipFile("Overlapping entries (a zip bomb or a damaged archive): " + a + " and " + b +
                      " share bytes of the archive; nothing was extracted");
  };
  // What starts after a place on its disk: from there on the span must have ended.
  auto overlaps = [&](std::uint64_t key, std::int64_t end, std::uint64_t& next) {
    const auto it = std::upper_bound(starts.begin(), starts.end(), key);
    if (it != starts.begin() + 1 && *(it - 2) == key) {  // another span starts at the same place
      next = key;
      return true;
    }
    next = it == starts.end() ? 0 : *it;
    return it != starts.end() && (*it >> 32) == (key >> 32) && std::int64_t(*it & 0xFFFFFFFF) < end;
  };
  std::uint64_t next = 0;
  for (int i = 0; i < count; i++)
    if (overlaps(keyOf(i), endOf(i), next)) refuse(nameOf(i), nameAt(next, i));
  if (directory && overlaps(cd, std::int64_t(FEndCentral->offset_central_dir) + FEndCentral->size_central_dir, next))
    refuse("the central directory", nameAt(next, -1));
  FSpansChecked = true;
}

// Where the data of an entry must have ended: the next local header or
// the central directory on its disk.
std::int64_t TZWKUnZip::DataLimit(const TZipHeaderInfo& e) const {
  const auto it = std::upper_bound(FSpanStarts.begin(), FSpanStarts.end(), SpanKey(e.disk_number_start, e.relative_offset));
  return it != FSpanStarts.end() && (*it >> 32) == e.disk_number_start ? std::int64_t(*it & 0xFFFFFFFF) : INT64_MAX;
}

int TZWKUnZip::UnZipFiles() {
  if (!FInflater) FInflater = std::make_unique<TInflater>();
  TUnzipRun run(*this);
  try {
    CheckSpans();
  } catch (...) {
    if (OnUnZipComplete) OnUnZipComplete(this, 0);
    throw;
  }
  // A set of parts makes its destination only once it can be read (the
  // folder of each target is made before writing it): a set whose first
  // part is missing left an empty folder behind.
  if (FDestMode == dmFile && !FTesting && !FDestDir.empty() && !host::DirectoryExists(FDestDir) &&
      FMultiMode == mmNone)
    host::ForceDirectories(FDestDir);
  // A SortMode set since the last reading takes effect here.
  if ((FSortedView ? FSortedView->SortMode : ByNone) != SortMode) Sort(SortMode);
  const TZipSortMode saved = SortMode;
  const bool resort = FEndCentral->this_disk != 0 && SortMode != ByNone;
  if (resort) Sort(ByNone);
  auto finish = [&] {
    if (resort) Sort(saved);
    if (OnUnZipComplete) OnUnZipComplete(this, run.Extracted);
  };
  try {
    const int count = Count();
    run.Selected = count;
    const bool all = DoAll && !FExactName && FOnlyIndex < 0;
    // A single entry by name is one entry, even where several carry the
    // name: the one spelled as asked, else the first equal but for case.
    int only = FOnlyIndex;
    if (only < 0 && FExactName && FFilesList->Count() > 0) {
      AnsiString line = FFilesList->Get(0);
      for (char& c : line)
        if (c == '/') c = '\\';
      for (int i = 0; i < count && only < 0; i++) {
        LoadEntry(i, run.W);
        if (run.W.FullName() == line) only = i;
      }
      for (int i = 0; i < count && only < 0; i++) {
        LoadEntry(i, run.W);
        if (host::CompareText(run.W.FullName(), line) == 0) only = i;
      }
    }
    // Each entry is looked at through the working entry, which the run
    // fills again for each it extracts.
    TZipHeaderInfo& e = run.W;
    for (int i = 0; i < count; i++) {
      LoadEntry(i, e);
      bool selected = all;
      if (FOnlyIndex >= 0 || FExactName) {
        selected = i == only;
      } else if (!e.filename.empty() || RecreateDirs) {
        const AnsiString full = e.FullName();
        for (int k = 0; k < FFilesList->Count() && !selected; k++)
          selected = IsMatch(host::LowerCase(FFilesList->Get(k)), host::LowerCase(full));
      } else {
        selected = false;
      }
      SetSelected(i, selected);
      if (selected)
        run.Total += e.uncompressed_size;
      else
        run.Selected--;
    }
    // A set of parts is tried on the first part an entry needs before
    // anything happens, so that a set that cannot be read changes nothing.
    if (FMultiMode != mmNone && FDestMode == dmFile && !FTesting) {
      int first = -1;
      for (int i = 0; i < count; i++) {
        LoadEntry(i, e);
        if ((all || e.Selected) && !e.filename.empty() && (first < 0 || e.disk_number_start < first))
          first = e.disk_number_start;
      }
      if (first >= 0 && first != FCurrentDisk) SwapDisk(first + 1);
    }
    if (FDestMode == dmFile && !FTesting) run.Taken.Reserve(static_cast<std::size_t>(std::max(run.Selected, 0)));
    bool stop = false;
    if (OnStartUnZipInfo) OnStartUnZipInfo(this, run.Selected, run.Total, stop);
    if (run.Selected > 0 && !stop) {
      for (int i = 0; i < count; i++) {
        if (!all && !IsSelected(i)) continue;
        do run.ExtractOne(i);
        while (run.Retry);
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return run.Extracted;
}

int TZWKUnZip::UnZip() {
  FCancel = false;
  if (FDestDir == "?") return 0;
  int n = 0;
  try {
    FLeanWanted = true;
    try {
      OpenZip();
    } catch (...) {
      FLeanWanted = false;
      throw;
    }
    FLeanWanted = false;
    n = UnZipFiles();
  } catch (...) {
    CloseZip();
    FCancel = false;
    throw;
  }
  CloseZip();
  FCancel = false;
  return n;
}

namespace {

struct TRestore {
  std::function<void()> Fn;
  ~TRestore() { Fn(); }
};

}  // namespace

int TZWKUnZip::UnZipToStream(host::TStream& stream, const AnsiString& entryName) {
  const AnsiString lines = FFilesList->GetText();
  FDestMode = dmStream;
  FDestStream = &stream;
  FExactName = true;
  FCancel = false;
  TRestore back{[&] {
    FDestMode = dmFile;
    FDestStream = nullptr;
    FExactName = false;
    FFilesList->SetText(lines);
    CloseZip();
    FCancel = false;
  }};
  OpenZip();
  FFilesList->Clear();
  FFilesList->Add(entryName);
  return UnZipFiles();
}

int TZWKUnZip::UnZipToBuffer(std::uint8_t*& buffer, const AnsiString& entryName, std::size_t bufferSize) {
  const AnsiString lines = FFilesList->GetText();
  FDestMode = dmMemory;
  FDestBuffer = &buffer;
  FDestBufferSize = bufferSize;
  if (FOnlyIndex < 0) FExactName = true;
  FCancel = false;
  TRestore back{[&] {
    FDestMode = dmFile;
    FDestBuffer = nullptr;
    FExactName = false;
    FFilesList->SetText(lines);
    CloseZip();
    FCancel = false;
  }};
  OpenZip();
  FFilesList->Clear();
  FFilesList->Add(entryName);
  return UnZipFiles();
}

// Tests the entry at this index itself, not whichever entry shares its name.
bool TZWKUnZip::FileIsOK(int index) {
  TZipHeaderInfo& e = Entry(index);
  if (e.FileIsOK) return e.FileIsOK == 1;
  e.FileIsOK = 2;
  const bool recreate = RecreateDirs;
  const AnsiString dest = FDestDir;
  FTesting = true;
  RecreateDirs = true;
  FDestDir.clear();
  FOnlyIndex = index;
  TRestore back{[&] {
    FTesting = false;
    RecreateDirs = recreate;
    FDestDir = dest;
    FOnlyIndex = -1;
  }};
  std::uint8_t placeholder = 0;
  std::uint8_t* p = &placeholder;
  const AnsiString name = e.FullName();
  if (UnZipToBuffer(p, name, 0) == 1) {
    Entry(index).FileIsOK = 1;
    return true;
  }
  return false;
}

AnsiString TZWKUnZip::CompressMethodStr(int index) const {
  static const char* const comp_method[9] = {"STOR", "SHR", "RED1", "RED2", "RED3", "RED4", "IMP", "TOK", "DEF"};
  const int m = Look(index).compression_method;
  return m < 9 ? AnsiString(comp_method[m]) : host::IntToStr(m);
}

host::TDateTime TZWKUnZip::DateTime(int index) const {
  host::TDateTime d = 0;
  if (!DosToDateTime(Look(index).last_mod_file_date_time, d)) d = host::Now();
  return d;
}

AnsiString TZWKUnZip::FileComment(int index) {
  if (!Look(index).HasComment()) return {};
  TZipHeaderInfo& e = Entry(index);
  if (!e.HasComment()) return {};
  if (e.filecomment) return *e.filecomment;
  std::optional<AnsiString> text;
  try {
    OpenZip();
    TZipHeaderInfo& fresh = Entry(index);
    text = fresh.Getfilecomment(*FArchive);
    fresh.filecomment = text;
  } catch (...) {
    CloseZip();
    throw;
  }
  CloseZip();
  return text.value_or(AnsiString());
}

void TZWKUnZip::SetFileComment(int index, const AnsiString& text) {
  TZipHeaderInfo& e = Entry(index);
  const bool same = e.HasComment() ? (e.filecomment && *e.filecomment == text) : text.empty();
  if (same) return;
  e.SetNewFileComment(text);
  FEndCentral->Modified = true;
}

AnsiString TZWKUnZip::ZipComment() {
  if (!FEndCentral->ZipHasComment()) return {};
  if (FEndCentral->ZipComment) return *FEndCentral->ZipComment;
  try {
    OpenZip();
    FEndCentral->ZipComment = FEndCentral->GetZipComment(*FArchive);
  } catch (...) {
    CloseZip();
    throw;
  }
  CloseZip();
  return FEndCentral->ZipComment.value_or(AnsiString());
}

void TZWKUnZip::SetZipComment(const AnsiString& text) {
  const bool same = FEndCentral->ZipHasComment() ? (FEndCentral->ZipComment && *FEndCentral->ZipComment == text)
                                                  : text.empty();
  if (same) return;
  FEndCentral->SetNewZipComment(text);
  FEndCentral->Modified = true;
}

std::int64_t TZWKUnZip::ZipSize() {
  if (FZipName.empty() && !FCallerStream) return 0;
  const bool wasOpen = FArchive != nullptr;
  if (!wasOpen) OpenArchiveFile();
  const std::int64_t size = FArchive->GetSize();
  if (!wasOpen) CloseZip();
  return size;
}

void TZWKUnZip::FillList(host::TStrings& list) {
  list.Clear();
  TZipHeaderInfo e;
  for (int i = 0; i < Count(); i++) {
    LoadEntry(i, e);
    host::TDateTime dt = 0;
    if (!DosToDateTime(e.last_mod_file_date_time, dt)) dt = host::Now();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    host::DecodeDate(dt, y, mo, d);
    host::DecodeTime(dt, h, mi, s, ms);
    const AnsiString date = host::Format("%2.2d/%2.2d/%2.2d", {mo, d, y % 100});
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    const AnsiString time = host::Format("%2.2d:%2.2d%s", {h12, mi, h < 12 ? "am" : "pm"});
    AnsiString line = e.filename + (e.IsEncrypted() ? "#" : "") + (e.HasComment() ? "@" : "") + "\t" +
                      host::Format("%8s", {date}) + "\t" + host::Format("%7s", {time}) + "\t" +
                      host::Format("%8d", {static_cast<std::int64_t>(e.uncompressed_size)}) + "\t" +
                      host::Format("%8d", {static_cast<std::int64_t>(e.compressed_size)}) + "\t" +
                      host::Format("%3d%s", {CRate(e.uncompressed_size, e.compressed_size), "%"}) + "\t" +
                      CompressMethodStr(i) + "\t" + e.directory;
    list.Add(host::LowerCase(line));
  }
}

}  // namespace zip
