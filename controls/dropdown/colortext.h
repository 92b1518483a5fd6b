// The texts a colour value reads as, apart from the colour selector panels,
// so that what only names colours includes no control.
#pragma once
#include "host/forms/Graphics.h"

namespace dropdown {

using host::AnsiString;
using host::TColor;

enum TColorValueText { cvtNone, cvtHex, cvtWebName, cvtRGB, cvtHTML };

// The text of a colour in the given form. The web name and the HTML form
// both read "#" + RRGGBB; clNone, which is no colour, reads empty in every
// form but the raw hexadecimal one.
AnsiString ColorValueText(TColor c, TColorValueText form);

}  // namespace dropdown
