// The forms core on the headless display: input order, focus and tabs,
// painting, modal loops inside running loops, timers, images, exceptions.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/display/headless.h"
#include "host/forms/Clipbrd.h"
#include "host/forms/Dialogs.h"
#include "host/forms/Forms.h"
#include "host/forms/Graphics.h"
#include "host/forms/Guards.h"
#include "host/forms/StdCtrls.h"
#include "host/forms/StoredForm.h"
#include "host/forms/Timer.h"
#include "tests/support/HeadlessForm.h"

using namespace host;

namespace {

// Log shared by every recorder, the stored form and the form handlers. FormsTest::SetUp empties it
// before the base setup runs, and most tests empty it again after the form is shown, so only the
// steps under test are compared.
std::vector<std::string> gLog;

void Log(const std::string& s) { gLog.push_back(s); }

// A control that writes down everything it is told.
class TRecorder : public TCustomControl {
public:
  // A tab stop lets Tab and the first focus reach it. A white colour that does not follow the
  // parent keeps its erased background apart from the form's colour.
  explicit TRecorder(TComponent* owner) : TCustomControl(owner) {
    FTabStop = true;
    FColor = clWhite;
    FParentColor = false;
  }
  // Fill is the colour Paint draws, apart from the erase colour. Paints counts every call to
  // Paint, including one that throws. DlgCode is the whole answer to WM_GETDLGCODE: 0 asks for no
  // special keys. OnPaintDone runs after the fill, so a test can invalidate or throw from inside a
  // paint.
  TColor Fill = clWhite;
  int Paints = 0;
  LRESULT DlgCode = 0;
  std::function<void()> OnPaintDone;

protected:
  void Paint() override {
    ++Paints;
    Canvas()->Brush->SetColor(Fill);
    Canvas()->FillRect(ClientRect());
    if (OnPaintDone) OnPaintDone();
  }
  // Logs the button number, the control-relative point and " dbl" for the second press of a double
  // click. It then takes the focus itself, which is why "a exit" and "b enter" follow "b down" in
  // the input test.
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    Log(Name + " down " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y) +
        ((s & ssDouble) ? " dbl" : ""));
    if (CanFocus()) SetFocus();
    TCustomControl::MouseDown(b, s, x, y);
  }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override {
    Log(Name + " up " + std::to_string(x) + "," + std::to_string(y));
    TCustomControl::MouseUp(b, s, x, y);
  }
  // Logs before the base class sees the key and adds " shift" while Shift is held. A key the
  // form's preview zeroes never reaches this log.
  void KeyDown(WORD& key, TShiftState s) override {
    Log(Name + " keydown " + std::to_string(key) + ((s & ssShift) ? " shift" : ""));
    TCustomControl::KeyDown(key, s);
  }
  void KeyUp(WORD& key, TShiftState s) override {
    Log(Name + " keyup " + std::to_string(key));
    TCustomControl::KeyUp(key, s);
  }
  void KeyPress(char& key) override {
    Log(Name + " char " + std::string(1, key));
    TCustomControl::KeyPress(key);
  }
  // Answers with DlgCode alone, without the base handler, so a test decides by one assignment
  // whether this control keeps Tab.
  void WMGetDlgCode(TMessage& m) override { m.Result = DlgCode; }
  // Logs before the base Loaded, so the stored-form test can check the order in which loading
  // finishes.
  void Loaded() override {
    Log(Name + " loaded");
    TCustomControl::Loaded();
  }
  void DoEnter() override {
    Log(Name + " enter");
    TCustomControl::DoEnter();
  }
  void DoExit() override {
    Log(Name + " exit");
    TCustomControl::DoExit();
  }
  // Enter and leave are logged only on a change of control under the pointer, not on each move.
  void CMMouseEnter(TMessage& m) override {
    Log(Name + " mouseenter");
    TCustomControl::CMMouseEnter(m);
  }
  void CMMouseLeave(TMessage& m) override {
    Log(Name + " mouseleave");
    TCustomControl::CMMouseLeave(m);
  }
};

// A windowless control: it paints into its parent's surface, so its pixels are read through the
// form's handle, not its own.
class TBox : public TGraphicControl {
public:
  explicit TBox(TComponent* owner) : TGraphicControl(owner) {}
  TColor Fill = clBlue;
protected:
  void Paint() override {
    Canvas()->Brush->SetColor(Fill);
    Canvas()->FillRect(ClientRect());
  }
};

// A control that names each typed handler its class's Dispatch reached.
class TRouted : public TCustomControl {
public:
  // Each typed handler records its name and sets Result to 7 without calling the base handler. A
  // Perform that returns 7 shows that this handler, and no default, answered.
  explicit TRouted(TComponent* owner) : TCustomControl(owner) {}
  std::vector<std::string> Reached;
protected:
  void Note(const char* name, TMessage& m) {
    Reached.push_back(name);
    m.Result = 7;
  }
  void WMChar(TMessage& m) override { Note("WMChar", m); }
  void WMKeyDown(TMessage& m) override { Note("WMKeyDown", m); }
  void WMKeyUp(TMessage& m) override { Note("WMKeyUp", m); }
  void WMSysKeyDown(TMessage& m) override { Note("WMSysKeyDown", m); }
  void WMSetFocus(TMessage& m) override { Note("WMSetFocus", m); }
  void WMKillFocus(TMessage& m) override { Note("WMKillFocus", m); }
  void WMPaste(TMessage& m) override { Note("WMPaste", m); }
  void WMCopy(TMessage& m) override { Note("WMCopy", m); }
  void WMCut(TMessage& m) override { Note("WMCut", m); }
  void WMNCPaint(TMessage& m) override { Note("WMNCPaint", m); }
  void WMGetDlgCode(TMessage& m) override { Note("WMGetDlgCode", m); }
  void CMEnter(TMessage& m) override { Note("CMEnter", m); }
  void CMExit(TMessage& m) override { Note("CMExit", m); }
  void CMMouseEnter(TMessage& m) override { Note("CMMouseEnter", m); }
  void CMMouseLeave(TMessage& m) override { Note("CMMouseLeave", m); }
  void CMWantSpecialKey(TMessage& m) override { Note("CMWantSpecialKey", m); }
  void CMEnabledChanged(TMessage& m) override { Note("CMEnabledChanged", m); }
  void CMFontChanged(TMessage& m) override { Note("CMFontChanged", m); }
  void CNCommand(TMessage& m) override { Note("CNCommand", m); }
};

