/*
 * Implements three colour panels for the picker's popup and the texts a colour value can be shown
 * as. The cube panel lays 127 hexagonal cells in 13 rows and keeps a hot and a selected cell by
 * 1-based index, redrawing only the cells whose state changes. The spectrum panel draws a
 * generated 128 x 128 bitmap and takes colours by reading pixels from that bitmap. The grid
 * selector lays TColorBoxItem boxes out in rows of FColumns and keeps selected and hot boxes by
 * 0-based index. All three report a pick through OnSelect, and the cube and spectrum panels pass
 * mouse-up on through PanelMouseUp.
 */
#include "controls/dropdown/colorselector.h"

#include <algorithm>
#include <cmath>

#include "host/forms/Forms.h"

namespace dropdown {

using namespace host;

// ---- colour texts -----------------------------------------------------------------------

AnsiString ColorValueText(TColor c, TColorValueText form) {
  // cvtNone gives an empty text for every colour.
  if (form == cvtNone) return {};
  // The hex form is tested before clNone, so it is the one form that gives digits for clNone; the
  // digits are the TColor value as it stands, unresolved and in its own byte order.
  if (form == cvtHex) return IntToHex(static_cast<std::uint32_t>(c), 6);
  // clNone resolves to white, so without this a cell left without a colour
  // would read as a white one.
  if (c == clNone) return {};
  // The RGB and web forms resolve system colours to RGB first. With an RGB of 255, 0, 0 the next
  // line gives "Red:255,Green:0,Blue:0", and the web form gives "#FF0000".
  const COLORREF rgb = ColorToRGB(c);
  const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  if (form == cvtRGB) return Format("Red:%d,Green:%d,Blue:%d", {r, g, b});
  // A web colour names red first; the raw TColor digits would read red as
  // #0000FF, which a browser shows as blue.
  return "#" + IntToHex(r, 2) + IntToHex(g, 2) + IntToHex(b, 2);
}

// ---- cube -------------------------------------------------------------------------------

namespace {
// Cells per honeycomb row, growing to 13 in the middle row and shrinking back; the counts add up
// to 127, the length of kCube.
constexpr int kRowCells[13] = {7, 8, 9, 10, 11, 12, 13, 12, 11, 10, 9, 8, 7};
// Cell colours in the order Initialize hands them out: row by row, left to right.
constexpr TColor kCube[127] = {
    0x663300, 0x996633, 0xCC6633, 0x993300, 0x990000, 0xCC0000, 0x660000,
    0x666600, 0x996600, 0xCC9900, 0xCC6600, 0xCC3300, 0xFF0000, 0xFF3333, 0x993333,
    0x808000, 0x999900, 0xCCCC33, 0xFFCC00, 0xFF9900, 0xFF6600, 0xFF6633, 0xCC3333, 0x996666,
    0x669933, 0x99CC00, 0xCCFF00, 0xFFFF00, 0xFFCC33, 0xFF9933, 0xFF9966, 0xFF6666, 0xFF0066, 0xCC0066,
    0x339933, 0x66CC00, 0x99FF00, 0xCCFF66, 0xFFFF66, 0xFFCC66, 0xFFCC99, 0xFF9999, 0xFF6699, 0xFF3399,
    0xFF0099,
    0x006600, 0x00CC00, 0x00FF00, 0x99FF66, 0xCCFF99, 0xFFFFCC, 0xFFECCC, 0xFFCCCC, 0xFF99CC, 0xFF66CC,
    0xFF00CC, 0xCC0099,
    0x003300, 0x008000, 0x33CC33, 0x66FF66, 0x99FF99, 0xCCFFCC, 0xFFFFFF, 0xFFCCFF, 0xFF99FF, 0xFF66FF,
    0xFF00FF, 0xCC00CC, 0x660066,
    0x006633, 0x009900, 0x33FF66, 0x66FF99, 0x99FFCC, 0xCCFFFF, 0xCCCCFF, 0xCC99FF, 0xCC66FF, 0xCC33FF,
    0x9900CC, 0x800080,
    0x003333, 0x009966, 0x33FF99, 0x66FFCC, 0x99FFFF, 0x99CCFF, 0x9999FF, 0x9966FF, 0x9933FF, 0x9933CC,
    0x990099,
    0x336666, 0x00CC99, 0x33FFCC, 0x66FFFF, 0x66CCFF, 0x6699FF, 0x807CFF, 0x6600FF, 0x9300D6, 0x663399,
    0x008080, 0x00CCCC, 0x00FFFF, 0x00CCFF, 0x3399FF, 0x0066FF, 0x5050FF, 0x6600CC, 0x330066,
    0x336699, 0x0099CC, 0x0099FF, 0x0066CC, 0x0033FF, 0x0000FF, 0x0000CC, 0x330099,
    0x003366, 0x006699, 0x0033CC, 0x003399, 0x000099, 0x000080, 0x2100A5,
};

// The six corners of a hexagon around (cx, cy): w to either side, and h and 2h above and below, so
// it is 2w wide and 4h tall.
void DrawHexagon(TCanvas* c, int cx, int cy, int w, int h) {
  const TPoint pts[6] = {{cx - w, cy - h}, {cx, cy - 2 * h}, {cx + w, cy - h},
                         {cx + w, cy + h}, {cx, cy + 2 * h}, {cx - w, cy + h}};
  c->Polygon(pts, 6);
}
}  // namespace

TLorColorCubePanel::TLorColorCubePanel(TComponent* owner) : TLorCustomColorSelectorPanel(owner) {}

void TLorColorCubePanel::Create() {
  TLorCustomColorSelectorPanel::Create();
  // Initialize fills the cell table here, so every drawing and hit test needs Create to have run
  // first.
  Initialize();
  SetShowRGBHint(true);
}

void TLorColorCubePanel::Initialize() {
  // Cells are numbered from 1 to match FCells, whose slot 0 stays unused.
  int i = 1;
  for (int r = 1; r <= 13; ++r) {
    // Rows step 6 pixels left of each other down to the middle row, then 6 to the right. Row 1
    // starts at 55, row 7 at 19, and row 8 at 25.
    const int x0 = r <= 7 ? 55 - 6 * (r - 1) : 19 + 6 * (r - 7);
    for (int k = 0; k < kRowCells[r - 1]; ++k, ++i) {
      // Neighbours in a row lie 12 pixels apart, which is 2 FW, so the hexagons touch side to
      // side. Rows lie 10 apart, less than the 12-pixel hexagon height, so the points fit into the
      // next row's notches.
      FCells[i].X = x0 + 12 * k;
      FCells[i].Y = 20 + 10 * (r - 1);
      FCells[i].Color = kCube[i - 1];
    }
  }
  FW = 6, FH = 3;
}

void TLorColorCubePanel::SetItemsPosition() {
  // Clears the hot cell without repainting it; the resize that follows is what brings the panel
  // back.
  FHot = -1;
  SetPanelSize(182, 160);
}

void TLorColorCubePanel::SetShowRGBHint(bool v) {
  FShowRGBHint = v;
  SetShowHint(v);
}

void TLorColorCubePanel::SetSelectedIndexAndColor(TColor c, int index) {
  FSelectedColor = c;
  // A valid index wins even if its cell has a different colour.
  if (index >= 1 && index <= 127) {
    FSelected = index;
    return;
  }
  FSelected = -1;
  // Otherwise the first cell whose colour equals c is selected, or none (-1) when no cell matches.
  for (int i = 1; i <= 127; ++i)
    if (FCells[i].Color == c) {
      FSelected = i;
      break;
    }
}

int TLorColorCubePanel::IndexOfCellAt(int x, int y) const {
  for (int i = 1; i <= 127; ++i) {
    const int dx = x - FCells[i].X, dy = y - FCells[i].Y;
    // The hit test uses a circle of radius FW around each centre, not the hexagon. A point near
    // two centres goes to the lower-numbered cell.
    if (dx * dx + dy * dy <= FW * FW) return i;
  }
  return -1;
}

void TLorColorCubePanel::DrawColorCube(int index) {
  // Skips -1 and any other index outside 1 to 127, so callers can pass the old hot or selected
  // index without checking it.
  if (index < 1 || index > 127 || !HandleAllocated()) return;
  TCanvas* c = Canvas();
  TCanvasSaver guard(c);
  const TCell& cell = FCells[index];
  c->Pen->SetColor(cell.Color);
  c->Brush->SetColor(cell.Color);
  // The fill is the full hexagon and the borders lie inside it, so redrawing a cell in plain state
  // paints over any border it had.
  DrawHexagon(c, cell.X, cell.Y, FW, FH);
  // A border is two outlines with a clear brush: an outer one in the given colour, then a white
  // one one pixel further in.
  auto border = [&](TColor outer) {
    c->Brush->SetStyle(bsClear);
    c->Pen->SetColor(outer);
    DrawHexagon(c, cell.X, cell.Y, FW - 1, FH);
    c->Pen->SetColor(clWhite);
    DrawHexagon(c, cell.X, cell.Y, FW - 2, FH - 1);
  };
  if (index == FHot) border(0x0000FF);
  // Drawn after the hot border, so a cell that is both hot and selected shows the selected border.
  if (index == FSelected) border(clBlack);
}

void TLorColorCubePanel::Paint() {
  TLorCustomColorSelectorPanel::Paint();
  // Draws every cell in turn after the base class paints the background.
  for (int i = 1; i <= 127; ++i) DrawColorCube(i);
}

void TLorColorCubePanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TLorCustomColorSelectorPanel::MouseDown(button, shift, x, y);
  const int i = IndexOfCellAt(x, y);
  // A click between cells changes nothing and fires no OnSelect. Any mouse button selects.
  if (i < 0) return;
  const int old = FSelected;
  // FSelected is cleared before the old cell is redrawn so that it draws without its selected
  // border.
  FSelected = -1;
  DrawColorCube(old);
  FSelected = i;
  FSelectedColor = FCells[i].Color;
  DrawColorCube(i);
  if (OnSelect) OnSelect(this);
}

