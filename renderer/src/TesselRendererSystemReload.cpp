/*
 * Applies changed configuration files to the running renderer. A directory watch calls
 * onConfigFileChanged, which reloads the settings and ends in tryReloadConfiguration. That waits
 * for the frames in flight, releases what depends on the configuration, loads the files, rebuilds
 * the dependents and finally runs the registered callbacks. Two lists of handles, filled during
 * the release and used by the rebuild, carry over which mesh instances and materials had internal
 * resources.
 */
#include "TesselRendererSystemReload.h"

#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererImGuiContext.h"
#include "TesselRendererLogging.h"
#include "TesselRendererParticleSystemLifecycle.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererScriptManager.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVegetationSystem.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

namespace Tessel::Renderer::System
{
namespace
{
// Pool has to offer ms_ActiveRefs and areInternalResourcesCreated. The handles are copied into a
// list of their own, so the caller can destroy and recreate the resources without walking the pool
// again.
template <typename Pool>
Resources::RefList collectWithInternalResources()
{
  Resources::RefList refs;
  for (const Resources::Ref ref : Pool::ms_ActiveRefs)
    if (Pool::areInternalResourcesCreated(ref))
      refs.push_back(ref);
  return refs;
}

// Tears down users before what they use, and fills both lists for rebuildConfigurationDependents.
// Each list is collected before its resources are destroyed, because the selection asks whether
// they currently exist.
void releaseConfigurationDependents(Resources::RefList& p_MeshInstances, Resources::RefList& p_Materials)
{
  RenderPasses::Imgui::destroySharedResources();
  VegetationSystem::destroyDrawCommands();

  p_MeshInstances = collectWithInternalResources<Resources::MeshInstance>();
  Resources::MeshInstance::destroyInternalResources(p_MeshInstances);

  // The group draw commands use the materials' pipelines as the culling commands use the
  // configuration's images; both go before anything they point at. Waits for the static work.
  Resources::StaticMeshInstance::destroyGroupDrawCommands();
  Resources::StaticMeshInstance::destroyCullingComputeCommands();

  p_Materials = collectWithInternalResources<Resources::Material>();
  Resources::Material::destroyInternalResources(p_Materials);

  Resources::ComputeCommand::releaseCachedPipelines();
  ParticleSystem::releaseAllInstanceResources();
}

// Each result goes into its own variable so that all three files are attempted. If the program
// configuration fails, the renderer and material pass configurations are still loaded, and the
// function returns false.
bool loadConfigurations()
{
  const bool programsLoaded =
      Resources::GpuProgram::loadGpuProgramConfig(Settings::ms_GpuProgramConfig + ".gpu_program_config.json");
  const bool rendererLoaded = loadRendererConfig(Settings::ms_RendererConfig + ".renderer_config.json");
  const Foundation::String materialPassConfig = Settings::ms_MaterialPassConfig + ".matpass_config.json";
  const bool passesLoaded = Resources::Material::loadMaterialPassConfig(materialPassConfig.c_str());
  return programsLoaded && rendererLoaded && passesLoaded;
}

// Runs the other way round from the release: materials come first, since the group draw commands
// made further down use their pipelines. Only the listed resources are created, so one that had no
// internal resources before the reload gains none here.
void rebuildConfigurationDependents(Resources::RefList& p_MeshInstances, Resources::RefList& p_Materials)
{
  Resources::Material::createInternalResources(p_Materials);
  Resources::MeshInstance::createInternalResources(p_MeshInstances);

  Resources::StaticMeshInstance::createGpuCullingCommands();
  Resources::StaticMeshInstance::recreateGroupDrawCommands();
  Resources::StaticMeshInstance::updateInstancingBuffers();

  VegetationSystem::createDrawCommands();
  ParticleSystem::rebuildAllInstanceResources();
}
} // namespace

// The working directory is joined to "config/" without a separator, so it must be set already and
// end in a slash. Both watches share one handler.
void watchConfigurationDirectories()
{
  const Foundation::String configDirectory = Settings::ms_WorkingDirectory + "config/";
  Foundation::DirectoryWatcher::watchDirectory(Foundation::Name("ConfigFiles"), configDirectory.c_str(), false,
                                               &onConfigFileChanged);
  Foundation::DirectoryWatcher::watchDirectory(Foundation::Name("SettingsFile"), Settings::ms_WorkingDirectory.c_str(),
                                               false, &onConfigFileChanged);
}

void onConfigFileChanged(const Foundation::String& p_Path)
{
  // A change to a file such as notes.txt ends here, before any settings are read or any frame is
  // waited for.
  if (p_Path.find(".json") == Foundation::String::npos)
    return;
  Logging::logMessage(Logging::kInfo, "Config file '%s' changed, reconfiguring renderer...", p_Path.c_str());
  // Comes before the reload, which takes the configuration names from Settings.
  Settings::load(false);
  const auto& settings = Settings::ms_SettingsDocument;
  // The type checks must precede the lookups: HasMember needs an object and GetString needs a
  // string.
  if (settings.IsObject() && settings.HasMember("imgui_theme") && settings["imgui_theme"].IsString())
    ImGuiSupport::loadTheme(settings["imgui_theme"].GetString());
  reloadConfiguration();
}

// Drops the result; a caller that needs to know whether the files loaded uses
// tryReloadConfiguration.
void reloadConfiguration()
{
  tryReloadConfiguration();
}

// Returns false when any of the three configuration files fails to load. The script configuration
// has no part in the result.
bool tryReloadConfiguration()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Reload Configuration", 0x80FF00FF);
  // The frames still in flight read the draw commands, pipelines and images released below.
  if (SystemVulkan::isInitialized())
    SystemVulkan::waitForAllFrames();

  Resources::RefList meshInstances;
  Resources::RefList materials;
  releaseConfigurationDependents(meshInstances, materials);
  // Before anything is made again: the new images take the new render scale's size.
  Settings::_applyRenderScale();
  const bool loaded = loadConfigurations();
  // Runs after a failed load too, since the dependents have already been released and would
  // otherwise stay without their resources.
  rebuildConfigurationDependents(meshInstances, materials);

  ScriptManager::loadScriptConfig("default.script_config.json");
  // By index: a callback may register further callbacks.
  for (size_t i = 0u; i < ms_ReloadFinishedCallbacks.size(); ++i)
    ms_ReloadFinishedCallbacks[i]();
  return loaded;
}

// Callbacks stay registered and run in order of registration at the end of every reload, even one
// that returns false. One added twice runs twice.
void addReloadFinishedCallback(ReloadFinishedCallback p_Callback)
{
  ms_ReloadFinishedCallbacks.push_back(p_Callback);
}
} // namespace Tessel::Renderer::System