// The 400 x 300 form at 100,100 is what the placement, alignment and PNG tests compute from.
class FormsTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    gLog.clear();
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 400, 300);
    Form->SetCaption("Test");
  }
};

// The click on b first moves the pointer there, so "b mouseenter" comes before the press. Typing
// "Y" wraps the letter in a Shift press (16), and key codes are the upper-case letters, 88 for x.
TEST_F(FormsTest, InputArrivesInOrderAtTheControlUnderTheMouseAndTheFocus) {
  auto* a = Add<TRecorder>("a", 10, 10, 100, 50);
  auto* b = Add<TRecorder>("b", 10, 80, 100, 50);
  (void)a;
  Form->Show();
  D->Flush();
  gLog.clear();
  D->Click(b->Handle(), 5, 6);
  D->TypeText("xY");
  D->PressKey(VK_RETURN);
  std::vector<std::string> want = {
      "b mouseenter", "b down 0 5,6", "a exit", "b enter", "b up 5,6",
      "b keydown 88", "b char x", "b keyup 88",
      "b keydown 16 shift", "b keydown 89 shift", "b char Y", "b keyup 89", "b keyup 16",
      "b keydown 13", "b char \r", "b keyup 13"};
  // The first control had the focus when the form came up.
  EXPECT_EQ(gLog, want);
}

// DblClick gives a plain click and then a press flagged dbl. The release at 250,200 lies outside
// a's 100 x 50 client but still reaches a, reported in a's coordinates.
TEST_F(FormsTest, DoubleClickAndCaptureFollowTheButton) {
  auto* a = Add<TRecorder>("a", 10, 10, 100, 50);
  Form->Show();
  D->Flush();
  gLog.clear();
  D->DblClick(a->Handle(), 3, 4);
  // A press outside the control while the button is held still goes to it.
  D->MouseDown(a->Handle(), 3, 4);
  D->MouseUp(a->Handle(), 250, 200);
  std::vector<std::string> want = {"a mouseenter", "a down 0 3,4", "a up 3,4", "a down 0 3,4 dbl", "a up 3,4",
                                   "a down 0 3,4", "a up 250,200"};
  EXPECT_EQ(gLog, want);
}

// The second move inside a logs nothing. The move to 300,250 on the form, over neither control,
// makes b leave.
TEST_F(FormsTest, MouseEnterAndLeaveFollowThePointer) {
  auto* a = Add<TRecorder>("a", 10, 10, 100, 50);
  auto* b = Add<TRecorder>("b", 10, 80, 100, 50);
  Form->Show();
  D->Flush();
  gLog.clear();
  D->MouseMove(a->Handle(), 5, 5);
  D->MouseMove(a->Handle(), 6, 6);
  D->MouseMove(b->Handle(), 5, 5);
  D->MouseMove(Form->Handle(), 300, 250);
  std::vector<std::string> want = {"a mouseenter", "a mouseleave", "b mouseenter", "b mouseleave"};
  EXPECT_EQ(gLog, want);
}

// With tab orders c=0, a=1, b=2 and b's tab stop off, Tab and Shift+Tab both skip b. The form's
// first focus goes to c, the lowest tab order.
TEST_F(FormsTest, TabAndShiftTabWalkTheTabOrderAndFireEnterExit) {
  auto* a = Add<TRecorder>("a", 10, 10, 50, 20);
  auto* b = Add<TRecorder>("b", 10, 40, 50, 20);
  auto* c = Add<TRecorder>("c", 10, 70, 50, 20);
  c->SetTabOrder(0);
  a->SetTabOrder(1);
  b->SetTabOrder(2);
  b->SetTabStop(false);
  Form->Show();
  D->Flush();
  EXPECT_TRUE(c->Focused());
  gLog.clear();
  D->PressKey(VK_TAB);
  EXPECT_TRUE(a->Focused());
  D->PressKey(VK_TAB);   // b has no tab stop
  EXPECT_TRUE(c->Focused());
  D->PressKey(VK_TAB, true);
  EXPECT_TRUE(a->Focused());
  // The Tab moved the focus and typed nothing; the new control sees its release.
  std::vector<std::string> want = {"c exit", "a enter", "a keyup 9", "a exit", "c enter", "c keyup 9",
                                   "c keydown 16 shift", "c exit", "a enter", "a keyup 9", "a keyup 16"};
  EXPECT_EQ(gLog, want);
  EXPECT_EQ(Form->ActiveControl(), a);
  // A control that asks for tabs keeps them.
  a->DlgCode = DLGC_WANTTAB;
  gLog.clear();
  D->PressKey(VK_TAB);
  EXPECT_TRUE(a->Focused());
  EXPECT_EQ(gLog.front(), "a keydown 9");
}

TEST_F(FormsTest, AFreedWindowedChildLeavesTheTabOrder) {
  // A windowed child freed while it has a parent must leave the parent's tab
  // order with it; a stale entry is read by the next Tab or showing.
  auto* a = Add<TRecorder>("a", 10, 10, 50, 20);
  auto* b = Add<TRecorder>("b", 10, 40, 50, 20);
  auto* c = Add<TRecorder>("c", 10, 70, 50, 20);
  Form->Show();
  D->Flush();
  // After the free, c moves up to tab order 1. The Hide and Show make the form take its first
  // focus from the rebuilt list, and Tab must then walk it without touching b.
  Free(b);
  std::vector<TWinControl*> order;
  Form->GetTabOrderList(order);
  EXPECT_EQ(order, (std::vector<TWinControl*>{a, c}));
  EXPECT_EQ(c->TabOrder(), 1);
  Form->Hide();
  Form->Show();
  D->PressKey(VK_TAB);
  EXPECT_TRUE(c->Focused());
}

