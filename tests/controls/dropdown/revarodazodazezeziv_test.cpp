// The track-bar drop-down on the headless display: the popup's track bar
// takes the settings, a kept close keeps the position and a cancelled one
// gives back the position held at opening; Up and Down step by Frequency
// within the range; a drag over the edit steps per PageSize pixels; a text
// that is no number leaves the position alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/dropdown/revarodazodazezeziv.h"
#include "host/forms/StdCtrls.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace dropdown;

namespace {

class TrackDropDownTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 400, 300);
    Other = Add<TEdit>(20, 200, 100, 24);
    T = Add<TRevArodaZodAzezEziv>(40, 40, 160, 24);
    T->OnTrackChange = [this](TObject*) { Changes.push_back(T->Position()); };
    T->OnDropUp = [this](TObject*, bool cancelled) { Ups.push_back(cancelled); };
    ShowForm();
    T->SetFocus();
    Flush();
  }
  void Open() {
    HWND b = T->DropDownButton()->Handle();
    D->MouseDown(b, 5, 5);
    D->MouseUp(b, 5, 5);
    Flush();
  }
  // Drags the popup's thumb to the value v, as the user would.
  void DragThumbTo(int v) {
    TTrackBar* bar = T->TrackBar();
    TRect th = bar->ThumbRect();
    int y = (th.Top + th.Bottom) / 2;
    D->MouseDown(bar->Handle(), (th.Left + th.Right) / 2, y);
    D->MouseMove(bar->Handle(), bar->ValueToX(v), y);
    D->MouseUp(bar->Handle(), bar->ValueToX(v), y);
    Flush();
  }
  TEdit* Other = nullptr;
  TRevArodaZodAzezEziv* T = nullptr;
  std::vector<int> Changes;
  std::vector<bool> Ups;
};

TEST_F(TrackDropDownTest, NewControlDefaults) {
  EXPECT_EQ(T->Min(), 0);
  EXPECT_EQ(T->Max(), 10);
  EXPECT_EQ(T->Position(), 0);
  EXPECT_EQ(T->PageSize(), 2);
  EXPECT_EQ(T->Frequency(), 1);
  EXPECT_FALSE(T->EditorEnabled());
  EXPECT_TRUE(T->DropDownEnabled());
  EXPECT_EQ(T->EditType(), etNumeric);
  EXPECT_FALSE(T->DropDownHeader()->GetVisible());
  EXPECT_FALSE(T->DropDownFooter()->GetVisible());
}

TEST_F(TrackDropDownTest, OpeningGivesTheTrackBarTheSettings) {
  T->SetMin(-5);
  T->SetMax(20);
  T->SetPosition(4);
  T->SetFrequency(5);
  T->SetPageSize(3);
  Open();
  ASSERT_TRUE(T->DroppedDown());
  TTrackBar* bar = T->TrackBar();
  EXPECT_EQ(bar->Parent(), T->DropDownForm());
  EXPECT_EQ(T->Control(), bar);
  EXPECT_EQ(bar->Min(), -5);
  EXPECT_EQ(bar->Max(), 20);
  EXPECT_EQ(bar->Position(), 4);
  EXPECT_EQ(bar->Frequency(), 5);
  EXPECT_EQ(bar->PageSize(), 3);
  // 40 pixels of track bar and the border, raised to the popup's minimum
  // height; as wide as the edit.
  EXPECT_EQ(T->DropDownForm()->Height(), 50);
  EXPECT_EQ(T->DropDownForm()->Width(), 160);
  EXPECT_FALSE(T->DropDownForm()->CancelOnDeactivate);
  EXPECT_EQ(T->GetText(), "4");
}

