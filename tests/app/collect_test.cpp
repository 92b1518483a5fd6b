// The collect run without windows: a plain list as the log pane and a pump
// that can press the stop button, over real temporary folder trees.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "app/collect.h"
#include "tests/support/CollectTree.h"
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
  AnsiString FailOn;   // adding this line raises, as a host error would

protected:
  void ClearLog() override { Log.Clear(); }
  void AddLogLine(const AnsiString& line, bool) override {
    if (!FailOn.empty() && line == FailOn) throw host::Exception("log pane full");
    Log.Add(line);
  }
  void ProcessMessages() override {
    if (OnPump) OnPump();
  }
  bool WipeWanted() override { return Wipe; }
  void ShowRunning(bool) override {}
  void RefuseRun(const AnsiString& text) override { Refused = text; }

private:
  host::TStringList FList;
};

// The collection's names are compared ignoring case, as the system does: a
// book whose name is there in another spelling is neither copied over it nor
// put beside it.
TEST_F(TreeTest, ExistingNameIsNotOverwritten) {
  Make({"dl/a/x.epub=new", "dl/b/Y.EPUB=new", "coll/x.epub=old", "coll/y.epub=old"});
  TTestRun run;
  run.BeginFolder = Up("dl/");
  run.TargetFolder = Up("coll/");
  run.Collect();
  EXPECT_EQ(Read("coll/x.epub"), "old");
  EXPECT_EQ(Read("coll/y.epub"), "old");
  EXPECT_FALSE(fs::exists(Root / "coll/Y.EPUB"));
}

// A name the collection holds already counts as collected only when the
// file there is the same book, byte for byte; another book of that name (in
// any spelling) is not copied, and its folder stays, or it would exist
// nowhere any more.
TEST_F(TreeTest, ADifferentBookOfACollectedNameKeepsItsFolder) {
  Make({"coll/zelfde.epub=boek een", "coll/Boek.epub=boek drie", "dl/a/zelfde.epub=boek twee",
        "dl/b/zelfde.epub=boek een", "dl/c/BOEK.EPUB=boek vier", "dl/d/BOEK.epub=boek drie"});
  TTestRun run;
  run.BeginFolder = Up("dl/");
  run.TargetFolder = Up("coll/");
  run.Wipe = true;
  run.Collect();
  for (const char* kept : {"a", "c"}) {
    AnsiString folder = Up(std::string("dl/") + kept + "/");
    SCOPED_TRACE(folder);
    EXPECT_TRUE(fs::exists(Root / "dl" / kept));
    EXPECT_GE(run.Log.IndexOf("0 naar '" + Up("coll/") + "' gekopieerd..."), 0);
    EXPECT_GE(run.Log.IndexOf("'" + folder + "' niet gewist..."), 0);
  }
  EXPECT_GE(run.Log.IndexOf("'" + Up("dl/a/") + "zelfde.epub' niet gekopieerd..."), 0);
  EXPECT_GE(run.Log.IndexOf("'" + Up("dl/c/") + "BOEK.EPUB' niet gekopieerd..."), 0);
  for (const char* wiped : {"b", "d"}) {
    EXPECT_FALSE(fs::exists(Root / "dl" / wiped)) << wiped;
    EXPECT_GE(run.Log.IndexOf("'" + Up(std::string("dl/") + wiped + "/") + "' werd gewist..."), 0) << wiped;
  }
  EXPECT_EQ(Read("coll/zelfde.epub"), "boek een");
  EXPECT_EQ(Read("coll/Boek.epub"), "boek drie");
  EXPECT_EQ(Read("dl/a/zelfde.epub"), "boek twee");
  EXPECT_EQ(Read("dl/c/BOEK.EPUB"), "boek vier");
  EXPECT_EQ(std::distance(fs::directory_iterator(Root / "coll"), fs::directory_iterator()), 2);
}

