// The collect run without windows: a plain list as the log pane and a pump
// that can press the stop button, over real temporary folder trees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "app/collect.h"
#include "host/rtl/files.h"

namespace fs = std::filesystem;
using host::AnsiString;

namespace {

class TTestRun : public app::TCollectRun {
public:
  TTestRun() { Subfolders = &FList; }
  host::TStringList Log;
  bool Wipe = false;
  AnsiString Refused;
  std::function<void()> OnPump;

protected:
  void ClearLog() override { Log.Clear(); }
  void AddLogLine(const AnsiString& line, bool) override { Log.Add(line); }
  void ProcessMessages() override {
    if (OnPump) OnPump();
  }
  bool WipeWanted() override { return Wipe; }
  void ShowRunning(bool) override {}
  void RefuseRun(const AnsiString& text) override { Refused = text; }

private:
  host::TStringList FList;
};

// A fresh folder tree under /tmp; entries are "dir/", "file" or "file=text",
// and "link->target" for a symbolic link.
class TreeTest : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lorvind-collect-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    Root = tmpl;
  }
  void TearDown() override {
    host::SetWriteFaultHook(nullptr);
    fs::remove_all(Root);
  }
  void Make(const std::vector<std::string>& entries) {
    for (const std::string& e : entries) {
      size_t arrow = e.find("->");
      if (arrow != std::string::npos) {
        fs::path link = Root / e.substr(0, arrow);
        fs::create_directories(link.parent_path());
        fs::create_symlink(e.substr(arrow + 2), link);
      } else if (e.back() == '/') {
        fs::create_directories(Root / e);
      } else {
        size_t eq = e.find('=');
        fs::path file = Root / e.substr(0, eq);
        fs::create_directories(file.parent_path());
        std::ofstream(file) << (eq == std::string::npos ? "epub " + e : e.substr(eq + 1));
      }
    }
  }
  // The folder as the run writes it: upper case, trailing '/'.
  AnsiString Up(const std::string& rel) const {
    return host::UpperCase((Root / rel).string()) + (rel.empty() || rel.back() == '/' ? "" : "/");
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(Root / rel);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path Root;
};

struct RunCase {
  const char* Name;
  std::vector<std::string> Tree;
  std::string Start, Target;
  bool Wipe;
  int StopAfterLines;          // press stop in the first pump once the log is this long; 0 never
  std::string FaultyName;      // the copy of this file fails as on a full disk
  std::vector<std::string> Log;  // "{R}" is the upper-cased root with its '/'
  std::vector<std::string> Present, Absent;
};

