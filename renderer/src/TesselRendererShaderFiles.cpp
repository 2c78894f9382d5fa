/*
 * Loads whole files for the renderer, as zero-terminated text or as 32-bit words. Both forms share
 * one size-limited read that warns about a refused file but stays silent about a missing one.
 */
#include "TesselRendererShaderFiles.h"

#include "TesselFoundationWholeFile.h"
#include "TesselRendererLogging.h"

#include <cstring>

namespace Tessel::Renderer::ShaderFiles
{
namespace
{
// Shader sources, compiled programs and the cache's index are far smaller.
constexpr uint64_t kMaxShaderFileSize = 0x10000000u;

bool readBytes(const char* p_Path, Foundation::Vector<char>& p_Bytes)
{
  const ::Tessel::Foundation::WholeFile file = ::Tessel::Foundation::readWholeFile(p_Path, kMaxShaderFileSize, p_Bytes);
  if (file.refused())
    Logging::logMessage(Logging::kWarning, "Failed reading '%s': %s", p_Path, file.reason.c_str());
  return file.read();
}
} // namespace

bool readText(const char* p_Path, Foundation::Vector<char>& p_Text)
{
  if (!readBytes(p_Path, p_Text))
    return false;
  p_Text.push_back('\0');
  return true;
}

bool readWords(const char* p_Path, std::vector<uint32_t>& p_Words)
{
  p_Words.clear();
  Foundation::Vector<char> bytes;
  if (!readBytes(p_Path, bytes))
    return false;
  // The division drops a partial last word, so 10 bytes give two words; a file under 4 bytes gives
  // none and still counts as read.
  p_Words.resize(bytes.size() / sizeof(uint32_t));
  if (!p_Words.empty())
    memcpy(p_Words.data(), bytes.data(), p_Words.size() * sizeof(uint32_t));
  return true;
}
} // namespace Tessel::Renderer::ShaderFiles
