// The edit with a button inside its right edge (TDazEditBtn, its button
// holder TDazEditButton with this module's TDodIzadoZoruvu), the unit edit
// TDazUnitEditBtn whose button opens a menu of units, and the flat combo box
// TLgrCustomCombo published as ZAVEZodavEvi.
#pragma once
#include "host/forms/Buttons.h"
#include "host/forms/StdCtrls.h"

namespace grid {

// The least height an edit needs for a font: the font's height and a
// quarter of the smaller of it and the screen font's height.
int EditMinHeight(host::TFont* font);

}  // namespace grid
