// Text on the fonts' design metrics for one device context.
#pragma once
#include "host/gdi/gdi.h"

namespace host {

// Text measured and drawn on the fonts' design advances, unhinted, instead
// of the screen's hinted whole pixels: what a printed page needs (on by
// itself for a surface without pixels) and what a preview of that page
// needs to show the same lines. Returns the setting before.
BOOL SetDCDesignMetrics(HDC hdc, BOOL on);

}  // namespace host