void TLorColorCubePanel::MouseMove(TShiftState shift, int x, int y) {
  TLorCustomColorSelectorPanel::MouseMove(shift, x, y);
  const int i = IndexOfCellAt(x, y);
  if (i < 0) {
    // Off every cell only the hint is cleared; FHot and its border are left as they were.
    if (FShowRGBHint) {
      Hint.clear();
      if (Application) Application->CancelHint();
    }
    return;
  }
  // Moving within the hot cell does nothing, so the hint is not rebuilt on every mouse move.
  if (i == FHot) return;
  const int old = FHot;
  FHot = -1;
  DrawColorCube(old);
  FHot = i;
  DrawColorCube(i);
  if (FShowRGBHint) {
    const TColor col = FCells[i].Color;
    // Reads the channels straight from the cell's stored colour, with no ColorToRGB; CancelHint
    // lets the new text show in place of the old hint.
    Hint = Format("Red: %d,  Green: %d,  Blue: %d", {int(GetRValue(col)), int(GetGValue(col)), int(GetBValue(col))});
    if (Application) Application->CancelHint();
  }
}

void TLorColorCubePanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TLorCustomColorSelectorPanel::MouseUp(button, shift, x, y);
  // The base class hears of the release through OnPanelMouseUp.
  PanelMouseUp();
}

