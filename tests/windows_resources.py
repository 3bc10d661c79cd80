#!/usr/bin/python3
"""Checks what a Windows user's Explorer reads from the built program: its version, description,
copyright, icon and manifest; and that it is stripped and carries no build time stamp. With
--installer, what it reads from the installer: its product, version and description; with
--uninstaller, the same of the uninstaller, which must not be named as the installer.
Usage: windows_resources.py [--installer|--uninstaller] EXE VERSION (needs python3-pefile)"""

import os
import struct
import sys

try:
    import pefile
except ImportError:
    sys.exit("windows_resources: python3-pefile is not installed")

RT_GROUP_ICON = 14
RT_MANIFEST = 24
SUPPORTED_OS = [
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def resource(pe, kind):
    """The data of the first resource of `kind`, or None."""
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == kind:
            data = entry.directory.entries[0].directory.entries[0].data.struct
            return pe.get_data(data.OffsetToData, data.Size)
    return None


def version_strings(pe):
    """The strings of the version resource, by name."""
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for block in info:
            for table in getattr(block, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return strings


def check_version(pe, strings, version):
    check(strings.get("ProductName") == "Tarvelimo", f"product name: {strings.get('ProductName')}")
    check(strings.get("FileVersion") == version, f"file version: {strings.get('FileVersion')}")
    check(strings.get("ProductVersion") == version, "product version")
    check(bool(strings.get("FileDescription")), "no description")
    check("MIT" in strings.get("LegalCopyright", ""), "the copyright names no licence")
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = [int(part) for part in version.split(".")]
    check([fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF, fixed.FileVersionLS >> 16]
          == numbers, "the numeric file version")


def report(path, what):
    for failure in failures:
        print(f"windows_resources: {path}: {failure}", file=sys.stderr)
    if failures:
        sys.exit(1)
    print(f"windows_resources: {path}: {what}")


def main():
    if sys.argv[1] == "--installer":
        path, version = sys.argv[2], sys.argv[3]
        pe = pefile.PE(path)
        strings = version_strings(pe)
        check_version(pe, strings, version)
        report(path, f"version {version}, {strings.get('FileDescription')}")
        return
    if sys.argv[1] == "--uninstaller":
        path, version = sys.argv[2], sys.argv[3]
        pe = pefile.PE(path)
        strings = version_strings(pe)
        check_version(pe, strings, version)
        description = strings.get("FileDescription")
        check(description == "Hapus instalan Tarvelimo", f"description: {description}")
        name = strings.get("OriginalFilename")
        check(name == "Uninstall.exe", f"original file name: {name}")
        report(path, f"version {version}, {description}, {name}")
        return
    path, version = sys.argv[1], sys.argv[2]
    pe = pefile.PE(path)

    size = os.path.getsize(path)
    check(size < 1.5 * 1024 * 1024, f"the program is {size} bytes, not under 1.5 MB")
    check(pe.FILE_HEADER.TimeDateStamp == 0, "the program carries a build time stamp")
    check(pe.FILE_HEADER.NumberOfSymbols == 0, "the program has a symbol table")
    sections = [s.Name.rstrip(b"\0").decode() for s in pe.sections]
    check(not any(name.startswith(".debug") for name in sections), "debug sections are left")

    check_version(pe, version_strings(pe), version)

    manifest = resource(pe, RT_MANIFEST)
    check(manifest is not None, "no manifest")
    if manifest is not None:
        text = manifest.decode()
        check('level="asInvoker"' in text, "the manifest does not ask for asInvoker")
        for os_id in SUPPORTED_OS:
            check(os_id in text, f"the manifest leaves out {os_id}")

    group = resource(pe, RT_GROUP_ICON)
    check(group is not None, "no icon")
    if group is not None:
        count = struct.unpack("<HHH", group[:6])[2]
        sizes = sorted(group[6 + 14 * i] or 256 for i in range(count))
        check(sizes == [16, 24, 32, 48, 256], f"icon sizes {sizes}")

    report(path, f"version {version}, icon, manifest, {size} bytes, stripped")


main()