// The edits post Enter, Escape and Tab to controls whose windows can be freed
// or made anew before the key runs. The key goes with the window: neither a
// control made after it (which the allocator may place where the old one
// was) nor the same control's new window gets it, and the old handle leads
// to no control.
TEST_F(FormsTest, AKeyPostedToAGoneWindowReachesNoControl) {
  Form->Show();
  D->Flush();
  // Twenty rounds give the allocator repeated chances to place the new control where the freed one
  // was.
  for (int round = 0; round < 20; ++round) {
    auto* old = Add<TRecorder>("old", 10, 10, 50, 20);
    HWND h = old->Handle();
    // Posted while old still owns h, then left in the queue past the free. Once next has a window,
    // no control may answer for h.
    PostMessage(h, WM_KEYDOWN, VK_RETURN, 0);
    Free(old);
    auto* next = Add<TRecorder>("next", 10, 10, 50, 20);
    next->HandleNeeded();
    EXPECT_EQ(FindControl(h), nullptr);
    gLog.clear();
    // Delivering the stale Return must reach neither next nor any other recorder, so the log stays
    // empty.
    Application->ProcessMessages();
    EXPECT_EQ(gLog, std::vector<std::string>{});
    h = next->Handle();
    PostMessage(h, WM_KEYDOWN, VK_ESCAPE, 0);
    // A new window for the same control: the Escape posted to the old handle is dropped, and only
    // the new handle leads back to next.
    next->RecreateWnd();
    EXPECT_NE(next->Handle(), h);
    EXPECT_EQ(FindControl(h), nullptr);
    EXPECT_EQ(FindControl(next->Handle()), next);
    Application->ProcessMessages();
    EXPECT_EQ(gLog, std::vector<std::string>{});
    Free(next);
  }
}

TEST_F(FormsTest, KeyPreviewSeesKeysFirstAndMaySwallowThem) {
  auto* a = Add<TRecorder>("a", 10, 10, 50, 20);
  (void)a;
  // With KeyPreview the form's OnKeyDown runs before the control's. Zeroing 'Q' stops only a's
  // keydown; the log shows its char and keyup still arrive.
  Form->KeyPreview = true;
  Form->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
    Log("form keydown " + std::to_string(key));
    if (key == 'Q') key = 0;
  };
  Form->Show();
  D->Flush();
  gLog.clear();
  D->PressKey('Q');
  D->PressKey('W');
  std::vector<std::string> want = {"form keydown 81", "a char q", "a keyup 81",
                                   "form keydown 87", "a keydown 87", "a char w", "a keyup 87"};
  EXPECT_EQ(gLog, want);
}

// Five partial invalidations and a whole one merge into a single Paint at the next Flush. A second
// Flush finds nothing pending.
TEST_F(FormsTest, InvalidationsCoalesceIntoOnePaint) {
  auto* a = Add<TRecorder>("a", 10, 10, 100, 50);
  Form->Show();
  D->Flush();
  int before = a->Paints;
  for (int i = 0; i < 5; ++i) a->InvalidateRect(Rect(i, i, i + 10, i + 10));
  a->Invalidate();
  D->Flush();
  EXPECT_EQ(a->Paints, before + 1);
  D->Flush();
  EXPECT_EQ(a->Paints, before + 1);
  // Repaint paints at once, without a trip through the queue.
  a->Repaint();
  EXPECT_EQ(a->Paints, before + 2);
}

// Each paint invalidates again. ProcessMessages must still return, after at most two paints,
// instead of looping on its own paint. The closing Flush drains the last pending paint after the
// hook is removed.
TEST_F(FormsTest, APaintThatInvalidatesItselfDoesNotTrapProcessMessages) {
  auto* a = Add<TRecorder>("a", 10, 10, 100, 50);
  Form->Show();
  D->Flush();
  int before = a->Paints;
  a->OnPaintDone = [a] { a->Invalidate(); };
  a->Invalidate();
  Application->ProcessMessages();
  EXPECT_LE(a->Paints - before, 2);
  a->OnPaintDone = nullptr;
  D->Flush();
}

// Red for the windowed recorder, lime for the windowless box, yellow for the form. The box's pixel
// is read through the form's handle at form coordinates, inside 200..240.
TEST_F(FormsTest, WindowImageShowsWhatWasPaintedAndSavesAsPng) {
  auto* a = Add<TRecorder>("a", 10, 10, 100, 50);
  a->Fill = clRed;
  auto* box = Add<TBox>("box", 200, 10, 40, 40);
  box->Fill = clLime;
  Form->SetColor(clYellow);
  Form->Show();
  D->Flush();
  EXPECT_EQ(D->Pixel(a->Handle(), 50, 25), RGB(255, 0, 0));
  EXPECT_EQ(D->Pixel(Form->Handle(), 220, 30), RGB(0, 255, 0));
  EXPECT_EQ(D->Pixel(Form->Handle(), 300, 200), RGB(255, 255, 0));
  // The saved image is the whole 400 x 300 window, frame included, so client points are offset by
  // the non-client insets.
  std::string path = ::testing::TempDir() + "forms_png_test.png";
  ASSERT_TRUE(D->SavePng(Form->Handle(), path));
  cairo_surface_t* img = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(img), 400);
  EXPECT_EQ(cairo_image_surface_get_height(img), 300);
  TRect in = GetNonClientInsets(Form->Handle());
  // Reads a cairo ARGB32 pixel as a native 32-bit word at row stride plus 4 bytes per column.
  // Masking off the alpha byte leaves 0xRRGGBB, which is why the checks use hex and not RGB().
  auto at = [&](int x, int y) {
    auto* p = cairo_image_surface_get_data(img) + y * cairo_image_surface_get_stride(img) + x * 4;
    return *reinterpret_cast<std::uint32_t*>(p) & 0xFFFFFF;
  };
  // Client point 60,35 lies inside a, which spans 10..110 by 10..60.
  EXPECT_EQ(at(in.Left + 60, in.Top + 35), 0xFF0000u);
  EXPECT_EQ(at(in.Left + 220, in.Top + 30), 0x00FF00u);
  cairo_surface_destroy(img);
  std::remove(path.c_str());
  // A hidden control leaves its parent's colour behind.
  a->Hide();
  D->Flush();
  EXPECT_EQ(D->Pixel(Form->Handle(), 60, 35), RGB(255, 255, 0));
}

TEST_F(FormsTest, TimerOfOneHundredMillisecondsFiresTenTimesInOneSecond) {
  // The timer is owned by the form, so it goes with the form. Advance moves the display's clock
  // without waiting, and each 100 ms of it fires one tick.
  TTimer* t = New<TTimer>(Form);
  int fired = 0;
  t->SetInterval(100);
  t->OnTimer = [&](TObject*) { ++fired; };
  t->SetEnabled(false);
  t->SetEnabled(true);
  D->Advance(1000);
  EXPECT_EQ(fired, 10);
  t->SetEnabled(false);
  D->Advance(1000);
  EXPECT_EQ(fired, 10);
}

