// The edit with a button, the unit edit and the flat combo box: when the
// button acts, F4, the editor switch, the unit menu, the combo's button
// width, its colours while disabled and its version.
#include "controls/grid/lgredit.h"

#include <gtest/gtest.h>

#include "controls/grid/lgrcombo.h"
#include "host/forms/Clipbrd.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

class EditBtnTest : public testsupport::THeadlessFormTest<> {
public:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 400, 300);
    Form->Font()->SetName("Arial");
    Form->Font()->SetHeight(-14);
    E = Add<TDazEditBtn>(20, 20, 150, 24);
    E->OnClickBtn = [this](TObject*) { ++Clicks; };
    U = Add<TDazUnitEditBtn>(20, 80, 150, 24);
    ShowForm();
    E->SetFocus();
    Flush();
  }
  HWND ButtonWnd(TDazEditBtn* e) { return e->ButtonHolder()->Handle(); }
  TDazEditBtn* E = nullptr;
  TDazUnitEditBtn* U = nullptr;
  int Clicks = 0;
};

TEST_F(EditBtnTest, TheButtonActsOnTheLeftPressNotOnTheRelease) {
  EXPECT_EQ(E->GetText(), "0");
  D->MouseDown(ButtonWnd(E), 4, 4);
  Flush();
  EXPECT_EQ(Clicks, 1);
  D->MouseUp(ButtonWnd(E), 4, 4);
  Flush();
  EXPECT_EQ(Clicks, 1);
  D->Click(ButtonWnd(E), 4, 4, TMouseButtonId::Right);
  Flush();
  EXPECT_EQ(Clicks, 1);
  // The button sits inside the edit's right edge.
  TDazEditButton* b = E->ButtonHolder();
  EXPECT_EQ(b->Left() + b->Width(), E->Width() - 5);
}

TEST_F(EditBtnTest, F4ClicksUnlessCtrlOrAltIsHeld) {
  D->PressKey(VK_F4);
  Flush();
  D->PressKey(VK_F4, true);
  Flush();
  D->PressKey(VK_F4, false, true);
  Flush();
  EXPECT_EQ(Clicks, 2);
  // Alt+F4 is the window's, never the button's.
  E->Perform(WM_KEYDOWN, VK_F4, LPARAM(1) | (LPARAM(1) << 29));
  D->KeyDown(VK_MENU);
  E->Perform(WM_SYSKEYDOWN, VK_F4, LPARAM(1) | (LPARAM(1) << 29));
  D->KeyUp(VK_MENU);
  Flush();
  EXPECT_EQ(Clicks, 2);
}

TEST_F(EditBtnTest, WithoutTheEditorNothingIsTypedPastedOrCutButTheButtonWorks) {
  E->EditorEnabled = false;
  E->SelectAll();
  D->TypeText("12");
  Flush();
  Clipboard()->SetAsText("pasted");
  E->Perform(WM_PASTE);
  E->SelectAll();
  E->Perform(WM_CUT);
  EXPECT_EQ(E->GetText(), "0");
  D->MouseDown(ButtonWnd(E), 4, 4);
  D->MouseUp(ButtonWnd(E), 4, 4);
  Flush();
  EXPECT_EQ(Clicks, 1);
  E->EditorEnabled = true;
  E->SelectAll();
  D->TypeText("12");
  Flush();
  EXPECT_EQ(E->GetText(), "12");
}

