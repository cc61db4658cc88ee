#!/usr/bin/python3
"""Reads tavrel.exe back with pefile and checks what Windows sees of it: a 32-bit GUI program
for i386 that needs no DLL but Windows's own, carrying exactly its version block and its icon.

    check_executable.py PATH-TO-TAVREL.EXE FOLDER-OF-THE-ICON-IMAGES
"""

import os
import struct
import sys

import pefile

# What every Windows has; nothing of Qt, MinGW or a C++ runtime may be needed beside the file.
WINDOWS_DLLS = {
    "advapi32.dll", "comdlg32.dll", "dwmapi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll",
    "msvcrt.dll", "netapi32.dll", "ole32.dll", "oleaut32.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "userenv.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll",
    "wtsapi32.dll", "mpr.dll", "rpcrt4.dll", "setupapi.dll", "cfgmgr32.dll", "crypt32.dll",
    "d3d9.dll", "d3d11.dll", "dxgi.dll", "iphlpapi.dll", "winspool.drv", "comctl32.dll",
    "secur32.dll", "bcrypt.dll", "authz.dll",
}

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16
ENGLISH_US, NEUTRAL = 0x0409, 0

# Image number, width, height, colours, bits per pixel, bytes, file of the image.
ICON_IMAGES = [
    (30001, 32, 32, 2, 1, 304, "image-32x32-2.bin"),
    (30002, 32, 32, 16, 4, 744, "image-32x32-16.bin"),
    (30003, 16, 16, 16, 4, 296, "image-16x16-16.bin"),
]

VERSION_STRINGS = [
    ("CompanyName", "Norvane"),
    ("ProductName", "Tavrel"),
    ("FileVersion", "1.00.0004"),
    ("ProductVersion", "1.00.0004"),
    ("InternalName", "tavrel"),
    ("OriginalFilename", "tavrel.exe"),
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def resources(pe):
    """Every resource as (type, number, language, data)."""
    found = []
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name_entry in type_entry.directory.entries:
            for language_entry in name_entry.directory.entries:
                data = language_entry.data.struct
                found.append((type_entry.id, name_entry.id, language_entry.id,
                              pe.get_data(data.OffsetToData, data.Size)))
    return found


def check_kind(pe):
    check(pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"],
          f"machine {pe.FILE_HEADER.Machine:#x}, not i386")
    check(pe.OPTIONAL_HEADER.Magic == pefile.OPTIONAL_HEADER_MAGIC_PE,
          "not a PE32 (32-bit) optional header")
    check(pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
          f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, not a Windows GUI program")
    check(not pe.FILE_HEADER.Characteristics & 0x2000, "a DLL, not a program")


def check_imports(pe):
    imported = sorted(entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT)
    foreign = [dll for dll in imported if dll not in WINDOWS_DLLS]
    check(not foreign, f"imports DLLs that Windows does not have: {foreign}")
    print(f"imports: {', '.join(imported)}")


def check_version(pe, found):
    versions = [entry for entry in found if entry[0] == RT_VERSION]
    if not check([entry[:3] for entry in versions] == [(RT_VERSION, 1, ENGLISH_US)],
                 f"version block: {[entry[:3] for entry in versions]}"):
        return
    fixed = pe.VS_FIXEDFILEINFO[0]
    expected_fixed = {
        "Signature": 0xFEEF04BD, "StrucVersion": 0x00010000,
        "FileVersionMS": 0x00010000, "FileVersionLS": 0x00000004,
        "ProductVersionMS": 0x00010000, "ProductVersionLS": 0x00000004,
        "FileFlagsMask": 0, "FileFlags": 0, "FileOS": 4, "FileType": 1, "FileSubtype": 0,
        "FileDateMS": 0, "FileDateLS": 0,
    }
    for field, value in expected_fixed.items():
        check(getattr(fixed, field) == value,
              f"version block {field} {getattr(fixed, field):#x}, expected {value:#x}")

    blocks = [info.Key.decode() for info in pe.FileInfo[0]]
    check(blocks == ["VarFileInfo", "StringFileInfo"], f"version blocks in order {blocks}")
    for info in pe.FileInfo[0]:
        if info.Key == b"VarFileInfo":
            translations = [var.entry for var in info.Var]
            check(translations == [{b"Translation": "0x0409 0x04b0"}],
                  f"translations {translations}")
        if info.Key == b"StringFileInfo":
            tables = [(table.LangID.decode(), [(key.decode(), value.decode())
                                               for key, value in table.entries.items()])
                      for table in info.StringTable]
            check(tables == [("040904B0", VERSION_STRINGS)] or
                  tables == [("040904b0", VERSION_STRINGS)],
                  f"string tables {tables}")


def check_icon(found, images_folder):
    groups = [entry for entry in found if entry[0] == RT_GROUP_ICON]
    if not check([entry[:3] for entry in groups] == [(RT_GROUP_ICON, 1, NEUTRAL)],
                 f"icon groups: {[entry[:3] for entry in groups]}"):
        return
    group = groups[0][3]
    reserved, kind, count = struct.unpack_from("<HHH", group)
    check((reserved, kind, count) == (0, 1, len(ICON_IMAGES)),
          f"icon group header {reserved}, {kind}, {count}")
    images = {entry[1]: entry for entry in found if entry[0] == RT_ICON}
    check(sorted(images) == [image[0] for image in ICON_IMAGES],
          f"icon images numbered {sorted(images)}")
    for index, (number, width, height, colours, bits, size, file_name) in enumerate(ICON_IMAGES):
        if 6 + 14 * (index + 1) > len(group):
            check(False, "icon group too short")
            return
        entry = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
        check(entry == (width, height, colours, 0, 1, bits, size, number),
              f"icon group entry {index + 1}: {entry}")
        image = images.get(number)
        if not check(image is not None, f"no icon image {number}"):
            continue
        check(image[2] == NEUTRAL, f"icon image {number} in language {image[2]:#x}")
        data = image[3]
        check(len(data) == size, f"icon image {number} holds {len(data)} bytes, not {size}")
        header_size, header_width, header_height, planes, header_bits = struct.unpack_from(
            "<IiiHH", data)
        check((header_size, header_width, header_height, planes, header_bits)
              == (40, width, 2 * height, 1, bits),
              f"icon image {number} bitmap header {header_size}, {header_width}x"
              f"{header_height}, {planes} planes, {header_bits} bits")
        with open(os.path.join(images_folder, file_name), "rb") as source:
            check(data == source.read(), f"icon image {number} differs from {file_name}")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    pe = pefile.PE(sys.argv[1])
    check_kind(pe)
    check_imports(pe)
    found = resources(pe)
    check(len(found) == 5, f"{len(found)} resources, not five: "
          f"{[(kind, number, language) for kind, number, language, _ in found]}")
    check_version(pe, found)
    check_icon(found, sys.argv[2])
    size = os.path.getsize(sys.argv[1])
    print(f"{os.path.basename(sys.argv[1])}: {size / 2**20:.1f} MiB, "
          f"{len(found)} resources")
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
