/*
 * Rebuilds GPU programs, and the pipelines that use them, when a shader source changes. The
 * directory watcher's callback and the reload of everything both end in reloadChangedGpuPrograms,
 * which drops matching shader cache entries, collects the affected programs, then the pipelines
 * built from them, and recreates both. Both lists are gathered before anything is destroyed,
 * because the search relies on include lists and creation states that the teardown wipes.
 */
#include "TesselRendererResourcesGpuProgram.h"

#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSettings.h"

#include <algorithm>

namespace Tessel::Renderer::Resources
{
namespace
{
bool contains(const RefList& p_Refs, Ref p_Ref)
{
  return std::find(p_Refs.begin(), p_Refs.end(), p_Ref) != p_Refs.end();
}

// The extension is looked for anywhere in the path, so "light.hlsl.tmp" passes as well.
bool isShaderSourcePath(const Foundation::String& p_Path)
{
  return p_Path.contains(".glsl") || p_Path.contains(".hlsl");
}

// A program is affected if its own file name equals the normalized path, or if its include list
// holds the hash of the changed file's base name. Folders play no part in the include test: a
// change to "a/common.hlsl" also selects programs that included "b/common.hlsl". An empty path
// selects every active program.
RefList findAffectedPrograms(const Foundation::String& p_Path, const Foundation::String& p_ComparisonText,
                             uint32_t p_BaseNameHash)
{
  RefList affected;
  for (const Ref program : GpuProgram::ms_ActiveRefs)
  {
    const Foundation::String& fileName = SOA_RES(GpuProgram, descFileName, program);
    const Foundation::Vector<uint32_t>& included = SOA_RES(GpuProgram, includedFileNames, program);
    if (fileName == p_ComparisonText || p_Path.empty())
    {
      Logging::logMessage(Logging::kInfo, "GPU program '%s' changed...", fileName.c_str());
      affected.push_back(program);
    }
    else if (std::find(included.begin(), included.end(), p_BaseNameHash) != included.end())
    {
      Logging::logMessage(Logging::kInfo, "GPU program '%s' included by '%s' changed...",
                          Foundation::Name(p_BaseNameHash).c_str(), fileName.c_str());
      affected.push_back(program);
    }
  }
  return affected;
}

// Only pipelines that exist are rebuilt; one that was never created stays that way.
RefList findAffectedPipelines(const RefList& p_Programs)
{
  RefList affected;
  for (const Ref pipeline : Pipeline::ms_ActiveRefs)
  {
    if (!Pipeline::areInternalResourcesCreated(pipeline))
      continue;
    // Whatever the kind of pipeline, all four stage refs are compared; one match is enough, and
    // the pipeline is added once.
    const Ref programs[] = {SOA_RES(Pipeline, descVertexGpuProgramRef, pipeline),
                            SOA_RES(Pipeline, descFragmentGpuProgramRef, pipeline),
                            SOA_RES(Pipeline, descGeometryGpuProgram, pipeline),
                            SOA_RES(Pipeline, descComputeGpuProgramRef, pipeline)};
    if (std::any_of(std::begin(programs), std::end(programs), [&](Ref p_Program) { return contains(p_Programs, p_Program); }))
      affected.push_back(pipeline);
  }
  return affected;
}
} // namespace

void GpuProgram::watchShaderSourceDirectory()
{
  const Foundation::String directory = Settings::workingDirectory + "assets/shaders/";
  Foundation::DirectoryWatcher::watchDirectory(Foundation::Name("GpuPrograms"), directory.c_str(), true,
                                               &GpuProgram::_onShaderSourceFileChanged);
}

void GpuProgram::_onShaderSourceFileChanged(const Foundation::String& p_Path)
{
  reloadChangedGpuPrograms(p_Path, false);
}

void GpuProgram::reloadAllGpuPrograms()
{
  // The empty path selects every program, and the force flag carries it past the extension check,
  // which it would fail.
  reloadChangedGpuPrograms(Foundation::String(), true);
}

void GpuProgram::reloadChangedGpuPrograms(const Foundation::String& p_Path, bool p_Force)
{
  if (!isShaderSourcePath(p_Path) && !p_Force)
    return;
  Logging::logMessage(Logging::kInfo, "GPU program source file '%s' changed, searching for affected GPU programs...",
                      p_Path.c_str());

  Foundation::String comparisonText(p_Path);
  // Program file names are compared as whole strings, so "sky\sky.frag.hlsl" must become
  // "sky/sky.frag.hlsl" to match a name written with forward slashes.
  comparisonText.replace('\\', '/');
  const uint32_t baseNameHash = Foundation::Name(Internal::getBaseName(comparisonText).c_str()).m_Hash;
  // Done before the programs are recreated, as creation can take a module from the shader cache
  // and would otherwise pick up the outdated one.
  Internal::invalidateSpirvCacheEntries(baseNameHash);

  RefList programs = findAffectedPrograms(p_Path, comparisonText, baseNameHash);
  RefList pipelines = findAffectedPipelines(programs);

  // Pipelines go before the modules they were built from and come back only from the new ones.
  Pipeline::destroyInternalResources(pipelines);
  destroyInternalResources(programs);
  for (const Ref program : programs)
  {
    // Code and include hashes belong to the old source and are emptied before the programs are
    // created again.
    std::vector<uint32_t>().swap(SOA(spirv, program));
    SOA(includedFileNames, program).clear();
  }
  createInternalResources(programs);
  Pipeline::createInternalResources(pipelines);
}
} // namespace Tessel::Renderer::Resources
