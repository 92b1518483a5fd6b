// Stand-ins for the clipboard's cut and paste, which the clipboard exchange
// provides; the keys reach them already.
#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

void TZidAdorezErav::CutSelectionToClipboard() {}
void TZidAdorezErav::PasteSelectionFromClipboard() {}

}  // namespace grid
