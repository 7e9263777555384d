#pragma once

// The process-wide message-box handler that keeps open boxes alive.

#include <memory>

namespace kxshared
{

class IMessageBox;

class IMessageBoxHandler
{
public:
  virtual ~IMessageBoxHandler();
  // Drops the boxes that report themselves closed, then keeps this one until it closes.
  virtual void AddMessageBox(const std::shared_ptr<IMessageBox>& box) = 0;
};

} // namespace kxshared
