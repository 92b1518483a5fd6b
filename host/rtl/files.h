// Files and folders. Paths are AnsiString (1252) with '/' or '\' as the
// delimiter. A path that must exist already (a folder the user chose, a file
// to read, a document inside an extracted book) is resolved component by
// component: the exact name first; where it does not exist, the one entry of
// the folder equal to it ignoring case, as the system expects of its file
// system. Two or more such entries raise EAmbiguousPath rather than choose.
// The name of a file or folder being made (create, copy or rename target,
// CreateDir) is taken exactly as written; only the folder it goes into is
// resolved.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/rtl/strings.h"
#include "host/rtl/sysutils.h"
#include "host/rtl/wintypes.h"

namespace host {

// A path that could mean more than one entry because case is ignored.
// Folder is the folder (as the system names it) that holds the candidates,
// Name the component asked for. Raised by every routine that resolves an
// existing path; a caller that must go on reports it, never skips it.
class EAmbiguousPath : public Exception {
public:
  EAmbiguousPath(AnsiString folder, AnsiString name);
  AnsiString Folder;
  AnsiString Name;
};

// The native (UTF-8, '/'-delimited) path of an existing entry, resolved
// ignoring case component by component where the exact name is missing.
// Components that match nothing are kept as written.
std::string NativePath(std::string_view path);
// The same, raising EAmbiguousPath also where the exact name exists but
// another entry of its folder equals it ignoring case: for a path the system
// has upper-cased (a folder the user chose), whose exact spelling proves
// nothing about which entry was meant.
std::string NativePathUnambiguous(std::string_view path);
// The native path of an entry about to be made: the folder resolved as
// NativePath does, the last name exactly as written.
std::string NativeTargetPath(std::string_view path);
// base resolved as an existing folder, relative appended exactly as written
// ('\' read as '/'): for names that come from data (an archive's entries)
// and must never be matched to another spelling.
std::string NativePathBelow(std::string_view base, std::string_view relative);
// A native name as the system sees it: 1252, '?' for what 1252 cannot show.
AnsiString AnsiFromNative(std::string_view native);

// A folder entry as the disk lists it. Its name is a name, never a path: it
// is joined to its folder's native path as it stands and never parsed again,
// so a '\', ':' or '?' in it is never taken for a delimiter or a pattern.
struct TNativeEntry {
  std::string Name;   // the native bytes
  AnsiString Shown;   // as the system shows it: 1252, '?' for what 1252 lacks
  struct stat St {};  // lstat: a link is a link
};
// Lists a native folder in the order FindFirstFileA hands names out, "." and
// ".." left out. False when the folder cannot be read.
bool ListFolderNative(const std::string& nativeDir, std::vector<TNativeEntry>& out);
// True when a name can travel through the system's paths and come back as
// itself: its 1252 form turns back into exactly these bytes, and it holds no
// '\' (a delimiter there) and no control character (which would split a log
// line or a stored list). A name that fails names nothing the system can
// point at, so nothing may be done to it in the system's name.
bool NameFitsThePathModel(std::string_view native);

// A path as its user reads it and as the disk names it, resolved once. The
// shown spelling is for logs and comparisons; every file call takes Native,
// so no crossing resolves it again. A path made from a listed entry appends
// the entry's native name as it stands.
class TFilePath {
public:
  TFilePath() = default;
  // shown resolved as an existing path (NativePathUnambiguous: raises
  // EAmbiguousPath where the spelling could mean two entries).
  static TFilePath Resolve(const AnsiString& shown);
  // A folder below this one (shown with a trailing '/'), or a file in it.
  TFilePath Folder(const TNativeEntry& entry) const;
  TFilePath File(const TNativeEntry& entry) const;
  const AnsiString& Shown() const { return FShown; }
  // No trailing '/', but for the root.
  const std::string& Native() const { return FNative; }

private:
  TFilePath(AnsiString shown, std::string native) : FShown(std::move(shown)), FNative(std::move(native)) {}
  std::string Join(const std::string& name) const;
  AnsiString FShown;
  std::string FNative;
};

// Attribute bits, as the platform numbers them.
inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faSysFile = 0x04;
inline constexpr int faVolumeID = 0x08;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;
inline constexpr int faSymLink = 0x40;
inline constexpr int faAnyFile = 0x3F;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;  // a symbolic link
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

bool FileExists(std::string_view path);        // a file, or a link to one; not a folder
bool DirectoryExists(std::string_view path);   // a real folder, not a link to one
bool IsSymbolicLink(std::string_view path);
// Makes sure the folder exists: an existing folder (of any spelling, as a
// resolved path) is enough; the missing rest is made as written.
bool ForceDirectories(std::string_view path);
// The same for a native path taken exactly as written.
bool ForceDirectoriesNative(const std::string& native);
bool CreateDir(std::string_view path);
bool DeleteFile(std::string_view path);        // a link is removed, never its target
bool RemoveDir(std::string_view path);         // empty folders only
bool RenameFile(std::string_view from, std::string_view to);
std::int64_t FileSize(std::string_view path);  // -1 when absent
AnsiString GetCurrentDir();

// File times as the platform's DOS date-time (date in the high word).
int FileAge(std::string_view path);            // -1 when absent
bool FileSetDate(std::string_view path, int dosTime);
TDateTime FileDateToDateTime(int dosTime);
int DateTimeToFileDate(TDateTime d);
int FileGetAttr(std::string_view path);        // fa* bits, -1 when absent
int FileSetAttr(std::string_view path, int attr);  // 0 on success, else an error code
// The same for an open file, which may have no usable name yet.
bool FileSetDate(int handle, int dosTime);
int FileSetAttr(int handle, int attr);

DWORD GetFileAttributesA(const char* path);
BOOL SetFileAttributesA(const char* path, DWORD attr);

// FindFirst/FindNext: the name part of path is a wildcard pattern matched the
// platform's way ('*', '?', case-insensitive, "*.*" matches every name).
// Names come in the order the platform's file system keeps them: by their
// upper-cased UTF-16 form, code unit by code unit, not in the raw order of
// the folder (which differs between file systems and runs).
// Entries whose attributes are not in attr are skipped (except the plain
// ones: archive and read-only files always qualify).
struct TSearchRec {
  int Time = 0;                 // DOS date-time
  std::int64_t Size = 0;
  int Attr = 0;
  AnsiString Name;
  int ExcludeAttr = 0;
  void* FindHandle = nullptr;
};
int FindFirst(std::string_view path, int attr, TSearchRec& rec);  // 0 when found
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

struct FILETIME {
  DWORD dwLowDateTime = 0, dwHighDateTime = 0;
};
struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime, ftLastAccessTime, ftLastWriteTime;
  DWORD nFileSizeHigh = 0, nFileSizeLow = 0;
  char cFileName[260] = {};
  char cAlternateFileName[14] = {};
};
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE h, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE h);
// Wildcard match of one name, the way FindFirstFileA does it.
bool MatchesFileMask(std::string_view name, std::string_view mask);

