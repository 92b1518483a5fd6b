// The button edit on the headless display: the button acts on the press and
// hands the focus to the edit, F4 is its key, EditorEnabled guards the text,
// and the unit edit's menu sets the unit.
#include <gtest/gtest.h>

#include "controls/edit/loredbtn.h"
#include "host/display/headless.h"
#include "host/forms/Clipbrd.h"
#include "host/gdi/gdi.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace edit;

namespace {

class LorEditBtnTest : public testsupport::THeadlessFormTest<> {
public:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 500, 300);
    Form->Font()->SetName("Arial");
    Form->Font()->SetHeight(-16);
    Other = Add<TEdit>("other", 20, 200, 100, 26);
    E = Add<TLorEditBtn>("ed", 150, 60, 200, 28);
    E->OnClickBtn = [this](TObject*) {
      ++Clicks;
      FocusedAtClick = E->Focused();
    };
    ShowForm();
    Other->SetFocus();
    Flush();
  }
  HWND ButtonWnd() { return E->Button()->Handle(); }
  TEdit* Other = nullptr;
  TLorEditBtn* E = nullptr;
  int Clicks = 0;
  bool FocusedAtClick = false;
};

TEST_F(LorEditBtnTest, NewEditKeepsItsTextClearOfTheButton) {
  EXPECT_EQ(E->GetButtonWidth(), 16);
  TRect r;
  SendMessage(E->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.Right, E->ClientWidth() - 16 - 3);
  // The button sits inside the edit's right edge.
  EXPECT_EQ(E->Button()->Left() + E->Button()->Width(), E->Width() - 4);
}

// The click acts on the press, before the release; the focus comes to the
// edit after it.
TEST_F(LorEditBtnTest, PressRaisesOnClickBtnAndFocusesTheEdit) {
  D->MouseDown(ButtonWnd(), 5, 5);
  Flush();
  EXPECT_EQ(Clicks, 1);
  EXPECT_FALSE(FocusedAtClick);
  EXPECT_TRUE(E->Focused());
  D->MouseUp(ButtonWnd(), 5, 5);
  Flush();
  EXPECT_EQ(Clicks, 1);
}

TEST_F(LorEditBtnTest, F4IsTheButtonsKeyButNotWithCtrlOrAlt) {
  struct Case {
    const char* Name;
    bool Ctrl, Alt;
    int Clicks;
  } cases[] = {{"F4", false, false, 1}, {"Ctrl+F4", true, false, 0}, {"Alt+F4", false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    E->SetFocus();
    Clicks = 0;
    if (c.Alt) D->KeyDown(VK_MENU);
    D->PressKey(VK_F4, false, c.Ctrl);
    if (c.Alt) D->KeyUp(VK_MENU);
    Flush();
    EXPECT_EQ(Clicks, c.Clicks);
  }
}

TEST_F(LorEditBtnTest, EditorEnabledOffBlocksEveryChangeButCopyAndTheButton) {
  E->SetText("abc");
  E->EditorEnabled = false;
  E->SetFocus();
  E->SelectAll();
  D->TypeText("xyz");
  D->PressKey(VK_DELETE);
  Clipboard()->SetAsText("pasted");
  SendMessage(E->Handle(), WM_PASTE, 0, 0);
  SendMessage(E->Handle(), WM_CUT, 0, 0);
  Flush();
  EXPECT_EQ(E->GetText(), "abc");
  Clipboard()->SetAsText("");
  E->SelectAll();
  SendMessage(E->Handle(), WM_COPY, 0, 0);
  EXPECT_EQ(Clipboard()->AsText(), "abc");
  D->Click(ButtonWnd(), 5, 5);
  Flush();
  EXPECT_EQ(Clicks, 1);

  E->EditorEnabled = true;
  E->SetSelStart(3);
  D->TypeText("d");
  Flush();
  EXPECT_EQ(E->GetText(), "abcd");
}

TEST_F(LorEditBtnTest, ReadOnlyOrDisabledEditShowsItsButtonDisabled) {
  E->SetReadOnly(true);
  EXPECT_FALSE(E->Button()->Button()->Enabled());
  E->SetReadOnly(false);
  EXPECT_TRUE(E->Button()->Button()->Enabled());
  E->SetEnabled(false);
  EXPECT_FALSE(E->Button()->Button()->Enabled());
}

// Without the theme library the flat button draws the raised edge: white
// inside its top-left, grey inside its bottom-right, the face between.
TEST_F(LorEditBtnTest, FlatButtonDrawsTheRaisedEdge) {
  E->SetFlat(true);
  Flush();
  HWND b = ButtonWnd();
  int w = E->GetButtonWidth(), h = E->Button()->Height();
  EXPECT_EQ(D->Pixel(b, 1, h / 2), 0xFFFFFFu);
  EXPECT_EQ(D->Pixel(b, w - 1, h / 2), ColorToRGB(clBtnShadow));
  EXPECT_EQ(D->Pixel(b, w / 2, h - 4), ColorToRGB(clBtnFace));
}

TEST_F(LorEditBtnTest, UnitMenuSetsTheUnit) {
  auto* u = Add<TUnitLorEditBtn>("unit", 150, 120, 200, 28);
  for (const char* s : {"mm", "cm", "m"}) u->Units()->Add(s);
  std::vector<AnsiString> changes;
  u->OnUnitChanged = [&](TObject*, const AnsiString& unit) { changes.push_back(unit); };
  Flush();
  D->Click(u->Button()->Handle(), 5, 5);
  Flush();
  ASSERT_TRUE(u->UnitMenu()->Showing());
  HWND menu = u->UnitMenu()->WindowHandle();
  TRect mr;
  GetWindowRect(menu, &mr);
  TPoint below = u->ClientToScreen(Point(u->ClientWidth() - 15, u->ClientHeight()));
  EXPECT_EQ(mr.Left, below.X);
  EXPECT_EQ(mr.Top, below.Y);
  // The second row is "cm".
  D->Click(menu, 10, 20 + 10);
  Flush();
  EXPECT_FALSE(u->UnitMenu()->Showing());
  EXPECT_EQ(u->UnitID(), "cm");
  EXPECT_EQ(changes, std::vector<AnsiString>{"cm"});

  D->Click(u->Button()->Handle(), 5, 5);
  Flush();
  D->PressKey(VK_ESCAPE);
  Flush();
  EXPECT_FALSE(u->UnitMenu()->Showing());
  EXPECT_EQ(changes.size(), 1u);
}

// The unit text stands between the value and the button, grey while the
// edit is disabled; the value's text stops before it.
TEST_F(LorEditBtnTest, UnitTextIsDrawnBeforeTheButton) {
  auto* u = Add<TUnitLorEditBtn>("unit", 150, 120, 200, 28);
  u->Font()->SetColor(clBlack);
  Flush();
  TRect r;
  SendMessage(u->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  int left = u->ClientWidth() - u->GetButtonWidth() - 20 - 3;
  EXPECT_EQ(r.Right, left);
  auto inks = [&](DWORD colour) {
    int n = 0;
    for (int x = left; x < left + 20; ++x)
      for (int y = 2; y < u->ClientHeight(); ++y) n += D->Pixel(u->Handle(), x, y) == colour;
    return n;
  };
  EXPECT_EQ(inks(0x000000), 0);
  u->SetUnitID("cm");
  Flush();
  EXPECT_GT(inks(0x000000), 10);
  u->SetEnabled(false);
  Flush();
  EXPECT_EQ(inks(0x000000), 0);
  EXPECT_GT(inks(ColorToRGB(clGrayText)), 10);
}

}  // namespace