// A name in the collection that holds no book (a folder, a dangling link)
// blocks the copy, so the book is not safe there and its folder must stay.
TEST_F(TreeTest, ANameThatIsNoBookDoesNotCountAsCollected) {
  Make({"dl/a/x.epub", "dl/b/y.epub", "coll/x.epub/", "coll/y.epub->nowhere"});
  TTestRun run;
  run.BeginFolder = Up("dl/");
  run.TargetFolder = Up("coll/");
  run.Wipe = true;
  run.Collect();
  for (const char* book : {"dl/a/x.epub", "dl/b/y.epub"}) {
    EXPECT_TRUE(fs::exists(Root / book)) << book;
    AnsiString source = Up(fs::path(book).parent_path().string()) + fs::path(book).filename().string();
    EXPECT_GE(run.Log.IndexOf("'" + source + "' niet gekopieerd..."), 0) << book;
  }
}

// The collection folder is skipped wherever the listing puts it, last
// included. The other folder's name is picked so that this file system
// lists the collection after it.
TEST_F(TreeTest, CollectionListedLastIsSkipped) {
  Make({"dl/coll/old.epub"});
  std::string other;
  for (int i = 0; i < 64 && other.empty(); ++i) {
    std::string name = "b" + std::to_string(i);
    fs::create_directories(Root / "dl" / name);
    std::string last;
    for (const auto& e : fs::directory_iterator(Root / "dl")) last = e.path().filename().string();
    if (last == "coll") other = name;
    else fs::remove(Root / "dl" / name);
  }
  ASSERT_FALSE(other.empty());
  Make({"dl/" + other + "/y.epub"});
  TTestRun run;
  run.BeginFolder = Up("dl/");
  run.TargetFolder = Up("dl/coll/");
  run.Wipe = true;
  run.Collect();
  ASSERT_EQ(run.Subfolders->Get(run.Subfolders->Count() - 1), Up("dl/coll/"));
  EXPECT_EQ(run.Log[run.Log.Count() - 1], "Klaar is Cees...");
  EXPECT_EQ(run.Log.IndexOf(Up("dl/coll/") + "old.epub"), -1);
  EXPECT_TRUE(fs::exists(Root / "dl/coll/old.epub"));
  EXPECT_TRUE(fs::exists(Root / "dl/coll/y.epub"));
  EXPECT_FALSE(fs::exists(Root / "dl" / other));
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

// A host error that ends a run leaves no run marked as going on, which
// would refuse every later start and keep the window from closing.
TEST_F(TreeTest, ARunEndedByAnErrorCanBeStartedAgain) {
  Make({"dl/a/x.epub", "coll/"});
  TTestRun run;
  run.BeginFolder = Up("dl/");
  run.TargetFolder = Up("coll/");
  run.FailOn = Up("dl/a/") + "x.epub";
  EXPECT_THROW(run.Collect(), host::Exception);
  EXPECT_FALSE(run.Running());
  run.FailOn = "";
  run.Collect();
  EXPECT_EQ(run.Log[run.Log.Count() - 1], "Klaar is Cees...");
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

// The folder fields can be edited while the run goes on; the collection
// the books went to stays the one the wipe must spare.
TEST_F(TreeTest, ACollectionFolderChangedDuringTheRunIsStillSpared) {
  Make({"dl/a/x.epub", "dl/a/coll/", "elsewhere/"});
  TTestRun run;
  run.BeginFolder = Up("dl/");
  run.TargetFolder = Up("dl/a/coll/");
  run.Wipe = true;
  run.OnPump = [&] { run.TargetFolder = Up("elsewhere/"); };
  run.Collect();
  EXPECT_TRUE(fs::exists(Root / "dl/a/coll/x.epub"));
  EXPECT_TRUE(fs::exists(Root / "dl/a/x.epub"));
  EXPECT_GE(run.Log.IndexOf("2 naar '" + Up("dl/a/coll/") + "' gekopieerd..."), 0);
}

// A book the download program is still writing changes while it is copied:
// it does not count as collected, and its folder stays for the next run.
TEST_F(TreeTest, ABookThatGrowsDuringItsCopyKeepsItsFolder) {
  Make({"dl/a/x.epub=begin", "coll/"});
  host::SetWriteFaultHook([&](const std::string&, std::int64_t offset) {
    if (offset == 0) std::ofstream(Root / "dl/a/x.epub", std::ios::app) << " en meer";
    return true;
  });
  TTestRun run;
  run.BeginFolder = Up("dl/");
  run.TargetFolder = Up("coll/");
  run.Wipe = true;
  run.Collect();
  EXPECT_EQ(Read("dl/a/x.epub"), "begin en meer");
  EXPECT_GE(run.Log.IndexOf("'" + Up("dl/a/") + "x.epub' niet gekopieerd..."), 0);
  EXPECT_GE(run.Log.IndexOf("'" + Up("dl/a/") + "' niet gewist..."), 0);
}

// The wipe may only take a folder whose every book is safe in the
// collection. Names the system's code page cannot spell all read alike
// ("?" for each such letter), and folders that differ only in case share one
// upper-cased path; neither may let one book stand in for another.
TEST_F(TreeTest, AWipeNeverTakesABookThatWasNotCollected) {
  struct {
    const char* Name;
    std::vector<std::string> Tree;
    std::vector<std::string> Kept;   // folders that must stay
    std::vector<std::string> Lines;  // among the log's lines; "{R}" is the upper-cased root
  } cases[] = {
      {"FoldersDifferingInCase",
       {"dl/a/Sub/x.epub=een", "dl/a/sub/y.epub=twee"},
       {},
       {"{R}DL/A/SUB/x.epub", "{R}DL/A/SUB/y.epub", "'{R}DL/A/' werd gewist..."}},
      {"StartSubfoldersThatReadAlike",
       {"dl/A/x.epub=een", "dl/a/y.epub=twee", "dl/Книги/z.epub=drie", "dl/Чехов/w.epub=vier"},
       {},
       {}},
      {"UnspellableBookNames",
       {"dl/a/Война.epub=een", "dl/b/Чехов.epub=twee"},
       {"dl/a", "dl/b"},
       {"'{R}DL/A/%D0%92%D0%BE%D0%B9%D0%BD%D0%B0.epub' niet gekopieerd...", "'{R}DL/B/' niet gewist..."}},
      {"UnspellableFolderNames",
       {"dl/a/x.epub=nul", "dl/a/Книги/y.epub=een", "dl/a/Чехов/z.epub=twee"},
       {"dl/a"},
       {"{R}DL/A/x.epub", "'{R}DL/A/%D0%9A%D0%BD%D0%B8%D0%B3%D0%B8/' niet doorzocht...", "'{R}DL/A/' niet gewist..."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> tree = c.Tree;
    tree.push_back("coll/");
    Make(tree);
    std::multiset<std::string> books;
    for (const std::string& e : tree)
      if (size_t eq = e.find('='); eq != std::string::npos) books.insert(e.substr(eq + 1));
    TTestRun run;
    run.BeginFolder = Up("dl/");
    run.TargetFolder = Up("coll/");
    run.Wipe = true;
    run.Collect();
    EXPECT_EQ(run.Log[run.Log.Count() - 1], "Klaar is Cees...");
    for (std::string line : c.Lines) {
      line.replace(line.find("{R}"), 3, Up(""));
      EXPECT_GE(run.Log.IndexOf(line), 0) << line;
    }
    for (const std::string& folder : c.Kept) EXPECT_TRUE(fs::exists(Root / folder)) << folder;
    // Every book is still where it was or, by its contents, in the collection.
    std::multiset<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(Root))
      if (e.is_regular_file()) found.insert(Read(fs::relative(e.path(), Root).string()));
    for (const std::string& book : books) EXPECT_GT(found.count(book), 0u) << book;
    // The collection holds no file under a name the book does not have.
    for (const auto& e : fs::directory_iterator(Root / "coll"))
      EXPECT_EQ(e.path().filename().string().find('?'), std::string::npos) << e.path();
    fs::remove_all(Root);
    fs::create_directories(Root);
  }
}

// The folders the user chose are upper-cased by the system. Beside a folder
// that differs only in case, such a name could mean either: the run starts
// nothing and says which folder holds both, rather than walk and wipe the
// wrong one. A subfolder of the start folder that could mean two is left
// alone and logged as not searched.
// The copies go without a flush each: before a wipe takes their sources
// they are flushed together, and a flush that fails keeps the sources.
TEST_F(TreeTest, TheWipeWaitsForTheFlushAndAFailedFlushKeepsTheSources) {
  for (bool flushWorks : {false, true}) {
    SCOPED_TRACE(flushWorks);
    Make({"dl/a/x.epub", "dl/b/y.epub", "coll/"});
    std::vector<bool> sourceThereAtFlush;
    host::SetSyncFaultHook([&](const std::string&) {
      sourceThereAtFlush.push_back(fs::exists(Root / "dl/a") && fs::exists(Root / "dl/b"));
      return flushWorks;
    });
    TTestRun run;
    run.BeginFolder = Up("dl/");
    run.TargetFolder = Up("coll/");
    run.Wipe = true;
    run.Collect();
    host::SetSyncFaultHook(nullptr);
    ASSERT_FALSE(sourceThereAtFlush.empty());
    EXPECT_TRUE(sourceThereAtFlush.front());
    EXPECT_EQ(Read("coll/x.epub"), "epub dl/a/x.epub");
    EXPECT_EQ(Read("coll/y.epub"), "epub dl/b/y.epub");
    for (const char* folder : {"dl/a/", "dl/b/"}) {
      EXPECT_EQ(fs::exists(Root / folder), !flushWorks) << folder;
      AnsiString line = "'" + Up(folder) + (flushWorks ? "' werd gewist..." : "' niet gewist...");
      EXPECT_GE(run.Log.IndexOf(line), 0) << line.c_str();
    }
    fs::remove_all(Root / "dl");
    fs::remove_all(Root / "coll");
  }
}

TEST_F(TreeTest, FoldersThatDifferOnlyInCaseAreNeitherWalkedNorWiped) {
  Make({"dl/downloads/a/x.epub=mine", "dl/DOWNLOADS/b/y.epub=other", "coll/", "Coll/"});
  struct {
    const char *Start, *Target, *Ambiguous;
  } cases[] = {{"dl/downloads/", "coll/", "/dl"}, {"dl/", "coll/", ""}};
  for (auto [start, target, ambiguous] : cases) {
    TTestRun run;
    run.BeginFolder = Up(start);
    run.TargetFolder = Up(target);
    run.Wipe = true;
    try {
      run.Collect();
      ADD_FAILURE() << "no error for " << start;
    } catch (const host::EAmbiguousPath& e) {
      EXPECT_EQ(e.Folder, Root.string() + ambiguous) << start;
    }
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(run.Log.Count(), 0);
  }
  fs::remove(Root / "Coll");
  TTestRun run;
  run.BeginFolder = Up("dl/");
  run.TargetFolder = Up("coll/");
  run.Wipe = true;
  run.Collect();
  ASSERT_GE(run.Log.Count(), 5);
  for (int i : {0, 2}) {
    EXPECT_EQ(run.Log[i], "'" + Up("dl/downloads/") + "' niet doorzocht...");
    EXPECT_EQ(run.Log[i + 1], "    meer dan een map heet zo (op hoofdletters na)");
  }
  EXPECT_EQ(Read("dl/downloads/a/x.epub"), "mine");
  EXPECT_EQ(Read("dl/DOWNLOADS/b/y.epub"), "other");
  EXPECT_EQ(run.Log[run.Log.Count() - 1], "Klaar is Cees...");
}

// ---- the wipe takes only what the run saw and copied ------------------------------

// Every book of the tree by its bytes, wherever it lies: the proof that a run
// lost nothing is that each book found before is found after, at its place
// or in the collection.
std::multiset<std::string> BooksIn(const fs::path& root) {
  std::multiset<std::string> books;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    if (it->is_regular_file() && !it->is_symlink()) {
      std::ifstream f(it->path(), std::ios::binary);
      books.insert(std::string(std::istreambuf_iterator<char>(f), {}));
    }
  return books;
}

void ExpectNoBookLost(const std::multiset<std::string>& before, const fs::path& root) {
  std::multiset<std::string> after = BooksIn(root);
  for (const std::string& book : before) EXPECT_GT(after.count(book), 0u) << "lost: " << book.substr(0, 40);
}

// A name listed from the disk is never parsed again as a path. A nested
// folder whose name holds a "\" once read as two folders, looked empty, and
// was wiped with its book; names the system cannot point at now keep their
// folder, and the rest are walked and copied as they are.
TEST_F(TreeTest, NamesAreNeverParsedAgain) {
  struct {
    const char* Name;
    bool Fits;   // the system can point at it: walked, copied, wiped
  } names[] = {
      {"p\\q", false}, {"a:b", true}, {"a*b", true}, {"a?b", true}, {"tab\tin", false}, {"nl\nin", false},
      {".lead", true}, {"trail ", true}, {"bad\xff\xfe", false},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(testing::PrintToString(std::string(n.Name)));
    const std::string name = n.Name;
    // The name as a nested folder, as a book, and as a subfolder of the start.
    Make({"dl/a/" + name + "/book.epub=in " + name, "dl/b/" + name + ".epub=named " + name,
          "dl/" + name + "/top.epub=top " + name, "coll/"});
    auto before = BooksIn(Root);
    TTestRun run;
    run.BeginFolder = Up("dl/");
    run.TargetFolder = Up("coll/");
    run.Wipe = true;
    run.Collect();
    EXPECT_EQ(run.Log[run.Log.Count() - 1], "Klaar is Cees...");
    ExpectNoBookLost(before, Root);
    for (const char* folder : {"dl/a", "dl/b"}) EXPECT_EQ(fs::exists(Root / folder), !n.Fits) << folder;
    EXPECT_EQ(fs::exists(Root / "coll" / (name + ".epub")), n.Fits);
    if (!n.Fits) {
      // Each is named in the log, with the reason, rather than passed over.
      std::string log = run.Log.GetText();
      EXPECT_NE(log.find(Up("dl/a/")), std::string::npos);
      EXPECT_NE(log.find("niet doorzocht..."), std::string::npos) << log;
      EXPECT_NE(log.find("de naam van deze map kan hier niet worden gebruikt"), std::string::npos) << log;
      EXPECT_NE(log.find("de naam kan hier niet worden gebruikt"), std::string::npos) << log;
      EXPECT_TRUE(fs::exists(Root / "dl" / name / "top.epub"));
    }
    fs::remove_all(Root);
    fs::create_directories(Root);
  }
}

// The tree changes while the run works on it, at a chosen moment of the
// message pump: whatever the walk did not see, or saw still being written,
// keeps its subfolder, and the log says why.
TEST_F(TreeTest, WhatChangesDuringTheRunIsNeverWiped) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Tree;
    // Runs in the pump once the log holds this line ("{R}" the root); the
    // change is made once.
    std::string When;
    std::function<void(const fs::path&)> Change;
    std::vector<std::string> Kept, Wiped;
    std::string Why;   // among the log's lines, "{R}" the root
  };
  auto add = [](const char* rel, const char* text) {
    return [=](const fs::path& root) { std::ofstream(root / rel, std::ios::binary) << text; };
  };
  const TCase cases[] = {
      // Each subfolder is wiped right after its walk, so the change comes
      // while the walk is in a later folder of the same subfolder.
      {"ABookArrivesInAFolderAlreadySearched", {"dl/a/x.epub", "dl/a/sub/z.epub", "dl/b/y.epub"},
       "{R}DL/A/SUB/z.epub", add("dl/a/late.epub", "late"), {"dl/a"}, {"dl/b"},
       "    '{R}DL/A/late.epub' is nieuw of veranderd sinds het zoeken"},
      {"ABookArrivesInAFolderBelow", {"dl/a/s1/", "dl/a/s2/z.epub", "dl/b/y.epub"}, "{R}DL/A/S2/z.epub",
       add("dl/a/s1/late.epub", "late"), {"dl/a"}, {"dl/b"},
       "    '{R}DL/A/s1/late.epub' is nieuw of veranderd sinds het zoeken"},
      {"ABookGrowsAfterItsCopy", {"dl/a/x.epub=begin", "dl/a/sub/z.epub", "dl/b/y.epub"}, "{R}DL/A/SUB/z.epub",
       [](const fs::path& root) { std::ofstream(root / "dl/a/x.epub", std::ios::app) << " en meer"; }, {"dl/a"},
       {"dl/b"}, "    '{R}DL/A/x.epub' is nieuw of veranderd sinds het zoeken"},
      {"ABookIsReplacedByAnother", {"dl/a/x.epub=first", "dl/a/sub/z.epub", "dl/b/y.epub"}, "{R}DL/A/SUB/z.epub",
       [](const fs::path& root) {
         std::ofstream(root / "dl/a/new", std::ios::binary) << "other";
         fs::rename(root / "dl/a/new", root / "dl/a/x.epub");
       },
       {"dl/a"}, {"dl/b"}, "    '{R}DL/A/x.epub' is nieuw of veranderd sinds het zoeken"},
      {"AFolderIsRenamedWithinTheTree", {"dl/a/s1/keep.epub", "dl/a/s2/z.epub", "dl/b/y.epub"}, "{R}DL/A/S2/z.epub",
       [](const fs::path& root) { fs::rename(root / "dl/a/s1", root / "dl/a/moved"); }, {"dl/a"}, {"dl/b"},
       "    '{R}DL/A/moved' is nieuw of veranderd sinds het zoeken"},
      {"AFolderIsMovedAwayWithItsBook", {"dl/a/s1/keep.epub", "dl/a/s2/z.epub", "dl/b/y.epub", "elsewhere/"},
       "{R}DL/A/S2/z.epub", [](const fs::path& root) { fs::rename(root / "dl/a/s1", root / "elsewhere/s1"); }, {},
       {"dl/a", "dl/b"}, "'{R}DL/A/' werd gewist..."},
      {"APartialDownloadBesideTheBook", {"dl/a/x.epub", "dl/a/y.epub.crdownload", "dl/b/z.epub", "dl/c/w.epub",
       "dl/c/v.epub.part/"}, "", nullptr, {"dl/a", "dl/c"}, {"dl/b"},
       "    '{R}DL/A/y.epub.crdownload' is een onvoltooide download"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> tree = c.Tree;
    tree.push_back("coll/");
    Make(tree);
    auto before = BooksIn(Root);
    TTestRun run;
    run.BeginFolder = Up("dl/");
    run.TargetFolder = Up("coll/");
    run.Wipe = true;
    auto expand = [&](std::string line) {
      if (size_t r = line.find("{R}"); r != std::string::npos) line.replace(r, 3, Up(""));
      return line;
    };
    bool changed = false;
    run.OnPump = [&] {
      if (!changed && c.Change && run.Log.IndexOf(expand(c.When)) >= 0) {
        changed = true;
        c.Change(Root);
      }
    };
    run.Collect();
    EXPECT_EQ(changed, c.Change != nullptr);
    ExpectNoBookLost(before, Root);
    for (const std::string& f : c.Kept) {
      EXPECT_TRUE(fs::exists(Root / f)) << f;
      EXPECT_GE(run.Log.IndexOf("'" + Up(f + "/") + "' niet gewist..."), 0) << f;
    }
    for (const std::string& f : c.Wiped) EXPECT_FALSE(fs::exists(Root / f)) << f;
    EXPECT_GE(run.Log.IndexOf(expand(c.Why)), 0) << expand(c.Why) << "\n" << run.Log.GetText();
    fs::remove_all(Root);
    fs::create_directories(Root);
  }
}

// A book that arrives while the copies are flushed, just before the wipe,
// keeps its folder too.
TEST_F(TreeTest, ABookArrivingDuringTheFlushKeepsItsFolder) {
  Make({"dl/a/x.epub", "coll/"});
  host::SetSyncFaultHook([&](const std::string&) {
    std::ofstream(Root / "dl/a/late.epub") << "late";
    return true;
  });
  TTestRun run;
  run.BeginFolder = Up("dl/");
  run.TargetFolder = Up("coll/");
  run.Wipe = true;
  run.Collect();
  host::SetSyncFaultHook(nullptr);
  EXPECT_EQ(Read("dl/a/late.epub"), "late");
  EXPECT_GE(run.Log.IndexOf("    '" + Up("dl/a/") + "late.epub' is nieuw of veranderd sinds het zoeken"), 0);
}

// A download preallocated at its final size and filled while it is copied
// passes the size check; its copy would hold the zeros read before the fill.
// The source's times moved during the copy: no copy is kept, the book is
// "niet gekopieerd" and its folder stays.
TEST_F(TreeTest, ABookFilledWhileItIsCopiedIsNotCollected) {
  const std::string book(3 << 20, 'b');  // several of the copy's blocks
  Make({"dl/a/", "coll/"});
  {
    std::ofstream f(Root / "dl/a/x.epub", std::ios::binary);
    f << std::string(book.size(), '\0');
  }
  host::SetWriteFaultHook([&](const std::string&, std::int64_t offset) {
    if (offset > 0 && offset < (2 << 20)) {
      std::fstream f(Root / "dl/a/x.epub", std::ios::binary | std::ios::in | std::ios::out);
      f << book;
    }
    return true;
  });
  TTestRun run;
  run.BeginFolder = Up("dl/");
  run.TargetFolder = Up("coll/");
  run.Wipe = true;
  run.Collect();
  // Compared as a whole: a failure should not print megabytes.
  EXPECT_TRUE(Read("dl/a/x.epub") == book) << "the book is no longer at its place";
  EXPECT_FALSE(fs::exists(Root / "coll/x.epub"));
  EXPECT_GE(run.Log.IndexOf("'" + Up("dl/a/") + "x.epub' niet gekopieerd..."), 0);
  EXPECT_GE(run.Log.IndexOf("    het bestand wordt nog geschreven"), 0);
  EXPECT_GE(run.Log.IndexOf("'" + Up("dl/a/") + "' niet gewist..."), 0);
}

// A run killed on a file system without nameless files leaves its copies'
// hidden temporary files in the collection; the next run removes those
// whose writer is gone, and nothing else.
TEST_F(TreeTest, ARunClearsStaleTemporaryFilesOfTheCollection) {
  Make({"dl/a/x.epub", "coll/"});
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  auto name = [](long pid) {
    char buf[64];
    std::snprintf(buf, sizeof buf, ".~tmp%ld-0123456789abcdef", pid);
    return std::string(buf);
  };
  const std::string stale = name(gone), running = name(1), old = ".~tmp0123456789abcdef";
  for (const std::string& f : {stale, running, old, std::string(".~tmpnotours"), std::string(".~tmp12-xyz")})
    Make({"coll/" + f + "=partial"});
  Make({"coll/.~tmp" + std::to_string(gone) + "-fedcba9876543210->x.epub"});
  TTestRun run;
  run.BeginFolder = Up("dl/");
  run.TargetFolder = Up("coll/");
  run.Collect();
  EXPECT_FALSE(fs::exists(Root / "coll" / stale));
  EXPECT_FALSE(fs::exists(Root / "coll" / old));
  for (const std::string& f : {running, std::string(".~tmpnotours"), std::string(".~tmp12-xyz")})
    EXPECT_TRUE(fs::exists(Root / "coll" / f)) << f;
  EXPECT_TRUE(fs::is_symlink(Root / "coll" / (".~tmp" + std::to_string(gone) + "-fedcba9876543210")));
  EXPECT_TRUE(fs::exists(Root / "coll/x.epub"));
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
