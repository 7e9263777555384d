#pragma once

// The own protocol version and the peer versions from which protocol features exist.

namespace kxhelper
{

int GetProtocolVersionLow();          // 2, sent with the own version when identifying
int GetProtocolVersion();             // 41
int GetLanEncryptionMinVersion();     // 33: LAN peers below it get no encryption
int GetLargeHeaderMinVersion();       // 35: 12-byte legacy data header from here on, 8 below
int GetIdentifyExtensionMinVersion(); // 37
int GetVersion39Threshold();          // 39: UDP hole punching capability
int GetIdentifyFlagsMinVersion();     // 41: peers send their own flags when identifying

} // namespace kxhelper
