/*
 * Tests the drop-down's header and footer bands, their buttons and a checked list, all on a
 * headless form. TFakeDropDown stands in for the drop-down. A band bound to it with SetLorDropDown
 * reads its looks, images, sizeability and popup border through it, and sends header and footer
 * clicks and hide requests into its Log, which the tests compare. MakeBand prepares a band in a
 * fixed order: parent, height, binding, Initialize, then alignment. Each test then shows the form,
 * drives mouse, keys and time through D, and checks layout, pixels, cursor and the log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/dropdown/dropdownbands.h"
#include "host/forms/StdCtrls.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace dropdown;

namespace {

// The drop-down as its bands see it, with every call the bands make kept.
struct TFakeDropDown : public TObject, public IDropDownBandHost {
  // Returning the fake itself lets the click handlers below see whether a band passed the host as
  // sender; any other sender is logged with a "stranger" prefix.
  TObject* BandSender() override { return this; }
  THeaderAppearance* BandHeaderLook() override { return &Header; }
  TFooterAppearance* BandFooterLook() override { return &Footer; }
  TLorButtonAppearance* BandButtonLook() override { return &Buttons; }
  TCustomImageList* BandImages() override { return Images; }
  bool BandSizeable() override { return Sizeable; }
  int BandPopupBorderWidth() override { return BorderWidth; }
  TColor BandPopupBorderColor() override { return BorderColor; }
  TDropDownButtonItemClick BandHeaderButtonClick() override { return OnHeaderClick; }
  TDropDownButtonItemClick BandFooterButtonClick() override { return OnFooterClick; }
  // Hide requests are only recorded, so a test can check whether a footer result closes the popup
  // and whether that happens before the click is reported.
  void BandHideDropDown(bool cancelled) override { Log.push_back(cancelled ? "hide cancelled" : "hide"); }

  // The looks a band copies when it is bound; tests change them before MakeBand so the new band
  // sees the changes.
  THeaderAppearance Header{nullptr};
  TFooterAppearance Footer{nullptr};
  TLorButtonAppearance Buttons;
  TCustomImageList* Images = nullptr;
  // By default the host is sizeable with a one-pixel popup frame; the footer grip and the header's
  // side lines depend on these two values.
  bool Sizeable = true;
  int BorderWidth = 1;
  TColor BorderColor = 0;
  // These lambdas capture this, so a copy of the fake would still log into the original; the
  // fixture keeps exactly one, and the bands get its address.
  TDropDownButtonItemClick OnHeaderClick = [this](TObject* s, int i) {
    Log.push_back(std::string(s == this ? "" : "stranger ") + "header " + std::to_string(i));
  };
  TDropDownButtonItemClick OnFooterClick = [this](TObject* s, int i) {
    Log.push_back(std::string(s == this ? "" : "stranger ") + "footer " + std::to_string(i));
  };
  std::vector<std::string> Log;
};

// Builds a filled square for an image list; the caller holds it only for the Add call.
std::unique_ptr<TBitmap> Square(int size, TColor c) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(size, size);
  b->GetCanvas()->Brush->SetColor(c);
  b->GetCanvas()->FillRect(Rect(0, 0, size, size));
  return b;
}

class Bands : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    // The form's size fixes the band widths that the layout and pixel checks measure against.
    Form->SetBounds(100, 100, 300, 200);
  }
  // A band set up as the popup does it.
  template <class T>
  T* MakeBand(TAlign align) {
    // Binding must come before Initialize, because an unbound band makes no buttons (see
    // BindingCopiesTheLook...); the alignment is set last, after the buttons exist.
    T* b = New<T>(Form);
    b->SetParent(Form);
    b->SetHeight(22);
    b->SetLorDropDown(&Fake);
    b->Initialize();
    b->SetAlign(align);
    return b;
  }
  // Reads one pixel in the control's client coordinates as a colour.
  TColor At(TWinControl* w, int x, int y) { return static_cast<TColor>(Pixel(w, x, y)); }
  TFakeDropDown Fake;
};

// ---- layout ----------------------------------------------------------------------------

TEST_F(Bands, HeaderButtonsLineUpFromTheRight) {
  // Three items with the default height, height 11 and height 40, which test capping and centring.
  Fake.Header.Buttons()->Add()->SetCaption("Een");
  THeaderButton* low = Fake.Header.Buttons()->Add();
  low->SetCaption("Twee");
  low->Height = 11;
  Fake.Header.Buttons()->Add()->Height = 40;  // higher than the band allows
  TLorHeader* h = MakeBand<TLorHeader>(alTop);
  ShowForm();
  ASSERT_EQ(h->ButtonList()->Count(), 3);
  EXPECT_EQ(h->GetMaxButtonHeight(), 17);
  TLorButton* first = h->Button(0);
  TLorButton* second = h->Button(1);
  TLorButton* third = h->Button(2);
  EXPECT_EQ(first->Height(), 17) << "capped at the band's button height";
  // A button at the maximum height sits 2 pixels from the top; a shorter one is centred, as the
  // expectation on the second button works out.
  EXPECT_EQ(first->Top(), 2);
  EXPECT_EQ(second->Height(), 11);
  EXPECT_EQ(second->Top(), 4) << "Max(2, (19 - 11) div 2)";
  EXPECT_EQ(third->Height(), 17);
  // The first item sits 2 pixels from the right edge and each later item ends where the previous
  // one begins, so items are laid out right to left in index order.
  EXPECT_EQ(first->Left() + first->Width(), h->ClientWidth() - 2);
  EXPECT_EQ(second->Left() + second->Width(), first->Left());
  EXPECT_EQ(third->Left() + third->Width(), second->Left());
  // Tag holds the item's index, which the click reports.
  EXPECT_EQ(first->Tag, 0);
  EXPECT_EQ(third->Tag, 2);
  // The covered area ends 2 pixels left of the leftmost button, leaving the rest of the band for
  // the caption.
  EXPECT_EQ(h->GetButtonsCoveredRect().Right, third->Left() - 2);
  EXPECT_EQ(first->Caption(), "Een");
  EXPECT_EQ(first->Appearance, &Fake.Buttons) << "the buttons share the drop-down's look";
}

TEST_F(Bands, FooterButtonsLeaveRoomForTheGrip) {
  struct Case {
    bool Sizeable, Grip;
    TButtonAlignment Align;
    int EndFromRight;  // baRight: where the first button ends; baLeft: first button's left
  } cases[] = {
      {true, true, baRight, 14},
      {false, true, baRight, 2},
      {true, false, baRight, 2},
      {true, true, baLeft, -2},
  };
  // Each case builds a fresh band from the changed look and frees it at the end, so no case sees
  // an earlier case's buttons.
  for (const Case& c : cases) {
    Fake.Sizeable = c.Sizeable;
    Fake.Footer.SizeGrip = c.Grip;
    Fake.Footer.ButtonAlignment = c.Align;
    Fake.Footer.Buttons()->Clear();
    Fake.Footer.Buttons()->Add()->SetCaption("OK");
    Fake.Footer.Buttons()->Add()->SetCaption("Annuleer");
    TLorFooter* f = MakeBand<TLorFooter>(alBottom);
    ShowForm();
    EXPECT_EQ(f->GetMaxButtonHeight(), 18);
    // The grip exists only when the host is sizeable and the look asks for it; one of the two
    // alone gives the plain 2-pixel margin.
    EXPECT_EQ(f->HasSizeGrip(), c.Sizeable && c.Grip);
    TLorButton* b = f->Button(0);
    if (c.Align == baRight) {
      // With a grip the right end moves from 2 to 14 pixels in from the edge, leaving 12 pixels
      // for it.
      EXPECT_EQ(b->Left() + b->Width(), f->ClientWidth() - c.EndFromRight) << c.Sizeable << c.Grip;
      EXPECT_EQ(f->Button(1)->Left() + f->Button(1)->Width(), b->Left());
    } else {
      // With left alignment the first button starts at 2 and the second follows directly to its
      // right.
      EXPECT_EQ(b->Left(), 2);
      EXPECT_EQ(f->Button(1)->Left(), b->Left() + b->Width());
    }
    Free(f);
  }
}

TEST_F(Bands, BindingCopiesTheLookAndUnboundBandsMakeNoButtons) {
  Fake.Header.Caption = "Kies";
  Fake.Header.Color = clRed;
  Fake.Header.Buttons()->Add();
  TLorHeader* h = New<TLorHeader>(Form);
  h->SetParent(Form);
  h->Initialize();
  // Initialize on an unbound band gives an empty list and no button collection.
  EXPECT_EQ(h->ButtonList()->Count(), 0) << "unbound: no buttons";
  EXPECT_EQ(h->Buttons(), nullptr);
  h->SetLorDropDown(&Fake);
  EXPECT_EQ(h->Appearance()->Caption, "Kies");
  EXPECT_EQ(h->Appearance()->Color, clRed);
  // Caption and colour are compared by value, but the button collection is the look's own object.
  EXPECT_EQ(h->Buttons(), Fake.Header.Buttons());
  h->Initialize();
  EXPECT_EQ(h->ButtonList()->Count(), 1);
  // A second Initialize rebuilds the list, so the count stays at the number of items.
  h->Initialize();
  EXPECT_EQ(h->ButtonList()->Count(), 1) << "the buttons are made again, not added";
  EXPECT_EQ(h->ComponentCount(), 1) << "the old buttons are freed";

  // A look's Height alone does not resize the band; its Visible does, and
  // takes the Height with it.
  h->SetHeight(22);
  h->Appearance()->Height = 30;
  EXPECT_EQ(h->Height(), 22);
  h->Appearance()->SetVisible(false);
  EXPECT_FALSE(h->Visible());
  EXPECT_EQ(h->Height(), 30);
  // Unbinding also drops the image list the band took from the host.
  h->SetLorDropDown(nullptr);
  EXPECT_EQ(h->Images(), nullptr);
}

// TDbgList checks indexes on read and write and raises EListError with a message that names the
// kind of access; a negative index raises too.
TEST(DbgList, IndexedAccessPastTheEndRaises) {
  TDbgList l;
  int a = 1, b = 2;
  l.Add(&a);
  EXPECT_EQ(l.GetItemsEx(0), &a);
  l.SetItemsEx(0, &b);
  EXPECT_EQ(l.GetItemsEx(0), &b);
  try {
    l.GetItemsEx(1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Index out of bounds in list read access");
  }
  try {
    l.SetItemsEx(1, &a);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Index out of bounds in list write access");
  }
  EXPECT_THROW(l.GetItemsEx(-1), EListError);
  TDbgList m;
  m.Add(&b);
  m.Add(&a);
  // AssignList replaces the one existing entry with m's two, in m's order.
  l.AssignList(&m);
  ASSERT_EQ(l.Count(), 2);
  EXPECT_EQ(l.GetItemsEx(1), &a);
}

// ---- clicks -------------------------------------------------------------------------------

TEST_F(Bands, HeaderButtonsOnlyReportTheirIndex) {
  Fake.Header.Buttons()->Add()->SetCaption("A");
  Fake.Header.Buttons()->Add()->SetCaption("B");
  TLorHeader* h = MakeBand<TLorHeader>(alTop);
  ShowForm();
  ClickOn(h->Button(1));
  Flush();
  ClickOn(h->Button(0));
  Flush();
  // Only the index reaches the handler, without a "stranger" prefix, and the entries follow the
  // order of the clicks.
  EXPECT_EQ(Fake.Log, (std::vector<std::string>{"header 1", "header 0"}));
}

// OK and YesToAll hide the popup and keep the value, Cancel and No hide it as cancelled, Retry and
// None do not hide it; the click is always logged after any hide.
TEST_F(Bands, FooterModalResultsCloseThePopupBeforeTheClickIsReported) {
  struct Case {
    int Result;
    std::vector<std::string> Log;
  } cases[] = {
      {mrOk, {"hide", "footer 0"}},
      {mrCancel, {"hide cancelled", "footer 0"}},
      {mrNo, {"hide cancelled", "footer 0"}},
      {mrYesToAll, {"hide", "footer 0"}},
      {mrRetry, {"footer 0"}},
      {mrNone, {"footer 0"}},
  };
  ShowForm();
  for (const Case& c : cases) {
    Fake.Footer.Buttons()->Clear();
    Fake.Footer.Buttons()->Add()->ModalResult = c.Result;
    Fake.Log.clear();
    // -1 matches no case, so every case shows that the form was given the button's result, mrNone
    // included.
    Form->SetModalResult(-1);
    TLorFooter* f = MakeBand<TLorFooter>(alBottom);
    // Flushing lets the new band lay out its button before it is clicked.
    Flush();
    ClickOn(f->Button(0));
    Flush();
    EXPECT_EQ(Fake.Log, c.Log) << c.Result;
    EXPECT_EQ(Form->ModalResult(), c.Result) << "the form takes the result, none included";
    Free(f);
  }
}

TEST_F(Bands, EnterOnAFooterButtonAppliesTheResultWithoutAClick) {
  Fake.Footer.Buttons()->Add()->ModalResult = mrOk;
  TLorFooter* f = MakeBand<TLorFooter>(alBottom);
  ShowForm();
  f->Button(0)->SetFocus();
  Flush();
  D->PressKey(VK_RETURN);
  Flush();
  // Enter logs the hide but no "footer 0" entry: the result is applied without the click handler
  // running.
  EXPECT_EQ(Fake.Log, (std::vector<std::string>{"hide"}));
}

// A click handler that changes a button item while the popup is shown makes
// the popup build the band's buttons anew -- the clicked one included, while
// its own click is still running. It must stay alive until that is over.
TEST_F(Bands, AButtonMadeAnewDuringItsOwnClickOutlivesTheClick) {
  TFooterButton* item = Fake.Footer.Buttons()->Add();
  item->SetCaption("Meer");
  item->ModalResult = mrNone;
  TLorFooter* f = MakeBand<TLorFooter>(alBottom);
  // The handler flips the caption and rebinds and rebuilds the band while its own button's click
  // is still running.
  Fake.OnFooterClick = [&](TObject*, int) {
    item->SetCaption(item->GetCaption() == "Meer" ? "Minder" : "Meer");
    f->SetLorDropDown(&Fake);  // what the popup does on the look's notice
    f->Initialize();
  };
  ShowForm();
  // Each click must leave exactly one new button, carrying the caption the handler just set.
  for (const char* want : {"Minder", "Meer", "Minder"}) {
    ASSERT_EQ(f->ButtonList()->Count(), 1);
    ClickOn(f->Button(0));
    Flush();
    ASSERT_EQ(f->ButtonList()->Count(), 1);
    EXPECT_EQ(f->Button(0)->Caption(), want);
  }
  // A final flush gives the replaced buttons a chance to be freed; afterwards only the current
  // button remains.
  Flush();
  EXPECT_EQ(f->ComponentCount(), 1) << "the replaced buttons are freed once their clicks are over";
}

// ---- painting --------------------------------------------------------------------------------

TEST_F(Bands, HeaderPaintsBackgroundBorderPictureAndCaption) {
  TImageList images(nullptr);
  images.SetSize(8, 8);
  images.Add(Square(8, clLime).get());
  Fake.Images = &images;
  // Equal Color and ColorTo give a single-colour fill that one pixel can check.
  Fake.Header.Color = 0xFF0000;  // blue
  Fake.Header.ColorTo = 0xFF0000;
  Fake.Header.BorderColor = clBlack;
  Fake.Header.ImageIndex = 0;
  Fake.Header.Caption = "<B>Kop</B>";
  Fake.Header.Font()->SetColor(clRed);
  TLorHeader* h = MakeBand<TLorHeader>(alTop);
  ShowForm();
  const int w = h->ClientWidth();
  // Row 21 is the bottom row of the 22-pixel band.
  EXPECT_EQ(At(h, 100, 21), clBlack) << "border line along the bottom";
  EXPECT_EQ(At(h, 100, 10), TColor(0xFF0000)) << "background";
  // Popup frame present: no side lines; the light inner line
  // (20 % black on white) runs along the top and left.
  EXPECT_EQ(At(h, 100, 0), BlendColor(clBlack, clWhite, 20));
  EXPECT_EQ(At(h, 0, 10), BlendColor(clBlack, clWhite, 20));
  // Picture at (1 + 4, 1 + (20 - 8) div 2).
  EXPECT_EQ(At(h, 5, 7), clLime);
  EXPECT_EQ(At(h, 12, 14), clLime);
  EXPECT_NE(At(h, 4, 7), clLime);
  // The caption starts 4 pixels after the picture and is red.
  int red = 0, firstRed = w;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < 22; ++y)
      if (At(h, x, y) == clRed) ++red, firstRed = std::min(firstRed, x);
  EXPECT_GT(red, 10);
  EXPECT_GE(firstRed, 17);
  EXPECT_LT(firstRed, 22);
  // Writes an image to the temp folder for a person to look at; nothing is asserted on it.
  D->SavePng(Form->Handle(), testing::TempDir() + "header.png");
}

TEST_F(Bands, HeaderWithoutPopupFrameClosesItsSides) {
  // A zero border width means the popup has no frame of its own, so the band draws its side lines.
  Fake.BorderWidth = 0;
  Fake.Header.Color = clWhite;
  Fake.Header.ColorTo = clNone;
  Fake.Header.BorderColor = clBlue;
  TLorHeader* h = MakeBand<TLorHeader>(alTop);
  ShowForm();
  EXPECT_EQ(At(h, 100, 21), clBlue);
  // The outer sides are drawn, then the light inner rectangle over them.
  EXPECT_EQ(At(h, 0, 10), BlendColor(clBlue, clWhite, 20));
  EXPECT_EQ(At(h, 100, 0), BlendColor(clBlue, clWhite, 20));
}

TEST_F(Bands, CustomBackgroundAndCaptionHooks) {
  Fake.Footer.Caption = "oud";
  TLorFooter* f = MakeBand<TLorFooter>(alBottom);
  std::vector<std::string> seen;
  // The hook receives the look's caption and may change it; clearing it keeps text away from the
  // grip pixel checked below.
  f->OnGetText = [&](TObject* s, AnsiString& text) {
    seen.push_back(text);
    EXPECT_EQ(s, f);
    text = "";
  };
  ShowForm();
  f->Repaint();
  Flush();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "oud");
  // x = W - 17 + 12 and y = H - 12 fall inside the staircase's top dark dot, which in
  // FooterGripDrawsTheStaircase is the dot at (L + 12, B - 13).
  const TColor gripDot = At(f, f->ClientWidth() - 1 - 16 + 12, f->ClientHeight() - 12);
  EXPECT_EQ(gripDot, clBlack) << "the grip's top dot, in the border colour";

  // A background hook replaces all of the band's own painting, so the grip pixel turns yellow too.
  f->OnDrawBackGround = [&](TObject*, TCanvas* c, TRect r) {
    c->Brush->SetColor(clYellow);
    c->FillRect(r);
  };
  f->Repaint();
  Flush();
  EXPECT_EQ(At(f, 50, 10), clYellow);
  EXPECT_EQ(At(f, f->ClientWidth() - 1 - 16 + 12, f->ClientHeight() - 12), clYellow) << "no grip drawn";
}

TEST_F(Bands, FooterGripDrawsTheStaircase) {
  Fake.Footer.Color = clSilver;
  Fake.Footer.ColorTo = clNone;
  Fake.Footer.BorderColor = clNavy;
  TLorFooter* f = MakeBand<TLorFooter>(alBottom);
  ShowForm();
  // G = (W - 1 - 16, 1, W - 1 - 1, H): L = W - 17, B = H.
  const int L = f->ClientWidth() - 17, B = f->ClientHeight();
  struct Dot {
    int X, Y;
    TColor C;
  } dots[] = {
      // the dark dots, 2 x 2 from (L + 4 + 4i, B - 5)
      {L + 4, B - 5, clNavy},  {L + 5, B - 4, clNavy},  {L + 8, B - 5, clNavy},  {L + 12, B - 5, clNavy},
      {L + 12, B - 9, clNavy}, {L + 12, B - 13, clNavy}, {L + 8, B - 9, clNavy},
      // the white dot below and right of each
      {L + 6, B - 3, clWhite}, {L + 14, B - 3, clWhite}, {L + 14, B - 11, clWhite}, {L + 10, B - 7, clWhite},
      // gaps between them
      {L + 7, B - 5, clSilver}, {L + 4, B - 9, clSilver},
  };
  // On failure the message gives the dot's offset from L and B.
  for (const Dot& d : dots) EXPECT_EQ(At(f, d.X, d.Y), d.C) << d.X - L << "," << d.Y - B;
  D->SavePng(Form->Handle(), testing::TempDir() + "footer.png");
}

// ---- hover and press -------------------------------------------------------------------------

TEST_F(Bands, ButtonLooksFollowHoverPressAndState) {
  Fake.Buttons.SetColor(clWhite);
  Fake.Buttons.SetBorderColor(clGray);
  Fake.Footer.Color = clWhite;
  Fake.Footer.ColorTo = clNone;
  TFooterButton* on = Fake.Footer.Buttons()->Add();
  on->SetCaption("Aan");
  on->SetWidth(40);
  TFooterButton* off = Fake.Footer.Buttons()->Add();
  off->SetCaption("Uit");
  off->SetWidth(40);
  off->SetEnabled(false);
  TLorFooter* f = MakeBand<TLorFooter>(alBottom);
  // Focus goes to another control, so the buttons are compared in their unfocused look.
  TEdit* focus = Add<TEdit>(10, 10, 80, 21);
  ShowForm();
  focus->SetFocus();
  Flush();
  TLorButton* b = f->Button(0);
  TLorButton* d = f->Button(1);
  // fill samples 3 pixels inside the left edge at mid-height, and edge samples the border column.
  auto fill = [&](TLorButton* x) { return At(x, 3, x->Height() / 2); };
  auto edge = [&](TLorButton* x) { return At(x, 0, x->Height() / 2); };
  EXPECT_EQ(fill(b), clWhite);
  EXPECT_EQ(edge(b), clGray);
  EXPECT_EQ(fill(d), Fake.Buttons.GetColorDisabled());
  EXPECT_EQ(edge(d), Fake.Buttons.GetBorderColorDisabled());

  int entered = 0, left = 0;
  b->OnMouseEnter = [&](TObject*) { ++entered; };
  b->OnMouseLeave = [&](TObject*) { ++left; };
  D->MouseMove(b->Handle(), 5, 5);
  Flush();
  EXPECT_TRUE(b->MouseInControl());
  EXPECT_EQ(fill(b), Fake.Buttons.GetColorHot());
  EXPECT_EQ(edge(b), Fake.Buttons.GetBorderColorHot());
  D->MouseDown(b->Handle(), 5, 5);
  Flush();
  EXPECT_EQ(fill(b), Fake.Buttons.GetColorDown());
  EXPECT_EQ(edge(b), Fake.Buttons.GetBorderColorDown());
  // Leaving the button while the mouse is still down returns it to the up state.
  D->MouseMove(f->Handle(), 5, 5);  // still held, off the button
  Flush();
  EXPECT_EQ(b->State(), absUp);
  D->MouseUp(f->Handle(), 5, 5);
  Flush();
  EXPECT_FALSE(b->MouseInControl());
  EXPECT_EQ(fill(b), clWhite);
  EXPECT_TRUE(Fake.Log.empty()) << "released outside: no click";

  // A missed leave notice: the 1 ms check ends the hot look.
  b->Perform(CM_MOUSEENTER, 0, 0);
  Flush();
  EXPECT_EQ(fill(b), Fake.Buttons.GetColorHot());
  EXPECT_TRUE(b->UnHotTimer()->Enabled());
  D->Advance(1);
  Flush();
  EXPECT_FALSE(b->MouseInControl());
  EXPECT_FALSE(b->UnHotTimer()->Enabled());
  EXPECT_EQ(fill(b), clWhite);
  D->SavePng(Form->Handle(), testing::TempDir() + "footerbuttons.png");
}

// A button without a fill of its own shows the band behind it: the band
// paints itself into the button first.
TEST_F(Bands, PlainButtonShowsTheBandBehindIt) {
  Fake.Header.Color = 0x00C0FF;
  Fake.Header.ColorTo = clBlue;
  // A horizontal gradient changes across the band, so the compared pixels must line up exactly
  // with the band's position.
  Fake.Header.GradientDirection = gdHorizontal;
  Fake.Header.Buttons()->Add()->SetCaption("Wis");
  TLorHeader* h = MakeBand<TLorHeader>(alTop);
  TEdit* focus = Add<TEdit>(10, 60, 80, 21);
  ShowForm();
  focus->SetFocus();
  Flush();
  TLorButton* b = h->Button(0);
  // The default look has neither fill nor border, which is what lets the band show through.
  ASSERT_EQ(Fake.Buttons.GetColor(), clNone);
  ASSERT_EQ(Fake.Buttons.GetBorderColor(), clNone);
  TBitmap want;
  want.SetSize(h->ClientWidth(), h->ClientHeight());
  // A reference image of the band's background, drawn on a bitmap the size of the band.
  DrawGradient(want.GetCanvas(), 0x00C0FF, clBlue, 80, h->ClientRect(), true);
  // Rows 1 and Height - 2 of the button are compared with the reference at the button's offset
  // inside the band.
  for (int y : {1, b->Height() - 2})
    EXPECT_EQ(At(b, 1, y), want.GetCanvas()->GetPixel(b->Left() + 1, b->Top() + y)) << "row " << y;
}

TEST_F(Bands, CheckedAndDisabledLooks) {
  TLorButtonAppearance look;
  look.SetColorDisabledTo(clBlack);
  look.SetBorderColorDisabled(clNone);
  TLorButton* check = Add<TLorButton>(10, 10, 40, 30);
  TLorButton* off = Add<TLorButton>(60, 10, 40, 30);
  TEdit* focus = Add<TEdit>(10, 60, 80, 21);
  check->Appearance = off->Appearance = &look;
  // A check-style button set down shows the checked colours and reports absDown.
  check->SetStyle(tasCheck);
  check->SetDown(true);
  off->SetEnabled(false);
  ShowForm();
  focus->SetFocus();
  Flush();
  EXPECT_EQ(At(check, 20, 15), look.GetColorChecked());
  EXPECT_EQ(At(check, 0, 15), look.GetBorderColorChecked());
  EXPECT_EQ(check->State(), absDown);
  EXPECT_EQ(off->State(), absDisabled);
  // From ColorDisabled at the top to black at the bottom.
  EXPECT_NEAR(GetRValue(At(off, 20, 0)), GetRValue(look.GetColorDisabled()), 10);
  EXPECT_LT(GetRValue(At(off, 20, 27)), 30);
}

TEST_F(Bands, GripResizesTheParentAndShowsTheSizingCursor) {
  Fake.Footer.Buttons()->Add()->SetCaption("OK");
  TLorFooter* f = MakeBand<TLorFooter>(alBottom);
  std::vector<TRect> sizing;
  ShowForm();
  const int w0 = Form->Width(), h0 = Form->Height();
  // A point 5 pixels inside the band's bottom-right corner, within the grip.
  const int gx = f->ClientWidth() - 5, gy = f->ClientHeight() - 5;
  D->MouseMove(f->Handle(), 50, 5);
  Flush();
  const TCursor before = Screen->Cursor();
  // Over the grip the screen cursor becomes the diagonal sizing cursor; moving away restores the
  // cursor seen before.
  D->MouseMove(f->Handle(), gx, gy);
  Flush();
  EXPECT_EQ(Screen->Cursor(), crSizeNWSE);
  D->MouseMove(f->Handle(), 50, 5);
  Flush();
  EXPECT_EQ(Screen->Cursor(), before);

  // In the form's coordinates, which the sizing does not move.
  const int fx = f->Left() + gx, fy = f->Top() + gy;
  D->MouseMove(Form->Handle(), fx, fy);
  D->MouseDown(Form->Handle(), fx, fy);
  // Dragging 30 right and 20 down grows the form by exactly that, and the cursor returns to its
  // earlier value after release.
  D->MouseMove(Form->Handle(), fx + 30, fy + 20);
  D->MouseUp(Form->Handle(), fx + 30, fy + 20);
  Flush();
  EXPECT_EQ(Form->Width(), w0 + 30);
  EXPECT_EQ(Form->Height(), h0 + 20);
  EXPECT_EQ(f->Top() + f->Height(), Form->ClientHeight()) << "the footer stays at the bottom";
  EXPECT_EQ(Screen->Cursor(), before);

  // Not sizeable: the grip area is an ordinary part of the band.
  Fake.Sizeable = false;
  // The same drag on a band whose host is not sizeable leaves the width as it was.
  D->MouseDown(f->Handle(), f->ClientWidth() - 5, f->ClientHeight() - 5);
  D->MouseMove(f->Handle(), f->ClientWidth() + 20, f->ClientHeight() + 20);
  D->MouseUp(f->Handle(), f->ClientWidth() + 20, f->ClientHeight() + 20);
  Flush();
  EXPECT_EQ(Form->Width(), w0 + 30);
}

TEST_F(Bands, GripAsksTheParentThroughSizing) {
  // A parent that keeps itself at least 80 x 50, as the popup does.
  class TMinForm : public TForm {
  public:
    using TForm::TForm;
    // Keeps the proposed rectangle at least 80 x 50 and counts each request, so the test can tell
    // that the grip sent WM_SIZING.
    void Dispatch(TMessage& m) override {
      if (m.Msg == WM_SIZING) {
        auto* r = reinterpret_cast<TRect*>(m.LParam);
        r->Right = std::max(r->Right, r->Left + 80);
        r->Bottom = std::max(r->Bottom, r->Top + 50);
        ++Asked;
        return;
      }
      TForm::Dispatch(m);
    }
    int Asked = 0;
  };
  auto* popup = New<TMinForm>(Form);
  popup->SetBorderStyle(bsNone);
  popup->SetBounds(400, 300, 150, 120);
  TLorFooter* f = New<TLorFooter>(popup);
  f->SetParent(popup);
  f->SetHeight(22);
  f->SetLorDropDown(&Fake);
  f->Initialize();
  f->SetAlign(alBottom);
  popup->Show();
  Flush();
  // 3 pixels inside the footer's bottom-right corner, in the popup's coordinates.
  const int gx = f->Left() + f->ClientWidth() - 3, gy = f->Top() + f->ClientHeight() - 3;
  D->MouseDown(popup->Handle(), gx, gy);
  // A drag of 140 left and 110 up would shrink 150 x 120 to 10 x 10; the parent's minimum gives 80
  // x 50, and left and top stay put, so only the right and bottom edges move.
  D->MouseMove(popup->Handle(), gx - 140, gy - 110);
  D->MouseUp(popup->Handle(), gx - 140, gy - 110);
  Flush();
  EXPECT_GT(popup->Asked, 0);
  EXPECT_EQ(popup->Width(), 80);
  EXPECT_EQ(popup->Height(), 50);
  EXPECT_EQ(popup->Left(), 400);
  EXPECT_EQ(popup->Top(), 300);
}

// ---- the button on its own -----------------------------------------------------------------

// A stored form may give Down before GroupIndex: the button keeps the value
// it was given and applies it once loading ends.
TEST_F(Bands, ADownStoredBeforeItsGroupTakesEffectWhenLoadingEnds) {
  TLorButton* a = Add<TLorButton>(10, 10, 23, 22);
  a->Loading();
  // Without a group the value is only stored while loading; Loaded applies it once the group index
  // is known.
  a->SetDown(true);
  EXPECT_TRUE(a->DownAtLoad());
  EXPECT_FALSE(a->Down()) << "no group yet";
  a->SetGroupIndex(1);
  a->Loaded();
  EXPECT_TRUE(a->Down());
  // A down button with a group reports absExclusive, and being set while loading is not a keyboard
  // click.
  EXPECT_EQ(a->State(), absExclusive);
  EXPECT_FALSE(a->KeyboardClick());
}

TEST_F(Bands, ButtonDownGroupsAndSize) {
  TLorButton* a = Add<TLorButton>(10, 10, 23, 22);
  TLorButton* b = Add<TLorButton>(40, 10, 23, 22);
  // An unowned button created directly gets the default size of 23 x 22.
  TLorButton fresh(nullptr);
  fresh.Create();
  EXPECT_EQ(fresh.Width(), 23);
  EXPECT_EQ(fresh.Height(), 22);
  a->SetDown(true);
  EXPECT_FALSE(a->Down()) << "a plain button without a group is never down";
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  a->SetDown(true);
  EXPECT_TRUE(a->Down());
  // Buttons in the same group are exclusive: setting one down releases the other.
  b->SetDown(true);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down()) << "making one down releases the other";
  b->SetDown(false);
  EXPECT_TRUE(b->Down()) << "without AllowAllUp the chosen button stays down";
  b->SetAllowAllUp(true);
  // Setting AllowAllUp on one button of a group sets it on all the others too.
  EXPECT_TRUE(a->AllowAllUp()) << "the group takes the setting";
  b->SetDown(false);
  EXPECT_FALSE(b->Down());

  // Another kind of control announcing group 1 is not read as a button.
  b->SetAllowAllUp(false);
  b->SetDown(true);
  TGraphicControl* other = Add<TGraphicControl>(100, 10, 5, 5);
  // The message claims group 1 but comes from a control that is not a button, so b stays down and
  // its AllowAllUp is unchanged.
  b->Perform(CM_BUTTONPRESSED, 1, reinterpret_cast<LPARAM>(other));
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(b->AllowAllUp());

  TLorButton* c = Add<TLorButton>(70, 10, 23, 22);
  c->SetStyle(tasCheck);
  ShowForm();
  ClickOn(c);
  Flush();
  EXPECT_TRUE(c->Down()) << "a check button toggles on a click";
  ClickOn(c);
  Flush();
  EXPECT_FALSE(c->Down());

  // Size: caption or picture, whichever is larger, plus 8 across and 4 down.
  TLorButtonAppearance look;
  a->Appearance = &look;
  a->SetCaption("Knop");
  a->SetAutoSizeEx();
  TBitmap m;
  // The expected size is measured with the look's font on a separate canvas, the same way the
  // button sizes its caption.
  m.GetCanvas()->SetFont(look.Font());
  TSize s = GetTextSize(m.GetCanvas(), "Knop");
  EXPECT_EQ(a->Width(), s.cx + 8);
  EXPECT_EQ(a->Height(), s.cy + 4);
  TImageList images(nullptr);
  images.SetSize(40, 30);
  images.Add(Square(40, clRed).get());
  a->SetImages(&images);
  a->ImageIndex = 0;
  a->SetAutoSizeEx();
  // With a 40 x 30 picture the larger of caption and picture wins on each axis before the 8 and 4
  // pixel margins are added.
  EXPECT_EQ(a->Width(), std::max(s.cx, 40) + 8);
  EXPECT_EQ(a->Height(), std::max(s.cy, 30) + 4);
}

}  // namespace
