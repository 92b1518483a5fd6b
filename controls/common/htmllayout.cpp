// The line engine and HTMLDrawEx: every line is laid out twice, first in
// measuring mode on the whole remaining text (which decides where the line
// ends, how high and how wide it is), then on exactly the text that call
// took, at its final place, drawing or hit-testing it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "controls/common/htmlengine.h"
#include "controls/common/texttype.h"
#include "host/gdi/gdi.h"
#include "host/rtl/sysutils.h"

namespace common {

using host::TPoint;

namespace {

// ASCII-only upper case, used for the letters of tags.
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

// A number at the start of s (an optional sign, then digits); false when
// there is none. Values beyond int saturate instead of wrapping.
bool LeadingNumber(std::string_view s, long long& n) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  size_t d0 = i;
  n = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    // Digits stop adding once n reaches 10^9 but are still consumed, so a long digit string stops
    // near 10^10 instead of wrapping; callers then clamp with Bounded.
    if (n < 1000000000LL) n = n * 10 + (s[i] - '0');
    ++i;
  }
  if (i == d0) return false;
  if (neg) n = -n;
  return true;
}

// Clamps in 64 bits before narrowing, so a saturated LeadingNumber value never overflows int.
int Bounded(long long n, int lo, int hi) { return int(std::clamp<long long>(n, lo, hi)); }

// "&nbsp;", "&lt;", "&gt;" and "&amp;" of one run, letters in any case.
AnsiString RunEntities(std::string_view run) {
  AnsiString out;
  out.reserve(run.size());
  for (size_t i = 0; i < run.size(); ++i) {
    if (run[i] == '&') {
      std::string_view r = run.substr(i);
      // Each skip is the entity's length minus one, because the loop's ++i passes the final ';'
      // ("&NBSP;" is 6 characters, so i += 5).
      if (StartsNoCase(r, "&NBSP;")) { out += ' '; i += 5; continue; }
      if (StartsNoCase(r, "&LT;")) { out += '<'; i += 3; continue; }
      if (StartsNoCase(r, "&GT;")) { out += '>'; i += 3; continue; }
      // An escaped ampersand shows as one "&", decoded in the same pass so
      // that "&amp;lt;" shows as "&lt;" and not as "<".
      if (StartsNoCase(r, "&AMP;")) { out += '&'; i += 4; continue; }
    }
    out += run[i];
  }
  return out;
}

// The whole text's preparation. One left-to-right pass gives what the
// repeat-until-unchanged loop gives: no replacement character can form a
// new entity, and the loop took quadratic time on a text full of entities.
AnsiString PrepareText(std::string_view text) {
  // Matched case-insensitively, and only at the start of an '&'; an '&' that matches none of them
  // is copied as it is.
  static constexpr struct { std::string_view Name; char Ch; } Named[] = {
      {"&QUOT;", '"'}, {"&SECT;", '\xA7'}, {"&PERMIL;", '\x89'}, {"&REG;", '\xAE'},
      {"&COPY;", '\xA9'}, {"&PARA;", '\xB6'}, {"&TRADE;", '\x99'}, {"&EURO;", '\x80'}};
  AnsiString a;
  a.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      bool done = false;
      for (const auto& e : Named)
        if (StartsNoCase(text.substr(i), e.Name)) {
          a += e.Ch;
          // Skips the rest of the name; the loop's ++i steps past its ';'.
          i += e.Name.size() - 1;
          done = true;
          break;
        }
      if (done) continue;
    }
    a += text[i];
  }
  // "<#...>" shows as "#..."; carriage returns are line breaks.
  AnsiString b;
  b.reserve(a.size() + 16);
  for (size_t i = 0; i < a.size(); ++i) {
    // The '<' is dropped and the first '>' after it is erased from a, so '#' and what follows are
    // copied as text on later steps; with no '>', only the '<' is dropped.
    if (a[i] == '<' && i + 1 < a.size() && a[i + 1] == '#') {
      size_t gt = a.find('>', i + 1);
      if (gt != AnsiString::npos) a.erase(gt, 1);
      continue;
    }
    // A bare '\n' is dropped, so a CR LF pair yields one <BR> and a lone '\n' yields no break.
    if (a[i] == '\r') b += "<BR>";
    else if (a[i] != '\n') b += a[i];
  }
  return b;
}

enum TAlign { alLeft, alRight, alCenter };

// Metrics shared by a line's measuring and drawing calls. Run resets the height, the extras and
// PicRaise for each line; Align and Indent are not reset, so a <P> setting lasts for later lines
// until another <P> changes it.
struct TLineIO {
  int LineHeight = 0, SubExtra = 0, SupExtra = 0, PicRaise = 0;
  TAlign Align = alLeft;
  int Indent = 0;
};

// A link text hit found by a line call, kept until the line's bottom is
// known: only a hit on the line under the mouse point counts.
struct TPendingHit {
  bool Run = false;
  AnsiString Anchor, Title;
  bool Closed = false;
  int Number = -1;
  TRect Rect{};
};

// HTMLDrawEx's inputs, bundled unchanged.
struct TParams {
  IHTMLPictureProvider *Images, *UrlPictures, *NamedPictures, *ShellIcons;
  int MouseX, MouseY, FocusedLinkIndex, HoveredLinkNumber, ShadowDistance;
  bool HitTestOnly, MeasureOnly, ForPrinter, DrawSelected, BlinkVisible, HoverOnlyStyling, WrapWords, ButtonDown;
  double PrinterScale;
  TColor LinkFontColor, HoverBackColor, HoverTextColor, ShadowTextColor;
};

// References to HTMLDrawEx's out parameters, so every write lands directly in the caller's
// variables.
struct TOutputs {
  AnsiString &AnchorUnderMouse, &StrippedText, &FocusedAnchor, &AnchorTitle;
  int &TextExtentX, &TextExtentY, &AnchorCount, &AnchorNumberUnderMouse;
  TRect &AnchorRect, &ControlBounds;
  AnsiString &ControlIdent, &ControlText, &ControlKind;
};

// Each run is drawn on one line, aligned to the bottom of its rectangle, with tabs expanded and
// '&' not taken as an accelerator prefix.
constexpr unsigned RunFlags = host::DT_BOTTOM | host::DT_SINGLELINE | host::DT_EXPANDTABS |
                              host::DT_EXTERNALLEADING | host::DT_NOPREFIX;

// Holds the state that tags change (font, brush, link, list, hidden text, rotations), which
// carries from line to line. Run snapshots that state before each measuring call and restores it
// before the drawing call, so both calls replay the same tags from the same start.
class TRenderer {
public:
  TRenderer(THTMLSurface& s, const THTMLFont& font, const TRect& rect, const TParams& p, TOutputs& o, TColor back)
      : S(s), P(p), O(o), DrawRect(rect), Base(font), Cur(font), Background(back) {}

