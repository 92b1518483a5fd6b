// The undo list against a plain list of states: random edits, sequences,
// undos, redos and level bounds, and the component on a grid.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "controls/grid/undoredo.h"
#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

using TState = std::vector<std::string>;

// A model of the undo list: a vector of whole cell states plus a cursor, checked against the real
// list after every random operation. Undo and Redo must give the model's state, and CanUndo and
// CanRedo must answer whether the cursor can move.
TEST(UndoList, RandomEditsUndosAndRedosFollowAListOfStates) {
  std::mt19937 rng(42);
  for (int round = 0; round < 40; ++round) {
    TUndoRedoCollection list;
    // Bounds 0 to 4, where 0 leaves the list unbounded.
    list.MaxLevel = static_cast<int>(rng() % 5);   // 0: no bound
    TState cells(4, "");
    // history[cur] is the present state; states past cur are what Redo can bring back.
    std::vector<TState> history{cells};
    size_t cur = 0;
    auto set = [&](int c, const std::string& v) {
      list.RegisterChange(c, 1, cells[static_cast<size_t>(c)], v);
      cells[static_cast<size_t>(c)] = v;
    };
    auto step = [&] {
      // A new step discards the redo branch, as a new change does in the list.
      history.resize(cur + 1);
      history.push_back(cells);
      ++cur;
      // A bound of N keeps N + 1 states, that is N undo steps; dropping the oldest state moves the
      // cursor down with it.
      if (list.MaxLevel > 0 && history.size() > static_cast<size_t>(list.MaxLevel) + 1) {
        history.erase(history.begin());
        --cur;
      }
    };
    auto revert = [&](const TUndoRedoItem& e) {
      ASSERT_EQ(cells[static_cast<size_t>(e.Col)], e.Value) << "the entry reverted is the newest change";
      cells[static_cast<size_t>(e.Col)] = e.OrigValue;
    };
    auto reapply = [&](const TUndoRedoItem& e) {
      ASSERT_EQ(cells[static_cast<size_t>(e.Col)], e.OrigValue);
      cells[static_cast<size_t>(e.Col)] = e.Value;
    };
    for (int op = 0; op < 60; ++op) {
      switch (rng() % 5) {
        case 0: case 1:
          set(static_cast<int>(rng() % 4), std::to_string(op));
          step();
          break;
        case 2: {
          list.StartSequence();
          // One to three edits inside a sequence make a single step, so one Undo must revert all
          // of them.
          for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) set(static_cast<int>(rng() % 4), "s" + std::to_string(op * 10 + k));
          list.StopSequence();
          step();
          break;
        }
        case 3:
          // Undo reports true exactly when the model has a step to go back to.
          EXPECT_EQ(list.Undo(revert), cur > 0);
          if (cur > 0) --cur;
          break;
        default:
          EXPECT_EQ(list.Redo(reapply), cur + 1 < history.size());
          if (cur + 1 < history.size()) ++cur;
          break;
      }
      ASSERT_EQ(cells, history[cur]) << "round " << round << " op " << op;
      ASSERT_EQ(list.CanUndo(), cur > 0);
      ASSERT_EQ(list.CanRedo(), cur + 1 < history.size());
    }
  }
}

TEST(UndoList, LevelBoundKeepsWholeStepsAndANewChangeDropsTheUndone) {
  TUndoRedoCollection list;
  list.MaxLevel = 3;
  // Four changes against a bound of 3: the first one (column 0) is dropped.
  for (int i = 0; i < 4; ++i) list.RegisterChange(i, 1, "", "x");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items.front().Col, 1);
  list.Reset();
  list.MaxLevel = 1;
  list.StartSequence();
  list.RegisterChange(0, 1, "a", "b");
  list.RegisterChange(1, 1, "c", "d");
  // A count of 3 for two changes shows the start marker is counted as an item.
  EXPECT_EQ(list.Count(), 3) << "an open sequence is never cut";
  list.StopSequence();
  list.RegisterChange(2, 1, "e", "f");
  ASSERT_EQ(list.Count(), 1) << "the whole sequence goes, not its start marker alone";
  EXPECT_TRUE(list.Items[0].IsChange());
  list.Reset();
  list.MaxLevel = 0;
  list.RegisterChange(0, 1, "a", "b");
  list.RegisterChange(0, 1, "b", "c");
  // With no bound, undoing one change and then registering another leaves the first change and the
  // new one, with the undone change gone.
  list.Undo([](const TUndoRedoItem&) {});
  list.RegisterChange(1, 1, "x", "y");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_FALSE(list.CanRedo()) << "the undone change cannot be redone over the new one";
  EXPECT_FALSE(list.Redo([](const TUndoRedoItem&) { FAIL(); }));
}

class UndoGridTest : public testsupport::THeadlessFormTest<> {};

TEST_F(UndoGridTest, UndoAndRedoPutTextsBackAndMoveTheCurrentCell) {
  auto* g = New<TZidAdorezErav>(Form);
  auto* u = New<TZurIvivUndoRedo>(Form);
  g->SetColCount(3);
  g->SetRowCount(4);
  g->SetUndoRedo(u);
  std::vector<std::string> log;
  // o is the value being taken back and n the one restored, so "v2>" reads v2 going back to empty.
  u->OnUndo = [&](TObject*, TBaseGrid*, int c, int r, AnsiString& o, AnsiString& n) {
    log.push_back(std::to_string(c) + "," + std::to_string(r) + ":" + o + ">" + n);
  };
  u->StartSequence();
  for (int c = 0; c < 3; ++c) {
    u->RegisterChange(c, 2, "", "v" + std::to_string(c));
    g->SetCells(c, 2, "v" + std::to_string(c));
  }
  u->StopSequence();
  u->Undo();
  // The sequence is reverted newest first: column 2, then 1, then 0.
  EXPECT_EQ(log, (std::vector<std::string>{"2,2:v2>", "1,2:v1>", "0,2:v0>"}));
  EXPECT_EQ(g->Cells(1, 2), "");
  EXPECT_EQ(u->Level(), 0);
  // The current cell ends on the last cell reverted, column 0 of row 2.
  EXPECT_EQ(g->Col(), 0);
  EXPECT_EQ(g->Row(), 2);
  u->Redo();
  EXPECT_EQ(g->Cells(2, 2), "v2");
  u->Reset();
  EXPECT_FALSE(u->CanUndo());
  EXPECT_FALSE(u->CanRedo());
}

}  // namespace
