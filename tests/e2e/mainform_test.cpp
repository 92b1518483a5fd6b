// The main window end to end on the headless display: the test clicks,
// types and answers boxes as a user would, against real folder trees, and
// reads the log pane, the folders and the settings file afterwards.
//
// The settings file lies beside the program, so this binary runs as one
// process (not one per test) and each test starts without it.
#include <gtest/gtest.h>

#include <functional>

#include "app/epubsform.h"
#include "app/mainform.h"
#include "host/display/headless.h"
#include "host/forms/Clipbrd.h"
#include "host/rtl/inifiles.h"
#include "tests/app/tree_fixture.h"

using namespace host;
using app::fEpubs;
using app::fMain;

namespace {

class MainWindow : public TreeTest {
public:
  void SetUp() override {
    TreeTest::SetUp();
    Display = &UseHeadlessDisplay();
    AnsiString exe = ParamStr(0);
    IniPath = ExtractFilePath(exe) + ChangeFileExt(ExtractFileName(exe), ".ini");
    fs::remove(IniPath);
  }
  void TearDown() override {
    if (fMain) fMain->Memo->OnChange = nullptr;
    Application->DestroyComponents();
    Application->Clear();
    fMain = nullptr;
    fEpubs = nullptr;
    ResetWindowSystem();
    fs::remove(IniPath);
    TreeTest::TearDown();
  }
  void Open() {
    Application->CreateForm(fMain);
    Application->CreateForm(fEpubs);
    fMain->Show();
    Display->Flush();
  }
  void WriteIni(const std::string& text) { std::ofstream(IniPath) << text; }
  TPoint Middle(TControl* c) { return Point(c->Width() / 2, c->Height() / 2); }
  void ClickOn(TWinControl* c) { Display->Click(c->Handle(), c->Width() / 2, c->Height() / 2); }
  // A click that waits in the queue for the next time the run lets the
  // message loop run.
  void QueueClick(TWinControl* c) {
    TPoint p = c->ClientToScreen(Middle(c));
    InputMouseMove(p);
    InputMouseButton(TMouseButtonId::Left, true, p);
    InputMouseButton(TMouseButtonId::Left, false, p);
  }
  // Pastes text over the whole field, as a user replacing it would.
  void PasteInto(app::TLorDirectoryEdit* e, const AnsiString& text) {
    Clipboard()->SetAsText(text);
    ClickOn(e);
    Display->PressKey('A', false, true);
    Display->PressKey('V', false, true);
  }
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    for (int i = 0; i < fMain->Memo->Lines()->Count(); ++i) lines.push_back(fMain->Memo->Lines()->Get(i));
    return lines;
  }
  // Runs fn once, the first time the log reaches n lines.
  void WhenLogHas(int n, std::function<void()> fn) {
    fMain->Memo->OnChange = [this, n, fn, done = false](TObject*) mutable {
      if (!done && fMain->Memo->Lines()->Count() >= n) {
        done = true;
        fn();
      }
    };
  }
  THeadlessDisplay* Display = nullptr;
  AnsiString IniPath;
};

class RunThroughWindow : public MainWindow, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunThroughWindow, LogAndFolders) {
  const RunCase& c = GetParam();
  Make(c.Tree);
  Open();
  PasteInto(fMain->eBeginmap, (Root / c.Start).string());
  PasteInto(fMain->eDoelmap, (Root / c.Target).string());
  if (c.Wipe) ClickOn(fMain->cbWissen);
  ASSERT_EQ(fMain->cbWissen->Checked(), c.Wipe);
  bool stops = c.StopAfterLines || !c.StopInCopyOf.empty();
  if (stops) Display->AnswerMessageBox(IDOK);
  if (c.StopAfterLines) WhenLogHas(c.StopAfterLines, [this] { QueueClick(fMain->bOnderbreek); });
  // The copy asks the hook before each block it writes: a click queued there
  // comes while the copy is under way, and a refusal fails it as a full disk.
  SetWriteFaultHook([&](const std::string& target, std::int64_t) {
    std::string name = fs::path(target).filename().string();
    if (name == c.StopInCopyOf) QueueClick(fMain->bOnderbreek);
    return name != c.FaultyName;
  });
  ClickOn(fMain->bStart);

