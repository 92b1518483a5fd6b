// The window system under its own API: the message queue, focus messages,
// keyboard state, timers, scroll bars in the frame, painting rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/display/headless.h"
#include "host/gdi/gdi.h"
#include "host/win/winuser.h"

using namespace host;

namespace {

struct TSeen {
  HWND Wnd;
  UINT Msg;
  WPARAM W;
  LPARAM L;
};

class WinTest : public ::testing::Test {
protected:
  void SetUp() override {
    D = &UseHeadlessDisplay();
    Seen.clear();
  }
  void TearDown() override { ResetWindowSystem(); }

  // A window that records what it is sent (besides the noise of painting)
  // and passes everything on to the default procedure.
  HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr) {
    return CreateWindowEx(0, "", style, x, y, w, h, parent, [this](HWND wnd, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m != WM_PAINT && m != WM_NCPAINT && m != WM_ERASEBKGND && m != WM_SETCURSOR && m != WM_NCHITTEST &&
          m != WM_GETTEXT && m != WM_MOUSEMOVE && m != WM_NCMOUSEMOVE && m != WM_MOUSELEAVE)
        Seen.push_back({wnd, m, wp, lp});
      return DefWindowProc(wnd, m, wp, lp);
    });
  }
  std::vector<UINT> Msgs(HWND w, std::initializer_list<UINT> only) {
    std::vector<UINT> out;
    for (auto& s : Seen)
      if (s.Wnd == w && std::find(only.begin(), only.end(), s.Msg) != only.end()) out.push_back(s.Msg);
    return out;
  }
  THeadlessDisplay* D = nullptr;
  std::vector<TSeen> Seen;
};

TEST_F(WinTest, PostedMessagesKeepTheirOrderAndSentOnesRunAtOnce) {
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  UINT a = RegisterWindowMessage("GridEditDone");
  EXPECT_EQ(a, RegisterWindowMessage("GRIDEDITDONE"));
  EXPECT_NE(a, RegisterWindowMessage("Other"));
  Seen.clear();
  PostMessage(top, a, 1, 2);
  PostMessage(top, WM_USER + 1, 3, 4);
  SendMessage(top, WM_USER + 2, 5, 6);
  ASSERT_EQ(Seen.size(), 1u);
  D->Flush();
  ASSERT_EQ(Seen.size(), 3u);
  EXPECT_EQ(Seen[1].Msg, a);
  EXPECT_EQ(Seen[1].W, 1u);
  EXPECT_EQ(Seen[1].L, 2);
  EXPECT_EQ(Seen[2].Msg, WM_USER + 1);
  // Messages for a window that is gone are dropped, not delivered elsewhere.
  HWND child = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top);
  PostMessage(child, WM_USER + 3, 0, 0);
  DestroyWindow(child);
  Seen.clear();
  D->Flush();
  EXPECT_TRUE(Msgs(child, {WM_USER + 3}).empty());
}

// The edits and drop-downs post Enter, Escape and Tab to windows that can be
// destroyed and made again before the message runs. A message for a window
// that is gone leaves the queue with it: it reaches neither the window made
// next (which the allocator may well put where the old one was) nor the
// program's message loop, and every look-up of the old handle fails.
TEST_F(WinTest, AMessageForADestroyedWindowReachesNoWindowMadeAfter) {
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  D->Flush();
  std::vector<HWND> given{top};
  for (DWORD style : {DWORD(WS_CHILD | WS_VISIBLE), DWORD(WS_POPUP | WS_VISIBLE)}) {
    for (int round = 0; round < 20; ++round) {
      HWND old = Make(style, 0, 0, 10, 10, top);
      SetWindowLong(old, GWL_USERDATA, 7);
      ASSERT_TRUE(PostMessage(old, WM_KEYDOWN, VK_RETURN, 0));
      DestroyWindow(old);
      MSG m{};
      EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE) && m.hwnd == old) << "still queued";
      HWND next = Make(style, 0, 0, 10, 10, top);
      EXPECT_EQ(std::find(given.begin(), given.end(), next), given.end()) << "a handle given out again";
      given.push_back(old);
      given.push_back(next);
      EXPECT_FALSE(IsWindow(old));
      EXPECT_EQ(GetWindowLong(old, GWL_USERDATA), 0);
      EXPECT_EQ(GetParent(old), nullptr);
      EXPECT_FALSE(IsChild(top, old));
      EXPECT_FALSE(PostMessage(old, WM_KEYDOWN, VK_ESCAPE, 0));
      Seen.clear();
      EXPECT_EQ(SendMessage(old, WM_KEYDOWN, VK_TAB, 0), 0);
      D->Flush();
      EXPECT_TRUE(Msgs(next, {WM_KEYDOWN}).empty());
      EXPECT_TRUE(Seen.empty());
      DestroyWindow(next);
    }
  }
  // Made-up handles are not windows either.
  for (HWND odd : {HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST, reinterpret_cast<HWND>(&Seen)}) {
    EXPECT_FALSE(IsWindow(odd));
    EXPECT_EQ(GetWindowLong(odd, GWL_STYLE), 0);
  }
}

