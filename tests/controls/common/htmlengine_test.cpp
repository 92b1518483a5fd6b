// The markup engine on a recording surface with fixed metrics (6 pixels a
// character, 7 in bold; an n-point line is n * 3 / 2 high), and its text and
// control routines.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "controls/common/htmlengine.h"
#include "controls/common/picturecontainer.h"
#include "controls/common/textutils.h"
#include "tests/controls/common/htmlrecorder.h"
#include "tests/support/TempFolder.h"

using namespace common;
using namespace htmltest;

namespace {

// Runs the call against a fresh recorder, so no entries carry over between cases, and copies the
// whole recorder out only after the run. It returns the logged entries in drawing order.
std::vector<std::string> Draw(TCall& c, TRecorder* out = nullptr) {
  TRecorder r;
  c.Run(r);
  if (out) *out = r;
  return r.Entries;
}

}  // namespace

// ---- the language: tags, attributes, colours ------------------------------------------------------------

TEST(HTMLLanguage, TagsByPrefix) {
  // Each case pairs markup with the exact recorder log expected for it. With Arial 8 a line is 8 *
  // 3 / 2 = 12 high. In the first case the bold 'ab' starts at x 1 and is 2 * 7 = 14 wide, so the
  // plain 'c' starts at 15.
  struct Case {
    const char* Text;
    std::vector<std::string> Log;
  } cases[] = {
      {"<B>ab</b>c", {"text 1,0,200,12 'ab' Arial 8 0 B", "text 15,0,200,12 'c' Arial 8 0"}},
      // BOLD is a BODY tag by its second letter: not bold.
      {"<BOLD>ab", {"text 1,0,200,12 'ab' Arial 8 0"}},
      {"<i>a</I><u>b</u><s>c</s>", {"text 1,0,200,12 'a' Arial 8 0 I", "text 7,0,200,12 'b' Arial 8 0 U",
                                    "text 13,0,200,12 'c' Arial 8 0 S"}},
      // ZOOM starts hidden text; LINK is a list item (level 0: bullet left of the text).
      {"a<ZOOM>b</z>c", {"text 1,0,200,12 'a' Arial 8 0", "text 7,0,200,12 'c' Arial 8 0"}},
      {"<LINK>a", {"text -11,0,200,12 'o' Symbol 8 0", "text 1,0,200,12 'a' Arial 8 0"}},
      // </UL> outside a list switches underline off.
      {"<u>a</ul>b", {"text 1,0,200,12 'a' Arial 8 0 U", "text 7,0,200,12 'b' Arial 8 0"}},
      {"a < b", {"text 1,0,200,12 'a ' Arial 8 0"}},
      {"a &lt; b&GT;", {"text 1,0,200,12 'a ' Arial 8 0", "text 13,0,200,12 '< ' Arial 8 0",
                        "text 25,0,200,12 'b>' Arial 8 0"}},
      {"a&sect;b&SECT;", {"text 1,0,200,12 'a\xA7" "b\xA7' Arial 8 0"}},
      {"&amp;&nbsp;x&amp;lt;", {"text 1,0,200,12 '& x&lt;' Arial 8 0"}},
      {"<#1>", {"text 1,0,200,12 '#1' Arial 8 0"}},
      {"<font face=\"Courier\" size=\"9\">a</font>b",
       {"text 1,0,200,13 'a' COURIER 9 0", "text 7,0,200,13 'b' Arial 8 0"}},
      {"<font size=3>a", {"text 1,0,200,18 'a' Arial 12 0"}},
      {"<font bgcolor=\"clYellow\" color=\"clRed\">a</font>b",
       {"text 1,0,200,12 'a' Arial 8 FF bg=FFFF", "text 7,0,200,12 'b' Arial 8 0"}},
      {"<hi>a</hi>b", {"text 1,0,200,12 'a' Arial 8 8000000E bg=8000000D", "text 7,0,200,12 'b' Arial 8 0"}},
      {"<r a=\"90\">a</r>b", {"text 1,0,200,12 'a' Arial 8 0 R900", "text 7,0,200,12 'b' Arial 8 0"}},
      {"<blink>a</blink>b", {"text 1,0,200,12 'a' Arial 8 0", "text 7,0,200,12 'b' Arial 8 0"}},
      {"a<ind x=\"50\">b", {"text 1,0,200,12 'a' Arial 8 0", "text 50,0,200,12 'b' Arial 8 0"}},
      {"<q>a<</b>", {"text 1,0,200,12 'a' Arial 8 0"}},
      // Two lines of equal length: the second is read afresh (found by the fuzzer).
      {"<b>abc</b><br>abc<i></i><br>", {"text 1,0,200,12 'abc' Arial 8 0 B", "text 1,12,200,24 'abc' Arial 8 0"}},
      // Attributes without quoted values (found by the fuzzer).
      {"<img src alt>a<a href title>b</a>", {"text 1,0,200,12 'a' Arial 8 0", "text 7,0,200,12 'b' Arial 8 FF0000 U"}},
  };
  // Each case gets a fresh default call, whose rectangle is 200 wide as the logs show. Streaming
  // the markup after the comparison names the failing case.
  for (const auto& c : cases) {
    TCall call;
    call.Text = c.Text;
    EXPECT_EQ(Draw(call), c.Log) << c.Text;
  }
  // With Blink false, blinking text is logged in colour FFFFFF instead of its own colour 0. The
  // table's blink case, run with the default setting, logs it in colour 0.
  TCall blink;
  blink.Text = "<blink>a";
  blink.Blink = false;
  EXPECT_EQ(Draw(blink), std::vector<std::string>{"text 1,0,200,12 'a' Arial 8 FFFFFF"});
}

// The clipboard's HTML writes colours as "RRGGBB" (textutils) and markup
// reads "#RRGGBB": the two directions must agree on the byte order.
TEST(HTMLLanguage, ColoursReadBackWhatTheClipboardWrites) {
  // TColor keeps red in its low byte, so "#FF0000" must read as 0x0000FF. The primaries test each
  // channel alone, and 0x123456 and 0xA0B0C0 have three distinct bytes, so any swap of bytes
  // between writing and reading shows up.
  for (TColor c : {TColor(0x0000FF), TColor(0x00FF00), TColor(0xFF0000), TColor(0x123456), TColor(0xA0B0C0)}) {
    TColor got = 0;
    // ASSERT stops at the first value the reader rejects, because `got` would then mean nothing.
    ASSERT_TRUE(HTMLColorValue("#" + HTMLColor(unsigned(c)), got));
    EXPECT_EQ(got, c) << HTMLColor(unsigned(c));
  }
}

