// lorvind_griddemo: a grid with a check box, a data check box, a column of
// radio buttons, a radio group, a push button and a node, on a desktop. Each
// event of those controls is written to standard output as one line, so a
// test driving the window from outside (xdotool) can read what happened.
//
// `lorvind_griddemo editing` shows the editing page instead: a cell of each
// of the 43 editor types, in four pairs of columns (the type's name, then
// its cell) of eleven rows; every finished edit is written as
// "done COL,ROW TEXT" (wide text as UTF-8, rich text as its plain text).
// With --mouse the grid is a plain one of 60 rows for the mouse itself:
// sizing columns, the auto-size double click, the wheel, panning and hints;
// it writes the end of each sizing, what the wheel left, the current row
// at each key, and each hint it answered.
// With --preview a print preview of a longer grid opens instead: a page at a
// time, its buttons (or PageDown/PageUp, + and - while the page has the
// focus) for the next and previous page and the zoom.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "controls/grid/editlink.h"
#include "controls/grid/gridunieditors.h"
#include "controls/grid/richtext.h"
#include "controls/grid/zuriviv.h"
#include "host/display/choose.h"
#include "host/forms/StdCtrls.h"
#include "host/win/winuser.h"

namespace {

using namespace host;
using namespace grid;

void Say(const std::string& s) {
  std::printf("%s\n", s.c_str());
  std::fflush(stdout);
}
std::string S(int v) { return std::to_string(v); }

bool EditingPage = false;

// The editing page: the editor type of each cell, in the order of
// TEditorType, down column 1, then 3, 5 and 7, eleven to a column.
constexpr const char* PageNames[43] = {
    "normal",     "spin",       "combo edit", "combo list", "edit btn",   "check",      "date",
    "date updn",  "time",       "button",     "data check", "numeric",    "positive",   "float",
    "capital",    "mixed case", "password",   "unit",       "lower",      "upper",      "float spin",
    "time spin",  "date spin",  "num btn",    "float btn",  "custom",     "rich",       "none",
    "uni edit",   "uni combo",  "uni list",   "uni btn",    "uni memo",   "date time",  "valid chars",
    "trackbar",   "memo drop",  "calculator", "time pick",  "detail",     "grid drop",  "colour",
    "image"};
constexpr int PageRows = 11;
int PageCol(int type) { return 1 + 2 * (type / PageRows); }
int PageRow(int type) { return 1 + type % PageRows; }
// The editor type of a page cell; -1 for a name cell or none.
int PageType(int c, int r) {
  if (c < 1 || c % 2 == 0 || r < 1 || r > PageRows) return -1;
  const int t = (c - 1) / 2 * PageRows + r - 1;
  return t < 43 ? t : -1;
}

// The page's custom editor: a plain edit the grid places over the cell.
class TDemoLink : public TEditLink {
public:
  using TEditLink::TEditLink;
  TEdit* Edit = nullptr;
  TWinControl* GetEditControl() override { return Edit; }
  void CreateEditor(TWinControl* aParent) override {
    if (!Edit) {
      Edit = New<TEdit>(aParent);
      Edit->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { EditKeyDown(s, k, sh); };
    }
    Edit->SetParent(aParent);
  }
  void DestroyEditor() override { FreeAndNil(Edit); }
  AnsiString GetEditorValue() override { return Edit ? Edit->GetText() : AnsiString(); }
  void SetEditorValue(const AnsiString& s) override {
    if (Edit) Edit->SetText(s);
  }
};

class TGridDemoForm : public TForm {
public:
  explicit TGridDemoForm(TComponent* owner) : TForm(owner) {}
  TZidAdorezErav* Grid = nullptr;
  TStringList Items;

protected:
  void LoadMouseForm() {
    Grid->SetColCount(5);
    Grid->SetRowCount(60);
    Grid->SetColWidths(4, 100);
    Grid->SetOptions(Grid->Options() | goColSizing | goRowSizing);
    for (int r = 1; r < 60; ++r)
      for (int c = 1; c < 5; ++c) Grid->SetCells(c, r, "c" + S(c) + " r" + S(r));
    Grid->SetCells(2, 2, "a considerably longer text");
    Grid->SetShowHint(true);
    Grid->HintShowCells = true;
    Grid->OnEndColumnSize = [this](TObject*, int c) { Say("endsize " + S(c) + " " + S(Grid->ColWidths(c))); };
    Grid->OnMouseWheel = [this](TObject*, TShiftState, int, TPoint, bool&) {
      Say("wheel row=" + S(Grid->Row()) + " top=" + S(Grid->TopRow()) + " zoom=" + S(Grid->FZoomLevel));
    };
    Grid->OnKeyDown = [this](TObject*, WORD&, TShiftState) {
      Say("key row=" + S(Grid->Row()) + " panning=" + S(Grid->Panning()));
    };
    Grid->OnGridHint = [](TObject*, int r, int c, AnsiString& h) { Say("hint " + S(c) + "," + S(r) + " " + h); };
  }

