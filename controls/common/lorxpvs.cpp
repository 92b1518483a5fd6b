/*
 * Defines the theme function pointers, fills them from a lookup callback in one pass, and clears
 * them all again. A shared flag makes any start after a successful one do nothing until the end
 * resets it. A failed bind ends the binding before it throws, so no pointer stays half filled.
 */
#include "controls/common/lorxpvs.h"

#include <string_view>

#include "host/rtl/sysutils.h"

namespace common {

// Each pointer starts null, so a caller that tests it before calling sees no library until a start
// binds it.
#define LOR_THEME_DEFINE(name, ret, params) ret(*name) params = nullptr;
LOR_THEME_FUNCTIONS(LOR_THEME_DEFINE)
#undef LOR_THEME_DEFINE

namespace {

bool Loaded = false;

// The variable with a capital G carries the export with a small one.
const char* ExportName(std::string_view variable) {
  return variable == "IsThemeBackGroundPartiallyTransparent" ? "IsThemeBackgroundPartiallyTransparent"
                                                            : variable.data();
}

}  // namespace

void ThemeBindingStart(TThemeLibraryLookup library) {
  if (Loaded || !library) return;
  // Set before binding; on a missing export ThemeBindingEnd resets it, so a later start can try
  // again.
  Loaded = true;
  // DrawThemeBackgroundEx is declared but never bound: nothing calls it.
#define LOR_THEME_BIND(name, ret, params)                                                        \
  if (std::string_view(#name) != "DrawThemeBackgroundEx") {                                       \
    name = reinterpret_cast<ret(*) params>(library(ExportName(#name)));                            \
    if (!name) {                                                                                   \
      ThemeBindingEnd();                                                                           \
      throw host::Exception("Assertion failed (lorxpvs.cpp, line " + std::to_string(__LINE__) + \
                            "): " #name);                                                          \
    }                                                                                              \
  }
  LOR_THEME_FUNCTIONS(LOR_THEME_BIND)
#undef LOR_THEME_BIND
}

void ThemeBindingEnd() {
#define LOR_THEME_CLEAR(name, ret, params) name = nullptr;
  LOR_THEME_FUNCTIONS(LOR_THEME_CLEAR)
#undef LOR_THEME_CLEAR
  Loaded = false;
}

bool ThemeLibraryLoaded() { return Loaded; }

}  // namespace common
