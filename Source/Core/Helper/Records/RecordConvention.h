#pragma once

// Provider records (chat rooms and messages, chat history, accounts, access control) are
// complete binary commands with a record-specific class and type, serialized into one parameter
// of an outer command or into one element of a list parameter. They share one reading
// convention:
//   1. the bytes must hold exactly one complete command (else the empty command, class 0);
//   2. its class and type must be the record's;
//   3. parameters are read in table order: a required one that is absent, of the wrong length
//      or breaking its rule makes the record invalid; optional ones are read in any case;
//   4. an invalid record reads as its default value, and the record's "Invalid" line, where it
//      has one, is logged at 300. A kxstd::CException raised while reading (the list decoder)
//      is logged as "<failed text> exception: <what>" at 300 and gives the default value too.
// Readers therefore never throw kxstd::CException.
//
// Parameter types of the record tables, little endian:
//   uuid      16 bytes        AddParamGuid           / TryGetParamGuid
//   i32, u32  4 bytes         AddParamInt, UInt      / TryGetParamInt, UInt
//   u8, bool  1 byte          AddParamByte, Bool     / TryGetParamByte, Bool (non-zero is true)
//   endpoint  8 bytes         AddParamEndpoint       / TryGetParamEndpoint (below)
//   time      UTF-8 ISO basic text (20240131T235959)
//                             AddParamTime (below)   / TryGetParamPTime
//   wtext     UTF-16LE + NUL  AddParamString         / TryGetParamString (empty = absent)
//   text8     UTF-8           AddParamUTF8           / TryGetParamUTF8 (empty = absent)
//   bytes     any length      AddParamByteArray      / TryGetParam (length 0 = absent) or GetParam
//   list      vector encoding of serialized records
//                             AddParamVector         / TryGetParamVector with the element reader
// Times in memory are boost::posix_time::ptime; not-a-date-time stands for no time.

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/BCommand/BCommandExtractor.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Std/CException.h"

#include <cstdint>

namespace boost
{
namespace posix_time
{
class ptime;
}
} // namespace boost

namespace kxhelper
{
namespace ChatCommands
{
class ChatEndpoint;
class ChatRoomId;
} // namespace ChatCommands

class RecordConvention
{
public:
  // A record's command: the type and class, no request id.
  static BCommand NewRecord(uint8_t commandClass, uint8_t commandType);

  // Steps 1 and 2: true when the bytes hold exactly one command and it has the class and type.
  static bool ParseRecord(const ByteArrayTuple& bytes, uint8_t commandClass, uint8_t commandType, BCommand& command);

  // The packed 8-byte endpoint.
  static void AddParamEndpoint(BCommand& command, uint8_t id, const ChatCommands::ChatEndpoint& endpoint);
  // True for an 8-byte parameter that unpacks (ChatEndpoint::FromUInt64); the endpoint is left
  // unchanged otherwise.
  static bool TryGetParamEndpoint(const BCommandExtractor& extractor, uint8_t id, ChatCommands::ChatEndpoint& endpoint);

  // A room id is two parameters: its uuid and its version as a signed 4-byte number.
  static void AddParamRoomId(BCommand& command, uint8_t uuidId, uint8_t versionId,
                             const ChatCommands::ChatRoomId& roomId);
  // True when both parameters are there with their sizes (validity is the reader's rule). Reads
  // the uuid first; on failure the room id keeps what was read so far, for the "Invalid" line.
  static bool TryGetParamRoomId(const BCommandExtractor& extractor, uint8_t uuidId, uint8_t versionId,
                                ChatCommands::ChatRoomId& roomId);

  // The ISO basic text of the time as UTF-8 (to_iso_string).
  static void AddParamTime(BCommand& command, uint8_t id, const boost::posix_time::ptime& time);
  // True for a time parameter that parses to a time that is not not-a-date-time.
  static bool TryGetParamTimeSet(const BCommandExtractor& extractor, uint8_t id, boost::posix_time::ptime& time);

  // Logs "<failedText> exception: <what>" at 300.
  static void LogReadFailure(const wchar_t* failedText, const std::exception& exception);

  // For records without an "Invalid" line.
  struct NoInvalidLine
  {
    template <typename Record>
    void operator()(const Record&) const
    {
    }
  };

  // The whole convention. readParams(const BCommandExtractor&, Record&) -> bool reads the parameters
  // into a default record and says whether it is valid; it is called only when steps 1 and 2
  // hold. logInvalid(const Record& readSoFar) writes the record's "Invalid" line (when step 1 or
  // 2 fails it gets the default record). Returns the record read, or the default record.
  template <typename Record, typename ReadParams, typename LogInvalid>
  static Record Read(const ByteArrayTuple& bytes, uint8_t commandClass, uint8_t commandType, const wchar_t* failedText,
                     ReadParams readParams, LogInvalid logInvalid)
  {
    try
    {
      BCommand command;
      Record record{};
      if (ParseRecord(bytes, commandClass, commandType, command))
      {
        const BCommandExtractor extractor(command);
        if (readParams(extractor, record))
          return record;
      }
      logInvalid(record);
    }
    catch (const kxstd::CException& e)
    {
      LogReadFailure(failedText, e);
    }
    return Record{};
  }
};

} // namespace kxhelper
