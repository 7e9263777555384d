#pragma once

namespace statisticsevents
{

// Float fields of the proto3 schema (losses, scores) take their values through here.
class SchemaFloat
{
public:
  // Narrows a measured double to the field's float. A zero loss must not be written, but protobuf
  // 3.21 decides by the bit pattern, so it would write -0.0 (older runtimes compared with 0 and
  // skipped it); -0.0 therefore becomes 0.0. Every other value, NaN included, stays as it narrows.
  static float FromDouble(double value);
};

} // namespace statisticsevents
