#!/usr/bin/python3
"""Buses that misbehave, listening on a unix socket, for the start-up bus tests.

  bus_stand_in.py mute PATH              accepts every connection and never says a byte
  bus_stand_in.py slow PATH SOCKET       SOCKET's bus behind PATH: what the client sends goes
                                         through at once, what the bus sends back arrives
                                         100-300 ms late, in order (a loaded desktop at login)
  bus_stand_in.py stalling PATH SOCKET   SOCKET's bus behind PATH for the first connection;
                                         every later one is carried as far as the client's
                                         BEGIN line, after which nothing the bus says comes back
"""

import queue
import random
import socket
import sys
import threading
import time

BEGIN_LINE = b"\nBEGIN\r\n"


def close(*ends):
    for end in ends:
        try:
            end.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def carry(source, sink, watch=None):
    """Sends on what source says until it hangs up; watch(data) says whether to send it."""
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            if watch is None or watch(data):
                sink.sendall(data)
    except OSError:
        pass
    close(source, sink)


def carry_late(source, sink):
    """Each chunk leaves 100-300 ms after it came, and never before the one ahead of it."""
    waiting = queue.Queue()

    def deliver():
        while True:
            due, data = waiting.get()
            if data is None:
                break
            time.sleep(max(0.0, due - time.monotonic()))
            try:
                sink.sendall(data)
            except OSError:
                break
        close(source, sink)

    threading.Thread(target=deliver, daemon=True).start()
    due = 0.0
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            due = max(due, time.monotonic() + random.uniform(0.1, 0.3))
            waiting.put((due, data))
    except OSError:
        pass
    waiting.put((0.0, None))


def start(up, down):
    threading.Thread(target=up, daemon=True).start()
    threading.Thread(target=down, daemon=True).start()


def serve_slow(client, target, _):
    bus = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    bus.connect(target)
    start(lambda: carry(client, bus), lambda: carry_late(bus, client))


def serve_stalling(client, target, first):
    bus = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    bus.connect(target)
    if first:
        start(lambda: carry(client, bus), lambda: carry(bus, client))
        return
    begun = threading.Event()
    said = [b"\n"]

    def up(data):
        if not begun.is_set():
            said[0] = (said[0] + data)[-4096:]
            if BEGIN_LINE in said[0]:
                begun.set()
        return True

    # Once the client has begun, the bus's answers go nowhere.
    start(lambda: carry(client, bus, up),
          lambda: carry(bus, client, lambda _: not begun.is_set()))


def main():
    mode, path = sys.argv[1], sys.argv[2]
    target = sys.argv[3] if len(sys.argv) > 3 else None
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(64)
    held = []
    first = True
    while True:
        client = server.accept()[0]
        if mode == "mute":
            held.append(client)  # and never a byte back
        elif mode == "slow":
            serve_slow(client, target, first)
        elif mode == "stalling":
            serve_stalling(client, target, first)
        else:
            sys.exit(f"bus_stand_in.py: no such bus: {mode}")
        first = False


if __name__ == "__main__":
    main()
