#include "VantrelRendererBackend.h"

#include "TesselCoreApplication.h"
#include "TesselCoreRenderer.h"
#include "TesselParticleSystemDefinitions.h"
#include "TesselRendererLogging.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"

#include <cstdlib>
#include <thread>

namespace Vantrel
{
namespace
{
bool initRenderer(bool p_Headless)
{
  // The renderer reads the switch itself: no window, and its message boxes answered from the setting.
  if (p_Headless)
    setenv("TESSEL_HEADLESS", "1", 1);
  Tessel::Renderer::Logging::init();
  Tessel::Renderer::System::init(false, std::thread::hardware_concurrency());
  if (!Tessel::Renderer::System::ms_Initialized)
    return false;
  Tessel::Renderer::System::initRenderProcess();
  // The particle definitions after the render process, so that their textures resolve.
  Tessel::ParticleSystem::initDefinitions(Tessel::ParticleSystem::DefinitionCapacities(),
                                          Tessel::Core::Application::ms_GameRootPath);
  Tessel::ParticleSystem::loadDefinitions();
  return true;
}

void renderFrame(float p_Seconds)
{
  Tessel::Renderer::System::renderFrame(p_Seconds, 1.0f);
}

void shutdownRenderer()
{
  Tessel::ParticleSystem::shutdownDefinitions();
  Tessel::Renderer::System::shutdown();
}

const Tessel::Core::RendererBackend kRendererBackend = {&initRenderer, &renderFrame, &shutdownRenderer};
} // namespace

void installRendererBackend()
{
  Tessel::Core::Renderer::setBackend(&kRendererBackend);
}
} // namespace Vantrel
