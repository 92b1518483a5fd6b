// The custom editor link with a small editor of its own (a plain edit), and
// the in-cell form controls and fixed-cell editor: opening, the keys that
// leave, where the value lands, and the markup it is written into.
#include "controls/grid/editlink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/common/htmlengine.h"
#include "controls/grid/gridformcontrols.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

std::string S(int v) { return std::to_string(v); }

// An application's link: a plain edit, created on first use, its key-down
// routed through the link.
class TTestLink : public TEditLink {
public:
  using TEditLink::TEditLink;
  TEdit* Edit = nullptr;
  TWinControl* GetEditControl() override { return Edit; }
  void CreateEditor(TWinControl* aParent) override {
    if (!Edit) {
      Edit = New<TEdit>(aParent);
      Edit->FreeNotification(this);
      Edit->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { EditKeyDown(s, k, sh); };
    }
    Edit->SetParent(aParent);
  }
  void DestroyEditor() override { FreeAndNil(Edit); }
  // The edit lives on the popup form, which another link may free.
  void Notification(TComponent* c, TOperation op) override {
    TEditLink::Notification(c, op);
    if (op == opRemove && c == Edit) Edit = nullptr;
  }
  AnsiString GetEditorValue() override { return Edit ? Edit->GetText() : AnsiString(); }
  void SetEditorValue(const AnsiString& s) override {
    if (Edit) Edit->SetText(s);
  }
};

class GridFixture : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(40, 40, 560, 420);
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 540, 400);
    G->SetColCount(5);
    G->SetRowCount(6);
    G->SetDefaultRowHeight(40);
    for (int c = 0; c < 5; ++c) G->SetColWidths(c, 100);
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 5; ++c) G->SetCells(c, r, "c" + S(c) + "r" + S(r));
    G->SetOptions(G->Options() | goEditing);
    ShowForm();
    G->SetFocus();
    Flush();
  }
  void Key(WORD vk) {
    D->KeyDown(vk);
    Flush();
    D->KeyUp(vk);
    Flush();
  }
  bool Has(TWinControl* w) { return w && w->HandleAllocated() && GetFocus() == w->Handle(); }
  TZidAdorezErav* G = nullptr;
  std::vector<std::string> Events;
};

class LinkTest : public GridFixture {
protected:
  void SetUp() override {
    GridFixture::SetUp();
    L = New<TTestLink>(Form);
    G->EditLink = L;
    G->FCellEditorType = edCustom;
    G->OnGetEditorProp = [this](TObject*, int c, int r, TEditLink* l) {
      Events.push_back("prop " + S(c) + "," + S(r) + (l == L ? " link" : ""));
    };
  }
  void Open(int c, int r) {
    G->SetCol(c);
    G->SetRow(r);
    G->FCellTextCache = G->GetCurrentCell();
    G->ShowEditControl(c, r);
    Flush();
  }
  TTestLink* L = nullptr;
};

TEST_F(LinkTest, OpensInPlaceFilledFocusedAndHooked) {
  G->SetGridLineWidth(1);
  Open(2, 3);
  ASSERT_NE(L->Edit, nullptr);
  TRect r = G->CellRect(2, 3);
  EXPECT_EQ(L->Edit->Left(), r.Left);
  EXPECT_EQ(L->Edit->Top(), r.Top);
  EXPECT_EQ(L->Edit->Width(), r.Right - r.Left - 1);
  EXPECT_EQ(L->Edit->GetText(), "c2r3");
  EXPECT_TRUE(Has(L->Edit));
  EXPECT_EQ(G->FEditControl, L->Edit);
  EXPECT_TRUE(G->FEditorShown);
  EXPECT_EQ(Events, (std::vector<std::string>{"prop 2,3 link"}));
  EXPECT_EQ(L->EditCell().X, 2);
  EXPECT_EQ(L->EditCell().Y, 3);
  // Under goTabs the control asks for Tab and the arrows while it edits,
  // and no longer once its procedure is given back.
  G->SetOptions(G->Options() | goTabs);
  EXPECT_EQ(SendMessage(L->Edit->Handle(), WM_GETDLGCODE, 0, 0) & 0x83, 0x83);
  L->RestoreWinProc();
  EXPECT_NE(SendMessage(L->Edit->Handle(), WM_GETDLGCODE, 0, 0) & 0x83, 0x83);
}

TEST_F(LinkTest, EnterStoresTheValueAndLeaves) {
  Open(2, 3);
  L->Edit->SetText("typed");
  Key(VK_RETURN);
  EXPECT_EQ(G->Cells(2, 3), "typed");
  EXPECT_FALSE(G->FEditorShown);
  EXPECT_FALSE(L->Edit->Visible());
  EXPECT_TRUE(Has(G));
}

