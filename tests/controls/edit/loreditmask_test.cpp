// The mask edit with the typed edit's look: focus colours, the automatic
// Tab when the mask is filled, the modified colour, the first character
// selected on entry, and the attached label's place.
#include <gtest/gtest.h>

#include "controls/edit/loreditmask.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace edit;

namespace {

using LorMaskEditTest = testsupport::THeadlessFormTest<>;

TEST_F(LorMaskEditTest, FocusColourNoneLeavesTheBackground) {
  auto* e = Add<TLorMaskEdit>(100, 10, 120, 21);
  auto* other = Add<TEdit>(100, 60, 120, 21);
  e->SetColorEx(clYellow);
  e->FocusColor = clNone;
  ShowForm();
  other->SetFocus();
  e->SetFocus();
  Flush();
  EXPECT_EQ(e->Color(), clYellow);
  other->SetFocus();
  e->FocusColor = clAqua;
  e->SetFocus();
  Flush();
  EXPECT_EQ(e->Color(), clAqua);
  other->SetFocus();
  Flush();
  EXPECT_EQ(e->Color(), clYellow);
  EXPECT_EQ(e->Version(), "2.8.5.0");
}

TEST_F(LorMaskEditTest, AFilledMaskMovesTheFocusOnUnlessRefused) {
  auto* e = Add<TLorMaskEdit>(100, 10, 120, 21);
  auto* next = Add<TEdit>(100, 60, 120, 21);
  e->SetEditMask("00-00;1;_");
  ShowForm();
  std::vector<AnsiString> seen;
  bool accept = false;
  e->OnMaskComplete = [&](TObject*, const AnsiString& v, bool& a) {
    seen.push_back(v);
    a = accept;
  };
  e->SetFocus();
  Flush();
  D->TypeText("1234");
  EXPECT_EQ(seen, (std::vector<AnsiString>{"12-34"}));
  EXPECT_TRUE(e->Focused());
  accept = true;
  e->SelectAll();
  D->TypeText("5678");
  EXPECT_EQ(e->Text(), "56-78");
  EXPECT_TRUE(next->Focused());
}

TEST_F(LorMaskEditTest, ModifiedColourAndFirstCharacterSelected) {
  auto* e = Add<TLorMaskEdit>(100, 10, 120, 21);
  Add<TEdit>(100, 60, 120, 21);
  e->SetEditMask("LLL;1;_");
  e->ShowModified = true;
  e->SelectFirstChar = true;
  ShowForm();
  e->SetFocus();
  Flush();
  EXPECT_EQ(e->SelStart(), 0);
  EXPECT_EQ(e->SelLength(), 1);
  EXPECT_NE(e->Font()->GetColor(), clRed);
  D->TypeText("a");
  EXPECT_EQ(e->Font()->GetColor(), clRed);
}

TEST_F(LorMaskEditTest, TheLabelStandsWhereItsPositionSays) {
  auto* e = Add<TLorMaskEdit>(100, 50, 120, 21);
  e->SetLabelCaption("Postcode");
  TLabel* l = e->EditLabel();
  ASSERT_NE(l, nullptr);
  e->SetLabelPosition(lpTopLeft);
  EXPECT_EQ(l->Left(), 100);
  EXPECT_EQ(l->Top(), 50 - l->Height() - 4);
  e->SetLabelPosition(lpLeftTopLeft);
  e->SetLabelMargin(80);
  EXPECT_EQ(l->Left(), 20);
  // Centred: half the difference of the heights, truncated toward zero.
  EXPECT_EQ(LabelPlace(lpLeftCenter, Rect(100, 50, 220, 71), 40, 13, 40, 4), Point(56, 54));
  EXPECT_EQ(LabelPlace(lpLeftCenter, Rect(100, 50, 220, 71), 40, 30, 40, 4), Point(56, 46));
  EXPECT_EQ(LabelPlace(lpBottomCenter, Rect(100, 50, 220, 71), 40, 13, 40, 4), Point(140, 75));
  e->SetAlignment(taRightJustify);
  EXPECT_TRUE(GetWindowLong(e->Handle(), GWL_STYLE) & ES_RIGHT);
  e->SetAlignment(taCenter);
  EXPECT_EQ(GetWindowLong(e->Handle(), GWL_STYLE) & (ES_RIGHT | ES_CENTER), LONG_PTR(ES_CENTER));
  e->SetEnabledEx(false);
  EXPECT_FALSE(l->Enabled());
  EXPECT_EQ(e->Color(), clSilver);
  e->SetEnabledEx(true);
  EXPECT_EQ(e->Color(), clWindow);
}

}  // namespace

