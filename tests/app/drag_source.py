#!/usr/bin/env python3
"""A window that drags files, as a file manager does, for the tests of drops.

  drag_source.py PATH...

shows a small window titled "drag source" at the screen's top left whose
whole area can be dragged; the drag carries each PATH as a file:// URI
(text/uri-list), in the order given. Ends once a drag from it has ended, the
drop answered or refused.
"""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gio, Gtk  # noqa: E402


def main(paths):
    uris = [Gio.File.new_for_path(path).get_uri() for path in paths]
    window = Gtk.Window(title="drag source")
    window.set_default_size(120, 80)
    window.move(0, 0)
    box = Gtk.EventBox()
    box.add(Gtk.Label(label="drag me"))
    box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    box.drag_source_add_uri_targets()
    box.connect("drag-data-get", lambda widget, context, data, info, time: data.set_uris(uris))
    box.connect("drag-end", lambda widget, context: Gtk.main_quit())
    window.add(box)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main(sys.argv[1:])