// A click the desktop delivered to one window goes to that window, even
// where our own stacking order has another window at that point (the window
// manager raised the one the user clicked).
TEST_F(FormsTest, ClicksGoToTheWindowTheDesktopDeliveredThemTo) {
  // Both forms get the same bounds, so their buttons overlap on the screen and the point p lies
  // over both.
  TForm* front = New<TForm>(nullptr);
  TForm* back = New<TForm>(nullptr);
  int frontClicks = 0, backClicks = 0;
  auto button = [](TForm* f, int& clicks) {
    f->SetBounds(200, 200, 300, 200);
    TButton* b = New<TButton>(f);
    b->SetBounds(10, 10, 200, 100);
    b->SetParent(f);
    b->OnClick = [&clicks](TObject*) { ++clicks; };
    return b;
  };
  button(back, backClicks);
  TButton* fb = button(front, frontClicks);
  back->Show();
  front->Show();
  D->Flush();
  TPoint p = fb->ClientToScreen(Point(50, 50));
  // Delivered to back, to front, then to no window. With no window the display's own stacking
  // decides, and front, shown last, is on top, which gives back 1 click and front 2.
  for (HWND to : {back->Handle(), front->Handle(), static_cast<HWND>(nullptr)}) {
    InputMouseMove(p, to);
    InputMouseButton(TMouseButtonId::Left, true, p, to);
    InputMouseButton(TMouseButtonId::Left, false, p, to);
    D->Flush();
  }
  EXPECT_EQ(backClicks, 1);
  EXPECT_EQ(frontClicks, 2);
  // A window disabled under a modal one takes no click from the desktop.
  EnableWindow(back->Handle(), FALSE_);
  InputMouseButton(TMouseButtonId::Left, true, p, back->Handle());
  InputMouseButton(TMouseButtonId::Left, false, p, back->Handle());
  D->Flush();
  EXPECT_EQ(backClicks, 1);
  EXPECT_EQ(frontClicks, 2);
  // Nor do keys it got from the desktop reach the focused control of
  // another window.
  fb->SetFocus();
  // Space presses the focused button fb only when the keys come through fb's own form. The three
  // keys given to back change nothing, and the same keys given to front give the third click.
  InputKey(VK_SPACE, true, back->Handle());
  InputChar(' ', back->Handle());
  InputKey(VK_SPACE, false, back->Handle());
  D->Flush();
  EXPECT_EQ(frontClicks, 2);
  InputKey(VK_SPACE, true, front->Handle());
  InputChar(' ', front->Handle());
  InputKey(VK_SPACE, false, front->Handle());
  D->Flush();
  EXPECT_EQ(frontClicks, 3);
  Free(front);
  Free(back);
}

// A message box speaks in a size that reads on a desktop: at least 15
// pixels, with buttons that hold their captions.
TEST_F(FormsTest, MessageBoxTextIsReadable) {
  Form->Show();
  D->Flush();
  int height = 0, buttonHeight = 0;
  // A modal action runs once the modal window is up and receives its handle. The font height is
  // negative, so negating it gives the pixel size. Setting a modal result ends the box's loop.
  D->PushModalAction([&](HWND wnd) {
    auto* box = dynamic_cast<TForm*>(FindControl(wnd));
    ASSERT_NE(box, nullptr);
    height = -box->Font()->GetHeight();
    for (int i = 0; i < box->ControlCount(); ++i) buttonHeight = std::max(buttonHeight, box->Controls(i)->Height());
    box->SetModalResult(mrOk);
  });
  Application->MessageBox("De epub staat nu ook in de map.", "Mededeling", MB_OK | MB_ICONINFORMATION);
  EXPECT_GE(height, 15);
  EXPECT_GE(buttonHeight, 28);
}

TEST_F(FormsTest, MessageBoxAndShowModalNestInsideARunningLoopWithoutLosingMessages) {
  auto* a = Add<TRecorder>("a", 10, 10, 100, 50);
  Form->Show();
  D->Flush();
  UINT ping = RegisterWindowMessage("FormsTestPing");
  std::vector<int> answers;
  int pings = 0;
  HWND target = a->Handle();
  // Setting an empty procedure hands back the current one, which the wrapper then forwards every
  // message but the ping to. The original is put back at the end.
  WNDPROC old = SetWindowProc(target, {});
  SetWindowProc(target, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == ping) {
      ++pings;
      return 0;
    }
    return old(h, m, w, l);
  });
  TForm* dialog = New<TForm>(nullptr);
  dialog->SetBounds(0, 0, 200, 100);
  // Each ping is posted just before a modal loop starts. pings == 2 after the click shows that
  // both nested loops delivered the message queued before them.
  a->OnClick = [&](TObject*) {
    PostMessage(target, ping, 0, 0);
    answers.push_back(Application->MessageBox("Doorgaan?", "Waarschuwing", MB_YESNO | MB_ICONQUESTION));
    PostMessage(target, ping, 0, 0);
    answers.push_back(dialog->ShowModal());
  };
  // AnswerMessageBox scripts the box. The pushed action answers the ShowModal and checks that the
  // main form is disabled while the dialog is modal.
  D->AnswerMessageBox(IDNO);
  D->PushModalAction([&](HWND wnd) {
    EXPECT_EQ(wnd, dialog->Handle());
    EXPECT_FALSE(IsWindowEnabled(Form->Handle()));
    dialog->SetModalResult(mrOk);
  });
  D->Click(a->Handle(), 5, 5);
  EXPECT_EQ(answers, (std::vector<int>{IDNO, mrOk}));
  EXPECT_EQ(pings, 2);
  // Only the message box is recorded in Dialogs, with its caption, text, scripted answer and a
  // Scripted flag. The ShowModal form is not.
  ASSERT_EQ(D->Dialogs.size(), 1u);
  EXPECT_EQ(D->Dialogs[0].Caption, "Waarschuwing");
  EXPECT_EQ(D->Dialogs[0].Text, "Doorgaan?");
  EXPECT_EQ(D->Dialogs[0].Result, IDNO);
  EXPECT_TRUE(D->Dialogs[0].Scripted);
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  EXPECT_FALSE(dialog->Visible());
  Free(dialog);
  SetWindowProc(target, old);
}

