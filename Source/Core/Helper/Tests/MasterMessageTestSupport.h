#pragma once

// Builds master-message replies and button entries as the master server sends them.

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayTuple.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mastermessagetest
{

using Bytes = std::vector<unsigned char>;

inline void PutLE(Bytes& out, uint64_t value, unsigned width)
{
  for (unsigned i = 0; i < width; ++i)
    out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

inline void PutText(Bytes& out, const std::wstring& text)
{
  PutLE(out, text.size(), 2);
  for (const wchar_t c : text)
    PutLE(out, static_cast<uint16_t>(c), 2);
}

inline Bytes ButtonEntry(uint32_t id, uint32_t action, const std::wstring& text, const std::wstring& argument,
                         uint32_t timer = 0, uint32_t reserved = 0)
{
  Bytes out;
  PutLE(out, id, 4);
  PutLE(out, reserved, 4);
  PutLE(out, action, 4);
  PutText(out, text);
  PutText(out, argument);
  PutLE(out, timer, 4);
  return out;
}

// The packed vector form: u32 length, then the entry.
inline Bytes ButtonList(const std::vector<Bytes>& entries)
{
  Bytes out;
  for (const auto& entry : entries)
  {
    PutLE(out, entry.size(), 4);
    out.insert(out.end(), entry.begin(), entry.end());
  }
  return out;
}

struct Reply
{
  uint32_t id = 12;
  uint32_t displayType = 1;
  std::wstring text = L"Hello";
  std::wstring title = L"Title";
  std::wstring url;
  uint32_t mode = 1;
  bool hasMode = true;
  uint32_t target = 0;
  bool dontShow = false;
  bool noImmediateDisplay = false;
  uint32_t height = 0;
  uint32_t width = 0;
  std::vector<Bytes> buttons;

  kxhelper::BCommand Build() const
  {
    kxhelper::BCommand reply(38, 3, nullptr);
    reply.AddParamUInt(26, id);
    reply.AddParamUInt(23, displayType);
    reply.AddParamString(8, text);
    reply.AddParamString(20, title);
    if (!url.empty())
      reply.AddParamString(24, url);
    if (hasMode)
      reply.AddParamUInt(30, mode);
    reply.AddParamUInt(35, target);
    reply.AddParamBool(25, dontShow);
    reply.AddParamBool(21, noImmediateDisplay);
    reply.AddParamUInt(32, height);
    reply.AddParamUInt(33, width);
    if (!buttons.empty())
      reply.AddParamByteArray(28, kxhelper::MakeByteArrayTuple(ButtonList(buttons)));
    return reply;
  }
};

} // namespace mastermessagetest
