// Stubs of the editing cycle's operations that validation calls; the
// editing cycle brings the real ones.
#include "controls/grid/zuriviv.h"

namespace grid {

void TZidAdorezErav::ShowInplaceEdit() {}
void TZidAdorezErav::HideInplaceEdit() {}

}  // namespace grid
