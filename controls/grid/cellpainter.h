// The cell painter: draws one cell's background and text from one look
// value. It knows no grid: the grid resolves the look (its settings, bands,
// styles, selection, the cell's own colours) and hands it over, so the same
// painter serves the screen, tests and benchmarks without a window.
#pragma once
#include "controls/grid/gridtypes.h"
#include "host/forms/Graphics.h"

namespace grid {

struct TMarkupPictures;

// Everything the painter needs to know of a cell's look.
struct TCellLook {
  TColor Brush = host::clWindow;
  TColor ColorTo = host::clNone;
  TColor MirrorColor = host::clNone;
  TColor MirrorColorTo = host::clNone;
  TCellGradientDirection GradientDirection = GradientVertical;
  host::TAlignment HAlign = host::taLeftJustify;
  TVAlignment VAlign = vtaTop;
  bool WordWrap = false;
  // Line breaks start new lines even without word wrap.
  bool Multiline = false;
  // A text too wide for one line ends in "..." (the grid's EnhTextSize).
  bool EndEllipsis = false;
  bool EnableHTML = true;
  TColor LinkColor = 0xFF0000;
  // Markup draws its links and colours as selected.
  bool Selected = false;
  // Rich text in this one colour (a selected cell's text colour); clNone
  // keeps the document's own colours.
  TColor RichTextColor = host::clNone;
  // Room kept free at the text's far side (the sort arrow).
  int SortRoom = 0;
  // Where markup takes its pictures from (none: no pictures).
  const TMarkupPictures* Pictures = nullptr;
  // A form button of the markup held down: the point it was pressed at,
  // from the top-left corner of the markup's layout; (-1, -1) for none.
  host::TPoint HeldButtonAt{-1, -1};
};

// Fills r as the look's colours say: plain, a two-colour gradient, or the
// mirrored four-colour gradient (upper half, then lower half).
void PaintCellBackground(host::TCanvas* canvas, const TCellLook& look, TRect r);

// Draws text in t with the canvas's font: markup through the markup renderer,
// anything else as plain text in the look's alignment and wrapping; the
// background is left as it is. Returns the width the text took, the text
// extent the cell graphics are placed against.
int PaintCellText(host::TCanvas* canvas, const TCellLook& look, const AnsiString& text, TRect t);

// Where markup text goes in t: the rectangle it is laid out and drawn in,
// moved as the look's alignments say, in the canvas's font. Its top-left
// corner is the markup's origin, the one HeldButtonAt counts from; the mouse
// finds links and form controls by laying the markup out there again.
// size, when given, takes the markup's measured extent.
TRect PlaceMarkup(host::TCanvas* canvas, const TCellLook& look, const AnsiString& text, TRect t,
                  host::TSize* size = nullptr);

// The drawing flags of a plain text in this look (DrawText's DT_ values).
host::UINT CellTextFlags(const TCellLook& look, const AnsiString& text);

}  // namespace grid
