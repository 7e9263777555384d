#pragma once

#include <string>

namespace FileUtils
{

// Reads the whole file at a narrow path into out, byte for byte. False, with a log line, when the
// file is missing, empty, unreadable or could not be read in full.
bool ReadFileToString(const std::string& path, std::string& out);

} // namespace FileUtils
