// The looks a component can be told to take in one call, and the tests of
// the platform's version that several controls share.
#pragma once
#include <cstdint>

namespace common {

// Stored in one byte; the implementing classes dispatch on the ordinal, so
// the order is part of the contract and new looks can only go at the end.
enum TQORStyle : std::uint8_t {
  tsOffice2003Blue,     // 0
  tsOffice2003Silver,   // 1
  tsOffice2003Olive,    // 2
  tsOffice2003Classic,  // 3
  tsOffice2007Luna,     // 4
  tsOffice2007Obsidian, // 5
  tsWindowsXP,          // 6
  tsWhidbey,            // 7
  tsCustom,             // 8
  tsOffice2007Silver,   // 9
  tsWindowsVista,       // 10
  tsWindows7,           // 11
  tsTerminal,           // 12
};
inline constexpr int QORStyleCount = 13;

inline constexpr char IID_IQORStyle[] = "{11AC2DDC-C087-4298-AB6E-EA1B5017511B}";

// Implemented by the grid, the drop-down base, the detail picker and the
// clock. The platform's interface base (reference counting and the query by
// identifier) has no counterpart in this host: a component is asked for the
// interface with dynamic_cast, and a reference through it does not own the
// component (the destructor is not reachable from here), as interface
// references to components never did.
class IQORStyle {
public:
  // The component takes the look and repaints.
  virtual void SetComponentStyle(TQORStyle AStyle) = 0;

protected:
  ~IQORStyle() = default;
};

// What the platform reports about itself. There is no such platform under
// this host, so these are the answers of the one the system was made for,
// Windows 7 with common controls 6.10 (date editors present, themed common
// controls) -- but without the theme library, so everything still draws its
// plain look. Tests switch them to see the other answers.
struct TPlatformFacts {
  bool Kernel32ExportsGetLocaleInfoEx = true;  // Vista and later export it
  unsigned WinMajor = 6, WinMinor = 1;         // what the version query reports
  // The high 32 bits of the file version of "COMCTL32.DLL" (major in bits
  // 16-31), or -1 when it cannot be read.
  int ComCtl32Version = (6 << 16) | 10;
};
TPlatformFacts& PlatformFacts();

// Windows Vista or later: "kernel32" exports GetLocaleInfoEx. Asked anew on
// every call.
bool IsVista();
// Windows XP or later for a reported version.
bool WinXPOrLater(unsigned major, unsigned minor);
// The high 32 bits of a file's version, or -1. Only "COMCTL32.DLL" (in any
// letter case) has a version here.
int GetFileVersionNumber(const char* fileName);
// A control's test on that number: the low byte of the major version above
// 5. An unreadable version (-1) thus counts as themed; the theme functions
// are still only called when the theme library is loaded.
bool ThemedCommonControls(int version);

}  // namespace common
