// The collect run of the main window: walks every immediate subfolder of the
// start folder, copies the epubs it meets into the collection folder, logs
// each one and, when asked, wipes the searched subfolders. The run itself
// knows nothing of windows; the main window supplies the log pane, the
// message pump and the progress look through the hooks below, and tests
// supply plain lists.
#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <sys/stat.h>

#include "host/rtl/classes.h"
#include "host/rtl/files.h"
#include "host/rtl/strings.h"

namespace app {

// Deletes a folder with everything in it, never following a symbolic link (a
// link is removed as a link, wherever it lies). True when the folder itself
// is gone. Stops at the first entry it cannot delete.
bool DeleteFolderTree(const host::AnsiString& folder);

// True when outer is inner or one of the folders that hold it, by identity on
// disk rather than by spelling, so a differently written or linked path to
// the collection folder is still recognised.
bool FolderHolds(const host::AnsiString& outer, const host::AnsiString& inner);
bool FolderHoldsNative(const std::string& outer, const std::string& inner);

// A name as the log writes it: as the system shows it where that spelling
// stands for this name alone; otherwise each byte the code page cannot show
// (and each control character) written as %XX, so that a user can still
// tell which folder is meant.
host::AnsiString LogName(std::string_view native);

// Why a start or collection folder cannot start a run, in one Dutch
// sentence; empty when it can.
host::AnsiString StartFolderProblem(const host::AnsiString& folder);
host::AnsiString TargetFolderProblem(const host::AnsiString& folder);

class TCollectRun {
public:
  TCollectRun() = default;
  TCollectRun(const TCollectRun&) = delete;
  TCollectRun& operator=(const TCollectRun&) = delete;
  virtual ~TCollectRun() = default;

  host::AnsiString BeginFolder;            // upper case, trailing '/'
  host::TStringList* Subfolders = nullptr; // owned by whoever derives
  int SubfolderIndex = 0;
  int CopyCount = 0;
  bool StopRequested = false;
  host::AnsiString TargetFolder;           // upper case, trailing '/'

  // The whole run, from the press of "BEGINNEN" to its last log line. Does
  // nothing while a run is already going on (the message pump can bring the
  // press back in).
  void Collect();
  bool Running() const { return FRunning; }
  // "ONDERBREKEN": the run ends after the copy in progress, and deletes
  // nothing more however it ends.
  void RequestStop();
  // A stop that does not wait for the next epub: the run ends at the next
  // folder entry or copy, for a window that wants to close.
  void RequestQuit();
  bool QuitRequested() const { return FQuitRequested; }

  int ListSubfolders(const host::AnsiString& folder);
  bool WalkFolder(const host::AnsiString& folder);
  bool CopyEpubsOfFolder(const host::AnsiString& folder);

protected:
  virtual void ClearLog() = 0;
  // Appends one line; scroll asks the pane to bring it into view.
  virtual void AddLogLine(const host::AnsiString& line, bool scroll) = 0;
  virtual void ProcessMessages() = 0;
  virtual bool WipeWanted() = 0;
  // Running look: "ONDERBREKEN" shown and the indicator spinning; idle look
  // hides the one and stops and resets the other.
  virtual void ShowRunning(bool running) = 0;
  // A run was refused before it began; text says why.
  virtual void RefuseRun(const host::AnsiString& text) = 0;
  // The run has ended, however it ended.
  virtual void RunEnded() {}

private:
  // What the walk saw of one entry of the subfolder being searched. The wipe
  // takes only entries that are still as seen: a book that arrived, grew or
  // was replaced after its folder was searched keeps the subfolder.
  struct TSeen {
    dev_t Dev = 0;
    ino_t Ino = 0;
    mode_t Type = 0;
    off_t Size = 0;
    timespec MTime{}, CTime{};
  };

  void Run();
  void FinishSubfolder(const host::AnsiString& entry, const host::TFilePath& root);
  bool Walk(const host::TFilePath& folder);
  bool CopyEpubsIn(const host::TFilePath& folder, const std::vector<host::TNativeEntry>& entries);
  bool CopyOne(const host::TFilePath& folder, const host::TNativeEntry& entry);
  void Remember(const std::string& native, const struct stat& st);
  bool SeenAsItWas(const std::string& native, const struct stat& st) const;
  std::string ChangedSinceWalk(const std::string& native, int depth) const;
  void Why(const host::AnsiString& reason);
  void EndRun(const host::AnsiString& lastLine);

  host::TFilePath FTargetPath;     // TargetFolder as the run began
  host::AnsiString FTarget;
  std::string FTargetNative;   // with its '/'
  // The collection's names, folded, each with the native paths of the files
  // that carry it, to tell whether a name is there without a search of the
  // folder for each book.
  std::unordered_map<std::string, std::vector<std::string>> FTargetNames;
  std::vector<host::TFilePath> FSubPaths;                      // beside Subfolders
  std::unordered_map<int, host::AnsiString> FNotSearched;  // index into Subfolders -> why

  bool FRunning = false;
  bool FQuitRequested = false;
  int FFailedCount = 0;       // epubs of the current subfolder not safely copied
  bool FUnsearched = false;   // a folder of the current subfolder's tree the walk could not enter
  host::AnsiString FPartial;  // a partial download met in the current subfolder's tree
  std::unordered_map<std::string, TSeen> FSeen;  // the current subfolder's tree, by native path
  std::unordered_map<std::string, int> FFailures;  // books not copied in the whole run, by reason
};

}  // namespace app
