// The drag-and-drop layer on the headless display: drags driven by real
// mouse and key input from a source window to registered targets, and the
// bounded readers of dropped data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/display/headless.h"
#include "host/win/ole2.h"

using namespace host;

namespace {

// A target that records what it is told and answers a fixed choice.
class TRecordingTarget : public TInterfacedObject, public IDropTarget {
public:
  // The target keeps a reference to the log it is given, so that log must outlive the target;
  // accept defaults to true.
  explicit TRecordingTarget(std::vector<std::string>& log, bool accept = true) : FLog(log), FAccept(accept) {}
  HRESULT DragEnter(IDataObject* data, DWORD keys, TPoint, DWORD* effect) override {
    FLog.push_back("enter");
    std::string text;
    // Whether the data offers CF_TEXT is decided once, at enter; every later answer from DragOver
    // and Drop rests on this flag.
    FHasText = FetchFormat(data, CF_TEXT, text);
    return Answer(keys, effect);
  }
  HRESULT DragOver(DWORD keys, TPoint, DWORD* effect) override {
    FLog.push_back("over");
    return Answer(keys, effect);
  }
  HRESULT DragLeave() override {
    FLog.push_back("leave");
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, DWORD keys, TPoint, DWORD* effect) override {
    std::string text;
    FetchFormat(data, CF_TEXT, text);
    // The stored text carries its own zero, and going through c_str() cuts it there, so the entry
    // reads "drop:hallo" rather than ending in a zero byte.
    FLog.push_back("drop:" + std::string(text.c_str()));
    return Answer(keys, effect);
  }
private:
  // Refusing, or data without text, gives DROPEFFECT_NONE; otherwise Ctrl picks copy and no Ctrl
  // picks move. For example, keys holding MK_CONTROL with text offered give DROPEFFECT_COPY.
  HRESULT Answer(DWORD keys, DWORD* effect) {
    *effect = !FAccept || !FHasText ? DROPEFFECT_NONE : (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    return S_OK;
  }
  std::vector<std::string>& FLog;
  bool FAccept;
  bool FHasText = false;
};

class TCountingSource : public TInterfacedObject, public IDropSource {
public:
  // Escape cancels the drag, a released left button drops it, and a held button keeps it going.
  HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  // Every effect the layer reports is kept, so a test can check what was answered at each step,
  // the first above all.
  HRESULT GiveFeedback(DWORD effect) override {
    Feedback.push_back(effect);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
  std::vector<DWORD> Feedback;
};

// The window tree is Top, with Source and Plain as children, and Target holding the Inner child;
// Plain is never registered, so it stands for a place without a target.
class DragDropTest : public ::testing::Test {
protected:
  void SetUp() override {
    D = &UseHeadlessDisplay();
    // OLE must be initialised before RegisterDragDrop is used; TearDown undoes it.
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    Top = CreateWindowEx(0, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200, nullptr, {});
    // The source starts a drag as an edit does: the mouse moves with the
    // left button held.
    Source = CreateWindowEx(0, "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 30, Top,
                            [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                              if (m == WM_LBUTTONDOWN) SetCapture(w);
                              // The DragRunning() check keeps a mouse move that reaches the source
                              // while a drag is already under way from starting a second one.
                              if (m == WM_MOUSEMOVE && (wp & MK_LBUTTON) && !DragRunning()) {
                                TComPtr<TMemoryDataObject> data = new TMemoryDataObject;
                                // The zero is stored with the text, so the block holds its
                                // terminator.
                                data->Put(CF_TEXT, std::string("hallo") + '\0');
                                DropSource = new TCountingSource;
                                // DoDragDrop returns only when the drag ends; its result and
                                // effect land in fields that the tests read after Flush.
                                Result = DoDragDrop(data.Get(), DropSource.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE,
                                                    &Effect);
                                return 0;
                              }
                              return DefWindowProc(w, m, wp, lp);
                            });
    Target = CreateWindowEx(0, "", WS_CHILD | WS_VISIBLE, 200, 10, 100, 30, Top, {});
    Inner = CreateWindowEx(0, "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, Target, {});
    Plain = CreateWindowEx(0, "", WS_CHILD | WS_VISIBLE, 10, 100, 100, 30, Top, {});
    D->Flush();
  }
  void TearDown() override {
    // The fixture's source reference is released before OLE and the window system are reset.
    DropSource = TComPtr<TCountingSource>();
    OleUninitialize();
    ResetWindowSystem();
  }
  // Input takes screen points, so a point in a window's client area is turned into screen
  // coordinates here.
  static TPoint At(HWND w, int x, int y) {
    TPoint p = Point(x, y);
    ClientToScreen(w, &p);
    return p;
  }
  // Presses in the source, then moves through the given points; the button
  // goes up at the last one unless up is false.
  void Drag(std::vector<TPoint> path, bool up = true) {
    // The press lands inside the 100 by 30 source window.
    TPoint start = At(Source, 20, 10);
    InputMouseMove(start);
    InputMouseButton(TMouseButtonId::Left, true, start);
    for (TPoint p : path) InputMouseMove(p);
    // path.back() needs at least one point in the path.
    if (up) InputMouseButton(TMouseButtonId::Left, false, path.back());
    D->Flush();
  }
  THeadlessDisplay* D = nullptr;
  HWND Top = nullptr, Source = nullptr, Target = nullptr, Inner = nullptr, Plain = nullptr;
  TComPtr<TCountingSource> DropSource;
  HRESULT Result = 0;
  // Tests reset this value before a drag, so a case whose drag never writes Effect cannot pass on
  // a stale value.
  DWORD Effect = 12345;
  std::vector<std::string> Log;
};

TEST_F(DragDropTest, DragsEndAsTheirTargetAndKeysDecide) {
  struct TCase {
    const char* Name;
    bool Ctrl, Escape, Accept, OverPlain;
    HRESULT Result;
    DWORD Effect;
    std::vector<std::string> Log;   // its first and last entries
  } cases[] = {
      {"move", false, false, true, false, DRAGDROP_S_DROP, DROPEFFECT_MOVE, {"enter", "over", "drop:hallo"}},
      {"copy with Ctrl", true, false, true, false, DRAGDROP_S_DROP, DROPEFFECT_COPY, {"enter", "over", "over", "drop:hallo"}},
      {"Esc gives up", false, true, true, false, DRAGDROP_S_CANCEL, DROPEFFECT_NONE, {"enter", "over", "leave"}},
      {"target refuses", false, false, false, false, DRAGDROP_S_CANCEL, DROPEFFECT_NONE, {"enter", "over", "leave"}},
      {"over a window without target", false, false, true, true, DRAGDROP_S_CANCEL, DROPEFFECT_NONE, {"enter", "over", "leave"}},
  };
  // Each case registers its own target and revokes it at the end; a second registration on the
  // same window would fail with DRAGDROP_E_ALREADYREGISTERED.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.clear();
    Effect = 12345;
    TComPtr<TRecordingTarget> t = new TRecordingTarget(Log, c.Accept);
    ASSERT_EQ(RegisterDragDrop(Target, t.Get()), S_OK);
    D->Advance(2000);   // no double click
    TPoint start = At(Source, 20, 10);
    InputMouseMove(start);
    InputMouseButton(TMouseButtonId::Left, true, start);
    // This four-pixel move with the button held is what makes the source's procedure start the
    // drag.
    InputMouseMove(At(Source, 24, 10));
    InputMouseMove(At(Inner, 3, 3));   // a child of the registered window
    InputMouseMove(At(Target, 60, 10));
    if (c.Ctrl) InputKey(VK_CONTROL, true);
    if (c.Escape) InputKey(VK_ESCAPE, true);
    // Ending over Plain, which has no target, makes the drop end as a cancel with no effect.
    TPoint end = c.OverPlain ? At(Plain, 10, 10) : At(Target, 60, 12);
    InputMouseMove(end);
    InputMouseButton(TMouseButtonId::Left, false, end);
    // The keys go up only after the button, so they are still held when the drop is decided.
    if (c.Ctrl) InputKey(VK_CONTROL, false);
    if (c.Escape) InputKey(VK_ESCAPE, false);
    D->Flush();
    EXPECT_EQ(Result, c.Result);
    EXPECT_EQ(Effect, c.Effect);
    ASSERT_FALSE(Log.empty());
    // The inner child and the target itself are one target: one enter.
    EXPECT_EQ(Log.front(), "enter");
    EXPECT_EQ(Log.back(), c.Log.back());
    // The path passes over Inner and then over Target, yet only one enter is logged.
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "enter"), 1);
    ASSERT_FALSE(DropSource->Feedback.empty());
    EXPECT_EQ(DropSource->Feedback.front(), DROPEFFECT_NONE);   // the source itself takes nothing
    EXPECT_FALSE(DragRunning());
    // Revoking here frees Target so that the next case can register on it.
    EXPECT_EQ(RevokeDragDrop(Target), S_OK);
  }
}

TEST_F(DragDropTest, InputOtherThanTheMouseWaitsForTheDragToEnd) {
  TComPtr<TRecordingTarget> t = new TRecordingTarget(Log);
  ASSERT_EQ(RegisterDragDrop(Target, t.Get()), S_OK);
  // A second registration on the same window is refused.
  EXPECT_EQ(RegisterDragDrop(Target, t.Get()), DRAGDROP_E_ALREADYREGISTERED);
  TPoint start = At(Source, 20, 10);
  InputMouseMove(start);
  InputMouseButton(TMouseButtonId::Left, true, start);
  InputMouseMove(At(Target, 50, 10));
  InputCloseRequest(Top);   // kept for after the drop
  InputMouseButton(TMouseButtonId::Left, false, At(Target, 50, 10));
  D->Flush();
  EXPECT_EQ(Result, DRAGDROP_S_DROP);
  EXPECT_EQ(Log.back(), "drop:hallo");
  EXPECT_FALSE(IsWindow(Top));   // the close request came after the drag
}

TEST_F(DragDropTest, ADragThatCanNeverEndIsGivenUp) {
  TComPtr<TRecordingTarget> t = new TRecordingTarget(Log);
  ASSERT_EQ(RegisterDragDrop(Target, t.Get()), S_OK);
  // The button is never released, yet after the flush the drag is over and counted as cancelled.
  Drag({At(Target, 50, 10)}, false);
  EXPECT_EQ(Result, DRAGDROP_S_CANCEL);
  EXPECT_EQ(Effect, DROPEFFECT_NONE);
  EXPECT_EQ(Log.back(), "leave");
}

TEST_F(DragDropTest, TargetsOfDestroyedWindowsAreLetGo) {
  std::vector<std::string> log;
  TComPtr<TRecordingTarget> t = new TRecordingTarget(log);
  ASSERT_EQ(RegisterDragDrop(Inner, t.Get()), S_OK);
  // There are two references: the test's pointer and the registration.
  EXPECT_EQ(t->RefCount(), 2u);
  DestroyWindow(Inner);
  // Target itself was never registered, and Inner's registration went away with Inner.
  EXPECT_EQ(DropTargetAt(Target), nullptr);
  HWND again = CreateWindowEx(0, "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, Target, {});
  TComPtr<TRecordingTarget> t2 = new TRecordingTarget(log);
  EXPECT_EQ(RegisterDragDrop(again, t2.Get()), S_OK);
  // Registering the new window leaves the old target with only the test's reference, so destroying
  // Inner released its registration.
  EXPECT_EQ(t->RefCount(), 1u);
  EXPECT_EQ(RegisterDragDrop(nullptr, t2.Get()), DRAGDROP_E_INVALIDHWND);
  EXPECT_EQ(RevokeDragDrop(Plain), DRAGDROP_E_NOTREGISTERED);
}

TEST(DroppedData, ReadersStayWithinTheBlock) {
  // Text without its zero ends at the block's end.
  HGLOBAL h = GlobalFromBytes("abc");
  EXPECT_EQ(GlobalText(h), "abc");
  GlobalFree(h);
  h = GlobalFromBytes(std::string("ab\0cd", 5));
  EXPECT_EQ(GlobalText(h), "ab");
  GlobalFree(h);
  // As two-byte units the bytes give 'a' and 'b'; the lone trailing 'c' is half a unit and is
  // dropped.
  h = GlobalFromBytes(std::string("a\0b\0c", 5));   // odd size, no zero unit
  EXPECT_EQ(GlobalWideText(h), u"ab");
  GlobalFree(h);
  EXPECT_EQ(GlobalText(nullptr), "");

  std::vector<AnsiString> files;
  for (bool wide : {true, false}) {
    // The same names, including a byte above 0x7F, must read back unchanged in both the wide and
    // the narrow form.
    h = MakeDropFiles({"/tmp/a.txt", "/tmp/b\xE9.txt"}, wide);
    ASSERT_TRUE(ReadDropFiles(h, files));
    EXPECT_EQ(files, (std::vector<AnsiString>{"/tmp/a.txt", "/tmp/b\xE9.txt"}));
    GlobalFree(h);
  }
  // An offset past the block, into the header, or a block shorter than the
  // header: no names.
  std::string bad(20, '\0');
  bad[0] = 100;
  h = GlobalFromBytes(bad + "x");
  EXPECT_FALSE(ReadDropFiles(h, files));
  GlobalFree(h);
  bad[0] = 4;
  h = GlobalFromBytes(bad + "x");
  EXPECT_FALSE(ReadDropFiles(h, files));
  GlobalFree(h);
  h = GlobalFromBytes("abc");
  EXPECT_FALSE(ReadDropFiles(h, files));
  GlobalFree(h);
  // A last name without its zero is cut at the block's end.
  bad[0] = 20;
  // An offset of 20 points just past the header: "one" ends at its zero, and "tw" ends at the
  // block's end.
  h = GlobalFromBytes(bad + "one" + '\0' + "tw");
  ASSERT_TRUE(ReadDropFiles(h, files));
  EXPECT_EQ(files, (std::vector<AnsiString>{"one", "tw"}));
  GlobalFree(h);
  // With byte 16 set, the reader takes the names as two-byte units. "o\0n\0e" then gives "on", and
  // the trailing 'e' is half a unit.
  bad[16] = 1;
  h = GlobalFromBytes(bad + std::string("o\0n\0e", 5));   // a half unit at the end
  ASSERT_TRUE(ReadDropFiles(h, files));
  EXPECT_EQ(files, (std::vector<AnsiString>{"on"}));
  GlobalFree(h);
}

TEST(DroppedData, MemoryObjectsEnumerateAndHandOutCopies) {
  TComPtr<TMemoryDataObject> d = new TMemoryDataObject;
  d->Put(CF_TEXT, std::string("x") + '\0');
  HGLOBAL drop = MakeDropFiles({"/a"});
  d->Put(CF_HDROP, GlobalBytes(drop));
  GlobalFree(drop);
  UINT cells = RegisterClipboardFormat("TZidAdorezErav Cells");
  d->Put(cells, "c");
  // Formats are listed in the order they were put.
  EXPECT_EQ(OfferedFormats(d.Get()), (std::vector<UINT>{CF_TEXT, CF_HDROP, cells}));
  std::string b;
  EXPECT_TRUE(FetchFormat(d.Get(), cells, b));
  EXPECT_EQ(b, "c");
  // A format that was never put cannot be fetched.
  EXPECT_FALSE(FetchFormat(d.Get(), CF_UNICODETEXT, b));
  IEnumFORMATETC* raw = nullptr;
  EXPECT_EQ(d->EnumFormatEtc(DATADIR_SET, &raw), E_NOTIMPL);
  ASSERT_EQ(d->EnumFormatEtc(DATADIR_GET, &raw), S_OK);
  auto e = TComPtr<IEnumFORMATETC>::Adopt(raw);
  FORMATETC f[4];
  ULONG got = 0;
  // Asking for four of three formats hands out the three and answers S_FALSE. Skipping past the
  // end likewise answers S_FALSE.
  EXPECT_EQ(e->Next(4, f, &got), S_FALSE);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Skip(3), S_OK);
  EXPECT_EQ(e->Skip(1), S_FALSE);
}

}  // namespace
