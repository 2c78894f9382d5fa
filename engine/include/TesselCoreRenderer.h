#pragma once
// The renderer as the application drives it. A renderer library installs its entry points as a
// backend before the application's render system starts; the application then starts the
// renderer in initRenderSystem, renders one frame per engine frame after the game states have
// updated, and shuts the renderer down in its own shutdown, all on the thread that started it.
// Without a backend every call does nothing and the application renders nothing.

#include <cstdint>
#include <glm/vec2.hpp>

namespace Tessel::Core
{
struct RendererBackend
{
  // Brings the renderer up on the calling thread; false when it could not start.
  bool (*init)(bool p_Headless) = nullptr;
  // One whole frame; p_Seconds is the engine frame's time step.
  void (*renderFrame)(float p_Seconds) = nullptr;
  void (*shutdown)() = nullptr;
  // Dynamic resolution as the renderer's settings keep it: read the block, store the minimum
  // back-buffer size and the enabled flag (mode 1 width-only, 2 both axes, else kept), and run
  // the renderer's per-frame dynamic-resolution step once.
  void (*getDynamicResolution)(bool& p_Enabled, bool& p_ScaleOnlyWidth, glm::uvec2& p_MinBackbufferSize) = nullptr;
  void (*setDynamicResolution)(const glm::uvec2& p_MinBackbufferSize, bool p_Enabled, int32_t p_Mode) = nullptr;
  void (*updateDynamicResolution)() = nullptr;
  // The size of the picture the renderer draws (pixels): a run without a window takes it as
  // its window's.
  void (*getBackBufferSize)(uint32_t& p_Width, uint32_t& p_Height) = nullptr;
  // Opens the frame's debug UI (its ImGui frame) before the game updates, so that the game's
  // own windows are drawn into the frame renderFrame shows.
  void (*beginFrame)() = nullptr;
  // The renderer's live quality levels (0 Low to 3 VeryHigh), in the order of QualityCategory,
  // with every option the game applied already reaching it.
  void (*getQualityLevels)(uint8_t (&p_Levels)[4]) = nullptr;
  // The renderer's live anti-aliasing (0 off, 1 SMAA, 2 TAA) and dynamic resolution (0 off,
  // 1 both axes, 2 the width only), numbered as the graphics options number them, with every
  // option the game applied already reaching it.
  void (*getScalingModes)(uint8_t& p_AntiAliasing, uint8_t& p_DynamicResolution) = nullptr;
  // The window took a new size (pixels): the back buffer and the frame's images follow before
  // the next frame is drawn, so that the frame after the change is drawn at it.
  void (*resizeBackBuffer)(uint32_t p_Width, uint32_t p_Height) = nullptr;
};

// The quality categories the renderer keeps a level for; textures are its general level.
enum QualityCategory : uint8_t
{
  QualityStreaming,
  QualityTexture,
  QualityShadows,
  QualityVolumetrics,
};

// The dynamic-resolution settings the game switches (the photo mode turns them off).
struct DynamicResolutionSettings
{
  bool enabled = false;
  bool scaleOnlyWidth = true;
  glm::uvec2 minBackbufferSize{1280u, 720u};
};

class Renderer
{
public:
  // The backend is kept by pointer; null removes it. Ignored while the renderer runs.
  static void setBackend(const RendererBackend* p_Backend);
  // The backend installed; null when none is.
  static const RendererBackend* getBackend();
  // Starts the renderer once; true while it runs afterwards.
  static bool init(bool p_Headless);
  // Before the frame's game update, while the renderer runs, on its thread; otherwise nothing.
  static void beginFrame();
  // One frame while the renderer runs, on the thread that started it; otherwise nothing.
  static void renderFrame(float p_Seconds);
  // Stops a running renderer, on the thread that started it; otherwise nothing.
  static void shutdown();
  static bool isRunning();
  // Frames rendered since the renderer was started.
  static uint64_t getFrameCount();

  // Through the backend when it has the entry points, otherwise on the application's own copy
  // of the settings (same rules), so the game's switches hold without a renderer.
  static DynamicResolutionSettings getDynamicResolutionSettings();
  static void setDynamicResolutionSettings(const glm::uvec2& p_MinBackbufferSize, bool p_Enabled, int32_t p_Mode);
  // The renderer's dynamic-resolution step, once; counted.
  static void updateDynamicResolution();
  static uint32_t getDynamicResolutionUpdateCount();
  // The running renderer's level of a quality category; false without a running renderer that
  // gives its levels, p_Level then unchanged.
  static bool getQualityLevel(QualityCategory p_Category, uint8_t& p_Level);
  // The running renderer's anti-aliasing and dynamic-resolution modes (the backend's
  // numbering); false without a running renderer that gives them, both then unchanged.
  static bool getScalingModes(uint8_t& p_AntiAliasing, uint8_t& p_DynamicResolution);
};
} // namespace Tessel::Core
