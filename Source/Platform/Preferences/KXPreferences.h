#pragma once

// The preferences system: preference domains named by an application identifier, in the user and
// any-user scopes, for the current host or any host, kept as XML property-list files.
//
//   current user, any host      <XDG config>/<identifier>.plist
//   current user, current host  <XDG config>/ByHost/<identifier>.plist
//   any user, current host      <machine folder>/Preferences/<identifier>.plist
//   any user, any host          <machine folder>/Preferences/AnyHost/<identifier>.plist
//
// (the machine folder is xdgpaths::MachineDataDir()). Every process keeps one cached copy of each
// domain it touches. setValue changes the cache; synchronize writes a changed domain to its file
// atomically (a new file beside it, flushed to disk, renamed over it) and otherwise picks up what
// another process wrote since. A change made here meets a change of another process key by key:
// before writing, a file that changed on disk is read again and this process's pending keys are
// applied to it.
//
// A file that cannot be read as a property list whose top level is a dictionary (cut short, not a
// property list, another top-level type) reads as an empty domain and is reported once to the
// problem handler. It stays untouched until a value of that domain is changed; the first write
// then moves it aside to "<file>.corrupt" so that nothing is lost.

#include "Platform/Preferences/KXPreferenceValue.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class KXPreferences
{
public:
  enum class User
  {
    AnyUser,
    CurrentUser,
  };
  enum class Host
  {
    AnyHost,
    CurrentHost,
  };

  // Files larger than this are refused as damaged (settings files are a few kilobytes).
  static constexpr size_t MaximumFileSize = 32 * 1024 * 1024;
  // Deeper nesting is refused as damaged.
  static constexpr int MaximumNestingDepth = 64;

  // Where the domain is stored; empty when the needed folder is unknown or the identifier is no
  // plain file name.
  static std::string filePath(const std::string& applicationID, User user, Host host);

  // Nothing when the domain holds no value under the key.
  static std::optional<KXPreferenceValue> copyValue(const std::string& key, const std::string& applicationID, User user,
                                                    Host host);
  // Sets the value, or removes the key for nothing. Takes effect in the file at synchronize.
  static void setValue(const std::string& key, const std::optional<KXPreferenceValue>& value,
                       const std::string& applicationID, User user, Host host);
  // The top-level keys, in no particular order.
  static std::vector<std::string> copyKeyList(const std::string& applicationID, User user, Host host);
  // Writes pending changes, or reloads a file that changed on disk. False when a write failed
  // (the changes stay pending) or the domain has no file path.
  static bool synchronize(const std::string& applicationID, User user, Host host);

  // Texts that explain why a file was not used or not written, for the log. The core installs
  // one; without it problems are dropped. Called without any lock held.
  using ProblemHandler = std::function<void(const std::string& text)>;
  static void setProblemHandler(ProblemHandler handler);

  // The XML property-list form of a dictionary and its inverse, as the files hold them. Reading
  // gives false with a reason for anything but a well-formed property list whose top level is a
  // dictionary within the limits above; texts come back as valid UTF-8 without the characters XML
  // cannot carry (droppedCharacters tells whether any were dropped).
  static bool serialize(const KXPreferenceValue::Dictionary& dictionary, std::string& xml, std::string& reason);
  static bool deserialize(const std::string& bytes, KXPreferenceValue::Dictionary& dictionary, std::string& reason,
                          bool* droppedCharacters = nullptr);

  // Drops the process's cached copy of every domain, so that the next access reads the files
  // again (as a new process would).
  static void discardCaches();
};
