#!/usr/bin/env bash
# Generates the RSA test keys with openssl, once: the tests read these files and never generate
# keys themselves (RSA-2048 generation is slow). Re-run only to replace the keys.
#   <name>.pem            PKCS#8 private key          <name>.pub.pem        SubjectPublicKeyInfo
#   <name>.packed         our packed full form        <name>.public.packed  our packed public form
set -euo pipefail
cd "$(dirname "$0")"
for key in rsa2048-e17:17 rsa2048-e65537:65537; do
  name=${key%%:*}
  exponent=${key#*:}
  openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -pkeyopt "rsa_keygen_pubexp:$exponent" \
    -out "$name.pem"
  openssl pkey -in "$name.pem" -pubout -out "$name.pub.pem"
  openssl rsa -in "$name.pem" -noout -text | python3 pack-rsa-key.py "$name"
done