// HTMLColorValue returns whether it set a colour. "#00FF80" reads red 00, green FF, blue 80 and
// becomes 0x80FF00. The short "#FF" gives 0x0000FF. "red" is accepted but gives 0, and an empty
// value sets nothing.
TEST(HTMLLanguage, Colours) {
  struct Case {
    const char* Value;
    bool Set;
    TColor Want;
  } cases[] = {{"#FF0000", true, 0x0000FF}, {"#00FF80", true, 0x80FF00}, {"#FF", true, 0x0000FF},
               {"clRed", true, 0x0000FF},   {"CLWINDOW", true, TColor(0x80000005)},
               {"clinfobk", true, TColor(0x80000018)}, {"red", true, 0}, {"", false, 0}};
  for (const auto& c : cases) {
    // Seeding with 12345 catches a call that returns true without writing its result.
    TColor got = 12345;
    EXPECT_EQ(HTMLColorValue(c.Value, got), c.Set) << c.Value;
    if (c.Set) EXPECT_EQ(got, c.Want) << c.Value;
  }
  // HTMLColorValue accepted "CLWINDOW" and "clinfobk", so case is folded before the name table is
  // searched. Each lower-case name here must be found by HTMLColorName directly.
  const char* names[] = {"clred", "clblack", "clblue", "clgreen", "claqua", "clyellow", "clfuchsia", "clwhite",
                         "cllime", "clsilver", "clgray", "clolive", "clnavy", "clpurple", "clteal", "clmaroon",
                         "clbackground", "clactivecaption", "clinactivecaption", "clwindow", "clmenutext",
                         "clwindowtext", "clcaptiontext", "clactiveborder", "clinactiveborder", "clappworkspace",
                         "clhighlight", "clhighlighttext", "clbtnface", "clbtnshadow", "clgraytext", "clbtntext",
                         "clinactivecaptiontext", "clbtnhighlight", "cl3ddkshadow", "cl3dlight", "clinfotext",
                         "clinfobk", "clmenu", "clwindowframe"};
  for (const char* n : names) {
    TColor c;
    EXPECT_TRUE(HTMLColorName(n, c)) << n;
  }
  TColor c;
  EXPECT_FALSE(HTMLColorName("clRed", c));  // the table is read lower-cased
}

// ParseControlTag upper-cases Type ("edit" becomes "EDIT") and keeps ID, Value, Width and Prop as
// written.
TEST(HTMLLanguage, ControlAttributesByWholeName) {
  // A value holding another attribute's name with "=" stays a value.
  auto a = ParseControlTag(R"(<CONTROL id="x" value="TYPE=BUTTON ID=y" width="20" type="edit" prop="a=1">)");
  EXPECT_EQ(a.ID, "x");
  EXPECT_EQ(a.Type, "EDIT");
  EXPECT_EQ(a.Value, "TYPE=BUTTON ID=y");
  EXPECT_EQ(a.Width, "20");
  EXPECT_EQ(a.Prop, "a=1");
  // "paid" and "valid" only end in "id" or resemble "value", so they must not be taken for those
  // attributes. The real id is the later "z". The value's entities are decoded: "a&amp;b&lt;"
  // gives "a&b<".
  auto b = ParseControlTag(R"(<control paid="3" valid="q" id="z" value="a&amp;b&lt;" width="5">)");
  EXPECT_EQ(b.ID, "z");
  EXPECT_EQ(b.Value, "a&b<");
}

// ---- layout: runs, wrapping, pictures, controls, lists ---------------------------------------------------

