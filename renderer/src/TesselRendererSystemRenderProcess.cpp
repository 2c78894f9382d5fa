#include "TesselRendererSystemRenderProcess.h"

#include "TesselRendererImGuiContext.h"
#include "TesselRendererIrradianceGridManager.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererScriptManager.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSkyModel.h"
#include "TesselRendererShaderNodeGraphEditor.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDefaults.h"
#include "TesselRendererSystemReload.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::System
{
Foundation::Vector<Resources::Ref> ms_StaticResources;

namespace
{
constexpr const char* kPlatformFolder = "pc";

void createDefaultImagesAndImGui()
{
  Foundation::String textureDirectory("assets/textures/");
  textureDirectory += kPlatformFolder;
  textureDirectory += "/";
  createDefaultImages(textureDirectory);
  // ImGui's atlas image is made after the default images and before any configuration.
  ImGuiSupport::init();
}

void initServicesWithGpuResources()
{
  IrradianceGridManager::init();
  Sky::loadCoefficients();
  LightClustering::init();
  ShaderNodeGraphEditor::init();
}
} // namespace

bool RenderProcess::watchDirectoriesAndLoadGpuPrograms()
{
  const Settings::Flags flags = Settings::getFlags();
  if (!flags.configHotReloadingDisabled)
    watchConfigurationDirectories();
  Foundation::String failure;
  const bool loaded =
      Resources::GpuProgram::loadGpuProgramConfig(Settings::ms_GpuProgramConfig + ".gpu_program_config.json", &failure);
  if (!flags.gpuProgramHotReloadingDisabled)
    Resources::GpuProgram::watchShaderSourceDirectory();
  // Scripts are watched whatever the two hot-reloading switches say.
  ScriptManager::watchScriptDirectory();
  if (!loaded)
    recordStartFailure(failure);
  return loaded;
}

namespace
{
bool loadRendererAndMaterialPassConfigs()
{
  Foundation::String failure;
  if (!loadRendererConfig(Settings::ms_RendererConfig + ".renderer_config.json", &failure))
  {
    recordStartFailure(failure);
    return false;
  }
  const Foundation::String materialPassConfig = Settings::ms_MaterialPassConfig + ".matpass_config.json";
  if (!Resources::Material::loadMaterialPassConfig(materialPassConfig.c_str(), &failure))
  {
    recordStartFailure(failure);
    return false;
  }
  return true;
}
} // namespace

bool initRenderProcess()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Init Render Process", 0x80FF00FF);
  Logging::logMessage(Logging::kInfo, "%s", "Initializing Render Process...");
  Logging::pushIndent();
  // The presentation step reloads through this once a swap chain changes or a reload is asked for.
  ms_ReloadConfigurationFunction = &reloadConfiguration;

  const uint32_t failedAllocations = Vulkan::getFailedGpuMemoryAllocationCount();
  createDefaultImagesAndImGui();
  createDefaultBuffersAndVertexLayouts();
  initServicesWithGpuResources();
  if (Vulkan::getFailedGpuMemoryAllocationCount() != failedAllocations)
  {
    recordStartFailure("the GPU memory for the default images and buffers could not be allocated");
    ms_ConfigurationReloadPending = false;
    Logging::popIndent();
    return false;
  }
  // Without its configurations the renderer would only clear its frames and report success: the first
  // start gives up instead (shutdown then releases what was made).
  if (!RenderProcess::watchDirectoriesAndLoadGpuPrograms() || !loadRendererAndMaterialPassConfigs())
  {
    ms_ConfigurationReloadPending = false;
    Logging::popIndent();
    return false;
  }
  createDefaultMaterials();
  createDefaultMeshes();
  ScriptManager::loadScriptConfig("default.script_config.json");

  // A request raised by a quality setter during start-up is already satisfied.
  ms_ConfigurationReloadPending = false;
  Logging::popIndent();
  return true;
}
} // namespace Tessel::Renderer::System
