#pragma once

// Error codes of the connection library in its own category, compared by the named constants.

#include <boost/system/error_code.hpp>

namespace kxdadivor
{
namespace error
{

enum dadivor_errors
{
  remote_session_already_ending = 1,
  connection_already_stopping = 2,
  connection_already_closing = 3,
  send_queue_limit_reached = 4, // the keep-alive queue while offline
  final_command_already_queued = 5,
  ack_handler_needs_v2 = 6,
  wrong_magic_code = 7,
  length_too_long = 8,
  offset_too_short = 9,
  offset_too_long = 10,
  wrong_state = 11,
  not_enough_data = 12,
  no_remote_session = 13, // no keep-alive channel installed
  no_gateway_session = 14,
  carrier_missing = 15,
  stream_error = 16, // in use by the meeting streams, without a text of its own
  connection_missing = 17,
};

// The one process-wide category object.
const boost::system::error_category& get_dadivor_category();
boost::system::error_code make_error_code(int code);
boost::system::error_code make_error_code(dadivor_errors code);

} // namespace error
} // namespace kxdadivor

namespace boost
{
namespace system
{
template <>
struct is_error_code_enum<kxdadivor::error::dadivor_errors>
{
  static const bool value = true;
};
} // namespace system
} // namespace boost
