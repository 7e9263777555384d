#pragma once

// Private to the stream data unit: include only from its sources (pulls in zlib.h).

#include "Core/Helper/StreamData/IZStreamWrapper.h"

#include <zlib.h>

namespace kxhelper
{

class ZLibStreamBase : public IZStreamWrapper
{
public:
  ~ZLibStreamBase() override;

  void SetNextIn(const unsigned char* input) override;
  const unsigned char* GetNextIn() const override;
  // zlib counts are 32-bit: a larger count is handed to zlib in 4 GiB slices.
  void SetAvailIn(uint64_t count) override;
  uint64_t GetAvailIn() const override;
  void SetNextOut(unsigned char* output) override;
  unsigned char* GetNextOut() const override;
  void SetAvailOut(uint64_t count) override;
  uint64_t GetAvailOut() const override;
  bool IsBroken() const override;

protected:
  ZLibStreamBase();
  // Moves held-back input into the zlib window before a call.
  void RefillInput();
  // Logs a library answer as the log table says; true only for Z_OK.
  bool CheckResult(int result);

  z_stream m_Stream;

private:
  uint64_t m_HeldBackIn = 0;
  int m_LastResult = Z_OK;
};

} // namespace kxhelper
