// Stands in front of another program's window as its XDND proxy, as an
// embedding program or a desktop does: the window loses its own XdndAware,
// names a proxy window of ours, which names itself and says it takes drops;
// every XDND message reaching the proxy is passed on to the window. Prints
// "ready" once set up, runs until killed.
//
//   x11_dnd_proxy WINDOW-ID
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const Window target = std::strtoul(argv[1], nullptr, 0);
  const Atom aware = XInternAtom(d, "XdndAware", False), proxyAtom = XInternAtom(d, "XdndProxy", False);
  const Window proxy = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
  long version = 5;
  XChangeProperty(d, proxy, aware, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&version), 1);
  XChangeProperty(d, proxy, proxyAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&proxy), 1);
  XChangeProperty(d, target, proxyAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&proxy), 1);
  XDeleteProperty(d, target, aware);
  XSync(d, False);
  std::printf("ready\n");
  std::fflush(stdout);
  while (true) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != ClientMessage) continue;
    // The message names the window it is about; it goes there unchanged.
    XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    XFlush(d);
  }
}