TEST(HTMLLayout, Lines) {
  // Every layout case uses a 60-pixel-wide rectangle, so "wide" (100 pixels) can never share a
  // line with text. p1 (30 high) sets the line height wherever it stands.
  TFakePicture p1("p1", 20, 30), wide("wide", 100, 10);
  TFakePictures named;
  named.Items = {{"p1", &p1}, {"wide", &wide}};
  // X and Y are the expected text extent; Stripped is the plain text the engine reports for the
  // drawn part.
  struct Case {
    const char* Name;
    const char* Text;
    bool Wrap;
    std::vector<std::string> Log;
    int X, Y;
    const char* Stripped;
  } cases[] = {
      {"bold word split by a wrap stays whole", "xxxxxxx <b>abc</b>def g", true,
       {"text 1,0,60,12 'xxxxxxx ' Arial 8 0", "text 1,12,60,24 'abc' Arial 8 0 B",
        "text 22,12,60,24 'def ' Arial 8 0", "text 46,12,60,24 'g' Arial 8 0"},
       51, 24, "xxxxxxx abcdef g"},
      {"a word longer than the line is not split", "ab cdefghijklm n", true,
       {"text 1,0,60,12 'ab ' Arial 8 0", "text 19,0,60,12 'cdefghijklm ' Arial 8 0",
        "text 1,12,60,24 'n' Arial 8 0"},
       84, 24, "ab cdefghijklm n"},
      {"BR", "x<BR>y", true, {"text 1,0,60,12 'x' Arial 8 0", "text 1,12,60,24 'y' Arial 8 0"}, 6, 24, "x\ry"},
      {"list levels", "<ul><li>a<li>b<ul><li>c</ul></ul>d", true,
       {"text 1,12,60,24 '\xB7' Symbol 8 0", "text 13,12,60,24 'a' Arial 8 0", "text 1,24,60,36 '\xB7' Symbol 8 0",
        "text 13,24,60,36 'b' Arial 8 0", "text 13,36,60,48 'o' Symbol 8 0", "text 25,36,60,48 'c' Arial 8 0",
        "text 31,36,60,48 'd' Arial 8 0"},
       36, 48, "abcd"},
      {"a picture that fits", "ab<img src=\"P1\">cd", true,
       {"text 1,0,60,30 'ab' Arial 8 0", "pic p1 13,0,33,30", "text 33,0,60,30 'cd' Arial 8 0"}, 44, 30, "abcd"},
      {"a picture that does not fit moves down", "abcdefg<img src=\"p1\">cd", true,
       {"text 1,0,60,12 'abcdefg' Arial 8 0", "pic p1 1,12,21,42", "text 21,12,60,42 'cd' Arial 8 0"}, 42, 42,
       "abcdefgcd"},
      {"a picture wider than the line stands alone", "<img src=\"wide\">x", true,
       {"pic wide 1,0,101,10", "text 1,12,60,24 'x' Arial 8 0"}, 100, 24, "x"},
      {"a stretched picture", "<img src=\"p1\" width=\"8\" height=\"9\">", true, {"pic p1 1,0,9,9"}, 8, 12, ""},
      {"picture raised to the middle", "a<img src=\"p1\" align=\"middle\">b", true,
       {"text 1,0,60,21 'a' Arial 8 0", "pic p1 7,0,27,30", "text 27,0,60,21 'b' Arial 8 0"}, 32, 30, "ab"},
      {"edit control", "<control type=\"edit\" id=\"e\" value=\"v\" width=\"30\">z", true,
       {"rect 1,4,31,25 808080 FFFFFF", "text 3,4,31,23 'v' Arial 8 0", "text 31,0,60,23 'z' Arial 8 0"}, 36, 23,
       "z"},
      {"button control", "<control type=\"button\" id=\"b\" value=\"Go\" width=\"40\">", true,
       {"frame 3,0,39,25 4 16", "text 5,2,37,23 'Go' Arial 8 0"}, 40, 25, ""},
      {"check box", "<control type=\"check\" id=\"c\" value=\"TRUE\" width=\"1\">x", true,
       {"frame 3,8,16,23 4 17408", "text 17,0,60,23 'x' Arial 8 0"}, 22, 23, "x"},
      {"combo control", "<control type=\"combo\" id=\"c\" value=\"v\" width=\"40\">", true,
       {"rect 1,6,41,27 808080 FFFFFF", "text 5,6,23,25 'v' Arial 8 0", "frame 23,7,40,26 3 5"}, 40, 25, ""},
      {"a control without width takes no room", "<control type=\"edit\" id=\"e\">z", true,
       {"text 1,0,60,12 'z' Arial 8 0"}, 6, 12, "z"},
      {"subscript", "x<sub>2</sub>y", true,
       {"text 1,0,60,12 'x' Arial 8 0", "text 7,0,60,15 '2' Arial 8 0", "text 13,0,60,12 'y' Arial 8 0"}, 18, 15,
       "x2y"},
      {"superscript", "x<sup>2</sup>y", true,
       {"text 1,0,60,15 'x' Arial 8 0", "text 7,0,60,12 '2' Arial 8 0", "text 13,0,60,15 'y' Arial 8 0"}, 18, 15,
       "x2y"},
      {"hidden text raises the line", "a<z><font size=\"5\">hid</font></z>b", true,
       {"text 1,0,60,24 'a' Arial 8 0", "text 7,0,60,24 'b' Arial 8 0"}, 12, 24, "ahidb"},
      {"ellipsis without wrapping; BR still breaks", "one two three four five six seven<br>x", false,
       {"text 1,0,60,12 'one two three four five six seven' Arial 8 0 ellipsis",
        "text 1,12,60,24 'x' Arial 8 0 ellipsis"},
       198, 24, "one two three four five six seven\rx"},
      {"without wrapping the crossing run ends the text", "one two <b>three</b> four", false,
       {"text 1,0,60,12 'one two ' Arial 8 0 ellipsis", "text 49,0,60,12 'three' Arial 8 0 B ellipsis"}, 83, 12,
       "one two three"},
      {"right alignment", "<p align=\"right\">ab</p>cd", true,
       {"text 48,0,60,12 'ab' Arial 8 0", "text 48,12,60,24 'cd' Arial 8 0"}, 12, 24, "abcd"},
      {"centre and indent", "<p align=\"center\" indent=\"3\">ab", true, {"text 27,0,60,12 'ab' Arial 8 0"}, 12,
       12, "ab"},
      {"cut at the bottom", "a<br>b<br>c<br>d<br>e<br>f<br>g<br>h<br>i<br>j", true,
       {"text 1,0,60,12 'a' Arial 8 0", "text 1,12,60,24 'b' Arial 8 0", "text 1,24,60,36 'c' Arial 8 0",
        "text 1,36,60,48 'd' Arial 8 0", "text 1,48,60,60 'e' Arial 8 0", "text 1,60,60,72 'f' Arial 8 0",
        "text 1,72,60,84 'g' Arial 8 0", "text 1,84,60,96 'h' Arial 8 0"},
       6, 96, "a\rb\rc\rd\re\rf\rg\rh\r"},
      {"paragraph background band", "<p bgcolor=\"#0000FF\">a<br>b</p>c", true,
       {"fill 0,0,60,12 FF0000", "text 1,0,60,12 'a' Arial 8 0 bg=FF0000", "fill 0,12,60,24 FF0000",
        "text 1,12,60,24 'b' Arial 8 0 bg=FF0000", "text 1,24,60,36 'c' Arial 8 0"},
       6, 36, "a\rbc"},
      {"rule", "<hr>x", true, {"line 0 1,13 60,13", "text 1,12,60,24 'x' Arial 8 0"}, 6, 24, "x"},
      {"error zigzag", "<e>err</e>", true,
       {"text 1,0,60,12 'err' Arial 8 0", "line FF 0,13 2,11 4,13 6,11 8,13 10,11 12,13 14,11 16,13 18,11 20,13"},
       18, 12, "err"},
      {"shadow", "<shad>s</shad>", true, {"text 3,2,62,14 's' Arial 8 808080", "text 1,0,60,12 's' Arial 8 0"}, 6,
       12, "s"},
  };
  // The wrap case: "xxxxxxx " takes 8 * 6 = 48 pixels. "abcdef" is 3 * 7 + 3 * 6 = 39, which does
  // not fit in what is left of the 60, so the bold 'abc' starts the next line. 'def ' then stands
  // at 22, 'g' at 46, and the extent is 21 + 24 + 6 = 51. In "cut at the bottom", eight 12-pixel
  // lines reach 96; a ninth would end at 108, past the rectangle's 100, so drawing and Stripped
  // stop after 'h'.
  for (const auto& c : cases) {
    TCall call;
    call.Text = c.Text;
    call.Rect = {0, 0, 60, 100};
    call.Wrap = c.Wrap;
    call.Named = &named;
    EXPECT_EQ(Draw(call), c.Log) << c.Name;
    EXPECT_EQ(call.ExtentX, c.X) << c.Name;
    EXPECT_EQ(call.ExtentY, c.Y) << c.Name;
    EXPECT_EQ(call.Stripped, c.Stripped) << c.Name;
    // No case sets HitTest, so none may report a hit.
    EXPECT_FALSE(call.Result) << c.Name;
  }
}

