#!/usr/bin/env python3
"""Writes books.mdb, a tiny Access (Jet 4) database, from the file layout
that mdbtools documents (its HACKING notes: pages, table definitions, rows,
usage maps). No tool in Debian writes .mdb files; this one writes just
enough for a reader: the system catalog and two tables without indexes,
each on one data page.

    python3 make_books_mdb.py books.mdb

Checked with mdb-tables, mdb-schema and mdb-export (mdbtools).
"""
import datetime
import struct
import sys

PAGE = 4096

# Column types of the file format.
BOOL, BYTE, INT, LONG, DOUBLE, DATETIME, TEXT, OLE = 0x01, 0x02, 0x03, 0x04, 0x07, 0x08, 0x0A, 0x0B
FIXED_SIZE = {BOOL: 1, BYTE: 1, INT: 2, LONG: 4, DOUBLE: 8, DATETIME: 8}


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for b in data:
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out.append(b ^ s[(s[i] + s[j]) & 0xFF])
    return bytes(out)


def header_page():
    p = bytearray(PAGE)
    p[0:4] = b"\x00\x01\x00\x00"
    p[4:20] = b"Standard Jet DB\x00"
    p[0x14] = 1  # Jet 4
    # The part from 0x18 is masked with RC4 under a fixed key; in it the
    # code page, a database key of 0 (pages not encrypted) and the sort order.
    plain = bytearray(128)
    struct.pack_into("<H", plain, 0x3C - 0x18, 1252)
    struct.pack_into("<I", plain, 0x3E - 0x18, 0)
    struct.pack_into("<I", plain, 0x6E - 0x18, 0x409)
    p[0x18:0x18 + 128] = rc4(struct.pack("<I", 0x6B39DAC7), bytes(plain))
    return p


def data_page(tdef_page, rows):
    """A data page: the header, the row offsets, the rows from the end down."""
    p = bytearray(PAGE)
    p[0] = 0x01
    p[1] = 0x01
    struct.pack_into("<I", p, 4, tdef_page)
    struct.pack_into("<H", p, 12, len(rows))
    end = PAGE
    for i, r in enumerate(rows):
        start = end - len(r)
        p[start:end] = r
        struct.pack_into("<H", p, 14 + 2 * i, start)
        end = start
    struct.pack_into("<H", p, 2, end - (14 + 2 * len(rows)))
    return p


def ucs2(text):
    return text.encode("utf-16-le")


class Column:
    def __init__(self, name, kind, length=None, nullable=True):
        self.name, self.kind, self.nullable = name, kind, nullable
        self.fixed = kind in FIXED_SIZE
        self.length = FIXED_SIZE[kind] if self.fixed else (length if length is not None else 0)


def layout(columns):
    """Offsets of the fixed columns in the fixed area, slots of the variable ones."""
    fixed_off, var_slot = {}, {}
    off = 0
    for i, c in enumerate(columns):
        if c.fixed:
            fixed_off[i] = off
            off += c.length
        else:
            var_slot[i] = len(var_slot)
    return fixed_off, var_slot, off


def tdef_page(columns, num_rows, used_map_ptr, free_map_ptr, system):
    fixed_off, var_slot, _ = layout(columns)
    b = bytearray()
    b += bytes([0x02, 0x01]) + b"\x00\x00" + struct.pack("<I", 0)
    block = bytearray(55)
    struct.pack_into("<I", block, 4, 0)
    struct.pack_into("<I", block, 8, num_rows)
    block[16] = 0x01
    block[32] = 0x53 if system else 0x4E
    struct.pack_into("<HHH", block, 33, len(columns), len(var_slot), len(columns))
    struct.pack_into("<II", block, 39, 0, 0)  # no indexes
    struct.pack_into("<II", block, 47, used_map_ptr, free_map_ptr)
    b += block
    for i, c in enumerate(columns):
        e = bytearray(25)
        e[0] = c.kind
        struct.pack_into("<H", e, 5, i)
        struct.pack_into("<H", e, 7, var_slot.get(i, 0))
        struct.pack_into("<H", e, 9, i)
        if c.kind == TEXT:
            struct.pack_into("<H", e, 11, 0x409)
        e[15] = (0x01 if c.fixed else 0) | (0x02 if c.nullable else 0)
        struct.pack_into("<H", e, 21, fixed_off.get(i, 0))
        struct.pack_into("<H", e, 23, c.length)
        b += e
    for c in columns:
        n = ucs2(c.name)
        b += struct.pack("<H", len(n)) + n
    b += b"\xff\xff"
    struct.pack_into("<I", b, 8, len(b) - 8)
    p = bytearray(PAGE)
    p[:len(b)] = b
    struct.pack_into("<H", p, 2, PAGE - len(b) - 8)
    return p


