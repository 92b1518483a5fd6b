// Small types the drop-down base and its pickers' parts share, kept apart so
// the item selector need not include the whole drop-down edit.
#pragma once

namespace dropdown {

// How a picker paints a chosen item: one colour (scCustom) or a look's
// gradient with its mirror, inner lines and outline.
enum TSelectionColorStyle { scCustom, scOffice2007, scWindowsVista, scWindows7 };

}  // namespace dropdown
