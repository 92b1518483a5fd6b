// The window system's own state, shared by its source files only.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/win/display.h"
#include "host/win/winuser.h"

namespace host {

struct TScrollBarState {
  int Min = 0, Max = 100, Pos = 0, TrackPos = 0;
  UINT Page = 0;
  bool Visible = false;
  bool Disabled = false;
};

// A window's record. Its handle is not its address: see TWinState::Slots.
struct TWnd {
  // A Unicode window: typed characters come as UTF-16 code units.
  bool Unicode = false;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  UINT ClassStyle = 0;
  int Id = 0;
  LONG_PTR UserData = 0;
  HWND Parent = nullptr;              // children only
  HWND Owner = nullptr;               // top-level windows: the window they belong to
  std::vector<HWND> Children;         // front (topmost) first
  TRect Rect;                         // parent client coordinates, or the screen for top-levels
  AnsiString Text;
  WNDPROC Proc;
  HCURSOR Cursor = nullptr;
  TColor Background = 0;
  TRect Update;                       // invalid client area (empty: none)
  bool UpdateErase = false;
  bool NcDirty = false;
  bool InPaint = false;
  bool PaintCalled = false;
  bool Destroying = false;
  cairo_surface_t* Surface = nullptr; // top-level windows
  host::TScrollBarState HBar, VBar;
  TRect RestoreRect;                  // top-level bounds before maximising
  // The window's shape (window coordinates, frame included), owned by the
  // window once set; null: the whole rectangle.
  HRGN Shape = nullptr;
};

struct TTimerEntry {
  HWND Wnd = nullptr;
  UINT_PTR Id = 0;
  UINT Interval = 0;
  std::uint64_t Due = 0;
  TIMERPROC Proc;
};

struct TRawInput {
  enum Kind { Move, Press, Wheel, Leave, Key, Char, Bounds, Close, Activate, Modifiers, Maximize } K = Move;
  TPoint Pt;
  TMouseButtonId Button = TMouseButtonId::Left;
  bool Down = false;
  int Delta = 0;
  WORD Vk = 0;
  char32_t Ch = 0;             // a code point, or one UTF-16 unit of a pair
  HWND Wnd = nullptr;
  // A character's window, fixed when the key press that typed it was
  // delivered: the key's handler may move the focus before the character
  // is read, and the character still belongs to the window that had the key.
  HWND To = nullptr;
  TRect R;
};

struct TScrollTrack {
  HWND Wnd = nullptr;
  int Bar = SB_VERT;
  int Part = 0;   // 1 arrow up, 2 page up, 3 thumb, 4 page down, 5 arrow down
  int GrabOffset = 0;
  UINT_PTR Timer = 0;   // repeats an arrow or page press while it is held
};

// A top-level window the user drags larger or smaller by a sizing edge.
struct TSizeTrack {
  HWND Wnd = nullptr;
  int Edge = 0;        // the WMSZ_ edge being dragged
  TPoint Start;        // screen point of the press
  TRect StartRect;     // the window's bounds at the press
};

struct TWinState {
  IDisplay* Display = nullptr;
  // The records of the live windows. A handle names a slot and the slot's
  // generation at the window's creation; destroying the window frees the
  // record and moves the generation on, so the handle is never given out
  // again in this process and every later lookup of it fails, whatever the
  // allocator does with the record's memory. (Handles used to be the
  // records' addresses: a message posted to a destroyed window reached the
  // next window made at the same address.)
  struct TSlot {
    std::uint64_t Generation = 1;
    std::unique_ptr<TWnd> Wnd;
  };
  std::vector<TSlot> Slots;
  std::vector<std::uint32_t> FreeSlots;
  std::vector<HWND> TopLevels;        // front first
  std::deque<MSG> Posted;
  std::deque<TRawInput> Input;
  std::vector<TTimerEntry> Timers;
  UINT_PTR NextTimerId = 0x7F00;
  HWND Focus = nullptr;
  HWND Active = nullptr;
  HWND Capture = nullptr;
  HWND Hover = nullptr;
  BYTE Keys[256] = {};
  TPoint Cursor;
  TCaretState Caret;
  bool CaretDrawn = false;
  HCURSOR CurrentCursor = nullptr;
  int ShowCursorCount = 0;
  std::map<std::string, UINT> Atoms;  // upper-cased names of messages and formats
  std::map<UINT, std::string> AtomNames;   // each number's name as first registered
  UINT NextAtom = 0xC000;
  // clipboard
  bool ClipOpen = false;
  bool ClipChanged = false;
  bool ClipForeign = false;
  std::map<UINT, std::string> Clip;
  DWORD ClipSequence = 1;
  // double clicks
  HWND LastClickWnd = nullptr;
  UINT LastClickMsg = 0;
  std::uint64_t LastClickTime = 0;
  TPoint LastClickPt;
  TScrollTrack Track;
  TSizeTrack Sizing;
  bool QuitPosted = false;
  int SendDepth = 0;
  DWORD MessageTime = 0;
  TPoint MessagePos;
  int Beeps = 0;
};

TWinState& WS();
std::uint64_t NowMs();
// The record of a live window, nullptr for a null, destroyed or made-up handle.
TWnd* FindWnd(HWND w);
bool Alive(HWND w);
// The record of a window the caller knows is alive (checked: a destroyed
// window's handle used inside the window system stops the program at once
// rather than touching freed memory).
TWnd& Rec(HWND w);
// Geometry helpers in the top-level surface's coordinates.
HWND RootOf(HWND w);
TPoint WindowOriginInSurface(HWND w);   // the outer top-left
TPoint ClientOriginInSurface(HWND w);
TRect NcInsets(HWND w);                 // frame + scroll bars
TRect FrameInsets(HWND w);              // frame only
TRect ClientRectOf(HWND w);             // (0, 0, w, h)
bool VisibleChain(HWND w);
HDC MakeWindowDC(HWND w, bool client, const TRect* clientClip);
void PresentWindow(HWND w, const TRect& surfaceRect);
void DrawNonClient(HWND w);
LRESULT ScrollBarHitTest(HWND w, TPoint windowPt);
void StartScrollTrack(HWND w, int bar, TPoint windowPt);
void ScrollTrackMove(TPoint screenPt);
void ScrollTrackEnd(TPoint screenPt);
void StartSizeTrack(HWND w, LRESULT hit, TPoint screenPt);
void SizeTrackMove(TPoint screenPt);
void EnsureSurface(HWND w);
void CaretErase();
void CaretDraw();
void ClipboardLostToForeign();
// The next posted message, WM_PAINT or due WM_TIMER, leaving raw input
// queued (the drag loop reads the input itself).
bool PeekNonInput(MSG& msg);
// Sets a key's state as input does (bit 7 down, bit 0 toggled).
void SetInputKeyState(WORD vk, bool down);

}  // namespace host
