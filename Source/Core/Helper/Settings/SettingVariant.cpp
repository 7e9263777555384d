#include "Core/Helper/Settings/SettingVariant.h"

#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <cmath>
#include <cstring>
#include <ostream>

namespace kxhelper
{

namespace SettingVariantDetail
{

bool SameBytes(const ByteArrayTuple& a, const ByteArrayTuple& b)
{
  const uint64_t length = a.get<0>();
  if (length != b.get<0>())
    return false;
  if (length == 0)
    return true;
  const unsigned char* left = a.get<1>().get();
  const unsigned char* right = b.get<1>().get();
  if (left == right)
    return true;
  // A length without a buffer holds no bytes; it only equals another such value.
  if (left == nullptr || right == nullptr)
    return false;
  return std::memcmp(left, right, static_cast<size_t>(length)) == 0;
}

struct EqualTo : boost::static_visitor<bool>
{
  const AnyValueVariant& other;

  explicit EqualTo(const AnyValueVariant& o)
    : other(o)
  {
  }

  template <typename T>
  const T* Other() const
  {
    return boost::get<T>(&other);
  }

  bool operator()(EVariantUndefined) const { return Other<EVariantUndefined>() != nullptr; }
  bool operator()(double value) const
  {
    const double* right = Other<double>();
    // A NaN fails the comparison on its own.
    return right != nullptr && std::fabs(value - *right) < SettingVariantDoubleEpsilon;
  }
  bool operator()(const ByteArrayTuple& value) const
  {
    const ByteArrayTuple* right = Other<ByteArrayTuple>();
    return right != nullptr && SameBytes(value, *right);
  }
  bool operator()(const std::vector<ByteArrayTuple>& value) const
  {
    const auto* right = Other<std::vector<ByteArrayTuple>>();
    if (right == nullptr || right->size() != value.size())
      return false;
    for (size_t i = 0; i < value.size(); ++i)
      if (!SameBytes(value[i], (*right)[i]))
        return false;
    return true;
  }
  // int32, wide text, bool, int64 and the vectors of those: element by element.
  template <typename T>
  bool operator()(const T& value) const
  {
    const T* right = Other<T>();
    return right != nullptr && value == *right;
  }
};

struct Print : boost::static_visitor<void>
{
  std::ostream& out;

  explicit Print(std::ostream& o)
    : out(o)
  {
  }

  void Element(EVariantUndefined) const { out << "undefined"; }
  void Element(bool value) const { out << (value ? "true" : "false"); }
  void Element(const std::wstring& value) const { out << '"' << kxstd::WStringToUtf8(value) << '"'; }
  void Element(const ByteArrayTuple& value) const { out << value.get<0>() << " bytes"; }
  template <typename T>
  void Element(const T& value) const
  {
    out << value;
  }

  template <typename T>
  void operator()(const std::vector<T>& value) const
  {
    out << "[";
    for (size_t i = 0; i < value.size(); ++i)
    {
      if (i != 0)
        out << ", ";
      Element(static_cast<T>(value[i]));
    }
    out << "]";
  }
  template <typename T>
  void operator()(const T& value) const
  {
    Element(value);
  }
};

} // namespace SettingVariantDetail

std::ostream& operator<<(std::ostream& stream, const SettingVariant& value)
{
  stream << "(" << value.which() << ") ";
  boost::apply_visitor(SettingVariantDetail::Print(stream), value);
  return stream;
}

bool SettingVariantEquals(const AnyValueVariant& a, const AnyValueVariant& b)
{
  return boost::apply_visitor(SettingVariantDetail::EqualTo(b), a);
}

bool SettingVariant::operator==(const SettingVariant& other) const
{
  return SettingVariantEquals(*this, other);
}

} // namespace kxhelper
