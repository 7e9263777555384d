// Every test of this library runs with a pair of test master keys registered, as the start-up
// registers the configured ones. Only their public halves exist: nothing can unwrap what they
// wrap, which is all the tests need.
#include "Core/Encryption/StoredData/IMasterKeySettings.h"

#include <gtest/gtest.h>

namespace
{

class TestMasterKeySettings : public kxencrypt::IMasterKeySettings
{
public:
  std::string GetMasterKeyModulus(int wellKnownId) const override
  {
    switch (wellKnownId)
    {
    case 0:
      return "130284816389948321854597007368861665467411355632380813760222581215540310161906895482703046785862486502595"
             "059014756639519865413531094284882153393146494108030212949776671231334058389550920999632757356620316099150"
             "319895500663899690104371907733102983723161225425988787834209083563993910166868112029363697352485453";
    case 1:
      return "130944153188793851309588668283444974881941224562974400519031934923869021754789215332028433541236010741949"
             "390832198881542017677804066836023802885405553248247952352823578156115501039844648900142853716165152044599"
             "749367321440381738973126408015279642539171008547425780707449279862703442507899229380092222767599171";
    default:
      return {};
    }
  }
};

class RegisterTestMasterKeys : public ::testing::Environment
{
public:
  void SetUp() override { kxencrypt::IMasterKeySettings::Register(std::make_shared<TestMasterKeySettings>()); }
};

const auto* const g_Registered = ::testing::AddGlobalTestEnvironment(new RegisterTestMasterKeys);

} // namespace
