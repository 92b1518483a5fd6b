// lorvind_griddemo: a grid with a check box, a data check box, a column of
// radio buttons, a radio group, a push button and a node, on a desktop. Each
// event of those controls is written to standard output as one line, so a
// test driving the window from outside (xdotool) can read what happened.
// With --preview a print preview of a longer grid opens instead: a page at a
// time, its buttons (or PageDown/PageUp, + and - while the page has the
// focus) for the next and previous page and the zoom.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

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

class TGridDemoForm : public TForm {
public:
  explicit TGridDemoForm(TComponent* owner) : TForm(owner) {}
  TZidAdorezErav* Grid = nullptr;
  TStringList Items;

protected:
  // Columns 100 wide and rows 30 high from the form's top left, so the
  // driving test can name cells by their pixels.
  void LoadStoredForm() override {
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
