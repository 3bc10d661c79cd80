#!/usr/bin/python3
"""Gives the uninstaller a description and a file name of its own. NSIS writes the uninstaller from the
installer's own stub, version resource and all, so Windows would name Uninstall.exe after the
installer (in a UAC prompt, in Task Manager). makensis runs this on the uninstaller it made
(!uninstfinalize) before putting it into the installer: the description's value is rewritten in
place, in the room the installer's longer one takes, and the room left is padding.
Usage: uninstaller_description.py UNINSTALLER NAME=VALUE... (a name of the version resource)"""

import struct
import sys


def rewrite(data, path, name, new_value):
    """Sets the value of the version resource's string `name` in `data` to `new_value`."""
    key = (name + "\0").encode("utf-16-le")
    at = data.find(key)
    if at < 0 or data.find(key, at + 1) >= 0:
        sys.exit(f"uninstaller_description: {path}: not one {name}")
    # A String of VS_VERSIONINFO: its length in bytes, its value's in characters with the NUL,
    # its type, the key, padding to four bytes from its start, then the value to its end.
    start = at - 6
    length = struct.unpack_from("<H", data, start)[0]
    value = at + len(key)
    value += (start - value) % 4
    room = (start + length - value) // 2
    text = (new_value + "\0").encode("utf-16-le")
    if len(text) // 2 > room:
        sys.exit(f"uninstaller_description: {path}: no room for {new_value!r}")
    data[value:start + length] = text.ljust(room * 2, b"\0")
    struct.pack_into("<H", data, start + 2, len(text) // 2)


def main():
    path = sys.argv[1]
    with open(path, "rb") as file:
        data = bytearray(file.read())
    for pair in sys.argv[2:]:
        name, new_value = pair.split("=", 1)
        rewrite(data, path, name, new_value)
    with open(path, "wb") as file:
        file.write(data)


main()