TEST_F(WinTest, FocusMessagesNameTheOtherWindow) {
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  HWND a = Make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top);
  HWND b = Make(WS_CHILD | WS_VISIBLE, 0, 30, 50, 20, top);
  SetFocus(a);
  Seen.clear();
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Seen[0].Wnd, a);
  EXPECT_EQ(Seen[0].Msg, WM_KILLFOCUS);
  EXPECT_EQ(reinterpret_cast<HWND>(Seen[0].W), b);
  EXPECT_EQ(Seen[1].Wnd, b);
  EXPECT_EQ(Seen[1].Msg, WM_SETFOCUS);
  EXPECT_EQ(reinterpret_cast<HWND>(Seen[1].W), a);
  // Keys go to the focus; the key state follows them.
  Seen.clear();
  D->KeyDown(VK_SHIFT);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  D->KeyUp(VK_SHIFT);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(Msgs(b, {WM_KEYDOWN, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
  // A disabled window takes no input.
  EnableWindow(b, FALSE_);
  Seen.clear();
  D->PressKey('A');
  EXPECT_TRUE(Msgs(b, {WM_KEYDOWN, WM_CHAR}).empty());
}

// Alt+Tab: Alt goes down here, comes up in another program. When the
// keyboard returns, the display reports the modifiers as they really are,
// and typing is plain typing again, not Alt combinations.
TEST_F(WinTest, ModifiersReleasedElsewhereCountAsUpWhenTheKeyboardReturns) {
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  SetFocus(top);
  D->KeyDown(VK_MENU);
  D->KeyDown(VK_CONTROL);
  EXPECT_LT(GetKeyState(VK_MENU), 0);
  EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
  Seen.clear();
  InputModifiersHeld(false, true, false);
  D->PressKey('A');
  EXPECT_GE(GetKeyState(VK_MENU), 0);
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);   // still held: it stays down
  EXPECT_EQ(Msgs(top, {WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP, WM_SYSKEYUP}),
            (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
  InputModifiersHeld(true, false, false);   // Shift pressed while away
  D->Flush();
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);
}

TEST_F(WinTest, TimersFireOnTheClockAndStopWhenKilled) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  SetTimer(top, 7, 250);
  int procCalls = 0;
  UINT_PTR t = SetTimer(nullptr, 0, 100, [&](HWND, UINT, UINT_PTR, DWORD) { ++procCalls; });
  D->Advance(1000);
  EXPECT_EQ(Msgs(top, {WM_TIMER}).size(), 4u);
  EXPECT_EQ(procCalls, 10);
  KillTimer(top, 7);
  KillTimer(nullptr, t);
  D->Advance(1000);
  EXPECT_EQ(Msgs(top, {WM_TIMER}).size(), 4u);
  EXPECT_EQ(procCalls, 10);
}

TEST_F(WinTest, ScrollBarsLiveInTheFrameAndAnswerClicksAndDrags) {
  HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
  HWND w = Make(WS_CHILD | WS_VISIBLE, 10, 10, 200, 200, top);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 0;
  SetScrollInfo(w, SB_VERT, &si, TRUE_);
  TRect c;
  GetClientRect(w, &c);
  EXPECT_EQ(c, Rect(0, 0, 200 - 17, 200));
  EXPECT_NE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL, 0);
  // Positions beyond the last page are clamped.
  EXPECT_EQ(SetScrollPos(w, SB_VERT, 500, TRUE_), 0);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 90);
  SetScrollPos(w, SB_VERT, 0, TRUE_);
  D->Flush();
  TRect wr;
  GetWindowRect(w, &wr);
  auto clickAt = [&](int x, int y) {
    TPoint p = Point(wr.Left + x, wr.Top + y);
    InputMouseMove(p);
    InputMouseButton(TMouseButtonId::Left, true, p);
    InputMouseButton(TMouseButtonId::Left, false, p);
    D->Flush();
  };
  struct Case {
    int Y;
    WORD Code;
  } cases[] = {{5, SB_LINEUP}, {195, SB_LINEDOWN}, {150, SB_PAGEDOWN}};
  auto scrolls = [&]() {
    std::vector<std::pair<WORD, int>> out;
    for (auto& s : Seen)
      if (s.Wnd == w && s.Msg == WM_VSCROLL)
        out.push_back({LoWord(static_cast<DWORD>(s.W)), static_cast<short>(HiWord(static_cast<DWORD>(s.W)))});
    return out;
  };
  for (const Case& k : cases) {
    Seen.clear();
    clickAt(190, k.Y);
    auto v = scrolls();
    ASSERT_EQ(v.size(), 2u) << k.Y;
    EXPECT_EQ(v[0].first, k.Code) << k.Y;
    EXPECT_EQ(v[1].first, SB_ENDSCROLL);
  }
  // Drag the thumb (at the top while the position is 0) down the track.
  Seen.clear();
  TPoint grab = Point(wr.Left + 190, wr.Top + 17 + 5);
  InputMouseMove(grab);
  InputMouseButton(TMouseButtonId::Left, true, grab);
  TPoint to = Point(grab.X, grab.Y + 83);
  InputMouseMove(to);
  InputMouseButton(TMouseButtonId::Left, false, to);
  D->Flush();
  auto v = scrolls();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].first, SB_THUMBTRACK);
  EXPECT_EQ(v[1].first, SB_THUMBPOSITION);
  EXPECT_EQ(v[2].first, SB_ENDSCROLL);
  // 83 of the 166-17 pixels the thumb can travel: half way.
  EXPECT_NEAR(v[1].second, 50, 2);
  // A held arrow repeats: once at once, then after 400 ms and every 100 ms.
  Seen.clear();
  TPoint arrow = Point(wr.Left + 190, wr.Top + 195);
  InputMouseMove(arrow);
  InputMouseButton(TMouseButtonId::Left, true, arrow);
  D->Advance(700);
  InputMouseButton(TMouseButtonId::Left, false, arrow);
  D->Advance(500);
  v = scrolls();
  ASSERT_EQ(v.size(), 6u);   // press, 400, 500, 600, 700, end
  EXPECT_EQ(v[4].first, SB_LINEDOWN);
  EXPECT_EQ(v[5].first, SB_ENDSCROLL);
  // Hiding the bar gives the width back and says so with WM_SIZE.
  Seen.clear();
  ShowScrollBar(w, SB_VERT, FALSE_);
  GetClientRect(w, &c);
  EXPECT_EQ(c.Width(), 200);
  EXPECT_EQ(Msgs(w, {WM_SIZE}).size(), 1u);
}