// ---- spectrum ---------------------------------------------------------------------------

std::unique_ptr<TBitmap> MakeSpectrumBitmap() {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(128, 128);
  TCanvas* c = bmp->GetCanvas();
  for (int x = 0; x < 128; ++x) {
    // The full hue of column x: 360 x / 128 degrees around the colour wheel.
    const double h = 6.0 * x / 128;
    // The hue splits into six 60-degree sectors. In each one, one channel is full, one is zero,
    // and one ramps up or down with the fraction f. For example, x = 64 gives h = 3.0, sector 3
    // and f = 0, so the column is (0, 1, 1).
    const int sector = static_cast<int>(h);
    const double f = h - sector;
    double rgb[3];
    const double up = f, down = 1 - f;
    switch (sector) {
      case 0: rgb[0] = 1, rgb[1] = up, rgb[2] = 0; break;
      case 1: rgb[0] = down, rgb[1] = 1, rgb[2] = 0; break;
      case 2: rgb[0] = 0, rgb[1] = 1, rgb[2] = up; break;
      case 3: rgb[0] = 0, rgb[1] = down, rgb[2] = 1; break;
      case 4: rgb[0] = up, rgb[1] = 0, rgb[2] = 1; break;
      // Also takes sector 5, the last one before h reaches 6.
      default: rgb[0] = 1, rgb[1] = 0, rgb[2] = down; break;
    }
    for (int y = 0; y < 128; ++y) {
      int v[3];
      for (int k = 0; k < 3; ++k) {
        double full = 255 * rgb[k];
        // Rows 0 to 63 blend from 255 to the full hue, rows 64 and 65 hold it, and rows 66 to 127
        // fall to 0. For a full channel of 255 and an empty one of 0: row 0 gives 255 and 255; row
        // 63 gives 255 and 0; row 127 gives 0 and 0.
        double val = y <= 63 ? 255 + (full - 255) * y / 63.0 : y <= 65 ? full : full * (127 - y) / 62.0;
        v[k] = static_cast<int>(std::lround(val));
      }
      c->SetPixel(x, y, RGB(v[0], v[1], v[2]));
    }
  }
  return bmp;
}