// Pictures come from three sources: named ones, an image list keyed by index text and shell icons
// keyed by path. With Printer set and PrinterScale 2, the list picture is drawn at twice its size
// (10 x 6 becomes 20 x 12), while the named picture keeps 8 x 8.
TEST(HTMLLayout, PictureSources) {
  TFakePicture p("p", 8, 8), q("q", 8, 8), idx("idx1", 10, 6), icon("icon", 16, 16);
  TFakePictures named, images, icons;
  named.Items = {{"p", &p}, {"q", &q}};
  images.Items = {{"1", &idx}};
  icons.Items = {{"/tmp", &icon}};
  struct Case {
    const char* Name;
    const char* Text;
    int MouseX, MouseY;
    bool Printer;
    std::vector<std::string> Log;
  } cases[] = {
      {"image list by index", "<img src=\"idx:1\">", -1, -1, false, {"pic idx1 1,0,11,6"}},
      {"an index the list lacks", "<img src=\"IDX:7\">a", -1, -1, false, {"text 1,0,60,12 'a' Arial 8 0"}},
      {"small shell icon", "<img src=\"SSYS:/tmp\">", -1, -1, false, {"pic icon 1,0,17,16"}},
      {"printed: list pictures scale, named ones do not", "<img src=\"IDX:1\"><img src=\"p\">", -1, -1, true,
       {"pic idx1 1,0,21,12", "pic p 11,0,19,8"}},
      {"ALT shows while the picture is under the mouse", "<a href=\"l\"><img src=\"p\" alt=\"q\"></a>", 4, 4,
       false, {"pic q 1,0,9,8"}},
      {"SRC elsewhere", "<a href=\"l\"><img src=\"p\" alt=\"q\"></a>", 40, 4, false, {"pic p 1,0,9,8"}},
      {"a colon without a known prefix names nothing", "<img src=\"x:y\">a", -1, -1, false,
       {"text 1,0,60,12 'a' Arial 8 0"}},
      {"body colour and tiles over the rectangle", "<body bgcolor=\"clRed\" background=\"p\">a", -1, -1, false,
       {"clip 0,0,20,20", "pic p 0,0,8,8", "pic p 8,0,16,8", "pic p 16,0,24,8", "pic p 0,8,8,16", "pic p 8,8,16,16",
        "pic p 16,8,24,16", "pic p 0,16,8,24", "pic p 8,16,16,24", "pic p 16,16,24,24", "noclip",
        "fill 0,0,20,20 FF", "text 1,0,20,12 'a' Arial 8 0 bg=FF"}},
  };
  for (const auto& c : cases) {
    TCall call;
    call.Text = c.Text;
    // Only the case whose name starts with "body" gets a 20 x 20 rectangle. There the 8-pixel
    // tiles start at 0, 8 and 16 on both axes, so 3 * 3 = 9 tiles cover it between clip and
    // noclip.
    call.Rect = std::string(c.Name).find("body") == 0 ? TRect{0, 0, 20, 20} : TRect{0, 0, 60, 100};
    call.Named = &named;
    call.Images = &images;
    call.Icons = &icons;
    call.MouseX = c.MouseX;
    call.MouseY = c.MouseY;
    call.Printer = c.Printer;
    call.PrinterScale = 2.0;
    EXPECT_EQ(Draw(call), c.Log) << c.Name;
  }
}

// The animated picture has three frames and a frame offset of 4, 2. At its own size its box
// 1,0,21,10 is filled with FFFFFF first, and the frame is drawn shifted by the offset to
// 5,2,25,12. Stretched to 5 x 5 it gets no fill and is drawn at its box without the offset.
TEST(HTMLLayout, AnimatedPictureClearsItsBox) {
  TFakePicture gif("gif", 20, 10);
  gif.Frames = 3;
  gif.Offset = {4, 2};
  TFakePictures named;
  named.Items = {{"gif", &gif}};
  TCall c;
  c.Text = "<img src=\"gif\"><img src=\"gif\" width=\"5\" height=\"5\">";
  c.Named = &named;
  EXPECT_EQ(Draw(c), (std::vector<std::string>{"fill 1,0,21,10 FFFFFF", "pic gif 5,2,25,12", "pic gif 21,0,26,5"}));
}

// The link wraps after 'bb ', because 'cccccc' no longer fits in the 60 pixels. Each part of the
// link gets its own focus rectangle, logged after that part's text: 'bb ' on the first line and
// 'cccccc' at x 1 on the second.
TEST(HTMLLayout, FocusAcrossLines) {
  TCall c;
  c.Text = "aaaa <a href=\"f\">bb cccccc</a>";
  c.Rect = {0, 0, 60, 100};
  c.FocusedLink = 0;
  EXPECT_EQ(Draw(c), (std::vector<std::string>{"text 1,0,60,12 'aaaa ' Arial 8 0",
                                               "text 31,0,60,12 'bb ' Arial 8 FF0000 U", "focus 30,0,50,12",
                                               "text 1,12,60,24 'cccccc' Arial 8 FF0000 U", "focus 1,12,38,24"}));
  EXPECT_EQ(c.Focused, "f");
}

