// The list window of the collected epubs. For now a placeholder that keeps
// the Dropbox folder the settings file stores and leads back to the main
// window; the list itself comes with the zip reader and the grid.
#pragma once
#include "host/forms/ComCtrls.h"
#include "host/forms/ExtCtrls.h"
#include "host/forms/StdCtrls.h"

namespace app {

class TfEpubs : public host::TForm {
public:
  explicit TfEpubs(host::TComponent* owner) : host::TForm(owner) {}

  host::AnsiString EpubPath;
  host::AnsiString TempFolder;
  host::AnsiString LastTag;
  // Upper case with a trailing '/'; loaded and saved by the main window.
  host::AnsiString DropboxFolder;

  host::TPanel* pOnder = nullptr;
  host::TStatusBar* Stat = nullptr;
  host::TButton* bTerug = nullptr;
  host::TPanel* pBoven = nullptr;
  host::TLabel* lLater = nullptr;

  void FormShow(host::TObject* sender);
  void FormResize(host::TObject* sender);
  void bTerugClick(host::TObject* sender);

protected:
  void LoadStoredForm() override;
};

extern TfEpubs* fEpubs;

}  // namespace app