TEST_F(LinkTest, EscapePutsTheCellTextBackBeforeTheValueIsRead) {
  Open(2, 3);
  L->Edit->SetText("thrown away");
  Key(VK_ESCAPE);
  EXPECT_EQ(G->Cells(2, 3), "c2r3");
  EXPECT_TRUE(Has(G));
}

TEST_F(LinkTest, WantedKeysStayInTheControlAndHomeNeverLeaves) {
  L->WantKeyUpDown = true;
  Open(2, 3);
  for (WORD k : {VK_UP, VK_DOWN, VK_HOME}) {
    Key(k);
    EXPECT_TRUE(Has(L->Edit)) << k;
    EXPECT_TRUE(G->FEditorShown) << k;
  }
  EXPECT_EQ(G->Row(), 3);
  L->Edit->SetText("kept");
  Key(VK_RETURN);   // Enter still leaves
  EXPECT_EQ(G->Cells(2, 3), "kept");
  EXPECT_TRUE(Has(G));
}

TEST_F(LinkTest, AnArrowLeavesAndMovesTheGridsCursor) {
  Open(2, 3);
  L->Edit->SetText("moved on");
  Key(VK_LEFT);
  EXPECT_EQ(G->Cells(2, 3), "moved on");
  EXPECT_EQ(G->Col(), 1);
  EXPECT_FALSE(L->Edit->Enabled());
  EXPECT_TRUE(Has(G));
}

TEST_F(LinkTest, ARefusedValueReopensTheEditorInsteadOfMoving) {
  Open(2, 3);
  bool refuse = true;
  G->OnSelectCell = [&](TObject*, int, int, bool&) {
    if (refuse) G->FLastEditValid = false;   // as validation does when it refuses
  };
  L->Edit->SetText("refused");
  Key(VK_DOWN);
  EXPECT_EQ(G->Row(), 3);
  EXPECT_TRUE(G->FEditorShown);
  EXPECT_TRUE(G->FLastEditValid);
  EXPECT_TRUE(Has(L->Edit));
  refuse = false;
  Key(VK_DOWN);
  EXPECT_EQ(G->Row(), 4);
}

// The value goes to the cell the edit began on even when the grid's current
// cell has moved on by the time the control lets go of the focus (a click on
// another cell selects it first).
TEST_F(LinkTest, TheValueLandsInTheCellTheEditBeganOn) {
  Open(2, 3);
  L->Edit->SetText("mine");
  G->SetCol(3);
  G->SetRow(4);
  L->EditExit(nullptr);
  EXPECT_EQ(G->Cells(2, 3), "mine");
  EXPECT_EQ(G->Cells(3, 4), "c3r4");
}

TEST_F(LinkTest, PopupOpensAtTheCellAsWideAsItAndIsReused) {
  L->EditStyle = esPopup;
  L->AutoPopupWidth = true;
  L->PopupHeight = 60;
  Open(2, 3);
  TForm* f = L->PopupForm();
  ASSERT_NE(f, nullptr);
  TRect r = G->CellRect(2, 3);
  TPoint at = G->ClientToScreen(TPoint{r.Left, r.Top});
  EXPECT_EQ(f->Left(), at.X);
  EXPECT_EQ(f->Top(), at.Y);
  EXPECT_EQ(f->Width(), r.Right - r.Left);
  EXPECT_EQ(f->Name, "gridform");
  EXPECT_EQ(f->Owner(), Application);
  EXPECT_EQ(L->Edit->Parent(), f);
  EXPECT_EQ(L->Edit->GetText(), "c2r3");
  L->Edit->SetText("popped");
  L->EditExit(nullptr);
  EXPECT_EQ(G->Cells(2, 3), "popped");
  EXPECT_EQ(L->Edit, nullptr);
  EXPECT_FALSE(f->Visible());
  Open(2, 4);
  EXPECT_EQ(L->PopupForm(), f);
}

// A second link frees the "gridform" the first one left; the first link
// forgets it instead of keeping a pointer to a freed form.
TEST_F(LinkTest, AStaleGridformFreedByAnotherLinkIsForgotten) {
  L->EditStyle = esPopup;
  Open(2, 3);
  ASSERT_NE(L->PopupForm(), nullptr);
  auto* other = New<TTestLink>(Form);
  other->EditStyle = esPopup;
  G->EditLink = other;
  Open(2, 4);
  EXPECT_EQ(L->PopupForm(), nullptr);
  ASSERT_NE(other->PopupForm(), nullptr);
  L->EditExit(nullptr);   // no form to hide: nothing freed is touched
  other->EditExit(nullptr);
}

// ---- in-cell form controls ------------------------------------------------------------------------

