// The folder edit on the headless display with the scripted folder browser:
// where the dialog starts and stands, what a choice and a cancel do, its keys,
// the mouse-closed dialog and the long or ambiguous start folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "controls/edit/lordirectoryedit.h"
#include "host/display/headless.h"
#include "host/forms/ShlObj.h"
#include "host/rtl/files.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace edit;
namespace fs = std::filesystem;

namespace {

constexpr int kPathEditId = 0x3744, kFolderListId = 0x3741;

// What the dialog showed when the script met it.
struct TSeen {
  AnsiString StartedIn;
  TRect Bounds;
};

template <int W = 1920, int H = 1080>
class DirEditFixture : public testsupport::THeadlessFormTest<> {
public:
  void SetUp() override {
    D = &UseHeadlessDisplay(W, H);
    Form = New<TForm>(nullptr);
    Form->Font()->SetName("Arial");
    Form->Font()->SetHeight(-16);
    fs::create_directories(Tmp / "books/novels");
    fs::create_directories(Tmp / "other");
  }
  TLorDirectoryEdit* Place(int formLeft, int formTop, int editLeft = 20, int editWidth = 300) {
    Form->SetBounds(formLeft, formTop, editLeft + editWidth + 60, 200);
    auto* e = Add<TLorDirectoryEdit>("dir", editLeft, 40, editWidth, 28);
    e->OnChange = [this](TObject*) { ++Changes; };
    ShowForm();
    return e;
  }
  // The next dialog: note where it starts and stands, then act on it.
  void Script(TSeen& seen, std::function<void(HWND)> act) {
    D->PushModalAction([this, &seen, act](HWND dlg) {
      seen.StartedIn = FindControl(GetDlgItem(dlg, kPathEditId))->GetText();
      GetWindowRect(dlg, &seen.Bounds);
      act(dlg);
    });
  }
  void ChooseFirstSubfolder(HWND dlg, bool hasParentEntry = true) {
    D->Click(GetDlgItem(dlg, kFolderListId), 10, 2);
    if (hasParentEntry) D->PressKey(VK_DOWN);
    D->Click(GetDlgItem(dlg, IDOK), 5, 5);
  }
  void Cancel(HWND dlg) { D->Click(GetDlgItem(dlg, IDCANCEL), 5, 5); }
  testsupport::TTempFolder Tmp;
  int Changes = 0;
};

using DirEdit = DirEditFixture<>;
using DirEditSmallScreen = DirEditFixture<700, 500>;

TEST_F(DirEdit, DialogStartsInTheEditsFolderUnderTheEdit) {
  auto* e = Place(300, 200);
  e->SetText((Tmp / "books").c_str());
  e->BrowseDialogText = "Kies de beginmap";
  Changes = 0;
  TSeen seen;
  Script(seen, [&](HWND dlg) { ChooseFirstSubfolder(dlg); });
  D->Click(e->Button()->Handle(), 5, 5);
  Flush();
  EXPECT_EQ(seen.StartedIn, AnsiString((Tmp / "books").c_str()));
  TPoint under = e->ClientToScreen(Point(0, e->Height()));
  EXPECT_EQ(seen.Bounds.Left, under.X);
  EXPECT_EQ(seen.Bounds.Top, under.Y);
  ASSERT_EQ(D->Dialogs.size(), 1u);
  EXPECT_EQ(D->Dialogs[0].Kind, "BrowseForFolder");
  EXPECT_EQ(D->Dialogs[0].Text, "Kies de beginmap");
  EXPECT_EQ(D->Dialogs[0].Flags, BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE);
  // A choice sets the text, without a trailing delimiter, with one change.
  EXPECT_EQ(e->GetText(), AnsiString((Tmp / "books/novels").c_str()));
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(e->GetModified());
  EXPECT_TRUE(e->Focused());

  Script(seen, [&](HWND dlg) { Cancel(dlg); });
  D->Click(e->Button()->Handle(), 5, 5);
  Flush();
  EXPECT_EQ(D->Dialogs.size(), 2u);
  EXPECT_EQ(e->GetText(), AnsiString((Tmp / "books/novels").c_str()));
  EXPECT_EQ(Changes, 1);
}

TEST_F(DirEdit, EmptyEditStartsInTheCurrentFolderAndNewFolderCanBeBarred) {
  auto* e = Place(300, 200);
  e->AllowNewFolder = false;
  TSeen seen;
  Script(seen, [&](HWND dlg) { Cancel(dlg); });
  e->ClickButton();
  EXPECT_EQ(seen.StartedIn, GetCurrentDir());
  ASSERT_EQ(D->Dialogs.size(), 1u);
  EXPECT_EQ(D->Dialogs[0].Flags, BIF_RETURNONLYFSDIRS | BIF_NONEWFOLDERBUTTON);
  EXPECT_EQ(e->GetText(), "");
  EXPECT_EQ(Changes, 0);
}

// Near the right edge the dialog goes to the left of the edit; near the
// bottom it is lifted to end at the work area's bottom.
TEST_F(DirEdit, DialogIsKeptInsideTheWorkArea) {
  auto* e = Place(1500, 900);
  e->SetText((Tmp / "books").c_str());
  TSeen seen;
  Script(seen, [&](HWND dlg) { Cancel(dlg); });
  e->ClickButton();
  TPoint under = e->ClientToScreen(Point(0, e->Height()));
  TRect wa = Screen->WorkAreaRect();
  EXPECT_EQ(seen.Bounds.Left, under.X - seen.Bounds.Width());
  EXPECT_EQ(seen.Bounds.Bottom, wa.Bottom);
}

// On a screen narrower than twice the dialog, moving it left by its width
// would put it off screen: it stays inside.
TEST_F(DirEditSmallScreen, DialogMovedLeftStaysOnScreen) {
  auto* e = Place(0, 0, 300, 200);
  e->SetText((Tmp / "books").c_str());
  TSeen seen;
  Script(seen, [&](HWND dlg) { Cancel(dlg); });
  e->ClickButton();
  TRect wa = Screen->WorkAreaRect();
  EXPECT_GE(seen.Bounds.Left, wa.Left);
  EXPECT_LE(seen.Bounds.Right, wa.Right);
}

TEST_F(DirEdit, KeysOpenTheDialogOnceAndAltF4ClosesTheWindow) {
  struct Case {
    const char* Name;
    bool Ctrl, Alt;
    size_t Dialogs;
  } cases[] = {{"F4", false, false, 1}, {"Ctrl+F4", true, false, 1}, {"Alt+F4", false, true, 0}};
  auto* e = Place(300, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    e->SetFocus();
    D->Dialogs.clear();
    TSeen seen;
    if (c.Dialogs) Script(seen, [&](HWND dlg) { Cancel(dlg); });
    if (c.Alt) D->KeyDown(VK_MENU);
    D->PressKey(VK_F4, false, c.Ctrl);
    if (c.Alt) D->KeyUp(VK_MENU);
    Flush();
    EXPECT_EQ(D->Dialogs.size(), c.Dialogs);
    EXPECT_EQ(Form->Visible(), !c.Alt);
    EXPECT_EQ(D->PendingScript(), 0u);
    Form->Show();
    Flush();
  }
}

// The dialog closed by the mouse leaves no key for the edit to ignore: the
// next Escape restores the text as it was on entry.
TEST_F(DirEdit, MouseClosedDialogLeavesNoKeyIgnored) {
  auto* e = Place(300, 200);
  e->SetText((Tmp / "books").c_str());
  TSeen seen;
  Script(seen, [&](HWND dlg) { Cancel(dlg); });
  D->Click(e->Button()->Handle(), 5, 5);
  Flush();
  EXPECT_FALSE(e->IgnoreNextSpecialKey);
  e->SetSelStart(int(e->GetText().size()));
  D->TypeText("x");
  D->PressKey(VK_ESCAPE);
  Flush();
  EXPECT_EQ(e->GetText(), AnsiString((Tmp / "books").c_str()));

  // Closed by Enter, the key is still down as the dialog returns: its
  // release and character stay the dialog's.
  Script(seen, [&](HWND) { D->KeyDown(VK_RETURN); });
  e->ClickButton();
  EXPECT_TRUE(e->IgnoreNextSpecialKey);
  D->KeyUp(VK_RETURN);
  Flush();
}

TEST_F(DirEdit, LongStartFolderIsNotCut) {
  std::string deep = Tmp / "";
  while (deep.size() <= 300) deep += "een-lange-mapnaam/";
  deep.pop_back();
  fs::create_directories(deep);
  auto* e = Place(300, 200);
  e->SetText(deep.c_str());
  TSeen seen;
  Script(seen, [&](HWND dlg) { Cancel(dlg); });
  e->ClickButton();
  EXPECT_EQ(seen.StartedIn, AnsiString(deep.c_str()));
}

// Two folders equal but for case: a start folder spelled as neither is
// reported, never resolved to one of them.
TEST_F(DirEdit, AmbiguousStartFolderIsReported) {
  fs::create_directories(Tmp / "dl");
  fs::create_directories(Tmp / "DL");
  auto* e = Place(300, 200);
  AnsiString ambiguous = (Tmp / "Dl").c_str();
  e->SetText(ambiguous);
  Changes = 0;
  EXPECT_THROW(e->ClickButton(), EAmbiguousPath);
  EXPECT_TRUE(D->Dialogs.empty());
  EXPECT_EQ(e->GetText(), ambiguous);
  EXPECT_EQ(Changes, 0);
  EXPECT_FALSE(e->IsValidDirectory());
  EXPECT_TRUE(e->GetError());
  // Pressed, the button's failure reaches the program's error report.
  D->AnswerMessageBox(IDOK);
  D->Click(e->Button()->Handle(), 5, 5);
  Flush();
  ASSERT_EQ(D->Dialogs.size(), 1u);
  EXPECT_EQ(D->Dialogs[0].Kind, "MessageBox");
  EXPECT_EQ(e->GetText(), ambiguous);
}

TEST_F(DirEdit, ValidityFollowsTheFolder) {
  auto* e = Place(300, 200);
  e->SetText((Tmp / "books").c_str());
  EXPECT_TRUE(e->IsValidDirectory());
  EXPECT_FALSE(e->GetError());
  e->SetText((Tmp / "missing").c_str());
  EXPECT_FALSE(e->IsValidDirectory());
  EXPECT_TRUE(e->GetError());
  EXPECT_EQ(e->GetButtonWidth(), 18);
  EXPECT_EQ(e->BrowseDialogText, "Select Directory");
  EXPECT_EQ(e->Version(), "1.3.2.7");
  EXPECT_FALSE(e->Glyph()->Empty());
}

}  // namespace
