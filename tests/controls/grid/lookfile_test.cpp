// The look file: the reader's rules on crafted texts, random looks through
// writer and reader, and the grid's adapters on a real grid (random looks
// applied and saved back, refusals that leave the grid's look as it was).
#include "controls/grid/lookfile.h"

#include <gtest/gtest.h>

#include <random>

#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;

namespace {

// Colours of every form the file writes: named, system, clNone, numbers.
TColor RandomColour(std::mt19937& rnd) {
  static constexpr TColor Named[] = {clBlack, clRed, clWindow, clBtnFace, clNone, clInfoBk, clHighlight};
  if (rnd() % 3 == 0) return Named[rnd() % std::size(Named)];
  return static_cast<TColor>(rnd() & 0xFFFFFF);
}

TLookFont RandomFont(std::mt19937& rnd) {
  // No empty face: a font keeps its name when given none.
  static constexpr const char* Faces[] = {"Arial", "Liberation Serif", "DejaVu Sans Mono", "Tahoma"};
  return {RandomColour(rnd), static_cast<TFontStyles>(rnd() % 16), static_cast<int>(1 + rnd() % 72),
          Faces[rnd() % std::size(Faces)]};
}

TLookProps RandomLook(std::mt19937& rnd) {
  auto c = [&] { return RandomColour(rnd); };
  auto b = [&] { return rnd() % 2 == 1; };
  auto n = [&](int below) { return static_cast<int>(rnd() % below); };
  TLookProps p;
  for (TColor* f : {&p.Color, &p.HintColor, &p.SelectionColor, &p.SelectionColorTo, &p.SelectionMirrorColor,
                    &p.SelectionMirrorColorTo, &p.SelectionTextColor, &p.URLColor, &p.ScrollColor,
                    &p.ActiveRowColor, &p.ActiveCellColor, &p.ActiveCellColorTo, &p.Balloon.BackgroundColor,
                    &p.Balloon.TextColor, &p.Bands.PrimaryColor,
                    &p.Bands.SecondaryColor, &p.SortIndexColor, &p.FloatingFooterColor, &p.ControlLook.Color,
                    &p.ControlLook.CommentColor, &p.ControlLook.FixedGradientFrom,
                    &p.ControlLook.FixedGradientTo, &p.ControlLook.ProgressBorderColor, &p.SearchFooterColor,
                    &p.SearchFooterColorTo, &p.Grouping.HeaderColor, &p.Grouping.HeaderColorTo,
                    &p.Grouping.HeaderTextColor, &p.Grouping.HeaderLineColor, &p.Grouping.SummaryColor,
                    &p.Grouping.SummaryColorTo, &p.Grouping.SummaryTextColor, &p.Grouping.SummaryLineColor,
                    &p.GridLineColor, &p.GridFixedLineColor, &p.BackGround.Color, &p.BackGround.ColorTo})
    *f = c();
  for (bool* f : {&p.URLShow, &p.URLShowInText, &p.ActiveRowShow, &p.ActiveCellShow, &p.Bands.Active,
                  &p.ControlLook.FlatButton, &p.ControlLook.ProgressXP, &p.Grouping.HeaderUnderline,
                  &p.Grouping.SummaryLine})
    *f = b();
  p.Font = RandomFont(rnd);
  p.ActiveCellFont = RandomFont(rnd);
  p.FixedFont = RandomFont(rnd);
  p.Balloon.Transparency = n(256);
  p.ControlLook.CheckSize = n(40);
  p.ControlLook.RadioSize = n(40);
  p.ControlLook.ControlStyle = n(7);
  p.Look = n(9);
  p.Grouping.HeaderLineWidth = n(6);
  p.Grouping.SummaryLineWidth = n(6);
  p.BackGround.Top = n(200) - 100;
  p.BackGround.Left = n(200) - 100;
  p.BackGround.Display = n(4);
  p.BackGround.Cells = n(3);
  return p;
}

// A complete file to vary one line of.
std::string AFile() { return WriteLookFile(TLookProps{}); }
std::string With(std::string text, const std::string& key, const std::string& line) {
  const std::size_t at = text.find(key + "=");
  text.replace(at, text.find("\r\n", at) - at, line);
  return text;
}

TEST(LookFile, WritesEveryEntryInItsForm) {
  TLookProps p;
  p.Color = clWindow;
  p.HintColor = 0x123456;
  p.URLShow = true;
  p.Font = {clRed, fsBold | fsStrikeOut, 9, "Liberation Sans"};
  p.Look = LookCustom;
  p.ControlLook.ControlStyle = 5;
  p.BackGround.Display = 3;
  const std::string f = WriteLookFile(p);
  for (const char* line : {"Color=clWindow\r\nHintColor=$00123456\r\n", "URLShow=true\r\nURLShowInText=false\r\n",
                           "Font.Color=clRed\r\nFont.Style=fsBold,fsStrikeOut\r\nFont.Size=9\r\n"
                           "Font.Name=Liberation Sans\r\nActiveCellColor=",
                           "ActiveCellFont.Style=\r\n", "\r\nLook=\r\n",
                           "FixedFont.Name=\r\nBalloon.BackgroundColor=clBlack\r\nBalloon.TextColor=clBlack\r\n"
                           "Balloon.Transparency=0\r\nBands.PrimaryColor=", "ControlLook.ControlStyle=csGlyph\r\n",
                           "BackGround.Display=bdGradientVert\r\n"})
    EXPECT_NE(f.find(line), std::string::npos) << line;
  EXPECT_EQ(f.rfind("Color=clWindow", 0), 0u);
  EXPECT_TRUE(f.ends_with("\r\nBackGround.ColorTo=clBlack\r\n"));
  EXPECT_EQ(std::count(f.begin(), f.end(), '\n'), 69);   // every key, a font's four
}

TEST(LookFile, RandomLooksRoundTrip) {
  std::mt19937 rnd(36);
  for (int i = 0; i < 300; ++i) {
    const TLookProps p = RandomLook(rnd);
    EXPECT_EQ(ReadLookFile(WriteLookFile(p), TLookProps{}), p) << WriteLookFile(p);
  }
}

TEST(LookFile, ReaderRules) {
  TLookProps base;
  base.Look = 4;
  base.ControlLook.ControlStyle = 6;
  const std::string f = AFile();
  struct {
    const char* What;
    std::string Text;
    std::function<bool(const TLookProps&)> Check;
  } cases[] = {
      {"TRUE", With(f, "URLShow", "URLShow=TRUE"), [](auto& p) { return p.URLShow; }},
      {"True", With(f, "URLShow", "URLShow=True"), [](auto& p) { return p.URLShow; }},
      {"yes", With(f, "URLShow", "URLShow=yes"), [](auto& p) { return !p.URLShow; }},
      {"names without case", With(f, "Font.Size", "fONT.sIZE=33"), [](auto& p) { return p.Font.Size == 33; }},
      {"the first line wins", "Font.Size=7\r\n" + f, [](auto& p) { return p.Font.Size == 7; }},
      {"LF and CR ends", With(f, "Font.Size", "Font.Size=5\nGridLineColor=clRed\rX=1"),
       [](auto& p) { return p.Font.Size == 5 && p.GridLineColor == clRed; }},
      {"empty colour", With(f, "HintColor", "HintColor="), [](auto& p) { return p.HintColor == clNone; }},
      {"styles anywhere", With(f, "Font.Style", "Font.Style=xfsItalicfsUnderline,fsbold"),
       [](auto& p) { return p.Font.Style == (fsItalic | fsUnderline); }},
      {"no look", With(f, "Look", "Kook="), [](auto& p) { return p.Look == 4; }},
      {"unknown style", With(f, "ControlLook.ControlStyle", "ControlLook.ControlStyle=csNone"),
       [](auto& p) { return p.ControlLook.ControlStyle == 6; }},
      {"look without case", With(f, "Look", "Look=GLVISTA"), [](auto& p) { return p.Look == 6; }},
      {"missing face", With(f, "FixedFont.Name", ""), [](auto& p) { return p.FixedFont.Name.empty(); }},
      {"balloon key in another case", With(f, "Balloon.BackgroundColor", "Balloon.BackGroundColor=clRed"),
       [](auto& p) { return p.Balloon.BackgroundColor == clRed; }},
      {"whole transparency", With(f, "Balloon.Transparency", "Balloon.Transparency=255"),
       [](auto& p) { return p.Balloon.Transparency == 255; }},
  };
  for (auto& c : cases) EXPECT_TRUE(c.Check(ReadLookFile(c.Text, base))) << c.What;
}

TEST(LookFile, MalformedNumbersAndColoursAreRefused) {
  const std::string f = AFile();
  for (const std::string& bad :
       {With(f, "Font.Size", ""), With(f, "Font.Size", "Font.Size=twelve"), With(f, "Font.Size", "Font.Size=99999"),
        With(f, "ControlLook.CheckSize", "ControlLook.CheckSize=100000000"),
        With(f, "ControlLook.RadioSize", "ControlLook.RadioSize=-1"),
        With(f, "BackGround.Top", "BackGround.Top=2147483648"), With(f, "URLColor", "URLColor=clPlaid"),
        With(f, "Balloon.Transparency", "Balloon.Transparency=256"),
        With(f, "Balloon.Transparency", "Balloon.Transparency=-1"), With(f, "Balloon.Transparency", ""),
        With(f, "Balloon.TextColor", "Balloon.TextColor=clBalloon"),
        std::string("Color=clRed\r\n")})
    EXPECT_THROW(ReadLookFile(bad, TLookProps{}), EConvertError) << bad.substr(0, 80);
  EXPECT_THROW(ReadLookFile(std::string(MaxLookFileBytes + 1, '\n'), TLookProps{}), EConvertError);
}

class GridLookFile : public testsupport::THeadlessFormTest<> {
protected:
  TZidAdorezErav* NewGrid() { return Add<TZidAdorezErav>(0, 0, 300, 200); }
  // The look the grid saves, as its file (so that a failure shows the lines).
  std::string Saved(TZidAdorezErav* g) {
    g->SaveVisualProps(T / "saved.look");
    return T.Read("saved.look");
  }
  testsupport::TTempFolder T{"lorvind-lookfile"};
};

// A look loaded into a grid is the grid's look: saved again, it gives the
// same values, whatever look the grid had before (the look's own colours
// do not overwrite the file's).
TEST_F(GridLookFile, RandomLooksLoadIntoAGridAndSaveBack) {
  std::mt19937 rnd(8108);
  TZidAdorezErav* g = NewGrid();
  for (int i = 0; i < 40; ++i) {
    TLookProps p = RandomLook(rnd);
    if (i % 4 == 0) p.Look = 1 + static_cast<int>(rnd() % 8);
    g->LoadVisualProps(T.Write("in.look", WriteLookFile(p)));
    EXPECT_EQ(Saved(g), WriteLookFile(p)) << "look " << i;
    TZidAdorezErav* fresh = NewGrid();
    fresh->LoadVisualProps(T / "saved.look");
    EXPECT_EQ(Saved(fresh), WriteLookFile(p)) << "into a new grid, look " << i;
  }
}

TEST_F(GridLookFile, AnUnchangedGridKeepsItsLook) {
  TZidAdorezErav* g = NewGrid();
  g->SaveVisualProps(T / "a.look");
  g->LoadVisualProps(T / "a.look");
  g->SaveVisualProps(T / "b.look");
  EXPECT_EQ(T.Read("a.look"), T.Read("b.look"));
}

TEST_F(GridLookFile, ARefusedFileLeavesTheLookAsItWas) {
  TZidAdorezErav* g = NewGrid();
  g->SaveVisualProps(T / "before.look");
  std::mt19937 rnd(1);
  const std::string other = WriteLookFile(RandomLook(rnd));
  EXPECT_THROW(g->LoadVisualProps(T.Write("bad.look", With(other, "FixedFont.Size", "FixedFont.Size=x"))),
               EConvertError);
  g->SaveVisualProps(T / "after.look");
  EXPECT_EQ(T.Read("before.look"), T.Read("after.look"));
  try {
    g->LoadVisualProps(T / "missing.look");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Cannot open file " + T / "missing.look");
  }
  try {
    g->SaveVisualProps(T / "no/such/folder/x.look");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Cannot Create " + T / "no/such/folder/x.look");
  }
}

}  // namespace