def encode(c, v):
    if c.kind == BYTE:
        return struct.pack("<B", v)
    if c.kind == INT:
        return struct.pack("<h", v)
    if c.kind == LONG:
        return struct.pack("<I", v & 0xFFFFFFFF)
    if c.kind == DOUBLE:
        return struct.pack("<d", v)
    if c.kind == DATETIME:
        delta = v - datetime.datetime(1899, 12, 30)
        return struct.pack("<d", delta.days + delta.seconds / 86400.0)
    if c.kind == TEXT:
        return ucs2(v)
    if c.kind == OLE:
        return bytes(v)
    raise ValueError(c.kind)


def row_bytes(columns, values):
    """One row: column count, fixed area, variable data, end of data, the
    variable offsets last to first, their count, the null mask (1 = a value;
    a boolean's value is its bit)."""
    fixed_off, var_slot, fixed_len = layout(columns)
    n = len(columns)
    fixed = bytearray(fixed_len)
    mask = bytearray((n + 7) // 8)
    var_values = [b""] * len(var_slot)
    for i, (c, v) in enumerate(zip(columns, values)):
        present = v is not None
        if c.kind == BOOL:
            present = bool(v)
        elif present:
            data = encode(c, v)
            if c.fixed:
                fixed[fixed_off[i]:fixed_off[i] + len(data)] = data
            else:
                var_values[var_slot[i]] = data
        if present:
            mask[i // 8] |= 1 << (i % 8)
    r = bytearray(struct.pack("<H", n)) + fixed
    offsets = []
    for data in var_values:
        offsets.append(len(r))
        r += data
    eod = len(r)
    if var_slot:
        r += struct.pack("<H", eod)
        for off in reversed(offsets):
            r += struct.pack("<H", off)
        r += struct.pack("<H", len(var_slot))
    r += mask
    return bytes(r)


def usage_map(pages):
    m = bytearray(64)
    m[0] = 0
    struct.pack_into("<I", m, 1, 0)
    for pg in pages:
        m[5 + pg // 8] |= 1 << (pg % 8)
    return bytes(m)


CATALOG = [Column("Id", LONG, nullable=False), Column("ParentId", LONG), Column("Name", TEXT, 256),
           Column("Type", INT), Column("Flags", LONG), Column("LvProp", OLE)]

BOOKS = [Column("Id", LONG, nullable=False), Column("Title", TEXT, 200), Column("Pages", INT),
         Column("Price", DOUBLE), Column("InStock", BOOL, nullable=False), Column("Published", DATETIME),
         Column("Note", TEXT, 100)]
BOOK_ROWS = [
    [1, "De avonden", 320, 19.95, True, datetime.datetime(1947, 1, 1), "roman"],
    [2, "Ærø: café über Straße €", 128, 7.5, False, datetime.datetime(2003, 6, 15, 14, 30, 0), None],
    [3, "Zero", None, -0.25, True, datetime.datetime(1899, 12, 30), ""],
    [4, "Ĳsland – 東京", 1, 1e6, False, None, "x"],
]

AUTHORS = [Column("Code", BYTE), Column("Name", TEXT, 100), Column("Born", DATETIME)]
AUTHOR_ROWS = [
    [7, "Gerard Reve", datetime.datetime(1923, 12, 14)],
    [255, "Anoniem", None],
]


def build():
    # Pages: 0 header, 1 the tables' usage maps, then for each table its
    # definition followed by its one data page.
    tables = [("MSysObjects", CATALOG, 2, 0x80000002), ("Books", BOOKS, 4, 0), ("Authors", AUTHORS, 6, 0)]
    catalog_rows = [[pg, 0x0F000000 + 1, name, 1, flags, None] for name, _, pg, flags in tables]
    contents = {"MSysObjects": catalog_rows, "Books": BOOK_ROWS, "Authors": AUTHOR_ROWS}
    maps = []
    pages = [header_page(), None]
    for i, (name, cols, pg, flags) in enumerate(tables):
        maps.append(usage_map([pg + 1]))
        maps.append(usage_map([]))
        used_ptr = (1 << 8) | (2 * i)
        free_ptr = (1 << 8) | (2 * i + 1)
        rows = [row_bytes(cols, r) for r in contents[name]]
        pages.append(tdef_page(cols, len(rows), used_ptr, free_ptr, flags != 0))
        pages.append(data_page(pg, rows))
    pages[1] = data_page(0, maps)
    return b"".join(bytes(p) for p in pages)


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "books.mdb", "wb") as f:
        f.write(build())
