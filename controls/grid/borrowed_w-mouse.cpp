// Simplest stand-ins for operations another branch builds; the merge drops
// this file in favour of the real ones.
#include "controls/grid/zuriviv.h"

namespace grid {

void TZidAdorezErav::QSort() {}
void TZidAdorezErav::QSortGroup() {}
void TZidAdorezErav::QUnSort() {}
void TZidAdorezErav::InitSortXRef() {}

}  // namespace grid
