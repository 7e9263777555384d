#!/usr/bin/env python3
"""Reads `openssl rsa -noout -text` on stdin and writes NAME.packed (full form), NAME.public.packed
(public form) and both again with the wrapping flag (NAME.wrapping.packed,
NAME.wrapping.public.packed) in the packed key layout: an 8-byte header (u16 little endian:
header size 8, body length, flags bit0 wrapping / bit1 secret, key type 1), then the RSA body
(u16: 8, nLen, eLen, dLen) and n, e, d unsigned big endian in minimal length."""
import re
import struct
import sys


def read_numbers(text):
    numbers = {}
    current = None
    for line in text.splitlines():
        match = re.match(r'^(\w+):\s*(\d+)?', line)
        if match:
            current = match.group(1)
            if match.group(2) is not None:  # "publicExponent: 17 (0x11)"
                numbers[current] = int(match.group(2))
                current = None
            else:
                numbers[current] = ''
        elif current is not None and line.startswith(' '):
            numbers[current] += line.strip().replace(':', '')
    return {k: (int(v, 16) if isinstance(v, str) else v) for k, v in numbers.items()}


def minimal(value):
    return value.to_bytes(max(1, (value.bit_length() + 7) // 8), 'big')


def pack(n, e, d, wrapping=False):
    parts = [minimal(n), minimal(e), minimal(d) if d is not None else b'']
    body = struct.pack('<4H', 8, *(len(p) for p in parts)) + b''.join(parts)
    flags = (0x2 if d is not None else 0x0) | (0x1 if wrapping else 0x0)
    return struct.pack('<4H', 8, len(body), flags, 1) + body


def main():
    name = sys.argv[1]
    numbers = read_numbers(sys.stdin.read())
    n, e, d = numbers['modulus'], numbers['publicExponent'], numbers['privateExponent']
    for prefix, wrapping in ((name, False), (name + '.wrapping', True)):
        with open(prefix + '.packed', 'wb') as out:
            out.write(pack(n, e, d, wrapping))
        with open(prefix + '.public.packed', 'wb') as out:
            out.write(pack(n, e, None, wrapping))


if __name__ == '__main__':
    main()