  std::vector<std::string> want;
  AnsiString root = UpperCase(Root.string()) + "/";
  for (std::string line : c.Log) {
    for (size_t p; (p = line.find("{R}")) != std::string::npos;) line.replace(p, 3, root);
    want.push_back(line);
  }
  EXPECT_EQ(Log(), want);
  // "path=text" also checks what the file holds.
  for (const std::string& p : c.Present) {
    size_t eq = p.find('=');
    EXPECT_TRUE(fs::exists(Root / p.substr(0, eq))) << p;
    if (eq != std::string::npos) {
      EXPECT_EQ(Read(p.substr(0, eq)), p.substr(eq + 1)) << p;
    }
  }
  for (const std::string& p : c.Absent) EXPECT_FALSE(fs::exists(fs::symlink_status(Root / p))) << p;
  // Back to the idle look, whatever way the run ended.
  EXPECT_FALSE(fMain->bOnderbreek->Visible());
  EXPECT_FALSE(fMain->Progress->Enabled());
  if (stops) {
    ASSERT_EQ(Display->Dialogs.size(), 1u);
    EXPECT_EQ(Display->Dialogs[0].Text, "U heeft op ONDERBREKEN geklikt...");
  } else {
    EXPECT_TRUE(Display->Dialogs.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Collect, RunThroughWindow, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- faults of a run that goes on while the user clicks ------------------------------------

TEST_F(MainWindow, StartAndEpubsDoNothingDuringARun) {
  Make({"dl/a/x.epub", "dl/a/sub/y.epub", "coll/"});
  Open();
  PasteInto(fMain->eBeginmap, (Root / "dl").string());
  PasteInto(fMain->eDoelmap, (Root / "coll").string());
  WhenLogHas(1, [this] {
    QueueClick(fMain->bStart);
    QueueClick(fMain->bEpubs);
  });
  ClickOn(fMain->bStart);
  std::vector<std::string> log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Klaar is Cees..."), 1);
  EXPECT_EQ(log.size(), 7u);
  EXPECT_FALSE(fEpubs->Visible());
}

TEST_F(MainWindow, ClosingDuringARunStopsItThenClosesWithSettings) {
  struct {
    const char* How;
    std::function<void(MainWindow*)> Close;
  } ways[] = {
      {"STOPPEN", [](MainWindow* t) { t->QueueClick(fMain->bStop); }},
      {"close box", [](MainWindow*) { InputCloseRequest(fMain->Handle()); }},
  };
  for (auto& way : ways) {
    SCOPED_TRACE(way.How);
    Make({"dl/a/x.epub", "dl/b/sub1/", "dl/b/sub2/", "dl/b/sub3/y.epub", "coll/"});
    Open();
    PasteInto(fMain->eBeginmap, (Root / "dl").string());
    PasteInto(fMain->eDoelmap, (Root / "coll").string());
    ClickOn(fMain->cbWissen);
    WhenLogHas(1, [&] { way.Close(this); });
    ClickOn(fMain->bStart);
    std::vector<std::string> log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Het zoeken werd onderbroken...");
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(fs::exists(Root / "dl/a/x.epub"));
    TIniFile ini(IniPath);
    EXPECT_EQ(ini.ReadString("Mappen", "BEGINMAP", ""), UpperCase((Root / "dl").string()) + "/");
    EXPECT_TRUE(ini.ReadBool("Mappen", "Wissen", false));
    TearDown();
    SetUp();
  }
}

TEST_F(MainWindow, FoldersThatCannotStartARun) {
  Make({"dl/a/x.epub", "coll/"});
  Open();
  auto clear = [](MainWindow* t, app::TLorDirectoryEdit* field) {
    t->ClickOn(field);
    t->Display->PressKey('A', false, true);
    t->Display->PressKey(VK_DELETE);
  };
  struct {
    const char* Name;
    std::function<void(MainWindow*)> Set;
    AnsiString Why;
  } cases[] = {
      {"start cleared", [&](MainWindow* t) { clear(t, fMain->eBeginmap); },
       "De hoofdmap van het bestandssysteem kan geen beginmap zijn; kies een downloadmap."},
      {"start missing", [](MainWindow* t) { t->PasteInto(fMain->eBeginmap, (t->Root / "nope").string()); },
       "De beginmap '" + Up("nope/") + "' bestaat niet; kies een bestaande map."},
      {"collection cleared", [&](MainWindow* t) { clear(t, fMain->eDoelmap); },
       "De hoofdmap van het bestandssysteem kan geen doelmap zijn; kies een map voor de epubs."},
      {"collection missing", [](MainWindow* t) { t->PasteInto(fMain->eDoelmap, (t->Root / "weg").string()); },
       "De doelmap '" + Up("weg/") + "' bestaat niet; kies een bestaande map."},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PasteInto(fMain->eBeginmap, (Root / "dl").string());
    PasteInto(fMain->eDoelmap, (Root / "coll").string());
    Display->Dialogs.clear();
    c.Set(this);
    Display->AnswerMessageBox(IDOK);
    ClickOn(fMain->bStart);
    ASSERT_EQ(Display->Dialogs.size(), 1u);
    EXPECT_EQ(Display->Dialogs[0].Caption, "Mededeling");
    EXPECT_EQ(Display->Dialogs[0].Text, c.Why);
    EXPECT_TRUE(Log().empty());
  }
  EXPECT_EQ(fMain->eDoelmap->GetText(), UpperCase((Root / "weg").string()) + "/");
  EXPECT_TRUE(fs::exists(Root / "dl/a/x.epub"));
  EXPECT_FALSE(fs::exists("/x.epub"));
}

// The folder field's button opens the folder browser in the folder the field
// shows; a folder chosen there comes back normalised, Cancel changes nothing.
TEST_F(MainWindow, BrowseButtonChoosesAFolder) {
  Make({"dl/boeken/", "coll/"});
  Open();
  PasteInto(fMain->eBeginmap, (Root / "dl").string());
  AnsiString startedIn;
  Display->PushModalAction([&](HWND dlg) {
    startedIn = FindControl(GetDlgItem(dlg, 0x3744))->GetText();
    // The list holds ".." and then the only subfolder.
    Display->Click(GetDlgItem(dlg, 0x3741), 10, 2);
    Display->PressKey(VK_DOWN);
    Display->Click(GetDlgItem(dlg, IDOK), 5, 5);
  });
  ClickOn(fMain->eBeginmap->Button());
  EXPECT_EQ(startedIn, UpperCase((Root / "dl").string()));
  ASSERT_EQ(Display->Dialogs.size(), 1u);
  EXPECT_EQ(Display->Dialogs[0].Kind, "BrowseForFolder");
  EXPECT_EQ(Display->Dialogs[0].Text, "Kies de beginmap");
  EXPECT_EQ(fMain->eBeginmap->GetText(), Up("dl/boeken/"));
  EXPECT_EQ(fMain->BeginFolder, Up("dl/boeken/"));

  Display->PushModalAction([&](HWND dlg) { Display->Click(GetDlgItem(dlg, IDCANCEL), 5, 5); });
  ClickOn(fMain->eBeginmap->Button());
  EXPECT_EQ(Display->Dialogs.size(), 2u);
  EXPECT_EQ(fMain->eBeginmap->GetText(), Up("dl/boeken/"));
}

// ---- start-up, settings and layout --------------------------------------------------------

TEST_F(MainWindow, FirstStartWithoutSettingsFile) {
  Open();
  AnsiString folder = IncludeTrailingPathDelimiter(UpperCase(ExtractFilePath(ParamStr(0))));
  EXPECT_EQ(fMain->eBeginmap->GetText(), folder);
  EXPECT_EQ(fMain->eDoelmap->GetText(), folder);
  EXPECT_EQ(fMain->BeginFolder, folder);
  EXPECT_EQ(fMain->TargetFolder, folder);
  EXPECT_EQ(fEpubs->DropboxFolder, "");
  EXPECT_FALSE(fMain->cbWissen->Checked());
  EXPECT_EQ(fMain->ClientWidth(), 850);
  EXPECT_EQ(fMain->ClientHeight(), 672);
  EXPECT_EQ(fMain->Caption(), "Lorvind");
  EXPECT_EQ(Application->Title(), fMain->ProgramName + " (1.0.0.4)");
  EXPECT_EQ(fMain->Stat->Panels()->Items(1)->Text(), "1.0.0.4");
  EXPECT_FALSE(fMain->bOnderbreek->Visible());
  EXPECT_EQ(fMain->Memo->Lines()->Count(), 0);
  EXPECT_EQ(fMain->Stat->Panels()->Items(2)->Text(), app::MakerNotice());
  // The notices are never cut: each fits its panel, and the hints' panel
  // takes the rest of the width.
  TCanvas* c = fMain->Stat->Canvas();
  c->Font->Assign(fMain->Stat->Font());
  for (int i = 1; i <= 2; ++i)
    EXPECT_LE(c->TextWidth(fMain->Stat->Panels()->Items(i)->Text()) + 8, fMain->Stat->PanelRect(i).Width()) << i;
  EXPECT_EQ(fMain->Stat->Panels()->Items(0)->Width() + fMain->Stat->Panels()->Items(1)->Width() +
                fMain->Stat->Panels()->Items(2)->Width(),
            fMain->Stat->ClientWidth());
  // The hint of what lies under the mouse shows in the first status panel,
  // the folder field's own when the mouse is over its inner edit.
  for (auto [c, hint] : {std::pair<TWinControl*, const char*>{fMain->eBeginmap,
                                                              "Pas op: alle onderliggende mappen worden gewist!"},
                         {fMain->bStart, "Begin het zoeken naar epubs..."}}) {
    Display->MouseMove(c->Handle(), 3, 3);
    Display->Flush();
    EXPECT_EQ(fMain->Stat->Panels()->Items(0)->Text(), hint);
  }

  // Closing writes every key, the bounds among them.
  ClickOn(fMain->bStop);
  TIniFile ini(IniPath);
  EXPECT_EQ(ini.ReadInteger("Scherm", "Windowstate", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Scherm", "Width", -1), fMain->Width());
  EXPECT_EQ(ini.ReadInteger("Scherm", "Left", -1), fMain->Left());
  EXPECT_EQ(ini.ReadString("Mappen", "DOELMAP", ""), folder);
  EXPECT_EQ(ini.ReadString("Mappen", "Wissen", ""), "0");
}

TEST_F(MainWindow, MaximisedWindowKeepsTheStoredBounds) {
  WriteIni(
      "[Scherm]\r\nWindowstate=2\r\nWidth=777\r\nHeight=555\r\nTop=11\r\nLeft=22\r\n"
      "[Mappen]\r\nDROPBOX=/dropbox/\r\nBEGINMAP=/tmp/a\r\nDOELMAP=/tmp/b/\r\nWissen=1\r\n");
  Open();
  EXPECT_EQ(fMain->WindowState(), wsMaximized);
  EXPECT_NE(fMain->Width(), 777);
  EXPECT_EQ(fMain->eBeginmap->GetText(), "/TMP/A/");
  EXPECT_EQ(fEpubs->DropboxFolder, "/dropbox/");
  EXPECT_TRUE(fMain->cbWissen->Checked());
  ClickOn(fMain->bStop);
  TIniFile ini(IniPath);
  EXPECT_EQ(ini.ReadInteger("Scherm", "Windowstate", -1), 2);
  EXPECT_EQ(ini.ReadInteger("Scherm", "Width", -1), 777);
  EXPECT_EQ(ini.ReadInteger("Scherm", "Height", -1), 555);
  EXPECT_EQ(ini.ReadInteger("Scherm", "Top", -1), 11);
  EXPECT_EQ(ini.ReadInteger("Scherm", "Left", -1), 22);
  EXPECT_EQ(ini.ReadString("Mappen", "BEGINMAP", ""), "/TMP/A/");
}

// A stored place off the screen (a monitor taken away since) brings the
// window back with its title bar on the screen and its size kept; a place on
// the screen stays as stored.
TEST_F(MainWindow, AStoredPlaceOffTheScreenComesBack) {
  struct {
    int Left, Top;
  } cases[] = {{1839, 1039}, {3000, 200}, {-2000, -900}, {400, 2000}, {191, 111}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Left) + "," + std::to_string(c.Top));
    WriteIni("[Scherm]\r\nWindowstate=0\r\nWidth=800\r\nHeight=600\r\nTop=" + std::to_string(c.Top) +
             "\r\nLeft=" + std::to_string(c.Left) + "\r\n");
    Open();
    const TRect work = Screen->WorkAreaRect();
    EXPECT_EQ(fMain->Width(), 800);
    EXPECT_EQ(fMain->Height(), 600);
    EXPECT_GE(fMain->Left(), work.Left);
    EXPECT_LE(fMain->Left() + fMain->Width(), work.Right);
    EXPECT_GE(fMain->Top(), work.Top);
    EXPECT_LE(fMain->Top() + GetSystemMetrics(SM_CYCAPTION), work.Bottom);
    if (c.Left == 191) {
      EXPECT_EQ(fMain->Left(), 191);
      EXPECT_EQ(fMain->Top(), 111);
    }
    Application->DestroyComponents();
    Application->Clear();
    fMain = nullptr;
    fEpubs = nullptr;
    ResetWindowSystem();
    Display = &UseHeadlessDisplay();
  }
}

// A start or collection folder whose upper-cased name fits two folders
// that differ only in case starts nothing; a notice names the folder.
TEST_F(MainWindow, AnAmbiguousFolderStartsNothing) {
  Make({"dl/a/x.epub", "DL/b/y.epub", "coll/", "cOLL/", "ok/c/z.epub", "target/"});
  struct {
    const char *Start, *Target, *Ambiguous;
  } cases[] = {{"dl", "target", "DL"}, {"ok", "coll", "COLL"}};
  Open();
  for (auto& c : cases) {
    SCOPED_TRACE(c.Start);
    PasteInto(fMain->eBeginmap, (Root / c.Start).string());
    PasteInto(fMain->eDoelmap, (Root / c.Target).string());
    ClickOn(fMain->cbWissen);
    Display->Dialogs.clear();
    Display->AnswerMessageBox(IDOK);
    ClickOn(fMain->bStart);
    ClickOn(fMain->cbWissen);
    ASSERT_EQ(Display->Dialogs.size(), 1u);
    EXPECT_EQ(Display->Dialogs[0].Caption, "Mededeling");
    std::string root = Root.string() + "/";
    EXPECT_EQ(Display->Dialogs[0].Text, "De map '" + root + c.Ambiguous + "' is niet eenduidig: in '" + root +
                                            "' staan meer mappen met die naam als je hoofdletters niet telt. Er is "
                                            "niets gedaan; geef die mappen verschillende namen.");
    EXPECT_EQ(fMain->Memo->Lines()->Count(), 0);
    EXPECT_FALSE(fMain->Running());
  }
  for (const char* book : {"dl/a/x.epub", "DL/b/y.epub", "ok/c/z.epub"}) EXPECT_TRUE(fs::exists(Root / book)) << book;
  EXPECT_TRUE(fs::is_empty(Root / "coll"));
  EXPECT_TRUE(fs::is_empty(Root / "target"));
}

// The browse button of a field whose folder fits two folders that differ
// only in case opens no dialog on either of them: the notice names it.
TEST_F(MainWindow, BrowseFromAnAmbiguousFolderIsReported) {
  Make({"dl/a/", "DL/b/", "coll/"});
  Open();
  PasteInto(fMain->eBeginmap, (Root / "dl").string());
  AnsiString shown = fMain->eBeginmap->GetText();
  Display->Dialogs.clear();
  Display->AnswerMessageBox(IDOK);
  ClickOn(fMain->eBeginmap->Button());
  ASSERT_EQ(Display->Dialogs.size(), 1u);
  EXPECT_EQ(Display->Dialogs[0].Caption, "Mededeling");
  std::string root = Root.string() + "/";
  std::string start = "De map '" + root + "DL' is niet eenduidig";
  EXPECT_EQ(Display->Dialogs[0].Text.substr(0, start.size()), start);
  EXPECT_EQ(fMain->eBeginmap->GetText(), shown);
  EXPECT_EQ(fMain->BeginFolder, shown);
}

// Restoring a window that opened maximised brings back the user's own
// bounds from the settings file, not the size of the stored form.
TEST_F(MainWindow, RestoringAMaximisedStartGivesTheStoredBounds) {
  WriteIni("[Scherm]\r\nWindowstate=2\r\nWidth=777\r\nHeight=555\r\nTop=11\r\nLeft=22\r\n");
  Open();
  ASSERT_EQ(fMain->WindowState(), wsMaximized);
  fMain->SetWindowState(wsNormal);
  Display->Flush();
  EXPECT_EQ(fMain->BoundsRect(), Rect(22, 11, 22 + 777, 11 + 555));
}

// Whatever changes the height in one step, the bottom panel ends at the
// window's bottom edge with the height the layout gives it, below the
// buttons and the check box, and the status bar stays inside it.
TEST_F(MainWindow, BottomPanelFollowsAHeightChangedInOneStep) {
  WriteIni("[Scherm]\r\nWindowstate=0\r\nWidth=832\r\nHeight=615\r\nTop=20\r\nLeft=20\r\n");
  Open();
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    TPanel* p = fMain->pOnder;
    EXPECT_EQ(p->Height(), fMain->Height() - fMain->cbWissen->Top() - fMain->cbWissen->Height() - 60);
    EXPECT_EQ(p->Top() + p->Height(), fMain->ClientHeight());
    EXPECT_GE(p->Top(), fMain->cbWissen->Top() + fMain->cbWissen->Height());
    EXPECT_EQ(fMain->Stat->Top() + fMain->Stat->Height(), p->Height());
    EXPECT_EQ(fMain->Memo->Top() + fMain->Memo->Height(), fMain->Stat->Top());
  };
  check("settings file");
  fMain->SetBounds(20, 20, 1100, 900);
  Display->Flush();
  check("larger");
  fMain->SetBounds(20, 20, 800, 520);
  Display->Flush();
  check("smaller");
  fMain->SetWindowState(wsMaximized);
  Display->Flush();
  check("maximised");
}

// The stored tab orders hold once every control exists: the wipe option
// comes before "EPUBS", "STOPPEN" before "BEGINNEN".
TEST_F(MainWindow, TabOrderFollowsTheStoredOrders) {
  Open();
  fMain->eDoelmap->SetFocus();
  std::vector<std::string> order;
  for (int i = 0; i < 5; ++i) {
    Display->PressKey(VK_TAB);
    TWinControl* f = Screen->ActiveControl();
    order.push_back(f ? std::string(f->Name) : "");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"bStop", "bStart", "cbWissen", "bEpubs", "Memo"}));
}

