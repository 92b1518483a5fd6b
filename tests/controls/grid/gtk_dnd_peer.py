#!/usr/bin/python3
# A GTK 3 program on the other side of the desktop drag-and-drop test: one
# window with a field that is a drag source or a drop target.
#   gtk_dnd_peer.py TITLE text TEXT      offers TEXT (GTK's text targets)
#   gtk_dnd_peer.py TITLE files PATH...  offers the files as text/uri-list
#   gtk_dnd_peer.py TITLE target OUT     writes each dropped text to OUT
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

title, mode, args = sys.argv[1], sys.argv[2], sys.argv[3:]
win = Gtk.Window(title=title)
win.set_default_size(300, 120)
box = Gtk.EventBox()
label = Gtk.Label(label=mode + " " + " ".join(args))
box.add(label)
win.add(box)
actions = Gdk.DragAction.COPY | Gdk.DragAction.MOVE

if mode in ("text", "files"):
    box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], actions)
    if mode == "text":
        box.drag_source_add_text_targets()
    else:
        box.drag_source_add_uri_targets()

    def give(_w, _ctx, data, _info, _time):
        if mode == "text":
            data.set_text(args[0], -1)
        else:
            data.set_uris([GLib.filename_to_uri(p, None) for p in args])

    box.connect("drag-data-get", give)
else:
    box.drag_dest_set(Gtk.DestDefaults.ALL, [], actions)
    box.drag_dest_add_text_targets()

    def take(_w, _ctx, _x, _y, data, _info, _time):
        with open(args[0], "wb") as f:
            f.write((data.get_text() or "").encode("utf-8"))

    box.connect("drag-data-received", take)

win.connect("destroy", Gtk.main_quit)
win.show_all()
Gtk.main()
