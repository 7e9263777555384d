#!/usr/bin/env bash
# Writes the certificate test data once: RSA-2048 key pairs (public exponent 17) made by openssl,
# the keys in the program's packed key form, and certificates and a revocation check result in
# the program's own layout, each signed by openssl with RSA-PSS (SHA-512, MGF1-SHA-512, 64-byte
# salt). The tests read these files and never generate keys of their own beyond one creator
# test, since 2048-bit generation is slow. Re-running replaces every file (new keys, new IDs).
#
#   root-test.*        self-signed certificate authority standing in for the test root
#   root-production.*  self-signed certificate authority standing in for the production root
#   ca.*               certificate authority signed by root-test
#   machine.*          machine certificate signed by ca: client ID 123456789, providers 5 and 7
#   machine.nowrap.key the machine key pair packed without the wrapping flag
#   revocation.result  revocation check result for machine.cert issued by ca, valid until
#                      20380119T031407
# Each key comes as <name>.key.pem (PKCS#8), <name>.pub.pem, <name>.key (packed, with the
# private part) and <name>.pub (packed public form).
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for name in root-test root-production ca machine; do
  openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -pkeyopt rsa_keygen_pubexp:17 \
    -out "$name.key.pem" 2>/dev/null
  openssl pkey -in "$name.key.pem" -pubout -out "$name.pub.pem"
  openssl rsa -in "$name.key.pem" -traditional -outform DER -out "$tmp/$name.der" 2>/dev/null
done

python3 - "$tmp" <<'PYTHON'
import os, struct, subprocess, sys, uuid

tmp = sys.argv[1]

def der_integers(data):
    """The INTEGERs of a PKCS#1 RSAPrivateKey (a SEQUENCE of INTEGERs)."""
    def read_length(pos):
        first = data[pos]
        if first < 0x80:
            return first, pos + 1
        count = first & 0x7F
        return int.from_bytes(data[pos + 1:pos + 1 + count], 'big'), pos + 1 + count
    assert data[0] == 0x30
    _, pos = read_length(1)
    values = []
    while pos < len(data):
        assert data[pos] == 0x02
        length, pos = read_length(pos + 1)
        values.append(int.from_bytes(data[pos:pos + length], 'big'))
        pos += length
    return values

def minimal(number):
    return number.to_bytes(max(1, (number.bit_length() + 7) // 8), 'big')

def pack_rsa(n, e, d, wrapping):
    """Stored-key header (size 8, body length, flags, type 1) + PackedRSAKey."""
    nb, eb, db = minimal(n), minimal(e), (minimal(d) if d is not None else b'')
    body = struct.pack('<HHHH', 8, len(nb), len(eb), len(db)) + nb + eb + db
    flags = (1 if wrapping else 0) | (2 if d is not None else 0)
    return struct.pack('<HHHH', 8, len(body), flags, 1) + body

def serialize(command_type, params):
    out = bytes([command_type, len(params)])
    for pid in sorted(params):
        out += bytes([pid]) + struct.pack('<I', len(params[pid])) + params[pid]
    return out

def signable(params, list_id):
    out = b''
    for pid in params.get(list_id, b''):
        value = params.get(pid, b'')
        out += bytes([pid]) + struct.pack('<I', len(value)) + value
    return out

def sign(key_name, message):
    path = os.path.join(tmp, 'message')
    with open(path, 'wb') as f:
        f.write(message)
    return subprocess.run(
        ['openssl', 'dgst', '-sha512', '-sign', key_name + '.key.pem',
         '-sigopt', 'rsa_padding_mode:pss', '-sigopt', 'rsa_pss_saltlen:64',
         '-sigopt', 'rsa_mgf1_md:sha512', path],
        check=True, stdout=subprocess.PIPE).stdout

def write(name, data):
    with open(name, 'wb') as f:
        f.write(data)

keys = {}
for name in ['root-test', 'root-production', 'ca', 'machine']:
    with open(os.path.join(tmp, name + '.der'), 'rb') as f:
        _, n, e, d = der_integers(f.read())[:4]
    keys[name] = (n, e, d)
    write(name + '.key', pack_rsa(n, e, d, True))
    write(name + '.pub', pack_rsa(n, e, None, True))
n, e, d = keys['machine']
write('machine.nowrap.key', pack_rsa(n, e, d, False))

ids = {name: uuid.uuid4().bytes for name in keys}

def certificate(name, cert_type, signer, extra):
    n, e, _ = keys[name]
    params = {1: ids[name], 2: pack_rsa(n, e, None, True), 3: struct.pack('<I', cert_type),
              8: ids[signer], 254: bytes([15])}
    params.update(extra)
    params[9] = bytes(sorted(set(params) - {254} | {9}))
    params[10] = sign(signer, signable(params, 9))
    write(name + '.cert', serialize(18, params))

certificate('root-test', 1, 'root-test', {})
certificate('root-production', 1, 'root-production', {})
certificate('ca', 1, 'root-test', {})
certificate('machine', 2, 'ca', {4: struct.pack('<I', 123456789), 5: struct.pack('<II', 5, 7),
                                  11: bytes([0])})

result = {1: b'20380119T031407', 2: ids['machine'], 3: bytes([1, 2, 3, 4]), 4: ids['ca']}
result[5] = sign('ca', signable(result, 3))
write('revocation.result', serialize(18, result))
PYTHON
echo "certificate test data written to $(pwd)"