// The button spans x 3 to 39. The frame state reads 528 only when the mouse is inside it at 10,10
// and Down is set. At x 80, outside the button, it keeps 16 even while Down is set.
TEST(HTMLLayout, ButtonLooksPressedOnlyUnderAPressedMouse) {
  const char* text = "<control type=\"button\" id=\"b\" value=\"Go\" width=\"40\">";
  struct Case {
    int X, Y;
    bool Down;
    const char* Frame;
  } cases[] = {{10, 10, true, "frame 3,0,39,25 4 528"}, {10, 10, false, "frame 3,0,39,25 4 16"},
               {80, 10, true, "frame 3,0,39,25 4 16"}};
  for (const auto& c : cases) {
    TCall call;
    call.Text = text;
    call.Rect = {0, 0, 100, 100};
    call.MouseX = c.X;
    call.MouseY = c.Y;
    call.Down = c.Down;
    EXPECT_EQ(Draw(call).at(0), c.Frame) << c.X << " " << c.Down;
  }
}

// Measure draws nothing. Five lines of 12 give 60 even though the rectangle is 20 high. A call
// with no text still measures one 12-pixel line with width 0.
TEST(HTMLLayout, MeasureOnly) {
  TCall c;
  c.Text = "x<BR>y<br>z<br>w<br>v";
  c.Rect = {0, 0, 60, 20};
  c.Measure = true;
  EXPECT_TRUE(Draw(c).empty());
  EXPECT_EQ(c.Stripped, "x\ry\rz\rw\rv");
  EXPECT_EQ(c.ExtentY, 60);  // lines below the rectangle are still measured
  TCall empty;
  EXPECT_TRUE(Draw(empty).empty());
  EXPECT_EQ(empty.ExtentX, 0);
  EXPECT_EQ(empty.ExtentY, 12);
}

// A link is drawn in colour FF0000 and underlined, and Anchors counts one link. 'ab' is 12 wide,
// so the space after the link starts at 13 and 'c' at 19.
TEST(HTMLLayout, Links) {
  TCall c;
  c.Text = "<a href=\"u\">ab</a> c";
  EXPECT_EQ(Draw(c), (std::vector<std::string>{"text 1,0,200,12 'ab' Arial 8 FF0000 U", "text 13,0,200,12 ' ' Arial 8 0",
                                               "text 19,0,200,12 'c' Arial 8 0"}));
  EXPECT_EQ(c.Anchors, 1);
  // Hover styling: only the hovered link is underlined and takes the hover colours.
  TCall h;
  // FocusedLink 0 picks the first link, while HoveredLink 2 styles the second. Under HoverOnly the
  // first link loses its underline but keeps its colour. The hovered link takes HoverText FF as
  // its colour and HoverBack FF00 as its background.
  h.Text = "<a href=\"1\">a</a><a href=\"2\">b</a>";
  h.HoverOnly = true;
  h.HoveredLink = 2;
  h.HoverBack = 0x00FF00;
  h.HoverText = 0x0000FF;
  EXPECT_EQ(Draw(h), (std::vector<std::string>{"text 1,0,200,12 'a' Arial 8 FF0000",
                                               "text 7,0,200,12 'b' Arial 8 FF U bg=FF00"}));
  // The focused link shows a focus rectangle and names its address.
  TCall f;
  f.Text = "x <a href=\"f\">ab</a>";
  f.FocusedLink = 0;
  // The focus rectangle spans 12 to 26 around 'ab', which is drawn from 13 to 25. Focused reports
  // that link's href.
  EXPECT_EQ(Draw(f), (std::vector<std::string>{"text 1,0,200,12 'x ' Arial 8 0", "text 13,0,200,12 'ab' Arial 8 FF0000 U",
                                               "focus 12,0,26,12"}));
  EXPECT_EQ(f.Focused, "f");
  // Selected items keep their colour.
  TCall s;
  // In selected mode the log shows colour 0 both for the link and for the clRed font, and the link
  // keeps its underline.
  s.Text = "<a href=\"u\">a</a><font color=\"clRed\">b</font>";
  s.Selected = true;
  EXPECT_EQ(Draw(s), (std::vector<std::string>{"text 1,0,200,12 'a' Arial 8 0 U", "text 7,0,200,12 'b' Arial 8 0"}));
}

// ---- hit testing ---------------------------------------------------------------------------------------

TEST(HTMLHitTest, Table) {
  // Link geometry at 6 pixels a character: "one" spans 1 to 19, and after one space "two" spans 25
  // to 43. On the second line "three four" would need 10 * 6 = 60 pixels plus the 1-pixel margin,
  // so "four" moves to the third line at 1,24,25,36. The edit control spans 1 to 31; after a
  // 6-pixel space the check box starts at 37 and is 16 wide.
  TFakePicture pic("p", 20, 30);
  TFakePictures named;
  named.Items = {{"p", &pic}};
  const char* links = "<a href=\"u1\" title=\"t1\">one</a> <a href=\"u2\" title=\"t2\">two</a><br>"
                      "three <a href=\"u3\">four</a>";
  const char* controls = "<control type=\"edit\" id=\"e1\" value=\"v\" width=\"30\"> "
                         "<control type=\"check\" id=\"c1\" value=\"true\" width=\"1\">";
  // For controls, Anchor holds "ctrl" and the control fields carry the ID, value, upper-cased kind
  // and box. AnchorNumber counts links from 1 and is -1 when none is hit. With HitTest false a
  // link still fills Anchor, Title, number and rectangle, but Result stays false.
  struct Case {
    const char* Name;
    const char* Text;
    int X, Y;
    bool HitTest;
    std::string Ident;
    bool Result;
    std::string Anchor, Title;
    int Number;
    TRect ARect;
    std::string CtlId, CtlValue, CtlKind;
    TRect CtlRect;
  } cases[] = {
      {"first link", links, 5, 5, true, "", true, "u1", "t1", 1, {1, 0, 19, 12}, "", "", "", {}},
      {"second link's title, not the last read", links, 30, 5, true, "", true, "u2", "t2", 2, {25, 0, 43, 12}, "",
       "", "", {}},
      {"same x one line down is no link", links, 5, 18, true, "", false, "", "", -1, {}, "", "", "", {}},
      {"link on the third line", links, 5, 30, true, "", true, "u3", "", 3, {1, 24, 25, 36}, "", "", "", {}},
      {"right of the text", links, 100, 5, true, "", false, "", "", -1, {}, "", "", "", {}},
      // "four" wraps to the third line: where it would have stood on the
      // second is no link.
      {"where a wrapped link would have been", links, 45, 18, false, "", false, "", "", -1, {}, "", "", "", {}},
      {"drawing mode finds the link too", links, 5, 5, false, "", false, "u1", "t1", 1, {1, 0, 19, 12}, "", "", "",
       {}},
      {"edit under the mouse", controls, 10, 14, true, "", true, "ctrl", "", -1, {}, "e1", "v", "EDIT",
       {1, 0, 31, 22}},
      {"check box under the mouse", controls, 40, 10, true, "", true, "ctrl", "", -1, {}, "c1", "true", "CHECK",
       {37, 0, 53, 16}},
      {"a control asked by its ID", controls, -1, -1, true, "c1", true, "ctrl", "", -1, {}, "c1", "true", "CHECK",
       {37, 0, 53, 16}},
      {"linked picture", "<a href=\"L\"><img src=\"p\"></a>", 10, 10, true, "", true, "L", "", -1, {}, "", "", "",
       {}},
      {"picture outside a link", "<img src=\"p\">", 10, 10, true, "", false, "", "", -1, {}, "", "", "", {}},
  };
  for (const auto& c : cases) {
    TCall call;
    call.Text = c.Text;
    call.Rect = {0, 0, 60, 40};
    call.Named = &named;
    call.MouseX = c.X;
    call.MouseY = c.Y;
    call.HitTest = c.HitTest;
    call.Ident = c.Ident;
    // Cleared so that a case expecting no link compares against an empty rectangle.
    call.AnchorRect = {};
    Draw(call);
    EXPECT_EQ(call.Result, c.Result) << c.Name;
    EXPECT_EQ(call.Anchor, c.Anchor) << c.Name;
    EXPECT_EQ(call.Title, c.Title) << c.Name;
    EXPECT_EQ(call.AnchorNumber, c.Number) << c.Name;
    EXPECT_EQ(TRecorder::Rect(call.AnchorRect), TRecorder::Rect(c.ARect)) << c.Name;
    EXPECT_EQ(call.Ident, c.CtlId) << c.Name;
    EXPECT_EQ(call.Value, c.CtlValue) << c.Name;
    EXPECT_EQ(call.Kind, c.CtlKind) << c.Name;
    EXPECT_EQ(TRecorder::Rect(call.ControlRect), TRecorder::Rect(c.CtlRect)) << c.Name;
  }
}

