#include "Core/Helper/RoutedCommand/tRouterCmd.h"

#include "Core/Helper/ByteArray/LittleEndian.h"

namespace kxhelper
{

tRouterCmd tRouterCmd::Read(const unsigned char* bytes)
{
  tRouterCmd header;
  header.headerLength = LittleEndian::ReadU16(bytes);
  header.CommandType = LittleEndian::ReadU16(bytes + 2);
  header.SenderID = LittleEndian::ReadU32(bytes + 4);
  header.TargetID = LittleEndian::ReadU32(bytes + 8);
  header.CommandID = LittleEndian::ReadU32(bytes + 12);
  header.lengthOfData = LittleEndian::ReadU16(bytes + 16);
  header.offsetToData = LittleEndian::ReadU16(bytes + 18);
  header.flags = LittleEndian::ReadU16(bytes + 20);
  header.reserved = LittleEndian::ReadU16(bytes + 22);
  return header;
}

void tRouterCmd::Write(unsigned char* bytes) const
{
  LittleEndian::WriteU16(bytes, headerLength);
  LittleEndian::WriteU16(bytes + 2, CommandType);
  LittleEndian::WriteU32(bytes + 4, SenderID);
  LittleEndian::WriteU32(bytes + 8, TargetID);
  LittleEndian::WriteU32(bytes + 12, CommandID);
  LittleEndian::WriteU16(bytes + 16, lengthOfData);
  LittleEndian::WriteU16(bytes + 18, offsetToData);
  LittleEndian::WriteU16(bytes + 20, flags);
  LittleEndian::WriteU16(bytes + 22, reserved);
}

} // namespace kxhelper
