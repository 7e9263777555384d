#pragma once

// The boost.signals2 connection types, declared only. Interfaces hand out connections by value,
// and <boost/signals2/connection.hpp> costs about a second of compile time in every file that
// includes it: headers declare the types here, and the files that keep, compare or disconnect a
// connection include the boost header themselves.

namespace boost
{
namespace signals2
{
class connection;
class scoped_connection;
} // namespace signals2
} // namespace boost
