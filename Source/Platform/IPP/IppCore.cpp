#include "Platform/IPP/IppCore.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define IPPCORE_X86 1
#else
#define IPPCORE_X86 0
#endif

namespace IppCoreDetail
{

struct CpuFacts
{
  Ipp64u mask = 0;
  Ipp32u leaf1[4] = {0, 0, 0, 0};
};

CpuFacts Detect()
{
  CpuFacts facts;
#if IPPCORE_X86
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx))
  {
    facts.leaf1[0] = eax;
    facts.leaf1[1] = ebx;
    facts.leaf1[2] = ecx;
    facts.leaf1[3] = edx;
    // Features that need no operating-system support come straight from cpuid.
    if (ecx & (1u << 1))
      facts.mask |= ippCpuFeatureCLMUL;
    if (ecx & (1u << 22))
      facts.mask |= ippCpuFeatureMOVBE;
    if (ecx & (1u << 25))
      facts.mask |= ippCpuFeatureAES;
    if (ecx & (1u << 29))
      facts.mask |= ippCpuFeatureF16C;
    if (ecx & (1u << 30))
      facts.mask |= ippCpuFeatureRDRAND;
  }
  unsigned int maxLeaf = __get_cpuid_max(0, nullptr);
  if (maxLeaf >= 7)
  {
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    if (ebx & (1u << 18))
      facts.mask |= ippCpuFeatureRDSEED;
    if (ebx & (1u << 19))
      facts.mask |= ippCpuFeatureADX;
    if (ebx & (1u << 29))
      facts.mask |= ippCpuFeatureSHA;
  }
  // The vector extensions also need the operating system to save their registers; the compiler's
  // run-time check covers that.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("mmx"))
    facts.mask |= ippCpuFeatureMMX;
  if (__builtin_cpu_supports("sse"))
    facts.mask |= ippCpuFeatureSSE;
  if (__builtin_cpu_supports("sse2"))
    facts.mask |= ippCpuFeatureSSE2;
  if (__builtin_cpu_supports("sse3"))
    facts.mask |= ippCpuFeatureSSE3;
  if (__builtin_cpu_supports("ssse3"))
    facts.mask |= ippCpuFeatureSSSE3;
  if (__builtin_cpu_supports("sse4.1"))
    facts.mask |= ippCpuFeatureSSE41;
  if (__builtin_cpu_supports("sse4.2"))
    facts.mask |= ippCpuFeatureSSE42;
  if (__builtin_cpu_supports("avx"))
    facts.mask |= ippCpuFeatureAVX;
  if (__builtin_cpu_supports("avx2"))
    facts.mask |= ippCpuFeatureAVX2;
  if (__builtin_cpu_supports("avx512f"))
    facts.mask |= ippCpuFeatureAVX512F;
#endif
  return facts;
}

const CpuFacts& Facts()
{
  static const CpuFacts facts = Detect();
  return facts;
}

} // namespace IppCoreDetail

IppStatus ippInit()
{
  IppCoreDetail::Facts();
  return ippStsNoErr;
}

IppStatus ippGetCpuFeatures(Ipp64u* featureMask, Ipp32u cpuidRegisters[4])
{
  if (featureMask == nullptr)
    return ippStsNullPtrErr;
  const IppCoreDetail::CpuFacts& facts = IppCoreDetail::Facts();
  *featureMask = facts.mask;
  if (cpuidRegisters != nullptr)
  {
    for (int i = 0; i < 4; ++i)
      cpuidRegisters[i] = facts.leaf1[i];
  }
  return ippStsNoErr;
}

const char* ippCpuVariantCode(Ipp64u featureMask, bool isX86)
{
  if (!isX86)
    return "px";
  if (featureMask & ippCpuFeatureAVX512F)
    return "k0";
  if (featureMask & ippCpuFeatureAVX2)
    return "l9";
  if (featureMask & ippCpuFeatureAVX)
    return "e9";
  if (featureMask & ippCpuFeatureSSE42)
    return "y8";
  if (featureMask & ippCpuFeatureSSSE3)
    return "u8";
  if (featureMask & ippCpuFeatureSSE3)
    return "m7";
  return "mx";
}

const char* ippSelectedCpuVariant()
{
  return ippCpuVariantCode(IppCoreDetail::Facts().mask, IPPCORE_X86 != 0);
}