TEST_F(WinTest, PaintingCoversOnlyTheWindowAndLeavesChildrenAlone) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, top);
  D->Flush();
  // The parent paints black everywhere it may; the child keeps its own.
  HDC dc = GetDC(top);
  TRect all = Rect(0, 0, 100, 100);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(top, dc);
  EXPECT_EQ(D->Pixel(top, 5, 5), RGB(0, 0, 0));
  DWORD own = D->Pixel(child, 5, 5);
  EXPECT_NE(own, RGB(0, 0, 0));
  // Nor when the parent lifts a clip of its own: the child stays covered.
  dc = GetDC(top);
  SelectClipRgn(dc, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  DeleteObject(red);
  ReleaseDC(top, dc);
  EXPECT_EQ(D->Pixel(top, 5, 5), RGB(255, 0, 0));
  EXPECT_EQ(D->Pixel(child, 5, 5), own);
  // A paint with nothing to do is not asked again.
  InvalidateRect(child, nullptr, TRUE_);
  D->Flush();
  TRect u;
  EXPECT_FALSE(GetUpdateRect(child, &u, FALSE_));
}

TEST_F(WinTest, ClickOnAWindowThatAModalOneDisabledBeepsAndActivatesTheModalOne) {
  HWND main = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
  HWND modal = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, 400, 0, 100, 100);
  EnableWindow(main, FALSE_);
  SetActiveWindow(main);
  EXPECT_EQ(GetActiveWindow(), modal);
  int beeps = BeepCount();
  Seen.clear();
  D->Click(main, 10, 10);
  EXPECT_EQ(BeepCount(), beeps + 1);
  EXPECT_TRUE(Msgs(main, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
  EXPECT_EQ(GetActiveWindow(), modal);
}

TEST_F(WinTest, CaretInvertsItsCellAndSurvivesPaints) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  D->Flush();
  DWORD plain = D->Pixel(top, 10, 10);
  CreateCaret(top, nullptr, 2, 12);
  SetCaretPos(10, 5);
  EXPECT_EQ(D->Pixel(top, 10, 10), plain);   // created hidden
  ShowCaret(top);
  DWORD shown = D->Pixel(top, 10, 10);
  EXPECT_NE(shown, plain);
  InvalidateRect(top, nullptr, TRUE_);
  D->Flush();
  EXPECT_EQ(D->Pixel(top, 10, 10), shown);
  SetCaretPos(50, 5);
  EXPECT_EQ(D->Pixel(top, 10, 10), plain);
  EXPECT_EQ(D->Pixel(top, 50, 10), shown);
  HideCaret(top);
  EXPECT_EQ(D->Pixel(top, 50, 10), plain);
  DestroyCaret();
  EXPECT_EQ(CaretState().Wnd, nullptr);
}

}  // namespace