TLorColorSpectrumPanel::TLorColorSpectrumPanel(TComponent* owner) : TLorCustomColorSelectorPanel(owner) {}

TLorColorSpectrumPanel::~TLorColorSpectrumPanel() = default;

void TLorColorSpectrumPanel::Create() {
  TLorCustomColorSelectorPanel::Create();
  // The bitmap is built here, so Paint and TakeHot need Create to have run.
  FSpectrum = MakeSpectrumBitmap();
  FImageRect = Rect(0, 0, 128, 128);
}

void TLorColorSpectrumPanel::SetItemsPosition() {
  SetPanelSize(150, 174);
  // Centres the 128-pixel image in the 150-pixel panel, so l = 11 and the image covers (11, 10) to
  // (139, 138).
  const int l = (150 - 128) / 2, t = 10, w = 128, h = 128;
  FImageRect = Rect(l, t, l + w, t + h);
  // The two swatches share a row 8 pixels below the image: selected on the left from x 10 to 73,
  // hot from 77 to 140, both from y 146 to 166.
  FSelectedRect = Rect(l - 1, t + h + 8, l + w / 2 - 2, t + h + 28);
  FHotRect = Rect(FSelectedRect.Right + 4, FSelectedRect.Top, l + w + 1, FSelectedRect.Bottom);
  // clNone makes DrawColorRect leave the hot swatch unfilled until the mouse passes over the
  // image.
  FHotColor = clNone;
  Invalidate();
}

void TLorColorSpectrumPanel::DrawColorRect(const TRect& r, TColor col) {
  if (!HandleAllocated()) return;
  TCanvas* c = Canvas();
  TCanvasSaver guard(c);
  c->Brush->SetStyle(bsClear);
  c->Pen->SetColor(clGray);
  // A gray frame one pixel outside r, then r itself drawn with a white pen.
  c->Rectangle(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
  c->Pen->SetColor(clWhite);
  // clNone draws no fill, just the white outline.
  if (col == clNone) c->Brush->SetStyle(bsClear);
  else c->Brush->SetColor(col);
  c->Rectangle(r);
}

void TLorColorSpectrumPanel::Paint() {
  TLorCustomColorSelectorPanel::Paint();
  TCanvas* c = Canvas();
  {
    TCanvasSaver guard(c);
    const TRect& r = FImageRect;
    c->Draw(r.Left, r.Top, FSpectrum.get());
    c->Brush->SetStyle(bsClear);
    c->Pen->SetColor(clWhite);
    // A white frame one pixel outside the image, then a gray one two pixels outside it.
    c->Rectangle(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
    c->Pen->SetColor(clGray);
    c->Rectangle(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2);
  }
  DrawColorRect(FSelectedRect, FSelectedColor);
  DrawColorRect(FHotRect, FHotColor);
}

bool TLorColorSpectrumPanel::OnImage(int x, int y) const {
  const TRect& r = FImageRect;
  // Right and bottom edges are excluded, so the offsets TakeHot computes stay within 0 to 127.
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

void TLorColorSpectrumPanel::TakeHot(int x, int y) {
  // Taken from the picture itself: it is shown unscaled, so it is the
  // colour under the mouse without reading back the screen.
  FHotColor = FSpectrum->GetCanvas()->GetPixel(x - FImageRect.Left, y - FImageRect.Top);
  DrawColorRect(FHotRect, FHotColor);
}

void TLorColorSpectrumPanel::MouseMove(TShiftState shift, int x, int y) {
  TLorCustomColorSelectorPanel::MouseMove(shift, x, y);
  // Outside the image the hot colour keeps its last value.
  if (OnImage(x, y)) TakeHot(x, y);
}

void TLorColorSpectrumPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TLorCustomColorSelectorPanel::MouseDown(button, shift, x, y);
  if (!OnImage(x, y)) return;
  // Selects the colour the last mouse move over the image took, not a pixel read at the click
  // point; with no move since SetItemsPosition that is clNone.
  FSelectedColor = FHotColor;
  DrawColorRect(FSelectedRect, FSelectedColor);
  if (OnSelect) OnSelect(this);
}

void TLorColorSpectrumPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TLorCustomColorSelectorPanel::MouseUp(button, shift, x, y);
  PanelMouseUp();
}

// ---- colour boxes -----------------------------------------------------------------------

void TColorBoxItem::SetColor(TColor v) {
  // Changed fires only when the colour really changes.
  if (v == FColor) return;
  FColor = v;
  Changed(false);
}

void TColorBoxItem::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TColorBoxItem*>(source);
  if (!s) return TCollectionItem::Assign(source);
  // Goes through SetColor so the collection hears of the change. BoxRect is not copied; the layout
  // sets it.
  SetColor(s->FColor);
  ColorBoxPos = s->ColorBoxPos;
  Enabled = s->Enabled;
}

