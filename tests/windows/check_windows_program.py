#!/usr/bin/python3
# Reads Velmora.exe back and checks what the Windows program must carry: a 32-bit GUI image,
# stripped, its imports (InitCommonControls by ordinal 17, no DLL beyond the system's), and exactly its
# resources: the three heart icons, the manifest and the version block, all in Dutch (Belgium).
# Usage: check_windows_program.py Velmora.exe VERSION   (exit status 1 and a list of faults on
# failure); VERSION is the release's, as in the file VERSION ("2.0.0.0").
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

DUTCH_BELGIUM = 0x0813
if len(sys.argv) != 3:
    sys.exit("usage: check_windows_program.py Velmora.exe VERSION")
VERSION = sys.argv[2]
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
SYSTEM_DLLS = {"KERNEL32.DLL", "MSVCRT.DLL", "USER32.DLL", "COMCTL32.DLL", "OLE32.DLL", "SHELL32.DLL"}
# group number -> (RT_ICON number, side, bytes of the BITMAPINFOHEADER's image, whole image).
# The group numbers are resources/resource_ids.h's, held here on their own: the exe must keep
# the numbers it has always shipped with, whatever the header says.
ICONS = {110: (1, 48, 7296, 7336), 111: (2, 16, 832, 872), 114: (3, 32, 3200, 3240)}

faults = []


def expect(condition, message):
    if not condition:
        faults.append(message)


# ---- headers and imports ----------------------------------------------------------------------

def check_headers(pe):
    expect(pe.FILE_HEADER.Machine == 0x14C, "machine is not i386")
    expect(pe.OPTIONAL_HEADER.Magic == 0x10B, "not a PE32 image")
    expect(pe.OPTIONAL_HEADER.Subsystem == 2, "subsystem is not Windows GUI")
    expect(pe.verify_checksum(), "image checksum does not match the file")
    # Shipped stripped: no symbol table and no debug sections.
    expect(pe.FILE_HEADER.PointerToSymbolTable == 0 and pe.FILE_HEADER.NumberOfSymbols == 0,
           "the image carries a symbol table")
    debug = [s.Name.rstrip(b"\0").decode() for s in pe.sections if s.Name.startswith(b"/")
             or s.Name.startswith(b".debug")]
    expect(not debug, f"the image carries debug sections {debug}")


def check_imports(pe):
    imports = {entry.dll.decode().upper(): entry.imports for entry in pe.DIRECTORY_ENTRY_IMPORT}
    expect(set(imports) <= SYSTEM_DLLS, f"imports DLLs beyond the system's: {set(imports) - SYSTEM_DLLS}")
    names = {dll: {i.name.decode() for i in entries if i.name} for dll, entries in imports.items()}
    comctl32 = imports.get("COMCTL32.DLL", [])
    expect([(i.import_by_ordinal, i.ordinal) for i in comctl32] == [(True, 17)],
           "COMCTL32 is not imported as exactly InitCommonControls by ordinal 17")
    expect("CoInitialize" in names.get("OLE32.DLL", ()), "CoInitialize is not imported from OLE32")
    expect("Shell_NotifyIconA" in names.get("SHELL32.DLL", ()),
           "Shell_NotifyIconA is not imported from SHELL32")
    expect(bool(names.get("USER32.DLL")), "nothing is imported from USER32")


# ---- resource table ---------------------------------------------------------------------------

def resources_of(pe):
    table = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in kind.directory.entries:
            for language in name.directory.entries:
                data = language.data.struct
                table[(kind.id, name.id, language.id)] = pe.get_data(data.OffsetToData, data.Size)
    return table


def check_table(table):
    wanted = [(RT_ICON, 1), (RT_ICON, 2), (RT_ICON, 3), (RT_GROUP_ICON, 110), (RT_GROUP_ICON, 111),
              (RT_GROUP_ICON, 114), (RT_VERSION, 1), (RT_MANIFEST, 1)]
    expect(sorted(table) == [key + (DUTCH_BELGIUM,) for key in wanted],
           f"resource table is {sorted(table)}")


def check_icons(table):
    for group_number, (image_number, side, image_size, whole_size) in ICONS.items():
        group = table.get((RT_GROUP_ICON, group_number, DUTCH_BELGIUM), b"")
        expect(group == struct.pack("<HHHBBBBHHIH", 0, 1, 1, side, side, 0, 0, 1, 24, whole_size,
                                    image_number), f"group {group_number} is {group.hex()}")
        image = table.get((RT_ICON, image_number, DUTCH_BELGIUM), b"")
        expect(len(image) == whole_size, f"icon {image_number} has {len(image)} bytes")
        if len(image) != whole_size:
            continue
        header = struct.unpack_from("<IiiHHIIiiII", image)
        expect(header == (40, side, 2 * side, 1, 24, 0, image_size, 0, 0, 0, 0),
               f"icon {image_number} header is {header}")
        check_mask(image, image_number, side)


