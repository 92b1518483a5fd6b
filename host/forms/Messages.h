// The message record the class library's controls pass around, with the
// decoders for the parameters that the typed handlers need.
#pragma once
#include "host/win/winuser.h"

namespace host {

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;

  WORD WParamLo() const { return LoWord(static_cast<DWORD>(WParam)); }
  WORD WParamHi() const { return HiWord(static_cast<DWORD>(WParam)); }
  WORD LParamLo() const { return LoWord(static_cast<DWORD>(LParam)); }
  WORD LParamHi() const { return HiWord(static_cast<DWORD>(LParam)); }
  // Mouse messages: client coordinates, signed; the key flags in WParam.
  int XPos() const { return static_cast<short>(LParamLo()); }
  int YPos() const { return static_cast<short>(LParamHi()); }
  TPoint Pos() const { return Point(XPos(), YPos()); }
  unsigned Keys() const { return static_cast<unsigned>(WParam); }
  // Key messages: the virtual key (WM_KEYDOWN) or character (WM_CHAR).
  WORD CharCode() const { return static_cast<WORD>(WParam); }
  void SetCharCode(WORD c) { WParam = c; }
  // WM_MOUSEWHEEL: the signed delta in the high word, screen position in LParam.
  int WheelDelta() const { return static_cast<short>(WParamHi()); }
  // WM_HSCROLL/WM_VSCROLL: the request and the thumb position.
  int ScrollCode() const { return static_cast<short>(WParamLo()); }
  int ScrollPos() const { return static_cast<short>(WParamHi()); }
};

inline LPARAM PointToLParam(TPoint p) {
  return static_cast<LPARAM>(MakeLong(static_cast<WORD>(p.X), static_cast<WORD>(p.Y)));
}

}  // namespace host
