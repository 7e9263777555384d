#include "Core/Helper/MasterServerSelection/MasterServerList.h"

#include "Core/Helper/Logging/Log.h"
#include "Core/Helper/MasterServerSelection/LookUpDNS.h"
#include "Core/Helper/Random/RandomNumber.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/thread/locks.hpp>
#include <boost/thread/shared_mutex.hpp>

#include <stdexcept>

namespace kxhelper
{

struct MasterServerList::Entry
{
  std::wstring name;
  std::wstring address; // guarded by mutex
  std::atomic<bool> failed{false};
  mutable boost::upgrade_mutex mutex;
};

MasterServerList::MasterServerList(const std::wstring& defaultHostName, LookUpFunction lookUp,
                                   RandomIndexFunction randomIndex)
  : m_LookUp(std::move(lookUp))
  , m_RandomIndex(std::move(randomIndex))
{
  std::vector<std::wstring> labels;
  boost::algorithm::split(labels, defaultHostName, boost::algorithm::is_any_of(L"."),
                          boost::algorithm::token_compress_on);
  if (labels.size() != 3 || labels[0].empty() || labels[1].empty() || labels[2].empty())
    throw std::invalid_argument("MasterServerList: the default host name needs three labels");
  for (int k = 0; k < EntryCount; ++k)
  {
    auto entry = std::make_unique<Entry>();
    entry->name = labels[0] + std::to_wstring(k + 1) + L"." + labels[1] + L"." + labels[2];
    m_Entries.push_back(std::move(entry));
  }
}

MasterServerList::~MasterServerList() = default;

const wchar_t* MasterServerList::DefaultHostName()
{
  return L"master.kestrix.com";
}

MasterServerList& MasterServerList::Instance()
{
  static MasterServerList list(DefaultHostName(), &LookUpDNS, [] { return GetThreadRandomNumber(0, EntryCount - 1); });
  return list;
}

MasterServerList::Entry& MasterServerList::EntryAt(int index) const
{
  return *m_Entries.at(static_cast<size_t>(index));
}

std::wstring MasterServerList::GetEntryName(int index) const
{
  return EntryAt(index).name;
}

std::wstring MasterServerList::GetEntryAddress(int index) const
{
  const Entry& entry = EntryAt(index);
  boost::shared_lock<boost::upgrade_mutex> lock(entry.mutex);
  return entry.address;
}

bool MasterServerList::IsEntryFailed(int index) const
{
  return EntryAt(index).failed.load();
}

std::wstring MasterServerList::GetCurrentName(int32_t hint)
{
  int32_t index = m_CurrentIndex.load();
  if (index == -1)
  {
    const int32_t chosen = hint != 0 ? (hint & 15) : static_cast<int32_t>(m_RandomIndex() & 15);
    // Two first callers agree on one choice: the loser takes the winner's index.
    if (m_CurrentIndex.compare_exchange_strong(index, chosen))
      index = chosen;
  }
  const Entry& entry = EntryAt(index);
  boost::shared_lock<boost::upgrade_mutex> lock(entry.mutex);
  return entry.name;
}

std::wstring MasterServerList::ResolveIfEmpty(Entry& entry)
{
  boost::upgrade_lock<boost::upgrade_mutex> lock(entry.mutex);
  if (entry.address.empty())
  {
    const std::wstring resolved = m_LookUp(entry.name);
    if (!resolved.empty())
    {
      boost::upgrade_to_unique_lock<boost::upgrade_mutex> unique(lock);
      entry.address = resolved;
    }
  }
  return entry.address;
}

void MasterServerList::MarkCurrentFailed()
{
  const int32_t index = m_CurrentIndex.load();
  if (index == -1)
    return;
  Entry& current = EntryAt(index);

  std::wstring failedAddress;
  {
    boost::upgrade_lock<boost::upgrade_mutex> lock(current.mutex);
    const std::wstring resolved = m_LookUp(current.name);
    if (!resolved.empty() && resolved != current.address)
    {
      boost::upgrade_to_unique_lock<boost::upgrade_mutex> unique(lock);
      current.address = resolved;
    }
    failedAddress = current.address;
  }

  if (GetLogLevel() <= 400)
    Log(L"Connect to Master " + current.name + L" / " + failedAddress + L" failed!", 400);

  if (!failedAddress.empty())
  {
    // Every name that resolves to the failed server fails with it.
    for (const auto& entry : m_Entries)
    {
      if (ResolveIfEmpty(*entry) == failedAddress)
        entry->failed = true;
    }
  }
  else
  {
    current.failed = true;
  }

  const uint32_t start = m_RandomIndex() & 15;
  for (int i = 0; i < EntryCount; ++i)
  {
    const int k = static_cast<int>((start + static_cast<uint32_t>(i)) % EntryCount);
    if (!m_Entries[static_cast<size_t>(k)]->failed.load())
    {
      m_CurrentIndex = k;
      return;
    }
  }

  // Every name failed: start over.
  for (const auto& entry : m_Entries)
  {
    boost::unique_lock<boost::upgrade_mutex> lock(entry->mutex);
    entry->failed = false;
    entry->address.clear();
  }
  m_CurrentIndex = -1;
}

} // namespace kxhelper
