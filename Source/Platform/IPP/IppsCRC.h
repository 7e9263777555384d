#pragma once

// CRC routines of the imaging kit's signal-processing domain. Both take the register in and out,
// so a buffer may be checksummed in pieces by passing the result of one call to the next.

#include "Platform/IPP/IppTypes.h"

// CRC-32 of IEEE 802.3 with zlib's chaining: *crc = zlib crc32(*crc, source, length). Started
// from 0 it gives the usual CRC-32 of the bytes. ippStsNullPtrErr for a null source or crc,
// ippStsSizeErr for a negative length; the register is left alone on either.
IppStatus ippsCRC32_8u(const Ipp8u* source, int length, Ipp32u* crc);

// CRC-32C (Castagnoli, reflected 0x82F63B78) without conditioning: the register is updated as
// it stands and not inverted before or after. Started from 0 it gives the raw remainder that
// our callers use; started from 0xFFFFFFFF and inverted afterwards it gives the iSCSI CRC-32C.
// ippStsNullPtrErr for a null source or crc.
IppStatus ippsCRC32C_8u(const Ipp8u* source, Ipp32u length, Ipp32u* crc);
