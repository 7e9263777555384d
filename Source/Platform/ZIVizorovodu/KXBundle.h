#pragma once

#include <string>

// A folder that holds the program's executables, standing in for an application bundle.
class KXBundle
{
public:
  explicit KXBundle(std::string bundlePath);

  // The bundle of the running program: the folder of its executable.
  static KXBundle appBundle();

  const std::string& bundlePath() const { return m_BundlePath; }

  // The full path of an executable inside the bundle, or an empty text when there is no such
  // file. The name may hold sub-folders ("Helpers/Zelio_Desktop") but must stay inside the
  // bundle: an absolute name or one with a ".." component finds nothing.
  std::string pathForAuxiliaryExecutable(const std::string& name) const;

private:
  std::string m_BundlePath;
};
