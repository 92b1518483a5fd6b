#include <gtest/gtest.h>

#include "controls/grid/vizova.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

namespace {

using namespace grid;

TEST(IntList, TextFormAndEvents) {
  TIntList l(2, 3);
  int events = 0;
  l.OnChange = [&](host::TObject*, int c, int r) {
    ++events;
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 3);
  };
  l.Add(3);
  l.Add(1);
  l.Insert(2, 2);
  EXPECT_EQ(events, 2) << "Insert fires no change";
  EXPECT_EQ(l.GetStrValue(), "3,1,2");
  l.SetStrValue("4, 5");
  EXPECT_EQ(l.GetStrValue(), "4,5");
  l.DeleteValue(9);
  l.DeleteValue(4);
  EXPECT_EQ(l.GetStrValue(), "5");
  EXPECT_THROW(l.SetStrValue("7,x,8"), host::EConvertError);
  EXPECT_EQ(l.GetStrValue(), "7") << "parts before the bad one stay";
  TIntList empty(0, 0);
  EXPECT_EQ(empty.GetStrValue(), "");
}

TEST(SortIndexList, TextForm) {
  TSortIndexList s(0, 0);
  s.AddIndex(3, false);
  EXPECT_EQ(s.SaveToString(), "d3");
  s.LoadFromString("u1;x2;;d");
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.GetSortColumns(0), 1);
  EXPECT_TRUE(s.GetSortDirections(0));
  EXPECT_EQ(s.GetSortColumns(1), 2);
  EXPECT_FALSE(s.GetSortDirections(1));
  s.ToggleIndex(7);
  EXPECT_EQ(s.SaveToString(), "u1;d2");
  s.ToggleIndex(2);
  s.SetSortColumns(0, 9);
  EXPECT_EQ(s.SaveToString(), "u9;u2");
  EXPECT_EQ(s.FindIndex(2), 1);
  EXPECT_EQ(s.FindIndex(5), -1);
  s.LoadFromString("uq");
  EXPECT_EQ(s.SaveToString(), "u0") << "a bad number reads as 0";
}

TEST(ControlList, ItemsWithoutOwningControls) {
  TControlList l;
  auto* fake = reinterpret_cast<host::TControl*>(0x10);
  l.AddControl(1, 2, fake);
  l.AddControl(3, 4, nullptr);
  EXPECT_EQ(l.ControlIndex(3, 4), 1);
  EXPECT_EQ(l.ControlIndex(4, 3), -1);
  l.RemoveControl(0);   // would crash if it freed the (fake) control
  EXPECT_EQ(l.Count(), 1);
}

TEST(FileStringList, ReadAndWriteLines) {
  TFileStringList f;
  f.Write("a");
  f.WriteLn("b");
  f.WriteLn("c");
  ASSERT_EQ(f.Count(), 2);
  EXPECT_EQ(f.Get(0), "ab");
  f.Reset();
  AnsiString s;
  f.ReadLn(s);
  f.ReadLn(s);
  EXPECT_EQ(s, "c");
  EXPECT_TRUE(f.GetEOF());
  EXPECT_THROW(f.ReadLn(s), host::EListError);
}

}  // namespace

namespace {

using ArrowWindow = testsupport::THeadlessFormTest<>;

TEST_F(ArrowWindow, PointsPerDirection) {
  using namespace grid;
  struct Case { TArrowDirection Dir; host::TPoint First, Last; } cases[] = {
      {arrUp, {5, 0}, {0, 5}}, {arrDown, {3, 0}, {3, 4}}, {arrLeft, {0, 3}, {4, 3}}, {arrRight, {0, 5}, {4, 0}}};
  for (const Case& c : cases) {
    auto* a = new TArrowWindow(Form, c.Dir);
    a->Create();
    EXPECT_EQ(a->Points()[0], c.First);
    EXPECT_EQ(a->Points()[6], c.Last);
    EXPECT_FALSE(a->Visible());
    EXPECT_EQ(a->Color(), 0x00FF00);
  }
}

}  // namespace