  bool Run(std::string_view text);

private:
  // One line call; text loses what it takes, which lands in Taken.
  void Line(std::string_view& text, TRect R, bool measure, bool first, TLineIO& io);
  void Tag(std::string_view tag, std::string_view text, const TRect& R, bool measure, bool first, TLineIO& io);
  void OpenLink(std::string_view tag, const TRect& R, bool measure);
  void CloseLink(const TRect& R, bool measure);
  void Font(std::string_view tag, bool measure);
  void Paragraph(std::string_view tag, const TRect& R, bool measure, TLineIO& io);
  void Body(std::string_view tag);
  void Picture(std::string_view tag, const TRect& R, bool measure, bool first, TLineIO& io);
  void Control(std::string_view tag, const TRect& R, bool measure, bool first, TLineIO& io);
  void ListItem(const TRect& R, bool measure);
  void DrawRun(const TRect& R, const AnsiString& shown, int W, const TLineIO& io);
  void HitTestRun(const TRect& R, int W);
  IHTMLPicture* Resolve(std::string_view src, bool allowIcons, THTMLPictureKind& kind);
  int Gh();
  int BlankWidth();
  bool LinkStyled() const { return !P.HoverOnlyStyling || LinkCount == P.HoveredLinkNumber; }
  void Use() { S.SetFont(Cur); }

  THTMLSurface& S;
  const TParams& P;
  TOutputs& O;
  const TRect DrawRect;
  const THTMLFont Base;
  THTMLFont Cur;
  const TColor Background;
  TColor Brush = host::clNone;

  // Switched on and off by tags, and kept across lines until the matching close; Error and ParBg
  // change only while drawing.
  bool InLink = false, Hidden = false, Sub = false, Sup = false, Shadow = false, Error = false, ParBg = false;
  AnsiString LinkAddr, LinkTitle;
  // LinkCount and PicCount count the <A> and <IMG> tags met so far. PicUnderMouse is the PicCount
  // of the picture under the mouse, whose ALT then replaces its SRC.
  int LinkCount = 0, PicCount = 0, PicUnderMouse = -1, ListLevel = 0;
  TColor SavedFontBg = host::clNone, SavedParBg = host::clNone, SavedLinkBg = host::clNone;
  TColor SavedLinkColor = 0, SavedHiColor = 0, SavedHiBg = host::clNone;
  bool HiSaved = false;
  // Fonts saved by each accepted <R>, at most MaxHTMLRotations deep; each close pops one.
  std::vector<THTMLFont> Rotations;

  // The link's start for its rectangle, whether one of its runs was hit,
  // and whether that hit lay on a line under the mouse point.
  TPoint LinkStart{};
  bool LinkHit = false, LinkHitAccepted = false;
  // FocusOpen means the focused link is open while drawing. FocusPending means its rectangle's
  // left edge is unknown until its first run is drawn.
  bool FocusOpen = false, FocusPending = false, InFocusedLink = false;
  TRect Focus{};

  // Per line call.
  AnsiString Taken;
  // X is the pen offset from the line rectangle's left edge; LineWidth is the last line's width
  // without a trailing blank.
  int X = 0, LineWidth = 0;
  // LineEnd means a break tag or a word that did not fit ends the line. LineFull means a picture,
  // control or list item that did not fit stays in the text, tag and all, for the next line.
  bool LineEnd = false, LineFull = false, LiSeen = false, HotItem = false, LinkText = false;
  TPendingHit Pending;

  // Where the next "<" and blank lie in the text a call walks, so a long
  // text is scanned once, not once per word.
  struct TScan {
    const char* End = nullptr;
    const char* Lt = nullptr;
    const char* Sp = nullptr;
  } ScanFirst, ScanSecond;

  THTMLFont GhFont, BlankFont;
  // -1 means not measured yet; each value is re-measured only when the current font differs from
  // the font it was measured in.
  int GhHeight = -1, BlankW = -1;
};

// Height of "gh" in the current font, used as the height of a plain text line.
int TRenderer::Gh() {
  if (GhHeight < 0 || !(GhFont == Cur)) {
    Use();
    GhHeight = S.TextSize("gh").cy;
    GhFont = Cur;
  }
  return GhHeight;
}

int TRenderer::BlankWidth() {
  if (BlankW < 0 || !(BlankFont == Cur)) {
    Use();
    BlankW = S.TextSize(" ").cx;
    BlankFont = Cur;
  }
  return BlankW;
}

