#include "app/mainform.h"

#include "app/epubsform.h"
#include "app/versioninfo.h"
#include <algorithm>
#include <cstdio>

#include "host/forms/Dialogs.h"
#include "host/forms/StoredForm.h"
#include "host/win/display.h"
#include "host/rtl/files.h"
#include "host/rtl/inifiles.h"

namespace app {

using namespace host;

TfMain* fMain = nullptr;

AnsiString MakerNotice() { return "Lorvind, gemaakt voor eigen gebruik"; }

void FitStatusPanels(TStatusBar* bar, int windowWidth) {
  static const int kDesigned[] = {100, 200};
  TCanvas* c = bar->Canvas();
  c->Font->Assign(bar->Font());
  int notices = 0;
  for (int i = 1; i <= 2 && i < bar->Panels()->Count(); ++i) {
    TStatusPanel* p = bar->Panels()->Items(i);
    // The panel's edges and the text's margins take about a dozen pixels.
    int want = p->Text().empty() ? 0 : c->TextWidth(p->Text()) + 14;
    p->SetWidth(std::max(kDesigned[i - 1], want));
    notices += p->Width();
  }
  // The last panel reaches the bar's right edge, which lies inside the
  // window's frame: measured from the bar, the notices keep their widths.
  int width = bar->ClientWidth() > 0 ? bar->ClientWidth() : windowWidth;
  bar->Panels()->Items(0)->SetWidth(std::max(0, width - notices));
}

AnsiString AmbiguousFolderNotice(const AnsiString& folder, const AnsiString& name) {
  AnsiString holder = IncludeTrailingPathDelimiter(folder);
  return "De map '" + holder + name + "' is niet eenduidig: in '" + holder +
         "' staan meer mappen met die naam als je hoofdletters niet telt. Er is niets gedaan; "
         "geef die mappen verschillende namen.";
}

void ShowAmbiguousFolder(const AnsiString& folder, const AnsiString& name) {
  Application->MessageBox(AmbiguousFolderNotice(folder, name), "Mededeling", MB_OK | MB_ICONINFORMATION);
}

namespace {

// Gives a control a font of its own: the form's family at another height.
void OwnFont(TControl* c, int height, bool bold = false) {
  c->SetParentFont(false);
  c->Font()->SetName("Arial");
  c->Font()->SetHeight(height);
  c->Font()->SetStyle(bold ? TFontStyles(fsBold) : TFontStyles(0));
}

}  // namespace

void LabelFont(edit::TLorEdit* e) {
  TFont* f = e->LabelFont();
  f->SetName("Arial");
  f->SetHeight(-16);
  f->SetStyle(TFontStyles(fsBold));
  e->UpdateLabel();
}

// The form stores a glyph of its own for the folder fields: the same folder
// picture the edit draws.
void StoredFolderGlyph(edit::TLorEditBtn* e) {
  TBitmap glyph;
  edit::TLorDirectoryEdit::DrawDirectoryGlyph(&glyph);
  e->SetGlyph(&glyph);
}

// ---- the stored form ----------------------------------------------------------------

void TfMain::LoadStoredForm() {
  TStoredFormBuilder build(this, "fMain");
  SetCaption("Lorvind");
  SetClientSize(850, 672);
  SetColor(clBtnFace);
  Font()->SetName("Arial");
  Font()->SetHeight(-20);
  SetPosition(poMainFormCenter);
  PixelsPerInch = 120;
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnResize = [this](TObject* s) { FormResize(s); };
  OnCloseQuery = [this](TObject* s, bool& can) { FormCloseQuery(s, can); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };


  pBoven = build.Make<TPanel>("pBoven", this);
  pBoven->SetAlign(alTop);
  pBoven->SetHeight(79);
  pBoven->SetBevelOuter(bvNone);
  OwnFont(pBoven, -17);

  lHulp = build.Make<TLabel>("lHulp", pBoven);
  lHulp->SetAlign(alClient);
  lHulp->SetAlignment(taCenter);
  lHulp->SetLayout(tlCenter);
  lHulp->SetWordWrap(true);
  OwnFont(lHulp, -22);
  lHulp->SetCaption(Ansi(
      "Doel van dit tooltje: zoek in de downloadmap naar epubs en kopieer die naar een door u "
      "aangewezen map; wis daarna (mits 'Wissen na het kopiëren' is aangevinkt) de map met "
      "eventueel andere bestanden. Handig bij downloaden met een downloadprogramma."));

  auto folderEdit = [&](TLorDirectoryEdit*& e, const char* name, const char* label, const char* dialog,
                        const char* hint, int left, int tab) {
    e = build.Make<TLorDirectoryEdit>(name, this);
    e->SetBounds(left, 100, 395, 33);
    OwnFont(e, -22);
    e->SetLabelCaption(label);
    e->SetLabelPosition(edit::lpTopLeft);
    LabelFont(e);
    e->BrowseDialogText = dialog;
    e->Hint = hint;
    e->SetButtonStyle(edit::bsButton);
    e->SetButtonWidth(18);
    e->SetFlat(false);
    e->SetEtched(false);
    StoredFolderGlyph(e);
    e->SetCursor(crHandPoint);
    e->SetTabOrder(tab);
  };
  folderEdit(eBeginmap, "eBeginmap", "In welke map begint het zoeken?", "Kies de beginmap",
             "Pas op: alle onderliggende mappen worden gewist!", 15, 0);
  eBeginmap->OnChange = [this](TObject* s) { eBeginmapChange(s); };
  folderEdit(eDoelmap, "eDoelmap", "In welke map komt de epub?", "Kies de verzamelmap",
             "Map mag submap van beginmap zijn...", 440, 1);
  eDoelmap->OnChange = [this](TObject* s) { eDoelmapChange(s); };

  auto button = [&](TButton*& b, const char* name, const char* caption, const char* hint, int left,
                    int tab, void (TfMain::*handler)(TObject*)) {
    b = build.Make<TButton>(name, this);
    b->SetBounds(left, 145, 166, 32);
    b->SetCaption(caption);
    b->Hint = hint;
    b->SetTabOrder(tab);
    b->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
  };
  button(bStart, "bStart", "BEGINNEN", "Begin het zoeken naar epubs...", 15, 3, &TfMain::bStartClick);
  button(bOnderbreek, "bOnderbreek", "ONDERBREKEN", "Onderbreek direct het zoeken...", 244, 4,
         &TfMain::bOnderbreekClick);
  button(bEpubs, "bEpubs", "EPUBS", "Naar de epubs...", 458, 8, &TfMain::bEpubsClick);
  button(bStop, "bStop", "STOPPEN", "Stop met dit programma", 654, 2, &TfMain::bStopClick);

  Progress = build.Make<TLorCircularProgress>("Progress", this);
  Progress->SetBounds(440, 148, 77, 77);
  Progress->SetEnabled(false);
  Progress->SetInterval(100);
  edit::TProgressAppearance* look = Progress->Appearance();
  look->SetBackGroundColor(clNone);
  look->SetBorderColor(clNone);
  look->SetActiveSegmentColor(16752543);
  look->SetInActiveSegmentColor(clSilver);
  look->SetTransitionSegmentColor(10485760);
  look->SetProgressSegmentColor(4194432);

  cbWissen = build.Make<TCheckBox>("cbWissen", this);
  cbWissen->SetBounds(15, 187, 247, 22);
  cbWissen->SetCaption(Ansi("Wissen na het kopiëren"));
  cbWissen->Hint = "Pas op als u deze optie gebruikt!";
  cbWissen->SetTabOrder(7);

  pOnder = build.Make<TPanel>("pOnder", this);
  pOnder->SetAlign(alBottom);
  pOnder->SetHeight(400);
  pOnder->SetBevelOuter(bvNone);

  Stat = build.Make<TStatusBar>("Stat", pOnder);
  Stat->SetAlign(alBottom);
  Stat->SetHeight(36);
  Stat->SetAutoHint(true);
  for (auto [w, a] : {std::pair{50, taLeftJustify}, {100, taCenter}, {200, taCenter}}) {
    TStatusPanel* p = Stat->Panels()->Add();
    p->SetWidth(w);
    p->SetAlignment(a);
  }

  Memo = build.Make<TMemo>("Memo", pOnder);
  Memo->SetAlign(alClient);
  Memo->SetReadOnly(true);
  Memo->SetScrollBars(ssVertical);
  Memo->SetColor(clNavy);
  OwnFont(Memo, -22);
  Memo->Font()->SetColor(clWhite);
  Memo->Lines()->Add("Memo");

  build.Finish();
}

// ---- form events -----------------------------------------------------------------------

// A folder field's browse button meets an ambiguous folder inside the
// message loop, where nothing of the window's own can catch it; the tool
// says it in its own words there too.
void TfMain::FormCreate(TObject*) {
  Subfolders = new TStringList();
  Application->OnException = [](TObject*, const std::exception& e) {
    if (auto* a = dynamic_cast<const EAmbiguousPath*>(&e)) ShowAmbiguousFolder(a->Folder, a->Name);
    else Application->ShowException(e);
  };
}

void TfMain::FormDestroy(TObject*) {
  Application->OnException = nullptr;
  delete Subfolders;
  Subfolders = nullptr;
}

void TfMain::FormShow(TObject*) {
  if (FShownOnce) return;
  FShownOnce = true;
  AnsiString program = ParamStr(0);
  ProgramName = ChangeFileExt(ExtractFileName(program), "");
  ProgramFolder = IncludeTrailingPathDelimiter(UpperCase(ExtractFilePath(program)));
  // Without a version block the title shows the program's name alone.
  AnsiString version = GetFileVersionText("FileVersion");
  Application->SetTitle(version.empty() ? ProgramName : ProgramName + " (" + version + ")");
  Stat->Panels()->Items(1)->SetText(version.empty() ? AnsiString("-") : version);
  Stat->Panels()->Items(2)->SetText(MakerNotice());
  FitStatusPanels(Stat, Width());
  LoadSettings();
  eBeginmap->SetText(IncludeTrailingPathDelimiter(UpperCase(BeginFolder)));
  eDoelmap->SetText(IncludeTrailingPathDelimiter(UpperCase(TargetFolder)));
  bOnderbreek->Hide();
  Memo->Lines()->Clear();
  if (Memo->CanFocus()) Memo->SetFocus();
}

// The help text keeps its designed size while it fits the top panel; in a
// narrower window it steps down a pixel at a time until every line shows.
void TfMain::FitHelpText() {
  if (!lHulp || lHulp->Width() <= 0) return;
  const AnsiString& text = lHulp->Caption();
  TBitmap* probe = New<TBitmap>();
  TCanvas* c = probe->GetCanvas();
  c->Font->Assign(lHulp->Font());
  int height = 22;
  for (; height > 10; --height) {
    c->Font->SetHeight(-height);
    TRect r = Rect(0, 0, lHulp->Width(), 0);
    DrawTextA(c->GetHandle(), text.c_str(), int(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    if (r.Height() <= lHulp->Height() - 4) break;
  }
  Free(probe);
  if (lHulp->Font()->GetHeight() != -height) lHulp->Font()->SetHeight(-height);
}

void TfMain::FormResize(TObject*) {
  if (!Stat || !eDoelmap) return;
  int w = Width(), h = Height();
  int half = (w - 60) / 2;
  FitStatusPanels(Stat, w);
  FitHelpText();
  eBeginmap->SetBounds(15, 100, half, eBeginmap->Height());
  eDoelmap->SetBounds(half + 30, 100, half, eDoelmap->Height());
  bStart->SetBounds(15, 145, bStart->Width(), bStart->Height());
  bOnderbreek->SetBounds(half - bOnderbreek->Width() + 15, 145, bOnderbreek->Width(), bOnderbreek->Height());
  bStop->SetBounds(w - bStop->Width() - 30, 145, bStop->Width(), bStop->Height());
  bEpubs->SetBounds(bStop->Left() - bEpubs->Width() - 30, 145, bEpubs->Width(), bEpubs->Height());
  cbWissen->SetTop(bEpubs->Top() + bEpubs->Height() + 10);
  pOnder->SetHeight(h - cbWissen->Top() - cbWissen->Height() - 60);
  // The indicator stands under the target folder; when the window is too
  // narrow for it to clear the EPUBS button there, it moves below the
  // buttons, beside the wipe option, as large as the room above the log.
  const int size = 77;
  TRect place = Rect(eDoelmap->Left(), eDoelmap->GetHeightEx() + eDoelmap->Top() + 15, 0, 0);
  place.Right = place.Left + size;
  place.Bottom = place.Top + size;
  TRect button = bEpubs->BoundsRect();
  bool covered = place.Left < button.Right && button.Left < place.Right && place.Top < button.Bottom &&
                 button.Top < place.Bottom;
  if (covered) {
    int top = button.Bottom + 4;
    int room = std::clamp(pOnder->Top() - 4 - top, 24, size);
    place = Rect(std::max(eDoelmap->Left(), cbWissen->Left() + cbWissen->Width() + 8), top, 0, 0);
    place.Right = place.Left + room;
    place.Bottom = place.Top + room;
  }
  Progress->SetBounds(place.Left, place.Top, place.Width(), place.Height());
}

// A run that goes on holds the window open: closing now would pull the
// window out from under the run's own stack. The run is told to quit, and
// the window closes (settings saved) as soon as it has.
void TfMain::FormCloseQuery(TObject*, bool& canClose) {
  if (Running()) {
    FCloseAfterRun = true;
    RequestQuit();
    canClose = false;
    return;
  }
  try {
    SaveSettings();
  } catch (const Exception&) {
    // A settings file that cannot be written must not keep the program
    // from closing.
  }
}

void TfMain::FolderChanged(TLorDirectoryEdit* edit, AnsiString& field) {
  AnsiString s = IncludeTrailingPathDelimiter(UpperCase(edit->GetText()));
  field = s;
  // Normalising replaces the whole text; the caret stays where the user
  // was typing rather than jumping to the start.
  int caret = edit->SelStart();
  bool changed = s != edit->GetText();
  edit->SetText(s);
  if (changed) edit->SetSelStart(caret);
}

void TfMain::eBeginmapChange(TObject*) { FolderChanged(eBeginmap, BeginFolder); }
void TfMain::eDoelmapChange(TObject*) { FolderChanged(eDoelmap, TargetFolder); }

void TfMain::bStartClick(TObject*) {
  try {
    Collect();
  } catch (const EAmbiguousPath& e) {
    ShowAmbiguousFolder(e.Folder, e.Name);
  }
}

void TfMain::bOnderbreekClick(TObject*) {
  RequestStop();
  Progress->SetEnabled(false);
  Progress->SetPosition(0);
  bOnderbreek->Hide();
  ShowMessage("U heeft op ONDERBREKEN geklikt...");
}

// The list reads the collection folder the run is filling; it waits until
// the run is over.
void TfMain::bEpubsClick(TObject*) {
  if (Running() || !fEpubs) return;
  fEpubs->ShowModal();
}

void TfMain::bStopClick(TObject*) {
  if (Running()) {
    FCloseAfterRun = true;
    RequestQuit();
    return;
  }
  Close();
}

// ---- the run's hooks ---------------------------------------------------------------------

void TfMain::ClearLog() { Memo->Lines()->Clear(); }

void TfMain::AddLogLine(const AnsiString& line, bool scroll) {
  Memo->Lines()->Add(line);
  if (!scroll) return;
  Memo->SetSelLength(0);
  // The memo keeps its length, so finding the end costs nothing however
  // long the log has grown.
  Memo->SetSelStart(Memo->TextLength());
  Memo->Perform(EM_SCROLLCARET, 0, 0);
}

void TfMain::ProcessMessages() { Application->ProcessMessages(); }

bool TfMain::WipeWanted() { return cbWissen->Checked(); }

void TfMain::ShowRunning(bool running) {
  if (running) {
    bOnderbreek->Show();
    Progress->SetEnabled(true);
  } else {
    Progress->SetEnabled(false);
    Progress->SetPosition(0);
    bOnderbreek->Hide();
  }
}

void TfMain::RefuseRun(const AnsiString& text) {
  Application->MessageBox(text, "Mededeling", MB_OK | MB_ICONINFORMATION);
}

void TfMain::RunEnded() {
  if (FCloseAfterRun) {
    FCloseAfterRun = false;
    Close();
  }
}

// ---- settings -------------------------------------------------------------------------------

AnsiString TfMain::SettingsFile() const { return ProgramFolder + ProgramName + ".ini"; }

void TfMain::LoadSettings() {
  AnsiString path = SettingsFile();
  if (!FileExists(path)) {
    BeginFolder = ProgramFolder;
    TargetFolder = ProgramFolder;
    return;
  }
  TIniFile ini(path);
  ini.UpdateFile();
  int state = ini.ReadInteger("Scherm", "Windowstate", 0);
  // The bounds are the window's normal place in every state: a window that
  // opens maximised goes back to the user's own size when restored, not to
  // the stored form's. A number outside the three states is read as the
  // normal one.
  SetWidth(ini.ReadInteger("Scherm", "Width", 832));
  SetHeight(ini.ReadInteger("Scherm", "Height", 615));
  SetTop(ini.ReadInteger("Scherm", "Top", 111));
  SetLeft(ini.ReadInteger("Scherm", "Left", 191));
  KeepTitleBarOnScreen();
  SetWindowState(state == 1 ? wsMinimized : state == 2 ? wsMaximized : wsNormal);
  if (fEpubs) fEpubs->DropboxFolder = ini.ReadString("Mappen", "DROPBOX", "");
  BeginFolder = ini.ReadString("Mappen", "BEGINMAP", "");
  TargetFolder = ini.ReadString("Mappen", "DOELMAP", "");
  cbWissen->SetChecked(ini.ReadBool("Mappen", "Wissen", false));
}

// A place stored while another monitor was attached can lie off every
// screen now, leaving a corner or nothing to grab. Unless the whole title bar
// is on the work area, the window moves onto it as far as its size allows;
// the size stays as stored.
void TfMain::KeepTitleBarOnScreen() {
  const TRect work = Screen->WorkAreaRect();
  const int title = GetSystemMetrics(SM_CYCAPTION);
  if (Left() >= work.Left && Left() + Width() <= work.Right && Top() >= work.Top && Top() + title <= work.Bottom)
    return;
  const int left = std::clamp(Left(), work.Left, std::max(work.Left, work.Right - Width()));
  const int top = std::clamp(Top(), work.Top, std::max(work.Top, work.Bottom - Height()));
  SetBounds(left, top, Width(), Height());
}

void TfMain::SaveSettings() {
  TIniFile ini(SettingsFile());
  ini.WriteInteger("Scherm", "Windowstate", static_cast<int>(WindowState()));
  if (WindowState() == wsNormal) {
    ini.WriteInteger("Scherm", "Width", Width());
    ini.WriteInteger("Scherm", "Height", Height());
    ini.WriteInteger("Scherm", "Top", Top());
    ini.WriteInteger("Scherm", "Left", Left());
  }
  ini.WriteString("Mappen", "DROPBOX", fEpubs ? fEpubs->DropboxFolder : AnsiString());
  ini.WriteString("Mappen", "BEGINMAP", eBeginmap->GetText());
  ini.WriteString("Mappen", "DOELMAP", eDoelmap->GetText());
  ini.WriteBool("Mappen", "Wissen", cbWissen->Checked());
  ini.UpdateFile();
}

// ---- the entry routine ------------------------------------------------------------------------

int LorvindMain(int argc, char** argv) {
  SetProgramArgs(argc, argv);
  try {
    Application->Initialize();
    Application->SetTitle("Lorvind");
    Application->CreateForm(fMain);
    Application->CreateForm(fEpubs);
    Application->Run();
  } catch (const Exception& e) {
    if (HasDisplay()) Application->ShowException(e);
    else std::fprintf(stderr, "%s\n", e.what());
  }
  Application->DestroyComponents();
  fMain = nullptr;
  fEpubs = nullptr;
  return 0;
}

}  // namespace app
