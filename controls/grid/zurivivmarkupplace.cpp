// Where a cell's text goes: the room the painter gives it, the look it is
// drawn in, and, for the mouse, its markup laid out there again. Presses on
// links and form controls and the link hints use the painter's own
// placement, so that what the user clicks is what was drawn, whatever the
// alignment, the graphic, the node indent, the filter button or the cell's
// own font.
#include <algorithm>

#include "controls/common/htmlengine.h"
#include "controls/dropdown/dropdownlooks.h"
#include "controls/grid/cellpainter.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

int TZidAdorezErav::RowIndicatorWidth(int realCol, int aRow) {
  TBitmap* b = FRowIndicator.get();
  if (realCol != 0 || aRow != Row() || FixedCols() < 1 || !b || b->Empty()) return 0;
  return b->GetWidth() + 2;
}

TZidAdorezErav::TCellTextRoom TZidAdorezErav::CellTextRoom(int aCol, int aRow, TRect rect, bool fixed, bool graphic,
                                                           const TGraphicDetails& gd) {
  const int c = RemapCol(aCol);
  TCellTextRoom room;
  room.Indicator = RowIndicatorWidth(c, aRow);
  // A hovered header's look takes room of its own (its drop-down button).
  room.Inner = fixed && GradientFixedLook() && IsHoveredFixed(aCol, aRow) ? HoverLookRoom(rect) : rect;
  room.Inner.Left += room.Indicator;
  if (!fixed) {
    if (TCellProperties* p = HasCellProps() ? Props(c, aRow) : nullptr) {
      const TEditorType e = p->Editor;
      const bool combo = e == edComboEdit || e == edComboList || e == edUniComboEdit || e == edUniComboList;
      const bool spin = e == edSpinEdit || e == edFloatSpinEdit || e == edTimeSpinEdit || e == edDateSpinEdit;
      if (combo && FControlLook->GetDropDownAlwaysVisible()) room.EditorButton = 1;
      else if (spin && FControlLook->GetSpinButtonsAlwaysVisible()) room.EditorButton = 2;
    }
  }
  if (room.EditorButton) room.Inner.Right -= 16;
  TRect t = room.Inner;
  if (fixed) {
    t.Left += GridLineWidth();
    t.Top += GridLineWidth();
  }
  if (ShowsFilterButton(aCol, aRow)) {
    room.FilterButton = true;
    room.FilterRoom = t;
    t.Right -= 16;
  }
  t.Left += XYOffset.X;
  t.Right -= XYOffset.X;
  t.Top += XYOffset.Y;
  if (graphic) {
    if (gd.HAlign == haBeforeText) t.Left += gd.Width;
    else if (gd.HAlign == haAfterText) t.Right -= gd.Width;
    if (gd.VAlign == vaAboveText) t.Top += gd.Height;
    else if (gd.VAlign == vaUnderText) t.Bottom -= gd.Height;
  }
  // Rows inside a node start their first column's text at their level.
  if (c == 0 && HasNodes() && !IsNode(aRow)) t.Left += NodeIndent(aRow);
  room.Text = t;
  return room;
}

void TZidAdorezErav::ResolveTextLook(TCanvas* canvas, int aCol, int aRow, TGridDrawState& st, TCellLook& look,
                                     TColor& colorTo, TColor& mirror, TColor& mirrorTo,
                                     TCellGradientDirection& gd) {
  GetVisualProperties(aCol, aRow, st, false, false, true, canvas->Brush, colorTo, mirror, mirrorTo, canvas->Font,
                      look.HAlign, look.VAlign, look.WordWrap, gd);
  if (FZoomLevel) canvas->Font->SetSize(std::max(canvas->Font->GetSize() + FZoomLevel, 1));
}

void TZidAdorezErav::MarkupHitAt(int aCol, int aRow, const AnsiString& text, int x, int y, TMarkupHit& hit) {
  TCanvas* c = Canvas();
  TCanvasSaver guard(c);
  const bool fixed = IsFixedCell(aCol, aRow);
  TGridDrawState st = fixed ? TGridDrawState(gdFixed) : 0;
  TCellLook look;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TCellGradientDirection direction = GradientVertical;
  ResolveTextLook(c, aCol, aRow, st, look, colorTo, mirror, mirrorTo, direction);
  TGraphicDetails details;
  const bool graphic = GetGraphicDetails(RemapCol(aCol), aRow, details) != nullptr;
  const TCellTextRoom room =
      CellTextRoom(aCol, aRow, CellContentRect(CellRect(aCol, aRow), fixed), fixed, graphic, details);
  const TMarkupPictures pics = MarkupPictures();
  look.Pictures = &pics;
  const TRect r = PlaceMarkup(c, look, text, room.Text);
  hit.Origin = TPoint{r.Left, r.Top};
  AnsiString stripped, focused;
  int w = 0, h = 0, count = 0, number = -1;
  TRect anchorRect{};
  dropdown::TImageListPictures images(pics.Images);
  common::HTMLDrawEx(c, text, r, pics.Images ? &images : nullptr, x, y, -1, -1, 2, true, false, false, false, true,
                     false, look.WordWrap, false, 1.0, URLColor, clNone, clNone, clGray, hit.Anchor, stripped,
                     focused, hit.Title, w, h, count, number, anchorRect, hit.ControlRect, hit.Ident, hit.Value,
                     hit.Kind, pics.Urls, pics.Named, nullptr, pics.Icons);
}

}  // namespace grid
