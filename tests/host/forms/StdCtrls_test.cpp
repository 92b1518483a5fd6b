// The standard controls on the headless display, driven by real input: the
// edit's keyboard and clipboard, its EM_ messages and change events, the
// memo's line store, buttons, check boxes, the status bar's hints and the
// folder browser.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "host/display/headless.h"
#include "host/forms/Clipbrd.h"
#include "host/forms/ComCtrls.h"
#include "host/forms/ExtCtrls.h"
#include "host/forms/ShlObj.h"
#include "host/forms/StdCtrls.h"
#include "host/forms/ToolTip.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/TempFolder.h"

using namespace host;
namespace fs = std::filesystem;

namespace {

class StdCtrls : public testsupport::THeadlessFormTest<> {
public:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(100, 100, 500, 400);
    Form->Font()->SetName("Arial");
    Form->Font()->SetHeight(-16);
  }
};

// ---- the edit --------------------------------------------------------------------

// One step of keyboard input: text to type, or a key with Shift/Ctrl.
struct Key {
  const char* Text = nullptr;
  WORD Vk = 0;
  bool Shift = false, Ctrl = false;
};
Key T(const char* s) { return Key{s}; }
Key K(WORD vk, bool shift = false, bool ctrl = false) { return Key{nullptr, vk, shift, ctrl}; }

struct EditCase {
  const char* Name;
  std::function<void(TEdit*)> Setup;
  std::vector<Key> Keys;
  const char* Text;
  int SelStart, SelLength;
};

const EditCase kEditCases[] = {
    {"TypeAndSelectOverwrite", nullptr, {T("hello"), K(VK_HOME), K(VK_END, true), T("X")}, "X", 1, 0},
    {"BackspaceAndDelete", nullptr, {T("abcd"), K(VK_LEFT), K(VK_BACK), K(VK_HOME), K(VK_DELETE)}, "bd", 0, 0},
    {"WordMoves", nullptr, {T("one two three"), K(VK_LEFT, false, true), K(VK_LEFT, true, true)}, "one two three", 4, 4},
    {"LeftCollapsesASelection", nullptr, {T("abc"), K(VK_LEFT, true), K(VK_LEFT, true), K(VK_LEFT)}, "abc", 1, 0},
    {"MaxLength", [](TEdit* e) { e->SetMaxLength(3); }, {T("abcdef")}, "abc", 3, 0},
    {"ReadOnly", [](TEdit* e) { e->SetReadOnly(true); }, {T("abc"), K(VK_BACK)}, "", 0, 0},
    {"UpperCase", [](TEdit* e) { e->SetCharCase(ecUpperCase); }, {T("aBc")}, "ABC", 3, 0},
    {"UndoTakesBackTheLastEdit", nullptr, {T("ab"), K('Z', false, true)}, "a", 1, 0},
    {"UndoTwiceRedoes", nullptr, {T("ab"), K('Z', false, true), K('Z', false, true)}, "ab", 2, 0},
    {"SelectAllAndType", nullptr, {T("abc"), K('A', false, true), T("z")}, "z", 1, 0},
};

class EditKeys : public StdCtrls, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditKeys, TextAndSelection) {
  const EditCase& c = GetParam();
  auto* e = Add<TEdit>(10, 10, 200, 28);
  if (c.Setup) c.Setup(e);
  ShowForm();
  ClickOn(e);
  for (const Key& k : c.Keys) {
    if (k.Text) D->TypeText(k.Text);
    else D->PressKey(k.Vk, k.Shift, k.Ctrl);
  }
  EXPECT_EQ(e->GetText(), c.Text);
  EXPECT_EQ(e->SelStart(), c.SelStart);
  EXPECT_EQ(e->SelLength(), c.SelLength);
}

INSTANTIATE_TEST_SUITE_P(Edit, EditKeys, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StdCtrls, EditClipboard) {
  auto* e = Add<TEdit>(10, 10, 200, 28);
  auto* pw = Add<TEdit>(10, 50, 200, 28);
  pw->SetPasswordChar('*');
  ShowForm();
  ClickOn(e);
  D->TypeText("hello world");
  D->PressKey(VK_LEFT, true, true);   // select "world"
  D->PressKey('C', false, true);
  EXPECT_EQ(Clipboard()->AsText(), "world");
  D->PressKey('X', false, true);
  EXPECT_EQ(e->GetText(), "hello ");
  D->PressKey(VK_HOME);
  D->PressKey('V', false, true);
  EXPECT_EQ(e->GetText(), "worldhello ");
  // A single-line edit takes the first line of what was copied.
  Clipboard()->SetAsText("one\r\ntwo");
  D->PressKey(VK_INSERT, true);
  EXPECT_EQ(e->GetText(), "worldonehello ");
  // A password never reaches the clipboard.
  ClickOn(pw);
  D->TypeText("secret");
  D->PressKey('A', false, true);
  D->PressKey('C', false, true);
  D->PressKey('X', false, true);
  EXPECT_EQ(Clipboard()->AsText(), "one\r\ntwo");
  EXPECT_EQ(pw->GetText(), "secret");
}