namespace {

// Borders drawn round the whole window, probed on the form under it.
TEST_F(LorMaskEditTest, SunkenFocusAndDisabledBorders) {
  Form->SetColor(clBtnFace);
  auto* sunken = Add<TLorMaskEdit>(20, 10, 120, 24);
  auto* framed = Add<TLorMaskEdit>(20, 50, 120, 24);
  auto* disabled = Add<TLorMaskEdit>(20, 90, 120, 24);
  auto* other = Add<TEdit>(20, 130, 120, 24);
  sunken->Border3D = true;
  framed->FocusBorderColor = clRed;
  disabled->SetEnabledEx(false);
  ShowForm();
  framed->SetFocus();
  Flush();
  // The sunken edge: shadow above and left, light below, a face-coloured
  // ring inside.
  int x = sunken->Left() + 30, y = sunken->Top();
  EXPECT_EQ(Pixel(Form, x, y), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Pixel(Form, sunken->Left(), y + 10), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Pixel(Form, x, y + sunken->Height() - 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Pixel(Form, x, y + 1), ColorToRGB(clBtnFace));
  // The focus frame on the window's outer edge while it has the focus, gone
  // once the focus leaves.
  const DWORD red = ColorToRGB(clRed);
  EXPECT_EQ(Pixel(Form, framed->Left() + 30, framed->Top()), red);
  EXPECT_EQ(Pixel(Form, framed->Left(), framed->Top() + 10), red);
  EXPECT_EQ(Pixel(Form, framed->Left() + 30, framed->Top() + framed->Height() - 1), red);
  other->SetFocus();
  Flush();
  EXPECT_NE(Pixel(Form, framed->Left() + 30, framed->Top()), red);
  // A disabled edit: a silver frame in place of the border.
  EXPECT_EQ(Pixel(Form, disabled->Left() + 30, disabled->Top()), ColorToRGB(clSilver));
  EXPECT_EQ(Pixel(Form, disabled->Left() + 30, disabled->Top() + disabled->Height() - 1), ColorToRGB(clSilver));
}

// Flat: the underline, or the soft outline drawn from the formatting
// rectangle.
TEST_F(LorMaskEditTest, FlatUnderlineAndSoftOutline) {
  Form->SetColor(clBtnFace);
  auto* under = Add<TLorMaskEdit>(20, 10, 120, 24);
  auto* soft = Add<TLorMaskEdit>(20, 50, 120, 24);
  under->SetFlatLineColor(clRed);
  soft->SetFlatLineColor(clRed);
  soft->SetSoftBorder(true);
  ShowForm();
  under->SetFlat(true);
  soft->SetFlat(true);
  Flush();
  const DWORD red = ColorToRGB(clRed);
  int h = under->ClientHeight();
  EXPECT_EQ(Pixel(under, 60, h - 1), red);
  EXPECT_NE(Pixel(under, 60, h - 3), red);
  TRect r;
  SendMessage(soft->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  int w = soft->ClientWidth();
  EXPECT_EQ(Pixel(soft, 60, r.Top - 3), red);                     // top
  EXPECT_EQ(Pixel(soft, r.Left - 4, soft->ClientHeight() / 2), red);   // left
  EXPECT_EQ(Pixel(soft, w - 1, soft->ClientHeight() / 2), red);       // right
  EXPECT_EQ(Pixel(soft, 60, soft->ClientHeight() - 1), red);          // bottom
}

}  // namespace
