#pragma once
// Command line of the renderer host.

#include <cstdint>
#include <string>
#include <vector>

namespace Tessel::RendererHost
{
struct Options
{
  uint32_t frameCount = 5u;
  bool headless = false;
  // Empty: no screenshot.
  std::string screenshotFile;
  // The directory the renderer reads its data below; the build's data directory when empty.
  std::string dataDirectory;
  // Every this many frames one line of live resources and resident memory; 0: none.
  uint32_t reportInterval = 0u;
};

// false, with the reason in p_Error, for an unknown word or a missing or malformed value.
bool parseOptions(const std::vector<std::string>& p_Words, Options& p_Options, std::string& p_Error);
} // namespace Tessel::RendererHost