class FormControlTest : public GridFixture {
protected:
  void SetUp() override {
    GridFixture::SetUp();
    G->OnControlEditDone = [this](TObject*, int r, int c, const AnsiString& id, const AnsiString& type,
                                  const AnsiString& v) {
      Events.push_back("done " + S(c) + "," + S(r) + " " + id + " " + type + "=" + v);
    };
  }
  static AnsiString Ctl(const char* type, const char* id, const char* value, const char* extra = "") {
    return AnsiString("<CONTROL TYPE=\"") + type + "\" ID=\"" + id + "\" VALUE=\"" + value + "\" WIDTH=\"70\"" +
           extra + ">";
  }
  AnsiString Value(int c, int r, const char* id) {
    AnsiString v;
    EXPECT_TRUE(common::GetControlValue(G->Cells(c, r), id, v)) << id;
    return v;
  }
  TControlEdit* Edit() { return G->FControlEdit; }
};

TEST_F(FormControlTest, EnterStoresTheEditInTheMarkupOnceAndTabWalksTheEditableControls) {
  G->SetCells(2, 2, Ctl("EDIT", "a", "one") + " " + Ctl("CHECK", "b", "TRUE") + " " + Ctl("EDIT", "c", "three"));
  G->SetCol(2);
  G->SetRow(2);
  G->AdvanceHTMLEdit(2, 2, "");
  Flush();
  ASSERT_NE(Edit(), nullptr);
  EXPECT_TRUE(Has(Edit()));
  EXPECT_EQ(Edit()->GetText(), "one");
  EXPECT_EQ(G->FControlType, "EDIT");
  Edit()->SetText("uno");
  D->PressKey(VK_RETURN);
  Flush();
  EXPECT_EQ(Value(2, 2, "a"), "uno");
  EXPECT_EQ(Events, (std::vector<std::string>{"done 2,2 a EDIT=uno"}));
  EXPECT_FALSE(Edit()->Visible());
  EXPECT_TRUE(Has(G));
  EXPECT_EQ(G->Col(), 2);
  EXPECT_EQ(G->Row(), 2);
  EXPECT_EQ(G->FControlType, "");
  EXPECT_EQ(G->FControlID, "a");

  // Tab stores and opens the next editable control, past the check box.
  G->AdvanceHTMLEdit(2, 2, "");
  Flush();
  Edit()->SetText("first");
  D->PressKey(VK_TAB);
  Flush();
  EXPECT_EQ(Value(2, 2, "a"), "first");
  EXPECT_TRUE(Has(Edit()));
  EXPECT_EQ(G->FControlID, "c");
  EXPECT_EQ(Edit()->GetText(), "three");
  Edit()->SetText("third");
  D->PressKey(VK_TAB);
  Flush();
  EXPECT_EQ(Value(2, 2, "c"), "third");
  EXPECT_EQ(Value(2, 2, "b"), "TRUE");
  EXPECT_TRUE(Has(G));
}

// Whatever the user types stays the control's value: quotes, angle brackets
// and ampersands cannot close the tag, add attributes or open a control.
TEST_F(FormControlTest, TypedMarkupStaysTextInTheControlsValue) {
  const AnsiString typed = "x\" TYPE=\"CHECK\"><CONTROL TYPE=\"EDIT\" ID=\"evil\" VALUE=\"&amp;<b>";
  for (const AnsiString& t : {typed, AnsiString("a & b < c > d \" e")}) {
    G->SetCells(2, 2, Ctl("EDIT", "a", "plain") + " tail");
    G->AdvanceHTMLEdit(2, 2, "");
    Flush();
    Edit()->SetText(t);
    D->PressKey(VK_RETURN);
    Flush();
    EXPECT_EQ(Value(2, 2, "a"), t);
    EXPECT_EQ(common::GetNextControlID(G->Cells(2, 2), ""), "a");
    EXPECT_EQ(common::GetNextControlID(G->Cells(2, 2), "a"), "");
    EXPECT_NE(G->Cells(2, 2).find(" tail"), AnsiString::npos);
  }
}

TEST_F(FormControlTest, PasswordAndMaskSettingsHoldForTheirOwnControlOnly) {
  G->SetCells(2, 2, Ctl("PASSWORD", "p", "secret") + Ctl("EDIT", "e", "open") +
                        Ctl("MASK", "m", "12", " PROP=\"99;0; \"") + Ctl("EDIT", "f", "free"));
  auto open = [&](const char* id) {
    TRect r = G->CellRect(2, 2);
    G->ControlEnter(G->Cells(2, 2), id[0] == 'p' ? "PASSWORD" : id[0] == 'm' ? "MASK" : "EDIT", id, "v", r, 2, 2, 2);
    Flush();
  };
  open("p");
  EXPECT_EQ(Edit()->PasswordChar(), '*');
  G->ControlExit(nullptr);
  open("e");
  EXPECT_EQ(Edit()->PasswordChar(), '\0');
  G->ControlExit(nullptr);
  open("m");
  EXPECT_EQ(Edit()->EditMask(), "99;0; ");
  G->ControlExit(nullptr);
  open("f");
  EXPECT_EQ(Edit()->EditMask(), "");
  G->ControlExit(nullptr);
  // A second close does nothing.
  Events.clear();
  G->ControlExit(nullptr);
  EXPECT_TRUE(Events.empty());
}