  // Columns 100 wide and rows 30 high from the form's top left, so the
  // driving test can name cells by their pixels.
  void LoadStoredForm() override {
    if (EditingPage) {
      LoadEditingPage();
      return;
    }
    SetCaption("Lorvind grid demo");
    SetClientSize(420, 260);
    SetPosition(poDesigned);
    SetBounds(0, 0, Width(), Height());
    Grid = New<TZidAdorezErav>(this);
    Grid->SetParent(this);
    Grid->SetBounds(0, 0, 420, 260);
    Grid->SetColCount(4);
    Grid->SetRowCount(8);
    Grid->SetDefaultRowHeight(30);
    for (int c = 0; c < 4; ++c) Grid->SetColWidths(c, 100);
    if (ParamStr(1) == "--mouse") {
      LoadMouseForm();
      return;
    }
    Grid->SetOptions(Grid->Options() | goEditing);
    Grid->AddCheckBox(1, 1, false, false);
    Grid->AddCheckBox(1, 2, false, true);
    Grid->AddRadioButtonColumn(2);
    for (const char* s : {"een", "twee", "drie"}) Items.Add(s);
    Grid->AddRadio(1, 6, 1, 0, &Items);
    Grid->AddButton(3, 1, 60, 20, "Druk", haLeft, vaTop);
    Grid->SetCells(1, 3, "Groep");
    Grid->AddNode(3, 3);
    Grid->OnCheckBoxClick = [](TObject*, int c, int r, bool s) { Say("checkbox " + S(c) + "," + S(r) + " " + S(s)); };
    Grid->OnRadioButtonClick = [](TObject*, int c, int r) { Say("radiobutton " + S(c) + "," + S(r)); };
    Grid->OnRadioClick = [](TObject*, int c, int r, int i) { Say("radio " + S(c) + "," + S(r) + " " + S(i)); };
    Grid->OnButtonClick = [](TObject*, int c, int r) { Say("button " + S(c) + "," + S(r)); };
    Grid->OnContractNode = [](TObject*, int r, int real) { Say("contract " + S(r) + "," + S(real)); };
    Grid->OnExpandNode = [](TObject*, int r, int real) { Say("expand " + S(r) + "," + S(real)); };
  }

