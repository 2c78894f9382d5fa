/*
 * Answers glslang's include callbacks by searching a stack of directories from the top down and
 * returning a found file in a heap buffer. External directories form the fixed bottom of the
 * stack, and a found file's own directory goes on top for its nested includes. The names asked for
 * and the paths tried pile up on the way until clearRecords, and glslang hands results back
 * through releaseInclude.
 */
#include "TesselRendererShaderIncluder.h"

#include "TesselFoundationWholeFile.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcesGpuProgram.h"

#include <algorithm>
#include <fstream>

namespace Tessel::Renderer::Resources::Internal
{
Includer::~Includer() = default;

Includer::IncludeResult* Includer::includeSystem(const char* p_HeaderName, const char* /*p_IncluderName*/,
                                                 size_t /*p_InclusionDepth*/)
{
  _recordIncludedFileName(p_HeaderName);
  return nullptr;
}

Includer::IncludeResult* Includer::includeLocal(const char* p_HeaderName, const char* p_IncluderName,
                                                size_t p_InclusionDepth)
{
  _recordIncludedFileName(p_HeaderName);
  return _readLocalPath(p_HeaderName, p_IncluderName, p_InclusionDepth);
}

void Includer::releaseInclude(IncludeResult* p_Result)
{
  if (p_Result == nullptr)
    return;
  // userData is the char array allocated in _readLocalPath, so it needs its own delete[] before
  // the result goes.
  delete[] static_cast<char*>(p_Result->userData);
  delete p_Result;
}

void Includer::pushExternalLocalDirectory(const std::string& p_Directory)
{
  m_DirectoryStack.push_back(p_Directory);
  // The whole stack is counted, so a directory left by an earlier include would become permanent;
  // push before the first quoted include.
  m_ExternalLocalDirectoryCount = m_DirectoryStack.size();
}

// Recorded before the search: a file that is not found yet still rebuilds the program once it
// appears.
void Includer::_recordIncludedFileName(const char* p_HeaderName)
{
  Foundation::String headerName(p_HeaderName);
  headerName.replace('\\', '/');
  const Foundation::String baseName = getBaseName(headerName);
  m_IncludedFileNames.insert(Foundation::Name(baseName.c_str()).m_Hash);
}

// With two external directories, depth 1 leaves three entries, the last overwritten by the
// includer's directory, and depth 2 leaves four, the last being the one pushed when the including
// file was found.
Includer::IncludeResult* Includer::_readLocalPath(const char* p_HeaderName, const char* p_IncluderName,
                                                  size_t p_InclusionDepth)
{
  // Directories of files whose includes are done are dropped; a directive of the top-level
  // source searches from the includer's own directory.
  m_DirectoryStack.resize(p_InclusionDepth + m_ExternalLocalDirectoryCount);
  if (p_InclusionDepth == 1u)
    m_DirectoryStack.back() = _getDirectory(p_IncluderName != nullptr ? p_IncluderName : "");

  for (auto it = m_DirectoryStack.rbegin(); it != m_DirectoryStack.rend(); ++it)
  {
    std::string path = *it + "/" + p_HeaderName;
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string content;
    if (!readIncludeFile(path, content))
    {
      // Misses are kept too, so a file that later appears earlier in the search order can be
      // noticed.
      _recordProbe(path, nullptr);
      continue;
    }
    _recordProbe(path, &content);
    const size_t length = content.size();
    char* text = new char[length + 1u];
    std::copy(content.begin(), content.end(), text);
    text[length] = '\0';
    m_DirectoryStack.push_back(_getDirectory(path));
    return new IncludeResult(path, text, length, text);
  }
  return nullptr;
}

void Includer::clearRecords()
{
  m_IncludedFileNames.clear();
  m_Probes.clear();
}

bool Includer::readIncludeFile(const std::string& p_Path, std::string& p_Content)
{
  // Shader headers are far smaller.
  constexpr uint64_t kMaxIncludeFileSize = 0x4000000u;
  const ::Tessel::Foundation::WholeFile file = ::Tessel::Foundation::readWholeFile(p_Path.c_str(), kMaxIncludeFileSize, p_Content);
  if (file.refused())
    Logging::logMessage(Logging::kWarning, "Failed reading '%s': %s", p_Path.c_str(), file.reason.c_str());
  return file.read();
}

// A path searched twice (a header included from two files) is checked once.
void Includer::_recordProbe(const std::string& p_Path, const std::string* p_Content)
{
  for (const IncludeProbe& probe : m_Probes)
    if (probe.path == p_Path)
      return;
  IncludeProbe& probe = m_Probes.emplace_back();
  probe.path = p_Path;
  probe.found = p_Content != nullptr;
  if (p_Content != nullptr)
    probe.contentHash = hash64(p_Content->data(), p_Content->size());
}

std::string Includer::_getDirectory(const std::string& p_Path)
{
  // Either separator counts, so "a/b\c.h" gives "a/b".
  const size_t last = p_Path.find_last_of("/\\");
  return last == std::string::npos ? std::string(".") : p_Path.substr(0u, last);
}
} // namespace Tessel::Renderer::Resources::Internal
