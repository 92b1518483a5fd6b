// The run-time binding of the platform's visual-styles library ("UXTHEME.DLL"):
// one function pointer per function of its API, filled from the library's
// exports when it is there and null otherwise. The edit button, the renderer
// with the grid's parts, and the drop-down button each used a copy of their
// own; here the three share this one binding (lebxpvs.h and ltxpvs.h are its
// other names), which is filled once or not at all.
//
// This host has no visual-styles library, so nothing binds it: every pointer
// stays null, IsThemeActive cannot be asked, and every control draws its
// plain look. A control tests ThemeLibraryLoaded() (or the pointer) before it
// calls through one.
#pragma once
#include "host/gdi/gdi.h"
#include "host/win/winuser.h"

namespace common {

using host::BOOL;
using host::DWORD;
using host::HBRUSH;
using host::HDC;
using host::HRGN;
using host::HWND;
using host::POINT;
using host::RECT;
using host::UINT;
using host::WORD;

struct TThemeData;
using HTHEME = TThemeData*;
using HRESULT = long;
using LPCWSTR = const char16_t*;
using LPWSTR = char16_t*;
struct TImageListData;
using HIMAGELIST = TImageListData*;
struct TEXTMETRICW;  // filled by the library only
struct LOGFONTW;
struct MARGINS {
  int cxLeftWidth = 0, cxRightWidth = 0, cyTopHeight = 0, cyBottomHeight = 0;
};
struct INTLIST {
  int iValueCount = 0;
  int iValues[402] = {};
};
struct DTBGOPTS {
  DWORD dwSize = 0, dwFlags = 0;
  RECT rcClip;
};

// name, return type, parameters -- in the API's published order.
#define LOR_THEME_FUNCTIONS(X)                                                                                    \
  X(OpenThemeData, HTHEME, (HWND, LPCWSTR))                                                                       \
  X(CloseThemeData, HRESULT, (HTHEME))                                                                            \
  X(DrawThemeBackground, HRESULT, (HTHEME, HDC, int, int, const RECT*, const RECT*))                              \
  X(DrawThemeBackgroundEx, HRESULT, (HTHEME, HDC, int, int, const RECT*, const DTBGOPTS*))                        \
  X(DrawThemeText, HRESULT, (HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*))                     \
  X(GetThemeBackgroundContentRect, HRESULT, (HTHEME, HDC, int, int, const RECT*, RECT*))                          \
  X(GetThemeBackgroundExtent, HRESULT, (HTHEME, HDC, int, int, const RECT*, RECT*))                               \
  X(GetThemeTextExtent, HRESULT, (HTHEME, HDC, int, int, LPCWSTR, int, DWORD, const RECT*, RECT*))                \
  X(GetThemeTextMetrics, HRESULT, (HTHEME, HDC, int, int, TEXTMETRICW*))                                          \
  X(GetThemeBackgroundRegion, HRESULT, (HTHEME, HDC, int, int, const RECT*, HRGN*))                               \
  X(HitTestThemeBackground, HRESULT, (HTHEME, HDC, int, int, DWORD, const RECT*, HRGN, POINT, WORD*))             \
  X(DrawThemeEdge, HRESULT, (HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*))                              \
  X(DrawThemeIcon, HRESULT, (HTHEME, HDC, int, int, const RECT*, HIMAGELIST, int))                                \
  X(IsThemePartDefined, BOOL, (HTHEME, int, int))                                                                 \
  X(IsThemeBackGroundPartiallyTransparent, BOOL, (HTHEME, int, int))                                              \
  X(GetThemeColor, HRESULT, (HTHEME, int, int, int, host::COLORREF*))                                             \
  X(GetThemeMetric, HRESULT, (HTHEME, HDC, int, int, int, int*))                                                  \
  X(GetThemeString, HRESULT, (HTHEME, int, int, int, LPWSTR, int))                                                \
  X(GetThemeBool, HRESULT, (HTHEME, int, int, int, BOOL*))                                                        \
  X(GetThemeInt, HRESULT, (HTHEME, int, int, int, int*))                                                          \
  X(GetThemeEnumValue, HRESULT, (HTHEME, int, int, int, int*))                                                    \
  X(GetThemePosition, HRESULT, (HTHEME, int, int, int, POINT*))                                                   \
  X(GetThemeFont, HRESULT, (HTHEME, HDC, int, int, int, LOGFONTW*))                                               \
  X(GetThemeRect, HRESULT, (HTHEME, int, int, int, RECT*))                                                        \
  X(GetThemeMargins, HRESULT, (HTHEME, HDC, int, int, int, RECT*, MARGINS*))                                      \
  X(GetThemeIntList, HRESULT, (HTHEME, int, int, int, INTLIST*))                                                  \
  X(SetWindowTheme, HRESULT, (HWND, LPCWSTR, LPCWSTR))                                                            \
  X(GetThemeFilename, HRESULT, (HTHEME, int, int, int, LPWSTR, int))                                              \
  X(GetThemeSysColor, host::COLORREF, (HTHEME, int))                                                              \
  X(GetThemeSysColorBrush, HBRUSH, (HTHEME, int))                                                                 \
  X(GetThemeSysBool, BOOL, (HTHEME, int))                                                                         \
  X(GetThemeSysSize, int, (HTHEME, int))                                                                          \
  X(GetThemeSysFont, HRESULT, (HTHEME, int, LOGFONTW*))                                                           \
  X(GetThemeSysString, HRESULT, (HTHEME, int, LPWSTR, int))                                                       \
  X(GetThemeSysInt, HRESULT, (HTHEME, int, int*))                                                                 \
  X(IsThemeActive, BOOL, ())                                                                                      \
  X(IsAppThemed, BOOL, ())                                                                                        \
  X(GetWindowTheme, HTHEME, (HWND))                                                                               \
  X(EnableThemeDialogTexture, HRESULT, (HWND, DWORD))                                                             \
  X(IsThemeDialogTextureEnabled, BOOL, (HWND))                                                                    \
  X(GetThemeAppProperties, DWORD, ())                                                                             \
  X(SetThemeAppProperties, void, (DWORD))                                                                         \
  X(GetCurrentThemeName, HRESULT, (LPWSTR, int, LPWSTR, int, LPWSTR, int))                                        \
  X(GetThemeDocumentationProperty, HRESULT, (LPCWSTR, LPCWSTR, LPWSTR, int))                                      \
  X(DrawThemeParentBackground, HRESULT, (HWND, HDC, RECT*))                                                       \
  X(EnableTheming, HRESULT, (BOOL))

#define LOR_THEME_DECLARE(name, ret, params) extern ret(*name) params;
LOR_THEME_FUNCTIONS(LOR_THEME_DECLARE)
#undef LOR_THEME_DECLARE

inline constexpr int ThemeFunctionCount = 46;

// How the binding finds an export of the library: the address, or null.
using TThemeLibraryLookup = void* (*)(const char* exportName);

// The module's start: with a library (the platform's loader found one) every
// pointer but DrawThemeBackgroundEx is filled from its export; an export
// that is missing fails the start with an exception naming this module and
// line, as the original's assertion did. Without a library -- always, on
// this host -- nothing changes. A second start does nothing.
void ThemeBindingStart(TThemeLibraryLookup library);
// The module's end: forgets the library and nulls every pointer.
void ThemeBindingEnd();
bool ThemeLibraryLoaded();

}  // namespace common
