/*
 * Computes the shared XP-or-later flag at static initialisation from platform facts.
 */
#include "controls/common/lgrhtmle.h"

#include "controls/common/lorstyleif.h"

namespace common {

bool IsWinXP = WinXPOrLater(PlatformFacts().WinMajor, PlatformFacts().WinMinor);

}  // namespace common
