#pragma once

// Chooses the stream kind from a registration and builds the stream.

#include "Core/Helper/Identifiers/ParticipantIdentifier.h"

#include <boost/shared_ptr.hpp>

namespace kxhelper
{
class BCommand;
class DataStream;
} // namespace kxhelper

namespace kxdadivor
{

class IPrioritizedSender;
class IRemoteSender;
class IStream;

class IStreamFactory
{
public:
  virtual ~IStreamFactory();

  // Empty when no stream was made (the failure is answered to the source). validate: the
  // meeting control answers its participants itself.
  virtual boost::shared_ptr<IStream> CreateStream(const boost::shared_ptr<IRemoteSender>& source,
                                                  const kxhelper::ParticipantIdentifier& target,
                                                  const boost::shared_ptr<IPrioritizedSender>& targetSender,
                                                  const kxhelper::DataStream& stream,
                                                  const kxhelper::BCommand& registration, bool validate) = 0;
};

} // namespace kxdadivor