// A hit test that finds no link must empty an Anchor left over from before, not keep "old".
TEST(HTMLHitTest, StaleAnchorIsCleared) {
  TCall c;
  c.Text = "plain";
  c.Anchor = "old";
  c.MouseX = c.MouseY = 5;
  c.HitTest = true;
  Draw(c);
  EXPECT_EQ(c.Anchor, "");
}

// ---- bounds for untrusted markup -----------------------------------------------------------------------

TEST(HTMLBounds, SizesAndNesting) {
  // An oversized font size is clamped to MaxHTMLFontSize, so the line is MaxHTMLFontSize * 3 / 2
  // high. Picture width and height are each clamped to MaxHTMLPictureSize.
  TFakePicture p("p", 5, 5);
  TFakePictures named;
  named.Items = {{"p", &p}};
  TCall big;
  big.Text = "<font size=\"99999999\">a";
  Draw(big);
  EXPECT_EQ(big.ExtentY, MaxHTMLFontSize * 3 / 2);
  TCall img;
  img.Text = "<img src=\"p\" width=\"2000000000\" height=\"99999\">";
  img.Named = &named;
  img.Measure = true;
  Draw(img);
  EXPECT_EQ(img.ExtentX, MaxHTMLPictureSize);
  EXPECT_EQ(img.ExtentY, MaxHTMLPictureSize);
  // A thousand nested lists are capped at MaxHTMLListLevel. The list levels case shows 12 pixels
  // of indent per level, and here the extent is MaxHTMLListLevel * 12.
  TCall list;
  std::string t;
  for (int i = 0; i < 1000; ++i) t += "<ul>";
  list.Text = t + "<li>x";
  list.Measure = true;
  Draw(list);
  EXPECT_EQ(list.ExtentX, MaxHTMLListLevel * 12);
  // Nested rotations are bounded and each </R> goes back one step.
  TCall rot;
  rot.Text = "<r a=\"10\"><r a=\"20\">a</r>b</r>c";
  EXPECT_EQ(Draw(rot), (std::vector<std::string>{"text 1,0,200,12 'a' Arial 8 0 R200",
                                                 "text 7,0,200,12 'b' Arial 8 0 R100",
                                                 "text 13,0,200,12 'c' Arial 8 0"}));
}

// Each text repeats one pattern 20000 times. The rectangle is tall enough that no line is cut off,
// and Log is false so that recording costs nothing. The five-second bound fails only if the cost
// grows far faster than the text length.
TEST(HTMLBounds, LargeTextsTakeLinearTime) {
  std::string words, entities, tags;
  for (int i = 0; i < 20000; ++i) {
    words += "word ";
    entities += "&quot;";
    tags += "<b>";
  }
  for (const std::string* s : {&words, &entities, &tags}) {
    TCall c;
    c.Text = *s;
    c.Rect = {0, 0, 300, 100000000};
    c.Measure = true;
    auto t0 = std::chrono::steady_clock::now();
    TRecorder r;
    r.Log = false;
    c.Run(r);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  }
}

// ---- pictures by address -------------------------------------------------------------------------------

TEST(HTMLPictures, FileSourcesKeepTheirCase) {
  // The source is asked twice, and the first request carries the address with its capitals
  // ("Boek/Omslag.png") unchanged.
  TFakePictures urls;
  TFakePicture p("p", 4, 4);
  urls.Items = {{"file:///tmp/Boek/Omslag.png", &p}};
  TCall c;
  c.Text = "<img src=\"file:///tmp/Boek/Omslag.png\">";
  c.Urls = &urls;
  Draw(c);
  ASSERT_EQ(urls.Asked.size(), 2u);
  EXPECT_EQ(urls.Asked[0], "file:///tmp/Boek/Omslag.png");
}

