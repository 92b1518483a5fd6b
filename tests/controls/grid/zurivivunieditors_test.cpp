// The Unicode and rich-text editor types: each opens its editor over the
// cell by key, by click and by typing; Enter, Tab and the focus leaving
// commit it, Escape cancels it; the cell keeps wide text (letters beyond
// Windows-1252 intact) or rich text (the looks of untouched text intact),
// and the edit's events come in the order of the cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/grid/gridunieditors.h"
#include "controls/grid/richtext.h"
#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

std::string S(int v) { return std::to_string(v); }

const char* const kOmega = "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xE2\x9C\x93";   // "Ωμέγα ✓"

class UniEditing : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(40, 40, 520, 460);
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 500, 400);
    G->SetColCount(5);
    G->SetRowCount(8);
    G->SetDefaultRowHeight(30);
    for (int c = 0; c < 5; ++c) G->SetColWidths(c, 90);
    for (int r = 1; r < 8; ++r)
      for (int c = 1; c < 5; ++c) G->SetCells(c, r, "c" + S(c) + "r" + S(r));
    G->SetOptions(G->Options() | goEditing);
    Other = Add<TEdit>(10, 420, 100, 20);
    ShowForm();
    G->OnGetEditorType = [this](TObject*, int c, int r, TEditorType& e) {
      Log("type " + S(c) + "," + S(r));
      e = Type;
    };
    G->OnEditingDone = [this](TObject*) { Log("editingdone"); };
    G->OnEditCellDone = [this](TObject*, int c, int r) { Log("celldone " + S(c) + "," + S(r)); };
    G->OnSetEditWideText = [this](TObject*, int c, int r, const WideString& v) {
      Log("setwide " + S(c) + "," + S(r) + "=" + WideToUtf8(v));
    };
    G->SetFocus();
    D->Flush();
  }
  void Log(const std::string& s) { Events.push_back(s); }
  std::vector<std::string> Take() {
    std::vector<std::string> e;
    e.swap(Events);
    return e;
  }
  void Go(int aCol, int aRow) {
    G->SetFocus();
    G->FocusCell(aCol, aRow, true);
    D->Flush();
  }
  void Press(WORD vk, bool shift = false) {
    D->PressKey(vk, shift);
    D->Flush();
  }
  // A click on the current cell opens its editor.
  void ClickCell(int aCol, int aRow) {
    D->Advance(1000);   // never the second click of a double click
    const TRect r = G->CellRect(aCol, aRow);
    D->Click(G->Handle(), r.Left + 5, r.Top + 5);
    D->Flush();
  }
  void Wide(const char* utf8) {
    D->TypeUnicode(utf8);
    D->Flush();
  }
  TWinControl* Editor() const {
    switch (Type) {
      case edUniEdit: return reinterpret_cast<TWinControl*>(G->FGridUniEdit);
      case edUniMemo: return reinterpret_cast<TWinControl*>(G->FGridUniMemo);
      case edUniEditBtn: return reinterpret_cast<TWinControl*>(G->FGridUniEditBtn);
      case edRichEdit: return reinterpret_cast<TWinControl*>(G->FInplaceRichEdit);
      default: return reinterpret_cast<TWinControl*>(G->FGridUniCombo);
    }
  }
  static bool HasFocus(TWinControl* c) {
    HWND f = GetFocus();
    return c->Focused() || (f && IsChild(c->Handle(), f));
  }
  WideString EditorText() const {
    switch (Type) {
      case edUniEdit: return G->FGridUniEdit->Text();
      case edUniMemo: return G->FGridUniMemo->Text();
      case edUniEditBtn: return G->FGridUniEditBtn->Text();
      case edRichEdit: return AnsiToWide(G->FInplaceRichEdit->GetText());
      default: return G->FGridUniCombo->Text();
    }
  }
  TZidAdorezErav* G = nullptr;
  TEdit* Other = nullptr;
  TEditorType Type = edUniEdit;
  std::vector<std::string> Events;
  using V = std::vector<std::string>;
};

