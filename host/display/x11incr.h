// Selection answers larger than one X request, handed over in pieces (the
// ICCCM's INCR), both ways: the clipboard and drag and drop share them.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

// The largest answer written as one property; a larger one goes in pieces.
size_t X11MaxPropertyBytes(::Display* dpy);

// The owner's side: answers written to requestors' properties, a large one
// as an INCR note followed by its pieces, each written when the requestor
// has deleted the last.
class TX11IncrSender {
public:
  // Writes data as the answer of type `type` to the requestor's property.
  void Put(::Display* dpy, Window requestor, Atom property, Atom type, std::string data);
  // A PropertyNotify: writes the next piece when it is a requestor taking
  // one of ours; false for other events.
  bool OnPropertyNotify(::Display* dpy, const XPropertyEvent& ev);
  // Whether an event is one OnPropertyNotify would take.
  bool Wants(const XEvent& ev) const;
  // A piece's size (the tests make it small).
  size_t PieceBytes = size_t(256) << 10;

private:
  struct TOutgoing {
    Window Requestor = 0;
    Atom Property = 0, Type = 0;
    std::string Data;
    size_t Done = 0;
    std::uint64_t Since = 0;
  };
  std::vector<TOutgoing> FOutgoing;
};

// The requestor's side, once the owner has answered into (w, property):
// reads the property (deleting it) and, when it holds an INCR note, every
// piece that follows until the empty one. nextNewValue waits for the next
// PropertyNotify of that property with state PropertyNewValue; false when
// none comes. PropertyChangeMask must be selected on w before the request.
// An answer over maxBytes is refused.
bool X11ReadSelectionProperty(::Display* dpy, Window w, Atom property, size_t maxBytes,
                              const std::function<bool()>& nextNewValue, std::string& out, Atom* type = nullptr);

}  // namespace host