// A settings file that lacks a key, or holds no number under it, gives that
// key's default; the folders then come from the file, empty ones included.
TEST_F(MainWindow, MissingSettingsTakeTheirDefaults) {
  WriteIni("[Scherm]\r\nWindowstate=abc\r\nHeight=0x200\r\n[Mappen]\r\nDOELMAP=/tmp/b\r\n");
  Open();
  EXPECT_EQ(fMain->WindowState(), wsNormal);
  EXPECT_EQ(fMain->Width(), 832);
  EXPECT_EQ(fMain->Height(), 512);
  EXPECT_EQ(fMain->Top(), 111);
  EXPECT_EQ(fMain->Left(), 191);
  EXPECT_EQ(fMain->eBeginmap->GetText(), "/");
  EXPECT_EQ(fMain->eDoelmap->GetText(), "/TMP/B/");
  EXPECT_EQ(fEpubs->DropboxFolder, "");
  EXPECT_FALSE(fMain->cbWissen->Checked());
}

TEST_F(MainWindow, FolderFieldsAreNormalised) {
  Open();
  struct {
    const char* Typed;
    const char* Shown;
  } cases[] = {
      {"/tmp/some dir/boeken", "/TMP/SOME DIR/BOEKEN/"},
      {"/Tmp/Mixed/", "/TMP/MIXED/"},
      {"", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    PasteInto(fMain->eBeginmap, c.Typed);
    PasteInto(fMain->eDoelmap, c.Typed);
    EXPECT_EQ(fMain->eBeginmap->GetText(), c.Shown);
    EXPECT_EQ(fMain->BeginFolder, c.Shown);
    EXPECT_EQ(fMain->eDoelmap->GetText(), c.Shown);
    EXPECT_EQ(fMain->TargetFolder, c.Shown);
  }
  // After a paste over the whole text the caret stands at its end with
  // nothing selected: the next key adds to the path, it does not replace it.
  for (app::TLorDirectoryEdit* e : {fMain->eBeginmap, fMain->eDoelmap}) {
    PasteInto(e, "/tmp/boeken/");
    EXPECT_EQ(e->SelLength(), 0);
    EXPECT_EQ(e->SelStart(), static_cast<int>(e->GetText().size()));
    Display->TypeText("sub");
    EXPECT_EQ(e->GetText(), "/TMP/BOEKEN/SUB/");
  }
  // Typing keeps the caret where the user types.
  PasteInto(fMain->eBeginmap, "/");
  Display->PressKey(VK_END);
  Display->TypeText("ab");
  EXPECT_EQ(fMain->eBeginmap->GetText(), "/AB/");
}

TEST_F(MainWindow, LayoutOfAWindowAThousandPixelsWide) {
  Open();
  fMain->SetBounds(fMain->Left(), fMain->Top(), 1000, 700);
  Display->Flush();
  struct {
    const char* What;
    int Got, Want;
  } cases[] = {
      {"status panel 0", fMain->Stat->Panels()->Items(0)->Width(),
       fMain->Stat->ClientWidth() - fMain->Stat->Panels()->Items(1)->Width() - fMain->Stat->Panels()->Items(2)->Width()},
      {"eBeginmap left", fMain->eBeginmap->Left(), 15},
      {"eBeginmap width", fMain->eBeginmap->Width(), 470},
      {"eDoelmap left", fMain->eDoelmap->Left(), 500},
      {"eDoelmap width", fMain->eDoelmap->Width(), 470},
      {"bStart left", fMain->bStart->Left(), 15},
      {"bOnderbreek left", fMain->bOnderbreek->Left(), 470 - 166 + 15},
      {"bStop left", fMain->bStop->Left(), 1000 - 166 - 30},
      {"bEpubs left", fMain->bEpubs->Left(), 1000 - 166 - 30 - 166 - 30},
      {"Progress left", fMain->Progress->Left(), 500},
      {"Progress top", fMain->Progress->Top(), fMain->eDoelmap->GetHeightEx() + 100 + 15},
      {"cbWissen top", fMain->cbWissen->Top(), 145 + 32 + 10},
      {"pOnder height", fMain->pOnder->Height(), 700 - 187 - 22 - 60},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Got, c.Want) << c.What;
}

// The help text at the top shows whole: no line cut at the panel's top or
// bottom edge, at the default size and in a narrower window.
TEST_F(MainWindow, HelpTextShowsWhole) {
  Open();
  for (int width : {fMain->Width(), 700, 560}) {
    SCOPED_TRACE(width);
    fMain->SetBounds(fMain->Left(), fMain->Top(), width, fMain->Height());
    Display->Flush();
    TPanel* top = fMain->pBoven;
    DWORD back = ColorToRGB(top->Color());
    int first = -1, last = -1;
    for (int y = 0; y < top->ClientHeight(); ++y)
      for (int x = 0; x < top->ClientWidth(); ++x)
        if (Display->Pixel(top->Handle(), x, y) != back) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    ASSERT_GE(first, 0) << "the help text shows";
    EXPECT_GT(first, 1) << "no line cut at the top";
    EXPECT_LT(last, top->ClientHeight() - 2) << "no line cut at the bottom";
  }
}

// The spinning indicator is never under a button, an edit or the log, at
// any width the window can be given.
TEST_F(MainWindow, IndicatorIsNeverCovered) {
  Open();
  for (int width : {fMain->Width(), 1000, 760, 640}) {
    SCOPED_TRACE(width);
    fMain->SetBounds(fMain->Left(), fMain->Top(), width, fMain->Height());
    Display->Flush();
    TRect p = fMain->Progress->BoundsRect();
    EXPECT_GE(p.Width(), 24);
    for (TControl* c : std::initializer_list<TControl*>{fMain->bStart, fMain->bOnderbreek, fMain->bEpubs, fMain->bStop,
                                                        fMain->eBeginmap, fMain->eDoelmap, fMain->cbWissen,
                                                        fMain->pOnder}) {
      TRect r = c->BoundsRect();
      bool overlap = r.Left < p.Right && p.Left < r.Right && r.Top < p.Bottom && p.Top < r.Bottom;
      EXPECT_FALSE(overlap) << c->Name.c_str();
    }
  }
}

TEST_F(MainWindow, LogPaneScrollsToTheLastCopy) {
  std::vector<std::string> tree = {"coll/"};
  for (int i = 0; i < 60; ++i) tree.push_back("dl/a/s" + std::to_string(i) + "/b" + std::to_string(i) + ".epub");
  Make(tree);
  Open();
  PasteInto(fMain->eBeginmap, (Root / "dl").string());
  PasteInto(fMain->eDoelmap, (Root / "coll").string());
  ClickOn(fMain->bStart);
  EXPECT_EQ(fMain->Memo->Lines()->Count(), 60 + 5);
  // The caret went to the end after the last copy; the pane shows it.
  int top = fMain->Memo->TopLine();
  EXPECT_GT(top, 0);
  EXPECT_LE(top, 60);
  EXPECT_GE(top + fMain->Memo->VisibleLineCount(), 61);
  EXPECT_TRUE(Display->SavePng(fMain->Handle(), "/tmp/lorvind-e2e-main.png"));
}

// While a run copies, the indicator spins: the timer moves its lit segment
// and the ring is drawn on the window.
TEST_F(MainWindow, IndicatorSpinsDuringARun) {
  Make({"dl/a/boek.epub", "coll/"});
  Open();
  PasteInto(fMain->eBeginmap, (Root / "dl").string());
  PasteInto(fMain->eDoelmap, (Root / "coll").string());
  int before = fMain->Progress->CurrentSegment(), during = before;
  bool spinning = false;
  SetWriteFaultHook([&](const std::string&, std::int64_t) {
    if (spinning) return true;
    spinning = fMain->Progress->Enabled();
    Display->Advance(300);
    Display->Flush();
    during = fMain->Progress->CurrentSegment();
    EXPECT_TRUE(Display->SavePng(fMain->Handle(), "/tmp/lorvind-e2e-spinning.png"));
    return true;
  });
  ClickOn(fMain->bStart);
  EXPECT_TRUE(spinning);
  EXPECT_EQ(during, before + 3);
  EXPECT_FALSE(fMain->Progress->Enabled());
}

}  // namespace