const RunCase kRunCases[] = {
    {"NoEpubs", {"dl/a/readme.txt", "coll/"}, "dl/", "coll/", true, 0, "",
     {"Klaar is Cees..."}, {"dl/a/readme.txt"}, {}},
    {"TwoEpubsOneNested", {"dl/a/x.epub", "dl/a/sub/y.EPUB", "coll/"}, "dl/", "coll/", false, 0, "",
     {"{R}DL/A/x.epub", "{R}DL/A/SUB/y.EPUB", "2 naar '{R}COLL/' gekopieerd...",
      "'{R}DL/A/' kan worden gewist", "'{R}DL/A/' niet gewist...", "", "Klaar is Cees..."},
     {"coll/x.epub", "coll/y.EPUB", "dl/a/x.epub"}, {}},
    {"NameAlreadyCollected", {"dl/a/x.epub=new", "coll/x.epub=old"}, "dl/", "coll/", true, 0, "",
     {"{R}DL/A/x.epub", "1 naar '{R}COLL/' gekopieerd...", "'{R}DL/A/' kan worden gewist",
      "'{R}DL/A/' werd gewist...", "", "Klaar is Cees..."},
     {"coll/x.epub"}, {"dl/a"}},
    {"EpubsInStartFolderStay", {"dl/x.epub", "coll/"}, "dl/", "coll/", true, 0, "",
     {"Klaar is Cees..."}, {"dl/x.epub"}, {"coll/x.epub"}},
    {"CollectionIsSubfolder", {"dl/coll/old.epub", "dl/b/y.epub"}, "dl/", "dl/coll/", true, 0, "",
     {"{R}DL/B/y.epub", "1 naar '{R}DL/COLL/' gekopieerd...", "'{R}DL/B/' kan worden gewist",
      "'{R}DL/B/' werd gewist...", "", "Klaar is Cees..."},
     {"dl/coll/old.epub", "dl/coll/y.epub"}, {"dl/b"}},
    // The walk reaches the collection folder after its own copy landed there
    // and meets that copy too.
    {"CollectionDeeperIsKept", {"dl/a/x.epub", "dl/a/coll/"}, "dl/", "dl/a/coll/", true, 0, "",
     {"{R}DL/A/x.epub", "{R}DL/A/COLL/x.epub", "2 naar '{R}DL/A/COLL/' gekopieerd...",
      "'{R}DL/A/' niet gewist...", "", "Klaar is Cees..."},
     {"dl/a/x.epub", "dl/a/coll/x.epub"}, {}},
    {"StopDuringSecondCopy", {"dl/a/x.epub", "dl/a/sub/y.epub", "coll/"}, "dl/", "coll/", true, 1, "",
     {"{R}DL/A/x.epub", "Het zoeken werd onderbroken..."},
     {"dl/a/x.epub", "dl/a/sub/y.epub", "coll/x.epub", "coll/y.epub"}, {}},
    {"NoWipeAfterStop", {"dl/a/x.epub", "coll/"}, "dl/", "coll/", true, 1, "",
     {"{R}DL/A/x.epub", "1 naar '{R}COLL/' gekopieerd...", "'{R}DL/A/' kan worden gewist",
      "'{R}DL/A/' niet gewist...", "", "Klaar is Cees..."},
     {"dl/a/x.epub", "coll/x.epub"}, {}},
    {"FailedCopyKeepsFolder", {"dl/a/x.epub", "dl/a/sub/y.epub", "coll/"}, "dl/", "coll/", true, 0, "y.epub",
     {"{R}DL/A/x.epub", "'{R}DL/A/SUB/y.epub' niet gekopieerd...", "1 naar '{R}COLL/' gekopieerd...",
      "'{R}DL/A/' niet gewist...", "", "Klaar is Cees..."},
     {"dl/a/x.epub", "dl/a/sub/y.epub", "coll/x.epub"}, {"coll/y.epub"}},
    {"LinksAreNotFollowed",
     {"dl/a/x.epub", "dl/a/loop->..", "dl/a/out->../../outside", "outside/keep.epub", "coll/"},
     "dl/", "coll/", true, 0, "",
     {"{R}DL/A/x.epub", "1 naar '{R}COLL/' gekopieerd...", "'{R}DL/A/' kan worden gewist",
      "'{R}DL/A/' werd gewist...", "", "Klaar is Cees..."},
     {"outside/keep.epub", "coll/x.epub"}, {"dl/a", "coll/keep.epub"}},
};

class RunCases : public TreeTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunCases, LogAndFolders) {
  const RunCase& c = GetParam();
  Make(c.Tree);
  TTestRun run;
  run.BeginFolder = Up(c.Start);
  run.TargetFolder = Up(c.Target);
  run.Wipe = c.Wipe;
  if (c.StopAfterLines)
    run.OnPump = [&] {
      if (run.Log.Count() >= c.StopAfterLines && !run.StopRequested) run.RequestStop();
    };
  if (!c.FaultyName.empty())
    host::SetWriteFaultHook([&](const std::string& target, std::int64_t) {
      return fs::path(target).filename() != c.FaultyName;
    });
  run.Collect();

  std::vector<std::string> want;
  AnsiString root = host::UpperCase(Root.string()) + "/";
  for (std::string line : c.Log) {
    for (size_t p; (p = line.find("{R}")) != std::string::npos;) line.replace(p, 3, root);
    want.push_back(line);
  }
  std::vector<std::string> got;
  for (int i = 0; i < run.Log.Count(); ++i) got.push_back(run.Log[i]);
  EXPECT_EQ(got, want);
  EXPECT_FALSE(run.Running());
  for (const std::string& p : c.Present) EXPECT_TRUE(fs::exists(Root / p)) << p;
  for (const std::string& p : c.Absent) EXPECT_FALSE(fs::exists(fs::symlink_status(Root / p))) << p;
}

