// The list window of the collected epubs: one row per book of the
// collection folder with its number, file name, subject and description, read
// anew each time the window is shown. From it a book is copied to the
// Dropbox folder or deleted, and a click puts a cell on the clipboard.
#pragma once
#include "controls/edit/lorcircularprogress.h"
#include "controls/edit/lordirectoryedit.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/ComCtrls.h"
#include "host/forms/ExtCtrls.h"
#include "host/forms/StdCtrls.h"
#include "xml/XmlScan.h"
#include "zip/ZWKUnZip.h"

namespace app {

using edit::TLorCircularProgress;
using edit::TLorDirectoryEdit;

class TfEpubs : public host::TForm {
public:
  explicit TfEpubs(host::TComponent* owner) : host::TForm(owner) {}

  host::AnsiString EpubPath;
  // Nothing is unpacked to disk: the books are read in memory, so this stays
  // empty.
  host::AnsiString TempFolder;
  host::AnsiString LastTag;
  // Upper case with a trailing '/'; loaded and saved by the main window.
  host::AnsiString DropboxFolder;

  host::TPanel* pOnder = nullptr;
  host::TStatusBar* Stat = nullptr;
  host::TButton* bTerug = nullptr;
  TLorDirectoryEdit* eDropbox = nullptr;
  host::TButton* eKopieren = nullptr;
  host::TButton* bWissen = nullptr;
  host::TPanel* pBoven = nullptr;
  grid::TZidAdorezErav* Grid = nullptr;
  zip::TZWKUnZip* Unzip = nullptr;
  xml::TXmlScanner* Scanner = nullptr;

  void FormShow(host::TObject* sender);
  void FormResize(host::TObject* sender);
  void eDropboxChange(host::TObject* sender);
  void bTerugClick(host::TObject* sender);
  void GridClick(host::TObject* sender);
  void eKopierenClick(host::TObject* sender);
  void bWissenClick(host::TObject* sender);
  void UnzipUnZipComplete(host::TObject* sender, int fileCount);
  void ScannerStartTag(host::TObject* sender, const host::AnsiString& tagName, xml::TAttrList* attributes);
  void ScannerContent(host::TObject* sender, const host::AnsiString& content);

  void FillEpubList();
  // True while FillEpubList runs (the message loop runs inside it).
  bool Filling() const { return FFilling; }

protected:
  void LoadStoredForm() override;

private:
  // Reads one book into the grid's last row; false when the zip reader or
  // the scanner gave up on it.
  bool ListEpub(const host::AnsiString& name);
  bool ReadEntry(const host::AnsiString& name, std::size_t limit, std::string& text);
  xml::TXmlParser* PackageNeighbour(const host::AnsiString& systemId);
  // Why a copy to DropboxFolder may not go ahead, in one Dutch sentence;
  // empty when it may.
  host::AnsiString DropboxProblem() const;
  // The number of books the grid lists.
  int BookCount();
  void FitColumns();
  void FitRows();
  void LayOutList();
  void ShowBookCount();
  void ShowCurrentRow();
  bool FFilling = false;
  // The text read since the last tag: a comment or a PI inside a description
  // splits it into several events, which make one text.
  host::AnsiString FTextRun;
  bool FInTextRun = false;
  // The archive folder of the package document being read ("OEBPS\" or
  // none), which its external identifiers are relative to.
  host::AnsiString FPackageFolder;
};

extern TfEpubs* fEpubs;

}  // namespace app
