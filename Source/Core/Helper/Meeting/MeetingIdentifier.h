#pragma once

// The number that names a meeting, typed and shown as "m" and digits in groups (m123-456-78).
// The new-meeting identifier stands for a meeting that does not exist yet.

#include <cstdint>
#include <string>

namespace kxhelper
{

class MeetingIdentifier
{
public:
  // The text form of the new-meeting identifier; one process-wide value.
  static constexpr wchar_t NewMeetingText[] = L"SPECIAL_ID_NEW_MEETING";

  MeetingIdentifier() = default;
  explicit MeetingIdentifier(int32_t number)
    : m_Number(number)
  {
  }
  // Trims white space; "SPECIAL_ID_NEW_MEETING" gives the new-meeting identifier; "m" or "M"
  // followed by digits (any "-" is ignored) gives that number; anything else gives number 0.
  explicit MeetingIdentifier(const std::wstring& text);

  static MeetingIdentifier NewMeeting();

  int32_t GetValue() const { return m_Number; }
  // Not for the new-meeting identifier, whose number is 0.
  bool IsValid() const { return m_Number != 0; }
  bool IsNewMeeting() const { return m_IsNewMeeting; }

  // The number alone decides; the new-meeting flag takes no part.
  bool operator==(const MeetingIdentifier& other) const { return m_Number == other.m_Number; }
  bool operator!=(const MeetingIdentifier& other) const { return m_Number != other.m_Number; }
  bool operator<(const MeetingIdentifier& other) const { return m_Number < other.m_Number; }

  // m123-456-78; at least 8 digits; the new-meeting identifier gives "SPECIAL_ID_NEW_MEETING".
  std::wstring ToString() const;
  // m12345678; at least 8 digits.
  std::wstring ToCompactString() const;
  // 123 456 78; at least 8 digits.
  std::wstring ToSpacedString() const;

  // Whether a text has the shape of a typed identifier: at least 9 characters, "m" or "M" first,
  // then only digits and "-", at most 3 "-" and 8 to 10 digits. No trimming.
  static bool IsMeetingIdentifierText(const std::wstring& text);

private:
  int32_t m_Number = 0;
  bool m_IsNewMeeting = false;
};

} // namespace kxhelper
