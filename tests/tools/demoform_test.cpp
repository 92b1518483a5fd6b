// The demonstration form on the headless display, driven as a person would:
// typing into the edit, clicking the button and the check box, scrolling the
// memo with the wheel. The events must arrive in order, and the saved PNG
// must show the controls.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host/display/headless.h"
#include "host/forms/Clipbrd.h"
#include "tools/demo/demoform.h"
#include "tests/support/HeadlessForm.h"

using namespace host;

namespace {

class DemoForm : public testsupport::THeadlessFormTest<demo::TDemoForm> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    // The form's own handlers stay; each is wrapped to write down its turn.
    auto wrap = [this](TNotifyEvent& ev, std::function<std::string()> what) {
      TNotifyEvent inner = ev;
      ev = [this, inner, what](TObject* s) {
        if (inner) inner(s);
        Events.push_back(what());
      };
    };
    wrap(Form->eNaam->OnChange, [this] { return "change " + Form->eNaam->GetText(); });
    wrap(Form->eNaam->OnEnter, [] { return std::string("enter edit"); });
    wrap(Form->eNaam->OnExit, [] { return std::string("exit edit"); });
    wrap(Form->bKopieer->OnClick, [] { return std::string("click Kopieer"); });
    wrap(Form->cbHoofd->OnClick,
         [this] { return std::string("click Hoofdletters ") + (Form->cbHoofd->Checked() ? "on" : "off"); });
    Form->Show();
    D->Flush();
  }
  std::vector<std::string> Events;
};

// A window's picture as saved to PNG, read back pixel by pixel in the
// coordinates of the window's client area.
class TSavedPicture {
public:
  TSavedPicture(const std::string& path, TRect insets) : FInsets(insets) {
    FImg = cairo_image_surface_create_from_png(path.c_str());
  }
  ~TSavedPicture() { cairo_surface_destroy(FImg); }
  bool Ok() const { return cairo_surface_status(FImg) == CAIRO_STATUS_SUCCESS; }
  std::uint32_t At(int x, int y) const {
    auto* p = cairo_image_surface_get_data(FImg) + (y + FInsets.Top) * cairo_image_surface_get_stride(FImg) +
              (x + FInsets.Left) * 4;
    return *reinterpret_cast<const std::uint32_t*>(p) & 0xFFFFFF;
  }
  // The number of pixels in r whose colour is not the given one.
  int Differing(TRect r, std::uint32_t rgb) const {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += At(x, y) != rgb;
    return n;
  }

private:
  cairo_surface_t* FImg;
  TRect FInsets;
};

constexpr std::uint32_t KBtnFace = 0xD4D0C8;   // the classic scheme's face, as 0xRRGGBB

