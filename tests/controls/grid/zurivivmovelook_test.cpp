// What the grid shows while one of its own columns or rows is moved with
// the mouse (EnhRowColMove): the arrows beside the border it would land at
// and the floating header, all gone after the release or a cancel, with
// the grid's picture as before apart from the moved data; and a BUTTON
// form control in a cell's markup drawn held down while pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "host/forms/StdCtrls.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

std::string S(int v) { return std::to_string(v); }

template <class T>
std::vector<T*> OwnedOf(TComponent* g) {
  std::vector<T*> out;
  for (int i = 0; i < g->ComponentCount(); ++i)
    if (auto* t = dynamic_cast<T*>(g->Components(i))) out.push_back(t);
  return out;
}

bool Shown(TWinControl* w) { return w && w->Visible() && w->HandleAllocated() && IsWindowVisible(w->Handle()); }

TRect WindowRect(TWinControl* w) {
  TRect r{};
  GetWindowRect(w->Handle(), &r);
  return r;
}

class GridMoveLook : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(40, 40, 700, 420);
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(10, 10, 600, 300);
    G->SetOptions(G->Options() | goColMoving | goRowMoving);
    Fill(8, 40);
    Form->Show();
    D->Flush();
    G->SetFocus();
    D->Flush();
  }
  // Columns of 100 pixels after a first one of 40: columns 1 to 5 show
  // whole, column 6 in part. Rows of 24: rows 1 to 11 whole.
  void Fill(int cols, int rows) {
    G->SetColCount(cols);
    G->SetRowCount(rows);
    G->SetColWidths(0, 40);
    for (int c = 1; c < cols; ++c) G->SetColWidths(c, 100);
    for (int r = 0; r < rows; ++r) G->SetRowHeights(r, 24);
    for (int c = 1; c < cols; ++c) G->SetCells(c, 0, "h" + S(c));
    for (int r = 1; r < rows; ++r) G->SetCells(0, r, "k" + S(r));
    for (int c = 1; c < cols; ++c)
      for (int r = 1; r < rows; ++r) G->SetCells(c, r, S(c) + "," + S(r));
  }
  TPoint Mid(int c, int r) {
    const TRect cr = G->CellRect(c, r);
    return TPoint{(cr.Left + cr.Right) / 2, (cr.Top + cr.Bottom) / 2};
  }
  TPoint ScreenOf(TPoint client) {
    ClientToScreen(G->Handle(), &client);
    return client;
  }
  TArrowWindow* Arrow(TArrowDirection d) {
    for (TArrowWindow* a : OwnedOf<TArrowWindow>(G))
      if (a->Direction() == d) return a;
    return nullptr;
  }
  TPopupButton* Header() {
    auto b = OwnedOf<TPopupButton>(G);
    return b.empty() ? nullptr : b[0];
  }
  void NothingShows() {
    for (TArrowWindow* a : OwnedOf<TArrowWindow>(G)) EXPECT_FALSE(Shown(a)) << "arrow " << int(a->Direction());
    for (TPopupButton* b : OwnedOf<TPopupButton>(G)) EXPECT_FALSE(Shown(b)) << "the floating header";
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(G->GridState(), gsNormal);
  }
  // The grid's picture, sampled every other pixel.
  std::vector<DWORD> Picture() {
    G->Invalidate();
    D->Flush();
    std::vector<DWORD> out;
    for (int y = 0; y < G->Height(); y += 2)
      for (int x = 0; x < G->Width(); x += 2) out.push_back(D->Pixel(G->Handle(), x, y));
    return out;
  }
  TZidAdorezErav* G = nullptr;
};

