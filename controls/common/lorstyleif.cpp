/*
 * Answers the platform questions from one shared set of facts, created on first use, which tests
 * can change.
 */
#include "controls/common/lorstyleif.h"

#include "host/rtl/sysutils.h"

namespace common {

TPlatformFacts& PlatformFacts() {
  static TPlatformFacts facts;
  return facts;
}

bool IsVista() { return PlatformFacts().Kernel32ExportsGetLocaleInfoEx; }

bool WinXPOrLater(unsigned major, unsigned minor) { return major > 5 || (major == 5 && minor >= 1); }

int GetFileVersionNumber(const char* fileName) {
  if (fileName && host::SameText(fileName, "COMCTL32.DLL")) return PlatformFacts().ComCtl32Version;
  return -1;
}

// For 6.10, (6 << 16) | 10 shifted right by 16 and masked to a byte gives 6, which is above 5.
bool ThemedCommonControls(int version) { return ((static_cast<unsigned>(version) >> 16) & 0xFF) > 5; }

}  // namespace common
