#pragma once

// The process-wide map of every live connection by identifier: a connection enters when it is
// created and leaves when it closes, so it cannot disappear while open even when no carrier
// holds it yet. The lock is never held while a connection is called or destroyed.

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>

namespace kxdadivor
{

class IConnection;

class ConnectionManager
{
public:
  ConnectionManager() = delete;

  static void AddConnection(const boost::shared_ptr<IConnection>& connection);
  static void RemoveConnection(const boost::shared_ptr<IConnection>& connection);
  // The open-connection gauge of the port index; 0 beyond index 7 or without statistics.
  static uint64_t GetConnectionCountOfPortIndex(uint64_t portIndex);
  // The registered connection of an identifier, empty when none.
  static boost::shared_ptr<IConnection> FindConnection(uint64_t id);
  static std::size_t GetConnectionCount();
};

} // namespace kxdadivor
