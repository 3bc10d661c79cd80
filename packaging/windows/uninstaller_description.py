#!/usr/bin/python3
"""Gives the uninstaller a description and a file name of its own. NSIS writes the uninstaller from the
installer's own stub, version resource and all, so Windows would name Uninstall.exe after the
installer (in a UAC prompt, in Task Manager). makensis runs this on the uninstaller it made
(!uninstfinalize) before putting it into the installer: the description's value is rewritten in
place, in the room the installer's longer one takes, and the room left is padding; and the
check sum that the uninstaller verifies itself by is made again, once the old one is found right.
Usage: uninstaller_description.py UNINSTALLER NAME=VALUE... (a name of the version resource)"""

import struct
import sys
import zlib

# NSIS's first header: flags, then this signature, then the header's length and that of all the
# data from the header's start to the end, check sum included.
SIGNATURE = b"\xef\xbe\xad\xdeNullsoftInst"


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


def check_sum_place(data, path):
    """Where the check sum is, and the CRC-32 that it must hold: NSIS sums every byte after the
    first 512 up to it."""
    header = data.find(SIGNATURE) - 4
    if header < 512 or header % 512 != 0:
        sys.exit(f"uninstaller_description: {path}: no NSIS header")
    following = struct.unpack_from("<I", data, header + 24)[0]
    end = header + following - 4
    if end + 4 != len(data):
        sys.exit(f"uninstaller_description: {path}: the data does not end with its check sum")
    return end, zlib.crc32(data[512:end])


def main():
    path = sys.argv[1]
    with open(path, "rb") as file:
        data = bytearray(file.read())
    end, crc = check_sum_place(data, path)
    if struct.unpack_from("<I", data, end)[0] != crc:
        sys.exit(f"uninstaller_description: {path}: its check sum is not summed as expected")
    for pair in sys.argv[2:]:
        name, new_value = pair.split("=", 1)
        rewrite(data, path, name, new_value)
    struct.pack_into("<I", data, end, check_sum_place(data, path)[1])
    with open(path, "wb") as file:
        file.write(data)


main()