TEST_F(StdCtrls, EditChangeIsReportedAtOnce) {
  auto* e = Add<TEdit>(10, 10, 200, 28);
  std::vector<std::string> seen;
  e->OnChange = [&](TObject*) { seen.push_back(e->GetText()); };
  ShowForm();
  e->SetText("abc");
  e->SetText("abc");   // the same text again: no change
  SendMessage(e->Handle(), EM_SETSEL, 1, 2);
  SendMessage(e->Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("XY"));
  AnsiString t = "new";
  SendMessage(e->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&t));
  EXPECT_EQ(seen, (std::vector<std::string>{"abc", "aXYc", "new"}));
  DWORD s = 9, en = 9;
  SendMessage(e->Handle(), EM_SETSEL, 1, -1);
  SendMessage(e->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&en));
  EXPECT_EQ(s, 1u);
  EXPECT_EQ(en, 3u);
  EXPECT_EQ(SendMessage(e->Handle(), WM_GETTEXTLENGTH, 0, 0), 3);
  // Code may replace text a read-only edit keeps from the user.
  e->SetReadOnly(true);
  SendMessage(e->Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("!"));
  EXPECT_EQ(e->GetText(), "n!");
}

// An edit that writes down the notifications reflected back to it.
class TNoticeEdit : public TEdit {
public:
  explicit TNoticeEdit(TComponent* owner) : TEdit(owner) {}
  std::vector<std::string>* Log = nullptr;
  bool Swallow = false;
protected:
  void CNCommand(TMessage& m) override {
    Log->push_back("cn " + std::to_string(HiWord(static_cast<DWORD>(m.WParam))));
    if (!Swallow) TEdit::CNCommand(m);
  }
};

// A change goes out as EN_CHANGE to the parent window, which reflects it
// back; the edit's CNCommand sees it before Change, and may keep it from
// Change. A notification handed to the edit itself is reflected too.
TEST_F(StdCtrls, EditChangeTravelsAsEnChangeThroughTheParent) {
  std::vector<std::string> log;
  auto* e = Add<TNoticeEdit>(10, 10, 200, 28);
  e->Log = &log;
  e->OnChange = [&](TObject*) { log.push_back("change " + e->GetText()); };
  ShowForm();
  HWND parent = Form->Handle();
  WNDPROC old = SetWindowProc(parent, {});
  SetWindowProc(parent, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_COMMAND && reinterpret_cast<HWND>(l) == e->Handle())
      log.push_back("parent " + std::to_string(HiWord(static_cast<DWORD>(w))));
    return old(h, m, w, l);
  });
  ClickOn(e);
  D->TypeText("a");
  e->Swallow = true;
  e->SetText("b");
  e->Swallow = false;
  SendMessage(e->Handle(), WM_COMMAND, MakeLong(0, EN_CHANGE), reinterpret_cast<LPARAM>(e->Handle()));
  SetWindowProc(parent, old);
  const std::string en = std::to_string(EN_CHANGE);
  EXPECT_EQ(log, (std::vector<std::string>{"parent " + en, "cn " + en, "change a", "parent " + en, "cn " + en,
                                           "cn " + en, "change b"}));
}

TEST_F(StdCtrls, EditMouseSelectsAndDoubleClickTakesAWord) {
  auto* e = Add<TEdit>(10, 10, 300, 28);
  ShowForm();
  e->SetText("alpha beta gamma");
  TPoint b = Point(0, 0);
  // Where "beta" starts and ends, as the edit itself places characters.
  LRESULT pos = SendMessage(e->Handle(), EM_POSFROMCHAR, 6, 0);
  b = Point(static_cast<short>(LoWord(static_cast<DWORD>(pos))) + 2, e->Height() / 2);
  D->DblClick(e->Handle(), b.X, b.Y);
  EXPECT_EQ(e->SelText(), "beta");
  LRESULT endPos = SendMessage(e->Handle(), EM_POSFROMCHAR, 16, 0);
  D->MouseDown(e->Handle(), 3, b.Y);
  D->MouseMove(e->Handle(), static_cast<short>(LoWord(static_cast<DWORD>(endPos))) + 20, b.Y);
  D->MouseUp(e->Handle(), static_cast<short>(LoWord(static_cast<DWORD>(endPos))) + 20, b.Y);
  EXPECT_EQ(e->SelText(), "alpha beta gamma");
}

