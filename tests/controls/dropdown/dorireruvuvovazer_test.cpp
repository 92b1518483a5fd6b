// The drop-down edit on the headless display with the fake clock: opening
// by the button, F4 and Alt+Down; closing by Enter, Escape, a press outside
// and focus loss; the 250 ms reopen guard; where the popup goes on a 768
// pixel work area; the user's grip; and the looks on the popup's pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/dropdown/dorireruvuvovazer.h"
#include "controls/dropdown/dropdownbands.h"
#include "controls/dropdown/itemselector.h"
#include "host/display/headless.h"
#include "host/forms/ExtCtrls.h"
#include "host/forms/StdCtrls.h"
#include "host/gdi/gdi.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace dropdown;

namespace {

// A centre control as the pickers' are: it wants the arrow keys.
class TKeyPanel : public TPanel {
public:
  explicit TKeyPanel(TComponent* owner) : TPanel(owner) {}
protected:
  void WMGetDlgCode(TMessage& m) override { m.Result = DLGC_WANTARROWS; }
};

// A picker as the pickers are made: a centre control created once, the value
// loaded into it before the popup shows and taken back on a kept close.
class TTestPicker : public TLorDropDown {
public:
  explicit TTestPicker(TComponent* owner) : TLorDropDown(owner) {}
  void CreateDropDownForm() override {
    TLorDropDown::CreateDropDownForm();
    if (!Centre) {
      Centre = New<TKeyPanel>(this);
      Centre->SetBounds(0, 0, 150, 100);
      SetControl(Centre);
    }
  }
  void BeforeDropDown() override {
    TLorDropDown::BeforeDropDown();
    Log.push_back("before");
  }
  void HandleMouseWheelDown() override { Log.push_back("wheel down"); }
  void HandleMouseWheelUp() override { Log.push_back("wheel up"); }
  void DoHideDropDown(bool cancelled) override {
    Log.push_back(cancelled ? "hide cancelled" : "hide kept");
    TLorDropDown::DoHideDropDown(cancelled);
  }
  // A picker that commits its choice as the popup hides (the fault the
  // Escape mend guards: the commit must not survive a cancelled close).
  void OnHideDropDown() override {
    if (!CommitOnHide.empty()) SetText(CommitOnHide);
    TLorDropDown::OnHideDropDown();
  }
  TPanel* Centre = nullptr;
  AnsiString CommitOnHide;
  std::vector<std::string> Log;
};

class DropDownTest : public testsupport::THeadlessTest {
protected:
  void SetUp() override {
    THeadlessTest::SetUp();
    // A work area of exactly 768 pixels (the display keeps 40 for a task bar).
    D = &UseHeadlessDisplay(1024, 808);
    Form = New<TForm>(nullptr);
    Form->SetBounds(100, 100, 500, 300);
    Other = New<TEdit>(Form);
    Other->SetBounds(20, 200, 100, 24);
    Other->SetParent(Form);
    E = New<TTestPicker>(Form);
    E->SetBounds(40, 40, 200, 24);
    E->SetParent(Form);
    E->OnDropUp = [this](TObject*, bool cancelled) { Ups.push_back(cancelled); };
    Form->Show();
    Flush();
    Other->SetFocus();
    Flush();
  }
  void TearDown() override {
    Free(Form);
    THeadlessTest::TearDown();
  }
  TDropDownForm* Popup() { return E->DropDownForm(); }
  bool PopupShown() { return Popup()->HandleAllocated() && IsWindowVisible(Popup()->Handle()); }
  void PressButton() {
    HWND b = E->DropDownButton()->Handle();
    D->MouseDown(b, 5, 5);
    Flush();
    D->MouseUp(b, 5, 5);
    Flush();
  }
  void AltDown() {
    D->KeyDown(VK_MENU);
    D->PressKey(VK_DOWN);
    D->KeyUp(VK_MENU);
    Flush();
  }
  TRect PopupRect() {
    TRect r;
    GetWindowRect(Popup()->Handle(), &r);
    return r;
  }
  TForm* Form = nullptr;
  TEdit* Other = nullptr;
  TTestPicker* E = nullptr;
  std::vector<bool> Ups;
};

TEST_F(DropDownTest, OpensByButtonF4AndAltDown) {
  struct Case {
    const char* Name;
    std::function<void()> Open;
  };
  const Case cases[] = {
      {"button", [this] { PressButton(); }},
      {"F4", [this] { E->SetFocus(); Flush(); D->PressKey(VK_F4); Flush(); }},
      {"Alt+Down", [this] { E->SetFocus(); Flush(); AltDown(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    E->Log.clear();
    c.Open();
    EXPECT_TRUE(E->DroppedDown());
    EXPECT_TRUE(PopupShown());
    ASSERT_FALSE(E->Log.empty());
    EXPECT_EQ(E->Log.front(), "before");
    // The centre control sits on the popup; the popup is a top-level window
    // owned by the edit's form.
    EXPECT_EQ(E->Centre->Parent(), Popup());
    EXPECT_FALSE(GetWindowLong(Popup()->Handle(), GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(GetParent(Popup()->Handle()), Form->Handle());
    E->HideDropDown(false);
    Flush();
    EXPECT_FALSE(E->DroppedDown());
    EXPECT_FALSE(PopupShown());
  }
}

// The button acts as the mouse button goes down, before it is released.
TEST_F(DropDownTest, ButtonOpensOnThePress) {
  HWND b = E->DropDownButton()->Handle();
  D->MouseDown(b, 5, 5);
  Flush();
  EXPECT_TRUE(E->DroppedDown());
  D->MouseUp(b, 5, 5);
  Flush();
  EXPECT_TRUE(E->DroppedDown());
}

TEST_F(DropDownTest, ClosesByEnterEscapeOutsidePressAndFocusLoss) {
  TForm* second = New<TForm>(nullptr);
  second->SetBounds(700, 500, 200, 100);
  struct Case {
    const char* Name;
    std::function<void()> Close;
    bool Cancelled;
  };
  const Case cases[] = {
      {"Enter", [this] { D->PressKey(VK_RETURN); Flush(); }, false},
      {"Escape", [this] { D->PressKey(VK_ESCAPE); Flush(); }, true},
      {"F4", [this] { D->PressKey(VK_F4); Flush(); }, false},
      {"Alt+Up", [this] {
         D->KeyDown(VK_MENU); D->PressKey(VK_UP); D->KeyUp(VK_MENU); Flush(); }, false},
      {"press outside", [this] { D->Click(Form->Handle(), 400, 200); Flush(); }, true},
      {"focus loss", [this, second] { second->Show(); Flush(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    second->Hide();
    Form->SetFocus();
    E->SetFocus();
    Flush();
    E->SetText("before");
    E->Log.clear();
    Ups.clear();
    PressButton();
    ASSERT_TRUE(E->DroppedDown());
    // The picker shows a new value while open (as a memo or a track bar does).
    E->SetTextDirect("during");
    c.Close();
    EXPECT_FALSE(E->DroppedDown());
    EXPECT_FALSE(PopupShown());
    ASSERT_EQ(Ups.size(), 1u);
    EXPECT_EQ(Ups[0], c.Cancelled);
    EXPECT_EQ(E->GetText(), c.Cancelled ? "before" : "during");
    // The closing popup gives the focus back to the edit, never activation
    // taken from another window.
    if (std::string(c.Name) == "focus loss") EXPECT_EQ(GetActiveWindow(), second->Handle());
    else EXPECT_TRUE(E->Focused());
    D->Advance(1000);
  }
  Free(second);
}

// A cancelled close gives back what the edit showed when the popup opened,
// even when that came through SetTextDirect or typing (RevertText is the
// last SetText), and even when the picker committed a value as it hid.
TEST_F(DropDownTest, EscapeRestoresTheValueHeldAtOpening) {
  E->SetText("stored");
  E->SetTextDirect("shown");   // RevertText still says "stored"
  E->CommitOnHide = "committed";
  PressButton();
  E->SetTextDirect("changed in the popup");
  D->PressKey(VK_ESCAPE);
  Flush();
  EXPECT_EQ(E->GetText(), "shown");
  // Kept: the commit stands.
  D->Advance(1000);
  PressButton();
  D->PressKey(VK_RETURN);
  Flush();
  EXPECT_EQ(E->GetText(), "committed");
}

// The press on the button that takes activation from the open popup closes
// it and must not reopen it; a press more than 250 ms after that opens it.
TEST_F(DropDownTest, NoReopenWithin250msOfLosingActivation) {
  PressButton();
  ASSERT_TRUE(E->DroppedDown());
  PressButton();   // the popup loses activation on this press
  EXPECT_FALSE(E->DroppedDown());
  D->Advance(250);
  PressButton();
  EXPECT_FALSE(E->DroppedDown()) << "250 ms is not more than 250 ms";
  D->Advance(1);
  PressButton();
  EXPECT_TRUE(E->DroppedDown());
}

TEST_F(DropDownTest, PlacementOnTheWorkArea) {
  // The form's client origin is where the edit's parent coordinates start.
  TPoint o = Form->ClientToScreen(Point(0, 0));
  struct Case {
    const char* Name;
    int EditLeft, EditTop;   // screen
    int W, H;                // DropDownWidth/Height
    TDropPosition Pos;
    int Left, Top;           // expected popup corner (screen)
  };
  const int eh = 24;
  const Case cases[] = {
      {"below, room enough", 300, 300, 150, 100, dpAuto, 300, 300 + eh - 1},
      {"below the middle, fits", 300, 600, 150, 100, dpAuto, 300, 600 + eh - 1},
      // 650 + 23 + 100 = 773 runs past 768: the edit's height counts.
      {"above: the edit's height counts", 300, 650, 150, 100, dpAuto, 300, 550},
      {"above at 700", 300, 700, 150, 100, dpAuto, 300, 600},
      {"right edge: moved left", 950, 300, 150, 100, dpAuto, 1024 - 150, 300 + eh - 1},
      {"left edge: moved right", -60, 300, 150, 100, dpAuto, 0, 300 + eh - 1},
      {"dpUp at the top: kept on the screen", 300, 30, 150, 100, dpUp, 300, 0},
      {"dpDown at the bottom: kept on the screen", 300, 740, 150, 100, dpDown, 300, 768 - 100},
      {"too tall for either side", 300, 300, 150, 600, dpAuto, 300, 768 - 600},
      {"smaller than the minimum", 300, 300, 20, 10, dpAuto, 300, 300 + eh - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    E->SetBounds(c.EditLeft - o.X, c.EditTop - o.Y, 200, eh);
    E->SetDropDownWidth(c.W);
    E->SetDropDownHeight(c.H);
    E->DropPosition = c.Pos;
    E->ShowDropDown();
    Flush();
    ASSERT_TRUE(E->DroppedDown());
    TRect r = PopupRect();
    EXPECT_EQ(r.Left, c.Left);
    EXPECT_EQ(r.Top, c.Top);
    EXPECT_EQ(r.Width(), std::max(c.W, 80));
    EXPECT_EQ(r.Height(), std::max(c.H, 50));
    E->HideDropDown(false);
    Flush();
  }
}

TEST_F(DropDownTest, AutomaticSizeFollowsTheCentreControlAndBands) {
  E->DropDownHeader()->SetVisible(true);
  E->DropDownHeader()->Height = 22;
  E->DropDownFooter()->SetVisible(false);
  E->ShowDropDown();
  Flush();
  // 2 x border 1 + header 22 + centre control 100.
  EXPECT_EQ(PopupRect().Height(), 124);
  EXPECT_EQ(PopupRect().Width(), 150);
  E->HideDropDown(false);
  E->Centre->SetVisible(false);
  E->DropDownHeader()->SetVisible(false);
  E->UserDropWidth = E->UserDropHeight = -1;
  E->ShowDropDown();
  Flush();
  EXPECT_EQ(PopupRect().Width(), E->Width());
}

// The bottom-right corner of the popup is a grip; the size survives the
// close until DropDownWidth is assigned.
TEST_F(DropDownTest, GripResizesAndTheSizeIsRemembered) {
  E->SetDropDownWidth(150);
  E->SetDropDownHeight(100);
  E->Centre->SetAlign(alNone);
  E->Centre->SetVisible(false);   // nothing over the corner
  int sizings = 0;
  TDropDownForm* p = Popup();
  PressButton();
  ASSERT_TRUE(E->DroppedDown());
  p->OnSizing = [&](TObject*) { ++sizings; };
  ASSERT_NE(p->Footer(), nullptr);   // the footer's grip is the corner
  TRect before = PopupRect();
  D->MouseDown(p->Handle(), 147, 97);
  D->MouseMove(p->Handle(), 197, 137);
  D->MouseUp(p->Handle(), 197, 137);
  Flush();
  EXPECT_GT(sizings, 0);
  TRect after = PopupRect();
  EXPECT_EQ(after.Left, before.Left);
  EXPECT_EQ(after.Width(), 200);
  EXPECT_EQ(after.Height(), 140);
  // Never below 80 x 50.
  D->MouseDown(p->Handle(), 197, 137);
  D->MouseMove(p->Handle(), 10, 10);
  D->MouseUp(p->Handle(), 10, 10);
  Flush();
  EXPECT_EQ(PopupRect().Width(), 80);
  EXPECT_EQ(PopupRect().Height(), 50);
  D->MouseDown(p->Handle(), 77, 47);
  D->MouseMove(p->Handle(), 197, 137);
  D->MouseUp(p->Handle(), 197, 137);
  Flush();
  E->HideDropDown(false);
  Flush();
  E->ShowDropDown();
  Flush();
  EXPECT_EQ(PopupRect().Width(), 200);
  EXPECT_EQ(PopupRect().Height(), 140);
  E->HideDropDown(false);
  E->SetDropDownWidth(120);
  E->ShowDropDown();
  Flush();
  EXPECT_EQ(PopupRect().Width(), 120);
  EXPECT_EQ(PopupRect().Height(), 140);
}

// Without a footer the popup's own corner answers as the grip.
TEST_F(DropDownTest, PopupCornerIsTheGripWithoutAFooter) {
  E->DropDownFooter()->SetVisible(false);
  E->DropDownHeader()->SetVisible(false);
  E->SetDropDownWidth(150);
  E->SetDropDownHeight(100);
  E->Centre->SetAlign(alNone);
  E->Centre->SetVisible(false);
  PressButton();
  ASSERT_TRUE(E->DroppedDown());
  EXPECT_EQ(E->DropDownForm()->Footer(), nullptr);
  TDropDownForm* p = Popup();
  D->MouseMove(p->Handle(), 147, 97);
  Flush();
  EXPECT_EQ(D->CursorShape(), TCursorShape::SizeNWSE);
  D->MouseMove(p->Handle(), 100, 50);
  Flush();
  EXPECT_EQ(D->CursorShape(), TCursorShape::Arrow);
  D->MouseDown(p->Handle(), 147, 97);
  D->MouseMove(p->Handle(), 187, 107);
  D->MouseUp(p->Handle(), 187, 107);
  Flush();
  EXPECT_EQ(PopupRect().Width(), 190);
  EXPECT_EQ(PopupRect().Height(), 110);
  // Outside the corner a press sizes nothing.
  D->MouseDown(p->Handle(), 100, 50);
  D->MouseMove(p->Handle(), 150, 90);
  D->MouseUp(p->Handle(), 150, 90);
  Flush();
  EXPECT_EQ(PopupRect().Width(), 190);
}

// The bands are made at the first showing that asks for them, then kept and
// only shown or hidden; a look changed while open re-initialises them.
TEST_F(DropDownTest, PopupHostsHeaderAndFooterBands) {
  E->DropDownHeader()->SetVisible(true);
  E->DropDownHeader()->Caption = "Kies";
  E->DropDownFooter()->SetVisible(false);
  std::string headerText;
  E->OnGetHeaderText = [&](TObject*, AnsiString& t) { headerText = t; };
  PressButton();
  TLorHeader* h = Popup()->Header();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Popup()->Footer(), nullptr);
  EXPECT_TRUE(h->Visible());
  EXPECT_EQ(h->Align(), alTop);
  EXPECT_EQ(h->Top(), 1);   // inside the popup's border
  EXPECT_EQ(E->Centre->Top(), 1 + 22);
  EXPECT_EQ(headerText, "Kies");
  E->DropDownHeader()->SetVisible(false);
  Flush();
  EXPECT_FALSE(h->Visible());
  E->HideDropDown(false);
  E->DropDownHeader()->SetVisible(true);
  E->DropDownFooter()->SetVisible(true);
  D->Advance(1000);
  PressButton();
  EXPECT_EQ(Popup()->Header(), h);
  ASSERT_NE(Popup()->Footer(), nullptr);
  EXPECT_EQ(Popup()->Footer()->Align(), alBottom);
  EXPECT_TRUE(h->Visible());
}

// The drop shadow belongs to each popup's own window: one drop-down without
// it does not take it from another.
TEST_F(DropDownTest, DropShadowIsPerPopup) {
  auto* plain = New<TLorDropDown>(Form);
  plain->SetBounds(260, 40, 150, 24);
  plain->SetParent(Form);
  plain->DropDownShadow = false;
  plain->ShowDropDown();
  Flush();
  plain->HideDropDown(false);
  E->ShowDropDown();
  Flush();
  EXPECT_TRUE(GetClassLong(E->DropDownForm()->Handle(), GCL_STYLE) & CS_DROPSHADOW);
  EXPECT_FALSE(GetClassLong(plain->DropDownForm()->Handle(), GCL_STYLE) & CS_DROPSHADOW);
  EXPECT_TRUE(E->DropDownForm()->Shadow);
  EXPECT_FALSE(plain->DropDownForm()->Shadow);
}

// The wheel over the edit and over the popup reaches the picker's steps.
TEST_F(DropDownTest, WheelStepsThePicker) {
  E->SetFocus();
  Flush();
  E->Log.clear();
  D->Wheel(E->Handle(), 10, 10, -120);
  D->Wheel(E->Handle(), 10, 10, 120);
  Flush();
  EXPECT_EQ(E->Log, (std::vector<std::string>{"wheel down", "wheel up"}));
  PressButton();
  E->Log.clear();
  D->Wheel(Popup()->Handle(), 20, 40, -120);
  Flush();
  ASSERT_FALSE(E->Log.empty());
  EXPECT_EQ(E->Log.back(), "wheel down");
}

// The popup's and the centre control's handlers, called by name as a form
// wires them, reach the picker's wheel steps and the edit's keys.
TEST_F(DropDownTest, NamedHandlersReachThePicker) {
  bool handled = false;
  E->OnFormMouseWheelDown(Popup(), 0, Point(0, 0), handled);
  E->OnFormMouseWheelUp(Popup(), 0, Point(0, 0), handled);
  EXPECT_EQ(E->Log, (std::vector<std::string>{"wheel down", "wheel up"}));
  struct Case {
    const char* Name;
    std::function<void()> Press;
    bool Cancelled;
  };
  const Case cases[] = {
      {"form Escape", [this] { WORD k = VK_ESCAPE; E->OnFormKeyDown(Popup(), k, 0); }, true},
      {"form Enter", [this] { WORD k = VK_RETURN; E->OnFormKeyDown(Popup(), k, 0); }, false},
      {"control Escape", [this] { WORD k = VK_ESCAPE; E->OnControlKeyDown(E->Centre, k, 0); }, true},
      {"control F4", [this] { WORD k = VK_F4; E->OnControlKeyDown(E->Centre, k, 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Ups.clear();
    E->SetFocus();
    PressButton();
    ASSERT_TRUE(E->DroppedDown());
    c.Press();
    Flush();
    EXPECT_FALSE(E->DroppedDown());
    ASSERT_EQ(Ups.size(), 1u);
    EXPECT_EQ(Ups[0], c.Cancelled);
    D->Advance(1000);
  }
}

TEST_F(DropDownTest, RefusedDropDownStaysHidden) {
  E->OnDropDown = [](TObject*, bool& accept) { accept = false; };
  PressButton();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_FALSE(PopupShown());
  EXPECT_TRUE(Ups.empty());
  EXPECT_EQ(E->Log, std::vector<std::string>{"before"});
}

TEST_F(DropDownTest, NonEditableTakesNoTypingAndOpensOnAClick) {
  E->SetEditorEnabled(false);
  E->SetText("fixed");
  E->SetFocus();
  Flush();
  D->TypeText("abc");
  D->PressKey(VK_LEFT);
  Flush();
  EXPECT_EQ(E->GetText(), "fixed");
  // Focused, the value shows as a selected item.
  EXPECT_EQ(D->Pixel(E->Handle(), 4, E->ClientHeight() / 2), DWORD(ColorToRGB(clHighlight)));
  D->Click(E->Handle(), 20, 10);
  Flush();
  EXPECT_TRUE(E->DroppedDown());
}

TEST_F(DropDownTest, EntryPointsTheGridCalls) {
  E->SetPrefix("<");
  E->SetSuffix(">");
  E->SetText("v");
  EXPECT_EQ(E->WindowText(), "<v>");
  EXPECT_EQ(E->GetText(), "v");
  E->SetTextDirect("raw");
  EXPECT_EQ(E->WindowText(), "raw");
  EXPECT_EQ(E->RevertText(), "v");
  char cr = 13;
  E->KeyPress(cr);
  EXPECT_EQ(cr, 0);
  E->SetEditorEnabled(false);
  EXPECT_FALSE(E->ControlStyle & csDoubleClicks);
  E->SetEditorEnabled(true);
  EXPECT_TRUE(E->ControlStyle & csDoubleClicks);
  // Without a parent form CM_WANTSPECIALKEY does nothing at all.
  auto* loose = New<TLorDropDown>(nullptr);
  TMessage m{};
  m.Msg = CM_WANTSPECIALKEY;
  m.WParam = VK_ESCAPE;
  m.Result = 7;
  loose->WndProc(m);
  EXPECT_EQ(m.Result, 7);
  EXPECT_EQ(m.WParam, WPARAM(VK_ESCAPE));
  Free(loose);
}

// Each look's border and background on the popup's pixels.
TEST_F(DropDownTest, LooksColourThePopup) {
  using namespace common;
  E->SetDropDownWidth(150);
  E->SetDropDownHeight(100);
  E->Centre->SetVisible(false);
  for (int s = 0; s < QORStyleCount; ++s) {
    auto style = static_cast<TQORStyle>(s);
    SCOPED_TRACE(s);
    E->DropDownBorderColor = 0x123456;   // what the styles with a dash keep
    E->SetComponentStyle(style);
    EXPECT_EQ(E->GetComponentStyle(), style);
    E->ShowDropDown();
    Flush();
    HWND w = Popup()->Handle();
    TColor border = E->DropDownBorderColor;
    TColor back = E->DropDownColor();
    if (border != clNone) {
      EXPECT_EQ(D->Pixel(w, 0, 0), DWORD(ColorToRGB(border)));
    }
    if (back != clNone) {
      EXPECT_EQ(D->Pixel(w, 5, 50), DWORD(ColorToRGB(back)));
    }
    // The header band starts in the look's header colour.
    auto near = [](DWORD a, DWORD b) {
      for (int sh = 0; sh < 24; sh += 8)
        if (std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)) > 24) return false;
      return true;
    };
    TColor hc = E->DropDownHeader()->Color;
    if (style != tsCustom && hc != clNone) {
      EXPECT_TRUE(near(D->Pixel(w, 40, 3), DWORD(ColorToRGB(hc))))
          << std::hex << D->Pixel(w, 40, 3) << " vs " << ColorToRGB(hc);
    }
    E->HideDropDown(false);
    Flush();
  }
  E->DropDownBorderColor = 0x123456;
  E->SetComponentStyle(tsOffice2003Blue);
  EXPECT_EQ(E->DropDownHeader()->BorderColor, TColor(0));
  EXPECT_EQ(E->DropDownFooter()->BorderColor, TColor(0x962D00));
  EXPECT_EQ(E->DropDownBorderColor, TColor(0x123456));
  EXPECT_EQ(E->ButtonAppearance()->GetColor(), TColor(0xFCE1CB));
  EXPECT_EQ(E->ButtonAppearance()->GetBorderColorChecked(), TColor(0x45667B));
  E->SetComponentStyle(tsWindowsXP);
  EXPECT_EQ(E->ButtonAppearance()->GetColorDown(), TColor(0x80000003));
  E->SetComponentStyle(tsCustom);
  EXPECT_EQ(E->ButtonAppearance()->GetColorDown(), TColor(0x80000003));
  EXPECT_EQ(E->GetComponentStyle(), tsCustom);
  E->SetComponentStyle(tsOffice2007Luna);
  EXPECT_EQ(E->DropDownColorTo, TColor(0xF0DED0));
  EXPECT_EQ(E->DropDownBorderColor, clNone);
}

// Each look against its row of the style table: the popup's colours, its
// border and the bands, and what the popup shows of them. A dash in the
// table (kKept) leaves the colour set before.
TEST_F(DropDownTest, EachLookWritesItsRowOfTheStyleTable) {
  using namespace common;
  constexpr TColor kKept = 0x123456;
  struct Row {
    TQORStyle Style;
    TColor Color, ColorTo, Border, HeaderColor, HeaderColorTo, HeaderBorder, FooterBorder, Font;
  };
  const Row rows[] = {
      {tsOffice2003Blue, 0xFFFFFF, clNone, kKept, 0xFCE1CB, 0xE0A57D, 0x000000, 0x962D00, 0x000000},
      {tsOffice2003Silver, 0xFFFFFF, clNone, kKept, 0xECE2E1, 0xB39698, 0x947C7C, 0x947C7C, 0x000000},
      {tsOffice2003Olive, 0xFFFFFF, clNone, clNone, 0xCFF0EA, 0x8CC0B1, 0x588060, 0x588060, 0x000000},
      {tsOffice2003Classic, 0xF2F2F2, 0xF2F2F2, clNone, 0x808080, 0x808080, 0x808080, 0x808080, 0xFFFFFF},
      {tsOffice2007Luna, 0xF3E5DA, 0xF0DED0, clNone, 0xFFEFE3, 0xFFD2AF, 0xFFD2AF, 0xFFD2AF, 0x723708},
      {tsOffice2007Obsidian, 0xFFFFFF, clNone, clNone, 0xF2F1F0, 0xC9C2BD, 0x5C534C, 0x5C534C, 0x433C37},
      {tsWindowsXP, 0xFFFFFF, clNone, kKept, 0xFFFFFF, clBtnFace, 0x808080, 0x808080, 0x000000},
      {tsWhidbey, 0xF5F9FA, 0xF5F9FA, clNone, 0xEBEEEF, 0x7E9898, 0x962D00, 0x962D00, 0xFFFFFF},
      {tsOffice2007Silver, 0xF8F4F1, 0xF0E8E3, clNone, 0xF8F7F6, 0xE8E0DB, 0x74706F, 0x74706F, 0x8B4215},
      {tsWindowsVista, 0xFFFFFF, 0xFFFFFF, 0x979797, 0xFFFDF9, 0xFFFAF0, 0xFCF2DA, 0xFCF2DA, 0x000000},
      {tsWindows7, 0xFFFFFF, 0xFFFFFF, 0x979797, 0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFBD6B8, 0x000000},
      {tsTerminal, 0xFFFFFF, 0xFFFFFF, 0x808080, clBtnFace, clBtnFace, clNone, clNone, 0x000000},
  };
  E->SetDropDownWidth(150);
  E->SetDropDownHeight(100);
  E->Centre->SetVisible(false);
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.Style));
    E->DropDownBorderColor = kKept;
    E->SetComponentStyle(r.Style);
    EXPECT_EQ(E->DropDownColor(), r.Color);
    EXPECT_EQ(E->DropDownColorTo, r.ColorTo);
    EXPECT_EQ(E->DropDownBorderColor, r.Border);
    EXPECT_EQ(E->DropDownHeader()->Color, r.HeaderColor);
    EXPECT_EQ(E->DropDownHeader()->ColorTo, r.HeaderColorTo);
    EXPECT_EQ(E->DropDownHeader()->BorderColor, r.HeaderBorder);
    EXPECT_EQ(E->DropDownFooter()->BorderColor, r.FooterBorder);
    EXPECT_EQ(E->DropDownHeader()->Font()->GetColor(), r.Font);
    EXPECT_EQ(E->DropDownFooter()->Font()->GetColor(), r.Font);
    E->ShowDropDown();
    Flush();
    HWND w = Popup()->Handle();
    if (r.Border != clNone) EXPECT_EQ(D->Pixel(w, 0, 50), DWORD(ColorToRGB(r.Border))) << "the popup's border";
    if (r.ColorTo == clNone || r.ColorTo == r.Color)
      EXPECT_EQ(D->Pixel(w, 5, 50), DWORD(ColorToRGB(r.Color))) << "the popup's face";
    E->HideDropDown(false);
    Flush();
  }
}

TEST_F(DropDownTest, AppearanceStyleColoursAPickersItems) {
  using namespace common;
  TItemAppearance a(nullptr);
  int changes = 0;
  a.OnChange = [&](TObject*) { ++changes; };
  a.ColorHot = 0x123456;
  a.ColorSelectedText = 0xFFFFFF;
  E->SetAppearanceStyle(&a, tsCustom);
  EXPECT_EQ(a.ColorHot, TColor(0x123456));
  EXPECT_EQ(a.ColorSelectedText, TColor(0));
  E->SetAppearanceStyle(&a, tsOffice2007Luna);
  EXPECT_EQ(a.ColorHot, TColor(0xEBFDFF));
  EXPECT_EQ(a.EdgeColor, TColor(0xC3D9DF));
  E->SetAppearanceStyle(&a, tsWindowsXP);
  EXPECT_EQ(a.ColorSelected, TColor(0x8000000D));
  EXPECT_EQ(a.ColorSelectedText, TColor(0x8000000E));
  EXPECT_EQ(a.ColorHotText, TColor(0));
  E->SetAppearanceStyle(&a, tsWindows7);
  EXPECT_EQ(a.BorderColor, TColor(0xCEA27D));
  EXPECT_EQ(changes, 0);
}

TEST_F(DropDownTest, SelectionColoursPaintTheChosenItem) {
  struct Case {
    TSelectionColorStyle Style;
    TColor Color, ColorTo, Outline;
  };
  const Case cases[] = {
      {scOffice2007, 0xD7FFFD, 0x58D4FC, 0x8DD7D3},
      {scWindowsVista, 0xFDF8F1, 0xFCEFD5, 0xFDDE99},
      {scWindows7, 0xFCEBDC, 0xFCDBC1, 0xCEA27D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Style));
    E->SetSelectionColorStyle(c.Style);
    EXPECT_EQ(E->SelectionColor(), c.Color);
    EXPECT_EQ(E->SelectionColorTo(), c.ColorTo);
    TBitmap* bmp = New<TBitmap>();
    bmp->SetSize(60, 30);
    bmp->GetCanvas()->Brush->SetColor(clWhite);
    bmp->GetCanvas()->FillRect(Rect(0, 0, 60, 30));
    E->DrawSelectionBackground(bmp->GetCanvas(), Rect(0, 0, 60, 30), clWhite, common::gpFull);
    EXPECT_EQ(bmp->GetCanvas()->GetPixel(30, 0), c.Outline);
    Free(bmp);
  }
  // A stored form gives back the style only.
  E->SetSelectionColor(0x0000FF);
  E->ReadSelectionColorStyle(scWindows7);
  EXPECT_EQ(E->SelectionColorStyle(), scWindows7);
  EXPECT_EQ(E->SelectionColor(), TColor(0x0000FF));
  EXPECT_EQ(E->WriteSelectionColorStyle(), 3);
  E->SetSelectionColorStyle(scCustom);
  E->SetSelectionColor(0x00FF00);
  TBitmap* bmp = New<TBitmap>();
  bmp->SetSize(20, 20);
  E->DrawSelectionBackground(bmp->GetCanvas(), Rect(0, 0, 20, 20), clWhite, common::gpFull);
  EXPECT_EQ(bmp->GetCanvas()->GetPixel(10, 10), TColor(0x00FF00));
  Free(bmp);
}

}  // namespace

namespace {

// Typed input: the typed edit's filter, with the drop-down's differences.
class DropDownInputTest : public DropDownTest {
protected:
  AnsiString TypeInto(TDropDownEditType type, std::string_view keys, bool isSigned = false) {
    E->SetEditType(type);
    E->Signed = isSigned;
    E->SetText("");
    E->SetFocus();
    Flush();
    E->SelectAll();
    D->TypeText(keys);
    Flush();
    return E->GetText();
  }
};

TEST_F(DropDownInputTest, EditTypesFilterTypedCharacters) {
  struct Case {
    TDropDownEditType Type;
    const char* Keys;
    bool Signed;
    const char* Text;
  };
  const Case cases[] = {
      {etString, "Ab 1-", false, "Ab 1-"},
      {etNumeric, "12a-3", false, "123"},
      {etNumeric, "-12", true, "-12"},
      {etUppercase, "abC", false, "ABC"},
      {etLowerCase, "AbC", false, "abc"},
      // The foundation's ShiftCase: only "Mc" capitalises the next letter.
      {etMixedCase, "mcdonald", false, "McDonald"},
      {etMixedCase, "macdonald", false, "Macdonald"},
      {etHex, "1fZg-", false, "1f"},
      {etAlphaNumeric, "a1-b_", false, "a1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    EXPECT_EQ(TypeInto(c.Type, c.Keys, c.Signed), c.Text);
  }
}

TEST_F(DropDownInputTest, EmptyNumbersAndErrorText) {
  E->SetEditType(etFloat);
  E->SetText("");
  EXPECT_EQ(E->GetText(), "0");
  E->SetPrecision(2);
  E->SetText("");
  EXPECT_EQ(E->GetText(), AnsiString("0") + DecimalSeparator + "00");
  // A cancelled close later restores that text.
  PressButton();
  E->SetTextDirect("9");
  D->PressKey(VK_ESCAPE);
  Flush();
  EXPECT_EQ(E->GetText(), AnsiString("0") + DecimalSeparator + "00");
  E->SetText("Error");
  EXPECT_EQ(E->GetText(), "Error");
  EXPECT_EQ(E->GetFloat(), 0.0);
}

TEST_F(DropDownInputTest, BackspaceLeavesModifiedAloneAndNonEditableTakesNothing) {
  E->SetText("abc");
  E->SetFocus();
  Flush();
  E->SetSelStart(3);
  E->SetSelLength(0);
  ASSERT_FALSE(E->GetModified());
  D->PressKey(VK_BACK);
  Flush();
  EXPECT_EQ(E->GetText(), "ab");
  EXPECT_FALSE(E->GetModified());
  D->TypeText("x");
  Flush();
  EXPECT_TRUE(E->GetModified());
  // Not editable: typing and cutting change nothing.
  E->SetEditorEnabled(false);
  E->SelectAll();
  D->TypeText("zz");
  SendMessage(E->Handle(), WM_CUT, 0, 0);
  Flush();
  EXPECT_EQ(E->GetText(), "abx");
}

// The prefix and suffix keys are the typed edit's: Home stops behind the
// prefix, End before the suffix, Backspace cannot eat the prefix.
TEST_F(DropDownInputTest, PrefixAndSuffixHoldTheCaret) {
  E->SetPrefix("EUR ");
  E->SetSuffix(" ,-");
  E->SetText("12");
  E->SetFocus();
  Flush();
  D->PressKey(VK_HOME);
  Flush();
  EXPECT_EQ(E->SelStart(), 4);
  D->PressKey(VK_BACK);
  Flush();
  EXPECT_EQ(E->WindowText(), "EUR 12 ,-");
  D->PressKey(VK_END);
  Flush();
  EXPECT_EQ(E->SelStart(), 6);
  D->PressKey(VK_RIGHT);
  Flush();
  EXPECT_EQ(E->SelStart(), 6);
}

// Escape with the popup closed: CanUndo selects the value and clears the
// modified flag, the typed text stays.
TEST_F(DropDownInputTest, EscapeInTheClosedEditSelectsTheValue) {
  E->SetText("abc");
  E->SetFocus();
  Flush();
  E->SetSelStart(3);
  E->SetSelLength(0);
  D->TypeText("d");
  Flush();
  ASSERT_TRUE(E->GetModified());
  D->PressKey(VK_ESCAPE);
  Flush();
  EXPECT_EQ(E->GetText(), "abcd");
  EXPECT_FALSE(E->GetModified());
  EXPECT_EQ(E->SelLength(), 4);
}

}  // namespace

namespace {

// A click into the selection waits for the release, which puts the caret
// at the clicked character; a click on the prefix selects the value.
TEST_F(DropDownInputTest, ClicksKeepTheCaretInTheValue) {
  E->SetPrefix("N:");
  E->SetText("abcdef");
  E->SetFocus();
  Flush();
  E->SelectAll();
  LRESULT at = SendMessage(E->Handle(), EM_POSFROMCHAR, 4, 0);
  int x = static_cast<short>(LoWord(static_cast<DWORD>(at))) + 1, y = E->ClientHeight() / 2;
  D->MouseDown(E->Handle(), x, y);
  Flush();
  EXPECT_EQ(E->SelLength(), 6) << "the press alone keeps the selection";
  D->MouseUp(E->Handle(), x, y);
  Flush();
  EXPECT_EQ(E->SelStart(), 4);
  EXPECT_EQ(E->SelLength(), 0);
  LRESULT pre = SendMessage(E->Handle(), EM_POSFROMCHAR, 0, 0);
  D->Click(E->Handle(), static_cast<short>(LoWord(static_cast<DWORD>(pre))) + 1, y);
  Flush();
  EXPECT_EQ(E->SelStart(), 2);
  EXPECT_EQ(E->SelLength(), 6);
}

}  // namespace