TEST_F(EditBtnTest, UnitMenuListsTheUnitsAndTheChoiceShowsLeftOfTheButton) {
  for (const char* s : {"cm", "m", "km"}) U->Units()->Add(s);
  int clicked = 0;
  U->OnClickBtn = [&](TObject*) { ++clicked; };
  D->MouseDown(ButtonWnd(U), 4, 4);
  D->MouseUp(ButtonWnd(U), 4, 4);
  Flush();
  EXPECT_EQ(clicked, 1);   // OnClickBtn first, then the menu
  ASSERT_TRUE(U->UnitMenu()->Showing());
  ASSERT_EQ(U->UnitMenu()->Items.size(), 3u);
  EXPECT_EQ(U->UnitMenu()->Items[1].Caption, "m");
  EXPECT_EQ(U->UnitMenu()->Items[1].Command, 2u);
  D->PressKey(VK_DOWN);
  D->PressKey(VK_DOWN);
  D->PressKey(VK_RETURN);
  Flush();
  EXPECT_FALSE(U->UnitMenu()->Showing());
  EXPECT_EQ(U->UnitID(), "m");
  // A command outside the units changes nothing.
  U->Perform(WM_COMMAND, 7, 0);
  EXPECT_EQ(U->UnitID(), "m");
  // The unit is drawn in its place: some text pixels there, none before it.
  TRect r = U->UnitRect();
  bool inked = false;
  for (int x = r.Left; x < r.Right; ++x)
    for (int y = r.Top; y < r.Bottom; ++y)
      if (Pixel(U, x, y) != Pixel(U, r.Left - 30, r.Top + 2)) inked = true;
  EXPECT_TRUE(inked);
  EXPECT_TRUE(U->RightAlign());
}

class FlatComboTest : public testsupport::THeadlessFormTest<> {
public:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 400, 300);
    Form->SetColor(static_cast<TColor>(0x00C08040));
    C = Add<ZAVEZodavEvi>(20, 20, 150, 24);
    C->Items()->Add("een");
    C->Items()->Add("twee");
    ShowForm();
  }
  ZAVEZodavEvi* C = nullptr;
};

TEST_F(FlatComboTest, ButtonWidthTakesOnly14To32AndVersionIsFixed) {
  C->SetButtonWidth(40);
  EXPECT_EQ(C->ButtonWidth(), GetSystemMetrics(SM_CXVSCROLL) + 4);
  C->SetButtonWidth(20);
  EXPECT_EQ(C->ButtonWidth(), 20);
  C->SetButtonWidth(13);
  EXPECT_EQ(C->ButtonWidth(), 20);
  EXPECT_EQ(C->Version(), "1.2.0.1");
  C->SetVersion("9.9.9.9");
  EXPECT_EQ(C->Version(), "1.2.0.1");
  EXPECT_FALSE(C->Ctl3D());
  C->SetFlat(false);
  EXPECT_TRUE(C->Ctl3D());
}

TEST_F(FlatComboTest, DisabledShowsTheParentsColourAndEnablingGivesItsOwnBack) {
  C->SetColor(clYellow);
  C->SetEnabled(false);
  EXPECT_TRUE(C->ParentColor());
  EXPECT_EQ(C->Color(), Form->Color());
  C->SetEnabled(true);
  EXPECT_FALSE(C->ParentColor());
  EXPECT_EQ(C->Color(), clYellow);
}

TEST_F(FlatComboTest, WithFocusBorderHoverTurnsTheBorder3D) {
  C->FocusBorder = true;
  Add<TEdit>(20, 100, 100, 24)->SetFocus();   // 3D also while the combo has the focus
  Flush();
  C->Repaint();
  Flush();
  int x = 0, y = C->Height() / 2;
  EXPECT_EQ(Pixel(C, x, y), ColorToRGB(Form->Color()));
  DWORD before = Pixel(C, x, y);
  D->MouseMove(C->Handle(), C->ClientWidth() - 5, 10);   // over the drop button
  Flush();
  EXPECT_TRUE(C->Hot());
  EXPECT_NE(Pixel(C, x, y), before);
  D->MouseMove(C->Handle(), 10, 10);   // over the edit part: still over the combo
  Flush();
  EXPECT_TRUE(C->Hot());
  D->MouseMove(Form->Handle(), 300, 200);
  Flush();
  EXPECT_FALSE(C->Hot());
  EXPECT_EQ(Pixel(C, x, y), before);
}

}  // namespace