void TColorBoxAppearance::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TColorBoxAppearance*>(source);
  // Copies only the five border colours; OnChange is not fired here.
  if (!s) return TPersistent::Assign(source);
  BorderColor = s->BorderColor;
  OuterBorderColorHot = s->OuterBorderColorHot;
  InnerBorderColorHot = s->InnerBorderColorHot;
  OuterBorderColorSelected = s->OuterBorderColorSelected;
  InnerBorderColorSelected = s->InnerBorderColorSelected;
}

TCustomColorSelector::TCustomColorSelector(TComponent* owner)
    : TLorCustomColorSelectorPanel(owner), FAppearance(new TColorBoxAppearance()), FItems(new TColorBoxItems(this)) {}

void TCustomColorSelector::Create() {
  TLorCustomColorSelectorPanel::Create();
  FParentColor = true;
}

TCustomColorSelector::~TCustomColorSelector() {
  // The items are deleted before the appearance.
  delete FItems;
  delete FAppearance;
}

void TCustomColorSelector::SetColumns(int v) {
  if (v == FColumns) return;
  FColumns = v;
  // Each layout setter lays the boxes out again, but only when the value really changes.
  UpdateRectAndSize();
}

void TCustomColorSelector::SetColumnGap(int v) {
  if (v == FColumnGap) return;
  FColumnGap = v;
  UpdateRectAndSize();
}

void TCustomColorSelector::SetColorBoxWidth(int v) {
  if (v == FColorBoxWidth) return;
  FColorBoxWidth = v;
  UpdateRectAndSize();
}

void TCustomColorSelector::SetColorBoxHeight(int v) {
  if (v == FColorBoxHeight) return;
  FColorBoxHeight = v;
  UpdateRectAndSize();
}

void TCustomColorSelector::SetItemColorStyle(TSelectionColorStyle v) {
  if (v == FItemColorStyle) return;
  FItemColorStyle = v;
  // scCustom keeps the colours that were set. Any other style puts back the defaults by copying a
  // freshly made TColorBoxAppearance.
  if (v == scCustom) return;
  TColorBoxAppearance fresh;
  FAppearance->Assign(&fresh);
}