// Walks the text run by run: a run ends before the next '<', or just after the next blank when
// words wrap. Each run is measured, and drawn or hit-tested; then the tag that follows is handled.
// With first set, the call decides what fits on the line. The later call (first false) accepts
// everything it is given, since that is exactly what the first call took.
void TRenderer::Line(std::string_view& text, TRect R, bool measure, bool first, TLineIO& io) {
  // Room for subscripts found by earlier calls is kept below the text's bottom.
  R.Bottom -= io.SubExtra;
  X = 0;
  int trailing = 0;
  LineEnd = LineFull = LiSeen = HotItem = LinkText = false;
  Taken.clear();
  Pending = TPendingHit{};
  bool lineNonEmpty = false, lineEndsBlank = false;
  const int avail = R.Right - R.Left;
  TScan& scan = first ? ScanFirst : ScanSecond;
  const char* end = text.data() + text.size();
  // The second call's text is a new string each line, which may reuse the
  // same memory: its positions are never carried over.
  if (!first || scan.End != end) scan = TScan{end, nullptr, nullptr};

  // The paragraph background is filled across the whole drawing width, one line high, before the
  // line's text is drawn.
  if (!measure && ParBg) S.FillRect(TRect{DrawRect.Left, R.Top, DrawRect.Right, R.Top + io.LineHeight}, Brush);

  while (!text.empty() && !LineEnd && !LineFull) {
    const char* at = text.data();
    // Re-scans only when the cached '<' lies behind the current position; "none found" is stored
    // as end, which is never behind.
    if (!scan.Lt || scan.Lt < at) {
      size_t p = text.find('<');
      scan.Lt = p == std::string_view::npos ? end : at + p;
    }
    if (P.WrapWords && (!scan.Sp || scan.Sp < at)) {
      size_t p = text.find(' ');
      scan.Sp = p == std::string_view::npos ? end : at + p;
    }
    // Without word wrapping, blanks do not split runs.
    const char* sp = P.WrapWords ? scan.Sp : end;
    size_t runLen;
    // With wrapping, "ab cd<B>" yields the run "ab " (blank included) and then "cd", which stops
    // at the '<'.
    if (scan.Lt == end && sp == end) runLen = text.size();
    else if (sp != end && sp < scan.Lt) runLen = size_t(sp - at) + 1;
    else runLen = size_t(scan.Lt - at);
    std::string_view orig = text.substr(0, runLen);

    if (!orig.empty()) {
      AnsiString shown = orig.find('&') == std::string_view::npos ? AnsiString(orig) : RunEntities(orig);
      bool replaced = shown.size() != orig.size();
      Use();
      TSize size = S.TextSize(shown);
      int h = size.cy;
      // Subscript and superscript each add a quarter of the run's height: a run 20 high adds 5.
      if (Sub) io.SubExtra = std::max(io.SubExtra, h / 4);
      if (Sup) io.SupExtra = std::max(io.SupExtra, h / 4);
      io.LineHeight = std::max(io.LineHeight, h);
      // Hidden text takes no room and is not drawn, but the first call still adds it to
      // StrippedText.
      if (Hidden) {
        text.remove_prefix(runLen);
        if (first) O.StrippedText += shown;
      } else {
        int W = size.cx;
        if (!measure) DrawRun(R, shown, W, io);
        X += W;
        // The later call always fits. Otherwise a run fits if it ends inside the line, if it is
        // wider than the whole line (or it could never be placed), or if it continues a word whose
        // last run had no trailing blank. Example: avail 100, X 80, "word " 30 wide gives X=110,
        // so the run moves to the next line unless it continues a word.
        bool fits = !first || X < avail || W >= avail || (lineNonEmpty && !lineEndsBlank);
        bool heldMore = lineNonEmpty;
        lineNonEmpty = true;
        lineEndsBlank = shown.back() == ' ';
        if (fits || !P.WrapWords) {
          Taken.append(orig);
          text.remove_prefix(runLen);
          if (first) O.StrippedText += shown;
          // Without wrapping, an overflowing run is still taken and drawn with an ellipsis, and
          // all text after it is dropped.
          if (!P.WrapWords && !fits && first && heldMore) text = {};
          // A trailing blank's width is left out of LineWidth, so alignment ignores it; runs
          // changed by entities are excluded from this.
          trailing = !replaced && orig.back() == ' ' ? BlankWidth() : 0;
          // Only a run that stays on this line can be hit on it.
          if (measure) HitTestRun(R, W);
        } else {
          // The word is not taken, and its width is undone; it starts the next line.
          LineEnd = true;
          X -= W;
        }
      }
    }

    // A '<' with fewer than three characters left cannot be a tag, and it ends the text.
    if (!text.empty() && text[0] == '<' && text.size() <= 2) text = {};
    if (LineEnd || text.empty() || text[0] != '<' || text.size() < 3) continue;
    size_t gt = text.find('>');
    if (gt == std::string_view::npos) {  // a "<" without ">" ends the text
      text = {};
      continue;
    }
    std::string_view tag = text.substr(0, gt + 1);
    Tag(tag, text, R, measure, first, io);
    // A tag that set LineFull stays in the text and starts the next line.
    if (!LineFull) {
      Taken.append(tag);
      text.remove_prefix(gt + 1);
    }
  }

  LineWidth = X - trailing;
  O.TextExtentX = std::max(O.TextExtentX, LineWidth);

  // The focused link runs past this line: its rectangle is drawn up to the pen, and a new one
  // starts at the next line's left edge.
  if (!measure && FocusOpen && InFocusedLink && !FocusPending) {
    Focus.Right = R.Left + X;
    Focus.Bottom = R.Bottom;
    TRect f{Focus.Left - 1, Focus.Top, Focus.Right + 1, Focus.Bottom};
    S.FocusRect(f);
    Focus = TRect{R.Left + 1, R.Bottom, R.Left + 1, R.Bottom};
  }
}

// Called right after X grows by W, so the run covers [X-W, X] from R.Left. A hit only counts
// inside a link with an HREF and below the line's top; it stays pending until Run knows the line's
// bottom.
void TRenderer::HitTestRun(const TRect& R, int W) {
  const int mx = P.MouseX - R.Left;
  if (!InLink || mx < X - W || mx > X) return;
  LinkText = true;
  if (P.MouseY > R.Top) {
    Pending.Run = true;
    Pending.Anchor = LinkAddr;
    Pending.Title = LinkTitle;
    LinkHit = true;
  }
}

// Drawn at the pen before X advances. A superscript's bottom is raised by SupExtra, a subscript's
// lowered by SubExtra, and PicRaise lifts the text beside top- or middle-aligned pictures.
void TRenderer::DrawRun(const TRect& R, const AnsiString& shown, int W, const TLineIO& io) {
  TRect r{R.Left + X, R.Top, R.Right, R.Bottom};
  if (Sup) r.Bottom -= io.SupExtra;
  if (Sub) r.Bottom += io.SubExtra;
  r.Bottom -= io.PicRaise;
  unsigned flags = RunFlags | (P.WrapWords ? 0u : unsigned(host::DT_END_ELLIPSIS));
  // The shadow is drawn first, offset and unfilled, so the text lands over it.
  if (Shadow) {
    THTMLFont shadow = Cur;
    shadow.Color = P.ShadowTextColor;
    S.SetFont(shadow);
    TRect sr{r.Left + P.ShadowDistance, r.Top + P.ShadowDistance, r.Right + P.ShadowDistance,
             r.Bottom + P.ShadowDistance};
    S.DrawText(sr, shown, flags, host::clNone);
  }
  Use();
  S.DrawText(r, shown, flags, Brush);
  if (InLink && InFocusedLink) O.FocusedAnchor = LinkAddr;
  // The focus rectangle's left and top come from the focused link's first drawn run.
  if (FocusOpen && InFocusedLink && FocusPending) {
    Focus = TRect{r.Left, R.Top, r.Left, R.Top};
    FocusPending = false;
  }
  if (Error) {
    // A zigzag 2 pixels a step, kept inside what can show.
    TRect clip = S.ClipBox();
    int right = std::min({r.Left + W, R.Right, clip.Right + 4});
    // Starts on an even x no further than 4 pixels left of the clip, so only the visible part is
    // built. The phase depends on x, so a given x always gets the same height: x0=10 gives
    // (10,base-1),(12,base+1), and x0=12 also gives (12,base+1).
    int x0 = (std::max(r.Left, clip.Left - 4) / 2) * 2;
    int off = x0 % 4 == 0 ? 2 : 0;
    int base = R.Bottom;
    std::vector<TPoint> pts;
    pts.push_back({x0, base + off - 1});
    while (x0 < right) {
      off = off == 2 ? 0 : 2;
      pts.push_back({x0 + 2, base + off - 1});
      x0 += 2;
    }
    S.Polyline(pts.data(), int(pts.size()), 0x0000FF);
  }
}

