#pragma once
// The renderer as the application drives it. A renderer library installs its entry points as a
// backend before the application's render system starts; the application then starts the
// renderer in initRenderSystem, renders one frame per engine frame after the game states have
// updated, and shuts the renderer down in its own shutdown, all on the thread that started it.
// Without a backend every call does nothing and the application renders nothing.

#include <cstdint>

namespace Tessel::Core
{
struct RendererBackend
{
  // Brings the renderer up on the calling thread; false when it could not start.
  bool (*init)(bool p_Headless) = nullptr;
  // One whole frame; p_Seconds is the engine frame's time step.
  void (*renderFrame)(float p_Seconds) = nullptr;
  void (*shutdown)() = nullptr;
};

class Renderer
{
public:
  // The backend is kept by pointer; null removes it. Ignored while the renderer runs.
  static void setBackend(const RendererBackend* p_Backend);
  // Starts the renderer once; true while it runs afterwards.
  static bool init(bool p_Headless);
  // One frame while the renderer runs, on the thread that started it; otherwise nothing.
  static void renderFrame(float p_Seconds);
  // Stops a running renderer, on the thread that started it; otherwise nothing.
  static void shutdown();
  static bool isRunning();
  // Frames rendered since the renderer was started.
  static uint64_t getFrameCount();
};
} // namespace Tessel::Core
