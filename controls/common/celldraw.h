// Cell drawing primitives the grid and the drop-down controls share: banded
// gradients, the two-part "Vista" gradient and the rounded selection look
// (celldraw.cpp); percentage bars, pies, range bars, error zigzags, combo
// and spin buttons and transparent bitmaps (celldrawprogress.cpp); gauges,
// shapes and marker triangles (celldrawgauge.cpp).
#pragma once
#include "host/forms/Controls.h"
#include "host/forms/Graphics.h"
#include "host/forms/Grids.h"

namespace common {

using host::TCanvas;
using host::TColor;
using host::TRect;

enum TGradientPart { gpFull, gpLeft, gpRight, gpMiddle };

int Max(int a, int b);
int Min(int a, int b);
// Value when Min = Max; Min for a Value below a positive Min, Max for a
// Value above a positive Max; else Value.
int CheckLimits(int value, int minV, int maxV);
TColor GradientAt(TColor color, TColor colorTo, int from, int pos, int to);
TColor DarkenColor(TColor color);
bool IsInGridRect(const host::TGridRect& r, int aCol, int aRow);

// Steps bands from fromColor to toColor (toColor clNone: one plain fill),
// side by side when horizontal, else top to bottom.
void DrawGradient(TCanvas* canvas, TColor fromColor, TColor toColor, int steps, TRect r,
                  bool horizontal);
void DrawVistaGradient(TCanvas* canvas, TRect r, TColor color, TColor colorTo, TColor mirrorColor,
                       TColor mirrorColorTo, bool vertical, TColor borderColor, bool sidesOnly,
                       bool fill);
void DrawSelectionGradient(TCanvas* canvas, TColor c1, TColor c2, TColor c3, TColor c4, TColor c5,
                           TColor c6, TColor c7, TColor c8, TColor c9, TRect r, TGradientPart part);

// A bar whose caption changes colour where the bar ends. With a format the
// caption is Format(format, value) (rounded when the format has a d or u)
// and the bar covers (value - minV) / (maxV - minV); without one the caption
// is the rounded value and "%". minV = maxV fills the bar once the value
// reaches maxV, else leaves it empty.
void DrawProgressLin(TCanvas* canvas, TRect r, TColor barColor, TColor barTextColor, TColor restColor,
                     TColor restTextColor, double value, int xMargin, int yMargin, double minV, double maxV,
                     const host::AnsiString& format, TColor borderColor, bool lowerText);
// A grey circle with the sector from straight up clockwise to percentage
// filled in color. `flag` only moved where the old flood fill began.
void DrawProgressPie(TCanvas* canvas, TRect r, TColor color, int percentage, bool flag);
void DrawRangeIndicator(TCanvas* canvas, TRect r, int value, int range, bool showValue, TColor negColor,
                        TColor posColor);
// A red zigzag under errLen characters from errPos (0-based) of an edit's
// text laid out in r, measured by a hidden edit on owner.
void DrawErrorLines(host::TWinControl* owner, TCanvas* canvas, const host::AnsiString& text, TRect r,
                    int vOffset, int errPos, int errLen);
void DrawComboButton(TCanvas* canvas, host::HWND wnd, TRect r, bool themed);
void DrawSpinButtons(TCanvas* canvas, host::HWND wnd, TRect r, bool themed);
// The whole bitmap at r's top left, its corner colour replaced by bkColor.
void DrawBitmapTransp(TCanvas* canvas, host::TBitmap* bitmap, TColor bkColor, TRect r);
// The same with the program's bitmap resource of that name; a missing one
// raises EResNotFound.
void DrawBitmapResourceTransp(TCanvas* canvas, TColor bkColor, TRect r, const host::AnsiString& resourceName);
// Loads the program's bitmap resource of that name into bitmap; false when
// the program has none.
bool LoadBitmapResource(host::TBitmap& bitmap, const host::AnsiString& resourceName);

// ---- gauges and shapes ----------------------------------------------------------------

enum TGaugeOrientation { goHorizontal, goVertical };

struct TGaugeSettings {
  TColor Level0Color = 0x00FF00, Level0ColorTo = 0x00FF00;
  TColor Level1Color = 0x00FFFF, Level1ColorTo = 0x00FFFF;
  TColor Level2Color = 0x0080FF, Level2ColorTo = 0x0080FF;
  TColor Level3Color = 0x0000FF, Level3ColorTo = 0x0000FF;
  int Level1Perc = 70, Level2Perc = 90;
  TColor BorderColor = 0;
  bool ShowBorder = true, Stacked = false, ShowPercentage = false;
  host::TFont* Font = nullptr;  // the percentage text's name, size and style
  TColor FontColor = 0;
  bool CompletionSmooth = true, ShowGradient = false;
  int Steps = 16;
  TColor BackgroundColor = 0xFFFFFF;
  TGaugeOrientation Orientation = goHorizontal;
};

enum TCellShape { csRectangle, csCircle, csTriangleLeft, csTriangleRight, csTriangleUp, csTriangleDown,
                  csDiamond, csLineVert, csLineHorz, csRoundRect, csEllips, csSquare, csRoundSquare, csStar,
                  csArrowUp, csArrowDown, csArrowLeft, csArrowRight, csHalfStar };

// The bar is drawn for at most 100 percent, so it stays inside r; the text
// shows the percentage as given.
void DrawGauge(TCanvas* canvas, TRect r, int percentage, const TGaugeSettings& settings);
void DrawShape(TCanvas* canvas, int x, int y, int w, int h, TCellShape shape, TColor fillColor,
               TColor borderColor);
void DrawTriangle(TCanvas* canvas, int x, int y, TColor color);

}  // namespace common