void TCustomColorSelector::CreateDefaultColors() {
  static constexpr unsigned char rgb[60][3] = {
      {255, 255, 255}, {0, 0, 0},       {238, 236, 225}, {31, 73, 125},   {79, 129, 189},
      {192, 80, 77},   {155, 187, 89},  {128, 100, 162}, {75, 172, 198},  {247, 150, 70},
      {242, 242, 242}, {127, 127, 127}, {221, 217, 195}, {198, 217, 140}, {219, 229, 241},
      {242, 220, 219}, {235, 241, 221}, {229, 224, 236}, {219, 238, 243}, {253, 234, 218},
      {216, 216, 216}, {89, 89, 89},    {196, 189, 151}, {141, 179, 226}, {184, 204, 228},
      {229, 185, 183}, {215, 227, 188}, {204, 193, 217}, {183, 221, 232}, {251, 213, 181},
      {191, 191, 191}, {63, 63, 63},    {147, 137, 83},  {84, 141, 212},  {149, 179, 215},
      {217, 150, 148}, {195, 214, 155}, {178, 162, 199}, {146, 205, 220}, {250, 192, 143},
      {165, 165, 165}, {38, 38, 38},    {73, 68, 41},    {23, 54, 93},    {54, 96, 146},
      {149, 55, 52},   {118, 146, 60},  {95, 73, 122},   {49, 133, 155},  {227, 108, 9},
      {127, 127, 127}, {12, 12, 12},    {29, 27, 16},    {15, 36, 62},    {36, 64, 97},
      {99, 36, 35},    {79, 97, 40},    {63, 49, 81},    {32, 88, 103},   {151, 72, 6},
  };
  static constexpr TItemPos rows[6] = {ipStandAlone, ipTop, ipMiddle, ipMiddle, ipMiddle, ipBottom};
  // Clearing first means a second call replaces the boxes and does not add to them.
  FItems->Clear();
  for (int i = 0; i < 60; ++i) {
    TColorBoxItem* it = FItems->Add();
    // The new boxes keep BoxRect at -1, so DrawItem skips them until UpdateRectAndSize lays them
    // out.
    it->SetColor(RGB(rgb[i][0], rgb[i][1], rgb[i][2]));
    // Ten boxes per table row: row 0 stands alone and rows 1 to 5 form shaded columns. For
    // example, i = 25 falls in row 2 and gets ipMiddle.
    it->ColorBoxPos = rows[i / 10];
  }
}

void TCustomColorSelector::GetInnerRect(TRect& r) const {
  r = GetClientRect();
  r.Left += FMarginX, r.Top += FMarginY, r.Right -= FMarginX, r.Bottom -= FMarginY;
}

void TCustomColorSelector::GetItemSize(TSize& s) const { s = TSize{FColorBoxWidth, FColorBoxHeight}; }

void TCustomColorSelector::UpdateRectAndSize() {
  if (Count() == 0) {
    // With no boxes the panel gets a fixed size of 100 x 50.
    SetBounds(Left(), Top(), 100, 50);
    return;
  }
  // The hot index is cleared because the boxes move.
  FItemHot = -1;
  TSize box{0, 0};
  GetItemSize(box);
  TRect inner;
  GetInnerRect(inner);
  int x = inner.Left, y = inner.Top, maxX = x, inRow = 0;
  bool marked = false;
  for (int i = 0; i < Count(); ++i) {
    TColorBoxItem* it = FItems->Items(i);
    it->BoxRect = Rect(x, y, x + box.cx, y + box.cy);
    // The last box stops the loop before x or y move on, so x and y still hold its corner for the
    // size below.
    if (i == Count() - 1) break;
    if (it->ColorBoxPos == ipStandAlone) marked = true;
    if (++inRow >= FColumns) {
      maxX = std::max(maxX, x);
      x = inner.Left;
      // Only a row holding a stand-alone box keeps a gap below it; the
      // shaded rows touch and read as columns.
      y += box.cy + (marked ? FColumnGap : 0);
      inRow = 0, marked = false;
    } else {
      x += box.cx + FColumnGap;
    }
  }
  maxX = std::max(maxX, x);
  // Worked through for the 60 default boxes, with 10 columns, 12-pixel boxes, a gap of 4 and
  // margins of 4. The first row gets the gap, since its boxes stand alone, so the second row
  // starts at y 20 and the sixth at 68. The last box sits at x 148, which gives a size of 148 + 12
  // + 4 + 1 = 165 by 68 + 12 + 4 = 84.
  SetBounds(Left(), Top(), maxX + box.cx + inner.Left + 1, y + box.cy + inner.Top);
  Invalidate();
}

