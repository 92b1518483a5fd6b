// A form with every standard control on it, for people to try the controls
// on a desktop and for tests to render and drive.
#pragma once
#include "host/forms/ComCtrls.h"
#include "host/forms/ExtCtrls.h"
#include "controls/edit/loredit.h"
#include "host/forms/StdCtrls.h"

namespace demo {

class TDemoForm : public host::TForm {
public:
  explicit TDemoForm(host::TComponent* owner) : host::TForm(owner) {}
  host::TPanel* pTop = nullptr;
  host::TLabel* lNaam = nullptr;
  host::TEdit* eNaam = nullptr;
  host::TButton* bKopieer = nullptr;
  host::TButton* bMap = nullptr;
  host::TCheckBox* cbHoofd = nullptr;
  host::TLabel* lUitleg = nullptr;
  edit::TLorEdit* eCode = nullptr;
  host::TMemo* Memo = nullptr;
  host::TStatusBar* Stat = nullptr;

protected:
  void LoadStoredForm() override;
};

}  // namespace demo
