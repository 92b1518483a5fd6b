// Drags on the headless display with real mouse and key input: the typed
// edit as source and as target, within one edit, between two edits, onto a
// read-only and a numeric edit, and from another source offering several
// lines or a file list. Each drag is checked for the texts, the selections
// and the effect the target reported.
#include <gtest/gtest.h>

#include "controls/edit/loredit.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace edit;

namespace {

// Stands in front of an edit's registered target and notes the effect of
// each drop it passes on.
class TEffectProbe : public TInterfacedObject, public IDropTarget {
public:
  // Every call is handed on unchanged to the edit's own target, so the edit behaves as before;
  // only Drop is also recorded.
  explicit TEffectProbe(IDropTarget* inner) : FInner(inner) {}
  HRESULT DragEnter(IDataObject* d, DWORD k, TPoint p, DWORD* e) override { return FInner->DragEnter(d, k, p, e); }
  HRESULT DragOver(DWORD k, TPoint p, DWORD* e) override { return FInner->DragOver(k, p, e); }
  HRESULT DragLeave() override { return FInner->DragLeave(); }
  HRESULT Drop(IDataObject* d, DWORD k, TPoint p, DWORD* e) override {
    HRESULT r = FInner->Drop(d, k, p, e);
    // The effect is read after the inner Drop has written it, so it is what the edit itself
    // reported for this drop.
    Effect = *e;
    ++Drops;
    return r;
  }
  // Keeps 0xFFFF until a Drop passes through; one test resets it to DROPEFFECT_NONE itself because
  // a refused drag never reaches Drop.
  DWORD Effect = 0xFFFF;
  int Drops = 0;
private:
  TComPtr<IDropTarget> FInner;
};

// Two typed edits, A above B, each both drag source and drop target, with a probe in front of each
// edit's registered target.
class EditDragTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    A = MakeEdit(10, 10);
    B = MakeEdit(10, 60);
    ShowForm();
    // The probes are put in after ShowForm, since each one replaces the target registered on the
    // edit's window handle.
    ProbeA = Probe(A);
    ProbeB = Probe(B);
  }
  TLorEdit* MakeEdit(int x, int y) {
    auto* e = Add<TLorEdit>(x, y, 300, 24);
    e->OleDropSource = true;
    e->SetOleDropTarget(true);
    return e;
  }
  TComPtr<TEffectProbe> Probe(TLorEdit* e) {
    IDropTarget* inner = DropTargetAt(e->Handle());
    EXPECT_NE(inner, nullptr);
    TComPtr<TEffectProbe> p = new TEffectProbe(inner);
    // keep holds a reference of its own across RevokeDragDrop, which gives up the registration's
    // reference to the edit's target.
    TComPtr<IDropTarget> keep = inner;
    RevokeDragDrop(e->Handle());
    // From here on the window's registered target is the probe, which passes everything on to the
    // edit's target it wraps.
    RegisterDragDrop(e->Handle(), p.Get());
    return p;
  }
  // Aims 1 pixel right of and 4 pixels below the character's top-left corner, in screen
  // coordinates, so a press or a drop falls inside that character.
  static TPoint CharPoint(TLorEdit* e, int index) {
    TPoint p = e->PosFromChar(index);
    return e->ClientToScreen(Point(p.X + 1, p.Y + 4));
  }
  // Selects [start, start + len) of from, presses inside the selection and
  // lets go before character `at` of to.
  void Drag(TLorEdit* from, int start, int len, TLorEdit* to, int at, bool ctrl = false) {
    from->SetFocus();
    Flush();
    from->SetSelStart(start);
    from->SetSelLength(len);
    D->Advance(1000);
    // Presses on the middle character of the selection: selecting 0 to 3 presses on character 1.
    TPoint press = CharPoint(from, start + len / 2);
    InputMouseMove(press);
    InputMouseButton(TMouseButtonId::Left, true, press);
    // A 2-pixel move with the button held starts the drag from the pressed selection.
    InputMouseMove(Point(press.X + 2, press.Y));
    // Ctrl goes down only after the drag has started, so the target sees it while the mouse moves
    // over it and reports a copy.
    if (ctrl) InputKey(VK_CONTROL, true);
    TPoint drop = CharPoint(to, at);
    // Moves near the drop point first and then onto it, so the target gets a DragOver at the exact
    // point before the release.
    InputMouseMove(Point(drop.X + 5, drop.Y + 1));
    InputMouseMove(drop);
    InputMouseButton(TMouseButtonId::Left, false, drop);
    if (ctrl) InputKey(VK_CONTROL, false);
    Flush();
  }
  // A drag from a window of another kind offering the given data.
  DWORD DragFrom(TComPtr<TMemoryDataObject> data, TLorEdit* to, int at) {
    // The window captures the mouse on a press and, on the first move with the button held while
    // no drag is running, runs DoDragDrop with the given data, offering copy or move; the source's
    // final effect lands in SourceEffect.
    HWND src = CreateWindowEx(0, "", WS_CHILD | WS_VISIBLE, 10, 110, 100, 24, Form->Handle(),
                              [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                                if (m == WM_LBUTTONDOWN) SetCapture(w);
                                if (m == WM_MOUSEMOVE && (wp & MK_LBUTTON) && !DragRunning()) {
                                  TComPtr<TAEDropSource> s = new TAEDropSource;
                                  DoDragDrop(data.Get(), s.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &SourceEffect);
                                  return 0;
                                }
                                return DefWindowProc(w, m, wp, lp);
                              });
    D->Advance(1000);
    TPoint p = Point(20, 10);
    ClientToScreen(src, &p);
    InputMouseMove(p);
    InputMouseButton(TMouseButtonId::Left, true, p);
    InputMouseMove(Point(p.X + 3, p.Y));
    TPoint drop = CharPoint(to, at);
    InputMouseMove(drop);
    InputMouseButton(TMouseButtonId::Left, false, drop);
    Flush();
    // The source window lives only for this one drag.
    DestroyWindow(src);
    return SourceEffect;
  }
  TLorEdit *A = nullptr, *B = nullptr;
  TComPtr<TEffectProbe> ProbeA, ProbeB;
  DWORD SourceEffect = 0xFFFF;
};

