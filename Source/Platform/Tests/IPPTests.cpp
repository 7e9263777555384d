#include "Platform/IPP/IppCore.h"
#include "Platform/IPP/IppiVersion.h"
#include "Platform/IPP/IppsCRC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace IPPTestsDetail
{

std::vector<Ipp8u> Bytes(const std::string& text)
{
  return std::vector<Ipp8u>(text.begin(), text.end());
}

// Bit by bit, straight from the polynomial: the reference the table code must match.
Ipp32u BitwiseCastagnoli(Ipp32u crc, const std::vector<Ipp8u>& bytes, size_t begin, size_t end)
{
  for (size_t i = begin; i < end; ++i)
  {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1u) ? (crc >> 1) ^ 0x82F63B78u : crc >> 1;
  }
  return crc;
}

// An empty vector may have no buffer; the routines refuse null, so point at a real byte.
const Ipp8u* Data(const std::vector<Ipp8u>& bytes)
{
  static const Ipp8u none = 0;
  return bytes.empty() ? &none : bytes.data();
}

Ipp32u Crc32C(Ipp32u start, const std::vector<Ipp8u>& bytes)
{
  Ipp32u crc = start;
  EXPECT_EQ(ippsCRC32C_8u(Data(bytes), static_cast<Ipp32u>(bytes.size()), &crc), ippStsNoErr);
  return crc;
}

Ipp32u Crc32(Ipp32u start, const std::vector<Ipp8u>& bytes)
{
  Ipp32u crc = start;
  EXPECT_EQ(ippsCRC32_8u(Data(bytes), static_cast<int>(bytes.size()), &crc), ippStsNoErr);
  return crc;
}

std::vector<Ipp8u> Sequence(int first, int step, int count)
{
  std::vector<Ipp8u> bytes;
  for (int i = 0; i < count; ++i)
    bytes.push_back(static_cast<Ipp8u>(first + i * step));
  return bytes;
}

} // namespace IPPTestsDetail

using namespace IPPTestsDetail;

