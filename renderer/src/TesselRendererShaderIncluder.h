#pragma once
// Resolution of #include directives while glslang preprocesses a shader source: a stack of
// directories searched from the top (the directories of the files being included, above the
// external search directories), and the record of the base names of every file asked for, so
// that hot reload can find the programs that include a changed file.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResourcesGpuProgram.h"

#include <glslang/Public/ShaderLang.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Tessel::Renderer::Resources::Internal
{
class Includer : public glslang::TShader::Includer
{
public:
  Includer() = default;
  ~Includer() override;
  Includer(const Includer&) = delete;
  Includer& operator=(const Includer&) = delete;

  // Angle-bracket includes: recorded, never found.
  IncludeResult* includeSystem(const char* p_HeaderName, const char* p_IncluderName, size_t p_InclusionDepth) override;
  // Quoted includes: recorded, then searched from the top of the directory stack down.
  IncludeResult* includeLocal(const char* p_HeaderName, const char* p_IncluderName, size_t p_InclusionDepth) override;
  void releaseInclude(IncludeResult* p_Result) override;

  // A directory that stays at the bottom of the stack for every source.
  void pushExternalLocalDirectory(const std::string& p_Directory);

  // Name hashes of the base names asked for since the last clear; duplicates collapse.
  Foundation::HashSet<uint32_t> m_IncludedFileNames;
  // Every path searched for a quoted include since the last clearRecords, in search order, each
  // once: found files with their contents' hash, and the paths tried before them that held nothing.
  std::vector<IncludeProbe> m_Probes;

  // Forgets the names and probes of the previous source.
  void clearRecords();
  // Reads the file as the search does; false when it is not there. Also used to check a recorded
  // probe against the file as it is now.
  static bool readIncludeFile(const std::string& p_Path, std::string& p_Content);

private:
  void _recordIncludedFileName(const char* p_HeaderName);
  void _recordProbe(const std::string& p_Path, const std::string* p_Content);
  IncludeResult* _readLocalPath(const char* p_HeaderName, const char* p_IncluderName, size_t p_InclusionDepth);
  // "." for a path without separator.
  static std::string _getDirectory(const std::string& p_Path);

  std::vector<std::string> m_DirectoryStack;
  size_t m_ExternalLocalDirectoryCount = 0u;
};
} // namespace Tessel::Renderer::Resources::Internal
