// Selection answers in pieces (INCR), for the clipboard and for drag and drop.
#include "host/rtl/sysutils.h"

#include "host/display/x11incr.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace host {

size_t X11MaxPropertyBytes(::Display* dpy) {
  long maxRequest = XExtendedMaxRequestSize(dpy) ? XExtendedMaxRequestSize(dpy) : XMaxRequestSize(dpy);
  return std::min<size_t>(static_cast<size_t>(maxRequest) * 4 - 64, size_t(1) << 20);
}

void TX11IncrSender::Put(::Display* dpy, Window requestor, Atom property, Atom type, std::string data) {
  // The server rejects a property larger than one request.
  if (data.size() <= X11MaxPropertyBytes(dpy)) {
    XChangeProperty(dpy, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    return;
  }
  // One transfer per requestor and property: a new request replaces an old
  // one the requestor abandoned.
  std::erase_if(FOutgoing, [&](const TOutgoing& o) { return o.Requestor == requestor && o.Property == property; });
  XSelectInput(dpy, requestor, PropertyChangeMask);
  // The note states the size, as far as 32 bits can; it is only a hint.
  long size = static_cast<long>(std::min<size_t>(data.size(), 0x7FFFFFFF));
  const Atom incr = XInternAtom(dpy, "INCR", False);
  XChangeProperty(dpy, requestor, property, incr, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&size), 1);
  FOutgoing.push_back({requestor, property, type, std::move(data), 0, Clock().Milliseconds()});
}

bool TX11IncrSender::Wants(const XEvent& ev) const {
  if (ev.type != PropertyNotify || ev.xproperty.state != PropertyDelete) return false;
  return std::any_of(FOutgoing.begin(), FOutgoing.end(), [&](const TOutgoing& o) {
    return o.Requestor == ev.xproperty.window && o.Property == ev.xproperty.atom;
  });
}

bool TX11IncrSender::OnPropertyNotify(::Display* dpy, const XPropertyEvent& ev) {
  if (ev.state != PropertyDelete) return false;
  // A requestor that went quiet for a minute is given up.
  const std::uint64_t now = Clock().Milliseconds();
  std::erase_if(FOutgoing, [&](const TOutgoing& o) { return now - o.Since > 60000; });
  auto it = std::find_if(FOutgoing.begin(), FOutgoing.end(), [&](const TOutgoing& o) {
    return o.Requestor == ev.window && o.Property == ev.atom;
  });
  if (it == FOutgoing.end()) return false;
  const size_t n = std::min(PieceBytes, it->Data.size() - it->Done);
  XChangeProperty(dpy, it->Requestor, it->Property, it->Type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(it->Data.data() + it->Done), int(n));
  it->Done += n;
  it->Since = now;
  if (n == 0) {
    XSelectInput(dpy, it->Requestor, NoEventMask);
    FOutgoing.erase(it);
  }
  XFlush(dpy);
  return true;
}

bool X11ReadSelectionProperty(::Display* dpy, Window w, Atom property, size_t maxBytes,
                              const std::function<bool()>& nextNewValue, std::string& out, Atom* typeOut) {
  const Atom incr = XInternAtom(dpy, "INCR", False);
  // Reads the property whole and deletes it, which is also what asks an
  // owner sending in pieces for the next one.
  auto take = [&](Atom& type, std::string& into) {
    into.clear();
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool got = XGetWindowProperty(dpy, w, property, 0, long(std::min<size_t>(maxBytes, size_t(1) << 30) / 4 + 1), True,
                                  AnyPropertyType, &type, &format, &n, &after, &data) == Success;
    if (got && after) got = false;   // more than we take
    if (got && data && format == 8) into.assign(reinterpret_cast<char*>(data), n);
    if (data) XFree(data);
    return got;
  };
  Atom type = None;
  std::string piece;
  if (!take(type, piece)) return false;
  if (type != incr) {
    if (piece.size() > maxBytes) return false;
    out = std::move(piece);
    if (typeOut) *typeOut = type;
    return true;
  }
  XFlush(dpy);
  // In pieces: each new value of the property is the next piece, an empty
  // one ends the answer. The bound keeps a runaway owner from filling memory.
  std::string all;
  while (true) {
    if (!nextNewValue()) return false;
    if (!take(type, piece)) return false;
    XFlush(dpy);
    if (type == None) continue;   // the note of an earlier step, already taken
    if (piece.empty()) break;
    if (all.size() + piece.size() > maxBytes) return false;
    all += piece;
  }
  out = std::move(all);
  if (typeOut) *typeOut = type;
  return true;
}

}  // namespace host
