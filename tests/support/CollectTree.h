// The tool's test trees: a temporary folder tree for the collect run's tests,
// and the table of run cases the main window's end-to-end test drives
// through the real window.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/rtl/files.h"
#include "host/rtl/sysutils.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using host::AnsiString;

// A fresh folder tree for one test (the shared temporary folder); entries
// are made as TTempFolder::Make reads them: "dir/", "file" or "file=text",
// "link->target" for a symbolic link, and "ro:file" for a read-only file.
class TreeTest : public ::testing::Test {
public:
  // A test may call TearDown and SetUp to start again with a fresh tree.
  void SetUp() override {
    Folder = std::make_unique<testsupport::TTempFolder>("lorvind-collect");
    Root = Folder->Root;
  }
  void TearDown() override {
    host::SetWriteFaultHook(nullptr);
    Folder.reset();
  }
  void Make(const std::vector<std::string>& entries) { Folder->Make(entries); }
  // The folder as the run writes it: upper case, trailing '/'.
  AnsiString Up(const std::string& rel) const {
    return host::UpperCase((Root / rel).string()) + (rel.empty() || rel.back() == '/' ? "" : "/");
  }
  std::string Read(const std::string& rel) const { return Folder->Read(rel); }
  std::unique_ptr<testsupport::TTempFolder> Folder;
  fs::path Root;
};

struct RunCase {
  const char* Name;
  std::vector<std::string> Tree;
  std::string Start, Target;
  bool Wipe;
  int StopAfterLines;          // press stop in the first pump once the log is this long; 0 never
  std::string StopInCopyOf;    // press stop while this file is being copied
  std::string FaultyName;      // the copy of this file fails as on a full disk
  std::vector<std::string> Log;  // "{R}" is the upper-cased root with its '/'
  std::vector<std::string> Present, Absent;
};

