#pragma once

// Start-up calls of the imaging kit: processor-feature query and library initialisation. Our
// stand-in has one code path for every processor; it reports the features it finds so that the
// start-up log can name the processor variant (see ippiGetLibVersion).

#include "Platform/IPP/IppTypes.h"

// Bits of the feature mask. The layout is ours; nothing outside this code base reads it.
enum : Ipp64u
{
  ippCpuFeatureMMX = 1ULL << 0,
  ippCpuFeatureSSE = 1ULL << 1,
  ippCpuFeatureSSE2 = 1ULL << 2,
  ippCpuFeatureSSE3 = 1ULL << 3,
  ippCpuFeatureSSSE3 = 1ULL << 4,
  ippCpuFeatureMOVBE = 1ULL << 5,
  ippCpuFeatureSSE41 = 1ULL << 6,
  ippCpuFeatureSSE42 = 1ULL << 7,
  ippCpuFeatureAVX = 1ULL << 8,
  ippCpuFeatureAES = 1ULL << 9,
  ippCpuFeatureCLMUL = 1ULL << 10,
  ippCpuFeatureRDRAND = 1ULL << 12,
  ippCpuFeatureF16C = 1ULL << 13,
  ippCpuFeatureAVX2 = 1ULL << 14,
  ippCpuFeatureADX = 1ULL << 15,
  ippCpuFeatureRDSEED = 1ULL << 16,
  ippCpuFeatureSHA = 1ULL << 18,
  ippCpuFeatureAVX512F = 1ULL << 19,
};

// Detects the processor once per process. Always ippStsNoErr.
IppStatus ippInit();

// The feature mask of the processor (0 on processors other than x86). When cpuidRegisters is not
// null it receives EAX, EBX, ECX and EDX of cpuid leaf 1 (zeros where there is no cpuid).
// ippStsNullPtrErr when featureMask is null.
IppStatus ippGetCpuFeatures(Ipp64u* featureMask, Ipp32u cpuidRegisters[4]);

// The two-letter code of the processor variant that the mask selects: "k0" (AVX-512), "l9" (AVX2),
// "e9" (AVX), "y8" (SSE4.2), "u8" (SSSE3), "m7" (SSE3), "mx" (other x86-64) or "px" (no x86).
const char* ippCpuVariantCode(Ipp64u featureMask, bool isX86);
// The code of this processor's variant.
const char* ippSelectedCpuVariant();
