#include "host/rtl/files.h"

#include <fcntl.h>

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>

#include "host/rtl/classes.h"
#include "tests/host/rtl/TempDir.h"

using namespace host;
using rtltest::TempDir;

namespace {

// Every name FindFirstFileA gives for pattern, with its attributes.
std::map<std::string, DWORD> FindAllA(const std::string& pattern) {
  std::map<std::string, DWORD> r;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return r;
  do r[fd.cFileName] = fd.dwFileAttributes;
  while (FindNextFileA(h, &fd));
  FindClose(h);
  return r;
}

std::map<std::string, int> FindAll(const std::string& pattern, int attr) {
  std::map<std::string, int> r;
  TSearchRec rec;
  if (FindFirst(pattern, attr, rec) != 0) return r;
  do r[rec.Name] = rec.Attr;
  while (FindNext(rec) == 0);
  FindClose(rec);
  return r;
}

std::set<std::string> Keys(const auto& m) {
  std::set<std::string> r;
  for (auto& [k, v] : m) r.insert(k);
  return r;
}

void SetMTime(const std::string& path, time_t t) {
  timespec ts[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), ts, 0), 0);
}

struct RemoveHook {
  ~RemoveHook() { SetWriteFaultHook(nullptr); }
};

}  // namespace

TEST(FileMask, WindowsWildcards) {
  struct Case {
    const char* Name;
    const char* Mask;
    bool Match;
  } cases[] = {
      {"a.EPUB", "*.epub", true},     {"x.epub.txt", "*.epub", false}, {"x.epubx", "*.epub", false},
      {"noext", "*.*", true},         {".hidden", "*.*", true},        {"noext", "*.", true},
      {"a.b", "*.", false},           {"abc", "a?c", true},            {"ac", "a?c", false},
      {"readme", "readme.*", true},   {"README.md", "readme.*", true}, {"\xC9t\xE9.txt", "\xE9*", true},
      {"content.opf", "CONTENT.OPF", true}, {"a", "", false},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "*a*a*a*a*a*a*a*b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesFileMask(c.Name, c.Mask), c.Match) << c.Name << " ~ " << c.Mask;
}

TEST(Find, EpubMaskOverMixedCaseNamesThroughAnUpperCasedFolder) {
  TempDir t;
  for (const char* n : {"a.epub", "B.EPUB", "c.Epub", "d.epub.txt", "e.epubx", "f.txt", "noext"})
    t.Write(std::string("Down Loads/") + n, "12345");
  std::filesystem::create_directory(t.Path("Down Loads/Sub.epub"));
  // The system upper-cases folder paths and uses '\'; the folder is found anyway.
  const std::string folder = UpperCase(t.Path("Down Loads")) + "\\";
  auto epubs = FindAllA(folder + "*.epub");
  EXPECT_EQ(Keys(epubs), (std::set<std::string>{"a.epub", "B.EPUB", "c.Epub", "Sub.epub"}));
  EXPECT_TRUE(epubs["Sub.epub"] & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(epubs["a.epub"] & FILE_ATTRIBUTE_DIRECTORY);
  auto all = FindAllA(folder + "*.*");
  EXPECT_EQ(all.size(), 8u);  // every entry, and neither "." nor ".."
  EXPECT_EQ(all.count("noext"), 1u);

  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((folder + "A.EPUB").c_str(), &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(fd.cFileName, "a.epub");
  EXPECT_EQ(fd.nFileSizeLow, 5u);
  EXPECT_EQ(fd.nFileSizeHigh, 0u);
  EXPECT_FALSE(FindNextFileA(h, &fd));
  EXPECT_EQ(GetLastError(), 18u);
  FindClose(h);

  EXPECT_EQ(FindFirstFileA((folder + "*.pdf").c_str(), &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 2u);
  EXPECT_EQ(FindFirstFileA(t.Path("missing/*.*").c_str(), &fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 3u);
}

TEST(Find, AttributeMasks) {
  TempDir t;
  t.Write("file.txt", "x");
  t.Write("ro.txt", "x");
  chmod(t.Path("ro.txt").c_str(), 0444);
  std::filesystem::create_directory(t.Path("dir"));
  auto filesOnly = FindAll(t.Path("*.*"), 0);
  EXPECT_EQ(Keys(filesOnly), (std::set<std::string>{"file.txt", "ro.txt"}));
  EXPECT_EQ(filesOnly["ro.txt"], faReadOnly | faArchive);
  EXPECT_EQ(filesOnly["file.txt"], faArchive);
  auto any = FindAll(t.Path("*.*"), faAnyFile);
  EXPECT_EQ(any.size(), 3u);
  EXPECT_EQ(any["dir"], faDirectory);
  EXPECT_EQ(FindAll(t.Path("*.*"), faDirectory).size(), 3u);
  TSearchRec rec;
  EXPECT_NE(FindFirst(t.Path("nothing*"), faAnyFile, rec), 0);
  EXPECT_EQ(rec.FindHandle, nullptr);
}

TEST(Find, EntriesDeletedDuringTheSearchAreSkipped) {
  TempDir t;
  for (const char* n : {"1", "2", "3", "4"}) t.Write(n, "x");
  TSearchRec rec;
  ASSERT_EQ(FindFirst(t.Path("*"), faAnyFile, rec), 0);
  int seen = 1;
  for (const char* n : {"1", "2", "3", "4"})
    if (rec.Name != n) std::filesystem::remove(t.Path(n));
  while (FindNext(rec) == 0) ++seen;
  FindClose(rec);
  EXPECT_EQ(seen, 1);
}

TEST(Find, SymbolicLinksShowAsLinks) {
  TempDir t;
  t.Write("outside/keep.txt", "precious");
  t.Write("tree/real.txt", "x");
  std::filesystem::create_directory_symlink(t.Path("outside"), t.Path("tree/dirlink"));
  std::filesystem::create_symlink(t.Path("outside/keep.txt"), t.Path("tree/filelink"));
  std::filesystem::create_symlink(t.Path("nowhere"), t.Path("tree/dangling"));

  auto win = FindAllA(t.Path("tree/*.*"));
  EXPECT_EQ(win["dirlink"], FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(win["filelink"], FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_TRUE(win["dangling"] & FILE_ATTRIBUTE_REPARSE_POINT);
  auto host = FindAll(t.Path("tree/*.*"), faAnyFile);
  EXPECT_EQ(host["dirlink"], faSymLink | faDirectory);
  EXPECT_EQ(host["filelink"], faSymLink | faArchive);
  EXPECT_EQ(host["real.txt"], faArchive);

  EXPECT_FALSE(DirectoryExists(t.Path("tree/dirlink")));
  EXPECT_FALSE(DirectoryExists(t.Path("tree/dirlink\\")));
  EXPECT_TRUE(IsSymbolicLink(t.Path("tree/dirlink\\")));
  EXPECT_TRUE(FileExists(t.Path("tree/filelink")));
  EXPECT_FALSE(RemoveDir(t.Path("tree/dirlink")));

  // Deleting a link removes the link; what it points at stays.
  EXPECT_TRUE(DeleteFile(t.Path("tree/filelink")));
  EXPECT_TRUE(DeleteFile(t.Path("tree/dirlink\\")));
  EXPECT_TRUE(DeleteFile(t.Path("tree/dangling")));
  EXPECT_FALSE(t.Exists("tree/filelink"));
  EXPECT_FALSE(t.Exists("tree/dirlink"));
  EXPECT_EQ(t.Read("outside/keep.txt"), "precious");
}

TEST(Find, NamesOutside1252ShowWithQuestionMarks) {
  TempDir t;
  t.Write("\xE6\x97\xA5\xE6\x9C\xAC.epub", "x");   // two CJK letters
  t.Write("caf\xC3\xA9.epub", "x");                 // é fits 1252
  auto r = FindAllA(t.Path("*.EPUB"));
  EXPECT_EQ(Keys(r), (std::set<std::string>{"??.epub", "caf\xE9.epub"}));
  // The 1252 name finds its file again.
  EXPECT_TRUE(FileExists(t.Path("CAF\xC9.EPUB")));
  EXPECT_TRUE(FileExists(t.Path("??.epub")));
}

TEST(Paths, CaseInsensitiveLookupPrefersTheExactName) {
  TempDir t;
  t.Write("Books/Nested Folder/Title.epub", "book");
  EXPECT_TRUE(DirectoryExists(UpperCase(t.Path("Books/Nested Folder"))));
  EXPECT_TRUE(DirectoryExists(UpperCase(t.Path("Books\\Nested Folder\\"))));
  EXPECT_TRUE(FileExists(UpperCase(t.Path("Books/Nested Folder/Title.epub"))));
  EXPECT_EQ(FileSize(UpperCase(t.Path("books/nested folder/title.epub"))), 4);
  EXPECT_FALSE(FileExists(UpperCase(t.Path("Books/Nested Folder"))));
  // A new file under an upper-cased folder path lands in the existing folder.
  TFileStream(UpperCase(t.Path("Books/Nested Folder/")) + "new.txt", fmCreate).WriteBuffer("n", 1);
  EXPECT_EQ(t.Read("Books/Nested Folder/new.txt"), "n");

  t.Write("x/abc/f", "lower");
  t.Write("x/ABC/f", "upper");
  EXPECT_EQ(NativePath(t.Path("x/abc/f")), t.Path("x/abc/f"));
  EXPECT_EQ(NativePath(t.Path("x/ABC/f")), t.Path("x/ABC/f"));
}

// Two entries that differ only in case are two different files: a lookup
// ignoring case that meets both cannot choose, and says which folder holds
// them; every routine that resolves an existing path says so.
TEST(Paths, TwoCaseVariantsMakeAPathAmbiguous) {
  TempDir t;
  t.Write("x/abc/f", "lower");
  t.Write("x/ABC/f", "upper");
  t.Write("x/abc/Doc.txt", "1");
  t.Write("x/abc/DOC.txt", "2");
  try {
    NativePath(t.Path("x/Abc/f"));
    ADD_FAILURE() << "no error";
  } catch (const EAmbiguousPath& e) {
    EXPECT_EQ(e.Folder, t.Path("x"));
    EXPECT_EQ(e.Name, "Abc");
    EXPECT_NE(e.Message.find("x' holds more than one entry named 'Abc'"), std::string::npos) << e.Message;
  }
  EXPECT_THROW(FileExists(t.Path("x/Abc/f")), EAmbiguousPath);
  EXPECT_THROW(DirectoryExists(t.Path("X/aBC")), EAmbiguousPath);
  EXPECT_THROW(TFileStream(t.Path("x/abc/doc.txt"), fmOpenRead), EAmbiguousPath);
  // Below the exact name nothing is ambiguous.
  EXPECT_EQ(FileSize(t.Path("x/abc/f")), 5);
  EXPECT_EQ(FileSize(t.Path("x/abc/Doc.txt")), 1);
}

// A file or folder being made takes the name as written, beside an entry
// that differs only in case; only the folder it goes into is looked up.
TEST(Paths, NewNamesAreNeverMatchedToAnotherSpelling) {
  TempDir t;
  t.Write("Dir/Case.txt", "first");
  const std::string dir = UpperCase(t.Path("Dir")) + "/";
  TFileStream(dir + "case.txt", fmCreate).WriteBuffer("second", 6);
  t.Write("src", "copied");
  EXPECT_TRUE(CopyFileA(t.Path("src").c_str(), (dir + "CASE.txt").c_str(), TRUE_));
  t.Write("ren", "renamed");
  EXPECT_TRUE(RenameFile(t.Path("ren"), dir + "CASE.TXT"));
  EXPECT_TRUE(CreateDir(dir + "CASE.Txt"));
  t.Write("Dir/Notes", "a file");
  EXPECT_TRUE(ForceDirectories(dir + "notes/sub"));
  EXPECT_EQ(t.Read("Dir/Case.txt"), "first");
  EXPECT_EQ(t.Read("Dir/case.txt"), "second");
  EXPECT_EQ(t.Read("Dir/CASE.txt"), "copied");
  EXPECT_EQ(t.Read("Dir/CASE.TXT"), "renamed");
  EXPECT_TRUE(std::filesystem::is_directory(t.Path("Dir/CASE.Txt")));
  EXPECT_TRUE(std::filesystem::is_directory(t.Path("Dir/notes/sub")));
  EXPECT_EQ(t.Read("Dir/Notes"), "a file");
  EXPECT_EQ(NativeTargetPath(dir + "NEW"), t.Path("Dir/NEW"));
  EXPECT_EQ(NativePathBelow(UpperCase(t.Path("Dir")), "a\\B/c"), t.Path("Dir/a/B/c"));
}

// Names looked up ignoring case read their folder once, not once per name,
// while the folder stays as it is; a change to it is seen at once.
TEST(Paths, AFolderIsReadOnceForManyLookups) {
  TempDir t;
  for (int i = 0; i < 300; ++i) t.Write("big/File" + std::to_string(i) + ".txt", "x");
  // A listing is kept only once its folder has been still for a moment.
  usleep(100'000);
  std::map<std::string, int> reads;
  SetFolderReadHook([&](const std::string& dir) { ++reads[dir]; });
  struct Unhook {
    ~Unhook() { SetFolderReadHook(nullptr); }
  } unhook;
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(NativePath(t.Path("big/FILE" + std::to_string(i) + ".TXT")),
              t.Path("big/File" + std::to_string(i) + ".txt"));
  EXPECT_EQ(reads[t.Path("big")], 1);
  t.Write("big/Late.txt", "x");
  EXPECT_EQ(NativePath(t.Path("big/LATE.TXT")), t.Path("big/Late.txt"));
  t.Write("big/late.TXT", "x");
  EXPECT_THROW(NativePath(t.Path("big/LATE.TXT")), EAmbiguousPath);
}

// The platform's file system hands out names ordered by their upper-cased
// UTF-16 form, whatever order the folder keeps them in.
TEST(Find, NamesComeInCaseInsensitiveOrdinalOrder) {
  TempDir t;
  for (const char* n : {"b.txt", "_u.txt", "A.txt", "a2.txt", "C.txt", "\xC3\xA9t\xC3\xA9.txt", "Z.txt", "1.txt", "a.TXT"})
    t.Write(n, "x");
  std::vector<std::string> viaFind, viaFindFirst;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(t.Path("*.*").c_str(), &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  do viaFind.push_back(fd.cFileName);
  while (FindNextFileA(h, &fd));
  FindClose(h);
  TSearchRec rec;
  ASSERT_EQ(FindFirst(t.Path("*.*"), faAnyFile, rec), 0);
  do viaFindFirst.push_back(rec.Name);
  while (FindNext(rec) == 0);
  FindClose(rec);
  const std::vector<std::string> want = {"1.txt", "A.txt", "a.TXT", "a2.txt", "b.txt", "C.txt", "Z.txt", "_u.txt",
                                         "\xE9t\xE9.txt"};
  EXPECT_EQ(viaFind, want);
  EXPECT_EQ(viaFindFirst, want);
}

TEST(Folders, CreateAndRemove) {
  TempDir t;
  EXPECT_TRUE(ForceDirectories(t.Path("a\\b\\c\\")));
  EXPECT_TRUE(DirectoryExists(t.Path("a/b/c")));
  EXPECT_TRUE(ForceDirectories(t.Path("A/B/C")));  // already there, whatever the case
  EXPECT_EQ(t.List("a/b"), (std::vector<std::string>{"c"}));
  t.Write("a/b/file", "x");
  EXPECT_FALSE(ForceDirectories(t.Path("a/b/file/sub")));
  std::filesystem::create_symlink(t.Path("nowhere"), t.Path("dangling"));
  EXPECT_FALSE(ForceDirectories(t.Path("dangling")));
  EXPECT_FALSE(ForceDirectories(t.Path("dangling/sub")));
  EXPECT_FALSE(t.Exists("nowhere"));
  EXPECT_FALSE(ForceDirectories(""));
  EXPECT_FALSE(RemoveDir(t.Path("a/b")));  // not empty
  EXPECT_FALSE(DeleteFile(t.Path("a/b/c")));  // a folder is no file
  EXPECT_TRUE(RemoveDir(t.Path("A/B/C\\")));
  EXPECT_FALSE(t.Exists("a/b/c"));
}

TEST(Files, ReadOnlyFilesAreNotDeleted) {
  TempDir t;
  t.Write("ro.epub", "x");
  EXPECT_EQ(FileSetAttr(t.Path("ro.epub"), faReadOnly), 0);
  EXPECT_EQ(FileGetAttr(t.Path("ro.epub")) & faReadOnly, faReadOnly);
  EXPECT_TRUE(GetFileAttributesA(t.Path("ro.epub").c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFile(t.Path("ro.epub")));
  EXPECT_EQ(GetLastError(), 5u);
  EXPECT_TRUE(t.Exists("ro.epub"));
  EXPECT_TRUE(SetFileAttributesA(t.Path("ro.epub").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFile(t.Path("ro.epub")));
  EXPECT_FALSE(DeleteFile(t.Path("ro.epub")));
  EXPECT_EQ(GetFileAttributesA(t.Path("ro.epub").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Files, TimesInDosForm) {
  TempDir t;
  t.Write("f", "x");
  const TDateTime when = EncodeDate(2020, 5, 6) + EncodeTime(7, 8, 10, 0);
  const int dos = DateTimeToFileDate(when);
  EXPECT_EQ(FileDateToDateTime(dos), when);
  EXPECT_TRUE(FileSetDate(t.Path("f"), dos));
  EXPECT_EQ(FileAge(t.Path("f")), dos);
  EXPECT_EQ(FileAge(t.Path("missing")), -1);
  EXPECT_EQ(DateTimeToFileDate(EncodeDate(1970, 1, 1)), DateTimeToFileDate(EncodeDate(1980, 1, 1)));
}

// A file's date from DOS form is the zone's local time, clock changes
// included: each time, taken in order as an archive's entries come, against
// mktime on the same fields. Zones: a one-hour change in both directions, a
// half-hour change (Lord Howe), and one without changes.
TEST(Files, DosTimesAcrossClockChangesAgreeWithMktime) {
  struct TZoneCase {
    const char* Zone;
    int Year, Month, Day;
  };
  const TZoneCase cases[] = {
      {"Europe/Amsterdam", 2021, 3, 28},   {"Europe/Amsterdam", 2021, 10, 31}, {"America/New_York", 2022, 3, 13},
      {"America/New_York", 2022, 11, 6},   {"Australia/Lord_Howe", 2023, 4, 2}, {"Australia/Lord_Howe", 2023, 10, 1},
      {"UTC", 2024, 2, 29},
  };
  const char* saved = std::getenv("TZ");
  const std::string old = saved ? saved : "";
  TempDir t;
  t.Write("f", "x");
  const int fd = ::open(t.Path("f").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  for (const TZoneCase& c : cases) {
    if (!std::filesystem::exists(std::string("/usr/share/zoneinfo/") + c.Zone)) continue;
    ::setenv("TZ", c.Zone, 1);
    ::tzset();
    const int day = c.Day;
    for (int minutes = 0; minutes < 24 * 60; minutes += 7)
      for (int sec : {0, 58}) {
        const int h = minutes / 60, m = minutes % 60;
        const int dos = static_cast<int>(static_cast<unsigned>((c.Year - 1980) << 9 | c.Month << 5 | day) << 16 |
                                         static_cast<unsigned>(h << 11 | m << 5 | sec / 2));
        std::tm tm{};
        tm.tm_year = c.Year - 1900;
        tm.tm_mon = c.Month - 1;
        tm.tm_mday = day;
        tm.tm_hour = h;
        tm.tm_min = m;
        tm.tm_sec = sec;
        tm.tm_isdst = -1;
        const time_t want = std::mktime(&tm);
        ASSERT_TRUE(FileSetDate(fd, dos));
        struct stat st{};
        ASSERT_EQ(::fstat(fd, &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, want) << c.Zone << " " << c.Year << "-" << c.Month << "-" << day << " " << h << ":"
                                           << m << ":" << sec;
      }
  }
  ::close(fd);
  if (saved) ::setenv("TZ", old.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

TEST(Files, RenameNeverReplaces) {
  TempDir t;
  t.Write("a", "A");
  t.Write("b", "B");
  EXPECT_FALSE(RenameFile(t.Path("a"), t.Path("b")));
  EXPECT_EQ(t.Read("b"), "B");
  EXPECT_TRUE(RenameFile(t.Path("A"), t.Path("c")));
  EXPECT_EQ(t.Read("c"), "A");
}

// ---- CopyFileA --------------------------------------------------------------------------

TEST(Copy, CopiesBytesAndKeepsTheFileTime) {
  TempDir t;
  t.Write("src/book.epub", std::string(3 << 20, 'b') + "end");
  SetMTime(t.Path("src/book.epub"), 1000000000);
  std::filesystem::create_directory(t.Path("Dst"));
  EXPECT_TRUE(CopyFileA(t.Path("SRC/BOOK.EPUB").c_str(), (UpperCase(t.Path("DST")) + "\\book.epub").c_str(), TRUE_));
  EXPECT_EQ(t.Read("Dst/book.epub"), t.Read("src/book.epub"));
  struct stat st{};
  ASSERT_EQ(stat(t.Path("Dst/book.epub").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000);
  EXPECT_EQ(t.List("Dst"), (std::vector<std::string>{"book.epub"}));
}

TEST(Copy, AnExistingTargetIsLeftUntouched) {
  TempDir t;
  t.Write("src.epub", "new");
  t.Write("dst/src.epub", "old");
  SetMTime(t.Path("dst/src.epub"), 123456789);
  EXPECT_FALSE(CopyFileA(t.Path("src.epub").c_str(), t.Path("dst/src.epub").c_str(), TRUE_));
  EXPECT_EQ(GetLastError(), 80u);
  EXPECT_EQ(t.Read("dst/src.epub"), "old");
  struct stat st{};
  ASSERT_EQ(stat(t.Path("dst/src.epub").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 123456789);
  EXPECT_EQ(t.List("dst"), (std::vector<std::string>{"src.epub"}));
  // Without fail-if-exists it is replaced.
  EXPECT_TRUE(CopyFileA(t.Path("src.epub").c_str(), t.Path("dst/src.epub").c_str(), FALSE_));
  EXPECT_EQ(t.Read("dst/src.epub"), "new");
}

// Fail-if-exists holds even when the target appears while the bytes are on
// their way: a look before the copy alone would then overwrite it.
TEST(Copy, ATargetThatAppearsDuringTheCopyWins) {
  TempDir t;
  t.Write("src.epub", std::string(3 << 20, 'n'));
  std::filesystem::create_directory(t.Path("dst"));
  RemoveHook cleanup;
  SetWriteFaultHook([&](const std::string&, std::int64_t offset) {
    if (offset > 0 && !t.Exists("dst/src.epub")) t.Write("dst/src.epub", "theirs");
    return true;
  });
  EXPECT_FALSE(CopyFileA(t.Path("src.epub").c_str(), t.Path("dst/src.epub").c_str(), TRUE_));
  EXPECT_EQ(GetLastError(), 80u);
  EXPECT_EQ(t.Read("dst/src.epub"), "theirs");
  EXPECT_EQ(t.List("dst"), std::vector<std::string>{"src.epub"});
}

TEST(Copy, FailuresLeaveNothingBehind) {
  TempDir t;
  t.Write("src.epub", std::string(3 << 20, 'x'));
  t.Write("dst/ro.epub", "old");
  chmod(t.Path("dst/ro.epub").c_str(), 0444);
  std::filesystem::create_directory(t.Path("dir.epub"));
  const std::vector<std::string> before = t.List("dst");
  struct Case {
    const char* What;
    std::string From, To;
    BOOL FailIfExists;
  } cases[] = {
      {"missing source", t.Path("nope.epub"), t.Path("dst/a.epub"), TRUE_},
      {"missing folder", t.Path("src.epub"), t.Path("no/such/a.epub"), TRUE_},
      {"folder as source", t.Path("dir.epub"), t.Path("dst/b.epub"), TRUE_},
      {"read-only target", t.Path("src.epub"), t.Path("dst/ro.epub"), FALSE_},
      {"onto a folder", t.Path("src.epub"), t.Path("dir.epub"), FALSE_},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(CopyFileA(c.From.c_str(), c.To.c_str(), c.FailIfExists)) << c.What;
    EXPECT_EQ(t.List("dst"), before) << c.What;
  }
  EXPECT_EQ(t.Read("dst/ro.epub"), "old");
  EXPECT_FALSE(t.Exists("no"));
  EXPECT_EQ(t.List("dir.epub"), std::vector<std::string>{});
}

TEST(Copy, AWriteFaultMidwayLeavesNoPartialTarget) {
  TempDir t;
  t.Write("src.epub", std::string(3 << 20, 'x'));
  std::filesystem::create_directory(t.Path("dst"));
  RemoveHook cleanup;
  std::vector<std::int64_t> offsets;
  SetWriteFaultHook([&](const std::string& target, std::int64_t offset) {
    EXPECT_EQ(target, t.Path("dst/src.epub"));
    offsets.push_back(offset);
    return offset == 0;  // the first block goes, the second finds the disk full
  });
  for (BOOL failIfExists : {TRUE_, FALSE_}) {
    offsets.clear();
    EXPECT_FALSE(CopyFileA(t.Path("src.epub").c_str(), t.Path("dst/src.epub").c_str(), failIfExists));
    EXPECT_EQ(GetLastError(), 112u);
    EXPECT_EQ(offsets.size(), 2u);
    EXPECT_EQ(t.List("dst"), std::vector<std::string>{});
  }
  SetWriteFaultHook(nullptr);
  EXPECT_TRUE(CopyFileA(t.Path("src.epub").c_str(), t.Path("dst/src.epub").c_str(), TRUE_));
}

// The copy runs in a child process as a plain user who owns both folders:
// root writes into a read-only folder regardless of its permission bits, so
// under root the child gives them up first. A copy into the writable folder
// shows the child could have copied, had the folder let it.
TEST(Copy, IntoAReadOnlyFolder) {
  TempDir t;
  t.Write("src.epub", "x");
  std::filesystem::create_directory(t.Path("rw"));
  std::filesystem::create_directory(t.Path("ro"));
  const bool root = geteuid() == 0;
  const uid_t user = root ? 65534 : geteuid();
  const gid_t group = root ? 65534 : getegid();
  if (root) {
    ASSERT_EQ(chmod(t.Path().c_str(), 0755), 0);
    ASSERT_EQ(chown(t.Path("rw").c_str(), user, group), 0);
    ASSERT_EQ(chown(t.Path("ro").c_str(), user, group), 0);
  }
  ASSERT_EQ(chmod(t.Path("ro").c_str(), 0555), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (root && (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0)) _exit(120);
    if (!CopyFileA(t.Path("src.epub").c_str(), t.Path("rw/src.epub").c_str(), TRUE_)) _exit(121);
    if (CopyFileA(t.Path("src.epub").c_str(), t.Path("ro/src.epub").c_str(), TRUE_)) _exit(122);
    _exit(static_cast<int>(GetLastError() & 0x7F));
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);  // access denied
  EXPECT_EQ(t.List("rw"), std::vector<std::string>{"src.epub"});
  EXPECT_EQ(t.List("ro"), std::vector<std::string>{});
}
