#!/usr/bin/env python3
"""Splits the X screen into RandR monitors and holds them until the X server goes.

Usage: randr_monitors.py NAME:WxH+X+Y[:primary][:output] ...

The X server drops a client's monitors when that client leaves, so this stays connected, and
ends when the connection does. The screen's one output is given to the monitor marked
"output": a monitor that holds none leaves the output's own monitor (the whole screen) listed
beside the others. Prints "ready" once the server has them.
"""
import ctypes
import ctypes.util
import re
import sys


class Monitor(ctypes.Structure):
    _fields_ = [("name", ctypes.c_ulong), ("primary", ctypes.c_int), ("automatic", ctypes.c_int),
                ("noutput", ctypes.c_int), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int), ("mwidth", ctypes.c_int),
                ("mheight", ctypes.c_int), ("outputs", ctypes.POINTER(ctypes.c_ulong))]


class Resources(ctypes.Structure):
    _fields_ = [("timestamp", ctypes.c_ulong), ("config_timestamp", ctypes.c_ulong),
                ("ncrtc", ctypes.c_int), ("crtcs", ctypes.POINTER(ctypes.c_ulong)),
                ("noutput", ctypes.c_int), ("outputs", ctypes.POINTER(ctypes.c_ulong))]


def library(name):
    path = ctypes.util.find_library(name)
    if path is None:
        sys.exit(f"randr_monitors: the {name} library is missing")
    return ctypes.CDLL(path)


def main():
    specs = []
    for arg in sys.argv[1:]:
        match = re.fullmatch(r"(\w+):(\d+)x(\d+)\+(-?\d+)\+(-?\d+)((?::primary|:output)*)", arg)
        if match is None:
            sys.exit(f"randr_monitors: cannot read the monitor '{arg}'")
        specs.append(match)
    if not specs:
        sys.exit(__doc__.split("\n\n")[1])

    xlib = library("X11")
    xrandr = library("Xrandr")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    xrandr.XRRGetScreenResourcesCurrent.restype = ctypes.POINTER(Resources)
    xrandr.XRRGetScreenResourcesCurrent.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xrandr.XRRSetMonitor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Monitor)]

    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("randr_monitors: cannot connect to the X display")
    root = xlib.XDefaultRootWindow(display)
    resources = xrandr.XRRGetScreenResourcesCurrent(display, root)
    if not resources or resources.contents.noutput < 1:
        sys.exit("randr_monitors: the screen has no RandR output")
    output = (ctypes.c_ulong * 1)(resources.contents.outputs[0])

    for match in specs:
        name, width, height, x, y, flags = match.groups()
        width, height = int(width), int(height)
        monitor = Monitor(xlib.XInternAtom(display, name.encode(), 0), ":primary" in flags, 0, 0,
                          int(x), int(y), width, height,
                          round(width * 25.4 / 96), round(height * 25.4 / 96), None)
        if ":output" in flags:
            monitor.noutput = 1
            monitor.outputs = ctypes.cast(output, ctypes.POINTER(ctypes.c_ulong))
        xrandr.XRRSetMonitor(display, root, ctypes.byref(monitor))
    xlib.XSync(display, 0)
    print("ready", flush=True)
    event = ctypes.create_string_buffer(192)
    while True:  # Xlib ends the process when the connection goes
        xlib.XNextEvent(display, event)


if __name__ == "__main__":
    main()