// A drag of a header (column move) or of a fixed-column cell (row move) to
// a place: the arrows mark the target's left (top) border when it lies
// before the moved one, its right (bottom) border otherwise, and show only
// for a target fully in sight; the floating header keeps the place the
// mouse grabbed it at. The release drops at the target, or a cancel ends
// the move; either way nothing is left on the screen, and the grid looks as
// before apart from the moved data.
TEST_F(GridMoveLook, ArrowsMarkTheTargetAndLeaveNoTrace) {
  enum TEnd { Release, Cancel };
  struct TCase {
    const char* Name;
    bool Rows;
    int From, To;  // To -1: the first column (row) that shows only in part
    bool Marked;   // the arrows show
    TEnd End;
  } cases[] = {
      {"column to the left", false, 3, 1, true, Release},
      {"column to the right", false, 3, 5, true, Release},
      {"column onto the column partly out of sight", false, 2, -1, false, Release},
      {"column back onto itself", false, 4, 4, true, Release},
      {"column to the left, cancelled", false, 3, 1, true, Cancel},
      {"row up", true, 6, 2, true, Release},
      {"row down", true, 4, 9, true, Release},
      {"row onto the row partly out of sight", true, 4, -1, false, Release},
      {"row down, cancelled", true, 4, 9, true, Cancel},
  };
  const std::vector<DWORD> before = Picture();
  for (TCase k : cases) {
    SCOPED_TRACE(k.Name);
    if (k.To < 0) k.To = k.Rows ? G->TopRow() + G->VisibleRowCount() : G->LeftCol() + G->VisibleColCount();
    const TPoint press = k.Rows ? Mid(0, k.From) : Mid(k.From, 0);
    // Near the target's top left corner: inside the part that shows.
    const TRect target = G->CellRect(k.Rows ? 0 : k.To, k.Rows ? k.To : 0);
    const TPoint to{target.Left + 10, target.Top + 8};
    ASSERT_LT(to.X, G->ClientWidth());
    ASSERT_LT(to.Y, G->ClientHeight());
    const TPoint grab{press.X - G->CellRect(k.Rows ? 0 : k.From, k.Rows ? k.From : 0).Left,
                      press.Y - G->CellRect(k.Rows ? 0 : k.From, k.Rows ? k.From : 0).Top};
    D->Advance(2000);
    D->MouseMove(G->Handle(), press.X, press.Y);
    D->MouseDown(G->Handle(), press.X, press.Y);
    EXPECT_EQ(G->FMoveTarget, (TGridCoord{-1, -1})) << "no target before the first move";
    // One move straight onto the target: the arrows mark this very place.
    D->MouseMove(G->Handle(), to.X, to.Y);
    D->Flush();
    EXPECT_EQ(G->FMoveTarget, (k.Rows ? TGridCoord{0, k.To} : TGridCoord{k.To, 0}));
    EXPECT_EQ(Screen->Cursor(), crDrag);
    TPopupButton* h = Header();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(Shown(h));
    EXPECT_EQ(h->Caption, k.Rows ? "k" + S(k.From) : "h" + S(k.From));
    const TPoint hAt = ScreenOf(TPoint{to.X - grab.X, to.Y - grab.Y});
    EXPECT_EQ(WindowRect(h), TRect(hAt.X, hAt.Y, hAt.X + (k.Rows ? 40 : 100), hAt.Y + 24));
    const TRect t = G->CellRect(k.Rows ? 0 : k.To, k.Rows ? k.To : 0);
    const TPoint tl = ScreenOf(TPoint{t.Left, t.Top}), br = ScreenOf(TPoint{t.Right, t.Bottom});
    const bool before_ = k.To < k.From;
    struct TShow {
      TArrowDirection Dir;
      TPoint At;
    };
    std::vector<TShow> shows;
    if (!k.Rows) {
      const int x = before_ ? tl.X - 5 : tl.X + 100 - 5;
      shows = {{arrUp, {x, br.Y}}, {arrDown, {x, tl.Y - 8}}};
    } else {
      const int y = before_ ? tl.Y - 5 : tl.Y + 24 - 5;
      shows = {{arrLeft, {tl.X - 10, y}}, {arrRight, {br.X, y}}};
    }
    for (TArrowDirection d : {arrUp, arrDown, arrLeft, arrRight}) {
      TArrowWindow* a = Arrow(d);
      const auto it = std::find_if(shows.begin(), shows.end(), [&](const TShow& s) { return s.Dir == d; });
      const bool shown = k.Marked && it != shows.end();
      EXPECT_EQ(Shown(a), shown) << "arrow " << int(d);
      if (shown) EXPECT_EQ(TPoint(WindowRect(a).Left, WindowRect(a).Top), it->At) << "arrow " << int(d);
    }
    if (k.End == Cancel) {
      SendMessage(G->Handle(), WM_CANCELMODE, 0, 0);
      D->Flush();
      NothingShows();
      D->MouseUp(G->Handle(), to.X, to.Y);
    } else {
      D->MouseUp(G->Handle(), to.X, to.Y);
    }
    D->Flush();
    NothingShows();
    const bool moved = k.End == Release && k.To != k.From;
    const std::string label = k.Rows ? G->Cells(0, k.To) : G->Cells(k.To, 0);
    EXPECT_EQ(label, moved ? (k.Rows ? "k" : "h") + S(k.From) : (k.Rows ? "k" : "h") + S(k.To));
    // What the move changed is put back; nothing else may differ.
    if (moved) {
      if (k.Rows) G->MoveRow(k.To, k.From);
      else G->MoveColumn(k.To, k.From);
    }
    EXPECT_EQ(Picture(), before);
  }
}

