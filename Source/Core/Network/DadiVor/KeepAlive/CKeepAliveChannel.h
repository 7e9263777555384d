#pragma once

// The process-wide way to the keep-alive connection: any component hands commands to it without
// holding the keep-alive session. The network control installs the implementation at start and
// removes it at shutdown.

#include "Core/Helper/CCommand/CCommand.h"

#include <boost/system/error_code.hpp>

#include <memory>
#include <vector>

namespace kxdadivor
{

class CKeepAliveChannel
{
public:
  virtual ~CKeepAliveChannel();

  virtual void Send(const kxhelper::CCommand& command, bool keep) = 0;
  virtual void Send(const std::vector<kxhelper::CCommand>& commands, bool keep) = 0;
  virtual void Send(kxhelper::CCommand&& command, bool keep) = 0;
  virtual void Send(std::vector<kxhelper::CCommand>&& commands, bool keep) = 0;

  // The list Send of the installed channel. Without one the commands are dropped with a
  // level-300 line and the result is error 13 of the library category ("no remote session");
  // success otherwise.
  static boost::system::error_code SendViaChannel(const std::vector<kxhelper::CCommand>& commands, bool keep);
  static boost::system::error_code SendViaChannel(std::vector<kxhelper::CCommand>&& commands, bool keep);

  // Replaces the process-wide channel (the earlier one is deleted); an empty pointer removes it.
  static void SetInstance(std::unique_ptr<CKeepAliveChannel> channel);
  static bool HasInstance();
};

} // namespace kxdadivor