// The loops nest three deep: a posted message handled by a running
// ProcessMessages opens a dialog, whose button opens a message box. The
// messages queued before each loop started, and those posted while it runs
// (to a window the modal state disabled, and from a timer), each arrive
// once, in the order posted, and before the loop that was running returns.
TEST_F(FormsTest, ModalLoopsNestedInProcessMessagesDeliverEveryQueuedMessageOnceInOrder) {
  auto* a = Add<TRecorder>("a", 10, 10, 100, 50);
  Form->Show();
  D->Flush();
  const UINT ping = RegisterWindowMessage("FormsTestPing"), open = RegisterWindowMessage("FormsTestOpen");
  const HWND target = a->Handle();
  std::vector<std::string> log;
  WNDPROC old = SetWindowProc(target, {});
  // Pings are logged with their number. The open message builds and runs a dialog from inside the
  // handler, so the dialog's modal loop runs nested in the outer ProcessMessages.
  SetWindowProc(target, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == ping) log.push_back("ping " + std::to_string(w));
    if (m == ping || m == open) {
      if (m == open) {
        log.push_back("open");
        TForm* dialog = New<TForm>(nullptr);
        dialog->SetBounds(0, 0, 200, 100);
        auto* ask = New<TButton>(dialog);
        ask->SetBounds(10, 10, 80, 25);
        ask->SetParent(dialog);
        ask->OnClick = [&](TObject*) {
          PostMessage(target, ping, 4, 0);
          int answer = Application->MessageBox("Doorgaan?", "Vraag", MB_YESNO);
          log.push_back("box " + std::to_string(answer));
          PostMessage(target, ping, 6, 0);
          dialog->SetModalResult(mrOk);
        };
        // Modal actions are taken in the order pushed, one per modal loop. This first one serves
        // the dialog: it posts 3 and clicks ask, which opens the box.
        D->PushModalAction([&, ask](HWND) {
          PostMessage(target, ping, 3, 0);
          D->Click(ask->Handle(), 5, 5);
        });
        // The second action serves the box. It posts 5, then starts timer 77 and advances 100 ms
        // so that exactly one WM_TIMER arrives before the timer is killed.
        D->PushModalAction([&](HWND) {
          PostMessage(target, ping, 5, 0);
          SetTimer(target, 77, 100, nullptr);
          D->Advance(100);
          KillTimer(target, 77);
        });
        D->AnswerMessageBox(IDNO);
        int r = dialog->ShowModal();
        log.push_back("modal " + std::to_string(r));
        Free(dialog);
      }
      return 0;
    }
    if (m == WM_TIMER && w == 77) log.push_back("timer");
    return old(h, m, w, l);
  });
  PostMessage(target, ping, 1, 0);
  PostMessage(target, open, 0, 0);
  PostMessage(target, ping, 2, 0);
  // The first ProcessMessages returns only after everything from ping 1 through "modal" has run.
  // Ping 7 is posted afterwards and needs the second call.
  Application->ProcessMessages();
  PostMessage(target, ping, 7, 0);
  Application->ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"ping 1", "open", "ping 2", "ping 3", "ping 4", "ping 5", "timer",
                                           "box " + std::to_string(IDNO), "ping 6", "modal " + std::to_string(mrOk),
                                           "ping 7"}));
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  ASSERT_EQ(D->Dialogs.size(), 1u);
  EXPECT_EQ(D->Dialogs[0].Result, IDNO);
  // Nothing may be left queued: every posted message was delivered once.
  MSG left;
  EXPECT_FALSE(PeekMessage(&left, nullptr, 0, 0, PM_REMOVE));
  SetWindowProc(target, old);
}

TEST_F(FormsTest, MessageBoxAnswersTheKeyboard) {
  struct Case {
    UINT Flags;
    WORD Key;
    int Want;
  } cases[] = {{MB_YESNO, 'N', IDNO}, {MB_YESNO, 'J', IDYES}, {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
               {MB_OKCANCEL, VK_ESCAPE, IDCANCEL}, {MB_OK, VK_ESCAPE, IDOK}, {MB_YESNOCANCEL, VK_TAB, IDNO}};
  for (const Case& c : cases) {
    D->PushModalAction([&](HWND) {
      D->PressKey(c.Key);
      if (c.Key == VK_TAB) D->PressKey(VK_SPACE);
    });
    EXPECT_EQ(Application->MessageBox("t", "c", c.Flags), c.Want) << c.Flags << " " << c.Key;
  }
}

// Without a script or a modal action, each box returns its default at once and is recorded with
// Scripted false. Where a Cancel button exists, the default is Cancel.
TEST_F(FormsTest, UnansweredBoxesTakeTheirDefaultAnswer) {
  struct Case {
    UINT Flags;
    int Want;
  } cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO, IDYES}, {MB_YESNO | MB_DEFBUTTON2, IDNO},
               {MB_YESNOCANCEL, IDCANCEL}};
  for (const Case& c : cases) {
    EXPECT_EQ(Application->MessageBox("t", "c", c.Flags), c.Want) << c.Flags;
    EXPECT_FALSE(D->Dialogs.back().Scripted);
  }
}

TEST_F(FormsTest, AnExceptionInAHandlerIsShownAndTheLoopGoesOn) {
  auto* a = Add<TRecorder>("a", 10, 10, 100, 50);
  Form->Show();
  D->Flush();
  // The error box takes the application title as its caption and adds a closing full stop to the
  // exception's message.
  Application->SetTitle("Lorvind");
  int clicks = 0;
  a->OnClick = [&](TObject*) {
    ++clicks;
    throw EConvertError("'x' is not a valid integer value");
  };
  D->AnswerMessageBox(IDOK);
  D->Click(a->Handle(), 5, 5);
  ASSERT_EQ(D->Dialogs.size(), 1u);
  EXPECT_EQ(D->Dialogs[0].Caption, "Lorvind");
  EXPECT_EQ(D->Dialogs[0].Text, "'x' is not a valid integer value.");
  // Abort is silent.
  a->OnClick = [&](TObject*) {
    ++clicks;
    // Abort raises as well, yet clicks reaches 2 while Dialogs stays at one entry.
    Abort();
  };
  D->Click(a->Handle(), 5, 5);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(D->Dialogs.size(), 1u);
}

