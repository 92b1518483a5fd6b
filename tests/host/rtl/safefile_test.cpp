#include "host/rtl/safefile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
