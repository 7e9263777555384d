#include "Core/Helper/BCommand/SerializableObject.h"

#include "Core/Helper/BCommand/BCommand.h"
#include "Core/Helper/ByteArray/ByteArrayHelper.h"
#include "Core/Helper/Logging/LogFormat.h"
#include "Core/Helper/Std/CException.h"

#include <boost/make_shared.hpp>

namespace kxhelper
{

class SerializableObject::Implementation
{
public:
  boost::shared_ptr<BCommand> m_Command = boost::make_shared<BCommand>();
};

SerializableObject::SerializableObject()
  : m_Implementation(boost::make_shared<Implementation>())
{
}

boost::shared_ptr<SerializableObject> SerializableObject::Create()
{
  return boost::shared_ptr<SerializableObject>(new SerializableObject());
}

boost::shared_ptr<SerializableObject> SerializableObject::FromByteArray(const ByteArrayTuple& bytes)
{
  boost::shared_ptr<SerializableObject> object = Create();
  if (!object->m_Implementation->m_Command->DeserializeExact(bytes))
    return boost::shared_ptr<SerializableObject>();
  return object;
}

ByteArrayTuple SerializableObject::Serialize() const
{
  return m_Implementation->m_Command->Serialize();
}

void SerializableObject::AddParam(uint8_t id, const ByteArrayTuple& bytes)
{
  m_Implementation->m_Command->AddParamByteArray(id, bytes);
}

void SerializableObject::AddParamVectorOfByteArray(uint8_t id, const std::vector<ByteArrayTuple>& elements)
{
  if (elements.empty())
    return;
  m_Implementation->m_Command->AddParamByteArray(
      id, ByteArrayHelper::VectorToByteArrayTuple(elements, [](const ByteArrayTuple& element) { return element; }));
}

void SerializableObject::AddParamUIntArray(uint8_t id, const std::vector<uint32_t>& values)
{
  m_Implementation->m_Command->AddParamUIntArray(id, values.begin(), values.end());
}

ByteArrayTuple SerializableObject::GetParam(uint8_t id) const
{
  return m_Implementation->m_Command->GetParam(id);
}

std::vector<ByteArrayTuple> SerializableObject::GetParamVectorOfByteArray(uint8_t id) const
{
  const BCommand& command = *m_Implementation->m_Command;
  try
  {
    return ByteArrayHelper::ByteArrayTupleToVector(command.GetParam(id),
                                                   [](const ByteArrayTuple& element) { return element; })
        .second;
  }
  catch (const kxstd::CException& e)
  {
    LogF(400, L"BCommand::GetParamVectorOfByteArray(): Caught exception for paramid %1%, bcmd %2%: %3%",
         static_cast<unsigned int>(id), command.ToString(), e.what());
    return std::vector<ByteArrayTuple>();
  }
}

std::vector<uint32_t> SerializableObject::GetParamUIntArray(uint8_t id) const
{
  return ByteArrayHelper::ToUIntVector(m_Implementation->m_Command->GetParam(id));
}

} // namespace kxhelper
