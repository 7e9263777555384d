#include "Core/Helper/MachineIdentity/CreateClientMID.h"

#include "Core/Helper/Edition/Edition.h"
#include "Core/Helper/MachineIdentity/CClientMID.h"
#include "Core/Helper/MachineIdentity/MACAddressSelectionOSX.h"
#include "Core/Helper/MachineIdentity/MIDHandlingOSX.h"
#include "Core/Helper/MachineIdentity/MIDHandlingV1OSX.h"
#include "Core/Helper/MachineIdentity/MIDHandlingV2OSX.h"
#include "Core/Helper/MachineIdentity/MIDSystemInformationOSX.h"
#include "Core/Helper/MachineIdentity/ProductName.h"
#include "Core/Helper/MachineIdentity/RebootHashOSX.h"
#include "Core/Helper/Settings/ISettings.h"

#include <boost/make_shared.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/weak_ptr.hpp>

namespace kxnetwork
{

boost::shared_ptr<CClientMID> CreateClientMID(boost::shared_ptr<kxhelper::ISettings> settings,
                                              boost::shared_ptr<kxhelper::MACAddressSelection> selection,
                                              boost::shared_ptr<kxhelper::IRebootHash> rebootHash,
                                              boost::shared_ptr<kxhelper::IMIDSystemInformation> systemInformation)
{
  if (!selection)
    selection = boost::make_shared<MACAddressSelectionOSX>();
  selection->SelectMACAddresses();
  if (!rebootHash)
    rebootHash = boost::make_shared<kxhelper::RebootHashOSX>();
  if (!systemInformation)
    systemInformation = kxhelper::CreateMIDSystemInformation();

  auto mid = boost::make_shared<CClientMID>(selection, rebootHash, settings);
  const bool withProductHashes = kxhelper::Edition::IsZelioEdition() || kxhelper::IsBrandedBuild();
  mid->AddMIDHandling(boost::make_shared<MIDHandlingOSX>(selection, systemInformation, withProductHashes));
  mid->AddMIDHandling(boost::make_shared<MIDHandlingV1OSX>(selection, systemInformation));
  mid->AddMIDHandling(
      boost::make_shared<MIDHandlingV2OSX>(std::make_unique<MIDHandlingV1OSX>(selection, systemInformation)));
  kxhelper::SetCurrentMID(mid);

  const boost::weak_ptr<CClientMID> weak = mid;
  settings->SubscribeIntChanged(
      L"ClientIC",
      [weak](const std::wstring&, int32_t) {
        if (const boost::shared_ptr<CClientMID> alive = weak.lock())
          alive->UpdateVersion0MID();
      },
      false);
  mid->UpdateAllMIDs();
  return mid;
}

} // namespace kxnetwork
