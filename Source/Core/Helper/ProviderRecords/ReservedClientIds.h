#pragma once

// The numeric client id and the two values of it that have a fixed meaning.

#include <cstdint>

namespace kxhelper
{

// Printed as an unsigned decimal number (also inside URL queries, "&id=" and the number).
using PortwellID = uint32_t;

// Participants who take part from a web browser.
constexpr PortwellID BrowserClientId = 777;
// Stands where no real client id applies; the client-id tracker treats it like the own id.
constexpr PortwellID UnknownPartnerId = 77;

bool IsBrowserClientId(PortwellID id);
bool IsUnknownPartnerId(PortwellID id);
void SetUnknownPartnerId(PortwellID& id);

} // namespace kxhelper
