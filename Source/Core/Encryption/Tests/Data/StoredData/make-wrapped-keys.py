#!/usr/bin/env python3
"""Writes wrapped stored-data keys and ciphertexts made with Python's `cryptography` package,
independently of the C++ code, and the seed corpus of the StoredData fuzzer built from them.

Formats (little-endian u16 fields unless said otherwise):
  packed key   header(size 8, body length, flags: 1 wrapping | 2 secret, key type) + body;
               AES (type 2): the raw key bytes
  AES-CBC      16-byte IV | AES-CBC(PKCS#7 padded plaintext)
  AES-GCM      u32 IV length (12) | IV | ciphertext | 16-byte tag
  password     header(8, iterations 2048, key length 16, salt length 16) | salt | AES-CBC form,
               under PBKDF2-HMAC-SHA512(SHA-512(UTF-8 password), salt, 2048, 16)
Fixed inputs: the data key's bytes are 00..1f; the AES wrapping key's bytes are 40..5f (packed
with flags 3); the password is "fuzz password". IVs and salts are fixed too, so the output is
reproducible.
"""
import hashlib
import os
import struct

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.normpath(os.path.join(HERE, "../../../Fuzz/Corpus/StoredDataFuzzer"))

DATA_KEY = bytes(range(0x00, 0x20))
WRAPPING_KEY = bytes(range(0x40, 0x60))
PASSWORD = "fuzz password"


def packed_aes(raw, flags):
    return struct.pack("<4H", 8, len(raw), flags, 2) + raw


def cbc(key, plaintext, iv):
    padder = padding.PKCS7(128).padder()
    padded = padder.update(plaintext) + padder.finalize()
    encryptor = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
    return iv + encryptor.update(padded) + encryptor.finalize()


def gcm(key, plaintext, iv):
    return struct.pack("<I", len(iv)) + iv + AESGCM(key).encrypt(iv, plaintext, None)


def password_cipher(password, plaintext, salt, iv):
    secret = hashlib.sha512(password.encode("utf-8")).digest()
    derived = hashlib.pbkdf2_hmac("sha512", secret, salt, 2048, 16)
    return struct.pack("<4H", 8, 2048, 16, 16) + salt + cbc(derived, plaintext, iv)


data_key = packed_aes(DATA_KEY, 2)  # secret data key
files = {
    "aes-key-under-password.bin": password_cipher(PASSWORD, data_key, bytes(range(0x80, 0x90)), bytes(range(0x90, 0xA0))),
    "aes-key-under-aes-cbc.bin": cbc(WRAPPING_KEY, data_key, bytes(range(0xA0, 0xB0))),
    "aes-key-under-aes-gcm.bin": gcm(WRAPPING_KEY, data_key, bytes(range(0xB0, 0xBC))),
    "text-under-data-key-gcm.bin": gcm(DATA_KEY, "independent \u00e4\0".encode("utf-8"), bytes(range(0xC0, 0xCC))),
}
for name, content in files.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(content)

# Fuzzer seeds: selector byte, mode byte, input (see StoredDataFuzzer.cpp).
seeds = {
    "import-under-aes-cbc": bytes([0, 1]) + files["aes-key-under-aes-cbc.bin"],
    "import-under-aes-gcm": bytes([0, 4]) + files["aes-key-under-aes-gcm.bin"],
    "import-under-rsa": bytes([1, 1]) + bytes(256),
    "import-under-password": bytes([2, 1]) + files["aes-key-under-password.bin"],
    "public-import-aes": bytes([3, 0]) + packed_aes(WRAPPING_KEY, 1),
    "plain-import-aes": bytes([4, 0]) + data_key,
    "group-text": bytes([5, 4]) + files["text-under-data-key-gcm.bin"],
    "account-key-import": bytes([6, 0]) + files["aes-key-under-password.bin"],
    "srp-client-b": bytes([7, 0]) + bytes([0x42] * 256),
    "srp-server-a": bytes([8, 0]) + bytes([0x00, 0x02]),
    "token-name": bytes([9, 5]) + b"alice" + b"mac key",
}
os.makedirs(CORPUS, exist_ok=True)
for name, content in seeds.items():
    with open(os.path.join(CORPUS, name), "wb") as f:
        f.write(content)