TEST_F(DemoForm, TypingClickingAndScrollingReportInOrderAndShowInThePicture) {
  demo::TDemoForm* f = Form;
  for (int i = 0; i < 40; ++i) f->Memo->Lines()->Add("regel " + IntToStr(i));
  ClickOn(f->eNaam);
  D->TypeText("ab");
  D->PressKey(VK_BACK);
  D->TypeText("c");
  // The wheel turns the view of the window with the focus.
  ClickOn(f->Memo);
  SendMessage(f->Memo->Handle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(f->Memo->TopLine(), 0);
  D->Wheel(f->Memo->Handle(), 20, 20, -WHEEL_DELTA);
  int top = f->Memo->TopLine();
  EXPECT_GT(top, 0);
  SCROLLINFO si;
  si.fMask = SIF_POS;
  GetScrollInfo(f->Memo->Handle(), SB_VERT, &si);
  EXPECT_EQ(si.nPos, top);
  ClickOn(f->bKopieer);
  EXPECT_EQ(Clipboard()->AsText(), "ac");
  EXPECT_EQ(f->Memo->Lines()->Get(f->Memo->Lines()->Count() - 1), "Gekopieerd: ac");
  EXPECT_EQ(f->Stat->Panels()->Items(1)->Text(), "43 regels");
  // The added line is in view, as the platform's memo scrolls to it.
  EXPECT_GE(f->Memo->TopLine() + f->Memo->VisibleLineCount(), f->Memo->Lines()->Count());
  ClickOn(f->cbHoofd);
  EXPECT_TRUE(f->cbHoofd->Checked());
  EXPECT_EQ(f->eNaam->GetText(), "AC");
  EXPECT_EQ(Events, (std::vector<std::string>{"enter edit", "change a", "change ab", "change a", "change ac",
                                              "exit edit", "click Kopieer", "change AC",
                                              "click Hoofdletters on"}));
  EXPECT_TRUE(f->cbHoofd->Focused());

  std::string path = ::testing::TempDir() + "lorvind_demo_test_" + std::to_string(::getpid()) + ".png";
  ASSERT_TRUE(D->SavePng(f->Handle(), path));
  TSavedPicture pic(path, GetNonClientInsets(f->Handle()));
  std::remove(path.c_str());
  ASSERT_TRUE(pic.Ok());
  // The button: its face, its dark caption in the middle, no focus mark.
  TButton* b = f->bKopieer;
  EXPECT_EQ(pic.At(b->Left() + 6, b->Top() + 6), KBtnFace);
  TRect caption = Rect(b->Left() + 10, b->Top() + 6, b->Left() + b->Width() - 10, b->Top() + b->Height() - 6);
  EXPECT_GT(pic.Differing(caption, KBtnFace), 20);
  EXPECT_EQ(pic.Differing(Rect(b->Left() + 6, b->Top() + 4, b->Left() + b->Width() - 6, b->Top() + 5), KBtnFace),
            0);
  // The check box: its mark drawn in the white box, and the dotted focus
  // rectangle around the caption: on its top edge, every other pixel
  // differs from the face.
  TCheckBox* cb = f->cbHoofd;
  int boxTop = cb->Top() + (cb->Height() - 13) / 2;
  EXPECT_GT(pic.Differing(Rect(cb->Left() + 3, boxTop + 3, cb->Left() + 10, boxTop + 10), 0xFFFFFF), 0);
  int dottedRow = -1;
  for (int y = cb->Top(); y < cb->Top() + cb->Height() / 2 && dottedRow < 0; ++y) {
    int x0 = cb->Left() + 20, changes = 0;
    for (int x = x0; x < x0 + 20; ++x) changes += (pic.At(x, y) != KBtnFace) != (pic.At(x + 1, y) != KBtnFace);
    if (changes >= 19) dottedRow = y;
  }
  EXPECT_GE(dottedRow, cb->Top()) << "no dotted focus line above the check box caption";
  // The panel: raised outer bevel (light top-left, dark bottom-right), the
  // lowered inner one just inside it, and its caption in the middle.
  TPanel* pn = f->pTop;
  int pr = pn->Width() - 1, pb = pn->Height() - 1;
  EXPECT_EQ(pic.At(pn->Left() + 5, pn->Top()), 0xFFFFFFu);
  EXPECT_EQ(pic.At(pn->Left() + pr, pn->Top() + pb), 0x808080u);
  EXPECT_EQ(pic.At(pn->Left() + 5, pn->Top() + 1), 0x808080u);
  EXPECT_EQ(pic.At(pn->Left() + pr - 1, pn->Top() + pb - 1), 0xFFFFFFu);
  EXPECT_GT(pic.Differing(Rect(pn->Left() + pn->Width() / 2 - 30, pn->Top() + 4, pn->Left() + pn->Width() / 2 + 30,
                               pn->Top() + pn->Height() - 4),
                          KBtnFace),
            20);
  // The edit shows its text on white, the memo its white background.
  TEdit* e = f->eNaam;
  EXPECT_GT(pic.Differing(Rect(e->Left() + 3, e->Top() + 3, e->Left() + 40, e->Top() + e->Height() - 3), 0xFFFFFF),
            10);
  EXPECT_EQ(pic.At(f->Memo->Left() + f->Memo->Width() / 2, f->Memo->Top() + f->Memo->Height() - 10), 0xFFFFFFu);
}

// The program itself renders the form to a PNG without a desktop.
TEST(DemoProgram, RendersItsFormToPng) {
  std::string path = ::testing::TempDir() + "lorvind_demo_program_" + std::to_string(::getpid()) + ".png";
  std::string cmd = std::string(LORVIND_DEMO_BINARY) + " --png " + path;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  cairo_surface_t* img = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
  EXPECT_GE(cairo_image_surface_get_width(img), 560);
  EXPECT_GE(cairo_image_surface_get_height(img), 420);
  cairo_surface_destroy(img);
  std::remove(path.c_str());
}

}  // namespace
