/*
 * Checks the grid's helper lists and the arrow marker window. The integer list must keep its comma
 * text form, fire changes on Add, and keep HasValue correct through every kind of edit. The sort
 * index list reads and writes "u"/"d" plus column entries separated by semicolons. The control
 * list must not free the controls it holds, and the file string list must write and read lines
 * with a cursor. The arrow window is checked for its points per direction and, on the headless
 * display, for being shaped to its arrow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "controls/grid/vizova.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

namespace {

using namespace grid;

TEST(IntList, TextFormAndEvents) {
  TIntList l(2, 3);
  int events = 0;
  // Each event carries the column and row the list was constructed with.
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
  // Spaces after commas are accepted when parsing.
  l.SetStrValue("4, 5");
  EXPECT_EQ(l.GetStrValue(), "4,5");
  // Deleting a value that is absent changes nothing.
  l.DeleteValue(9);
  l.DeleteValue(4);
  EXPECT_EQ(l.GetStrValue(), "5");
  EXPECT_THROW(l.SetStrValue("7,x,8"), host::EConvertError);
  EXPECT_EQ(l.GetStrValue(), "7") << "parts before the bad one stay";
  TIntList empty(0, 0);
  EXPECT_EQ(empty.GetStrValue(), "");
}

// HasValue answers from an index once the list is long; every way of
// changing the list must keep that index true. A random walk through all of
// them checks HasValue against the list's items after each step.
TEST(IntList, HasValueStaysTrueThroughEveryChange) {
  TIntList l(0, 0);
  std::mt19937 rng(7);
  auto pick = [&](int n) { return n > 0 ? static_cast<int>(rng() % static_cast<unsigned>(n)) : 0; };
  // Remove, Put and Items() work on pointer slots, so an int travels as a pointer-sized value.
  auto box = [](int v) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(v)); };
  for (int step = 0; step < 4000; ++step) {
    const int v = pick(60);
    const int n = l.Count();
    // Below 40 items only the growing and overwriting cases 0 to 4 are drawn, so the list first
    // grows long enough to be indexed and then churns through every kind of change.
    switch (n < 40 ? pick(5) : pick(11)) {
      case 0: case 1: case 2: l.Add(v); break;
      case 3: l.Insert(pick(n + 1), v); break;
      case 4: if (n) l.SetInteger(pick(n), v); break;
      case 5: l.DeleteValue(v); break;
      case 6: l.Delete(pick(n)); break;
      case 7: l.Remove(box(v)); break;
      case 8: l.Put(pick(n), box(v)); break;
      case 9: if (pick(10) == 0) l.Clear(); else l.SetCount(n / 2); break;
      // Writing straight into the item storage bypasses the setters, yet HasValue must still see
      // the new value.
      case 10: l.Items()[static_cast<size_t>(pick(n))] = box(v); break;
    }
    std::vector<int> items;
    for (int i = 0; i < l.Count(); ++i) items.push_back(l.GetInteger(i));
    for (int q = 0; q < 60; ++q)
      ASSERT_EQ(l.HasValue(q), std::find(items.begin(), items.end(), q) != items.end())
          << "value " << q << " after step " << step;
  }
}

TEST(SortIndexList, TextForm) {
  TSortIndexList s(0, 0);
  s.AddIndex(3, false);
  EXPECT_EQ(s.SaveToString(), "d3");
  // x2 still reads column 2, with the direction false; the empty part and the lone "d" add no
  // entry.
  s.LoadFromString("u1;x2;;d");
  ASSERT_EQ(s.Count(), 2);
  EXPECT_EQ(s.GetSortColumns(0), 1);
  EXPECT_TRUE(s.GetSortDirections(0));
  EXPECT_EQ(s.GetSortColumns(1), 2);
  EXPECT_FALSE(s.GetSortDirections(1));
  // Toggling a column that is not in the list changes nothing; toggling column 2 turns d2 into u2.
  s.ToggleIndex(7);
  EXPECT_EQ(s.SaveToString(), "u1;d2");
  s.ToggleIndex(2);
  // Setting a column keeps that entry's direction.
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
  // ControlIndex matches column then row, so the swapped pair finds nothing.
  EXPECT_EQ(l.ControlIndex(3, 4), 1);
  EXPECT_EQ(l.ControlIndex(4, 3), -1);
  l.RemoveControl(0);   // would crash if it freed the (fake) control
  EXPECT_EQ(l.Count(), 1);
}

TEST(FileStringList, ReadAndWriteLines) {
  TFileStringList f;
  // Write extends the current line and WriteLn ends it, so "a" and "b" join into one line.
  f.Write("a");
  f.WriteLn("b");
  f.WriteLn("c");
  ASSERT_EQ(f.Count(), 2);
  EXPECT_EQ(f.Get(0), "ab");
  // Reset moves the read cursor back to the first line.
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
  // Only the first and the seventh point are checked for each direction.
  struct Case { TArrowDirection Dir; host::TPoint First, Last; } cases[] = {
      {arrUp, {5, 0}, {0, 5}}, {arrDown, {3, 0}, {3, 4}}, {arrLeft, {0, 3}, {4, 3}}, {arrRight, {0, 5}, {4, 0}}};
  for (const Case& c : cases) {
    auto* a = host::New<TArrowWindow>(Form, c.Dir);
    EXPECT_EQ(a->Points()[0], c.First);
    EXPECT_EQ(a->Points()[6], c.Last);
    EXPECT_FALSE(a->Visible());
    EXPECT_EQ(a->Color(), 0x00FF00);
  }
}

}  // namespace

namespace {

using ArrowShape = testsupport::THeadlessFormTest<>;

// The marker is cut to its arrow: inside it shows its colour and takes the
// mouse; the corners of its rectangle show and reach the form beneath.
TEST_F(ArrowShape, OnlyTheArrowShowsAndTakesTheMouse) {
  using namespace grid;
  Form->SetBounds(100, 100, 300, 200);
  ShowForm();
  struct Case { TArrowDirection Dir; host::TPoint In, Out; } cases[] = {
      {arrUp, {5, 6}, {0, 0}}, {arrDown, {5, 2}, {0, 7}}, {arrLeft, {6, 5}, {0, 0}}, {arrRight, {6, 5}, {8, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Dir));
    auto* a = host::New<TArrowWindow>(Form, c.Dir);
    const host::TPoint at = Form->ClientToScreen(host::TPoint{50, 50});
    a->SetBounds(at.X, at.Y, a->Width(), a->Height());
    // Creates the window handle that Pixel and WindowFromPoint query.
    a->HandleNeeded();
    a->SetVisible(true);
    Flush();
    EXPECT_EQ(D->Pixel(a->Handle(), c.In.X, c.In.Y), 0x00FF00u);
    EXPECT_EQ(D->Pixel(a->Handle(), c.Out.X, c.Out.Y), 0xFFFFFFFFu);
    // Inside the arrow the marker takes the mouse; at the corner point the form beneath does.
    EXPECT_EQ(host::WindowFromPoint(host::TPoint{at.X + c.In.X, at.Y + c.In.Y}), a->Handle());
    EXPECT_EQ(host::WindowFromPoint(host::TPoint{at.X + c.Out.X, at.Y + c.Out.Y}), Form->Handle());
    // Freed before the next case so that only one marker covers the form.
    host::Free(a);
  }
}

}  // namespace