enum TOpen { byF2, byClick, byTyping };
enum TEnd { byEnter, byTab, byFocusLoss, byEscape };

const char* OpenName(TOpen o) { return o == byF2 ? "F2" : o == byClick ? "click" : "typing"; }
const char* EndName(TEnd e) {
  return e == byEnter ? "Enter" : e == byTab ? "Tab" : e == byFocusLoss ? "focus loss" : "Escape";
}

// Every way in and every way out of each wide-text editor: the editor opens
// over the cell with the cell's wide text, takes Greek and a check mark, and
// the cell ends with that text (or its own, after Escape). The memo keeps
// Enter as a line break; the drop-list combo is edited by choosing an item.
TEST_F(UniEditing, EachWideEditorOpensEveryWayAndCommitsOrCancelsEveryWay) {
  const WideString original = Utf8ToWide("\xD0\x96\xD1\x83\xD0\xBA");   // "Жук": no 1252 letters
  const WideString omega = Utf8ToWide(kOmega);
  G->GetDateTimePicker();   // the editors exist from here on
  G->FGridUniCombo->GetItems()->Add(original);
  G->FGridUniCombo->GetItems()->Add(omega);
  // Enter and Tab both move on to the next cell and open its editor.
  G->Navigation()->AdvanceOnEnter = true;
  G->SetOptions(G->Options() | goTabs);
  for (TEditorType t : {edUniEdit, edUniComboEdit, edUniComboList, edUniEditBtn, edUniMemo}) {
    for (TOpen open : {byF2, byClick, byTyping}) {
      for (TEnd end : {byEnter, byTab, byFocusLoss, byEscape}) {
        SCOPED_TRACE(std::string("type ") + S(t) + ", open by " + OpenName(open) + ", end by " + EndName(end));
        Type = t;
        G->SetWideCells(2, 3, original);
        Go(2, 3);
        Take();
        if (open == byClick) ClickCell(2, 3);
        else if (open == byF2) Press(VK_F2);
        else D->TypeText("q"), D->Flush();
        TWinControl* ed = Editor();
        ASSERT_TRUE(ed);
        ASSERT_TRUE(ed->Visible());
        EXPECT_TRUE(HasFocus(ed));
        EXPECT_EQ(G->EditControl(), ed);
        const TRect r = G->CellRect(2, 3);
        EXPECT_GE(ed->Left(), r.Left);
        EXPECT_GE(ed->Top(), r.Top);
        EXPECT_LE(ed->Left() + ed->Width(), r.Right);
        EXPECT_LE(ed->Top() + ed->Height(), r.Bottom);
        // A typed key lands in the editors that take it; the combos open
        // with the cell's text.
        const bool keyed = open == byTyping && t != edUniComboEdit && t != edUniComboList;
        WideString expected = original;
        if (keyed) {
          EXPECT_NE(EditorText().find(u'q'), WideString::npos);
          expected = EditorText();
        } else {
          EXPECT_EQ(EditorText(), original);
        }
        // The edit itself.
        if (t == edUniComboList) {
          Press(VK_DOWN);   // the list's next item, without closing
          expected = omega;
          ASSERT_TRUE(ed->Visible()) << "Down moves in a drop list";
          // Down ends the drop-list combo's edit (as it does the grid's own);
          // open it again with the chosen item to try the way out.
          if (!ed->Visible()) continue;
        } else {
          if (t == edUniMemo) {
            dynamic_cast<TCustomEdit*>(ed)->SelectAll();
            Wide("\xCE\xB1");
            Press(VK_RETURN);
            Wide("\xCE\xB2");
            expected = Utf8ToWide("\xCE\xB1\r\n\xCE\xB2");
            EXPECT_TRUE(ed->Visible()) << "Enter makes a new line in the memo";
          } else {
            if (auto* e = dynamic_cast<TCustomEdit*>(ed)) e->SelectAll();
            else dynamic_cast<TCustomUNIComboBox*>(ed)->SetText(WideString());
            Wide(kOmega);
            expected = omega;
          }
          EXPECT_EQ(EditorText(), expected);
        }
        Take();
        switch (end) {
          case byEnter: Press(VK_RETURN); break;
          case byTab: Press(VK_TAB); break;
          case byFocusLoss: Other->SetFocus(); D->Flush(); break;
          case byEscape: Press(VK_ESCAPE); break;
        }
        if (t == edUniMemo && end == byEnter) {
          // Enter stays in the memo: a second line break; Tab then commits.
          EXPECT_TRUE(ed->Visible());
          expected = EditorText();
          EXPECT_EQ(expected.substr(expected.size() - 2), u"\r\n");
          Press(VK_TAB);
        }
        const WideString stored = end == byEscape ? original : expected;
        EXPECT_EQ(WideToUtf8(G->GetWideCells(2, 3)), WideToUtf8(stored));
        EXPECT_EQ(G->Cells(2, 2), "c2r2");
        EXPECT_EQ(G->Cells(2, 4), "c2r4");
        const std::string wrote = "setwide 2,3=" + WideToUtf8(stored);
        const bool combo = t == edUniComboEdit || t == edUniComboList;
        if (end == byTab && combo) {
          // The combos hand Tab to the grid, which moves on without an editor.
          EXPECT_EQ(Take(), (V{wrote, "editingdone", "celldone 2,3"}));
          EXPECT_EQ(G->Col(), 3);
        } else if (end == byTab || (end == byEnter && t == edUniMemo)) {
          // Tab opens the next cell's editor before the posted end arrives
          // (the memo, ended by Enter, was left by Tab).
          EXPECT_EQ(Take(), (V{wrote, "editingdone", "type 3,3", "celldone 2,3"}));
          EXPECT_EQ(G->Col(), 3);
          EXPECT_TRUE(ed->Visible());
          if (t != edUniComboList) EXPECT_EQ(WideToUtf8(EditorText()), "c3r3");
          Press(VK_ESCAPE);
        } else if (end == byEnter) {
          // Enter moves on without opening the next cell's editor: its
          // character belongs to the editor it ended.
          EXPECT_EQ(Take(), (V{wrote, "editingdone", "celldone 2,3"}));
          EXPECT_EQ(G->Col(), 3);
        } else {
          EXPECT_EQ(Take(), (V{wrote, "editingdone", "celldone 2,3"}));
        }
        EXPECT_FALSE(ed->Visible());
        EXPECT_FALSE(G->FEditorShown);
        EXPECT_EQ(G->Cells(3, 3), "c3r3");
      }
    }
  }
}

