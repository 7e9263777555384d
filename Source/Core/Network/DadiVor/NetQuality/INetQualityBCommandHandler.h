#pragma once

namespace kxhelper
{
class BCommand;
}

namespace kxdadivor
{

// Takes the ping BCommands of one side of a measurement.
class INetQualityBCommandHandler
{
public:
  virtual ~INetQualityBCommandHandler();

  // False when the command is not one this side handles.
  virtual bool HandleBCommand(const kxhelper::BCommand& command) = 0;
};

} // namespace kxdadivor
