#pragma once

// Which request each remote-support answer code answers; the session matches an incoming answer
// with the request it waits for through it.

#include <cstdint>
#include <map>

namespace kxremotesupport
{

class RSCommandAnswerMap
{
public:
  RSCommandAnswerMap();

  // The request code for an answer code; 0 (RSCmdEmpty) when the code answers nothing.
  uint8_t GetRequestForAnswer(uint8_t code) const;
  const std::map<uint8_t, uint8_t>& GetAnswers() const { return m_Answers; }

private:
  std::map<uint8_t, uint8_t> m_Answers;
};

} // namespace kxremotesupport