// Chooses by the tag's first one or two letters, upper-cased, after any '/', so any tag starting
// with a known letter acts like that tag. "<BR>" is c1='B', c2='R'; for closing tags c2 is the
// letter and c3 what follows.
void TRenderer::Tag(std::string_view tag, std::string_view text, const TRect& R, bool measure, bool first,
                    TLineIO& io) {
  const char c1 = Upper(tag[1]);
  const char c2 = tag.size() > 2 ? Upper(tag[2]) : 0;
  if (c1 == '/' && text.size() > 3) {
    const char c3 = tag.size() > 3 ? Upper(tag[3]) : 0;
    switch (c2) {
      case 'A': CloseLink(R, measure); break;
      // "</B>" ends bold; any other "</B…" tag resets the colour to the base font's.
      case 'B':
        if (c3 == '>') Cur.Style &= ~host::fsBold;
        else Cur.Color = Base.Color;
        break;
      case 'E':
        if (!measure) Error = false;
        break;
      // Face and size always return to the base; colour and background return only while drawing
      // and not drawn selected, which matches where Font set them.
      case 'F':
        Cur.Name = Base.Name;
        Cur.Size = Base.Size;
        if (!measure && !P.DrawSelected) {
          Cur.Color = Base.Color;
          Brush = SavedFontBg;
        }
        break;
      // Restores the colour and brush saved by the last "<HI…>", or the base colour and no brush
      // if none was saved.
      case 'H':
        if (!measure) {
          Cur.Color = HiSaved ? SavedHiColor : Base.Color;
          Brush = HiSaved ? SavedHiBg : host::clNone;
        }
        break;
      case 'I': Cur.Style &= ~host::fsItalic; break;
      case 'L': LineEnd = true; break;
      case 'P':
        LineEnd = true;
        if (!measure) {
          Brush = SavedParBg;
          ParBg = false;
        }
        break;
      // Pops one rotation; extra closes are ignored.
      case 'R':
        if (!Rotations.empty()) {
          Cur.Escapement = Rotations.back().Escapement;
          Rotations.pop_back();
        }
        break;
      // "</SU…" ends both subscript and superscript, "</SH…" ends the shadow, and any other "</S…"
      // ends strike-out.
      case 'S':
        if (c3 == 'U') Sub = Sup = false;
        else if (c3 == 'H') Shadow = false;
        else Cur.Style &= ~host::fsStrikeOut;
        break;
      // "</U>" ends underline. A longer "</U…" closes one list level, or ends underline when no
      // list is open.
      case 'U':
        if (c3 == '>') Cur.Style &= ~host::fsUnderline;
        else if (ListLevel > 0) --ListLevel;
        else Cur.Style &= ~host::fsUnderline;
        break;
      case 'Z': Hidden = false; break;
      default: break;
    }
    return;
  }
  switch (c1) {
    case 'A': OpenLink(tag, R, measure); break;
    case 'B':
      if (c2 == '>') Cur.Style |= host::fsBold;
      else if (c2 == 'R') {
        LineEnd = true;
        // Written only on the first call, so the break enters StrippedText once.
        if (first) O.StrippedText += '\r';
      } else if (c2 == 'L') {
        // While blinking is in its off phase, text is painted in the background colour.
        if (!P.BlinkVisible) Cur.Color = Background;
      } else if (c2 == 'O') {
        if (!measure) Body(tag);
      }
      break;
    case 'C': Control(tag, R, measure, first, io); break;
    case 'E':
      if (!measure) Error = true;
      break;
    case 'F': Font(tag, measure); break;
    case 'H':
      if (c2 == 'I') {
        if (!measure) {
          SavedHiColor = Cur.Color;
          SavedHiBg = Brush;
          HiSaved = true;
          Brush = host::clHighlight;
          Cur.Color = host::clHighlightText;
        }
      } else if (c2 == 'R') {
        LineEnd = true;
        if (!measure) {
          TPoint line[2] = {{R.Left, R.Bottom + 1}, {R.Right, R.Bottom + 1}};
          S.Polyline(line, 2, host::clBlack);
        }
      }
      break;
    case 'I':
      if (c2 == '>') Cur.Style |= host::fsItalic;
      else if (c2 == 'N') {
        size_t a = FindNoCase(tag.substr(2), "X");
        std::string_view v;
        long long n;
        if (a != std::string_view::npos && TagAttribute(tag.substr(2 + a + 1), "", v) && LeadingNumber(v, n)) {
          int target = DrawRect.Left + Bounded(n, 0, MaxHTMLPictureSize) - R.Left;
          if (X < target) X = target;
        }
      } else if (c2 == 'M') {
        Picture(tag, R, measure, first, io);
      }
      break;
    case 'L': ListItem(R, measure); break;
    case 'P': Paragraph(tag, R, measure, io); break;
    case 'R': {
      size_t a = FindNoCase(tag.substr(2), "A");
      std::string_view v;
      long long deg;
      // Takes the number after the first 'A' as degrees; escapement is in tenths, so 450 gives 90
      // and then 900.
      if (a != std::string_view::npos && TagAttribute(tag.substr(2 + a + 1), "", v) && LeadingNumber(v, deg) &&
          int(Rotations.size()) < MaxHTMLRotations) {
        Rotations.push_back(Cur);
        Cur.Escapement = int(deg % 360) * 10;
      }
      break;
    }
    case 'S':
      // Sub and sup are matched on whole tag names; other "<S…" tags start strike-out or shadow.
      if (StartsNoCase(text, "<SUB>")) Sub = true;
      else if (StartsNoCase(text, "<SUP>")) Sup = true;
      else if (c2 == '>') Cur.Style |= host::fsStrikeOut;
      else if (c2 == 'H') Shadow = true;
      break;
    case 'U':
      if (c2 == '>') Cur.Style |= host::fsUnderline;
      else {
        // Any "<U…" other than "<U>" opens a list level, capped at MaxHTMLListLevel, and ends the
        // line.
        ListLevel = std::min(ListLevel + 1, MaxHTMLListLevel);
        LineEnd = true;
      }
      break;
    case 'Z': Hidden = true; break;
    default: break;
  }
}

