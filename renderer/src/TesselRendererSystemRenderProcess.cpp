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
#include "TesselRendererShaderNodeGraphEditor.h"
#include "TesselRendererSystemDefaults.h"
#include "TesselRendererSystemReload.h"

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
  initImGuiContext();
}

void initServicesWithGpuResources()
{
  IrradianceGridManager::init();
  LightClustering::init();
  ShaderNodeGraphEditor::init();
}
} // namespace

void RenderProcess::watchDirectoriesAndLoadGpuPrograms()
{
  const Settings::Flags flags = Settings::getFlags();
  if (!flags.configHotReloadingDisabled)
    watchConfigurationDirectories();
  Resources::GpuProgram::loadGpuProgramConfig(Settings::ms_GpuProgramConfig + ".gpu_program_config.json");
  if (!flags.gpuProgramHotReloadingDisabled)
    Resources::GpuProgram::watchShaderSourceDirectory();
  // Scripts are watched whatever the two hot-reloading switches say.
  ScriptManager::watchScriptDirectory();
}

namespace
{
void loadRendererAndMaterialPassConfigs()
{
  loadRendererConfig(Settings::ms_RendererConfig + ".renderer_config.json");
  const Foundation::String materialPassConfig = Settings::ms_MaterialPassConfig + ".matpass_config.json";
  Resources::Material::loadMaterialPassConfig(materialPassConfig.c_str());
}
} // namespace

void initRenderProcess()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Init Render Process", 0x80FF00FF);
  Logging::logMessage(Logging::kInfo, "%s", "Initializing Render Process...");
  Logging::pushIndent();
  // The presentation step reloads through this once a swap chain changes or a reload is asked for.
  ms_ReloadConfigurationFunction = &reloadConfiguration;

  createDefaultImagesAndImGui();
  createDefaultBuffersAndVertexLayouts();
  initServicesWithGpuResources();
  RenderProcess::watchDirectoriesAndLoadGpuPrograms();
  loadRendererAndMaterialPassConfigs();
  createDefaultMaterials();
  createDefaultMeshes();
  ScriptManager::loadScriptConfig("default.script_config.json");

  // A request raised by a quality setter during start-up is already satisfied.
  ms_ConfigurationReloadPending = false;
  Logging::popIndent();
}
} // namespace Tessel::Renderer::System