// The keyboard's order: KeyDown and OnKeyDown, then the character with
// OnKeyPress (which may take it away), then KeyUp.
TEST_F(StdCtrls, EditKeyOrderAndAKeyPressThatTakesTheKey) {
  auto* e = Add<TEdit>(10, 10, 200, 28);
  std::vector<std::string> log;
  e->OnKeyDown = [&](TObject*, WORD& k, TShiftState) { log.push_back("down " + std::to_string(k)); };
  e->OnKeyPress = [&](TObject*, char& k) {
    log.push_back(std::string("press ") + k + " text " + e->GetText());
    if (k == 'x') k = 0;
  };
  e->OnKeyUp = [&](TObject*, WORD& k, TShiftState) { log.push_back("up " + std::to_string(k)); };
  ShowForm();
  ClickOn(e);
  D->TypeText("ax");
  EXPECT_EQ(e->GetText(), "a");
  EXPECT_EQ(log, (std::vector<std::string>{"down 65", "press a text ", "up 65", "down 88", "press x text a",
                                           "up 88"}));
}

// EM_SETSEL with the start after the end selects the same characters with
// the caret at the end given, so Shift+arrow moves that end.
TEST_F(StdCtrls, EditBackwardSelectionKeepsTheCaretAtItsStart) {
  auto* e = Add<TEdit>(10, 10, 200, 28);
  ShowForm();
  ClickOn(e);
  e->SetText("abcdef");
  SendMessage(e->Handle(), EM_SETSEL, 5, 1);
  EXPECT_EQ(e->SelStart(), 1);
  EXPECT_EQ(e->SelLength(), 4);
  EXPECT_EQ(e->CaretPos(), 1);
  D->PressKey(VK_LEFT, true);
  EXPECT_EQ(e->SelStart(), 0);
  EXPECT_EQ(e->SelLength(), 5);
  EXPECT_EQ(e->SelText(), "abcde");
}

