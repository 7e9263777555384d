#include "Core/Encryption/Tests/FakeRandomSource.h"

#include <cryptopp/cryptlib.h>

namespace kxencrypttest
{
namespace FakeRandomSourceDetail
{

class PatternGenerator : public CryptoPP::RandomNumberGenerator
{
public:
  explicit PatternGenerator(std::shared_ptr<FakeRandomSource::State> state)
    : m_State(std::move(state))
  {
  }

  void GenerateBlock(CryptoPP::byte* output, size_t size) override
  {
    for (size_t i = 0; i < size; ++i)
    {
      output[i] = m_State->pattern.empty() ? 0 : m_State->pattern[m_State->position++ % m_State->pattern.size()];
    }
    m_State->bytesDrawn += size;
  }

private:
  std::shared_ptr<FakeRandomSource::State> m_State;
};

} // namespace FakeRandomSourceDetail

FakeRandomSource::FakeRandomSource(std::vector<unsigned char> pattern)
  : m_State(std::make_shared<State>())
{
  m_State->pattern = std::move(pattern);
}

std::unique_ptr<CryptoPP::RandomNumberGenerator> FakeRandomSource::CreateGenerator() const
{
  ++m_State->generators;
  return std::make_unique<FakeRandomSourceDetail::PatternGenerator>(m_State);
}

} // namespace kxencrypttest
