#pragma once

#include "Core/Network/DadiVor/BandwidthTest/BandwidthTestResult.h"

#include <cstddef>
#include <cstdint>

namespace kxdadivor
{

class IBandwidthTestVisitor;

// One kind of link measurement that a CBandwidthEstimator runs. Payloads are whole
// CMD_BANDWIDTH_TEST payloads, at least the 32 header bytes, as the estimator has checked.
class IBandwidthTest
{
public:
  virtual ~IBandwidthTest();

  // Calls the visitor's Visit for the test's own class.
  virtual void Accept(IBandwidthTestVisitor& visitor) = 0;
  // Sends the test's request packet or packets.
  virtual void StartTest() = 0;
  // Answers a request of the peer's test of the same type.
  virtual void ProcessTestRequest(const unsigned char* payload, std::size_t size) = 0;
  // Evaluates the peer's answer; false when the answer gave nothing to report.
  virtual bool ProcessTestResult(const unsigned char* payload, std::size_t size) = 0;
  // Base interval in milliseconds between two runs.
  virtual uint32_t GetTestInterval() = 0;
  virtual BandwidthTestResult GetResult() = 0;
  // False once the test must not be scheduled again.
  virtual bool IsActive() = 0;
};

} // namespace kxdadivor
