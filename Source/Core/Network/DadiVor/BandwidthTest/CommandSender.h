#pragma once

namespace kxdadivor
{

// The object a test sends its packets through (SendCommand, SendCommands). Not owned: the
// sender owns the test and outlives it.
template <typename Sender>
class CommandSender
{
public:
  explicit CommandSender(Sender* sender)
    : m_Sender(sender)
  {
  }

protected:
  Sender* GetSender() const { return m_Sender; }

private:
  Sender* m_Sender;
};

} // namespace kxdadivor