  // Columns 100 wide (names 90) and rows 30 high from the window's top
  // left, so the driving test can name cells by their pixels; Tab moves on.
  void LoadEditingPage() {
    SetCaption("Lorvind grid editing");
    constexpr int w = 90 + 3 * 190 + 100 + 4, h = (PageRows + 1) * 30 + 4;
    SetClientSize(w, h);
    SetPosition(poDesigned);
    SetBounds(0, 0, Width(), Height());
    Grid = New<TZidAdorezErav>(this);
    Grid->SetParent(this);
    Grid->SetBounds(0, 0, w, h);
    Grid->SetColCount(8);
    Grid->SetRowCount(PageRows + 1);
    Grid->SetDefaultRowHeight(30);
    Grid->SetScrollBarsEx(ssNone);
    for (int c = 0; c < 8; ++c) Grid->SetColWidths(c, c % 2 ? 100 : 90);
    Grid->SetOptions(Grid->Options() | goEditing | goTabs);
    Grid->Navigation()->AdvanceAutoEdit = false;
    for (int t = 0; t < 43; ++t) Grid->SetCells(PageCol(t) - 1, PageRow(t), PageNames[t]);
    for (const char* s : {"een", "twee", "drie"}) Grid->AddComboString(s);
    // Cells that start with a value their editor shows.
    Grid->SetCells(PageCol(edSpinEdit), PageRow(edSpinEdit), "5");
    Grid->SetCells(PageCol(edUnitEditBtn), PageRow(edUnitEditBtn), "12kg");
    Grid->SetCells(PageCol(edButton), PageRow(edButton), "Druk");
    Grid->SetCells(PageCol(edTrackbarDropDown), PageRow(edTrackbarDropDown), "3");
    Grid->SetCells(PageCol(edRichEdit), PageRow(edRichEdit), "{\\rtf1{\\b Vet} gewoon}");
    Grid->AddCheckBox(PageCol(edDataCheckBox), PageRow(edDataCheckBox), false, true);
    Grid->ValidChars = "abc";
    // The Unicode combos offer their own (wide) items.
    Grid->GetDateTimePicker();
    for (const char* s : {"\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1", "\xCE\xB2\xCE\xAE\xCF\x84\xCE\xB1"})
      Grid->FGridUniCombo->GetItems()->Add(Utf8ToWide(s));
    Grid->EditLink = New<TDemoLink>(this);
    Grid->OnCanEditCell = [](TObject*, int r, int c, bool& can) { can = PageType(c, r) >= 0; };
    Grid->OnGetEditorType = [](TObject*, int c, int r, TEditorType& e) {
      if (const int t = PageType(c, r); t >= 0) e = static_cast<TEditorType>(t);
    };
    Grid->OnEditCellDone = [this](TObject*, int c, int r) {
      const int real = Grid->RemapCol(c);
      const AnsiString cell = Grid->Cells(real, r);
      std::string shown = PageType(c, r) == edRichEdit ? AnsiToUtf8(RichPlainText(ReadRTF(cell)))
                                                       : WideToUtf8(Grid->GetWideCells(real, r));
      Say("done " + S(c) + "," + S(r) + " " + shown);
    };
    Grid->OnCheckBoxClick = [](TObject*, int c, int r, bool v) { Say("checkbox " + S(c) + "," + S(r) + " " + S(v)); };
  }
};

// One page of the grid's print, drawn through PrintPreview onto a bitmap the
// size of an A4 sheet at screen resolution (so the layout is the paper's),
// shown scaled by the zoom.
class TPreviewPane : public TCustomControl {
public:
  explicit TPreviewPane(TComponent* owner) : TCustomControl(owner) {}
  TZidAdorezErav* Grid = nullptr;
  int Page = 1, Pages = 1;
  int ZoomPercent = 60;
  std::function<void()> OnPageShown;
  void Show(int page) {
    Page = std::clamp(page, 1, std::max(Pages, 1));
    Render();
    Invalidate();
    if (OnPageShown) OnPageShown();
  }
  void Zoom(int delta) {
    ZoomPercent = std::clamp(ZoomPercent + delta, 20, 200);
    Invalidate();
  }

protected:
  void Render() {
    FSheet.SetSize(794, 1123);
    FSheet.GetCanvas()->Brush->SetColor(clWhite);
    FSheet.GetCanvas()->FillRect(TRect{0, 0, 794, 1123});
    Grid->SetPreviewPage(Page);
    Grid->PrintPreview(FSheet.GetCanvas(), TRect{0, 0, 794, 1123});
    Pages = std::max(Grid->PrintPageCount(), 1);
  }
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush->SetColor(clBtnShadow);
    c->FillRect(TRect{0, 0, Width(), Height()});
    if (FSheet.Empty()) Render();
    const int w = 794 * ZoomPercent / 100, h = 1123 * ZoomPercent / 100;
    c->StretchDraw(TRect{10, 10, 10 + w, 10 + h}, &FSheet);
  }
  void KeyDown(WORD& key, TShiftState shift) override {
    if (key == VK_NEXT) Show(Page + 1);
    else if (key == VK_PRIOR) Show(Page - 1);
    else if (key == VK_ADD || key == VK_OEM_PLUS) Zoom(10);
    else if (key == VK_SUBTRACT || key == VK_OEM_MINUS) Zoom(-10);
    TCustomControl::KeyDown(key, shift);
  }

private:
  TBitmap FSheet;
};

