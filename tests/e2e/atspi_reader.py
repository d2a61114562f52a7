#!/usr/bin/python3
"""A screen reader's view of the running program over AT-SPI, for assistive_technology.sh and
the reader benchmark (bench/reader_cost.sh).

Usage: atspi_reader.py tree | menu SECONDS | set-tempo BPM | listen SECONDS | walk SECONDS
Prints one line per check ("ok: ..." or "FAIL: ..."), exits 1 if any failed.
"""
import statistics
import sys
import time

import pyatspi
from gi.repository import GLib

failures = 0


def check(what, good, detail=""):
    global failures
    if good:
        print(f"   ok: {what}")
    else:
        failures += 1
        print(f"   FAIL: {what}" + (f": {detail}" if detail else ""))


def program():
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Tempolumen":
                return app
        time.sleep(0.1)
    print("   FAIL: the program is not on the accessibility bus")
    sys.exit(1)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def find(root, role, name):
    for node in walk(root):
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def tree():
    app = program()
    strip = next((w for w in app if w.getRoleName() == "frame"), None)
    check("the strip is a frame named Tempolumen", strip is not None and strip.name == "Tempolumen")
    spin = find(strip, "spin button", "Tempo")
    check("the tempo is a spin button", spin is not None)
    if spin is not None:
        check("its value is 120", spin.queryValue().currentValue == 120)
        check("its description tells the options",
              spin.description == "Colour red, chase, forwards, not on top", spin.description)
    dialog = next((w for w in app if w.getRoleName() == "dialog"), None)
    check("the about dialog is a dialog", dialog is not None and dialog.name == "About Tempolumen")
    if dialog is not None:
        pictures = [n for n in walk(dialog) if n.getRoleName() == "image"]
        names = sorted(p.name for p in pictures)
        check("the dialog's three pictures are named",
              names == ["Program icon", "Program icon", "Smiling face"], str(names))
        check("and described", all(p.description for p in pictures))
        labels = [n.name for n in walk(dialog) if n.getRoleName() == "label"]
        check("the version is named with the program", "Tempolumen version 1.0.0" in labels,
              str(labels))


def focused_menu(seconds):
    """The menu whose entry gets the focus within the given time (a pop-up menu is not among the
    program's windows: a reader meets it as the focus moves into it)."""
    program()
    found = []

    def on_focus(event):
        try:
            parent = event.source.parent
            if event.detail1 == 1 and parent is not None and parent.getRoleName() == "popup menu":
                found.append(parent)
                pyatspi.Registry.stop()
        except Exception:
            pass

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    print("   listening", flush=True)
    pyatspi.Registry.start()
    return found[0] if found else None


def menu(seconds):
    popup = focused_menu(seconds)
    check("the focus moves into the options menu", popup is not None)
    if popup is None:
        return
    entries = {n.name: n for n in popup}
    # Every entry is a menu item its menu counts (a screen reader skips one at index -1). Qt's
    # bridge passes no "checkable" on: an unmarked entry that could carry the mark says so in
    # its description.
    expect = {
        "Red": (True, ""), "Green": (False, "not selected"), "Yellow": (False, "not selected"),
        "Blue": (False, "not selected"), "Random": (False, "not selected"),
        "CoolEffect": (False, "not checked"), "Backwards": (False, "not checked"),
        "Stay On Top": (False, "not checked"), "Minimize": (False, ""), "About...": (False, ""),
        "Quit": (False, ""),
    }
    for name, (checked, description) in expect.items():
        entry = entries.get(name)
        if entry is None:
            check(f"the menu has {name}", False, str(sorted(entries)))
            continue
        got = (entry.getRoleName(), "checked" in states(entry), entry.description,
               entry.getIndexInParent() >= 0)
        check(f"{name}: menu item, checked {checked}, description {description!r}, counted",
              got == ("menu item", checked, description, True), str(got))


def set_tempo(bpm):
    app = program()
    spin = find(app, "spin button", "Tempo")
    spin.queryValue().currentValue = float(bpm)
    readout = None
    for _ in range(50):
        readout = next((n for n in walk(app) if n.getRoleName() == "label" and n.name.endswith(" BPM")),
                       None)
        if readout is not None and readout.name == f"{bpm} BPM":
            break
        time.sleep(0.1)
    check(f"setting the value to {bpm} sets the tempo", spin.queryValue().currentValue == bpm,
          str(spin.queryValue().currentValue))
    check(f"and the readout reads {bpm} BPM", readout is not None and readout.name == f"{bpm} BPM",
          readout.name if readout is not None else "no readout")


def listen(seconds):
    """Counts what a reader listening to every object event hears from the program."""
    program()
    heard = {"description": 0, "value": 0, "name": 0}

    def on_event(event):
        try:
            if event.host_application is None or event.host_application.name != "Tempolumen":
                return
        except Exception:
            return
        if event.type.endswith("accessible-description"):
            heard["description"] += 1
        elif "value" in event.type:
            heard["value"] += 1
        elif event.type.endswith("accessible-name"):
            heard["name"] += 1

    pyatspi.Registry.registerEventListener(on_event, "object")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    print("   listening", flush=True)
    pyatspi.Registry.start()
    print(f"   heard description={heard['description']} value={heard['value']} name={heard['name']}")


def walk_repeatedly(seconds, most_per_second=60):
    """Reviews the program's whole tree again and again, as a reader that reads the screen does:
    every node's role, name and states, and its children, as fast as it can up to most_per_second
    walks a second. Prints the walks done, the nodes of the last one and the median time of a
    walk. A walk that fails (a node gone part-way) is counted, not timed."""
    app = program()

    def one_walk():
        nodes = 0
        for node in walk(app):
            node.getRoleName()
            node.name
            node.getState()
            nodes += 1
        return nodes

    nodes = one_walk()  # the first meets every node for the first time
    print("   walking", flush=True)
    times = []
    failed = 0
    interval = 1 / most_per_second
    end = time.monotonic() + seconds
    due = time.monotonic()
    while (now := time.monotonic()) < end:
        if now < due:
            time.sleep(due - now)
            continue
        due = max(due + interval, now)
        try:
            nodes = one_walk()
        except Exception:
            failed += 1
            continue
        times.append(time.monotonic() - now)
    median = statistics.median(times) * 1000 if times else float("nan")
    print(f"   walked walks={len(times)} failed={failed} nodes={nodes} median_ms={median:.2f}")


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "tree":
        tree()
    elif command == "menu":
        menu(float(sys.argv[2]))
    elif command == "set-tempo":
        set_tempo(int(sys.argv[2]))
    elif command == "listen":
        listen(float(sys.argv[2]))
    elif command == "walk":
        walk_repeatedly(float(sys.argv[2]))
    sys.exit(1 if failures else 0)
