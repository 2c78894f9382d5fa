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
} // namespace Tessel::Core
