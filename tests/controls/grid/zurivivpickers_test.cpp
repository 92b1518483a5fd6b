// The progress look's properties by name, and the colour and image pickers'
// selections told through the grid's events with the current cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/dropdown/dezarevededodazirovidu.h"
#include "controls/dropdown/razudorivuderudovadeva.h"
#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

using A = TGridProgressAppearance;

// A named property of the progress look: its default, a different value,
// and the role accessor that must see what the named setter stored.
struct TNamedProp {
  // Used only as a label in the failure messages, so a failing table entry can be told apart from
  // the others.
  const char* Name;
  int Default;
  // Set and Get go through the property's own setter and getter; Role reads the same value back
  // through the accessor indexed by role constant, so the test shows that both paths share one
  // stored value.
  void (*Set)(A&, int);
  int (*Get)(const A&);
  int (*Role)(const A&);
};

// The setter wraps the int in TColor and both readers cast back to int, so colours compare as
// plain ints; the role is the pc constant named after the property, so every colour entry needs a
// matching enumerator to compile.
#define COLOR_PROP(N, D) \
  {#N, int(D), [](A& a, int v) { a.Set##N(TColor(v)); }, [](const A& a) { return int(a.Get##N()); }, \
   [](const A& a) { return int(a.GetColor(A::pc##N)); }}
// Integer entries pass the value straight through and read the role with GetInt and the pi
// constant of the same name.
#define INT_PROP(N, D) \
  {#N, D, [](A& a, int v) { a.Set##N(v); }, [](const A& a) { return a.Get##N(); }, \
   [](const A& a) { return a.GetInt(A::pi##N); }}
// Any nonzero int sets true and the readers give 0 or 1, so only 0 and 1 round-trip; the test
// picks its other value with that in mind.
#define BOOL_PROP(N, D) \
  {#N, D, [](A& a, int v) { a.Set##N(v != 0); }, [](const A& a) { return int(a.Get##N()); }, \
   [](const A& a) { return int(a.GetBool(A::pb##N)); }}

// Every property checked by name, with the default a freshly built look must report; colour
// defaults are compared as the int value of the constant given.
const std::vector<TNamedProp> kProps = {
    COLOR_PROP(CompleteColor, clRed),        COLOR_PROP(CompleteFontColor, clBlue),
    COLOR_PROP(UnCompleteColor, clNone),     COLOR_PROP(UnCompleteFontColor, clWindowText),
    COLOR_PROP(Level0Color, clLime),         COLOR_PROP(Level0ColorTo, 0xE1FFE1),
    COLOR_PROP(Level1Color, clYellow),       COLOR_PROP(Level1ColorTo, 0xCAFFFF),
    COLOR_PROP(Level2Color, 0x53A9FF),       COLOR_PROP(Level2ColorTo, 0xA8D3FF),
    COLOR_PROP(Level3Color, clRed),          COLOR_PROP(Level3ColorTo, 0xCACAFF),
    COLOR_PROP(BorderColor, clBlack),        INT_PROP(Level1Perc, 70),
    INT_PROP(Level2Perc, 90),                INT_PROP(Steps, 11),
    BOOL_PROP(ShowBorder, 0),                BOOL_PROP(Stacked, 0),
    BOOL_PROP(ShowPercentage, 1),            BOOL_PROP(CompletionSmooth, 1),
    BOOL_PROP(ShowGradient, 1),
};

// For each entry: the default, no notice when the value is set again unchanged, exactly one notice
// on a change, the role accessor agreeing, and Assign carrying the change to a default look.
TEST(ProgressLook, EveryPropertyByNameKeepsItsDefaultRoleAndNotice) {
  for (const auto& p : kProps) {
    // b stays at its defaults, so only Assign can bring the changed value into it.
    A a, b;
    EXPECT_EQ(p.Get(a), p.Default) << p.Name;
    int notes = 0;
    // The counter is hooked after construction, so only the setter calls below are counted.
    a.OnChange = [&](TObject*) { ++notes; };
    p.Set(a, p.Default);
    EXPECT_EQ(notes, 0) << p.Name << ": no notice without a change";
    // A value no default has, that still fits a Boolean after != 0.
    const int other = p.Default == 0 ? 1 : p.Default == 1 ? 0 : 0x123456;
    // For example ShowBorder's default 0 gives 1, ShowPercentage's 1 gives 0, and Level1Perc's 70
    // gives 0x123456; each of these is a real change and must raise exactly one notice.
    p.Set(a, other);
    EXPECT_EQ(notes, 1) << p.Name;
    EXPECT_EQ(p.Get(a), other) << p.Name;
    EXPECT_EQ(p.Role(a), other) << p.Name << " stores into another role";
    b.Assign(&a);
    EXPECT_EQ(p.Get(b), other) << p.Name << " is not copied";
  }
  // Style is not in the table and is checked on its own: setting psClassic twice notices only
  // once, because the second call changes nothing.
  A a;
  EXPECT_EQ(a.GetStyle(), psXP);
  int notes = 0;
  a.OnChange = [&](TObject*) { ++notes; };
  a.SetStyle(psClassic);
  a.SetStyle(psClassic);
  EXPECT_EQ(notes, 1);
}

// Each picker event must carry the grid's current cell; Events keeps every event as text, so a
// whole sequence can be compared at once.
class Pickers : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = New<TZidAdorezErav>(Form);
    G->SetColCount(4);
    G->SetRowCount(5);
    // Column 2, row 3 is the cell each event reports unless a test moves the focus.
    G->FocusCell(2, 3, true);
  }
  TZidAdorezErav* G = nullptr;
  std::vector<std::string> Events;
};

TEST_F(Pickers, ColourSelectionIsToldWithTheCurrentCellColourAndText) {
  auto* picker = New<dropdown::TDezAreveDedodaZiroVidu>(Form);
  picker->AddDefaultColors();
  picker->OnSelect = [this](TObject* s) { G->DoColorSelect(s); };
  picker->SetItemIndex(0);  // no handler yet: nothing to tell
  G->OnColorSelect = [this](TObject* s, int c, int r, TColor color, const AnsiString& text) {
    // The grid, not the picker, is passed on as the sender.
    EXPECT_EQ(s, G);
    // Each event is written as "col,row:colour:text", with the colour as a decimal int.
    Events.push_back(std::to_string(c) + "," + std::to_string(r) + ":" + std::to_string(color) + ":" + text);
  };
  picker->SetItemIndex(9);  // "Red"
  // The second text is compared with what the picker itself reports in this mode, not with a fixed
  // string.
  picker->ColorValueText = dropdown::cvtRGB;
  // Setting the colour directly also reaches OnSelect, which makes the second event.
  picker->SetSelectedColor(0x123456);
  ASSERT_EQ(Events.size(), 2u);
  // The first event carries item 9's colour value and name, told with the focused cell.
  EXPECT_EQ(Events[0], "2,3:255:Red");
  EXPECT_EQ(Events[1], "2,3:" + std::to_string(0x123456) + ":" + picker->GetSelectedColorText());
  G->DoColorSelect(G);  // a sender that is no colour picker tells nothing
  EXPECT_EQ(Events.size(), 2u);
}

// The image picker is given two items, so both index 0 and index 1 exist to be selected.
TEST_F(Pickers, ImageSelectionIsToldWithTheCurrentCellAndIndex) {
  auto* picker = New<dropdown::TRazUdoriVuderuDovaDeva>(Form);
  picker->Items()->Add();
  picker->Items()->Add();
  picker->OnSelect = [this](TObject* s) { G->DoImageSelect(s); };
  G->OnImageSelect = [this](TObject*, int c, int r, int index) {
    Events.push_back(std::to_string(c) + "," + std::to_string(r) + ":" + std::to_string(index));
  };
  // Index 1 is chosen while 2,3 is current; the focus then moves to 1,2 before index 0 is chosen,
  // so the cell is read at each selection and not when the handler was set.
  picker->SetItemIndex(1);
  G->FocusCell(1, 2, true);
  picker->SetItemIndex(0);
  EXPECT_EQ(Events, (std::vector<std::string>{"2,3:1", "1,2:0"}));
}

}  // namespace
