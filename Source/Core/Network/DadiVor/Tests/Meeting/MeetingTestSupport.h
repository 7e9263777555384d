#pragma once

// Small helpers of the meeting-stream tests: participants, data commands with a valid header,
// and a probe that records how often, and with what, a completion handler ran.

#include "Core/Helper/AsyncWrapper/DefaultIOService.h"
#include "Core/Helper/ByteArray/LittleEndian.h"
#include "Core/Helper/CCommand/CCommand.h"
#include "Core/Helper/DataStream/CCmdDataStream.h"
#include "Core/Helper/Identifiers/ParticipantIdentifier.h"
#include "Core/Network/DadiVor/PostCompletion.h"
#include "Core/Network/DadiVorErrors/DadiVorErrors.h"
#include "TestSupport/WaitUntil.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/system/error_code.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace DadiVorTests
{

using Codes = std::vector<boost::system::error_code>;
inline const boost::system::error_code Success;
// What a stream answers for a command nobody takes.
inline const boost::system::error_code Undelivered = kxdadivor::error::make_error_code(kxdadivor::error::stream_error);

inline kxhelper::ParticipantIdentifier Participant(uint32_t n)
{
  return kxhelper::ParticipantIdentifier(n, -1);
}

// A data-stream command of the type with a valid header and `extra` payload bytes after it.
inline kxhelper::CCommand MakeDataCommand(uint16_t type, uint32_t packetId, uint16_t flags = 0, size_t extra = 8,
                                          uint32_t streamId = 5)
{
  const uint16_t headerSize = kxhelper::CCmdDataStream::GetFixedHeaderSize(type);
  std::vector<unsigned char> payload(headerSize + extra, 0xAB);
  std::fill(payload.begin(), payload.begin() + headerSize, 0);
  kxhelper::LittleEndian::WriteU16(payload.data(), headerSize);
  kxhelper::LittleEndian::WriteU16(payload.data() + 2, flags);
  kxhelper::LittleEndian::WriteU32(payload.data() + 4, packetId);
  kxhelper::LittleEndian::WriteU32(payload.data() + 8, streamId);
  return kxhelper::CCommand(type, payload.data(), payload.size());
}

// Lets the process-wide I/O service run what was posted before: a posted marker has run on
// every worker once the markers all ran.
inline void DrainPosted()
{
  for (int round = 0; round < 3; ++round)
  {
    auto done = std::make_shared<std::atomic<int>>(0);
    const int count = 32;
    for (int i = 0; i < count; ++i)
      boost::asio::post(kxasyncwrapper::GetDefaultIOService(), [done]() { ++*done; });
    zeliotest::WaitUntil([&]() { return done->load() == count; });
  }
}

class CompletionProbe
{
public:
  kxdadivor::CompletionHandler Handler()
  {
    auto state = m_State;
    return [state](const boost::system::error_code& code) {
      std::lock_guard<std::mutex> lock(state->lock);
      state->codes.push_back(code);
    };
  }
  std::vector<boost::system::error_code> Codes() const
  {
    std::lock_guard<std::mutex> lock(m_State->lock);
    return m_State->codes;
  }
  size_t Count() const { return Codes().size(); }
  // Waits for the first completion, lets anything else posted run, and answers every code seen.
  std::vector<boost::system::error_code> Settle() const
  {
    zeliotest::WaitUntil([this]() { return Count() > 0; });
    DrainPosted();
    return Codes();
  }

private:
  struct State
  {
    std::mutex lock;
    std::vector<boost::system::error_code> codes;
  };
  std::shared_ptr<State> m_State = std::make_shared<State>();
};

} // namespace DadiVorTests