void TRenderer::OpenLink(std::string_view tag, const TRect& R, bool measure) {
  // The check comes before the increment, so FocusedLinkIndex is zero-based: index 0 is the first
  // link, and LinkCount then becomes 1, which matches 0+1.
  if (!measure && P.FocusedLinkIndex == LinkCount) {
    FocusOpen = true;
    FocusPending = true;  // the rectangle starts at the link's first run
  }
  ++LinkCount;
  InFocusedLink = FocusOpen && P.FocusedLinkIndex + 1 == LinkCount;
  // Under hover-only styling, only the link whose 1-based number equals HoveredLinkNumber is
  // underlined and recoloured.
  const bool styled = LinkStyled();
  if (styled && !measure) {
    Cur.Style |= host::fsUnderline;
    if (P.HoverBackColor != host::clNone) {
      SavedLinkBg = Brush;
      Brush = P.HoverBackColor;
    }
    if (P.HoverTextColor != host::clNone) {
      SavedLinkColor = Cur.Color;
      Cur.Color = P.HoverTextColor;
    }
  }
  // The link colour replaces the current colour unless the text is drawn selected; it is left out
  // only for the hovered link under hover-only styling with a hover text colour set.
  if (!P.DrawSelected &&
      (P.HoverTextColor == host::clNone || LinkCount != P.HoveredLinkNumber || !P.HoverOnlyStyling))
    Cur.Color = P.LinkFontColor;
  // Attribute names are found in an upper-cased copy; values are cut from the tag at the same
  // offsets, so they keep their case.
  AnsiString upper = host::UpperCase(tag);
  std::string_view v;
  if (TagAttribute(upper, "HREF", v)) {
    LinkAddr = AnsiString(tag.substr(size_t(v.data() - upper.data()), v.size()));
    InLink = true;
  }
  LinkTitle.clear();
  if (TagAttribute(upper, "TITLE", v)) LinkTitle = AnsiString(tag.substr(size_t(v.data() - upper.data()), v.size()));
  // The link's top-left corner, used for its rectangle when it closes on this same line.
  LinkStart = TPoint{R.Left + X, R.Top};
  LinkHit = false;
  LinkHitAccepted = false;
}

void TRenderer::CloseLink(const TRect& R, bool measure) {
  if (LinkStyled() && !measure) {
    Cur.Style &= ~host::fsUnderline;
    if (P.HoverBackColor != host::clNone) Brush = SavedLinkBg;
    if (P.HoverTextColor != host::clNone) Cur.Color = SavedLinkColor;
  }
  if (!P.DrawSelected) Cur.Color = Base.Color;
  InLink = false;
  if (LinkHit) {
    // If the link began on an earlier line, the rectangle covers only this line's part, from its
    // left edge to the pen.
    TRect r{LinkStart.X, LinkStart.Y, R.Left + X, R.Bottom};
    if (LinkStart.Y != R.Top) r = TRect{R.Left, R.Top, R.Left + X, R.Bottom};
    if (LinkHitAccepted) {  // hit on an earlier line that was under the mouse
      O.AnchorRect = r;
      O.AnchorNumberUnderMouse = LinkCount;
    } else {
      // Otherwise the rectangle waits in Pending until Run knows whether this line is under the
      // mouse.
      Pending.Closed = true;
      Pending.Rect = r;
      Pending.Number = LinkCount;
    }
    LinkHit = false;
  }
  if (!measure && FocusOpen && InFocusedLink && !FocusPending) {
    int bottom = R.Bottom;
    // The last part of the focus rectangle runs from Focus.Left to the pen, one "gh" height above
    // the bottom, widened by one pixel on each side.
    TRect f{Focus.Left - 1, bottom - Gh(), R.Left + X + 1, bottom};
    S.FocusRect(f);
  }
  if (!measure && InFocusedLink) {
    FocusOpen = false;
    InFocusedLink = false;
  }
}

void TRenderer::Font(std::string_view tag, bool measure) {
  AnsiString upper = host::UpperCase(tag);
  std::string_view v;
  if (TagAttribute(upper, "FACE", v) && !v.empty()) Cur.Name = AnsiString(v);
  if (!P.DrawSelected) {
    TColor c;
    // The leading blank keeps "COLOR" from being found inside "BGCOLOR".
    if (TagAttribute(upper, " COLOR", v) && HTMLColorValue(v, c)) Cur.Color = c;
    if (!measure && TagAttribute(upper, "BGCOLOR", v) && HTMLColorValue(v, c)) {
      SavedFontBg = Brush;
      Brush = c;
    }
  }
  // "SIZE" is searched anywhere in the tag and read after the next '='. Values 1 to 5 are steps (3
  // gives 12); other values are points clamped to 1..MaxHTMLFontSize, so 0 gives 1 and 7 stays 7.
  size_t s = upper.find("SIZE");
  if (s != AnsiString::npos) {
    size_t eq = upper.find('=', s);
    if (eq != AnsiString::npos) {
      std::string_view n = std::string_view(upper).substr(eq + 1);
      if (!n.empty() && n[0] == '"') n.remove_prefix(1);
      long long size;
      if (LeadingNumber(n, size)) {
        static constexpr int Steps[] = {8, 10, 12, 14, 16};
        // An untrusted text could ask for a font of any size; glyphs of
        // thousands of points cost memory and time for nothing visible.
        Cur.Size = size >= 1 && size <= 5 ? Steps[size - 1] : Bounded(size, 1, MaxHTMLFontSize);
      }
    }
  }
}

void TRenderer::Paragraph(std::string_view tag, const TRect& R, bool measure, TLineIO& io) {
  AnsiString upper = host::UpperCase(tag);
  std::string_view v;
  if (TagAttribute(upper, "ALIGN", v)) {
    // The checks run in order, so a value naming several alignments keeps the last one matched,
    // with CENTER last.
    if (v.find("RIGHT") != std::string_view::npos) io.Align = alRight;
    if (v.find("LEFT") != std::string_view::npos) io.Align = alLeft;
    if (v.find("CENTER") != std::string_view::npos) io.Align = alCenter;
  }
  long long n;
  if (TagAttribute(upper, "INDENT", v) && LeadingNumber(v, n)) io.Indent = Bounded(n, 0, MaxHTMLPictureSize);
  TColor c;
  if (!measure && TagAttribute(upper, "BGCOLOR", v) && HTMLColorValue(v, c)) {
    SavedParBg = Brush;
    Brush = c;
    // Fills the current line at once; later lines are filled by Line while ParBg stays set.
    S.FillRect(TRect{DrawRect.Left, R.Top, DrawRect.Right, R.Bottom}, c);
    ParBg = true;
  }
}