def check_mask(image, image_number, side):
    colour_stride, mask_stride = (side * 3 + 3) & ~3, ((side + 31) // 32) * 4
    mask = image[40 + colour_stride * side:]

    def transparent(column, row_from_top):
        row = side - 1 - row_from_top
        return bool(mask[row * mask_stride + column // 8] & (0x80 >> (column % 8)))

    for column, row, see_through in [(0, 0, True), (side - 1, side - 1, True), (side // 2, 0, True),
                                     (side // 2, side // 2, False), (side // 4, side // 3, False)]:
        expect(transparent(column, row) == see_through,
               f"icon {image_number}: pixel ({column}, {row}) should be "
               + ("transparent" if see_through else "opaque"))


# ---- manifest ---------------------------------------------------------------------------------

def check_manifest(table):
    text = table.get((RT_MANIFEST, 1, DUTCH_BELGIUM), b"")
    expect(text.startswith(b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'),
           "manifest does not open with the UTF-8, standalone XML declaration")
    expect(text.count(b"\n") > 1 and text.count(b"\n") == text.count(b"\r\n") == text.count(b"\r"),
           "manifest lines do not all end with CR LF")
    namespace = "{urn:schemas-microsoft-com:asm.v1}"
    elements = [(element.tag.replace(namespace, ""), element.attrib, (element.text or "").strip())
                for element in ElementTree.fromstring(text.decode("utf-8")).iter()]
    wanted = [
        ("assembly", {"manifestVersion": "1.0"}, ""),
        ("assemblyIdentity", {"version": VERSION, "processorArchitecture": "x86",
                              "name": "Velmora.exe", "type": "win32"}, ""),
        ("description", {}, "Quillbrook Development"),
        ("dependency", {}, ""),
        ("dependentAssembly", {}, ""),
        ("assemblyIdentity", {"type": "win32", "name": "Microsoft.Windows.Common-Controls",
                              "version": "6.0.0.0", "processorArchitecture": "X86",
                              "publicKeyToken": "6595b64144ccf1df", "language": "*"}, ""),
    ]
    expect(elements == wanted, f"manifest elements are {elements}")
    expect(b'<assembly xmlns="urn:schemas-microsoft-com:asm.v1"' in text,
           "manifest root does not declare the asm.v1 namespace")


# ---- version block ----------------------------------------------------------------------------

def read_block(data, offset=0):
    """One block as (key, wValueLength, wType, value bytes, children); lengths checked."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    position = key_end + 2
    value_size = value_length * 2 if kind == 1 else value_length
    value = b""
    if value_size:
        position = (position + 3) & ~3
        value = data[position:position + value_size]
        position += value_size
    if position > end or end > len(data):
        raise ValueError(f"block {key!r} overruns its length")
    position = (position + 3) & ~3
    children = []
    while position < end:
        child = read_block(data, position)
        children.append(child[0])
        position = (position + child[1] + 3) & ~3
    return (key, value_length, kind, value, children), length


def text(value):
    return value.decode("utf-16-le")


def check_version(table):
    data = table.get((RT_VERSION, 1, DUTCH_BELGIUM), b"")
    try:
        (key, value_length, _, fixed, children), length = read_block(data)
    except (ValueError, struct.error) as error:
        faults.append(f"version block unreadable: {error}")
        return
    expect(length == len(data), "version block length differs from the resource size")
    expect(key == "VS_VERSION_INFO" and value_length == 52, "root block is not VS_VERSION_INFO")
    numbers = [int(part) for part in VERSION.split(".")]
    most, least = numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3]
    expect(struct.unpack("<13I", fixed) == (0xFEEF04BD, 0x00010000, most, least, most, least,
                                            0x3F, 0, 0x00040004, 1, 0, 0, 0),
           f"fixed part is {[hex(v) for v in struct.unpack('<13I', fixed)]}")
    expect([child[0] for child in children] == ["StringFileInfo", "VarFileInfo"],
           "version block does not hold StringFileInfo then VarFileInfo")
    if len(children) != 2:
        return
    tables = children[0][4]
    expect([t[0] for t in tables] == ["081304b0"], "there is not exactly the 081304b0 string table")
    strings = [(s[0], s[1], s[2], text(s[3])) for s in tables[0][4]] if tables else []
    copyright = next((s[3].rstrip("\0") for s in strings if s[0] == "LegalCopyright"), "")
    wanted_values = [("Comments", ""), ("CompanyName", "Quillbrook Development"),
                     ("FileDescription", "Velmora"), ("FileVersion", VERSION.replace(".", ", ")),
                     ("InternalName", "Velmora"), ("LegalCopyright", copyright),
                     ("LegalTrademarks", ""), ("OriginalFilename", "Velmora.exe"),
                     ("PrivateBuild", ""), ("ProductName", "Quillbrook Development Velmora"),
                     ("ProductVersion", VERSION.replace(".", ", ")), ("SpecialBuild", "")]
    # A present value is NUL-terminated and counted with its NUL; an empty one has length 0.
    wanted = [(key, len(value) + 1 if value else 0, 1, value + "\0" if value else "")
              for key, value in wanted_values]
    expect(strings == wanted, f"string table is {strings}")
    expect("MIT licence" in copyright, f"the legal notice names no licence: {copyright!r}")
    variables = children[1][4]
    expect([(v[0], v[1], v[2], v[3]) for v in variables] == [("Translation", 4, 0, b"\x13\x08\xb0\x04")],
           f"translation is {variables}")


def main():
    pe = pefile.PE(sys.argv[1])
    check_headers(pe)
    check_imports(pe)
    table = resources_of(pe)
    check_table(table)
    check_icons(table)
    check_manifest(table)
    check_version(table)
    for fault in faults:
        print(f"{sys.argv[1]}: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