TEST_F(FormsTest, AlignLaysOutTopBottomLeftRightAndClient) {
  Form->SetClientSize(400, 300);
  auto* top = Add<TRecorder>("top", 0, 0, 10, 30);
  auto* bottom = Add<TRecorder>("bottom", 0, 0, 10, 40);
  auto* left = Add<TRecorder>("left", 0, 0, 50, 10);
  auto* right = Add<TRecorder>("right", 0, 0, 60, 10);
  auto* client = Add<TRecorder>("client", 0, 0, 10, 10);
  top->SetAlign(alTop);
  bottom->SetAlign(alBottom);
  left->SetAlign(alLeft);
  right->SetAlign(alRight);
  client->SetAlign(alClient);
  struct Case {
    TControl* C;
    TRect Want;
  } cases[] = {{top, Rect(0, 0, 400, 30)}, {bottom, Rect(0, 260, 400, 300)}, {left, Rect(0, 30, 50, 260)},
               {right, Rect(340, 30, 400, 260)}, {client, Rect(50, 30, 340, 260)}};
  for (auto& c : cases) EXPECT_EQ(c.C->BoundsRect(), c.Want) << c.C->Name;
  Form->Show();
  Form->SetClientSize(500, 400);
  EXPECT_EQ(client->BoundsRect(), Rect(50, 30, 440, 360));
  EXPECT_EQ(bottom->BoundsRect(), Rect(0, 360, 500, 400));
}

TEST_F(FormsTest, FormEventsRunInOrderAndCloseCanBeRefused) {
  TForm* f = New<TForm>(nullptr);
  bool allow = false;
  f->OnShow = [](TObject*) { Log("show"); };
  f->OnResize = [](TObject*) { Log("resize"); };
  f->OnCloseQuery = [&](TObject*, bool& can) {
    Log("closequery");
    can = allow;
  };
  // caHide hides the form without freeing it. "destroy" is logged only by the later Free.
  f->OnClose = [](TObject*, TCloseAction& a) {
    Log("close");
    a = caHide;
  };
  f->OnDestroy = [](TObject*) { Log("destroy"); };
  f->SetBounds(0, 0, 300, 200);
  f->Show();
  D->Flush();
  // OnCloseQuery refuses, so the form stays visible. The desktop's close request, made once
  // closing is allowed, runs the query a second time and then OnClose.
  f->Close();
  EXPECT_TRUE(f->Visible());
  allow = true;
  InputCloseRequest(f->Handle());
  D->Flush();
  EXPECT_FALSE(f->Visible());
  Free(f);
  std::vector<std::string> want = {"resize", "show", "closequery", "closequery", "close", "destroy"};
  EXPECT_EQ(gLog, want);
}

TEST_F(FormsTest, PlacementAndWindowState) {
  Form->SetPosition(poScreenCenter);
  Form->Show();
  TRect wa = Screen->WorkAreaRect();
  // Centred in the work area from the 400 x 300 size set in SetUp.
  EXPECT_EQ(Form->Left(), (wa.Width() - 400) / 2);
  EXPECT_EQ(Form->Top(), (wa.Height() - 300) / 2);
  Form->SetWindowState(wsMaximized);
  EXPECT_EQ(Form->BoundsRect(), wa);
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  Form->SetWindowState(wsNormal);
  EXPECT_EQ(Form->Width(), 400);
  EXPECT_EQ(Form->Height(), 300);
  // A second form centres on the main one.
  TForm* main = Form;
  Application->SetMainForm(main);
  TForm* f = New<TForm>(nullptr);
  f->SetBounds(0, 0, 100, 80);
  f->SetPosition(poMainFormCenter);
  f->Show();
  // Centred on the main form: (400 - 100) / 2 = 150 and (300 - 80) / 2 = 110.
  EXPECT_EQ(f->Left(), main->Left() + 150);
  EXPECT_EQ(f->Top(), main->Top() + 110);
  Free(f);
  Application->SetMainForm(nullptr);
}

TEST_F(FormsTest, ClipboardHoldsSeveralFormatsOfOneCopy) {
  UINT cells = RegisterClipboardFormat("TZidAdorezErav Cells");
  // Registration ignores case, so both spellings give the same id, in the range from 0xC000 up.
  EXPECT_EQ(cells, RegisterClipboardFormat("tzidadorezerav cells"));
  EXPECT_GE(cells, 0xC000u);
  TClipboard* c = Clipboard();
  c->Open();
  c->SetAsText(Ansi("één\ttwee"));
  // The explicit length keeps the embedded NUL byte. Between Open and Close, both formats belong
  // to one copy.
  c->SetAsData(cells, std::string("\x01\x02\0\x03", 4));
  c->Close();
  EXPECT_EQ(c->AsText(), Ansi("één\ttwee"));
  EXPECT_EQ(c->GetAsData(cells), std::string("\x01\x02\0\x03", 4));
  EXPECT_TRUE(c->HasFormat(CF_TEXT));
  // A new copy replaces both.
  c->SetAsText("x");
  EXPECT_FALSE(c->HasFormat(cells));
  EXPECT_EQ(c->AsText(), "x");
}

TEST_F(FormsTest, CursorFollowsControlsScreenAndShowCursor) {
  auto* a = Add<TRecorder>("a", 10, 10, 100, 50);
  a->SetCursor(crHandPoint);
  Form->Show();
  D->Flush();
  D->MouseMove(a->Handle(), 5, 5);
  // The control's cursor shows while the pointer is over it, and the arrow over the bare form. A
  // screen cursor overrides both until it is set back to crDefault.
  EXPECT_EQ(D->CursorShape(), TCursorShape::Hand);
  D->MouseMove(Form->Handle(), 300, 200);
  EXPECT_EQ(D->CursorShape(), TCursorShape::Arrow);
  Screen->SetCursor(crHourGlass);
  D->MouseMove(a->Handle(), 5, 5);
  EXPECT_EQ(D->CursorShape(), TCursorShape::Wait);
  Screen->SetCursor(crDefault);
  EXPECT_EQ(D->CursorShape(), TCursorShape::Hand);
  // ShowCursor keeps a counter: hiding takes it to -1, which hides the cursor, and showing brings
  // it back to 0.
  EXPECT_EQ(ShowCursor(FALSE_), -1);
  EXPECT_FALSE(D->CursorVisible());
  EXPECT_EQ(ShowCursor(TRUE_), 0);
  EXPECT_TRUE(D->CursorVisible());
}

