// Cell graphics: where a cell's graphic sits beside its text, and the check
// boxes the grid draws itself. The cell kinds plug their own painting in
// through ICellGraphicPainter, so neither side knows the other's classes.
#pragma once
#include "controls/grid/cellgraphic.h"
#include "controls/grid/cellpainter.h"
#include "controls/grid/zurivivoptions.h"

namespace grid {


// How a kind is placed: most kinds sit inside the text inset; nodes and the
// bars fill the cell; check boxes and radio buttons follow the text's
// alignment, the data-driven check boxes without room for text.
enum TGraphicPlace { gpPlain, gpNoInset, gpCheck, gpDataCheck };

struct TGraphicDetails {
  int Width = 0, Height = 0;
  bool TextToo = true;
  TCellHAlign HAlign = haLeft;
  TCellVAlign VAlign = vaTop;
  TGraphicPlace Place = gpPlain;
};

// The graphic's rectangle in cell rectangle r (one pixel larger than the cell
// on each side); textAlign and textExtent are the text's alignment and
// measured width, xyOffset the grid's text inset; a check box follows the
// cell's own vertical alignment when it differs from the grid's.
TRect PlaceCellGraphic(TRect r, const TGraphicDetails& d, host::TAlignment textAlign, int textExtent,
                       TPoint xyOffset, TVAlignment cellVAlign, TVAlignment gridVAlign);

// What the cell kinds give the grid's painter.
class ICellGraphicPainter {
public:
  virtual ~ICellGraphicPainter() = default;
  // False for an object that is no graphic the painter knows.
  virtual bool GetDetails(host::TObject* graphic, int aCol, int aRow, TGraphicDetails& d) = 0;
  // g: the placed rectangle; cell: the cell's rectangle.
  virtual void Paint(host::TCanvas* canvas, host::TObject* graphic, int aCol, int aRow, TRect g, TRect cell,
                     const TCellLook& look) = 0;
};

// One check box in style: the framed classic and flat ones, the two bitmap
// looks (the program's pictures LGRCHK01..08), the raised box with a tick,
// the user's glyphs; the themed style has no theme here and draws classic.
void DrawCheck(host::TCanvas* canvas, TRect r, bool checked, TControlStyle style, bool enabled, int checkSize,
               TColor tickColor, host::TBitmap* checkedGlyph = nullptr, host::TBitmap* uncheckedGlyph = nullptr);

// The program's picture of a check box (radio false) or radio button in one
// of the two bitmap looks (csQOR: 01..04, csWinXP: 05..08; checked,
// unchecked, then the same disabled).
host::AnsiString ControlBitmapName(bool radio, TControlStyle style, bool checked, bool enabled);

}  // namespace grid
