#include "Core/Helper/Identifiers/StreamType.h"

namespace kxhelper
{

namespace StreamTypeDetail
{

const wchar_t* const g_Names[] = {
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

constexpr uint32_t g_NameCount = sizeof(g_Names) / sizeof(g_Names[0]);
static_assert(g_NameCount == StreamType_Nestwork_PortForwarding_Lossy + 1, "a stream type without a name");

} // namespace StreamTypeDetail

std::wstring StreamTypeToString(uint32_t streamType, bool withPrefix)
{
  const wchar_t* name = streamType < StreamTypeDetail::g_NameCount ? StreamTypeDetail::g_Names[streamType] : L"?";
  return withPrefix ? std::wstring(L"StreamType_") + name : std::wstring(name);
}

} // namespace kxhelper