void TRenderer::Body(std::string_view tag) {
  AnsiString upper = host::UpperCase(tag);
  std::string_view v;
  if (TagAttribute(upper, "BACKGROUND", v) && !v.empty()) {
    std::string_view src = tag.substr(size_t(v.data() - upper.data()), v.size());
    THTMLPictureKind kind;
    IHTMLPicture* pic = Resolve(src, false, kind);
    if (pic && !pic->Empty()) {
      const int w = pic->Width(), h = pic->Height();
      TRect clip = S.ClipBox();
      TRect area{std::max(DrawRect.Left, clip.Left), std::max(DrawRect.Top, clip.Top),
                 std::min(DrawRect.Right, clip.Right), std::min(DrawRect.Bottom, clip.Bottom)};
      S.SetClip(&DrawRect);
      // Only the tiles that can show are drawn, and no more than a bound:
      // a 1-pixel picture over a huge rectangle asks for millions.
      int tiles = 0;
      if (area.Right > area.Left && area.Bottom > area.Top) {
        // Tiles stay aligned to the drawing rectangle and start at the first row and column
        // touching the visible area: Top 0, visible top 250 and h 100 give y0=200.
        int y0 = DrawRect.Top + (area.Top - DrawRect.Top) / h * h;
        int x0 = DrawRect.Left + (area.Left - DrawRect.Left) / w * w;
        for (int y = y0; y < area.Bottom && tiles < MaxHTMLTiles; y += h)
          for (int x = x0; x < area.Right && tiles < MaxHTMLTiles; x += w, ++tiles)
            pic->Draw(S, TRect{x, y, x + w, y + h});
      }
      S.SetClip(nullptr);
    }
  }
  if (TagAttribute(upper, "BGCOLOR", v)) {
    TColor c = 0;
    bool set = false;
    // A value with "CL" is looked up as a lower-cased colour name, and an unknown name still
    // applies colour 0; otherwise the value is parsed from its '#'.
    if (v.find("CL") != std::string_view::npos) set = HTMLColorName(host::LowerCase(v), c) || (c = 0, true);
    else if (v.find('#') != std::string_view::npos) set = HTMLColorValue(v.substr(v.find('#')), c);
    if (set) {
      Brush = c;
      // The body colour also becomes the saved font background, so "</FONT>" returns to it.
      SavedFontBg = c;
      S.FillRect(DrawRect, c);
    }
  }
}

// The prefix picks the provider and is stripped from the value. IDX:, SSYS: and LSYS: are allowed
// only for pictures, not body backgrounds. A value with no ':' is a named picture, one with "://"
// an address; anything else, such as "C:x", has no provider.
IHTMLPicture* TRenderer::Resolve(std::string_view src, bool allowIcons, THTMLPictureKind& kind) {
  IHTMLPictureProvider* from = nullptr;
  std::string_view value = src;
  if (allowIcons && StartsNoCase(src, "IDX:")) {
    kind = THTMLPictureKind::Index;
    from = P.Images;
    value = src.substr(4);
  } else if (allowIcons && StartsNoCase(src, "SSYS:")) {
    kind = THTMLPictureKind::SmallIcon;
    from = P.ShellIcons;
    value = src.substr(5);
  } else if (allowIcons && StartsNoCase(src, "LSYS:")) {
    kind = THTMLPictureKind::LargeIcon;
    from = P.ShellIcons;
    value = src.substr(5);
  } else if (src.find(':') == std::string_view::npos) {
    kind = THTMLPictureKind::Named;
    from = P.NamedPictures;
  } else if (src.find("://") != std::string_view::npos) {
    kind = THTMLPictureKind::Address;
    from = P.UrlPictures;
  }
  // Also null when the caller supplied no provider of that kind.
  if (!from || src.empty()) return nullptr;
  return from->FindPicture(kind, value);
}

void TRenderer::Picture(std::string_view tag, const TRect& R, bool measure, bool first, TLineIO& io) {
  ++PicCount;
  // Names are found in an upper-cased copy, values taken as written: a
  // FILE:// path on this system has case.
  AnsiString upper = host::UpperCase(tag);
  auto orig = [&](std::string_view v) { return tag.substr(size_t(v.data() - upper.data()), v.size()); };
  std::string_view v, src;
  if (TagAttribute(upper, "SRC", v)) src = orig(v);
  // PicUnderMouse is set by this line's measuring call; the drawing call restarts PicCount at the
  // same number, so it draws the ALT source for that picture.
  if (TagAttribute(upper, "ALT", v) && PicCount == PicUnderMouse) src = orig(v);
  long long n;
  int W = TagAttribute(upper, "WIDTH", v) && LeadingNumber(v, n) ? Bounded(n, 0, MaxHTMLPictureSize) : 0;
  int H = TagAttribute(upper, "HEIGHT", v) && LeadingNumber(v, n) ? Bounded(n, 0, MaxHTMLPictureSize) : 0;
  THTMLPictureKind kind = THTMLPictureKind::Named;
  IHTMLPicture* pic = Resolve(src, true, kind);
  int w = 0, h = 0;
  const int ppi = S.PixelsPerInch();
  // Sizes are in 96-dpi units: 32 at 144 pixels per inch becomes 48.
  auto scale = [&](int a) { return int(std::lround(double(a) * ppi / 96.0)); };
  bool stretch = false;
  const bool isIcon = kind == THTMLPictureKind::Index || kind == THTMLPictureKind::SmallIcon ||
                      kind == THTMLPictureKind::LargeIcon;
  if (pic && !pic->Empty()) {
    // Only non-icon pictures with both WIDTH and HEIGHT are stretched; icons and the rest keep
    // their own size.
    stretch = !isIcon && W > 0 && H > 0;
    w = scale(stretch ? W : pic->Width());
    h = scale(stretch ? H : pic->Height());
  }
  const int avail = R.Right - R.Left;
  // On the first call, a picture that would cross the right edge starts the next line, unless it
  // is wider than the line anyway.
  if (first && avail < X + w && w < avail) {
    LineFull = true;
    return;
  }
  int mx = P.MouseX - R.Left;
  if (InLink && mx > X && mx < X + w && P.MouseY > R.Top && P.MouseY < R.Top + h) {
    HotItem = true;
    O.AnchorUnderMouse = LinkAddr;
    O.AnchorTitle = LinkTitle;
    PicUnderMouse = PicCount;
  }
  if (!measure && pic && !pic->Empty()) {
    TRect r{R.Left + X, R.Top, R.Left + X + w, R.Top + h};
    if (P.ForPrinter && isIcon) {  // image-list pictures and icons are scaled for the printer
      r.Right = r.Left + int(std::lround(w * P.PrinterScale));
      r.Bottom = r.Top + int(std::lround(h * P.PrinterScale));
    }
    if (!stretch && !isIcon && pic->FrameCount() > 1) {
      // A frame smaller than the picture leaves the last one showing
      // around it unless the box is cleared first.
      S.FillRect(r, Background);
      TPoint off = pic->FrameOffset();
      r = TRect{r.Left + off.X, r.Top + off.Y, r.Right + off.X, r.Bottom + off.Y};
    }
    pic->Draw(S, r);
  }
  X += w;
  io.LineHeight = std::max(io.LineHeight, h);
  if (upper.find("ALIGN") != AnsiString::npos) {
    if (upper.find("\"TOP") != AnsiString::npos) io.PicRaise = io.LineHeight - Gh();
    else if (upper.find("\"MIDDLE") != AnsiString::npos) io.PicRaise = (io.LineHeight - Gh()) / 2;
  }
}

