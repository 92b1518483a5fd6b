// The cell painter over one look value; see cellpainter.h.
#include "controls/grid/cellpainter.h"

#include <algorithm>

#include "controls/common/celldraw.h"
#include "controls/common/textutils.h"
#include "controls/common/texttype.h"
#include "controls/grid/celltext.h"
#include "controls/grid/richtext.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

// A brush of clNone paints nothing. Otherwise the colours pick the fill: no ColorTo gives a solid
// fill, a ColorTo without MirrorColor gives the two-colour gradient, and a MirrorColor gives the
// four-colour one.
void PaintCellBackground(TCanvas* canvas, const TCellLook& look, TRect r) {
  if (look.Brush == clNone) return;
  if (look.ColorTo == clNone) {
    TCanvasSaver saver(canvas);
    canvas->Brush->SetStyle(bsSolid);
    canvas->Brush->SetColor(look.Brush);
    canvas->FillRect(r);
  } else if (look.MirrorColor == clNone) {
    // The gradient is drawn in 64 steps. It runs horizontally only for GradientHorizontal; any
    // other direction draws it vertically.
    common::DrawGradient(canvas, look.Brush, look.ColorTo, 64, r, look.GradientDirection == GradientHorizontal);
  } else {
    common::DrawVistaGradient(canvas, r, look.Brush, look.ColorTo, look.MirrorColor, look.MirrorColorTo, true,
                              clNone, false, true);
  }
}

namespace {
// Either a CR or an LF counts as a break, so text with Unix line ends is treated as multi-line
// too.
bool HasLineBreak(const AnsiString& s) { return s.find_first_of("\r\n") != AnsiString::npos; }

// The text before the first line break: what a one-line cell shows.
AnsiString FirstLine(const AnsiString& s) {
  // For "a\r\nb" this gives "a". A text that starts with a break gives an empty line.
  size_t p = s.find_first_of("\r\n");
  return p == AnsiString::npos ? s : s.substr(0, p);
}
}  // namespace

// Vertical alignment is not among the flags; the callers measure the text and move the rectangle
// themselves.
UINT CellTextFlags(const TCellLook& look, const AnsiString& text) {
  UINT flags = DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS;
  // Without Multiline, line breaks never make a text multi-line. With Multiline, only a text that
  // really holds a break is multi-line.
  const bool oneLine = !look.Multiline || !HasLineBreak(text);
  if (look.WordWrap) {
    flags |= DT_WORDBREAK;
    if (!look.Multiline && look.EndEllipsis) flags |= DT_END_ELLIPSIS;
  } else if (oneLine) {
    flags |= DT_SINGLELINE;
    if (look.EndEllipsis) flags |= DT_END_ELLIPSIS;
  }
  // Left alignment adds no flag, since DrawText's default is left.
  if (look.HAlign == taCenter) flags |= DT_CENTER;
  else if (look.HAlign == taRightJustify) flags |= DT_RIGHT;
  return flags;
}

// The markup is measured first with drawing off; the alignment then moves the rectangle's top-left
// corner by the spare room.
TRect PlaceMarkup(TCanvas* canvas, const TCellLook& look, const AnsiString& s, TRect t, TSize* size) {
  TRect r = t;
  // The left edge moves one pixel left, against the one pixel the renderer starts in (Markup adds
  // it back to the width).
  --r.Left;
  const TMarkupPictures pictures = look.Pictures ? *look.Pictures : TMarkupPictures{};
  // Without word wrap, the width is left unbounded (1 << 24) so the measure gives the markup's
  // natural one-line width. The height is always unbounded.
  TSize m = Markup(canvas, s, TRect{r.Left, r.Top, look.WordWrap ? r.Right : 1 << 24, 1 << 24}, look.WordWrap,
                   false, false, look.LinkColor, pictures);
  // When the markup is taller or wider than the cell, the room is zero or negative and the markup
  // stays at the top or left. Example: a 20-pixel cell and 12-pixel markup leave 8; centring moves
  // down 4, bottom alignment 8.
  int room = r.Height() - m.cy;
  if (look.VAlign != vtaTop && room > 0) r.Top += look.VAlign == vtaCenter ? room / 2 : room;
  int spare = r.Width() - m.cx;
  if (look.HAlign != taLeftJustify && spare > 0) r.Left += look.HAlign == taCenter ? spare / 2 : spare;
  if (size) *size = m;
  return r;
}

