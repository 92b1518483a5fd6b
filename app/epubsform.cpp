#include "app/epubsform.h"

#include "app/mainform.h"

namespace app {

using namespace host;

TfEpubs* fEpubs = nullptr;

void TfEpubs::LoadStoredForm() {
  Loading();
  Name = "fEpubs";
  SetCaption("Epubs");
  SetBounds(0, 0, 1305, 894);
  SetWindowState(wsMaximized);
  SetPosition(poMainFormCenter);
  Font()->SetName("Arial");
  Font()->SetHeight(-20);
  OnShow = [this](TObject* s) { FormShow(s); };
  OnResize = [this](TObject* s) { FormResize(s); };

  pOnder = New<TPanel>(this);
  pOnder->Loading();
  pOnder->Name = "pOnder";
  pOnder->SetParent(this);
  pOnder->SetAlign(alBottom);
  pOnder->SetHeight(146);
  pOnder->SetBevelOuter(bvNone);

  Stat = New<TStatusBar>(this);
  Stat->Loading();
  Stat->Name = "Stat";
  Stat->SetParent(pOnder);
  Stat->SetHeight(34);
  for (auto [w, a] : {std::pair{50, taLeftJustify}, {100, taCenter}, {200, taCenter}}) {
    TStatusPanel* p = Stat->Panels()->Add();
    p->SetWidth(w);
    p->SetAlignment(a);
  }

  bTerug = New<TButton>(this);
  bTerug->Loading();
  bTerug->Name = "bTerug";
  bTerug->SetParent(pOnder);
  bTerug->SetBounds(15, 60, 166, 32);
  bTerug->SetCaption("TERUG");
  bTerug->Hint = "Ga terug naar het beginscherm...";
  bTerug->OnClick = [this](TObject* s) { bTerugClick(s); };

  pBoven = New<TPanel>(this);
  pBoven->Loading();
  pBoven->Name = "pBoven";
  pBoven->SetParent(this);
  pBoven->SetAlign(alClient);
  pBoven->SetBevelOuter(bvNone);

  lLater = New<TLabel>(this);
  lLater->Loading();
  lLater->Name = "lLater";
  lLater->SetParent(pBoven);
  lLater->SetAlign(alClient);
  lLater->SetAlignment(taCenter);
  lLater->SetLayout(tlCenter);
  lLater->SetCaption("De lijst van de verzamelde epubs komt hier.");

  TComponent* parts[] = {pOnder, Stat, bTerug, pBoven, lLater};
  for (TComponent* c : parts) c->Loaded();
  Loaded();
}

void TfEpubs::FormShow(TObject*) {
  FormResize(this);
  Stat->Panels()->Items(2)->SetText(MakerNotice());
}

void TfEpubs::FormResize(TObject*) {
  if (Stat) Stat->Panels()->Items(0)->SetWidth(Width() - 300);
}

void TfEpubs::bTerugClick(TObject*) { Close(); }

}  // namespace app
