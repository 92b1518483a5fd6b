// A drop target that takes its time, as a program on a busy machine does:
// it accepts text dropped on its window, with the action the source asks
// for, and reads a large answer piece by
// piece with a pause before each, so that the whole transfer lasts longer
// than any single wait of the source. Writes the number of bytes it got to
// OUT-FILE once the transfer ended (or gave up), then tells the source it
// is finished. Prints "ready" once its window is shown.
//
//   x11_dnd_slow_target TITLE PAUSE-MS OUT-FILE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

Display* d;
Window win;

Atom A(const char* n) { return XInternAtom(d, n, False); }

// The next event matching `type` on our window, or false after `ms` of nothing.
bool Next(int type, XEvent& e, int ms) {
  for (int waited = 0; waited <= ms; waited += 20) {
    while (XPending(d)) {
      XNextEvent(d, &e);
      if (e.type == type && e.xany.window == win) return true;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 20);
  }
  return false;
}

// Reads and deletes the property; its bytes, -1 when absent.
long Take(Atom prop, Atom* type) {
  Atom t = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, win, prop, 0, 0x7FFFFFFF, True, AnyPropertyType, &t, &format, &n, &after, &data) != Success)
    return -1;
  if (data) XFree(data);
  if (type) *type = t;
  if (t == None) return -1;
  return static_cast<long>(n) * (format / 8);
}

long Fetch(Time when, int pauseMs) {
  const Atom prop = A("SLOW_DROP"), incr = A("INCR");
  XConvertSelection(d, A("XdndSelection"), A("UTF8_STRING"), prop, win, when);
  XFlush(d);
  XEvent e;
  if (!Next(SelectionNotify, e, 10000) || e.xselection.property == None) return -1;
  Atom type = None;
  long n = Take(prop, &type);
  if (type != incr) return n;
  long total = 0;
  while (true) {
    XFlush(d);
    do {
      if (!Next(PropertyNotify, e, 10000)) return total;
    } while (e.xproperty.atom != prop || e.xproperty.state != PropertyNewValue);
    usleep(static_cast<useconds_t>(pauseMs) * 1000);
    n = Take(prop, nullptr);
    if (n <= 0) return total;
    total += n;
  }
}

void Reply(Window to, Atom type, long l1, long l2, long l3, long l4) {
  XEvent r{};
  r.xclient.type = ClientMessage;
  r.xclient.window = to;
  r.xclient.message_type = type;
  r.xclient.format = 32;
  r.xclient.data.l[0] = static_cast<long>(win);
  r.xclient.data.l[1] = l1;
  r.xclient.data.l[2] = l2;
  r.xclient.data.l[3] = l3;
  r.xclient.data.l[4] = l4;
  XSendEvent(d, to, False, NoEventMask, &r);
  XFlush(d);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const int pauseMs = std::atoi(argv[2]);
  win = XCreateSimpleWindow(d, DefaultRootWindow(d), 500, 500, 300, 150, 0, 0, 0xFFFFFF);
  XStoreName(d, win, argv[1]);
  XSelectInput(d, win, PropertyChangeMask);
  long version = 5;
  XChangeProperty(d, win, A("XdndAware"), XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&version), 1);
  XMapWindow(d, win);
  XSync(d, False);
  std::printf("ready\n");
  std::fflush(stdout);
  const Atom position = A("XdndPosition"), drop = A("XdndDrop"), status = A("XdndStatus"),
             finished = A("XdndFinished");
  long action = 0;
  while (true) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != ClientMessage) continue;
    const Window source = static_cast<Window>(e.xclient.data.l[0]);
    if (e.xclient.message_type == position) {
      // Whatever the source asks for (a move, without keys held).
      action = e.xclient.data.l[4];
      Reply(source, status, 1, 0, 0, action);
    } else if (e.xclient.message_type == drop) {
      const long got = Fetch(static_cast<Time>(e.xclient.data.l[2]), pauseMs);
      if (FILE* f = std::fopen(argv[3], "w")) {
        std::fprintf(f, "%ld\n", got);
        std::fclose(f);
      }
      Reply(source, finished, got > 0 ? 1 : 0, got > 0 ? action : 0, 0, 0);
    }
  }
}
