// Cell drawing primitives the grid and the drop-down controls share: banded
// gradients, the two-part "Vista" gradient and the rounded selection look.
#pragma once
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

}  // namespace common