// Equality and printing let EXPECT_EQ compare and show a selection as (start,length).
struct TSel {
  int Start, Len;
  bool operator==(const TSel&) const = default;
};
TSel Sel(TLorEdit* e) { return TSel{e->SelStart(), e->SelLength()}; }
std::ostream& operator<<(std::ostream& o, const TSel& s) { return o << "(" << s.Start << "," << s.Len << ")"; }

// "abc" is removed and put in before "g" (index 7): " defgh" has "g" at 4, inserting there gives "
// defabcgh", and the caret stays after the inserted text at 7.
TEST_F(EditDragTest, MoveWithinAnEditLandsWhereTheMouseIs) {
  A->SetText("abc defgh");
  Drag(A, 0, 3, A, 7);
  EXPECT_EQ(A->GetText(), " defabcgh");
  EXPECT_EQ(Sel(A), (TSel{7, 0}));
  EXPECT_EQ(ProbeA->Effect, DROPEFFECT_MOVE);
}

// With Ctrl the source keeps its text: "abc" goes in at 7, giving "abc defabcgh" with the caret at
// 7 + 3 = 10.
TEST_F(EditDragTest, CopyWithinAnEditWithCtrl) {
  A->SetText("abc defgh");
  Drag(A, 0, 3, A, 7, true);
  EXPECT_EQ(A->GetText(), "abc defabcgh");
  EXPECT_EQ(Sel(A), (TSel{10, 0}));
  EXPECT_EQ(ProbeA->Effect, DROPEFFECT_COPY);
}

TEST_F(EditDragTest, DroppingOntoItsOwnSelectionChangesNothing) {
  A->SetText("abc defgh");
  // Character 2 lies inside the dragged range [0, 5), so the drop is refused and the text stays as
  // it was.
  Drag(A, 0, 5, A, 2);
  EXPECT_EQ(A->GetText(), "abc defgh");
  EXPECT_EQ(ProbeA->Effect, DROPEFFECT_NONE);
}

TEST_F(EditDragTest, BetweenTwoEdits) {
  A->SetText("alpha");
  B->SetText("beta");
  Drag(A, 0, 5, B, 4);
  EXPECT_EQ(A->GetText(), "");
  EXPECT_EQ(B->GetText(), "betaalpha");
  EXPECT_EQ(Sel(B), (TSel{9, 0}));
  EXPECT_EQ(ProbeB->Effect, DROPEFFECT_MOVE);

  A->SetText("alpha");
  B->SetText("beta");
  // Copying "lph" (1 to 4) to B's start gives "lphbeta" with the caret at 3, while A keeps both
  // its text and its selection.
  Drag(A, 1, 3, B, 0, true);
  EXPECT_EQ(A->GetText(), "alpha");
  EXPECT_EQ(Sel(A), (TSel{1, 3}));
  EXPECT_EQ(B->GetText(), "lphbeta");
  EXPECT_EQ(Sel(B), (TSel{3, 0}));
  EXPECT_EQ(ProbeB->Effect, DROPEFFECT_COPY);
}

