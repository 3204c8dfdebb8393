#!/usr/bin/python3
"""Writes data/Data/template.suit: the resources the suitcase export copies
into every suitcase it writes when the "UseSuitcaseTemplate" setting is on,
a resource file in its data fork (the form of a .dfont) holding the version
resources 'vers' 1 and 2 and the custom icon family -16455 ('ICN#', 'ics#',
'icl8'): a brown suitcase with a letter "A" on it.

And data/Data/template.lwfn: the icons every written printer font file
(LWFN) takes when the "UseLWFNTemplate" setting is on (the default): a
bundle ('BNDL' 128 of the signature 'RORA', its file reference 'FREF' 128 of
the type 'LWFN' and icon family 128), the signature resource, the version
resources and the same page icon as the custom icon -16455.

Usage: tools/make_suitcase_templates.py [DATA_DIR]
"""
import os
import struct
import sys

CUSTOM_ICON = -16455


def pstring(text):
    data = text.encode("mac_roman")
    return bytes([len(data)]) + data


def vers(major, minor, short, long):
    # Version in BCD, final release stage (0x80), no pre-release, country 0.
    return bytes([major, minor, 0x80, 0]) + struct.pack(">H", 0) + pstring(short) + pstring(long)


def suitcase_bits(size):
    """One bit per pixel: the suitcase (body and handle) and its mask."""
    icon = [[0] * size for _ in range(size)]
    mask = [[0] * size for _ in range(size)]
    s = size / 32.0
    body = (int(3 * s), int(10 * s), int(29 * s), int(28 * s))
    handle = (int(11 * s), int(5 * s), int(21 * s), int(10 * s))
    for y in range(size):
        for x in range(size):
            in_body = body[0] <= x < body[2] and body[1] <= y < body[3]
            in_handle = handle[0] <= x < handle[2] and handle[1] <= y < handle[3]
            edge_body = in_body and (x in (body[0], body[2] - 1) or y in (body[1], body[3] - 1))
            edge_handle = in_handle and (x in (handle[0], handle[2] - 1) or y == handle[1])
            mask[y][x] = 1 if in_body or (in_handle and (edge_handle or y >= handle[3] - 1)) else 0
            icon[y][x] = 1 if edge_body or edge_handle else 0
    return icon, mask


def page_bits(size):
    """One bit per pixel: a sheet with its top right corner folded, and
    three lines of text on it; and its mask."""
    icon = [[0] * size for _ in range(size)]
    mask = [[0] * size for _ in range(size)]
    s = size / 32.0
    left, top, right, bottom = int(6 * s), int(2 * s), int(26 * s), int(30 * s)
    fold = int(7 * s)
    for y in range(size):
        for x in range(size):
            inside = left <= x < right and top <= y < bottom and (x - (right - fold)) <= (y - top)
            mask[y][x] = 1 if inside else 0
            edge = inside and (x in (left, right - 1) or y in (top, bottom - 1) or
                               (x - (right - fold)) == (y - top) or
                               (x == right - fold and y < top + fold) or (y == top + fold and x >= right - fold))
            line = inside and x in range(left + int(4 * s), right - int(4 * s)) and \
                y in (int(14 * s), int(19 * s), int(24 * s)) and size >= 32
            icon[y][x] = 1 if edge or line else 0
    return icon, mask


def page_icl8():
    """32 by 32 in the system palette: a white sheet, black edges."""
    icon, mask = page_bits(32)
    out = bytearray()
    for y in range(32):
        for x in range(32):
            out.append(0xFF if icon[y][x] else 0x00)
    return bytes(out)


def bundle(signature, icon_id, fref_id):
    """'BNDL': the signature, its resource ID 0, then two types (ICN# and
    FREF), each with one pair of local ID 0 and resource ID."""
    out = signature.encode("ascii") + struct.pack(">hh", 0, 1)
    out += b"ICN#" + struct.pack(">hhh", 0, 0, icon_id)
    out += b"FREF" + struct.pack(">hhh", 0, 0, fref_id)
    return out


