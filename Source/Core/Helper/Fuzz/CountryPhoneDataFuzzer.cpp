// Phone entries arrive from the master server. Reading never fails; whatever it reads writes
// back to a form that reads as the same entry.
#include "Core/Helper/Country/CountryPhoneData.h"

#include <cstdint>
#include <cstdlib>

namespace CountryPhoneDataFuzzerDetail
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}
} // namespace CountryPhoneDataFuzzerDetail

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using CountryPhoneDataFuzzerDetail::Check;
  using kxhelper::PhoneWidgetType::CountryPhoneData;

  const CountryPhoneData entry = CountryPhoneData::Deserialize(kxhelper::MakeByteArrayTuple(data, size));
  Check(!entry.isZelioNumber);
  const kxhelper::ByteArrayTuple written = entry.Serialize();
  Check(CountryPhoneData::Deserialize(written) == entry);
  (void)entry.MatchesFilter(size);
  return 0;
}