// FILE:// pictures of markup come through the picture cache's one loader:
// only regular files, the case of the path kept, inside the root when one
// is set, and none at all when files are refused.
TEST(HTMLPictures, FilePicturesThroughTheCache) {
  namespace fs = std::filesystem;
  // The folder holds a named pipe, a 2000-byte file of 'x' that is no picture, and a real PNG
  // under a folder with capitals.
  testsupport::TTempFolder temp("htmlpics");
  const fs::path dir = temp.Root;
  fs::path fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::path big = dir / "big.png";
  { std::ofstream(big) << std::string(2000, 'x'); }
  // A real PNG in a folder whose name has capitals loads through FILE://.
  fs::path sub = dir / "Boek";
  fs::create_directories(sub);
  // A 3 x 2 bitmap saved as PNG, so the loaded size shows which file was read.
  host::TBitmap bmp;
  bmp.SetSize(3, 2);
  bmp.SaveToPngFile((sub / "Omslag.png").string());
  THTMLPictureCache cache;
  THTMLCachePictures files(&cache);
  IHTMLPicture* pic = files.FindPicture(THTMLPictureKind::Address, "FILE://" + (sub / "Omslag.png").string());
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->Width(), 3);
  EXPECT_EQ(pic->Height(), 2);
  EXPECT_EQ(cache.Count(), 1);
  // A second request for the same address returns the same picture pointer and adds no cache
  // entry.
  EXPECT_EQ(files.FindPicture(THTMLPictureKind::Address, "FILE://" + (sub / "Omslag.png").string()), pic);
  EXPECT_EQ(cache.Count(), 1) << "an address is loaded once";
  // A device and a pipe are not regular files. Each yields an empty picture rather than null, and
  // together they must take under two seconds.
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(files.FindPicture(THTMLPictureKind::Address, "file:///dev/zero")->Empty());
  EXPECT_TRUE(files.FindPicture(THTMLPictureKind::Address, "file://" + fifo.string())->Empty());  // no block
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  // The non-picture file and an http address also give empty pictures. A Named request to this
  // source gives null.
  EXPECT_TRUE(files.FindPicture(THTMLPictureKind::Address, "file://" + big.string())->Empty());
  EXPECT_TRUE(files.FindPicture(THTMLPictureKind::Address, "http://x/y.png")->Empty());
  EXPECT_EQ(files.FindPicture(THTMLPictureKind::Named, "Omslag"), nullptr);

  // With FileRoot set to the Boek folder, an absolute path inside it and a bare name resolved
  // against it both load. A file outside the root is refused. So is "../Boek/Omslag.png", even
  // though that path leads back to the same file.
  THTMLPictureCache rootedCache;
  THTMLCachePictures rooted(&rootedCache);
  rooted.FileRoot = sub.string();
  EXPECT_FALSE(rooted.FindPicture(THTMLPictureKind::Address, "FILE://" + (sub / "Omslag.png").string())->Empty());
  EXPECT_FALSE(rooted.FindPicture(THTMLPictureKind::Address, "FILE://Omslag.png")->Empty());
  EXPECT_TRUE(rooted.FindPicture(THTMLPictureKind::Address, "FILE://" + big.string())->Empty());
  EXPECT_TRUE(rooted.FindPicture(THTMLPictureKind::Address, "FILE://../Boek/Omslag.png")->Empty());

  // With AllowFiles false the source returns null, not an empty picture, and the cache stays
  // empty.
  THTMLPictureCache noneCache;
  THTMLCachePictures none(&noneCache);
  none.AllowFiles = false;
  EXPECT_EQ(none.FindPicture(THTMLPictureKind::Address, "FILE://" + (sub / "Omslag.png").string()), nullptr);
  EXPECT_EQ(noneCache.Count(), 0);
}

// ---- text routines -------------------------------------------------------------------------------------