// Each way of closing after the thumb was dragged from 3 to 8.
TEST_F(TrackDropDownTest, CloseKeepsOrGivesBackThePosition) {
  struct Case {
    const char* Name;
    std::function<void(TrackDropDownTest*)> Close;
    bool Cancelled;
  };
  const Case cases[] = {
      {"Enter", [this](TrackDropDownTest*) { D->PressKey(VK_RETURN); }, false},
      {"F4", [this](TrackDropDownTest*) { D->PressKey(VK_F4); }, false},
      {"press outside", [this](TrackDropDownTest*) { D->Click(Form->Handle(), 300, 250); }, false},
      {"Escape", [this](TrackDropDownTest*) { D->PressKey(VK_ESCAPE); }, true},
      {"HideDropDown(true)", [this](TrackDropDownTest*) { T->HideDropDown(true); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    T->SetFocus();
    T->SetPosition(3);
    Flush();
    Changes.clear();
    Ups.clear();
    Open();
    ASSERT_TRUE(T->DroppedDown());
    DragThumbTo(8);
    EXPECT_EQ(T->Position(), 8) << "the edit follows the track bar at once";
    EXPECT_EQ(T->GetText(), "8");
    c.Close(this);
    Flush();
    EXPECT_FALSE(T->DroppedDown());
    ASSERT_EQ(Ups.size(), 1u);
    EXPECT_EQ(Ups[0], c.Cancelled);
    EXPECT_EQ(T->Position(), c.Cancelled ? 3 : 8);
    EXPECT_EQ(T->GetText(), c.Cancelled ? "3" : "8");
    EXPECT_EQ(T->TrackBar()->Position(), T->Position());
    ASSERT_FALSE(Changes.empty());
    EXPECT_EQ(Changes.back(), T->Position());
    D->Advance(1000);
  }
}

// A cancel must not leave 0 behind when the edit showed no number at
// opening (a new control shows no text until its position first changes,
// and a cell editor may leave the text empty).
TEST_F(TrackDropDownTest, EscapeWithAnEmptyEditKeepsThePosition) {
  for (int open : {5, 0}) {
    T->SetPosition(open);
    T->SetTextDirect("");
    Open();
    DragThumbTo(8);
    D->PressKey(VK_ESCAPE);
    Flush();
    EXPECT_FALSE(T->DroppedDown());
    EXPECT_EQ(T->Position(), open);
    EXPECT_EQ(T->GetText(), IntToStr(open)) << "the edit shows the position again";
    D->Advance(1000);
  }
}

TEST_F(TrackDropDownTest, UpAndDownStepWithinTheRange) {
  struct Case { int Pos, Freq; WORD Key; bool Alt; int Want; };
  const Case cases[] = {
      {5, 1, VK_UP, false, 4},   {5, 1, VK_DOWN, false, 6}, {5, 3, VK_DOWN, false, 8},
      {0, 1, VK_UP, false, 0},   // at Min
      {10, 1, VK_DOWN, false, 10},   // at Max
      {9, 3, VK_DOWN, false, 9},     // 12 would pass Max: nothing, not a clamp
      {2, 3, VK_UP, false, 2},
      {5, 1, VK_DOWN, true, 5},      // with Alt the key opens the popup instead
  };
  for (const Case& c : cases) {
    T->SetPosition(c.Pos);
    T->SetFrequency(c.Freq);
    if (c.Alt) D->KeyDown(VK_MENU);
    D->PressKey(c.Key);
    if (c.Alt) D->KeyUp(VK_MENU);
    Flush();
    EXPECT_EQ(T->Position(), c.Want) << c.Pos << " key " << c.Key << " freq " << c.Freq;
    if (T->DroppedDown()) T->HideDropDown(false);
    Flush();
    D->Advance(1000);
  }
}

// In the popup the keys move the track bar's thumb, one step a key, and
// Enter keeps where it went.
TEST_F(TrackDropDownTest, KeysInThePopupStepOnce) {
  T->SetPosition(5);
  Open();
  ASSERT_TRUE(T->DroppedDown());
  T->TrackBar()->SetFocus();
  Flush();
  struct Step { WORD Key; int Want; };
  const Step steps[] = {{VK_DOWN, 6}, {VK_RIGHT, 7}, {VK_UP, 6}, {VK_LEFT, 5}, {VK_NEXT, 7}, {VK_HOME, 0}};
  for (const Step& st : steps) {
    D->PressKey(st.Key);
    Flush();
    EXPECT_EQ(T->Position(), st.Want) << "key " << st.Key;
    EXPECT_EQ(T->GetText(), IntToStr(st.Want));
  }
  ASSERT_TRUE(T->DroppedDown());
  D->PressKey(VK_RETURN);
  Flush();
  EXPECT_FALSE(T->DroppedDown());
  EXPECT_EQ(T->Position(), 0);
}

TEST_F(TrackDropDownTest, DragOverTheEditStepsPerPageSizePixels) {
  struct Case { int PageSize; std::vector<int> Moves; int Want; };
  const Case cases[] = {
      {2, {7}, 3},                  // one move of 7 pixels: 7 div 2
      {2, {1, 1, 1, 1, 1}, 0},      // each move divides only its own pixels
      {2, {-4}, -2},                // up lowers
      {1, {3, 3}, 6},
      {0, {7}, 0},                  // no division by zero
      {2, {40}, 5},                 // the track bar keeps it within Max
  };
  for (const Case& c : cases) {
    T->SetPosition(5);
    T->SetPageSize(c.PageSize);
    int y = 10;
    D->MouseDown(T->Handle(), 20, y);
    Flush();
    for (int dy : c.Moves) {
      y += dy;
      D->MouseMove(T->Handle(), 20, y);
      Flush();
    }
    D->MouseUp(T->Handle(), 20, y);
    Flush();
    EXPECT_EQ(T->Position(), std::min(10, 5 + c.Want)) << "page size " << c.PageSize;
    if (T->DroppedDown()) T->HideDropDown(false);
    Flush();
    D->Advance(1000);
  }
}

// The grid's editor writes a cell's text and calls Change: a text that is no
// integer must not raise out of it, and leaves the position as it was.
TEST_F(TrackDropDownTest, ChangeReadsOnlyNumbers) {
  struct Case { const char* Text; int Want; };
  const Case cases[] = {{"7", 7}, {"", 7}, {"abc", 7}, {"4x", 7}, {"3", 3}, {"99", 10}, {"-5", 0},
                        {"99999999999", 0}};
  for (const Case& c : cases) {
    T->SetTextDirect(c.Text);
    EXPECT_NO_THROW(T->Change()) << c.Text;
    EXPECT_EQ(T->Position(), c.Want) << c.Text;
  }
}

TEST_F(TrackDropDownTest, MaxBelowMinIsWhatTheTrackBarKeeps) {
  T->SetMin(3);
  T->SetMax(1);
  EXPECT_EQ(T->Max(), 10);
  T->SetMax(6);
  T->SetMin(8);
  EXPECT_EQ(T->Min(), 3);
  EXPECT_EQ(T->Max(), 6);
}

}  // namespace
