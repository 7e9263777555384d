#!/usr/bin/env bash
# Writes the second set of certificate test data, for the handshake tests, on top of the first
# (make-certificates.sh, whose ca.key.pem signs here). Same layout and signing as there.
#
#   server.*                machine certificate signed by ca: client ID 200000, no providers
#   server.revocation.result  its revocation check result by ca, valid until 20380119T031407
#   machine.expired.result  revocation check result for machine.cert by ca, valid until
#                           20200101T000000
#   foreign-ca.*            self-signed certificate authority outside our root
#   foreign.*               machine certificate signed by foreign-ca: client ID 300000
#   foreign.revocation.result  its revocation check result by foreign-ca
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for name in server foreign-ca foreign; do
  openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -pkeyopt rsa_keygen_pubexp:17 \
    -out "$name.key.pem" 2>/dev/null
  openssl pkey -in "$name.key.pem" -pubout -out "$name.pub.pem"
  openssl rsa -in "$name.key.pem" -traditional -outform DER -out "$tmp/$name.der" 2>/dev/null
done
openssl rsa -in ca.key.pem -traditional -outform DER -out "$tmp/ca.der" 2>/dev/null
openssl rsa -in machine.key.pem -traditional -outform DER -out "$tmp/machine.der" 2>/dev/null

python3 - "$tmp" <<'PYTHON'
import os, struct, subprocess, sys, uuid

tmp = sys.argv[1]

def der_integers(data):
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
    nb, eb, db = minimal(n), minimal(e), (minimal(d) if d is not None else b'')
    body = struct.pack('<HHHH', 8, len(nb), len(eb), len(db)) + nb + eb + db
    flags = (1 if wrapping else 0) | (2 if d is not None else 0)
    return struct.pack('<HHHH', 8, len(body), flags, 1) + body

def serialize(command_type, params):
    out = bytes([command_type, len(params)])
    for pid in sorted(params):
        out += bytes([pid]) + struct.pack('<I', len(params[pid])) + params[pid]
    return out

def parse(data):
    params, pos = {}, 2
    for _ in range(data[1]):
        pid = data[pos]
        length = struct.unpack('<I', data[pos + 1:pos + 5])[0]
        params[pid] = data[pos + 5:pos + 5 + length]
        pos += 5 + length
    return params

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
for name in ['server', 'foreign-ca', 'foreign', 'ca', 'machine']:
    with open(os.path.join(tmp, name + '.der'), 'rb') as f:
        _, n, e, d = der_integers(f.read())[:4]
    keys[name] = (n, e, d)
for name in ['server', 'foreign-ca', 'foreign']:
    n, e, d = keys[name]
    write(name + '.key', pack_rsa(n, e, d, True))
    write(name + '.pub', pack_rsa(n, e, None, True))

ids = {name: uuid.uuid4().bytes for name in ['server', 'foreign-ca', 'foreign']}
with open('ca.cert', 'rb') as f:
    ids['ca'] = parse(f.read())[1]
with open('machine.cert', 'rb') as f:
    ids['machine'] = parse(f.read())[1]

def certificate(name, cert_type, signer, extra):
    n, e, _ = keys[name]
    params = {1: ids[name], 2: pack_rsa(n, e, None, True), 3: struct.pack('<I', cert_type),
              8: ids[signer], 254: bytes([15])}
    params.update(extra)
    params[9] = bytes(sorted(set(params) - {254} | {9}))
    params[10] = sign(signer, signable(params, 9))
    write(name + '.cert', serialize(18, params))

def revocation(file_name, subject, issuer, until):
    result = {1: until, 2: ids[subject], 3: bytes([1, 2, 3, 4]), 4: ids[issuer]}
    result[5] = sign(issuer, signable(result, 3))
    write(file_name, serialize(18, result))

certificate('server', 2, 'ca', {4: struct.pack('<I', 200000), 11: bytes([0])})
certificate('foreign-ca', 1, 'foreign-ca', {})
certificate('foreign', 2, 'foreign-ca', {4: struct.pack('<I', 300000), 11: bytes([0])})
revocation('server.revocation.result', 'server', 'ca', b'20380119T031407')
revocation('machine.expired.result', 'machine', 'ca', b'20200101T000000')
revocation('foreign.revocation.result', 'foreign', 'foreign-ca', b'20380119T031407')
PYTHON
echo "handshake certificate test data written to $(pwd)"