TEST(HTMLText, Strip) {
  // HTMLStrip turns BR and HR into "\r\n", where layout's Stripped uses "\r". A lone '>' and an
  // unclosed '<' stay as text, and entities are left undecoded.
  struct Case {
    const char* In;
    const char* Out;
  } cases[] = {
      {"<b>ab</b>c<BR>d", "abc\r\nd"}, {"a<hr>b", "a\r\nb"}, {"a > b", "a > b"}, {"ab<c", "ab<c"},
      {"x &amp; y", "x &amp; y"},     {"a>b<i>c</i>", "a>bc"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HTMLStrip(c.In), c.Out) << c.In;
}

// With the last argument false, matching ignores case. With true, "Ab" does not match "ab". In
// "abab" the second match, directly after the first, stays plain. A match may cross the text's own
// tags: "bc" spans </b>, so <hi> opens inside the bold and closes after it.
TEST(HTMLText, HiLightAndBack) {
  EXPECT_EQ(HiLight("ab ab", "ab", "hi", false), "<hi>ab</hi> <hi>ab</hi>");
  EXPECT_EQ(HiLight("abab", "ab", "hi", false), "<hi>ab</hi>ab");
  EXPECT_EQ(HiLight("<b>Ab</b>c", "bc", "hi", false), "<b>A<hi>b</b>c</hi>");
  EXPECT_EQ(HiLight("Ab", "ab", "hi", true), "Ab");
  // Stray angle brackets are escaped in place; the text's own tags stay.
  EXPECT_EQ(HiLight("<b>5</b> < 6", "6", "hi", false), "<b>5</b> &Lt; <hi>6</hi>");
  EXPECT_EQ(HiLight("a > b", "> b", "hi", false), "a <hi>&Gt; b</hi>");
  // Unhighlighting gives back exactly what was highlighted: its own tags and
  // its own "&lt;" stay as they were.
  const char* texts[] = {"<b>5</b> < 6", "a &lt;b&gt; <i>c</i>", "x > y <u>z</u>", "plain ab", "a<b"};
  // Every text is highlighted with every pattern, including '<' itself, and unhighlighted again.
  // Each result must equal the text exactly.
  for (const char* t : texts)
    for (const char* h : {"b", "6", "<", "c", "z"}) EXPECT_EQ(UnHiLight(HiLight(t, h, "hi", false), "hi"), t) << t;
  // UnHiLight removes the tags whatever their case.
  EXPECT_EQ(UnHiLight("<HI>a</hi>b<hi>c</HI>", "hi"), "abc");
}

// FixMarkup turns single high bytes into named entities, and '&', '<', '>' and '"' into theirs.
TEST(HTMLText, Escaping) {
  EXPECT_EQ(FixMarkup("\xE9 & <x> \"q\""), "&eacute; &amp; &lt;x&gt; &quot;q&quot;");
  // Text that looks escaped already reads back as written.
  for (const char* t : {"*amp;", "&eacute;", "\xC9\xE9 &Eacute;", "&amp;lt;"})
    EXPECT_EQ(DecodeMarkupValue(FixMarkup(t)), t) << t;
  EXPECT_EQ(FixMarkup("\x80\xC5\xBB"), "&euro;&Aring;&raquo;");
  // Every space becomes &nbsp;, doubled spaces included.
  EXPECT_EQ(FixNonBreaking("a b  c"), "a&nbsp;b&nbsp;&nbsp;c");
  // Every character in the entity table survives escaping followed by decoding.
  for (const auto& e : HTMLEntityTable) EXPECT_EQ(DecodeMarkupValue(FixMarkup(std::string(1, e.Ch))), std::string(1, e.Ch));
  // Decoding is a single pass: "&amp;lt;" gives "&lt;", not '<'.
  EXPECT_EQ(DecodeMarkupValue("&lt;&amp;lt;&quot;&Eacute;&eacute;"), "<&lt;\"\xC9\xE9");
}

// ---- form controls in markup ---------------------------------------------------------------------------

TEST(HTMLControls, Routines) {
  // Three controls: edit "a" with a value, check box "b" without one (written as upper-case
  // CONTROL), and edit "c" with maxlen and prop.
  std::string t = "<control type=\"edit\" id=\"a\" value=\"1\" width=\"9\"> <CONTROL type=\"check\" id=\"b\" "
                  "width=\"9\"> <control type=\"edit\" id=\"c\" width=\"9\" maxlen=\"12\" prop=\"99\">";
  // HasHTMLControl needs the whole tag name and ignores its case.
  EXPECT_TRUE(HasHTMLControl("x<Control "));
  EXPECT_FALSE(HasHTMLControl("x<Contro"));
  // From "a" the next ID reported is "c", passing over "b". An empty ID gives the first control,
  // and the last control gives "".
  EXPECT_EQ(GetNextControlID(t, "a"), "c");
  EXPECT_EQ(GetNextControlID(t, ""), "a");
  EXPECT_EQ(GetNextControlID(t, "c"), "");
  // maxlen is read as a number, and a control without it gives 0.
  EXPECT_EQ(GetControlMaxLen(t, "c"), 12);
  EXPECT_EQ(GetControlMaxLen(t, "a"), 0);
  EXPECT_EQ(GetControlProp(t, "c"), "99");
  // A failed lookup leaves the output value untouched.
  AnsiString v = "keep";
  EXPECT_FALSE(GetControlValue(t, "A", v));  // IDs compare with case
  EXPECT_EQ(v, "keep");
  // Setting an unknown ID returns false and leaves the markup byte for byte as it was.
  AnsiString u = t;
  EXPECT_FALSE(SetControlValue(u, "zz", "x"));
  EXPECT_EQ(u, t);
  // The control is rewritten in upper case with ID, VALUE, WIDTH and TYPE in that order. '<', '&'
  // and '"' in the value are escaped, and reading it back gives the raw text.
  EXPECT_TRUE(SetControlValue(u, "a", "x<y&z\"w"));
  EXPECT_NE(u.find("<CONTROL ID=\"a\" VALUE=\"x&lt;y&amp;z&quot;w\" WIDTH=\"9\" TYPE=\"EDIT\">"), AnsiString::npos);
  EXPECT_TRUE(GetControlValue(u, "a", v));
  EXPECT_EQ(v, "x<y&z\"w");
  std::string radios = "<control type=\"radio\" id=\"r1\" value=\"TRUE\" width=\"1\"><control type=\"radio\" "
                       "id=\"r2\" value=\"true\" width=\"1\">";
  // Both radios end up "FALSE", whether they held "TRUE" or "true".
  AnsiString cleared = ClearRadioControls(radios);
  EXPECT_TRUE(GetControlValue(cleared, "r1", v) && v == "FALSE");
  EXPECT_TRUE(GetControlValue(cleared, "r2", v) && v == "FALSE");
}

TEST(HTMLControls, TypedValuesCannotBreakTheControl) {
  // The user types text that reads like attributes; the control keeps its
  // type, its ID and the exact text.
  std::string t = "<control type=\"edit\" id=\"name\" value=\"\" width=\"50\"><control type=\"edit\" id=\"id\" "
                  "value=\"\" width=\"50\">";
  AnsiString u = t;
  // The typed value holds quotes and attribute text, including the other control's ID. Escaping
  // keeps it inside VALUE, so it reads back exactly and the walk still finds "name" and then "id".
  const char* typed = "x\" TYPE=\"BUTTON\" ID=\"id\" VALUE=\"boom";
  ASSERT_TRUE(SetControlValue(u, "name", typed));
  AnsiString v;
  ASSERT_TRUE(GetControlValue(u, "name", v));
  EXPECT_EQ(v, typed);
  EXPECT_EQ(GetNextControlID(u, ""), "name");
  EXPECT_EQ(GetNextControlID(u, "name"), "id");
  // The second control's empty value stays empty even though the typed text names it.
  ASSERT_TRUE(GetControlValue(u, "id", v));
  EXPECT_EQ(v, "");
  ASSERT_TRUE(SetControlValue(u, "name", "PAID=1 TYPE=x"));
  EXPECT_TRUE(GetControlValue(u, "name", v));
  EXPECT_EQ(v, "PAID=1 TYPE=x");
  // The first '>' closes the first tag, since the escaped value holds no '>'. The type still
  // parses as EDIT despite "TYPE=x" in the value.
  EXPECT_EQ(ParseControlTag(u.substr(0, u.find('>') + 1)).Type, "EDIT");
  // A hit test by Ident alone, with the mouse off the text, must find the same control with its
  // kind and the unchanged value.
  TCall c;
  c.Text = u;
  c.MouseX = c.MouseY = -1;
  c.HitTest = true;
  c.Ident = "name";
  Draw(c);
  EXPECT_EQ(c.Kind, "EDIT");
  EXPECT_EQ(c.Value, "PAID=1 TYPE=x");
}