void TRenderer::Control(std::string_view tag, const TRect& R, bool measure, bool first, TLineIO& io) {
  THTMLControlAttrs a = ParseControlTag(tag);
  long long n;
  // A control without a width, or with one that is no number, takes no
  // room and draws nothing.
  if (a.Width.empty() || !LeadingNumber(a.Width, n)) return;
  int w = Bounded(n, 0, MaxHTMLPictureSize);
  int width = w, height = Gh() + 10;
  io.LineHeight = 23;
  // Buttons and combos are 25 high, edits one text height plus 10; checks and radios are 16 square
  // whatever their width.
  if (a.Type == "BUTTON" || a.Type == "COMBO") height = 25;
  if (a.Type == "CHECK" || a.Type == "RADIO") width = height = 16;
  const int avail = R.Right - R.Left;
  if (first && avail < X + width && width < avail) {
    LineFull = true;
    return;
  }
  const int left = R.Left + X, bottom = R.Bottom;
  if (!measure) {
    const TColor frame = 0x808080;
    // "true" in any case ticks a check or radio.
    const bool ticked = host::UpperCase(a.Value) == "TRUE";
    using namespace host;
    if (a.Type == "EDIT" || a.Type == "PASSWORD" || a.Type == "MASK" || a.Type == "COMBO") {
      S.Rectangle(TRect{left, bottom - 19, left + w, bottom + 2}, frame, clWhite);
      AnsiString shown = a.Type == "PASSWORD" ? AnsiString(a.Value.size(), '*') : a.Value;
      Use();
      if (a.Type == "COMBO") {
        S.DrawText(TRect{left + 4, bottom - 19, left + w - 18, bottom}, shown, DT_SINGLELINE | DT_VCENTER, clNone);
        S.FrameControl(TRect{left + w - 18, bottom - 18, left + w - 1, bottom + 1}, DFC_SCROLL,
                       DFCS_SCROLLCOMBOBOX);
      } else {
        S.DrawText(TRect{left + 2, bottom - 19, left + w, bottom}, shown, DT_SINGLELINE | DT_VCENTER, clNone);
      }
    } else if (a.Type == "CHECK") {
      S.FrameControl(TRect{left + 2, bottom - 15, left + 15, bottom}, DFC_BUTTON,
                     DFCS_BUTTONCHECK | DFCS_FLAT | (ticked ? DFCS_CHECKED : 0u));
    } else if (a.Type == "RADIO") {
      S.FrameControl(TRect{left + 2, bottom - 14, left + 14, bottom}, DFC_BUTTON,
                     DFCS_BUTTONRADIO | DFCS_FLAT | (ticked ? DFCS_CHECKED : 0u));
    } else if (a.Type == "BUTTON") {
      TRect face{left + 2, bottom - 25, left + w - 2, bottom};
      // The button looks pressed only while the mouse is inside its face and the button is down.
      bool over = P.MouseX > left - 2 && P.MouseX < left + w - 2 && P.MouseY > bottom - 26 && P.MouseY < bottom - 2;
      S.FrameControl(face, DFC_BUTTON, DFCS_BUTTONPUSH | (over && P.ButtonDown ? DFCS_PUSHED : 0u));
      Use();
      S.DrawText(TRect{face.Left + 2, face.Top + 2, face.Right - 2, face.Bottom - 2}, a.Value,
                 DT_SINGLELINE | DT_VCENTER | DT_CENTER, clNone);
    }
  }
  int mx = P.MouseX - R.Left;
  bool under = mx > X && mx < X + width && P.MouseY > R.Top && P.MouseY < R.Top + height;
  // In hit-test mode, a control whose ID matches the caller's ControlIdent is reported even when
  // not under the mouse; HTMLDrawEx keeps ControlIdent in that mode for this purpose.
  if (under || (P.HitTestOnly && !a.ID.empty() && O.ControlIdent == a.ID)) {
    HotItem = true;
    // "ctrl" in AnchorUnderMouse marks a control hit rather than a link.
    O.AnchorUnderMouse = "ctrl";
    O.ControlBounds = TRect{left, R.Top, left + width, R.Top + height};
    O.ControlText = a.Value;
    O.ControlIdent = a.ID;
    O.ControlKind = a.Type;
  }
  X += width;
  io.LineHeight = std::max(io.LineHeight, height);
}

// Indents the text 12 pixels per list level and draws the bullet one step left of it: level 2 puts
// the text 24 pixels in and the bullet at 12. The bullet glyph alternates between odd and even
// levels.
void TRenderer::ListItem(const TRect& R, bool measure) {
  if (LiSeen) {  // a second item on the line starts the next one
    LineFull = true;
    return;
  }
  LiSeen = true;
  const int left = R.Left + X;
  X += ListLevel * 12;
  if (!measure) {
    THTMLFont symbol = Cur;
    symbol.Name = "Symbol";
    S.SetFont(symbol);
    const char bullet = ListLevel % 2 == 1 ? '\xB7' : 'o';
    S.DrawText(TRect{left + (ListLevel - 1) * 12, R.Top, R.Right, R.Bottom}, std::string_view(&bullet, 1), 0,
               host::clNone);
    Use();
  }
}

