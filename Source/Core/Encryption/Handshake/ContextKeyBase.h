#pragma once

#include <boost/uuid/uuid.hpp>

namespace kxencrypt
{

// The identity of one context key. Keys are global objects made at start-up; their identities
// are fresh random values per run and are only ever used as in-memory map keys.
class ContextKeyBase
{
public:
  ContextKeyBase();
  virtual ~ContextKeyBase();

  ContextKeyBase(const ContextKeyBase&) = delete;
  ContextKeyBase& operator=(const ContextKeyBase&) = delete;

  const boost::uuids::uuid& GetId() const { return m_Id; }

private:
  boost::uuids::uuid m_Id;
};

} // namespace kxencrypt
