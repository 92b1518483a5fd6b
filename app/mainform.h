// The main window: two folder fields, the buttons of the collect run, the
// wipe option and the log pane. The run itself lives in TCollectRun; the
// window gives it its log, its message pump and its look.
#pragma once
#include "app/collect.h"
#include "controls/edit/lorcircularprogress.h"
#include "controls/edit/lordirectoryedit.h"
#include "host/forms/ComCtrls.h"
#include "host/forms/ExtCtrls.h"
#include "host/forms/StdCtrls.h"

namespace app {

using edit::TLorCircularProgress;
using edit::TLorDirectoryEdit;

// The label font and the stored glyph the folder fields of both windows share.
void LabelFont(edit::TLorEdit* e);
void StoredFolderGlyph(edit::TLorEditBtn* e);

class TfMain : public host::TForm, public TCollectRun {
public:
  explicit TfMain(host::TComponent* owner) : host::TForm(owner) {}

  // Fields beyond the controls, besides the run's own (BeginFolder,
  // Subfolders, SubfolderIndex, CopyCount, StopRequested, TargetFolder).
  host::AnsiString ProgramName;
  host::AnsiString ProgramFolder;   // upper case, trailing '/'

  host::TPanel* pBoven = nullptr;
  host::TLabel* lHulp = nullptr;
  TLorDirectoryEdit* eBeginmap = nullptr;
  TLorDirectoryEdit* eDoelmap = nullptr;
  host::TButton* bStart = nullptr;
  host::TButton* bOnderbreek = nullptr;
  host::TButton* bEpubs = nullptr;
  host::TButton* bStop = nullptr;
  TLorCircularProgress* Progress = nullptr;
  host::TCheckBox* cbWissen = nullptr;
  host::TPanel* pOnder = nullptr;
  host::TMemo* Memo = nullptr;
  host::TStatusBar* Stat = nullptr;

  void FormCreate(host::TObject* sender);
  void FormShow(host::TObject* sender);
  void FormResize(host::TObject* sender);
  void FormCloseQuery(host::TObject* sender, bool& canClose);
  void FormDestroy(host::TObject* sender);
  void eBeginmapChange(host::TObject* sender);
  void eDoelmapChange(host::TObject* sender);
  void bStartClick(host::TObject* sender);
  void bOnderbreekClick(host::TObject* sender);
  void bEpubsClick(host::TObject* sender);
  void bStopClick(host::TObject* sender);

  void LoadSettings();
  void KeepTitleBarOnScreen();
  void SaveSettings();
  host::AnsiString SettingsFile() const;

protected:
  void LoadStoredForm() override;

  void ClearLog() override;
  void AddLogLine(const host::AnsiString& line, bool scroll) override;
  void ProcessMessages() override;
  bool WipeWanted() override;
  void ShowRunning(bool running) override;
  void RefuseRun(const host::AnsiString& text) override;
  void RunEnded() override;

private:
  void FolderChanged(TLorDirectoryEdit* edit, host::AnsiString& field);
  void FitHelpText();
  bool FShownOnce = false;
  bool FCloseAfterRun = false;
};

extern TfMain* fMain;

// The maker's one-line notice in the status bars.
host::AnsiString MakerNotice();

// Lays out the three panels of a status bar as both windows have them: the
// notices in panels 1 and 2 keep their designed widths (100 and 200) unless
// their text needs more, so they are never cut, and panel 0, for the hints,
// takes what is left of the bar's width.
void FitStatusPanels(host::TStatusBar* bar, int windowWidth);

// Says in one Dutch sentence which chosen folder can mean more than one
// folder, because names that differ only in case stand side by side.
host::AnsiString AmbiguousFolderNotice(const host::AnsiString& folder, const host::AnsiString& name);
// Shows that notice as a "Mededeling".
void ShowAmbiguousFolder(const host::AnsiString& folder, const host::AnsiString& name);

// The entry routine: the application with its two windows and the message
// loop. Returns the process's exit code.
int LorvindMain(int argc, char** argv);

}  // namespace app
