#include "Platform/KXLogging/KXLoggerFactory.h"

#include "Platform/KXLogging/KXLogger.h"

std::shared_ptr<KXLogger> KXLoggerFactory::createASLLoggerWithKXLoggingLevel(int levelIndex,
                                                                             const std::string& facility,
                                                                             const std::string& processType)
{
  return std::make_shared<KXLogger>(levelIndex, facility, processType);
}
