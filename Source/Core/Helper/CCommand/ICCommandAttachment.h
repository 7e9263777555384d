#pragma once

#include <boost/shared_ptr.hpp>

namespace kxhelper
{

// An object that travels with a framed command inside the process and is never serialized.
// Copying the command clones it, so two commands never share one attachment.
class ICCommandAttachment
{
public:
  virtual ~ICCommandAttachment();
  virtual boost::shared_ptr<ICCommandAttachment> Clone() const = 0;
};

} // namespace kxhelper
