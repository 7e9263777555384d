#!/usr/bin/env python3
"""Writes srp-vectors.txt: SRP values for fixed inputs, computed with Python's own integers and
hashlib, independently of the C++ code and of Crypto++.

The group is read from the system's OpenSSL (its copy of the 2048-bit group of RFC 5054,
Appendix A), so the prime does not come from our sources either. Run it again only to add cases;
the test reads the checked-in output.

The variant computed here is the one our client and server use, not SRP-6a:
  x = first 20 bytes of SHA-512(salt | SHA-512(UTF-8(user) ":" UTF-8(password)))
  v = g^x mod N
  B = (v + g^b) mod N                       (no multiplier k)
  u = first 4 bytes of SHA-512(B as sent)   (B alone, no padding)
  S = (B - g^x)^(a + u x) mod N = (A v^u)^b mod N
  H1 = SHA-512(S minimal big endian); K = first 32 bytes of SHA-512(H1);
  named key = SHA-512(H1 | name)
"""
import ctypes
import hashlib
import os


def openssl_group_2048():
    crypto = ctypes.CDLL("libcrypto.so.3")
    crypto.SRP_get_default_gN.restype = ctypes.c_void_p
    crypto.SRP_get_default_gN.argtypes = [ctypes.c_char_p]
    crypto.BN_bn2hex.restype = ctypes.c_void_p
    crypto.BN_bn2hex.argtypes = [ctypes.c_void_p]

    class SrpGroup(ctypes.Structure):
        _fields_ = [("id", ctypes.c_char_p), ("g", ctypes.c_void_p), ("N", ctypes.c_void_p)]

    group = SrpGroup.from_address(crypto.SRP_get_default_gN(b"2048"))
    hexN = ctypes.string_at(crypto.BN_bn2hex(group.N)).decode()
    hexg = ctypes.string_at(crypto.BN_bn2hex(group.g)).decode()
    return int(hexN, 16), int(hexg, 16)


N, g = openssl_group_2048()
assert N.bit_length() == 2048 and g == 2


def minimal(value):
    return value.to_bytes(max(1, (value.bit_length() + 7) // 8), "big")


def sha512(data):
    return hashlib.sha512(data).digest()


def password_value(salt, user, password):
    inner = sha512(user.encode("utf-8") + b":" + password.encode("utf-8"))
    return int.from_bytes(sha512(salt + inner)[:20], "big")


def session_keys(S, names):
    h1 = sha512(minimal(S))
    return sha512(h1)[:32], {name: sha512(h1 + name.encode()) for name in names}


def case(label, user, password, salt, a, b, names, pad_b=0):
    x = password_value(salt, user, password)
    v = pow(g, x, N)
    A = pow(g, a, N)
    B = (v + pow(g, b, N)) % N
    sent_b = b"\0" * pad_b + minimal(B)
    u = int.from_bytes(sha512(sent_b)[:4], "big")
    client_s = pow((B - pow(g, x, N)) % N, a + u * x, N)
    if pad_b == 0:
        server_s = pow(A * pow(v, u, N) % N, b, N)
        assert client_s == server_s
    K, named = session_keys(client_s, names)
    lines = [
        f"{label}.x={minimal(x).hex()}",
        f"{label}.v={minimal(v).hex()}",
        f"{label}.A={minimal(A).hex()}",
        f"{label}.B={sent_b.hex()}",
        f"{label}.u={u:08x}",
        f"{label}.S={minimal(client_s).hex()}",
        f"{label}.K={K.hex()}",
    ]
    lines += [f"{label}.named.{name}={value.hex()}" for name, value in sorted(named.items())]
    return lines


a = int("60975527035CF2AD1989806F0407210BC81EDC04E2762A56AFD529DDDA2D4393", 16)
b = int("E487CB59D31AC550471E81F00F6928E01DDA08E974A004F49E61F5D105284D20", 16)
salt = bytes.fromhex("BEB25379D1A8581E")

lines = [f"N={minimal(N).hex()}", f"salt={salt.hex()}", f"a={minimal(a).hex()}", f"b={minimal(b).hex()}"]
lines += case("ascii", "alice", "password123", salt, a, b, ["alpha", "beta"])
# Non-ASCII texts travel as UTF-8.
lines += case("utf8", "J\u00fcrgen", "p\u00e4ssw\u00f6rd\u20ac", salt, a, b, ["k"])
# B with a leading zero byte, as a peer might send it: u is taken over the bytes as sent.
lines += case("paddedB", "alice", "password123", salt, a, b, [], pad_b=1)

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "srp-vectors.txt")
with open(out, "w") as f:
    f.write("# Written by make-srp-vectors.py; name=hex.\n")
    f.write("\n".join(lines) + "\n")
