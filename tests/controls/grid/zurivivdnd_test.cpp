// Drag and drop of the grid on a headless form: drags from one grid to
// another through the host's drag loop under real mouse and key input
// (cells as text and as the cell stream, moves and copies, a column), and
// drops of data as another program hands it over (cell streams marked as a
// whole grid, texts and streams whose blocks end early or state too much,
// file lists with a CSV file), checked cell by cell.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "controls/grid/lgrdd.h"
#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

std::string S(int v) { return std::to_string(v); }

class GridDnd : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(20, 20, 900, 300);
    A = MakeGrid(0, "a");
    B = MakeGrid(440, "b");
    A->DragDropSettings()->OleDropSource = true;
    B->DragDropSettings()->SetOleDropTarget(true);
    B->Navigation()->AllowClipboardAlways = true;
    B->Navigation()->AllowClipboardRowGrow = false;
    B->Navigation()->AllowClipboardColGrow = false;
    Form->Show();
    D->Flush();
  }
  void TearDown() override {
    SetRTFAware(false);
    OleUninitialize();
    THeadlessFormTest::TearDown();
  }
  TZidAdorezErav* MakeGrid(int left, const std::string& tag) {
    auto* g = New<TZidAdorezErav>(Form);
    g->SetParent(Form);
    g->SetBounds(left, 0, 420, 240);
    g->SetColCount(5);
    g->SetRowCount(6);
    for (int c = 0; c < 5; ++c) g->SetColWidths(c, 70);
    for (int r = 0; r < 6; ++r) g->SetRowHeights(r, 24);
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 6; ++r) g->SetCells(c, r, tag + S(c) + S(r));
    return g;
  }
  TPoint Screen(TZidAdorezErav* g, int c, int r) {
    const TRect cr = g->CellRect(c, r);
    TPoint p{(cr.Left + cr.Right) / 2, (cr.Top + cr.Bottom) / 2};
    ClientToScreen(g->Handle(), &p);
    return p;
  }
  // Presses on a cell of A, moves in steps to a cell of B and lets go,
  // with Ctrl held over B when asked.
  void Drag(int fromC, int fromR, int toC, int toR, bool ctrl = false, TZidAdorezErav* to = nullptr) {
    D->Advance(2000);
    const TPoint a = Screen(A, fromC, fromR), b = Screen(to ? to : B, toC, toR);
    InputMouseMove(a);
    InputMouseButton(TMouseButtonId::Left, true, a);
    // Past the threshold within the pressed cell first, as a hand does.
    InputMouseMove(TPoint{a.X + 5, a.Y});
    for (int i = 1; i <= 4; ++i) InputMouseMove(TPoint{a.X + (b.X - a.X) * i / 4, a.Y + (b.Y - a.Y) * i / 4});
    if (ctrl) InputKey(VK_CONTROL, true);
    InputMouseMove(b);
    InputMouseButton(TMouseButtonId::Left, false, b);
    if (ctrl) InputKey(VK_CONTROL, false);
    D->Flush();
  }
  // Every cell of a grid, a row per line.
  static std::string Cells(TZidAdorezErav* g) {
    std::string out;
    for (int r = 0; r < g->RowCount(); ++r) {
      for (int c = 0; c < g->ColCount(); ++c) out += (c ? "|" : "") + g->Cells(c, r);
      out += "\n";
    }
    return out;
  }
  // Drops data as another program hands it over, on a cell of B.
  DWORD ForeignDropOn(TMemoryDataObject* data, int c, int r) {
    const TPoint p = Screen(B, c, r);
    ForeignDragOver(data, p, 0, DROPEFFECT_COPY);
    const DWORD e = ForeignDrop(data, p, 0, DROPEFFECT_COPY);
    D->Flush();
    return e;
  }
  UINT Cf(const char* name) { return RegisterClipboardFormat(name); }
  TZidAdorezErav* A = nullptr;
  TZidAdorezErav* B = nullptr;
};

