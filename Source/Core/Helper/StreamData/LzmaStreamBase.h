#pragma once

// Private to the stream data unit: include only from its sources (pulls in lzma.h).

#include "Core/Helper/StreamData/IZStreamWrapper.h"

#include <lzma.h>

namespace kxhelper
{

class LzmaStreamBase : public IZStreamWrapper
{
public:
  ~LzmaStreamBase() override;

  void SetNextIn(const unsigned char* input) override;
  const unsigned char* GetNextIn() const override;
  void SetAvailIn(uint64_t count) override;
  uint64_t GetAvailIn() const override;
  void SetNextOut(unsigned char* output) override;
  unsigned char* GetNextOut() const override;
  void SetAvailOut(uint64_t count) override;
  uint64_t GetAvailOut() const override;
  bool IsBroken() const override;

protected:
  LzmaStreamBase();
  // Records the coder's answer; true for LZMA_OK and LZMA_STREAM_END.
  bool Succeeded(lzma_ret result);

  lzma_stream m_Stream;

private:
  lzma_ret m_LastResult = LZMA_OK;
};

} // namespace kxhelper
