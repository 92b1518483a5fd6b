#include "tools/demo/demoform.h"

#include "host/forms/Clipbrd.h"
#include "host/forms/ShlObj.h"
#include "host/forms/StoredForm.h"

namespace demo {

using namespace host;

void TDemoForm::LoadStoredForm() {
  TStoredFormBuilder build(this, "DemoForm");
  SetCaption("Lorvind demo");
  SetClientSize(560, 420);
  SetPosition(poDesigned);
  SetBounds(0, 0, Width(), Height());
  Font()->SetName("Arial");
  Font()->SetHeight(-16);

  pTop = build.Make<TPanel>("pTop", this);
  pTop->SetAlign(alTop);
  pTop->SetHeight(40);
  pTop->SetBevelInner(bvLowered);
  pTop->SetCaption("Alle standaardbesturingselementen");

  lNaam = build.Make<TLabel>("lNaam", this);
  lNaam->SetBounds(12, 64, 60, 20);
  lNaam->SetCaption("Naam:");

  eNaam = build.Make<TEdit>("eNaam", this);
  eNaam->SetBounds(80, 60, 250, 28);
  eNaam->Hint = "Typ hier een naam";

  bKopieer = build.Make<TButton>("bKopieer", this);
  bKopieer->SetBounds(340, 60, 100, 28);
  bKopieer->SetCaption("Kopieer");
  bKopieer->Hint = "Zet de naam op het klembord";
  bKopieer->OnClick = [this](TObject*) {
    Clipboard()->SetAsText(eNaam->GetText());
    Memo->Lines()->Add("Gekopieerd: " + eNaam->GetText());
    Stat->Panels()->Items(1)->SetText(IntToStr(Memo->Lines()->Count()) + " regels");
  };

  bMap = build.Make<TButton>("bMap", this);
  bMap->SetBounds(448, 60, 100, 28);
  bMap->SetCaption("Map...");
  bMap->Hint = "Kies een map";
  bMap->OnClick = [this](TObject*) {
    BROWSEINFOA bi;
    bi.lpszTitle = "Kies een map";
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    if (LPITEMIDLIST pidl = SHBrowseForFolderA(&bi)) {
      char path[MAX_PATH];
      if (SHGetPathFromIDListA(pidl, path)) eNaam->SetText(path);
      CoTaskMemFree(pidl);
    }
  };

  cbHoofd = build.Make<TCheckBox>("cbHoofd", this);
  cbHoofd->SetBounds(80, 100, 200, 22);
  cbHoofd->SetCaption("Hoofdletters");
  cbHoofd->Hint = "Alles in hoofdletters";
  cbHoofd->OnClick = [this](TObject*) { eNaam->SetCharCase(cbHoofd->Checked() ? ecUpperCase : ecNormal); };

  lUitleg = build.Make<TLabel>("lUitleg", this);
  lUitleg->SetAutoSize(false);
  lUitleg->SetWordWrap(true);
  lUitleg->SetAlignment(taRightJustify);
  lUitleg->SetBounds(290, 100, 258, 44);
  lUitleg->SetCaption("Een label dat rechts uitgelijnd over twee regels loopt.");

  Stat = build.Make<TStatusBar>("Stat", this);
  Stat->Panels()->Add()->SetWidth(300);
  Stat->Panels()->Add()->SetAlignment(taCenter);
  Stat->SetAutoHint(true);

  eCode = build.Make<edit::TLorEdit>("eCode", this);
  eCode->SetBounds(80, 150, 250, 28);
  eCode->SetEditType(edit::etUppercase);
  eCode->LabelFont()->SetName("Arial");
  eCode->LabelFont()->SetHeight(-16);
  eCode->SetLabelCaption("Code:");
  eCode->SetLabelPosition(edit::lpLeftCenter);
  eCode->Hint = "Een getypt veld: alles in hoofdletters";

  Memo = build.Make<TMemo>("Memo", this);
  Memo->SetBounds(12, 190, 536, 190);
  Memo->SetScrollBars(ssVertical);
  Memo->Lines()->Add("Een memo met regels;");
  Memo->Lines()->Add("typ, kies en kopieer hierboven.");
  build.Finish();
}

}  // namespace demo