TEST_F(GridDnd, CellsMoveOrCopyToTheOtherGrid) {
  struct TCase {
    const char* Name;
    bool Ctrl, Stream, CopyAlways;
    bool SourceCleared;
    bool TargetTakesPaste = true;
  } cases[] = {
      {"move as text", false, false, false, true},
      {"copy with Ctrl", true, false, false, false},
      {"move as cells", false, true, false, true},
      {"move that copies always", false, true, true, false},
      // Text the target would not paste is refused: the source keeps it.
      {"move as text to a grid taking no paste", false, false, false, false, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 6; ++r) {
        A->SetCells(c, r, "a" + S(c) + S(r));
        B->SetCells(c, r, "b" + S(c) + S(r));
      }
    A->Navigation()->AllowFmtClipboard = k.Stream;
    A->DragDropSettings()->OleCopyAlways = k.CopyAlways;
    A->SetSelection(TGridRect{1, 1, 2, 2});
    B->Navigation()->AllowClipboardAlways = k.TargetTakesPaste;
    std::vector<std::string> events;
    A->OnOleDragStop = [&](TObject*, int e) { events.push_back("stop " + S(e)); };
    B->OnOleDropped = [&](TObject*, TGridRect r) {
      events.push_back("dropped " + S(r.Left) + "," + S(r.Top) + "-" + S(r.Right) + "," + S(r.Bottom));
    };
    Drag(1, 1, 2, 3, k.Ctrl);
    if (!k.TargetTakesPaste) {
      EXPECT_EQ(B->Cells(2, 3), "b23");
      EXPECT_EQ(A->Cells(1, 1), "a11");
      EXPECT_TRUE(events.empty());
      continue;
    }
    EXPECT_EQ(B->Cells(2, 3), "a11");
    EXPECT_EQ(B->Cells(3, 3), "a21");
    EXPECT_EQ(B->Cells(2, 4), "a12");
    EXPECT_EQ(B->Cells(3, 4), "a22");
    EXPECT_EQ(B->Cells(4, 3), "b43");   // beside the block: untouched
    EXPECT_EQ(B->Cells(2, 5), "b25");
    EXPECT_EQ(B->ColCount(), 5);
    EXPECT_EQ(B->RowCount(), 6);
    EXPECT_EQ(A->Cells(1, 1), k.SourceCleared ? "" : "a11");
    EXPECT_EQ(A->Cells(2, 2), k.SourceCleared ? "" : "a22");
    EXPECT_EQ(A->Cells(3, 1), "a31");
    const int effect = k.Ctrl ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    ASSERT_EQ(events.size(), 2u);
    if (!k.Stream) EXPECT_EQ(events[0], "dropped 2,3-3,4");
    EXPECT_EQ(events[1], "stop " + S(effect));
  }
}

