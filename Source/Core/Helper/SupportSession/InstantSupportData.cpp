#include "Core/Helper/SupportSession/InstantSupportData.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayValue.h"
#include "Core/Helper/TextHelpers/StringConversion.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <exception>

namespace kxhelper
{

namespace InstantSupportDataDetail
{
// The extended ISO form (2024-01-31T23:59:59.5), special-value words included; anything that does
// not parse is not-a-date-time.
// Reads 1 to maxDigits decimal digits at pos.
bool SkipDigits(const std::string& text, size_t& pos, size_t maxDigits)
{
  size_t count = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
  {
    ++pos;
    ++count;
  }
  return count >= 1 && count <= maxDigits;
}

bool Skip(const std::string& text, size_t& pos, char c)
{
  if (pos >= text.size() || text[pos] != c)
    return false;
  ++pos;
  return true;
}

// YYYY-MM-DDTHH:MM[:SS[.fraction]], with short fields allowed. boost's converter overflows on
// long digit runs (undefined behaviour), so only text of this shape is handed to it.
bool HasExtendedIsoShape(const std::string& text)
{
  size_t pos = 0;
  if (!SkipDigits(text, pos, 4) || !Skip(text, pos, '-') || !SkipDigits(text, pos, 2) || !Skip(text, pos, '-') ||
      !SkipDigits(text, pos, 2) || !Skip(text, pos, 'T') || !SkipDigits(text, pos, 2) || !Skip(text, pos, ':') ||
      !SkipDigits(text, pos, 2))
    return false;
  if (pos == text.size())
    return true;
  if (!Skip(text, pos, ':') || !SkipDigits(text, pos, 2))
    return false;
  if (pos == text.size())
    return true;
  return Skip(text, pos, '.') && SkipDigits(text, pos, text.size()) && pos == text.size();
}

boost::posix_time::ptime ParseTime(const std::string& text)
{
  // boost 1.74's extended-ISO reader does not know the special-value words that its writer
  // produces, so they are read here.
  using boost::posix_time::ptime;
  if (text == "not-a-date-time")
    return ptime(boost::posix_time::not_a_date_time);
  if (text == "+infinity")
    return ptime(boost::posix_time::pos_infin);
  if (text == "-infinity")
    return ptime(boost::posix_time::neg_infin);
  if (text == "minimum-date-time")
    return ptime(boost::posix_time::min_date_time);
  if (text == "maximum-date-time")
    return ptime(boost::posix_time::max_date_time);
  if (!HasExtendedIsoShape(text))
    return ptime(boost::posix_time::not_a_date_time);
  try
  {
    return boost::posix_time::from_iso_extended_string(text);
  }
  catch (const std::exception&)
  {
    return boost::posix_time::ptime(boost::posix_time::not_a_date_time);
  }
}

boost::posix_time::ptime TimeFromText(const BCommand& command, uint8_t id)
{
  return ParseTime(kxstd::WStringToUtf8(command.GetParamString(id).second));
}

// Texts compare by length first, then character by character.
bool TextDiffers(const std::wstring& a, const std::wstring& b)
{
  return a.size() != b.size() || a != b;
}
} // namespace InstantSupportDataDetail

InstantSupportData::InstantSupportData()
  : Time224(boost::posix_time::not_a_date_time)
  , ValidUntil(boost::posix_time::not_a_date_time)
  , Time226(boost::posix_time::not_a_date_time)
  , Time227(boost::posix_time::not_a_date_time)
  , Time231(boost::posix_time::not_a_date_time)
{
}

InstantSupportData InstantSupportData::FromBCommand(const BCommand& command)
{
  using namespace InstantSupportDataDetail;
  InstantSupportData data;
  data.SessionCode = SupportSessionIdentifier(command.GetParamInt(200).second);
  data.EncryptedPassword = command.GetParam(230);
  data.Number202 = command.GetParamInt(202).second;
  data.Text203 = command.GetParamString(203).second;
  data.Number197 = command.GetParamUInt(197).second;
  data.Text207 = command.GetParamString(207).second;
  data.Text206 = command.GetParamString(206).second;
  data.Number218 = command.GetParamInt(218).second;
  data.Number219 = command.GetParamInt(219).second;
  data.Number220 = command.GetParamInt(220).second;
  data.Time224 = TimeFromText(command, 224);
  data.ValidUntil = TimeFromText(command, 225);
  data.Time226 = TimeFromText(command, 226);
  data.Time227 = TimeFromText(command, 227);
  data.Time231 = ParseTime(command.GetParamUTF8(231).second);
  data.Number228 = command.GetParamInt(228).second;
  data.Number229 = command.GetParamInt(229).second;
  data.Text204 = command.GetParamString(204).second;
  data.Text205 = command.GetParamString(205).second;
  data.Byte223 = command.GetParamByte(223).second;
  data.Text232 = command.GetParamString(232).second;
  data.Number233 = command.GetParamInt(233).second;
  data.Number234 = command.GetParamInt(234).second;
  data.Text235 = command.GetParamString(235).second;
  data.Number236 = command.GetParamInt(236).second;
  data.Tracking = command.GetTrackingInformation();
  const auto triState = command.GetParamBool(198);
  if (triState.first == 1)
    data.TriState198 = triState.second ? 1 : 0;
  data.Number237 = command.GetParamInt(237).second;
  return data;
}

InstantSupportData InstantSupportData::FromByteArray(const ByteArrayTuple& bytes)
{
  BCommand command;
  command.DeserializeFromByteArray(bytes);
  return FromBCommand(command);
}

bool InstantSupportData::IsExpired() const
{
  if (ValidUntil.is_not_a_date_time())
    return false;
  return ValidUntil < boost::posix_time::second_clock::universal_time();
}

uint64_t InstantSupportData::GetChangeMask(const InstantSupportData& other) const
{
  using InstantSupportDataDetail::TextDiffers;
  uint64_t mask = 0;
  const auto mark = [&mask](bool differs, ChangeBit bit) {
    if (differs)
      mask |= bit;
  };
  mark(Number197 != other.Number197, ChangedNumber197);
  mark(EncryptedPassword != other.EncryptedPassword, ChangedEncryptedPassword);
  mark(Number202 != other.Number202, ChangedNumber202);
  mark(TextDiffers(Text203, other.Text203), ChangedText203);
  mark(TextDiffers(Text207, other.Text207), ChangedText207);
  mark(TextDiffers(Text206, other.Text206), ChangedText206);
  mark(Number218 != other.Number218, ChangedNumber218);
  mark(Number219 != other.Number219, ChangedNumber219);
  mark(Number220 != other.Number220, ChangedNumber220);
  mark(Time224 != other.Time224, ChangedTime224);
  mark(ValidUntil != other.ValidUntil, ChangedValidUntil);
  mark(Time226 != other.Time226, ChangedTime226);
  mark(Time227 != other.Time227, ChangedTime227);
  mark(Time231 != other.Time231, ChangedTime231);
  mark(Number228 != other.Number228, ChangedNumber228);
  mark(Number229 != other.Number229, ChangedNumber229);
  mark(TextDiffers(Text204, other.Text204), ChangedText204);
  mark(TextDiffers(Text205, other.Text205), ChangedText205);
  mark(Byte223 != other.Byte223, ChangedByte223);
  mark(TextDiffers(Text232, other.Text232), ChangedText232);
  mark(Number233 != other.Number233, ChangedNumber233);
  mark(Number234 != other.Number234, ChangedNumber234);
  mark(TextDiffers(Text235, other.Text235), ChangedText235);
  mark(Number236 != other.Number236, ChangedNumber236);
  mark(Number237 != other.Number237, ChangedNumber237);
  return mask;
}

bool InstantSupportData::operator!=(const InstantSupportData& other) const
{
  return SessionCode.GetId() != other.SessionCode.GetId() || GetChangeMask(other) != 0;
}

} // namespace kxhelper
