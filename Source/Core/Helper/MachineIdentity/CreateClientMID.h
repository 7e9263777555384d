#pragma once

#include <boost/shared_ptr.hpp>

namespace kxhelper
{
class ISettings;
class IMIDSystemInformation;
class IRebootHash;
class MACAddressSelection;
} // namespace kxhelper

namespace kxnetwork
{

class CClientMID;

// Builds the client MID with the handlings of versions 0, 1 and 2, stores it as the current MID,
// follows "ClientIC" for version 0 and computes all versions. Empty pointers take the system's
// own sources.
boost::shared_ptr<CClientMID>
CreateClientMID(boost::shared_ptr<kxhelper::ISettings> settings,
                boost::shared_ptr<kxhelper::MACAddressSelection> selection = {},
                boost::shared_ptr<kxhelper::IRebootHash> rebootHash = {},
                boost::shared_ptr<kxhelper::IMIDSystemInformation> systemInformation = {});

} // namespace kxnetwork
