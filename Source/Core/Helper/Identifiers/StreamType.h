#pragma once

// The type of a session data stream. The numbers travel between peers and are fixed; values
// without a name may arrive and are kept as they are.

#include <cstdint>
#include <string>

namespace kxhelper
{

enum StreamType : uint32_t
{
  StreamType_Unknown = 0,
  StreamType_Misc = 1,
  StreamType_Screen = 2,
  StreamType_Audio = 3,
  StreamType_Video = 4,
  StreamType_Chat = 5,
  StreamType_File = 6,
  StreamType_VPN = 7,
  StreamType_FileBox = 8,
  StreamType_DragDrop = 9,
  StreamType_ScreenVideo = 10,
  StreamType_RemoteAudio = 11,
  StreamType_RemoteAudioControl = 12,
  StreamType_Print = 13,
  StreamType_RemoteSupport = 14,
  StreamType_RS_Misc = 15,
  StreamType_RS_Monitoring = 16,
  StreamType_RS_Apps = 17,
  StreamType_RS_Processes = 18,
  StreamType_RS_Configuration = 19,
  StreamType_RS_Logs = 20,
  StreamType_RS_Screenshot = 21,
  StreamType_RS_Chat = 22,
  StreamType_RS_Legacy = 23,
  StreamType_Clipboard = 24,
  StreamType_VoIP_Control = 25,
  StreamType_VoIP_Data = 26,
  // The names below keep the spelling that log readers search for.
  StreamType_Nestwork_Misc = 27,
  StreamType_Nestwork_WebControl = 28,
  StreamType_VideoControl = 29,
  StreamType_Nestwork_RemoteShell = 30,
  StreamType_Nestwork_PortForwarding_High_Prio = 31,
  StreamType_Nestwork_PortForwarding_Normal_Prio = 32,
  StreamType_Nestwork_PortForwarding_Min_Prio = 33,
  StreamType_Nestwork_PortForwarding_Lossy = 34,
};

// The type's name ("?" for a value without one), after "StreamType_" when withPrefix is set.
// Takes the raw number so that values read from the wire print without a cast.
std::wstring StreamTypeToString(uint32_t streamType, bool withPrefix);

} // namespace kxhelper