bool TRenderer::Run(std::string_view text) {
  // Text starts one pixel in from the drawing rectangle's left edge.
  const TRect mr{DrawRect.Left + 1, DrawRect.Top, DrawRect.Right, DrawRect.Bottom};
  int y = DrawRect.Top;
  bool result = false;
  TLineIO io;
  THTMLFont measureFont = Base, drawFont = Base;
  AnsiString second;
  while (!text.empty()) {
    // The measuring and drawing calls each resume from the font they left, kept apart because some
    // font changes happen only while drawing.
    Cur = measureFont;
    const bool inLink = InLink;
    const AnsiString linkAddr = LinkAddr, linkTitle = LinkTitle;
    io.SubExtra = io.SupExtra = io.PicRaise = 0;
    // Sub and sup are cleared for each line, so they never last past the line's end.
    Sub = Sup = false;
    const int h0 = Gh();
    io.LineHeight = h0;
    const int linkCount = LinkCount, picCount = PicCount, listLevel = ListLevel;
    const bool hidden = Hidden, shadow = Shadow, linkHit = LinkHit, linkHitAccepted = LinkHitAccepted;
    const TPoint linkStart = LinkStart;
    // Snapshot of what the measuring call changes, restored before the drawing call so it replays
    // the same tags from the same state.
    const std::vector<THTMLFont> rotations = Rotations;

    const size_t before = text.size();
    Line(text, TRect{mr.Left, y, mr.Right, DrawRect.Bottom}, true, true, io);
    if (text.size() == before && Taken.empty()) text.remove_prefix(1);  // never stands still
    InLink = inLink;
    LinkAddr = linkAddr;
    LinkTitle = linkTitle;
    measureFont = Cur;
    const int width = LineWidth;
    int left = mr.Left;
    // Right alignment places the line's end at the rectangle's right edge; centring halves the
    // spare room: mr 1..201 and width 100 give left=51. The indent is added after alignment.
    if (io.Align == alRight && DrawRect.Right - width > left) left = DrawRect.Right - width;
    else if (io.Align == alCenter && mr.Right - mr.Left - width > 0) left = mr.Left + (mr.Right - mr.Left - width) / 2;
    left += io.Indent;
    const int lineBottom = y + io.LineHeight + io.SubExtra + io.SupExtra;

    // A link run counts only on the line the mouse point is on; without
    // this a link on the first line answered for the same x on every line
    // below it.
    auto commit = [&](const TPendingHit& hit) {
      bool onLine = P.MouseY >= y && P.MouseY < lineBottom;
      if (hit.Run && onLine) {
        O.AnchorUnderMouse = hit.Anchor;
        O.AnchorTitle = hit.Title;
        LinkHitAccepted = true;
      } else if (hit.Run) {
        LinkHit = false;
      }
      if (hit.Closed && onLine) {
        O.AnchorRect = TRect{hit.Rect.Left, hit.Rect.Top, hit.Rect.Right, lineBottom};
        O.AnchorNumberUnderMouse = hit.Number;
        LinkHitAccepted = false;
      }
    };
    // In hit-test mode, hits are committed after the second call, which is the one that hit-tests.
    if (!P.HitTestOnly) commit(Pending);

    if (!P.MeasureOnly) {
      second = Taken;
      Cur = drawFont;
      LinkCount = linkCount;
      PicCount = picCount;
      ListLevel = listLevel;
      Hidden = hidden;
      Shadow = shadow;
      Sub = Sup = false;
      InLink = inLink;
      LinkAddr = linkAddr;
      LinkTitle = linkTitle;
      // The second call hit-tests the same line again, so link-hit state goes back to the line's
      // start and the line is not counted twice.
      if (P.HitTestOnly) {
        LinkHit = linkHit;
        LinkHitAccepted = linkHitAccepted;
        LinkStart = linkStart;
      }
      Rotations = rotations;
      std::string_view t = second;
      Line(t, TRect{left, y, DrawRect.Right, lineBottom}, P.HitTestOnly, false, io);
      if (P.HitTestOnly) commit(Pending);
      // True when the mouse is over link text within the line's text band (one "gh" height above
      // the raised bottom), or over a picture or control.
      if ((LinkText && lineBottom - io.PicRaise - h0 < P.MouseY && P.MouseY < lineBottom - io.PicRaise) || HotItem)
        result = true;
      drawFont = Cur;
    }
    const int step = io.LineHeight + io.SubExtra + io.SupExtra;
    y += step;
    O.TextExtentY += step;
    // Drawing stops once a further line would cross the bottom; measuring goes on, so TextExtentY
    // is the whole text's height.
    if (!P.MeasureOnly && y + h0 > DrawRect.Bottom) break;
  }
  Cur = Base;
  // An empty text still reports one line's height.
  if (O.TextExtentY == 0) O.TextExtentY = Gh();
  O.AnchorCount = LinkCount;
  S.SetFont(Base);
  return P.MeasureOnly ? false : result;
}

}  // namespace

bool HTMLDrawEx(THTMLSurface& Surface, const THTMLFont& Font, AnsiString Text, const TRect& Rect,
                IHTMLPictureProvider* Images, int MouseX, int MouseY, int FocusedLinkIndex, int HoveredLinkNumber,
                int ShadowDistance, bool HitTestOnly, bool MeasureOnly, bool ForPrinter, bool DrawSelected,
                bool BlinkVisible, bool HoverOnlyStyling, bool WrapWords, bool ButtonDown, double PrinterScale,
                TColor LinkFontColor, TColor HoverBackColor, TColor HoverTextColor, TColor ShadowTextColor,
                AnsiString& AnchorUnderMouse, AnsiString& StrippedText, AnsiString& FocusedAnchor,
                AnsiString& AnchorTitle, int& TextExtentX, int& TextExtentY, int& AnchorCount,
                int& AnchorNumberUnderMouse, TRect& AnchorRect, TRect& ControlBounds, AnsiString& ControlIdent,
                AnsiString& ControlText, AnsiString& ControlKind, IHTMLPictureProvider* UrlPictures,
                IHTMLPictureProvider* NamedPictures, IHTMLPictureProvider* ShellIcons, TColor Background) {
  TParams p{Images,       UrlPictures,      NamedPictures,    ShellIcons,     MouseX,
            MouseY,       FocusedLinkIndex, HoveredLinkNumber, ShadowDistance, HitTestOnly,
            MeasureOnly,  ForPrinter,       DrawSelected,     BlinkVisible,   HoverOnlyStyling,
            WrapWords,    ButtonDown,       PrinterScale,     LinkFontColor,  HoverBackColor,
            HoverTextColor, ShadowTextColor};
  TOutputs o{AnchorUnderMouse, StrippedText, FocusedAnchor, AnchorTitle, TextExtentX,  TextExtentY,  AnchorCount,
             AnchorNumberUnderMouse, AnchorRect, ControlBounds, ControlIdent, ControlText, ControlKind};
  ControlBounds = TRect{0, 0, 0, 0};
  ControlText.clear();
  ControlKind.clear();
  // In hit-test mode ControlIdent is kept, since it carries the ID to look for.
  if (!HitTestOnly) ControlIdent.clear();
  // A stale anchor from an earlier call would read as a hit now.
  AnchorUnderMouse.clear();
  StrippedText.clear();
  FocusedAnchor.clear();
  AnchorTitle.clear();
  TextExtentX = TextExtentY = AnchorCount = 0;
  AnchorNumberUnderMouse = -1;
  // PrepareText is skipped when the text has none of the characters it changes, and the text is
  // then moved rather than copied.
  AnsiString prepared = Text.find('&') == AnsiString::npos && Text.find('<') == AnsiString::npos &&
                                Text.find('\r') == AnsiString::npos && Text.find('\n') == AnsiString::npos
                            ? std::move(Text)
                            : PrepareText(Text);
  TRenderer r(Surface, Font, Rect, p, o, Background);
  return r.Run(prepared);
}

}  // namespace common