TEST_F(FormsTest, HintOfTheControlUnderTheMouseReachesTheApplication) {
  auto* a = Add<TRecorder>("a", 10, 10, 100, 50);
  auto* b = Add<TRecorder>("b", 10, 80, 100, 50);
  a->Hint = "Kort|Lange uitleg";
  Form->Hint = "Formulier";
  std::vector<AnsiString> seen;
  Application->AddHintListener(Form, [&](const AnsiString& h) { seen.push_back(h); });
  Form->Show();
  D->Flush();
  D->MouseMove(a->Handle(), 5, 5);
  D->MouseMove(b->Handle(), 5, 5);
  Application->RemoveHintListener(Form);
  // The listener gets the part after '|'. Over b, which has no hint, it gets the form's hint
  // instead.
  EXPECT_EQ(seen, (std::vector<AnsiString>{"Lange uitleg", "Formulier"}));
}

// A stored form definition: controls made in stored order, their properties
// set while they load, handlers bound, then Loaded on each in creation order.
class TfStored : public TForm {
public:
  explicit TfStored(TComponent* owner) : TForm(owner) {}
  TRecorder* pTop = nullptr;
  TRecorder* eInner = nullptr;
  TRecorder* pBottom = nullptr;
  int Created = 0;

protected:
  // Runs during construction: each Make creates a named control on the given parent, the
  // properties below are set while it is still loading, and Finish ends the load.
  void LoadStoredForm() override {
    TStoredFormBuilder build(this, "fStored");
    SetCaption("Stored");
    SetClientSize(300, 200);
    Font()->SetName("Arial");
    Font()->SetHeight(-20);
    build.Make(pTop, "pTop", this);
    // The aligned panel keeps its stored size: align alTop then takes its height of 40.
    pTop->SetBounds(0, 0, 300, 40);   // stored forms keep the sizes of aligned controls too
    pTop->SetAlign(alTop);
    build.Make(eInner, "eInner", pTop);
    eInner->SetBounds(10, 5, 100, 30);
    eInner->SetAnchors(akLeft | akTop | akRight);
    build.Make(pBottom, "pBottom", this);
    pBottom->SetBounds(0, 150, 300, 50);
    pBottom->SetAlign(alBottom);
    pBottom->Font()->SetHeight(-12);   // its own font: no longer the parent's
    OnCreate = [this](TObject*) { ++Created; };
    build.Finish();
  }
  void Loaded() override {
    Log(Name + " loaded");
    TForm::Loaded();
  }
};

TEST_F(FormsTest, StoredFormDefinitionLaysOutAfterLoading) {
  TfStored* f = New<TfStored>(nullptr);
  // OnCreate fired once. The form finished loading first, then its controls in the order they were
  // made.
  EXPECT_EQ(f->Created, 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"fStored loaded", "pTop loaded", "eInner loaded", "pBottom loaded"}));
  EXPECT_FALSE(f->IsLoading() || f->pTop->IsLoading() || f->pBottom->IsLoading());
  // pBottom is aligned to the 200-high client, so its 50 rows are 150..200. eInner's bounds are
  // width and height from 10,5, so its right edge is 110.
  EXPECT_EQ(f->pTop->BoundsRect(), Rect(0, 0, 300, 40));
  EXPECT_EQ(f->pBottom->BoundsRect(), Rect(0, 150, 300, 200));
  EXPECT_EQ(f->eInner->BoundsRect(), Rect(10, 5, 110, 35));
  // Fonts follow the parent unless the control set its own.
  EXPECT_EQ(f->pTop->Font()->GetHeight(), -20);
  EXPECT_EQ(f->eInner->Font()->GetName(), "Arial");
  EXPECT_EQ(f->pBottom->Font()->GetHeight(), -12);
  EXPECT_FALSE(f->pBottom->ParentFont());
  f->Font()->SetHeight(-16);
  EXPECT_EQ(f->eInner->Font()->GetHeight(), -16);
  EXPECT_EQ(f->pBottom->Font()->GetHeight(), -12);
  // A right anchor keeps the distance to the parent's right edge.
  f->SetClientSize(400, 200);
  // Widening the client from 300 to 400 moves eInner's right edge from 110 to 210, keeping 190
  // pixels to the parent's right edge.
  EXPECT_EQ(f->eInner->BoundsRect(), Rect(10, 5, 210, 35));
  Free(f);
}

