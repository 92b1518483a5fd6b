/*
 * Checks the dropdown's look objects and its drawing helpers. The look tests set fields on header,
 * footer and button appearances and check their defaults, what Assign and AssignColors copy, which
 * changes reach OnChange or OnButtonChange, and which cross-class assigns throw EConvertError. The
 * routine tests draw onto a white TPad bitmap and read pixels back, so any pixel that is not white
 * was drawn by the routine under test. Square supplies one-colour pictures for the image lists.
 * Blending, brightness, text fitting, version lookup and case folding are checked by their return
 * values alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/common/lorstyleif.h"
#include "controls/dropdown/dropdownlooks.h"

using namespace host;
using namespace dropdown;

namespace {

// A white bitmap to draw the routines on.
struct TPad {
  // Sizes the bitmap and then paints all of it white, so later pixel reads can tell drawn pixels
  // from untouched ones.
  explicit TPad(int w = 120, int h = 40) {
    B.SetSize(w, h);
    // C is the bitmap's own canvas, so drawing through it changes B and Px reads B back.
    C = B.GetCanvas();
    C->Brush->SetColor(clWhite);
    C->FillRect(Rect(0, 0, w, h));
  }
  TColor Px(int x, int y) { return C->GetPixel(x, y); }
  TBitmap B;
  TCanvas* C;
};

// A square of one colour for an image list.
std::unique_ptr<TBitmap> Square(int size, TColor c) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(size, size);
  b->GetCanvas()->Brush->SetColor(c);
  b->GetCanvas()->FillRect(Rect(0, 0, size, size));
  return b;
}

// ---- the band looks ---------------------------------------------------------------------

TEST(DropDownLooks, DefaultsAssignAndNotices) {
  // Both looks get a null owner; the first block pins every default a header look starts with.
  THeaderAppearance h(nullptr), other(nullptr);
  EXPECT_EQ(h.Color, clSilver);
  EXPECT_EQ(h.ColorTo, clWhite);
  EXPECT_EQ(h.BorderColor, TColor(0));
  EXPECT_EQ(h.Height, 22);
  EXPECT_EQ(h.BorderWidth, 1);
  EXPECT_EQ(h.ImageIndex, -1);
  EXPECT_EQ(h.GradientDirection, gdVertical);
  EXPECT_EQ(h.ButtonAlignment, baRight);
  EXPECT_TRUE(h.GetVisible());
  EXPECT_EQ(h.Font()->GetName(), "Tahoma");
  int visible = 0, buttons = 0;
  // The counters are hooked only to h, so the changes made to other below count nothing.
  h.OnChange = [&](TObject*) { ++visible; };
  h.OnButtonChange = [&](TObject*) { ++buttons; };
  other.Caption = "Kop";
  other.Color = 0x123456;
  other.Font()->SetName("Courier New");
  other.SetVisible(false);
  other.Buttons()->Add()->SetCaption("OK");
  // Assign copies caption, colour, font, visibility and the button list, yet only the visibility
  // change reaches OnChange, so visible ends at 1.
  h.Assign(&other);
  EXPECT_EQ(h.Caption, "Kop");
  EXPECT_EQ(h.Color, TColor(0x123456));
  EXPECT_EQ(h.Font()->GetName(), "Courier New");
  EXPECT_FALSE(h.GetVisible());
  EXPECT_EQ(visible, 1) << "only the visibility change notifies";
  ASSERT_EQ(h.Buttons()->Count(), 1);
  EXPECT_EQ(h.Buttons()->Items(0)->GetCaption(), "OK");
  buttons = 0;
  h.Buttons()->Items(0)->SetCaption("Annuleer");
  h.Buttons()->Items(0)->SetWidth(40);
  h.Buttons()->Items(0)->SetEnabled(false);
  h.Buttons()->Items(0)->ImageIndex = 3;
  h.Buttons()->Items(0)->Height = 12;
  EXPECT_EQ(buttons, 3) << "caption, width and enabled notify; image index and height only store";
  buttons = 0;
  h.Buttons()->Add();
  h.Buttons()->Delete(0);
  h.Buttons()->Clear();
  EXPECT_EQ(buttons, 0) << "adding, deleting and clearing items fire nothing";

  TFooterAppearance f(nullptr);
  EXPECT_TRUE(f.SizeGrip);
  EXPECT_NE(f.Font()->GetName(), "Tahoma") << "the footer keeps the font's default name";
  f.Caption = "voet";
  // Assigning between look types is ignored in both directions rather than throwing, unlike the
  // button items and button looks below.
  h.Assign(&f);
  EXPECT_EQ(h.Caption, "Kop") << "a footer look is no header look";
  f.Assign(&h);
  EXPECT_EQ(f.Caption, "voet");
  // A button look passed to a header look's Assign is ignored as well.
  TLorButtonAppearance b;
  h.Assign(&b);
  EXPECT_EQ(h.Caption, "Kop");
}

// AssignColors takes the colours, border colour and gradient direction but none of caption,
// height, size grip or visibility, and it fires no OnChange.
TEST(DropDownLooks, AssignColorsCopiesOnlyColoursAndFont) {
  TFooterAppearance a(nullptr), b(nullptr);
  int changes = 0;
  a.OnChange = [&](TObject*) { ++changes; };
  b.Color = 0x111111;
  b.ColorTo = 0x222222;
  b.BorderColor = 0x333333;
  b.GradientDirection = gdHorizontal;
  b.Caption = "niet";
  b.Height = 40;
  b.SizeGrip = false;
  b.SetVisible(false);
  a.AssignColors(&b);
  EXPECT_EQ(a.Color, TColor(0x111111));
  EXPECT_EQ(a.ColorTo, TColor(0x222222));
  EXPECT_EQ(a.BorderColor, TColor(0x333333));
  EXPECT_EQ(a.GradientDirection, gdHorizontal);
  EXPECT_EQ(a.Caption, "");
  EXPECT_EQ(a.Height, 22);
  EXPECT_TRUE(a.SizeGrip);
  EXPECT_TRUE(a.GetVisible());
  EXPECT_EQ(changes, 0);
}

// A footer button copies every field from another footer button, ModalResult and the stored
// ImageIndex and Height included; header and footer buttons refuse each other in both directions.
TEST(DropDownLooks, ButtonItemsAssignOnlyFromTheirOwnClass) {
  TFooterButtons footer(nullptr);
  THeaderButtons header(nullptr);
  TFooterButton* f = footer.Add();
  f->SetCaption("Ja");
  f->ModalResult = 6;
  f->ImageIndex = 2;
  f->Height = 14;
  f->SetWidth(30);
  TFooterButton* g = footer.Add();
  g->Assign(f);
  EXPECT_EQ(g->GetCaption(), "Ja");
  EXPECT_EQ(g->ModalResult, 6);
  EXPECT_EQ(g->ImageIndex, 2);
  EXPECT_EQ(g->Height, 14);
  EXPECT_EQ(g->GetWidth(), 30);
  EXPECT_THROW(header.Add()->Assign(f), EConvertError);
  // header.Items(0) is the button added on the line above, which stays in the list even though its
  // Assign threw.
  EXPECT_THROW(g->Assign(header.Items(0)), EConvertError);
}

TEST(DropDownLooks, ButtonLookDefaultsAndAssign) {
  TLorButtonAppearance a;
  struct Want {
    const char* Name;
    TColor Got, Expect;
  } want[] = {
      {"BorderColor", a.GetBorderColor(), clNone},
      {"BorderColorHot", a.GetBorderColorHot(), 0x808080},
      {"BorderColorDown", a.GetBorderColorDown(), 0x800000},
      {"BorderColorDisabled", a.GetBorderColorDisabled(), 0x808080},
      {"BorderColorChecked", a.GetBorderColorChecked(), 0xFF0000},
      {"Color", a.GetColor(), clNone},
      {"ColorTo", a.GetColorTo(), clNone},
      {"ColorDown", a.GetColorDown(), 0xF5D8CA},
      {"ColorDownTo", a.GetColorDownTo(), 0xF9BDA0},
      {"ColorHot", a.GetColorHot(), 0xF5F0E1},
      {"ColorHotTo", a.GetColorHotTo(), 0xF9D2B2},
      {"ColorDisabled", a.GetColorDisabled(), 0xF2F2F2},
      {"ColorDisabledTo", a.GetColorDisabledTo(), clNone},
      // red and green 10 % darker, blue kept (BBGGRR digits)
      {"ColorChecked", a.GetColorChecked(), 0xF5D8CA},  // 202.5 rounds to even
      {"ColorCheckedTo", a.GetColorCheckedTo(), 0xF9BDA0},
  };
  // Each row's name is streamed on failure so the failing getter is identified.
  for (const Want& w : want) EXPECT_EQ(w.Got, w.Expect) << w.Name;
  EXPECT_EQ(a.GetGradient(), gdVertical);
  EXPECT_EQ(a.Font()->GetName(), "Tahoma");

  TLorButtonAppearance b;
  b.Font()->SetName("Courier New");
  b.SetColorHot(0x010203);
  b.SetBorderColorChecked(0x040506);
  b.SetGradient(gdHorizontal);
  int changes = 0;
  a.OnChange = [&](TObject*) { ++changes; };
  // b differs from a in three values (ColorHot, BorderColorChecked and Gradient), giving three
  // notices; b's font name is not carried over.
  a.Assign(&b);
  EXPECT_EQ(a.GetColorHot(), TColor(0x010203));
  EXPECT_EQ(a.GetBorderColorChecked(), TColor(0x040506));
  EXPECT_EQ(a.GetGradient(), gdHorizontal);
  EXPECT_EQ(a.Font()->GetName(), "Tahoma") << "assigning one look to another leaves the font";
  EXPECT_EQ(changes, 3) << "one notice per value that changed";
  // Setting a value equal to the current one fires no notice.
  a.SetColorHot(0x010203);
  EXPECT_EQ(changes, 3);
  THeaderAppearance h(nullptr);
  EXPECT_THROW(a.Assign(&h), EConvertError);
}

// ---- the routines ----------------------------------------------------------------------

TEST(DropDownRoutines, GradientStopsBeforeTheEdgeOfTravel) {
  TPad p(50, 12);
  // With two steps across a width of 50 and the flag true, the colour changes along x: the first
  // band is black and the second is halfway at 128, so the end colour itself is never drawn.
  DrawGradient(p.C, clBlack, clWhite, 2, Rect(0, 0, 50, 10), true);
  EXPECT_EQ(p.Px(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(p.Px(40, 5), RGB(128, 128, 128)) << "the last band is one step short of the end";
  EXPECT_EQ(p.Px(48, 9), RGB(128, 128, 128)) << "the bands reach the bottom";
  EXPECT_EQ(p.Px(49, 5), clWhite) << "and stop one pixel before the right edge";
  EXPECT_EQ(p.Px(10, 10), clWhite);

  TPad q(50, 12);
  DrawGradient(q.C, clBlue, clRed, 0, Rect(0, 0, 50, 10), false);
  // No steps: one band of the first colour; its one extra pixel makes up
  // for the pixel the rectangle lost, so it covers the whole rectangle.
  for (TPoint at : {Point(0, 0), Point(49, 0), Point(0, 9), Point(49, 9)})
    EXPECT_EQ(q.Px(at.X, at.Y), clBlue) << at.X << "," << at.Y;
  EXPECT_EQ(q.Px(25, 10), clWhite);

  TPad n(50, 12);
  // A clNone end colour gives the same band colour as the black-to-white case above.
  DrawGradient(n.C, clBlack, clNone, 2, Rect(0, 0, 50, 10), true);
  EXPECT_EQ(n.Px(40, 5), RGB(128, 128, 128)) << "clNone blends as white, not a plain fill";
}

// The percent is the weight of the first colour: 20 gives 0.2·0 + 0.8·255 = 204 = 0xCC; it is
// clamped to 0..100, so 150 acts as 100 and -5 as 0, and a clNone first colour returns clNone.
TEST(DropDownRoutines, BlendAndBrightness) {
  struct Case {
    TColor A, B;
    int Percent;
    TColor Expect;
  } cases[] = {
      {0x000000, 0xFFFFFF, 20, 0xCCCCCC}, {0x000000, 0xFFFFFF, 50, 0x808080},  // 127.5 rounds to even 128
      {0x0000FF, 0x00FF00, 100, 0x0000FF}, {0x0000FF, 0x00FF00, 150, 0x0000FF},
      {0x0000FF, 0x00FF00, 0, 0x00FF00},   {0x0000FF, 0x00FF00, -5, 0x00FF00},
      {clNone, 0x00FF00, 100, clNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BlendColor(c.A, c.B, c.Percent), c.Expect) << std::hex << c.A << " " << c.B << " " << std::dec
                                                         << c.Percent;

  // Channels stay within 0..255: a strong darkening or a large raise of a
  // zero channel would otherwise wrap into the opposite brightness.
  struct BCase {
    TColor In;
    int R, G, B;
    TColor Expect;
  } bright[] = {
      {0xF9D2B2, -10, -10, 0, 0xF9BDA0}, {0xFFFFFF, -5, -5, -5, 0xF2F2F2}, {0x000000, 20, 20, 20, 0x141414},
      {0x000000, 300, 300, 300, 0xFFFFFF}, {0xFFFFFF, -150, -150, -150, 0x000000}, {0x808080, 50, 50, 50, 0x808080},
  };
  // The three percents apply to red, green and blue in turn; for example 0xFFFFFF at -5 each gives
  // 255 · 0.95 = 242.25, kept as 0xF2 per channel.
  for (const BCase& c : bright)
    EXPECT_EQ(BrightnessColor(c.In, c.R, c.G, c.B), c.Expect) << std::hex << c.In << " " << std::dec << c.R;
  // The one-percent overload applies the same change to every channel, and 400 clamps each channel
  // to 255.
  EXPECT_EQ(BrightnessColor(0x000000, 400), TColor(0xFFFFFF));
}

// A clNone second colour gives a flat fill, the border colour is drawn on the outermost ring of
// pixels, and clNone fill with a border width of 0 leaves the canvas untouched.
TEST(DropDownRoutines, ColoredRect) {
  TPad p;
  DrawColoredRect(p.C, Rect(0, 0, 40, 20), clRed, clNone, clBlue, 1, gdVertical);
  EXPECT_EQ(p.Px(20, 10), clRed);
  EXPECT_EQ(p.Px(0, 10), clBlue);
  EXPECT_EQ(p.Px(39, 19), clBlue);
  DrawColoredRect(p.C, Rect(50, 0, 90, 20), clBlack, clWhite, clNone, 1, gdHorizontal);
  EXPECT_LT(GetRValue(p.Px(50, 10)), 10);
  EXPECT_GT(GetRValue(p.Px(85, 10)), 200) << "a gradient from left to right";
  // A horizontal gradient keeps one colour down each column, so the top and bottom of column 85
  // match.
  EXPECT_EQ(p.Px(85, 2), p.Px(85, 18));
  DrawColoredRect(p.C, Rect(95, 0, 115, 20), clNone, clNone, clRed, 0, gdVertical);
  EXPECT_EQ(p.Px(95, 10), clWhite) << "no fill, and no border of width 0";
  // A null canvas is passed only to check that the call returns without failing.
  DrawColoredRect(nullptr, Rect(0, 0, 1, 1), clRed, clNone, clRed, 1, gdVertical);
}

TEST(DropDownRoutines, ButtonContentPlacesPictureAndCaption) {
  TImageList images(nullptr);
  images.SetSize(8, 8);
  images.Add(Square(8, clRed).get());
  TPad p(120, 24);
  DrawButtonContent(p.C, Rect(10, 0, 110, 20), "", &images, 0);
  // x = left + 4, y = top + (20 - 8) / 2
  EXPECT_EQ(p.Px(14, 6), clRed);
  // The 8-pixel picture spans x 14..21 and y 6..13, so the pixel just past each edge is still
  // white.
  EXPECT_EQ(p.Px(13, 6), clWhite);
  EXPECT_EQ(p.Px(21, 13), clRed);
  EXPECT_EQ(p.Px(21, 14), clWhite);
  // An index the list lacks draws no picture; this call only has to run through.
  DrawButtonContent(p.C, Rect(10, 0, 110, 20), "x", &images, 5);  // index out of range: no picture
  TPad q(120, 24);
  q.C->Font->SetColor(clBlack);
  // A clear brush keeps the caption from painting a background, so only glyph pixels differ from
  // white.
  q.C->Brush->SetStyle(bsClear);
  DrawButtonContent(q.C, Rect(0, 0, 120, 20), "MMMM", nullptr, -1);
  int first = -1, last = -1;
  // Finds the leftmost and rightmost drawn columns; their midpoint should sit near 60, the middle
  // of the 120-pixel rectangle.
  for (int x = 0; x < 120; ++x)
    for (int y = 0; y < 20; ++y)
      if (q.Px(x, y) != clWhite) {
        if (first < 0) first = x;
        last = x;
      }
  ASSERT_GE(first, 0);
  EXPECT_NEAR((first + last) / 2.0, 60, 3) << "without a picture the caption is centred";
}

TEST(DropDownRoutines, TextSizeAndTextOfSize) {
  TPad p;
  // An empty string measures 0 by 0, while other text matches the canvas's own TextWidth and
  // TextHeight.
  EXPECT_EQ(GetTextSize(p.C, "").cx, 0);
  EXPECT_EQ(GetTextSize(p.C, "").cy, 0);
  TSize s = GetTextSize(p.C, "Kopregel");
  EXPECT_EQ(s.cx, p.C->TextWidth("Kopregel"));
  EXPECT_EQ(s.cy, p.C->TextHeight("Kopregel"));

  const AnsiString text = "Voettekst met woorden";
  const int full = p.C->TextWidth(text);
  EXPECT_EQ(GetTextOfSize(p.C, text, full, true), text) << "a text that fits comes back unchanged";
  EXPECT_EQ(GetTextOfSize(p.C, text, 1, true), text) << "nothing is narrower: the text itself";
  for (bool ellipsis : {true, false})
    for (int width : {full - 1, full / 2, p.C->TextWidth("V...") + 1}) {
      AnsiString got = GetTextOfSize(p.C, text, width, ellipsis);
      // The expectation the slow way: cut one more character each time.
      AnsiString want = text;
      // keep-- > 0 tests before decrementing, so keep runs from size-1 down to 0 and the full text
      // is never a candidate; the first cut strictly narrower than width wins, and if none is,
      // want stays the full text.
      for (size_t keep = text.size(); keep-- > 0;) {
        AnsiString c = text.substr(0, keep) + (ellipsis ? "..." : "");
        if (p.C->TextWidth(c) < width) {
          want = c;
          break;
        }
      }
      EXPECT_EQ(got, want) << width << " " << ellipsis;
      EXPECT_LT(p.C->TextWidth(got), width);
    }
}

TEST(DropDownRoutines, HtmlMeasuresAndDrawsWithListPictures) {
  TImageList images(nullptr);
  images.SetSize(10, 10);
  images.Add(Square(10, clLime).get());
  TPad p(120, 30);
  // The last argument picks drawing (true) or only measuring (false); either way the returned size
  // covers the content, and empty text has width 0.
  EXPECT_EQ(DrawHTMLEX(p.C, "", Rect(0, 0, 120, 30), &images, true).cx, 0);
  // "IDX:n" names picture n of the passed list, here the 10-pixel lime square.
  TSize m = DrawHTMLEX(p.C, "<IMG src=\"IDX:0\">", Rect(0, 0, 120, 30), &images, false);
  EXPECT_GE(m.cx, 10);
  EXPECT_GE(m.cy, 10);
  EXPECT_EQ(p.Px(3, 3), clWhite) << "measuring draws nothing";
  DrawHTMLEX(p.C, "<IMG src=\"IDX:0\">", Rect(0, 0, 120, 30), &images, true);
  EXPECT_EQ(p.Px(3, 3), clLime);
  TPad q(120, 30);
  // Index 7 is past the one-picture list and "x" is no number, so neither draws.
  DrawHTMLEX(q.C, "<IMG src=\"IDX:7\"><IMG src=\"IDX:x\">", Rect(0, 0, 120, 30), &images, true);
  EXPECT_EQ(q.Px(3, 3), clWhite) << "an index the list lacks draws nothing";
  // Plain tagged text still measures when no image list is passed.
  TSize b = DrawHTMLEX(q.C, "<B>vet</B>", Rect(0, 0, 120, 30), nullptr, false);
  EXPECT_GT(b.cx, 0);
}

TEST(DropDownRoutines, VersionNumberAndCaseFold) {
  // For comctl32.dll the result must equal the version the platform reports.
  EXPECT_EQ(GetFileVersionNumber("comctl32.dll"),
            static_cast<std::uint32_t>(common::PlatformFacts().ComCtl32Version));
  EXPECT_EQ(GetFileVersionNumber("/usr/bin/env"), 0xFFFFFFFFu) << "no file carries a version resource";
  EXPECT_EQ((GetFileVersionNumber("nothing") >> 16) & 0xFF, 255u) << "which counts as themed";
  // With true the text comes back as is; with false it is upper-cased, the byte above the ASCII
  // range included.
  EXPECT_EQ(CaseFold("abc\xE9", true), "abc\xE9");
  EXPECT_EQ(CaseFold("abc\xE9", false), "ABC\xC9");
}

TEST(DropDownRoutines, ImageListDrawsGreyedAndTransparent) {
  TImageList images(nullptr);
  images.SetSize(6, 6);
  auto b = Square(6, clRed);
  b->GetCanvas()->SetPixel(0, 0, clLime);
  // AddMasked returns the new picture's index, 0 here, and Add returns -1 for a null bitmap.
  EXPECT_EQ(images.AddMasked(b.get(), clLime), 0);
  EXPECT_EQ(images.Add(nullptr), -1);
  TPad p(20, 10);
  // The last argument true draws the picture as enabled, with the lime corner pixel left
  // transparent.
  images.Draw(p.C, 0, 0, 0, true);
  EXPECT_EQ(p.Px(0, 0), clWhite) << "the mask colour is transparent";
  EXPECT_EQ(p.Px(3, 3), clRed);
  // Drawing with false greys the picture, so its red and green channels come out equal while the
  // masked corner still stays white.
  images.Draw(p.C, 10, 0, 0, false);
  TColor g = p.Px(13, 3);
  EXPECT_EQ(GetRValue(g), GetGValue(g)) << "disabled pictures are grey";
  EXPECT_EQ(p.Px(10, 0), clWhite);
  // After the list is resized, Count must report no pictures.
  images.SetSize(8, 8);
  EXPECT_EQ(images.Count(), 0) << "a new size drops the pictures";
}

}  // namespace
