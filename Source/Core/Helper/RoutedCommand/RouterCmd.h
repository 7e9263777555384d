#pragma once

// Routed commands: a binary command or framed commands sent to another participant through the
// routers. The sender cuts the content into chunks, each a framed command of type 60 whose
// payload is the routing header (tRouterCmd.h) followed by the chunk bytes; the receiver collects
// the chunks of each sender and turns a completed content back into commands.
//
// Content kinds (the header's CommandType): 1 one serialized binary command; 2 one framed-command
// record; 3 any number of records. A record is u16 type, u32 length (little endian) and the
// payload, scrambled as on a connection.
//
// The receiving side is not synchronised; its owner calls it from one strand, with the chunks of
// each sender in order. Only one completed content waits at a time: the owner takes it with one
// of the Deserialize calls before the next content completes.
//
// Chunks come from peers, so reassembly is bounded: a content may grow to MaxContentSize bytes,
// and at most MaxIncompleteContents senders may have a content in progress at once. A peer can
// reach many reassemblers, so all of them together also draw on one process-wide budget: the
// bytes of contents in progress and of completed contents not yet taken. A chunk that would go
// over it fails its content as an over-long one does; the bytes go back to the budget when a
// content is taken or dropped. Chunks that break a bound, or whose header disagrees with the
// bytes, throw kxstd::CException.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/ByteArray/ByteBudget.h"
#include "Core/Helper/RoutedCommand/AckWrapper.h"
#include "Core/Helper/RoutedCommand/RCmdAckMap.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace kxhelper
{
class BCommand;
class CCommand;
} // namespace kxhelper

namespace kxrcmd
{

class RouterCmd
{
public:
  // Largest chunk: 24 + 32744 = 32768, the payload limit of a framed command.
  static constexpr uint32_t MinChunkSize = 1024;
  static constexpr uint32_t MaxChunkSize = 32744;

  // Far above what clients send in one routed command (account pictures, chat history pages).
  static constexpr uint64_t DefaultMaxContentSize = 16u * 1024 * 1024;
  // Senders with a multi-chunk content in progress at the same time.
  static constexpr size_t DefaultMaxIncompleteContents = 32;
  // All reassemblers of the process together: room for a few of the largest contents at once,
  // far above what clients have in flight.
  static constexpr uint64_t DefaultProcessBudget = 64u * 1024 * 1024;

  // The process-wide budget of every reassembler. Its limit is a setting (ByteBudget::SetLimit),
  // DefaultProcessBudget unless the program sets another.
  static kxhelper::ByteBudget& GetProcessBudget();

  RouterCmd();
  RouterCmd(uint64_t maxContentSize, size_t maxIncompleteContents);

  // Receiving.
  // Adds one chunk. True when it carried the last-chunk flag and was taken (a content may now be
  // complete); false for a duplicate or a chunk that is not the last. Throws kxstd::CException on
  // a protocol violation: "Command too short", "Header too short", "Not enough data for header",
  // "Not enough data for offsetToData and lengthOfData", "Command already finished", "First chunk
  // is missing from big command", "Chunk is missing from big command", and for the bounds
  // "Command too long" (content cap or process budget) and "Too many incomplete commands".
  bool AddCCommand(const kxhelper::CCommand& command);
  // AddCCommand for each in order; the result of the last (false for none). An exception stops
  // the loop.
  bool AddCCommands(const std::vector<kxhelper::CCommand>& commands);
  // The completed content as one binary command (strict parse). False, logged, when nothing is
  // complete or the bytes do not parse. Empties the completed content.
  bool DeserializeBCmd(kxhelper::BCommand& command);
  // The first record of the completed content; bytes after it are ignored.
  bool DeserializeCCmd(kxhelper::CCommand& command);
  // Appends every record of the completed content; on a broken record the ones read so far stay
  // appended and the result is false.
  bool DeserializeCCmds(std::vector<kxhelper::CCommand>& commands);
  // Reads the record at offset (advancing it past the record) from bytes[0, size). False when
  // the record is cut short.
  static bool ReadCCommand(const unsigned char* bytes, uint64_t& offset, uint64_t size, kxhelper::CCommand& command);

  // Sending. Each returns the chunks in sending order; the ids come from the process-wide counter.
  // With a callback (or handler) the last chunk asks for an acknowledgement and the callback is
  // registered in the acknowledgement map under (last chunk's CommandID, TargetID) with the
  // time-out before the chunks are returned.
  // The chunk size is maxChunkSize clamped to 1024..32744. An empty content still gives one
  // (empty) chunk, so that there is a command for the acknowledgement to wait on.
  static std::vector<kxhelper::CCommand> SerializeBCmd(const kxhelper::BCommand& command, uint32_t TargetID,
                                                       uint32_t SenderID, const AckCallback& callback,
                                                       std::chrono::milliseconds timeout, uint32_t maxChunkSize);
  static std::vector<kxhelper::CCommand> SerializeBCmdRaw(const kxhelper::BCommand& command, uint32_t TargetID,
                                                          uint32_t SenderID,
                                                          const kxhelper::RCmdAckMap::AckHandler& handler,
                                                          std::chrono::milliseconds timeout, uint32_t maxChunkSize);
  // Framed commands as content of kind 2 (one command) or 3 (several).
  static std::vector<kxhelper::CCommand> SerializeCCmds(const std::vector<kxhelper::CCommand>& commands,
                                                        uint32_t TargetID, uint32_t SenderID,
                                                        const kxhelper::RCmdAckMap::AckHandler& handler,
                                                        std::chrono::milliseconds timeout, uint32_t maxChunkSize);
  // The records of framed commands, as content of kinds 2 and 3 carry them.
  static std::vector<unsigned char> MakeCCommandRecords(const std::vector<kxhelper::CCommand>& commands);
  static std::vector<kxhelper::CCommand> ChunkPayload(const kxhelper::ByteArrayTuple& bytes, uint32_t TargetID,
                                                      uint32_t SenderID, uint16_t CommandType,
                                                      std::chrono::milliseconds timeout,
                                                      const kxhelper::RCmdAckMap::AckHandler& handler,
                                                      uint32_t maxChunkSize);

private:
  struct StreamState
  {
    explicit StreamState(kxhelper::ByteBudget& budget)
      : charge(budget)
    {
    }

    uint32_t firstCommandId = 0;
    uint32_t lastCommandId = 0;
    std::vector<unsigned char> buffer;
    // The buffer's bytes, held against the process budget.
    kxhelper::ByteBudget::Charge charge;
    bool started = false;
    bool finished = false;
  };

  void ClearAssembled();
  // A sender's state goes back to idle; an idle state is not kept.
  void ResetStream(uint32_t senderId);

  // Only senders with a content in progress (or finished and not yet taken) have a state.
  std::map<uint32_t, StreamState> m_Streams;
  std::vector<unsigned char> m_Assembled;
  kxhelper::ByteBudget::Charge m_AssembledCharge;
  bool m_Complete = false;
  uint64_t m_MaxContentSize;
  size_t m_MaxIncompleteContents;
};

} // namespace kxrcmd