TEST_F(FormsTest, CreateFormMakesTheFirstFormTheMainFormAndClosingItEndsRun) {
  TForm* first = nullptr;
  TForm* second = nullptr;
  Application->CreateForm(first);
  Application->CreateForm(second);
  EXPECT_EQ(Application->MainForm(), first);
  first->SetBounds(0, 0, 200, 100);
  bool closed = false;
  first->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
  // Run's loop takes the action and closes the main form. The log shows the loop then ends with
  // Terminated set.
  D->PushModalAction([&](HWND) { first->Close(); });
  Application->Run();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(Application->Terminated());
  // Destroying the application's components frees both forms and clears MainForm.
  Application->DestroyComponents();
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(FormsTest, HintWindowShowsAfterThePauseAndGoesOnAClick) {
  auto* a = Add<TRecorder>("a", 10, 10, 100, 50);
  a->Hint = "Kort|Lange uitleg";
  a->SetShowHint(true);
  Form->Show();
  D->Flush();
  D->MouseMove(a->Handle(), 5, 5);
  TPoint cursor;
  GetCursorPos(&cursor);
  // The hint window is checked at a point a little below and to the right of the cursor.
  TPoint below = Point(cursor.X + 3, cursor.Y + 25);
  // Half the pause shows no hint. A further full pause shows a window at that point titled with
  // the part before '|'.
  D->Advance(Application->HintPause / 2);
  EXPECT_NE(GetWindowText(WindowFromPoint(below)), "Kort");
  D->Advance(Application->HintPause);
  HWND hint = WindowFromPoint(below);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(GetWindowText(hint), "Kort");
  EXPECT_EQ(GetActiveWindow(), Form->Handle());   // a hint never takes the activation
  // A click on the control destroys the hint window itself, not just hides it.
  D->Click(a->Handle(), 5, 5);
  EXPECT_FALSE(IsWindow(hint));
}

TEST_F(FormsTest, EachMessageReachesItsTypedHandlerThroughTheClassDispatch) {
  struct Case { UINT Msg; const char* Handler; } cases[] = {
      {WM_CHAR, "WMChar"}, {WM_KEYUP, "WMKeyUp"}, {WM_SYSKEYDOWN, "WMSysKeyDown"},
      {WM_SETFOCUS, "WMSetFocus"}, {WM_KILLFOCUS, "WMKillFocus"}, {WM_PASTE, "WMPaste"},
      {WM_COPY, "WMCopy"}, {WM_CUT, "WMCut"}, {WM_NCPAINT, "WMNCPaint"},
      {WM_GETDLGCODE, "WMGetDlgCode"}, {CM_ENTER, "CMEnter"}, {CM_EXIT, "CMExit"},
      {CM_MOUSEENTER, "CMMouseEnter"}, {CM_MOUSELEAVE, "CMMouseLeave"},
      {CM_WANTSPECIALKEY, "CMWantSpecialKey"}, {CM_ENABLEDCHANGED, "CMEnabledChanged"},
      {CM_FONTCHANGED, "CMFontChanged"}, {CN_COMMAND, "CNCommand"},
  };
  auto* c = Add<TRouted>("r", 10, 10, 50, 20);
  for (const Case& k : cases) {
    c->Reached.clear();
    EXPECT_EQ(c->Perform(k.Msg, 0, 0), 7) << k.Handler;
    // WM_CHAR asks WM_GETDLGCODE first, for accelerators.
    ASSERT_FALSE(c->Reached.empty());
    // For WM_CHAR the dialog-code query runs first, so only the last handler reached is compared.
    EXPECT_EQ(c->Reached.back(), k.Handler);
  }
  // A dialog key goes through the pre-routing first: the control is asked
  // whether it wants the key before WMKeyDown sees it.
  c->Reached.clear();
  // Tab goes through CMWantSpecialKey before WMKeyDown, as the expected order shows.
  c->Perform(WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(c->Reached, (std::vector<std::string>{"CMWantSpecialKey", "WMKeyDown"}));
}

TEST_F(FormsTest, AWindowlessControlPaintsThroughItsOwnDispatchAndLeavesWindowMessagesAlone) {
  auto* box = Add<TBox>("box", 0, 0, 20, 20);
  Form->Show();
  D->Flush();
  // A window message sent to a windowless control is not its to answer.
  EXPECT_EQ(box->Perform(WM_GETDLGCODE, 0, 0), 0);
  EXPECT_EQ(D->Pixel(Form->Handle(), 5, 5), RGB(0, 0, 255));
}

TEST_F(FormsTest, AWindowDCIsLentAndGivenBack) {
  ShowForm();
  {
    // Plain GDI drawing through a borrowed window DC. The DC is given back when dc goes out of
    // scope, and after the Flush the pixel shows red.
    TWindowDC dc(Form->Handle());
    ASSERT_NE(dc.DC(), nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    TRect r = Rect(0, 0, 10, 10);
    FillRect(dc.DC(), &r, red);
    DeleteObject(red);
  }
  D->Flush();
  EXPECT_EQ(D->Pixel(Form->Handle(), 5, 5), RGB(255, 0, 0));
}

TEST_F(FormsTest, APaintThatThrowsGivesBackItsDCAndTheNextPaintDrawsAgain) {
  auto* a = Add<TRecorder>("a", 10, 10, 100, 50);
  a->Fill = RGB(255, 0, 0);
  bool thrown = false;
  // Only the first paint throws. IDOK is scripted for the error box that the exception raises.
  a->OnPaintDone = [&] {
    if (thrown) return;
    thrown = true;
    throw EConvertError("paint failed");
  };
  D->AnswerMessageBox(IDOK);
  Form->Show();
  D->Flush();
  ASSERT_TRUE(thrown);
  // A lock count of 0 shows that the canvas let go of its DC during the unwind, so the next paint
  // can draw green.
  EXPECT_EQ(a->Canvas()->LockCount(), 0);
  a->Fill = RGB(0, 255, 0);
  a->Invalidate();
  D->Flush();
  EXPECT_EQ(a->Paints, 2);
  EXPECT_EQ(D->Pixel(a->Handle(), 50, 25), RGB(0, 255, 0));
}

TEST(Guards, AnUpdateLockAndAMemoryDCAreGivenBackWhenTheWorkThrows) {
  // A minimal target with BeginUpdate and EndUpdate, which the lock calls on entry and on exit.
  // Ends counts the exits, so 1 shows EndUpdate ran exactly once.
  struct TCounted {
    int Level = 0, Ends = 0;
    void BeginUpdate() { ++Level; }
    void EndUpdate() { --Level, ++Ends; }
  } target;
  try {
    TUpdateLock<TCounted> lock(target);
    // An 8 x 8 memory DC made without a reference DC must still give a DC, and both guards must be
    // undone by the throw.
    TMemoryDC mem(nullptr, 8, 8);
    EXPECT_NE(mem.DC(), nullptr);
    EXPECT_EQ(target.Level, 1);
    throw EConvertError("x");
  } catch (const EConvertError&) {
  }
  EXPECT_EQ(target.Level, 0);
  EXPECT_EQ(target.Ends, 1);
}

// A flag and a re-entry counter set for a scope come back on the way out,
// nested or thrown through.
TEST(Guards, AScopedValueComesBackOnEveryWayOut) {
  bool byCode = false;
  int depth = 0;
  auto work = [&] {
    // Each TScopedValue sets its variable on entry and puts back the earlier value on exit. inner
    // raises depth from 1 to 2 and returns it to 1; the throw then restores byCode and depth 0.
    TScopedValue mark(byCode, true);
    TScopedValue outer(depth, depth + 1);
    {
      TScopedValue inner(depth, depth + 1);
      EXPECT_EQ(depth, 2);
    }
    EXPECT_EQ(depth, 1);
    EXPECT_TRUE(byCode);
    throw EConvertError("x");
  };
  EXPECT_THROW(work(), EConvertError);
  EXPECT_FALSE(byCode);
  EXPECT_EQ(depth, 0);
}

// The forms layer never picks a display: the entry routine (or the test)
// does, and Initialize without one says so.
TEST(Application, InitializeWithoutADisplayRaises) {
  // With the display cleared, Initialize raises, and afterwards there is still no display.
  SetDisplay(nullptr);
  EXPECT_THROW(Application->Initialize(), Exception);
  EXPECT_FALSE(HasDisplay());
}

}  // namespace
