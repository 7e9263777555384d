#pragma once

#include "Core/Helper/MachineIdentity/IMIDHandling.h"

#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

namespace kxhelper
{

class MACAddressSelection;
class IMIDSystemInformation;

// Base of the objects that compute one MID version each.
class MIDHandling : public IMIDHandling, private boost::noncopyable
{
public:
  MIDHandling(boost::shared_ptr<MACAddressSelection> selection,
              boost::shared_ptr<IMIDSystemInformation> systemInformation);

  boost::shared_ptr<MACAddressSelection> GetMACAddressSelection() const { return m_Selection; }
  boost::shared_ptr<IMIDSystemInformation> GetSystemInformation() const { return m_SystemInformation; }

  // The hash of the product name for the meeting edition or a branded build, else 32 "~".
  static std::wstring GetProductHash();
  static std::wstring GetEditionHash();
  // MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
  static std::wstring HashText(const std::wstring& text);

private:
  boost::shared_ptr<MACAddressSelection> m_Selection;
  boost::shared_ptr<IMIDSystemInformation> m_SystemInformation;
};

} // namespace kxhelper
