#!/usr/bin/env bash
# Writes the RSA test keys of the legacy crypto tests with the openssl tool, once; the tests read
# them and never generate keys themselves. Run it again only to replace the keys (the tests
# derive everything else from these files).
#
#   own-exchange, own-signature   the process's own key pairs (SetPrivateKeys takes PKCS#8 DER)
#   partner-exchange, partner-signature
#                                 the partner's pairs; *.pub.msblob are openssl's PUBLICKEYBLOBs
#   control                       a PRIVATEKEYBLOB (control.msblob) for DecryptControlData
#   own-exchange-2048             a longer key than the system generates
set -euo pipefail
cd "$(dirname "$0")"

key() { # name bits
  # genpkey's DER form is PKCS#1; pkcs8 -topk8 makes the PrivateKeyInfo.
  openssl genpkey -algorithm RSA -pkeyopt "rsa_keygen_bits:$2" 2>/dev/null |
    openssl pkcs8 -topk8 -nocrypt -outform DER -out "$1.pk8.der"
}
for name in own-exchange own-signature partner-exchange partner-signature control; do
  key "$name" 1024
done
key own-exchange-2048 2048

for name in own-exchange own-signature partner-exchange partner-signature; do
  openssl rsa -inform DER -in "$name.pk8.der" -pubout -outform MSBLOB -out "$name.pub.msblob" 2>/dev/null
done
openssl rsa -inform DER -in control.pk8.der -outform MSBLOB -out control.msblob 2>/dev/null
chmod 644 *.der *.msblob
