#pragma once

// The client's own id per gateway host: a client set up for a custom server may hold a
// different id for each gateway. Process-wide; any thread.

#include <cstdint>
#include <string>

namespace kxhelper
{

class ISettings;

// Stores the id for the host, and for the main server when the host is the main one (empty
// host, no custom server, or the configured "Gatewayname").
void SetOwnPortwellID(ISettings& settings, int32_t id, const std::wstring& host);
// The id to use towards the host; the main server's for an empty host or without a custom
// server, else the host's own (0 when never set).
int32_t GetOwnPortwellID(ISettings& settings, const std::wstring& host);

} // namespace kxhelper
