#pragma once

#include <memory>
#include <string>

class KXLogger;

class KXLoggerFactory
{
public:
  // A new logger that starts switched on at the given level index.
  static std::shared_ptr<KXLogger> createASLLoggerWithKXLoggingLevel(int levelIndex, const std::string& facility,
                                                                     const std::string& processType);
};