TEST_F(FormControlTest, AComboWithoutAListHandlerKeepsThePreviousItems) {
  G->SetCells(2, 2, Ctl("COMBO", "k", "b"));
  TRect r = G->CellRect(2, 2);
  G->OnControlComboList = [](TObject*, int, int, const AnsiString&, const AnsiString&, const AnsiString&,
                             TStringList* values, bool& edit, int& count) {
    values->Clear();
    for (const char* s : {"a", "b", "c"}) values->Add(s);
    edit = false;
    count = 3;
  };
  G->ControlEnter(G->Cells(2, 2), "COMBO", "k", "b", r, 2, 2, 2);
  Flush();
  TControlCombo* c = G->FControlCombo;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Style(), csDropDownList);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(c->DropDownCount, 3);
  G->ControlExit(nullptr);
  G->OnControlComboList = nullptr;
  G->ControlEnter(G->Cells(2, 2), "COMBO", "k", "c", r, 2, 2, 2);
  Flush();
  EXPECT_EQ(c->Items()->Count(), 3);
  EXPECT_EQ(c->Style(), csDropDown);
  EXPECT_EQ(c->DropDownCount, 8);
  EXPECT_EQ(c->Height(), c->ItemHeight() * 10);
  c->SetText("c!");
  G->ControlExit(nullptr);
  EXPECT_EQ(Value(2, 2, "k"), "c!");
  // Types other than the four typed controls open nothing.
  G->ControlEnter(G->Cells(2, 2), "CHECK", "k", "TRUE", r, 2, 2, 2);
  EXPECT_FALSE(G->FControlActive);
}

// ---- fixed-cell editing ---------------------------------------------------------------------------

TEST_F(FormControlTest, AFixedCellEditIsValidatedAndARefusalKeepsItOpen) {
  G->SetCol(2);
  G->SetRow(3);
  bool refuse = true;
  G->OnCellValidate = [&](TObject*, int c, int r, AnsiString& v, bool& ok) {
    Events.push_back("validate " + S(c) + "," + S(r) + "=" + v);
    ok = !refuse;
  };
  G->OnEditingDone = [&](TObject*) { Events.push_back("done with cell " + G->Cells(2, 0)); };
  G->StartFixedEdit(2, 0);
  Flush();
  TGridTransEdit* e = G->FFixedCellEdit;
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->Visible());
  EXPECT_TRUE(Has(e));
  EXPECT_EQ(e->GetText(), "c2r0");
  TRect r = G->CellRect(2, 0);
  EXPECT_EQ(e->Left(), r.Left + 1);
  EXPECT_EQ(e->Width(), r.Right - r.Left - 2);
  e->SetText("Header");
  D->PressKey(VK_RETURN);   // Enter neither ends the edit nor beeps
  Flush();
  EXPECT_TRUE(e->Visible());
  EXPECT_FALSE(e->StopEdit());
  EXPECT_TRUE(e->Visible());
  EXPECT_EQ(G->Cells(2, 0), "c2r0");
  // A new fixed edit first validates the open one and opens nothing.
  G->StartFixedEdit(3, 0);
  EXPECT_EQ(e->Col, 2);
  refuse = false;
  Events.clear();
  EXPECT_TRUE(e->StopEdit());
  EXPECT_EQ(G->Cells(2, 0), "Header");
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(Events, (std::vector<std::string>{"validate 2,0=Header", "done with cell c2r0"}));
}

}  // namespace

namespace {

// The form goes while an in-cell edit or a fixed-cell edit is open: the
// window's exit must not store into the grid being destroyed.
TEST_F(FormControlTest, FreeingTheGridWithAnOpenInCellEditIsSafe) {
  for (int pass = 0; pass < 2; ++pass) {
    if (pass > 0) FormControlTest::SetUp();
    G->SetCells(2, 2, Ctl("EDIT", "a", "one"));
    if (pass == 0) G->AdvanceHTMLEdit(2, 2, "");
    else G->StartFixedEdit(2, 0);
    Flush();
    Free(Form);
    Form = nullptr;
    Flush();
    THeadlessFormTest::TearDown();
  }
  FormControlTest::SetUp();
}

}  // namespace
