// Files and folders. Paths are AnsiString (1252) with '/' or '\' as the
// delimiter; a component that does not exist as written is looked up
// case-insensitively in its folder (exact match first, else the first one
// that matches ignoring case), as the system expects of its file system.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "host/rtl/strings.h"
#include "host/rtl/sysutils.h"
#include "host/rtl/wintypes.h"

namespace host {

// The native (UTF-8, '/'-delimited) path for a system path, resolved case-
// insensitively component by component where the exact name is missing.
std::string NativePath(std::string_view path);
// A native name as the system sees it: 1252, '?' for what 1252 cannot show.
AnsiString AnsiFromNative(std::string_view native);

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
bool ForceDirectories(std::string_view path);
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

DWORD GetFileAttributesA(const char* path);
BOOL SetFileAttributesA(const char* path, DWORD attr);

// FindFirst/FindNext: the name part of path is a wildcard pattern matched the
// platform's way ('*', '?', case-insensitive, "*.*" matches every name).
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
BOOL CopyFileNative(const std::string& from, const std::string& to, BOOL failIfExists, bool flushEach = true);
// Flushes everything written to the file system that holds path; false when
// that fails (a write that never reached the disk).
bool SyncFileSystem(std::string_view path);

// Test seam: a hook the copy asks before each block it writes; when it
// returns false the write fails as on a full disk. nullptr removes it.
using TWriteFaultHook = std::function<bool(const std::string& nativeTarget, std::int64_t offset)>;
void SetWriteFaultHook(TWriteFaultHook hook);

DWORD GetLastError();

}  // namespace host