TEST_F(GridDnd, AColumnDropsOnlyOnAHeaderAndMovesNothing) {
  A->DragDropSettings()->OleColumnDragDrop = true;
  A->EnhRowColMove = false;   // a header press would move the column within the grid
  A->SetCells(3, 0, "Drie");
  struct TCase {
    const char* Name;
    int ToC, ToR;
    std::vector<std::string> Events;
  } cases[] = {
      {"on a header cell", 2, 0, {"col 2,0 from 3", "stop 2"}},
      {"on a normal cell: refused", 2, 2, {}},
      {"on the fixed column's header: refused", 0, 0, {}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    const std::string before = Cells(B);
    std::vector<std::string> events;
    B->OnOleDropCol = [&](TObject*, int r, int c, int col) {
      events.push_back("col " + S(c) + "," + S(r) + " from " + S(col));
    };
    A->OnOleDragStop = [&](TObject*, int e) { events.push_back("stop " + S(e)); };
    Drag(3, 0, k.ToC, k.ToR);
    EXPECT_EQ(events, k.Events);
    EXPECT_EQ(Cells(B), before);
    EXPECT_EQ(A->Cells(3, 0), "Drie");
  }
}

// What another program drops is placed inside the grid and read within its
// block: a stream marked as a whole grid neither clears nor resizes it, a
// text or stream larger than the room left is cut at the grid's edge, and a
// block that ends early or states more than it holds is read no further.
TEST_F(GridDnd, ForeignDropsStayInsideTheGridAndTheirBlocks) {
  // Ten by ten cells, saved as a whole grid.
  auto* big = New<TZidAdorezErav>(Form);
  big->SetColCount(10);
  big->SetRowCount(10);
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 10; ++r) big->SetCells(c, r, "z" + S(c) + S(r));
  TMemoryStream whole;
  big->SaveToBinStream(whole);
  std::string stream(static_cast<const char*>(whole.Memory()), static_cast<std::size_t>(whole.GetSize()));
  auto withLength = [](const std::string& s, std::uint32_t n) {
    std::string b(4, '\0');
    std::memcpy(b.data(), &n, 4);
    return b + s;
  };
  const std::string text3x3 = "t1\tt2\tt3\r\nt4\tt5\tt6\r\nt7\tt8\tt9";
  struct TCase {
    const char* Name;
    UINT Format;
    std::string Block;
    int C, R;
    std::vector<std::pair<std::string, std::string>> Expect;   // "c,r" and the text
  } cases[] = {
      {"whole-grid stream at the corner", Cf("TZidAdorezErav Cells"), withLength(stream, std::uint32_t(stream.size())), 3,
       4, {{"3,4", "z00"}, {"4,5", "z11"}, {"1,1", "b11"}, {"2,3", "b23"}}},
      {"stream stating more than its block", Cf("TZidAdorezErav Cells"),
       withLength(stream, std::uint32_t(stream.size() + 1)), 1, 1, {{"1,1", "b11"}}},
      {"stream cut short", Cf("TZidAdorezErav Cells"), withLength(stream, std::uint32_t(stream.size())).substr(0, 40),
       1, 1, {{"1,1", "b11"}}},
      {"text past the edge", CF_TEXT, text3x3 + '\0', 3, 4, {{"3,4", "t1"}, {"4,5", "t5"}, {"2,4", "b24"}}},
      {"text without its zero", CF_TEXT, "ohne-null", 2, 2, {{"2,2", "ohne-null"}}},
      {"text ending at a zero inside the block", CF_TEXT, std::string("kurz\0rest", 9), 2, 2, {{"2,2", "kurz"}}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 6; ++r) B->SetCells(c, r, "b" + S(c) + S(r));
    TComPtr<TMemoryDataObject> data = new TMemoryDataObject;
    data->Put(k.Format, k.Block);
    ForeignDropOn(data.Get(), k.C, k.R);
    EXPECT_EQ(B->ColCount(), 5);
    EXPECT_EQ(B->RowCount(), 6);
    for (const auto& [at, text] : k.Expect) {
      const int c = at[0] - '0', r = at[2] - '0';
      EXPECT_EQ(B->Cells(c, r), text) << at;
    }
  }
}

