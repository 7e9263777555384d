#pragma once

// Records what the statistics core hands to the process's statistics writer.

#include "Core/Helper/ByteArray/ByteArrayTuple.h"
#include "Core/Helper/Statistics/IStatisticsWriter.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zeliotest
{

class FakeStatisticsWriter : public kxhelper::IStatisticsWriter
{
public:
  struct Written
  {
    std::map<std::string, std::string> properties;
    std::vector<unsigned char> message;
  };

  void Write(const std::map<std::string, std::string>& properties, const kxhelper::ByteArrayTuple& message) override
  {
    const unsigned char* bytes = message.get<1>().get();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Written.push_back({properties, bytes ? std::vector<unsigned char>(bytes, bytes + message.get<0>())
                                           : std::vector<unsigned char>()});
  }

  std::vector<Written> GetWritten() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Written;
  }

private:
  mutable std::mutex m_Mutex;
  std::vector<Written> m_Written;
};

} // namespace zeliotest
