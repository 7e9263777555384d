#include "Core/Helper/BCommand/PTimeFromIsoString.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/date_time/posix_time/time_parsers.hpp>

#include <exception>

namespace kxhelper
{

boost::posix_time::ptime PTimeFromIsoString(const std::string& text)
{
  if (text == "-infinity")
    return boost::posix_time::ptime(boost::posix_time::neg_infin);
  if (text == "+infinity")
    return boost::posix_time::ptime(boost::posix_time::pos_infin);
  try
  {
    return boost::posix_time::from_iso_string(text);
  }
  catch (const std::exception&)
  {
    return boost::posix_time::ptime(boost::posix_time::not_a_date_time);
  }
}

} // namespace kxhelper