class TPreviewForm : public TForm {
public:
  explicit TPreviewForm(TComponent* owner) : TForm(owner) {}
  TZidAdorezErav* Grid = nullptr;
  TPreviewPane* Pane = nullptr;

protected:
  void LoadStoredForm() override {
    SetCaption("Lorvind print preview");
    SetClientSize(560, 760);
    // The grid printed: hidden, it only holds the cells.
    Grid = New<TZidAdorezErav>(this);
    Grid->SetVisible(false);
    Grid->SetParent(this);
    Grid->SetColCount(5);
    Grid->SetRowCount(160);
    Grid->SetFixedRows(1);
    const char* heads[] = {"Nr", "Titel", "Schrijver", "Jaar", "Onderwerp"};
    for (int c = 0; c < 5; ++c) Grid->SetCells(c, 0, heads[c]);
    for (int r = 1; r < 160; ++r) {
      Grid->SetCells(0, r, S(r));
      Grid->SetCells(1, r, "Boek " + S(r * 7 % 151));
      Grid->SetCells(2, r, r % 3 ? "Multatuli" : "Hella Haasse");
      Grid->SetCells(3, r, S(1850 + r % 150));
      Grid->SetCells(4, r, r % 2 ? "roman" : "verhalen");
    }
    Grid->PrintSettings()->PageNr = ppBottomCenter;
    Grid->PrintSettings()->TitleText = "Boekenlijst";
    Grid->PrintSettings()->Title = ppTopCenter;
    Grid->PrintSettings()->RepeatFixedRows = true;
    auto button = [&](const char* caption, int left, std::function<void()> act) {
      TButton* b = New<TButton>(this);
      b->SetParent(this);
      b->SetBounds(left, 4, 90, 26);
      b->SetCaption(caption);
      b->OnClick = [act](TObject*) { act(); };
    };
    Pane = New<TPreviewPane>(this);
    Pane->Grid = Grid;
    Pane->SetParent(this);
    Pane->SetBounds(0, 34, 560, 726);
    Pane->OnPageShown = [this] { SetCaption("Lorvind print preview: page " + S(Pane->Page) + "/" + S(Pane->Pages)); };
    button("Vorige", 4, [this] { Pane->Show(Pane->Page - 1); });
    button("Volgende", 98, [this] { Pane->Show(Pane->Page + 1); });
    button("Zoom +", 192, [this] { Pane->Zoom(10); });
    button("Zoom -", 286, [this] { Pane->Zoom(-10); });
  }
};

}  // namespace

int main(int argc, char** argv) {
  host::SetProgramArgs(argc, argv);
  EditingPage = argc > 1 && std::string(argv[1]) == "editing";
  try {
    if (!host::ChooseDesktopDisplay()) return 1;
    Application->Initialize();
    Application->SetTitle("Lorvind grid demo");
    if (argc > 1 && std::strcmp(argv[1], "--preview") == 0) {
      TPreviewForm* preview = nullptr;
      Application->CreateForm(preview);
      preview->Pane->Show(1);
    } else {
      TGridDemoForm* form = nullptr;
      Application->CreateForm(form);
    }
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lorvind_griddemo: %s\n", e.what());
    return 1;
  }
  Application->DestroyComponents();
  return 0;
}
