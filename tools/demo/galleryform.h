// A gallery of every control of the library, a page per family (edits,
// drop-downs, grid), each control's events written to a log pane, for
// people to try the controls with mouse and keyboard and for desktop tests
// to drive them.
#pragma once
#include <string>

#include "controls/dropdown/dadirarevudazov.h"
#include "controls/dropdown/daduriraruduvuvuzavoz.h"
#include "controls/dropdown/dezarevededodazirovidu.h"
#include "controls/dropdown/razudorivuderudovadeva.h"
#include "controls/dropdown/razuzizivovadudiv.h"
#include "controls/dropdown/revarodazodazezeziv.h"
#include "controls/dropdown/ruzudodedivivivizovada.h"
#include "controls/dropdown/vuruzuduvovadovoreviz.h"
#include "controls/edit/lorcircularprogress.h"
#include "controls/edit/lordirectoryedit.h"
#include "controls/edit/loredbtn.h"
#include "controls/edit/loredit.h"
#include "controls/edit/loreditmask.h"
#include "controls/edit/rurararerodudezor.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/ExtCtrls.h"
#include "host/forms/StdCtrls.h"
#include "host/forms/StoredForm.h"

namespace demo {

class TGalleryForm : public host::TForm {
public:
  explicit TGalleryForm(host::TComponent* owner) : host::TForm(owner) {}
  enum TPage { pgEdits, pgDropDowns, pgGrid, pgCount };
  void ShowPage(int page);
  int Page() const { return FPage; }
  // One line in the log pane: "<control> <event> <detail>".
  void Log(const std::string& line);

  host::TPanel* pTabs = nullptr;
  host::TButton* bPage[pgCount] = {};
  host::TPanel* pPage[pgCount] = {};
  host::TMemo* mLog = nullptr;

  edit::TLorEdit* eText = nullptr;
  edit::TLorEdit* eMoney = nullptr;
  edit::TLorMaskEdit* eMask = nullptr;
  edit::TLorEditBtn* eButton = nullptr;
  edit::TUnitLorEditBtn* eUnit = nullptr;
  edit::TLorDirectoryEdit* eFolder = nullptr;
  edit::TRurArarErodUdezor* eDateTime = nullptr;
  edit::TLorCircularProgress* Progress = nullptr;

  dropdown::TRuzUdodeDiviviVizoVada* dMulti = nullptr;
  dropdown::TDezAreveDedodaZiroVidu* dColour = nullptr;
  dropdown::TRazUdoriVuderuDovaDeva* dImage = nullptr;
  dropdown::TRazUzizivOvadUdiv* dDetail = nullptr;
  dropdown::TDadIrarEvudAzov* dMemo = nullptr;
  dropdown::TDadUriraruduvUvuzavoz* dCalc = nullptr;
  dropdown::TRevArodaZodAzezEziv* dTrack = nullptr;
  dropdown::TVurUzudUvovadOvorEviz* dTime = nullptr;
  dropdown::TLorWatch* Watch = nullptr;

  grid::TZidAdorezErav* Grid = nullptr;

protected:
  void LoadStoredForm() override;

private:
  void MakeEdits(host::TStoredFormBuilder& b, host::TWinControl* page);
  void MakeDropDowns(host::TStoredFormBuilder& b, host::TWinControl* page);
  void MakeGrid(host::TStoredFormBuilder& b, host::TWinControl* page);
  int FPage = pgEdits;
  bool FReady = false;
};

}  // namespace demo
