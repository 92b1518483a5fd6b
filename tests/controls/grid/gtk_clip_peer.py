#!/usr/bin/python3
# A GTK 3 program on the other side of the desktop clipboard test.
#   gtk_clip_peer.py get TARGET OUT     the owner's bytes of TARGET into OUT
#   gtk_clip_peer.py text OUT           the clipboard's text (GTK's choice of
#                                       target) into OUT as UTF-8
#   gtk_clip_peer.py set FILE READY     FILE's UTF-8 text on the clipboard,
#                                       served until another program takes it
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

clip = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
mode = sys.argv[1]
if mode == "get":
    data = clip.wait_for_contents(Gdk.Atom.intern(sys.argv[2], False))
    if data is None:
        sys.exit(3)
    with open(sys.argv[3], "wb") as f:
        f.write(data.get_data())
elif mode == "text":
    text = clip.wait_for_text()
    if text is None:
        sys.exit(3)
    with open(sys.argv[2], "wb") as f:
        f.write(text.encode("utf-8"))
elif mode == "set":
    with open(sys.argv[2], encoding="utf-8", newline="") as f:
        clip.set_text(f.read(), -1)
    # Our own claim is told too, with our window as the owner.
    clip.connect("owner-change", lambda c, ev: ev.owner is None and Gtk.main_quit())
    GLib.timeout_add_seconds(60, Gtk.main_quit)
    GLib.idle_add(lambda: open(sys.argv[3], "w").write("ready\n") and False)
    Gtk.main()
else:
    sys.exit(2)