const RunCase kRunCases[] = {
    {"NoEpubs", {"dl/a/readme.txt", "coll/"}, "dl/", "coll/", true, 0, "", "",
     {"Klaar is Cees..."}, {"dl/a/readme.txt"}, {}},
    {"TwoEpubsOneNested", {"dl/a/x.epub", "dl/a/sub/y.EPUB", "coll/"}, "dl/", "coll/", false, 0, "", "",
     {"{R}DL/A/x.epub", "{R}DL/A/SUB/y.EPUB", "2 naar '{R}COLL/' gekopieerd...",
      "'{R}DL/A/' kan worden gewist", "'{R}DL/A/' niet gewist...", "", "Klaar is Cees..."},
     {"coll/x.epub", "coll/y.EPUB", "dl/a/x.epub"}, {}},
    {"NameAlreadyCollected", {"dl/a/x.epub=same", "coll/x.epub=same"}, "dl/", "coll/", true, 0, "", "",
     {"{R}DL/A/x.epub", "1 naar '{R}COLL/' gekopieerd...", "'{R}DL/A/' kan worden gewist",
      "'{R}DL/A/' werd gewist...", "", "Klaar is Cees..."},
     {"coll/x.epub=same"}, {"dl/a"}},
    {"OtherBookOfTheSameName", {"dl/a/x.epub=new", "coll/x.epub=old"}, "dl/", "coll/", true, 0, "", "",
     {"'{R}DL/A/x.epub' niet gekopieerd...", "    er staat al een ander boek met deze naam in de doelmap",
      "0 naar '{R}COLL/' gekopieerd...", "    niet alle epubs zijn gekopieerd", "'{R}DL/A/' niet gewist...", "",
      "1 epub(s) niet gekopieerd (1x er staat al een ander boek met deze naam in de doelmap); hun mappen zijn "
      "bewaard...",
      "Klaar is Cees..."},
     {"coll/x.epub=old", "dl/a/x.epub=new"}, {}},
    {"EpubsInStartFolderStay", {"dl/x.epub", "coll/"}, "dl/", "coll/", true, 0, "", "",
     {"Klaar is Cees..."}, {"dl/x.epub"}, {"coll/x.epub"}},
    {"CollectionIsSubfolder", {"dl/coll/old.epub", "dl/b/y.epub"}, "dl/", "dl/coll/", true, 0, "", "",
     {"{R}DL/B/y.epub", "1 naar '{R}DL/COLL/' gekopieerd...", "'{R}DL/B/' kan worden gewist",
      "'{R}DL/B/' werd gewist...", "", "Klaar is Cees..."},
     {"dl/coll/old.epub", "dl/coll/y.epub"}, {"dl/b"}},
    // The walk reaches the collection folder after its own copy landed there
    // and meets that copy too.
    {"CollectionDeeperIsKept", {"dl/a/x.epub", "dl/a/coll/"}, "dl/", "dl/a/coll/", true, 0, "", "",
     {"{R}DL/A/x.epub", "{R}DL/A/COLL/x.epub", "2 naar '{R}DL/A/COLL/' gekopieerd...",
      "    de doelmap ligt in deze map", "'{R}DL/A/' niet gewist...", "", "Klaar is Cees..."},
     {"dl/a/x.epub", "dl/a/coll/x.epub"}, {}},
    {"StopDuringSecondCopy", {"dl/a/x.epub", "dl/a/sub/y.epub", "coll/"}, "dl/", "coll/", true, 0, "y.epub", "",
     {"{R}DL/A/x.epub", "Het zoeken werd onderbroken..."},
     {"dl/a/x.epub", "dl/a/sub/y.epub", "coll/x.epub", "coll/y.epub=epub dl/a/sub/y.epub"}, {}},
    {"NoWipeAfterStop", {"dl/a/x.epub", "coll/"}, "dl/", "coll/", true, 1, "", "",
     {"{R}DL/A/x.epub", "1 naar '{R}COLL/' gekopieerd...", "'{R}DL/A/' kan worden gewist",
      "'{R}DL/A/' niet gewist...", "", "Klaar is Cees..."},
     {"dl/a/x.epub", "coll/x.epub"}, {}},
    {"FailedCopyKeepsFolder", {"dl/a/x.epub", "dl/a/sub/y.epub", "coll/"}, "dl/", "coll/", true, 0, "", "y.epub",
     {"{R}DL/A/x.epub", "'{R}DL/A/SUB/y.epub' niet gekopieerd...", "    de doelmap is vol",
      "1 naar '{R}COLL/' gekopieerd...", "    niet alle epubs zijn gekopieerd", "'{R}DL/A/' niet gewist...", "",
      "1 epub(s) niet gekopieerd (1x de doelmap is vol); hun mappen zijn bewaard...", "Klaar is Cees..."},
     {"dl/a/x.epub", "dl/a/sub/y.epub", "coll/x.epub"}, {"coll/y.epub"}},
    {"LinksAreNotFollowed",
     {"dl/a/x.epub", "dl/a/loop->..", "dl/a/out->../../outside", "dl/top->../outside", "outside/keep.epub",
      "coll/"},
     "dl/", "coll/", true, 0, "", "",
     {"{R}DL/A/x.epub", "1 naar '{R}COLL/' gekopieerd...", "'{R}DL/A/' kan worden gewist",
      "'{R}DL/A/' werd gewist...", "", "Klaar is Cees..."},
     {"outside/keep.epub", "coll/x.epub", "dl/top"}, {"dl/a", "coll/keep.epub"}},
    // Both names read "???" in the code page: neither folder is searched or
    // wiped, and the log names each by its bytes and says why.
    {"NamesOutsideTheCodePage", {"dl/\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e/x.epub",
                                 "dl/\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97/y.epub", "coll/"},
     "dl/", "coll/", true, 0, "", "",
     {"'{R}DL/%E4%B8%AD%E6%96%87%E5%AD%97/' niet doorzocht...", "    de naam van deze map kan hier niet worden gebruikt",
      "'{R}DL/%E6%97%A5%E6%9C%AC%E8%AA%9E/' niet doorzocht...", "    de naam van deze map kan hier niet worden gebruikt",
      "Klaar is Cees..."},
     {"dl/\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e/x.epub", "dl/\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97/y.epub"},
     {"coll/x.epub", "coll/y.epub"}},
    {"ReadOnlyFileStopsTheWipe", {"dl/a/x.epub", "ro:dl/a/sub/keep.txt", "coll/"}, "dl/", "coll/", true, 0, "", "",
     {"{R}DL/A/x.epub", "1 naar '{R}COLL/' gekopieerd...", "'{R}DL/A/' kan worden gewist",
      "    niet alles kon worden verwijderd", "'{R}DL/A/' niet gewist...", "", "Klaar is Cees..."},
     {"dl/a/sub/keep.txt", "coll/x.epub"}, {}},
};