TEST(IPPCrc32, GivesTheIeeeCheckValuesFromZero)
{
  EXPECT_EQ(Crc32(0, Bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32(0, Bytes("abc")), 0x352441C2u);
  EXPECT_EQ(Crc32(0, Bytes("")), 0u);
}

TEST(IPPCrc32, ChainsLikeZlib)
{
  const std::vector<Ipp8u> head = Bytes("12345"), tail = Bytes("6789");
  EXPECT_EQ(Crc32(Crc32(0, head), tail), 0xCBF43926u);
}

TEST(IPPCrc32, RefusesNullPointersAndNegativeLengthsWithoutTouchingTheRegister)
{
  Ipp8u byte = 1;
  Ipp32u crc = 0x12345678u;
  EXPECT_EQ(ippsCRC32_8u(nullptr, 0, &crc), ippStsNullPtrErr);
  EXPECT_EQ(ippsCRC32_8u(&byte, 1, nullptr), ippStsNullPtrErr);
  EXPECT_EQ(ippsCRC32_8u(&byte, -1, &crc), ippStsSizeErr);
  EXPECT_EQ(crc, 0x12345678u);
}

// The unconditioned form: register 0, no inversion.
TEST(IPPCrc32C, GivesTheRawCastagnoliRemainderFromZero)
{
  EXPECT_EQ(Crc32C(0, Bytes("abc")), 0x562F9CCDu);
  EXPECT_EQ(Crc32C(0, Bytes("123456789")), 0x58E3FA20u);
  EXPECT_EQ(Crc32C(0, Bytes("")), 0u);
  EXPECT_EQ(Crc32C(0, std::vector<Ipp8u>(32, 0)), 0u);
}

// Preset to all ones and inverted afterwards, the same routine must give the common CRC-32C:
// its check value and the iSCSI examples of RFC 3720, B.4.
TEST(IPPCrc32C, ConditionedByTheCallerGivesTheCommonCrc32C)
{
  struct Case
  {
    const char* name;
    std::vector<Ipp8u> bytes;
    Ipp32u expected;
  };
  const Case cases[] = {
      {"check value", Bytes("123456789"), 0xE3069283u},       {"32 zeros", std::vector<Ipp8u>(32, 0x00), 0x8A9136AAu},
      {"32 ones", std::vector<Ipp8u>(32, 0xFF), 0x62A8AB43u}, {"incrementing", Sequence(0, 1, 32), 0x46DD794Eu},
      {"decrementing", Sequence(31, -1, 32), 0x113FDB5Cu},
  };
  for (const Case& c : cases)
    EXPECT_EQ(~Crc32C(0xFFFFFFFFu, c.bytes), c.expected) << c.name;
}

// The table code reads eight bytes at a time: every length around that stride, from every
// misaligned start, and every split point of a chained call must agree with the bitwise form.
TEST(IPPCrc32C, MatchesTheBitwiseDefinitionForEveryLengthOffsetAndSplit)
{
  std::mt19937 random(7);
  std::vector<Ipp8u> bytes(80);
  for (Ipp8u& b : bytes)
    b = static_cast<Ipp8u>(random());
  for (size_t offset = 0; offset < 8; ++offset)
  {
    for (size_t length = 0; offset + length <= 72; ++length)
    {
      Ipp32u crc = 0x9E3779B9u;
      ASSERT_EQ(ippsCRC32C_8u(bytes.data() + offset, static_cast<Ipp32u>(length), &crc), ippStsNoErr);
      ASSERT_EQ(crc, BitwiseCastagnoli(0x9E3779B9u, bytes, offset, offset + length))
          << "offset " << offset << " length " << length;
    }
  }
  const Ipp32u whole = BitwiseCastagnoli(0, bytes, 0, bytes.size());
  for (size_t split = 0; split <= bytes.size(); ++split)
  {
    Ipp32u crc = 0;
    ippsCRC32C_8u(bytes.data(), static_cast<Ipp32u>(split), &crc);
    ippsCRC32C_8u(bytes.data() + split, static_cast<Ipp32u>(bytes.size() - split), &crc);
    ASSERT_EQ(crc, whole) << "split " << split;
  }
}

TEST(IPPCrc32C, RefusesNullPointers)
{
  Ipp8u byte = 1;
  Ipp32u crc = 5;
  EXPECT_EQ(ippsCRC32C_8u(nullptr, 1, &crc), ippStsNullPtrErr);
  EXPECT_EQ(ippsCRC32C_8u(&byte, 1, nullptr), ippStsNullPtrErr);
  EXPECT_EQ(crc, 5u);
}

TEST(IPPCpuFeatures, ReportTheProcessorAsTheCompilerSeesIt)
{
  EXPECT_EQ(ippInit(), ippStsNoErr);
  EXPECT_EQ(ippGetCpuFeatures(nullptr, nullptr), ippStsNullPtrErr);
  Ipp64u mask = ~0ULL;
  Ipp32u registers[4] = {0, 0, 0, 0};
  ASSERT_EQ(ippGetCpuFeatures(&mask, registers), ippStsNoErr);
  Ipp64u again = 0;
  ASSERT_EQ(ippGetCpuFeatures(&again, nullptr), ippStsNoErr);
  EXPECT_EQ(mask, again);
#if defined(__x86_64__)
  __builtin_cpu_init();
  EXPECT_NE(registers[0], 0u) << "cpuid leaf 1 gives the processor signature";
  EXPECT_NE(mask & ippCpuFeatureSSE2, 0u) << "every x86-64 processor has SSE2";
  EXPECT_EQ((mask & ippCpuFeatureAVX2) != 0, __builtin_cpu_supports("avx2") != 0);
  EXPECT_EQ((mask & ippCpuFeatureSSE42) != 0, __builtin_cpu_supports("sse4.2") != 0);
  EXPECT_EQ((mask & ippCpuFeatureAES) != 0, (registers[2] & (1u << 25)) != 0);
#else
  EXPECT_EQ(mask, 0u);
#endif
}

TEST(IPPCpuFeatures, TheBestExtensionNamesTheVariant)
{
  struct Case
  {
    Ipp64u mask;
    bool x86;
    const char* code;
  };
  const Case cases[] = {
      {ippCpuFeatureAVX512F | ippCpuFeatureAVX2 | ippCpuFeatureAVX, true, "k0"},
      {ippCpuFeatureAVX2 | ippCpuFeatureAVX | ippCpuFeatureSSE42, true, "l9"},
      {ippCpuFeatureAVX | ippCpuFeatureSSE42, true, "e9"},
      {ippCpuFeatureSSE42 | ippCpuFeatureSSSE3, true, "y8"},
      {ippCpuFeatureSSSE3 | ippCpuFeatureSSE3, true, "u8"},
      {ippCpuFeatureSSE3 | ippCpuFeatureSSE2, true, "m7"},
      {ippCpuFeatureSSE2, true, "mx"},
      {0, false, "px"},
      {ippCpuFeatureAVX2, false, "px"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(ippCpuVariantCode(c.mask, c.x86), c.code) << c.mask;
}

// The version record is ours; the start-up log reads its target field up to the first zero byte.
TEST(IPPLibVersion, NamesOurStandInAndTheVariantInUse)
{
  const IppLibraryVersion* version = ippiGetLibVersion();
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version, ippiGetLibVersion());
  EXPECT_STREQ(version->Name, "Zelio IPP stand-in");
  EXPECT_EQ(version->major, 1);
  const std::string target(version->targetCpu, strnlen(version->targetCpu, sizeof version->targetCpu));
  EXPECT_EQ(target, ippSelectedCpuVariant());
  Ipp64u mask = 0;
  ippGetCpuFeatures(&mask, nullptr);
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_EQ(target, ippCpuVariantCode(mask, true));
#else
  EXPECT_EQ(target, "px");
#endif
}
