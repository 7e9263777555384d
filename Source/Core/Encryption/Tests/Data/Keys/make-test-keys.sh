#!/usr/bin/env bash
# Makes the RSA test keys with openssl, once: the tests read these files and never generate keys
# themselves (RSA-2048 generation is slow, and its time varies widely). A key whose .pem exists is
# kept and only packed again; delete its .pem to replace it.
#   <name>.pem                      PKCS#8 private key
#   <name>.pub.pem                  SubjectPublicKeyInfo
#   <name>.packed                   our packed full form (secret)
#   <name>.public.packed            our packed public form
#   <name>.wrapping.packed          full form with the wrapping flag (account keys, key-store pairs)
#   <name>.wrapping.public.packed   public form with the wrapping flag
# rsa2048-e17-2 and -3 stand in for other accounts where a test needs pairs that differ.
set -euo pipefail
cd "$(dirname "$0")"
for key in rsa2048-e17:17 rsa2048-e65537:65537 rsa2048-e17-2:17 rsa2048-e17-3:17; do
  name=${key%%:*}
  exponent=${key#*:}
  if [[ ! -f "$name.pem" ]]; then
    openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -pkeyopt "rsa_keygen_pubexp:$exponent" \
      -out "$name.pem"
  fi
  openssl pkey -in "$name.pem" -pubout -out "$name.pub.pem"
  openssl rsa -in "$name.pem" -noout -text | python3 pack-rsa-key.py "$name"
done
