#pragma once

// The codec behind StreamDataZStreamAPI: one zlib or liblzma stream record and its four cursor
// fields. ProcessData runs the library once over the current input and output windows.

#include <cstdint>

namespace kxhelper
{

class IZStreamWrapper
{
public:
  virtual ~IZStreamWrapper();

  virtual bool ProcessData(bool flush) = 0;
  virtual void SetNextIn(const unsigned char* input) = 0;
  virtual const unsigned char* GetNextIn() const = 0;
  virtual void SetAvailIn(uint64_t count) = 0;
  virtual uint64_t GetAvailIn() const = 0;
  virtual void SetNextOut(unsigned char* output) = 0;
  virtual unsigned char* GetNextOut() const = 0;
  virtual void SetAvailOut(uint64_t count) = 0;
  virtual uint64_t GetAvailOut() const = 0;

  // After a failed ProcessData: true when the library cannot go on with this stream (corrupt
  // input, an ended stream with input left, a failed set-up), false for "no progress possible".
  virtual bool IsBroken() const = 0;
};

} // namespace kxhelper