// The formatting rectangle places the text; alignment puts short text at
// the rectangle's right or middle; long text scrolls to the caret.
TEST_F(StdCtrls, EditFormattingRectangleAlignmentAndScrolling) {
  auto* e = Add<TEdit>(10, 10, 200, 28);
  ShowForm();
  e->SetText("abc");
  TRect r = Rect(20, 3, 150, 20);
  SendMessage(e->Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  TRect got;
  SendMessage(e->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got, r);
  auto xOf = [&](int i) { return static_cast<short>(LoWord(static_cast<DWORD>(SendMessage(e->Handle(), EM_POSFROMCHAR, i, 0)))); };
  auto charAt = [&](int x) { return LoWord(static_cast<DWORD>(SendMessage(e->Handle(), EM_CHARFROMPOS, 0, MakeLong(WORD(x), 8)))); };
  EXPECT_EQ(xOf(0), 20);
  EXPECT_EQ(charAt(xOf(2) + 1), 2);
  e->SetTextAlignment(taRightJustify);   // the window is made again: the default rectangle
  SendMessage(e->Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(xOf(3), 149);
  EXPECT_EQ(charAt(xOf(1) + 1), 1);
  e->SetTextAlignment(taCenter);
  SendMessage(e->Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_NEAR((xOf(0) - 20) - (149 - xOf(3)), 0, 1);
  // Text wider than the rectangle: the caret stays inside it.
  e->SetTextAlignment(taLeftJustify);
  ClickOn(e);
  SendMessage(e->Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  D->PressKey(VK_END);
  D->TypeText("a long line of text that cannot fit");
  int caretX = xOf(e->GetTextLen());
  EXPECT_GE(caretX, r.Left);
  EXPECT_LT(caretX, r.Right);
  EXPECT_LT(xOf(0), r.Left);
}

// An edit that keeps the clipboard messages and chooses its own colours.
class TOwnClipboardEdit : public TEdit {
public:
  explicit TOwnClipboardEdit(TComponent* owner) : TEdit(owner) {}
  std::vector<std::string> Log;
  bool Clear = false;
protected:
  void WMCopy(TMessage&) override { Log.push_back("copy"); }
  void WMCut(TMessage&) override { Log.push_back("cut"); }
  void WMPaste(TMessage&) override { Log.push_back("paste"); }
  void CNCtlColorEdit(TMessage& m) override {
    TEdit::CNCtlColorEdit(m);
    HDC dc = reinterpret_cast<HDC>(m.WParam);
    SetBkColor(dc, ColorToRGB(clRed));
    SetTextColor(dc, ColorToRGB(clYellow));
    if (Clear) SetBkMode(dc, TRANSPARENT);
  }
};

// The balloon window the edit shows for EM_SHOWBALLOONTIP.
class TBalloonEdit : public TEdit {
public:
  using TEdit::TEdit;
  HWND BalloonHandle() const { return FBalloonWindow ? FBalloonWindow->Handle() : nullptr; }
};

// The balloon's icon stands beside its title, drawn in its colour:
// information blue, warning yellow, error red; without one no icon colour
// shows there.
TEST_F(StdCtrls, EditBalloonDrawsItsIconBesideTheTitle) {
  auto* e = Add<TBalloonEdit>(10, 10, 200, 28);
  ShowForm();
  const TColor info = static_cast<TColor>(0xC06000), warning = static_cast<TColor>(0x00C0FF),
               error = static_cast<TColor>(0x0000D0);
  struct Case {
    int Icon;
    TColor Fill;
  } cases[] = {{TTI_INFO, info}, {TTI_WARNING, warning}, {TTI_ERROR, error}, {TTI_NONE, clNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Icon);
    EDITBALLOONTIP tip{sizeof(EDITBALLOONTIP), u"Ongeldige invoer", u"Alleen cijfers", c.Icon};
    ASSERT_EQ(SendMessage(e->Handle(), EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip)), 1);
    D->Flush();
    const HWND w = e->BalloonHandle();
    ASSERT_NE(w, nullptr);
    // The icon is a 16-pixel disc at the balloon's inner margin (8, 8).
    int icon[4] = {};
    for (int y = 8; y < 24; ++y)
      for (int x = 8; x < 24; ++x) {
        const DWORD p = D->Pixel(w, x, y);
        icon[1] += p == ColorToRGB(info), icon[2] += p == ColorToRGB(warning), icon[3] += p == ColorToRGB(error);
      }
    for (int k = 1; k <= 3; ++k) {
      if (k == c.Icon) EXPECT_GT(icon[k], 100) << "the disc's colour fills most of its square";
      else EXPECT_EQ(icon[k], 0) << "no other icon's colour";
    }
    if (c.Fill != clNone) EXPECT_EQ(D->Pixel(w, 11, 16), ColorToRGB(c.Fill)) << "left of the sign, inside the disc";
    SendMessage(e->Handle(), EM_HIDEBALLOONTIP, 0, 0);
    D->Flush();
  }
}

TEST_F(StdCtrls, EditClipboardKeysAreMessagesAndColoursComeFromCtlColor) {
  auto* e = Add<TOwnClipboardEdit>(10, 10, 200, 28);
  Form->SetColor(clLime);
  ShowForm();
  ClickOn(e);
  D->TypeText("abc");
  D->PressKey('A', false, true);
  D->PressKey('C', false, true);
  D->PressKey('X', false, true);
  D->PressKey('V', false, true);
  D->PressKey(VK_INSERT, false, true);
  D->PressKey(VK_INSERT, true);
  D->PressKey(VK_DELETE, true);
  EXPECT_EQ(e->Log, (std::vector<std::string>{"copy", "cut", "paste", "copy", "paste", "cut"}));
  EXPECT_EQ(e->GetText(), "abc");
  D->PressKey(VK_END);
  Flush();
  EXPECT_EQ(Pixel(e, e->ClientWidth() - 4, e->ClientHeight() / 2), 0x0000FFu);   // red, as BBGGRR
  e->SetText("W");
  Flush();
  bool yellow = false;   // the text in the colour CN_CTLCOLOREDIT chose
  for (int x = 0; x < 30; ++x)
    for (int y = 0; y < e->ClientHeight(); ++y) yellow |= Pixel(e, x, y) == 0x00FFFFu;
  EXPECT_TRUE(yellow);
}

// ---- the memo --------------------------------------------------------------------

TEST_F(StdCtrls, MemoLinesAndText) {
  auto* m = Add<TMemo>(10, 10, 300, 120);
  ShowForm();
  TStrings* l = m->Lines();
  l->Add("one");
  l->Add("two");
  l->Insert(1, "between");
  l->Put(0, "ONE");
  l->Add("last");
  l->Delete(3);
  EXPECT_EQ(l->Count(), 3);
  EXPECT_EQ(m->GetText(), "ONE\r\nbetween\r\ntwo\r\n");
  EXPECT_EQ(m->TextLength(), static_cast<int>(m->GetText().size()));
  struct {
    UINT Msg;
    WPARAM W;
    LRESULT Want;
  } msgs[] = {
      {EM_GETLINECOUNT, 0, 4}, {EM_LINEINDEX, 1, 5}, {EM_LINEINDEX, 3, 19},
      {EM_LINEFROMCHAR, 6, 1}, {EM_LINELENGTH, 6, 7}, {EM_LINEFROMCHAR, 19, 3},
  };
  for (const auto& c : msgs) EXPECT_EQ(SendMessage(m->Handle(), c.Msg, c.W, 0), c.Want) << c.Msg << " " << c.W;
  m->SetText("a\nb\r\nc");
  EXPECT_EQ(l->Count(), 3);
  EXPECT_EQ(l->Get(1), "b");
  EXPECT_EQ(m->GetText(), "a\r\nb\r\nc");
  l->Clear();
  EXPECT_EQ(m->TextLength(), 0);
  EXPECT_EQ(l->Count(), 0);
}

TEST_F(StdCtrls, MemoTypingAndArrowKeys) {
  auto* m = Add<TMemo>(10, 10, 300, 120);
  ShowForm();
  ClickOn(m);
  D->TypeText("first");
  D->PressKey(VK_RETURN);
  D->TypeText("second");
  D->PressKey(VK_UP);
  D->PressKey(VK_END);
  D->TypeText("!");
  D->PressKey(VK_RIGHT);   // over the line break in one step
  D->PressKey(VK_DELETE);
  EXPECT_EQ(m->GetText(), "first!\r\necond");
  EXPECT_EQ(m->Lines()->Count(), 2);
}

TEST_F(StdCtrls, MemoScrollsTheCaretIntoView) {
  auto* m = Add<TMemo>(10, 10, 300, 100);
  m->SetScrollBars(ssVertical);
  m->SetReadOnly(true);
  ShowForm();
  for (int i = 0; i < 200; ++i) m->Lines()->Add("line " + IntToStr(i));
  // An added line goes in as a replaced selection does: the caret after it,
  // the line in view.
  EXPECT_EQ(m->TopLine() + m->VisibleLineCount(), 201);
  SendMessage(m->Handle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(m->TopLine(), 0);
  m->SetSelLength(0);
  m->SetSelStart(m->TextLength());
  m->Perform(EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(m->TopLine() + m->VisibleLineCount(), 201);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  GetScrollInfo(m->Handle(), SB_VERT, &si);
  EXPECT_EQ(si.nPos, m->TopLine());
  EXPECT_EQ(si.nMax, 200);
  SendMessage(m->Handle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(m->TopLine(), 0);
  EXPECT_EQ(SendMessage(m->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// A line longer than the pane breaks at blanks into rows that each fit,
// unless a horizontal scroll bar asks for sideways scrolling; the caret and
// clicks follow the rows, and the text itself keeps its one line.
TEST_F(StdCtrls, MemoWrapsLongLines) {
  const AnsiString words = "de langste regel van het logboek past nooit in een smal venster van driehonderd punten breed";
  struct {
    TScrollStyle Bars;
    bool Wraps;
  } cases[] = {{ssVertical, true}, {ssNone, true}, {ssBoth, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(int(c.Bars));
    auto* m = Add<TMemo>(10, 10, 300, 200);
    EXPECT_TRUE(m->WordWrap());
    m->SetScrollBars(c.Bars);
    ShowForm();
    m->Lines()->Add("kort");
    m->Lines()->Add(words);
    m->Lines()->Add("eind");
    EXPECT_EQ(m->Lines()->Count(), 3);
    EXPECT_EQ(m->Lines()->Get(1), words);
    if (!c.Wraps) {
      EXPECT_EQ(m->RowCount(), 4);
      Free(m);
      continue;
    }
    ASSERT_GT(m->RowCount(), 5);
    auto at = [&](int pos) {
      LRESULT r = SendMessage(m->Handle(), EM_POSFROMCHAR, WPARAM(pos), 0);
      return Point(short(r & 0xFFFF), short((r >> 16) & 0xFFFF));
    };
    // Every character of the long line lies inside the pane, row after row.
    int start = int(SendMessage(m->Handle(), EM_LINEINDEX, 1, 0));
    int rowsSeen = 1, lastY = at(start).Y;
    for (int i = 0; i <= int(words.size()); ++i) {
      TPoint p = at(start + i);
      EXPECT_LT(p.X, m->ClientWidth()) << i;
      EXPECT_GE(p.Y, lastY) << i;
      if (p.Y > lastY) ++rowsSeen;
      lastY = p.Y;
    }
    EXPECT_EQ(rowsSeen, m->RowCount() - 3);
    // The line after it begins on the next row.
    EXPECT_EQ(at(int(SendMessage(m->Handle(), EM_LINEINDEX, 2, 0))).Y, lastY + (lastY - at(0).Y) / rowsSeen);
    // A click at the left of the long line's last row lands at the start
    // of that row, past the blank where the line broke.
    D->Click(m->Handle(), 3, lastY + 4);
    int clicked = m->SelStart();
    EXPECT_EQ(at(clicked).Y, lastY);
    EXPECT_LT(at(clicked - 1).Y, lastY);
    EXPECT_EQ(words[size_t(clicked - start - 1)], ' ');
    // Down from the first row of the long line goes to its second row.
    SendMessage(m->Handle(), EM_SETSEL, WPARAM(start), LPARAM(start));
    m->SetFocus();
    D->PressKey(VK_DOWN);
    EXPECT_EQ(at(m->SelStart()).Y, at(start).Y + (lastY - at(0).Y) / rowsSeen);
    Free(m);
  }
}

// Scrolling, by line, page, wheel or thumb, leaves on the screen exactly
// what a full repaint of the memo draws: no line twice, none torn.
TEST_F(StdCtrls, MemoScrollingDrawsWhatAFullPaintDraws) {
  auto* m = Add<TMemo>(10, 10, 320, 180);
  m->SetScrollBars(ssVertical);
  m->SetReadOnly(true);
  ShowForm();
  for (int i = 0; i < 80; ++i)
    m->Lines()->Add("regel " + IntToStr(i) + (i % 7 == 0 ? " met een lange staart die over de rand zou gaan" : ""));
  D->Flush();
  auto picture = [&] {
    std::vector<DWORD> px;
    for (int y = 0; y < m->Height(); y += 2)
      for (int x = 0; x < m->Width(); x += 3) px.push_back(D->Pixel(m->Handle(), x, y));
    return px;
  };
  std::function<void()> steps[] = {
      [&] { SendMessage(m->Handle(), WM_VSCROLL, SB_TOP, 0); },
      [&] { SendMessage(m->Handle(), WM_VSCROLL, SB_LINEDOWN, 0); },
      [&] { SendMessage(m->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0); },
      [&] { D->Wheel(m->Handle(), 20, 20, -WHEEL_DELTA); },
      [&] { SendMessage(m->Handle(), WM_VSCROLL, MakeLong(SB_THUMBTRACK, 17), 0); },
      [&] { D->Wheel(m->Handle(), 20, 20, WHEEL_DELTA); },
      [&] { SendMessage(m->Handle(), WM_VSCROLL, SB_BOTTOM, 0); },
  };
  int n = 0;
  for (auto& step : steps) {
    SCOPED_TRACE(n++);
    step();
    D->Flush();
    std::vector<DWORD> scrolled = picture();
    InvalidateRect(m->Handle(), nullptr, TRUE_);
    D->Flush();
    EXPECT_TRUE(scrolled == picture());
  }
}

// ---- buttons, check boxes, labels, panels, status bar -------------------------------------------

TEST_F(StdCtrls, ButtonsAndCheckBoxes) {
  auto* ok = Add<TButton>(10, 10, 100, 30);
  auto* cb = Add<TCheckBox>(10, 50, 200, 22);
  auto* edit = Add<TEdit>(10, 80, 100, 28);
  ok->Default = true;
  int clicks = 0, cbClicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  cb->OnClick = [&](TObject*) { ++cbClicks; };
  ShowForm();
  ClickOn(ok);
  D->MouseDown(ok->Handle(), 5, 5);
  D->MouseUp(ok->Handle(), 500, 500);   // released elsewhere: no click
  ClickOn(edit);
  D->PressKey(VK_RETURN);                // the default button
  EXPECT_EQ(clicks, 2);
  ClickOn(cb);
  EXPECT_TRUE(cb->Checked());
  D->PressKey(VK_SPACE);
  EXPECT_FALSE(cb->Checked());
  EXPECT_EQ(cbClicks, 2);
  SendMessage(cb->Handle(), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessage(cb->Handle(), BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(cbClicks, 2);
  cb->SetChecked(false);   // by code: OnClick, as the platform does
  EXPECT_EQ(cbClicks, 3);
  ok->ModalResult = mrOk;
  SendMessage(ok->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Form->ModalResult(), mrOk);
}

TEST_F(StdCtrls, LabelWrapsAndPanelKeepsItsBevelFree) {
  auto* p = Add<TPanel>(10, 10, 300, 200);
  p->SetBevelOuter(bvRaised);
  p->SetBevelInner(bvLowered);
  p->SetBevelWidth(2);
  auto* l = Add<TLabel>(0, 0, 120, 20, p);
  l->SetAlign(alTop);
  l->SetCaption("a caption long enough to need several lines in a panel three hundred pixels wide");
  ShowForm();
  int oneLine = l->Height();
  l->SetWordWrap(true);
  EXPECT_GT(l->Height(), 2 * oneLine);
  EXPECT_EQ(l->Left(), 4);
  EXPECT_EQ(l->Top(), 4);
  EXPECT_EQ(l->Width(), 300 - 8);
}

TEST_F(StdCtrls, StatusBarPanelsAndAutoHint) {
  auto* b = Add<TButton>(10, 10, 100, 30);
  b->Hint = "Druk hier";
  auto* sb = Add<TStatusBar>(0, 0, 0, 0);
  for (int w : {50, 100, 200}) sb->Panels()->Add()->SetWidth(w);
  sb->SetAutoHint(true);
  ShowForm();
  EXPECT_EQ(sb->Align(), alBottom);
  EXPECT_EQ(sb->PanelRect(1), Rect(50, 0, 150, sb->ClientHeight()));
  EXPECT_EQ(sb->PanelRect(2).Right, sb->ClientWidth());
  D->MouseMove(b->Handle(), 5, 5);
  D->Advance(100);
  EXPECT_EQ(sb->Panels()->Items(0)->Text(), "Druk hier");
}

// ---- the folder browser ------------------------------------------------------------------------

class FolderBrowser : public StdCtrls {
public:
  void SetUp() override {
    StdCtrls::SetUp();
    fs::create_directories(Root / "Boeken" / "Nieuw");
    fs::create_directories(Root / "Muziek");
  }
  // Runs the dialog with the callback starting it in start; act works in it.
  AnsiString Browse(const std::string& start, std::function<void(HWND)> act) {
    D->PushModalAction(std::move(act));
    BROWSEINFOA bi;
    char name[MAX_PATH] = {};
    bi.pszDisplayName = name;
    bi.lpszTitle = "Kies de beginmap";
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.lpfn = [&](HWND wnd, UINT msg, LPARAM, LPARAM) {
      if (msg == BFFM_INITIALIZED) SendMessage(wnd, BFFM_SETSELECTIONA, 1, reinterpret_cast<LPARAM>(start.c_str()));
      return 0;
    };
    LPITEMIDLIST pidl = SHBrowseForFolderA(&bi);
    if (!pidl) return "<cancel>";
    char path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListA(pidl, path));
    CoTaskMemFree(pidl);
    return path;
  }
  TEdit* PathEdit(HWND dlg) { return dynamic_cast<TEdit*>(FindControl(GetDlgItem(dlg, 0x3744))); }
  void Press(HWND dlg, int id) {
    HWND b = GetDlgItem(dlg, id);
    D->Click(b, 5, 5);
  }
  testsupport::TTempFolder Temp{"lorvind-browse"};
  fs::path Root = Temp.Root;
};

TEST_F(FolderBrowser, StartsInTheGivenFolderAndAnswersTheChosenOne) {
  std::string boeken = (Root / "Boeken").string();
  AnsiString seen;
  int fontHeight = 0;
  AnsiString got = Browse(boeken, [&](HWND dlg) {
    seen = PathEdit(dlg)->GetText();
    if (auto* f = dynamic_cast<TForm*>(FindControl(dlg))) fontHeight = -f->Font()->GetHeight();
    // The list starts with ".." and then the only subfolder.
    HWND list = GetDlgItem(dlg, 0x3741);
    D->Click(list, 10, 2);
    D->PressKey(VK_DOWN);
    Press(dlg, IDOK);
  });
  EXPECT_EQ(seen, boeken);
  EXPECT_EQ(got, (Root / "Boeken" / "Nieuw").string());
  EXPECT_EQ(D->Dialogs.back().Kind, "BrowseForFolder");
  EXPECT_EQ(D->Dialogs.back().Text, "Kies de beginmap");
  // A size that reads on a desktop.
  EXPECT_GE(fontHeight, 15);
}

// A folder with more subfolders than the list shows: a scroll bar reaches
// them, and a typed letter goes to the next one that begins with it.
TEST_F(FolderBrowser, LongListsScrollAndFindByFirstLetter) {
  for (int i = 0; i < 40; ++i) fs::create_directories(Root / "Boeken" / ("a" + std::to_string(100 + i)));
  fs::create_directories(Root / "Boeken" / "Zomer");
  SCROLLINFO si{};
  int top = -1;
  AnsiString got = Browse((Root / "Boeken").string(), [&](HWND dlg) {
    HWND list = GetDlgItem(dlg, 0x3741);
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(list, SB_VERT, &si);
    D->Click(list, 10, 2);
    D->TypeText("z");
    if (auto* lb = dynamic_cast<TCustomListBox*>(FindControl(list))) top = lb->TopIndex();
    Press(dlg, IDOK);
  });
  EXPECT_GT(si.nMax - si.nMin + 1, int(si.nPage)) << "the list has more rows than it shows, and a bar to reach them";
  EXPECT_GT(top, 0) << "the found folder is scrolled into view";
  EXPECT_EQ(got, (Root / "Boeken" / "Zomer").string());
}

TEST_F(FolderBrowser, TypedPathCancelAndMissingFolders) {
  std::string muziek = (Root / "Muziek").string();
  EXPECT_EQ(Browse(Root.string(), [&](HWND dlg) {
              PathEdit(dlg)->SetText(muziek);
              Press(dlg, IDOK);
            }),
            muziek);
  // A bare name is a folder below the one shown.
  EXPECT_EQ(Browse(Root.string(), [&](HWND dlg) {
              PathEdit(dlg)->SetText("Muziek");
              Press(dlg, IDOK);
              // Not answered: close it rather than wait for ever.
              if (auto* f = dynamic_cast<TCustomForm*>(FindControl(dlg)); f && f->ModalResult() == mrNone)
                Press(dlg, IDCANCEL);
            }),
            muziek);
  EXPECT_EQ(Browse(Root.string(), [&](HWND dlg) { Press(dlg, IDCANCEL); }), "<cancel>");
  // A path that is no folder cannot be chosen; the dialog stays open.
  bool stayed = false;
  EXPECT_EQ(Browse(Root.string(), [&](HWND dlg) {
              PathEdit(dlg)->SetText((Root / "nergens").string());
              Press(dlg, IDOK);
              stayed = IsWindowVisible(dlg);
              Press(dlg, IDCANCEL);
            }),
            "<cancel>");
  EXPECT_TRUE(stayed);
}

// ".." leads up a level at a double click; every new selection reaches the
// callback, which can also take the OK button away.
TEST_F(FolderBrowser, GoesUpAndTellsTheCallback) {
  std::string nieuw = (Root / "Boeken" / "Nieuw").string();
  std::vector<std::string> selected;
  bool okAtStart = true;
  D->PushModalAction([&](HWND dlg) {
    okAtStart = IsWindowEnabled(GetDlgItem(dlg, IDOK));
    HWND list = GetDlgItem(dlg, 0x3741);
    D->DblClick(list, 10, 2);
    D->Advance(1000);   // two double clicks, not one triple click
    D->DblClick(list, 10, 2);
    Press(dlg, IDOK);
  });
  BROWSEINFOA bi;
  bi.lpszTitle = "Kies";
  bi.lpfn = [&](HWND wnd, UINT msg, LPARAM lParam, LPARAM) {
    if (msg == BFFM_INITIALIZED) {
      SendMessage(wnd, BFFM_SETSELECTIONA, 1, reinterpret_cast<LPARAM>(nieuw.c_str()));
      SendMessage(wnd, BFFM_ENABLEOK, 0, 0);
    }
    if (msg == BFFM_SELCHANGED) {
      char path[MAX_PATH];
      if (SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), path)) selected.push_back(path);
      SendMessage(wnd, BFFM_ENABLEOK, 0, 1);
    }
    return 0;
  };
  LPITEMIDLIST pidl = SHBrowseForFolderA(&bi);
  ASSERT_NE(pidl, nullptr);
  char path[MAX_PATH];
  EXPECT_TRUE(SHGetPathFromIDListA(pidl, path));
  CoTaskMemFree(pidl);
  EXPECT_FALSE(okAtStart);
  EXPECT_EQ(std::string(path), Root.string());
  EXPECT_NE(std::find(selected.begin(), selected.end(), (Root / "Boeken").string()), selected.end());
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.back(), Root.string());
}

}  // namespace