namespace {
int PaintMarkup(TCanvas* canvas, const TCellLook& look, const AnsiString& s, TRect t) {
  TSize m{};
  // The markup is laid out twice: PlaceMarkup measures it, then the Markup call below draws it at
  // the placed corner.
  const TRect r = PlaceMarkup(canvas, look, s, t, &m);
  const TMarkupPictures pictures = look.Pictures ? *look.Pictures : TMarkupPictures{};
  // The held button is found where it lies in this layout, wherever the
  // alignment put the markup.
  const TPoint held = look.HeldButtonAt;
  // With no held button (X < 0), the mouse is passed as (-1, -1) and buttonDown as false.
  const TPoint mouse = held.X >= 0 ? TPoint{r.Left + held.X, r.Top + held.Y} : TPoint{-1, -1};
  Markup(canvas, s, r, look.WordWrap, true, look.Selected, look.LinkColor, pictures, mouse, held.X >= 0);
  // The +2 is the same padding as the rich text path adds.
  return m.cx + 2;
}

// s is taken by value so it can be cut to its first line.
int PaintPlain(TCanvas* canvas, const TCellLook& look, AnsiString s, TRect t) {
  const UINT flags = CellTextFlags(look, s);
  // A single-line draw would not break at CR or LF, so only the text before the first break is
  // measured and drawn.
  if (flags & DT_SINGLELINE) s = FirstLine(s);
  // A left-aligned text gives the sort arrow its room on the right, a
  // right-aligned or centred one on the left.
  if (look.HAlign == taLeftJustify) t.Right -= look.SortRoom;
  else t.Left += look.SortRoom;
  HDC dc = canvas->GetHandle();
  // DrawTextA measures and draws with the font selected into the DC, hence the canvas font is
  // selected first.
  SelectObject(dc, canvas->Font->GetHandle());
  TRect m = t;
  // The measure leaves out DT_END_ELLIPSIS so that m holds the text's own extent, which sets the
  // vertical placement and the returned width.
  DrawTextA(dc, s.data(), static_cast<int>(s.size()), &m, (flags & ~UINT(DT_END_ELLIPSIS)) | DT_CALCRECT);
  if (look.VAlign != vtaTop) {
    int room = t.Height() - m.Height();
    if (room > 0) t.Top += look.VAlign == vtaCenter ? room / 2 : room;
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(canvas->Font->GetColor()));
  DrawTextA(dc, s.data(), static_cast<int>(s.size()), &t, flags);
  // A text whose first line is empty (such as "\nabc" in a one-line cell) returns 0.
  return s.empty() ? 0 : m.Width() + 2;
}
}  // namespace

// Empty text or a rectangle without width draws nothing and returns 0. Otherwise markup is tested
// first, then RTF, and anything else is plain text.
int PaintCellText(TCanvas* canvas, const TCellLook& look, const AnsiString& text, TRect t) {
  if (text.empty() || t.Width() <= 0) return 0;
  TCanvasSaver saver(canvas);
  // A clear brush leaves the background painted before as it is.
  canvas->Brush->SetStyle(bsClear);
  if (IsMarkup(text, look.EnableHTML)) return PaintMarkup(canvas, look, text, t);
  if (common::TextType(text, false) == common::ttRTF) {
    TRichDocument doc = ReadRTF(text);
    // A RichTextColor overrides the colour of every run in every paragraph.
    if (look.RichTextColor != clNone)
      for (TRichParagraph& para : doc.Paragraphs)
        for (TRichRun& run : para.Runs) run.Color = look.RichTextColor;
    return PaintRich(canvas, doc, t, look.WordWrap, true).cx + 2;
  }
  // Wide-encoded text is converted to ANSI before it is measured and drawn.
  return PaintPlain(canvas, look, ShownText(text), t);
}

}  // namespace grid