def pack_bits(rows):
    out = bytearray()
    for row in rows:
        for i in range(0, len(row), 8):
            byte = 0
            for b in row[i:i + 8]:
                byte = (byte << 1) | b
            out.append(byte)
    return bytes(out)


def icl8():
    """32 by 32 in the system palette: brown body, black edges."""
    icon, mask = suitcase_bits(32)
    out = bytearray()
    for y in range(32):
        for x in range(32):
            if icon[y][x]:
                out.append(0xFF)  # black
            elif mask[y][x]:
                out.append(0x59)  # a brown of the 8-bit palette
            else:
                out.append(0x00)  # white
    return bytes(out)


def resource_file(resources):
    """resources: {type: [(id, data)]} as a resource file in a data fork."""
    data = bytearray()
    refs = {}
    for rtype, items in resources.items():
        refs[rtype] = []
        for rid, body in items:
            refs[rtype].append((rid, len(data)))
            data += struct.pack(">I", len(body)) + body
    types = list(resources)
    type_list = bytearray(struct.pack(">h", len(types) - 1))
    ref_lists = bytearray()
    ref_base = 2 + 8 * len(types)
    for rtype in types:
        type_list += rtype.encode("ascii") + struct.pack(">hH", len(refs[rtype]) - 1, ref_base + len(ref_lists))
        for rid, offset in refs[rtype]:
            ref_lists += struct.pack(">hHB", rid, 0xFFFF, 0) + offset.to_bytes(3, "big") + b"\0\0\0\0"
    map_body = type_list + ref_lists
    data_offset = 256
    map_offset = data_offset + len(data)
    map_length = 28 + len(map_body)
    header = struct.pack(">IIII", data_offset, map_offset, len(data), map_length)
    name_offset = 28 + len(map_body)
    res_map = header + b"\0" * 4 + b"\0\0" + b"\0\0" + struct.pack(">HH", 28, name_offset) + map_body
    return header + b"\0" * 240 + bytes(data) + res_map


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    icon32, mask32 = suitcase_bits(32)
    icon16, mask16 = suitcase_bits(16)
    resources = {
        "vers": [(1, vers(1, 0x00, "1.0", "1.0, Veltrax font suitcase")),
                 (2, vers(1, 0x00, "1.0", "Fonts"))],
        "ICN#": [(CUSTOM_ICON, pack_bits(icon32) + pack_bits(mask32))],
        "ics#": [(CUSTOM_ICON, pack_bits(icon16) + pack_bits(mask16))],
        "icl8": [(CUSTOM_ICON, icl8())],
    }
    with open(os.path.join(data, "Data", "template.suit"), "wb") as f:
        f.write(resource_file(resources))

    page32, pagemask32 = page_bits(32)
    page16, pagemask16 = page_bits(16)
    page_icn = pack_bits(page32) + pack_bits(pagemask32)
    page_ics = pack_bits(page16) + pack_bits(pagemask16)
    lwfn = {
        "BNDL": [(128, bundle("RORA", 128, 128))],
        "FREF": [(128, b"LWFN" + struct.pack(">h", 0) + pstring(""))],
        "RORA": [(0, pstring("Veltrax printer font"))],
        "vers": [(1, vers(1, 0x00, "1.0", "1.0, Veltrax printer font")),
                 (2, vers(1, 0x00, "1.0", "PostScript Type 1"))],
        "ICN#": [(128, page_icn), (CUSTOM_ICON, page_icn)],
        "ics#": [(128, page_ics), (CUSTOM_ICON, page_ics)],
        "icl8": [(128, page_icl8()), (CUSTOM_ICON, page_icl8())],
    }
    with open(os.path.join(data, "Data", "template.lwfn"), "wb") as f:
        f.write(resource_file(lwfn))


if __name__ == "__main__":
    main()