int TCustomColorSelector::ItemAtPos(int x, int y) const {
  for (int i = 0; i < Count(); ++i) {
    const TRect& r = FItems->Items(i)->BoxRect;
    // Rects are half-open, and the first match wins. Disabled boxes are returned too; callers
    // check Enabled.
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return i;
  }
  return -1;
}

void TCustomColorSelector::GetItemRect(int index, TRect& r) const {
  // An index out of range gives the same (-1, -1, -1, -1) rect an unlaid box has.
  r = (index >= 0 && index < Count()) ? FItems->Items(index)->BoxRect : Rect(-1, -1, -1, -1);
}

void TCustomColorSelector::InvalidateItem(int index) {
  if (index < 0 || index >= Count() || !HandleAllocated()) return;
  TRect r = FItems->Items(index)->BoxRect;
  // The old state is only queued for repainting, with the background erased; Paint draws it later.
  host::InvalidateRect(Handle(), &r, true);
}

void TCustomColorSelector::SetItemIndex(int index) {
  // Setting a disabled box leaves the selection as it was.
  if (Disabled(index)) return;
  // An index past the boxes names no colour; keep what is selected.
  if (index >= Count()) return;
  if (FItemIndex != index && FItemIndex >= 0) {
    const int old = FItemIndex;
    FItemIndex = -1;
    InvalidateItem(old);
  }
  FItemIndex = index;
  // A negative index clears the selection but keeps FSelectedColor and fires no OnSelect.
  if (index < 0) return;
  FSelectedColor = FItems->Items(index)->GetColor();
  // The new box is drawn at once. Reselecting the current index skips the invalidate but still
  // redraws and fires OnSelect.
  if (HandleAllocated()) DrawItem(index, Canvas());
  if (OnSelect) OnSelect(this);
}

void TCustomColorSelector::SetItemHot(int index) {
  if (index == FItemHot || Disabled(index)) return;
  if (FItemHot >= 0) {
    const int old = FItemHot;
    FItemHot = -1;
    InvalidateItem(old);
  }
  FItemHot = index;
  if (index >= 0 && HandleAllocated()) DrawItem(index, Canvas());
}

void TCustomColorSelector::SetSelectedColor(TColor c) {
  if (c == FSelectedColor) return;
  // Set before the search so that a colour with no box is still held while the selection clears.
  FSelectedColor = c;
  if (c == clNone) {
    SetItemIndex(-1);
    return;
  }
  int found = -1;
  for (int i = 0; i < Count() && found < 0; ++i)
    if (FItems->Items(i)->GetColor() == c) found = i;
  SetItemIndex(found);
}

void TCustomColorSelector::SelectFirst() { if (Count()) SetItemIndex(0); }
void TCustomColorSelector::SelectLast() { if (Count()) SetItemIndex(Count() - 1); }
// From no selection (-1), the next box is box 0.
void TCustomColorSelector::SelectNext() { if (FItemIndex + 1 < Count()) SetItemIndex(FItemIndex + 1); }
void TCustomColorSelector::SelectPrevious() { if (FItemIndex - 1 >= 0) SetItemIndex(FItemIndex - 1); }
void TCustomColorSelector::HotNext() { if (FItemHot + 1 < Count()) SetItemHot(FItemHot + 1); }
void TCustomColorSelector::HotPrevious() { if (FItemHot - 1 >= 0) SetItemHot(FItemHot - 1); }

void TCustomColorSelector::HandleKey(WORD key, bool editorEnabled, bool droppedDown) {
  // Only virtual keys 33 to 40 are handled: Page Up and Down, End, Home, and the four arrows.
  if (!GetEnabled() || key < 33 || key > 40) return;
  // Left and Right step the selection unless the editor is enabled and the popup is closed.
  const bool sideways = !(editorEnabled && !droppedDown);
  switch (key) {
    case VK_PRIOR:
    case VK_HOME: SelectFirst(); break;
    case VK_NEXT:
    case VK_END: SelectLast(); break;
    case VK_LEFT: if (sideways) SelectPrevious(); break;
    case VK_RIGHT: if (sideways) SelectNext(); break;
    case VK_UP:
    case VK_DOWN:
      if (droppedDown) {
        // In the open popup, Up and Down move a whole row. With 10 columns, Up from 12 gives 2,
        // and Down from 55 gives 65, which is past 60 boxes and so ignored. With nothing selected,
        // either key selects box 0.
        const int i = FItemIndex < 0 ? 0 : FItemIndex + (key == VK_UP ? -FColumns : FColumns);
        if (i >= 0 && i < Count()) SetItemIndex(i);
      } else if (key == VK_UP) {
        SelectPrevious();
      } else {
        SelectNext();
      }
      break;
  }
}

