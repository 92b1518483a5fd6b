// Drag and drop between programs on the X11 display through the XDND
// protocol (version 5), for the x11 display only. A drag of ours that leaves
// our windows is offered to the XDND-aware window under the pointer; a drag
// from another program over one of our windows reaches our drop targets
// through host/win/ole2's Foreign* routines.
//
// Formats on the wire: text as "text/plain;charset=utf-8", UTF8_STRING and
// "text/plain" (read as UTF-8); file lists as "text/uri-list" (file:// URIs);
// rich text also as "text/rtf"; every other registered format (the grid's
// cells, columns, links) under its own name, as its bytes.
#pragma once
// Our headers before Xlib's, whose macros (None, Bool, Status) would clash.
#include "host/win/ole2.h"

#include <X11/Xlib.h>

#include "host/display/x11incr.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host {

class TX11Dnd {
public:
  // isOurs tells whether an X window is one of ours (and which HWND).
  // sender: the display's writer of answers in pieces, shared with the
  // clipboard (the display hands its deletions of properties to it).
  TX11Dnd(::Display* dpy, Window root, std::function<HWND(Window)> isOurs, TX11IncrSender* sender);
  ~TX11Dnd();
  // Marks a top-level window as taking drops.
  void MakeAware(Window w);
  // Handles the protocol's events; false for events that are not ours.
  bool HandleEvent(XEvent& ev);

  // The source side, called through the display's Drag* hooks.
  void Begin(IDataObject* data, DWORD okEffects);
  bool Over(TPoint pt, DWORD keyState, DWORD okEffects, DWORD* effect);
  void Leave();
  DWORD Drop(TPoint pt, DWORD keyState, DWORD okEffects);
  void End();

  // Converts between the data of our formats and the bytes of a type on
  // the wire (exposed for the tests).
  static std::string UriListFromDropFiles(HGLOBAL h);
  static std::vector<AnsiString> FilesFromUriList(std::string_view list);

private:
  class TForeignData;
  struct TSourceTarget {
    Window Win = 0;       // the window under the pointer, named in the messages
    Window To = 0;        // where they go: the window or its proxy
    int Version = 0;
    bool StatusSeen = false;
    bool Pending = false;   // a position sent whose status has not come yet
    bool Accepts = false;
    Atom Action = 0;
  };
  Atom A(const char* name);
  std::string AtomName(Atom a);
  // window: the window the message is about, when it goes to its proxy.
  void Send(Window to, Atom type, long l0, long l1, long l2, long l3, long l4, Window window = 0);
  // Waits (up to ms) for an event matching want, serving requests for our
  // drag data meanwhile.
  bool WaitFor(const std::function<bool(XEvent&)>& want, XEvent& out, int ms);
  // Waits up to ms for the status of the position last sent.
  void AwaitStatus(int ms);
  // The window under a root point that takes drops, and where its messages
  // go (itself, or the proxy it names).
  Window AwareWindowAt(int rootX, int rootY, bool& ours, int& version, Window& to);
  // The proxy a window names, when that proxy names itself; else 0.
  Window ProxyOf(Window w);
  // The XDND version a window states, 0 when it takes no drops.
  int AwareVersion(Window w);
  void ServeRequest(XSelectionRequestEvent& rq);
  std::vector<Atom> OfferedTypes();
  bool BytesForType(Atom type, std::string& out);
  // Target side.
  void OnEnter(XClientMessageEvent& m);
  void OnPosition(XClientMessageEvent& m);
  void OnLeave(XClientMessageEvent& m);
  void OnDrop(XClientMessageEvent& m);
  DWORD KeyStateNow();
  friend class TForeignData;
  bool Fetch(Atom type, ::Time time, std::string& out);

  ::Display* FDpy;
  Window FRoot;
  Window FWin = 0;   // our source window and the requestor of dropped data
  std::function<HWND(Window)> FIsOurs;
  TX11IncrSender* FSender;
  Atom FProxy;
  Atom FAware, FEnter, FPosition, FStatus, FLeave, FDrop, FFinished, FSelection, FTypeList;
  Atom FActionCopy, FActionMove, FActionLink, FUtf8, FTextUtf8, FTextPlain, FUriList, FRtfMime, FProp;
  // source side
  IDataObject* FData = nullptr;   // one reference from Begin to End
  TSourceTarget FTarget;
  // target side
  Window FForeignSource = 0;
  std::vector<Atom> FForeignTypes;
  TForeignData* FForeignData = nullptr;   // one reference while a foreign drag is over us
  Window FForeignOver = 0;                // our X window it is over
  ::Time FDropTime = CurrentTime;
  TPoint FLastPoint;
  DWORD FLastAllowed = DROPEFFECT_COPY;
};

}  // namespace host
