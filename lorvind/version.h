// The library's version: the same number as the tool's version block, so a
// program built on the library and the tool name one release alike. The
// build reads LORVIND_VERSION_STRING from here for the CMake package and
// lorvind.pc; change the number here and nowhere else.
#pragma once

#define LORVIND_VERSION_MAJOR 1
#define LORVIND_VERSION_MINOR 0
#define LORVIND_VERSION_PATCH 0
#define LORVIND_VERSION_TWEAK 4
#define LORVIND_VERSION_STRING "1.0.0.4"

namespace lorvind {

inline constexpr int VersionMajor = LORVIND_VERSION_MAJOR;
inline constexpr int VersionMinor = LORVIND_VERSION_MINOR;
inline constexpr int VersionPatch = LORVIND_VERSION_PATCH;
inline constexpr int VersionTweak = LORVIND_VERSION_TWEAK;
inline constexpr const char* VersionString = LORVIND_VERSION_STRING;

}  // namespace lorvind
