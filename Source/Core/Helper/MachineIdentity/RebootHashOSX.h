#pragma once

#include "Core/Helper/MachineIdentity/IRebootHash.h"

namespace kxhelper
{

class RebootHashOSX : public IRebootHash
{
public:
  // The MD5 of the boot date's description, as a braced lower-case UUID text of 38
  // characters; computed once per process and the same for every instance.
  std::wstring GetRebootHash() override;

  // The hash of an input text: MD5 of its UTF-16LE form, in braces with dashes.
  static std::wstring ComputeRebootHash(const std::wstring& input);
  // The input the process hashes: the boot date's description, or the current UTC time in
  // ISO 8601 extended form when the boot date is not known.
  static std::wstring RebootHashInput();
};

} // namespace kxhelper
