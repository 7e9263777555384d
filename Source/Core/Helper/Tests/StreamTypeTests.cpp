// Names of the data-stream types, as log lines print them.
#include "Core/Helper/Identifiers/StreamType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace StreamTypeTests
{

TEST(StreamTypeNames, EveryFixedNumberHasItsName)
{
  const wchar_t* const names[] = {
      L"Unknown",
      L"Misc",
      L"Screen",
      L"Audio",
      L"Video",
      L"Chat",
      L"File",
      L"VPN",
      L"FileBox",
      L"DragDrop",
      L"ScreenVideo",
      L"RemoteAudio",
      L"RemoteAudioControl",
      L"Print",
      L"RemoteSupport",
      L"RS_Misc",
      L"RS_Monitoring",
      L"RS_Apps",
      L"RS_Processes",
      L"RS_Configuration",
      L"RS_Logs",
      L"RS_Screenshot",
      L"RS_Chat",
      L"RS_Legacy",
      L"Clipboard",
      L"VoIP_Control",
      L"VoIP_Data",
      L"Nestwork_Misc",
      L"Nestwork_WebControl",
      L"VideoControl",
      L"Nestwork_RemoteShell",
      L"Nestwork_PortForwarding_High_Prio",
      L"Nestwork_PortForwarding_Normal_Prio",
      L"Nestwork_PortForwarding_Min_Prio",
      L"Nestwork_PortForwarding_Lossy",
  };
  for (uint32_t value = 0; value < sizeof(names) / sizeof(names[0]); ++value)
  {
    EXPECT_EQ(kxhelper::StreamTypeToString(value, false), names[value]) << value;
    EXPECT_EQ(kxhelper::StreamTypeToString(value, true), std::wstring(L"StreamType_") + names[value]) << value;
  }
}

TEST(StreamTypeNames, EnumeratorsCarryTheWireNumbers)
{
  EXPECT_EQ(kxhelper::StreamTypeToString(kxhelper::StreamType_Nestwork_PortForwarding_High_Prio, true),
            L"StreamType_Nestwork_PortForwarding_High_Prio");
  EXPECT_EQ(static_cast<uint32_t>(kxhelper::StreamType_Clipboard), 24u);
  EXPECT_EQ(static_cast<uint32_t>(kxhelper::StreamType_VideoControl), 29u);
}

TEST(StreamTypeNames, UnnamedValuesPrintAQuestionMark)
{
  for (const uint32_t value : {35u, 36u, 100u, 0x80000000u, 0xFFFFFFFFu})
  {
    EXPECT_EQ(kxhelper::StreamTypeToString(value, false), L"?") << value;
    EXPECT_EQ(kxhelper::StreamTypeToString(value, true), L"StreamType_?") << value;
  }
}

} // namespace StreamTypeTests
