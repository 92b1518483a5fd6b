// Placing text drawn at an angle: where its drawing origin goes so that the
// turned text lands in a rectangle as the cell's alignments say. Used by the
// cell painter, the measuring and the print painter; knows no grid.
#pragma once
#include "controls/grid/gridtypes.h"

namespace grid {

// a, b, c, d are the text's projections: |cx cos|, |cy sin|, |cx sin| and
// |cy cos| of the angle (cx, cy the upright extent). Moves r's left and top
// edges to the origin; angles from -359 to 360 degrees.
void PlaceRotatedText(host::TRect& r, host::TAlignment hAlign, TVAlignment vAlign, int a, int b, int c, int d,
                      int angle);
// The same from the text itself, measured with the canvas's upright font;
// r first loses 2 pixels on every side.
void CalcTextPos(host::TCanvas* canvas, host::TRect& r, int angle, const AnsiString& text, host::TAlignment hAlign,
                 TVAlignment vAlign);

// The room text of an upright extent takes turned by angle degrees: the box
// its turned corners span, plus 12 pixels each way.
host::TSize RotatedTextSize(host::TSize upright, int angle);

}  // namespace grid
