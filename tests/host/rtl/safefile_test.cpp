#include "host/rtl/safefile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/host/rtl/TempDir.h"

using namespace host;
using rtltest::TempDir;

// A write replaces the target whole or not at all, and no temporary file is
// left in the folder either way.
TEST(AtomicWrite, ReplacesWholeOrLeavesTheTarget) {
  TempDir t;
  t.Write("f", "old");
  EXPECT_EQ(WriteFileAtomically(t.Path("f"), "new text", 0640), 0);
  EXPECT_EQ(t.Read("f"), "new text");
  struct stat st{};
  ASSERT_EQ(::stat(t.Path("f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Without replace, an existing name wins.
  EXPECT_EQ(WriteFileAtomically(t.Path("f"), "other", 0644, false), EEXIST);
  EXPECT_EQ(t.Read("f"), "new text");
  EXPECT_EQ(WriteFileAtomically(t.Path("g"), "fresh", 0644, false), 0);
  EXPECT_EQ(t.Read("g"), "fresh");
  // A file abandoned before Commit leaves nothing.
  {
    TAtomicFile a, b;
    ASSERT_EQ(a.Open(t.Path("h"), 0644, true), 0);
    ASSERT_EQ(b.Open(t.Path("i"), 0644, false), 0);
    ASSERT_EQ(::write(a.Fd(), "x", 1), 1);
    ASSERT_EQ(::write(b.Fd(), "x", 1), 1);
  }
  EXPECT_EQ(t.List(), (std::vector<std::string>{"f", "g"}));
  // A folder that does not exist fails with its reason.
  EXPECT_EQ(WriteFileAtomically(t.Path("none/f"), "x", 0644), ENOENT);
}

// A link planted at the target's name is replaced as a name, never written
// through; without replace it blocks the write.
TEST(AtomicWrite, NeverWritesThroughALink) {
  TempDir t;
  t.Write("victim", "precious");
  std::filesystem::create_symlink(t.Path("victim"), t.Path("target"));
  EXPECT_EQ(WriteFileAtomically(t.Path("target"), "x", 0644, false), EEXIST);
  EXPECT_EQ(WriteFileAtomically(t.Path("target"), "x", 0644, true), 0);
  EXPECT_EQ(t.Read("victim"), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(t.Path("target")));
  EXPECT_EQ(t.Read("target"), "x");
}

TEST(BoundedRead, OnlyRegularFilesWithinTheBound) {
  TempDir t;
  t.Write("small", "12345");
  std::string out;
  EXPECT_EQ(ReadRegularFile(t.Path("small"), 5, out), 0);
  EXPECT_EQ(out, "12345");
  EXPECT_EQ(ReadRegularFile(t.Path("small"), 4, out), EFBIG);
  EXPECT_EQ(out, "");
  EXPECT_EQ(ReadRegularFile(t.Path(""), 100, out), EISDIR);
  EXPECT_EQ(ReadRegularFile(t.Path("missing"), 100, out), ENOENT);
  // A FIFO with no writer would block a plain open for ever.
  ASSERT_EQ(::mkfifo(t.Path("fifo").c_str(), 0600), 0);
  EXPECT_EQ(ReadRegularFile(t.Path("fifo"), 100, out), EINVAL);
  // A device that never ends is refused before it is read.
  EXPECT_EQ(ReadRegularFile("/dev/zero", 1 << 20, out), EINVAL);
  EXPECT_EQ(out, "");
}

TEST(SameFile, ByIdentityNotSpelling) {
  TempDir t;
  t.Write("a", "x");
  t.Write("b", "x");
  std::filesystem::create_hard_link(t.Path("a"), t.Path("hard"));
  std::filesystem::create_symlink(t.Path("a"), t.Path("soft"));
  EXPECT_TRUE(SameFile(t.Path("a"), t.Path("hard")));
  EXPECT_TRUE(SameFile(t.Path("a"), t.Path("soft")));
  EXPECT_TRUE(SameFile(t.Path("a"), t.Path("./a")));
  EXPECT_FALSE(SameFile(t.Path("a"), t.Path("b")));
  EXPECT_FALSE(SameFile(t.Path("a"), t.Path("missing")));
}

TEST(DeleteTree, LinksAreRemovedNotFollowedAndReadOnlyStops) {
  TempDir t;
  t.Write("keep/k.txt", "keep");
  t.Write("victim/a/b/c.txt", "x");
  std::filesystem::create_symlink(t.Path("keep"), t.Path("victim/a/tokeep"));
  std::filesystem::create_symlink(t.Path("keep/k.txt"), t.Path("victim/tofile"));
  std::filesystem::create_symlink(t.Path("victim"), t.Path("victim/a/loop"));
  EXPECT_TRUE(DeleteTreeNative(t.Path("victim")));
  EXPECT_FALSE(t.Exists("victim"));
  EXPECT_EQ(t.Read("keep/k.txt"), "keep");
  // The folder itself as a link: only the link goes.
  std::filesystem::create_symlink(t.Path("keep"), t.Path("link"));
  EXPECT_TRUE(DeleteTreeNative(t.Path("link/")));
  EXPECT_FALSE(t.Exists("link"));
  EXPECT_TRUE(t.Exists("keep/k.txt"));
  // A read-only file keeps itself and the folders that hold it.
  t.Write("ro/sub/locked.txt", "x");
  ::chmod(t.Path("ro/sub/locked.txt").c_str(), 0444);
  EXPECT_FALSE(DeleteTreeNative(t.Path("ro")));
  EXPECT_TRUE(t.Exists("ro/sub/locked.txt"));
  EXPECT_FALSE(DeleteTreeNative("/"));
  EXPECT_FALSE(DeleteTreeNative(""));
}

// The delete asks before each entry goes, a folder before what it holds;
// a refusal stops it there and keeps the refused entry with its folders.
TEST(DeleteTree, TakesOnlyWhatTheCallerAllows) {
  TempDir t;
  t.Write("victim/a/seen.txt", "x");
  t.Write("victim/b/late.epub", "late");
  std::vector<std::string> asked;
  EXPECT_FALSE(DeleteTreeNative(t.Path("victim"), [&](const std::string& native, const struct stat&) {
    asked.push_back(native.substr(t.Path().size()));
    return native.find("late") == std::string::npos;
  }));
  EXPECT_EQ(t.Read("victim/b/late.epub"), "late");
  // The listing's order decides how far it got; what was allowed and asked
  // for went, and each folder was asked for before what it holds.
  auto at = [&](const std::string& e) { return std::find(asked.begin(), asked.end(), e) - asked.begin(); };
  EXPECT_EQ(at("victim"), 0);
  EXPECT_LT(at("victim/b"), at("victim/b/late.epub"));
  EXPECT_LT(at("victim/b/late.epub"), static_cast<long>(asked.size()));
  if (at("victim/a/seen.txt") < static_cast<long>(asked.size())) EXPECT_FALSE(t.Exists("victim/a/seen.txt"));
}

// A temporary file's name carries its writer's process id, so that a later
// run removes what a killed writer left and nothing a running one needs.
TEST(AtomicWrite, StaleTemporaryFilesOfGoneWritersOnly) {
  TempDir t;
  const std::string dir = t.Path().substr(0, t.Path().size() - 1);
  const std::string mine = TempNameIn(dir);
  ASSERT_EQ(mine.find(dir + "/.~tmp" + std::to_string(::getpid()) + "-"), 0u) << mine;
  t.Write(mine.substr(dir.size() + 1), "mine, being written");
  t.Write(".~tmp0123456789abcdef", "left by an older version");
  t.Write("book.epub", "a book");
  timespec later{};
  ::clock_gettime(CLOCK_REALTIME, &later);
  later.tv_sec += 1;
  EXPECT_EQ(RemoveStaleTempFiles(dir, later), 1);
  EXPECT_TRUE(t.Exists(mine.substr(dir.size() + 1)));
  EXPECT_FALSE(t.Exists(".~tmp0123456789abcdef"));
  EXPECT_TRUE(t.Exists("book.epub"));
  // Nothing changed after `before` goes.
  t.Write(".~tmpfedcba9876543210", "fresh");
  timespec earlier{0, 0};
  EXPECT_EQ(RemoveStaleTempFiles(dir, earlier), 0);
  EXPECT_TRUE(t.Exists(".~tmpfedcba9876543210"));
}
