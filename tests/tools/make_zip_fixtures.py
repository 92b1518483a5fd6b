#!/usr/bin/env python3
"""Writes the crafted archives of tests/data/zip: each shows one way an
archive can lose, hide or multiply entries. Run it from anywhere; it writes
next to the fixtures it describes. The archives are small and kept in the
tree, so the tests do not depend on this script."""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'zip')
TIME = 0x5A210000  # 2025-01-01 00:00:00


def local(name, crc, csize, usize, method=0, extra=b'', flags=0):
    return struct.pack('<IHHHIIIIHH', 0x04034B50, 20, flags, method, TIME, crc, csize, usize,
                       len(name), len(extra)) + name + extra


def central(name, crc, csize, usize, offset, method=0, extra=b'', flags=0):
    return struct.pack('<IHHHHIIIIHHHHHII', 0x02014B50, 0x031E, 20, flags, method, TIME, crc, csize,
                       usize, len(name), len(extra), 0, 0, 0, 0o100644 << 16, offset) + name + extra


def end(count, cd_size, cd_offset, total=None):
    total = count if total is None else total
    return struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, total, total, cd_size, cd_offset, 0)


def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def archive(entries, total=None, patch=None):
    """entries: (name, data as stored, crc, usize, method); patch edits the
    central records before the end record is written."""
    body, records = b'', []
    for name, data, crc, usize, method in entries:
        records.append(central(name, crc, len(data), usize, len(body), method))
        body += local(name, crc, len(data), usize, method) + data
    if patch:
        records = patch(records)
    cd = b''.join(records)
    return body + cd + end(len(records), len(cd), len(body), total)


def stored(name, text):
    return (name, text, zlib.crc32(text), len(text), 0)


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


def zip64_extras():
    # As JavaScript writers do under a classic end record: every size and
    # offset is the 64-bit marker, the values sit in zip64 extra fields.
    body, cd = b'', b''
    for i, text in enumerate([b'first entry\n', b'second entry\n', b'third entry\n']):
        name = b'file%d.txt' % (i + 1)
        crc = zlib.crc32(text)
        lx = struct.pack('<HHQQ', 1, 16, len(text), len(text))
        cx = struct.pack('<HHQQQ', 1, 24, len(text), len(text), len(body))
        cd += central(name, crc, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, extra=cx)
        body += local(name, crc, 0xFFFFFFFF, 0xFFFFFFFF, extra=lx) + text
    return body + cd + end(3, len(cd), len(body))


def duplicate_central():
    # One local header and a hundred central records pointing at it.
    text = b'one local header\n'
    name = b'same.txt'
    body = local(name, zlib.crc32(text), len(text), len(text)) + text
    cd = b''.join(central(name, zlib.crc32(text), len(text), len(text), 0) for _ in range(100))
    return body + cd + end(100, len(cd), len(body))


def overlapping(count=20):
    # Every entry's deflated data quote the next local header in a stored
    # block and then go on into the next entry's data, down to one kernel of
    # a megabyte of zeros: each entry is valid, and together they write
    # twenty megabytes from two kilobytes.
    kernel = deflate(b'\0' * (1 << 20))
    data, plain = kernel, b'\0' * (1 << 20)
    headers = []
    for i in reversed(range(count)):
        name = b'bomb%02d.bin' % i
        header = local(name, zlib.crc32(plain), len(data), len(plain), 8)
        headers.append((name, header, data, plain))
        if i:
            quoted = header
            data = b'\x00' + struct.pack('<HH', len(quoted), len(quoted) ^ 0xFFFF) + quoted + data
            plain = quoted + plain
    headers.reverse()
    body = headers[0][1] + headers[0][2]
    cd, offset = b'', 0
    for name, header, data, plain in headers:
        cd += central(name, zlib.crc32(plain), len(data), len(plain), offset, 8)
        offset += len(header) + 5
    return body + cd + end(count, len(cd), len(body))


def into_central():
    # The last entry states a compressed size that runs over the central
    # directory: its "data" would be the directory's own bytes.
    entries = [stored(b'a.txt', b'alpha\n'), stored(b'b.txt', b'bravo\n')]

    def grow(records):
        r = bytearray(records[1])
        struct.pack_into('<I', r, 20, 6 + 60)
        struct.pack_into('<I', r, 24, 6 + 60)
        return [records[0], bytes(r)]
    return archive(entries, patch=grow)


def inside_header():
    # The second entry's local header and data sit inside the first one's
    # local extra field: counted from the shortest header the entries are
    # apart, but the first one's data start only after the second's.
    a, b = b'alpha\n', b'bravo\n'
    hb = local(b'b.txt', zlib.crc32(b), len(b), len(b)) + b
    extra = b'\0\0\0\0' + hb
    body = local(b'a.txt', zlib.crc32(a), len(a), len(a), extra=extra) + a
    inner = 30 + len(b'a.txt') + 4
    cd = central(b'a.txt', zlib.crc32(a), len(a), len(a), 0) + central(b'b.txt', zlib.crc32(b), len(b), len(b), inner)
    return body + cd + end(2, len(cd), len(body))


def three():
    return [stored(b'one.txt', b'one\n'), stored(b'two.txt', b'two\n'), stored(b'three.txt', b'three\n')]


def cut_by_count():
    # The end record counts five records; three are there.
    return archive(three(), total=5)


def count_too_low():
    # The end record counts two records; three are there.
    return archive(three(), total=2)


def cut_by_signature():
    # The second record's signature is damaged.
    def damage(records):
        return [records[0], b'PK\x01\x09' + records[1][4:], records[2]]
    return archive(three(), patch=damage)


def cut_by_name():
    # The last record's name runs past the end of the file.
    def stretch(records):
        r = bytearray(records[2])
        struct.pack_into('<H', r, 28, 60000)
        return [records[0], records[1], bytes(r)]
    return archive(three(), patch=stretch)


def colons():
    return archive([stored(b'Dpkg::Compression.3perl.gz', b'perl\n'), stored(b'a:b.txt', b'a colon\n'),
                    stored(b'dir/x:y.txt', b'in a folder\n'), stored(b'C:/evil.txt', b'a drive\n'),
                    stored(b'c:dir/drive.txt', b'a drive, relative\n')])


if __name__ == '__main__':
    os.makedirs(HERE, exist_ok=True)
    write('zip64-extras.zip', zip64_extras())
    write('duplicate-central.zip', duplicate_central())
    write('overlap.zip', overlapping())
    write('overlap-central.zip', into_central())
    write('overlap-header.zip', inside_header())
    write('cut-count.zip', cut_by_count())
    write('count-low.zip', count_too_low())
    write('cut-signature.zip', cut_by_signature())
    write('cut-name.zip', cut_by_name())
    write('colons.zip', colons())
    write('empty.zip', b'')