// Past the grid's far edge the grid scrolls a column per move, and the
// release drops the column at the border the arrows marked last.
TEST_F(GridMoveLook, AMoveScrollsPastTheEdgeAndDropsWhereTheArrowsPoint) {
  const TPoint press = Mid(2, 0);
  D->Advance(2000);
  D->MouseDown(G->Handle(), press.X, press.Y);
  D->MouseMove(G->Handle(), press.X + 10, press.Y);
  ASSERT_EQ(G->LeftCol(), 1);
  D->MouseMove(G->Handle(), G->Width() + 20, press.Y);
  EXPECT_EQ(G->LeftCol(), 2);
  D->MouseMove(G->Handle(), G->Width() + 25, press.Y);
  EXPECT_EQ(G->LeftCol(), 3) << "and on at the next move";
  EXPECT_FALSE(Shown(Arrow(arrUp))) << "outside the cells nothing lands";
  // Back over the last column that shows whole.
  const int last = G->LeftCol() + G->VisibleColCount() - 1;
  const TPoint to = Mid(last, 0);
  D->MouseMove(G->Handle(), to.X, to.Y);
  ASSERT_TRUE(Shown(Arrow(arrUp)));
  const TRect t = G->CellRect(last, 0);
  EXPECT_EQ(WindowRect(Arrow(arrUp)).Left, ScreenOf(TPoint{t.Left, 0}).X + 100 - 5) << "its right border";
  D->MouseUp(G->Handle(), to.X, to.Y);
  D->Flush();
  EXPECT_EQ(G->Cells(last, 0), "h2");
  EXPECT_EQ(G->Cells(2, 0), "h3");
  NothingShows();
}

// The application refusing the move half-way ends it at once: the
// floating header and the arrows go with it, not at some later release.
TEST_F(GridMoveLook, ARefusedMoveTakesItsLookAlong) {
  int calls = 0;
  G->OnColumnMove = [&](TObject*, int, bool& allow) { allow = ++calls < 2; };
  const TPoint press = Mid(3, 0), to = Mid(1, 0);
  D->Advance(2000);
  D->MouseDown(G->Handle(), press.X, press.Y);
  D->MouseMove(G->Handle(), to.X, to.Y);
  ASSERT_TRUE(Shown(Header()));
  ASSERT_TRUE(Shown(Arrow(arrUp)));
  D->MouseMove(G->Handle(), to.X + 5, to.Y);
  NothingShows();
  D->MouseUp(G->Handle(), to.X + 5, to.Y);
  EXPECT_EQ(G->Cells(1, 0), "h1") << "nothing moved";
}

// A cancel while the mouse is over a place that refuses the drop ends the
// move too: no release comes to the grid after it.
TEST_F(GridMoveLook, ACancelOverARefusedPlaceEndsTheMove) {
  G->OnColumnMoving = [](TObject*, int at, bool& canDrop) { canDrop = at != 1; };
  const TPoint press = Mid(3, 0), to = Mid(1, 0);
  D->Advance(2000);
  D->MouseDown(G->Handle(), press.X, press.Y);
  D->MouseMove(G->Handle(), to.X, to.Y);
  ASSERT_EQ(Screen->Cursor(), crNoDrop);
  ASSERT_TRUE(Shown(Header()));
  EnableWindow(G->Handle(), FALSE_);   // takes the capture away
  D->Flush();
  NothingShows();
  EnableWindow(G->Handle(), TRUE_);
  D->MouseUp(G->Handle(), to.X, to.Y);
  EXPECT_EQ(G->Cells(1, 0), "h1");
  EXPECT_EQ(G->Cells(3, 0), "h3");
}

