#pragma once

// The process-wide channel over the keep-alive connection: any component hands commands to the
// servers through it without holding the keep-alive session. The network control installs the
// implementation at start and removes it at shutdown.

#include <memory>
#include <vector>

namespace kxhelper
{
class CCommand;
}

namespace kxdadivor
{

class CKeepAliveChannel
{
public:
  CKeepAliveChannel() = default;
  CKeepAliveChannel(const CKeepAliveChannel&) = delete;
  CKeepAliveChannel& operator=(const CKeepAliveChannel&) = delete;
  virtual ~CKeepAliveChannel();

  // keep: the command survives reconnections and is sent again; otherwise it is dropped when the
  // next channel is initialised.
  virtual void Send(const kxhelper::CCommand& command, bool keep) = 0;
  virtual void Send(const std::vector<kxhelper::CCommand>& commands, bool keep) = 0;
  virtual void Send(kxhelper::CCommand&& command, bool keep) = 0;
  virtual void Send(std::vector<kxhelper::CCommand>&& commands, bool keep) = 0;

  // The list Send of the installed instance. Without one the commands are dropped with a
  // level-300 line: no caller has a way to hear about it.
  static void SendViaChannel(const std::vector<kxhelper::CCommand>& commands, bool keep);
  static void SendViaChannel(std::vector<kxhelper::CCommand>&& commands, bool keep);

  // Replaces the instance (an empty one uninstalls); the old one is destroyed.
  static void Install(std::unique_ptr<CKeepAliveChannel> channel);
  static std::shared_ptr<CKeepAliveChannel> GetInstalled();
};

} // namespace kxdadivor
