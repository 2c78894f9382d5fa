#include "VantrelRendererBackend.h"

#include "TesselCoreApplication.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreRenderer.h"
#include "TesselParticleSystem.h"
#include "TesselParticleSystemDefinitions.h"
#include "TesselParticleSystemFrameUpdate.h"
#include "TesselParticleSystemInstanceSupport.h"
#include "TesselParticleSystemInstanceUpdate.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"

#include "VantrelRendererCamera.h"
#include "Vantrel_Win32.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Vantrel
{
namespace
{
// A renderer that cannot read its configuration or data would only clear its frames: the first start
// ends the process with one line naming the file and the reason.
constexpr int kStartFailureExitStatus = 1;

void failStart()
{
  const char* reason = Tessel::Renderer::System::ms_StartFailure.empty()
                           ? "see the log"
                           : Tessel::Renderer::System::ms_StartFailure.c_str();
  fprintf(stderr, "vantrel: the renderer did not start: %s\n", reason);
  Startup::endProcess(kStartFailureExitStatus);
}

// The frame time of the frame being rendered, for the particle update the render steps run;
// headless runs advance a fixed step so that what they render does not depend on the machine.
constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
float g_FrameSeconds = 0.0f;
bool g_Headless = false;

// The particles of a frame are simulated once the G-buffer can be sampled: the shipped render
// steps run this task after the scene's G-buffer barriers.
void updateParticleSystem(float /*p_DeltaTime*/, uint8_t p_FrustumSetIndex)
{
  Tessel::ParticleSystem::update(g_FrameSeconds, p_FrustumSetIndex);
}

bool initRenderer(bool p_Headless)
{
  // The renderer reads the switch itself: no window, and its message boxes answered from the setting.
  g_Headless = p_Headless;
  if (p_Headless)
    setenv("TESSEL_HEADLESS", "1", 1);
  Tessel::Renderer::Logging::init();
  Tessel::Renderer::System::registerRenderStepTask("ParticleSystemUpdate", &updateParticleSystem);
  Tessel::Renderer::System::init(false, std::thread::hardware_concurrency());
  if (!Tessel::Renderer::System::ms_Initialized)
  {
    Tessel::Renderer::Logging::shutdown();
    failStart();
    return false;
  }
  if (!Tessel::Renderer::System::initRenderProcess())
  {
    Tessel::Renderer::System::shutdown();
    failStart();
    return false;
  }
  // The particle definitions after the render process, so that their textures resolve; the
  // particle system between the emitter manager and the emitters, which take its blocks.
  Tessel::ParticleSystem::initDefinitions(Tessel::ParticleSystem::DefinitionCapacities(),
                                          Tessel::Core::Application::ms_GameRootPath);
  if (!Tessel::ParticleSystem::init())
  {
    Tessel::ParticleSystem::shutdownDefinitions();
    Tessel::Renderer::System::shutdown();
    fprintf(stderr, "vantrel: the particle system did not start: see the log\n");
    Startup::endProcess(kStartFailureExitStatus);
    return false;
  }
  Tessel::ParticleSystem::loadDefinitions();
  RendererCamera::create();
  return true;
}

void renderFrame(float p_Seconds)
{
  RendererCamera::follow();
  // The main level's placed objects move before their particle effects are placed.
  if (Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel())
    Tessel::Core::LevelContent::update(*level, p_Seconds);
  Tessel::ParticleSystem::syncEffectInstances();
  g_FrameSeconds = g_Headless ? kHeadlessFrameSeconds : p_Seconds;
  Tessel::Renderer::System::renderFrame(p_Seconds, 1.0f);
}

void shutdownRenderer()
{
  RendererCamera::destroy();
  Tessel::ParticleSystem::shutdown();
  Tessel::ParticleSystem::shutdownDefinitions();
  Tessel::Renderer::System::shutdown();
}

void getDynamicResolution(bool& p_Enabled, bool& p_ScaleOnlyWidth, glm::uvec2& p_MinBackbufferSize)
{
  const Tessel::Renderer::Settings::DynamicResolutionSettings& settings = Tessel::Renderer::Settings::getDynamicResolutionSettings();
  p_Enabled = settings.enabled;
  p_ScaleOnlyWidth = settings.scaleOnlyWidth;
  p_MinBackbufferSize = settings.minBackbufferSize;
}

void setDynamicResolution(const glm::uvec2& p_MinBackbufferSize, bool p_Enabled, int32_t p_Mode)
{
  Tessel::Renderer::Settings::setDynamicResolutionSettings(p_MinBackbufferSize, p_Enabled, p_Mode);
}

const Tessel::Core::RendererBackend kRendererBackend = {&initRenderer,
                                                        &renderFrame,
                                                        &shutdownRenderer,
                                                        &getDynamicResolution,
                                                        &setDynamicResolution,
                                                        &Tessel::Renderer::Rendering::DynamicResolution::update};
} // namespace

void installRendererBackend()
{
  Tessel::Core::Renderer::setBackend(&kRendererBackend);
}
} // namespace Vantrel
