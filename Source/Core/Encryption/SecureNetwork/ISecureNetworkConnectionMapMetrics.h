#pragma once

#include <cstdint>
#include <memory>

namespace kxencrypt
{

// A running measurement; destroying it ends the measurement.
class IMetricsScope
{
public:
  virtual ~IMetricsScope();
};

using MetricsScope = std::unique_ptr<IMetricsScope>;

// What the connection map reports. Measure operations may return an empty scope.
class ISecureNetworkConnectionMapMetrics
{
public:
  virtual ~ISecureNetworkConnectionMapMetrics();
  virtual void OnConnectingStarted() = 0;
  virtual void OnConnectingFinished() = 0;
  virtual void SetConnectingCount(uint64_t count) = 0;
  virtual MetricsScope MeasureConnecting() = 0;
  virtual void OnOutgoingConnectionCreated() = 0;
  virtual void OnIncomingConnectionAccepted() = 0;
  virtual void OnIncomingConnectionRefused() = 0;
  virtual void OnRefusedByBurstPool() = 0;
  virtual void OnRefusedByConnectingLimit() = 0;
  virtual void SetConnectionCount(uint64_t count) = 0;
  virtual MetricsScope MeasureIncomingConnection() = 0;
  virtual MetricsScope MeasureOutgoingConnection() = 0;
  virtual void OnConnectionsTimedOut(uint64_t count) = 0;
  virtual MetricsScope MeasureGetOrCreateConnection() = 0;
  virtual MetricsScope MeasureCreateIncomingConnection() = 0;
  virtual MetricsScope MeasureFindConnection() = 0;
  virtual MetricsScope MeasureResetAllConnections() = 0;
  virtual MetricsScope MeasureCloseConnections() = 0;
  virtual MetricsScope MeasureIdleCheck() = 0;
  virtual void SetBurstPoolAvailable(uint64_t available) = 0;
};

// Records nothing.
class SecureNetworkConnectionMapNullMetrics : public ISecureNetworkConnectionMapMetrics
{
public:
  void OnConnectingStarted() override {}
  void OnConnectingFinished() override {}
  void SetConnectingCount(uint64_t) override {}
  MetricsScope MeasureConnecting() override { return MetricsScope(); }
  void OnOutgoingConnectionCreated() override {}
  void OnIncomingConnectionAccepted() override {}
  void OnIncomingConnectionRefused() override {}
  void OnRefusedByBurstPool() override {}
  void OnRefusedByConnectingLimit() override {}
  void SetConnectionCount(uint64_t) override {}
  MetricsScope MeasureIncomingConnection() override { return MetricsScope(); }
  MetricsScope MeasureOutgoingConnection() override { return MetricsScope(); }
  void OnConnectionsTimedOut(uint64_t) override {}
  MetricsScope MeasureGetOrCreateConnection() override { return MetricsScope(); }
  MetricsScope MeasureCreateIncomingConnection() override { return MetricsScope(); }
  MetricsScope MeasureFindConnection() override { return MetricsScope(); }
  MetricsScope MeasureResetAllConnections() override { return MetricsScope(); }
  MetricsScope MeasureCloseConnections() override { return MetricsScope(); }
  MetricsScope MeasureIdleCheck() override { return MetricsScope(); }
  void SetBurstPoolAvailable(uint64_t) override {}
};

} // namespace kxencrypt