// Which of the formats a drop carries the grid takes, and where text may
// land: cells before text, rich text only while the grid takes it (then
// whole into one cell), a link's text, no text on a header row unless the
// grid has a single row and FixedRowAlways.
TEST_F(GridDnd, DropsTakeTheirFormatAndPlace) {
  TMemoryStream block;
  A->SaveBlockToBinStream(TRect{1, 1, 1, 1}, block);
  const std::string cells = [&] {
    std::string b(4, '\0');
    const auto n = static_cast<std::uint32_t>(block.GetSize());
    std::memcpy(b.data(), &n, 4);
    return b + std::string(static_cast<const char*>(block.Memory()), n);
  }();
  struct TCase {
    const char* Name;
    std::vector<std::pair<const char*, std::string>> Formats;   // format name (or CF_TEXT) and block
    bool Rtf, OneRow;
    int C, R;
    DWORD Effect;
    std::vector<std::pair<std::string, std::string>> Expect;
  } cases[] = {
      {"rich text not taken: its text", {{"CF_TEXT", "p\tq\0"}, {"Rich Text Format", "{\\rtf1 r}\0"}}, false, false, 2, 2,
       DROPEFFECT_COPY, {{"2,2", "p"}, {"3,2", "q"}}},
      {"rich text taken: whole in one cell", {{"CF_TEXT", "p\tq\0"}, {"Rich Text Format", "{\\rtf1 r}\0"}}, true, false, 2,
       2, DROPEFFECT_COPY, {{"2,2", "{\\rtf1 r}"}, {"3,2", "b32"}}},
      {"cells before text", {{"CF_TEXT", "t\0"}, {"TZidAdorezErav Cells", cells}}, false, false, 2, 2, DROPEFFECT_COPY,
       {{"2,2", "a11"}}},
      {"a link", {{"CF_TEXT", "https://example.org/x\0"}, {"UniformResourceLocator", "x"}}, false, false, 3, 3,
       DROPEFFECT_COPY, {{"3,3", "https://example.org/x"}}},
      {"text on a header row: refused", {{"CF_TEXT", "kop\0"}}, false, false, 2, 0, DROPEFFECT_NONE, {{"2,0", ""}}},
      // Taken, and meant for the row below, which a grid that may not grow
      // does not have: the header keeps its text.
      {"text on the one row's header with FixedRowAlways", {{"CF_TEXT", "kop\0"}}, false, true, 2, 0, DROPEFFECT_COPY,
       {{"2,0", ""}}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    B->SetRowCount(6);
    for (int c = 0; c < 5; ++c) B->SetCells(c, 0, "");
    for (int c = 1; c < 5; ++c)
      for (int r = 1; r < 6; ++r) B->SetCells(c, r, "b" + S(c) + S(r));
    B->DragDropSettings()->SetOleDropRTF(k.Rtf);
    B->FixedRowAlways = k.OneRow;
    if (k.OneRow) B->SetRowCount(1);
    TComPtr<TMemoryDataObject> data = new TMemoryDataObject;
    for (const auto& [name, bytes] : k.Formats)
      data->Put(std::string(name) == "CF_TEXT" ? CF_TEXT : Cf(name), bytes);
    EXPECT_EQ(ForeignDropOn(data.Get(), k.C, k.R), k.Effect);
    for (const auto& [at, text] : k.Expect) {
      const int c = at[0] - '0', r = at[2] - '0';
      EXPECT_EQ(B->Cells(c, r), text) << at;
    }
  }
  B->FixedRowAlways = false;
}

TEST_F(GridDnd, ADroppedCsvFileLoadsAndOtherListsOnlyAnnounce) {
  const std::string dir = ::testing::TempDir();
  const std::string csv = dir + "dnd_drop.csv", upper = dir + "DND_DROP2.CSV", txt = dir + "dnd_drop.txt";
  for (const std::string& f : {csv, upper, txt}) std::ofstream(f) << "x1,x2\ny1,y2\n";
  struct TCase {
    const char* Name;
    std::vector<AnsiString> Files;
    bool Refuse;
    bool Loaded;
  } cases[] = {
      {"lower-case .csv", {csv}, false, true},
      {"upper-case .CSV", {upper}, false, true},
      {"refused by the handler", {csv}, true, false},
      {"another kind of file", {txt}, false, false},
      {"two files", {csv, upper}, false, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    B->SetCells(0, 0, "");
    B->SetCells(1, 0, "");
    std::vector<std::string> announced;
    B->OnOleDropFile = [&](TObject*, int, int, const AnsiString& name, bool& allow) {
      announced.push_back(name);
      allow = !k.Refuse;
    };
    TComPtr<TMemoryDataObject> data = new TMemoryDataObject;
    HGLOBAL h = MakeDropFiles(k.Files);
    data->Put(CF_HDROP, GlobalBytes(h));
    GlobalFree(h);
    ForeignDropOn(data.Get(), 2, 2);
    EXPECT_EQ(B->Cells(0, 0) == "x1" && B->Cells(1, 1) == "y2", k.Loaded) << Cells(B);
    EXPECT_EQ(announced.size(), k.Files.size() == 1 ? 1u : 0u);
  }
  for (const std::string& f : {csv, upper, txt}) std::remove(f.c_str());
}

// The module's own rules: the effect a shift state gives, the formats our
// data object lists and answers for, and a refused drag counted cancelled.
TEST_F(GridDnd, TheDataObjectListsAndAnswersItsFormats) {
  EXPECT_EQ(StandardEffect(ssCtrl, DROPEFFECT_MOVE | DROPEFFECT_COPY), int(DROPEFFECT_COPY));
  EXPECT_EQ(StandardEffect(0, DROPEFFECT_MOVE | DROPEFFECT_COPY), int(DROPEFFECT_MOVE));
  EXPECT_EQ(StandardEffect(0, DROPEFFECT_COPY), int(DROPEFFECT_COPY));
  { TEnumFormats registersTheIds(nullptr); }
  TMemoryStream cells;
  cells.Write("abc", 3);
  struct TCase {
    const char* Name;
    AnsiString Text;
    int Col;
    TMemoryStream* Stream;
    std::vector<UINT> Listed;
    std::vector<UINT> Given;
  } cases[] = {
      {"text", "t", -1, nullptr, {CF_TEXT, CF_UNICODETEXT, CF_LGRRTF}, {CF_TEXT, CF_UNICODETEXT}},
      {"text and cells", "t", -1, &cells, {CF_TEXT, CF_UNICODETEXT, CF_LGRRTF, CF_LGRCELLS},
       {CF_TEXT, CF_UNICODETEXT, CF_LGRCELLS}},
      {"a column", "", 3, nullptr, {CF_TEXT, CF_UNICODETEXT, CF_LGRRTF, CF_LGRCOLUMN}, {CF_LGRCOLUMN}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TComPtr<TSourceDataObject> o = new TSourceDataObject(k.Text, "{\\rtf1 x}", k.Col, k.Stream);
    EXPECT_EQ(OfferedFormats(o.Get()), k.Listed);
    std::vector<UINT> given;
    for (UINT f : k.Listed) {
      FORMATETC fe;
      fe.cfFormat = f;
      if (o->QueryGetData(&fe) == S_OK) given.push_back(f);
    }
    EXPECT_EQ(given, k.Given);
    FORMATETC wrongMedium;
    wrongMedium.cfFormat = k.Given.front();
    wrongMedium.tymed = TYMED_HGLOBAL | TYMED_ISTREAM;
    EXPECT_EQ(o->QueryGetData(&wrongMedium), DV_E_FORMATETC);
  }
  TComPtr<TSourceDataObject> o = new TSourceDataObject("t", "", -1, &cells);
  std::string bytes;
  ASSERT_TRUE(FetchFormat(o.Get(), CF_LGRCELLS, bytes));
  EXPECT_EQ(bytes, std::string("\3\0\0\0abc", 7));
  ASSERT_TRUE(FetchFormat(o.Get(), CF_UNICODETEXT, bytes));
  EXPECT_EQ(bytes, std::string("t\0\0\0", 4));
}

}  // namespace

namespace {

// The popup windows a grid shows while something is dragged over it or
// from it, found among the grid's own components.
template <class T>
std::vector<T*> OwnedOf(TComponent* g) {
  std::vector<T*> out;
  for (int i = 0; i < g->ComponentCount(); ++i)
    if (auto* t = dynamic_cast<T*>(g->Components(i))) out.push_back(t);
  return out;
}

TArrowWindow* Arrow(TComponent* g, TArrowDirection d) {
  for (TArrowWindow* a : OwnedOf<TArrowWindow>(g))
    if (a->Direction() == d) return a;
  return nullptr;
}

bool Shown(TWinControl* w) { return w && w->Visible() && w->HandleAllocated() && IsWindowVisible(w->Handle()); }

// What a window shows, sampled every few pixels.
std::vector<DWORD> Picture(THeadlessDisplay& d, TWinControl* w) {
  std::vector<DWORD> out;
  for (int y = 0; y < w->Height(); y += 3)
    for (int x = 0; x < w->Width(); x += 3) out.push_back(d.Pixel(w->Handle(), x, y));
  return out;
}

}  // namespace

// While data is over the grid, arrows mark where it would land: left of the
// cell for text (of the row's first normal column for whole rows), above and
// below the header for a column; a place that takes nothing shows none.
// Leaving or dropping takes them away, and the grid's picture is as before.
TEST_F(GridDnd, ArrowsMarkWhereADropWouldLandAndLeaveNoTrace) {
  struct TCase {
    const char* Name;
    bool Column, EntireRows;
    int C, R;
    // Each arrow shown: its top left corner from a corner of a cell.
    struct TShow {
      TArrowDirection Dir;
      int C, R;
      bool Bottom;
      int DX, DY;
    };
    std::vector<TShow> Shows;
  } cases[] = {
      {"text over a cell", false, false, 3, 2, {{arrLeft, 3, 2, false, -10, 0}}},
      {"whole rows: the row's first normal column", false, true, 3, 4, {{arrLeft, 1, 4, false, -10, 0}}},
      {"text over a header: no place", false, false, 2, 0, {}},
      {"a column over a header", true, false, 2, 0, {{arrDown, 2, 0, false, 0, -8}, {arrUp, 2, 0, true, 0, 0}}},
      {"a column over a normal cell: no place", true, false, 2, 3, {}},
  };
  D->Flush();
  const TGridRect selection = B->Selection();
  const std::vector<DWORD> before = Picture(*D, B);
  for (const TCase& k : cases) {
    for (bool drop : {false, true}) {
      SCOPED_TRACE(std::string(k.Name) + (drop ? ", dropped" : ", left"));
      B->SetOptions(k.EntireRows ? B->Options() | goRowSelect : B->Options() & ~goRowSelect);
      B->DragDropSettings()->OleEntireRows = k.EntireRows;
      TComPtr<TMemoryDataObject> data = new TMemoryDataObject;
      std::string col(4, '\0');
      col[0] = 3;
      if (k.Column) data->Put(Cf("Grid Column"), col);
      else data->Put(CF_TEXT, std::string("x\0", 2));
      // Entering, then moving: the markers follow the moves.
      const TPoint p = Screen(B, k.C, k.R);
      ForeignDragOver(data.Get(), TPoint{p.X - 1, p.Y}, 0, DROPEFFECT_COPY);
      ForeignDragOver(data.Get(), p, 0, DROPEFFECT_COPY);
      D->Flush();
      for (TArrowDirection d : {arrUp, arrDown, arrLeft, arrRight}) {
        auto it = std::find_if(k.Shows.begin(), k.Shows.end(), [&](const auto& s) { return s.Dir == d; });
        TArrowWindow* a = Arrow(B, d);
        ASSERT_EQ(Shown(a), it != k.Shows.end()) << "arrow " << int(d);
        if (it == k.Shows.end()) continue;
        const TRect cell = B->CellRect(it->C, it->R);
        TPoint at{cell.Left + it->DX, (it->Bottom ? cell.Bottom : cell.Top) + it->DY};
        ClientToScreen(B->Handle(), &at);
        TRect wr{};
        GetWindowRect(a->Handle(), &wr);
        EXPECT_EQ(TPoint(wr.Left, wr.Top), at) << "arrow " << int(d);
        // The arrow's middle is its colour.
        EXPECT_EQ(D->Pixel(a->Handle(), 4, 5), DWORD(0x00FF00)) << "arrow " << int(d);
      }
      if (drop) ForeignDrop(data.Get(), p, 0, DROPEFFECT_COPY);
      else ForeignDragLeave();
      D->Flush();
      for (TArrowWindow* a : OwnedOf<TArrowWindow>(B)) EXPECT_FALSE(Shown(a)) << int(a->Direction());
      // What the drop itself changed is put back; nothing else may differ.
      for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 6; ++r) B->SetCells(c, r, c && r ? "b" + S(c) + S(r) : "");
      B->SetOptions(B->Options() & ~goRowSelect);
      B->SetSelection(selection);
      D->Flush();
      EXPECT_EQ(Picture(*D, B), before);
    }
  }
}

// The arrows take the grid's arrow colour, whether set before they are
// first shown or while they show.
TEST_F(GridDnd, ArrowsShowTheArrowColour) {
  D->Flush();
  B->SetArrowColor(0x0000FF);
  TComPtr<TMemoryDataObject> data = new TMemoryDataObject;
  data->Put(CF_TEXT, std::string("x\0", 2));
  const TPoint p = Screen(B, 3, 2);
  ForeignDragOver(data.Get(), TPoint{p.X - 1, p.Y}, 0, DROPEFFECT_COPY);
  ForeignDragOver(data.Get(), p, 0, DROPEFFECT_COPY);
  D->Flush();
  TArrowWindow* a = Arrow(B, arrLeft);
  ASSERT_TRUE(Shown(a));
  EXPECT_EQ(D->Pixel(a->Handle(), 4, 5), DWORD(0x0000FF));
  B->SetArrowColor(0xFF0000);
  D->Flush();
  EXPECT_EQ(D->Pixel(a->Handle(), 4, 5), DWORD(0xFF0000));
  EXPECT_EQ(B->GetArrowColor(), host::TColor(0xFF0000));
  ForeignDragLeave();
  D->Flush();
}

// A header dragged as a column floats with the mouse, its lower left
// corner at the cursor, showing the header's text at the column's size,
// and is gone when the drag ends, dropped or refused.
TEST_F(GridDnd, ADraggedColumnsHeaderFollowsTheMouse) {
  A->DragDropSettings()->OleColumnDragDrop = true;
  A->EnhRowColMove = false;
  A->SetCells(3, 0, "Drie");
  A->SetColWidths(3, 90);
  for (const TPoint to : {TPoint{2, 0}, TPoint{2, 2}}) {
    SCOPED_TRACE(to.Y == 0 ? "dropped on a header" : "refused");
    int seen = 0;
    B->OnOleDragOver = [&](TObject*, int, int, bool&) {
      ++seen;
      auto buttons = OwnedOf<TPopupButton>(A);
      ASSERT_EQ(buttons.size(), 1u);
      TPopupButton* b = buttons[0];
      ASSERT_TRUE(Shown(b));
      EXPECT_EQ(b->Caption, "Drie");
      TPoint cur{};
      GetCursorPos(&cur);
      TRect wr{};
      GetWindowRect(b->Handle(), &wr);
      EXPECT_EQ(wr, TRect(cur.X, cur.Y - 24, cur.X + 90, cur.Y));
    };
    Drag(3, 0, to.X, to.Y);
    B->OnOleDragOver = nullptr;
    EXPECT_GT(seen, 0);
    for (TPopupButton* b : OwnedOf<TPopupButton>(A)) EXPECT_FALSE(Shown(b));
    for (TComponent* g : {static_cast<TComponent*>(A), static_cast<TComponent*>(B)})
      for (TArrowWindow* a : OwnedOf<TArrowWindow>(g)) EXPECT_FALSE(Shown(a));
  }
}

// The accept flags reach a drop target that is already registered: text,
// a file list or a link the grid no longer takes is refused at once.
TEST_F(GridDnd, AcceptFlagsReachTheRegisteredTarget) {
  // A file the grid only announces: the drop changes no cell.
  const std::string csv = ::testing::TempDir() + "dnd_accept.txt";
  std::ofstream(csv) << "x1,x2\n";
  HGLOBAL h = MakeDropFiles({csv});
  const std::string files = GlobalBytes(h);
  GlobalFree(h);
  struct TCase {
    const char* Name;
    void (TDragDropSettings::*Set)(bool);
    UINT Format;
    std::string Block;
    const char* Extra;
  } cases[] = {
      {"text", &TDragDropSettings::SetOleAcceptText, CF_TEXT, std::string("neu\0", 4), nullptr},
      {"files", &TDragDropSettings::SetOleAcceptFiles, CF_HDROP, files, nullptr},
      {"a link", &TDragDropSettings::SetOleAcceptURLs, 0, std::string("https://example.org/\0", 21),
       "UniformResourceLocator"},
  };
  for (const TCase& k : cases) {
    for (bool accept : {false, true}) {
      SCOPED_TRACE(std::string(k.Name) + (accept ? " taken" : " refused"));
      (B->DragDropSettings()->*k.Set)(accept);
      TComPtr<TMemoryDataObject> data = new TMemoryDataObject;
      if (k.Extra) {
        data->Put(Cf(k.Extra), "x");
        // Without the text taken, only the link can make the drop welcome.
        B->DragDropSettings()->SetOleAcceptText(false);
      }
      data->Put(k.Format ? k.Format : CF_TEXT, k.Block);
      EXPECT_EQ(ForeignDropOn(data.Get(), 2, 2), accept ? DWORD(DROPEFFECT_COPY) : DWORD(DROPEFFECT_NONE));
      (B->DragDropSettings()->*k.Set)(true);
      B->DragDropSettings()->SetOleAcceptText(true);
    }
  }
  std::remove(csv.c_str());
}


// Rows moved within one grid that takes them away after the drop: the rows
// dragged are the rows removed, whether the drop inserted rows above them
// (they moved down) or wrote over rows (they stayed), and whether they were
// chosen one by one or as a block.
TEST_F(GridDnd, RowsMovedWithinTheGridLeaveFromWhereTheyWere) {
  struct TCase {
    const char* Name;
    bool Disjunct, Insert;
    std::string After;   // the first column's texts, from row 1
  } cases[] = {
      {"block, inserted above", false, true, "r1 r4 r5 r2 r3 r6 r7"},
      {"chosen rows, inserted above", true, true, "r1 r4 r5 r2 r3 r6 r7"},
      {"block, written over", false, false, "r1 r4 r5 r6 r7"},
      {"chosen rows, written over", true, false, "r1 r4 r5 r6 r7"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    A->SetRowCount(8);
    for (int r = 1; r < 8; ++r) {
      A->SetRowHeights(r, 24);
      for (int c = 1; c < 5; ++c) A->SetCells(c, r, c == 1 ? "r" + S(r) : "");
    }
    A->SetOptions(A->Options() | goRowSelect);
    A->MouseActions()->SetDisjunctRowSelect(k.Disjunct);
    A->Navigation()->AllowClipboardAlways = true;
    A->Navigation()->AllowClipboardRowGrow = false;
    A->DragDropSettings()->SetOleDropTarget(true);
    A->DragDropSettings()->OleRemoveRows = true;
    A->DragDropSettings()->OleInsertRows = k.Insert;
    A->SetSelection(TGridRect{1, 4, 4, 5});
    if (k.Disjunct) {
      A->ClearRowSelect();
      A->SetRowSelect(4, true);
      A->SetRowSelect(5, true);
    }
    Drag(2, 4, 2, 2, false, A);
    std::string after;
    for (int r = 1; r < A->RowCount(); ++r) after += (r > 1 ? " " : "") + A->Cells(1, r);
    EXPECT_EQ(after, k.After);
  }
}

// Another program's drag may still be over a grid when the grid goes; its
// leaving later reaches a target that no longer has a grid, quietly.
TEST_F(GridDnd, ADragOverAGridThatWentLeavesQuietly) {
  TComPtr<TMemoryDataObject> data = new TMemoryDataObject;
  data->Put(CF_TEXT, std::string("x\0", 2));
  const TPoint p = Screen(B, 2, 2);
  ForeignDragOver(data.Get(), p, 0, DROPEFFECT_COPY);
  ForeignDragOver(data.Get(), TPoint{p.X + 1, p.Y}, 0, DROPEFFECT_COPY);
  Free(B);
  B = nullptr;
  ForeignDragLeave();
  D->Flush();
}