void TCustomColorSelector::DrawItem(int index, TCanvas* c) {
  if (index < 0 || index >= Count() || !c) return;
  TColorBoxItem* it = FItems->Items(index);
  const TRect r = it->BoxRect;
  // Skips boxes not yet laid out, whose rect is -1.
  if (r.Left < 0 && r.Right < 0) return;
  TCanvasSaver guard(c);
  TColor outer = FAppearance->BorderColor, inner = clNone;
  const bool selected = index == FItemIndex, hot = index == FItemHot;
  // Selected takes precedence over hot.
  if (selected) outer = FAppearance->OuterBorderColorSelected, inner = FAppearance->InnerBorderColorSelected;
  else if (hot) outer = FAppearance->OuterBorderColorHot, inner = FAppearance->InnerBorderColorHot;
  // A clNone box gets no fill, only its border.
  if (it->GetColor() != clNone) {
    c->Pen->SetColor(it->GetColor());
    c->Brush->SetColor(it->GetColor());
    c->Rectangle(r);
  }
  if (selected || hot) {
    c->Brush->SetStyle(bsClear);
    if (outer != clNone) {
      c->Pen->SetColor(outer);
      c->Rectangle(r);
    }
    if (inner != clNone) {
      c->Pen->SetColor(inner);
      c->Rectangle(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    // A selected or hot box draws only its two frames, not the edges its position would give.
    return;
  }
  c->Pen->SetColor(FAppearance->BorderColor);
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  // Shaded boxes touch vertically, so top, middle and bottom boxes together draw one frame around
  // the column. Middle boxes draw only their sides.
  switch (it->ColorBoxPos) {
    case ipStandAlone: c->MoveTo(L, B); c->LineTo(L, T); c->LineTo(R, T); c->LineTo(R, B); c->LineTo(L, B); break;
    case ipTop: c->MoveTo(L, B); c->LineTo(L, T); c->LineTo(R, T); c->LineTo(R, B); break;
    case ipMiddle: c->MoveTo(L, T); c->LineTo(L, B); c->MoveTo(R, T); c->LineTo(R, B); break;
    // The right side runs to B + 1 because LineTo stops short of its end point, and this stroke
    // must fill in the bottom-right corner.
    case ipBottom: c->MoveTo(L, T); c->LineTo(L, B); c->LineTo(R, B); c->MoveTo(R, T); c->LineTo(R, B + 1); break;
  }
}

void TCustomColorSelector::Paint() {
  TLorCustomColorSelectorPanel::Paint();
  for (int i = 0; i < Count(); ++i) DrawItem(i, Canvas());
}

void TCustomColorSelector::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TLorCustomColorSelectorPanel::MouseDown(button, shift, x, y);
  const int i = ItemAtPos(x, y);
  // Clicks on disabled boxes or between boxes are ignored.
  if (i >= 0 && FItems->Items(i)->Enabled) SetItemIndex(i);
}

void TCustomColorSelector::MouseMove(TShiftState shift, int x, int y) {
  TLorCustomColorSelectorPanel::MouseMove(shift, x, y);
  const int i = ItemAtPos(x, y);
  if (i < 0) {
    if (FItemHot >= 0) SetItemHot(-1);
  } else if (i != FItemHot) {
    // Over a disabled box the hot state is cleared rather than moved.
    SetItemHot(FItems->Items(i)->Enabled ? i : -1);
  }
}

void TCustomColorSelector::CMMouseLeave(TMessage& m) {
  TLorCustomColorSelectorPanel::CMMouseLeave(m);
  // Leaving the panel clears the hot box so that its frame does not stay behind.
  if (FItemHot >= 0) SetItemHot(-1);
}

}  // namespace dropdown
