#pragma once

// The stream features this client supports per stream type, and those assumed for partners
// that predate feature announcements.

#include <cstdint>
#include <vector>

uint64_t GetSupportedStreamFeatures(uint32_t streamType);
// 35 entries: types 0 to 29 as above, 0 for 30 to 34.
std::vector<uint64_t> GetSupportedStreamFeatureTable();
// 35 entries for partners of old versions.
std::vector<uint64_t> GetLegacyStreamFeatureTable();
