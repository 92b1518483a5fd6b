// A form from a stored definition: a money edit, a date-time picker and a
// colour picker, with a line under them that tells what was chosen.
//
//   lorvind_example_form             shows the form on the desktop ($DISPLAY)
//   lorvind_example_form --png FILE  draws it headless into FILE and ends
#include <cstdio>
#include <cstring>
#include <exception>

#include "controls/dropdown/dezarevededodazirovidu.h"
#include "controls/edit/loredit.h"
#include "controls/edit/rurararerodudezor.h"
#include "host/display/choose.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "host/forms/StdCtrls.h"
#include "host/forms/StoredForm.h"

using namespace host;

namespace {

class TOrderForm : public TForm {
public:
  explicit TOrderForm(TComponent* owner) : TForm(owner) {}
  edit::TLorEdit* eAmount = nullptr;
  edit::TRurArarErodUdezor* dtDue = nullptr;
  dropdown::TDezAreveDedodaZiroVidu* cbColour = nullptr;
  TLabel* lDue = nullptr;
  TLabel* lColour = nullptr;
  TLabel* lChoice = nullptr;

protected:
  // The stored definition: each control made in stored order and loading
  // while its properties are set, the handlers bound, then Finish calls
  // Loaded on every component in the order they were made.
  void LoadStoredForm() override {
    TStoredFormBuilder build(this, "OrderForm");
    SetCaption("Order");
    SetClientSize(380, 200);
    SetPosition(poDesigned);
    SetBounds(0, 0, Width(), Height());

    build.Make(eAmount, "eAmount", this);
    eAmount->SetBounds(120, 20, 160, 24);
    eAmount->SetEditType(edit::etMoney);
    eAmount->SetPrecision(2);
    eAmount->SetLabelCaption("Amount");
    eAmount->SetLabelPosition(edit::lpLeftCenter);   // the edit's own label
    eAmount->SetFloat(1234.5);

    build.Make(lDue, "lDue", this);
    lDue->SetBounds(20, 64, 94, 20);
    lDue->SetCaption("Due");
    lDue->SetAlignment(taRightJustify);
    build.Make(dtDue, "dtDue", this);
    dtDue->SetBounds(120, 60, 200, 24);

    build.Make(lColour, "lColour", this);
    lColour->SetBounds(20, 104, 94, 20);
    lColour->SetCaption("Colour");
    lColour->SetAlignment(taRightJustify);
    build.Make(cbColour, "cbColour", this);
    cbColour->SetBounds(120, 100, 160, 24);

    build.Make(lChoice, "lChoice", this);
    lChoice->SetBounds(20, 150, 340, 20);

    eAmount->OnChange = [this](TObject*) { ShowChoice(); };
    dtDue->OnChange = [this](TObject*) { ShowChoice(); };
    cbColour->OnSelect = [this](TObject*) { ShowChoice(); };
    build.Finish();

    // Values that are not stored properties are set once the form is whole.
    dtDue->SetDateTime(EncodeDate(2026, 3, 5) + EncodeTime(10, 0, 0, 0));
    cbColour->AddDefaultColors();
    cbColour->SetItemIndex(0);
    ShowChoice();
  }

private:
  void ShowChoice() {
    if (!lChoice || !dtDue || !cbColour) return;
    lChoice->SetCaption(FormatFloat("0.00", eAmount->GetFloat()) + " on " +
                        FormatDateTime("yyyy-mm-dd hh:nn", dtDue->DateTime()) + ", " +
                        cbColour->GetSelectedColorText());
  }
};

}  // namespace

int main(int argc, char** argv) {
  SetProgramArgs(argc, argv);
  const bool png = argc == 3 && std::strcmp(argv[1], "--png") == 0;
  try {
    if (png) UseHeadlessDisplay();
    else if (!ChooseDesktopDisplay()) return 1;
    Application->Initialize();
    Application->SetTitle("Lorvind form example");
    TOrderForm* form = nullptr;
    Application->CreateForm(form);   // runs LoadStoredForm, then OnCreate
    if (png) {
      form->Show();
      auto& display = static_cast<THeadlessDisplay&>(Display());
      display.Flush();
      const bool saved = display.SavePng(form->Handle(), argv[2]);
      Application->DestroyComponents();
      return saved ? 0 : 1;
    }
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lorvind_example_form: %s\n", e.what());
    return 1;
  }
  Application->DestroyComponents();
  return 0;
}