// Last errors a caller tells apart: no permission; a source that changed
// while it was read (a file still being written: the copy is not made); no
// room left.
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_DISK_FULL = 112;

// Copies a file. With failIfExists the target is created exclusively, so an
// existing file is never touched. A copy that fails leaves no partial target.
// The last-write time is kept.
BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists);
// The same between native paths taken as written: no name is looked up
// ignoring case. For a caller that already knows the names of the target's
// folder, and would otherwise pay a search of that folder for each new name.
// Without flushEach the copy is not flushed to the disk on its own; a caller
// that copies many files flushes them together with SyncFileSystem before
// anything depends on them being there.
// copied, when given, receives the size of what was copied: a source still
// growing while it was read shows here.
BOOL CopyFileNative(const std::string& from, const std::string& to, BOOL failIfExists, bool flushEach = true,
                    std::int64_t* copied = nullptr);
// Flushes everything written to the file system that holds path; false when
// that fails (a write that never reached the disk).
bool SyncFileSystem(std::string_view path);

// Test seam: a hook the copy asks before each block it writes; when it
// returns false the write fails as on a full disk. nullptr removes it.
using TWriteFaultHook = std::function<bool(const std::string& nativeTarget, std::int64_t offset)>;
void SetWriteFaultHook(TWriteFaultHook hook);
// Test seam: a hook SyncFileSystem asks before it flushes; when it returns
// false the flush fails as on a disk that lost the writes. nullptr removes it.
using TSyncFaultHook = std::function<bool(const std::string& native)>;
void SetSyncFaultHook(TSyncFaultHook hook);

// Test seam: called with the native folder each time a folder is read to
// resolve a name ignoring case. nullptr removes it.
using TFolderReadHook = std::function<void(const std::string& nativeDir)>;
void SetFolderReadHook(TFolderReadHook hook);

DWORD GetLastError();

}  // namespace host