// The drop-list combo: Down chooses the next item and keeps the list's
// editor open; Enter writes the chosen item's wide text.
TEST_F(UniEditing, ADropListTakesItsItemsWideText) {
  G->GetDateTimePicker();
  G->FGridUniCombo->GetItems()->Add(u"one");
  G->FGridUniCombo->GetItems()->Add(Utf8ToWide(kOmega));
  Type = edUniComboList;
  G->SetCells(2, 3, "one");
  Go(2, 3);
  Press(VK_F2);
  ASSERT_TRUE(G->FGridUniCombo->Visible());
  EXPECT_EQ(G->FGridUniCombo->ItemIndex(), 0);
  Press(VK_DOWN);
  EXPECT_TRUE(G->FGridUniCombo->Visible());
  EXPECT_EQ(G->FGridUniCombo->ItemIndex(), 1);
  G->Navigation()->AdvanceOnEnter = true;
  Press(VK_RETURN);
  EXPECT_EQ(WideToUtf8(G->GetWideCells(2, 3)), kOmega);
  EXPECT_EQ(G->Col(), 3);
}

// The rich-text editor edits the cell's text: what was left alone keeps its
// looks, typed text takes the look before it, Enter starts a paragraph, and
// Escape or an untouched edit leaves the cell's rich text exactly as it was.
TEST_F(UniEditing, TheRichEditorWritesRichTextKeepingTheLooksOfUntouchedText) {
  Type = edRichEdit;
  TRichDocument doc;
  doc.Paragraphs.resize(1);
  TRichRun bold;
  bold.Bold = true;
  bold.Text = "Bold";
  TRichRun red;
  red.Color = clRed;
  red.Text = " red";
  doc.Paragraphs[0].Runs = {bold, red};
  doc.Paragraphs[0].Look.Align = raCenter;
  const AnsiString rtf = WriteRTF(doc);
  struct Case {
    const char* name;
    TOpen open;
    std::function<void()> edit;
    TEnd end;
    std::vector<std::string> runs;   // text per run, "|" between paragraphs
    bool firstBold, lastRed;
  };
  const std::vector<Case> cases = {
      {"type at the end, commit by Enter is a new paragraph then focus loss", byF2,
       [&] { D->TypeText(" too"), D->Flush(); }, byEnter, {"Bold", " red too", "|"}, true, true},
      {"unchanged, Tab", byF2, [] {}, byTab, {}, true, true},
      {"typing opens and replaces the selection", byTyping, [] {}, byFocusLoss, {"q"}, true, false},
      {"Escape after a change", byClick, [&] { D->TypeText("zz"), D->Flush(); }, byEscape, {}, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    G->SetCells(2, 3, rtf);
    Go(2, 3);
    if (k.open == byClick) ClickCell(2, 3);
    else if (k.open == byF2) Press(VK_F2);
    else D->TypeText("q"), D->Flush();
    TGridRichEdit* e = G->FInplaceRichEdit;
    ASSERT_TRUE(e && e->Visible());
    EXPECT_EQ(G->EditControl(), e);
    if (k.open != byTyping) {
      EXPECT_EQ(e->GetText(), "Bold red");
      e->SetSelStart(e->TextLength());
    }
    k.edit();
    Take();
    switch (k.end) {
      case byEnter:
        Press(VK_RETURN);
        EXPECT_TRUE(e->Visible()) << "Enter makes a new paragraph";
        Other->SetFocus();
        D->Flush();
        break;
      case byTab: Press(VK_TAB); break;
      case byFocusLoss: Other->SetFocus(); D->Flush(); break;
      case byEscape: Press(VK_ESCAPE); break;
    }
    EXPECT_FALSE(e->Visible());
    EXPECT_EQ(Take(), (V{"editingdone", "celldone 2,3"}));
    if (k.runs.empty()) {
      EXPECT_EQ(G->Cells(2, 3), rtf) << "the cell's rich text is kept byte for byte";
      continue;
    }
    const TRichDocument got = ReadRTF(G->Cells(2, 3));
    std::vector<std::string> runs;
    for (size_t p = 0; p < got.Paragraphs.size(); ++p) {
      if (p) runs.push_back("|");
      for (const TRichRun& r : got.Paragraphs[p].Runs) runs.push_back(r.Text);
    }
    EXPECT_EQ(runs, k.runs);
    ASSERT_FALSE(got.Paragraphs.empty());
    ASSERT_FALSE(got.Paragraphs[0].Runs.empty());
    EXPECT_EQ(got.Paragraphs[0].Runs.front().Bold, k.firstBold);
    EXPECT_EQ(got.Paragraphs[0].Look.Align, raCenter);
    const TRichRun& last = got.Paragraphs[0].Runs.back();
    EXPECT_EQ(last.Color == clRed, k.lastRed);
  }
}

// Text edited anywhere in a document: the looks stay with the characters
// the edit did not touch.
TEST(RichWithText, TheLooksStayWithTheUntouchedText) {
  TRichDocument doc;
  doc.Paragraphs.resize(2);
  TRichRun a, b, c;
  a.Text = "ab";
  a.Bold = true;
  b.Text = "cd";
  b.Italic = true;
  c.Text = "ef";
  c.Color = clBlue;
  doc.Paragraphs[0].Runs = {a, b};
  doc.Paragraphs[0].Look.Align = raRight;
  doc.Paragraphs[1].Runs = {c};
  struct Case {
    const char* text;
    std::vector<std::string> runs;   // "B:", "I:", "U:" (blue) or "-:" for plain, "|" for a break
  } cases[] = {
      {"abcd\r\nef", {"B:ab", "I:cd", "|", "U:ef"}},
      {"abXcd\r\nef", {"B:abX", "I:cd", "|", "U:ef"}},
      {"Xabcd\r\nef", {"B:Xab", "I:cd", "|", "U:ef"}},
      {"abcd\r\nefX", {"B:ab", "I:cd", "|", "U:efX"}},
      {"abcdef", {"B:ab", "I:cd", "U:ef"}},
      {"ab\r\ncd\r\nef", {"B:ab", "|", "I:cd", "|", "U:ef"}},
      {"", {}},
      {"a\nf", {"B:a", "|", "U:f"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    const TRichDocument got = RichWithText(doc, k.text);
    std::vector<std::string> runs;
    for (size_t p = 0; p < got.Paragraphs.size(); ++p) {
      if (p) runs.push_back("|");
      for (const TRichRun& r : got.Paragraphs[p].Runs) {
        const char* look = r.Bold ? "B:" : r.Italic ? "I:" : r.Color == clBlue ? "U:" : "-:";
        runs.push_back(look + r.Text);
      }
    }
    EXPECT_EQ(runs, k.runs);
    if (!got.Paragraphs.empty()) EXPECT_EQ(got.Paragraphs[0].Look.Align, raRight);
  }
}

// The button of the Unicode edit-with-button editor hands its wide text to
// the grid's event and takes back what the handler made of it.
TEST_F(UniEditing, TheWideButtonGoesThroughTheWideEllipsisEvent) {
  Type = edUniEditBtn;
  G->SetWideCells(2, 3, Utf8ToWide(kOmega));
  WideString seen;
  int col = -1;
  G->OnWideEllipsClick = [&](TObject*, int c, int, WideString& s) {
    seen = s;
    col = c;
    s += u"!";
  };
  Go(2, 3);
  Press(VK_F2);
  ASSERT_TRUE(G->FGridUniEditBtn->Visible());
  Press(VK_F4);
  EXPECT_EQ(WideToUtf8(seen), kOmega);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(WideToUtf8(G->FGridUniEditBtn->Text()), std::string(kOmega) + "!");
  Press(VK_RETURN);
  EXPECT_EQ(WideToUtf8(G->GetWideCells(2, 3)), std::string(kOmega) + "!");
}

// A refused value keeps the Unicode edit open with the cell's own text.
TEST_F(UniEditing, ARefusedWideValueKeepsTheEditorOpenWithTheCellsText) {
  Type = edUniEdit;
  G->SetWideCells(2, 3, u"keep");
  G->OnCellValidateWide = [](TObject*, int, int, WideString&, bool& valid) { valid = false; };
  Go(2, 3);
  Press(VK_F2);
  G->FGridUniEdit->SelectAll();
  Wide(kOmega);
  Press(VK_RETURN);
  EXPECT_TRUE(G->FGridUniEdit->Visible());
  EXPECT_EQ(WideToUtf8(G->FGridUniEdit->Text()), "keep");
}

// An edit ended by a click on another cell (or by Escape) is over: the next
// cell's edit is judged and written in its own cell, never in this one.
TEST_F(UniEditing, TheNextEditsValueNeverLandsInTheCellOfTheEditBefore) {
  for (TEditorType first : {edNormal, edEditBtn, edButton, edUniEdit, edRichEdit}) {
    for (int end : {0, 1, 2}) {   // click away, Escape, Enter
      if (first == edRichEdit && end == 2) continue;   // Enter is a line break there
      SCOPED_TRACE(std::to_string(first) + " " + S(end));
      Type = first;
      G->SetCells(2, 3, "c2r3");
      G->SetCells(3, 5, "c3r5");
      Go(2, 3);
      Press(VK_F2);
      if (end == 1) Press(VK_ESCAPE);
      if (end == 2) Press(VK_RETURN);
      Type = edNumeric;
      ClickCell(3, 5);
      D->TypeText("a-1-2b");
      D->Flush();
      Press(VK_RETURN);
      EXPECT_EQ(G->Cells(3, 5), "-12");
      EXPECT_EQ(WideToUtf8(G->GetWideCells(2, 3)), "c2r3");
      G->HideInplaceEdit();
      D->Flush();
    }
  }
}

// Every editor type, opened by F2 and by a click on the current cell and
// left with Escape: an editor opens over the cell (none for the types that
// have none here), Escape leaves a cell holding a value of the type's own
// kind as it was, and the edit's end comes once, after the editor closed.
TEST_F(UniEditing, EveryEditorTypeOpensAndEscapeLeavesTheCellAsItWas) {
  G->GetDateTimePicker();
  for (const char* s : {"een", "twee"}) G->AddComboString(s);
  const AnsiString date = DateToStr(EncodeDate(2021, 3, 4)), time = TimeToStr(EncodeTime(10, 30, 0, 0));
  for (int t = 0; t < 43; ++t) {
    Type = static_cast<TEditorType>(t);
    AnsiString value = "c2r3";
    switch (Type) {
      case edSpinEdit: case edTrackbarDropDown: case edNumeric: case edPositiveNumeric: value = "12"; break;
      case edFloatSpinEdit: value = FloatToStrF(1.5, ffFixed, 15, 2); break;
      case edComboEdit: case edComboList: value = "twee"; break;
      case edDateEdit: case edDateEditUpDown: case edDateSpinEdit: value = date; break;
      case edTimeEdit: case edTimeSpinEdit: value = time; break;
      case edDateTimeEdit: value = date + " " + FormatDateTime(ShortTimeFormat, EncodeTime(10, 30, 0, 0)); break;
      case edUnitEditBtn: value = "12kg"; break;
      case edCalculatorDropDown: value = "42.00"; break;
      default: break;
    }
    for (bool click : {false, true}) {
      SCOPED_TRACE(std::to_string(t) + (click ? " click" : " F2") + " on " + value);
      G->SetCells(2, 3, value);
      Go(2, 3);
      Take();
      if (click) ClickCell(2, 3);
      else Press(VK_F2);
      TInplaceEdit* inplace = G->InplaceEditor();
      TControl* ctl = Type == edCheckBox        ? static_cast<TControl*>(G->FGridCheckBox)
                      : Type == edDateTimeEdit ? static_cast<TControl*>(G->FGridDateTimePicker)
                                               : G->EditControl();
      const bool up = (inplace && inplace->Visible()) || (ctl && ctl->Visible());
      const bool none = Type == edDataCheckBox || Type == edCustom || Type == edNone;
      EXPECT_EQ(up, !none);
      EXPECT_EQ(G->FEditorShown, !none);
      Press(VK_ESCAPE);
      const V events = Take();
      ASSERT_FALSE(events.empty());
      EXPECT_EQ(events.front(), "type 2,3");
      if (none) {
        EXPECT_EQ(events.size(), 1u);
      } else {
        ASSERT_GE(events.size(), 3u);
        EXPECT_EQ(V(events.end() - 2, events.end()), (V{"editingdone", "celldone 2,3"}));
        EXPECT_EQ(std::count(events.begin(), events.end(), "celldone 2,3"), 1);
      }
      EXPECT_FALSE(G->FEditorShown);
      EXPECT_FALSE(ctl && ctl->Visible());
      // The colour editor writes its picker's colour text whatever ended the
      // edit (empty for a cell coloured none of the picker's colours).
      if (Type != edColorPickerDropDown) EXPECT_EQ(G->Cells(2, 3), value);
      G->HideInplaceEdit();
      D->Flush();
      Take();
    }
  }
}

}  // namespace
