#pragma once

// Creation of platform message boxes (the desktop GUI layer's CMessageBoxImpl::Create).

#include <memory>
#include <string>

namespace kxshared
{
class IMessageBox;
}

namespace kxgui
{

class IMessageBoxFactory
{
public:
  virtual ~IMessageBoxFactory();
  // A non-empty key adds a don't-show-again check box stored as a boolean setting under it.
  virtual std::shared_ptr<kxshared::IMessageBox> Create(const std::wstring& title, const std::wstring& text,
                                                        const std::wstring& dontShowAgainKey, int style1,
                                                        int style2) = 0;
};

} // namespace kxgui
