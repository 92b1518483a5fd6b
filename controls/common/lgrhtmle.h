// The HTML-like renderer's module. For now it holds the platform test the
// renderer and the grid read.
#pragma once

namespace common {

// Windows XP or later, decided once when the module starts (from the
// platform's reported version).
extern bool IsWinXP;

}  // namespace common
