#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct KXLogRecord;

// The stand-in for the system log: one append-only journal file per facility, shared by every
// process of the user. Each record is appended with one write under an exclusive file lock, so
// writers of several processes never interleave. When a write would take the file past its
// size cap the file is renamed to "<name>.1" (dropping the older backup) and a new one begun,
// so the journal never holds much more than twice the cap.
class KXLogJournal
{
public:
  static constexpr std::uint64_t DefaultSizeCap = 4u * 1024u * 1024u;
  // Longer texts are cut (at a character boundary) before they are journalled.
  static constexpr std::size_t MaximumTextSize = 64u * 1024u;

  KXLogJournal(std::string directory, const std::string& facility, std::uint64_t sizeCap = DefaultSizeCap);
  ~KXLogJournal();
  KXLogJournal(const KXLogJournal&) = delete;
  KXLogJournal& operator=(const KXLogJournal&) = delete;

  // The process-wide journal of a facility in defaultDirectory().
  static std::shared_ptr<KXLogJournal> forFacility(const std::string& facility);
  // "<XDG state folder>/KXLogging"; empty when there is no home folder.
  static std::string defaultDirectory();
  // The journal's file name: the facility with every character outside [A-Za-z0-9._-] replaced,
  // so a facility can never point outside the folder.
  static std::string fileNameForFacility(const std::string& facility);

  bool append(const KXLogRecord& record);
  // Visits the records of the backup, then of the current file, oldest first. Lines that do not
  // parse (a torn last line, damage) are skipped. False when the journal cannot be read; a
  // journal that does not exist yet is empty.
  bool readRecords(const std::function<void(const KXLogRecord&)>& visit) const;

  const std::string& path() const { return m_Path; }
  std::string backupPath() const { return m_Path + ".1"; }

private:
  bool openLocked();
  void closeLocked();

  std::string m_Directory;
  std::string m_Path;
  std::uint64_t m_SizeCap;
  std::mutex m_Mutex;
  int m_Fd = -1;
};
