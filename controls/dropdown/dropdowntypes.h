// Small types the drop-down base and its pickers' parts share, kept apart so
// the item selector need not include the whole drop-down edit.
#pragma once

namespace dropdown {

// How a picker paints a chosen item: one colour (scCustom) or a look's
// gradient with its mirror, inner lines and outline.
enum TSelectionColorStyle { scCustom, scOffice2007, scWindowsVista, scWindows7 };

// Where an item's or a keypad button's caption stands against its picture;
// one type, so a form may hold the list pickers and the calculator together.
enum TItemLayout { ilCaptionLeft, ilCaptionRight, ilCaptionTop, ilCaptionBottom };

// One step of a list picker's selection keys. With nothing selected, Next
// and Previous both take the first item.
enum TSelectStep { ssFirst, ssLast, ssNext, ssPrevious };

// The index the step selects, or -1 when it leaves the selection as it is.
inline int SteppedIndex(int index, int count, TSelectStep step) {
  if (count <= 0) return -1;
  switch (step) {
    case ssFirst: return 0;
    case ssLast: return count - 1;
    case ssNext: return index < 0 ? 0 : index + 1 < count ? index + 1 : -1;
    case ssPrevious: return index < 0 ? 0 : index > 0 ? index - 1 : -1;
  }
  return -1;
}

}  // namespace dropdown