// The footer shown as the grid's last row is never marked: a move over it
// leaves the arrows where they were.
TEST_F(GridMoveLook, TheFooterRowIsNeverMarked) {
  Fill(8, 9);
  G->FloatingFooter()->SetFooterStyle(fsFixedLastRow);
  G->FloatingFooter()->SetVisible(true);
  D->Flush();
  const TPoint press = Mid(0, 3), six = Mid(0, 6), last = Mid(0, 8);
  D->Advance(2000);
  D->MouseDown(G->Handle(), press.X, press.Y);
  D->MouseMove(G->Handle(), six.X, six.Y);
  ASSERT_TRUE(Shown(Arrow(arrLeft)));
  const TRect at = WindowRect(Arrow(arrLeft));
  D->MouseMove(G->Handle(), last.X, last.Y);
  EXPECT_EQ(G->FMoveTarget, (TGridCoord{0, 8}));
  EXPECT_TRUE(Shown(Arrow(arrLeft)));
  EXPECT_EQ(WindowRect(Arrow(arrLeft)), at);
  D->MouseUp(G->Handle(), six.X, six.Y);
  NothingShows();
  EXPECT_EQ(G->Cells(0, 6), "k3");
}

// ---- a BUTTON form control held down ---------------------------------------------------------

// The press draws the button down and tells the application; the release,
// or the grid losing the focus while the button is held, draws it up as
// it was. The other cells are not touched.
TEST_F(GridMoveLook, AHeldFormButtonIsDrawnDownUntilReleased) {
  G->SetOptions(G->Options() | goEditing);
  G->SetRowHeights(3, 34);
  G->SetCells(2, 3, "<CONTROL TYPE=\"BUTTON\" ID=\"b1\" VALUE=\"Go\" WIDTH=\"60\">");
  std::vector<std::string> clicks;
  G->OnControlClick = [&](TObject*, int r, int c, const AnsiString& id, const AnsiString& type, const AnsiString&) {
    clicks.push_back(S(c) + "," + S(r) + " " + id + " " + type);
  };
  auto* other = Add<TEdit>(620, 10, 60, 24);
  D->Flush();
  const TRect cell = G->CellRect(2, 3);
  auto shot = [&] {
    std::vector<DWORD> out;
    for (int y = cell.Top; y < cell.Bottom; ++y)
      for (int x = cell.Left; x < cell.Right; ++x) out.push_back(D->Pixel(G->Handle(), x, y));
    return out;
  };
  const std::vector<DWORD> up = Picture();
  const std::vector<DWORD> cellUp = shot();
  for (const char* end : {"released", "focus lost"}) {
    SCOPED_TRACE(end);
    clicks.clear();
    G->SetFocus();
    D->Flush();
    const TPoint p{cell.Left + 30, cell.Top + 16};
    D->Advance(2000);
    D->MouseMove(G->Handle(), p.X, p.Y);
    D->MouseDown(G->Handle(), p.X, p.Y);
    D->Flush();
    EXPECT_TRUE(G->FControlButtonDown);
    EXPECT_NE(shot(), cellUp) << "drawn down while held";
    EXPECT_EQ(clicks, std::vector<std::string>{"2,3 b1 BUTTON"}) << "the click is told on the press";
    if (std::string(end) == "focus lost") {
      other->SetFocus();
      D->Flush();
      EXPECT_FALSE(G->FControlButtonDown);
      EXPECT_EQ(shot(), cellUp) << "up again as soon as the focus goes";
    }
    D->MouseUp(G->Handle(), p.X, p.Y);
    D->Flush();
    EXPECT_FALSE(G->FControlButtonDown);
    EXPECT_EQ(shot(), cellUp);
    EXPECT_EQ(clicks.size(), 1u) << "the release tells nothing more";
    G->SetFocus();
    EXPECT_EQ(Picture(), up);
  }
}

}  // namespace
