#include "tools/demo/galleryform.h"

#include <cstdio>

namespace demo {

using namespace host;

namespace {

const char* const kPageNames[TGalleryForm::pgCount] = {"Edits", "Drop-downs", "Grid"};

std::string TextOf(TControl* c) { return c->GetText().c_str(); }

// A caption above a control, so a person knows what to try there.
void AddLabel(TStoredFormBuilder& b, TWinControl* page, const char* name, const char* text, int left, int top) {
  TLabel* l = b.Make<TLabel>(name, page);
  l->SetBounds(left, top, 300, 18);
  l->SetCaption(text);
}

}  // namespace

void TGalleryForm::Log(const std::string& line) {
  // What the set-up itself reports is no user's doing.
  if (!mLog || !FReady) return;
  mLog->Lines()->Add(AnsiString(line));
  mLog->SetSelStart(mLog->TextLength());
  // Desktop tests follow the events on standard output.
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void TGalleryForm::ShowPage(int page) {
  if (page < 0 || page >= pgCount) return;
  FPage = page;
  for (int i = 0; i < pgCount; ++i) pPage[i]->SetVisible(i == page);
  SetCaption(AnsiString("Lorvind gallery - ") + kPageNames[page]);
}

void TGalleryForm::LoadStoredForm() {
  TStoredFormBuilder b(this, "GalleryForm");
  SetCaption("Lorvind gallery");
  SetClientSize(900, 640);
  SetPosition(poDesigned);
  SetBounds(0, 0, Width(), Height());
  Font()->SetName("Arial");
  Font()->SetHeight(-14);

  pTabs = b.Make<TPanel>("pTabs", this);
  pTabs->SetAlign(alTop);
  pTabs->SetHeight(40);
  pTabs->SetBevelOuter(bvNone);
  for (int i = 0; i < pgCount; ++i) {
    bPage[i] = b.Make<TButton>(AnsiString("bPage") + IntToStr(i), pTabs);
    bPage[i]->SetBounds(8 + i * 128, 6, 120, 28);
    bPage[i]->SetCaption(kPageNames[i]);
    bPage[i]->OnClick = [this, i](TObject*) { ShowPage(i); };
  }

  mLog = b.Make<TMemo>("mLog", this);
  mLog->SetAlign(alBottom);
  mLog->SetHeight(150);
  mLog->SetReadOnly(true);
  mLog->SetScrollBars(ssVertical);

  for (int i = 0; i < pgCount; ++i) {
    pPage[i] = b.Make<TPanel>(AnsiString("pPage") + IntToStr(i), this);
    pPage[i]->SetAlign(alClient);
    pPage[i]->SetBevelOuter(bvNone);
    pPage[i]->SetVisible(i == pgEdits);
  }
  MakeEdits(b, pPage[pgEdits]);
  MakeDropDowns(b, pPage[pgDropDowns]);
  MakeGrid(b, pPage[pgGrid]);
  b.Finish();
  FReady = true;
  ShowPage(pgEdits);
}

void TGalleryForm::MakeEdits(TStoredFormBuilder& b, TWinControl* page) {
  auto logChange = [this](const char* name, TControl* c) {
    return [this, name, c](TObject*) { Log(std::string(name) + " change " + TextOf(c)); };
  };
  eText = b.Make<edit::TLorEdit>("eText", page);
  eText->SetBounds(160, 16, 220, 26);
  eText->SetLabelCaption("Typed edit (mixed case)");
  eText->SetLabelPosition(edit::lpLeftCenter);
  eText->LabelFont()->Assign(Font());
  eText->SetEditType(edit::etMixedCase);
  eText->SetEmptyText("typ een naam");
  eText->OnChange = logChange("eText", eText);

  eMoney = b.Make<edit::TLorEdit>("eMoney", page);
  eMoney->SetBounds(160, 56, 220, 26);
  eMoney->SetLabelCaption("Money edit");
  eMoney->SetLabelPosition(edit::lpLeftCenter);
  eMoney->LabelFont()->Assign(Font());
  eMoney->SetEditType(edit::etMoney);
  eMoney->SetPrecision(2);
  eMoney->SetPrefix("EUR ");
  eMoney->SetAutoThousandSeparator(true);
  eMoney->SetFloat(1234.5);
  eMoney->OnChange = logChange("eMoney", eMoney);

  eMask = b.Make<edit::TLorMaskEdit>("eMask", page);
  eMask->SetBounds(160, 96, 220, 26);
  eMask->SetLabelCaption("Mask edit (date)");
  eMask->SetLabelPosition(edit::lpLeftCenter);
  eMask->LabelFont()->Assign(Font());
  eMask->SetEditMask("99-99-9999;1;_");
  eMask->OnChange = logChange("eMask", eMask);

  eButton = b.Make<edit::TLorEditBtn>("eButton", page);
  eButton->SetBounds(160, 136, 220, 26);
  eButton->SetLabelCaption("Edit with button");
  eButton->SetLabelPosition(edit::lpLeftCenter);
  eButton->LabelFont()->Assign(Font());
  eButton->SetButtonCaption("...");
  eButton->OnClickBtn = [this](TObject*) { Log("eButton button " + TextOf(eButton)); };
  eButton->OnChange = logChange("eButton", eButton);

  eUnit = b.Make<edit::TUnitLorEditBtn>("eUnit", page);
  eUnit->SetBounds(160, 176, 220, 26);
  eUnit->SetLabelCaption("Unit edit");
  eUnit->SetLabelPosition(edit::lpLeftCenter);
  eUnit->LabelFont()->Assign(Font());
  TStringList units;
  for (const char* u : {"cm", "mm", "inch"}) units.Add(u);
  eUnit->SetUnits(&units);
  eUnit->SetUnitID("cm");
  eUnit->SetText("12");
  eUnit->OnChange = logChange("eUnit", eUnit);

  eFolder = b.Make<edit::TLorDirectoryEdit>("eFolder", page);
  eFolder->SetBounds(160, 216, 320, 26);
  eFolder->SetLabelCaption("Folder edit");
  eFolder->SetLabelPosition(edit::lpLeftCenter);
  eFolder->LabelFont()->Assign(Font());
  eFolder->BrowseDialogText = "Kies een map";
  eFolder->OnChange = logChange("eFolder", eFolder);

  eDateTime = b.Make<edit::TRurArarErodUdezor>("eDateTime", page);
  eDateTime->SetBounds(160, 256, 260, 26);
  eDateTime->SetKind(edit::dkDateTime);
  eDateTime->SetDateTimeEx(EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 0, 0));
  eDateTime->OnChange = [this](TObject*) { Log("eDateTime change " + std::string(DateTimeToStr(eDateTime->DateTime()).c_str())); };
  AddLabel(b, page, "lDateTime", "Date-time picker", 16, 260);

  Progress = b.Make<edit::TLorCircularProgress>("Progress", page);
  Progress->SetBounds(520, 16, 77, 77);
  Progress->SetInterval(100);
  AddLabel(b, page, "lProgress", "Circular progress: click to start or stop", 520, 100);
  Progress->OnClick = [this](TObject*) {
    Progress->SetEnabled(!Progress->Enabled());
    Log(std::string("Progress ") + (Progress->Enabled() ? "spinning" : "stopped"));
  };
}

void TGalleryForm::MakeDropDowns(TStoredFormBuilder& b, TWinControl* page) {
  auto hooks = [this](const char* name, dropdown::TDorIreruvUvovAzer* d) {
    d->OnChange = [this, name, d](TObject*) { Log(std::string(name) + " change " + TextOf(d)); };
    d->OnDropUp = [this, name, d](TObject*, bool cancelled) {
      Log(std::string(name) + (cancelled ? " cancelled " : " closed ") + TextOf(d));
    };
  };
  auto place = [&](dropdown::TDorIreruvUvovAzer* d, const char* name, const char* caption, int top) {
    d->SetBounds(200, top, 220, 26);
    AddLabel(b, page, (AnsiString("l") + name).c_str(), caption, 16, top + 4);
    hooks(name, d);
  };
  dMulti = b.Make<dropdown::TRuzUdodeDiviviVizoVada>("dMulti", page);
  place(dMulti, "dMulti", "Multi-column drop-down", 16);
  const char* headers[] = {"Vrucht", "Kleur", "Prijs"};
  for (int i = 0; i < 3; ++i) {
    dropdown::TDropDownColumn* c = dMulti->Columns()->Add();
    c->Header = headers[i];
    c->Width = i == 0 ? 100 : 70;
  }
  for (const char* r : {"Appel\nrood\n0,40", "Abrikoos\noranje\n0,65", "Banaan\ngeel\n0,25", "Citroen\ngeel\n0,30",
                        "Druif\npaars\n2,10", "Kiwi\ngroen\n0,35", "Mango\ngeel\n1,20"}) {
    TStringList l;
    l.SetText(r);
    dMulti->Items()->Add()->SetText(&l);
  }
  dMulti->OnSelect = [this](TObject*) { Log("dMulti select " + TextOf(dMulti)); };

  dColour = b.Make<dropdown::TDezAreveDedodaZiroVidu>("dColour", page);
  place(dColour, "dColour", "Colour picker", 56);
  dColour->AddDefaultColors();
  dColour->SetShowText(true);
  dColour->OnSelect = [this](TObject*) { Log("dColour select " + std::string(dColour->GetSelectedColorText().c_str())); };

  dImage = b.Make<dropdown::TRazUdoriVuderuDovaDeva>("dImage", page);
  place(dImage, "dImage", "Image picker", 96);
  for (const char* c : {"Boek", "Map", "Schijf"}) dImage->Items()->Add()->SetCaption(c);
  dImage->OnSelect = [this](TObject*) { Log("dImage select " + std::to_string(dImage->ItemIndex())); };

  dDetail = b.Make<dropdown::TRazUzizivOvadUdiv>("dDetail", page);
  place(dDetail, "dDetail", "Detail picker", 136);
  const char* details[][2] = {{"Appel", "<i>rood</i> of groen"}, {"Peer", "handpeer, <b>stoofpeer</b>"},
                              {"Pruim", "blauw"}};
  for (auto& d : details) {
    dropdown::TDetailItem* it = dDetail->Items()->Add();
    it->SetCaption(d[0]);
    it->Notes = d[1];
  }
  dDetail->OnSelect = [this](TObject*) { Log("dDetail select " + TextOf(dDetail)); };

  dMemo = b.Make<dropdown::TDadIrarEvudAzov>("dMemo", page);
  place(dMemo, "dMemo", "Memo drop-down", 176);
  TStringList lines;
  lines.Add("Eerste regel van de memo");
  lines.Add("tweede regel");
  dMemo->SetMemoText(&lines);
  dMemo->OnMemoChange = [this](TObject*) { Log("dMemo memo change"); };

  dCalc = b.Make<dropdown::TDadUriraruduvUvuzavoz>("dCalc", page);
  place(dCalc, "dCalc", "Calculator drop-down", 216);

  dTrack = b.Make<dropdown::TRevArodaZodAzezEziv>("dTrack", page);
  place(dTrack, "dTrack", "Track-bar drop-down", 256);
  dTrack->SetMax(100);
  dTrack->SetPosition(25);
  dTrack->OnTrackChange = [this](TObject*) { Log("dTrack position " + std::to_string(dTrack->Position())); };

  dTime = b.Make<dropdown::TVurUzudUvovadOvorEviz>("dTime", page);
  place(dTime, "dTime", "Time picker", 296);
  dTime->SetTime(EncodeTime(9, 30, 0, 0));
  dTime->OnTimeChange = [this](TObject*) { Log("dTime time " + TextOf(dTime)); };

  Watch = b.Make<dropdown::TLorWatch>("Watch", page);
  Watch->SetBounds(500, 16, 160, 160);
  Watch->SetShowNumbers(true);
  Watch->SetTime(EncodeTime(10, 10, 30, 0));
  Watch->OnChange = [this](TObject*) { Log("Watch change"); };
  AddLabel(b, page, "lWatch", "Analogue clock: drag the hands", 500, 180);
}

void TGalleryForm::MakeGrid(TStoredFormBuilder& b, TWinControl* page) {
  Grid = b.Make<grid::TZidAdorezErav>("Grid", page);
  Grid->SetAlign(alClient);
  Grid->SetColCount(5);
  Grid->SetRowCount(12);
  Grid->SetOptions(Grid->Options() | goEditing | goColSizing);
  Grid->SetActiveRowShow(true);
  Grid->SetActiveRowColor(clInfoBk);
  const char* heads[] = {"", "Keuze", "Radio", "Naam", "Aantal"};
  for (int c = 0; c < 5; ++c) Grid->SetCells(c, 0, heads[c]);
  const char* names[] = {"Appel", "Banaan", "Citroen", "Druif", "Kiwi", "Mango", "Peer", "Pruim", "Vijg"};
  for (int r = 1; r <= 9; ++r) {
    Grid->SetCells(3, r, names[r - 1]);
    Grid->SetInts(4, r, r * 3);
  }
  Grid->AutoNumberCol(0);
  Grid->AddCheckBoxColumn(1);
  Grid->AddRadioButtonColumn(2);
  Grid->MergeCells(3, 10, 2, 1);
  Grid->SetCells(3, 10, "Samengevoegde cellen");
  Grid->SetFixedFooters(1);
  Grid->SetCells(3, 11, "Totaal");
  Grid->SetColumnCalc(4, grid::acSUM);
  Grid->OnClick = [this](TObject*) {
    const int c = Grid->Col(), r = Grid->Row();
    Log("Grid click " + std::to_string(c) + "," + std::to_string(r) + " " + Grid->Cells(c, r).c_str());
  };
  Grid->OnCheckBoxClick = [this](TObject*, int c, int r, bool state) {
    Log("Grid check " + std::to_string(c) + "," + std::to_string(r) + (state ? " on" : " off"));
  };
  Grid->OnRadioClick = [this](TObject*, int c, int r, int idx) {
    Log("Grid radio " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(idx));
  };
}

}  // namespace demo
