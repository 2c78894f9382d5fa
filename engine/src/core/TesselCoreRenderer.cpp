#include "TesselCoreRenderer.h"

#include "TesselCoreLog.h"

#include <thread>

namespace Tessel::Core
{
namespace
{
struct RendererState
{
  const RendererBackend* backend = nullptr;
  bool running = false;
  std::thread::id thread;
  uint64_t frameCount = 0u;
  DynamicResolutionSettings dynamicResolution;
  uint32_t dynamicResolutionUpdates = 0u;
};
RendererState g_RendererState;

// The renderer is single-threaded: its frames and its shutdown belong to the thread that started it.
bool isRendererThread(const char* p_Function)
{
  if (std::this_thread::get_id() == g_RendererState.thread)
    return true;
  LogManager::getDefaultLog()->logMessage("src/core/TesselCoreRenderer.cpp", p_Function, __LINE__, 2,
                                          "The renderer is driven from another thread; call ignored");
  return false;
}
} // namespace

void Renderer::setBackend(const RendererBackend* p_Backend)
{
  if (!g_RendererState.running)
    g_RendererState.backend = p_Backend;
}

const RendererBackend* Renderer::getBackend()
{
  return g_RendererState.backend;
}

bool Renderer::init(bool p_Headless)
{
  RendererState& state = g_RendererState;
  if (state.running)
    return true;
  if (state.backend == nullptr || state.backend->init == nullptr || !state.backend->init(p_Headless))
    return false;
  state.running = true;
  state.thread = std::this_thread::get_id();
  state.frameCount = 0u;
  return true;
}

void Renderer::beginFrame()
{
  RendererState& state = g_RendererState;
  if (!state.running || !isRendererThread("Tessel::Core::Renderer::beginFrame"))
    return;
  if (state.backend->beginFrame != nullptr)
    state.backend->beginFrame();
}

void Renderer::renderFrame(float p_Seconds)
{
  RendererState& state = g_RendererState;
  if (!state.running || !isRendererThread("Tessel::Core::Renderer::renderFrame"))
    return;
  if (state.backend->renderFrame != nullptr)
    state.backend->renderFrame(p_Seconds);
  ++state.frameCount;
}

void Renderer::shutdown()
{
  RendererState& state = g_RendererState;
  if (!state.running || !isRendererThread("Tessel::Core::Renderer::shutdown"))
    return;
  if (state.backend->shutdown != nullptr)
    state.backend->shutdown();
  state.running = false;
}

bool Renderer::isRunning()
{
  return g_RendererState.running;
}

uint64_t Renderer::getFrameCount()
{
  return g_RendererState.frameCount;
}

DynamicResolutionSettings Renderer::getDynamicResolutionSettings()
{
  const RendererState& state = g_RendererState;
  DynamicResolutionSettings settings = state.dynamicResolution;
  if (state.backend != nullptr && state.backend->getDynamicResolution != nullptr)
    state.backend->getDynamicResolution(settings.enabled, settings.scaleOnlyWidth, settings.minBackbufferSize);
  return settings;
}

void Renderer::setDynamicResolutionSettings(const glm::uvec2& p_MinBackbufferSize, bool p_Enabled, int32_t p_Mode)
{
  RendererState& state = g_RendererState;
  if (state.backend != nullptr && state.backend->setDynamicResolution != nullptr)
  {
    state.backend->setDynamicResolution(p_MinBackbufferSize, p_Enabled, p_Mode);
    return;
  }
  state.dynamicResolution.enabled = p_Enabled;
  state.dynamicResolution.minBackbufferSize = p_MinBackbufferSize;
  if (p_Mode == 1)
    state.dynamicResolution.scaleOnlyWidth = true;
  else if (p_Mode == 2)
    state.dynamicResolution.scaleOnlyWidth = false;
}

void Renderer::updateDynamicResolution()
{
  RendererState& state = g_RendererState;
  ++state.dynamicResolutionUpdates;
  if (state.backend != nullptr && state.backend->updateDynamicResolution != nullptr)
    state.backend->updateDynamicResolution();
}

bool Renderer::getQualityLevel(QualityCategory p_Category, uint8_t& p_Level)
{
  const RendererState& state = g_RendererState;
  if (!state.running || state.backend->getQualityLevels == nullptr || p_Category > QualityVolumetrics)
    return false;
  uint8_t levels[4] = {};
  state.backend->getQualityLevels(levels);
  p_Level = levels[p_Category];
  return true;
}

bool Renderer::getScalingModes(uint8_t& p_AntiAliasing, uint8_t& p_DynamicResolution)
{
  const RendererState& state = g_RendererState;
  if (!state.running || state.backend->getScalingModes == nullptr)
    return false;
  state.backend->getScalingModes(p_AntiAliasing, p_DynamicResolution);
  return true;
}

uint32_t Renderer::getDynamicResolutionUpdateCount()
{
  return g_RendererState.dynamicResolutionUpdates;
}
} // namespace Tessel::Core