TEST_F(EditDragTest, AnEditWhoseWindowWasMadeAgainStillTakesDrops) {
  B->SetEditAlign(eaRight);   // a window style: the window is made again
  // The window made again has a registration of its own, so the probe is put in anew; the drop
  // reaching it shows the new window was registered as a target.
  ProbeB = Probe(B);
  A->SetText("alpha");
  B->SetText("beta");
  Drag(A, 0, 5, B, 4, true);
  EXPECT_EQ(B->GetText(), "betaalpha");
  EXPECT_EQ(ProbeB->Effect, DROPEFFECT_COPY);
}

TEST_F(EditDragTest, ARefusedOrPartialDropLeavesTheSourceItsText) {
  struct TCase {
    const char* Name;
    bool ReadOnly;
    TLorEditType Type;
    const char* Dragged;
    const char* TargetAfter;
    DWORD Effect;
  } cases[] = {
      {"read-only", true, etString, "alpha", "5", DROPEFFECT_NONE},
      {"numeric, letters only", false, etNumeric, "abc", "5", DROPEFFECT_NONE},
      {"numeric, letters and digits", false, etNumeric, "ab12", "512", DROPEFFECT_COPY},
      {"numeric, digits", false, etNumeric, "12", "512", DROPEFFECT_MOVE},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    B->SetReadOnly(false);
    B->SetEditType(c.Type);
    B->SetText("5");
    B->SetReadOnly(c.ReadOnly);
    A->SetText(c.Dragged);
    // Without this reset a case whose drag is refused would still show the previous case's effect.
    ProbeB->Effect = DROPEFFECT_NONE;   // a read-only edit refuses while dragged: no drop at all
    // Drops after B's "5"; in the mixed case only the digits "12" go in, giving "512", and the
    // copy effect leaves A its "ab12".
    Drag(A, 0, static_cast<int>(std::string(c.Dragged).size()), B, 1);
    EXPECT_EQ(B->GetText(), c.TargetAfter);
    EXPECT_EQ(ProbeB->Effect, c.Effect);
    // Only a reported move takes the text from the source.
    EXPECT_EQ(A->GetText(), c.Effect == DROPEFFECT_MOVE ? "" : c.Dragged);
  }
}

TEST_F(EditDragTest, TheLengthLimitPrefixAndSuffixHoldAsForTyping) {
  B->SetPrefix("EUR ");
  B->SetSuffix(" ct");
  B->SetText("12");
  A->SetText("x");
  // The drop point lies over the prefix "EUR ", yet the text goes in at the value's start, and
  // GetText returns the value without prefix or suffix.
  Drag(A, 0, 1, B, 0, true);   // over the prefix: the value's start
  EXPECT_EQ(B->GetText(), "x12");
}

TEST_F(EditDragTest, OtherSourcesOnlyTheFirstLineAndNoFiles) {
  A->SetText("ab");
  TComPtr<TMemoryDataObject> lines = new TMemoryDataObject;
  // The trailing '\0' is carried with the CF_TEXT bytes; only "first", the text before the CRLF,
  // is inserted at 1, giving "afirstb" with the caret at 6.
  lines->Put(CF_TEXT, std::string("first\r\nsecond") + '\0');
  EXPECT_EQ(DragFrom(lines, A, 1), DROPEFFECT_MOVE);
  EXPECT_EQ(A->GetText(), "afirstb");
  EXPECT_EQ(Sel(A), (TSel{6, 0}));

  TComPtr<TMemoryDataObject> lf = new TMemoryDataObject;
  lf->Put(CF_TEXT, std::string("one\ntwo") + '\0');
  // A bare LF ends the first line as well: "one" goes in at 0.
  EXPECT_EQ(DragFrom(lf, A, 0), DROPEFFECT_MOVE);
  EXPECT_EQ(A->GetText(), "oneafirstb");

  TComPtr<TMemoryDataObject> files = new TMemoryDataObject;
  HGLOBAL h = MakeDropFiles({"/tmp/boek.epub"});
  files->Put(CF_HDROP, GlobalBytes(h));
  GlobalFree(h);
  EXPECT_EQ(DragFrom(files, A, 0), DROPEFFECT_NONE);
  EXPECT_EQ(A->GetText(), "oneafirstb");
  // All three drops reached A's probe, the refused file list included.
  EXPECT_EQ(ProbeA->Drops, 3);
}

}  // namespace