INSTANTIATE_TEST_SUITE_P(Collect, RunCases, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TreeTest, ExistingNameIsNotOverwritten) {
  Make({"dl/a/x.epub=new", "coll/x.epub=old"});
  TTestRun run;
  run.BeginFolder = Up("dl/");
  run.TargetFolder = Up("coll/");
  run.Collect();
  EXPECT_EQ(Read("coll/x.epub"), "old");
}

TEST_F(TreeTest, StartFolderThatCannotStartARun) {
  Make({"dl/a/x.epub", "coll/"});
  for (AnsiString start : {Up("missing/"), AnsiString("/"), AnsiString("")}) {
    TTestRun run;
    run.BeginFolder = start;
    run.TargetFolder = Up("coll/");
    run.Collect();
    EXPECT_FALSE(run.Refused.empty()) << start;
    EXPECT_EQ(run.Log.Count(), 0) << start;
  }
  EXPECT_TRUE(fs::exists(Root / "dl/a/x.epub"));
}

TEST_F(TreeTest, PressingStartDuringARunDoesNothing) {
  Make({"dl/a/x.epub", "coll/"});
  TTestRun run;
  run.BeginFolder = Up("dl/");
  run.TargetFolder = Up("coll/");
  int nested = 0;
  run.OnPump = [&] {
    ++nested;
    run.Collect();
  };
  run.Collect();
  EXPECT_GT(nested, 0);
  EXPECT_EQ(run.Log[run.Log.Count() - 1], "Klaar is Cees...");
  EXPECT_EQ(run.Log.IndexOf("Klaar is Cees..."), run.Log.Count() - 1);
}

TEST_F(TreeTest, QuitEndsTheRunAtTheNextFolderEntry) {
  Make({"dl/a/sub1/", "dl/a/sub2/", "dl/a/sub3/x.epub", "coll/"});
  TTestRun run;
  run.BeginFolder = Up("dl/");
  run.TargetFolder = Up("coll/");
  run.Wipe = true;
  run.OnPump = [&] { run.RequestQuit(); };
  run.Collect();
  ASSERT_GE(run.Log.Count(), 1);
  EXPECT_EQ(run.Log[run.Log.Count() - 1], "Het zoeken werd onderbroken...");
  EXPECT_TRUE(fs::exists(Root / "dl/a/sub3/x.epub"));
}

// ---- DeleteFolderTree ------------------------------------------------------------

TEST_F(TreeTest, DeleteFolderTreeRemovesLinksNotTheirTargets) {
  Make({"victim/a/b/c.txt", "victim/hidden/.dot", "keep/k.txt", "victim/a/tokeep->../../keep",
        "victim/tofile->../keep/k.txt", "victim/dangling->nowhere", "victim/a/loop->.."});
  EXPECT_TRUE(app::DeleteFolderTree(host::UpperCase((Root / "victim").string())));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Root / "victim")));
  EXPECT_TRUE(fs::exists(Root / "keep/k.txt"));
}

TEST_F(TreeTest, DeleteFolderTreeOnALinkRemovesOnlyTheLink) {
  Make({"keep/k.txt", "link->keep"});
  EXPECT_TRUE(app::DeleteFolderTree((Root / "link").string() + "/"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Root / "link")));
  EXPECT_TRUE(fs::exists(Root / "keep/k.txt"));
}

TEST(DeleteFolderTree, RefusesTheRootAndAnEmptyPath) {
  for (const char* p : {"", "/", "\\", "//"}) EXPECT_FALSE(app::DeleteFolderTree(p)) << p;
}

TEST_F(TreeTest, FolderHoldsByIdentity) {
  Make({"a/b/c/", "a/bb/", "alias->a/b"});
  struct {
    std::string Outer, Inner;
    bool Holds;
  } cases[] = {
      {"a", "a/b/c", true},  {"a/b", "a/b", true},    {"a/b", "a/bb", false},
      {"a/b/c", "a/b", false}, {"alias", "a/b/c", true}, {"a", "alias/c", true},
      {"a/bb", "alias", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::FolderHolds(Up(c.Outer), Up(c.Inner)), c.Holds) << c.Outer << " " << c.Inner;
}

}  // namespace
